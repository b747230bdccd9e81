// Event lists of the digital signals of loaded sections.
#include "zovad/data/signal_events.h"

#include <cassert>
#include <new>
#include <utility>

namespace {

// Appends an entry, starting a new block behind the last when it is full.
bool Append(DigitalEventBlock** first, DigitalEventBlock** last, std::int32_t* count, double time,
            std::int32_t state) {
  // Slot 0 means the list is empty or its last block is full: with 64 entries a block, count 64
  // opens a second block and count 65 fills its slot 1. A failed allocation returns before
  // anything is linked or counted.
  const int slot = *count % kDigitalEventsPerBlock;
  if (slot == 0) {
    DigitalEventBlock* block = new (std::nothrow) DigitalEventBlock{};
    if (!block) return false;
    block->prev = *last;
    if (*last) (*last)->next = block;
    else *first = block;
    *last = block;
  }
  DigitalEvent& e = (*last)->entries[slot];
  // The slot may still hold an entry that DropLast took off, so its other fields are reset first.
  e = DigitalEvent{};
  e.time = time;
  e.state = state;
  ++*count;
  return true;
}

void FreeBlocks(DigitalEventBlock* block) {
  while (block) {
    DigitalEventBlock* next = block->next;
    delete block;
    block = next;
  }
}

// Walks the links from the first block, so the cost grows with the index: 130 follows two links
// and reads entry 2.
const DigitalEvent& Entry(DigitalEventBlock* block, std::int32_t index) {
  for (std::int32_t n = index / kDigitalEventsPerBlock; n > 0; --n) block = block->next;
  return block->entries[index % kDigitalEventsPerBlock];
}

}  // namespace

// The member initialisers have already emptied both lists, so the Free inside the assignment finds
// nothing to delete.
SignalEvents::SignalEvents(SignalEvents&& other) noexcept { *this = std::move(other); }

SignalEvents& SignalEvents::operator=(SignalEvents&& other) noexcept {
  if (this == &other) return *this;
  Free();
  count = std::exchange(other.count, 0);
  first = std::exchange(other.first, nullptr);
  last = std::exchange(other.last, nullptr);
  extendedCount = std::exchange(other.extendedCount, 0);
  extendedFirst = std::exchange(other.extendedFirst, nullptr);
  extendedLast = std::exchange(other.extendedLast, nullptr);
  return *this;
}

SignalEvents::~SignalEvents() { Free(); }

void SignalEvents::Free() {
  FreeBlocks(first);
  FreeBlocks(extendedFirst);
  first = last = extendedFirst = extendedLast = nullptr;
  count = extendedCount = 0;
}

bool SignalEvents::AppendChange(double time, int stateValue, int strength, int extended) {
  // The mask keeps the strength below the flag bit: strength 3 with an extended value is stored as
  // 3 | 8 = 11.
  std::int32_t state = stateValue == 0 ? kSignalStateZ : (strength & 7);
  if (extended != 0) {
    if (!Append(&extendedFirst, &extendedLast, &extendedCount, time, extended)) return false;
    state |= kSignalExtendedBit;
  }
  return Append(&first, &last, &count, time, state);
}

void SignalEvents::DropLast() {
  if (count == 0) return;
  // Going from 65 to 64 entries empties the last block, which must go because Append starts a new
  // one at slot 0.
  if (--count % kDigitalEventsPerBlock == 0) {
    DigitalEventBlock* empty = last;
    last = empty->prev;
    if (last) last->next = nullptr;
    else first = nullptr;
    delete empty;
  }
}

const DigitalEvent& SignalEvents::At(std::int32_t index) const {
  assert(index >= 0 && index < count);
  return Entry(first, index);
}

const DigitalEvent& SignalEvents::ExtendedAt(std::int32_t index) const {
  assert(index >= 0 && index < extendedCount);
  return Entry(extendedFirst, index);
}
