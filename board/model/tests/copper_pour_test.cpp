// The pour of an area fill against shapely: the runs, taken as bars 0.002
// wide, stay in the fill minus its obstacles and voids, end on that
// region's edge and cover it; the islands are its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/keep_area.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/segment.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_items.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace copper_pour_test {
namespace {

// An octagon of circumradius r about (x, y), the first corner at angle
// start (degrees), as an item's obstacle on its layer.
std::vector<PCBPoint> Octagon(double x, double y, double r, double start) {
  std::vector<PCBPoint> corners;
  for (int k = 0; k < 8; ++k) {
    const double a = (start + 45.0 * k) * M_PI / 180.0;
    corners.push_back({x + r * std::cos(a), y + r * std::sin(a)});
  }
  return corners;
}

class ObstacleItem : public TestItem {
 public:
  ObstacleItem(std::vector<PCBPoint> corners, PCBLayer* on) : corners_(std::move(corners)), on_(on) {}
  int CollectObstacles(PCBItemContext*, PCBLayer* layer, double, PCBShapeList* out) override {
    if (whenAsked) whenAsked();
    if (layer != on_ || out == nullptr) return 0;
    out->vertices.insert(out->vertices.end(), corners_.begin(), corners_.end());
    return 8;
  }
  std::function<void()> whenAsked;

 private:
  std::vector<PCBPoint> corners_;
  PCBLayer* on_;
};

// A void that runs whenWalked each time its outline is walked.
class PressingVoid : public PCBAreaVoid {
 public:
  PressingVoid(const std::vector<PCBPoint>* corners, PCBLayer* on, std::function<void()> whenWalked)
      : PCBAreaVoid(corners, on), whenWalked_(std::move(whenWalked)) {}
  int GetVertices(PCBLayer* on, PCBRect* bounds, PCBShapeList* vertices, PCBItemContext* ctx) override {
    if (whenWalked_) whenWalked_();
    return PCBAreaVoid::GetVertices(on, bounds, vertices, ctx);
  }

 private:
  std::function<void()> whenWalked_;
};

struct PourRun {
  int island;
  double x, y1, y2;
  bool operator==(const PourRun& o) const { return island == o.island && x == o.x && y1 == o.y1 && y2 == o.y2; }
};

std::vector<PourRun> RunsOf(const PCBAreaFill& fill) {
  std::vector<PourRun> runs;
  if (fill.Copper() == nullptr) return runs;
  int island = 0;
  for (CPtrDListNode* at = fill.Copper()->pieces.GetHead(); at != nullptr; at = at->next, ++island) {
    const auto* piece = static_cast<const PCBFillPiece*>(at->data);
    for (CPtrDListNode* s = piece->segments.GetHead(); s != nullptr; s = s->next) {
      const PCBFillSegment* run = piece->SegmentAt(s);
      EXPECT_EQ(run->piece, piece);
      EXPECT_EQ(run->x1, run->x2);
      EXPECT_LT(run->y1, run->y2);
      runs.push_back({island, run->x1, run->y1, run->y2});
    }
  }
  return runs;
}

class CopperPour : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BoardCopperPourWnd";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_NE(RegisterClass(&wc), 0);
    }
    window_ = CreateWindow("BoardCopperPourWnd", "top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    kstv::testdriver::RunUntilIdle();
    design_.SetLayerTable(&table_);
    top_ = table_.FindByName("Component", 1);
    bottom_ = table_.FindByName("Solder", 1);
    ASSERT_NE(top_, nullptr);
    ASSERT_NE(bottom_, nullptr);
  }
  void TearDown() override {
    Shift(false);
    DestroyWindow(window_);
    kstv::testdriver::RunUntilIdle();
  }
  void Shift(bool down) {
    kstv::window::PostKeyInput(window_, down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, 0, 1);
    if (!down) kstv::testdriver::RunUntilIdle();
  }
  // A SOLID fill of net (made when null) in the design.
  PCBAreaFill* AddFill(const std::vector<PCBPoint>& outline, PCBNet** net = nullptr) {
    auto* fill = new PCBAreaFill(&outline, 0.01, 0, top_);
    fill->displayMode.Set(PCB_FILL_SOLID);
    auto* owner = new PCBNet;
    owner->AddFill(fill);
    design_.AddToHistory(owner);
    if (net != nullptr) *net = owner;
    return fill;
  }
  int Generate(PCBAreaFill* fill) { return fill->Generate(&design_, &pins_); }

  kstv::testing::TestDir dir_;
  HWND window_ = nullptr;
  BoardSeams seams_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemList pins_;
  PCBLayer* top_ = nullptr;
  PCBLayer* bottom_ = nullptr;
};

std::vector<PCBPoint> Rect(double left, double bottom, double right, double top) {
  return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

TEST_F(CopperPour, RunsFillTheFillMinusItsObstaclesAndVoidsAndIslandsAreItsParts) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  struct Case {
    const char* name;
    std::vector<PCBPoint> fill;
    std::vector<std::vector<PCBPoint>> obstacles;  // on the fill's layer
    std::vector<std::vector<PCBPoint>> voids;
    int islands;
  };
  const std::vector<Case> cases = {
      {"plain square", Rect(0, 0, 1, 1), {}, {}, 1},
      {"octagon inside", Rect(0, 0, 1, 1), {Octagon(0.5, 0.5, 0.2, 22.5)}, {}, 1},
      {"octagon cutting the fill in two", Rect(0, 0, 1, 0.2), {Octagon(0.5, 0.1, 0.2, 22.5)}, {}, 2},
      // Every edge midpoint of the octagon lies outside the square; its
      // corner at (0.9586, 0.9586) lies inside.
      {"octagon over a corner", Rect(0, 0, 1, 1), {Octagon(1.1, 1.1, 0.2, 0)}, {}, 1},
      {"two obstacles overlapping", Rect(0, 0, 1, 1), {Octagon(0.4, 0.5, 0.15, 22.5), Octagon(0.6, 0.5, 0.15, 22.5)},
       {}, 1},
      {"a void cutting a triangle", {{0, 0}, {1.2, 0}, {0.3, 0.9}}, {}, {Rect(0.5, -0.1, 0.6, 1)}, 2},
      {"an obstacle off the fill", Rect(0, 0, 1, 1), {Octagon(3, 3, 0.2, 22.5)}, {}, 1},
      // A void counts as an obstacle does: one over a corner with every
      // edge midpoint outside is cut out; one off the fill changes nothing.
      {"a void over a corner", Rect(0, 0, 1, 1), {}, {Octagon(1.1, 1.1, 0.2, 0)}, 1},
      {"a void off the fill", Rect(0, 0, 1, 1), {}, {Octagon(3, 3, 0.2, 22.5)}, 1},
  };
  std::ostringstream text;
  text.precision(17);
  std::vector<std::vector<PourRun>> made;
  auto ring = [&text](const char* word, const std::vector<PCBPoint>& corners) {
    text << word;
    for (const PCBPoint& p : corners) text << " " << p.x << " " << p.y;
    text << "\n";
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    PCBDesign design;
    design.SetLayerTable(&table_);
    auto* fill = new PCBAreaFill(&c.fill, 0.01, 0, top_);
    fill->displayMode.Set(PCB_FILL_SOLID);
    auto* net = new PCBNet;
    net->AddFill(fill);
    design.AddToHistory(net);
    for (const auto& o : c.obstacles) design.AddToHistory(new ObstacleItem(o, top_));
    for (const auto& v : c.voids) design.AddToHistory(new PCBAreaVoid(&v, top_));
    ASSERT_EQ(fill->Generate(&design, &pins_), 0) << c.name;
    EXPECT_EQ(fill->TestState(0, nullptr), 0) << c.name;  // not stale
    made.push_back(RunsOf(*fill));
    ASSERT_FALSE(made.back().empty()) << c.name;
    EXPECT_EQ(fill->Copper()->Count(), c.islands) << c.name;
    text << "case " << n << "\n";
    ring("fill", c.fill);
    for (const auto& o : c.obstacles) ring("cut", o);
    for (const auto& v : c.voids) ring("cut", v);
    for (const PourRun& r : made.back()) text << "run " << r.island << " " << r.x << " " << r.y1 << " " << r.y2 << "\n";
  }
  // Without obstacles the columns start 0.004 left of the bounds: those
  // left of the outline hold nothing, the one on its left edge is moved
  // 1e-6 right, and the copper then goes on 0.002 apart.
  std::map<double, int> columns;
  for (const PourRun& r : made[0]) columns[r.x]++;
  EXPECT_NEAR(columns.begin()->first, 0.0, 2e-6);
  EXPECT_GT(columns.begin()->first, 0.0);
  double before = columns.begin()->first - 0.002;
  for (const auto& [x, count] : columns) {
    EXPECT_NEAR(x - before, 0.002, 1e-9);
    EXPECT_EQ(count, 1);
    before = x;
  }
  EXPECT_EQ(columns.size(), 500u);

  kstv::testing::TestDir t;
  t.write("work/pour.txt", text.str());
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/copper_pour_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/pour.txt")}, &out, true), 0)
      << out.substr(0, 2000);
  std::istringstream lines(out);
  std::string line;
  int answered = 0;
  std::map<std::size_t, std::map<int, int>> partOf;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    std::size_t n = 0;
    in >> kind >> n;
    ASSERT_LT(n, cases.size()) << line;
    const Case& c = cases[n];
    if (kind == "bad") {
      ADD_FAILURE() << c.name << ": " << line;
    } else if (kind == "parts") {
      int parts = 0;
      double area = 0, bars = 0;
      in >> parts >> area >> bars;
      EXPECT_EQ(parts, c.islands) << c.name;
      EXPECT_NEAR(bars, area, 0.01 * area) << c.name;
      ++answered;
    } else if (kind == "part") {
      int island = 0, part = 0;
      in >> island >> part;
      EXPECT_GE(part, 0) << c.name << " island " << island;
      partOf[n][island] = part;
    }
  }
  EXPECT_EQ(answered, static_cast<int>(cases.size()));
  // Each island lies in a part of its own.
  for (const auto& [n, islands] : partOf) {
    std::map<int, int> used;
    for (const auto& [island, part] : islands) EXPECT_EQ(used[part]++, 0) << cases[n].name;
  }
}

TEST_F(CopperPour, OnlyTheSolidModeGetsCopper) {
  for (int mode : {PCB_FILL_DRAFT, PCB_FILL_OUTLINE, PCB_FILL_HATCH45, PCB_FILL_HATCH90}) {
    PCBAreaFill* fill = AddFill(Rect(0, 0, 0.1, 0.1));
    fill->displayMode.Set(mode);
    fill->Invalidate();
    EXPECT_EQ(Generate(fill), 0) << mode;
    EXPECT_EQ(fill->Copper(), nullptr) << mode;
    EXPECT_EQ(fill->TestState(0, nullptr), 0) << mode;  // the mark is cleared
    EXPECT_EQ(fill->NeedsRegeneration(), 0) << mode;
  }
  // A fill that has copper already is left alone; a stale one is made anew.
  PCBAreaFill* fill = AddFill(Rect(0, 0, 0.1, 0.1));
  EXPECT_EQ(Generate(fill), 0);
  const PCBFillCopper* first = fill->Copper();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Generate(fill), 0);
  EXPECT_EQ(fill->Copper(), first);
  fill->Invalidate();
  EXPECT_EQ(fill->NeedsRegeneration(), 1);
  EXPECT_EQ(Generate(fill), 0);
  EXPECT_NE(fill->Copper(), nullptr);
  EXPECT_EQ(fill->NeedsRegeneration(), 0);
  EXPECT_EQ(fill->Generate(nullptr, &pins_), -1);
  EXPECT_EQ(fill->Generate(&design_, nullptr), -1);
}

TEST_F(CopperPour, ShiftHeldLeavesNoCopperAndTheFillStale) {
  PCBAreaFill* fill = AddFill(Rect(0, 0, 0.5, 0.5));
  design_.AddToHistory(new ObstacleItem(Octagon(0.25, 0.25, 0.1, 22.5), top_));
  Shift(true);
  ASSERT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(Generate(fill), -1);
  EXPECT_EQ(fill->Copper(), nullptr);
  EXPECT_EQ(fill->TestState(0, nullptr), 1);
  // Pressed while the design gives its obstacles.
  Shift(false);
  auto* pressing = new ObstacleItem(Octagon(0.1, 0.1, 0.02, 22.5), top_);
  pressing->whenAsked = [this] { Shift(true); };
  design_.AddToHistory(pressing);
  EXPECT_EQ(Generate(fill), -1);
  EXPECT_EQ(fill->Copper(), nullptr);
  EXPECT_EQ(fill->TestState(0, nullptr), 1);
  // Let go, the next regeneration computes it.
  Shift(false);
  pressing->whenAsked = nullptr;
  EXPECT_EQ(Generate(fill), 0);
  EXPECT_NE(fill->Copper(), nullptr);
  EXPECT_EQ(fill->TestState(0, nullptr), 0);
  // Pressed after the obstacles, while the voids give their outlines: the
  // sweep stops at its first column; the obstacles were all gathered, so
  // the answer is 0, but the fill keeps no copper and stays stale.
  const std::vector<PCBPoint> far = Rect(5, 5, 5.1, 5.1);
  design_.AddToHistory(new PressingVoid(&far, top_, [this] { Shift(true); }));
  fill->Invalidate();
  EXPECT_EQ(Generate(fill), 0);
  EXPECT_EQ(fill->Copper(), nullptr);
  EXPECT_EQ(fill->TestState(0, nullptr), 1);
}

TEST_F(CopperPour, OtherFillsVoidsElsewhereAndTheNetsOwnTracksLeaveTheCopperAsItWas) {
  PCBNet* net = nullptr;
  PCBAreaFill* fill = AddFill(Rect(0, 0, 0.5, 0.5), &net);
  ASSERT_EQ(Generate(fill), 0);
  const std::vector<PourRun> alone = RunsOf(*fill);
  ASSERT_FALSE(alone.empty());
  // Another net's fill over it, a void and an obstacle on the other layer,
  // the net's own track across it.
  const std::vector<PCBPoint> over = Rect(0.2, 0.2, 0.8, 0.8);
  AddFill(over);
  design_.AddToHistory(new PCBAreaVoid(&over, bottom_));
  design_.AddToHistory(new ObstacleItem(Octagon(0.25, 0.25, 0.1, 22.5), bottom_));
  net->AddSegment(new PCBSegment(0.1, 0.25, 0.4, 0.25, 0.01, 0.0, top_));
  fill->Invalidate();
  ASSERT_EQ(Generate(fill), 0);
  EXPECT_EQ(RunsOf(*fill), alone);
  // Another net's track across it is cut out.
  auto* other = new PCBNet;
  other->AddSegment(new PCBSegment(0.1, 0.25, 0.4, 0.25, 0.01, 0.0, top_));
  design_.AddToHistory(other);
  fill->Invalidate();
  ASSERT_EQ(Generate(fill), 0);
  EXPECT_NE(RunsOf(*fill), alone);
  for (const PourRun& r : RunsOf(*fill))
    if (r.x > 0.15 && r.x < 0.35) EXPECT_TRUE(r.y2 <= 0.245 || r.y1 >= 0.255) << r.x << " " << r.y1 << " " << r.y2;
}

TEST_F(CopperPour, KeepoutsAndKeepinsOverTheFillLeaveTheCopperAsItWas) {
  PCBAreaFill* fill = AddFill(Rect(0, 0, 0.5, 0.5));
  ASSERT_EQ(Generate(fill), 0);
  const std::vector<PourRun> alone = RunsOf(*fill);
  ASSERT_FALSE(alone.empty());
  // On the fill's own layer: one across its middle, one over a corner, and
  // a keep-in wholly inside it.
  const std::vector<PCBPoint> across = Rect(0.2, -0.1, 0.3, 0.6);
  const std::vector<PCBPoint> corner = Rect(0.4, 0.4, 0.7, 0.7);
  const std::vector<PCBPoint> inside = Rect(0.1, 0.1, 0.2, 0.2);
  design_.AddToHistory(new PCBKeepout(&across, top_));
  design_.AddToHistory(new PCBKeepout(&corner, top_));
  design_.AddToHistory(new PCBKeepin(&inside, top_));
  fill->Invalidate();
  ASSERT_EQ(Generate(fill), 0);
  EXPECT_EQ(RunsOf(*fill), alone);
}

TEST_F(CopperPour, ANetsConnectivityCheckPoursItsStaleSolidFills) {
  PCBNet* net = nullptr;
  PCBAreaFill* solid = AddFill(Rect(0, 0, 0.2, 0.2), &net);
  const std::vector<PCBPoint> second = Rect(1, 0, 1.2, 0.2);
  auto* draft = new PCBAreaFill(&second, 0.01, 0, top_);
  net->AddFill(draft);
  solid->Invalidate();
  PCBItemContext ctx;
  ctx.design = &design_;
  ctx.layers = &table_;
  EXPECT_EQ(net->CheckConnectivity(&ctx), 0);
  ASSERT_NE(solid->Copper(), nullptr);
  EXPECT_EQ(solid->Copper()->Count(), 1);
  EXPECT_EQ(solid->NeedsRegeneration(), 0);
  EXPECT_EQ(draft->Copper(), nullptr);  // DRAFT: the outline only
}

TEST_F(CopperPour, AFailedSweepKeepsNoCopperAndMarksTheFillStale) {
  // The top side as a sawtooth whose corners lie closer than the nudge:
  // the column that meets it is moved a thousand times; and an outline
  // with a gap, crossed an odd number of times.
  std::vector<PCBPoint> saw = {{0, 0}, {0.1, 0}};
  for (int k = 0; k <= 4000; ++k) saw.push_back({0.1 - k * 0.9e-6, 0.1 + (k % 2) * 1e-7});
  saw.push_back({0, 0.1});
  std::vector<PCBPoint> open = Rect(0, 0, 0.1, 0.1);
  struct Case {
    const char* name;
    std::vector<PCBPoint> outline;
    bool gap;
  };
  for (const Case& c : std::vector<Case>{{"nudged", saw, false}, {"open", open, true}}) {
    PCBAreaFill* fill = AddFill(c.outline);
    if (c.gap) {
      SegmentIter* sides = fill->Outline();
      PCBSegment* bottom = sides->First();
      sides->RemoveCurrent();
      delete bottom;
    }
    EXPECT_EQ(Generate(fill), -1) << c.name;
    EXPECT_EQ(fill->Copper(), nullptr) << c.name;
    EXPECT_EQ(fill->TestState(0, nullptr), 1) << c.name;
  }
}

TEST_F(CopperPour, AVoidWhoseWalkLosesItsWayKeepsNoCopperAndMarksTheFillStale) {
  // An octagonal void across the fill whose outline walk gives up: once
  // with its sides closed but listed so that the walk runs past its
  // budget (the first side, then the others each reversed, from the last
  // back to the second: the walk meets the next side only at the far end
  // of each scan, and stops after five corners), once with a side taken
  // out.
  const std::vector<PCBPoint> corners = Octagon(0.25, 0.25, 0.1, 22.5);
  for (const bool gap : {false, true}) {
    const char* name = gap ? "with a gap" : "past its budget";
    PCBAreaFill* fill = AddFill(Rect(0, 0, 0.5, 0.5));
    auto* hole = new PCBAreaVoid(&corners, top_);
    CPtrDList* sides = hole->Outline()->Items();
    std::vector<PCBSegment*> order;
    for (CPtrDListNode* at = sides->GetHead(); at != nullptr; at = at->next)
      order.push_back(static_cast<PCBSegment*>(at->data));
    ASSERT_EQ(order.size(), 8u);
    sides->RemoveAll();
    if (gap) {
      delete order[3];
      order.erase(order.begin() + 3);
    } else {
      std::reverse(order.begin() + 1, order.end());
      for (std::size_t k = 1; k < order.size(); ++k) {
        std::swap(order[k]->x1, order[k]->x2);
        std::swap(order[k]->y1, order[k]->y2);
      }
    }
    for (PCBSegment* side : order) sides->AddTail(side);
    PCBShapeList walk;
    EXPECT_EQ(hole->GetVertices(top_, nullptr, &walk, nullptr), BOARD_MSG_POLYGON_UNCONNECTED) << name;
    EXPECT_EQ(walk.vertices.size(), gap ? 3u : 5u) << name;  // enough corners to cut a wrong shape
    design_.AddToHistory(hole);
    EXPECT_EQ(Generate(fill), -1) << name;
    EXPECT_EQ(fill->Copper(), nullptr) << name;
    EXPECT_EQ(fill->TestState(0, nullptr), 1) << name;
    // Without that void the fill pours again.
    hole->SetFlagged();
    EXPECT_EQ(Generate(fill), 0) << name;
    EXPECT_NE(fill->Copper(), nullptr) << name;
  }
}

// kstv-boardtool pour on a board file: the solid fill's runs, checked by
// shapely against the fill minus the voids on its layer (one cutting it in
// two, one over a corner with every edge midpoint outside), give two
// islands; a void on the other side changes nothing and a hatched fill
// gets no copper.
TEST(BoardToolPour, TheFilesSolidFillIsPouredRoundItsVoidsAndAHatchedOneGetsNoCopper) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  using Ring = std::vector<PCBPoint>;
  const Ring fill = Rect(0, 0, 1, 0.4);
  const std::vector<Ring> cuts = {Rect(0.45, -0.1, 0.55, 0.5), Rect(0.92, 0.32, 1.12, 0.52)};
  const Ring elsewhere = Rect(0.1, 0.1, 0.3, 0.3);  // on Solder
  std::ostringstream board;
  board.precision(17);
  auto segs = [&board](const char* layer, const Ring& ring) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const PCBPoint& a = ring[k];
      const PCBPoint& b = ring[(k + 1) % ring.size()];
      board << "@seg " << layer << " " << a.x << " " << a.y << " " << b.x << " " << b.y << " 0.003 0 -\n";
    }
  };
  board << "*Trazelon ASCII File Version 6.2 - Format 1.0\n";
  for (const Ring& c : cuts) {
    board << "*areaVoid Component 0\n";
    segs("Component", c);
  }
  board << "*areaVoid Solder 0\n";
  segs("Solder", elsewhere);
  board << "*net POUR\n@areaFill Component 0.01 0.04 45 1 0.012 SOLID -\n";
  segs("Component", fill);
  board << "*net HATCHED\n@areaFill Component 0.01 0.04 45 1 0.012 HATCH45 -\n";
  segs("Component", Rect(2, 0, 2.5, 0.4));

  kstv::testing::TestDir t;
  t.write("work/in.tza", board.str());
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-boardtool";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({tool, "pour", t.host("work/in.tza"), t.host("work/out.txt")}, &out, true), 0)
      << out;
  std::istringstream lines(t.read("work/out.txt"));
  std::string line;
  std::vector<std::string> fills;
  std::ostringstream reference;
  reference.precision(17);
  reference << "case 0\nfill";
  for (const PCBPoint& p : fill) reference << " " << p.x << " " << p.y;
  reference << "\n";
  for (const Ring& c : cuts) {
    reference << "cut";
    for (const PCBPoint& p : c) reference << " " << p.x << " " << p.y;
    reference << "\n";
  }
  int island = 0, runs = 0, listed = 0;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "fill") {
      fills.push_back(line);
    } else if (kind == "island") {
      int count = 0, touched = -1;
      in >> island >> count >> touched;
      listed += count;
      EXPECT_EQ(touched, 0) << line;  // nothing of the net touches it
    } else if (kind == "run") {
      ASSERT_EQ(fills.size(), 1u) << "a run after the hatched fill: " << line;
      double x = 0, y1 = 0, y2 = 0;
      in >> x >> y1 >> y2;
      reference << "run " << island << " " << x << " " << y1 << " " << y2 << "\n";
      ++runs;
    } else {
      ADD_FAILURE() << line;
    }
  }
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0], "fill POUR Component SOLID 2");
  EXPECT_EQ(fills[1], "fill HATCHED Component HATCH45 0");
  EXPECT_EQ(runs, listed);
  EXPECT_GT(runs, 400);

  t.write("work/pour.txt", reference.str());
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/copper_pour_reference.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/pour.txt")}, &out, true), 0)
      << out.substr(0, 2000);
  std::istringstream answers(out);
  std::set<int> parts;
  int answered = 0;
  while (std::getline(answers, line)) {
    std::istringstream in(line);
    std::string kind, n;
    in >> kind >> n;
    if (kind == "parts") {
      int count = 0;
      double area = 0, bars = 0;
      in >> count >> area >> bars;
      EXPECT_EQ(count, 2);
      EXPECT_NEAR(bars, area, 0.01 * area);
      ++answered;
    } else if (kind == "part") {
      int which = 0, part = 0;
      in >> which >> part;
      EXPECT_GE(part, 0) << line;
      EXPECT_TRUE(parts.insert(part).second) << "two islands in one part: " << line;
    } else {
      ADD_FAILURE() << line;
    }
  }
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(parts.size(), 2u);
}

}  // namespace
}  // namespace copper_pour_test
