// The features a footprint holds once (its machine placement centre and its
// two template texts), found for the footprint editor's tools that place
// them, so that a second one is refused and the first one shown instead.
#include "board/model/fp_pin.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"

namespace {

// Whether one item's footprint check reports the feature of kind.
bool HasFeature(const FPPinCheck& check, int kind) {
  switch (kind) {
    case 1:
      return check.counters[FPPinCheck::PLACEMENT_CENTRES] > 0;
    case 2:
      return (check.flags & FPPinCheck::REFDES_TEMPLATE_MET) != 0;
    case 3:
      return (check.flags & FPPinCheck::TYPE_NAME_TEMPLATE_MET) != 0;
    default:
      return false;
  }
}

}  // namespace

bool PCBDesign::SelectFootprintFeature(PCBItemContext* ctx, int kind, PCBItemList* selection,
                                       PCBItem** newlySelected) {
  if (newlySelected != nullptr) *newlySelected = nullptr;
  if (kind < 1 || kind > 3) return false;
  PCBItemContext own;
  if (ctx == nullptr) {
    own.design = this;
    ctx = &own;
  }
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    FPPinCheck check;
    item->GetPinNumber(&check, ctx);
    if (!HasFeature(check, kind)) continue;
    if (!item->IsSelected()) {
      item->SetSelected(1);
      if (selection != nullptr) selection->AddTail(item);
      if (newlySelected != nullptr) *newlySelected = item;
    }
    return true;
  }
  return false;
}
