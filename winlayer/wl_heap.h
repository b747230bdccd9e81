// The model editor's heap: every object, string and record it makes comes
// from memAlloc, zero-filled, and goes back through memFree.
//
// Requests of up to 96 bytes and of exactly 1024 bytes are served from
// pools of fixed-size slots (classes of 8, 16, 32, 64, 96 and 1024 bytes)
// carved out of blocks of 64 KB or more, each with a bitmap of its free
// slots; a small request is a bit search instead of a general heap call,
// and the slot freed last is the first one handed out again. Every other
// size goes to the general heap. At program end memHeapReleaseAll gives
// every block back at once; allocating and freeing then use the general
// heap, and a pointer that came from a released pool is ignored when it is
// freed (its memory went back with its block).
//
// One thread: the heap is the program's and has no lock.
#pragma once

#include <cstddef>
#include <vector>

// A zero-filled block of size bytes (a request of 0 to 8 bytes gets 8);
// null when memory is exhausted (a pool that cannot grow writes its error
// code to the debug log).
void* memAlloc(size_t size);
// Returns a block of memAlloc; null is ignored.
void memFree(void* block);
// A copy of text in a new memAlloc block; null for a null text or when
// memory is exhausted.
char* memStrDup(const char* text);
// Gives every pool block back; from then on the general heap serves all.
void memHeapReleaseAll();

// What the heap holds, for diagnostics: the slot size of the pool class a
// pointer lies in (8, 16, 32, 64, 96 or 1024), 0 when the pointer is not in
// a live pool block.
int memHeapClassOf(const void* block);
// The used-slot counts of a class's blocks, newest block first; empty for
// a class without blocks or a slot size that is no class.
std::vector<int> memHeapBlocks(int slotSize);
