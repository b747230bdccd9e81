// A digital trace of a plot's digital part: its definition, its program and
// its events in blocks of 64. The evaluation and the drawing of the waveforms
// build on this record.
#pragma once

#include <cstdint>

constexpr int kDigitalEventsPerBlock = 64;

// One event: a transition at time. A single-bit trace uses state; a bus
// uses the three planes (low group in the low halves, high group in the
// high halves).
struct DigitalEvent {
  double time;
  std::int32_t state;
  std::uint32_t nonBinary;
  std::uint32_t xOrZ;
  std::uint32_t level;
  std::uint32_t spare;
};

struct DigitalEventBlock {
  DigitalEventBlock* next;
  DigitalEventBlock* prev;
  DigitalEvent entries[kDigitalEventsPerBlock];
};

struct DigitalTrace {
  std::uint32_t kind;        // 0 single bit; bus radix 1 hex, 2 decimal, 3 octal, 4 binary
  std::int32_t width;        // bus width in bits
  std::int32_t selected;
  char* displayName;
  char* definition;
  std::int32_t* program;     // ended by -1
  std::int32_t eventCount;
  std::int32_t position[4];  // outside flag, (block), index in block, event number
  DigitalEventBlock* positionBlock;
  DigitalEventBlock* firstBlock;
  std::int32_t linkFlag;      // the adding caller's link flag (0 when made)
  std::int32_t row;
  std::int32_t height;       // rows; 1 when made
  std::int32_t extendFrom;
  DigitalEventBlock* extendBlock;
};

// Deep copy (texts, program, every event block); null for null or when
// storage runs out (nothing half-made is left). The copy's place is its
// first event.
DigitalTrace* DigitalTraceCopy(const DigitalTrace* trace);
// Empties the trace of its data and texts (event blocks, program,
// definition, display name, event count and place); its kind, width, rows
// and selection stay. Null does nothing.
void DigitalTraceClear(DigitalTrace* trace);
// Frees the trace (event blocks, program, both texts); null does nothing.
void DigitalTraceFree(DigitalTrace* trace);
// Frees the trace in a digital area's slot and clears the slot.
void DigitalTraceDelete(DigitalTrace** slot);
