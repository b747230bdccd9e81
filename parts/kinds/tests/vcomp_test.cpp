// The voltage comparator kind: its subcircuit text worked by hand, the
// closed-form steps against numbers worked by hand (python3 on the step
// formulas, double precision), the traces, and the subcircuit's falling
// delay run by an independent circuit simulator (ngspice).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/vcomp.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "plot/model/plot_records.h"

namespace {

namespace kt = kstv::testing;

class Vcomp : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    // 1798797600 is 2027-01-01 10:00 UTC (20819 days of 86400 s, plus 36000 s).
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    setModelTextClock(nullptr);
    kstv::testdriver::ClearMessageBoxLog();
  }
};

std::string textFrom(const std::string& text, const char* marker) {
  const std::size_t at = text.find(marker);
  return at == std::string::npos ? std::string() : text.substr(at);
}

// The extracted start data, worked by hand (vt = 0.02586418638455146):
// BF1 = 5e-5 / 2.5e-8 = 2000; BF5 = 2 * 2e5 * vt / (1e4 * 1e-4) = 10345.67;
// RP = 25 / (0.05 - 5e-4) = 505.05; VI = 3.5 - 5 + 0.75 < 0, so 0;
// TR3 = 5.9421e-7, TF5 = 7.0809e-9, TR5 = 4.0107e-4 (python3). The
// parameter lines are %.3lg; the subcircuit's numbers are the engineering
// form with 3 decimals (2000 is 2.000E3, 10345.67 is 10.35E3, 505.05 is
// 505.1, 1e-4 is 100.0E-6, 8e-16 is 800.0E-18), trailing zeros dropped
// only where no exponent follows.
TEST_F(Vcomp, TheSixPinSubcircuitOfAnExtractedPartWorkedByHand) {
  vcomp part("CMP1", kVcompNpnInput, kVcompOutputGroundPin);
  EXPECT_EQ(part.kind, 8);
  EXPECT_EQ(part.deviceCode, 22);
  EXPECT_EQ(part.paramCount, 7);
  EXPECT_EQ(part.extract(), 1);
  EXPECT_EQ(textFrom(part.writeModel(nullptr), "\n*BeginParam\n"),
            "\n*BeginParam\n"
            "*BF1=2e+03 (0,1e+30,0)\n"
            "*BF5=1.03e+04 (0,1e+30,0)\n"
            "*RP=505 (0.1,1e+20,0)\n"
            "*VI=0 (0,1e+30,0)\n"
            "*TR3=5.94e-07 (1e-30,1e+30,0)\n"
            "*TF5=7.08e-09 (1e-30,1e+30,0)\n"
            "*TR5=0.000401 (1e-30,1e+30,0)\n"
            "*EndParam\n\n"
            "*DEVICE=CMP1,VCOMP,NPN,FLT\n\n"
            "* CMP1 voltage comparator \"macromodel\" subcircuit\n"
            "* created using Varad version 8.0 on 01/01/27 at 10:00\n"
            "* connections:   non-inverting input\n"
            "*                | inverting input\n"
            "*                | | positive power supply\n"
            "*                | | | negative power supply\n"
            "*                | | | | open collector output\n"
            "*                | | | | | output ground\n"
            "*                | | | | | |\n"
            ".subckt CMP1     1 2 3 4 5 6\n"
            "*\n"
            "f1    3  9 v1 1\n"
            "iee   7  4 dc 100.0E-6\n"
            "q1    9  2  7 qin\n"
            "q2    8  1  7 qin\n"
            "q3    9  8  3 qmo\n"
            "q4    8  8  3 qmi\n"
            ".model qin NPN(Is=800.0E-18 Bf=2.000E3)\n"
            ".model qmi PNP(Is=800.0E-18 Bf=1002)\n"
            ".model qmo PNP(Is=800.0E-18 Bf=1000 Cjc=1E-15 Tr=594.2E-9)\n"
            "e1   10  6  3  9  1\n"
            "v1   10 11 dc 0\n"
            "q5    5 11  6 qoc\n"
            ".model qoc NPN(Is=800.0E-18 Bf=10.35E3 Cjc=1E-15 Tf=7.081E-9 Tr=401.1E-6)\n"
            "dp    4  3 dx\n"
            "rp    3  4 505.1\n"
            ".model dx  D(Is=800.0E-18)\n"
            "*\n"
            ".ends\n"
            "*$\n");
}

// A PNP stage shifts its inputs by VI = vee - (-Vicr) + 0.75 = 0.75 and
// mirrors the pair's nodes; the emitter on the negative supply gives five
// pins and node 4. A fresh part's start values: VI 1, RP 10000 (10.00E3).
TEST_F(Vcomp, APnpStageWritesItsLevelShiftAndFivePins) {
  const struct {
    bool extracted;
    const char* vi;
  } rows[] = {{true, ".75"}, {false, "1"}};
  for (const auto& r : rows) {
    vcomp part("CMP2", kVcompPnpInput, kVcompOutputToSupply);
    EXPECT_EQ(part.deviceCode, 12);
    if (r.extracted) part.extract();
    const std::string text = part.writeModel(nullptr);
    const std::string vi = r.vi;
    const std::string lines[] = {
        "*DEVICE=CMP2,VCOMP,PNP,GND\n\n",
        "*                | | | | |\n.subckt CMP2     1 2 3 4 5\n*\nf1    9  3 v1 1\niee   3  7 dc 100.0E-6\n",
        "vi1  21  1 dc " + vi + "\nvi2  22  2 dc " + vi + "\nq1    9 21  7 qin\nq2    8 22  7 qin\n"
        "q3    9  8  4 qmo\nq4    8  8  4 qmi\n.model qin PNP(Is=800.0E-18 Bf=",
        ")\n.model qmi NPN(Is=800.0E-18 Bf=1002)\n.model qmo NPN(Is=800.0E-18 Bf=1000 Cjc=1E-15 Tr=",
        "e1   10  4  9  4  1\nv1   10 11 dc 0\nq5    5 11  4 qoc\n"};
    for (const std::string& line : lines)
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("output ground"), std::string::npos);
    if (!r.extracted) {
      EXPECT_NE(text.find("rp    3  4 10.00E3\n"), std::string::npos) << text;
    }
  }
}

// A name longer than the text's 8 padded columns is written whole, its pins
// behind it on the same line (a 300-character name: past any fixed line
// room).
TEST_F(Vcomp, ALongNameKeepsItsPinsOnTheSubcircuitLine) {
  const std::string name(300, 'C');
  const struct {
    int output;
    const char* pins;
  } rows[] = {{kVcompOutputToSupply, " 1 2 3 4 5\n*\nf1 "}, {kVcompOutputGroundPin, " 1 2 3 4 5 6\n*\nf1 "}};
  for (const auto& r : rows) {
    vcomp part(name.c_str(), kVcompNpnInput, r.output);
    const std::string text = part.writeModel(nullptr);
    EXPECT_NE(text.find("\n.subckt " + name + r.pins), std::string::npos) << text;
  }
}

// RP = 25 / (Pd - 5e-4) is negative for Pd below 5e-4: the clamp raises it
// to 0.1 and the line is written with .1; at its upper bound the resistor
// is left out.
TEST_F(Vcomp, TheSupplyResistorIsClampedOrLeftOut) {
  vcomp part("CMP3");
  part.specs->curves[VCOMP_CURVE_TF].values[7].value = 1e-4;
  part.extract();
  EXPECT_EQ(part.params[VCOMP_RP].value, 0.1);
  EXPECT_NE(part.writeModel(nullptr).find("dp    4  3 dx\nrp    3  4 .1\n.model dx"), std::string::npos);
  part.params[VCOMP_RP].value = 1e20;
  EXPECT_NE(part.writeModel(nullptr).find("dp    4  3 dx\n.model dx  D(Is=800.0E-18)\n"), std::string::npos);
}

TEST_F(Vcomp, TheClosedFormStepsGiveTheNumbersWorkedByHand) {
  vcomp part("CMP1");
  part.extract();
  EXPECT_DOUBLE_EQ(part.params[VCOMP_BF1].value, 2000);
  EXPECT_NEAR(part.params[VCOMP_BF5].value, 10345.674553820585, 1e-9);
  EXPECT_NEAR(part.params[VCOMP_RP].value, 505.050505050505, 1e-9);
  EXPECT_EQ(part.params[VCOMP_VI].value, 0);
  EXPECT_NEAR(part.params[VCOMP_TR3].value, 5.942099963423393e-07, 1e-18);
  EXPECT_NEAR(part.params[VCOMP_TF5].value, 7.0808521356305045e-09, 1e-19);
  EXPECT_NEAR(part.params[VCOMP_TR5].value, 0.0004010747071029366, 1e-15);
  EXPECT_EQ(part.supply.vcc, 5);
  EXPECT_EQ(part.supply.vee, 0);
  EXPECT_EQ(part.supply.rl, 10000);
  EXPECT_EQ(part.modified, 1);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// A parameter the user fixed keeps its value through its step and the later
// steps use it: TF5 from a fixed BF5 of 5000 is 7.07568e-9, TR5 from a
// fixed TF5 of 2e-8 is 4.010436e-4 (python3 on the step formulas).
TEST_F(Vcomp, FixedParametersKeepTheirValuesAndFeedTheLaterSteps) {
  const struct {
    int fixedParam;
    double fixedValue;
    int laterParam;
    double later;
    double tolerance;
  } rows[] = {{VCOMP_BF5, 5000, VCOMP_TF5, 7.075681461854277e-09, 1e-19},
              {VCOMP_TF5, 2e-8, VCOMP_TR5, 0.00040104361652137547, 1e-15},
              {VCOMP_BF1, 1e40, VCOMP_BF5, 10345.674553820585, 1e-9}};
  for (const auto& r : rows) {
    vcomp part("CMP1");
    part.params[r.fixedParam].value = r.fixedValue;
    part.params[r.fixedParam].fixed = 1;
    part.extract();
    // A fixed value outside its bounds is not clamped either.
    EXPECT_EQ(part.params[r.fixedParam].value, r.fixedValue) << r.fixedParam;
    EXPECT_NEAR(part.params[r.laterParam].value, r.later, r.tolerance) << r.fixedParam;
  }
}

// A list without its label skips its step with 12070 (the others run); a
// list that lacks one of its values skips its step with 12071; a value that
// is no number ends at the parameter's bound, never in the text.
TEST_F(Vcomp, BadListsStopOnlyTheirStepAndNoNumberReachesTheText) {
  {
    vcomp part("CMP1");
    part.specs->curves[VCOMP_CURVE_FD].label = "XX";
    part.extract();
    const auto& log = kstv::testdriver::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("INTERNAL ERROR: no match for spec label in fit routines"), std::string::npos);
    EXPECT_EQ(part.params[VCOMP_TR3].value, 1e-8);
    EXPECT_NEAR(part.params[VCOMP_TR5].value, 0.0004010747071029366, 1e-15);
  }
  {
    kstv::testdriver::ClearMessageBoxLog();
    vcomp part("CMP1");
    part.specs->curves[VCOMP_CURVE_TT].values[1].name = "tt";
    part.extract();
    const auto& log = kstv::testdriver::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("INTERNAL ERROR: unmatch numspdata detected"), std::string::npos);
    EXPECT_EQ(part.params[VCOMP_TF5].value, 1e-9);
  }
  const struct {
    int curve, value, param;
    double bound;
  } rows[] = {{VCOMP_CURVE_TF, 4, VCOMP_BF1, 0}, {VCOMP_CURVE_TF, 7, VCOMP_RP, 0.1},
              {VCOMP_CURVE_FD, 2, VCOMP_TR3, 1e-30}, {VCOMP_CURVE_TT, 2, VCOMP_TF5, 1e-30}};
  for (const auto& r : rows) {
    vcomp part("CMP1");
    part.specs->curves[static_cast<size_t>(r.curve)].values[r.value].value = std::nan("");
    part.extract();
    EXPECT_EQ(part.params[r.param].value, r.bound) << r.curve << " " << r.value;
    std::string text = textFrom(part.writeModel(nullptr), "*BeginParam");
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  }
}

// Each part holds its own data-sheet values: what one part's lists are set
// to does not reach a part made after it, nor its extraction.
TEST_F(Vcomp, EachPartHoldsItsOwnListValues) {
  vcomp first("CMP1");
  first.specs->curves[VCOMP_CURVE_TF].values[4].value = 1e-6;  // Ib
  vcomp second("CMP2");
  EXPECT_EQ(second.specs->curves[VCOMP_CURVE_TF].values[4].value, 2.5e-8);
  second.extract();
  EXPECT_DOUBLE_EQ(second.params[VCOMP_BF1].value, 2000);
}

// A stored part's device line decides its stages; reading and writing again
// gives the same text (a fresh part's values are whole in the parameter
// block's 3 digits; an extracted part's are rounded there, as stored).
TEST_F(Vcomp, AStoredPartKeepsItsStagesAndItsText) {
  const struct {
    int input, output;
  } rows[] = {{kVcompNpnInput, kVcompOutputToSupply}, {kVcompPnpInput, kVcompOutputGroundPin}};
  for (const auto& r : rows) {
    vcomp first("CMP4", r.input, r.output);
    const std::string text = first.writeModel(nullptr);
    vcomp second("X");
    EXPECT_EQ(second.readModel(text.c_str()), nullptr);
    EXPECT_EQ(second.inputType, r.input);
    EXPECT_EQ(second.outputType, r.output);
    EXPECT_EQ(second.deviceCode, r.output == kVcompOutputToSupply ? 12 : 22);
    EXPECT_EQ(second.writeModel(nullptr), text);
  }
}

// The traces' equations at 27 degrees: the transfer output is vcc for
// x <= 0, vcc - rl ic where the output transistor is not saturated
// (x = 1e-6: 4.8), the fixed point where it is (x = 1e-3: 0.1437716,
// x = 0.01: 0.0859988; python3, same iteration); the timing traces give
// back the measured times at x = Vod.
TEST_F(Vcomp, TheTracesFollowTheirEquationsAndPassThroughTheData) {
  vcomp part("CMP1");
  part.extract();
  double p[VCOMP_PARAM_COUNT];
  for (int i = 0; i < VCOMP_PARAM_COUNT; ++i) p[i] = part.params[i].value;
  const double T = 27 + 273.15;
  std::vector<double> x = {-0.01, -1e-9, 0, 1e-6, 1e-3, 0.01}, y;
  vcompTraceValues(VCOMP_CURVE_TF, T, p, part.supply, 0, x, y);
  ASSERT_EQ(y.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(y[static_cast<size_t>(i)], 5);
  EXPECT_NEAR(y[3], 4.8, 1e-6);
  EXPECT_NEAR(y[4], 0.14377162259810367, 1e-6);
  EXPECT_NEAR(y[5], 0.08599876901053291, 1e-6);
  const struct {
    int trace;
    double measured;
  } rows[] = {{VCOMP_CURVE_FD, 5e-7}, {VCOMP_CURVE_TT, 1e-7}, {VCOMP_CURVE_RD, 5e-4}};
  for (const auto& r : rows) {
    std::vector<double> at = {0.02}, value;
    vcompTraceValues(r.trace, T, p, part.supply, 0.1, at, value);
    ASSERT_EQ(value.size(), 1u);
    EXPECT_NEAR(value[0], r.measured, r.measured * 1e-9) << r.trace;
  }
}

// With BF5 = 30 an overdrive below 2 vt atanh(5.2 / (1e4 * 30 * 1e-4)) =
// 9.0577 mV cannot swing the output: the grid's first ten points (5 mV to
// 9.05 mV in steps of 0.45 mV) are dropped from the drawn x data and the
// trace, which start at 9.5 mV with 91 points; the default part drops none.
TEST_F(Vcomp, TheTransitionTraceDropsOverdrivesThatCannotSwitch) {
  plotRecordWindows windows;
  ASSERT_TRUE(windows.open("CMP1 - Transition Time"));
  useTracePlotWindows(&windows);
  vcomp part("CMP1");
  part.params[VCOMP_BF5].value = 30;
  EXPECT_EQ(part.getTraceData("Transition Time"), 91);
  PlotWindowData* w = windows.records(0);
  const Plot& plot = *w->plots[w->currentPlot];
  const std::vector<double> x = plot.xVariable->values.Widened(plot.xVariable->pointCount);
  const PlotTrace* trace = plot.yAxes[0]->traces[0];
  ASSERT_EQ(x.size(), 91u);
  EXPECT_EQ(trace->pointCount, 91);
  EXPECT_NEAR(x[0], 0.0095, 1e-12);
  EXPECT_NEAR(x.back(), 0.05, 1e-12);
  vcomp fresh("CMP2");
  EXPECT_EQ(fresh.getTraceData("Transition Time"), 101);
  useTracePlotWindows(nullptr);
}

// ngspice steps the inverting input of the extracted part (NPN or PNP
// stage, either output emitter) from Vst - Vod below the non-inverting one
// to Vod above it (1 V common mode, a 1 ns edge at 1 us) with the load Rl
// to +Vpwr: the output's fall through 2.5 V (half of +Vpwr) comes td =
// 500 ns after the step, within 10 % (ngspice 39 gives 541 ns).
TEST_F(Vcomp, TheSubcircuitsFallingDelayIsTheDataSheetsInNgspice) {
  KSTV_REQUIRE_TOOL(!kt::FindTool("ngspice").empty(), "ngspice");
  const struct {
    int input, output;
  } rows[] = {{kVcompNpnInput, kVcompOutputToSupply}, {kVcompNpnInput, kVcompOutputGroundPin},
              {kVcompPnpInput, kVcompOutputToSupply}};
  for (const auto& r : rows) {
    const int output = r.output;
    vcomp part("CMP1", r.input, output);
    part.extract();
    const std::string text = part.writeModel(nullptr);
    const std::size_t sub = text.find(".subckt");
    ASSERT_NE(sub, std::string::npos);
    const std::string pins = output == kVcompOutputGroundPin ? "p m vcc 0 out 0" : "p m vcc 0 out";
    const std::string deck = "comparator falling delay\nVCC vcc 0 DC 5\nVP p 0 DC 1\n"
                             "VM m 0 PULSE(0.92 1.02 1u 1n 1n 1 2)\nRL vcc out 10k\nX1 " + pins + " CMP1\n" +
                             text.substr(sub, text.find(".ends") + 6 - sub) +
                             ".control\ntran 2n 4u\nmeas tran vbefore find v(out) at=0.9u\n"
                             "meas tran vafter find v(out) at=3.9u\n"
                             "meas tran tcross when v(out)=2.5 fall=1\n.endc\n.end\n";
    kt::TestDir dir;
    dir.write("work/cmp.cir", deck);
    std::string out;
    EXPECT_GE(kt::RunCapture({kt::FindTool("ngspice"), "-b", dir.host("work/cmp.cir")}, &out, false, 60000), 0);
    double cross = 0, before = 0, after = 0;
    bool found = false;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      if (std::sscanf(line.c_str(), "tcross = %lf", &cross) == 1) found = true;
      std::sscanf(line.c_str(), "vbefore = %lf", &before);
      std::sscanf(line.c_str(), "vafter = %lf", &after);
    }
    ASSERT_TRUE(found) << deck << out;
    EXPECT_GT(before, 4.5) << out;
    EXPECT_LT(after, 0.5) << out;
    EXPECT_NEAR(cross - 1e-6, 5e-7, 5e-8) << deck << out;
  }
}

}  // namespace
