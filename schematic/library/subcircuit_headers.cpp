// Subcircuit headers of a model library and the cursor over them.
#include "schematic/library/subcircuit_headers.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"

namespace {

// Reads a model library line by line, stores each complete subcircuit header as one joined text,
// and answers questions by splitting that text again on demand. The scan works with one line of
// lookahead: a reader stops on the first line it does not use and leaves it in the shared buffer
// for its caller. Selections and cursors hold pointers to the header texts, so they are valid only
// as long as the library object lives. The group walk works on a parsed table of the list, rebuilt
// when the list's length or ends differ.
constexpr int kLineSize = 1024;
constexpr char kWordSeparators[] = " \t\r\n";

// strchr also finds the terminating zero, so it is excluded here; otherwise the loops that skip
// separators would run past the end of the text.
bool IsSeparator(char c) { return c != '\0' && std::strchr(kWordSeparators, c) != nullptr; }

// The words of a text separated by blanks, tabs and line ends.
std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  const char* p = text ? text : "";
  while (*p) {
    while (IsSeparator(*p)) ++p;
    const char* start = p;
    while (*p && !IsSeparator(*p)) ++p;
    // Separators at the end of the text leave p at start, and no empty word is added.
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

std::string FirstWord(const char* text) {
  const char* p = text;
  while (IsSeparator(*p)) ++p;
  const char* start = p;
  while (*p && !IsSeparator(*p)) ++p;
  return std::string(start, p);
}

// The parts of a header: name (empty when it has none) and pins.
struct HeaderParts {
  std::string name;
  std::vector<std::string> pins;
  int firstOptional = -1;  // index of the first optional pin, -1 when none
};

// ".subckt AMP 1 2 OPTIONAL: 3 PARAMS: G=1" gives the name "AMP", the pins 1, 2, 3 and
// firstOptional 2. A null header gives empty parts, which is how the cursor's questions get 0 or
// "" when it stands nowhere.
HeaderParts SplitHeader(const char* header) {
  HeaderParts parts;
  if (!header) return parts;
  const std::vector<std::string> words = Words(header);
  if (words.size() > 1) parts.name = words[1];
  for (std::size_t i = 2; i < words.size(); ++i) {
    const char* w = words[i].c_str();
    if (strcasecmp(w, "PARAMS:") == 0 || strcasecmp(w, "TEXT:") == 0) break;
    if (strcasecmp(w, "OPTIONAL:") == 0) {
      // The first "OPTIONAL:" sets the border; a repeated one is dropped without becoming a pin.
      if (parts.firstOptional < 0) parts.firstOptional = static_cast<int>(parts.pins.size());
      continue;
    }
    parts.pins.push_back(words[i]);
  }
  return parts;
}

std::string JoinPins(const HeaderParts& parts, bool markOptional) {
  std::string out;
  for (std::size_t i = 0; i < parts.pins.size(); ++i) {
    if (i) out += ' ';
    // For pins 1, 2, 3 with firstOptional 2 the marked text is "1 2 >3".
    if (markOptional && parts.firstOptional >= 0 && static_cast<int>(i) >= parts.firstOptional) out += '>';
    out += parts.pins[i];
  }
  return out;
}

// The text of a line up to its ';' comment, the line end kept.
std::string WithoutComment(const char* line) {
  std::string text(line);
  const std::size_t semicolon = text.find(';');
  if (semicolon == std::string::npos) return text;
  const std::size_t lineEnd = text.find_first_of("\r\n", semicolon);
  return text.substr(0, semicolon) + (lineEnd == std::string::npos ? std::string() : text.substr(lineEnd));
}

// Every run of blanks next to an '=' removed.
void JoinEquals(std::string& text) {
  // Blanks to be removed are first overwritten with '*', then all stars are left out: "G = 1"
  // becomes "G*=*1" and then "G=1". Tabs beside the '=' stay.
  std::string marked = text;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] != '=') continue;
    for (std::size_t j = i; j > 0 && marked[j - 1] == ' '; --j) marked[j - 1] = '*';
    for (std::size_t j = i + 1; j < marked.size() && marked[j] == ' '; ++j) marked[j] = '*';
  }
  text.clear();
  for (char c : marked)
    if (c != '*') text += c;
}

bool ListHoldsName(CPtrDList& list, const char* name) {
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next)
    if (strcasecmp(static_cast<const char*>(n->data), name) == 0) return true;
  return false;
}

// A selection (header texts) already holds a header of exactly that name:
// the names asked for match in any case, the selection's own lines only as
// written.
bool SelectionHoldsName(CPtrDList& selection, const char* name) {
  for (CPtrDListNode* n = selection.GetHead(); n; n = n->next)
    if (SplitHeader(static_cast<const char*>(n->data)).name == name) return true;
  return false;
}

void FreeTexts(CPtrDList& list) {
  // The texts come from strdup, hence free. The selection shares its texts with headers and must
  // not be passed here.
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) std::free(n->data);
  list.RemoveAll();
}

}  // namespace

subcktLib::subcktLib(const CPathName& libraryPath) : path(libraryPath) { scan(); }

subcktLib::~subcktLib() {
  selection.RemoveAll();
  FreeTexts(calledNames);
  FreeTexts(headers);
}

// The lists are not emptied first, so a second call would append the headers again.
void subcktLib::scan() {
  CManagedFile file(path, "rt");
  if (file.m_state == MF_STATE_FAILED) return;
  char line[kLineSize];
  bool have = file.ReadLine(line, sizeof line, nullptr, true) != nullptr;
  while (have) {
    if (line[0] == '.') {
      const std::string first = FirstWord(line);
      if (strcasecmp(first.c_str(), ".model") == 0) {
        // The model's own lines are passed over; the first other line is
        // examined as if just read.
        for (;;) {
          if (!file.ReadLine(line, sizeof line, nullptr, true)) return;
          if (line[0] == '*' || line[0] == ';') continue;
          const std::string word = FirstWord(line);
          if (word.empty() || word[0] == ';' || word[0] == '+') continue;
          break;
        }
        // Goes round without reading, because the buffer already holds the line that ended the
        // model.
        continue;
      }
      if (strcasecmp(first.c_str(), ".subckt") == 0) {
        readSubckt(&file, line, sizeof line);
        // An empty buffer is readSubckt's sign that the file has ended. Otherwise the line it
        // stopped on is examined next.
        if (line[0] == '\0') return;
        continue;
      }
    }
    have = file.ReadLine(line, sizeof line, nullptr, true) != nullptr;
  }
}

char* subcktLib::readSubckt(CManagedFile* reader, char* line, int size) {
  if (!reader || !line || size < 1) return nullptr;
  // The header is gathered in its own string because the buffer is overwritten by the next read.
  std::string header = WithoutComment(line);
  for (;;) {
    if (!reader->ReadLine(line, size, nullptr, true)) {
      // The file ended before the header was complete.
      line[0] = '\0';
      return line;
    }
    const std::string word = FirstWord(line);
    // Blank and comment lines may stand between a header and its continuation without ending it.
    if (word.empty() || word[0] == '*' || word[0] == ';') continue;
    if (word[0] != '+') break;
    header += WithoutComment(std::strchr(line, '+') + 1);
  }
  // JoinEquals uses '*' as its mark and would delete a star that belongs to the header, so such a
  // header stays as written.
  if (header.find('*') == std::string::npos) JoinEquals(header);
  headers.AddTail(strdup(header.c_str()));

  if (strcasecmp(FirstWord(line).c_str(), ".ends") == 0) return line;
  // The body: the subcircuits its X lines call.
  bool first = true;
  for (;;) {
    // The first body line is the one that ended the header, and its X may be indented. On later
    // lines the X has to stand in the first column.
    const bool calls = first ? (FirstWord(line)[0] == 'X' || FirstWord(line)[0] == 'x')
                             : (line[0] == 'X' || line[0] == 'x');
    // Compares five characters, so ".ends AMP" ends the body too; the name is then cut off.
    if (!first && strncasecmp(line, ".ends", 5) == 0) {
      line[5] = '\0';
      return line;
    }
    if (calls) {
      const std::vector<std::string> words = Words(line);
      // The last word of the line is what gets noted: "X1 1 2 AMP" gives "AMP".
      if (!words.empty() && !ListHoldsName(calledNames, words.back().c_str()))
        calledNames.AddTail(strdup(words.back().c_str()));
    }
    first = false;
    if (!reader->ReadLine(line, size, nullptr, true)) {
      line[0] = '\0';
      return line;
    }
  }
}

void subcktLib::selectWith(CPtrDList& names, CPtrDList& out) {
  for (CPtrDListNode* h = headers.GetHead(); h; h = h->next) {
    const HeaderParts parts = SplitHeader(static_cast<const char*>(h->data));
    if (parts.name.empty() || !ListHoldsName(names, parts.name.c_str())) continue;
    // Appends the pointer held by headers, not a copy. Since this test respects case, asking for
    // "amp" can add both "AMP" and "amp".
    if (!SelectionHoldsName(out, parts.name.c_str())) out.AddTail(h->data);
  }
}

CPtrDList& subcktLib::selectWithout(CPtrDList& names) {
  // The answer is the member list itself, so the next call replaces what an earlier caller
  // received.
  selection.RemoveAll();
  for (CPtrDListNode* h = headers.GetHead(); h; h = h->next) {
    const HeaderParts parts = SplitHeader(static_cast<const char*>(h->data));
    if (!ListHoldsName(names, parts.name.c_str())) selection.AddTail(h->data);
  }
  return selection;
}

// ---- the cursor ----

const char* subcktIter::current() const {
  CPtrDListNode* node = GetCurrent();
  return node ? static_cast<const char*>(node->data) : nullptr;
}

void subcktIter::moveTo(CPtrDListNode* node) { GetAt(node ? rowIndex(node) : -1); }

const char* subcktIter::findByName(const char* name) {
  // The search rewinds to the first header, so the former position is lost even when nothing
  // matches.
  for (const char* h = static_cast<const char*>(First()); h; h = static_cast<const char*>(Next())) {
    const HeaderParts parts = SplitHeader(h);
    if (!parts.name.empty() && name && parts.name == name) return h;
  }
  return nullptr;
}

char* subcktIter::getName(char* buffer, int size) const {
  if (!buffer || size < 1) return buffer;
  buffer[0] = '\0';
  if (size < 2) return buffer;
  const HeaderParts parts = SplitHeader(current());
  // strncat adds the terminating zero itself, which is why the buffer is made empty first.
  std::strncat(buffer, parts.name.c_str(), static_cast<std::size_t>(size - 1));
  return buffer;
}

int subcktIter::pinCount() const { return static_cast<int>(SplitHeader(current()).pins.size()); }

int subcktIter::optionalPinCount() const {
  const HeaderParts parts = SplitHeader(current());
  return parts.firstOptional < 0 ? 0 : static_cast<int>(parts.pins.size()) - parts.firstOptional;
}

CString subcktIter::pinList(int markOptional) const {
  return CString(JoinPins(SplitHeader(current()), markOptional != 0).c_str());
}

const std::vector<subcktIter::Row>& subcktIter::rows() {
  // The texts are not compared, so a header must not be altered while its node stays in the list.
  const bool same = static_cast<int>(m_rows.size()) == m_list->GetCount() &&
                    (m_rows.empty() || (m_rows.front().node == m_list->GetHead() && m_rows.back().node == m_list->GetTail()));
  if (same) return m_rows;
  m_rows.clear();
  m_rowOf.clear();
  std::unordered_map<std::string, int> firstOfPins;
  for (CPtrDListNode* h = m_list->GetHead(); h; h = h->next) {
    const HeaderParts parts = SplitHeader(static_cast<const char*>(h->data));
    Row row{h, static_cast<int>(parts.pins.size()), JoinPins(parts, false), 0};
    const int index = static_cast<int>(m_rows.size());
    // emplace keeps an existing entry, so the pin lists "1 2", "a b", "1 2" get the first indexes
    // 0, 1, 0.
    row.firstOfPins = firstOfPins.emplace(row.pins, index).first->second;
    m_rowOf.emplace(h, index);
    m_rows.push_back(std::move(row));
  }
  return m_rows;
}

int subcktIter::rowIndex(CPtrDListNode* node) {
  rows();
  const auto found = m_rowOf.find(node);
  return found == m_rowOf.end() ? -1 : found->second;
}

int subcktIter::smallestPinCountFrom(int n) {
  // Headers without pins are kept out, which leaves 0 free to mean none. Among counts 0, 3, 2, 5,
  // asking from 1 gives 2, from 4 gives 5 and from 6 gives 0.
  if (n < 1) n = 1;
  int smallest = 0;
  for (const Row& row : rows())
    if (row.count >= n && (smallest == 0 || row.count < smallest)) smallest = row.count;
  return smallest;
}

int subcktIter::firstGroup() {
  const int m = smallestPinCountFrom(1);
  if (m == 0) return 0;
  // m is the smallest count of a header with pins: the first header of that
  // count begins the first group (headers without pins belong to none).
  for (const Row& row : rows()) {
    if (row.count == m) {
      moveTo(row.node);
      return m;
    }
  }
  return 0;
}

int subcktIter::nextSamePins() {
  const int here = rowIndex(GetCurrent());
  if (here < 0) return 0;
  const std::vector<Row>& all = rows();
  if (all[here].count == 0) return 0;
  // Looks only below the cursor, so a walk over a group has to begin at its first header. Pin
  // texts must be identical, order and case included.
  for (std::size_t j = static_cast<std::size_t>(here) + 1; j < all.size(); ++j) {
    if (all[j].pins == all[here].pins) {
      moveTo(all[j].node);
      return all[j].count;
    }
  }
  return 0;
}

// With the pin lists "1 2", "a b", "1 2", "x y z" and the cursor on the first, nextGroup(2) moves
// to "a b" and answers 2. Called again with 2 it finds no further group of that count, goes on to
// 3 and moves to "x y z".
int subcktIter::nextGroup(int n) {
  const int m = smallestPinCountFrom(n);
  if (m == 0) return 0;
  const std::vector<Row>& all = rows();
  const int here = rowIndex(GetCurrent());
  if ((here < 0 ? 0 : all[here].count) < m) {
    for (const Row& row : all) {
      if (row.count == m) {
        moveTo(row.node);
        return m;
      }
    }
  }
  CPtrDListNode* remembered = GetCurrent();
  // The group of the cursor's pin list begins at the first header with it
  // (with the cursor nowhere: the first header without pins).
  int start = -1;
  if (here >= 0) {
    // Searching from the start of the group, not from the cursor, finds groups that begin between
    // the two after nextSamePins has moved down.
    start = all[here].firstOfPins;
  } else {
    for (std::size_t j = 0; j < all.size() && start < 0; ++j)
      if (all[j].pins.empty()) start = static_cast<int>(j);
  }
  if (start < 0) return 0;
  const std::string& pins = all[start].pins;
  for (std::size_t j = static_cast<std::size_t>(start) + 1; j < all.size(); ++j) {
    if (all[j].count != m || all[j].pins == pins) continue;
    // The first header of its pin list begins a group.
    if (all[j].firstOfPins == static_cast<int>(j)) {
      moveTo(all[j].node);
      return m;
    }
  }
  const int m2 = smallestPinCountFrom(m + 1);
  if (m2 == 0) return 0;
  moveTo(remembered);
  // The recursion ends because m2 is greater than m and the list has a largest pin count.
  return nextGroup(m2);
}
