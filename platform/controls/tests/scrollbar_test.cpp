// Scroll bars: ranges, positions and pages (controls and window scroll
// bars), and the WM_HSCROLL/WM_VSCROLL codes clicks, drags and keys send.
#include "platform/controls/tests/fixture.h"
#include "platform/kernel/clock.h"

namespace {
namespace scrollbar_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class ScrollBarTest : public ControlTest {};

TEST_F(ScrollBarTest, PositionsStayInTheRangeLessThePage) {
  HWND v = Make("ScrollBar", "", SBS_VERT, 10, 10, 16, 200, 1);
  int lo = -1, hi = -1;
  ASSERT_TRUE(GetScrollRange(v, SB_CTL, &lo, &hi));
  EXPECT_EQ(lo, 0);  // a control starts empty
  EXPECT_EQ(hi, 0);
  SetScrollRange(v, SB_CTL, 10, 110, TRUE);
  struct Case {
    UINT mask;
    int min, max;
    UINT page;
    int pos;
    int expectPos;
  };
  // The largest position is max - (page - 1).
  const Case cases[] = {
      {SIF_POS, 0, 0, 0, 50, 50},
      {SIF_POS, 0, 0, 0, 500, 110},
      {SIF_POS, 0, 0, 0, -5, 10},
      {SIF_PAGE | SIF_POS, 0, 0, 20, 110, 91},
      {SIF_ALL, 0, 9, 5, 9, 5},
      {SIF_RANGE, 0, 3, 0, 0, 0},  // the page (5) no longer fits: it shrinks to the range
  };
  for (const Case& c : cases) {
    SCROLLINFO si{sizeof si, c.mask, c.min, c.max, c.page, c.pos, 0};
    EXPECT_EQ(SetScrollInfo(v, SB_CTL, &si, TRUE), c.expectPos) << c.pos;
    EXPECT_EQ(GetScrollPos(v, SB_CTL), c.expectPos);
  }
  SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(v, SB_CTL, &got));
  EXPECT_EQ(got.nMin, 0);
  EXPECT_EQ(got.nMax, 3);
  EXPECT_EQ(got.nPage, 4u);
  EXPECT_EQ(SetScrollPos(v, SB_CTL, 2, FALSE), 0);  // a full page: nowhere to go
  EXPECT_EQ(GetScrollPos(v, SB_CTL), 0);
  SetScrollRange(v, SB_CTL, 0, 10, FALSE);
  EXPECT_EQ(SetScrollPos(v, SB_CTL, 2, FALSE), 0);  // answers the old position
  EXPECT_EQ(SendMessage(v, SBM_GETPOS, 0, 0), 2);
  EXPECT_EQ(SendMessage(v, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBarTest, WindowScrollBarsKeepTheirOwnState) {
  HWND w = Make("Static", "", WS_VSCROLL, 10, 10, 100, 100, 2);
  int lo = -1, hi = -1;
  ASSERT_TRUE(GetScrollRange(w, SB_VERT, &lo, &hi));
  EXPECT_EQ(lo, 0);  // a window's own scroll bar starts at 0..100
  EXPECT_EQ(hi, 100);
  SetScrollRange(w, SB_VERT, 0, 40, FALSE);
  SetScrollRange(w, SB_HORZ, 0, 7, FALSE);
  SetScrollPos(w, SB_VERT, 30, FALSE);
  SetScrollPos(w, SB_HORZ, 30, FALSE);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 30);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 7);
  HWND plain = Make("Static", "", 0, 10, 120, 100, 100, 3);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &si));
  EXPECT_FALSE(GetScrollInfo(nullptr, SB_VERT, &si));
  EXPECT_EQ(GetScrollPos(plain, SB_BOTH), 0);
}

TEST_F(ScrollBarTest, ClicksDragsAndKeysSendTheCodes) {
  // A vertical bar 16 wide and 116 high: arrows 0..16 and 100..116, the
  // track between; range 0..100 with a page of 10 gives a thumb of
  // 84 * 10 / 101 = 8 pixels at the top of the track.
  HWND v = Make("ScrollBar", "", SBS_VERT, 10, 10, 16, 116, 4);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0};
  SetScrollInfo(v, SB_CTL, &si, TRUE);
  struct Click {
    int y;
    WORD code;
  };
  const Click clicks[] = {{5, SB_LINEUP}, {110, SB_LINEDOWN}, {60, SB_PAGEDOWN}};
  for (const Click& c : clicks) {
    H().scrolls.clear();
    SendMessage(v, WM_LBUTTONDOWN, MK_LBUTTON, Pt(8, c.y));
    SendMessage(v, WM_LBUTTONUP, 0, Pt(8, c.y));
    ASSERT_EQ(H().scrolls.size(), 2u) << c.y;
    EXPECT_EQ(H().scrolls[0].first, c.code) << c.y;
    EXPECT_EQ(H().scrolls[1].first, SB_ENDSCROLL);
  }
  // The bar does not move itself: the owner sets the position.
  EXPECT_EQ(GetScrollPos(v, SB_CTL), 0);
  SetScrollPos(v, SB_CTL, 50, TRUE);
  H().scrolls.clear();
  SendMessage(v, WM_LBUTTONDOWN, MK_LBUTTON, Pt(8, 20));  // above the thumb now
  SendMessage(v, WM_LBUTTONUP, 0, Pt(8, 20));
  EXPECT_EQ(H().scrolls[0].first, SB_PAGEUP);
  // Drag the thumb from the top to the bottom of the track: the tracked
  // position ends at the largest one, 100 - 9 = 91.
  SetScrollPos(v, SB_CTL, 0, TRUE);
  H().scrolls.clear();
  SendMessage(v, WM_LBUTTONDOWN, MK_LBUTTON, Pt(8, 18));
  SendMessage(v, WM_MOUSEMOVE, MK_LBUTTON, Pt(8, 60));
  SendMessage(v, WM_MOUSEMOVE, MK_LBUTTON, Pt(8, 200));
  SendMessage(v, WM_LBUTTONUP, 0, Pt(8, 200));
  ASSERT_GE(H().scrolls.size(), 4u);
  EXPECT_EQ(H().scrolls[0].first, SB_THUMBTRACK);
  EXPECT_GT(H().scrolls[0].second, 0);
  EXPECT_LT(H().scrolls[0].second, 91);
  EXPECT_EQ(H().scrolls[1], std::make_pair(SB_THUMBTRACK, static_cast<WORD>(91)));
  EXPECT_EQ(H().scrolls[2], std::make_pair(SB_THUMBPOSITION, static_cast<WORD>(91)));
  EXPECT_EQ(H().scrolls[3].first, SB_ENDSCROLL);
  // Keys.
  const std::pair<UINT, WORD> keys[] = {{VK_UP, SB_LINEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP}, {VK_END, SB_BOTTOM}};
  for (const auto& [vk, code] : keys) {
    H().scrolls.clear();
    SendMessage(v, WM_KEYDOWN, vk, 1);
    ASSERT_FALSE(H().scrolls.empty());
    EXPECT_EQ(H().scrolls[0].first, code) << vk;
  }
  // A horizontal bar sends WM_HSCROLL.
  HWND h = Make("ScrollBar", "", SBS_HORZ, 10, 200, 116, 16, 5);
  SetScrollRange(h, SB_CTL, 0, 10, FALSE);
  H().messages.clear();
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, Pt(110, 8));
  SendMessage(h, WM_LBUTTONUP, 0, Pt(110, 8));
  ASSERT_FALSE(H().messages.empty());
  EXPECT_EQ(std::count(H().messages.begin(), H().messages.end(), WM_HSCROLL), 2);
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsWhileThePointerStaysOnIt) {
  KernelSetFakeTime(1700000000);
  HWND v = Make("ScrollBar", "", SBS_VERT, 10, 10, 16, 116, 6);
  SetScrollRange(v, SB_CTL, 0, 100, FALSE);
  auto downs = [] {
    return std::count(H().scrolls.begin(), H().scrolls.end(), std::make_pair(SB_LINEDOWN, static_cast<WORD>(0)));
  };
  SendMessage(v, WM_LBUTTONDOWN, MK_LBUTTON, Pt(8, 110));
  EXPECT_EQ(downs(), 1);
  kstv::testdriver::AdvanceTime(399);  // the first repeat waits 400 ms
  EXPECT_EQ(downs(), 1);
  kstv::testdriver::AdvanceTime(1);
  EXPECT_EQ(downs(), 2);
  kstv::testdriver::AdvanceTime(100);  // then one every 50 ms
  EXPECT_EQ(downs(), 4);
  SendMessage(v, WM_MOUSEMOVE, MK_LBUTTON, Pt(8, 60));  // off the arrow: no more
  kstv::testdriver::AdvanceTime(200);
  EXPECT_EQ(downs(), 4);
  SendMessage(v, WM_MOUSEMOVE, MK_LBUTTON, Pt(8, 108));  // back on it
  kstv::testdriver::AdvanceTime(50);
  EXPECT_EQ(downs(), 5);
  SendMessage(v, WM_LBUTTONUP, 0, Pt(8, 108));
  kstv::testdriver::AdvanceTime(500);
  EXPECT_EQ(downs(), 5);
  EXPECT_EQ(H().scrolls.back().first, SB_ENDSCROLL);
  KernelClearFakeTime();
}

TEST_F(ScrollBarTest, AlignmentStylesTakeTheStandardThicknessAtTheirSide) {
  struct Case {
    DWORD style;
    RECT expect;  // in the host's client area; the bar was given (20, 30)-(120, 90)
  };
  const Case cases[] = {
      {SBS_VERT, {20, 30, 120, 90}},
      {SBS_VERT | SBS_LEFTALIGN, {20, 30, 36, 90}},
      {SBS_VERT | SBS_RIGHTALIGN, {104, 30, 120, 90}},
      {SBS_HORZ | SBS_TOPALIGN, {20, 30, 120, 46}},
      {SBS_HORZ | SBS_BOTTOMALIGN, {20, 74, 120, 90}},
  };
  RECT host{};
  GetWindowRect(host_, &host);
  for (const Case& c : cases) {
    HWND b = Make("ScrollBar", "", c.style, 20, 30, 100, 60, 7);
    RECT r{};
    GetWindowRect(b, &r);
    OffsetRect(&r, -host.left, -host.top);
    EXPECT_TRUE(EqualRect(&r, &c.expect)) << c.style << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    DestroyWindow(b);
  }
}

}  // namespace scrollbar_test
}  // namespace
