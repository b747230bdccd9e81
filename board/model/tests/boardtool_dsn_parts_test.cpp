// kstv-boardtool dsn-parts end to end: the components of a board file as
// the autorouter's placement section holds them (rotations worked by hand:
// the truncated angle + 0.5 on top, 360.5 - angle underneath), and a board
// whose component cannot be bound failing with the reader's words and
// nothing printed.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace boardtool_dsn_parts_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

const char kParts[] =
    "*package RES\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n"
    "*footprint R0805 2 SMT\n"
    "@pins\npin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n";

TEST(BoardToolDsnParts, EachComponentIsPlacedOnItsSideWithItsRotation) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", std::string(kParts) +
                               "*component RES R0805 R1 0 0 0 Component NONE\n"
                               "*component RES R0805 R2 1 0 0 Solder NONE\n"
                               "*component RES R0805 R3 2 0.5 89.6 Component NONE\n"
                               "*component RES R0805 R4 -1.25 3 90 Solder NONE\n"
                               "*component RES R0805 R5 0 0 359.7 Component NONE\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "dsn-parts", dir.host("work/in.tza")}, &out), 0) << out;
  EXPECT_EQ(out,
            "  (placement\n"
            "    (component R0805\n      (place R1 0.000000 0.000000 front 0)\n    )\n"
            "    (component R0805\n      (place R2 1.000000 0.000000 back 360)\n    )\n"
            "    (component R0805\n      (place R3 2.000000 0.500000 front 90)\n    )\n"
            "    (component R0805\n      (place R4 -1.250000 3.000000 back 270)\n    )\n"
            "    (component R0805\n      (place R5 0.000000 0.000000 front 360)\n    )\n"
            "  )\n");
}

TEST(BoardToolDsnParts, AComponentThatCannotBeBoundFailsAndPrintsNothing) {
  kstv::testing::TestDir dir;
  // A footprint the file lacks is made up before the components are read;
  // a head line without its reference designator still leaves C1 unread.
  dir.write("work/in.tza", std::string(kParts) + "*component RES R0805 R1 0 0 0 Component NONE\n"
                                                 "*component CAP C0603\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "dsn-parts", dir.host("work/in.tza")}, &out, true), 2);
  EXPECT_NE(out.find("Unexpected end of line during file readin"), std::string::npos) << out;
  EXPECT_NE(out.find("Error during file readin ("), std::string::npos) << out;
  EXPECT_EQ(out.find("(placement"), std::string::npos) << out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "dsn-parts"}, &out, true), 1);
  EXPECT_NE(out.find("  dsn-parts <in>\n"), std::string::npos) << out;
}

}  // namespace boardtool_dsn_parts_test
