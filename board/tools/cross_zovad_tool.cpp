/*
 * Passes the names of board items to the schematic editor through the suite's services. The
 * constructor either sends an existing selection and ends, or sets up a pick and waits in state 1,
 * where HandleState1 turns one click into a one-item list. Both ways meet in Send, which does the
 * talking to the services.
 */
#include "board/tools/cross_zovad_tool.h"

#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/suite_links.h"
#include "board/view/select_tool.h"

namespace {

// The suite's tool bit of the schematic editor.
constexpr int kSchematicEditorKind = 4;

}  // namespace

PCBCrossZovadTool::PCBCrossZovadTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  PCBItemList* selection = canvas != nullptr ? canvas->selection : nullptr;
  if (canvas == nullptr) {
    EnterState(-1);
    return;
  }
  if (selection == nullptr || selection->GetCount() == 0) {
    eventMask.Set(PCB_TOOL_EVENT_PICK_SECOND);
    const double tolerance = PinSnapThreshold();
    eventMask.distanceLimit = tolerance > 0.0 ? tolerance : 0.0;
    EnterState(1);
    return;
  }
  Send(selection);
  EnterState(-1);
}

void PCBCrossZovadTool::PromptState1() { ShowPrompt(PCB_TEXT_SELECT_CROSS_ZOVAD); }

void PCBCrossZovadTool::HandleState1() {
  if (canvas == nullptr || canvas->eventCode != PCB_TOOL_EVENT_LEFT) {
    EnterState(-1);
    return;
  }
  const int extend = CopyFilterForClick(this, canvas->keyFlags);
  const PCBPoint at = canvas->cursor;
  PCBItem* item = canvas->PickNearest(at.x, at.y, 0, GetPickContext());
  if (item == nullptr) {
    EnterState(-1);
    return;
  }
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = GetDesign();
  ctx.layers = canvas->layerTable;
  // A threshold below zero counts as zero, as in the constructor, so then only an item at distance
  // 0 is accepted.
  const double tolerance = PinSnapThreshold() > 0.0 ? PinSnapThreshold() : 0.0;
  // Measured as the selection tool measures a click: a net or component
  // answers for its nearest part only through the pick's measure.
  if (item->PickDistance(&at, &ctx) > tolerance) {
    EnterState(1);
    return;
  }
  item->SetSelected(0);
  PCBSelectionGroup* group = item->GetSelectionGroup();
  PCBItem* main = group != nullptr ? group->main : nullptr;
  // Without extend, an item that has a separate main item passes the selected mark to it; with
  // extend the item keeps the mark. Either way the item picked is what gets listed and sent.
  if (main != nullptr && main != item && !extend)
    main->SetSelected(1);
  else
    item->SetSelected(1);
  if (canvas->selection != nullptr) canvas->selection->AddTail(item);
  canvas->DrawSelection(0);
  PCBItemList picked;
  picked.AddTail(item);
  Send(&picked);
  picked.RemoveAll();
  EnterState(-1);
}

void PCBCrossZovadTool::Send(PCBItemList* items) {
  PCBSuiteServices* services = GetSuiteServices();
  PCBDesign* design = GetDesign();
  // Without services or a design nothing is sent, and the callers end the tool all the same.
  if (services == nullptr || design == nullptr) return;
  const std::string& path = design->GetPath();
  services->SendClearSelection(path.c_str(), kSchematicEditorKind);
  // The order matters: the items' names go between the call with 0 and the call with 2, each
  // passing 1, so two items give 0, 1, 1, 2.
  services->AddToSelection(path.c_str(), 0);
  for (CPtrDListNode* node = items->GetHead(); node != nullptr; node = node->next)
    static_cast<PCBItem*>(node->data)->AppendCrossZovadName(canvas, 1);
  services->AddToSelection(path.c_str(), 2);
}
