// A bus taken off its page lets go of its junctions through the version of
// each far object that is in force at the page's level: a wire of an earlier
// undo level gets a copy at the current level, which drops the junction,
// while the earlier version keeps it for undo.
#include <gtest/gtest.h>

#include <memory>

#include "common/ptrlist.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {
namespace bus_take_off_test {

TEST(BusTakeOff, AWireOfAnEarlierLevelLetsGoThroughItsCurrentCopy) {
  CTestPage page;
  page.SetEditLevel(1);
  auto wire = std::make_unique<CWireSeg>();
  wire->SetId(1, nullptr);
  const CSchPoint a(0, 0);
  auto* ws = new CWireConnPoint(&a);
  ws->SetEnd(CSchPoint(100, 0));
  ws->SetId(101, nullptr);
  wire->AddSegment(ws);
  wire->AttachToPage(&page, 0);
  auto bus = std::make_unique<CBusSeg>();
  bus->SetId(2, nullptr);
  const CSchPoint b(100, 0);
  auto* bs = new CNamedConnPoint(&b);
  bs->SetEnd(CSchPoint(200, 0));
  bs->SetId(201, nullptr);
  bus->AddSegment(bs);
  bus->AttachToPage(&page, 0);
  bus->JoinAt(&page, CSchPoint(100, 0), wire.get());
  ASSERT_EQ(bus->GetJunctions()->list.GetCount(), 1);
  CJunction* j = static_cast<CJunction*>(bus->GetJunctions()->list.GetHead()->data);
  ASSERT_TRUE(PtrListHolds(wire->GetConnectionList(), j));
  ASSERT_EQ(wire->GetEditStamp(), 1);

  page.SetEditLevel(2);
  EXPECT_EQ(bus->DetachFromPage(&page, 0), 0);
  EXPECT_EQ(bus->GetJunctions()->list.GetCount(), 0);
  // The level-1 wire is history: it still lists the junction for undo.
  EXPECT_TRUE(PtrListHolds(wire->GetConnectionList(), j));
  // The wire in force at level 2 is a copy that no longer lists it.
  CSchObject* current = nullptr;
  for (CPtrDListNode* n = page.GetWireList()->GetHead(); n; n = n->next)
    if (n->data != wire.get() && static_cast<CSchObject*>(n->data)->GetId() == 1) current = static_cast<CSchObject*>(n->data);
  ASSERT_NE(current, nullptr) << "no copy of the wire at level 2";
  EXPECT_EQ(current->GetEditStamp(), 2);
  EXPECT_FALSE(PtrListHolds(current->GetConnectionList(), j));
}

}  // namespace bus_take_off_test
}  // namespace
