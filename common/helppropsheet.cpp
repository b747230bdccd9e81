// CHelpPropSheet: the Help button's command goes to the program's help
// service (the one the suite's dialogs use) with the sheet's topic.
#include "common/helppropsheet.h"

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "platform/framework/ids.h"

IMPLEMENT_DYNAMIC(CHelpPropSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CHelpPropSheet, CPropertySheet)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CHelpPropSheet::CHelpPropSheet(DWORD helpId) : m_helpId(helpId) { showHelp_ = TRUE; }

void CHelpPropSheet::OnHelp() {
  if (CWinHelp* help = GetDlgHelpService()) help->ShowContext(m_helpId);
}
