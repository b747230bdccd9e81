// Footprint changes pending on the canvas until the edit step applies them:
// the nets take versions of that step whose connection ends follow the new
// pins.
#include "board/model/pin_changes.h"

#include <memory>

#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"

PCBCanvas::~PCBCanvas() { delete m_pendingPins; }

void PCBCanvas::RecordPinChange(PCBItemList* oldPins, PCBItemList* newPins, PCBItemList* extraPins,
                                std::int32_t componentId) {
  if (m_pendingPins == nullptr) m_pendingPins = new PCBPendingPinChanges;
  auto take = [](PCBItemList* from, PolyItemIter* into) {
    if (from == nullptr) return;
    for (CPtrDListNode* n = from->GetHead(); n != nullptr; n = n->next)
      if (auto* pin = dynamic_cast<PCBNetTerminal*>(static_cast<PCBItem*>(n->data))) into->Append(pin);
    from->RemoveAll();
  };
  take(oldPins, &m_pendingPins->oldPins);
  take(newPins, &m_pendingPins->newPins);
  take(extraPins, &m_pendingPins->extraPins);
  m_pendingPins->componentIds.push_back(componentId);
}

int PCBCanvas::ApplyPinChanges() {
  std::unique_ptr<PCBPendingPinChanges> pending(m_pendingPins);
  m_pendingPins = nullptr;
  if (pending == nullptr || pending->componentIds.empty()) return 0;
  if (design == nullptr) return -1;
  // The design's own context (its layer table and units) on this canvas.
  PCBItemContext ctx = *design->GetBindingContext();
  ctx.canvas = this;
  int result = 0;
  // The versions made, for a canvas that holds no selection.
  PCBItemList made;
  for (std::int32_t id : pending->componentIds) {
    // The current nets connected to that component, gathered before any
    // of them is replaced.
    PCBItemList work;
    {
      PCBLiveWalk walk(*design);
      for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
        if (!item->IsFlagged()) item->AddConnectionsTo(id, &work);
    }
    for (CPtrDListNode* n = work.GetHead(); n != nullptr && result == 0; n = n->next) {
      auto* item = static_cast<PCBItem*>(n->data);
      PCBNet* net = item->GetNet();
      if (net == nullptr) continue;
      PCBItem* version = nullptr;
      const int code = net->CopyForMovedPins(&pending->oldPins, &pending->newPins, &pending->extraPins, &version, &ctx);
      if (code < 0) {
        delete version;
        result = -1;
        break;
      }
      // A net none of whose connections ends on the pins stays as it is.
      if (code != 0 || version == nullptr) continue;
      // The version comes linked to the net it replaces.
      StampItem(version);
      item->SetFlagged();
      design->AddToHistory(version);
      made.AddTail(version);
      if (selection != nullptr) {
        PtrListRemove(selection, item);
        selection->AddTail(version);
      }
    }
    work.RemoveAll();
    if (result != 0) break;
  }
  // The versions were copied with their lines' routed state from before:
  // the copper now meets other pins, so the nets work it out again.
  design->RefreshConnections(this, selection != nullptr ? selection : &made);
  made.RemoveAll();
  design->SetPendingRedrawCount(design->GetPendingRedrawCount() + 1);
  return result;
}
