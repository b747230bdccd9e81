// Copying and freeing digital traces.
#include "plot/model/digital_trace.h"

#include <cstdlib>
#include <cstring>

#include "plot/model/plot_memory.h"

namespace {

// Copies and releases a trace with the storage it owns: both texts, the program and the chain of
// event blocks. A copy starts as a plain member copy whose owned pointers are then rebuilt, and a
// failure on the way frees it through the same code as a finished trace. positionBlock and
// extendBlock only point into the chain that starts at firstBlock, so they are not freed
// separately.
std::int32_t* CopyProgram(const std::int32_t* program) {
  // For 0, 1, -70, -1 the count is 3, and n + 1 words are copied so that the end word goes along.
  std::size_t n = 0;
  while (program[n] != -1) ++n;
  auto* copy = static_cast<std::int32_t*>(PlotAlloc((n + 1) * sizeof(std::int32_t)));
  if (copy) std::memcpy(copy, program, (n + 1) * sizeof(std::int32_t));
  return copy;
}

void FreeBlocks(DigitalEventBlock* block) {
  while (block) {
    DigitalEventBlock* next = block->next;
    std::free(block);
    block = next;
  }
}

}  // namespace

DigitalTrace* DigitalTraceCopy(const DigitalTrace* trace) {
  if (!trace) return nullptr;
  auto* copy = static_cast<DigitalTrace*>(PlotAlloc(sizeof(DigitalTrace)));
  if (!copy) return nullptr;
  *copy = *trace;
  // The member copy left the source's pointers here; if they stayed, freeing a failed copy would
  // free the source's data.
  copy->displayName = copy->definition = nullptr;
  copy->program = nullptr;
  copy->firstBlock = copy->positionBlock = copy->extendBlock = nullptr;
  bool ok = (!trace->displayName || (copy->displayName = PlotStrDup(trace->displayName))) &&
            (!trace->definition || (copy->definition = PlotStrDup(trace->definition))) &&
            (!trace->program || (copy->program = CopyProgram(trace->program)));
  DigitalEventBlock* last = nullptr;
  for (const DigitalEventBlock* b = trace->firstBlock; ok && b; b = b->next) {
    auto* nb = static_cast<DigitalEventBlock*>(PlotAlloc(sizeof(DigitalEventBlock)));
    if (!nb) {
      ok = false;
      break;
    }
    std::memcpy(nb->entries, b->entries, sizeof nb->entries);
    nb->prev = last;
    nb->next = nullptr;
    // Linking the block before the next allocation lets DigitalTraceFree reach it if that
    // allocation fails.
    if (last)
      last->next = nb;
    else
      copy->firstBlock = nb;
    if (b == trace->extendBlock) copy->extendBlock = nb;
    last = nb;
  }
  if (!ok) {
    DigitalTraceFree(copy);
    return nullptr;
  }
  // The copy starts at its first event.
  copy->position[0] = 0;
  copy->position[1] = 0;
  copy->position[2] = 0;
  copy->position[3] = 0;
  copy->positionBlock = copy->firstBlock;
  return copy;
}

void DigitalTraceClear(DigitalTrace* trace) {
  if (!trace) return;
  FreeBlocks(trace->firstBlock);
  std::free(trace->program);
  std::free(trace->displayName);
  std::free(trace->definition);
  // With the pointers reset, a cleared trace can be cleared again or freed.
  trace->firstBlock = trace->positionBlock = trace->extendBlock = nullptr;
  trace->program = nullptr;
  trace->displayName = trace->definition = nullptr;
  trace->eventCount = 0;
  trace->extendFrom = 0;
  for (std::int32_t& p : trace->position) p = 0;
}

void DigitalTraceFree(DigitalTrace* trace) {
  DigitalTraceClear(trace);
  std::free(trace);
}

void DigitalTraceDelete(DigitalTrace** slot) {
  DigitalTraceFree(*slot);
  *slot = nullptr;
}
