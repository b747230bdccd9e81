/*
 * Parses, compares and rewrites instance paths and reads and writes the "t" records that carry
 * them. An attribute keeps its path together with a cursor, an offset that StartsWith and
 * MatchNextName move forward and StepBack moves back. CursorNumberIs, ReadId and
 * ReplaceCursorNumber work on the page number at the cursor, so the cursor has to stand there
 * before they are called. SetPath returns the cursor to the start, so code that must keep it saves
 * it first. The list functions pass over items that are not path attributes, and the path text
 * functions write their results through Store, which enforces the length limit.
 */
#include "schematic/objects/path_attribute.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/textops.h"
#include "schematic/design/target_record.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/record_io.h"

namespace {

constexpr std::size_t kMax = CPathAttribute::kMaxPath;

// Offset of the first c at or after from outside double quotes; npos when
// none.
std::size_t FindOutsideQuotes(const std::string& s, std::size_t from, char c) {
  // The scan assumes that from itself lies outside quotes; starting inside a quoted name would
  // swap the meaning of quoted and unquoted text.
  bool quoted = false;
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] == '"')
      quoted = !quoted;
    else if (!quoted && s[i] == c)
      return i;
  }
  return std::string::npos;
}

bool EndsWithSch(const std::string& s) {
  return s.size() >= 4 && strcasecmp(s.c_str() + s.size() - 4, ".sch") == 0;
}

// The length is tested before the copy, so dst keeps its old text on failure. The terminator is
// copied too, hence the kMaxPath + 1 characters dst needs.
int Store(const std::string& text, char* dst) {
  if (text.size() > kMax) return CPathAttribute::kErrInvalidPath;
  std::memcpy(dst, text.c_str(), text.size() + 1);
  return 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CPathAttribute::CPathAttribute(const char* path, const char* name, const char* value) : CAttribute(name, value) {
  m_attrFlags |= kInstance | kChangeable;
  SetPath(path);
}

CPathAttribute::CPathAttribute(const char* path, int index, const char* value)
    : CAttribute(index, value, DE_ATTRIBUTES) {
  m_attrFlags |= kInstance | kChangeable;
  SetPath(path);
}

CPathAttribute::CPathAttribute(const CPathAttribute& other) : CAttribute(other) {
  m_inactive = other.m_inactive;
  // SetPath clears the cursor, so the cursor is copied after it. SetRecord comes last and
  // registers the copy with the record as a namer of its own.
  SetPath(other.m_path);
  m_cursor = other.m_cursor;
  SetRecord(other.m_record);
}

CPathAttribute::~CPathAttribute() {
  // The record must drop this attribute from its namers before the object goes, or it would later
  // call ForgetRecord on freed memory.
  SetRecord(nullptr);
  std::free(m_path);
}

void CPathAttribute::SetRecord(CTarget* record) {
  // Without this test, setting the same record again would unname and name the attribute for
  // nothing.
  if (record == m_record) return;
  if (m_record) m_record->Unname(this);
  m_record = record;
  if (m_record) m_record->Name(this);
}

void CPathAttribute::SetPath(const char* path) {
  // The copy is made before the old text is freed, so path may point into m_path itself.
  char* copy = StrDup(path ? path : "");
  std::free(m_path);
  m_path = copy;
  // An offset into the old text could lie beyond the end of the new one.
  m_cursor = 0;
}

CAttribute* CPathAttribute::CloneAttribute() { return new CPathAttribute(*this); }

int CPathAttribute::ReadLine(char* line) {
  if (!line || line[0] != 't' || !IsBlank(line[1])) return kErrInvalidFormat;
  const char* s = line + 1;
  while (IsBlank(*s)) ++s;
  const char* start = s;
  bool quoted = false;
  // Blanks inside quotes belong to the path: in t 1;42:"my amp";2;17: the path runs on to the last
  // colon.
  while (*s && (quoted || !IsBlank(*s))) {
    if (*s == '"') quoted = !quoted;
    ++s;
  }
  // The line ends inside the path (an open quote) or right after it.
  if (!*s || s == start) return kErrInvalidFormat;
  const std::size_t length = static_cast<std::size_t>(s - start);
  if (length > kMaxPath) return kErrInvalidFormat;
  const std::string path(start, length);
  while (IsBlank(*s)) ++s;
  if (!*s) return kErrInvalidFormat;
  // The base reader takes a writable line, so it gets a copy of the rest. The path is stored after
  // that reader has accepted the record; on an error the old path and cursor stay.
  std::string rest(s);
  const int code = CAttribute::ReadLine(rest.data());
  if (code == 0) SetPath(path.c_str());
  return code;
}

int CPathAttribute::Write(CManagedFile* file) {
  // An attribute that is left out counts as success, so a caller writing a list goes on with the
  // next one.
  if (m_inactive || (m_attrFlags & kNotWritten)) return 0;
  int code = file->Printf("t %s ", m_path ? m_path : "");
  if (!code) code = WriteRecord(file);
  return code;
}

// ---- cursor operations ----

int CPathAttribute::StartsWith(const char* prefix) {
  // Compares without case and puts the cursor right behind the prefix. On a mismatch the cursor
  // stays where it was; an empty prefix matches and moves it to the start.
  if (!prefix) return 0;
  const std::size_t n = std::strlen(prefix);
  if (std::strlen(m_path) < n || strncasecmp(m_path, prefix, n) != 0) return 0;
  m_cursor = n;
  return 1;
}

// Looks for the schematic name between the next colon and the semicolon after it, and on a match
// moves to the page number behind it. For 1;42:"amp";2;17: with the cursor at 0, the colon is at 4
// and the semicolon at 10, so "amp" moves the cursor to 11. A different name answers 0 without
// touching *err or the cursor.
int CPathAttribute::MatchNextName(const char* name, int* err) {
  const std::string path(m_path);
  const std::size_t colon = FindOutsideQuotes(path, m_cursor, ':');
  const std::size_t semi = colon == std::string::npos ? colon : FindOutsideQuotes(path, colon + 1, ';');
  if (semi == std::string::npos) {
    if (err) *err = kErrInvalidPath;
    return 0;
  }
  std::string text;
  for (std::size_t i = colon + 1; i < semi; ++i)
    if (path[i] != '"') text += path[i];
  const char* want = name ? name : "";
  bool match = strcasecmp(text.c_str(), want) == 0;
  // A name stored with its extension also matches without it: "AMP.SCH" in the path matches "amp".
  if (!match && EndsWithSch(text)) match = strcasecmp(text.substr(0, text.size() - 4).c_str(), want) == 0;
  if (!match) return 0;
  m_cursor = semi + 1;
  return 1;
}

int CPathAttribute::CursorNumberIs(int n, int* err) {
  const std::string path(m_path);
  const std::size_t semi = FindOutsideQuotes(path, m_cursor, ';');
  if (semi == std::string::npos) {
    if (err) *err = kErrInvalidPath;
    return 0;
  }
  const std::string text = path.substr(m_cursor, semi - m_cursor);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // A number too large to represent equals no page; it is not reported through err.
  if (errno == ERANGE) return 0;
  return v == n ? 1 : 0;
}

// Takes the digits between the next semicolon and the colon after it: at "2;17:" it gives 17. The
// search ignores quotes, so the cursor must stand on a page number, where no quoted name comes
// before the id. An id out of range is given as 0.
int CPathAttribute::ReadId(unsigned long* id) {
  const char* semi = std::strchr(m_path + m_cursor, ';');
  const char* colon = semi ? std::strchr(semi + 1, ':') : nullptr;
  if (!colon) return kErrInvalidPath;
  const std::string text(semi + 1, static_cast<std::size_t>(colon - semi - 1));
  errno = 0;
  const unsigned long v = std::strtoul(text.c_str(), nullptr, 10);
  if (id) *id = errno == ERANGE ? 0 : v;
  return 0;
}

int CPathAttribute::ReplaceCursorNumber(const char* text) {
  const std::string path(m_path);
  const std::size_t semi = FindOutsideQuotes(path, m_cursor, ';');
  if (semi == std::string::npos) return kErrInvalidPath;
  const std::string with = text ? text : "";
  std::string rebuilt = path.substr(0, m_cursor) + with + path.substr(semi);
  if (rebuilt.size() > kMaxPath) return kErrInvalidPath;
  const std::size_t cursor = m_cursor;
  // A number of equal length is overwritten in place, which leaves the buffer and cursor as they
  // are. Otherwise, as when "9" becomes "10", the path is replaced and the cursor set back to the
  // same offset, now the start of the new number.
  if (with.size() == semi - m_cursor) {
    std::memcpy(m_path + m_cursor, with.data(), with.size());
  } else {
    SetPath(rebuilt.c_str());
    m_cursor = cursor;
  }
  return 0;
}

// Moves the cursor to the page number of the level before the current one. In
// 1;42:"amp";2;17:"sub";3;9: the levels start at 0, 5 and 16; from 22, the page 3, it goes to 11,
// the page 2, and from there to 0.
void CPathAttribute::StepBack(int toStart) {
  if (toStart) {
    m_cursor = 0;
    return;
  }
  // Level starts, and where each level's page number begins.
  const std::string path(m_path);
  std::vector<std::size_t> starts{0};
  // A colon that ends the path starts no further level, so it adds no entry.
  for (std::size_t i = FindOutsideQuotes(path, 0, ':'); i != std::string::npos && i + 1 < path.size();
       i = FindOutsideQuotes(path, i + 1, ':'))
    starts.push_back(i + 1);
  const std::size_t count = starts.size();
  std::size_t level = 0;
  while (level + 1 < count && starts[level + 1] <= m_cursor) ++level;
  // At the very start of a level the cursor has not entered it yet.
  if (level > 0 && starts[level] == m_cursor) --level;
  // The first level has no name before its page number, so its target is simply offset 0.
  if (level <= 1) {
    m_cursor = 0;
    return;
  }
  const std::size_t semi = FindOutsideQuotes(path, starts[level - 1], ';');
  m_cursor = semi == std::string::npos ? 0 : semi + 1;
}

int CPathAttribute::HasMoreLevels() const {
  const std::string path(m_path);
  const std::size_t colon = FindOutsideQuotes(path, m_cursor, ':');
  // The closing colon of the last level does not count; text must follow it.
  return colon != std::string::npos && colon + 1 < path.size() ? 1 : 0;
}

int CPathAttribute::PathEquals(const char* path) const { return StrEqualNoCase(m_path, path); }

void CPathAttribute::ConvertPathMember() {
  char converted[kMax + 1];
  if (ConvertPath(m_path, converted) == 1) SetPath(converted);
  // The cursor is cleared even when nothing was converted, so callers find it at the start either
  // way.
  m_cursor = 0;
}

// ---- lists ----

namespace {
CPathAttribute* PathAttrOf(const CPtrDListNode* node) {
  // The first cast is unchecked: the list must hold CGraphicItem pointers. The dynamic cast then
  // filters out items that are no attributes.
  CAttribute* a = dynamic_cast<CAttribute*>(static_cast<CGraphicItem*>(node->data));
  return a && a->IsPathAttribute() ? static_cast<CPathAttribute*>(a) : nullptr;
}
}  // namespace

int WritePathAttributes(CPtrDList* list, CManagedFile* file, unsigned skipMask) {
  if (!list) return 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CPathAttribute* a = PathAttrOf(n);
    if (!a || (a->GetAttrFlags() & skipMask)) continue;
    const int code = a->Write(file);
    if (code) return code;
  }
  return 0;
}

void RenumberPages(CPtrDList* list, int first, int last) {
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CPathAttribute* a = PathAttrOf(n);
    if (!a) continue;
    // The long long counter lets the loop end even when last is the largest int. Numbers are read
    // at each attribute's cursor, which must be placed beforehand.
    for (long long page = first; page <= last; ++page) {
      int err = 0;
      if (!a->CursorNumberIs(static_cast<int>(page), &err)) continue;
      a->ReplaceCursorNumber(std::to_string(page + 1).c_str());
      break;  // renumbered once: the new number is not tried again
    }
  }
}

CPathAttribute* FindByPathAndName(CPtrDList* list, const char* path, const char* name) {
  if (!list || !name) return nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CPathAttribute* a = PathAttrOf(n);
    if (a && !a->IsInactive() && a->PathEquals(path) && strcasecmp(a->GetName(), name) == 0) return a;
  }
  return nullptr;
}

CPathAttribute* FindByPathAndIndex(CPtrDList* list, const char* path, int index) {
  if (!list) return nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CPathAttribute* a = PathAttrOf(n);
    // The index is compared just for attributes flagged kWellKnown; others are passed over
    // whatever index they hold.
    if (a && !a->IsInactive() && (a->GetAttrFlags() & CAttribute::kWellKnown) && a->GetIndex() == index &&
        a->PathEquals(path))
      return a;
  }
  return nullptr;
}

char* ReadPathAttributes(CPtrDList* list, CManagedFile* file, char* line, int size, int* err, unsigned flag) {
  while (line && line[0] == 't') {
    CPathAttribute* a = new CPathAttribute("", "", "");
    const int code = a->ReadLine(line);
    if (code != 0) {
      if (err) *err = code;
      // The rejected attribute is not in the list yet, so it is deleted here; those read from
      // earlier lines stay in the list.
      delete a;
      return nullptr;
    }
    if (list) list->AddTail(a);
    std::uint32_t f = a->GetAttrFlags() | flag;
    // User value and annotated exclude each other, so setting one through flag clears the other
    // that the record may have brought along.
    if (flag == CAttribute::kUserValue) f &= ~CAttribute::kAnnotated;
    if (flag == CAttribute::kAnnotated) f &= ~CAttribute::kUserValue;
    a->SetAttrFlags(f);
    line = NextRecordLine(file, line, size);
  }
  return line;
}

// ---- path texts ----

void TruncatePathAtLastLevel(const char* src, char* dst) {
  std::string s(src ? src : "");
  // Cutting the text first means that Store cannot fail below.
  if (s.size() > kMax) s.resize(kMax);
  std::size_t lastColon = std::string::npos;
  for (std::size_t i = FindOutsideQuotes(s, 0, ':'); i != std::string::npos; i = FindOutsideQuotes(s, i + 1, ':'))
    lastColon = i;
  if (lastColon != std::string::npos) {
    // Keeps the text up to the semicolon behind the last level's name: 1;42:"amp";2; becomes
    // 1;42:"amp"; while a path ending in a colon has no such semicolon and stays whole.
    const std::size_t semi = FindOutsideQuotes(s, lastColon + 1, ';');
    if (semi != std::string::npos) s.resize(semi + 1);
  }
  Store(s, dst);
}

int AppendQuotedName(const char* src, const char* name, int addSemicolon, char* dst) {
  std::string s(src ? src : "");
  s += '"';
  s += name ? name : "";
  s += '"';
  if (addSemicolon) s += ';';
  return Store(s, dst);
}

int AppendPageAndId(const char* src, int page, unsigned long id, char* dst) {
  char piece[64];
  std::snprintf(piece, sizeof piece, "%d%c%lu%c", page, ';', id, ':');
  // The result is built in a string of its own, so src and dst may be the same buffer. With an
  // empty src, page 1 and id 42 give "1;42:".
  return Store(std::string(src ? src : "") + piece, dst);
}

int AppendPage(const char* src, int page, char* dst) {
  char piece[32];
  std::snprintf(piece, sizeof piece, "%d%c", page, ';');
  return Store(std::string(src ? src : "") + piece, dst);
}

int AppendId(const char* src, unsigned long id, char* dst) {
  char piece[32];
  std::snprintf(piece, sizeof piece, "%lu%c", id, ':');
  return Store(std::string(src ? src : "") + piece, dst);
}

int ConvertPath(const char* src, char* dst) {
  const std::string s(src ? src : "");
  // A single quote mark anywhere marks the whole path as converted; the two forms are not expected
  // to be mixed.
  if (s.empty() || s.find('"') != std::string::npos) {
    // Already in the quoted form (or empty): dst is not written.
    if (s.size() > kMax) return CPathAttribute::kErrInvalidPath;
    return 0;
  }
  // For example 1;42:C:\lib\amp.sch;2;17: becomes 1;42:"amp";2;17: because the first level is
  // copied as it is and each later one loses directory and extension.
  std::string out;
  std::size_t i = s.find(':');
  if (i == std::string::npos) {
    out = s;
  } else {
    out = s.substr(0, i + 1);
    ++i;
    while (i + 2 <= s.size()) {
      // The file name of this level runs to its ';' (a drive's ':' is part
      // of it).
      std::size_t nameEnd = i;
      while (nameEnd < s.size() && s[nameEnd] != ';') ++nameEnd;
      // Only this level's directory is dropped, up to its last backslash.
      std::size_t nameStart = i;
      for (std::size_t k = i; k < nameEnd; ++k)
        if (s[k] == '\\') nameStart = k + 1;
      out += '"';
      std::size_t k = nameStart;
      while (k < nameEnd && s[k] != '.') out += s[k++];
      out += '"';
      out += ';';
      i = nameEnd < s.size() && s[nameEnd] == ';' ? nameEnd + 1 : nameEnd;
      // The rest of the level, its ':' included.
      while (i < s.size()) {
        out += s[i];
        if (s[i++] == ':') break;
      }
    }
    // The loop needs two characters to go on; a single one left over is copied unchanged.
    if (i < s.size()) out += s.substr(i);
  }
  if (Store(out, dst) != 0) return CPathAttribute::kErrInvalidPath;
  return 1;
}

int StrEqualNoCase(const char* a, const char* b) {
  return strcasecmp(a ? a : "", b ? b : "") == 0 ? 1 : 0;
}
