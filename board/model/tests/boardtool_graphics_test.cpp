// kstv-boardtool graphics end to end: the free graphics of a board file
// come out in their normal forms (worked by hand), a refused record is
// reported once in the reader's words and left out, the others written.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_graphics_test {

// Gives the tool small hand-written board files and compares the whole output file with the
// expected text, so an extra, missing or reordered record fails the test. Accepted records are
// rewritten in one fixed form, while refused ones cost the run its zero exit code but not its
// output.
std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

// A side swap goes with a quarter turn: the oblong 0.05 by 0.1 at 0 becomes 0.1 by 0.05 at 90, and
// the rectangle 0.2 by 0.1 at -30 becomes 0.1 by 0.2 at 60. The shape on the board stays the same.
TEST(BoardToolGraphics, GraphicsComeOutInTheirNormalForms) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza",
            "*version 1\n"
            "*line Component 0 0 1 0 0.01\n"
            "@attribute NOTE=outline\n"
            "*arc SilkTop 1 2 0.5 300 60 0.01 0\n"
            "*oblong Component 0 0 0.05 0.1 0 1 0.01 0\n"
            "*rect SilkTop 0 0 0.2 0.1 -30 0 0.01\n"
            "*end\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "graphics", dir.host("work/in.tza"), dir.host("work/out.tza")}, &out,
                                      true),
            0)
      << out;
  // The line and the rectangle gain the trailing 0 they lacked, the attribute stays behind its
  // line, and the version and end lines are not copied.
  EXPECT_EQ(dir.read("work/out.tza"),
            "*line Component 0 0 1 0 0.01 0\n"
            "@attribute NOTE=outline\n"
            "*arc SilkTop 1 2 0.5 300 60 0.01 0\n"
            "*oblong Component 0 0 0.1 0.05 90 1 0.01 0\n"
            "*rect SilkTop 0 0 0.1 0.2 60 0 0.01 0\n");
}

TEST(BoardToolGraphics, ARefusedRecordIsReportedOnceAndLeftOut) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza",
            "*line Component 0 0 1 0 0.01 0\n"
            "*arc Component 0 0 1 0 90\n"
            "*rect Nowhere 0 0 1 1 0 1\n"
            "*rect Component 0 0 0.1 0.1 0 1 0.01 0\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "graphics", dir.host("work/in.tza"), dir.host("work/out.tza")}, &out,
                                      true),
            2);
  // The last rectangle comes after both refused records, so its presence shows that reading goes
  // on past a refusal.
  EXPECT_EQ(dir.read("work/out.tza"),
            "*line Component 0 0 1 0 0.01 0\n"
            "*rect Component 0 0 0.1 0.1 0 1 0.01 0\n");
  const std::string arc = "kstv-boardtool: Unexpected end of line during file readin *arc Component 0 0 1 0 90";
  ASSERT_NE(out.find(arc), std::string::npos) << out;
  // The second search starts one character after the first hit, so finding nothing means the
  // message came exactly once.
  EXPECT_EQ(out.find(arc, out.find(arc) + 1), std::string::npos) << out;
  EXPECT_NE(out.find("kstv-boardtool: Cannot find layer for rectangle Nowhere"), std::string::npos) << out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "graphics", dir.host("work/none.tza"), dir.host("work/out.tza")}, &out,
                                      true),
            2);
  // One path is a usage error and gives 1; an input that cannot be read gives 2.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "graphics", "one"}, &out, true), 1);
}

}  // namespace boardtool_graphics_test
