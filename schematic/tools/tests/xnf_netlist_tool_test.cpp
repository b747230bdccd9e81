// kstv-schtool netlist <design> xnf on examples/designs/fpga.sch, an FPGA
// design (IMPL XILINX, FAMILY XC4000): the input pad P1 (EXT=IPAD, LOC=P12)
// on the net IN, the CLB U1 (CFG1, CFG2) with its inputs on IN and on the
// interface port D[3] and its output on the interface port Q, whose wire
// carries LOC=<>issue 34, and the bidirectional bus port A[0..7].
// The file fpga\fpga.xnf beside the design equals xnf_golden/fpga.xnf,
// worked out by hand from the XNF record layout:
//  - the head with the top schematic's path, the fixed clock's time
//    ("%a %X %x", computed by Python's strftime) and the family;
//  - no power parts, so no PWR records and no empty line after them;
//  - U1's SYM with its type from PART, no parameters (REFDES, PKGREF,
//    PART, IMPL are skipped names, CFG* a skipped pattern), the CFG records
//    of a CLB in CFG1, CFG2 order and an empty line, its pins in natural
//    order (A, B, X) with the ERC letters and the pin's own ERC attribute
//    after the empty inversion field; D[3]'s net is D<3>, as its port;
//  - the EXT records of the ports in page order, D[3] -> D<3>,
//    A[0..7] -> A<0-7>, then an empty line;
//  - the pad's EXT with the net of its pin and only LOC as a parameter;
//  - one SIG record, for Q's location; IN has only a LABEL.
// xnfcheck.py, written from the format, checks the record order and that
// every PIN net and EXT name is legal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {
namespace xnf_netlist_tool_test {

using kstv::testing::RunCapture;
using kstv::testing::TestDir;

constexpr char kClock[] = "869000000";

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-schtool"; }
std::string Source(const std::string& path) { return kstv::testing::SourceDir() + "/" + path; }

// The design text with its page's length in the index made right again.
std::string WithPageLength(const std::string& text) {
  const std::size_t page = text.find("*page");
  return std::regex_replace(text.substr(0, page), std::regex("pageloc 1 0 [0-9]+ "),
                            "pageloc 1 0 " + std::to_string(text.size() - page) + " ") +
         text.substr(page);
}

// A design of one empty page with these root attributes.
std::string EmptyDesign(const std::vector<std::string>& attributes) {
  std::string text = "*version 8.0 0\nu 10\n@libraries\n@analysis\n@attributes\na 0 u 13 0 0 0 hln 100 TITLE=sub\n";
  for (const std::string& a : attributes) text += "a 0 u 13 0 0 0 hln 100 " + a + "\n";
  text += "@index\npageloc 1 0 0 sub\n@status\n*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n";
  return WithPageLength(text);
}

// The example with a block H1 whose schematic is sub.sch.
std::string WithBlock(std::string text) {
  ReplaceAll(&text, "@conn\n",
          "block 3 blocksym3 200 140 h\n"
          "a 0 a 0:13 0 0 0 hln 100 PKGREF=H1\n"
          "a 0 ap 9 0 0 0 hln 100 REFDES=H1\n"
          "*symbol blocksym3\nd \n@type p\n@attributes\n"
          "a 0 sp 9 0 0 0 hln 100 REFDES=U?\n"
          "@views\na 0 u 13 0 0 0 hln 100 DEFAULT=sub.sch\n@pins\n@graphics 60 40 0 0 10\nr 0 0 0 60 40\n"
          "*end blocksym\n@conn\n");
  return WithPageLength(text);
}

class XnfNetlistTool : public ::testing::Test {
 protected:
  void SetUp() override {
    example = ReadHostFile(Source("examples/designs/fpga.sch"));
    for (const char* library : {"sim.slb", "fpga.slb"})
      dir.write(std::string("work/libraries/") + library,
                ReadHostFile(Source(std::string("examples/libraries/") + library)));
  }
  // Netlists work/designs/fpga.sch for XNF with the clock fixed: the exit
  // status, the printed lines in *out.
  int Netlist(std::string* out) {
    setenv("KSTV_FAKE_TIME", kClock, 1);
    const int status = RunCapture({Tool(), "netlist", dir.win("work/designs/fpga.sch"), "xnf"}, out);
    unsetenv("KSTV_FAKE_TIME");
    return status;
  }
  std::string XnfCheck(const std::string& file) {
    std::string out;
    RunCapture({"/usr/bin/python3", Source("schematic/netlist/tests/xnfcheck.py"), dir.host(file)}, &out, true);
    return out;
  }

  TestDir dir;
  std::string example;
};

TEST_F(XnfNetlistTool, ExampleDesignWritesTheGoldenFile) {
  dir.write("work/designs/fpga.sch", example);
  std::string out;
  EXPECT_EQ(RunCapture({Tool(), "erc", dir.win("work/designs/fpga.sch")}, &out, true), 0) << out;
  ASSERT_EQ(Netlist(&out), 0) << out;
  EXPECT_EQ(out, "0 0 -1 -1 Creating XILINX netlist...\nresult 0\nstatus i 0\n");

  std::string stamp;
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        std::string("import time; print(time.strftime('%a %X %x', time.localtime(") + kClock +
                            ")), end='')"},
                       &stamp),
            0);
  std::string golden = ReadHostFile(Source("schematic/tools/tests/xnf_golden/fpga.xnf"));
  ReplaceAll(&golden, "@DIR@", dir.win("work/designs") + "\\");
  ReplaceAll(&golden, "@STAMP@", stamp);
  ASSERT_TRUE(dir.exists("work/designs/fpga/fpga.xnf"));
  EXPECT_EQ(dir.read("work/designs/fpga/fpga.xnf"), golden);
  EXPECT_EQ(XnfCheck("work/designs/fpga/fpga.xnf"), "ok sym=1 pin=3 ext=4 sig=1 pwr=0\n");
}

// A schematic below the FPGA top gets its own file in the top's folder,
// named from the top's SYM record; a failed check leaves no file for the
// schematic that failed and makes the run's result -1 (exit status 4).
TEST_F(XnfNetlistTool, SchematicsBelowTheTopAndFailedChecks) {
  dir.write("work/designs/fpga.sch", WithBlock(example));
  dir.write("work/designs/sub.sch", EmptyDesign({"IMPL=XILINX", "FAMILY=XC4000"}));
  std::string out;
  ASSERT_EQ(Netlist(&out), 0) << out;
  const std::string top = dir.read("work/designs/fpga/fpga.xnf");
  EXPECT_NE(top.find("\nSYM, H1, H1, FILE=sub.XNF\nEND\n\n"), std::string::npos) << top;
  ASSERT_TRUE(dir.exists("work/designs/fpga/sub.xnf"));
  // No parts, ports or nets: the head, the empty line after the ports, and
  // the empty line before EOF.
  const std::string sub = dir.read("work/designs/fpga/sub.xnf");
  EXPECT_NE(sub.find("\nUSER,TORNVIK,FAMILY,XC4000\n\n\nEOF\n"), std::string::npos) << sub;
  EXPECT_EQ(XnfCheck("work/designs/fpga/sub.xnf"), "ok sym=0 pin=0 ext=0 sig=0 pwr=0\n");

  struct Case {
    const char* what;
    std::string design;
    std::string sub;  // empty: no schematic below
    const char* message;
    const char* noFile;
  };
  std::string globalPort = example;
  ReplaceAll(&globalPort, "port 12 IF_BI", "port 12 GLOBAL");
  const std::vector<Case> cases = {
      {"family mismatch", WithBlock(example), EmptyDesign({"IMPL=XILINX", "FAMILY=XC3000"}),
       "2521 0 -1 -1 Mismatch of families:  This Schematic (", "work/designs/fpga/sub.xnf"},
      {"missing IMPL", WithBlock(example), EmptyDesign({"FAMILY=XC4000"}),
       "2520 0 -1 -1 Not implemented as a Xilinx Schematic (", "work/designs/fpga/sub.xnf"},
      {"global port", globalPort, "", "2505 1 40 140 Global Ports not supported in Xilinx designs, A[0..7]\n",
       "work/designs/fpga/fpga.xnf"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.host("work/designs"));
    dir.write("work/designs/fpga.sch", c.design);
    if (!c.sub.empty()) dir.write("work/designs/sub.sch", c.sub);
    EXPECT_EQ(Netlist(&out), 4) << c.what << ": " << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    EXPECT_NE(out.find("\nresult -1\n"), std::string::npos) << c.what << ": " << out;
    EXPECT_FALSE(dir.exists(c.noFile)) << c.what;
  }
}

}  // namespace xnf_netlist_tool_test
}  // namespace
