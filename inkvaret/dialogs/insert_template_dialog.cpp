// The Insert Template dialog over a language's template table.
#include "inkvaret/dialogs/insert_template_dialog.h"

#include "common/appenv.h"
#include "inkvaret/view/languages.h"

namespace {
// The ampersand makes the A the caption's keyboard mnemonic; %s takes the language's name.
constexpr const char* kCaptionFormat = "&Available %s templates:";
}

BEGIN_MESSAGE_MAP(CInsertTemplateDlg, CDialog)
  ON_BN_CLICKED(IDC_TEMPLATE_HELP, OnHelp)
  ON_CONTROL(LBN_DBLCLK, IDC_TEMPLATE_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CInsertTemplateDlg::CInsertTemplateDlg(const CLanguageInfo& language, CWnd* parent)
    : CDialog(IDD_INSERT_TEMPLATE, parent), m_language(language) {}

BOOL CInsertTemplateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString caption;
  caption.Format(kCaptionFormat, m_language.m_name);
  ::SetDlgItemText(m_hWnd, IDC_TEMPLATE_CAPTION, caption);
  HWND list = ::GetDlgItem(m_hWnd, IDC_TEMPLATE_LIST);
  // LB_ADDSTRING appends only in a list box without LBS_SORT; OnOK and OnHelp use the list
  // position directly as the index into m_templates, so the two orders must stay equal.
  for (int i = 0; i < m_language.m_templateCount; ++i)
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_language.m_templates[i].caption));
  ::SendMessage(list, LB_SETCURSEL, 0, 0);
  return TRUE;
}

void CInsertTemplateDlg::OnOK() {
  LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_TEMPLATE_LIST, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL gives LB_ERR (-1) when nothing is selected, as with an empty table; with 3
  // templates, 0 to 2 are kept and anything else becomes -1.
  m_nSelected = sel >= 0 && sel < m_language.m_templateCount ? static_cast<int>(sel) : -1;
  CDialog::OnOK();
}

// The double click's first press has already selected the entry, so OnOK reads the right one.
void CInsertTemplateDlg::OnListDoubleClick() { OnOK(); }

// The language help file, looked up by the chosen template's keyword.
void CInsertTemplateDlg::OnHelp() {
  LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_TEMPLATE_LIST, LB_GETCURSEL, 0, 0);
  // Without a selection there is no keyword to index, so the help file is not opened.
  if (sel < 0 || sel >= m_language.m_templateCount) return;
  CWinHelp help(m_hWnd, m_language.m_helpFile);
  help.SearchKeyword(m_language.m_templates[sel].helpKeyword);
}
