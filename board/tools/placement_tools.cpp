#include "board/tools/placement_tools.h"

#include "board/commands/move_commands.h"
#include "board/dialogs/choose_component_dialog.h"
#include "board/model/component.h"
#include "board/model/drag_outlines.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_list.h"
#include "board/model/shape_records.h"
#include "board/tools/rotate_command.h"

namespace {

// The highlight list owns its figures: they go with it.
void EmptyHighlightList(PCBWindowCanvas* view) {
  PCBItemList* list = view->highlightList;
  if (list == nullptr) return;
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBItem*>(node->data);
  list->RemoveAll();
  view->highlightCursor = nullptr;
}

}  // namespace

void PCBMoveByRefdesTool::CollectCandidates(PCBDesign* design, PCBItemList* out) {
  if (design == nullptr || out == nullptr) return;
  const std::int32_t level = design->GetEditLevel();
  for (CPtrDListNode* node = design->GetItems().GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    // Items above the current level belong to steps undone.
    if (item->GetEditLevel() > level) break;
    auto* part = dynamic_cast<PCBComponent*>(item);
    if (part == nullptr || item->IsFlagged() != 0 || item->IsFlag4() != 0) continue;
    if (part->GetRefdesText() == nullptr) continue;
    out->AddTail(item);
  }
}

PCBMoveByRefdesTool::PCBMoveByRefdesTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  PCBDesign* design = GetDesign();
  if (canvas == nullptr || design == nullptr || canvas->selection == nullptr) {
    EnterState(-1);
    return;
  }
  // 1.-3.
  EmptyHighlightList(canvas);
  PCBItemList candidates;
  CollectCandidates(design, &candidates);
  ChooseComponentDialog dialog(&candidates);
  if (dialog.DoModal(nullptr) != IDOK || dialog.chosen == nullptr) {
    EnterState(-1);
    return;
  }
  chosen = dialog.chosen;
  // 4.
  if (!canvas->selection->Contains(chosen)) {
    chosen->SetSelected(1);
    canvas->selection->AddTail(chosen);
  }
  // 5.
  int fixed = 0;
  if (design->KeepMovableSelection(canvas, canvas->selection, &fixed) == 0) {
    if (fixed > 0) ShowPrompt(PCB_TEXT_ALL_FIXED);
    EnterState(-1);
    return;
  }
  // 6.
  const PCBPoint origin{chosen->GetX(), chosen->GetY()};
  design->AttachSelectionConnections(canvas->selection, &origin, nullptr);
  // 7.-8.
  BuildDragImage();
  eventMask.Set(PCB_TOOL_EVENT_ROTATE);
  eventMask.Set(PCB_TOOL_EVENT_FLIP);
  trackActive = 1;
  EnterState(1);
}

void PCBMoveByRefdesTool::BuildDragImage() {
  ClearTrack();
  if (canvas == nullptr || canvas->selection == nullptr || chosen == nullptr) return;
  PCBPlacement at;
  at.orgx = chosen->GetX();
  at.orgy = chosen->GetY();
  PCBShapeList shapes;
  for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next) {
    auto* selected = static_cast<PCBItem*>(node->data);
    const std::size_t before = shapes.outlines.size();
    selected->CollectSelectedShapes(&shapes, &at);
    if (shapes.outlines.size() == before) selected->AddSelectedShapes(0, &shapes, &at);
  }
  const PCBPoint origin{at.orgx, at.orgy};
  if (PCBDesign* design = GetDesign()) design->SelectionConnectionLines(canvas->selection, &origin, &shapes);
  if (placement.a != 0.0 || placement.m != 0) {
    PCBPlacement turn;
    turn.a = placement.a;
    turn.m = placement.m;
    TransformAllOutlines(&shapes, &turn);
  }
  for (auto& outline : shapes.outlines) AddTrackItem(outline.release());
  shapes.outlines.clear();
}

void PCBMoveByRefdesTool::PromptState1() {
  RefreshTrack(1);
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

void PCBMoveByRefdesTool::HandleState1() {
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  if (code == PCB_TOOL_EVENT_ROTATE || code == PCB_TOOL_EVENT_FLIP) {
    RefreshTrack(-1);
    // A net turned or flipped shows its connection lines with it.
    for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
      if (PCBNet* net = static_cast<PCBItem*>(node->data)->GetNet()) net->SelectConnections();
    BuildDragImage();
    if (code == PCB_TOOL_EVENT_FLIP) {
      PCBLayerTable* layers = canvas->layerTable != nullptr ? canvas->layerTable : GetDesign()->GetLayerTable();
      pendingSide = layers != nullptr ? layers->GetCurrent() : nullptr;
    }
    PCBRotateCommand turn(canvas, this);
    EnterState(1);
    return;
  }
  if (code != PCB_TOOL_EVENT_LEFT && code != PCB_TOOL_EVENT_EMPTY_CLICK) {
    Finish();
    return;
  }
  // 1.-3. The chosen component's origin lands on the cursor point, turned
  // and flipped as collected, whatever the displacement.
  RefreshTrack(-1);
  PCBPlacement move = placement;
  move.orgx = chosen->GetX();
  move.orgy = chosen->GetY();
  move.dx = move.orgx - canvas->snappedCursor.x;
  move.dy = move.orgy - canvas->snappedCursor.y;
  SetCursor(PCB_CURSOR_HOURGLASS);
  MoveSelectionBy(this, &move);
  // 4.
  Finish();
}

void PCBMoveByRefdesTool::Finish() {
  ClearTrack();
  PCBDesign* design = GetDesign();
  if (canvas != nullptr && design != nullptr && design->GetPendingRedrawCount() == 0) canvas->DrawSelection(0);
  EnterState(-1);
}
