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

TEST_F(WlAppTest, StartMessageIsRegisteredAndObjectsAreCounted) {
  const int before = wlApp::liveCount();
  {
    wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(wlApp::liveCount(), before + 1);
    EXPECT_NE(wlApp::startMessage(), 0u);
    EXPECT_EQ(wlApp::startMessage(), RegisterWindowMessage("startMsg"));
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

}  // namespace wl_app_test
}  // namespace
