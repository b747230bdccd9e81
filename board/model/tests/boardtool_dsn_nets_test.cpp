// kstv-boardtool dsn-nets end to end: a board file's nets printed as the
// autorouter's design file holds them, and a net the tool cannot place
// (its pins are on no component of the file) failing with the reader's
// words and nothing printed.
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

}  // namespace boardtool_dsn_nets_test
