// Joining one net into another: T junctions, collinear overlaps, wires
// lying on wires, crossings, three ends at a corner, the junctions of the
// joined net to other objects, buses of different widths, and what the
// changed list receives. Each expected layout is worked out by hand from
// the two nets' geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {
namespace net_join_test {

using Seg = std::array<int, 4>;  // start x, start y, end x, end y

bool Live(const CSchObject* o) { return !(o->GetFlags() & SCHOBJ_RETIRED); }

// A page whose nets the test owns; what the joins hand back in the changed
// list and the junctions left on the page are deleted with it.
struct Sheet {
  CTestPage page;
  std::vector<std::unique_ptr<CNetObject>> nets;
  CPtrDList changed;

  ~Sheet() {
    std::vector<CSchObject*> gone;
    for (CPtrDListNode* n = changed.GetHead(); n; n = n->next) {
      auto* s = static_cast<CConnPoint*>(n->data);
      if (!Live(s) && std::find(gone.begin(), gone.end(), s) == gone.end()) gone.push_back(s);
    }
    for (CPtrDListNode* n = page.GetEditCopyList()->GetHead(); n; n = n->next) {
      auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data));
      if (s && !Live(s) && !s->GetNet() && std::find(gone.begin(), gone.end(), s) == gone.end()) gone.push_back(s);
    }
    page.GetEditCopyList()->RemoveAll();
    for (CSchObject* o : gone) delete o;
    for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
    for (CPtrDListNode* n = page.GetRemovedList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
  }

  template <class Net, class Segment>
  Net* Add(unsigned long id, const std::vector<Seg>& segs, const char* label) {
    auto* net = new Net;
    nets.emplace_back(net);
    net->SetId(id, nullptr);
    for (size_t i = 0; i < segs.size(); ++i) {
      const CSchPoint a(segs[i][0], segs[i][1]);
      auto* s = new Segment(&a);
      s->SetEnd(CSchPoint(segs[i][2], segs[i][3]));
      s->SetId(id * 100 + i + 1, nullptr);
      if (label && i == 0) Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
      net->AddSegment(s);
    }
    net->AttachToPage(&page, 0);
    return net;
  }
  CWireSeg* Wire(unsigned long id, const std::vector<Seg>& segs, const char* label = nullptr) {
    return Add<CWireSeg, CWireConnPoint>(id, segs, label);
  }
  CBusSeg* Bus(unsigned long id, const std::vector<Seg>& segs, const char* label = nullptr) {
    return Add<CBusSeg, CNamedConnPoint>(id, segs, label);
  }
};

std::vector<CConnPoint*> LiveSegments(CNetObject* net) {
  std::vector<CConnPoint*> out;
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next)
    if (Live(static_cast<CConnPoint*>(n->data))) out.push_back(static_cast<CConnPoint*>(n->data));
  return out;
}

// The live segments as "x1,y1-x2,y2", each written from its smaller end,
// sorted.
std::vector<std::string> Segments(CNetObject* net) {
  std::vector<std::string> out;
  for (CConnPoint* s : LiveSegments(net)) {
    CSchPoint a = s->GetStart(), b = s->GetEnd();
    if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
    out.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," +
                  std::to_string(b.y));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The junctions of net at p tying it to itself, and how many of them show
// their dot.
int SelfJunctionsAt(CNetObject* net, const CSchPoint& p, int* shown = nullptr) {
  int count = 0;
  if (shown) *shown = 0;
  for (CPtrDListNode* n = net->GetJunctions()->list.GetHead(); n; n = n->next) {
    auto* j = static_cast<CJunction*>(n->data);
    if (!(*j->GetPosition() == p)) continue;
    if (j->End(0).object->GetId() != net->GetId() || j->End(1).object->GetId() != net->GetId()) continue;
    ++count;
    if (shown && !j->IsDotHidden()) ++*shown;
  }
  return count;
}

bool Holds(CPtrDList* list, const void* p) { return PtrListHolds(list, p); }

TEST(NetJoin, AnEndInTheMiddleOfAWireSplitsItWithADot) {
  // Either net may be the one joined in: the stem's end lands on the middle
  // of the through wire, or the through wire's middle passes the stem's end.
  for (bool stemJoins : {true, false}) {
    SCOPED_TRACE(stemJoins ? "stem joins the wire" : "wire joins the stem");
    Sheet sheet;
    CWireSeg* through = sheet.Wire(1, {{0, 0, 100, 0}});
    CWireSeg* stem = sheet.Wire(2, {{50, 50, 50, 0}});
    CNetObject* keep = stemJoins ? through : stem;
    CNetObject* gone = stemJoins ? stem : through;
    keep->Merge(&sheet.page, gone, &sheet.changed);
    EXPECT_EQ(Segments(keep), (std::vector<std::string>{"0,0-50,0", "50,0-100,0", "50,0-50,50"}));
    EXPECT_TRUE(LiveSegments(gone).empty());
    int shown = 0;
    EXPECT_EQ(SelfJunctionsAt(keep, CSchPoint(50, 0), &shown), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(keep->CanCommit(&sheet.page));
    EXPECT_EQ(keep->GetBoundingBox(), CSchRect(0, 0, 100, 50));
  }
}

TEST(NetJoin, CollinearOverlapsBecomeOneSegmentWithoutADot) {
  struct Case {
    const char* what;
    Seg existing, joined;
    const char* result;
  } cases[] = {
      {"runs along part of it", {0, 0, 100, 0}, {50, 0, 150, 0}, "0,0-150,0"},
      {"the same from the other side", {0, 0, 100, 0}, {-50, 0, 50, 0}, "-50,0-100,0"},
      {"drawn backwards", {0, 0, 100, 0}, {150, 0, 50, 0}, "0,0-150,0"},
      {"continues it end to end", {0, 0, 100, 0}, {100, 0, 180, 0}, "0,0-180,0"},
      {"covers it", {20, 0, 60, 0}, {0, 0, 100, 0}, "0,0-100,0"},
      {"vertical overlap", {0, 0, 0, 100}, {0, 60, 0, 140}, "0,0-0,140"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet sheet;
    CWireSeg* a = sheet.Wire(1, {c.existing});
    CWireSeg* b = sheet.Wire(2, {c.joined});
    a->Merge(&sheet.page, b, &sheet.changed);
    EXPECT_EQ(Segments(a), std::vector<std::string>{c.result});
    EXPECT_EQ(a->GetJunctions()->list.GetCount(), 0);
    EXPECT_TRUE(a->CanCommit(&sheet.page));
    // The segment given up is retired and kept at the list's tail.
    ASSERT_EQ(sheet.changed.GetCount(), 1);
    EXPECT_FALSE(Live(static_cast<CSchObject*>(sheet.changed.GetTail()->data)));
  }
}

TEST(NetJoin, AWireLyingOnAWireDisappearsIntoItKeepingItsLabel) {
  Sheet sheet;
  CWireSeg* a = sheet.Wire(1, {{0, 0, 100, 0}});
  CWireSeg* b = sheet.Wire(2, {{20, 0, 60, 0}}, "CLK");
  CConnPoint* inside = LiveSegments(b)[0];
  a->Merge(&sheet.page, b, &sheet.changed);
  ASSERT_EQ(Segments(a), std::vector<std::string>{"0,0-100,0"});
  CConnPoint* kept = LiveSegments(a)[0];
  EXPECT_STREQ(GetAttrValueById(kept->GetAttributes(), CAttribute::WK_LABEL), "CLK");
  EXPECT_EQ(a->GetLabelSegment(), kept);
  EXPECT_STREQ(a->GetLabel(), "CLK");
  EXPECT_FALSE(Live(inside));
  EXPECT_EQ(inside->GetNet(), nullptr);
  EXPECT_TRUE(Holds(&sheet.changed, inside));
  EXPECT_TRUE(a->CanCommit(&sheet.page));
}

TEST(NetJoin, TheLabelOfAnAbsorbedSegmentMovesToTheOneThatGrows) {
  Sheet sheet;
  CWireSeg* a = sheet.Wire(1, {{0, 0, 100, 0}}, "DATA");
  CWireSeg* b = sheet.Wire(2, {{50, 0, 150, 0}});
  a->Merge(&sheet.page, b, &sheet.changed);
  ASSERT_EQ(Segments(a), std::vector<std::string>{"0,0-150,0"});
  CConnPoint* grown = LiveSegments(a)[0];
  EXPECT_STREQ(GetAttrValueById(grown->GetAttributes(), CAttribute::WK_LABEL), "DATA");
  EXPECT_EQ(a->GetLabelSegment(), grown);
  EXPECT_STREQ(a->GetLabel(), "DATA");
  EXPECT_TRUE(a->CanCommit(&sheet.page));
}

TEST(NetJoin, CrossingWiresWithoutACommonEndStayWhole) {
  Sheet sheet;
  CWireSeg* a = sheet.Wire(1, {{0, 50, 100, 50}});
  CWireSeg* b = sheet.Wire(2, {{50, 0, 50, 100}});
  a->Merge(&sheet.page, b, &sheet.changed);
  EXPECT_EQ(Segments(a), (std::vector<std::string>{"0,50-100,50", "50,0-50,100"}));
  EXPECT_EQ(a->GetJunctions()->list.GetCount(), 0);
  EXPECT_EQ(sheet.page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(sheet.changed.GetCount(), 0);
}

TEST(NetJoin, ACornerGetsAJunctionOnlyWhenAThirdEndArrives) {
  Sheet sheet;
  CWireSeg* corner = sheet.Wire(1, {{0, 0, 50, 0}});
  CWireSeg* leg = sheet.Wire(2, {{50, 0, 50, 50}});
  corner->Merge(&sheet.page, leg, &sheet.changed);
  EXPECT_EQ(SelfJunctionsAt(corner, CSchPoint(50, 0)), 0);  // two ends: a bend, no dot
  CWireSeg* third = sheet.Wire(3, {{50, 0, 100, 0}});
  corner->Merge(&sheet.page, third, &sheet.changed);
  // (50,0)-(100,0) continues (0,0)-(50,0) in line, but the leg's end there
  // keeps the point a branch: three segments and a shown dot.
  EXPECT_EQ(Segments(corner), (std::vector<std::string>{"0,0-50,0", "50,0-100,0", "50,0-50,50"}));
  int shown = 0;
  EXPECT_EQ(SelfJunctionsAt(corner, CSchPoint(50, 0), &shown), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(corner->CanCommit(&sheet.page));
}

TEST(NetJoin, NothingHappensWithItselfOrWithoutPageOrList) {
  Sheet sheet;
  CWireSeg* a = sheet.Wire(1, {{0, 0, 100, 0}});
  CWireSeg* b = sheet.Wire(2, {{50, 0, 50, 50}});
  a->Merge(&sheet.page, a, &sheet.changed);
  a->Merge(nullptr, b, &sheet.changed);
  a->Merge(&sheet.page, b, nullptr);
  a->Merge(&sheet.page, nullptr, &sheet.changed);
  a->JoinSegmentEnds(nullptr, LiveSegments(b)[0], CSchPoint(50, 0), CSchPoint(50, 50), &sheet.changed, &sheet.page);
  EXPECT_EQ(Segments(a), std::vector<std::string>{"0,0-100,0"});
  EXPECT_EQ(Segments(b), std::vector<std::string>{"50,0-50,50"});
  EXPECT_EQ(sheet.page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(sheet.changed.GetCount(), 0);
}

// The joined net holds another copy of one of this net's segments (same
// id): the copy names this net as its owner, is not listed twice, and
// leaves with the changed list, retired.
TEST(NetJoin, AnotherCopyOfAHeldSegmentOnlyGetsThisNetAsOwner) {
  Sheet sheet;
  CWireSeg* a = sheet.Wire(1, {{0, 0, 100, 0}});
  CWireSeg* b = sheet.Wire(2, {{0, 0, 100, 0}, {100, 0, 100, 50}});
  CConnPoint* copy = LiveSegments(b)[0];
  copy->SetId(LiveSegments(a)[0]->GetId(), nullptr);
  a->Merge(&sheet.page, b, &sheet.changed);
  EXPECT_EQ(Segments(a), (std::vector<std::string>{"0,0-100,0", "100,0-100,50"}));
  EXPECT_FALSE(Live(copy));
  EXPECT_EQ(copy->GetNet(), a);
  EXPECT_FALSE(Holds(a->GetSegments(), copy));
  EXPECT_TRUE(Holds(&sheet.changed, copy));
  EXPECT_TRUE(a->CanCommit(&sheet.page));
}

// A wire taken in without an undo list (as a placed segment's own
// connection pass does it): what the join took out goes to the page's work
// set, so that the edit's end deletes it; without a page nothing is joined.
TEST(NetJoin, AbsorbingWithoutUndoListKeepsWhatGoesInTheWorkSet) {
  Sheet sheet;
  CWireSeg* a = sheet.Wire(1, {{0, 0, 100, 0}});
  CWireSeg* b = sheet.Wire(2, {{50, 0, 150, 0}});
  CConnPoint* absorbed = LiveSegments(a)[0];
  EXPECT_EQ(a->AbsorbWire(nullptr, b, nullptr), nullptr);
  EXPECT_EQ(Segments(b), std::vector<std::string>{"50,0-150,0"});
  EXPECT_EQ(a->AbsorbWire(&sheet.page, b, nullptr), a);
  EXPECT_EQ(Segments(a), std::vector<std::string>{"0,0-150,0"});
  EXPECT_FALSE(Live(absorbed));
  EXPECT_TRUE(Holds(sheet.page.GetEditCopyList(), absorbed));
  EXPECT_TRUE(b->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_FALSE(Holds(sheet.page.GetWireList(), b));
}

// The joined net's junction to a third net K. When this net already has one
// to K at that point, the joined net's junction goes: K must let it go
// first (the page deletes a junction made at level 0; under the address
// sanitizer a K still holding it would be caught on the walk below).
// Otherwise a new junction ties this net to K in its place.
TEST(NetJoin, JunctionsToOtherNetsFollowOrGoWhenDuplicate) {
  for (bool duplicate : {true, false}) {
    SCOPED_TRACE(duplicate ? "this net already tied to K there" : "only the joined net tied to K");
    Sheet sheet;
    CWireSeg* a = sheet.Wire(1, {{0, 0, 100, 0}});
    CWireSeg* b = sheet.Wire(2, {{100, 0, 100, 50}});
    CBusSeg* k = sheet.Bus(3, {{100, 50, 200, 50}});
    if (duplicate) a->JoinAt(&sheet.page, CSchPoint(100, 50), k);
    b->JoinAt(&sheet.page, CSchPoint(100, 50), k);
    CJunction* r = static_cast<CJunction*>(b->GetJunctions()->list.GetTail()->data);
    a->Merge(&sheet.page, b, &sheet.changed);
    EXPECT_FALSE(Holds(&k->GetJunctions()->list, r));
    EXPECT_FALSE(Holds(sheet.page.GetJunctionList(), r));
    EXPECT_EQ(b->GetJunctions()->list.GetCount(), 0);
    ASSERT_EQ(k->GetJunctions()->list.GetCount(), 1);
    CJunction* tie = static_cast<CJunction*>(k->GetJunctions()->list.GetHead()->data);
    EXPECT_TRUE(Holds(&a->GetJunctions()->list, tie));
    EXPECT_TRUE(Holds(sheet.page.GetJunctionList(), tie));
    EXPECT_EQ(tie->FindOtherEnd(k), a);
    EXPECT_EQ(tie->FindOtherEnd(a), k);
    for (CPtrDListNode* n = k->GetJunctions()->list.GetHead(); n; n = n->next)
      EXPECT_EQ(*static_cast<CJunction*>(n->data)->GetPosition(), CSchPoint(100, 50));
    EXPECT_EQ(Segments(a), (std::vector<std::string>{"0,0-100,0", "100,0-100,50"}));
  }
}

// A junction of the joined net to itself at a point inside one of this
// net's segments splits that segment there and becomes this net's.
TEST(NetJoin, TheJoinedNetsOwnJunctionsBecomeThisNets) {
  Sheet sheet;
  CWireSeg* a = sheet.Wire(1, {{0, 0, 100, 0}});
  // b: a T of its own at (50,50), its stem ending on a's middle.
  CWireSeg* b = sheet.Wire(2, {{0, 50, 50, 50}, {50, 50, 100, 50}, {50, 50, 50, 0}});
  b->AddJunctionAt(CSchPoint(50, 50), &sheet.page);
  a->Merge(&sheet.page, b, &sheet.changed);
  EXPECT_EQ(Segments(a), (std::vector<std::string>{"0,0-50,0", "0,50-50,50", "50,0-100,0", "50,0-50,50",
                                                   "50,50-100,50"}));
  EXPECT_EQ(SelfJunctionsAt(a, CSchPoint(50, 50)), 1);
  EXPECT_EQ(SelfJunctionsAt(a, CSchPoint(50, 0)), 1);
  EXPECT_EQ(b->GetJunctions()->list.GetCount(), 0);
  EXPECT_TRUE(a->CanCommit(&sheet.page));
}

// A segment lying inside the joined one whose two ends are both meeting
// points cuts it: three segments in line, a dot at each end of the inner
// one.
TEST(NetJoin, AnInnerSegmentWithBranchesAtBothEndsCutsTheJoinedOne) {
  Sheet sheet;
  CWireSeg* a = sheet.Wire(1, {{40, 0, 60, 0}, {40, 0, 40, 50}, {60, 0, 60, 50}});
  CWireSeg* b = sheet.Wire(2, {{0, 0, 100, 0}});
  a->Merge(&sheet.page, b, &sheet.changed);
  EXPECT_EQ(Segments(a), (std::vector<std::string>{"0,0-40,0", "40,0-40,50", "40,0-60,0", "60,0-100,0",
                                                   "60,0-60,50"}));
  for (int x : {40, 60}) {
    int shown = 0;
    EXPECT_EQ(SelfJunctionsAt(a, CSchPoint(x, 0), &shown), 1) << x;
    EXPECT_EQ(shown, 1) << x;
  }
  EXPECT_TRUE(a->CanCommit(&sheet.page));
}

// One branch only: the joined segment stops at it and the rest, a new
// piece, takes in the inner segment.
TEST(NetJoin, AnInnerSegmentWithOneBranchIsTakenIntoTheRest) {
  Sheet sheet;
  CWireSeg* a = sheet.Wire(1, {{40, 0, 60, 0}, {40, 0, 40, 50}});
  CWireSeg* b = sheet.Wire(2, {{0, 0, 100, 0}});
  a->Merge(&sheet.page, b, &sheet.changed);
  EXPECT_EQ(Segments(a), (std::vector<std::string>{"0,0-40,0", "40,0-100,0", "40,0-40,50"}));
  int shown = 0;
  EXPECT_EQ(SelfJunctionsAt(a, CSchPoint(40, 0), &shown), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(a->CanCommit(&sheet.page));
}

// Marks: an absorbed segment's mark passes to the segment that grows over
// it, which is then entered at the list's head; a mark of 1 is never
// overwritten; the absorbed one goes to the tail.
TEST(NetJoin, MarksPassToTheGrowingSegmentAndTheChangedListRecordsIt) {
  struct Case {
    int existingMark, joinedMark, grownMark;
    bool atHead;
  } cases[] = {{2, 0, 2, true}, {3, 0, 3, true}, {2, 1, 1, false}, {0, 2, 2, false}, {0, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.existingMark) + " meets " + std::to_string(c.joinedMark));
    Sheet sheet;
    CWireSeg* a = sheet.Wire(1, {{0, 0, 100, 0}});
    CWireSeg* b = sheet.Wire(2, {{50, 0, 150, 0}});
    CConnPoint* m = LiveSegments(a)[0];
    CConnPoint* v = LiveSegments(b)[0];
    m->SetSelectionState(c.existingMark);
    v->SetSelectionState(c.joinedMark);
    a->Merge(&sheet.page, b, &sheet.changed);
    ASSERT_EQ(LiveSegments(a), std::vector<CConnPoint*>{v});
    EXPECT_EQ(v->GetSelectionState(), c.grownMark);
    EXPECT_EQ(sheet.changed.GetTail()->data, m);
    EXPECT_EQ(sheet.changed.GetHead()->data == v, c.atHead);
    EXPECT_EQ(sheet.changed.GetCount(), c.atHead ? 2 : 1);
  }
}

// Buses of different widths meet: the wide one takes the narrow one's
// touching unnamed segment (which splits it at the T) and keeps its name.
TEST(NetJoin, BusesOfDifferentWidthsJoinOnlyTheUnnamedPart) {
  Sheet sheet;
  CBusSeg* wide = sheet.Bus(10, {{0, 0, 0, 100}}, "D[0:7]");
  CBusSeg* narrow = sheet.Bus(20, {{50, 50, 100, 50}, {0, 50, 50, 50}}, "D[0:3]");
  narrow->MeetBus(wide, nullptr, &sheet.page, &sheet.changed);
  EXPECT_EQ(Segments(wide), (std::vector<std::string>{"0,0-0,50", "0,50-0,100", "0,50-50,50"}));
  EXPECT_EQ(Segments(narrow), std::vector<std::string>{"50,50-100,50"});
  EXPECT_STREQ(wide->GetLabel(), "D[0:7]");
  EXPECT_STREQ(narrow->GetLabel(), "D[0:3]");
  int shown = 0;
  EXPECT_EQ(SelfJunctionsAt(wide, CSchPoint(0, 50), &shown), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(wide->CanCommit(&sheet.page));
}

// Random orthogonal wires on a small grid, each joined into every net it
// touches as it is drawn. After each join every net passes its own
// consistency check (no collinear overlaps, no end inside a segment, a
// shown junction wherever three or more ends meet) and the grid points the
// nets cover are exactly those of the wires drawn so far; every state is
// written out, and networkx (net_components.py) checks that the nets are
// the connected pieces of the segments: crossings without a common point
// stay apart.
TEST(NetJoin, RandomOrthogonalWiresKeepTheirPointsAndMakeConnectedNets) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("networkx"), "python3-networkx");
  kstv::testing::TestDir dir;
  const std::string path = dir.host("joins.txt");
  std::ofstream out(path);
  int states = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Sheet sheet;
    std::vector<Seg> drawn;
    std::vector<CNetObject*> nets;  // each drawn wire's net as it was made
    auto touches = [](CNetObject* p, CNetObject* q) {
      for (CConnPoint* s : LiveSegments(p))
        for (CConnPoint* t : LiveSegments(q))
          if (s->TouchesEnd(t) || t->TouchesEnd(s)) return true;
      return false;
    };
    auto cover = [](std::set<std::pair<int, int>>* points, CSchPoint a, CSchPoint b) {
      const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
      for (CSchPoint p = a;; p = CSchPoint(p.x + dx, p.y + dy)) {
        points->insert({p.x, p.y});
        if (p == b) break;
      }
    };
    for (int i = 0; i < 25; ++i) {
      const int x = pick(0, 8) * 10, y = pick(0, 8) * 10, len = pick(1, 4) * 10;
      Seg g = pick(0, 1) ? Seg{x, y, x + len, y} : Seg{x, y, x, y + len};
      if (pick(0, 1)) g = Seg{g[2], g[3], g[0], g[1]};
      drawn.push_back(g);
      CNetObject* fresh = sheet.Wire(1000 + i, {g});
      // Every live net it touches is joined into the oldest of them.
      std::vector<CNetObject*> joined;
      for (CNetObject* n : nets)
        if (!LiveSegments(n).empty() && touches(n, fresh)) joined.push_back(n);
      joined.push_back(fresh);
      for (size_t k = 1; k < joined.size(); ++k) {
        joined.front()->Merge(&sheet.page, joined[k], &sheet.changed);
        joined[k]->DetachFromPage(&sheet.page, 0);
      }
      nets.push_back(fresh);

      std::set<std::pair<int, int>> want, have;
      for (const Seg& d : drawn) cover(&want, CSchPoint(d[0], d[1]), CSchPoint(d[2], d[3]));
      out << "state " << seed << "/" << i << '\n';
      for (CNetObject* n : nets) {
        if (LiveSegments(n).empty()) continue;
        ASSERT_TRUE(n->CanCommit(&sheet.page)) << "after wire " << i;
        for (CConnPoint* s : LiveSegments(n)) {
          cover(&have, s->GetStart(), s->GetEnd());
          out << s->GetStart().x << ' ' << s->GetStart().y << ' ' << s->GetEnd().x << ' ' << s->GetEnd().y << ' '
              << n->GetId() << '\n';
        }
      }
      out << "end\n";
      ++states;
      ASSERT_EQ(want, have) << "after wire " << i;
    }
  }
  out.close();
  const std::string script = std::string(KSTV_SCH_TEST_DIR) + "/objects/tests/net_components.py";
  std::string result;
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", script, path}, &result, true)) << result;
  EXPECT_NE(std::string::npos, result.find("checked " + std::to_string(states))) << result;
  EXPECT_EQ(std::string::npos, result.find("mismatch")) << result.substr(0, 2000);
}

// A junction of the joined net to another object comes over with its dot
// decided again for the point it now stands at, whether a copy takes its
// place (made at an undo level) or it comes over itself (level 0). At
// (100,50) the joined wire's end and the bus's two ends meet: three
// branches, so the dot shows although it was hidden before.
TEST(NetJoin, AJunctionToAnotherObjectComesOverWithItsDotDecidedAgain) {
  for (int stamp : {0, 1}) {
    SCOPED_TRACE("junction made at level " + std::to_string(stamp));
    Sheet sheet;
    CWireSeg* a = sheet.Wire(1, {{0, 0, 100, 0}});
    CWireSeg* b = sheet.Wire(2, {{100, 0, 100, 50}});
    CBusSeg* k = sheet.Bus(3, {{100, 50, 200, 50}, {100, 50, 100, 100}});
    b->JoinAt(&sheet.page, CSchPoint(100, 50), k);
    CJunction* r = static_cast<CJunction*>(b->GetJunctions()->list.GetTail()->data);
    r->SetEditStamp(stamp);
    r->SetDotHidden(1);
    a->Merge(&sheet.page, b, &sheet.changed);
    ASSERT_EQ(k->GetJunctions()->list.GetCount(), 1);
    CJunction* tie = static_cast<CJunction*>(k->GetJunctions()->list.GetHead()->data);
    EXPECT_EQ(tie->FindOtherEnd(k), a);
    EXPECT_EQ(*tie->GetPosition(), CSchPoint(100, 50));
    EXPECT_EQ(tie->IsDotHidden(), 0);
  }
}

}  // namespace net_join_test
}  // namespace
