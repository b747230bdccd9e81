// Rotate: what another tool places turns by the rotation step (R) or
// mirrors (F with a pending side); the selection is refused when empty or
// all fixed.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/tools/rotate_command.h"
#include "platform/window/testdriver.h"

namespace {

class PromptWindow : public PCBToolHost {
 public:
  void SetStatusText(const char* text) override { prompts.push_back(text); }
  CCommandDialogs* GetDialogs() override { return nullptr; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  std::vector<std::string> prompts;
};

// A placed figure: keeps the angle and mirror the turns it was given add
// up to, and counts its redraws.
class PlacedOutline : public PCBOutlineItem {
 public:
  void FollowCursor(PCBCanvas*) override { ++follows; }
  void TransformRelative(const PCBPlacement* turn) override {
    angle += turn->a;
    if (turn->m) mirrored = !mirrored;
  }
  double angle = 0.0;
  int mirrored = 0;
  int follows = 0;
};

class FixedItem : public PCBItem {
 public:
  std::uint32_t* GetFlagWord() override { return &flags; }
  std::uint32_t flags = PCB_FIXED | PCB_SELECTED;
};

class Rotate : public ::testing::Test {
 protected:
  Rotate() : canvas(&design, &window), selection(*canvas.selection) {}

  PCBDesign design;
  PromptWindow window;
  PCBWindowCanvas canvas;
  PCBItemList& selection;
};

TEST_F(Rotate, FourPressesOfRTurnAPlacementBackToItsStart) {
  PCBTool placing(&canvas);
  auto* figure = new PlacedOutline;
  placing.AddTrackItem(figure);
  placing.placement.a = 30.0;
  const double expected[] = {120.0, 210.0, 300.0, 30.0};
  for (double angle : expected) {
    PCBRotateCommand rotate(&canvas, &placing);
    EXPECT_EQ(rotate.target, &placing);
    EXPECT_DOUBLE_EQ(placing.placement.a, angle);
  }
  EXPECT_EQ(placing.placement.m, 0);
  // The figure took the four quarter turns and was drawn again each time.
  EXPECT_DOUBLE_EQ(figure->angle, 360.0);
  EXPECT_EQ(figure->follows, 4);
  EXPECT_EQ(figure->IsShown(), 1);
}

// A placement mirrors x first and then turns, so the figure carried stands
// at turn(a) of mirror(m) of its start. Start ends (1, 0) and (1, 2) about
// the placing origin; by hand, with mirror (x, y) -> (-x, y) and quarter
// turns (x, y) -> (-y, x): R then F gives a = 90, m = 1, the ends
// (0, -1) and (-2, -1); F then R the same; R F F a = 90, m = 0: (0, 1) and
// (-2, 1); R R F a = 180, m = 1: (1, 0) and (1, -2); R R R F a = 270,
// m = 1: (0, 1) and (2, 1). The drawn ends are the snapped cursor plus them.
TEST_F(Rotate, AFlipAfterATurnStandsAsThePlacementSays) {
  design.GetEnvironment().GetOptions().rotationIncrement = 90.0;
  PCBLayer* side = design.GetLayerTable()->GetTop();
  ASSERT_NE(side, nullptr);
  struct Case {
    const char* keys;
    double angle;
    int mirror;
    PCBPoint first;
    PCBPoint second;
  };
  const Case cases[] = {
      {"RF", 90.0, 1, {0.0, -1.0}, {-2.0, -1.0}},  {"FR", 90.0, 1, {0.0, -1.0}, {-2.0, -1.0}},
      {"RFF", 90.0, 0, {0.0, 1.0}, {-2.0, 1.0}},   {"RRF", 180.0, 1, {1.0, 0.0}, {1.0, -2.0}},
      {"RRRF", 270.0, 1, {0.0, 1.0}, {2.0, 1.0}},
  };
  canvas.snappedCursor = PCBPoint{10.0, 20.0};
  const PCBPoint origin{0.0, 0.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    PCBTool placing(&canvas);
    auto* line = new PCBDragLine(PCBPoint{1.0, 0.0}, PCBPoint{1.0, 2.0}, &origin);
    placing.AddTrackItem(line);
    for (const char* key = c.keys; *key != '\0'; ++key) {
      if (*key == 'F') placing.pendingSide = side;
      PCBRotateCommand rotate(&canvas, &placing);
    }
    EXPECT_DOUBLE_EQ(placing.placement.a, c.angle);
    EXPECT_EQ(placing.placement.m, c.mirror);
    EXPECT_NEAR(line->firstOffset.x, c.first.x, 1e-9);
    EXPECT_NEAR(line->firstOffset.y, c.first.y, 1e-9);
    EXPECT_NEAR(line->secondOffset.x, c.second.x, 1e-9);
    EXPECT_NEAR(line->secondOffset.y, c.second.y, 1e-9);
    EXPECT_NEAR(line->first.x, 10.0 + c.first.x, 1e-9);
    EXPECT_NEAR(line->first.y, 20.0 + c.first.y, 1e-9);
    EXPECT_NEAR(line->second.x, 10.0 + c.second.x, 1e-9);
    EXPECT_NEAR(line->second.y, 20.0 + c.second.y, 1e-9);
  }
}

TEST_F(Rotate, TheStepIsTheRotationSetting) {
  design.GetEnvironment().GetOptions().rotationIncrement = 45.0;
  PCBTool placing(&canvas);
  PCBRotateCommand rotate(&canvas, &placing);
  EXPECT_DOUBLE_EQ(placing.placement.a, 45.0);
}

TEST_F(Rotate, APendingSideMirrorsInsteadOfTurningAndIsCleared) {
  // The pending side is only tested for being set: any layer of the
  // design's table will do.
  PCBLayer* side = design.GetLayerTable()->GetTop();
  ASSERT_NE(side, nullptr);
  PCBTool placing(&canvas);
  auto* figure = new PlacedOutline;
  placing.AddTrackItem(figure);
  placing.placement.a = 90.0;
  for (int expectedMirror : {1, 0}) {
    placing.pendingSide = side;
    PCBRotateCommand flip(&canvas, &placing);
    EXPECT_EQ(placing.pendingSide, nullptr);
    EXPECT_EQ(placing.placement.m, expectedMirror);
    EXPECT_DOUBLE_EQ(placing.placement.a, 90.0);
    EXPECT_EQ(figure->mirrored, expectedMirror);
  }
  // Any non-zero mirror flag counts as set.
  placing.placement.m = 5;
  placing.pendingSide = side;
  PCBRotateCommand flip(&canvas, &placing);
  EXPECT_EQ(placing.placement.m, 0);
}

TEST_F(Rotate, AnEmptySelectionIsToldAndNothingChanges) {
  kstv::testdriver::ClearMessageBoxLog();
  const int level = design.GetEditLevel();
  PCBRotateCommand rotate(&canvas);
  EXPECT_EQ(rotate.target, &rotate);
  EXPECT_EQ(rotate.RunState(), -1);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("There are no objects currently selected."), std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
  EXPECT_EQ(design.GetEditLevel(), level);
}

TEST_F(Rotate, OnlyFixedItemsSelectedArePromptedAndTakenOutOfTheSelection) {
  kstv::testdriver::ClearMessageBoxLog();
  FixedItem fixed;
  selection.AddTail(&fixed);
  const int level = design.GetEditLevel();
  PCBRotateCommand rotate(&canvas);
  window.prompts.clear();
  EXPECT_EQ(rotate.RunState(), -1);
  EXPECT_EQ(window.prompts, std::vector<std::string>{"The items selected were fixed and cannot be moved"});
  EXPECT_EQ(selection.GetCount(), 0);
  EXPECT_EQ(fixed.IsSelected(), 0);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(design.GetEditLevel(), level);
}

// An item of a fixed box on the board.
class BoxItem : public PCBItem {
 public:
  BoxItem(double l, double b, double r, double t) {
    box.left = l;
    box.bottom = b;
    box.right = r;
    box.top = t;
  }
  std::uint32_t* GetFlagWord() override { return &flags; }
  void GrowExtent(PCBItemContext* ctx) override {
    if (!ctx->hasExtent) {
      ctx->extent = box;
      ctx->hasExtent = 1;
      return;
    }
    ctx->extent.left = std::min(ctx->extent.left, box.left);
    ctx->extent.bottom = std::min(ctx->extent.bottom, box.bottom);
    ctx->extent.right = std::max(ctx->extent.right, box.right);
    ctx->extent.top = std::max(ctx->extent.top, box.top);
  }
  PCBRect box;
  std::uint32_t flags = PCB_SELECTED;
};

// The selection turns by the step about the centre of its extents: boxes
// (0,0)-(1,1) and (2,3)-(4,5) span (0,0)-(4,5), whose centre is (2, 2.5).
// A fixed item among movable ones is taken out and the rest still turn.
TEST_F(Rotate, TheSelectionTurnsAboutTheCentreOfItsExtents) {
  design.GetEnvironment().GetOptions().rotationIncrement = 90.0;
  BoxItem first(0.0, 0.0, 1.0, 1.0);
  BoxItem second(2.0, 3.0, 4.0, 5.0);
  FixedItem fixed;
  selection.AddTail(&first);
  selection.AddTail(&fixed);
  selection.AddTail(&second);
  PCBRotateCommand rotate(&canvas);
  window.prompts.clear();
  EXPECT_EQ(rotate.RunState(), -1);
  EXPECT_DOUBLE_EQ(rotate.placement.a, 90.0);
  EXPECT_DOUBLE_EQ(rotate.placement.orgx, 2.0);
  EXPECT_DOUBLE_EQ(rotate.placement.orgy, 2.5);
  EXPECT_EQ(rotate.placement.dx, 0.0);
  EXPECT_EQ(rotate.placement.dy, 0.0);
  EXPECT_EQ(rotate.placement.m, 0);
  EXPECT_FALSE(selection.Contains(&fixed));
  EXPECT_TRUE(window.prompts.empty() || window.prompts.back() != "The items selected were fixed and cannot be moved");
  selection.RemoveAll();
}

// An item at a point that rotating copies: a new version at the turned
// point, linked to the old one.
class TurningItem : public PCBItem {
 public:
  TurningItem(double x, double y) : at{x, y} {}
  std::uint32_t* GetFlagWord() override { return &flags; }
  void SetEditLevel(std::int32_t value) override { level = value; }
  std::int32_t GetEditLevel() override { return level; }
  void SetLink(PCBItem* previous) override { link = previous; }
  PCBItem* GetLink() override { return link; }
  int Duplicate(int, const PCBPlacement* placement, PCBItem** out) override {
    auto* copy = new TurningItem(at.x, at.y);
    copy->at.Transform(placement);
    *out = copy;
    return 0;
  }
  void GrowExtent(PCBItemContext* ctx) override {
    const PCBRect box{at.x - 0.5, at.y + 0.5, at.x + 0.5, at.y - 0.5};
    if (!ctx->hasExtent) {
      ctx->extent = box;
      ctx->hasExtent = 1;
      return;
    }
    ctx->extent.left = std::min(ctx->extent.left, box.left);
    ctx->extent.bottom = std::min(ctx->extent.bottom, box.bottom);
    ctx->extent.right = std::max(ctx->extent.right, box.right);
    ctx->extent.top = std::max(ctx->extent.top, box.top);
  }
  PCBPoint at;
  std::uint32_t flags = 0;
  std::int32_t level = 0;
  PCBItem* link = nullptr;
};

// Items at (0, 0) and (4, 5) (boxes of 1 about them) span (-0.5, -0.5) to
// (4.5, 5.5): a quarter turn about (2, 2.5) takes (0, 0) to (4.5, 0.5) and
// (4, 5) to (-0.5, 4.5). The turn is one undo step, and one redo step.
TEST_F(Rotate, ARotationIsOneUndoStepAndOneRedoStep) {
  auto* low = new TurningItem(0.0, 0.0);
  auto* high = new TurningItem(4.0, 5.0);
  design.AddToHistory(low);
  design.AddToHistory(high);
  selection.AddTail(low);
  selection.AddTail(high);
  const std::int32_t before = design.GetEditLevel();
  {
    PCBRotateCommand rotate(&canvas);
    EXPECT_EQ(rotate.RunState(), -1);
  }
  EXPECT_EQ(design.GetEditLevel(), before + 1);
  ASSERT_EQ(selection.GetCount(), 2);
  auto* lowTurned = static_cast<TurningItem*>(selection.GetHead()->data);
  auto* highTurned = static_cast<TurningItem*>(selection.GetTail()->data);
  EXPECT_NEAR(lowTurned->at.x, 4.5, 1e-9);
  EXPECT_NEAR(lowTurned->at.y, 0.5, 1e-9);
  EXPECT_NEAR(highTurned->at.x, -0.5, 1e-9);
  EXPECT_NEAR(highTurned->at.y, 4.5, 1e-9);
  EXPECT_EQ(lowTurned->GetLink(), low);
  EXPECT_EQ(low->IsFlagged(), 1);
  canvas.Undo();
  EXPECT_EQ(design.GetEditLevel(), before);
  EXPECT_EQ(low->IsFlagged(), 0);
  EXPECT_EQ(canvas.CanRedo(), 1);
  canvas.Redo();
  EXPECT_EQ(design.GetEditLevel(), before + 1);
  EXPECT_EQ(low->IsFlagged(), 1);
  selection.RemoveAll();
}

}  // namespace
