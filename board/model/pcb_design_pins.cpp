// The design's pin look-ups: from a pin id, the component and pin it names.
#include <cstdint>

#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_list.h"

int PCBDesign::FindPinById(std::int32_t id, PCBItem** component, PCBItem** pin) {
  if (id == 0) return 0;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    PCBItemList* pins = item->GetPinList();
    if (pins == nullptr) continue;
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      auto* candidate = static_cast<PCBItem*>(node->data);
      if (candidate == nullptr || candidate->GetPinId() != id) continue;
      if (component != nullptr) *component = item;
      if (pin != nullptr) *pin = candidate;
      return 1;
    }
  }
  return 0;
}
