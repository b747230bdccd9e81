// Moving the selection of the example board (two-layer.tza) through the
// window's core: a drag with the left button, the arrow keys, Move Delta,
// Flip Sides and Mirror. Positions are worked by hand from the board's
// records: R1 stands at (0.5, 0.5) with its pins at x - 0.04 and x + 0.04,
// R2 at (1.5, 0.5); the snap grid is 0.05 and snapping is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/commands/move_commands.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/item_cursor.h"
#include "board/model/layer.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/segment.h"
#include "board/model/snap_grids.h"
#include "board/tools/drag_move_tool.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/command_dialogs.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace move_commands_test {

namespace td = kstv::testdriver;

// The Move Delta dialog as the user answers it: records what it was shown
// and answers each run with the next texts (none left: Cancel).
class ScriptedDeltas : public CCommandDialogs {
 public:
  struct Answer {
    int button;
    std::string x, y;
  };
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    templates.push_back(templateName);
    auto* delta = dynamic_cast<PCBMoveDeltaRecord*>(record);
    if (delta == nullptr) return IDCANCEL;
    shown.push_back(delta->deltaX + "," + delta->deltaY);
    if (answers.empty()) return IDCANCEL;
    const Answer answer = answers.front();
    answers.erase(answers.begin());
    delta->deltaX = answer.x;
    delta->deltaY = answer.y;
    return answer.button;
  }
  std::vector<Answer> answers;
  std::vector<std::string> templates;
  std::vector<std::string> shown;
};

class BoardMoves : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
    const std::string path = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
    CManagedFile in(CPathName(path.c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    core->SetDialogs(&dialogs);
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
  }

  PCBItem* Part(const char* refdes) { return design.FindComponentByRefdes(refdes); }
  PCBPoint Origin(const char* refdes) {
    auto* part = dynamic_cast<PCBComponent*>(Part(refdes));
    return part != nullptr ? PCBPoint{part->GetX(), part->GetY()} : PCBPoint{1e6, 1e6};
  }
  // The board point of pin number of a part, through its placement.
  PCBPoint PinAt(const char* refdes, const char* number) {
    auto* part = dynamic_cast<PCBComponent*>(Part(refdes));
    if (part == nullptr) return PCBPoint{1e6, 1e6};
    PolyItemIter* pins = part->Pins();
    for (PCBNetTerminal* pin = pins->First(); pin != nullptr; pin = pins->Next())
      if (std::string(pin->GetPinNumber()) == number) {
        const PCBItemContext placement = part->PlacementFor(nullptr);
        return pin->PositionIn(&placement);
      }
    return PCBPoint{1e6, 1e6};
  }
  // The item selected as a click on it selects it.
  void Select(PCBItem* item) {
    item->SetSelected(1);
    canvas->selection->AddTail(item);
  }
  int Px(double x) { return canvas->ToPixelX(x); }
  int Py(double y) { return canvas->ToPixelY(y); }
  // The left button pressed at a board point, moved moves times towards
  // another and released there.
  void Drag(PCBPoint from, PCBPoint to, int moves) {
    core->OnLButtonDown(Px(from.x), Py(from.y));
    for (int i = 1; i <= moves; ++i)
      core->OnMouseMove(Px(from.x + (to.x - from.x) * i / moves), Py(from.y + (to.y - from.y) * i / moves));
    core->OnLButtonUp(Px(to.x), Py(to.y));
  }
  // Shift pressed or let go as the keyboard does it (the key's state now
  // and its message in the queue).
  void HoldShift(bool down) {
    kstv::window::PostKeyInput(window->m_hWnd, down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, 0, 0);
    td::RunUntilIdle();
  }
  std::string Text(unsigned id) {
    char text[256] = "";
    LoadString(nullptr, id, text, sizeof text);
    return text;
  }

  ScriptedDeltas dialogs;
};

TEST_F(BoardMoves, APartDraggedByAPinOntoAnotherPinLandsExactlyOnIt) {
  Select(Part("R1"));
  // Pin 1 of R1 at (0.46, 0.5) onto pin 2 of R2 at (1.54, 0.5): off the
  // 0.05 grid both, so only the drop's snap onto the pin puts it there.
  // The press and drop pixels miss the pins by a few thousandths; with
  // the grid off the grabbed point is the pin's own once the drop snaps.
  for (const bool gridSnaps : {true, false}) {
    SCOPED_TRACE(gridSnaps ? "grid snapping" : "no grid snapping");
    SnapGridSettings& grids = design.GetEnvironment().GetSnapGrids();
    grids.flags = gridSnaps ? (grids.flags | 1u) : (grids.flags & ~1u);
    const std::int32_t level = design.GetEditLevel();
    Drag(PCBPoint{0.463, 0.502}, PCBPoint{1.537, 0.497}, 6);
    EXPECT_EQ(design.GetEditLevel(), level + 1);
    const PCBPoint pin = PinAt("R1", "1");
    EXPECT_NEAR(pin.x, 1.54, 1e-9);
    EXPECT_NEAR(pin.y, 0.5, 1e-9);
    // The part moved by 1.54 - 0.46 = 1.08 along x.
    EXPECT_NEAR(Origin("R1").x, 1.58, 1e-9);
    EXPECT_NEAR(Origin("R1").y, 0.5, 1e-9);
    EXPECT_EQ(core->ToolCount(), 1);
    // One undo puts it back, still selected for the next drag.
    canvas->Undo();
    EXPECT_NEAR(Origin("R1").x, 0.5, 1e-9);
    EXPECT_NEAR(PinAt("R1", "1").x, 0.46, 1e-9);
    canvas->selection->RemoveAll();
    Select(Part("R1"));
  }
}

TEST_F(BoardMoves, APressAndReleaseWithoutMotionMakesNoStep) {
  Select(Part("R1"));
  const std::int32_t level = design.GetEditLevel();
  Drag(PCBPoint{0.46, 0.5}, PCBPoint{0.46, 0.5}, 0);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_NEAR(Origin("R1").x, 0.5, 1e-12);
  EXPECT_EQ(core->ToolCount(), 1);
}

// A mouse action takes the keys as they are when it is handled: Shift let
// go while the press waited (its key up still queued) no longer counts.
TEST_F(BoardMoves, TheModifierKeysAreTakenAsTheyAreNow) {
  const PCBPoint far{2.5, 2.5};
  HoldShift(true);
  core->OnLButtonDown(Px(far.x), Py(far.y));
  EXPECT_EQ(canvas->keyFlags & kPCBShiftFlag, kPCBShiftFlag);
  core->OnLButtonUp(Px(far.x), Py(far.y));
  kstv::window::PostKeyInput(window->m_hWnd, WM_KEYUP, VK_SHIFT, 0, 0);
  ASSERT_LT(GetKeyState(VK_SHIFT), 0);  // the queue has not handed the key up out yet
  core->OnLButtonDown(Px(far.x), Py(far.y));
  EXPECT_EQ(canvas->keyFlags & kPCBShiftFlag, 0);
  core->OnLButtonUp(Px(far.x), Py(far.y));
  td::RunUntilIdle();
}

TEST_F(BoardMoves, AShiftPressStartsNoMoveAndTheThirdMoveStartsTheDrag) {
  Select(Part("R1"));
  const std::int32_t level = design.GetEditLevel();
  const PCBPoint press{0.46, 0.5};
  HoldShift(true);
  core->OnLButtonDown(Px(press.x), Py(press.y));
  HoldShift(false);
  EXPECT_EQ(core->ToolCount(), 1);
  EXPECT_EQ(core->TopTool()->IsSelectTool(), 1);
  core->OnLButtonUp(Px(press.x), Py(press.y));
  EXPECT_EQ(design.GetEditLevel(), level);

  if (canvas->selection->GetCount() == 0) Select(Part("R1"));
  core->OnLButtonDown(Px(press.x), Py(press.y));
  ASSERT_EQ(core->ToolCount(), 2);
  auto* drag = dynamic_cast<PCBDragMoveTool*>(core->TopTool());
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->item, Part("R1"));
  const double xs[] = {0.6, 0.7, 0.8};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(drag->moved, 0) << "before move " << i + 1;
    core->OnMouseMove(Px(xs[i]), Py(0.8));
  }
  EXPECT_EQ(drag->moved, 1);
  core->OnLButtonUp(Px(0.8), Py(0.8));
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  // Grabbed at pin 1 (0.46, 0.5), dropped on the grid point (0.8, 0.8):
  // the part moved by (0.34, 0.3).
  EXPECT_NEAR(Origin("R1").x, 0.84, 1e-9);
  EXPECT_NEAR(Origin("R1").y, 0.8, 1e-9);
}

// IN's connection line joins R1.2 and R2.1, which its trace from (0.54,
// 0.5) to (1.46, 0.5) routes. R1 dragged away takes the line's end along
// and leaves the trace behind: the line is unrouted, shown again.
TEST_F(BoardMoves, AMovedPartsConnectionLinesFollowItsPinsAndAreCheckedAgain) {
  auto lineOf = [this]() -> PCBConnection* {
    auto* net = dynamic_cast<PCBNet*>(design.FindNetByName("IN"));
    if (net == nullptr || net->Connections() == nullptr) return nullptr;
    return net->Connections()->First();
  };
  ASSERT_NE(lineOf(), nullptr);
  // As read, the line's state is worked out once: routed, not shown.
  PCBItemContext ctx;
  ctx.canvas = canvas.get();
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  design.FindNetByName("IN")->Reconnect(&ctx, 0);
  EXPECT_EQ(lineOf()->shown, 0);
  Select(Part("R1"));
  Drag(PCBPoint{0.46, 0.5}, PCBPoint{0.8, 0.8}, 4);
  ASSERT_NEAR(Origin("R1").x, 0.84, 1e-9);
  PCBConnection* line = lineOf();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->shown, 1);
  // One end on R1's pin 2, now at (0.88, 0.8), the other still on R2.1.
  const bool firstOnR1 = std::fabs(line->x1 - 0.88) < 1e-9;
  EXPECT_NEAR(firstOnR1 ? line->y1 : line->y2, 0.8, 1e-9);
  EXPECT_NEAR(firstOnR1 ? line->x2 : line->x1, 1.46, 1e-9);
  EXPECT_NEAR(firstOnR1 ? line->y2 : line->y1, 0.5, 1e-9);
}

// While R1 is dragged, its two connection lines stretch with it: IN's
// from R1.2 to R2.1 (1.46, 0.5) and GND's from R1.1 to R3.2 (R3 at (1.5,
// 1.5) turned 90 degrees: (1.5, 1.54)). The ends on R1 keep their offsets
// from the grabbed pin 1 (0.46, 0.5): 0.08 in x for R1.2, none for R1.1;
// the other ends stay. Both lines count as dragged until the drag ends
// and the window is repainted.
TEST_F(BoardMoves, ADraggedPartsConnectionLinesStretchWithTheCursor) {
  Select(Part("R1"));
  design.SetPendingRedrawCount(0);
  core->OnLButtonDown(Px(0.46), Py(0.5));
  auto* drag = dynamic_cast<PCBDragMoveTool*>(core->TopTool());
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(design.GetPendingRedrawCount(), 2);
  // The stretched line whose staying end is at x, y: its moving end.
  auto movingEnd = [drag](double x, double y) {
    PCBPoint end{1e6, 1e6};
    int lines = 0;
    for (CPtrDListNode* n = drag->trackItems.GetHead(); n != nullptr; n = n->next)
      if (auto* line = dynamic_cast<PCBDragSegmentEnd*>(static_cast<PCBItem*>(n->data))) {
        ++lines;
        if (std::fabs(line->second.x - x) < 1e-9 && std::fabs(line->second.y - y) < 1e-9) end = line->first;
      }
    return lines == 2 ? end : PCBPoint{1e6, 1e6};
  };
  struct Expect {
    double movedX, movedY;
  };
  auto check = [&](const char* when, Expect in, Expect gnd) {
    SCOPED_TRACE(when);
    EXPECT_NEAR(movingEnd(1.46, 0.5).x, in.movedX, 1e-9);
    EXPECT_NEAR(movingEnd(1.46, 0.5).y, in.movedY, 1e-9);
    EXPECT_NEAR(movingEnd(1.5, 1.54).x, gnd.movedX, 1e-9);
    EXPECT_NEAR(movingEnd(1.5, 1.54).y, gnd.movedY, 1e-9);
  };
  // At the press the image stands at the grid point the cursor snaps to,
  // (0.45, 0.5).
  check("at the press", {0.53, 0.5}, {0.45, 0.5});
  for (double x : {0.6, 0.7, 0.8}) core->OnMouseMove(Px(x), Py(0.8));
  check("at (0.8, 0.8)", {0.88, 0.8}, {0.8, 0.8});
  // R turns the stretched ends about the grabbed point with the part.
  design.GetEnvironment().GetOptions().rotationIncrement = 90.0;
  core->OnKeyDown('R');
  core->OnMouseMove(Px(0.8), Py(0.8));
  check("turned", {0.8, 0.88}, {0.8, 0.8});
  core->OnLButtonUp(Px(0.8), Py(0.8));
  EXPECT_EQ(core->ToolCount(), 1);
  EXPECT_EQ(design.GetPendingRedrawCount(), 0);
  EXPECT_NEAR(PinAt("R1", "2").x, 0.8, 1e-9);
  EXPECT_NEAR(PinAt("R1", "2").y, 0.88, 1e-9);
}

// R during a drag turns what is dragged about the grabbed point. Grabbed
// at pin 1 (0.46, 0.5), turned 90 degrees and dropped on (0.8, 0.8): the
// pin lands on the drop and the origin, 0.04 to the pin's right before,
// stands 0.04 above it: (0.8, 0.84).
TEST_F(BoardMoves, RDuringADragTurnsTheSelectionAboutTheGrabbedPoint) {
  design.GetEnvironment().GetOptions().rotationIncrement = 90.0;
  Select(Part("R1"));
  const std::int32_t level = design.GetEditLevel();
  core->OnLButtonDown(Px(0.46), Py(0.5));
  for (double x : {0.6, 0.7, 0.8}) core->OnMouseMove(Px(x), Py(0.8));
  core->OnKeyDown('R');
  core->OnLButtonUp(Px(0.8), Py(0.8));
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  EXPECT_NEAR(Origin("R1").x, 0.8, 1e-9);
  EXPECT_NEAR(Origin("R1").y, 0.84, 1e-9);
  EXPECT_NEAR(PinAt("R1", "1").x, 0.8, 1e-9);
  EXPECT_NEAR(PinAt("R1", "1").y, 0.8, 1e-9);
}

TEST_F(BoardMoves, TheRightButtonCancelsADrag) {
  Select(Part("R1"));
  const std::int32_t level = design.GetEditLevel();
  core->OnLButtonDown(Px(0.46), Py(0.5));
  for (double x : {0.6, 0.7, 0.8}) core->OnMouseMove(Px(x), Py(0.5));
  core->OnRButtonDown(Px(0.8), Py(0.5));
  EXPECT_EQ(core->ToolCount(), 1);
  core->OnLButtonUp(Px(0.8), Py(0.5));
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_NEAR(Origin("R1").x, 0.5, 1e-12);
}

TEST_F(BoardMoves, ArrowKeysStepTheSelectionByOneGridSpacing) {
  // Nothing selected: nothing moves and nothing is said.
  const std::int32_t level = design.GetEditLevel();
  core->OnKeyDown(VK_UP);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_TRUE(td::MessageBoxLog().empty());

  Select(Part("R2"));
  struct Case {
    UINT key;
    double x, y;  // R2's origin afterwards, from (1.5, 0.5) by 0.05 steps
  } cases[] = {
      {VK_UP, 1.5, 0.55}, {VK_UP, 1.5, 0.6}, {VK_DOWN, 1.5, 0.55}, {VK_LEFT, 1.45, 0.55}, {VK_RIGHT, 1.5, 0.55},
  };
  int steps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    core->OnKeyDown(c.key);
    EXPECT_EQ(design.GetEditLevel(), level + ++steps);
    EXPECT_NEAR(Origin("R2").x, c.x, 1e-9);
    EXPECT_NEAR(Origin("R2").y, c.y, 1e-9);
    // The moved version stays selected for the next key.
    EXPECT_EQ(canvas->selection->GetCount(), 1);
  }
  // The pins went along: pin 1 at x - 0.04.
  EXPECT_NEAR(PinAt("R2", "1").x, 1.46, 1e-9);
}

// R1 and R2 moved up one grid step together: IN's line from R1.2 (0.54,
// 0.5) to R2.1 (1.46, 0.5) has both ends moved (a version for each part,
// the second over the first), GND's from R1.1 (0.46, 0.5) to R3.2 (1.5,
// 1.54) only the end on R1. Undo puts both lines back.
TEST_F(BoardMoves, LinesBetweenTwoMovedPartsFollowBothEnds) {
  auto lineOf = [this](const char* name) -> PCBConnection* {
    auto* net = dynamic_cast<PCBNet*>(design.FindNetByName(name));
    return net != nullptr && net->Connections() != nullptr ? net->Connections()->First() : nullptr;
  };
  // The ends as a sorted pair of points, so that the line's direction
  // does not matter.
  auto ends = [](const PCBConnection* line) {
    std::vector<std::pair<double, double>> points{{line->x1, line->y1}, {line->x2, line->y2}};
    std::sort(points.begin(), points.end());
    return points;
  };
  auto near = [](const std::vector<std::pair<double, double>>& got,
                 const std::vector<std::pair<double, double>>& want) {
    for (std::size_t i = 0; i < 2; ++i)
      if (std::fabs(got[i].first - want[i].first) > 1e-9 || std::fabs(got[i].second - want[i].second) > 1e-9)
        return false;
    return true;
  };
  ASSERT_NE(lineOf("IN"), nullptr);
  ASSERT_NE(lineOf("GND"), nullptr);
  const std::vector<std::pair<double, double>> in{{0.54, 0.5}, {1.46, 0.5}}, gnd{{0.46, 0.5}, {1.5, 1.54}};
  ASSERT_TRUE(near(ends(lineOf("IN")), in));
  ASSERT_TRUE(near(ends(lineOf("GND")), gnd));
  Select(Part("R1"));
  Select(Part("R2"));
  const std::int32_t level = design.GetEditLevel();
  core->OnKeyDown(VK_UP);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  EXPECT_TRUE(near(ends(lineOf("IN")), {{0.54, 0.55}, {1.46, 0.55}}));
  EXPECT_TRUE(near(ends(lineOf("GND")), {{0.46, 0.55}, {1.5, 1.54}}));
  canvas->Undo();
  EXPECT_TRUE(near(ends(lineOf("IN")), in));
  EXPECT_TRUE(near(ends(lineOf("GND")), gnd));
}

TEST_F(BoardMoves, MoveDeltaAsksFromZeroEveryRunAndMovesByWhatIsTyped) {
  // Nothing selected: the warning, no dialog.
  PCBMoveDeltaCommand none(canvas.get(), 0);
  core->RunOverSelection(&none);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(Text(PCB_TEXT_NOTHING_SELECTED)), std::string::npos);
  EXPECT_TRUE(dialogs.templates.empty());

  Select(Part("R2"));
  const std::int32_t level = design.GetEditLevel();
  const PCBCommandRow* row = FindBoardCommandRow(32869);
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row->run, nullptr);
  EXPECT_TRUE(BoardCommandEnabled(*row, *core));
  struct Case {
    ScriptedDeltas::Answer answer;
    double x, y;  // R2's origin afterwards
    int steps;
  } cases[] = {
      {{IDOK, "0", "0"}, 1.5, 0.5, 0},             // no displacement: no step
      {{IDOK, "100mil", "-50mil"}, 1.6, 0.45, 1},  // mils of the design's units
      {{IDCANCEL, "100mil", "100mil"}, 1.6, 0.45, 1},
      {{IDOK, "abc", "xyz"}, 1.6, 0.45, 1},  // texts that do not parse read 0
      {{IDOK, "-2.54mm", "0"}, 1.5, 0.45, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.x + " " + c.answer.y);
    dialogs.answers = {c.answer};
    row->run(*core, nullptr);
    EXPECT_EQ(design.GetEditLevel(), level + c.steps);
    EXPECT_NEAR(Origin("R2").x, c.x, 1e-9);
    EXPECT_NEAR(Origin("R2").y, c.y, 1e-9);
  }
  // Every run started from zero in the dialog "DLGMOVED".
  EXPECT_EQ(dialogs.templates, std::vector<std::string>(5, "DLGMOVED"));
  EXPECT_EQ(dialogs.shown, std::vector<std::string>(5, "0mil,0mil"));
}

TEST_F(BoardMoves, FlipSidesOfAPartAndATraceFlipsThePartOnly) {
  PCBItem* part = Part("R1");
  PCBItem* gnd = design.FindNetByName("GND");
  ASSERT_NE(gnd, nullptr);
  Select(part);
  Select(gnd);
  const std::int32_t level = design.GetEditLevel();
  const PCBCommandRow* row = FindBoardCommandRow(32906);
  ASSERT_NE(row, nullptr);
  row->run(*core, nullptr);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  auto* flipped = dynamic_cast<PCBComponent*>(Part("R1"));
  ASSERT_NE(flipped, nullptr);
  EXPECT_NE(flipped, part);
  EXPECT_EQ(flipped->IsMirrored(), 1);
  ASSERT_NE(flipped->GetLayer(), nullptr);
  EXPECT_STREQ(flipped->GetLayer()->GetName(), "Solder");
  // Mirrored: the origin stays on its row and the pins change places
  // about it (pin 1 from x - 0.04 to x + 0.04).
  EXPECT_NEAR(Origin("R1").y, 0.5, 1e-9);
  EXPECT_NEAR(PinAt("R1", "1").x - Origin("R1").x, 0.04, 1e-9);
  EXPECT_NEAR(PinAt("R1", "2").x - Origin("R1").x, -0.04, 1e-9);
  // The trace is out of the selection and unmarked, its three segments
  // where the file put them; only its connection line's end on R1.1
  // followed the pin.
  EXPECT_EQ(canvas->selection->Contains(gnd), 0);
  EXPECT_EQ(gnd->IsSelected(), 0);
  EXPECT_EQ(canvas->selection->GetCount(), 1);
  auto* now = dynamic_cast<PCBNet*>(design.FindNetByName("GND"));
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->IsSelected(), 0);
  ASSERT_NE(now->Segments(), nullptr);
  std::vector<std::vector<double>> segments;
  for (PCBSegment* seg = now->Segments()->First(); seg != nullptr; seg = now->Segments()->Next())
    segments.push_back({seg->x1, seg->y1, seg->x2, seg->y2});
  std::sort(segments.begin(), segments.end());
  const std::vector<std::vector<double>> asRead = {{0.3, 0.5, 0.3, 1.54}, {0.3, 1.54, 1.5, 1.54}, {0.46, 0.5, 0.3, 0.5}};
  EXPECT_EQ(segments, asRead);
}

// Over another tool Ctrl+F is the key F for it (what it places flips); the
// selection stays where it is.
TEST_F(BoardMoves, FlipSidesOverAnotherToolSendsItTheKeyF) {
  Select(Part("R1"));
  std::vector<int> seen;
  core->PushTool(new board_window::ProbeTool(canvas.get(), board_window::ProbeTool::Edit,
                                             PCBToolEventMask::kAllFlags, &seen));
  const std::int32_t level = design.GetEditLevel();
  FindBoardCommandRow(32906)->run(*core, nullptr);
  EXPECT_EQ(seen, std::vector<int>{PCB_TOOL_EVENT_FLIP});
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(Part("R1")->IsSelected(), 1);
}

TEST_F(BoardMoves, MirrorOfPartsOnlyDoesNothing) {
  Select(Part("R1"));
  Select(Part("R2"));
  const std::int32_t level = design.GetEditLevel();
  const PCBCommandRow* row = FindBoardCommandRow(32871);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(BoardCommandEnabled(*row, *core));
  row->run(*core, nullptr);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(canvas->selection->GetCount(), 0);
  EXPECT_EQ(Part("R1")->IsSelected(), 0);
  EXPECT_FALSE(BoardCommandEnabled(*row, *core));
}


// IN's line from R1.2 to R2.1 as the live net has it.
PCBConnection* InLine(PCBDesign& design) {
  auto* net = dynamic_cast<PCBNet*>(design.FindNetByName("IN"));
  if (net == nullptr || net->Connections() == nullptr) return nullptr;
  return net->Connections()->First();
}

// A turn of R1 takes the end of IN's line on R1.2 along to where the
// turned pin stands (worked out through the part's placement), in the
// turn's own step: its other end stays on R2.1 at (1.46, 0.5), and the
// trace that ended on R1.2 at (0.54, 0.5) no longer reaches the pin, so
// the line is shown again. Undo puts the line back.
TEST_F(BoardMoves, ATurnedPartsConnectionLinesFollowItsPinsInTheTurnsStep) {
  ASSERT_NE(InLine(design), nullptr);
  Select(Part("R1"));
  const std::int32_t level = design.GetEditLevel();
  DispatchBoardCommand(*core, nullptr, 32870, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(design.GetEditLevel(), level + 1);
  const PCBPoint pin = PinAt("R1", "2");
  ASSERT_GT(std::fabs(pin.x - 0.54) + std::fabs(pin.y - 0.5), 0.01);
  PCBConnection* line = InLine(design);
  ASSERT_NE(line, nullptr);
  const bool firstOnR1 = std::fabs(line->x1 - pin.x) < 1e-9 && std::fabs(line->y1 - pin.y) < 1e-9;
  EXPECT_NEAR(firstOnR1 ? line->x1 : line->x2, pin.x, 1e-9);
  EXPECT_NEAR(firstOnR1 ? line->y1 : line->y2, pin.y, 1e-9);
  EXPECT_NEAR(firstOnR1 ? line->x2 : line->x1, 1.46, 1e-9);
  EXPECT_NEAR(firstOnR1 ? line->y2 : line->y1, 0.5, 1e-9);
  EXPECT_EQ(line->shown, 1);
  canvas->Undo();
  line = InLine(design);
  ASSERT_NE(line, nullptr);
  const bool firstOnPin = std::fabs(line->x1 - 0.54) < 1e-9;
  EXPECT_NEAR(firstOnPin ? line->y1 : line->y2, 0.5, 1e-9);
  EXPECT_NEAR(firstOnPin ? line->x2 : line->x1, 1.46, 1e-9);
}

// A line whose routed state is stale (IN's trace joins its two pins, so
// it is routed, not shown) is set right by RefreshConnections, which
// counts it; a second refresh changes nothing; no canvas: -1. Delete
// refreshes before it gathers its records: deleting a board outline line
// sets IN's stale line right too, and so do its Undo and Redo.
TEST_F(BoardMoves, StaleConnectionLinesAreRefreshedAndDeleteRefreshesThemFirst) {
  ASSERT_NE(InLine(design), nullptr);
  EXPECT_EQ(design.RefreshConnections(nullptr), -1);
  design.RefreshConnections(canvas.get());
  ASSERT_EQ(InLine(design)->shown, 0);
  InLine(design)->shown = 1;
  EXPECT_EQ(design.RefreshConnections(canvas.get()), 1);
  EXPECT_EQ(InLine(design)->shown, 0);
  EXPECT_EQ(design.RefreshConnections(canvas.get()), 0);

  PCBItem* outline = nullptr;
  {
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr && outline == nullptr; item = walk.Next())
      if (!item->IsNet() && dynamic_cast<PCBComponent*>(item) == nullptr) outline = item;
  }
  ASSERT_NE(outline, nullptr);
  InLine(design)->shown = 1;
  Select(outline);
  const std::int32_t level = design.GetEditLevel();
  DispatchBoardCommand(*core, nullptr, 32801, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(design.GetEditLevel(), level + 1);
  EXPECT_EQ(InLine(design)->shown, 0);
  // Undo and Redo of the deletion set a stale line right as well.
  InLine(design)->shown = 1;
  canvas->Undo();
  ASSERT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(InLine(design)->shown, 0);
  InLine(design)->shown = 1;
  canvas->Redo();
  ASSERT_EQ(design.GetEditLevel(), level + 1);
  EXPECT_EQ(InLine(design)->shown, 0);
}

}  // namespace move_commands_test
