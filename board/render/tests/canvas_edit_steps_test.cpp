// The canvas's edit steps over a design of board lines: a new edit after an
// undo drops the undone step for good, a run of steps is one undo and one
// redo, a rotation undoes and redoes in one step each, a step of layer
// settings takes the back-annotation log with it, the change-order link
// follows undo and redo, a selection edit
// that changes nothing opens no step, a keep area and a footprint pin
// travel through the clipboard as copies of their own, and cut and copy
// reach the clipboard only through the installed seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/eco_status.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/model/removal_collector.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/drc_rules.h"
#include "board/model/pcb_attribute.h"
#include "board/model/edit_steps.h"
#include "board/model/environment.h"
#include "board/model/fp_pin.h"
#include "board/model/graphic_items.h"
#include "board/model/keep_area.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/render/clipboard_port.h"
#include "board/render/window_canvas.h"
#include "platform/window/testdriver.h"

namespace {
namespace canvas_edit_steps_test {

struct Board {
  Board() : canvas(&design, nullptr) {}
  PCBGraphicLine* AddLine(double x1, double y1, double x2, double y2) {
    auto* line = new PCBGraphicLine(x1, y1, x2, y2, 0.01, design.GetLayerTable()->GetTop());
    design.StampItem(line);
    design.AddToHistory(line);
    return line;
  }
  void Select(PCBItem* item) {
    item->SetSelected(1);
    canvas.selection->AddTail(item);
  }
  // The one current version of the line first added (the chain's head).
  PCBGraphicLine* Current() {
    PCBGraphicLine* found = nullptr;
    int count = 0;
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      if (item->IsFlagged()) continue;
      if (auto* line = dynamic_cast<PCBGraphicLine*>(item)) {
        found = line;
        ++count;
      }
    }
    return count == 1 ? found : nullptr;
  }
  int Move(double dx, double dy) {
    PCBPlacement move;
    move.dx = -dx;
    move.dy = -dy;
    return canvas.TransformSelection(&move);
  }
  PCBDesign design;
  PCBWindowCanvas canvas;
};

TEST(CanvasEditSteps, ANewEditAfterUndoDropsTheUndoneStep) {
  Board board;
  board.Select(board.AddLine(0, 0, 1, 0));
  ASSERT_EQ(board.Move(1, 0), 0);
  ASSERT_EQ(board.Move(1, 0), 0);
  EXPECT_EQ(board.design.GetEditLevel(), 2);
  EXPECT_EQ(board.Current()->x1, 2.0);

  board.canvas.Undo();
  EXPECT_EQ(board.design.GetEditLevel(), 1);
  EXPECT_EQ(board.canvas.selection->GetCount(), 0);
  EXPECT_EQ(board.Current()->x1, 1.0);
  EXPECT_EQ(board.canvas.CanRedo(), 1);
  EXPECT_EQ(board.design.GetItems().GetCount(), 3);  // the undone copy is still there

  // The third edit, from the version undo left current.
  board.Select(board.Current());
  ASSERT_EQ(board.Move(0, 1), 0);
  EXPECT_EQ(board.design.GetEditLevel(), 2);
  EXPECT_EQ(board.canvas.CanRedo(), 0);
  // The original, the first move and the third edit: the second move is gone.
  EXPECT_EQ(board.design.GetItems().GetCount(), 3);
  EXPECT_EQ(board.Current()->x1, 1.0);
  EXPECT_EQ(board.Current()->y1, 1.0);
  board.canvas.Redo();
  EXPECT_EQ(board.design.GetEditLevel(), 2);
  EXPECT_EQ(board.Current()->y1, 1.0);
}

// The board's change-order link follows undo and redo one level down and
// up, and a forward status made in a step that a new edit drops goes.
TEST(CanvasEditSteps, TheChangeOrderLinkFollowsUndoAndRedo) {
  Board board;
  PCBEcoLink& link = board.design.GetEnvironment().GetEcoLink();
  board.Select(board.AddLine(0, 0, 1, 0));
  ASSERT_EQ(board.Move(1, 0), 0);
  ASSERT_EQ(board.Move(1, 0), 0);
  link.SetPending(std::make_unique<PCBFcoStatus>(0, 200, 0), 2);
  board.canvas.Undo();
  EXPECT_EQ(link.GetCurrentLevel(), 1u);
  board.canvas.Redo();
  EXPECT_EQ(link.GetCurrentLevel(), 2u);
  board.canvas.Undo();
  board.Select(board.Current());
  ASSERT_EQ(board.Move(0, 1), 0);
  EXPECT_EQ(link.GetPending(), nullptr);
}

TEST(CanvasEditSteps, ARunOfFiveStepsIsOneUndoAndOneRedo) {
  Board board;
  board.Select(board.AddLine(0, 0, 1, 0));
  ASSERT_EQ(board.Move(0, 3), 0);  // a step of its own before the run
  {
    EditStepScope scope(&board.design);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(board.Move(1, 0), 0);
  }
  EXPECT_EQ(board.design.GetEditLevel(), 6);
  EXPECT_EQ(board.Current()->x1, 5.0);
  const std::uint64_t changes = board.design.GetChangeCount();

  board.canvas.Undo();
  EXPECT_EQ(board.design.GetEditLevel(), 1);
  EXPECT_EQ(board.Current()->x1, 0.0);
  EXPECT_EQ(board.Current()->y1, 3.0);
  EXPECT_EQ(board.design.GetChangeCount(), changes + 5);
  board.canvas.Redo();
  EXPECT_EQ(board.design.GetEditLevel(), 6);
  EXPECT_EQ(board.Current()->x1, 5.0);
  EXPECT_EQ(board.design.GetChangeCount(), changes + 10);
  // Undone twice: the run, then the step before it on its own.
  board.canvas.Undo();
  board.canvas.Undo();
  EXPECT_EQ(board.design.GetEditLevel(), 0);
  EXPECT_EQ(board.Current()->y1, 0.0);
  EXPECT_EQ(board.canvas.CanUndo(), 0);
  board.canvas.Undo();  // nothing at level 0
  EXPECT_EQ(board.design.GetEditLevel(), 0);
}

TEST(CanvasEditSteps, ARotationUndoesAndRedoesInOneStepEach) {
  Board board;
  PCBGraphicLine* original = board.AddLine(1, 0, 2, 0);
  board.Select(original);
  PCBPlacement turn;
  turn.a = 90.0;  // about the origin: (x, y) goes to (-y, x)
  ASSERT_EQ(board.canvas.TransformSelection(&turn), 0);
  ASSERT_EQ(board.canvas.selection->GetCount(), 1);
  PCBGraphicLine* turned = board.Current();
  ASSERT_NE(turned, original);
  EXPECT_EQ(board.canvas.selection->GetHead()->data, turned);
  EXPECT_NEAR(turned->x1, 0.0, 1e-9);
  EXPECT_NEAR(turned->y1, 1.0, 1e-9);
  EXPECT_NEAR(turned->x2, 0.0, 1e-9);
  EXPECT_NEAR(turned->y2, 2.0, 1e-9);
  EXPECT_EQ(turned->GetLink(), original);

  struct Step {
    const char* what;
    void (PCBWindowCanvas::*act)();
    std::int32_t level;
    PCBGraphicLine* current;
    int canUndo, canRedo;
  };
  const Step steps[] = {
      {"undo", &PCBWindowCanvas::Undo, 0, original, 0, 1},
      {"redo", &PCBWindowCanvas::Redo, 1, turned, 1, 0},
      {"undo again", &PCBWindowCanvas::Undo, 0, original, 0, 1},
  };
  for (const Step& step : steps) {
    (board.canvas.*step.act)();
    EXPECT_EQ(board.design.GetEditLevel(), step.level) << step.what;
    EXPECT_EQ(board.Current(), step.current) << step.what;
    EXPECT_EQ(board.canvas.selection->GetCount(), 0) << step.what;
    EXPECT_EQ(board.canvas.CanUndo(), step.canUndo) << step.what;
    EXPECT_EQ(board.canvas.CanRedo(), step.canRedo) << step.what;
  }
}

// A step that changed only the layer settings: with no item at its level,
// only the layer snapshot can move the level, and the log's entries of the
// step follow it both ways (hidden by the undo, visible after the redo);
// a new edit after the undo drops them.
TEST(CanvasEditSteps, ALayerSettingsStepTakesTheLogsRecordsBackAndMakesThemAgain) {
  Board board;
  BackwardEcoLog* log = board.design.GetBackAnnotationLog();
  ASSERT_NE(log, nullptr);
  PCBLayerTable* layers = board.design.GetLayerTable();
  board.canvas.DiscardNewerSteps();
  board.canvas.BeginEditStep();
  layers->SetEditLevel(board.design.GetEditLevel());
  layers->TakeSnapshot();
  log->LogSynchronized();
  ASSERT_EQ(board.design.GetEditLevel(), 1);
  ASSERT_EQ(board.canvas.CanUndo(), 1);

  board.canvas.Undo();
  EXPECT_EQ(board.design.GetEditLevel(), 0);
  EXPECT_EQ(log->First(), nullptr);
  board.canvas.Redo();
  EXPECT_EQ(board.design.GetEditLevel(), 1);
  ASSERT_NE(log->First(), nullptr);
  EXPECT_EQ(log->First()->GetLevel(), 1u);
  board.canvas.Undo();
  board.canvas.DiscardNewerSteps();
  EXPECT_EQ(log->GetEntryCount(), 0);
}

TEST(CanvasEditSteps, ASelectionEditThatChangesNothingOpensNoStep) {
  Board board;
  PCBGraphicLine* line = board.AddLine(0, 0, 1, 0);
  board.Select(line);
  PCBAttributeList nothing;
  EXPECT_EQ(board.canvas.ReviseSelection(&nothing), 0);
  EXPECT_EQ(board.design.GetEditLevel(), 0);
  EXPECT_EQ(board.design.GetChangeCount(), 0u);
  EXPECT_EQ(board.design.GetItems().GetCount(), 1);
  EXPECT_EQ(board.canvas.selection->GetHead()->data, line);
  EXPECT_EQ(board.canvas.CanUndo(), 0);
  EXPECT_EQ(board.canvas.ReviseSelection(static_cast<PCBAttributeList*>(nullptr)), -1);
  // An empty selection moved: no step either.
  board.canvas.selection->RemoveAll();
  EXPECT_EQ(board.Move(1, 1), 0);
  EXPECT_EQ(board.design.GetEditLevel(), 0);
}

TEST(CanvasEditSteps, AStepBegunThroughTheModelsCanvasIsTheWindowsStep) {
  Board board;
  PCBCanvas* model = &board.canvas;
  board.design.GetRuleCheck().lastCheckedLevel = 0;
  model->DiscardNewerSteps();
  model->BeginEditStep();
  EXPECT_EQ(board.design.GetEditLevel(), 1);
  // The window's canvas has the rule check forget its last full check.
  EXPECT_EQ(board.design.GetRuleCheck().lastCheckedLevel, -1);
}

// A list that sets a line's width (in the design's units, mil).
struct WidthValue {
  explicit WidthValue(const char* width) {
    auto* attr = new PCBAttribute(PCBKey::GRPH_LINE_WIDTH);
    attr->SetValue(width);
    list.Append(attr);
  }
  PCBAttributeList list;
};

TEST(CanvasEditSteps, RevisionsMakeOneStepOfTheVersionsTheyChange) {
  Board board;
  PCBGraphicLine* a = board.AddLine(0, 0, 1, 0);
  PCBGraphicLine* b = board.AddLine(0, 1, 1, 1);
  board.Select(a);
  WidthValue twenty("20");
  // The selection: one step, the selection points at the new version.
  EXPECT_EQ(board.canvas.ReviseSelection(&twenty.list), 0);
  EXPECT_EQ(board.design.GetEditLevel(), 1);
  auto* revised = static_cast<PCBGraphicLine*>(board.canvas.selection->GetHead()->data);
  ASSERT_NE(revised, a);
  EXPECT_NEAR(revised->width, 0.02, 1e-12);
  EXPECT_TRUE(a->IsFlagged());
  EXPECT_EQ(revised->GetLink(), a);
  // Every current item: one more step for both lines; the selected one is
  // replaced in the selection by its new version.
  WidthValue thirty("30");
  EXPECT_EQ(board.canvas.ReviseAllItemsBy(&thirty.list, 0), 0);
  EXPECT_EQ(board.design.GetEditLevel(), 2);
  EXPECT_EQ(board.design.GetItems().GetCount(), 5);
  ASSERT_EQ(board.canvas.selection->GetCount(), 1);
  auto* again = static_cast<PCBGraphicLine*>(board.canvas.selection->GetHead()->data);
  EXPECT_EQ(again->GetLink(), revised);
  EXPECT_NEAR(again->width, 0.03, 1e-12);
  EXPECT_TRUE(b->IsFlagged());
  // Within a step the caller opened, no new level; nothing to change, no
  // step at all.
  board.canvas.DiscardNewerSteps();
  board.canvas.BeginEditStep();
  WidthValue forty("40");
  EXPECT_EQ(board.canvas.ReviseAllItemsBy(&forty.list, 1), 0);
  EXPECT_EQ(board.design.GetEditLevel(), 3);
  PCBAttributeList nothing;
  EXPECT_EQ(board.canvas.ReviseAllItemsBy(&nothing, 0), 0);
  EXPECT_EQ(board.design.GetEditLevel(), 3);
  EXPECT_EQ(board.canvas.ReviseAllItemsBy(static_cast<PCBAttributeList*>(nullptr), 0), -1);
  // One undo takes the last step back whole.
  board.canvas.Undo();
  EXPECT_EQ(board.design.GetEditLevel(), 2);
  EXPECT_FALSE(again->IsFlagged());
}

// A clipboard that keeps what it was handed.
class KeepingPort : public PCBClipboardPort {
 public:
  int PutItems(PCBWindowCanvas*, PCBItemList* items) override {
    for (CPtrDListNode* n = items->GetHead(); n != nullptr; n = n->next) {
      auto* line = static_cast<PCBGraphicLine*>(n->data);
      ends.push_back({line->x1, line->y1, line->x2, line->y2});
    }
    return answer;
  }
  std::vector<std::vector<double>> ends;
  int answer = 0;
};

TEST(CanvasEditSteps, CopyAndCutHandCopiesAtTheOriginToTheClipboardOnly) {
  Board board;
  PCBGraphicLine* a = board.AddLine(1, 1, 2, 3);
  PCBGraphicLine* b = board.AddLine(3, 2, 4, 2);
  board.Select(a);
  board.Select(b);
  // No clipboard installed: refused and said, never a copy claimed.
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(board.canvas.CopySelection(), -1);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], "Kestrava Trazelon|Cannot put the selection on the clipboard.");

  KeepingPort port;
  PCBClipboardPort* before = SetClipboardPort(&port);
  EXPECT_EQ(board.canvas.CopySelection(), 0);
  // The lower-left corner of both, (1, 1), moved to the origin.
  const std::vector<std::vector<double>> moved = {{0, 0, 1, 2}, {2, 1, 3, 1}};
  EXPECT_EQ(port.ends, moved);
  EXPECT_EQ(board.design.GetEnvironment().GetClipboardItems().GetCount(), 0);
  EXPECT_EQ(board.design.GetEditLevel(), 0);
  EXPECT_EQ(board.canvas.selection->GetCount(), 2);

  // The cut is one step, whose failure to reach the clipboard it answers.
  port.ends.clear();
  port.answer = 7;
  PCBRemovalCollector value;
  board.design.PrepareRemoval(&board.canvas, board.canvas.selection, &value, nullptr, 0);
  EXPECT_EQ(board.canvas.CutSelection(&value), 7);
  EXPECT_EQ(port.ends, moved);
  EXPECT_EQ(board.design.GetEditLevel(), 1);
  EXPECT_TRUE(a->IsFlagged());
  EXPECT_TRUE(b->IsFlagged());
  board.canvas.Undo();
  EXPECT_FALSE(a->IsFlagged());
  EXPECT_FALSE(b->IsFlagged());
  SetClipboardPort(before);
}

// A clipboard that keeps the bounds of the keep-ins it was handed.
class KeepinPort : public PCBClipboardPort {
 public:
  int PutItems(PCBWindowCanvas*, PCBItemList* items) override {
    for (CPtrDListNode* n = items->GetHead(); n != nullptr; n = n->next) {
      auto* keepin = dynamic_cast<PCBKeepin*>(static_cast<PCBItem*>(n->data));
      PCBRect box{};
      if (keepin != nullptr) keepin->GetBounds(&box);
      handed.push_back({keepin != nullptr ? 1.0 : 0.0, box.left, box.bottom, box.right, box.top});
    }
    return 0;
  }
  std::vector<std::vector<double>> handed;
};

// A keep-in (2 by 1 at (1, 1)) goes onto the clipboard as a keep-in of its
// own, moved to the origin, and leaves the board's alone; pasted at (5, 5)
// a copy lands there.
TEST(CanvasEditSteps, AKeepAreaIsCopiedAndPastedAsACopyOfItsOwn) {
  Board board;
  const std::vector<PCBPoint> corners = {{1, 1}, {3, 1}, {3, 2}, {1, 2}};
  auto* keepin = new PCBKeepin(&corners, board.design.GetLayerTable()->GetTop());
  board.design.StampItem(keepin);
  board.design.AddToHistory(keepin);
  board.Select(keepin);
  KeepinPort port;
  PCBClipboardPort* before = SetClipboardPort(&port);
  EXPECT_EQ(board.canvas.CopySelection(), 0);
  SetClipboardPort(before);
  ASSERT_EQ(port.handed.size(), 1u);
  EXPECT_EQ(port.handed[0][0], 1.0);  // a keep-in
  // Its lower-left corner at the origin, give or take the boundary's half
  // width (0.0015) the extents may hold; the size kept.
  EXPECT_GE(port.handed[0][1], 0.0);
  EXPECT_LE(port.handed[0][1], 0.0015 + 1e-9);
  EXPECT_NEAR(port.handed[0][3] - port.handed[0][1], 2.0, 1e-9);
  EXPECT_NEAR(port.handed[0][4] - port.handed[0][2], 1.0, 1e-9);
  // The board's keep-in keeps its outline where it was.
  PCBRect own{};
  keepin->GetBounds(&own);
  EXPECT_EQ(own.left, 1.0);
  EXPECT_EQ(own.right, 3.0);

  // A keep-in in the clipboard list, not selected, as a paste reads it.
  PCBItemList& list = board.design.GetEnvironment().GetClipboardItems();
  const std::vector<PCBPoint> origin = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  list.AddTail(new PCBKeepin(&origin, board.design.GetLayerTable()->GetTop()));
  board.canvas.selection->RemoveAll();
  EXPECT_EQ(board.canvas.PasteItems(5, 5), 0);
  ASSERT_EQ(board.canvas.selection->GetCount(), 1);
  auto* pasted = dynamic_cast<PCBKeepin*>(static_cast<PCBItem*>(board.canvas.selection->GetHead()->data));
  ASSERT_NE(pasted, nullptr);
  PCBRect box{};
  pasted->GetBounds(&box);
  EXPECT_EQ(box.left, 5.0);
  EXPECT_EQ(box.right, 7.0);
  EXPECT_EQ(std::min(box.top, box.bottom), 5.0);
  EXPECT_EQ(std::max(box.top, box.bottom), 6.0);
  for (CPtrDListNode* n = list.GetHead(); n != nullptr; n = n->next) delete static_cast<PCBItem*>(n->data);
  list.RemoveAll();
}

// A clipboard that keeps, for each footprint pin handed, its number and
// whether it holds an attribute list and source of its own.
class PinPort : public PCBClipboardPort {
 public:
  int PutItems(PCBWindowCanvas*, PCBItemList* items) override {
    for (CPtrDListNode* n = items->GetHead(); n != nullptr; n = n->next) {
      auto* pin = dynamic_cast<FPPin*>(static_cast<PCBItem*>(n->data));
      if (pin == nullptr) {
        numbers.push_back("(not a pin)");
        continue;
      }
      numbers.push_back(pin->GetPinNumber() != nullptr ? pin->GetPinNumber() : "(none)");
      ownList = ownList && pin->GetAttributes() != original->GetAttributes();
      noSource = noSource && pin->GetSource() == nullptr;
    }
    return 0;
  }
  FPPin* original = nullptr;
  std::vector<std::string> numbers;
  bool ownList = true;
  bool noSource = true;
};

// A selected footprint pin goes onto the clipboard as a pin of its own:
// its number in a list it does not share with the footprint's pin, which
// keeps its own once the copy is gone.
TEST(CanvasEditSteps, AFootprintPinIsCopiedWithAnAttributeListOfItsOwn) {
  Board board;
  PCBLayerTable* layers = board.design.GetLayerTable();
  auto* pin = new FPPin(&board.design, 1, 1, 0, 0.0, layers->GetTop(), layers->GetBottom(), "7");
  board.design.StampItem(pin);
  board.design.AddToHistory(pin);
  board.Select(pin);
  PinPort port;
  port.original = pin;
  PCBClipboardPort* before = SetClipboardPort(&port);
  EXPECT_EQ(board.canvas.CopySelection(), 0);
  SetClipboardPort(before);
  EXPECT_EQ(port.numbers, (std::vector<std::string>{"7"}));
  EXPECT_TRUE(port.ownList);
  EXPECT_TRUE(port.noSource);
  ASSERT_NE(pin->GetPinNumber(), nullptr);
  EXPECT_STREQ(pin->GetPinNumber(), "7");
}

TEST(CanvasEditSteps, PastedCopiesLandAtTheOffsetAndJoinTheSelection) {
  Board board;
  PCBGraphicLine* kept = board.AddLine(5, 5, 6, 5);
  board.Select(kept);
  board.canvas.DiscardNewerSteps();
  board.canvas.BeginEditStep();
  board.design.GetEnvironment().GetClipboardItems().AddTail(
      new PCBGraphicLine(0, 0, 1, 2, 0.01, board.design.GetLayerTable()->GetTop()));
  EXPECT_EQ(board.canvas.PasteItems(2.0, 3.0), 0);
  ASSERT_EQ(board.canvas.selection->GetCount(), 2);
  auto* pasted = static_cast<PCBGraphicLine*>(board.canvas.selection->GetTail()->data);
  EXPECT_EQ(pasted->x1, 2.0);
  EXPECT_EQ(pasted->y1, 3.0);
  EXPECT_EQ(pasted->x2, 3.0);
  EXPECT_EQ(pasted->y2, 5.0);
  EXPECT_EQ(pasted->GetEditLevel(), 1);
  EXPECT_TRUE(board.design.GetItems().Contains(pasted));
  board.canvas.Undo();
  EXPECT_EQ(board.design.GetEditLevel(), 0);
}

}  // namespace canvas_edit_steps_test
}  // namespace
