// Edge auto-pan on a headless window with the fixed clock. The window's
// handler feeds every mouse move to the auto-pan object and records the
// scroll requests; its window procedure hands timer events to Step. All
// expected zones, margins and times are worked out by hand from the band
// rules: on a W x H client with band width d, x < d is the left column,
// else x >= W - d the right one; within a column y < d is the top band,
// else y >= H - d the bottom one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/wnd_handler.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/view/auto_pan.h"
#include "schematic/render/cursor_set.h"

namespace {
namespace auto_pan_test {

namespace td = kstv::testdriver;

constexpr unsigned kTimerId = 2;
constexpr std::int64_t kStart = 1700000000;

CAutoPan* g_pan = nullptr;

struct ScrollCall {
  int h, v;
  bool outsideStep;
  DWORD at;
};

class PanWindow : public CWndHandler {
 public:
  explicit PanWindow(HWND hwnd) : CWndHandler(hwnd, nullptr) {}
  void OnMouseMove(int x, int y, unsigned flags) override {
    lastZone = g_pan->Track(this, x, y, (flags & MK_LBUTTON) ? 1 : 0, 0);
  }
  void AutoScroll(int h, int, int v, int) override {
    scrolls.push_back({h, v, g_pan->IsOutsideStep(), GetTickCount()});
    // The scrolling's own mouse moves arrive while the step runs.
    if (trackDuringStep) busyAnswer = g_pan->Track(this, 100, 50, 1, 0);
  }
  std::vector<ScrollCall> scrolls;
  int lastZone = -1;
  bool trackDuringStep = false;
  int busyAnswer = -1;
};

PanWindow* g_window = nullptr;
std::vector<LRESULT> g_stepAnswers;

LRESULT PanWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER && g_pan) {
    g_stepAnswers.push_back(g_pan->Step(wParam));
    return 0;
  }
  LRESULT result = 0;
  if (g_window && g_window->hwnd == hwnd && g_window->Dispatch(msg, wParam, lParam, &result)) return result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class AutoPanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    KernelSetFakeTime(kStart);
    WNDCLASS wc{};
    wc.lpfnWndProc = PanWndProc;
    wc.lpszClassName = "AutoPanTestWnd";
    RegisterClass(&wc);
    g_stepAnswers.clear();
    CCursorSet::SetShape(1);
  }
  void TearDown() override {
    g_pan = nullptr;
    g_window = nullptr;
    for (PanWindow* w : windows_) {
      DestroyWindow(w->hwnd);
      delete w;
    }
    KernelClearFakeTime();
    DesktopReset();
  }
  // A focused popup window with a client area of w x h.
  PanWindow* MakeWindow(int w, int h) {
    HWND hwnd = CreateWindow("AutoPanTestWnd", "pan", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                             nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    auto* window = new PanWindow(hwnd);
    windows_.push_back(window);
    g_window = window;
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right - client.left, w);
    EXPECT_EQ(client.bottom - client.top, h);
    SetFocus(hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    return window;
  }
  // A mouse move through the window's queue, with the left button held when
  // dragging.
  int Move(PanWindow* w, int x, int y, bool dragging = true) {
    w->lastZone = -1;
    td::MouseMove(w->hwnd, x, y, dragging ? MK_LBUTTON : 0);
    td::RunUntilIdle();
    return w->lastZone;
  }

  kstv::testing::TestDir dir_;
  std::vector<PanWindow*> windows_;
  // The program's cursor set, through which auto-pan shows its arrows.
  CCursorSet cursors_;
};

TEST_F(AutoPanTest, SettingsAreClampedAndTheMarginFollowsTheScreen) {
  CAutoPan pan(9, 300, kTimerId, 0);
  EXPECT_EQ(pan.GetHotZonePercent(), 5u);
  // The headless screen is 1024 x 768: 1024 * 5 / 200 = 25.6 -> 25.
  EXPECT_EQ(pan.GetMargin(), 25);
  EXPECT_EQ(CAutoPan::MarginFor(5, 1280, 1024), 32);   // 1280 * 5 / 200
  EXPECT_EQ(CAutoPan::MarginFor(5, 1024, 1280), 32);   // the larger side counts
  EXPECT_EQ(CAutoPan::MarginFor(0xFFFFFFFFu, 1280, 1024), 32);  // any large percent is 5
  EXPECT_EQ(CAutoPan::MarginFor(3, 1280, 1024), 19);   // 3840 / 200 = 19.2
  pan.SetHotZonePercent(2);
  EXPECT_EQ(pan.GetHotZonePercent(), 2u);
  EXPECT_EQ(pan.GetMargin(), 10);  // 2048 / 200
  pan.SetDelay(-3);
  EXPECT_EQ(pan.GetDelay(), 0);
  pan.SetDelay(7000);
  EXPECT_EQ(pan.GetDelay(), 5000);
  CAutoPan defaults(1, -1, kTimerId, 1);
  EXPECT_EQ(defaults.GetDelay(), 0);
  EXPECT_EQ(defaults.GetCurrentZone(), 0);
  EXPECT_EQ(defaults.GetSavedCursor(), -1);
  EXPECT_EQ(defaults.GetWindow(), nullptr);
  EXPECT_EQ(defaults.GetTimer(), 0u);
}

TEST_F(AutoPanTest, ZonesAndCursorsOfTheBands) {
  // Stop-outside mode: every pixel 0..w-1, 0..h-1 counts as inside.
  CAutoPan pan(5, 300, kTimerId, 1);  // band 25 px
  g_pan = &pan;
  PanWindow* w = MakeWindow(200, 100);
  struct Case {
    int x, y, zone, cursor;
  } cases[] = {
      {100, 50, 0, 1},   // middle: the shape in force stays
      {100, 0, 1, 5},    {100, 24, 1, 5},   // top
      {175, 0, 2, 6},    {199, 24, 2, 6},   // top right (x >= 200 - 25)
      {175, 25, 3, 8},   {199, 74, 3, 8},   // right
      {175, 75, 4, 11},  {199, 99, 4, 11},  // bottom right (y >= 100 - 25)
      {25, 75, 5, 9},    {174, 99, 5, 9},   // bottom
      {0, 75, 6, 10},    {24, 99, 6, 10},   // bottom left
      {0, 25, 7, 12},    {24, 74, 7, 12},   // left
      {0, 0, 8, 7},      {24, 24, 8, 7},    // top left
      {25, 25, 0, 1},    {174, 74, 0, 1},   // the inner corners are outside the bands
  };
  for (const Case& c : cases) {
    pan.Stop();
    Move(w, 100, 50);
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(Move(w, c.x, c.y), c.zone);
    EXPECT_EQ(pan.GetZone(c.x, c.y, nullptr), c.zone);
    EXPECT_EQ(CCursorSet::GetShape(), c.cursor);
    EXPECT_EQ(pan.GetTimer() != 0, c.zone != 0);
  }
  // Without a drag, a point off the window is in no zone.
  pan.Stop();
  Move(w, 100, 50, false);
  EXPECT_EQ(pan.GetZone(-3, 50, nullptr), 0);
  EXPECT_EQ(pan.GetZone(100, 100, nullptr), 0);

  // A window narrower than two bands: x = 20 is both < 25 and >= 40 - 25;
  // the left column wins.
  pan.Stop();
  PanWindow* narrow = MakeWindow(40, 100);
  EXPECT_EQ(Move(narrow, 20, 50), 7);
  EXPECT_EQ(Move(narrow, 30, 50), 3);
}

TEST_F(AutoPanTest, TheWindowEdgeCountsByMode) {
  PanWindow* w = MakeWindow(200, 100);
  struct Case {
    int stopOutside, x, y, zone, outside;
  } cases[] = {
      // keep-panning mode: off unless 0 < x <= w and 0 < y <= h
      {0, 0, 50, 7, 1},   {0, 200, 50, 3, 0}, {0, 100, 0, 1, 1}, {0, 100, 100, 5, 0},
      {0, -1, 50, 7, 1},  {0, 201, 50, 3, 1},
      // stop-outside mode: off unless 0 <= x < w and 0 <= y < h
      {1, 0, 50, 7, 0},   {1, 200, 50, 3, 1}, {1, 100, 0, 1, 0}, {1, 100, 100, 5, 1},
  };
  for (const Case& c : cases) {
    CAutoPan pan(5, 300, kTimerId, c.stopOutside);
    g_pan = &pan;
    Move(w, 100, 50);  // stores the window and the drag
    SCOPED_TRACE(std::to_string(c.stopOutside) + ": " + std::to_string(c.x) + "," + std::to_string(c.y));
    int outside = -1;
    EXPECT_EQ(pan.GetZone(c.x, c.y, &outside), c.zone);
    EXPECT_EQ(outside, c.outside);
    pan.Stop();
  }
}

TEST_F(AutoPanTest, FirstStepAfterTheFullDelayThenEveryHalf) {
  CAutoPan pan(5, 300, kTimerId, 0);
  g_pan = &pan;
  PanWindow* w = MakeWindow(200, 100);
  EXPECT_EQ(Move(w, 100, 50), 0);
  EXPECT_EQ(Move(w, 100, 10), 1);
  const DWORD entered = GetTickCount();
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW_NORTH);
  EXPECT_EQ(pan.GetSavedCursor(), 1);
  td::AdvanceTime(299);
  EXPECT_TRUE(w->scrolls.empty());
  td::AdvanceTime(1);  // 300
  td::AdvanceTime(150);  // 450
  td::AdvanceTime(149);  // 599
  td::AdvanceTime(1);  // 600
  ASSERT_EQ(w->scrolls.size(), 3u);
  const DWORD at[] = {300, 450, 600};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w->scrolls[i].at - entered, at[i]) << i;
    EXPECT_EQ(w->scrolls[i].h, kPanScrollNone);
    EXPECT_EQ(w->scrolls[i].v, kPanScrollBack);
    EXPECT_FALSE(w->scrolls[i].outsideStep);
  }
  EXPECT_EQ(g_stepAnswers, (std::vector<LRESULT>{0, 0, 0}));
  // A move within the same zone keeps the timer's rhythm.
  Move(w, 120, 5);
  td::AdvanceTime(150);
  EXPECT_EQ(w->scrolls.size(), 4u);
  // Another zone starts again with the full delay and scrolls its way.
  Move(w, 190, 5);  // top right
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW_NORTHEAST);
  td::AdvanceTime(299);
  EXPECT_EQ(w->scrolls.size(), 4u);
  td::AdvanceTime(1);
  ASSERT_EQ(w->scrolls.size(), 5u);
  EXPECT_EQ(w->scrolls[4].h, kPanScrollForward);
  EXPECT_EQ(w->scrolls[4].v, kPanScrollBack);
  // Back to the middle: the timer ends and the saved shape comes back.
  EXPECT_EQ(Move(w, 100, 50), 0);
  EXPECT_EQ(pan.GetTimer(), 0u);
  EXPECT_EQ(CCursorSet::GetShape(), 1);
  EXPECT_EQ(pan.GetSavedCursor(), -1);
  td::AdvanceTime(1000);
  EXPECT_EQ(w->scrolls.size(), 5u);
}

TEST_F(AutoPanTest, EachZoneScrollsItsWay) {
  CAutoPan pan(5, 100, kTimerId, 0);
  g_pan = &pan;
  PanWindow* w = MakeWindow(200, 100);
  const struct {
    int x, y, h, v;
  } cases[] = {{100, 5, -1, 2}, {195, 5, 3, 2},  {195, 50, 3, -1}, {195, 95, 3, 3},
               {100, 95, -1, 3}, {5, 95, 2, 3}, {5, 50, 2, -1},   {5, 5, 2, 2}};
  for (const auto& c : cases) {
    Move(w, 100, 50);
    w->scrolls.clear();
    Move(w, c.x, c.y);
    td::AdvanceTime(100);
    ASSERT_EQ(w->scrolls.size(), 1u) << c.x << "," << c.y;
    EXPECT_EQ(w->scrolls[0].h, c.h) << c.x << "," << c.y;
    EXPECT_EQ(w->scrolls[0].v, c.v) << c.x << "," << c.y;
  }
}

TEST_F(AutoPanTest, AShapeAToolSetMeanwhileStays) {
  CAutoPan pan(5, 300, kTimerId, 0);
  g_pan = &pan;
  PanWindow* w = MakeWindow(200, 100);
  CCursorSet::SetShape(3);
  Move(w, 100, 50);
  Move(w, 5, 50);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW_WEST);
  CCursorSet::SetShape(4);  // a tool's own shape
  Move(w, 100, 50);
  EXPECT_EQ(CCursorSet::GetShape(), 4);
  EXPECT_EQ(pan.GetSavedCursor(), -1);
  // Stop gives back the saved shape over an arrow.
  Move(w, 5, 50);
  pan.Stop();
  EXPECT_EQ(CCursorSet::GetShape(), 4);
  EXPECT_EQ(pan.GetWindow(), nullptr);
}

TEST_F(AutoPanTest, APointerOutsideTheWindowDuringADrag) {
  PanWindow* w = MakeWindow(200, 100);
  // Keep-panning mode: each move outside scrolls once at once, then panning
  // stops.
  {
    CAutoPan pan(5, 300, kTimerId, 0);
    g_pan = &pan;
    SetCapture(w->hwnd);
    Move(w, 100, 50);
    EXPECT_EQ(Move(w, -10, 50), 0);
    ASSERT_EQ(w->scrolls.size(), 1u);
    EXPECT_EQ(w->scrolls[0].h, kPanScrollBack);
    EXPECT_EQ(w->scrolls[0].v, kPanScrollNone);
    EXPECT_TRUE(w->scrolls[0].outsideStep);
    EXPECT_FALSE(pan.IsOutsideStep());
    EXPECT_EQ(pan.GetTimer(), 0u);
    EXPECT_EQ(pan.GetWindow(), nullptr);
    EXPECT_EQ(Move(w, -10, 60), 0);
    EXPECT_EQ(w->scrolls.size(), 2u);
    td::AdvanceTime(1000);
    EXPECT_EQ(w->scrolls.size(), 2u);
    ReleaseCapture();
  }
  // Stop-outside mode: leaving the window ends panning without a step.
  {
    w->scrolls.clear();
    CAutoPan pan(5, 300, kTimerId, 1);
    g_pan = &pan;
    SetCapture(w->hwnd);
    Move(w, 100, 50);
    EXPECT_EQ(Move(w, 5, 50), 7);
    EXPECT_EQ(Move(w, -10, 50), 0);
    EXPECT_EQ(pan.GetWindow(), nullptr);
    EXPECT_EQ(CCursorSet::GetShape(), 1);
    td::AdvanceTime(1000);
    EXPECT_TRUE(w->scrolls.empty());
    ReleaseCapture();
  }
}

TEST_F(AutoPanTest, FocusBusyAndForeignTimers) {
  CAutoPan pan(5, 300, kTimerId, 0);
  g_pan = &pan;
  PanWindow* w = MakeWindow(200, 100);
  Move(w, 100, 50);
  Move(w, 100, 5);
  // A timer event that is not ours is refused.
  EXPECT_EQ(pan.Step(pan.GetTimer() + 1), -1);
  // Tracking while a step runs answers the zone and changes nothing.
  w->trackDuringStep = true;
  td::AdvanceTime(300);
  ASSERT_EQ(w->scrolls.size(), 1u);
  EXPECT_EQ(w->busyAnswer, 1);
  EXPECT_EQ(pan.GetCurrentZone(), 1);
  EXPECT_NE(pan.GetTimer(), 0u);
  w->trackDuringStep = false;
  // Losing the focus ends panning at the next step.
  PanWindow* other = MakeWindow(50, 50);
  ASSERT_EQ(GetFocus(), other->hwnd);
  td::AdvanceTime(150);
  EXPECT_EQ(w->scrolls.size(), 1u);
  EXPECT_EQ(pan.GetWindow(), nullptr);
  EXPECT_EQ(pan.GetCurrentZone(), 0);
  EXPECT_EQ(CCursorSet::GetShape(), 1);
  // And a mouse move without the focus reports zone 0.
  EXPECT_EQ(pan.Track(w, 100, 5, 1, 0), 0);
  EXPECT_EQ(pan.GetWindow(), nullptr);
}

}  // namespace auto_pan_test
}  // namespace
