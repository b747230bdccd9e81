// kstv-schtool symbol and symbol-png on a real library file: the placed
// extent and pin positions of every placement against symplace.py (an
// independent reading of the library text and the placement rules), the
// pin check's lines, and the editor's painting into a PNG (its lines found
// by pngruns.py).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace symbol_tool_test {

// A symbol of 40 by 20 with its origin at (10, 5) and three pins, one per
// side but the bottom.
const std::string kBody =
    "*symbol EX\nd example\n@type p 8.0\n@attributes\na 0 u 11 0 10 -6 hln 100 PART=EX\n@pins\n"
    "p 4 -4 6 hlb 100 A n 0 10 h\np 4 36 6 hrb 100 B n 40 5 u\np 4 16 6 hlb 100 C n 20 0 d\n"
    "@graphics 40 20 10 5 10\nr 0 0 0 40 20\n";

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-schtool"; }

// The lines of text that begin with one of the prefixes, a pin line without
// its number field.
std::vector<std::string> Lines(const std::string& text, bool dropNumber) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("extent ", 0) != 0 && line.rfind("pin ", 0) != 0) continue;
    if (dropNumber && line.rfind("pin ", 0) == 0) {
      std::istringstream f(line);
      std::string word, index, name, number, x, y;
      f >> word >> index >> name >> number >> x >> y;
      line = word + " " + index + " " + name + " " + x + " " + y;
    }
    out.push_back(line);
  }
  return out;
}

TEST(SymbolTool, PlacementsAgreeWithAnIndependentReading) {
  kstv::testing::TestDir dir;
  dir.write("work/ex.slb", "*version 8.0 0\n@index\nsymloc EX 0 " + std::to_string(kBody.size()) + "\n" + kBody);
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  const std::string lib = dir.host("work/ex.slb");
  for (const char* rotation : {"0", "900", "1800", "2700"})
    for (const char* mirror : {"0", "1"}) {
      SCOPED_TRACE(std::string(rotation) + " mirror " + mirror);
      std::string tool, reference;
      ASSERT_EQ(kstv::testing::RunCapture({Tool(), "symbol", lib, "EX", "100", "100", rotation, mirror}, &tool), 0);
      ASSERT_EQ(kstv::testing::RunCapture({python, std::string(KSTV_SCH_TEST_DIR) + "/symedit/tests/symplace.py",
                                           lib, "EX", "100", "100", rotation, mirror},
                                          &reference, true),
                0)
          << reference;
      EXPECT_EQ(Lines(tool, true), Lines(reference, false));
      EXPECT_EQ(Lines(tool, true).size(), 4u);
    }
  // Size, origin and the pin check: with the origin at (10, 5) the pins A
  // and C lie off the grid of 10, C reported last.
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "symbol", lib, "EX"}, &out, true), 0);
  EXPECT_NE(out.find("symbol EX type p size 40 20 origin 10 5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("check 1 C\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Pins not integral grids from origin or not in bbox:  A"), std::string::npos) << out;
  // Missing symbol and bad usage.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "symbol", lib, "NONE"}, &out, true), 2);
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "symbol", lib, "EX", "1"}, &out, true), 1);
}

TEST(SymbolTool, ThePngShowsTheBodyAtTheMargin) {
  kstv::testing::TestDir dir;
  dir.write("work/ex.slb", "*version 8.0 0\n@index\nsymloc EX 0 " + std::to_string(kBody.size()) + "\n" + kBody);
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "symbol-png", dir.host("work/ex.slb"), "EX", dir.host("work/ex.png")},
                                      &out, true),
            0)
      << out;
  // Read back with zlib alone (pngruns.py): the longest lines drawn are
  // the body box's, 40 units wide and 20 high at the margin of 20, one
  // pixel per unit (give or take the pen and the window's frame).
  ASSERT_EQ(kstv::testing::RunCapture({python, std::string(KSTV_SCH_TEST_DIR) + "/symedit/tests/pngruns.py",
                                       dir.host("work/ex.png")},
                                      &out, true),
            0)
      << out;
  std::istringstream in(out);
  int w = 0, h = 0, hx = 0, hy = 0, hlen = 0, vx = 0, vy = 0, vlen = 0;
  std::string hk, vk;
  in >> w >> h >> hk >> hx >> hy >> hlen >> vk >> vx >> vy >> vlen;
  ASSERT_EQ(hk, "h") << out;
  ASSERT_EQ(vk, "v") << out;
  auto near = [](int value, int expected) { return value >= expected - 3 && value <= expected + 3; };
  EXPECT_TRUE(near(w, 81) && near(h, 61)) << out;
  EXPECT_TRUE(near(hx, 20) && near(hlen, 40)) << out;
  EXPECT_TRUE(near(hy, 20) || near(hy, 40)) << out;
  EXPECT_TRUE(near(vy, 20) && near(vlen, 20)) << out;
  EXPECT_TRUE(near(vx, 20) || near(vx, 60)) << out;
}

}  // namespace symbol_tool_test
}  // namespace
