// The one driver every netlist of the schematic editor goes through: the
// simulation and signal-integrity netlists, the layout and interchange
// netlists, the FPGA blocks, the electrical rule check and the packaging
// pass.
#pragma once

#include <ctime>

#include "schematic/netlist/sim_netlist_writer.h"

class CHierPath;
class CSchematic;
class CToolOutput;

// Runs one netlist of schematic for target: 0, 2431 (aborted), 2453
// (warnings only) or the string id of the first error.
int NetlistSchematic(const CToolOutput* target, CSchematic* schematic, bool write, bool asSubcircuit,
                     bool expandHierarchy, CNetlistPartList* partList, int collectMode,
                     int* changedIndicator, std::time_t timeStamp, CDesignUnitRequestList* fpgaRequests,
                     bool reportOutcome, CSchematic* parentSchematic, const CHierPath* hierPath);

// Tells the user how a run ended.
void ReportNetlistOutcome(int result, CSchematic* schematic);
