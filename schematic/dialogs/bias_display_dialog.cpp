// The bias point data display options dialog.
#include "schematic/dialogs/bias_display_dialog.h"

#include "platform/controls/commctrl.h"
#include "platform/window/window.h"

std::intptr_t CBiasDisplayOptionsDlg::DoModal() {
  InitCommonControls();
  return CDialog::DoModal();
}

BOOL CBiasDisplayOptionsDlg::OnInitDialog() {
  // Cleared before the base call, whose data exchange fills the controls from the members; cleared
  // later, the box could show a previous answer.
  saveAsDefault = 0;
  CDialog::OnInitDialog();
  // UDM_SETRANGE takes the upper limit in the low word, hence 16 before 2.
  if (HWND spin = ::GetDlgItem(m_hWnd, kSpinId)) {
    ::SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, kDigitsId)), 0);
    ::SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(kMaxDigits, kMinDigits));
    ::SendMessage(spin, UDM_SETPOS, 0, MAKELPARAM(digits, 0));
  }
  return TRUE;
}

void CBiasDisplayOptionsDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kDigitsId, digits);
  // Must directly follow its DDX_Text, so that a failed check returns to this field.
  DDV_MinMaxInt(dx, digits, kMinDigits, kMaxDigits);
  DDX_Check(dx, kSaveAsDefaultId, saveAsDefault);
  DDX_Check(dx, kWarnId, warn);
}
