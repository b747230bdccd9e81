// A fill poured over a net of two pins that nothing else joins: the pads of
// other nets and a foreign via are holes in its copper, the net's own pins
// reach the copper through their spokes, the island carries both pins'
// node numbers and the net's connection reads routed (checked against
// shapely).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/check_shape.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/drc_rules.h"
#include "board/model/footprint.h"
#include "board/model/hole.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pad_item.h"
#include "board/model/padstack.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace fill_connection_test {
namespace {

// U1 and U2 have a round pad (pin 1) and a rectangular one (pin 2); SIG
// joins U1's two pins and has the fill and a via in it, OTHER joins U2's
// and has a via inside the fill.
const char kBoard[] =
    "*footprint TWO 2 SMT\n@pins\npin 1 -0.2 0 0 RND smtTop\npin 2 0.2 0 0 REC smtTop\n"
    "*package P2\n@types 1\ng P2 A\n@pinout\nt TWO\ng P2\np P1 1\np P2 2\n"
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
    "*component P2 TWO U1 1 1 0 Component NONE\n"
    "*component P2 TWO U2 1 0.6 30 Component NONE\n"
    "*component P2 TWO U3 3 3 0 Component NONE\n@attribute REFDES=U3\n"
    "display  [Top] Component 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
    "*net SIG\n+ U1.1 U1.2\n@via Component Solder 0.7 0.5 VIA40 0 TBP\n"
    "@areaFill Component 0.01 0.04 45 1 0.01 SOLID\n"
    "@seg Component 0.5 0.3 1.5 0.3 0.003 0 -\n@seg Component 1.5 0.3 1.5 1.5 0.003 0 -\n"
    "@seg Component 1.5 1.5 0.5 1.5 0.003 0 -\n@seg Component 0.5 1.5 0.5 0.3 0.003 0 -\n"
    "*net OTHER\n+ U2.1 U2.2\n@via Component Solder 1 1.3 VIA40 0 TBP\n";

class FillConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BoardFillConnectionWnd";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_NE(RegisterClass(&wc), 0);
    }
    window_ = CreateWindow("BoardFillConnectionWnd", "top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    kstv::testdriver::RunUntilIdle();
    canvas_.design = &design_;
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    ctx_.canvas = &canvas_;
    dir_.write("work/in.tza", kBoard);
    CManagedFile in(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    ASSERT_EQ(design_.ReadBoardFile(&ctx_, &in), 0);
    // The definitions take their ids from the names the pins and vias
    // gave, and the pins and vias find them, as a load's last step does.
    ASSERT_EQ(design_.ResyncPadstacks(), 0);
    design_.BindPadstacks(&ctx_);
    sig_ = static_cast<PCBNet*>(design_.FindNetByName("SIG"));
    other_ = static_cast<PCBNet*>(design_.FindNetByName("OTHER"));
    ASSERT_NE(sig_, nullptr);
    ASSERT_NE(other_, nullptr);
    ASSERT_NE(sig_->Fills(), nullptr);
    fill_ = static_cast<PCBAreaFill*>(sig_->Fills()->First());
    ASSERT_NE(fill_, nullptr);
    top_ = design_.GetLayerTable()->FindByName("Component", 1);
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
  // The pins of net, as its connectivity check gathers them.
  std::vector<PCBNetTerminal*> Pins(PCBNet* net) {
    PCBItemList list;
    EXPECT_EQ(net->CollectPins(&ctx_, &list), 0);
    std::vector<PCBNetTerminal*> pins;
    for (CPtrDListNode* at = list.GetHead(); at != nullptr; at = at->next)
      pins.push_back(static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(at->data)));
    return pins;
  }
  // The net's numbering and check, as an edit of the net runs them: the
  // fill is poured and the rats follow.
  void Check(PCBNet* net) {
    net->Reconnect(&ctx_, 0);
    ASSERT_EQ(net->CheckConnectivity(&ctx_), 0);
  }
  int Routed(PCBNet* net) {
    PCBConnection* c = net->GetConnections() != nullptr ? net->GetConnections()->First() : nullptr;
    return c != nullptr && c->shown == 0 ? 1 : 0;
  }

  PCBComponent* Component(const char* refdes) {
    PCBLiveWalk walk(design_);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      auto* component = dynamic_cast<PCBComponent*>(item);
      if (component != nullptr && component->GetRefdesText() != nullptr &&
          std::string(component->GetRefdesText()) == refdes)
        return component;
    }
    return nullptr;
  }

  kstv::testing::TestDir dir_;
  HWND window_ = nullptr;
  PCBDesign design_;
  PCBCanvas canvas_;
  PCBItemContext ctx_;
  PCBNet* sig_ = nullptr;
  PCBNet* other_ = nullptr;
  PCBAreaFill* fill_ = nullptr;
  PCBLayer* top_ = nullptr;
};

TEST_F(FillConnection, TheNetsPinsJoinThroughThePourAndOtherNetsCopperIsCutOut) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  const std::vector<PCBNetTerminal*> own = Pins(sig_);
  const std::vector<PCBNetTerminal*> foreign = Pins(other_);
  ASSERT_EQ(own.size(), 2u);
  ASSERT_EQ(foreign.size(), 2u);
  ASSERT_NE(other_->GetVias()->First(), nullptr);

  // In the DRAFT mode the fill pours nothing: the pins are apart.
  fill_->displayMode.Set(PCB_FILL_DRAFT);
  Check(sig_);
  EXPECT_EQ(Routed(sig_), 0);

  fill_->displayMode.Set(PCB_FILL_SOLID);
  fill_->Invalidate();
  Check(sig_);
  ASSERT_NE(fill_->Copper(), nullptr);
  ASSERT_EQ(fill_->CountPieces(), 1);
  EXPECT_EQ(Routed(sig_), 1);

  // Both pins are tagged on the island, nothing of the other net is; the
  // own pins found copper with every spoke, the others none.
  std::set<std::uint32_t> tags;
  for (int t = 0; t < fill_->CountPieceTouches(0); ++t) tags.insert(fill_->GetPieceTouch(0, t));
  const int order = top_->GetOrder();
  std::set<std::uint32_t> expected;
  for (PCBNetTerminal* pin : own) {
    expected.insert(static_cast<std::uint32_t>(pin->GetNode()));
    EXPECT_NE(pin->GetNode(), 0);
  }
  PCBVia* ownVia = sig_->GetVias()->First();
  ASSERT_NE(ownVia, nullptr);
  EXPECT_NE(ownVia->GetNode(), 0);
  expected.insert(static_cast<std::uint32_t>(ownVia->GetNode()));
  EXPECT_EQ(tags, expected);
  // The round pad's spokes stand on the diagonals, the rectangular pad's
  // and the via's (spokes at 0 degrees) on the axes.
  EXPECT_EQ(own[0]->GetFillEntry(order) | own[1]->GetFillEntry(order), 0xaa | 0x55);
  EXPECT_EQ(ownVia->GetFillEntry(order), 0x55);
  EXPECT_EQ(other_->GetVias()->First()->GetFillEntry(order), 0);
  for (PCBNetTerminal* pin : foreign) EXPECT_EQ(pin->GetFillEntry(order), 0);

  // Against shapely: no run comes nearer than the clearance to a pad or
  // the via of the other net, nor to the net's own pads and via (vias
  // keep clear of every fill); each spoke of the own pins comes within the
  // touch reach of a run.
  std::ostringstream text;
  text.precision(17);
  PCBItemContext placed = ctx_;
  auto pad = [&](PCBNetTerminal* pin, const char* what) {
    PCBPadPlace place;
    pin->FillPadPlace(&ctx_, &place);
    const PCBPadShape* shape = pin->GetPadstackDef()->GetPads()->FindForLayer(top_);
    text << what << " " << (shape->shape.Get() == PCB_PAD_ROUND ? "round" : "rect") << " " << place.x << " "
         << place.y << " " << shape->width << " " << shape->height << " " << place.angle << " 0.01\n";
  };
  for (PCBNetTerminal* pin : foreign) pad(pin, "keep");
  PCBVia* via = other_->GetVias()->First();
  text << "keep round " << via->GetX() << " " << via->GetY() << " 0.04 0.04 0 0.01\n";
  text << "keep round " << ownVia->GetX() << " " << ownVia->GetY() << " 0.04 0.04 0 0.01\n";
  for (PCBNetTerminal* pin : own) {
    pad(pin, "keep");
    PCBPadPlace place;
    pin->FillPadPlace(&ctx_, &place);
    std::vector<PCBSegShape> shapes;
    pin->GetPadstackDef()->ConnectionShapes(&placed, pin, place.x, place.y, place.angle, place.mirrored, top_,
                                            &shapes, nullptr);
    ASSERT_EQ(shapes.size(), 4u);
    for (const PCBSegShape& s : shapes)
      text << "spoke " << s.x1 << " " << s.y1 << " " << s.x2 << " " << s.y2 << " " << s.width << "\n";
  }
  const PCBFillPiece* island = fill_->Copper()->At(0);
  for (CPtrDListNode* at = island->segments.GetHead(); at != nullptr; at = at->next) {
    const PCBFillSegment* run = island->SegmentAt(at);
    text << "run " << run->x1 << " " << run->y1 << " " << run->y2 << "\n";
  }
  dir_.write("work/pour.txt", text.str());
  std::string answer;
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/fill_connection_reference.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir_.host("work/pour.txt")}, &answer, true), 0)
      << answer;
  EXPECT_EQ(answer, "keeps 6 spokes 8\n");
}

TEST_F(FillConnection, EachNumberingGivesTheFillANumberNoPinOrViaOfItsNetHas) {
  for (int round = 1; round <= 3; ++round) {
    Check(sig_);
    const std::uint32_t node = fill_->GetFillNode();
    EXPECT_NE(node, 0u) << round;
    for (PCBNetTerminal* pin : Pins(sig_)) EXPECT_NE(static_cast<std::uint32_t>(pin->GetNode()), node) << round;
    EXPECT_NE(static_cast<std::uint32_t>(sig_->GetVias()->First()->GetNode()), node) << round;
    // Numbering gives the fill the first number (no piece exists yet).
    EXPECT_EQ(node, 1u) << round;
    EXPECT_EQ(Routed(sig_), 1) << round;
  }
}

TEST_F(FillConnection, ShiftHeldWhileTheIslandsConnectLeavesTheFillStale) {
  Check(sig_);
  ASSERT_NE(fill_->Copper(), nullptr);
  ASSERT_EQ(fill_->CountPieceTouches(0), 3);
  PCBItemList pins;
  ASSERT_EQ(sig_->CollectPins(&ctx_, &pins), 0);
  // Without its net the fill cannot be connected.
  PCBAreaFill stray;
  EXPECT_EQ(stray.ConnectIslands(&design_, &pins), -1);
  EXPECT_EQ(fill_->ConnectIslands(nullptr, &pins), -1);

  Shift(true);
  EXPECT_EQ(fill_->ConnectIslands(&design_, &pins), 0);
  EXPECT_EQ(fill_->Copper(), nullptr);
  EXPECT_NE(fill_->state & PCB_FILL_STALE, 0u);
  Shift(false);
  Check(sig_);
  ASSERT_NE(fill_->Copper(), nullptr);
  EXPECT_EQ(Routed(sig_), 1);
}

// A component's obstacles on a copper layer: its pins' octagons about the
// pins' board positions, then its label shown on that layer; the pins are
// left out while Shift is held down.
TEST_F(FillConnection, AComponentGivesItsPinsThenItsLabelsAsObstacles) {
  PCBComponent* u3 = nullptr;
  PCBLiveWalk walk(design_);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    auto* component = dynamic_cast<PCBComponent*>(item);
    if (component != nullptr && component->GetRefdesText() != nullptr &&
        std::string(component->GetRefdesText()) == "U3")
      u3 = component;
  }
  ASSERT_NE(u3, nullptr);
  auto centre = [](const PCBShapeList& list, std::size_t group) {
    PCBPoint sum{0, 0};
    for (std::size_t i = group * 8; i < group * 8 + 8; ++i) {
      sum.x += list.vertices[i].x / 8;
      sum.y += list.vertices[i].y / 8;
    }
    return sum;
  };
  PCBShapeList out;
  EXPECT_EQ(u3->CollectObstacles(&ctx_, top_, 0.0015, &out), 24);
  ASSERT_EQ(out.vertices.size(), 24u);
  EXPECT_NEAR(centre(out, 0).x, 2.8, 1e-9);
  EXPECT_NEAR(centre(out, 0).y, 3.0, 1e-9);
  EXPECT_NEAR(centre(out, 1).x, 3.2, 1e-9);
  EXPECT_NEAR(centre(out, 1).y, 3.0, 1e-9);
  EXPECT_GT(centre(out, 2).y, 3.0);

  PCBShapeList solder;
  EXPECT_EQ(u3->CollectObstacles(&ctx_, design_.GetLayerTable()->FindByName("Solder", 1), 0.0015, &solder), 0);
  EXPECT_TRUE(solder.vertices.empty());

  Shift(true);
  PCBShapeList held;
  EXPECT_EQ(u3->CollectObstacles(&ctx_, top_, 0.0015, &held), 8);
  ASSERT_EQ(held.vertices.size(), 8u);
  EXPECT_NEAR(centre(held, 0).y, centre(out, 2).y, 1e-12);
}

// A ring meets the component when it meets one of its pins' pads where the
// component puts them: U3 at (3, 3) has a round pad of radius 0.025 at
// (2.8, 3) and a 0.06 by 0.04 one at (3.2, 3), both on the top only.
TEST_F(FillConnection, AComponentMeetsARingWhereItsPlacedPinsPadsAre) {
  PCBComponent* u3 = nullptr;
  PCBLiveWalk walk(design_);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    auto* component = dynamic_cast<PCBComponent*>(item);
    if (component != nullptr && component->GetRefdesText() != nullptr &&
        std::string(component->GetRefdesText()) == "U3")
      u3 = component;
  }
  ASSERT_NE(u3, nullptr);
  auto square = [](double x, double y, double half) {
    PCBShapeList ring;
    ring.vertices = {{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}};
    return ring;
  };
  PCBLayer* solder = design_.GetLayerTable()->FindByName("Solder", 1);
  struct Case {
    const char* what;
    PCBShapeList ring;
    PCBLayer* layer;
    int meets;
  } cases[] = {
      {"inside the round pad's rim", square(2.82, 3, 0.002), top_, 1},
      {"between the pads", square(3, 3, 0.05), top_, 0},
      {"over the rectangle's top edge", square(3.2, 3.022, 0.005), top_, 1},
      {"just above the rectangle", square(3.2, 3.03, 0.005), top_, 0},
      {"in footprint coordinates", square(-0.2, 0, 0.01), top_, 0},
      {"on the bottom", square(2.8, 3, 0.1), solder, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(u3->IntersectsPolygon(&c.ring, c.layer, &ctx_), c.meets);
  }
}

// A board read on its own: the definitions its padstack block carries take
// the ids their names stand for, and every pin and via read after the
// block finds its definition, so the first pour already keeps clear of
// them and joins the net's pins.
TEST_F(FillConnection, ABoardReadBindsItsPinsAndViasToTheDefinitionsItCarries) {
  PCBDesign design;
  PCBCanvas canvas;
  canvas.design = &design;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  ctx.canvas = &canvas;
  CManagedFile in(CPathName(dir_.win("work/in.tza").c_str()), "rb");
  ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  PCBPadstackTable& definitions = design.GetPadstackDefinitions();
  ASSERT_EQ(definitions.Count(), 3);
  for (int i = 0; i < definitions.Count(); ++i) {
    PCBPadstack* definition = definitions.At(i);
    EXPECT_NE(definition->id, 0) << definition->GetName();
    EXPECT_EQ(definition->id, design.PadstackIdByName(definition->GetName().c_str())) << definition->GetName();
  }
  auto* sig = static_cast<PCBNet*>(design.FindNetByName("SIG"));
  auto* other = static_cast<PCBNet*>(design.FindNetByName("OTHER"));
  ASSERT_NE(sig, nullptr);
  ASSERT_NE(other, nullptr);
  for (PCBNet* net : {sig, other}) {
    PCBItemList pins;
    ASSERT_EQ(net->CollectPins(&ctx, &pins), 0);
    ASSERT_EQ(pins.GetCount(), 2);
    for (CPtrDListNode* at = pins.GetHead(); at != nullptr; at = at->next) {
      auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(at->data));
      ASSERT_NE(pin->GetPadstackDef(), nullptr) << pin->GetPinNumber();
      EXPECT_EQ(pin->GetPadstackDef()->GetName(), std::string(pin->GetPinNumber()[0] == '1' ? "RND" : "REC"));
    }
    PCBVia* via = net->GetVias()->First();
    ASSERT_NE(via, nullptr);
    ASSERT_NE(via->GetPadstackDef(), nullptr);
    EXPECT_EQ(via->GetPadstackDef()->GetName(), "VIA40");
  }
  // The pour over the board as read joins SIG's pins.
  auto* fill = static_cast<PCBAreaFill*>(sig->Fills()->First());
  ASSERT_NE(fill, nullptr);
  sig->Reconnect(&ctx, 0);
  ASSERT_EQ(sig->CheckConnectivity(&ctx), 0);
  ASSERT_NE(fill->Copper(), nullptr);
  PCBConnection* c = sig->GetConnections()->First();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->shown, 0);
}

// A hole of the footprint keeps the pour away by its clearance octagon:
// the component gives it after its pins and before its labels, and no run
// of the poured copper comes inside the octagon's inner circle.
TEST_F(FillConnection, AFootprintHoleIsCutOutOfThePourByItsClearanceOctagon) {
  PCBComponent* u1 = Component("U1");
  PCBComponent* u3 = Component("U3");
  ASSERT_NE(u1, nullptr);
  ASSERT_NE(u3, nullptr);
  PCBLayer* bottom = design_.GetLayerTable()->FindByName("Solder", 1);
  ASSERT_NE(bottom, nullptr);
  const double diameter = 0.1;
  const double clearance = 0.05;
  ASSERT_LT(RuleMinimum(&design_, PCB_MIN_COPPER_CLEARANCE), clearance);
  // Every component of the footprint TWO gets the hole 0.3 below its origin.
  u1->GetFootprint()->Graphics().push_back(
      std::make_unique<PCBHole>(0.0, -0.3, 0.0, diameter, clearance, top_, bottom));
  const double inner = diameter / 2 + clearance + 0.0015;
  const double corner = inner / std::cos(22.5 * 3.14159265358979323846 / 180.0);

  PCBShapeList out;
  EXPECT_EQ(u3->CollectObstacles(&ctx_, top_, 0.0015, &out), 32);
  ASSERT_EQ(out.vertices.size(), 32u);
  for (std::size_t i = 16; i < 24; ++i) {
    const double a = (22.5 + 45.0 * static_cast<double>(i - 16)) * 3.14159265358979323846 / 180.0;
    EXPECT_NEAR(out.vertices[i].x, 3.0 + corner * std::cos(a), 1e-9) << i;
    EXPECT_NEAR(out.vertices[i].y, 2.7 + corner * std::sin(a), 1e-9) << i;
  }
  // The label comes last, above the origin.
  EXPECT_GT(out.vertices[24].y, 3.0);

  // U1's hole at (1, 0.7) lies in SIG's fill.
  fill_->Invalidate();
  Check(sig_);
  ASSERT_NE(fill_->Copper(), nullptr);
  int runs = 0;
  double nearest = 1e6;
  for (CPtrDListNode* p = fill_->Copper()->pieces.GetHead(); p != nullptr; p = p->next) {
    const auto* island = static_cast<const PCBFillPiece*>(p->data);
    for (CPtrDListNode* at = island->segments.GetHead(); at != nullptr; at = at->next) {
      const PCBFillSegment* run = island->SegmentAt(at);
      // Distance from the hole's centre to the vertical run.
      const double low = std::min(run->y1, run->y2);
      const double high = std::max(run->y1, run->y2);
      const double dy = 0.7 < low ? low - 0.7 : (0.7 > high ? 0.7 - high : 0.0);
      nearest = std::min(nearest, std::hypot(run->x1 - 1.0, dy));
      ++runs;
    }
  }
  EXPECT_GT(runs, 100);
  EXPECT_GE(nearest, inner - 1e-9);
  EXPECT_LT(nearest, inner + 0.003);
}

// The net's pins point at the placement of the component version they
// were handed over with. A version that shares them and goes hands them
// back to the version that keeps them; a version that moves shows the
// pins it shares where it lies; a version that takes private copies
// (Unshare, the link's pins going back to the link) or the shared ones
// (MergeIntoLink) makes them its own, so a pin never points at a
// placement that is gone or left behind.
TEST_F(FillConnection, APinHandedToItsNetFollowsTheVersionOfItsComponentThatKeepsIt) {
  PCBComponent* u1 = Component("U1");
  ASSERT_NE(u1, nullptr);
  const std::vector<PCBNetTerminal*> pins = Pins(sig_);
  ASSERT_EQ(pins.size(), 2u);
  for (PCBNetTerminal* pin : pins) ASSERT_EQ(pin->GetOwner(), u1->GetPlacement());

  // A version that shares the pins and was the one handed over, then
  // dropped (an undone step discarded).
  auto* dropped = static_cast<PCBComponent*>(u1->Clone());
  dropped->SetLink(u1);
  ASSERT_EQ(dropped->GetPinList(), u1->GetPinList());
  for (PCBNetTerminal* pin : pins) pin->SetOwner(dropped->GetPlacement());
  delete dropped;
  for (PCBNetTerminal* pin : pins) EXPECT_EQ(pin->GetOwner(), u1->GetPlacement()) << pin->GetPinNumber();

  // A version moved 1 to the right, then taking copies of the pins: its
  // pins lie where it lies, U1's where U1 lies.
  for (PCBNetTerminal* pin : pins) pin->SetOwner(u1->GetPlacement());
  auto* moved = static_cast<PCBComponent*>(u1->Clone());
  moved->SetLink(u1);
  moved->Translate(1.0, 0.0);
  ASSERT_NEAR(moved->GetPlacement()[0], 2.0, 1e-12);
  // Still shared, the pins lie where the moved version lies.
  EXPECT_EQ(pins[0]->GetOwner(), moved->GetPlacement());
  EXPECT_NEAR(pins[0]->PositionIn(nullptr).x, 1.8, 1e-12);
  ASSERT_EQ(moved->Unshare(), 0);
  // U1 keeps its pins where it lies.
  for (PCBNetTerminal* pin : pins) EXPECT_EQ(pin->GetOwner(), u1->GetPlacement()) << pin->GetPinNumber();
  EXPECT_NEAR(pins[0]->PositionIn(nullptr).x, 0.8, 1e-12);
  PCBNetTerminal* own = moved->FindPinByNumber("1");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, pins[0]);
  EXPECT_EQ(own->GetOwner(), moved->GetPlacement());
  EXPECT_NEAR(own->PositionIn(nullptr).x, 1.8, 1e-12);
  EXPECT_NEAR(own->PositionIn(nullptr).y, 1.0, 1e-12);
  delete moved;

  // A version of the same step that merges into the one it shares with
  // keeps the shared pins.
  auto* first = static_cast<PCBComponent*>(u1->Clone());
  first->SetLink(u1);
  ASSERT_EQ(first->Unshare(), 0);
  auto* merged = static_cast<PCBComponent*>(first->Clone());
  merged->SetLink(first);
  merged->SetEditLevel(first->GetEditLevel());
  ASSERT_EQ(merged->MergeIntoLink(1), 0);
  EXPECT_EQ(first->GetPinList(), nullptr);
  ASSERT_NE(merged->GetPinList(), nullptr);
  for (const char* number : {"1", "2"})
    EXPECT_EQ(merged->FindPinByNumber(number)->GetOwner(), merged->GetPlacement()) << number;
  delete first;
  delete merged;
}

// Undo and redo only move the design's level: a pin handed to its net must
// then lie where the version of its component current at that level lies,
// whichever version it was handed over with. U1 lies at (1, 1); its pin 1
// at 0.8 across, 1.8 once U1 is moved 1 to the right.
TEST_F(FillConnection, APinHandedToItsNetLiesWhereTheCurrentVersionLiesAfterUndoAndRedo) {
  PCBComponent* u1 = Component("U1");
  ASSERT_NE(u1, nullptr);
  const std::vector<PCBNetTerminal*> pins = Pins(sig_);
  ASSERT_EQ(pins.size(), 2u);
  PCBNetTerminal* pin1 = u1->FindPinByNumber("1");
  ASSERT_NE(pin1, nullptr);
  ASSERT_EQ(pin1->GetOwner(), u1->GetPlacement());
  ASSERT_NEAR(pin1->PositionIn(nullptr).x, 0.8, 1e-12);

  // The move, as an edit makes it: a new step, a version sharing the pins.
  const std::int32_t before = design_.GetEditLevel();
  design_.DiscardNewerSteps();
  design_.BeginEditStep();
  auto* moved = static_cast<PCBComponent*>(u1->Clone());
  moved->SetLink(u1);
  design_.StampItem(moved);
  u1->SetFlagged();
  ASSERT_EQ(design_.AddToHistory(moved), 0);
  moved->Translate(1.0, 0.0);
  ASSERT_EQ(moved->GetPinList(), u1->GetPinList());

  struct Step {
    const char* what;
    std::int32_t level;
    bool superseded;  // U1's superseded flag after the step
    bool gather;      // the net gathers its pins again after the step
    double x;         // pin 1 across
    PCBComponent* owner;
  };
  const Step steps[] = {
      {"after the move", before + 1, true, false, 1.8, moved},
      {"undone", before, false, false, 0.8, u1},
      {"redone", before + 1, true, false, 1.8, moved},
      {"undone, the net gathering its pins", before, false, true, 0.8, u1},
      {"redone after the net gathered its pins", before + 1, true, false, 1.8, moved},
  };
  for (const Step& step : steps) {
    design_.SetEditLevel(step.level);
    if (step.superseded)
      u1->SetFlagged();
    else
      u1->ClearFlagged();
    if (step.gather) ASSERT_EQ(Pins(sig_).size(), 2u) << step.what;
    EXPECT_EQ(pin1->GetOwner(), step.owner->GetPlacement()) << step.what;
    EXPECT_NEAR(pin1->PositionIn(nullptr).x, step.x, 1e-12) << step.what;
    EXPECT_NEAR(pin1->PositionIn(nullptr).y, 1.0, 1e-12) << step.what;
    // The current version draws and measures its own pins there too.
    const PCBItemContext own = step.owner->PlacementFor(&ctx_);
    EXPECT_NEAR(pin1->PositionIn(&own).x, step.x, 1e-12) << step.what;
  }
}

// A version that takes private copies of its pins must check those copies:
// rule shapes it kept from before name the pins its link keeps, which go
// with the link when the history is flattened.
TEST_F(FillConnection, AVersionTakingCopiesOfItsPinsChecksItsOwnPins) {
  PCBComponent* u1 = Component("U1");
  ASSERT_NE(u1, nullptr);
  auto* copy = static_cast<PCBComponent*>(u1->Clone());
  copy->SetLink(u1);
  auto pinsOf = [this](PCBComponent* component) {
    std::vector<PCBCheckShape*> shapes;
    component->CollectRuleShapes(&ctx_, &shapes);
    std::set<const PCBItem*> named;
    for (const PCBCheckShape* shape : shapes)
      if (shape->category == PCB_CATEGORY_COPPER) named.insert(shape->item);
    return named;
  };
  auto held = [](PCBComponent* component) {
    std::set<const PCBItem*> pins;
    for (CPtrDListNode* at = component->GetPinList()->GetHead(); at != nullptr; at = at->next)
      pins.insert(static_cast<PCBItem*>(at->data));
    return pins;
  };
  // Shared: the shapes name the shared pins.
  ASSERT_EQ(pinsOf(copy), held(u1));
  ASSERT_EQ(copy->Unshare(), 0);
  ASSERT_NE(held(copy), held(u1));
  EXPECT_EQ(pinsOf(copy), held(copy));
  delete copy;
}

// Flattening the history drops the version a moved component was copied
// from: the net's connections must still name pins the board holds.
TEST_F(FillConnection, FlatteningTheHistoryKeepsTheNetsConnectionsOnHeldPins) {
  Check(sig_);
  PCBComponent* u1 = Component("U1");
  ASSERT_NE(u1, nullptr);
  design_.DiscardNewerSteps();
  design_.BeginEditStep();
  auto* moved = static_cast<PCBComponent*>(u1->Clone());
  moved->SetLink(u1);
  design_.StampItem(moved);
  u1->SetFlagged();
  ASSERT_EQ(design_.AddToHistory(moved), 0);
  moved->Translate(1.0, 0.0);
  std::set<const PCBItem*> held;
  for (CPtrDListNode* at = moved->GetPinList()->GetHead(); at != nullptr; at = at->next)
    held.insert(static_cast<PCBItem*>(at->data));
  design_.CompactHistory();
  std::set<const PCBItem*> after;
  for (CPtrDListNode* at = moved->GetPinList()->GetHead(); at != nullptr; at = at->next)
    after.insert(static_cast<PCBItem*>(at->data));
  // The moved version keeps the very pins it shared, where it lies.
  EXPECT_EQ(after, held);
  EXPECT_EQ(Component("U1"), moved);
  EXPECT_NEAR(moved->FindPinByNumber("1")->PositionIn(nullptr).x, 1.8, 1e-12);
  ASSERT_NE(sig_->GetConnections(), nullptr);
  int ends = 0;
  for (PCBConnection* c = sig_->GetConnections()->First(); c != nullptr; c = sig_->GetConnections()->Next())
    for (const PCBItem* pin : {c->pin1, c->pin2})
      if (pin != nullptr) {
        ++ends;
        EXPECT_TRUE(after.count(pin) == 1) << "a connection names a pin no component holds";
      }
  EXPECT_GT(ends, 0);
}

}  // namespace
}  // namespace fill_connection_test
