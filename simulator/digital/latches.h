// Gated latches SRFF and DLTCH.
//
// A device is an array of n latches sharing PREBAR, CLRBAR and GATE. While
// the gate is high the outputs follow S/R (or D) with the data delays; when
// the gate opens they change with the gate delays; when it closes the inputs
// are sampled with setup and hold rules. The latch shares the internal state
// codes, the preset/clear effect table and the output table halves of the
// edge-triggered flip-flops; its own next-state table and the gate-opening
// output half are here.
//
// SRFF pins: PREBAR, CLRBAR, GATE, S1..Sn, R1..Rn; outputs Q1..Qn,
// QBAR1..QBARn. DLTCH: PREBAR, CLRBAR, GATE, D1..Dn; the same outputs. One
// work word per bit: its internal state code.
#pragma once

#include <cstdint>

struct DigDevice;
struct DigInPin;

// Initialisation (both kinds): DIGINITSTATE 0 gives state 0 with Q = 0,
// QBAR = 1 posted at once and an initial evaluation owed; 1 the reverse;
// otherwise state 2 and nothing posted. Returns 0.
int LatchInit(DigDevice* device);
// Evaluation of SRFF and DLTCH (nothing while the initial evaluation is
// owed). Return 0.
int LatchEvalSR(DigDevice* device);
int LatchEvalD(DigDevice* device);

// The level (0..4) an input has when the gate closes at the present tick:
// with no positive hold time and a change at this very tick, X if the level
// before the tick lasted less than `setup`, else that earlier level;
// otherwise X if it changed less than `setup` ago, else its present level.
// Times in ticks.
std::uint32_t LatchSampleAtGate(const DigInPin* input, double setup, double hold);

// Next-state table entry: index (S x 5 + R) x 25 + state (levels 0, 1, X,
// R, F); low five bits the new state, kLatchRace when the step is a race.
inline constexpr std::uint8_t kLatchRace = 128;
std::uint8_t LatchNextState(std::uint32_t s, std::uint32_t r, int state);

// Registers SRFF and DLTCH with the primitive table. Idempotent.
void LatchRegister();
