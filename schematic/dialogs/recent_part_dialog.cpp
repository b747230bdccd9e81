// The fallback of the part bar's recent part box (its own file: it reaches
// the part browser, which only the program has).
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/dialogs/toolbar_box_dialogs.h"
#include "schematic/shell/part_browser.h"

BOOL CRecentPartDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND box = ::GetDlgItem(m_hWnd, kBox);
  const std::vector<std::string> names = GetPartBrowser() ? GetPartBrowser()->RecentNames() : std::vector<std::string>();
  // Each name goes in at the top: the most recent first.
  for (const std::string& name : names) ::SendMessage(box, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (!names.empty()) ::SetWindowText(box, names.back().c_str());
  return TRUE;
}

void CRecentPartDlg::OnOK() {
  HWND box = ::GetDlgItem(m_hWnd, kBox);
  const LRESULT row = ::SendMessage(box, CB_GETCURSEL, 0, 0);
  char text[256] = "";
  if (row != CB_ERR && ::SendMessage(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) < LRESULT(sizeof text))
    ::SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
  else
    ::GetWindowText(box, text, sizeof text);
  part = text;
  CDialog::OnOK();
}

BOOL CRecentPartDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) {
    EndDialog(kBrowseResult);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

int RunRecentPartDialog(CWnd* owner) {
  CRecentPartDlg dlg(owner);
  const int result = static_cast<int>(dlg.DoModal());
  if (result == IDOK && !dlg.part.empty())
    if (CPartBrowser* browser = GetPartBrowser()) browser->PlacePart(dlg.part.c_str());
  return result;
}
