// What a net does for the edit steps and the pour around its members: a
// merged version taking over the fills it borrows, its own tracks left out
// of the obstacles of its own fills, the marks of undo and redo, the
// highlight mode while a highlighted net draws, and the end marks a move
// reads. Expected marks are worked by hand from the lists at each case.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/connection.h"
#include "board/model/interaction_options.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/segment.h"
#include "board/model/shape_records.h"
#include "board/model/via.h"
#include "board/model/tests/support/board_seams.h"

namespace net_marks_test {

std::vector<PCBPoint> Square(double x, double y) { return {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}}; }

// A canvas that notes, with every line, whether it was in highlight mode.
class ModeCanvas : public RecordingCanvas {
 public:
  std::vector<int> modes;
  int DrawLine(double x1, double y1, double x2, double y2) override {
    modes.push_back(highlightOnly);
    return RecordingCanvas::DrawLine(x1, y1, x2, y2);
  }
};

class NetMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    design_.SetLayerTable(&table_);
    ctx_.design = &design_;
    ctx_.layers = &table_;
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    seams_.canvas.design = &design_;
    top_ = table_.GetTop();
  }

  BoardSeams seams_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
};

TEST_F(NetMarks, AMergedVersionTakesOverTheFillsItBorrowsAndLeavesASharedListToItsOlderSelf) {
  // The version of one edit level that is merged keeps a fill list of its
  // own: this net's list then owns copies of what it borrowed.
  const std::vector<PCBPoint> square = Square(0, 0);
  PCBNet older;
  auto* fill = new PCBAreaFill(&square, 0.01, 0, top_);
  older.AddFill(fill);
  older.SetEditLevel(3);
  PCBNet newer;
  newer.SetEditLevel(3);
  newer.Fills()->AddBorrowed(fill);
  newer.SetLink(&older);
  EXPECT_EQ(newer.MergeIntoLink(1), 0);
  EXPECT_EQ(newer.Links()->GetCount(), 0);
  ASSERT_EQ(newer.Fills()->Count(), 1);
  EXPECT_EQ(newer.Fills()->GetFrontMark(), nullptr);
  auto* own = dynamic_cast<PCBAreaFill*>(newer.Fills()->First());
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, fill);
  ASSERT_NE(own->Outline(), nullptr);
  EXPECT_NE(own->Outline(), fill->Outline());
  EXPECT_EQ(older.Fills()->First(), fill);  // the older version's own is left alone
}

TEST_F(NetMarks, ANetsOwnFillIsNotKeptAwayFromItsOwnTracks) {
  // One track of 10 mil across the top layer: eight obstacle vertices
  // (one octagon), unless the fill being poured is one of the net's own.
  const std::vector<PCBPoint> square = Square(0, 0);
  auto* net = new PCBNet;
  net->AddSegment(new PCBSegment(0.2, 0.5, 0.8, 0.5, 0.01, 0.0, top_));
  auto* own = new PCBAreaFill(&square, 0.01, 0, top_);
  net->AddFill(own);
  design_.AddToHistory(net);
  auto* other = new PCBNet;
  auto* foreign = new PCBAreaFill(&square, 0.01, 0, top_);
  other->AddFill(foreign);
  design_.AddToHistory(other);

  struct Case {
    const char* name;
    const PCBItem* fill;
    std::size_t vertices;
  };
  const Case cases[] = {
      {"no fill named", nullptr, 8},
      {"the net's own fill", own, 0},
      {"another net's fill", foreign, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx_.obstacleFill = c.fill;
    PCBShapeList out;
    EXPECT_EQ(net->CollectObstacles(&ctx_, top_, 0.0, &out), static_cast<int>(c.vertices));
    EXPECT_EQ(out.vertices.size(), c.vertices);
    // The design's walk asks every net the same way (the other net's
    // fill is no obstacle, and the other net has no copper).
    PCBShapeList walked;
    EXPECT_EQ(design_.CollectObstacles(&ctx_, top_, 0.0, &walked), 0);
    EXPECT_EQ(walked.vertices.size(), c.vertices);
  }
}

TEST_F(NetMarks, UndoBringsBackTheLinkedVersionsAndRedoSetsThemAsideEachGatheredForTheStep) {
  const std::vector<PCBPoint> square = Square(0, 0);
  PCBNet older;
  auto* track = new PCBSegment(0, 0, 1, 0, 0.01, 0.0, top_);
  older.AddSegment(track);
  auto* fill = new PCBAreaFill(&square, 0.01, 0, top_);
  older.AddFill(fill);
  older.SetFlagged();
  PCBNet newer;
  auto* moved = new PCBSegment(0, 1, 1, 1, 0.01, 0.0, top_);
  newer.AddSegment(moved);
  newer.SetLink(&older);

  // Undo: the older version is live again, its copper out of date (fill
  // copper discarded, the pending mark flipped), selected, gathered.
  fill->SetCopper(std::make_unique<PCBFillCopper>());
  PCBItemList step;
  ctx_.stepItems = &step;
  EXPECT_EQ(newer.ClearLinkedMarks(&ctx_), 1);
  EXPECT_EQ(older.IsFlagged(), 0);
  EXPECT_EQ(fill->Copper(), nullptr);
  EXPECT_EQ(*older.GetFlagWord() & PCB_NET_FILLS_PENDING, PCB_NET_FILLS_PENDING);
  EXPECT_EQ(*older.GetFlagWord() & PCB_NET_RATS_PENDING, PCB_NET_RATS_PENDING);
  EXPECT_EQ(track->IsSelected(), 1);
  EXPECT_EQ(moved->IsSelected(), 0);
  ASSERT_EQ(step.GetCount(), 1);
  EXPECT_EQ(step.GetHead()->data, static_cast<PCBItem*>(&older));

  // Redo: the older version is superseded again; this one flips its own
  // pending mark, is selected and gathered.
  fill->SetCopper(std::make_unique<PCBFillCopper>());
  step.RemoveAll();
  EXPECT_EQ(newer.SetLinkedMarks(&ctx_), 1);
  EXPECT_EQ(older.IsFlagged(), 1);
  EXPECT_EQ(fill->Copper(), nullptr);
  EXPECT_EQ(*newer.GetFlagWord() & PCB_NET_FILLS_PENDING, PCB_NET_FILLS_PENDING);
  EXPECT_EQ(*older.GetFlagWord() & PCB_NET_FILLS_PENDING, PCB_NET_FILLS_PENDING);  // left as undo made it
  EXPECT_EQ(moved->IsSelected(), 1);
  ASSERT_EQ(step.GetCount(), 1);
  EXPECT_EQ(step.GetHead()->data, static_cast<PCBItem*>(&newer));

  // Without a step list both still answer 1 and do their marks; the
  // pending marks flip back.
  ctx_.stepItems = nullptr;
  EXPECT_EQ(newer.ClearLinkedMarks(&ctx_), 1);
  EXPECT_EQ(older.IsFlagged(), 0);
  EXPECT_EQ(*older.GetFlagWord() & PCB_NET_FILLS_PENDING, 0u);
  EXPECT_EQ(newer.SetLinkedMarks(nullptr), 1);
  EXPECT_EQ(older.IsFlagged(), 1);
  EXPECT_EQ(*newer.GetFlagWord() & PCB_NET_FILLS_PENDING, 0u);
  // A net without linked versions has nothing to bring back.
  PCBNet alone;
  EXPECT_EQ(alone.ClearLinkedMarks(&ctx_), 1);
}

TEST_F(NetMarks, AHighlightedNetDrawsInHighlightModeAndGivesTheCanvasItsModeBack) {
  struct Case {
    const char* name;
    bool plain;        // DrawPlain (the selected copper) rather than Draw
    bool highlighted;  // the net's 0x20
    int before;        // the canvas's mode before
    int during;
  };
  const Case cases[] = {
      {"Draw, highlighted", false, true, 0, 1},
      {"Draw, not highlighted", false, false, 0, 0},
      {"Draw, highlighted, canvas already so", false, true, 1, 1},
      {"Draw, not highlighted, canvas in highlight", false, false, 1, 1},
      {"DrawPlain, highlighted", true, true, 0, 1},
      {"DrawPlain, not highlighted", true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCBNet net;
    auto* track = new PCBSegment(0, 0, 1, 0, 0.01, 0.0, top_);
    net.AddSegment(track);
    track->SetSelected(1);
    if (c.highlighted) *net.GetFlagWord() |= PCB_HIGHLIGHTED;
    ModeCanvas canvas;
    canvas.highlightOnly = c.before;
    if (c.plain)
      net.DrawPlain(&canvas);
    else
      EXPECT_EQ(net.Draw(&canvas, nullptr), 1);
    EXPECT_EQ(canvas.modes, std::vector<int>{c.during});
    EXPECT_EQ(canvas.highlightOnly, c.before);
  }
}

TEST_F(NetMarks, EndMarksFollowTheViasTheConnectionEndsAndTheSegmentsAndCountTheListsThatChanged) {
  // s1 runs from node 1 to node 2, s2 from node 2 to node 3, both on the
  // top layer; s2 is selected (ends selected and moving whole). A via that
  // stays sits at node 3; a connection's first end, at node 1, is on a pin
  // that moves (its end selected); its second end is unnumbered.
  constexpr std::uint32_t kSelected = PCB_END_SELECTED;
  constexpr std::uint32_t kAnchored = PCB_END_ANCHORED;
  constexpr std::uint32_t kWhole = PCB_END_WHOLE_MOVE;
  constexpr std::uint32_t kDragged = PCB_END_DRAGGED;
  struct Built {
    PCBNet net;
    PCBSegment* s1;
    PCBSegment* s2;
  };
  auto build = [&](Built* b) {
    b->s1 = new PCBSegment(0, 0, 1, 0, 0.01, 0.0, top_);
    b->s1->tags[0] = 1;
    b->s1->tags[1] = 2;
    b->s2 = new PCBSegment(1, 0, 2, 0, 0.01, 0.0, top_);
    b->s2->tags[0] = 2;
    b->s2->tags[1] = 3;
    b->net.AddSegment(b->s1);
    b->net.AddSegment(b->s2);
    auto* via = new PCBVia(2, 0, 1, top_, table_.GetBottom(), 10);
    via->SetNode(3);
    b->net.AddVia(via);
    auto* rat = new PCBConnection(0, 0, 1, 11, 5, 5, 2, 21, &ctx_);
    rat->node1 = 1;
    rat->end1Flags |= PCB_SELECTED;
    b->net.AddConnection(rat);
    b->s2->SetSelected(1);
    b->net.BindToDesign(&ctx_);
  };

  // Without rubber-banding nothing is marked and nothing counts.
  design_.SetEnvironmentOptions(PCB_OPT_RUBBERBANDING ^ 0xFFFFFFFFu);
  {
    Built b;
    build(&b);
    EXPECT_EQ(b.net.UpdateEndMarks(), 0);
    EXPECT_EQ(b.s1->startState, 0u);
    EXPECT_EQ(b.s2->startState, kSelected | kWhole);
    EXPECT_EQ(b.s2->endState, kSelected | kWhole);
  }

  design_.SetEnvironmentOptions(PCB_OPT_RUBBERBANDING);
  Built b;
  build(&b);
  // The staying via anchors s2's end at node 3; the moving pin drags s1's
  // start at node 1; among the segments, s1 anchors s2's start at node 2,
  // and s2, anchored at both ends, has both dragged: three lists changed.
  EXPECT_EQ(b.net.UpdateEndMarks(), 3);
  EXPECT_EQ(b.s1->startState, kDragged);
  EXPECT_EQ(b.s1->endState, 0u);
  EXPECT_EQ(b.s2->startState, kSelected | kAnchored | kDragged);
  EXPECT_EQ(b.s2->endState, kSelected | kAnchored | kDragged);
  // A second refresh finds every mark in place.
  EXPECT_EQ(b.net.UpdateEndMarks(), 0);
  EXPECT_EQ(b.s2->endState, kSelected | kAnchored | kDragged);
}

}  // namespace net_marks_test
