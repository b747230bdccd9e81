/*
 * Asks for a net name and writes it straight into the caller's buffer. OK ends the dialog only
 * when the field is not empty and the design, if given, has no net of that name; other buttons end
 * it without touching the buffer.
 */
#include "board/dialogs/net_name_dialog.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "board/model/pcb_design.h"
#include "common/msgbox.h"
#include "platform/window/wintypes_ui.h"

namespace {

constexpr int kNameField = 301;
constexpr int kSuppressBox = 201;
constexpr int kHelpContext = 4187;
// Room for what the field may hold.
constexpr int kFieldRoom = 1024;

}  // namespace

NetNameDialog::NetNameDialog(char* name, int size, PCBDesign* design, std::int32_t* ask)
    : m_name(name), m_size(size), m_design(design), m_ask(ask) {
  SetTemplate("DLGNETNAME");
  m_helpId = kHelpContext;
}

int NetNameDialog::OnInitDialog() {
  UncheckItem(kSuppressBox);
  SetItemText(kNameField, m_name != nullptr ? m_name : "");
  FocusItem(kNameField);
  SelectAllText(kNameField);
  return 0;
}

int NetNameDialog::OnButton(int id) {
  if (id != IDOK) return 1;
  if (IsItemChecked(kSuppressBox) != 0 && m_ask != nullptr) *m_ask = 0;
  char typed[kFieldRoom] = "";
  if (GetItemText(kNameField, typed, sizeof typed) == nullptr || typed[0] == '\0') return 0;
  if (m_name != nullptr && m_size > 0) {
    // strncpy adds no terminator when the text fills the space, so the last byte is set
    // separately.
    std::strncpy(m_name, typed, static_cast<std::size_t>(m_size - 1));
    m_name[m_size - 1] = '\0';
  }
  // The search uses the name as cut to the buffer: with a size of 8, "CONNECTION" is looked up as
  // "CONNECT".
  const char* name = m_name != nullptr && m_size > 0 ? m_name : typed;
  if (m_design == nullptr || m_design->FindNetByName(name) == nullptr) return 1;
  std::vector<char> text(std::strlen(name) + 64);
  std::snprintf(text.data(), text.size(), "%s already in use. Enter a unique name", name);
  MsgBoxWarning(text.data(), m_hWnd);
  return 0;
}
