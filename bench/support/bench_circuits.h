// Netlists that more than one benchmark runs, written to a file:
//   an RC ladder (1 kohm, 1 nF per section, a 1 V step, 10 us of transient),
//   a chain of CMOS inverters (level 1, with overlap and junction
//     capacitances and 20 fF per stage, a pulse train at the first input),
//   a 12-bit ripple counter of six-NAND D flip-flops whose eight low bits
//     each drive a chain of 116 inverters and buffers (1,000 gates), as
//     digital primitives; its gate list serves other netlist forms.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

void WriteRcLadder(const std::filesystem::path& file, int sections);

// Transient from 0 to stopNs nanoseconds in steps of 0.05 ns.
void WriteInverterChain(const std::filesystem::path& file, int stages, int stopNs);

constexpr int kCounterBits = 12;
constexpr int kCounterChains = 8;
constexpr int kCounterChainLength = 116;
constexpr int kCounterPeriodNs = 20;  // the clock's

// One gate of the counter; "HI" is the constant high input.
struct CounterGate {
  std::string kind;  // NAND3, INV, BUF
  std::vector<std::string> in;
  std::string out;
  double rise, fall;  // ns
};

std::vector<CounterGate> CounterGates();

// Clears for 5 ns, clocks from 25 ns on, and runs for the given cycles,
// printing every printStepNs (one clock period unless told).
void WriteCounterCircuit(const std::filesystem::path& file, int cycles, int printStepNs = kCounterPeriodNs);
