// The program's netlist run state.
#include "schematic/netlist/netlist_run_state.h"

void CNetlistRunState::Reset() { *this = CNetlistRunState(); }

CNetlistRunState& NetlistRunState() {
  static CNetlistRunState state;
  return state;
}
