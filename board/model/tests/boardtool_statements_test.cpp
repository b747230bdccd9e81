// kstv-boardtool statements end to end: the statements of a hand-written
// file of "@rule" records come out as worked out by hand, the lines around
// the rules are passed over, and a malformed rule is reported and left out.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_statements_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

// Each "+ child" line belongs to the "@rule" above it and adds to that rule's one statement:
// routingStyle and daisyBalanced together give "(reorder daisy (type balanced))". So six
// rule-and-child groups and plain lines must not be counted by line when expected output is
// changed.
TEST(BoardToolStatements, TheHandWorkedStatements) {
  kstv::testing::TestDir dir;
  dir.write("work/rules.tza",
            "*netrules\n"
            "@rule class ADV maxViasPerConn SIG - - - 3.7 0\n"
            "@rule net FST routingStyle CLK - - - 1 0\n"
            "+ child FST daisyBalanced - - - - 0 0\n"
            "@rule general FST minMaxLength - - - - 0 2.5\n"
            "+ child FST ratioLength - - - - 0 0\n"
            "@netclass SIG\n"
            "@rule class NOISE noisePerLengthV SIG - - - 1 0\n"
            "+ child NOISE noisePerLengthThresh - - - - 0.2 0\n"
            "@rule classclass PARALLEL maxRunAtGapV A - B - 0.01 0.5\n"
            "*end\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "statements", dir.host("work/rules.tza")}, &out), 0) << out;
  // The whole output is compared, so order and number format count. The via limit 3.7 comes out as
  // 3, its fraction dropped, and the lengths 0 and 2.5 come out maximum first, with -1 for the
  // zero minimum. The noise rule gives an error text in its statement's place, yet the run still
  // ends with 0.
  EXPECT_EQ(out,
            "(class SIG (rule (limit_vias 3)))\n"
            "(net CLK (rule (reorder daisy (type balanced))))\n"
            "(circuit (length 2.500000 -1 (type ratio)))\n"
            "error (no gap for tandem noise)\n"
            "(class_class (classes A B) (rule (tandem_segment (gap 0.010000) (limit 0.500000))))\n");
}

TEST(BoardToolStatements, AMalformedRuleIsReportedAndLeftOut) {
  kstv::testing::TestDir dir;
  // The first rule has one value after its dashes where the second has two; that alone makes it
  // malformed.
  dir.write("work/bad.tza",
            "@rule net ADV net_fixed N1 - - - 0\n"
            "@rule net ADV net_fixed N2 - - - 0 0\n");
  std::string out;
  // The status is 2 although the good rule's statement is still printed.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "statements", dir.host("work/bad.tza")}, &out, true), 2);
  EXPECT_NE(out.find("@rule net ADV net_fixed N1 - - - 0"), std::string::npos) << out;
  EXPECT_NE(out.find("(net N2 (type fix))\n"), std::string::npos) << out;
  // The report quotes the faulty line, so N1 itself is in the output; only the statement's wording
  // can show that none was made.
  EXPECT_EQ(out.find("N1 (type fix)"), std::string::npos) << out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "statements", dir.host("work/none.tza")}, &out, true), 2);
  EXPECT_NE(out.find("Cannot open file"), std::string::npos) << out;
  // A missing argument gives 1, unlike the 2 of a file that cannot be read.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "statements"}, &out, true), 1);
}

}  // namespace boardtool_statements_test
