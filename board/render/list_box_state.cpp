// The selection state of a list box, asked through its messages.
#include "board/render/list_box_state.h"

#include "platform/controls/controls.h"
#include "platform/window/window.h"

int ListBoxSelectionState(HWND dialog, int id) {
  HWND box = dialog != nullptr ? GetDlgItem(dialog, id) : nullptr;
  if (box == nullptr) return LIST_BOX_UNAVAILABLE;
  const LRESULT count = SendMessage(box, LB_GETCOUNT, 0, 0);
  // The error is caught before the zero test, so a failing control is not taken for an empty one.
  if (count == LB_ERR || count < 0) return LIST_BOX_UNAVAILABLE;
  if (count == 0) return LIST_BOX_EMPTY;
  // A single-selection list box answers LB_ERR here, so it reports as unavailable. With three
  // entries, two selected give SOME and three give ALL.
  const LRESULT selected = SendMessage(box, LB_GETSELCOUNT, 0, 0);
  if (selected == LB_ERR || selected < 0) return LIST_BOX_UNAVAILABLE;
  if (selected == 0) return LIST_BOX_NONE_SELECTED;
  return selected >= count ? LIST_BOX_ALL_SELECTED : LIST_BOX_SOME_SELECTED;
}
