// The editor's cursor set: shapes chosen by number on the suite's pointer
// table, the hourglass scope of long work, and the pointer shown again at
// destruction after the program's own hides.
#include <gtest/gtest.h>

#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "schematic/design/old_design_conversion.h"
#include "schematic/objects/busy_indicator.h"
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

// The model's busy pointer on the cursor set shows what each caller of the
// model showed before it: the hourglass scope (a library search) puts the
// shape back and shows a pointer left hidden even under an hourglass
// already shown; the hourglass "unless one is shown" (a merge's choice)
// then changes nothing at either end; the platform's wait cursor (a
// preview, a conversion) leaves the set's shape alone and puts the cursor
// before back.
TEST(CursorSet, TheModelsBusyPointerShowsWhatEachCallerShowed) {
  CCursorSet set;
  IBusyIndicator& busy = CursorSetBusyIndicator();

  CCursorSet::SetShape(CURSOR_CROSSHAIR);
  for (BusyPointer pointer : {BusyPointer::kHourglass, BusyPointer::kHourglassUnlessShown}) {
    const std::intptr_t token = busy.Begin(pointer);
    EXPECT_EQ(CCursorSet::GetShape(), CURSOR_HOURGLASS);
    busy.End(pointer, token);
    EXPECT_EQ(CCursorSet::GetShape(), CURSOR_CROSSHAIR);
  }

  // Under an hourglass already shown, with the pointer hidden by the work.
  CCursorSet::SetShape(CURSOR_HOURGLASS);
  const struct {
    BusyPointer pointer;
    bool shownAfter;
  } underHourglass[] = {{BusyPointer::kHourglass, true}, {BusyPointer::kHourglassUnlessShown, false}};
  for (const auto& c : underHourglass) {
    const std::intptr_t token = busy.Begin(c.pointer);
    set.Hide();
    busy.End(c.pointer, token);
    EXPECT_EQ(CCursorSet::GetShape(), CURSOR_HOURGLASS);
    EXPECT_EQ(set.IsShown(), c.shownAfter) << static_cast<int>(c.pointer);
    if (!set.IsShown()) set.Show();
  }

  CCursorSet::SetShape(CURSOR_PENCIL);
  const std::intptr_t token = busy.Begin(BusyPointer::kSystemWait);
  EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_WAIT));
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_PENCIL);
  busy.End(BusyPointer::kSystemWait, token);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, "pencil"));
}

// The old design conversion's wait cursor keeps the cursor each
// SetWaitCursor(1) found: on twice, the second found the wait cursor, and
// off puts that back.
TEST(CursorSet, TheConversionsWaitCursorPutsBackWhatTheLastOnFound) {
  CCursorSet set;
  IBusyIndicator* const previous = SetBusyIndicator(&CursorSetBusyIndicator());
  CConversionUi ui;
  SetCursor(LoadSystemCursor(IDC_IBEAM));
  ui.SetWaitCursor(1);
  EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_WAIT));
  ui.SetWaitCursor(0);
  EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_IBEAM));
  ui.SetWaitCursor(1);
  ui.SetWaitCursor(1);
  ui.SetWaitCursor(0);
  EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_WAIT));
  SetBusyIndicator(previous);
}

}  // namespace cursor_set_test
}  // namespace
