// Snapshot classes stand in for page objects without doing anything, and
// pin descriptions are counted by type.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/tests/support/test_objects.h"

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
  CheckSnapshot<CBusSnapshot>(&CSchPage::GetBusList);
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

}  // namespace snapshots_test
}  // namespace
