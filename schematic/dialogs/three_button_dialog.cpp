#include "schematic/dialogs/three_button_dialog.h"

#include "platform/controls/controls.h"
#include "platform/window/window.h"

namespace {

constexpr int kMessageId = 601;
// The room of the caption and of each button text.
constexpr std::size_t kTextRoom = 99;

std::string TableText(UINT id) { return DialogText(id).substr(0, kTextRoom); }

}  // namespace

CThreeButtonDlg::CThreeButtonDlg(UINT captionId, const char* message, int defaultButton, UINT firstId, UINT secondId,
                                 UINT thirdId)
    : m_caption(TableText(captionId)),
      m_message(message ? message : ""),
      m_buttons{TableText(firstId), TableText(secondId), TableText(thirdId)},
      m_defaultButton(defaultButton) {
  SetTemplate("DLG3BUT");
}

int CThreeButtonDlg::OnInitDialog() {
  SetTitle(m_caption.c_str());
  SetItemText(kMessageId, m_message.c_str());
  for (int i = 0; i < 3; ++i) SetItemText(kFirstButton + i, m_buttons[i].c_str());
  const int defaultId = m_defaultButton == 2 ? kSecondButton : m_defaultButton == 3 ? kThirdButton : kFirstButton;
  SendMessage(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
  return 1;
}

int CThreeButtonDlg::OnCommand(int id, WPARAM) {
  if (id != kFirstButton && id != kSecondButton && id != kThirdButton) return -1;
  m_result = id;
  EndDialog(m_hWnd, 1);
  return 1;
}
