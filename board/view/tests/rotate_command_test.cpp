// Rotate: what another tool places turns by the rotation step (R) or
// mirrors (F with a pending side); the selection is refused when empty or
// all fixed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/render/window_canvas.h"
#include "board/view/rotate_command.h"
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
  Rotate() : canvas(&design, &window) {
    canvas.selection = &selection;
    canvas.errorSelection = &errors;
  }
  ~Rotate() override {
    canvas.selection = nullptr;
    canvas.errorSelection = nullptr;
  }

  PCBDesign design;
  PromptWindow window;
  PCBItemList selection;
  PCBItemList errors;
  PCBWindowCanvas canvas;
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

}  // namespace
