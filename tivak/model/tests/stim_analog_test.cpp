// The analog waveforms against ngspice, their edge cases, ranges and end
// times.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plot/model/plot_records.h"
#include "platform/window/testdriver.h"
#include "tivak/model/stim_analog.h"

namespace stim_analog_test {

void fill(stimAnalog& s, std::vector<const char*> texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) s.setParam(static_cast<int>(i), texts[i]);
}

struct Sample {
  double value, next;
};
Sample at(stimAnalog& s, double t) {
  Sample out{};
  EXPECT_EQ(s.evaluate(t, &out.value, &out.next), 1) << t;
  return out;
}

TEST(AnalogKinds, PulseValuesAndNextTimes) {
  stimAnalog v1("S", kStimPulse);
  fill(v1, {"0", "5", "1", "0.1", "0.1", "0.3", "1"});
  // Worked by hand: period 1 from td 1; rise to 1.1 (+k), top to 1.4, fall
  // to 1.5, low to the next period.
  const struct { double t, value, next; } cases[] = {
      {0.5, 0, 1}, {2.25, 5, 2.4}, {2.45, 2.5, 2.5}, {1.05, 2.5, 1.1}, {1.7, 0, 2}, {3.0, 0, 3.1},
  };
  for (const auto& c : cases) {
    const Sample s = at(v1, c.t);
    EXPECT_NEAR(s.value, c.value, 1e-12) << c.t;
    EXPECT_NEAR(s.next, c.next, 1e-12) << c.t;
  }
  // No rise time: a flat 0 that never changes.
  stimAnalog flat("S", kStimPulse);
  fill(flat, {"0", "5", "1", "0", "0.1", "0.3", "1"});
  const Sample s = at(flat, 2);
  EXPECT_EQ(s.value, 0);
  EXPECT_EQ(s.next, 1e30);
}

TEST(AnalogKinds, ExpWithoutTimeConstantIsFlat) {
  stimAnalog e("S", kStimExp);
  fill(e, {"1", "2", "0", "0", "1", "1"});
  for (double t : {0.0, 0.5, 3.0}) {
    const Sample s = at(e, t);
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(s.next, 1e30);
  }
  stimAnalog d("S", kStimExp);
  fill(d, {"1", "2", "0.5", "1", "2", "1"});
  const Sample before = at(d, 0.25);
  EXPECT_EQ(before.value, 1);
  EXPECT_EQ(before.next, 0.5);
  // Long after td2 both terms settle: back to v1, nothing changes any more.
  const Sample late = at(d, 100);
  EXPECT_NEAR(late.value, 1, 1e-12);
  EXPECT_EQ(late.next, 1e30);
}

TEST(AnalogKinds, FailedParametersAndOtherKinds) {
  kstv::testdriver::ClearMessageBoxLog();
  stimAnalog missing("S", kStimSin);
  fill(missing, {"0", "1"});
  double v = 5, next = 5;
  EXPECT_EQ(missing.evaluate(0, &v, &next), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(next, 0);
  stimAnalog stim("D", kStimStim);
  EXPECT_EQ(stim.evaluate(0, &v, &next), 0);
  bool unknown = false;
  for (const std::string& line : kstv::testdriver::MessageBoxLog())
    unknown = unknown || line.find("Unknown stimulus type") != std::string::npos;
  EXPECT_TRUE(unknown);
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(missing.check(0), 0);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(missing.endTime(), -1);
}

TEST(AnalogKinds, RangesAndEndTimes) {
  stimAnalog pulse("S", kStimPulse);
  fill(pulse, {"5", "-1", "1", "0.1", "0.1", "0.3", "2"});
  EXPECT_EQ(pulse.minValue(), -1);
  EXPECT_EQ(pulse.maxValue(), 5);
  // td + 3 iterations (the default) of the period.
  EXPECT_DOUBLE_EQ(pulse.endTime(), 7);
  stimAnalog exp("S", kStimExp);
  fill(exp, {"0", "1", "1", "2", "3", "4"});
  EXPECT_DOUBLE_EQ(exp.endTime(), 10);
  stimAnalog sffm("S", kStimSffm);
  fill(sffm, {"1", "-2", "4", "0", "1"});
  EXPECT_EQ(sffm.minValue(), 3) << "a negative amplitude is not reordered";
  EXPECT_EQ(sffm.maxValue(), -1);
  EXPECT_DOUBLE_EQ(sffm.endTime(), 0.75);
  stimAnalog sffm0("S", kStimSffm);
  fill(sffm0, {"1", "2", "0", "0", "1"});
  EXPECT_EQ(sffm0.endTime(), -1);
  stimAnalog sin("S", kStimSin);
  fill(sin, {"1", "-2", "4", "0.5"});
  EXPECT_EQ(sin.minValue(), -1);
  EXPECT_EQ(sin.maxValue(), 3);
  EXPECT_DOUBLE_EQ(sin.endTime(), 0.5 + 3.0 / 4);
  stimAnalog sinFlat("S", kStimSin);
  fill(sinFlat, {"1", "2", "0", "0.5"});
  EXPECT_DOUBLE_EQ(sinFlat.endTime(), 0.5);
  // A failed parameter leaves 0 and 0.
  stimAnalog broken("S", kStimPulse);
  fill(broken, {"x", "1"});
  EXPECT_EQ(broken.maxValue(), 0);
  EXPECT_EQ(broken.rangeStamp, 0);
}

TEST(AnalogKinds, GrowingSineFollowsThePlotRange) {
  PlotWindowData window;
  PlotAxis axis(nullptr);
  Plot plot{};
  plot.xAxis = &axis;
  window.plots[0] = &plot;
  window.currentPlot = 0;
  PlotWindowData* saved = g_plotCurrent.windowData;
  g_plotCurrent.windowData = &window;
  axis.worldStart = 0;
  axis.worldEnd = 2;
  // tau = 2, -tau*df = 1: amplitude 2*e.
  stimAnalog grow("S", kStimSin);
  fill(grow, {"1", "2", "1", "0", "-0.5"});
  EXPECT_DOUBLE_EQ(grow.maxValue(), 1 + 2 * std::exp(1.0));
  axis.worldEnd = 4;
  EXPECT_DOUBLE_EQ(grow.maxValue(), 1 + 2 * std::exp(2.0));
  EXPECT_DOUBLE_EQ(grow.minValue(), 1 - 2 * std::exp(2.0));
  // A decaying or plain sine keeps voff +- |vampl|.
  stimAnalog plain("S", kStimSin);
  fill(plain, {"1", "-2", "1", "0", "0"});
  EXPECT_EQ(plain.maxValue(), 3);
  EXPECT_EQ(plain.minValue(), -1);
  window.plots[0] = nullptr;
  g_plotCurrent.windowData = saved;
}

// Runs ngspice on a deck and reads its table: time, then one column per
// vector. The deck writes the values with 15 digits (wrdata after
// "option numdgt=15").
std::vector<std::vector<double>> runNgspice(const std::string& deck, const std::string& dir) {
  const std::string cir = dir + "/kinds.cir";
  std::ofstream(cir) << deck;
  const std::string command = "cd '" + dir + "' && timeout 120 ngspice -b kinds.cir > ngspice.log 2>&1";
  const int rc = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(rc)) << "ngspice did not run";
  std::ifstream in(dir + "/out.txt");
  EXPECT_TRUE(in.good()) << "ngspice (Debian package ngspice) wrote no table; see " << dir << "/ngspice.log";
  std::vector<std::vector<double>> rows;
  std::string line;
  std::getline(in, line);  // the names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    double x;
    while (fields >> x) row.push_back(x);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

TEST(AnalogKinds, WaveformsEqualNgspice) {
  char pattern[] = "/tmp/stim_analog_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // Each source drives its own node; ngspice evaluates the same waveform
  // definitions at its own time points, which the model then evaluates.
  const char* deck =
      "analog kinds\n"
      "V1 1 0 PULSE( 0 5 1 0.1 0.1 0.3 1 )\nR1 1 0 1k\n"
      "V2 2 0 EXP( -1 2 0.2 0.3 1.5 0.4 )\nR2 2 0 1k\n"
      "V3 3 0 SIN( 0.5 2 1.5 0.25 0.7 30 )\nR3 3 0 1k\n"
      "V4 4 0 SFFM( 0.2 1.5 3 2 0.5 )\nR4 4 0 1k\n"
      ".control\nset wr_singlescale\nset wr_vecnames\noption numdgt=15\n"
      "tran 5m 3 0 5m\nwrdata out.txt v(1) v(2) v(3) v(4)\n.endc\n.end\n";
  const auto rows = runNgspice(deck, dir);
  ASSERT_GT(rows.size(), 500u);
  stimAnalog pulse("S", kStimPulse);
  fill(pulse, {"0", "5", "1", "0.1", "0.1", "0.3", "1"});
  stimAnalog exp("S", kStimExp);
  fill(exp, {"-1", "2", "0.2", "0.3", "1.5", "0.4"});
  stimAnalog sin("S", kStimSin);
  fill(sin, {"0.5", "2", "1.5", "0.25", "0.7", "30"});
  stimAnalog sffm("S", kStimSffm);
  fill(sffm, {"0.2", "1.5", "3", "2", "0.5"});
  stimAnalog* sources[] = {&pulse, &exp, &sin, &sffm};
  int compared = 0;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 5u);
    const double t = row[0];
    for (int k = 0; k < 4; ++k) {
      // The sine is compared from its delay on (before it ngspice holds
      // its own start value).
      if (k == 2 && t < 0.25) continue;
      double v = 0, next = 0;
      ASSERT_EQ(sources[k]->evaluate(t, &v, &next), 1);
      EXPECT_NEAR(v, row[k + 1], 1e-9 * (1 + std::fabs(v))) << "source " << k + 1 << " at " << t;
      ++compared;
    }
  }
  EXPECT_GT(compared, 2000);
  // ngspice puts a time point on each corner of the pulse: the next time the
  // model gives at 2.25 (inside the top) is such a corner, 2.4.
  double v = 0, next = 0;
  ASSERT_EQ(pulse.evaluate(2.25, &v, &next), 1);
  EXPECT_EQ(v, 5);
  bool corner = false;
  for (const auto& row : rows) corner = corner || std::fabs(row[0] - next) < 1e-12;
  EXPECT_TRUE(corner) << "no ngspice time point at " << next;
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace stim_analog_test
