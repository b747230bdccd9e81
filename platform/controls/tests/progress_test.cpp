// The progress bar: range, position, step and delta, and the filled part
// drawn in proportion.
#include "platform/controls/tests/fixture.h"

namespace {
namespace progress_test {

using kstv::ctltest::ControlTest;

class ProgressTest : public ControlTest {};

TEST_F(ProgressTest, PositionMovesWithinTheRangeAndStepsWrap) {
  HWND p = Make(PROGRESS_CLASS, "", 0, 10, 10, 102, 12, 1);
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 0);
  PBRANGE range{};
  EXPECT_EQ(SendMessage(p, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 100);
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 100);
  // Each answers the position before.
  struct Case {
    UINT msg;
    WPARAM w;
    LRESULT answer;
    int after;
  };
  const Case cases[] = {
      {PBM_SETPOS, 40, 0, 40},   {PBM_DELTAPOS, 25, 40, 65},  {PBM_STEPIT, 0, 65, 75},
      {PBM_SETPOS, 500, 75, 100},  // clamped to the top
      {PBM_SETPOS, 95, 100, 95},   {PBM_STEPIT, 0, 95, 5},  // past the end: starts over
      {PBM_DELTAPOS, static_cast<WPARAM>(-50), 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessage(p, c.msg, c.w, 0), c.answer) << c.msg << " " << c.w;
    EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), c.after) << c.msg << " " << c.w;
  }
  EXPECT_EQ(SendMessage(p, PBM_SETSTEP, 30, 0), 10);
  // The old range comes back packed (low, high); the position is kept in the new one.
  SendMessage(p, PBM_SETPOS, 50, 0);
  EXPECT_EQ(SendMessage(p, PBM_SETRANGE, 0, MAKELPARAM(0, 40)), MAKELPARAM(0, 100));
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 40);
  SendMessage(p, PBM_SETRANGE32, 1000, 5000);
  EXPECT_EQ(SendMessage(p, PBM_GETRANGE, TRUE, 0), 1000);
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 1000);
}

TEST_F(ProgressTest, FillsInProportionToThePosition) {
  // 102 wide: a 100-pixel inside, so position 30 of 0..100 fills x 1..30.
  HWND p = Make(PROGRESS_CLASS, "", 0, 10, 10, 102, 12, 1);
  SendMessage(p, PBM_SETPOS, 30, 0);
  const COLORREF bar = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(Pixel(p, 1, 6), bar);
  EXPECT_EQ(Pixel(p, 30, 6), bar);
  EXPECT_EQ(Pixel(p, 31, 6), face);
  EXPECT_EQ(Pixel(p, 0, 6), GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace progress_test
}  // namespace
