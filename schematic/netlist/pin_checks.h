// The checks and marks of a netlist run on its pins and nets: floating
// pins, what each net carries, port names that point at a part pin, and
// the attributes a net gathers from its connections.
#pragma once

#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"

class CNetlistNetList;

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
