// Hooks and custom templates of the common dialogs: a program's own print
// form replaces the standard one, its hook sees the form set up first and
// may take a message for itself, and a dialog with a hook shows its form
// headless too (nobody there: the default button).
#include <string>
#include <vector>

#include "platform/controls/commdlg.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dlgids.h"
#include "platform/controls/tests/fixture.h"
#include "platform/resources/resources.h"

namespace {
namespace commdlg_hooks_test {

namespace td = kstv::testdriver;
using kstv::ctltest::ControlTest;

constexpr int kPlotList = 1139, kPageSetup = 1035;

// What the hook saw.
struct Seen {
  LPARAM initRecord = 0;
  std::string printerAtInit;  // the form's own set-up had run when the hook got WM_INITDIALOG
  int pageSetupPresses = 0;
  int okSeen = 0;
};
Seen& TheSeen() {
  static Seen seen;
  return seen;
}

std::uintptr_t PrintHook(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  Seen& seen = TheSeen();
  if (msg == WM_INITDIALOG) {
    seen.initRecord = l;
    char text[64] = "";
    GetDlgItemText(dlg, KSTV_CD_LABEL1, text, sizeof text);
    seen.printerAtInit = text;
    for (const char* plot : {"1 V(out)", "2 I(R1)"})
      SendDlgItemMessage(dlg, kPlotList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(plot));
    ShowWindow(GetDlgItem(dlg, KSTV_CD_EDIT3), SW_HIDE);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(w) == kPageSetup) {
    ++seen.pageSetupPresses;
    return TRUE;  // the hook's own button: the form never sees it
  }
  if (msg == WM_COMMAND && LOWORD(w) == IDOK) ++seen.okSeen;  // passed on: the form ends
  return 0;
}

class CommonDialogHooks : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    TheSeen() = Seen();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    ControlTest::TearDown();
  }
  PRINTDLG Record(DWORD flags) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = host_;
    pd.Flags = flags | PD_NOSELECTION | PD_NOPAGENUMS;
    pd.lpfnPrintHook = PrintHook;
    pd.lpPrintTemplateName = MAKEINTRESOURCE(1538);
    return pd;
  }
  static void Free(PRINTDLG& pd) {
    if (pd.hDC) DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
  }
};

TEST_F(CommonDialogHooks, TheProgramsPrintFormAndHookRunHeadless) {
  int items = -1;
  bool copiesShown = true;
  td::QueueDialogScript([&](HWND dlg) {
    items = static_cast<int>(SendDlgItemMessage(dlg, kPlotList, LB_GETCOUNT, 0, 0));
    copiesShown = IsWindowVisible(GetDlgItem(dlg, KSTV_CD_EDIT3)) != 0;
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kPageSetup, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, kPageSetup)));
    td::RunUntilIdle();
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  });
  PRINTDLG pd = Record(PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE);
  ASSERT_TRUE(PrintDlg(&pd)) << CommDlgExtendedError();
  const Seen& seen = TheSeen();
  EXPECT_EQ(seen.initRecord, reinterpret_cast<LPARAM>(&pd));
  EXPECT_EQ(seen.printerAtInit, "Kestrava PDF");
  EXPECT_EQ(items, 2);
  EXPECT_FALSE(copiesShown);
  EXPECT_EQ(seen.pageSetupPresses, 1);
  EXPECT_EQ(seen.okSeen, 1);
  EXPECT_NE(pd.hDC, nullptr);
  Free(pd);
}

TEST_F(CommonDialogHooks, AHookAloneShowsTheStandardFormAnsweredByItsDefault) {
  PRINTDLG pd = Record(PD_RETURNDC | PD_ENABLEPRINTHOOK);  // the template is named but not enabled
  ASSERT_TRUE(PrintDlg(&pd)) << CommDlgExtendedError();
  EXPECT_EQ(TheSeen().printerAtInit, "Kestrava PDF");
  EXPECT_EQ(TheSeen().okSeen, 1);  // nobody there: OK, the default button
  Free(pd);
}

TEST_F(CommonDialogHooks, AMissingTemplateFailsWithItsOwnError) {
  PRINTDLG pd = Record(PD_ENABLEPRINTTEMPLATE);
  pd.lpPrintTemplateName = MAKEINTRESOURCE(4321);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
  EXPECT_EQ(pd.hDC, nullptr);
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
}

}  // namespace commdlg_hooks_test
}  // namespace
