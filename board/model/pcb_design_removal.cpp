// The design's part of deleting, cutting and disconnecting the selection:
// what may go to the clipboard, what each edit is to revise (gathered into
// a removal collector before the step), and the items told afterwards.
#include "board/model/component.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/removal_collector.h"

namespace {

PCBItem* ItemAt(CPtrDListNode* node) { return static_cast<PCBItem*>(node->data); }

// The pins of component on a net; only the selected ones when selectedOnly
// and at least one is selected.
void PinsOnNets(PCBComponent* component, bool selectedOnly, PCBItemList* out) {
  PolyItemIter* pins = component->Pins();
  if (pins == nullptr) return;
  bool anySelected = false;
  if (selectedOnly)
    for (PCBNetTerminal* pin = pins->First(); pin != nullptr; pin = pins->Next())
      if (pin->IsSelected()) anySelected = true;
  for (PCBNetTerminal* pin = pins->First(); pin != nullptr; pin = pins->Next()) {
    if (pin->GetNetId() == 0) continue;
    if (anySelected && !pin->IsSelected()) continue;
    out->AddTail(pin);
  }
}

PCBItemContext DesignContext(PCBDesign* design, PCBCanvas* canvas) {
  PCBItemContext ctx;
  ctx.design = design;
  ctx.canvas = canvas;
  ctx.layers = design->GetLayerTable();
  return ctx;
}

}  // namespace

int PCBDesign::FilterSelection(PCBCanvas* canvas, PCBItemList* selection) {
  if (selection == nullptr) return -1;
  CPtrDListCursor cursor{selection->GetHead()};
  while (cursor.node != nullptr) {
    PCBItem* item = ItemAt(cursor.node);
    // Only what can make a copy of its own for the clipboard stays.
    PCBItem* copy = nullptr;
    const bool copies = item != nullptr && item->DuplicateDetached(&copy) == 0 && copy != nullptr;
    delete copy;
    if (copies) {
      cursor.node = cursor.node->next;
      continue;
    }
    if (item != nullptr) {
      item->SetSelected(0);
      if (canvas != nullptr) canvas->DrawItem(item);
    }
    selection->RemoveAt(cursor);
  }
  return selection->GetCount();
}

int PCBDesign::PrepareRemoval(PCBCanvas* canvas, PCBItemList* selection, PCBRemovalCollector* collector,
                              int* fixedCount, int changeOrder) {
  (void)canvas;
  if (fixedCount != nullptr) *fixedCount = 0;
  if (selection == nullptr || collector == nullptr) return -1;
  {
    PCBLiveWalk walk(*this);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (!item->IsFlagged()) item->ClearPicked();
  }
  int fixed = 0;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next) {
    PCBItem* item = ItemAt(n);
    // The user's delete leaves fixed items alone; a change order from the
    // schematic takes the part it names, fixed or not (a replacement takes
    // over its place and its fixed mark).
    if (item->IsFlag4() && changeOrder == 0) {
      ++fixed;
      continue;
    }
    PCBRemovalRecord* record = collector->Add(item);
    // A component that goes takes all its pins out of their nets.
    if (auto* component = dynamic_cast<PCBComponent*>(item)) PinsOnNets(component, false, &record->pins);
  }
  if (fixedCount != nullptr) *fixedCount = fixed;
  return collector->Count();
}

int PCBDesign::PrepareDisconnect(PCBCanvas* canvas, PCBItemList* selection, PCBRemovalCollector* collector,
                                 int changeOrder) {
  (void)canvas;
  (void)changeOrder;
  if (selection == nullptr || collector == nullptr) return -1;
  {
    PCBLiveWalk walk(*this);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (!item->IsFlagged()) item->ClearPicked();
  }
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next) {
    auto* component = dynamic_cast<PCBComponent*>(ItemAt(n));
    if (component == nullptr) continue;
    // The selected pins leave their nets; a component selected without a
    // selected pin takes all of its pins out.
    PCBItemList pins;
    PinsOnNets(component, true, &pins);
    if (pins.GetCount() == 0) continue;
    PCBRemovalRecord* record = collector->Add(component);
    for (CPtrDListNode* p = pins.GetHead(); p != nullptr; p = p->next) record->pins.AddTail(p->data);
  }
  return collector->Count();
}

namespace {

// Each item of selection told that its edit is done and taken out of the
// selection: the count of items told.
int TellEditDone(PCBDesign* design, PCBCanvas* canvas, PCBItemList* selection) {
  if (selection == nullptr) return -1;
  PCBItemContext ctx = DesignContext(design, canvas);
  int told = 0;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next) {
    PCBItem* item = ItemAt(n);
    item->SetSelected(0);
    item->ClearPicked();
    if (item->NotifyEdit(&ctx) == 0) ++told;
  }
  selection->RemoveAll();
  return told;
}

}  // namespace

int PCBDesign::FinishRemoval(PCBCanvas* canvas, PCBItemList* selection) {
  return TellEditDone(this, canvas, selection);
}

int PCBDesign::FinishDisconnect(PCBCanvas* canvas, PCBItemList* selection) {
  return TellEditDone(this, canvas, selection);
}
