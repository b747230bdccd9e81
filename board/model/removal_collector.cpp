/*
 * Keeps removal records in the order added and walks them with a single cursor, so two walks
 * cannot be interleaved. First starts a walk and Next advances it, while Find and the pin queries
 * leave the cursor alone.
 */
#include "board/model/removal_collector.h"

#include "board/model/pcb_item.h"

PCBRemovalRecord* PCBRemovalCollector::Add(PCBItem* item) {
  // Each record has its own allocation, so pointers handed out survive growth of the vector, until
  // Clear or destruction.
  m_records.push_back(std::make_unique<PCBRemovalRecord>());
  m_records.back()->item = item;
  return m_records.back().get();
}

PCBRemovalRecord* PCBRemovalCollector::Find(const PCBItem* item) const {
  for (const auto& record : m_records)
    if (record->item == item) return record.get();
  return nullptr;
}

PCBRemovalRecord* PCBRemovalCollector::First() {
  m_cursor = 0;
  return m_records.empty() ? nullptr : m_records[0].get();
}

PCBRemovalRecord* PCBRemovalCollector::Next() {
  if (m_cursor + 1 >= m_records.size()) {
    m_cursor = m_records.size();
    return nullptr;
  }
  return m_records[++m_cursor].get();
}

int PCBRemovalCollector::HasPinOnNet(std::int32_t netId) const {
  // Id 0 matches nothing, even if a recorded pin reports it.
  if (netId == 0) return 0;
  for (const auto& record : m_records)
    for (CPtrDListNode* n = record->pins.GetHead(); n != nullptr; n = n->next)
      if (static_cast<PCBItem*>(n->data)->GetNetId() == netId) return 1;
  return 0;
}

void PCBRemovalCollector::CollectPins(PCBItemList* list) const {
  for (const auto& record : m_records)
    for (CPtrDListNode* n = record->pins.GetHead(); n != nullptr; n = n->next) list->AddTail(n->data);
}
