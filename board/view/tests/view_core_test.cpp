// The board window's core: the tool stack (what may stand on it together,
// a tool that ends, the tools run once), the mouse buttons and keys as
// events of the top tool, Repeat, and the scroll-bar geometry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/commands/tool_event_mask.h"
#include "board/model/layer_table.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/style_lists.h"
#include "board/model/interaction_options.h"
#include "plot/window/pointer_shapes.h"
#include "platform/window/cursor.h"
#include "board/view/tests/support/board_window.h"
#include "board/model/environment.h"
#include "board/view/status_bar.h"
#include "board/view/view_core.h"
#include "common/settings.h"
#include "platform/window/window.h"

namespace view_core_test {

using board_window::BoardWindowTest;
using board_window::ProbeTool;

// Every event flag is set, so a tool pushed with it is open to all events. Tests that want a
// refusal clear one bit of it, as `kAll & ~0x2u` does for the left button.
constexpr std::uint32_t kAll = PCBToolEventMask::kAllFlags;

using ViewCoreStack = BoardWindowTest;

TEST_F(ViewCoreStack, StartsEmptyWithTheFixedExtentsAndATickOf250) {
  EXPECT_EQ(core->HasTool(), 0);
  EXPECT_EQ(core->GetLastCommand(), 0);
  EXPECT_EQ(core->moveCount, 0);
  EXPECT_EQ(core->dragTracking, 0);
  EXPECT_EQ(core->timerPeriod, 250u);
  // The order is left, top, right, bottom: a square from -2 to 6 both ways, 8 units a side. The
  // scroll-bar arithmetic in the tests further down rests on these numbers.
  EXPECT_EQ((std::vector<int>{core->xmin, core->ymax, core->xmax, core->ymin}), (std::vector<int>{-2, 6, 6, -2}));
  EXPECT_EQ(core->GetCanvas(), canvas.get());
  EXPECT_EQ(core->GetDesign(), &design);
}

TEST_F(ViewCoreStack, SecondToolOfAKindIsRefusedAndTheFirstPromptedAgain) {
  // `accepted` is both the expected return value and the number of tools added, so `1 + accepted`
  // is the stack's expected size.
  struct Case {
    int first, second;
    int accepted;
  } cases[] = {
      {ProbeTool::Edit, ProbeTool::Edit, 0},
      {ProbeTool::Edit, ProbeTool::View, 1},
      {ProbeTool::View, ProbeTool::View, 0},
      {ProbeTool::Settings, ProbeTool::Settings, 0},
      {ProbeTool::Spare, ProbeTool::Spare, 0},
      {ProbeTool::Select, ProbeTool::Edit, 1},
      {ProbeTool::Plain, ProbeTool::Plain, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    ProbeTool* first = Push(c.first, kAll);
    // Only the difference from here on counts, so a prompt shown by the push itself does not
    // disturb the check.
    const int promptsBefore = first->prompts;
    // The tool is made on the heap because a refused one is deleted by the stack. No pointer to it
    // is kept here, since after a refusal it would dangle.
    const int accepted = core->PushToolChecked(new ProbeTool(canvas.get(), c.second, kAll));
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(core->ToolCount(), 1 + c.accepted);
    // A refused tool is deleted and the tool below shows its prompt again.
    EXPECT_EQ(first->prompts, promptsBefore + (c.accepted ? 0 : 1));
    // One call has to clear the stack even where two tools stand on it, as after Edit then View. A
    // tool left over would spoil the count in the next round.
    core->EndTool();
    EXPECT_EQ(core->HasTool(), 0);
  }
  // A view tool over an edit tool, then a second view tool over both.
  Push(ProbeTool::Edit, kAll);
  EXPECT_EQ(core->PushToolChecked(new ProbeTool(canvas.get(), ProbeTool::View, kAll)), 1);
  // The edit tool at the bottom does not help the second view tool in: one of its own kind is
  // already there, and the count stays at 2.
  EXPECT_EQ(core->PushToolChecked(new ProbeTool(canvas.get(), ProbeTool::View, kAll)), 0);
  EXPECT_EQ(core->ToolCount(), 2);
  // A null tool is answered with 0, like a refusal.
  EXPECT_EQ(core->PushToolChecked(nullptr), 0);
}

TEST_F(ViewCoreStack, AnEndedToolLeavesAndTheOneBelowIsPromptedAgain) {
  core->RunTop();  // nothing on the stack: nothing happens
  ProbeTool* below = Push(ProbeTool::Edit, kAll);
  ProbeTool* top = Push(ProbeTool::View, kAll);
  // The tool ends during its own run, so RunTop has to take it off the stack once the run returns.
  // `top` is not used after that call.
  top->endOnRun = true;
  const int promptsBefore = below->prompts;
  core->RunTop();
  EXPECT_EQ(core->ToolCount(), 1);
  EXPECT_EQ(core->TopTool(), below);
  EXPECT_EQ(below->prompts, promptsBefore + 1);
  // Uncovering a tool prompts it but does not run it: one RunTop runs one tool at most.
  EXPECT_EQ(below->runs, 0);
}

TEST_F(ViewCoreStack, ToolsRunOnceOutsideTheStack) {
  ProbeTool* select = Push(ProbeTool::Select, kAll);
  // This tool lives in the test's own frame and is read after the run, so StartTool must neither
  // delete it nor leave it on the stack.
  ProbeTool once(canvas.get(), ProbeTool::Plain, kAll);
  const int promptsBefore = select->prompts;
  core->StartTool(&once);
  EXPECT_EQ(once.runs, 1);
  EXPECT_EQ(core->ToolCount(), 1);
  EXPECT_EQ(select->prompts, promptsBefore + 1);
  ProbeTool overSelection(canvas.get(), ProbeTool::Plain, kAll);
  EXPECT_EQ(core->RunOverSelection(&overSelection), 1);
  EXPECT_EQ(overSelection.runs, 1);
  // Over another tool than the selection tool it does not run.
  Push(ProbeTool::Edit, kAll);
  // The selection tool is still on the stack, below the edit tool. What stands on top decides, not
  // whether a selection tool is present.
  ProbeTool refused(canvas.get(), ProbeTool::Plain, kAll);
  EXPECT_EQ(core->RunOverSelection(&refused), 0);
  EXPECT_EQ(refused.runs, 0);
}

using ViewCoreMouse = BoardWindowTest;

TEST_F(ViewCoreMouse, ATopToolWithoutTheLeftButtonBitSeesNoClick) {
  ProbeTool* tool = Push(ProbeTool::Drag, kAll & ~0x2u);
  core->OnLButtonDown(100, 100);
  EXPECT_EQ(tool->runs, 0);
  EXPECT_EQ(core->dragTracking, 0);
  // Three moves are made because the third is the one that runs a drag after an accepted press.
  // Here the press was not accepted, so neither the moves nor the release run the tool.
  core->OnMouseMove(110, 100);
  core->OnMouseMove(120, 100);
  core->OnMouseMove(130, 100);
  core->OnLButtonUp(130, 100);
  EXPECT_EQ(tool->runs, 0);
}

TEST_F(ViewCoreMouse, TheThirdMoveAfterAPressRunsTheDrag) {
  ProbeTool* tool = Push(ProbeTool::Drag, kAll);
  core->OnLButtonDown(100, 100);
  EXPECT_EQ(tool->runs, 1);
  EXPECT_EQ(core->dragTracking, 1);
  core->OnMouseMove(105, 100);
  core->OnMouseMove(110, 100);
  EXPECT_EQ(tool->runs, 1);
  // The moves are counted but do not run the tool yet; the next one, at x = 115, brings the count
  // to three and the second run.
  EXPECT_EQ(core->moveCount, 2);
  core->OnMouseMove(115, 100);
  EXPECT_EQ(tool->runs, 2);
  // A release outside the window changes nothing, not even the drag.
  core->OnLButtonUp(-5, 100);
  // The window is 400 x 300, so y = 400 is below it although x = 100 is inside: one coordinate
  // outside is enough.
  core->OnLButtonUp(100, 400);
  EXPECT_EQ(tool->runs, 2);
  EXPECT_EQ(core->dragTracking, 1);
  // Inside, the drag tool is put into state 3 and run there.
  core->OnLButtonUp(120, 100);
  EXPECT_EQ(tool->runs, 3);
  EXPECT_EQ(tool->statesRun.back(), 3);
  EXPECT_EQ(core->dragTracking, 0);
  // The count starts again from 0, so moves from this drag do not shorten the wait in the next
  // one.
  EXPECT_EQ(core->moveCount, 0);
}

TEST_F(ViewCoreMouse, APressAndReleaseWithoutMotionOnTheSelectionToolRunsItsStateThree) {
  ProbeTool* tool = Push(ProbeTool::Select, kAll);
  core->OnLButtonDown(80, 80);
  EXPECT_EQ(core->dragTracking, 1);
  EXPECT_EQ(tool->statesRun, (std::vector<int>{1}));
  core->OnLButtonUp(80, 80);
  // The press ran the tool in state 1 and the release in state 3, with no move needed between
  // them, unlike the view tool in the next test.
  EXPECT_EQ(tool->statesRun, (std::vector<int>{1, 3}));
  EXPECT_EQ(core->dragTracking, 0);
}

TEST_F(ViewCoreMouse, AReleaseRunsAViewToolOnlyAfterAMove) {
  ProbeTool* tool = Push(ProbeTool::View, kAll);
  core->OnLButtonDown(50, 50);
  EXPECT_EQ(tool->runs, 1);
  core->OnLButtonUp(50, 50);
  EXPECT_EQ(tool->runs, 1);
  core->OnLButtonDown(50, 50);
  core->OnMouseMove(60, 60);
  core->OnLButtonUp(60, 60);
  // First press, second press and the release after the move make three runs. The move itself ran
  // nothing, and the tool is still in state 1: a release does not put a view tool into state 3.
  EXPECT_EQ(tool->runs, 3);
  EXPECT_EQ(tool->statesRun.back(), 1);
}

TEST_F(ViewCoreMouse, TheRightButtonIsEventTwo) {
  std::vector<int> seen;
  // The probe notes each event code in `seen` while it runs. Reading the canvas afterwards would
  // be too late, since the code is back at 0 after the run.
  ProbeTool* tool = Push(ProbeTool::Edit, kAll, &seen);
  core->OnRButtonDown(10, 10);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], PCB_TOOL_EVENT_RIGHT);
  // Bit 0x1 is the right button's. With it cleared the second press adds nothing, so the size
  // stays at 1.
  tool->eventMask.flags = kAll & ~0x1u;
  core->OnRButtonDown(10, 10);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ViewCoreMouse, TheCursorInTheEdgeBandPointsWhereTheViewWouldPan) {
  CursorShapeTable shapes;
  PCBOptions& options = PCBEnvironment::Current()->GetOptions();
  // A copy, put back by the test's last line. Use only EXPECT in between: a failing ASSERT would
  // return early and leave the changed options behind.
  const PCBOptions saved = options;
  // 400 x 300 at size 10: (300 / 100) x 10 = 30 across, (400 / 100) x 10 =
  // 40 along; the band is the smaller, 30, so the inner rectangle is
  // 30..370 by 30..270.
  options.autopanHotZone = 10;
  options.flags |= PCB_OPT_AUTOPAN;
  // OnSetCursor takes no position, so the real pointer is moved, in screen coordinates. The
  // crosshair is set first so that a shape left by the previous case cannot be taken for this
  // one's.
  auto at = [&](int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(window->m_hWnd, &p);
    SetCursorPos(p.x, p.y);
    shapes.Set(PCB_CURSOR_CROSSHAIR);
    return core->OnSetCursor();
  };
  // The last three rows are the edges of the band: 29 is its last pixel at the left and top, and
  // 370 its first at the right. The inner rectangle thus includes 30 but not 370.
  const struct {
    int x, y, cursor;
  } band[] = {
      {200, 10, 5}, {390, 10, 6}, {10, 10, 7}, {200, 290, 9}, {390, 290, 11}, {10, 290, 10},
      {390, 150, 8}, {10, 150, 12}, {200, 29, 5}, {370, 150, 8}, {29, 150, 12},
  };
  for (const auto& c : band) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(at(c.x, c.y), 1);
    EXPECT_EQ(shapes.Current(), c.cursor);
  }
  // Inside the band's rectangle with no tool the window's own cursor shows.
  EXPECT_EQ(at(200, 150), 0);
  EXPECT_EQ(at(200, 30), 0);
  // Without auto-pan the band means nothing.
  options.flags &= ~PCB_OPT_AUTOPAN;
  // The same point gave cursor 7 while auto-pan was on.
  EXPECT_EQ(at(10, 10), 0);
  // A tool on the stack shows its own cursor again.
  ProbeTool* tool = Push(ProbeTool::Edit, kAll);
  // `at` replaces this shape with the crosshair, so finding it afterwards shows that OnSetCursor
  // put the tool's own cursor back.
  tool->SetCursor(PCB_CURSOR_MOVE4);
  EXPECT_EQ(at(10, 10), 1);
  EXPECT_EQ(shapes.Current(), PCB_CURSOR_MOVE4);
  options = saved;
}

TEST_F(ViewCoreMouse, KeysBecomeEventCodes) {
  // Code 0 marks a key that makes no event and must not run the tool. Escape gives 2, the same
  // code as the right button.
  const std::pair<UINT, int> keys[] = {
      {VK_BACK, 4}, {VK_TAB, 5},   {VK_ESCAPE, 2}, {'0', 16},       {'4', 15},        {'9', 14},
      {'F', 9},     {'R', 8},      {VK_ADD, 7},    {VK_SUBTRACT, 6}, {'A', 0},         {'1', 0},
      {VK_LEFT, 0}, {VK_RETURN, 0},
  };
  std::vector<int> seen;
  ProbeTool* tool = Push(ProbeTool::Edit, kAll, &seen);
  for (const auto& [key, code] : keys) {
    SCOPED_TRACE(key);
    seen.clear();
    core->OnKeyDown(key);
    if (code == 0) {
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0], code);
      // After the run the event is spent.
      EXPECT_EQ(canvas->eventCode, 0);
    }
  }
  // A key whose flag the tool lacks does not run it.
  tool->eventMask.flags = kAll & ~0x40u;
  seen.clear();
  core->OnKeyDown('R');
  EXPECT_TRUE(seen.empty());
}

TEST_F(ViewCoreMouse, SpacePostsTheRecordedCommandToTheMainWindow) {
  HWND main = board_window::SharedMainFrame()->m_hWnd;
  MSG msg{};
  // The main window is shared, so a command still in its queue would be mistaken for one posted by
  // the space key. The queue is emptied first.
  while (::PeekMessage(&msg, main, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
  }
  ProbeTool* tool = Push(ProbeTool::Edit, kAll);
  core->OnKeyDown(VK_SPACE);
  // No command has been recorded yet, so there is nothing to repeat and nothing is posted.
  EXPECT_FALSE(::PeekMessage(&msg, main, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  core->RecordCommand(32801);
  core->OnKeyDown(VK_SPACE);
  ASSERT_TRUE(::PeekMessage(&msg, main, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  // The id alone in wParam and a zero lParam is the form a menu choice has, so the main window
  // handles a repeat like one.
  EXPECT_EQ(msg.wParam, 32801u);
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_EQ(tool->runs, 0);
}

TEST_F(ViewCoreMouse, AMoveShowsTheSnappedPointInUserUnitsOnlyWhenItsPixelChanged) {
  PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
  ASSERT_NE(bar, nullptr);
  // 0..4 inches across the 400 pixels.
  canvas->SetViewCentre(2.0, PCBPoint{2.0, 1.5});
  // Pixel 100 of 400 over 4 inches is x = 1 inch, or 1000 mils. The bounds below leave 500 mils
  // either way for the snap.
  core->OnMouseMove(100, 150);
  PCBEnvironment* env = PCBEnvironment::Current();
  ASSERT_EQ(env, &design.GetEnvironment());
  const double x = env->ToUserUnits(canvas->snappedCursor.x), y = env->ToUserUnits(canvas->snappedCursor.y);
  // A point inside the board, in mils (1 inch is 1000).
  EXPECT_GT(x, 500.0);
  EXPECT_LT(x, 1500.0);
  EXPECT_DOUBLE_EQ(x, canvas->snappedCursor.x * 1000.0);
  EXPECT_EQ(bar->GetPaneText(0).str(),
            FormatStatusXY(x, y, g_statusXYDigits.m_value, g_statusXYFraction.m_value));
  // A marker text: a second move to the same pixel would overwrite it if the pane were written
  // again.
  bar->SetPaneText(0, "unchanged");
  core->OnMouseMove(100, 150);
  EXPECT_EQ(bar->GetPaneText(0).str(), "unchanged");
}

TEST_F(ViewCoreMouse, RecordingACommandShowsItsShortName) {
  PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
  ASSERT_NE(bar, nullptr);
  core->RecordCommand(32785);
  EXPECT_EQ(core->GetLastCommand(), 32785);
  EXPECT_EQ(bar->GetPaneText(2).str(), "Draw Line");
  // Command 0 empties the pane, so the name of the earlier command does not stay.
  core->RecordCommand(0);
  EXPECT_EQ(bar->GetPaneText(2).str(), "");
}

// The main window's boxes, recording what each was given.
class RecordingBoxes : public PCBMainLayerBoxes {
 public:
  int ShowCurrentLayer(const char* name) override {
    // Stored as a std::string, so the record does not depend on how long the caller's text lives.
    layers.push_back(name);
    return 1;
  }
  int ShowCurrentPair(const char* text) override {
    pairs.push_back(text);
    return 1;
  }
  int ShowCurrentStyle(const char* name) override {
    styles.push_back(name);
    return 1;
  }
  int ShowCurrentGrid(const char* text) override {
    grids.push_back(text);
    return 1;
  }
  std::vector<std::string> layers, pairs, styles, grids;
};

using ViewCoreActivate = BoardWindowTest;

TEST_F(ViewCoreActivate, TheMainWindowsBoxesShowThisDesignsGridLayerAndStyle) {
  PCBEnvironment& env = design.GetEnvironment();
  // The layer box listed pairs for another window; activating lists layers.
  env.GetLayerMode().Set(PCB_LAYER_CHOICE_PAIRS);
  env.GetStyleMode().Set(PCB_STYLE_TRACE);
  ASSERT_NE(design.GetLayerTable(), nullptr);
  ASSERT_NE(design.GetLayerTable()->GetCurrent(), nullptr);
  ASSERT_NE(env.GetCurrentTraceStyle(), nullptr);
  const std::string layer = design.GetLayerTable()->GetCurrent()->GetName();
  const std::string style = env.GetCurrentTraceStyle()->name;
  const double grid = env.GetCurrentGrid();
  RecordingBoxes boxes;
  // The earlier boxes are put back straight after Activate, before any check, because `boxes` is
  // local and must not stay registered once the test returns.
  PCBMainLayerBoxes* before = SetMainLayerBoxes(&boxes);
  core->Activate();
  SetMainLayerBoxes(before);
  // The default grid, 0.05 inch, in the default unit (mils).
  EXPECT_EQ(boxes.grids, (std::vector<std::string>{"50mil"}));
  EXPECT_EQ(boxes.layers, (std::vector<std::string>{layer}));
  EXPECT_TRUE(boxes.pairs.empty());
  EXPECT_EQ(boxes.styles, (std::vector<std::string>{style}));
  // Only shown: the design's choices stay as they were.
  EXPECT_EQ(env.GetLayerMode().Get(), PCB_LAYER_CHOICE_CURRENT);
  EXPECT_EQ(env.GetCurrentGrid(), grid);
  EXPECT_EQ(env.GetCurrentTraceStyle()->name, style);
  EXPECT_EQ(design.GetLayerTable()->GetCurrent()->GetName(), layer);
}

TEST_F(ViewCoreActivate, TheBoardsDirectoryBecomesTheCurrentOne) {
  namespace fs = std::filesystem;
  const fs::path was = fs::current_path();
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("kstv-activate-" + std::to_string(::getpid()));
  fs::create_directories(dir / "boards");
  const struct {
    std::string path;
    fs::path directory;
  } cases[] = {
      {(dir / "boards" / "b.tza").string(), dir / "boards"},
      // A board in the root: the root, not the drive's current directory.
      {"/b.tza", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each case starts in a directory that is not the expected one, so the check passes only if
    // Activate changed it.
    fs::current_path(dir);
    design.SetName(c.path.c_str());
    core->Activate();
    EXPECT_EQ(fs::current_path(), c.directory);
  }
  // Leave the directory before it is removed; otherwise the process would be left with a current
  // directory that is gone.
  fs::current_path(was);
  fs::remove_all(dir);
}

using ViewCoreScroll = BoardWindowTest;

TEST_F(ViewCoreScroll, BarPositionsFollowTheCentreOverMinusTwoToSix) {
  // Across it is (at + 2) / 8 x 100, down (6 - at) / 8 x 100, with the fraction dropped: 3.99
  // gives 74.875 and 25.125, so 74 and 25. Centres beyond -2 or 6 are held at 0 or 100.
  const struct {
    double at;
    int horizontal, vertical;
  } cases[] = {
      {-3, 0, 100}, {-2, 0, 100}, {0, 25, 75}, {2, 50, 50}, {3.99, 74, 25}, {6, 100, 0}, {7, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(core->HorizontalPosition(c.at), c.horizontal);
    EXPECT_EQ(core->VerticalPosition(c.at), c.vertical);
  }
}

TEST_F(ViewCoreScroll, LinesAndPagesPanByTheirShareOfTheVisibleArea) {
  // Fine 1 percent, coarse 25 percent of the visible width or height; up
  // is towards larger y.
  const struct {
    bool horizontal;
    int code;
    double share;
  } cases[] = {
      {true, PCB_SCROLL_LINE_BACK, -0.01}, {true, PCB_SCROLL_LINE_ON, 0.01},    {true, PCB_SCROLL_PAGE_BACK, -0.25},
      {true, PCB_SCROLL_PAGE_ON, 0.25},    {true, 5, 0.0},                      {false, PCB_SCROLL_LINE_BACK, 0.01},
      {false, PCB_SCROLL_LINE_ON, -0.01},  {false, PCB_SCROLL_PAGE_BACK, 0.25}, {false, PCB_SCROLL_PAGE_ON, -0.25},
      {false, 7, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.horizontal) + " code " + std::to_string(c.code));
    // Each case starts from the same view, so the pans do not add up. A page across the 4 inch
    // width moves the centre by 0.25 x 4 = 1 inch.
    canvas->SetViewCentre(2.0, PCBPoint{2.0, 1.5});
    const double width = canvas->xmax - canvas->xmin, height = canvas->ymax - canvas->ymin;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    canvas->GetCentre(&x0, &y0);
    if (c.horizontal)
      core->OnHScroll(c.code, 0, 0);
    else
      core->OnVScroll(c.code, 0, 0);
    canvas->GetCentre(&x1, &y1);
    // Both axes are checked, so a bar that also moved the other direction would fail. Codes 5 and
    // 7 have share 0 and must leave the centre where it was.
    EXPECT_NEAR(x1 - x0, c.horizontal ? c.share * width : 0.0, 1e-12);
    EXPECT_NEAR(y1 - y0, c.horizontal ? 0.0 : c.share * height, 1e-12);
  }
}

TEST_F(ViewCoreScroll, ThumbFiftyCentresOnTwoTwo) {
  // The start is off 2 on both axes, so each thumb has a move to make, and y staying at 0.25 shows
  // that the horizontal bar leaves it alone.
  canvas->CentreOn(0.5, 0.25);
  core->OnHScroll(PCB_SCROLL_THUMB, 50, 0);
  double cx = 0, cy = 0;
  canvas->GetCentre(&cx, &cy);
  EXPECT_DOUBLE_EQ(cx, 2.0);
  EXPECT_DOUBLE_EQ(cy, 0.25);
  core->OnVScroll(PCB_SCROLL_THUMB, 50, 0);
  canvas->GetCentre(&cx, &cy);
  EXPECT_DOUBLE_EQ(cx, 2.0);
  EXPECT_DOUBLE_EQ(cy, 2.0);
  // Thumb 25 across is x = -2 + 0.25 x 8 = 0; down, y = 6 - 0.25 x 8 = 4.
  core->OnHScroll(PCB_SCROLL_THUMB, 25, 0);
  // This is VerticalPosition turned round: a centre at y = 4 gives (6 - 4) / 8 x 100 = 25.
  core->OnVScroll(PCB_SCROLL_THUMB, 25, 0);
  canvas->GetCentre(&cx, &cy);
  EXPECT_DOUBLE_EQ(cx, 0.0);
  EXPECT_DOUBLE_EQ(cy, 4.0);
}

}  // namespace view_core_test
