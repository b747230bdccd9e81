/*
 * Carries two length texts through the dialog: the constructor stores them, OnInitDialog puts them
 * in the fields, and OK copies the fields back into the same members without parsing them.
 */
#include "board/dialogs/move_delta_dialog.h"

#include "platform/window/wintypes_ui.h"

namespace {

// Room of one length text.
constexpr int kTextRoom = 256;

}  // namespace

PCBMoveDeltaDialog::PCBMoveDeltaDialog(const std::string& x, const std::string& y) : deltaX(x), deltaY(y) {
  SetTemplate("DLGMOVED");
  m_helpId = kHelpId;
}

int PCBMoveDeltaDialog::OnInitDialog() {
  SetItemText(kDeltaXId, deltaX.c_str());
  SetItemText(kDeltaYId, deltaY.c_str());
  // Typing replaces the first field at once.
  FocusItem(kDeltaXId);
  SelectAllText(kDeltaXId);
  return 0;
}

int PCBMoveDeltaDialog::OnButton(int id) {
  if (id == IDOK) {
    char text[kTextRoom] = "";
    deltaX = GetItemText(kDeltaXId, text, sizeof text) != nullptr ? text : "";
    // Emptied first, because both fields are read through this one buffer.
    text[0] = '\0';
    deltaY = GetItemText(kDeltaYId, text, sizeof text) != nullptr ? text : "";
  }
  return 1;
}
