// The simulation netlister's side of the signal-integrity link: the line
// models of the routed board written from its transmission-line file
// (".tln") into a side file, the schematic pins moved onto the models'
// nodes, and that side file appended to the netlist under a banner. Also
// the lookup of a part pin by reference designator and pin, which the
// model step uses to tie each board pin to its schematic pin and the
// netlist run to join a port named after a part pin to that pin.
#pragma once

#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"

class CManagedFile;
class CSchematic;
class CToolOutput;
struct CTlineSelectEntry;

// The pin of the part named name whose pin number (or pin name, when
// byPinName) is pinId, letter case ignored. A name holding '.' is
// hierarchical and is matched against the part's path text followed by its
// reference; a part's reference is its PKGREF (its REFDES when it has none,
// or always when byPinName). When several parts match, the last one's pin
// is answered; null when none does.
CNetlistPin* FindPartPin(const char* name, const char* pinId, const CNetlistPartList& parts, bool byPinName);

// Writes the line models of the design's ".tln" file into outputPath and
// re-routes every board pin found among the parts onto its model node (a
// net of nets, made when needed). selection (count entries, may be null)
// restricts the signals to those whose entry is flagged; lineFileText is the
// minimum length of a distributed line. 0; -1 when the ".tln" file cannot
// be read; 2402 after a board pin that is missing or on another schematic
// net than the signal's first pin (each reported).
int WriteParasiticModels(CSchematic* design, const CToolOutput* target, int selectionCount,
                         const CTlineSelectEntry* selection, CNetlistPartList* parts, CNetlistNetList* nets,
                         const char* lineFileText, const char* outputPath);

// Appends the banner and every line of the file at path (none when it is
// missing) to the netlist. 0 or the first write error.
int AppendParasitics(CManagedFile* netlistFile, const char* path);
