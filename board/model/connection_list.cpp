#include "board/model/connection_list.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "board/model/attribute_keys.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/component.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/layer_messages.h"
#include "board/model/net.h"
#include "board/model/net_connectivity.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/token_reader.h"
#include "common/mvrecord.h"

namespace {

// Squared distances at or above this never count as near.
constexpr double kFarAway = 1000000.0;

PCBConnectionEnd FirstEnd(const PCBConnection& c) { return {c.x1, c.y1, c.componentId1, c.pinId1, c.pin1}; }
PCBConnectionEnd SecondEnd(const PCBConnection& c) { return {c.x2, c.y2, c.componentId2, c.pinId2, c.pin2}; }

bool HoldsPin(const std::vector<PCBConnectionEnd>& ends, std::int32_t pinId) {
  for (const PCBConnectionEnd& end : ends)
    if (end.pinId == pinId) return true;
  return false;
}

// The distinct pins of the connections of list: both ends of each, the
// first end first.
std::vector<PCBConnectionEnd> DistinctPins(ConnectionIter& list) {
  std::vector<PCBConnectionEnd> pins;
  for (CPtrDListNode* node = list.Items()->GetHead(); node != nullptr; node = node->next) {
    const PCBConnection& c = *static_cast<PCBConnection*>(node->data);
    for (const PCBConnectionEnd& end : {FirstEnd(c), SecondEnd(c)})
      if (!HoldsPin(pins, end.pinId)) pins.push_back(end);
  }
  return pins;
}

double SquaredDistance(const PCBConnectionEnd& a, const PCBConnectionEnd& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The context new connections are made in: the canvas's design gives their
// layer.
PCBItemContext ContextOf(PCBCanvas* canvas) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas != nullptr ? canvas->design : nullptr;
  ctx.layers = ctx.design != nullptr ? ctx.design->GetLayerTable() : nullptr;
  return ctx;
}

// A connection from a to b appended to list: false when memory runs out.
bool AppendLink(ConnectionIter& list, const PCBConnectionEnd& a, const PCBConnectionEnd& b, PCBItemContext* ctx,
                std::int32_t nodeA = 0, std::int32_t nodeB = 0) {
  auto* link = new (std::nothrow) PCBConnection(&a, &b, ctx);
  if (link == nullptr) return false;
  link->node1 = nodeA;
  link->node2 = nodeB;
  list.AddOwned(link);
  return true;
}

// The net's name for the messages ("" when it has none).
std::string NetNameOf(PCBItem* net) {
  if (net == nullptr) return "";
  PCBAttribute name(PCBKey::NETNAME);
  if (!net->GetAttributeIn(nullptr, &name) || name.GetValue() == nullptr) return "";
  return name.GetValue();
}

// The report name of the pin with id pinId ("REFDES.PIN"): false when the
// design does not resolve the id. A name longer than the report's column
// is kept whole: leaving its connection out would hide unrouted copper.
bool EndName(PCBDesign* design, std::int32_t pinId, std::string* name) {
  PCBItem* component = nullptr;
  PCBItem* pin = nullptr;
  if (design->FindPinById(pinId, &component, &pin) != 0) return false;
  PCBItemContext unit;
  unit.design = design;
  PCBAttribute refdes(PCBKey::REFDES);
  PCBAttribute number(PCBKey::PINNUMBER);
  if (!component->GetAttributeIn(&unit, &refdes) || !pin->GetAttributeIn(&unit, &number)) return false;
  *name = std::string(refdes.GetValue() ? refdes.GetValue() : "") + "." + (number.GetValue() ? number.GetValue() : "");
  return true;
}

// One "REFDES.PIN" of a "+" line from position: the reference before the
// first "." and the pin name after it up to a blank or tab. 1 when both
// are there.
int ReadPinName(const char* line, int* position, std::string* refdes, std::string* pin) {
  const int length = static_cast<int>(std::strlen(line));
  while (*position < length && (line[*position] == ' ' || line[*position] == '\t')) ++*position;
  if (*position >= length) return 0;
  // Buffers as long as the line: no name is cut, so a cut name can never
  // find another pin.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  const int size = length + 1;
  GetToken(buffer.data(), size, line, position, ". \t");
  *refdes = buffer.data();
  if (line[*position] != '.') return 0;
  ++*position;
  if (line[*position] == ' ' || line[*position] == '\t' || line[*position] == '\0') return 0;
  GetToken(buffer.data(), size, line, position, nullptr);
  *pin = buffer.data();
  return !refdes->empty() && !pin->empty() ? 1 : 0;
}

// The owner the grouping asks: a net whose only list is the connection
// list being built.
class LinkOnlyOwner : public NetConnectivityOwner {
 public:
  explicit LinkOnlyOwner(ConnectionIter* links) : m_links(links) {}
  ConnectionIter* GetConnections() override { return m_links; }
  SegmentIter* GetSegments() override { return nullptr; }
  ViaIter* GetVias() override { return nullptr; }
  int CountAreaFills() override { return 0; }
  NetConnectivityFill* GetAreaFill(int) override { return nullptr; }
  // Only the connections join here: no canvas is kept and no terminal
  // takes part.
  void SetConnectivityCanvas(PCBCanvas*) override {}
  int CollectTerminals(PCBCanvas*, std::vector<PCBNetTerminal*>*) override { return 0; }

 private:
  ConnectionIter* m_links;
};

}  // namespace

template <>
ConnectionIter* ConnectionIter::Rebuild(PCBCanvas* canvas, PCBItem*, std::vector<PCBConnectionEnd>* leaving) {
  std::unique_ptr<ConnectionIter> rebuilt(new (std::nothrow) ConnectionIter);
  if (rebuilt == nullptr) return nullptr;
  PCBDesign* design = canvas != nullptr ? canvas->design : nullptr;
  BackwardEcoLog* log = design != nullptr ? design->GetBackAnnotationLog() : nullptr;
  std::vector<PCBConnectionEnd> kept;
  std::vector<PCBConnectionEnd> logged;
  for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
    const PCBConnection& c = *MemberOf(node);
    for (const PCBConnectionEnd& end : {FirstEnd(c), SecondEnd(c)}) {
      if (leaving != nullptr && HoldsPin(*leaving, end.pinId)) {
        // The schematic learns once of each pin that leaves.
        if (log != nullptr && log->IsLogging() && !HoldsPin(logged, end.pinId)) {
          PCBItem* component = nullptr;
          PCBItem* pin = end.pin;
          if (design->FindPinById(end.pinId, &component, pin == nullptr ? &pin : nullptr) == 0)
            log->NotePinDropped(dynamic_cast<PCBComponent*>(component), dynamic_cast<PCBNetTerminal*>(pin));
          logged.push_back(end);
        }
        continue;
      }
      if (!HoldsPin(kept, end.pinId)) kept.push_back(end);
    }
  }
  // A pin alone is no net: it leaves with the others.
  if (kept.size() == 1 && leaving != nullptr) leaving->push_back(kept[0]);
  PCBItemContext ctx = ContextOf(canvas);
  for (std::size_t i = 1; i < kept.size(); ++i)
    if (!AppendLink(*rebuilt, kept[i - 1], kept[i], &ctx)) return nullptr;
  return rebuilt.release();
}

template <>
ConnectionIter* ConnectionIter::Optimise(PCBCanvas* canvas, PCBItem* net) {
  const int connections = Count();
  if (connections < 2) return this;
  std::vector<PCBConnectionEnd> nodes = DistinctPins(*this);
  const int n = static_cast<int>(nodes.size());
  if (connections >= n) {
    // A tree over n pins has n - 1 links: more mean the list was not kept
    // as it should have been.
    const std::string name = NetNameOf(net);
    BoardDiagReporter().ReportWarning(BOARD_MSG_EXCESS_RATS, name.c_str());
    if (connections > n) BoardDiagReporter().ReportWarning(BOARD_MSG_RATS_CHECKSUM, name.c_str());
    if (CMessageViewerClient* viewer = BoardDiagReporter().GetViewerClient()) viewer->BringToTop();
  }

  std::unique_ptr<ConnectionIter> links(new (std::nothrow) ConnectionIter);
  if (links == nullptr) return nullptr;
  PCBItemContext ctx = ContextOf(canvas);
  // Each link carries the node numbers (index + 1) of its two pins, which
  // the grouping below joins.
  std::vector<int> nearest(static_cast<std::size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    double best = kFarAway;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const double d = SquaredDistance(nodes[i], nodes[j]);
      if (d < best) {
        best = d;
        nearest[i] = j;
      }
    }
    const int j = nearest[i];
    if (j < 0) continue;
    // An earlier node whose nearest is this one has made the link already
    // (its own link is never skipped: that would need its nearest to come
    // before it).
    if (j < i && nearest[j] == i) continue;
    if (!AppendLink(*links, nodes[i], nodes[j], &ctx, i + 1, j + 1)) return nullptr;
  }

  // The nearest-neighbour links form a forest of n - links trees.
  const int groups = n - links->Count();
  if (groups > 1) {
    std::vector<int> group(static_cast<std::size_t>(n), 0);
    LinkOnlyOwner owner(links.get());
    NetConnectivity sets(&owner, NET_CONNECTIVITY_CONNECTIONS);
    for (int g = 1; g <= groups; ++g) {
      int first = 0;
      while (first < n && group[first] != 0) ++first;
      if (first == n) break;
      group[first] = g;
      for (int v = first + 1; v < n; ++v) {
        if (group[v] != 0) continue;
        if (sets.AreConnected(canvas, static_cast<std::uint32_t>(first + 1), static_cast<std::uint32_t>(v + 1), 0))
          group[v] = g;
      }
    }
    // The groups join group 1 one by one, each time by the closest pair u
    // (in group 1), v (outside), ties to the smaller u, then the smaller v:
    // the pair a scan of every u, then every v, in node order keeps with a
    // strict comparison. Each node outside keeps its closest node inside
    // (and the distance), brought up to date as nodes come in, so a join
    // costs one pass over the nodes.
    std::vector<double> closest(static_cast<std::size_t>(n), kFarAway);
    std::vector<int> from(static_cast<std::size_t>(n), -1);
    auto comeIn = [&](int w) {
      for (int v = 0; v < n; ++v) {
        if (group[v] == 1) continue;
        const double d = SquaredDistance(nodes[w], nodes[v]);
        if (d < closest[v] || (d == closest[v] && from[v] >= 0 && w < from[v])) {
          closest[v] = d;
          from[v] = w;
        }
      }
    };
    for (int w = 0; w < n; ++w)
      if (group[w] == 1) comeIn(w);
    for (int join = 1; join < groups; ++join) {
      int bestV = -1;
      for (int v = 0; v < n; ++v) {
        if (group[v] == 1 || from[v] < 0) continue;
        if (bestV < 0 || closest[v] < closest[bestV] || (closest[v] == closest[bestV] && from[v] < from[bestV]))
          bestV = v;
      }
      // What is left lies too far away to be joined.
      if (bestV < 0) break;
      const int bestU = from[bestV];
      const int joined = group[bestV];
      std::vector<int> arrived;
      for (int v = 0; v < n; ++v)
        if (group[v] == joined) {
          group[v] = 1;
          arrived.push_back(v);
        }
      if (!AppendLink(*links, nodes[bestU], nodes[bestV], &ctx, bestU + 1, bestV + 1)) return nullptr;
      for (int w : arrived) comeIn(w);
    }
  }
  return links.release();
}

template <>
int ConnectionIter::Retarget(PolyItemIter* pins) {
  // The borrowed connections, those in front of the mark, are the shared
  // ones. The marked one is this list's own: copying it would leave the
  // original in nobody's list, so it and the others after it are changed
  // in place, whatever flag an older walk left on them.
  const int borrowed = BorrowedCount();
  int index = 0;
  for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next, ++index) {
    if (index < borrowed)
      MemberOf(node)->flags |= kPCBConnectionShared;
    else
      MemberOf(node)->flags &= ~kPCBConnectionShared;
  }
  if (pins == nullptr) return 0;
  for (PCBNetTerminal* pin = pins->First(); pin != nullptr; pin = pins->Next()) {
    const std::int32_t id = pin->GetId();
    const PCBPoint at = pin->PositionIn(nullptr);
    PCBConnection* c = First();
    while (c != nullptr) {
      if (c->pinId1 != id && c->pinId2 != id) {
        c = Next();
        continue;
      }
      if (c->flags & kPCBConnectionShared) {
        // The older version keeps its connection; this list goes on with
        // a copy of its own, which the walk meets again at the tail.
        auto* copy = static_cast<PCBConnection*>(c->Clone());
        if (copy == nullptr) return -1;
        copy->flags &= ~kPCBConnectionShared;
        RemoveCurrent();
        AppendMarked(copy);
        c = Current();
        // The shared one was last: the walk goes on with its copy, the new
        // last one, at once.
        if (c == nullptr) c = copy;
        continue;
      }
      if (c->pinId1 == id) {
        c->x1 = at.x;
        c->y1 = at.y;
      }
      if (c->pinId2 == id) {
        c->x2 = at.x;
        c->y2 = at.y;
      }
      c = Next();
    }
  }
  return 0;
}

template <>
int ConnectionIter::AddUnroutedEntries(PCBReportList* list, PCBItem* net, PCBDesign* design) {
  if (list == nullptr || design == nullptr) return 0;
  const std::string netName = NetNameOf(net);
  int added = 0;
  for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
    const PCBConnection& c = *MemberOf(node);
    // A routed connection is no longer shown.
    if (!c.shown) continue;
    std::string end1;
    std::string end2;
    if (!EndName(design, c.pinId1, &end1) || !EndName(design, c.pinId2, &end2)) continue;
    auto* record = new (std::nothrow) PCBUnroutedRecord;
    if (record == nullptr) return added;
    record->net = netName;
    record->end1 = std::move(end1);
    record->end2 = std::move(end2);
    if (list->Append(record) != 0) return added;
    added = 1;
  }
  return added;
}

template <>
char* ConnectionIter::Read(PCBItemContext* ctx, PCBDesign* design, CManagedFile* file, char* line, int size,
                           PCBItem* net, int* status) {
  int ignored = 0;
  if (status == nullptr) status = &ignored;
  *status = 0;
  if (file == nullptr) return line;
  const std::int32_t netId = net != nullptr ? net->GetNetId() : 0;
  PCBNetTerminal* chain = nullptr;
  PCBItem* chainComponent = nullptr;
  int pinsRead = 0;
  while (line != nullptr) {
    const char* token = line + std::strspn(line, " \t");
    if (*token == '\0' || *token == '\r' || *token == '\n') token = nullptr;
    if (token == nullptr) {
      *status = BOARD_MSG_END_OF_LINE;
      ReportMemberLineError(*status, line);
      return line;
    }
    if (token[0] != '+') break;
    const int length = static_cast<int>(std::strlen(token));
    int position = 2;
    std::string refdes[2];
    std::string pin[2];
    int pins = 0;
    if (length >= 3 && token[1] == ' ' && ReadPinName(token, &position, &refdes[0], &pin[0])) {
      pins = 1;
      // A second name, when there is one, must be a pin name too.
      while (token[position] == ' ' || token[position] == '\t') ++position;
      if (token[position] != '\0' && token[position] != '\r' && token[position] != '\n') {
        pins = ReadPinName(token, &position, &refdes[1], &pin[1]) ? 2 : -1;
      }
    }
    if (pins <= 0) {
      *status = BOARD_MSG_CONNECTION_SYNTAX;
      ReportMemberLineError(*status, line);
      return line;
    }
    PCBNetTerminal* found[2] = {nullptr, nullptr};
    PCBItem* component[2] = {nullptr, nullptr};
    for (int i = 0; i < pins; ++i) {
      found[i] = design != nullptr ? design->FindPin(refdes[i].c_str(), pin[i].c_str(), &component[i]) : nullptr;
      if (found[i] == nullptr) {
        *status = PCBDesign::ReportMissingPin(BOARD_MSG_NET_PIN_MISSING, refdes[i].c_str(), pin[i].c_str());
        return line;
      }
    }
    // Every pin read, of a single-pin line too, must not be on another net.
    for (int i = 0; i < pins; ++i) {
      const std::int32_t other = found[i]->GetNetId();
      if (other != 0 && other != netId) {
        const std::string text = refdes[i] + "." + pin[i];
        BoardDiagReporter().ReportInContext(BOARD_MSG_NET_SHORTED, text.c_str());
        *status = BOARD_MSG_CONNECTION_SYNTAX;
        return line;
      }
    }
    for (int i = 0; i < pins; ++i) design->SetPinNet(found[i], netId);
    auto end = [](PCBNetTerminal* terminal, PCBItem* owner) {
      PCBConnectionEnd record;
      // A pin found through its component has not been handed over yet: its
      // board position comes through the component's placement.
      const PCBItemContext* placement =
          owner != nullptr ? reinterpret_cast<const PCBItemContext*>(owner->GetPlacement()) : nullptr;
      const PCBPoint at = terminal->PositionIn(placement);
      record.x = at.x;
      record.y = at.y;
      record.componentId = owner != nullptr ? owner->GetComponentId() : 0;
      record.pinId = terminal->GetPinId();
      record.pin = terminal;
      return record;
    };
    if (pins == 2) {
      const PCBConnectionEnd a = end(found[0], component[0]);
      const PCBConnectionEnd b = end(found[1], component[1]);
      AddOwned(new PCBConnection(&a, &b, ctx));
      chain = found[0];
      chainComponent = component[0];
    } else {
      if (chain != nullptr) {
        const PCBConnectionEnd a = end(chain, chainComponent);
        const PCBConnectionEnd b = end(found[0], component[0]);
        AddOwned(new PCBConnection(&a, &b, ctx));
      }
      chain = found[0];
      chainComponent = component[0];
    }
    pinsRead += pins;
    int code = 0;
    line = file->ReadLine(line, size, &code);
  }
  if (pinsRead < 2) {
    *status = BOARD_MSG_NET_SINGLE_PIN;
    BoardDiagReporter().ReportInContext(BOARD_MSG_NET_SINGLE_PIN, NetNameOf(net).c_str());
  }
  return line;
}
