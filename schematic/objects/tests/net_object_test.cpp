// Nets: removing segments (split by flood fill, collinear joins, junction
// rules), branch dots, pin connection, and random edits checked against the
// connected pieces networkx finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/wire.h"

namespace {

bool NetLive(const CSchObject* o) { return !(o->GetFlags() & SCHOBJ_RETIRED); }

std::vector<CConnPoint*> NetSegmentsOf(CNetObject* net) {
  std::vector<CConnPoint*> out;
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (NetLive(s)) out.push_back(s);
  }
  return out;
}

std::vector<CJunction*> NetJunctionsOf(CNetObject* net) {
  std::vector<CJunction*> out;
  for (CPtrDListNode* n = net->GetJunctions()->list.GetHead(); n; n = n->next)
    out.push_back(static_cast<CJunction*>(n->data));
  return out;
}

// "x1,y1-x2,y2" per segment, sorted, ends in list order.
std::string DescribeNet(CNetObject* net) {
  std::vector<std::string> parts;
  for (CConnPoint* s : NetSegmentsOf(net)) {
    std::ostringstream o;
    o << s->GetStart().x << ',' << s->GetStart().y << '-' << s->GetEnd().x << ',' << s->GetEnd().y;
    parts.push_back(o.str());
  }
  std::sort(parts.begin(), parts.end());
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

CWireConnPoint* NewWireSeg(int x1, int y1, int x2, int y2) {
  const CSchPoint a(x1, y1);
  CWireConnPoint* s = new CWireConnPoint(&a);
  s->SetEnd(CSchPoint(x2, y2));
  return s;
}

void LabelSegment(CConnPoint* s, const char* name) {
  Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, name, 13));
}

// Deletes an object a test took off the page, after the page's work set
// forgot it.
void Forget(CSchPage* page, CSchObject* o) {
  // A net copy's segments stand in the work set too, and go with it.
  if (auto* net = dynamic_cast<CNetObject*>(o))
    for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next)
      page->RemoveFromWorkSet(static_cast<CSchObject*>(n->data));
  page->RemoveFromWorkSet(o);
  delete o;
}

// Deletes, once each, what an undo list kept and what the page's work set
// kept discarded: nets off the page and segments that no net holds.
void DeleteKept(CSchPage* page, CPtrDList* undo) {
  std::vector<CSchObject*> kept;
  auto keep = [&kept](CSchObject* o) {
    if (std::find(kept.begin(), kept.end(), o) == kept.end()) kept.push_back(o);
  };
  for (CPtrDListNode* n = undo->GetHead(); n; n = n->next) keep(static_cast<CSchObject*>(n->data));
  for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n; n = n->next)
    if (static_cast<CSchObject*>(n->data)->GetFlags() & SCHOBJ_RETIRED) keep(static_cast<CSchObject*>(n->data));
  undo->RemoveAll();
  page->GetEditCopyList()->RemoveAll();
  for (CSchObject* o : kept) {
    if (CConnPoint* seg = dynamic_cast<CConnPoint*>(o)) {
      if (!seg->GetNet()) delete seg;
    } else if (!PtrListHolds(page->GetWireList(), o)) {
      delete o;
    }
  }
}

class NetTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DeleteKept(&page, &undo);
    for (CPtrDListNode* n = page.GetWireList()->GetHead(); n; n = n->next) delete static_cast<CNetObject*>(n->data);
    for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
    for (CPtrDListNode* n = page.GetRemovedList()->GetHead(); n; n = n->next)
      if (CJunction* j = dynamic_cast<CJunction*>(static_cast<CSchObject*>(n->data))) delete j;
  }

  // A wire of the page holding the segments as given.
  CWireSeg* Wire(std::vector<CConnPoint*> segments) {
    CWireSeg* wire = new CWireSeg;
    wire->SetId(page.NextObjectId(), nullptr);
    for (CConnPoint* s : segments) wire->AddSegment(s);
    wire->AttachToPage(&page, 0);
    return wire;
  }

  // Places a segment as the editing tools do: it starts a wire and joins
  // the wires it touches.
  void Place(int x1, int y1, int x2, int y2) { NewWireSeg(x1, y1, x2, y2)->AttachToPage(&page, 0); }

  CNetObject* WireAt(int x, int y) {
    for (CPtrDListNode* n = page.GetWireList()->GetHead(); n; n = n->next) {
      CNetObject* w = static_cast<CNetObject*>(n->data);
      if (w->FindSegmentThrough(CSchPoint(x, y))) return w;
    }
    return nullptr;
  }

  CTestPage page;
  CPtrDList undo;
};

TEST_F(NetTest, BoundsOfAFreshNetAndAfterTheFirstSegment) {
  CWireSeg wire;
  EXPECT_EQ(CSchRect(-1, -1, 0, 0), wire.GetBoundingBox());
  wire.AddSegment(NewWireSeg(10, 20, 30, 20));
  EXPECT_EQ(CSchRect(10, 20, 30, 20), wire.GetBoundingBox());
  EXPECT_EQ(CSchPoint(10, 20), *wire.GetPosition());
}

TEST_F(NetTest, RemovingTheOnlySegmentEmptiesTheNet) {
  CConnPoint* s = NewWireSeg(0, 0, 10, 0);
  CWireSeg* wire = Wire({s});
  wire->AddJunctionAt(CSchPoint(0, 0), &page);
  CNetObject* other = reinterpret_cast<CNetObject*>(1);
  EXPECT_EQ(0, wire->RemoveSegment(&page, s, &undo, &other));
  EXPECT_EQ(nullptr, other);
  EXPECT_TRUE(NetJunctionsOf(wire).empty());
  EXPECT_EQ(CSchRect(0, 0, 0, 0), wire->GetBoundingBox());
  Forget(&page, s);
}

TEST_F(NetTest, RemovingTheMiddleOfABentWireSplitsIt) {
  CConnPoint* first = NewWireSeg(0, 0, 10, 0);
  CConnPoint* middle = NewWireSeg(10, 0, 10, 10);
  CConnPoint* last = NewWireSeg(10, 10, 20, 10);
  LabelSegment(first, "CLK");
  CWireSeg* wire = Wire({first, middle, last});
  ASSERT_EQ(first, wire->GetLabelSegment());
  const unsigned long nextId = page.NextObjectId() + 1;  // the id handed out next
  CNetObject* part = nullptr;
  ASSERT_EQ(1, wire->RemoveSegment(&page, middle, &undo, &part));
  ASSERT_NE(nullptr, part);
  // The piece holding the removed segment's start is the new net.
  EXPECT_EQ("0,0-10,0", DescribeNet(part));
  EXPECT_EQ(nextId, part->GetId());
  EXPECT_EQ("10,10-20,10", DescribeNet(wire));
  // The label went with its segment.
  EXPECT_EQ(first, part->GetLabelSegment());
  ASSERT_NE(nullptr, part->GetLabel());
  EXPECT_STREQ("CLK", part->GetLabel());
  // The net left behind keeps its LABEL without a label segment, so both
  // halves still carry the name.
  EXPECT_EQ(nullptr, wire->GetLabelSegment());
  ASSERT_NE(nullptr, wire->GetLabel());
  EXPECT_STREQ("CLK", wire->GetLabel());
  EXPECT_EQ(CSchRect(0, 0, 10, 0), part->GetBoundingBox());
  EXPECT_EQ(CSchRect(10, 10, 20, 10), wire->GetBoundingBox());
  EXPECT_TRUE(part->CanCommit(&page));
  EXPECT_TRUE(wire->CanCommit(&page));
  Forget(&page, middle);
}

TEST_F(NetTest, RemovingTheStemOfATeeJoinsTheTwoHalves) {
  CConnPoint* left = NewWireSeg(0, 0, 10, 0);
  CConnPoint* right = NewWireSeg(10, 0, 20, 0);
  CConnPoint* stem = NewWireSeg(10, 0, 10, 10);
  CWireSeg* wire = Wire({left, right, stem});
  wire->AddJunctionAt(CSchPoint(10, 0), &page);
  ASSERT_TRUE(wire->CanCommit(&page));
  // A segment the net does not hold changes nothing.
  std::unique_ptr<CConnPoint> stranger(NewWireSeg(10, 0, 10, 10));
  EXPECT_EQ(2, wire->RemoveSegment(&page, stranger.get(), nullptr, nullptr));
  EXPECT_EQ("0,0-10,0 10,0-10,10 10,0-20,0", DescribeNet(wire));
  EXPECT_EQ(1u, NetJunctionsOf(wire).size());
  EXPECT_EQ(1, wire->RemoveSegment(&page, stem, nullptr, nullptr));
  EXPECT_EQ("0,0-20,0", DescribeNet(wire));
  EXPECT_TRUE(NetJunctionsOf(wire).empty());
  EXPECT_TRUE(wire->CanCommit(&page));
  Forget(&page, stem);
}

// What keeps the two halves apart: a selected half, a junction to another
// net, a part pin at the point.
TEST_F(NetTest, NoJoinWhenAHalfIsSelectedOrTheMeetingPointIsTied) {
  for (const char* why : {"selected", "other net", "pin"}) {
    SCOPED_TRACE(why);
    CTestPage local;
    CConnPoint* left = NewWireSeg(0, 0, 10, 0);
    CConnPoint* right = NewWireSeg(10, 0, 20, 0);
    CConnPoint* stem = NewWireSeg(10, 0, 10, 10);
    CWireSeg* wire = new CWireSeg;
    wire->SetId(local.NextObjectId(), nullptr);
    for (CConnPoint* s : {left, right, stem}) wire->AddSegment(s);
    wire->AttachToPage(&local, 0);
    wire->AddJunctionAt(CSchPoint(10, 0), &local);
    CWireSeg* bus = nullptr;
    std::unique_ptr<CSymbol> symbol;
    std::unique_ptr<CTestPart> part;
    if (std::string(why) == "selected") {
      right->SetSelectionState(1);
    } else if (std::string(why) == "other net") {
      bus = new CWireSeg;
      bus->SetId(local.NextObjectId(), nullptr);
      bus->AddSegment(NewWireSeg(10, 0, 10, -10));
      wire->JoinAt(&local, CSchPoint(10, 0), bus);
    } else {
      symbol.reset(MakeTestSymbol("R", 'p', {}));
      AddTestPin(symbol.get(), "1", 10, 0);
      part = std::make_unique<CTestPart>("R", symbol.get());
      part->UpdatePinPositions();
      ASSERT_EQ(1, wire->ConnectPins(part.get(), part->GetPinTable()->GetRecords(), 1, &local, nullptr));
    }
    EXPECT_EQ(1, wire->RemoveSegment(&local, stem, nullptr, nullptr));
    EXPECT_EQ("0,0-10,0 10,0-20,0", DescribeNet(wire));
    EXPECT_TRUE(wire->CanCommit(&local));
    delete stem;
    delete wire;
    delete bus;
    for (CPtrDListNode* n = local.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
  }
}

TEST_F(NetTest, SameNetJunctionGoesWhereTwoIdleSegmentsMeetAndStaysForThree) {
  CWireSeg* corner = Wire({NewWireSeg(0, 0, 10, 0), NewWireSeg(10, 0, 10, 10)});
  corner->AddJunctionAt(CSchPoint(10, 0), &page);
  corner->CleanJunctions(&page);
  EXPECT_TRUE(NetJunctionsOf(corner).empty());

  CWireSeg* tee = Wire({NewWireSeg(0, 20, 10, 20), NewWireSeg(10, 20, 20, 20), NewWireSeg(10, 20, 10, 30)});
  tee->AddJunctionAt(CSchPoint(10, 20), &page);
  tee->CleanJunctions(&page);
  ASSERT_EQ(1u, NetJunctionsOf(tee).size());
  NetJunctionsOf(tee)[0]->UpdateDot();
  EXPECT_FALSE(NetJunctionsOf(tee)[0]->IsDotHidden());
}

TEST_F(NetTest, AWireEndOnAPinShowsNoDotAThirdBranchShowsIt) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {}));
  AddTestPin(symbol.get(), "1", 10, 0);
  CTestPart part("R", symbol.get());
  part.UpdatePinPositions();
  CWireSeg* wire = Wire({NewWireSeg(0, 0, 10, 0)});
  ASSERT_EQ(1, wire->ConnectPins(&part, part.GetPinTable()->GetRecords(), 1, &page, nullptr));
  ASSERT_EQ(1u, NetJunctionsOf(wire).size());
  CJunction* j = NetJunctionsOf(wire)[0];
  EXPECT_TRUE(j->IsDotHidden());
  // Connecting again makes no second junction.
  EXPECT_EQ(0, wire->ConnectPins(&part, part.GetPinTable()->GetRecords(), 1, &page, nullptr));
  EXPECT_EQ(1u, NetJunctionsOf(wire).size());

  CConnPoint* third = NewWireSeg(10, 0, 10, 10);
  wire->AddSegment(third);
  j->UpdateDot();
  EXPECT_FALSE(j->IsDotHidden());
  wire->CleanJunctions(&page);
  EXPECT_FALSE(j->IsDotHidden());
  // Taking the third branch away hides the dot again.
  EXPECT_EQ(1, wire->RemoveSegment(&page, third, nullptr, nullptr));
  EXPECT_TRUE(j->IsDotHidden());
  EXPECT_EQ("0,0-10,0", DescribeNet(wire));
  Forget(&page, third);
}

TEST_F(NetTest, APinInsideASegmentSplitsItAndIsJoined) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {}));
  AddTestPin(symbol.get(), "1", 10, 0);
  AddTestPin(symbol.get(), "2", 30, 0, 'i', 1);  // hidden: never connected
  CTestPart part("R", symbol.get());
  part.UpdatePinPositions();
  CWireSeg* wire = Wire({NewWireSeg(0, 0, 40, 0)});
  EXPECT_EQ(3, wire->ConnectPins(&part, part.GetPinTable()->GetRecords(), 2, &page, nullptr));
  EXPECT_EQ("0,0-10,0 10,0-40,0", DescribeNet(wire));
  ASSERT_EQ(1u, NetJunctionsOf(wire).size());
  EXPECT_EQ(CSchPoint(10, 0), *NetJunctionsOf(wire)[0]->GetPosition());
  // A wire passing a pin: two branches on the wire and the pin.
  NetJunctionsOf(wire)[0]->UpdateDot();
  EXPECT_FALSE(NetJunctionsOf(wire)[0]->IsDotHidden());
}

// A wire ending on a pin is removed: the part lets the junction go as well,
// so it keeps no junction the page has deleted.
TEST_F(NetTest, RemovingAWireEndingOnAPinLeavesThePartNoJunction) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {}));
  AddTestPin(symbol.get(), "1", 10, 0);
  CTestPart part("R", symbol.get());
  part.UpdatePinPositions();
  CConnPoint* s = NewWireSeg(0, 0, 10, 0);
  CWireSeg* wire = Wire({s});
  ASSERT_EQ(1, wire->ConnectPins(&part, part.GetPinTable()->GetRecords(), 1, &page, nullptr));
  ASSERT_EQ(1, part.GetJunctions()->list.GetCount());
  EXPECT_EQ(0, wire->RemoveSegment(&page, s, nullptr, nullptr));
  EXPECT_EQ(0, part.GetJunctions()->list.GetCount());
  EXPECT_TRUE(part.CanCommit(&page));
  Forget(&page, s);
}

TEST_F(NetTest, PlacedSegmentsJoinTheWiresTheyTouch) {
  Place(0, 0, 20, 0);
  Place(30, 0, 30, 20);
  EXPECT_NE(WireAt(0, 0), WireAt(30, 0));
  // Ends inside both wires: both are split and all becomes one wire.
  Place(10, 0, 30, 10);
  Place(10, 0, 10, -10);
  CNetObject* wire = WireAt(0, 0);
  ASSERT_NE(nullptr, wire);
  EXPECT_EQ(wire, WireAt(30, 20));
  EXPECT_EQ(1, page.GetWireList()->GetCount());
  EXPECT_EQ("0,0-10,0 10,0-10,-10 10,0-20,0 10,0-30,10 30,0-30,10 30,10-30,20", DescribeNet(wire));
  EXPECT_TRUE(wire->CanCommit(&page));
}

// Dragging a pin on which the net ends: along the segment the end follows,
// straight on it stretches, sideways the net bends at the old point.
TEST_F(NetTest, StretchingAnEndFollowsADraggedPin) {
  struct Case {
    int dx, dy;
    const char* after;
  } cases[] = {{5, 0, "0,0-15,0"}, {-5, 0, "0,0-5,0"}, {0, 5, "0,0-10,0 10,0-10,5"}, {0, 0, "0,0-10,0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {}));
    AddTestPin(symbol.get(), "1", 10, 0);
    CTestPart part("R", symbol.get());
    part.UpdatePinPositions();
    CTestPage local;
    part.SetId(local.NextObjectId(), nullptr);
    CWireSeg wire;
    wire.SetId(local.NextObjectId(), nullptr);
    wire.AddSegment(NewWireSeg(0, 0, 10, 0));
    ASSERT_EQ(1, wire.ConnectPins(&part, part.GetPinTable()->GetRecords(), 1, &local, nullptr));
    CJunction* j = NetJunctionsOf(&wire)[0];
    const CSchPoint p(10, 0);
    EXPECT_EQ(0, wire.ConnectAt(&p, c.dx, c.dy, j, &part, &local));
    EXPECT_EQ(c.after, DescribeNet(&wire));
    for (CPtrDListNode* n = local.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
  }
}

// Dragging the pin back onto the segment's other end: the segment goes,
// and the pin takes over the net's connection at that end.
TEST_F(NetTest, StretchingAnEndOntoItsOtherEndRemovesTheSegment) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {}));
  AddTestPin(symbol.get(), "1", 10, 0);
  CTestPart part("R", symbol.get());
  part.SetId(page.NextObjectId(), nullptr);
  part.UpdatePinPositions();
  CWireSeg* wire = Wire({NewWireSeg(0, 0, 10, 0), NewWireSeg(0, 0, 0, 10)});
  ASSERT_EQ(1, wire->ConnectPins(&part, part.GetPinTable()->GetRecords(), 1, &page, nullptr));
  CJunction* j = NetJunctionsOf(wire)[0];
  const CSchPoint p(10, 0);
  EXPECT_EQ(0, wire->ConnectAt(&p, -10, 0, j, &part, &page));
  EXPECT_EQ("0,0-0,10", DescribeNet(wire));
  EXPECT_TRUE(NetJunctionsOf(wire).empty());
  EXPECT_EQ(0, part.GetJunctions()->list.GetCount());
}

// A pin junction taken away from the point where two collinear segments
// meet lets them become one; with three segments a same-net junction comes
// back when asked.
TEST_F(NetTest, RemovingAPinJunctionRejoinsOrKeepsABranchPoint) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {}));
  AddTestPin(symbol.get(), "1", 10, 0);
  CTestPart part("R", symbol.get());
  part.UpdatePinPositions();
  CWireSeg* straight = Wire({NewWireSeg(0, 0, 10, 0), NewWireSeg(10, 0, 20, 0)});
  ASSERT_EQ(1, straight->ConnectPins(&part, part.GetPinTable()->GetRecords(), 1, &page, nullptr));
  CJunction* j = NetJunctionsOf(straight)[0];
  EXPECT_EQ(1, straight->UpdateConnections(j, 1, &page));
  EXPECT_EQ("0,0-20,0", DescribeNet(straight));
  EXPECT_EQ(1, straight->UpdateConnections(j, 1, &page));  // no longer held

  CWireSeg* tee = Wire({NewWireSeg(0, 10, 10, 10), NewWireSeg(10, 10, 20, 10), NewWireSeg(10, 10, 10, 20)});
  AddTestPin(symbol.get(), "2", 10, 10);
  CTestPart part2("R", symbol.get());
  part2.UpdatePinPositions();
  ASSERT_EQ(1, tee->ConnectPins(&part2, part2.GetPinTable()->GetRecords(), 2, &page, nullptr));
  CJunction* k = NetJunctionsOf(tee)[0];
  EXPECT_EQ(0, tee->UpdateConnections(k, 1, &page));
  ASSERT_EQ(1u, NetJunctionsOf(tee).size());
  CJunction* same = NetJunctionsOf(tee)[0];
  EXPECT_EQ(tee, same->End(0).object);
  EXPECT_EQ(tee, same->End(1).object);
  EXPECT_TRUE(tee->CanCommit(&page));
}

TEST_F(NetTest, AnEditCopyCopiesSegmentsAndLinksThem) {
  CConnPoint* first = NewWireSeg(0, 0, 10, 0);
  CConnPoint* second = NewWireSeg(10, 0, 10, 10);
  LabelSegment(second, "EN");
  CWireSeg* wire = Wire({first, second});
  std::unique_ptr<CNetObject> copy(static_cast<CNetObject*>(wire->NewEditCopy(&page)));
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(DescribeNet(wire), DescribeNet(copy.get()));
  EXPECT_EQ(wire->GetId(), copy->GetId());
  EXPECT_EQ(wire->GetBoundingBox(), copy->GetBoundingBox());
  std::vector<CConnPoint*> copies = NetSegmentsOf(copy.get());
  ASSERT_EQ(2u, copies.size());
  EXPECT_EQ(first, copies[0]->GetLink());
  EXPECT_EQ(second, copies[1]->GetLink());
  EXPECT_EQ(copies[1], copy->GetLabelSegment());
  EXPECT_EQ(copy.get(), copies[0]->GetNet());
  Forget(&page, copy.release());
}

// A net of an earlier edit level is not changed: its edit copy takes the
// pin junction, and the older net is marked superseded.
TEST_F(NetTest, ConnectingPinsToAnOlderNetWorksOnItsEditCopy) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {}));
  AddTestPin(symbol.get(), "1", 10, 0);
  CTestPart part("R", symbol.get());
  part.SetId(page.NextObjectId(), nullptr);
  part.UpdatePinPositions();
  CWireSeg* wire = Wire({NewWireSeg(0, 0, 10, 0)});
  wire->SetEditStamp(1);
  page.SetEditLevel(2);
  EXPECT_EQ(1, wire->ConnectPins(&part, part.GetPinTable()->GetRecords(), 1, &page, nullptr));
  EXPECT_TRUE(NetJunctionsOf(wire).empty());
  EXPECT_TRUE(wire->GetFlags() & SCHOBJ_SUPERSEDED);
  CNetObject* copy = nullptr;
  for (CPtrDListNode* n = page.GetEditCopyList()->GetHead(); n; n = n->next)
    if (static_cast<CSchObject*>(n->data)->GetId() == wire->GetId()) copy = static_cast<CNetObject*>(n->data);
  ASSERT_NE(nullptr, copy);
  ASSERT_NE(wire, copy);
  EXPECT_EQ(1u, NetJunctionsOf(copy).size());
  EXPECT_EQ("0,0-10,0", DescribeNet(copy));
  EXPECT_EQ(wire, copy->GetLink());
  EXPECT_TRUE(copy->CanCommit(&page));
  for (CPtrDListNode* n = page.GetWireList()->GetHead(); n;) {
    CPtrDListNode* next = n->next;
    if (n->data == copy) {
      CPtrDListCursor c{n};
      page.GetWireList()->RemoveAt(c);
    }
    n = next;
  }
  Forget(&page, copy);
}

TEST_F(NetTest, ARectangleSelectsTheSegmentsWhollyInsideIt) {
  CConnPoint* inside = NewWireSeg(0, 0, 10, 0);
  CConnPoint* across = NewWireSeg(10, 0, 10, 30);
  CWireSeg* wire = Wire({inside, across});
  const CSchRect some(-5, -5, 15, 15), all(15, 35, -5, -5), none(100, 100, 200, 200);
  EXPECT_EQ(nullptr, wire->IsInside(&none, 0));
  EXPECT_EQ(0, inside->GetSelectionState());
  EXPECT_EQ(nullptr, wire->IsInside(&some, 0));
  EXPECT_EQ(1, inside->GetSelectionState());
  EXPECT_EQ(0, across->GetSelectionState());
  EXPECT_EQ(wire, wire->IsInside(&all, 0));
  EXPECT_EQ(1, across->GetSelectionState());
}

// Splitting a segment: the piece runs from the point to the old end, takes
// a new id, and the LABEL whose text stands over it goes with it.
TEST_F(NetTest, SplittingASegmentMovesTheLabelStandingOverThePiece) {
  CConnPoint* s = NewWireSeg(0, 0, 40, 0);
  CAttribute* label = new CAttribute(CAttribute::WK_LABEL, "SDA", 13);
  label->MoveTo(CSchPoint(30, -5));
  Append(s->EnsureSegmentAttributes(), label);
  CWireSeg* wire = Wire({s});
  CSchPoint at;
  s->GetAttributePosition(label, &at);
  ASSERT_EQ(30, at.x);
  s->SetSelectionState(1);
  CPtrDList selection;
  const unsigned long nextId = page.NextObjectId() + 1;  // the id handed out next
  CConnPoint* piece = wire->SplitSegmentAt(s, CSchPoint(20, 0), &page, &selection);
  ASSERT_NE(nullptr, piece);
  EXPECT_EQ("0,0-20,0 20,0-40,0", DescribeNet(wire));
  EXPECT_EQ(CSchPoint(20, 0), piece->GetStart());
  EXPECT_EQ(nextId, piece->GetId());
  EXPECT_TRUE(piece->HasLabelAttribute());
  EXPECT_FALSE(s->HasLabelAttribute());
  EXPECT_EQ(piece, wire->GetLabelSegment());
  EXPECT_TRUE(wire->CanCommit(&page));
  EXPECT_EQ(1, piece->GetSelectionState());
  ASSERT_EQ(1, selection.GetCount());
  EXPECT_EQ(piece, selection.GetHead()->data);
}

// Letting the link go: an attribute the older net still holds comes back to
// the net alone, and the link and the linked list are gone.
TEST_F(NetTest, ReleasingTheLinkTakesBackSharedAttributes) {
  CWireSeg older, current;
  older.SetId(5, nullptr);
  current.SetId(5, nullptr);
  older.SetEditStamp(1);
  current.SetEditStamp(2);
  older.AddSegment(NewWireSeg(0, 0, 10, 0));
  current.AddSegment(NewWireSeg(0, 0, 10, 0));
  CAttribute* cost = new CAttribute("COST", "5");
  Append(current.GetAttributes(), cost);
  older.GetAttributes()->AddTail(cost);
  EXPECT_EQ(0, current.SetLink(&older));
  EXPECT_EQ(&older, current.GetLink());
  ASSERT_NE(nullptr, current.GetLinked());
  EXPECT_TRUE(current.CanCommit(&page));
  current.ReleaseLink();
  EXPECT_EQ(nullptr, current.GetLink());
  EXPECT_EQ(nullptr, current.GetLinked());
  EXPECT_EQ(0, older.GetAttributes()->GetCount());
  EXPECT_EQ(cost, FindAttrByName(current.GetAttributes(), "COST", 0));
}

TEST_F(NetTest, SegmentLookups) {
  CConnPoint* a = NewWireSeg(0, 0, 10, 0);
  CConnPoint* b = NewWireSeg(10, 0, 10, 10);
  CWireSeg* wire = Wire({a, b});
  a->SetId(41, nullptr);
  b->SetId(42, nullptr);
  EXPECT_EQ(a, wire->FindSegmentThrough(CSchPoint(5, 0)));
  EXPECT_EQ(a, wire->FindSegmentThrough(CSchPoint(10, 0)));  // the first holding the point
  EXPECT_EQ(nullptr, wire->FindSegmentThrough(CSchPoint(5, 5)));
  EXPECT_EQ(b, wire->FindSegmentById(42));
  EXPECT_EQ(nullptr, wire->FindSegmentById(43));
  CConnPoint* last = nullptr;
  EXPECT_EQ(b, wire->FindSegmentWithBoth(CSchPoint(10, 10), CSchPoint(10, 0), &last));
  EXPECT_EQ(b, last);
  EXPECT_EQ(nullptr, wire->FindSegmentWithBoth(CSchPoint(0, 0), CSchPoint(10, 10), &last));
  EXPECT_EQ(b, last);  // none matched: the list's last
  EXPECT_EQ(nullptr, wire->FindSegmentWithBoth(CSchPoint(50, 50), CSchPoint(60, 60), &last));
  EXPECT_EQ(nullptr, last);  // neither point in the bounds
  int distance = -1;
  CConnPoint* found = nullptr;
  CSchPoint foot;
  ASSERT_TRUE(wire->FindNearestSegment(CSchPoint(8, 3), &distance, &found, &foot, 100));
  EXPECT_EQ(b, found);
  EXPECT_EQ(2, distance);
  EXPECT_EQ(CSchPoint(10, 3), foot);
  // Equally near both: the earlier segment.
  ASSERT_TRUE(wire->FindNearestSegment(CSchPoint(7, 3), &distance, &found, &foot, 100));
  EXPECT_EQ(a, found);
  EXPECT_EQ(3, distance);
  EXPECT_FALSE(wire->FindNearestSegment(CSchPoint(70, 70), &distance, &found, &foot, 5));
  EXPECT_FALSE(wire->CountSelected());
  a->SetSelectionState(1);
  b->SetSelectionState(1);
  EXPECT_TRUE(wire->CountSelected());
}

// ---- random edits against networkx ----

struct RandomEdits {
  CTestPage page;
  std::mt19937 gen;
  CPtrDList undo;
  std::string failure;

  explicit RandomEdits(unsigned seed) : gen(seed) {}
  ~RandomEdits() {
    DeleteKept(&page, &undo);
    for (CPtrDListNode* n = page.GetWireList()->GetHead(); n; n = n->next) delete static_cast<CNetObject*>(n->data);
    for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next)
      delete static_cast<CJunction*>(n->data);
  }

  int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }

  std::vector<CNetObject*> Wires() {
    std::vector<CNetObject*> out;
    for (CPtrDListNode* n = page.GetWireList()->GetHead(); n; n = n->next)
      out.push_back(static_cast<CNetObject*>(n->data));
    return out;
  }

  std::vector<CConnPoint*> All() {
    std::vector<CConnPoint*> out;
    for (CNetObject* w : Wires())
      for (CConnPoint* s : NetSegmentsOf(w)) out.push_back(s);
    return out;
  }

  // A horizontal or vertical segment on a small grid that overlaps no
  // segment along its length.
  bool Add() {
    for (int attempt = 0; attempt < 20; ++attempt) {
      const int x = Rand(0, 8), y = Rand(0, 8), len = Rand(1, 5);
      const bool horizontal = Rand(0, 1) == 0;
      const int x2 = horizontal ? std::min(8, x + len) : x, y2 = horizontal ? y : std::min(8, y + len);
      if (x2 == x && y2 == y) continue;
      std::unique_ptr<CConnPoint> probe(NewWireSeg(x, y, x2, y2));
      bool overlaps = false;
      for (CConnPoint* s : All()) overlaps = overlaps || s->OverlapsCollinear(probe.get());
      if (overlaps) continue;
      probe.release()->AttachToPage(&page, 0);
      return true;
    }
    return false;
  }

  bool Remove() {
    std::vector<CConnPoint*> all = All();
    if (all.empty()) return false;
    CConnPoint* s = all[static_cast<std::size_t>(Rand(0, static_cast<int>(all.size()) - 1))];
    CNetObject* wire = s->GetNet();
    CNetObject* part = nullptr;
    if (wire->RemoveSegment(&page, s, &undo, &part) == 0) {
      wire->DetachFromPage(&page, 0);
      Forget(&page, wire);
    }
    Forget(&page, s);
    return true;
  }

  // Selects or deselects a segment: selected segments are not joined and
  // keep the junctions where they meet others.
  bool Select() {
    std::vector<CConnPoint*> all = All();
    if (all.empty()) return false;
    CConnPoint* s = all[static_cast<std::size_t>(Rand(0, static_cast<int>(all.size()) - 1))];
    s->SetSelectionState(s->GetSelectionState() == 1 ? 0 : 1);
    return true;
  }

  bool Split() {
    std::vector<CConnPoint*> all = All();
    std::vector<CConnPoint*> long_;
    for (CConnPoint* s : all)
      if (s->LengthSquared() >= 4) long_.push_back(s);
    if (long_.empty()) return false;
    CConnPoint* s = long_[static_cast<std::size_t>(Rand(0, static_cast<int>(long_.size()) - 1))];
    const CSchPoint a = s->GetStart(), b = s->GetEnd();
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    const int k = Rand(1, steps - 1);
    const CSchPoint p(a.x + (b.x - a.x) / steps * k, a.y + (b.y - a.y) / steps * k);
    // A split happens where something connects: never on a crossing, whose
    // new ends would lie on the other segment without joining it. The net
    // ties itself there in place of what connects (a bare point between
    // two pieces in line is one a later join may close up again).
    for (CConnPoint* t : all)
      if (t != s && t->IsOnSegment(p)) return false;
    s->GetNet()->SplitSegmentAt(s, p, &page, nullptr);
    s->GetNet()->AddJunctionAt(p, &page);
    return true;
  }

  void Record(std::ostream& out, const std::string& label) {
    out << "state " << label << '\n';
    for (CNetObject* w : Wires()) {
      if (!w->CanCommit(&page) && failure.empty()) failure = label + ": wire " + DescribeNet(w) + " fails CanCommit";
      for (CConnPoint* s : NetSegmentsOf(w))
        out << s->GetStart().x << ' ' << s->GetStart().y << ' ' << s->GetEnd().x << ' ' << s->GetEnd().y << ' '
            << w->GetId() << '\n';
    }
    out << "end\n";
  }
};

TEST(NetRandomEdits, NetsAreTheConnectedPiecesNetworkxFinds) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("networkx"), "python3-networkx");
  kstv::testing::TestDir dir;
  const std::string path = dir.host("states.txt");
  std::ofstream out(path);
  std::vector<std::string> failures;
  int states = 0;
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    RandomEdits edits(seed);
    for (int step = 0; step < 16; ++step) {
      const int pick = edits.Rand(0, 10);
      const char* what = pick < 5 ? "add" : pick < 8 ? "remove" : pick < 10 ? "split" : "select";
      const bool done = pick < 5 ? edits.Add() : pick < 8 ? edits.Remove() : pick < 10 ? edits.Split() : edits.Select();
      if (!done) continue;
      edits.Record(out, std::to_string(seed) + "/" + std::to_string(step) + "/" + what);
      ++states;
    }
    if (!edits.failure.empty()) failures.push_back(edits.failure);
  }
  out.close();
  EXPECT_TRUE(failures.empty()) << failures.size() << " seeds failed CanCommit, first: " << failures.front();
  const std::string script = std::string(KSTV_SCH_TEST_DIR) + "/objects/tests/net_components.py";
  std::string result;
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", script, path}, &result, true)) << result;
  EXPECT_NE(std::string::npos, result.find("checked " + std::to_string(states))) << result;
  EXPECT_EQ(std::string::npos, result.find("mismatch")) << result.substr(0, 2000);
}

}  // namespace
