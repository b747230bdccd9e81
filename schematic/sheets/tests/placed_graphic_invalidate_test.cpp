// The area a placed drawing element frees on the screen when it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/placed_graphic.h"

namespace placed_graphic_invalidate_test {
namespace {

std::vector<std::string> Invalidations(const CRecordingDevice& device) {
  std::vector<std::string> out;
  for (const RecordedCall& call : device.CallsNamed("Invalidate")) out.push_back(call.Describe());
  return out;
}

// A thin box (10,10)-(50,30): its bounds grown by 2 on every side are
// (8,8)-(52,32); the item's own area (line width 0, grown by 1) lies
// inside and is freed as well.
TEST(PlacedGraphicInvalidate, FreesTheBoundsGrownByTwo) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  CBoxItem box(10, 10, 50, 30, DE_SYMBOLS);
  CPlacedGraphic placed(&box);
  EXPECT_EQ(placed.Invalidate(), 0);
  const std::vector<std::string> seen = Invalidations(device);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Invalidate 8 8 52 32 0"), seen.end());
  // Without an item nothing is freed.
  device.Clear();
  CPlacedGraphic empty;
  EXPECT_EQ(empty.Invalidate(), 0);
  EXPECT_TRUE(Invalidations(device).empty());
}

}  // namespace
}  // namespace placed_graphic_invalidate_test
