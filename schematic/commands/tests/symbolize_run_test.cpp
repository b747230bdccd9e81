// The example hierarchy run end to end with the real programs: kstv-schtool
// symbolizes examples/designs/gate2.sch into gate2.slb beside it (the
// library top.sch places GATE2 from), netlists top.sch, and the simulation
// netlist runs under sorvanad and, without the suite's own lines (".zovad"
// and the alias include), under ngspice -b. By hand: the gate's divider
// gives Y a Thevenin source of 1 V + (3 - 1) V x 1k / 4k = 1.5 V behind
// 1k || 3k = 750 ohms; the 1 G load of top.sch (which keeps Y from being a
// floating pin) takes it to 1.5 x 1e9 / (1e9 + 750) = 1.4999989 V.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace symbolize_run_test {

using kstv::testing::RunCapture;
using kstv::testing::TestDir;

std::string SourceFile(const std::string& relative) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-schtool"; }

// The value after "name" in the text of the first line holding it, where
// the value is the next number.
double NumberAfter(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return -1;
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

TEST(SymbolizeRun, GateSymbolSimulatesInTheTopDesign) {
  TestDir dir;
  dir.write("designs/gate2.sch", SourceFile("examples/designs/gate2.sch"));
  dir.write("designs/top.sch", SourceFile("examples/designs/top.sch"));
  dir.write("libraries/sim.slb", SourceFile("examples/libraries/sim.slb"));
  const std::string designs = dir.host("designs");
  std::string out;
  ASSERT_EQ(RunCapture({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" symbolize gate2.sch gate2.slb GATE2", designs,
                        Tool()},
                       &out, true, 120000),
            0)
      << out;
  EXPECT_EQ(out, "symbol GATE2 pins 3\n");
  ASSERT_EQ(RunCapture({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" symbol gate2.slb GATE2", designs, Tool()}, &out,
                       true, 120000),
            0)
      << out;
  // Placed at (0, 0) the origin (0, 10) moves the pins up by 10.
  EXPECT_EQ(out,
            "symbol GATE2 type p size 50 30 origin 0 10\nextent 0 -10 50 20\npin 0 A 1 0 0\npin 1 B 2 0 10\n"
            "pin 2 Y 3 50 0\nbounds 0 0 50 30\ncheck 0\n");

  ASSERT_EQ(RunCapture({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" netlist top.sch", designs, Tool()}, &out, true,
                       120000),
            0)
      << out;
  ASSERT_TRUE(dir.exists("designs/top.net")) << out;
  const std::string netlist = dir.read("designs/top.net");
  EXPECT_NE(netlist.find("R_HS1_R1 A Y 1k\n"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("R_HS1_R2 B Y 3k\n"), std::string::npos) << netlist;

  const double expected = 1.5 * 1e9 / (1e9 + 750.0);
  // sorvanad, batch and headless.
  ASSERT_EQ(mkdir(dir.host("desktop").c_str(), 0700), 0);
  ASSERT_EQ(RunCapture({"/bin/sh", "-c",
                        "cd \"$0\" && KSTV_DESKTOP=\"$1\" KSTV_DISPLAY=headless exec \"$2\" -s -wonly -wno_notify "
                        "top.cir",
                        designs, dir.host("desktop"), kstv::testing::BinaryDir() + "/bin/sorvanad"},
                       &out, true, 120000),
            0)
      << out;
  ASSERT_TRUE(dir.exists("designs/top.out"));
  const std::string listing = dir.read("designs/top.out");
  EXPECT_NEAR(NumberAfter(listing, "(    Y)"), expected, 1e-4) << listing;
  EXPECT_NEAR(NumberAfter(listing, "(    A)"), 1.0, 1e-4) << listing;

  // ngspice on the circuit without the suite's own lines.
  const std::string ngspice = kstv::testing::FindTool("ngspice");
  KSTV_REQUIRE_TOOL(!ngspice.empty(), "ngspice");
  std::istringstream circuit(dir.read("designs/top.cir"));
  std::string plain, line;
  while (std::getline(circuit, line))
    if (line.rfind(".zovad", 0) != 0 && line.find("top.als") == std::string::npos) plain += line + "\n";
  dir.write("designs/plain.cir", plain);
  ASSERT_EQ(RunCapture({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" -b plain.cir", designs, ngspice}, &out, true,
                       120000),
            0)
      << out;
  EXPECT_NEAR(NumberAfter(out, "\ty  "), expected, 1e-6) << out;
  EXPECT_EQ(out.find("rror"), std::string::npos) << out;
}

}  // namespace symbolize_run_test
}  // namespace
