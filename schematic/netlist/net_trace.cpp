// The net tracing of one page: the page's junctions as connections between
// places (wires, bus signals, part pins, port members), and the trace that
// follows them from a pin or port member.
#include "schematic/netlist/net_trace.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "common/ptrlist.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"

namespace {

constexpr int kSignalRoom = 1024;

// An index among count: a given one when it lies inside, none (-1) for
// -1 unless there is exactly one.
int OneOf(int index, std::size_t count) {
  if (index < 0) return count == 1 ? 0 : -1;
  return static_cast<std::size_t>(index) < count ? index : -1;
}

std::tuple<unsigned long, int, int> KeyOf(const CTraceTerm& term) {
  return {term.object ? term.object->GetId() : 0UL, term.kind == CTraceTerm::kPartPin ? term.group : 0, term.member};
}

bool Same(const CTraceTerm& a, const CTraceTerm& b) { return a.object == b.object && KeyOf(a) == KeyOf(b); }

// The traces under way: a trace that meets a place to go on from stacks it
// here and goes on with it first, as a call one level deeper would, without
// the depth of a long net's wires on the call stack.
struct Frame {
  CTraceTerm term;
  int depth = 0;
  std::size_t next = 0;  // the next of the place's connections to follow
};

struct ActiveTrace {
  CNetTrace* trace = nullptr;
  CNetlistConnection* traced = nullptr;
  int* count = nullptr;
  std::vector<Frame> frames;
};

ActiveTrace* g_active = nullptr;

}  // namespace

std::string CNetTrace::LabelName(const char* label) const {
  return pathText + NetlistSignalName(label) + labelSuffix;
}

const std::vector<std::size_t>* CNetTrace::ConnectionsAt(const CTraceTerm& term) const {
  auto found = at.find(KeyOf(term));
  return found == at.end() ? nullptr : &found->second;
}

void CNetTrace::Build() {
  signals.clear();
  connections.clear();
  at.clear();
  CObjFilterIter wires(page->GetWireList(), 1);
  for (CSchObject* o = wires.First(); o; o = wires.Next()) {
    auto* wire = dynamic_cast<CNetObject*>(o);
    const char* label = wire ? wire->GetLabel() : nullptr;
    if (label && *label) signals[o->GetId()].emplace_back(label);
  }
  CObjFilterIter buses(page->GetBusList(), 1);
  for (CSchObject* o = buses.First(); o; o = buses.Next()) {
    auto* bus = dynamic_cast<CNetObject*>(o);
    const char* label = bus ? bus->GetLabel() : nullptr;
    const int count = label && *label ? CountSignalsInName(label) : 0;
    std::vector<std::string>& names = signals[o->GetId()];
    for (int s = 0; s < count; ++s) {
      char signal[kSignalRoom] = "";
      if (!GetSignalInName(label, s, signal, sizeof signal)) break;
      names.emplace_back(signal);
    }
  }

  // The place an entry of a junction end on object stands for.
  auto resolve = [this](CSchObject* object, const PinSignal* entry) {
    CTraceTerm term;
    if (!object) return term;
    const unsigned long id = object->GetId();
    const int pin = entry ? entry->pin : -1;
    const int signal = entry ? entry->signal : -1;
    term.object = object;
    if (dynamic_cast<CNetObject*>(object)) {
      if (!dynamic_cast<CBusSeg*>(object)) {
        term.kind = CTraceTerm::kWire;
        return term;
      }
      auto names = signals.find(id);
      term.member = OneOf(signal, names == signals.end() ? 0 : names->second.size());
      term.kind = term.member < 0 ? CTraceTerm::kNone : CTraceTerm::kBusSignal;
      return term;
    }
    if (auto found = parts.find(id); found != parts.end()) {
      CNetlistPart* part = found->second;
      term.kind = CTraceTerm::kPartPin;
      term.part = part;
      term.group = OneOf(pin, part->pinGroups.size());
      term.member =
          term.group < 0 ? -1 : OneOf(signal, part->pinGroups[static_cast<std::size_t>(term.group)]->members.size());
      return term;
    }
    if (auto found = ports.find(id); found != ports.end()) {
      term.kind = CTraceTerm::kPortMember;
      term.port = found->second;
      term.member = signal < 0 && found->second->pinGroup.members.size() == 1 ? 0 : signal;
      return term;
    }
    term.object = nullptr;
    return term;
  };
  auto connect = [this](const CTraceTerm& a, const CTraceTerm& b) {
    if (a.kind == CTraceTerm::kNone || b.kind == CTraceTerm::kNone) return;
    const std::size_t index = connections.size();
    connections.push_back({a, b, false});
    at[KeyOf(a)].push_back(index);
    if (!Same(a, b)) at[KeyOf(b)].push_back(index);
  };

  CObjFilterIter junctions(page->GetJunctionList(), 1);
  for (CSchObject* o = junctions.First(); o; o = junctions.Next()) {
    auto* j = static_cast<CJunction*>(o);
    CJunctionEnd& e0 = j->End(0);
    CJunctionEnd& e1 = j->End(1);
    // A junction of a bus whose ends name no signal (its entries were never
    // paired) pairs the two ends' signals by name: a labelled wire with the
    // bus signal of its label, two buses signal by signal.
    const bool unpaired = (e0.Count() == 0 || (e0.Count() == 1 && e0.At(0) && e0.At(0)->signal < 0)) &&
                          (e1.Count() == 0 || (e1.Count() == 1 && e1.At(0) && e1.At(0)->signal < 0));
    const bool netObjects = dynamic_cast<CNetObject*>(e0.object) && dynamic_cast<CNetObject*>(e1.object);
    if (unpaired && netObjects && (dynamic_cast<CBusSeg*>(e0.object) || dynamic_cast<CBusSeg*>(e1.object))) {
      auto sa = signals.find(e0.object->GetId()), sb = signals.find(e1.object->GetId());
      if (sa == signals.end() || sb == signals.end()) continue;
      const bool busA = dynamic_cast<CBusSeg*>(e0.object) != nullptr;
      const bool busB = dynamic_cast<CBusSeg*>(e1.object) != nullptr;
      for (std::size_t i = 0; i < sa->second.size(); ++i)
        for (std::size_t k = 0; k < sb->second.size(); ++k) {
          if (CompareSignalNames(sa->second[i].c_str(), sb->second[k].c_str()) != 0) continue;
          CTraceTerm a{busA ? CTraceTerm::kBusSignal : CTraceTerm::kWire, e0.object, nullptr, nullptr, 0,
                       busA ? static_cast<int>(i) : 0};
          CTraceTerm b{busB ? CTraceTerm::kBusSignal : CTraceTerm::kWire, e1.object, nullptr, nullptr, 0,
                       busB ? static_cast<int>(k) : 0};
          connect(a, b);
        }
      continue;
    }
    const int pairs = std::max(1, std::min(e0.Count(), e1.Count()));
    for (int k = 0; k < pairs; ++k)
      connect(resolve(e0.object, k < e0.Count() ? e0.At(k) : nullptr),
              resolve(e1.object, k < e1.Count() ? e1.At(k) : nullptr));
  }
}

int TraceNetConnections(CNetTrace* trace, int depth, const CTraceTerm& from, CNetlistConnection* traced, int* count) {
  if (!trace || !traced) return 0;
  if (g_active && g_active->trace == trace && g_active->traced == traced) {
    // Within the trace: it goes on from here next.
    g_active->frames.push_back({from, depth, 0});
    return 0;
  }
  ActiveTrace active;
  active.trace = trace;
  active.traced = traced;
  active.count = count;
  active.frames.push_back({from, depth, 0});
  ActiveTrace* outer = g_active;
  g_active = &active;
  int result = 0;
  while (!active.frames.empty()) {
    const std::size_t top = active.frames.size() - 1;
    const std::vector<std::size_t>* list = trace->ConnectionsAt(active.frames[top].term);
    if (!list || active.frames[top].next >= list->size()) {
      active.frames.pop_back();
      continue;
    }
    CTraceConnection& connection = trace->connections[(*list)[active.frames[top].next++]];
    if (connection.done) continue;
    connection.done = true;
    const CTraceTerm here = active.frames[top].term;
    const int level = active.frames[top].depth;
    const CTraceTerm other = Same(connection.a, here) ? connection.b : connection.a;
    int code = 0;
    switch (other.kind) {
      case CTraceTerm::kWire:
      case CTraceTerm::kBusSignal:
        code = TraceNetThroughPort(trace, level, other, traced, count);
        break;
      case CTraceTerm::kPartPin:
        if (count) ++*count;
        code = other.part->ConnectReachedPin(trace, level, other, traced, count);
        break;
      case CTraceTerm::kPortMember: {
        if (count) ++*count;
        // An interface port below a block leads to the block's pin: its
        // object and member are the order key; any other port's member net
        // is joined as it is.
        const bool throughBlock = other.port->kind == 'h' && !trace->asSubcircuit;
        CNetlistConnection* joined = nullptr;
        code = other.port->ConnectMember(other.member, throughBlock ? trace->parent : nullptr, &joined);
        if (joined && joined->net && joined->net != traced->net) {
          if (throughBlock && trace->parent)
            traced->JoinConnection(joined, static_cast<long>(other.object->GetId()), other.member);
          else
            traced->net->Absorb(joined->net);
        }
        // The trace goes on with the port's own connections, so that every
        // wire at the port is met by this one trace and the port once.
        code = MergeNetlistResult(code, TraceNetConnections(trace, level + 1, other, traced, count));
        break;
      }
      case CTraceTerm::kNone:
        break;
    }
    result = MergeNetlistResult(result, code);
  }
  g_active = outer;
  return result;
}

int TraceNetThroughPort(CNetTrace* trace, int depth, const CTraceTerm& through, CNetlistConnection* traced,
                        int* count) {
  if (!trace || !traced || !through.object) return 0;
  CNetlistNet* net = traced->net;
  const unsigned long id = through.object->GetId();
  if (through.kind == CTraceTerm::kWire) {
    auto* wire = dynamic_cast<CNetObject*>(through.object);
    const char* label = wire ? wire->GetLabel() : nullptr;
    if (label && *label) net->AddLabelName(trace->LabelName(label).c_str());
    CPtrDList* attributes = through.object->GetAttributes();
    if (attributes && attributes->GetCount() > 0) {
      CNameValueList copies;
      for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) {
        auto* a = static_cast<CAttribute*>(n->data);
        if (a->GetName() && strcasecmp(a->GetName(), "LABEL") != 0) copies.emplace_back(a);
      }
      if (!copies.empty()) traced->CopyAttributes(copies);
    }
  } else {
    auto names = trace->signals.find(id);
    if (names == trace->signals.end() || through.member < 0 ||
        static_cast<std::size_t>(through.member) >= names->second.size())
      return kNetlistErrors;
    net->AddLabelName(trace->LabelName(names->second[static_cast<std::size_t>(through.member)].c_str()).c_str());
  }
  traced->NoteOrder(static_cast<long>(id), 0);
  return TraceNetConnections(trace, depth + 1, through, traced, count);
}

int ConnectPortMembers(CNetTrace* trace, CNetlistPortList* ports) {
  if (!trace || !ports) return 0;
  int result = 0;
  for (auto& port : *ports) {
    if (!port->object) continue;
    auto here = trace->ports.find(port->object->GetId());
    if (here == trace->ports.end() || here->second != port.get()) continue;
    const bool throughBlock = port->kind == 'h' && !trace->asSubcircuit;
    const int members = static_cast<int>(port->pinGroup.members.size());
    for (int m = 0; m < members; ++m) {
      if (port->pinGroup.members[static_cast<std::size_t>(m)]->visited) continue;
      CNetlistConnection* traced = nullptr;
      const int code = port->ConnectMember(m, throughBlock ? trace->parent : nullptr, &traced);
      result = MergeNetlistResult(result, code);
      if (!traced) continue;
      CTraceTerm start{CTraceTerm::kPortMember, port->object, nullptr, port.get(), 0, m};
      int reached = 0;
      result = MergeNetlistResult(result, TraceNetConnections(trace, 0, start, traced, &reached));
    }
  }
  return result;
}
