// Programmable logic arrays and JEDEC fuse files.
//
// An array primitive (PLAND ... PLNXORC) is M gates of one truth table
// whose inputs are chosen by fuses: row r of the fuse map says which
// columns feed output r. The plain kinds offer each of the N inputs once
// (N columns); the complemented kinds offer each input and its complement
// (2N columns: input i at column 2i, its complement at 2i + 1). A fuse byte
// of 1 connects its column (an intact fuse, JEDEC state 0), 0 leaves it out
// (JEDEC state 1).
//
// The fuse map comes from the DATA text of the device line (the reader
// fills it) or from a JEDEC fuse file named by the FILE expression, read
// at the start of every digital run by the initialisation routine.
// Evaluation follows the gates (digital/gates.h) with a fuse row in place of
// a fixed input list.
#pragma once

#include <cstdint>

struct DigDevice;
struct DigInPin;
struct DigOutPin;
struct CauseSet;
struct GateTable;

// --- evaluation -----------------------------------------------------------------
// Evaluates every output of an array of `n` inputs and `m` outputs with
// the gate table `table`; `complemented` for the kinds that offer the
// complements too. Always 0 (internal errors abort the run).
int EvalLogicArray(DigDevice* dev, int n, int m, bool complemented, const GateTable& table);

// Result level (bits 0-7), plus kGateHazardBits and the message-pending
// bit when a hazard remains, of an output whose connected inputs hold
// simultaneous transitions: the array form of ResolveAmbiguity. `row` is
// the output's fuse row (n or 2n bytes); `threshold` in ticks.
std::uint32_t ArrayResolveAmbiguity(const DigInPin* inputs, int n, const std::uint8_t* row, bool complemented,
                                    std::uint32_t currentLevel, const GateTable& table, double threshold);
// Message data of an output that goes to R or F, from the inputs in
// transition that the row connects (a new set the caller owns), or null.
CauseSet* ArrayTransitionCause(const DigInPin* inputs, int n, const std::uint8_t* row, bool complemented,
                               const GateTable& table);
// Kind-26 hazard message naming the connected inputs and the output; its
// id, 0 when messages are suppressed.
int ArrayHazardMessage(DigDevice* dev, const DigInPin* inputs, int n, const DigOutPin* out,
                       const std::uint8_t* row, bool complemented);

// --- initialisation and JEDEC files -----------------------------------------------
// Evaluates the FILE expression into the file name word; with a non-empty
// name reads the fuse map from that JEDEC file. 0, or 1 when the file
// cannot be read (reported).
int PldInit(DigDevice* dev);

// Fuse numbering of a JEDEC file: the UPLD model's OFFSET, COMPOFFSET,
// INSCALE and OUTSCALE (each the integer part of the value plus 0.5).
struct JedecNumbering {
  int offset;
  int compOffset;
  int inScale;
  int outScale;
};
// The numbering ReadJedecFile works with: INSCALE and OUTSCALE below 1
// count as not given and each takes its default on its own (INSCALE the
// columns one input occupies, 1 or 2; OUTSCALE the fuses of a row, N or
// 2N, or 1 when a given INSCALE reaches the output count, so that fuses
// run down the columns); the complement offset is moved one past OFFSET
// when the two are equal.
JedecNumbering JedecEffectiveNumbering(JedecNumbering given, bool complemented, int n, int m);

// Reads a JEDEC fuse file into `fuses` (m rows of n, or 2n for the
// complemented kinds): every fuse starts connected; F fields set every
// fuse, L fields list fuses from a fuse number; a C or V field ends the
// reading. `given` is the model's numbering (JedecEffectiveNumbering is
// applied here). 0, or 1 after the error "Unable to open JEDEC file %s for
// device %s" or the input/output error "Reading JEDEC file %s for device
// %s".
int ReadJedecFile(const char* fileName, const char* deviceName, std::uint8_t* fuses, bool complemented, int n,
                  int m, JedecNumbering given);

// Stores fuse number `number` ('0' connects, '1' disconnects) at the place
// the effective numbering `num` gives it: the first offset (OFFSET, then
// for the complemented kinds the complement offset) under which the number
// names a row and an input column of the map. Fuse numbers that fit no
// offset that way are ignored.
void JedecStoreFuse(char fuse, long number, std::uint8_t* fuses, bool complemented, int n, int m,
                    const JedecNumbering& num);

// --- registration ------------------------------------------------------------------
// Registers the routines of the twelve array kinds and of the memories
// (ROM, RAM: digital/memories.h) in the primitive routine table.
void PldRegister();
