// The board editor's status bar: the coordinate text, compared with what
// coreutils printf makes of the same format and parts (sign, whole part
// and fraction worked out by hand in the table), and the prompt pane
// shared with the class library's texts.
#include <gtest/gtest.h>

#include <string>

#include "board/view/status_bar.h"
#include "common/settings.h"
#include "platform/framework/frame.h"
#include "board/view/tests/support/board_window.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {

// What coreutils printf prints for one coordinate pair of the format.
std::string Printf(const std::string& sx, int wx, int rx, const std::string& sy, int wy, int ry, int d, int f) {
  const std::string printf = kstv::testing::FindTool("printf");
  std::string out;
  const std::string dd = std::to_string(d), ff = std::to_string(f);
  kstv::testing::RunCapture({printf, "%s%*.*d.%-*.*d, %s%*.*d.%-*.*d", sx, dd, dd, std::to_string(wx), ff, ff,
                             std::to_string(rx), sy, dd, dd, std::to_string(wy), ff, ff, std::to_string(ry)},
                            &out);
  return out;
}

TEST(BoardStatusFormat, MatchesPrintfOfTheHandWorkedParts) {
  struct Case {
    double x, y;
    int digits, fraction;
    // The parts as worked by hand, and the digits the format then uses.
    const char* sx;
    int wx, rx;
    const char* sy;
    int wy, ry;
    int d, f;
  } cases[] = {
      {12.25, -0.5, 4, 2, " ", 12, 25, "-", 0, 50, 4, 2},
      // 0.999 x 100 + 0.5 rounds to 100, which carries into the whole part.
      {1.999, 0.0, 4, 2, " ", 2, 0, " ", 0, 0, 4, 2},
      // 5 + 3 exceeds 7: both fall to 3.
      {12.25, -0.5, 5, 3, " ", 12, 250, "-", 0, 500, 3, 3},
      // No fraction digits: a bare point; .25 rounds down, .5 carries up.
      {12.25, -12.5, 4, 0, " ", 12, 0, "-", 13, 0, 4, 0},
      // A whole part longer than the least digits shows in full.
      {123456.5, -7.125, 4, 2, " ", 123456, 50, "-", 7, 13, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " digits " + std::to_string(c.digits) +
                 " fraction " + std::to_string(c.fraction));
    const std::string want = Printf(c.sx, c.wx, c.rx, c.sy, c.wy, c.ry, c.d, c.f);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(FormatStatusXY(c.x, c.y, c.digits, c.fraction), want);
  }
  EXPECT_EQ(FormatStatusXY(12.25, -0.5, 4, 2), " 0012.25, -0000.50");
  EXPECT_EQ(FormatStatusXY(12.25, 0, 4, 0), " 0012.,  0000.");
}

// The program's main frame with the board status bar, headless. The bar
// is the program's one and other tests of the program write to it first,
// so each test takes it back to how the frame made it: no writer made yet,
// the library's texts let in; the settings it changes are given back.
class BoardStatusBar : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = board_window::SharedMainFrame();
    ASSERT_NE(frame, nullptr);
    bar = board_window::SharedStatusBar();
    ASSERT_NE(bar, nullptr);
    bar->writerMade = 0;
    bar->SetFrameTexts(1);
    xyWidth = g_statusXYWidth.m_value;
    cmdWidth = g_statusCmdWidth.m_value;
  }
  void TearDown() override {
    g_statusXYWidth.m_value = xyWidth;
    g_statusCmdWidth.m_value = cmdWidth;
  }
  std::string Pane(int i) const { return bar->GetPaneText(i).str(); }
  // The right edge of each pane, as the control lays them out.
  int Edge(int i) const {
    int edges[3] = {};
    ::SendMessage(bar->m_hWnd, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    return edges[i];
  }
  CFrameWnd* frame = nullptr;
  PCBStatusBarCtrl* bar = nullptr;
  int xyWidth = 0;
  int cmdWidth = 0;
};

TEST_F(BoardStatusBar, FirstWriterSetsWidthsAndPromptKeepsLibraryTextsOut) {
  // Negative widths in the ini file count as their size.
  g_statusXYWidth.m_value = -120;
  g_statusCmdWidth.m_value = 90;
  bar->SetPaneText(1, "before");
  PCBStatusBar status(frame);
  // The first writer made reset the panes.
  EXPECT_EQ(Pane(0), " 0000.00,  0000.00");
  EXPECT_EQ(Pane(1), "");
  EXPECT_EQ(Pane(2), "");
  EXPECT_EQ(Edge(0), 120);
  ::SendMessage(bar->m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Ready"));
  EXPECT_EQ(Pane(1), "Ready");
  EXPECT_EQ(status.SetText("Pick the first point"), 1);
  ::SendMessage(bar->m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Menu help"));
  EXPECT_EQ(Pane(1), "Pick the first point");
  status.ClearText();
  EXPECT_EQ(Pane(1), "");
  ::SendMessage(bar->m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Menu help"));
  EXPECT_EQ(Pane(1), "Menu help");
  status.ShowXY(12.25, -0.5);
  EXPECT_EQ(Pane(0), " 0012.25, -0000.50");
  status.SetAuxText("Trace");
  EXPECT_EQ(Pane(2), "Trace");
  // A second writer leaves the panes and widths as they are.
  PCBStatusBar second(frame);
  EXPECT_EQ(Pane(2), "Trace");
  // Without a frame nothing is written.
  PCBStatusBar none(nullptr);
  EXPECT_EQ(none.SetText("x"), 0);
  EXPECT_EQ(Pane(1), "Menu help");
  // The panes are set up once per program.
  PCBStatusBarCtrl another;
  EXPECT_FALSE(another.CreatePanes(frame));
}

}  // namespace
