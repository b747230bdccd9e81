// The marker's expressions on a page of parts, wires, ports and a bus, as
// worked out by hand from the expression rules: a node voltage is the
// net's label (or port LABEL, or the part pin it leads to) behind the
// hierarchy path text "HB1."; a current is I(ref) or -I(ref) by the pin of
// a two-terminal device, I<pin>(ref) on a semiconductor, and the source of
// a three-pin MOSFET adds its bulk current; a pair is V(plus,minus); a bus
// is braced with its ranges written a:b.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/marker.h"
#include "schematic/links/marker_traces.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/viewpoint.h"
#include "schematic/sheets/wire.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace marker_test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A net name longer than any short expression buffer.
const std::string kLongLabel(150, 'N');
const std::string kLongBlockText = "HB1." + kLongLabel;

// The page (coordinates in page units; every part's pins are 40 apart on
// its row):
//   R1 (R template) pins 1 (100,100), 2 (140,100)
//   Q1 (Q template) pins C (100,200), B (140,200), E (180,200)
//   M1 (M template) pins D (100,300), G (140,300), S (180,300)
//   M2 (M template, four pins) pins D G S B from (100,400); S at (180,400)
//   X1 (X template) pins 1 (100,500), 2 (140,500)
//   wire OUT (300,100)-(400,100)
//   unlabelled wire (300,200)-(400,200) ending on pin 1 of R2 at (400,200)
//   unlabelled wire (300,300)-(400,300) from the global port VCC at (300,300)
//   unlabelled wire (300,400)-(400,400) from the interface port A at (300,400)
//   bus D[0-7] (300,500)-(400,500)
//   unlabelled wire (300,600)-(400,600) that leads nowhere
//   wire (300,700)-(400,700) labelled with 150 characters
class MarkerExpressions : public ::testing::Test {
 protected:
  void SetUp() override {
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    design.MarkLoaded(1);
    CSymbol* res = Symbol("RES", 'p', {"1", "2"}, {{"REFDES", "R?"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}});
    // Package pins 11 and 12 and a package reference: the tool form's
    // names.
    res->GetPin(0)->SetPinNumber("11");
    res->GetPin(1)->SetPinNumber("12");
    Own(Place(res, 100, 100, "R1"), CAttribute::WK_PKGREF, "R1");
    Place(res, 400, 200, "R2");
    Place(Symbol("NPN", 'p', {"C", "B", "E"}, {{"REFDES", "Q?"}, {"TEMPLATE", "Q^@REFDES %C %B %E @MODEL"}}), 100, 200,
          "Q1");
    Place(Symbol("NMOS3", 'p', {"D", "G", "S"}, {{"REFDES", "M?"}, {"TEMPLATE", "M^@REFDES %D %G %S %S @MODEL"}}),
          100, 300, "M1");
    Place(Symbol("NMOS4", 'p', {"D", "G", "S", "B"}, {{"REFDES", "M?"}, {"TEMPLATE", "M^@REFDES %D %G %S %B"}}), 100,
          400, "M2");
    Place(Symbol("SUB", 'p', {"1", "2"}, {{"REFDES", "X?"}, {"TEMPLATE", "X^@REFDES %1 %2 sub"}}), 100, 500, "X1");
    Wire(300, 100, "OUT");
    Wire(300, 200, nullptr);
    Wire(300, 300, nullptr);
    Wire(300, 400, nullptr);
    Wire(300, 600, nullptr);
    Wire(300, 700, kLongLabel.c_str());
    Port(Symbol("GLOBAL", 'g', {"VCC"}, {{"LABEL", "VCC"}}), 300, 300);
    Port(Symbol("IFPORT", 'h', {"A"}, {{"LABEL", "A"}}), 300, 400);
    auto* bus = new CBusSeg;
    bus->SetId(page->NextObjectId(), nullptr);
    CSchPoint a(300, 500);
    auto* segment = new CNamedConnPoint(&a);
    segment->SetEnd(CSchPoint(400, 500));
    segment->SetId(page->NextObjectId(), nullptr);
    Append(segment->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, "D[0-7]", 13));
    bus->AddSegment(segment);
    bus->AttachToPage(page, 0);
    block.Append("HB1");
  }

  CSymbol* Symbol(const char* name, char type, const std::vector<std::string>& pins, const Pairs& attrs) {
    symbols.emplace_back(MakeTestSymbol(name, type, attrs, CSchRect(0, 0, 10, 10)));
    int x = 0;
    for (const std::string& p : pins) {
      AddTestPin(symbols.back().get(), p.c_str(), x, 0);
      x += 40;
    }
    return symbols.back().get();
  }
  static void Own(CPartInstance* o, int index, const char* value) {
    auto* a = new CAttribute(index, value, 13);
    a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
    o->AddAttribute(a);
  }
  CPartInstance* Place(CSymbol* symbol, int x, int y, const char* refdes) {
    auto* part = new CPartInstance(symbol->GetName(), symbol);
    part->SetId(page->NextObjectId(), nullptr);
    Own(part, CAttribute::WK_REFDES, refdes);
    const int delta[2] = {x, y};
    part->Move(delta);
    part->AttachToPage(page, 0);
    return part;
  }
  void Port(CSymbol* symbol, int x, int y) {
    auto* port = new CPortInstance(symbol->GetName(), symbol);
    port->SetId(page->NextObjectId(), nullptr);
    const int delta[2] = {x, y};
    port->Move(delta);
    port->AttachToPage(page, 0);
  }
  void Wire(int x, int y, const char* label) {
    // Wires take ids of their own, far above the design's.
    CWireSeg* wire = AddTestWire(page, {CSchRect(x, y, x + 100, y)}, &wireIds);
    if (label) delete wire->SetLabel(static_cast<CConnPoint*>(wire->GetSegments()->GetHead()->data), &design, page, label);
    // The pins on it join it.
    for (CPtrDListNode* n = page->GetPartList()->GetHead(); n; n = n->next)
      static_cast<CPartBase*>(n->data)->ConnectNetSegment(wire, page, nullptr);
  }
  CSymbol* MarkerSymbol(const char* type) {
    symbols.emplace_back(MakeTestSymbol(type, 'e', {{"MARKERTYPE", type}}, CSchRect(0, 0, 10, 10)));
    AddTestPin(symbols.back().get(), "1", 0, 0);
    return symbols.back().get();
  }
  // A marker of the kind at (x, y) with its own attributes; the page's
  // answer to its placing in *placed.
  CMarker* Mark(const char* type, int x, int y, const Pairs& attrs = {}, int* placed = nullptr) {
    auto* marker = new CMarker(type, MarkerSymbol(type));
    for (const auto& [n, v] : attrs) {
      auto* a = new CAttribute(n.c_str(), v.c_str());
      a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
      Append(marker->GetAttributes(), a);
    }
    marker->SetId(page->NextObjectId(), nullptr);
    const int delta[2] = {x, y};
    marker->Move(delta);
    const int rc = marker->AttachToPage(page, 0);
    if (placed) *placed = rc;
    return marker;
  }

  TestSchematic design;
  CSchPage* page = nullptr;
  std::vector<std::unique_ptr<CSymbol>> symbols;
  CHierPath top;
  CHierPath block;
  unsigned long wireIds = 100000;
};

struct Case {
  const char* type;
  int x, y;
  Pairs attrs;
  const char* topText;    // at the top of the hierarchy
  const char* blockText;  // inside block HB1
  int code;               // both places
};

TEST_F(MarkerExpressions, EachKindGivesItsExpressionAtTheTopAndInsideABlock) {
  const Case cases[] = {
      // Node voltages: a labelled net, a part pin, a pin through an
      // unlabelled wire, a global port (never prefixed), an interface
      // port (the path's last '.' becomes ':').
      {"NODE", 350, 100, {}, "OUT", "HB1.OUT", 0},
      {"NODE", 140, 100, {}, "R1:2", "HB1.R1:2", 0},
      {"NODE", 350, 200, {}, "R2:1", "HB1.R2:1", 0},
      {"NODE", 350, 300, {}, "VCC", "VCC", 0},
      {"NODE", 350, 400, {}, "A", "HB1:A", 0},
      {"VIEWPOINT", 350, 100, {}, "OUT", "HB1.OUT", 0},
      {"NODE", 350, 100, {{"FUNCTION", "DB"}}, "DB(OUT)", "DB(HB1.OUT)", 0},
      // A bus: braced, its range written with ':'.
      {"NODE", 350, 500, {}, "{D[0:7]}", "{HB1.D[0:7]}", 0},
      {"NODE", 350, 500, {{"FUNCTION", "DB"}}, "DB({D[0:7]})", "DB({HB1.D[0:7]})", 0},
      // Currents.
      {"CURRENT", 100, 100, {}, "I(R1)", "I(HB1.R1)", 0},
      {"CURRENT", 140, 100, {}, "-I(R1)", "-I(HB1.R1)", 0},
      {"CURRENT", 140, 100, {{"FUNCTION", "M"}}, "-IM(R1)", "-IM(HB1.R1)", 0},
      {"CURRENT", 100, 200, {}, "IC(Q1)", "IC(HB1.Q1)", 0},
      {"CURRENT", 180, 300, {}, "(IS(M1)+IB(M1))", "(IS(HB1.M1)+IB(HB1.M1))", 0},
      {"CURRENT", 140, 300, {}, "IG(M1)", "IG(HB1.M1)", 0},
      {"CURRENT", 180, 400, {}, "IS(M2)", "IS(HB1.M2)", 0},
      {"CURRENT", 100, 500, {}, "", "", CMarker::kNotOnDevicePin},
      {"CURRENT", 350, 100, {}, "", "", CMarker::kNotOnDevicePin},
      // A device.
      {"DEVICE", 100, 200, {}, "Q1", "HB1.Q1", 0},
      // A long name is kept whole.
      {"NODE", 350, 700, {}, kLongLabel.c_str(), kLongBlockText.c_str(), 0},
      // Nothing named: a wire that leads nowhere, or no connection.
      {"NODE", 350, 600, {}, "", "", CMarker::kUnlabelledWire},
      {"NODE", 700, 700, {}, "", "", CMarker::kUnconnected},
  };
  for (const Case& c : cases) {
    CMarker* marker = Mark(c.type, c.x, c.y, c.attrs);
    std::string text = "x";
    EXPECT_EQ(marker->Expression(page, &top, &text, true), c.code) << c.type << " " << c.x << "," << c.y;
    EXPECT_EQ(text, c.topText) << c.type << " " << c.x << "," << c.y;
    EXPECT_EQ(marker->Expression(page, &block, &text, true), c.code) << c.type << " " << c.x << "," << c.y;
    EXPECT_EQ(text, c.blockText) << c.type << " " << c.x << "," << c.y;
  }
}

// The tool form names a part pin by its package reference and pin number,
// skips parts without a package reference and interface ports, and keeps
// nets and global ports as they are.
TEST_F(MarkerExpressions, TheToolFormNamesPackagePins) {
  struct ToolCase {
    int x, y;
    const char* text;
    int code;
  };
  const ToolCase cases[] = {
      {140, 100, "HB1.R1:12", 0},
      // R2 has no package reference: its pin, and the unnamed wire that
      // leads only to it, name nothing.
      {400, 200, "", CMarker::kUnlabelledWire},
      {350, 100, "HB1.OUT", 0},
      {350, 300, "VCC", 0},
      {350, 400, "", CMarker::kUnlabelledWire},
  };
  for (const ToolCase& c : cases) {
    CMarker* marker = Mark("NODE", c.x, c.y);
    std::string text = "x";
    EXPECT_EQ(marker->Expression(page, &block, &text, false), c.code) << c.x << "," << c.y;
    EXPECT_EQ(text, c.text) << c.x << "," << c.y;
  }
}

// A differential pair: the "+" side's text comes first whichever side is
// asked; without its other side a marker gives 2848, and the viewer is
// told nothing about a marker meant for another tool.
TEST_F(MarkerExpressions, APairGivesVPlusMinusFromEitherSideAndMissesALoneHalf) {
  CMarker* plus = Mark("VOLTAGEDIFF", 350, 100, {{"LABEL", "P1"}, {"NODE", "+"}});
  CMarker* minus = Mark("VOLTAGEDIFF", 140, 100, {{"LABEL", "p1"}, {"NODE", "-"}});
  CMarker* lone = Mark("VOLTAGEDIFF", 350, 300, {{"LABEL", "P2"}, {"NODE", "-"}});
  std::string text;
  EXPECT_EQ(plus->FindPartner(page), minus);
  EXPECT_EQ(minus->FindPartner(page), plus);
  EXPECT_EQ(plus->Expression(page, &top, &text, true), 0);
  EXPECT_EQ(text, "V(OUT,R1:2)");
  EXPECT_EQ(minus->Expression(page, &block, &text, true), 0);
  EXPECT_EQ(text, "V(HB1.OUT,HB1.R1:2)");
  EXPECT_EQ(lone->Expression(page, &top, &text, true), CMarker::kPairSideMissing);
  EXPECT_EQ(text, "");
  // The partner leaves the page: the other half is alone now.
  minus->DetachFromPage(page, 0);
  EXPECT_EQ(plus->Expression(page, &top, &text, true), CMarker::kPairSideMissing);
  // Sides are set only on pair markers.
  CMarker* node = Mark("NODE", 350, 100);
  EXPECT_EQ(node->SetSide("+"), nullptr);
  EXPECT_EQ(node->FindPartner(page), nullptr);
  EXPECT_STREQ(lone->SetSide("+"), "+");
  EXPECT_STREQ(GetAttrValueById(lone->GetAttributes(), CAttribute::WK_NODE), "+");
  delete minus;
}

// PROBEVAR holds the expression with the colour name behind ";;"; the
// ".zovad" line of a current into pin 2 writes the sign as a blank.
TEST_F(MarkerExpressions, TheStoredExpressionCarriesTheColourAndTheZovadLineDropsTheSign) {
  CMarker* marker = Mark("CURRENT", 140, 100);
  EXPECT_EQ(marker->UpdateZovadVar(page, &top), 0);
  EXPECT_STREQ(GetAttrValueById(marker->GetAttributes(), CAttribute::WK_PROBEVAR), "-I(R1)");
  marker->SetColour(0x0000FF, "red");
  EXPECT_EQ(marker->UpdateZovadVar(page, &top), 0);
  EXPECT_STREQ(GetAttrValueById(marker->GetAttributes(), CAttribute::WK_PROBEVAR), "-I(R1);;red");
  marker->ClearColour();
  EXPECT_EQ(marker->UpdateZovadVar(page, &block), 0);
  EXPECT_STREQ(GetAttrValueById(marker->GetAttributes(), CAttribute::WK_PROBEVAR), "-I(HB1.R1)");

  // The alias line of R1 names its device R_R1, as the netlist writer
  // writes it.
  design.aliasTable->AddLines("R_R1    R1(1=IN 2=OUT )\n");
  CZovadMarkerList markers;
  markers.push_back(std::make_unique<CZovadMarkerRecord>());
  ASSERT_EQ(marker->Expression(page, &top, &markers.back()->expression, true), 0);
  kstv::testing::TestDir dir;
  {
    CManagedFile file(CPathName(dir.win("z.cir").c_str()), "wt");
    EXPECT_EQ(WriteZovadLines(markers, &design, &file), 0);
  }
  EXPECT_EQ(dir.read("z.cir"), ".zovad I(R_R1) \n");
}

// Names: a new marker takes the next "MARKER?" name, a given name is
// taken as it is, and a LABEL the user fixed stays.
TEST_F(MarkerExpressions, NamesComeFromThePatternOrTheCallerUnlessTheUserFixedThem) {
  CMarker* first = Mark("NODE", 350, 100);
  CMarker* second = Mark("NODE", 350, 100);
  EXPECT_STREQ(first->SetName(page, nullptr), "MARKER1");
  EXPECT_STREQ(second->SetName(page, nullptr), "MARKER2");
  EXPECT_STREQ(second->SetName(page, "OUTV"), "OUTV");
  EXPECT_STREQ(GetAttrValueById(second->GetAttributes(), CAttribute::WK_LABEL), "OUTV");
  CAttribute* label = FindAttrById(first->GetAttributes(), CAttribute::WK_LABEL, 0);
  label->SetAttrFlags(label->GetAttrFlags() | CAttribute::kUserValue);
  EXPECT_EQ(first->SetName(page, "OTHER"), nullptr);
  EXPECT_STREQ(GetAttrValueById(first->GetAttributes(), CAttribute::WK_LABEL), "MARKER1");
  EXPECT_TRUE(first->MatchesTool(nullptr));
  EXPECT_FALSE(first->MatchesTool("XILINX"));
  CMarker* meant = Mark("NODE", 350, 100, {{"TOOL", "xilinx"}});
  EXPECT_TRUE(meant->MatchesTool("XILINX"));
  EXPECT_FALSE(meant->MatchesTool(nullptr));
}

// A name the marker gives its LABEL is the program's: the page file marks
// it program-assigned ('a'), so a later renaming by the program may change
// it, where a name the user typed ('x') stays.
TEST_F(MarkerExpressions, ANameTheMarkerGivesIsMarkedProgramAssigned) {
  CMarker* marker = Mark("NODE", 350, 100);
  ASSERT_STREQ(marker->SetName(page, "OUTV"), "OUTV");
  CAttribute* label = FindAttrById(marker->GetAttributes(), CAttribute::WK_LABEL, 0);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetAttrFlags() & (CAttribute::kAnnotated | CAttribute::kUserValue), CAttribute::kAnnotated);
  kstv::testing::TestDir dir;
  {
    CManagedFile file(CPathName(dir.win("label.txt").c_str()), "wt");
    ASSERT_EQ(WriteAttributes(marker->GetAttributes(), &file, CAttribute::kSharedMask), 0);
  }
  // The record's second field begins with the kind letter.
  const std::string records = dir.read("label.txt");
  const std::size_t end = records.find("=OUTV\n");
  ASSERT_NE(end, std::string::npos) << records;
  const std::size_t start = records.rfind('\n', end);
  const std::string record = records.substr(start == std::string::npos ? 0 : start + 1);
  char kind[8] = "";
  ASSERT_EQ(std::sscanf(record.c_str(), "a %*d %7s", kind), 1) << record;
  EXPECT_EQ(kind[0], 'a') << record;
}

// A marker with a COLOR draws its symbol's body (the test symbol's box) in
// its colour while the marker element is shown; without COLOR, or with the
// element hidden, the body keeps the symbol's own colour. Pins stay pins.
TEST_F(MarkerExpressions, AColouredMarkerDrawsItsLinesInItsColour) {
  CMarker* marker = Mark("NODE", 350, 100);
  CRecordingDevice device;
  CCurrentDeviceScope scope{&device};
  auto lineColours = [&] {
    device.Clear();
    marker->Draw(nullptr);
    std::vector<COLORREF> out;
    for (const RecordedCall& call : device.Calls())
      if (call.name == "DrawRect") out.push_back(call.lineColor);
    return out;
  };
  const std::vector<COLORREF> own = lineColours();
  ASSERT_FALSE(own.empty());
  ASSERT_NE(own.front(), 0x00FF00u);
  marker->SetColour(0x00FF00, "Green");
  EXPECT_EQ(lineColours(), std::vector<COLORREF>{0x00FF00u});
  CDisplayElement& element = GetDisplayMap().GetItem(DE_MARKER);
  const int shown = element.m_display;
  element.m_display = 0;
  EXPECT_EQ(lineColours(), own);
  element.m_display = shown;
  marker->ClearColour();
  EXPECT_EQ(lineColours(), own);
}

// The viewer as the editing tools reach it: what it was sent, in order.
struct RecordingViewer : IZovadViewerLink {
  void AddTrace(const ZovadTrace& trace, const char* file, const char* net) override {
    sent.push_back("trace " + trace.expression + " [" + trace.displayName + "] " + file + " " + net);
  }
  void BeginBatch() override { sent.push_back("begin"); }
  void SendBatch() override { sent.push_back("send"); }
  void BeginDeleteBatch() override { sent.push_back("begin delete"); }
  void SendDeleteBatch() override { sent.push_back("send delete"); }
  std::vector<std::string> sent;
};

// Placing a pair, a node marker inside block HB1 and deleting it, as the
// placing and delete code drive the installed source: the first side of
// the pair sends nothing (its other side is missing), the second sends the
// pair in the chosen colour; viewpoints and markers of other tools send
// nothing.
TEST_F(MarkerExpressions, TheInstalledSourceGivesThePlacingCodeEachMarkersTrace) {
  CMarkerTraces traces;
  // A design without a file has no data file to show traces of.
  ZovadTrace unsaved;
  EXPECT_EQ(traces.Describe(Mark("NODE", 350, 100, {{"LABEL", "N"}}), page, &unsaved), -1);
  kstv::testing::TestDir dir;
  dir.write("work/amp.sch", "x\n");
  design.file = new CManagedFile(CPathName(dir.win("work/amp.sch").c_str()), "r");
  const std::string file = dir.win("work/amp.sch");
  RecordingViewer viewer;
  traces.chooser = [](std::string* name) {
    *name = "Red";
    return 0x0000FF;
  };
  IZovadViewerLink* previousViewer = SetZovadViewerLink(&viewer);
  IMarkerTraceSource* previousSource = GetMarkerTraceSource();
  traces.Install(true);
  ASSERT_EQ(GetMarkerTraceSource(), &traces);
  CSchEditController controller(nullptr);
  controller.GetPageContext()->shownSchematic = &design;
  controller.GetPageContext()->currentPage = page;

  CMarker* plus = Mark("VOLTAGEDIFF", 350, 100);
  CMarker* minus = Mark("VOLTAGEDIFF", 140, 100);
  CSchEditController::BeginZovadBatch();
  EXPECT_TRUE(traces.IsFirstSideOfPair(plus));
  traces.BindToNet(plus, page, nullptr);
  EXPECT_EQ(controller.ZovadObject(plus, 1), 2);
  traces.BindToNet(minus, page, GetAttrValueById(plus->GetAttributes(), CAttribute::WK_LABEL));
  EXPECT_EQ(controller.ZovadObject(minus, 1), 0);
  CSchEditController::SendZovadBatch();
  EXPECT_STREQ(GetAttrValueById(plus->GetAttributes(), CAttribute::WK_NODE), "+");
  EXPECT_STREQ(GetAttrValueById(minus->GetAttributes(), CAttribute::WK_NODE), "-");
  EXPECT_STREQ(GetAttrValueById(minus->GetAttributes(), CAttribute::WK_LABEL), "MARKER1");
  EXPECT_EQ(traces.NetName(plus), "OUT");

  // The shown design is block HB1's: its path prefixes the node.
  design.SetHierPosition(&block, "HB1.");
  CMarker* node = Mark("NODE", 350, 100);
  traces.BindToNet(node, page, nullptr);
  EXPECT_FALSE(traces.IsFirstSideOfPair(node));
  EXPECT_EQ(controller.ZovadObject(node, 0), 0);
  CSchEditController::BeginZovadDeleteBatch();
  EXPECT_EQ(controller.ZovadItem(node), 0);
  CSchEditController::SendZovadDeleteBatch();

  // No trace: a viewpoint, a marker of another tool, an unnamed marker.
  symbols.emplace_back(MakeTestSymbol("VIEWPOINT", 'v', {{"MARKERTYPE", "VIEWPOINT"}}, CSchRect(0, 0, 10, 10)));
  AddTestPin(symbols.back().get(), "1", 0, 0);
  CViewpoint viewpoint("VIEWPOINT", symbols.back().get());
  ZovadTrace trace;
  EXPECT_EQ(traces.Describe(&viewpoint, page, &trace), -1);
  CMarker* other = Mark("NODE", 350, 100, {{"TOOL", "XILINX"}, {"LABEL", "X"}});
  EXPECT_EQ(traces.Describe(other, page, &trace), -1);
  EXPECT_EQ(traces.Describe(Mark("NODE", 350, 100), page, &trace), -1);
  EXPECT_EQ(traces.Describe(nullptr, page, &trace), -1);

  traces.Install(false);
  EXPECT_EQ(GetMarkerTraceSource(), nullptr);
  SetMarkerTraceSource(previousSource);
  SetZovadViewerLink(previousViewer);
  controller.GetPageContext()->shownSchematic = nullptr;
  controller.GetPageContext()->currentPage = nullptr;
  EXPECT_EQ(viewer.sent, (std::vector<std::string>{"begin", "trace V(OUT,R1:2) [Red] " + file + " ", "send",
                                                   "trace HB1.OUT [] " + file + " OUT", "begin delete",
                                                   "trace HB1.OUT [] " + file + " OUT", "send delete"}));
}

// Undo and redo given the view's hierarchy path make the probe text of the
// marker version they take out of view for that path, while it still meets
// its net: undo on the version the edit made (here with FUNCTION DB, so
// "DB(" + "HB1." + "OUT" + ")"), redo on the one it replaced ("HB1.OUT").
// The version brought back keeps its text; without a path nothing is made.
TEST_F(MarkerExpressions, UndoAndRedoMakeTheProbeTextOfTheMarkerTheyHideForTheViewsPath) {
  auto probe = [](CSchObject* o) { return std::string(GetAttrValueById(o->GetAttributes(), CAttribute::WK_PROBEVAR)); };
  for (const bool withPath : {true, false}) {
    CMarker* marker = Mark("NODE", 350, 100);
    CSchObject* copy = nullptr;
    {
      CPageEditScope scope(page);
      copy = marker->BeginEdit(page);
      ASSERT_NE(copy, nullptr);
      auto* function = new CAttribute("FUNCTION", "DB");
      function->SetAttrFlags(function->GetAttrFlags() | CAttribute::kInstance);
      Append(copy->GetAttributes(), function);
      scope.Accept();
    }
    EXPECT_EQ(probe(copy), "");
    ASSERT_EQ(page->Undo(withPath ? &block : nullptr), 1);
    page->ReleaseWorkSet();
    EXPECT_EQ(probe(copy), withPath ? "DB(HB1.OUT)" : "") << withPath;
    EXPECT_EQ(probe(marker), "") << withPath;
    ASSERT_EQ(page->Redo(withPath ? &block : nullptr), 1);
    page->ReleaseWorkSet();
    EXPECT_EQ(probe(marker), withPath ? "HB1.OUT" : "") << withPath;
    EXPECT_EQ(probe(copy), withPath ? "DB(HB1.OUT)" : "") << withPath;
  }
}

}  // namespace marker_test
}  // namespace
