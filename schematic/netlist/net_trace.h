// The net tracing of one page of the netlist builder. A page's connections
// are its junctions: each ties two objects, pairing their pins or signals
// entry by entry. A trace starts at a part's member pin (or a port's member)
// on that pin's net and follows every connection not yet done: through wires
// and bus signals, whose labels name the traced net and whose attributes go
// onto its connection, to the pins and ports beyond, whose nets the traced
// net takes in. Wires no trace reaches take no part in the netlist.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"

class CNetlistBuilder;
class CSchObject;
class CSchPage;

// A place a trace stands on: a wire, one signal of a bus, one member pin of
// a part's pin group, one member of a port.
struct CTraceTerm {
  enum Kind { kNone, kWire, kBusSignal, kPartPin, kPortMember };
  Kind kind = kNone;
  CSchObject* object = nullptr;
  CNetlistPart* part = nullptr;  // kPartPin
  CNetlistPort* port = nullptr;  // kPortMember
  int group = 0;                 // kPartPin: the pin group, -1 when the part has none such
  int member = 0;                // the member of the group, the bus signal or the port member (-1: a port's only one)
};

// One pair of a junction: the two places it ties.
struct CTraceConnection {
  CTraceTerm a, b;
  bool done = false;
};

// The state of the tracing of one page.
struct CNetTrace {
  // The page's connections, indexed by the places they touch.
  void Build();
  // The connections that touch term.
  const std::vector<std::size_t>* ConnectionsAt(const CTraceTerm& term) const;
  // The label name a label of this level gives (path text, the label's
  // signal name, the local-label page suffix).
  std::string LabelName(const char* label) const;

  CNetlistBuilder* builder = nullptr;
  CSchPage* page = nullptr;
  int pageNo = 0;
  const CHierPath* path = nullptr;
  std::string pathText;
  CNetlistPart* parent = nullptr;  // the block above this level, or none
  bool asSubcircuit = false;
  std::string labelSuffix;  // the local-label page suffix, or empty
  int result = 0;

  std::unordered_map<unsigned long, CNetlistPart*> parts;  // the page's parts by object id
  std::unordered_map<unsigned long, CNetlistPort*> ports;  // the page's ports by object id
  // A bus's signals and a labelled wire's label, as written.
  std::unordered_map<unsigned long, std::vector<std::string>> signals;
  std::vector<CTraceConnection> connections;
  std::map<std::tuple<unsigned long, int, int>, std::vector<std::size_t>> at;
};

// Follows every connection at from not yet done, for the net of traced
// (the connection of the pin or port member the trace started at): a wire
// or bus signal through TraceNetThroughPort, a part pin through
// CNetlistPart::ConnectReachedPin, a port member through
// CNetlistPort::ConnectMember, each and on from there. *count goes up for
// every pin and port reached. 0 or the first error.
int TraceNetConnections(CNetTrace* trace, int depth, const CTraceTerm& from, CNetlistConnection* traced, int* count);
// A wire or a bus signal met by a trace: its label (the bus signal's
// name) names the traced net as a label name, the wire's attributes but
// LABEL go onto traced, its object number becomes an order key of the net,
// and the trace goes on one level deeper from it.
int TraceNetThroughPort(CNetTrace* trace, int depth, const CTraceTerm& through, CNetlistConnection* traced,
                        int* count);
// The trace from every port member of ports on this page not yet visited:
// an interface port below a block traces the net of the block's pin of its
// name (2486 and 2402 when the block has none), any other port its
// member's own net. 0 or the first error.
int ConnectPortMembers(CNetTrace* trace, CNetlistPortList* ports);
