// The "options" line: its letters, unit name and numbers read and written
// back, the reset before a read, a short line's message, and the unit name
// into small buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/model/interaction_options.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace interaction_options_test {

// A report: the message's text first, the offending text after it.
bool Reported(const std::string& text, const char* message, const char* detail) {
  return text.rfind(message, 0) == 0 && text.find(detail, std::strlen(message)) != std::string::npos;
}

constexpr int kLineSize = 256;

// Reads the first line of text into options: the status and the line after.
int ReadLine(const std::string& text, PCBOptions* options, std::string* next) {
  kstv::testing::TestDir t;
  t.write("work/o.tza", text);
  CManagedFile file(CPathName(t.win("work/o.tza").c_str()), "rb");
  char line[kLineSize];
  char* at = file.ReadLine(line, sizeof line);
  int status = -1;
  char* after = options->ReadRecord(nullptr, &file, at, sizeof line, &status);
  *next = after != nullptr ? after : "(end)";
  return status;
}

std::string Written(const PCBOptions& options) {
  kstv::testing::TestDir t;
  {
    CManagedFile out(CPathName(t.win("work/w.tza").c_str()), "wb");
    EXPECT_EQ(options.WriteRecord(&out), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  return t.read("work/w.tza");
}

TEST(OptionsLine, LettersSetTheirBitsAndWriteBackEqual) {
  PCBOptions options;
  options.flags = 0x1 | 0x2 | 0x8 | 0x10 | 0x1000;  // a read keeps 0x1, 0x2 and 0x1000, clears 0x8 and 0x10
  options.units = 2;
  std::string next;
  EXPECT_EQ(ReadLine("options r-x-a---l mil 2 90 0.005\nnext line\n", &options, &next), 0);
  EXPECT_EQ(next, "next line");
  EXPECT_EQ(options.flags, 0x1u | 0x2u | 0x1000u | 0x4u | 0x100u | 0x40u | 0x800u);
  EXPECT_EQ(options.units, 1);
  EXPECT_EQ(options.traceAngleMode, 2);
  EXPECT_EQ(options.rotationIncrement, 90.0);
  EXPECT_EQ(options.snapToPinThreshold, 0.005);
  EXPECT_EQ(Written(options), "options r-x-a---l mil 2 90 0.005\n");

  // Every letter, in the written order r d x b a e o w l.
  PCBOptions all;
  EXPECT_EQ(ReadLine("options ldxbaeowr MM 1 45 0.0125\n", &all, &next), 0);
  EXPECT_EQ(all.flags, 0xFF4u);
  EXPECT_EQ(all.units, 2);
  EXPECT_EQ(Written(all), "options rdxbaeowl mm 1 45 0.0125\n");
}

TEST(OptionsLine, AngleModesAndTheReset) {
  PCBOptions options;
  options.tolerance = 7;
  options.reserved1 = 1;
  std::string next;
  const char* modes[][2] = {{"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"7", "0"}, {"-1", "0"}, {"2x", "0"}};
  for (const auto& m : modes) {
    ASSERT_EQ(ReadLine(std::string("options --------- mil ") + m[0] + " 90 0.005\n", &options, &next), 0);
    EXPECT_EQ(options.traceAngleMode, std::stoi(m[1])) << m[0];
  }
  EXPECT_EQ(options.tolerance, 0.001);
  EXPECT_EQ(options.reserved1, 0.0);
  EXPECT_EQ(next, "(end)");
}

TEST(OptionsLine, AMissingNumberIsReportedAndTheResetStays) {
  KeptBoardReports reports;
  PCBOptions options;
  options.snapToPinThreshold = 0.5;
  options.rotationIncrement = 15;
  std::string next;
  EXPECT_EQ(ReadLine("options r-------- mm 1 45\nafter\n", &options, &next), 10325);
  EXPECT_EQ(next, "after");
  EXPECT_EQ(options.snapToPinThreshold, 0.005);  // reset, never read
  EXPECT_EQ(options.rotationIncrement, 45.0);    // read before the gap
  EXPECT_EQ(options.units, 2);
  EXPECT_EQ(options.flags, 0x4u);
  ASSERT_EQ(reports.client.Texts().size(), 1u);
  EXPECT_TRUE(Reported(reports.client.Texts()[0], "options : syntax error: ", "options r-------- mm 1 45"))
      << reports.client.Texts()[0];
  // A word too long to read whole is as bad as a missing one.
  EXPECT_EQ(ReadLine("options " + std::string(120, 'r') + " mil 1 90 0.005\n", &options, &next), 10325);
}

TEST(OptionsLine, UnitNameIntoBuffers) {
  PCBOptions options;
  char buffer[8];
  EXPECT_EQ(options.GetUnitName(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "mil");
  char small[3];
  EXPECT_EQ(options.GetUnitName(small, sizeof small), 3);
  EXPECT_STREQ(small, "mi");
  options.units = 2;
  EXPECT_EQ(options.GetUnitName(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "mm");
  EXPECT_EQ(options.GetUnitName(nullptr, 4), -1);
}

}  // namespace interaction_options_test
