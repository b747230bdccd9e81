// kstv-boardtool layers end to end: a new board's sections are the
// default stack, they read back into the same text, a board file's user
// layers come out in their place, and a bad file fails with the reader's
// messages on standard error.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_layers_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

TEST(BoardToolLayers, ItsOutputReadsBackUnchanged) {
  kstv::testing::TestDir dir;
  std::string first;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "layers"}, &first), 0);
  // The stack as the default table gives it: 19 layers, top current.
  EXPECT_EQ(first.find("*Layers\n@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"), 0u) << first;
  EXPECT_NE(first.find("\n@layer [Top] Component SD-- 255 0 0\n@layer [Bottom] Solder SD-- 0 0 255\n"),
            std::string::npos);
  EXPECT_NE(first.find("\n@currentLayer Component\n*LayerPairs\n@layerPair Component / Solder\n"
                       "@currentPair Component / Solder\n"),
            std::string::npos);
  int lines = 0;
  for (char c : first) lines += c == '\n';
  EXPECT_EQ(lines, 1 + 19 + 1 + 1 + 1 + 1);
  dir.write("work/first.tza", first);
  std::string second;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "layers", dir.host("work/first.tza")}, &second), 0);
  EXPECT_EQ(second, first);
}

TEST(BoardToolLayers, ABoardFilesLayersComeOutInTheirPlace) {
  kstv::testing::TestDir dir;
  dir.write("work/b.tza",
            "*version 1\r\n*Layers\r\n@layer [Top] Front SD-h 250 1 2\r\n@layer [UserLayer] Mid SD-v 3 4 5\r\n"
            "@currentLayer mid\r\n*LayerPairs\r\n@layerPair Front / Mid\r\n@currentPair Front / Mid\r\n*end\r\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "layers", dir.host("work/b.tza")}, &out), 0);
  EXPECT_NE(out.find("\n@layer [Top] Front SD-h 250 1 2\n@layer [UserLayer] Mid SD-v 3 4 5\n"
                     "@layer [Bottom] Solder SD-- 0 0 255\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n@currentLayer Mid\n*LayerPairs\n@layerPair Front / Solder\n@layerPair Front / Mid\n"
                     "@currentPair Front / Mid\n"),
            std::string::npos)
      << out;
}

TEST(BoardToolLayers, ABadFileFailsWithTheReadersWords) {
  kstv::testing::TestDir dir;
  dir.write("work/bad.tza", "*Layers\n@layer [Top] T SD-- 1 2 3\n*LayerPairs\n@layerPair T / Nowhere\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "layers", dir.host("work/bad.tza")}, &out, true), 2);
  EXPECT_NE(out.find("kstv-boardtool: Invalid layerpair line:  @layerPair T / Nowhere"), std::string::npos) << out;
  EXPECT_EQ(out.find("*Layers"), std::string::npos) << out;  // nothing printed as if it were right
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "layers", dir.host("work/none.tza")}, &out, true), 2);
  EXPECT_NE(out.find("kstv-boardtool: "), std::string::npos) << out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "layers", "a", "b"}, &out, true), 1);
  EXPECT_NE(out.find("usage: kstv-boardtool"), std::string::npos) << out;
}

}  // namespace boardtool_layers_test
