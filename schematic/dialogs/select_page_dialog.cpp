/*
 * Lists a design's pages in a list box and keeps the number of the chosen one. Rows count from 0
 * and pages from 1, so each step between them adds or takes away one, and 0 stands for no page.
 * The chosen number follows the selection while the dialog is open, so it counts as an answer only
 * when the dialog ended with OK.
 */
#include "schematic/dialogs/select_page_dialog.h"

#include <cstdio>

#include "platform/controls/controls.h"
#include "schematic/design/schematic.h"

namespace {

// One page's line: its number in two places, a blank and its title.
constexpr int kLineRoom = 90;
constexpr int kPageList = 401;

}  // namespace

int ListPageLines(CSchDialog* dialog, int id, CSchematic* design) {
  int count = 0;
  const char** titles = nullptr;
  design->GetPageTitles(&count, &titles);
  for (int i = 0; i < count; ++i) {
    char line[kLineRoom];
    // Page 3 titled "Power" becomes " 3 Power". A null title leaves the number alone, and a long
    // one is cut to fit the line.
    std::snprintf(line, sizeof line, "%2d %s", i + 1, titles[i] ? titles[i] : "");
    dialog->AddListString(id, line);
  }
  // Only the array of pointers is freed here, not the titles it points to.
  delete[] titles;
  return count;
}

CSelectPageDlg::CSelectPageDlg(CSchematic* design, int current) : m_design(design), m_current(current) {
  SetTemplate("DLGSELPG");
}

int CSelectPageDlg::OnInitDialog() {
  const int count = ListPageLines(this, kPageList, m_design);
  if (m_current >= 1 && m_current <= count) {
    SetListCurSel(kPageList, m_current - 1);
    m_chosen = m_current;
  }
  FocusItem(kPageList);
  return 0;
}

int CSelectPageDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id != kPageList || (code != LBN_SELCHANGE && code != LBN_DBLCLK)) return -1;
  const LRESULT row = GetListCurSel(kPageList);
  if (row != LB_ERR) m_chosen = static_cast<int>(row) + 1;
  // A double click chooses the page as OK would.
  if (code == LBN_DBLCLK && row != LB_ERR) {
    // Run answers m_result, not the value given to EndDialog, so it has to be set by hand here.
    m_result = IDOK;
    EndDialog(m_hWnd, 1);
  }
  return 1;
}

int CSelectPageDlg::OnButton(int id) {
  // With no row selected the list answers LB_ERR, which is -1, so the page becomes 0.
  if (id == IDOK) m_chosen = static_cast<int>(GetListCurSel(kPageList)) + 1;
  return 1;
}
