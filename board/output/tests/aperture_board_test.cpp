// The aperture collection over a real board file, examples/boards/
// two-layer.tza, through the items' own drawing: the usages worked out by
// hand from the file, then every one of them given a D code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/output/aperture_collector.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace aperture_board_test {
namespace {

std::string Text(const PCBApertureUsage* usage) {
  const PCBAperture* a = usage->GetAperture();
  char text[120];
  std::snprintf(text, sizeof text, "%d %s %s h%g w%g a%g", static_cast<int>(usage->GetKind()),
                ApertureUsageName(a->GetUsage()).Name(), ApertureShapeName(a->GetShape()).Name(), a->GetHeight(),
                a->GetWidth(), a->GetAngle());
  return text;
}

TEST(ApertureBoard, TheTwoLayerBoardsTracesOutlineTextsPadsAndVia) {
  PCBLayerTable table{0, 1};
  PCBDesign design;
  design.SetLayerTable(&table);
  PCBCanvas canvas;
  canvas.design = &design;
  PCBItemContext ctx;
  ctx.layers = &table;
  ctx.design = &design;
  ctx.canvas = &canvas;
  const std::string path = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
  {
    CManagedFile in(CPathName(path.c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  }
  PCBApertureCollector collector(&design);
  PCBApertureUsageList usages;
  collector.Collect(&usages);
  std::vector<std::string> texts;
  for (int i = 0; i < usages.GetCount(); ++i) texts.push_back(Text(usages.GetAt(i)));
  // From the file: the traces are 0.012 wide; the outline lines and the
  // designator and type texts' strokes 0.01; the SMD pads "square 0.04
  // 0.05" (width, height: unequal, so rectangular) at 0 on R1 and R2 and
  // turned by 90 on R3 (sides exchanged); the via VIA40 round 0.04.
  for (const char* wanted : {"2 drawn round h0.012 w0.012 a0", "2 drawn round h0.01 w0.01 a0",
                             "1 flashed rectangular h0.05 w0.04 a0", "1 flashed rectangular h0.04 w0.05 a0",
                             "1 flashed round h0.04 w0.04 a0"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
  // A board without definitions: every usage gets its own, D10 upward.
  PCBApertureList definitions;
  EXPECT_EQ(AllUsagesDefined(&usages, &definitions, 0), 0);
  AssignMissingApertures(&usages, &definitions, 0);
  EXPECT_EQ(AllUsagesDefined(&usages, &definitions, 0), 1);
  ASSERT_EQ(definitions.GetCount(), usages.GetCount());
  for (int i = 0; i < definitions.GetCount(); ++i) EXPECT_EQ(definitions.GetAt(i)->GetDCode(), 10 + i);
}

}  // namespace
}  // namespace aperture_board_test
