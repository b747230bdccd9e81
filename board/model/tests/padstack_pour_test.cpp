// What a copper pour asks of a padstack: the clearance outline around a
// pin or via on a layer, and which thermal spokes reach into the pour
// (checked against shapely).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/layer_table.h"
#include "board/model/pad_item.h"
#include "board/model/padstack.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace padstack_pour_test {

const double kCorner = 1.0 / std::cos(3.14159265358979323846 / 8);

class PadstackPour : public ::testing::Test {
 protected:
  PadstackPour() : table_(0, 1) {
    ctx_.layers = &table_;
    dir_.write("work/layers.tza",
               "*Layers\n@layer [Top] Top SD-- 1 2 3\n@layer [UserLayer] Inner1 SD-- 4 5 6\n"
               "@layer [Bottom] Bottom SD-- 7 8 9\n");
    CManagedFile file(CPathName(dir_.win("work/layers.tza").c_str()), "rb");
    char line[256];
    int code = 0, status = 0;
    table_.ReadSection(&ctx_, &file, file.ReadLine(line, sizeof line, &code), sizeof line, &status);
    EXPECT_EQ(status, 0);
    // As a board load ends: the layers numbered in stack order.
    table_.Renumber();
  }
  PCBLayer* Layer(const char* name) { return table_.FindByName(name, 1); }
  // A definition with the same pad on every copper layer.
  std::unique_ptr<PCBPadstack> Padstack(std::int32_t shape, double w, double h, double clearance, double at) {
    auto ps = std::make_unique<PCBPadstack>("P");
    ps->padTemplate.shape.Set(shape);
    ps->padTemplate.width = w;
    ps->padTemplate.height = h;
    ps->padTemplate.clearance = clearance;
    ps->padTemplate.orientation = at;
    ps->drillDiameter = 0.03;
    ps->drillClearance = 0.01;
    EXPECT_EQ(ps->ResolveLayers(&ctx_), 1);
    return ps;
  }
  static double Radius(const std::vector<PCBPoint>& points, double x, double y) {
    return std::hypot(points[0].x - x, points[0].y - y);
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_;
  PCBItemContext ctx_;
};

TEST_F(PadstackPour, TheClearanceNeverFallsBelowTheDesignsPadClearance) {
  auto ps = Padstack(PCB_PAD_ROUND, 0.06, 0.06, 0.01, 45);
  PCBPadItem pin(1, 2, 0, Layer("Top"), Layer("Bottom"), 0);
  pin.MarkConnected(Layer("Top"), 0);
  struct Case {
    double padClearance, margin, radius;
  } cases[] = {
      {0.02, 0.0, (0.03 + 0.02) * kCorner},     // the design's clearance, above the pad's
      {0.005, 0.0, (0.03 + 0.01) * kCorner},    // the pad's, above the design's
      {0.005, 0.004, (0.004 + 0.03 + 0.01) * kCorner},
  };
  for (const Case& c : cases) {
    std::vector<PCBPoint> out;
    ASSERT_EQ(ps->ClearanceOutline(&table_, &pin, 1, 2, 30, Layer("Top"), &out, c.margin, c.padClearance, 0), 8);
    EXPECT_NEAR(Radius(out, 1, 2), c.radius, 1e-12);
    // The first corner at the rotation plus 22.5 degrees.
    EXPECT_NEAR(std::atan2(out[0].y - 2, out[0].x - 1) * 180 / 3.14159265358979323846, 52.5, 1e-9);
  }
}

TEST_F(PadstackPour, AnUnconnectedInnerPadLeavesOnlyItsDrillsClearanceAndOtherPadsARectangle) {
  auto ps = Padstack(PCB_PAD_ROUND, 0.06, 0.06, 0.01, 45);
  PCBPadItem via(0, 0, 0, Layer("Top"), Layer("Bottom"), 0);
  std::vector<PCBPoint> out;
  // Drill 0.03, the larger of its clearance 0.01 and the design's 0.012.
  ASSERT_EQ(ps->ClearanceOutline(&table_, &via, 0, 0, 0, Layer("Inner1"), &out, 0.001, 0.0, 0.012), 8);
  EXPECT_NEAR(Radius(out, 0, 0), (0.001 + 0.015 + 0.012) * kCorner, 1e-12);
  // Connected there, the pad's own octagon.
  via.MarkConnected(Layer("Inner1"), 0);
  out.clear();
  ASSERT_EQ(ps->ClearanceOutline(&table_, &via, 0, 0, 0, Layer("Inner1"), &out, 0.001, 0.0, 0.012), 8);
  EXPECT_NEAR(Radius(out, 0, 0), (0.001 + 0.03 + 0.01) * kCorner, 1e-12);
  // A surface pad has none on another layer.
  PCBPadItem smd(0, 0, 0, Layer("Top"), Layer("Top"), 0);
  out.clear();
  EXPECT_EQ(ps->ClearanceOutline(&table_, &smd, 0, 0, 0, Layer("Bottom"), &out, 0, 0, 0), 0);
  EXPECT_TRUE(out.empty());

  // A 0.1 x 0.04 rectangular pad, clearance 0.01, margin 0.005, turned by
  // 90 degrees about (1, 1): half sizes 0.065 and 0.035, so the corner
  // (+0.065, +0.035) lands at (1 - 0.035, 1 + 0.065).
  auto rect = Padstack(PCB_PAD_RECTANGULAR, 0.1, 0.04, 0.01, 0);
  PCBPadItem pin(1, 1, 0, Layer("Top"), Layer("Top"), 90);
  out.clear();
  ASSERT_EQ(rect->ClearanceOutline(&table_, &pin, 1, 1, 90, Layer("Top"), &out, 0.005, 0.0, 0.0), 4);
  EXPECT_NEAR(out[0].x, 0.965, 1e-12);
  EXPECT_NEAR(out[0].y, 1.065, 1e-12);
  EXPECT_NEAR(out[2].x, 1.035, 1e-12);
  EXPECT_NEAR(out[2].y, 0.935, 1e-12);
  // An oval whose sides are equal within 1e-5 counts as round.
  auto even = Padstack(PCB_PAD_OVAL, 0.05, 0.050005, 0.01, 0);
  out.clear();
  EXPECT_EQ(even->ClearanceOutline(&table_, &pin, 1, 1, 0, Layer("Top"), &out, 0, 0, 0), 8);
}

TEST_F(PadstackPour, SpokesAreTestedOnTheDiagonalsForRoundPadsAndOnTheAxesOtherwise) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  struct Case {
    std::int32_t shape;
    double w, h, clearance, at, rotation;
    std::vector<PCBPoint> outline;
  } cases[] = {
      {PCB_PAD_ROUND, 0.06, 0.06, 0.01, 45, 0, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
      {PCB_PAD_SQUARE, 0.06, 0.06, 0.01, 45, 0, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
      {PCB_PAD_ROUND, 0.06, 0.06, 0.01, 0, 0, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
      // Only the right half of the board is poured.
      {PCB_PAD_ROUND, 0.06, 0.06, 0.01, 45, 0, {{0.01, -1}, {1, -1}, {1, 1}, {0.01, 1}}},
      {PCB_PAD_RECTANGULAR, 0.1, 0.04, 0.005, 0, 30, {{0.01, -1}, {1, -1}, {1, 1}, {0.01, 1}}},
      // A pour that ends just beyond the pad's clearance along y only.
      {PCB_PAD_OVAL, 0.1, 0.04, 0.005, 0, 0, {{-1, -0.04}, {1, -0.04}, {1, 0.04}, {-1, 0.04}}},
  };
  const double margin = 0.003, padClearance = 0.008;
  std::ostringstream lines;
  lines.precision(17);
  std::vector<int> masks;
  for (const Case& c : cases) {
    auto ps = Padstack(c.shape, c.w, c.h, c.clearance, c.at);
    PCBPadItem pin(0, 0, 0, Layer("Top"), Layer("Bottom"), c.rotation);
    pin.MarkConnected(Layer("Top"), 0);
    std::uint8_t spokes[64] = {};
    EXPECT_EQ(ps->ThermalSpokes(&pin, 0, 0, c.rotation, Layer("Top"), margin, padClearance, c.outline, spokes), 8);
    masks.push_back(spokes[Layer("Top")->GetOrder()]);
    // Not connected on the bottom layer: no test there.
    EXPECT_EQ(ps->ThermalSpokes(&pin, 0, 0, c.rotation, Layer("Bottom"), margin, padClearance, c.outline, spokes), 0);
    EXPECT_EQ(spokes[Layer("Bottom")->GetOrder()], 0);
    lines << (c.shape == PCB_PAD_ROUND ? 1 : 0) << ' ' << c.w << ' ' << c.h << ' ' << c.clearance << ' ' << padClearance
          << ' ' << margin << ' ' << (c.at > 0 ? 1 : 0) << " 0 0 " << c.rotation;
    for (const PCBPoint& p : c.outline) lines << ' ' << p.x << ' ' << p.y;
    lines << '\n';
  }
  EXPECT_EQ(masks[0], 0xAA);  // every diagonal
  EXPECT_EQ(masks[1], 0x55);  // every axis
  dir_.write("work/spokes.txt", lines.str());
  std::string out;
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/spokes_reference.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir_.host("work/spokes.txt")}, &out, true), 0)
      << out;
  std::ostringstream expected;
  for (int m : masks) expected << m << '\n';
  EXPECT_EQ(out, expected.str());
}

}  // namespace padstack_pour_test
