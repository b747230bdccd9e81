// The board database's core: the item list in level order and its steps.
#include "board/model/pcb_design.h"

#include "board/model/pcb_item.h"

namespace {
PCBItem* ItemOf(CPtrDListNode* node) { return node ? static_cast<PCBItem*>(node->data) : nullptr; }
}  // namespace

PCBDesign::~PCBDesign() {
  for (CPtrDListNode* n = m_items.GetHead(); n; n = n->next) delete ItemOf(n);
  m_items.RemoveAll();
}

int PCBDesign::AddToHistory(PCBItem* item) {
  if (!item) return -1;
  const std::int32_t level = item->GetEditLevel();
  CPtrDListNode* after = m_items.GetTail();
  while (after && ItemOf(after)->GetEditLevel() > level) after = after->prev;
  if (!after) {
    m_items.AddHead(item);
    return 0;
  }
  CPtrDListCursor cursor{after};
  m_items.InsertAfter(item, cursor);
  return 0;
}

void PCBDesign::BeginEditStep() {
  DiscardNewerSteps();
  m_history.SetLevel(m_history.GetLevel() + 1);
}

void PCBDesign::StampItem(PCBItem* item) {
  if (item) item->SetEditLevel(GetEditLevel());
}

void PCBDesign::DiscardNewerSteps() {
  const std::int32_t level = GetEditLevel();
  CPtrDListCursor cursor{m_items.GetHead()};
  while (cursor.node) {
    PCBItem* item = ItemOf(cursor.node);
    if (item && item->GetEditLevel() > level) {
      m_items.RemoveAt(cursor);
      delete item;
    } else {
      cursor.node = cursor.node->next;
    }
  }
  m_history.DropNewer();
}

PCBItem* PCBLiveWalk::Stop(CPtrDListNode* node) {
  m_node = node;
  PCBItem* item = ItemOf(node);
  if (item && item->GetEditLevel() > m_design->GetEditLevel()) m_node = nullptr;
  return ItemOf(m_node);
}

PCBItem* PCBLiveWalk::First() { return Stop(m_design->GetItems().GetHead()); }

PCBItem* PCBLiveWalk::Next() { return m_node ? Stop(m_node->next) : nullptr; }
