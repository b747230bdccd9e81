// A small .ALIASES table for the message-item tests, made with the
// simulator's allocator as the reader makes it (AliasTableFree frees it).
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "simulator/reader/aliases.h"
#include "simulator/util/memory.h"

namespace aliasfixture {

struct PinSpec {
  char kind;
  int node;
  const char* terminal;
};
struct EntrySpec {
  const char* device;  // circuit name of the device, or null for a net
  const char* alias;   // schematic reference
  std::vector<PinSpec> pins;
};

// The texts live as long as the test program (the reader's are string-pool
// copies, which the table does not own either).
inline char* Dup(const char* s) {
  static std::deque<std::string> texts;
  texts.emplace_back(s);
  return texts.back().data();
}

// Builds gAlias as a one-bucket table (every name hashes to bucket 0), the
// entries and the bucket array from the simulator's allocator.
inline void Build(const std::vector<EntrySpec>& entries) {
  gAlias.size = 1;
  gAlias.buckets = static_cast<AliasEntry**>(MemAlloc(sizeof(AliasEntry*)));
  for (const EntrySpec& e : entries) {
    size_t pins = e.pins.empty() ? 1 : e.pins.size();
    auto* entry = static_cast<AliasEntry*>(MemAlloc(sizeof(AliasEntry) + (pins - 1) * sizeof(AliasPin)));
    entry->device = e.device ? Dup(e.device) : nullptr;
    entry->alias = Dup(e.alias);
    entry->pinCount = static_cast<int32_t>(e.pins.size());
    for (size_t i = 0; i < e.pins.size(); ++i) {
      entry->pins[i].kind = e.pins[i].kind;
      entry->pins[i].node = e.pins[i].node;
      entry->pins[i].terminal = Dup(e.pins[i].terminal);
    }
    entry->link = gAlias.buckets[0];
    gAlias.buckets[0] = entry;
  }
}

}  // namespace aliasfixture
