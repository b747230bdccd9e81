// Connectivity of a page: placed segments merging into the wires they
// touch, the label rules of wire and bus merges, names in use, and the names
// that reach beyond the page. Expected outcomes are worked out by hand from
// the geometry; the random placements are checked against the connected
// pieces networkx finds in the placed segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/wire.h"

namespace {
namespace page_connectivity_test {

struct Seg {
  int x1, y1, x2, y2;
};

// A page that deletes what it holds (the page's own clearing) and what the
// merges took off it.
struct Sheet {
  std::vector<std::unique_ptr<CSymbol>> symbols;  // outlive the page
  CSchPage page;
  CPtrDList edits;

  ~Sheet() {
    std::vector<CSchObject*> gone;
    // What the work set holds, the page's release deletes.
    for (CPtrDListNode* n = edits.GetHead(); n; n = n->next)
      if (!PtrListHolds(page.GetEditCopyList(), n->data)) gone.push_back(static_cast<CSchObject*>(n->data));
    edits.RemoveAll();
    page.ReleaseWorkSet();
    for (CSchObject* o : gone) {
      CConnPoint* s = dynamic_cast<CConnPoint*>(o);
      if (!s || !s->GetNet()) delete o;
    }
  }

  // Places a segment the way the editing tools do: it finds or makes its
  // wire and joins what it touches.
  void Place(const Seg& g) {
    const CSchPoint a(g.x1, g.y1);
    CWireConnPoint* s = new CWireConnPoint(&a);
    s->SetEnd(CSchPoint(g.x2, g.y2));
    s->AttachToPage(&page, 0);
  }

  // A wire (bus) of the page made of the segments, the first labelled when
  // label is given.
  template <class Net, class Segment>
  CNetObject* MakeNet(const std::vector<Seg>& segs, const char* label) {
    Net* net = new Net;
    net->SetId(page.NextObjectId(), nullptr);
    for (const Seg& g : segs) {
      const CSchPoint a(g.x1, g.y1);
      Segment* s = new Segment(&a);
      s->SetEnd(CSchPoint(g.x2, g.y2));
      s->SetId(page.NextObjectId(), nullptr);
      if (label && &g == &segs.front()) Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
      net->AddSegment(s);
    }
    return net;
  }
  CNetObject* Wire(const std::vector<Seg>& segs, const char* label = nullptr) {
    CNetObject* wire = MakeNet<CWireSeg, CWireConnPoint>(segs, label);
    page.AddWire(wire);
    return wire;
  }
  CNetObject* Bus(const std::vector<Seg>& segs, const char* label = nullptr) {
    return page.AddBus(MakeNet<CBusSeg, CNamedConnPoint>(segs, label));
  }

  CSymbol* Symbol(const char* name, char type, const std::vector<const char*>& pins) {
    symbols.emplace_back(MakeTestSymbol(name, type, {{"PART", name}}));
    int y = 0;
    for (const char* pin : pins) AddTestPin(symbols.back().get(), pin, 0, y += 10);
    return symbols.back().get();
  }

  // A port of the symbol's type with that label (none when null).
  CPortInstance* Port(CSymbol* symbol, const char* label, int x, int y) {
    CPortInstance* port = new CPortInstance(symbol->GetName(), symbol, "h", x, y, page.NextObjectId(), &page);
    if (label) Append(port->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
    page.GetPortList()->AddTail(port);
    return port;
  }

  std::vector<CNetObject*> Wires() {
    std::vector<CNetObject*> out;
    for (CPtrDListNode* n = page.GetWireList()->GetHead(); n; n = n->next)
      out.push_back(static_cast<CNetObject*>(n->data));
    return out;
  }
};

// Labels every live segment of a net shows.
std::vector<std::string> ShownLabels(CNetObject* net) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (s->GetFlags() & SCHOBJ_RETIRED) continue;
    if (const char* v = GetAttrValueById(s->GetAttributes(), CAttribute::WK_LABEL)) out.emplace_back(v);
  }
  return out;
}

// An end on the middle of a wire joins the wire that was there; a segment
// that only crosses another (no end of either on the other) joins nothing.
TEST(PageConnectivity, AnEndOnAWireJoinsItACrossingDoesNot) {
  struct Case {
    const char* what;
    Seg second;
    int wires;
    int segments;  // of the first wire afterwards: the middle end splits it
  } cases[] = {
      {"end on the middle", {20, 0, 20, 10}, 1, 3},
      {"end on an end", {40, 10, 40, 30}, 1, 2},
      {"crossing", {20, 0, 20, 20}, 2, 1},
      {"apart", {50, 0, 50, 20}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet sheet;
    sheet.Place({0, 10, 40, 10});
    const unsigned long firstId = sheet.Wires().front()->GetId();
    sheet.Place(c.second);
    ASSERT_EQ(c.wires, static_cast<int>(sheet.Wires().size()));
    // The wire that was there first survives.
    EXPECT_EQ(firstId, sheet.Wires().front()->GetId());
    EXPECT_EQ(c.segments, sheet.Wires().front()->GetSegments()->GetCount());
  }
}

// The label rules of a wire merge. The reports are those of the net
// classes' reporter; their texts are the string table's.
TEST(PageConnectivity, WireMergeKeepsTheLabelThatWasThere) {
  {
    SCOPED_TRACE("CLK and two unlabelled wires");
    CKeepingReporter reporter(&CNetObject::SetReporter);
    Sheet sheet;
    CNetObject* clk = sheet.Wire({{0, 0, 20, 0}}, "CLK");
    sheet.Wire({{0, 20, 20, 20}});
    CNetObject* given = sheet.Wire({{10, 0, 10, 20}});
    EXPECT_EQ(clk, sheet.page.MergeWires(given, &sheet.edits));
    ASSERT_EQ(1u, sheet.Wires().size());
    EXPECT_STREQ("CLK", clk->GetLabel());
    EXPECT_TRUE(reporter.texts.empty());
    EXPECT_EQ(2, sheet.edits.GetCount());  // both merged-away wires are kept for undo
  }
  {
    SCOPED_TRACE("B moved onto A");
    CKeepingReporter reporter(&CNetObject::SetReporter);
    Sheet sheet;
    CNetObject* a = sheet.Wire({{0, 0, 20, 0}}, "A");
    CNetObject* b = sheet.Wire({{20, 0, 40, 0}}, "B");
    EXPECT_EQ(a, sheet.page.MergeWires(b, &sheet.edits));
    EXPECT_STREQ("A", a->GetLabel());
    ASSERT_EQ(2u, reporter.texts.size());
    EXPECT_EQ("Labeled wires merged. Label: A - selected as resulting label.", reporter.texts[0]);
    EXPECT_EQ("Labeled wires merged. Label: B - not used.", reporter.texts[1]);
    // B's segment continues A's in line with nothing else at the meeting
    // point: the two became one segment, which shows the merged name once.
    EXPECT_EQ((std::vector<std::string>{"A"}), ShownLabels(a));
    EXPECT_EQ(1, a->GetSegments()->GetCount());
    EXPECT_TRUE(b->GetFlags() & SCHOBJ_RETIRED);
  }
  {
    SCOPED_TRACE("the same label in another case");
    CKeepingReporter reporter(&CNetObject::SetReporter);
    Sheet sheet;
    CNetObject* a = sheet.Wire({{0, 0, 20, 0}}, "data");
    EXPECT_EQ(a, sheet.page.MergeWires(sheet.Wire({{20, 0, 40, 0}}, "DATA"), &sheet.edits));
    EXPECT_TRUE(reporter.texts.empty());
  }
  {
    SCOPED_TRACE("nothing touches");
    Sheet sheet;
    sheet.Wire({{0, 0, 20, 0}});
    EXPECT_EQ(nullptr, sheet.page.MergeWires(sheet.Wire({{0, 10, 20, 10}}), &sheet.edits));
    EXPECT_EQ(2u, sheet.Wires().size());
  }
}

// A wire of an earlier edit level is not changed: its editable copy at the
// current level takes the other in.
TEST(PageConnectivity, AnOlderWireIsMergedThroughItsEditCopy) {
  Sheet sheet;
  CNetObject* old = sheet.Wire({{0, 0, 20, 0}});
  sheet.page.NextLevel();
  CNetObject* given = sheet.Wire({{20, 0, 40, 0}});
  CNetObject* survivor = sheet.page.MergeWires(given, &sheet.edits);
  ASSERT_NE(nullptr, survivor);
  EXPECT_NE(old, survivor);
  EXPECT_EQ(old->GetId(), survivor->GetId());
  EXPECT_EQ(sheet.page.GetEditLevel(), survivor->GetEditStamp());
  EXPECT_TRUE(old->GetFlags() & SCHOBJ_SUPERSEDED);
  EXPECT_EQ(1, old->GetSegments()->GetCount());
  // The two lie end to end in line: one segment from 0 to 40.
  ASSERT_EQ(1, survivor->GetSegments()->GetCount());
  auto* joined = static_cast<CConnPoint*>(survivor->GetSegments()->GetHead()->data);
  EXPECT_EQ(CSchPoint(0, 0), joined->GetStart());
  EXPECT_EQ(CSchPoint(40, 0), joined->GetEnd());
}

// Unlabelled buses go into labelled ones, whichever was placed first.
TEST(PageConnectivity, ALabelledBusKeepsItsName) {
  for (bool labelledFirst : {true, false}) {
    SCOPED_TRACE(labelledFirst ? "labelled bus placed first" : "unlabelled bus placed first");
    Sheet sheet;
    CNetObject* first = sheet.Bus({{0, 0, 40, 0}}, labelledFirst ? "D[0-7]" : nullptr);
    CNetObject* given = sheet.Bus({{40, 0, 40, 40}}, labelledFirst ? nullptr : "D[0-7]");
    CNetObject* survivor = sheet.page.MergeBuses(given, &sheet.edits);
    CNetObject* bus = survivor ? survivor : given;
    EXPECT_EQ(1, sheet.page.GetBusList()->GetCount());
    EXPECT_FALSE(bus->GetFlags() & SCHOBJ_RETIRED);
    EXPECT_STREQ("D[0-7]", bus->GetLabel());
    EXPECT_EQ(2, bus->GetSegments()->GetCount());
    EXPECT_TRUE((first->GetFlags() & SCHOBJ_RETIRED) || (given->GetFlags() & SCHOBJ_RETIRED));
  }
}

TEST(PageConnectivity, NamesInUseOnThePage) {
  Sheet sheet;
  CNetObject* bus = sheet.Bus({{0, 0, 40, 0}}, "D[0-7]");
  CNetObject* wire = sheet.Wire({{0, 20, 40, 20}}, "CLK");
  CSymbol* global = sheet.Symbol("GLOBAL", 'g', {"*"});
  CPortInstance* port = sheet.Port(global, "RESET", 60, 60);
  struct Case {
    CSchObject* asking;
    const char* name;
    bool used;
  } cases[] = {
      {nullptr, "D3", true},   {wire, "D3", true},    {bus, "D3", false}, {nullptr, "D8", false},
      {nullptr, "clk", true},  {wire, "CLK", false},  {bus, "RESET", true}, {port, "RESET", false},
      {nullptr, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.used, sheet.page.IsNameUsed(c.asking, c.name));
  }
}

TEST(PageConnectivity, PortNamesAndHiddenPinNets) {
  CKeepingReporter reporter(&CSymbolInstance::SetReporter);
  Sheet sheet;
  CSymbol* hier = sheet.Symbol("IF_IN", 'h', {"*"});
  CSymbol* global = sheet.Symbol("GLOBAL", 'g', {"*"});
  CSymbol* gate = sheet.Symbol("7400", 'p', {"A", "Y", "VDD"});
  sheet.Port(hier, "IN", 0, 0);
  CPortInstance* second = sheet.Port(hier, "in", 0, 50);
  Append(second->GetAttributes(), new CAttribute(CAttribute::WK_STIMULUS, "S1", 13));
  sheet.Port(hier, nullptr, 0, 100);
  sheet.Port(global, "VCC", 0, 150);
  sheet.Port(global, "vcc", 0, 200);
  auto part = [&](const char* refdes, const char* vdd) {
    CPartInstance* p = new CPartInstance("7400", gate, "h", 100, 100, sheet.page.NextObjectId(), &sheet.page);
    Append(p->GetAttributes(), new CAttribute(CAttribute::WK_REFDES, refdes, 13));
    Append(p->GetAttributes(), new CAttribute("ipin(VDD)", vdd));
    // An ipin attribute for a name that is no pin of the symbol is not looked at.
    Append(p->GetAttributes(), new CAttribute("ipin(VEE)", ""));
    sheet.page.GetPartList()->AddTail(p);
  };
  part("U1", "+5V");

  std::vector<std::string> globals, names;
  CPtrDList ports;
  EXPECT_EQ(0, sheet.page.CollectPortNames(&globals, &ports, &names, 0));
  EXPECT_EQ((std::vector<std::string>{"VCC", "+5V"}), globals);
  EXPECT_TRUE(names.empty());
  // One port named IN: the copy of the one with a stimulus.
  ASSERT_EQ(1, ports.GetCount());
  CSchObject* kept = static_cast<CSchObject*>(ports.GetHead()->data);
  EXPECT_STREQ("S1", GetAttrValueById(kept->GetAttributes(), CAttribute::WK_STIMULUS));
  EXPECT_NE(second, kept);
  delete kept;
  ports.RemoveAll();

  // With unnamed ports included the unnamed one is listed too; without an
  // interface list the names are collected once.
  EXPECT_EQ(0, sheet.page.CollectPortNames(nullptr, &ports, nullptr, 1));
  EXPECT_EQ(2, ports.GetCount());
  for (CPtrDListNode* n = ports.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
  EXPECT_EQ(0, sheet.page.CollectPortNames(nullptr, nullptr, &names, 1));
  EXPECT_EQ((std::vector<std::string>{"IN"}), names);

  // A hidden pin without a net: reported with the designator and the pin,
  // and the result says so; the collection goes on.
  part("U2", "");
  globals.clear();
  EXPECT_EQ(2937, sheet.page.CollectPortNames(&globals, nullptr, nullptr, 0));
  ASSERT_EQ(1u, reporter.texts.size());
  EXPECT_EQ("Part 'U2' has a hidden pin 'VDD' that is not assigned to any net", reporter.texts[0]);
  EXPECT_EQ((std::vector<std::string>{"VCC", "+5V"}), globals);
}

// Segments placed one by one at random: the page keeps one wire per
// connected piece of what was placed. The pieces are found by networkx from
// the placed segments alone; the partition of the page's segments by wire
// is checked against the touch graph of those segments too. A second run
// also places segments along others (they fuse): there only the partition
// of the page's own segments is checked.
TEST(PageConnectivity, PlacedSegmentsLeaveOneWirePerConnectedPiece) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("networkx"), "python3-networkx");
  kstv::testing::TestDir dir;
  const std::string path = dir.host("placed.txt");
  std::ofstream out(path);
  int blocks = 0;
  for (unsigned seed = 1; seed <= 600; ++seed) {
    const bool fusing = seed > 300;
    std::mt19937 gen(seed);
    auto rand = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    Sheet sheet;
    std::vector<Seg> placed;
    const int count = rand(1, 14);
    for (int i = 0; i < count; ++i) {
      // Horizontal, vertical or diagonal on a small grid, so that ends land
      // on ends and on middles and segments cross. A segment lying along
      // another, or continuing it in line, fuses with it and its ends vanish
      // into the longer line, so the placed segments would no longer
      // describe the page: none is placed in line with another it touches.
      const int x = rand(0, 6), y = rand(0, 6), len = rand(1, 4), kind = rand(0, 2);
      const Seg g{x, y, kind == 1 ? x : x + len, kind == 0 ? y : y + len};
      const CSchPoint a(g.x1, g.y1);
      CWireConnPoint probe(&a);
      probe.SetEnd(CSchPoint(g.x2, g.y2));
      bool along = false;
      for (const Seg& h : placed) {
        const CSchPoint b(h.x1, h.y1);
        CWireConnPoint other(&b);
        other.SetEnd(CSchPoint(h.x2, h.y2));
        along = along || probe.IsCollinearWith(&other);
      }
      if (along && !fusing) continue;
      placed.push_back(g);
      sheet.Place(g);
    }
    out << "state " << seed << '\n';
    for (const Seg& g : fusing ? std::vector<Seg>{} : placed) out << "placed " << g.x1 << ' ' << g.y1 << ' ' << g.x2 << ' ' << g.y2 << '\n';
    out << "wires " << sheet.Wires().size() << '\n';
    for (CNetObject* w : sheet.Wires()) {
      for (CPtrDListNode* n = w->GetSegments()->GetHead(); n; n = n->next) {
        CConnPoint* s = static_cast<CConnPoint*>(n->data);
        if (s->GetFlags() & SCHOBJ_RETIRED) continue;
        out << s->GetStart().x << ' ' << s->GetStart().y << ' ' << s->GetEnd().x << ' ' << s->GetEnd().y << ' '
            << w->GetId() << '\n';
      }
    }
    out << "end\n";
    ++blocks;
  }
  out.close();
  const std::string script = std::string(KSTV_SCH_TEST_DIR) + "/objects/tests/net_components.py";
  std::string result;
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", script, path}, &result, true)) << result;
  EXPECT_NE(std::string::npos, result.find("checked " + std::to_string(blocks))) << result;
  EXPECT_EQ(std::string::npos, result.find("mismatch")) << result.substr(0, 2000);
}


// A part placed with a pin on the crossing of two wires splits both there
// and ties both to the pin; the split wire then touches the other at the
// new ends, so the two become one wire. The other pin lies on no wire.
TEST(PageConnectivity, APinSplittingAWireMergesWhatNowTouchesIt) {
  Sheet sheet;
  sheet.Place({0, 0, 100, 0});
  sheet.Place({50, -50, 50, 50});
  ASSERT_EQ(2u, sheet.Wires().size()) << "a crossing joins nothing";
  // Pins at (0,10) and (0,20) of the symbol; the part at (50,-10) puts the
  // first on the crossing point (50,0), the second at (50,10) on the upright
  // wire's middle as well.
  CSymbol* symbol = sheet.Symbol("R", 'p', {"1", "2"});
  CPartInstance* part = new CPartInstance("R", symbol, "h", 50, -10, sheet.page.NextObjectId(), &sheet.page);
  part->AttachToPage(&sheet.page, 0);
  std::vector<CNetObject*> live;
  for (CNetObject* w : sheet.Wires())
    if (!(w->GetFlags() & SCHOBJ_RETIRED)) live.push_back(w);
  ASSERT_EQ(1u, live.size());
  int segments = 0;
  for (CPtrDListNode* n = live.front()->GetSegments()->GetHead(); n; n = n->next)
    if (!(static_cast<CSchObject*>(n->data)->GetFlags() & SCHOBJ_RETIRED)) ++segments;
  // The level wire in two at x=50; the upright one in three at y=0 and y=10.
  EXPECT_EQ(5, segments);
}

// The named-object search over one list: the first object the page shows
// whose own name matches without regard to case; none for a name no object
// carries, for a null name, or in a list that holds no such object.
TEST(PageConnectivity, TheNamedObjectOfAListIsTheFirstOfThatName) {
  Sheet sheet;
  CNetObject* lower = sheet.Wire({{0, 0, 40, 0}}, "clk");
  CNetObject* upper = sheet.Wire({{0, 20, 40, 20}}, "CLK");
  CNetObject* data = sheet.Wire({{0, 40, 40, 40}}, "DATA");
  CNetObject* bus = sheet.Bus({{0, 60, 40, 60}}, "D[0-7]");
  CPageObjList* wires = sheet.page.GetWireList();
  const struct {
    CPageObjList* list;
    const char* name;
    CSchObject* found;
  } cases[] = {
      {wires, "CLK", lower}, {wires, "clk", lower}, {wires, "data", data}, {wires, "D[0-7]", nullptr},
      {sheet.page.GetBusList(), "d[0-7]", bus},    {wires, "CL", nullptr}, {wires, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(FindNamedObject(c.list, c.name), c.found);
  }
  (void)upper;
}

}  // namespace page_connectivity_test
}  // namespace
