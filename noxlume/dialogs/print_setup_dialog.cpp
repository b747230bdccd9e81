// The Print Setup dialog of the message list.
#include "noxlume/dialogs/print_setup_dialog.h"

#include "common/appenv.h"
#include "noxlume/app/mwmdi_app.h"

// Lets the user decide whether the extended texts are printed, carrying the choice in one public
// member. The constructor takes the current value, OnInitDialog shows it in the check box, and
// OnOK reads it back while the controls still exist, so Cancel leaves it unchanged.
BEGIN_MESSAGE_MAP(CPrintSetupDialog, CDialog)
  ON_COMMAND(CPrintSetupDialog::kHelpButton, OnHelpButton)
END_MESSAGE_MAP()

CPrintSetupDialog::CPrintSetupDialog(BOOL includeAdditionalInfo, CWnd* parent)
    : CDialog(kTemplate, parent), m_includeAdditionalInfo(includeAdditionalInfo) {}

BOOL CPrintSetupDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::CheckDlgButton(m_hWnd, kIncludeBox, m_includeAdditionalInfo ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CPrintSetupDialog::OnOK() {
  m_includeAdditionalInfo = ::IsDlgButtonChecked(m_hWnd, kIncludeBox) == BST_CHECKED ? TRUE : FALSE;
  CDialog::OnOK();
}

void CPrintSetupDialog::OnHelpButton() {
  if (CMwmdiApp* app = MwmdiApp()) app->Help().ShowContext(kHelpTopic);
}
