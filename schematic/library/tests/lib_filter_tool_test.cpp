// kstv-schtool lib-filter: the lines of a description file that a search
// expression selects, run as a program. Expected lines picked by hand.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace {
namespace lib_filter_tool_test {

TEST(LibFilterTool, PrintsTheSelectedDescriptions) {
  kstv::testing::TestDir dir;
  dir.write("work/descriptions.txt",
            "Dual op amp\r\n"
            "Quad NAND gate 74HC00\n"
            "Dual comparator\n"
            "single op amp\n");
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const struct {
    const char* expression;
    const char* output;
  } cases[] = {
      {"dual&amp single", "Dual op amp\nsingle op amp\n"},  // (dual AND amp) OR single
      {"74*", "Quad NAND gate 74HC00\n"},
      {"\"OP AM\"", "Dual op amp\nsingle op amp\n"},
      {"triple", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({tool, "lib-filter", c.expression, dir.win("work/descriptions.txt")}, &out),
              0)
        << c.expression;
    EXPECT_EQ(out, c.output) << c.expression;
  }
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({tool, "lib-filter"}, &out), 1);  // usage
  EXPECT_EQ(kstv::testing::RunCapture({tool, "lib-filter", "x", dir.win("work/none.txt")}, &out), 2);
}

}  // namespace lib_filter_tool_test
}  // namespace
