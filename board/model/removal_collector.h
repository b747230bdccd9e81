// What a delete, cut or disconnect of the selection is to do, gathered by
// the design before the canvas makes the edit step: one record per
// selected item that takes part (fixed items have none), with the pins
// that leave their nets through it. The canvas revises the recorded items
// and asks the items that refer to those pins to follow.
#pragma once

#include <memory>
#include <vector>

#include "board/model/pcb_item_list.h"

class PCBItem;

struct PCBRemovalRecord {
  PCBItem* item = nullptr;
  // The pins that leave their nets (not owned): a removed component's
  // pins, or the selected pins of a component being disconnected.
  PCBItemList pins;
};

class PCBRemovalCollector {
 public:
  PCBRemovalCollector() = default;
  PCBRemovalCollector(const PCBRemovalCollector&) = delete;
  PCBRemovalCollector& operator=(const PCBRemovalCollector&) = delete;

  // A new record for item (not owned), appended.
  PCBRemovalRecord* Add(PCBItem* item);
  int Count() const { return static_cast<int>(m_records.size()); }
  void Clear() { m_records.clear(); }
  // The record of item, null when it has none.
  PCBRemovalRecord* Find(const PCBItem* item) const;
  // The cursor over the records in the order added; null at the end.
  PCBRemovalRecord* First();
  PCBRemovalRecord* Next();
  // Whether any record's pins hold a pin on the net of id.
  int HasPinOnNet(std::int32_t netId) const;
  // Every record's pins appended to list.
  void CollectPins(PCBItemList* list) const;

 private:
  std::vector<std::unique_ptr<PCBRemovalRecord>> m_records;
  std::size_t m_cursor = 0;
};
