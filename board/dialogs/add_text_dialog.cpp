#include "board/dialogs/add_text_dialog.h"

#include <cstring>

#include "platform/window/wintypes_ui.h"

PCBAddTextDialog::PCBAddTextDialog(char* text) : m_text(text) {
  SetTemplate("DLGPTEXT");
  m_helpId = kHelpId;
}

int PCBAddTextDialog::OnInitDialog() {
  SetItemText(kTextId, m_text != nullptr ? m_text : "");
  FocusItem(kTextId);
  SelectAllText(kTextId);
  return 0;
}

int PCBAddTextDialog::OnButton(int id) {
  if (id != IDOK) return 1;
  // The field is read into a buffer of the caller's room: what lies past
  // 99 characters is cut.
  char typed[kTextRoom] = "";
  if (GetItemText(kTextId, typed, sizeof typed) == nullptr) typed[0] = '\0';
  typed[kTextRoom - 1] = '\0';
  if (typed[0] == '\0' || typed[0] == ' ') return 0;
  if (m_text != nullptr) std::memcpy(m_text, typed, std::strlen(typed) + 1);
  return 1;
}
