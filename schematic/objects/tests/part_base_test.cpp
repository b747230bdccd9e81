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
  CSchPage page;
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
  for (CPtrDListNode* n = selection.GetHead(); n; n = n->next) delete static_cast<SchObjectTracker*>(n->data);
  DropJunctions(page);
}

TEST(PartPins, ConsistencyCheckWantsTheJunctionOnItsPin) {
  CSchPage page;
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
  CSchPage page;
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
