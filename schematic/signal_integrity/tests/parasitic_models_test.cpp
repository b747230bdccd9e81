// The signal-integrity hooks of the netlisters: the pin lookup, the line
// models written into the simulation netlist with parasitics (through the
// real writer, on parts and nets made by hand), the faults that fail such a
// run, the board files' signal names and the transmission-line table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/textops.h"
#include "platform/testing/testdir.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/sim_netlist_writer.h"
#include "schematic/netlist/tests/netlist_test_support.h"
#include "schematic/objects/tool_output.h"
#include "schematic/signal_integrity/layout_package_pins.h"
#include "schematic/signal_integrity/parasitic_models.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/signal_integrity/tests/tline_fixture.h"
#include "schematic/signal_integrity/tline_table.h"

namespace {
namespace parasitic_models_test {

using kstv::testing::TestDir;
using netlist_test_support::KeptMessages;
using netlist_test_support::PartBench;

// The built-in signal-integrity interface as the tool interface table
// makes it: circuit ".pcr", netlist ".pnt", aliases ".pas".
struct SendrikTarget : CToolOutput {
  SendrikTarget() : CToolOutput("SENDRIK") {
    kind = 2;
    EXT = StrDup(".pcr");
    outputExt[0] = ".pnt";
    outputExt[1] = ".pas";
  }
};

// Every member pin's package pin number is its name.
void NumberPins(CNetlistPart* part) {
  for (auto& g : part->pinGroups)
    for (auto& m : g->members) m->pinNumber = m->name;
}

TEST(FindPartPin, MatchesByReferenceOrPathAndPinCaseBlind) {
  PartBench bench;
  CSymbol* sym = bench.Symbol("U", 'p', {"A", "B"});
  // A placed part's REFDES follows its PKGREF: the record holds P1 for both.
  CNetlistPart* u1 = bench.Record(bench.Place(sym, {{"REFDES", "U1"}, {"PKGREF", "P1"}}));
  u1->SetAttribute("REFDES", "U1");
  CNetlistPart* u2 = bench.Record(bench.Place(sym, {{"REFDES", "U2"}}));
  CNetlistPart* deep = bench.Record(bench.Place(sym, {{"REFDES", "U3"}}), "HB1");
  CNetlistPart* last = bench.Record(bench.Place(sym, {{"REFDES", "U2"}}));
  for (CNetlistPart* p : {u1, u2, deep, last}) {
    NumberPins(p);
    PartBench::Pin(p, "A")->pinNumber = "7";
  }
  struct Case {
    const char* name;
    const char* pin;
    bool byName;
    CNetlistPin* expected;
  };
  const Case cases[] = {
      {"p1", "7", false, PartBench::Pin(u1, "A")},  // PKGREF wins over REFDES
      {"U1", "7", false, nullptr},
      {"U1", "b", true, PartBench::Pin(u1, "B")},   // by pin name the REFDES counts
      {"U2", "7", false, PartBench::Pin(last, "A")},  // the last matching part
      {"hb1.u3", "7", false, PartBench::Pin(deep, "A")},
      {"U3", "7", false, PartBench::Pin(deep, "A")},
      {"HB2.U3", "7", false, nullptr},
      {"U2", "9", false, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindPartPin(c.name, c.pin, bench.parts, c.byName), c.expected) << c.name << "." << c.pin;
}

// Three signals B, C and D of 10 mm each, coupled in a chain (T1-T2,
// T2-T3): R 5 ohm/m, L 300 nH/m, C 120 pF/m. Near ends on R1..R3 pin 1, far
// ends on R4..R6 pin 1; the devices name $$P001 (B near) to $$P006 (D far).
constexpr char kChain[] =
    "*B\nT1 R1.1 0 R4.1 0 LEN=10m R=5 L=300n G=0 C=120p\nDEVICE R1.1 PREF=R1.1\nDEVICE R4.1 PREF=R4.1\n"
    "*C\nT2 R2.1 0 R5.1 0 LEN=10m R=5 L=300n G=0 C=120p\nDEVICE R2.1 PREF=R2.1\nDEVICE R5.1 PREF=R5.1\n"
    "*D\nT3 R3.1 0 R6.1 0 LEN=10m R=5 L=300n G=0 C=120p\nDEVICE R3.1 PREF=R3.1\nDEVICE R6.1 PREF=R6.1\n"
    "K1 T1 T2 LM=60n CM=10p\nK2 T2 T3 LM=30n CM=5p\n";

// A design bound to work/si.sch with six 1k resistors from the signal nets
// to ground, netlisted for the signal-integrity target.
struct ParasiticBench : PartBench {
  ParasiticBench() {
    dir.write("work/si.sch", "x\n");
    EXPECT_EQ(design.BindFile(dir.win("work/si.sch").c_str(), "r"), 0);
    NetlistMessages().Bind(&design);
    design.extractionSettings->mindelay = "1";  // every line short: the ladders
    CSymbol* r = Symbol("R", 'p', {"1", "2"}, {{"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}});
    const char* signals[] = {"B", "C", "D", "B", "C", "D"};
    for (int i = 0; i < 6; ++i) {
      const std::string ref = "R" + std::to_string(i + 1);
      CNetlistPart* part = Record(Place(r, {{"REFDES", ref}, {"VALUE", "1k"}}));
      NumberPins(part);
      resistors.push_back(part);
      CNetlistNet* net = FindNetByName(&nets, "", signals[i]);
      if (net) net->Absorb(Pin(part, "1")->connection->net);
      else Name(part, "1", signals[i]);
      Name(part, "2", "0");
    }
  }
  ~ParasiticBench() { NetlistMessages().Clear(); }
  int Write() {
    CSimNetlistWriter writer(&target, nullptr);
    return writer.Write(&design, false, &parts, nullptr, &nets, nullptr, false, nullptr, nullptr, nullptr);
  }
  std::string NetOf(int resistor) const { return Pin(resistors[resistor], "1")->connection->net->nodeName; }

  TestDir dir;
  SendrikTarget target;
  std::vector<CNetlistPart*> resistors;
};

TEST(ParasiticModels, TheNetlistEndsWithTheLineModelsAndThePinsMoveOntoTheirNodes) {
  ParasiticBench bench;
  bench.dir.write("work/si.tln", kChain);
  ASSERT_EQ(bench.Write(), 0);
  const std::string netlist = bench.dir.read("work/si.pnt");
  const std::size_t banner = netlist.find("\n** Sendrik Parasitics **\n");
  ASSERT_NE(banner, std::string::npos) << netlist;
  const std::string section = netlist.substr(banner + 26);
  // The sections as the line model writes them, in order; the ladders of a
  // short group (L/2 = 1.5 nH, C = 1.2 pF less 0.15 pF, R = 50 mohm).
  EXPECT_EQ(section.rfind("\n\n** Coupled Lines\nL_P_001_1 $$P001 $$P008  1.500E-09\n", 0), 0u) << section;
  EXPECT_NE(section.find("\nR_P_002 $$P010 $$P009  5.000E-02\n"), std::string::npos);
  EXPECT_NE(section.find("\n\n** Uncoupled Lines\n\n\n** Vias **\n\n\n** Dummy Resistors **\nR__PD_001 $$P001 0 1E9\n"),
            std::string::npos);
  // Each resistor's pin 1 now lies on its board pin's node: near ends
  // (R1..R3) on $$P001, $$P003, $$P005, far ends on $$P002, $$P004, $$P006.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bench.NetOf(i), "$$P00" + std::to_string(i < 3 ? 2 * i + 1 : 2 * (i - 3) + 2));
  EXPECT_NE(netlist.find("R_R2    $$P003 0 1k\n"), std::string::npos) << netlist;
  // The side file is gone once appended.
  EXPECT_FALSE(bench.dir.exists("work/si.ptp"));

  // DC under ngspice: 1 A into C's near node, its far node held at 0 V.
  // C's ladder (50 mohm) parallels R2's 1k to ground: 1 / (20 + 0.001).
  // Had R2 stayed on the schematic net, the node would read 0.05 V.
  EXPECT_NEAR(tline_fixture::DcVolts(bench.dir, netlist, "nP003", "nP004"), 1.0 / 20.001, 1e-8);
}

TEST(ParasiticModels, AnUnselectedSignalKeepsItsPins) {
  ParasiticBench bench;
  bench.dir.write("work/si.tln", kChain);
  // The simulate-signal list names C unchosen and B chosen; D is not named.
  bench.design.extractionSettings->SetPcbFile(CPathName(""));
  const CSendrikSettings::SignalChoice choices[] = {{"B  row", 1}, {"C", 0}};
  bench.design.extractionSettings->SetSimulateSignals(2, choices);
  ASSERT_EQ(bench.Write(), 0);
  EXPECT_EQ(bench.NetOf(0), "$$P001");
  EXPECT_EQ(bench.NetOf(1), "C");
  EXPECT_EQ(bench.NetOf(2), "D");
  EXPECT_EQ(bench.NetOf(3), "$$P002");
  EXPECT_EQ(bench.NetOf(4), "C");

  // Called directly: an entry whose flag is cleared leaves its signal out
  // as well.
  ParasiticBench direct;
  direct.dir.write("work/si.tln", kChain);
  const CTlineSelectEntry selection[] = {{"D", 0}, {"c  0.1", 1}};
  EXPECT_EQ(WriteParasiticModels(&direct.design, &direct.target, 2, selection, &direct.parts, &direct.nets, "1",
                                 direct.dir.win("work/si.ptp").c_str()),
            0);
  EXPECT_EQ(direct.NetOf(0), "B");
  EXPECT_EQ(direct.NetOf(1), "$$P001");
  EXPECT_EQ(direct.NetOf(2), "D");
  EXPECT_NE(direct.dir.read("work/si.ptp").find("\n\n** Dummy Resistors **\nR__PD_001 $$P001 0 1E9\nR__PD_002 $$P002 0 1E9\n"),
            std::string::npos);
}

// A run whose line models cannot be made fails with 2402 and says why, in
// place of simulating as if there were none.
TEST(ParasiticModels, AMissingLineFileOrABadPinFailsTheRunWithAMessage) {
  struct Case {
    const char* tln;  // null: no file
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "Transmission line file (.tln) missing"},
      // R4 sits on B, R5 on C: C's far end is another schematic net.
      {"*B\nT1 R1.1 0 R5.1 0 LEN=10m R=5 L=300n G=0 C=120p\nDEVICE R1.1 PREF=R1.1\n",
       "ERC: Error: Inconsistent pin \"R5.1\""},
      {"*B\nT1 R1.1 0 R9.1 0 LEN=10m R=5 L=300n G=0 C=120p\n", "ERC: Warning: can't find pin \"R9.1\""},
  };
  for (const Case& c : cases) {
    KeptMessages kept;
    ParasiticBench bench;
    if (c.tln) bench.dir.write("work/si.tln", c.tln);
    EXPECT_EQ(bench.Write(), 2402) << c.message;
    bool found = false;
    for (const std::string& m : kept.texts) found = found || m.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.message;
  }
}

TEST(ParasiticModels, AppendParasiticsCopiesEveryLineOrWritesTheBannerAlone) {
  TestDir t;
  t.write("work/m.ptp", "A\r\n\r\n#kept\nlast");
  {
    CManagedFile out(CPathName(t.win("work/out.net").c_str()), "wt");
    EXPECT_EQ(AppendParasitics(&out, t.win("work/m.ptp").c_str()), 0);
    EXPECT_EQ(AppendParasitics(&out, t.win("work/none.ptp").c_str()), 0);
  }
  EXPECT_EQ(t.read("work/out.net"), "\n** Sendrik Parasitics **\nA\n\n#kept\nlast\n\n** Sendrik Parasitics **\n");
}

// ---- signal names of board files ----

TEST(LayoutSignalNames, EachFormatListsItsSignalsLessTheExcludedOnes) {
  struct Case {
    const char* format;
    const char* board;
    const char* snf;  // null: none
    std::vector<std::string> names;
    int result;
  };
  const Case cases[] = {
      // The line after a "*SIGNAL*" line decides: its third word begins with R.
      {"PADS", "*SIGNAL* A\nU1 1 R\n*SIGNAL* B\nU1 2 x\n*signal* C 7\nU2 1 routed\n*SIGNAL* D", nullptr, {"A", "C"}, 0},
      // A single-line ".snf" excludes nothing; later lines do up to a '.' line.
      {"pads", "*SIGNAL* A\nU1 1 R\n*SIGNAL* C\nU2 1 R\n", ".IGN\n", {"A", "C"}, 0},
      {"pads", "*SIGNAL* A\nU1 1 R\n*SIGNAL* C\nU2 1 R\n", ".IGN\nc\n.VIA_RADIUS 40\nA\n", {"A"}, 0},
      // The first line is skipped whatever it holds, a comment too.
      {"pads", "*SIGNAL* A\nU1 1 R\n*SIGNAL* C\nU2 1 R\n", "#head\nA\n", {"C"}, 0},
      {"cadstar", "\"X\"\n.CON\n.\"N1\" U1 1\n\"N2\"x\nnone\n", nullptr, {"N1", "N2"}, 0},
      {"PCAD", "{N A}\n{ N B % {N C\n}{n D}{N\\x E}{N {F}}\n", nullptr, {"A", "B", "E"}, 0},
      {"tango", ".signal S1\n.SIGNAL\n.Signal S2 x\n", nullptr, {"S1", "S2"}, 0},
      {"trazelon", ".signal S1\n", nullptr, {"S1"}, 0},
      {"protel", ".signal S1\n", nullptr, {}, -1},
  };
  for (const Case& c : cases) {
    TestDir t;
    t.write("work/b.asc", c.board);
    if (c.snf) t.write("work/b.snf", c.snf);
    CToolInterface layout(c.format, 3);
    std::vector<std::string> names{"old"};
    EXPECT_EQ(ReadLayoutSignalNames(t.win("work/b.asc").c_str(), &layout, &names), c.result) << c.format;
    EXPECT_EQ(names, c.names) << c.format << ": " << c.board;
  }
}

// ---- the transmission-line table ----

TEST(TlineTable, RowsShowTheSummaryInDisplayUnits) {
  TestDir t;
  // N1: 250 nH/m and 100 pF/m over 100 mm: L 25 nH, C 10 pF, R 0.2 ohm,
  // Z0 = sqrt(25n / 10p) = 50 ohm, Tpd = sqrt(25n x 10p) = 0.5 ns. N2 is
  // coupled to N1 (K1: 25 nH/m, 5 pF/m over N2's 50 mm) and named N2X on
  // the schematic through "pads.xnt" beside the file.
  t.write("work/d.tln",
          "*N1\nT_A a 0 b 0 LEN=100m R=2 L=250n G=0 C=100p\n*N2\nT_C d 0 e 0 LEN=50m R=4 L=400n G=0 C=64p\n"
          "*N3\nT_D f 0 g 0 LEN=1m R=1 L=1n G=0 C=1p\nK1 T_C T_A LM=25n CM=5p\n");
  t.write("work/pads.xnt", "N2X N2\n");
  CTlineTable table(t.win("work/d.tln").c_str(), 1, 1);  // by length, longest first
  ASSERT_EQ(table.error, 0);
  std::vector<std::string> rows;
  ASSERT_EQ(table.GetRows(&rows), 3);
  // N1's coupling: kl = 1.25 nH / 25 nH, kc = 0.25 pF / 10 pF:
  // sqrt(0.05^2 + 0.025^2) = 0.0559017.
  EXPECT_EQ(rows[0], "N1          0.055902  0.100000  25.00   0.200000  10.00   0.00    50.00   0.500000");
  EXPECT_EQ(rows[1].substr(0, 12), "N2X         ");
  // Selecting N1 marks N2X, not N3.
  std::vector<CTlineSelectEntry> entries{{rows[0], 0}, {rows[1], 0}, {rows[2], 0}};
  EXPECT_EQ(table.SelectCoupled(&entries[0], 3, entries.data()), 0);
  EXPECT_EQ(entries[1].selected, 1);
  EXPECT_EQ(entries[2].selected, 0);

  CTlineTable missing(t.win("work/none.tln").c_str(), 0, 0);
  EXPECT_EQ(missing.error, -1);
  EXPECT_EQ(missing.GetRows(&rows), 0);
  EXPECT_EQ(missing.SelectCoupled(&entries[0], 3, entries.data()), -1);
}

}  // namespace parasitic_models_test
}  // namespace
