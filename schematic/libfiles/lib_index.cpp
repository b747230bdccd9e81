// Library index entries: location texts, index lines, body access; the index
// with its array and overflow parts; the two-pass reader of an index section.
#include "schematic/libfiles/lib_index.h"

#include <strings.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/containers.h"
#include "common/diagreport.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/textops.h"
#include "schematic/libfiles/library_object.h"

namespace {

// Turns the index section of a library file into entries, answers look-ups by name or alias, and
// writes index lines and bodies back out. ReadLibraryHeaderAndIndex checks the first two lines and
// hands over to ReadLibraryIndex, which counts the index lines, has the index allocate that many
// entries and lets each parse its line. Entries read this way sit in the array part, entries added
// later in an overflow list, and the walk of GetFirst and GetNext joins the two. Name changes bump
// one counter shared by all indexes, which tells FindEntry when its table is stale.
CDiagReporter* g_reporter = nullptr;

constexpr int kErrNoIndex = 1038;     // "No index "
constexpr int kErrIndexRead = 1051;   // "Cannot read index subsection in library file: "
constexpr int kErrVersion = 1054;     // "Cannot read version in library file: "
constexpr int kErrEndOfFile = 1055;   // "Unexpected end of file, reading "
constexpr int kCopyPiece = 1023;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blank-separated tokens of text.
std::vector<std::string> Tokens(const char* text) {
  std::vector<std::string> out;
  const char* p = text;
  while (*p) {
    while (*p && (IsBlank(*p) || *p == '\r' || *p == '\n')) ++p;
    const char* start = p;
    while (*p && !IsBlank(*p) && *p != '\r' && *p != '\n') ++p;
    if (p > start) out.emplace_back(start, static_cast<size_t>(p - start));
  }
  return out;
}

// A text shorter than the prefix does not match, because the comparison meets its terminator
// first.
bool StartsWithNoCase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CLibEntry

namespace {

// Bumped by every change that can alter what a name look-up answers, in
// any index: a table made at an older count is stale.
std::atomic<std::uint64_t> g_namesChanged{0};

// Below this many entries walking the index is as quick as any table.
constexpr int kNameTableFrom = 32;
// A table is made only for an index asked this many times since the last
// change, so that code changing names between look-ups keeps walking.
constexpr int kLookupsBeforeTable = 4;

// The name folded as strcasecmp compares it, byte by byte.
std::string Folded(const char* text) {
  std::string folded(text);
  // The cast to unsigned char is needed: tolower is undefined for negative values, which a plain
  // char above 127 can be.
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

// Has to be called by whatever changes a name, an alias or the membership of an index. Without it
// FindEntry would go on answering from a table that may point to removed or deleted entries.
void LibNamesChanged() { g_namesChanged.fetch_add(1, std::memory_order_relaxed); }

CLibEntry::CLibEntry() = default;

CLibEntry::~CLibEntry() { Clear(); }

// With a set the string lives in the set and can be used as long as the set exists. Without one
// the entry keeps a heap copy in ownStrings; replacing a name does not free the old copy, which
// stays until Clear or InternStrings.
char* CLibEntry::KeepString(const char* text, CNameSet* names) {
  if (text == nullptr) return nullptr;
  if (names != nullptr) return names->StoreString(text);
  if (ownStrings == nullptr) ownStrings = new scalarStringArray;
  char* copy = StrDup(text);
  ownStrings->Add(copy, nullptr);
  return copy;
}

CLibEntry* CLibEntry::FromText(CNameSet** names, const char* text, long position, long length) {
  auto* entry = new CLibEntry;
  if (names != nullptr && *names == nullptr) *names = new CNameSet(kEntryNameSetBytes, kEntryNameSetBits);
  entry->SetFromText(names, text, position, length);
  return entry;
}

// Splits the name field from the right-hand parts inwards: first the base after ':', then the
// extra text after ';', then the aliases after ','. "R1,RES,CHIP;smd:BASE" gives name R1, aliases
// RES and CHIP, extra text smd and base BASE. Because the colon is cut off first, a ';' behind it
// belongs to the base.
void CLibEntry::SetFromText(CNameSet** names, const char* text, long position, long length) {
  LibNamesChanged();
  CNameSet* set = nullptr;
  if (names != nullptr) {
    if (*names == nullptr) *names = new CNameSet(kEntryNameSetBytes, kEntryNameSetBits);
    set = *names;
  }
  std::string work = text != nullptr ? text : "";
  std::string base, extra;
  bool hasBase = false, hasExtra = false;
  if (size_t colon = work.find(':'); colon != std::string::npos) {
    base = work.substr(colon + 1);
    work.resize(colon);
    hasBase = true;
  }
  if (size_t semi = work.find(';'); semi != std::string::npos) {
    extra = work.substr(semi + 1);
    work.resize(semi);
    hasExtra = true;
  }
  std::string nameText = work;
  std::vector<std::string> aliasTexts;
  if (size_t comma = work.find(','); comma != std::string::npos) {
    nameText = work.substr(0, comma);
    // Blanks after the first comma are skipped, and the alias list ends at the next blank.
    size_t at = comma + 1;
    while (at < work.size() && IsBlank(work[at])) ++at;
    size_t end = at;
    while (end < work.size() && !IsBlank(work[end])) ++end;
    const std::string list = work.substr(at, end - at);
    size_t from = 0;
    // Empty items are dropped: "A,,B" leaves the list ",B", which yields the single alias B.
    while (from <= list.size()) {
      size_t next = list.find(',', from);
      if (next == std::string::npos) next = list.size();
      if (next > from) aliasTexts.push_back(list.substr(from, next - from));
      from = next + 1;
    }
  }
  // An entry is not left nameless; '?' is also what SetName and WriteLine use for a missing name.
  if (nameText.empty()) nameText.push_back('?');

  name = KeepString(nameText.c_str(), set);
  if (set != nullptr) set->TestAndMark(name);
  extraText = hasExtra ? KeepString(extra.c_str(), set) : nullptr;
  akoName = hasBase ? KeepString(base.c_str(), set) : nullptr;
  // These pointers reach into aliasTexts, which must stay alive and unchanged until SetAliases has
  // copied the strings.
  std::vector<const char*> list;
  for (const auto& a : aliasTexts) list.push_back(a.c_str());
  SetAliases(list.data(), static_cast<int>(list.size()), set);
  this->position = static_cast<int32_t>(position);
  this->length = static_cast<int32_t>(length);
}

// Takes the line without its keyword: name field, position, length and an optional block mark.
// "R1,RES 120 45 b" gives position 120, length 45 and sets kEntryBlockMark. Fewer than three
// tokens are refused before the entry is touched.
int CLibEntry::ParseLine(const char* text, CNameSet** names) {
  const std::vector<std::string> tokens = Tokens(text);
  if (tokens.size() < 3) return kErrIndexEntry;
  SetFromText(names, tokens[0].c_str(), std::atol(tokens[1].c_str()), std::atol(tokens[2].c_str()));
  if (tokens.size() > 3 && tokens[3][0] == 'b') entryFlags |= kEntryBlockMark;
  return 0;
}

// Gives the entry its place in the file being written and answers the place of the next one: at
// offset 1000 with length 250 it writes 1000 and answers 1250. 0 means failure, yet position has
// already been changed by then.
long CLibEntry::WriteLine(CManagedFile* file, long runningOffset) {
  position = static_cast<int32_t>(runningOffset);
  std::string line = "symloc ";
  line += name != nullptr ? name : "?";
  for (int i = 0; i < GetAliasCount(); ++i) {
    line += ',';
    line += GetAlias(i);
  }
  if (extraText != nullptr) {
    line += ';';
    line += extraText;
  }
  if (akoName != nullptr) {
    line += ':';
    line += akoName;
  }
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " %ld %ld", static_cast<long>(position), static_cast<long>(length));
  line += numbers;
  if (entryFlags & kEntryBlockMark) line += " b";
  // A longer line would be refused (1003) by every reader of the file.
  if (line.size() > static_cast<size_t>(kIndexLineMax)) return 0;
  line += '\n';
  if (file == nullptr || file->Write(line.data(), 1, line.size()) != 0) return 0;
  return runningOffset + length;
}

// Answers the entry's own stream, set to the start of the body; the caller must not delete it.
// Entries can share one stream (Rebase gives all the same), so a body should be read before
// another is opened. Null with code 0 means that the entry has no stream, null with another code
// that a file operation failed.
CManagedFile* CLibEntry::OpenBody(int* outLength, CLibraryObject* newObject, int* code) {
  if (code != nullptr) *code = 0;
  if (newObject != nullptr) loadedObject = newObject;
  if (stream == nullptr) return nullptr;
  // A stream opened just for writing cannot be read; "r+b" allows reading and keeps what the file
  // holds.
  if (std::strchr(stream->m_mode, '+') == nullptr && std::strchr(stream->m_mode, 'r') == nullptr) {
    if (int rc = stream->ChangeMode("r+b")) {
      if (code != nullptr) *code = rc;
      return nullptr;
    }
  }
  if (int rc = stream->Seek(position, SEEK_SET)) {
    if (code != nullptr) *code = rc;
    return nullptr;
  }
  if (outLength != nullptr) *outLength = length;
  return stream;
}

int CLibEntry::ReportUnreachable() const {
  char detail[1100];
  std::snprintf(detail, sizeof detail, "name: %s", name != nullptr ? name : "");
  ReportLibraryError(kErrBodyUnreachable, detail, nullptr);
  return kErrBodyUnreachable;
}

// Copies the body piece by piece and checks each piece before writing it. A failure in a later
// piece or in the final check therefore leaves the earlier pieces in the target file. endsOpen
// tells the caller that the body's last line has no line feed, so the next thing written would
// join that line.
int CLibEntry::CopyBody(CManagedFile* file, bool* endsOpen) {
  if (endsOpen != nullptr) *endsOpen = false;
  int bodyLength = 0;
  CManagedFile* from = OpenBody(&bodyLength);
  if (from == nullptr || bodyLength <= 0) return ReportUnreachable();
  // The readers take a body from its '*' line up to the next line that
  // begins with '*': a body copied unless it is exactly that would make the
  // copy read otherwise than the index says (or, first in a file, end the
  // index of a library that no longer opens).
  const char* keyword = BodyKeyword();
  const size_t keywordLength = keyword != nullptr ? std::strlen(keyword) : 0;
  char buffer[kCopyPiece + 1];
  long left = bodyLength;
  long done = 0;
  char last = '\0';
  while (left > 0) {
    const size_t want = static_cast<size_t>(left < kCopyPiece ? left : kCopyPiece);
    size_t got = 0;
    if (int rc = from->Read(buffer, 1, want, &got)) return rc;
    // A body running past the end of its file would leave an index whose
    // length no longer matches the bytes behind it.
    if (got == 0) return ReportUnreachable();
    if (done == 0) {
      if (buffer[0] != '*') return ReportUnreachable();
      if (keywordLength > 0 && (got < keywordLength || strncasecmp(buffer, keyword, keywordLength) != 0))
        return ReportUnreachable();
    }
    for (size_t i = 0; i < got; ++i) {
      // last is carried over from piece to piece, so a line feed as the final byte of one piece
      // and a '*' as the first of the next are still seen as a new block. The body's own first '*'
      // is exempt because its offset is 0.
      if (buffer[i] == '*' && done + static_cast<long>(i) > 0 && last == '\n') return ReportUnreachable();
      last = buffer[i];
    }
    if (int rc = file->Write(buffer, 1, got)) return rc;
    left -= static_cast<long>(got);
    done += static_cast<long>(got);
  }
  // What follows in the file must be the next body or the end.
  bool ends = false;
  bool open = false;
  if (int rc = ReadBlockEnd(from, last, &ends, &open)) return rc;
  if (!ends) return ReportUnreachable();
  if (endsOpen != nullptr) *endsOpen = open;
  return 0;
}

// Does nothing for a stream the entry does not own, such as the library file shared after Rebase.
// An owned spool is deleted from disk too, unless its extension is .sym.
void CLibEntry::CloseSpool() {
  if (!ownsSpool || stream == nullptr) return;
  // The path is copied first because it is a member of the stream deleted next.
  const std::string path = static_cast<const char*>(stream->m_path.GetFullPath());
  delete stream;
  stream = nullptr;
  ownsSpool = 0;
  if (strcasecmp(PathGetExt(path.c_str(), true), ".sym") != 0) PathDeleteFile(path.c_str());
}

void CLibEntry::SetName(const char* newName, CNameSet* names) {
  LibNamesChanged();
  name = KeepString(newName != nullptr ? newName : "?", names);
  if (names != nullptr) names->TestAndMark(name);
}

// Needs no LibNamesChanged: look-ups compare the name and the aliases, not the base.
void CLibEntry::SetAkoName(const char* base, CNameSet* names) {
  akoName = base != nullptr ? KeepString(base, names) : nullptr;
}

// Replaces the whole list; a count of 0 or less just empties it. The array holds pointers only, as
// the strings belong to the set or to ownStrings.
void CLibEntry::SetAliases(const char* const* list, int count, CNameSet* names) {
  LibNamesChanged();
  delete aliases;
  aliases = nullptr;
  if (count <= 0) return;
  aliases = new scalarArray;
  for (int i = 0; i < count; ++i) {
    char* alias = KeepString(list[i], names);
    if (names != nullptr) names->TestAndMark(alias);
    aliases->Add(alias, nullptr);
  }
}

// Moves the entry's strings into the shared set. The own copies must be freed last, since they are
// the source StoreString reads from.
void CLibEntry::InternStrings(CNameSet** names) {
  LibNamesChanged();
  if (*names == nullptr) *names = new CNameSet(kEntryNameSetBytes, kEntryNameSetBits);
  CNameSet* set = *names;
  name = set->StoreString(name != nullptr ? name : "?");
  set->TestAndMark(name);
  if (extraText != nullptr) extraText = set->StoreString(extraText);
  if (akoName != nullptr) akoName = set->StoreString(akoName);
  for (int i = 0; i < GetAliasCount(); ++i) {
    scalarPair* pair = aliases->ElementAt(i);
    pair->first = set->StoreString(static_cast<const char*>(pair->first));
    set->TestAndMark(static_cast<const char*>(pair->first));
  }
  // Every string now lives in the set; the entry's own copies can go.
  if (ownStrings != nullptr) {
    ownStrings->DeleteAll();
    delete ownStrings;
    ownStrings = nullptr;
  }
  deleted = 0;
}

int CLibEntry::GetAliasCount() const { return aliases != nullptr ? aliases->GetCount() : 0; }

// i must lie from 0 to GetAliasCount() - 1; an entry without aliases has no array to read from.
const char* CLibEntry::GetAlias(int i) const {
  return static_cast<const char*>(aliases->ElementAt(i)->first);
}

// The answer is inverted: 0 when the alias is there, 1 when it is not or when alias is null.
int CLibEntry::LacksAlias(const char* alias) const {
  for (int i = 0; i < GetAliasCount(); ++i)
    if (alias != nullptr && strcasecmp(GetAlias(i), alias) == 0) return 0;
  return 1;
}

bool CLibEntry::Answers(const char* text) const {
  if (text == nullptr) return false;
  if (name != nullptr && strcasecmp(name, text) == 0) return true;
  return LacksAlias(text) == 0;
}

// Also run by the destructor. The loaded object is not freed here; UnloadAll does that.
void CLibEntry::Clear() {
  LibNamesChanged();
  CloseSpool();
  delete aliases;
  aliases = nullptr;
  if (ownStrings != nullptr) {
    ownStrings->DeleteAll();
    delete ownStrings;
    ownStrings = nullptr;
  }
}

// Reads pin count and mount type where the base entry has its block mark. "R0805 2048 310 2 smt"
// gives position 2048, length 310, 2 pins and SMT. A mount type other than SMT in any case becomes
// THRU, and a missing token leaves its field as it was.
int CFootprintEntry::ParseLine(const char* text, CNameSet** names) {
  const std::vector<std::string> tokens = Tokens(text);
  if (tokens.size() < 3) return kErrIndexEntry;
  SetFromText(names, tokens[0].c_str(), std::atol(tokens[1].c_str()), std::atol(tokens[2].c_str()));
  if (tokens.size() > 3) pinCount = static_cast<int32_t>(std::atol(tokens[3].c_str()));
  // mountType points to a string literal and must not be freed.
  if (tokens.size() > 4) mountType = strcasecmp(tokens[4].c_str(), "SMT") == 0 ? "SMT" : "THRU";
  return 0;
}

// ---------------------------------------------------------------------------
// CLibIndex

struct CLibIndex::NameTable {
  // FindEntry is const but fills the table, so look-ups from several threads are serialised here.
  // The lock does not cover changes to the entries themselves.
  std::mutex lock;
  // The change count the table was made at (valid only when made).
  std::uint64_t madeAt = 0;
  bool made = false;
  // The change count of the look-ups counted in asked.
  std::uint64_t askedAt = 0;
  int asked = 0;
  // Folded name or alias to the first entry that answers it; the entries are borrowed from the
  // index.
  std::unordered_map<std::string, CLibEntry*> first;
};

CLibIndex::CLibIndex() : m_nameTable(std::make_unique<NameTable>()) {}

CLibIndex::~CLibIndex() {
  // The derived destructors clear while their entry types are still known;
  // this only catches an index that was never filled.
  if (m_block != nullptr || m_overflow.GetCount() > 0) Clear();
}

void CSymbolIndex::AllocateEntries(int count) { MakeEntries<CSymbolEntry>(count, count); }
void CPackageIndex::AllocateEntries(int count) { MakeEntries<CPackageEntry>(count, count); }
// The entry type made here is what allows FindFootprint to cast the entry it finds to
// CFootprintEntry.
void CFootprintIndex::AllocateEntries(int count) { MakeEntries<CFootprintEntry>(count, kBlockCap); }

CLibEntry* CLibIndex::GetFirst(CLibIndexPos* pos) const {
  *pos = CLibIndexPos{};
  // GetNext steps before it looks, so starting at -1 makes slot 0 the first one examined.
  pos->arrayIndex = -1;
  return GetNext(pos);
}

// Walks the live array slots, then the overflow list, and keeps answering null once it is past the
// end. pos holds the current overflow node, so that entry must not be removed before the walk has
// moved on.
CLibEntry* CLibIndex::GetNext(CLibIndexPos* pos) const {
  if (!pos->inOverflow) {
    while (++pos->arrayIndex < m_arrayCount) {
      CLibEntry* e = m_array[pos->arrayIndex];
      if (m_arrayClean || !e->deleted) return e;
    }
    pos->inOverflow = true;
    pos->node = m_overflow.GetHead();
  } else if (pos->node != nullptr) {
    pos->node = pos->node->next;
  }
  return pos->node != nullptr ? static_cast<CLibEntry*>(pos->node->data) : nullptr;
}

// i counts live entries only. With five slots of which slot 1 is deleted, m_arrayLive is 4:
// GetAt(1) answers slot 2 and GetAt(4) the head of the overflow list.
CLibEntry* CLibIndex::GetAt(int i) const {
  if (i < 0 || i >= m_total) return nullptr;
  if (i < m_arrayLive) {
    if (m_arrayClean) return m_array[i];
    for (int slot = 0, live = 0; slot < m_arrayCount; ++slot) {
      if (m_array[slot]->deleted) continue;
      if (live++ == i) return m_array[slot];
    }
    return nullptr;
  }
  CPtrDListNode* node = m_overflow.GetHead();
  for (int step = i - m_arrayLive; node != nullptr && step > 0; --step) node = node->next;
  return node != nullptr ? static_cast<CLibEntry*>(node->data) : nullptr;
}

// Counts array slots, deleted ones included, so after a removal the place is not the number GetAt
// takes. With five slots the overflow head is at place 5, however many of the slots are deleted.
int CLibIndex::IndexOf(const CLibEntry* entry) const {
  for (int slot = 0; slot < m_arrayCount; ++slot)
    if (m_array[slot] == entry) return slot;
  int place = m_arrayCount;
  for (CPtrDListNode* node = m_overflow.GetHead(); node != nullptr; node = node->next, ++place)
    if (node->data == entry) return place;
  return -1;
}

CLibEntry* CLibIndex::FindByWalking(const char* name) const {
  CLibIndexPos pos;
  for (CLibEntry* e = GetFirst(&pos); e != nullptr; e = GetNext(&pos))
    if (e->Answers(name)) return e;
  return nullptr;
}

// Small indexes are walked. Larger ones get a table once enough look-ups have come in without a
// name change between them; either way the first entry in walking order wins.
CLibEntry* CLibIndex::FindEntry(const char* name) const {
  if (name == nullptr) return nullptr;
  if (m_total < kNameTableFrom) return FindByWalking(name);
  NameTable& table = *m_nameTable;
  std::lock_guard<std::mutex> hold(table.lock);
  const std::uint64_t now = g_namesChanged.load(std::memory_order_relaxed);
  if (!table.made || table.madeAt != now) {
    // A change since the last count starts the counting again. The first three look-ups after it
    // walk the index, and the fourth builds the table.
    if (table.askedAt != now) {
      table.askedAt = now;
      table.asked = 0;
    }
    if (++table.asked < kLookupsBeforeTable) return FindByWalking(name);
    // In walking order, so that a name two entries answer keeps the first.
    table.first.clear();
    table.first.reserve(static_cast<size_t>(m_total) * 2);
    CLibIndexPos pos;
    for (CLibEntry* e = GetFirst(&pos); e != nullptr; e = GetNext(&pos)) {
      // emplace leaves an existing key alone, which is how the first entry keeps a name that a
      // later one also answers.
      if (e->name != nullptr) table.first.emplace(Folded(e->name), e);
      for (int i = 0; i < e->GetAliasCount(); ++i)
        if (const char* alias = e->GetAlias(i)) table.first.emplace(Folded(alias), e);
    }
    table.made = true;
    table.madeAt = now;
  }
  const auto hit = table.first.find(Folded(name));
  return hit != table.first.end() ? hit->second : nullptr;
}

// The index takes over the entry, and Clear deletes it, so it must come from new and belong to no
// other index.
void CLibIndex::Add(CLibEntry* entry) {
  LibNamesChanged();
  m_overflow.AddTail(entry);
  ++m_total;
}

void CLibIndex::AddAndIntern(CLibEntry* entry, CNameSet** names) {
  Add(entry);
  entry->InternStrings(names);
}

// An array entry lives in the common block and cannot be freed alone, so it is only marked deleted
// and the answer is null. An overflow entry is unlinked and returned, and the caller then owns it.
// Null is also the answer for an entry that is not in this index.
CLibEntry* CLibIndex::Remove(CLibEntry* entry) {
  LibNamesChanged();
  for (int i = 0; i < m_arrayCount; ++i) {
    if (m_array[i] != entry) continue;
    if (entry->deleted) return nullptr;
    entry->deleted = 1;
    // From here on walks have to test each slot's deleted mark.
    m_arrayClean = 0;
    --m_arrayLive;
    --m_total;
    return nullptr;
  }
  CPtrDListNode* node = nullptr;
  if (m_overflow.Find(entry, node)) {
    CPtrDListCursor cursor{node};
    m_overflow.RemoveAt(cursor);
    --m_total;
    return entry;
  }
  return nullptr;
}

void CLibIndex::UnloadAll() {
  CLibIndexPos pos;
  for (CLibEntry* e = GetFirst(&pos); e != nullptr; e = GetNext(&pos)) {
    CLibraryObject* loaded = e->loadedObject;
    // The pointer is cleared before the delete, so the entry does not refer to an object that is
    // being destroyed.
    e->loadedObject = nullptr;
    delete loaded;
  }
}

// Points all live entries at one file and shifts their positions: with delta 300, position 1250
// becomes 1550. The old stream pointer is simply overwritten, so spools still owned have to be
// closed with CloseAllSpools beforehand. ownsSpool is cleared so that CloseSpool leaves the shared
// file alone.
void CLibIndex::Rebase(long delta, CManagedFile* file) {
  CLibIndexPos pos;
  for (CLibEntry* e = GetFirst(&pos); e != nullptr; e = GetNext(&pos)) {
    e->stream = file;
    e->ownsSpool = 0;
    e->position = static_cast<int32_t>(e->position + delta);
  }
}

void CLibIndex::CloseAllSpools() {
  CLibIndexPos pos;
  for (CLibEntry* e = GetFirst(&pos); e != nullptr; e = GetNext(&pos)) e->CloseSpool();
}

// Overflow entries are deleted one by one, array entries together through m_freeBlock. m_array
// holds only pointers into that block and is freed separately. Afterwards the index is empty and
// can be filled again.
void CLibIndex::Clear() {
  LibNamesChanged();
  while (m_overflow.GetCount() > 0) {
    auto* e = static_cast<CLibEntry*>(m_overflow.GetHead()->data);
    CPtrDListCursor cursor{m_overflow.GetHead()};
    m_overflow.RemoveAt(cursor);
    delete e;
  }
  if (m_block != nullptr) m_freeBlock(m_block);
  m_block = nullptr;
  delete[] m_array;
  m_array = nullptr;
  m_arrayCount = m_arrayLive = m_total = 0;
  m_arrayClean = 1;
}

// ---------------------------------------------------------------------------
// Reading an index section

namespace {

// The index lines of a section, read a second time after counting; a line
// ends at CR or LF and the whole run of line ends after it is skipped.
class IndexLineReader {
 public:
  explicit IndexLineReader(CManagedFile* file) : m_file(file) {}

  // 1 with the next line in line (nothing cut: an over-long line is
  // flagged), 0 at the end of the file, or a file code (negated) on error.
  int Next(std::string* line, bool* tooLong, long* consumed) {
    line->clear();
    *tooLong = false;
    // Counts all bytes taken, including line ends and characters dropped from an over-long line,
    // because ReadLibraryIndex adds these counts up to find where the bodies start.
    long used = 0;
    bool any = false;
    for (;;) {
      int c = Peek();
      if (c < 0) {
        if (c == kEof) break;
        return -m_error;
      }
      if (c == '\r' || c == '\n') {
        // The line ends here: skip the whole run of line ends.
        while ((c = Peek()) == '\r' || c == '\n') {
          ++m_at;
          ++used;
        }
        any = true;
        break;
      }
      ++m_at;
      ++used;
      any = true;
      if (line->size() < static_cast<size_t>(kIndexLineMax))
        line->push_back(static_cast<char>(c));
      else
        *tooLong = true;
    }
    *consumed = used;
    // A last line without a line end still counts as a line; 0 comes only when no byte was left.
    return any ? 1 : 0;
  }

 private:
  static constexpr int kEof = -1;
  // Looks at the next byte without taking it and refills the buffer when it is used up. Reading
  // ahead leaves the file position beyond the bytes taken, so callers must seek or count instead
  // of asking the file.
  int Peek() {
    if (m_at == m_count) {
      size_t got = 0;
      if (int rc = m_file->Read(m_buffer, 1, sizeof m_buffer, &got)) {
        m_error = rc;
        return -2;
      }
      m_count = got;
      m_at = 0;
      if (got == 0) return kEof;
    }
    // Through unsigned char, byte 0xFF becomes 255 and is not mistaken for kEof, which is -1.
    return static_cast<unsigned char>(m_buffer[m_at]);
  }

  CManagedFile* m_file;
  char m_buffer[1024];
  size_t m_at = 0;
  size_t m_count = 0;
  int m_error = 0;
};

void SetErrorLine(CLibIndexError* error, int code, const std::string& line) {
  if (error == nullptr) return;
  error->code = code;
  error->hasLine = 1;
  std::snprintf(error->line, sizeof error->line, "%s", line.c_str());
}

// The text after "symloc" and its blanks.
const char* AfterKeyword(const std::string& line) {
  // 6 is the length of "symloc". The line must already be known to begin with it; the first pass
  // of ReadLibraryIndex checks this for both passes.
  const char* p = line.c_str() + 6;
  while (IsBlank(*p)) ++p;
  return p;
}

}  // namespace

// Reads on from the end of a block whose final byte was last. ends becomes true when the file is
// over or the next line that counts begins with '*'; empty lines and those starting with '#', a
// carriage return or 0x1A are skipped. The return value reports file errors only, and the file
// position has moved afterwards.
int ReadBlockEnd(CManagedFile* file, char last, bool* ends, bool* open) {
  *ends = false;
  *open = last != '\n';
  char c = '\0';
  size_t got = 0;
  auto next = [&]() -> int { return file->Read(&c, 1, 1, &got); };
  if (*open) {
    // The rest of the block's last line: nothing but its line end (the
    // readers cut a line at its carriage return).
    do {
      if (int rc = next()) return rc;
    } while (got == 1 && c == '\r');
    if (got == 0) {
      *ends = true;
      return 0;
    }
    if (c != '\n') return 0;
  }
  // Lines are read into buffers of 1024 bytes: a longer line skipped would
  // go on as a line of its own.
  constexpr long kLineRoom = 1023;
  for (;;) {
    if (int rc = next()) return rc;
    if (got == 0) {
      *ends = true;
      return 0;
    }
    if (c == '\n') continue;
    if (c != '\r' && c != '\x1a' && c != '#') {
      *ends = c == '*';
      return 0;
    }
    // length includes the first character already read. A skipped line may have 1023 characters
    // before its line feed; with 1024 the loop stops early and ends stays false.
    long length = 1;
    do {
      if (int rc = next()) return rc;
      ++length;
    } while (got == 1 && c != '\n' && length <= kLineRoom);
    if (got == 1 && c != '\n') return 0;
  }
}

// The file must stand just behind the index line. Two passes are used because the entries are
// allocated in one go and need their number first. *bodyStart is set only on success; a failure in
// the second pass leaves the allocated entries in the index.
int ReadLibraryIndex(CManagedFile* file, const char* indexLine, CLibIndex* index, CNameSet** names,
                     long* bodyStart, CLibIndexError* error) {
  if (error != nullptr) *error = CLibIndexError{};
  if (indexLine == nullptr || !StartsWithNoCase(indexLine, "@index")) {
    SetErrorLine(error, kErrNoIndex, indexLine != nullptr ? indexLine : "");
    return kErrNoIndex;
  }
  long start = 0;
  if (int rc = file->Tell(&start)) return rc;

  // First pass: count the index lines and the room their names need.
  int lines = 0;
  unsigned long nameBytes = 0;
  long indexBytes = 0;
  {
    IndexLineReader reader(file);
    std::string line;
    bool tooLong = false;
    long used = 0;
    for (;;) {
      const int got = reader.Next(&line, &tooLong, &used);
      if (got < 0) return -got;
      // The first line beginning with '*' belongs to the bodies and is not counted in indexBytes.
      if (got == 0 || line[0] == '*') break;
      if (!StartsWithNoCase(line.c_str(), "symloc")) {
        SetErrorLine(error, kErrIndexRead, line);
        return kErrIndexRead;
      }
      if (tooLong) {
        SetErrorLine(error, kErrIndexEntry, line);
        return kErrIndexEntry;
      }
      const char* nameField = AfterKeyword(line);
      // The whole field with its aliases, plus one byte for a terminator: "R1,RES 120 45" adds 7.
      nameBytes += std::strcspn(nameField, " \t") + 1;
      indexBytes += used;
      ++lines;
    }
  }

  // Second pass: one entry per line, in order.
  if (lines > 0) {
    // Made before any line is parsed, so that SetFromText finds a set sized for this file and does
    // not make one of the default size. With no index lines *names stays as it was passed.
    if (*names == nullptr) *names = new CNameSet(static_cast<unsigned>(nameBytes), 0x4000);
    index->AllocateEntries(lines);
    // Back to the first index line, since the first pass read ahead past the section.
    if (int rc = file->Seek(start, SEEK_SET)) return rc;
    IndexLineReader reader(file);
    std::string line;
    bool tooLong = false;
    long used = 0;
    CLibIndexPos pos;
    CLibEntry* entry = index->GetFirst(&pos);
    for (int i = 0; i < lines && entry != nullptr; ++i, entry = index->GetNext(&pos)) {
      const int got = reader.Next(&line, &tooLong, &used);
      if (got < 0) return -got;
      if (got == 0) {
        SetErrorLine(error, kErrIndexRead, "");
        return kErrIndexRead;
      }
      if (int rc = entry->ParseLine(AfterKeyword(line), names)) {
        SetErrorLine(error, rc, line);
        return rc;
      }
    }
  }
  *bodyStart = start + indexBytes;
  return 0;
}

// Expects a version line and then an index line at the very start of the file. The version fields
// of *header are filled before the index is read, so they hold even when the index fails.
int ReadLibraryHeaderAndIndex(CManagedFile* file, CLibIndex* index, CNameSet** names, CLibHeader* header,
                              CLibIndexError* error) {
  CLibIndexError local;
  // With a stand-by record the code below can fill in error without testing it for null.
  if (error == nullptr) error = &local;
  *error = CLibIndexError{};
  if (int rc = file->Seek(0, SEEK_SET)) {
    error->code = rc;
    error->atStart = 1;
    return rc;
  }
  char line[kIndexLineMax + 2];
  int code = 0;
  if (file->ReadLine(line, sizeof line, &code) == nullptr) {
    // No line with a code is a file error; no line with code 0 means that the file ended.
    if (code != 0) {
      error->code = code;
      return code;
    }
    SetErrorLine(error, kErrVersion, "");
    return kErrVersion;
  }
  *header = CLibHeader{};
  unsigned long stamp = 0;
  int major = 0, minor = 0;
  // All three numbers are required: "*version 2.1 1700" gives major 2, minor 1 and stamp 1700,
  // while a line without the stamp is refused.
  if (std::sscanf(line, "*version %d.%d %lu", &major, &minor, &stamp) < 3) {
    error->code = kErrVersion;
    return kErrVersion;
  }
  header->versionMajor = major;
  header->versionMinor = minor;
  header->stamp = static_cast<uint32_t>(stamp);
  if (file->ReadLine(line, sizeof line, &code) == nullptr) {
    if (code != 0) {
      error->code = code;
      return code;
    }
    SetErrorLine(error, kErrEndOfFile, "");
    return kErrEndOfFile;
  }
  // Only the '@' is tested here; ReadLibraryIndex checks the full keyword and has its own error
  // for it.
  if (line[0] != '@') {
    SetErrorLine(error, kErrEndOfFile, line);
    return kErrEndOfFile;
  }
  return ReadLibraryIndex(file, line, index, names, &header->bodyStart, error);
}

// ---------------------------------------------------------------------------
// Reports

CDiagReporter* SetLibraryReporter(CDiagReporter* reporter) {
  // The previous reporter is returned so that a caller can put it back later. Null turns reporting
  // off.
  CDiagReporter* previous = g_reporter;
  g_reporter = reporter;
  return previous;
}

// Answers what the reporter answers, or 0 when there is none, and not the error code; callers such
// as ReportUnreachable return the code themselves. An empty detail is passed on as null.
int ReportLibraryError(int code, const char* detail, const char* path) {
  if (g_reporter == nullptr) return 0;
  const char* argument = detail != nullptr && detail[0] != '\0' ? detail : nullptr;
  return g_reporter->ReportId(static_cast<UINT>(code), 0, argument, path, -1, 0, 0, 0, 0, nullptr, 0,
                              nullptr);
}
