// Edge-triggered flip-flops: the constant tables, whole digital runs of
// DFF and JKFF devices driven by stimuli (the change times of their outputs
// worked out by hand from the model delays), the timing-violation reports,
// and a 4-bit synchronous counter compared with Icarus Verilog, an
// independent event-driven simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/testing/tools.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/timing_checks.h"
#include "simulator/digital/flipflops.h"
#include "simulator/program/run_record.h"
#include "simulator/digital/messages.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace flipflops_test {

// --- the tables -------------------------------------------------------------------------

int ClockEvent(int p, int q, int c0, int c1) { return kFFClockTable[((p * 3 + q) * 5 + c0) * 5 + c1]; }

constexpr int L0 = 0, L1 = 1, LX = 2, LR = 3, LF = 4;

TEST(FlipflopTables, ClockEdgesOfTheFixedEnables) {
  // DFF: positive enable 1, negative 0 (rising edge); JKFF the reverse.
  struct Case {
    int p, q, c0, c1, code;
  } cases[] = {
      {1, 0, L0, L1, kFFClkActive},        {1, 0, L1, L0, kFFClkInactive},      {1, 0, L0, LX, kFFClkActiveBeginX},
      {1, 0, LX, L1, kFFClkActiveFromX},   {1, 0, L0, LR, kFFClkActiveBeginRF}, {1, 0, LR, L1, kFFClkActiveFromRF},
      {1, 0, LR, L0, kFFClkTakenBack},     {1, 0, L1, LX, kFFClkInactiveBeginX}, {0, 1, L1, L0, kFFClkActive},
      {0, 1, L0, L1, kFFClkInactive},      {0, 1, L1, LF, kFFClkActiveBeginRF}, {0, 1, LF, L1, kFFClkTakenBack},
      {2, 2, L0, L1, kFFClkUnusable},      {0, 0, L0, L1, kFFClkInactive},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClockEvent(c.p, c.q, c.c0, c.c1), c.code) << c.p << c.q << " " << c.c0 << "->" << c.c1;
}

// Entering a state from X, the output table drives exactly the Q and QBAR
// values of the state (a drive code 0 leaves the output X): checks the
// transcription of the table's undetermined row against the state list.
TEST(FlipflopTables, FromXTheOutputsTakeTheStateValues) {
  for (int b = 0; b < 25; ++b) {
    if (b == 2) continue;
    const std::int32_t e = kFFOutputTable[static_cast<std::size_t>((0 * 25 + 2) * 25 + b)];
    ASSERT_NE(e, kFFBadTransition) << b;
    const int qDrive = e & 7, qbDrive = (e >> 6) & 7;
    EXPECT_EQ(qDrive == 0 ? 2u : static_cast<std::uint32_t>(qDrive - 1), FFStateQ(b)) << "Q of state " << b;
    EXPECT_EQ(qbDrive == 0 ? 2u : static_cast<std::uint32_t>(qbDrive - 1), FFStateQbar(b)) << "QBAR of state " << b;
  }
}

TEST(FlipflopTables, OutputCodesAndDelays) {
  struct Case {
    int h, a, b;
    std::int32_t entry;
  } cases[] = {
      {0, 0, 9, 0x44a},   // clocked 0 -> 1: Q rises (TPCLKQLH), QBAR falls (TPCLKQHL)
      {0, 1, 8, 0x291},   // clocked 1 -> 0
      {0, 9, 1, 0},       // the hold window closes: nothing moves
      {0, 0, 1, kFFBadTransition},
      {0, 0, 3, 0x2a},    // preset and clear both asserted: Q goes 1 through TPPCQLH
      {1, 2, 0, 0xab1},   // out of X by a preset/clear change: its delays
      {1, 0, 2, 0xceb},
      {1, 12, 12, 0x315},
      {0, 12, 12, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kFFOutputTable[static_cast<std::size_t>((c.h * 25 + c.a) * 25 + c.b)], c.entry)
        << c.h << " " << c.a << "->" << c.b;
}

TEST(FlipflopTables, PresetClearAndNextState) {
  auto pc = [](int P, int C, int s) { return kFFPresetClearTable[static_cast<std::size_t>(P * 125 + C * 25 + s)]; };
  auto next = [](int J, int K, int s) { return kFFNextStateTable[static_cast<std::size_t>((J * 5 + K) * 18 + s)]; };
  for (int s = 0; s < 25; ++s) EXPECT_EQ(pc(L0, L0, s), 3) << s;
  struct PcCase {
    int P, C, s, result;
  } pcCases[] = {
      {L0, L1, 0, 7},  {L0, L1, 9, 9},  {L1, L0, 1, 6},  {L1, L0, 8, 8},
      {L1, L1, 0, 0},  {L1, L1, 7, 2},  {L1, L1, 10, 2 | kFFPcClearReport},
      {L1, L1, 11, 2 | kFFPcPresetReport},  {L1, LF, 1, 10}, {LF, L1, 0, 11},
      {L0, LR, 5, 14}, {L0, LR, 1, 4},  {LR, L0, 19, 15}, {LX, LR, 0, 2},
  };
  for (const PcCase& c : pcCases) EXPECT_EQ(pc(c.P, c.C, c.s), c.result) << c.P << c.C << " " << c.s;
  struct NextCase {
    int J, K, s, result;
  } nextCases[] = {
      {L1, L0, 0, 9}, {L0, L1, 1, 8}, {L1, L1, 0, 9}, {L1, L1, 1, 8}, {L0, L0, 1, 1}, {LX, L0, 0, 2},
      {LR, L0, 0, 2 | kFFNextRace}, {LR, LX, 0, 2}, {L1, LF, 1, 2 | kFFNextRace}, {L1, L1, 12, 12},
      {L0, L1, 13, 8}, {L1, L1, 8, 2}, {L1, L0, 7, 7},
  };
  for (const NextCase& c : nextCases) EXPECT_EQ(next(c.J, c.K, c.s), c.result) << c.J << c.K << " " << c.s;
}

// --- the interval measure -------------------------------------------------------------

// Hand-made nodes at the present time 100: the clock rose at 100; each row
// sets up the data node and, for the ramp row, the clock's completed ramp.
class FlipflopMeasure : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = *gDigRun;
    gDigRun->now = 100;
    gDigRun->phase = kDigPhaseTransient;
    clock_ = Node(kDigStrong1, 100, 0, 0, 60, 60);
  }
  void TearDown() override { *gDigRun = saved_; }
  static DigNode Node(DigState state, double lastChange, std::uint8_t previous, std::uint8_t atTickStart, float since,
                      float width) {
    DigNode n{};
    n.state = state;
    n.lastChange = lastChange;
    n.previousLevel = previous;
    n.levelAtTickStart = atTickStart;
    n.sinceChange = since;
    n.lastWidth = width;
    return n;
  }
  DigRunStatus saved_{};
  DigNode clock_{};
};

TEST_F(FlipflopMeasure, IntervalAndLevelAtTheClockEdge) {
  const DigState R = DigMakeState(kDigLevelR, 63, 63);
  struct Case {
    const char* name;
    DigNode data;
    int zeroHold;
    double interval;
    std::uint32_t level;
  } cases[] = {
      {"never changed", Node(kDigStrong1, kDigTimeNever, 1, 1, 1e15f, 0), 0, kFFIntervalNever, 1},
      {"changed before", Node(kDigStrong1, 90, 0, 0, 20, 20), 0, 10, 1},
      {"X before", Node(kDigStrongX, 90, 0, 0, 20, 20), 0, -1, kDigLevelX},
      // Same tick as the clock, zero hold: measured from the change before
      // (100 - 30), with the level at the start of the tick.
      {"same tick, zero hold", Node(kDigStrong1, 100, 0, 0, 30, 30), 1, 30, 0},
      {"same tick", Node(kDigStrong1, 100, 0, 0, 30, 30), 0, 0, 1},
      {"same tick, ramp completed", Node(kDigStrong1, 100, kDigLevelR, kDigLevelR, 2, 2), 1, 0, 1},
      {"same tick, ramp started", Node(R, 100, 0, 0, 30, 30), 1, 30, 0},
  };
  for (Case& c : cases) {
    DigInPin data{}, clock{};
    data.node = &c.data;
    clock.node = &clock_;
    std::uint32_t level = 99;
    double dataTime = 0;
    int hazard = -1;
    EXPECT_EQ(FFMeasureInterval(&data, &clock, c.zeroHold, &level, &dataTime, &hazard), c.interval) << c.name;
    EXPECT_EQ(level, c.level) << c.name;
    EXPECT_EQ(hazard, 0) << c.name;
  }
  // A supply node never counts.
  DigNode supply = Node(kDigStrongX, 100, 0, 0, 1, 1);
  supply.flags = kDigNodeGlobal;
  DigInPin data{}, clock{};
  data.node = &supply;
  clock.node = &clock_;
  EXPECT_EQ(FFMeasureInterval(&data, &clock, 0, nullptr, nullptr, nullptr), kFFIntervalNever);
  // A clock that completed a rise ramp of 4 ticks is measured from the
  // ramp's start (96): data changed at 90.
  clock_ = Node(kDigStrong1, 100, kDigLevelR, kDigLevelR, 4, 4);
  DigNode early = Node(kDigStrong0, 90, 1, 1, 20, 20);
  data.node = &early;
  EXPECT_EQ(FFMeasureInterval(&data, &clock, 0, nullptr, nullptr, nullptr), 6);
}

// Held reports wait for FFSendHeld or go with FFDropHeld; a pulse report
// whose parameter is 0 at the device's corner is not made at all.
TEST_F(FlipflopMeasure, HeldReportsAndZeroWidthParameter) {
  const OptionCells options = gOptions;
  gOptions.nooutmsg = 0;
  gOptions.noprbmsg = 1;
  DigNode q = Node(kDigStrong0, 50, 1, 1, 10, 10), qb = Node(kDigStrong1, 50, 0, 0, 10, 10);
  DigOutPin outQ{}, outQb{};
  outQ.node = &q;
  outQb.node = &qb;
  DigInPin clock{};
  clock.node = &clock_;
  ModelCell zero[3] = {}, some[3] = {};
  for (ModelCell& c : some) c.value = 2;
  EXPECT_EQ(FFReportOutputWidth(nullptr, kFFCauseClock, &clock, &clock, &outQ, &outQb, nullptr, 0, zero, 0), 0);
  EXPECT_EQ(FFHeldCount(), 0);
  const int id = FFReportOutputWidth(nullptr, kFFCauseClock, &clock, &clock, &outQ, &outQb, nullptr, 0, some, 0);
  EXPECT_NE(id, 0);
  EXPECT_EQ(FFHeldCount(), 1);
  EXPECT_NE(SimMsgFind(id), nullptr);
  FFDropHeld();
  EXPECT_EQ(FFHeldCount(), 0);
  EXPECT_EQ(SimMsgFind(id), nullptr);
  SimMsgFreeAll();
  gOptions = options;
}

// The locator of a persistent-ambiguity report names the inputs that carry
// an ambiguity mark (a message id in their state), by the levels of preset
// and clear. Each report refers to the mark's message.
TEST_F(FlipflopMeasure, AmbiguityLocators) {
  const OptionCells options = gOptions;
  gOptions.nooutmsg = 0;
  gOptions.noprbmsg = 1;
  std::string listing;
  ListingCaptureSet(&listing);
  const DigState marked1 = DigWithMsgId(kDigStrong1, 7);
  struct Case {
    const char* name;
    bool preset, clear, clock, a, b;  // which inputs carry the mark
    DigState presetLevel;
    int dataCount, setReset;
    const char* locator;  // null: no report
  } cases[] = {
      {"preset", true, false, false, false, false, kDigStrong1, 1, 0, "\n  at \"PRESET\" input of "},
      {"clear", false, true, false, false, false, kDigStrong1, 1, 0, "\n  at \"CLEAR\" input of "},
      {"clock", false, false, true, false, false, kDigStrong1, 1, 0, "\n  at \"CLOCK\" input of "},
      {"data", false, false, false, true, false, kDigStrong1, 1, 0, "\n  at \"DATA\" input of "},
      {"clock and data", false, false, true, true, false, kDigStrong1, 1, 0,
       "\n  at \"CLOCK\" and \"DATA\"inputs of "},
      {"J and K", false, false, false, true, true, kDigStrong1, 2, 0, "\n  at \"J\" and \"K\" inputs of "},
      {"clock, J and K", false, false, true, true, true, kDigStrong1, 2, 0,
       "\n  at \"CLOCK\", \"J\" and \"K\" inputs of "},
      {"K alone", false, false, false, false, true, kDigStrong1, 2, 0, "\n  at \"K\" input of "},
      {"S alone", false, false, false, true, false, kDigStrong1, 2, 1, "\n  at \"S\" input of "},
      {"clock while preset asserted", false, false, true, false, false, kDigStrong0, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    DigNode pre = Node(c.preset ? DigWithMsgId(c.presetLevel, 7) : c.presetLevel, 50, 0, 0, 1, 1);
    DigNode clr = Node(c.clear ? marked1 : kDigStrong1, 50, 0, 0, 1, 1);
    DigNode clk = Node(c.clock ? marked1 : kDigStrong1, 50, 0, 0, 1, 1);
    DigNode a = Node(c.a ? marked1 : kDigStrong1, 50, 0, 0, 1, 1);
    DigNode b = Node(c.b ? marked1 : kDigStrong1, 50, 0, 0, 1, 1);
    DigInPin pins[5]{};
    DigNode* nodes[5] = {&pre, &clr, &clk, &a, &b};
    for (int i = 0; i < 5; ++i) pins[i].node = nodes[i];
    DigOutPin q{}, qb{};
    const FFBitInputs bit{&pins[0], &pins[1], &pins[2], {&pins[3], &pins[4]}, c.dataCount, c.setReset};
    listing.clear();
    const int id = FFReportAmbiguityAt(nullptr, bit, &q, &qb, 0);
    if (!c.locator) {
      EXPECT_EQ(id, 0) << c.name;
      continue;
    }
    EXPECT_NE(id, 0) << c.name;
    EXPECT_NE(listing.find(std::string("PERSISTENT Hazard at time") ), std::string::npos) << c.name << listing;
    EXPECT_NE(listing.find(c.locator), std::string::npos) << c.name << listing;
  }
  // A mark already reported further down (bit 31) is not reported again;
  // the main mark only for the first reporting bit.
  DigNode pre = Node(kDigStrong1, 50, 0, 0, 1, 1), clr = pre, d = pre;
  DigNode clk = Node(DigWithMsgId(kDigStrong1, 7) | kDigAmbReported, 50, 0, 0, 1, 1);
  DigInPin pins[4]{};
  pins[0].node = &pre;
  pins[1].node = &clr;
  pins[2].node = &clk;
  pins[3].node = &d;
  DigOutPin q{}, qb{};
  const FFBitInputs bit{&pins[0], &pins[1], &pins[2], {&pins[3], nullptr}, 1, 0};
  EXPECT_EQ(FFReportAmbiguityAt(nullptr, bit, &q, &qb, 0), 0);
  clk.state = DigWithMsgId(kDigStrong1, 7);
  EXPECT_EQ(FFReportAmbiguityAt(nullptr, bit, &q, &qb, 1), 0);
  // A mark whose message still has its buffer and names a cause of its own:
  // the report refers to that cause; a mark without a buffer to itself.
  const int explained = SimMsgCreate(kSimMsgSuppressedGlitch, nullptr, 90, "U9");
  ASSERT_NE(explained, 0);
  SimMsgAdd(explained, kSimMsgFieldRefId, 9, nullptr);
  for (const auto& [mark, cause] : {std::pair{explained, 9}, std::pair{7, 7}}) {
    clk.state = DigWithMsgId(kDigStrong1, static_cast<std::uint32_t>(mark));
    listing.clear();
    EXPECT_NE(FFReportAmbiguityAt(nullptr, bit, &q, &qb, 0), 0);
    EXPECT_NE(listing.find("  See Message ID#" + std::to_string(cause) + " for probable cause."), std::string::npos)
        << listing;
  }
  ListingCaptureSet(nullptr);
  SimMsgFreeAll();
  gOptions = options;
}

// --- whole runs -------------------------------------------------------------------------

// One recorded change of a node: time in ns, level character.
struct Change {
  std::string node;
  long ns;
  char level;
  bool operator==(const Change& o) const { return node == o.node && ns == o.ns && level == o.level; }
  bool operator<(const Change& o) const { return std::tie(ns, node, level) < std::tie(o.ns, o.node, o.level); }
};
std::ostream& operator<<(std::ostream& s, const Change& c) { return s << c.node << "@" << c.ns << "=" << c.level; }

// The level of every node after each pass of the digital run; a change is
// noted against the run's present time.
struct Recorder {
  static Recorder*& Current() {
    static Recorder* r = nullptr;
    return r;
  }
  void (*chained)() = nullptr;
  std::function<void()> afterPass;  // a test's own look at the run after a pass
  std::map<long, char> last;
  std::vector<Change> changes;

  static void Flush() {
    Recorder* r = Current();
    if (r->chained) r->chained();
    if (gDigRun->phase != kDigPhaseTransient) return;
    if (r->afterPass) r->afterPass();
    for (long n = 1; n <= gDigRead.nodeCount; ++n) {
      const DigNode* node = DigNodeAt(n);
      if (!node) continue;
      const char c = DigStateChar(node->state);
      auto it = r->last.find(n);
      if (it != r->last.end() && it->second == c) continue;
      // A node seen for the first time is noted only when it changed now.
      const bool first = it == r->last.end();
      r->last[n] = c;
      if (first && node->lastChange != gDigRun->now) continue;
      const char* name = DigNodeNameOf(n);
      r->changes.push_back({name ? name : "?", std::lround(DigTicksToSeconds(gDigRun->now) * 1e9), c});
    }
  }
};

class FlipflopRun : public AnalysisJobTest {
 protected:
  void SetUp() override {
    AnalysisJobTest::SetUp();
    saved_ = gDigLinks;
    recorder_.chained = gDigLinks.flushChanges;
    Recorder::Current() = &recorder_;
    gDigLinks.flushChanges = &Recorder::Flush;
  }
  void TearDown() override {
    AnalysisJobTest::TearDown();
    gDigLinks = saved_;
    Recorder::Current() = nullptr;
  }

  // A pure digital circuit: the supply, the lines and a transient to
  // `stopNs`.
  int Run(const std::vector<std::string>& lines, int stopNs) {
    std::string text = "flip-flops\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n.MODEL IO UIO\n";
    for (const std::string& l : lines) text += l + "\n";
    text += ".TRAN 1ns " + std::to_string(stopNs) + "ns\n.END\n";
    return RunJob(text);
  }

  // The changes of one node, in time order.
  std::vector<Change> Of(const std::string& node) const {
    std::vector<Change> out;
    for (const Change& c : recorder_.changes)
      if (c.node == node) out.push_back(c);
    return out;
  }

  // A STIM line: "U<name> STIM(1,1) ... <node> IO_STM" with (ns, value) pairs.
  static std::string Stim(const std::string& name, const std::string& node,
                          const std::vector<std::pair<int, int>>& points) {
    std::string s = "U" + name + " STIM(1,1) $G_DPWR $G_DGND " + node + " IO";
    for (const auto& [t, v] : points) s += "\n+ " + std::to_string(t) + "ns " + std::to_string(v);
    return s;
  }

  // The same with level characters ("0", "1", "X", "R", "F").
  static std::string StimL(const std::string& name, const std::string& node,
                           const std::vector<std::pair<int, std::string>>& points) {
    std::string s = "U" + name + " STIM(1,1) $G_DPWR $G_DGND " + node + " IO";
    for (const auto& [t, v] : points) s += "\n+ " + std::to_string(t) + "ns " + v;
    return s;
  }

  Recorder recorder_;
  DigEngineLinks saved_{};
};

std::vector<Change> Changes(const std::string& node, std::initializer_list<std::pair<long, char>> points) {
  std::vector<Change> out;
  for (const auto& [t, c] : points) out.push_back({node, t, c});
  return out;
}

TEST_F(FlipflopRun, DffSamplesOnTheRisingEdgeOnly) {
  // Clock rises at 10, 30, 50 and falls at 20, 40; D is 1 from 5, 0 from
  // 25, 1 from 45. Each rising edge samples D: Q rises TPCLKQLH = 4 ns and
  // falls TPCLKQHL = 6 ns after the edge (14, 36, 54), QBAR the other way
  // (16, 34, 56). The falling edges change nothing; until the first edge
  // both outputs are X (DIGINITSTATE 2).
  ASSERT_EQ(Run({".MODEL FF UEFF (TPCLKQLHTY=4ns TPCLKQHLTY=6ns)",
                 "U1 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK D Q QB FF IO",
                 Stim("C", "CLK", {{0, 0}, {10, 1}, {20, 0}, {30, 1}, {40, 0}, {50, 1}}),
                 Stim("D", "D", {{0, 0}, {5, 1}, {25, 0}, {45, 1}})},
                70),
            0)
      << listing_;
  EXPECT_EQ(Of("Q"), Changes("Q", {{14, '1'}, {36, '0'}, {54, '1'}})) << listing_;
  EXPECT_EQ(Of("QB"), Changes("QB", {{16, '0'}, {34, '1'}, {56, '0'}}));
}


TEST_F(FlipflopRun, PresetAndClearTogetherDriveBothOutputsHigh) {
  // PREBAR and CLRBAR low together at 10: state "both asserted", Q and QBAR
  // 1 after TPPCQLH = 3 ns (13). Both released at once at 30: X after
  // TPPCQHL = 4 ns (34). The rising clock at 50 with D = 0 clocks the X
  // state to 0: Q falls after TPCLKQHL (56), QBAR rises after TPCLKQLH (54).
  ASSERT_EQ(Run({".MODEL FF UEFF (TPCLKQLHTY=4ns TPCLKQHLTY=6ns TPPCQLHTY=3ns TPPCQHLTY=4ns)",
                 "U1 DFF(1) $G_DPWR $G_DGND PRE CLR CLK D Q QB FF IO",
                 Stim("P", "PRE", {{0, 1}, {10, 0}, {30, 1}}), Stim("R", "CLR", {{0, 1}, {10, 0}, {30, 1}}),
                 Stim("C", "CLK", {{0, 0}, {50, 1}}), Stim("D", "D", {{0, 0}})},
                70),
            0)
      << listing_;
  EXPECT_EQ(Of("Q"), Changes("Q", {{13, '1'}, {34, 'X'}, {56, '0'}})) << listing_;
  EXPECT_EQ(Of("QB"), Changes("QB", {{13, '1'}, {34, 'X'}, {54, '1'}}));
}

TEST_F(FlipflopRun, JkffActsOnTheFallingEdge) {
  // JKFF clocks on CLKBAR falling (20, 60, 100, 140). Cleared until 5.
  // J K = 1 0 at 20: set, Q 1 at 25 (TPCLKQLH 5); 1 1 at 60: toggle, Q 0 at
  // 67 (TPCLKQHL 7); 0 0 at 100: hold; 0 1 at 140: reset, Q already 0.
  // 1 1 at 180: toggle to 1 at 185. Rising edges (40, 80, ...) do nothing.
  ASSERT_EQ(Run({".MODEL FF UEFF (TPCLKQLHTY=5ns TPCLKQHLTY=7ns)",
                 "U1 JKFF(1) $G_DPWR $G_DGND $D_HI CLR CLK J K Q QB FF IO",
                 Stim("R", "CLR", {{0, 0}, {5, 1}}),
                 Stim("C", "CLK", {{0, 1}, {20, 0}, {40, 1}, {60, 0}, {80, 1}, {100, 0}, {120, 1}, {140, 0},
                                   {160, 1}, {180, 0}}),
                 Stim("J", "J", {{0, 1}, {90, 0}, {170, 1}}), Stim("K", "K", {{0, 0}, {50, 1}, {90, 0}, {130, 1}})},
                200),
            0)
      << listing_;
  EXPECT_EQ(Of("Q"), Changes("Q", {{25, '1'}, {67, '0'}, {185, '1'}})) << listing_;
}

// The reports of the timing checks, each made by one circuit: the listing
// holds the report's text as the system writes it. Times are seconds in the
// engineering number form of six digits with a blank for the sign.
// Setup: D rises 2 ns before the edge at 50 (the edge at 10 gave the bit a
// known state; an X bit is not checked). Hold: D falls 1 ns after the edge
// at 50. Width: the clock is high from 50 to 54.
TEST_F(FlipflopRun, TimingViolationReports) {
  struct Case {
    const char* name;
    const char* model;
    std::vector<std::pair<int, int>> clock, data;
    std::string expected;
  } cases[] = {
      {"setup", "TSUDCLKTY=5ns", {{0, 0}, {10, 1}, {20, 0}, {50, 1}}, {{0, 0}, {48, 1}},
       "SETUP Violation at time 50ns\n  Device: U1\n   CLOCK: CLK\n       D: D\n  Minimum TSUDCLK =  5.00000E-09\n  Measured D/CLOCK setup =  2.00000E-09\n"},
      {"hold", "THDCLKTY=3ns", {{0, 0}, {50, 1}}, {{0, 0}, {40, 1}, {51, 0}},
       "HOLD Violation at time 51ns\n  Device: U1\n   CLOCK: CLK\n       D: D\n  Minimum THDCLK =  3.00000E-09\n  Measured D/CLOCK hold =  1.00000E-09\n"},
      {"width", "TWCLKHTY=10ns", {{0, 0}, {50, 1}, {54, 0}}, {{0, 1}},
       "WIDTH Violation at time 54ns\n  Device: U1\n   CLOCK: CLK\n  Minimum TWCLKH =  10.0000E-09\n  Measured CLOCK pulse width =  4.00000E-09\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run({std::string(".MODEL FF UEFF (TPCLKQLHTY=4ns TPCLKQHLTY=6ns ") + c.model + ")",
                   "U1 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK D Q QB FF IO", Stim("C", "CLK", c.clock),
                   Stim("D", "D", c.data)},
                  80),
              0)
        << listing_;
    EXPECT_NE(listing_.find(c.expected), std::string::npos) << listing_;
  }
}

// Preset and clear released too early: the preset low for 4 ns against
// TWPCL 10 ns is a width violation; released 3 ns after the clear came
// back (both were asserted) against TWPCL 5 ns, a release violation.
TEST_F(FlipflopRun, PresetReleaseReports) {
  struct Case {
    const char* name;
    const char* model;
    std::vector<std::pair<int, int>> preset, clear;
    std::string expected;
  } cases[] = {
      {"width", "TWPCLTY=10ns", {{0, 1}, {10, 0}, {14, 1}}, {{0, 1}},
       "WIDTH Violation at time 14ns\n  Device: U1\n  PRESET: PRE\n  Minimum TWPCL =  10.0000E-09\n"
       "  Measured PRESET pulse width =  4.00000E-09\n"},
      {"release", "TWPCLTY=5ns", {{0, 1}, {10, 0}, {28, 1}}, {{0, 1}, {20, 0}, {25, 1}},
       "RELEASE Violation at time 28ns\n  Device: U1\n  PRESET: PRE\n   CLEAR: CLR\n"
       "  Minimum release time (TWPCL) =  5.00000E-09\n  Measured =  3.00000E-09\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run({std::string(".MODEL FF UEFF (TPCLKQLHTY=4ns TPCLKQHLTY=6ns TPPCQLHTY=3ns TPPCQHLTY=4ns ") +
                       c.model + ")",
                   "U1 DFF(1) $G_DPWR $G_DGND PRE CLR $D_LO $D_HI Q QB FF IO", Stim("P", "PRE", c.preset),
                   Stim("R", "CLR", c.clear)},
                  50),
              0)
        << listing_;
    EXPECT_NE(listing_.find(c.expected), std::string::npos) << listing_;
  }
}

// Clock and data edge cases of a DFF (TPCLKQLH 4 ns, TPCLKQHL 6 ns, preset
// and clear inactive). Each row: the extra options and model parameters,
// the clock and D stimuli, Q's changes, and a text the listing must hold.
TEST_F(FlipflopRun, ClockAndDataEdgeCases) {
  using Points = std::vector<std::pair<int, std::string>>;
  struct Case {
    const char* name;
    const char* options;
    const char* model;
    Points clock, data;
    std::vector<std::pair<long, char>> q;
    const char* listing;
  } cases[] = {
      // Q starts 0 (DIGINITSTATE 0). 0 -> X at 10 begins an edge that would
      // change Q: X after TPCLKQLH (14); X -> 1 at 12, within the smaller
      // delay (4), completes it from the snapshot: Q 1 at 16.
      {"through a short X", ".OPTIONS DIGINITSTATE=0", "", {{0, "0"}, {10, "X"}, {12, "1"}}, {{0, "1"}},
       {{14, 'X'}, {16, '1'}}, ""},
      // The same edge with D = 0 would not change Q: nothing moves.
      {"through X, no change", ".OPTIONS DIGINITSTATE=0", "", {{0, "0"}, {10, "X"}, {12, "1"}}, {{0, "0"}}, {}, ""},
      // An X lasting longer than the smaller delay leaves Q X.
      {"through a long X", ".OPTIONS DIGINITSTATE=0", "", {{0, "0"}, {10, "X"}, {20, "1"}}, {{0, "1"}},
       {{14, 'X'}}, ""},
      // A rising ramp taken back within TWCLKL is a suppressed glitch; the
      // bit keeps its value 0: Q's rise, still pending at 12, is withdrawn.
      {"glitch", ".OPTIONS DIGINITSTATE=0", "TWCLKLTY=5ns", {{0, "0"}, {10, "R"}, {12, "0"}}, {{0, "1"}},
       {}, "  CLOCK: CLK, glitch width is  2.00000E-09\n  Minimum TWCLKL is  5.00000E-09\n"},
      // A longer one leaves the bit X: Q rising from 14 goes X at once at 20
      // (the move out of a ramp to X has no delay parameter).
      {"long ramp taken back", ".OPTIONS DIGINITSTATE=0", "TWCLKLTY=5ns TWCLKHTY=3ns",
       {{0, "0"}, {10, "R"}, {20, "0"}}, {{0, "1"}}, {{14, 'R'}, {20, 'X'}},
       "\n  On CLOCK input (CLK)\n  Minimum TWCLKH is  3.00000E-09"},
      // D changing at the edge's own tick: with THDCLK 0 the old level is
      // clocked in (Q stays 0); with a hold time the new one (Q 1 at 54).
      {"D at the edge, no hold time", ".OPTIONS DIGINITSTATE=0", "", {{0, "0"}, {50, "1"}}, {{0, "0"}, {50, "1"}},
       {}, ""},
      {"D at the edge, hold time", ".OPTIONS DIGINITSTATE=0", "THDCLKTY=1ns", {{0, "0"}, {50, "1"}},
       {{0, "0"}, {50, "1"}}, {{54, '1'}}, ""},
      // D still rising at the edge: a race, the bit goes X (after TPCLKQLH).
      {"race", ".OPTIONS DIGINITSTATE=0", "", {{0, "0"}, {50, "1"}}, {{0, "0"}, {45, "R"}, {60, "1"}},
       {{54, 'X'}},
       "\n  Possible race condition exists:\n  DATA (D) input is \"R\" during CLK (CLK) assertion.\n"
       "  Possible Setup/Hold violation.\n"},
      // A setup violation with DIGFFGENX drives the bit X.
      {"setup violation to X", ".OPTIONS DIGINITSTATE=0 DIGFFGENX", "TSUDCLKTY=5ns", {{0, "0"}, {50, "1"}},
       {{0, "0"}, {48, "1"}}, {{54, 'X'}}, "SETUP Violation at time 50ns\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.changes.clear();
    recorder_.last.clear();
    ASSERT_EQ(Run({c.options, std::string(".MODEL FF UEFF (TPCLKQLHTY=4ns TPCLKQHLTY=6ns ") + c.model + ")",
                   "U1 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK D Q QB FF IO", StimL("C", "CLK", c.clock),
                   StimL("D", "D", c.data)},
                  80),
              0)
        << listing_;
    std::vector<Change> want;
    for (const auto& [t, l] : c.q) want.push_back({"Q", t, l});
    EXPECT_EQ(Of("Q"), want) << listing_;
    EXPECT_NE(listing_.find(c.listing), std::string::npos) << listing_;
  }
}

// A rising clock ramp taken back within TWCLKL (the glitch of the case
// above) with a zero TPCLKQHL: Q's return to 0 goes out at once, so the
// glitch is followed by the output-width report, which names it as cause.
TEST_F(FlipflopRun, GlitchFollowedAtOnceGetsItsOutputWidthReport) {
  ASSERT_EQ(Run({".OPTIONS DIGINITSTATE=0", ".MODEL FF UEFF (TPCLKQLHTY=4ns TPCLKQHLTY=0 TWCLKLTY=5ns TWCLKHTY=3ns)",
                 "U1 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK D Q QB FF IO",
                 StimL("C", "CLK", {{0, "0"}, {10, "R"}, {12, "0"}}), StimL("D", "D", {{0, "1"}})},
                80),
            0)
      << listing_;
  EXPECT_EQ(Of("Q"), std::vector<Change>{}) << listing_;
  EXPECT_TRUE(Has("\nDIGITAL Message ID#1 (WARNING):\nSUPPRESSED GLITCH Hazard at time 12ns\n  Device: U1\n"))
      << listing_;
  EXPECT_TRUE(Has("\nDIGITAL Message ID#2 (WARNING):\nGLITCH Hazard at time 12ns\n  Device: U1\n"
                  "\n  On CLOCK input (CLK)\n  Minimum TWCLKH is  3.00000E-09"
                  "  See Message ID#1 for probable cause.\n"))
      << listing_;
}

// A transition the output table forbids (here forced by a snapshot that
// disagrees with the stored state while an R clock edge completes: stored
// 0, clocked from the snapshot 1 to 1) is an internal error; the outputs
// are left as they are and the run goes on.
TEST_F(FlipflopRun, ForbiddenOutputTransitionIsAnInternalError) {
  recorder_.afterPass = [] {
    if (std::lround(DigTicksToSeconds(gDigRun->now) * 1e9) != 10) return;
    for (DigDevice* d = DigDeviceList(); d; d = d->link) {
      if (d->type != kDigPrimDFF) continue;
      DigWord* w = DigWorkWords(d);
      w[1] = 0;  // the bit's state
      w[2] = 1;  // its edge snapshot
    }
  };
  Run({".OPTIONS DIGINITSTATE=0", ".MODEL FF UEFF (TPCLKQLHTY=4ns TPCLKQHLTY=6ns)",
       "U1 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK D Q QB FF IO",
       StimL("C", "CLK", {{0, "0"}, {10, "R"}, {12, "1"}, {30, "0"}, {40, "1"}}), StimL("D", "D", {{0, "1"}, {35, "0"}})},
      80);
  // The time step is in ticks: 12 ns at the default DIGFREQ of 10 GHz.
  EXPECT_TRUE(Has("INTERNAL ERROR -- Bad output transition for U1 (1) at timestep 120\n"
                  "              old_state=0, new_state=1, chg_pc=0"))
      << listing_;
  // The run went on: the edge at 40 clocks in D = 0 (Q falls after 6 ns).
  ASSERT_FALSE(Of("Q").empty()) << listing_;
  EXPECT_EQ(Of("Q").back(), (Change{"Q", 46, '0'})) << listing_;
}

// Edge enables and arrays: the clock rises at 10 and falls at 30; D (or J)
// is 1, K 0. Each row names the device line and Q's changes (TPCLKQLH 4).
TEST_F(FlipflopRun, EdgeEnablesAndArrays) {
  struct Case {
    const char* device;
    std::vector<Change> changes;
  } cases[] = {
      {"U1 DFFDE(1) $G_DPWR $G_DGND $D_HI $D_HI CLK $D_HI $D_LO D Q QB FF IO", {{"Q", 14, '1'}}},
      {"U1 DFFDE(1) $G_DPWR $G_DGND $D_HI $D_HI CLK $D_LO $D_HI D Q QB FF IO", {{"Q", 34, '1'}}},
      {"U1 DFFDE(1) $G_DPWR $G_DGND $D_HI $D_HI CLK $D_HI $D_HI D Q QB FF IO", {{"Q", 14, '1'}}},
      {"U1 DFFDE(1) $G_DPWR $G_DGND $D_HI $D_HI CLK $D_LO $D_LO D Q QB FF IO", {}},
      {"U1 JKFFDE(1) $G_DPWR $G_DGND $D_HI $D_HI CLK $D_HI $D_LO D $D_LO Q QB FF IO", {{"Q", 14, '1'}}},
      {"U1 JKFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK D $D_LO Q QB FF IO", {{"Q", 34, '1'}}},
      // Two bits share the clock: D1 = 1, D2 = 0 (Q2 falls after TPCLKQHL 6).
      {"U1 DFF(2) $G_DPWR $G_DGND $D_HI $D_HI CLK D $D_LO Q Q2 QB QB2 FF IO", {{"Q", 14, '1'}, {"Q2", 16, '0'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    recorder_.changes.clear();
    recorder_.last.clear();
    ASSERT_EQ(Run({".MODEL FF UEFF (TPCLKQLHTY=4ns TPCLKQHLTY=6ns)", c.device,
                   Stim("C", "CLK", {{0, 0}, {10, 1}, {30, 0}}), Stim("D", "D", {{0, 1}})},
                  50),
              0)
        << listing_;
    std::vector<Change> got = Of("Q"), q2 = Of("Q2");
    got.insert(got.end(), q2.begin(), q2.end());
    EXPECT_EQ(got, c.changes) << listing_;
  }
}

// --- the counter against Icarus Verilog --------------------------------------------------

bool HaveIverilog() { return !kstv::testing::FindTool("iverilog").empty() && !kstv::testing::FindTool("vvp").empty(); }

// Runs a Verilog source; its "<time> <name> <value>" lines become changes
// (names upper case, as the circuit reader keeps them).
std::vector<Change> RunVerilog(const std::string& source) {
  {
    std::ofstream f("counter.v");
    f << source;
  }
  if (std::system("iverilog -o counter.vvp counter.v > iverilog.log 2>&1") != 0) {
    ADD_FAILURE() << "iverilog failed";
    return {};
  }
  if (std::system("vvp -n counter.vvp > vvp.out 2>&1") != 0) {
    ADD_FAILURE() << "vvp failed";
    return {};
  }
  std::vector<Change> out;
  std::ifstream in("vvp.out");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    long t;
    std::string name, value;
    if (!(l >> t >> name >> value)) continue;
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    out.push_back({name, t, static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])))});
  }
  return out;
}

// 4-bit synchronous counters, cleared until 3 ns, the clock toggling every
// 20 ns. Icarus Verilog runs the same netlist: each flip-flop is a state
// register loaded at its clock edge whose Q and QBAR follow through
// continuous assignments with the rise/fall delays #(TPCLKQLH, TPCLKQHL);
// the gates carry #(TPLH, TPHL) (inertial in both simulators). Every change
// of every flip-flop output and gate after the clear must agree in time and
// value.
//  - JK flip-flops (J = K = the AND of the lower bits), falling edges,
//    TPCLKQLH 5 ns and TPCLKQHL 7 ns.
//  - D flip-flops (D = Q XOR the AND of the lower bits), rising edges,
//    both delays 5 ns so that the XOR inputs move at one tick.
TEST_F(FlipflopRun, SynchronousCountersMatchIcarusVerilog) {
  KSTV_REQUIRE_TOOL(HaveIverilog(), "Icarus Verilog (iverilog)");
  struct Case {
    const char* name;
    const char* model;
    std::vector<std::string> lines;
    const char* edge;
    const char* delays;
    std::string verilog;       // gates and the state registers' updates
    std::vector<std::string> nets;
    Change q3;                 // Q3's rise at the eighth active edge
  } cases[] = {
      {"JK",
       ".MODEL FF UEFF (TPCLKQLHTY=5ns TPCLKQHLTY=7ns TPPCQLHTY=3ns TPPCQHLTY=4ns)",
       {"U1 JKFF(1) $G_DPWR $G_DGND $D_HI CLR CLK $D_HI $D_HI Q0 Q0B FF IO",
        "U2 JKFF(1) $G_DPWR $G_DGND $D_HI CLR CLK Q0 Q0 Q1 Q1B FF IO", "U3 AND(2) $G_DPWR $G_DGND Q0 Q1 A1 G IO",
        "U4 JKFF(1) $G_DPWR $G_DGND $D_HI CLR CLK A1 A1 Q2 Q2B FF IO", "U5 AND(2) $G_DPWR $G_DGND A1 Q2 A2 G IO",
        "U6 JKFF(1) $G_DPWR $G_DGND $D_HI CLR CLK A2 A2 Q3 Q3B FF IO"},
       "negedge", "#(5,7)",
       "  and #(2,3) g1(a1, q0, q1);\n  and #(2,3) g2(a2, a1, q2);\n"
       "  always @(negedge clk or negedge clr)\n"
       "    if (!clr) begin s0 <= 0; s1 <= 0; s2 <= 0; s3 <= 0; end\n"
       "    else begin s0 <= ~s0; if (q0) s1 <= ~s1; if (a1) s2 <= ~s2; if (a2) s3 <= ~s3; end\n",
       {"Q0", "Q1", "Q2", "Q3", "Q0B", "Q1B", "Q2B", "Q3B", "A1", "A2"},
       {"Q3", 8 * 40 + 5, '1'}},
      {"D",
       ".MODEL FF UEFF (TPCLKQLHTY=5ns TPCLKQHLTY=5ns TPPCQLHTY=3ns TPPCQHLTY=4ns)",
       {"U1 DFF(1) $G_DPWR $G_DGND $D_HI CLR CLK Q0B Q0 Q0B FF IO", "U2 XOR $G_DPWR $G_DGND Q1 Q0 D1 G IO",
        "U3 DFF(1) $G_DPWR $G_DGND $D_HI CLR CLK D1 Q1 Q1B FF IO", "U4 AND(2) $G_DPWR $G_DGND Q0 Q1 A1 G IO",
        "U5 XOR $G_DPWR $G_DGND Q2 A1 D2 G IO", "U6 DFF(1) $G_DPWR $G_DGND $D_HI CLR CLK D2 Q2 Q2B FF IO",
        "U7 AND(2) $G_DPWR $G_DGND A1 Q2 A2 G IO", "U8 XOR $G_DPWR $G_DGND Q3 A2 D3 G IO",
        "U9 DFF(1) $G_DPWR $G_DGND $D_HI CLR CLK D3 Q3 Q3B FF IO"},
       "posedge", "#(5,5)",
       "  xor #(2,3) x1(d1, q1, q0);\n  and #(2,3) g1(a1, q0, q1);\n  xor #(2,3) x2(d2, q2, a1);\n"
       "  and #(2,3) g2(a2, a1, q2);\n  xor #(2,3) x3(d3, q3, a2);\n"
       "  always @(posedge clk or negedge clr)\n"
       "    if (!clr) begin s0 <= 0; s1 <= 0; s2 <= 0; s3 <= 0; end\n"
       "    else begin s0 <= q0b; s1 <= d1; s2 <= d2; s3 <= d3; end\n",
       {"Q0", "Q1", "Q2", "Q3", "Q0B", "Q1B", "Q2B", "Q3B", "A1", "A2", "D1", "D2", "D3"},
       {"Q3", 7 * 40 + 20 + 5, '1'}},
  };
  const int cycles = 18;
  std::vector<std::pair<int, int>> clock{{0, 0}};
  std::string verilogClock = "    clk = 0;\n";
  for (int k = 0; k < cycles; ++k) {
    clock.push_back({40 * k + 20, 1});
    clock.push_back({40 * k + 40, 0});
    verilogClock += "    #20 clk = 1;\n    #20 clk = 0;\n";
  }
  const int stop = 40 * cycles + 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.changes.clear();
    recorder_.last.clear();
    std::vector<std::string> lines{c.model, ".MODEL G UGATE (TPLHTY=2ns TPHLTY=3ns)"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back(Stim("R", "CLR", {{0, 0}, {3, 1}}));
    lines.push_back(Stim("C", "CLK", clock));
    ASSERT_EQ(Run(lines, stop), 0) << listing_;

    std::string v = "`timescale 1ns/1ns\nmodule top;\n  reg clk, clr;\n  reg s0, s1, s2, s3;\n"
                    "  wire q0, q1, q2, q3, q0b, q1b, q2b, q3b, a1, a2, d1, d2, d3;\n";
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      v += "  assign " + std::string(c.delays) + " q" + n + " = s" + n + ";\n  assign " + c.delays + " q" + n +
           "b = ~s" + n + ";\n";
    }
    v += c.verilog;
    for (const std::string& n : c.nets) {
      std::string lower = n;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      v += "  always @(" + lower + ") $display(\"%0t " + lower + " %b\", $time, " + lower + ");\n";
    }
    v += "  initial begin\n    clr = 0;\n    #3 clr = 1;\n  end\n  initial begin\n" + verilogClock +
         "    #10 $finish;\n  end\nendmodule\n";
    std::vector<Change> want = RunVerilog(v);
    ASSERT_FALSE(want.empty());

    // Both start cleared; compare from the end of the clear on.
    auto clocked = [&](const std::vector<Change>& all) {
      std::vector<Change> out;
      for (const Change& ch : all)
        if (ch.ns >= 15 && std::find(c.nets.begin(), c.nets.end(), ch.node) != c.nets.end()) out.push_back(ch);
      std::sort(out.begin(), out.end());
      return out;
    };
    const std::vector<Change> got = clocked(recorder_.changes);
    want = clocked(want);
    EXPECT_NE(std::find(got.begin(), got.end(), c.q3), got.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(listing_.find("SIMULATION ERRORS"), std::string::npos) << listing_;
  }
}

}  // namespace flipflops_test
}  // namespace
