// Tests of the windows' back buffers: where each window draws, how the
// buffer follows the window's size, what is reported for the screen, and
// painting through BeginPaint into them (headless), captured to PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/winsurface.h"
#include "platform/kernel/handles.h"
#include "platform/testing/on_display.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace winsurface_test {

namespace kg = kstv::gdi;
namespace td = kstv::testdriver;

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "SurfWnd";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override { DesktopReset(); }
  static HWND Make(HWND parent, DWORD style, int x, int y, int w, int h) {
    return CreateWindowEx(0, "SurfWnd", "", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }
  kstv::testing::TestDir dir_;
};

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The visible rects as one sorted text, and their total area.
long Area(const std::vector<RECT>& rs) {
  long a = 0;
  for (const RECT& r : rs) a += (r.right - r.left) * (r.bottom - r.top);
  return a;
}

bool Covers(const std::vector<RECT>& rs, int x, int y) {
  for (const RECT& r : rs)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

TEST_F(SurfaceTest, DrawAreasOfNestedWindows) {
  // The top-level window's screen place does not matter: its buffer starts at 0,0.
  HWND top = Make(nullptr, WS_POPUP | WS_VISIBLE, 300, 200, 200, 100);
  HWND a = Make(top, WS_CHILD | WS_VISIBLE, 10, 10, 80, 60);
  HWND b = Make(a, WS_CHILD | WS_VISIBLE, 70, 50, 40, 40);  // sticks out of a
  HWND hidden = Make(top, WS_CHILD, 100, 10, 20, 20);
  HWND outside = Make(top, WS_CHILD | WS_VISIBLE, 190, 90, 50, 50);  // past the buffer's corner
  struct Case {
    HWND h;
    POINT origin;
    RECT bounds;
    long area;  // of the visible rects
  };
  const Case cases[] = {
      {top, {0, 0}, {0, 0, 200, 100}, 200 * 100},
      {a, {10, 10}, {10, 10, 90, 70}, 80 * 60},
      {b, {80, 60}, {80, 60, 120, 100}, 10 * 10},  // only the part inside a
      {hidden, {100, 10}, {100, 10, 120, 30}, 0},
      {outside, {190, 90}, {190, 90, 240, 140}, 10 * 10},
  };
  for (const Case& c : cases) {
    kg::WindowDrawArea area;
    ASSERT_TRUE(kg::GetWindowDrawArea(c.h, &area));
    EXPECT_EQ(area.surface.width, 200);
    EXPECT_EQ(area.surface.height, 100);
    EXPECT_EQ(area.surface.stride, 200);
    EXPECT_NE(area.surface.pixels, nullptr);
    EXPECT_EQ(area.origin.x, c.origin.x);
    EXPECT_EQ(area.origin.y, c.origin.y);
    EXPECT_EQ(Show(area.bounds), Show(c.bounds));
    EXPECT_EQ(Area(area.visible), c.area) << Show(c.bounds);
  }
  kg::WindowDrawArea area;
  EXPECT_FALSE(kg::GetWindowDrawArea(nullptr, &area));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(kg::GetWindowDrawArea(GetDesktopWindow(), &area));
  EXPECT_FALSE(kg::GetWindowDrawArea(top, nullptr));
}

TEST_F(SurfaceTest, ClipChildrenAndSiblings) {
  HWND top = Make(nullptr, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
  HWND first = Make(top, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50);
  HWND second = Make(top, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 25, 25, 50, 50);
  HWND third = Make(top, WS_CHILD | WS_VISIBLE, 25, 25, 50, 50);  // does not clip: draws everywhere
  kg::WindowDrawArea area;
  ASSERT_TRUE(kg::GetWindowDrawArea(top, &area));
  // The parent loses what its children cover: the union of three squares.
  EXPECT_EQ(Area(area.visible), 100 * 100 - (50 * 50 + 50 * 50 - 25 * 25));
  EXPECT_FALSE(Covers(area.visible, 10, 10));
  EXPECT_TRUE(Covers(area.visible, 90, 10));
  ASSERT_TRUE(kg::GetWindowDrawArea(second, &area));
  // The earlier sibling lies above: its overlap is cut.
  EXPECT_EQ(Area(area.visible), 50 * 50 - 25 * 25);
  EXPECT_FALSE(Covers(area.visible, 30, 30));
  EXPECT_TRUE(Covers(area.visible, 60, 60));
  ASSERT_TRUE(kg::GetWindowDrawArea(third, &area));
  EXPECT_EQ(Area(area.visible), 50 * 50);
  (void)first;
}

// A window inside a sibling that clips its siblings is hidden where a
// sibling above that one lies (the view of a document window behind the
// one in front), and it draws nothing there.
TEST_F(SurfaceTest, ASiblingAboveAnAncestorHidesTheWindowsInsideIt) {
  HWND top = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND front = Make(top, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 50, 50);
  HWND back = Make(top, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 25, 25, 60, 60);
  HWND inBack = Make(back, WS_CHILD | WS_VISIBLE, 0, 0, 60, 60);
  HWND loose = Make(top, WS_CHILD | WS_VISIBLE, 25, 25, 60, 60);  // does not clip
  HWND inLoose = Make(loose, WS_CHILD | WS_VISIBLE, 0, 0, 60, 60);
  kg::WindowDrawArea area;
  ASSERT_TRUE(kg::GetWindowDrawArea(inBack, &area));
  // The front sibling covers (25,25)-(50,50) of the back one's 60 x 60.
  EXPECT_EQ(Area(area.visible), 60 * 60 - 25 * 25);
  EXPECT_FALSE(Covers(area.visible, 30, 30));
  EXPECT_TRUE(Covers(area.visible, 60, 60));
  ASSERT_TRUE(kg::GetWindowDrawArea(inLoose, &area));
  EXPECT_EQ(Area(area.visible), 60 * 60);
  // What the inner window paints stays off the front sibling.
  HDC dc = GetDC(front);
  RECT all{0, 0, 50, 50};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(front, dc);
  dc = GetDC(inBack);
  RECT inner{0, 0, 60, 60};
  FillRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(inBack, dc);
  dc = GetWindowDC(top);
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 60, 60), RGB(0, 0, 0));
  ReleaseDC(top, dc);
}

TEST_F(SurfaceTest, BufferFollowsTheWindowSizeAndKeepsItsPixels) {
  HWND top = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 4, 3);
  kg::WindowSurface s;
  ASSERT_TRUE(kg::GetTopLevelSurface(top, &s));
  ASSERT_EQ(s.width, 4);
  // A new buffer is white.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.pixels[i], 0x00FFFFFFu);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) s.pixels[y * s.stride + x] = static_cast<std::uint32_t>(y * 16 + x);
  std::uint64_t gen = kg::WindowLayoutGeneration();
  MoveWindow(top, 0, 0, 6, 2, TRUE);
  EXPECT_NE(kg::WindowLayoutGeneration(), gen);
  ASSERT_TRUE(kg::GetTopLevelSurface(top, &s));
  ASSERT_EQ(s.width, 6);
  ASSERT_EQ(s.height, 2);
  ASSERT_EQ(s.stride, 6);
  // The shared 4x2 corner kept, the new columns white.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s.pixels[y * 6 + x], static_cast<std::uint32_t>(y * 16 + x));
    for (int x = 4; x < 6; ++x) EXPECT_EQ(s.pixels[y * 6 + x], 0x00FFFFFFu);
  }
  // A child has no buffer of its own; a huge window draws nowhere.
  HWND child = Make(top, WS_CHILD | WS_VISIBLE, 0, 0, 2, 2);
  EXPECT_FALSE(kg::GetTopLevelSurface(child, &s));
  HWND huge = Make(nullptr, WS_POPUP, 0, 0, 100000, 100000);
  kg::WindowDrawArea area;
  ASSERT_TRUE(kg::GetWindowDrawArea(huge, &area));
  EXPECT_EQ(area.surface.pixels, nullptr);
  EXPECT_TRUE(area.visible.empty());
  DestroyWindow(top);
  EXPECT_FALSE(kg::GetTopLevelSurface(top, &s));
}

TEST_F(SurfaceTest, DirtyRectsUniteUntilTaken) {
  HWND top = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Make(top, WS_CHILD | WS_VISIBLE, 10, 10, 20, 20);
  kg::WindowSurface s;
  ASSERT_TRUE(kg::GetTopLevelSurface(top, &s));
  RECT r;
  // A new buffer is all to be presented.
  ASSERT_TRUE(kg::TakeWindowSurfaceDirty(top, &r));
  EXPECT_EQ(Show(r), "0,0,100,100");
  EXPECT_FALSE(kg::TakeWindowSurfaceDirty(top, &r));
  kg::MarkWindowSurfaceDirty(child, RECT{12, 12, 14, 14});
  kg::MarkWindowSurfaceDirty(top, RECT{50, 5, 60, 8});
  kg::MarkWindowSurfaceDirty(top, RECT{90, 90, 200, 200});  // cut to the buffer
  kg::MarkWindowSurfaceDirty(top, RECT{5, 5, 5, 50});       // empty: nothing
  ASSERT_TRUE(kg::TakeWindowSurfaceDirty(top, &r));
  EXPECT_EQ(Show(r), "12,5,100,100");
  EXPECT_FALSE(kg::TakeWindowSurfaceDirty(top, &r));
}

TEST_F(SurfaceTest, ADcKeptOverAMoveToAnotherParentReportsIntoTheNewBuffer) {
  HWND first = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND second = Make(nullptr, WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  HWND child = Make(first, WS_CHILD | WS_VISIBLE, 10, 10, 20, 20);
  RECT r;
  kg::TakeWindowSurfaceDirty(first, &r);
  kg::TakeWindowSurfaceDirty(second, &r);
  HDC dc = GetDC(child);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  RECT box{0, 0, 4, 4};
  FillRect(dc, &box, brush);
  ASSERT_TRUE(kg::TakeWindowSurfaceDirty(first, &r));
  EXPECT_FALSE(kg::TakeWindowSurfaceDirty(second, &r));
  SetParent(child, second);
  kg::TakeWindowSurfaceDirty(first, &r);
  kg::TakeWindowSurfaceDirty(second, &r);
  FillRect(dc, &box, brush);
  EXPECT_FALSE(kg::TakeWindowSurfaceDirty(first, &r));
  EXPECT_TRUE(kg::TakeWindowSurfaceDirty(second, &r));
  DeleteObject(brush);
  ReleaseDC(child, dc);
}

// --- painting through the drawing layer -----------------------------------------------

COLORREF g_fill = RGB(255, 0, 0);

LRESULT Painter(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(h, &ps);
    HBRUSH b = CreateSolidBrush(g_fill);
    RECT r{2, 3, 12, 8};
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

std::uint32_t Pixel(HWND top, int x, int y) {
  kg::WindowSurface s;
  if (!kg::GetTopLevelSurface(top, &s)) return 0xDEADBEEF;
  return s.pixels[y * s.stride + x];
}

TEST_F(SurfaceTest, PaintingLandsInTheBufferAndIsCaptured) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Painter;
  wc.lpszClassName = "Painter";
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  wc.hbrBackground = blue;
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindowEx(0, "Painter", "p", WS_POPUP | WS_VISIBLE, 40, 40, 40, 30, nullptr, nullptr,
                            nullptr, nullptr);
  HWND child = CreateWindowEx(0, "Painter", "c", WS_CHILD | WS_VISIBLE, 20, 15, 15, 10, top, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(top && child);
  td::RunUntilIdle();
  // Pixels are 0x00RRGGBB: the class brush erased the background blue, the
  // handler filled (2,3)-(12,8) of each window red (right and bottom edges
  // left out), the child at its offset (20,15) in the parent's buffer.
  struct Case {
    int x, y;
    std::uint32_t want;
  };
  const Case cases[] = {
      {0, 0, 0x0000FF},   {2, 3, 0xFF0000},   {11, 7, 0xFF0000},  {12, 7, 0x0000FF},
      {11, 8, 0x0000FF},  {19, 14, 0x0000FF}, {20, 15, 0x0000FF}, {22, 18, 0xFF0000},
      {31, 22, 0xFF0000}, {32, 22, 0x0000FF}, {34, 24, 0x0000FF}, {39, 29, 0x0000FF},
  };
  for (const Case& c : cases) EXPECT_EQ(Pixel(top, c.x, c.y), c.want) << c.x << "," << c.y;

  // Repainting a part: only that part changes.
  g_fill = RGB(0, 255, 0);
  RECT part{0, 0, 5, 30};
  InvalidateRect(top, &part, FALSE);
  td::RunUntilIdle();
  EXPECT_EQ(Pixel(top, 3, 4), 0x00FF00u);
  EXPECT_EQ(Pixel(top, 6, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(top, 22, 18), 0xFF0000u);  // the child was not in the update
  g_fill = RGB(255, 0, 0);

  // Captured: a PNG of the window's size.
  std::string path = dir_.host("work/win.png");
  ASSERT_TRUE(SaveWindowPng(top, path.c_str()));
  std::string png = dir_.read("work/win.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto be32 = [&png](size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(16), 40u);
  EXPECT_EQ(be32(20), 30u);
  DeleteObject(blue);
}

LRESULT ValidateOnly(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    ValidateRect(h, nullptr);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(SurfaceTest, RegionsAndEraseNowGoThroughTheDrawingLayer) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ValidateOnly;
  wc.lpszClassName = "Eraser";
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  wc.hbrBackground = green;
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindowEx(0, "Eraser", "e", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, nullptr, nullptr, nullptr,
                          nullptr);
  ASSERT_NE(h, nullptr);
  td::RunUntilIdle();  // the handler only validates: nothing erased yet, the buffer is white
  EXPECT_EQ(Pixel(h, 5, 5), 0xFFFFFFu);

  // A region of two rects given to RedrawWindow is the update region.
  HRGN two = CreateRectRgn(0, 0, 10, 10);
  HRGN more = CreateRectRgn(30, 20, 40, 30);
  CombineRgn(two, two, more, RGN_OR);
  ASSERT_TRUE(RedrawWindow(h, nullptr, two, RDW_INVALIDATE | RDW_ERASE));
  RECT box;
  ASSERT_TRUE(GetUpdateRect(h, &box, FALSE));
  EXPECT_EQ(Show(box), "0,0,40,30");
  std::vector<RECT> rects;
  bool erase = false;
  ASSERT_TRUE(kstv::window::PeekUpdateRegion(h, &rects, &erase));
  EXPECT_EQ(Area(rects), 200);
  EXPECT_TRUE(erase);

  // GetUpdateRect with erase erases the region at once with the class
  // brush (0x008000 as 0x00RRGGBB), and only the region.
  ASSERT_TRUE(GetUpdateRect(h, &box, TRUE));
  EXPECT_EQ(Pixel(h, 0, 0), 0x008000u);
  EXPECT_EQ(Pixel(h, 39, 29), 0x008000u);
  EXPECT_EQ(Pixel(h, 20, 15), 0xFFFFFFu);  // between the two rects
  ASSERT_TRUE(kstv::window::PeekUpdateRegion(h, &rects, &erase));
  EXPECT_FALSE(erase);  // done, the region itself stays until painted

  // Validating through a region leaves the rest.
  ASSERT_TRUE(RedrawWindow(h, nullptr, more, RDW_VALIDATE));
  ASSERT_TRUE(GetUpdateRect(h, &box, FALSE));
  EXPECT_EQ(Show(box), "0,0,10,10");
  DeleteObject(two);
  DeleteObject(more);
  DeleteObject(green);
}

// A frame that clips its children, as a program's main frame does: its
// own DC does not reach its toolbar or client (GetPixel answers
// CLR_INVALID there, as the system's does), yet the screen shows them, so
// a capture of the frame holds the children's pixels. A child reaching
// past its top-level window shows white beyond it.
TEST_F(SurfaceTest, TheCaptureOfAWindowHoldsItsChildrenAsTheScreenShowsThem) {
  HWND top = Make(nullptr, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 40, 30);
  HWND bar = Make(top, WS_CHILD | WS_VISIBLE, 10, 5, 20, 10);
  HWND past = Make(top, WS_CHILD | WS_VISIBLE, 30, 20, 20, 20);  // 10 x 10 of it inside
  // A hidden child draws nowhere: the screen, and so the capture, shows
  // the frame where it lies.
  HWND hidden = Make(top, WS_CHILD, 0, 20, 10, 10);
  HBRUSH grey = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
  HBRUSH red = CreateSolidBrush(RGB(0xFF, 0, 0));
  const struct {
    HWND window;
    HBRUSH brush;
  } fills[] = {{top, grey}, {bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))}, {past, red}, {hidden, red}};
  for (const auto& f : fills) {
    HDC dc = GetDC(f.window);
    RECT all{0, 0, 40, 30};
    FillRect(dc, &all, f.brush);
    ReleaseDC(f.window, dc);
  }
  HDC dc = GetWindowDC(top);
  EXPECT_EQ(GetPixel(dc, 15, 10), CLR_INVALID);
  ReleaseDC(top, dc);

  // Expected: each point's colour by the window that covers it.
  const kstv::on_display::Capture frame = kstv::on_display::CaptureWindow(top);
  ASSERT_EQ(frame.width, 40);
  ASSERT_EQ(frame.height, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inBar = x >= 10 && x < 30 && y >= 5 && y < 15, inPast = x >= 30 && y >= 20;
      const unsigned want = inBar ? 0x000000u : inPast ? 0xFF0000u : 0x808080u;
      ASSERT_EQ(frame.pixels[static_cast<std::size_t>(y) * 40 + x], want) << x << "," << y;
    }
  const kstv::on_display::Capture child = kstv::on_display::CaptureWindow(past);
  ASSERT_EQ(child.width, 20);
  ASSERT_EQ(child.height, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(child.pixels[static_cast<std::size_t>(y) * 20 + x], x < 10 && y < 10 ? 0xFF0000u : 0xFFFFFFu)
          << x << "," << y;
  DeleteObject(grey);
  DeleteObject(red);
}

}  // namespace winsurface_test
}  // namespace
