// The state one netlist run keeps for the whole program: the counters of
// generated names, the attribute names being expanded at the moment and the
// pins that need a resistor to ground. A run resets it before it starts;
// runs are modal, so there is only ever one.
#pragma once

#include <string>
#include <vector>

class CNetlistPin;

struct CNetlistRunState {
  // Back to the state before any run.
  void Reset();

  long netCounter = 0;       // last number the node-name pattern received
  long logicNetCounter = 0;  // last number of the programmable-logic pattern
  int fixupCounter = 0;      // resistor lines of floating pins written
  // The attribute names whose values are being expanded, outermost first;
  // empty between expansions.
  std::vector<std::string> expansionStack;
  // Pins that get a resistor to ground, in the order they were found.
  std::vector<CNetlistPin*> fixupPins;
};

// The program's run state.
CNetlistRunState& NetlistRunState();
