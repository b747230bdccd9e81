// A set of pins, each entered once with a flag word: what a net's
// connections hand over when asked which pins they end on (each end's pin
// with that end's selected bit).
#pragma once

#include <cstdint>
#include <vector>

class PCBItem;

class PCBPinSet {
 public:
  struct Entry {
    std::int32_t pinId = 0;
    PCBItem* pin = nullptr;  // not owned; may be null
    std::uint32_t flags = 0;
  };

  // Enters the pin with pinId; a pin already there keeps its place and
  // takes flags in addition (bitwise or), and its pin item when it had
  // none. 1 for a new entry, 0 for one already there.
  int Enter(std::int32_t pinId, PCBItem* pin, std::uint32_t flags);
  // The entry of pinId, null when none.
  const Entry* Find(std::int32_t pinId) const;
  int Count() const { return static_cast<int>(m_entries.size()); }
  // The entries in the order they were first entered.
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
};
