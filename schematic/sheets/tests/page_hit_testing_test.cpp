// What lies under the cursor, rectangle and whole-page selection, the
// drawing's extent and the commit of a drag. Distances are worked out by
// hand: a part's body is its symbol's box placed at the part's position, a
// segment's distance is measured straight across it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "schematic/netlist/marker.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/tests/test_page_builder.h"
#include "schematic/sheets/viewpoint.h"
#include "schematic/sheets/wire.h"

namespace {
namespace page_hit_testing_test {

// Puts GRIDSIZE back after the test.
struct GridSize {
  explicit GridSize(int value) : saved(g_gridSize.m_value) { g_gridSize.m_value = value; }
  ~GridSize() { g_gridSize.m_value = saved; }
  int saved;
};

struct HitPage : ::testing::Test, schematic_test::CTestPageBuilder {
  static CConnPoint* Segment(CWireSeg* wire, int i) {
    CPtrDListNode* n = wire->GetSegments()->GetHead();
    while (i-- > 0) n = n->next;
    return static_cast<CConnPoint*>(n->data);
  }
};

TEST_F(HitPage, PartsHitOnTheirBoxAndNetsWithinAQuarterOfTheGridAtMostThree) {
  // Body (100,100)-(140,120) (a symbol without pins, whose lines would
  // widen the box); the wire runs along y = 200.
  std::unique_ptr<CSymbol> body(MakeTestSymbol("BODY", 'p', {}, CSchRect(0, 0, 40, 20)));
  auto* p = new CPartInstance("BODY", body.get(), "h", 100, 100, 1, &page);
  page.GetPartList()->AddTail(p);
  CWireSeg* wire = Wire(2, {CSchRect(0, 200, 100, 200)});
  const struct {
    int grid, x, y;
    bool part, wire;
  } cases[] = {
      {10, 139, 110, true, false},   // on the body
      {10, 140, 110, true, false},   // on its edge
      {10, 144, 110, false, false},  // 4 from it: a part is hit on its box only
      {10, 146, 110, false, false},  // 6 from it
      {10, 50, 204, false, false},   // 4 from the wire: tolerance 2
      {10, 50, 202, false, true},
      {20, 50, 203, false, true},    // a quarter of 20 is 5, held to 3
      {20, 50, 204, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.grid) + ": " + std::to_string(c.x) + "," + std::to_string(c.y));
    GridSize grid(c.grid);
    SchHitRecord record;
    CSchObject* hit = page.HitTest(CSchPoint(c.x, c.y), &record);
    if (c.part)
      EXPECT_EQ(hit, p);
    else if (c.wire)
      EXPECT_EQ(hit, Segment(wire, 0));  // a net answers with its segment
    else
      EXPECT_EQ(hit, nullptr);
    EXPECT_EQ(record.object, hit);
  }
  page.Clear();
}

TEST_F(HitPage, StackedPartsTieAndTheEarlierStays) {
  CPartInstance* first = Part(1, 100, 100);
  Part(2, 100, 100);
  EXPECT_EQ(page.HitTest(CSchPoint(110, 110), nullptr), first);
}

TEST_F(HitPage, TwoPinsAtOneDistanceAreAmbiguousAndTheFirstStaysBest) {
  // Pins of part 1 at (100,110) and (140,110); part 2's pin 1 at
  // (160,110). (150,110) is 10 from pin 2 of part 1 and from part 2's pin.
  CPartInstance* left = Part(1, 100, 100);
  Part(2, 160, 100);
  CSchObject* object = nullptr;
  int pin = -1;
  CPtrDList hits;
  EXPECT_EQ(page.HitTestConnection(CSchPoint(150, 110), 10, CSchPage::kPartPins, &object, &pin, &hits), 0);
  EXPECT_EQ(object, left);
  EXPECT_EQ(pin, 1);
  EXPECT_EQ(hits.GetCount(), 2);
  for (CPtrDListNode* n = hits.GetHead(); n; n = n->next) delete static_cast<SchHitRecord*>(n->data);
  // One unit nearer to part 1: no longer ambiguous.
  EXPECT_EQ(page.HitTestConnection(CSchPoint(149, 110), 10, CSchPage::kPartPins, &object, &pin, nullptr), 1);
  EXPECT_EQ(object, left);
  // The first part with a pin under the point, and that pin.
  void* found = nullptr;
  EXPECT_EQ(page.FindPartPinAt(CSchPoint(141, 110), 2, &found, nullptr), left);
  EXPECT_EQ(found, part->GetPin(1));
  EXPECT_EQ(page.FindPartPinAt(CSchPoint(150, 110), 2, &found, nullptr), nullptr);
  // Wires only when asked for; nothing within reach gives 0 and no object.
  CWireSeg* wire = Wire(3, {CSchRect(150, 0, 150, 50)});
  EXPECT_EQ(page.HitTestConnection(CSchPoint(150, 52), 3, CSchPage::kNetEnds, &object, &pin, nullptr), 1);
  EXPECT_EQ(object, Segment(wire, 0));
  EXPECT_EQ(pin, 0);
  EXPECT_EQ(page.HitTestConnection(CSchPoint(500, 500), 3, 15, &object, &pin, nullptr), 0);
  EXPECT_EQ(object, nullptr);
}

TEST_F(HitPage, TheNearestNetSegmentWithinHalfTheGridSnapsThePoint) {
  CWireSeg* wire = Wire(1, {CSchRect(0, 0, 100, 0), CSchRect(0, 8, 100, 8)});
  CSchPoint snapped;
  EXPECT_EQ(page.FindNetNear(CSchPoint(40, 3), &snapped), Segment(wire, 0));
  EXPECT_EQ(snapped, CSchPoint(40, 0));
  EXPECT_EQ(page.FindNetNear(CSchPoint(40, 5), &snapped), Segment(wire, 1));
  EXPECT_EQ(snapped, CSchPoint(40, 8));
  // 4 from both: the first stays (strictly nearer wins).
  EXPECT_EQ(page.FindNetNear(CSchPoint(40, 4), &snapped), Segment(wire, 0));
  EXPECT_EQ(page.FindNetNear(CSchPoint(40, 20), &snapped), nullptr);
}

TEST_F(HitPage, BorderAndTitleBlockAloneHaveNoExtent) {
  Annotation(border.get(), 1, 0, 0);
  CAnnotationInstance* block = Annotation(title.get(), 2, 900, 750);
  int l = 0, t = 0, r = 1, b = 1;
  EXPECT_EQ(page.GetExtent(&l, &t, &r, &b), 1);
  EXPECT_EQ(CSchRect(l, t, r, b), CSchRect(32767, 32767, 0, 0));
  EXPECT_EQ(page.FindTitleBlock(), block);
  Part(3, 100, 100);
  Annotation(note.get(), 4, 300, 50);
  EXPECT_EQ(page.GetExtent(&l, &t, &r, &b), 0);
  EXPECT_EQ(CSchRect(l, t, r, b), CSchRect(100, 50, 320, 120));
}

TEST_F(HitPage, SelectAllLeavesTitleBlocksAndBordersOut) {
  Annotation(border.get(), 1, 0, 0);
  Annotation(title.get(), 2, 900, 750);
  CAnnotationInstance* annotation = Annotation(note.get(), 3, 300, 50);
  CPartInstance* p = Part(4, 100, 100);
  CWireSeg* wire = Wire(5, {CSchRect(0, 0, 10, 0), CSchRect(10, 0, 10, 10)});
  CPtrDList selection;
  EXPECT_EQ(page.SelectAll(&selection), 4);
  for (CSchObject* o : {static_cast<CSchObject*>(Segment(wire, 0)), static_cast<CSchObject*>(Segment(wire, 1)),
                        static_cast<CSchObject*>(p), static_cast<CSchObject*>(annotation)}) {
    EXPECT_TRUE(PtrListHolds(&selection, o));
    EXPECT_EQ(o->GetSelectionState(), 1);
  }
  // Twice: nothing is listed again.
  EXPECT_EQ(page.SelectAll(&selection), 4);
  selection.RemoveAll();
}

TEST_F(HitPage, ARectangleSelectsWhatLiesWhollyInside) {
  CPartInstance* inside = Part(1, 100, 100);
  CPartInstance* across = Part(2, 180, 100);  // right edge 220
  CWireSeg* wire = Wire(3, {CSchRect(100, 150, 150, 150), CSchRect(150, 150, 250, 150)});
  CPtrDList selection;
  EXPECT_EQ(page.SelectInRect(CSchRect(200, 200, 90, 90), &selection), 0);  // corners in any order
  EXPECT_TRUE(PtrListHolds(&selection, inside));
  EXPECT_FALSE(PtrListHolds(&selection, across));
  EXPECT_TRUE(PtrListHolds(&selection, Segment(wire, 0)));
  EXPECT_FALSE(PtrListHolds(&selection, Segment(wire, 1)));
  EXPECT_EQ(selection.GetCount(), 2);
  selection.RemoveAll();
}

// A hidden pin is not drawn and connects through its ipin net: a connection
// search passes over it. Here the hidden pin 2 lies on the point, visible
// pin 1 is 10 away (hand measured): pin 1 is the single best.
TEST_F(HitPage, AHiddenPinIsNoConnectionPoint) {
  std::unique_ptr<CSymbol> gate(MakeTestSymbol("G", 'p', {}, CSchRect(0, 0, 40, 20)));
  AddTestPin(gate.get(), "1", 0, 10);
  AddTestPin(gate.get(), "VCC", 10, 10, 'i', 1);
  auto* p = new CPartInstance("G", gate.get(), "h", 100, 100, 1, &page);
  page.GetPartList()->AddTail(p);
  CSchObject* object = nullptr;
  int pin = -1;
  CPtrDList hits;
  EXPECT_EQ(page.HitTestConnection(CSchPoint(110, 110), 10, CSchPage::kPartPins, &object, &pin, &hits), 1);
  EXPECT_EQ(object, p);
  EXPECT_EQ(pin, 0);
  EXPECT_EQ(hits.GetCount(), 1) << "no record for the hidden pin";
  for (CPtrDListNode* n = hits.GetHead(); n; n = n->next) delete static_cast<SchHitRecord*>(n->data);
  page.Clear();
}

// ---- the grid of object boxes ----
//
// The searches by position through the page's grid must answer exactly
// what a plain walk of the lists answers: the same object, the same
// distances and hit records, ties kept in list order. Random pages of every
// object kind (stacked copies, hidden versions, pins outside the body, a
// border over the whole sheet, negative coordinates) are asked at random
// points and rectangles with the grid on and off; then the page is changed
// through its own operations and an edit, and asked again.

// Runs ask with the grid on, then with the plain walk, and hands back both
// answers.
template <typename Ask>
auto BothWays(Ask ask) {
  auto indexed = ask();
  const int previous = CSchPage::SetHitIndexUse(0);
  auto walked = ask();
  CSchPage::SetHitIndexUse(previous);
  return std::make_pair(indexed, walked);
}

using Record = std::tuple<CSchObject*, int, int, int, int, int, int>;
Record Words(const SchHitRecord& r) {
  return {r.object, r.priority, r.reserved, r.boundsDistance, r.centreDistance, r.hitDistance, r.spare};
}

// Takes the hit records out of list (and frees them).
std::vector<Record> TakeRecords(CPtrDList* list) {
  std::vector<Record> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* r = static_cast<SchHitRecord*>(n->data);
    out.push_back(Words(*r));
    delete r;
  }
  list->RemoveAll();
  return out;
}

struct RandomPage {
  explicit RandomPage(std::uint32_t seed) : rng(seed) {
    // Pins at the body's ends and one beyond it, which only a connection
    // search reaches; a hidden pin that connection searches skip.
    part.reset(MakeTestSymbol("R", 'p', {}, CSchRect(0, 0, 40, 20)));
    AddTestPin(part.get(), "1", 0, 10);
    AddTestPin(part.get(), "2", 40, 10);
    AddTestPin(part.get(), "3", 60, 30);
    AddTestPin(part.get(), "4", 20, 0, 'i', 1);
    port.reset(MakeTestSymbol("P", 'g', {}, CSchRect(0, 0, 20, 10)));
    AddTestPin(port.get(), "1", 0, 5);
    viewpoint.reset(MakeTestSymbol("V", 'v', {}, CSchRect(0, 0, 10, 10)));
    AddTestPin(viewpoint.get(), "1", 0, 10);
    marker.reset(MakeTestSymbol("M", 'e', {}, CSchRect(0, 0, 10, 10)));
    AddTestPin(marker.get(), "1", 5, 10);
    title.reset(MakeTestSymbol("T", 'k', {}, CSchRect(0, 0, 100, 40)));
    border.reset(MakeTestSymbol("B", 'b', {}, CSchRect(0, 0, 1400, 1000)));

    page.GetTitleBlockList()->AddTail(new CAnnotationInstance("B", border.get(), "h", -100, -100, NextId()));
    const int objects = 40 + Below(80);
    for (int i = 0; i < objects; ++i) AddRandomObject();
    page.GetTitleBlockList()->AddTail(new CAnnotationInstance("T", title.get(), "h", 1100, 850, NextId()));
    HideSome();
  }

  int Below(int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); }
  int Coordinate() { return Below(1300) - 150; }
  unsigned long NextId() { return ++id; }
  const char* Orientation() {
    static const char* const kLetters[] = {"h", "v", "u", "d", "H", "V", "U", "D"};
    return kLetters[Below(8)];
  }

  template <typename Net, typename Segment>
  Net* RandomNet() {
    auto* net = new Net;
    net->SetId(NextId(), nullptr);
    CSchPoint at(Coordinate(), Coordinate());
    const int segments = 1 + Below(4);
    for (int i = 0; i < segments; ++i) {
      CSchPoint end = at;
      switch (Below(3)) {
        case 0: end.x += Below(200) - 100; break;
        case 1: end.y += Below(200) - 100; break;
        default:  // slanted
          end.x += Below(120) - 60;
          end.y += Below(120) - 60;
          break;
      }
      auto* s = new Segment(&at);
      s->SetEnd(end);
      s->SetId(NextId(), nullptr);
      net->AddSegment(s);
      at = end;
    }
    return net;
  }

  // A copy stacked exactly on an earlier object now and then, so that ties
  // must be broken in list order.
  CSchObject* AddRandomObject() {
    const int x = Coordinate(), y = Coordinate();
    CSchObject* made = nullptr;
    switch (Below(9)) {
      case 0:
      case 1:
      case 2: {
        auto* p = new CPartInstance("R", part.get(), Orientation(), x, y, NextId(), &page);
        page.GetPartList()->AddTail(p);
        if (Below(4) == 0)
          page.GetPartList()->AddTail(new CPartInstance("R", part.get(), Orientation(), x, y, NextId(), &page));
        made = p;
        break;
      }
      case 3:
        made = new CPortInstance("P", port.get(), Orientation(), x, y, NextId(), &page);
        page.GetPortList()->AddTail(made);
        break;
      case 4:
        made = RandomNet<CWireSeg, CWireConnPoint>();
        page.GetWireList()->AddTail(made);
        break;
      case 5:
        made = RandomNet<CBusSeg, CNamedConnPoint>();
        page.GetBusList()->AddTail(made);
        break;
      case 6:
        made = new CViewpoint("V", viewpoint.get(), Orientation(), x, y, NextId());
        page.GetViewpointList()->AddTail(made);
        break;
      case 7:
        made = new CMarker("M", marker.get(), Orientation(), x, y, NextId());
        page.GetMarkerList()->AddTail(made);
        break;
      default: {
        CBoxItem box(x, y, x + Below(80), y + Below(80), DE_ANN_GRAPHICS);
        made = new CPlacedGraphic(&box);
        made->SetId(NextId(), nullptr);
        page.GetGraphicList()->AddTail(made);
        break;
      }
    }
    return made;
  }

  // Versions a walk does not see: superseded, variant copies, stamped
  // above the page's level; and segments taken off their nets.
  void HideSome() {
    page.SetEditLevel(2);
    for (CPageObjList* list : Lists()) {
      for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
        auto* o = static_cast<CSchObject*>(n->data);
        o->SetEditStamp(1);
        switch (Below(12)) {
          case 0: o->AddFlags(SCHOBJ_SUPERSEDED); break;
          case 1: o->AddFlags(SCHOBJ_SNAPSHOT); break;
          case 2: o->SetEditStamp(3); break;
          default: break;
        }
        if (auto* net = dynamic_cast<CNetObject*>(o))
          for (CPtrDListNode* s = net->GetSegments()->GetHead(); s; s = s->next)
            if (Below(6) == 0) static_cast<CSchObject*>(s->data)->AddFlags(SCHOBJ_RETIRED);
      }
    }
  }

  std::vector<CPageObjList*> Lists() {
    return {page.GetGraphicList(), page.GetWireList(),       page.GetBusList(),       page.GetPartList(),
            page.GetPortList(),    page.GetTitleBlockList(), page.GetViewpointList(), page.GetMarkerList()};
  }

  // Every object and segment back to edit state 0.
  void ClearSelection() {
    for (CPageObjList* list : Lists()) {
      for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
        auto* o = static_cast<CSchObject*>(n->data);
        o->SetSelectionState(0);
        if (auto* net = dynamic_cast<CNetObject*>(o))
          for (CPtrDListNode* s = net->GetSegments()->GetHead(); s; s = s->next)
            static_cast<CSchObject*>(s->data)->SetSelectionState(0);
      }
    }
  }

  // Mostly near an object (on, beside or just off it), else anywhere.
  CSchPoint RandomPoint() {
    if (Below(4) == 0) return CSchPoint(Coordinate(), Coordinate());
    CPageObjList* list = Lists()[static_cast<std::size_t>(Below(8))];
    if (list->GetCount() == 0) return CSchPoint(Coordinate(), Coordinate());
    CPtrDListNode* n = list->GetHead();
    for (int i = Below(list->GetCount()); i > 0; --i) n = n->next;
    auto* o = static_cast<CSchObject*>(n->data);
    CSchRect box;
    o->GetBounds(&box);
    box.Normalize();
    return CSchPoint(box.left + Below(box.right - box.left + 25) - 12, box.top + Below(box.bottom - box.top + 25) - 12);
  }

  void AskEverything(int questions) {
    for (int q = 0; q < questions; ++q) {
      const CSchPoint p = RandomPoint();
      SCOPED_TRACE("point " + std::to_string(p.x) + "," + std::to_string(p.y));
      auto hit = BothWays([&] {
        SchHitRecord record;
        CSchObject* o = page.HitTest(p, &record);
        return std::make_pair(o, Words(record));
      });
      EXPECT_EQ(hit.first, hit.second);

      const int tolerance = Below(14) - 1, kinds = 1 + Below(15);
      auto connection = BothWays([&] {
        CSchObject* object = nullptr;
        int pin = -1;
        CPtrDList hits;
        const int result = page.HitTestConnection(p, tolerance, kinds, &object, &pin, &hits);
        return std::make_tuple(result, object, pin, TakeRecords(&hits));
      });
      EXPECT_EQ(connection.first, connection.second) << "tolerance " << tolerance << " kinds " << kinds;

      auto net = BothWays([&] {
        CSchPoint snapped(-1, -1);
        CSchObject* o = page.FindNetNear(p, &snapped);
        return std::make_tuple(o, snapped.x, snapped.y);
      });
      EXPECT_EQ(net.first, net.second);

      const CSchRect rect(p.x, p.y, p.x + Below(300) - 150, p.y + Below(300) - 150);
      auto selected = BothWays([&] {
        ClearSelection();
        CPtrDList selection;
        page.SelectInRect(rect, &selection);
        std::vector<std::pair<CSchObject*, int>> out;
        for (CPtrDListNode* n = selection.GetHead(); n; n = n->next) {
          auto* o = static_cast<CSchObject*>(n->data);
          out.emplace_back(o, o->GetSelectionState());
        }
        selection.RemoveAll();
        return out;
      });
      EXPECT_EQ(selected.first, selected.second);
    }
    ClearSelection();
  }

  // Changes through the page's own operations and an accepted edit; the
  // searches must see each of them.
  void ChangeSome() {
    for (int i = 0; i < 5; ++i) {
      CSchObject* added = AddRandomObject();
      added->SetEditStamp(1);
    }
    // A part from the middle of its list goes.
    if (page.GetPartList()->GetCount() > 2) {
      auto* middle = static_cast<CSchObject*>(page.GetPartList()->GetHead()->next->data);
      page.RemovePart(middle);
      delete middle;
    }
    // A visible part moves by way of its edit copy.
    CPtrDListNode* n = page.GetPartList()->GetHead();
    while (n && !page.GetPartList()->IsVisible(static_cast<CSchObject*>(n->data), true)) n = n->next;
    if (!n) return;
    CPageEditScope scope(&page);
    CSchObject* copy = static_cast<CSchObject*>(n->data)->BeginEdit(&page);
    ASSERT_NE(copy, nullptr);
    const int delta[2] = {Below(200) - 100, Below(200) - 100};
    copy->Move(delta);
    scope.Accept();
  }

  std::mt19937 rng;
  std::unique_ptr<CSymbol> part, port, viewpoint, marker, title, border;
  unsigned long id = 0;
  CSchPage page;
};

struct Seed {
  std::uint32_t seed;
  int grid;
};

TEST(HitIndex, RandomPagesAnswerAsThePlainWalk) {
  // Grid sizes whose tolerances fit the cells' margin; the connection
  // searches' own tolerances go beyond it.
  const Seed seeds[] = {{1, 10}, {2, 10}, {3, 20}, {4, 4}, {5, 10}, {6, 40}, {7, 10}, {8, 2},
                        {9, 10}, {10, 16}, {11, 10}, {12, 30}, {13, 10}, {14, 8}, {15, 10}, {16, 10}};
  for (const Seed& s : seeds) {
    SCOPED_TRACE("seed " + std::to_string(s.seed) + " grid " + std::to_string(s.grid));
    GridSize grid(s.grid);
    RandomPage random(s.seed);
    random.AskEverything(150);
    random.ChangeSome();
    random.AskEverything(150);
  }
}

// A part that counts how often it is asked.
struct CountedPart : CPartInstance {
  using CPartInstance::CPartInstance;
  CSchObject* HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) override {
    ++asked;
    return CPartInstance::HitTest(p, tolerance, out, hits);
  }
  int asked = 0;
};

TEST(HitIndex, OnlyObjectsThatCanAnswerAreAsked) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {}, CSchRect(0, 0, 40, 20)));
  CSchPage page;
  auto* near = new CountedPart("R", symbol.get(), "h", 0, 0, 1, &page);
  auto* far = new CountedPart("R", symbol.get(), "h", 5000, 5000, 2, &page);
  page.GetPartList()->AddTail(near);
  page.GetPartList()->AddTail(far);
  EXPECT_EQ(page.HitTest(CSchPoint(10, 10), nullptr), near);
  EXPECT_EQ(near->asked, 1);
  EXPECT_EQ(far->asked, 0);
  // The plain walk asks both.
  const int previous = CSchPage::SetHitIndexUse(0);
  EXPECT_EQ(page.HitTest(CSchPoint(10, 10), nullptr), near);
  CSchPage::SetHitIndexUse(previous);
  EXPECT_EQ(far->asked, 1);
  // A part appended to the list is found at once; so is one moved by an
  // edit once the edit is over.
  auto* added = new CountedPart("R", symbol.get(), "h", 2000, 0, 3, &page);
  page.GetPartList()->AddTail(added);
  EXPECT_EQ(page.HitTest(CSchPoint(2010, 10), nullptr), added);
  {
    CPageEditScope scope(&page);
    CSchObject* copy = far->BeginEdit(&page);
    ASSERT_NE(copy, nullptr);
    const int delta[2] = {-5000, -4900};
    copy->Move(delta);
    // While the edit is open the lists are walked.
    EXPECT_EQ(page.HitTest(CSchPoint(10, 110), nullptr), copy);
    scope.Accept();
    scope.Close();
    EXPECT_EQ(page.HitTest(CSchPoint(10, 110), nullptr), copy);
    EXPECT_EQ(page.HitTest(CSchPoint(5010, 5010), nullptr), nullptr);
  }
}

}  // namespace page_hit_testing_test
}  // namespace
