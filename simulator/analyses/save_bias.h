// Bias point save files: the .SAVEBIAS text file that a
// later run reads back as its starting point, and the binary bias-point
// information file (".1OP") that the schematic editor shows on the drawing.
#pragma once

#include <cstdint>

struct DeviceRec;
struct SweepCtx;

// Bit of the reader's .SAVEBIAS request flags (SaveBiasRec::flags) set once
// the request's file is done; nothing more is written for it in the job.
// Lies above the reader's own bits.
constexpr std::int32_t kBiasWrittenFlag = 0x10000;

// Writes the .SAVEBIAS file of the analysis when its request selects the
// present point. kind: 1 bias point, 2 transient, 3 DC sweep; any other
// kind is reported ("Unknown .SAVEBIAS analysis type") and ignored.
void SaveBias(int kind);

// Writes the bias-point information file next to a circuit that has an
// .ALIASES section (nothing otherwise): the node voltages and the digital
// node states.
void WriteBiasPointInfo();

// 0 when *value lies at the present point of variable `index` of the sweep
// (and *value becomes that point), 1 otherwise; a variable that is not
// swept never matches.
int SweepValueMatches(const SweepCtx* sweep, int index, double* value);

// The transient's repeat schedule (files written, last scheduled time).
struct SaveBiasSchedule {
  int count = 0;
  double last = 0.0;
};
extern SaveBiasSchedule gSaveBiasSchedule;
