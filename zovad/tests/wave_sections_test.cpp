// kstv-wave sections and merged run as programs on files the real simulator
// wrote; what they print is checked against the independent reader
// datread.py: one section line per section with its temperature and the
// end of its subtitle, and for a single section the merged x values are
// its own x values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace wave_sections_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The values of the header records named key, one per section.
std::vector<std::string> Records(const std::string& dump, const std::string& key) {
  std::vector<std::string> values;
  for (const std::string& line : Lines(dump))
    if (line.rfind("  " + key + "=", 0) == 0) values.push_back(line.substr(key.size() + 3));
  return values;
}

class WaveSections : public ::testing::Test {
 protected:
  void SetUp() override {
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("PARENT");
    DesktopReset();
    ASSERT_TRUE(simulatedfiles::StartHub(children_)) << "the hub window did not appear within 10 s";
    const fs::path examples = fs::path(kstv::testing::SourceDir()) / "examples/waveforms";
    std::vector<std::string> args{KSTV_SORVANAD, "-s", "-wonly"};
    for (const char* name : {"rc_transient", "step_rc", "temp_diode"}) {
      fs::copy_file(examples / (std::string(name) + ".cir"), dir_.host(std::string("work/") + name + ".cir"));
      args.push_back(std::string(name) + ".cir");
    }
    std::string ignored;
    ASSERT_EQ(0, RunCapture(args, &ignored));
    children_.EndAll();
  }
  void TearDown() override {
    unsetenv("KSTV_DESKTOP");
    DesktopReset();
  }

  std::string Independent(const std::string& file) {
    std::string out;
    EXPECT_EQ(0, RunCapture({kstv::testing::FindTool("python3"), KSTV_DATREAD, dir_.host("work/" + file)}, &out));
    return out;
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
};

TEST_F(WaveSections, SectionLinesShowEachSectionsTemperatureAndSubtitle) {
  for (const char* file : {"step_rc.dat", "temp_diode.dat", "rc_transient.dat"}) {
    SCOPED_TRACE(file);
    const std::string dump = Independent(file);
    const std::vector<std::string> temps = Records(dump, "Temp"), subtitles = Records(dump, "CirSub");
    std::string out;
    ASSERT_EQ(0, RunCapture({KSTV_WAVE, "sections", dir_.host(std::string("work/") + file)}, &out));
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), temps.size()) << out;
    for (size_t i = 0; i < lines.size(); ++i) {
      char degrees[40];
      std::snprintf(degrees, sizeof degrees, "%.1f Deg", std::strtod(temps[i].c_str(), nullptr));
      EXPECT_NE(lines[i].find(degrees), std::string::npos) << lines[i];
      // A long subtitle shows its last 18 characters.
      if (!subtitles[i].empty()) {
        const std::string tail = subtitles[i].substr(subtitles[i].size() - std::min<size_t>(18, subtitles[i].size()));
        EXPECT_NE(lines[i].find(tail), std::string::npos) << lines[i];
      }
    }
  }
  // A file that is not data fails with exit code 2.
  dir_.write("work/not.dat", "plain text\n");
  std::string out;
  EXPECT_EQ(2, RunCapture({KSTV_WAVE, "sections", dir_.host("work/not.dat")}, &out));
  // Lines the standard output does not take (/dev/full) fail the run with
  // exit code 2 and a word on standard error.
  EXPECT_EQ(2, RunCapture({"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full", KSTV_WAVE, "sections",
                           dir_.host("work/rc_transient.dat")},
                          &out, true));
  EXPECT_EQ(out, "kstv-wave: cannot write the standard output\n");
}

TEST_F(WaveSections, OneSectionMergesIntoItsOwnXValues) {
  std::vector<double> expected;
  bool rows = false;
  for (const std::string& line : Lines(Independent("rc_transient.dat"))) {
    if (line.rfind("analog rows", 0) == 0) rows = true;
    else if (line.rfind("  ", 0) != 0) rows = false;
    else if (rows) expected.push_back(std::strtod(line.substr(line.find(": ") + 2).c_str(), nullptr));
  }
  ASSERT_FALSE(expected.empty());
  std::string out;
  ASSERT_EQ(0, RunCapture({KSTV_WAVE, "merged", dir_.host("work/rc_transient.dat")}, &out));
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const double x = std::strtod(lines[i].c_str(), nullptr);
    EXPECT_LE(std::fabs(x - expected[i]), 1e-5 * std::fabs(expected[i])) << i << ": " << lines[i];
  }
  // Files of different analyses cannot be merged.
  EXPECT_EQ(2, RunCapture({KSTV_WAVE, "merged", dir_.host("work/rc_transient.dat"), dir_.host("work/temp_diode.dat")},
                          &out));
}

}  // namespace wave_sections_test
}  // namespace
