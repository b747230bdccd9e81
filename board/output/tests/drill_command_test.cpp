// kstv-boardtool drill on a real board: the two-layer example with a
// drill job and its via's tool. The expected file is worked out by hand
// from the board: the via at (1.7, 0.5) drilled 0.005 under "NCD --r 2 4
// trailing" (inch, sorted by Y, trailing zeros dropped: ",LZ"; 1.7 ->
// "+01.7000" -> "017000" -> "017", 0.5 -> "005"), and read back by gerbv,
// whose drill export gives the hit in full digits.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace drill_command_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

// The board's text without its own "*drill" and "*job" records (each up to
// the next record), so that the test's own decide the output.
std::string WithoutToolsAndJobs(const std::string& text) {
  std::string out;
  bool skipping = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    if (!line.empty() && line[0] == '*') skipping = line.rfind("*drill", 0) == 0 || line.rfind("*job", 0) == 0;
    if (!skipping) out += line;
    at = end;
  }
  return out;
}

const char kDrillJob[] =
    "*drill 1 0.005 0 0 A\n*job Drill\ntype drill\nflags -\ntranslation\n@page 1\nselFilter psvrfgthkm--e\n"
    "layer Component\nlayer Solder\n";

TEST(DrillCommand, TheJobsPageIsAnExcellonFileGerbvReadsBack) {
  kstv::testing::TestDir dir;
  const std::string board = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
  std::string text;
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/cat", board}, &text, false), 0);
  dir.write("work/board.tza", WithoutToolsAndJobs(text) + kDrillJob);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "drill", dir.host("work/board.tza"), "Drill", dir.host("out")}, &out,
                                      true),
            2)
      << out;  // the folder out is not there yet
  dir.write("out/keep", "");
  // Standard output names the page files alone (the prompts go to
  // standard error); the drill report lies beside them.
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "drill", dir.host("work/board.tza"), "Drill", dir.host("out")}, &out,
                                      false),
            0)
      << out;
  EXPECT_EQ(out, dir.host("out/board.d01") + "\n");
  EXPECT_TRUE(dir.exists("out/board.dlg"));
  EXPECT_EQ(dir.read("out/board.d01"), "M72\nM48\nINCH,LZ\nT1C0.005000\n%\nG90\nT1\nX017Y005\nM30\n");

  const std::string gerbv = "/usr/bin/gerbv";
  KSTV_REQUIRE_TOOL(kstv::testing::RunCapture({"/usr/bin/test", "-x", gerbv}, nullptr, false) == 0, "gerbv (gerbv)");
  std::string errors;
  ASSERT_EQ(kstv::testing::RunCapture({gerbv, "-x", "drill", "-o", dir.host("out/export.drl"), dir.host("out/board.d01")},
                                      &errors, true),
            0)
      << errors;
  EXPECT_EQ(errors, "");
  const std::string exported = dir.read("out/export.drl");
  EXPECT_NE(exported.find("X017000Y005000"), std::string::npos) << exported;
  EXPECT_NE(exported.find("C0.005"), std::string::npos) << exported;

  // A job that is none, or no drill job, writes nothing.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "drill", dir.host("work/board.tza"), "Nope", dir.host("out")}, &out,
                                      true),
            2);
  EXPECT_NE(out.find("no job \"Nope\""), std::string::npos) << out;
}

}  // namespace drill_command_test
