// The rubber-band drag set on trackers made by hand, as the page's objects
// make them: a part is a body rectangle and one pin tracker per pin, a wire
// segment a wire tracker. Every expected coordinate is worked out from the
// set-up rules (node counts, stub and end rules, bends, routes) in the
// comment beside it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/wire.h"
#include "schematic/view/jog_routes.h"
#include "schematic/view/rubber_band_drag.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {
namespace rubber_band_drag_test {

// The trackers only ask their owners for the selection state: any page
// object serves (a loose wire segment here). Nets are wires.
using CStub = CWireConnPoint;
using CNet = CWireSeg;

struct Scene {
  std::vector<std::unique_ptr<CStub>> objects;
  std::vector<std::unique_ptr<CNet>> nets;
  CStub* Object(int selected) {
    objects.push_back(std::make_unique<CStub>());
    objects.back()->SetSelectionState(selected);
    return objects.back().get();
  }
  CNet* Net() {
    nets.push_back(std::make_unique<CNet>());
    return nets.back().get();
  }
  // A part: its body and its pins, all moving when selected.
  std::vector<CPinTracker*> Part(CRubberBandDrag* drag, bool selected, const CSchRect& body,
                                 const std::vector<CSchPoint>& pins, CBodyTracker** bodyOut = nullptr) {
    CStub* owner = Object(selected ? 1 : 0);
    auto* b = new CBodyTracker(body, owner);
    drag->AddTracker(b);
    if (bodyOut) *bodyOut = b;
    std::vector<CPinTracker*> made;
    for (std::size_t i = 0; i < pins.size(); ++i) {
      made.push_back(new CPinTracker(pins[i], owner, static_cast<int>(i), 1));
      drag->AddTracker(made.back());
    }
    return made;
  }
  // The moved part of most cases: body (60, 90)-(100, 110), its pin at
  // (100, 100) joined by a wire of net to the pin at (x, 100) of a part
  // that stays. The wire.
  CWireTracker* Joined(CRubberBandDrag* drag, CSchObject* net, int x = 200) {
    Part(drag, true, CSchRect(60, 90, 100, 110), {CSchPoint(100, 100)});
    CWireTracker* w = Wire(drag, CSchPoint(100, 100), CSchPoint(x, 100), net);
    Part(drag, false, CSchRect(x, 90, x + 40, 110), {CSchPoint(x, 100)});
    return w;
  }
  // An unselected wire segment of net.
  CWireTracker* Wire(CRubberBandDrag* drag, CSchPoint a, CSchPoint b, CSchObject* net, bool selected = false) {
    auto* t = new CWireTracker(a, b, Object(selected ? 1 : 0), net, nullptr);
    drag->AddTracker(t);
    return t;
  }
};

std::vector<CTracker*> Changed(CRubberBandDrag* drag) {
  CPtrDList list;
  drag->CollectChanged(&list);
  std::vector<CTracker*> out;
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) out.push_back(static_cast<CTracker*>(n->data));
  return out;
}

CSchRect Geometry(const CTracker* t) { return CSchRect(t->x1, t->y1, t->x2, t->y2); }

TEST(RubberBandDrag, WithoutRubberBandingOnlySelectedObjectsMoveAndNothingIsMarked) {
  Scene s;
  CNet net;
  CRubberBandDrag drag(0, 1, 10);
  CBodyTracker* body = nullptr;
  CPinTracker* a = s.Part(&drag, true, CSchRect(60, 90, 100, 110), {CSchPoint(100, 100)}, &body)[0];
  CWireTracker* w = s.Wire(&drag, CSchPoint(100, 100), CSchPoint(200, 100), &net);
  s.Part(&drag, false, CSchRect(200, 90, 240, 110), {CSchPoint(200, 100)});
  // A wire of another net that the moved pin lands on.
  s.Wire(&drag, CSchPoint(100, 130), CSchPoint(150, 130), s.Net());
  drag.Begin(CSchPoint(0, 0), nullptr);
  drag.MoveTo(nullptr, CSchPoint(0, 30));
  EXPECT_EQ(a->P1(), CSchPoint(100, 130));
  EXPECT_EQ(body->Rect(), CSchRect(60, 120, 100, 140));
  EXPECT_TRUE(drag.GetTrackers()[0]->HasMovingBit());  // moving trackers lead the list
  EXPECT_EQ(Geometry(w), CSchRect(100, 100, 200, 100));                  // left where it was
  EXPECT_TRUE(drag.GetMarkers().empty());
  EXPECT_TRUE(Changed(&drag).empty());
}

TEST(RubberBandDrag, WithoutOrthogonalTheAttachedEndFollowsInBothAxes) {
  Scene s;
  CNet net;
  CRubberBandDrag drag(1, 0, 10);
  CWireTracker* w = s.Joined(&drag, &net);
  drag.Begin(CSchPoint(0, 0), nullptr);
  // The node at (100, 100) holds the moving pin, so the wire's first end is
  // free in x and y; the far node holds only fixed ends.
  drag.MoveTo(nullptr, CSchPoint(30, 40));
  EXPECT_EQ(Geometry(w), CSchRect(130, 140, 200, 100));
  EXPECT_EQ(w->GetOrientation(), 2);
  EXPECT_EQ(Changed(&drag), std::vector<CTracker*>{w});
  // The fixed pin shares the wire's net (offered to its node): no marker.
  EXPECT_TRUE(drag.GetMarkers().empty());
}

TEST(RubberBandDrag, AProgrammaticMoveDragsTheNodesOfTheMovedTrackers) {
  Scene s;
  CNet net;
  CRubberBandDrag drag(1, 0, 10);
  CPinTracker* pin = s.Part(&drag, true, CSchRect(60, 90, 100, 110), {CSchPoint(100, 100)})[0];
  CWireTracker* w = s.Wire(&drag, CSchPoint(100, 100), CSchPoint(200, 100), &net);
  s.Part(&drag, false, CSchRect(200, 90, 240, 110), {CSchPoint(200, 100)});
  drag.Begin(CSchPoint(0, 0), nullptr);
  // The page moved the pin itself; its node follows by (30, 40) and takes
  // the wire's free end along.
  pin->x1 = pin->x2 = 130;
  pin->y1 = pin->y2 = 140;
  CPtrDList moved;
  moved.AddTail(pin);
  drag.MoveNodesOf(&moved);
  EXPECT_EQ(Geometry(w), CSchRect(130, 140, 200, 100));
  // The node keeps its place in the map and takes the new point.
  ASSERT_NE(drag.FindNode(CSchPoint(100, 100)), nullptr);
  EXPECT_EQ(drag.FindNode(CSchPoint(100, 100))->point, CSchPoint(130, 140));
}

TEST(RubberBandDrag, AWireHangingFromAMovedPinMovesWhole) {
  Scene s;
  CNet net;
  CRubberBandDrag drag(1, 1, 10);
  s.Part(&drag, true, CSchRect(60, 90, 100, 110), {CSchPoint(100, 100)});
  CWireTracker* w = s.Wire(&drag, CSchPoint(100, 100), CSchPoint(150, 100), &net);
  drag.Begin(CSchPoint(0, 0), nullptr);
  // Stub: the pin's node has one segment, one moving and one fixed end, the
  // free end's node no moving end. Claiming the stub ends leaves both nodes
  // with moving ends only, so both ends are free in x and y.
  EXPECT_TRUE(w->GetEnds() & CWireTracker::STRETCH);
  drag.ApplyMove(CSchPoint(20, 30));
  EXPECT_EQ(Geometry(w), CSchRect(120, 130, 170, 130));
  EXPECT_TRUE(drag.GetXJogs().empty());
}

// Two parts joined by a horizontal wire, the left one moved down 30. Pin
// nodes after the stub claim: (100, 100) two moving ends, the far pin one
// moving and one fixed: the dog-leg condition. The route runs from the
// first end (its node holds no fixed end) to the second; its midpoint
// (155, 100) is put on the grid, halves upwards.
TEST(RubberBandDrag, AWireBetweenAMovedAndAFixedPinBecomesADogLeg) {
  struct Case {
    int grid;
    int middleX;
  } cases[] = {
      {10, 160},  // 155 -> 160 (half upwards)
      {0, 160},   // a grid of 0 is 10
      {25, 150},  // 155 is nearer 150 than 175
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    Scene s;
    CNet net;
    CRubberBandDrag drag(1, 1, c.grid);
    EXPECT_EQ(drag.GetGrid(), c.grid < 1 ? 10 : c.grid);
    CWireTracker* w = s.Joined(&drag, &net, 210);
    CSchObject* segment = w->GetOwner();
    drag.Begin(CSchPoint(0, 0), nullptr);
    ASSERT_EQ(drag.GetXJogs().size(), 1u);
    CJogRoute* route = drag.GetXJogs()[0];
    EXPECT_EQ(route->direction, 0);
    drag.ApplyMove(CSchPoint(0, 30));
    // A horizontal piece from the moved pin at its new height, the middle
    // at the grid position, a horizontal piece at the old height.
    EXPECT_EQ(Geometry(route->first), CSchRect(100, 130, c.middleX, 130));
    EXPECT_EQ(Geometry(route->middle), CSchRect(c.middleX, 130, c.middleX, 100));
    EXPECT_EQ(Geometry(route->last), CSchRect(c.middleX, 100, 210, 100));
    EXPECT_EQ(route->first->GetOwner(), segment);
    EXPECT_EQ(route->middle->GetOwner(), nullptr);
    EXPECT_EQ(route->first->GetGroupNet(), &net);
    EXPECT_EQ(route->middle->GetGroupNet(), nullptr);  // its net is borrowed
    EXPECT_EQ(route->middle->GetNet(), &net);
    // The wire tracker itself is gone; all three pieces count as changed.
    const std::vector<CTracker*> changed = Changed(&drag);
    EXPECT_EQ(changed.size(), 3u);
    for (CTracker* t : changed) EXPECT_TRUE(t->IsCreated());
  }
}

TEST(RubberBandDrag, ABlockResizedFromACornerMovesOnlyTheEndsOnThatCornersEdges) {
  Scene s;
  CRubberBandDrag drag(1, 1, 10);
  CStub* block = s.Object(1);
  CStub* fixedSide = s.Object(0);  // the pins off the grabbed corner's edges are not selected
  const CSchPoint corner(100, 100);
  auto* blockTracker = new CBlockTracker(CSchRect(100, 100, 200, 200), block, &corner);
  drag.AddTracker(blockTracker);
  auto* left = new CPinTracker(CSchPoint(100, 150), block, 0, 1);
  auto* top = new CPinTracker(CSchPoint(150, 100), block, 1, 1);
  auto* right = new CPinTracker(CSchPoint(200, 150), fixedSide, 2, 1);
  for (CTracker* t : {static_cast<CTracker*>(left), static_cast<CTracker*>(top), static_cast<CTracker*>(right)})
    drag.AddTracker(t);
  CWireTracker* wl = s.Wire(&drag, CSchPoint(40, 150), CSchPoint(100, 150), s.Net());
  CWireTracker* wt = s.Wire(&drag, CSchPoint(150, 40), CSchPoint(150, 100), s.Net());
  CWireTracker* wr = s.Wire(&drag, CSchPoint(200, 150), CSchPoint(260, 150), s.Net());
  s.Part(&drag, false, CSchRect(0, 140, 40, 160), {CSchPoint(40, 150)});
  s.Part(&drag, false, CSchRect(140, 0, 160, 40), {CSchPoint(150, 40)});
  s.Part(&drag, false, CSchRect(260, 140, 300, 160), {CSchPoint(260, 150)});
  drag.Begin(corner, &corner);
  EXPECT_EQ(blockTracker->GetGrabbedCorner(), 4);  // (x1, y1)
  drag.MoveTo(nullptr, CSchPoint(80, 70));
  // Corner 4: the x pass moves x1 and the ends with x <= 100 and y >= 100
  // (the left edge), the y pass y1 and the ends with x >= 100 and y <= 100
  // (the top edge).
  EXPECT_EQ(blockTracker->Rect(), CSchRect(80, 70, 200, 200));
  EXPECT_EQ(left->P1(), CSchPoint(80, 150));
  EXPECT_EQ(top->P1(), CSchPoint(150, 70));
  EXPECT_EQ(right->P1(), CSchPoint(200, 150));
  // The stubs at the left and top pins follow them; the far ends (free
  // across the wire) lie outside the pass quadrants and stay.
  EXPECT_EQ(Geometry(wl), CSchRect(40, 150, 80, 150));
  EXPECT_EQ(Geometry(wt), CSchRect(150, 40, 150, 70));
  EXPECT_EQ(Geometry(wr), CSchRect(200, 150, 260, 150));
  // The block's own pins and the wires at them are no new connections.
  EXPECT_TRUE(drag.GetMarkers().empty());
  EXPECT_TRUE(drag.GetXJogs().empty());
}

TEST(RubberBandDrag, ANewConnectionIsMarkedAndShownByTheConnectionWarningPointer) {
  CCursorSet cursors;
  CCursorSet::SetShape(CURSOR_MOVE);
  Scene s;
  {
    CRubberBandDrag drag(1, 1, 10);
    s.Part(&drag, true, CSchRect(60, 90, 100, 110), {CSchPoint(100, 100)});
    s.Wire(&drag, CSchPoint(130, 50), CSchPoint(130, 150), s.Net());
    drag.Begin(CSchPoint(0, 0), nullptr);
    drag.MoveTo(nullptr, CSchPoint(20, 0));
    EXPECT_TRUE(drag.GetMarkers().empty());
    EXPECT_EQ(CCursorSet::GetShape(), CURSOR_MOVE);
    // The pin at (130, 100) lies on the other net's wire.
    drag.MoveTo(nullptr, CSchPoint(30, 0));
    ASSERT_EQ(drag.GetMarkers().size(), 1u);
    EXPECT_EQ(drag.GetMarkers()[0]->Rect(), CSchRect(130, 100, 130, 100));
    EXPECT_EQ(CCursorSet::GetShape(), CURSOR_CONNECTION_WARNING);
    EXPECT_EQ(CURSOR_CONNECTION_WARNING, 22);
    drag.MoveTo(nullptr, CSchPoint(40, 0));
    EXPECT_TRUE(drag.GetMarkers().empty());
    EXPECT_EQ(CCursorSet::GetShape(), CURSOR_MOVE);
    drag.MoveTo(nullptr, CSchPoint(30, 0));
    EXPECT_EQ(CCursorSet::GetShape(), CURSOR_CONNECTION_WARNING);
  }
  // The set puts the shape it found back.
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_MOVE);
}

TEST(RubberBandDrag, TheDeltaNotEachCoordinateIsClampedAtThePageEdge) {
  Scene s;
  CRubberBandDrag drag(1, 1, 10);
  CBodyTracker* body = nullptr;
  CPinTracker* pin = s.Part(&drag, true, CSchRect(10, 20, 50, 40), {CSchPoint(50, 30)}, &body)[0];
  drag.Begin(CSchPoint(0, 0), nullptr);
  CSchPoint p(-30, -50);
  drag.ClampPoint(&p);
  // The body's left (10) and top (20) stop the delta at (-10, -20).
  EXPECT_EQ(p, CSchPoint(-10, -20));
  drag.ApplyMove(p);
  EXPECT_EQ(body->Rect(), CSchRect(0, 0, 40, 20));
  EXPECT_EQ(pin->P1(), CSchPoint(40, 10));
}

// A dog-leg from (100, 100) to (200, 100) moved down 40 puts its middle at
// x 150 on a wire of another net: from then on the routes are spread.
// Stacking: the route starts below its finish and finishes right of its
// start, so it goes one grid inside the right bound (190). Clearing, from
// the right: a wire of the other net at x 190 pushes the middle one grid
// left (180); the one at x 150 does not meet x 180.
TEST(RubberBandDrag, AMiddleThatLandsOnAnotherNetIsSpreadClear) {
  Scene s;
  CNet net, other;
  CRubberBandDrag drag(1, 1, 10);
  s.Joined(&drag, &net);
  s.Wire(&drag, CSchPoint(150, 110), CSchPoint(150, 130), &other);
  s.Wire(&drag, CSchPoint(190, 105), CSchPoint(190, 125), &other);
  drag.Begin(CSchPoint(0, 0), nullptr);
  ASSERT_EQ(drag.GetXJogs().size(), 1u);
  CJogRoute* route = drag.GetXJogs()[0];
  drag.ApplyMove(CSchPoint(0, 5));
  // Nothing met yet: the middle stays at its grid position.
  EXPECT_EQ(Geometry(route->middle), CSchRect(150, 105, 150, 100));
  drag.ApplyMove(CSchPoint(0, 40));
  EXPECT_EQ(Geometry(route->first), CSchRect(100, 140, 180, 140));
  EXPECT_EQ(Geometry(route->middle), CSchRect(180, 140, 180, 100));
  EXPECT_EQ(Geometry(route->last), CSchRect(180, 100, 200, 100));
  // Once a conflict was seen, every later step spreads again.
  drag.ApplyMove(CSchPoint(0, 50));
  EXPECT_EQ(Geometry(route->middle), CSchRect(180, 150, 180, 100));
}

// Two parallel wires of different nets from a part moved down 40 to a part
// that stays: both middles land at x 150 and overlap. One corridor (same x
// bounds, overlapping y ranges); the backward scan takes the lower route
// first: 190, then 180. Nothing else lies inside the corridor.
TEST(RubberBandDrag, TwoDogLegsOfDifferentNetsAreStackedOneGridApart) {
  Scene s;
  CNet net1, net2;
  CRubberBandDrag drag(1, 1, 10);
  s.Part(&drag, true, CSchRect(60, 90, 100, 130), {CSchPoint(100, 100), CSchPoint(100, 120)});
  s.Wire(&drag, CSchPoint(100, 100), CSchPoint(200, 100), &net1);
  s.Wire(&drag, CSchPoint(100, 120), CSchPoint(200, 120), &net2);
  s.Part(&drag, false, CSchRect(200, 90, 240, 130), {CSchPoint(200, 100), CSchPoint(200, 120)});
  drag.Begin(CSchPoint(0, 0), nullptr);
  ASSERT_EQ(drag.GetXJogs().size(), 2u);
  CJogRoute* upper = drag.GetXJogs()[0];  // sorted by start y
  CJogRoute* lower = drag.GetXJogs()[1];
  EXPECT_EQ(upper->Start(), CSchPoint(100, 100));
  drag.ApplyMove(CSchPoint(0, 40));
  EXPECT_EQ(Geometry(upper->middle), CSchRect(180, 140, 180, 100));
  EXPECT_EQ(Geometry(lower->middle), CSchRect(190, 160, 190, 120));
  EXPECT_EQ(Geometry(upper->last), CSchRect(180, 100, 200, 100));
  EXPECT_EQ(Geometry(lower->first), CSchRect(100, 160, 190, 160));
}

TEST(RubberBandDrag, APinMeetingAFixedPinGetsAnLRouteOfThreePieces) {
  Scene s;
  CRubberBandDrag drag(1, 1, 10);
  s.Part(&drag, true, CSchRect(60, 90, 100, 110), {CSchPoint(100, 100)});
  s.Part(&drag, false, CSchRect(100, 90, 140, 110), {CSchPoint(100, 100)});
  drag.Begin(CSchPoint(0, 0), nullptr);
  // The node holds two pins and no segment, one moving and one fixed end.
  ASSERT_EQ(drag.GetXJogs().size(), 1u);
  CJogRoute* route = drag.GetXJogs()[0];
  drag.ApplyMove(CSchPoint(-30, 20));
  // First piece: start free, end free in y; middle: start free in y; so
  // the move makes (70, 120)-(100, 120)-(100, 100). The middle has no net
  // and meets the fixed pin at (100, 100): a conflict, so the route is
  // spread. It starts below its finish and finishes right of its start:
  // one grid inside the right bound, x 90 (the bounds are x 70 to 100).
  // Nothing else lies in the corridor between x 80 and 90.
  EXPECT_EQ(Geometry(route->first), CSchRect(70, 120, 90, 120));
  EXPECT_EQ(Geometry(route->middle), CSchRect(90, 120, 90, 100));
  EXPECT_EQ(Geometry(route->last), CSchRect(90, 100, 100, 100));
  EXPECT_EQ(Changed(&drag).size(), 3u);
}

TEST(RubberBandDrag, AMovedWireAtAFixedJointGetsABendAcrossIt) {
  Scene s;
  CNet net;
  CRubberBandDrag drag(1, 1, 10);
  // A selected horizontal wire whose right end meets two fixed wires.
  CWireTracker* moved = s.Wire(&drag, CSchPoint(100, 100), CSchPoint(200, 100), &net, true);
  s.Wire(&drag, CSchPoint(200, 100), CSchPoint(300, 100), &net);
  s.Wire(&drag, CSchPoint(200, 100), CSchPoint(200, 200), &net);
  drag.Begin(CSchPoint(0, 0), nullptr);
  // Its free end follows completely; the end at the joint (moving and fixed
  // ends) only across the wire, and asks the joint for a y bend.
  CTrackerNode* joint = drag.FindNode(CSchPoint(200, 100));
  ASSERT_NE(joint, nullptr);
  ASSERT_NE(joint->yBend, nullptr);
  EXPECT_EQ(joint->xBend, nullptr);
  drag.ApplyMove(CSchPoint(20, -30));
  EXPECT_EQ(Geometry(moved), CSchRect(120, 70, 200, 70));
  EXPECT_EQ(Geometry(joint->yBend), CSchRect(200, 70, 200, 100));
  EXPECT_TRUE(joint->yBend->GetState() & CTracker::NET_BORROWED);
}

TEST(RubberBandDrag, AWireEndingAtAFixedLineSlidesTheJointAlongIt) {
  Scene s;
  CNet net;
  CRubberBandDrag drag(1, 1, 10);
  // A selected horizontal wire ends in a tee on a vertical line of two
  // fixed segments. The tee node holds one moving and two fixed ends and
  // three segments (one horizontal, two vertical): the two vertical ones
  // free y at the node, and the node's fixed ends count as moving.
  CWireTracker* moved = s.Wire(&drag, CSchPoint(0, 100), CSchPoint(100, 100), &net, true);
  CWireTracker* above = s.Wire(&drag, CSchPoint(100, 50), CSchPoint(100, 100), &net);
  CWireTracker* below = s.Wire(&drag, CSchPoint(100, 100), CSchPoint(100, 150), &net);
  drag.Begin(CSchPoint(0, 0), nullptr);
  CTrackerNode* tee = drag.FindNode(CSchPoint(100, 100));
  ASSERT_NE(tee, nullptr);
  EXPECT_EQ(tee->movingEnds, 3);
  EXPECT_EQ(tee->fixedEnds, 0);
  // Both nodes of the moved wire now hold moving ends only: it moves whole;
  // no bend is needed.
  drag.ApplyMove(CSchPoint(0, 20));
  EXPECT_EQ(Geometry(moved), CSchRect(0, 120, 100, 120));
  EXPECT_EQ(Geometry(above), CSchRect(100, 50, 100, 120));
  EXPECT_EQ(Geometry(below), CSchRect(100, 120, 100, 150));
  EXPECT_EQ(drag.GetTrackers().size(), 3u);
}

// An existing Z of one net from a moved pin to a fixed one: the stub at the
// pin (its node: moving ends, one segment, two ends), two simple corners and
// a fixed joint at the far pin, turns horizontal-vertical-horizontal with
// the middle (x 150) between 100 and 200. It becomes a route of the x list;
// the stub's far end and the middle's top follow across the route.
TEST(RubberBandDrag, AnExistingZPathOfOneNetIsTakenAsARoute) {
  Scene s;
  CNet net;
  CRubberBandDrag drag(1, 1, 10);
  s.Part(&drag, true, CSchRect(60, 90, 100, 110), {CSchPoint(100, 100)});
  CWireTracker* stub = s.Wire(&drag, CSchPoint(150, 100), CSchPoint(100, 100), &net);
  CWireTracker* middle = s.Wire(&drag, CSchPoint(150, 140), CSchPoint(150, 100), &net);
  CWireTracker* last = s.Wire(&drag, CSchPoint(150, 140), CSchPoint(200, 140), &net);
  s.Part(&drag, false, CSchRect(200, 130, 240, 150), {CSchPoint(200, 140)});
  drag.Begin(CSchPoint(0, 0), nullptr);
  ASSERT_EQ(drag.GetXJogs().size(), 1u);
  CJogRoute* route = drag.GetXJogs()[0];
  EXPECT_EQ(route->first, stub);
  EXPECT_EQ(route->middle, middle);
  EXPECT_EQ(route->last, last);
  // The pieces were turned so that they chain from the pin.
  EXPECT_EQ(route->Start(), CSchPoint(100, 100));
  EXPECT_EQ(Geometry(middle), CSchRect(150, 100, 150, 140));
  EXPECT_TRUE(stub->IsCreated());
  drag.ApplyMove(CSchPoint(0, 30));
  EXPECT_EQ(Geometry(stub), CSchRect(100, 130, 150, 130));
  EXPECT_EQ(Geometry(middle), CSchRect(150, 130, 150, 140));
  EXPECT_EQ(Geometry(last), CSchRect(150, 140, 200, 140));
}

TEST(RubberBandTrackers, PointsOrientationAndWhatCountsAsChanged) {
  CStub owner;
  CWireTracker point(CSchPoint(5, 5), CSchPoint(5, 5), &owner, nullptr, nullptr);
  CWireTracker loose(CSchPoint(5, 5), CSchPoint(5, 5), nullptr, nullptr, nullptr);
  EXPECT_EQ(point.GetOrientation(), 2);
  EXPECT_EQ(point.IsPoint(), 1);
  std::vector<CTracker*> list;
  point.FreeBits(CWireTracker::X1_FIXED);
  loose.FreeBits(CWireTracker::X1_FIXED);
  point.CollectChanged(&list);
  loose.CollectChanged(&list);
  EXPECT_EQ(list, std::vector<CTracker*>{&point});  // a point is kept only with an owner
  // A selected graphic moves with the selection and never connects.
  CStub selected;
  selected.SetSelectionState(1);
  CGraphicTracker graphic(CSchRect(0, 0, 20, 20), &selected);
  CPinTracker pin(CSchPoint(10, 10), &owner, 0, 1);
  graphic.Move(5, 5);
  EXPECT_EQ(graphic.Rect(), CSchRect(5, 5, 25, 25));
  CSchPoint at;
  EXPECT_EQ(FindNewConnection(&graphic, &pin, &at), 0);
  // Equal net names (case and a trailing index aside) never make a new
  // connection; a bus holding the wire's signal neither.
  CWireTracker a(CSchPoint(0, 0), CSchPoint(100, 0), nullptr, nullptr, "Data[3]");
  CWireTracker b(CSchPoint(50, 0), CSchPoint(50, 50), nullptr, nullptr, "DATA");
  CWireTracker c(CSchPoint(50, 0), CSchPoint(50, 50), nullptr, nullptr, "CLK");
  CBusTracker bus(CSchPoint(50, 0), CSchPoint(50, 50), nullptr, nullptr, "A[0:7]", 3);
  CWireTracker a3(CSchPoint(0, 0), CSchPoint(100, 0), nullptr, nullptr, "A3");
  EXPECT_EQ(FindNewConnection(&a, &b, &at), 0);
  EXPECT_EQ(FindNewConnection(&a3, &bus, &at), 0);
  ASSERT_EQ(FindNewConnection(&a, &c, &at), 1);
  EXPECT_EQ(at, CSchPoint(50, 0));
}

}  // namespace rubber_band_drag_test
}  // namespace
