// The netlist builder: one schematic (all its pages and, through the
// hierarchy descent, everything below it) into the parts, ports, nets and
// viewer markers that a netlist run checks, names and writes. Made by the
// run for one build; everything it points at is borrowed.
#pragma once

#include <string>

#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"
#include "schematic/netlist/sim_netlist_writer.h"

class CHierPath;
class CNameSet;
class CPtrList;
class CSchematic;

class CNetlistBuilder {
 public:
  // Builds schematic into the lists: 0, 2431, 2453 or the first error.
  int Build(CSchematic* schematic, bool expandHierarchy, bool asSubcircuit, const CHierPath* hierPath,
            CNetlistPart* parentParts, CNetlistPartList* parts);

  int kind = 1;                          // the target kind
  CPtrList* libraryList = nullptr;       // library names for the board editor's writer, or null
  CNetlistPortList* portList = nullptr;
  CNetlistNetList* netList = nullptr;
  CZovadMarkerList* markerList = nullptr;
  int* opRequest = nullptr;              // set to 1 when a page asks for an operating point
  CNameSet* userNames = nullptr;         // user net names
  CNameSet* generatedNames = nullptr;    // generated net names
  CNameSet* reportedNames = nullptr;     // conflicts already reported
  CNameSet* stringPool = nullptr;        // the part collection's strings
  std::string viewName;                  // the target's view name
  int collectMode = 2;
};

// After a build: the child designs the hierarchy descent kept loaded are
// released.
void ReleaseKeptChildren();

// The nets of ports named after a part pin ("U1:3") join that pin's net.
int JoinPinReferences(CNetlistPartList* parts, CNetlistPortList* ports);
// Marks each net with what is on it and names nets after their ports.
int MarkNets(CNetlistPartList* parts, CNetlistPortList* ports);
