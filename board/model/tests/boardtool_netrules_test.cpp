// kstv-boardtool netrules end to end: a hand-written "*netrules" record in
// a board file comes back written equal, the records around it are passed
// over, and a class or rule the reader refuses is reported and left out.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_netrules_test {

// Passes board files through the tool and compares the net rules it writes with text in the
// writer's own form. A clean record must survive unchanged, and a damaged one must lose just its
// refused parts. Exit code 2 covers both partial and total failure, so the tests also look at the
// output file to tell them apart.
std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

// Serves as both input and expected output, so it must stay in the writer's form: six decimals and
// "-" for an empty field. Writing 0.012 for 0.012000 would break the comparison. It includes a
// class without nets and a child line that must stay under its rule.
const char kRecord[] =
    "*netrules\n"
    "0.012000 0.008000 0.010000 VIA25\n"
    "@netclass CLOCKS\n"
    "net CLK0\n"
    "net clk1\n"
    "@netclass netclass0\n"
    "@rule class ADV maxViasPerConn CLOCKS - - - 3.000000 0.000000\n"
    "@rule net FST routingStyle CLK0 - - - 1.000000 0.000000\n"
    "+ child FST daisyBalanced - - - - 0.000000 0.000000\n"
    "@rule general HYB bbViaPadstack - - - VBB 1.000000 0.000000\n"
    "@rule net BASICNET net_fixed CLK0 - - - 0.000000 0.000000\n";

// The net record in front has a "+" line of its own, which must not be taken for a child rule.
TEST(BoardToolNetRules, AHandWrittenRecordIsWrittenBackEqual) {
  kstv::testing::TestDir dir;
  dir.write("work/board.tza", std::string("*net CLK0\n+ U1 1 U2 3\n") + kRecord + "*text\n");
  std::string out;
  ASSERT_EQ(
      kstv::testing::RunCapture({Tool(), "netrules", dir.host("work/board.tza"), dir.host("work/out.tza")}, &out), 0)
      << out;
  EXPECT_EQ(dir.read("work/out.tza"), kRecord);
}

TEST(BoardToolNetRules, ARefusedRecordIsReportedAndLeftOut) {
  kstv::testing::TestDir dir;
  dir.write("work/board.tza",
            "*netrules\n0.01 0.01\n"
            "@netclass K\nnet A\nnet\n"
            "@rule net ADV net_fixed N1 - - - 0\n"
            "@rule net ADV net_fixed N2 - - - 0 0\n");
  std::string out;
  EXPECT_EQ(
      kstv::testing::RunCapture({Tool(), "netrules", dir.host("work/board.tza"), dir.host("work/out.tza")}, &out, true),
      2);
  EXPECT_NE(out.find("*netrules : syntax error: "), std::string::npos) << out;
  EXPECT_NE(out.find("Unexpected end of line during file readin"), std::string::npos) << out;
  EXPECT_NE(out.find("@rule : syntax error: "), std::string::npos) << out;
  // The short heading is accepted, its missing values filled in as 0.000000 and "-". Class K goes
  // as a whole, net A included, because its second net line has no name. Rule N1 is one number
  // short and goes; N2 is complete and stays.
  EXPECT_EQ(dir.read("work/out.tza"),
            "*netrules\n0.010000 0.010000 0.000000 -\n"
            "@rule net ADV net_fixed N2 - - - 0.000000 0.000000\n");
  // No record, no file, no arguments.
  dir.write("work/plain.tza", "*net A\n");
  EXPECT_EQ(
      kstv::testing::RunCapture({Tool(), "netrules", dir.host("work/plain.tza"), dir.host("work/o2.tza")}, &out, true),
      2);
  // Without a record there is nothing to write, so no file appears, whereas the run above left one
  // despite the same exit code.
  EXPECT_FALSE(dir.exists("work/o2.tza"));
  EXPECT_EQ(
      kstv::testing::RunCapture({Tool(), "netrules", dir.host("work/none.tza"), dir.host("work/o3.tza")}, &out, true),
      2);
  EXPECT_NE(out.find("Cannot open file"), std::string::npos) << out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "netrules"}, &out, true), 1);
}

}  // namespace boardtool_netrules_test
