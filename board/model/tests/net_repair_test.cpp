// A net's repair and connectivity: the canonical form of its copper after
// an edit (redundant vias, splits at pads, vias and crossings, collinear
// overlaps), the routed state of its connections and the splitting of
// floating copper. The small cases are worked by hand at each row; the
// random nets are checked by shapely and networkx (net_repair_reference.py)
// from the geometry alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/connection.h"
#include "board/model/fill_regeneration.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/item_iter.h"
#include "board/model/pcb_attribute.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_connectivity.h"
#include "board/model/net_copper.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/pcb_item_list.h"
#include "board/model/poly_item_iter.h"
#include "board/model/segment.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/via.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace net_repair_test {

// A plain aggregate, so the tables can write a segment as a braced list. Fill and the random test
// use layer as an index into layers, so it must stay within 0 to 2.
struct Seg {
  double x1, y1, x2, y2, width;
  int layer;  // 0 top, 1 inner, 2 bottom
};
// start and end index layers as Seg::layer does, and both ends belong to the span: {1, 0, 0, 2} is
// a via at (1,0) through all three layers, {1, 0, 0, 0} one on the top layer alone.
struct Via {
  double x, y;
  int start, end;
};
// Carries no id or layers: AddPins gives the id by position in the list and makes each pin run
// from top to bottom.
struct Pin {
  double x, y;
};

class NetRepair : public ::testing::Test {
 protected:
  // Sets up a design over three layers of the table. The layers are looked up by name, but the
  // tests address them by index: the one named SilkTop serves as the middle layer.
  NetRepair() : table(0, 1) {
    layers[0] = table.FindByName("Component", 0);
    layers[1] = table.FindByName("SilkTop", 0);
    layers[2] = table.FindByName("Solder", 0);
    // Orders 1, 2, 3 put layers[1] between the other two, which is what lets an index pair such as
    // 0-2 stand for a span that includes the middle layer.
    for (int i = 0; i < 3; ++i) layers[i]->SetOrder(i + 1);
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
    // The context and the canvas both refer to objects of the fixture. A test that puts another
    // canvas here must restore this one before its own goes out of scope.
    ctx.canvas = &seams.canvas;
    seams.canvas.design = &design;
  }

  // Through pins of net 1 on a component of the design: pin ids 101, 102, ...
  std::vector<PCBNetTerminal*> AddPins(const std::vector<Pin>& pins) {
    // Ids follow from the number of components made so far. On the first call components is 0, so
    // the second pin gets 100 * 1 + 1 + 1 = 102; on the second call the ids start at 201. An empty
    // list still adds a component, without pins, and uses up a number.
    std::vector<TestBoardComponent::PinSpec> specs;
    for (std::size_t i = 0; i < pins.size(); ++i)
      specs.push_back(
          {std::to_string(i + 1), static_cast<std::int32_t>(100 * (components + 1) + 1 + i), pins[i].x, pins[i].y});
    TestBoardComponent* u = AddTestComponent(design, "U" + std::to_string(++components), components, specs);
    std::vector<PCBNetTerminal*> out;
    for (std::size_t i = 0; i < pins.size(); ++i) {
      PCBNetTerminal* pin = u->Pin(std::to_string(i + 1));
      // Spanning layers 0 to 2 makes it a through pin. Net id 1 is the id Fill gives a net, so
      // pins and copper count as the same net.
      pin->SetLayers(layers[0], layers[2]);
      pin->SetNetId(1);
      out.push_back(pin);
    }
    return out;
  }
  // Deletes the components of the design.
  void ClearDesign() {
    // The item is deleted inside the loop and its node afterwards by RemoveAll, so n->next is
    // still readable. Pin pointers from earlier AddPins calls dangle after this, and the
    // components counter keeps its value.
    for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next)
      delete static_cast<PCBItem*>(n->data);
    design.GetItems().RemoveAll();
  }
  // Gives the net id 1 and new members that it owns, in the order of the lists. Vias are numbered
  // from 1. With both lists empty it just sets the id, which some tests use on purpose.
  void Fill(PCBNet* net, const std::vector<Seg>& segs, const std::vector<Via>& vias) {
    net->SetNetId(1);
    for (const Seg& s : segs) net->AddSegment(new PCBSegment(s.x1, s.y1, s.x2, s.y2, s.width, 0, layers[s.layer]));
    int id = 0;
    for (const Via& v : vias) net->AddVia(new PCBVia(v.x, v.y, 0, layers[v.start], layers[v.end], ++id));
  }
  // The connection takes the pins' positions as they are now. If a pin is moved later, the
  // connection keeps the old coordinates until its ends are moved too, which the tests on moved
  // pins rely on.
  void Connect(PCBNet* net, PCBNetTerminal* a, PCBNetTerminal* b) {
    net->AddConnection(new PCBConnection(a->GetX(), a->GetY(), 1, a->GetId(), b->GetX(), b->GetY(), 1, b->GetId(),
                                         &ctx));
  }
  // Turns a layer back into the index the tables use. A layer that is none of the three gives -1,
  // which then appears in the text as L-1 and fails the comparison visibly.
  int LayerIndex(const PCBLayer* layer) const {
    for (int i = 0; i < 3; ++i)
      if (layers[i] == layer) return i;
    return -1;
  }
  // Each segment as "L<layer> (x,y)-(x,y) w<width>", the lesser end first,
  // sorted.
  std::vector<std::string> Pieces(PCBNet* net) const {
    // The order in which repair leaves the pieces and the direction of each one are dropped, so a
    // test states the geometry alone. %g prints six significant digits, so a deviation such as 1
    // against 1.0000001 does not show here.
    std::vector<std::string> out;
    for (CPtrDListNode* n = net->Segments()->Items()->GetHead(); n != nullptr; n = n->next) {
      auto* s = static_cast<PCBSegment*>(n->data);
      std::pair<double, double> a{s->x1, s->y1}, b{s->x2, s->y2};
      // Pairs compare by x and then by y: a segment from (9,9) to (9,8) is printed as (9,8)-(9,9).
      if (b < a) std::swap(a, b);
      char text[128];
      std::snprintf(text, sizeof text, "L%d (%g,%g)-(%g,%g) w%g", LayerIndex(s->layer), a.first, a.second,
                    b.first, b.second, s->width);
      out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Unlike Pieces this keeps the order of the net's list, so expected vias must be written in that
  // order, as in the row that keeps 0-0 before 1-2.
  std::vector<std::string> ViaPlaces(PCBNet* net) const {
    std::vector<std::string> out;
    for (CPtrDListNode* n = net->Vias()->Items()->GetHead(); n != nullptr; n = n->next) {
      auto* v = static_cast<PCBVia*>(n->data);
      char text[96];
      std::snprintf(text, sizeof text, "(%g,%g) %d-%d", v->GetX(), v->GetY(), LayerIndex(v->GetStartLayer()),
                    LayerIndex(v->GetEndLayer()));
      out.push_back(text);
    }
    return out;
  }

  // Members are destroyed in reverse order of declaration: the context and the design go first,
  // then the layer table and the canvas they point to. Moving design above table or seams would
  // turn that round.
  BoardSeams seams;
  PCBLayerTable table;
  PCBDesign design;
  PCBItemContext ctx;
  // Pointers into table, indexed as Seg::layer and Via::start are.
  PCBLayer* layers[3] = {};
  // Counts the components made by AddPins and so determines pin ids. ClearDesign does not reset
  // it; a test that clears the design and expects ids from 101 again has to set it to 0.
  int components = 0;
};

// Each row is repaired twice. A split happens where a pin, a fitting via or another segment on the
// layer touches a segment's inside: the diagonals (0,0)-(2,2) and (0,2)-(2,0) both break at (1,1),
// giving four pieces. Collinear segments merge if layer and width agree and nothing else meets at
// the joint: (0,0)-(1,0) and (1,0)-(2,0) become one, but stay two with a via or a third segment at
// (1,0).
TEST_F(NetRepair, TheEdgeCasesOfRepair) {
  // The strings in pieces must be listed in sorted order, since Pieces sorts its result; viasLeft
  // follows the order of the net's vias. what is printed when a row fails.
  struct Case {
    const char* what;
    std::vector<Seg> segs;
    std::vector<Via> vias;
    std::vector<Pin> pins;
    std::vector<std::string> pieces;
    std::vector<std::string> viasLeft;
  } cases[] = {
      {"two vias at one place on overlapping spans: the later goes",
       {{0, 0, 1, 0, 0.01, 0}},
       {{1, 0, 0, 2}, {1, 0, 0, 1}},
       {},
       {"L0 (0,0)-(1,0) w0.01"},
       {"(1,0) 0-2"}},
      {"on disjoint spans both stay",
       {{0, 0, 1, 0, 0.01, 0}},
       {{1, 0, 0, 0}, {1, 0, 1, 2}},
       {},
       {"L0 (0,0)-(1,0) w0.01"},
       {"(1,0) 0-0", "(1,0) 1-2"}},
      {"a via on a pin of the net goes",
       {{0, 0, 1, 0, 0.01, 0}},
       {{1, 0, 0, 2}},
       {{1, 0}},
       {"L0 (0,0)-(1,0) w0.01"},
       {}},
      {"a via inside a segment splits it",
       {{0, 0, 2, 0, 0.01, 0}},
       {{0.5, 0, 0, 2}},
       {},
       {"L0 (0,0)-(0.5,0) w0.01", "L0 (0.5,0)-(2,0) w0.01"},
       {"(0.5,0) 0-2"}},
      {"a via at a segment's end only marks it",
       {{0, 0, 2, 0, 0.01, 0}},
       {{2, 0, 0, 2}},
       {},
       {"L0 (0,0)-(2,0) w0.01"},
       {"(2,0) 0-2"}},
      {"a via whose span misses the layer splits nothing",
       {{0, 0, 2, 0, 0.01, 2}},
       {{0.5, 0, 0, 1}},
       {},
       {"L2 (0,0)-(2,0) w0.01"},
       {"(0.5,0) 0-1"}},
      {"a pin inside a segment splits it",
       {{0, 0, 2, 0, 0.01, 0}, {5, 5, 6, 5, 0.01, 0}},
       {},
       {{1.5, 0}},
       {"L0 (0,0)-(1.5,0) w0.01", "L0 (1.5,0)-(2,0) w0.01", "L0 (5,5)-(6,5) w0.01"},
       {}},
      {"two crossing segments on one layer become four pieces",
       {{0, 0, 2, 2, 0.01, 0}, {0, 2, 2, 0, 0.01, 0}},
       {},
       {},
       {"L0 (0,0)-(1,1) w0.01", "L0 (0,2)-(1,1) w0.01", "L0 (1,1)-(2,0) w0.01", "L0 (1,1)-(2,2) w0.01"},
       {}},
      {"on different layers nothing happens",
       {{0, 0, 2, 2, 0.01, 0}, {0, 2, 2, 0, 0.01, 2}},
       {},
       {},
       {"L0 (0,0)-(2,2) w0.01", "L2 (0,2)-(2,0) w0.01"},
       {}},
      {"a segment ending on another's interior splits that one only",
       {{0, 0, 2, 0, 0.01, 0}, {1, 0, 1, 1, 0.01, 0}},
       {},
       {},
       {"L0 (0,0)-(1,0) w0.01", "L0 (1,0)-(1,1) w0.01", "L0 (1,0)-(2,0) w0.01"},
       {}},
      {"collinear, equal widths, overlapping by half: one segment",
       {{0, 0, 2, 0, 0.01, 0}, {1, 0, 3, 0, 0.01, 0}},
       {},
       {},
       {"L0 (0,0)-(3,0) w0.01"},
       {}},
      {"collinear, different widths: the earlier is cut back outside the later",
       {{0, 0, 2, 0, 0.01, 0}, {1, 0, 3, 0, 0.02, 0}},
       {},
       {},
       {"L0 (0,0)-(1,0) w0.01", "L0 (1,0)-(3,0) w0.02"},
       {}},
      {"a narrow segment inside a wider one splits the wider (wider first)",
       {{0, 0, 3, 0, 0.02, 0}, {1, 0, 2, 0, 0.01, 0}},
       {},
       {},
       {"L0 (0,0)-(1,0) w0.02", "L0 (1,0)-(2,0) w0.01", "L0 (2,0)-(3,0) w0.02"},
       {}},
      {"a narrow segment inside a wider one splits the wider (narrow first)",
       {{1, 0, 2, 0, 0.01, 0}, {0, 0, 3, 0, 0.02, 0}},
       {},
       {},
       {"L0 (0,0)-(1,0) w0.02", "L0 (1,0)-(2,0) w0.01", "L0 (2,0)-(3,0) w0.02"},
       {}},
      {"an equal segment inside another goes",
       {{0, 0, 3, 0, 0.01, 0}, {1, 0, 2, 0, 0.01, 0}},
       {},
       {},
       {"L0 (0,0)-(3,0) w0.01"},
       {}},
      {"collinear segments meeting end to end merge",
       {{0, 0, 1, 0, 0.01, 0}, {1, 0, 2, 0, 0.01, 0}},
       {},
       {},
       {"L0 (0,0)-(2,0) w0.01"},
       {}},
      {"not when a via at the meeting point joins both ends",
       {{0, 0, 1, 0, 0.01, 0}, {1, 0, 2, 0, 0.01, 0}},
       {{1, 0, 0, 2}},
       {},
       {"L0 (0,0)-(1,0) w0.01", "L0 (1,0)-(2,0) w0.01"},
       {"(1,0) 0-2"}},
      {"nor when a third segment meets there",
       {{0, 0, 1, 0, 0.01, 0}, {1, 0, 2, 0, 0.01, 0}, {1, 0, 1, 1, 0.01, 0}},
       {},
       {},
       {"L0 (0,0)-(1,0) w0.01", "L0 (1,0)-(1,1) w0.01", "L0 (1,0)-(2,0) w0.01"},
       {}},
      {"of different widths meeting end to end both stay",
       {{0, 0, 1, 0, 0.01, 0}, {1, 0, 2, 0, 0.02, 0}},
       {},
       {},
       {"L0 (0,0)-(1,0) w0.01", "L0 (1,0)-(2,0) w0.02"},
       {}},
      {"collinear on different layers stay",
       {{0, 0, 2, 0, 0.01, 0}, {1, 0, 3, 0, 0.01, 2}},
       {},
       {},
       {"L0 (0,0)-(2,0) w0.01", "L2 (1,0)-(3,0) w0.01"},
       {}},
  };
  // The design is cleared for each row because pins of net 1 influence repair. The row with a pin
  // at (1,0) drops the via there; left in place, that pin would also remove the via in the later
  // row where a via at (1,0) has to prevent a merge.
  for (const Case& c : cases) {
    PCBDesign caseDesign;
    ClearDesign();
    std::vector<PCBNetTerminal*> pins = AddPins(c.pins);
    PCBNet net;
    Fill(&net, c.segs, c.vias);
    // 0 means the repair succeeded, even when it changed nothing; -1 is failure.
    EXPECT_EQ(net.UpdateMasksAndRepair(&ctx, 0, 0), 0) << c.what;
    EXPECT_EQ(Pieces(&net), c.pieces) << c.what;
    EXPECT_EQ(ViaPlaces(&net), c.viasLeft) << c.what;
    // The joined marks are working marks only.
    for (PCBSegment* s = net.Segments()->First(); s != nullptr; s = net.Segments()->Next())
      EXPECT_EQ((s->startState | s->endState) & PCB_END_ANCHORED, 0u) << c.what;
    // Repair of the canonical form changes nothing.
    std::vector<std::string> once = Pieces(&net);
    // The second run meets the pieces the first one made. The halves left by the via at (0.5,0)
    // are collinear and equally wide, so a merge that overlooked the via would join them here and
    // the next split would undo it again.
    EXPECT_EQ(net.UpdateMasksAndRepair(&ctx, 0, 0), 0) << c.what;
    EXPECT_EQ(Pieces(&net), once) << c.what;
  }
}

TEST_F(NetRepair, WithoutContextOrCopperTheRepairFails) {
  PCBNet net;
  // Two segments, because a net with fewer than two members gives 0. The -1 below is therefore due
  // to the missing context.
  Fill(&net, {{0, 0, 1, 0, 0.01, 0}, {1, 0, 1, 1, 0.01, 0}}, {});
  EXPECT_EQ(net.UpdateMasksAndRepair(nullptr, 0, 0), -1);
  // Two connections and no copper: no extent.
  PCBNet bare;
  bare.SetNetId(1);
  // Three pins give two connections, which count as members: the net gets past the lower limit of
  // two and then fails because there is no copper to measure.
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {1, 0}, {2, 0}});
  Connect(&bare, pins[0], pins[1]);
  Connect(&bare, pins[1], pins[2]);
  EXPECT_EQ(bare.UpdateMasksAndRepair(&ctx, 0, 0), -1);
  // Fewer than two members: nothing to do.
  PCBNet single;
  Fill(&single, {{0, 0, 1, 0, 0.01, 0}}, {});
  EXPECT_EQ(single.UpdateMasksAndRepair(&ctx, 0, 0), 0);
}

TEST_F(NetRepair, BorrowedCopperIsLeftOutNotFreedAndPiecesAreOwned) {
  // The older version owns a segment that a via now splits; the new
  // version borrows it. The older version frees it, the new its pieces.
  auto older = std::make_unique<PCBNet>();
  // The segment runs through (1,0), where the via added to the new version below will split it.
  Fill(older.get(), {{0, 0, 2, 0, 0.01, 0}}, {});
  auto* net = new PCBNet;
  net->SetNetId(1);
  // The versions are linked first, as in an edit, and the segment is then lent to the new version
  // by AddBorrowed. The older net remains its owner throughout.
  net->SetLink(older.get());
  auto* borrowed = older->Segments()->First();
  PCBMemberList<PCBSegment, PCBSegmentListTraits>* list = net->Segments();
  list->AddBorrowed(borrowed);
  net->AddVia(new PCBVia(1, 0, 0, layers[0], layers[2], 1));
  // The borrowed segment (0,0)-(2,0) is taken out of the new version's list and replaced by two
  // new pieces meeting at (1,0), which the new version owns.
  ASSERT_EQ(net->UpdateMasksAndRepair(&ctx, 0, 0), 0);
  EXPECT_EQ(Pieces(net), (std::vector<std::string>{"L0 (0,0)-(1,0) w0.01", "L0 (1,0)-(2,0) w0.01"}));
  EXPECT_EQ(net->Segments()->GetFrontMark(), nullptr);
  // The older version still holds its segment, unchanged.
  EXPECT_EQ(older->Segments()->First(), borrowed);
  // Shows that the split built new pieces. Shortening the segment in place to x2 = 1 would have
  // given the same text for the new version but altered the older one.
  EXPECT_EQ(borrowed->x2, 2.0);
  // Deleted while the older net still lives. This frees the two pieces; the borrowed segment must
  // survive, because older frees it at the end of the scope.
  delete net;
}

// A window that notes every segment erased from it.
class ErasingCanvas : public RecordingCanvas {
 public:
  // The items in the order they were erased, as plain pointers that are not owned.
  std::vector<PCBItem*> erased;
  // Records the item and reports success without passing the call on, so the test sees exactly
  // what repair asked the window to do.
  int EraseItem(PCBItem* item) override {
    erased.push_back(item);
    return 1;
  }
};

TEST_F(NetRepair, AMergeErasesTheBorrowedUnselectedSegmentItLeavesOut) {
  // A borrowed segment and an owned one: merged end to end, or split by a
  // via at (1, 0) when the owned one is not on the line.
  struct Case {
    // Every row has at least two members, so the repair does run. Erasing is expected in one
    // combination: the borrowed segment is merged away, is not selected and there is a window. A
    // split by a via leaves it out too, but its copper stays in place as pieces.
    const char* what;
    Seg owned;
    bool selected;
    bool via;
    bool window;
    bool erased;
  } cases[] = {
      {"merged away", {1, 0, 2, 0, 0.01, 0}, false, false, true, true},
      {"merged away while selected", {1, 0, 2, 0, 0.01, 0}, true, false, true, false},
      {"merged away without a window", {1, 0, 2, 0, 0.01, 0}, false, false, false, false},
      {"split by a via", {5, 5, 6, 5, 0.01, 0}, false, true, true, false},
  };
  for (const Case& c : cases) {
    auto older = std::make_unique<PCBNet>();
    Fill(older.get(), {{0, 0, 1, 0, 0.01, 0}}, {});
    PCBSegment* borrowed = older->Segments()->First();
    // Selection is a bit on the segment itself, and the new version holds the same object, so
    // setting it through the older net is enough.
    if (c.selected) borrowed->state |= PCB_SELECTED;
    auto net = std::make_unique<PCBNet>();
    net->SetNetId(1);
    net->SetLink(older.get());
    net->Segments()->AddBorrowed(borrowed);
    // In the merging rows the owned segment continues the borrowed one from (1,0) to (2,0), and
    // both give way to one segment (0,0)-(2,0). In the last row it lies far off at (5,5), so
    // nothing can merge.
    net->AddSegment(new PCBSegment(c.owned.x1, c.owned.y1, c.owned.x2, c.owned.y2, c.owned.width, 0,
                                   layers[c.owned.layer]));
    // At (0.5,0) it is inside the borrowed segment (0,0)-(1,0) and splits it in two halves.
    if (c.via) net->AddVia(new PCBVia(0.5, 0, 0, layers[0], layers[2], 1));
    ErasingCanvas window;
    window.design = &design;
    // A null canvas is allowed: repair must then still succeed, without erasing.
    ctx.canvas = c.window ? &window : nullptr;
    ASSERT_EQ(net->UpdateMasksAndRepair(&ctx, 0, 0), 0) << c.what;
    // window is local to the loop body, so the context has to be pointed back at the fixture's
    // canvas before the row ends.
    ctx.canvas = &seams.canvas;
    // The borrowed segment is gone from the new version either way.
    for (PCBSegment* s = net->Segments()->First(); s != nullptr; s = net->Segments()->Next())
      EXPECT_NE(s, borrowed) << c.what;
    // One list for every outcome: exactly the borrowed segment, once, or nothing. Without a window
    // the list stays empty because the context never referred to it.
    EXPECT_EQ(window.erased, c.erased ? std::vector<PCBItem*>{borrowed} : std::vector<PCBItem*>{}) << c.what;
  }
}

// A connection shows 0 when copper joins its pins and 1 when it is still open. In the first row
// the top segment leads from the pin at (0,0) to (1,0), the via goes down there and the bottom
// segment ends on the pin at (2,0), so both pins get one node. Without the via the two segments
// share a place but no layer, and the connection stays open.
TEST_F(NetRepair, PinsJoinedThroughCopperAreRoutedWithoutCopperNot) {
  struct Case {
    const char* what;
    std::vector<Seg> segs;
    std::vector<Via> vias;
    int shown;
  } cases[] = {
      {"through a via and two segments", {{0, 0, 1, 0, 0.01, 0}, {1, 0, 2, 0, 0.01, 2}}, {{1, 0, 0, 2}}, 0},
      {"without the via the layers do not meet", {{0, 0, 1, 0, 0.01, 0}, {1, 0, 2, 0, 0.01, 2}}, {}, 1},
      {"half the way", {{0, 0, 1, 0, 0.01, 0}}, {{1, 0, 0, 2}}, 1},
      {"a segment passing over a pin's centre is split there and joins it",
       {{-1, 0, 1, 0, 0.01, 0}, {1, 0, 2, 0, 0.02, 0}},
       {},
       0},
      {"without copper", {}, {}, 1},
  };
  for (const Case& c : cases) {
    ClearDesign();
    std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {2, 0}});
    PCBNet net;
    Fill(&net, c.segs, c.vias);
    Connect(&net, pins[0], pins[1]);
    // Repair has to come before Reconnect. The segment from (-1,0) to (1,0) has no end on the pin
    // at (0,0) until repair splits it there; after that, Reconnect finds an end to join the pin
    // to.
    net.UpdateMasksAndRepair(&ctx, 0, 0);
    net.Reconnect(&ctx, 0);
    EXPECT_EQ(net.Connections()->First()->shown, c.shown) << c.what;
    // The connection's ends carry the pins' nodes.
    EXPECT_EQ(net.Connections()->First()->node1, pins[0]->GetNode()) << c.what;
    EXPECT_EQ(net.Connections()->First()->node2, pins[1]->GetNode()) << c.what;
  }
}

TEST_F(NetRepair, AConnectionBetweenPinsTheDesignDoesNotHoldStaysUnroutedOverCopper) {
  ClearDesign();
  // These pins and the segment between them are the control: the connection joining them must be
  // routed by the same Reconnect that leaves the other one open.
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {2, 0}});
  PCBNet net;
  Fill(&net, {{0, 0, 2, 0, 0.01, 0}}, {});
  Connect(&net, pins[0], pins[1]);
  // Two pin ids no terminal of the design has: their ends are never
  // numbered and keep node 0.
  net.AddConnection(new PCBConnection(5, 5, 1, 90001, 6, 6, 1, 90002, &ctx));
  net.UpdateMasksAndRepair(&ctx, 0, 0);
  net.Reconnect(&ctx, 0);
  PCBConnection* joined = net.Connections()->First();
  PCBConnection* stray = net.Connections()->Next();
  ASSERT_NE(stray, nullptr);
  // Both ends hold node 0 and so compare equal, yet the connection must not count as routed. Node
  // 0 means not numbered, and a plain comparison of the two nodes would hide this connection.
  EXPECT_EQ(stray->node1, 0);
  EXPECT_EQ(stray->node2, 0);
  EXPECT_EQ(joined->shown, 0);
  EXPECT_EQ(stray->shown, 1);
}

// The two accepted offsets and the refused one put the tolerance at 0.000005 or more and below
// 0.00002.
TEST_F(NetRepair, EndsJoinWithinTheToleranceOnly) {
  // Perpendicular segments, so that nothing merges: the second starts
  // dx from the first's end.
  struct Case {
    double dx;
    bool joined;
  } cases[] = {{0.000005, true}, {0.00002, false}, {0, true}};
  for (const Case& c : cases) {
    ClearDesign();
    PCBNet net;
    // Both ends of the second segment are shifted by the same dx, so it stays vertical and the gap
    // to the first one's end at (1,0) is exactly dx.
    Fill(&net, {{0, 0, 1, 0, 0.01, 0}, {1 + c.dx, 0, 1 + c.dx, 1, 0.01, 0}}, {});
    net.UpdateMasksAndRepair(&ctx, 0, 0);
    net.Reconnect(&ctx, 1);
    PCBSegment* a = net.Segments()->First();
    PCBSegment* b = net.Segments()->Next();
    ASSERT_NE(b, nullptr);
    // tags[0] is the node of a segment's start and tags[1] that of its end, so this compares the
    // two ends that face each other. The comparison is checked both ways: a wrongly shared node
    // fails as well as a missing one.
    EXPECT_EQ(a->tags[1] == b->tags[0], c.joined) << c.dx;
  }
}

TEST_F(NetRepair, AddToDesignWantsAContextAndAList) {
  PCBNet net;
  CPtrDList nets;
  // AddToDesign reports 1 for success and 0 for refusal, unlike UpdateMasksAndRepair with its 0
  // and -1. An empty net with both arguments present is accepted.
  EXPECT_EQ(net.AddToDesign(nullptr, &nets), 0);
  EXPECT_EQ(net.AddToDesign(&ctx, nullptr), 0);
  EXPECT_EQ(net.AddToDesign(&ctx, &nets), 1);
}

// A new version of older (no member yet), linked to it.
PCBNet* NewVersion(PCBNet* older) {
  // The caller owns the result. Nothing is borrowed from the older net; a test that wants shared
  // members adds them itself.
  auto* net = new PCBNet;
  net->SetName(older->GetNameText());
  net->SetNetId(older->GetNetId());
  // Without this link the net would have no older version, and SplitFloating leaves such a net's
  // copper where it is.
  net->SetLink(older);
  return net;
}

// A net, its newer version and the list split nets go to.
struct Versions {
  // Holds the nets of one edit so that they are freed in a workable order even when an ASSERT
  // leaves the test early.
  PCBNet older;
  PCBNet* net = nullptr;
  CPtrDList nets;
  // The split nets and the new version are deleted in the body; older is a member and is destroyed
  // after it. So whatever the newer nets borrowed from older still exists while they are taken
  // down. net may still be null, which delete accepts.
  ~Versions() {
    for (CPtrDListNode* n = nets.GetHead(); n != nullptr; n = n->next) delete static_cast<PCBNet*>(n->data);
    delete net;
  }
};

TEST_F(NetRepair, FloatingCopperBecomesNetsOfItsOwnWithTheSameIdAndName) {
  // The pins decide what is floating: copper with a path to one of them stays in the net, the rest
  // is moved out.
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {2, 0}});
  Versions v;
  v.older.SetName("GND");
  v.older.SetNetId(1);
  v.net = NewVersion(&v.older);
  // Routed copper between the pins, an island of two segments and a via,
  // and a lone segment.
  Fill(v.net,
       {{0, 0, 2, 0, 0.01, 0}, {5, 5, 6, 5, 0.01, 0}, {9, 9, 9, 8, 0.01, 0}, {6, 5, 6, 6, 0.01, 0}},
       {{6, 6, 0, 2}});
  Connect(v.net, pins[0], pins[1]);
  // Repairs the net, numbers its nodes and moves the floating copper out. The second and fourth
  // segments share (6,5) and the via sits at (6,6), so these three form one island although the
  // lone segment (9,9)-(9,8) stands between them in the list.
  ASSERT_EQ(v.net->AddToDesign(&ctx, &v.nets), 1);
  EXPECT_EQ(Pieces(v.net), (std::vector<std::string>{"L0 (0,0)-(2,0) w0.01"}));
  EXPECT_EQ(v.net->Vias()->Count(), 0);
  EXPECT_EQ(v.net->Connections()->First()->shown, 0);
  // One net for each island, in the order in which the islands' first segments appear: the island
  // starting at (5,5) first, the lone segment last.
  ASSERT_EQ(v.nets.GetCount(), 2);
  auto* first = static_cast<PCBNet*>(v.nets.GetHead()->data);
  auto* second = static_cast<PCBNet*>(v.nets.GetTail()->data);
  EXPECT_EQ(Pieces(first), (std::vector<std::string>{"L0 (5,5)-(6,5) w0.01", "L0 (6,5)-(6,6) w0.01"}));
  EXPECT_EQ(ViaPlaces(first), (std::vector<std::string>{"(6,6) 0-2"}));
  EXPECT_EQ(Pieces(second), (std::vector<std::string>{"L0 (9,8)-(9,9) w0.01"}));
  // Several nets may therefore carry id 1 and the same name at once; id and name do not tell split
  // nets apart.
  for (PCBNet* split : {first, second}) {
    EXPECT_EQ(split->GetNetId(), 1);
    EXPECT_STREQ(split->GetNameText(), "GND");
  }
}

// An area fill as the connectivity asks it: copper over a rectangle of one
// layer, one node of its own, no pieces.
class RectangleFill : public PCBItem, public NetConnectivityFill {
 public:
  // Takes the layer without owning it. left must not exceed right, nor bottom exceed top, or
  // FillContainsPoint has no point to accept.
  RectangleFill(PCBLayer* layer, double left, double bottom, double right, double top)
      : m_layer(layer), m_left(left), m_bottom(bottom), m_right(right), m_top(top) {}
  // The copy notes its source in copyOf, which is how the test tells a copy from the original when
  // both cover the same rectangle.
  PCBItem* Clone() override {
    auto* copy = new RectangleFill(m_layer, m_left, m_bottom, m_right, m_top);
    copy->m_node = m_node;
    copy->copyOf = this;
    return copy;
  }
  // Numbered afresh by every numbering.
  void RefreshPieces(PCBCanvas*) override { m_node = 0; }
  std::uint32_t GetFillNode() const override { return m_node; }
  void SetFillNode(std::uint32_t node) override { m_node = node; }
  PCBLayer* GetFillLayer() const override { return m_layer; }
  // With no pieces there is no piece index to ask about, so the piece methods below can be empty
  // and the fill joins copper through its single node.
  int CountPieces() const override { return 0; }
  std::uint32_t GetPieceNode(int) const override { return 0; }
  void SetPieceNode(int, std::uint32_t) override {}
  void RaisePieceNodes(std::uint32_t*) const override {}
  void JoinPieceTouches(NetConnectivity*) const override {}
  // The edges belong to the rectangle. The fill over -1 to 1 contains the pin at (0,0) but not the
  // one at (2,0).
  int FillContainsPoint(const PCBPoint& p) const override {
    return p.x >= m_left && p.x <= m_right && p.y >= m_bottom && p.y <= m_top ? 1 : 0;
  }

  // The fill this one was cloned from, not owned; null for a fill made by the constructor.
  RectangleFill* copyOf = nullptr;

 private:
  PCBLayer* m_layer;
  double m_left, m_bottom, m_right, m_top;
  // 0 until a numbering gives the fill a node, and set back to 0 by RefreshPieces.
  std::uint32_t m_node = 0;
};

TEST_F(NetRepair, FloatingFillsGoByTheirNodeAndABorrowedOneIsCopied) {
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {2, 0}});
  Versions v;
  v.older.SetName("GND");
  v.older.SetNetId(1);
  v.net = NewVersion(&v.older);
  // Routed copper between the pins; an island of a segment and a via.
  Fill(v.net, {{0, 0, 2, 0, 0.01, 0}, {5, 5, 6, 6, 0.01, 0}}, {{6, 6, 0, 2}});
  Connect(v.net, pins[0], pins[1]);
  // Over the first pin: stays. Over the island's via: goes with the
  // island. Over nothing, borrowed from the older version: a copy goes to
  // a net of its own.
  auto* atPin = new RectangleFill(layers[0], -1, -1, 1, 1);
  // Lies on the bottom layer, while the island's segment is on top. It therefore belongs to the
  // island solely through the via at (6,6), which reaches both layers.
  auto* atVia = new RectangleFill(layers[2], 5.5, 5.5, 7, 7);
  auto* alone = new RectangleFill(layers[0], 10, 10, 11, 11);
  v.net->AddFill(atPin);
  v.net->AddFill(atVia);
  // The older net owns this fill and the new version holds it on loan, so it has two holders but
  // one owner.
  v.older.AddFill(alone);
  v.net->Fills()->AddBorrowed(alone);
  ASSERT_EQ(v.net->AddToDesign(&ctx, &v.nets), 1);

  std::vector<PCBItem*> kept;
  for (CPtrDListNode* n = v.net->Fills()->Items()->GetHead(); n != nullptr; n = n->next)
    kept.push_back(static_cast<PCBItem*>(n->data));
  EXPECT_EQ(kept, std::vector<PCBItem*>{atPin});
  EXPECT_EQ(Pieces(v.net), (std::vector<std::string>{"L0 (0,0)-(2,0) w0.01"}));
  ASSERT_EQ(v.nets.GetCount(), 2);
  auto* island = static_cast<PCBNet*>(v.nets.GetHead()->data);
  auto* own = static_cast<PCBNet*>(v.nets.GetTail()->data);
  EXPECT_EQ(Pieces(island), (std::vector<std::string>{"L0 (5,5)-(6,6) w0.01"}));
  ASSERT_EQ(island->Fills()->Count(), 1);
  EXPECT_EQ(island->Fills()->First(), atVia);
  ASSERT_EQ(own->Fills()->Count(), 1);
  auto* copy = dynamic_cast<RectangleFill*>(own->Fills()->First());
  ASSERT_NE(copy, nullptr);
  // A borrowed fill cannot simply be handed to the split net: two nets would then free it. The
  // split net gets a clone of its own and the original stays with the older version.
  EXPECT_EQ(copy->copyOf, alone);
  // The fill over (10,10) touches nothing, so its net consists of that fill and no other copper.
  EXPECT_EQ(own->Segments()->Count() + own->Vias()->Count(), 0);
  // The older version still holds the borrowed fill.
  EXPECT_EQ(v.older.Fills()->First(), alone);
}

// An area fill whose copper may be out of date: it says whether it is,
// and counts what it is asked.
class StaleFill : public PCBItem, public PCBFillRegeneration {
 public:
  // The answer of NeedsRegeneration is fixed here and does not change after Generate, so the
  // counters show how often the net acted on one check.
  explicit StaleFill(int stale) : stale(stale) {}
  int NeedsRegeneration() const override { return stale; }
  // Counts the call and keeps what it was given. pins must not be null, as its count is read at
  // once.
  int Generate(PCBDesign* in, PCBItemList* pins) override {
    ++generated;
    design = in;
    pinCount = pins->GetCount();
    return 1;
  }
  int Invalidate() override {
    ++invalidated;
    return 1;
  }
  int stale;
  int generated = 0;
  int invalidated = 0;
  // Starts at -1 so that a fill that was not generated differs from one generated with an empty
  // pin list.
  int pinCount = -1;
  PCBDesign* design = nullptr;
};

TEST_F(NetRepair, FillsAreGeneratedAgainWhenOneIsStaleOrTheyArePending) {
  struct Case {
    const char* what;
    // With {0, 1} both fills are expected to be generated: one stale fill is reason enough to do
    // them all, including the one that is up to date.
    std::vector<int> fills;  // each fill's staleness; -1 a plain item
    int pending;
    int regenerated;
  };
  const std::vector<Case> cases = {
      {"a stale fill", {0, 1}, 0, 1},
      {"pending, with fills", {0}, 1, 1},
      {"nothing stale", {0, 0}, 0, 0},
      {"pending, without fills", {}, 1, 0},
      {"an item that cannot say is not asked", {-1}, 0, 0},
  };
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {2, 0}});
  for (const Case& c : cases) {
    PCBNet net;
    Fill(&net, {{0, 0, 2, 0, 0.01, 0}}, {{5, 5, 0, 2}});
    Connect(&net, pins[0], pins[1]);
    std::vector<StaleFill*> fills;
    for (int stale : c.fills) {
      if (stale < 0) {
        // A plain PCBItem does not implement PCBFillRegeneration. It is left out of fills, since
        // it has no counters to check.
        net.AddFill(new PCBItem);
        continue;
      }
      // The net takes ownership; the vector keeps the pointers for the checks and is valid as long
      // as net is.
      fills.push_back(new StaleFill(stale));
      net.AddFill(fills.back());
    }
    if (c.pending) *net.GetFlagWord() |= PCB_NET_FILLS_PENDING;
    net.Reconnect(&ctx, 1);
    // Reconnect has just found the connection routed through the segment (0,0)-(2,0). Setting
    // shown to 1 plants a wrong value, so a routed state that is worked out again can be seen by
    // its return to 0.
    net.Connections()->First()->shown = 1;
    // Non-zero marks on a via and a pin: they must read 0 after fills were generated and be
    // untouched otherwise.
    net.Vias()->First()->SetFillEntry(1, 5);
    pins[0]->SetFillEntry(1, 7);

    // The pending flag has to be cleared in every row, including the one without fills, where
    // there is nothing to generate.
    EXPECT_EQ(net.CheckConnectivity(&ctx), 0) << c.what;
    EXPECT_EQ(*net.GetFlagWord() & PCB_NET_FILLS_PENDING, 0u) << c.what;
    for (StaleFill* f : fills) {
      EXPECT_EQ(f->generated, c.regenerated) << c.what;
      EXPECT_EQ(f->invalidated, c.regenerated) << c.what;
      if (c.regenerated) {
        EXPECT_EQ(f->design, &design) << c.what;
        // Both pins of the design are handed to the fill, so the count is 2 whichever fill of the
        // net is asked.
        EXPECT_EQ(f->pinCount, 2) << c.what;
      }
    }
    // Marks cleared and the routed state taken again only when generated.
    EXPECT_EQ(net.Vias()->First()->GetFillEntry(1), c.regenerated ? 0 : 5) << c.what;
    EXPECT_EQ(pins[0]->GetFillEntry(1), c.regenerated ? 0 : 7) << c.what;
    EXPECT_EQ(net.Connections()->First()->shown, c.regenerated ? 0 : 1) << c.what;
  }
  PCBNet net;
  EXPECT_EQ(net.CheckConnectivity(nullptr), -1);
}

TEST_F(NetRepair, ANetWhoseCopperReachesNoPinKeepsOneIsland) {
  Versions v;
  v.older.SetName("N1");
  v.older.SetNetId(1);
  v.net = NewVersion(&v.older);
  // Two islands and no pin at all, so neither has a claim to stay. Moving both out would leave the
  // net empty, hence the rule that the last island goes back to it.
  Fill(v.net, {{5, 5, 6, 5, 0.01, 0}, {9, 9, 9, 8, 0.01, 0}}, {});
  ASSERT_EQ(v.net->AddToDesign(&ctx, &v.nets), 1);
  // Every segment floats: the first island became a net, the net took the
  // last one back.
  EXPECT_EQ(Pieces(v.net), (std::vector<std::string>{"L0 (9,8)-(9,9) w0.01"}));
  ASSERT_EQ(v.nets.GetCount(), 1);
  EXPECT_EQ(Pieces(static_cast<PCBNet*>(v.nets.GetHead()->data)),
            (std::vector<std::string>{"L0 (5,5)-(6,5) w0.01"}));
}

TEST_F(NetRepair, ANetWithoutOlderVersionsSplitsNothing) {
  PCBNet net;
  CPtrDList nets;
  Fill(&net, {{5, 5, 6, 5, 0.01, 0}, {9, 9, 9, 8, 0.01, 0}}, {});
  // Called directly with a net that has no link. The same two islands as in the test above stay
  // together, and the result 0 says that nothing was split off.
  EXPECT_EQ(net.SplitFloating(&ctx, &nets), 0);
  EXPECT_EQ(nets.GetCount(), 0);
  EXPECT_EQ(net.Segments()->Count(), 2);
}

// The return value is the number of selected connections, here one of two. The nets are also
// numbered again: the segment (0,0)-(2,0) joins 101 and 102, so the first connection ends with
// shown 0, while nothing leads to the pin at (4,0) and the second ends with 1.
TEST_F(NetRepair, RemoveFromDesignCountsTheSelectedConnections) {
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {2, 0}, {4, 0}});
  PCBNet net;
  Fill(&net, {{0, 0, 2, 0, 0.01, 0}}, {});
  Connect(&net, pins[0], pins[1]);
  Connect(&net, pins[1], pins[2]);
  // Selection and the rubber-band flag are set by hand, as a connection would carry them during a
  // drag; both have to be gone afterwards.
  net.Connections()->First()->SetSelected(1);
  net.Connections()->First()->flags |= PCB_RUBBER_BAND;
  CPtrDList nets;
  EXPECT_EQ(net.RemoveFromDesign(&ctx, &nets), 1);
  PCBConnection* a = net.Connections()->First();
  PCBConnection* b = net.Connections()->Next();
  EXPECT_EQ(a->IsSelected(), 0);
  EXPECT_EQ(a->flags & PCB_RUBBER_BAND, 0u);
  EXPECT_EQ(a->shown, 0);
  EXPECT_EQ(b->shown, 1);
}


// --- versions -------------------------------------------------------------

std::vector<std::string> RatsOf(PCBNet* net) {
  // Keeps both the list's order and each connection's direction, so 102-103 and 103-102 differ.
  // Tests that do not care use SortedRats.
  std::vector<std::string> out;
  for (PCBConnection* c = net->Connections()->First(); c != nullptr; c = net->Connections()->Next())
    out.push_back(std::to_string(c->pinId1) + "-" + std::to_string(c->pinId2));
  return out;
}

TEST_F(NetRepair, DeleteMakesAVersionWithoutTheSelectedMembersAndLeavingPins) {
  // The middle pin will leave. Connections 101-102 and 102-103 both lose an end, and the remaining
  // pins are tied again by a single 101-103.
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {1, 0}, {3, 0}});
  PCBNet net;
  net.SetName("GND");
  Fill(&net, {{0, 0, 1, 0, 0.01, 0}, {1, 0, 3, 0, 0.01, 0}}, {{1, 0, 0, 2}});
  Connect(&net, pins[0], pins[1]);
  Connect(&net, pins[1], pins[2]);
  // The first segment and the via are selected and so are left out of the new version. In this
  // call selection means what to delete.
  net.Segments()->First()->SetSelected(1);
  net.Vias()->First()->SetSelected(1);
  PolyItemIter leaving;
  leaving.Append(pins[1]);
  PCBItem* out = nullptr;
  // 0 is success. The original net keeps its selected members, which is what makes undoing the
  // deletion possible.
  ASSERT_EQ(net.CloneInto(&out, &ctx, &leaving), 0);
  // Declared after net, so the version is destroyed before the net whose members it may still
  // borrow.
  std::unique_ptr<PCBItem> keep(out);
  auto* version = static_cast<PCBNet*>(out);
  ASSERT_EQ(version->IsNet(), 1);
  EXPECT_EQ(Pieces(version), (std::vector<std::string>{"L0 (1,0)-(3,0) w0.01"}));
  EXPECT_EQ(version->Vias()->Count(), 0);
  // The pins left in the net's connections, chained: 101 and 103.
  EXPECT_EQ(RatsOf(version), (std::vector<std::string>{"101-103"}));
  EXPECT_STREQ(version->GetNameText(), "GND");
  // The net itself is unchanged.
  EXPECT_EQ(net.Segments()->Count(), 2);
  EXPECT_EQ(net.Vias()->Count(), 1);
  EXPECT_EQ(RatsOf(&net), (std::vector<std::string>{"101-102", "102-103"}));
}

TEST_F(NetRepair, FlatteningTheHistoryLeavesTheLiveVersionMembersOfItsOwn) {
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {1, 0}});
  // On the heap because it is handed to the design's history, which disposes of it when the
  // history is flattened.
  auto* net = new PCBNet;
  net->SetName("GND");
  Fill(net, {{0, 0, 1, 0, 0.01, 0}}, {{1, 0, 0, 2}});
  Connect(net, pins[0], pins[1]);
  design.AddToHistory(net);
  // Kept purely as addresses to compare with. After CompactHistory the objects may be gone, so
  // these pointers must not be followed any more.
  const PCBSegment* segment = net->Segments()->First();
  const PCBVia* via = net->Vias()->First();
  const PCBAttributeList* attributes = net->Attributes();
  // The next step's version borrows the copper and shares the attributes.
  design.BeginEditStep();
  PCBItem* out = nullptr;
  // With no leaving pins the version takes over the segment and the attribute list as the same
  // objects, which the two checks on addresses confirm. That sharing is what flattening has to
  // dissolve.
  ASSERT_EQ(net->MergeInto(&out, &ctx, nullptr), 0);
  PCBNet* version = out->GetNet();
  ASSERT_NE(version, nullptr);
  ASSERT_EQ(version->Segments()->First(), segment);
  ASSERT_EQ(version->Attributes(), attributes);
  // The old version is flagged and the new one stamped and entered before the history is
  // compacted, so that compaction keeps the new one.
  net->SetFlagged();
  design.StampItem(version);
  design.AddToHistory(version);
  design.CompactHistory();
  // The old version is gone with what it owned: the live one holds copies.
  ASSERT_EQ(design.GetItems().GetCount(), 2);  // the component and the net
  ASSERT_NE(version->Segments()->First(), segment);
  ASSERT_NE(version->Vias()->First(), via);
  ASSERT_NE(version->Attributes(), attributes);
  EXPECT_EQ(Pieces(version), (std::vector<std::string>{"L0 (0,0)-(1,0) w0.01"}));
  EXPECT_EQ(ViaPlaces(version), (std::vector<std::string>{"(1,0) 0-2"}));
  EXPECT_EQ(RatsOf(version), (std::vector<std::string>{"101-102"}));
  // The net is called GND and is found as gnd: the lookup ignores case and leads to the live
  // version.
  EXPECT_EQ(design.FindNetByName("gnd"), version);
}

TEST_F(NetRepair, DeletingEverythingGivesAPlaceholder) {
  PCBNet net;
  Fill(&net, {{0, 0, 1, 0, 0.01, 0}}, {});
  net.Segments()->First()->SetSelected(1);
  PCBItem* out = nullptr;
  // Deleting the net's sole member still returns 0 and yields an item, but one that is not a net.
  // A caller must ask IsNet before casting the result to PCBNet.
  ASSERT_EQ(net.CloneInto(&ctx, &out), 0);
  std::unique_ptr<PCBItem> keep(out);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->IsNet(), 0);
  EXPECT_EQ(net.Segments()->Count(), 1);
}

TEST_F(NetRepair, LiftCopiesTheSelectedCopperIntoAnAnonymousNet) {
  PCBNet net;
  net.SetName("GND");
  Fill(&net, {{0, 0, 1, 0, 0.01, 0}, {1, 0, 3, 0, 0.01, 0}}, {{1, 0, 0, 2}});
  PCBSegment* chosen = net.Segments()->First();
  // Here selection means what to copy: the first segment and the via are not selected and must not
  // appear in the lifted net.
  net.Segments()->Next()->SetSelected(1);
  PCBItem* out = nullptr;
  ASSERT_EQ(net.CloneWithMembers(&ctx, &out), 0);
  std::unique_ptr<PCBItem> keep(out);
  auto* lifted = static_cast<PCBNet*>(out);
  EXPECT_EQ(Pieces(lifted), (std::vector<std::string>{"L0 (1,0)-(3,0) w0.01"}));
  EXPECT_NE(lifted->Segments()->First(), net.Segments()->Next());
  EXPECT_EQ(lifted->Vias()->Count(), 0);
  EXPECT_EQ(lifted->Connections()->Count(), 0);
  // A net without a name prints as "(null)", and its id is 0, so the lifted copper has no tie to
  // GND until it gets a net.
  EXPECT_STREQ(lifted->GetNameText(), "(null)");
  EXPECT_EQ(lifted->GetNetId(), 0);
  EXPECT_STREQ(net.GetNameText(), "GND");
  EXPECT_EQ(net.Segments()->First(), chosen);
}

TEST_F(NetRepair, MovedPinsMakeAVersionWhoseConnectionEndsFollow) {
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {1, 0}});
  PCBNet net;
  Fill(&net, {}, {});
  Connect(&net, pins[0], pins[1]);
  PolyItemIter moved;
  moved.Append(pins[1]);
  // Moves the pin but not the connection, which still ends at (1,0) with its own coordinates.
  // CopyForMovedPins has to close that gap in the copy.
  pins[1]->SetPosition(2, 0.5);
  PCBItem* out = nullptr;
  // Pin 102 is the second end of the connection, so x2 and y2 follow to (2, 0.5) in the version.
  // The net's own connection still has x2 = 1, so it was copied and not edited in place.
  ASSERT_EQ(net.CopyForMovedPins(&moved, &moved, nullptr, &out, &ctx), 0);
  std::unique_ptr<PCBItem> keep(out);
  PCBConnection* end = static_cast<PCBNet*>(out)->Connections()->First();
  EXPECT_EQ(end->x2, 2.0);
  EXPECT_EQ(end->y2, 0.5);
  EXPECT_EQ(net.Connections()->First()->x2, 1.0);
  // A pin that is no connection's end: nothing applies.
  std::vector<PCBNetTerminal*> stranger = AddPins({{9, 9}});
  PolyItemIter none;
  none.Append(stranger[0]);
  // 1 means that the net is not concerned, and out is set to null. The version from the first call
  // is not lost by this, since keep owns it.
  EXPECT_EQ(net.CopyForMovedPins(&none, &moved, nullptr, &out, &ctx), 1);
  EXPECT_EQ(out, nullptr);
}

// The rebuild for pins that went frees the version's connection list
// without asking the versions linked to it: it may, because each version
// gets a list object of its own and only borrows the members.
TEST_F(NetRepair, AVersionRebuiltForAGonePinHasAConnectionListOfItsOwn) {
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {1, 0}});
  PCBNet net;
  Fill(&net, {}, {});
  Connect(&net, pins[0], pins[1]);
  PCBConnection* before = net.Connections()->First();
  PolyItemIter gone;
  gone.Append(pins[1]);
  PCBItem* out = nullptr;
  // The third list names pins that went; the first two, for moved pins, may be null.
  ASSERT_EQ(net.CopyForMovedPins(nullptr, nullptr, &gone, &out, &ctx), 0);
  std::unique_ptr<PCBItem> keep(out);
  ASSERT_NE(static_cast<PCBNet*>(out)->Connections(), nullptr);
  EXPECT_NE(static_cast<PCBNet*>(out)->Connections(), net.Connections());
  // Destroys the version first. If it shared the list object or owned the connection, the checks
  // on the net below would read freed memory.
  keep.reset();
  ASSERT_EQ(net.Connections()->Count(), 1);
  EXPECT_EQ(net.Connections()->First(), before);
  EXPECT_EQ(before->x2, 1.0);
}

// The segment (0,0)-(1,0) joins pins 101 and 102, leaving the pin at (3,0). With count 2 there is
// room for one point: the ends of (5,0)-(6,0) are farther away and change nothing, while (2,0) is
// nearer and takes the place of (3,0).
TEST_F(NetRepair, NearestUnconnectedPointsForTheTraceTool) {
  struct Case {
    const char* what;
    std::vector<Seg> extra;
    // Includes entry 0 of the array, which is not a result: 2 leaves room for one point and 1 for
    // none. It must not exceed the size of points.
    int count;
    std::vector<std::pair<double, double>> expected;
  } cases[] = {
      {"the one pin not reached", {}, 3, {{3, 0}}},
      {"a farther end does not push it out", {{5, 0, 6, 0, 0.01, 0}}, 2, {{3, 0}}},
      {"a nearer end takes the farthest place", {{2, 0, 2, 1, 0.01, 0}}, 2, {{2, 0}}},
      {"with room every point once", {{2, 0, 2, 1, 0.01, 0}}, 9, {{3, 0}, {2, 0}, {2, 1}}},
      {"a count of one has no room", {}, 1, {}},
  };
  for (const Case& c : cases) {
    ClearDesign();
    std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {1, 0}, {3, 0}});
    PCBNet net;
    std::vector<Seg> segs{{0, 0, 1, 0, 0.01, 0}};
    segs.insert(segs.end(), c.extra.begin(), c.extra.end());
    Fill(&net, segs, {});
    Connect(&net, pins[0], pins[1]);
    Connect(&net, pins[1], pins[2]);
    // Gives pins and segment ends their nodes. The start node below has to be read after this, or
    // it would not match the copper.
    net.Reconnect(&ctx, 0);
    PCBPoint points[10] = {};
    const int last =
        net.NearestUnconnectedPoints(&ctx, points, c.count, static_cast<std::uint32_t>(pins[0]->GetNode()));
    std::vector<std::pair<double, double>> got;
    // Results occupy entries 1 to last, so last = 0 is an empty answer. They are not sorted by
    // distance: with room for all, (3,0) comes before the nearer (2,0).
    for (int i = 1; i <= last; ++i) got.emplace_back(points[i].x, points[i].y);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}


TEST_F(NetRepair, JunctionSelection) {
  // Pins at (0,0) and (3,0); s1 from the first pin to a junction at (1,0),
  // s2 up from it to a via at (1,1), s3 down and right from it.
  enum Pick { kNone, kS1, kS2, kVia, kS1S2, kRat };
  // First row: s2 is selected and (1,0) is its start, where s1 ends and s3 starts, giving {0, 1,
  // 1, 0, 1, 0}. With no point, s2 is taken at both of its ends: the same three plus its own end
  // at (1,1) and the via there, {0, 1, 1, 1, 1, 0} and 1.
  struct Case {
    const char* what;
    Pick pick;
    bool point;
    PCBPoint at;
    // When 0, ends is left empty in the table and the selection is not compared.
    int result;
    // Selected ends after: s1 start, s1 end, s2 start, s2 end, s3 start, s3 end; the via.
    std::vector<int> ends;
    int via;
  } cases[] = {
      {"a point at the selected segment's end selects the junction", kS2, true, {1, 0}, 1, {0, 1, 1, 0, 1, 0}, 0},
      {"a point at no end of it: nothing", kS2, true, {5, 5}, 0, {}, 0},
      {"the selected via's node", kVia, true, {1, 1}, 1, {0, 0, 0, 1, 0, 0}, 1},
      {"without a point a via selects the ends at it", kVia, false, {}, 1, {0, 0, 0, 1, 0, 0}, 1},
      {"a segment between junctions is taken whole with what meets it", kS2, false, {}, 1, {0, 1, 1, 1, 1, 0}, 1},
      {"not a segment that ends on a pin", kS1, false, {}, 0, {}, 0},
      {"not with two segments selected", kS1S2, false, {}, 0, {}, 0},
      {"not with a connection selected", kRat, true, {1, 0}, 0, {}, 0},
      {"nothing selected", kNone, true, {1, 0}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    ClearDesign();
    std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {3, 0}});
    PCBNet net;
    // No two of the three segments are collinear and they meet at their ends, so repair neither
    // merges nor splits them. The checks rely on the list keeping the order s1, s2, s3.
    Fill(&net, {{0, 0, 1, 0, 0.01, 0}, {1, 0, 1, 1, 0.01, 0}, {1, 0, 2, -1, 0.01, 0}}, {{1, 1, 0, 2}});
    Connect(&net, pins[0], pins[1]);
    net.UpdateMasksAndRepair(&ctx, 0, 0);
    net.Reconnect(&ctx, 0);
    std::vector<PCBSegment*> s;
    // Collected beforehand so that the later checks can address the segments by number without
    // walking the net's list again.
    for (PCBSegment* g = net.Segments()->First(); g != nullptr; g = net.Segments()->Next()) s.push_back(g);
    ASSERT_EQ(s.size(), 3u) << c.what;
    PCBVia* via = net.Vias()->First();
    if (c.pick == kS1 || c.pick == kS1S2) s[0]->SetSelected(1);
    if (c.pick == kS2 || c.pick == kS1S2) s[1]->SetSelected(1);
    if (c.pick == kVia) via->SetSelected(1);
    if (c.pick == kRat) net.Connections()->First()->SetSelected(1);
    EXPECT_EQ(net.RebuildConnections(c.point ? &c.at : nullptr), c.result) << c.what;
    if (c.result == 0) continue;
    std::vector<int> ends;
    for (PCBSegment* g : s) {
      ends.push_back((g->startState & PCB_END_SELECTED) ? 1 : 0);
      ends.push_back((g->endState & PCB_END_SELECTED) ? 1 : 0);
    }
    EXPECT_EQ(ends, c.ends) << c.what;
    EXPECT_EQ(via->IsSelected() ? 1 : 0, c.via) << c.what;
  }
}

TEST_F(NetRepair, TheOwnedCopperOfAnEditGetsFinerMasks) {
  // An older version owns a long segment far to the left; the edit owns
  // two short ones. With collectOwned the masks are laid over the owned
  // copper alone: the borrowed segment falls outside (no bits), the owned
  // ones spread over many columns.
  auto older = std::make_unique<PCBNet>();
  // Its left end at -10 stretches the extent of the whole net to about 11 inches, although the
  // edit itself covers one inch.
  Fill(older.get(), {{-10, 0, -9, 0, 0.01, 0}}, {});
  PCBNet net;
  net.SetNetId(1);
  net.SetLink(older.get());
  net.Segments()->AddBorrowed(older->Segments()->First());
  net.AddSegment(new PCBSegment(0, 0, 0.5, 0, 0.01, 0, layers[0]));
  net.AddSegment(new PCBSegment(0.5, 0, 1, 0.5, 0.01, 0, layers[0]));
  // First over all the copper: the owned segment 0 to 0.5 covers about one part in 22 of the
  // width. In the second call the extent is 0 to 1, and the same segment covers about half of it,
  // so more bits are set.
  ASSERT_EQ(net.UpdateMasksAndRepair(&ctx, 1, 0), 0);
  PCBSegment* borrowed = net.Segments()->First();
  PCBSegment* owned = net.Segments()->Next();
  EXPECT_NE(borrowed->xBandMask, 0u);
  // Saved now, because the next call overwrites the mask.
  const std::uint32_t coarse = owned->xBandMask;
  ASSERT_EQ(net.UpdateMasksAndRepair(&ctx, 1, 1), 0);
  EXPECT_EQ(borrowed->xBandMask, 0u);
  EXPECT_EQ(borrowed->state & kPCBMemberBorrowed, kPCBMemberBorrowed);
  EXPECT_EQ(owned->state & kPCBMemberBorrowed, 0u);
  EXPECT_GT(__builtin_popcount(owned->xBandMask), __builtin_popcount(coarse));
}

// At least two pins are needed for a connection. If 103 leaves, 101 and 102 remain chained and the
// net keeps its identity. If 102 and 103 leave, 101 is alone: the copper goes on under a new name
// and id, and without copper a placeholder takes the net's place.
TEST_F(NetRepair, PinsLeavingMakeAVersionThatKeepsItsNameOrTakesANewOne) {
  struct Case {
    const char* what;
    std::vector<int> leaving;  // indexes of the pins
    bool copper;
    std::vector<std::string> rats;
    bool sameName;
    bool placeholder;
  } cases[] = {
      {"one pin leaves: the others stay chained, the name stays", {2}, true, {"101-102"}, true, false},
      {"all but one leave: no connection, copper kept under a new name", {1, 2}, true, {}, false, false},
      {"nothing left at all", {1, 2}, false, {}, false, true},
  };
  for (const Case& c : cases) {
    ClearDesign();
    // The components were just deleted, so the numbering can start again; the pins are 101 to 103
    // in each row, as the expected strings assume.
    components = 0;
    std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {1, 0}, {3, 0}});
    PCBNet net;
    net.SetName("CLK");
    // Makes the id of a renamed net predictable: the next one after 40 is 41.
    design.SetItemIdCounter(40);
    Fill(&net, c.copper ? std::vector<Seg>{{0, 0, 1, 0, 0.01, 0}} : std::vector<Seg>{}, {});
    Connect(&net, pins[0], pins[1]);
    Connect(&net, pins[1], pins[2]);
    PolyItemIter leaving;
    for (int i : c.leaving) leaving.Append(pins[static_cast<std::size_t>(i)]);
    PCBItem* out = nullptr;
    // Here copper is taken over as it is; the leaving pins affect the connections alone.
    ASSERT_EQ(net.MergeInto(&out, &ctx, &leaving), 0) << c.what;
    std::unique_ptr<PCBItem> keep(out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->IsNet(), c.placeholder ? 0 : 1) << c.what;
    if (c.placeholder) continue;
    auto* version = static_cast<PCBNet*>(out);
    EXPECT_EQ(RatsOf(version), c.rats) << c.what;
    EXPECT_EQ(version->Segments()->Count(), 1) << c.what;
    EXPECT_EQ(version->Segments()->First(), net.Segments()->First()) << c.what;  // borrowed
    if (c.sameName) {
      EXPECT_STREQ(version->GetNameText(), "CLK") << c.what;
      EXPECT_EQ(version->GetNetId(), 1) << c.what;
    } else {
      EXPECT_STRNE(version->GetNameText(), "CLK") << c.what;
      EXPECT_EQ(version->GetNetId(), 41) << c.what;
    }
    EXPECT_STREQ(net.GetNameText(), "CLK");
    EXPECT_EQ(RatsOf(&net).size(), 2u);
  }
}

TEST_F(NetRepair, AListOfNetsMovesTheEndsOfEveryNet) {
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {1, 0}, {2, 0}});
  PCBNet a, b;
  a.SetNetId(1);
  b.SetNetId(1);
  Connect(&a, pins[0], pins[1]);
  // Given as 103 to 102, against the order of the ids, so the moved pin is the second end in both
  // nets. The end at 103 must stay at y = 0, and the rebuilt connection must still read 103-102.
  Connect(&b, pins[2], pins[1]);
  CPtrDList nets;
  nets.AddTail(static_cast<PCBItem*>(&a));
  nets.AddTail(static_cast<PCBItem*>(&b));
  pins[1]->SetPosition(1, 2);
  PolyItemIter moved;
  moved.Append(pins[1]);
  ItemIter(&nets).MoveConnectionEnds(&moved);
  EXPECT_EQ(a.Connections()->First()->y2, 2.0);
  EXPECT_EQ(b.Connections()->First()->y2, 2.0);
  EXPECT_EQ(b.Connections()->First()->y1, 0.0);
  // Rebuilt over the pins: the connection stays between the same pins.
  ItemIter(&nets).RebuildRatsForPins(&ctx, &moved);
  EXPECT_EQ(RatsOf(&a), (std::vector<std::string>{"101-102"}));
  EXPECT_EQ(RatsOf(&b), (std::vector<std::string>{"103-102"}));
  // The two nets live on the stack. This empties the list and leaves the nets themselves alone.
  nets.RemoveAll();
}

// The connections as "low-high" pin id pairs, sorted.
std::vector<std::string> SortedRats(PCBNet* net) {
  // Rebuilding may turn a connection round or change the order, so both are levelled out: 103-102
  // becomes 102-103.
  std::vector<std::string> out;
  for (PCBConnection* c = net->Connections()->First(); c != nullptr; c = net->Connections()->Next())
    out.push_back(std::to_string(std::min(c->pinId1, c->pinId2)) + "-" +
                  std::to_string(std::max(c->pinId1, c->pinId2)));
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(NetRepair, RatsAreOptimisedOnlyWhenShownAndAskedFor) {
  // Three pins in a row joined 101-103 and 101-102 (3 inches of rats);
  // the shortest joining is the chain 101-102, 102-103 (2 inches).
  std::vector<PCBNetTerminal*> pins = AddPins({{0, 0}, {1, 0}, {2, 0}});
  const std::vector<std::string> given = {"101-102", "101-103"};
  const std::vector<std::string> chain = {"101-102", "102-103"};
  struct Case {
    const char* what;
    std::uint32_t options;
    std::uint32_t netFlags;
    int force;
    int result;
    // Refers to given or chain, both declared before the table and so alive as long as it is.
    const std::vector<std::string>& rats;
  } cases[] = {
      {"automatic optimisation off", 0, 0, 0, 0, given},
      {"automatic optimisation on", 0x400, 0, 0, 1, chain},
      {"forced with the option off", 0, 0, 1, 1, chain},
      {"hidden rats, even forced", 0x400, PCB_NET_RATS_HIDDEN, 1, 0, given},
  };
  // Every row starts with a new net and the same two connections, since a successful rebuild
  // replaces them. The result is 1 when the connections were worked out again and 0 when they were
  // left alone.
  for (const Case& c : cases) {
    design.SetEnvironmentOptions(c.options);
    PCBNet net;
    net.SetNetId(1);
    Connect(&net, pins[0], pins[2]);
    Connect(&net, pins[0], pins[1]);
    *net.GetFlagWord() |= c.netFlags;
    EXPECT_EQ(net.RebuildRats(&ctx, c.force), c.result) << c.what;
    EXPECT_EQ(SortedRats(&net), c.rats) << c.what;
  }
  // Puts the options back to the value the first row started with.
  design.SetEnvironmentOptions(0);
}

TEST_F(NetRepair, AttributesMakeAVersionOnlyWhenOneIsAccepted) {
  ctx.units = &seams.units;  // bare numbers are mils
  PCBNet net;
  net.SetName("CLK");
  Fill(&net, {{0, 0, 1, 0, 0.01, 0}, {1, 0, 1, 1, 0.01, 0}}, {});
  PCBSegment* kept = net.Segments()->First();
  PCBSegment* chosen = net.Segments()->Next();
  // Builds a list with a single attribute. name may be null for an attribute that is known by its
  // key; the user attribute is given key 0 and a name instead.
  auto given = [](int key, const char* name, const char* value) {
    auto* list = new PCBAttributeList;
    auto* attr = new PCBAttribute(key);
    if (name != nullptr) attr->SetName(name);
    attr->SetValue(value);
    attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
    list->Append(attr);
    return std::unique_ptr<PCBAttributeList>(list);
  };
  // A segment width with no segment selected: nothing accepted, no version.
  auto width = given(PCBKey::SEG_WIDTH, nullptr, "30");
  PCBItem* out = nullptr;
  int count = 0;
  ASSERT_EQ(net.ApplyAttributesIn(&ctx, width.get(), &out, &count), 0);
  // When nothing is accepted out is the net itself. It must be compared with the net before being
  // put in a unique_ptr, which would otherwise delete an object on the stack.
  EXPECT_EQ(out, &net);
  EXPECT_EQ(count, 0);
  // With the second segment selected: a version holding a copy of it.
  chosen->SetSelected(1);
  ASSERT_EQ(net.ApplyAttributesIn(&ctx, width.get(), &out, &count), 0);
  ASSERT_NE(out, &net);
  std::unique_ptr<PCBItem> keep(out);
  auto* version = static_cast<PCBNet*>(out);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(version->Segments()->Count(), 2);
  PCBSegment* first = version->Segments()->First();
  PCBSegment* copy = version->Segments()->Next();
  EXPECT_EQ(first, kept);
  EXPECT_NE(copy, chosen);
  // 30 mils are 0.03 inch. The selected segment was copied before the change, so the original
  // keeps 0.01, while the unselected one is shared by both versions.
  EXPECT_DOUBLE_EQ(copy->width, 0.03);
  EXPECT_DOUBLE_EQ(chosen->width, 0.01);
  EXPECT_STREQ(version->GetNameText(), "CLK");
  // A user attribute goes to a private copy of the version's attributes.
  chosen->SetSelected(0);
  auto user = given(0, "COLOUR", "red");
  out = nullptr;
  count = 0;
  ASSERT_EQ(net.ApplyAttributesIn(&ctx, user.get(), &out, &count), 0);
  ASSERT_NE(out, &net);
  std::unique_ptr<PCBItem> keepUser(out);
  EXPECT_EQ(count, 1);
  // Versions normally share one attribute list. Writing COLOUR into that would change the older
  // net as well, so the version must have a list of its own by now.
  EXPECT_NE(static_cast<PCBNet*>(out)->Attributes(), net.Attributes());
  EXPECT_NE(static_cast<PCBNet*>(out)->Attributes()->FindByName("COLOUR"), nullptr);
  EXPECT_EQ(net.Attributes()->FindByName("COLOUR"), nullptr);
  EXPECT_EQ(net.ApplyAttributesIn(&ctx, nullptr, &out, &count), -1);
}

// --- random nets against shapely and networkx ---------------------------

std::string Num(double v) {
  // 17 significant digits are enough to read back the same double, so the script works on exactly
  // the coordinates the net had.
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// before holds the segments as drawn, after what the net made of them: pieces, vias, pins with
// their nodes, and the state of the connections. The script compares the two without using the
// model's own results as a measure.
TEST_F(NetRepair, RandomNetsKeepTheirCopperAndAgreeWithAGraphOfTheGeometry) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("networkx")) << "python3-networkx is not installed";
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  // A fixed seed repeats the same nets on every run. The generator's sequence is laid down by the
  // standard, the distribution's is not, so the number of a failing net may mean another net with
  // a different standard library.
  std::mt19937 random(105122);
  // Gives 0 to n - 1, so n must be at least 1.
  auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::ostringstream before, after;
  // Points of a coarse grid, so that ends meet, segments overlap
  // collinearly and cross; two layers, through vias and through pins.
  const int grid = 7;
  // Seven values from 0 to 0.15. The same index gives the same double, so points can be compared
  // for equality below.
  auto coordinate = [&pick]() { return 0.025 * pick(grid); };
  for (int n = 0; n < 500; ++n) {
    ClearDesign();
    // Segments first; half of them along grid lines, so that collinear
    // ones overlap and meet end to end.
    std::vector<Seg> segs;
    const int segments = 1 + pick(9);
    for (int i = 0; i < segments; ++i) {
      double x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
      // One segment in four is made horizontal and one in four vertical; the others are left as
      // drawn.
      const int shape = pick(4);
      if (shape == 0) y2 = y1;
      if (shape == 1) x2 = x1;
      // Avoids a segment of no length. At x = 0.15 this goes one step beyond the grid, to 0.175.
      if (x1 == x2 && y1 == y2) x2 += 0.025;
      // One segment in three is wide, so overlaps of unequal width occur as well as mergeable
      // ones. The layer is 0 or 2.
      segs.push_back({x1, y1, x2, y2, pick(3) == 0 ? 0.02 : 0.01, pick(2) * 2});
    }
    // Pins at distinct points, most of them at segment ends.
    std::vector<Pin> pinSpots;
    const int pinCount = 2 + pick(2);
    // Ends even when the segments offer too few distinct ends: one draw in four is free over the
    // 49 grid points, and at most three pins are wanted.
    while (static_cast<int>(pinSpots.size()) < pinCount) {
      Pin spot{coordinate(), coordinate()};
      if (pick(4) != 0) {
        const Seg& at = segs[static_cast<std::size_t>(pick(segments))];
        spot = pick(2) ? Pin{at.x1, at.y1} : Pin{at.x2, at.y2};
      }
      bool taken = false;
      for (const Pin& other : pinSpots) taken = taken || (other.x == spot.x && other.y == spot.y);
      if (!taken) pinSpots.push_back(spot);
    }
    std::vector<PCBNetTerminal*> pins = AddPins(pinSpots);
    PCBNet net;
    net.SetNetId(1);
    // Chains the pins in order. i + 1 < size avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < pins.size(); ++i) Connect(&net, pins[i], pins[i + 1]);
    before << "net " << n << "\n";
    for (const Seg& g : segs) {
      net.AddSegment(new PCBSegment(g.x1, g.y1, g.x2, g.y2, g.width, 0, layers[g.layer]));
      before << "seg " << g.layer << " " << Num(g.x1) << " " << Num(g.y1) << " " << Num(g.x2) << " " << Num(g.y2)
             << "\n";
    }
    const int vias = pick(4);
    // Up to three through vias anywhere on the grid; they may fall on a pin, on each other or on
    // no copper.
    for (int i = 0; i < vias; ++i) net.AddVia(new PCBVia(coordinate(), coordinate(), 0, layers[0], layers[2], i + 1));
    CPtrDList nets;
    // One call does the repair, the numbering and the routed state, so everything written to after
    // comes from the path an edit takes.
    ASSERT_EQ(net.AddToDesign(&ctx, &nets), 1) << n;
    // The net has no older version, so floating copper must stay in it. That keeps the whole of
    // the drawn copper in one place for the comparison.
    ASSERT_EQ(nets.GetCount(), 0);
    after << "net " << n << "\n";
    for (PCBNetTerminal* pin : pins)
      after << "pin " << pin->GetId() << " " << Num(pin->GetX()) << " " << Num(pin->GetY()) << " "
            << pin->GetNode() << "\n";
    // The vias as they are after the repair: redundant ones are gone, so there may be fewer than
    // were added.
    for (PCBVia* v = net.Vias()->First(); v != nullptr; v = net.Vias()->Next())
      after << "via " << Num(v->GetX()) << " " << Num(v->GetY()) << " " << v->GetNode() << "\n";
    for (PCBSegment* s = net.Segments()->First(); s != nullptr; s = net.Segments()->Next())
      after << "seg " << LayerIndex(s->layer) << " " << Num(s->x1) << " " << Num(s->y1) << " " << Num(s->x2) << " "
            << Num(s->y2) << " " << s->tags[0] << " " << s->tags[1] << "\n";
    // Written last, when the nodes of the pins are known to the reader: shown must be 0 exactly if
    // the geometry joins the two pins.
    for (PCBConnection* c = net.Connections()->First(); c != nullptr; c = net.Connections()->Next())
      after << "rat " << c->pinId1 << " " << c->pinId2 << " " << c->shown << "\n";
  }
  kstv::testing::TestDir dir;
  dir.write("work/before.txt", before.str());
  dir.write("work/after.txt", after.str());
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/net_repair_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture(
                {"/usr/bin/python3", script, dir.host("work/before.txt"), dir.host("work/after.txt")}, &out, true),
            0)
      << out.substr(0, 3000);
  // The number in the script's answer is the count of nets in the loop above; changing one means
  // changing the other.
  EXPECT_EQ(out, "ok 500\n");
}

}  // namespace net_repair_test
