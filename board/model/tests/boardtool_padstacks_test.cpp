// kstv-boardtool padstacks end to end: a board file's "*padStacks" section
// whose second of three definitions is broken comes out with the first and
// third as they were, the second reported once in the reader's words.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_padstacks_test {

// Builds padstack sections from shared text blocks, passes them through the tool and expects the
// good blocks back byte for byte. Since the same constants form both input and expected output,
// they must be kept in the writer's form. One test puts a damaged block between good ones, the
// other checks a clean section and failing calls.
std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

// This definition has no layer lines, and its empty description keeps the space after the colon,
// which must survive the round trip.
const char kFirst[] =
    "@padStack VIA20 0.02 0 0 0.005 1 0 0 1\n"
    "description: \n"
    "template: round 0.04 0.04 0.015 45 0.01\n";
// The Component line has four numbers after the shape where the others have five. The Solder line
// is complete, yet it must vanish too, because a definition is refused as a whole.
const char kBroken[] =
    "@padStack BROKEN 0.01 0 0 0.005 1 0 0 1\n"
    "description: its pad line lacks the spoke width\n"
    "template: round 0.04 0.04 0.015 45 0.01\n"
    "onLayer: Component [Top] round 0.04 0.04 0.015 45\n"
    "onLayer: Solder [Bottom] round 0.04 0.04 0.015 45 0.01\n";
// Standing behind the broken block, this one shows that the reader picks up again at the next
// definition. It also carries a negative number and a different shape on each layer.
const char kThird[] =
    "@padStack SQ60 0.035 1.5 -2 0.01 0 0.002 0.001 0\n"
    "description: square, both sides\n"
    "template: square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Component [Top] square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Mid [UserLayer] rectangular 0.06 0.03 0.01 45 0.01\n"
    "onLayer: Solder [Bottom] oval 0.06 0.03 0.01 0 0.01\n";

TEST(BoardToolPadstacks, ABrokenDefinitionIsReportedOnceAndTheOthersWrittenUnchanged) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", std::string("*version 1\n*padStacks\n") + kFirst + kBroken + kThird + "*end\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "padstacks", dir.host("work/in.tza"), dir.host("work/out.tza")}, &out,
                                      true),
            2);
  EXPECT_EQ(dir.read("work/out.tza"), std::string("*padStacks\n") + kFirst + kThird);
  const std::string fault =
      "@padstack : syntax error:  onLayer: Component [Top] round 0.04 0.04 0.015 45";
  ASSERT_NE(out.find(fault), std::string::npos) << out;
  EXPECT_EQ(out.find(fault, out.find(fault) + 1), std::string::npos) << out;
  // Searching on from the end of the first message catches errors of other wording too: the rest
  // of the broken definition must be skipped silently, not reported line by line.
  EXPECT_EQ(out.find("syntax error", out.find(fault) + fault.size()), std::string::npos) << out;
}

TEST(BoardToolPadstacks, AWholeSectionIsWrittenBackEqualAndBadArgumentsFail) {
  kstv::testing::TestDir dir;
  const std::string section = std::string("*padStacks\n") + kFirst + kThird;
  dir.write("work/in.tza", section + "*end\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "padstacks", dir.host("work/in.tza"), dir.host("work/out.tza")}, &out,
                                      true),
            0)
      << out;
  EXPECT_EQ(dir.read("work/out.tza"), section);
  // The output path is the one the successful run above has just written, so this call must come
  // after it for the next check to mean anything.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "padstacks", dir.host("work/none.tza"), dir.host("work/out.tza")}, &out,
                                      true),
            2);
  EXPECT_EQ(dir.read("work/out.tza"), section);  // a failed run leaves the earlier output alone
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "padstacks", "one"}, &out, true), 1);
}

}  // namespace boardtool_padstacks_test
