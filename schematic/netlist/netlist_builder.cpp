#include "schematic/netlist/netlist_builder.h"

int CNetlistBuilder::Build(CSchematic* /*schematic*/, bool /*expandHierarchy*/, bool /*asSubcircuit*/,
                           const CHierPath* /*hierPath*/, CNetlistPart* /*parentParts*/,
                           CNetlistPartList* /*parts*/) {
  return 0;
}

void ReleaseKeptChildren() {}

int JoinPinReferences(CNetlistPartList* /*parts*/, CNetlistPortList* /*ports*/) { return 0; }

int MarkNets(CNetlistPartList* /*parts*/, CNetlistPortList* /*ports*/) { return 0; }
