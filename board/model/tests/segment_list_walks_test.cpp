// The segment list's walks: drawing and moving the shown segments,
// highlighting, counting the segments a pick point lies on, finding a
// selected segment by its find-list line, and the list a finished drag
// leaves (moved copies, shared unselected segments, stubs at the tail,
// copies of no length left out). Expected points worked by hand.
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
#include "board/model/tests/support/board_seams.h"

namespace segment_list_walks_test {

// A segment that is not on the screen now.
class HiddenSegment : public PCBSegment {
 public:
  using PCBSegment::PCBSegment;
  int IsShown() override { return 0; }
};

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

TEST_F(SegmentListWalks, ShownSegmentsDrawAndMoveHiddenOnesStay) {
  SegmentIter list;
  list.AddOwned(new PCBSegment(0, 0, 1, 0, 0.01, 0, top_));
  list.AddOwned(new HiddenSegment(0, 1, 1, 1, 0.01, 0, top_));
  RecordingCanvas canvas;
  EXPECT_EQ(list.DrawEach(&canvas), 0);
  EXPECT_EQ(canvas.log.back(), "line 0 0 1 0");
  EXPECT_EQ(std::count_if(canvas.log.begin(), canvas.log.end(),
                          [](const std::string& entry) { return entry.rfind("line", 0) == 0; }),
            1);
  // Moves take the selected ends along.
  list.SetMembersSelected(1);
  PCBPlacement shift;
  shift.dx = -2;  // a placement moves by minus its translation
  list.MoveIfShownAll(&shift);
  EXPECT_EQ(Ends(list), (std::vector<std::string>{"(2,0)-(3,0)", "(0,1)-(1,1)"}));
  list.MoveAll(&shift);
  EXPECT_EQ(Ends(list), (std::vector<std::string>{"(4,0)-(5,0)", "(2,1)-(3,1)"}));
  // Highlighting reaches every segment.
  PCBItemContext ctx;
  list.HighlightAll(&ctx);
  for (PCBSegment* s = list.First(); s != nullptr; s = list.Next()) EXPECT_NE(s->state & PCB_HIGHLIGHTED, 0u);
}

TEST_F(SegmentListWalks, HitsAndTheSelectedSegmentFoundByItsLine) {
  SegmentIter list;
  auto* across = new PCBSegment(0, 0, 2, 0, 0.01, 0, top_);
  auto* up = new PCBSegment(1, -1, 1, 1, 0.01, 0, top_);
  list.AddOwned(across);
  list.AddOwned(up);
  struct Case {
    PCBPoint pick;
    int hits;
  };
  for (const Case& c : std::vector<Case>{{{1, 0}, 2}, {{0.5, 0}, 1}, {{1, 0.5}, 1}, {{3, 3}, 0}})
    EXPECT_EQ(list.CountHits(&c.pick), c.hits) << c.pick.x << "," << c.pick.y;
  EXPECT_EQ(list.CountHits(nullptr), 0);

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
