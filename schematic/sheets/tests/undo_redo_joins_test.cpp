// Undo and redo join what touches where the versions they show again meet
// the page: a wire end and a pin of the page's current level that lie on
// one point get their junction, as placing them would have made it. They
// join only the versions shown and make no edit copy: a version of an
// earlier level stays as that level left it, and the page's level moves
// only by the step.
//
// The resistor's pins lie at its position and 40 to the right (the test
// symbol's pins at (0, 0) and (40, 0)); every expected junction is where a
// wire end lies on a pin, worked out from those positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "schematic/library/symbol.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/wire.h"

namespace {
namespace undo_redo_joins_test {

std::vector<CSchObject*> Shown(CPageObjList* list) {
  std::vector<CSchObject*> out;
  CObjFilterIter it(list, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
  return out;
}

// A wire (240, 300)-(300, 300) and a resistor at (100, 100), its pins at
// (100, 100) and (140, 100): apart, no junction, all of level 1.
struct WireAndPart {
  WireAndPart() : page(&design) {
    resistor.reset(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}}));
    AddTestPin(resistor.get(), "1", 0, 0);
    AddTestPin(resistor.get(), "2", 40, 0);
    AddTestPage(&design, &page);
    wire = new CWireSeg;
    wire->SetId(page.NextObjectId(), nullptr);
    const CSchPoint from(240, 300);
    auto* s = new CWireConnPoint(&from);
    s->SetEnd(CSchPoint(300, 300));
    s->SetId(page.NextObjectId(), nullptr);
    wire->AddSegment(s);
    page.AddWire(wire);
    part = new CPartInstance("RES", resistor.get());
    part->SetId(page.NextObjectId(), nullptr);
    const int at[2] = {100, 100};
    part->Move(at);
    part->AttachToPage(&page, 0);
    page.FlattenHistory();
  }
  // An accepted edit of its own level that moves the part by (200, 200),
  // pin 1 onto the wire's end (300, 300), and, with copyWire, makes the
  // wire's copy too, leaving its shape: it joins nothing.
  void MovePartOntoTheWireEnd(bool copyWire) {
    CPageEditScope scope(&page);
    CSchObject* moved = part->BeginEdit(&page);
    ASSERT_NE(moved, nullptr);
    const int by[2] = {200, 200};
    moved->Move(by);
    if (copyWire) {
      ASSERT_NE(wire->BeginEdit(&page), nullptr);
    }
    scope.Accept();
  }
  // An accepted edit of its own level that moves the part the page shows
  // down by 100, off the wire's end.
  void MoveThePartOff() {
    CPageEditScope scope(&page);
    CSchObject* copy = Shown(page.GetPartList()).at(0)->BeginEdit(&page);
    ASSERT_NE(copy, nullptr);
    const int by[2] = {0, 100};
    copy->Move(by);
    scope.Accept();
  }
  int Undo() {
    const int r = page.Undo(nullptr);
    page.ReleaseWorkSet();
    return r;
  }
  int Redo() {
    const int r = page.Redo(nullptr);
    page.ReleaseWorkSet();
    return r;
  }

  std::unique_ptr<CSymbol> resistor;
  TestSchematic design;
  CSchPage page;
  CWireSeg* wire = nullptr;
  CSchObject* part = nullptr;
};

// What the page shows: its junctions with the objects they tie, checked to
// be held by the shown wire and part, and whether the page is consistent
// (every segment end on another object joined to it).
struct Seen {
  int junctions = 0;
  CSchPoint at;
  bool tiesShown = false;
  int dotHidden = -1;
  int consistent = -1;
};
Seen Look(CSchPage& page) {
  Seen s;
  std::vector<CSchObject*> wires = Shown(page.GetWireList());
  std::vector<CSchObject*> parts = Shown(page.GetPartList());
  EXPECT_EQ(wires.size(), 1u);
  EXPECT_EQ(parts.size(), 1u);
  for (CSchObject* o : Shown(page.GetJunctionList())) {
    auto* j = static_cast<CJunction*>(o);
    ++s.junctions;
    s.at = *j->GetPosition();
    s.dotHidden = j->IsDotHidden();
    s.tiesShown = !wires.empty() && !parts.empty() &&
                  ((j->End(0).object == parts[0] && j->End(1).object == wires[0]) ||
                   (j->End(0).object == wires[0] && j->End(1).object == parts[0]));
    EXPECT_TRUE(PtrListHolds(parts[0]->GetConnectionList(), j));
    EXPECT_TRUE(PtrListHolds(wires[0]->GetConnectionList(), j));
  }
  s.consistent = page.Verify(0);
  return s;
}

// The level moves only by the step, and every list holds the versions it
// held before the step: no edit copy was made.
void ExpectNoCopies(CSchPage& page, int level, int maxLevel, int parts, int wires) {
  EXPECT_EQ(page.GetEditLevel(), level);
  EXPECT_EQ(page.GetMaxLevel(), maxLevel);
  EXPECT_EQ(page.GetPartList()->GetCount(), parts);
  EXPECT_EQ(page.GetWireList()->GetCount(), wires);
  EXPECT_EQ(page.GetEditCopyList()->GetCount(), 0);
}

// Redo of an edit that moved the part's pin onto the wire's end and joined
// nothing: both versions shown again are of the redone level, and the pin
// and the end are joined there, one junction of two objects (its dot left
// out). Undone, the junction leaves the page with them; redone, it comes
// back once. A new edit after the undo drops it with its level.
TEST(UndoRedoJoins, RedoJoinsAPinAndAWireEndOfItsLevelThatTouch) {
  WireAndPart p;
  p.MovePartOntoTheWireEnd(true);
  const Seen left = Look(p.page);
  EXPECT_EQ(left.junctions, 0) << "the edit joined nothing";
  EXPECT_EQ(left.consistent, 0) << "the pin on the wire's end is not joined";
  ASSERT_EQ(p.Undo(), 1);
  EXPECT_EQ(Look(p.page).junctions, 0);
  EXPECT_EQ(Look(p.page).consistent, 1) << "apart";
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(p.Redo(), 1);
    const Seen s = Look(p.page);
    EXPECT_EQ(s.junctions, 1);
    EXPECT_EQ(s.at, CSchPoint(300, 300));
    EXPECT_TRUE(s.tiesShown);
    EXPECT_EQ(s.dotHidden, 1) << "two objects meet";
    EXPECT_EQ(s.consistent, 1);
    ExpectNoCopies(p.page, 2, 2, 2, 2);
    ASSERT_EQ(p.Undo(), 1);
    EXPECT_EQ(Look(p.page).junctions, 0);
    EXPECT_EQ(Look(p.page).consistent, 1);
    ExpectNoCopies(p.page, 1, 2, 2, 2);
    EXPECT_EQ(p.part->GetConnectionList()->GetCount(), 0) << "the first level's part is as it was";
    EXPECT_EQ(p.wire->GetConnectionList()->GetCount(), 0);
  }
  {
    CPageEditScope scope(&p.page);
    scope.BeginLevel();
    scope.Accept();
  }
  EXPECT_EQ(p.page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(p.page.GetRemovedList()->GetCount(), 0);
  EXPECT_EQ(p.part->GetConnectionList()->GetCount(), 0);
  EXPECT_EQ(p.wire->GetConnectionList()->GetCount(), 0);
}

// Undo of a later edit that moved the part off the wire's end brings back
// the part of the level where its pin lay on that end unjoined. The level
// above can still be redone, and it was made from that wire and part as
// they stand: undo joins nothing, so that its redo hides the part without
// leaving the wire, which stays shown, holding a junction to it. Redone,
// the page is consistent, and still once flattened.
TEST(UndoRedoJoins, UndoJoinsNothingWhileTheLevelAboveCanBeRedone) {
  WireAndPart p;
  p.MovePartOntoTheWireEnd(true);
  p.MoveThePartOff();
  ExpectNoCopies(p.page, 3, 3, 3, 2);
  ASSERT_EQ(p.Undo(), 1);
  const Seen s = Look(p.page);
  EXPECT_EQ(s.junctions, 0);
  EXPECT_EQ(s.consistent, 0) << "as the edit of the level left it";
  ExpectNoCopies(p.page, 2, 3, 3, 2);
  ASSERT_EQ(p.Redo(), 1);
  const Seen top = Look(p.page);
  EXPECT_EQ(top.junctions, 0) << "the part is off the wire's end again";
  EXPECT_EQ(top.consistent, 1);
  ExpectNoCopies(p.page, 3, 3, 3, 2);
  CSchObject* shownWire = Shown(p.page.GetWireList()).at(0);
  EXPECT_EQ(shownWire->GetConnectionList()->GetCount(), 0);
  p.page.FlattenHistory();
  EXPECT_EQ(p.page.Verify(0), 1);
  EXPECT_EQ(shownWire->GetConnectionList()->GetCount(), 0);
}

// The wire of the redone level meets a pin of the part of the first level,
// which the edit did not copy: joining would change that part in place (or
// need a copy, a new level), so the step joins nothing and copies nothing:
// the page shows what the edit left.
TEST(UndoRedoJoins, RedoLeavesAVersionOfAnEarlierLevelAsItWas) {
  WireAndPart p;
  {
    // The wire's copy moved by (-200, -200): (40, 100)-(100, 100), its end
    // on pin 1 of the part, which stays the first level's.
    CPageEditScope scope(&p.page);
    auto* copy = static_cast<CNetObject*>(p.wire->BeginEdit(&p.page));
    ASSERT_NE(copy, nullptr);
    auto* s = static_cast<CConnPoint*>(copy->GetSegments()->GetHead()->data);
    s->SetStart(CSchPoint(40, 100));
    s->SetEnd(CSchPoint(100, 100));
    copy->RecalcBounds();
    scope.Accept();
  }
  const int left = Look(p.page).consistent;
  ASSERT_EQ(p.Undo(), 1);
  ASSERT_EQ(p.Redo(), 1);
  const Seen s = Look(p.page);
  EXPECT_EQ(s.junctions, 0);
  EXPECT_EQ(s.consistent, left);
  ExpectNoCopies(p.page, 2, 2, 1, 2);
  EXPECT_EQ(p.part->GetConnectionList()->GetCount(), 0);
  EXPECT_EQ(p.part->GetEditStamp(), 1);
}


// The pass finds what meets at each point through a grid of the page's
// boxes: on a page of sixty resistors and sixty wires spread over a
// 10000 by 4200 area, one edit moves every resistor by (200, 200), pin 1
// of each onto the end of its own wire, and joins nothing. The redo joins
// each pin to its wire and nothing else: sixty junctions, one at each
// resistor's (x + 200, y + 200) for the resistor placed at (x, y), and pin 2,
// at (x + 240, y + 200), meets nothing (the next wire starts 900 to the
// right, the next row 700 below).
TEST(UndoRedoJoins, RedoJoinsEveryPinOnAWireEndAcrossALargePage) {
  std::unique_ptr<CSymbol> resistor(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}}));
  AddTestPin(resistor.get(), "1", 0, 0);
  AddTestPin(resistor.get(), "2", 40, 0);
  TestSchematic design;
  CSchPage page(&design);
  AddTestPage(&design, &page);
  std::vector<CSchObject*> placed;
  std::vector<CSchPoint> expected;
  for (int i = 0; i < 60; ++i) {
    const int x = 100 + (i % 10) * 1000, y = 100 + (i / 10) * 700;
    auto* wire = new CWireSeg;
    wire->SetId(page.NextObjectId(), nullptr);
    const CSchPoint from(x + 140, y + 200);
    auto* s = new CWireConnPoint(&from);
    s->SetEnd(CSchPoint(x + 200, y + 200));
    s->SetId(page.NextObjectId(), nullptr);
    wire->AddSegment(s);
    page.AddWire(wire);
    auto* part = new CPartInstance("RES", resistor.get());
    part->SetId(page.NextObjectId(), nullptr);
    const int at[2] = {x, y};
    part->Move(at);
    part->AttachToPage(&page, 0);
    placed.push_back(part);
    placed.push_back(wire);
    expected.push_back(CSchPoint(x + 200, y + 200));
  }
  page.FlattenHistory();
  ASSERT_EQ(page.Verify(0), 1);
  {
    CPageEditScope scope(&page);
    for (CSchObject* o : placed) {
      CSchObject* copy = o->BeginEdit(&page);
      ASSERT_NE(copy, nullptr);
      if (dynamic_cast<CPartInstance*>(copy)) {
        const int by[2] = {200, 200};
        copy->Move(by);
      }
    }
    scope.Accept();
  }
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0) << "the edit joined nothing";
  EXPECT_EQ(page.Verify(0), 0);
  ASSERT_EQ(page.Undo(nullptr), 1);
  page.ReleaseWorkSet();
  ASSERT_EQ(page.Redo(nullptr), 1);
  page.ReleaseWorkSet();
  std::vector<CSchPoint> joined;
  for (CSchObject* o : Shown(page.GetJunctionList())) joined.push_back(*static_cast<CJunction*>(o)->GetPosition());
  auto byPlace = [](const CSchPoint& a, const CSchPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
  std::sort(joined.begin(), joined.end(), byPlace);
  std::sort(expected.begin(), expected.end(), byPlace);
  EXPECT_EQ(joined, expected);
  EXPECT_EQ(page.Verify(0), 1);
  EXPECT_EQ(page.GetEditLevel(), 2);
  EXPECT_EQ(page.GetPartList()->GetCount(), 120) << "no edit copy: the first level's and the edit's";
}

// The junctions the page shows that tie a and b (either way round).
int JunctionsTying(CSchPage& page, CSchObject* a, CSchObject* b) {
  int count = 0;
  for (CSchObject* o : Shown(page.GetJunctionList())) {
    auto* j = static_cast<CJunction*>(o);
    if ((j->End(0).object == a && j->End(1).object == b) || (j->End(0).object == b && j->End(1).object == a)) ++count;
  }
  return count;
}

// A part of the first level whose pin 1 lies on the wire's end (300, 300),
// put there unjoined, is listed first at that point; the edit moves the
// other part's pin 1 there too and copies the wire. The redo leaves the
// first level's part as it was and joins the two versions of its own level
// with each other: one junction, pin to wire end.
TEST(UndoRedoJoins, RedoJoinsTheVersionsOfItsLevelPastAnEarlierOneAtThePoint) {
  WireAndPart p;
  auto* earlier = new CPartInstance("RES", p.resistor.get());
  earlier->SetId(p.page.NextObjectId(), nullptr);
  const int at[2] = {300, 300};
  earlier->Move(at);
  p.page.GetPartList()->AddTail(earlier);
  p.page.FlattenHistory();
  p.MovePartOntoTheWireEnd(true);
  ASSERT_EQ(p.page.GetJunctionList()->GetCount(), 0) << "the edit joined nothing";
  ASSERT_EQ(p.Undo(), 1);
  ASSERT_EQ(p.Redo(), 1);
  std::vector<CSchObject*> parts = Shown(p.page.GetPartList());
  std::vector<CSchObject*> wires = Shown(p.page.GetWireList());
  ASSERT_EQ(parts.size(), 2u);
  ASSERT_EQ(wires.size(), 1u);
  ASSERT_EQ(parts[0], earlier) << "listed first";
  EXPECT_EQ(Shown(p.page.GetJunctionList()).size(), 1u);
  EXPECT_EQ(JunctionsTying(p.page, parts[1], wires[0]), 1);
  EXPECT_EQ(earlier->GetConnectionList()->GetCount(), 0) << "the first level's part is as it was";
  EXPECT_EQ(earlier->GetEditStamp(), 1);
  ExpectNoCopies(p.page, 2, 2, 3, 2);
}

// Two node markers whose copies the edit moved onto the wire's end
// (300, 300), unjoined, with the wire's copy. Placing a marker joins its
// pin to the parts, ports and nets under it and never to another marker:
// the redo joins each marker to the wire, as placing the two there does on
// a page of their own, and the markers not to each other.
TEST(UndoRedoJoins, RedoJoinsMarkersToTheNetAndNotToEachOther) {
  std::unique_ptr<CSymbol> node(MakeTestSymbol("NODE", 'e', {{"MARKERTYPE", "NODE"}}, CSchRect(0, 0, 10, 10)));
  AddTestPin(node.get(), "1", 0, 0);
  auto markerAt = [&](CSchPage& page, int x, int y) {
    auto* marker = new CMarker("NODE", node.get(), MARKER_NODE);
    marker->SetId(page.NextObjectId(), nullptr);
    const int at[2] = {x, y};
    marker->Move(at);
    marker->AttachToPage(&page, 0);
    return marker;
  };
  // What placing makes: the two markers put on the wire's end directly.
  {
    WireAndPart placed;
    CMarker* a = markerAt(placed.page, 300, 300);
    CMarker* b = markerAt(placed.page, 300, 300);
    EXPECT_EQ(JunctionsTying(placed.page, a, placed.wire), 1);
    EXPECT_EQ(JunctionsTying(placed.page, b, placed.wire), 1);
    EXPECT_EQ(JunctionsTying(placed.page, a, b), 0);
  }
  WireAndPart p;
  markerAt(p.page, 500, 500);
  markerAt(p.page, 600, 600);
  p.page.FlattenHistory();
  {
    CPageEditScope scope(&p.page);
    for (CSchObject* m : Shown(p.page.GetMarkerList())) {
      CSchObject* copy = m->BeginEdit(&p.page);
      ASSERT_NE(copy, nullptr);
      const int by[2] = {300 - m->GetPosition()->x, 300 - m->GetPosition()->y};
      copy->Move(by);
    }
    ASSERT_NE(p.wire->BeginEdit(&p.page), nullptr);
    scope.Accept();
  }
  ASSERT_EQ(p.page.GetJunctionList()->GetCount(), 0) << "the edit joined nothing";
  ASSERT_EQ(p.Undo(), 1);
  ASSERT_EQ(p.Redo(), 1);
  std::vector<CSchObject*> markers = Shown(p.page.GetMarkerList());
  std::vector<CSchObject*> wires = Shown(p.page.GetWireList());
  ASSERT_EQ(markers.size(), 2u);
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(*markers[0]->GetPosition(), CSchPoint(300, 300));
  EXPECT_EQ(*markers[1]->GetPosition(), CSchPoint(300, 300));
  EXPECT_EQ(JunctionsTying(p.page, markers[0], wires[0]), 1);
  EXPECT_EQ(JunctionsTying(p.page, markers[1], wires[0]), 1);
  EXPECT_EQ(JunctionsTying(p.page, markers[0], markers[1]), 0);
  EXPECT_EQ(Shown(p.page.GetJunctionList()).size(), 2u);
  EXPECT_EQ(p.page.GetMarkerList()->GetCount(), 4) << "no edit copy: the first level's and the edit's";
  ExpectNoCopies(p.page, 2, 2, 1, 2);
}

// The edit moves the part by (180, 200): pin 1 at (280, 300) lies inside
// the wire's copy (240, 300)-(300, 300), pin 2 at (320, 300) meets nothing.
// The redo joins pin 1 there, splitting the shown wire in place into
// (240, 300)-(280, 300) and (280, 300)-(300, 300): the page is consistent,
// no edit copy is made, one undo brings back the first level as it was
// (one segment, nothing joined), and a second redo splits and joins once
// again, not twice.
TEST(UndoRedoJoins, RedoSplitsAWireOfItsLevelWhereAPinLiesInsideIt) {
  WireAndPart p;
  {
    CPageEditScope scope(&p.page);
    CSchObject* moved = p.part->BeginEdit(&p.page);
    ASSERT_NE(moved, nullptr);
    const int by[2] = {180, 200};
    moved->Move(by);
    ASSERT_NE(p.wire->BeginEdit(&p.page), nullptr);
    scope.Accept();
  }
  ASSERT_EQ(p.page.GetJunctionList()->GetCount(), 0) << "the edit joined nothing";
  auto segments = [](CSchObject* net) {
    std::vector<std::pair<CSchPoint, CSchPoint>> out;
    for (CPtrDListNode* n = static_cast<CNetObject*>(net)->GetSegments()->GetHead(); n; n = n->next) {
      auto* s = static_cast<CConnPoint*>(n->data);
      if (!(s->GetFlags() & SCHOBJ_RETIRED)) out.push_back({s->GetStart(), s->GetEnd()});
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
    return out;
  };
  const std::vector<std::pair<CSchPoint, CSchPoint>> whole = {{CSchPoint(240, 300), CSchPoint(300, 300)}};
  const std::vector<std::pair<CSchPoint, CSchPoint>> split = {{CSchPoint(240, 300), CSchPoint(280, 300)},
                                                               {CSchPoint(280, 300), CSchPoint(300, 300)}};
  ASSERT_EQ(p.Undo(), 1);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(p.Redo(), 1);
    const Seen s = Look(p.page);
    EXPECT_EQ(s.junctions, 1);
    EXPECT_EQ(s.at, CSchPoint(280, 300));
    EXPECT_TRUE(s.tiesShown);
    EXPECT_EQ(s.consistent, 1);
    EXPECT_EQ(segments(Shown(p.page.GetWireList()).at(0)), split);
    ExpectNoCopies(p.page, 2, 2, 2, 2);
    ASSERT_EQ(p.Undo(), 1);
    EXPECT_EQ(Look(p.page).junctions, 0);
    EXPECT_EQ(Look(p.page).consistent, 1);
    ExpectNoCopies(p.page, 1, 2, 2, 2);
    EXPECT_EQ(segments(p.wire), whole) << "the first level's wire is as it was";
    EXPECT_EQ(p.wire->GetConnectionList()->GetCount(), 0);
    EXPECT_EQ(p.part->GetConnectionList()->GetCount(), 0);
  }
  // A new edit drops the undone level with the wire it split.
  {
    CPageEditScope scope(&p.page);
    scope.BeginLevel();
    scope.Accept();
  }
  EXPECT_EQ(p.page.GetWireList()->GetCount(), 1);
  EXPECT_EQ(p.page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(segments(p.wire), whole);
  EXPECT_EQ(p.page.Verify(0), 1);
}

}  // namespace undo_redo_joins_test
}  // namespace
