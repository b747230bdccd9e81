// The design's two padstack tables kept in step, its items bound to the
// definitions again, and its area fills marked after the definitions
// changed.
#include <algorithm>
#include <cstdint>

#include "board/model/area_fill.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"

int PCBDesign::ResyncPadstacks() {
  // Ids handed out before the counter was kept (a registry read whole)
  // must not be handed out twice.
  std::int32_t highest = m_padstackNames.GetCounter();
  for (int i = 0; i < m_padstackNames.Count(); ++i) highest = std::max(highest, m_padstackNames.At(i)->id);
  m_padstackNames.SetCounter(highest);
  for (int i = 0; i < m_padstacks.Count(); ++i) {
    PCBPadstack* definition = m_padstacks.At(i);
    if (definition->GetName().empty()) return -1;
    definition->id = PadstackIdByName(definition->GetName().c_str());
  }
  return 0;
}

void PCBDesign::BindPadstacks(PCBItemContext* view) {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    static_cast<PCBItem*>(node->data)->BindToDesign(view);
}

int PCBDesign::MarkFillsForPadstackChange() {
  PCBItemList fills;
  CollectByKind(&fills, 0);
  int marked = 0;
  for (CPtrDListNode* node = fills.GetHead(); node != nullptr; node = node->next) {
    auto* fill = dynamic_cast<PCBAreaFill*>(static_cast<PCBItem*>(node->data));
    if (fill == nullptr || fill->Copper() == nullptr) continue;
    fill->Invalidate();
    ++marked;
  }
  return marked;
}
