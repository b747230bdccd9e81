// The pinned symbol instance: its pin table, the junctions between
// coinciding pins, global pin names, the consistency check and what moving a
// connected part does. Positions are worked out by hand from the pin
// placements (symbol point plus the part's position).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/wire.h"

namespace {
namespace part_base_test {

struct Pin {
  const char* name;
  int x, y;
  int hidden = 0;
};

// A symbol with the given pins (the test keeps it alive) and a part of it.
struct Placed {
  Placed(const std::vector<Pin>& pins, unsigned long id, int x = 0, int y = 0) {
    symbol.reset(MakeTestSymbol("P", 'p', {}));
    for (const Pin& p : pins) AddTestPin(symbol.get(), p.name, p.x, p.y, 'i', p.hidden);
    part = std::make_unique<CTestPart>("P", symbol.get());
    part->SetId(id, nullptr);
    const int delta[2] = {x, y};
    part->Move(delta);
  }
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CTestPart> part;
};

int CountJunctions(CSchObject* o) { return o->GetConnectionList()->GetCount(); }

// Deletes the drag records of a selection list, each as the kind it was
// made (a pin record is larger than the part's own).
void DeleteRecords(CPtrDList& selection) {
  for (CPtrDListNode* n = selection.GetHead(); n; n = n->next) {
    auto* t = static_cast<SchObjectTracker*>(n->data);
    if (t->flags & SchPinTracker::kPinTracker)
      delete static_cast<SchPinTracker*>(t);
    else
      delete t;
  }
  selection.RemoveAll();
}

// Takes every junction off the page and deletes it (the page owns them).
void DropJunctions(CSchPage& page) {
  CPtrDList* list = page.GetJunctionList();
  while (CPtrDListNode* n = list->GetHead()) {
    CJunction* j = static_cast<CJunction*>(n->data);
    CPtrDListCursor c{n};
    list->RemoveAt(c);
    for (int e = 0; e < 2; ++e)
      if (j->End(e).object) j->End(e).object->UpdateConnections(j, 0, nullptr);
    delete j;
  }
}

TEST(PartPins, TableFollowsTheSymbolAndThePlacement) {
  Placed none({}, 1);
  EXPECT_EQ(none.part->GetPinTable(), nullptr);
  EXPECT_EQ(none.part->GetPinRecord(0), nullptr);
  none.part->UpdatePinPositions();
  EXPECT_EQ(none.part->GetPinTable(), nullptr);

  // Pins A and B share (40, 10); C at (0, 10). Placed at (100, 50).
  Placed p({{"A", 40, 10}, {"B", 40, 10}, {"C", 0, 10}}, 2, 100, 50);
  ASSERT_NE(p.part->GetPinTable(), nullptr);
  EXPECT_EQ(p.part->GetPinCount(), 3);
  int index = -1;
  EXPECT_NE(p.part->FindPinAt(CSchPoint(140, 60), &index), nullptr);
  EXPECT_EQ(index, 0);  // the first in pin order
  EXPECT_NE(p.part->FindPinAt(CSchPoint(100, 60), &index), nullptr);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(p.part->FindPinAt(CSchPoint(100, 50), &index), nullptr);
  CSchPoint at;
  EXPECT_EQ(p.part->GetPinPositionByIndex(2, &at), 0);
  EXPECT_EQ(at, CSchPoint(100, 60));
  EXPECT_EQ(p.part->GetPinPositionByIndex(-1, &at), -1);
  EXPECT_EQ(p.part->GetPinPositionByIndex(3, &at), -1);
  EXPECT_EQ(static_cast<CPartPin*>(p.part->FindPinRecord("c")), static_cast<CPartPin*>(p.part->GetPinRecord(2)));

  // Turned 900 about (100, 50): (40, 10) relative goes to (10, -40).
  const CSchPoint centre(100, 50);
  p.part->RotateAbout(&centre);
  EXPECT_NE(p.part->FindPinAt(CSchPoint(110, 10), &index), nullptr);
  EXPECT_EQ(index, 0);

  // The page reader's pin references find pins by name, any case.
  CJunction j;
  EXPECT_EQ(p.part->AddJunctionForPin(&j, "b"), 1);
  EXPECT_EQ(p.part->AddJunctionForPin(&j, "Z"), -1);
  EXPECT_EQ(p.part->AddJunctionForPin(nullptr, "A"), -1);
  EXPECT_EQ(CountJunctions(p.part.get()), 1);
  p.part->UpdateConnections(&j, 0, nullptr);
}

TEST(PartPins, ConnectingTwiceMakesOneJunctionAndHiddenPinsNeverConnect) {
  CTestPage page;
  // a: pins at (10, 0) and (0, 0); b placed at (10, 0) with a pin at its
  // (0, 0) -> (10, 0), and a hidden pin at (-10, 0) -> (0, 0).
  Placed a({{"1", 10, 0}, {"2", 0, 0}}, 1);
  Placed b({{"X", 0, 0}, {"H", -10, 0, 1}}, 2, 10, 0);
  EXPECT_EQ(a.part->ConnectPinsTo(b.part.get(), &page), 1);
  EXPECT_EQ(a.part->ConnectPinsTo(b.part.get(), &page), 0);
  EXPECT_EQ(b.part->ConnectPinsTo(a.part.get(), &page), 0);  // the pair is joined already
  ASSERT_EQ(page.GetJunctionList()->GetCount(), 1);
  EXPECT_EQ(CountJunctions(a.part.get()), 1);
  EXPECT_EQ(CountJunctions(b.part.get()), 1);
  CJunction* j = static_cast<CJunction*>(page.GetJunctionList()->GetHead()->data);
  EXPECT_EQ(*j->GetPosition(), CSchPoint(10, 0));
  EXPECT_EQ(j->End(0).object, a.part.get());
  EXPECT_EQ(j->End(0).At(0)->pin, 0);
  EXPECT_EQ(j->End(1).object, b.part.get());
  EXPECT_EQ(j->End(1).At(0)->pin, 0);
  EXPECT_EQ(a.part->CanCommit(&page), 1);
  EXPECT_EQ(b.part->CanCommit(&page), 1);

  // A part connects to nothing of itself, and hidden pins take no tracker.
  EXPECT_EQ(a.part->ConnectPinsTo(a.part.get(), &page), 0);
  CPtrDList selection;
  b.part->AddToSelection(&selection, 0);
  EXPECT_EQ(selection.GetCount(), 2);  // the part and its one visible pin
  DeleteRecords(selection);
  DropJunctions(page);
}

TEST(PartPins, ConsistencyCheckWantsTheJunctionOnItsPin) {
  CTestPage page;
  Placed a({{"1", 10, 0}}, 1);
  Placed b({{"X", 0, 0}}, 2, 10, 0);
  ASSERT_EQ(a.part->ConnectPinsTo(b.part.get(), &page), 1);
  CJunction* j = static_cast<CJunction*>(page.GetJunctionList()->GetHead()->data);
  j->SetPosition(CSchPoint(11, 0));
  EXPECT_EQ(a.part->CanCommit(&page), 0);
  j->SetPosition(CSchPoint(10, 0));
  EXPECT_EQ(a.part->CanCommit(&page), 1);
  j->End(0).At(0)->pin = 5;  // no such pin
  EXPECT_EQ(a.part->CanCommit(&page), 0);
  j->End(0).At(0)->pin = 0;
  a.part->AddFlags(SCHOBJ_RETIRED);
  EXPECT_EQ(a.part->CanCommit(&page), 0);
  a.part->ClearFlags(SCHOBJ_RETIRED);
  DropJunctions(page);
}

// Adds a junction at pin of part whose part end carries signals entries.
CJunction* Junction(CTestPart* part, int pin, CSchObject* other, int signals) {
  CJunction* j = new CJunction;
  CSchPoint at;
  part->GetPinPositionByIndex(pin, &at);
  j->SetPosition(at);
  for (int k = 0; k < signals; ++k) j->SetEnd(0, part, pin, signals == 1 ? -1 : k);
  j->SetEnd(1, other, -1, -1);
  part->AddConnection(j);
  return j;
}

TEST(PartPins, GlobalPinsTakeTheWidthOfTheirJunctions) {
  Placed p({{"*CLK", 0, 0}, {"*D4", 10, 0}, {"*A", 20, 0}, {"Q", 30, 0}}, 7);
  CBusSeg bus;
  bus.SetId(9, nullptr);
  std::vector<std::unique_ptr<CJunction>> junctions;
  junctions.emplace_back(Junction(p.part.get(), 0, &bus, 1));
  junctions.emplace_back(Junction(p.part.get(), 1, &bus, 8));
  junctions.emplace_back(Junction(p.part.get(), 2, &bus, 4));
  junctions.emplace_back(Junction(p.part.get(), 3, &bus, 1));
  struct Case {
    int pin;
    const char* name;
  } cases[] = {{0, "CLK0"}, {1, "D[4-11]"}, {2, "A[0-3]"}, {3, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    char out[64];
    const char* name = p.part->GetPinDisplayName(c.pin, out, sizeof out);
    if (c.name)
      EXPECT_STREQ(name, c.name);
    else
      EXPECT_EQ(name, nullptr);
  }
  EXPECT_EQ(p.part->GetPinSignalCount(1), 8);
  EXPECT_EQ(p.part->GetPinSignalCount(3), 1);

  // The part's end of the 4-signal junction names its signals.
  kstv::testing::TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("out.sch").c_str()), "wb");
    EXPECT_EQ(p.part->WriteConnections(&out, &junctions[2]->End(0)), 0);
    EXPECT_EQ(p.part->WriteConnections(&out, &junctions[3]->End(0)), 0);
  }
  EXPECT_EQ(dir.read("out.sch"), "+ P 7 *A\n A[0]\n A[1]\n A[2]\n A[3]\n+ p 7 Q\n");
  for (auto& j : junctions) p.part->UpdateConnections(j.get(), 0, nullptr);
}

TEST(PartPins, MovingHandsTheJunctionsToTheNetUnlessBeingDragged) {
  CTestPage page;
  Placed p({{"1", 0, 0}}, 3, 20, 0);  // pin at (20, 0)
  CWireSeg* wire = new CWireSeg;
  wire->SetId(50, nullptr);
  CSchPoint from(0, 0);
  CWireConnPoint* s = new CWireConnPoint(&from);
  s->SetEnd(CSchPoint(20, 0));
  wire->AddSegment(s);
  CJunction* j = new CJunction;
  j->SetPosition(CSchPoint(20, 0));
  j->SetEnd(0, p.part.get(), 0, -1);
  j->SetEnd(1, wire, -1, -1);
  p.part->AddConnection(j);
  wire->AddConnection(j);
  j->AttachToPage(&page, 0);

  const int delta[2] = {0, 30};
  p.part->SetSelectionState(2);
  EXPECT_EQ(p.part->MoveOnPage(&page, delta, 0), 0);
  EXPECT_EQ(*p.part->GetPosition(), CSchPoint(20, 0));
  EXPECT_EQ(CountJunctions(p.part.get()), 1);

  p.part->SetSelectionState(1);
  EXPECT_EQ(p.part->MoveOnPage(&page, delta, 0), 0);
  EXPECT_EQ(*p.part->GetPosition(), CSchPoint(20, 30));
  EXPECT_EQ(CountJunctions(p.part.get()), 0);
  EXPECT_EQ(CountJunctions(wire), 0);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0);
  CSchPoint at;
  p.part->GetPinPositionByIndex(0, &at);
  EXPECT_EQ(at, CSchPoint(20, 30));
  delete wire;
}

TEST(PartPins, SameSymbolAgainLeavesPinsAndAttributesAlone) {
  Placed p({{"1", 0, 0}, {"2", 10, 0}}, 4);
  Append(p.part->GetAttributes(), new CAttribute("COST", "3"));
  CPartPinTable* table = p.part->GetPinTable();
  const int attributes = p.part->GetAttributes()->GetCount();
  EXPECT_EQ(p.part->CPartBase::ChangeSymbol(nullptr, p.part->GetSymbolName(), p.symbol.get(), 1, 0), 0);
  EXPECT_EQ(p.part->GetPinTable(), table);
  EXPECT_EQ(p.part->GetAttributes()->GetCount(), attributes);
  EXPECT_STREQ(GetAttrValueByName(p.part->GetAttributes(), "COST", 0), "3");
}

TEST(PartPins, WriteNeedsTheSymbol) {
  CTestPart orphan("NONE", nullptr);
  kstv::testing::TestDir dir;
  CManagedFile out(CPathName(dir.win("x.sch").c_str()), "wb");
  EXPECT_EQ(orphan.Write(&out), 2858);
}

}  // namespace part_base_test
}  // namespace

namespace {
namespace part_base_test_more {

using part_base_test::Pin;

TEST(PartPins, NewIdsTakeTheNextDesignatorUnlessTypedIn) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {{"REFDES", "R?"}}));
  TestSchematic design;
  design.GetAnnotationContext()->Reset(1);
  CTestPart first("R", symbol.get());
  first.SetId(10, &design);
  EXPECT_EQ(first.GetId(), 10u);
  EXPECT_EQ(first.RefDes(), "R1");
  CAttribute* refdes = FindAttrById(first.GetAttributes(), CAttribute::WK_REFDES, 0);
  EXPECT_TRUE(refdes->GetAttrFlags() & CAttribute::kAnnotated);
  EXPECT_FALSE(refdes->GetAttrFlags() & CAttribute::kSharedMask);
  // An own designator counts on from the symbol's template.
  first.SetId(11, &design);
  EXPECT_EQ(first.RefDes(), "R2");
  // A typed-in designator stays.
  refdes = FindAttrById(first.GetAttributes(), CAttribute::WK_REFDES, 0);
  refdes->SetAttrFlags(refdes->GetAttrFlags() | CAttribute::kUserValue);
  first.SetId(12, &design);
  EXPECT_EQ(first.RefDes(), "R2");
}

TEST(PartPins, SignalsBeyondThePinNameAreReported) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("P", 'p', {}));
  AddTestPin(symbol.get(), "D[0:1]", 0, 0);
  CTestPart part("P", symbol.get());
  part.SetId(3, nullptr);
  CJunctionEnd end;
  end.object = &part;
  end.Append(0, 0);
  end.Append(0, 5);  // D[0:1] has no sixth signal
  kstv::testing::TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("out.sch").c_str()), "wb");
    EXPECT_EQ(part.WriteConnections(&out, &end), 2805);
  }
  EXPECT_EQ(dir.read("out.sch"), "+ P 3 D[0:1]\n D[0]\n \n");
  EXPECT_EQ(part.GetPinRecord(1), nullptr);
  EXPECT_EQ(part.GetPinRecord(-1), nullptr);
}

}  // namespace part_base_test_more
}  // namespace

namespace {
namespace part_base_test_nets {

using part_base_test::Placed;
using part_base_test::DropJunctions;
using part_base_test::CountJunctions;

TEST(PartPins, PinsOnAWireAreConnectedThroughTheNet) {
  CTestPage page;
  Placed p({{"1", 0, 0}, {"2", 30, 0}}, 5, 10, 0);  // pins at (10, 0) and (40, 0)
  CWireSeg* wire = new CWireSeg;
  wire->SetId(60, nullptr);
  CSchPoint from(0, 0);
  CWireConnPoint* s = new CWireConnPoint(&from);
  s->SetEnd(CSchPoint(20, 0));
  wire->AddSegment(s);
  CPtrDList undo;
  // Pin 1 lies inside the segment: it is split there and joined (bits 2
  // and 1); pin 2 lies off the wire.
  EXPECT_EQ(p.part->ConnectNetSegment(wire, &page, &undo), 3);
  EXPECT_EQ(wire->GetSegments()->GetCount(), 2);
  ASSERT_EQ(CountJunctions(p.part.get()), 1);
  CJunction* j = static_cast<CJunction*>(p.part->GetConnectionList()->GetHead()->data);
  EXPECT_EQ(*j->GetPosition(), CSchPoint(10, 0));
  EXPECT_EQ(j->FindOtherEnd(p.part.get()), wire);
  EXPECT_EQ(p.part->CanCommit(&page), 1);
  EXPECT_EQ(p.part->GetPinSignalCount(0), 1);
  // Connecting again changes nothing.
  EXPECT_EQ(p.part->ConnectNetSegment(wire, &page, &undo), 0);
  EXPECT_EQ(CountJunctions(p.part.get()), 1);

  // A net whose box misses the part is not asked.
  CWireSeg far;
  far.SetId(61, nullptr);
  CSchPoint a(500, 500);
  CWireConnPoint* t = new CWireConnPoint(&a);
  t->SetEnd(CSchPoint(600, 500));
  far.AddSegment(t);
  EXPECT_EQ(p.part->ConnectNetSegment(&far, &page, &undo), 0);

  // Disconnect keeps the junctions aside on the page, Reconnect puts them
  // back.
  ASSERT_EQ(page.GetJunctionList()->GetCount(), 1);
  EXPECT_EQ(p.part->Disconnect(&page, 0), 0);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 1);
  EXPECT_EQ(p.part->Reconnect(&page), 0);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 1);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 0);
  EXPECT_EQ(p.part->Disconnect(nullptr, 0), 1);

  // An edit copy that shares the junctions takes over their part ends.
  Placed copy({{"1", 0, 0}, {"2", 30, 0}}, 5, 10, 0);
  copy.part->AddConnection(j);
  EXPECT_EQ(p.part->TakeOverConnections(&page, copy.part.get()), 0);
  EXPECT_EQ(j->End(0).object == copy.part.get() || j->End(1).object == copy.part.get(), true);
  copy.part->UpdateConnections(j, 0, nullptr);
  DropJunctions(page);
  // Dropping the junction joined the two halves again (the net frees the
  // half it joined away: no earlier edit level refers to it).
  EXPECT_EQ(wire->GetSegments()->GetCount(), 1);
  delete wire;
  for (CPtrDListNode* n = undo.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
}

TEST(PartPins, TrackersAndMarkerPlaces) {
  Placed p({{"1", 0, 0}, {"H", 10, 0, 1}, {"3", 20, 0}}, 6, 100, 100);
  p.part->SetSelectionState(1);
  CPtrDList selection;
  p.part->AddToSelection(&selection, 0);
  ASSERT_EQ(selection.GetCount(), 3);  // the part, pins 1 and 3
  auto* whole = static_cast<SchObjectTracker*>(selection.GetHead()->data);
  EXPECT_EQ(whole->object, p.part.get());
  EXPECT_EQ(whole->selected, 1);
  auto* last = static_cast<SchPinTracker*>(selection.GetTail()->data);
  EXPECT_EQ(last->flags & SchPinTracker::kPinTracker, SchPinTracker::kPinTracker);
  EXPECT_EQ(last->pin, 2);
  EXPECT_EQ(last->bounds, CSchRect(120, 100, 120, 100));
  EXPECT_EQ(last->signals, 1);
  part_base_test::DeleteRecords(selection);

  PartMarkerInfo info;
  info.pin = 2;
  p.part->GetMarkerInfo(&info);
  EXPECT_EQ(info.rect, CSchRect(120, 100, 120, 100));
  info.pin = -1;
  p.part->GetMarkerInfo(&info);
  CSchRect bounds;
  p.part->GetBounds(&bounds);
  EXPECT_EQ(info.rect, bounds);
}

TEST(PartPins, PinNetNamesComeFromTheInstanceFirst) {
  Placed p({{"A", 0, 0}, {"B", 10, 0}}, 8);
  Append(p.part->GetAttributes(), new CAttribute("pin(A)", "CLOCK"));
  EXPECT_STREQ(p.part->GetPinNetName(0), "CLOCK");
  EXPECT_STREQ(p.part->GetPinNetName(1), "B");  // the symbol's own text
  EXPECT_EQ(p.part->GetPinNetName(5), nullptr);
  int found = 0;
  EXPECT_STREQ(p.part->GetPinName(1, &found), "B");
  EXPECT_EQ(found, 1);
  EXPECT_EQ(p.part->GetPinName(-1, &found), nullptr);
}

TEST(PartPins, ANewSymbolRebuildsThePinTable) {
  Placed p({{"1", 0, 0}}, 9, 50, 0);
  std::unique_ptr<CSymbol> other(MakeTestSymbol("Q", 'p', {{"PART", "Q"}}));
  AddTestPin(other.get(), "X", 0, 0);
  AddTestPin(other.get(), "Y", 0, 10);
  EXPECT_EQ(p.part->CPartBase::ChangeSymbol(nullptr, "Q", other.get(), 0, 0), 0);
  EXPECT_EQ(p.part->GetSymbol(), other.get());
  EXPECT_STREQ(p.part->GetSymbolName(), "Q");
  ASSERT_EQ(p.part->GetPinCount(), 2);
  CSchPoint at;
  p.part->GetPinPositionByIndex(1, &at);
  EXPECT_EQ(at, CSchPoint(50, 10));
  int index = -1;
  EXPECT_NE(p.part->FindPinAt(CSchPoint(50, 10), &index), nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_STREQ(GetAttrValueById(p.part->GetAttributes(), CAttribute::WK_PART), "Q");
}

}  // namespace part_base_test_nets
}  // namespace

namespace {
namespace part_base_test_pin_attributes {

TEST(PartPins, PinAttributesAreTheRecordsOwnAndFollowUpdates) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("P", 'p', {}));
  CSymbolPin* pin = AddTestPin(symbol.get(), "1", 0, 0);
  pin->GetAttributes()->AddTail(new CAttribute("SWING", "5"));
  CTestPart part("P", symbol.get());
  CTestPart copy("P", symbol.get());
  copy.SetLink(&part);
  part.SetLink(&copy);
  CPartPin* record = static_cast<CPartPin*>(part.GetPinRecord(0));
  ASSERT_NE(record->attributes, nullptr);
  CAttribute* own = static_cast<CAttribute*>(record->attributes->GetHead()->data);
  EXPECT_NE(own, pin->GetAttributes()->GetHead()->data);  // a copy
  EXPECT_STREQ(own->GetValue(), "5");

  CAttribute update("SWING", "7");
  part.UpdatePinAttribute(0, &update);
  EXPECT_STREQ(own->GetValue(), "7");
  // The linked copy shows SWING on the same element, so it follows.
  CPartPin* theirs = static_cast<CPartPin*>(copy.GetPinRecord(0));
  EXPECT_STREQ(static_cast<CAttribute*>(theirs->attributes->GetHead()->data)->GetValue(), "7");

  // A new attribute is appended to the record.
  CAttribute extra("NOTE", "x");
  part.UpdatePinAttribute(0, &extra);
  EXPECT_EQ(record->attributes->GetCount(), 2);
  int state = -1;
  EXPECT_EQ(part.QueryAttributesOfElement(own->GetLastElement(), &state) >= 2, true);
  part.UpdatePinAttribute(5, &extra);  // no such pin: nothing
  copy.SetLink(nullptr);
  part.SetLink(nullptr);
}

}  // namespace part_base_test_pin_attributes
}  // namespace

namespace {
namespace part_base_test_stretch {

using part_base_test::Placed;

TEST(PartPins, DraggingFromAPinStartsASegmentThere) {
  CTestPage page;
  Placed p({{"1", 0, 0}, {"D[0:3]", 20, 0}}, 5, 10, 0);  // pins at (10, 0) and (30, 0)
  CSchPoint nowhere(500, 500);
  EXPECT_EQ(p.part->ConnectAt(&nowhere, 0, 30, nullptr, nullptr, &page), 0);
  EXPECT_EQ(page.GetWireList()->GetCount(), 0);

  CSchPoint pin(10, 0);
  CWireConnPoint* old = new CWireConnPoint(&pin);  // the rubber band's segment, deleted
  EXPECT_EQ(p.part->ConnectAt(&pin, 0, 30, old, nullptr, &page), 0);
  ASSERT_EQ(page.GetWireList()->GetCount(), 1);
  CWireSeg* wire = static_cast<CWireSeg*>(page.GetWireList()->GetHead()->data);
  ASSERT_EQ(wire->GetSegments()->GetCount(), 1);
  CConnPoint* s = static_cast<CConnPoint*>(wire->GetSegments()->GetHead()->data);
  EXPECT_EQ(s->GetStart(), CSchPoint(10, 0));
  EXPECT_EQ(s->GetEnd(), CSchPoint(10, 30));

  // A pin that stands for several signals starts a bus segment.
  CSchPoint busPin(30, 0);
  EXPECT_EQ(p.part->ConnectAt(&busPin, 0, 30, nullptr, nullptr, &page), 0);
  EXPECT_EQ(page.GetBusList()->GetCount(), 1);

  for (CPtrDList* list : {page.GetWireList(), page.GetBusList()})
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
  CPtrDList* junctions = page.GetJunctionList();
  for (CPtrDListNode* n = junctions->GetHead(); n; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    p.part->UpdateConnections(j, 0, nullptr);
    delete j;
  }
}

}  // namespace part_base_test_stretch
}  // namespace

namespace {
namespace part_base_test_collect {

using part_base_test::Placed;

TEST(PartPins, CollectConnectedReportsPinsThatCannotTakeTheBus) {
  Placed p({{"A", 0, 0}, {"*B", 10, 0}}, 4);
  CBusSeg bus;
  bus.SetId(9, nullptr);
  Append(bus.GetAttributes(), new CAttribute(CAttribute::WK_LABEL, "D[0:3]", 13));
  CJunction star, single;
  star.SetEnd(0, p.part.get(), 1, -1);
  star.SetEnd(1, &bus, -1, -1);
  p.part->AddConnection(&star);
  CPtrDList out;
  EXPECT_EQ(p.part->CollectConnected(&out), 0);  // a '*' pin takes the bus's width
  EXPECT_EQ(p.part->GetPinSignalCount(1), 4);
  single.SetEnd(0, p.part.get(), 0, -1);
  single.SetEnd(1, &bus, -1, -1);
  p.part->AddConnection(&single);
  EXPECT_EQ(p.part->CollectConnected(&out), 1);
  EXPECT_EQ(out.GetCount(), 0);
  p.part->UpdateConnections(&star, 0, nullptr);
  p.part->UpdateConnections(&single, 0, nullptr);
}

}  // namespace part_base_test_collect
}  // namespace

namespace {
namespace part_base_test_block {

using part_base_test::Placed;

TEST(PartPins, PinsOnABlockOutlineBecomeBlockPins) {
  CTestPage page;
  CBlockInstance block;  // outline (0, 0)-(40, 100)
  block.SetId(30, nullptr);
  // Pins at (40, 50) on the right edge, (20, 120) off the outline, and a
  // hidden one at (0, 20) on the left edge.
  Placed p({{"1", 0, 0}, {"2", -20, 70}, {"H", -40, -30, 1}}, 31, 40, 50);
  CSchObject* other = &block;
  EXPECT_EQ(p.part->AttachTouchingPins(&other, &page), p.part.get());
  EXPECT_EQ(other, &block);
  EXPECT_TRUE(block.HasPinAt(40, 50));
  EXPECT_FALSE(block.HasPinAt(20, 120));
  EXPECT_FALSE(block.HasPinAt(0, 20));
  EXPECT_EQ(block.GetPinCount(), 1);
  // A second pass finds the pin there and adds none.
  EXPECT_EQ(p.part->AttachTouchingPins(&other, &page), p.part.get());
  EXPECT_EQ(block.GetPinCount(), 1);

  Placed away({{"1", 0, 0}}, 32, 300, 300);
  EXPECT_EQ(away.part->AttachTouchingPins(&other, &page), nullptr);
}

}  // namespace part_base_test_block
}  // namespace
