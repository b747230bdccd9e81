// The Options dialog: the two bar check boxes and the font choice.
#include "noxlume/dialogs/options_dialog.h"

#include <cstdlib>

#include "noxlume/app/app_ids.h"
#include "noxlume/model/viewer_text.h"
#include "platform/controls/commdlg.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/framework/commondlg.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"

// Shows the caller's toolbar, status bar and font settings and hands back what the user picked,
// all through public members. The caller fills them before the dialog runs; OnInitDialog copies
// the two flags into the check boxes and OnOK copies them back. The font takes its own path: the
// Fonts button runs OnFonts, which stores an accepted font at once.
BEGIN_MESSAGE_MAP(COptionsDialog, CDialog)
  ON_COMMAND(kNoxlumeFontsButton, OnFonts)
END_MESSAGE_MAP()

COptionsDialog::COptionsDialog(CWnd* parent) : CDialog(kNoxlumeOptionsDialog, parent) {}

BOOL COptionsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckDlgButton(m_hWnd, kNoxlumeShowToolbarCheck, m_showToolbar ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, kNoxlumeShowStatusBarCheck, m_showStatusBar ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void COptionsDialog::OnOK() {
  // Read before the base OnOK ends the dialog; Cancel does not come through here.
  m_showToolbar = IsDlgButtonChecked(m_hWnd, kNoxlumeShowToolbarCheck) == BST_CHECKED;
  m_showStatusBar = IsDlgButtonChecked(m_hWnd, kNoxlumeShowStatusBarCheck) == BST_CHECKED;
  CDialog::OnOK();
}

void COptionsDialog::OnFonts() {
  LOGFONT start = m_font;
  for (;;) {
    // Screen fonts, from the current list font, without a help button.
    CFontDialog dialog(&start, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, this);
    if (dialog.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    // A negative lfHeight is a character height, a positive one a cell height, so the sign is
    // dropped: -13 passes, -16 and 16 are refused.
    if (std::abs(chosen.lfHeight) > kLargestFontHeight) {
      ::MessageBox(m_hWnd, ViewerText(kNoxlumeTextSmallerFont), "Noxlume", MB_OK | MB_ICONINFORMATION);
      start = chosen;
      continue;
    }
    m_font = chosen;
    m_fontChosen = true;
    return;
  }
}
