// What the schematic editor takes from the design-flow code: the known
// implementation views and the ports of a programmable-logic netlist.
//
// Only what the drawable objects call is declared here so far; the
// design-flow code defines it.
#pragma once

class CPtrDList;

// Appends the names of the known implementation views (const char*; the
// texts belong to the tool interface table and live as long as it).
void ListKnownViews(CPtrDList* views);
// The "EXT" records of a programmable-logic netlist file as a new list of
// CPinSpec* (the caller frees it with DeletePinSpecs); null when there are
// none.
CPtrDList* ReadXnfPorts(const char* path);
