#include "schematic/dialogs/select_page_dialog.h"

#include <cstdio>

#include "platform/controls/controls.h"
#include "schematic/design/schematic.h"

namespace {

constexpr int kTitleRoom = 128;

}  // namespace

int ListPageLines(CSchDialog* dialog, int id, CSchematic* design) {
  int count = 0;
  const char** titles = nullptr;
  design->GetPageTitles(&count, &titles);
  for (int i = 0; i < count; ++i) {
    char line[kTitleRoom + 16];
    std::snprintf(line, sizeof line, "%d  %s", i + 1, titles[i] ? titles[i] : "");
    dialog->AddListString(id, line);
  }
  delete[] titles;
  return count;
}

CSelectPageDlg::CSelectPageDlg(CSchematic* design, int current) : m_design(design), m_current(current) {
  SetTemplate("DLGSELPG");
}

int CSelectPageDlg::OnInitDialog() {
  const int count = ListPageLines(this, 401, m_design);
  if (m_current >= 1 && m_current <= count) SetListCurSel(401, m_current - 1);
  return 1;
}

int CSelectPageDlg::OnButton(int id) {
  if (id == IDOK) m_chosen = static_cast<int>(GetListCurSel(401)) + 1;
  return 1;
}
