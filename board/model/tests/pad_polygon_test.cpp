// Whether a via's or a placed pin's pad meets a closed ring of vertices on a
// layer: many rings about every pad shape checked against shapely, and the
// span, the unused inner pad and the missing definition worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/shape_records.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace pad_polygon_test {

constexpr double kPi = 3.14159265358979323846;

class PadPolygon : public ::testing::Test {
 protected:
  PadPolygon() : table_(0, 1) {
    design_.SetLayerTable(&table_);
    ctx_.layers = &table_;
    ctx_.design = &design_;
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
  std::unique_ptr<PCBPadstack> Padstack(std::int32_t shape, double w, double h) {
    auto ps = std::make_unique<PCBPadstack>("P");
    ps->padTemplate.shape.Set(shape);
    ps->padTemplate.width = w;
    ps->padTemplate.height = h;
    ps->drillDiameter = 0.03;
    EXPECT_EQ(ps->ResolveLayers(&ctx_), 1);
    return ps;
  }
  // A square ring of half side half about (x, y).
  static PCBShapeList Square(double x, double y, double half) {
    PCBShapeList ring;
    ring.vertices = {{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}};
    return ring;
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_;
  PCBDesign design_;
  PCBItemContext ctx_;
};

// Rings of three to six corners scattered about each pad shape, a via's
// turned pad and a pin's pad placed through a turned and a mirrored
// component: the answer is shapely's wherever shapely can call it.
TEST_F(PadPolygon, APadMeetsARingWhereShapelySaysTheyMeet) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  struct Case {
    const char* kind;
    std::int32_t shape;
    double w, h, angle;
    bool pin;  // a pin at (0.1, 0.05) turned by angle on a component at (1, 2) turned 30
    int mirrored;
  } cases[] = {
      {"round", PCB_PAD_ROUND, 0.06, 0.06, 0, false, 0},
      {"oval", PCB_PAD_OVAL, 0.08, 0.04, 20, false, 0},
      {"oval", PCB_PAD_OVAL, 0.04, 0.08, 0, false, 0},
      {"rect", PCB_PAD_SQUARE, 0.05, 0.05, 45, false, 0},
      {"rect", PCB_PAD_RECTANGULAR, 0.08, 0.03, 30, false, 0},
      {"rect", PCB_PAD_RECTANGULAR, 0.03, 0.08, 10, true, 0},
      {"rect", PCB_PAD_RECTANGULAR, 0.08, 0.03, 10, true, 1},
      {"oval", PCB_PAD_OVAL, 0.09, 0.03, 15, true, 1},
  };
  std::uint32_t seed = 12345;
  auto random = [&seed]() {  // 0 up to 1
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xffffff) / 16777216.0;
  };
  std::ostringstream text;
  text.precision(17);
  std::string answers;
  for (const Case& c : cases) {
    auto ps = Padstack(c.shape, c.w, c.h);
    PCBItemContext placement = ctx_;
    placement.originX = 1;
    placement.originY = 2;
    placement.sine = std::sin(30 * kPi / 180);
    placement.cosine = std::cos(30 * kPi / 180);
    placement.mirror = c.mirrored;
    PCBVia via(1, 2, 0, Layer("Top"), Layer("Bottom"), 1);
    via.SetAngle(c.angle);
    via.SetPadstackDef(ps.get());
    PCBNetTerminal pin(0.1, 0.05, 0, "1", Layer("Top"), Layer("Bottom"), 1, c.angle);
    pin.SetPadstackDef(ps.get());
    PCBPadPlace place;
    if (c.pin)
      pin.FillPadPlace(&placement, &place);
    else
      via.FillPadPlace(&ctx_, &place);
    const double turn = place.mirrored ? 180.0 - place.angle : place.angle;
    for (int n = 0; n < 40; ++n) {
      // A ring of k corners at angles in order about a centre near the pad.
      PCBShapeList ring;
      const int k = 3 + static_cast<int>(random() * 4);
      const double cx = place.x + (random() - 0.5) * 0.2, cy = place.y + (random() - 0.5) * 0.2;
      const double size = 0.005 + random() * 0.06;
      for (int i = 0; i < k; ++i) {
        const double a = 2 * kPi * (i + 0.8 * random()) / k;
        const double r = size * (0.4 + 0.6 * random());
        ring.vertices.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
      }
      text << "pad " << c.kind << " " << place.x << " " << place.y << " " << c.w << " " << c.h << " " << turn
           << "\nring";
      for (const PCBPoint& p : ring.vertices) text << " " << p.x << " " << p.y;
      text << "\n";
      const int meets = c.pin ? pin.IntersectsPolygon(&ring, Layer("Top"), &placement)
                              : via.IntersectsPolygon(&ring, Layer("Top"), &ctx_);
      answers += meets ? '1' : '0';
    }
  }
  dir_.write("work/rings.txt", text.str());
  std::string reference;
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/pad_polygon_reference.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir_.host("work/rings.txt")}, &reference, true),
            0)
      << reference;
  ASSERT_EQ(reference.size(), answers.size() + 1) << reference;
  int met = 0, apart = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (reference[i] == '?') continue;
    EXPECT_EQ(answers[i], reference[i]) << "ring " << i;
    (reference[i] == '1' ? met : apart)++;
  }
  // Both answers are well represented.
  EXPECT_GT(met, 60);
  EXPECT_GT(apart, 60);
}

// A ring is asked about only on the layers the pad spans; a through via's
// unused inner layer whose pad the definition removes keeps only the drill;
// without a definition, or with fewer than three corners, nothing meets.
// Each pad stands at the via's centre or the pin's placed position.
TEST_F(PadPolygon, OffTheSpanOrWithoutADefinitionNothingMeets) {
  auto ps = Padstack(PCB_PAD_ROUND, 0.06, 0.06);  // radius 0.03, drill radius 0.015
  PCBVia through(1, 2, 0, Layer("Top"), Layer("Bottom"), 1);
  through.SetPadstackDef(ps.get());
  PCBVia blind(1, 2, 0, Layer("Top"), Layer("Inner1"), 2);
  blind.SetPadstackDef(ps.get());
  PCBVia bare(1, 2, 0, Layer("Top"), Layer("Bottom"), 3);
  // A small square between the drill and the rim: on the pad, off the hole.
  const PCBShapeList ring = Square(1.022, 2, 0.002);
  // One far off: 0.01 beyond the rim.
  const PCBShapeList far = Square(1.045, 2, 0.005);
  // One holding the whole pad.
  const PCBShapeList around = Square(1, 2, 0.1);
  PCBShapeList two;
  two.vertices = {{1, 2}, {1.01, 2}};
  struct Case {
    const char* what;
    PCBVia* via;
    const PCBShapeList* ring;
    const char* layer;
    int meets;
  } cases[] = {
      {"on the pad", &through, &ring, "Top", 1},
      {"bottom pad", &through, &ring, "Bottom", 1},
      {"unused inner layer: only the drill", &through, &ring, "Inner1", 0},
      {"a ring holding the pad", &through, &around, "Inner1", 1},
      {"beyond the rim", &through, &far, "Top", 0},
      {"blind via's last layer", &blind, &ring, "Inner1", 0},
      {"blind via's last layer, around", &blind, &around, "Inner1", 1},
      {"off the blind via's span", &blind, &around, "Bottom", 0},
      {"no definition", &bare, &around, "Top", 0},
      {"two corners", &through, &two, "Top", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.via->IntersectsPolygon(c.ring, Layer(c.layer), &ctx_), c.meets);
  }
  // Once connected there, the inner pad is the whole pad again.
  through.MarkConnected(Layer("Inner1"), 0);
  EXPECT_EQ(through.IntersectsPolygon(&ring, Layer("Inner1"), &ctx_), 1);
  EXPECT_EQ(through.IntersectsPolygon(nullptr, Layer("Top"), &ctx_), 0);

  // A surface pin on the top of a component at (1, 2): only on Top.
  PCBNetTerminal pin(0, 0, 0, "1", Layer("Top"), Layer("Top"), 4, 0);
  pin.SetPadstackDef(ps.get());
  PCBItemContext placement = ctx_;
  placement.originX = 1;
  placement.originY = 2;
  placement.cosine = 1;
  EXPECT_EQ(pin.IntersectsPolygon(&ring, Layer("Top"), &placement), 1);
  EXPECT_EQ(pin.IntersectsPolygon(&ring, Layer("Bottom"), &placement), 0);
  // Without the placement the pin stands at its footprint point (0, 0).
  EXPECT_EQ(pin.IntersectsPolygon(&ring, Layer("Top"), &ctx_), 0);

  // Where the pads stand: the via's centre, the pin's placed position.
  PCBPoint at{0, 0};
  blind.GetPadGeometry(&ctx_, &at);
  EXPECT_EQ(at.x, 1);
  EXPECT_EQ(at.y, 2);
  PCBNetTerminal turned(0.1, 0, 0, "2", Layer("Top"), Layer("Top"), 5, 0);
  placement.sine = 1;  // turned by 90 degrees
  placement.cosine = 0;
  turned.GetPadGeometry(&placement, &at);
  EXPECT_NEAR(at.x, 1, 1e-12);
  EXPECT_NEAR(at.y, 2.1, 1e-12);
}

}  // namespace pad_polygon_test
