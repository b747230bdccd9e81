// Drawing a page in layer order and the page's searches: cycling through
// stacked matches, markers by label and node, the files of a view, the
// child search step and the title text. Expected values are worked out by
// hand from the placements; every object of the drawing test sits at its
// own x so that the recording device's log tells the layers apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/sheets/viewpoint.h"
#include "schematic/sheets/wire.h"

namespace {
namespace page_drawing_test {

// A net of one segment from (x1, y1) to (x2, y2).
template <typename Net, typename Segment>
Net* NewNet(unsigned long id, int x1, int y1, int x2, int y2) {
  auto* net = new Net;
  net->SetId(id, nullptr);
  CSchPoint a(x1, y1);
  auto* s = new Segment(&a);
  s->SetEnd(CSchPoint(x2, y2));
  s->SetId(id * 10, nullptr);
  net->AddSegment(s);
  return net;
}
CWireSeg* NewWire(unsigned long id, int x1, int y1, int x2, int y2) {
  return NewNet<CWireSeg, CWireConnPoint>(id, x1, y1, x2, y2);
}
CBusSeg* NewBus(unsigned long id, int x1, int y1, int x2, int y2) {
  return NewNet<CBusSeg, CNamedConnPoint>(id, x1, y1, x2, y2);
}

// One object of every kind, each at x = 100 * its layer; the page owns
// them.
struct DrawnPage : ::testing::Test {
  DrawnPage() {
    for (auto [name, type] : std::vector<std::pair<const char*, char>>{
             {"PART", 'p'}, {"PORT", 'g'}, {"TITLE", 'k'}, {"VP", 'v'}, {"MARK", 'e'}}) {
      symbols.emplace_back(MakeTestSymbol(name, type, {}, CSchRect(0, 0, 10, 10)));
      AddTestPin(symbols.back().get(), "1", 0, 0);
    }
    page.GetPartList()->AddTail(new CPartInstance("PART", symbols[0].get(), "h", 100, 0, 1, &page));
    page.GetPortList()->AddTail(new CPortInstance("PORT", symbols[1].get(), "h", 200, 0, 2, &page));
    page.GetBusList()->AddTail(NewBus(3, 300, 0, 310, 0));
    page.GetTitleBlockList()->AddTail(new CAnnotationInstance("TITLE", symbols[2].get(), "h", 400, 0, 4));
    page.GetViewpointList()->AddTail(new CViewpoint("VP", symbols[3].get(), "h", 500, 0, 5));
    page.GetMarkerList()->AddTail(new CMarker("MARK", symbols[4].get(), "h", 600, 0, 6));
    page.GetWireList()->AddTail(NewWire(7, 700, 0, 710, 0));
    auto* junction = new CJunction;
    junction->SetPosition(CSchPoint(800, 0));
    junction->SetDotHidden(0);
    page.GetJunctionList()->AddTail(junction);
    CBoxItem box(900, 0, 910, 10, DE_ANN_GRAPHICS);
    page.GetGraphicList()->AddTail(new CPlacedGraphic(&box));
  }

  // Near the row the objects sit on (the border's marks lie far above).
  static bool Near(long long y) { return y >= -5 && y <= 15; }
  // The layer (x / 100) of each drawing call on the objects' row, in call
  // order, runs of one layer folded; the simulation-only text as 8.
  std::vector<int> Layers() const {
    std::vector<int> out;
    for (const RecordedCall& c : device.Calls()) {
      int layer = -1;
      if (c.name == "DrawText" && c.text == "SIMULATION ONLY PAGE")
        layer = 8;
      else if (c.args.size() >= 2 && c.args[0] >= 100 && c.args[0] < 1000 && Near(c.args[1]) &&
               (c.name != "DrawLine" || Near(c.args[3])))
        layer = static_cast<int>(c.args[0] / 100);
      if (layer > 0 && (out.empty() || out.back() != layer)) out.push_back(layer);
    }
    return out;
  }

  std::vector<std::unique_ptr<CSymbol>> symbols;
  CSchPage page;
  CRecordingDevice device;
};

TEST_F(DrawnPage, LayersFollowTheFixedOrderAndTheSimulationOnlyTextComesBeforeTheWires) {
  // Parts 1, ports 2, buses 3, title blocks 4, viewpoints 5, markers 6,
  // the text, wires 7, junctions 8, graphics 9.
  page.SetSimulationOnly(1);
  page.Draw(&device);
  EXPECT_EQ(Layers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 7, 8, 9})) << device.Log();
  std::vector<RecordedCall> texts;
  for (const RecordedCall& c : device.CallsNamed("DrawText"))
    if (c.text == "SIMULATION ONLY PAGE") texts.push_back(c);
  ASSERT_EQ(texts.size(), 1u);
  const RecordedCall& mark = texts.front();
  EXPECT_EQ(mark.args, (std::vector<long long>{0, 0, 200, 'l', 't', 0, 0}));
  EXPECT_EQ(mark.lineColor, GetDisplayMap().GetItem(DE_FOREGROUND).m_attrs.m_lineColor);
}

TEST_F(DrawnPage, HiddenJunctionsAndGraphicsAreLeftOutWhileNetsAlwaysDraw) {
  // Without SIMULATIONONLY no text is drawn.
  for (CPageObjList* list : {page.GetJunctionList(), page.GetGraphicList(), page.GetBusList(), page.GetWireList()})
    static_cast<CSchObject*>(list->GetHead()->data)->AddFlags(SCHOBJ_CONNECTIONS_DIRTY);
  page.Draw(&device);
  EXPECT_EQ(Layers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << device.Log();
  // The device the caller had stays current.
  EXPECT_EQ(GetCurrentOutputDevice(), nullptr);
}

TEST_F(DrawnPage, TheBorderFramesThePageBeforeItsObjects) {
  // The inner rectangle is the drawing area of size A (970 x 720 by
  // default, at pin-to-pin 10 the same in drawing units); it comes before
  // the first object, and the graphics stay last.
  CDisplayElement& boundary = GetDisplayMap().GetItem(DE_PAGEBOUNDARY);
  const int shown = boundary.m_display;
  boundary.m_display = 1;
  page.SetStoredSize(0, 0, 'i', 'A');
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  page.SetupView();
  SetCurrentOutputDevice(previous);
  device.Clear();
  page.Draw(&device);
  boundary.m_display = shown;
  int width = 0, height = 0;
  PageSizeExtent('A', &width, &height, nullptr, nullptr);
  const std::vector<RecordedCall>& calls = device.Calls();
  std::size_t frame = calls.size(), part = calls.size();
  for (std::size_t k = 0; k < calls.size(); ++k) {
    if (frame == calls.size() && calls[k].name == "DrawRect" &&
        calls[k].args == std::vector<long long>{0, 0, width, height})
      frame = k;
    if (part == calls.size() && calls[k].args.size() >= 2 && calls[k].args[0] >= 100 && calls[k].args[0] < 200 &&
        Near(calls[k].args[1]))
      part = k;
  }
  ASSERT_LT(frame, calls.size()) << device.Log();
  ASSERT_LT(part, calls.size()) << device.Log();
  EXPECT_LT(frame, part);
  const std::vector<int> layers = Layers();
  ASSERT_FALSE(layers.empty());
  EXPECT_EQ(layers.back(), 9);
}

TEST_F(DrawnPage, PartPinTextsAreDrawnAgainOverTheWiring) {
  // A current on the part's pin: drawn with the part, and again after the
  // wires and junctions, before the graphics.
  auto* part = static_cast<CPartInstance*>(page.GetPartList()->GetHead()->data);
  auto* record = static_cast<CPartPin*>(part->GetPinRecord(0));
  ASSERT_NE(record, nullptr);
  record->UpdateAttribute(new CAttribute("CURRENT", "1mA"), nullptr, nullptr, 0, 0);
  page.Draw(&device);
  EXPECT_EQ(Layers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1, 9})) << device.Log();
  int drawn = 0;
  for (const RecordedCall& c : device.CallsNamed("DrawText")) drawn += c.text.find("1mA") != std::string::npos;
  EXPECT_EQ(drawn, 2) << device.Log();
  // A part left out of the normal drawing is left out of this pass too.
  device.Clear();
  part->AddFlags(SCHOBJ_CONNECTIONS_DIRTY);
  page.Draw(&device);
  EXPECT_EQ(Layers(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9})) << device.Log();
}

// ---- searches ----

// Parts on a page whose attributes the query filters on.
struct SearchPage : ::testing::Test {
  SearchPage() : symbol(MakeTestSymbol("RES", 'p', {{"VALUE", "1k"}})) {
    AddTestPin(symbol.get(), "1", 0, 0);
    AddTestPage(&design, &page);
    query.AddTail(&wanted);
  }
  ~SearchPage() override { query.RemoveAll(); }
  CPartInstance* Part(unsigned long id, int x) { return AddTestPart(&page, symbol.get(), id, x, 0); }

  std::unique_ptr<CSymbol> symbol;
  TestSchematic design;
  CSchPage page{&design, nullptr};
  CAttribute wanted{"VALUE", "1k"};
  CPtrDList query;
};

TEST_F(SearchPage, StackedMatchesAreTakenInTurnThenNone) {
  CPartInstance* first = Part(1, 0);
  CPartInstance* second = Part(2, 0);
  // A bus carrying the value is never matched; a differing part neither.
  CBusSeg* bus = NewBus(3, 0, 0, 10, 0);
  Append(bus->GetAttributes(), new CAttribute("VALUE", "1k"));
  page.GetBusList()->AddTail(bus);
  CPartInstance* other = Part(4, 0);
  CAttribute* value = FindAttrByName(other->GetAttributes(), "VALUE", 0);
  ASSERT_NE(value, nullptr);
  CAttribute* own = value->CloneAttribute();
  own->SetAttrFlags(own->GetAttrFlags() & ~CAttribute::kSharedMask);
  own->SetValue("2k");
  other->ReplaceAttributeObject(value, own);

  CSchObject* current = nullptr;
  CPtrDList details;
  EXPECT_EQ(page.FindMatches(&query, &details, &current, 0), 1);
  EXPECT_EQ(current, first);
  EXPECT_EQ(page.FindMatches(&query, &details, &current, 0), 1);
  EXPECT_EQ(current, second);
  EXPECT_EQ(page.FindMatches(&query, &details, &current, 0), 0);
  EXPECT_EQ(current, second);
  // The details of each match taken: the part itself.
  ASSERT_EQ(details.GetCount(), 2);
  EXPECT_EQ(details.GetHead()->data, first);
  details.RemoveAll();
  // Without a current variable nothing is taken; countAll counts both.
  EXPECT_EQ(page.FindMatches(&query, nullptr, nullptr, 0), 0);
  EXPECT_EQ(page.FindMatches(&query, nullptr, nullptr, 1), 2);
  // A current object that does not match is passed, the next match taken.
  current = other;
  Part(5, 0);
  EXPECT_EQ(page.FindMatches(&query, nullptr, &current, 0), 1);
  EXPECT_EQ(current->GetId(), 5u);
}

TEST_F(SearchPage, MarkersAreFoundByLabelAndNodeInAnyCase) {
  std::unique_ptr<CSymbol> mark(MakeTestSymbol("MARK", 'e', {}));
  auto* marker = new CMarker("MARK", mark.get(), "h", 0, 0, 9);
  Append(marker->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, "Out", 13));
  Append(marker->GetAttributes(), new CAttribute(CAttribute::WK_NODE, "N001", 13));
  page.GetMarkerList()->AddTail(marker);
  EXPECT_EQ(page.FindMarker("OUT", "n001"), marker);
  EXPECT_EQ(page.FindMarker("OUT", "n002"), nullptr);
  EXPECT_EQ(page.FindMarker("IN", "n001"), nullptr);
}

TEST_F(SearchPage, TheTitleTextEndsInThePageNumber) {
  TestSchematic three;
  CSchPage one(&three, nullptr), two(&three, nullptr), third(&three, nullptr);
  for (CSchPage* p : {&one, &two, &third}) AddTestPage(&three, p);
  three.instancePath = "TOP.X1";
  char text[256];
  const std::string title = third.GetTitleText(text, sizeof text);
  ASSERT_GE(title.size(), 2u);
  EXPECT_EQ(title.substr(title.size() - 2), "3;");
  CSchPage alone;
  EXPECT_STREQ(alone.GetTitleText(text, sizeof text), "");
}

TEST_F(SearchPage, ViewFilesAreListedOncePerFileWhateverTheCase) {
  // Two parts implemented by one file (names differing in case), one by
  // another, and a primitive: two files, in part order.
  std::unique_ptr<CSymbol> blockA(MakeTestSymbol("BLKA", 'p', {}));
  std::unique_ptr<CSymbol> blockB(MakeTestSymbol("BLKB", 'p', {}));
  std::unique_ptr<CSymbol> blockC(MakeTestSymbol("BLKC", 'p', {}));
  std::unique_ptr<CSymbol> primitive(MakeTestSymbol("PRIM", 'p', {}));
  blockA->SetImplementation("SCHEMATIC", "sub.sch");
  blockB->SetImplementation("SCHEMATIC", "SUB.SCH");
  blockC->SetImplementation("SCHEMATIC", "other.sch");
  primitive->SetImplementation("SCHEMATIC", "*");
  unsigned long id = 10;
  for (CSymbol* s : {blockA.get(), blockB.get(), blockC.get(), primitive.get()})
    page.GetPartList()->AddTail(new CPartInstance(s->GetName(), s, "h", 0, 0, id++, &page));
  CPtrDList names, titles;
  EXPECT_EQ(page.CollectViewFiles("SCHEMATIC", &names, 0, 0, &titles, nullptr, 1), 0);
  ASSERT_EQ(names.GetCount(), 2);
  EXPECT_STREQ(static_cast<CPathName*>(names.GetHead()->data)->GetFullPath(), CPathName("sub.sch").GetFullPath());
  EXPECT_STREQ(static_cast<CPathName*>(names.GetTail()->data)->GetFullPath(), CPathName("other.sch").GetFullPath());
  // The titles: page number 1, ';', the object id and ':'.
  ASSERT_EQ(titles.GetCount(), 2);
  EXPECT_STREQ(static_cast<char*>(titles.GetHead()->data), "1;10:");
  EXPECT_STREQ(static_cast<char*>(titles.GetTail()->data), "1;12:");
  for (CPtrDListNode* n = names.GetHead(); n; n = n->next) delete static_cast<CPathName*>(n->data);
  for (CPtrDListNode* n = titles.GetHead(); n; n = n->next) std::free(n->data);
  // No view or no list: nothing.
  EXPECT_EQ(page.CollectViewFiles(nullptr, &names, 0, 0, nullptr, nullptr, 1), 0);
}

// The reference designators of the objects of match records.
std::vector<std::string> Designators(CPtrDList* matches) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = matches->GetHead(); n; n = n->next) {
    const char* refdes =
        GetAttrValueById(static_cast<CPageMatch*>(n->data)->object->GetAttributes(), CAttribute::WK_REFDES);
    out.push_back(refdes ? refdes : "?");
  }
  return out;
}

// The children are real schematic files: child.sch holds one block of the
// query's value, logic.sch (an IMPL design) two of it and one of another.
TEST_F(SearchPage, ChildSearchesRunInTheChildrenAndNeverOpenPrimitives) {
  hier_test::Reset();
  kstv::testing::TestDir dir;
  const std::string childFile = dir.win("work/child.sch");
  const std::string logicFile = dir.win("work/logic.sch");
  hier_test::Define(childFile, hier_test::FileDef("child", {{"C1", "", {{"VALUE", "1k"}}}}));
  hier_test::Define(logicFile, hier_test::FileDef("logic",
                                                    {{"L1", "", {{"VALUE", "1k"}}},
                                                     {"L2", "", {{"VALUE", "2k"}}},
                                                     {"L3", "", {{"VALUE", "1k"}}}},
                                                    {{"IMPL", "XC3000"}}));
  std::unique_ptr<CSymbol> child(MakeTestSymbol("CHILD", 'p', {}));
  std::unique_ptr<CSymbol> logic(MakeTestSymbol("LOGIC", 'p', {}));
  std::unique_ptr<CSymbol> primitive(MakeTestSymbol("PRIM", 'p', {}));
  child->SetImplementation("SCHEMATIC", childFile.c_str());
  logic->SetImplementation("SCHEMATIC", logicFile.c_str());
  primitive->SetImplementation("SCHEMATIC", "*");
  unsigned long id = 20;
  for (CSymbol* s : {child.get(), logic.get(), primitive.get()})
    page.GetPartList()->AddTail(new CPartInstance(s->GetName(), s, "h", 0, 0, id++, &page));
  // A child with an IMPL attribute is searched only when descending (with
  // a view) or with withAll; the primitive is never opened.
  CPtrDList results;
  int count = -1;
  EXPECT_EQ(page.SearchChildren("SCHEMATIC", &query, &results, &count, 0, 0), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Designators(&results), (std::vector<std::string>{"C1"}));
  EXPECT_EQ(hier_test::OpenLog(), (std::vector<std::string>{"child.sch", "logic.sch"}));
  EXPECT_EQ(hier_test::Uses(childFile), 1) << "held by its match";
  EXPECT_EQ(hier_test::Uses(logicFile), 0);
  CPageMatch::FreeList(&results);
  EXPECT_EQ(hier_test::Uses(childFile), 0);
  for (const int withAll : {0, 1}) {
    SCOPED_TRACE(withAll ? "with all" : "descending");
    hier_test::OpenLog().clear();
    EXPECT_EQ(page.SearchChildren("SCHEMATIC", &query, &results, &count, withAll, !withAll), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Designators(&results), (std::vector<std::string>{"C1", "L1", "L3"}));
    EXPECT_EQ(hier_test::OpenLog(), (std::vector<std::string>{"child.sch", "logic.sch"}));
    CPageMatch::FreeList(&results);
    // Every child was released again.
    EXPECT_EQ(hier_test::Uses(childFile), 0);
    EXPECT_EQ(hier_test::Uses(logicFile), 0);
  }
  hier_test::Reset();
}

}  // namespace page_drawing_test
}  // namespace
