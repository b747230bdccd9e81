// The selection tool: its states, the box merge with and without
// auto-extend, and ending it clearing the selection.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/model/document_link.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/render/window_canvas.h"
#include "board/view/select_tool.h"

namespace {

class QuietWindow : public PCBToolHost {
 public:
  void SetStatusText(const char*) override {}
  CCommandDialogs* GetDialogs() override { return nullptr; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
};

// An item with a flag word and, when main is given, a selection group
// whose main item that is; SelectWithParts marks its parts too.
class Member : public PCBItem {
 public:
  explicit Member(PCBItem* mainItem = nullptr, bool grouped = false) {
    if (grouped || mainItem != nullptr) {
      group.main = mainItem != nullptr ? mainItem : this;
      hasGroup = true;
    }
  }
  std::uint32_t* GetFlagWord() override { return &flags; }
  PCBSelectionGroup* GetSelectionGroup() override { return hasGroup ? &group : nullptr; }
  void SelectWithParts() override {
    SetSelected(1);
    ++partsSelected;
  }

  std::uint32_t flags = 0;
  PCBSelectionGroup group;
  bool hasGroup = false;
  int partsSelected = 0;
};

class SelectTool : public ::testing::Test {
 protected:
  SelectTool() : canvas(&design, &window) {
    canvas.selection = &selection;
    canvas.errorSelection = &errors;
  }
  ~SelectTool() override {
    canvas.selection = nullptr;
    canvas.errorSelection = nullptr;
  }

  PCBDesign design;
  QuietWindow window;
  PCBItemList selection;
  PCBItemList errors;
  PCBWindowCanvas canvas;
};

TEST_F(SelectTool, APressTakesTheFirstCornerAndTheDragStartsOneBox) {
  PCBSelectTool tool(&canvas);
  EXPECT_EQ(tool.IsSelectTool(), 1);
  EXPECT_EQ(tool.eventMask.flags, 0x3u);
  EXPECT_EQ(tool.GetState(), 1);
  canvas.eventCode = 3;
  canvas.cursor = PCBPoint{1.25, -0.5};
  EXPECT_EQ(tool.RunState(), 2);
  EXPECT_EQ(tool.firstCorner.x, 1.25);
  EXPECT_EQ(tool.firstCorner.y, -0.5);
  EXPECT_EQ(tool.boxStarted, 0);
  // The drag: one rubber box, however often it is run.
  EXPECT_EQ(tool.RunState(), 2);
  EXPECT_EQ(tool.RunState(), 2);
  EXPECT_EQ(tool.boxStarted, 1);
  EXPECT_EQ(tool.trackActive, 1);
  EXPECT_EQ(tool.trackItems.GetCount(), 1);
  // Back in state 1 the box is forgotten.
  tool.EnterState(1);
  EXPECT_EQ(tool.boxStarted, 0);
}

TEST_F(SelectTool, TheRightButtonEndsItInEveryState) {
  for (int state : {1, 2, 3}) {
    SCOPED_TRACE(state);
    PCBSelectTool tool(&canvas);
    tool.EnterState(state);
    canvas.eventCode = 2;
    EXPECT_EQ(tool.RunState(), -1);
  }
}

// The box merge: without extend a new item selects itself with its parts;
// with extend it is only marked. A grouped item already selected is marked
// again (extend) or selects its parts (no extend); a plain one stays as it
// is. Errors already selected are not added twice.
TEST_F(SelectTool, TheBoxMergeFollowsAutoExtend) {
  for (int extend : {0, 1}) {
    SCOPED_TRACE(extend);
    Member plainOld;
    Member groupedOld(nullptr, true);
    Member fresh;
    Member errorOld;
    Member errorNew;
    selection.AddTail(&plainOld);
    selection.AddTail(&groupedOld);
    errors.AddTail(&errorOld);
    {
      PCBSelectTool tool(&canvas);
      tool.foundItems.AddTail(&plainOld);
      tool.foundItems.AddTail(&groupedOld);
      tool.foundItems.AddTail(&fresh);
      tool.foundErrors.AddTail(&errorOld);
      tool.foundErrors.AddTail(&errorNew);
      tool.ApplyBoxSelection(extend);
      EXPECT_EQ(tool.foundItems.GetCount(), 0);
      EXPECT_EQ(tool.foundErrors.GetCount(), 0);
      ASSERT_EQ(selection.GetCount(), 3);
      EXPECT_EQ(selection.GetTail()->data, &fresh);
      EXPECT_EQ(fresh.IsSelected(), 1);
      EXPECT_EQ(fresh.partsSelected, extend ? 0 : 1);
      EXPECT_EQ(groupedOld.IsSelected(), 1);
      EXPECT_EQ(groupedOld.partsSelected, extend ? 0 : 1);
      EXPECT_EQ(plainOld.partsSelected, 0);
      EXPECT_EQ(plainOld.IsSelected(), 0);  // never marked here
      ASSERT_EQ(errors.GetCount(), 2);
      EXPECT_EQ(errors.GetTail()->data, &errorNew);
      EXPECT_EQ(tool.IsInErrorSelection(&errorNew), 1);
      EXPECT_EQ(tool.IsInErrorSelection(&fresh), 0);
    }
    // Ending the tool cleared every mark and both lists.
    EXPECT_EQ(selection.GetCount(), 0);
    EXPECT_EQ(errors.GetCount(), 0);
    EXPECT_EQ(fresh.IsSelected(), 0);
    EXPECT_EQ(groupedOld.IsSelected(), 0);
  }
}

}  // namespace
