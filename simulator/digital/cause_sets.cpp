// Cause sets and ambiguity windows.
//
// Entries come from blocks of 64 and chunks are allocated one at a time;
// both are kept on free lists while the digital run goes on, and every
// block is also chained on an "all" list so that termination can release
// them wholesale whatever records still point into them.
#include "simulator/digital/cause_sets.h"

#include <cassert>
#include <cstddef>
#include <functional>

#include "simulator/digital/digital_data.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"

CauseStats gCauseStats{};

namespace {

struct EntryBlock {
  EntryBlock* next;
  CauseEntry entries[kCauseEntryBlock];
};

// A chunk with the link of the "all chunks" list in front of it.
struct ChunkBlock {
  ChunkBlock* next;
  CauseSet chunk;
};

struct CausePools {
  CauseEntry* freeEntries = nullptr;
  CauseSet* freeChunks = nullptr;  // linked through `next`
  EntryBlock* entryBlocks = nullptr;
  ChunkBlock* chunkBlocks = nullptr;
};
CausePools gPools;

// Entry order: by address.
bool Before(const CauseEntry* a, const CauseEntry* b) { return std::less<const CauseEntry*>()(a, b); }

CauseSet* ChunkNew() {
  CauseSet* c = gPools.freeChunks;
  if (c) {
    gPools.freeChunks = c->next;
  } else {
    auto* block = static_cast<ChunkBlock*>(MemAlloc(sizeof(ChunkBlock)));
    block->next = gPools.chunkBlocks;
    gPools.chunkBlocks = block;
    ++gCauseStats.chunksAllocated;
    c = &block->chunk;
  }
  c->next = c->prev = nullptr;
  c->offset = 0;
  c->total = 0;
  c->count = 0;
  return c;
}

void ChunkRelease(CauseSet* c) {
  c->prev = nullptr;
  c->next = gPools.freeChunks;
  gPools.freeChunks = c;
}

void EntryRef(CauseEntry* e) { ++e->refCount; }

void EntryUnref(CauseEntry* e) {
  assert(e->refCount > 0);
  if (--e->refCount > 0) return;
  e->freeLink = gPools.freeEntries;
  gPools.freeEntries = e;
  --gCauseStats.entriesInUse;
}

void NoteTotal(const CauseSet* set) {
  if (set->total > gCauseStats.largestTotal) gCauseStats.largestTotal = set->total;
}

// Appends an entry behind the last one of the set (the caller keeps the
// order); *last is the set's last chunk and moves on when it fills.
void Append(CauseSet* set, CauseSet** last, CauseEntry* e) {
  if ((*last)->count == kCauseChunkEntries) {
    CauseSet* c = ChunkNew();
    c->prev = *last;
    (*last)->next = c;
    *last = c;
  }
  (*last)->entries[(*last)->count++] = e;
  ++set->total;
}

// Walks the entries of a set in order.
struct Cursor {
  const CauseSet* chunk;
  int at;
  explicit Cursor(const CauseSet* s) : chunk(s), at(0) { Skip(); }
  void Skip() {
    while (chunk && at >= chunk->count) {
      chunk = chunk->next;
      at = 0;
    }
  }
  bool Done() const { return chunk == nullptr; }
  CauseEntry* Get() const { return chunk->entries[at]; }
  void Next() {
    ++at;
    Skip();
  }
};

const CauseSet* SetOf(const DigTransition* t, bool* usedPrevious) {
  *usedPrevious = t->current == nullptr;
  return t->current ? t->current : t->previous;
}

}  // namespace

CauseEntry* CauseNew(DigOutPin* pin, double duration) {
  if (!gPools.freeEntries) {
    auto* block = static_cast<EntryBlock*>(MemAlloc(sizeof(EntryBlock)));
    block->next = gPools.entryBlocks;
    gPools.entryBlocks = block;
    ++gCauseStats.entryBlocksAllocated;
    for (int i = kCauseEntryBlock - 1; i >= 0; --i) {
      block->entries[i].freeLink = gPools.freeEntries;
      gPools.freeEntries = &block->entries[i];
    }
  }
  CauseEntry* e = gPools.freeEntries;
  gPools.freeEntries = e->freeLink;
  e->freeLink = nullptr;
  e->origin = pin;
  e->duration = duration;
  e->refCount = 1;
  ++gCauseStats.entriesInUse;
  return e;
}

CauseSet* CauseSetNew() { return ChunkNew(); }

void CauseSetInsert(CauseEntry* entry, CauseSet* set) {
  if (!entry || !set) return;
  // The chunk it belongs in: the first whose last entry lies above it, else
  // the last chunk.
  CauseSet* c = set;
  while (c->next && c->count > 0 && !Before(entry, c->entries[c->count - 1])) c = c->next;
  int i = 0;
  while (i < c->count && Before(c->entries[i], entry)) ++i;
  if (i < c->count && c->entries[i] == entry) {
    // Already a member: the set holds each cause once, so the reference
    // handed in is given back.
    EntryUnref(entry);
    return;
  }
  CauseEntry* carry = entry;
  while (carry) {
    if (c->count < kCauseChunkEntries) {
      for (int k = c->count; k > i; --k) c->entries[k] = c->entries[k - 1];
      c->entries[i] = carry;
      ++c->count;
      carry = nullptr;
      break;
    }
    // Full: the largest entry moves on into the following chunk.
    CauseEntry* spill = carry;
    if (i < kCauseChunkEntries) {
      spill = c->entries[kCauseChunkEntries - 1];
      for (int k = kCauseChunkEntries - 1; k > i; --k) c->entries[k] = c->entries[k - 1];
      c->entries[i] = carry;
    }
    carry = spill;
    if (!c->next) {
      CauseSet* n = ChunkNew();
      n->prev = c;
      c->next = n;
    }
    c = c->next;
    i = 0;
  }
  ++set->total;
  NoteTotal(set);
}

CauseSet* CauseSetCopy(const CauseSet* set) {
  if (!set) return nullptr;
  CauseSet* copy = ChunkNew();
  CauseSet* last = copy;
  for (Cursor at(set); !at.Done(); at.Next()) {
    EntryRef(at.Get());
    Append(copy, &last, at.Get());
  }
  copy->offset = set->offset;
  assert(copy->total == set->total);
  return copy;
}

void CauseSetFree(CauseSet** set) {
  if (!set || !*set) return;
  CauseSet* c = *set;
  while (c) {
    CauseSet* next = c->next;
    for (int i = 0; i < c->count; ++i) EntryUnref(c->entries[i]);
    ChunkRelease(c);
    c = next;
  }
  *set = nullptr;
}

int CauseSetEqual(const CauseSet* a, const CauseSet* b) {
  if (a == b) return 1;
  if (!a || !b || a->total != b->total || a->offset != 0 || b->offset != 0) return 0;
  for (; a && b; a = a->next, b = b->next) {
    if (a->count != b->count) return 0;
    for (int i = 0; i < a->count; ++i)
      if (a->entries[i] != b->entries[i]) return 0;
  }
  return a == b ? 1 : 0;
}

CauseSet* CauseSetIntersect(const CauseSet* a, const CauseSet* b) {
  if (!a || !b) return nullptr;
  if (a == b) return CauseSetCopy(a);
  CauseSet* out = nullptr;
  CauseSet* last = nullptr;
  Cursor x(a), y(b);
  while (!x.Done() && !y.Done()) {
    if (x.Get() == y.Get()) {
      if (!out) last = out = ChunkNew();
      EntryRef(x.Get());
      Append(out, &last, x.Get());
      x.Next();
      y.Next();
    } else if (Before(x.Get(), y.Get())) {
      x.Next();
    } else {
      y.Next();
    }
  }
  if (out) NoteTotal(out);
  return out;
}

DigTransition DigTransitionOf(const DigNode* node) {
  DigTransition t;
  t.lastChange = node->lastChange;
  t.sinceChange = node->sinceChange;
  t.current = static_cast<const CauseSet*>(node->message);
  t.previous = static_cast<const CauseSet*>(node->previousMessage);
  return t;
}

int AmbiguityWindows(const DigTransition* a, const DigTransition* b, double* aStart, double* aEnd,
                     double* bStart, double* bEnd) {
  bool aPrevious = false, bPrevious = false;
  const CauseSet* sa = SetOf(a, &aPrevious);
  const CauseSet* sb = SetOf(b, &bPrevious);
  if (!sa || !sb) return 0;

  double lengthA = sa->offset, lengthB = sb->offset;
  bool common = false;
  Cursor x(sa), y(sb);
  while (!x.Done() && !y.Done()) {
    if (x.Get() == y.Get()) {
      common = true;
      x.Next();
      y.Next();
    } else if (Before(x.Get(), y.Get())) {
      lengthA += x.Get()->duration;
      x.Next();
    } else {
      lengthB += y.Get()->duration;
      y.Next();
    }
  }
  for (; !x.Done(); x.Next()) lengthA += x.Get()->duration;
  for (; !y.Done(); y.Next()) lengthB += y.Get()->duration;
  if (!common) return 0;

  const double startA = a->lastChange - (aPrevious ? a->sinceChange : 0.0);
  const double startB = b->lastChange - (bPrevious ? b->sinceChange : 0.0);
  *aStart = startA;
  *aEnd = startA + lengthA;
  *bStart = startB;
  *bEnd = startB + lengthB;
  return 1;
}

int AmbiguityWindows(const DigNode* a, const DigNode* b, double* aStart, double* aEnd, double* bStart,
                     double* bEnd) {
  const DigTransition ta = DigTransitionOf(a);
  const DigTransition tb = DigTransitionOf(b);
  return AmbiguityWindows(&ta, &tb, aStart, aEnd, bStart, bEnd);
}

void CauseSetFreeAll() {
  // The sets the records own.
  void** head = DevListHead('u');
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) {
    for (int i = 0; d->outPins && i < d->outCount; ++i) {
      auto** set = reinterpret_cast<CauseSet**>(&d->outPins[i].driveMessage);
      CauseSetFree(set);
    }
    // Transfer-gate sides only refer to their gate node's set.
    for (int i = 0; d->bidirPins && i < d->bidirCount; ++i) d->bidirPins[i].message = nullptr;
  }
  for (long n = 1; n <= gDigRead.nodeCount; ++n) {
    DigNode* node = DigNodeAt(n);
    if (!node) continue;
    CauseSetFree(reinterpret_cast<CauseSet**>(&node->message));
    CauseSetFree(reinterpret_cast<CauseSet**>(&node->previousMessage));
    // The chunks go back wholesale below; nothing may point into them.
    if (node->charge) node->charge->message = nullptr;
  }

  for (ChunkBlock* b = gPools.chunkBlocks; b;) {
    ChunkBlock* next = b->next;
    MemFree(b);
    b = next;
  }
  for (EntryBlock* b = gPools.entryBlocks; b;) {
    EntryBlock* next = b->next;
    MemFree(b);
    b = next;
  }
  gPools = CausePools();
  gCauseStats = CauseStats();
}

CauseSet* CauseSetNarrow(CauseSet* common, const CauseSet* next, bool first) {
  if (next == nullptr) {
    CauseSetFree(&common);
    return nullptr;
  }
  if (first) return CauseSetCopy(next);
  CauseSet* narrowed = CauseSetIntersect(common, next);
  CauseSetFree(&common);
  return narrowed;
}
