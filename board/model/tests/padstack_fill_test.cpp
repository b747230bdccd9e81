// What an area fill asks of a padstack: the octagon it keeps clear of
// around a pad, and the shapes that join a pad of the fill's net to the
// copper across that clearance (checked against shapely).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/drc_rules.h"
#include "board/model/layer_table.h"
#include "board/model/pad_item.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/shape_records.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace padstack_fill_test {

const double kCorner = 1.0 / std::cos(3.14159265358979323846 / 8);

class PadstackFill : public ::testing::Test {
 protected:
  PadstackFill() : table_(0, 1) {
    ctx_.layers = &table_;
    dir_.write("work/layers.tza",
               "*Layers\n@layer [Top] Top SD-- 1 2 3\n@layer [UserLayer] Inner1 SD-- 4 5 6\n"
               "@layer [Bottom] Bottom SD-- 7 8 9\n");
    CManagedFile file(CPathName(dir_.win("work/layers.tza").c_str()), "rb");
    char line[256];
    int code = 0, status = 0;
    table_.ReadSection(&ctx_, &file, file.ReadLine(line, sizeof line, &code), sizeof line, &status);
    EXPECT_EQ(status, 0);
    table_.Renumber();
  }
  PCBLayer* Layer(const char* name) { return table_.FindByName(name, 1); }
  std::unique_ptr<PCBPadstack> Padstack(std::int32_t shape, double w, double h, double orientation, double spoke) {
    auto ps = std::make_unique<PCBPadstack>("P");
    ps->padTemplate.shape.Set(shape);
    ps->padTemplate.width = w;
    ps->padTemplate.height = h;
    ps->padTemplate.clearance = 0.01;
    ps->padTemplate.orientation = orientation;
    ps->padTemplate.spokeWidth = spoke;
    ps->drillDiameter = 0.03;
    ps->drillClearance = 0.01;
    EXPECT_EQ(ps->ResolveLayers(&ctx_), 1);
    return ps;
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_;
  PCBItemContext ctx_;
};

// Every pad shape, turned and mirrored, with spokes on the diagonals, on
// the axes or none: the octagon holds the pad grown by its clearance and
// the half line and is no larger than a tight octagon; every connection
// shape starts on the pad and reaches out of the octagon.
TEST_F(PadstackFill, ObstaclesHoldTheGrownPadAndConnectionShapesCrossThem) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  struct Case {
    const char* kind;
    std::int32_t shape;
    double w, h, orientation, spoke, angle;
    int mirrored;
    std::size_t spokes;
  } cases[] = {
      {"round", PCB_PAD_ROUND, 0.06, 0.06, 45, 0.01, 0, 0, 4},
      {"round", PCB_PAD_ROUND, 0.06, 0.06, 0, 0.01, 30, 0, 4},
      {"round", PCB_PAD_ROUND, 0.05, 0.05, 45, 0.0, 0, 0, 1},
      {"oval", PCB_PAD_OVAL, 0.08, 0.04, 45, 0.01, 30, 0, 4},
      {"oval", PCB_PAD_OVAL, 0.04, 0.09, 0, 0.012, 0, 1, 4},
      {"oval", PCB_PAD_OVAL, 0.05, 0.05, 45, 0.01, 10, 0, 4},
      {"oval", PCB_PAD_OVAL, 0.1, 0.04, 0, 0.0, 60, 0, 1},
      {"rect", PCB_PAD_SQUARE, 0.05, 0.05, 45, 0.01, 0, 0, 4},
      {"rect", PCB_PAD_RECTANGULAR, 0.08, 0.03, 0, 0.01, 30, 0, 4},
      {"rect", PCB_PAD_RECTANGULAR, 0.08, 0.03, 0, 0.01, 30, 1, 4},
      {"rect", PCB_PAD_RECTANGULAR, 0.03, 0.07, 0, 0.0, 120, 0, 1},
  };
  const double extra = 0.0015;
  std::ostringstream text;
  text.precision(17);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    auto ps = Padstack(c.shape, c.w, c.h, c.orientation, c.spoke);
    PCBPadItem pad(1, 2, 0, Layer("Top"), Layer("Bottom"), 0);
    PCBShapeList out;
    ASSERT_EQ(ps->AddObstacles(&ctx_, &pad, 1, 2, c.angle, c.mirrored, Layer("Top"), extra, &out), 8);
    std::vector<PCBSegShape> shapes;
    ps->ConnectionShapes(&ctx_, &pad, 1, 2, c.angle, c.mirrored, Layer("Top"), &shapes, nullptr);
    EXPECT_EQ(shapes.size(), c.spokes);
    const double turn = c.mirrored ? 180.0 - c.angle : c.angle;
    text << "case " << n++ << " " << c.kind << " 1 2 " << c.w << " " << c.h << " " << turn << " " << 0.01 + extra
         << "\noct";
    for (const PCBPoint& p : out.vertices) text << " " << p.x << " " << p.y;
    text << "\n";
    for (const PCBSegShape& s : shapes) {
      text << "spoke " << s.x1 << " " << s.y1 << " " << s.x2 << " " << s.y2 << " " << s.width << " "
           << (s.endStyle == PCB_SEG_END_FLAT ? 1 : 0) << "\n";
      if (c.spoke > 0) EXPECT_DOUBLE_EQ(s.width, c.spoke);
    }
  }
  dir_.write("work/pads.txt", text.str());
  std::string answer;
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/padstack_fill_reference.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir_.host("work/pads.txt")}, &answer, true), 0)
      << answer;
  EXPECT_EQ(answer, "done " + std::to_string(n) + "\n");
}

// The spokes of a round pad at 45 degrees stand on the diagonals, those of
// other pads on the axes, each reaching half the pad's size along it plus
// the gap plus 0.002; off the span, or on an unused inner layer, a pad
// gives no shape, and there only the drill is an obstacle.
TEST_F(PadstackFill, SpokesStandWhereThePadDrawsThemAndUnusedInnerPadsLeaveTheHole) {
  auto round = Padstack(PCB_PAD_ROUND, 0.06, 0.06, 45, 0.01);
  auto rect = Padstack(PCB_PAD_RECTANGULAR, 0.08, 0.04, 45, 0.01);
  PCBPadItem pad(0, 0, 0, Layer("Top"), Layer("Bottom"), 0);
  std::vector<PCBSegShape> shapes;
  std::vector<int> bits;
  ASSERT_EQ(round->ConnectionShapes(&ctx_, &pad, 0, 0, 0, 0, Layer("Top"), &shapes, &bits), 4);
  EXPECT_EQ(bits, (std::vector<int>{0x02, 0x08, 0x20, 0x80}));
  const double reach = 0.03 + 0.01 + 0.002;
  EXPECT_NEAR(shapes[0].x2, reach / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(shapes[0].y2, reach / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(std::hypot(shapes[0].x1, shapes[0].y1), 0.03 - 0.01, 1e-12);

  shapes.clear();
  bits.clear();
  ASSERT_EQ(rect->ConnectionShapes(&ctx_, &pad, 0, 0, 90, 0, Layer("Top"), &shapes, &bits), 4);
  EXPECT_EQ(bits, (std::vector<int>{0x01, 0x04, 0x10, 0x40}));
  // Turned by 90: the first spoke points up and reaches half the width.
  EXPECT_NEAR(shapes[0].x2, 0.0, 1e-12);
  EXPECT_NEAR(shapes[0].y2, 0.04 + 0.01 + 0.002, 1e-12);
  EXPECT_NEAR(shapes[1].x2, -(0.02 + 0.01 + 0.002), 1e-12);

  PCBPadItem smd(0, 0, 0, Layer("Top"), Layer("Top"), 0);
  PCBShapeList out;
  shapes.clear();
  EXPECT_EQ(round->AddObstacles(&ctx_, &smd, 0, 0, 0, 0, Layer("Bottom"), 0.0015, &out), 0);
  EXPECT_EQ(round->ConnectionShapes(&ctx_, &smd, 0, 0, 0, 0, Layer("Bottom"), &shapes, nullptr), 0);
  EXPECT_TRUE(out.vertices.empty());
  EXPECT_TRUE(shapes.empty());

  ASSERT_EQ(round->AddObstacles(&ctx_, &pad, 0, 0, 0, 0, Layer("Inner1"), 0.0015, &out), 8);
  EXPECT_NEAR(std::hypot(out.vertices[0].x, out.vertices[0].y), (0.015 + 0.01 + 0.0015) * kCorner, 1e-12);
  out.vertices.clear();
  pad.MarkConnected(Layer("Inner1"), 0);
  ASSERT_EQ(round->AddObstacles(&ctx_, &pad, 0, 0, 0, 0, Layer("Inner1"), 0.0015, &out), 8);
  EXPECT_NEAR(std::hypot(out.vertices[0].x, out.vertices[0].y), (0.03 + 0.01 + 0.0015) * kCorner, 1e-12);
}

// The pour keeps at least the design's clearances: the minimum rules'
// copper-to-copper clearance around pads (and their spokes' reach), the
// drill clearance around the hole of an unused inner pad, the default
// clearance when that is larger. Radii worked by hand: pad 0.06 / 2 or
// drill 0.03 / 2, plus the clearance in force, plus the half line 0.0015,
// over cos 22.5 degrees; the padstack's own clearances are 0.01.
TEST_F(PadstackFill, ThePourKeepsAtLeastTheDesignsPadAndDrillClearances) {
  auto round = Padstack(PCB_PAD_ROUND, 0.06, 0.06, 45, 0.01);
  PCBPadItem pad(0, 0, 0, Layer("Top"), Layer("Bottom"), 0);
  const struct {
    double copper, drill, fallback;
    double padGap, holeGap;
  } cases[] = {
      {0.0, 0.0, 0.0, 0.01, 0.01},       // the padstack's own
      {0.02, 0.025, 0.0, 0.02, 0.025},   // the minimum rules
      {0.005, 0.004, 0.0, 0.01, 0.01},   // rules below the padstack's
      {0.02, 0.025, 0.03, 0.03, 0.03},   // the default clearance above both
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.copper << " " << c.drill << " " << c.fallback);
    PCBDesign design;
    const double minimums[PCB_MIN_COUNT] = {c.copper, c.drill, 0.008, 0.01, 0.01, 0.01};
    design.GetRuleCheck().rules.SetMinimums(minimums);
    design.SetDefaultClearance(c.fallback);
    PCBItemContext ctx = ctx_;
    ctx.design = &design;
    PCBShapeList out;
    ASSERT_EQ(round->AddObstacles(&ctx, &pad, 0, 0, 0, 0, Layer("Top"), 0.0015, &out), 8);
    EXPECT_NEAR(std::hypot(out.vertices[0].x, out.vertices[0].y), (0.03 + c.padGap + 0.0015) * kCorner, 1e-12);
    out.vertices.clear();
    ASSERT_EQ(round->AddObstacles(&ctx, &pad, 0, 0, 0, 0, Layer("Inner1"), 0.0015, &out), 8);
    EXPECT_NEAR(std::hypot(out.vertices[0].x, out.vertices[0].y), (0.015 + c.holeGap + 0.0015) * kCorner, 1e-12);
    std::vector<PCBSegShape> shapes;
    ASSERT_EQ(round->ConnectionShapes(&ctx, &pad, 0, 0, 0, 0, Layer("Top"), &shapes, nullptr), 4);
    EXPECT_NEAR(std::hypot(shapes[0].x2, shapes[0].y2), 0.03 + c.padGap + 0.002, 1e-12);
  }
}

}  // namespace padstack_fill_test
