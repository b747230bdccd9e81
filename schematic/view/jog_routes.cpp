// Three-segment routes: building them at the start of a drag, finding the
// existing ones, and spreading them after every move step.
#include "schematic/view/jog_routes.h"

#include <algorithm>
#include <map>

#include "common/ptrlist.h"

#include "schematic/view/rubber_band_drag.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {

// The comparisons are inclusive, so rectangles that merely share an edge or a corner overlap.
bool Overlap(const CSchRect& a, const CSchRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Across the route: y for direction 0, x for direction 1.
int Across(const CSchPoint& p, int direction) { return direction == 0 ? p.y : p.x; }

// At most this many tests of one tracker while a group is pushed clear.
constexpr int kMaxShiftTests = 1000;

}  // namespace

// Rounds to the nearest multiple of grid, halves going up: with grid 10, 5 gives 10 and -5 gives
// 0. Negative sums need their own division because C++ truncates toward zero: -8 with grid 5
// becomes -6, then -((6 + 4) / 5) = -2, so -10. A grid below 1 returns the value unchanged.
int RoundToGrid(int value, int grid) {
  if (grid < 1) return value;
  long long v = static_cast<long long>(value) + grid / 2;
  long long q = v >= 0 ? v / grid : -((-v + grid - 1) / grid);
  return static_cast<int>(q * grid);
}

// ---- routes ----

CJogRoute::CJogRoute(CWireTracker* f, CWireTracker* m, CWireTracker* l, int d)
    : first(f), middle(m), last(l), direction(d) {}

// For direction 0 the first piece has just X2 fixed and the middle piece everything but Y1, while
// the last is fixed at both ends; direction 1 swaps the axes. CREATED marks the pieces as taken by
// a route, which keeps FindJogs from using them twice.
void CJogRoute::ApplyEndFlags() {
  using W = CWireTracker;
  const std::uint32_t keep = ~std::uint32_t(W::ALL_FIXED);
  first->SetEnds((first->GetEnds() & keep) | W::CREATED | (direction == 0 ? W::X2_FIXED : W::Y2_FIXED));
  middle->SetEnds((middle->GetEnds() & keep) | W::CREATED | W::X2_FIXED | W::Y2_FIXED |
                  (direction == 0 ? W::X1_FIXED : W::Y1_FIXED));
  last->SetEnds(last->GetEnds() | W::CREATED | W::ALL_FIXED);
}

// Uses one coordinate of p, x for direction 0 and y for direction 1, so callers may pass 0 for the
// other. The four ends must change together, or the middle piece would tilt or come loose from its
// neighbours.
void CJogRoute::SetMiddle(const CSchPoint& p) {
  if (direction == 0) {
    first->x2 = middle->x1 = middle->x2 = last->x1 = p.x;
  } else {
    first->y2 = middle->y1 = middle->y2 = last->y1 = p.y;
  }
}

// The signed count gives the sense of the move: ClearGroup passes the grid and an offset that is
// negative for groups stacked from the high side.
void CJogRoute::ShiftMiddle(int step, int count) {
  const int d = step * count;
  if (direction == 0) {
    first->x2 += d;
    middle->x1 += d;
    middle->x2 += d;
    last->x1 += d;
  } else {
    first->y2 += d;
    middle->y1 += d;
    middle->y2 += d;
    last->y1 += d;
  }
}

CSchPoint CJogRoute::Start() const { return first->P1(); }
CSchPoint CJogRoute::Finish() const { return last->P2(); }
bool CJogRoute::HasPiece(const CTracker* t) const { return t == first || t == middle || t == last; }

// ---- groups ----

CSchRect JogBounds(const CJogRoute* jog) {
  // Start and finish may lie in either order, so the rectangle is normalized before groups compare
  // its edges. The middle piece's position does not enter into it.
  CSchRect r(jog->Start(), jog->Finish());
  r.Normalize();
  return r;
}

CJogGroup::CJogGroup(CJogRoute* jog) : bounds(JogBounds(jog)), direction(jog->direction) { jogs.push_back(jog); }

// Routes compete for the same columns or rows just when their extents along the shift axis are
// identical and their spans across it meet. For direction 0, x 0 to 50 with y 0 to 10 overlaps x 0
// to 50 with y 10 to 20, but not x 0 to 40.
bool CJogGroup::Overlaps(const CSchRect& b) const {
  if (direction == 0) return b.left == bounds.left && b.right == bounds.right && b.top <= bounds.bottom && bounds.top <= b.bottom;
  return b.top == bounds.top && b.bottom == bounds.bottom && b.left <= bounds.right && bounds.left <= b.right;
}

void CJogGroup::AddJog(CJogRoute* jog) {
  jogs.push_back(jog);
  const CSchRect r = JogBounds(jog);
  bounds.Union(&r);
}

// The routes are also left in other, which the caller must drop; a group does not own its routes.
void CJogGroup::Merge(CJogGroup* other) {
  for (CJogRoute* jog : other->jogs) AddJog(jog);
}

namespace {

// The direction leads the key so that x and y routes with equal numbers stay in separate buckets.
std::tuple<int, int, int> ExtentKey(int direction, const CSchRect& r) {
  return direction == 0 ? std::tuple{0, r.left, r.right} : std::tuple{1, r.top, r.bottom};
}

}  // namespace

void AddJogToGroups(CJogGroups* groups, CJogRoute* jog) {
  const CSchRect r = JogBounds(jog);
  // Only groups of the same extent along the shift axis can overlap.
  std::vector<CJogGroup*>& same = groups->byExtent[ExtentKey(jog->direction, r)];
  CJogGroup* home = nullptr;
  // Both keep the order in which the groups were made, so the first one
  // here is the first one of the list.
  for (CJogGroup* g : same)
    if (g->Overlaps(r)) {
      home = g;
      break;
    }
  if (!home) {
    auto* made = new CJogGroup(jog);
    groups->list.push_back(made);
    same.push_back(made);
    return;
  }
  home->AddJog(jog);
  // The new route may bridge groups that were apart: with y spans 0 to 10 and 20 to 30, a route
  // from 5 to 25 joins the first, grows it to 0 to 25 and so pulls in the second. One pass is
  // enough because the groups did not overlap one another before, so swallowing one cannot bring
  // an already passed one into reach.
  for (auto it = same.begin(); it != same.end();) {
    CJogGroup* g = *it;
    if (g != home && home->Overlaps(g->bounds)) {
      home->Merge(g);
      // A merged group must leave both the list and its bucket, since both hold the same pointer
      // and the list is what DeleteGroups frees.
      groups->list.erase(std::find(groups->list.begin(), groups->list.end(), g));
      delete g;
      it = same.erase(it);
    } else {
      ++it;
    }
  }
}

// Frees the groups through list alone; byExtent holds the same pointers, and the routes live on in
// the drag's own lists.
void DeleteGroups(CJogGroups* groups) {
  for (CJogGroup* g : groups->list) delete g;
  groups->list.clear();
  groups->byExtent.clear();
}

// ---- building, at the start of a drag ----

void CRubberBandDrag::BuildDogLegs(std::vector<CTracker*>* newTrackers) {
  RubberBandState& g = RubberBandGlobals();
  // Nodes keep pointers to their trackers, so the entry for a replaced wire must be redirected
  // before that wire is deleted.
  auto replaceAttached = [](CTrackerNode* node, CTracker* old, CTracker* replacement) {
    if (!node) return;
    for (CTracker*& t : node->attached)
      if (t == old) t = replacement;
  };
  // Wires that would turn diagonal become a Z from the stub end to the
  // fixed joint.
  for (auto it = m_trackers.begin(); it != m_trackers.end();) {
    CWireTracker* w = (*it)->AsDrawnSegment();
    if (!w || !(w->GetState() & CTracker::NEEDS_DOGLEG)) {
      ++it;
      continue;
    }
    // The route must finish at the fixed joint, so a wire whose node1 has both moving and fixed
    // ends is taken backwards.
    const bool reverse = w->node1 && w->node1->HasMovingAndFixed();
    const CSchPoint s = reverse ? w->P2() : w->P1(), f = reverse ? w->P1() : w->P2();
    CTrackerNode* startNode = reverse ? w->node2 : w->node1;
    CTrackerNode* finishNode = reverse ? w->node1 : w->node2;
    // Halving the difference rounds toward the start: from 10 to 45 gives 10 + 17 = 27, which
    // SetMiddle below receives as 30 on a grid of 10.
    const CSchPoint mid(s.x + (f.x - s.x) / 2, s.y + (f.y - s.y) / 2);
    const bool bus = w->IsBus();
    auto piece = [&](const CSchPoint& a, const CSchPoint& b, CSchObject* owner) -> CWireTracker* {
      if (bus) return new CBusTracker(a, b, owner, w->GetNet(), w->GetNetName(), 2);
      return new CWireTracker(a, b, owner, w->GetNet(), w->GetNetName());
    };
    // Just the first piece inherits the wire's owner; the other two stand for no existing object.
    CWireTracker* first = piece(s, mid, w->GetOwner());
    CWireTracker* middle = piece(mid, mid, nullptr);
    CWireTracker* last = piece(mid, f, nullptr);
    const std::uint32_t borrowed = w->GetState() & CTracker::NET_BORROWED;
    first->ClearStateBits(CTracker::MOVING | CTracker::NET_BORROWED);
    first->SetStateBits(borrowed | (w->GetState() & CTracker::MOVING));
    for (CWireTracker* p : {middle, last}) {
      p->ClearStateBits(CTracker::NET_BORROWED);
      if (!borrowed) p->SetStateBits(CTracker::NET_BORROWED);
    }
    first->node1 = startNode;
    last->node2 = finishNode;
    replaceAttached(startNode, w, first);
    replaceAttached(finishNode, w, last);
    // Any orientation other than 1 gives an x route. This is read from w, so it has to come before
    // the delete.
    auto* route = new CJogRoute(first, middle, last, w->GetOrientation() == 1 ? 1 : 0);
    route->ApplyEndFlags();
    route->SetMiddle(CSchPoint(RoundToGrid(mid.x, m_grid), RoundToGrid(mid.y, m_grid)));
    (route->direction == 1 ? m_yJogs : m_xJogs).push_back(route);
    // The pieces go to the caller's list, because adding them to m_trackers here would invalidate
    // the iterator of this loop.
    newTrackers->push_back(first);
    newTrackers->push_back(middle);
    newTrackers->push_back(last);
    if (bus) g.lastBusWidth = 2;
    PtrListRemove(&TrackerDragList(), w);  // the program's list holds no tracker that is gone
    delete w;
    it = m_trackers.erase(it);
  }
  // A moving pin that touches a fixed one gets a route of three points.
  for (CTracker* t : m_trackers) {
    CPinTracker* pin = t->AsPin();
    if (!pin || !(pin->GetState() & CTracker::NEEDS_DOGLEG)) continue;
    const bool bus = pin->GetPinWidth() >= 2;
    const CSchPoint p = pin->P1();
    CWireTracker* pieces[3];
    for (CWireTracker*& piece : pieces) {
      piece = bus ? new CBusTracker(p, p, nullptr, nullptr, nullptr, 2) : new CWireTracker(p, p, nullptr, nullptr, nullptr);
      // The three pieces start with zero length at the pin and share its node at both ends, so
      // they have no extent until the drag pulls them out.
      piece->node1 = piece->node2 = pin->node1;
      newTrackers->push_back(piece);
    }
    if (bus) g.lastBusWidth = 2;
    auto* route = new CJogRoute(pieces[0], pieces[1], pieces[2], 0);
    route->ApplyEndFlags();
    m_xJogs.push_back(route);
  }
  // Searches m_trackers, which does not hold the pieces just made, so the routes built above are
  // not found a second time.
  FindJogs();
  // The order of the starts decides the stacking order in SpreadJogList, which does not sort
  // again. Stable sorting keeps routes with equal starts in the order they were recorded.
  std::stable_sort(m_xJogs.begin(), m_xJogs.end(),
                   [](const CJogRoute* a, const CJogRoute* b) { return a->Start().y < b->Start().y; });
  std::stable_sort(m_yJogs.begin(), m_yJogs.end(),
                   [](const CJogRoute* a, const CJogRoute* b) { return a->Start().x < b->Start().x; });
}

namespace {

// One segment but two ends: the wire meets exactly one thing there that is not a segment, and at
// least one of the two ends moves.
bool StubEnd(const CTrackerNode* n) { return n && n->movingEnds > 0 && n->Segments() == 1 && n->Ends() == 2; }
bool SimpleCorner(const CTrackerNode* n) { return n && n->hSegments == 1 && n->vSegments == 1 && n->Ends() == 2; }
bool FixedJoint(const CTrackerNode* n) { return n && n->movingEnds == 0 && n->Ends() >= 2; }
// Expects near to be one of t's nodes; for any other node it returns node1.
CTrackerNode* FarNode(const CWireTracker* t, const CTrackerNode* near) { return t->node1 == near ? t->node2 : t->node1; }
bool AttachedAt(const CWireTracker* t, const CTrackerNode* n) { return n && (t->node1 == n || t->node2 == n); }
bool Between(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// Whether r, s, t (in that order) form a Z from a stub end to a fixed
// joint; *stub receives r's stub node.
bool IsZPath(CWireTracker* r, CWireTracker* s, CWireTracker* t, CTrackerNode** stub) {
  CSchObject* net = r->GetGroupNet();
  if (!net || s->GetGroupNet() != net || t->GetGroupNet() != net) return false;
  for (CWireTracker* w : {r, s, t})
    if (w->HasMovingBit() || w->IsCreated() || !w->node1 || !w->node2) return false;
  // The stub may be at either end of r, with node1 tried first; from there the path is followed
  // node by node to the joint.
  CTrackerNode* start = StubEnd(r->node1) ? r->node1 : StubEnd(r->node2) ? r->node2 : nullptr;
  if (!start) return false;
  CTrackerNode* c1 = FarNode(r, start);
  // A corner must hold exactly one horizontal and one vertical segment, so a junction with a third
  // wire ends the match and is not pulled apart.
  if (!SimpleCorner(c1) || !AttachedAt(s, c1)) return false;
  CTrackerNode* c2 = FarNode(s, c1);
  if (!SimpleCorner(c2) || !AttachedAt(t, c2)) return false;
  CTrackerNode* joint = FarNode(t, c2);
  if (!FixedJoint(joint)) return false;
  const int o1 = r->GetOrientation(), o2 = s->GetOrientation(), o3 = t->GetOrientation();
  if (!((o1 == 0 && o2 == 1 && o3 == 0) || (o1 == 1 && o2 == 0 && o3 == 1))) return false;
  // The middle piece has to lie between stub and joint, limits included, which rules out U shapes:
  // with the stub at x 0 and the joint at x 50, a middle at 20 passes and one at 60 does not.
  if (o1 == 0 && !Between(s->x1, start->point.x, joint->point.x)) return false;
  if (o1 == 1 && !Between(s->y1, start->point.y, joint->point.y)) return false;
  *stub = start;
  return true;
}

}  // namespace

void CRubberBandDrag::FindJogs() {
  // Runs of segments of one net (the order inside a run does not matter).
  std::map<CSchObject*, std::vector<CWireTracker*>> runs;
  for (CTracker* t : m_trackers)
    if (CWireTracker* w = t->AsSegment())
      if (CSchObject* net = w->GetGroupNet()) runs[net].push_back(w);
  auto record = [&](CWireTracker* r, CWireTracker* s, CWireTracker* t, CTrackerNode* stub) {
    // Turns the pieces so that each node2 is the next one's node1, as CJogRoute expects. The order
    // matters, because each test relies on the piece before it being turned already.
    if (r->node1 != stub) r->SwapEnds();
    if (s->node1 != r->node2) s->SwapEnds();
    if (t->node1 != s->node2) t->SwapEnds();
    auto* route = new CJogRoute(r, s, t, r->GetOrientation() == 0 ? 0 : 1);
    route->ApplyEndFlags();
    (route->direction == 1 ? m_yJogs : m_xJogs).push_back(route);
  };
  for (auto& [net, run] : runs) {
    CTrackerNode* stub = nullptr;
    if (run.size() == 3) {
      // next_permutation goes through all six orders only when it starts from the sorted one.
      std::sort(run.begin(), run.end());
      do {
        if (IsZPath(run[0], run[1], run[2], &stub)) {
          record(run[0], run[1], run[2], stub);
          break;
        }
      } while (std::next_permutation(run.begin(), run.end()));
      continue;
    }
    if (run.size() < 3) continue;
    for (CWireTracker* r : run) {
      if (r->HasMovingBit() || r->IsCreated()) continue;
      for (CWireTracker* s : run) {
        // The created tests are repeated in the inner loops because record marks pieces while the
        // loops are still running; without them a segment could land in two routes.
        if (s == r || s->IsCreated() || r->IsCreated()) continue;
        for (CWireTracker* t : run) {
          if (t == r || t == s || t->IsCreated() || s->IsCreated() || r->IsCreated()) continue;
          if (IsZPath(r, s, t, &stub)) record(r, s, t, stub);
        }
      }
    }
  }
}

// ---- spreading, after every move step ----

void CRubberBandDrag::SpreadJogs() {
  SpreadJogList(&m_xJogs, &m_xConflicts);
  SpreadJogList(&m_yJogs, &m_yConflicts);
}

void CRubberBandDrag::SpreadJogList(std::vector<CJogRoute*>* jogs, int* conflicts) {
  if (jogs->empty()) return;
  CJogGroups gathered;
  // Groups are gathered anew on each step, since moving ends change the bounds that decide which
  // routes belong together.
  for (CJogRoute* jog : *jogs) AddJogToGroups(&gathered, jog);
  std::vector<CJogGroup*>& groups = gathered.list;
  // Once a middle piece has lain on another net in this drag, every later
  // step spreads.
  if (!m_cells.IsValid()) m_cells.Build(m_trackers);
  for (CJogGroup* group : groups) {
    for (CJogRoute* jog : group->jogs) {
      if (*conflicts) break;
      CSchObject* net = jog->middle->GetNet();
      // The query yields indexes into m_trackers, so the cells must have been built from that same
      // list in its present order.
      for (int i : m_cells.Query(jog->middle->Rect())) {
        CTracker* t = m_trackers[i];
        if (t == jog->middle) continue;
        // A middle piece without a net conflicts with any other tracker the query returns, as
        // there is no net to share.
        if (!net || t->GetNet() != net) {
          *conflicts = 1;
          break;
        }
      }
    }
  }
  if (!*conflicts) {
    DeleteGroups(&gathered);
    return;
  }
  for (CJogGroup* group : groups) {
    const int d = group->direction;
    const int low = d == 0 ? group->bounds.left : group->bounds.top;
    const int high = d == 0 ? group->bounds.right : group->bounds.bottom;
    // Both positions are shared by the two loops below, so the second continues the stacks where
    // the first left them.
    int lowPos = low, highPos = high;
    auto place = [&](CJogRoute* jog) {
      const CSchPoint s = jog->Start(), f = jog->Finish();
      // x routes stack from the left when they finish left of their start;
      // y routes from the bottom when they start above their finish.
      const bool fromLow = d == 0 ? f.x < s.x : !(s.y < f.y);
      int* pos = fromLow ? &lowPos : &highPos;
      const int next = *pos + (fromLow ? m_grid : -m_grid);
      // A position advances only while it stays strictly inside the bounds; after that, further
      // routes share the last one. With bounds 0 to 30 and grid 10, routes from the low side get
      // 10, 20 and then 20 again. In a group too narrow for one step they stay on the edge.
      if (next > low && next < high) *pos = next;
      // Collects the sides used: 1 for low, 2 for high, 3 for both. Just groups stacked from a
      // single side are later pushed clear as a block.
      group->side |= fromLow ? 1 : 2;
      jog->SetMiddle(d == 0 ? CSchPoint(*pos, 0) : CSchPoint(0, *pos));
    };
    // The order keeps routes from crossing. Say two routes finish to the left, with starts at y 0
    // and 10, finishes at y 20 and 30 and grid 10: the first takes the column nearest the left
    // edge and the second the next. Swapped, the second's piece at y 10 would cut the first's
    // middle. Routes running the other way mirror this, hence the reverse loop.
    for (CJogRoute* jog : group->jogs)
      if (Across(jog->Start(), d) < Across(jog->Finish(), d)) place(jog);
    for (auto it = group->jogs.rbegin(); it != group->jogs.rend(); ++it)
      if (!(Across((*it)->Start(), d) < Across((*it)->Finish(), d))) place(*it);
    RefileJogs(group);
  }
  // A separate pass, so that every group is already placed and refiled when the first one looks
  // for obstacles.
  for (CJogGroup* group : groups)
    if (group->side == 1 || group->side == 2) ClearGroup(group);
  DeleteGroups(&gathered);
}

void CRubberBandDrag::ClearGroup(CJogGroup* group) {
  const int d = group->direction;
  const int n = static_cast<int>(group->jogs.size());
  const int low = d == 0 ? group->bounds.left : group->bounds.top;
  const int high = d == 0 ? group->bounds.right : group->bounds.bottom;
  // One grid is taken off each end along the shift axis, as middle pieces are meant to stand
  // inside the bounds and trackers at the very edges need no avoiding.
  CSchRect shrunk = group->bounds;
  if (d == 0) {
    shrunk.left += m_grid;
    shrunk.right -= m_grid;
  } else {
    shrunk.top += m_grid;
    shrunk.bottom -= m_grid;
  }
  std::vector<CTracker*> obstacles;
  for (int i : m_cells.Query(shrunk)) {
    CTracker* t = m_trackers[i];
    bool own = false;
    for (CJogRoute* jog : group->jogs) own = own || jog->HasPiece(t);
    if (!own) obstacles.push_back(t);
  }
  // Obstacles are met in the order the block travels: ascending by left or top edge from the low
  // side, reversed for a group stacked from the high side.
  std::stable_sort(obstacles.begin(), obstacles.end(), [d](CTracker* a, CTracker* b) {
    return (d == 0 ? a->Rect().left : a->Rect().top) < (d == 0 ? b->Rect().left : b->Rect().top);
  });
  if (group->side == 2) std::reverse(obstacles.begin(), obstacles.end());
  const int step = group->side == 1 ? 1 : -1;
  // The block of the group's routes, one grid apart, at offset; -1 (offset
  // back to 0) when it leaves the bounds, 1 (offset moved on) when it meets
  // t, else 0. From the second attempt on trackers running across the
  // middle pieces are passed over.
  auto tryShift = [&](CTracker* t, int* offset, int attempt) {
    int from, to;
    if (group->side == 1) {
      // Offset 0 is where the stacking put the block. With low 0, grid 10 and two routes it covers
      // 10 to 20, and offset 1 covers 20 to 30; from a high of 50, offset 0 covers 30 to 40 and
      // offset -1 covers 20 to 30.
      from = low + m_grid * (*offset + 1);
      to = from + m_grid * (n - 1);
    } else {
      to = high + m_grid * (*offset - 1);
      from = to - m_grid * (n - 1);
    }
    if (!(from > low && to < high)) {
      *offset = 0;
      return -1;
    }
    if (attempt >= 2 && t->GetOrientation() == (d == 0 ? 0 : 1)) return 0;
    const CSchRect block = d == 0 ? CSchRect(from, group->bounds.top, to, group->bounds.bottom)
                                  : CSchRect(group->bounds.left, from, group->bounds.right, to);
    if (!Overlap(block, t->Rect())) return 0;
    *offset += step;
    return 1;
  };
  for (int attempt = 1; attempt <= 2; ++attempt) {
    int offset = 0;
    bool early = false;
    // The offset carries over from one obstacle to the next. With bounds 0 to 60, grid 10 and two
    // routes, an obstacle at x 20 touches the block at 10 to 20 and at 20 to 30, so it settles at
    // 30 to 40.
    for (CTracker* t : obstacles) {
      int tests = 0;
      for (;;) {
        const int r = tryShift(t, &offset, attempt);
        if (r == -1) {
          early = true;
          break;
        }
        if (r == 0) break;
        if (++tests >= kMaxShiftTests) {
          offset = 0;
          early = true;
          break;
        }
      }
      if (early) break;
    }
    // An attempt that ended early has offset 0, so this moves nothing and the second attempt
    // starts again from the stacked position. If that fails too, the routes stay as stacked.
    for (CJogRoute* jog : group->jogs) jog->ShiftMiddle(m_grid, offset);
    if (offset) RefileJogs(group);
    if (!early) break;
  }
}

// Needed after each change of a route's coordinates, or later queries of m_cells would answer from
// the old positions.
void CRubberBandDrag::RefileJogs(CJogGroup* group) {
  for (CJogRoute* jog : group->jogs)
    for (CTracker* piece : {static_cast<CTracker*>(jog->first), static_cast<CTracker*>(jog->middle),
                            static_cast<CTracker*>(jog->last)})
      m_cells.Update(piece);
}
