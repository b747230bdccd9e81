// A footprint's arcs, lines and centroid: their lines read and written,
// drawn through a bottom-side placement, the outline points the image
// writer gathers from them, and the centroid's placed point.
#include <gtest/gtest.h>

#include <string>

#include "board/model/footprint_graphics.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace footprint_graphics_test {

class FootprintGraphics : public ::testing::Test {
 protected:
  FootprintGraphics() : table_(0, 1) { ctx_.layers = &table_; }

  PCBLayer* Kind(std::int32_t kind) { return table_.FirstOfKind(kind); }
  // Reads text's first line into item: the status, the line after it in *next.
  int Read(PCBItem* item, const std::string& text, std::string* next = nullptr) {
    dir_.write("work/in.flb", text);
    CManagedFile file(CPathName(dir_.win("work/in.flb").c_str()), "rb");
    char line[256];
    int code = 0, status = -1;
    char* at = item->ReadRecord(&ctx_, &file, file.ReadLine(line, sizeof line, &code), sizeof line, &status);
    if (next != nullptr) *next = at != nullptr ? at : "<eof>";
    return status;
  }
  std::string Written(PCBItem* item) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.flb").c_str()), "wb");
      EXPECT_EQ(item->WriteRecord(&ctx_, &out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.flb");
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_;
  PCBItemContext ctx_;
  KeptBoardReports reports_;
};

TEST_F(FootprintGraphics, ArcLineKeepsNormalisedAnglesAndItsLayerPair) {
  PCBArc arc;
  std::string next;
  EXPECT_EQ(Read(&arc, "arc [SilkTop] 1 2 0.5 370 -10 0.01\n@pins\n", &next), 0);
  EXPECT_EQ(next, "@pins");
  EXPECT_DOUBLE_EQ(arc.startAngle, 10.0);
  EXPECT_DOUBLE_EQ(arc.endAngle, 350.0);
  EXPECT_EQ(arc.layers[0], Kind(PCB_KIND_SILK_TOP));
  EXPECT_EQ(arc.layers[1], Kind(PCB_KIND_SILK_BOTTOM));
  EXPECT_EQ(Written(&arc), "arc [SilkTop] 1 2 0.5 10 350 0.01\n");
}

// Each record line that cannot be taken, with the message it reports.
TEST_F(FootprintGraphics, ShortRecordLinesFailWithTheirMessages) {
  const struct {
    const char* text;
    bool arc;
    int status;
  } cases[] = {
      {"arc [SilkTop] 1 2 0.5 0 90\n", true, 10152},
      {"arc\n", true, 10152},
      {"line\n", false, 10152},
      {"line [SilkTop] 0 0 1 0 0.01\n", false, 10258},
      {"line [SilkTop] 0 0 1 0 0.01 0\n", false, 0},
  };
  for (const auto& c : cases) {
    reports_.client.Clear();
    PCBArc arc;
    PCBLine line;
    PCBItem* item = c.arc ? static_cast<PCBItem*>(&arc) : &line;
    EXPECT_EQ(Read(item, c.text), c.status) << c.text;
    EXPECT_EQ(reports_.client.Texts().size(), c.status != 0 ? 1u : 0u) << c.text;
  }
  PCBLine line;
  Read(&line, "line [SilkTop] 0 0 1 0 0.01 7\n");
  EXPECT_EQ(Written(&line), "line [SilkTop] 0 0 1 0 0.01 0\n");
}

TEST_F(FootprintGraphics, TopSideArcOnABottomComponentDrawsOnTheMirrorLayerWithMirroredAngles) {
  PCBArc arc(&ctx_, 0.0, 0.0, 1.0, 0.0, 90.0, 0.01, Kind(PCB_KIND_SILK_TOP));
  RecordingCanvas canvas;
  ctx_.canvas = &canvas;
  ctx_.originX = 5.0;
  ctx_.mirror = 1;
  EXPECT_NE(arc.DrawLit(&ctx_, nullptr), 0);
  EXPECT_EQ(arc.GetLayer(), Kind(PCB_KIND_SILK_BOTTOM));
  ASSERT_FALSE(canvas.log.empty());
  EXPECT_EQ(canvas.log.back(), "arc 5 0 1 90 180");
  // Back on the top side, the layer is the arc's own again.
  ctx_.mirror = 0;
  arc.DrawLit(&ctx_, nullptr);
  EXPECT_EQ(arc.GetLayer(), Kind(PCB_KIND_SILK_TOP));
  EXPECT_EQ(canvas.log.back(), "arc 5 0 1 0 90");
}

TEST_F(FootprintGraphics, FourAxisParallelLinesMakeARectangleAndADiagonalAddsNothing) {
  PCBLayer* boundary = Kind(PCB_KIND_BOUNDARY_TOP);
  PCBLine sides[] = {{&ctx_, 0, 0, 1, 0, 0.01, boundary},
                     {&ctx_, 1, 0, 1, 2, 0.01, boundary},
                     {&ctx_, 1, 2, 0, 2, 0.01, boundary},
                     {&ctx_, 0, 2, 0, 0, 0.01, boundary}};
  PCBOutlinePoints points;
  const int expected[] = {0, 0, 2, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sides[i].AcceptsLayer(&points, boundary), expected[i]) << i;
  EXPECT_EQ(points.Count(), 4);
  PCBLine diagonal(&ctx_, 0, 0, 1, 2, 0.01, boundary);
  EXPECT_EQ(diagonal.AcceptsLayer(&points, boundary), 1);
  EXPECT_EQ(points.Count(), 4);
  // Another layer is not the item's.
  EXPECT_EQ(sides[0].AcceptsLayer(&points, Kind(PCB_KIND_SILK_TOP)), 0);
}

TEST_F(FootprintGraphics, ArcAcrossZeroOffersItsPointAtThreeSixty) {
  PCBLayer* boundary = Kind(PCB_KIND_BOUNDARY_TOP);
  PCBArc arc(&ctx_, 0.0, 0.0, 1.0, 350.0, 10.0, 0.01, boundary);
  PCBOutlinePoints points;
  EXPECT_EQ(arc.AcceptsLayer(&points, boundary), 1);
  ASSERT_EQ(points.Count(), 3);
  EXPECT_DOUBLE_EQ(points.Points()[2].x, 1.0);
  EXPECT_DOUBLE_EQ(points.Points()[2].y, 0.0);
}

TEST_F(FootprintGraphics, CentroidLineAndItsPlacedPoint) {
  PCBCentroid centroid(&ctx_, nullptr);
  EXPECT_EQ(centroid.layers[0], Kind(PCB_KIND_BOUNDARY_TOP));
  EXPECT_EQ(Read(&centroid, "centroid [BoundaryTop] 0.5 0.25\n"), 0);
  // Two tokens after the keyword: reported, the point kept.
  EXPECT_EQ(Read(&centroid, "centroid [BoundaryTop] 3\n"), 10152);
  EXPECT_DOUBLE_EQ(centroid.cx, 0.5);
  EXPECT_DOUBLE_EQ(centroid.cy, 0.25);
  EXPECT_EQ(Written(&centroid), "centroid [BoundaryTop] 0.5 0.25\n");
  // At (10, 20), turned 90 degrees, on the bottom side.
  ctx_.originX = 10.0;
  ctx_.originY = 20.0;
  ctx_.sine = 1.0;
  ctx_.cosine = 0.0;
  ctx_.mirror = 1;
  const PCBPoint placed = centroid.NearestPointAt(&ctx_, PCBPoint{0.0, 0.0});
  EXPECT_DOUBLE_EQ(placed.x, 10.25);
  EXPECT_DOUBLE_EQ(placed.y, 20.5);
  // A kind no layer has gives the top and bottom layers.
  PCBCentroid other;
  EXPECT_EQ(Read(&other, "centroid [NoSuchKind] 1 1\n"), 0);
  EXPECT_EQ(other.layers[0], Kind(PCB_KIND_TOP));
  EXPECT_EQ(other.layers[1], Kind(PCB_KIND_BOTTOM));
  EXPECT_EQ(other.AcceptsLayer(nullptr, other.layers[0]), 0);
  // Asked as any board item, on its own layer, it answers 0 as well.
  EXPECT_EQ(static_cast<PCBItem&>(other).AcceptsLayer(other.layers[0], &ctx_), 0);
}

}  // namespace footprint_graphics_test
