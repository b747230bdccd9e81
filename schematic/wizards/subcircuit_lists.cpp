// The subcircuit lists of the symbol wizard and the subcircuit's block in
// its model library file.
#include "schematic/wizards/subcircuit_lists.h"

#include <strings.h>

#include "schematic/library/subcircuit_headers.h"

namespace {

// Turns a model library's subcircuits into display lines, keeps the selection flags on those lines
// consistent, and cuts one subcircuit's text out of a library file's lines. Groups exist only as
// text: a header beginning with ">> ", the names below it, and an empty line between groups. The
// code that builds the lines and the code that finds a group's bounds must therefore agree on that
// layout. A click goes through ApplySubcircuitClick, which ends in the tidy step, and
// SelectedSubcircuits then reads the names from the flags.
constexpr std::size_t kBlockLineLimit = 512;

bool Begins(const std::string& line, const char* prefix, std::size_t n) {
  return line.size() >= n && strncasecmp(line.c_str(), prefix, n) == 0;
}

bool NameIn(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return true;
  return false;
}

// Without names not even the header is added. The separator is put in front of a later group, not
// behind each one, so no list ends in a separator.
void AppendGroup(std::vector<std::string>* list, const std::string& header, const std::vector<std::string>& names) {
  if (names.empty()) return;
  if (!list->empty()) list->emplace_back();
  list->push_back(header);
  list->insert(list->end(), names.begin(), names.end());
}

// The first and one-past-last line of the group line i belongs to.
void GroupBounds(const std::vector<std::string>& lines, int i, int* first, int* end) {
  // With a header at 0, names at 1 and 2 and an empty line at 3, i = 2 gives first 0 and end 3.
  // When line i is itself empty, both bounds are i and the range is empty.
  int a = i;
  while (a > 0 && !lines[a].empty() && !IsGroupHeader(lines[a])) --a;
  if (a >= 0 && lines[a].empty() && a < i) ++a;
  int b = i;
  while (b < static_cast<int>(lines.size()) && !lines[b].empty()) ++b;
  *first = a;
  *end = b;
}

}  // namespace

CSubcircuitLists BuildSubcircuitLists(subcktLib& library, const std::vector<std::string>& symbolNames,
                                      const char* nodesLabel) {
  CSubcircuitLists lists;
  subcktIter it(library.headers);
  for (int count = it.firstGroup(); count; count = it.nextGroup(count)) {
    const std::string header =
        ">> " + std::to_string(count) + (nodesLabel ? nodesLabel : "") + static_cast<const char*>(it.pinList(0));
    std::vector<std::string> with, without;
    // The cursor walks the group; the next group's search starts from the
    // group's pin list wherever in the group the cursor stands.
    int n = count;
    while (n) {
      // A name is never longer than its header.
      const char* text = static_cast<const char*>(it.GetCurrent()->data);
      std::vector<char> name(std::char_traits<char>::length(text) + 2);
      it.getName(name.data(), static_cast<int>(name.size()));
      (NameIn(symbolNames, name.data()) ? with : without).push_back(name.data());
      n = it.nextSamePins();
    }
    // The header's count is taken before the split, so a group of 3 with one symbol shows ">> 3"
    // in both lists, above two names in one and one name in the other.
    AppendGroup(&lists.without, header, without);
    AppendGroup(&lists.with, header, with);
  }
  return lists;
}

bool IsGroupHeader(const std::string& line) { return line.compare(0, 3, ">> ") == 0; }

void TidySubcircuitSelection(CSubcircuitListState* list) {
  const int count = static_cast<int>(list->lines.size());
  list->selected.resize(count);
  for (int i = 0; i < count; ++i)
    if (list->lines[i].empty()) list->selected[i] = false;
  int firstSelected = -1, selectedCount = 0;
  for (int i = 0; i < count; ++i)
    if (list->selected[i]) {
      if (firstSelected < 0) firstSelected = i;
      ++selectedCount;
    }
  if (firstSelected < 0) return;
  if (selectedCount == 1 && IsGroupHeader(list->lines[firstSelected])) {
    list->selected[firstSelected] = false;
    return;
  }
  int a = 0, b = 0;
  // Only the group of the first selected line is examined, which is enough once a click has
  // confined the selection to one group.
  GroupBounds(list->lines, firstSelected, &a, &b);
  if (!IsGroupHeader(list->lines[a]) || list->selected[a]) return;
  bool all = true;
  for (int i = a + 1; i < b; ++i) all = all && list->selected[i];
  // Without the b > a + 1 test a header with no names below it would count as fully selected. With
  // names at 1 and 2 both selected, a = 0 and b = 3, and header 0 is selected too.
  if (all && b > a + 1) list->selected[a] = true;
}

void ApplySubcircuitClick(CSubcircuitListState* list, CSubcircuitListState* other, int clicked) {
  const int count = static_cast<int>(list->lines.size());
  list->selected.resize(count);
  other->selected.resize(other->lines.size());
  if (clicked < 0 || clicked >= count) return;
  if (list->lines[clicked].empty()) {
    list->selected[clicked] = false;
    return;
  }
  // This comes after the test for an empty line, so a click on a separator leaves the other list's
  // selection alone.
  other->selected.assign(other->lines.size(), false);
  int a = 0, b = 0;
  GroupBounds(list->lines, clicked, &a, &b);
  for (int i = 0; i < count; ++i)
    if (i < a || i >= b) list->selected[i] = false;
  if (IsGroupHeader(list->lines[clicked])) {
    if (list->selected[clicked]) {
      for (int i = a; i < b; ++i) list->selected[i] = true;
    } else {
      list->selected.assign(count, false);
    }
  }
  TidySubcircuitSelection(list);
  bool any = false;
  for (bool s : list->selected) any = any || s;
  if (!any) TidySubcircuitSelection(other);
}

std::vector<std::string> SelectedSubcircuits(const CSubcircuitListState& list) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.lines.size() && i < list.selected.size(); ++i)
    if (list.selected[i] && !list.lines[i].empty() && !IsGroupHeader(list.lines[i])) names.push_back(list.lines[i]);
  return names;
}

int FindSubcircuitBlock(const std::vector<std::string>& lines, const std::string& name) {
  const int count = static_cast<int>(lines.size());
  if (count == 0) return 0;
  const std::string start = ".subckt " + name;
  // A missing subcircuit acts as if its line were the last one, so the walk back still has a place
  // to start.
  int found = count - 1;
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[i];
    // The name must end where the line's word does: DIV is not DIV2's
    // block.
    if (Begins(line, start.c_str(), start.size()) &&
        (line.size() == start.size() || line[start.size()] == ' ' || line[start.size()] == '\t')) {
      found = i;
      break;
    }
  }
  int mark = -1;
  for (int j = found - 1; j >= 0; --j)
    if (Begins(lines[j], "*$", 2) || Begins(lines[j], ".end", 4)) {
      mark = j;
      break;
    }
  if (mark < 0) return 0;
  // For ".ends", "", "* DIV", ".subckt DIV 1 2" the mark is 0 and the result is 2, so comment
  // lines above the ".subckt" line belong to the block.
  for (int j = mark + 1; j < found; ++j)
    if (!lines[j].empty()) return j;
  return found;
}

std::vector<std::string> SubcircuitBlockLines(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::string> block;
  // The start index is never negative, and for an empty file it is 0, which ends the loop at once.
  for (std::size_t i = FindSubcircuitBlock(lines, name); i < lines.size() && block.size() < kBlockLineLimit; ++i) {
    block.push_back(lines[i]);
    if (Begins(lines[i], ".end", 4)) break;
  }
  return block;
}
