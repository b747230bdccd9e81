// The tool base: the event mask's flag bits, the state machine's handlers
// and set-ups, the track and crosshair lists and which of them a refresh
// draws, construction and destruction against the window, and the
// saved-layout check.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/changeorders/backward_eco_log.h"
#include "board/commands/library_update_command.h"
#include "board/commands/pcb_tool.h"
#include "board/commands/trace_mode_command.h"
#include "board/commands/tool_event_mask.h"
#include "board/model/component.h"
#include "board/model/document_link.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"

namespace {

// The flag bit of each event code, as the input table numbers them: codes
// 2..10 in order from bit 0, the pick requests 11 and 12 at bits 12 and 13,
// the digits 9, 4 and 0 (codes 14..16) at bits 9..11.
TEST(ToolEventMask, EachCodeTestsItsOwnBitAndCodesWithoutAFlagNeverAnswer) {
  const struct {
    int code;
    int bit;  // -1: no flag
  } cases[] = {{-1, -1}, {0, -1}, {1, -1}, {2, 0},  {3, 1},   {4, 2},   {5, 3},   {6, 4},  {7, 5}, {8, 6},
               {9, 7},   {10, 8}, {11, 12}, {12, 13}, {13, -1}, {14, 9}, {15, 10}, {16, 11}, {17, -1}};
  const PCBToolEventMask all(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(PCBToolEventMask::FlagBit(c.code), c.bit);
    EXPECT_EQ(all.Has(c.code), c.bit >= 0 ? 1 : 0);
    if (c.bit < 0) continue;
    // Only its own bit answers for the code.
    PCBToolEventMask one;
    one.flags = 1u << c.bit;
    for (const auto& other : cases) EXPECT_EQ(one.Has(other.code), other.code == c.code ? 1 : 0) << other.code;
    PCBToolEventMask set;
    set.Set(c.code);
    EXPECT_EQ(set.flags, 1u << c.bit);
    set.Set(c.code, false);
    EXPECT_EQ(set.flags, 0u);
  }
  const PCBToolEventMask none(false);
  EXPECT_EQ(none.flags, 0u);
  EXPECT_EQ(none.distanceLimit, 0.0);
  EXPECT_EQ(all.flags, 0x3FFFu);
  EXPECT_EQ(all.distanceLimit, 0.0);
}

// The window of the tests: records the prompts, cursors and repaints, and
// answers the saved-layout question through its document.
class TestWindow : public PCBToolHost, public PCBDocumentLink {
 public:
  void SetStatusText(const char* text) override { prompts.push_back(text); }
  CCommandDialogs* GetDialogs() override { return nullptr; }
  void SetCursor(int index) override { cursors.push_back(index); }
  void RedrawBoard() override { ++redraws; }
  void UpdateTitle() override { ++titles; }
  PCBDocumentLink* GetDocumentLink() override { return this; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  int AskYesNo(const char* text, unsigned captionId) override {
    asked.push_back(text);
    (void)captionId;
    return answer;
  }
  int RunSave() override {
    ++saves;
    return 0;
  }

  std::vector<std::string> prompts;
  std::vector<int> cursors;
  std::vector<std::string> asked;
  int redraws = 0;
  int titles = 0;
  int saves = 0;
  int answer = MSGBOX_NO;
};

// A track item that counts its deletions.
class CountedOutline : public PCBOutlineItem {
 public:
  explicit CountedOutline(int* deleted) : m_deleted(deleted) {}
  ~CountedOutline() override { ++*m_deleted; }
  void FollowCursor(PCBCanvas*) override { ++follows; }
  int follows = 0;

 private:
  int* m_deleted;
};

// A tool that records which handlers and set-ups ran.
class RecordingTool : public PCBTool {
 public:
  explicit RecordingTool(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  void Execute() override { calls.push_back("execute"); }
  void HandleState2() override { calls.push_back("handle2"); }
  void HandleState8() override { calls.push_back("handle8"); }
  void PromptState1() override { calls.push_back("prompt1"); }
  void PromptState2() override { calls.push_back("prompt2"); }
  void PromptState8() override { calls.push_back("prompt8"); }
  std::vector<std::string> calls;
};

class ToolBase : public ::testing::Test {
 protected:
  ToolBase() : canvas(&design, &window) {}

  PCBDesign design;
  TestWindow window;
  PCBWindowCanvas canvas;
};

TEST_F(ToolBase, ConstructionTakesEventsTwoAndThreeClearsThePromptAndCopiesTheFilter) {
  design.GetEnvironment().SetSelectionFilter(0x1234);
  window.prompts.clear();
  window.cursors.clear();
  PCBTool tool(&canvas);
  EXPECT_EQ(tool.eventMask.flags, 0x3u);  // events 2 and 3
  EXPECT_EQ(tool.eventMask.distanceLimit, 0.0);
  EXPECT_EQ(tool.placement.s, 1.0);
  EXPECT_EQ(tool.placement.a, 0.0);
  EXPECT_EQ(tool.pendingSide, nullptr);
  EXPECT_EQ(tool.state, 1);
  EXPECT_EQ(tool.crosshairFlag, 1);
  EXPECT_EQ(tool.selectionFilter.word, 0x1234u);
  EXPECT_EQ(tool.GetDesign(), &design);
  EXPECT_EQ(window.prompts, std::vector<std::string>{""});
  EXPECT_EQ(window.cursors, std::vector<int>{0});
  // The pick context points at the tool's own mask and filter.
  PCBPickContext* pick = tool.GetPickContext();
  EXPECT_EQ(pick->mask, &tool.eventMask);
  EXPECT_EQ(pick->filter, &tool.selectionFilter);
  EXPECT_EQ(pick->maskWord, 0x3u);
}

TEST_F(ToolBase, OnlyStatesOneToEightHaveHandlersAndSetUps) {
  RecordingTool tool(&canvas);
  // The base constructor reached only the base's empty first set-up.
  EXPECT_TRUE(tool.calls.empty());
  const struct {
    int state;
    std::vector<std::string> enter;  // set-ups EnterState runs
    std::vector<std::string> run;    // handlers RunState runs
    int after;                       // the state RunState answers
  } cases[] = {
      {0, {}, {}, 0},
      {9, {}, {}, 9},
      {-1, {}, {}, -1},
      {2, {"prompt2"}, {"handle2"}, 2},
      {8, {"prompt8"}, {"handle8"}, 8},
      // State 1's default handler runs Execute and ends the tool.
      {1, {"prompt1"}, {"execute"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    tool.calls.clear();
    tool.EnterState(c.state);
    EXPECT_EQ(tool.GetState(), c.state);
    EXPECT_EQ(tool.calls, c.enter);
    tool.calls.clear();
    EXPECT_EQ(tool.RunState(), c.after);
    EXPECT_EQ(tool.calls, c.run);
  }
  // The base answers no kind.
  PCBTool plain(&canvas);
  EXPECT_EQ(plain.IsEditTool() + plain.IsViewTool() + plain.IsSpareKindA() + plain.IsSettingsCommand() +
                plain.IsSelectTool() + plain.IsDragTool(),
            0);
}

TEST_F(ToolBase, RemovingMoreTrackItemsThanThereAreDeletesThemAll) {
  int deleted = 0;
  PCBTool tool(&canvas);
  tool.AddTrackItem(new CountedOutline(&deleted));
  tool.AddTrackItem(new CountedOutline(&deleted));
  tool.RemoveLastTrackItems(5);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(tool.trackItems.GetCount(), 0);
  // The newest go first.
  auto* oldest = new CountedOutline(&deleted);
  tool.AddTrackItem(oldest);
  tool.AddTrackItem(new CountedOutline(&deleted));
  tool.RemoveLastTrackItems(1);
  EXPECT_EQ(deleted, 3);
  ASSERT_EQ(tool.trackItems.GetCount(), 1);
  EXPECT_EQ(tool.trackItems.GetHead()->data, oldest);
  tool.ClearTrack();
  EXPECT_EQ(deleted, 4);
}

TEST_F(ToolBase, TheCrosshairIsAddedOnlyWhileThePlacementCrosshairIsOn) {
  PCBOptions& options = design.GetEnvironment().GetOptions();
  int deleted = 0;
  PCBTool tool(&canvas);
  options.flags &= ~PCB_OPT_CROSSHAIR;
  tool.AddCrosshair(new CountedOutline(&deleted), 0);
  EXPECT_EQ(tool.crosshairItems.GetCount(), 0);
  EXPECT_EQ(deleted, 1);  // not taken: gone
  options.flags |= PCB_OPT_CROSSHAIR;
  tool.AddCrosshair(new CountedOutline(&deleted), 0);
  tool.AddCrosshair(nullptr, 0);  // the tool's own crosshair
  ASSERT_EQ(tool.crosshairItems.GetCount(), 2);
  auto* own = dynamic_cast<PCBCrosshair*>(static_cast<PCBItem*>(tool.crosshairItems.GetTail()->data));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->followSnapped, 1);
  tool.SetCrosshairFlag(7);
  EXPECT_EQ(tool.crosshairFlag, 1);
  tool.SetCrosshairFlag(0);
  EXPECT_EQ(own->followSnapped, 0);
  // Off again: clearFirst still clears what is there.
  options.flags &= ~PCB_OPT_CROSSHAIR;
  tool.AddCrosshair(nullptr, 1);
  EXPECT_EQ(tool.crosshairItems.GetCount(), 0);
  EXPECT_EQ(deleted, 2);
}

// Which lists a refresh draws: mode 0 by the two flags, any other mode
// both. A drawn outline followed the cursor and shows; -1 only erases.
TEST_F(ToolBase, ARefreshDrawsTheListsItsModeAndFlagsSelect) {
  const struct {
    int mode;
    int trackActive;
    int crosshairFlag;
    int trackShown;
    int crosshairShown;
  } cases[] = {
      {0, 1, 1, 1, 0}, {0, 0, 0, 0, 1}, {0, 1, 0, 1, 1}, {0, 0, 1, 0, 0},
      {1, 0, 1, 1, 1}, {2, 1, 0, 1, 1}, {-1, 1, 0, 0, 0},
  };
  design.GetEnvironment().GetOptions().flags |= PCB_OPT_CROSSHAIR;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.trackActive << " " << c.crosshairFlag);
    int deleted = 0;
    {
      PCBTool tool(&canvas);
      auto* track = new CountedOutline(&deleted);
      auto* crosshair = new CountedOutline(&deleted);
      tool.AddTrackItem(track);
      tool.AddCrosshair(crosshair, 0);
      tool.trackActive = c.trackActive;
      tool.crosshairFlag = c.crosshairFlag;
      tool.RefreshTrack(c.mode);
      EXPECT_EQ(track->IsShown(), c.trackShown);
      EXPECT_EQ(crosshair->IsShown(), c.crosshairShown);
      EXPECT_EQ(track->follows, c.trackShown);
      EXPECT_EQ(crosshair->follows, c.crosshairShown);
      // Erasing takes every drawn one off.
      tool.RefreshTrack(-1);
      EXPECT_EQ(track->IsShown(), 0);
      EXPECT_EQ(crosshair->IsShown(), 0);
    }
    EXPECT_EQ(deleted, 2);  // the tool owns both lists
  }
}

TEST_F(ToolBase, EndingAToolClearsThePromptUnlessKeptAndRepaintsAPendingRedraw) {
  for (int keep : {0, 1}) {
    for (int pending : {0, 3}) {
      SCOPED_TRACE(testing::Message() << "keep " << keep << " pending " << pending);
      auto* tool = new PCBTool(&canvas);
      tool->SetCursor(3);
      tool->ShowPromptText("Select 1st corner");
      tool->KeepPrompt(keep);
      design.SetPendingRedrawCount(pending);
      window.prompts.clear();
      window.cursors.clear();
      window.redraws = 0;
      delete tool;
      EXPECT_EQ(window.prompts, keep ? std::vector<std::string>{} : std::vector<std::string>{""});
      EXPECT_EQ(window.redraws, pending ? 1 : 0);
      EXPECT_EQ(design.GetPendingRedrawCount(), 0);
      EXPECT_EQ(window.cursors, std::vector<int>{0});
    }
  }
}

// A tool of a window, ending, has the design's log take its entries'
// levels from their board items: a deletion logged while the design stood
// at level 2 counts at level 1, where its marker was stamped. A design
// whose log is set aside is asked nothing.
TEST_F(ToolBase, EndingAToolGivesTheLogsEntriesTheirItemsLevels) {
  BackwardEcoLog* log = design.GetBackAnnotationLog();
  ASSERT_NE(log, nullptr);
  design.SetBackAnnotationLog(nullptr);
  { PCBTool tool(&canvas); }
  design.SetBackAnnotationLog(log);
  design.BeginEditStep();
  design.BeginEditStep();
  const std::uint32_t level = static_cast<std::uint32_t>(design.GetEditLevel());
  PCBComponent component;
  PCBComponent marker;
  log->Begin(&design);
  ASSERT_EQ(log->LogComponentDeleted(&component, &marker), 0);
  marker.SetEditLevel(static_cast<std::int32_t>(level) - 1);
  ASSERT_NE(log->First(), nullptr);
  EXPECT_EQ(log->First()->GetLevel(), level);
  { PCBTool tool(&canvas); }
  EXPECT_EQ(log->First()->GetLevel(), level - 1);
  log->End(0);
  log->Clear();
}

TEST_F(ToolBase, EnsureSavedAnsweredNoIsZeroAndSavesNothing) {
  PCBTool tool(&canvas);
  window.answer = MSGBOX_NO;
  EXPECT_EQ(tool.EnsureSaved(), 0);
  EXPECT_EQ(window.asked, std::vector<std::string>{"Layout must be saved before continuing.  Save now?"});
  EXPECT_EQ(window.saves, 0);
  // Yes runs the window's save; the layout is still not on disk here.
  window.answer = MSGBOX_YES;
  EXPECT_EQ(tool.EnsureSaved(), 0);
  EXPECT_EQ(window.saves, 1);
}

// Any Angle, Orthogonal and Ortho/45 change the trace angle mode only.
TEST_F(ToolBase, TheTraceModeCommandsSetTheAngleModeAndNothingElse) {
  PCBEnvironment& env = design.GetEnvironment();
  const int modes[] = {PCB_ANGLE_ORTHOGONAL, PCB_ANGLE_ORTHO_45, PCB_ANGLE_ANY};
  for (int mode : modes) {
    SCOPED_TRACE(mode);
    const double rotation = env.GetOptions().rotationIncrement;
    const int level = design.GetEditLevel();
    PCBOrthoModeCommand command(&canvas, mode);
    EXPECT_EQ(env.GetSecondOption(), mode);
    EXPECT_EQ(command.RunState(), -1);
    EXPECT_EQ(env.GetSecondOption(), mode);
    EXPECT_EQ(env.GetOptions().rotationIncrement, rotation);
    EXPECT_EQ(design.GetEditLevel(), level);
  }
}

// The library update commands' base: its title, and the offered names and
// chosen positions it owns.
TEST_F(ToolBase, TheLibraryUpdateBaseIsTitledUpdateFootprints) {
  class Update : public PCBLibraryUpdateCommand {
   public:
    using PCBLibraryUpdateCommand::PCBLibraryUpdateCommand;
    void Execute() override { ++runs; }
    int runs = 0;
  } update(&canvas);
  EXPECT_EQ(update.GetTitleId(), 27423u);
  EXPECT_EQ(StringTableText(update.GetTitleId(), 64), "Update Footprints");
  EXPECT_EQ(update.offered, nullptr);
  EXPECT_EQ(update.chosen, nullptr);
  EXPECT_EQ(update.chosenCount, 0);
  EXPECT_EQ(update.RunState(), -1);
  EXPECT_EQ(update.runs, 1);
}

}  // namespace
