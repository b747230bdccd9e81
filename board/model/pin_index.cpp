/*
 * Collects one entry per pin while walking a design, orders the entries by key, then finds a name
 * by halving the range. Build leaves the entries in walk order, so Sort has to run before Find;
 * the constructor runs both. Sort and Find must go on comparing keys in the same way, or lookups
 * would miss pins that are in the table. The entries hold plain pointers, so the table does not
 * follow later changes to the design.
 */
#include "board/model/pin_index.h"

#include <strings.h>

#include <utility>

#include "board/model/attribute_keys.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"

namespace {

// KeyAt returns a reference, so an index outside the table needs a string that outlives the call.
const std::string kNoKey;

}  // namespace

std::string ComponentRefdes(PCBItem* component) {
  return AttributeValueOf(component, nullptr, PCBKey::REFDES);
}

// A null name counts as empty: "U3" and "14" give "U3.14", a null refdes and "14" give ".14".
std::string PinIndexKey(const char* refdes, const char* pinNumber) {
  std::string key = refdes != nullptr ? refdes : "";
  key += '.';
  key += pinNumber != nullptr ? pinNumber : "";
  return key;
}

PinIndex::PinIndex(PCBDesign* design) {
  if (design != nullptr && Build(design) == 0) Sort();
}

void PinIndex::Clear() {
  m_entries.clear();
  m_entries.shrink_to_fit();
}

int PinIndex::Build(PCBDesign* design) {
  // Clearing first means a failed build leaves an empty table, not the previous design's pins.
  Clear();
  if (design == nullptr) return -1;
  std::vector<Entry> entries;
  PCBLiveWalk walk(*design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    PCBItemList* pins = item->GetPinList();
    if (pins == nullptr) continue;
    const std::string refdes = ComponentRefdes(item);
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
      if (pin == nullptr) continue;
      entries.push_back({item, pin, PinIndexKey(refdes.c_str(), pin->GetPinNumber())});
    }
  }
  if (entries.empty()) return -1;
  entries.reserve(entries.size() + 10);
  m_entries = std::move(entries);
  return 0;
}

void PinIndex::Sort() {
  const int count = Count();
  // Ten entries are sorted with gaps 5, 2 and 1; the last pass compares neighbours and settles the
  // final order.
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < count; ++i) {
      for (int j = i - gap; j >= 0; j -= gap) {
        // The entries further down this chain are already in order, so the first ordered pair ends
        // the shifting.
        if (strcasecmp(m_entries[j].key.c_str(), m_entries[j + gap].key.c_str()) <= 0) break;
        std::swap(m_entries[j], m_entries[j + gap]);
      }
    }
  }
}

int PinIndex::Find(const char* refdes, const char* pinNumber, PCBItem** component, PCBNetTerminal** pin) const {
  const std::string key = PinIndexKey(refdes, pinNumber);
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int order = strcasecmp(key.c_str(), m_entries[middle].key.c_str());
    // When several pins share a key, the one the halving meets first is returned, not necessarily
    // the first built.
    if (order == 0) {
      if (component != nullptr) *component = m_entries[middle].component;
      if (pin != nullptr) *pin = m_entries[middle].pin;
      return 1;
    }
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return 0;
}

PCBItem* PinIndex::ComponentAt(int index) const {
  return index >= 0 && index < Count() ? m_entries[index].component : nullptr;
}

PCBNetTerminal* PinIndex::PinAt(int index) const {
  return index >= 0 && index < Count() ? m_entries[index].pin : nullptr;
}

const std::string& PinIndex::KeyAt(int index) const {
  return index >= 0 && index < Count() ? m_entries[index].key : kNoKey;
}
