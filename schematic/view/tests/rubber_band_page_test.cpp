// A page fills a drag set with its objects' trackers and takes the changed
// trackers back as wire geometry: two resistors joined by a wire, the left
// one dragged down.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/wire.h"
#include "schematic/view/jog_routes.h"
#include "schematic/view/page_drag_set.h"
#include "schematic/view/rubber_band_drag.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {
namespace rubber_band_page_test {

struct RubberBandPage : ::testing::Test {
  RubberBandPage() : symbol(MakeTestSymbol("RES", 'p', {}, CSchRect(0, 0, 40, 20))) {
    AddTestPin(symbol.get(), "1", 0, 10);
    AddTestPin(symbol.get(), "2", 40, 10);
    left = Part(1, 100, 100);
    right = Part(2, 300, 100);
    wire = new CWireSeg;
    wire->SetId(3, nullptr);
    CSchPoint a(140, 110);
    segment = new CWireConnPoint(&a);
    segment->SetEnd(CSchPoint(300, 110));
    segment->SetId(31, nullptr);
    wire->AddSegment(segment);
    page.GetWireList()->AddTail(wire);
  }
  CPartInstance* Part(unsigned long id, int x, int y) {
    auto* p = new CPartInstance("RES", symbol.get(), "h", x, y, id, &page);
    page.GetPartList()->AddTail(p);
    return p;
  }
  static std::vector<CTracker*> Items(CPtrDList* list) {
    std::vector<CTracker*> out;
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) out.push_back(static_cast<CTracker*>(n->data));
    return out;
  }

  std::unique_ptr<CSymbol> symbol;
  CSchPage page;
  CPartInstance* left;
  CPartInstance* right;
  CWireSeg* wire;
  CWireConnPoint* segment;
};

TEST_F(RubberBandPage, TheObjectsTrackersComeFromThePageAndTheChangedOnesGoBack) {
  left->SetSelectionState(1);
  CRubberBandDrag drag(1, 1, 10);
  FillDragSet(&page, &drag, nullptr);
  // Two bodies, two pins each, one wire segment; the selected part's at
  // the head.
  int bodies = 0, pins = 0, segments = 0;
  for (CTracker* t : drag.GetTrackers()) {
    bodies += t->IsBody();
    pins += t->IsPin();
    segments += t->IsSegment();
  }
  EXPECT_EQ(bodies, 2);
  EXPECT_EQ(pins, 4);
  EXPECT_EQ(segments, 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(drag.GetTrackers()[i]->HasMovingBit());
  CTracker* wireTracker = nullptr;
  for (CTracker* t : drag.GetTrackers())
    if (t->IsSegment()) wireTracker = t;
  ASSERT_NE(wireTracker, nullptr);
  EXPECT_EQ(wireTracker->GetOwner(), segment);
  EXPECT_EQ(wireTracker->GetNet(), wire);
  EXPECT_EQ(wireTracker->AsSegment()->GetWidth(), 1);

  // The wire runs from the moved part's pin 2 (140, 110) to the other's
  // pin 1 (300, 110): a dog-leg with its middle at x 220.
  drag.Begin(CSchPoint(120, 105), nullptr);
  ASSERT_EQ(drag.GetXJogs().size(), 1u);
  drag.ApplyMove(CSchPoint(120, 135));
  CPtrDList changed;
  drag.CollectChanged(&changed);
  ASSERT_EQ(changed.GetCount(), 3);

  CPageEditScope scope(&page);
  CPtrDList pieces;
  EXPECT_EQ(ApplyTrackers(&page, &changed, &pieces), 1);
  // The segment's edit copy takes the first piece; the other two are new
  // wire segments.
  CConnPoint* copy = nullptr;
  for (CPtrDListNode* n = page.GetEditCopyList()->GetHead(); n; n = n->next) {
    auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data));
    if (s && s->GetId() == 31) copy = s;
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, segment);
  EXPECT_EQ(copy->GetStart(), CSchPoint(140, 140));
  EXPECT_EQ(copy->GetEnd(), CSchPoint(220, 140));
  EXPECT_EQ(segment->GetStart(), CSchPoint(140, 110));  // the original stays as it was
  ASSERT_EQ(pieces.GetCount(), 2);
  auto* middle = static_cast<CConnPoint*>(pieces.GetHead()->data);
  auto* last = static_cast<CConnPoint*>(pieces.GetTail()->data);
  EXPECT_NE(dynamic_cast<CWireSegment*>(middle), nullptr);
  EXPECT_EQ(CSchRect(middle->GetStart(), middle->GetEnd()), CSchRect(220, 140, 220, 110));
  EXPECT_EQ(CSchRect(last->GetStart(), last->GetEnd()), CSchRect(220, 110, 300, 110));
}

TEST_F(RubberBandPage, WithoutRubberBandingNothingComesBack) {
  left->SetSelectionState(1);
  CRubberBandDrag drag(0, 1, 10);
  FillDragSet(&page, &drag, nullptr);
  drag.Begin(CSchPoint(120, 105), nullptr);
  drag.ApplyMove(CSchPoint(120, 135));
  CPtrDList changed, moving;
  drag.CollectChanged(&changed);
  drag.CollectMoving(&moving);
  EXPECT_EQ(changed.GetCount(), 0);
  EXPECT_EQ(ApplyTrackers(&page, &changed, nullptr), 0);
  // The part's body and its two pins moved 30 down.
  ASSERT_EQ(moving.GetCount(), 3);
  for (CTracker* t : Items(&moving)) {
    if (t->IsPin()) {
      EXPECT_EQ(t->y1, 140);
    }
  }
}

TEST_F(RubberBandPage, PiecesWithoutOwnerJoinTheirNetOrBecomeSegmentsOfTheirOwn) {
  // One piece keeps its wire as net, a bus piece without net carries its
  // name, a wire point is dropped.
  CWireTracker ofNet(CSchPoint(300, 110), CSchPoint(300, 150), nullptr, wire, nullptr);
  CBusTracker bus(CSchPoint(400, 100), CSchPoint(400, 200), nullptr, nullptr, "D[0:7]", 3);
  CWireTracker point(CSchPoint(500, 100), CSchPoint(500, 100), nullptr, nullptr, nullptr);
  CPtrDList changed, pieces;
  for (CTracker* t : {static_cast<CTracker*>(&ofNet), static_cast<CTracker*>(&bus), static_cast<CTracker*>(&point)})
    changed.AddTail(t);
  CPageEditScope scope(&page);
  EXPECT_EQ(ApplyTrackers(&page, &changed, &pieces), 1);
  ASSERT_EQ(pieces.GetCount(), 2);
  auto* joined = static_cast<CConnPoint*>(pieces.GetHead()->data);
  auto* named = dynamic_cast<CNamedConnPoint*>(static_cast<CSchObject*>(pieces.GetTail()->data));
  EXPECT_EQ(CSchRect(joined->GetStart(), joined->GetEnd()), CSchRect(300, 110, 300, 150));
  ASSERT_NE(joined->GetNet(), nullptr);
  EXPECT_NE(joined->GetNet(), wire);  // the wire's edit copy
  EXPECT_EQ(joined->GetNet()->GetSegments()->GetCount(), 2);
  ASSERT_NE(named, nullptr);
  EXPECT_STREQ(named->GetStoredName(), "D[0:7]");
  EXPECT_EQ(CSchRect(named->GetStart(), named->GetEnd()), CSchRect(400, 100, 400, 200));
}

// A block (0, 0)-(40, 100) with a pin on each edge, resized from its
// top-left handle: the block's own record names the corner, only the pins
// on the left and top edges move, and the two passes move them along their
// edges' axes only.
TEST(RubberBandPageBlock, AResizeFromACornerMovesThePinsOfItsTwoEdges) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  CSchPage page;
  auto* block = new CBlockInstance;
  block->AddBlockPinAt(0, 20);    // left
  block->AddBlockPinAt(40, 60);   // right
  block->AddBlockPinAt(20, 100);  // bottom
  block->AddBlockPinAt(20, 0);    // top
  block->SetSelectionState(1);
  page.GetPartList()->AddTail(block);
  CRubberBandDrag drag(1, 1, 10);
  const CSchPoint corner(0, 0);
  FillDragSet(&page, &drag, &corner);
  CBlockTracker* outline = nullptr;
  std::vector<CPinTracker*> pins(4, nullptr);
  for (CTracker* t : drag.GetTrackers()) {
    if (t->AsBlock()) outline = t->AsBlock();
    if (CPinTracker* p = t->AsPin()) pins[p->GetPinIndex()] = p;
  }
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->GetGrabbedCorner(), 4);
  for (CPinTracker* p : pins) ASSERT_NE(p, nullptr);
  EXPECT_TRUE(pins[0]->HasMovingBit());
  EXPECT_FALSE(pins[1]->HasMovingBit());
  EXPECT_FALSE(pins[2]->HasMovingBit());
  EXPECT_TRUE(pins[3]->HasMovingBit());
  drag.Begin(corner, &corner);
  drag.MoveTo(nullptr, CSchPoint(10, 10));
  EXPECT_EQ(outline->Rect(), CSchRect(10, 10, 40, 100));
  EXPECT_EQ(pins[0]->P1(), CSchPoint(10, 20));
  EXPECT_EQ(pins[1]->P1(), CSchPoint(40, 60));
  EXPECT_EQ(pins[2]->P1(), CSchPoint(20, 100));
  EXPECT_EQ(pins[3]->P1(), CSchPoint(20, 10));
  EXPECT_TRUE(drag.GetMarkers().empty());
}

// A selected marker is one body and nothing else: the wire that ends at its
// pin stays where it is, and the pin meeting another wire on the way is no
// new connection. The marker's pin is at its origin (100, 150); the wire
// (100, 50)-(100, 150) ends there, the wire (110, 0)-(110, 300) lies where
// the pin arrives after a move of 10 to the right.
TEST(RubberBandPageMarker, AMarkerMovesAsItsBodyAloneAndConnectsToNothing) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("NODE", 'e', {{"MARKERTYPE", "NODE"}}, CSchRect(0, 0, 10, 10)));
  AddTestPin(symbol.get(), "1", 0, 0);
  CSchPage page;
  for (const CSchRect& r : {CSchRect(100, 50, 100, 150), CSchRect(110, 0, 110, 300)}) {
    auto* wire = new CWireSeg;
    CSchPoint a(r.left, r.top);
    auto* s = new CWireConnPoint(&a);
    s->SetEnd(CSchPoint(r.right, r.bottom));
    wire->AddSegment(s);
    page.GetWireList()->AddTail(wire);
  }
  auto* marker = new CMarker("NODE", symbol.get(), MARKER_NODE);
  const int at[2] = {100, 150};
  marker->Move(at);
  marker->SetSelectionState(1);
  page.GetMarkerList()->AddTail(marker);

  CRubberBandDrag drag(1, 1, 10);
  FillDragSet(&page, &drag, nullptr);
  // Besides the two wires' segments, only the marker's moving body.
  std::vector<CTracker*> others;
  for (CTracker* t : drag.GetTrackers())
    if (!t->IsSegment()) others.push_back(t);
  ASSERT_EQ(others.size(), 1u);
  EXPECT_TRUE(others[0]->IsBody());
  EXPECT_TRUE(others[0]->HasMovingBit());
  EXPECT_EQ(drag.GetTrackers().size(), 3u);
  drag.Begin(CSchPoint(100, 150), nullptr);
  drag.MoveTo(nullptr, CSchPoint(110, 150));
  EXPECT_TRUE(drag.GetMarkers().empty()) << "the pin on the second wire is no connection";
  CPtrDList changed;
  drag.CollectChanged(&changed);
  EXPECT_EQ(changed.GetCount(), 0) << "the wire ending at the pin does not stretch";
}

}  // namespace rubber_band_page_test
}  // namespace
