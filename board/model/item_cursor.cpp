// The laid-aside cursor over a design's item list.
#include "board/model/item_cursor.h"

#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"

// There is one slot: a second Save replaces the first. The flag is kept apart from m_saved because
// a cursor off the list saves as null, which Restore must still honour.
void ItemCursor::Save() {
  m_saved = m_node;
  m_hasSaved = true;
}

void ItemCursor::Restore() {
  if (!m_hasSaved) return;
  m_node = m_saved;
  m_saved = nullptr;
  m_hasSaved = false;
}

CPtrDListNode* ItemCursor::LiveFrom(CPtrDListNode* node, std::int32_t level) const {
  for (; node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    if (item != nullptr && !item->IsFlagged() && item->GetEditLevel() <= level) return node;
  }
  return nullptr;
}

PCBItem* ItemCursor::NthLiveItem(int n, std::int32_t level) {
  m_node = n < 0 ? nullptr : LiveFrom(m_design->GetItems().GetHead(), level);
  // Each step finds one more live item, so n = 2 takes two steps after the first.
  for (int i = 0; i < n && m_node != nullptr; ++i) m_node = LiveFrom(m_node->next, level);
  return Current();
}

PCBItem* ItemCursor::NextLiveItem(std::int32_t level) {
  // A null cursor means the head, so a call after the walk has returned null starts it over.
  m_node = LiveFrom(m_node != nullptr ? m_node->next : m_design->GetItems().GetHead(), level);
  return Current();
}

PCBItem* ItemCursor::Current() const { return m_node != nullptr ? static_cast<PCBItem*>(m_node->data) : nullptr; }
