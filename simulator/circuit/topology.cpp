// TOPO: topology checks of the analog node graph.
//
// Three passes over the device lists, sharing one work array of N + 1 ints
// (N analog nodes, node 1 ground): connection counts, then "reached from
// ground" marks, then the tree labels of the voltage-loop search. Device
// records keep their nodes as 32-bit numbers right behind the common head,
// in the order written on the line, which is all these passes need.
#include "simulator/circuit/topology.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/devices/device_kind.h"
#include "simulator/program/run_record.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

// Analog-pin records of digital devices count three terminals.
constexpr int kAnalogPinTerminals = 3;

// Analog-pin record of a digital device as the topology sees it.
struct AnalogPin {
  const char* name;
  const std::int32_t* nodes;  // 3 nodes
  int kind;                   // kind 2: a path between its first and third node
};

// The analog-pin records of digital devices are the converter records on
// list '{' (IN/OUT, REF, GND). A DAC (kind 2) drives its output against its
// ground node like a voltage source, so it is a DC path and a voltage-defined
// branch between its first and third node; an ADC (kind 1) only senses.
std::vector<AnalogPin> AnalogPins() {
  std::vector<AnalogPin> pins;
  void** head = DevListHead('{');
  for (auto* c = head ? static_cast<DigConverter*>(*head) : nullptr; c; c = c->link)
    pins.push_back({c->nameEntry && c->nameEntry->name ? c->nameEntry->name : "?", c->nodes,
                    static_cast<int>(c->kind)});
  return pins;
}

std::int32_t* Nodes(DeviceRec* rec) {
  return reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(rec) + sizeof(DeviceRec));
}

const char* NodeName(long n) {
  STEntry* e = STNodeEntry(gSymtab.analog, n);
  return e && e->name ? e->name : "?";
}

void ReportNode(int helpId, const char* format, long node) {
  SendMessageHelpID(__FILE__, __LINE__, helpId);
  MsgItemNodeName(__FILE__, __LINE__, NodeName(node), static_cast<int>(node), 'A');
  SimError(0, format, NodeName(node));
}

// The work array, freed on every way out.
class WorkArray {
 public:
  explicit WorkArray(long n) : cells_(static_cast<int*>(MemAlloc(sizeof(int) * (n + 1)))), n_(n) {}
  ~WorkArray() { MemFree(cells_); }
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;
  void Clear() {
    for (long i = 0; i <= n_; ++i) cells_[i] = 0;
  }
  int& operator[](long i) { return cells_[i]; }
  bool Valid() const { return cells_ != nullptr; }

 private:
  int* cells_;
  long n_;
};

bool InRange(long node, long n) { return node >= 1 && node <= n; }

// --- connection count ------------------------------------------------------------

// Returns true when something was reported.
bool CountConnections(WorkArray& w, long n) {
  bool reported = false;
  w.Clear();
  auto add = [&](const char* name, int position, long node, int amount) {
    if (node < 0 || node > n) {
      SendMessageHelpID(__FILE__, __LINE__, 423);
      SimError(SE_INTERNAL, "Dev=%s, n=%d node#=%d\n", name, position, static_cast<int>(node));
      reported = true;
      return;
    }
    w[node] += amount;
  };
  for (const DeviceKind& kind : gDeviceKinds) {
    const DeviceTopology& t = kind.topology;
    if (t.countedTerminals == 0) continue;
    for (DeviceRec* d = GetHeads(kind.letter); d; d = d->link) {
      const std::int32_t* nodes = Nodes(d);
      for (int round = 0; round < t.connectionsPerTerminal; ++round)
        for (int i = 0; i < t.countedTerminals; ++i) add(d->name, i + 1, nodes[i], 1);
      if (t.bulkConnections > 0)
        add(d->name, t.countedTerminals + 1, nodes[t.countedTerminals], t.bulkConnections);
    }
  }
  for (const AnalogPin& p : AnalogPins())
    for (int i = 0; i < kAnalogPinTerminals; ++i) add(p.name, i + 1, p.nodes[i], 1);

  // A voltage-defined branch may hang one end on an otherwise unconnected node.
  for (const DeviceKind& kind : gDeviceKinds) {
    if (!kind.topology.voltageBranch) continue;
    for (DeviceRec* d = GetHeads(kind.letter); d; d = d->link) {
      const std::int32_t* nodes = Nodes(d);
      if (!InRange(nodes[0], n) || !InRange(nodes[1], n)) continue;
      if (w[nodes[0]] == 1 && w[nodes[1]] > 1)
        w[nodes[0]] = 2;
      else if (w[nodes[1]] == 1 && w[nodes[0]] > 1)
        w[nodes[1]] = 2;
    }
  }

  for (long node = 2; node <= n; ++node) {
    if (w[node] == 0) {
      ReportNode(420, "Node %s is undefined", node);
      reported = true;
    } else if (w[node] == 1) {
      ReportNode(-421, "Less than 2 connections at node %s", node);
      reported = true;
    }
  }
  return reported;
}

// --- DC path to ground -----------------------------------------------------------

// Marks every node of a path (the set of terminals it joins, TerminalSet)
// when some but not all are reached. True when it marked anything.
bool JoinPath(WorkArray& w, long n, const std::int32_t* nodes, unsigned terminals) {
  bool anyReached = false, anyOpen = false;
  for (int i = 0; terminals >> i != 0; ++i) {
    if (!(terminals >> i & 1u)) continue;
    const long node = nodes[i];
    if (!InRange(node, n)) continue;
    (w[node] ? anyReached : anyOpen) = true;
  }
  if (!anyReached || !anyOpen) return false;
  for (int i = 0; terminals >> i != 0; ++i)
    if ((terminals >> i & 1u) && InRange(nodes[i], n)) w[nodes[i]] = 1;
  return true;
}

// Joins every DC path through one device; true when any marked a node.
bool JoinDevice(WorkArray& w, long n, const DeviceTopology& t, const std::int32_t* nodes) {
  bool changed = false;
  for (unsigned path : t.dcPaths) {
    if (path == 0) break;
    if (JoinPath(w, n, nodes, path)) changed = true;
  }
  return changed;
}

// Returns 1 when something was reported, -1 on a stop request, else 0.
int CheckDcPaths(WorkArray& w, long n) {
  w.Clear();
  w[1] = 1;
  bool changed = true;
  while (changed) {
    changed = false;
    for (const DeviceKind& kind : gDeviceKinds) {
      // Current sources, capacitors and current-output controlled sources
      // have no DC path.
      if (kind.topology.dcPaths[0] != 0)
        for (DeviceRec* d = GetHeads(kind.letter); d; d = d->link)
          if (JoinDevice(w, n, kind.topology, Nodes(d))) changed = true;
      if (PollUserAbort(0) == kRunTerminate) {
        g_runFlags.stop = 1;
        return -1;
      }
    }
    for (const AnalogPin& p : AnalogPins())
      if (p.kind == 2 && JoinPath(w, n, p.nodes, TerminalSet({1, 3}))) changed = true;
  }
  bool reported = false;
  for (long node = 2; node <= n; ++node) {
    if (!w[node]) {
      ReportNode(-422, "Node %s is floating", node);
      reported = true;
    }
  }
  return reported ? 1 : 0;
}

// --- loops of voltage-defined branches ---------------------------------------------

struct Branch {
  const char* name;
  long b, c;
};

// Branches kind by kind in the table's letter order (E, H, L, V), each
// kind newest first. The circuit checks have put the lists into statement
// order by now (ReverseReaderLists), so each list is taken from its end; of
// two parallel sources the one written first is then the one that closes
// the loop.
std::vector<Branch> VoltageBranches(long n) {
  std::vector<Branch> branches;
  for (const DeviceKind& kind : gDeviceKinds) {
    if (!kind.topology.voltageBranch && !kind.topology.inductiveBranch) continue;
    std::vector<Branch> ofKind;
    for (DeviceRec* d = GetHeads(kind.letter); d; d = d->link) {
      // The sources a transmission line made as part of itself are not
      // voltage-loop branches.
      if (kind.partOfLine(d)) continue;
      const std::int32_t* nodes = Nodes(d);
      if (!InRange(nodes[0], n) || !InRange(nodes[1], n)) continue;
      ofKind.push_back({d->name, nodes[0], nodes[1]});
    }
    branches.insert(branches.end(), ofKind.rbegin(), ofKind.rend());
  }
  const std::vector<AnalogPin> pins = AnalogPins();
  for (auto p = pins.rbegin(); p != pins.rend(); ++p)
    if (p->kind == 2 && InRange(p->nodes[0], n) && InRange(p->nodes[2], n))
      branches.push_back({p->name, p->nodes[0], p->nodes[2]});
  return branches;
}

// Returns true when a loop was reported (the first one only).
bool CheckVoltageLoops(WorkArray& w, long n) {
  const std::vector<Branch> branches = VoltageBranches(n);
  if (branches.empty()) return false;
  // Each search marks only the root and the nodes it reaches: those are
  // put back to 0 afterwards, instead of clearing all n nodes per root.
  std::vector<long> marked;
  w.Clear();
  for (long root = 1; root <= n; ++root) {
    for (long node : marked) w[node] = 0;
    marked.clear();
    marked.push_back(root);
    w[root] = -1;
    bool changed = true;
    while (changed) {
      changed = false;
      for (std::size_t i = 0; i < branches.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const long b = branches[i].b, c = branches[i].c;
        if (w[b] == k || w[c] == k) continue;
        long other;
        if (w[b] != 0) {
          if (w[b] == -1) w[b] = k;
          other = c;
        } else {
          if (w[c] == 0) continue;
          if (w[c] == -1) w[c] = k;
          other = b;
        }
        if (w[other] != 0) {
          SendMessageHelpID(__FILE__, __LINE__, -424);
          MsgItemSetDevice(__FILE__, __LINE__, branches[i].name);
          SimError(0,
                   "Voltage source and/or inductor loop involving %s\n"
                   "You may break the loop by adding a series resistance",
                   branches[i].name);
          return true;
        }
        w[other] = k;
        marked.push_back(other);
        changed = true;
      }
    }
  }
  return false;
}

}  // namespace

int CheckTopology() {
  if (!gSymtab.analog) return 0;
  const long n = gSymtab.analog->count;
  WorkArray w(n);
  if (!w.Valid()) return 1;
  bool reported = CountConnections(w, n);
  const int dc = CheckDcPaths(w, n);
  if (dc < 0) return 1;
  if (dc > 0) reported = true;
  if (CheckVoltageLoops(w, n)) reported = true;
  return reported ? 1 : 0;
}
