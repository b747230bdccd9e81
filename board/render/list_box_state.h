// How many entries of a dialog's list box are selected, the answer dialogs
// enable their buttons by.
#pragma once

#include "platform/window/wintypes_ui.h"

enum PCBListBoxState : int {
  LIST_BOX_NONE_SELECTED = 0,
  LIST_BOX_ALL_SELECTED = 1,
  LIST_BOX_SOME_SELECTED = 2,
  LIST_BOX_EMPTY = 3,
  LIST_BOX_UNAVAILABLE = 4,  // no such control, or the list box reports an error
};

// The state of the list box id of dialog.
int ListBoxSelectionState(HWND dialog, int id);
