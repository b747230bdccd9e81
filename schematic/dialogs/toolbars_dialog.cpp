// The Toolbars dialog.
#include "schematic/dialogs/toolbars_dialog.h"

namespace {

// The rows, in their order, with the position of the toolbar each shows.
struct ToolbarRow {
  const char* text;
  int position;
};
constexpr ToolbarRow kToolbarRows[] = {
    {"Standard Tornvik", 0},
    {"Drawing", 1},
    {"Simulation", 3},
    {"Annotation Graphics", 2},
};

}  // namespace

BEGIN_MESSAGE_MAP(CToolbarsDlg, CDialog)
  ON_CONTROL(LBN_SELCHANGE, CToolbarsDlg::kListId, OnRowChosen)
  ON_CONTROL(LBN_DBLCLK, CToolbarsDlg::kListId, OnRowChosen)
END_MESSAGE_MAP()

void CToolbarsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kListId, m_list);
}

BOOL CToolbarsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SetCheckStyle(BS_AUTOCHECKBOX);
  for (const ToolbarRow& row : kToolbarRows) {
    const int line = m_list.AddString(row.text);
    m_list.SetCheck(line, m_host && m_host->IsToolbarShown(row.position) ? 1 : 0);
  }
  return TRUE;
}

void CToolbarsDlg::OnRowChosen() {
  const int line = m_list.GetCurSel();
  if (!m_host || line < 0 || line >= static_cast<int>(sizeof kToolbarRows / sizeof kToolbarRows[0])) return;
  m_host->ToggleToolbar(kToolbarRows[line].position, m_list.GetCheck(line) ? TRUE : FALSE);
}
