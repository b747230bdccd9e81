// Device contexts: defaults, attributes, SaveDC/RestoreDC, clipping,
// drawing through the DC, block transfers, window DCs and bad handles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/memdc_fixture.h"
#include "platform/kernel/handles.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

using kstv::gditest::MemDc;

namespace {
namespace dc_test {

TEST(DcTest, MemoryDcStartsWithTheDocumentedDefaults) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(GetArcDirection(dc), AD_COUNTERCLOCKWISE);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  // A new memory DC holds a 1x1 monochrome bitmap ...
  BITMAP bm{};
  ASSERT_EQ(GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // ... so a bitmap "compatible" with it is monochrome too.
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
  ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
  ASSERT_EQ(GetObject(colour, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(screen);
  DeleteDC(dc);
}

TEST(DcTest, AttributeSettersAnswerThePreviousValueAndRejectBadOnes) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    const char* name;
    std::function<int(int)> set;
    std::function<int()> get;
    int good;
    int bad;  // refused with 0, value kept
  };
  const Case cases[] = {
      {"ROP2", [&](int v) { return SetROP2(dc, v); }, [&] { return GetROP2(dc); }, R2_XORPEN, 17},
      {"BkMode", [&](int v) { return SetBkMode(dc, v); }, [&] { return GetBkMode(dc); }, TRANSPARENT, 3},
      {"PolyFill", [&](int v) { return SetPolyFillMode(dc, v); }, [&] { return GetPolyFillMode(dc); }, WINDING, 0},
      {"Stretch", [&](int v) { return SetStretchBltMode(dc, v); }, [&] { return GetStretchBltMode(dc); },
       COLORONCOLOR, 5},
      {"ArcDir", [&](int v) { return SetArcDirection(dc, v); }, [&] { return GetArcDirection(dc); }, AD_CLOCKWISE,
       3},
      {"MapMode", [&](int v) { return SetMapMode(dc, v); }, [&] { return GetMapMode(dc); }, MM_LOMETRIC, 9},
  };
  for (const Case& c : cases) {
    int before = c.get();
    EXPECT_EQ(c.set(c.good), before) << c.name;
    EXPECT_EQ(c.get(), c.good) << c.name;
    EXPECT_EQ(c.set(c.bad), 0) << c.name;
    EXPECT_EQ(c.get(), c.good) << c.name;
  }
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(255, 255, 255));
  EXPECT_EQ(SetTextAlign(dc, TA_BASELINE | TA_CENTER), 0u);
  EXPECT_EQ(GetTextAlign(dc), TA_BASELINE | TA_CENTER);
  POINT old{};
  EXPECT_TRUE(SetBrushOrgEx(dc, 3, 4, &old));
  EXPECT_EQ(old.x, 0);
  POINT org{};
  EXPECT_TRUE(GetBrushOrgEx(dc, &org));
  EXPECT_EQ(org.x, 3);
  EXPECT_EQ(org.y, 4);
  DeleteDC(dc);
}

TEST(DcTest, RestoreDcBringsBackEverySavedAttribute) {
  MemDc m(20, 20);
  HDC dc = m.hdc();
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  int level1 = SaveDC(dc);
  EXPECT_EQ(level1, 1);
  HGDIOBJ oldPen = SelectObject(dc, red);
  SetROP2(dc, R2_XORPEN);
  SetViewportOrgEx(dc, 5, 5, nullptr);
  IntersectClipRect(dc, 0, 0, 2, 2);
  MoveToEx(dc, 7, 8, nullptr);
  int level2 = SaveDC(dc);
  EXPECT_EQ(level2, 2);
  SetROP2(dc, R2_NOT);
  SetBkMode(dc, TRANSPARENT);

  // -1 is the latest level; the state then is what it was at SaveDC.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red);
  // Levels beyond the stack are refused and change nothing.
  EXPECT_FALSE(RestoreDC(dc, 2));
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_FALSE(RestoreDC(dc, -2));
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);

  EXPECT_TRUE(RestoreDC(dc, level1));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), oldPen);
  POINT p{};
  GetViewportOrgEx(dc, &p);
  EXPECT_EQ(p.x, 0);
  GetCurrentPositionEx(dc, &p);
  EXPECT_EQ(p.x, 0);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 20);  // the clip rectangle went with the level
  // The pen is no longer selected anywhere, so deleting frees it.
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0u);
}

TEST(DcTest, LineLeavesOutItsLastPixelAndXorTwiceRestores) {
  MemDc m(16, 3);
  HDC dc = m.hdc();
  MoveToEx(dc, 0, 1, nullptr);
  EXPECT_TRUE(LineTo(dc, 10, 1));
  EXPECT_EQ(m.Row(1), "##########......");
  POINT cur{};
  GetCurrentPositionEx(dc, &cur);
  EXPECT_EQ(cur.x, 10);

  // An XOR rubber band drawn twice leaves the picture as it was.
  SetROP2(dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  for (int pass = 0; pass < 2; ++pass) {
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 15, 2);
    if (pass == 0) {
      EXPECT_NE(m.Inked(), 10);
    }
  }
  EXPECT_EQ(m.Row(0), "................");
  EXPECT_EQ(m.Row(1), "##########......");
  EXPECT_EQ(m.Row(2), "................");
  SelectObject(dc, old);
  DeleteObject(pen);
}

TEST(DcTest, DrawingGoesThroughTheMappingAndTheClip) {
  MemDc m(12, 6);
  HDC dc = m.hdc();
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Logical (0,0) is at device (4,1).
  SetViewportOrgEx(dc, 4, 1, nullptr);
  RECT r{0, 0, 3, 2};
  FillRect(dc, &r, black);
  EXPECT_EQ(m.Row(0), "............");
  EXPECT_EQ(m.Row(1), "....###.....");
  EXPECT_EQ(m.Row(2), "....###.....");
  EXPECT_EQ(m.Row(3), "............");

  // Clip rectangles are given in logical units and kept in device units.
  RECT all{0, 0, 12, 6};
  SetViewportOrgEx(dc, 0, 0, nullptr);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetViewportOrgEx(dc, 2, 0, nullptr);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 6, 6), SIMPLEREGION);   // device 2..8
  EXPECT_EQ(ExcludeClipRect(dc, 2, 0, 3, 6), COMPLEXREGION);    // device 4
  RECT logical{-2, 0, 10, 1};
  FillRect(dc, &logical, black);
  EXPECT_EQ(m.Row(0), "..##.###....");
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);  // logical: device 2 - 2
  EXPECT_EQ(box.right, 6);
  EXPECT_FALSE(PtVisible(dc, 2, 0));
  EXPECT_TRUE(PtVisible(dc, 3, 0));
  // GetPixel outside the clip answers CLR_INVALID.
  EXPECT_EQ(GetPixel(dc, 2, 0), CLR_INVALID);
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 255, 255));
}

TEST(DcTest, SetPixelAnswersTheColourSetAndFailsOutsideTheBitmap) {
  MemDc m(4, 4);
  EXPECT_EQ(SetPixel(m.hdc(), 1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(m.At(1, 2), RGB(10, 20, 30));
  EXPECT_EQ(SetPixel(m.hdc(), 4, 0, RGB(0, 0, 0)), CLR_INVALID);
  EXPECT_EQ(SetPixel(m.hdc(), -1, 0, RGB(0, 0, 0)), CLR_INVALID);
  EXPECT_FALSE(SetPixelV(m.hdc(), 0, 4, RGB(0, 0, 0)));
  EXPECT_EQ(GetPixel(m.hdc(), 0, 4), CLR_INVALID);
  // Palette-relative colours draw their RGB.
  EXPECT_TRUE(SetPixelV(m.hdc(), 0, 0, PALETTERGB(1, 2, 3)));
  EXPECT_EQ(m.At(0, 0), RGB(1, 2, 3));
}

TEST(DcTest, BitBltConvertsBetweenMonochromeAndColour) {
  MemDc colour(8, 2);
  HDC mono = CreateCompatibleDC(colour.hdc());
  HBITMAP monoBits = CreateBitmap(8, 2, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mono, monoBits);
  // Row 0: left half white (1 bits), right half black (0 bits).
  RECT left{0, 0, 4, 2};
  PatBlt(mono, 0, 0, 8, 2, BLACKNESS);
  PatBlt(mono, left.left, left.top, 4, 2, WHITENESS);

  // Monochrome to colour: 1 bits take the background colour, 0 bits the
  // text colour of the destination.
  SetBkColor(colour.hdc(), RGB(0, 0, 255));
  SetTextColor(colour.hdc(), RGB(255, 0, 0));
  EXPECT_TRUE(BitBlt(colour.hdc(), 0, 0, 8, 2, mono, 0, 0, SRCCOPY));
  EXPECT_EQ(colour.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(colour.At(7, 1), RGB(255, 0, 0));

  // Colour to monochrome: pixels of the source's background colour become
  // 1 (white), all others 0.
  SetBkColor(colour.hdc(), RGB(255, 0, 0));
  EXPECT_TRUE(BitBlt(mono, 0, 0, 8, 2, colour.hdc(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mono, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mono, 7, 0), RGB(255, 255, 255));

  // A raster operation needing a source fails without one.
  EXPECT_FALSE(BitBlt(colour.hdc(), 0, 0, 8, 2, nullptr, 0, 0, SRCCOPY));
  // One that needs none works without it: DSTINVERT turns red to cyan.
  EXPECT_TRUE(BitBlt(colour.hdc(), 0, 0, 1, 1, nullptr, 0, 0, DSTINVERT));
  EXPECT_EQ(colour.At(0, 0), RGB(255, 255, 0));

  SelectObject(mono, old);
  DeleteObject(monoBits);
  DeleteDC(mono);
}

TEST(DcTest, StretchBltScalesThroughTheSourceRectangle) {
  MemDc src(2, 1);
  SetPixel(src.hdc(), 0, 0, RGB(0, 0, 0));
  MemDc dst(8, 2);
  SetStretchBltMode(dst.hdc(), COLORONCOLOR);
  EXPECT_TRUE(StretchBlt(dst.hdc(), 0, 0, 8, 2, src.hdc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.Row(0), "####....");
  EXPECT_EQ(dst.Row(1), "####....");
  // A negative destination width mirrors, counting pixels leftwards from x
  // (so x = width - 1 mirrors into the same place).
  EXPECT_TRUE(StretchBlt(dst.hdc(), 7, 0, -8, 1, src.hdc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.Row(0), "....####");
}

TEST(DcTest, DeviceCapsDescribeA96DpiTrueColourScreen) {
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(ic, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_NE(GetDeviceCaps(ic, RASTERCAPS) & RC_BITBLT, 0);
  EXPECT_NE(GetDeviceCaps(ic, RASTERCAPS) & RC_BITMAP64, 0);
  // Millimetres follow from pixels at 96 per inch (1920 / 96 * 25.4 = 508).
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 1920);
  EXPECT_EQ(GetDeviceCaps(ic, HORZSIZE), 508);
  // An information context draws nothing, and says so only by drawing nothing.
  EXPECT_TRUE(Rectangle(ic, 0, 0, 10, 10));
  EXPECT_EQ(GetPixel(ic, 1, 1), CLR_INVALID);
  DeleteDC(ic);
}

TEST(DcTest, TheDesktopWindowsDcIsTheScreensWithTheSystemFont) {
  HDC dc = GetDC(GetDesktopWindow());
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_GT(tm.tmHeight, 0);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32(dc, "W", 1, &size));
  EXPECT_GT(size.cx, 0);
  EXPECT_EQ(ReleaseDC(GetDesktopWindow(), dc), 1);
}

TEST(DcTest, BadHandlesGetTheDocumentedFailureResults) {
  HDC dead = CreateCompatibleDC(nullptr);
  DeleteDC(dead);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  RECT r{0, 0, 1, 1};
  POINT pts[2] = {{0, 0}, {1, 1}};
  for (HDC bad : {static_cast<HDC>(nullptr), dead, static_cast<HDC>(pen)}) {
    SetLastError(0);
    EXPECT_EQ(SetROP2(bad, R2_XORPEN), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetBkMode(bad), 0);
    EXPECT_EQ(SetBkColor(bad, 0), CLR_INVALID);
    EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
    EXPECT_EQ(SetTextAlign(bad, 0), GDI_ERROR);
    EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(bad, 0, 0, 0), CLR_INVALID);
    EXPECT_FALSE(MoveToEx(bad, 0, 0, nullptr));
    EXPECT_FALSE(LineTo(bad, 1, 1));
    EXPECT_FALSE(Rectangle(bad, 0, 0, 1, 1));
    EXPECT_FALSE(Polyline(bad, pts, 2));
    EXPECT_EQ(FillRect(bad, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(SelectObject(bad, pen), nullptr);
    EXPECT_EQ(SaveDC(bad), 0);
    EXPECT_FALSE(RestoreDC(bad, -1));
    EXPECT_EQ(GetClipBox(bad, &r), ERROR);
    EXPECT_EQ(GetDeviceCaps(bad, HORZRES), 0);
    EXPECT_FALSE(DeleteDC(bad));
    EXPECT_EQ(CreateCompatibleBitmap(bad, 4, 4), nullptr);
  }
  // Bad arguments on a good DC.
  MemDc m(4, 4);
  EXPECT_FALSE(Polyline(m.hdc(), pts, 1));
  EXPECT_FALSE(Polyline(m.hdc(), nullptr, 2));
  EXPECT_FALSE(Polygon(m.hdc(), nullptr, 3));
  EXPECT_EQ(FillRect(m.hdc(), &r, nullptr), 0);
  EXPECT_EQ(FillRect(m.hdc(), nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_EQ(FillRect(m.hdc(), &r, static_cast<HBRUSH>(pen)), 0);
  EXPECT_FALSE(PatBlt(m.hdc(), 0, 0, 1, 1, SRCCOPY));  // needs a source
  EXPECT_EQ(CreateDC(nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(m.Inked(), 0);
  DeleteObject(pen);
}

TEST(DcTest, FloodFillUsesTheSelectedBrushUpToTheBorder) {
  MemDc m(8, 8);
  HDC dc = m.hdc();
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 1, 1, 7, 7);  // black frame x,y 1..6
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  EXPECT_TRUE(FloodFill(dc, 3, 3, RGB(0, 0, 0)));
  // '#' red, '?' the black frame, '.' white.
  EXPECT_EQ(m.Row(3, RGB(255, 0, 0)), ".?####?.");
  EXPECT_EQ(m.Row(1, RGB(255, 0, 0)), ".??????.");
  // Surface fill: the white outside, from a corner.
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  EXPECT_TRUE(ExtFloodFill(dc, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(m.Row(7, RGB(128, 128, 128)), "########");
  EXPECT_EQ(m.At(3, 3), RGB(255, 0, 0));
  // Seeds on the border, or of the wrong colour, fill nothing.
  EXPECT_FALSE(FloodFill(dc, 1, 1, RGB(0, 0, 0)));
  EXPECT_FALSE(ExtFloodFill(dc, 3, 3, RGB(0, 0, 255), FLOODFILLSURFACE));
  EXPECT_FALSE(ExtFloodFill(dc, 3, 3, RGB(0, 0, 255), 7));
  SelectObject(dc, old);
  DeleteObject(red);
}

TEST(DcTest, FarAwayCoordinatesAreClippedNotWrapped) {
  MemDc m(8, 8);
  HDC dc = m.hdc();
  const int big = 0x7FFFFFFF, small = -0x7FFFFFFF - 1;
  EXPECT_TRUE(Rectangle(dc, small, small, big, big));
  EXPECT_EQ(m.At(4, 4), RGB(255, 255, 255));  // the white brush inside
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);
  MoveToEx(dc, 0, 3, nullptr);
  EXPECT_TRUE(LineTo(dc, big, 3));
  EXPECT_EQ(m.Row(3), "########");
  // An offset origin must not wrap big coordinates round to small ones.
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);
  SetViewportOrgEx(dc, 1000, 0, nullptr);
  RECT r{big - 10, 0, big, 8};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(m.Inked(), 0);
}

// --- window DCs (headless) ---

LRESULT PlainWndProc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(h, msg, w, l); }

class WindowDcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainWndProc;
    wc.lpszClassName = "GdiDcTestWnd";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    RegisterClass(&wc);
  }
  void TearDown() override { DesktopReset(); }
  kstv::testing::TestDir dir_;
};

TEST_F(WindowDcTest, ChildWindowDrawsAtItsOffsetInItsTopLevelBuffer) {
  HWND top = CreateWindow("GdiDcTestWnd", "top", WS_OVERLAPPED, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  HWND child = CreateWindow("GdiDcTestWnd", "child", WS_CHILD | WS_VISIBLE, 10, 5, 8, 6, top, nullptr, nullptr,
                            nullptr);
  ASSERT_NE(child, nullptr);
  HDC topDc = GetDC(top);
  RECT all{0, 0, 40, 30};
  FillRect(topDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), child);
  RECT box{};
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.bottom, 6);
  // The child's whole client, and more, painted black: only its own 8x6
  // lands, at (10,5) of the top-level window.
  RECT big{-5, -5, 50, 50};
  FillRect(dc, &big, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(topDc, 10, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(topDc, 17, 10), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(topDc, 9, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(topDc, 18, 10), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(topDc, 10, 11), RGB(255, 255, 255));
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  EXPECT_EQ(ReleaseDC(child, dc), 0);  // already released
  EXPECT_EQ(ReleaseDC(top, topDc), 1);
  EXPECT_EQ(GetDC(HwndFromId(0x7FFFFFF0)), nullptr);
  DestroyWindow(top);
}

TEST_F(WindowDcTest, ADcFollowsItsWindowThroughAResize) {
  HWND w = CreateWindow("GdiDcTestWnd", "w", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  HDC dc = GetDC(w);
  RECT box{};
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(SetPixel(dc, 15, 15, RGB(0, 0, 0)), CLR_INVALID);
  // The same DC, kept across the resize, draws into the new buffer.
  MoveWindow(w, 0, 0, 30, 20, FALSE);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 20);
  EXPECT_EQ(SetPixel(dc, 15, 15, RGB(0, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(0, 0, 0));
  ReleaseDC(w, dc);
  // Once the window is gone its DC draws nowhere, without failing hard.
  dc = GetDC(w);
  DestroyWindow(w);
  EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
  EXPECT_TRUE(Rectangle(dc, 0, 0, 5, 5));
  EXPECT_EQ(ReleaseDC(w, dc), 1);
}

TEST_F(WindowDcTest, BeginPaintDrawsOnlyInTheUpdateRegion) {
  HWND w = CreateWindow("GdiDcTestWnd", "w", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 20, 10, nullptr, nullptr, nullptr,
                        nullptr);
  ASSERT_NE(w, nullptr);
  HDC whole = GetDC(w);
  RECT all{0, 0, 20, 10};
  FillRect(whole, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ValidateRect(w, nullptr);
  RECT part{2, 3, 6, 5};
  InvalidateRect(w, &part, FALSE);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ps.hdc, dc);
  EXPECT_EQ(ps.rcPaint.left, 2);
  EXPECT_EQ(ps.rcPaint.bottom, 5);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(EndPaint(w, &ps));
  EXPECT_EQ(GetPixel(whole, 2, 3), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(whole, 5, 4), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(whole, 6, 4), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(whole, 1, 3), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(whole, 2, 5), RGB(255, 255, 255));
  // The window was validated: a second BeginPaint has nothing to paint.
  dc = BeginPaint(w, &ps);
  EXPECT_TRUE(IsRectEmpty(&ps.rcPaint));
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(w, &ps);
  EXPECT_EQ(GetPixel(whole, 10, 8), RGB(255, 255, 255));
  ReleaseDC(w, whole);
  DestroyWindow(w);
}

// Expected pixels follow the pixel rules: a line lights its first pixel and
// leaves out its last, so joined segments light every corner once.
TEST(DcTest, PolyDrawDrawsLinesCurvesAndClosedFigures) {
  MemDc m(10, 7);
  HDC dc = m.hdc();
  MoveToEx(dc, 0, 0, nullptr);
  const POINT box[] = {{1, 1}, {8, 1}, {8, 4}, {1, 4}};
  const BYTE boxTypes[] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
  EXPECT_TRUE(PolyDraw(dc, box, boxTypes, 4));
  EXPECT_EQ(m.Row(0), "..........") << "a figure's first PT_MOVETO draws nothing from the old position";
  EXPECT_EQ(m.Row(1), ".########.");
  EXPECT_EQ(m.Row(2), ".#......#.");
  EXPECT_EQ(m.Row(4), ".########.") << "closing the figure draws its last side";
  // The current position is the end of the closing line: the figure's start.
  POINT at{};
  GetCurrentPositionEx(dc, &at);
  EXPECT_EQ(at.x, 1);
  EXPECT_EQ(at.y, 1);
  // A curve whose control points lie on its chord is the chord; it goes
  // on from the current position.
  MoveToEx(dc, 0, 6, nullptr);
  const POINT curve[] = {{3, 6}, {6, 6}, {9, 6}};
  const BYTE curveTypes[] = {PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO};
  EXPECT_TRUE(PolyDraw(dc, curve, curveTypes, 3));
  EXPECT_EQ(m.Row(6), "#########.");
  GetCurrentPositionEx(dc, &at);
  EXPECT_EQ(at.x, 9);
  // Lists whose types make no figures are refused before anything is drawn.
  const struct {
    std::vector<BYTE> types;
    const char* what;
  } bad[] = {
      {{PT_BEZIERTO, PT_BEZIERTO, PT_LINETO}, "a curve of two points"},
      {{PT_LINETO, PT_BEZIERTO}, "a curve cut off by the end"},
      {{PT_LINETO, 0, PT_LINETO}, "type 0"},
      {{PT_MOVETO | PT_CLOSEFIGURE, PT_LINETO, PT_LINETO}, "closing a move"},
  };
  for (const auto& c : bad) {
    MemDc fresh(10, 7);
    const POINT pts[] = {{1, 1}, {5, 5}, {8, 2}};
    EXPECT_FALSE(PolyDraw(fresh.hdc(), pts, c.types.data(), static_cast<int>(c.types.size()))) << c.what;
    EXPECT_EQ(fresh.Inked(), 0) << c.what;
  }
}

TEST(DcTest, AngleArcLinesToTheArcAndSweepsItsWay) {
  // The circle of radius 8 about (10, 10); a quadrant is "upper right" when
  // x > 10 and y < 10 (y grows downwards).
  auto quadrants = [](const MemDc& m) {
    int q[4] = {0, 0, 0, 0};  // upper right, upper left, lower left, lower right
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 21; ++x)
        if (m.At(x, y) == RGB(0, 0, 0) && x != 10 && y != 10) ++q[(y > 10 ? 2 : 0) + ((x < 10) != (y > 10) ? 1 : 0)];
    return std::vector<int>(q, q + 4);
  };
  const struct {
    float start, sweep;
    std::vector<bool> inked;  // per quadrant
    POINT end;                // where the arc ends (within a pixel)
    POINT from;               // the current position before: on the circle at the start
  } cases[] = {
      {0, 90, {true, false, false, false}, {10, 2}, {18, 10}},
      {0, -90, {false, false, false, true}, {10, 18}, {18, 10}},
      {90, 180, {false, true, true, false}, {10, 18}, {10, 2}},
      {45, 360, {true, true, true, true}, {16, 4}, {16, 4}},  // 8 cos 45 = 5.66
      // Once round and a quarter more: the whole circle, ending at 90 degrees.
      {0, 450, {true, true, true, true}, {10, 2}, {18, 10}},
  };
  for (const auto& c : cases) {
    MemDc m(21, 21);
    MoveToEx(m.hdc(), c.from.x, c.from.y, nullptr);
    ASSERT_TRUE(AngleArc(m.hdc(), 10, 10, 8, c.start, c.sweep));
    const std::vector<int> q = quadrants(m);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(q[static_cast<std::size_t>(i)] > 0, c.inked[static_cast<std::size_t>(i)])
          << "start " << c.start << " sweep " << c.sweep << " quadrant " << i << ": " << q[static_cast<std::size_t>(i)];
    POINT at{};
    GetCurrentPositionEx(m.hdc(), &at);
    EXPECT_LE(std::abs(at.x - c.end.x), 1) << c.start << " " << c.sweep;
    EXPECT_LE(std::abs(at.y - c.end.y), 1) << c.start << " " << c.sweep;
  }
  // A sweep of 0 is the line to the start point alone.
  MemDc line(21, 21);
  MoveToEx(line.hdc(), 10, 10, nullptr);
  EXPECT_TRUE(AngleArc(line.hdc(), 10, 10, 8, 0, 0));
  EXPECT_EQ(line.Row(10), "..........########...");
  EXPECT_EQ(line.Inked(), 8);
  EXPECT_FALSE(AngleArc(line.hdc(), 10, 10, 8, 0, std::numeric_limits<float>::infinity()));
}

TEST(DcTest, MaskBltChoosesTheOperationByTheMask) {
  MemDc src(4, 1);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 4, 1};
  FillRect(src.hdc(), &all, red);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // Mask bits, leftmost first: 1 0 1 0 (a row is a word, bit 7 of the
  // first byte the leftmost pixel; 1 is white).
  const WORD maskRow = 0x00A0;
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, &maskRow);
  const WORD narrowRow = 0x0080;  // 2 pixels: 1 0
  HBITMAP narrow = CreateBitmap(2, 1, 1, 1, &narrowRow);
  const DWORD copyOverBrush = MAKEROP4(SRCCOPY, PATCOPY);
  ASSERT_EQ(copyOverBrush, 0xF0CC0020u);
  const struct {
    HBITMAP mask;
    int xMask;
    DWORD rop4;
    const char* row;  // 'r' red, 'b' blue, '.' white
    const char* what;
  } cases[] = {
      {mask, 0, copyOverBrush, "rbrb", "source where 1, brush where 0"},
      {mask, 1, copyOverBrush, "brb", "the mask read from its x on (3 wide)"},
      {mask, 0, MAKEROP4(SRCCOPY, 0x00AA0029), "r.r.", "background leaves the destination (D)"},
      {nullptr, 0, copyOverBrush, "rrrr", "no mask: the foreground operation everywhere"},
      // A mask that does not cover the block from its offset on is refused
      // and nothing is drawn.
      {mask, 1, copyOverBrush, nullptr, "the mask from x 1 on is one pixel short"},
      {narrow, 0, copyOverBrush, nullptr, "a mask narrower than the block"},
      {mask, -1, copyOverBrush, nullptr, "a mask offset before the mask"},
  };
  for (const auto& c : cases) {
    MemDc dst(4, 1);
    SelectObject(dst.hdc(), blue);
    const int width = c.row ? static_cast<int>(std::strlen(c.row)) : 4;
    if (!c.row) {
      EXPECT_FALSE(MaskBlt(dst.hdc(), 0, 0, width, 1, src.hdc(), 0, 0, c.mask, c.xMask, 0, c.rop4)) << c.what;
      EXPECT_EQ(dst.Inked(), 0) << c.what;
      SelectObject(dst.hdc(), GetStockObject(WHITE_BRUSH));
      continue;
    }
    EXPECT_TRUE(MaskBlt(dst.hdc(), 0, 0, width, 1, src.hdc(), 0, 0, c.mask, c.xMask, 0, c.rop4)) << c.what;
    std::string row;
    for (int x = 0; x < 4; ++x) {
      const COLORREF p = dst.At(x, 0);
      row += p == RGB(255, 0, 0) ? 'r' : p == RGB(0, 0, 255) ? 'b' : p == RGB(255, 255, 255) ? '.' : '?';
    }
    EXPECT_EQ(row, std::string(c.row) + std::string(4 - std::strlen(c.row), '.')) << c.what;
    SelectObject(dst.hdc(), GetStockObject(WHITE_BRUSH));
  }
  // A colour bitmap is no mask.
  MemDc dst(4, 1);
  EXPECT_FALSE(MaskBlt(dst.hdc(), 0, 0, 4, 1, src.hdc(), 0, 0, src.bitmap(), 0, 0, copyOverBrush));
  EXPECT_EQ(dst.Inked(), 0);
  DeleteObject(mask);
  DeleteObject(narrow);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST(DcTest, PlgBltMapsTheSourceOntoAParallelogram) {
  // The source, 2 x 2: red, blue over green, black.
  MemDc src(2, 2);
  SetPixelV(src.hdc(), 0, 0, RGB(255, 0, 0));
  SetPixelV(src.hdc(), 1, 0, RGB(0, 0, 255));
  SetPixelV(src.hdc(), 0, 1, RGB(0, 255, 0));
  SetPixelV(src.hdc(), 1, 1, RGB(0, 0, 0));
  // Mask rows (a word each, bit 7 of the first byte leftmost): 1 0, 0 1.
  const WORD maskRows[2] = {0x0080, 0x0040};
  HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskRows);
  const WORD tallRows[2] = {0x0080, 0x0000};  // one column: 1 over 0
  HBITMAP tall = CreateBitmap(1, 2, 1, 1, tallRows);
  auto letters = [](const MemDc& m, int y) {
    std::string row;
    for (int x = 0; x < m.width(); ++x) {
      const COLORREF p = m.At(x, y);
      row += p == RGB(255, 0, 0)   ? 'r'
             : p == RGB(0, 0, 255) ? 'b'
             : p == RGB(0, 255, 0) ? 'g'
             : p == RGB(0, 0, 0)   ? 'k'
             : p == RGB(255, 255, 255) ? '.'
                                       : '?';
    }
    return row;
  };
  // A target pixel takes the source pixel under its centre: u = (px vy -
  // py vx) / det, v = (ux py - uy px) / det with the corner vectors u, v.
  const struct {
    POINT pts[3];
    HBITMAP mask;
    int xMask;
    const char* rows[4];
    const char* what;
  } cases[] = {
      {{{0, 0}, {4, 0}, {0, 4}}, nullptr, 0, {"rrbb.", "rrbb.", "ggkk.", "ggkk."}, "twice the size"},
      {{{4, 0}, {4, 4}, {0, 0}}, nullptr, 0, {"ggrr.", "ggrr.", "kkbb.", "kkbb."}, "turned a quarter clockwise"},
      {{{0, 0}, {4, 0}, {0, 4}}, mask, 0, {"rr...", "rr...", "..kk.", "..kk."}, "through the mask"},
      // A mask smaller than the source is repeated across it: the one
      // column 1 over 0 for both source columns, or the 2 x 2 mask read from
      // its column 1 on (0 1 over 1 0 once wrapped).
      {{{0, 0}, {4, 0}, {0, 4}}, tall, 0, {"rrbb.", "rrbb.", ".....", "....."}, "a one-column mask repeated"},
      {{{0, 0}, {4, 0}, {0, 4}}, mask, 1, {"..bb.", "..bb.", "gg...", "gg..."}, "the mask from column 1, wrapped"},
  };
  for (const auto& c : cases) {
    MemDc dst(5, 5);
    EXPECT_TRUE(PlgBlt(dst.hdc(), c.pts, src.hdc(), 0, 0, 2, 2, c.mask, c.xMask, 0)) << c.what;
    for (int y = 0; y < 4; ++y) EXPECT_EQ(letters(dst, y), c.rows[y]) << c.what << " row " << y;
    EXPECT_EQ(letters(dst, 4), ".....") << c.what;
  }
  MemDc dst(5, 5);
  const POINT pts[3] = {{0, 0}, {4, 0}, {0, 4}};
  EXPECT_FALSE(PlgBlt(dst.hdc(), pts, src.hdc(), 0, 0, 2, 2, src.bitmap(), 0, 0)) << "a colour mask";
  EXPECT_FALSE(PlgBlt(dst.hdc(), nullptr, src.hdc(), 0, 0, 2, 2, nullptr, 0, 0));
  EXPECT_EQ(dst.Inked(), 0);
  DeleteObject(mask);
  DeleteObject(tall);
}

}  // namespace dc_test
}  // namespace
