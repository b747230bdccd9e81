// kstv-schtool netlist on a copy of the demo design whose "@analysis"
// section the test writes: the circuit file as laid out line by line (the
// date line as Python's time.asctime prints the fixed clock, the transient
// statement as its format gives it), the heads and ends of the netlist and
// alias files, the subcircuit file's header and end, and the rule check
// that writes no file and keeps one 'e' record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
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

TEST(NetlistTool, SimulationNetlistFiles) {
  TestDir dir;
  setenv("KSTV_FAKE_TIME", kClock, 1);
  DesignWithSection(dir, "d.sch", ".TRAN 1 0 0 0\n+0 20ns\n+1 1000ns\n+3 1ns\n.OP 0\n");
  std::string out;
  const int status = RunCapture({Tool(), "netlist", dir.win("work/d.sch")}, &out);
  unsetenv("KSTV_FAKE_TIME");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out, "0 0 -1 -1 Creating SORVAN netlist...\n0 0 -1 -1 Netlist completed.\nresult 0\nstatus n 0\n");
  // Title, version, date (its own line feed, then "\n\n"), the analysis
  // head with the transient statement, the ini head without LINE keys,
  // the two includes, "\n\n", the ".zovad" request of the default viewer
  // set-up (all data, internal data included) and the end.
  EXPECT_EQ(dir.read("work/d.cir"), "* " + dir.win("work/d.sch") + "\n\n* Tornvik Version 8.0 - July 1997\n* " +
                                        AscTime() +
                                        "\n\n"
                                        "\n** Analysis setup **\n.tran 20ns 1000ns 0 1ns\n"
                                        "\n\n* From [TORNVIK NETLIST] section of kstv.ini:\n"
                                        "\n.INC \"d.net\"\n.INC \"d.als\"\n"
                                        "\n\n.zovad\n"
                                        "\n\n.END\n");
  const std::string net = dir.read("work/d.net");
  EXPECT_EQ(net.rfind("* Tornvik Netlist *\n\n", 0), 0u) << net;
  const std::string als = dir.read("work/d.als");
  EXPECT_EQ(als.rfind("* Tornvik Aliases *\n\n.ALIASES\n", 0), 0u) << als;
  EXPECT_TRUE(als.size() >= 13 && als.substr(als.size() - 13) == ".ENDALIASES\n\n") << als;
}

TEST(NetlistTool, SubcircuitAndRuleCheck) {
  TestDir dir;
  DesignWithSection(dir, "my-amp.sch", ".OP 0\n");
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "netlist", dir.win("work/my-amp.sch"), "sub"}, &out), 0) << out;
  EXPECT_EQ(out, "0 0 -1 -1 Netlist completed.\nresult 0\n");
  const std::string sub = dir.read("work/my-amp.sub");
  EXPECT_EQ(sub.rfind("* Tornvik Subcircuit *\n\n.SUBCKT my_amp ", 0), 0u) << sub;
  EXPECT_TRUE(sub.size() >= 18 && sub.substr(sub.size() - 18) == "\n.ENDS    my_amp\n\n") << sub;
  EXPECT_FALSE(dir.exists("work/my-amp.net"));

  // The rule check writes no file (nor saves the design: each run makes
  // its record afresh).
  DesignWithSection(dir, "e.sch", ".OP 0\n");
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(RunCapture({Tool(), "netlist", dir.win("work/e.sch"), "erc"}, &out), 0) << out;
    EXPECT_TRUE(Has(out, "result 0\nstatus e 0\n")) << out;
  }
  for (const char* ext : {".cir", ".net", ".als", ".sub"}) EXPECT_FALSE(dir.exists(std::string("work/e") + ext));

  EXPECT_EQ(RunCapture({Tool(), "netlist", dir.win("work/e.sch"), "layout"}, &out), 1);
  EXPECT_EQ(RunCapture({Tool(), "netlist", dir.win("work/missing.sch")}, &out), 2);
}

// examples/designs/rcfilter.sch reads with its libraries from
// examples/libraries (the design names them "..\\libraries\\sim" and
// "..\\libraries\\marker"): the connectivity check finds nothing, the
// analysis section gives the AC sweep and the transient run its formats
// make of it, and the netlist run ends well.
TEST(NetlistTool, ExampleRcFilterDesign) {
  TestDir dir;
  const std::string examples = kstv::testing::SourceDir() + "/examples/";
  dir.write("work/designs/rcfilter.sch", ReadHostFile(examples + "designs/rcfilter.sch"));
  for (const char* library : {"sim.slb", "marker.slb"})
    dir.write(std::string("work/libraries/") + library, ReadHostFile(examples + "libraries/" + library));
  const std::string design = dir.win("work/designs/rcfilter.sch");
  std::string out;
  EXPECT_EQ(RunCapture({Tool(), "erc", design}, &out, true), 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(RunCapture({Tool(), "analysis", design}, &out), 0) << out;
  EXPECT_EQ(out, ".ac DEC 101 10 100k\n.tran 10u 5m\n");
  EXPECT_EQ(RunCapture({Tool(), "netlist", design}, &out), 0) << out;
  EXPECT_TRUE(Has(out, "result 0\n")) << out;
  EXPECT_TRUE(dir.exists("work/designs/rcfilter.cir"));
}

}  // namespace netlist_tool_test
}  // namespace
