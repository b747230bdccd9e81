// Multi-column list boxes: items flow down a column and on into the next,
// the column width is set by LB_SETCOLUMNWIDTH, and the horizontal bar and
// the arrow keys move by whole columns. The geometry below is worked by
// hand: a border of 1, a bar 16 high, columns 50 wide, four rows.
#include "platform/controls/tests/fixture.h"

namespace {
namespace listbox_columns_test {

using kstv::ctltest::ControlTest;

class ListBoxColumns : public ControlTest {
 protected:
  // 20 items in a list 152 wide (three columns of 50 inside the border)
  // and four and a half rows high above the bar: four rows, five columns.
  HWND MakeList() {
    HWND probe = Make("ListBox", "", WS_BORDER, 0, 0, 50, 50, 9);
    h = static_cast<int>(SendMessage(probe, LB_GETITEMHEIGHT, 0, 0));
    DestroyWindow(probe);
    HWND l = Make("ListBox", "", WS_BORDER | WS_HSCROLL | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, 10,
                  10, 152, 2 + 16 + 4 * h + h / 2, 1);
    SendMessage(l, LB_SETCOLUMNWIDTH, 50, 0);
    for (int i = 0; i < 20; ++i) {
      const std::string text = "item " + std::to_string(i);
      SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return l;
  }
  static RECT Rect(HWND l, int i) {
    RECT r{};
    SendMessage(l, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static LRESULT Top(HWND l) { return SendMessage(l, LB_GETTOPINDEX, 0, 0); }
  int h = 0;
};

TEST_F(ListBoxColumns, ItemsFlowIntoColumns) {
  HWND l = MakeList();
  ASSERT_GT(h, 0);
  struct Place {
    int item;
    LONG left, top;
  } places[] = {{0, 1, 1}, {3, 1, 1}, {4, 51, 1}, {5, 51, 1}, {8, 101, 1}, {19, 201, 1}};
  for (const Place& p : places) {
    const RECT r = Rect(l, p.item);
    EXPECT_EQ(r.left, p.left) << p.item;
    EXPECT_EQ(r.right - r.left, 50) << p.item;
    EXPECT_EQ(r.top, p.top + (p.item % 4) * h) << p.item;
  }
  EXPECT_EQ(SendMessage(l, LB_ITEMFROMPOINT, 0, Pt(60, 2 + h)), 5);
  EXPECT_EQ(SendMessage(l, LB_ITEMFROMPOINT, 0, Pt(110, 2 + 3 * h)), 11);
}

TEST_F(ListBoxColumns, BarAndKeysMoveByColumns) {
  HWND l = MakeList();
  struct Step {
    WORD code;
    int pos;
    LRESULT top;
  } steps[] = {{SB_LINERIGHT, 0, 4}, {SB_LINERIGHT, 0, 8}, {SB_LINERIGHT, 0, 8},  // five columns, three shown
               {SB_LEFT, 0, 0},      {SB_RIGHT, 0, 8},     {SB_PAGELEFT, 0, 0},
               {SB_THUMBPOSITION, 1, 4}};
  for (const Step& s : steps) {
    SendMessage(l, WM_HSCROLL, MAKEWPARAM(s.code, s.pos), 0);
    EXPECT_EQ(Top(l), s.top) << s.code;
  }
  EXPECT_EQ(Rect(l, 0).left, 1 - 50);

  // The current item is scrolled into view; Right and Left move by a column.
  SendMessage(l, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 18, 0), 18);
  EXPECT_EQ(Top(l), 8);
  SendMessage(l, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(Top(l), 0);
  SendMessage(l, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 5);
  SendMessage(l, WM_KEYDOWN, VK_LEFT, 0);
  SendMessage(l, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 0);
  SendMessage(l, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
}

}  // namespace listbox_columns_test
}  // namespace
