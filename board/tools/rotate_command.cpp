#include "board/tools/rotate_command.h"

#include "board/geometry/angles.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "common/msgbox.h"

namespace {

// The rotation step of the settings in force: the design's, else the
// program's.
double RotationStep(PCBDesign* design) {
  const PCBEnvironment& env = design != nullptr ? design->GetEnvironment() : *PCBEnvironment::Current();
  return env.GetOptions().rotationIncrement;
}

}  // namespace

PCBRotateCommand::PCBRotateCommand(PCBWindowCanvas* canvas) : PCBTool(canvas), target(this) {}

PCBRotateCommand::PCBRotateCommand(PCBWindowCanvas* canvas, PCBTool* targetTool)
    : PCBTool(canvas), target(targetTool != nullptr ? targetTool : this) {
  Execute();
}

void PCBRotateCommand::Execute() {
  const double step = RotationStep(GetDesign());
  if (target != this) {
    RotateTarget(step);
  } else {
    RotateSelection(step);
  }
}

void PCBRotateCommand::RotateTarget(double step) {
  PCBPlacement turn;
  const bool flip = target->pendingSide != nullptr;
  if (flip) {
    target->placement.m = target->placement.m == 0 ? 1 : 0;
  } else {
    target->placement.a += step;
    turn.a = step;
  }
  target->pendingSide = nullptr;
  target->placement.a = NormalizeAngle(target->placement.a);
  if (flip) {
    // A placement mirrors before it turns by a: to toggle its mirror, the
    // figures already turned by a are mirrored and then turned by 2a, which
    // leaves them turned by a after the new mirror.
    turn.m = 1;
    turn.a = NormalizeAngle(2.0 * target->placement.a);
  }
  // The track items keep their figures relative to the placing origin:
  // each takes this turn, so together they stand as the placement says.
  for (CPtrDListNode* node = target->trackItems.GetHead(); node != nullptr; node = node->next)
    if (auto* outline = dynamic_cast<PCBOutlineItem*>(static_cast<PCBItem*>(node->data)))
      outline->TransformRelative(&turn);
  target->RefreshTrack(1);
}

void PCBRotateCommand::RotateSelection(double step) {
  PCBWindowCanvas* view = GetCanvas();
  PCBDesign* design = GetDesign();
  if (view == nullptr || design == nullptr || view->selection == nullptr || view->selection->GetCount() == 0) {
    MsgBoxWarningId(PCB_TEXT_NOTHING_SELECTED, nullptr);
    EnterState(-1);
    return;
  }
  SetCursor(PCB_CURSOR_HOURGLASS);
  if (view->errorSelection != nullptr) view->errorSelection->RemoveAll();
  int fixed = 0;
  if (design->KeepMovableSelection(view, view->selection, &fixed) == 0) {
    if (fixed > 0) ShowPrompt(PCB_TEXT_ALL_FIXED);
  } else {
    design->RefreshConnections(view);
    PCBRect box;
    if (view->ListExtents(view->selection, &box) == 0) {
      placement.a = step;
      placement.orgx = box.left + (box.right - box.left) * 0.5;
      placement.orgy = box.bottom + (box.top - box.bottom) * 0.5;
      if (design->GetPendingRedrawCount() == 0) view->DrawSelection(1);
      view->TransformSelection(&placement);
      // The lines to the turned pins follow them in the rotation's step.
      design->FinishMove(view, view->selection);
      design->RefreshConnections(view);
    }
  }
  if (design->GetPendingRedrawCount() == 0) view->DrawSelection(0);
  EnterState(-1);
}
