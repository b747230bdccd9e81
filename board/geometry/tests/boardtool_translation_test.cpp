// kstv-boardtool translation end to end: a line read as the board file's
// "translation" line and written back; its errors reach standard error in
// the reader's words and fail the run.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_translation_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

TEST(BoardToolTranslation, ReadsAndWritesTheLine) {
  kstv::testing::TestDir dir;
  struct Row {
    const char* in;
    const char* out;
  };
  const Row rows[] = {
      {"translation s 2 m 1", "translation s 2 m 1\n"},
      {"translation", "translation\n"},
      // Keys in any case and order, defaults left out, the fixed order back.
      {"Translation\tA 90  S 1 orgx 1.5 isf 2 dy -0.25", "translation orgx 1.5 dy -0.25 a 90 isf 2\n"},
  };
  for (const Row& r : rows) {
    std::string out;
    EXPECT_EQ(0, kstv::testing::RunCapture({Tool(), "translation", r.in}, &out, true)) << r.in << "\n" << out;
    EXPECT_EQ(r.out, out) << r.in;
  }
}

TEST(BoardToolTranslation, ErrorsFailTheRun) {
  kstv::testing::TestDir dir;
  std::string out, both;
  // A key without its value: reported with the line; what was read before
  // it is kept.
  EXPECT_EQ(2, kstv::testing::RunCapture({Tool(), "translation", "translation a 90 s"}, &out));
  EXPECT_EQ("translation a 90\n", out);
  EXPECT_EQ(2, kstv::testing::RunCapture({Tool(), "translation", "translation a 90 s"}, &both, true));
  EXPECT_NE(std::string::npos, both.find("kstv-boardtool: translation : syntax error:  translation a 90 s")) << both;
  // A key that is none of the eight.
  EXPECT_EQ(2, kstv::testing::RunCapture({Tool(), "translation", "translation dx 1 rot 3"}, &both, true));
  EXPECT_NE(std::string::npos, both.find("translation dx 1\n")) << both;
  EXPECT_NE(std::string::npos,
            both.find("kstv-boardtool: Missing or incorrect keyword during readin translation dx 1 rot 3"))
      << both;
  // No line, or two: usage.
  EXPECT_EQ(1, kstv::testing::RunCapture({Tool(), "translation"}, &both, true));
  EXPECT_NE(std::string::npos, both.find("translation <line>")) << both;
}

}  // namespace boardtool_translation_test
