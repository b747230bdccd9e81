// Tools Options run by the stimulus editor itself, headless, from a
// start-up command file with a log (tivak -i kstv.ini -c run1 -l rec): the
// replayed lines set the settings, which crudini then reads from the ini
// file the run was given; the log holds the command, the switch that
// changed and the answer word (the loop iterations are stored, not
// recorded), then File Exit, as the recording rule gives them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace tools_options_program_test {

std::string Bin(const char* name) { return kstv::testing::BinaryDir() + "/bin/" + name; }

class ToolsOptionsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
  }
  std::string Crudini(const char* key) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(
                  {kstv::testing::FindTool("crudini"), "--get", dir.host("work/kstv.ini"), "Stimulus Editor", key}, &out),
              0)
        << key;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  kstv::testing::TestDir dir;
};

TEST_F(ToolsOptionsProgram, ACommandFilesOptionLinesReachTheIniAndTheLog) {
  dir.write("work/kstv.ini", "[Stimulus Editor]\r\nshowRepeats=ON\r\n");
  const std::string commands = "Tools Options\nLoop Iterations 9\nRepeat Bars Off\nOK\nFile Exit\n";
  dir.write("work/run1.cmd", commands);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Bin("tivak"), "-i", dir.win("work/kstv.ini"), "-c", dir.win("work/run1"), "-l",
                                       dir.win("work/rec")},
                                      &out, true, 60000),
            0)
      << out;
  EXPECT_EQ(Crudini("iterationsForInfiniteLoops"), "9");
  EXPECT_EQ(Crudini("showRepeats"), "OFF");
  ASSERT_TRUE(dir.exists("work/rec.log")) << out;
  const std::string log = dir.read("work/rec.log");
  EXPECT_EQ(log.substr(log.find('\n') + 1), "Tools Options\nRepeat Bars Off\nOK\nFile Exit\n");
}

}  // namespace tools_options_program_test
}  // namespace
