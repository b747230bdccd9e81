// Storage of the plot records. Every owned block of the plot engine comes
// from PlotAlloc (released with free), so that the paths that must survive
// a failed allocation (a plot that cannot be made, a trace copy that stops
// half-way) can be driven by a test: PlotFailAllocationAfter(n) lets n more
// allocations succeed and fails the one after, once.
#pragma once

#include <cstddef>

// malloc'ed, zero-filled block; null when no storage is left.
void* PlotAlloc(std::size_t bytes);
// block (null or from PlotAlloc) made bytes long, its contents kept up to
// the shorter length (what is added is not cleared); null when no storage
// is left, block then unchanged. A large block usually grows in place.
void* PlotRealloc(void* block, std::size_t bytes);
// A PlotAlloc'ed copy of text; null for null or when no storage is left.
char* PlotStrDup(const char* text);

// Test hook: the allocation after the next n fails (n < 0: none fails).
void PlotFailAllocationAfter(int n);
