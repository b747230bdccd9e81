// kstv-schtool netlist on a copy of the demo design whose "@analysis"
// section the test writes: the circuit file as laid out line by line (the
// date line as Python's time.asctime prints the fixed clock, the transient
// statement as its format gives it), the heads and ends of the netlist and
// alias files, the subcircuit file's header and end, and the rule check
// that writes no file and keeps one 'e' record.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/netlist/tests/rc_step_check.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {
namespace netlist_tool_test {

using kstv::testing::RunCapture;
using kstv::testing::TestDir;

constexpr char kClock[] = "869000000";

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-schtool"; }

// The demo design with its analysis section replaced.
void DesignWithSection(TestDir& dir, const std::string& name, const std::string& section) {
  ASSERT_TRUE(WriteDemoDesignWithAnalysis(kstv::testing::SourceDir() + "/examples/designs", dir.host("work"), name,
                                          section));
}

// The date text of the fixed clock from an independent formatter.
std::string AscTime() {
  std::string out;
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        std::string("import time; print(time.asctime(time.localtime(") + kClock + ")))"},
                       &out),
            0);
  return out;  // with python's line feed, as the C text has its own
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The simulation examples as they lie in the tree: the designs name their
// libraries "..\\libraries\\sim" and "..\\libraries\\marker".
void CopyExamples(TestDir& dir) {
  const std::string examples = kstv::testing::SourceDir() + "/examples/";
  for (const char* design : {"rcfilter.sch", "amp.sch", "my-amp.sch"})
    dir.write(std::string("work/designs/") + design, ReadHostFile(examples + "designs/" + design));
  for (const char* library : {"sim.slb", "marker.slb"})
    dir.write(std::string("work/libraries/") + library, ReadHostFile(examples + "libraries/" + library));
}

TEST(NetlistTool, SimulationNetlistFiles) {
  TestDir dir;
  CopyExamples(dir);
  setenv("KSTV_FAKE_TIME", kClock, 1);
  std::string out;
  const int status = RunCapture({Tool(), "netlist", dir.win("work/designs/rcfilter.sch")}, &out);
  unsetenv("KSTV_FAKE_TIME");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out, "0 0 -1 -1 Creating SORVAN netlist...\n0 0 -1 -1 Netlist completed.\nresult 0\nstatus n 0\n");
  // Title, version, date (its own line feed, then "\n\n"), the analysis
  // head with the design's AC sweep and transient run (its .OP is off),
  // the ini head without LINE keys, the two includes, "\n\n", the ".zovad"
  // request of the default viewer set-up (all data) and the end.
  EXPECT_EQ(dir.read("work/designs/rcfilter.cir"),
            "* " + dir.win("work/designs/rcfilter.sch") + "\n\n* Tornvik Version 8.0 - July 1997\n* " + AscTime() +
                "\n\n"
                "\n** Analysis setup **\n.ac DEC 101 10 100k\n.tran 10u 5m\n"
                "\n\n* From [TORNVIK NETLIST] section of kstv.ini:\n"
                "\n.INC \"rcfilter.net\"\n.INC \"rcfilter.als\"\n"
                "\n\n.zovad\n"
                "\n\n.END\n");
  // The device lines from the library's templates, in the page's part
  // order: V1 (its own AC 1, no DC) from IN to the ground port's net 0,
  // R1 from IN to OUT, C1 from OUT to 0; each device name set in eight
  // columns.
  EXPECT_EQ(dir.read("work/designs/rcfilter.net"),
            "* Tornvik Netlist *\n\n\n\n"
            "V_V1    IN 0 AC 1 PULSE(0V 1V 0 1n 1n 10m 20m)\n"
            "R_R1    IN OUT 1k\n"
            "C_C1    OUT 0 1u\n");
  // Each device with its pins' nodes, then a line for each labelled net
  // (the ground's name "0" has none).
  EXPECT_EQ(dir.read("work/designs/rcfilter.als"),
            "* Tornvik Aliases *\n\n.ALIASES\n"
            "V_V1    V1(+=IN -=0 )\nR_R1    R1(1=IN 2=OUT )\nC_C1    C1(1=OUT 2=0 )\n"
            "_    _(IN=IN)\n_    _(OUT=OUT)\n.ENDALIASES\n\n");
  rc_step_check::ExpectRcStepResponse(dir.read("work/designs/rcfilter.cir"), "rcfilter.als",
                                      dir.host("work/designs/check.cir"));
}

// A netlist that cannot reach the disk (every write past the file size
// limit 0 fails, as on a full disk; standard output is a pipe, which the
// limit does not touch): each file's write failure is reported with the
// file layer's text and its path, the run fails (exit 4, result and record
// 801), and the files of the last good run stay byte for byte, with no
// temporary left beside them.
TEST(NetlistTool, AFailedWriteKeepsTheOldNetlistFiles) {
  TestDir dir;
  CopyExamples(dir);
  for (const char* ext : {"cir", "net", "als"})
    dir.write(std::string("work/designs/rcfilter.") + ext, std::string("old ") + ext + "\n");
  const auto listing = [&dir] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.host("work/designs")))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  std::string out;
  const int status = RunCapture({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"", Tool(), "netlist",
                                 dir.win("work/designs/rcfilter.sch")},
                                &out, false, 60000);
  EXPECT_EQ(status, 4) << out;
  const std::string lost = "Unable to write to disk:  check if disk is full ";
  EXPECT_EQ(out, "0 0 -1 -1 Creating SORVAN netlist...\n"
                 "801 0 -1 -1 " + lost + dir.win("work/designs/rcfilter.cir") + "\n"
                 "801 0 -1 -1 " + lost + dir.win("work/designs/rcfilter.net") + "\n"
                 "801 0 -1 -1 " + lost + dir.win("work/designs/rcfilter.als") + "\n"
                 "0 0 -1 -1 Netlist/ERC errors - netlist not created.\n"
                 "result 801\nstatus n 801\n");
  for (const char* ext : {"cir", "net", "als"})
    EXPECT_EQ(dir.read(std::string("work/designs/rcfilter.") + ext), std::string("old ") + ext + "\n") << ext;
  EXPECT_EQ(listing(), before);
}

TEST(NetlistTool, SubcircuitAndRuleCheck) {
  TestDir dir;
  CopyExamples(dir);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "netlist", dir.win("work/designs/my-amp.sch"), "sub"}, &out), 0) << out;
  EXPECT_EQ(out, "0 0 -1 -1 Netlist completed.\nresult 0\n");
  // The header names the file (its '-' made '_') and the interface ports
  // in page order, the bus port D[1:0] as D1 D0; R1 lies from A to B, R2
  // between the bus taps D1 and D0.
  EXPECT_EQ(dir.read("work/designs/my-amp.sub"),
            "* Tornvik Subcircuit *\n\n.SUBCKT my_amp A B D1 D0 \n\nR_R1    A B 10k\nR_R2    D1 D0 2k\n"
            "\n.ENDS    my_amp\n\n");
  EXPECT_FALSE(dir.exists("work/designs/my-amp.net"));
  // A deck using it, under ngspice: 2 V through the block's 10k into a 10k
  // load gives 1 V at OUT.
  dir.write("work/designs/deck.cir",
            "* uses the subcircuit\n.INC \"my-amp.sub\"\nV1 IN 0 DC 1\nX1 IN OUT D1 0 my_amp\nRL OUT 0 10k\n"
            "RD D1 0 1k\n.dc V1 0 2 1\n.meas dc vout FIND v(out) AT=2\n.END\n");
  ASSERT_EQ(RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/designs/deck.cir")}, &out), 0) << out;
  const std::size_t at = out.find("vout");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_NEAR(std::strtod(out.c_str() + out.find('=', at) + 1, nullptr), 1.0, 1e-6) << out;

  // The rule check writes no file (nor saves the design: each run makes
  // its record afresh).
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(RunCapture({Tool(), "netlist", dir.win("work/designs/amp.sch"), "erc"}, &out), 0) << out;
    EXPECT_TRUE(Has(out, "result 0\nstatus e 0\n")) << out;
  }
  for (const char* ext : {".cir", ".net", ".als", ".sub"})
    EXPECT_FALSE(dir.exists(std::string("work/designs/amp") + ext));

  DesignWithSection(dir, "e.sch", ".OP 0\n");
  EXPECT_EQ(RunCapture({Tool(), "netlist", dir.win("work/e.sch"), "layout"}, &out), 1);
  EXPECT_EQ(RunCapture({Tool(), "netlist", dir.win("work/missing.sch")}, &out), 2);
}

// Text with from replaced by to everywhere.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Two levels below the top, each a block whose symbol comes from a library
// in another folder than its schematic: top.sch (designs) holds HS1 of
// GATE2 from libraries\gate2.slb, whose schematic mid.sch lies beside that
// library; mid.sch holds HS2 of GATE3 from libraries\lib2\g3.slb, whose
// schematic g3.sch (the two resistors of gate2.sch) is found neither in
// lib2 nor on the library path but lies beside mid.sch. The descent works
// in each child's folder, so g3.sch is found there whatever folder the
// tool starts in, and the resistors stand at HS1.HS2.
TEST(NetlistTool, ABlockSchematicBesideItsChildDesignIsFoundFromAnyFolder) {
  TestDir dir;
  const std::string examples = kstv::testing::SourceDir() + "/examples/";
  const std::string gate2Library = ReadHostFile(examples + "designs/gate2.slb");
  dir.write("work/designs/top.sch",
            Replaced(Replaced(ReadHostFile(examples + "designs/top.sch"), "lib \"gate2.slb\" 0",
                              "lib \"..\\libraries\\gate2.slb\" 0"),
                     "\"gate2\" [.slb]", "\"..\\libraries\\gate2\" [.slb]"));
  dir.write("work/libraries/sim.slb", ReadHostFile(examples + "libraries/sim.slb"));
  dir.write("work/libraries/gate2.slb", Replaced(gate2Library, "DEFAULT=gate2.sch", "DEFAULT=mid.sch"));
  dir.write("work/libraries/lib2/g3.slb",
            Replaced(Replaced(gate2Library, "GATE2", "GATE3"), "DEFAULT=gate2.sch", "DEFAULT=g3.sch"));
  dir.write("work/libraries/g3.sch",
            Replaced(ReadHostFile(examples + "designs/gate2.sch"), "..\\libraries\\sim", "sim"));
  // The ports of mid.sch sit on the pins of HS2 (GATE3 at 100,50: A at
  // 100,50, B at 100,60, Y at 150,50).
  const std::string page =
      "*page 1 0 0 0 iA\n@ports\nport 10 IF_IN 100 50 h\na 0 s 3 0 4 -8 hln 100 LABEL=A\n"
      "port 11 IF_IN 100 60 h\na 0 s 3 0 4 -8 hln 100 LABEL=B\nport 12 IF_OUT 150 50 h\n"
      "a 0 s 3 0 4 -8 hln 100 LABEL=Y\n@parts\npart 1 GATE3 100 50 h\na 0 s 13 0 10 -8 hln 100 REFDES=HS2\n"
      "a 0 s 0:13 0 0 0 hln 100 PKGREF=HS2\n@conn\n@junction\nj 100 50\n+ s 10\n+ p 1 A\nj 100 60\n+ s 11\n"
      "+ p 1 B\nj 150 50\n+ p 1 Y\n+ s 12\n@attributes\n@graphics\n";
  dir.write("work/libraries/mid.sch",
            "*version 8.0 0\nlib \"sim.slb\" 0\nlib \"lib2\\g3.slb\" 0\nu 40\nHS? 3\n@libraries\n\"sim\" [.slb]\n"
            "\"lib2\\g3\" [.slb]\n@analysis\n@attributes\na 0 u 13 0 0 0 hln 100 TITLE=mid\n@index\npageloc 1 0 " +
                std::to_string(page.size()) + " mid\n@status\n" + page);
  std::filesystem::create_directories(dir.host("work/elsewhere"));
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.host("work/elsewhere"));
  std::string out;
  const int status = RunCapture({Tool(), "netlist", dir.win("work/designs/top.sch")}, &out);
  std::filesystem::current_path(was);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out, "0 0 -1 -1 Creating SORVAN netlist...\n0 0 -1 -1 Netlist completed.\nresult 0\nstatus n 0\n");
  const std::string netlist = dir.read("work/designs/top.net");
  EXPECT_TRUE(Has(netlist, "R_HS1_HS2_R1 A Y 1k\nR_HS1_HS2_R2 B Y 3k\n")) << netlist;
}

// examples/designs/rcfilter.sch: the connectivity check finds nothing, the
// analysis section gives the AC sweep and the transient run its formats
// make of it.
TEST(NetlistTool, ExampleRcFilterDesign) {
  TestDir dir;
  CopyExamples(dir);
  const std::string design = dir.win("work/designs/rcfilter.sch");
  std::string out;
  EXPECT_EQ(RunCapture({Tool(), "erc", design}, &out, true), 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(RunCapture({Tool(), "analysis", design}, &out), 0) << out;
  EXPECT_EQ(out, ".ac DEC 101 10 100k\n.tran 10u 5m\n");
}

// A top design whose input interface port IN carries STIMULUS=S1: the
// netlist gets the generated stimulus device (the first of this program
// run: number 0; one member: STIM( 1, 0 )) on the port's net, laid out as
// the stimulus section is, and the circuit file names the design's
// stimulus library and the interface library from its "@analysis" section.
// With S1 written by hand into top.stl and the IO_STM model of
// examples/circuits/digital_io.lib, sorvanad runs the circuit to its end:
// the stimulus drives R1 through the interface the model names.
TEST(NetlistTool, GeneratedStimulusRunsInTheSimulator) {
  TestDir dir;
  const std::string r =
      "*symbol R\nd resistor\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=R?\n"
      "a 0 u 13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 1k\n@pins\np 2 2 -2 hln 100 1 p 0 0 h\n"
      "p 2 30 -2 hln 100 2 p 40 0 u\n@graphics 40 20 0 0 10\nr 0 0 -5 40 5\n";
  const std::string ground =
      "*symbol GLOBAL\nd global port\n@type g\n@pins\np 0 0 0 hln 100 1 b 0 0 h\n@graphics 10 10 0 0 12\n";
  dir.write("work/stim.slb", LibraryText({{"R", r}, {"IF_IN", PortSymbol("IF_IN", 'i')}, {"GLOBAL", ground}}));
  const std::string page = PortPage(1, PortRecord(5, "IF_IN", 0, 0, "IN", "S1") + PortRecord(6, "GLOBAL", 40, 0, "0")) +
                           "@parts\npart 10 R 0 0 h\na 0 u 13 0 0 0 hln 100 REFDES=R1\n@conn\n@junction\n"
                           "j 0 0\n+ s 5\n+ p 10 1\nj 40 0\n+ s 6\n+ p 10 2\n@attributes\n@graphics\n";
  std::string design = DesignFileText({page}, 100, {"\"stim\" [.slb]"});
  design.replace(design.find("@attributes\n"), 0,
                 "@analysis\n.TRAN 1 0 0 0\n+0 10n\n+1 2u\n.LIB digital_io.lib\n.STMLIB top.stl\n");
  dir.write("work/top.sch", design);
  dir.write("work/top.stl", "* by hand\n.STIMULUS S1 STIM (1, 1)\n+   +0s 0\n+   +500ns 1\n+   +500ns 0\n");
  dir.write("work/digital_io.lib", ReadHostFile(kstv::testing::SourceDir() + "/examples/circuits/digital_io.lib"));

  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "netlist", dir.win("work/top.sch")}, &out), 0) << out;
  const std::string netlist = dir.read("work/top.net");
  EXPECT_TRUE(Has(netlist, "\n\n** AutoGenerated Stimuli from Hierarchical ports **\n"
                           "U_AUTO_STM_0\tSTIM( 1, 0 ) $G_DPWR $G_DGND IN IO_STM STIMULUS=S1\n\n\n"))
      << netlist;
  const std::string circuit = dir.read("work/top.cir");
  EXPECT_TRUE(Has(circuit, ".LIB \"digital_io.lib\"") && Has(circuit, ".STMLIB \"top.stl\"")) << circuit;

  const std::string desktop = dir.host("desktop");
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  const int rc = RunCapture({"/usr/bin/env", "KSTV_DESKTOP=" + desktop, "KSTV_DISPLAY=headless",
                             kstv::testing::BinaryDir() + "/bin/sorvanad", "-s", "-wonly", "-wno_notify", "top.cir"},
                            &out, true);
  const std::string listing = dir.exists("work/top.out") ? dir.read("work/top.out") : "";
  EXPECT_EQ(rc, 0) << out << listing;
  EXPECT_TRUE(Has(listing, "JOB CONCLUDED")) << listing;
  EXPECT_FALSE(Has(listing, "ERROR")) << listing;
  // At the bias point the stimulus is 0: the interface holds IN with the
  // 0 state's 10 ohm to ground and 10k to the 5 V supply (the library's
  // DIN_STD), R1's 1k in parallel: 5 * (10 || 1k) / (10k + 10 || 1k)
  // = 4.9455 mV, worked by hand.
  EXPECT_TRUE(Has(listing, "(   IN)   .004946 ")) << listing;
}

// Bad input: every page of the page block reader's fuzz corpus, made the
// one page of a design over a library with its RES symbol, and every
// design of the design reader's corpus as it is, netlisted, made a
// subcircuit and checked by the real program: each run ends (no signal)
// with one of the tool's statuses, and a run that opened its design prints
// its result code.
TEST(NetlistTool, FuzzCorpusDesignsEndWithAResultCode) {
  TestDir dir;
  const std::string res =
      "*symbol RES\nd resistor\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=R?\n"
      "a 0 u 13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 1k\n@pins\np 2 2 -2 hln 100 1 p 0 0 h\n"
      "p 2 30 -2 hln 100 2 p 40 0 u\n@graphics 40 20 0 0 10\nr 0 0 -5 40 5\n";
  dir.write("work/parts.slb", LibraryText({{"RES", res}}));
  std::vector<std::string> designs;
  const std::string source = kstv::testing::SourceDir() + "/schematic/";
  for (const auto& entry : std::filesystem::directory_iterator(source + "sheets/tests/page_block_corpus")) {
    const std::string name = "work/page_" + entry.path().filename().string() + ".sch";
    dir.write(name, DesignFileText({ReadHostFile(entry.path().string())}, 100, {"\"parts\" [.slb]"}));
    designs.push_back(name);
  }
  for (const auto& entry : std::filesystem::directory_iterator(source + "design/tests/design_corpus")) {
    const std::string name = "work/design_" + entry.path().filename().string() + ".sch";
    dir.write(name, ReadHostFile(entry.path().string()));
    designs.push_back(name);
  }
  ASSERT_GT(designs.size(), 20u);
  for (const std::string& design : designs) {
    for (const char* mode : {"", "sub", "erc"}) {
      std::vector<std::string> argv{Tool(), "netlist", dir.win(design)};
      if (*mode) argv.push_back(mode);
      std::string out;
      const int status = RunCapture(argv, &out, true);
      const std::string what = design + " " + mode + ":\n" + out;
      EXPECT_TRUE(status == 0 || status == 2 || status == 3 || status == 4) << status << " " << what;
      // Status 2: the design itself did not open (the tool says why).
      if (status != 2) {
        EXPECT_TRUE(Has(out, "\nresult ") || out.rfind("result ", 0) == 0) << what;
      }
    }
  }
}

}  // namespace netlist_tool_test
}  // namespace
