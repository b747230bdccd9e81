// Output change posting.
//
// A primitive never touches a net: it asks for a new drive of one of its
// outputs through Post_Output_Change. The routine keeps at most two pending
// events per output (pending1, pending2 of the pin), adds the output's load
// delay, filters pulses narrower than the pulse threshold (inertial delay),
// turns pulses wider than the threshold but narrower than the delay into an
// ambiguous level with a glitch report, and under worst-case timing posts an
// early change to R/F/X followed by the final level at the maximum delay.
// Applying the events when they fall due is the event processing's job.
#pragma once

#include <cstdint>

struct DigOutPin;
struct DigNode;
struct ModelCell;
struct CauseSet;

// Delay triple: three consecutive timing-model cells (minimum, typical,
// maximum), values in ticks once the delays are converted. Primitives pass
// a model's triple, or the shared all-zero triple for immediate changes.
using DigDelayTriple = const ModelCell*;

// Requests a new drive `value` (a DigState word) of output `pin`. `data` is
// a cause set (may be null) that the routine owns from the call on.
// `inertial` is 1 for every primitive, 0 for pure transport (delay line);
// `selection` 0 min, 1 typ, 2 max, 3 worst case. Returns the id of the
// glitch message it created, or 0.
int Post_Output_Change(DigOutPin* pin, std::uint32_t value, CauseSet* data, int inertial,
                       int selection, DigDelayTriple triple);

// Glitch report of an output: message item of kind 31 titled with the
// device name, posted; returns its id (0 when messages are suppressed).
// Times in ticks.
int PostChgPulseReport(DigOutPin* pin, double width, double threshold, double delay);

// Name of a digital node ("" when it has none).
const char* PostChgNodeName(const DigNode* node);

// The decision table entry T[p][c][n] (p pending 0..6, c and n 0..5).
std::uint16_t PostChgTableEntry(int p, int c, int n);
