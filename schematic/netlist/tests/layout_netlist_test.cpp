// The common write of the layout netlists and the formats' own rules, on
// parts and nets made by hand: the checks of the part pass (as a table of
// designs and the code, messages and file each gives), the signal pass,
// the board editor's placement lines and library lines, the SciCards pin
// list, the EDIF names, indentation and counters, and a write that fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/containers.h"
#include "common/textops.h"
#include "common/settings.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/netlist/layout_netlist_writers.h"
#include "schematic/netlist/tests/netlist_test_support.h"
#include "schematic/objects/tool_output.h"

namespace {
namespace layout_netlist_test {

using kstv::testing::TestDir;
using netlist_test_support::KeptMessages;
using netlist_test_support::Pairs;
using netlist_test_support::PartBench;

constexpr std::time_t kStamp = 869000000;

// (pin name, pin number, net name)
using PinRows = std::vector<std::array<std::string, 3>>;

struct LayoutBench : PartBench {
  LayoutBench() {
    dir.write("work/board.sch", "x\n");
    EXPECT_EQ(design.BindFile(dir.win("work/board.sch").c_str(), "r"), 0);
    NetlistMessages().Bind(&design);
  }
  ~LayoutBench() { NetlistMessages().Clear(); }

  // A part with the attributes and pins; each pin joins the net of its
  // name.
  CNetlistPart* Add(const Pairs& attrs, const PinRows& pins) {
    std::vector<std::string> names;
    for (const auto& row : pins) names.push_back(row[0]);
    CNetlistPart* part = Record(Place(Symbol("GEN", 'p', names), attrs));
    for (const auto& [pin, number, net] : pins) {
      CNetlistPin* member = Pin(part, pin.c_str());
      member->pinNumber = number;
      CNetlistNet* own = member->connection->net;
      auto [at, added] = named.try_emplace(net, own);
      if (added) {
        own->AddName(net.c_str());
        own->nodeName = net;
      } else {
        at->second->Absorb(own);
      }
    }
    return part;
  }
  int Write(const char* format) {
    CToolOutput target(format);
    target.EXT = StrDup(".out");
    auto writer = MakeLayoutNetlistWriter(&target, dir.win("work/board.sch").c_str(), &libraryLines);
    if (!writer) return -1;
    return writer->Write(&design, &parts, &ports, &nets, &user, &generated, &reported, kStamp);
  }
  std::string Out() { return dir.exists("work/board.out") ? dir.read("work/board.out") : "<none>"; }

  TestDir dir;
  std::map<std::string, CNetlistNet*> named;
  CNetlistPortList ports;
  std::vector<std::string> libraryLines;
  CNameSet user{1024, 1024}, generated{1024, 1024}, reported{1024, 1024};
};

bool Holds(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// The driver's checks on PADS: each row a design of two resistors (R2 with
// the row's changes) and what the write gives.
TEST(LayoutNetlistDriver, ChecksOfThePartAndSignalPasses) {
  struct Row {
    const char* what;
    Pairs r2;         // R2's attributes
    std::string pin;  // R2's pin 1 number
    std::string net;  // the net between R1.2 and R2.1
    int result;
    const char* message;  // a text among the messages ("" none)
    bool written;
  };
  const Row rows[] = {
      {"clean", {{"REFDES", "R2"}, {"PART", "R"}}, "1", "N1", 0, "", true},
      {"duplicate refdes", {{"REFDES", "R1"}, {"PART", "R"}}, "1", "N1", 2402,
       "Duplicate part name R1", false},
      {"simulation only", {{"REFDES", "R2"}, {"PART", "R"}, {"SIMULATIONONLY", ""}}, "1", "N1", 0,
       "Ignoring simulation only part R2", true},
      {"seven-character refdes", {{"REFDES", "R123456"}, {"PART", "R"}}, "1", "N1", 2402,
       "Improper reference designator:  R123456", false},
      {"no component", {{"REFDES", "R2"}}, "1", "N1", 2402, "No PART or COMPONENT attribute", false},
      {"pin number *", {{"REFDES", "R2"}, {"PART", "R"}}, "*", "N1", 2402, "Missing pin numbers R2", false},
      {"blank pin number", {{"REFDES", "R2"}, {"PART", "R"}}, " 1", "N1", 2402, "Blank pin numbers R2", false},
      {"no pin number", {{"REFDES", "R2"}, {"PART", "R"}}, "", "N1", 2402, "Missing PKGTYPE attribute on  R2", false},
      {"blank in a net", {{"REFDES", "R2"}, {"PART", "R"}}, "1", "N 1", 2453,
       "Signal name N 1 contains characters not valid for this type of netlist", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LayoutBench bench;
    KeptMessages kept;
    bench.Add({{"REFDES", "R1"}, {"PART", "R"}}, {{"1", "1", "GND"}, {"2", "2", row.net}});
    bench.Add(row.r2, {{"1", row.pin, row.net}, {"2", "2", "GND"}});
    EXPECT_EQ(bench.Write("pads"), row.result);
    if (*row.message) {
      EXPECT_TRUE(Holds(kept.texts, row.message)) << ::testing::PrintToString(kept.texts);
    }
    EXPECT_EQ(bench.dir.exists("work/board.out"), row.written);
  }
}

// Packages in natural order (U2 before U10, U01 and U1 one package), a net
// named A.B mapped to A_B, the "$D_NC" pins left out, a single pin warned.
TEST(LayoutNetlistDriver, PackagesSignalsAndTheirOrder) {
  LayoutBench bench;
  KeptMessages kept;
  bench.Add({{"REFDES", "U10"}, {"PART", "7404"}}, {{"A", "1", "A.B"}, {"Y", "2", "$D_NC"}});
  bench.Add({{"REFDES", "U2"}, {"PART", "7400"}}, {{"A", "1", "A.B"}, {"Y", "3", "LONE"}});
  bench.Add({{"REFDES", "U01"}, {"PART", "7400"}}, {{"A", "4", "A.B"}, {"Y", "6", "$D_NC"}});
  bench.Add({{"REFDES", "U1"}, {"PART", "7402"}}, {{"A", "5", "A.B"}});
  EXPECT_EQ(bench.Write("pads"), 0);
  // U01 named the package first and gave it its component text; each
  // connection keeps its part's own designator.
  EXPECT_EQ(bench.Out(),
            "*PADS-PCB*\n*Part*\nU01          7400\nU2           7400\nU10          7404\n*Net*\n"
            "*Signal*    A_B\nU10.1       U2.1        U01.4       U1.5        \n*End*\n");
  EXPECT_TRUE(Holds(kept.texts, "Ignoring single pin net LONE"));
}

// A package type its package does not list: 2491 and no file.
TEST(LayoutNetlistDriver, APackageTypeOutsideThePackageDefinitionIsAnError) {
  LayoutBench bench;
  KeptMessages kept;
  CPackageDef package("7400", nullptr, nullptr);
  package.AddPkgType("DIP14");
  CNetlistPart* part = bench.Add({{"REFDES", "U1"}, {"PART", "7400"}, {"PKGTYPE", "SO8"}}, {{"A", "1", "N1"}});
  bench.Add({{"REFDES", "U2"}, {"PART", "7400"}}, {{"A", "1", "N1"}});
  part->package = &package;
  EXPECT_EQ(bench.Write("trazelon"), 2402);
  EXPECT_TRUE(Holds(kept.texts, "U1 uses package type \"SO8\" which is not in its package definition"));
  EXPECT_FALSE(bench.dir.exists("work/board.out"));

  // A type it lists, and a pin the type gives no number.
  LayoutBench listed;
  KeptMessages again;
  CNetlistPart* gate = listed.Add({{"REFDES", "U1"}, {"PART", "7400"}, {"PKGTYPE", "DIP14"}}, {{"A", "", "N1"}});
  gate->package = &package;
  EXPECT_EQ(listed.Write("trazelon"), 2402);
  EXPECT_TRUE(Holds(again.texts, "Missing Pin Number assignment for pin (A) in package DIP14"));
}

// The board editor's blocks: gates of one package, the placement pair and
// the angle of the second gate, net attributes, a 40-character reference.
TEST(LayoutNetlistDriver, BoardEditorComponentsNetsAndLibraries) {
  LayoutBench bench;
  KeptMessages kept;
  bench.libraryLines.push_back("\"C:\\lib\\my\" [.slb, .plb]");
  bench.libraryLines.push_back("\"C:\\lib\\symbols\" [.slb]");
  bench.Add({{"REFDES", "U1A"}, {"PKGREF", "U1"}, {"GATE", "A"}, {"PART", "7400"}, {"COMP_Y", "200"}},
            {{"A", "1", "N 1"}, {"B", "2", "GND"}});
  bench.Add({{"REFDES", "U1B"}, {"PKGREF", "U1"}, {"GATE", "B"}, {"PART", "7400"}, {"COMP_ANGLE", "90"}, {"VALUE", "x"}},
            {{"A", "4", "N 1"}, {"B", "5", "GND"}, {"C", "1", "N 1"}});
  bench.named["GND"]->AddAttribute("WIDTH", "12");
  bench.named["GND"]->AddAttribute("EMPTY", "");
  EXPECT_EQ(bench.Write("trazelon"), 2453);  // the net with a blank, and no footprint
  EXPECT_EQ(bench.Out(),
            "*Trazelon Netlist Version 8.0: Format 1.0\n*timestamp: netlist 869000000\n"
            "*localLib \"C:\\lib\\my.plb\"\n"
            "*component 7400 7400 U1\n@attribute COMP_X=0\n@attribute COMP_Y=200\n@attribute COMP_ANGLE=90\n"
            "@attribute VALUE=x\n"
            "*net GND\n@attribute WIDTH=12\n+ U1.2\n+ U1.5\n"
            "*net N 1\n+ U1.1\n+ U1.4\n*End\n");
  EXPECT_TRUE(Holds(kept.texts, "U1A has no footprint (PKGTYPE) defined.  Defaulting to 7400."));

  // A designator of 40 characters fails; one of 39 passes.
  LayoutBench longer;
  longer.Add({{"REFDES", "R" + std::string(39, '2')}, {"PART", "R"}}, {{"1", "1", "N"}});
  EXPECT_EQ(longer.Write("trazelon"), 2402);
  LayoutBench shorter;
  shorter.Add({{"REFDES", "R" + std::string(38, '2')}, {"PART", "R"}}, {{"1", "1", "N"}});
  EXPECT_EQ(shorter.Write("trazelon"), 0);
}

// The target's name maps beside the design rename components, nets and
// package types.
TEST(LayoutNetlistDriver, NameMapsOfTheTarget) {
  LayoutBench bench;
  bench.dir.write("work/scicards.xmp", "R RES0805\n");
  bench.dir.write("work/scicards.xnt", "GND 0V\n");
  bench.dir.write("work/scicards.xpk", "AXIAL AX400\n");
  bench.Add({{"REFDES", "R1"}, {"PART", "R"}, {"PKGTYPE", "AXIAL"}}, {{"1", "1", "GND"}, {"2", "2", "X"}});
  bench.Add({{"REFDES", "R2"}, {"PART", "R"}}, {{"1", "1", "GND"}, {"2", "2", "X"}});
  EXPECT_EQ(bench.Write("scicards"), 0);
  // SciCards names nets by their own names: only the part and package
  // maps show.
  const std::string out = bench.Out();
  EXPECT_NE(out.find("P1 RES0805 R1\nP4 R1 AX400\nN1 R1 1 GND\n"), std::string::npos) << out;
  for (const char* ext : {".xmp", ".xnt"})
    bench.dir.write(std::string("work/pads") + ext, bench.dir.read(std::string("work/scicards") + ext));
  EXPECT_EQ(bench.Write("pads"), 0);
  EXPECT_EQ(bench.Out(), "*PADS-PCB*\n*Part*\nR1           RES0805\nR2           RES0805\n*Net*\n"
                         "*Signal*    0V\nR1.1        R2.1        \n*Signal*    X\nR1.2        R2.2        \n*End*\n");
}

// A status record of the board editor's last back annotation is named.
TEST(LayoutNetlistDriver, TheLastBackAnnotationIsStamped) {
  LayoutBench bench;
  auto* record = new CStatusRecord;
  record->Set(123456, nullptr, "b", 0, "trazelon", 0);
  bench.design.statusRecords.AddTail(record);
  EXPECT_EQ(bench.Write("trazelon"), 0);
  EXPECT_EQ(bench.Out(),
            "*Trazelon Netlist Version 8.0: Format 1.0\n*timestamp: netlist 869000000\n"
            "*timestamp: last backannotation 123456\n*End\n");
}

// Two gates that put a shared pin on two nets: the pin is listed once, on
// the first gate's net, the clash is an error at the part, and the run's
// own result and file stay as they are.
TEST(LayoutNetlistDriver, SciCardsSharedPinOnTwoNetsIsReportedAndKept) {
  for (const char* second : {"VCC", "OTHER"}) {
    SCOPED_TRACE(second);
    LayoutBench bench;
    KeptMessages kept;
    bench.Add({{"REFDES", "U1A"}, {"PKGREF", "U1"}, {"GATE", "A"}, {"PART", "7400"}}, {{"A", "1", "N1"}, {"V", "14", "VCC"}});
    bench.Add({{"REFDES", "U1B"}, {"PKGREF", "U1"}, {"GATE", "B"}, {"PART", "7400"}}, {{"A", "4", "N1"}, {"V", "14", second}});
    const bool clash = std::string(second) == "OTHER";
    EXPECT_EQ(bench.Write("scicards"), 0);
    ASSERT_TRUE(bench.dir.exists("work/board.out"));
    EXPECT_EQ(Holds(kept.texts, "ERC: 14"), clash);
    // Pins in natural order, 14 once with the net it met first.
    EXPECT_NE(bench.Out().find("P1 7400 U1\nN1 U1 1 N1\nN1 U1 4 N1\nN1 U1 14 VCC\n"), std::string::npos)
        << bench.Out();
    EXPECT_EQ(bench.Out().find("OTHER"), std::string::npos) << bench.Out();
  }
}

TEST(LayoutNetlistDriver, NameRulesOfTheFormats) {
  struct Row {
    const char* format;
    const char* refdes;
    bool refdesFails;
    const char* net;
    bool netFails;
  };
  const Row rows[] = {
      {"pads", "U123456", true, "ABCDEFGHIJKL", false},   {"pads", "U12345", false, "ABCDEFGHIJKLM", true},
      {"pcad", "R$1", true, "A;B", true},                 {"protel", "A12345678901", false, "N(1)", true},
      {"tango", "1A", true, "NNNNNNNNNNNNNNNNNNNNN", true},
      {"cadstar", "R1", false, "$N1", true},              {"scicards", "123", true, "R1.2", true},
      {"scicards", "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR", false, "ABCDEFGHIJKLMNOP", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.format) + " " + row.refdes + " " + row.net);
    CToolOutput target(row.format);
    auto writer = MakeLayoutNetlistWriter(&target, "", nullptr);
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->CheckRefDes(row.refdes) != 0, row.refdesFails);
    EXPECT_EQ(writer->CheckNetName(row.net) != 0, row.netFails);
  }
}

// EDIF: illegal pin and net names become EDIF_<n>, numbered on through
// later netlists; property names made legal; a quoted tab indents by tabs.
TEST(LayoutNetlistDriver, EdifNamesCountersAndIndentation) {
  EXPECT_EQ(EdifPropertyName("2ND"), "ND");
  EXPECT_EQ(EdifPropertyName("12"), "&2");
  EXPECT_EQ(EdifPropertyName("A-B"), "A_B");
  EXPECT_EQ(EdifPropertyName("IPIN(3)"), "");

  const int first = CEdifNetlistWriter::NextIllegalNameNumber();
  const std::string saved = g_edifIndent.m_value;
  g_edifIndent.Set("\"\t\"");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    LayoutBench bench;
    KeptMessages kept;
    bench.Add({{"REFDES", "U1"}, {"PART", "7400"}, {"2ND", "x"}}, {{"A", "A-1", "NET1"}, {"B", "2", "NET1"}});
    EXPECT_EQ(bench.Write("edif"), 0);
    const std::string name = "EDIF_" + std::to_string(first + run);
    const std::string out = bench.Out();
    EXPECT_TRUE(Holds(kept.texts, "Translating illegal name A-1 to " + name)) << ::testing::PrintToString(kept.texts);
    EXPECT_TRUE(Holds(kept.texts, "Translating illegal name 2ND to ND"));
    // Contents at level 4 (file, library, top cell, view), instances one
    // deeper, port references two more and a blank.
    EXPECT_NE(out.find("\t\t\t\t\t(instance U1 (viewRef PCBnetlist (cellRef &7400))\n\t\t\t\t\t\t(property PART "
                       "(string \"7400\"))\n\t\t\t\t\t\t(property ND (string \"x\"))\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\t\t\t\t\t\t\t (portRef " + name + " (instanceRef U1))\n\t\t\t\t\t\t\t (portRef &2 "
                       "(instanceRef U1))\n"),
              std::string::npos)
        << out;
  }
  // Unquoted: no indentation at all.
  g_edifIndent.Set("  ");
  LayoutBench flat;
  flat.Add({{"REFDES", "U1"}, {"PART", "7400"}}, {{"A", "1", "NET1"}, {"B", "2", "NET1"}});
  EXPECT_EQ(flat.Write("vennor"), 0);
  EXPECT_NE(flat.Out().find("\n(instance U1 (viewRef PCBnetlist (cellRef &7400))\n(property TimeStampValue"),
            std::string::npos)
      << flat.Out();
  g_edifIndent.Set(saved.c_str());
}

// The cells of parts whose package names no type: the EDIF warning and the
// vennor one; the part's own pins are the ports. The top cell lists the
// interface ports with their directions.
TEST(LayoutNetlistDriver, EdifCellsWithoutPackageTypeAndTheTopInterface) {
  for (const char* format : {"edif", "vennor"}) {
    SCOPED_TRACE(format);
    LayoutBench bench;
    KeptMessages kept;
    CPackageDef package("7400", nullptr, nullptr);
    package.AddPkgType("DIP14");
    CNetlistPart* part = bench.Add({{"REFDES", "U1"}, {"PART", "7400"}}, {{"A", "1", "IN"}, {"B", "2", "IN"}});
    part->package = &package;
    auto port = std::make_unique<CNetlistPort>();
    port->kind = 'h';
    port->pinGroup.ercLetter = 'i';
    auto member = std::make_unique<CNetlistPin>();
    member->connection = bench.named["IN"]->AddPin(member.get());
    port->pinGroup.members.push_back(std::move(member));
    bench.ports.push_back(std::move(port));
    EXPECT_EQ(bench.Write(format), 0);
    const std::string out = bench.Out();
    EXPECT_NE(out.find("(interface\n     (port &1)\n     (port &2)\n    )\n"), std::string::npos) << out;
    const bool vennor = std::string(format) == "vennor";
    // The EDIF warning is the bare text, at the part.
    EXPECT_EQ(std::count(kept.texts.begin(), kept.texts.end(),
                         vennor ? "7400 has no PKGTYPE attribute" : "Missing PKGTYPE attribute on "),
              1)
        << ::testing::PrintToString(kept.texts);
    EXPECT_EQ(out.find("(port &IN (direction INPUT))\n") != std::string::npos, !vennor) << out;
  }
}

// A write that does not reach the disk (past the file size limit, as on a
// full disk: the stream's buffer takes the bytes, the disk refuses them)
// gives the file layer's code, reported with its text and the path, and
// leaves the last netlist as it was, with no temporary beside it. A run
// with errors still leaves no netlist at all.
TEST(LayoutNetlistDriver, AFailedWriteKeepsTheLastNetlist) {
  LayoutBench bench;
  bench.Add({{"REFDES", "R1"}, {"PART", "R"}}, {{"1", "1", "N1"}});
  bench.Add({{"REFDES", "R2"}, {"PART", "R"}}, {{"1", "1", "N1"}});
  bench.dir.write("work/board.out", "last netlist\n");
  const std::size_t before = std::distance(std::filesystem::directory_iterator(bench.dir.host("work")), {});
  KeptMessages kept;
  int result = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(0, [&] { result = bench.Write("pads"); }));
  EXPECT_EQ(result, 801);
  EXPECT_EQ(bench.Out(), "last netlist\n");
  EXPECT_EQ(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(bench.dir.host("work")), {})),
            before);
  ASSERT_FALSE(kept.texts.empty());
  EXPECT_EQ(kept.texts.back(), "Unable to write to disk:  check if disk is full " + bench.dir.win("work/board.out"));

  // Without the limit the same parts write; a part with no PART or
  // COMPONENT is an error, and the netlist goes.
  EXPECT_EQ(bench.Write("pads"), 0);
  EXPECT_NE(bench.Out(), "last netlist\n");
  bench.Add({{"REFDES", "R3"}}, {{"1", "1", "N1"}});
  EXPECT_NE(bench.Write("pads"), 0);
  EXPECT_EQ(bench.Out(), "<none>");
}

// A component text whose expansion fails (the part map names an attribute
// the part does not have) passes the template's failure code up; the run
// then says no netlist was made, so none is left, not even the last one.
TEST(LayoutNetlistDriver, AFailedComponentExpansionLeavesNoNetlist) {
  LayoutBench bench;
  KeptMessages kept;
  bench.dir.write("work/pads.xmp", "R @MISSING\n");
  bench.dir.write("work/board.out", "last netlist\n");
  bench.Add({{"REFDES", "R1"}, {"PART", "R"}}, {{"1", "1", "N1"}});
  bench.Add({{"REFDES", "R2"}, {"PART", "R"}}, {{"1", "1", "N1"}});
  const int result = bench.Write("pads");
  EXPECT_NE(result, 0);
  EXPECT_NE(result, 2402);
  EXPECT_NE(result, 2453);
  EXPECT_FALSE(bench.dir.exists("work/board.out"));
}

// An EDIF string value holding a double quote or a percent sign is written
// with those characters as %<decimal code>% (" is 34, % is 37 in ASCII),
// so that the quote does not end the string; a plain value stays as it is.
TEST(LayoutNetlistDriver, EdifStringValuesKeepTheirQuotes) {
  LayoutBench bench;
  bench.Add({{"REFDES", "U1"}, {"PART", "7400"}, {"NOTE", "a\"b%c"}, {"PLAIN", "x y"}},
            {{"A", "1", "N1"}, {"B", "2", "N1"}});
  EXPECT_EQ(bench.Write("edif"), 0);
  const std::string out = bench.Out();
  EXPECT_NE(out.find("(property NOTE (string \"a%34%b%37%c\"))\n"), std::string::npos) << out;
  EXPECT_NE(out.find("(property PLAIN (string \"x y\"))\n"), std::string::npos) << out;
}

}  // namespace layout_netlist_test
}  // namespace
