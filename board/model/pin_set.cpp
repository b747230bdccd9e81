/*
 * Merges repeated pins by a linear scan, so each pinId has one entry; a pointer from Find may
 * dangle once Enter adds another.
 */
#include "board/model/pin_set.h"

int PCBPinSet::Enter(std::int32_t pinId, PCBItem* pin, std::uint32_t flags) {
  for (Entry& entry : m_entries)
    if (entry.pinId == pinId) {
      entry.flags |= flags;
      if (entry.pin == nullptr) entry.pin = pin;
      return 0;
    }
  m_entries.push_back(Entry{pinId, pin, flags});
  return 1;
}

const PCBPinSet::Entry* PCBPinSet::Find(std::int32_t pinId) const {
  for (const Entry& entry : m_entries)
    if (entry.pinId == pinId) return &entry;
  return nullptr;
}
