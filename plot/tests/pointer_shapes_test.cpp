// The pointer shape table: the 23 shapes (the system's and the program's
// drawn cursors by name), the shape in use, the show counter it moved and
// gives back, and the warning of a second table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "plot/window/pointer_shapes.h"

namespace {
namespace pointer_shapes_test {

TEST(PointerShapeTable, LoadsEveryShapeAndShowsTheOneInUse) {
  const HCURSOR arrow = LoadSystemCursor(IDC_ARROW);
  SetCursor(LoadSystemCursor(IDC_WAIT));
  CursorShapeTable table;
  EXPECT_EQ(table.Current(), kPointerArrow);
  EXPECT_EQ(GetCursor(), arrow);  // the arrow shows from the start
  EXPECT_EQ(table.ShowCount(), 0);
  EXPECT_TRUE(table.IsPointerShown());

  // 0 to 2 are the system's arrow, hourglass and I-beam; 3 to 22 the
  // program's own, 32 x 32, by their resource names; all different.
  EXPECT_EQ(CursorShapeTable::Shape(kPointerArrow), arrow);
  EXPECT_EQ(CursorShapeTable::Shape(kPointerWait), LoadSystemCursor(IDC_WAIT));
  EXPECT_EQ(CursorShapeTable::Shape(kPointerIBeam), LoadSystemCursor(IDC_IBEAM));
  std::set<HCURSOR> seen;
  for (int k = 0; k < kPointerShapeCount; ++k) {
    const HCURSOR shape = CursorShapeTable::Shape(k);
    ASSERT_NE(shape, nullptr) << k;
    seen.insert(shape);
    if (k < kPointerCrosshair) continue;
    EXPECT_EQ(shape, LoadCursor(nullptr, kPointerShapeNames[k])) << kPointerShapeNames[k];
    const ImagePixels* pixels = GetIconPixels(shape);
    ASSERT_NE(pixels, nullptr) << kPointerShapeNames[k];
    EXPECT_EQ(pixels->width, 32);
    EXPECT_EQ(pixels->height, 32);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kPointerShapeCount));
  EXPECT_STREQ(kPointerShapeNames[kPointerCrosshair], "croshair");
  EXPECT_STREQ(kPointerShapeNames[kPointerConnWarn], "connwarn");
  EXPECT_EQ(CursorShapeTable::Shape(-1), nullptr);
  EXPECT_EQ(CursorShapeTable::Shape(kPointerShapeCount), nullptr);
  // The cross hair's hot spot is its centre.
  EXPECT_EQ(GetIconPixels(CursorShapeTable::Shape(kPointerCrosshair))->hotX, 16);
  EXPECT_EQ(GetIconPixels(CursorShapeTable::Shape(kPointerCrosshair))->hotY, 16);

  // Set shows at once and answers the index before; Restore shows the
  // current shape again after something else replaced it.
  EXPECT_EQ(table.Set(kPointerCrosshair), kPointerArrow);
  EXPECT_EQ(GetCursor(), CursorShapeTable::Shape(kPointerCrosshair));
  EXPECT_EQ(SetPointerShape(kPointerMove4), kPointerCrosshair);
  EXPECT_EQ(table.Current(), kPointerMove4);
  SetCursor(arrow);
  table.Restore();
  EXPECT_EQ(GetCursor(), CursorShapeTable::Shape(kPointerMove4));
  EXPECT_EQ(table.Set(99), kPointerMove4);  // no such shape: nothing changes
  EXPECT_EQ(table.Current(), kPointerMove4);
  table.Set(kPointerArrow);
}

TEST(PointerShapeTable, HideAndShowCountAndTheTableGivesBackWhatItHid) {
  {
    CursorShapeTable table;
    // The system's counter starts at 0: two hides take it to -2.
    EXPECT_EQ(table.Hide(), -1);
    EXPECT_EQ(table.Hide(), -2);
    EXPECT_FALSE(table.IsPointerShown());
    EXPECT_EQ(table.Show(), -1);
    EXPECT_EQ(table.ShowCount(), -1);
  }
  // The table raised the counter back to 0 as it went: one more show is 1.
  EXPECT_EQ(ShowCursor(TRUE), 1);
  EXPECT_EQ(ShowCursor(FALSE), 0);
  // A table that showed more than it hid leaves the counter as it is.
  {
    CursorShapeTable table;
    EXPECT_EQ(table.Show(), 1);
  }
  EXPECT_EQ(ShowCursor(FALSE), 0);
}

TEST(PointerShapeTable, ASecondTableWarnsAndWorksAllTheSame) {
  RegisterStringTable(kAppEnvStrings, kAppEnvStringCount);
  kstv::testdriver::ClearMessageBoxLog();
  CursorShapeTable first;
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(CursorShapeTable::InstanceCount(), 1);
  {
    CursorShapeTable second;
    EXPECT_EQ(kstv::testdriver::MessageBoxLog(),
              (std::vector<std::string>{"Error|Illegal duplicate objectin cursor"}));
    EXPECT_EQ(CursorShapeTable::InstanceCount(), 2);
    EXPECT_EQ(second.Set(kPointerPencil), kPointerArrow);
    EXPECT_EQ(GetCursor(), CursorShapeTable::Shape(kPointerPencil));
    EXPECT_EQ(CursorShapeTable::Instance(), &first);
  }
  EXPECT_EQ(CursorShapeTable::InstanceCount(), 1);
  // The shapes stay usable after a table gave them back: they are shared.
  EXPECT_NE(GetIconPixels(CursorShapeTable::Shape(kPointerPencil)), nullptr);
  kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace pointer_shapes_test
}  // namespace
