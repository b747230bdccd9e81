// The polygon base of the outline items: the outline built from vertices,
// end-point numbering, the vertex walk and its two texts, bounds, area and
// containment (random simple polygons against shapely,
// polygon_reference.py), band masks, overlap and a shared outline.
// Hand-worked values are noted at each case.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/polygon.h"
#include "board/model/segment.h"
#include "board/model/shape_records.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace polygon_test {

class Polygon : public ::testing::Test {
 protected:
  void SetUp() override {
    design_.SetLayerTable(&table_);
    ctx_.design = &design_;
    ctx_.layers = &table_;
    top_ = table_.FindByName("Component", 1);
    bottom_ = table_.FindByName("Solder", 1);
    ASSERT_NE(top_, nullptr);
    ASSERT_NE(bottom_, nullptr);
  }
  // An outline of the given segments (x1 y1 x2 y2 each) on the top layer.
  void AddSegments(PCBPolygon* polygon, const std::vector<std::vector<double>>& segments) {
    for (const auto& s : segments)
      polygon->Outline()->AddOwned(new PCBSegment(s[0], s[1], s[2], s[3], 0.003, 0, top_));
  }

  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
  PCBLayer* bottom_ = nullptr;
};

TEST_F(Polygon, TheOutlineIsBuiltFromThreeOrMoreVertices) {
  const std::vector<PCBPoint> two = {{0, 0}, {1, 0}};
  const std::vector<PCBPoint> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  PCBPolygon polygon(&two, top_, 0.002);
  EXPECT_EQ(polygon.Outline()->Count(), 0);
  EXPECT_EQ(polygon.BuildOutline(&two), -1);
  EXPECT_EQ(polygon.BuildOutline(&square), 0);
  ASSERT_EQ(polygon.Outline()->Count(), 4);
  // Four sides, the last closing back to the first vertex; each with the
  // polygon's width, clearance and layer.
  PCBSegment* last = nullptr;
  for (PCBSegment* s = polygon.Outline()->First(); s != nullptr; s = polygon.Outline()->Next()) {
    EXPECT_DOUBLE_EQ(s->width, 0.003);
    EXPECT_DOUBLE_EQ(s->clearance, 0.002);
    EXPECT_EQ(s->layer, top_);
    last = s;
  }
  EXPECT_EQ(std::vector<double>({last->x1, last->y1, last->x2, last->y2}), std::vector<double>({0, 1, 0, 0}));
  // Built again: the old sides are gone.
  EXPECT_EQ(polygon.BuildOutline(&square), 0);
  EXPECT_EQ(polygon.Outline()->Count(), 4);
}

TEST_F(Polygon, EndPointsShareANumberWhereTheyMeet) {
  PCBPolygon polygon(nullptr, top_, 0);
  // A triangle listed out of order, its second side reversed, one end off
  // by less than 1e-5.
  AddSegments(&polygon, {{0, 0, 1, 0}, {0, 1, 1, 0.000005}, {0, 1, 0, 0}});
  polygon.NumberEndPoints();
  std::vector<unsigned> tags;
  for (PCBSegment* s = polygon.Outline()->First(); s != nullptr; s = polygon.Outline()->Next()) {
    tags.push_back(s->tags[0]);
    tags.push_back(s->tags[1]);
  }
  // (0,0)=1, (1,0)=2, (0,1)=3.
  EXPECT_EQ(tags, std::vector<unsigned>({1, 2, 3, 2, 3, 1}));
}

TEST_F(Polygon, TheWalkGivesTheCornersOnceOrOneOfItsTwoTexts) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> segments;
    int answer;
    std::vector<double> corners;  // x y ... in walk order
  };
  const std::vector<Case> cases = {
      {"triangle", {{0, 0, 2, 0}, {2, 0, 0, 1}, {0, 1, 0, 0}}, -1, {0, 0, 2, 0, 0, 1}},
      {"sides reversed and out of order", {{0, 0, 2, 0}, {0, 2, 0, 0}, {2, 2, 2, 0}, {2, 2, 0, 2}}, -1,
       {0, 0, 2, 0, 2, 2, 0, 2}},
      {"a repeated corner appears once", {{0, 0, 2, 0}, {2, 0, 2, 0}, {2, 0, 0, 1}, {0, 1, 0, 0}}, -1,
       {0, 0, 2, 0, 0, 1}},
      {"back and forth", {{0, 0, 1, 0}, {1, 0, 0, 0}}, 10172, {0, 0, 1, 0}},
      {"a gap", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0.5}}, 10173, {0, 0, 1, 0, 1, 1, 0, 1}},
      {"no sides", {}, 10172, {}},
      // Two triangles meeting at (1,1): the walk comes back to that corner
      // along the second one, goes on round it and never gets home; it
      // does not cut across to the first corner.
      {"two loops touching at a corner",
       {{0, 0, 2, 0}, {2, 0, 1, 1}, {1, 1, 2, 2}, {1, 1, 0, 0}, {2, 2, 0, 2}, {0, 2, 1, 1}},
       10173,
       {0, 0, 2, 0, 1, 1, 2, 2, 0, 2}},
  };
  for (const Case& c : cases) {
    PCBPolygon polygon(nullptr, top_, 0);
    AddSegments(&polygon, c.segments);
    PCBShapeList walk;
    PCBRect bounds;
    EXPECT_EQ(polygon.GetVertices(top_, &bounds, &walk, &ctx_), c.answer) << c.what;
    std::vector<double> corners;
    for (const PCBPoint& p : walk.vertices) {
      corners.push_back(p.x);
      corners.push_back(p.y);
    }
    EXPECT_EQ(corners, c.corners) << c.what;
    // Off its layer the polygon answers 0 and gives nothing.
    PCBShapeList none;
    EXPECT_EQ(polygon.GetVertices(bottom_, nullptr, &none, &ctx_), 0) << c.what;
    EXPECT_TRUE(none.vertices.empty()) << c.what;
  }
  PCBPolygon empty(nullptr, top_, 0);
  PCBRect bounds;
  EXPECT_EQ(empty.GetVertices(top_, &bounds, nullptr, &ctx_), -1);  // no list
  EXPECT_EQ(std::vector<double>({bounds.left, bounds.top, bounds.right, bounds.bottom}),
            std::vector<double>({1e6, -1e6, -1e6, 1e6}));
}

TEST_F(Polygon, APointOnACornerIsInsideAndARayThroughACornerIsTurned) {
  // A diamond about the origin; the ray from (0,0) along +x runs through
  // the corner (1,0), and the ray from (-0.5,0) through both (1,0) and
  // the edges' shared corner; both turn and find one crossing.
  const std::vector<PCBPoint> diamond = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  PCBPolygon polygon(&diamond, top_, 0);
  struct Probe {
    PCBPoint point;
    int inside;
  };
  const std::vector<Probe> probes = {
      {{0, 0}, 1},     {{-0.5, 0}, 1}, {{0, 1}, 1},    {{1.000004, 0}, 1},  // a corner, within 1e-5
      {{-2, 0}, 0},    {{2, 0}, 0},    {{0.6, 0.6}, 0}, {{0.2, 0.3}, 1},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(polygon.ContainsPointIn(&ctx_, &p.point), p.inside) << p.point.x << " " << p.point.y;
}

TEST_F(Polygon, TheAreaOfAUnitSquareIsNearOneAndNothingWithoutAContext) {
  const std::vector<PCBPoint> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  PCBPolygon polygon(&square, top_, 0);
  EXPECT_NEAR(polygon.Area(&ctx_), 1.0, 0.01);
  EXPECT_EQ(polygon.Area(nullptr), 0.0);
  EXPECT_NEAR(polygon.ComputeArea(), 1.0, 0.01);
}

// Star-shaped rings (corners at increasing angles about a centre, no gap
// of half a turn or more) are simple; each with probes over and around
// its bounds.
TEST_F(Polygon, RandomSimplePolygonsAgreeWithShapely) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  std::mt19937 rng(108167);
  auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  struct Case {
    std::vector<PCBPoint> ring;
    std::vector<PCBPoint> probes;
  };
  std::vector<Case> cases(60);
  std::ostringstream text;
  text.precision(17);
  for (std::size_t n = 0; n < cases.size(); ++n) {
    Case& c = cases[n];
    const int corners = 3 + static_cast<int>(rng() % 12);
    const double cx = uniform(-3, 3), cy = uniform(-3, 3), scale = uniform(0.2, 4);
    std::vector<double> angles;
    for (int i = 0; i < corners; ++i) angles.push_back(2 * M_PI * (i + uniform(0, 0.4)) / corners);
    for (double a : angles) {
      const double r = scale * uniform(0.3, 1.0);
      c.ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    for (int k = 0; k < 40; ++k) c.probes.push_back({cx + uniform(-1.1, 1.1) * scale, cy + uniform(-1.1, 1.1) * scale});
    text << "case " << n;
    for (const PCBPoint& p : c.ring) text << " " << p.x << " " << p.y;
    text << " |";
    for (const PCBPoint& p : c.probes) text << " " << p.x << " " << p.y;
    text << "\n";
  }
  kstv::testing::TestDir t;
  t.write("work/cases.txt", text.str());
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/polygon_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/cases.txt")}, &out, true), 0)
      << out.substr(0, 2000);
  std::map<std::string, std::vector<double>> answers;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind, n, rest;
    in >> kind >> n;
    std::string key = kind + " " + n;
    if (kind == "inside") {
      std::string k;
      in >> k;
      key += " " + k;
    }
    std::vector<double> values;
    double v = 0;
    while (in >> v) values.push_back(v);
    answers[key] = values;
  }
  int compared = 0;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    const std::string id = std::to_string(n);
    ASSERT_EQ(answers.count("invalid " + id), 0u) << id;
    PCBPolygon polygon(&c.ring, top_, 0);
    PCBShapeList walk;
    ASSERT_EQ(polygon.GetVertices(top_, nullptr, &walk, &ctx_), -1) << id;
    EXPECT_EQ(walk.vertices.size(), c.ring.size()) << id;
    const double area = answers.at("area " + id).at(0);
    EXPECT_NEAR(polygon.Area(&ctx_), area, 0.01 * area) << id;
    for (std::size_t k = 0; k < c.probes.size(); ++k) {
      const std::vector<double>& a = answers.at("inside " + id + " " + std::to_string(k));
      if (a.at(1) < 1e-4) continue;  // on the outline: not compared
      EXPECT_EQ(polygon.ContainsPointIn(&ctx_, &c.probes[k]), static_cast<int>(a.at(0))) << id << " probe " << k;
      ++compared;
    }
  }
  EXPECT_GT(compared, 2000);
}

TEST_F(Polygon, BandMasksMarkTheColumnsAndRowsOfTheRegionItCovers) {
  const PCBRect region{0, 32, 32, 0};  // cells of 1 x 1
  struct Case {
    const char* what;
    std::vector<PCBPoint> ring;
    std::uint32_t x, y;
  };
  const std::vector<Case> cases = {
      {"outside", {{40, 40}, {41, 40}, {41, 41}}, 0, 0},
      {"covering", {{-1, -1}, {33, -1}, {33, 33}, {-1, 33}}, 0xFFFFFFFFu, 0xFFFFFFFFu},
      // x from 2.5 to 4.5: two whole columns left of it (low 30 bits kept),
      // 27 right of it (low 27 dropped): bits 27..29. y from 30.5 to 31.5:
      // 30 whole rows below (low 2 kept), none above: bits 0..1.
      {"a small square", {{2.5, 30.5}, {4.5, 30.5}, {4.5, 31.5}, {2.5, 31.5}}, 0x38000000u, 0x3u},
  };
  for (const Case& c : cases) {
    PCBPolygon polygon(&c.ring, top_, 0);
    EXPECT_EQ(polygon.ComputeBandMasks(&ctx_, &region, nullptr), 0) << c.what;
    EXPECT_EQ(polygon.xBandMask, c.x) << c.what;
    EXPECT_EQ(polygon.yBandMask, c.y) << c.what;
  }
  PCBPolygon polygon;
  EXPECT_EQ(polygon.ComputeBandMasks(&ctx_, nullptr, nullptr), -1);
  PCBPoint cell;
  EXPECT_EQ(PCBPolygon::CellSize(&region, &cell), 0);
  EXPECT_EQ(std::vector<double>({cell.x, cell.y}), std::vector<double>({1, 1}));
  EXPECT_EQ(PCBPolygon::CellSize(nullptr, &cell), -1);
}

TEST_F(Polygon, OutlinesOverlapOnlyOnTheSameLayer) {
  const std::vector<PCBPoint> a = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const std::vector<PCBPoint> inner = {{0.5, 0.5}, {1, 0.5}, {1, 1}};
  const std::vector<PCBPoint> crossing = {{1, 1}, {3, 1}, {3, 3}};
  const std::vector<PCBPoint> apart = {{5, 5}, {6, 5}, {6, 6}};
  PCBPolygon fill(&a, top_, 0), in(&inner, top_, 0), across(&crossing, top_, 0), away(&apart, top_, 0),
      below(&inner, bottom_, 0);
  EXPECT_EQ(fill.OverlapsPolygon(top_, &in), 1);
  EXPECT_EQ(fill.OverlapsPolygon(top_, &across), 1);
  EXPECT_EQ(fill.OverlapsPolygon(top_, &away), 0);
  EXPECT_EQ(fill.OverlapsPolygon(top_, &below), 0);
  EXPECT_EQ(fill.OverlapsPolygon(nullptr, &in), 0);
}

TEST_F(Polygon, ACopySharingItsSourcesOutlineLeavesItToTheSource) {
  const std::vector<PCBPoint> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  PCBAreaVoid source(&square, top_);
  PCBItem* copy = source.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<PCBAreaVoid*>(copy)->Outline(), source.Outline());
  delete copy;
  // The source's sides are whole (the sanitizer builds see a double free).
  ASSERT_EQ(source.Outline()->Count(), 4);
  EXPECT_DOUBLE_EQ(source.Outline()->First()->x2, 1.0);
  // Unshared, the copy has sides of its own.
  auto* second = static_cast<PCBAreaVoid*>(source.Clone());
  EXPECT_EQ(second->Unshare(), 0);
  EXPECT_NE(second->Outline(), source.Outline());
  EXPECT_EQ(second->GetLink(), nullptr);
  EXPECT_EQ(second->Outline()->Count(), 4);
  delete second;
  EXPECT_EQ(source.Outline()->Count(), 4);
}

}  // namespace polygon_test
