// The programmable-logic step on parts and nets made by hand: the changed
// indicator over runs, the checks (a logic pin on the analog ground, a
// reference with white space), the device block without interface nets,
// port bundles (also one whose last signal has no pin), the indentation
// limit and a hand-off that cannot be written. Expected texts follow the
// file layouts of the step and of its EDIF file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/managedfile.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "schematic/design/viewer_records.h"
#include "schematic/netlist/netlist_port.h"
#include "schematic/netlist/pld_netlist.h"
#include "schematic/netlist/tests/netlist_test_support.h"

namespace {
namespace pld_netlist_test {

using kstv::testing::TestDir;
using netlist_test_support::KeptMessages;
using netlist_test_support::PartBench;

// Two logic gates: U1 (inputs A, B, output Y) and U2 (input A, output Y),
// the design bound to work/logic.sch. A placed part with IMPL composes its
// REFDES from IMPL and PKGREF: U1 goes by KAVRO_U1 in pin texts and
// messages, by its PKGREF U1 in part types and instances.
struct LogicBench : PartBench {
  LogicBench() {
    dir.write("work/logic.sch", "x\n");
    EXPECT_EQ(design.BindFile(dir.win("work/logic.sch").c_str(), "r"), 0);
    NetlistMessages().Bind(&design);
    gate = Symbol("AND2", 'p', {"A", "B", "Y"}, {{"IMPL", "KAVRO"}, {"PLMODEL", "AND2"}});
    inv = Symbol("INV", 'p', {"A", "Y"}, {{"IMPL", "KAVRO"}, {"PLMODEL", "INV"}});
  }
  ~LogicBench() { NetlistMessages().Clear(); }
  // Sets the ERC letters of a part's pin groups in order.
  static void Letters(CNetlistPart* part, const char* letters) {
    for (std::size_t i = 0; i < part->pinGroups.size(); ++i) part->pinGroups[i]->ercLetter = letters[i];
  }
  CNetlistPart* Gate(const char* ref, const char* pkgref = nullptr) {
    CNetlistPart* part = Record(Place(gate, {{"REFDES", ref}, {"PKGREF", pkgref ? pkgref : ref}}));
    Letters(part, "iio");
    return part;
  }
  // What the run's marking gives a logic pin's net.
  static void Mark(CNetlistPart* part) {
    for (auto& g : part->pinGroups)
      for (auto& m : g->members) {
        CNetlistNet* net = m->connection->net;
        net->flags |= CNetlistNet::kLogicPin;
        ++net->pinKinds[g->ercLetter == 'i' ? CNetlistNet::kInputKind : CNetlistNet::kOutputKind];
        net->devicePinTexts.push_back(std::string(part->FindAttribute("REFDES")) + ":" + m->name);
      }
  }
  int Run(int* changed) {
    CManagedFile netlist(CPathName(dir.win("work/logic.net").c_str()), "wt");
    const int result = WritePldNetlist(&design, &parts, &ports, &nets, &netlist, changed);
    netlist.Close();
    return result;
  }
  TestDir dir;
  CSymbol* gate = nullptr;
  CSymbol* inv = nullptr;
  CNetlistPortList ports;
};

// First run 1, the same connectivity again 0, a previous file that differs
// only in letter case 0, a changed net 1; the ".cnr" file never stays.
TEST(PldNetlist, ChangedIndicatorOverRuns) {
  LogicBench bench;
  CNetlistPart* u1 = bench.Gate("U1");
  for (const char* pin : {"A", "B", "Y"}) PartBench::Name(u1, pin, (std::string("N") + pin).c_str());
  LogicBench::Mark(u1);
  int changed = -1;
  ASSERT_EQ(bench.Run(&changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(bench.dir.read("work/logic.cnl"),
            "@dslfiles\n@signatures\nNA       KAVRO_U1:A\nNB       KAVRO_U1:B\nNY       KAVRO_U1:Y\n@parttypes\nAND2     U1\n");
  ASSERT_EQ(bench.Run(&changed), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(FilesDiffer(bench.dir.win("work/logic.cnl").c_str(), bench.dir.win("work/logic.cnl").c_str()), 0);
  bench.dir.write("work/logic.cnl", "@DSLFILES\n@SIGNATURES\nna       kavro_u1:a\nNB       KAVRO_U1:B\nNY       KAVRO_U1:Y\n@PARTTYPES\n"
                                    "and2     u1\n");
  ASSERT_EQ(bench.Run(&changed), 0);
  EXPECT_EQ(changed, 0);
  PartBench::Pin(u1, "Y")->connection->net->nodeName = "OTHER";
  ASSERT_EQ(bench.Run(&changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(bench.dir.exists("work/logic.cnr"));
}

// Without interface nets the device line counts 0 nodes and the DATABASE
// line follows it; an output tied low inside the logic is accepted and
// lands in the EDIF file's GND net.
TEST(PldNetlist, NoInterfaceNetsAndATiedOutput) {
  LogicBench bench;
  CNetlistPart* u2 = bench.Record(bench.Place(bench.inv, {{"REFDES", "U2"}, {"PKGREF", "U2"}}));
  LogicBench::Letters(u2, "io");
  PartBench::Name(u2, "A", "NA", "NPL_0001");
  CNetlistNet* low = PartBench::Pin(u2, "Y")->connection->net;
  low->flags |= CNetlistNet::kTiedLow;
  low->nodeName = "NPL_LO";
  LogicBench::Mark(u2);
  ASSERT_EQ(bench.Run(nullptr), 0);
  EXPECT_EQ(bench.dir.read("work/logic.net"),
            "\n\n** KAVRO device**\nUPL KAVRO(0) $G_DPWR $G_DGND\n+ DATABASE = \"logic\"\n+ IO_LEVEL = 0\n"
            "+ MNTYMXDLY = 0\n");
  const std::string edif = bench.dir.read("work/logic.edf");
  EXPECT_NE(edif.find("    (interface\n    )\n"), std::string::npos) << edif;
  EXPECT_NE(edif.find("     (net &GND\n      (joined\n       (portRef &Y (instanceRef &U2))\n      )\n     )\n"),
            std::string::npos)
      << edif;
  EXPECT_NE(bench.dir.read("work/logic.cnl").find("NPL_LO*  KAVRO_U2:Y\n"), std::string::npos);
}

// The checks: a logic pin on the analog ground "0" (2441), a PKGREF with a
// tab (2504), two outputs on one net (2470 with the parts' pins) make the
// step 2402; a part without PKGREF goes by its REFDES without a word.
TEST(PldNetlist, ChecksReportAndFailTheStep) {
  const struct {
    const char* what;
    const char* message;
  } rows[] = {{"ground", "Kavro part 'KAVRO_U1:A' connected to analog ground.  Use LO instead."},
              {"tab", "Reference designators cannot contain spaces U\t1"},
              {"outputs", "Multiple outputs driving the same net:"},
              {"pkgref", nullptr}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    LogicBench bench;
    KeptMessages kept;
    const std::string what = row.what;
    CNetlistPart* u1 = what == "pkgref" ? bench.Record(bench.Place(bench.gate, {{"REFDES", "U1"}}))
                                        : bench.Gate("U1", what == "tab" ? "U\t1" : "U1");
    LogicBench::Letters(u1, "iio");
    PartBench::Name(u1, "A", what == "ground" ? "0" : "NA");
    PartBench::Name(u1, "B", "NB");
    CNetlistNet* y = PartBench::Name(u1, "Y", "NY");
    if (what == "outputs") {
      CNetlistPart* u2 = bench.Gate("U2");
      y->Absorb(PartBench::Pin(u2, "Y")->connection->net);
      PartBench::Name(u2, "A", "NA2");
      PartBench::Name(u2, "B", "NB2");
      LogicBench::Mark(u2);
    }
    LogicBench::Mark(u1);
    const int result = bench.Run(nullptr);
    bool found = false;
    for (const std::string& t : kept.texts) found = found || (row.message && t == row.message);
    EXPECT_EQ(found, row.message != nullptr) << ::testing::PrintToString(kept.texts);
    if (what == "pkgref") {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(kept.texts.empty()) << ::testing::PrintToString(kept.texts);
      EXPECT_EQ(NetlistMessages().warnings, 0);
      EXPECT_NE(bench.dir.read("work/logic.edf").find("(instance &U1 (viewRef &AND2"), std::string::npos);
    } else {
      EXPECT_EQ(result, 2402);
    }
    if (what == "outputs") {
      EXPECT_EQ(std::count(kept.texts.begin(), kept.texts.end(), "  Part  KAVRO_U1"), 1);
      EXPECT_EQ(std::count(kept.texts.begin(), kept.texts.end(), "  Part  KAVRO_U2"), 1);
    }
  }
}

// A bundle of eight ports D7..D0 (a DSL port D[8] names D[7-0]); one whose
// last signal has no pin is still closed; the indentation stops at 100.
TEST(PldNetlist, PortBundlesAndIndentation) {
  LogicBench bench;
  CSymbol* block = bench.Symbol("BUS", 'p', {"D[7:0]", "E"});
  CNetlistPart* part = bench.Record(bench.Place(block, {{"REFDES", "U9"}}));
  LogicBench::Letters(part, "ib");
  KeptMessages kept;
  {
    CManagedFile file(CPathName(bench.dir.win("work/b.edf").c_str()), "wt");
    CPldEdifWriter writer(&file);
    writer.level = 1;
    EXPECT_EQ(writer.WritePortBundle(part, "D[7-0]"), 0);
    EXPECT_EQ(writer.WritePortBundle(part, "E,F"), 2402);
    EXPECT_EQ(writer.WritePortBundle(part, ""), 0);  // no signal: nothing written
    writer.level = 150;
    EXPECT_EQ(std::string(writer.EdifIndent()).size(), 100u);
    writer.level = -3;
    EXPECT_STREQ(writer.EdifIndent(), "");
    file.Close();
  }
  std::string expected = " (portBundle &D (listOfPorts\n";
  for (int i = 7; i >= 0; --i)
    expected += "  (port &D" + std::to_string(i) + " (direction input))" + (i == 0 ? "))" : "") + "\n";
  expected += " (portBundle &E,F (listOfPorts\n  (port &E (direction inout))\n  ))\n";
  EXPECT_EQ(bench.dir.read("work/b.edf"), expected);
  ASSERT_EQ(kept.texts.size(), 1u);
  EXPECT_EQ(kept.texts[0], "  No corresponding pin for port  E,F");
}

// A hand-off that cannot be written (a file on a full device) fails the
// step with the file's error, reported with its path: the previous
// connectivity file is back, and a written EDIF file does not stay.
TEST(PldNetlist, HandOffThatCannotBeWrittenFailsTheStep) {
  for (const char* full : {"edf", "cnl"}) {
    SCOPED_TRACE(full);
    LogicBench bench;
    CNetlistPart* u1 = bench.Gate("U1");
    for (const char* pin : {"A", "B", "Y"}) PartBench::Name(u1, pin, (std::string("N") + pin).c_str());
    LogicBench::Mark(u1);
    const std::string old = "@dslfiles\n@signatures\n@parttypes\nOLD      U7\n";
    const bool edf = std::string(full) == "edf";
    // With the changed indicator the old ".cnl" moves aside and must come
    // back; without it the ".cnl" itself is the file that fails.
    if (edf) bench.dir.write("work/logic.cnl", old);
    std::filesystem::create_symlink("/dev/full", bench.dir.host(std::string("work/logic.") + full));
    KeptMessages kept;
    int changed = -1;
    EXPECT_EQ(bench.Run(edf ? &changed : nullptr), 801);
    EXPECT_FALSE(bench.dir.exists("work/logic.cnr"));
    if (edf) {
      EXPECT_EQ(changed, 1);
      EXPECT_EQ(bench.dir.read("work/logic.cnl"), old);
    } else {
      EXPECT_FALSE(bench.dir.exists("work/logic.edf"));
    }
    ASSERT_FALSE(kept.texts.empty());
    EXPECT_NE(kept.texts.back().find(bench.dir.win(std::string("work/logic.") + full)), std::string::npos)
        << kept.texts.back();
  }
}

// The names of DSL ports as bundles.
TEST(PldNetlist, DslPortBundleNames) {
  EXPECT_EQ(DslBundleName("D[0..3]"), "D[0-3]");
  EXPECT_EQ(DslBundleName("D[8]"), "D[7-0]");
  EXPECT_EQ(DslBundleName("CLK"), "CLK");
}

// DSL blocks: one model in two DSL files gives two part types and two
// cells of that name, each with its source file and the procedure's ports;
// two instances of one file give two equal "@dslfiles" lines.
TEST(PldNetlist, OneModelInTwoDslFilesGivesTwoCells) {
  LogicBench bench;
  const char procedure[] = "PROCEDURE counter ( INPUT CLK ; OUTPUT Q ; );\nEND counter;\n";
  bench.dir.write("work/a.dsl", procedure);
  bench.dir.write("work/b.dsl", procedure);
  SchToolRecordingClient viewer(bench.dir.win("work/logic.sch").c_str());
  bench.design.diagRecord = &viewer;
  ASSERT_TRUE(SetCurrentDirectory(bench.dir.win("work").c_str()));
  std::vector<CNetlistPart*> blocks;
  const char* files[] = {"a.dsl", "b.dsl", "a.dsl"};
  for (int i = 0; i < 3; ++i) {
    CSymbol* symbol = bench.Symbol(("BLK" + std::to_string(i)).c_str(), 'p', {"CLK", "Q"});
    symbol->SetImplementation("DEFAULT", bench.dir.win(std::string("work/") + files[i]).c_str());
    const std::string ref = "U" + std::to_string(i + 1);
    CNetlistPart* block = bench.Record(bench.Place(symbol, {{"REFDES", ref}, {"PKGREF", ref}, {"PLMODEL", "counter"}}));
    ASSERT_FALSE(block->flags & CNetlistPart::kPrimitive);
    ASSERT_TRUE(block->flags & CNetlistPart::kLogicPart);
    LogicBench::Letters(block, "io");
    PartBench::Name(block, "CLK", ("C" + ref).c_str());
    PartBench::Name(block, "Q", ("Q" + ref).c_str());
    LogicBench::Mark(block);
    blocks.push_back(block);
  }
  EXPECT_EQ(bench.Run(nullptr), 0);
  bench.design.diagRecord = nullptr;
  const std::string a = bench.dir.win("work/a"), b = bench.dir.win("work/b");
  const std::string cell = "  (cell &counter (cellType GENERIC)\n   (userData sourceFile (string \"";
  const std::string ports = "\"))\n   (view &counter (viewType NETLIST)\n    (interface\n"
                            "     (port &CLK (direction input))\n     (port &Q (direction output))\n    )\n   )\n  )\n";
  const std::string edif = bench.dir.read("work/logic.edf");
  EXPECT_NE(edif.find(cell + a + ports + cell + b + ports), std::string::npos) << edif;
  const std::string cnl = bench.dir.read("work/logic.cnl");
  // Below the current directory the files are listed by their relative
  // names.
  EXPECT_EQ(cnl.substr(0, cnl.find("@signatures")), "@dslfiles\na.dsl\na.dsl\nb.dsl\n");
  EXPECT_NE(cnl.find("counter(" + a + ".dsl) U1,U3\ncounter(" + b + ".dsl) U2\n"), std::string::npos) << cnl;
}

// A part type without a model name gets no cell; the error names the part
// by its REFDES (the bench composes it from IMPL and PKGREF: KAVRO_U5),
// not by the PKGREF U5 that names its instance.
TEST(PldNetlist, MissingModelNamesTheRefdes) {
  LogicBench bench;
  KeptMessages kept;
  CSymbol* bare = bench.Symbol("BARE", 'p', {"A", "Y"}, {{"IMPL", "KAVRO"}});
  CNetlistPart* u5 = bench.Record(bench.Place(bare, {{"REFDES", "U5A"}, {"PKGREF", "U5"}}));
  LogicBench::Letters(u5, "io");
  PartBench::Name(u5, "A", "NA");
  PartBench::Name(u5, "Y", "NY");
  LogicBench::Mark(u5);
  EXPECT_EQ(bench.Run(nullptr), 2402);
  EXPECT_EQ(std::count(kept.texts.begin(), kept.texts.end(), "Missing PLMODEL attribute on DSL block KAVRO_U5"), 1)
      << ::testing::PrintToString(kept.texts);
  EXPECT_EQ(bench.dir.read("work/logic.edf").find("(cell & (cellType"), std::string::npos);
}

// A part with two outputs on one net: the net's error once, bare, and each
// offending pin once (not once per connection of the part).
TEST(PldNetlist, OffendingPinsAreReportedOnce) {
  LogicBench bench;
  KeptMessages kept;
  CSymbol* twin = bench.Symbol("TWIN", 'p', {"Y1", "Y2"}, {{"IMPL", "KAVRO"}, {"PLMODEL", "TWIN"}});
  CNetlistPart* u3 = bench.Record(bench.Place(twin, {{"REFDES", "U3"}, {"PKGREF", "U3"}}));
  LogicBench::Letters(u3, "oo");
  CNetlistNet* y = PartBench::Name(u3, "Y1", "NY");
  y->Absorb(PartBench::Pin(u3, "Y2")->connection->net);
  LogicBench::Mark(u3);
  EXPECT_EQ(bench.Run(nullptr), 2402);
  EXPECT_EQ(std::count(kept.texts.begin(), kept.texts.end(), "Multiple outputs driving the same net:"), 1)
      << ::testing::PrintToString(kept.texts);
  EXPECT_EQ(std::count(kept.texts.begin(), kept.texts.end(), "  Part  KAVRO_U3"), 2)
      << ::testing::PrintToString(kept.texts);
}

}  // namespace pld_netlist_test
}  // namespace
