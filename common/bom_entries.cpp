/*
 * Reads part entries out of a layout netlist, compares them, and lays out items of equal entries
 * as fixed-width lines. CBomEntry::Read fills one entry and hands the line that ended it back in
 * the caller's buffer, so a caller can go on with that line. An item copies the keys and
 * attributes of one entry, but its designator list only points at texts the entries own, so those
 * entries must outlive it. Format then turns the designators and columns collected so far into
 * lines, replacing those of an earlier call.
 */
#include "common/bom_entries.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/name_value_lists.h"
#include "common/ptrlist.h"
#include "common/textops.h"
#include "common/bom_report.h"

namespace {

// Error of a malformed netlist part entry.
constexpr int kBadEntry = 50;

// Column widths of a report line.
constexpr size_t kQuantityWidth = 8;
constexpr size_t kItemWidth = 16;
constexpr size_t kDescriptionWidth = 32;
constexpr size_t kDesignatorWidth = 16;
// The longest designator run and the fullest description column.
constexpr size_t kDesignatorFill = 15;
// Holds the words with a blank after each, so a single word can take 30 characters.
constexpr size_t kDescriptionFill = 31;

const char* const kItemWantedNames[] = {"value", "tolerance"};

// The test of c comes first because strchr also finds the terminating zero; without it NextToken
// would run past the end of the text.
bool IsSep(char c, const char* seps) { return c && std::strchr(seps, c); }

// The token at or after *p (separators skipped); *p moves past it. Empty at
// the end of the text.
std::string NextToken(const char*& p, const char* seps) {
  while (IsSep(*p, seps)) ++p;
  const char* start = p;
  while (*p && !IsSep(*p, seps)) ++p;
  // p now rests on the separator that ended the token, or on the final zero. Read relies on this
  // to find where an attribute's value starts.
  return std::string(start, p);
}

void Replace(char*& field, const std::string& text) {
  std::free(field);
  field = StrDup(text.c_str());
}

// A null text equals only another null, not an empty text.
bool EqualNoCase(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return strcasecmp(a, b) == 0;
}

CStringPair* NewPair(const char* name, const char* value) {
  auto* pair = new CStringPair;
  pair->name = StrDup(name ? name : "");
  pair->value = StrDup(value ? value : "");
  return pair;
}

// Sort passes the addresses of the stored pointers, hence the extra dereference.
int CompareRefDes(const void* a, const void* b) {
  return CompareNatural(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

void FreeLines(CPtrDList* lines) {
  for (CPtrDListNode* n = lines->GetHead(); n; n = n->next) std::free(n->data);
  lines->RemoveAll();
}

std::string Cut(const std::string& text, size_t width) {
  return text.size() > width ? text.substr(0, width) : text;
}

}  // namespace

// The name array is kept by pointer, not copied, so it must live as long as the entry.
CBomEntry::CBomEntry(const char* const* wantedNames, int count)
    : m_attributes(new CPtrDList), m_wantedCount(count), m_wantedNames(wantedNames) {}

CBomEntry::~CBomEntry() {
  std::free(m_key1);
  std::free(m_key2);
  std::free(m_refdes);
  DeleteStringPairList(m_attributes);
}

int CBomEntry::IsWanted(const char* name) const {
  if (m_wantedCount <= 0 || !m_wantedNames) return 1;
  for (int i = 0; i < m_wantedCount; ++i)
    if (m_wantedNames[i] && strcasecmp(m_wantedNames[i], name) == 0) return 1;
  return 0;
}

int CBomEntry::Read(CManagedFile* file, char* line, int size, int* err) {
  int dummy = 0;
  // With a null err the code goes to a local, so the rest can write *err unchecked.
  if (!err) err = &dummy;
  *err = 0;
  if (!line) return *err = kBadEntry;
  static const char kSeps[] = " \t\n";
  std::string tokens[4];
  const char* p = line;
  for (std::string& t : tokens) {
    t = NextToken(p, kSeps);
    if (t.empty()) return *err = kBadEntry;
  }
  // "*component RES 0805 R12" gives the keys RES and 0805 and the designator R12. The fields
  // change only once all four tokens are there, so a bad line leaves them as they were.
  Replace(m_key1, tokens[1]);
  Replace(m_key2, tokens[2]);
  Replace(m_refdes, tokens[3]);
  // Without a file only the first line counts, and it stays in the buffer.
  if (!file) return *err;

  bool pinAttributes = false;
  int code = 0;
  while (file->ReadLine(line, size, &code)) {
    p = line;
    std::string first = NextToken(p, kSeps);
    if (strcasecmp(first.c_str(), "@attribute") == 0) {
      if (pinAttributes) continue;
      static const char kNameSeps[] = " \t=\n";
      std::string name = NextToken(p, kNameSeps);
      if (name.empty()) return *err = kBadEntry;
      std::string value;
      if (*p) {
        // In "@attribute value=10k" p stands on "=", so the value is "10k". One separator is
        // skipped and the rest is kept with its blanks; a name with nothing after it gets an empty
        // value.
        value = p + 1;  // after the separator that ended the name
        size_t newline = value.rfind('\n');
        if (newline != std::string::npos) value.erase(newline);
      }
      if (IsWanted(name.c_str())) m_attributes->AddTail(NewPair(name.c_str(), value.c_str()));
    } else if (first == "display") {
      continue;
    } else if (first == "@pinAttributes") {
      // From here to the end of the entry attribute lines are skipped, so attributes of pins don't
      // mix with those of the part.
      pinAttributes = true;
    } else {
      // A blank line ends the entry too, as its first token is empty.
      return *err;  // this line starts the next entry
    }
  }
  line[0] = '\0';
  // A failed read must not pass for the end of the netlist.
  if (code != 0) *err = code;
  return *err;
}

int CBomEntry::Differs(const CBomEntry& other) const {
  if (!EqualNoCase(m_key1, other.m_key1) || !EqualNoCase(m_key2, other.m_key2)) return 1;
  // The loop below visits only this entry's attributes; the count catches extra ones in the other.
  // Their order does not matter.
  if (m_attributes->GetCount() != other.m_attributes->GetCount()) return 1;
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
    auto* mine = static_cast<CStringPair*>(n->data);
    CStringPair* theirs = FindStringPair(other.m_attributes, mine->name);
    if (!theirs || !EqualNoCase(mine->value, theirs->value)) return 1;
  }
  return 0;
}

CBomItem::CBomItem(const CBomEntry& entry)
    : CBomEntry(kItemWantedNames, 2),
      m_refdesList(new CPtrDList),
      m_lines(new CPtrDList),
      m_columns(new CPtrDList) {
  // The entry's designator is copied but not put in the designator list; AddRefDes must be called
  // for the first entry as for the later ones.
  m_key1 = StrDup(entry.GetKey1());
  m_key2 = StrDup(entry.GetKey2());
  m_refdes = StrDup(entry.GetRefDes());
  for (CPtrDListNode* n = entry.GetAttributes()->GetHead(); n; n = n->next) {
    auto* pair = static_cast<CStringPair*>(n->data);
    m_attributes->AddTail(NewPair(pair->name, pair->value));
  }
}

CBomItem::~CBomItem() {
  std::free(m_itemText);
  // Only the list goes; the designator texts belong to the entries.
  delete m_refdesList;
  FreeLines(m_lines);
  delete m_lines;
  DeleteStringPairList(m_columns);
}

void CBomItem::AddRefDes(const char* refdes) { m_refdesList->AddTail(const_cast<char*>(refdes)); }

void CBomItem::SortRefDes() { m_refdesList->Sort(CompareRefDes); }

int CBomItem::SetItemText(const char* text) {
  // The old text is freed before the copy is made, so text must not be the current item text.
  std::free(m_itemText);
  m_itemText = StrDup(text);
  return 0;
}

CStringPair* CBomItem::AddColumn(const char* name, const char* value) {
  CStringPair* pair = NewPair(name, value);
  m_columns->AddTail(pair);
  return pair;
}

void CBomItem::ClearColumns() {
  // The list object goes with its pairs, so a new one takes its place; pointers from GetColumns or
  // AddColumn are no longer valid.
  DeleteStringPairList(m_columns);
  m_columns = new CPtrDList;
}

// Designators and description are two streams printed side by side. Each pass of the loop takes
// one line's worth from both, until both are used up. An item with neither still gets one line.
int CBomItem::Format(const char* lineFormat, CBomReport* report) {
  FreeLines(m_lines);
  m_lineCount = 0;
  if (!lineFormat) return 0;

  std::vector<const char*> refs;
  for (CPtrDListNode* n = m_refdesList->GetHead(); n; n = n->next)
    refs.push_back(n->data ? static_cast<const char*>(n->data) : "");
  std::vector<const CStringPair*> columns;
  for (CPtrDListNode* n = m_columns->GetHead(); n; n = n->next)
    columns.push_back(static_cast<const CStringPair*>(n->data));

  size_t nextRef = 0;
  std::string pendingRef;  // the designator, or the rest of a cut one, that starts a line
  size_t nextColumn = 0;
  std::string pending;
  bool havePending = false;
  auto loadColumn = [&]() {
    havePending = nextColumn < columns.size();
    if (!havePending) return;
    const CStringPair* pair = columns[nextColumn++];
    const char* name = pair->name ? pair->name : "";
    const char* heading = report ? report->MapHeading(name) : name;
    // Heading and value are joined without a blank: "Val:" and "10k" give "Val:10k".
    pending = std::string(heading ? heading : "") + (pair->value ? pair->value : "");
  };
  loadColumn();

  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(refs.size()));
  std::string quantity = number;
  std::string item = m_itemText ? m_itemText : "";
  bool firstLine = true;
  do {
    // Designators: as many as fit, each after ", "; the separator stays at
    // the end of a full line. One wider than the column is cut there and
    // its rest starts the next line.
    std::string designators;
    if (pendingRef.empty() && nextRef < refs.size()) pendingRef = refs[nextRef++];
    // A designator of 20 characters prints 16 here and leaves 4, which start the next line and may
    // be followed by others.
    if (pendingRef.size() > kDesignatorWidth) {
      designators = pendingRef.substr(0, kDesignatorWidth);
      pendingRef.erase(0, kDesignatorWidth);
    } else if (!pendingRef.empty()) {
      // The swap also empties pendingRef, which the loop's end condition tests.
      designators.swap(pendingRef);
      while (designators.size() < kDesignatorWidth && nextRef < refs.size()) {
        designators += ", ";
        // With R1 to R5, "R1, R2, R3, R4" is 14 characters and the separator makes 16, so R5 waits
        // for the next line.
        if (designators.size() + std::strlen(refs[nextRef]) > kDesignatorFill) break;
        designators += refs[nextRef++];
      }
    } else if (!firstLine) {
      designators.assign(kDesignatorWidth, ' ');
    }

    // Description: whole words while they fit. A word wider than the column
    // is split so that every part of it is printed.
    std::string description;
    size_t pos = 0;
    if (havePending) {
      for (;;) {
        while (pos < pending.size() && pending[pos] == ' ') ++pos;
        if (pos == pending.size()) break;
        size_t end = pending.find(' ', pos);
        if (end == std::string::npos) end = pending.size();
        size_t length = end - pos;
        // The 1 is the blank after the word: words of 10, 9 and 9 letters give 11, 21 and 31 and
        // just fit.
        if (description.size() + length + 1 <= kDescriptionFill) {
          description.append(pending, pos, length).push_back(' ');
          pos = end;
        } else {
          // Only a word that starts the line is split: 40 letters print as 30 and 10. Any other
          // word moves whole to the next line, so each pass makes progress.
          if (description.empty()) {
            description.append(pending, pos, kDescriptionFill - 1).push_back(' ');
            pos += kDescriptionFill - 1;
          }
          break;
        }
      }
      pending.erase(0, pos);
      // The next column is loaded only for the next pass, so each column starts on a line of its
      // own.
      if (pending.find_first_not_of(' ') == std::string::npos) loadColumn();
    }
    if (description.empty()) description = " ";

    char line[kLineWidth + 1];
    std::snprintf(line, sizeof line, lineFormat, Cut(quantity, kQuantityWidth).c_str(),
                  Cut(item, kItemWidth).c_str(), Cut(description, kDescriptionWidth).c_str(),
                  Cut(designators, kDesignatorWidth).c_str());
    m_lines->AddTail(StrDup(line));
    ++m_lineCount;
    firstLine = false;
    // Quantity and item text stand only on the item's first line.
    quantity = " ";
    item = " ";
  } while (havePending || nextRef < refs.size() || !pendingRef.empty());
  return 0;
}
