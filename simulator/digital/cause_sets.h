// Cause sets and ambiguity windows.
//
// Under worst-case timing an output change becomes an ambiguous transition
// whose window runs from the minimum to the maximum delay. Every ambiguous
// value carries the set of its causes (the message data of outputs, nodes
// and events is such a set): a cause is one ambiguity made by one output
// posting, with the length of its window. Two ambiguous transitions with a
// common cause do not add their uncertainties; AmbiguityWindows gives their
// windows without the common part.
//
// Entries are shared by reference count and identified by address; a set
// keeps its entries distinct and sorted by address in chunks of 32, so that
// equality, intersection and the window walk are single merges. Entries and
// chunks are recycled through free lists and released at termination by
// CauseSetFreeAll. A null set is the empty set; a set belongs to the record
// that holds it, and whoever replaces it frees the old one.
#pragma once

#include <cstdint>

struct DigOutPin;
struct DigNode;

constexpr int kCauseChunkEntries = 32;
constexpr int kCauseEntryBlock = 64;  // entries made at once when the free list is empty

struct CauseEntry {
  CauseEntry* freeLink;  // free-list link
  DigOutPin* origin;     // the output whose posting made it (informational)
  double duration;       // ticks: length of the ambiguity window
  std::int32_t refCount;
};

// A set is its first chunk; further chunks follow through `next`.
struct CauseSet {
  CauseSet* next;
  CauseSet* prev;
  double offset;          // ticks; first chunk only: extra window length of the whole set
  std::uint16_t total;    // entries of the whole set (first chunk)
  std::uint16_t count;    // entries in this chunk
  CauseEntry* entries[kCauseChunkEntries];
};

// Job statistics of the pools.
struct CauseStats {
  std::int32_t chunksAllocated;
  std::int32_t entryBlocksAllocated;
  std::int32_t entriesInUse;
  std::int32_t largestTotal;
};
extern CauseStats gCauseStats;

// A new entry for an output, with reference count 1.
CauseEntry* CauseNew(DigOutPin* pin, double duration);
// An empty set (offset 0, counts 0).
CauseSet* CauseSetNew();
// Inserts the entry at its place by address (the caller's reference moves
// into the set); entries behind it shift into the following chunks.
void CauseSetInsert(CauseEntry* entry, CauseSet* set);
// A new set with the same entries (each count + 1), total and offset; null
// gives null.
CauseSet* CauseSetCopy(const CauseSet* set);
// Releases the set's entries and chunks; *set becomes null.
void CauseSetFree(CauseSet** set);
// 1 when a and b are the same pointer; else 0 when either is null, their
// totals differ or either has a non-zero offset; else 1 when both hold the
// same entries chunk by chunk.
int CauseSetEqual(const CauseSet* a, const CauseSet* b);
// A new set of the entries common to both (each count + 1); null when
// either is null or nothing is common; the same pointer twice gives a copy.
CauseSet* CauseSetIntersect(const CauseSet* a, const CauseSet* b);
// Narrows a running intersection by one more set: the first set (`first`)
// is copied, later ones intersected with it. A null set, or nothing left in
// common, frees the running set and gives null.
CauseSet* CauseSetNarrow(CauseSet* common, const CauseSet* next, bool first);

// A transition as AmbiguityWindows sees it: the node fields from the state
// on (the net resolution builds such records for its drivers).
struct DigTransition {
  double lastChange;     // ticks
  float sinceChange;     // ticks since the change before it (a float like DigNode's)
  const CauseSet* current;
  const CauseSet* previous;
};
// The transition of a node's present state.
DigTransition DigTransitionOf(const DigNode* node);

// 1 when A and B have a common cause, with each one's window start and end
// (ticks) written; else 0 and the outputs untouched.
int AmbiguityWindows(const DigTransition* a, const DigTransition* b, double* aStart, double* aEnd,
                     double* bStart, double* bEnd);
int AmbiguityWindows(const DigNode* a, const DigNode* b, double* aStart, double* aEnd, double* bStart,
                     double* bEnd);

// Termination: frees the sets of every output and of every node (current
// and previous), then all chunks and entry blocks; clears the statistics.
void CauseSetFreeAll();
