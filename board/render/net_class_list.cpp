// A net class as a list box selection, through the list box's messages.
#include "board/render/net_class_list.h"

#include <string>

#include "board/model/net_class.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

void SelectNetClassInList(const PCBNetClass& netClass, int id, HWND dialog) {
  HWND box = dialog != nullptr ? GetDlgItem(dialog, id) : nullptr;
  if (box == nullptr) return;
  SendMessage(box, LB_SETSEL, FALSE, -1);
  for (const std::string& net : netClass.NetNames()) {
    // The prefix search from the list's start, case ignored.
    const LRESULT found = SendMessage(box, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(net.c_str()));
    if (found != LB_ERR && found >= 0) SendMessage(box, LB_SETSEL, TRUE, found);
  }
}
