// The View menu's In, Out, Area and Pan chosen by the user (no command
// file playing): each starts its mouse tool, whose click or area the plot
// window's handlers then take, and says on the status line what to do; no
// line is recorded until the click. A label tool still waiting for its
// placement ends first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "plot/window/label_tools.h"
#include "plot/window/plot_mouse_state.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/plot_menu_routines.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace view_mouse_modes_test {

// The status line's last text.
class StatusHost : public tracetest::RecordingHost {
 public:
  void StatusLineSetText(const char* text) override { status = text ? text : ""; }
  std::string status;
};

class ViewMouseModes : public ::testing::Test {
 protected:
  ViewMouseModes() : hand({tracetest::RampSection()}), fixture(hand.doc) {}
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    g_labelTool = LabelToolState{};
    ASSERT_NE(fixture.plot, nullptr);
    ASSERT_EQ(StartCommandLog(dir.win("rec.cmd").c_str()), 1);
  }
  void TearDown() override {
    StopCommandLog();
    g_labelTool = LabelToolState{};
    DesktopReset();
  }

  kstv::testing::TestDir dir;
  StatusHost host;
  tracetest::HandDocument hand;
  tracetest::TracePlot fixture;
};

TEST_F(ViewMouseModes, EachViewCommandStartsItsToolWithItsPrompt) {
  const struct {
    int which, tool;
    const char* prompt;
  } cases[] = {{kViewIn, kToolViewIn, "Click at the desired center of zoom in operation."},
               {kViewOut, kToolViewOut, "Click at the desired center of zoom out operation."},
               {kViewArea, kToolViewArea, "Specify an area"},
               {kViewPan, kToolPan, "Click at the desired center of zoom pan operation."}};
  for (const auto& c : cases) {
    g_labelTool.toolCode = kToolNone;
    host.status.clear();
    OnViewCommand(c.which);
    EXPECT_EQ(g_labelTool.toolCode, c.tool) << c.prompt;
    EXPECT_EQ(host.status, c.prompt);
  }
  // Only the header line: nothing is recorded before the click.
  StopCommandLog();
  EXPECT_EQ(kstv::testing::ReadLines(dir.host("rec.cmd")).size(), 1u);
}

TEST_F(ViewMouseModes, AWaitingLabelToolEndsBeforeTheZoomTool) {
  LabelToolStart(kToolLine);
  ASSERT_NE(g_labelTool.pendingLabel, nullptr);
  OnViewCommand(kViewIn);
  EXPECT_EQ(g_labelTool.pendingLabel, nullptr);
  EXPECT_EQ(g_labelTool.toolCode, kToolViewIn);
}

}  // namespace view_mouse_modes_test
}  // namespace
