// Hooks and custom templates of the common dialogs: a program's own print
// form (and open form in the older style) replaces the standard one, its
// hook sees the form set up first and may take a message for itself, and a
// dialog with a hook shows its form headless too (nobody there: the
// default button).
#include <fstream>
#include <string>
#include <vector>

#include "platform/controls/commdlg.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dlgids.h"
#include "platform/controls/tests/fixture.h"
#include "platform/kernel/namespace.h"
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

// The open dialog in the older style (no OFN_EXPLORER): the program's
// template is the form, and its hook sees the form's messages first.
struct FileSeen {
  LPARAM initRecord = 0;
  std::vector<std::string> listed;  // the files the form had listed by WM_INITDIALOG
  int keepLinksPresses = 0;
};
FileSeen& TheFileSeen() {
  static FileSeen seen;
  return seen;
}
constexpr int kKeepLinks = 1540;

std::uintptr_t OpenHook(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  FileSeen& seen = TheFileSeen();
  if (msg == WM_INITDIALOG) {
    seen.initRecord = l;
    HWND list = GetDlgItem(dlg, KSTV_CD_LIST1);
    for (int i = 0, n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
      char text[64] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      seen.listed.push_back(text);
    }
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(w) == kKeepLinks) {
    ++seen.keepLinksPresses;
    return TRUE;
  }
  return 0;
}

TEST_F(CommonDialogHooks, AnOldStyleOpenFormIsTheProgramsTemplateWithItsHook) {
  TheFileSeen() = FileSeen();
  std::ofstream("net.sch") << "x";
  std::ofstream("notes.txt") << "x";
  bool ownCheck = false, folderList = true;
  td::QueueDialogScript([&](HWND dlg) {
    ownCheck = GetDlgItem(dlg, kKeepLinks) != nullptr;
    folderList = GetDlgItem(dlg, KSTV_CD_LIST2) != nullptr;
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kKeepLinks, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, kKeepLinks)));
    SetDlgItemText(dlg, KSTV_CD_EDIT1, "net.sch");
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  });
  char buf[MAX_PATH] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = host_;
  ofn.lpstrFilter = "Schematics (*.sch)\0*.sch\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buf;
  ofn.nMaxFile = sizeof buf;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  ofn.lpfnHook = OpenHook;
  ofn.lpTemplateName = MAKEINTRESOURCE(1539);
  ASSERT_TRUE(GetOpenFileName(&ofn)) << CommDlgExtendedError();
  const FileSeen& seen = TheFileSeen();
  EXPECT_TRUE(ownCheck);
  EXPECT_FALSE(folderList);
  EXPECT_EQ(seen.initRecord, reinterpret_cast<LPARAM>(&ofn));
  EXPECT_EQ(seen.listed, std::vector<std::string>{"net.sch"});  // filled by the form before the hook ran
  EXPECT_EQ(seen.keepLinksPresses, 1);
  char full[MAX_PATH * 2] = "";
  GetFullPathName("net.sch", sizeof full, full, nullptr);
  EXPECT_STREQ(buf, full);

  // A template that is not there: its own error, nothing chosen.
  ofn.lpTemplateName = MAKEINTRESOURCE(4321);
  buf[0] = '\0';
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
  EXPECT_STREQ(buf, "");
}

}  // namespace commdlg_hooks_test
}  // namespace
