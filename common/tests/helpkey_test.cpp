// F1 in dialog boxes and menus: the application environment's message
// filter asks the active window for help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace helpkey_test {

namespace {

namespace td = kstv::testdriver;

constexpr UINT kEndLoop = WM_USER + 9;
constexpr UINT kKeyA = 0x41;

// What the windows saw: "title:help:wParam:lParam" and "title:key:vk".
std::vector<std::string> g_seen;

std::string Title(HWND h) {
  char buf[32] = "";
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == MSG_HELP_KEY) {
    g_seen.push_back(Title(h) + ":help:" + std::to_string(w) + ":" + std::to_string(l));
    return 0;
  }
  if (m == WM_KEYDOWN) {
    g_seen.push_back(Title(h) + ":key:" + std::to_string(w));
    return 0;
  }
  if (m == kEndLoop) {
    EndModalLoop(5);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class HelpKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    g_seen.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "HelpKeyWnd";
    ASSERT_NE(RegisterClass(&wc), 0);
    main_ = Make("main");
    dialog_ = Make("dialog");
    ASSERT_NE(main_, nullptr);
    ASSERT_NE(dialog_, nullptr);
    // The main window is active; the keys go to the dialog's loop.
    SetActiveWindow(main_);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    DestroyWindow(main_);
    DesktopReset();
  }
  static HWND Make(const char* title) {
    return CreateWindow("HelpKeyWnd", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                        nullptr, nullptr, nullptr, nullptr);
  }
  // Runs a dialog's modal loop over the keys queued so far, then what the
  // loop left queued (the help requests posted while it ran).
  void RunDialogLoop() {
    PostMessage(dialog_, kEndLoop, 0, 0);
    EXPECT_EQ(RunModalLoop(dialog_), 5);
    td::RunUntilIdle();
  }
  kstv::testing::TestDir dir;
  HWND main_ = nullptr;
  HWND dialog_ = nullptr;
};

}  // namespace

TEST_F(HelpKeyTest, F1InADialogLoopAsksTheActiveWindowOnceAndOtherKeysPass) {
  CAppEnv env(nullptr, nullptr, SW_SHOWNORMAL);
  td::SendKey(dialog_, VK_F1, 0);
  // Holding the key repeats its key-down with the previous-state bit set.
  PostMessage(dialog_, WM_KEYDOWN, VK_F1, static_cast<LPARAM>(0x40000001));
  td::SendKey(dialog_, kKeyA, 'a');
  RunDialogLoop();
  const std::string f1 = std::to_string(VK_F1);
  // The keys still reach the dialog; one help request per press reaches the
  // active window, with the dialog code.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"dialog:key:" + f1, "dialog:key:" + f1,
                                              "dialog:key:" + std::to_string(kKeyA),
                                              "main:help:0:0"}));
}

TEST_F(HelpKeyTest, MenuCodeIsPassedOnOtherCodesAreLeftAlone) {
  CAppEnv env(nullptr, nullptr, SW_SHOWNORMAL);
  MSG msg{};
  msg.hwnd = dialog_;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_F1;
  msg.lParam = 1;
  // The filter never takes the key itself: the menu goes on with it.
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));
  EXPECT_FALSE(CallMsgFilter(&msg, 1));  // a message box's loop: no help from here
  msg.message = WM_KEYUP;
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
  td::RunUntilIdle();
  EXPECT_EQ(g_seen, (std::vector<std::string>{"main:help:2:0"}));
}

TEST_F(HelpKeyTest, OneFilterPerProgramAndNoneAfterTheEnvironmentIsGone) {
  {
    CAppEnv env(nullptr, nullptr, SW_SHOWNORMAL);
    CAppEnv second(nullptr, nullptr, SW_SHOWNORMAL);  // does not add a second filter
    td::SendKey(dialog_, VK_F1, 0);
    RunDialogLoop();
    EXPECT_EQ(g_seen, (std::vector<std::string>{"dialog:key:" + std::to_string(VK_F1),
                                                "main:help:0:0"}));
  }
  g_seen.clear();
  td::SendKey(dialog_, VK_F1, 0);
  RunDialogLoop();
  EXPECT_EQ(g_seen, (std::vector<std::string>{"dialog:key:" + std::to_string(VK_F1)}));
}

TEST_F(HelpKeyTest, NoActiveWindowNoRequest) {
  CAppEnv env(nullptr, nullptr, SW_SHOWNORMAL);
  SetActiveWindow(nullptr);
  ASSERT_EQ(GetActiveWindow(), nullptr);
  td::SendKey(dialog_, VK_F1, 0);
  PostMessage(dialog_, kEndLoop, 0, 0);
  EXPECT_EQ(RunModalLoop(dialog_), 5);
  // Nothing was posted to the thread either.
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, MSG_HELP_KEY, MSG_HELP_KEY, PM_REMOVE));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"dialog:key:" + std::to_string(VK_F1)}));
}

}  // namespace helpkey_test
}  // namespace
