// The view timer, driven tick by tick (each call is one 250 ms tick; no
// clock is read): the edge band's width, the auto-pan's delay and its
// direction, and the auto-save's countdown, its one save per change and
// its file read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <functional>
#include <string>
#include <vector>

#include "board/model/environment.h"
#include "board/model/graphic_items.h"
#include "board/model/interaction_options.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/view/tests/support/board_window.h"
#include "board/view/view_timer.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace view_timer_test {

using board_window::BoardWindowTest;

class ViewTimer : public BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    PCBOptions& options = PCBEnvironment::Current()->GetOptions();
    saved_ = options;
    options.autopanSensitivity = 1000;
    options.autopanHotZone = 1;
    options.autosaveInterval = 5;
    options.flags |= PCB_OPT_AUTOPAN | PCB_OPT_AUTOSAVE;
    core->ResetAutoPanDelay();
    core->ResetAutoSaveTimer();
    SetBoardMenuLoopActive(0);
  }
  void TearDown() override {
    PCBEnvironment::Current()->GetOptions() = saved_;
    SetBoardMenuLoopActive(0);
    BoardWindowTest::TearDown();
  }
  void Resize(int width, int height) {
    window->MoveWindow(0, 0, width, height, FALSE);
    canvas->OnResize();
  }
  PCBPoint Centre() const {
    PCBPoint centre;
    canvas->GetCentre(&centre.x, &centre.y);
    return centre;
  }
  // The ticks of n at (x, y) on which the view moved.
  std::vector<int> PanTicks(int n, int x, int y, int focused = 1) {
    std::vector<int> moved;
    for (int tick = 1; tick <= n; ++tick) {
      const PCBPoint before = Centre();
      core->OnTimerTick(x, y, focused);
      const PCBPoint after = Centre();
      if (after.x != before.x || after.y != before.y) moved.push_back(tick);
    }
    return moved;
  }
  PCBOptions saved_;
};

TEST_F(ViewTimer, TheEdgeBandIsTheSmallerOfTheTwoHundredthsTimesTheSize) {
  struct Case {
    int width, height, size;
    int x, y;
    bool inBand;
  };
  // 1000 x 150 at size 1: 150 / 100 = 1 across, 10 along: a band of 1.
  // 600 x 400 at size 10: 40 and 60: a band of 40.
  const Case cases[] = {
      {1000, 150, 1, 0, 75, true},     {1000, 150, 1, 1, 75, false},    {1000, 150, 1, 998, 75, false},
      {1000, 150, 1, 999, 75, true},   {1000, 150, 1, 500, 0, true},    {1000, 150, 1, 500, 149, true},
      {1000, 150, 1, 500, 148, false}, {1000, 150, 1, -1, 75, false},   {1000, 150, 1, 1000, 75, false},
      {600, 400, 10, 39, 200, true},   {600, 400, 10, 40, 200, false},  {600, 400, 10, 559, 200, false},
      {600, 400, 10, 560, 200, true},  {600, 400, 10, 300, 39, true},   {600, 400, 10, 300, 360, true},
      {600, 400, 10, 300, 359, false}, {600, 400, 10, 300, 400, false}, {50, 50, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    Resize(c.width, c.height);
    PCBEnvironment::Current()->GetOptions().autopanHotZone = c.size;
    RECT inner{};
    EXPECT_EQ(core->InAutoPanBand(c.x, c.y, &inner), c.inBand)
        << c.width << "x" << c.height << " size " << c.size << " at " << c.x << "," << c.y;
  }
  Resize(600, 400);
  PCBEnvironment::Current()->GetOptions().autopanHotZone = 10;
  RECT inner{};
  core->InAutoPanBand(0, 0, &inner);
  EXPECT_EQ(inner.left, 40);
  EXPECT_EQ(inner.top, 40);
  EXPECT_EQ(inner.right, 560);
  EXPECT_EQ(inner.bottom, 360);
}

TEST_F(ViewTimer, TheViewPansOnTheFifthTickInTheBandAndEveryFifthAfter) {
  Resize(400, 300);
  // 1000 ms at 250 ms a tick: four ticks count down, the fifth pans.
  EXPECT_EQ(PanTicks(15, 0, 150), (std::vector<int>{5, 10, 15}));
  // Leaving the band starts the full delay again.
  PanTicks(3, 0, 150);
  EXPECT_TRUE(PanTicks(1, 200, 150).empty());
  EXPECT_EQ(PanTicks(5, 0, 150), (std::vector<int>{5}));
  // Without the focus, under an open menu, or with auto-pan off nothing
  // moves; the delay is reset all the same.
  EXPECT_TRUE(PanTicks(10, 0, 150, 0).empty());
  SetBoardMenuLoopActive(1);
  EXPECT_TRUE(PanTicks(10, 0, 150).empty());
  SetBoardMenuLoopActive(0);
  PCBEnvironment::Current()->GetOptions().flags &= ~PCB_OPT_AUTOPAN;
  EXPECT_TRUE(PanTicks(10, 0, 150).empty());
  EXPECT_EQ(core->autoPanDelay, 1000);
}

TEST_F(ViewTimer, EachEdgePansTowardsItselfAndACornerBothWays) {
  Resize(400, 300);
  struct Case {
    int x, y;
    int dx, dy;  // the sign of the centre's move
  };
  const Case cases[] = {{0, 150, -1, 0}, {399, 150, 1, 0}, {200, 0, 0, 1}, {200, 299, 0, -1}, {0, 0, -1, 1}, {399, 299, 1, -1}};
  auto sign = [](double v) { return v > 1e-12 ? 1 : v < -1e-12 ? -1 : 0; };
  for (const Case& c : cases) {
    core->ResetAutoPanDelay();
    PanTicks(4, c.x, c.y);
    const PCBPoint before = Centre();
    ASSERT_EQ(PanTicks(1, c.x, c.y), (std::vector<int>{1})) << c.x << "," << c.y;
    const PCBPoint after = Centre();
    EXPECT_EQ(sign(after.x - before.x), c.dx) << c.x << "," << c.y;
    EXPECT_EQ(sign(after.y - before.y), c.dy) << c.x << "," << c.y;
  }
}

// A tool that notes each timer call's interval and runs a check then.
class TimedTool : public board_window::ProbeTool {
 public:
  explicit TimedTool(PCBWindowCanvas* canvas) : ProbeTool(canvas, Plain, 0) {}
  void OnTimer(int interval) override {
    intervals.push_back(interval);
    if (onTimer) onTimer();
  }
  std::vector<int> intervals;
  std::function<void()> onTimer;
};

class ViewTimerSave : public ViewTimer {
 protected:
  void SetUp() override {
    ViewTimer::SetUp();
    design.SetName(dir_.win("work/b.tza").c_str());
    layer_ = design.GetLayerTable()->GetTop();
  }
  // A new step with one line from (x, 0) to (x, 1).
  void AddLine(double x) {
    design.DiscardNewerSteps();
    design.BeginEditStep();
    auto* line = new PCBGraphicLine(x, 0, x, 1, 0.01, layer_);
    design.StampItem(line);
    design.AddToHistory(line);
  }
  // Ticks at the centre of the window, focused: the ticks on which the
  // safety file appeared (it is taken away each time it is seen).
  std::vector<int> SaveTicks(int n) {
    std::vector<int> saved;
    for (int tick = 1; tick <= n; ++tick) {
      core->OnTimerTick(200, 150, 1);
      if (dir_.exists("work/b.tzv")) {
        saved.push_back(tick);
        last_ = dir_.read("work/b.tzv");
        std::remove(dir_.host("work/b.tzv").c_str());
      }
    }
    return saved;
  }
  kstv::testing::TestDir dir_;
  PCBLayer* layer_ = nullptr;
  std::string last_;
};

TEST_F(ViewTimerSave, TheFirstSafetyCopyIsWrittenOnTick1201AndReadsBack) {
  AddLine(0.5);
  // Five minutes are 1200 ticks of 250 ms down to 0; the next one saves.
  EXPECT_EQ(SaveTicks(1201), (std::vector<int>{1201}));
  EXPECT_FALSE(dir_.exists("work/b.tza"));  // the board itself is never touched
  // The safety copy is a board file with the line.
  dir_.write("work/copy.tza", last_);
  PCBDesign copy;
  PCBCanvas copyCanvas;
  copyCanvas.design = &copy;
  PCBItemContext ctx;
  ctx.design = &copy;
  ctx.layers = copy.GetLayerTable();
  ctx.canvas = &copyCanvas;
  {
    CManagedFile in(CPathName(dir_.win("work/copy.tza").c_str()), "rb");
    ASSERT_EQ(copy.ReadBoardFile(&ctx, &in), 0);
  }
  std::vector<PCBGraphicLine*> lines;
  PCBLiveWalk walk(copy);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (auto* line = dynamic_cast<PCBGraphicLine*>(item)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->x1, 0.5);
  EXPECT_EQ(lines[0]->y2, 1.0);
}

TEST_F(ViewTimerSave, OneSaveForEachChangeAndAnUndoWithANewEditStillSaves) {
  AddLine(0.5);
  EXPECT_EQ(SaveTicks(1201), (std::vector<int>{1201}));
  // No change: the next countdown ends without a write.
  EXPECT_TRUE(SaveTicks(1201).empty());
  // Undo and a new edit: the level is where it was, the board is not.
  const std::int32_t level = design.GetEditLevel();
  design.StepBackEditLevel();
  AddLine(0.75);
  ASSERT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(SaveTicks(1201), (std::vector<int>{1201}));
  EXPECT_NE(last_.find("0.75"), std::string::npos);
  // Unfocused, or with auto-save off, the countdown cycles and nothing is
  // written.
  AddLine(1.0);
  for (int n = 0; n < 1201; ++n) core->OnTimerTick(200, 150, 0);
  EXPECT_FALSE(dir_.exists("work/b.tzv"));
  PCBEnvironment::Current()->GetOptions().flags &= ~PCB_OPT_AUTOSAVE;
  EXPECT_TRUE(SaveTicks(2402).empty());
  // 1201 ticks a cycle: after whole cycles the countdown starts afresh.
  EXPECT_EQ(core->autoSaveCountdown, 300000);
}

TEST_F(ViewTimerSave, TheStatusTextBeforeTheSaveComesBackAfterIt) {
  PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
  ASSERT_NE(bar, nullptr);
  AddLine(0.5);
  // "Autosaving..." shows while the copy is written, then the text the
  // bar held before the save is there again.
  core->GetStatusBar()->SetText("Pick the second point");
  for (int tick = 1; tick <= 1200; ++tick) core->OnTimerTick(200, 150, 1);
  ASSERT_FALSE(dir_.exists("work/b.tzv"));
  core->GetStatusBar()->SetText("Pick the second point");
  core->OnTimerTick(200, 150, 1);
  ASSERT_TRUE(dir_.exists("work/b.tzv"));
  EXPECT_EQ(bar->GetPaneText(1).str(), "Pick the second point");
  EXPECT_EQ(bar->GetFrameTexts(), 0);
}

TEST_F(ViewTimerSave, ASafetyCopyThatCannotBeWrittenIsSaidAndTriedAgain) {
  design.SetName(dir_.win("work/gone/b.tza").c_str());
  AddLine(0.5);
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_TRUE(SaveTicks(1201).empty());
  EXPECT_EQ(kstv::testdriver::MessageBoxLog(),
            (std::vector<std::string>{"Error|Cannot open file: " + dir_.win("work/gone/b.tzv")}));
  // The change is still unsaved: once the folder is there, the next
  // countdown writes it.
  dir_.write("work/gone/keep", "");
  kstv::testdriver::ClearMessageBoxLog();
  core->OnTimerTick(200, 150, 1);
  for (int n = 1; n < 1201; ++n) core->OnTimerTick(200, 150, 1);
  EXPECT_TRUE(dir_.exists("work/gone/b.tzv"));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

TEST_F(ViewTimerSave, EachTickEndsWithTheTopToolsTimerCallAfterThePanAndTheSave) {
  auto* tool = new TimedTool(canvas.get());
  core->PushTool(tool);
  // In the band: the fifth tick pans before the tool hears of it.
  Resize(400, 300);
  std::vector<int> movedWhenCalled;
  PCBPoint start = Centre();
  tool->onTimer = [&] {
    const PCBPoint now = Centre();
    movedWhenCalled.push_back(now.x != start.x || now.y != start.y ? 1 : 0);
  };
  for (int tick = 0; tick < 5; ++tick) core->OnTimerTick(0, 150, 1);
  EXPECT_EQ(movedWhenCalled, (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_EQ(tool->intervals, (std::vector<int>(5, 250)));

  // The tick that saves: the safety file is there when the tool hears of
  // it, the prompt is gone and the tool's prompt was set up again.
  AddLine(0.5);
  core->ResetAutoSaveTimer();
  std::vector<int> savedWhenCalled;
  tool->onTimer = [&] { savedWhenCalled.push_back(dir_.exists("work/b.tzv") ? 1 : 0); };
  for (int tick = 0; tick < 1200; ++tick) core->OnTimerTick(200, 150, 1);
  const int prompts = tool->prompts;
  core->OnTimerTick(200, 150, 1);
  ASSERT_EQ(savedWhenCalled.size(), 1201u);
  EXPECT_EQ(savedWhenCalled.back(), 1);
  EXPECT_EQ(std::count(savedWhenCalled.begin(), savedWhenCalled.end(), 1), 1);
  EXPECT_EQ(tool->prompts, prompts + 1);
  EXPECT_EQ(tool->intervals.size(), 1206u);
}

}  // namespace view_timer_test
