// What the schematic editor takes from the design-flow code: the known
// implementation views and the ports of a programmable-logic netlist.
//
// The view list is the names of the tool interface table's rows
// (tool_interfaces.cpp); the pins are read by fpga_files.cpp.
#pragma once

class CPtrDList;

// Appends the names of the known implementation views, every row of the
// program's tool interface table in its order (const char*; the texts
// belong to the table and live as long as it). Nothing before the table is
// built.
void ListKnownViews(CPtrDList* views);
// The external pins ("EXT" lines) of an XNF netlist file as a new list of
// CPinSpec* (the caller frees it with DeletePinSpecs): names in upper case,
// a bus "A<0-7>" as "A[0:7]" with the single-bit pins it covers left out;
// directions I, O and B ('i', 'o', 'b'), lines with another one skipped.
// Null when the file cannot be read or yields no pin.
CPtrDList* ReadXnfExternalPins(const char* path);
