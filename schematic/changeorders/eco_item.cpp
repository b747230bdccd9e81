// The change-order records: the keyword table, the base record with its
// keyword line, the kind rows (payload line, read errors, description, key
// fields) and the operations of the kind classes over them, and the pin list
// of the net kinds. The list reduction of each kind is in eco_reduce.cpp.
#include "schematic/changeorders/eco_item.h"

#include <strings.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/managedfile.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"

namespace {

// The keyword table in its search order; the end entry has no keyword.
struct KeywordEntry {
  const char* keyword;
  // More than the key of the search: the end entry's kEcoUnknown is the answer for a word that
  // matches nothing.
  int kind;
};
// The keywords include their star because a line's first token, as NextToken cuts it, still has
// it. Records are written with the spelling given here, while reading ignores case.
constexpr KeywordEntry kKeywords[] = {
    {"*refrename", kEcoRefRename},
    {"*netrename", kEcoNetRename},
    {"*pinswap", kEcoPinSwap},
    {"*gateswap", kEcoGateSwap},
    {"*addcomp", kEcoAddComp},
    {"*delcomp", kEcoDelComp},
    {"*addpintonet", kEcoAddPinToNet},
    {"*delpinfromnet", kEcoDelPinFromNet},
    {"*addattrtonet", kEcoAddAttrToNet},
    {"*delattrfromnet", kEcoDelAttrFromNet},
    {"*changenetattrval", kEcoChangeNetAttrVal},
    {"*footprintchange", kEcoFootprintChange},
    {"*compchange", kEcoCompChange},
    {"*addattrtocomp", kEcoAddAttrToComp},
    {"*delattrfromcomp", kEcoDelAttrFromComp},
    {"*changecompattrval", kEcoChangeCompAttrVal},
    {"*addnet", kEcoAddNet},
    {"*synchronized", kEcoSynchronized},
    {"*ECOgroupheader", kEcoGroupHeader},
    {nullptr, kEcoUnknown},
};

// Errors of reading a keyword line.
constexpr int kNoCommand = 1083;    // "Error processing ECO file: no ECO command."
constexpr int kNoStamp = 1084;      // "Error processing ECO file: no time stamp."
constexpr int kBadCommand = 1066;   // "Invalid ECO command: "
constexpr int kSynchronizedText = 31252;  // "Synchronized."

// White space alone cuts names that may hold a dot or an equals sign: in "NET.1 U1.3" the net is
// read with this set and stays "NET.1".
constexpr char kWhite[] = " \t\n";
// For designator and pin pairs: "U1.3" gives "U1", then "3", as the dot before the pin is skipped
// as a separator.
constexpr char kDotWhite[] = ". \t\n";
// For the attribute name and value: "R1 TOL=5" gives "TOL", then "5". The designator or net before
// them is cut at white space only.
constexpr char kEqWhite[] = "= \t\n";
// A token keeps at most this many characters.
constexpr std::size_t kTokenMax = 99;
// The room of a loaded text.
constexpr int kTextRoom = 1024;

}  // namespace

// One kind's class: its payload fields in the order they are written and
// read, what follows each when written, the separators each is cut at when
// read, the error when it is missing; the description's text and the fields
// it is filled with (the pin-list summary last for the net kinds); the key
// fields of Compare; the fields the class has beyond its payload.
struct EcoKindRow {
  int kind;
  // The number of entries in use in fields, after, separators and missing. The four arrays run in
  // parallel, so one index must mean the same field in each of them.
  int count;
  EcoField fields[4];
  // Written straight after the field's text. The last one in use is the line end, which closes the
  // payload line before any pins follow.
  const char* after[4];
  const char* separators[4];
  int missing[4];
  int describeId;
  // For the net kinds this leaves out the pin-list summary, which Describe adds as one more
  // argument. The text behind describeId needs its placeholders in the order of describe.
  int describeCount;
  EcoField describe[4];
  int keyCount;
  // Compared in this order, so the first field that differs decides the sign of Compare.
  EcoField keys[4];
  // Tells whether records of the kind carry a pin list. It is false for kEcoAddNet although that
  // kind names a net, so its pin-list calls do nothing.
  bool net;
  // A field the record can hold and copy but which is neither written nor read, such as the part
  // type of a footprint change.
  EcoField extra;  // kEcoFieldCount: none
};

namespace {

// Short names that keep the rows readable. X is one past the last field, so as an extra it matches
// no real field in HasField.
constexpr EcoField R = kEcoFieldRef, N = kEcoFieldNet, NR = kEcoFieldNewRef, NN = kEcoFieldNewNet, P = kEcoFieldPin,
                   P2 = kEcoFieldPin2, T = kEcoFieldPartType, F = kEcoFieldFootprint, A = kEcoFieldAttrName,
                   V = kEcoFieldAttrValue, X = kEcoFieldCount;

// The payload lines, read errors, descriptions and key fields, in kind order.
const EcoKindRow kRows[] = {
    {kEcoDelComp, 1, {R}, {"\n"}, {kWhite}, {1094}, 31240, 1, {R}, 1, {R}, false, X},
    {kEcoDelAttrFromComp, 2, {R, A}, {" ", "\n"}, {kWhite, kWhite}, {1094, 1096}, 31249, 2, {A, R}, 2, {A, R},
     false, X},
    {kEcoDelPinFromNet, 3, {N, R, P}, {" ", ".", "\n"}, {kWhite, kDotWhite, kDotWhite}, {1095, 1094, 1091}, 31242,
     3, {R, P, N}, 3, {R, P, N}, true, X},
    {kEcoDelAttrFromNet, 2, {N, A}, {" ", "\n"}, {kWhite, kWhite}, {1095, 1096}, 31244, 2, {A, N}, 2, {A, N}, true,
     X},
    {kEcoRefRename, 2, {R, NR}, {" ", "\n"}, {kWhite, kWhite}, {1085, 1086}, 31235, 2, {R, NR}, 2, {R, NR}, false,
     X},
    {kEcoChangeCompAttrVal, 3, {R, A, V}, {" ", "=", "\n"}, {kWhite, kEqWhite, kEqWhite}, {1094, 1096, 1097}, 31250,
     3, {A, V, R}, 3, {A, V, R}, false, X},
    {kEcoNetRename, 2, {N, NN}, {" ", "\n"}, {kWhite, kWhite}, {1087, 1088}, 31236, 2, {N, NN}, 2, {N, NN}, true,
     X},
    {kEcoChangeNetAttrVal, 3, {N, A, V}, {" ", "=", "\n"}, {kWhite, kEqWhite, kEqWhite}, {1095, 1096, 1097}, 31245,
     3, {A, V, N}, 3, {A, V, N}, true, X},
    {kEcoPinSwap, 4, {R, P, NR, P2}, {".", " ", ".", "\n"}, {kDotWhite, kDotWhite, kDotWhite, kDotWhite},
     {1085, 1089, 1086, 1090}, 31237, 4, {R, P, NR, P2}, 4, {R, P, NR, P2}, false, X},
    {kEcoGateSwap, 4, {R, P, NR, P2}, {".", " ", ".", "\n"}, {kDotWhite, kDotWhite, kDotWhite, kDotWhite},
     {1085, 1089, 1086, 1090}, 31238, 4, {R, P, NR, P2}, 4, {R, P, NR, P2}, false, X},
    {kEcoFootprintChange, 2, {R, F}, {" ", "\n"}, {kWhite, kWhite}, {1094, 1093}, 31246, 2, {R, F}, 2, {R, F},
     false, T},
    {kEcoCompChange, 3, {R, T, F}, {" ", " ", "\n"}, {kWhite, kWhite, kWhite}, {1094, 1092, 1093}, 31247, 3,
     {R, T, F}, 3, {R, T, F}, false, X},
    {kEcoAddComp, 3, {T, F, R}, {" ", " ", "\n"}, {kWhite, kWhite, kWhite}, {1092, 1093, 1094}, 31239, 3, {T, F, R},
     3, {T, F, R}, false, X},
    {kEcoAddAttrToComp, 3, {R, A, V}, {" ", "=", "\n"}, {kWhite, kEqWhite, kEqWhite}, {1094, 1096, 1097}, 31248, 3,
     {A, V, R}, 3, {A, V, R}, false, X},
    {kEcoAddNet, 1, {N}, {"\n"}, {kWhite}, {1095}, 31251, 1, {N}, 1, {N}, false, X},
    {kEcoAddAttrToNet, 3, {N, A, V}, {" ", "=", "\n"}, {kWhite, kEqWhite, kEqWhite}, {1095, 1096, 1097}, 31243, 3,
     {A, V, N}, 3, {A, V, N}, true, X},
    {kEcoAddPinToNet, 3, {N, R, P}, {" ", ".", "\n"}, {kWhite, kDotWhite, kDotWhite}, {1095, 1094, 1091}, 31241, 3,
     {R, P, N}, 3, {R, P, N}, true, X},
};

// Null for the group header, the synchronization mark and the unknown kind, which have no row.
// CEcoFieldItem uses the result unchecked, so its classKind must be one of the kinds listed above.
const EcoKindRow* RowOf(int kind) {
  for (const EcoKindRow& row : kRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

void Upper(std::string& text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The next token of text (separators skipped before it), at most 99
// characters; false when none is left. *rest moves past it.
bool NextToken(const char** rest, const char* separators, std::string* token) {
  if (!*rest) return false;
  // As large as the whole remaining text, so a token of any length fits before it is cut below.
  std::vector<char> buffer(std::strlen(*rest) + 1);
  const char* after = StrNextToken(*rest, separators, buffer.data());
  if (!after) return false;
  *rest = after;
  token->assign(buffer.data());
  // Only the stored token is cut. *rest is already past the whole of it, so the surplus characters
  // are dropped and do not turn up as the next field.
  if (token->size() > kTokenMax) token->resize(kTokenMax);
  return true;
}

// Compares two texts without regard to case as Compare orders a missing one.
int CompareText(const char* own, const char* other) {
  // A missing text sorts before any present one, an empty one included, and two missing texts are
  // equal.
  if (!own) return other ? -1 : 0;
  if (!other) return 1;
  return strcasecmp(own, other);
}

// text into buffer, cut to size - 1 characters.
char* CopyOut(const std::string& text, char* buffer, int size) {
  // With no room even for the terminator nothing is written and the answer is null. Otherwise the
  // result is terminated, however long the text.
  if (size <= 0) return nullptr;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

std::vector<std::string> SplitEntries(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The test includes text.size() so that an entry after a trailing comma counts: "A," gives "A"
  // and "". An empty text therefore gives one empty entry, not none, which is why the callers test
  // for an empty list first.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

std::string JoinEntries(const std::vector<std::string>& entries) {
  std::string out;
  for (const std::string& e : entries) {
    // No comma is put while the result is still empty, so empty entries at the front leave no
    // trace.
    if (!out.empty()) out += ',';
    out += e;
  }
  return out;
}

}  // namespace

std::string LoadEcoText(int id) {
  char text[kTextRoom];
  LoadString(FindResourceModule("kstv_changeorders"), static_cast<UINT>(id), text, sizeof text);
  return text;
}

std::string FillEcoText(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Looks one character ahead of a percent sign. A percent sign at the very end gives '\0' here
    // and is copied as it stands.
    const char c = i + 1 < format.size() && format[i] == '%' ? format[i + 1] : '\0';
    if (c == 's' || c == 'd') {
      // A placeholder beyond the last argument becomes nothing: "%s to %s" with only "R1" gives
      // "R1 to ". Arguments are appended without being scanned again, so a percent sign inside a
      // value stays as it is.
      if (next < args.size()) out += args[next];
      ++next;
      ++i;
    } else if (c == '%') {
      out += '%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

const char* EcoKeyword(int kind) {
  for (const KeywordEntry& e : kKeywords)
    if (e.keyword && e.kind == kind) return e.keyword;
  return nullptr;
}

int EcoKindOfKeyword(const char* keyword) {
  // The walk ends at the entry without a keyword at the latest, and a null keyword runs straight
  // to it. Both give kEcoUnknown.
  const KeywordEntry* e = kKeywords;
  while (e->keyword && (!keyword || strcasecmp(e->keyword, keyword) != 0)) ++e;
  return e->kind;
}

char* ReadEcoLine(CManagedFile* file, char* buffer, int size, int* error, int* lineCount) {
  int code = 0;
  char* line = file ? file->ReadLine(buffer, size, &code, true) : nullptr;
  if (!line) {
    // At a plain end of file the code is 0 and *error is left alone. Callers must set their error
    // variable to 0 first, since a null result alone does not tell the end from a failure.
    if (code && error) *error = code;
    return nullptr;
  }
  // Counted before the length check, so a line that is too long is included in the count.
  if (lineCount) ++*lineCount;
  std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] != '\n' && static_cast<int>(length) == size - 1) {
    // The buffer is full: only a line end (or the end of the file) may
    // follow, else the line is longer than the buffer holds.
    int c = file->ReadChar();
    // A carriage return before the line end is passed over. Reading the line end here also leaves
    // the file at the start of the next line, so the next call does not get an empty one.
    if (c == '\r') c = file->ReadChar();
    if (c != '\n' && c != EOF) {
      if (error) *error = kEcoLineTooLong;
      return nullptr;
    }
  }
  while (length > 1 && std::isspace(static_cast<unsigned char>(line[length - 1]))) line[--length] = '\0';
  // White space at the end is gone, line end included, but the first character always stays. An
  // empty line thus comes back as "\n", and callers may look at line[0] without testing for an
  // empty string.
  return line;
}

// ---------------------------------------------------------------------------
// CEcoPinList

char* CEcoPinList::Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount) {
  std::string text;
  // The first pin line has already been read into buffer by the caller, so the loop uses it before
  // it reads another. It stops at a line that starts with a star, which is handed back as the next
  // record's keyword line, or at null.
  char* line = buffer;
  while (line && line[0] != '*') {
    // A line of white space alone (such as the empty line before a group
    // header) is no pin.
    std::string entry(line);
    const bool blank = entry.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!blank) {
      if (!text.empty()) text += ',';
      // A whole line is one entry, blanks inside it included. Normalize deals with those later.
      text += entry;
    }
    line = ReadEcoLine(file, buffer, size, error, lineCount);
  }
  // Also reached after a read error: the pins collected so far are kept, and the null result with
  // *error set tells of the failure.
  Upper(text);
  Set(text.c_str());
  return line;
}

int CEcoPinList::Write(CManagedFile* file) const {
  // Without this an empty list would write one blank line, since splitting an empty text gives one
  // empty entry.
  if (m_text.empty()) return 0;
  for (const std::string& entry : SplitEntries(m_text))
    if (int rc = file->Printf("%s\n", entry.c_str())) return rc;
  return 0;
}

char* CEcoPinList::Summary(char* out, int room) const {
  if (m_text.empty() || !out) return nullptr;
  std::string shown = m_text;
  bool more = false;
  std::size_t commas = 0;
  for (std::size_t i = 0; i < m_text.size(); ++i) {
    // The fourth comma means there is a fifth entry. Four entries hold three commas and are shown
    // whole, five or more become "(A.1,A.2,A.3,A.4,...)".
    if (m_text[i] == ',' && ++commas == 4) {
      shown = m_text.substr(0, i + 1);
      more = true;
      break;
    }
  }
  // room counts the summary's characters; "(", "..." and ")" take 5.
  if (room < 0) room = 0;
  // The five characters are reserved even when no "..." is needed yet, because shortening adds it.
  if (shown.size() + 5 > static_cast<std::size_t>(room)) {
    const std::size_t keep = room > 5 ? static_cast<std::size_t>(room) - 5 : 0;
    // Cuts after the last comma that fits, so that no pin is shown in part. With "U1.1,U1.2" and
    // room 12, keep is 7, the comma at index 4 is found and the result is "(U1.1,...)". Only a
    // first entry longer than keep is cut in its middle.
    const std::size_t comma = keep > 0 ? shown.rfind(',', keep - 1) : std::string::npos;
    shown = comma == std::string::npos ? shown.substr(0, keep) : shown.substr(0, comma + 1);
    more = true;
  }
  const std::string text = "(" + shown + (more ? "..." : "") + ")";
  // Never beyond room, should room be too small even for the marks.
  return CopyOut(text, out, room + 1);
}

void CEcoPinList::Normalize(std::uint32_t stamp) {
  if (m_text.empty()) return;
  // The stamp decides what an entry with a blank means. With a stamp, "U1 3,R2.1" becomes
  // "U1.3,R2.1"; with stamp 0 the first entry is dropped and "R2.1" is left.
  if (stamp != 0) {
    for (char& c : m_text)
      if (c == ' ') c = '.';
    return;
  }
  std::vector<std::string> kept;
  for (const std::string& e : SplitEntries(m_text))
    if (e.find(' ') == std::string::npos) kept.push_back(e);
  m_text = JoinEntries(kept);
}

int CEcoPinList::RenameRef(const char* oldRef, const char* newRef, std::uint32_t stamp) {
  if (m_text.empty() || !oldRef || !newRef) return 1;
  // Renames with the same nonzero stamp belong together and are all matched against the text as it
  // was before the first of them. With "U1.1,U2.1", renaming U1 to U2 and then U2 to U1 gives
  // "U2.1,U1.1"; matched against the current text, the second rename would catch both pins. Stamp
  // 0 starts afresh on each call.
  if (stamp == 0 || stamp != m_stamp) {
    m_sharedStart = true;
    m_stamp = stamp;
  }
  const std::string start = GetStartText();
  m_start = start;
  m_sharedStart = false;
  // The dot belongs to the prefix so that renaming U1 leaves "U10.3" alone.
  const std::string prefix = std::string(oldRef) + '.';
  const std::vector<std::string> before = SplitEntries(start);
  std::vector<std::string> now = SplitEntries(m_text);
  // The start text finds the entries and the current text is changed, paired by position. Renaming
  // must therefore never add, drop or reorder entries.
  for (std::size_t i = 0; i < before.size() && i < now.size(); ++i) {
    if (strncasecmp(before[i].c_str(), prefix.c_str(), prefix.size()) != 0) continue;
    const std::size_t dot = now[i].find('.');
    now[i] = std::string(newRef) + '.' + (dot == std::string::npos ? std::string() : now[i].substr(dot + 1));
  }
  m_text = JoinEntries(now);
  return 0;
}

void CEcoPinList::Set(const char* text) {
  m_text = text ? text : "";
  // A new text makes the kept start text meaningless, so a later rename starts from the new one
  // even when its stamp is that of the last rename.
  m_start.clear();
  m_sharedStart = true;
}

void CEcoPinList::Clear() { Set(nullptr); }

// ---------------------------------------------------------------------------
// CEcoItem: the base and the scratch record of a reader

CEcoItem::CEcoItem() = default;

// The status is not copied: a copy has not been read or written yet.
CEcoItem::CEcoItem(const CEcoItem& source) : kind(source.kind), stamp(source.stamp) {}

CEcoItem::~CEcoItem() = default;

char* CEcoItem::NextLineRead(char* next, int code, int* error) {
  // Passes next on even when it is null, which with code 0 means that the file ended after a
  // complete record. Only a nonzero code marks this record as failed.
  if (code == 0) return next;
  status = code;
  if (error) *error = code;
  return nullptr;
}

int CEcoItem::WriteKeywordLine(CManagedFile* file) {
  const char* keyword = EcoKeyword(kind);
  // A kind without a keyword writes nothing and counts as success.
  if (!keyword) return 0;
  return file->Printf("%s %lu\n", keyword, static_cast<unsigned long>(stamp));
}

int CEcoItem::Write(CManagedFile* file) {
  if (!file) return 0;
  status = WriteKeywordLine(file);
  return status;
}

// First half of reading a record: takes kind and stamp from the keyword line in buffer, then loads
// the following line into the same buffer, where the Read of the kind's own class expects it. For
// "*addnet 12" the kind is kEcoAddNet, the stamp 12, and buffer ends up holding the net name. The
// tokens are copies, so overwriting buffer does not harm them.
char* CEcoItem::Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount) {
  const char* rest = buffer;
  std::string keyword, stampText;
  int code = 0;
  if (!NextToken(&rest, kWhite, &keyword)) {
    code = kNoCommand;
  } else if (!NextToken(&rest, kWhite, &stampText) || !std::isdigit(static_cast<unsigned char>(stampText[0]))) {
    code = kNoStamp;
  } else if ((kind = EcoKindOfKeyword(keyword.c_str())) == kEcoUnknown) {
    code = kBadCommand;
  }
  if (code) {
    status = code;
    if (error) *error = code;
    return nullptr;
  }
  // The digit test above matters here because strtoul would also accept a sign and turn "-1" into
  // a huge stamp.
  stamp = static_cast<std::uint32_t>(std::strtoul(stampText.c_str(), nullptr, 10));
  int next = 0;
  char* line = ReadEcoLine(file, buffer, size, &next, lineCount);
  return NextLineRead(line, next, error);
}

char* CEcoItem::Describe(char*, int) { return nullptr; }

// Without key fields, two records of the same kind are equal. Null gives 1.
int CEcoItem::Compare(const CEcoItem* other) { return other ? other->kind - kind : 1; }

int CEcoItem::Reduce(CEcoFileReader*) { return 0; }
void CEcoItem::NormalizePinList() {}
CEcoItem* CEcoItem::Clone() { return new CEcoItem(*this); }
// Null means that the class does not have the field. CopyFrom relies on these defaults to copy
// between records of different kinds.
const char* CEcoItem::GetRef() { return nullptr; }
const char* CEcoItem::GetNet() { return nullptr; }
const char* CEcoItem::GetNewRef() { return nullptr; }
const char* CEcoItem::GetNewNet() { return nullptr; }
const char* CEcoItem::GetPin() { return nullptr; }
const char* CEcoItem::GetPin2() { return nullptr; }
const char* CEcoItem::GetPartType() { return nullptr; }
const char* CEcoItem::GetFootprint() { return nullptr; }
const char* CEcoItem::GetAttrName() { return nullptr; }
const char* CEcoItem::GetAttrValue() { return nullptr; }
std::uint32_t CEcoItem::GetGroupNumber() { return 0; }
const char* CEcoItem::GetPinList() { return nullptr; }
double CEcoItem::GetX() { return 0.0; }
double CEcoItem::GetY() { return 0.0; }
std::int32_t CEcoItem::GetPlacementFlag() { return 0; }
double CEcoItem::GetPlacementReal() { return 0.0; }
std::int32_t CEcoItem::GetPlacementWord() { return 0; }
// The setters answer 1 to say that the record has no such field and nothing was changed.
int CEcoItem::SetRef(const char*, std::uint32_t) { return 1; }
int CEcoItem::SetNet(const char*) { return 1; }
int CEcoItem::SetNewRef(const char*) { return 1; }
int CEcoItem::SetNewNet(const char*) { return 1; }
int CEcoItem::SetPin(const char*) { return 1; }
int CEcoItem::SetPin2(const char*) { return 1; }
int CEcoItem::SetPartType(const char*) { return 1; }
int CEcoItem::SetFootprint(const char*) { return 1; }
int CEcoItem::SetAttrName(const char*) { return 1; }
int CEcoItem::SetAttrValue(const char*) { return 1; }
// Unlike the setters above, the two pin-list calls answer 0, so a caller can apply them to any
// record without taking one that has no pins for a failure.
int CEcoItem::SetPinList(const char*) { return 0; }
int CEcoItem::RenameRefInPinList(const char*, const char*, std::uint32_t) { return 0; }
void CEcoItem::SetPlacement(const double*, const double*, const std::int32_t*, const double*, const std::int32_t*) {}

// ---------------------------------------------------------------------------
// CEcoFieldItem

CEcoText::~CEcoText() { std::free(m_text); }

bool CEcoText::set(const char* text) {
  // Copied before the old text is freed, so text may be this object's own text, and a failed copy
  // leaves the old value in place. Null must be kept out by the caller, as strdup does not accept
  // it.
  char* copy = strdup(text);
  if (!copy) return false;
  std::free(m_text);
  m_text = copy;
  return true;
}

CEcoFieldItem::CEcoFieldItem(int classKind) : m_row(RowOf(classKind)) {
  kind = classKind;
  // An empty text rather than null, so the part type can be read from a footprint change that was
  // never given one.
  if (m_row->extra == kEcoFieldPartType) m_fields[kEcoFieldPartType].set("");
}

CEcoFieldItem::CEcoFieldItem(int classKind, const CEcoItem& source) : CEcoItem(source), m_row(RowOf(classKind)) {
  // The cast is needed because the getters are not const; they are only used to read here.
  CopyFrom(const_cast<CEcoItem&>(source));
}

// Reads through the virtual getters, so source may be of any kind, the scratch record of a reader
// included. A field that source lacks stays as it was, null in a new record, and Write later
// refuses a record with a gap in its payload.
void CEcoFieldItem::CopyFrom(CEcoItem& source) {
  const char* (CEcoItem::*const getters[kEcoFieldCount])() = {
      &CEcoItem::GetRef,      &CEcoItem::GetNet,      &CEcoItem::GetNewRef,  &CEcoItem::GetNewNet,
      &CEcoItem::GetPin,      &CEcoItem::GetPin2,     &CEcoItem::GetPartType, &CEcoItem::GetFootprint,
      &CEcoItem::GetAttrName, &CEcoItem::GetAttrValue};
  for (int f = 0; f < kEcoFieldCount; ++f) {
    if (!HasField(static_cast<EcoField>(f))) continue;
    const char* value = (source.*getters[f])();
    if (value) m_fields[f].set(value);
  }
  // The part type of a footprint change comes along when the source has
  // one, else it is an empty text.
  if (m_row->extra == kEcoFieldPartType && !m_fields[kEcoFieldPartType].get()) m_fields[kEcoFieldPartType].set("");
  // Only the current pin text is taken over, not the start text of a running rename. A copy made
  // between two renames of one stamp begins a new start text.
  if (IsNetKind()) m_pins.Set(source.GetPinList());
}

bool CEcoFieldItem::IsNetKind() const { return m_row->net; }

bool CEcoFieldItem::HasField(EcoField field) const {
  // The extra field counts as the record's own for setting and copying although the payload loops
  // never reach it.
  if (m_row->extra == field) return true;
  for (int i = 0; i < m_row->count; ++i)
    if (m_row->fields[i] == field) return true;
  return false;
}

const char* CEcoFieldItem::Field(EcoField field) const {
  // No HasField test is needed: foreign fields are never set, so their slots stay null.
  return m_fields[field].get();
}

int CEcoFieldItem::SetField(EcoField field, const char* text) {
  // A refused or failed set leaves the old value untouched.
  if (!text || !HasField(field)) return 1;
  return m_fields[field].set(text) ? 0 : 1;
}

int CEcoFieldItem::SetRef(const char* text, std::uint32_t stampOfRename) {
  if (!text || !HasField(kEcoFieldRef)) return 1;
  // A pin record's own pin follows its designator in the pin list.
  if ((m_row->kind == kEcoAddPinToNet || m_row->kind == kEcoDelPinFromNet) && m_fields[kEcoFieldRef].get()) {
    // A copy, and made first: the pin list must be searched for the old designator, which the set
    // below frees. While a new record is being read there is no old designator and this step is
    // skipped. The result of RenameRef is not used, as it is also 1 for an empty list.
    const std::string before = m_fields[kEcoFieldRef].get();
    m_pins.RenameRef(before.c_str(), text, stampOfRename);
  }
  return m_fields[kEcoFieldRef].set(text) ? 0 : 1;
}

const char* CEcoFieldItem::GetPinList() { return IsNetKind() ? m_pins.GetText() : nullptr; }

int CEcoFieldItem::SetPinList(const char* text) {
  if (!IsNetKind()) return 0;
  if (!text) {
    // Null empties the list of a net rename only. The other net kinds keep their pins, and the
    // answer is 1 in both cases.
    if (m_row->kind == kEcoNetRename) m_pins.Clear();
    return 1;
  }
  m_pins.Set(text);
  return 0;
}

int CEcoFieldItem::RenameRefInPinList(const char* oldRef, const char* newRef, std::uint32_t stampOfRename) {
  if (!IsNetKind()) return 0;
  if (!oldRef || !newRef) return 1;
  return m_pins.RenameRef(oldRef, newRef, stampOfRename);
}

void CEcoFieldItem::NormalizePinList() {
  if (IsNetKind()) m_pins.Normalize(stamp);
}

int CEcoFieldItem::Write(CManagedFile* file) {
  if (!file) return 0;
  // A record without a field its payload needs cannot be written: the
  // field's read error says which, so that the change does not vanish.
  for (int i = 0; i < m_row->count; ++i) {
    if (!Field(m_row->fields[i])) {
      status = m_row->missing[i];
      return status;
    }
  }
  int rc = WriteKeywordLine(file);
  if (rc == 0) {
    std::string payload;
    // A pin swap of U1 pin 3 with U2 pin 4 gives "U1.3 U2.4\n". The loop above has made sure that
    // no field is null, which std::string could not take.
    for (int i = 0; i < m_row->count; ++i) payload += std::string(Field(m_row->fields[i])) + m_row->after[i];
    // Passed as an argument, not as the format, so a percent sign in an attribute value is written
    // as it is.
    rc = file->Printf("%s", payload.c_str());
    if (rc == 0 && IsNetKind()) rc = m_pins.Write(file);
  }
  status = rc;
  return rc;
}

char* CEcoFieldItem::Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount) {
  // Second half of reading a record: buffer holds the payload line that CEcoItem::Read left there.
  // Each field continues where the one before ended, so the order in the row is the order in the
  // file.
  const char* rest = buffer;
  for (int i = 0; i < m_row->count; ++i) {
    std::string token;
    if (!NextToken(&rest, m_row->separators[i], &token)) {
      status = m_row->missing[i];
      if (error) *error = status;
      return nullptr;
    }
    // Each field is stored in upper case, attribute values included.
    Upper(token);
    switch (m_row->fields[i]) {
      case kEcoFieldRef:
        SetRef(token.c_str(), stamp);
        break;
      default:
        SetField(m_row->fields[i], token.c_str());
        break;
    }
  }
  int code = 0;
  char* next = ReadEcoLine(file, buffer, size, &code, lineCount);
  // A star already starts the next record, so the pin list is read only when the line is something
  // else. Kinds without pins hand the line back as it is.
  if (next && IsNetKind() && next[0] != '*') next = m_pins.Read(file, buffer, size, &code, lineCount);
  return NextLineRead(next, code, error);
}

char* CEcoFieldItem::Describe(char* buffer, int size) {
  if (!buffer || size <= 0) return nullptr;
  std::vector<std::string> args;
  for (int i = 0; i < m_row->describeCount; ++i) {
    const char* value = Field(m_row->describe[i]);
    // One missing field means no description at all, not a text with a gap.
    if (!value) return nullptr;
    args.emplace_back(value);
  }
  const std::string format = LoadEcoText(m_row->describeId);
  if (!IsNetKind()) return CopyOut(FillEcoText(format, args), buffer, size);
  // The pin-list summary follows the net name, in the room the rest leaves.
  args.push_back("");
  const std::string rest = FillEcoText(format, args);
  // The text is filled once with an empty summary to measure it. With size 40 and 24 characters of
  // other text, 15 are left for the summary, and one is kept for the terminator.
  const int room = size - static_cast<int>(rest.size()) - 1;
  std::vector<char> summary(static_cast<std::size_t>(room > 0 ? room + 1 : 1), '\0');
  // Below 5 there is no room even for the brackets and dots, and the summary stays empty.
  if (room >= 5 && m_pins.Summary(summary.data(), room)) args.back() = std::string(summary.data());
  return CopyOut(FillEcoText(format, args), buffer, size);
}

int CEcoFieldItem::Compare(const CEcoItem* otherItem) {
  if (!otherItem) return 1;
  // Records of different kinds are never equal, and their fields are not looked at.
  if (otherItem->kind != kind) return otherItem->kind - kind;
  auto* other = const_cast<CEcoItem*>(otherItem);
  for (int i = 0; i < m_row->keyCount; ++i) {
    const char* theirs = nullptr;
    switch (m_row->keys[i]) {
      case kEcoFieldRef: theirs = other->GetRef(); break;
      case kEcoFieldNet: theirs = other->GetNet(); break;
      case kEcoFieldNewRef: theirs = other->GetNewRef(); break;
      case kEcoFieldNewNet: theirs = other->GetNewNet(); break;
      case kEcoFieldPin: theirs = other->GetPin(); break;
      case kEcoFieldPin2: theirs = other->GetPin2(); break;
      case kEcoFieldPartType: theirs = other->GetPartType(); break;
      case kEcoFieldFootprint: theirs = other->GetFootprint(); break;
      case kEcoFieldAttrName: theirs = other->GetAttrName(); break;
      case kEcoFieldAttrValue: theirs = other->GetAttrValue(); break;
      case kEcoFieldCount: break;
    }
    // The stamp and the pin list take no part, so two records that make the same change at
    // different times compare equal.
    if (int c = CompareText(Field(m_row->keys[i]), theirs)) return c;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The group header and the synchronization mark

CEcoGroupHeader::CEcoGroupHeader() { kind = kEcoGroupHeader; }

CEcoGroupHeader::CEcoGroupHeader(const CEcoItem& source)
    : CEcoItem(source), m_group(const_cast<CEcoItem&>(source).GetGroupNumber()) {}

int CEcoGroupHeader::Write(CManagedFile* file) {
  if (!file) return 0;
  // The empty line sets groups apart for the eye. The pin list of a preceding net record skips it
  // as a line of white space.
  int rc = file->Printf("\n");
  if (rc == 0) rc = WriteKeywordLine(file);
  if (rc == 0) rc = file->Printf("%lu\n", static_cast<unsigned long>(m_group));
  status = rc;
  return rc;
}

char* CEcoGroupHeader::Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount) {
  const char* rest = buffer;
  std::string token;
  if (!NextToken(&rest, kWhite, &token) || !std::isdigit(static_cast<unsigned char>(token[0]))) {
    // A missing group number is reported with the same code as a missing time stamp.
    status = kNoStamp;
    if (error) *error = status;
    return nullptr;
  }
  m_group = static_cast<std::uint32_t>(std::strtoul(token.c_str(), nullptr, 10));
  int code = 0;
  char* next = ReadEcoLine(file, buffer, size, &code, lineCount);
  return NextLineRead(next, code, error);
}

int CEcoGroupHeader::Compare(const CEcoItem* other) { return other ? other->kind - kind : 1; }

CEcoSynchronized::CEcoSynchronized() { kind = kEcoSynchronized; }

CEcoSynchronized::CEcoSynchronized(const CEcoItem& source) : CEcoItem(source) {}

int CEcoSynchronized::Write(CManagedFile* file) {
  if (!file) return 0;
  int rc = WriteKeywordLine(file);
  // The mark has no fields but still needs a payload line: CEcoItem::Read always takes the line
  // after the keyword line, and without this one it would take the next record's keyword line.
  if (rc == 0) rc = file->Printf(" \n");
  status = rc;
  return rc;
}

char* CEcoSynchronized::Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount) {
  int code = 0;
  // The line in buffer is passed over without a look at it, and the next record's keyword line
  // takes its place.
  char* next = ReadEcoLine(file, buffer, size, &code, lineCount);
  return NextLineRead(next, code, error);
}

char* CEcoSynchronized::Describe(char* buffer, int size) {
  if (!buffer) return nullptr;
  return CopyOut(LoadEcoText(kSynchronizedText), buffer, size);
}

int CEcoSynchronized::Compare(const CEcoItem* other) { return other ? other->kind - kind : 1; }

// ---------------------------------------------------------------------------
// The new component

CEcoAddComp::CEcoAddComp() : CEcoFieldItem(kEcoAddComp) {}

CEcoAddComp::CEcoAddComp(const CEcoItem& source) : CEcoFieldItem(kEcoAddComp, source) {
  TakePlacement(const_cast<CEcoItem&>(source));
}

// Needed beside the constructor above because C++ does not treat one that takes the base class as
// the copy constructor. Both copy the fields first and the placement after them.
CEcoAddComp::CEcoAddComp(const CEcoAddComp& source) : CEcoFieldItem(kEcoAddComp, source) {
  TakePlacement(const_cast<CEcoAddComp&>(source));
}

// Kinds other than a new component answer zeros. The row of kEcoAddComp has no placement fields,
// so these values live only in memory and are lost when the record is written and read back.
void CEcoAddComp::TakePlacement(CEcoItem& source) {
  m_x = source.GetX();
  m_y = source.GetY();
  m_flag = source.GetPlacementFlag();
  m_real = source.GetPlacementReal();
  m_word = source.GetPlacementWord();
}

void CEcoAddComp::SetPlacement(const double* x, const double* y, const std::int32_t* flag, const double* real,
                               const std::int32_t* word) {
  // A null pointer leaves that value as it is, so a caller can change one without knowing the
  // others.
  if (x) m_x = *x;
  if (y) m_y = *y;
  if (flag) m_flag = *flag;
  if (real) m_real = *real;
  if (word) m_word = *word;
}

// Turns a scratch record, once its keyword line is read, into one of the class for its kind, which
// then reads its own payload. The caller owns the result.
CEcoItem* MakeEcoItem(int kind, const CEcoItem& source) {
  switch (kind) {
    case kEcoDelComp: return new CEcoDelComp(source);
    case kEcoDelAttrFromComp: return new CEcoDelAttrFromComp(source);
    case kEcoDelPinFromNet: return new CEcoDelPinFromNet(source);
    case kEcoDelAttrFromNet: return new CEcoDelAttrFromNet(source);
    case kEcoRefRename: return new CEcoRefRename(source);
    case kEcoChangeCompAttrVal: return new CEcoChangeCompAttrVal(source);
    case kEcoNetRename: return new CEcoNetRename(source);
    case kEcoChangeNetAttrVal: return new CEcoChangeNetAttrVal(source);
    case kEcoPinSwap: return new CEcoPinSwap(source);
    case kEcoGateSwap: return new CEcoGateSwap(source);
    case kEcoFootprintChange: return new CEcoFootprintChange(source);
    case kEcoCompChange: return new CEcoCompChange(source);
    case kEcoAddComp: return new CEcoAddComp(source);
    case kEcoAddAttrToComp: return new CEcoAddAttrToComp(source);
    case kEcoAddNet: return new CEcoAddNet(source);
    case kEcoAddAttrToNet: return new CEcoAddAttrToNet(source);
    case kEcoAddPinToNet: return new CEcoAddPinToNet(source);
    // Group headers and synchronization marks end up here too, so the caller has to make those
    // itself and must expect null.
    default: return nullptr;
  }
}
