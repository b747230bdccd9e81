// The status line: pane layout by weights, the help-text rule, cut and
// unchanged texts, panes that do not exist, and the sink that takes the
// texts while no line exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "winlayer/wl_status.h"

namespace {
namespace wl_status_test {

namespace td = kstv::testdriver;

std::string PaneText(HWND pane) {
  char buf[256] = "";
  GetWindowText(pane, buf, sizeof buf);
  return buf;
}

TEST(WlStatusLine, SinkTakesTextsUnderTheLinesRulesWhileNoLineExists) {
  std::vector<std::string> seen;
  wlStatusLine::setSink([&](const char* t) { seen.emplace_back(t); });
  EXPECT_EQ(wlStatusLine::setText(" Step 1", -1, 0), 1);
  EXPECT_EQ(wlStatusLine::setText(" Step 1", -1, 0), 0);       // unchanged
  EXPECT_EQ(wlStatusLine::setText("other pane", 1, 0), 1);     // no pane 1: its number
  EXPECT_EQ(wlStatusLine::setText("File menu help", -1, 1), 0);  // a command text shows
  wlStatusLine::setText(std::string(120, 'a').c_str(), -1, 0);
  wlStatusLine::setText("", -1, 0);                  // a command clears the line
  wlStatusLine::setText("File menu help", -1, 1);    // help texts show again
  wlStatusLine::setText("Edit menu help", -1, 1);    // and replace each other
  wlStatusLine::setText("Saved", -1, 0);             // a command text replaces help
  EXPECT_EQ(seen, (std::vector<std::string>{" Step 1", std::string(102, 'a'), "", "File menu help",
                                            "Edit menu help", "Saved"}));
  wlStatusLine::setSink(nullptr);
  wlStatusLine::setText("dropped", -1, 0);
  EXPECT_EQ(wlStatusLine::text(), "dropped");
  wlStatusLine::setSink(nullptr);
}

TEST(WlStatusLine, PaneGeometryFollowsTheWeights) {
  // Weights 1, 2, 1 on a client 404 wide with characters 8 wide, by hand:
  // avail = 404 - 16 = 388; widths 1*388/4 - 8 = 89, 2*388/4 - 8 = 186,
  // 89; x = 0 + 0 + 8 = 8, 97 + 4 + 8 = 109, 291 + 8 + 8 = 307.
  struct Row {
    int weight, before, x, width;
  };
  const Row rows[] = {{1, 0, 8, 89}, {2, 1, 109, 186}, {1, 3, 307, 89}};
  for (int i = 0; i < 3; ++i) {
    int x = 0, width = 0;
    wlStatusLine::paneGeometry(rows[i].weight, rows[i].before, 4, 3, i, 404, 8, &x, &width);
    EXPECT_EQ(x, rows[i].x) << i;
    EXPECT_EQ(width, rows[i].width) << i;
  }
  // One pane from charWidth to the client width less charWidth.
  int x = 0, width = 0;
  wlStatusLine::paneGeometry(1, 0, 1, 1, 0, 404, 8, &x, &width);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(x + width, 396);
}

class WlStatusLineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "WlStatusParent";
    RegisterClass(&wc);
    // A client 402 wide: the line is 404 wide.
    frame = CreateWindow("WlStatusParent", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 402, 300, nullptr, nullptr,
                         nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(frame);
    DesktopReset();
  }
  kstv::testing::TestDir dir;
  HWND frame = nullptr;
};

TEST_F(WlStatusLineWindow, LineSitsAtTheBottomWithPanesPlacedByWeight) {
  const int weights[] = {1, 2, 1};
  wlStatusLine line(frame, 1, 3, weights, 0);
  ASSERT_NE(line.m_hwnd, nullptr);
  ASSERT_EQ(line.m_paneCount, 3);
  ASSERT_GT(line.m_charWidth, 0);
  RECT r{};
  GetWindowRect(line.m_hwnd, &r);
  EXPECT_EQ(r.right - r.left, 404);
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_EQ(r.bottom - r.top, line.m_charHeight + 6);
  EXPECT_EQ(line.m_paneTop, (line.m_charHeight + 6 - line.m_charHeight) / 2 - 1);
  // Each pane window where the weights put it, with this font's width.
  int before = 0;
  for (int i = 0; i < 3; ++i) {
    int x = 0, width = 0;
    wlStatusLine::paneGeometry(weights[i], before, 4, 3, i, 404, line.m_charWidth, &x, &width);
    before += weights[i];
    RECT p{};
    GetWindowRect(line.m_panes[i].window, &p);
    POINT origin{p.left, p.top};
    ScreenToClient(line.m_hwnd, &origin);
    EXPECT_EQ(origin.x, x) << i;
    EXPECT_EQ(p.right - p.left, width) << i;
    EXPECT_EQ(PaneText(line.m_panes[i].window), " ") << i;
  }
  // A new frame width lays the panes out again.
  line.resize(0, 0, 602, 300);
  GetWindowRect(line.m_hwnd, &r);
  EXPECT_EQ(r.right - r.left, 604);
  int x = 0, width = 0;
  wlStatusLine::paneGeometry(2, 1, 4, 3, 1, 604, line.m_charWidth, &x, &width);
  RECT p{};
  GetWindowRect(line.m_panes[1].window, &p);
  EXPECT_EQ(p.right - p.left, width);
}

TEST_F(WlStatusLineWindow, HelpTextNeverCoversACommandText) {
  wlStatusLine line(frame, 1, 1, nullptr, 0);
  HWND pane = line.m_panes[0].window;
  ASSERT_NE(pane, nullptr);
  EXPECT_NE(wlStatusLine::setText("Extracting Gain Bandwidth parameters...", -1, 0), 0);
  EXPECT_EQ(wlStatusLine::setText("Open a model library", -1, 1), 0);
  EXPECT_EQ(PaneText(pane), " Extracting Gain Bandwidth parameters...");
  EXPECT_EQ(wlStatusLine::setTextId(12011, -1, 1), 0);  // the same rule before loading
  // Cleared by a command, help texts come and go.
  wlStatusLine::setText("", -1, 0);
  EXPECT_EQ(PaneText(pane), " ");
  wlStatusLine::setText("Open a model library", -1, 1);
  EXPECT_EQ(PaneText(pane), " Open a model library");
  wlStatusLine::setText("Save the library", -1, 1);
  EXPECT_EQ(PaneText(pane), " Save the library");
  // The same text again changes no window but still counts as a command
  // text: the help that follows is refused.
  wlStatusLine::setText("Done", -1, 0);
  EXPECT_EQ(wlStatusLine::setText("Done", -1, 0), 0);
  EXPECT_EQ(line.m_hasText, 1);
  EXPECT_EQ(line.m_helpShown, 0);
  EXPECT_EQ(wlStatusLine::setText("help", -1, 1), 0);
  EXPECT_EQ(wlStatusLine::text(), "Done");
}

TEST_F(WlStatusLineWindow, LongTextsAreCutAndMissingPanesAnswerTheirNumber) {
  wlStatusLine line(frame, 1, 1, nullptr, 0);
  HWND pane = line.m_panes[0].window;
  const std::string text150(150, 'x');
  wlStatusLine::setText(text150.c_str(), -1, 0);
  EXPECT_EQ(PaneText(pane), " " + std::string(102, 'x'));
  EXPECT_EQ(wlStatusLine::setText("two", 2, 0), 2);  // no pane 2
  // A weight list with a 0 in it counts every pane as weight 1.
  const int weights[] = {3, 0};
  {
    wlStatusLine two(frame, 1, 2, weights, -1);
    EXPECT_EQ(two.m_weightSum, 2);
    EXPECT_EQ(two.m_panes[0].weight, 1);
    EXPECT_EQ(wlStatusLine::setText("none", -1, 0), -1);  // no default pane
    EXPECT_EQ(PaneText(two.m_panes[0].window), " ");
    EXPECT_GT(wlStatusLine::setText("second", 1, 0), 0);
    EXPECT_EQ(PaneText(two.m_panes[1].window), " second");
    // Closing destroys the panes; texts then change nothing.
    EXPECT_EQ(two.closing(), 1);
    EXPECT_EQ(wlStatusLine::setText("gone", 1, 0), 0);
  }
  // The first line serves no more once the later one is gone: the sink does.
  EXPECT_EQ(wlStatusLine::text(), "");
}

TEST_F(WlStatusLineWindow, PanesHaveSunkenFramesOnTheLightGreyLine) {
  wlStatusLine line(frame, 1, 1, nullptr, 0);
  td::RunUntilIdle();
  HWND pane = line.m_panes[0].window;
  RECT r{};
  GetWindowRect(pane, &r);
  const int right = r.right - r.left - 1;
  const int bottom = r.bottom - r.top - 1;
  ASSERT_GT(right, 4);
  ASSERT_GT(bottom, 4);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF white = RGB(255, 255, 255);
  HDC dc = GetDC(pane);
  // Lines leave their last pixel out: the shadow runs from the top right
  // corner to the top left and down to (0, bottom - 1); the white from
  // (0, bottom) to the bottom right and up to (right, 1).
  struct Row {
    int x, y;
    COLORREF colour;
  };
  const Row rows[] = {{right, 0, shadow},      {right / 2, 0, shadow}, {0, 0, shadow},
                      {0, bottom - 1, shadow}, {0, bottom, white},     {right / 2, bottom, white},
                      {right, bottom, white},  {right, 1, white}};
  for (const Row& row : rows)
    EXPECT_EQ(GetPixel(dc, row.x, row.y), row.colour) << row.x << "," << row.y;
  ReleaseDC(pane, dc);
  // Left of the pane the line shows its light grey background.
  HDC lineDc = GetDC(line.m_hwnd);
  EXPECT_EQ(GetPixel(lineDc, line.m_charWidth / 2, line.m_height / 2), RGB(0xC0, 0xC0, 0xC0));
  ReleaseDC(line.m_hwnd, lineDc);
}

TEST_F(WlStatusLineWindow, WithoutItsWindowTheLineWarnsAndTextsChangeNothing) {
  td::ClearMessageBoxLog();
  std::vector<std::string> seen;
  wlStatusLine::setSink([&](const char* t) { seen.emplace_back(t); });
  HWND gone = CreateWindow("WlStatusParent", "gone", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  {
    wlStatusLine line(gone, 1, 1, nullptr, 0);
    EXPECT_EQ(line.m_hwnd, nullptr);
    EXPECT_EQ(line.m_paneCount, 0);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find("Unable to create status window"), std::string::npos);
    EXPECT_EQ(wlStatusLine::setText("Extracting...", -1, 0), 0);  // default pane 0 is no pane
    EXPECT_EQ(wlStatusLine::text(), "");
  }
  EXPECT_TRUE(seen.empty());
  wlStatusLine::setSink(nullptr);
}

}  // namespace wl_status_test
}  // namespace
