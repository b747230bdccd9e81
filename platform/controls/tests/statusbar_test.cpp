// The status bar: fitted to the bottom of its parent, parts and their
// rectangles (worked from the borders: none at the ends, 2 above and below,
// 2 between parts), texts with their drawing types, simple mode, and the
// texts drawn where their tabs put them.
#include "platform/controls/tests/fixture.h"

namespace {
namespace statusbar_test {

using kstv::ctltest::ControlTest;

class StatusBarTest : public ControlTest {
 protected:
  HWND MakeBar(const char* text) {
    return CreateWindowEx(0, STATUSCLASSNAME, text, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, host_,
                          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(100)), nullptr, nullptr);
  }
  static RECT InParent(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static RECT PartRect(HWND sb, int part) {
    RECT r{-1, -1, -1, -1};
    EXPECT_TRUE(SendMessage(sb, SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(&r))) << part;
    return r;
  }
  static std::string PartText(HWND sb, WPARAM part, LRESULT* answer = nullptr) {
    char buf[256] = "";
    LRESULT r = SendMessage(sb, SB_GETTEXT, part, reinterpret_cast<LPARAM>(buf));
    if (answer) *answer = r;
    return buf;
  }
};

void ExpectRect(const RECT& got, const RECT& want, const char* what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

TEST_F(StatusBarTest, SitsAlongTheBottomOfItsParentAndFollowsItsSize) {
  HWND sb = MakeBar("Ready");
  ASSERT_NE(sb, nullptr);
  RECT r = InParent(sb);
  int h = r.bottom - r.top;
  EXPECT_GT(h, 10);
  ExpectRect(r, RECT{0, 300 - h, 400, 300}, "at first");
  // The parent passes its WM_SIZE on.
  MoveWindow(host_, 0, 0, 500, 200, TRUE);
  SendMessage(sb, WM_SIZE, 0, 0);
  ExpectRect(InParent(sb), RECT{0, 200 - h, 500, 200}, "after the parent grew");
  // The window text is part 0's.
  EXPECT_EQ(Text(sb), "Ready");
  EXPECT_EQ(PartText(sb, 0), "Ready");
  DestroyWindow(sb);
}

TEST_F(StatusBarTest, PartsTextsAndSimpleMode) {
  HWND sb = MakeBar("");
  RECT c{};
  GetClientRect(sb, &c);
  const int h = c.bottom;
  const int edges[] = {100, 250, -1};
  EXPECT_TRUE(SendMessage(sb, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
  int got[4] = {0, 0, 0, 0};
  EXPECT_EQ(SendMessage(sb, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(got)), 3);
  EXPECT_EQ(got[0], 100);
  EXPECT_EQ(got[1], 250);
  EXPECT_EQ(got[2], -1);
  int borders[3] = {-1, -1, -1};
  SendMessage(sb, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
  EXPECT_EQ(borders[0], 0);
  EXPECT_EQ(borders[1], 2);
  EXPECT_EQ(borders[2], 2);
  ExpectRect(PartRect(sb, 0), RECT{0, 2, 100, h - 2}, "part 0");
  ExpectRect(PartRect(sb, 1), RECT{102, 2, 250, h - 2}, "part 1");
  ExpectRect(PartRect(sb, 2), RECT{252, 2, 400, h - 2}, "part 2 (to the end)");
  RECT none{};
  EXPECT_FALSE(SendMessage(sb, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&none)));

  EXPECT_TRUE(SendMessage(sb, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("Line 5")));
  LRESULT answer = 0;
  EXPECT_EQ(PartText(sb, 1, &answer), "Line 5");
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(answer)), 6);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(answer)), SBT_POPOUT);
  EXPECT_EQ(SendMessage(sb, SB_GETTEXTLENGTH, 1, 0), answer);
  EXPECT_FALSE(SendMessage(sb, SB_SETTEXT, 3, reinterpret_cast<LPARAM>("no such part")));

  // Simple mode: one text over the whole bar; the parts keep theirs.
  SendMessage(sb, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessage(sb, SB_ISSIMPLE, 0, 0));
  SendMessage(sb, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Opens a file"));
  EXPECT_EQ(PartText(sb, SB_SIMPLEID), "Opens a file");
  ExpectRect(PartRect(sb, 0), RECT{0, 2, 400, h - 2}, "simple");
  SendMessage(sb, SB_SIMPLE, FALSE, 0);
  EXPECT_FALSE(SendMessage(sb, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(PartText(sb, 1), "Line 5");

  // Fewer parts keep the first texts; no parts or too many are refused.
  EXPECT_TRUE(SendMessage(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
  EXPECT_EQ(PartText(sb, 1), "Line 5");
  std::vector<int> many(257, -1);
  EXPECT_FALSE(SendMessage(sb, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(edges)));
  EXPECT_FALSE(SendMessage(sb, SB_SETPARTS, many.size(), reinterpret_cast<LPARAM>(many.data())));
  EXPECT_EQ(SendMessage(sb, SB_GETPARTS, 0, 0), 2);
  DestroyWindow(sb);
}

TEST_F(StatusBarTest, BordersAndTextsAreDrawnWhereTheirTypeAndTabsPutThem) {
  HWND sb = MakeBar("");
  const int edges[] = {100, 250, -1};
  SendMessage(sb, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  SendMessage(sb, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("Left"));
  SendMessage(sb, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("\tMiddle"));
  SendMessage(sb, SB_SETTEXT, 2 | SBT_NOBORDERS, reinterpret_cast<LPARAM>("\t\tRight"));
  UpdateAll();
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_BTNTEXT);
  // A sunken part: shadow at its top-left, light at its bottom-right; a
  // raised one the other way; none without borders.
  EXPECT_EQ(Pixel(sb, 50, 2), shadow);
  EXPECT_EQ(Pixel(sb, 99, 5), light);
  EXPECT_EQ(Pixel(sb, 150, 2), light);
  EXPECT_EQ(Pixel(sb, 249, 5), shadow);
  EXPECT_EQ(Pixel(sb, 300, 2), face);
  RECT c{};
  GetClientRect(sb, &c);
  // Where each text's ink lies along x.
  auto inkColumns = [&](int from, int to) {
    int first = -1, last = -1;
    for (int x = from; x < to; ++x)
      for (int y = 3; y < c.bottom - 3; ++y)
        if (Pixel(sb, x, y) == ink) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return std::make_pair(first, last);
  };
  auto left = inkColumns(1, 99);
  EXPECT_GE(left.first, 1);
  EXPECT_LT(left.first, 10);  // at the start
  auto middle = inkColumns(103, 249);
  ASSERT_GE(middle.first, 0);
  EXPECT_LE(std::abs((middle.first + middle.second) / 2 - 176), 3);  // centred in 102..250
  auto right = inkColumns(253, 400);
  ASSERT_GE(right.first, 0);
  EXPECT_GT(right.second, 390);  // at the end
  EXPECT_GT(right.first, 330);
  DestroyWindow(sb);
}

}  // namespace statusbar_test
}  // namespace
