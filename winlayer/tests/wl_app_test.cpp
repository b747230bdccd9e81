// The window layer's application services: answer codes of the question
// boxes, captions, the help file path and the application count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "winlayer/wl_app.h"

namespace {
namespace wl_app_test {

namespace td = kstv::testdriver;

class WlAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
  }
  void TearDown() override {
    td::ClearMessageBoxAnswers();
    DesktopReset();
  }
  kstv::testing::TestDir dir;
};

TEST_F(WlAppTest, QuestionsAnswerWithTheSuiteCodes) {
  wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
  // The box's button (system code) and the answer the layer gives for it.
  struct Row {
    int button;
    int yesNoCancel;
  };
  for (Row r : {Row{IDYES, 701}, Row{IDNO, 702}, Row{IDCANCEL, 2}}) {
    td::QueueMessageBoxAnswer(r.button);
    EXPECT_EQ(app.askYesNoCancel("Q", "save?", nullptr, 1), r.yesNoCancel) << r.button;
  }
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(app.askYesNo("Q", "go?", nullptr, 1), 701);
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(app.askYesNo("Q", "go?", nullptr, 1), 702);
  td::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(app.askOkCancel("Q", "go?", nullptr, 1), 1);
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(app.askOkCancel("Q", "go?", nullptr, 1), 2);
}

TEST_F(WlAppTest, DefaultButtonThreeIsCancelAndDefaultTwoIsNo) {
  wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
  // Unanswered boxes take their default button.
  EXPECT_EQ(app.askYesNoCancel("Q", "save?", nullptr, 3), 2);
  EXPECT_EQ(app.askYesNoCancel("Q", "save?", nullptr, 2), 702);
  EXPECT_EQ(app.askYesNo("Q", "go?", nullptr, 2), 702);
  EXPECT_EQ(app.askOkCancel("Q", "go?", nullptr, 2), 2);
}

TEST_F(WlAppTest, InformationWithoutCaptionIdIsCaptionedKestrava) {
  wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
  app.showInfoId("Done", 0, nullptr);
  app.showInfo("Varad", "Saved", nullptr);
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Kestrava|Done", "Varad|Saved"}));
}

// A warning by string id: the text of the table, the system's default
// caption ("Error"), the warning beep first.
TEST_F(WlAppTest, AWarningByIdShowsTheTableTextAfterTheWarningBeep) {
  wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
  td::ResetMessageBeepCount();
  app.warnId(12011, nullptr);
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Unable to create status window"}));
  EXPECT_EQ(td::MessageBeepLog(), (std::vector<unsigned>{MB_ICONWARNING}));
}

// The current directory follows setCwd; a directory that is not there
// answers 0 and leaves it.
TEST_F(WlAppTest, SetCwdAnswersWhetherTheDirectoryChanged) {
  wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
  dir.write("work/sub/keep.txt", "");
  char before[512] = {};
  ASSERT_NE(app.getCwd(before, sizeof before), nullptr);
  EXPECT_EQ(app.setCwd(dir.win("work/sub").c_str()), 1);
  char now[512] = {};
  app.getCwd(now, sizeof now);
  EXPECT_EQ(std::string(now), dir.win("work/sub"));
  EXPECT_EQ(app.setCwd(dir.win("work/none").c_str()), 0);
  app.getCwd(now, sizeof now);
  EXPECT_EQ(std::string(now), dir.win("work/sub"));
  app.setCwd(before);
}

TEST_F(WlAppTest, StartMessageIsPrivateAndObjectsAreCounted) {
  const int before = wlApp::liveCount();
  {
    wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(wlApp::liveCount(), before + 1);
    // Not a desktop-wide registered message, whose number other programs
    // could look up and post.
    EXPECT_NE(wlApp::startMessage(), 0u);
    EXPECT_LT(wlApp::startMessage(), 0xC000u);
    EXPECT_NE(wlApp::startMessage(), RegisterWindowMessage("startMsg"));
    EXPECT_EQ(app.m_ctl3d, 0);
  }
  EXPECT_EQ(wlApp::liveCount(), before);
}

TEST_F(WlAppTest, HelpFileLiesBesideTheProgram) {
  HelpFile help(nullptr, "parts.hlp");
  const std::string path = help.GetPath();
  ASSERT_GE(path.size(), 10u);
  EXPECT_EQ(path.substr(path.size() - 10), "\\parts.hlp");
}

std::vector<std::string> g_helpAsked;

LRESULT HelpRecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == MSG_HELP_KEY) {
    g_helpAsked.push_back(std::to_string(w));
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(WlAppTest, F1InADialogOrMenuAsksTheActiveWindowForHelp) {
  WNDCLASS wc{};
  wc.lpfnWndProc = HelpRecordingProc;
  wc.lpszClassName = "WlAppHelpWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND main = CreateWindow("WlAppHelpWnd", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  SetActiveWindow(main);
  g_helpAsked.clear();
  {
    wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
    MSG msg{};
    msg.hwnd = main;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F1;
    msg.lParam = 1;
    // The key goes on to the dialog or menu; 1125 is posted with the code.
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));
    td::RunUntilIdle();
  }
  EXPECT_EQ(g_helpAsked, (std::vector<std::string>{"0", "2"}));
  DestroyWindow(main);
}

}  // namespace wl_app_test
}  // namespace
