// The net connection: its constructors, drawing as a hairline, the pick
// filter, picking and selecting end by end, moves, copies and its "+" line.
// Expected values are worked by hand at each case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/connection.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/tests/support/test_net.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace connection_test {

// Exercises PCBConnection against a small fixture: a two-layer table, a design, an item context
// that points at both, and a canvas that logs what is drawn. Line() gives a case a fresh
// connection whose own layer differs from the table's current one, so the two can't be confused.
// State passes between calls in three flag words, one for the connection and one for each end.
// PassesFilterIn has to accept the connection before picking or distance answer, and the selected
// bits of the ends decide what moves, what is copied and which end is nearest. The record cases
// further down add a scratch directory and read back the written line.
class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = table_.FindByName("Component", 0);
    bottom_ = table_.FindByName("Solder", 0);
    table_.SetCurrent(bottom_);
    design_.SetLayerTable(&table_);
    ctx_.design = &design_;
    ctx_.layers = &table_;
    ctx_.canvas = &seams_.canvas;
  }
  // A shown connection from (0, 0) to (1, 0) on the top layer.
  PCBConnection Line() {
    // The arguments run x, y, component id, pin id for end 1, then the same for end 2: pin 11 of
    // component 1 and pin 23 of component 2. The record and pin cases rely on these ids.
    PCBConnection c(0, 0, 1, 11, 1, 0, 2, 23, &ctx_);
    // The constructor has just taken the current layer, bottom_, so the layer must be replaced
    // afterwards.
    c.layer = top_;
    return c;
  }
  BoardSeams seams_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  // Holds pointers to the members above, filled in SetUp. A case may null one of them to test a
  // missing part.
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
  PCBLayer* bottom_ = nullptr;
};

TEST_F(Connection, ConstructorsTakeTheEndsAndTheCurrentLayer) {
  PCBConnection a(0.1, 0.2, 7, 71, 0.3, 0.4, 8, 81, &ctx_);
  EXPECT_EQ(a.layer, bottom_);
  EXPECT_EQ(a.shown, 1);
  EXPECT_EQ(a.pin1, nullptr);
  EXPECT_EQ(a.pin2, nullptr);
  EXPECT_EQ(a.componentId2, 8);
  EXPECT_EQ(a.pinId2, 81);
  EXPECT_DOUBLE_EQ(a.y2, 0.4);
  // The three words are ORed together, so the result is 0 only if no bit is set in any of them.
  EXPECT_EQ(a.flags | a.end1Flags | a.end2Flags, 0u);

  PCBItem pinItem;
  // The record form also carries a pin pointer, which the form with loose values leaves null.
  PCBConnectionEnd e1{0.5, 0.6, 3, 31, &pinItem};
  PCBConnectionEnd e2{0.7, 0.8, 4, 41, nullptr};
  PCBConnection b(&e1, &e2, nullptr);
  EXPECT_EQ(b.layer, nullptr);  // no context: no layer
  EXPECT_EQ(b.shown, 1);
  EXPECT_EQ(b.pin1, &pinItem);
  EXPECT_EQ(b.pinId1, 31);
  EXPECT_DOUBLE_EQ(b.x2, 0.7);
  PCBConnection c(&e1, &e2, &ctx_);
  EXPECT_EQ(c.layer, bottom_);

  PCBConnection empty;
  EXPECT_EQ(empty.shown, 0);
  EXPECT_EQ(empty.layer, nullptr);

  // HasPin compares pin ids, not component ids: 71 and 81 match, while 7 is the component of end
  // 1.
  EXPECT_EQ(a.HasPin(71), 1);
  EXPECT_EQ(a.HasPin(81), 1);
  EXPECT_EQ(a.HasPin(7), 0);
  std::int32_t p1 = 0, p2 = 0;
  // Either output may be null, so a caller can ask for one end alone.
  a.GetPinIds(&p1, nullptr);
  EXPECT_EQ(p1, 71);
  a.GetPinIds(nullptr, &p2);
  EXPECT_EQ(p2, 81);
}

TEST_F(Connection, DrawsAHairlineInTheLayerColour) {
  PCBConnection c = Line();
  // Wider than a hairline, so Draw has to narrow it, which gives the "pen 0.0001" entry before the
  // line.
  seams_.canvas.pen.width = 0.02;
  EXPECT_EQ(c.Draw(&seams_.canvas, nullptr), 1);
  EXPECT_EQ(seams_.canvas.log, (std::vector<std::string>{"pen 0.0001", "line 0 0 1 0"}));
  EXPECT_EQ(seams_.canvas.pen.red, 255);
  EXPECT_EQ(c.Draw(nullptr, nullptr), 0);  // no canvas

  PCBPen pen;
  pen.width = 0.00005;  // thinner already: only the colour changes
  // SelectPen answers 1 when it changed the colour or the width and 0 when the pen already fits.
  // It narrows a pen to 0.0001 but does not widen a thinner one.
  EXPECT_EQ(c.SelectPen(&pen, nullptr), 1);
  EXPECT_DOUBLE_EQ(pen.width, 0.00005);
  pen.width = 0.01;
  EXPECT_EQ(c.SelectPen(&pen, nullptr), 1);  // the colour is right now
  EXPECT_DOUBLE_EQ(pen.width, 0.0001);
  EXPECT_EQ(c.SelectPen(&pen, nullptr), 0);
}

TEST_F(Connection, AHiddenLayerIsNeitherDrawnNorPickableWhateverTheFilter) {
  PCBPickFilter everything;
  everything.word = PCB_PICK_ACTIVE | PCB_PICK_ALL_KINDS;
  // The first pass hides the layer by clearing its displayed flag, the second by marking it
  // deleted.
  for (int hiddenBy = 0; hiddenBy < 2; ++hiddenBy) {
    PCBConnection c = Line();
    if (hiddenBy == 0)
      top_->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
    else
      top_->SetDeleted(1);
    seams_.canvas.log.clear();
    EXPECT_EQ(c.Draw(&seams_.canvas, nullptr), 0);
    EXPECT_EQ(c.DrawLit(&ctx_, nullptr), 0);
    EXPECT_EQ(c.PassesFilterIn(&ctx_, &everything), 0);
    // A null filter skips the filter word but not the layer test.
    EXPECT_EQ(c.PassesFilterIn(&ctx_, nullptr), 0);
    EXPECT_EQ(c.IsPickable(), 0);
    const PCBPoint on{0.5, 0};
    EXPECT_EQ(c.DistanceToPoint(&ctx_, &on), kPCBNoDistance);
    EXPECT_TRUE(seams_.canvas.log.empty());
    // Both ways of hiding are undone whichever was used. Otherwise the second pass would start
    // with an undisplayed layer and prove nothing about deletion.
    top_->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
    top_->SetDeleted(0);
  }
}

TEST_F(Connection, ThePickFilterTable) {
  struct {
    std::uint32_t word;
    bool currentIsTop;
    int flag;
    int shown;
    int passes;
  } cases[] = {
      {0, false, 0, 1, 1},                                                          // filter off
      {PCB_PICK_ACTIVE, false, 0, 1, 0},                                            // takes no connection
      {PCB_PICK_ACTIVE | 0x8, false, 0, 1, 1},                                      // connections
      {PCB_PICK_ACTIVE | PCB_PICK_ALL_KINDS, false, 0, 1, 1},                       // everything
      {PCB_PICK_ACTIVE | 0x8 | PCB_PICK_CURRENT_LAYER_IF_ACTIVE, false, 0, 1, 0},   // other layer
      {PCB_PICK_ACTIVE | 0x8 | PCB_PICK_CURRENT_LAYER_IF_ACTIVE, true, 0, 1, 1},    // its layer
      {PCB_PICK_CURRENT_LAYER_IF_ACTIVE, false, 0, 1, 1},                           // inactive: no layer test
      {0, false, 1, 1, 0},                                                          // the caller refuses
      {0, false, 0, 0, 0},                                                          // not shown
  };
  for (const auto& k : cases) {
    PCBConnection c = Line();
    c.shown = k.shown;
    // The bit is set beforehand so that a refusal has to clear it. On a fresh connection a 0 from
    // IsPickable could simply be the initial state.
    c.flags |= PCB_PICKABLE;
    PCBPickFilter filter;
    filter.word = k.word;
    // The layer test uses the filter's own current layer. The table's stays bottom_ throughout,
    // yet the row with top_ passes.
    filter.currentLayer = k.currentIsTop ? top_ : bottom_;
    // The answer is returned and also kept on the connection, where IsPickable finds it.
    EXPECT_EQ(c.PassesFilterIn(&ctx_, &filter, k.flag), k.passes) << std::hex << k.word;
    EXPECT_EQ(c.IsPickable(), k.passes) << std::hex << k.word;
  }
}

TEST_F(Connection, DrawLitMarksAllThreeWordsAndRedrawOnlyTheSelected) {
  PCBConnection c = Line();
  EXPECT_EQ(c.DrawLit(&ctx_, nullptr), 1);
  EXPECT_EQ(c.IsLit(), 1);
  EXPECT_EQ(c.end1Flags & PCB_LIT, PCB_LIT);
  EXPECT_EQ(c.end2Flags & PCB_LIT, PCB_LIT);
  c.shown = 0;
  // A refused DrawLit does more than draw nothing: it takes back the lit bits that the earlier
  // call set in all three words.
  EXPECT_EQ(c.DrawLit(&ctx_, nullptr), 0);
  EXPECT_EQ((c.flags | c.end1Flags | c.end2Flags) & PCB_LIT, 0u);
  c.shown = 1;
  // Drops what was logged so far, so the check below sees Redraw alone.
  seams_.canvas.log.clear();
  EXPECT_EQ(c.Redraw(&ctx_), 0);
  EXPECT_TRUE(seams_.canvas.log.empty());
  c.SetSelected(1);
  EXPECT_EQ(c.Redraw(&ctx_), 1);
  EXPECT_EQ(seams_.canvas.log.back(), "line 0 0 1 0");
}

TEST_F(Connection, DistanceIsToTheLineBetweenTheEnds) {
  PCBConnection c = Line();
  const PCBPoint outside{0, 0};
  EXPECT_EQ(c.DistanceToPoint(&ctx_, &outside), kPCBNoDistance);  // not pickable yet
  ASSERT_EQ(c.PassesFilterIn(&ctx_, nullptr), 1);
  // Clears the best hit so far, so the next distance is recorded as the nearest.
  ctx_.ResetPick();
  const PCBPoint above{0.5, 0.25};
  // (0.5, 0.25) lies straight above the middle of the line, so the distance is just its height.
  EXPECT_DOUBLE_EQ(c.DistanceToPoint(&ctx_, &above), 0.25);
  EXPECT_EQ(ctx_.hitItem, &c);
  const PCBPoint beyond{4, 4};  // 3-4-5 from end 2
  // The distance is to the segment, not to the endless line through it, which would give 4. From
  // (1, 0) to (4, 4) is 3 across and 4 up.
  EXPECT_DOUBLE_EQ(c.DistanceToPoint(&ctx_, &beyond), 5.0);
  EXPECT_DOUBLE_EQ(ctx_.bestDistance, 0.25);  // the nearer hit stays
  // In this mode an unselected connection gives no distance; once selected, it answers as before.
  ctx_.highlightOnly = 1;
  EXPECT_EQ(c.DistanceToPoint(&ctx_, &above), kPCBNoDistance);
  c.SetSelected(1);
  EXPECT_DOUBLE_EQ(c.DistanceToPoint(&ctx_, &above), 0.25);
}

TEST_F(Connection, PicksEndsInsideTheRectangleAndSelectsThePicked) {
  PCBConnection c = Line();
  const PCBRect around2{0.9, 0.1, 1.0, -0.1};  // left, top, right, bottom; end 2 on the edge
  EXPECT_EQ(c.PickInRect(nullptr, &around2), 0);  // not pickable
  c.PassesFilterIn(&ctx_, nullptr);
  EXPECT_EQ(c.PickInRect(nullptr, &around2), 1);
  EXPECT_EQ(c.end1Flags & PCB_PICKED, 0u);
  EXPECT_EQ(c.end2Flags & PCB_PICKED, PCB_PICKED);
  // Picking marks single ends, but selecting spreads to both ends and uses up the picked bits.
  EXPECT_EQ(c.SelectPicked(&ctx_), 0);
  EXPECT_EQ(c.IsSelected(), 1);
  EXPECT_EQ(c.end1Flags & PCB_SELECTED, PCB_SELECTED);  // the whole connection
  EXPECT_EQ((c.flags | c.end1Flags | c.end2Flags) & PCB_PICKED, 0u);
  // Spans 5 to 6 in both directions, so it holds neither end.
  const PCBRect nowhere{5, 6, 6, 5};
  EXPECT_EQ(c.PickInRect(nullptr, &nowhere), 0);
}

TEST_F(Connection, NegativeSetSelectedOnlyClearsTheRubberBandBit) {
  PCBConnection c = Line();
  // End 2 is left unselected, so the checks show that -1 keeps a partial selection exactly as it
  // was.
  c.flags |= PCB_SELECTED | PCB_RUBBER_BAND;
  c.end1Flags |= PCB_SELECTED;
  c.SetSelected(-1);
  EXPECT_EQ(c.flags, static_cast<std::uint32_t>(PCB_SELECTED));
  EXPECT_EQ(c.end1Flags, static_cast<std::uint32_t>(PCB_SELECTED));
  EXPECT_EQ(c.end2Flags, 0u);
  c.flags |= PCB_RUBBER_BAND;
  // Unlike -1, 0 clears the selection together with the rubber band bit, in all three words.
  c.SetSelected(0);
  EXPECT_EQ(c.flags | c.end1Flags | c.end2Flags, 0u);
}

TEST_F(Connection, MovingOnlyEndTwoLeavesEndOneAndRubberBandsFromEndTwo) {
  PCBConnection c = Line();
  // Setting the bit in the end's word is enough; the connection's own word stays unselected.
  c.end2Flags |= PCB_SELECTED;
  PCBShapeList shapes;
  c.AddSelectedShapes(0, &shapes, nullptr);
  ASSERT_EQ(shapes.figures.size(), 1u);
  EXPECT_EQ(shapes.figures[0].kind, PCB_FIGURE_RUBBER_LINE);
  EXPECT_DOUBLE_EQ(shapes.figures[0].first.x, 1.0);  // end 2 follows the cursor
  EXPECT_DOUBLE_EQ(shapes.figures[0].second.x, 0.0);
  c.AddSelectedShapes(0, &shapes, nullptr);  // drawn already
  EXPECT_EQ(shapes.figures.size(), 1u);

  PCBPlacement move;  // lands each point at (x + 0.5, y - 0.25)
  // Offsets are subtracted: end 2 goes to 1 - (-0.5) = 1.5 and 0 - 0.25 = -0.25. End 1 is not
  // selected and stays.
  move.dx = -0.5;
  move.dy = 0.25;
  c.Transform(&move);
  EXPECT_DOUBLE_EQ(c.x1, 0.0);
  EXPECT_DOUBLE_EQ(c.y1, 0.0);
  EXPECT_DOUBLE_EQ(c.x2, 1.5);
  EXPECT_DOUBLE_EQ(c.y2, -0.25);

  PCBConnection both = Line();
  // With both ends selected there is no fixed end to stretch from, so the figure is a moving line,
  // not a rubber one.
  both.SetSelected(1);
  PCBShapeList moving;
  both.AddSelectedShapes(0, &moving, nullptr);
  ASSERT_EQ(moving.figures.size(), 1u);
  EXPECT_EQ(moving.figures[0].kind, PCB_FIGURE_MOVING_LINE);
  both.Transform(&move);
  EXPECT_DOUBLE_EQ(both.x1, 0.5);
  EXPECT_DOUBLE_EQ(both.x2, 1.5);

  PCBConnection still = Line();
  PCBShapeList plain;
  still.AddShapes(0, &plain, nullptr);
  // The first call set the rubber band bit, and the repeat adds nothing while it is set.
  // SetSelected(-1) clears it, after which a second figure is added.
  still.AddShapes(0, &plain, nullptr);
  ASSERT_EQ(plain.figures.size(), 1u);
  EXPECT_EQ(plain.figures[0].kind, PCB_FIGURE_LINE);
  EXPECT_EQ(still.flags & PCB_RUBBER_BAND, PCB_RUBBER_BAND);
  still.SetSelected(-1);
  still.AddShapes(0, &plain, nullptr);
  EXPECT_EQ(plain.figures.size(), 2u);
}

TEST_F(Connection, NearestPointPrefersTheOneSelectedEnd) {
  PCBConnection c = Line();
  PCBPoint p{0.9, 0};
  // No end is selected, so the nearer one wins: 0.1 to end 2 against 0.9 to end 1.
  c.NearestPoint(0, &p);
  EXPECT_DOUBLE_EQ(p.x, 1.0);
  c.end1Flags |= PCB_SELECTED;
  // NearestPoint overwrites the point with its answer, so it must be set again before each call.
  p = PCBPoint{0.9, 0};
  c.NearestPoint(0, &p);
  // One selected end wins whatever the distance, although end 2 is still the nearer.
  EXPECT_DOUBLE_EQ(p.x, 0.0);
  c.end2Flags |= PCB_SELECTED;  // both: the nearer again
  p = PCBPoint{0.9, 0};
  c.NearestPoint(0, &p);
  EXPECT_DOUBLE_EQ(p.x, 1.0);
}

TEST_F(Connection, SelectsTheEndsAtTheGivenPins) {
  TestBoardComponent u1("U1", 1, {{"1", 11, 0, 0}, {"2", 12, 0, 0}});
  TestBoardComponent u2("U2", 2, {{"3", 23, 1, 0}});
  PCBConnection c = Line();
  // The pins are matched by id: u2 lists 23, which is end 2, and u1 lists 11, which is end 1. The
  // answer is 1 only when an end becomes newly selected.
  EXPECT_EQ(c.SelectAtPins(u2.GetPinList()), 1);
  EXPECT_EQ(c.end2Flags & PCB_SELECTED, PCB_SELECTED);
  EXPECT_EQ(c.end1Flags & PCB_SELECTED, 0u);
  EXPECT_EQ(c.IsSelected(), 1);
  EXPECT_EQ(c.SelectAtPins(u2.GetPinList()), 0);  // selected already
  EXPECT_EQ(c.SelectAtPins(u1.GetPinList()), 1);
  EXPECT_EQ(c.end1Flags & PCB_SELECTED, PCB_SELECTED);
  PCBConnection other = Line();
  // A null list and an empty list both select nothing.
  EXPECT_EQ(other.SelectAtPins(nullptr), 0);
  PCBItemList none;
  EXPECT_EQ(other.SelectAtPins(&none), 0);
  EXPECT_EQ(other.IsSelected(), 0);
}

TEST_F(Connection, PrepareForEditAndDeselectIfCurrent) {
  PCBConnection c = Line();
  c.flags |= PCB_RUBBER_BAND | PCB_PICKED;
  c.end1Flags |= PCB_PICKED;
  // Leftover picked and rubber band bits are cleared either way; the answer tells whether the
  // connection was selected.
  EXPECT_EQ(c.PrepareForEdit(&ctx_), 0);
  EXPECT_EQ(c.flags | c.end1Flags, 0u);
  c.SetSelected(1);
  EXPECT_EQ(c.PrepareForEdit(&ctx_), 1);
  EXPECT_EQ(c.IsSelected(), 0);

  c.SetSelected(1);
  ctx_.hitItem = nullptr;
  // The answer is 1 while the context's hit item is something else, and 0 once it is this
  // connection, which then loses the selection of both ends.
  EXPECT_EQ(c.DeselectIfCurrent(&ctx_), 1);
  ctx_.hitItem = &c;
  EXPECT_EQ(c.DeselectIfCurrent(&ctx_), 0);
  EXPECT_EQ((c.end1Flags | c.end2Flags) & PCB_SELECTED, 0u);
}

TEST_F(Connection, DuplicateClonesEveryFieldAndMovesTheSelectedEnds) {
  PCBConnection c = Line();
  PCBItem pin;
  c.pin1 = &pin;
  c.end1Flags |= PCB_SELECTED;
  PCBPlacement move;
  move.dy = -1;  // up by 1
  PCBItem* out = nullptr;
  // A missing placement or output pointer is refused before anything is handed out, so out stays
  // null.
  EXPECT_EQ(c.Duplicate(0, nullptr, &out), -1);
  EXPECT_EQ(c.Duplicate(0, &move, nullptr), -1);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(c.Duplicate(0, &move, &out), 0);
  auto* copy = dynamic_cast<PCBConnection*>(out);
  ASSERT_NE(copy, nullptr);
  // Only end 1 is selected, so it alone moves: 0 - (-1) = 1, while y2 stays 0.
  EXPECT_DOUBLE_EQ(copy->y1, 1.0);
  EXPECT_DOUBLE_EQ(copy->y2, 0.0);
  // The copy points at the same pin item; the pin itself is not cloned.
  EXPECT_EQ(copy->pin1, &pin);
  EXPECT_EQ(copy->pinId2, 23);
  EXPECT_EQ(copy->layer, top_);
  EXPECT_EQ(copy->end1Flags, c.end1Flags);
  EXPECT_EQ(copy->node2, 0);
  EXPECT_DOUBLE_EQ(c.y1, 0.0);  // the original stays
  // The caller owns the copy.
  delete out;
}

TEST_F(Connection, AsksItsNetToShowTheName) {
  PCBConnection c = Line();
  TestCopperNet net;
  // The connection passes the request to its owner, and the test net notes the context it was
  // given.
  c.GetDisplayName(&ctx_, &net);
  ASSERT_EQ(net.nameShownFor.size(), 1u);
  EXPECT_EQ(net.nameShownFor[0], &ctx_);
  c.GetDisplayName(&ctx_, nullptr);  // no owner: nothing
}

class ConnectionRecord : public Connection {
 protected:
  // Writes one connection to a new file and returns the file's text; WriteRecord's own answer goes
  // out through result.
  std::string Write(PCBConnection& c, int* result) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      *result = c.WriteRecord(&ctx_, &out);
      // The file must be closed before it is read back, or buffered text could be missing.
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }
  kstv::testing::TestDir dir_;
};

TEST_F(ConnectionRecord, WritesReferenceAndPinNumberOfBothEnds) {
  AddTestComponent(design_, "U1", 1, {{"1", 11, 0, 0}});
  AddTestComponent(design_, "U2", 2, {{"2", 22, 0, 0}, {"3", 23, 1, 0}});
  PCBConnection c = Line();
  // Starts at a value that WriteRecord is not expected to give, so the 0 below must come from the
  // call.
  int result = -5;
  // The ids are resolved through the design: 11 is pin "1" of U1, and 23 is the second pin listed
  // for U2, numbered "3".
  EXPECT_EQ(Write(c, &result), "+ U1.1 U2.3\n");
  EXPECT_EQ(result, 0);
}

TEST_F(ConnectionRecord, APinThatNoLongerResolvesWritesNothingAndSaysSo) {
  AddTestComponent(design_, "U1", 1, {{"1", 11, 0, 0}});
  PCBConnection c = Line();  // pin 23 is in no component
  int result = 0;
  // End 1 does resolve, yet no half line such as "+ U1.1" is left: both pins are looked up before
  // anything is written.
  EXPECT_EQ(Write(c, &result), "");
  EXPECT_EQ(result, kPCBConnectionPinMissing);
  PCBConnection noDesign = Line();
  // Without a design no pin can be looked up, which gives the same answer as a missing pin.
  ctx_.design = nullptr;
  EXPECT_EQ(Write(noDesign, &result), "");
  EXPECT_EQ(result, kPCBConnectionPinMissing);
}

TEST_F(ConnectionRecord, AWriteThatFailsAnswersOne) {
  // Both pins resolve here, so the 1 comes from the file and not from the lookup.
  AddTestComponent(design_, "U1", 1, {{"1", 11, 0, 0}});
  AddTestComponent(design_, "U2", 2, {{"3", 23, 1, 0}});
  // The file has to exist, because mode "rb" does not create one.
  dir_.write("work/in.tza", "");
  CManagedFile in(CPathName(dir_.win("work/in.tza").c_str()), "rb");  // refuses writes
  PCBConnection c = Line();
  EXPECT_EQ(c.WriteRecord(&ctx_, &in), 1);
  // A null file counts as a failed write too.
  EXPECT_EQ(c.WriteRecord(&ctx_, nullptr), 1);
}

TEST_F(ConnectionRecord, ASupersededComponentNoLongerResolvesItsPins) {
  TestBoardComponent* u1 = AddTestComponent(design_, "U1", 1, {{"1", 11, 0, 0}});
  AddTestComponent(design_, "U2", 2, {{"3", 23, 1, 0}});
  PCBItem* component = nullptr;
  PCBItem* pin = nullptr;
  EXPECT_EQ(design_.FindPinById(11, &component, &pin), 0);
  EXPECT_EQ(component, u1);
  EXPECT_EQ(pin, u1->Pin("1"));
  EXPECT_EQ(design_.FindPinById(0, &component, &pin), -1);
  u1->SetFlagged();
  // Reset after the successful lookup, so the last check shows that a failed one hands out no
  // component.
  component = nullptr;
  EXPECT_EQ(design_.FindPinById(11, &component, &pin), -1);
  EXPECT_EQ(component, nullptr);
}

}  // namespace connection_test
