/*
 * Shifts or mirrors the canvas's selection in one run, without mouse tracking. The three Execute
 * methods first turn away an empty selection, then narrow it to what may change, fill a
 * PCBPlacement and have the canvas transform the items by it. Move Delta and Flip Sides go through
 * MoveSelectionBy, which also lets the design finish the move; Mirror calls the canvas directly.
 * Both of those need KeepMovableSelection and AttachSelectionConnections to run before the
 * transform. Every path out of an Execute ends in EnterState(-1).
 */
#include "board/commands/move_commands.h"

#include <cmath>

#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "common/msgbox.h"

namespace {

// Below this a displacement is no move.
constexpr double kNoMove = 1e-6;

// A missing list counts as an empty one. The commands use view->selection without another null
// check, so this test has to come first.
bool NothingSelected(PCBWindowCanvas* view) { return view->selection == nullptr || view->selection->GetCount() == 0; }

// Takes out of the selection, unmarked, every item drop says so of.
template <class Drop>
void DropFromSelection(PCBItemList* selection, Drop drop) {
  // The cursor is stepped by hand only past items that stay, null entries among them. After a
  // removal the loop relies on RemoveAt to move the cursor on, since stepping here as well would
  // skip an item.
  CPtrDListCursor cursor{selection->GetHead()};
  while (cursor.node != nullptr) {
    auto* item = static_cast<PCBItem*>(cursor.node->data);
    if (item != nullptr && drop(item)) {
      item->SetSelected(0);
      selection->RemoveAt(cursor);
    } else {
      cursor.node = cursor.node->next;
    }
  }
}

// An item counts as a component when it has a pin list; its class is not asked.
bool IsComponent(PCBItem* item) { return item->GetPinList() != nullptr; }

// A mirror about the centre of the selection's extents; false when no
// selected item is visible.
bool MirrorAboutSelection(PCBWindowCanvas* view, PCBPlacement* placement) {
  PCBRect box;
  if (view->ListExtents(view->selection, &box) != 0) return false;
  placement->m = 1;
  // The axis point is the middle of the box: left 100 and right 300 give orgx 200, bottom 50 and
  // top 150 give orgy 100.
  placement->orgx = box.left + (box.right - box.left) * 0.5;
  placement->orgy = box.bottom + (box.top - box.bottom) * 0.5;
  return true;
}

}  // namespace

int MoveSelectionBy(PCBTool* tool, const PCBPlacement* placement) {
  PCBWindowCanvas* view = tool->GetCanvas();
  PCBDesign* design = tool->GetDesign();
  if (view == nullptr || design == nullptr || placement == nullptr) return -1;
  if (design->GetPendingRedrawCount() == 0) view->DrawSelection(1);
  const int result = view->TransformSelection(placement);
  // Runs whatever TransformSelection answered; the caller still gets that answer.
  design->FinishMove(view, view->selection);
  return result;
}

// --- Move Delta

PCBMoveDeltaCommand::PCBMoveDeltaCommand(PCBWindowCanvas* canvasIn, int keyIn) : PCBTool(canvasIn), key(keyIn) {}

// Sets only the axis an arrow key concerns and relies on Execute having zeroed both: with a grid
// of 25, PCB_KEY_LEFT gives dx -25 and leaves dy at 0.
bool PCBMoveDeltaCommand::ChooseDisplacement() {
  PCBEnvironment& env = GetDesign()->GetEnvironment();
  const double grid = env.GetCurrentGrid();
  switch (key) {
    case 0: {
      CCommandDialogs* dialogs = Dialogs();
      if (dialogs == nullptr) return false;
      // The fields start at 0 on every run.
      char zero[64] = "";
      env.FormatLength(0.0, zero, sizeof zero);
      PCBMoveDeltaRecord record;
      record.deltaX = zero;
      record.deltaY = zero;
      if (dialogs->RunDialog(kPCBMoveDeltaTemplate, &record) != IDOK) return false;
      dx = env.ParseLength(record.deltaX.c_str());
      dy = env.ParseLength(record.deltaY.c_str());
      return true;
    }
    case PCB_KEY_LEFT: dx = -grid; return true;
    // Board y grows upwards, as the screen's up arrow points.
    case PCB_KEY_UP: dy = grid; return true;
    case PCB_KEY_RIGHT: dx = grid; return true;
    case PCB_KEY_DOWN: dy = -grid; return true;
    default: return false;
  }
}

void PCBMoveDeltaCommand::Execute() {
  PCBWindowCanvas* view = GetCanvas();
  PCBDesign* design = GetDesign();
  if (view == nullptr || design == nullptr) {
    EnterState(-1);
    return;
  }
  view->EmptyHighlightList();
  dx = dy = 0.0;
  if (NothingSelected(view)) {
    // An arrow key over nothing says nothing.
    if (key == 0) MsgBoxWarningId(PCB_TEXT_NOTHING_SELECTED, nullptr);
    EnterState(-1);
    return;
  }
  if (!ChooseDisplacement()) {
    EnterState(-1);
    return;
  }
  // Either axis is enough for a move, and fabs lets negative ones count. OK on the untouched
  // dialog gives 0 and 0, which ends here without a transform or a message.
  if (std::fabs(dx) >= kNoMove || std::fabs(dy) >= kNoMove) {
    SetCursor(PCB_CURSOR_HOURGLASS);
    int fixed = 0;
    if (design->KeepMovableSelection(view, view->selection, &fixed) > 0) {
      const PCBPoint origin{0.0, 0.0};
      design->AttachSelectionConnections(view->selection, &origin, nullptr);
      PCBPlacement move;
      move.dx = -dx;
      move.dy = -dy;
      MoveSelectionBy(this, &move);
      // The count is asked again because FinishMove has run since MoveSelectionBy looked at it.
      if (design->GetPendingRedrawCount() == 0) view->DrawSelection(0);
    } else if (fixed > 0) {
      ShowPrompt(PCB_TEXT_ALL_FIXED);
    }
  }
  EnterState(-1);
}

// --- Flip Sides

PCBFlipSidesCommand::PCBFlipSidesCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

void PCBFlipSidesCommand::Execute() {
  PCBWindowCanvas* view = GetCanvas();
  PCBDesign* design = GetDesign();
  if (view == nullptr || design == nullptr) {
    EnterState(-1);
    return;
  }
  view->EmptyHighlightList();
  if (NothingSelected(view)) {
    MsgBoxWarningId(PCB_TEXT_NOTHING_SELECTED, nullptr);
    EnterState(-1);
    return;
  }
  SetCursor(PCB_CURSOR_HOURGLASS);
  // This can empty the selection, in which case nothing is flipped and no message appears.
  DropFromSelection(view->selection, [](PCBItem* item) { return !IsComponent(item); });
  if (view->selection->GetCount() > 0) {
    // Only whole components change sides: the count asks without
    // rubber-banding, which would let a trace end be dragged along.
    PCBOptions& options = design->GetEnvironment().GetOptions();
    const std::uint32_t flags = options.flags;
    options.flags &= ~static_cast<std::uint32_t>(PCB_OPT_RUBBERBANDING);
    int fixed = 0;
    const int movable = design->KeepMovableSelection(view, view->selection, &fixed);
    // The user's flags come back before the connections are attached, so only the count runs with
    // rubber-banding off. A return added between the two assignments would leave the option off.
    options.flags = flags;
    PCBPlacement flip;
    if (movable > 0) {
      const PCBPoint origin{0.0, 0.0};
      design->AttachSelectionConnections(view->selection, &origin, nullptr);
      if (MirrorAboutSelection(view, &flip)) MoveSelectionBy(this, &flip);
    } else if (fixed > 0) {
      ShowPrompt(PCB_TEXT_ALL_FIXED);
    }
  }
  // Reached also when nothing was flipped, since the selection may have shrunk by then.
  EndEditRedraw();
  EnterState(-1);
}

// --- Mirror

PCBMirrorCommand::PCBMirrorCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

void PCBMirrorCommand::Execute() {
  PCBWindowCanvas* view = GetCanvas();
  if (view == nullptr || GetDesign() == nullptr) {
    EnterState(-1);
    return;
  }
  if (NothingSelected(view)) {
    MsgBoxWarningId(PCB_TEXT_NOTHING_SELECTED, nullptr);
    EnterState(-1);
    return;
  }
  SetCursor(PCB_CURSOR_HOURGLASS);
  // Called while the selection still holds everything the user picked, before the filter below
  // takes items out.
  view->DrawSelection(2);
  // Components and nets have sides and connections a mirror would break.
  DropFromSelection(view->selection,
                    [](PCBItem* item) { return IsComponent(item) || item->IsNet() || item->IsFlag4(); });
  PCBPlacement mirror;
  if (view->selection->GetCount() > 0 && MirrorAboutSelection(view, &mirror)) {
    view->DrawSelection(1);
    // With components and nets gone from the selection, the transform is called directly, without
    // the FinishMove step of MoveSelectionBy.
    view->TransformSelection(&mirror);
  }
  ClearTrack();
  view->DrawSelection(0);
  EnterState(-1);
}
