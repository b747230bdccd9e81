// An attribute's bounds as the drawing and the symbol's extent ask for
// them: 1 with the box when its text has an extent, 0 with nothing stored
// when it has none (a hidden attribute), the answer every caller of the
// bounds reads.
#include <gtest/gtest.h>

#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace {
namespace attribute_bounds_test {

TEST(AttributeBounds, ShownTextHasItsBoxHiddenTextNone) {
  CRecordingDevice device;
  CCurrentDeviceScope scope{&device};
  CAttribute shown("NOTE", "x");
  ASSERT_EQ(shown.IsVisible(), 1);
  int l = -7, t = -7, r = -7, b = -7;
  EXPECT_EQ(shown.GetBounds(&l, &t, &r, &b), 1);
  EXPECT_GT(r, l);
  EXPECT_GT(b, t);

  CAttribute hidden("NOTE", "x");
  hidden.SetDisplayProps(0, 0, 'h', 'l', 'b', 100);
  ASSERT_EQ(hidden.IsVisible(), 0);
  l = t = r = b = -7;
  EXPECT_EQ(hidden.GetBounds(&l, &t, &r, &b), 0);
  EXPECT_EQ(l, -7);
  EXPECT_EQ(r, -7);
}

}  // namespace attribute_bounds_test
}  // namespace
