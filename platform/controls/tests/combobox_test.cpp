// Combo boxes: the three kinds, the list messages passed on, dropping the
// list and choosing from it, the edit field, and owner drawing.
#include "platform/controls/tests/fixture.h"

namespace {
namespace combobox_test {

namespace td = kstv::testdriver;
using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class ComboBoxTest : public ControlTest {
 protected:
  HWND Combo(DWORD kind, int id, DWORD extra = 0) {
    HWND c = Make("ComboBox", "", kind | WS_VSCROLL | extra, 10, 10, 160, 150, id);
    for (const char* s : {"red", "green", "blue"}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    return c;
  }
  // The list of the combo box made last: a child of a simple combo box, a
  // pop-up for the others.
  static HWND ListOf(HWND combo) {
    HWND found = nullptr;
    for (HWND h : td::FindWindows("ComboLBox", nullptr))
      if (GetParent(h) == combo || (GetWindowLong(h, GWL_STYLE) & WS_POPUP)) found = h;
    return found;
  }
  static std::string LbText(HWND c, int i) {
    char buf[64] = "";
    SendMessage(c, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
};

TEST_F(ComboBoxTest, ListMessagesPassThroughAndSelectionShowsInTheField) {
  for (DWORD kind : {CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
    HWND c = Combo(kind | CBS_SORT, 1);
    EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 3) << kind;
    EXPECT_EQ(LbText(c, 0), "blue") << kind;
    EXPECT_EQ(SendMessage(c, CB_GETLBTEXTLEN, 1, 0), 5);
    EXPECT_EQ(SendMessage(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("RED")), 2);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(Text(c), "green") << kind;
    EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("r")), 2);
    EXPECT_EQ(Text(c), "red") << kind;
    SendMessage(c, CB_SETITEMDATA, 0, 77);
    EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 0, 0), 77);
    EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessage(c, CB_GETLBTEXT, 5, 0), CB_ERR);
    SendMessage(c, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Text(c), "");
    // Selection changes by the program are not reported.
    EXPECT_EQ(CountCode(1, CBN_SELCHANGE), 0);
    DestroyWindow(c);
  }
}

TEST_F(ComboBoxTest, DroppingDownAndChoosingWithTheMouse) {
  HWND c = Combo(CBS_DROPDOWNLIST, 2);
  RECT r{};
  GetWindowRect(c, &r);
  EXPECT_LT(r.bottom - r.top, 150) << "a drop-down combo box is as tall as its field";
  HWND list = ListOf(c);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(IsWindowVisible(list));
  td::Click(c, 10, 5);
  td::RunUntilIdle();
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindowVisible(list));
  RECT lr{};
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.top, r.bottom);  // right under the field
  EXPECT_EQ(lr.left, r.left);
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  td::Click(list, item.left + 5, (item.top + item.bottom) / 2);
  td::RunUntilIdle();
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(c), "green");
  std::vector<WORD> codes = Codes(2);
  std::vector<WORD> want{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
  EXPECT_EQ(codes, want);
  // Dropped, the list holds the mouse: a click outside it closes it
  // without a choice.
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_EQ(GetCapture(), list);
  SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, Pt(-30, 5));
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(CountCode(2, CBN_SELENDCANCEL), 1);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  // CB_SHOWDROPDOWN and Escape: closed without a choice.
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  SendMessage(c, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(CountCode(2, CBN_SELENDCANCEL), 2);
}

TEST_F(ComboBoxTest, KeysMoveTheSelectionOfAClosedList) {
  HWND c = Combo(CBS_DROPDOWNLIST, 3);
  SetFocus(c);
  SendMessage(c, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
  SendMessage(c, WM_KEYDOWN, VK_DOWN, 1);
  SendMessage(c, WM_KEYDOWN, VK_DOWN, 1);
  SendMessage(c, WM_KEYDOWN, VK_DOWN, 1);  // stays on the last
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(CountCode(3, CBN_SELCHANGE), 3);
  SendMessage(c, WM_CHAR, 'g', 1);  // first letter
  EXPECT_EQ(Text(c), "green");
  // F4 drops the list; with the extended interface Down does too.
  SendMessage(c, WM_KEYDOWN, VK_F1 + 3, 1);
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  SendMessage(c, WM_KEYDOWN, VK_DOWN, 1);  // moves within the dropped list
  SendMessage(c, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Text(c), "blue");
  SendMessage(c, CB_SETEXTENDEDUI, TRUE, 0);
  EXPECT_TRUE(SendMessage(c, CB_GETEXTENDEDUI, 0, 0));
  SendMessage(c, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, TheEditFieldOfSimpleAndDropDownKinds) {
  HWND c = Combo(CBS_DROPDOWN, 4);
  HWND edit = GetDlgItem(c, kComboEditId);
  ASSERT_NE(edit, nullptr);
  SetWindowText(c, "typed by program");
  EXPECT_EQ(CountCode(4, CBN_EDITCHANGE), 0);
  SetFocus(c);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(CountCode(4, CBN_SETFOCUS), 1);
  SendMessage(c, CB_SETEDITSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
  DWORD a = 0, b = 0;
  SendMessage(c, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 16u);
  SendMessage(c, CB_LIMITTEXT, 3, 0);
  SetWindowText(c, "");
  Type(edit, "abcdef");
  EXPECT_EQ(Text(c), "abc");
  EXPECT_EQ(CountCode(4, CBN_EDITCHANGE), 3);
  EXPECT_EQ(CountCode(4, CBN_EDITUPDATE), 3);
  // Up and Down in the field choose from the list.
  SendMessage(edit, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(Text(c), "red");
  // Focus leaving the combo box is reported once.
  HWND other = Make("Button", "x", BS_PUSHBUTTON, 200, 200, 40, 20, 5);
  SetFocus(other);
  EXPECT_EQ(CountCode(4, CBN_KILLFOCUS), 1);
  // A drop-down list has no edit field.
  HWND dl = Combo(CBS_DROPDOWNLIST, 6);
  EXPECT_EQ(GetDlgItem(dl, kComboEditId), nullptr);
  EXPECT_EQ(SendMessage(dl, CB_LIMITTEXT, 3, 0), CB_ERR);
  EXPECT_EQ(SendMessage(dl, CB_GETEDITSEL, 0, 0), CB_ERR);
  // A simple combo box shows its list all the time; a double click there is reported.
  HWND s = Combo(CBS_SIMPLE, 7);
  HWND list = ListOf(s);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, Pt(5, 3));
  SendMessage(list, WM_LBUTTONUP, 0, Pt(5, 3));
  SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(5, 3));
  EXPECT_EQ(Text(s), "red");
  EXPECT_EQ(CountCode(7, CBN_SELCHANGE), 1);
  EXPECT_EQ(CountCode(7, CBN_DBLCLK), 1);
}

TEST_F(ComboBoxTest, OwnerDrawnComboBoxesDrawTheFieldAndItemsThroughTheParent) {
  H().measureHeight = 16;
  HWND c = Make("ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10, 10, 160, 150, 8);
  // One measure for the field (item -1), one for the list's items.
  ASSERT_EQ(H().measures.size(), 2u);
  EXPECT_EQ(H().measures[0].itemID, static_cast<UINT>(-1));
  EXPECT_EQ(H().measures[0].CtlType, ODT_COMBOBOX);
  EXPECT_EQ(H().measures[1].CtlID, 8u);
  SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
  EXPECT_EQ(LbText(c, 1), "two");
  SendMessage(c, CB_SETCURSEL, 1, 0);
  H().draws.clear();
  UpdateAll();
  ASSERT_FALSE(H().draws.empty());
  const DRAWITEMSTRUCT& field = H().draws.front();
  EXPECT_EQ(field.CtlType, ODT_COMBOBOX);
  EXPECT_EQ(field.hwndItem, c);
  EXPECT_EQ(field.itemID, 1u);
  EXPECT_TRUE(field.itemState & ODS_COMBOBOXEDIT);
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  H().draws.clear();
  UpdateAll();
  int items = 0;
  for (const DRAWITEMSTRUCT& d : H().draws)
    if (!(d.itemState & ODS_COMBOBOXEDIT)) {
      ++items;
      EXPECT_EQ(d.hwndItem, c);
      EXPECT_EQ(d.CtlID, 8u);
    }
  EXPECT_EQ(items, 2);
}

// An owner-drawn box's field is the owner's item height and the frame a
// plain box has round its text, 6 pixels; a new field height resizes the
// box to the field, and field and dropped list keep the height the box was
// made with (150 here).
TEST_F(ComboBoxTest, OwnerDrawnFieldsAndANewFieldHeightKeepTheMadeHeight) {
  H().measureHeight = 16;
  for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
    SCOPED_TRACE(kind);
    HWND c = Make("ComboBox", "", kind | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10, 10, 160, 150, 9);
    for (const char* s : {"one", "two"}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(c, CB_SETCURSEL, 0, 0);
    HWND edit = nullptr;
    for (HWND h : td::FindWindows("Edit", nullptr))
      if (GetParent(h) == c) edit = h;
    EXPECT_EQ(edit != nullptr, kind == CBS_DROPDOWN);
    auto height = [](HWND h) {
      RECT r{};
      GetWindowRect(h, &r);
      return static_cast<int>(r.bottom - r.top);
    };
    // The owner draws the selection field (a drop-list's) in its item height.
    auto fieldDrawHeight = [&] {
      H().draws.clear();
      InvalidateRect(c, nullptr, FALSE);
      UpdateAll();
      for (const DRAWITEMSTRUCT& d : H().draws)
        if (d.itemState & ODS_COMBOBOXEDIT) return static_cast<int>(d.rcItem.bottom - d.rcItem.top);
      return -1;
    };
    auto droppedHeight = [&] {
      RECT r{};
      SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
      RECT w{};
      GetWindowRect(c, &w);
      EXPECT_EQ(r.top, w.top);
      return static_cast<int>(r.bottom - r.top);
    };
    struct Step {
      int item;   // the item height set on the field (0: as made)
      int field;  // the box's height after it
    };
    for (const Step& step : {Step{0, 22}, Step{24, 30}, Step{12, 18}}) {
      SCOPED_TRACE(step.item);
      if (step.item) EXPECT_EQ(SendMessage(c, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), step.item), CB_OKAY);
      const int item = step.item ? step.item : 16;
      EXPECT_EQ(height(c), step.field);
      EXPECT_EQ(SendMessage(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), item);
      EXPECT_EQ(droppedHeight(), 150);
      if (edit) EXPECT_EQ(height(edit), step.field);
      else EXPECT_EQ(fieldDrawHeight(), item);
      SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
      RECT w{}, lr{};
      GetWindowRect(c, &w);
      GetWindowRect(ListOf(c), &lr);
      EXPECT_EQ(lr.top, w.bottom);
      EXPECT_EQ(lr.bottom - lr.top, 150 - step.field);
      SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
    }
    // The items' own height is apart from the field's.
    EXPECT_EQ(SendMessage(c, CB_GETITEMHEIGHT, 0, 0), 16);
    DestroyWindow(c);
  }
}

TEST_F(ComboBoxTest, DroppedListSelectsWhatTheMousePassesOver) {
  for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
    SCOPED_TRACE(kind);
    H().notes.clear();
    HWND c = Combo(kind, 7);
    SendMessage(c, CB_SETCURSEL, 0, 0);
    HWND list = ListOf(c);
    ASSERT_NE(list, nullptr);
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    RECT item{};
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    // Moving over the third item selects it, the field follows.
    SendMessage(list, WM_MOUSEMOVE, 0, Pt(item.left + 5, item.top + 2));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(CountCode(7, CBN_SELCHANGE), 1);
    EXPECT_EQ(Text(c), "blue") << "the field shows the item";
    // Passing outside the list (the mouse is captured) changes nothing.
    SendMessage(list, WM_MOUSEMOVE, 0, Pt(-20, item.top + 2));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    // Escape gives up: the selection from before the drop comes back.
    SendMessage(c, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(CountCode(7, CBN_SELENDCANCEL), 1);
    EXPECT_EQ(Text(c), "red");
    // Hover then click: the item is chosen.
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    SendMessage(list, WM_MOUSEMOVE, 0, Pt(item.left + 5, item.top + 2));
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, Pt(item.left + 5, item.top + 2));
    SendMessage(list, WM_LBUTTONUP, 0, Pt(item.left + 5, item.top + 2));
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(CountCode(7, CBN_SELENDOK), 1);
    DestroyWindow(c);
  }
}

}  // namespace combobox_test
}  // namespace
