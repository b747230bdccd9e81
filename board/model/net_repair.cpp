// What a net does after every change to its copper: the canonical form of
// its members (net_copper.h), the node numbers, the routed state of each
// connection and the splitting of copper that no longer reaches the pins.
#include <memory>
#include <vector>

#include "board/model/fill_regeneration.h"
#include "board/model/net.h"
#include "board/model/net_connectivity.h"
#include "board/model/net_copper.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"

namespace {

// The automatic rat optimisation option of the environment ("o").
constexpr std::uint32_t kAutoOptimiseRats = 0x400;

PCBRect RectOf(const PCBNetExtent& extent) {
  PCBRect rect;
  rect.left = extent.left;
  rect.right = extent.right;
  rect.top = extent.top;
  rect.bottom = extent.bottom;
  return rect;
}

// The context's own canvas, null when it has none: unlike the shared
// CanvasOf, no board canvas stands in for a missing one.
PCBCanvas* GivenCanvasOf(PCBItemContext* ctx) { return ctx != nullptr ? ctx->canvas : nullptr; }

// The node a member of another net of the list is found by: its first
// segment's start, else its first via's.
std::uint32_t FirstNodeOf(PCBNet* net) {
  if (net->Segments() != nullptr && net->Segments()->Count() > 0)
    return static_cast<PCBSegment*>(net->Segments()->Items()->GetHead()->data)->tags[0];
  if (net->Vias() != nullptr && net->Vias()->Count() > 0)
    return static_cast<std::uint32_t>(static_cast<PCBVia*>(net->Vias()->Items()->GetHead()->data)->GetNode());
  return 0;
}

}  // namespace

int PCBNet::UpdateMasksAndRepair(PCBItemContext* ctx, int masksOnly, int collectOwned) {
  if (ctx == nullptr) return -1;
  if (CountOf(m_connections) + CountOf(m_segments) + CountOf(m_vias) < 2) return 0;
  FreeExtent();
  PCBNetExtent* extent = GetExtentRecord(ctx);
  if (extent == nullptr) return -1;
  std::vector<PCBRepairPad> pins;
  PCBItemList pinList;
  if (CollectPins(ctx, &pinList) == 0)
    for (CPtrDListNode* node = pinList.GetHead(); node != nullptr; node = node->next) {
      auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
      pins.push_back(RepairPadAt(pin, pin->PositionIn(nullptr)));
    }
  const int members = CountOf(m_segments) + CountOf(m_vias) + static_cast<int>(pins.size());
  PCBCopperRepair repair(&m_segments, &m_vias, std::move(pins), GivenCanvasOf(ctx));
  repair.ComputeMasks(RectOf(*extent), nullptr, false);
  if (collectOwned) {
    // The owned copper is what the edit made: its smaller extent resolves
    // the region of the edit finely.
    PCBNet scratch;
    if (m_segments != nullptr)
      for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next())
        if (!(s->state & kPCBMemberBorrowed)) scratch.AddSegment(s);
    if (m_vias != nullptr)
      for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next())
        if (!(*v->GetFlagWord() & kPCBMemberBorrowed)) scratch.AddVia(v);
    PCBNetExtent* owned = scratch.GetExtentRecord(ctx);
    if (owned != nullptr) repair.ComputeMasks(RectOf(*owned), nullptr, true);
    scratch.ClearMembers();
  }
  if (masksOnly || members < 2) return 0;
  const int result = repair.Repair();
  if (repair.Changes() > 0) FreeExtent();
  return result;
}

void PCBNet::Reconnect(PCBItemContext* ctx, int keepRats) {
  PCBCanvas* canvas = GivenCanvasOf(ctx);
  if (canvas == nullptr) return;
  UpdateMasksAndRepair(ctx, 1, 0);
  NetConnectivity numbering;
  numbering.NumberNodes(canvas, this);
  if (!keepRats) UpdateRatsState(ctx);
}

int PCBNet::UpdateRatsState(PCBItemContext* ctx) {
  PCBCanvas* canvas = GivenCanvasOf(ctx);
  if (canvas == nullptr) return -1;
  NetConnectivity graph(this, NET_CONNECTIVITY_COPPER);
  if (CountOf(m_connections) == 0) {
    graph.Build(canvas, 0);
    return 0;
  }
  const bool copper = CountOf(m_segments) + CountOf(m_vias) + CountOf(m_fills) > 0;
  for (CPtrDListNode* node = m_connections->Items()->GetHead(); node != nullptr; node = node->next) {
    auto* connection = static_cast<PCBConnection*>(node->data);
    const bool routed = copper && graph.AreConnected(canvas, static_cast<std::uint32_t>(connection->node1),
                                                     static_cast<std::uint32_t>(connection->node2), 0);
    connection->shown = routed ? 0 : 1;
  }
  return 0;
}

int PCBNet::RebuildRats(PCBItemContext* ctx, int force) {
  if (m_flags & PCB_NET_RATS_HIDDEN) return 0;
  PCBCanvas* canvas = GivenCanvasOf(ctx);
  PCBDesign* design = DesignOf(ctx);
  if (!force && (design == nullptr || !(design->GetEnvironmentOptions() & kAutoOptimiseRats))) return 0;
  if (m_connections == nullptr) return 0;
  ConnectionIter* optimised = m_connections->Optimise(canvas, this);
  if (optimised == nullptr || optimised == m_connections) return 0;
  delete m_connections;
  m_connections = optimised;
  return 1;
}

int PCBNet::SplitFloating(PCBItemContext* ctx, CPtrDList* nets) {
  PCBCanvas* canvas = GivenCanvasOf(ctx);
  if (canvas == nullptr || nets == nullptr || m_links == nullptr || m_links->GetHead() == nullptr) return 0;
  if (CountOf(m_connections) + CountOf(m_segments) + CountOf(m_vias) + CountOf(m_fills) < 2) return 0;
  Reconnect(ctx, 1);
  NetConnectivity graph(this, NET_CONNECTIVITY_FILL_DIRECT);
  PCBItem* firstLink = static_cast<PCBItem*>(m_links->GetHead()->data);
  int added = 0;
  // The net of the list the group of node goes to: from the list's end
  // backwards while the nets carry this net's id, the first whose copper
  // the node is joined to; else a new one.
  auto netFor = [&](std::uint32_t node) {
    for (CPtrDListNode* at = nets->GetTail(); at != nullptr; at = at->prev) {
      auto* other = static_cast<PCBNet*>(static_cast<PCBItem*>(at->data));
      if (other->GetNetId() != m_netId) break;
      if (graph.AreConnected(canvas, FirstNodeOf(other), node, 0)) return other;
    }
    auto* split = new PCBNet;
    split->SetName(GetNameText());
    split->SetNetId(m_netId);
    split->SetLink(firstLink);
    nets->AddTail(split);
    ++added;
    return split;
  };
  // Every member of list (its node by nodeOf) that reaches no connection
  // end goes to its group's net through add; one still borrowed from an
  // older version (before the list's front mark) stays there and the group
  // takes a copy.
  auto moveUnreached = [&](auto* list, auto nodeOf, auto add) {
    PCBItem* mark = list->GetFrontMark();
    bool borrowed = mark != nullptr;
    auto* member = list->First();
    while (member != nullptr) {
      const bool wasBorrowed = borrowed;
      if (static_cast<PCBItem*>(member) == mark) borrowed = false;
      const std::uint32_t node = nodeOf(member);
      if (!graph.TouchesNone(canvas, node, m_connections)) {
        member = list->Next();
        continue;
      }
      PCBNet* target = netFor(node);
      list->RemoveCurrent();
      add(target, wasBorrowed ? member->Copy() : member);
      member = list->Current();
    }
  };
  // The ends of the connections are what copper must reach; a graph query
  // builds the sets once, before anything moves.
  if (m_segments != nullptr)
    moveUnreached(
        m_segments, [](PCBSegment* segment) { return segment->tags[0]; },
        [](PCBNet* target, PCBSegment* segment) { target->AddSegment(segment); });
  if (m_vias != nullptr)
    moveUnreached(
        m_vias, [](PCBVia* via) { return static_cast<std::uint32_t>(via->GetNode()); },
        [](PCBNet* target, PCBVia* via) { target->AddVia(via); });
  if (m_fills != nullptr) {
    // A fill goes by its own node; one the connectivity cannot ask has
    // none and stays.
    PCBItem* mark = m_fills->GetFrontMark();
    bool borrowed = mark != nullptr;
    PCBItem* fill = m_fills->First();
    while (fill != nullptr) {
      const bool wasBorrowed = borrowed;
      if (fill == mark) borrowed = false;
      auto* answering = dynamic_cast<NetConnectivityFill*>(fill);
      const std::uint32_t node = answering != nullptr ? answering->GetFillNode() : 0;
      if (node == 0 || !graph.TouchesNone(canvas, node, m_connections)) {
        fill = m_fills->Next();
        continue;
      }
      // A borrowed fill stays with the older version; the group takes a
      // copy (none made: the fill stays where it is).
      PCBItem* moved = wasBorrowed ? fill->Clone() : fill;
      if (moved == nullptr) {
        fill = m_fills->Next();
        continue;
      }
      PCBNet* target = netFor(node);
      m_fills->RemoveCurrent();
      target->AddFill(moved);
      fill = m_fills->Current();
    }
  }
  FreeExtent();
  // A net left without any member keeps the last group of copper.
  if (CountOf(m_connections) + CountOf(m_segments) + CountOf(m_vias) + CountOf(m_fills) == 0 &&
      nets->GetTail() != nullptr) {
    auto* last = static_cast<PCBNet*>(static_cast<PCBItem*>(nets->GetTail()->data));
    if (last != this && last->GetNetId() == m_netId) {
      std::swap(m_segments, last->m_segments);
      std::swap(m_vias, last->m_vias);
      std::swap(m_fills, last->m_fills);
      CPtrDListCursor at{nets->GetTail()};
      nets->RemoveAt(at);
      delete last;
      if (added > 0) --added;
      FreeExtent();
    }
  }
  return added;
}

int PCBNet::CheckConnectivity(PCBItemContext* ctx) {
  if (ctx == nullptr || m_fills == nullptr || m_vias == nullptr) return -1;
  bool regenerate = (m_flags & PCB_NET_FILLS_PENDING) != 0 && m_fills->Count() > 0;
  for (CPtrDListNode* n = m_fills->Items()->GetHead(); n != nullptr && !regenerate; n = n->next)
    if (auto* fill = dynamic_cast<PCBFillRegeneration*>(static_cast<PCBItem*>(n->data)))
      regenerate = fill->NeedsRegeneration() != 0;
  if (regenerate) {
    // The fills mark the vias and pins they join from nothing.
    m_vias->ClearPlaneMarks();
    PCBItemList pins;
    CollectPins(ctx, &pins);
    for (CPtrDListNode* n = pins.GetHead(); n != nullptr; n = n->next)
      for (int order = 0; order < PCBPadItem::kLayerSlots; ++order)
        static_cast<PCBNetTerminal*>(n->data)->SetFillEntry(order, 0);
    for (CPtrDListNode* n = m_fills->Items()->GetHead(); n != nullptr; n = n->next) {
      auto* item = static_cast<PCBItem*>(n->data);
      auto* fill = dynamic_cast<PCBFillRegeneration*>(item);
      if (fill == nullptr) continue;
      item->Invalidate();
      fill->Generate(ctx->design, &pins);
    }
    UpdateRatsState(ctx);
  }
  m_flags &= ~static_cast<std::uint32_t>(PCB_NET_FILLS_PENDING);
  return 0;
}

int PCBNet::AddToDesign(PCBItemContext* ctx, CPtrDList* nets) {
  if (ctx == nullptr || nets == nullptr) return 0;
  UpdateMasksAndRepair(ctx, 0, 0);
  SplitFloating(ctx, nets);
  Reconnect(ctx, 0);
  return 1;
}

int PCBNet::RemoveFromDesign(PCBItemContext* ctx, CPtrDList* nets) {
  const int deselected = m_connections != nullptr ? m_connections->DeselectSelected(ctx) : 0;
  UpdateMasksAndRepair(ctx, 0, 0);
  SplitFloating(ctx, nets);
  Reconnect(ctx, 1);
  if (m_flags & PCB_NET_RATS_PENDING) {
    RebuildRats(ctx, 0);
    m_flags &= ~PCB_NET_RATS_PENDING;
  }
  UpdateRatsState(ctx);
  return deselected;
}
