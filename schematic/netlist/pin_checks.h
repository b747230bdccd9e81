// The checks and marks of a netlist run on its pins and nets: floating
// pins, what each net carries, port names that point at a part pin, and
// the attributes a net gathers from its connections.
#pragma once

#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"

class CAbortDlg;
class CNetlistNetList;
struct CNetTrace;

// Every member pin alone on its net, without a non-blank "ipin(...)"
// attribute for it. In a simulation run (kind 1) only parts with a
// TEMPLATE count, FLOAT letters n, r and u pass ('r' pins go to the
// fixups) and each other pin is warned of (2492), result 2402; in other
// runs, with reportUnconnected, 2503 and result 2453, once per net (which
// is marked floating). skipNamed: a net with a name is never reported.
int CheckFloatingPins(CNetlistPartList* parts, int runKind, bool reportUnconnected, bool skipNamed);

// Every live net gathers its attributes (CNetlistNet::GatherAttributes):
// 0, or 2453 when a net warned of a conflict.
int GatherNetAttributes(CNetlistNetList* nets);

// The page's pins no trace has reached yet, part by part (the dialog shows
// 100 x index / count; a stop pressed there answers 2431): each starts a
// trace of its own on its net. A pin that reaches no other pin or port
// joins the global net its part's non-blank "ipin(<pin>)" names; an
// unmodeled one (FLOAT=u) that reaches something goes to the fixups and, in
// simulation runs, is warned of (2489, result 2453).
int ConnectRemainingPins(CNetTrace* trace, CNetlistPartList* pageParts, CAbortDlg* progress);
