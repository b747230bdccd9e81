// The tracker family of a rubber-band drag and the nodes their ends meet at.
#include "schematic/view/rubber_band_trackers.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/ptrlist.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/sch_object.h"

// ---- nodes ----

CTrackerNodeMap::~CTrackerNodeMap() { Clear(); }

// Every call counts one more end at the point, so a tracker must ask once per end. Code that just
// wants to look uses Find, which neither creates nor counts.
CTrackerNode* CTrackerNodeMap::Lookup(const CSchPoint& p, bool moving) {
  CTrackerNode*& node = m_nodes[{p.x, p.y}];
  if (!node) {
    node = new CTrackerNode;
    node->point = p;
  }
  if (moving)
    ++node->movingEnds;
  else
    ++node->fixedEnds;
  return node;
}

// The key is the point the node was created at. MoveNodes changes node->point without filing the
// node again, so during a drag a node is still found under its starting position.
CTrackerNode* CTrackerNodeMap::Find(const CSchPoint& p) const {
  auto it = m_nodes.find({p.x, p.y});
  return it == m_nodes.end() ? nullptr : it->second;
}

// The map owns the nodes, while trackers and bends hold plain pointers to them. After this call no
// tracker may follow its node1 or node2.
void CTrackerNodeMap::Clear() {
  for (auto& [point, node] : m_nodes) delete node;
  m_nodes.clear();
}

// ---- module-wide state ----

RubberBandState& RubberBandGlobals() {
  static RubberBandState state;
  return state;
}

// Outside a resize every point passes. In a resize the x pass and the y pass accept opposite
// quadrants, one along each edge that meets at the grabbed corner. With corner 1 grabbed at (100,
// 50), an end at (120, 60) follows in x and one at (80, 40) follows in y; the grabbed point itself
// passes in both.
bool PassesStretchTest(const CSchPoint& p, bool x) {
  const RubberBandState& g = RubberBandGlobals();
  if (!g.stretch) return true;
  if (x ? !g.xPass : !g.yPass) return false;
  const int gx = g.grabbedPoint.x, gy = g.grabbedPoint.y;
  // The quadrant, measured from the grabbed point, whose ends follow the
  // grabbed corner in each pass.
  switch (g.grabbedCorner) {
    case 1:
      return x ? p.x >= gx && p.y >= gy : p.x <= gx && p.y <= gy;
    case 2:
      return x ? p.x >= gx && p.y <= gy : p.x <= gx && p.y >= gy;
    case 3:
      return x ? p.x <= gx && p.y <= gy : p.x >= gx && p.y >= gy;
    case 4:
      return x ? p.x <= gx && p.y >= gy : p.x >= gx && p.y <= gy;
    default:
      return false;
  }
}

namespace {

// An end's position for the stretch test: its node's, else its own.
CSchPoint EndPosition(const CTrackerNode* node, int x, int y) { return node ? node->point : CSchPoint(x, y); }

// Keeps c + delta from going below 0.
void Clamp(int c, std::int32_t* delta) {
  // The sum is formed in 64 bits so that it cannot overflow. With c 30 and a delta of -50, the
  // delta becomes -30 and the coordinate stops at 0.
  if (static_cast<long long>(c) + *delta < 0) *delta = -c;
}

// Rectangles that merely touch count as overlapping, which a pin on a wire's end relies on. Both
// must be normalized.
bool Overlap(const CSchRect& a, const CSchRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool OnSegment(const CTracker* t, const CSchPoint& p) {
  CSchRect s(t->P1(), t->P2());
  return s.SegmentContains(&p) != 0;
}

// The length of name without a trailing index "[digits]".
std::size_t BaseLength(const char* name) {
  // "D[12]" gives 1, the length of "D". "D[]" and "D[0:7]" keep their full length, because the
  // brackets must hold digits alone and at least one of them.
  std::size_t n = std::strlen(name);
  if (n < 3 || name[n - 1] != ']') return n;
  std::size_t i = n - 1;
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i;
  if (i == n - 1 || i == 0 || name[i - 1] != '[') return n;
  return i - 1;
}

// Ignores case and a single trailing index, so "D[1]", "d[2]" and "D" all count as the same name.
bool SameNetName(const char* a, const char* b) {
  const std::size_t na = BaseLength(a), nb = BaseLength(b);
  return na == nb && strncasecmp(a, b, na) == 0;
}

}  // namespace

// ---- the base ----

CTracker::CTracker(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner)
    : x1(p1.x), y1(p1.y), x2(p2.x), y2(p2.y), m_owner(owner), m_state(0) {
  if (owner && owner->GetSelectionState() == 1) m_state |= MOVING;
}

CTracker::CTracker(const CSchRect& points, std::int32_t value, int active)
    : x1(points.left),
      y1(points.top),
      x2(points.right),
      y2(points.bottom),
      m_owner(nullptr),
      m_state((active & 1) ? std::uint32_t{MOVING} : 0u),
      m_value(value) {}

// The copy points at the same nodes but is not in their attached lists and not in their end
// counts, so MoveNodes of another tracker does not reach it. Of the state just the moving and
// borrowed-net bits carry over; a mark such as NEEDS_DOGLEG does not.
CTracker::CTracker(const CTracker& other)
    : x1(other.x1),
      y1(other.y1),
      x2(other.x2),
      y2(other.y2),
      node1(other.node1),
      node2(other.node2),
      m_owner(other.m_owner),
      m_state(other.m_state & (MOVING | NET_BORROWED)),
      m_value(other.m_value) {}

CTracker::~CTracker() = default;

CPtrDList& TrackerDragList() {
  static CPtrDList list;
  return list;
}

void CTracker::AttachNodes(CTrackerNodeMap*) {}
void CTracker::FreeAllEnds() {}
void CTracker::MarkStub() {}
void CTracker::ClaimStubEnds() {}
void CTracker::FreeEnds(int) {}
void CTracker::FreeEndsAtJoints() {}
void CTracker::AddBends(std::vector<CTracker*>*, int, int) {}
void CTracker::CollectChanged(std::vector<CTracker*>*) {}

// Each coordinate can only shorten the delta further, so the strictest one decides: with ends at x
// 20 and 50, a delta of -40 becomes -20.
void CTracker::ClampDelta(CSchPoint* delta) {
  if (!HasMovingBit()) return;
  for (int x : {x1, x2}) Clamp(x, &delta->x);
  for (int y : {y1, y2}) Clamp(y, &delta->y);
}

void CTracker::Move(int dx, int dy) {
  if (!HasMovingBit()) return;
  // In the passes of a block resize each axis moves in its own pass.
  const RubberBandState& g = RubberBandGlobals();
  if (g.stretch && !g.xPass) dx = 0;
  if (g.stretch && !g.yPass) dy = 0;
  x1 += dx;
  x2 += dx;
  y1 += dy;
  y2 += dy;
}

// Carries this tracker's own move over to what hangs on its nodes, so Move must have run first.
// The gap between an end and its node's old point is the distance the others still have to go.
void CTracker::MoveNodes(std::vector<CTracker*>*) {
  if (!HasMovingBit()) return;
  const CSchPoint ends[2] = {P1(), P2()};
  CTrackerNode* nodes[2] = {node1, node2};
  for (int e = 0; e < 2; ++e) {
    CTrackerNode* node = nodes[e];
    if (!node || node->point == ends[e]) continue;
    const int dx = ends[e].x - node->point.x, dy = ends[e].y - node->point.y;
    for (CTracker* t : node->attached) {
      // Trackers with the moving bit have their own Move call and would otherwise travel twice.
      if (t == this || t->HasMovingBit()) continue;
      t->Move(dx, dy);
      // The bends at a follower's other end take the same step, as that node is not handled here.
      // The follower itself is skipped, having just moved.
      CTrackerNode* far = t->node1 == node ? t->node2 : t->node1;
      if (!far || far == node) continue;
      for (CWireTracker* bend : {far->xBend, far->yBend})
        if (bend && bend != t && !bend->IsCreated()) bend->Move(dx, dy);
    }
    // Set last for two reasons: the followers' stretch test reads the node's old point, and a
    // second moving tracker at this node then finds no gap and does not push the followers again.
    node->point = ends[e];
  }
}

// 0 is horizontal, 1 vertical and 2 everything else, which covers diagonals as well as wires of no
// length.
int CTracker::GetOrientation() const {
  if (y1 == y2 && x1 != x2) return 0;
  if (x1 == x2 && y1 != y2) return 1;
  return 2;
}

CSchRect CTracker::Rect() const {
  CSchRect r(x1, y1, x2, y2);
  r.Normalize();
  return r;
}

// ---- wires ----

CWireTracker::CWireTracker(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner, CSchObject* net,
                           const char* netName)
    : CTracker(p1, p2, owner), m_net(net), m_netName(netName ? netName : ""), m_hasName(netName != nullptr) {}

// A wire of no length gets the same node twice. It counts there as two ends but is attached once,
// so that MoveNodes moves it once; having orientation 2, it adds to no segment count.
void CWireTracker::AttachNodes(CTrackerNodeMap* nodes) {
  const bool moving = HasMovingBit();
  node1 = nodes->Lookup(P1(), moving);
  node2 = nodes->Lookup(P2(), moving);
  node1->attached.push_back(this);
  if (node2 != node1) node2->attached.push_back(this);
  const int o = GetOrientation();
  for (CTrackerNode* n : {node1, node2}) {
    if (o == 0) {
      ++n->hSegments;
      if (moving) ++n->movingH;
    } else if (o == 1) {
      ++n->vSegments;
      if (moving) ++n->movingV;
    }
    // The first net found at a node stays, except that a bus replaces it with its own.
    if (m_net && (!n->net || IsBus())) n->net = m_net;
  }
}

// The base call has to come first, since it sets the nodes. A bus is thus counted both as a
// segment and as a bus, which DogLegCondition relies on when it compares the two.
void CBusTracker::AttachNodes(CTrackerNodeMap* nodes) {
  CWireTracker::AttachNodes(nodes);
  const int o = GetOrientation();
  for (CTrackerNode* n : {node1, node2}) {
    if (o == 0) ++n->hBuses;
    if (o == 1) ++n->vBuses;
  }
}

void CWireTracker::FreeAllEnds() {
  if (HasMovingBit()) m_ends &= ~ALL_FIXED;
}

// Marks an unselected wire that hangs on a single moving end, for instance a selected pin, while
// its other node has nothing moving. The end counts must still be those from AttachNodes.
void CWireTracker::MarkStub() {
  if (HasMovingBit() || !node1 || !node2) return;
  auto stubEnd = [](const CTrackerNode* n) { return n->Segments() == 1 && n->movingEnds == 1 && n->fixedEnds == 1; };
  if ((stubEnd(node1) && node2->movingEnds == 0) || (stubEnd(node2) && node1->movingEnds == 0)) m_ends |= STRETCH;
}

// Turns the stub's own ends from fixed to moving in both nodes' counts. Between a moving and a
// fixed pin, the near node goes from 1 moving and 1 fixed to 2 and 0, the far one from 0 and 2 to
// 1 and 1. MarkStub tests these same counts, so marking a neighbour afterwards could come out
// differently.
void CWireTracker::ClaimStubEnds() {
  if (!(m_ends & STRETCH)) return;
  for (CTrackerNode* n : {node1, node2}) {
    if (!n || n->fixedEnds <= 0) continue;
    --n->fixedEnds;
    ++n->movingEnds;
  }
}

void CWireTracker::FreeEnds(int orthogonal) {
  if (!node1 || !node2) return;
  const int m1 = node1->movingEnds, m2 = node2->movingEnds, f1 = node1->fixedEnds, f2 = node2->fixedEnds;
  // Without the orthogonal rule an end follows in both axes as soon as anything at its node moves,
  // and the wire may turn diagonal.
  if (!orthogonal) {
    if (m1 > 0) m_ends &= ~(X1_FIXED | Y1_FIXED);
    if (m2 > 0) m_ends &= ~(X2_FIXED | Y2_FIXED);
    return;
  }
  if (!HasMovingBit() && !(m_ends & STRETCH)) return;
  // Every wire that is not horizontal, diagonals included, is handled as vertical below.
  const bool horizontal = GetOrientation() == 0;
  // An end joined only to moving things follows completely; one at a joint
  // that also holds fixed things follows across the wire; the end of a wire
  // whose other end is fixed slides along the wire.
  if (m1 > 0 && m2 > 0 && f2 > 0)
    m_ends &= ~(horizontal ? Y2_FIXED : X2_FIXED);
  else if (m1 > 0 && m2 > 0)
    m_ends &= ~(X2_FIXED | Y2_FIXED);
  else if (m1 == 0 && m2 > 0)
    m_ends &= ~(horizontal ? X2_FIXED : Y2_FIXED);
  // The same choice mirrored for end 1. Take a horizontal stub with 2 moving and 0 fixed at end 1,
  // 1 and 1 at end 2: end 1 is freed in x and y, end 2 in y alone, so the wire stays level while
  // its length changes.
  if (m2 > 0 && m1 > 0 && f1 > 0)
    m_ends &= ~(horizontal ? Y1_FIXED : X1_FIXED);
  else if (m2 > 0 && m1 > 0)
    m_ends &= ~(X1_FIXED | Y1_FIXED);
  else if (m2 == 0 && m1 > 0)
    m_ends &= ~(horizontal ? X1_FIXED : Y1_FIXED);
}

// Lets an unselected wire follow where it meets moving wires at a corner, tee or cross. Wires
// already selected or marked as stubs had their ends freed in FreeEnds.
void CWireTracker::FreeEndsAtJoints() {
  if (HasMovingBit() || (m_ends & STRETCH)) return;
  const int o = GetOrientation();
  // Exactly two moving segments, both horizontal or both vertical: a straight run that moves
  // through the joint.
  auto sameWayPair = [](const CTrackerNode* n) {
    return (n->movingH == 2 && n->movingV == 0) || (n->movingV == 2 && n->movingH == 0);
  };
  auto recruits = [&](const CTrackerNode* n) {
    if (n->hSegments == 1 && n->vSegments == 1 && n->movingEnds == 1 && n->fixedEnds == 1) return true;  // corner
    if (n->Ends() == 3 && ((n->hSegments == 2 && n->vSegments == 1) || (n->hSegments == 1 && n->vSegments == 2)) &&
        sameWayPair(n))
      return true;  // tee
    return n->Ends() == 4 && n->hSegments == 2 && n->vSegments == 2 && sameWayPair(n);  // cross
  };
  CTrackerNode* nodes[2] = {node1, node2};
  for (int e = 0; e < 2; ++e) {
    CTrackerNode* n = nodes[e];
    if (!n || !recruits(n)) continue;
    // Just the end counts change, not movingH and movingV. At a cross the second fixed wire
    // therefore still qualifies after the first: 2 moving and 2 fixed become 3 and 1, then 4 and
    // 0.
    if (n->fixedEnds > 0) {
      --n->fixedEnds;
      ++n->movingEnds;
      m_ends |= STRETCH;
    }
    // The end is freed along the wire, so the wire grows or shrinks and does not tilt.
    if (o == 0) m_ends &= ~(e == 0 ? X1_FIXED : X2_FIXED);
    if (o == 1) m_ends &= ~(e == 0 ? Y1_FIXED : Y2_FIXED);
  }
}

namespace {

enum BendAxis { BEND_X = 0, BEND_Y = 1, BEND_BOTH = 2 };

// The bend of that axis at node for asker, made once per node and axis;
// a pin's x or y bend is a pair (the second also free at its end 2). The
// made trackers go to newTrackers.
void RequestBend(CTrackerNode* node, BendAxis axis, CTracker* asker, std::vector<CTracker*>* newTrackers) {
  // The bend slots of the node serve as the record of what was made, so several wires that ask at
  // one joint share a bend. A request for both axes is dropped if either slot is taken.
  if (axis != BEND_Y && node->xBend) return;
  if (axis != BEND_X && node->yBend) return;
  RubberBandState& g = RubberBandGlobals();
  CPinTracker* pin = asker->AsPin();
  bool bus = false;
  if (pin)
    bus = pin->GetPinWidth() >= 2;
  else
    bus = asker->IsBus() || (axis == BEND_X && node->hBuses > 0) || (axis == BEND_Y && node->vBuses > 0);
  CSchObject* net = asker->GetNet();
  // A bend starts as a wire of no length at the node, with end 2 held and end 1 free on the bend's
  // axis. At (100, 50), an x bend dragged by (20, 10) becomes (120, 50) to (100, 50). It is not
  // passed through AttachNodes, so the node's counts stay as they were for later askers.
  auto make = [&]() -> CWireTracker* {
    CWireTracker* t = bus ? new CBusTracker(node->point, node->point, nullptr, net, asker->GetNetName(), g.lastBusWidth)
                          : new CWireTracker(node->point, node->point, nullptr, net, asker->GetNetName());
    if (net) t->SetStateBits(CTracker::NET_BORROWED);
    t->node1 = t->node2 = node;
    std::uint32_t freed = 0;
    if (axis != BEND_Y) freed |= CWireTracker::X1_FIXED;
    if (axis != BEND_X) freed |= CWireTracker::Y1_FIXED;
    t->FreeBits(freed);
    newTrackers->push_back(t);
    return t;
  };
  CWireTracker* first = make();
  if (axis != BEND_Y) node->xBend = first;
  if (axis != BEND_X) node->yBend = first;
  // A pin cannot stretch, so it needs a second piece from the first bend's free end to itself. In
  // the example above this piece has x1, x2 and y2 free and becomes (120, 50) to (120, 60),
  // completing the corner.
  if (pin && axis != BEND_BOTH) make()->FreeBits(CWireTracker::X2_FIXED | CWireTracker::Y2_FIXED);
}

// Whether an unselected wire between nodes a and b is to become a
// three-segment route.
bool DogLegCondition(const CTrackerNode* a, const CTrackerNode* b) {
  // These are the counts ClaimStubEnds leaves behind for a lone wire between a moving and a fixed
  // pin: 2 and 0 at one node, 1 and 1 at the other.
  auto two = [](const CTrackerNode* n) { return n->movingEnds == 2 && n->fixedEnds == 0; };
  auto one = [](const CTrackerNode* n) { return n->movingEnds == 1 && n->fixedEnds == 1; };
  if (a->Segments() == 1 && b->Segments() == 1 && ((two(a) && one(b)) || (two(b) && one(a)))) return true;
  auto busJoint = [](const CTrackerNode* n) {
    // The last test turns down a joint where exactly one segment is not a bus: two bus pieces and
    // one wire give 2 + 1 = 3 segments, and no route is made.
    return n->movingEnds == 1 && n->fixedEnds >= 2 && n->hBuses + n->vBuses + 1 != n->Segments();
  };
  return (two(a) && a->Segments() == 1 && busJoint(b)) || (two(b) && b->Segments() == 1 && busJoint(a));
}

}  // namespace

// Reads the ends freed by FreeEnds and FreeEndsAtJoints together with the final node counts, so it
// has to follow them. A wire marked for a route gets no bends here.
void CWireTracker::AddBends(std::vector<CTracker*>* newTrackers, int orthogonal, int resizing) {
  if (!orthogonal || !node1 || !node2) return;
  if (!HasMovingBit() && !(m_ends & STRETCH)) return;
  if (!HasMovingBit() && !resizing && DogLegCondition(node1, node2)) {
    m_state |= NEEDS_DOGLEG;
    return;
  }
  // Where fixed things remain at the node, a gap opens on each axis in which this end follows, and
  // a bend on that axis bridges it. A node with nothing fixed moves as a whole and needs none.
  if (node1->HasMovingAndFixed()) {
    if (!(m_ends & X1_FIXED)) RequestBend(node1, BEND_X, this, newTrackers);
    if (!(m_ends & Y1_FIXED)) RequestBend(node1, BEND_Y, this, newTrackers);
  }
  if (node2->HasMovingAndFixed()) {
    if (!(m_ends & X2_FIXED)) RequestBend(node2, BEND_X, this, newTrackers);
    if (!(m_ends & Y2_FIXED)) RequestBend(node2, BEND_Y, this, newTrackers);
  }
}

// Tests the free coordinates and not the moving bit, because the ends of stretched, unselected
// wires must not go below 0 either. Block resizes are not limited here.
void CWireTracker::ClampDelta(CSchPoint* delta) {
  if (RubberBandGlobals().stretch) return;
  if (!(m_ends & X1_FIXED)) Clamp(x1, &delta->x);
  if (!(m_ends & X2_FIXED)) Clamp(x2, &delta->x);
  if (!(m_ends & Y1_FIXED)) Clamp(y1, &delta->y);
  if (!(m_ends & Y2_FIXED)) Clamp(y2, &delta->y);
}

// The fixed bits alone decide, so this also serves unselected wires. Both test positions are taken
// before any coordinate changes; without a node, the new x would otherwise enter the test for y.
void CWireTracker::Move(int dx, int dy) {
  const CSchPoint e1 = EndPosition(node1, x1, y1), e2 = EndPosition(node2, x2, y2);
  if (!(m_ends & X1_FIXED) && PassesStretchTest(e1, true)) x1 += dx;
  if (!(m_ends & X2_FIXED) && PassesStretchTest(e2, true)) x2 += dx;
  if (!(m_ends & Y1_FIXED) && PassesStretchTest(e1, false)) y1 += dy;
  if (!(m_ends & Y2_FIXED) && PassesStretchTest(e2, false)) y2 += dy;
}

// Bends that never grew are points without an owner and are dropped. A wire of the page is
// reported even when it has shrunk to a point.
void CWireTracker::CollectChanged(std::vector<CTracker*>* list) {
  if ((AnyFree() || IsCreated()) && (m_owner || !IsPoint())) list->push_back(this);
}

int CWireTracker::IsMoving() const { return HasMovingBit() || AnyFree() || IsCreated() ? 1 : 0; }

// Net, name and kind are passed on, but nodes, freed ends and state bits are not; whoever makes a
// sibling has to set those.
CWireTracker* CWireTracker::MakeSibling(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner) const {
  return new CWireTracker(p1, p2, owner, m_net, GetNetName());
}

void CWireTracker::SwapEnds() {
  std::swap(x1, x2);
  std::swap(y1, y2);
  std::swap(node1, node2);
  // The fixed bits must travel with their ends, so they are rebuilt from a copy: X1_FIXED becomes
  // X2_FIXED and so on. The nodes' attached lists need no change, as they hold the tracker and not
  // which end it is.
  const std::uint32_t e = m_ends;
  m_ends &= ~ALL_FIXED;
  if (e & X1_FIXED) m_ends |= X2_FIXED;
  if (e & X2_FIXED) m_ends |= X1_FIXED;
  if (e & Y1_FIXED) m_ends |= Y2_FIXED;
  if (e & Y2_FIXED) m_ends |= Y1_FIXED;
}

// ---- buses ----

CBusTracker::CBusTracker(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner, CSchObject* net,
                         const char* netName, int width)
    : CWireTracker(p1, p2, owner, net, netName) {
  m_width = width;
  // RequestBend takes this width for a bus bend, whose asker may be a pin or a plain wire. The bus
  // tracker made last decides it.
  RubberBandGlobals().lastBusWidth = width;
}

CWireTracker* CBusTracker::MakeSibling(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner) const {
  return new CBusTracker(p1, p2, owner, m_net, GetNetName(), m_width);
}

// ---- bodies, graphics, pins, blocks ----

CBodyTracker::CBodyTracker(const CSchRect& r, CSchObject* owner)
    : CTracker(CSchPoint(r.left, r.top), CSchPoint(r.right, r.bottom), owner) {}

CGraphicTracker::CGraphicTracker(const CSchRect& r, CSchObject* owner)
    : CTracker(CSchPoint(r.left, r.top), CSchPoint(r.right, r.bottom), owner) {}

CPinTracker::CPinTracker(const CSchPoint& p, CSchObject* owner, int pinIndex, int pinWidth)
    : CTracker(p, p, owner), m_pinIndex(pinIndex), m_pinWidth(pinWidth) {}

// Looks the node up once, so a pin counts as one end where a wire counts as two, one per node.
// Pins are not included in the segment counts.
void CPinTracker::AttachNodes(CTrackerNodeMap* nodes) {
  node1 = node2 = nodes->Lookup(P1(), HasMovingBit());
  ++node1->pins;
  node1->attached.push_back(this);
}

void CPinTracker::AddBends(std::vector<CTracker*>* newTrackers, int orthogonal, int resizing) {
  if (!HasMovingBit() || !node1) return;
  CTrackerNode* n = node1;
  // The moving pin sits directly on one fixed end with no wire counted there, so a route has to be
  // made between them.
  if (orthogonal && !resizing && n->Segments() == 0 && n->movingEnds == 1 && n->fixedEnds == 1) {
    m_state |= NEEDS_DOGLEG;
    return;
  }
  if (!n->HasMovingAndFixed()) return;
  // The bend leaves across the wires at the joint: with one horizontal wire and no vertical one it
  // starts in y. A tie also gives y. Without the orthogonal rule one straight piece is enough, and
  // it is made if at least two pins meet here.
  if (orthogonal)
    RequestBend(n, n->hSegments >= n->vSegments ? BEND_Y : BEND_X, this, newTrackers);
  else if (n->pins >= 2)
    RequestBend(n, BEND_BOTH, this, newTrackers);
}

// Both ends move together under one test, so the pin remains a single point.
void CPinTracker::Move(int dx, int dy) {
  if (!HasMovingBit()) return;
  const CSchPoint at = EndPosition(node1, x1, y1);
  if (PassesStretchTest(at, true)) {
    x1 += dx;
    x2 += dx;
  }
  if (PassesStretchTest(at, false)) {
    y1 += dy;
    y2 += dy;
  }
}

CBlockTracker::CBlockTracker(const CSchRect& r, CSchObject* owner, const CSchPoint* grabbed) : CBodyTracker(r, owner) {
  if (!grabbed || !HasMovingBit()) return;
  // Corner 1 is x2 and y1, 2 is x2 and y2, 3 is x1 and y2, 4 is x1 and y1. The grabbed point must
  // match a corner exactly, since any other point falls through to one of these numbers.
  if (grabbed->x == x1)
    m_corner = grabbed->y == y1 ? 4 : 3;
  else
    m_corner = grabbed->y == y1 ? 1 : 2;
}

void CBlockTracker::ClampDelta(CSchPoint* delta) {
  if (m_corner == 0) CTracker::ClampDelta(delta);
}

void CBlockTracker::Move(int dx, int dy) {
  if (m_corner == 0 || !RubberBandGlobals().stretch) {
    CTracker::Move(dx, dy);
    return;
  }
  if (!HasMovingBit()) return;
  const RubberBandState& g = RubberBandGlobals();
  // Just the two sides meeting at the corner move, each in its own pass. A block from (50, 50) to
  // (150, 130) dragged at corner 1 by (20, -10) gets x2 170, then y1 40.
  if (g.xPass) (m_corner == 1 || m_corner == 2 ? x2 : x1) += dx;
  if (g.yPass) (m_corner == 1 || m_corner == 4 ? y1 : y2) += dy;
}

int CBlockTracker::TouchesEdge(CTracker* other, CSchPoint* at) {
  // The four sides are tested as separate segments, so something lying wholly inside the block
  // does not touch it.
  const CSchRect r = Rect();
  const CSchRect edges[4] = {CSchRect(r.left, r.top, r.left, r.bottom), CSchRect(r.right, r.top, r.right, r.bottom),
                             CSchRect(r.left, r.top, r.right, r.top), CSchRect(r.left, r.bottom, r.right, r.bottom)};
  bool found = false;
  CSchPoint meet;
  if (CPinTracker* pin = other->AsPin()) {
    const CSchPoint p = pin->P1();
    for (const CSchRect& edge : edges)
      if (!found && edge.SegmentContains(&p)) {
        found = true;
        meet = p;
      }
    // While the existing pins are being gathered, a hit is recorded for the check at the end and
    // not reported as a connection.
    if (found && RubberBandGlobals().collectingBlockPins) {
      RubberBandGlobals().existingBlockPins.push_back(pin);
      return 0;
    }
  } else if (other->IsSegment()) {
    const CSchRect segment(other->P1(), other->P2());
    const CSchPoint ends[2] = {other->P1(), other->P2()};
    for (const CSchRect& edge : edges) {
      if (found) break;
      CSchPoint cross;
      if (!edge.SegmentIntersect(&segment, &cross)) continue;
      // Crossing a side is not enough: the wire must also have an end on it. A wire that runs
      // straight across the block makes no connection.
      if (edge.SegmentContains(&ends[0]) || edge.SegmentContains(&ends[1])) {
        found = true;
        meet = cross;
      }
    }
  }
  if (!found) return 0;
  // The block's own pins, and what was attached to them at the start, stay
  // where they were found: they are no new connection.
  for (CPinTracker* known : RubberBandGlobals().existingBlockPins)
    if (known->P1() == meet) return 0;
  *at = meet;
  return 1;
}

// ---- new connections ----

int FindNewConnection(CTracker* a, CTracker* b, CSchPoint* at) {
  // The cheap tests come first, because most pairs fail them. The point in at is written just when
  // 1 is returned.
  if (!a || !b || a->IsGraphic() || b->IsGraphic()) return 0;
  if (!Overlap(a->Rect(), b->Rect())) return 0;
  CSchObject* netA = a->GetNet();
  CSchObject* netB = b->GetNet();
  // Two missing nets are not taken as the same net, so such pairs are examined further.
  if ((netA || netB) && netA == netB) return 0;
  if (a->IsBlock() && b->IsBlock()) return 0;
  if (a->IsBlock()) return a->AsBlock()->TouchesEdge(b, at);
  if (b->IsBlock()) return b->AsBlock()->TouchesEdge(a, at);
  if (a->IsBody() || b->IsBody()) return 0;
  CSchPoint meet;
  bool found = false;
  if (a->IsPin() && b->IsPin()) {
    found = a->P1() == b->P1();
    meet = a->P1();
  } else if (a->IsPin() || b->IsPin()) {
    CTracker* pin = a->IsPin() ? a : b;
    CTracker* other = a->IsPin() ? b : a;
    meet = pin->P1();
    found = OnSegment(other, meet);
  } else {
    // Two wires connect where an end of one lies on the other. (0, 50) to (100, 50) and (40, 0) to
    // (40, 100) merely cross and give nothing; if the second started at (40, 50), that point would
    // be reported.
    for (const auto& [point, on] : {std::pair{a->P1(), b}, {a->P2(), b}, {b->P1(), a}, {b->P2(), a}})
      if (!found && OnSegment(on, point)) {
        found = true;
        meet = point;
      }
  }
  if (!found) return 0;
  // Trackers that share a node were joined when the nodes were attached, so their meeting is not
  // new.
  for (CTrackerNode* n : {a->node1, a->node2})
    if (n && (n == b->node1 || n == b->node2)) return 0;
  if (a->IsBus() || b->IsBus())
    for (CTrackerNode* na : {a->node1, a->node2})
      for (CTrackerNode* nb : {b->node1, b->node2})
        if (na && nb && na->net && na->net == nb->net) return 0;
  const char* nameA = a->GetNetName();
  const char* nameB = b->GetNetName();
  // A bus meeting one of its own members, or two names that differ just in case or index, is no
  // new connection. If either name is missing, the meeting is reported.
  if (nameA && nameB) {
    if (a->IsBus() && BusContainsAll(nameA, nameB)) return 0;
    if (b->IsBus() && BusContainsAll(nameB, nameA)) return 0;
    if (SameNetName(nameA, nameB)) return 0;
  }
  *at = meet;
  return 1;
}
