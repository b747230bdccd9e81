// The setup/hold and width checkers, the delay line and the time checks of
// the A/D interface point, run as whole jobs: stimuli drive the inputs and
// the flags on the outputs are read from the recorded net changes. With
// DIGFREQ = 1 GHz one tick is 1 ns, so the stimulus times below are ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/digital/digital_data.h"
#include "simulator/digital/checkers_and_delay_lines.h"
#include "simulator/tests/digital_trace.h"

namespace {
namespace checkers_and_delay_lines_test {

struct Wave {
  const char* node;
  std::vector<std::pair<int, char>> steps;  // (ns, state)
};

std::string Stimulus(int index, const Wave& w) {
  std::string s = "U" + std::to_string(index) + " STIM(1,1) $G_DPWR $G_DGND " + w.node + " IO_STD\n";
  for (const auto& [t, v] : w.steps) s += "+ " + std::to_string(t) + "ns " + v + "\n";
  return s;
}

std::string Circuit(const std::vector<Wave>& waves, const std::string& devices, int stopNs = 100) {
  std::string s = "checker\n.OPTIONS DIGFREQ=1E9\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n";
  int i = 10;
  for (const Wave& w : waves) s += Stimulus(i++, w);
  s += devices;
  s += ".MODEL IO_STD UIO\n.TRAN 1n " + std::to_string(stopNs) + "n\n.END\n";
  return s;
}

std::string Triple(const char* name, int ns) {
  const std::string v = std::to_string(ns) + "n";
  return std::string(name) + "MN=" + v + " " + name + "TY=" + v + " " + name + "MX=" + v;
}

class CheckerRun : public DigTraceTest {};

// Hand-worked flag histories (ticks after time 0; the bias point's own
// settling at tick 0 is left out). The clock rises at 10 unless said.
TEST_F(CheckerRun, SetupHoldFlags) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, char>> clock, data;
    int tsu, thd;
    const char* setup;
    const char* hold;
  };
  const std::vector<std::pair<int, char>> edge10 = {{0, '0'}, {10, '1'}};
  const Case cases[] = {
      // 10 - 7 = 3 < TSU 5: a setup violation at the edge.
      {"late data", edge10, {{0, '0'}, {7, '1'}}, 5, 3, "10:1", "10:0"},
      // 10 - 4 = 6 >= 5: in time.
      {"early data", edge10, {{0, '0'}, {4, '1'}}, 5, 3, "10:0", "10:0"},
      // A change at the edge's own tick breaks both.
      {"data at the edge", edge10, {{0, '0'}, {10, '1'}}, 5, 3, "10:1", "10:1"},
      // 12 - 10 = 2 < THD 3: inside the hold window.
      {"data in hold window", edge10, {{0, '0'}, {12, '1'}}, 5, 3, "10:0", "10:0 12:1"},
      // 14 - 10 = 4 >= 3: after it.
      {"data after hold window", edge10, {{0, '0'}, {14, '1'}}, 5, 3, "10:0", "10:0"},
      // THD 0: every edge clears the hold flags.
      {"no hold time", edge10, {{0, '0'}, {10, '1'}}, 5, 0, "10:1", "10:0"},
      // A data change while the clock rises (R) is a setup violation.
      {"data while clock rises", {{0, '0'}, {10, 'R'}, {12, '1'}}, {{0, '0'}, {11, '1'}}, 5, 3, "10:0 11:1",
       "10:0"},
  };
  for (const Case& c : cases) {
    const std::string devices = "U1 SUHDCK(1) $G_DPWR $G_DGND CLK D TSU THD CHK IO_STD\n.MODEL CHK USUHD (" +
                                Triple("TSU", c.tsu) + " " + Triple("THD", c.thd) + ")\n";
    ASSERT_EQ(RunTraced(Circuit({{"CLK", c.clock}, {"D", c.data}}, devices, 40)), 0) << c.what << "\n" << listing_;
    EXPECT_EQ(History("TSU", 1), c.setup) << c.what;
    EXPECT_EQ(History("THD", 1), c.hold) << c.what;
  }
}

TEST_F(CheckerRun, WidthFlags) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, char>> in;
    int twh;
    const char* high;
    const char* low;
  };
  const Case cases[] = {
      // A high pulse of 9 ticks against a minimum of 10 is a violation, one
      // of 10 ticks is not. The flags start at X and the checker first
      // runs at the first change after time 0, which ends a low level of
      // 10 ticks (minimum 1): both flags 0 there.
      {"9 ticks against 10", {{0, '0'}, {10, '1'}, {19, '0'}}, 10, "10:0 19:1", "10:0"},
      {"10 ticks against 10", {{0, '0'}, {10, '1'}, {20, '0'}}, 10, "10:0", "10:0"},
      // A high pulse that began in X: 4 ticks of X and 7 of 1. Against 10
      // only the X part makes it long enough (X); against 12 it is short
      // either way (1). The X at 60 makes both flags X; the low flag is
      // cleared when the pulse ends.
      {"X then 1 against 10", {{0, '0'}, {20, '1'}, {40, '0'}, {60, 'X'}, {64, '1'}, {71, '0'}}, 10,
       "20:0 60:X 64:0 71:X", "20:0 60:X 71:0"},
      {"X then 1 against 12", {{0, '0'}, {20, '1'}, {40, '0'}, {60, 'X'}, {64, '1'}, {71, '0'}}, 12,
       "20:0 60:X 64:0 71:1", "20:0 60:X 71:0"},
  };
  for (const Case& c : cases) {
    const std::string devices = "U1 WDTHCK(1) $G_DPWR $G_DGND IN TWH TWL CHK IO_STD\n.MODEL CHK UWDTH (" +
                                Triple("TWH", c.twh) + " " + Triple("TWL", 1) + ")\n";
    ASSERT_EQ(RunTraced(Circuit({{"IN", c.in}}, devices)), 0) << c.what << "\n" << listing_;
    EXPECT_EQ(History("TWH", 1), c.high) << c.what;
    EXPECT_EQ(History("TWL", 1), c.low) << c.what;
  }
}

// The delay line is a transport delay: a 2-tick pulse through a 10-tick
// line comes out whole, where a gate of the same delay swallows it.
TEST_F(CheckerRun, DelayLinePassesShortPulses) {
  const std::string devices =
      "U1 DLYLINE $G_DPWR $G_DGND IN OUT LINE IO_STD\n.MODEL LINE UDLY (" + Triple("DLY", 10) +
      ")\nU2 BUF $G_DPWR $G_DGND IN GATE BUFD IO_STD\n.MODEL BUFD UGATE (" + Triple("TPLH", 10) + " " +
      Triple("TPHL", 10) + ")\n";
  ASSERT_EQ(RunTraced(Circuit({{"IN", {{0, '0'}, {10, '1'}, {12, '0'}, {30, '1'}}}}, devices)), 0) << listing_;
  EXPECT_EQ(History("OUT", 1), "20:1 22:0 40:1");
  EXPECT_EQ(History("GATE", 1), "40:1");
}

class AtoDPoint : public CircuitRunTest {};

// The A/D point refuses a time in the digital past and a state it does not
// know, with the texts of the reports.
TEST_F(AtoDPoint, RefusesThePastAndUnknownStates) {
  OpenRun("t\n.END\n");
  const DigRunStatus saved = *gDigRun;
  DigOutPin pin{};
  DigDevice dev{};
  dev.outCount = 1;
  dev.outPins = &pin;
  gDigRun->now = 100;
  EXPECT_EQ(post_AtoD_chg(&dev, 50, '1'), 1);
  EXPECT_TRUE(Has("(post_AtoD_chg) digital_time=50, CUR_DIG_TIME=100")) << listing_;
  EXPECT_EQ(post_AtoD_chg(&dev, 100, 'Q'), 1);
  EXPECT_TRUE(Has("Unknown state name (Q) from AtoD")) << listing_;
  EXPECT_TRUE(Has("Valid state names are 1, 0, X, R, F, and Z")) << listing_;
  *gDigRun = saved;
}

}  // namespace checkers_and_delay_lines_test
}  // namespace
