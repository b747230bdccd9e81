// Three-segment routes and their groups: which routes share a corridor
// (the same extent along the shift axis, ranges across it that overlap or
// touch), how a route that bridges two groups merges them, the end flags a
// route gives its pieces, and the middle piece's shift. Expected boxes and
// coordinates are worked out by hand from the segment ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "schematic/view/jog_routes.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {
namespace jog_routes_test {

// The pieces of the routes a test makes, freed with it.
struct Routes {
  ~Routes() {
    for (CJogRoute* r : routes) delete r;
    for (CWireTracker* t : pieces) delete t;
  }
  CWireTracker* Piece(const CSchPoint& a, const CSchPoint& b) {
    pieces.push_back(new CWireTracker(a, b, nullptr, nullptr, nullptr));
    return pieces.back();
  }
  // A route from a over the corner points to b: first a-c1, middle c1-c2,
  // last c2-b.
  CJogRoute* Route(const CSchPoint& a, const CSchPoint& c1, const CSchPoint& c2, const CSchPoint& b,
                   int direction) {
    routes.push_back(new CJogRoute(Piece(a, c1), Piece(c1, c2), Piece(c2, b), direction));
    return routes.back();
  }
  // A route standing for a segment from a to b.
  CJogRoute* Segment(const CSchPoint& a, const CSchPoint& b, int direction) { return Route(a, a, b, b, direction); }
  std::vector<CJogRoute*> routes;
  std::vector<CWireTracker*> pieces;
};

TEST(JogRoutes, CollinearRoutesGroupAndABridgeMergesTheirGroups) {
  Routes made;
  CJogGroups groups;
  // x = 10 from y 0 to 20 and from 20 to 40: one group, box (10, 0)-(10, 40).
  AddJogToGroups(&groups, made.Segment(CSchPoint(10, 0), CSchPoint(10, 20), 0));
  AddJogToGroups(&groups, made.Segment(CSchPoint(10, 20), CSchPoint(10, 40), 0));
  ASSERT_EQ(groups.list.size(), 1u);
  EXPECT_EQ(groups.list[0]->bounds, CSchRect(10, 0, 10, 40));
  // From 50 to 60: a group of its own.
  AddJogToGroups(&groups, made.Segment(CSchPoint(10, 50), CSchPoint(10, 60), 0));
  ASSERT_EQ(groups.list.size(), 2u);
  // From 35 to 55: joins the first and brings the second into it.
  AddJogToGroups(&groups, made.Segment(CSchPoint(10, 55), CSchPoint(10, 35), 0));
  ASSERT_EQ(groups.list.size(), 1u);
  EXPECT_EQ(groups.list[0]->bounds, CSchRect(10, 0, 10, 60));
  EXPECT_EQ(groups.list[0]->jogs.size(), 4u);
  // Routes of the other direction through the same points, or at another
  // x, never join it.
  AddJogToGroups(&groups, made.Segment(CSchPoint(0, 10), CSchPoint(40, 10), 1));
  AddJogToGroups(&groups, made.Segment(CSchPoint(10, 30), CSchPoint(10, 30), 1));
  AddJogToGroups(&groups, made.Segment(CSchPoint(11, 0), CSchPoint(11, 60), 0));
  EXPECT_EQ(groups.list.size(), 4u);
  EXPECT_EQ(groups.list[0]->jogs.size(), 4u);
  DeleteGroups(&groups);
  EXPECT_TRUE(groups.list.empty());
}

TEST(JogRoutes, EndFlagsByDirectionAndTheMiddlesShift) {
  using W = CWireTracker;
  Routes made;
  // First piece horizontal (direction 0): the middle runs vertically at x 10.
  CJogRoute* across = made.Route(CSchPoint(0, 0), CSchPoint(10, 0), CSchPoint(10, 20), CSchPoint(30, 20), 0);
  CJogRoute* down = made.Route(CSchPoint(0, 0), CSchPoint(0, 10), CSchPoint(20, 10), CSchPoint(20, 30), 1);
  for (CJogRoute* r : {across, down})
    for (W* p : {r->first, r->middle, r->last}) p->SetEnds(0);
  across->ApplyEndFlags();
  down->ApplyEndFlags();
  // Which coordinates stay where they are: the rows of the route table.
  EXPECT_EQ(across->first->GetEnds(), W::CREATED | W::X2_FIXED);
  EXPECT_EQ(across->middle->GetEnds(), W::CREATED | W::X1_FIXED | W::X2_FIXED | W::Y2_FIXED);
  EXPECT_EQ(across->last->GetEnds(), W::CREATED | W::ALL_FIXED);
  EXPECT_EQ(down->first->GetEnds(), W::CREATED | W::Y2_FIXED);
  EXPECT_EQ(down->middle->GetEnds(), W::CREATED | W::Y1_FIXED | W::X2_FIXED | W::Y2_FIXED);
  EXPECT_EQ(down->last->GetEnds(), W::CREATED | W::ALL_FIXED);
  // Step 10, count 2: the middle moves 20 to the right; the first piece
  // stretches to it and the last starts from it.
  across->ShiftMiddle(10, 2);
  EXPECT_EQ(across->first->P2(), CSchPoint(30, 0));
  EXPECT_EQ(across->middle->P1(), CSchPoint(30, 0));
  EXPECT_EQ(across->middle->P2(), CSchPoint(30, 20));
  EXPECT_EQ(across->last->P1(), CSchPoint(30, 20));
  EXPECT_EQ(across->first->P1(), CSchPoint(0, 0));
  EXPECT_EQ(across->last->P2(), CSchPoint(30, 20));
  // The other direction shifts in y; setting the middle puts it at a point.
  down->ShiftMiddle(10, -1);
  EXPECT_EQ(down->middle->P1(), CSchPoint(0, 0));
  EXPECT_EQ(down->middle->P2(), CSchPoint(20, 0));
  down->SetMiddle(CSchPoint(99, 15));
  EXPECT_EQ(down->first->P2(), CSchPoint(0, 15));
  EXPECT_EQ(down->last->P1(), CSchPoint(20, 15));
}

}  // namespace jog_routes_test
}  // namespace
