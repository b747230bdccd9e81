// The window device on a headless window of 300 x 200 pixels with the base
// extent the edit window gives it on this display (508 x 286 mm: 2000 x
// 1126 hundredths of an inch at zoom 100): zoom steps and the largest
// magnification, scrolling with the overscroll margin, edge panning, the
// grid dots at the pixels the isotropic mapping puts them (worked out here
// from the mapping's definition), nested passes, handles, and the clipboard
// copy read back by another process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/window_device.h"

namespace {
namespace window_device_test {

constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr int kBaseX = 2000;  // 10 * 508 * 1000 / (10 * 254)
constexpr int kBaseY = 1126;  // 10 * 286 * 1000 / (10 * 254)

class WindowDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DeviceTestWindow";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_TRUE(RegisterClass(&wc));
    }
    window_ = CreateWindowEx(0, "DeviceTestWindow", "", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window_, nullptr);
    savedGrid_ = g_gridSize.m_value;
    savedGridOn_ = g_gridOn.m_value;
    g_gridSize.m_value = 10;
    g_gridOn.m_value = 1;
  }
  void TearDown() override {
    g_gridSize.m_value = savedGrid_;
    g_gridOn.m_value = savedGridOn_;
    DestroyWindow(window_);
    DesktopReset();
  }
  // A pass on the window at zoom 100 with the edit window's base extent.
  void Start(CWindowDevice* d) {
    ASSERT_TRUE(d->BeginDocument(1, nullptr, nullptr));
    d->SetBaseExtent(kBaseX, kBaseY);
  }
  // The window's pixels, rows top-down.
  std::vector<COLORREF> Pixels() {
    HDC dc = GetDC(window_);
    std::vector<COLORREF> px(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) px[static_cast<std::size_t>(y) * kWidth + x] = GetPixel(dc, x, y);
    ReleaseDC(window_, dc);
    return px;
  }
  void FillWindow(COLORREF colour) {
    HDC dc = GetDC(window_);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(window_, dc);
  }

  kstv::testing::TestDir dir_;
  HWND window_ = nullptr;
  int savedGrid_ = 10;
  int savedGridOn_ = 1;
};

TEST_F(WindowDeviceTest, ZoomStepsAndTheLargestMagnification) {
  const struct {
    int zoom, step, expected;
  } cases[] = {{100, -50, 66}, {100, 50, 150}, {15, -50, 10}, {10, -50, 10}, {10, -1, 10}};
  for (const auto& c : cases) {
    CWindowDevice d(window_);
    Start(&d);
    d.SetZoomValue(c.zoom);
    d.Zoom(c.step, nullptr);
    EXPECT_EQ(d.GetZoom(), c.expected) << c.zoom << " " << c.step;
    d.EndDocument(1, 0);
  }
  // A base of 100 x 60: 600 % leaves 16 x 10 units; 900 % would leave 11 x 6,
  // too small, so the zoom stays.
  CWindowDevice d(window_);
  ASSERT_TRUE(d.BeginDocument(1, nullptr, nullptr));
  d.SetBaseExtent(100, 60);
  d.Zoom(500, nullptr);
  EXPECT_EQ(d.GetZoom(), 600);
  EXPECT_EQ(d.GetExtent(), CSchPoint(16, 10));
  d.Zoom(50, nullptr);
  EXPECT_EQ(d.GetZoom(), 600);
  EXPECT_EQ(d.GetExtent(), CSchPoint(16, 10));
  d.EndDocument(1, 0);
}

TEST_F(WindowDeviceTest, ScrollingLeftOfTheOriginShiftsTheDrawingUpToTheMargin) {
  CWindowDevice d(window_);
  Start(&d);
  d.SetDrawOrigin(50, 0);
  CSchPoint visible;
  // (scroll, origin, overscroll, visible left edge) after each step.
  const struct {
    int dx, origin, overscroll, left;
  } steps[] = {{-10, 0, -10, -10}, {-10, 0, -20, -20}, {-10, 0, -30, -30}, {-10, 0, -40, -40},
               {-10, 0, -50, -50}, {-10, 0, -50, -50},  // refused at the margin
               {10, 10, 0, 10}};                         // back right: origin 10 at once
  for (const auto& s : steps) {
    d.Scroll(s.dx, 0);
    d.GetView(&visible, nullptr);
    EXPECT_EQ(d.GetOrigin().x, s.origin) << s.dx;
    EXPECT_EQ(d.GetOverscroll().x, s.overscroll) << s.dx;
    EXPECT_EQ(visible.x, s.left) << s.dx;
  }
  d.EndDocument(1, 0);

  // Margin 0: no scrolling left of 0 at all.
  CWindowDevice flat(window_);
  Start(&flat);
  flat.SetDrawOrigin(0, 0);
  flat.Scroll(-10, -10);
  EXPECT_EQ(flat.GetOrigin(), CSchPoint(0, 0));
  EXPECT_EQ(flat.GetOverscroll(), CSchPoint(0, 0));
  // Two scrolls of -10 from an overscroll of -20 and back: "+10 from -20"
  // gives origin 10, overscroll 0 (above); the drawing shift of -20 is 20.
  CWindowDevice twice(window_);
  Start(&twice);
  twice.SetDrawOrigin(50, 50);
  twice.Scroll(-10, 0);
  twice.Scroll(-10, 0);
  CSchPoint page(0, 0);
  twice.LogicalToDevice(&page);
  CSchPoint twenty(20, 0);
  flat.LogicalToDevice(&twenty);  // where 20 units lie without a shift
  EXPECT_EQ(page.x, twenty.x);
  twice.EndDocument(1, 0);
  flat.EndDocument(1, 0);
}

TEST_F(WindowDeviceTest, ScrollingRightStopsWithTheRightEdgeAt32700) {
  CWindowDevice d(window_);
  Start(&d);
  const int extent = d.GetExtent().x;
  d.Scroll(32000, 0);
  EXPECT_EQ(d.GetOrigin().x + extent, 32700);
  d.Scroll(5, 0);
  EXPECT_EQ(d.GetOrigin().x + extent, 32700);
  d.EndDocument(1, 0);
}

// a * b / c rounded to the nearest integer, halves away from zero.
long long RoundDiv(long long n, long long d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); }

// The pixels of grid dots every 10 units over the client area at a zoom,
// from the isotropic mapping: window extent base * 100 / zoom, viewport
// 1920 x 1080 shrunk along the axis with the larger scale, pixels rounded.
std::set<std::pair<int, int>> ExpectedDots(int zoom) {
  const long long wx = kBaseX * 100 / zoom, wy = kBaseY * 100 / zoom;
  long long vx = 1920, vy = 1080;
  if (vx * wy > vy * wx)
    vx = RoundDiv(wx * vy, wy);
  else if (vy * wx > vx * wy)
    vy = RoundDiv(wy * vx, wx);
  auto pixelX = [&](long long u) { return RoundDiv(u * vx, wx); };
  auto pixelY = [&](long long u) { return RoundDiv(u * vy, wy); };
  // The client's far corner in units, and the dots after the first corner.
  const long long right = RoundDiv(kWidth * wx, vx), bottom = RoundDiv(kHeight * wy, vy);
  std::set<std::pair<int, int>> dots;
  for (long long y = 10; y <= bottom; y += 10)
    for (long long x = 10; x <= right; x += 10) {
      const int px = static_cast<int>(pixelX(x)), py = static_cast<int>(pixelY(y));
      if (px < kWidth && py < kHeight) dots.insert({px, py});
    }
  return dots;
}

TEST_F(WindowDeviceTest, GridDotsLieWhereTheMappingPutsThemAndNothingElseChanges) {
  const COLORREF paper = RGB(250, 240, 200);
  const COLORREF grid = GetDisplayMap().GetItem(DE_GRID).m_attrs.m_lineColor;
  for (int zoom : {50, 51, 100, 150}) {
    FillWindow(paper);
    CWindowDevice d(window_);
    Start(&d);
    d.SetZoomValue(zoom);
    d.Zoom(0, nullptr);
    d.SetLineColor(RGB(200, 0, 0));
    d.DrawLine(0, 0, 3000, 2000);  // something drawn before the grid stays
    const std::vector<COLORREF> before = Pixels();
    d.DrawGrid(nullptr);
    const std::vector<COLORREF> after = Pixels();
    d.EndDocument(1, 0);
    const std::set<std::pair<int, int>> expected = zoom > 50 ? ExpectedDots(zoom) : std::set<std::pair<int, int>>{};
    std::set<std::pair<int, int>> dots;
    int changedElsewhere = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
        if (after[i] == grid && before[i] != grid)
          dots.insert({x, y});
        else if (after[i] != before[i])
          ++changedElsewhere;
      }
    EXPECT_EQ(dots, expected) << "zoom " << zoom;
    EXPECT_EQ(changedElsewhere, 0) << "zoom " << zoom;
    if (zoom > 50) {
      EXPECT_GT(dots.size(), 20u);
    }
  }
}

TEST_F(WindowDeviceTest, ANestedPassGivesTheOuterContextBack) {
  CWindowDevice d(window_);
  Start(&d);
  d.EndDocument(1, 0);
  // The paint rectangle in units: with margin 0 its corner stays at 0, with
  // a margin it is one unit further out.
  InvalidateRect(window_, nullptr, FALSE);
  CSchRect paint;
  ASSERT_TRUE(d.BeginDocument(0, &paint, nullptr));
  EXPECT_EQ(paint.left, 0);
  EXPECT_EQ(paint.top, 0);
  // 300 pixels where the isotropic viewport gives 1918 pixels (2000 * 1080
  // / 1126, rounded) to 2000 units: 312.8 units.
  EXPECT_EQ(paint.right, 313);
  d.SetDrawOrigin(40, 40);
  d.EndDocument(1, 0);
  InvalidateRect(window_, nullptr, FALSE);
  ASSERT_TRUE(d.BeginDocument(0, &paint, nullptr));
  EXPECT_EQ(paint.left, -1);
  EXPECT_EQ(paint.top, -1);
  HDC outer = d.GetContext();
  d.SetLineColor(RGB(0, 0, 255));
  d.DrawLine(0, 0, 100, 0);
  ASSERT_TRUE(d.BeginDocument(1, nullptr, nullptr));
  EXPECT_NE(d.GetContext(), outer);
  EXPECT_EQ(d.GetPen(), nullptr);  // fresh drawing objects for the inner pass
  EXPECT_EQ(d.EndDocument(1, 0), 0);
  EXPECT_EQ(d.GetContext(), outer);
  EXPECT_EQ(d.EndDocument(1, 0), 0);
  EXPECT_EQ(d.GetContext(), nullptr);
  EXPECT_EQ(d.EndDocument(1, 0), 1);  // no pass open
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(window_, &update, FALSE));  // the paint was ended
}

// A paint the device began itself is ended by the end of its pass also
// when the caller asks for no release (as the edit window's paint does):
// its context is given back and the window holds no paint open. A nested
// pass that gets no context (a paint record without one) leaves the outer
// pass's context in place, and that pass ends as it would have.
TEST_F(WindowDeviceTest, APaintBegunHereEndsWithoutAReleaseAndAFailedInnerPassKeepsTheOuter) {
  CWindowDevice d(window_);
  InvalidateRect(window_, nullptr, FALSE);
  CSchRect paint;
  ASSERT_TRUE(d.BeginDocument(0, &paint, nullptr));
  HDC painted = d.GetContext();
  ASSERT_NE(painted, nullptr);
  EXPECT_EQ(WindowFromDC(painted), window_);
  EXPECT_EQ(d.EndDocument(0, 0), 0);
  EXPECT_EQ(d.GetContext(), nullptr);
  EXPECT_EQ(WindowFromDC(painted), nullptr) << "the paint's context was not given back";

  ASSERT_TRUE(d.BeginDocument(1, nullptr, nullptr));
  HDC outer = d.GetContext();
  ASSERT_NE(outer, nullptr);
  PAINTSTRUCT empty{};
  EXPECT_FALSE(d.BeginDocument(0, &paint, &empty));
  EXPECT_EQ(d.GetContext(), outer);
  EXPECT_EQ(d.EndDocument(1, 0), 0);
  EXPECT_EQ(d.GetContext(), nullptr);
  EXPECT_EQ(WindowFromDC(outer), nullptr) << "the outer context was not released";
  EXPECT_EQ(d.EndDocument(1, 0), 1) << "a pass was left open";
}

TEST_F(WindowDeviceTest, ZoomingOnACentreTwiceKeepsTheSameView) {
  CWindowDevice d(window_);
  Start(&d);
  d.SetDrawOrigin(100, 100);
  const CSchPoint centre(20, 400);
  d.Zoom(50, &centre);
  const CSchPoint origin = d.GetOrigin(), overscroll = d.GetOverscroll();
  CSchPoint visible, extent;
  d.GetView(&visible, &extent);
  EXPECT_EQ(origin.x, 0);
  EXPECT_LT(overscroll.x, 0);
  EXPECT_NEAR(visible.x + extent.x / 2, centre.x, 2);
  EXPECT_NEAR(visible.y + extent.y / 2, centre.y, 2);
  d.Zoom(0, &centre);
  EXPECT_EQ(d.GetOrigin(), origin);
  EXPECT_EQ(d.GetOverscroll(), overscroll);
  d.EndDocument(1, 0);
}

TEST_F(WindowDeviceTest, AutoPanLeftOfAViewAtTheOriginLooksAtTheTopAndBottom) {
  CWindowDevice d(window_);
  Start(&d);
  d.Scroll(0, 300);
  CSchPoint visible, extent;
  d.GetView(&visible, &extent);
  // In the left zone at the top: the origin is 0 across, so the top zone
  // moves the view up by a third, rounded to the grid.
  const CSchPoint corner(visible.x + 1, visible.y + 1);
  EXPECT_TRUE(d.AutoPan(&corner));
  const int up = visible.y - extent.y / 3;
  EXPECT_EQ(d.GetOrigin(), CSchPoint(0, (up + 5) / 10 * 10));
  // In the middle nothing moves.
  d.GetView(&visible, &extent);
  const CSchPoint middle(visible.x + extent.x / 2, visible.y + extent.y / 2);
  EXPECT_FALSE(d.AutoPan(&middle));
  d.EndDocument(1, 0);
}

TEST_F(WindowDeviceTest, HandlesAreSquaresOfPixelsInsideTheView) {
  FillWindow(RGB(255, 255, 255));
  CWindowDevice d(window_);
  Start(&d);
  d.SetLineColor(RGB(0, 0, 0));
  d.SetFillColor(RGB(0, 0, 0));
  d.DrawHandle(CSchPoint(5000, 5000), 6, 6);  // outside the view
  d.DrawHandle(CSchPoint(100, 100), 6, 4);
  CSchPoint at(100, 100);
  d.LogicalToDevice(&at);
  d.EndDocument(1, 0);
  const std::vector<COLORREF> px = Pixels();
  int inked = 0;
  for (COLORREF c : px) inked += c != RGB(255, 255, 255);
  EXPECT_EQ(inked, 6 * 4);
  EXPECT_NE(px[static_cast<std::size_t>(at.y - 2) * kWidth + at.x - 3], RGB(255, 255, 255));
}

TEST_F(WindowDeviceTest, TheClipboardCopyIsReadByAnotherProcessAsTheWindowsPixels) {
  FillWindow(RGB(255, 255, 255));
  CWindowDevice d(window_);
  Start(&d);
  d.SetZoomValue(150);
  d.Zoom(0, nullptr);
  d.SetLineColor(RGB(0, 0, 255));
  d.SetFillColor(RGB(255, 200, 0));
  d.FillRect(CSchRect(20, 20, 120, 90), nullptr);
  d.SetLineColor(RGB(200, 0, 0));
  d.DrawCircle(CSchPoint(90, 60), 30);
  const CSchRect area(10, 15, 140, 100);
  // The rectangle's pixels: from its top-left corner, (w + 2) x (h + 2) units.
  CSchPoint from(10, 15);
  d.LogicalToDevice(&from);
  int pw = 132, ph = 87;
  d.LogicalToDeviceSize(&ph, &pw);
  ASSERT_TRUE(d.CopyToClipboard(&area));
  d.EndDocument(1, 0);
  const std::vector<COLORREF> window = Pixels();

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another process of the desktop: only the desktop's store is shared.
    int status = 1;
    if (OpenClipboard(nullptr)) {
      auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
      BITMAP bm{};
      if (bitmap && GetObject(bitmap, sizeof bm, &bm) && bm.bmWidth == pw && bm.bmHeight == ph) {
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, bitmap);
        status = 0;
        for (int y = 0; y < ph && status == 0; ++y)
          for (int x = 0; x < pw && status == 0; ++x)
            if (GetPixel(mem, x, y) != window[static_cast<std::size_t>(from.y + y) * kWidth + from.x + x]) status = 2;
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      CloseClipboard();
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no bitmap of " << pw << " x " << ph << ", 2: pixels differ";
}

TEST_F(WindowDeviceTest, APreviewDrawsIntoTheContextItsOwnerHandsIt) {
  CPreviewDevice d(window_);
  EXPECT_FALSE(d.BeginDocument(0, nullptr, nullptr));  // no context yet
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 100, 100);
  HGDIOBJ old = SelectObject(memory, bitmap);
  d.SetDC(nullptr);  // ignored
  d.SetDC(memory);
  ASSERT_TRUE(d.BeginDocument(0, nullptr, nullptr));
  d.SetBaseExtent(kBaseX, kBaseY);
  // The viewport is the window's client area; a centre centres the view,
  // left of the origin too (no overscroll here).
  const CSchPoint centre(0, 0);
  d.Zoom(0, &centre);
  CSchPoint origin, extent;
  d.COutputDevice::GetView(&origin, &extent);
  EXPECT_EQ(d.GetViewportExtent(), CSchPoint(kWidth, kHeight));
  EXPECT_LT(origin.x, 0);
  EXPECT_EQ(d.GetOverscroll(), CSchPoint(0, 0));
  EXPECT_EQ(d.EndDocument(0, 0), 0);
  EXPECT_EQ(d.GetContext(), nullptr);
  EXPECT_EQ(GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));  // still the owner's
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// A picture's page rectangle fills the preview's client area (300 x 200):
// 60 x 20 units scale by the smaller ratio, 300 / 60 = 5 across (200 / 20
// = 10 down is larger), from the top-left corner; a rectangle without area
// or without a context changes nothing.
TEST_F(WindowDeviceTest, APicturesPageRectangleFillsThePreview) {
  CPreviewDevice d(window_);
  const CSchPoint origin(10, 10), corner(70, 30);
  EXPECT_EQ(d.SetPageRect(&origin, &corner), 0);  // no context yet
  HDC dc = GetDC(window_);
  d.SetDC(dc);
  ASSERT_TRUE(d.BeginDocument(0, nullptr, nullptr));
  EXPECT_EQ(d.SetPageRect(&origin, &origin), 0);
  ASSERT_EQ(d.SetPageRect(&origin, &corner), 1);
  for (const auto& [page, pixel] : {std::pair{CSchPoint(10, 10), CSchPoint(0, 0)},
                                    std::pair{CSchPoint(70, 30), CSchPoint(300, 100)},
                                    std::pair{CSchPoint(40, 20), CSchPoint(150, 50)}}) {
    CSchPoint p = page;
    d.LogicalToDevice(&p);
    EXPECT_EQ(p, pixel) << page.x << "," << page.y;
  }
  d.EndDocument(0, 0);
  ReleaseDC(window_, dc);
}

}  // namespace window_device_test
}  // namespace

namespace {
namespace window_device_test {

// Zooming without a centre keeps the scrolled-over page where the scroll
// state puts it: with an overscroll of -20 the page's left edge lies, at
// the new zoom too, where 20 page units lie on a device without overscroll
// at that zoom.
TEST_F(WindowDeviceTest, ZoomWithoutACentreKeepsTheOverscrollShiftInPageUnits) {
  CWindowDevice scrolled(window_);
  Start(&scrolled);
  scrolled.SetDrawOrigin(50, 50);
  scrolled.Scroll(-10, 0);
  scrolled.Scroll(-10, 0);
  ASSERT_EQ(scrolled.GetOverscroll().x, -20);
  scrolled.Zoom(50, nullptr);
  CWindowDevice flat(window_);
  Start(&flat);
  flat.SetDrawOrigin(0, 0);
  flat.Zoom(50, nullptr);
  ASSERT_EQ(scrolled.GetZoom(), flat.GetZoom());
  ASSERT_NE(flat.GetZoom(), 100);
  CSchPoint page(0, 0);
  scrolled.LogicalToDevice(&page);
  CSchPoint twenty(20, 0);
  flat.LogicalToDevice(&twenty);
  EXPECT_EQ(page.x, twenty.x);
  scrolled.EndDocument(1, 0);
  flat.EndDocument(1, 0);
}

}  // namespace window_device_test
}  // namespace
