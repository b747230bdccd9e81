// The tracker base record: what a tracker holds when made from a bare
// geometry, what a copy takes over, and the program's drag list. Expected
// values follow from the record's rules: bit 0 is the moving bit, bit 1
// survives a copy, bit 2 never does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "common/ptrlist.h"
#include "schematic/sheets/wire.h"
#include "schematic/view/rubber_band_drag.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {
namespace tracker_base_test {

// A plain tracker whose state bits a test can set at will.
class CBareTracker : public CTracker {
 public:
  using CTracker::CTracker;
  void SetState(std::uint32_t bits) { m_state = bits; }
};

TEST(TrackerBase, MadeFromAGeometryTheActiveFlagGivesOnlyTheMovingBit) {
  struct Case {
    int active;
    std::uint32_t state;
  };
  // Only bit 0 of the flag counts: 2 is inactive, -1 and 3 are active.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {-1, 1}, {6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    CTracker t(CSchRect(30, 40, 10, 20), -7, c.active);
    // The record is taken as it is, not normalised.
    EXPECT_EQ(t.P1(), CSchPoint(30, 40));
    EXPECT_EQ(t.P2(), CSchPoint(10, 20));
    EXPECT_EQ(t.GetValue(), -7);
    EXPECT_EQ(t.GetState(), c.state);
    EXPECT_EQ(t.RawOwner(), nullptr);
    EXPECT_EQ(t.node1, nullptr);
    EXPECT_EQ(t.node2, nullptr);
  }
}

TEST(TrackerBase, ACopyKeepsTheMovingAndBorrowedBitsButNeverTheDogLegMark) {
  CWireConnPoint owner;
  CTrackerNode a, b;
  for (std::uint32_t bits = 0; bits < 8; ++bits) {
    SCOPED_TRACE(bits);
    CBareTracker t(CSchRect(1, 2, 3, 4), 42, 0);
    t.AssignOwner(&owner);
    t.node1 = &a;
    t.node2 = &b;
    t.gridSlot = 5;
    t.SetState(bits);
    const CTracker copy(t);
    EXPECT_EQ(copy.GetState(), bits & 3u);
    EXPECT_EQ(copy.P1(), CSchPoint(1, 2));
    EXPECT_EQ(copy.P2(), CSchPoint(3, 4));
    EXPECT_EQ(copy.GetValue(), 42);
    EXPECT_EQ(copy.RawOwner(), &owner);
    EXPECT_EQ(copy.node1, &a);
    EXPECT_EQ(copy.node2, &b);
    EXPECT_EQ(copy.gridSlot, -1);  // not in the original's search grid
    EXPECT_EQ(t.GetState(), bits);  // the original is left alone
  }
}

TEST(TrackerBase, AnInactiveTrackerKeepsItsPointsWhenTheDragMoves) {
  CRubberBandDrag drag(1, 0, 10);
  auto* active = new CTracker(CSchRect(10, 10, 50, 10), 0, 1);
  auto* inactive = new CTracker(CSchRect(10, 30, 50, 30), 0, 0);
  drag.AddTracker(active);  // the drag owns and deletes both
  drag.AddTracker(inactive);
  drag.Begin(CSchPoint(0, 0), nullptr);
  drag.ApplyMove(CSchPoint(20, 10));
  EXPECT_EQ(active->Rect(), CSchRect(30, 20, 70, 20));
  EXPECT_EQ(inactive->Rect(), CSchRect(10, 30, 50, 30));
}

TEST(TrackerBase, TheDragListIsOneListThatFreesNoTracker) {
  CPtrDList& list = TrackerDragList();
  EXPECT_EQ(&list, &TrackerDragList());
  EXPECT_EQ(list.GetCount(), 0);  // empty until a drag collects trackers
  auto t = std::make_unique<CTracker>(CSchRect(0, 0, 10, 0), 3, 1);
  list.AddTail(t.get());
  ASSERT_EQ(TrackerDragList().GetCount(), 1);
  EXPECT_EQ(TrackerDragList().GetHead()->data, t.get());
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(t->GetValue(), 3);  // emptying the list leaves the tracker whole
}

// A drag collects its trackers in the program's list while it lasts and
// empties it when it ends; the list frees none of them (the drag does).
TEST(TrackerBase, ADragCollectsItsTrackersInTheDragListUntilItEnds) {
  ASSERT_EQ(TrackerDragList().GetCount(), 0);
  {
    CRubberBandDrag drag(1, 0, 10);
    auto* moving = new CTracker(CSchRect(10, 10, 50, 10), 0, 1);
    auto* still = new CTracker(CSchRect(10, 30, 50, 30), 0, 0);
    drag.AddTracker(still);
    drag.AddTracker(moving);
    ASSERT_EQ(TrackerDragList().GetCount(), 2);
    EXPECT_EQ(TrackerDragList().GetHead()->data, still);
    EXPECT_EQ(TrackerDragList().GetHead()->next->data, moving);
    drag.Begin(CSchPoint(0, 0), nullptr);
    drag.ApplyMove(CSchPoint(20, 10));
    EXPECT_EQ(TrackerDragList().GetCount(), 2) << "the list holds the collected trackers for the whole drag";
  }
  EXPECT_EQ(TrackerDragList().GetCount(), 0);
}

}  // namespace tracker_base_test
}  // namespace
