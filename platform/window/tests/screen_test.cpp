// The screen the windows are laid out on, headless: the system metrics and
// the work area follow what the display reports (here a stand-in screen
// set through the layer's screen area source), maximising fills the work
// area, and CW_USEDEFAULT cascades top-level windows from its corner.
// Expected values are worked by hand from the stand-in screens and the
// caption height of the metrics table (19).
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace screen_test {

namespace td = kstv::testdriver;
namespace kw = kstv::window;

// The screen the stand-in source reports, and whether it can tell at all.
RECT g_bounds{}, g_work{};
bool g_tells = true;

bool StandIn(RECT* bounds, RECT* workArea) {
  *bounds = g_bounds;
  *workArea = g_work;
  return g_tells;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ScreenWnd";
    ASSERT_NE(RegisterClass(&wc), 0);
    g_tells = true;
  }
  void TearDown() override {
    kw::SetScreenAreaSource(nullptr);
    for (HWND h : td::FindWindows("ScreenWnd", nullptr)) DestroyWindow(h);
    UnregisterClass("ScreenWnd", nullptr);
    DesktopReset();
  }
  // A 1280 x 1024 screen whose top 30 rows a panel keeps.
  static void PanelledScreen() {
    g_bounds = RECT{0, 0, 1280, 1024};
    g_work = RECT{0, 30, 1280, 1024};
    kw::SetScreenAreaSource(&StandIn);
  }
  HWND Overlapped(int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW) {
    return CreateWindow("ScreenWnd", "", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  }
  static RECT RectOf(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  }
  kstv::testing::TestDir dir_;
};

TEST_F(ScreenTest, TheMetricsAndTheWorkAreaAreTheDisplays) {
  PanelledScreen();
  struct Case {
    int index;
    int value;
  };
  // The full-screen client area is the work area less a caption; a
  // maximised window (no borders) is the work area; the mouse may size one
  // up to the screen.
  const Case cases[] = {
      {SM_CXSCREEN, 1280},     {SM_CYSCREEN, 1024},   {SM_CXFULLSCREEN, 1280}, {SM_CYFULLSCREEN, 994 - 19},
      {SM_CXMAXIMIZED, 1280},  {SM_CYMAXIMIZED, 994}, {SM_CXMAXTRACK, 1280},   {SM_CYMAXTRACK, 1024},
      {SM_CYCAPTION, 19},      {SM_CXVSCROLL, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << "metric " << c.index;
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_TRUE(Same(work, g_work));
  RECT desk{};
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desk));
  EXPECT_TRUE(Same(desk, g_bounds));

  // A work area that is no part of the screen is the whole screen.
  g_work = RECT{1200, 30, 1400, 1024};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_TRUE(Same(work, g_bounds));

  // A display that cannot tell, and none (headless): the fixed screen.
  g_tells = false;
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kHeadlessScreenWidth);
  kw::SetScreenAreaSource(nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_TRUE(Same(work, RECT{0, 0, 1024, 768}));

  // Another action, or no rect to fill, is refused.
  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA + 1, 0, &work, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(ScreenTest, AMaximisedWindowFillsTheWorkAreaAndComesBack) {
  PanelledScreen();
  HWND w = Overlapped(100, 120, 300, 200);
  ASSERT_NE(w, nullptr);
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(Same(RectOf(w), g_work));
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(Same(RectOf(w), RECT{100, 120, 400, 320}));
}

TEST_F(ScreenTest, DefaultPlacesCascadeFromTheWorkAreasCornerAndStartAgain) {
  // Room for a 640 x 480 window (the default size) at the corner and one
  // caption lower and further right, not two: the places go corner, one
  // step, corner, one step, whatever place the desktop's cascade was at.
  g_bounds = RECT{0, 0, 1280, 1024};
  g_work = RECT{100, 50, 100 + 640 + 19, 50 + 480 + 19 + 10};
  kw::SetScreenAreaSource(&StandIn);
  const POINT corner{100, 50}, step{119, 69};
  std::vector<POINT> places;
  for (int i = 0; i < 4; ++i) {
    HWND w = Overlapped(CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    ASSERT_NE(w, nullptr);
    const RECT r = RectOf(w);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    places.push_back(POINT{r.left, r.top});
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    const bool atCorner = places[i].x == corner.x && places[i].y == corner.y;
    const bool atStep = places[i].x == step.x && places[i].y == step.y;
    EXPECT_TRUE(atCorner || atStep) << "window " << i << " at " << places[i].x << "," << places[i].y;
    if (i > 0) {
      const bool before = places[i - 1].x == corner.x;
      EXPECT_EQ(atStep, before) << "window " << i << " does not follow window " << i - 1;
    }
  }

  // A window of a size of its own takes the next place, for which it is
  // small enough: one step on from the last.
  HWND sized = Overlapped(CW_USEDEFAULT, 0, 200, 100);
  const RECT s = RectOf(sized);
  const LONG next = places.back().x == corner.x ? 19 : 38;
  EXPECT_EQ(s.left, corner.x + next);
  EXPECT_EQ(s.top, corner.y + next);
  EXPECT_EQ(s.right - s.left, 200);
  // A popup or a child window is put at 0,0.
  HWND popup = Overlapped(CW_USEDEFAULT, CW_USEDEFAULT, 50, 40, WS_POPUP);
  EXPECT_TRUE(Same(RectOf(popup), RECT{0, 0, 50, 40}));
  HWND child = CreateWindow("ScreenWnd", "", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, 10, 10, sized, nullptr,
                            nullptr, nullptr);
  RECT c{};
  GetWindowRect(child, &c);
  POINT origin{0, 0};
  ClientToScreen(sized, &origin);
  EXPECT_EQ(c.left, origin.x);
  EXPECT_EQ(c.top, origin.y);
}

TEST_F(ScreenTest, ThePlacesGoOnOneCaptionApartOnALargeScreen) {
  PanelledScreen();
  HWND first = Overlapped(CW_USEDEFAULT, CW_USEDEFAULT, 300, 200);
  HWND second = Overlapped(CW_USEDEFAULT, CW_USEDEFAULT, 300, 200);
  const RECT a = RectOf(first), b = RectOf(second);
  // Unless the first took the cascade's last place before it starts again.
  if (b.left != g_work.left) {
    EXPECT_EQ(b.left - a.left, 19);
    EXPECT_EQ(b.top - a.top, 19);
  } else {
    EXPECT_EQ(b.top, g_work.top);
  }
  EXPECT_GE(a.top, g_work.top) << "a default place lies in the work area, below the panel";
}

}  // namespace screen_test
}  // namespace
