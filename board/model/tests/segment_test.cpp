// The trace segment's behaviour: drawing through the canvas, picking and
// selection, moves, its geometry, attributes, the find list, the obstacle
// outline and its rule-check records. Expected values are worked by hand
// (noted at each table) or, for the random cases, by shapely
// (segment_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/check_shape.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/segment.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_net.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace segment_test {

// tan 22.5 degrees = sqrt(2) - 1.
const double kTan = std::sqrt(2.0) - 1.0;

class Segment : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = table_.FindByName("Component", 0);
    bottom_ = table_.FindByName("Solder", 0);
    design_.SetLayerTable(&table_);
    design_.SetDefaultClearance(0.005);
    ctx_.design = &design_;
    ctx_.layers = &table_;
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
  }
  BoardSeams seams_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
  PCBLayer* bottom_ = nullptr;
};

// --- drawing -----------------------------------------------------------------

TEST_F(Segment, DrawsALineOfItsWidthOnlyOnAShownLayer) {
  PCBSegment s(0, 0, 1, 0.5, 0.02, 0, top_);
  EXPECT_EQ(s.Draw(&seams_.canvas, nullptr), 1);
  // The width and the layer's colour (red) are new to the pen: it is made
  // once, then the line.
  EXPECT_EQ(seams_.canvas.log, (std::vector<std::string>{"pen 0.02", "line 0 0 1 0.5"}));
  EXPECT_EQ(seams_.canvas.pen.red, 255);
  EXPECT_EQ(seams_.canvas.pen.blue, 0);
  seams_.canvas.log.clear();
  EXPECT_EQ(s.Draw(&seams_.canvas, nullptr), 1);  // the pen is right already
  EXPECT_EQ(seams_.canvas.log, (std::vector<std::string>{"line 0 0 1 0.5"}));
  seams_.canvas.log.clear();
  top_->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  EXPECT_EQ(s.Draw(&seams_.canvas, nullptr), 0);
  // The layer is shown again before it is marked deleted, so that deletion alone accounts for the
  // second refusal.
  top_->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  top_->SetDeleted(1);
  EXPECT_EQ(s.Draw(&seams_.canvas, nullptr), 0);
  EXPECT_TRUE(seams_.canvas.log.empty());
}

TEST_F(Segment, SelectPenCountsTheWidthAndTheColour) {
  PCBSegment s(0, 0, 1, 0, 0.02, 0, bottom_);
  PCBPen pen;
  pen.width = 0.0200005;  // within 1e-6: no change
  EXPECT_EQ(s.SelectPen(&pen, nullptr), 1);  // the colour (blue) only
  EXPECT_DOUBLE_EQ(pen.width, 0.0200005);
  EXPECT_EQ(pen.blue, 255);
  pen.width = 0.019;
  // The first call already turned the pen blue, so this 1 stands for the width alone: 0.019 is
  // 0.001 away from 0.02, far over the 1e-6 tolerance.
  EXPECT_EQ(s.SelectPen(&pen, nullptr), 1);
  EXPECT_DOUBLE_EQ(pen.width, 0.02);
  // With width and colour both in place there is nothing to change, which is what lets Draw skip
  // making a new pen.
  EXPECT_EQ(s.SelectPen(&pen, nullptr), 0);
}

TEST_F(Segment, DrawLitMarksAllThreeWordsAndRedrawClearsThemUnselected) {
  PCBSegment s(0, 0, 1, 0, 0.01, 0, top_);
  EXPECT_EQ(s.DrawLit(&ctx_, nullptr), 1);
  EXPECT_EQ(s.state & PCB_LIT, PCB_LIT);
  EXPECT_EQ(s.startState & PCB_END_LIT, PCB_END_LIT);
  EXPECT_EQ(s.endState & PCB_END_LIT, PCB_END_LIT);
  // The segment was lit without being selected, so Redraw draws nothing, answers 0 and only puts
  // out the light.
  EXPECT_EQ(s.Redraw(&ctx_), 0);
  EXPECT_EQ((s.state | s.startState | s.endState) & PCB_LIT, 0u);
  // A filter that refuses it: nothing drawn.
  PCBPickFilter onlyBottom;
  // The filter asks for the current layer, which is bottom_, while the segment lies on top_.
  onlyBottom.word = PCB_PICK_CURRENT_LAYER;
  onlyBottom.currentLayer = bottom_;
  seams_.canvas.log.clear();
  EXPECT_EQ(s.DrawLit(&ctx_, &onlyBottom), 0);
  EXPECT_TRUE(seams_.canvas.log.empty());
  s.SetSelected(1);
  EXPECT_EQ(s.Redraw(&ctx_), 1);
}

TEST_F(Segment, AddExtentTakesBothEndsAndOnlySelectedOnesWhileHighlighting) {
  // The ends run right to left and upward, so the extent has to sort each axis by itself. The
  // width of 0.5 adds nothing: left is -3, not -3.25.
  PCBSegment s(2, -1, -3, 4, 0.5, 0, top_);
  s.AddExtent(&ctx_);
  ASSERT_TRUE(ctx_.hasExtent);
  EXPECT_EQ(ctx_.extent.left, -3);
  EXPECT_EQ(ctx_.extent.right, 2);
  EXPECT_EQ(ctx_.extent.bottom, -1);
  EXPECT_EQ(ctx_.extent.top, 4);
  // A second context is needed because the first already has an extent, which would hide whether
  // this call added one.
  PCBItemContext lit;
  lit.canvas = &seams_.canvas;
  seams_.canvas.highlightOnly = 1;
  s.AddExtent(&lit);
  EXPECT_FALSE(lit.hasExtent);
  s.SetSelected(1);
  s.AddExtent(&lit);
  EXPECT_TRUE(lit.hasExtent);
  seams_.canvas.highlightOnly = 0;
}

// --- the filter and picking ---------------------------------------------------

TEST_F(Segment, PassesTheFilterByItsBits) {
  // word, current layer, segment layer shown, expected
  struct {
    // Rows are best read in pairs that differ in one thing. With 0x1000 | 0x2 | 0x400 a shown
    // segment fails off the current layer and passes on it; without 0x400 the current layer makes
    // no difference, but a hidden layer still refuses. With 0x10000 the shown flag no longer
    // counts.
    std::uint32_t word;
    bool currentIsMine;
    bool shown;
    int passes;
  } cases[] = {
      {0, false, true, 1},
      {0, false, false, 0},
      {0x10000, true, false, 1},  // the current layer alone decides
      {0x10000, false, true, 0},
      {0x1000, true, true, 0},  // active without the segments' bit
      {0x1000 | 0x2, false, true, 1},
      {0x1000 | 0x2000, false, true, 1},
      {0x1000 | 0x2 | 0x400, false, true, 0},
      {0x1000 | 0x2 | 0x400, true, true, 1},
      {0x1000 | 0x2, true, false, 0},
      {0x2 | 0x400, false, true, 1},  // inactive: the kind bits do not count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    PCBSegment s(0, 0, 1, 0, 0.01, 0, top_);
    // Starting from the opposite of the expected answer proves that the call both sets and clears
    // the bit; a segment that fails must lose a mark left by an earlier filter.
    s.state = c.passes ? 0u : static_cast<std::uint32_t>(PCB_PICKABLE);  // the answer replaces the bit
    top_->Flag(c.shown ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
    PCBPickFilter filter;
    filter.word = c.word;
    filter.currentLayer = c.currentIsMine ? top_ : bottom_;
    EXPECT_EQ(s.PassesFilterIn(&ctx_, &filter), c.passes);
    EXPECT_EQ(s.IsPickable(), c.passes);
  }
  top_->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
}

TEST_F(Segment, DistanceToPointOffersOnlyAClearlyNearerHit) {
  PCBSegment s(0, 0, 1, 0, 0.01, 0, top_);
  PCBPoint p{0.5, 0.3};
  EXPECT_EQ(s.DistanceToPoint(&ctx_, &p), kPCBNoDistance);  // not pickable
  // Picking relies on the mark that PassesFilterIn leaves behind; without it the distance is not
  // offered, however near the point is.
  s.state |= PCB_PICKABLE;
  EXPECT_DOUBLE_EQ(s.DistanceToPoint(&ctx_, &p), 0.3);
  EXPECT_EQ(ctx_.hitItem, &s);
  // Past the end: to the end point, 0.3-0.4-0.5.
  PCBPoint beyond{1.3, 0.4};
  PCBSegment other(0, 0, 1, 0, 0.01, 0, top_);
  other.state |= PCB_PICKABLE;
  // ctx_ already holds a hit at 0.3. A new context with no canvas given is enough to measure a
  // distance.
  PCBItemContext fresh;
  EXPECT_DOUBLE_EQ(other.DistanceToPoint(&fresh, &beyond), 0.5);
  // Nearer by less than 1e-6 does not take the hit.
  ctx_.bestDistance = 0.3 + 5e-7;
  // The gain would be only 5e-7, under the 1e-6 margin, so the hit stays null although the true
  // distance is still returned. The margin keeps two segments at practically the same distance
  // from taking the hit from each other through rounding.
  ctx_.hitItem = nullptr;
  EXPECT_DOUBLE_EQ(s.DistanceToPoint(&ctx_, &p), 0.3);
  EXPECT_EQ(ctx_.hitItem, nullptr);
  // Now the gain is 2e-6, over the margin, and the hit is taken.
  ctx_.bestDistance = 0.3 + 2e-6;
  s.DistanceToPoint(&ctx_, &p);
  EXPECT_EQ(ctx_.hitItem, &s);
  // Highlighting: only a selected segment is picked.
  seams_.canvas.highlightOnly = 1;
  // The pickable mark is still set, so it is the highlight pass alone that refuses here.
  EXPECT_EQ(s.DistanceToPoint(&ctx_, &p), kPCBNoDistance);
  s.SetSelected(1);
  EXPECT_DOUBLE_EQ(s.DistanceToPoint(&ctx_, &p), 0.3);
  seams_.canvas.highlightOnly = 0;
}

TEST_F(Segment, PickInRectPicksTheEndsInsideBoundsIncluded) {
  // rectangle (left, top, right, bottom), start picked, end picked
  struct {
    // The y axis points up, so top is the larger value; with the two swapped no point could lie
    // inside. The second row is a rectangle without area that still picks the end lying on it.
    PCBRect rect;
    int start, end;
  } cases[] = {
      {{0.5, 1, 2, -1}, 0, 1},
      {{1, 0, 1, 0}, 0, 1},  // the end on all four bounds
      {{-1, 1, 2, -1}, 1, 1},
      {{0.2, 1, 0.8, -1}, 0, 0},  // the middle only: no end inside
  };
  for (const auto& c : cases) {
    PCBSegment s(0, 0, 1, 0, 0.01, 0, top_);
    // Only the start begins picked, so rows with no start inside check the clearing and rows with
    // an end inside check the setting.
    s.startState = PCB_END_PICKED;  // cleared when outside
    s.state = PCB_PICKABLE;
    EXPECT_EQ(s.PickInRect(nullptr, &c.rect), c.start || c.end);
    EXPECT_EQ((s.startState & PCB_END_PICKED) != 0, c.start != 0);
    EXPECT_EQ((s.endState & PCB_END_PICKED) != 0, c.end != 0);
  }
  PCBSegment unpickable(0, 0, 1, 0, 0.01, 0, top_);
  PCBRect all{-5, 5, 5, -5};
  EXPECT_EQ(unpickable.PickInRect(nullptr, &all), 0);
  // The rectangle holds both ends, yet a segment that is not pickable is refused before its end
  // words are touched.
  EXPECT_EQ(unpickable.endState, 0u);
}

TEST_F(Segment, NearestPointTakesTheEndAtATie) {
  // point -> end (hand: distances to (0,0) and (2,0))
  struct {
    // For (0.9, 1) the squared distances are 0.81 + 1 = 1.81 to the start and 1.21 + 1 = 2.21 to
    // the end, so the start wins. At x = 1 they are equal and the end is taken, which makes the
    // answer depend on the direction the segment was drawn in.
    PCBPoint p, expected;
  } cases[] = {
      {{1, 0}, {2, 0}},  // midway: the end point
      {{1, 3}, {2, 0}},
      {{0.9, 1}, {0, 0}},
      {{1.1, -1}, {2, 0}},
  };
  for (const auto& c : cases) {
    PCBSegment s(0, 0, 2, 0, 0.01, 0, top_);
    // NearestPoint overwrites the point it is given, so it gets a copy and the table stays as
    // written.
    PCBPoint p = c.p;
    s.NearestPoint(0, &p);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

TEST_F(Segment, SelectionSetsTheThreeWordsAndTheEndMarks) {
  PCBSegment s(0, 0, 1, 0, 0.01, 0, top_);
  // These marks are left over from a partial drag. Selecting the whole segment must replace them,
  // or the next move would still hold the start in place.
  s.startState = PCB_END_ANCHORED | PCB_END_DRAGGED | PCB_END_DRAG_MARK;
  s.SetSelected(1);
  EXPECT_EQ(s.state, PCB_SELECTED);
  EXPECT_EQ(s.startState, PCB_END_SELECTED | PCB_END_WHOLE_MOVE);
  EXPECT_EQ(s.endState, PCB_END_SELECTED | PCB_END_WHOLE_MOVE);
  EXPECT_EQ(s.IsSelected(), 1);
  s.SetSelected(0);
  EXPECT_EQ(s.IsSelected(), 0);
  // Deselecting takes away the selected bit but leaves the whole-move mark, so that mark alone
  // does not mean a selected end.
  EXPECT_EQ(s.startState, PCB_END_WHOLE_MOVE);
  s.endState |= PCB_END_SELECTED;  // one end alone counts
  EXPECT_EQ(s.IsSelected(), 1);
  s.SetSelected(0);

  s.state = PCB_PICKED | PCB_PICKABLE;
  // The state and the end are picked but the start is not. SelectPicked turns picks into a
  // selection and uses them up, so a later pick starts with none.
  s.endState = PCB_END_PICKED;
  EXPECT_EQ(s.SelectPicked(&ctx_), 0);
  EXPECT_EQ(s.IsSelected(), 1);
  EXPECT_EQ((s.state | s.startState | s.endState) & PCB_PICKED, 0u);
  // Deselected only as the context's current item.
  ctx_.hitItem = nullptr;
  // The segment is still selected from the step above; 1 is the answer when it stays so, 0 when it
  // has been deselected.
  EXPECT_EQ(s.DeselectIfCurrent(&ctx_), 1);
  ctx_.hitItem = &s;
  EXPECT_EQ(s.DeselectIfCurrent(&ctx_), 0);
  EXPECT_EQ(s.SelectAtPins(nullptr), 0);
}

// --- moves -----------------------------------------------------------------

TEST_F(Segment, TransformMovesOnlySelectedEnds) {
  PCBPlacement quarter;  // 90 degrees about the origin: (1, 0) -> (0, 1)
  quarter.a = 90;
  PCBSegment s(2, 0, 1, 0, 0.01, 0, top_);
  // Only the end word is marked, neither the state nor the start, so the start must keep its exact
  // place. The moved end is compared within 1e-9 because a rotation by 90 degrees goes through
  // rounded sines and cosines.
  s.endState = PCB_END_SELECTED;
  s.Transform(&quarter);
  EXPECT_EQ(s.x1, 2);
  EXPECT_EQ(s.y1, 0);
  EXPECT_NEAR(s.x2, 0, 1e-9);
  EXPECT_NEAR(s.y2, 1, 1e-9);
  PCBSegment t(0, 0, 1, 0, 0.01, 0, top_);
  // No selection was made beforehand: Translate selects the whole segment itself, which is why
  // both ends move and it is found selected afterwards.
  t.Translate(1, 2);
  EXPECT_EQ(t.IsSelected(), 1);
  EXPECT_EQ(t.x1, 1);
  EXPECT_EQ(t.y1, 2);
  EXPECT_EQ(t.x2, 2);
  EXPECT_EQ(t.y2, 2);
}

TEST_F(Segment, DuplicateSelectedMovesTheFreeEndAndStubsADraggedOne) {
  PCBPlacement up;  // moves by (0, 1)
  // The placement's offset counts backwards: dy = -1 moves the copy up by 1.
  up.dy = -1;
  // start word, end word -> the clone's start and end after the move
  struct {
    // An anchored end stays put only while the other end moves freely. As soon as either end
    // carries the whole-move mark both ends of the clone move, so (0,0)-(1,0) becomes (0,1)-(1,1)
    // whichever end is anchored.
    std::uint32_t start, end;
    PCBPoint a, b;
  } cases[] = {
      {PCB_END_SELECTED | PCB_END_ANCHORED, PCB_END_SELECTED, {0, 0}, {1, 1}},  // start anchored
      {PCB_END_SELECTED, PCB_END_SELECTED | PCB_END_ANCHORED, {0, 1}, {1, 0}},  // end anchored
      {PCB_END_SELECTED | PCB_END_WHOLE_MOVE, PCB_END_SELECTED | PCB_END_WHOLE_MOVE, {0, 1}, {1, 1}},
      // Start anchored, end moving with the whole: the whole clone.
      {PCB_END_SELECTED | PCB_END_ANCHORED, PCB_END_SELECTED | PCB_END_WHOLE_MOVE, {0, 1}, {1, 1}},
      // Start moving with the whole, end anchored: the ghost showed the
      // whole line moving, and so the whole clone moves.
      {PCB_END_SELECTED | PCB_END_WHOLE_MOVE, PCB_END_SELECTED | PCB_END_ANCHORED, {0, 1}, {1, 1}},
  };
  for (const auto& c : cases) {
    PCBSegment s(0, 0, 1, 0, 0.01, 0.002, top_);
    s.state = PCB_SELECTED;
    s.startState = c.start;
    s.endState = c.end;
    // The call hands over a new clone, which the caller must delete, and leaves the source
    // selected and in place.
    PCBSegment* copy = nullptr;
    SegmentIter stubs;
    EXPECT_EQ(s.DuplicateSelected(&up, &copy, &stubs), 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->x1, c.a.x, 1e-12);
    EXPECT_NEAR(copy->y1, c.a.y, 1e-12);
    EXPECT_NEAR(copy->x2, c.b.x, 1e-12);
    EXPECT_NEAR(copy->y2, c.b.y, 1e-12);
    EXPECT_EQ(s.x2, 1);  // the source stays, selected
    EXPECT_EQ(s.y2, 0);
    EXPECT_EQ(s.IsSelected(), 1);
    EXPECT_EQ(stubs.Count(), 0);
    delete copy;
  }
  // An end dragged alone gets a stub from its old place to the new one.
  PCBSegment s(0, 0, 1, 0, 0.01, 0.002, bottom_);
  s.endState = PCB_END_DRAGGED;
  SegmentIter stubs;
  // Begins as a pointer that is not null, so that finding null afterwards proves the call wrote it
  // rather than left it alone.
  PCBSegment* copy = reinterpret_cast<PCBSegment*>(&s);
  EXPECT_EQ(s.DuplicateSelected(&up, &copy, &stubs), 0);  // not selected
  EXPECT_EQ(copy, nullptr);
  // The dragged end was at (1, 0) and goes to (1, 1). The stub spans that gap, so the track stays
  // joined to its old place, and it takes width, clearance and layer from its source.
  ASSERT_EQ(stubs.Count(), 1);
  PCBSegment* stub = stubs.First();
  EXPECT_EQ(stub->x1, 1);
  EXPECT_EQ(stub->y1, 0);
  EXPECT_NEAR(stub->x2, 1, 1e-12);
  EXPECT_NEAR(stub->y2, 1, 1e-12);
  EXPECT_EQ(stub->width, 0.01);
  EXPECT_EQ(stub->clearance, 0.002);
  EXPECT_EQ(stub->layer, bottom_);
  // The stub arrives pickable and selected although its source is neither, so it can be worked on
  // with the rest of a moved selection.
  EXPECT_EQ(stub->IsPickable(), 1);
  EXPECT_EQ(stub->IsSelected(), 1);
}

TEST_F(Segment, ATooNarrowSegmentGetsATraceWidthErrorAtItsMidpoint) {
  // The design's minimum trace width is 8 mil.
  struct {
    // The rule allows a shortfall of up to about 1e-6: 0.0079989 lacks 1.1e-6 and is reported,
    // 0.0079991 lacks 0.9e-6 and passes.
    double width;
    int errors;
  } cases[] = {{0.005, 1}, {0.0079989, 1}, {0.0079991, 0}, {0.008, 0}, {0.01, 0}};
  for (const auto& c : cases) {
    // Opposite slopes in x and y put the midpoint at ((0 + 1) / 2, (2 + 0) / 2) = (0.5, 1), where
    // mixed-up coordinates would show.
    PCBSegment s(0, 2, 1, 0, c.width, 0, top_);
    CPtrDList errors;
    PCBDrcError* added = s.CheckMinWidth(&ctx_, &errors, nullptr);
    ASSERT_EQ(errors.GetCount(), c.errors) << c.width;
    if (c.errors != 0) {
      // The answer is the same object that went into the list, not a second one, so it must be
      // deleted only once.
      ASSERT_EQ(added, static_cast<PCBDrcError*>(errors.GetHead()->data));
      EXPECT_EQ(added->type, PCB_DRC_TRACE_WIDTH);
      EXPECT_EQ(added->first.object, &s);
      EXPECT_EQ(added->layer, top_);
      EXPECT_EQ(added->x, 0.5);
      EXPECT_EQ(added->y, 1.0);
      // The re-check agrees with the rule.
      EXPECT_EQ(added->Recheck(&design_), 1);
    } else {
      EXPECT_EQ(added, nullptr);
    }
    // The list keeps bare data pointers, so the errors are deleted one by one here.
    for (CPtrDListNode* node = errors.GetHead(); node != nullptr; node = node->next)
      delete static_cast<PCBDrcError*>(node->data);
  }
  // Rules given by the caller hold over the design's.
  PCBDrcRules loose;
  double values[PCB_MIN_COUNT];
  // The present minimums are fetched first because SetMinimums takes the full array; only the
  // trace width is changed.
  loose.GetMinimums(values);
  values[PCB_MIN_TRACE_WIDTH] = 0.004;
  loose.SetMinimums(values);
  PCBSegment s(0, 0, 1, 0, 0.005, 0, top_);
  CPtrDList errors;
  // A width of 0.005 breaks the design's 0.008 but not the caller's 0.004, so the null answer
  // shows which rules were used.
  EXPECT_EQ(s.CheckMinWidth(&ctx_, &errors, &loose), nullptr);
  EXPECT_EQ(errors.GetCount(), 0);
}

TEST_F(Segment, RubberBandFiguresFollowTheEndMarks) {
  PCBPlacement at;
  at.orgx = 5;
  at.orgy = 6;
  // start word, end word -> figure kind, first point (the one that follows)
  struct {
    // With one end anchored the figure is a rubber line whose first point is the free end: (1, 0)
    // when the start is anchored. A whole-move mark on either end turns it into a moving line in
    // the drawn order. DuplicateSelected goes by the same marks, so the ghost shown during the
    // move matches the copy left afterwards.
    std::uint32_t start, end;
    int kind;
    PCBPoint first;
  } cases[] = {
      {PCB_END_SELECTED, PCB_END_SELECTED | PCB_END_ANCHORED, PCB_FIGURE_RUBBER_LINE, {0, 0}},
      {PCB_END_SELECTED | PCB_END_ANCHORED, PCB_END_SELECTED, PCB_FIGURE_RUBBER_LINE, {1, 0}},
      {PCB_END_SELECTED | PCB_END_WHOLE_MOVE, PCB_END_SELECTED | PCB_END_WHOLE_MOVE, PCB_FIGURE_MOVING_LINE, {0, 0}},
      {PCB_END_SELECTED | PCB_END_ANCHORED, PCB_END_SELECTED | PCB_END_WHOLE_MOVE, PCB_FIGURE_MOVING_LINE, {0, 0}},
  };
  for (const auto& c : cases) {
    PCBSegment s(0, 0, 1, 0, 0.01, 0, top_);
    s.state = PCB_SELECTED;
    s.startState = c.start;
    s.endState = c.end;
    PCBShapeList list;
    s.AddSelectedShapes(0, &list, &at);
    ASSERT_EQ(list.figures.size(), 1u);
    EXPECT_EQ(list.figures[0].kind, c.kind);
    EXPECT_EQ(list.figures[0].first.x, c.first.x);
    // The placement's origin goes along with the figure as the point that its movement is measured
    // from.
    EXPECT_EQ(list.figures[0].reference.x, 5);
    EXPECT_EQ(list.figures[0].reference.y, 6);
  }
  PCBSegment s(0, 0, 1, 0, 0.01, 0, top_);
  s.startState = PCB_END_DRAGGED;
  PCBShapeList list;
  s.AddSelectedShapes(0, &list, &at);  // unselected: the stub's line only
  ASSERT_EQ(list.figures.size(), 1u);
  EXPECT_EQ(list.figures[0].kind, PCB_FIGURE_RUBBER_LINE);
  // AddShapes ignores selection and marks: it adds the plain line to the same list, after the
  // rubber line already there, and accepts a null placement.
  s.AddShapes(0, &list, nullptr);
  ASSERT_EQ(list.figures.size(), 2u);
  EXPECT_EQ(list.figures[1].kind, PCB_FIGURE_LINE);
  EXPECT_EQ(list.figures[1].second.x, 1);
}

// --- geometry ----------------------------------------------------------------

TEST_F(Segment, ClosestPointClampsOrDropsThePerpendicular) {
  // segment, point -> closest (hand: the foot of the perpendicular)
  struct {
    // For slanted segments the foot lies at a fraction t along the line. Point (3, 1) gives t = (3
    // * 2 + 1 * 2) / 8 = 1, still on the segment, so (2, 2). Point (-1, 0) gives t = -2 / 8, off
    // the segment, so the point itself comes back. A caller cannot take the result as lying on the
    // segment unless it is horizontal or vertical.
    double x1, y1, x2, y2;
    PCBPoint p, expected;
  } cases[] = {
      {0, 0, 2, 0, {3, 1}, {2, 0}},      // horizontal: x clamped
      {0, 0, 2, 0, {-1, 5}, {0, 0}},
      {0, 0, 2, 0, {1, 1}, {1, 0}},
      {0, 0, 0, 2, {1, 3}, {0, 2}},      // vertical: y clamped
      {0, 2, 0, 0, {1, 1}, {0, 1}},
      {0, 0, 2, 2, {2, 0}, {1, 1}},      // the foot
      {0, 0, 2, 2, {3, 1}, {2, 2}},      // the foot at the end itself
      {0, 0, 2, 2, {3, 3}, {3, 3}},      // beyond an end: the point itself
      {0, 0, 2, 2, {-1, 0}, {-1, 0}},
  };
  for (const auto& c : cases) {
    PCBSegment s(c.x1, c.y1, c.x2, c.y2, 0.01, 0, top_);
    // The result is a new point owned by the caller; null comes back only for a null point, never
    // for one that misses the segment.
    std::unique_ptr<PCBPoint> got = s.SplitAt(&c.p, &ctx_);
    ASSERT_NE(got, nullptr);
    EXPECT_NEAR(got->x, c.expected.x, 1e-12);
    EXPECT_NEAR(got->y, c.expected.y, 1e-12);
  }
  PCBSegment s(0, 0, 1, 0, 0.01, 0, top_);
  EXPECT_EQ(s.SplitAt(nullptr, &ctx_), nullptr);
}

TEST_F(Segment, ContainsPointAndTheCentreLineHaveTheirTolerances) {
  PCBSegment diagonal(0, 0, 2, 2, 0.01, 0, top_);
  PCBSegment flat(0, 0, 2, 0, 0.01, 0, top_);
  EXPECT_EQ(diagonal.ContainsPoint(1, 1), 1);
  EXPECT_EQ(diagonal.ContainsPoint(1, 1.1), 0);
  EXPECT_EQ(diagonal.ContainsPoint(3, 3), 0);  // on the line, past the box
  // The bounding box of a flat segment has no height, so without a tolerance a point 5e-7 off
  // would be lost to rounding.
  EXPECT_EQ(flat.ContainsPoint(1, 5e-7), 1);
  EXPECT_EQ(flat.ContainsPoint(1, 2e-6), 0);
  // (y2 - y1)(px - x1) - (x2 - x1)(py - y1) = 2 * 1 - 2 * (1 + d) = -2d.
  PCBPoint near{1, 1 + 4e-6};  // 8e-6: on it
  PCBPoint off{1, 1 + 6e-6};   // 1.2e-5: not
  // The limit of 1e-5 applies to the cross product, not to a distance. The product grows with the
  // segment's length, so the longer the segment, the nearer a point must lie: here 8e-6
  // corresponds to about 2.8e-6 from the line.
  EXPECT_EQ(diagonal.PointOnCentreLine(&near, top_), 1);
  EXPECT_EQ(diagonal.PointOnCentreLine(&off, top_), 0);
  EXPECT_EQ(diagonal.PointOnCentreLine(&near, bottom_), 0);
  // From a to b crosses the diagonal at (1, 1); c to d runs parallel beside it; e to f lies on it
  // and shares the stretch from (1, 1) to (2, 2).
  PCBPoint a{0, 2}, b{2, 0}, c{3, 0}, d{4, 1}, e{1, 1}, f{3, 3};
  EXPECT_EQ(diagonal.CrossesLine(&a, &b, top_), 1);
  EXPECT_EQ(diagonal.CrossesLine(&c, &d, top_), 0);
  EXPECT_EQ(diagonal.CrossesLine(&e, &f, top_), 1);  // overlapping
  EXPECT_EQ(diagonal.CrossesLine(&a, &b, bottom_), 0);
}

TEST_F(Segment, IntersectLinesAnswersByCase) {
  struct {
    // The negative answers mean there is no single crossing point: -2 for a segment of no length,
    // -1 for parallel lines. With 0 the lines meet outside at least one segment, and the point is
    // still given: x = 3 on the diagonal line gives (3, 3). With 1 both segments reach it.
    double a[4], b[4];
    int result;
    PCBPoint at;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 1, 1}, -2, {}},
      {{0, 0, 1, 1}, {0, 1, 1, 2}, -1, {}},       // parallel
      {{0, 0, 0, 1}, {2, 0, 2, 5}, -1, {}},       // both vertical
      {{0, 0, 2, 2}, {0, 2, 2, 0}, 1, {1, 1}},
      {{0, 0, 1, 1}, {3, 0, 3, 5}, 0, {3, 3}},    // on the vertical, past the first
      {{0, 0, 2, 0}, {1, 1, 1, 0.5}, 0, {1, 0}},  // short of the second
      {{0, 0, 2, 0}, {1, 1, 1, 0.00001}, 1, {1, 0}},  // within 1e-5
  };
  for (const auto& c : cases) {
    PCBSegment s(c.a[0], c.a[1], c.a[2], c.a[3], 0.01, 0, top_);
    PCBSegment t(c.b[0], c.b[1], c.b[2], c.b[3], 0.01, 0, top_);
    PCBPoint at{-99, -99};
    EXPECT_EQ(s.IntersectLines(&t, &at), c.result);
    // For the negative answers the point has no meaning, so only the return value is compared.
    if (c.result >= 0) {
      EXPECT_NEAR(at.x, c.at.x, 1e-12);
      EXPECT_NEAR(at.y, c.at.y, 1e-12);
    }
  }
}

TEST_F(Segment, OrientationAccumulatesOverNeighbours) {
  PCBSegment reference(0, 0, 1, 1, 0.01, 0, top_);
  // Two segments count as neighbours when they share a tag. The reference holds 7 and 8, and the
  // others get 7 in their second place, so a match must be found across the two places as well.
  reference.tags[0] = 7;
  reference.tags[1] = 8;
  PCBSegment vertical(1, 1, 1.0005, 3, 0.01, 0, top_);  // |dx| < 0.001
  PCBSegment horizontal(1, 1, 3, 1.0009, 0.01, 0, top_);
  PCBSegment diagonal(1, 1, 2, 3, 0.01, 0, top_);
  for (PCBSegment* s : {&vertical, &horizontal, &diagonal}) s->tags[1] = 7;
  // segment, accumulator before -> after
  struct {
    PCBSegment* s;
    // The accumulator begins at 1, nothing decided. It becomes 2 for vertical or 3 for horizontal
    // and keeps that value while the neighbours agree. A neighbour in the other direction or a
    // slanted one turns it to 0, and the vertical one does not bring it back from 0.
    int before, after;
  } cases[] = {
      {&vertical, 1, 2},   {&vertical, 2, 2},   {&vertical, 3, 0},   {&vertical, 0, 0},
      {&horizontal, 1, 3}, {&horizontal, 3, 3}, {&horizontal, 2, 0}, {&diagonal, 1, 0},
      {&diagonal, 2, 0},
  };
  for (const auto& c : cases) {
    int accumulator = c.before;
    EXPECT_EQ(c.s->Orientation(&reference, &accumulator), c.after);
    EXPECT_EQ(accumulator, c.after);
  }
  PCBSegment stranger(5, 5, 5, 9, 0.01, 0, top_);  // tags 0, 0: shares none
  int accumulator = 1;
  stranger.Orientation(&reference, &accumulator);
  // The stranger is vertical and would have given 2, so the unchanged 1 shows that its direction
  // was not looked at.
  EXPECT_EQ(accumulator, 1);
  stranger.Orientation(&stranger, &accumulator);  // itself counts
  EXPECT_EQ(accumulator, 2);
}

TEST_F(Segment, BandMasksMarkTheColumnsAndRowsTheBoxTouches) {
  // Region 32 by 32 with unit cells: x from 2.5 to 4.5 touches columns 2-4
  // from the left (bits 29-27); y 3.5 lies in row 28 from the top.
  PCBRect region{0, 32, 32, 0};
  // Cell n, counted from the left or from the bottom, sets bit 31 - n. Here x touches cells 2, 3
  // and 4, giving bits 29, 28 and 27, and y = 3.5 lies in cell 3, giving bit 28. Two boxes whose
  // masks share no bit in one direction touch no common cell.
  PCBSegment s(2.5, 3.5, 4.5, 3.5, 0.01, 0, top_);
  s.ComputeBandMasks(&region, nullptr);
  EXPECT_EQ(s.xBandMask, 0x38000000u);
  EXPECT_EQ(s.yBandMask, 0x10000000u);
  // Cells of 2 over a region of 64: columns 1-2 (bits 30-29), row 30.
  PCBRect wide{0, 64, 64, 0};
  PCBPoint cells{2, 2};
  // With cells of 2 the same segment covers x cells 2.5 / 2 = 1 to 4.5 / 2 = 2 and y cell 3.5 / 2
  // = 1, rounded down.
  s.ComputeBandMasks(&wide, &cells);
  EXPECT_EQ(s.xBandMask, 0x60000000u);
  EXPECT_EQ(s.yBandMask, 0x40000000u);
  // Over the whole region; apart from it.
  PCBSegment across(-1, -1, 40, 40, 0.01, 0, top_);
  across.ComputeBandMasks(&region, nullptr);
  EXPECT_EQ(across.xBandMask, 0xFFFFFFFFu);
  EXPECT_EQ(across.yBandMask, 0xFFFFFFFFu);
  PCBSegment apart(33, 1, 34, 2, 0.01, 0, top_);
  apart.ComputeBandMasks(&region, nullptr);
  EXPECT_EQ(apart.xBandMask, 0u);
  // Its y from 1 to 2 does fall within the region's rows; the row mask is zero all the same,
  // because missing the region in x clears both masks.
  EXPECT_EQ(apart.yBandMask, 0u);
  // The top right corner cell: bit 0 of both.
  PCBSegment corner(31.5, 31.5, 31.6, 31.6, 0.01, 0, top_);
  corner.ComputeBandMasks(&region, nullptr);
  EXPECT_EQ(corner.xBandMask, 1u);
  EXPECT_EQ(corner.yBandMask, 1u);
}

TEST_F(Segment, LengthAndZeroLength) {
  PCBSegment s(1, 1, 4, 5, 0.01, 0, top_);
  EXPECT_DOUBLE_EQ(s.Length(), 5);
  EXPECT_EQ(s.IsZeroLength(), 0);
  // Each axis is tested by itself: both differences are 9e-7, under 1e-6, although the distance
  // between the ends is about 1.27e-6.
  PCBSegment dot(1, 1, 1 + 9e-7, 1 - 9e-7, 0.01, 0, top_);
  EXPECT_EQ(dot.IsZeroLength(), 1);
  PCBSegment almost(1, 1, 1 + 2e-6, 1, 0.01, 0, top_);
  EXPECT_EQ(almost.IsZeroLength(), 0);
}

// --- attributes ------------------------------------------------------------

TEST_F(Segment, PropertiesAnswerInTheDisplayUnitWithTheirMarks) {
  PCBSegment s(0.1, 0.2, 0.3, 0.4, 0.012, 0.008, top_);
  // key -> value, mark 7 (length), mark 9 (read-only) (units: mils)
  struct {
    // Stored values are a thousandth of the mils shown: 0.012 reads as 12mil. The layer and the
    // four coordinates are marked read-only, and those are the keys that SetPropertyIn refuses.
    int key;
    const char* value;
    int length, fixed;
  } cases[] = {
      {PCBKey::SEG_LAYER, "Component", 0, 1}, {PCBKey::SEG_WIDTH, "12mil", 1, 0},
      {PCBKey::SEG_CLEARANCE, "8mil", 1, 0},  {PCBKey::SEG_X1, "100mil", 1, 1},
      {PCBKey::SEG_Y1, "200mil", 1, 1},       {PCBKey::SEG_X2, "300mil", 1, 1},
      {PCBKey::SEG_Y2, "400mil", 1, 1},       {PCBKey::SEG_PROTECTED, "NO", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The attribute carries only its key at first; the value and the marks are filled in by the
    // call.
    PCBAttribute attr(c.key);
    EXPECT_EQ(s.GetPropertyIn(&ctx_, &attr), 1);
    EXPECT_STREQ(attr.GetValue(), c.value);
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_FROM_PROPERTY), 1);
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_LENGTH), c.length);
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_VALUES_DIFFER), c.fixed);
  }
  PCBAttribute other(PCBKey::VIA_X);
  // A key that belongs to another kind of item is answered with 0.
  EXPECT_EQ(s.GetPropertyIn(&ctx_, &other), 0);
  const int* keys = nullptr;
  int count = 0;
  // Set to something other than null first, so that the null below shows the call wrote it.
  PCBAttributeList* list = reinterpret_cast<PCBAttributeList*>(&s);
  EXPECT_EQ(s.GetAttributeKeys(&keys, &count, &list), 0);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(keys[0], PCBKey::SEG_LAYER);
  EXPECT_EQ(keys[7], PCBKey::SEG_PROTECTED);
}

TEST_F(Segment, OnlyWidthClearanceAndProtectedCanBeSet) {
  PCBSegment s(0.1, 0.2, 0.3, 0.4, 0.012, 0.008, top_);
  auto set = [&](int key, const char* value) {
    PCBAttribute attr(key);
    attr.SetValue(value);
    return s.SetPropertyIn(&ctx_, &attr);
  };
  // A number without a unit is read in the display unit, so 20 mils become 0.02.
  EXPECT_EQ(set(PCBKey::SEG_WIDTH, "20"), 1);
  EXPECT_DOUBLE_EQ(s.width, 0.02);
  EXPECT_EQ(set(PCBKey::SEG_CLEARANCE, "5"), 1);
  EXPECT_DOUBLE_EQ(s.clearance, 0.005);
  EXPECT_EQ(set(PCBKey::SEG_PROTECTED, "yEs"), 1);
  EXPECT_EQ(s.IsProtected(), 1);
  // Only the full word yes, in any mix of cases, protects. Y is accepted as a value but counts as
  // no, so it removes the protection set just before.
  EXPECT_EQ(set(PCBKey::SEG_PROTECTED, "Y"), 1);
  EXPECT_EQ(s.IsProtected(), 0);
  for (int key : {PCBKey::SEG_LAYER, PCBKey::SEG_X1, PCBKey::SEG_Y1, PCBKey::SEG_X2, PCBKey::SEG_Y2, PCBKey::VIA_X})
    EXPECT_EQ(set(key, "7"), 0);
  // Values that were refused must leave no trace, since callers go by the answer 0 alone.
  EXPECT_EQ(s.x1, 0.1);
  EXPECT_EQ(s.layer, top_);
}

TEST_F(Segment, ApplyAttributesChangesAClone) {
  PCBSegment s(0.1, 0.2, 0.3, 0.4, 0.012, 0.008, top_);
  s.tags[0] = 3;
  s.startState = PCB_END_ANCHORED;
  PCBAttributeList list;
  auto* width = new PCBAttribute(PCBKey::SEG_WIDTH);
  width->SetValue("30");
  list.Append(width);
  auto* x1 = new PCBAttribute(PCBKey::SEG_X1);
  x1->SetValue("5");
  list.Append(x1);
  auto* fixedKey = new PCBAttribute(PCBKey::SEG_PROTECTED);
  fixedKey->SetValue("YES");
  list.Append(fixedKey);
  // Starting from 10 rather than 0 shows that the call adds to the caller's count, which lets one
  // total run over many items.
  int count = 10;
  PCBItem* out = nullptr;
  // The refused x1 does not make the call fail; it is passed over and the other two attributes
  // still take effect.
  EXPECT_EQ(s.ApplyAttributesIn(&ctx_, &list, &out, &count), 0);
  ASSERT_NE(out, nullptr);
  auto* copy = static_cast<PCBSegment*>(out);
  EXPECT_EQ(count, 12);  // width and protected taken, x1 refused
  EXPECT_DOUBLE_EQ(copy->width, 0.03);
  EXPECT_EQ(copy->x1, 0.1);
  EXPECT_EQ(copy->IsProtected(), 1);
  EXPECT_EQ(copy->tags[0], 3u);
  EXPECT_EQ(copy->startState, PCB_END_ANCHORED);
  EXPECT_EQ(s.width, 0.012);  // the source stays
  EXPECT_EQ(s.IsProtected(), 0);
  // The clone belongs to the caller.
  delete copy;
  list.DeleteAll();
}

TEST_F(Segment, CloneCopiesEveryField) {
  PCBSegment s(0.1, 0.2, 0.3, 0.4, 0.012, 0.008, bottom_);
  s.xBandMask = 0x5;
  s.yBandMask = 0x6;
  s.tags[0] = 11;
  s.tags[1] = 12;
  s.state = PCB_SELECTED | PCB_FIXED;
  s.startState = PCB_END_ANCHORED;
  s.endState = PCB_END_DRAGGED;
  std::unique_ptr<PCBItem> item(s.Clone());
  auto* c = static_cast<PCBSegment*>(item.get());
  // Compares six doubles in one block from x1 on, so it relies on those members lying next to each
  // other in the class; a member placed among them would break this check.
  EXPECT_EQ(std::memcmp(&c->x1, &s.x1, sizeof(double) * 6), 0);
  EXPECT_EQ(c->layer, bottom_);
  EXPECT_EQ(c->xBandMask, 5u);
  EXPECT_EQ(c->yBandMask, 6u);
  EXPECT_EQ(c->tags[1], 12u);
  EXPECT_EQ(c->state, s.state);
  EXPECT_EQ(c->startState, s.startState);
  EXPECT_EQ(c->endState, s.endState);
  EXPECT_EQ(c->GetLayer(), bottom_);
  // The flag word has to be the clone's own, or flagging the copy would change its source.
  EXPECT_EQ(c->GetFlagWord(), &c->state);
}

// --- the find list and names ----------------------------------------------

TEST_F(Segment, DescribesItselfAndMatchesItsOwnLine) {
  PCBSegment s(0.1, 0.2, 0.3, 0.4, 0.012, 0.008, top_);
  // A null pointer with size 0 asks Describe to allocate the line, which is then released with
  // free, not delete.
  char* line = nullptr;
  ASSERT_EQ(s.Describe(0, &line), 1);
  EXPECT_STREQ(line, "SEGMENT 0.100000 0.200000 0.300000 0.400000 Component");
  std::free(line);
  char room[20] = "x";
  char* into = room;
  EXPECT_EQ(s.Describe(sizeof room, &into), 1);
  // The room of 20 holds 19 characters and the closing zero, so the text stops inside the second
  // number.
  EXPECT_STREQ(room, "SEGMENT 0.100000 0.");  // cut to the caller's room
  // A size of 0 with a pointer already set is neither request, for a new line nor for a given
  // room, and is refused.
  EXPECT_EQ(s.Describe(0, &into), 0);
  // text -> matches
  struct {
    // The given text must start with the whole line the segment would write, and what follows may
    // only be a blank or nothing. Further words are accepted, while Component2 is refused although
    // it begins with the right name.
    const char* text;
    int matches;
  } cases[] = {
      {"SEGMENT 0.100000 0.200000 0.300000 0.400000 Component", 1},
      {"SEGMENT 0.100000 0.200000 0.300000 0.400000 Component net GND", 1},
      {"SEGMENT 0.100000 0.200000 0.300000 0.400000 Component2", 0},
      {"SEGMENT 0.100000 0.200000 0.300000 0.400001 Component", 0},
      {"SEGMENT 0.100000 0.200000 0.300000 0.400000", 0},
  };
  for (const auto& c : cases) {
    PCBItem* out = nullptr;
    EXPECT_EQ(s.MatchDescription(c.text, 0, &out), c.matches) << c.text;
    EXPECT_EQ(out, c.matches ? &s : nullptr);
  }
}

TEST_F(Segment, NamesItsKindAndAsksItsNetForTheDisplayName) {
  PCBSegment s(0, 0, 1, 0, 0.01, 0, top_);
  // The name is appended, and the size given is that of the whole buffer including what is already
  // in it: 4 + 7 characters and the closing zero fill 12 exactly. In the room of 8 only three
  // letters fit.
  char text[12] = "net ";
  s.AppendTypeName(text, sizeof text, nullptr);
  EXPECT_STREQ(text, "net segment");
  char small[8] = "net ";
  s.AppendTypeName(small, sizeof small, nullptr);
  EXPECT_STREQ(small, "net seg");
  TestCopperNet net;
  s.GetDisplayName(&ctx_, &net);
  ASSERT_EQ(net.nameShownFor.size(), 1u);
  EXPECT_EQ(net.nameShownFor[0], &ctx_);
  s.GetDisplayName(&ctx_, nullptr);  // no owner: nothing to ask
}

// --- rule-check records -------------------------------------------------------

TEST_F(Segment, TheClearanceBoxAndTheRuleShape) {
  // The box grows by half the width, 0.01, on each side. The clearance is not added to it but
  // handed over separately, so code that uses the box must take both into account.
  PCBSegment s(0, 0, 1, 2, 0.02, 0.004, top_);
  PCBClearanceBox box;
  // A value other than the expected one, so that the 0 below must have been written by the call.
  box.kind = 9;
  EXPECT_EQ(s.GetClearanceBox(&ctx_, &box), 1);
  EXPECT_DOUBLE_EQ(box.left, -0.01);
  EXPECT_DOUBLE_EQ(box.right, 1.01);
  EXPECT_DOUBLE_EQ(box.bottom, -0.01);
  EXPECT_DOUBLE_EQ(box.top, 2.01);
  EXPECT_DOUBLE_EQ(box.clearance, 0.005);  // the design's default is larger
  EXPECT_EQ(box.startLayer, top_);
  EXPECT_EQ(box.endLayer, top_);
  EXPECT_EQ(box.kind, 0);
  s.clearance = 0.007;
  s.GetClearanceBox(&ctx_, &box);
  EXPECT_DOUBLE_EQ(box.clearance, 0.007);

  TestCopperNet net;
  net.netId = 42;
  PCBCheckShape probe;
  PCBCheckSegment line;
  // The shape starts out spanning both layers. That only decides whether the segment belongs to
  // it; once filled, it is narrowed to the segment's single layer.
  probe.startLayer = top_;
  probe.endLayer = bottom_;
  probe.owner = &net;
  // Without a thick-line record the shape cannot hold the track.
  EXPECT_EQ(s.FillRuleShape(&probe, &ctx_), 0);
  EXPECT_EQ(probe.item, nullptr);
  // An outline set before goes when the track is filled in.
  probe.SetPolygon(new PCBCheckPolygon{{0, 0}, {1, 0}, {1, 1}});
  probe.segment = &line;
  EXPECT_EQ(s.FillRuleShape(&probe, &ctx_), 1);
  EXPECT_EQ(probe.startLayer, top_);
  EXPECT_EQ(probe.endLayer, top_);
  EXPECT_EQ(probe.item, &s);
  EXPECT_EQ(probe.netId, 42);
  EXPECT_DOUBLE_EQ(probe.clearance, 0.007);
  // The track is the shape's one geometry.
  EXPECT_EQ(probe.segment, &line);
  EXPECT_EQ(probe.polygon, nullptr);
  EXPECT_EQ(line.x2, 1);
  EXPECT_EQ(line.y2, 2);
  EXPECT_EQ(line.width, 0.02);
  // A track's copper ends in half circles; a probe cut square at the end
  // points would leave the end caps out of every clearance measured.
  EXPECT_EQ(line.endStyle, PCB_SEG_END_ROUND);
  // The bounds include half the width, 2 + 0.01, but not the clearance, which stays in its own
  // field.
  EXPECT_DOUBLE_EQ(probe.yMax, 2.01);
  PCBCheckShape elsewhere;
  PCBCheckSegment unused;
  elsewhere.segment = &unused;
  elsewhere.startLayer = bottom_;
  elsewhere.endLayer = bottom_;
  // A thick-line record is present this time, so the layer alone is the reason for the refusal,
  // and the shape is left without an item.
  EXPECT_EQ(s.FillRuleShape(&elsewhere, &ctx_), 0);
  EXPECT_EQ(elsewhere.item, nullptr);
}

TEST_F(Segment, AClearanceConflictIsRecordedAndTheOtherCopperDiscarded) {
  PCBSegment s(0.1, 0.2, 0.3, 0.4, 0.01, 0, bottom_);
  TestCopperNet net;
  TestObstacle apart;
  PCBOverlapList list;
  EXPECT_EQ(s.CheckClearanceWith(&ctx_, &apart, &list, &net), 0);
  ASSERT_EQ(apart.asked.size(), 2u);
  // The other copper is asked about both ends, start first, on the segment's own layer.
  EXPECT_EQ(apart.asked[0].x, 0.1);
  EXPECT_EQ(apart.asked[1].y, 0.4);
  EXPECT_EQ(apart.layers[0], bottom_);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(apart.invalidated, 0);
  TestObstacle touching;
  touching.touches = 1;
  EXPECT_EQ(s.CheckClearanceWith(&ctx_, &touching, &list, &net), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, &s);
  EXPECT_EQ(list[0].second, &touching);
  EXPECT_EQ(list[0].owner, &net);
  // A conflict has two effects: the pair is recorded with the segment first, and the other copper
  // is told once that it is no longer valid. The one that stayed clear was not told.
  EXPECT_EQ(touching.invalidated, 1);
  EXPECT_EQ(s.CheckClearanceWith(&ctx_, nullptr, &list, &net), 0);
}

// --- the obstacle outline ------------------------------------------------------

TEST_F(Segment, TheObstacleOctagonOfALeftwardSegmentIsTheRightwardOnes) {
  // e = 0.02 / 2 + 0.01 (its own, above the default 0.005) = 0.02. The
  // vertices lie at R = e / cos 22.5 from the ends, so that the octagon's
  // sides touch the circle of radius e, at 112.5 + 45k degrees about the
  // start and -67.5 + 45k about the end: by hand (+-R cos 22.5,
  // +-R sin 22.5) and (+-R sin 22.5, +-R cos 22.5) about each end.
  const double R = 0.02 / std::cos(22.5 / 180 * 3.14159265358979323846);
  // Works out to e = 0.02 and t = 0.02 * tan 22.5 = about 0.00828, so each cap has its outer side
  // at a distance of 0.02 from the end point.
  const double e = R * std::cos(22.5 / 180 * 3.14159265358979323846);
  const double t = R * std::sin(22.5 / 180 * 3.14159265358979323846);
  const std::vector<PCBPoint> startCap = {{-t, e}, {-e, t}, {-e, -t}, {-t, -e}};
  const std::vector<PCBPoint> endCap = {{1 + t, -e}, {1 + e, -t}, {1 + e, t}, {1 + t, e}};
  PCBSegment right(0, 0, 1, 0, 0.02, 0.01, top_);
  PCBSegment left(1, 0, 0, 0, 0.02, 0.01, top_);
  PCBShapeList a, b;
  EXPECT_EQ(right.AddObstacles(&ctx_, top_, 0.0, &a), 8);
  EXPECT_EQ(left.AddObstacles(&ctx_, top_, 0.0, &b), 8);
  std::vector<PCBPoint> rightward = startCap;
  rightward.insert(rightward.end(), endCap.begin(), endCap.end());
  // Both lists run counterclockwise. Reversing the segment only moves the starting vertex by four
  // places, so the outline keeps its winding whichever way the track was drawn.
  std::vector<PCBPoint> leftward = endCap;  // the start cap first
  leftward.insert(leftward.end(), startCap.begin(), startCap.end());
  ASSERT_EQ(a.vertices.size(), 8u);
  ASSERT_EQ(b.vertices.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(a.vertices[i].x, rightward[i].x, 1e-12) << i;
    EXPECT_NEAR(a.vertices[i].y, rightward[i].y, 1e-12) << i;
    EXPECT_NEAR(b.vertices[i].x, leftward[i].x, 1e-12) << i;
    EXPECT_NEAR(b.vertices[i].y, leftward[i].y, 1e-12) << i;
  }
  // The extra clearance widens it; another layer or no distance: nothing.
  PCBShapeList wider;
  right.AddObstacles(&ctx_, top_, 0.01, &wider);
  // The first vertex lies straight above the start's side at e, now 0.01 + 0.01 + 0.01.
  EXPECT_NEAR(wider.vertices[0].y, 0.03, 1e-12);
  PCBShapeList none;
  EXPECT_EQ(right.AddObstacles(&ctx_, bottom_, 0.0, &none), 0);
  PCBSegment bare(0, 0, 1, 0, 0, 0, top_);
  // With no width, no clearance of its own and a default of 0, e is 0 and the outline would
  // collapse onto the line.
  design_.SetDefaultClearance(0);
  EXPECT_EQ(bare.AddObstacles(&ctx_, top_, 0.0, &none), 0);
  EXPECT_TRUE(none.vertices.empty());
}

// --- against shapely -----------------------------------------------------------

std::string Num(double v) {
  char text[40];
  // Seventeen significant digits bring a double back exactly, so the script works on the same
  // numbers as the code under test.
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Runs the reference script once over all the cases and sorts its answers under kind and number,
// such as "dist 12", so they can be looked up in any order.
std::map<std::string, std::vector<double>> Answers(const std::string& cases) {
  kstv::testing::TestDir t;
  t.write("work/cases.txt", cases);
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/segment_reference.py";
  std::string out;
  const int rc = kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/cases.txt")}, &out, true);
  EXPECT_EQ(0, rc) << out.substr(0, 2000);
  std::map<std::string, std::vector<double>> answers;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind, n;
    in >> kind >> n;
    std::vector<double> values;
    // Reading stops at the first word that is not a number, so a line without values leaves an
    // empty list.
    double v = 0;
    while (in >> v) values.push_back(v);
    answers[kind + " " + n] = values;
  }
  return answers;
}

TEST_F(Segment, RandomCasesAgreeWithShapely) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  // The fixed seed repeats the same cases from run to run. Another standard library may draw other
  // numbers from it, which does no harm because the expected answers are worked out from the
  // numbers actually drawn.
  std::mt19937 rng(105151);
  auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  struct Case {
    PCBSegment segment;
    PCBPoint point;
    std::vector<PCBPoint> ring;
    double extra = 0;
  };
  std::vector<Case> cases;
  std::string text;
  for (int n = 0; n < 400; ++n) {
    Case c{PCBSegment(uniform(0, 2), uniform(0, 2), uniform(0, 2), uniform(0, 2), uniform(0.001, 0.2),
                      uniform(0, 0.02), top_),
           {uniform(-0.5, 2.5), uniform(-0.5, 2.5)}, {}, uniform(0, 0.05)};
    // Now and then upright, flat, or drawn leftward or downward.
    const int kind = n % 5;
    // Of the 400 cases 80 become vertical and 80 horizontal, the directions that random ends would
    // hardly ever hit and that ClosestPoint's kind of clamping treats apart.
    if (kind == 1) c.segment.x2 = c.segment.x1;
    if (kind == 2) c.segment.y2 = c.segment.y1;
    // A convex ring: a square turned about a centre.
    const double cx = uniform(0, 2), cy = uniform(0, 2), r = uniform(0.05, 0.6), turn = uniform(0, 6.283);
    for (int k = 0; k < 4; ++k)
      c.ring.push_back({cx + r * std::cos(turn + k * 1.5707963267948966), cy + r * std::sin(turn + k * 1.5707963267948966)});
    const PCBSegment& s = c.segment;
    text += "dist " + std::to_string(n) + " " + Num(c.point.x) + " " + Num(c.point.y) + " " + Num(s.x1) + " " +
            Num(s.y1) + " " + Num(s.x2) + " " + Num(s.y2) + "\n";
    // The 4 at the end of this line is the number of ring corners that follow.
    text += "ring " + std::to_string(n) + " " + Num(s.x1) + " " + Num(s.y1) + " " + Num(s.x2) + " " + Num(s.y2) + " " +
            Num(s.width) + " 4";
    for (const PCBPoint& p : c.ring) text += " " + Num(p.x) + " " + Num(p.y);
    text += "\n";
    cases.push_back(c);
  }
  for (std::size_t n = 0; n < cases.size(); ++n) {
    Case& c = cases[n];
    PCBShapeList octagon;
    if (c.segment.IsZeroLength()) continue;
    ASSERT_EQ(c.segment.AddObstacles(&ctx_, top_, c.extra, &octagon), 8);
    // Worked out here from its parts, not taken from the outline, so that the script checks the
    // octagon against an independent distance.
    const double e = c.segment.width / 2 + c.segment.ClearanceInForce(&design_) + c.extra;
    const PCBSegment& s = c.segment;
    // Unlike the other two kinds, this line carries the code's own result, which the script judges
    // instead of computing a value to compare.
    text += "octa " + std::to_string(n) + " " + Num(s.x1) + " " + Num(s.y1) + " " + Num(s.x2) + " " + Num(s.y2) + " " +
            Num(e);
    for (const PCBPoint& p : octagon.vertices) text += " " + Num(p.x) + " " + Num(p.y);
    text += "\n";
  }
  const auto answers = Answers(text);
  int compared = 0;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    Case& c = cases[n];
    const std::string id = std::to_string(n);
    c.segment.state |= PCB_PICKABLE;
    // A new context for each case, so that no hit from an earlier one plays a part.
    PCBItemContext pick;
    ASSERT_EQ(answers.count("dist " + id), 1u);
    EXPECT_NEAR(c.segment.DistanceToPoint(&pick, &c.point), answers.at("dist " + id)[0], 1e-9) << n;
    const std::vector<double>& ring = answers.at("ring " + id);
    // Shapely's round caps are polygons: pairs within 1e-4 of touching are
    // left to the kernel's own tolerance.
    if (ring[1] > 1e-4 || ring[0] == 1) {
      PCBShapeList loop;
      loop.vertices = c.ring;
      // Pairs that the script finds touching are compared however slight the overlap; pairs it
      // finds apart are compared only if the gap is over 1e-4.
      EXPECT_EQ(c.segment.IntersectsPolygon(&loop, top_, &ctx_), static_cast<int>(ring[0])) << n;
      ++compared;
    }
    if (answers.count("octa " + id)) {
      EXPECT_EQ(answers.at("octa " + id)[0], 1) << n;
    }
  }
  // Guards against a test that passes by leaving cases out: fewer than 50 of the 400 may be
  // skipped.
  EXPECT_GT(compared, 350);
}

}  // namespace segment_test
