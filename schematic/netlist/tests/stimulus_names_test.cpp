// The simulator's forms of names and the stimulus names of a stimulus
// library. Expected texts follow the rules by hand: brackets dropped, '<'
// '=' '>' spelt out, every second overbar mark spelt "bar".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/stimulus_names.h"

namespace {
namespace stimulus_names_test {

using kstv::testing::TestDir;

TEST(NameRules, SimulatorFormsOfNames) {
  struct Case {
    const char* in;
    const char* stripped;
    const char* normalized;
  } cases[] = {
      {"D[0:7]", "D0:7", "D[0:7]"},
      {"\\RESET\\", "\\RESET\\", "RESETbar"},
      {"A<=B", "A<=B", "AlteqB"},
      {"\\A\\B\\C\\", "\\A\\B\\C\\", "AbarBCbar"},
      {"X>Y\\", "X>Y\\", "XgtY"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char buffer[1024];
    StripBrackets(c.in, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.stripped);
    // NormalizePinName rewrites its text in place, so the input is copied into the buffer first;
    // StripBrackets reads one text and writes another.
    std::snprintf(buffer, sizeof buffer, "%s", c.in);
    NormalizePinName(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.normalized);
  }
  // Both keep to the buffer given.
  char small[4];
  StripBrackets("[ABCDEF]", small, sizeof small);
  EXPECT_STREQ(small, "ABC");
  // Spelt out in full this needs eight characters; a buffer of six holds five and the terminator,
  // so the third "lt" is cut in half.
  char grows[6] = "<<<<";
  NormalizePinName(grows, sizeof grows);
  EXPECT_STREQ(grows, "ltltl");
}

TEST(StimulusNames, DefinitionsOfAFileAreListedOnce) {
  TestDir dir;
  dir.write("work/lib.stl",
            "* \"lib.stl\" written on Thu 10:00:00 01/01/09\n"
            ".STIMULUS DATA0-3 STIM (4, 1111)\n"
            "+   +0s ZZZZ\n"
            ".stimulus clk(STIM (1, 1))\n"
            "\t.Stimulus \"two words\" STIM (1, 1)\r\n"
            "* .stimulus COMMENTED\n"
            ".stimulus data0-3 STIM (4, 1111)\n"
            ".stimulusx NOTONE\n"
            ".model IO UIO\n");
  // The list starts with CLK, so the file's clk counts as a duplicate whatever its case, and the
  // spelling already held stays.
  std::vector<std::string> names{"CLK"};
  EXPECT_EQ(ListStimuliInFile(dir.win("work/lib.stl").c_str(), "DIGITAL", "*", &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"CLK", "DATA0-3", "two words"}));

  std::vector<std::string> matching;
  EXPECT_EQ(ListStimuliInFile(dir.win("work/lib.stl").c_str(), "DIGITAL", "d*", &matching), 0);
  EXPECT_EQ(matching, (std::vector<std::string>{"DATA0-3"}));

  std::vector<std::string> none;
  // A missing file and an empty file name both give -1 and leave the list untouched.
  EXPECT_EQ(ListStimuliInFile(dir.win("work/missing.stl").c_str(), "DIGITAL", "*", &none), -1);
  EXPECT_EQ(ListStimuliInFile("", "DIGITAL", "*", &none), -1);
  EXPECT_TRUE(none.empty());
}

}  // namespace stimulus_names_test
}  // namespace
