// The ports a netlist run collects: every global port, and when a design is
// netlisted as a subcircuit also its interface ports. The builder makes
// them while it walks the pages; the checks, the net naming and the writers
// read them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/netlist/netlist_part.h"

class CHierPath;
class CNetlistConnection;
class CNetlistNet;
class CNetlistNetList;
class CSchObject;

class CNetlistPort {
 public:
  // The record of the placed port object on page: its kind, its name (the
  // LABEL; an off-page connector's from the widest label of its wires,
  // behind the path's text) and one member per signal of the name, each on
  // the net of its name in nets (found or made, so that ports of one name
  // share a net). *result receives 0, 2401 (no name for an off-page
  // connector, or a port without pins), 2402 (no usable name) or 2413 (a
  // wire label that stands for no signal). Nets are only made for a port
  // without error.
  CNetlistPort(CSchObject* object, int page, const CHierPath* path, CNetlistNetList* nets, int* result, long sequence);
  CNetlistPort() = default;
  CNetlistPort(const CNetlistPort&) = delete;
  CNetlistPort& operator=(const CNetlistPort&) = delete;

  // The connection whose net the builder's trace joins for member index
  // (-1: the only member) when it reaches the port: an interface port below
  // a block gives the block pin of the member's name (parentBlock, null at
  // the top level or for other ports); any other port its member's own.
  // The member is marked visited; one already visited is passed over (0,
  // *connection null). 0 with *connection set; 2401 for a
  // member index beyond the group (2493 reported); 2402 when the block has
  // no such pin (error 2486 reported, *connection null).
  int ConnectMember(int member, CNetlistPart* parentBlock, CNetlistConnection** connection);
  // An interface port's member whose connection is the only pin link of
  // its net kills that net; the connection is freed.
  void DropDanglingInterfacePins();
  // Takes every member's connection off its net (before the port is
  // destroyed while the nets live on).
  void DetachFromNets();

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
