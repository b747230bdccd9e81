// The state of a multiple-selection list box and the pair of buttons that
// select all of its lines or none, which the list dialogs keep in step
// with it.
#pragma once

#include <string>

class CDlgBase;

enum PCBListSelection : int {
  PCB_LIST_NONE_SELECTED = 0,
  PCB_LIST_ALL_SELECTED = 1,
  PCB_LIST_SOME_SELECTED = 2,
  PCB_LIST_EMPTY = 3,
  PCB_LIST_MISSING = 4,
};

// The selection state of list box id of dialog.
int ListSelectionState(CDlgBase& dialog, int id);

// By the state of list box listId: nothing selected enables selectAll and
// disables unselectAll, all selected the other way round, an empty list
// disables both; some selected (or no list) enables both.
void UpdateSelectButtons(CDlgBase& dialog, int listId, int selectAll, int unselectAll);

// Line index of list box id of dialog, however long: names in the lists
// come from the board file and are not bounded by any field. Empty for a
// bad index.
std::string ListLineText(CDlgBase& dialog, int id, int index);

// A list line's or field's text up to its first blank (the whole text
// without one): the name a line begins with.
std::string TextBeforeFirstBlank(const char* text);
