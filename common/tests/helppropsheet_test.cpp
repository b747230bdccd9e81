// The help property sheet: its run-time class, and its Help button opening
// the sheet's topic through the program's help service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/helppropsheet.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/ids.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace helppropsheet_test {

namespace td = kstv::testdriver;

TEST(HelpPropSheet, TheHelpButtonOpensTheSheetsTopicOnAnyPage) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  td::ClearDialogScripts();
  CWinHelp help(nullptr, "suite.hlp");
  SetDlgHelpService(&help);

  CHelpPropSheet sheet(4321);
  EXPECT_STREQ(sheet.GetRuntimeClass()->m_lpszClassName, "CHelpPropSheet");
  EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(CPropertySheet)));
  CPropertyPage first(1201), second(1201);
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  bool helpButton = false;
  // The script is queued first because DoModal does not return until the sheet closes; it runs
  // against the open sheet and ends it with IDCANCEL, which DoModal then returns.
  td::QueueDialogScript([&](HWND d) {
    helpButton = GetDlgItem(d, static_cast<int>(ID_HELP)) != nullptr;
    // Page index 1 is the second page, so the help request is made away from the page the sheet
    // opens on.
    sheet.SetActivePage(1);
    SendMessage(d, WM_COMMAND, ID_HELP, 0);
    SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  std::string err = ::testing::internal::GetCapturedStderr();
  // The service is a local object, so its pointer is withdrawn before it goes out of scope.
  SetDlgHelpService(nullptr);
  EXPECT_TRUE(helpButton);
  // The topic is the 4321 given to the sheet's constructor, not the 1201 both pages carry.
  EXPECT_NE(err.find("suite.hlp context 4321"), std::string::npos) << err;
}

}  // namespace helppropsheet_test
}  // namespace
