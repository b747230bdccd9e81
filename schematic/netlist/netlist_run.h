// The one driver every netlist of the schematic editor goes through: the
// simulation and signal-integrity netlists, the layout and interchange
// netlists, the FPGA blocks, the electrical rule check and the packaging
// pass.
#pragma once

#include <ctime>

#include "schematic/netlist/sim_netlist_writer.h"

class CAbortDlg;
class CHierPath;
class CSchematic;
class CStatusRecord;
class CToolOutput;

// Runs one netlist of schematic for target: 0, 2431 (aborted), 2453
// (warnings only) or the string id of the first error.
int NetlistSchematic(const CToolOutput* target, CSchematic* schematic, bool write, bool asSubcircuit,
                     bool expandHierarchy, CNetlistPartList* partList, int collectMode,
                     int* changedIndicator, std::time_t timeStamp, CDesignUnitRequestList* fpgaRequests,
                     bool reportOutcome, CSchematic* parentSchematic, const CHierPath* hierPath);

// The run's code after a step: the step's code when it is 2431 (an abort
// always wins), or when it is nonzero and current is 0 or 2453 (warnings
// only); else current (a first error sticks).
int MergeNetlistResult(int current, int step);

// Tells the user how a run ended.
void ReportNetlistOutcome(int result, CSchematic* schematic);

// The blocks of an FPGA netlist run and the target they are netlisted for.
// The blocks themselves come with the FPGA flow; the run reads the target.
struct CNetlistBlockList {
  const CToolOutput* target = nullptr;
};

// The FPGA block loop of an XNF target: every FPGA implementation of the
// design (the design itself when it is one as a whole, else its blocks
// implemented for an FPGA family) gets its XNF file. 0, 2431 (stopped) or
// the first failure; 1 without target or schematic. The block list is not
// read yet: the loop always collects the implementations itself.
int NetlistFpgaBlocks(const CToolOutput* target, CSchematic* schematic, std::time_t timeStamp, bool forceAll,
                      const CNetlistBlockList* blockList);

// The status letter of a target's runs: 'p' packaging, 'n' simulation, 'i'
// signal-integrity, layout and FPGA netlists, 'u' temporary layout and
// unknown kinds.
char NetlistStatusLetter(const CToolOutput* target);
// Whether the status record of the letter carries the target's name.
bool NetlistStatusNamed(const CToolOutput* target);

// The progress dialog the runs show. The program installs its own; without
// one a run makes one of its own. Answers the dialog in use (null outside a
// run when none was installed).
void SetNetlistProgressDialog(CAbortDlg* dialog);
CAbortDlg* NetlistProgress();
