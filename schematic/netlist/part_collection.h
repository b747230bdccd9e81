// The part side of the netlist builder: the netlist parts of one page with
// their reference designator checks, and the descent into the schematics
// below hierarchical blocks, which leaves one flat part list in which each
// block is followed by every part below it, depth first.
#pragma once

#include <string>
#include <unordered_set>

#include "schematic/netlist/netlist_part.h"

class CHierPath;
class CNetlistBuilder;
class CNetlistNetList;
class CSchematic;
class CSchPage;

// The reference designators met on one level, upper case.
using CRefDesSet = std::unordered_set<std::string>;

// The key a name is compared by without regard to case: upper case.
std::string NameKey(const std::string& name);

// The netlist parts of page's part list, for runKind and mode, appended to
// out; their pins get nets of nets. Outside the packaging run a part needs
// a REFDES that is not blank (2484), not met before on this level
// (refdesSet; 2412) and annotated (no '?', 2411): each failure is reported
// at the part and the part left out. 0 or the first error.
int CollectPageParts(CSchPage* page, int pageNumber, const char* viewName, const CHierPath* path, CNetlistNetList* nets,
                     CRefDesSet* refdesSet, const CNetlistPartContext& context, int runKind, int mode,
                     CNetlistPartList* out);

// For every block of parts with a schematic below it: opens the schematic,
// has builder build it with the block as parent, in the schematic's own
// directory as the current one (the one before is restored afterwards),
// and puts its parts right after the block. 0, 2431 (aborted), 2453
// (warnings only) or an error.
int ExpandBlocks(CNetlistPartList* parts, CNetlistBuilder* builder, CSchematic* design);

// The schematic below block, opened as the block's occurrence below
// parentDesign: 0, 1027 (opened with warnings), 2529 (no schematic name),
// 2500 (no such file) or the design list's error.
int OpenSubschematic(const CNetlistPart* block, CSchematic* parentDesign, CSchematic** child);
// Keeps the child loaded when nlsubsInMemory is on, else releases it; the
// pointer is cleared.
void ReleaseSubschematic(CSchematic** child);

// Every member pin of every group of block needs an interface port of its
// name in child, or a non-blank IPIN(<group name>) attribute of the block;
// each miss is reported (2468). 0 or 2402.
int CheckBlockPins(const CNetlistPart* block, CSchematic* child);

// Takes the pins of part off their nets (the nets are marked dead when
// nothing else is on them), before the part is dropped.
void DetachPartPins(CNetlistPart* part);
// Destroys every part of list and empties it.
void DeletePartList(CNetlistPartList* list);
