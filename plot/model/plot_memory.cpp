// Storage of the plot records, with the failure hook the tests drive.
#include "plot/model/plot_memory.h"

#include <cstdlib>
#include <cstring>

namespace {
int g_allocationsBeforeFailure = -1;  // < 0: no failure planned

bool PlannedFailure() {
  if (g_allocationsBeforeFailure < 0) return false;
  if (g_allocationsBeforeFailure-- > 0) return false;
  return true;  // the counter is now -1: the failure happens once
}
}  // namespace

void* PlotAlloc(std::size_t bytes) {
  if (PlannedFailure()) return nullptr;
  return std::calloc(1, bytes ? bytes : 1);
}

void* PlotRealloc(void* block, std::size_t bytes) {
  if (PlannedFailure()) return nullptr;
  return std::realloc(block, bytes ? bytes : 1);
}

char* PlotStrDup(const char* text) {
  if (!text) return nullptr;
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(PlotAlloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void PlotFailAllocationAfter(int n) { g_allocationsBeforeFailure = n; }
