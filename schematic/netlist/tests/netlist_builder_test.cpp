// The netlist builder over real design files opened through the program's
// registry: the parts and their designator checks, the nets the wires,
// junctions, ports and labels make, the hierarchy descent with its loop and
// missing-file errors, and the zovad markers. Every fixture is small enough
// that its nets follow from the drawing by hand; each test says how.
#include "schematic/netlist/netlist_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/mvrecord.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/netlist/part_collection.h"
#include "schematic/netlist/pin_checks.h"
#include "schematic/netlist/tests/netlist_test_support.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tool_output.h"

namespace {
namespace netlist_builder_test {

using kstv::testing::TestDir;
using Names = std::vector<std::string>;

// R: pins "1" at (0,0) and "2" at (40,0), a TEMPLATE so that the
// simulation run checks it; GLOBAL, OFFPAGE: one-pin ports of kinds g and
// o; IF_IN: an interface port; MARK: a node marker; VP: a viewpoint (no
// REFDES of its own).
std::string Library() {
  return LibraryText({
      {"R",
       "*symbol R\nd resistor\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=R?\n"
       "a 0 u 13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 1k\n@pins\n"
       "p 2 2 -2 hln 100 1 p 0 0 h\np 2 30 -2 hln 100 2 p 40 0 u\n@graphics 40 20 0 0 10\nr 0 0 -5 40 5\n"},
      {"GLOBAL",
       "*symbol GLOBAL\nd global port\n@type g\n@pins\np 0 0 0 hln 100 1 b 0 0 h\n"
       "@graphics 10 10 0 0 12\nr 0 -5 -5 5 5\n"},
      {"OFFPAGE",
       "*symbol OFFPAGE\nd off-page port\n@type o\n@pins\np 0 0 0 hln 100 1 b 0 0 h\n"
       "@graphics 10 10 0 0 12\nr 0 -5 -5 5 5\n"},
      {"IF_IN", PortSymbol("IF_IN", 'i')},
      {"RF",
       "*symbol RF\nd pins that float\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=R?\n"
       "a 0 u 13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 1k\n@pins\n"
       "p 2 2 -2 hln 100 1 p 0 0 h\na 0 u 0 0 0 10 hln 100 FLOAT=r\n"
       "p 2 30 -2 hln 100 2 p 40 0 u\na 0 u 0 0 0 10 hln 100 FLOAT=u\n@graphics 40 20 0 0 10\nr 0 0 -5 40 5\n"},
      {"BUF",
       "*symbol BUF\nd two-signal buffer\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=U?\n@pins\n"
       "p 2 2 -2 hln 100 Q[0:1] o 0 0 h\n@graphics 20 20 0 0 10\nr 0 0 -10 20 10\n"},
      {"RES",
       "*symbol RES\nd resistor\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=R?\n@pins\n"
       "p 2 2 -2 hln 100 1 p 0 0 h\np 2 30 -2 hln 100 2 p 40 0 u\n@graphics 40 20 0 0 10\nr 0 0 -5 40 5\n"},
      {"VP",
       "*symbol VP\nd viewpoint\n@type v\n@pins\np 0 0 0 hln 100 1 i 0 0 h\n@graphics 10 10 0 0 28\nr 0 0 0 10 10\n"},
      {"MARK",
       "*symbol MARK\nd marker\n@type e\n@attributes\na 0 u 13 0 0 0 hln 100 MARKERTYPE=NODE\n@pins\n"
       "p 0 0 0 hln 100 1 i 0 0 h\n@graphics 10 10 0 0 28\nr 0 0 0 10 10\n"},
  });
}

std::string Part(int id, const char* symbol, int x, int y, const std::string& refdes,
                 const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
  std::string text =
      "part " + std::to_string(id) + " " + symbol + " " + std::to_string(x) + " " + std::to_string(y) + " h\n";
  if (refdes != "-") text += "a 0 u 13 0 0 0 hln 100 REFDES=" + refdes + "\n";
  for (const auto& [n, v] : attributes) text += "a 0 u 13 0 0 0 hln 100 " + n + "=" + v + "\n";
  return text;
}
// A wire of one segment, labelled when label is not empty.
std::string Wire(int id, int x1, int y1, int x2, int y2, const std::string& label = "",
                 const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
  std::string text = "w " + std::to_string(id) + "\n";
  std::string own;
  if (!label.empty()) own += "a 0 s 13 0 0 0 hln 100 LABEL=" + label + "\n";
  for (const auto& [n, v] : attributes) own += "a 0 u 13 0 0 0 hln 100 " + n + "=" + v + "\n";
  return text + own + "s " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
         std::to_string(y2) + " " + std::to_string(id + 1000) + "\n" + own;
}
std::string Junction(int x, int y, const std::string& a, const std::string& b) {
  return "j " + std::to_string(x) + " " + std::to_string(y) + "\n+ " + a + "\n+ " + b + "\n";
}
std::string Page(int number, const std::string& ports, const std::string& parts, const std::string& conn,
                 const std::string& junctions) {
  return "*page " + std::to_string(number) + " 0 0 0 iA\n@ports\n" + ports + "@parts\n" + parts + "@conn\n" + conn +
         "@junction\n" + junctions + "@attributes\n@graphics\n";
}

class NetlistBuilder : public ::testing::Test {
 protected:
  NetlistBuilder() {
    NetlistRunState().Reset();
    dir.write("work/nl.slb", Library());
    builder.portList = &ports;
    builder.netList = &nets;
    builder.markerList = &markers;
    builder.opRequest = &opRequest;
  }
  ~NetlistBuilder() override {
    ReleaseKeptChildren();
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  std::string Write(const std::string& name, const std::vector<std::string>& blocks,
                    const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
    dir.write("work/" + name, DesignFileText(blocks, 5000, {"\"nl\" [.slb]"}, attributes));
    return dir.win("work/" + name);
  }
  CSchematic* Open(const std::string& path, std::uint32_t setup = 0) {
    CSchematic* design = nullptr;
    EXPECT_EQ(GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
    if (design) design->setupFlags = setup;
    return design;
  }
  int Build(CSchematic* design, int kind = CNetlistPart::kSimulationRun) {
    builder.kind = kind;
    return builder.Build(design, true, false, nullptr, nullptr, &parts);
  }
  // Every live net holding a pin, as its members sorted ("HB1.R2.1" for a
  // part pin, "@VCC" for a port member), the nets sorted.
  Names NetMembers() const {
    std::map<const CNetlistPin*, std::string> names;
    for (const auto& part : parts) {
      const char* refdes = FindByName(part->attributes, "REFDES");
      for (const auto& g : part->pinGroups)
        for (const auto& m : g->members) names[m.get()] = part->PathText() + (refdes ? refdes : "") + "." + m->name;
    }
    for (const auto& port : ports)
      for (const auto& m : port->pinGroup.members) names[m.get()] = "@" + m->name;
    Names out;
    for (const auto& net : nets.nets) {
      if (!net->IsLive() || net->pinLinks.empty()) continue;
      Names members;
      for (const auto& link : net->pinLinks) members.push_back(names.count(link->pin) ? names[link->pin] : "?");
      std::sort(members.begin(), members.end());
      std::string text;
      for (const std::string& m : members) text += (text.empty() ? "" : " ") + m;
      out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  Names RefDeses() const {
    Names out;
    for (const auto& part : parts) {
      const char* refdes = FindByName(part->attributes, "REFDES");
      out.push_back(part->PathText() + (refdes ? refdes : "?"));
    }
    return out;
  }
  // The messages whose text holds what.
  int Said(const std::string& what) const {
    return static_cast<int>(std::count_if(messages.texts.begin(), messages.texts.end(),
                                          [&](const std::string& t) { return t.find(what) != std::string::npos; }));
  }

  TestDir dir;
  netlist_test_support::KeptMessages messages;
  CNetlistPartList parts;
  CNetlistPortList ports;
  CNetlistNetList nets;
  CZovadMarkerList markers;
  int opRequest = 0;
  CNetlistBuilder builder;
};

// Page 1: R1 pin 2 (40,0) - wire MID - R2 pin 1 (100,0); R2 pin 2 (140,0)
// to a global port VCC. Page 2: R3 pin 1 (0,0) to another VCC port, R3
// pin 2 open. Nets by the drawing: {R1.2 R2.1} (MID), {R2.2 R3.1 and both
// VCC members}, and R1.1, R3.2 alone, each a floating pin of a part with a
// TEMPLATE: two 2492 warnings and the result 2402.
TEST_F(NetlistBuilder, WiresJunctionsAndGlobalPortsMakeTheNets) {
  CSchematic* design = Open(
      Write("top.sch", {Page(1, PortRecord(20, "GLOBAL", 140, 0, "VCC"),
                             Part(10, "R", 0, 0, "R1") + Part(11, "R", 100, 0, "R2"), Wire(30, 40, 0, 100, 0, "MID"),
                             Junction(40, 0, "p 10 2", "w 30") + Junction(100, 0, "w 30", "p 11 1") +
                                 Junction(140, 0, "p 11 2", "s 20")),
                        Page(2, PortRecord(21, "GLOBAL", 0, 0, "VCC"), Part(12, "R", 0, 0, "R3"), "",
                             Junction(0, 0, "p 12 1", "s 21"))}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design), 2402);
  EXPECT_EQ(RefDeses(), (Names{"R1", "R2", "R3"}));
  EXPECT_EQ(NetMembers(), (Names{"@VCC @VCC R2.2 R3.1", "R1.1", "R1.2 R2.1", "R3.2"}));
  EXPECT_EQ(Said("Floating pin: R1 pin 1"), 1);
  EXPECT_EQ(Said("Floating pin: R3 pin 2"), 1);
  // The wire's label names its net; the global ports share one net named VCC.
  EXPECT_NE(FindNetByName(&nets, "", "MID"), nullptr);
  EXPECT_NE(FindOrAddNet(&nets, "VCC")->pinLinks.size(), 0u);
  EXPECT_EQ(ports.size(), 2u);
  // Pages the walk loaded are unloaded again.
  CSchPage* page = nullptr;
  EXPECT_EQ(design->FindLoadedPage(1, &page), 0);
  EXPECT_EQ(page, nullptr);
}

// The designator checks: a second R1 (page 2) 2412, R? 2411, a blank
// REFDES 2484; each such part is left out and its pins leave no net
// behind. A part with no REFDES at all (a title block) is no part of the
// netlist and no error.
TEST_F(NetlistBuilder, DesignatorChecksLeaveBadPartsOut) {
  CSchematic* design = Open(Write(
      "top.sch",
      {Page(1, "", Part(10, "R", 0, 0, "R1") + Part(11, "R", 100, 0, "R?"), "", ""),
       Page(2, "", Part(12, "R", 0, 0, "r1") + Part(13, "R", 100, 0, " ") + Part(14, "R", 200, 0, "R4"), "", "")}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design), 2411);  // the first error of the walk
  EXPECT_EQ(RefDeses(), (Names{"R1", "R4"}));
  EXPECT_EQ(Said("Part not annotated R?"), 1);
  EXPECT_EQ(Said("Duplicate part name r1"), 1);
  EXPECT_EQ(Said("Part does not have a REFDES attribute"), 1);
  EXPECT_EQ(NetMembers(), (Names{"R1.1", "R1.2", "R4.1", "R4.2"}));
}

// Two unconnected wires labelled A on page 1 and one on page 2 (each to a
// pin of its own resistor). The label options decide:
//   off:           no joining, and A names three nets: 2488 for every
//                  pair of them (1-2, 1-3, 2-3), result 2402;
//   ConnectLabels: all three join; no duplicate check runs;
//   both on:       the labels are A_1 (twice: joined) and A_2, two nets
//                  and no duplicate.
TEST_F(NetlistBuilder, LabelOptionsJoinOrSeparateEqualLabels) {
  const std::string path =
      Write("top.sch",
            {Page(1, "", Part(10, "R", 0, 0, "R1") + Part(11, "R", 0, 100, "R2"),
                  Wire(30, 40, 0, 80, 0, "A") + Wire(31, 40, 100, 80, 100, "A"),
                  Junction(40, 0, "p 10 2", "w 30") + Junction(40, 100, "p 11 2", "w 31")),
             Page(2, "", Part(12, "R", 0, 0, "R3"), Wire(32, 40, 0, 80, 0, "A"), Junction(40, 0, "p 12 2", "w 32"))});
  const struct {
    std::uint32_t setup;
    int result;
    int duplicates;
    Names joined;  // the nets of the second pins
  } cases[] = {
      {0, 2402, 3, {"R1.2", "R2.2", "R3.2"}},
      {SETUP_CONNECT_VIA_LABEL, 0, 0, {"R1.2 R2.2 R3.2"}},
      {SETUP_CONNECT_VIA_LABEL | SETUP_CONNECT_VIA_LOCAL_LABELS, 0, 0, {"R1.2 R2.2", "R3.2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    parts.clear();
    ports.clear();
    nets.nets.clear();
    messages.texts.clear();
    CSchematic* design = Open(path, c.setup);
    ASSERT_NE(design, nullptr);
    // Pin 1 of each resistor floats: in the simulation run that is 2402,
    // so the check is made in the layout run, where it is silent.
    // Without the design's message viewer the duplicates are plain items
    // (with one, find items that lead to the signal).
    EXPECT_EQ(Build(design, 3), c.result);
    EXPECT_EQ(Said("Signal name is being used for different signals:  A"), c.duplicates);
    Names second;
    for (const std::string& n : NetMembers())
      if (n.find(".2") != std::string::npos) second.push_back(n);
    EXPECT_EQ(second, c.joined);
    if (c.setup & SETUP_CONNECT_VIA_LOCAL_LABELS) {
      EXPECT_NE(FindNetByName(&nets, "", "A_1"), nullptr);
      EXPECT_NE(FindNetByName(&nets, "", "A_2"), nullptr);
    }
    GetSchematicList()->Release(&design, 1);
  }
}

// top.sch: R1 pin 2 (40,0) on a wire to pin A of block HB1 (its pin at
// (100,10)), whose schematic child.sch ties interface port A to R1 pin 1
// inside it. The flat list is R1, HB1, HB1.R1 (the block's own R1 is no
// duplicate: each level has its designators); the nets by the drawing:
// {R1.2 HB1.A HB1.R1.1} and the open pins. A second block HB2 names a
// file that is not there: 2500, and the rest is netlisted.
TEST_F(NetlistBuilder, BlocksAreDescendedAndAMissingFileIsReported) {
  Write("child.sch",
        {Page(1, PortRecord(20, "IF_IN", 0, 0, "A"), Part(10, "R", 0, 0, "R1"), "", Junction(0, 0, "s 20", "p 10 1"))});
  CSchematic* design = Open(
      Write("top.sch",
            {Page(1, "",
                  Part(10, "R", 0, 0, "R1") + BlockRecord(11, 100, 0, "HB1", "child.sch", {}, {{"A", 'i'}}) +
                      BlockRecord(12, 300, 0, "HB2", "gone.sch", {}, {{"B", 'i'}}),
                  Wire(30, 40, 0, 100, 10), Junction(40, 0, "p 10 2", "w 30") + Junction(100, 10, "w 30", "i 11 A"))}));
  ASSERT_NE(design, nullptr);
  std::vector<std::string> libraries;  // the board editor's writer asks for the libraries of every level
  builder.libraryList = &libraries;
  EXPECT_EQ(Build(design, 3), 2500);
  builder.libraryList = nullptr;
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_EQ(libraries.front(), "\"nl\" [.slb]");  // the entry as the design lists it
  EXPECT_EQ(RefDeses(), (Names{"R1", "HB1", "HB1.R1", "HB2"}));
  EXPECT_EQ(Said("Cannot find subschematic"), 1);
  EXPECT_EQ(NetMembers(), (Names{"HB1.A HB1.R1.1 R1.2", "HB1.R1.2", "HB2.B", "R1.1"}));
  EXPECT_EQ(parts[2]->parent, parts[1].get());
}

// With ConnectLabels (read from the top: nlTopSchConnViaWireLabel), a wire
// inside the block labelled A, tied to nothing but R2 pin 1, joins the net
// the interface port A leads to: the block pin's net outside.
TEST_F(NetlistBuilder, ALabelInsideABlockJoinsItsInterfaceNet) {
  Write("child.sch",
        {Page(1, PortRecord(20, "IF_IN", 0, 0, "A"), Part(10, "R", 0, 0, "R1") + Part(11, "R", 0, 100, "R2"),
              Wire(30, -40, 100, 0, 100, "A"), Junction(0, 0, "s 20", "p 10 1") + Junction(0, 100, "w 30", "p 11 1"))});
  CSchematic* design = Open(
      Write("top.sch",
            {Page(1, "", Part(10, "R", 0, 0, "R1") + BlockRecord(11, 100, 0, "HB1", "child.sch", {}, {{"A", 'i'}}),
                  Wire(30, 40, 0, 100, 10), Junction(40, 0, "p 10 2", "w 30") + Junction(100, 10, "w 30", "i 11 A"))}),
      SETUP_CONNECT_VIA_LABEL);
  ASSERT_NE(design, nullptr);
  const int before = g_nlTopSchConnViaWireLabel.m_value;
  g_nlTopSchConnViaWireLabel.m_value = 1;
  EXPECT_EQ(Build(design, 3), 0);
  g_nlTopSchConnViaWireLabel.m_value = before;
  Names all = NetMembers();
  EXPECT_NE(std::find(all.begin(), all.end(), "HB1.A HB1.R1.1 HB1.R2.1 R1.2"), all.end());
}

// The packaging run (kind 0) takes every part of symbol kind 'p' without
// designator checks, blocks included, and reaches the parts below them:
// R? and the second R1 stay. (The resistors name no PART: the packaging
// check's 2428 is the result.)
TEST_F(NetlistBuilder, ThePackagingRunKeepsEveryPartAndDescends) {
  Write("child.sch", {Page(1, "", Part(10, "R", 0, 0, "R?"), "", "")});
  CSchematic* design = Open(Write("top.sch", {Page(1, "",
                                                   Part(10, "R", 0, 0, "R1") + Part(11, "R", 100, 0, "R1") +
                                                       BlockRecord(12, 300, 0, "HB1", "child.sch"),
                                                   "", "")}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, CNetlistPart::kPackagingRun), 2428);
  EXPECT_EQ(RefDeses(), (Names{"R1", "R1", "HB1", "HB1.R?"}));
}

// In an FPGA design (IMPL=XC4000) every net left without a name is named
// after its smallest pin: part id and pin index ("$N_0010-1" for R1 pin 2,
// id 10, joined by the wire to R2 pin 1, id 11).
TEST_F(NetlistBuilder, UnnamedNetsOfAnFpgaDesignAreNamedAfterTheirPins) {
  CSchematic* design =
      Open(Write("top.sch",
                 {Page(1, "", Part(10, "R", 0, 0, "R1") + Part(11, "R", 100, 0, "R2"), Wire(30, 40, 0, 100, 0),
                       Junction(40, 0, "p 10 2", "w 30") + Junction(100, 0, "w 30", "p 11 1"))},
                 {{"IMPL", "XC4000"}}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, 3), 0);
  Names named;
  for (const auto& net : nets.nets)
    if (net->IsLive() && !net->pinLinks.empty() && !net->primaryNames.empty()) named.push_back(net->primaryNames[0]);
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (Names{"$N_0010-0", "$N_0010-1", "$N_0011-1"}));
}

// A bus D[0:1] from the buffer's bus pin Q[0:1] (Q[1] on D[1], Q[0] on
// D[0], as the junction lists them) and a wire labelled D0 tapping it to
// R1 pin 1 (a junction that names no signal: the wire's label picks it):
// {R1.1 U1.Q0}; Q1 goes nowhere else.
TEST_F(NetlistBuilder, BusSignalsCarryTheirMembers) {
  CSchematic* design =
      Open(Write("top.sch", {Page(1, "", Part(10, "BUF", 0, 0, "U1") + Part(11, "R", 40, 40, "R1"),
                                  "b 7\na 0 s 13 0 0 0 hln 100 LABEL=D[0:1]\ns 0 0 60 0 1007\n"
                                  "a 0 s 13 0 0 0 hln 100 LABEL=D[0:1]\n" +
                                      Wire(30, 40, 0, 40, 40, "D0"),
                                  "j 0 0\n+ P 10 Q[0:1]\n Q[1]\n Q[0]\n+ b 7\n D[1]\n D[0]\n" +
                                      Junction(40, 0, "w 30", "b 7") + Junction(40, 40, "w 30", "p 11 1"))}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, 3), 0);
  EXPECT_EQ(NetMembers(), (Names{"R1.1 U1.Q0", "R1.2", "U1.Q1"}));
  EXPECT_NE(FindNetByName(&nets, "", "D1"), nullptr);
}

// A stop asked for in the progress dialog ends the build with 2431, and
// the schematic leaves the netlisting stack: the next build of it runs.
TEST_F(NetlistBuilder, AStopRequestAbortsTheBuild) {
  CSchematic* design = Open(Write(
      "top.sch", {Page(1, "", Part(10, "R", 0, 0, "R1"), "", ""), Page(2, "", Part(11, "R", 0, 0, "R2"), "", "")}));
  ASSERT_NE(design, nullptr);
  {
    CAbortDlg progress("Netlisting", nullptr);
    ASSERT_EQ(progress.Open("Netlisting", 0, 0), 0);
    ASSERT_NE(CAbortDlg::GetWindow(), nullptr);
    SendMessage(CAbortDlg::GetWindow(), WM_COMMAND, IDCANCEL, 0);
    builder.progress = &progress;
    EXPECT_EQ(Build(design, 3), 2431);
    builder.progress = nullptr;
  }
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(Build(design, 3), 0);
  EXPECT_EQ(RefDeses(), (Names{"R1", "R2"}));
}

// With nlsubsInMemory on, the child opened below a block stays loaded
// (with its pages) until the run lets its kept children go; otherwise it
// is released with its block.
TEST_F(NetlistBuilder, KeptChildrenStayLoadedUntilReleased) {
  const std::string child = Write("child.sch", {Page(1, "", Part(10, "R", 0, 0, "R1"), "", "")});
  CSchematic* design = Open(Write("top.sch", {Page(1, "", BlockRecord(11, 100, 0, "HB1", "child.sch"), "", "")}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, 3), 0);
  EXPECT_EQ(GetSchematicList()->FindByFileName(child.c_str()), nullptr);
  const int before = g_nlsubsInMemory.m_value;
  g_nlsubsInMemory.m_value = 1;
  parts.clear();
  EXPECT_EQ(Build(design, 3), 0);
  g_nlsubsInMemory.m_value = before;
  CSchematic* kept = GetSchematicList()->FindByFileName(child.c_str());
  ASSERT_NE(kept, nullptr);
  CSchPage* page = nullptr;
  EXPECT_EQ(kept->FindLoadedPage(1, &page), 0);
  EXPECT_NE(page, nullptr);
  ReleaseKeptChildren();
  EXPECT_EQ(GetSchematicList()->FindByFileName(child.c_str()), nullptr);
  EXPECT_EQ(RefDeses(), (Names{"HB1", "HB1.R1"}));
}

// Keeps the records a design's message viewer is sent.
class RecordingViewer : public CMessageViewerClient {
 public:
  RecordingViewer() : CMessageViewerClient(nullptr, "", nullptr) { SetDesign("top.sch", nullptr, FALSE); }
  int SendRecord(const char* record) override {
    records.emplace_back(record);
    return 1;
  }
  std::vector<std::string> records;

 protected:
  bool IsViewerRunning() override { return true; }
};

// With the design's message viewer bound, a duplicate signal name is a
// find item: selecting it runs the find of the net that carries the name
// ("FIND \"<file>\" NET WITH HASSIGNAL=A " for a top design, whose
// hierarchy description is empty).
TEST_F(NetlistBuilder, ADuplicateSignalNameLeadsToTheNet) {
  const std::string path = Write("top.sch", {Page(1, "", Part(10, "R", 0, 0, "R1") + Part(11, "R", 0, 100, "R2"),
                                                  Wire(30, 40, 0, 80, 0, "A") + Wire(31, 40, 100, 80, 100, "A"),
                                                  Junction(40, 0, "p 10 2", "w 30") +
                                                      Junction(40, 100, "p 11 2", "w 31"))});
  CSchematic* design = Open(path);
  ASSERT_NE(design, nullptr);
  RecordingViewer viewer;
  design->diagRecord = &viewer;
  NetlistMessages().Bind(design);
  EXPECT_EQ(Build(design, 3), 2402);
  NetlistMessages().Clear();
  design->diagRecord = nullptr;
  const std::string file = static_cast<const char*>(design->GetPathName().GetFullPath());
  int finds = 0;
  for (const std::string& r : viewer.records)
    if (r.find("TXT~=Signal name is being used for different signals:  A\n") != std::string::npos &&
        r.find("CMD~=~FIND \"" + file + "\" NET WITH HASSIGNAL=A ~") != std::string::npos)
      ++finds;
  EXPECT_EQ(finds, 1) << (viewer.records.empty() ? std::string("no records") : viewer.records.back());
}

// child.sch holds a block whose schematic is top.sch again: building top
// descends into child, which would build top once more: 2463 naming top.
TEST_F(NetlistBuilder, ABlockThatReachesItsParentStops) {
  const std::string top = Write("top.sch", {Page(1, "", BlockRecord(11, 100, 0, "HB1", "child.sch"), "", "")});
  Write("child.sch", {Page(1, "", BlockRecord(11, 100, 0, "HB9", "top.sch"), "", "")});
  CSchematic* design = Open(top);
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, 3), 2463);
  // Once where the loop closes (naming the level being built), once at
  // the block that led there.
  EXPECT_EQ(Said("Hierarchical view cannot reference parent schematic:  " + top), 2);
  EXPECT_EQ(RefDeses(), (Names{"HB1", "HB1.HB9"}));
}

// A pin with no connection and ipin(1)=VDD joins the global net VDD; a
// block pin with neither an interface port nor an IPIN attribute is 2468,
// one with IPIN(CLK) is accepted.
TEST_F(NetlistBuilder, HiddenPinsAndBlockPinsWithoutPorts) {
  Write("child.sch", {Page(1, PortRecord(20, "IF_IN", 0, 0, "A"), "", "", "")});
  CSchematic* design =
      Open(Write("top.sch", {Page(1, PortRecord(20, "GLOBAL", 0, 100, "VDD"),
                                  Part(10, "R", 0, 0, "R1", {{"ipin(1)", "VDD"}}) +
                                      BlockRecord(11, 100, 0, "HB1", "child.sch", {{"IPIN(CLK)", "VSS"}},
                                                  {{"A", 'i'}, {"CLK", 'i'}, {"EN", 'i'}}),
                                  "", "")}));
  ASSERT_NE(design, nullptr);
  Build(design, 3);
  EXPECT_EQ(Said("No corresponding I/F port in subschematic for pin  EN"), 1);
  EXPECT_EQ(Said("pin CLK"), 0);
  Names nets = NetMembers();
  EXPECT_NE(std::find(nets.begin(), nets.end(), "@VDD R1.1"), nets.end());
}

// A node marker on the wire labelled OUT is taken with its COLOR; one
// whose NODE is "-" and one meant for another tool are not. A viewpoint
// asks for the operating point.
TEST_F(NetlistBuilder, MarkersOfThePageAreCollected) {
  CSchematic* design =
      Open(Write("top.sch", {Page(1, "",
                                  Part(10, "R", 0, 0, "R1") + Part(21, "MARK", 60, 0, "-", {{"COLOR", "red"}}) +
                                      Part(22, "MARK", 70, 0, "-", {{"NODE", "-"}}) +
                                      Part(23, "MARK", 80, 0, "-", {{"TOOL", "SENDRIK"}}),
                                  Wire(30, 40, 0, 100, 0, "OUT"),
                                  Junction(40, 0, "p 10 2", "w 30") + Junction(60, 0, "p 21 1", "w 30") +
                                      Junction(70, 0, "p 22 1", "w 30") + Junction(80, 0, "p 23 1", "w 30"))}));
  ASSERT_NE(design, nullptr);
  Build(design, 3);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->expression, "OUT");
  EXPECT_EQ(markers[0]->colour, "red");
  EXPECT_EQ(RefDeses(), (Names{"R1"}));
}

// Viewpoints on the wire OUT that R1 pin 2 drives. One given the REFDES
// VP1 is netlisted like a part, its pin on OUT with R1's; VP? and a second
// R1 meet the designator checks (2411, 2412) and are left out; one without
// a REFDES is no part of the netlist and no error.
TEST_F(NetlistBuilder, AViewpointWithAReferenceDesignatorIsCheckedAndNetlisted) {
  CSchematic* design = Open(
      Write("top.sch", {Page(1, "",
                             Part(10, "R", 0, 0, "R1") + Part(20, "VP", 60, 0, "VP1") + Part(21, "VP", 70, 0, "VP?") +
                                 Part(22, "VP", 80, 0, "-") + Part(23, "VP", 90, 0, "r1"),
                             Wire(30, 40, 0, 100, 0, "OUT"),
                             Junction(40, 0, "p 10 2", "w 30") + Junction(60, 0, "p 20 1", "w 30") +
                                 Junction(70, 0, "p 21 1", "w 30") + Junction(80, 0, "p 22 1", "w 30") +
                                 Junction(90, 0, "p 23 1", "w 30"))}));
  ASSERT_NE(design, nullptr);
  CSchPage* page = nullptr;
  ASSERT_EQ(design->GetPage(1, &page, 0), 0);
  ASSERT_EQ(page->GetViewpointList()->GetCount(), 4);
  Build(design);
  EXPECT_EQ(RefDeses(), (Names{"R1", "VP1"}));
  EXPECT_EQ(Said("Part not annotated VP?"), 1);
  EXPECT_EQ(Said("Duplicate part name r1"), 1);
  EXPECT_EQ(Said("Part does not have a REFDES attribute"), 0);
  EXPECT_EQ(NetMembers(), (Names{"R1.1", "R1.2 VP1.1"}));
  EXPECT_EQ(opRequest, 1);
}

// The packaging run makes no record of a viewpoint, even one with a
// REFDES: it is never packaged, and a record would report it as a part
// without COMPONENT.
TEST_F(NetlistBuilder, ThePackagingRunLeavesViewpointsOut) {
  CSchematic* design = Open(Write(
      "top.sch", {Page(1, "", Part(10, "R", 0, 0, "R1", {{"COMPONENT", "RES"}}) + Part(20, "VP", 60, 0, "VP1"),
                       Wire(30, 40, 0, 100, 0), Junction(40, 0, "p 10 2", "w 30") + Junction(60, 0, "p 20 1", "w 30"))}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, CNetlistPart::kPackagingRun), 0);
  EXPECT_EQ(RefDeses(), (Names{"R1"}));
  EXPECT_EQ(Said("No PART or COMPONENT attribute"), 0);
}

// child.sch: page 1 ties R1 pin 1 to an off-page connector X, page 2 ties
// R2 pin 1 to another X. Used by blocks HB1 and HB2, each instance's X
// connectors join only each other: {HB1.R1.1 HB1.R2.1}, {HB2.R1.1
// HB2.R2.1}; the connectors' nets carry the path in their names.
TEST_F(NetlistBuilder, OffPageConnectorsJoinWithinOneBlockInstance) {
  Write(
      "child.sch",
      {Page(1, PortRecord(20, "OFFPAGE", 0, 0, "X"), Part(10, "R", 0, 0, "R1"), "", Junction(0, 0, "s 20", "p 10 1")),
       Page(2, PortRecord(21, "OFFPAGE", 0, 0, "X"), Part(11, "R", 0, 0, "R2"), "", Junction(0, 0, "s 21", "p 11 1"))});
  CSchematic* design = Open(Write(
      "top.sch", {Page(1, "", BlockRecord(11, 100, 0, "HB1", "child.sch") + BlockRecord(12, 300, 0, "HB2", "child.sch"),
                       "", "")}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, 3), 0);
  Names joined;
  for (const std::string& n : NetMembers())
    if (n.find(".1 ") != std::string::npos) joined.push_back(n);
  EXPECT_EQ(joined, (Names{"HB1.R1.1 HB1.R2.1", "HB2.R1.1 HB2.R2.1"}));
  EXPECT_NE(FindOrAddNet(&nets, "HB1.X")->pinLinks.size(), 0u);
}

// The names ports take, each built from the loaded page inside block HB1:
// a global port its LABEL; an off-page connector its LABEL, else the
// widest label of its wires (CLK beside an unlabelled wire), behind the
// path; no name at all: "??" with 2402 (global) or 2401 (off-page); a
// label that stands for no signal 2402. Members follow the signals.
TEST_F(NetlistBuilder, PortsAreNamedFromTheirLabelsOrTheirWires) {
  CSchematic* design = Open(Write(
      "top.sch",
      {Page(1,
            PortRecord(20, "GLOBAL", 0, 0, "VCC") + PortRecord(21, "OFFPAGE", 100, 0, "D[1:0]") +
                PortRecord(22, "OFFPAGE", 200, 0, nullptr) + PortRecord(23, "GLOBAL", 300, 0, nullptr) +
                PortRecord(24, "OFFPAGE", 400, 0, nullptr) + PortRecord(25, "GLOBAL", 500, 0, "A[]"),
            "", Wire(30, 200, 0, 240, 0, "CLK") + Wire(31, 200, 0, 200, 40) + Wire(32, 400, 0, 440, 0),
            Junction(200, 0, "s 22", "w 30") + Junction(200, 0, "s 22", "w 31") + Junction(400, 0, "s 24", "w 32"))}));
  ASSERT_NE(design, nullptr);
  CSchPage* page = nullptr;
  ASSERT_EQ(design->GetPage(1, &page, 0), 0);
  CHierPath path;
  path.Append("HB1");
  const struct {
    unsigned long id;
    const char* name;
    int result;
    Names members;
  } cases[] = {
      {20, "VCC", 0, {"VCC"}},
      {21, "HB1.D[1:0]", 0, {"HB1.D1", "HB1.D0"}},
      {22, "HB1.CLK", 0, {"HB1.CLK"}},
      {23, "??", 2402, {}},
      {24, "??", 2401, {}},
      {25, "??", 2402, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    int result = -1;
    CNetlistPort port(page->FindObjectById(c.id), 1, &path, &nets, &result, 1);
    EXPECT_EQ(port.name, c.name);
    EXPECT_EQ(result, c.result);
    Names members;
    for (const auto& m : port.pinGroup.members) members.push_back(m->name);
    EXPECT_EQ(members, c.members);
    port.DetachFromNets();
  }
}

// The steps the run takes after the build, on one page: a global port
// named R1:2 stands for pin 2 of R1 (JoinPinReferences merges the nets); a
// wire tied to both $D_HI and $D_LO ports is 2464 at each of the two
// ports (MarkNets); the wires to R1 pin 2 (TOL=5%) and to R3 pin 1
// (TOL=1%) are one net through the global port N1: R3's trace, the later
// one, takes in the net of N1 (R1's), so R3's pin and its 1% come first:
// 2455, 1% kept.
TEST_F(NetlistBuilder, PinReferencesTiesAndNetAttributes) {
  CSchematic* design = Open(
      Write("top.sch", {Page(1,
                             PortRecord(20, "GLOBAL", 200, 0, "R1:2") + PortRecord(21, "GLOBAL", 0, 100, "$D_HI") +
                                 PortRecord(22, "GLOBAL", 40, 100, "$D_LO") + PortRecord(23, "GLOBAL", 80, 0, "N1") +
                                 PortRecord(24, "GLOBAL", 100, 150, "N1"),
                             Part(10, "R", 0, 0, "R1") + Part(11, "R", 100, 0, "R2") + Part(12, "R", 100, 200, "R3"),
                             Wire(30, 0, 100, 40, 100) + Wire(31, 40, 0, 80, 0, "", {{"TOL", "5%"}}) +
                                 Wire(32, 100, 150, 100, 200, "", {{"TOL", "1%"}}) + Wire(33, 140, 0, 200, 0),
                             Junction(0, 100, "s 21", "w 30") + Junction(40, 100, "w 30", "s 22") +
                                 Junction(40, 0, "p 10 2", "w 31") + Junction(80, 0, "w 31", "s 23") +
                                 Junction(100, 150, "s 24", "w 32") + Junction(100, 200, "w 32", "p 12 1") +
                                 Junction(200, 0, "s 20", "w 33") + Junction(140, 0, "w 33", "p 11 2"))}));
  ASSERT_NE(design, nullptr);
  Build(design, 3);
  EXPECT_EQ(JoinPinReferences(&parts, &ports), 0);
  EXPECT_EQ(MarkNets(&parts, &ports), 2402);
  EXPECT_EQ(Said("Net <unnamed> has both HI and LO attached."), 2);
  EXPECT_EQ(GatherNetAttributes(&nets), 2453);
  EXPECT_EQ(Said("Net: <unnamed> Attribute TOL=5% conflicts with TOL=1%"), 1);
  Names all = NetMembers();
  EXPECT_NE(std::find(all.begin(), all.end(), "@$D_HI @$D_LO"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "@N1 @N1 @R1:2 R1.2 R2.2 R3.1"), all.end());
  CNetlistNet* tol = nullptr;
  for (const auto& net : nets.nets)
    if (net->IsLive() && net->FindAttribute("TOL")) tol = net.get();
  ASSERT_NE(tol, nullptr);
  EXPECT_STREQ(tol->FindAttribute("TOL"), "1%");
  // Part pins make a simulated net; N1 named it through its ports.
  EXPECT_TRUE(tol->flags & CNetlistNet::kSimulatedPin);
  EXPECT_EQ(tol->ownName, "N1");
}

// FLOAT letters in the simulation run: RF pin 1 (FLOAT=r) floats and gets
// a pin fixup, no warning; pin 2 (FLOAT=u) is wired to R1 and so is
// unmodeled: a fixup and warning 2489. R1 pin 1 floats: 2492.
TEST_F(NetlistBuilder, FloatLettersDecideFixupsAndWarnings) {
  CSchematic* design = Open(
      Write("top.sch", {Page(1, "", Part(10, "RF", 0, 0, "R9") + Part(11, "R", 100, 0, "R1"), Wire(30, 40, 0, 100, 0),
                             Junction(40, 0, "p 10 2", "w 30") + Junction(100, 0, "w 30", "p 11 1"))}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design), 2402);
  EXPECT_EQ(Said("Warning:  Part R9 pin 2 is unmodeled"), 1);
  EXPECT_EQ(Said("Floating pin: R1 pin 2"), 1);
  EXPECT_EQ(Said("Floating pin: R9"), 0);
  ASSERT_EQ(NetlistRunState().fixupPins.size(), 2u);
  EXPECT_EQ(NetlistRunState().fixupPins[0]->name, "2");
  EXPECT_EQ(NetlistRunState().fixupPins[1]->name, "1");
}

// A net is traced from a pin through the wires to the pins and ports
// beyond; a wire that leads nowhere connects nothing. RF's pin 2 (FLOAT=u)
// and R1's pin 1 (ipin(1)=VDD) each have only a dangling wire: the
// unmodeled pin is not warned of nor fixed up, and the pin takes the
// global net VDD as an unconnected one does. A wire labelled A that no pin
// or port reaches names no net, so the net labelled A at R2 is the only A
// and no duplicate is told.
TEST_F(NetlistBuilder, AWireThatLeadsNowhereConnectsNothing) {
  CSchematic* design = Open(Write(
      "top.sch",
      {Page(1, PortRecord(20, "GLOBAL", 300, 100, "VDD"),
            Part(10, "RF", 0, 0, "R9") + Part(11, "R", 0, 100, "R1", {{"ipin(1)", "VDD"}}) +
                Part(12, "R", 0, 200, "R2"),
            Wire(30, 40, 0, 60, 0) + Wire(31, 0, 100, -20, 100) + Wire(32, 40, 200, 80, 200, "A") +
                Wire(33, 200, 300, 240, 300, "A"),
            Junction(40, 0, "p 10 2", "w 30") + Junction(0, 100, "p 11 1", "w 31") +
                Junction(40, 200, "p 12 2", "w 32"))}));
  ASSERT_NE(design, nullptr);
  Build(design);
  EXPECT_EQ(Said("is unmodeled"), 0);
  for (const CNetlistPin* pin : NetlistRunState().fixupPins) EXPECT_NE(pin->name, "2") << "R9 pin 2 fixed up";
  Names all = NetMembers();
  EXPECT_NE(std::find(all.begin(), all.end(), "@VDD R1.1"), all.end()) << ::testing::PrintToString(all);
  EXPECT_EQ(Said("Signal name is being used for different signals"), 0);
  ASSERT_NE(FindNetByName(&nets, "", "A"), nullptr);
  EXPECT_EQ(FindNetByName(&nets, "", "A")->pinLinks.size(), 1u);
}

// Netlisted as a subcircuit, the interface ports are the run's ports and
// their members' nets are the traced ones: A carries R1 pin 1.
TEST_F(NetlistBuilder, InterfacePortsOfASubcircuitAreRunPorts) {
  CSchematic* child = Open(Write("child.sch", {Page(1, PortRecord(20, "IF_IN", 0, 0, "A"), Part(10, "R", 0, 0, "R1"),
                                                    "", Junction(0, 0, "s 20", "p 10 1"))}));
  ASSERT_NE(child, nullptr);
  builder.kind = 3;
  EXPECT_EQ(builder.Build(child, true, true, nullptr, nullptr, &parts), 0);
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0]->kind, 'h');
  EXPECT_EQ(ports[0]->name, "A");
  EXPECT_EQ(NetMembers(), (Names{"@A R1.1", "R1.2"}));
}

// Page 2 of three cannot be read: it is reported once with "Skipping page
// 2", its code is the result, and pages 1 and 3 are netlisted.
TEST_F(NetlistBuilder, APageThatFailsToLoadIsSkipped) {
  CSchematic* design = Open(Write("top.sch", {Page(1, "", Part(10, "R", 0, 0, "R1"), "", ""), "*garbage\n",
                                              Page(3, "", Part(11, "R", 0, 0, "R3"), "", "")}));
  ASSERT_NE(design, nullptr);
  const int result = Build(design, 3);
  EXPECT_NE(result, 0);
  EXPECT_NE(result, 2453);
  EXPECT_EQ(Said("Skipping page 2"), 1);
  EXPECT_EQ(RefDeses(), (Names{"R1", "R3"}));
}

// The signal-integrity walk takes only the markers meant for its tool, on
// every page and (recursing) in the schematics below the blocks, each for
// its place in the hierarchy: OUT at the top, HB1.X inside the block.
TEST_F(NetlistBuilder, ToolMarkersAreCollectedThroughTheHierarchy) {
  Write("child.sch",
        {Page(1, "", Part(10, "R", 0, 0, "R1") + Part(21, "MARK", 60, 0, "-", {{"TOOL", "SENDRIK"}}),
              Wire(30, 40, 0, 100, 0, "X"), Junction(40, 0, "p 10 2", "w 30") + Junction(60, 0, "p 21 1", "w 30"))});
  CSchematic* design =
      Open(Write("top.sch", {Page(1, "",
                                  Part(10, "R", 0, 0, "R1") + Part(21, "MARK", 60, 0, "-", {{"TOOL", "sendrik"}}) +
                                      Part(22, "MARK", 70, 0, "-") + BlockRecord(11, 300, 0, "HB1", "child.sch"),
                                  Wire(30, 40, 0, 100, 0, "OUT"),
                                  Junction(40, 0, "p 10 2", "w 30") + Junction(60, 0, "p 21 1", "w 30") +
                                      Junction(70, 0, "p 22 1", "w 30"))}));
  ASSERT_NE(design, nullptr);
  CToolOutput target("DEFAULT");
  CPtrDList targets;
  targets.AddTail(&target);
  EXPECT_EQ(CollectToolMarkers(design, &markers, &targets, true, "SENDRIK"), 0);
  targets.RemoveAll();
  Names got;
  for (const auto& m : markers) got.push_back(m->expression);
  EXPECT_EQ(got, (Names{"OUT", "HB1.X"}));
}

// The parts of a symbol type that pass a filter, walked into the blocks:
// the buffers are U1 on top and U2 inside HB1; without recursion only U1.
TEST_F(NetlistBuilder, PartsOfATypeAreCollectedThroughTheHierarchy) {
  Write("child.sch", {Page(1, "", Part(10, "BUF", 0, 0, "U2") + Part(11, "R", 100, 0, "R2"), "", "")});
  CSchematic* design = Open(Write("top.sch", {Page(1, "",
                                                   Part(10, "BUF", 0, 0, "U1") + Part(11, "R", 100, 0, "R1") +
                                                       BlockRecord(12, 300, 0, "HB1", "child.sch"),
                                                   "", "")}));
  ASSERT_NE(design, nullptr);
  CToolOutput target("DEFAULT");
  const CPartFilter buffers = [](CPartInstance* part) {
    const char* refdes = GetAttrValueById(part->GetAttributes(), CAttribute::WK_REFDES);
    return refdes && refdes[0] == 'U';
  };
  EXPECT_EQ(CollectPartsOfType(design, &parts, &target, 'p', buffers, 1, 0, true, nullptr), 0);
  EXPECT_EQ(RefDeses(), (Names{"U1", "HB1.U2"}));
  parts.clear();
  EXPECT_EQ(CollectPartsOfType(design, &parts, &target, 'p', buffers, 1, 0, false, nullptr), 0);
  EXPECT_EQ(RefDeses(), (Names{"U1"}));
  parts.clear();
  EXPECT_EQ(CollectPartsOfType(design, &parts, &target, 0, nullptr, 1, 1, false, nullptr), 0);
  EXPECT_EQ(RefDeses(), (Names{"U1", "R1", "HB1"}));
}

// Bad input: every block of the page reader's fuzz corpus, as the one
// page of a design, is built to a result code, and every pin link of the
// nets left belongs to a part or port of the run.
TEST_F(NetlistBuilder, TheReaderCorpusBuildsToAResult) {
  const std::string corpus = std::string(KSTV_SCH_TEST_DIR) + "/sheets/tests/page_block_corpus";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 8u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    parts.clear();
    ports.clear();
    nets.nets.clear();
    markers.clear();
    CSchematic* design = Open(Write("fuzz.sch", {text.str()}));
    if (!design) continue;
    const int result = Build(design);
    EXPECT_GE(result, 0);
    std::map<const CNetlistPin*, int> known;
    for (const auto& part : parts)
      for (const auto& g : part->pinGroups)
        for (const auto& m : g->members) known[m.get()] = 1;
    for (const auto& port : ports)
      for (const auto& m : port->pinGroup.members) known[m.get()] = 1;
    for (const auto& net : nets.nets)
      for (const auto& link : net->pinLinks) EXPECT_TRUE(known.count(link->pin));
    GetSchematicList()->Release(&design, 1);
  }
}

// 200 generated pages of six resistors each, with wires between distinct
// pins (routed down, across on a lane of their own and up, so that no two
// wires touch), global ports G0..G3 and off-page connectors O0..O3 (at
// the top level they join by name like global ports) on some pins and
// labels L0..L3 on some wires. The resistors are of symbol (R, or RF whose
// pins may float in a simulation run).
std::vector<std::string> GeneratedPageBlocks(const char* symbol) {
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::vector<std::string> blocks;
  for (int page = 1; page <= 200; ++page) {
    std::string ports, partsText, conn, junctions;
    const int count = 6;
    for (int k = 0; k < count; ++k)
      partsText += Part(10 + k, symbol, 100 * k, 0, "R" + std::to_string(page) + "_" + std::to_string(k));
    std::vector<int> free;  // pin numbers 0 .. 2*count-1: part k pin 1 is 2k, pin 2 is 2k+1
    for (int p = 0; p < 2 * count; ++p) free.push_back(p);
    auto pinX = [](int p) { return 100 * (p / 2) + 40 * (p % 2); };
    auto pinEnd = [](int p) { return "p " + std::to_string(10 + p / 2) + " " + std::to_string(1 + p % 2); };
    const int wires = static_cast<int>(next(6));
    for (int w = 0; w < wires && free.size() >= 2; ++w) {
      const int a = free[next(static_cast<std::uint32_t>(free.size()))];
      free.erase(std::find(free.begin(), free.end(), a));
      const int b = free[next(static_cast<std::uint32_t>(free.size()))];
      free.erase(std::find(free.begin(), free.end(), b));
      const int id = 100 + w, lane = 100 + 10 * w;
      std::string text = "w " + std::to_string(id) + "\n";
      if (next(10) < 3) text += "a 0 s 13 0 0 0 hln 100 LABEL=L" + std::to_string(next(4)) + "\n";
      const int xa = pinX(a), xb = pinX(b), segment = 5000 + 10 * w;
      text += "s " + std::to_string(xa) + " 0 " + std::to_string(xa) + " " + std::to_string(lane) + " " +
              std::to_string(segment) + "\n";
      text += "s " + std::to_string(xa) + " " + std::to_string(lane) + " " + std::to_string(xb) + " " +
              std::to_string(lane) + " " + std::to_string(segment + 1) + "\n";
      text += "s " + std::to_string(xb) + " " + std::to_string(lane) + " " + std::to_string(xb) + " 0 " +
              std::to_string(segment + 2) + "\n";
      conn += text;
      junctions +=
          Junction(xa, 0, pinEnd(a), "w " + std::to_string(id)) + Junction(xb, 0, "w " + std::to_string(id), pinEnd(b));
    }
    for (int p = 0; p < 2 * count; ++p) {
      if (next(10) != 0) continue;
      const int id = 200 + p;
      const bool offPage = next(2) == 0;
      ports += PortRecord(id, offPage ? "OFFPAGE" : "GLOBAL", pinX(p), 0,
                          ((offPage ? "O" : "G") + std::to_string(next(4))).c_str());
      junctions += Junction(pinX(p), 0, "s " + std::to_string(id), pinEnd(p));
    }
    blocks.push_back(Page(page, ports, partsText, conn, junctions));
  }
  return blocks;
}

// The nets of the part pins that page_nets.py (networkx over the page block
// reader) finds in the design file, ConnectLabels on: one line per net, its
// pins sorted, the lines sorted.
std::string IndependentNets(const std::string& hostPath) {
  std::string expected;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"),
                                       std::string(KSTV_SCH_TEST_DIR) + "/netlist/tests/page_nets.py",
                                       "--connect-labels", hostPath},
                                      &expected, true),
            0)
      << expected;
  return expected;
}

// Lines (each ending in a line feed) sorted by byte order, as page_nets.py
// sorts them; with the largest number of words on a line.
std::string SortedLines(const std::string& text, std::ptrdiff_t* widest) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  *widest = 0;
  std::string sorted;
  for (const std::string& l : lines) {
    *widest = std::max(*widest, std::count(l.begin(), l.end(), ' ') + 1);
    sorted += l + "\n";
  }
  return sorted;
}

// The generated pages, ConnectLabels on: the nets of the part pins the
// builder makes are the connected components page_nets.py finds.
TEST_F(NetlistBuilder, GeneratedPagesGiveTheConnectedComponents) {
  const std::string path = Write("generated.sch", GeneratedPageBlocks("R"));
  CSchematic* design = Open(path, SETUP_CONNECT_VIA_LABEL);
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, 3), 0);
  EXPECT_EQ(RefDeses().size(), 1200u);
  std::string built;
  for (const std::string& net : NetMembers()) {
    std::string pins;
    std::size_t at = 0;
    while (at < net.size()) {
      std::size_t end = net.find(' ', at);
      if (end == std::string::npos) end = net.size();
      const std::string word = net.substr(at, end - at);
      if (word[0] != '@') pins += (pins.empty() ? "" : " ") + word;
      at = end + 1;
    }
    if (!pins.empty()) built += pins + "\n";
  }
  const std::string expected = IndependentNets(dir.host("work/generated.sch"));
  std::ptrdiff_t widest = 0;
  const std::string sorted = SortedLines(built, &widest);
  // Labels and global ports reach across pages: some nets are wide.
  EXPECT_GT(widest, 20);
  EXPECT_EQ(sorted, expected);
}

// The generated pages built as a subcircuit, as the rule check builds them
// (no descent, the layout kind): the subcircuit netlist keeps the nets
// merged into others until the run ends, the check lets them go page by
// page (only the last page's joins by label, after its purge, leave some);
// both give the connected components.
TEST_F(NetlistBuilder, TheCheckLetsMergedNetsGoAndGivesTheSameComponents) {
  const std::string path = Write("generated.sch", GeneratedPageBlocks("R"));
  const std::string expected = IndependentNets(dir.host("work/generated.sch"));
  for (const bool checkOnly : {false, true}) {
    SCOPED_TRACE(checkOnly ? "check" : "subcircuit");
    NetlistRunState().Reset();
    parts.clear();
    ports.clear();
    nets.nets.clear();
    CSchematic* design = Open(path, SETUP_CONNECT_VIA_LABEL);
    ASSERT_NE(design, nullptr);
    builder.kind = 3;
    builder.checkOnly = checkOnly;
    EXPECT_EQ(builder.Build(design, false, true, nullptr, nullptr, &parts), 0);
    std::size_t merged = 0;
    for (const auto& net : nets.nets) merged += (net->flags & CNetlistNet::kMerged) ? 1 : 0;
    // A page's joins take in at most the nets of its twelve pins.
    if (checkOnly) EXPECT_LE(merged, 12u);
    else EXPECT_GT(merged, 600u);
    std::string built;
    for (const std::string& net : NetMembers()) {
      std::string pins;
      std::istringstream words(net);
      for (std::string word; words >> word;)
        if (word[0] != '@') pins += (pins.empty() ? "" : " ") + word;
      if (!pins.empty()) built += pins + "\n";
    }
    std::ptrdiff_t widest = 0;
    EXPECT_EQ(SortedLines(built, &widest), expected);
    parts.clear();
    GetSchematicList()->Release(&design, 1);
  }
}

// The same pages, of resistors whose pins may float, netlisted by the real
// program (kstv-schtool netlist, the simulation run with its files): the
// device lines of the alias file, each
// "R_<refdes>    <refdes>(1=<net> 2=<net> )", grouped by net name, give
// the same components.
TEST_F(NetlistBuilder, GeneratedPagesAliasFileGivesTheConnectedComponents) {
  const std::string path = Write("generated.sch", GeneratedPageBlocks("RF"));
  // The program reads ConnectLabels from the design's "@setup" section.
  std::string text = dir.read("work/generated.sch");
  text.replace(text.find("@index\n"), 0, "@setup\nconnectViaLabel 1\n");
  dir.write("work/generated.sch", text);
  std::string out;
  const int status =
      kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "netlist", path}, &out, true);
  ASSERT_TRUE(status == 0 || status == 3) << status << "\n" << out;
  std::map<std::string, std::vector<std::string>> byNet;
  std::istringstream als(dir.read("work/generated.als"));
  int devices = 0;
  for (std::string line; std::getline(als, line);) {
    if (line.rfind("R_", 0) != 0) continue;
    ++devices;
    const std::size_t open = line.find('('), close = line.rfind(')');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos && open < close) << line;
    const std::size_t name = line.find_first_not_of(' ', line.find(' '));
    const std::string refdes = line.substr(name, open - name);
    std::istringstream pins(line.substr(open + 1, close - open - 1));
    for (std::string pin; pins >> pin;) {
      const std::size_t eq = pin.find('=');
      ASSERT_NE(eq, std::string::npos) << line;
      byNet[pin.substr(eq + 1)].push_back(refdes + "." + pin.substr(0, eq));
    }
  }
  EXPECT_EQ(devices, 1200);
  std::string built;
  for (auto& [net, pins] : byNet) {
    std::sort(pins.begin(), pins.end());
    std::string line;
    for (const std::string& p : pins) line += (line.empty() ? "" : " ") + p;
    built += line + "\n";
  }
  std::ptrdiff_t widest = 0;
  const std::string sorted = SortedLines(built, &widest);
  EXPECT_GT(widest, 20);
  EXPECT_EQ(sorted, IndependentNets(dir.host("work/generated.sch")));
}

// A page read with an invalid connection removed (the junction names a
// wire 70 the page lacks) is walked after a warning box: without an
// installed box the platform's, with no owner and the system's caption
// "Error" (what the application's box shows in a program without an
// application object, kstv-schtool); an installed box gets the same text
// and type instead.
std::vector<std::pair<std::string, unsigned>> g_boxes;
int KeptBox(const char* text, unsigned type) {
  g_boxes.emplace_back(text, type);
  return IDOK;
}
TEST_F(NetlistBuilder, APageReadWithRepairsIsWalkedAfterAWarningBox) {
  const std::string text = "Warnings occurred during read in of page 1";
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed);
    const std::string path = Write(installed ? "boxed.sch" : "plain.sch",
                                   {Page(1, "", Part(10, "R", 0, 0, "R1"), "", Junction(40, 0, "p 10 2", "w 70"))});
    kstv::testdriver::ClearMessageBoxLog();
    g_boxes.clear();
    parts.clear();
    ASSERT_EQ(SetNetlistWarningBox(installed ? KeptBox : nullptr), nullptr);
    CSchematic* design = Open(path);
    ASSERT_NE(design, nullptr);
    Build(design);
    SetNetlistWarningBox(nullptr);
    EXPECT_EQ(RefDeses(), Names{"R1"});
    if (installed) {
      EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
      EXPECT_EQ(g_boxes, (std::vector<std::pair<std::string, unsigned>>{{text, MB_OK | MB_ICONEXCLAMATION}}));
    } else {
      EXPECT_EQ(kstv::testdriver::MessageBoxLog(), std::vector<std::string>{"Error|" + text});
    }
  }
}

// child.sch has the interface port X; its block HB1 has only pin A. X
// leads to no pin of the block: 2486 naming X, an error item (the run
// fails with 2402), not a warning.
TEST_F(NetlistBuilder, AnInterfacePortWithoutItsBlockPinIsAnError) {
  Write("child.sch",
        {Page(1, PortRecord(20, "IF_IN", 0, 0, "X"), Part(10, "R", 0, 0, "R1"), "", Junction(0, 0, "s 20", "p 10 1"))});
  CSchematic* design =
      Open(Write("top.sch", {Page(1, "", BlockRecord(11, 100, 0, "HB1", "child.sch", {}, {{"A", 'i'}}), "", "")}));
  ASSERT_NE(design, nullptr);
  RecordingViewer viewer;
  design->diagRecord = &viewer;
  NetlistMessages().Bind(design);
  EXPECT_EQ(Build(design, 3), 2402);
  NetlistMessages().Clear();
  design->diagRecord = nullptr;
  std::vector<std::string> items;
  for (const std::string& r : viewer.records)
    if (r.find("Interface port X has no corresponding pin") != std::string::npos) items.push_back(r);
  ASSERT_EQ(items.size(), 1u) << (viewer.records.empty() ? std::string("no records") : viewer.records.back());
  EXPECT_NE(items[0].find("ERROR"), std::string::npos) << items[0];
  EXPECT_EQ(items[0].find("WARNING"), std::string::npos) << items[0];
}

// An interface port X of child.sch with two wires, to R1 and to R2: the
// one trace that reaches X goes on through its other wire, so X is met
// once and its missing block pin told once, and R1 and R2 share a net.
TEST_F(NetlistBuilder, APortWithTwoWiresIsMetOnce) {
  Write("child.sch", {Page(1, PortRecord(20, "IF_IN", 100, 0, "X"), Part(10, "R", 0, 0, "R1") + Part(11, "R", 0, 100, "R2"),
                           Wire(30, 40, 0, 100, 0) + Wire(31, 100, 0, 100, 100) + Wire(32, 40, 100, 100, 100),
                           Junction(40, 0, "p 10 2", "w 30") + Junction(100, 0, "w 30", "s 20") +
                               Junction(100, 0, "s 20", "w 31") + Junction(100, 100, "w 31", "w 32") +
                               Junction(40, 100, "w 32", "p 11 2"))});
  CSchematic* design =
      Open(Write("top.sch", {Page(1, "", BlockRecord(11, 100, 0, "HB1", "child.sch", {}, {{"A", 'i'}}), "", "")}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, 3), 2402);
  EXPECT_EQ(Said("Interface port X has no corresponding pin"), 1);
  Names all = NetMembers();
  EXPECT_NE(std::find(all.begin(), all.end(), "HB1.R1.2 HB1.R2.2"), all.end()) << ::testing::PrintToString(all);
}

// Stop pressed while the names are checked (the progress text "Netlisting:
// Checking names") stops the build there: 2431, and the duplicate name A of
// the two wires is not checked any more.
WNDPROC g_progressTextProc = nullptr;
LRESULT StopAtTheNameCheck(HWND text, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT && lParam && std::string(reinterpret_cast<const char*>(lParam)).find("Checking names") !=
                                         std::string::npos)
    SendMessage(GetParent(text), WM_COMMAND, IDCANCEL, 0);
  return CallWindowProc(g_progressTextProc, text, msg, wParam, lParam);
}

TEST_F(NetlistBuilder, AStopWhileTheNamesAreCheckedAbortsTheBuild) {
  CSchematic* design = Open(Write("top.sch", {Page(1, "", Part(10, "R", 0, 0, "R1") + Part(11, "R", 0, 100, "R2"),
                                                   Wire(30, 40, 0, 80, 0, "A") + Wire(31, 40, 100, 80, 100, "A"),
                                                   Junction(40, 0, "p 10 2", "w 30") +
                                                       Junction(40, 100, "p 11 2", "w 31"))}));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Build(design, 3), 2402) << "without a stop the duplicate is found";
  EXPECT_EQ(Said("Signal name is being used for different signals:  A"), 1);
  parts.clear();
  ports.clear();
  nets.nets.clear();
  messages.texts.clear();
  {
    CAbortDlg progress("Netlisting", nullptr);
    ASSERT_EQ(progress.Open("Netlisting", 0, 0), 0);
    HWND text = GetDlgItem(CAbortDlg::GetWindow(), kAbortTextId);
    ASSERT_NE(text, nullptr);
    g_progressTextProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(text, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(&StopAtTheNameCheck)));
    builder.progress = &progress;
    EXPECT_EQ(Build(design, 3), 2431);
    builder.progress = nullptr;
  }
  EXPECT_EQ(Said("Signal name is being used"), 0);
}

// A pin reference is looked up as the layout writers look up a part pin: a
// name with a period is the part's hierarchical path and REFDES (HB1.R1 is
// R1 inside block HB1); a plain REFDES matches at every level, the last
// matching part in list order (R1, HB1, HB1.R1, HB2, HB2.R1) winning. The
// two global ports share a wire, so both pins join that one net.
TEST_F(NetlistBuilder, PinReferencesFindHierarchicalPartsAndTheLastMatch) {
  Write("child.sch", {Page(1, "", Part(10, "R", 0, 0, "R1"), "", "")});
  CSchematic* design = Open(Write(
      "top.sch", {Page(1, PortRecord(20, "GLOBAL", 500, 0, "HB1.R1:2") + PortRecord(21, "GLOBAL", 500, 100, "R1:1"),
                       Part(10, "R", 0, 0, "R1") + BlockRecord(11, 100, 0, "HB1", "child.sch") +
                           BlockRecord(12, 300, 0, "HB2", "child.sch"),
                       Wire(30, 500, 0, 500, 100), Junction(500, 0, "s 20", "w 30") + Junction(500, 100, "w 30", "s 21"))}));
  ASSERT_NE(design, nullptr);
  Build(design, 3);
  ASSERT_EQ(RefDeses(), (Names{"R1", "HB1", "HB1.R1", "HB2", "HB2.R1"}));
  EXPECT_EQ(JoinPinReferences(&parts, &ports), 0);
  Names all = NetMembers();
  EXPECT_NE(std::find(all.begin(), all.end(), "@HB1.R1:2 @R1:1 HB1.R1.2 HB2.R1.1"), all.end())
      << ::testing::PrintToString(all);
}

// A pin reference names the pin by its name after the part's REFDES, as
// the layout writers' lookup finds a pin by name: with R1's package
// numbers the other way round (pin 1 numbered 2, pin 2 numbered 1), R1:2
// still joins the pin named 2.
TEST_F(NetlistBuilder, APinReferenceNamesThePinByItsName) {
  CSchematic* design = Open(Write(
      "top.sch", {Page(1, PortRecord(20, "GLOBAL", 500, 0, "R1:2") + PortRecord(21, "GLOBAL", 500, 100, "N1"),
                       Part(10, "R", 0, 0, "R1"), Wire(30, 500, 0, 500, 100),
                       Junction(500, 0, "s 20", "w 30") + Junction(500, 100, "w 30", "s 21"))}));
  ASSERT_NE(design, nullptr);
  Build(design, 3);
  ASSERT_EQ(RefDeses(), (Names{"R1"}));
  for (auto& group : parts.front()->pinGroups)
    for (auto& member : group->members) member->pinNumber = member->name == "1" ? "2" : "1";
  EXPECT_EQ(JoinPinReferences(&parts, &ports), 0);
  Names all = NetMembers();
  EXPECT_NE(std::find(all.begin(), all.end(), "@N1 @R1:2 R1.2"), all.end()) << ::testing::PrintToString(all);
}

// While a page's pins are connected the progress dialog shows 100 x index /
// count for each part in turn: with 20 parts on the page 0%, 5%, ... 95%.
// A window of the test reads the dialog's percentage each time the dialog
// pumps the messages (it posts itself a message again and again) and keeps
// every text that differs from the one before.
std::vector<std::string>* g_percentTexts = nullptr;
constexpr UINT kReadPercent = WM_USER + 71;
LRESULT PercentReader(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kReadPercent) return DefWindowProc(window, message, wParam, lParam);
  if (!g_percentTexts) return 0;
  char text[32] = "";
  if (HWND dialog = CAbortDlg::GetWindow()) GetWindowText(GetDlgItem(dialog, kAbortPercentId), text, sizeof text);
  if (g_percentTexts->empty() || g_percentTexts->back() != text) g_percentTexts->push_back(text);
  PostMessage(window, kReadPercent, 0, 0);
  return 0;
}

TEST_F(NetlistBuilder, ConnectingThePinsShowsThePercentageOfEachPart) {
  std::string parts20;
  for (int i = 0; i < 20; ++i) parts20 += Part(10 + i, "R", 100 * i, 0, ("R" + std::to_string(i + 1)).c_str());
  CSchematic* design = Open(Write("top.sch", {Page(1, "", parts20, "", "")}));
  ASSERT_NE(design, nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = PercentReader;
  wc.lpszClassName = "PercentReaderWnd";
  RegisterClass(&wc);
  HWND reader = CreateWindow("PercentReaderWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(reader, nullptr);
  std::vector<std::string> texts;
  {
    CAbortDlg progress("Netlisting", nullptr);
    ASSERT_EQ(progress.Open("Netlisting", 0, 0), 0);
    g_percentTexts = &texts;
    PostMessage(reader, kReadPercent, 0, 0);
    builder.progress = &progress;
    EXPECT_EQ(Build(design, 3), 0);
    builder.progress = nullptr;
    g_percentTexts = nullptr;
    progress.Close();
  }
  DestroyWindow(reader);
  for (int percent = 0; percent < 100; percent += 5) {
    char expected[16];
    std::snprintf(expected, sizeof expected, " %3d%%", percent);  // the dialog's own form
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << "never shown: \"" << expected << "\"";
  }
}

}  // namespace netlist_builder_test
}  // namespace
