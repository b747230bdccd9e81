// kstv-boardtool dsn-nets end to end: a board file's nets printed as the
// autorouter's design file holds them, with the pins of the file's
// components, and a net the tool cannot place (its pins are on no
// component of the file) failing with the reader's words and nothing
// printed.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace boardtool_dsn_nets_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

TEST(BoardToolDsnNets, CopperWithoutConnectionsIsWiringOnlyAndAFixedNetsViasAreFix) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza",
            "*netrules\r\n"
            "0.010000 0.008000 0.006000 VIA20\r\n"
            "*end\r\n"
            "*net A\r\n"
            "@seg Component 0 0 1 0 0.01 0 -\r\n"
            "@via Component Solder 1 0 VIA20 0\r\n"
            "@attribute NET_FIXED=YES\r\n"
            "*net B\r\n"
            "@seg Solder 2 0 3 0.5 0.02 0 -\r\n"
            "@attribute NET_TRACE_WIDTH=0.02\r\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "dsn-nets", dir.host("work/in.tza")}, &out), 0) << out;
  // No net has a connection, so the network section is empty; the
  // wiring holds each net's wires, then its vias.
  EXPECT_EQ(out,
            "  (network\n"
            "  )\n"
            "  (wiring\n"
            "    (wire (path Component 0.010000 0.000000 0.000000 1.000000 0.000000)\n"
            "      (net A)\n"
            "      (type fix)\n"
            "    )\n"
            "    (via VIA20 1.000000 0.000000 (net A) (type fix))\n"
            "    (wire (path Solder 0.020000 2.000000 0.000000 3.000000 0.500000)\n"
            "      (net B)\n"
            "      (type normal)\n"
            "    )\n"
            "  )\n");
}

// A via whose padstack the file's rules name as blind or buried goes to the
// router under the padstack's name for the via's two layers.
TEST(BoardToolDsnNets, ABlindOrBuriedViaIsNamedByItsLayerPair) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza",
            "*netrules\n"
            "0.010000 0.008000 0.006000 VIA20\n"
            "@rule general HYB bbViaPadstack - - - BB 1 0\n"
            "*net A\n"
            "@via Component Solder 1 0 BB 0\n"
            "@via Component Solder 2 0 VIA20 0\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "dsn-nets", dir.host("work/in.tza")}, &out), 0) << out;
  EXPECT_EQ(out,
            "  (network\n"
            "  )\n"
            "  (wiring\n"
            "    (via BB_$$_Component_$$_Solder 1.000000 0.000000 (net A) (type normal))\n"
            "    (via VIA20 2.000000 0.000000 (net A) (type normal))\n"
            "  )\n");
}

TEST(BoardToolDsnNets, ANetWhosePinsAreOnNoComponentFailsAndWritesNothing) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", "*net A\n+ U1.1 U2.3\n@seg Component 0 0 1 0 0.01 0 -\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "dsn-nets", dir.host("work/in.tza")}, &out, true), 2);
  EXPECT_NE(out.find("U1.1"), std::string::npos) << out;
  EXPECT_EQ(out.find("(network"), std::string::npos) << out;
  // The output goes to standard output only: a second path is no form of
  // the command.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "dsn-nets", dir.host("work/in.tza"), dir.host("work/out.dsn")}, &out,
                                      true),
            1);
  EXPECT_NE(out.find("  dsn-nets <in>\n"), std::string::npos) << out;
  EXPECT_FALSE(dir.exists("work/out.dsn"));
}

TEST(BoardToolDsnNets, ComponentsOfTheFileGiveTheNetsTheirPins) {
  kstv::testing::TestDir dir;
  const std::string parts =
      "*package RES\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n"
      "*footprint R0805 2 SMT\n"
      "@refdes 4\ndisplay  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
      "@comptype 8\ndisplay  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.01 1 1 0.5\n"
      "@pins\npin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n"
      "*component RES R0805 R1 0 0 0 Component NONE\n"
      "*component RES R0805 R2 1 0 0 Solder NONE\n";
  dir.write("work/in.tza", parts + "*net A\n+ R1.1 R2.2\n*net B\n+ R2.1 R1.2\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "dsn-nets", dir.host("work/in.tza")}, &out), 0) << out;
  // Each net's pins in the order of the components on the board.
  EXPECT_EQ(out,
            "  (network\n"
            "    (net A\n"
            "      (pins\n"
            "        R1-1\n"
            "        R2-2\n"
            "      )\n"
            "    )\n"
            "    (net B\n"
            "      (pins\n"
            "        R1-2\n"
            "        R2-1\n"
            "      )\n"
            "    )\n"
            "  )\n");
  // A component whose head line stops short is not placed, and its net's
  // pin is then missing too.
  dir.write("work/bad.tza", parts + "*component NOPKG NOFP\n*net C\n+ U9.1 R1.1\n");
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "dsn-nets", dir.host("work/bad.tza")}, &out, true), 2);
  EXPECT_NE(out.find("Unexpected end of line during file readin"), std::string::npos) << out;
  EXPECT_EQ(out.find("(network"), std::string::npos) << out;
}

}  // namespace boardtool_dsn_nets_test
