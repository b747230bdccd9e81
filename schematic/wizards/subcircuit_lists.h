// The subcircuit lists of the symbol wizard, apart from their list boxes:
// the subcircuits of a model library in groups of equal terminal lists,
// split into those that have symbols and those that have none; the rules
// by which a click selects within one group of one list; and the block of
// a subcircuit's text in the model library file.
#pragma once

#include <string>
#include <vector>

class subcktLib;

// The lines of both lists, group after group: a header ">> " count label
// terminals (for IN OUT GND and the label " Nodes: ": ">> 3 Nodes: IN OUT
// GND"), one line per subcircuit (its name), an empty line between two
// groups. A subcircuit is "with" a symbol when its name (any case) is one
// of symbolNames.
struct CSubcircuitLists {
  std::vector<std::string> without;
  std::vector<std::string> with;
};
CSubcircuitLists BuildSubcircuitLists(subcktLib& library, const std::vector<std::string>& symbolNames,
                                      const char* nodesLabel);

// One list box's lines and selection.
struct CSubcircuitListState {
  std::vector<std::string> lines;
  std::vector<bool> selected;
};

bool IsGroupHeader(const std::string& line);

// The selection after a click on line clicked of list (whose selection the
// click has set already): the other list cleared, nothing outside the
// clicked group, a header taking its whole group along (or, cleared,
// clearing the list), then the tidy step. current: the list's current
// line.
void ApplySubcircuitClick(CSubcircuitListState* list, CSubcircuitListState* other, int clicked);
// The tidy step: empty lines unselected, a header alone dropped, a header
// selected when every subcircuit of its group is.
void TidySubcircuitSelection(CSubcircuitListState* list);
// The selected subcircuit names of the list (headers and empty lines left
// out).
std::vector<std::string> SelectedSubcircuits(const CSubcircuitListState& list);

// The first line index of the block of subcircuit name in the lines of a
// model library file: the first line after the nearest "*$" or ".end" line
// before the subcircuit's ".subckt" line that is not empty (the first line
// when there is none before it; the walk starts from the last line when the
// subcircuit is missing).
int FindSubcircuitBlock(const std::vector<std::string>& lines, const std::string& name);
// The block's lines: from its first line up to and including the first
// line beginning with ".end" (any case), at most 512 lines.
std::vector<std::string> SubcircuitBlockLines(const std::vector<std::string>& lines, const std::string& name);
