// Tests of the non-client area in the window layer alone: the client rect
// each style leaves, AdjustWindowRectEx, the mapping between client and
// screen coordinates, hit tests, WM_NCPAINT before WM_PAINT, the Close
// box, sizing by the edges and minimised windows. Expected sizes are worked by hand from the metrics table (caption
// 19, scroll bars 16, Close box 16 x 15 inset by 2).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace nonclient_test {

namespace td = kstv::testdriver;
namespace kw = kstv::window;

std::vector<std::string> g_log;
// What the windows answer to WM_GETMINMAXINFO (empty: the default).
RECT g_maxArea{};
POINT g_minTrack{}, g_maxTrack{};
// The sizing tests log the size loop's messages; WM_SIZING may round the
// width down to a multiple of this (0: left alone).
bool g_logSizing = false;
int g_snapWidth = 0;

LRESULT LogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCPAINT: g_log.push_back("ncpaint"); break;
    case WM_PAINT: g_log.push_back("paint"); break;
    case WM_SYSCOMMAND: g_log.push_back("syscommand " + std::to_string(w & 0xFFF0)); break;
    case WM_CLOSE: g_log.push_back("close"); break;
    case WM_NCLBUTTONDOWN: g_log.push_back("ncdown " + std::to_string(w)); break;
    case WM_LBUTTONDOWN:
      g_log.push_back("down " + std::to_string(static_cast<short>(l & 0xFFFF)) + "," +
                      std::to_string(static_cast<short>((l >> 16) & 0xFFFF)));
      break;
    case WM_SIZE: g_log.push_back("size " + std::to_string(l & 0xFFFF) + "x" + std::to_string((l >> 16) & 0xFFFF)); break;
    case WM_ENTERSIZEMOVE:
      if (g_logSizing) g_log.push_back("enter");
      break;
    case WM_EXITSIZEMOVE:
      if (g_logSizing) g_log.push_back("exit");
      break;
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(l);
      if (g_logSizing) g_log.push_back("sizing " + std::to_string(w));
      if (g_snapWidth > 0) r->right = r->left + (r->right - r->left) / g_snapWidth * g_snapWidth;
      return TRUE;
    }
    case WM_GETMINMAXINFO:
      if (g_minTrack.x > 0) reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = g_minTrack;
      if (g_maxTrack.x > 0) reinterpret_cast<MINMAXINFO*>(l)->ptMaxTrackSize = g_maxTrack;
      if (g_maxArea.right > 0) {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
        mmi->ptMaxPosition = {g_maxArea.left, g_maxArea.top};
        mmi->ptMaxSize = {g_maxArea.right - g_maxArea.left, g_maxArea.bottom - g_maxArea.top};
        return 0;
      }
      break;
  }
  return DefWindowProc(h, m, w, l);
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class NonClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    g_log.clear();
    g_maxArea = {};
    g_minTrack = {};
    g_maxTrack = {};
    g_logSizing = false;
    g_snapWidth = 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = "NcWnd";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override {
    for (HWND h : td::FindWindows("NcWnd", nullptr)) DestroyWindow(h);
    UnregisterClass("NcWnd", nullptr);
    DesktopReset();
  }
  HWND Top(DWORD style, int x, int y, int w, int h) {
    return CreateWindowEx(0, "NcWnd", "Title", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  }
  kstv::testing::TestDir dir_;
};

TEST_F(NonClientTest, MetricsAndTheClientRectEachStyleLeaves) {
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(9999), 0);
  RECT desk{};
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ(desk.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(desk.bottom, GetSystemMetrics(SM_CYSCREEN));

  struct Case {
    DWORD style;
    RECT client;  // in window coordinates of a 200 x 150 window
  };
  const Case cases[] = {
      {WS_POPUP, {0, 0, 200, 150}},
      {WS_POPUP | WS_BORDER, {0, 0, 200, 150}},  // a border alone is no caption
      {WS_OVERLAPPED | WS_CAPTION, {0, 19, 200, 150}},
      {WS_OVERLAPPEDWINDOW, {0, 19, 200, 150}},
      {WS_POPUP | WS_VSCROLL, {0, 0, 184, 150}},
      {WS_POPUP | WS_HSCROLL, {0, 0, 200, 134}},
      {WS_CAPTION | WS_SYSMENU | WS_VSCROLL | WS_HSCROLL, {0, 19, 184, 134}},
  };
  for (const Case& c : cases) {
    HWND h = Top(c.style, 30, 40, 200, 150);
    ASSERT_NE(h, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(h, &client));
    EXPECT_TRUE(Same(client, RECT{0, 0, c.client.right - c.client.left, c.client.bottom - c.client.top}))
        << std::hex << c.style << ": " << Text(client);
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(h, &origin));
    EXPECT_EQ(origin.x, 30 + c.client.left);
    EXPECT_EQ(origin.y, 40 + c.client.top);
    // AdjustWindowRectEx gives back the window rect of that client rect.
    RECT r{30 + c.client.left, 40 + c.client.top, 30 + c.client.right, 40 + c.client.bottom};
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, 0));
    EXPECT_TRUE(Same(r, RECT{30, 40, 230, 190})) << std::hex << c.style << ": " << Text(r);
    DestroyWindow(h);
  }
  EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_CAPTION, FALSE, 0));
}

TEST_F(NonClientTest, AWindowMadeFromAdjustedRectHasTheWantedClientAndSizeMessages) {
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_VSCROLL;
  RECT r{0, 0, 300, 200};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  HWND h = Top(style, 10, 10, r.right - r.left, r.bottom - r.top);
  RECT client{};
  GetClientRect(h, &client);
  EXPECT_TRUE(Same(client, RECT{0, 0, 300, 200})) << Text(client);
  // WM_SIZE tells the client size, not the window's.
  g_log.clear();
  MoveWindow(h, 10, 10, 216, 119, FALSE);  // client 200 x 100
  EXPECT_EQ(g_log, (std::vector<std::string>{"size 200x100"}));
}

TEST_F(NonClientTest, ChildrenSitInTheParentsClientAreaAndPointsMapBothWays) {
  HWND parent = Top(WS_OVERLAPPEDWINDOW, 100, 50, 400, 300);
  HWND child = CreateWindowEx(0, "NcWnd", "Inner", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_VSCROLL, 20,
                              30, 150, 100, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  RECT wr{};
  GetWindowRect(child, &wr);
  // The parent's client starts below its caption (50 + 19).
  EXPECT_TRUE(Same(wr, RECT{120, 99, 270, 199})) << Text(wr);
  POINT p{5, 6};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 125);
  EXPECT_EQ(p.y, 99 + 19 + 6);
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  POINT pts[2] = {{0, 0}, {10, 10}};
  int packed = MapWindowPoints(child, parent, pts, 2);
  EXPECT_EQ(pts[0].x, 20);
  EXPECT_EQ(pts[0].y, 30 + 19);  // the child's own caption
  EXPECT_EQ(pts[1].x, 30);
  EXPECT_EQ(packed, (49 << 16) | 20);
  EXPECT_FALSE(ClientToScreen(nullptr, &p));
}

TEST_F(NonClientTest, HitTestsNameTheParts) {
  HWND h = Top(WS_CAPTION | WS_SYSMENU | WS_VSCROLL | WS_HSCROLL, 0, 0, 200, 150);
  struct Case {
    POINT at;  // window coordinates (the window stands at 0,0 of the screen)
    LRESULT hit;
  };
  const Case cases[] = {
      {{50, 5}, HTCAPTION},   {{190, 9}, HTCLOSE},   {{199, 9}, HTCAPTION},  // right of the box's inset
      {{50, 19}, HTCLIENT},   {{183, 133}, HTCLIENT}, {{190, 60}, HTVSCROLL},
      {{60, 140}, HTHSCROLL}, {{190, 140}, HTNOWHERE}, {{200, 20}, HTNOWHERE},
  };
  for (const Case& c : cases) {
    LPARAM l = static_cast<LPARAM>((static_cast<DWORD>(c.at.y) << 16) | static_cast<DWORD>(c.at.x));
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, l), c.hit) << c.at.x << "," << c.at.y;
  }
}

TEST_F(NonClientTest, FramesArePaintedBeforeTheClientOnlyWhereThereIsOne) {
  HWND plain = Top(WS_POPUP, 0, 0, 50, 50);
  ShowWindow(plain, SW_SHOW);
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"paint"}));
  DestroyWindow(plain);

  g_log.clear();
  HWND h = Top(WS_OVERLAPPEDWINDOW, 0, 0, 100, 80);
  ShowWindow(h, SW_SHOW);
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"ncpaint", "paint"}));
  // A new title redraws the frame alone; the update region stays empty.
  g_log.clear();
  SetWindowText(h, "Other");
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"ncpaint", "paint"}));
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
  // RDW_FRAME asks for the frame; UpdateWindow paints it at once.
  g_log.clear();
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  UpdateWindow(h);
  EXPECT_EQ(g_log, (std::vector<std::string>{"ncpaint", "paint"}));
  g_log.clear();
  td::RunUntilIdle();
  EXPECT_TRUE(g_log.empty());
}

TEST_F(NonClientTest, TheCloseBoxClosesOnlyWhenPressedAndReleasedOnIt) {
  HWND h = Top(WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 200, 100);
  td::RunUntilIdle();
  // Caption without the box: nothing.
  g_log.clear();
  td::ClickWindow(h, 60, 9);
  td::RunUntilIdle();
  // (A press on the caption drags the window: SC_MOVE, which ends at the release.)
  EXPECT_EQ(g_log, (std::vector<std::string>{"ncdown 2", "syscommand " + std::to_string(SC_MOVE)}));
  // Pressed on the box, let go on the caption: nothing either.
  g_log.clear();
  kw::PostMouseInput(h, WM_LBUTTONDOWN, MK_LBUTTON, POINT{190, -10}, POINT{190, 9});
  kw::PostMouseInput(h, WM_LBUTTONUP, 0, POINT{60, -10}, POINT{60, 9});
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"ncdown 20"}));
  EXPECT_TRUE(IsWindow(h));
  // A click on it: SC_CLOSE, then WM_CLOSE, and DefWindowProc destroys it.
  g_log.clear();
  td::ClickWindow(h, 190, 9);
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"ncdown 20", "syscommand " + std::to_string(SC_CLOSE), "close"}));
  EXPECT_FALSE(IsWindow(h));
  // Without WS_SYSMENU there is no box: the same place is caption.
  HWND bare = Top(WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100);
  LPARAM at = static_cast<LPARAM>((9 << 16) | 190);
  EXPECT_EQ(SendMessage(bare, WM_NCHITTEST, 0, at), HTCAPTION);
}

TEST_F(NonClientTest, ClicksInTheClientAreaKeepClientCoordinatesAndOwnBarClassesKeepTheirClient) {
  HWND h = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  td::RunUntilIdle();
  g_log.clear();
  td::Click(h, 7, 8);
  td::ClickWindow(h, 7, 19 + 8);
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"down 7,8", "down 7,8"}));

  // A class that draws its bars inside its client area gets none outside.
  WNDCLASS wc{};
  wc.lpfnWndProc = LogProc;
  wc.lpszClassName = "NcOwnBars";
  ASSERT_NE(RegisterClass(&wc), 0);
  kw::SetClassDrawsOwnScrollBars("ncownbars");
  HWND own = CreateWindowEx(0, "NcOwnBars", "", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 80, 60, nullptr, nullptr,
                            nullptr, nullptr);
  RECT c{};
  GetClientRect(own, &c);
  EXPECT_TRUE(Same(c, RECT{0, 0, 80, 60})) << Text(c);
  DestroyWindow(own);
  UnregisterClass("NcOwnBars", nullptr);
}

// Minimize and Maximize stand left of Close (16 x 15 each, Close at
// 182..198 of a 200-wide window, Maximize 2 before it at 164..180,
// Minimize at 148..164). Maximised, a window fills the 1024 x 768 screen
// (or what WM_GETMINMAXINFO says) and its placement keeps the restored
// rect; a press on the caption drags the window by the mouse's way.
TEST_F(NonClientTest, CaptionButtonsMaximiseRestoreMinimiseAndTheCaptionDrags) {
  HWND h = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 200, 100);
  td::RunUntilIdle();
  auto hit = [&](int x, int y) {
    RECT r{};
    GetWindowRect(h, &r);
    return SendMessage(h, WM_NCHITTEST, 0, static_cast<LPARAM>(((r.top + y) << 16) | (r.left + x)));
  };
  EXPECT_EQ(hit(170, 9), HTMAXBUTTON);
  EXPECT_EQ(hit(150, 9), HTMINBUTTON);
  EXPECT_EQ(hit(181, 9), HTCAPTION);  // the gap before Close
  EXPECT_EQ(hit(147, 9), HTCAPTION);

  td::ClickWindow(h, 170, 9);
  td::RunUntilIdle();
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_EQ(Text(r), "0,0,1024,768");
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(Text(wp.rcNormalPosition), "100,50,300,150");
  // The Maximize box is now Restore, at the right end of the wide caption:
  // Close at 1006..1022, it at 988..1004.
  td::ClickWindow(h, 995, 9);
  td::RunUntilIdle();
  GetWindowRect(h, &r);
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_EQ(Text(r), "100,50,300,150");

  // The window's own limit: maximised to 400 x 300 at (10, 20).
  g_maxArea = {10, 20, 410, 320};
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  GetWindowRect(h, &r);
  EXPECT_EQ(Text(r), "10,20,410,320");
  // A placement given while maximised changes where it is restored to.
  wp.rcNormalPosition = {40, 30, 240, 130};
  wp.showCmd = SW_SHOWNORMAL;
  ASSERT_TRUE(SetWindowPlacement(h, &wp));
  GetWindowRect(h, &r);
  EXPECT_EQ(Text(r), "40,30,240,130");

  // Dragged by the caption from window point (60, 9) by (+30, +20).
  kw::PostMouseInput(h, WM_LBUTTONDOWN, MK_LBUTTON, POINT{60, -10}, POINT{40 + 60, 30 + 9});
  kw::PostMouseInput(h, WM_MOUSEMOVE, MK_LBUTTON, POINT{75, 0}, POINT{40 + 75, 30 + 19});
  kw::PostMouseInput(h, WM_MOUSEMOVE, MK_LBUTTON, POINT{90, 10}, POINT{40 + 90, 30 + 29});
  kw::PostMouseInput(h, WM_LBUTTONUP, 0, POINT{90, 10}, POINT{40 + 90, 30 + 29});
  td::RunUntilIdle();
  GetWindowRect(h, &r);
  EXPECT_EQ(Text(r), "70,50,270,150");

  // Minimised it becomes a 160 x 19 caption bar at the screen's bottom
  // left (768 - 19 = 749), and remembers where it was.
  td::ClickWindow(h, 150, 9);
  td::RunUntilIdle();
  EXPECT_TRUE(IsIconic(h));
  GetWindowRect(h, &r);
  EXPECT_EQ(Text(r), "0,749,160,768");
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(Text(wp.rcNormalPosition), "70,50,270,150");
}

TEST_F(NonClientTest, SetWindowPosMovesSizesAndRestacks) {
  HWND h = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  ASSERT_TRUE(SetWindowPos(h, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(Text(r), "5,6,205,106");
  ASSERT_TRUE(SetWindowPos(h, nullptr, 0, 0, 150, 70, SWP_NOMOVE | SWP_NOZORDER));
  GetWindowRect(h, &r);
  EXPECT_EQ(Text(r), "5,6,155,76");
  // Children: the first made lies on top until another is put there.
  HWND a = CreateWindowEx(0, "NcWnd", "a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, h, nullptr, nullptr, nullptr);
  HWND b = CreateWindowEx(0, "NcWnd", "b", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, h, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(h, GW_CHILD), a);
  ASSERT_TRUE(SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(h, GW_CHILD), b);
  ASSERT_TRUE(SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(h, GW_CHILD), a);
  ASSERT_TRUE(SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW));
  EXPECT_EQ(GetWindow(h, GW_CHILD), b);
  EXPECT_FALSE(IsWindowVisible(a));
  EXPECT_FALSE(SetWindowPos(nullptr, nullptr, 0, 0, 0, 0, 0));
}

// Above all others: the window keeps its place and size, takes
// WS_EX_TOPMOST and stays first among the top-level windows when another is
// brought to the top; back among them it gives the style up and the next
// window brought to the top goes over it.
TEST_F(NonClientTest, TopmostWindowsStayAboveTheOthersUntilPutBack) {
  HWND a = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 200, 100);
  HWND b = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 120, 90);
  ASSERT_TRUE(SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW));
  RECT r{};
  GetWindowRect(a, &r);
  EXPECT_EQ(Text(r), "10,20,210,120");
  EXPECT_NE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  ASSERT_TRUE(SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
  ASSERT_TRUE(SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW));
  EXPECT_EQ(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  GetWindowRect(a, &r);
  EXPECT_EQ(Text(r), "10,20,210,120");
  ASSERT_TRUE(SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), b);
}


LPARAM ScreenPoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<DWORD>(y & 0xFFFF) << 16) | static_cast<DWORD>(x & 0xFFFF));
}

// A 200 x 150 sizable window at (0,0) of the screen: a band of 4 pixels
// along each edge sizes it; within 19 pixels (the caption's height) of a
// corner along an edge it sizes by that corner. The caption buttons stay
// whole (Close 182..198 x 2..17); a maximised window has no band.
TEST_F(NonClientTest, ASizableWindowsEdgesAnswerTheSizingCodesAndShowTheirPointers) {
  HWND h = Top(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 150);
  td::RunUntilIdle();
  struct Case {
    POINT at;
    LRESULT hit;
    const char* shape;
  };
  const Case cases[] = {
      {{0, 60}, HTLEFT, IDC_SIZEWE},         {{3, 60}, HTLEFT, IDC_SIZEWE},
      {{4, 60}, HTCLIENT, nullptr},          {{199, 60}, HTRIGHT, IDC_SIZEWE},
      {{196, 60}, HTRIGHT, IDC_SIZEWE},      {{195, 60}, HTVSCROLL, IDC_ARROW},
      {{100, 0}, HTTOP, IDC_SIZENS},         {{100, 3}, HTTOP, IDC_SIZENS},
      {{100, 4}, HTCAPTION, IDC_ARROW},      {{100, 149}, HTBOTTOM, IDC_SIZENS},
      {{100, 146}, HTBOTTOM, IDC_SIZENS},    {{100, 145}, HTCLIENT, nullptr},
      {{0, 0}, HTTOPLEFT, IDC_SIZENWSE},     {{18, 2}, HTTOPLEFT, IDC_SIZENWSE},
      {{19, 2}, HTTOP, IDC_SIZENS},          {{2, 18}, HTTOPLEFT, IDC_SIZENWSE},
      {{2, 19}, HTLEFT, IDC_SIZEWE},         {{199, 0}, HTTOPRIGHT, IDC_SIZENESW},
      {{198, 9}, HTTOPRIGHT, IDC_SIZENESW},  {{197, 9}, HTCLOSE, IDC_ARROW},
      {{0, 149}, HTBOTTOMLEFT, IDC_SIZENESW}, {{199, 149}, HTBOTTOMRIGHT, IDC_SIZENWSE},
      {{181, 147}, HTBOTTOMRIGHT, IDC_SIZENWSE}, {{180, 147}, HTBOTTOM, IDC_SIZENS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, ScreenPoint(c.at.x, c.at.y)), c.hit) << c.at.x << "," << c.at.y;
    if (!c.shape) continue;
    SetCursor(nullptr);
    kw::PostMouseInput(h, WM_MOUSEMOVE, 0, POINT{c.at.x, c.at.y - 19}, c.at);
    td::RunUntilIdle();
    EXPECT_EQ(GetCursor(), LoadSystemCursor(c.shape)) << c.at.x << "," << c.at.y;
  }
  // Without WS_THICKFRAME, and maximised, the edges are what lies there.
  HWND fixed = Top(WS_CAPTION | WS_SYSMENU, 300, 0, 200, 150);
  EXPECT_EQ(SendMessage(fixed, WM_NCHITTEST, 0, ScreenPoint(300, 60)), HTCLIENT);
  EXPECT_EQ(SendMessage(fixed, WM_NCHITTEST, 0, ScreenPoint(400, 0)), HTCAPTION);
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, ScreenPoint(0, 60)), HTCLIENT);
  EXPECT_EQ(kw::SizingBorderHit(h, POINT{0, 60}), HTNOWHERE);
}

// Dragging the edges of a 200 x 100 window at (100, 50) (right 300, bottom
// 150) by the mouse; each new rect worked by hand from the pointer's way.
TEST_F(NonClientTest, DraggingAnEdgeOrACornerSizesTheWindowWithinItsTrackSizes) {
  HWND h = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 200, 100);
  td::RunUntilIdle();
  g_logSizing = true;
  // Presses at a screen point, moves the pointer by (dx, dy) in two steps,
  // lets go (or presses Esc first) and answers the window rect.
  auto drag = [&](POINT at, int dx, int dy, bool escape = false) {
    MoveWindow(h, 100, 50, 200, 100, TRUE);
    td::RunUntilIdle();
    g_log.clear();
    POINT mid{at.x + dx / 2, at.y + dy / 2}, end{at.x + dx, at.y + dy};
    kw::PostMouseInput(h, WM_LBUTTONDOWN, MK_LBUTTON, POINT{}, at);
    kw::PostMouseInput(h, WM_MOUSEMOVE, MK_LBUTTON, POINT{}, mid);
    kw::PostMouseInput(h, WM_MOUSEMOVE, MK_LBUTTON, POINT{}, end);
    if (escape) kw::PostKeyInput(h, WM_KEYDOWN, VK_ESCAPE, 0, 1);
    kw::PostMouseInput(h, WM_LBUTTONUP, 0, POINT{}, end);
    td::RunUntilIdle();
    RECT r{};
    GetWindowRect(h, &r);
    return Text(r);
  };
  struct Case {
    POINT at;
    int dx, dy;
    const char* rect;
  };
  const Case cases[] = {
      {{101, 100}, -20, 7, "80,50,300,150"},     // left edge out; the height stays
      {{298, 100}, 30, -9, "100,50,330,150"},    // right edge out
      {{200, 51}, 4, -20, "100,30,300,150"},     // top edge up
      {{200, 148}, 0, 30, "100,50,300,180"},     // bottom edge down
      {{299, 149}, 20, 19, "100,50,320,169"},    // bottom-right corner
      {{100, 50}, -10, -5, "90,45,300,150"},     // top-left corner
      {{101, 100}, 150, 0, "188,50,300,150"},    // 50 wide is less than 112: the right edge holds
      {{200, 148}, 0, -100, "100,50,300,69"},    // at least the caption's 19 high
  };
  for (const Case& c : cases) EXPECT_EQ(drag(c.at, c.dx, c.dy), c.rect) << c.at.x << "," << c.at.y;
  // The sequence: SC_SIZE with WMSZ_LEFT (1) in its low bits, the loop's
  // start, WM_SIZING at each move, its end, and WM_SIZE for the new client;
  // then it is painted.
  drag({101, 100}, -20, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"ncdown 10", "syscommand " + std::to_string(SC_SIZE), "enter",
                                             "sizing 1", "size 210x81", "sizing 1", "size 220x81", "exit",
                                             "ncpaint", "paint"}));
  // Esc puts it back where it was.
  EXPECT_EQ(drag({298, 100}, 30, 30, true), "100,50,300,150");
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "exit"), g_log.end());
  // The window's own minimum (150 x 80) and a WM_SIZING that keeps widths
  // to multiples of 50.
  g_minTrack = {150, 80};
  EXPECT_EQ(drag({100, 50}, 100, 60), "150,70,300,150");
  g_minTrack = {};
  g_maxTrack = {250, 120};
  EXPECT_EQ(drag({299, 149}, 100, 100), "100,50,350,170");
  g_maxTrack = {};
  g_snapWidth = 50;
  EXPECT_EQ(drag({298, 100}, 74, 0), "100,50,350,150");  // 274 wide becomes 250
  g_snapWidth = 0;

  // Size from the system menu: the first arrow picks the edge, each
  // further one moves it 8 pixels, Enter keeps it.
  MoveWindow(h, 100, 50, 200, 100, TRUE);
  ASSERT_TRUE(td::PickSystemCommand(h, SC_SIZE));
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_RETURN}) td::SendKey(h, vk, 0);
  td::RunUntilIdle();
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(Text(r), "100,50,300,158");
}

// A child window sizes in its parent's client coordinates; WM_SIZING sees
// its rect on the screen.
TEST_F(NonClientTest, AChildIsSizedInItsParentsCoordinates) {
  HWND parent = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 300);
  HWND child = CreateWindowEx(0, "NcWnd", "Inner", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 20, 30, 150, 100,
                              parent, nullptr, nullptr, nullptr);
  td::RunUntilIdle();
  // Its screen rect is 120,99 .. 270,199; the bottom-right corner is pulled
  // by (+10, +5).
  kw::PostMouseInput(child, WM_LBUTTONDOWN, MK_LBUTTON, POINT{}, POINT{269, 198});
  kw::PostMouseInput(child, WM_MOUSEMOVE, MK_LBUTTON, POINT{}, POINT{279, 203});
  kw::PostMouseInput(child, WM_LBUTTONUP, 0, POINT{}, POINT{279, 203});
  td::RunUntilIdle();
  RECT r{};
  GetWindowRect(child, &r);
  EXPECT_EQ(Text(r), "120,99,280,204");
  POINT p{0, 0};
  MapWindowPoints(child, parent, &p, 1);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 30 + 19);
}

// Minimised windows line up as 160 x 19 caption bars along the bottom of
// the screen (or of the parent's client area), in the first free place;
// a double click on one, its Restore box or its system menu's Restore
// brings it back to where it was.
TEST_F(NonClientTest, MinimisedWindowsLineUpAtTheBottomAndComeBack) {
  HWND a = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 200, 100);
  HWND b = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 250, 120);
  td::RunUntilIdle();
  auto rect = [](HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return Text(r);
  };
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(b, SW_MINIMIZE);
  EXPECT_EQ(rect(a), "0,749,160,768");
  EXPECT_EQ(rect(b), "160,749,320,768");
  // Its client area is the 19 x 19 square at the bar's left end (where
  // the program may draw its icon), taken as caption by the mouse; the
  // caption has Restore where Minimize was (148..164 of 160 wide is
  // 108..124), Maximize and Close; no sizing band.
  RECT client{};
  GetClientRect(a, &client);
  EXPECT_EQ(Text(client), "0,0,19,19");
  POINT origin{0, 0};
  ClientToScreen(a, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 749);
  EXPECT_EQ(SendMessage(a, WM_NCHITTEST, 0, ScreenPoint(115, 758)), HTMINBUTTON);
  EXPECT_EQ(SendMessage(a, WM_NCHITTEST, 0, ScreenPoint(0, 758)), HTCAPTION);
  EXPECT_EQ(SendMessage(a, WM_NCHITTEST, 0, ScreenPoint(30, 758)), HTCAPTION);

  // A double click on its caption.
  kw::PostMouseInput(a, WM_LBUTTONDOWN, MK_LBUTTON, POINT{}, POINT{40, 758});
  kw::PostMouseInput(a, WM_LBUTTONUP, 0, POINT{}, POINT{40, 758});
  kw::PostMouseInput(a, WM_LBUTTONDBLCLK, MK_LBUTTON, POINT{}, POINT{40, 758});
  kw::PostMouseInput(a, WM_LBUTTONUP, 0, POINT{}, POINT{40, 758});
  td::RunUntilIdle();
  EXPECT_FALSE(IsIconic(a));
  EXPECT_EQ(rect(a), "100,50,300,150");
  // Minimised again it takes the free first place; the Restore box.
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_EQ(rect(a), "0,749,160,768");
  td::ClickWindow(a, 115, 9);
  td::RunUntilIdle();
  EXPECT_EQ(rect(a), "100,50,300,150");
  // The system menu's Restore.
  ASSERT_TRUE(td::PickSystemCommand(b, SC_RESTORE));
  td::RunUntilIdle();
  EXPECT_FALSE(IsIconic(b));
  EXPECT_EQ(rect(b), "300,200,550,320");

  // A child: at the bottom of its parent's client (281 high below the
  // caption), in the parent's coordinates.
  HWND parent = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
  HWND child = CreateWindowEx(0, "NcWnd", "Inner", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 20, 30, 150, 100,
                              parent, nullptr, nullptr, nullptr);
  SendMessage(child, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(rect(child), "0,281,160,300");
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(GetWindowPlacement(child, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(Text(wp.rcNormalPosition), "20,30,170,130");
  EXPECT_EQ(wp.ptMinPosition.x, 0);
  EXPECT_EQ(wp.ptMinPosition.y, 262);
  SendMessage(child, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(rect(child), "0,19,400,300");
  SendMessage(child, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(rect(child), "20,49,170,149");
}

}  // namespace nonclient_test
}  // namespace
