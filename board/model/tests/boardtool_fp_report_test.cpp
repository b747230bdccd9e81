// kstv-boardtool fp-report and fp-image end to end: DIP4 of the example
// footprint library and MIXED of the test library give the files worked
// out by hand (footprint_report_data/); a footprint the library lacks, an
// unknown unit and a library that does not read are told and print
// nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_fp_report_test {

// Runs the built tool as a child process and checks its exit code and what it prints, good output
// byte for byte against stored reference files. The small helpers only build paths and load those
// files. The last argument of RunCapture decides whether error messages join the captured text, so
// tests pass false to see the output alone and true to find a message. Tests that write files do
// so in a directory of their own, so no test depends on another.
std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }
std::string ExampleLibrary() { return kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb"; }
std::string Data(const std::string& name) {
  return kstv::testing::SourceDir() + "/board/model/tests/footprint_report_data/" + name;
}
// Binary mode keeps line ends as stored, so the comparison is exact. A file that cannot be opened
// gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first two rows share one file: leaving out the unit must give the same report as "mil". "MM"
// in capitals checks that the unit is taken without regard to case.
TEST(BoardToolFpReport, ReportsAndImagesEqualTheHandWorkedFiles) {
  struct Case {
    std::vector<std::string> args;
    const char* file;
  } cases[] = {
      {{"fp-report", ExampleLibrary(), "DIP4"}, "DIP4_mil.fpr"},
      {{"fp-report", ExampleLibrary(), "DIP4", "mil"}, "DIP4_mil.fpr"},
      {{"fp-report", ExampleLibrary(), "DIP4", "MM"}, "DIP4_mm.fpr"},
      {{"fp-report", Data("fixture.flb"), "MIXED"}, "MIXED_mil.fpr"},
      {{"fp-image", ExampleLibrary(), "DIP4"}, "DIP4.img"},
      {{"fp-image", Data("fixture.flb"), "MIXED"}, "MIXED.img"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> command = {Tool()};
    command.insert(command.end(), c.args.begin(), c.args.end());
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(command, &out, false), 0) << out;
    EXPECT_EQ(out, Read(Data(c.file)));
  }
}

// Exit code 2 stands for a library or footprint that cannot be had, 1 for wrong arguments, which
// are answered with the usage line. fp-image takes no unit, so a trailing "mil" is a wrong
// argument there.
TEST(BoardToolFpReport, WhatCannotBeReportedIsToldAndNothingPrinted) {
  kstv::testing::TestDir dir;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string told;
  } cases[] = {
      {{"fp-report", ExampleLibrary(), "NOPE"}, 2, "kstv-boardtool: Part not found NOPE"},
      {{"fp-image", ExampleLibrary(), "NOPE"}, 2, "kstv-boardtool: Part not found NOPE"},
      {{"fp-report", dir.host("work/none.flb"), "DIP4"}, 2, dir.host("work/none.flb")},
      {{"fp-report", ExampleLibrary(), "DIP4", "inch"}, 1, "fp-report <library> <name> [mil|mm]"},
      {{"fp-report", ExampleLibrary()}, 1, "fp-report <library> <name> [mil|mm]"},
      {{"fp-image", ExampleLibrary(), "DIP4", "mil"}, 1, "fp-image <library> <name>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    std::vector<std::string> command = {Tool()};
    command.insert(command.end(), c.args.begin(), c.args.end());
    std::string out;
    // Each command runs twice. This run captures the output alone, which must be empty; the second
    // adds the messages, since a merged capture could not show where the text went.
    EXPECT_EQ(kstv::testing::RunCapture(command, &out, false), c.code) << out;
    EXPECT_EQ(out, "");
    std::string both;
    EXPECT_EQ(kstv::testing::RunCapture(command, &both, true), c.code) << both;
    EXPECT_NE(both.find(c.told), std::string::npos) << both;
  }
}

TEST(BoardToolFpReport, ALonePinAtANegativeAngleIsReportedAndImagedWithoutStartValues) {
  // One pin, no boundary graphic: no pin widens the pin extents and no
  // point the boundary's, so their fields print blank; the pin's -90 is
  // 270 in the report and in the image.
  kstv::testing::TestDir dir;
  const std::string record = "*footprint LONE 1 THRU\n@pins\npin 1 0.5 0.25 -90 P thru\n";
  // The index line gives the record's offset and length; taking the length from the string keeps
  // the two in step when the record is edited.
  dir.write("work/lone.flb", "*version 8.0 1\n@index\nsymloc LONE 0 " + std::to_string(record.size()) +
                                 " 1 THRU\n" + record);
  const std::string none(13, ' ');
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "fp-report", dir.host("work/lone.flb"), "LONE"}, &out, false), 0) << out;
  EXPECT_NE(out.find("      Max X/Y distances between pins:\n      " + none + " " + none + "\n\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("      " + none + " " + none + "  Center of Pins\n"), std::string::npos) << out;
  EXPECT_NE(out.find("NOT Rectangular\n      " + none + " " + none + "      " + none + " " + none + "\n"),
            std::string::npos)
      << out;
  // The report scales the file's numbers by 1000 for mils, so 0.5 and 0.25 become 500 and 250, and
  // -90 + 360 gives 270.
  EXPECT_NE(out.find("               1    500           250           270         P"), std::string::npos) << out;
  // Both coordinates are positive and the angle is turned to 270, so no number starting with -2
  // belongs anywhere in this report.
  EXPECT_EQ(out.find("-2"), std::string::npos) << out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "fp-image", dir.host("work/lone.flb"), "LONE"}, &out, false), 0) << out;
  // The image keeps the file's own unit, 0.5 staying 0.500000, unlike the report above.
  EXPECT_EQ(out, "    (image LONE\n      (pin P (rotate 270) 1 0.500000 0.250000)\n    )\n");
}

}  // namespace boardtool_fp_report_test
