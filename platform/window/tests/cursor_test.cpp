// Pointer shapes: the system shapes by number, and the shape in use as
// SetCursor leaves it.
#include <gtest/gtest.h>

#include "platform/window/cursor.h"

namespace {
namespace cursor_test {

TEST(Cursor, SystemShapesAndTheShapeInUse) {
  const HCURSOR arrow = LoadSystemCursor(IDC_ARROW);
  const HCURSOR wait = LoadSystemCursor(IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(wait, nullptr);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadSystemCursor(IDC_WAIT), wait);  // one handle per shape
  // Shapes that do not exist: another number, a program's named shape.
  EXPECT_EQ(LoadSystemCursor(MAKEINTRESOURCE(32513)), nullptr);
  EXPECT_EQ(LoadSystemCursor("croshair"), nullptr);

  EXPECT_EQ(GetCursor(), arrow);  // the shape at start
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(nullptr), wait);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(SetCursor(arrow), nullptr);
}

}  // namespace cursor_test
}  // namespace
