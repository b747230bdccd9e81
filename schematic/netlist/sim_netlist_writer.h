// The simulation netlist writer: from the flat parts, ports and nets of one
// run it writes the simulator's three files (circuit file, netlist or
// subcircuit file, alias file). Made by the run for one write.
#pragma once

#include <string>
#include <vector>

#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"
#include "schematic/netlist/netlist_writer.h"

class CNetlistPin;
class CSchematic;

// What the design-unit requests of an FPGA-implemented design or part hold;
// the FPGA flow consumes them.
struct CDesignUnitRequest {
  std::string implementation;  // the IMPL value
  std::string path;            // the schematic file
  std::string identifier;      // the part's identifier or the design's title
  std::string hierPath;        // the hierarchical path
};

using CDesignUnitRequestList = std::vector<CDesignUnitRequest>;

class CSimNetlistWriter : public CNetlistWriter {
 public:
  CSimNetlistWriter(const CToolOutput* target, const char* layoutName);
  ~CSimNetlistWriter() override;

  // Writes the three files; 0 or the first error code.
  int Write(CSchematic* design, bool asSubcircuit, CNetlistPartList* parts, CNetlistPortList* ports,
            CNetlistNetList* nets, CZovadMarkerList* markers, bool writeOp,
            std::vector<CNetlistPin*>* pinFixups, int* changedIndicator,
            CDesignUnitRequestList* modelRequests);
};
