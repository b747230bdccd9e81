// End to end: sorvanad, headless, under a file size limit (ulimit -f) its
// waveform data file would pass. The run must stop writing with the reason
// in its listing and a non-zero exit, never "JOB CONCLUDED"; the file it
// leaves stays within the limit and holds only whole rows, counted by its
// header, as the independent reader (datread.py) and the viewer's reader
// (kstv-wave eval) find.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace data_file_limit_e2e_test {

// A chain of 100 1 kOhm resistors and a 1 kOhm load from a 10 kHz sine:
// V(N100) = sin(2 pi 10k t) / 101 (101 equal resistors in series). Every
// node voltage and current is recorded: some 800 bytes a row, 20,000 rows: 16 MB.
std::string Chain() {
  std::ostringstream c;
  c << "Resistor chain\nV1 N0 0 SIN(0 1 10k)\n";
  for (int i = 1; i <= 100; ++i) c << "R" << i << " N" << (i - 1) << " N" << i << " 1k\n";
  c << "RL N100 0 1k\n.TRAN 1n 20u 0 1n\n.ZOVAD\n.END\n";
  return c.str();
}

TEST(DataFileLimitE2E, ARunPastTheFileSizeLimitStopsOnWholeRowsWithItsReason) {
  kstv::testing::TestDir dir;
  const std::string desktop = dir.host("desktop");
  ASSERT_EQ(0, mkdir(desktop.c_str(), 0700));
  setenv("KSTV_DESKTOP", desktop.c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  dir.write("work/chain.cir", Chain());
  // 4000 blocks of the shell's unit (512 or 1024 bytes): room for the
  // desktop's shared tables, and far below the 16 MB the run would write.
  // A write past the limit must never happen, so the signal it would raise
  // is ignored rather than relied on.
  std::string out;
  const int code = kstv::testing::RunCapture(
      {"/bin/sh", "-c", std::string("trap '' XFSZ; ulimit -f 4000; exec '") + KSTV_SORVANAD +
                            "' -s -wonly -wno_notify chain.cir"},
      &out, true, 120000);
  unsetenv("KSTV_DESKTOP");
  ASSERT_NE(-1, code) << "sorvanad did not end within 120 s\n" << out;
  EXPECT_NE(0, code) << out;

  ASSERT_TRUE(dir.exists("work/chain.out")) << "exit " << code << "\n" << out;
  const std::string listing = dir.read("work/chain.out");
  EXPECT_EQ(std::string::npos, listing.find("JOB CONCLUDED")) << listing;
  const std::string reason = "The Zovad datafile would pass its size limit of ";
  const size_t at = listing.find(reason);
  ASSERT_NE(std::string::npos, at) << listing;
  const long long limit = std::atoll(listing.c_str() + at + reason.size());
  EXPECT_TRUE(limit == 4000 * 512 || limit == 4000 * 1024) << limit;
  struct stat st {};
  ASSERT_EQ(0, stat(dir.host("work/chain.dat").c_str(), &st));
  EXPECT_LE(st.st_size, limit);

  // The header counts exactly the rows the file holds.
  std::string summary;
  ASSERT_EQ(0, kstv::testing::RunCapture({kstv::testing::FindTool("python3"), KSTV_DATREAD, "--summary",
                                          dir.host("work/chain.dat")},
                                         &summary, true, 60000))
      << summary;
  const std::string key = "AnaRows ";
  const size_t k = summary.find(key);
  ASSERT_NE(std::string::npos, k) << summary;
  const int rows = std::atoi(summary.c_str() + k + key.size());
  EXPECT_GT(rows, 0) << summary;
  EXPECT_NE(std::string::npos, summary.find("DigRows 0, " + std::to_string(rows) + " analog rows read")) << summary;

  // The viewer's reader takes the file: one line per row, the divider's
  // values to the precision of the file's 32-bit floats.
  std::string values;
  ASSERT_EQ(0, kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-wave", "eval",
                                          dir.host("work/chain.dat"), "V(N100)"},
                                         &values, false, 60000))
      << values;
  std::istringstream lines(values);
  std::string line;
  int points = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    double t = 0, v = 0;
    ASSERT_EQ(2, std::sscanf(line.c_str(), "%lf %lf", &t, &v)) << line;
    const double want = std::sin(2 * M_PI * 1e4 * t) / 101;
    EXPECT_NEAR(want, v, 1e-7 * std::fabs(want) + 1e-12) << "at " << t;
    ++points;
  }
  EXPECT_EQ(rows, points);
}

}  // namespace data_file_limit_e2e_test
}  // namespace
