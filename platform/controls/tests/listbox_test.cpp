// List boxes: items, sorting, searching, the three selection models, the
// keyboard, owner-drawn items and their messages, and the geometry.
#include <cstdio>
#include <filesystem>
#include <cstring>

#include "platform/controls/tests/fixture.h"

namespace {
namespace listbox_test {

namespace {

namespace td = kstv::testdriver;
using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

// The helpers ask the control itself through its messages, so a test compares the list's own
// answers and not a copy kept beside it. Mouse points come from the list's item rectangles, which
// keeps the tests independent of the font height.
class ListBoxTest : public ControlTest {
 protected:
  static LRESULT Add(HWND l, const char* s) { return SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
  // LB_GETTEXT is not told the size of the buffer, so a text must fit in 256 characters with its
  // terminator. Use this on lists that hold strings: without LBS_HASSTRINGS the message delivers
  // the data value instead of a text.
  static std::string Item(HWND l, int i) {
    char buf[256] = "";
    SendMessage(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  static std::vector<std::string> Items(HWND l) {
    std::vector<std::string> out;
    for (int i = 0; i < SendMessage(l, LB_GETCOUNT, 0, 0); ++i) out.push_back(Item(l, i));
    return out;
  }
  // Takes at most 64 indexes. LB_GETSELITEMS answers LB_ERR, a negative number, for a
  // single-selection list, and that becomes an empty vector too; an empty result alone therefore
  // does not prove that a multiple-selection list has nothing selected.
  static std::vector<int> Selected(HWND l) {
    int buf[64];
    LRESULT n = SendMessage(l, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(buf));
    if (n < 0) return {};
    return std::vector<int>(buf, buf + n);
  }
  // The client point in the middle of item i.
  static LPARAM At(HWND l, int i) {
    // The rectangle is in the list's client coordinates, the same ones a mouse message carries, so
    // the packed point can be passed on as its lParam. The item has to be scrolled into view for a
    // click there to hit it.
    RECT r{};
    SendMessage(l, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return Pt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

TEST_F(ListBoxTest, SortedAddsInsertsDeletesAndErrors) {
  HWND l = Make("ListBox", "", WS_BORDER | LBS_SORT | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 200, 1);
  // The answers are the places at the time of adding: "pear" is alone at 0, "Apple" goes before it
  // at 0, and "banana" goes between the two at 1.
  EXPECT_EQ(Add(l, "pear"), 0);
  EXPECT_EQ(Add(l, "Apple"), 0);
  EXPECT_EQ(Add(l, "banana"), 1);  // case does not count in the order
  EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zz")), 1);  // insert never sorts
  // An index of -1 appends. Apple, zz, banana and pear take 0 to 3 by now, so the new item lands
  // at 4, even though "end" would sort before "pear".
  EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("end")), 4);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"Apple", "zz", "banana", "pear", "end"}));
  EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 2, 0), 6);
  EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 1, 0), 4);  // answers the count left
  // Four items are left, so index 9 is out of range for the messages that take one. LB_GETSELCOUNT
  // fails for another reason: it is meant for multiple-selection lists and this one is
  // single-selection. LB_INSERTSTRING accepts an index up to the count, 4 here, and 99 is past it.
  const std::pair<UINT, WPARAM> errors[] = {
      {LB_GETTEXTLEN, 9}, {LB_DELETESTRING, 9}, {LB_GETITEMDATA, 9}, {LB_SETCURSEL, 9},
      {LB_GETSEL, 9},     {LB_SETCARETINDEX, 9}, {LB_GETSELCOUNT, 0}, {LB_INSERTSTRING, 99},
  };
  // Only LB_INSERTSTRING needs the "x". It gets a valid text so that the index is the one thing
  // that can make it fail.
  for (const auto& [msg, w] : errors) EXPECT_EQ(SendMessage(l, msg, w, reinterpret_cast<LPARAM>("x")), LB_ERR) << msg;
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);  // nothing selected
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, FindingAndSelectingStrings) {
  HWND l = Make("ListBox", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 200, 1);
  // The list is unsorted, so the indexes are the order of adding: alpha 0, beta 1, Alphabet 2,
  // gamma 3, alp 4. The expected numbers below rest on this.
  for (const char* s : {"alpha", "beta", "Alphabet", "gamma", "alp"}) Add(l, s);
  struct Case {
    UINT msg;
    int start;
    const char* key;
    LRESULT expect;
  };
  // The search begins at the item after start, which is why -1 begins at item 0. The exact search
  // for "ALP" passes over alpha and Alphabet, which merely begin that way, and stops at 4;
  // "alphab" is a prefix of Alphabet but no item's whole text.
  const Case cases[] = {
      {LB_FINDSTRING, -1, "ALP", 0},      // prefix, any case, from the top
      {LB_FINDSTRING, 0, "alp", 2},       // after item 0
      {LB_FINDSTRING, 4, "alp", 0},       // wraps around
      {LB_FINDSTRINGEXACT, -1, "ALP", 4}, // whole text only
      {LB_FINDSTRINGEXACT, -1, "alphab", LB_ERR},
      {LB_FINDSTRING, -1, "delta", LB_ERR},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(l, c.msg, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.key)), c.expect) << c.key;
  // LB_SELECTSTRING finds by prefix like LB_FINDSTRING and also selects what it found, which the
  // next line confirms.
  EXPECT_EQ(SendMessage(l, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("gam")), 3);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 3);
  SendMessage(l, LB_SETITEMDATA, 3, 0x1234);
  EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 3, 0), 0x1234);
}

TEST_F(ListBoxTest, SingleSelectionByMouseNotifiesOnlyWithNotifyStyle) {
  // The two lists differ in LBS_NOTIFY and get the same clicks, so a difference in their
  // notifications comes from that style.
  HWND n = Make("ListBox", "", WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 120, 1);
  HWND q = Make("ListBox", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, 170, 10, 150, 120, 2);
  for (HWND l : {n, q})
    for (const char* s : {"a", "b", "c"}) Add(l, s);
  SendMessage(n, LB_SETCURSEL, 0, 0);  // the program's own choice is not reported
  EXPECT_TRUE(H().notes.empty());
  for (HWND l : {n, q}) {
    SendMessage(l, WM_LBUTTONDOWN, MK_LBUTTON, At(l, 2));
    SendMessage(l, WM_LBUTTONUP, 0, At(l, 2));
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
    SendMessage(l, WM_LBUTTONDBLCLK, MK_LBUTTON, At(l, 2));
  }
  // The LBN_KILLFOCUS comes from the loop's second round, when the click on the other list takes
  // the focus away. The list without LBS_NOTIFY still reports gaining the focus, but neither the
  // selection change nor the double click.
  EXPECT_EQ(Codes(1), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK, LBN_KILLFOCUS}));
  EXPECT_EQ(Codes(2), (std::vector<WORD>{LBN_SETFOCUS}));
  // The keyboard moves the selection.
  struct Step {
    UINT vk;
    LRESULT sel;
  };
  // The steps build on each other, starting from item 2 where the click left the selection. Down
  // at the last item stays at 2 instead of wrapping, and Page Up goes to 0 because the three items
  // fit on one page.
  const Step steps[] = {{VK_UP, 1}, {VK_HOME, 0}, {VK_END, 2}, {VK_DOWN, 2}, {VK_PRIOR, 0}};
  for (const Step& s : steps) {
    SendMessage(q, WM_KEYDOWN, s.vk, 1);
    EXPECT_EQ(SendMessage(q, LB_GETCURSEL, 0, 0), s.sel) << s.vk;
  }
  // A typed letter goes to the next item starting with it.
  SendMessage(q, WM_CHAR, 'C', 1);
  // Page Up left the selection at 0, so reaching 2 is the work of the typed letter. The capital C
  // finds "c": case does not count here either.
  EXPECT_EQ(SendMessage(q, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListBoxTest, MultipleSelectionTogglesEachClick) {
  HWND l = Make("ListBox", "", WS_BORDER | LBS_MULTIPLESEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 160, 1);
  for (const char* s : {"a", "b", "c", "d", "e"}) Add(l, s);
  // LB_SETCURSEL belongs to single-selection lists; a multiple-selection list refuses it and keeps
  // its selection.
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 1, 0), LB_ERR);
  // Item 1 is clicked twice, on and then off again, so 3 and 4 remain. The caret stays on the item
  // clicked last, and the click that deselects is reported as well, which makes four LBN_SELCHANGE
  // for four clicks.
  for (int i : {1, 3, 1, 4}) {
    SendMessage(l, WM_LBUTTONDOWN, MK_LBUTTON, At(l, i));
    SendMessage(l, WM_LBUTTONUP, 0, At(l, i));
  }
  EXPECT_EQ(Selected(l), (std::vector<int>{3, 4}));
  EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(l, LB_GETCARETINDEX, 0, 0), 4);
  EXPECT_EQ(CountCode(1, LBN_SELCHANGE), 4);
  // The range is first item in the low word and last item in the high word, both included. It adds
  // 0 and 1 and leaves 3 and 4 selected.
  SendMessage(l, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 1));
  EXPECT_EQ(Selected(l), (std::vector<int>{0, 1, 3, 4}));
  // LB_SETSEL has the flag in wParam and the index in lParam, the reverse of what most item
  // messages do. An index of -1 means the whole list.
  SendMessage(l, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 0);
  SendMessage(l, LB_SETSEL, TRUE, 2);
  EXPECT_GT(SendMessage(l, LB_GETSEL, 2, 0), 0);
  // The space bar toggles the caret item; arrows only move the caret.
  SendMessage(l, WM_KEYDOWN, VK_DOWN, 1);
  SendMessage(l, WM_CHAR, ' ', 1);
  // This also shows that selecting item 2 by message moved the caret there: Down then goes to 3
  // and the space bar adds it. Had the caret stayed on 4, where the last click put it, the result
  // would be 2 and 4.
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 3}));
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndControl) {
  HWND l = Make("ListBox", "", WS_BORDER | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 200, 1);
  for (const char* s : {"a", "b", "c", "d", "e", "f"}) Add(l, s);
  // A mouse message carries Shift and Control in its wParam, so they are passed along there.
  // WM_KEYDOWN has no such field, which is why the arrow keys further down go through KeyWith.
  auto click = [&](int i, WPARAM mods) {
    SendMessage(l, WM_LBUTTONDOWN, MK_LBUTTON | mods, At(l, i));
    SendMessage(l, WM_LBUTTONUP, mods, At(l, i));
  };
  // A plain click selects one item and makes it the anchor. Shift then selects from the anchor to
  // the clicked item, 1 to 3, while Control toggles a single item and leaves the others: 5 is
  // added and 2 is taken out.
  click(1, 0);
  EXPECT_EQ(Selected(l), (std::vector<int>{1}));
  click(3, MK_SHIFT);
  EXPECT_EQ(Selected(l), (std::vector<int>{1, 2, 3}));
  click(5, MK_CONTROL);
  EXPECT_EQ(Selected(l), (std::vector<int>{1, 2, 3, 5}));
  click(2, MK_CONTROL);
  EXPECT_EQ(Selected(l), (std::vector<int>{1, 3, 5}));
  // A plain click drops the scattered selection and sets the anchor to 0. The two Shift+Down
  // presses move the caret to 2 and stretch the selection from that anchor, which itself does not
  // move.
  click(0, 0);
  EXPECT_EQ(Selected(l), (std::vector<int>{0}));
  KeyWith(l, {VK_SHIFT}, VK_DOWN);
  KeyWith(l, {VK_SHIFT}, VK_DOWN);
  EXPECT_EQ(Selected(l), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(SendMessage(l, LB_GETANCHORINDEX, 0, 0), 0);
}

TEST_F(ListBoxTest, OwnerDrawnFixedListWithoutStringsSortsThroughTheOwner) {
  H().answer = [](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    if (msg != WM_COMPAREITEM) return TRUE;
    auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(l);
    // The values are compared, not subtracted: itemData is unsigned and as wide as a pointer, so
    // 10 - 20 would wrap to a huge number.
    return c->itemData1 < c->itemData2 ? -1 : (c->itemData1 > c->itemData2 ? 1 : 0);
  };
  // The height and the answer function are set before Make because a fixed-height list sends
  // WM_MEASUREITEM while it is being created; set later, they would miss that one question.
  H().measureHeight = 18;
  HWND l = Make("ListBox", "", WS_BORDER | LBS_OWNERDRAWFIXED | LBS_SORT | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 200, 3);
  ASSERT_EQ(H().measures.size(), 1u);  // once, for the whole list
  EXPECT_EQ(H().measures[0].CtlType, ODT_LISTBOX);
  EXPECT_EQ(SendMessage(l, LB_GETITEMHEIGHT, 0, 0), 18);
  // Without LBS_HASSTRINGS the lParam is the item's data itself and not a pointer to a text. The
  // values arrive as 30, 10, 20 and must end up in the order the owner's comparison gives.
  for (LPARAM v : {30, 10, 20}) SendMessage(l, LB_ADDSTRING, 0, v);
  const std::uintptr_t order[] = {10, 20, 30};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<std::uintptr_t>(SendMessage(l, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)), order[i]);
  // Without strings the "text" is the data value.
  EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 0, 0), static_cast<LRESULT>(sizeof(std::uintptr_t)));
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, static_cast<WPARAM>(-1), 20), 1);
  SendMessage(l, LB_SETCURSEL, 1, 0);
  // Drawing done up to now is forgotten, so the three records expected below come from this one
  // update, one for an item from top to bottom. The tops are 1, 19 and 37.
  H().draws.clear();
  UpdateAll();
  ASSERT_EQ(H().draws.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const DRAWITEMSTRUCT& d = H().draws[static_cast<std::size_t>(i)];
    EXPECT_EQ(d.itemID, static_cast<UINT>(i));
    EXPECT_EQ(d.itemData, order[i]);
    EXPECT_EQ(d.rcItem.top, 1 + 18 * i);  // under the one-pixel border
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 1);
  }
  SendMessage(l, LB_DELETESTRING, 0, 0);
  // The owner is told of a deleted item with its data, here 10, the first in sorted order.
  // Emptying the list reports the two that are left, which brings the total to 3.
  ASSERT_EQ(H().deletes.size(), 1u);
  EXPECT_EQ(H().deletes[0].itemData, 10u);
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(H().deletes.size(), 3u);
}

TEST_F(ListBoxTest, VariableHeightsAskPerItemAndPlaceTheRects) {
  int next = 10;
  // The list asks for a height as an item is added, and next, captured by reference, grows by 5
  // with each question: x gets 10, y 15 and z 20.
  H().answer = [&next](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    if (msg == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = static_cast<UINT>(next);
      next += 5;
    }
    return TRUE;
  };
  HWND l = Make("ListBox", "", LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 200, 4);
  for (const char* s : {"x", "y", "z"}) Add(l, s);
  EXPECT_EQ(Item(l, 2), "z");
  // Each top is the sum of the heights before it: 0, then 10, then 10 + 15 = 25. The list has no
  // border, so the first item starts at 0 and not at 1.
  const int tops[] = {0, 10, 25};
  const int heights[] = {10, 15, 20};
  for (int i = 0; i < 3; ++i) {
    RECT r{};
    ASSERT_EQ(SendMessage(l, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_EQ(r.top, tops[i]);
    EXPECT_EQ(r.bottom - r.top, heights[i]);
    EXPECT_EQ(SendMessage(l, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0), heights[i]);
  }
  // A y of 12 lies in item 1, which covers 10 to 25. The items end at 25 + 20 = 45, so 150 hits
  // none: the low word still names the nearest item, 2, and the 1 in the high word says the point
  // is outside.
  EXPECT_EQ(SendMessage(l, LB_ITEMFROMPOINT, 0, Pt(5, 12)), 1);
  EXPECT_EQ(SendMessage(l, LB_ITEMFROMPOINT, 0, Pt(5, 150)), 0x10000 | 2);  // below the last: outside
}

TEST_F(ListBoxTest, KeyboardInputGoesToTheOwnerWhenItAsks) {
  // Captured by reference, so the test can change the owner's reply between key presses without
  // installing a new function.
  LRESULT vkeyAnswer = -2;
  WPARAM seen = 0;
  H().answer = [&](UINT msg, WPARAM w, LPARAM) -> LRESULT {
    if (msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM) {
      seen = w;
      return vkeyAnswer;
    }
    return 0;
  };
  HWND l = Make("ListBox", "", LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 200, 5);
  for (const char* s : {"a", "b", "c", "d"}) Add(l, s);
  SendMessage(l, LB_SETCURSEL, 1, 0);
  SendMessage(l, WM_KEYDOWN, VK_DOWN, 1);  // -2: the owner did it all
  // The owner gets the key in the low word and the caret's index, 1, in the high word.
  EXPECT_EQ(seen, MAKEWPARAM(VK_DOWN, 1));
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
  vkeyAnswer = 3;  // an index: that item
  SendMessage(l, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 3);
  vkeyAnswer = -1;  // the list's own action
  SendMessage(l, WM_KEYDOWN, VK_UP, 1);
  // The step starts from item 3, which the owner's answer chose before, so the list's own Up gives
  // 2.
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  // WM_CHARTOITEM only for owner-drawn lists without strings.
  H().messages.clear();
  SendMessage(l, WM_CHAR, 'a', 1);
  EXPECT_EQ(std::count(H().messages.begin(), H().messages.end(), WM_CHARTOITEM), 0);
  // This list meets both conditions, owner-drawn and without LBS_HASSTRINGS, so the character does
  // reach the owner. The values 1, 2 and 3 are item data.
  HWND od = Make("ListBox", "", LBS_WANTKEYBOARDINPUT | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, 170, 10, 150, 200, 6);
  for (LPARAM v : {1, 2, 3}) SendMessage(od, LB_ADDSTRING, 0, v);
  vkeyAnswer = 2;
  SendMessage(od, WM_CHAR, 'q', 1);
  // The high word is the caret's index again, 0 because nothing has been selected or moved yet.
  // The owner's answer 2 is an index, so it selects the third item, whose data is 3.
  EXPECT_EQ(seen, MAKEWPARAM('q', 0));
  EXPECT_EQ(SendMessage(od, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListBoxTest, IntegralHeightTopIndexAndTabStops) {
  HWND a = Make("ListBox", "", WS_BORDER, 10, 10, 150, 100, 7);
  HWND b = Make("ListBox", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, 170, 10, 150, 100, 8);
  int h = static_cast<int>(SendMessage(a, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(h, 0);
  RECT ra{}, rb{};
  GetClientRect(a, &ra);
  GetClientRect(b, &rb);
  // The client rectangle includes the border, hence the 2. With items 16 high, for example, 98 /
  // 16 gives 6 rows and the list shrinks from 100 to 6 * 16 + 2 = 98, which also fits the two
  // limits that follow.
  EXPECT_EQ((ra.bottom - 2) % h, 0) << "whole items only";
  EXPECT_LE(ra.bottom, 100);
  EXPECT_GT(ra.bottom, 100 - h);
  EXPECT_EQ(rb.bottom, 100);
  for (int i = 0; i < 30; ++i) Add(b, ("item " + std::to_string(i)).c_str());
  // The division drops a partly visible row. With items 16 high 6 rows fit, so the highest top
  // index is 30 - 6 = 24, and asking for 29 ends there.
  int visible = (100 - 2) / h;
  SendMessage(b, LB_SETTOPINDEX, 5, 0);
  EXPECT_EQ(SendMessage(b, LB_GETTOPINDEX, 0, 0), 5);
  SendMessage(b, LB_SETTOPINDEX, 29, 0);  // no further than a full last page
  EXPECT_EQ(SendMessage(b, LB_GETTOPINDEX, 0, 0), 30 - visible);
  SendMessage(b, LB_SETCURSEL, 0, 0);  // brings the item into view
  EXPECT_EQ(SendMessage(b, LB_GETTOPINDEX, 0, 0), 0);
  SendMessage(b, WM_KEYDOWN, VK_END, 1);
  EXPECT_EQ(SendMessage(b, LB_GETTOPINDEX, 0, 0), 30 - visible);
  int stops[] = {40};
  // One tab stop is passed with its array; a count of 0 needs no array and goes back to the
  // default stops.
  EXPECT_TRUE(SendMessage(b, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)));
  EXPECT_TRUE(SendMessage(b, LB_SETTABSTOPS, 0, 0));
}

}  // namespace

namespace {

class ListBoxDirTest : public kstv::ctltest::ControlTest {};

TEST_F(ListBoxDirTest, DirListsFilesDirectoriesAndDrives) {
  // The test runs in its own work folder (TestDir): two files and a folder.
  for (const char* name : {"a.txt", "b.dat"}) {
    // The files are created through their host path, while the list finds them by a pattern
    // relative to the work folder. They stay empty, as only their names matter.
    std::FILE* f = std::fopen(dir_.host(std::string("work/") + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // create_directories answers false when the folder already exists, so this also checks that the
  // test began without it.
  ASSERT_TRUE(std::filesystem::create_directories(dir_.host("work/sub")));
  HWND files = Make("ListBox", "", LBS_SORT | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 200, 1);
  // LB_DIR answers the index of the last name added, so a single match in an empty list gives 0.
  EXPECT_EQ(SendMessage(files, LB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>("*.txt")), 0);
  EXPECT_EQ(SendMessage(files, LB_GETCOUNT, 0, 0), 1);
  char buf[64] = "";
  SendMessage(files, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "a.txt");
  HWND dirs = Make("ListBox", "", LBS_SORT | LBS_NOINTEGRALHEIGHT, 170, 10, 150, 200, 2);
  // DDL_EXCLUSIVE leaves the ordinary files out, which is why a.txt and b.dat are absent although
  // "*.*" matches them.
  SendMessage(dirs, LB_DIR, DDL_EXCLUSIVE | DDL_DIRECTORY | DDL_DRIVES, reinterpret_cast<LPARAM>("*.*"));
  std::vector<std::string> got;
  for (int i = 0; i < SendMessage(dirs, LB_GETCOUNT, 0, 0); ++i) {
    SendMessage(dirs, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    got.push_back(buf);
  }
  // "[-c-]" is the default drive C: (mapped to the host root).
  EXPECT_EQ(got, (std::vector<std::string>{"[-c-]", "[..]", "[sub]"}));
  EXPECT_EQ(SendMessage(files, LB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>("*.none")), LB_ERR);
}

TEST_F(ListBoxTest, HorizontalExtentScrollsTheItemsSideways) {
  // 100 x 100 with a border and both bars: the items are 100 - 2 - 16 = 82
  // pixels wide.
  HWND l = Make("ListBox", "", WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED |
                                   LBS_HASSTRINGS,
                10, 10, 100, 100, 5);
  for (int i = 0; i < 20; ++i) Add(l, ("item " + std::to_string(i)).c_str());
  const COLORREF shadow = RGB(128, 128, 128);
  // Reads the sideways scroll from where the owner is told to draw, which is why this list is
  // owner-drawn. The whole list is invalidated so that there is a fresh draw to read, even if
  // scrolling caused none. With no draw at all it answers 9999, a value that none of the checks
  // accept.
  auto lastLeft = [&]() {
    H().draws.clear();
    UpdateAll();
    InvalidateRect(l, nullptr, FALSE);
    UpdateAll();
    return H().draws.empty() ? 9999 : static_cast<int>(H().draws.back().rcItem.left);
  };
  // No extent: no bar along the bottom, the items reach down there.
  EXPECT_EQ(lastLeft(), 1);
  // The bar, when there is one, starts at 100 - 1 - 16 = 83, and x = 1 is the first pixel inside
  // the border. A shadow-coloured pixel there marks the edge of the left arrow.
  EXPECT_NE(Pixel(l, 1, 83), shadow);
  SendMessage(l, WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(lastLeft(), 1) << "nothing to scroll";

  SendMessage(l, LB_SETHORIZONTALEXTENT, 300, 0);
  EXPECT_EQ(SendMessage(l, LB_GETHORIZONTALEXTENT, 0, 0), 300);
  EXPECT_EQ(Pixel(l, 1, 83), shadow) << "the bar's left arrow at the bottom, 16 high";
  SendMessage(l, WM_HSCROLL, SB_PAGERIGHT, 0);
  // A page is the visible width of 82, which puts the left edge at -81. The furthest scroll is 300
  // - 82 = 218, so the end is at -217 and another page changes nothing.
  EXPECT_EQ(lastLeft(), 1 - 82);
  SendMessage(l, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(lastLeft(), 1 - (300 - 82));
  SendMessage(l, WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(lastLeft(), 1 - (300 - 82)) << "no further than the extent";
  SendMessage(l, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
  EXPECT_EQ(lastLeft(), 1 - 40);
  // A click on the bar's right arrow scrolls one character further.
  td::Click(l, 82 - 3, 90);
  UpdateAll();
  int after = lastLeft();
  // The step depends on the font's character width, so the check accepts a range, 1 to 19 pixels
  // further, instead of one number.
  EXPECT_LT(after, 1 - 40);
  EXPECT_GT(after, 1 - 40 - 20);
  SendMessage(l, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(lastLeft(), 1);
  // The bar takes its height from the items: fewer rows fit.
  int itemH = static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
  SendMessage(l, LB_SETTOPINDEX, 19, 0);
  // The bar leaves 98 - 16 = 82 pixels for rows, and asking for item 19 stops at the last full
  // page.
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 20 - (98 - 16) / itemH);
  // An extent that fits takes the bar away and scrolls back.
  SendMessage(l, WM_HSCROLL, SB_RIGHT, 0);
  // The list was scrolled to the far end first, so finding the left edge back at 1 proves that the
  // smaller extent reset the position. The extent of 50 fits in the 82 visible pixels.
  SendMessage(l, LB_SETHORIZONTALEXTENT, 50, 0);
  EXPECT_EQ(lastLeft(), 1);
  EXPECT_NE(Pixel(l, 1, 83), shadow);
}

}  // namespace

}  // namespace listbox_test
}  // namespace
