// The ports a netlist run collects: every global port, and when a design is
// netlisted as a subcircuit also its interface ports. The builder makes
// them while it walks the pages; the checks, the net naming and the writers
// read them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/netlist/netlist_part.h"

class CSchObject;

class CNetlistPort {
 public:
  CSchObject* object = nullptr;  // the placed port (borrowed)
  int x = 0, y = 0;              // its position
  int page = 0;                  // the page it lies on
  char kind = 'g';               // 'g' global, 'h' interface port, 'o' off-page connector
  std::string name;              // the port's name
  std::string external;          // the EXTERNAL value; empty when the port has none
  bool hasExternal = false;      // whether it has an EXTERNAL attribute at all
  std::unique_ptr<CNameValueList> attributes;  // its other attributes, or none
  long sequence = 0;             // the run's port counter
  CNetlistPinGroup pinGroup;     // one group named after the port
};

using CNetlistPortList = std::vector<std::unique_ptr<CNetlistPort>>;
