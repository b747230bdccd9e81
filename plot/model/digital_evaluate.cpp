// Digital trace evaluation: merging source events, appending entries,
// growth on auto-update.
#include "plot/model/digital_evaluate.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "plot/model/digital_program.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"

const char kDigitalBlockNoMemory[] = "ERROR: Out of memory - Unable to allocate trace value block\n";

namespace {

// Where a signal's merge continues after growth: its last old event.
struct ExtendPosition {
  std::int32_t event;  // event number, -1 when it had none
  std::int32_t state;
};
ExtendPosition* g_extendPositions = nullptr;
int g_extendPositionCount = 0;

// The read position of one source signal.
struct SourceCursor {
  std::int32_t count = 0;
  const DigitalEventBlock* block = nullptr;
  int slot = 0;
  std::int32_t next = 0;  // number of the next event
  bool HasNext() const { return next < count; }
  const DigitalEvent& Next() const { return block->entries[slot]; }
  void Advance() {
    ++next;
    if (++slot == kDigitalEventsPerBlock) {
      block = block->next;
      slot = 0;
    }
  }
};

// A cursor at event number at of signal index.
SourceCursor CursorAt(std::int32_t index, std::int32_t at) {
  SourceCursor c;
  const DigitalEventBlock* first = nullptr;
  c.count = Host().DigitalSignalEvents(index, &first);
  c.block = first;
  c.next = std::min(at, c.count);
  for (std::int32_t n = c.next / kDigitalEventsPerBlock; n > 0 && c.block; --n) c.block = c.block->next;
  c.slot = c.next % kDigitalEventsPerBlock;
  return c;
}

void FreeBlocks(DigitalTrace* t) {
  for (DigitalEventBlock* b = t->firstBlock; b;) {
    DigitalEventBlock* next = b->next;
    std::free(b);
    b = next;
  }
  t->firstBlock = t->extendBlock = t->positionBlock = nullptr;
  t->eventCount = t->extendFrom = 0;
}

// The trace's entry for value (a bus trace holds planes, a single-bit one a
// state).
DigitalEvent EntryOf(const DigitalTrace& t, double time, const DigitalValue& v) {
  DigitalEvent e{};
  e.time = time;
  if (t.kind == 0) {
    e.state = v.isBus ? DigitalBusBit(v.bus, 0) : v.state;
  } else {
    DigitalBus b = v.bus;
    if (!v.isBus) {
      b = DigitalBus{1, 0, 0, 0};
      DigitalBusSetBit(&b, 0, v.state);
    }
    e.nonBinary = b.nonBinary;
    e.xOrZ = b.xOrZ;
    e.level = b.level;
  }
  return e;
}

bool SameValue(const DigitalTrace& t, const DigitalEvent& a, const DigitalEvent& b) {
  if (t.kind == 0) return a.state == b.state;
  return a.nonBinary == b.nonBinary && a.xOrZ == b.xOrZ && a.level == b.level;
}

int OutOfBlocks(DigitalTrace* t) {
  FreeBlocks(t);
  ShowMessage(kDigitalBlockNoMemory);
  return 1;
}

// Appends an entry behind the last; false when no block could be had.
bool Append(DigitalTrace* t, const DigitalEvent& e) {
  const int slot = t->eventCount % kDigitalEventsPerBlock;
  if (slot == 0) {
    auto* block = static_cast<DigitalEventBlock*>(PlotAlloc(sizeof(DigitalEventBlock)));
    if (!block) return false;
    block->prev = t->extendBlock;
    if (t->extendBlock)
      t->extendBlock->next = block;
    else
      t->firstBlock = block;
    t->extendBlock = block;
  }
  t->extendBlock->entries[slot] = e;
  t->extendFrom = ++t->eventCount;
  return true;
}

void DropLastEntry(DigitalTrace* t) {
  assert(t->eventCount > 0);
  if (--t->eventCount % kDigitalEventsPerBlock == 0) {
    DigitalEventBlock* empty = t->extendBlock;
    if (t->positionBlock == empty) t->positionBlock = nullptr;  // the located position goes with its block
    t->extendBlock = empty->prev;
    if (t->extendBlock)
      t->extendBlock->next = nullptr;
    else
      t->firstBlock = nullptr;
    std::free(empty);
  }
  t->extendFrom = t->eventCount;
}

const DigitalEvent& LastEntry(const DigitalTrace& t) {
  return t.extendBlock->entries[(t.eventCount - 1) % kDigitalEventsPerBlock];
}

// Merges the sources' events from their cursors on: at each time the
// sources with an event there take its state, the program runs, and an
// entry is written for a new value and at the last time. 0, or 1 when a
// block could not be allocated.
int Merge(DigitalTrace* t, const std::vector<std::int32_t>& local, std::vector<SourceCursor>& sources,
          std::vector<std::int32_t>& states) {
  auto earliest = [&](double* time) {
    bool any = false;
    for (const SourceCursor& c : sources)
      if (c.HasNext() && (!any || c.Next().time < *time)) {
        *time = c.Next().time;
        any = true;
      }
    return any;
  };
  double time = 0;
  if (!earliest(&time)) return 0;
  for (;;) {
    for (std::size_t i = 0; i < sources.size(); ++i)
      while (sources[i].HasNext() && sources[i].Next().time == time) {
        states[i] = sources[i].Next().state;
        sources[i].Advance();
      }
    const DigitalValue v = DigitalProgramRun(local.data(), states.data());
    if (v.isBus) t->width = std::max(t->width, v.bus.width);
    else t->width = std::max(t->width, 1);
    const DigitalEvent e = EntryOf(*t, time, v);
    double next = 0;
    const bool last = !earliest(&next);
    if ((t->eventCount == 0 || last || !SameValue(*t, LastEntry(*t), e)) && !Append(t, e)) return OutOfBlocks(t);
    if (last) return 0;
    time = next;
  }
}

// The end of the x range: the running simulation's end time while the data
// is still being written, else the final x value of the first section.
double RangeEnd() {
  const PlotWindowData* w = CurrentPlotData();
  if (w && w->dataLimited && w->runEndX > 0) return w->runEndX;
  return Host().DataRangeEnd();
}

void ResetPosition(DigitalTrace* t) {
  t->position[0] = t->position[1] = t->position[2] = t->position[3] = 0;
  t->positionBlock = t->firstBlock;
}

}  // namespace

std::vector<std::int32_t> DigitalProgramLocalize(const std::int32_t* program, std::vector<std::int32_t>* sources) {
  std::vector<std::int32_t> local;
  sources->clear();
  for (const std::int32_t* w = program; *w != kWordEnd; ++w) {
    if (*w >= 0) {
      auto at = std::find(sources->begin(), sources->end(), *w);
      if (at == sources->end()) at = sources->insert(sources->end(), *w);
      local.push_back(static_cast<std::int32_t>(at - sources->begin()));
      continue;
    }
    const int operands = DigitalWordOperands(w);
    local.insert(local.end(), w, w + 1 + operands);
    w += operands;
  }
  local.push_back(kWordEnd);
  return local;
}

const DigitalEvent& DigitalTraceEntry(const DigitalTrace& trace, std::int32_t index) {
  assert(index >= 0 && index < trace.eventCount);
  const DigitalEventBlock* b = trace.firstBlock;
  for (std::int32_t n = index / kDigitalEventsPerBlock; n > 0; --n) b = b->next;
  return b->entries[index % kDigitalEventsPerBlock];
}

int DigitalTraceEvaluate(DigitalTrace* t) {
  FreeBlocks(t);
  t->width = 0;
  std::vector<std::int32_t> sources;
  const std::vector<std::int32_t> local = DigitalProgramLocalize(t->program, &sources);
  if (!sources.empty() && !Host().DigitalColumnsLoad(sources.data(), static_cast<int>(sources.size()))) return 1;
  std::vector<SourceCursor> cursors;
  std::vector<std::int32_t> states;
  for (std::int32_t s : sources) {
    cursors.push_back(CursorAt(s, 0));
    states.push_back(cursors.back().HasNext() ? cursors.back().Next().state : kStateX);
  }
  int result = 0;
  if (sources.empty()) {
    const DigitalValue v = DigitalProgramRun(local.data(), states.data());
    t->width = v.isBus ? v.bus.width : 1;
    const DigitalEvent start = EntryOf(*t, 0, v);
    DigitalEvent end = start;
    end.time = RangeEnd();
    if (!Append(t, start) || !Append(t, end)) result = OutOfBlocks(t);
  } else {
    result = Merge(t, local, cursors, states);
  }
  ResetPosition(t);
  return result;
}

int DigitalExtendPrepare() {
  DigitalExtendRelease();
  const int count = Host().DigitalSignalCount();
  g_extendPositions = static_cast<ExtendPosition*>(PlotAlloc(sizeof(ExtendPosition) * static_cast<std::size_t>(std::max(count, 1))));
  if (!g_extendPositions) return 0;
  g_extendPositionCount = count;
  for (int i = 0; i < count; ++i) {
    const DigitalEventBlock* first = nullptr;
    std::int32_t n = Host().DigitalSignalEvents(i, &first);
    if (n >= 2) {
      const SourceCursor before = CursorAt(i, n - 2);
      SourceCursor lastOne = before;
      lastOne.Advance();
      if (before.Next().state == lastOne.Next().state) {
        Host().DigitalSignalDropLast(i);
        --n;
      }
    }
    g_extendPositions[i].event = n - 1;
    g_extendPositions[i].state = n > 0 ? CursorAt(i, n - 1).Next().state : kStateX;
  }
  return 1;
}

void DigitalExtendRelease() {
  std::free(g_extendPositions);
  g_extendPositions = nullptr;
  g_extendPositionCount = 0;
}

int DigitalTraceExtend(DigitalTrace* t) {
  std::vector<std::int32_t> sources;
  const std::vector<std::int32_t> local = DigitalProgramLocalize(t->program, &sources);
  if (sources.empty()) {
    // A constant only reaches further.
    if (t->eventCount > 0) {
      const double end = RangeEnd();
      DigitalEventBlock* b = t->extendBlock;
      b->entries[(t->eventCount - 1) % kDigitalEventsPerBlock].time = end;
    }
    return 0;
  }
  if (t->eventCount == 0) return DigitalTraceEvaluate(t);
  if (!g_extendPositions) return 1;
  if (!Host().DigitalColumnsLoad(sources.data(), static_cast<int>(sources.size()))) return 1;
  std::vector<SourceCursor> cursors;
  std::vector<std::int32_t> states;
  bool grown = false;
  for (std::int32_t s : sources) {
    const ExtendPosition p = s < g_extendPositionCount ? g_extendPositions[s] : ExtendPosition{-1, kStateX};
    cursors.push_back(CursorAt(s, p.event + 1));
    const bool hadEvents = p.event >= 0;
    states.push_back(hadEvents ? p.state : cursors.back().HasNext() ? cursors.back().Next().state : kStateX);
    grown = grown || cursors.back().HasNext();
  }
  if (!grown) return 0;
  // The old end-of-data mark goes when it only repeats the value before it.
  if (t->eventCount >= 2 && SameValue(*t, DigitalTraceEntry(*t, t->eventCount - 2), LastEntry(*t))) DropLastEntry(t);
  // A save may fall between rows of one time: the entry made from the
  // first of them goes, and that time is evaluated again with all its
  // events, as a single evaluation of the whole data would.
  double resume = 0;
  bool first = true;
  for (const SourceCursor& c : cursors)
    if (c.HasNext() && (first || c.Next().time < resume)) {
      resume = c.Next().time;
      first = false;
    }
  if (t->eventCount > 0 && LastEntry(*t).time >= resume) DropLastEntry(t);
  const int result = Merge(t, local, cursors, states);
  if (t->positionBlock == nullptr) ResetPosition(t);
  return result;
}
