// The about box.
#include "schematic/dialogs/about_dialog.h"

#include "platform/resources/resgdi.h"

namespace {

constexpr int kIconId = 1001;
constexpr int kProgramNameId = 601;

}  // namespace

CAboutDlg::CAboutDlg(const char* title, const char* programName, const char* iconName)
    : m_title(title ? title : ""), m_programName(programName ? programName : ""), m_iconName(iconName ? iconName : "") {
  SetTemplate("DLGABOUTEV");
}

int CAboutDlg::OnInitDialog() {
  SetTitle(m_title.c_str());
  SetItemText(kProgramNameId, m_programName.c_str());
  // The icon is the program's shared one: it lives as long as the program.
  if (HICON icon = m_iconName.empty() ? nullptr : LoadIcon(nullptr, m_iconName.c_str())) SetItemIcon(kIconId, icon);
  return 0;
}
