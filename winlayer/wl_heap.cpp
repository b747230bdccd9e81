#include "winlayer/wl_heap.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "winlayer/wl_debug.h"

namespace {

// A block is one general heap allocation: the slot area, the free bitmap
// (bit k of word i is slot i * 32 + k, 1 = free), then this record.
struct PoolBlock {
  PoolBlock* next;
  PoolBlock* prev;
  std::uint32_t used;
  std::uint32_t wordCursor;
  std::uint32_t bitCursor;
};

struct PoolClass {
  std::uint32_t slotSize;
  std::uint32_t slots;
  const char* errorText;
  PoolBlock* first;
};

PoolClass g_classes[] = {
    {8, 8192, "8 byte heap error code: %d\n\n", nullptr},
    {16, 4096, "16 byte heap error code: %d\n\n", nullptr},
    {32, 2048, "32 byte heap error code: %d\n\n", nullptr},
    {64, 1024, "64 byte heap error code: %d\n\n", nullptr},
    {96, 1024, "96 byte heap error code: %d\n\n", nullptr},
    {1024, 64, "1K heap error code: %d\n\n", nullptr},
};

bool g_released = false;
// After the release: the address ranges the pools had, so that a free of
// one of their former slots is not handed to the general heap, and the
// general heap blocks given out since (which may reuse those addresses).
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> g_formerPools;
std::unordered_set<const void*> g_sinceRelease;

std::uint32_t BitmapWords(const PoolClass& c) { return c.slots / 32; }
std::size_t SlotAreaBytes(const PoolClass& c) { return std::size_t{c.slotSize} * c.slots; }
std::size_t BlockBytes(const PoolClass& c) {
  return SlotAreaBytes(c) + BitmapWords(c) * sizeof(std::uint32_t) + sizeof(PoolBlock);
}

char* SlotArea(PoolBlock* b, const PoolClass& c) {
  return reinterpret_cast<char*>(b) - BitmapWords(c) * sizeof(std::uint32_t) - SlotAreaBytes(c);
}
std::uint32_t* Bitmap(PoolBlock* b, const PoolClass& c) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(b) - BitmapWords(c) * sizeof(std::uint32_t));
}

PoolClass* ClassFor(size_t size) {
  if (size <= 8) return &g_classes[0];
  if (size <= 16) return &g_classes[1];
  if (size <= 32) return &g_classes[2];
  if (size <= 64) return &g_classes[3];
  if (size <= 96) return &g_classes[4];
  if (size == 1024) return &g_classes[5];
  return nullptr;
}

void* GeneralAlloc(size_t size) {
  // One byte at least, so that a zero size still gives a block to free.
  return std::calloc(size ? size : 1, 1);
}

bool TakeSlotFrom(PoolBlock* b, const PoolClass& c, void** slot) {
  std::uint32_t* bits = Bitmap(b, c);
  const std::uint32_t words = BitmapWords(c);
  for (std::uint32_t n = 0; n < words; ++n) {
    const std::uint32_t w = (b->wordCursor + n) % words;
    if (bits[w] == 0) continue;
    for (std::uint32_t m = 0; m < 32; ++m) {
      const std::uint32_t k = (b->bitCursor + m) % 32;
      if (!(bits[w] & (1u << k))) continue;
      bits[w] &= ~(1u << k);
      b->bitCursor = (k + 1) % 32;
      b->wordCursor = w;
      ++b->used;
      *slot = SlotArea(b, c) + std::size_t{w * 32 + k} * c.slotSize;
      return true;
    }
  }
  return false;
}

void* TakeSlot(PoolClass& c) {
  for (PoolBlock* b = c.first; b; b = b->next) {
    if (b->used >= c.slots) continue;
    void* slot = nullptr;
    if (TakeSlotFrom(b, c, &slot)) return slot;
  }
  char* raw = static_cast<char*>(std::malloc(BlockBytes(c)));
  if (!raw) {
    wlDebugPrint(c.errorText, errno);
    return nullptr;
  }
  PoolBlock* b = reinterpret_cast<PoolBlock*>(raw + BlockBytes(c) - sizeof(PoolBlock));
  std::uint32_t* bits = Bitmap(b, c);
  for (std::uint32_t w = 0; w < BitmapWords(c); ++w) bits[w] = 0xFFFFFFFFu;
  bits[0] &= ~1u;
  b->used = 1;
  b->wordCursor = 0;
  b->bitCursor = 1;
  b->prev = nullptr;
  b->next = c.first;
  if (c.first) c.first->prev = b;
  c.first = b;
  return raw;
}

bool InSlotArea(PoolBlock* b, const PoolClass& c, const void* p) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  const auto lo = reinterpret_cast<std::uintptr_t>(SlotArea(b, c));
  return a >= lo && a < lo + SlotAreaBytes(c);
}

bool FindBlock(const void* p, PoolClass** cls, PoolBlock** block) {
  for (PoolClass& c : g_classes) {
    for (PoolBlock* b = c.first; b; b = b->next) {
      if (InSlotArea(b, c, p)) {
        *cls = &c;
        *block = b;
        return true;
      }
    }
  }
  return false;
}

void FreeAfterRelease(void* p) {
  if (g_sinceRelease.erase(p)) {
    std::free(p);
    return;
  }
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  for (const auto& range : g_formerPools)
    if (a >= range.first && a < range.second) return;
  std::free(p);
}

}  // namespace

void* memAlloc(size_t size) {
  if (g_released) {
    void* p = GeneralAlloc(size);
    if (p) g_sinceRelease.insert(p);
    return p;
  }
  PoolClass* c = ClassFor(size);
  if (!c) return GeneralAlloc(size);
  void* p = TakeSlot(*c);
  if (p) std::memset(p, 0, size < 8 ? 8 : size);
  return p;
}

void memFree(void* block) {
  if (!block) return;
  if (g_released) {
    FreeAfterRelease(block);
    return;
  }
  PoolClass* c = nullptr;
  PoolBlock* b = nullptr;
  if (!FindBlock(block, &c, &b)) {
    std::free(block);
    return;
  }
  --b->used;
  // The first block stays while it is the only one or the next one is full,
  // so that one object made and freed in turn never makes a block each time.
  if (b->used == 0 && (b != c->first || (b->next && b->next->used < c->slots))) {
    if (b->next) b->next->prev = b->prev;
    if (b->prev)
      b->prev->next = b->next;
    else
      c->first = b->next;
    std::free(SlotArea(b, *c));
    return;
  }
  const std::size_t slot = static_cast<std::size_t>(static_cast<char*>(block) - SlotArea(b, *c)) / c->slotSize;
  Bitmap(b, *c)[slot / 32] |= 1u << (slot % 32);
  b->wordCursor = static_cast<std::uint32_t>(slot / 32);
  b->bitCursor = static_cast<std::uint32_t>(slot % 32);
}

char* memStrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(memAlloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void memHeapReleaseAll() {
  for (PoolClass& c : g_classes) {
    for (PoolBlock* b = c.first; b;) {
      PoolBlock* next = b->next;
      const auto lo = reinterpret_cast<std::uintptr_t>(SlotArea(b, c));
      g_formerPools.emplace_back(lo, lo + SlotAreaBytes(c));
      std::free(SlotArea(b, c));
      b = next;
    }
    c.first = nullptr;
  }
  g_released = true;
}

int memHeapClassOf(const void* block) {
  PoolClass* c = nullptr;
  PoolBlock* b = nullptr;
  if (!block || !FindBlock(block, &c, &b)) return 0;
  return static_cast<int>(c->slotSize);
}

std::vector<int> memHeapBlocks(int slotSize) {
  std::vector<int> used;
  for (PoolClass& c : g_classes) {
    if (static_cast<int>(c.slotSize) != slotSize) continue;
    for (PoolBlock* b = c.first; b; b = b->next) used.push_back(static_cast<int>(b->used));
  }
  return used;
}
