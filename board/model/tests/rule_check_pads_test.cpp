// The rule check of vias, component pins and component labels on small
// boards read from board files: a pad against a trace and against another
// pad, layer by layer; a pin's own pad checks and the check of a pin with
// no padstack; a reference label over its own pin; and a clearance error's
// measures taken again from the objects as they stand.
//
// Sizes used below (inches): RND a round pad of 0.05 (radius 0.025), REC a
// rectangular pad 0.06 wide and 0.04 high, VIA40 a round pad of 0.04
// (radius 0.02) on both layers, all with a pad clearance of 0.01, larger
// than the 0.006 copper minimum; traces are 0.01 wide (edge 0.005 from the
// centre line) with 0.006 clearance. So a trace whose edge comes within
// 0.01 of a pad's edge is a clearance error.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/model/check_shape.h"
#include "board/model/component.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/footprint.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/poly_item_iter.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/package_def.h"

namespace rule_check_pads_test {
namespace {

std::string Head() {
  return "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
         "*maxNameId 3\n"
         "*Layers\n"
         "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
         "@layer [BoardKeepin] BoardSigKeepin -D-- 192 0 0\n"
         "@layer [SilkTop] SilkTop -D-- 255 0 255\n"
         "@layer [Top] Component SD-- 255 0 0\n"
         "@layer [Bottom] Solder SD-- 0 0 255\n"
         "@layer [DRC] DRC -D-- 255 255 0\n"
         "@currentLayer Component\n"
         "*padStacks\n"
         "@padStack RND 0 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 45 0.01\n"
         "onLayer: Component [Top] round 0.05 0.05 0.01 45 0.01\n"
         "onLayer: Solder [Bottom] round 0.05 0.05 0.01 45 0.01\n"
         "@padStack REC 0 0 0 0.005 1 0 0 1\ndescription: \ntemplate: rectangular 0.06 0.04 0.01 0 0.012\n"
         "onLayer: Component [Top] rectangular 0.06 0.04 0.01 0 0.012\n"
         "onLayer: Solder [Bottom] rectangular 0.06 0.04 0.01 0 0.012\n"
         "@padStack VIA40 0.02 0 0 0.01 1 0 0 1\ndescription: \ntemplate: round 0.04 0.04 0.01 0 0.01\n"
         "onLayer: Component [Top] round 0.04 0.04 0.01 0 0.01\n"
         "onLayer: Solder [Bottom] round 0.04 0.04 0.01 0 0.01\n"
         "@padStack RING 0.04 0 0 0.01 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 0 0.01\n"
         "onLayer: Component [Top] round 0.05 0.05 0.01 0 0.01\n"
         "onLayer: Solder [Bottom] round 0.05 0.05 0.01 0 0.01\n"
         "@padStack SMALL 0.005 0 0 0.01 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 0 0.01\n"
         "onLayer: Component [Top] round 0.05 0.05 0.01 0 0.01\n"
         "onLayer: Solder [Bottom] round 0.05 0.05 0.01 0 0.01\n"
         "@padStack NOHOLE 0 0 0 0.01 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 0 0.01\n"
         "onLayer: Component [Top] round 0.05 0.05 0.01 0 0.01\n"
         "onLayer: Solder [Bottom] round 0.05 0.05 0.01 0 0.01\n"
         "*keepIn BoardSigKeepin 0\n"
         "@seg BoardSigKeepin 0 0 4 0 0.01 0 -\n"
         "@seg BoardSigKeepin 4 0 4 4 0.01 0 -\n"
         "@seg BoardSigKeepin 4 4 0 4 0.01 0 -\n"
         "@seg BoardSigKeepin 0 4 0 0 0.01 0 -\n";
}

std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// A horizontal 10 mil trace of net name on layer from x1 to x2 at y.
std::string Trace(const char* name, double x1, double x2, double y, const char* layer = "Component") {
  return std::string("*net ") + name + "\n@seg " + layer + " " + Num(x1) + " " + Num(y) + " " + Num(x2) + " " +
         Num(y) + " 0.01 0.006 -\n";
}

std::string Via(const char* name, double x, double y) {
  return std::string("*net ") + name + "\n@via Component Solder " + Num(x) + " " + Num(y) + " VIA40 0 ---\n";
}

std::string Part(const char* package, const char* footprint, const char* refdes, double x, double y) {
  return std::string("*component ") + package + " " + footprint + " " + refdes + " " + Num(x) + " " + Num(y) +
         " 0 Component NONE\n";
}

struct Board {
  Board() {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  // Reads the board and lets pins and vias find their padstacks, as a
  // load's last step does.
  int Read(const std::string& text) {
    // TWO: a round pin 1 and a rectangular pin 2, 0.4 apart; CLOSE: two
    // round pins whose edges are 0.005 apart; THRU: one through pin with a
    // thin ring (0.05 pad, 0.04 drill); DRILL: a through pin of a 5 mil
    // drill; NOHOLE: a through pin without a drill. Each is the one
    // footprint of its package.
    struct Pin {
      double x;
      const char* padstack;
      int side;
    };
    const struct {
      const char* package;
      const char* name;
      std::vector<Pin> pins;
    } footprints[] = {
        {"P2", "TWO", {{-0.2, "RND", PCB_PIN_SMT_TOP}, {0.2, "REC", PCB_PIN_SMT_TOP}}},
        {"P3", "CLOSE", {{-0.0275, "RND", PCB_PIN_SMT_TOP}, {0.0275, "RND", PCB_PIN_SMT_TOP}}},
        {"P1", "THRU", {{0.0, "RING", PCB_PIN_THRU}}},
        {"P4", "DRILL", {{0.0, "SMALL", PCB_PIN_THRU}}},
        {"P5", "NOHOLE", {{0.0, "NOHOLE", PCB_PIN_THRU}}},
    };
    for (const auto& f : footprints) {
      auto footprint = std::make_unique<PCBFootprint>(f.name);
      int number = 1;
      for (const Pin& pin : f.pins)
        footprint->Pins()->AddTail(new PCBPin(pin.x, 0.0, std::to_string(number++).c_str(),
                                              design.PadstackIdByName(pin.padstack), pin.side, 0.0));
      design.AdoptFootprint(std::move(footprint));
      auto package = std::make_unique<CPackageDef>(f.package, nullptr, nullptr);
      package->AddPkgType(f.name);
      design.AdoptPackage(std::move(package));
    }
    dir.write("work/in.tza", text);
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    const int rc = design.ReadBoardFile(&ctx, &in);
    if (rc != 0) return rc;
    EXPECT_EQ(design.ResyncPadstacks(), 0);
    EXPECT_EQ(design.GetPadstackDefinitions().Count(), 6);
    design.BindPadstacks(&ctx);
    return 0;
  }
  int CheckAll() { return design.GetRuleCheck().CheckBoard(&design, &canvas, &design.GetErrors()); }
  std::vector<PCBDrcError*> Errors() {
    std::vector<PCBDrcError*> out;
    DRCErrorIter walk(&design.GetErrors());
    for (PCBDrcError* e = walk.First(); e != nullptr; e = walk.Next()) out.push_back(e);
    return out;
  }
  std::string Describe(PCBDrcError* error) {
    char text[2048] = {};
    error->Describe(&design, text, sizeof text);
    return text;
  }
  BoardSeams seams;
  KeptBoardReports reports;
  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

struct Case {
  const char* what;
  std::string records;
  int errors;      // how many the check finds
  int kind;        // of the first
  const char* layer;
  double actual;   // of a clearance error: the gap worked out by hand
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Board board;
    ASSERT_EQ(board.Read(Head() + c.records), 0) << c.what;
    board.CheckAll();
    std::vector<PCBDrcError*> errors = board.Errors();
    std::string found;
    for (PCBDrcError* e : errors) found += "\n" + board.Describe(e);
    ASSERT_EQ(static_cast<int>(errors.size()), c.errors) << c.what << found;
    if (c.errors == 0) continue;
    EXPECT_EQ(errors[0]->type, c.kind) << c.what;
    ASSERT_NE(errors[0]->layer, nullptr) << c.what;
    EXPECT_STREQ(errors[0]->layer->GetName(), c.layer) << c.what;
    if (c.kind == PCB_DRC_CLEARANCE) {
      // Measured again between the two objects' whole shapes.
      double required = 0, actual = 0;
      ASSERT_EQ(errors[0]->ComputeClearance(&board.design, &required, &actual, nullptr, nullptr), 1) << c.what;
      EXPECT_NEAR(actual, c.actual, 1e-9) << c.what;
      EXPECT_NEAR(required, 0.01, 1e-12) << c.what;
    }
  }
}

// The via at (1, 1) has its edge at y = 1.02; the trace's edge lies 0.005
// below its centre line. U1 at (2, 2): pin 1 round at (1.8, 2), edge at
// y = 2.025; pin 2 rectangular at (2.2, 2), x 2.17..2.23, y 1.98..2.02.
TEST(RuleCheckPads, PadsAgainstTraces) {
  const std::string part = Part("P2", "TWO", "U1", 2, 2);
  RunCases({
      {"via, trace 0.015 away", Via("A", 1, 1) + Trace("B", 0.9, 1.1, 1.04), 0, 0, "", 0},
      {"via, trace 0.005 away", Via("A", 1, 1) + Trace("B", 0.9, 1.1, 1.03), 1, PCB_DRC_CLEARANCE, "Component", 0.005},
      {"via, trace over it", Via("A", 1, 1) + Trace("B", 0.9, 1.1, 1.02), 1, PCB_DRC_SHORT, "Component", 0},
      {"via, trace below on the other layer", Via("A", 1, 1) + Trace("B", 0.9, 1.1, 1.03, "Solder"), 1,
       PCB_DRC_CLEARANCE, "Solder", 0.005},
      {"via and trace of one net", "*net A\n@via Component Solder 1 1 VIA40 0 ---\n@seg Component 0.9 1.02 1.1 1.02 0.01 0.006 -\n",
       0, 0, "", 0},
      {"rectangular pin, trace 0.005 above: one error", part + Trace("B", 2.1, 2.3, 2.03), 1, PCB_DRC_CLEARANCE,
       "Component", 0.005},
      {"round pin, trace 0.005 above", part + Trace("B", 1.7, 1.9, 2.035), 1, PCB_DRC_CLEARANCE, "Component",
       0.005},
      {"round pin, trace across", part + Trace("B", 1.7, 1.9, 2.0), 1, PCB_DRC_SHORT, "Component", 0},
      {"pins are on the top only", part + Trace("B", 1.7, 1.9, 2.0, "Solder"), 0, 0, "", 0},
  });
}

// U1 at (1, 1): pin 2's right edge at x = 1.23. U2's pin 1 is round, at
// its x - 0.2.
TEST(RuleCheckPads, PadsAgainstPads) {
  const std::string u1 = Part("P2", "TWO", "U1", 1, 1);
  RunCases({
      {"pins 0.045 apart", u1 + Part("P2", "TWO", "U2", 1.5, 1), 0, 0, "", 0},
      {"pins 0.005 apart", u1 + Part("P2", "TWO", "U2", 1.46, 1), 1, PCB_DRC_CLEARANCE, "Component", 0.005},
      {"pins overlapping", u1 + Part("P2", "TWO", "U2", 1.44, 1), 1, PCB_DRC_SHORT, "Component", 0},
      // The via's edge 0.005 above pin 2's top (y = 1.02).
      {"via by a pin", u1 + Via("A", 1.2, 1.045), 1, PCB_DRC_CLEARANCE, "Component", 0.005},
      {"via clear of a pin", u1 + Via("A", 1.2, 1.06), 0, 0, "", 0},
      {"two vias 0.005 apart", Via("A", 1, 1) + Via("B", 1.045, 1), 2, PCB_DRC_CLEARANCE, "Component", 0.005},
      {"one component's pins on no net", Part("P3", "CLOSE", "U1", 1, 1), 1, PCB_DRC_CLEARANCE, "Component",
       0.005},
      {"one component's pins on one net", Part("P3", "CLOSE", "U1", 1, 1) + "*net S\n+ U1.1 U1.2\n", 0, 0, "", 0},
  });
}

TEST(RuleCheckPads, PinsCheckThemselves) {
  struct {
    const char* what;
    std::string part;
    std::vector<int> kinds;
    const char* text;  // of the first
  } cases[] = {
      {"thin ring on both layers", Part("P1", "THRU", "J1", 1, 1), {PCB_DRC_ANNULAR_RING, PCB_DRC_ANNULAR_RING},
       "annular ring around J1.1 on Component layer is 5mil; needs to be at least 10mil"},
      {"small drill", Part("P4", "DRILL", "J2", 1, 1), {PCB_DRC_DRILL_DIAMETER},
       "drill dia. of J2.1 is 5mil; needs to be at least 10mil"},
      {"through pin without a drill", Part("P5", "NOHOLE", "J3", 1, 1), {PCB_DRC_ZERO_DRILL},
       "J3.1 is a through hole object, so its padstack's drill dia. can not be zero!"},
  };
  for (const auto& c : cases) {
    Board board;
    ASSERT_EQ(board.Read(Head() + c.part), 0) << c.what;
    board.CheckAll();
    std::vector<PCBDrcError*> errors = board.Errors();
    ASSERT_EQ(errors.size(), c.kinds.size()) << c.what;
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i]->type, c.kinds[i]) << c.what;
    EXPECT_EQ(board.Describe(errors[0]), c.text) << c.what;
  }
  Board board;
  ASSERT_EQ(board.Read(Head()), 0);

  // A pin whose padstack the design does not have.
  PCBLayer* top = board.design.GetLayerTable()->FindByName("Component", 1);
  PCBNetTerminal pin(0.5, 0.5, 999, "7", top, top, 1, 0);
  CPtrDList list;
  ASSERT_EQ(pin.CheckRules(&board.ctx, &list, nullptr), 1);
  DRCErrorIter walk(&list);
  PCBDrcError* missing = walk.First();
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->type, PCB_DRC_PIN_NO_PADSTACK);
  EXPECT_EQ(missing->layer, top);
  EXPECT_DOUBLE_EQ(missing->x, 0.5);
  walk.DeleteAll();

  // A placed part none of whose pins has a padstack gives no copper, yet
  // the board check still reports each pin (U9 at (1, 1): pins at x 0.8
  // and 1.2).
  Board bare;
  ASSERT_EQ(bare.Read(Head() + Part("P2", "TWO", "U9", 1, 1)), 0);
  int cleared = 0;
  PCBLiveWalk items(bare.design);
  for (PCBItem* item = items.First(); item != nullptr; item = items.Next())
    if (auto* part = dynamic_cast<PCBComponent*>(item); part != nullptr && part->Pins() != nullptr)
      for (PCBNetTerminal* p = part->Pins()->First(); p != nullptr; p = part->Pins()->Next()) {
        p->SetPadstack(999);
        p->SetPadstackDef(nullptr);
        ++cleared;
      }
  ASSERT_EQ(cleared, 2);
  bare.CheckAll();
  std::vector<PCBDrcError*> errors = bare.Errors();
  ASSERT_EQ(errors.size(), 2u);
  for (PCBDrcError* e : errors) EXPECT_EQ(e->type, PCB_DRC_PIN_NO_PADSTACK);
  EXPECT_EQ(bare.Describe(errors[0]), "Pin U9.1 has no padstack");
  EXPECT_DOUBLE_EQ(errors[0]->x, 0.8);
  EXPECT_EQ(bare.Describe(errors[1]), "Pin U9.2 has no padstack");
}

// U3's reference label drawn over its own round pin 1 (at x - 0.2), then
// away from the pins with a trace through it.
TEST(RuleCheckPads, ReferenceLabelOverItsPin) {
  Board board;
  ASSERT_EQ(board.Read(Head() + Part("P2", "TWO", "U3", 2, 2) +
                       "@attribute REFDES=U3\ndisplay  [Top] Component -0.2 0 0 0 0.05 0.01 0 0 0\n"),
            0);
  board.CheckAll();
  std::vector<PCBDrcError*> errors = board.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->type, PCB_DRC_REFDES_OVER_PIN);
  EXPECT_EQ(board.Describe(errors[0]), "Text U3 is too close to pin U3.1 on Component layer");

  // The label away from the pins, a trace of another net running up
  // through it (x = 2.02, from y = 2.1 to 2.4; the text starts at
  // (2, 2.2)).
  Board crossed;
  ASSERT_EQ(crossed.Read(Head() + Part("P2", "TWO", "U3", 2, 2) +
                         "@attribute REFDES=U3\ndisplay  [Top] Component 0 0.2 0 0 0.05 0.01 0 0 0\n"
                         "*net B\n@seg Component 2.02 2.1 2.02 2.4 0.01 0.006 -\n"),
            0);
  crossed.CheckAll();
  errors = crossed.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->type, PCB_DRC_TEXTS_TOO_CLOSE);
  EXPECT_EQ(crossed.Describe(errors[0]), "B.segment is too close to U3 on Component layer");
}

// The label near, not touching, another net's trace above it: the text
// hangs from its anchor at y = 2.2, so its box's top is 2.2 plus half its
// 10 mil stroke, 2.205; a trace at 2.214 has its lower edge at 2.209, 4 mil
// off, inside the 6 mil clearance; one at 2.26 is 50 mil off.
TEST(RuleCheckPads, ReferenceLabelNearATrace) {
  const struct {
    double y;
    std::size_t errors;
  } cases[] = {{2.214, 1}, {2.26, 0}};
  for (const auto& c : cases) {
    Board board;
    ASSERT_EQ(board.Read(Head() + Part("P2", "TWO", "U3", 2, 2) +
                         "@attribute REFDES=U3\ndisplay  [Top] Component 0 0.2 0 0 0.05 0.01 0 0 0\n" +
                         Trace("B", 1.98, 2.06, c.y)),
              0);
    board.CheckAll();
    std::vector<PCBDrcError*> errors = board.Errors();
    ASSERT_EQ(errors.size(), c.errors) << c.y;
    if (c.errors == 0) continue;
    EXPECT_EQ(errors[0]->type, PCB_DRC_TEXTS_TOO_CLOSE) << c.y;
    EXPECT_EQ(board.Describe(errors[0]), "B.segment is too close to U3 on Component layer");
  }
}

// The rule extent kept between checks follows the component when it moves
// (U1 at (1, 1): pin 1's round pad reaches x = 0.775, pin 2's
// rectangular one x = 1.23).
TEST(RuleCheckPads, RuleExtentFollowsAMove) {
  Board board;
  ASSERT_EQ(board.Read(Head() + Part("P2", "TWO", "U1", 1, 1)), 0);
  PCBComponent* part = nullptr;
  PCBLiveWalk items(board.design);
  for (PCBItem* item = items.First(); item != nullptr && part == nullptr; item = items.Next())
    part = dynamic_cast<PCBComponent*>(item);
  ASSERT_NE(part, nullptr);
  PCBItemExtent* extent = part->GetExtent(&board.ctx);
  ASSERT_NE(extent, nullptr);
  EXPECT_NEAR(extent->left, 0.775, 1e-9);
  EXPECT_NEAR(extent->right, 1.23, 1e-9);
  const double x = part->GetX();
  part->Translate(0.5, 0.0);
  const double moved = part->GetX() - x;
  ASSERT_NEAR(std::fabs(moved), 0.5, 1e-9);
  extent = part->GetExtent(&board.ctx);
  ASSERT_NE(extent, nullptr);
  EXPECT_NEAR(extent->left, 0.775 + moved, 1e-9);
  EXPECT_NEAR(extent->right, 1.23 + moved, 1e-9);
}

// The error found with the trace 0.005 from the via; the trace is then
// moved and the error measured again.
TEST(RuleCheckPads, ClearanceMeasuredFromTheObjectsAsTheyStand) {
  Board board;
  ASSERT_EQ(board.Read(Head() + Via("A", 1, 1) + Trace("B", 0.9, 1.1, 1.03)), 0);
  board.CheckAll();
  std::vector<PCBDrcError*> errors = board.Errors();
  ASSERT_EQ(errors.size(), 1u);
  PCBDrcError* error = errors[0];
  auto* seg = dynamic_cast<PCBSegment*>(error->first.object);
  if (seg == nullptr) seg = dynamic_cast<PCBSegment*>(error->second.object);
  ASSERT_NE(seg, nullptr);
  double required = 0, actual = 0, a = 0, b = 0;
  ASSERT_EQ(error->ComputeClearance(&board.design, &required, &actual, &a, &b), 1);
  EXPECT_NEAR(required, 0.01, 1e-12);
  EXPECT_NEAR(actual, 0.005, 1e-9);
  EXPECT_EQ(error->Recheck(&board.design), 1);

  seg->y1 = seg->y2 = 1.032;  // 0.007 from the via: still too close
  EXPECT_NE(board.Describe(error).find("Required = 10mil; Actual = 7mil"), std::string::npos) << board.Describe(error);
  EXPECT_EQ(error->Recheck(&board.design), 1);
  seg->y1 = seg->y2 = 1.04;  // 0.015: clear
  EXPECT_EQ(error->Recheck(&board.design), 0);
  seg->y1 = seg->y2 = 1.02;  // over the via: 0
  ASSERT_EQ(error->ComputeClearance(&board.design, &required, &actual, &a, &b), 1);
  EXPECT_EQ(actual, 0.0);
}

// Inner1, a layer between Component and Solder that carries no signals,
// holds no pad of the via's padstack (VIA40, radius 0.02): the layers after
// it are still checked, so a trace 0.005 from the via's edge on Solder is
// as much a clearance error as on Component.
TEST(RuleCheckPads, ALayerWithoutAPadLeavesTheLaterLayersChecked) {
  std::string head = Head();
  const std::string top = "@layer [Top] Component SD-- 255 0 0\n";
  head.insert(head.find(top) + top.size(), "@layer [UserLayer] Inner1 -D-- 0 255 0\n");
  for (const char* layer : {"Component", "Solder"}) {
    Board board;
    ASSERT_EQ(board.Read(head + Via("A", 1, 1) + Trace("B", 0.9, 1.1, 1.03, layer)), 0) << layer;
    PCBLayerTable* table = board.design.GetLayerTable();
    PCBLayer* inner = table->FindByName("Inner1", 0);
    ASSERT_NE(inner, nullptr);
    ASSERT_LT(table->FindByName("Component", 0)->GetIndex(), inner->GetIndex());
    ASSERT_LT(inner->GetIndex(), table->FindByName("Solder", 0)->GetIndex());
    board.CheckAll();
    std::vector<PCBDrcError*> errors = board.Errors();
    ASSERT_EQ(errors.size(), 1u) << layer;
    EXPECT_EQ(errors[0]->type, PCB_DRC_CLEARANCE) << layer;
    ASSERT_NE(errors[0]->layer, nullptr);
    EXPECT_STREQ(errors[0]->layer->GetName(), layer);
    double required = 0, actual = 0;
    ASSERT_EQ(errors[0]->ComputeClearance(&board.design, &required, &actual, nullptr, nullptr), 1);
    EXPECT_NEAR(actual, 0.005, 1e-9) << layer;
  }
}

}  // namespace
}  // namespace rule_check_pads_test
