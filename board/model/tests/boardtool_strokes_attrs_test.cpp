// kstv-boardtool strokes and attrs end to end: the strokes of "A" at height
// 0.21 are the font's three strokes at 0.01 inch a unit; attribute lines
// with their displays and text records come out as they went in; a bad file
// fails with the readers' words and writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_strokes_attrs_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

TEST(BoardToolStrokes, TheLetterAAtAHundredthOfAnInchAUnit) {
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "strokes", "A", "0.21"}, &out), 0);
  // (9, 28)-(1, 7), (9, 28)-(17, 7) and (4, 14)-(14, 14) times 0.01.
  EXPECT_EQ(out, "0.09 0.28 0.01 0.07\n0.09 0.28 0.17 0.07\n0.04 0.14 0.14 0.14\n");
  // The space draws nothing but moves the next letter 16 units along.
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "strokes", " -", "21"}, &out), 0);
  EXPECT_EQ(out, "20 16 38 16\n");
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "strokes", "A", "tall"}, &out, true), 1);
  EXPECT_NE(out.find("strokes <text> <height>"), std::string::npos) << out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "strokes", "A"}, &out, true), 1);
}

TEST(BoardToolAttrs, AttributesAndTextsComeOutAsTheyWentIn) {
  kstv::testing::TestDir dir;
  const std::string board =
      "*version 1\n"
      "@attribute MYNOTE=first note\n"
      "@attribute REFDES=U1\n"
      "display  [SilkTop] SilkTop 0.1 0.2 3 90 0.06 0.008 0 0 0\n"
      "display  [AssyDrwTop] AssemblyTop 0 0 4 0 0.05 0.005 1 0 0.25\n"
      "*text 0.0125\n"
      "@attribute TEXT=Hello board\n"
      "display  [Top] Component 1 2 6 0 0.21 0.01 0 0 0\n"
      "*end\n";
  dir.write("work/in.tza", board);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "attrs", dir.host("work/in.tza"), dir.host("work/out.tza")}, &out), 0)
      << out;
  EXPECT_EQ(dir.read("work/out.tza"),
            "@attribute MYNOTE=first note\n"
            "@attribute REFDES=U1\n"
            "display  [SilkTop] SilkTop 0.1 0.2 3 90 0.06 0.008 0 0 0\n"
            "display  [AssyDrwTop] AssemblyTop 0 0 4 0 0.05 0.005 1 0 0.25\n"
            "*text 0.0125\n"
            "@attribute TEXT=Hello board\n"
            "display  [Top] Component 1 2 6 0 0.21 0.01 0 0 0\n");

  // A renamed layer of the file's own stack: the displays land on it by
  // kind and are written with its name.
  dir.write("work/renamed.tza",
            "*Layers\n@layer [SilkTop] Legend -D-- 255 0 255\n@layer [Top] Component SD-- 255 0 0\n"
            "@layer [Bottom] Solder SD-- 0 0 255\n*Components\n"
            "@attribute REFDES=U2\ndisplay  [SilkTop] SilkTop 0.1 0.2 3 0 0.06 0.008 0 0 0\n");
  ASSERT_EQ(kstv::testing::RunCapture(
                {Tool(), "attrs", dir.host("work/renamed.tza"), dir.host("work/renamed.out")}, &out),
            0)
      << out;
  EXPECT_EQ(dir.read("work/renamed.out"),
            "@attribute REFDES=U2\ndisplay  [SilkTop] Legend 0.1 0.2 3 0 0.06 0.008 0 0 0\n");
}

TEST(BoardToolAttrs, ABadFileFailsAndWritesNothing) {
  kstv::testing::TestDir dir;
  dir.write("work/bad.tza", "@attribute REFDES=U1\ndisplay  [Nowhere] Nowhere 0 0 3 0 0.06 0.008\n");
  dir.write("work/out.tza", "kept\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "attrs", dir.host("work/bad.tza"), dir.host("work/out.tza")}, &out,
                                      true),
            2);
  EXPECT_NE(out.find("kstv-boardtool: Layer name does not match any current layer: "), std::string::npos) << out;
  EXPECT_NE(out.find("Nowhere"), std::string::npos) << out;
  EXPECT_EQ(dir.read("work/out.tza"), "kept\n");

  dir.write("work/badtext.tza", "*text 1\n   \n");
  EXPECT_EQ(kstv::testing::RunCapture(
                {Tool(), "attrs", dir.host("work/badtext.tza"), dir.host("work/out.tza")}, &out, true),
            2);
  EXPECT_NE(out.find("*text : syntax error: "), std::string::npos) << out;
  EXPECT_EQ(dir.read("work/out.tza"), "kept\n");

  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "attrs", dir.host("work/none.tza"), dir.host("work/out.tza")}, &out,
                                      true),
            2);
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "attrs", "one"}, &out, true), 1);
}

}  // namespace boardtool_strokes_attrs_test
