// The hub program's dialogs in one process, driven headless: the main
// dialog with its hidden window and registry, the activity list, the about
// box and the system menu. Programs register by sending records to the
// hidden window exactly as a suite program does; their ids are windows of
// this process so that the sweep keeps them.
#include "quenta/hubdlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/resources/resgdi.h"
#include "platform/resources/resources.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace hubdlg_test {

namespace td = kstv::testdriver;

std::string TextOf(HWND hwnd) {
  char buf[512] = "";
  GetWindowText(hwnd, buf, sizeof buf);
  return buf;
}

// The texts of a window's child windows, in order.
std::vector<std::string> ChildTexts(HWND parent) {
  std::vector<std::string> texts;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) texts.push_back(TextOf(c));
  return texts;
}

std::vector<std::string> ListBoxLines(HWND box) {
  std::vector<std::string> lines;
  const LRESULT n = SendMessage(box, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char buf[512] = "";
    SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    lines.push_back(buf);
  }
  return lines;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& x : v)
    if (x == s) return true;
  return false;
}

LRESULT ProgWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class HubDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    // Nothing called "ploveth" must start from here.
    setenv("PATH", dir_.host("emptybin").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    WNDCLASS wc{};
    wc.lpfnWndProc = ProgWndProc;
    wc.lpszClassName = "HubDlgTestProg";
    RegisterClass(&wc);
    ASSERT_TRUE(RegisterHubWindowClass());
  }
  void TearDown() override {
    delete dlg_;
    dlg_ = nullptr;
    for (HWND w : programs_)
      if (IsWindow(w)) DestroyWindow(w);
    KernelClearFakeTime();
    DesktopReset();
  }

  CQuentaDlg* MakeHub(bool visible) {
    dlg_ = new CQuentaDlg(visible, "");
    EXPECT_TRUE(dlg_->Create()) << "the main dialog could not be made";
    td::RunUntilIdle();
    return dlg_;
  }

  DWORD NewProgram() {
    HWND w = CreateWindow("HubDlgTestProg", "prog", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    programs_.push_back(w);
    return IdFromHwnd(w);
  }

  // A record sent to the hub's hidden window, as any program sends it.
  LRESULT SendToHub(int command, const std::string& text, DWORD sender) {
    HWND hub = IpcFindHubWindow();
    EXPECT_NE(hub, nullptr) << "no hidden window of the hub";
    if (!hub || !IpcMapPool()) return -99;
    IpcSlot slot = IpcAllocSlot();
    if (!slot) return -98;
    slot.SetTarget(0);
    slot.SetSender(sender);
    slot.SetReplySize(60);
    slot.SetLongTextLength(0);
    slot.SetLink(0);
    slot.SetText(text.c_str());
    LRESULT r = SendMessage(hub, IpcRegisteredMessage(), static_cast<WPARAM>(command), IpcSlotOffset(slot));
    IpcFreeSlot(slot);
    return r;
  }

  kstv::testing::TestDir dir_;
  CQuentaDlg* dlg_ = nullptr;
  std::vector<HWND> programs_;
};

TEST_F(HubDialogTest, MainDialogIsHiddenUnlessTheVisibleFlagIsSet) {
  struct Row {
    bool visible;
  } rows[] = {{false}, {true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.visible ? "visible" : "hidden");
    MakeHub(row.visible);
    std::vector<HWND> found = td::FindWindows(kDialogClassName, "Application Manager");
    ASSERT_EQ(found.size(), 1u);
    HWND main = found[0];
    EXPECT_EQ(main, dlg_->GetSafeHwnd());
    EXPECT_EQ(IsWindowVisible(main) != FALSE, row.visible);
    // The hidden window and the activity dialog exist from the start; the
    // activity dialog stays hidden either way.
    EXPECT_EQ(IpcFindHubWindow(), dlg_->HubWnd());
    std::vector<HWND> activity = td::FindWindows(kDialogClassName, "Application Activity");
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_FALSE(IsWindowVisible(activity[0]));
    EXPECT_TRUE(Contains(ChildTexts(main), "&Hide"));
    EXPECT_TRUE(Contains(ChildTexts(main), "&Activity..."));
    // The program icon (resource 128) is on the dialog and offered for dragging.
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(kIdiQuenta));
    ASSERT_NE(icon, nullptr) << "no program icon among the resources";
    EXPECT_EQ(reinterpret_cast<HICON>(SendDlgItemMessage(main, kIdcIcon, STM_GETICON, 0, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(main, 0x0037 /* WM_QUERYDRAGICON */, 0, 0)), icon);

    // Shown by hand while the flag is clear, it hides itself when it paints.
    ShowWindow(main, SW_SHOW);
    td::RunUntilIdle();
    EXPECT_EQ(IsWindowVisible(main) != FALSE, row.visible);

    // The show message sets or clears the flag: 1 shows, anything else hides.
    const UINT show = RegisterWindowMessage(kHubShowMessage);
    struct Step {
      WPARAM wParam;
      bool shown;
    } steps[] = {{1, true}, {0, false}, {1, true}, {2, false}};
    for (const Step& s : steps) {
      SendMessage(main, show, s.wParam, 0);
      td::RunUntilIdle();
      EXPECT_EQ(IsWindowVisible(main) != FALSE, s.shown) << "after the show message with " << s.wParam;
      EXPECT_EQ(dlg_->IsVisibleFlagSet(), s.shown);
    }
    delete dlg_;
    dlg_ = nullptr;
    EXPECT_EQ(IpcFindHubWindow(), nullptr);
    DesktopReset();
  }
}

TEST_F(HubDialogTest, ActivityButtonListsTheRegisteredProgramsAndCloseOnlyHides) {
  MakeHub(true);
  HWND main = dlg_->GetSafeHwnd();
  const DWORD tornvik = NewProgram();
  const DWORD zovad = NewProgram();
  char answer[64];
  EXPECT_EQ(SendToHub(kIpcCmdRegister, "Tornvik 117707", tornvik), 1);
  EXPECT_EQ(SendToHub(kIpcCmdRegister, "Zovad 117707", zovad), 1);

  td::Click(GetDlgItem(main, kIdcActivityButton), 5, 5);
  td::RunUntilIdle();
  HWND activity = dlg_->ActivityDlg()->GetSafeHwnd();
  ASSERT_NE(activity, nullptr);
  EXPECT_EQ(TextOf(activity), "Application Activity");
  EXPECT_TRUE(IsWindowVisible(activity)) << "\"&Activity...\" did not show the activity dialog";
  const std::vector<std::string> children = ChildTexts(activity);
  EXPECT_TRUE(Contains(children, "Application (ID#)"));
  EXPECT_TRUE(Contains(children, "File"));
  EXPECT_TRUE(Contains(children, "&Close"));

  // One line per program, in registration order: the instance name left
  // aligned in 11 columns, the id in hex in at least 4, then the (empty)
  // file and access columns.
  auto line = [](const char* name, DWORD id) {
    char b[128];
    std::snprintf(b, sizeof b, " %-11s (%04lx)         ", name, static_cast<unsigned long>(id));
    return std::string(b) + "  ";
  };
  HWND box = GetDlgItem(activity, kIdcActivityList);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ListBoxLines(box), (std::vector<std::string>{line("Tornvik;0", tornvik), line("Zovad;0", zovad)}));
  EXPECT_EQ(ListBoxLines(box), dlg_->ActivityDlg()->RecordList().Lines());

  // The list follows unregistrations while it is open.
  EXPECT_EQ(SendToHub(kIpcCmdUnregister, "", tornvik), 1);
  td::RunUntilIdle();
  EXPECT_EQ(ListBoxLines(box), (std::vector<std::string>{line("Zovad;0", zovad)}));

  // "&Close" hides the dialog; the registry goes on serving.
  td::Click(GetDlgItem(activity, IDCANCEL), 5, 5);
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(activity));
  EXPECT_TRUE(IsWindow(activity));
  std::snprintf(answer, sizeof answer, "%lx", static_cast<unsigned long>(zovad));
  EXPECT_EQ(SendToHub(kIpcCmdIsRegistered, answer, zovad), 1);

  // Shown again, it still lists what is registered.
  SendMessage(main, WM_COMMAND, kIdcActivityButton, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(IsWindowVisible(activity));
  EXPECT_EQ(ListBoxLines(box), (std::vector<std::string>{line("Zovad;0", zovad)}));

  // "&Hide" hides both dialogs.
  td::Click(GetDlgItem(main, kIdcHideButton), 5, 5);
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(activity));
  EXPECT_FALSE(IsWindowVisible(main));
}

TEST_F(HubDialogTest, SystemMenuOpensTheAboutBox) {
  MakeHub(false);
  HWND main = dlg_->GetSafeHwnd();
  HMENU sys = GetSystemMenu(main, FALSE);
  ASSERT_NE(sys, nullptr);
  char text[128] = "";
  GetMenuString(sys, kIdmAboutBox, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&About Application Manager...");
  const int count = GetMenuItemCount(sys);
  ASSERT_GE(count, 2);
  EXPECT_EQ(GetMenuItemID(sys, count - 1), kIdmAboutBox) << "the entry is not appended last";
  EXPECT_NE(GetMenuState(sys, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u)
      << "no separator before the entry";
  for (UINT cmd : {SC_SIZE, SC_MAXIMIZE})
    EXPECT_NE(GetMenuState(sys, cmd, MF_BYCOMMAND) & MF_GRAYED, 0u) << "system command " << std::hex << cmd;

  struct Seen {
    bool ran = false;
    std::string caption, version, build;
    std::vector<std::string> texts;
  } seen;
  td::QueueDialogScript([&seen](HWND box) {
    seen.ran = true;
    seen.caption = TextOf(box);
    seen.version = TextOf(GetDlgItem(box, kIdcVersionText));
    seen.build = TextOf(GetDlgItem(box, kIdcBuildText));
    seen.texts = ChildTexts(box);
    SendMessage(box, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(td::PickSystemCommand(main, kIdmAboutBox));
  td::RunUntilIdle();
  ASSERT_TRUE(seen.ran) << "no about box came up";
  EXPECT_EQ(seen.caption, "About Kestrava Application Manager");
  EXPECT_EQ(seen.version, "Version 8.0 - July 1997");
  EXPECT_EQ(seen.build, " 595");
  EXPECT_TRUE(Contains(seen.texts, "Kestrava Application Manager"));
  EXPECT_TRUE(Contains(seen.texts, "OK"));
  EXPECT_TRUE(td::FindWindows(kDialogClassName, "About Kestrava Application Manager").empty())
      << "the about box stayed open";

  // Any command from 16 to 31 opens it; the hub itself carries on.
  bool again = false;
  td::QueueDialogScript([&again](HWND box) {
    again = TextOf(box) == "About Kestrava Application Manager";
    SendMessage(box, WM_COMMAND, IDOK, 0);
  });
  SendMessage(main, WM_SYSCOMMAND, 31, 0);
  EXPECT_TRUE(again);
  EXPECT_TRUE(IsWindow(main));
  EXPECT_FALSE(dlg_->HasEnded());
}

TEST_F(HubDialogTest, CloseRequestIsIgnoredWhileAProgramIsRegistered) {
  MakeHub(false);
  HWND main = dlg_->GetSafeHwnd();
  const DWORD prog = NewProgram();
  EXPECT_EQ(SendToHub(kIpcCmdRegister, "Zovad 117707", prog), 1);
  struct Row {
    UINT msg;
    WPARAM wParam;
  } requests[] = {{WM_CLOSE, 0}, {WM_SYSCOMMAND, SC_CLOSE}, {WM_COMMAND, IDCANCEL}};
  for (const Row& r : requests) {
    SendMessage(main, r.msg, r.wParam, 0);
    EXPECT_TRUE(IsWindow(main)) << "message " << std::hex << r.msg;
    EXPECT_FALSE(dlg_->HasEnded());
  }
  EXPECT_EQ(SendToHub(kIpcCmdUnregister, "", prog), 1);
  SendMessage(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(dlg_->HasEnded());
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(IpcFindHubWindow(), nullptr) << "the hidden window outlived the hub";
  EXPECT_TRUE(td::FindWindows(kDialogClassName, "Application Activity").empty());
}

// The sweep runs on the activity dialog's 4000 ms timer (here on the fixed
// clock): it drops a program whose window vanished, from the list too, and
// then ends the hub; a hub nobody registered with stays.
TEST_F(HubDialogTest, SweepDropsVanishedProgramsAndEndsTheHubOnlyAfterARegistration) {
  struct Row {
    bool registers;
    bool ends;
  } rows[] = {{false, false}, {true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.registers ? "with a registration" : "without a registration");
    KernelSetFakeTime(1000000000);
    MakeHub(false);
    HWND box = GetDlgItem(dlg_->ActivityDlg()->GetSafeHwnd(), kIdcActivityList);
    if (row.registers) {
      HWND prog = CreateWindow("HubDlgTestProg", "prog", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      ASSERT_EQ(SendToHub(kIpcCmdRegister, "Zovad 117707", IdFromHwnd(prog)), 1);
      EXPECT_EQ(SendMessage(box, LB_GETCOUNT, 0, 0), 1);
      DestroyWindow(prog);
      td::AdvanceTime(3900);
      EXPECT_EQ(SendMessage(box, LB_GETCOUNT, 0, 0), 1) << "swept before 4000 ms";
      EXPECT_FALSE(dlg_->HasEnded());
      td::AdvanceTime(100);
    } else {
      td::AdvanceTime(12000);
    }
    td::RunUntilIdle();
    EXPECT_EQ(dlg_->HasEnded(), row.ends);
    EXPECT_EQ(IpcFindHubWindow() == nullptr, row.ends) << "the hidden window's presence";
    delete dlg_;
    dlg_ = nullptr;
    KernelClearFakeTime();
    DesktopReset();
  }
}

}  // namespace hubdlg_test
}  // namespace
