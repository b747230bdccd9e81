// kstv-schtool netlist <design> <format> <out> on examples/designs/layout.sch
// (gates U1A and U1B of a 7400 in U1, a DIP14; R1 with COMP_Y 200 and three
// more resistors; the eight-pin net IN, the net A.B, a pin on "$D_NC").
// Each format is compared with its file in schematic/netlist/tests/
// layout_netlists, worked out by hand from the format texts:
//  - trazelon: version line; the fake clock's seconds; the package library
//    from "..\libraries\layout" [.slb,.plb]; components in natural order
//    R1..R4, U1 with COMP_X=0 written before R1's COMP_Y=200 and VALUE from
//    the symbol; nets A_B (A.B with the default separator), IN, PULL, their
//    pins in part order (U1A, U1B, R1..R4); no $D_NC pin (U1.6); "*End".
//  - pads: "%-12s %s" part lines; IN's eight connections as six cells of
//    twelve characters then two, each line ending in a blank.
//  - pcad: "BOARD = layout.pcb;"; the first connection on the head line.
//  - protel/tango: three and two empty lines in each component block.
//  - cadstar: the two part lists; consecutive pairs of connections.
//  - scicards: "H1 15-JUL-97 20.53" (869000000 s is 1997-07-15 20:53:20
//    UTC); "L1 1 page1 ." (the directory has a drive); one N1 line per
//    distinct pin with the net's own name (A.B).
//  - edif and vennor: one blank of indent per level; cells &7400 (the DIP14
//    type's numbers gate pin by gate pin, then VCC 14 and GND 7) and RES;
//    vennor's time-stamp property counts 0 to 4 and its parentheses close
//    what they opened.
// The nets are then read independently by layoutnets.py from the format
// descriptions (the six text formats, and EDIF's nets through the top
// cell's instances and their cells' ports), and Guile's reader takes both
// EDIF files whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {
namespace layout_netlist_tool_test {

using kstv::testing::RunCapture;
using kstv::testing::TestDir;

constexpr char kClock[] = "869000000";
const char* const kFormats[] = {"trazelon", "pads", "pcad", "protel", "tango", "cadstar", "scicards", "edif", "vennor"};

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-schtool"; }
std::string Source(const std::string& path) { return kstv::testing::SourceDir() + "/" + path; }

// The example as it lies in the tree: the design names its libraries
// "..\\libraries\\layout".
void CopyExample(TestDir& dir) {
  for (const char* name : {"layout.sch", "layout.xrf"})
    dir.write(std::string("work/designs/") + name, ReadHostFile(Source("examples/designs/") + name));
  for (const char* name : {"layout.slb", "layout.plb"})
    dir.write(std::string("work/libraries/") + name, ReadHostFile(Source("examples/libraries/") + name));
}

// The nets layoutnets.py reads in a file.
std::string Nets(const std::string& reader, const std::string& file) {
  std::string out;
  EXPECT_EQ(RunCapture({"/usr/bin/python3", Source("schematic/netlist/tests/layoutnets.py"), reader, file}, &out, true),
            0)
      << out;
  return out;
}

// The file below dir with its first from replaced by to.
void ReplaceInFile(TestDir& dir, const std::string& file, const std::string& from, const std::string& to) {
  std::string text = dir.read(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  dir.write(file, text);
}

// Guile's reader on a whole file: the length of its first datum and
// whether the file ends after it ("8#t" for one EDIF datum of eight
// elements).
std::string GuileReadShape(const std::string& guile, const std::string& hostPath) {
  std::string out;
  const std::string expression = "(call-with-input-file \"" + hostPath +
                                 "\" (lambda (p) (let ((x (read p))) (display (length x)) (display (eof-object? "
                                 "(read p))))))";
  EXPECT_EQ(RunCapture({guile, "-c", expression}, &out, true), 0) << out;
  return out;
}

constexpr char kNets[] =
    "A_B R1.2 U1.3\nIN R1.1 R2.1 R3.1 R4.1 U1.1 U1.2 U1.4 U1.5\nPULL R2.2 R3.2 R4.2\n";

TEST(LayoutNetlistTool, EveryFormatOfTheExampleMatchesItsHandCheckedFile) {
  TestDir dir;
  CopyExample(dir);
  setenv("KSTV_FAKE_TIME", kClock, 1);
  setenv("TZ", "UTC", 1);
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    std::string out;
    const std::string file = std::string("work/out/layout.") + format;
    std::filesystem::create_directories(dir.host("work/out"));
    ASSERT_EQ(RunCapture({Tool(), "netlist", dir.win("work/designs/layout.sch"), format, dir.win(file)}, &out), 0)
        << out;
    EXPECT_EQ(out, std::string("0 0 -1 -1 Creating ") + format +
                       " netlist...\n0 0 -1 -1 Netlist completed.\nresult 0\nstatus i 0\n");
    EXPECT_EQ(dir.read(file), ReadHostFile(Source("schematic/netlist/tests/layout_netlists/layout.") + format));
    // Moved where it was asked for; the cross reference is as checked in.
    EXPECT_FALSE(dir.exists(std::string("work/designs/layout.") + format));
    EXPECT_EQ(dir.read("work/designs/layout.xrf"), ReadHostFile(Source("examples/designs/layout.xrf")));
  }
  unsetenv("KSTV_FAKE_TIME");
  unsetenv("TZ");

  for (const char* format : {"pads", "pcad", "protel", "tango", "cadstar"})
    EXPECT_EQ(Nets(format, dir.host(std::string("work/out/layout.") + format)), kNets) << format;
  // SciCards names a net by its own name.
  EXPECT_EQ(Nets("scicards", dir.host("work/out/layout.scicards")),
            "A.B R1.2 U1.3\nIN R1.1 R2.1 R3.1 R4.1 U1.1 U1.2 U1.4 U1.5\nPULL R2.2 R3.2 R4.2\n");

  // EDIF's "&" before a name only lets it start with a digit: the nets are
  // the same.
  EXPECT_EQ(Nets("edif", dir.host("work/out/layout.edif")), kNets);

  const std::string guile = kstv::testing::FindTool("guile");
  KSTV_REQUIRE_TOOL(!guile.empty(), "guile");
  for (const char* format : {"edif", "vennor"})
    EXPECT_EQ(GuileReadShape(guile, dir.host(std::string("work/out/layout.") + format)), "8#t") << format;
}

// An attribute value with a double quote, a '%' and a byte beyond ASCII
// stays one EDIF string: each of those characters is written as its code
// between '%' signs ('"' 34, '%' 37, 0xE9 233), so Guile's reader still
// takes each file as one datum; R1's PartValue in the "vennor" form is its
// VALUE, 10k from the symbol.
TEST(LayoutNetlistTool, QuotesInValuesAreEscapedAsEdifCharacterCodes) {
  const std::string guile = kstv::testing::FindTool("guile");
  KSTV_REQUIRE_TOOL(!guile.empty(), "guile");
  TestDir dir;
  CopyExample(dir);
  ASSERT_NO_FATAL_FAILURE(ReplaceInFile(dir, "work/designs/layout.sch", "COMP_Y=200\n", "COMP_Y=2\"0%0\xe9\n"));
  for (const char* format : {"edif", "vennor"}) {
    SCOPED_TRACE(format);
    std::string out;
    const std::string file = std::string("work/x.") + format;
    ASSERT_EQ(RunCapture({Tool(), "netlist", dir.win("work/designs/layout.sch"), format, dir.win(file)}, &out), 0)
        << out;
    EXPECT_EQ(GuileReadShape(guile, dir.host(file)), "8#t");
  }
  EXPECT_NE(dir.read("work/x.edif").find("(property COMP_Y (string \"2%34%0%37%0%233%\"))\n"), std::string::npos)
      << dir.read("work/x.edif");
}

// A pin number EDIF cannot take becomes EDIF_0 in the program's first
// netlist: the resistors' pin 1 numbered "A-1" by their package gives
// EDIF_0 to EDIF_3 in part order (R1 to R4), each with its warning; the
// cell keeps the package's own numbers.
TEST(LayoutNetlistTool, IllegalPinNumbersAreNumberedFromZeroInAFreshProgram) {
  TestDir dir;
  CopyExample(dir);
  ASSERT_NO_FATAL_FAILURE(ReplaceInFile(dir, "work/libraries/layout.plb", "p 1 1\n", "p 1 A-1\n"));
  std::string out;
  EXPECT_EQ(RunCapture({Tool(), "netlist", dir.win("work/designs/layout.sch"), "edif", dir.win("work/x.edf")}, &out), 3)
      << out;
  for (int n = 0; n < 4; ++n)
    EXPECT_NE(out.find("Translating illegal name A-1 to EDIF_" + std::to_string(n) + "\n"), std::string::npos) << out;
  const std::string edif = dir.read("work/x.edf");
  EXPECT_NE(edif.find("(port A-1)"), std::string::npos);
  EXPECT_NE(edif.find("(portRef EDIF_0 (instanceRef R1))\n"), std::string::npos) << edif;
  EXPECT_NE(edif.find("(portRef EDIF_3 (instanceRef R4))\n"), std::string::npos) << edif;
}

// Gates U1A and U1B ask for the package type SO8, which U1's package (the
// 7400, DIP14 only) does not list: each is told at its place on page 1
// (U1A at 200,100, U1B at 200,200) with U1 and SO8, the run fails and no
// netlist is left. The gates' pins still join their nets: A_B keeps U1's
// pin 3 beside R1's and is not told of as a single-pin net.
TEST(LayoutNetlistTool, APackageTypeItsPackageDoesNotListIsToldAtEachGate) {
  TestDir dir;
  CopyExample(dir);
  for (int gate = 0; gate < 2; ++gate)
    ASSERT_NO_FATAL_FAILURE(ReplaceInFile(dir, "work/designs/layout.sch", "PKGTYPE=DIP14\n", "PKGTYPE=SO8\n"));
  std::string out;
  EXPECT_EQ(RunCapture({Tool(), "netlist", dir.win("work/designs/layout.sch"), "trazelon", dir.win("work/x.trazelon")},
                       &out),
            4)
      << out;
  EXPECT_EQ(out, "0 0 -1 -1 Creating trazelon netlist...\n"
                 "2491 1 200 100 U1 uses package type \"SO8\" which is not in its package definition\n"
                 "2491 1 200 200 U1 uses package type \"SO8\" which is not in its package definition\n"
                 "0 0 -1 -1 Netlist/ERC errors - netlist not created.\nresult 2402\nstatus i 2402\n");
  EXPECT_FALSE(dir.exists("work/x.trazelon"));
  EXPECT_FALSE(dir.exists("work/designs/layout.trazelon"));
}

// Two wires of the net PULL carry TOL=1% and TOL=5%. The board editor's
// netlist gathers the net's attributes when it writes its nets, after the
// nets are named: the warning names PULL, 1% stays and is written, and the
// run ends with warnings. The rule check writes no net and gathers nothing.
TEST(LayoutNetlistTool, NetAttributesAreGatheredByTheWriterThatWritesThem) {
  TestDir dir;
  CopyExample(dir);
  ASSERT_NO_FATAL_FAILURE(ReplaceInFile(dir, "work/designs/layout.sch", "w 42\n", "w 42\na 0 u 13 0 0 0 hln 100 TOL=1%\n"));
  ASSERT_NO_FATAL_FAILURE(ReplaceInFile(dir, "work/designs/layout.sch", "w 44\n", "w 44\na 0 u 13 0 0 0 hln 100 TOL=5%\n"));
  const std::string design = dir.win("work/designs/layout.sch");
  std::string out;
  EXPECT_EQ(RunCapture({Tool(), "netlist", design, "trazelon", dir.win("work/x.trazelon")}, &out), 3) << out;
  EXPECT_EQ(out, "0 0 -1 -1 Creating trazelon netlist...\n"
                 "2455 0 -1 -1 Net: PULL Attribute TOL=5% conflicts with TOL=1%\n"
                 "0 0 -1 -1 Netlist/ERC warnings occurred\nresult 2453\nstatus i 2453\n");
  EXPECT_NE(dir.read("work/x.trazelon").find("*net PULL\n@attribute TOL=1%\n+ R2.2\n"), std::string::npos)
      << dir.read("work/x.trazelon");
  EXPECT_EQ(RunCapture({Tool(), "erc", design}, &out, true), 0) << out;
  EXPECT_EQ(out, "");
}

// The example opens clean and its page is stored as the page writer writes
// it.
TEST(LayoutNetlistTool, TheExampleOpensCleanInTheWritersForm) {
  TestDir dir;
  CopyExample(dir);
  const std::string design = dir.win("work/designs/layout.sch");
  std::string out;
  EXPECT_EQ(RunCapture({Tool(), "erc", design}, &out, true), 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(RunCapture({Tool(), "check-ids", design}, &out), 0);
  EXPECT_EQ(out, "1\n");
  ASSERT_EQ(RunCapture({Tool(), "page-roundtrip", design, "1"}, &out), 0);
  const std::string text = dir.read("work/designs/layout.sch");
  EXPECT_EQ(out, text.substr(text.find("*page 1 ")));
}

// out names a file as the caller names it: a relative name is taken in
// the caller's folder, although the run works in the design's. The netlist
// there is the hand-checked trazelon file (its extension, for a format
// without an interface row, is out's), and nothing is left beside the
// design.
TEST(LayoutNetlistTool, ARelativeOutIsTheCallersFileNotOneBesideTheDesign) {
  TestDir dir;
  CopyExample(dir);
  std::filesystem::create_directories(dir.host("work/out"));
  setenv("KSTV_FAKE_TIME", kClock, 1);
  setenv("TZ", "UTC", 1);
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.host("work/out"));
  std::string out;
  const int status = RunCapture({Tool(), "netlist", dir.win("work/designs/layout.sch"), "trazelon", "x.trazelon"}, &out);
  std::filesystem::current_path(was);
  unsetenv("KSTV_FAKE_TIME");
  unsetenv("TZ");
  ASSERT_EQ(status, 0) << out;
  ASSERT_TRUE(dir.exists("work/out/x.trazelon")) << "no netlist in the caller's folder";
  EXPECT_EQ(dir.read("work/out/x.trazelon"), ReadHostFile(Source("schematic/netlist/tests/layout_netlists/layout.trazelon")));
  EXPECT_FALSE(dir.exists("work/designs/x.trazelon"));
  EXPECT_FALSE(dir.exists("work/designs/layout.trazelon"));
}

// A layout netlist that cannot reach the disk (every file write past a size
// limit of 200 bytes fails, as on a full disk: the design's cross-reference
// work copy of 118 bytes fits, the pads netlist of 324 bytes does not;
// standard output is a pipe, which the limit does not touch): the file
// layer's text with the path, exit 4,
// and both the netlist asked for and the one beside the design stay as the
// last run left them, with no temporary beside either.
TEST(LayoutNetlistTool, AFailedWriteKeepsTheLastNetlists) {
  constexpr unsigned long kLimit = 200;
  TestDir dir;
  CopyExample(dir);
  dir.write("work/out/board.net", "asked for\n");
  dir.write("work/designs/layout.net", "beside the design\n");
  const auto count = [&dir](const char* folder) {
    return std::distance(std::filesystem::directory_iterator(dir.host(folder)), {});
  };
  const auto designFiles = count("work/designs");
  std::string out;
  int status = -1;
  // The tool inherits the limit (and the ignored signal).
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(kLimit, [&] {
    status = RunCapture({Tool(), "netlist", dir.win("work/designs/layout.sch"), "pads", dir.win("work/out/board.net")},
                        &out, false, 60000);
  }));
  EXPECT_EQ(status, 4) << out;
  EXPECT_NE(out.find("801 0 -1 -1 Unable to write to disk:  check if disk is full " + dir.win("work/designs/layout.net") +
                     "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("result 801\n"), std::string::npos) << out;
  EXPECT_EQ(dir.read("work/out/board.net"), "asked for\n");
  EXPECT_EQ(dir.read("work/designs/layout.net"), "beside the design\n");
  EXPECT_EQ(count("work/out"), 1);
  EXPECT_EQ(count("work/designs"), designFiles);
}

TEST(LayoutNetlistTool, AFormatWithoutWriterWritesNothingAndBadUsageIsRefused) {
  TestDir dir;
  CopyExample(dir);
  std::string out;
  EXPECT_EQ(RunCapture({Tool(), "netlist", dir.win("work/designs/layout.sch"), "nosuch", dir.win("work/x.net")}, &out),
            0)
      << out;
  EXPECT_FALSE(dir.exists("work/x.net"));
  EXPECT_EQ(RunCapture({Tool(), "netlist", dir.win("work/designs/layout.sch"), "pads", "a", "b"}, &out), 1);
}

}  // namespace layout_netlist_tool_test
}  // namespace
