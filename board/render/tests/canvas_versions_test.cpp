// The window canvas's steps over a board with a component and a net: the
// pins a component handed to its net follow the version current after a
// move, an undo and a redo, and a moved or turned net keeps its segments
// and vias, moved, with the old net back after an undo; every revision of
// a net makes one version linked once to the net it replaces.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/model/pin_changes.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/graphic_items.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace {
namespace canvas_versions_test {

// U1 at (1, 1): pin 1 at -0.2 across from it, pin 2 at 0.2. SIG joins
// them and has two segments and a via. WIDE, another type of the
// package, has its pins at -0.5 and 0.5; HALF has pin 1 at -0.5 and no
// place for the package's P2.
const char kBoard[] =
    "*footprint TWO 2 SMT\n@pins\npin 1 -0.2 0 0 RND smtTop\npin 2 0.2 0 0 REC smtTop\n"
    "*footprint WIDE 2 SMT\n@pins\npin 1 -0.5 0 0 RND smtTop\npin 2 0.5 0 0 REC smtTop\n"
    "*footprint HALF 1 SMT\n@pins\npin 1 -0.5 0 0 RND smtTop\n"
    "*package P2\n@types 1\ng P2 A\n@pinout\nt TWO\ng P2\np P1 1\np P2 2\nt WIDE\ng P2\np P1 1\np P2 2\n"
    "t HALF\ng P2\np P1 1\np P2 3\n"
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
    "*net SIG\n+ U1.1 U1.2\n@via Component Solder 0.7 0.5 VIA40 0 TBP\n"
    "@seg Component 0.5 0.3 1.5 0.3 0.003 0 -\n@seg Component 1.5 0.3 1.5 1.5 0.003 0 -\n";

class CanvasVersions : public ::testing::Test {
 protected:
  void SetUp() override { Read(kBoard); }
  void Read(const std::string& text) {
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    dir_.write("work/in.tza", text);
    CManagedFile in(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    ASSERT_EQ(design_.ReadBoardFile(&ctx_, &in), 0);
    ASSERT_EQ(design_.ResyncPadstacks(), 0);
    design_.BindPadstacks(&ctx_);
  }
  // The one current version of U1.
  PCBComponent* U1() {
    PCBComponent* found = nullptr;
    int count = 0;
    PCBLiveWalk walk(design_);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      auto* component = dynamic_cast<PCBComponent*>(item);
      if (component == nullptr || item->IsFlagged()) continue;
      found = component;
      ++count;
    }
    return count == 1 ? found : nullptr;
  }
  PCBNet* Sig() { return static_cast<PCBNet*>(design_.FindNetByName("SIG")); }
  void Select(PCBItem* item) {
    item->SetSelected(1);
    canvas_.selection->AddTail(item);
  }
  // The net gathers its pins, as its connectivity check does.
  void Gather() {
    PCBItemList list;
    ASSERT_EQ(Sig()->CollectPins(&ctx_, &list), 0);
    ASSERT_EQ(list.GetCount(), 2);
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBWindowCanvas canvas_{&design_, nullptr};
};

// U1 moved 1 to the right: pin 1 lies at 1.8 across (0.8 before), and its
// net's copy of it is the very pin U1 holds.
TEST_F(CanvasVersions, PinsHandedToTheNetLieWhereTheCurrentComponentLies) {
  PCBComponent* original = U1();
  ASSERT_NE(original, nullptr);
  PCBNetTerminal* pin1 = original->FindPinByNumber("1");
  ASSERT_NE(pin1, nullptr);
  Gather();
  ASSERT_EQ(pin1->GetOwner(), original->GetPlacement());
  ASSERT_NEAR(pin1->PositionIn(nullptr).x, 0.8, 1e-12);

  Select(original);
  PCBPlacement move;
  move.dx = -1.0;  // a placement moves by minus its translation
  ASSERT_EQ(canvas_.TransformSelection(&move), 0);
  PCBComponent* moved = U1();
  ASSERT_NE(moved, original);
  ASSERT_EQ(moved->GetPinList(), original->GetPinList());

  struct Step {
    const char* what;
    bool gatherFirst;  // the net gathers its pins before the step
    void (PCBWindowCanvas::*act)();
    PCBComponent* current;
    double x;
  };
  const Step steps[] = {
      {"undo", false, &PCBWindowCanvas::Undo, original, 0.8},
      {"redo", false, &PCBWindowCanvas::Redo, moved, 1.8},
      {"undo after the net gathered its pins", true, &PCBWindowCanvas::Undo, original, 0.8},
      {"redo after the net gathered its pins", true, &PCBWindowCanvas::Redo, moved, 1.8},
  };
  EXPECT_EQ(pin1->GetOwner(), moved->GetPlacement()) << "moved";
  EXPECT_NEAR(pin1->PositionIn(nullptr).x, 1.8, 1e-12) << "moved";
  for (const Step& step : steps) {
    if (step.gatherFirst) Gather();
    (canvas_.*step.act)();
    ASSERT_EQ(U1(), step.current) << step.what;
    EXPECT_EQ(pin1->GetOwner(), step.current->GetPlacement()) << step.what;
    EXPECT_NEAR(pin1->PositionIn(nullptr).x, step.x, 1e-12) << step.what;
    EXPECT_NEAR(pin1->PositionIn(nullptr).y, 1.0, 1e-12) << step.what;
  }
}

struct Ends {
  double x1, y1, x2, y2;
};

std::vector<Ends> SegmentsOf(PCBNet* net) {
  std::vector<Ends> ends;
  if (net == nullptr || net->Segments() == nullptr) return ends;
  for (PCBSegment* s = net->Segments()->First(); s != nullptr; s = net->Segments()->Next())
    ends.push_back({s->x1, s->y1, s->x2, s->y2});
  return ends;
}

std::vector<PCBPoint> ViasOf(PCBNet* net) {
  std::vector<PCBPoint> centres;
  if (net == nullptr || net->Vias() == nullptr) return centres;
  for (PCBVia* v = net->Vias()->First(); v != nullptr; v = net->Vias()->Next()) {
    PCBPoint at;
    v->GetCentre(&at);
    centres.push_back(at);
  }
  return centres;
}

// Order-free comparison: a list may hold its members in another order.
void ExpectSegments(const std::vector<Ends>& got, const std::vector<Ends>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (const Ends& w : want) {
    int found = 0;
    for (const Ends& g : got)
      if (std::abs(g.x1 - w.x1) < 1e-9 && std::abs(g.y1 - w.y1) < 1e-9 && std::abs(g.x2 - w.x2) < 1e-9 &&
          std::abs(g.y2 - w.y2) < 1e-9)
        ++found;
    EXPECT_EQ(found, 1) << what << ": (" << w.x1 << ", " << w.y1 << ") - (" << w.x2 << ", " << w.y2 << ")";
  }
}

// The two segments (0.5, 0.3)-(1.5, 0.3) and (1.5, 0.3)-(1.5, 1.5) and the
// via at (0.7, 0.5), worked by hand: moved by (1, 2), and turned 90
// degrees about the origin, (x, y) -> (-y, x).
TEST_F(CanvasVersions, AMovedOrTurnedNetKeepsItsSegmentsAndViasAndUndoBringsTheOldNetBack) {
  const std::vector<Ends> before = {{0.5, 0.3, 1.5, 0.3}, {1.5, 0.3, 1.5, 1.5}};
  struct Case {
    const char* what;
    PCBPlacement placement;
    std::vector<Ends> segments;
    PCBPoint via;
  };
  PCBPlacement move;
  move.dx = -1.0;
  move.dy = -2.0;
  PCBPlacement turn;
  turn.a = 90.0;
  const Case cases[] = {
      {"moved by (1, 2)", move, {{1.5, 2.3, 2.5, 2.3}, {2.5, 2.3, 2.5, 3.5}}, {1.7, 2.5}},
      {"turned 90 degrees", turn, {{-0.3, 0.5, -0.3, 1.5}, {-0.3, 1.5, -1.5, 1.5}}, {-0.5, 0.7}},
  };
  for (const Case& c : cases) {
    PCBNet* old = Sig();
    ASSERT_NE(old, nullptr) << c.what;
    canvas_.selection->RemoveAll();
    Select(old);
    ASSERT_EQ(canvas_.TransformSelection(&c.placement), 0) << c.what;
    PCBNet* copy = Sig();
    ASSERT_NE(copy, old) << c.what;
    ExpectSegments(SegmentsOf(copy), c.segments, c.what);
    const std::vector<PCBPoint> vias = ViasOf(copy);
    ASSERT_EQ(vias.size(), 1u) << c.what;
    EXPECT_NEAR(vias[0].x, c.via.x, 1e-9) << c.what;
    EXPECT_NEAR(vias[0].y, c.via.y, 1e-9) << c.what;
    // The old net kept its own copper where it was.
    ExpectSegments(SegmentsOf(old), before, c.what);

    canvas_.Undo();
    EXPECT_EQ(Sig(), old) << c.what;
    ExpectSegments(SegmentsOf(Sig()), before, c.what);
    const std::vector<PCBPoint> back = ViasOf(Sig());
    ASSERT_EQ(back.size(), 1u) << c.what;
    EXPECT_NEAR(back[0].x, 0.7, 1e-9) << c.what;
    EXPECT_NEAR(back[0].y, 0.5, 1e-9) << c.what;
    canvas_.Redo();
    EXPECT_EQ(Sig(), copy) << c.what;
    canvas_.Undo();
  }
}

// The status line as the main window would show it.
class StatusLine : public PCBMainLayerBoxes {
 public:
  int ShowStatusText(const char* text) override {
    shown.push_back(text != nullptr ? text : "");
    return 1;
  }
  std::vector<std::string> shown;
};

// Two nets that cross inside a keep-in: A from (1, 1) to (3, 1), B from
// (2, 0.5) to (2, 1.5), both 10 mil wide on the top copper.
const char kCrossing[] =
    "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
    "*Layers\n"
    "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
    "@layer [BoardKeepin] BoardSigKeepin -D-- 192 0 0\n"
    "@layer [Top] Component SD-- 255 0 0\n"
    "@layer [Bottom] Solder SD-- 0 0 255\n"
    "@layer [DRC] DRC -D-- 255 255 0\n"
    "@currentLayer Component\n"
    "*keepIn BoardSigKeepin 0\n"
    "@seg BoardSigKeepin 0 0 4 0 0.01 0 -\n@seg BoardSigKeepin 4 0 4 4 0.01 0 -\n"
    "@seg BoardSigKeepin 4 4 0 4 0.01 0 -\n@seg BoardSigKeepin 0 4 0 0 0.01 0 -\n"
    "*net A\n@seg Component 1 1 3 1 0.01 0.006 -\n"
    "*net B\n@seg Component 2 0.5 2 1.5 0.01 0.006 -\n";

// A list that sets a segment's width (in the design's units, mil).
struct SegmentWidth {
  explicit SegmentWidth(const char* width) {
    auto* attr = new PCBAttribute(PCBKey::SEG_WIDTH);
    attr->SetValue(width);
    list.Append(attr);
  }
  PCBAttributeList list;
};

TEST(CanvasCheckedRevision, TheRevisedSelectionIsCheckedOnLineAndItsErrorsCounted) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", kCrossing);
  PCBDesign design;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  {
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  }
  PCBWindowCanvas canvas(&design, nullptr);
  StatusLine status;
  PCBMainLayerBoxes* before = SetMainLayerBoxes(&status);

  PCBItem* b = design.FindNetByName("B");
  ASSERT_NE(b, nullptr);
  b->SetSelected(1);
  canvas.selection->AddTail(b);
  const std::int32_t level = design.GetEditLevel();
  EXPECT_EQ(canvas.ReviseSelectionChecked(nullptr), -1);
  EXPECT_EQ(design.GetPendingRedrawCount(), 0);

  struct Case {
    const char* what;
    std::uint32_t options;  // the on-line check's option bits
    std::size_t errors;     // what the design's list holds afterwards
    const char* lastShown;  // the status line's last text ("" none)
  };
  const Case cases[] = {
      {"on-line check off", 0x20, 0, ""},
      {"on-line check on: B crosses A once", 0x30, 1, "Total Design Rule Violations: 1"},
  };
  int round = 0;
  for (const Case& c : cases) {
    ++round;
    design.SetEnvironmentOptions(c.options);
    status.shown.clear();
    PCBItem* old = static_cast<PCBItem*>(canvas.selection->GetHead()->data);
    SegmentWidth twenty(round == 1 ? "20" : "30");
    EXPECT_EQ(canvas.ReviseSelectionChecked(&twenty.list), 0) << c.what;
    EXPECT_EQ(design.GetEditLevel(), level + round) << c.what;
    EXPECT_EQ(design.GetPendingRedrawCount(), round) << c.what;
    ASSERT_EQ(canvas.selection->GetCount(), 1) << c.what;
    auto* revised = static_cast<PCBNet*>(canvas.selection->GetHead()->data);
    ASSERT_NE(revised, old) << c.what;
    EXPECT_TRUE(old->IsFlagged()) << c.what;
    ASSERT_NE(revised->Links(), nullptr) << c.what;
    EXPECT_EQ(revised->Links()->GetCount(), 1) << c.what;  // linked once
    ASSERT_NE(revised->Segments()->First(), nullptr) << c.what;
    EXPECT_NEAR(revised->Segments()->First()->width, round == 1 ? 0.02 : 0.03, 1e-12) << c.what;
    EXPECT_EQ(static_cast<std::size_t>(design.GetErrors().GetCount()), c.errors) << c.what;
    EXPECT_EQ(status.shown.empty() ? std::string() : status.shown.back(), c.lastShown) << c.what;
  }
  SetMainLayerBoxes(before);
}

// A selected net is revised by its own revision in both members that
// revise without a check: the selection's and every current item's. Only
// B is selected, so A, revised with the rest, answers itself and stays.
TEST(CanvasNetRevision, TheSelectionsAndAllItemsRevisionsReviseASelectedNet) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", kCrossing);
  PCBDesign design;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  {
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  }
  PCBWindowCanvas canvas(&design, nullptr);
  PCBItem* a = design.FindNetByName("A");
  PCBItem* b = design.FindNetByName("B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  b->SetSelected(1);
  canvas.selection->AddTail(b);
  const std::int32_t level = design.GetEditLevel();

  SegmentWidth twenty("20");
  EXPECT_EQ(canvas.ReviseSelection(&twenty.list), 0);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  ASSERT_EQ(canvas.selection->GetCount(), 1);
  auto* revised = static_cast<PCBNet*>(canvas.selection->GetHead()->data);
  ASSERT_NE(revised, b);
  EXPECT_TRUE(b->IsFlagged());
  ASSERT_NE(revised->Links(), nullptr);
  EXPECT_EQ(revised->Links()->GetCount(), 1);
  ASSERT_NE(revised->Segments()->First(), nullptr);
  EXPECT_NEAR(revised->Segments()->First()->width, 0.02, 1e-12);

  SegmentWidth thirty("30");
  EXPECT_EQ(canvas.ReviseAllItemsBy(&thirty.list, 0), 0);
  EXPECT_EQ(design.GetEditLevel(), level + 2);
  ASSERT_EQ(canvas.selection->GetCount(), 1);
  auto* again = static_cast<PCBNet*>(canvas.selection->GetHead()->data);
  ASSERT_NE(again, revised);
  // Linked once, to the version it replaced.
  ASSERT_NE(again->Links(), nullptr);
  ASSERT_EQ(again->Links()->GetCount(), 1);
  EXPECT_EQ(again->Links()->GetHead()->data, revised);
  EXPECT_TRUE(revised->IsFlagged());
  ASSERT_NE(again->Segments()->First(), nullptr);
  EXPECT_NEAR(again->Segments()->First()->width, 0.03, 1e-12);
  // A keeps its one version and its 10 mil.
  EXPECT_FALSE(a->IsFlagged());
  EXPECT_EQ(design.FindNetByName("A"), a);
  EXPECT_NEAR(static_cast<PCBNet*>(a)->Segments()->First()->width, 0.01, 1e-12);
}

// The record is made on first use and grows with each component's pins;
// applied, every current net ending on a replaced pin gets a version
// whose connection ends lie on the new pin, in the selection and in the
// open step; a net ending on none of them stays.
TEST_F(CanvasVersions, APinChangeMovesTheNetsConnectionEndsToTheNewPins) {
  PCBComponent* u1 = U1();
  ASSERT_NE(u1, nullptr);
  PCBNetTerminal* pin1 = u1->FindPinByNumber("1");
  ASSERT_NE(pin1, nullptr);
  PCBNet* sig = Sig();
  ASSERT_NE(sig, nullptr);
  ASSERT_NE(sig->GetConnections(), nullptr);
  PCBConnection* rat = sig->GetConnections()->First();
  ASSERT_NE(rat, nullptr);
  // Pin 1 at (0.8, 1), pin 2 at (1.2, 1).
  ASSERT_NEAR(std::min(rat->x1, rat->x2), 0.8, 1e-12);

  EXPECT_EQ(canvas_.PendingPinChanges(), nullptr);
  EXPECT_EQ(canvas_.ApplyPinChanges(), 0);  // nothing recorded

  // The new pin 1 that takes the old one's place, half an inch further
  // left: (0.3, 1) with U1's placement, which the old pin has once its
  // net gathered it.
  Gather();
  ASSERT_EQ(pin1->GetOwner(), u1->GetPlacement());
  std::unique_ptr<PCBItem> fresh(pin1->Clone());
  auto* moved = static_cast<PCBNetTerminal*>(fresh.get());
  moved->SetPosition(pin1->GetX() - 0.5, pin1->GetY());
  // As a footprint change hands it over: with its old pin's owner and id.
  moved->SetOwner(pin1->GetOwner());
  ASSERT_EQ(moved->GetId(), pin1->GetId());
  PCBItemList olds;
  olds.AddTail(pin1);
  PCBItemList news;
  news.AddTail(moved);
  canvas_.RecordPinChange(&olds, &news, nullptr, u1->GetComponentId());
  ASSERT_NE(canvas_.PendingPinChanges(), nullptr);
  EXPECT_EQ(canvas_.PendingPinChanges()->oldPins.Count(), 1);
  EXPECT_EQ(canvas_.PendingPinChanges()->newPins.Count(), 1);
  // A component with no net: nothing to do for it.
  canvas_.RecordPinChange(nullptr, nullptr, nullptr, 9999);
  EXPECT_EQ(canvas_.PendingPinChanges()->componentIds.size(), 2u);

  canvas_.DiscardNewerSteps();
  canvas_.BeginEditStep();
  Select(sig);
  EXPECT_EQ(canvas_.ApplyPinChanges(), 0);
  EXPECT_EQ(canvas_.PendingPinChanges(), nullptr);  // applied once
  PCBNet* version = Sig();
  ASSERT_NE(version, sig);
  EXPECT_TRUE(sig->IsFlagged());
  ASSERT_NE(version->Links(), nullptr);
  EXPECT_EQ(version->Links()->GetCount(), 1);  // linked once, to SIG
  EXPECT_EQ(version->Links()->GetHead()->data, sig);
  EXPECT_EQ(version->GetEditLevel(), design_.GetEditLevel());
  ASSERT_EQ(canvas_.selection->GetCount(), 1);
  EXPECT_EQ(canvas_.selection->GetHead()->data, version);
  EXPECT_EQ(design_.GetPendingRedrawCount(), 1);
  PCBConnection* moved_rat = version->GetConnections()->First();
  ASSERT_NE(moved_rat, nullptr);
  EXPECT_NEAR(std::min(moved_rat->x1, moved_rat->x2), 0.3, 1e-12);
  EXPECT_NEAR(std::max(moved_rat->x1, moved_rat->x2), 1.2, 1e-12);
  // The old version keeps its ends.
  EXPECT_NEAR(std::min(rat->x1, rat->x2), 0.8, 1e-12);
}

// U1 takes another footprint through the window's revision; SIG's
// connection follows in a version of SIG of the same step, and the SIG
// before keeps its connection with the ends at 0.8 and 1.2. On WIDE both
// ends move, to 1 - 0.5 and 1 + 0.5. On HALF pin 2 has no place: SIG's
// connections are rebuilt over the same pins (a new connection), its U1.1
// end at 1 - 0.5 and its U1.2 end where the pin was. Undo brings U1 and
// that SIG with its own connection back, Redo the new ones; the next case
// starts from the board as read again.
TEST_F(CanvasVersions, AFootprintChangeMovesTheConnectionEndsInTheSameStepAndUndoTakesThemBack) {
  auto ends = [](PCBNet* net) {
    PCBConnection* c = net->GetConnections()->First();
    return c != nullptr ? std::vector<double>{std::min(c->x1, c->x2), std::max(c->x1, c->x2)}
                        : std::vector<double>{};
  };
  auto near = [](std::vector<double> got, std::vector<double> want) {
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
      if (std::fabs(got[i] - want[i]) > 1e-12) return false;
    return true;
  };
  struct Case {
    const char* footprint;
    std::vector<double> after;
  };
  const Case cases[] = {{"WIDE", {0.5, 1.5}}, {"HALF", {0.5, 1.2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.footprint);
    PCBComponent* u1 = U1();
    ASSERT_NE(u1, nullptr);
    PCBNet* sig = Sig();
    ASSERT_NE(sig, nullptr);
    Gather();
    PCBConnection* line = sig->GetConnections()->First();
    ASSERT_TRUE(near(ends(sig), {0.8, 1.2}));

    Select(u1);
    PCBAttributeList change;
    auto* footprint = new PCBAttribute(PCBKey::FOOTPRINT);
    footprint->SetValue(c.footprint);
    change.Append(footprint);
    const std::int32_t level = design_.GetEditLevel();
    ASSERT_EQ(canvas_.ReviseSelectionChecked(&change), 0);
    EXPECT_EQ(canvas_.PendingPinChanges(), nullptr);
    PCBComponent* changed = U1();
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(changed, u1);
    PCBNet* after = Sig();
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after, sig);
    EXPECT_EQ(after->GetEditLevel(), level + 1);
    EXPECT_EQ(changed->GetEditLevel(), level + 1);
    EXPECT_TRUE(near(ends(after), c.after));
    ASSERT_EQ(sig->GetConnections()->First(), line);
    EXPECT_TRUE(near(ends(sig), {0.8, 1.2}));

    canvas_.Undo();
    EXPECT_EQ(design_.GetEditLevel(), level);
    EXPECT_EQ(U1(), u1);
    ASSERT_EQ(Sig(), sig);
    EXPECT_EQ(Sig()->GetConnections()->First(), line);
    EXPECT_TRUE(near(ends(Sig()), {0.8, 1.2}));
    canvas_.Redo();
    EXPECT_EQ(U1(), changed);
    ASSERT_EQ(Sig(), after);
    EXPECT_TRUE(near(ends(Sig()), c.after));
    // Back to the board as read for the next case, whose edit discards
    // this one.
    canvas_.Undo();
    ASSERT_EQ(U1(), u1);
  }
}

// The board above with more of SIG's copper: from (0.5, 0.3) up to
// (0.5, 1), and from (1.5, 1) over (2, 1) and (2, 0.3) back to (1.5, 0.3).
// Lines are joined where segments end, so on TWO the copper meets neither
// pin (0.8 and 1.2 at y 1, pads 0.05 across) and SIG's line is unrouted;
// on WIDE both pins, at (0.5, 1) and (1.5, 1), lie on segment ends of one
// run of copper and the line is routed.
class CanvasRouting : public CanvasVersions {
 protected:
  void SetUp() override { 
    Read(std::string(kBoard) +
         "@seg Component 0.5 0.3 0.5 1 0.003 0 -\n@seg Component 1.5 1 2 1 0.003 0 -\n"
         "@seg Component 2 1 2 0.3 0.003 0 -\n@seg Component 2 0.3 1.5 0.3 0.003 0 -\n");
  }
  // The routed state (0 routed, 1 unrouted) of SIG's only line.
  int Shown(PCBNet* net) {
    PCBConnection* line = net != nullptr ? net->GetConnections()->First() : nullptr;
    return line != nullptr ? line->shown : -1;
  }
};

// Both revisions change U1's footprint to WIDE in one step: the version of
// SIG the step makes knows its line is routed at once, and the SIG before
// still knows its own is not; Undo gives that SIG back.
TEST_F(CanvasRouting, AFootprintChangeThatJoinsThePinsShowsTheLineRoutedInTheSameStep) {
  enum Member { PLAIN, CHECKED };
  for (const Member member : {PLAIN, CHECKED}) {
    SCOPED_TRACE(member == PLAIN ? "ReviseSelection" : "ReviseSelectionChecked");
    PCBComponent* u1 = U1();
    ASSERT_NE(u1, nullptr);
    PCBNet* sig = Sig();
    ASSERT_NE(sig, nullptr);
    Gather();
    ASSERT_GE(design_.RefreshConnections(&canvas_), 0);
    ASSERT_EQ(Shown(sig), 1);

    canvas_.selection->RemoveAll();
    Select(u1);
    PCBAttributeList change;
    auto* footprint = new PCBAttribute(PCBKey::FOOTPRINT);
    footprint->SetValue("WIDE");
    change.Append(footprint);
    const std::int32_t level = design_.GetEditLevel();
    ASSERT_EQ(member == PLAIN ? canvas_.ReviseSelection(&change) : canvas_.ReviseSelectionChecked(&change), 0);
    PCBNet* after = Sig();
    ASSERT_NE(after, sig);
    EXPECT_EQ(after->GetEditLevel(), level + 1);
    EXPECT_EQ(Shown(after), 0);
    EXPECT_EQ(Shown(sig), 1);
    canvas_.Undo();
    ASSERT_EQ(Sig(), sig);
    EXPECT_EQ(Shown(Sig()), 1);
    ASSERT_EQ(U1(), u1);
  }
}

// SIG's line marked routed by hand on TWO, where it is not: the refresh
// after an attribute change puts it right only when SIG is among the
// selection and current; a selection without a net, a superseded SIG, or
// no canvas leaves it.
TEST_F(CanvasRouting, TheRefreshAfterAttributesTakesOnlyTheSelectionsNets) {
  PCBNet* sig = Sig();
  ASSERT_NE(sig, nullptr);
  Gather();
  ASSERT_GE(design_.RefreshConnections(&canvas_), 0);
  ASSERT_EQ(Shown(sig), 1);
  sig->GetConnections()->First()->shown = 0;

  EXPECT_EQ(design_.RefreshAfterAttributes(nullptr), -1);
  EXPECT_EQ(Shown(sig), 0);
  Select(U1());
  EXPECT_EQ(design_.RefreshAfterAttributes(&canvas_), 0);
  EXPECT_EQ(Shown(sig), 0);
  Select(sig);
  sig->SetFlagged();
  EXPECT_EQ(design_.RefreshAfterAttributes(&canvas_), 0);
  EXPECT_EQ(Shown(sig), 0);
  sig->ClearFlagged();
  EXPECT_EQ(design_.RefreshAfterAttributes(&canvas_), 1);  // one line changed
  EXPECT_EQ(Shown(sig), 1);
  // The same net listed twice is worked out once, and again finds nothing.
  Select(sig);
  EXPECT_EQ(design_.RefreshAfterAttributes(&canvas_), 0);
}

// An item holding only the model's canvas makes the window's steps: the
// stamp takes the design's level, and discarding the undone steps also
// takes their versions off the window's selection.
TEST_F(CanvasVersions, TheModelsCanvasReachesTheWindowsStepOperations) {
  PCBCanvas* model = &canvas_;
  PCBComponent* original = U1();
  ASSERT_NE(original, nullptr);
  const std::int32_t base = design_.GetEditLevel();
  Select(original);
  PCBPlacement move;
  move.dx = -1.0;
  ASSERT_EQ(canvas_.TransformSelection(&move), 0);
  PCBItem* moved = static_cast<PCBItem*>(canvas_.selection->GetHead()->data);
  ASSERT_EQ(moved->GetEditLevel(), base + 1);
  canvas_.Undo();
  // The undone copy selected again, as a tool might hold it.
  canvas_.selection->AddTail(moved);
  model->DiscardNewerSteps();
  EXPECT_EQ(canvas_.selection->GetCount(), 0);
  EXPECT_FALSE(design_.GetItems().Contains(moved));
  model->BeginEditStep();
  EXPECT_EQ(design_.GetEditLevel(), base + 1);
  PCBGraphicLine line(0, 0, 1, 0, 0.01, design_.GetLayerTable()->GetTop());
  model->StampItem(&line);
  EXPECT_EQ(line.GetEditLevel(), base + 1);
}

}  // namespace canvas_versions_test
}  // namespace
