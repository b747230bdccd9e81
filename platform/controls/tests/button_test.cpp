// Buttons: check states through clicks, keys and messages, radio groups,
// the BN_CLICKED notification, and owner-drawn buttons.
#include "platform/controls/tests/fixture.h"

namespace {
namespace button_test {

namespace td = kstv::testdriver;
using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class ButtonTest : public ControlTest {};

// Each kind gets a fresh button with an id of its own, because the host's notes pile up over the
// whole test and are counted by id.
TEST_F(ButtonTest, ClicksCycleTheCheckStatesOfEachKind) {
  struct Case {
    DWORD style;
    // The expected BM_GETCHECK answers in click order. The list's length sets the number of
    // clicks, and the count of 3 below relies on each row having three.
    std::vector<LRESULT> afterEachClick;
  };
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},  // the owner checks a manual box
      {BS_3STATE, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_PUSHBUTTON, {0, 0, 0}},
  };
  int id = 100;
  for (const Case& c : cases) {
    HWND b = Make("Button", "&Option", c.style, 10, 10, 120, 20, ++id);
    for (std::size_t i = 0; i < c.afterEachClick.size(); ++i) {
      td::Click(b, 20, 10);
      td::RunUntilIdle();
      EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), c.afterEachClick[i]) << "style " << c.style << " click " << i;
    }
    // Each click is reported even where the check stays as it was: a manual box leaves the change
    // to its owner, who learns of the click only this way.
    EXPECT_EQ(CountCode(id, BN_CLICKED), 3) << "style " << c.style;
    DestroyWindow(b);
  }
}

// Three kinds take a check set by message differently: the two-state box stores the third state as
// checked, the three-state box keeps it, and the push button goes on answering 0.
TEST_F(ButtonTest, SetCheckOnTwoStateBoxesTreatsIndeterminateAsChecked) {
  HWND two = Make("Button", "a", BS_CHECKBOX, 0, 0, 50, 20, 1);
  HWND three = Make("Button", "b", BS_3STATE, 0, 30, 50, 20, 2);
  HWND push = Make("Button", "c", BS_PUSHBUTTON, 0, 60, 50, 20, 3);
  SendMessage(two, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessage(two, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
  // Setting a check from the program is not a click.
  EXPECT_TRUE(H().notes.empty());
}

// WS_GROUP opens a group that runs to the next control with that style, so r1, r2 and r3 belong
// together and the fourth button starts a group of its own.
TEST_F(ButtonTest, AutoRadioButtonsUncheckTheOthersOfTheirGroupOnly) {
  HWND r1 = Make("Button", "one", BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 80, 20, 1);
  HWND r2 = Make("Button", "two", BS_AUTORADIOBUTTON, 0, 20, 80, 20, 2);
  HWND r3 = Make("Button", "three", BS_AUTORADIOBUTTON, 0, 40, 80, 20, 3);
  HWND other = Make("Button", "other group", BS_AUTORADIOBUTTON | WS_GROUP, 0, 60, 80, 20, 4);
  SendMessage(r1, BM_SETCHECK, BST_CHECKED, 0);
  // Both groups start with a checked button, so the click on r2 has one check to clear and one it
  // must leave alone.
  SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(r2, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(r3, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(CountCode(2, BN_CLICKED), 1);
  // The checked radio button is the group's tab stop.
  EXPECT_TRUE(GetWindowLong(r2, GWL_STYLE) & WS_TABSTOP);
  // r1 held the check before the click, so a tab stop left behind on it would show up here.
  EXPECT_FALSE(GetWindowLong(r1, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, ReleasingOutsideIsNoClickAndStateFollowsThePointer) {
  HWND b = Make("Button", "OK", BS_PUSHBUTTON, 10, 10, 80, 24, 7);
  // Pressing does three things at once: the button looks pushed, captures the mouse and takes the
  // focus.
  SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, Pt(5, 5));
  // Masked, because the state also carries the focus bit once the button has been pressed.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_EQ(GetCapture(), b);
  EXPECT_EQ(GetFocus(), b);
  // x 200 lies outside the 80-pixel button. The capture is what would bring such a move to it in
  // real use; the test sends the message directly.
  SendMessage(b, WM_MOUSEMOVE, MK_LBUTTON, Pt(200, 5));
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  SendMessage(b, WM_LBUTTONUP, 0, Pt(200, 5));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(CountCode(7, BN_CLICKED), 0);
  // Back inside before release: a click.
  SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, Pt(5, 5));
  SendMessage(b, WM_MOUSEMOVE, MK_LBUTTON, Pt(200, 5));
  SendMessage(b, WM_MOUSEMOVE, MK_LBUTTON, Pt(6, 6));
  SendMessage(b, WM_LBUTTONUP, 0, Pt(6, 6));
  // The total for both presses: the first, released outside, added nothing.
  EXPECT_EQ(CountCode(7, BN_CLICKED), 1);
}

TEST_F(ButtonTest, SpaceBarClicksAndStateMessagesReport) {
  HWND b = Make("Button", "Check", BS_AUTOCHECKBOX, 10, 10, 80, 24, 9);
  SetFocus(b);
  // Compared without a mask, so this also proves that the box starts neither checked nor pushed.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_FOCUS);
  SendMessage(b, WM_KEYDOWN, VK_SPACE, 1);
  // Still unchecked while the key is down; the click comes with the release.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_FOCUS | BST_PUSHED);
  // The lParam of a real key release: repeat count 1, with bit 30 (the key was down) and bit 31
  // (it is going up) set.
  SendMessage(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_FOCUS | BST_CHECKED);
  EXPECT_EQ(CountCode(9, BN_CLICKED), 1);
  // BM_SETSTATE sets and clears the pushed bit directly, with no mouse or key involved.
  SendMessage(b, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  SendMessage(b, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ButtonTest, DisabledButtonsIgnoreClickMessages) {
  HWND b = Make("Button", "Check", BS_AUTOCHECKBOX | WS_DISABLED, 10, 10, 80, 24, 9);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EnableWindow(b, TRUE);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  // One notification for two BM_CLICKs: the one sent while the button was disabled neither changed
  // the check nor reached the parent.
  EXPECT_EQ(CountCode(9, BN_CLICKED), 1);
}

// Dialog code reads these answers to find the default button and to tell radio buttons from the
// rest. The whole value is compared, so an extra flag fails as well; a group box must answer
// DLGC_STATIC without DLGC_BUTTON.
TEST_F(ButtonTest, DialogCodesTellTheKinds) {
  const std::pair<DWORD, LRESULT> cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_CHECKBOX, DLGC_BUTTON},
      {BS_GROUPBOX, DLGC_STATIC},
  };
  for (const auto& [style, code] : cases) {
    HWND b = Make("Button", "x", style, 0, 0, 50, 20, 1);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), code) << style;
    DestroyWindow(b);
  }
  // BM_SETSTYLE turns a push button into the default one.
  HWND b = Make("Button", "x", BS_PUSHBUTTON, 0, 0, 50, 20, 1);
  // Changes the style of the existing window, so the answer must come from the current style and
  // not from the one it was created with.
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, OwnerDrawnButtonsAskTheParentWithTheirState) {
  HWND b = Make("Button", "", BS_OWNERDRAW, 10, 10, 60, 30, 42);
  UpdateAll();
  // Stops the test here when no draw request arrived, since back() on an empty vector is
  // undefined.
  ASSERT_FALSE(H().draws.empty());
  // A copy, not a reference: the later repaint adds to the same vector, which may move its
  // elements.
  DRAWITEMSTRUCT d = H().draws.back();
  EXPECT_EQ(d.CtlType, ODT_BUTTON);
  EXPECT_EQ(d.CtlID, 42u);
  EXPECT_EQ(d.hwndItem, b);
  EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(d.rcItem.right - d.rcItem.left, 60);
  EXPECT_EQ(d.itemState & ODS_SELECTED, 0u);
  SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, Pt(5, 5));
  UpdateAll();
  // The press gave the button both the focus and the pushed look, and the newest request must
  // carry both flags; other state bits are masked out.
  EXPECT_EQ(H().draws.back().itemState & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
  SendMessage(b, WM_LBUTTONUP, 0, Pt(5, 5));
  EXPECT_EQ(CountCode(42, BN_CLICKED), 1);
}

TEST_F(ButtonTest, FontAndTextMessages) {
  HWND b = Make("Button", "Old", BS_PUSHBUTTON, 10, 10, 60, 30, 5);
  // Until a font is set the answer is 0, not the handle of some default font.
  EXPECT_EQ(SendMessage(b, WM_GETFONT, 0, 0), 0);
  HFONT f = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(b, WM_GETFONT, 0, 0)), f);
  SetWindowText(b, "New");
  EXPECT_EQ(Text(b), "New");
  // The button goes first because it still holds the font handle, which must not be deleted while
  // a window may draw with it.
  DestroyWindow(b);
  DeleteObject(f);
}

}  // namespace button_test
}  // namespace
