// The editor's cursor set: shapes chosen by number on the suite's pointer
// table, the hourglass scope of long work, and the pointer shown again at
// destruction after the program's own hides.
#include <gtest/gtest.h>

#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "schematic/render/cursor_set.h"

namespace {
namespace cursor_set_test {

// The system's show counter, read without moving it.
int SystemShowCount() {
  ShowCursor(TRUE);
  return ShowCursor(FALSE);
}

TEST(CursorSet, ShapesByNumberAndTheOneBefore) {
  CCursorSet set;
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_ARROW));
  EXPECT_TRUE(set.IsShown());
  // The drawing pencil, then the hourglass of long work; the index answered
  // brings the pencil back exactly.
  EXPECT_EQ(CCursorSet::SetShape(CURSOR_PENCIL), CURSOR_ARROW);
  const int kept = CCursorSet::SetShape(CURSOR_HOURGLASS);
  EXPECT_EQ(kept, CURSOR_PENCIL);
  EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_WAIT));
  EXPECT_EQ(CCursorSet::SetShape(kept), CURSOR_HOURGLASS);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, "pencil"));
  // The window asking for its cursor gets the current shape again.
  SetCursor(LoadSystemCursor(IDC_IBEAM));
  set.Restore();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, "pencil"));
  // The move shape and the connection warning of the drag set by name.
  CCursorSet::SetShape(CURSOR_MOVE);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, "move4"));
  CCursorSet::SetShape(CURSOR_CONNECTION_WARNING);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, "connwarn"));
}

TEST(CursorSet, ThreeHidesThenDestructionLeaveThePointerVisible) {
  const int before = SystemShowCount();
  {
    CCursorSet set;
    set.Hide();
    set.Hide();
    set.Hide();
    EXPECT_FALSE(set.IsShown());
    EXPECT_EQ(SystemShowCount(), before - 3);
  }
  EXPECT_EQ(SystemShowCount(), before);
}

TEST(CursorSet, TheHourglassScopePutsShapeAndPointerBack) {
  CCursorSet set;
  CCursorSet::SetShape(CURSOR_CROSSHAIR);
  const int before = SystemShowCount();
  {
    CWaitShape wait;
    EXPECT_EQ(CCursorSet::GetShape(), CURSOR_HOURGLASS);
    set.Hide();  // the work hid the pointer and did not show it again
  }
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_CROSSHAIR);
  EXPECT_TRUE(set.IsShown());
  EXPECT_EQ(SystemShowCount(), before);
}

TEST(CursorSet, WithoutASetNothingChanges) {
  SetCursor(LoadSystemCursor(IDC_IBEAM));
  EXPECT_EQ(CCursorSet::SetShape(CURSOR_PENCIL), 0);
  EXPECT_EQ(CCursorSet::GetShape(), 0);
  EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_IBEAM));
}

}  // namespace cursor_set_test
}  // namespace
