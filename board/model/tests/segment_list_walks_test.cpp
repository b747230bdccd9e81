// The segment list's walks: redrawing the selected segments, growing an
// extent, counting the segments a rectangle picks, the move figures,
// finding a selected segment by its find-list line, and the list a
// finished drag leaves (moved copies, shared unselected segments, stubs at
// the tail, copies of no length left out). Expected points worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/board_seams.h"

namespace segment_list_walks_test {

class SegmentListWalks : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = table_.FindByName("Component", 1);
    ASSERT_NE(top_, nullptr);
  }
  std::vector<std::string> Ends(SegmentIter& list) {
    std::vector<std::string> ends;
    for (PCBSegment* s = list.First(); s != nullptr; s = list.Next()) {
      char text[96];
      std::snprintf(text, sizeof text, "(%g,%g)-(%g,%g)", s->x1, s->y1, s->x2, s->y2);
      ends.emplace_back(text);
    }
    return ends;
  }
  PCBLayerTable table_{0, 1};
  PCBLayer* top_ = nullptr;
};

TEST_F(SegmentListWalks, SelectedSegmentsRedrawAndGrowTheExtent) {
  SegmentIter list;
  auto* picked = new PCBSegment(0, 0, 1, 0, 0.01, 0, top_);
  auto* other = new PCBSegment(0, 1, 3, 2, 0.01, 0, top_);
  list.AddOwned(picked);
  list.AddOwned(other);
  RecordingCanvas canvas;
  PCBItemContext ctx;
  ctx.canvas = &canvas;
  auto lines = [&canvas]() {
    return std::count_if(canvas.log.begin(), canvas.log.end(),
                         [](const std::string& entry) { return entry.rfind("line", 0) == 0; });
  };
  // Nothing selected: nothing drawn, answer 0.
  EXPECT_EQ(list.RedrawMembers(&ctx), 0);
  EXPECT_EQ(lines(), 0);
  // Only the selected segment is drawn (and lit); the other one's light is put out.
  picked->SetSelected(1);
  other->state |= PCB_LIT;
  EXPECT_EQ(list.RedrawMembers(&ctx), 1);
  EXPECT_EQ(lines(), 1);
  EXPECT_EQ(canvas.log.back(), "line 0 0 1 0");
  EXPECT_NE(picked->state & PCB_LIT, 0u);
  EXPECT_EQ(other->state & PCB_LIT, 0u);

  // Every end counts: (0,0) to (3,2); in a highlight pass only the selected
  // segment's ends, (0,0) to (1,0).
  struct Case {
    int highlightOnly;
    PCBRect extent;
  };
  for (const Case& c : std::vector<Case>{{0, {0, 2, 3, 0}}, {1, {0, 0, 1, 0}}}) {
    PCBItemContext grow;
    grow.canvas = &canvas;
    grow.highlightOnly = c.highlightOnly;
    list.GrowExtentMembers(&grow);
    ASSERT_EQ(grow.hasExtent, 1) << c.highlightOnly;
    EXPECT_EQ(grow.extent.left, c.extent.left) << c.highlightOnly;
    EXPECT_EQ(grow.extent.top, c.extent.top) << c.highlightOnly;
    EXPECT_EQ(grow.extent.right, c.extent.right) << c.highlightOnly;
    EXPECT_EQ(grow.extent.bottom, c.extent.bottom) << c.highlightOnly;
  }
}

TEST_F(SegmentListWalks, PicksMoveFiguresAndTheSelectedSegmentFoundByItsLine) {
  SegmentIter list;
  auto* across = new PCBSegment(0, 0, 2, 0, 0.01, 0, top_);
  auto* up = new PCBSegment(1, -1, 1, 1, 0.01, 0, top_);
  list.AddOwned(across);
  list.AddOwned(up);
  // Not yet passed through a filter: nothing is pickable.
  const PCBRect all{-1, 2, 3, -2};
  EXPECT_EQ(list.CountPickedMembers(nullptr, &all), 0);
  ASSERT_EQ(list.CountPassingMembers(nullptr, nullptr), 2);
  // A rectangle picks a segment by its ends, not by the line crossing it.
  struct Case {
    PCBRect rect;
    int picked;
  };
  for (const Case& c : std::vector<Case>{{{0.5, 0.5, 1.5, -0.5}, 0},
                                         {{-0.1, 0.1, 0.1, -0.1}, 1},
                                         {{0.9, 1.1, 1.1, 0.9}, 1},
                                         {all, 2}})
    EXPECT_EQ(list.CountPickedMembers(nullptr, &c.rect), c.picked) << c.rect.left << "," << c.rect.top;
  EXPECT_EQ(list.CountPickedMembers(nullptr, nullptr), 0);

  // The move figures: every segment's line; of the selected ones only.
  PCBShapeList shapes;
  list.CollectMemberShapes(nullptr, &shapes, nullptr);
  ASSERT_EQ(shapes.figures.size(), 2u);
  EXPECT_EQ(shapes.figures[1].first.x, 1);
  EXPECT_EQ(shapes.figures[1].first.y, -1);
  EXPECT_EQ(shapes.figures[1].second.y, 1);
  PCBShapeList selected;
  list.CollectSelectedMemberShapes(nullptr, &selected, nullptr);
  EXPECT_TRUE(selected.figures.empty());
  up->SetSelected(1);
  list.CollectSelectedMemberShapes(nullptr, &selected, nullptr);
  ASSERT_EQ(selected.figures.size(), 1u);
  EXPECT_EQ(selected.figures[0].kind, PCB_FIGURE_MOVING_LINE);
  EXPECT_EQ(selected.figures[0].first.y, -1);
  up->SetSelected(0);

  char* line = nullptr;
  ASSERT_NE(up->Describe(0, &line), 0);
  const std::string text = line;
  std::free(line);
  PCBItem* found = nullptr;
  EXPECT_EQ(list.FindSelectedHit(text.c_str(), 0, &found), 0);  // not selected: not asked
  EXPECT_EQ(found, nullptr);
  across->SetSelected(1);
  EXPECT_EQ(list.FindSelectedHit(text.c_str(), 0, &found), 0);  // selected, another line
  up->SetSelected(1);
  EXPECT_EQ(list.FindSelectedHit(text.c_str(), 0, &found), -1);
  EXPECT_EQ(found, up);
}

TEST_F(SegmentListWalks, ADragLeavesMovedCopiesSharedSegmentsAndStubsAtTheTail) {
  SegmentIter list;
  auto* still = new PCBSegment(0, 0, 1, 0, 0.01, 0, top_);
  auto* moved = new PCBSegment(1, 0, 2, 0, 0.01, 0, top_);
  auto* folded = new PCBSegment(3, 0, 3, 1, 0.01, 0, top_);
  for (PCBSegment* s : {still, moved, folded}) list.AddOwned(s);
  moved->SetSelected(1);
  // The unselected segment's end at (1, 0) is dragged alone: it gets a stub.
  still->endState |= PCB_END_DRAGGED;
  // Only the end of folded moves: onto its start, leaving no length.
  folded->state |= PCB_SELECTED;
  folded->endState |= PCB_END_SELECTED;
  folded->startState |= PCB_END_ANCHORED;
  PCBPlacement shift;
  shift.dy = 1;  // moves by (0, -1)
  std::unique_ptr<SegmentIter> after(list.DragCopies(&shift));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(Ends(*after), (std::vector<std::string>{"(0,0)-(1,0)", "(1,-1)-(2,-1)", "(1,0)-(1,-1)"}));
  after->First();
  EXPECT_EQ(after->Current(), still);  // shared, not copied
  EXPECT_EQ(after->GetFrontMark(), still);
  EXPECT_EQ(Ends(list), (std::vector<std::string>{"(0,0)-(1,0)", "(1,0)-(2,0)", "(3,0)-(3,1)"}));
}

}  // namespace segment_list_walks_test
