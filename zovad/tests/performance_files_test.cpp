// End to end: the real simulator writes a divider stepped over RVAL and a
// divider run at two temperatures, and `kstv-wave performance` puts the
// peak of V(out) per section on a performance-analysis x axis. Worked by
// hand: RVAL over 1k from 10 V gives V(out) = 10 * 1k / (1k + RVAL); the
// temperature divider's upper resistor is 1k * (1 + 0.02 (T - 27)) under
// a 5 V peak, so the peak is 5 * 1k / (1k + that).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace performance_files_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

class PerformanceFiles : public simulatedfiles::SimulatedSuite<PerformanceFiles> {
 public:
  static void Simulate() {
    const fs::path source = kstv::testing::SourceDir();
    simulated_ = simulatedfiles::SimulateCircuits(*files_, {source / "zovad/tests/circuits/rval_step_divider.cir",
                                                            source / "zovad/tests/circuits/temp_divider.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    if (HasFatalFailure()) return;
    std::ofstream(dir_.host("peak.prb")) << "[GOAL FUNCTIONS]\npeak(1) = y1 {1|sfmax!1}\n";
  }

  // kstv-wave performance on a circuit's data file: the x title, the rows
  // (section value, peak) and the line after the analysis ended.
  void Run(const std::string& name, std::string* title, std::vector<std::pair<double, double>>* rows,
           std::string* back) {
    std::string out;
    ASSERT_EQ(RunCapture({KSTV_WAVE, "performance", files_->host("work/" + name + ".dat"), dir_.host("peak.prb"),
                          "peak(V(out))"}, &out), 0) << out;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("# x: ", 0) == 0) *title = line.substr(5);
      else if (line.rfind("# back: ", 0) == 0) *back = line.substr(8);
      else if (!line.empty() && line[0] != '#') {
        std::istringstream row(line);
        double x = 0, y = 0;
        row >> x >> y;
        rows->emplace_back(x, y);
      }
    }
  }

};

TEST_F(PerformanceFiles, SteppedDividerGivesRvalAndThePeakPerSection) {
  std::string title, back;
  std::vector<std::pair<double, double>> rows;
  Run("rval_step_divider", &title, &rows, &back);
  EXPECT_EQ(title, "RVAL");
  ASSERT_EQ(rows.size(), 3u);
  const double rval[] = {1000, 2000, 5000};  // the sections came 5000, 2000, 1000: sorted rising
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].first, rval[i]);
    const double expected = 10 * 1000 / (1000 + rval[i]);  // 5, 3.333, 1.667 V
    EXPECT_NEAR(rows[i].second, expected, 1e-6 * expected) << rval[i];  // the file keeps 32-bit values
  }
  EXPECT_EQ(back.rfind("Time ", 0), 0u) << back;  // the sweep's x variable again
}

TEST_F(PerformanceFiles, TemperatureRunGivesTemperature) {
  std::string title, back;
  std::vector<std::pair<double, double>> rows;
  Run("temp_divider", &title, &rows, &back);
  EXPECT_EQ(title, "Temperature");
  ASSERT_EQ(rows.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const double t = rows[i].first;
    const double expected = 5 * 1000 / (1000 + 1000 * (1 + 0.02 * (t - 27)));
    EXPECT_NEAR(rows[i].second, expected, 1e-3 * expected) << t;  // the peak of a sampled sine
  }
  EXPECT_EQ(rows[0].first, 27);
  EXPECT_EQ(rows[1].first, 50);
}

}  // namespace performance_files_test
}  // namespace
