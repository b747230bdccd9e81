// The segment list's own operations: how the ends that meet at an end
// point id are marked for a move, the direction of a run of segments, and
// deleting every member; the ends a net's vias hold in a move.
#include <gtest/gtest.h>

#include <cstdint>

#include "board/model/interaction_options.h"
#include "board/model/layer_table.h"
#include "board/model/segment.h"
#include "board/model/via.h"

namespace segment_list_test {

constexpr std::uint32_t kSelected = PCB_END_SELECTED;
constexpr std::uint32_t kAnchored = PCB_END_ANCHORED;
constexpr std::uint32_t kWhole = PCB_END_WHOLE_MOVE;
constexpr std::uint32_t kDragged = PCB_END_DRAGGED;

// s1 runs from end 1 to end 2 and s2 from end 2 to end 3, both on the top
// layer; s3 leaves end 2 upwards on the bottom layer.
struct Route {
  PCBLayerTable table{0, 1};
  SegmentIter list;
  PCBSegment* s1;
  PCBSegment* s2;
  PCBSegment* s3;
  Route() {
    s1 = Add(0, 0, 1, 0, table.GetTop(), 1, 2);
    s2 = Add(1, 0, 2, 0, table.GetTop(), 2, 3);
    s3 = Add(1, 0, 1, 1, table.GetBottom(), 2, 4);
  }
  PCBSegment* Add(double x1, double y1, double x2, double y2, PCBLayer* layer, std::uint32_t a, std::uint32_t b) {
    auto* segment = new PCBSegment(x1, y1, x2, y2, 0.01, 0.0, layer);
    segment->tags[0] = a;
    segment->tags[1] = b;
    list.AddOwned(segment);
    return segment;
  }
};

TEST(SegmentListEnds, NothingIsMarkedWithoutRubberBanding) {
  Route run;
  run.s1->SetSelected(1);
  run.list.MarkEnds(0, 2, 1, nullptr);
  run.list.UpdateEnds(PCB_OPT_RUBBERBANDING ^ 0xFFFFFFFFu);
  EXPECT_EQ(run.s1->endState, kSelected | kWhole);
  EXPECT_EQ(run.s2->startState, 0u);
  EXPECT_EQ(run.s3->startState, 0u);
}

TEST(SegmentListEnds, MarkEndsWithoutASegmentDragsOneUnselectedEndPerLayer) {
  Route run;
  run.s1->SetSelected(1);
  run.list.MarkEnds(PCB_OPT_RUBBERBANDING, 2, 1, nullptr);
  EXPECT_EQ(run.s1->startState, kSelected | kWhole);  // end 1: not at the id
  EXPECT_EQ(run.s1->endState, kSelected);             // selected, flag set: only the whole-move mark goes
  EXPECT_EQ(run.s2->startState, kDragged);
  EXPECT_EQ(run.s3->startState, kDragged);  // its own layer had none dragged
  EXPECT_EQ(run.list.HasAttachedEnd(2, run.table.GetTop()), 1);
  EXPECT_EQ(run.list.HasAttachedEnd(3, run.table.GetTop()), 0);
  EXPECT_EQ(run.list.HasAttachedEnd(2, run.table.GetSilkTop()), 0);

  // A second unselected end at id 2 on the top layer is not dragged too.
  PCBSegment* s4 = run.Add(1, 0, 1, -1, run.table.GetTop(), 2, 5);
  run.list.MarkEnds(PCB_OPT_RUBBERBANDING, 2, 1, nullptr);
  EXPECT_EQ(s4->startState, 0u);

  // With the flag clear the selected end is anchored.
  run.list.MarkEnds(PCB_OPT_RUBBERBANDING, 2, 0, nullptr);
  EXPECT_EQ(run.s1->endState, kSelected | kAnchored);
}

TEST(SegmentListEnds, UpdateEndsAnchorsAndDragsTheEndThatMeetsAnUnselectedSegment) {
  Route run;
  run.s1->SetSelected(1);
  run.list.UpdateEnds(PCB_OPT_RUBBERBANDING);
  // s2 (unselected, same layer) anchors s1's end 2; s1's start moves
  // whole, so that end is dragged. s3 is on another layer and is left.
  EXPECT_EQ(run.s1->startState, kSelected | kWhole);
  EXPECT_EQ(run.s1->endState, kSelected | kAnchored | kDragged);
  EXPECT_EQ(run.s2->startState, 0u);
  EXPECT_EQ(run.s2->endState, 0u);
  EXPECT_EQ(run.s3->startState, 0u);
}

TEST(SegmentListEnds, UpdateEndsLeavesTwoSelectedNeighboursUnanchored) {
  Route run;
  run.s1->SetSelected(1);
  run.s2->SetSelected(1);
  run.list.UpdateEnds(PCB_OPT_RUBBERBANDING);
  EXPECT_EQ(run.s1->startState, kSelected | kWhole);
  EXPECT_EQ(run.s1->endState, kSelected);
  EXPECT_EQ(run.s2->startState, kSelected);
  EXPECT_EQ(run.s2->endState, kSelected | kWhole);
}

TEST(SegmentListEnds, AViaMarksTheEndsAtItsNodeByItsSelection) {
  Route run;
  run.s2->SetSelected(1);
  ViaIter vias;
  auto* moving = new PCBVia(1, 0, 1, run.table.GetTop(), run.table.GetBottom(), 10);
  moving->SetNode(2);
  moving->SetSelected(1);
  auto* staying = new PCBVia(2, 0, 1, run.table.GetTop(), run.table.GetBottom(), 11);
  staying->SetNode(3);
  auto* alone = new PCBVia(9, 9, 1, run.table.GetTop(), run.table.GetBottom(), 12);
  alone->SetNode(7);
  vias.AddOwned(moving);
  vias.AddOwned(staying);
  vias.AddOwned(alone);

  // Without rubber-banding nothing changes.
  vias.MarkSegmentEnds(PCB_OPT_RUBBERBANDING ^ 0xFFFFFFFFu, &run.list);
  EXPECT_EQ(run.s1->endState, 0u);
  EXPECT_EQ(run.s2->startState, kSelected | kWhole);
  EXPECT_EQ(run.s2->endState, kSelected | kWhole);

  vias.MarkSegmentEnds(PCB_OPT_RUBBERBANDING, &run.list);
  // The moving via at node 2 drags one unselected end per layer (s1's on
  // the top, s3's on the bottom); the selected s2 only stops moving whole.
  EXPECT_EQ(run.s1->startState, 0u);
  EXPECT_EQ(run.s1->endState, kDragged);
  EXPECT_EQ(run.s3->startState, kDragged);
  EXPECT_EQ(run.s2->startState, kSelected);
  // The via that stays at node 3 anchors s2's end there.
  EXPECT_EQ(run.s2->endState, kSelected | kAnchored);
  EXPECT_EQ(run.s3->endState, 0u);
}

TEST(SegmentListRelation, ARunOfNeighboursIsHorizontalOrMixed) {
  Route run;
  int result = -7;
  // s1, s2 horizontal and s3 vertical all meet s1 at end 2: mixed, the
  // result is left.
  EXPECT_EQ(run.list.RelationTo(run.s1, &result), PCB_DIRECTION_MIXED);
  EXPECT_EQ(result, -7);
  SegmentIter two;
  PCBSegment a(0, 0, 1, 0, 0.01, 0.0, nullptr);
  PCBSegment b(1, 0, 3, 0, 0.01, 0.0, nullptr);
  PCBSegment c(5, 5, 5, 6, 0.01, 0.0, nullptr);  // no shared end: not folded in
  a.tags[0] = 1, a.tags[1] = 2;
  b.tags[0] = 2, b.tags[1] = 3;
  c.tags[0] = 8, c.tags[1] = 9;
  two.AddBorrowed(&a);
  two.AddBorrowed(&b);
  two.AddBorrowed(&c);
  EXPECT_EQ(two.RelationTo(&a, &result), PCB_DIRECTION_HORIZONTAL);
  EXPECT_EQ(result, PCB_DIRECTION_HORIZONTAL);
  EXPECT_EQ(two.RelationTo(&c, &result), PCB_DIRECTION_VERTICAL);
  EXPECT_EQ(result, PCB_DIRECTION_VERTICAL);
  // An item the list does not hold: nothing.
  PCBSegment outside(0, 0, 0, 1, 0.01, 0.0, nullptr);
  result = -7;
  EXPECT_EQ(two.RelationTo(&outside, &result), 0);
  EXPECT_EQ(result, -7);
}

}  // namespace segment_list_test
