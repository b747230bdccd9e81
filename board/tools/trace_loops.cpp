#include "board/tools/trace_loops.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_connectivity.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "board/render/window_canvas.h"

namespace {

// Points closer than this on both axes are one point.
constexpr double kSamePoint = 1e-5;

bool Same(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kSamePoint && std::fabs(ay - by) <= kSamePoint;
}

int ContactCode(const PCBSegment* copy, const PCBSegment* other) {
  const PCBSegShape a = copy->Shape(), b = other->Shape();
  PCBPoint unused;
  return SegSegContact(&a, &b, 1, &unused);
}

// The codes of a copy that runs back along the candidate from a shared end.
bool RunsAlong(int code) { return code == 13 || code == 23 || code == 31 || code == 32 || code == 33; }

// The segment of target on copy's layer that ends at copy's end (second:
// the second end) and runs along the copy, oldest first; null when none.
PCBSegment* FindRunAlong(PCBNet* target, PCBSegment* copy, bool second) {
  if (target == nullptr || target->Segments() == nullptr) return nullptr;
  const double x = second ? copy->x2 : copy->x1;
  const double y = second ? copy->y2 : copy->y1;
  for (CPtrDListNode* n = target->Segments()->Items()->GetHead(); n != nullptr; n = n->next) {
    auto* candidate = static_cast<PCBSegment*>(n->data);
    if (candidate->layer != copy->layer) continue;
    if (!Same(candidate->x1, candidate->y1, x, y) && !Same(candidate->x2, candidate->y2, x, y)) continue;
    if (RunsAlong(ContactCode(copy, candidate))) return candidate;
  }
  return nullptr;
}

// Moves an end of the copy onto an end of x as the contact code says; true
// when the copy lies wholly on x (it is to go).
bool TrimAgainst(PCBSegment* copy, const PCBSegment* x) {
  const int code = ContactCode(copy, x);
  if (code >= 30) return true;
  auto moveEnd = [&](double* ex, double* ey, int which) {
    auto to = [&](double tx, double ty) {
      if (!Same(*ex, *ey, tx, ty)) {
        *ex = tx;
        *ey = ty;
      }
    };
    if (which == 1) {
      to(x->x1, x->y1);
    } else if (which == 2) {
      to(x->x2, x->y2);
    } else if (Same(*ex, *ey, x->x1, x->y1)) {
      *ex = x->x2;
      *ey = x->y2;
    } else {
      *ex = x->x1;
      *ey = x->y1;
    }
  };
  if (code >= 11 && code <= 13) moveEnd(&copy->x1, &copy->y1, code - 10);
  if (code >= 21 && code <= 23) moveEnd(&copy->x2, &copy->y2, code - 20);
  return false;
}

// Which members of a list came before the merge: the borrowed ones stand
// in front, up to the list's front mark.
template <class List>
std::vector<bool> OldFlags(List* list) {
  std::vector<bool> old;
  bool inFront = list->GetFrontMark() != nullptr;
  for (CPtrDListNode* n = list->Items()->GetHead(); n != nullptr; n = n->next) {
    old.push_back(inFront);
    if (n->data == list->GetFrontMark()) inFront = false;
  }
  return old;
}

}  // namespace

void TrimTraceEnds(PCBWindowCanvas*, PCBNet* route, PCBNet* target, PCBNet* trimmed, PCBSegment* startSegment,
                   PCBSegment* endSegment) {
  if (route == nullptr || trimmed == nullptr || trimmed->Segments() == nullptr || route->Segments() == nullptr) return;
  trimmed->Segments()->DeleteAll();
  for (CPtrDListNode* n = route->Segments()->Items()->GetHead(); n != nullptr; n = n->next)
    trimmed->AddSegment(static_cast<PCBSegment*>(n->data)->Copy());
  CPtrDList* copies = trimmed->Segments()->Items();
  auto trimEnd = [&](bool second, PCBSegment* existing) {
    CPtrDListNode* node = second ? copies->GetTail() : copies->GetHead();
    if (node == nullptr) return;
    auto* copy = static_cast<PCBSegment*>(node->data);
    PCBSegment* x = existing != nullptr ? existing : FindRunAlong(target, copy, second);
    if (x == nullptr || x->layer != copy->layer) return;
    if (TrimAgainst(copy, x)) {
      CPtrDListCursor at{node};
      copies->RemoveAt(at);
      delete copy;
    }
  };
  trimEnd(false, startSegment);
  trimEnd(true, endSegment);
}

int RemoveTraceLoop(PCBWindowCanvas* canvas, PCBNet* merged, PCBNet* trimmed) {
  if (canvas == nullptr || merged == nullptr || trimmed == nullptr) return 0;
  SegmentIter* segList = merged->Segments();
  ViaIter* viaList = merged->Vias();
  CPtrDList* cut = trimmed->Segments() != nullptr ? trimmed->Segments()->Items() : nullptr;
  if (segList == nullptr || viaList == nullptr || cut == nullptr || cut->GetHead() == nullptr) return 0;
  const auto* oldest = static_cast<PCBSegment*>(cut->GetHead()->data);
  const auto* newest = static_cast<PCBSegment*>(cut->GetTail()->data);

  std::vector<PCBSegment*> segs;
  for (CPtrDListNode* n = segList->Items()->GetHead(); n != nullptr; n = n->next)
    segs.push_back(static_cast<PCBSegment*>(n->data));
  std::vector<PCBVia*> vias;
  for (CPtrDListNode* n = viaList->Items()->GetHead(); n != nullptr; n = n->next)
    vias.push_back(static_cast<PCBVia*>(n->data));

  // 1. The junctions: the nodes of the segment ends where the trimmed
  // trace begins and ends.
  auto nodeAt = [&](double x, double y, std::uint32_t* node) {
    for (PCBSegment* s : segs) {
      if (Same(s->x1, s->y1, x, y)) {
        *node = s->tags[0];
        return true;
      }
      if (Same(s->x2, s->y2, x, y)) {
        *node = s->tags[1];
        return true;
      }
    }
    return false;
  };
  std::uint32_t j1 = 0, j2 = 0;
  if (!nodeAt(oldest->x1, oldest->y1, &j1) || !nodeAt(newest->x2, newest->y2, &j2)) return 0;
  auto isJunction = [&](std::uint32_t node) { return node == j1 || node == j2; };

  // 2. Path numbers, junction ends and the old/new split.
  const std::size_t count = segs.size();
  std::vector<int> path(count, 0);
  std::vector<bool> marked(count, false);
  const std::vector<bool> oldSeg = OldFlags(segList);
  const std::vector<bool> oldVia = OldFlags(viaList);
  auto junctionEnd = [&](std::size_t i, int end) { return isJunction(segs[i]->tags[end]); };

  // The segments at each node, so that a walk finds its neighbours at once.
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> atNode;
  for (std::size_t i = 0; i < count; ++i) {
    atNode[segs[i]->tags[0]].push_back(i);
    if (segs[i]->tags[1] != segs[i]->tags[0]) atNode[segs[i]->tags[1]].push_back(i);
  }

  // 3. Routes from a junction along single segments to a junction.
  int complete[2] = {0, 0};
  int completeCount = 0;
  int k = 0;
  for (std::size_t start = 0; start < count; ++start) {
    if (path[start] != 0 || !(junctionEnd(start, 0) || junctionEnd(start, 1))) continue;
    path[start] = ++k;
    bool done = junctionEnd(start, 0) && junctionEnd(start, 1);
    std::size_t current = start;
    std::uint32_t node = junctionEnd(start, 0) ? segs[start]->tags[1] : segs[start]->tags[0];
    while (!done) {
      std::size_t next = count;
      int others = 0;
      for (std::size_t j : atNode[node]) {
        if (j == current) continue;
        ++others;
        next = j;
      }
      // The chain ends, branches or meets a numbered segment: no route.
      if (others != 1 || path[next] != 0) break;
      path[next] = k;
      current = next;
      if (junctionEnd(next, 0) || junctionEnd(next, 1)) {
        done = true;
        break;
      }
      node = segs[next]->tags[0] == node ? segs[next]->tags[1] : segs[next]->tags[0];
    }
    if (!done) continue;
    if (completeCount == 2) return 0;
    complete[completeCount++] = k;
  }
  // 4. The new route holds a segment whose midpoint lies on the trimmed
  // trace.
  if (completeCount < 2) return 0;
  auto holdsNewCopper = [&](int number) {
    for (std::size_t i = 0; i < count; ++i) {
      if (path[i] != number) continue;
      const PCBPoint mid{(segs[i]->x1 + segs[i]->x2) / 2.0, (segs[i]->y1 + segs[i]->y2) / 2.0};
      for (CPtrDListNode* n = cut->GetHead(); n != nullptr; n = n->next) {
        auto* t = static_cast<PCBSegment*>(n->data);
        if (t->layer != segs[i]->layer) continue;
        const PCBSegShape shape = t->Shape();
        if (PointSegDistance(&mid, &shape) <= kSamePoint) return true;
      }
    }
    return false;
  };
  const bool firstNew = holdsNewCopper(complete[0]);
  const bool secondNew = holdsNewCopper(complete[1]);
  if (firstNew == secondNew) return 0;
  const int oldPath = firstNew ? complete[1] : complete[0];

  // 5. The old route and the vias at its nodes.
  std::vector<bool> viaMarked(vias.size(), false);
  for (std::size_t i = 0; i < count; ++i) {
    if (path[i] != oldPath) continue;
    marked[i] = true;
    for (std::size_t v = 0; v < vias.size(); ++v)
      if (static_cast<std::uint32_t>(vias[v]->GetNode()) == segs[i]->tags[0] ||
          static_cast<std::uint32_t>(vias[v]->GetNode()) == segs[i]->tags[1])
        viaMarked[v] = true;
  }
  // 6. A via at a junction that still joins layers stays.
  for (std::size_t v = 0; v < vias.size(); ++v) {
    const auto node = static_cast<std::uint32_t>(vias[v]->GetNode());
    if (!viaMarked[v] || !isJunction(node)) continue;
    PCBLayer* seen = nullptr;
    bool twoLayers = false;
    for (std::size_t i = 0; i < count; ++i) {
      if (marked[i] || (segs[i]->tags[0] != node && segs[i]->tags[1] != node)) continue;
      if (seen == nullptr)
        seen = segs[i]->layer;
      else if (segs[i]->layer != seen)
        twoLayers = true;
    }
    if (twoLayers) viaMarked[v] = false;
  }
  // 7. An old route that joins a pin stays.
  std::vector<PCBNetTerminal*> terminals;
  merged->CollectTerminals(canvas, &terminals);
  for (std::size_t i = 0; i < count; ++i) {
    if (!marked[i]) continue;
    for (PCBNetTerminal* pin : terminals) {
      const auto node = static_cast<std::uint32_t>(pin->GetNode());
      if (isJunction(node)) continue;
      if (node == segs[i]->tags[0] || node == segs[i]->tags[1]) return 0;
    }
  }
  // 8. A via that joins a fill: the fill must stay reached from a junction
  // without the old route.
  PCBLayerTable* table = canvas->layerTable;
  bool viaOnFill = false;
  for (std::size_t v = 0; v < vias.size() && table != nullptr; ++v) {
    if (!viaMarked[v]) continue;
    for (int i = 0; i < table->GetCount() && !viaOnFill; ++i) {
      PCBLayer* layer = table->GetAt(i);
      if (layer != nullptr && layer->IsSignal() && vias[v]->IsConnectedOn(layer, 0)) viaOnFill = true;
    }
  }
  if (viaOnFill && merged->CountAreaFills() > 0) {
    NetConnectivityFill* fill = merged->GetAreaFill(0);
    for (std::size_t i = 0; i < count; ++i) segs[i]->SetSelected(marked[i] ? 1 : 0);
    for (std::size_t v = 0; v < vias.size(); ++v) vias[v]->SetSelected(viaMarked[v] ? 1 : 0);
    NetConnectivity connectivity(merged, NET_CONNECTIVITY_FILL_DIRECT);
    const bool reached = fill != nullptr && (connectivity.AreConnected(canvas, fill->GetFillNode(), j1, 1) ||
                                             connectivity.AreConnected(canvas, fill->GetFillNode(), j2, 1));
    for (PCBSegment* s : segs) s->SetSelected(0);
    for (PCBVia* v : vias) v->SetSelected(0);
    if (!reached) return 0;
  }
  // 9. Out of the net: the trace's own pieces deleted, the old ones only
  // left out.
  std::size_t index = 0;
  for (PCBSegment* s = segList->First(); s != nullptr; ++index) {
    if (marked[index]) {
      segList->RemoveCurrent();
      if (!oldSeg[index]) delete s;
      s = segList->Current();
    } else {
      s = segList->Next();
    }
  }
  index = 0;
  for (PCBVia* v = viaList->First(); v != nullptr; ++index) {
    if (viaMarked[index]) {
      viaList->RemoveCurrent();
      if (!oldVia[index]) delete v;
      v = viaList->Current();
    } else {
      v = viaList->Next();
    }
  }
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas->design;
  ctx.layers = canvas->layerTable;
  merged->Reconnect(&ctx, 0);
  return 1;
}
