// Evaluating digital traces: a trace's program run over the merged events
// of its source signals into the trace's own list of events (blocks of 64),
// and the growth of those lists while the simulator still writes the data
// file.
#pragma once

#include <cstdint>
#include <vector>

struct DigitalTrace;

// The text shown when an event block cannot be allocated.
extern const char kDigitalBlockNoMemory[];

// program with every source signal replaced by a local number 0, 1, 2 ...
// in order of first appearance; the signals in that order go to sources.
std::vector<std::int32_t> DigitalProgramLocalize(const std::int32_t* program, std::vector<std::int32_t>* sources);

// Builds the trace's events from its program: 0, or 1 when the source
// signals could not be loaded (the trace keeps no events) or a block could
// not be allocated (message shown, no events).
int DigitalTraceEvaluate(DigitalTrace* trace);
// Continues the trace's events after the data grew (DigitalExtendPrepare ran
// before the new rows were read): 0 or 1 as DigitalTraceEvaluate.
int DigitalTraceExtend(DigitalTrace* trace);
// Before new rows are read: drops every signal's end-of-data mark (a last
// event repeating the state before it) and records where each signal's
// merge continues. 0 when the table of positions cannot be allocated.
int DigitalExtendPrepare();
// Frees the table of DigitalExtendPrepare (when the data files close).
void DigitalExtendRelease();

// The entry at event number index of a trace (index < eventCount).
const struct DigitalEvent& DigitalTraceEntry(const DigitalTrace& trace, std::int32_t index);
