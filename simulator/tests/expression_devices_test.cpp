// Logic-expression, pin-delay and constraint devices run through whole jobs:
// stimuli drive LOGICEXP devices whose outputs go through PINDLY devices,
// and CONSTRAINT devices report what their checks find in the listing.
//
// DIGFREQ is 1 GHz in every circuit, so one tick is one nanosecond. The
// traces record, after every digital time the engine finishes, each watched
// node whose state changed: "tick:state", with "#id" when the state carries
// a message id; a node that changes several times at one tick shows the
// state it ends the tick with. Expected times are worked out by hand from the stimulus
// times and the delays written in each test.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace expression_devices_test {

using Trace = std::vector<std::string>;

struct Watch {
  std::vector<std::string> names;
  std::map<std::string, std::string> last;
  std::map<std::string, Trace> traces;
  void (*inner)() = nullptr;
};
Watch* gExprWatch = nullptr;

void NoteWatchedNodes() {
  for (const std::string& name : gExprWatch->names) {
    const STEntry* e = gSymtab.digital ? STFindName(gSymtab.digital, name.c_str()) : nullptr;
    const DigNode* node = e ? DigNodeAt(e->number) : nullptr;
    if (!node) continue;
    std::string s(1, DigStateChar(node->state));
    if (DigMsgId(node->state) != 0) s += "#" + std::to_string(DigMsgId(node->state));
    auto at = gExprWatch->last.find(name);
    if (at != gExprWatch->last.end() && at->second == s) continue;
    gExprWatch->last[name] = s;
    // The state a node ends a tick with counts (the bias point settles
    // time 0 in several passes).
    Trace& t = gExprWatch->traces[name];
    const std::string tick = std::to_string(static_cast<long>(gDigRun->now)) + ":";
    if (!t.empty() && t.back().compare(0, tick.size(), tick) == 0) t.pop_back();
    t.push_back(tick + s);
  }
  if (gExprWatch->inner) gExprWatch->inner();
}

class ExpDevJob : public AnalysisJobTest {
 protected:
  void TearDown() override {
    if (gExprWatch) gDigLinks.flushChanges = watch_.inner;
    gExprWatch = nullptr;
    AnalysisJobTest::TearDown();
  }
  int Job(const std::vector<std::string>& lines, const std::vector<std::string>& watched = {},
          const char* final = "100n") {
    watch_ = Watch{};
    watch_.names = watched;
    watch_.inner = gExprWatch ? watch_.inner : gDigLinks.flushChanges;
    gExprWatch = &watch_;
    gDigLinks.flushChanges = NoteWatchedNodes;
    std::vector<std::string> all = {"VPWR $G_DPWR 0 5", "VGND $G_DGND 0 0", ".OPTIONS DIGFREQ=1G",
                                    ".MODEL IO UIO", ".MODEL DLY UGATE (TPLHTY=2ns TPHLTY=3ns)"};
    all.insert(all.end(), lines.begin(), lines.end());
    all.push_back(std::string(".TRAN 1n ") + final);
    return RunJob(CircuitText("expression devices", all));
  }
  Trace TraceOf(const std::string& name) { return watch_.traces[name]; }
  // The simulation messages of the listing, one text per message.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    const std::string head = "DIGITAL Message ID#";
    for (std::size_t at = listing_.find(head); at != std::string::npos;) {
      const std::size_t next = listing_.find(head, at + 1);
      std::string m = listing_.substr(at, next == std::string::npos ? std::string::npos : next - at);
      const std::size_t end = m.find("\n\n");
      out.push_back(end == std::string::npos ? m : m.substr(0, end + 1));
      at = next;
    }
    return out;
  }

  Watch watch_;
};

// A = 0 1 1 0 1 0 and B = 0 0 1 1 1 0 at 0, 10, 20, 40, 60, 70 ns. The
// LOGICEXP (rise 2 ns, fall 3 ns) gives Y = A & B through a temporary and
// W = A ^ B; the PINDLY delays a rise by 5 ns (through a BOOLEAN: value of
// the transition), a fall by 7 ns.
//   Y: rises 20+2 = 22, falls 40+3 = 43, rises 60+2 = 62, falls 70+3 = 73
//   W: rises 10+2 = 12, falls 20+3 = 23, rises 40+2 = 42, falls 60+3 = 63
//   ZY = Y delayed: 27, 50, 67, 80; ZW = W delayed: 17, 30, 47, 70
TEST_F(ExpDevJob, LogicExpressionsThroughPinDelays) {
  ASSERT_EQ(Job({"U1 STIM(2,11) $G_DPWR $G_DGND A B IO 0ns 00 10ns 10 20ns 11 40ns 01 60ns 11 70ns 00",
                 "U2 LOGICEXP(2,2) $G_DPWR $G_DGND A B Y W DLY IO",
                 "+ LOGIC: T = {A & B}", "+ Y = {T}", "+ W = {A ^ B}",
                 "U3 PINDLY(2,0,0) $G_DPWR $G_DGND Y W ZY ZW IO",
                 "+ BOOLEAN: UP = {TRN_LH}",
                 "+ PINDLY: ZY ZW = {CASE(UP, DELAY(-1,5ns,-1), TRN_HL, DELAY(-1,7ns,-1), DELAY(-1,1ns,-1))}"},
                {"Y", "W", "ZY", "ZW"}),
            0)
      << listing_;
  EXPECT_EQ(TraceOf("Y"), (Trace{"0:0", "22:1", "43:0", "62:1", "73:0"}));
  EXPECT_EQ(TraceOf("W"), (Trace{"0:0", "12:1", "23:0", "42:1", "63:0"}));
  EXPECT_EQ(TraceOf("ZY"), (Trace{"0:0", "27:1", "50:0", "67:1", "80:0"}));
  EXPECT_EQ(TraceOf("ZW"), (Trace{"0:0", "17:1", "30:0", "47:1", "70:0"}));
  EXPECT_TRUE(Messages().empty()) << listing_;
}

// A three-state rule set with an active-low enable: D = 1 throughout until
// 30 ns, EN = 0 1 0 at 0, 10, 20 ns. A change to Z takes 4 ns, from Z 6 ns,
// any other change 2 ns:
//   Z at 10+4 = 14, back to 1 at 20+6 = 26, D falls at 30: 0 at 32.
TEST_F(ExpDevJob, ThreeStateRulesSeeTheTransitionKinds) {
  ASSERT_EQ(Job({"U1 STIM(2,11) $G_DPWR $G_DGND D EN IO 0ns 10 10ns 11 20ns 10 30ns 00",
                 "U2 PINDLY(1,1,0) $G_DPWR $G_DGND D EN Q IO",
                 "+ TRISTATE: ENABLE LO EN",
                 "+ Q = {CASE(TRN_$Z, DELAY(-1,4ns,-1), TRN_Z$, DELAY(-1,6ns,-1), DELAY(-1,2ns,-1))}"},
                {"Q"}, "50n"),
            0)
      << listing_;
  EXPECT_EQ(TraceOf("Q"), (Trace{"0:1", "14:Z", "26:1", "32:0"}));
}

// Worst-case timing: A1 rises and B1 falls through buffers of 1..3 ns at
// 10 ns, so both are ambiguous (R and F) from 11 ns; their AND in the
// second statement cannot be settled and is reported as a timing hazard.
TEST_F(ExpDevJob, LogicExpHazardNamesItsStatement) {
  ASSERT_EQ(Job({"U0 STIM(2,11) $G_DPWR $G_DGND A B IO 0ns 01 10ns 10",
                 "U1 BUF $G_DPWR $G_DGND A A1 WC IO", "U2 BUF $G_DPWR $G_DGND B B1 WC IO",
                 "U3 LOGICEXP(2,1) $G_DPWR $G_DGND A1 B1 Y DLY IO", "+ LOGIC: T = {~A1}", "+ Y = {A1 & B1}",
                 ".MODEL WC UGATE (TPLHMN=1ns TPLHMX=3ns TPHLMN=1ns TPHLMX=3ns)", ".OPTIONS DIGMNTYMX=4"},
                {}, "30n"),
            0)
      << listing_;
  const std::vector<std::string> m = Messages();
  ASSERT_EQ(m.size(), 1u) << listing_;
  EXPECT_NE(m[0].find("  LOGIC: Statement 2 Evaluation - Timing Hazard\n  NODEs:\n        A1\n        B1"
                      "     => Y (OUT1)\n"),
            std::string::npos)
      << m[0];
}

// A LOGICEXP AND settles simultaneous opposite transitions as the AND gate
// on the same inputs does (worst-case timing; every output delay exactly
// 1 ns). With a common source, N (R at 11, 1 at 13 ns) feeds a buffer and an
// inverter: A rises and B falls at 12 ns, both caused by N's one ambiguity
// and nothing else, so no wrong level can pass: both outputs stay 0 without
// a message. From unrelated sources (two buffers of 1..3 ns on separate
// stimulus inputs) the overlap cannot be settled: both outputs go R from
// their present 0 at 13 ns with a timing hazard each, and 0 at 15 ns.
TEST_F(ExpDevJob, LogicExpResolvesTransitionsAsTheGateDoes) {
  const std::string exact = "(TPLHMN=1ns TPLHTY=1ns TPLHMX=1ns TPHLMN=1ns TPHLTY=1ns TPHLMX=1ns)";
  struct Case {
    const char* what;
    std::vector<std::string> drivers;
    Trace y;  // levels, message ids left out
    std::vector<std::string> messages;
  } cases[] = {
      {"common source",
       {"U0 STIM(1,1) $G_DPWR $G_DGND IN IO 0ns 0 10ns 1", "U1 BUF $G_DPWR $G_DGND IN N WC IO",
        "U2 BUF $G_DPWR $G_DGND N A EXACT IO", "U3 INV $G_DPWR $G_DGND N B EXACT IO"},
       {"0:0"},
       {}},
      {"unrelated sources",
       {"U0 STIM(2,11) $G_DPWR $G_DGND P Q IO 0ns 01 10ns 10", "U1 BUF $G_DPWR $G_DGND P N WC IO",
        "U2 BUF $G_DPWR $G_DGND N A EXACT IO", "U3 BUF $G_DPWR $G_DGND Q M WC IO",
        "U4 BUF $G_DPWR $G_DGND M B EXACT IO"},
       {"0:0", "13:R", "15:0"},
       {"  LOGIC: Statement 1 Evaluation - Timing Hazard\n", "  NODEs: A (IN1),\n         B (IN2) => YG (OUT1)"}},
  };
  auto levels = [](Trace t) {
    for (std::string& s : t) s = s.substr(0, s.find('#'));
    return t;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = c.drivers;
    lines.insert(lines.end(), {"UG AND(2) $G_DPWR $G_DGND A B YG EXACT IO",
                               "UX LOGICEXP(2,1) $G_DPWR $G_DGND A B YX EXACT IO", "+ LOGIC: YX = {A & B}",
                               ".MODEL WC UGATE (TPLHMN=1ns TPLHMX=3ns TPHLMN=1ns TPHLMX=3ns)",
                               ".MODEL EXACT UGATE " + exact, ".OPTIONS DIGMNTYMX=4"});
    ASSERT_EQ(Job(lines, {"A", "YG", "YX"}, "30n"), 0) << listing_;
    EXPECT_EQ(TraceOf("A"), (Trace{"0:0", "12:R", "14:1"}));
    EXPECT_EQ(levels(TraceOf("YG")), c.y);
    EXPECT_EQ(levels(TraceOf("YX")), c.y);
    EXPECT_EQ(Messages().size(), c.messages.size()) << listing_;
    for (const std::string& text : c.messages) EXPECT_NE(listing_.find(text), std::string::npos) << text;
  }
}

// A width violation on a PINDLY's data input hands its message id to the
// output of that input: D is high 10..19 ns (9 ns < MIN_HI 10 ns); the fall
// at 19 ns reaches Q 4 ns later carrying message 1.
TEST_F(ExpDevJob, PinDelayCheckMarksTheAffectedOutput) {
  ASSERT_EQ(Job({"U1 STIM(2,11) $G_DPWR $G_DGND D R IO 0ns 00 10ns 10 19ns 00 40ns 10 60ns 00",
                 "U2 PINDLY(1,0,1) $G_DPWR $G_DGND D R Q IO", "+ PINDLY: Q = {DELAY(-1,4ns,-1)}",
                 "+ WIDTH: NODE D MIN_HI 10ns"},
                {"Q"}, "80n"),
            0)
      << listing_;
  EXPECT_EQ(TraceOf("Q"), (Trace{"0:0", "14:1", "23:0#1", "44:1", "64:0"}));
  const std::vector<std::string> m = Messages();
  ASSERT_EQ(m.size(), 1u) << listing_;
  EXPECT_NE(m[0].find("  Minimum high WIDTH = 10ns\n  NODE: D, measured WIDTH = 9ns\n"), std::string::npos) << m[0];
}

// A violation on a reference pin (AFFECTS_ALL by default) marks the output
// although its input does not move: R is high 10..19 ns against MIN_HI
// 10 ns; Q (input D at 0) is posted again with the message, and the rules
// see the rise the complement of D would make: 19 + 5 = 24 ns.
TEST_F(ExpDevJob, PinDelayMessageWithoutLevelChangeStillTakesADelay) {
  ASSERT_EQ(Job({"U1 STIM(2,11) $G_DPWR $G_DGND D R IO 0ns 00 10ns 01 19ns 00",
                 "U2 PINDLY(1,0,1) $G_DPWR $G_DGND D R Q IO",
                 "+ PINDLY: Q = {CASE(TRN_LH, DELAY(-1,5ns,-1), TRN_HL, DELAY(-1,7ns,-1), DELAY(-1,1ns,-1))}",
                 "+ WIDTH: NODE R MIN_HI 10ns"},
                {"Q"}, "40n"),
            0)
      << listing_;
  EXPECT_EQ(TraceOf("Q"), (Trace{"0:0", "24:0#1"}));
  ASSERT_EQ(Messages().size(), 1u) << listing_;
}

// Each case: the stimulus and constraint lines, and the bodies of the
// messages the listing must show, in order (each a part of one message).
TEST_F(ExpDevJob, ConstraintReports) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> bodies;
  };
  const std::string stim2 = "U1 STIM(2,11) $G_DPWR $G_DGND CLK D IO ";
  const std::string dev = "U2 CONSTRAINT(2) $G_DPWR $G_DGND CLK D IO";
  const Case cases[] = {
      // 9 ns high pulse against MIN_HI 10 ns.
      {"width", {stim2 + "0ns 00 10ns 10 19ns 00", dev, "+ WIDTH: NODE CLK MIN_HI 10ns"},
       {"  Minimum high WIDTH = 10ns\n  NODE: CLK, measured WIDTH = 9ns\n"}},
      // Three 5 ns low pulses against MIN_LO 10 ns with ERRORLIMIT 2: the
      // second report notes the limit, the third is never made.
      {"errorlimit",
       {stim2 + "0ns 10 10ns 00 15ns 10 30ns 00 35ns 10 50ns 00 55ns 10", dev,
        "+ WIDTH: NODE CLK MIN_LO 10ns ERRORLIMIT 2 MESSAGE \"clock low too short\""},
       {"  Minimum low WIDTH = 10ns\n  NODE: CLK, measured WIDTH = 5ns\n  clock low too short\n",
        "  Minimum low WIDTH = 10ns\n  NODE: CLK, measured WIDTH = 5ns\n  clock low too short\n"
        "  ERRORLIMIT reached\n"}},
      // Without ERRORLIMIT the option DIGERRDEFAULT limits the reports.
      {"default error limit",
       {stim2 + "0ns 10 10ns 00 15ns 10 30ns 00 35ns 10", dev, "+ WIDTH: NODE CLK MIN_LO 10ns",
        ".OPTIONS DIGERRDEFAULT=1"},
       {"  Minimum low WIDTH = 10ns\n  NODE: CLK, measured WIDTH = 5ns\n  ERRORLIMIT reached\n"}},
      // D rises 2 ns before the rising clock edge at 20 ns (SETUPTIME_HI
      // 5 ns) and falls 2 ns after it (HOLDTIME 3 ns): one report when the
      // clock falls at 30 ns.
      {"setup and hold",
       {stim2 + "0ns 00 18ns 01 20ns 11 22ns 10 30ns 00", dev,
        "+ SETUP_HOLD: CLOCK LH CLK DATA 1 D SETUPTIME_HI 5ns HOLDTIME 3ns"},
       {"  CLOCK: CLK, changed low-to-high at 20ns\n  Minimum HI SETUP time = 5ns\n"
        "    DATA: D, measured SETUP time = 2ns\n  Minimum HOLD time = 3ns\n"
        "    DATA: D, measured HOLD time = 2ns\n"}},
      // Different low and high setup limits are both named.
      {"setup limits",
       {stim2 + "0ns 01 17ns 00 20ns 10 30ns 00", dev,
        "+ SETUP_HOLD: CLOCK LH CLK DATA 1 D SETUPTIME_LO 4ns SETUPTIME_HI 6ns"},
       {"  CLOCK: CLK, changed low-to-high at 20ns\n  Minimum LO SETUP time = 4ns, HI SETUP time = 6ns\n"
        "    DATA: D, measured SETUP time = 3ns\n"}},
      // D rises 3 ns before the rising clock edge against RELEASETIME_LH
      // 5 ns.
      {"release",
       {stim2 + "0ns 00 17ns 01 20ns 11 30ns 01", dev,
        "+ SETUP_HOLD: CLOCK LH CLK DATA 1 D RELEASETIME_LH 5ns"},
       {"  CLOCK: CLK, changed low-to-high at 20ns\n  Minimum LH RELEASE time = 5ns\n"
        "    DATA: D, measured RELEASE time = 3ns\n"}},
      // Rising clock edges at 10 and 18 ns: an 8 ns period against MAXFREQ
      // 100 MHz (10 ns).
      {"maximum frequency", {stim2 + "0ns 00 10ns 10 14ns 00 18ns 10 30ns 00", dev,
                             "+ FREQ: NODE CLK MAXFREQ 100MEG"},
       {"  Minimum Period = 10ns\n  NODE: CLK, measured period = 8ns\n"}},
      // Rising edges at 10 and 40 ns: a 30 ns period against MINFREQ 50 MHz
      // (20 ns), seen at the rise at 40 ns (table 2, from 0 to 1, tests C
      // set at 10 ns).
      {"minimum frequency", {stim2 + "0ns 00 10ns 10 15ns 00 40ns 10 45ns 00", dev,
                             "+ FREQ: NODE CLK MINFREQ 50MEG"},
       {"  Maximum Period = 20ns\n  NODE: CLK, measured period = 30ns\n"}},
      // A general condition, true from 20 ns: reported at each evaluation
      // that finds it true, the changes at 20 and 30 ns and the device's
      // last evaluation at the end of the run.
      {"general", {stim2 + "0ns 00 20ns 11 30ns 01", dev, "+ GENERAL: WHEN {(CLK == '1) | (D == '1)}",
                   "+ MESSAGE \"one of them high\""},
       {"  one of them high\n", "  one of them high\n", "  one of them high\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Job(c.lines, {}, "60n"), 0) << listing_;
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), c.bodies.size()) << listing_;
    for (std::size_t i = 0; i < m.size(); ++i) EXPECT_NE(m[i].find(c.bodies[i]), std::string::npos) << m[i];
  }
}

// Delays and check times beyond 1e15 ticks stop the run before it starts.
TEST_F(ExpDevJob, OverflowingTimesAreErrors) {
  struct Case {
    std::vector<std::string> lines;
    std::string text;
  };
  const std::string stim = "U1 STIM(2,11) $G_DPWR $G_DGND A B IO 0ns 00 10ns 10";
  const Case cases[] = {
      // The typical delay is 1e16 ticks; the minimum made from it
      // (DIGMNTYSCALE 0.4) is met first.
      {{stim, "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Z IO PINDLY: Z = {DELAY(-1,1e7,-1)}"},
       "ERROR -- Device U2, output Z: Overflow converting delay time to ticks\n  Delay value = 4e+06"},
      {{stim, "U2 CONSTRAINT(2) $G_DPWR $G_DGND A B IO WIDTH: NODE A MIN_HI 1e7"},
       "ERROR -- Overflow converting constraint time 1e+07 to ticks"},
  };
  for (const Case& c : cases) {
    Job(c.lines, {}, "40n");
    EXPECT_NE(listing_.find(c.text), std::string::npos) << listing_;
    EXPECT_TRUE(Messages().empty()) << listing_;
  }
}

// A second run of the same circuit (two temperatures) sees the same delays
// and the same violations: the run's tick values never replace the
// circuit's seconds.
TEST_F(ExpDevJob, SecondRunStartsFromTheSameTimes) {
  ASSERT_EQ(Job({"U1 STIM(1,1) $G_DPWR $G_DGND A IO 0ns 0 10ns 1 19ns 0",
                 "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Z IO PINDLY: Z = {DELAY(-1,4ns,-1)}",
                 "U3 CONSTRAINT(1) $G_DPWR $G_DGND A IO WIDTH: NODE A MIN_HI 10ns", ".TEMP 27 50"},
                {"Z"}, "40n"),
            0)
      << listing_;
  EXPECT_EQ(TraceOf("Z"), (Trace{"0:0", "14:1", "23:0", "0:0", "14:1", "23:0"}));
  const std::vector<std::string> m = Messages();
  ASSERT_EQ(m.size(), 2u) << listing_;
  for (const std::string& text : m) EXPECT_NE(text.find("measured WIDTH = 9ns"), std::string::npos) << text;
}

// NODIGTIMCHK switches every constraint check off.
TEST_F(ExpDevJob, NoTimingChecksOption) {
  ASSERT_EQ(Job({"U1 STIM(2,11) $G_DPWR $G_DGND CLK D IO 0ns 00 10ns 10 19ns 00",
                 "U2 CONSTRAINT(2) $G_DPWR $G_DGND CLK D IO", "+ WIDTH: NODE CLK MIN_HI 10ns",
                 ".OPTIONS NODIGTIMCHK"},
                {}, "40n"),
            0)
      << listing_;
  EXPECT_TRUE(Messages().empty()) << listing_;
}

}  // namespace expression_devices_test
}  // namespace
