// Gated latches: the next-state rules, the sample taken when the gate
// closes, and whole mixed jobs in which the latches' Q and QBAR drive a
// 2-bit DAC (Q the high bit), so that the listing's analog table shows both
// outputs at once: V / Vref = (2 Q + QBAR) / 4 with an X counting half,
// e.g. Q = 1, QBAR = 0 gives 0.5 and Q = QBAR = X gives 0.375.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "simulator/digital/digital_data.h"
#include "simulator/digital/latches.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace latches_test {

constexpr std::uint32_t L0 = kDigLevel0, L1 = kDigLevel1, LX = kDigLevelX, LR = kDigLevelR, LF = kDigLevelF;

TEST(LatchTable, NextStateRules) {
  struct Case {
    std::uint32_t s, r;
    int state;
    int next;
    bool race;
  } cases[] = {
      {L0, L0, 0, 0, false},  {L0, L0, 9, 2, false},  {L0, L1, 1, 8, false},  {L0, L1, 0, 0, false},
      {L1, L0, 0, 9, false},  {L1, L1, 1, 18, false}, {L1, LX, 0, 19, false}, {LX, L1, 0, 20, false},
      {L0, LR, 1, 12, true},  {L0, LR, 12, 12, false}, {L0, LF, 1, 2, true},  {LR, L0, 0, 13, true},
      {L1, LR, 18, 21, false}, {L1, LF, 23, 23, false}, {LR, L1, 0, 22, false}, {LR, L1, 1, 20, true},
      {LF, L1, 24, 24, false}, {LR, LF, 0, 2, true},  {LR, LF, 9, 2, false}, {LX, LR, 1, 2, false},
      // States the latch step never changes.
      {L1, L0, 7, 7, false},  {L0, L1, 10, 10, false}, {L1, L1, 17, 17, false},
  };
  for (const Case& c : cases) {
    const std::uint8_t e = LatchNextState(c.s, c.r, c.state);
    EXPECT_EQ(e & 31, c.next) << c.s << "," << c.r << " from " << c.state;
    EXPECT_EQ((e & kLatchRace) != 0, c.race) << c.s << "," << c.r << " from " << c.state;
  }
}

// The sample of one input when the gate closes at tick 100.
TEST(LatchSample, SetupAndHoldAtTheGate) {
  DigRunStatus saved = *gDigRun;
  gDigRun->now = 100;
  struct Case {
    double lastChange;
    std::uint32_t now, atTickStart;
    float priorWidth;
    double setup, hold;
    std::uint32_t want;
  } cases[] = {
      {50, L1, L1, 0, 10, 0, L1},    // settled long ago
      {95, L1, L1, 0, 10, 0, LX},    // changed 5 ticks ago, setup 10
      {90, L0, L0, 0, 10, 5, L0},    // exactly the setup time
      {100, L1, L0, 40, 10, 0, L0},  // at the gate's tick, no hold: the earlier level, held 40
      {100, L1, L0, 4, 10, 0, LX},   // ... which lasted less than the setup
      {100, L1, L0, 40, 10, 2, LX},  // with a hold time the new level counts, changed 0 ago
      {kDigTimeNever, L0, L0, 0, 10, 3, L0},
  };
  for (const Case& c : cases) {
    DigNode node{};
    node.state = DigMakeState(c.now, 63, 63);
    node.lastChange = c.lastChange;
    node.levelAtTickStart = static_cast<std::uint8_t>(c.atTickStart);
    node.lastWidth = c.priorWidth;
    DigInPin pin{};
    pin.node = &node;
    EXPECT_EQ(LatchSampleAtGate(&pin, c.setup, c.hold), c.want) << "changed at " << c.lastChange;
  }
  *gDigRun = saved;
}

// --- whole jobs -----------------------------------------------------------------------------

std::map<long, double> PrintColumn(const std::string& listing) {
  std::map<long, double> rows;  // picoseconds → value
  std::size_t at = listing.find("  TIME ");
  if (at == std::string::npos) return rows;
  std::istringstream in(listing.substr(listing.find('\n', at) + 1));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (rows.empty()) continue;
      break;
    }
    double t, v;
    if (std::sscanf(line.c_str(), "%lf %lf", &t, &v) != 2) break;
    rows[std::lround(t * 1e12)] = v;
  }
  return rows;
}

class LatchJob : public AnalysisJobTest {
 protected:
  // Runs a latch circuit whose bit 1 outputs Q and QB feed the DAC; the
  // fraction of the reference at each time (ns) must match.
  struct Expect {
    double ns;
    double fraction;
  };
  void Check(const std::string& body, std::initializer_list<Expect> expects, const std::string& options = "") {
    const std::string text = std::string("latch\n") +
                             "VPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\nVREF 3 0 4\nRREF 3 0 1k\n" + body +
                             "U9 DAC(2) $G_DPWR $G_DGND 2 3 0 Q QB TDAC IO_STD\n"
                             "RL 2 0 1k\nRL2 2 0 1k\n"
                             ".MODEL TDAC UDAC (TSWTY=0.05ns)\n.MODEL IO_STD UIO\n.MODEL IO_STM UIO\n" +
                             (options.empty() ? "" : ".OPTIONS " + options + "\n") +
                             ".TRAN 0.5ns 60ns 0 0.1ns\n.PRINT TRAN V(2)\n.END\n";
    ASSERT_EQ(RunJob(text), 0) << listing_;
    const std::map<long, double> v = PrintColumn(listing_);
    ASSERT_FALSE(v.empty()) << listing_;
    for (const Expect& e : expects) {
      auto it = v.find(std::lround(e.ns * 1000));
      ASSERT_NE(it, v.end()) << e.ns;
      EXPECT_NEAR(it->second, 4.0 * e.fraction, 2e-3) << "at " << e.ns << " ns\n" << listing_;
    }
  }
};

constexpr double kQ1 = 0.5, kQ0 = 0.25, kBoth1 = 0.75, kX = 0.375;

// DLTCH with data delays 2/3 ns and gate delays 4/5 ns (rise/fall):
// 10 ns gate and D rise together: Q rises after TPGQLH (14), QBAR falls
// after TPGQHL (15); 20 ns D falls while open: QBAR rises after TPDQLH
// (22), Q falls after TPDQHL (23); 30 ns the gate closes; 40 ns D rises
// while closed: nothing; 50 ns the gate opens on D = 1: 54 and 55.
TEST_F(LatchJob, DataLatchFollowsHoldsAndTakesGateDelays) {
  Check("U1 STIM(2,11) $G_DPWR $G_DGND G D IO_STM\n+ 0ns 00\n+ 10ns 11\n+ 20ns 10\n+ 30ns 00\n+ 40ns 01\n"
        "+ 50ns 11\n"
        "U2 DLTCH(1) $G_DPWR $G_DGND $D_HI $D_HI G D Q QB TLAT IO_STD\n"
        ".MODEL TLAT UGFF (TPDQLHTY=2ns TPDQHLTY=3ns TPGQLHTY=4ns TPGQHLTY=5ns)\n",
        {{5, kX},
         {13.5, kX},
         {14.5, 0.625 /* Q 1, QBAR X */},
         {16, kQ1},
         {21.5, kQ1},
         {22.5, kBoth1},
         {24, kQ0},
         {35, kQ0},
         {45, kQ0},
         {53.5, kQ0},
         {54.5, kBoth1},
         {56, kQ1}});
}

// SRFF: S = R = 1 with the gate high drives Q = QBAR = 1 with the data
// delays (QBAR rises 2 ns after R at 20 ns); closing the gate at 30 ns
// with S = R = 1 leaves X, posted with TPDQHL (33 ns).
TEST_F(LatchJob, SetResetBothHighAndClosing) {
  Check("U1 STIM(3,111) $G_DPWR $G_DGND G S R IO_STM\n+ 0ns 000\n+ 10ns 110\n+ 20ns 111\n+ 30ns 011\n"
        "U2 SRFF(1) $G_DPWR $G_DGND $D_HI $D_HI G S R Q QB TLAT IO_STD\n"
        ".MODEL TLAT UGFF (TPDQLHTY=2ns TPDQHLTY=3ns TPGQLHTY=4ns TPGQHLTY=5ns)\n",
        {{16, kQ1}, {21.5, kQ1}, {22.5, kBoth1}, {32.5, kBoth1}, {33.5, kX}, {45, kX}});
}

// Preset and clear both low: Q = QBAR = 1 after the preset/clear delay.
TEST_F(LatchJob, PresetAndClearTogether) {
  Check("U1 STIM(2,11) $G_DPWR $G_DGND PB CB IO_STM\n+ 0ns 11\n+ 10ns 00\n"
        "U2 DLTCH(1) $G_DPWR $G_DGND PB CB $D_LO $D_LO Q QB TLAT IO_STD\n"
        ".MODEL TLAT UGFF (TPPCQLHTY=3ns TPPCQHLTY=3ns)\n",
        {{5, kX}, {14, kBoth1}, {40, kBoth1}});
}

// D changes 1 ns before the gate falls with TSUDG 2 ns: X is latched, and
// no message is made.
TEST_F(LatchJob, SetupMissCapturesXQuietly) {
  Check("U1 STIM(2,11) $G_DPWR $G_DGND G D IO_STM\n+ 0ns 00\n+ 10ns 11\n+ 29ns 10\n+ 30ns 00\n"
        "U2 DLTCH(1) $G_DPWR $G_DGND $D_HI $D_HI G D Q QB TLAT IO_STD\n"
        ".MODEL TLAT UGFF (TPDQLHTY=1ns TPDQHLTY=1ns TPGQLHTY=1ns TPGQHLTY=1ns TSUDGTY=2ns)\n",
        {{20, kQ1}, {35, kX}, {50, kX}});
  EXPECT_EQ(listing_.find("Violation"), std::string::npos) << listing_;
}

// A gate pulse of 2 ns against TWGH 5 ns latches a new value: a WIDTH
// report; with DIGFFGENX the bit goes X, without it the value stands.
TEST_F(LatchJob, ShortGatePulseIsReported) {
  const std::string body =
      "U1 STIM(2,11) $G_DPWR $G_DGND G D IO_STM\n+ 0ns 00\n+ 5ns 01\n+ 10ns 11\n+ 12ns 01\n"
      "U2 DLTCH(1) $G_DPWR $G_DGND $D_HI $D_HI G D Q QB TLAT IO_STD\n"
      ".MODEL TLAT UGFF (TPDQLHTY=1ns TPDQHLTY=1ns TPGQLHTY=1ns TPGQHLTY=1ns TWGHTY=5ns)\n";
  Check(body, {{11.5, kQ1}, {20, kX}}, "DIGFFGENX");
  EXPECT_NE(listing_.find("    GATE: G, measured pulse width is"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("  Minimum TWGH is"), std::string::npos) << listing_;
  Check(body, {{11.5, kQ1}, {20, kQ1}});
  EXPECT_NE(listing_.find("    GATE: G, measured pulse width is"), std::string::npos) << listing_;
}

// D falls 1 ns after the gate closed with THDG 2 ns: a HOLD report; with
// DIGFFGENX the outputs go X (after the data delays), without it the
// latched 1 stands.
TEST_F(LatchJob, HoldBreachIsReported) {
  const std::string body =
      "U1 STIM(2,11) $G_DPWR $G_DGND G D IO_STM\n+ 0ns 00\n+ 10ns 11\n+ 30ns 01\n+ 31ns 00\n"
      "U2 DLTCH(1) $G_DPWR $G_DGND $D_HI $D_HI G D Q QB TLAT IO_STD\n"
      ".MODEL TLAT UGFF (TPDQLHTY=1ns TPDQHLTY=1ns TPGQLHTY=1ns TPGQHLTY=1ns THDGTY=2ns)\n";
  for (const bool genX : {true, false}) {
    Check(body, {{20, kQ1}, {31.5, kQ1}, {40, genX ? kX : kQ1}}, genX ? "DIGFFGENX" : "");
    EXPECT_NE(listing_.find("   DATA: D, changed at"), std::string::npos) << listing_;
    EXPECT_NE(listing_.find("  Minimum THDG is"), std::string::npos) << listing_;
  }
}

// DIGINITSTATE 0 and 1 start the latch cleared or set (posted at once);
// the first gate opening then takes over.
TEST_F(LatchJob, InitialState) {
  const std::string body =
      "U1 STIM(2,11) $G_DPWR $G_DGND G D IO_STM\n+ 0ns 00\n+ 20ns 10\n"
      "U2 DLTCH(1) $G_DPWR $G_DGND $D_HI $D_HI G D Q QB TLAT IO_STD\n"
      ".MODEL TLAT UGFF (TPGQLHTY=1ns TPGQHLTY=1ns)\n";
  Check(body, {{5, kQ0}, {25, kQ0}}, "DIGINITSTATE=0");
  Check(body, {{5, kQ1}, {25, kQ0}}, "DIGINITSTATE=1");
}

}  // namespace latches_test
}  // namespace
