// The output pass over a design's items and the layer restriction.
#include "board/output/output_pass.h"

#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"

int RunOutputPass(PCBDesign* design, PCBCanvas* device, const PCBPickFilter* filter, int filterFirst) {
  if (design == nullptr || device == nullptr) return 0;
  const std::int32_t level = design->GetEditLevel();
  int drawn = 0;
  // Drawing stops at the first item beyond the current edit level, for example at level 5 an item
  // of level 6 ends the walk and the items behind it are not looked at.
  for (CPtrDListNode* node = design->GetItems().GetHead(); node != nullptr; node = node->next) {
    PCBItem* item = static_cast<PCBItem*>(node->data);
    // The list is in edit-level order: what follows an undone edit is
    // undone too.
    if (item->GetEditLevel() > level) break;
    // A flagged item is only passed over, not a reason to stop, since later items in the list may
    // still be current.
    if (item->IsFlagged()) continue;
    if (filterFirst) {
      if (filter != nullptr && !item->PassesFilter(filter)) continue;
      if (item->Draw(device, nullptr) != 0) ++drawn;
    } else if (item->Draw(device, filter) != 0) {
      ++drawn;
    }
  }
  return drawn;
}

PCBLayerRestriction::PCBLayerRestriction(PCBLayerTable* table, const std::vector<PCBLayer*>& shown)
    : m_table(table) {
  if (m_table == nullptr) return;
  // The save has to come before the clearing, or the destructor would bring back the cleared flags
  // instead of the caller's.
  m_table->SaveAllStates();
  m_table->ClearFlag7All();
  for (PCBLayer* layer : shown)
    if (layer != nullptr) layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  m_table->RebuildDisplayOrder(1);
}

PCBLayerRestriction::~PCBLayerRestriction() {
  if (m_table == nullptr) return;
  // The flags come back first, because the display order is rebuilt from them. The table is not
  // owned and must outlive this object.
  m_table->RestoreAllStates();
  m_table->RebuildDisplayOrder(1);
}

void PCBLayerRestriction::Show(PCBLayer* layer) {
  if (m_table == nullptr || layer == nullptr) return;
  layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  m_table->RebuildDisplayOrder(1);
}

void PCBLayerRestriction::Hide(PCBLayer* layer) {
  if (m_table == nullptr || layer == nullptr) return;
  layer->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  m_table->RebuildDisplayOrder(1);
}

// Unlike Show and Hide, a null layer still clears the table here. The saved states are not
// touched, so the destructor restores what stood before the constructor ran.
void PCBLayerRestriction::ShowOnly(PCBLayer* layer) {
  if (m_table == nullptr) return;
  m_table->ClearFlag7All();
  if (layer != nullptr) layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  m_table->RebuildDisplayOrder(1);
}
