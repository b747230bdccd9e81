// The XNF netlist of an FPGA schematic, written from netlist records made by
// hand (the builder's walk is not needed to show the writer's records).
// The expected files were worked out by hand from the record layout; the
// independent reader xnfcheck.py checks the record order and the names.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/fsquery.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"
#include "schematic/netlist/netlist_run.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/netlist/xnf_netlist_writer.h"
#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/objects/tool_output.h"

namespace {
namespace xnf_netlist_writer_test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct KeptMessages : CKeepingReporter {
  KeptMessages() : CKeepingReporter(&CNetlistMessages::SetReporter) {}
  bool Holds(const std::string& text) const {
    for (const std::string& t : texts)
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
};

// The independent reader's account of a written file (its faults, or "ok"
// and the record counts).
std::string XnfCheck(const std::string& hostPath) {
  std::string out;
  kstv::testing::RunCapture({kstv::testing::FindTool("python3"),
                             std::string(KSTV_SCH_TEST_DIR) + "/netlist/tests/xnfcheck.py", hostPath},
                            &out, true);
  return out;
}

class XnfWriter : public ::testing::Test {
 public:
  void SetUp() override {
    NetlistRunState().Reset();
    hier_test::Reset();
    target.kind = 5;
    target.SetExt(".xnf");
    Define("fpga.sch", {{"IMPL", "XILINX"}, {"FAMILY", "XC4000"}});
    top = hier_test::OpenTop(dir.win("work/fpga.sch"));
    ASSERT_NE(top, nullptr);
  }
  void TearDown() override {
    parts.clear();
    ports.clear();
    for (CSchematic* s : {top, other})
      if (s) GetSchematicList()->Release(&s, 0);
    hier_test::Reset();
  }
  void Define(const char* name, std::map<std::string, std::string> attrs) {
    hier_test::FileDef def("fpga", {}, std::move(attrs));
    hier_test::Define(dir.win(std::string("work/") + name), def);
  }
  CNetlistNet* Net(const std::string& name) {
    for (auto& n : nets.nets)
      if (n->nodeName == name) return n.get();
    CNetlistNet* net = nets.Append();
    net->AddName(name.c_str());
    net->nodeName = name;
    return net;
  }
  // A part record: attributes in order, flags, pins (number, net, ERC
  // letter) each a pin group of its own.
  CNetlistPart* Part(const Pairs& attrs, std::uint8_t flags,
                     const std::vector<std::tuple<std::string, std::string, char>>& pins) {
    auto part = std::make_unique<CNetlistPart>();
    for (const auto& [n, v] : attrs) part->attributes.emplace_back(n.c_str(), v.c_str());
    part->flags = flags;
    for (const auto& [number, net, erc] : pins) {
      auto group = std::make_unique<CNetlistPinGroup>();
      group->ercLetter = erc;
      auto member = std::make_unique<CNetlistPin>();
      member->name = number;
      member->pinNumber = number;
      member->connection = Net(net)->AddPin(member.get());
      group->members.push_back(std::move(member));
      group->memberCount = 1;
      part->pinGroups.push_back(std::move(group));
    }
    parts.push_back(std::move(part));
    return parts.back().get();
  }
  CNetlistPort* Port(const char* name, char kind, char erc, const Pairs& attrs) {
    auto port = std::make_unique<CNetlistPort>();
    port->name = name;
    port->kind = kind;
    port->pinGroup.ercLetter = erc;
    port->attributes = std::make_unique<CNameValueList>();
    for (const auto& [n, v] : attrs) port->attributes->emplace_back(n.c_str(), v.c_str());
    ports.push_back(std::move(port));
    return ports.back().get();
  }
  // The design of the fixture: ground, a pad, a CLB with a configuration
  // and an inverted pin, a block, an interface bus port, a net with a
  // location and a net with only a label.
  void FixtureRecords() {
    const std::uint8_t fpga = CNetlistPart::kPrimitive | CNetlistPart::kFpgaPart;
    Part({{"REFDES", "G1"}, {"XNFGROUND", ""}}, fpga, {{"1", "GND", 'o'}});
    Part({{"REFDES", "P1"}, {"EXT", "IPAD"}, {"LOC", "P12"}, {"LIBVER", "1"}}, fpga, {{"1", "IN", 'i'}});
    CNetlistPart* clb = Part({{"REFDES", "U1"}, {"PART", "CLB"}, {"CFG1", "F:A,B"}, {"CFG3", "X:F"},
                              {"INIT", "R"}, {"IPIN(10)", "x"}},
                             fpga, {{"10", "OUT", 'o'}, {"2", "D[3]", 'i'}, {"1", "IN", 'i'}});
    clb->pinGroups[0]->attributes = std::make_unique<CNameValueList>();
    clb->pinGroups[0]->attributes->emplace_back("INV", "");
    CNetlistPart* block = Part({{"REFDES", "H1"}, {"COMPONENT", "COUNTER"}}, 0, {{"Q", "A[0..7]", 'o'}});
    block->schematicName = dir.win("work/counter.sch");
    Port("A[0..7]", 'h', 'o', {{"LABEL", "A[0..7]"}, {"LOC", "P20"}});
    Net("OUT")->AddAttribute("LOC", "<>issue 34");
    // A shown simulation result on the wire: protected, no parameter.
    Net("OUT")->AddAttribute("BIASVALUE", "1.25V");
    Net("OUT")->attributes->back().isProtected = true;
    Net("D[3]")->AddAttribute("LABEL", "D[3]");
  }
  int Write(CSchematic* schematic) {
    CXnfNetlistWriter writer(&target, top);
    return writer.Write(schematic, &parts, &ports, &nets);
  }
  std::string Output() const { return dir.exists("work/fpga/fpga.xnf") ? dir.read("work/fpga/fpga.xnf") : ""; }

  kstv::testing::TestDir dir;
  CToolOutput target{"XILINX"};
  CSchematic* top = nullptr;
  CSchematic* other = nullptr;
  CNetlistPartList parts;
  CNetlistPortList ports;
  CNetlistNetList nets;
};

TEST(XnfNames, FormsAndValidity) {
  struct Case {
    const char* name;
    const char* path;
    const char* formatted;
    bool bad;
  };
  for (const Case& c : std::vector<Case>{{"D[3]", "", "D<3>", false},
                                         {"A[0:7]", "", "A<0-7>", false},
                                         {"A[0..7]", "", "A<0-7>", false},
                                         {"HB1.CLK", "HB1.", "CLK", false},
                                         {"X.HB1.CLK", "HB1.", "X.HB1.CLK", false},
                                         {"[A]", "", "<A>", true},
                                         {"]A[", "", ">A<", true}}) {
    bool bad = false;
    EXPECT_EQ(FormatXnfName(c.name, c.path, &bad), c.formatted) << c.name;
    EXPECT_EQ(bad, c.bad) << c.name;
  }
  EXPECT_TRUE(IsValidXnfName("$N_0001-1"));
  EXPECT_TRUE(IsValidXnfName("A<0-7>"));
  EXPECT_TRUE(IsValidXnfName(std::string(1023, '1') + "A"));
  for (const std::string& name : {std::string(), std::string("123"), std::string("A B"), std::string("X.Y"),
                                  std::string(1024, 'A') + "B"})
    EXPECT_FALSE(IsValidXnfName(name)) << name;
  EXPECT_EQ(FormatXnfParam("INV", ""), ", INV");
  EXPECT_EQ(FormatXnfParam("LOC", "P12"), ", LOC=P12");
  EXPECT_EQ(FormatXnfParam("loc", "<>P12"), ", LOC<><>P12");
  EXPECT_EQ(FormatXnfParam("LOC<>", "P12"), ", LOCP12");
  EXPECT_EQ(FormatXnfParam("INIT", "R"), ", INIT=R");
}

TEST_F(XnfWriter, WritesTheFixtureRecordsInOrder) {
  KeptMessages kept;
  FixtureRecords();
  ASSERT_EQ(Write(top), 0);
  std::string text = Output();
  ASSERT_FALSE(text.empty());
  // The PROG record carries the time of the run: checked apart.
  const std::size_t prog = text.find("PROG,");
  ASSERT_NE(prog, std::string::npos);
  const std::size_t progEnd = text.find('\n', prog);
  const std::string progLine = text.substr(prog, progEnd - prog);
  EXPECT_EQ(progLine.rfind("PROG,Tornvik,8.0,\"Created from " + dir.win("work/fpga.sch") + " at ", 0), 0u)
      << progLine;
  EXPECT_EQ(progLine.back(), '"');
  text.replace(prog, progEnd - prog, "PROG");
  // Worked out by hand: G1 is a power part (ground list), P1 a pad, U1 a
  // CLB with CFG1 and CFG3 and its pins in natural order of their numbers,
  // H1 a block whose file gets the .XNF extension, the interface port's
  // LOC after the empty field, the net with LOC <>... a SIG record without
  // its protected bias value and the net with only a label none.
  EXPECT_EQ(text,
            "LCANET,6\n"
            "PROG\n"
            "USER,TORNVIK,FAMILY,XC4000\n"
            "PWR, 0, GND\n"
            "\n"
            "SYM, U1, CLB, INIT=R\n"
            "    CFG, F:A,B\n"
            "    CFG, X:F\n"
            "\n"
            "    PIN, 1, I, IN\n"
            "    PIN, 2, I, D<3>\n"
            "    PIN, 10, O, OUT,, INV\n"
            "END\n"
            "\n"
            "SYM, H1, COUNTER, FILE=counter.XNF\n"
            "    PIN, Q, O, A<0-7>\n"
            "END\n"
            "\n"
            "EXT, A<0-7>, O, , LOC=P20\n"
            "\n"
            "EXT, IN, I, , LOC=P12\n"
            "SIG, OUT, LOC<><>issue 34\n"
            "\n"
            "EOF\n");
  EXPECT_EQ(XnfCheck(dir.host("work/fpga/fpga.xnf")), "ok sym=2 pin=4 ext=2 sig=1 pwr=1\n");
}

TEST_F(XnfWriter, NoFamilyLeavesTheUserRecordEmpty) {
  Define("plain.sch", {{"IMPL", "XILINX"}});
  other = hier_test::OpenTop(dir.win("work/plain.sch"));
  ASSERT_NE(other, nullptr);
  CXnfNetlistWriter writer(&target, other);
  ASSERT_EQ(writer.Write(other, &parts, &ports, &nets), 0);
  const std::string text = dir.read("work/plain/plain.xnf");
  EXPECT_NE(text.find("\nUSER,TORNVIK,FAMILY,\n\n\nEOF\n"), std::string::npos) << text;
}

// Every failed check: the message, -1 and no file.
TEST_F(XnfWriter, FailedChecksLeaveNoFile) {
  struct Case {
    const char* what;
    std::function<CSchematic*(XnfWriter*)> setUp;
    std::string message;
  };
  const std::uint8_t fpga = CNetlistPart::kPrimitive | CNetlistPart::kFpgaPart;
  const std::vector<Case> cases = {
      {"family mismatch",
       [](XnfWriter* t) {
         t->Define("sub.sch", {{"IMPL", "XILINX"}, {"FAMILY", "XC3000"}});
         return t->other = hier_test::OpenTop(t->dir.win("work/sub.sch"));
       },
       "Mismatch of families:  This Schematic"},
      {"missing IMPL",
       [](XnfWriter* t) {
         t->Define("sub.sch", {{"FAMILY", "XC4000"}});
         return t->other = hier_test::OpenTop(t->dir.win("work/sub.sch"));
       },
       "Not implemented as a Xilinx Schematic"},
      {"global port",
       [](XnfWriter* t) {
         t->Port("CLK", 'g', 'i', {});
         return t->top;
       },
       "Global Ports not supported in Xilinx designs, CLK"},
      {"not an FPGA part",
       [](XnfWriter* t) {
         t->Part({{"REFDES", "R1"}}, CNetlistPart::kPrimitive, {{"1", "IN", 'i'}});
         return t->top;
       },
       "Not a Xilinx part (R1), missing IMPL=XILINX attribute"},
      {"mixed family",
       [fpga](XnfWriter* t) {
         t->Part({{"REFDES", "U2"}, {"FAMILY", "XC2000"}}, fpga, {{"1", "IN", 'i'}});
         return t->top;
       },
       "This part (U2) can not be mixed with XILINX family XC4000"},
      {"blank stimulus",
       [fpga](XnfWriter* t) {
         t->Part({{"REFDES", "U3"}, {"STIMULUS", " "}}, fpga, {{"1", "IN", 'i'}});
         return t->top;
       },
       "Stimulus was not setup for part U3"},
      {"bad reference",
       [fpga](XnfWriter* t) {
         t->Part({{"REFDES", "U 4"}}, fpga, {{"1", "IN", 'i'}});
         return t->top;
       },
       "Improper reference designator: U 4"},
      {"bad pin net",
       [fpga](XnfWriter* t) {
         t->Part({{"REFDES", "U5"}}, fpga, {{"1", "A.B", 'i'}});
         return t->top;
       },
       "Signal name \"A.B\" contains characters not valid"},
      {"record over 2047 characters",
       [fpga](XnfWriter* t) {
         t->Part({{"REFDES", "U7"}, {"NOTE", std::string(2100, 'x')}}, fpga, {{"1", "IN", 'i'}});
         return t->top;
       },
       "XNF record longer than 2047 characters: SYM, U7"},
  };
  for (const Case& c : cases) {
    KeptMessages kept;
    parts.clear();
    ports.clear();
    nets.nets.clear();
    if (other) GetSchematicList()->Release(&other, 0);
    CSchematic* schematic = c.setUp(this);
    ASSERT_NE(schematic, nullptr) << c.what;
    EXPECT_EQ(Write(schematic), -1) << c.what;
    EXPECT_TRUE(kept.Holds(c.message)) << c.what << ": " << (kept.texts.empty() ? "" : kept.texts.front());
    EXPECT_FALSE(dir.exists("work/fpga/fpga.xnf")) << c.what;
    EXPECT_FALSE(dir.exists("work/fpga/sub.xnf")) << c.what;
  }
}

// The FPGA target's run: the design implemented as a whole is netlisted by
// the block loop through the builder into top\top.xnf, and the schematic
// below its block H1 into top\counter.xnf. The design holds two interface
// ports (one a bus) and the block. Expected records worked out by hand:
// the block's SYM with its file as .XNF, the ports' EXT records with the
// letters of their ERC values; the schematic below has no ports of its
// own, and its ports are not external pins.
TEST_F(XnfWriter, FpgaTargetRunsTheBlockLoop) {
  KeptMessages kept;
  hier_test::FileDef def("fpga", {{"H1", dir.win("work/counter.sch"), {{"COMPONENT", "COUNTER"}}, {}}},
                         {{"IMPL", "XILINX"}, {"FAMILY", "XC4000"}});
  def.ports = {{"A[0..7]", 'o'}, {"CLK", 'i'}};
  hier_test::Define(dir.win("work/top.sch"), def);
  other = hier_test::OpenTop(dir.win("work/top.sch"));
  ASSERT_NE(other, nullptr);
  // The schematic below is missing: 2500, and no file for the block that
  // uses it.
  EXPECT_EQ(other->CreateNetlist(&target, nullptr, 2, nullptr, nullptr, true), 2500);
  EXPECT_TRUE(kept.Holds("Cannot find subschematic " + dir.win("work/counter.sch")));
  EXPECT_FALSE(dir.exists("work/top/top.xnf"));

  Define("counter.sch", {{"IMPL", "XILINX"}, {"FAMILY", "XC4000"}});
  const int result = other->CreateNetlist(&target, nullptr, 2, nullptr, nullptr, true);
  // The ports and the block pin meet nothing on the page: warnings only.
  EXPECT_EQ(result, 2453);
  ASSERT_TRUE(dir.exists("work/top/top.xnf"));
  std::string text = dir.read("work/top/top.xnf");
  const std::size_t prog = text.find("PROG,");
  ASSERT_NE(prog, std::string::npos);
  text.replace(prog, text.find('\n', prog) - prog, "PROG");
  EXPECT_EQ(text,
            "LCANET,6\n"
            "PROG\n"
            "USER,TORNVIK,FAMILY,XC4000\n"
            "SYM, H1, COUNTER, FILE=counter.XNF\n"
            "END\n"
            "\n"
            "EXT, A<0-7>, O\n"
            "EXT, CLK, I\n"
            "\n"
            "\n"
            "EOF\n");
  EXPECT_EQ(XnfCheck(dir.host("work/top/top.xnf")), "ok sym=1 pin=0 ext=2 sig=0 pwr=0\n");
  ASSERT_TRUE(dir.exists("work/top/counter.xnf"));
  EXPECT_EQ(XnfCheck(dir.host("work/top/counter.xnf")), "ok sym=0 pin=0 ext=0 sig=0 pwr=0\n");

  // Without forcing only what is missing or older than its schematic is
  // made again: the top's file (newer than its schematic) stays, the
  // missing one comes back; then the top schematic is made newer.
  dir.write("work/top/top.xnf", "kept\n");
  std::filesystem::remove(dir.host("work/top/counter.xnf"));
  CNetlistBlockList blocks;
  ASSERT_EQ(blocks.Build(other, &target), 0);
  ASSERT_EQ(blocks.blocks.size(), 2u);
  EXPECT_EQ(blocks.CountOutOfDate(), 1);
  EXPECT_EQ(blocks.NetlistPath(blocks.blocks[1]), dir.win("work/top/counter.xnf"));
  // The schematic below has nothing to warn about.
  EXPECT_EQ(other->CreateNetlistForBlocks(&blocks, false), 0);
  EXPECT_EQ(dir.read("work/top/top.xnf"), "kept\n");
  EXPECT_TRUE(dir.exists("work/top/counter.xnf"));
  EXPECT_TRUE(blocks.blocks[1].done);
  EXPECT_FALSE(blocks.blocks[0].done);
  const auto later = std::filesystem::last_write_time(dir.host("work/top/top.xnf")) + std::chrono::seconds(100);
  std::filesystem::last_write_time(dir.host("work/top.sch"), later);
  EXPECT_EQ(blocks.CountOutOfDate(), 1);
  EXPECT_EQ(other->CreateNetlistForBlocks(&blocks, false), 2453);
  EXPECT_NE(dir.read("work/top/top.xnf").find("SYM, H1, COUNTER"), std::string::npos);
}

// A pin number that two pin groups put on two nets is an error at the part;
// the symbol still lists the number once, with the net met first, and the
// file is written.
TEST_F(XnfWriter, PinNumberOnTwoNetsIsReportedAndWritten) {
  KeptMessages kept;
  const std::uint8_t fpga = CNetlistPart::kPrimitive | CNetlistPart::kFpgaPart;
  Part({{"REFDES", "U6"}}, fpga, {{"1", "IN", 'i'}, {"1", "OUT", 'o'}, {"2", "IN", 'i'}});
  EXPECT_EQ(Write(top), 0);
  EXPECT_TRUE(kept.Holds("ERC:1")) << (kept.texts.empty() ? "" : kept.texts.front());
  // By hand from the record layout: the head (type falls back to the
  // reference), pins in natural order, 1 once with its first net.
  EXPECT_NE(Output().find("\nSYM, U6, U6\n    PIN, 1, I, IN\n    PIN, 2, I, IN\nEND\n\n"), std::string::npos)
      << Output();
  EXPECT_EQ(Output().find(", OUT"), std::string::npos) << Output();
}

// Pins without a pin number (a part with no package) go by their pin
// names: each is a pin of its own, not one entry for the empty number.
TEST_F(XnfWriter, PinsWithoutNumbersGoByTheirNames) {
  KeptMessages kept;
  const std::uint8_t fpga = CNetlistPart::kPrimitive | CNetlistPart::kFpgaPart;
  CNetlistPart* part = Part({{"REFDES", "U8"}}, fpga, {{"B", "NB", 'o'}, {"A", "NA", 'i'}});
  for (auto& group : part->pinGroups) group->members.front()->pinNumber.clear();
  EXPECT_EQ(Write(top), 0);
  EXPECT_TRUE(kept.texts.empty()) << kept.texts.front();
  EXPECT_NE(Output().find("\nSYM, U8, U8\n    PIN, A, I, NA\n    PIN, B, O, NB\nEND\n"), std::string::npos)
      << Output();
}

}  // namespace xnf_netlist_writer_test
}  // namespace
