// Tests of what the non-client area shows and does with the controls
// layer: clicks on a window's own scroll bars send WM_VSCROLL/WM_HSCROLL to
// the window, and the caption, Close box and bars are drawn around a client
// area that the window's own painting cannot reach. Positions are worked by
// hand from the metrics (caption 19, bars 16, arrows 16 long, the thumb as
// long as an arrow when no page is set).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace nonclient_test {

namespace td = kstv::testdriver;

struct Scroll {
  UINT msg;
  WORD code;
  WORD pos;
  LPARAM from;
  bool operator==(const Scroll& o) const {
    return msg == o.msg && code == o.code && pos == o.pos && from == o.from;
  }
};

std::vector<Scroll> g_scrolls;
constexpr COLORREF kClientInk = RGB(255, 0, 0);

LRESULT BarsProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_VSCROLL:
    case WM_HSCROLL:
      g_scrolls.push_back(Scroll{m, LOWORD(w), HIWORD(w), l});
      return 0;
    case WM_PAINT: {
      // Fills far beyond the client: only the client may take it.
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(h, &ps);
      HBRUSH b = CreateSolidBrush(kClientInk);
      RECT all{-50, -50, 1000, 1000};
      FillRect(hdc, &all, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProc(h, m, w, l);
}

class NonClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    g_scrolls.clear();
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, "NcBars", &existing)) {
      WNDCLASS wc{};
      wc.lpfnWndProc = BarsProc;
      wc.lpszClassName = "NcBars";
      ASSERT_TRUE(RegisterClass(&wc));
    }
  }
  void TearDown() override {
    for (HWND h : td::FindWindows("NcBars", nullptr)) DestroyWindow(h);
    DesktopReset();
  }
  // 200 x 150 at the screen's corner: client 0,19 .. 184,134 in window
  // coordinates; the vertical bar 184..200 x 19..134, the horizontal one
  // 0..184 x 134..150.
  HWND Bars(DWORD extra = 0) {
    HWND h = CreateWindowEx(0, "NcBars", "Bars", WS_CAPTION | WS_SYSMENU | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE | extra,
                            0, 0, 200, 150, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    return h;
  }
  kstv::testing::TestDir dir_;
};

TEST_F(NonClientTest, ClicksOnTheBarsSendTheirCodesToTheWindow) {
  HWND h = Bars();
  RECT client{};
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 150 - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYHSCROLL));
  // Range 0..10 at 5: the track runs from 35 to 118, the thumb (16 long)
  // starts at 35 + (83 - 16) * 5 / 10 = 68.
  SetScrollRange(h, SB_VERT, 0, 10, FALSE);
  SetScrollPos(h, SB_VERT, 5, FALSE);
  td::RunUntilIdle();
  struct Case {
    int x, y;
    UINT msg;
    WORD code;
  };
  const Case cases[] = {
      {192, 125, WM_VSCROLL, SB_LINEDOWN}, {192, 25, WM_VSCROLL, SB_LINEUP},
      {192, 100, WM_VSCROLL, SB_PAGEDOWN}, {192, 40, WM_VSCROLL, SB_PAGEUP},
      {176, 142, WM_HSCROLL, SB_LINERIGHT}, {5, 142, WM_HSCROLL, SB_LINELEFT},
  };
  for (const Case& c : cases) {
    g_scrolls.clear();
    td::ClickWindow(h, c.x, c.y);
    td::RunUntilIdle();
    EXPECT_EQ(g_scrolls, (std::vector<Scroll>{{c.msg, c.code, 0, 0}, {c.msg, SB_ENDSCROLL, 0, 0}}))
        << c.x << "," << c.y;
  }
  // The corner between the bars and the client area send nothing.
  g_scrolls.clear();
  td::ClickWindow(h, 192, 142);
  td::Click(h, 50, 50);
  td::RunUntilIdle();
  EXPECT_TRUE(g_scrolls.empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(NonClientTest, AnEmptyRangeHidesTheBarAndGivesTheClientItsRoom) {
  HWND h = Bars();
  td::RunUntilIdle();
  struct Case {
    int bar, min, max;
    UINT page;
    bool shown;
    int clientW, clientH;  // 200 x 150 less the caption and the bars shown
  };
  const Case cases[] = {
      {SB_VERT, 0, 0, 0, false, 200, 115},  {SB_HORZ, 5, 5, 0, false, 200, 131},
      {SB_VERT, 0, 10, 0, true, 184, 131},   {SB_VERT, 0, 9, 10, false, 200, 131},  // one page holds it all
      {SB_HORZ, 0, 9, 5, true, 200, 115},
  };
  for (const Case& c : cases) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, c.min, c.max, c.page, 0, 0};
    SetScrollInfo(h, c.bar, &si, TRUE);
    const DWORD bit = c.bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    EXPECT_EQ((static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & bit) != 0, c.shown) << c.bar << " " << c.max;
    RECT client{};
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, c.clientW) << c.bar << " " << c.max;
    EXPECT_EQ(client.bottom, c.clientH) << c.bar << " " << c.max;
  }
  // SIF_DISABLENOSCROLL keeps a bar whose range went empty.
  SCROLLINFO keep{sizeof keep, SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
  SetScrollInfo(h, SB_HORZ, &keep, TRUE);
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_HSCROLL);
  // ShowScrollBar hides and shows it whatever its range.
  ShowScrollBar(h, SB_HORZ, FALSE);
  EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_HSCROLL);
  ShowScrollBar(h, SB_BOTH, TRUE);
  RECT client{};
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 184);
  EXPECT_EQ(client.bottom, 115);
}

TEST_F(NonClientTest, DraggingTheThumbTracksAndEndsWhereLetGo) {
  HWND h = Bars();
  SetScrollRange(h, SB_VERT, 0, 10, FALSE);
  SetScrollPos(h, SB_VERT, 5, FALSE);
  td::RunUntilIdle();
  // Taken 8 pixels into the thumb (68..84) and moved 20 down: the thumb's
  // top at 88, (88 - 35) * 10 / 67 = 7.9, which rounds to 8.
  namespace kw = kstv::window;
  kw::PostMouseInput(h, WM_LBUTTONDOWN, MK_LBUTTON, POINT{192, 76 - 19}, POINT{192, 76});
  kw::PostMouseInput(h, WM_MOUSEMOVE, MK_LBUTTON, POINT{192, 96 - 19}, POINT{192, 96});
  kw::PostMouseInput(h, WM_LBUTTONUP, 0, POINT{192, 96 - 19}, POINT{192, 96});
  td::RunUntilIdle();
  EXPECT_EQ(g_scrolls, (std::vector<Scroll>{{WM_VSCROLL, SB_THUMBTRACK, 8, 0},
                                            {WM_VSCROLL, SB_THUMBPOSITION, 8, 0},
                                            {WM_VSCROLL, SB_ENDSCROLL, 0, 0}}));
  EXPECT_EQ(GetCapture(), nullptr);
  // A disabled window's bars do nothing.
  EnableWindow(h, FALSE);
  g_scrolls.clear();
  td::ClickWindow(h, 192, 125);
  td::RunUntilIdle();
  EXPECT_TRUE(g_scrolls.empty());
}

TEST_F(NonClientTest, CaptionCloseBoxAndBarsAreDrawnAroundTheClient) {
  HWND h = Bars();
  td::RunUntilIdle();
  HDC whole = GetWindowDC(h);
  ASSERT_NE(whole, nullptr);
  const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION), face = GetSysColor(COLOR_BTNFACE);
  struct Key {
    int x, y;
    COLORREF color;
    const char* what;
  };
  const Key keys[] = {
      {1, 1, caption, "caption"},
      {150, 17, caption, "caption left of the box"},
      {182, 9, GetSysColor(COLOR_BTNSHADOW), "Close box frame"},
      {184, 4, face, "Close box face"},
      {1, 19, kClientInk, "client's first pixel"},
      {183, 133, kClientInk, "client's last pixel"},
      {186, 21, face, "up arrow"},
      {186, 132, face, "down arrow"},
      {186, 60, GetSysColor(COLOR_SCROLLBAR), "track"},
      {2, 136, face, "left arrow"},
      {192, 142, face, "corner"},
  };
  for (const Key& k : keys) EXPECT_EQ(GetPixel(whole, k.x, k.y), k.color) << k.what << " at " << k.x << "," << k.y;
  // The title is written in the caption's text colour.
  int ink = 0;
  for (int y = 2; y < 17; ++y)
    for (int x = 2; x < 100; ++x) ink += GetPixel(whole, x, y) == GetSysColor(COLOR_CAPTIONTEXT);
  EXPECT_GT(ink, 10);
  // The client DC starts below the caption.
  HDC client = GetDC(h);
  EXPECT_EQ(GetPixel(client, 0, 0), kClientInk);
  ReleaseDC(h, client);
  ReleaseDC(h, whole);
}

TEST_F(NonClientTest, ACaptionedChildKeepsItsFrameWhenItsParentPaintsOverIt) {
  HWND parent = CreateWindowEx(0, "NcBars", "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  HWND child = CreateWindowEx(0, "NcBars", "Child", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_VSCROLL, 20,
                              30, 150, 100, parent, nullptr, nullptr, nullptr);
  for (int round = 0; round < 2; ++round) {
    td::RunUntilIdle();
    HDC hdc = GetWindowDC(child);
    EXPECT_EQ(GetPixel(hdc, 5, 5), GetSysColor(COLOR_ACTIVECAPTION)) << "round " << round;
    EXPECT_EQ(GetPixel(hdc, 140, 60), GetSysColor(COLOR_SCROLLBAR)) << "round " << round;
    ReleaseDC(child, hdc);
    // The parent repaints all of its client, the child's place included.
    InvalidateRect(parent, nullptr, TRUE);
  }
  // Without the controls' styles the child is all client.
  HWND plain = CreateWindowEx(0, "NcBars", "Plain", WS_CHILD | WS_VISIBLE, 200, 30, 50, 50, parent, nullptr, nullptr,
                              nullptr);
  td::RunUntilIdle();
  HDC hdc = GetWindowDC(plain);
  EXPECT_EQ(GetPixel(hdc, 0, 0), kClientInk);
  ReleaseDC(plain, hdc);
}

}  // namespace nonclient_test
}  // namespace
