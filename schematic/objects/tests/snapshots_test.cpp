// Snapshot classes stand in for page objects without doing anything, and
// pin descriptions are counted by type.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {
namespace snapshots_test {

TEST(PinSpecs, CountedByTypeAndDeleted) {
  CPtrDList list;
  for (const auto& [name, type] : {std::pair{"A", 'i'}, {"B", 'i'}, {"Y", 'o'}, {"H", 'h'}})
    list.AddTail(new CPinSpec(name, type));
  EXPECT_EQ(CountInputPins(&list), 2);
  EXPECT_EQ(CountOutputPins(&list), 1);
  EXPECT_EQ(CountBidirectionalPins(&list), 0);
  EXPECT_EQ(static_cast<CPinSpec*>(list.GetTail()->data)->GetType(), 'h');  // kept as given
  DeletePinSpecs(&list);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(CountInputPins(&list), 0);
}

// Each snapshot class: flagged 0x80, reads and writes nothing, copies keep
// the id, and it enters the page list of its kind.
template <class Snapshot>
void CheckSnapshot(CPageObjList* (CSchPage::*list)()) {
  CTestPage page;
  Snapshot snap;
  CTestPart source("S", nullptr);
  source.SetId(42, nullptr);
  EXPECT_EQ(snap.SetIdFrom(nullptr), 1);
  EXPECT_EQ(snap.SetIdFrom(&source), 0);
  EXPECT_EQ(snap.GetId(), 42u);
  EXPECT_TRUE(snap.GetFlags() & SCHOBJ_SNAPSHOT);

  kstv::testing::TestDir dir;
  dir.write("in.sch", "s 0 0 10 0 5\nw 9\n");
  {
    CManagedFile out(CPathName(dir.win("out.sch").c_str()), "wb");
    EXPECT_EQ(snap.Write(&out), 0);
    CManagedFile in(CPathName(dir.win("in.sch").c_str()), "rb");
    char line[64] = "b 7";
    int err = 0;
    EXPECT_EQ(snap.Read(&in, line, sizeof line, &err), nullptr);
    EXPECT_EQ(err, 0);
  }
  EXPECT_FALSE(dir.exists("out.sch") && !dir.read("out.sch").empty());
  EXPECT_EQ(snap.GetId(), 42u);

  CSchRect r(1, 2, 3, 4);
  snap.GetBounds(&r);
  EXPECT_EQ(r, CSchRect(1, 2, 3, 4));
  const int delta[2] = {5, 5};
  EXPECT_EQ(snap.Move(delta), 0);
  EXPECT_EQ(*snap.GetPosition(), CSchPoint());

  std::unique_ptr<CSchObject> clone(snap.Clone());
  EXPECT_EQ(clone->GetId(), 0u);
  EXPECT_TRUE(clone->GetFlags() & SCHOBJ_SNAPSHOT);
  EXPECT_EQ(snap.NewEditCopy(nullptr), nullptr);
  std::unique_ptr<CSchObject> copy(snap.NewEditCopy(&page));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetId(), 42u);
  EXPECT_TRUE(copy->GetFlags() & SCHOBJ_SNAPSHOT);
  EXPECT_NE(dynamic_cast<Snapshot*>(copy.get()), nullptr);

  snap.AddToPageList(&page);
  CPtrDListNode* node = nullptr;
  EXPECT_TRUE((page.*list)()->Find(&snap, node));
  (page.*list)()->RemoveAll();
}

TEST(Snapshots, PartWireAndBusSnapshotsDoNothing) {
  CheckSnapshot<CPartSnapshot>(&CSchPage::GetPartList);
  CheckSnapshot<CWireSnapshot>(&CSchPage::GetWireList);
  CheckSnapshot<CBusSegVariant>(&CSchPage::GetBusList);
}

TEST(Snapshots, PortMarkerAndViewpointSnapshotsDoNothing) {
  CheckSnapshot<CPortSnapshot>(&CSchPage::GetPortList);
  CheckSnapshot<CMarkerSnapshot>(&CSchPage::GetMarkerList);
  CheckSnapshot<CViewpointSnapshot>(&CSchPage::GetViewpointList);
}

// The main class makes a snapshot of its own kind (a viewpoint's is not a
// marker's) carrying its id, and none when asked not to.
template <class Main, class Snapshot>
void CheckNewSnapshot(Main& object) {
  object.SetId(7, nullptr);
  EXPECT_EQ(object.NewSnapshot(0), nullptr);
  std::unique_ptr<CSchObject> snap(object.NewSnapshot(1));
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(typeid(*snap), typeid(Snapshot));
  EXPECT_EQ(snap->GetId(), 7u);
  EXPECT_TRUE(snap->GetFlags() & SCHOBJ_SNAPSHOT);
  EXPECT_FALSE(object.GetFlags() & SCHOBJ_SNAPSHOT);
}

TEST(Snapshots, PortMarkerAndViewpointMakeTheirOwnSnapshots) {
  CPortInstance port("P", nullptr);
  CheckNewSnapshot<CPortInstance, CPortSnapshot>(port);
  CMarker marker("M", nullptr);
  CheckNewSnapshot<CMarker, CMarkerSnapshot>(marker);
  CViewpoint viewpoint("V", nullptr);
  CheckNewSnapshot<CViewpoint, CViewpointSnapshot>(viewpoint);
}

// Attaching puts the snapshot in its kind's page list and detaching takes
// it out again; a second detach and a missing page answer 1.
template <class Snapshot>
void CheckAttachDetach(CPageObjList* (CSchPage::*list)()) {
  CTestPage page;
  Snapshot snap;
  EXPECT_EQ(snap.AttachToPage(nullptr, 0), 1);
  EXPECT_EQ(snap.DetachFromPage(nullptr, 0), 1);
  snap.AttachToPage(&page, 1);
  CPtrDListNode* node = nullptr;
  EXPECT_TRUE((page.*list)()->Find(&snap, node));
  EXPECT_EQ((page.*list)()->GetCount(), 1);
  EXPECT_EQ(snap.DetachFromPage(&page, 0), 0);
  EXPECT_EQ((page.*list)()->GetCount(), 0);
  EXPECT_EQ(snap.DetachFromPage(&page, 0), 1);
}

TEST(Snapshots, PortMarkerAndViewpointSnapshotsEnterAndLeaveTheirPageList) {
  CheckAttachDetach<CPortSnapshot>(&CSchPage::GetPortList);
  CheckAttachDetach<CMarkerSnapshot>(&CSchPage::GetMarkerList);
  CheckAttachDetach<CViewpointSnapshot>(&CSchPage::GetViewpointList);
}

// The variant of a plain symbol instance takes nothing but the id: no
// symbol, position or turn. It is never hit or found in an area, adds
// nothing to the page's extent, writes nothing; copying it for a page keeps
// the id, cloning does not; leaving the page answers 0 even when it was not
// there.
TEST(Variants, PlainSymbolVariantStandsInWithItsIdAlone) {
  CPlainSymbolInstance source("TB", nullptr, "v", 40, 40, 9);
  std::unique_ptr<CSchObject> made(source.NewSnapshot(1));
  auto* variant = dynamic_cast<CAnnotationSnapshot*>(made.get());
  ASSERT_NE(variant, nullptr);
  EXPECT_TRUE(variant->GetFlags() & SCHOBJ_SNAPSHOT);
  EXPECT_EQ(variant->GetId(), 9u);
  EXPECT_EQ(variant->GetSymbol(), nullptr);
  EXPECT_EQ(*variant->GetPosition(), CSchPoint(0, 0));
  EXPECT_EQ(variant->SetIdFrom(nullptr), 1);
  EXPECT_EQ(variant->GetId(), 9u);

  std::unique_ptr<CSchObject> clone(variant->Clone());
  EXPECT_NE(dynamic_cast<CAnnotationSnapshot*>(clone.get()), nullptr);
  EXPECT_EQ(clone->GetId(), 0u);
  EXPECT_TRUE(clone->GetFlags() & SCHOBJ_SNAPSHOT);
  CTestPage page;
  EXPECT_EQ(variant->NewEditCopy(nullptr), nullptr);
  std::unique_ptr<CSchObject> copy(variant->NewEditCopy(&page));
  ASSERT_NE(dynamic_cast<CAnnotationSnapshot*>(copy.get()), nullptr);
  EXPECT_EQ(copy->GetId(), 9u);
  EXPECT_TRUE(copy->GetFlags() & SCHOBJ_SNAPSHOT);

  EXPECT_EQ(variant->EditAttributes(nullptr, &page, 0), 0);  // no dialog
  EXPECT_EQ(variant->DetachFromPage(&page, 0), 0);  // not there: still 0
  EXPECT_FALSE(page.IsModified());
  EXPECT_EQ(variant->AttachToPage(&page, 0), 0);
  EXPECT_TRUE(PtrListHolds(page.GetTitleBlockList(), variant));
  EXPECT_TRUE(page.IsModified());
  int l = 0, t = 0, r = 0, b = 0;
  EXPECT_EQ(page.GetExtent(&l, &t, &r, &b), 1);
  SchHitRecord hit;
  EXPECT_EQ(page.HitTest(CSchPoint(0, 0), &hit), nullptr);
  CPtrDList selected;
  page.SelectInRect(CSchRect(-100, -100, 100, 100), &selected);
  EXPECT_EQ(selected.GetCount(), 0);
  page.SetFlags(0);
  EXPECT_EQ(variant->DetachFromPage(&page, 0), 0);
  EXPECT_FALSE(PtrListHolds(page.GetTitleBlockList(), variant));
  EXPECT_TRUE(page.IsModified());  // the page's own removal marks it
}

// A bus variant enters the bus list as a bus does (modified, current level)
// and leaves it without marking the page or touching junctions; it links to
// the principal object (the owner net) of what it is linked to.
TEST(Variants, BusVariantEntersAndLeavesTheBusListQuietly) {
  CTestPage page;
  page.SetEditLevel(3);
  CBusSeg bus;
  bus.SetId(5, nullptr);
  std::unique_ptr<CSchObject> made(bus.NewSnapshot(1));
  auto* variant = dynamic_cast<CBusSegVariant*>(made.get());
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(variant->GetId(), 5u);
  EXPECT_EQ(variant->AttachToPage(nullptr, 0), 1);
  EXPECT_EQ(variant->AttachToPage(&page, 0), 0);
  EXPECT_EQ(page.GetBusList()->GetCount(), 1);
  EXPECT_EQ(variant->GetEditStamp(), 3);
  EXPECT_TRUE(page.IsModified());
  // Already there: listed once, and the page is marked modified again.
  page.SetFlags(0);
  page.SetEditLevel(4);
  EXPECT_EQ(variant->AttachToPage(&page, 0), 0);
  EXPECT_EQ(page.GetBusList()->GetCount(), 1);
  EXPECT_TRUE(page.IsModified());
  EXPECT_EQ(variant->GetEditStamp(), 4);
  page.SetFlags(0);
  EXPECT_EQ(variant->DetachFromPage(&page, 0), 0);
  EXPECT_EQ(page.GetBusList()->GetCount(), 0);
  EXPECT_FALSE(page.IsModified());
  EXPECT_EQ(variant->DetachFromPage(&page, 0), 0);
  EXPECT_FALSE(page.IsModified());

  const CSchPoint a(0, 0);
  auto* segment = new CNamedConnPoint(&a);
  segment->SetEnd(CSchPoint(10, 0));
  bus.AddSegment(segment);
  EXPECT_EQ(variant->SetLink(nullptr), 1);
  EXPECT_EQ(variant->SetLink(segment), 0);
  EXPECT_EQ(variant->GetLink(), &bus);
  EXPECT_EQ(variant->MeetBus(&bus, nullptr, &page, nullptr), nullptr);
  EXPECT_EQ(variant->NewSegment(a), nullptr);
  EXPECT_EQ(variant->EditAttributes(nullptr, &page, 0), 0);
  page.ForgetObjects();
}

// Taking a bus off a page marks the page modified even when the bus was not
// in its list, and lets every junction of the bus go: the far object drops
// it and the page deletes it (made at level 0).
TEST(Variants, TakingABusOffReleasesItsJunctionsAndMarksThePage) {
  CTestPage page;
  page.SetEditLevel(0);
  CBusSeg absent;
  EXPECT_EQ(absent.DetachFromPage(&page, 0), 0);
  EXPECT_TRUE(page.IsModified());

  page.SetFlags(0);
  auto* bus = new CBusSeg;
  bus->SetId(5, nullptr);
  const CSchPoint a(0, 0);
  auto* s = new CNamedConnPoint(&a);
  s->SetEnd(CSchPoint(100, 0));
  bus->AddSegment(s);
  bus->AttachToPage(&page, 0);
  auto* wire = new CWireSeg;
  wire->SetId(6, nullptr);
  const CSchPoint w(50, 0);
  auto* ws = new CWireConnPoint(&w);
  ws->SetEnd(CSchPoint(50, 50));
  wire->AddSegment(ws);
  wire->AttachToPage(&page, 0);
  bus->JoinAt(&page, CSchPoint(50, 0), wire);
  ASSERT_EQ(page.GetJunctionList()->GetCount(), 1);
  ASSERT_EQ(wire->GetJunctions()->list.GetCount(), 1);
  page.SetFlags(0);
  EXPECT_EQ(bus->DetachFromPage(&page, 0), 0);
  EXPECT_TRUE(page.IsModified());
  EXPECT_EQ(page.GetBusList()->GetCount(), 0);
  EXPECT_EQ(bus->GetJunctions()->list.GetCount(), 0);
  EXPECT_EQ(wire->GetJunctions()->list.GetCount(), 0);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 0);
  page.ForgetObjects();
  delete bus;
  delete wire;
}

}  // namespace snapshots_test
}  // namespace
