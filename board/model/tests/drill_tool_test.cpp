// The drill tool entry: its unset diameter, its hole counts per layer pair
// and copies that keep nothing in common with their source.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/model/drill_tool.h"
#include "board/model/pcb_canvas.h"

// Found by argument lookup beside the record's own namespace.
static bool operator==(const PCBDrillPairCount& a, const PCBDrillPairCount& b) {
  return a.firstLayer == b.firstLayer && a.lastLayer == b.lastLayer && a.hits == b.hits && a.plated == b.plated;
}

namespace drill_tool_test {

TEST(DrillTool, ANewToolHasNoDiameterCodeSymbolOrHoles) {
  PCBDrillTool tool;
  EXPECT_EQ(tool.diameter, -1.0);
  EXPECT_EQ(tool.tCode, 0);
  EXPECT_EQ(tool.hitCount, 0);
  EXPECT_EQ(tool.platedCount, 0);
  EXPECT_EQ(tool.feed, 0);
  EXPECT_EQ(tool.speed, 0);
  EXPECT_EQ(tool.GetSymbol(), nullptr);
  EXPECT_TRUE(tool.GetPairCounts().empty());
  EXPECT_EQ(PCBDrillTool(0.035).diameter, 0.035);
}

// Holes counted on two layer pairs: each pair keeps its own counts, in the
// order it was first met; plated holes count as hits and as plated.
TEST(DrillTool, HolesAreCountedInAllAndPerLayerPair) {
  PCBDrillTool tool(0.035);
  tool.CountHole(1, 1, 4);
  tool.CountHole(0, 1, 2);
  tool.CountHole(1, 1, 4);
  EXPECT_EQ(tool.hitCount, 3);
  EXPECT_EQ(tool.platedCount, 2);
  const std::vector<PCBDrillPairCount> pairs{{1, 4, 2, 2}, {1, 2, 1, 0}};
  EXPECT_EQ(tool.GetPairCounts(), pairs);
  tool.ResetCounts();
  EXPECT_EQ(tool.hitCount, 0);
  EXPECT_EQ(tool.platedCount, 0);
  EXPECT_TRUE(tool.GetPairCounts().empty());
  // The table's own pair list counts the same way.
  std::vector<PCBDrillPairCount> list;
  AddDrillPairCount(&list, 1, 4, 0);
  AddDrillPairCount(&list, 1, 4, 1);
  AddDrillPairCount(nullptr, 1, 4, 1);
  EXPECT_EQ(list, (std::vector<PCBDrillPairCount>{{1, 4, 2, 1}}));
}

TEST(DrillTool, ACopyHasItsOwnSymbolAndCounts) {
  PCBDrillTool tool(0.04);
  tool.tCode = 3;
  tool.feed = 100;
  tool.speed = 200;
  tool.SetSymbol("A");
  tool.CountHole(1, 1, 4);
  auto copy = tool.Clone();
  tool.SetSymbol("B");
  tool.CountHole(0, 1, 2);
  EXPECT_EQ(copy->diameter, 0.04);
  EXPECT_EQ(copy->tCode, 3);
  EXPECT_EQ(copy->feed, 100);
  EXPECT_EQ(copy->speed, 200);
  EXPECT_STREQ(copy->GetSymbol(), "A");
  EXPECT_EQ(copy->hitCount, 1);
  EXPECT_EQ(copy->GetPairCounts().size(), 1u);
  PCBDrillTool assigned;
  assigned = tool;
  EXPECT_STREQ(assigned.GetSymbol(), "B");
  EXPECT_EQ(assigned.GetPairCounts().size(), 2u);
  // An empty text is no symbol.
  assigned.SetSymbol("");
  EXPECT_EQ(assigned.GetSymbol(), nullptr);
  EXPECT_STREQ(tool.GetSymbol(), "B");
}

// Only the drill output takes drill holes: every other surface answers 0
// and, a window having no drill to show, says nothing about a missing one.
TEST(DrillTool, SurfacesOtherThanTheDrillOutputTakeNoHole) {
  PCBCanvas canvas;
  const PCBPoint at{1, 2};
  testing::internal::CaptureStderr();
  EXPECT_EQ(canvas.DrawHole(0.035, &at, nullptr, nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace drill_tool_test
