#include "board/model/net_pin_table.h"

#include <algorithm>

#include "board/model/pad_item.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_list.h"
#include "common/ptrlist.h"

PCBNetPinTable::PCBNetPinTable(PCBDesign* design, bool withPlacement)
    : m_design(design), m_withPlacement(withPlacement) {
  Rebuild();
}

void PCBNetPinTable::Rebuild() {
  m_byNet.clear();
  m_places.clear();
  m_last = nullptr;
  m_next = 0;
  m_gains = PCBPadItem::NetIdGains();
  m_level = m_design != nullptr ? m_design->GetEditLevel() : 0;
  TakeAppended();
}

void PCBNetPinTable::TakeAppended() {
  if (m_design == nullptr) return;
  // The walk's own stop: the first item above the current level, or a
  // node without an item, ends it.
  CPtrDListNode* node = m_last != nullptr ? m_last->next : m_design->GetItems().GetHead();
  for (; node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    if (item == nullptr || item->GetEditLevel() > m_level) break;
    Take(item);
    m_last = node;
  }
}

void PCBNetPinTable::Take(PCBItem* item) {
  // Superseded items are taken too, and passed over when asked about:
  // a flag may change while the table stands.
  PCBItemList* pins = item->GetPinList();
  if (pins == nullptr) return;
  for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
    auto* pin = static_cast<PCBItem*>(node->data);
    if (pin == nullptr) continue;
    const Place place{m_next++, item};
    m_places.emplace(pin, place);
    if (pin->GetNetId() != 0) File(pin, place, pin->GetNetId());
  }
}

void PCBNetPinTable::File(PCBItem* pin, const Place& place, std::int32_t id) {
  m_byNet[id].push_back({place.order, place.owner, pin});
}

void PCBNetPinTable::SetPinNet(PCBItem* pin, std::int32_t id) {
  if (pin == nullptr) return;
  const std::uint64_t before = PCBPadItem::NetIdGains();
  pin->SetNetId(id);
  const std::uint64_t after = PCBPadItem::NetIdGains();
  // Only a gain made here, with none unseen before it, keeps the table.
  if (before != m_gains) return;
  m_gains = after;
  if (after == before || id == 0) return;
  const auto places = m_places.equal_range(pin);
  for (auto place = places.first; place != places.second; ++place) File(pin, place->second, id);
}

void PCBNetPinTable::Collect(std::int32_t id, PCBItemList* list) {
  if (m_design == nullptr || list == nullptr) return;
  if (m_design->GetEditLevel() != m_level || PCBPadItem::NetIdGains() != m_gains) Rebuild();
  TakeAppended();
  const auto found = m_byNet.find(id);
  if (found == m_byNet.end()) return;
  std::vector<Entry>& entries = found->second;
  // Pins that left the net since are dropped; a pin filed twice once.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const Entry& a, const Entry& b) { return a.order == b.order; }),
                entries.end());
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [id](const Entry& entry) { return entry.pin->GetNetId() != id; }),
                entries.end());
  for (const Entry& entry : entries) {
    if (entry.owner->IsFlagged()) continue;
    // As the walk hands them over: with their component's placement, so
    // that the net finds them where they lie on the board.
    if (const double* placement = m_withPlacement ? entry.owner->GetPlacement() : nullptr)
      if (auto* pad = dynamic_cast<PCBPadItem*>(entry.pin)) pad->SetOwner(placement);
    list->AddTail(entry.pin);
  }
}
