// The up-down control: range and position, the buddy edit that shows the
// position and is read back, UDN_DELTAPOS offered to the parent (and
// refused), wrapping, and the scroll message after a change.
#include "platform/controls/tests/fixture.h"

namespace {
namespace updown_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class UpDownTest : public ControlTest {
 protected:
  // A click on the upper (up) or lower (down) arrow.
  static void Press(HWND ud, bool up) {
    RECT r{};
    GetClientRect(ud, &r);
    SendMessage(ud, WM_LBUTTONDOWN, MK_LBUTTON, Pt(r.right / 2, up ? 2 : r.bottom - 2));
    SendMessage(ud, WM_LBUTTONUP, 0, Pt(r.right / 2, up ? 2 : r.bottom - 2));
  }
};

TEST_F(UpDownTest, BuddyEditFollowsThePositionAndIsReadBack) {
  HWND edit = Make("Edit", "", 0, 10, 10, 80, 20, 1);
  HWND ud = Make(UPDOWN_CLASS, "", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 0, 0, 2);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(ud, UDM_GETBUDDY, 0, 0)), edit);
  // Placed at the edit's right end, the edit 16 narrower.
  RECT er{}, ur{};
  GetWindowRect(edit, &er);
  GetWindowRect(ud, &ur);
  EXPECT_EQ(er.right - er.left, 80 - kUpDownWidth);
  EXPECT_EQ(ur.left, er.right);
  EXPECT_EQ(ur.bottom - ur.top, 20);
  // The documented start: lower end 100, upper end 0.
  EXPECT_EQ(SendMessage(ud, UDM_GETRANGE, 0, 0), MAKELPARAM(0, 100));
  SendMessage(ud, UDM_SETRANGE, 0, MAKELPARAM(2000, 1));
  EXPECT_EQ(SendMessage(ud, UDM_SETPOS, 0, MAKELPARAM(1500, 0)), 1);  // clamped into the range at first
  EXPECT_EQ(Text(edit), "1,500");
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS, 0, 0), MAKELPARAM(1500, 0));
  // What is typed in the edit is the position; text that is no number of
  // the range sets the error word.
  SetWindowText(edit, "42");
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS, 0, 0), MAKELPARAM(42, 0));
  SetWindowText(edit, "4x");
  EXPECT_NE(HIWORD(static_cast<std::uintptr_t>(SendMessage(ud, UDM_GETPOS, 0, 0))), 0);
  SetWindowText(edit, "9000");
  EXPECT_NE(HIWORD(static_cast<std::uintptr_t>(SendMessage(ud, UDM_GETPOS, 0, 0))), 0);
  // A press steps from the edit's number.
  SetWindowText(edit, "41");
  Press(ud, true);
  EXPECT_EQ(Text(edit), "42");
  ASSERT_FALSE(H().scrolls.empty());
  EXPECT_EQ(H().scrolls.back(), std::make_pair(SB_THUMBPOSITION, static_cast<WORD>(42)));
}

TEST_F(UpDownTest, StepsAreOfferedToTheParentAndStopOrWrapAtTheEnds) {
  struct Case {
    DWORD style;
    int start;
    bool up;
    int after;
  };
  // Range 0..10 (upper 10): up adds one.
  const Case cases[] = {
      {0, 5, true, 6}, {0, 5, false, 4}, {0, 10, true, 10}, {0, 0, false, 0},
      {UDS_WRAP, 10, true, 0}, {UDS_WRAP, 0, false, 10},
  };
  for (const Case& c : cases) {
    HWND ud = Make(UPDOWN_CLASS, "", c.style, 10, 10, 16, 24, 3);
    SendMessage(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
    SendMessage(ud, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(c.start), 0));
    H().notifies.clear();
    Press(ud, c.up);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(SendMessage(ud, UDM_GETPOS, 0, 0))), c.after)
        << c.style << " " << c.start << " " << c.up;
    ASSERT_EQ(H().notifies.size(), 1u);
    EXPECT_EQ(H().notifies[0], std::make_pair(UDN_DELTAPOS, std::uintptr_t{3}));
    DestroyWindow(ud);
  }
  // The parent refuses, or changes the step.
  HWND ud = Make(UPDOWN_CLASS, "", 0, 10, 10, 16, 24, 3);
  SendMessage(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
  SendMessage(ud, UDM_SETPOS, 0, MAKELPARAM(5, 0));
  int seenPos = -1, seenDelta = 0;
  H().answer = [&](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    if (msg != WM_NOTIFY) return 0;
    auto* nm = reinterpret_cast<NMUPDOWN*>(l);
    seenPos = nm->iPos;
    seenDelta = nm->iDelta;
    return TRUE;
  };
  Press(ud, true);
  EXPECT_EQ(seenPos, 5);
  EXPECT_EQ(seenDelta, 1);
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(SendMessage(ud, UDM_GETPOS, 0, 0))), 5);
  H().answer = [](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    if (msg == WM_NOTIFY) reinterpret_cast<NMUPDOWN*>(l)->iDelta = 3;
    return 0;
  };
  Press(ud, true);
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(SendMessage(ud, UDM_GETPOS, 0, 0))), 8);
}

}  // namespace updown_test
}  // namespace
