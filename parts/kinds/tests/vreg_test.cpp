// The voltage regulator kind: its subcircuit text (worked by hand), the
// closed-form steps and the current-limit fit against numbers worked by
// hand, fixed parameters, refused data, and the subcircuit run by an
// independent circuit simulator (ngspice).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/vreg.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace {

namespace kt = kstv::testing;


// 2027-01-15 08:00:00 UTC.
std::time_t vregTestClock() { return 1800000000; }

class Vreg : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    setModelTextClock(vregTestClock);
    workCopy().reset();
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    setModelTextClock(nullptr);
    workCopy().reset();
  }
};

std::string vregTextFrom(const std::string& text, const std::string& marker) {
  const size_t at = text.find(marker);
  return at == std::string::npos ? std::string() : text.substr(at);
}

// The part's text behind its spec and trace blocks, worked by hand from the
// start values: parameters in "%.3lg" form; subcircuit numbers in the
// 3-digit engineering form (8e-10 is 800.0E-12, 1000 is 1.000E3, 0.1 is
// .1, 5e-5 is 50.00E-6); ESC2 = -0.1 gives "-.1"; the last foldback
// coefficient is -1/VAF = -0.01 ("-10.00E-3").
const char* const kFreshText =
    "*BeginParam\n"
    "*VREF=1.25 (0,100,0)\n"
    "*N=2 (0.5,10,0)\n"
    "*BETA=5e-05 (0,0.0001,0)\n"
    "*VAF=100 (0,1e+06,0)\n"
    "*CPZ=1e-06 (1e-09,0.001,0)\n"
    "*RB2=200 (0,1e+06,0)\n"
    "*ESC1=5 (-1e+30,1e+30,0)\n"
    "*ESC2=-0.1 (-1e+30,1e+30,0)\n"
    "*EFB1=25 (-1e+30,1e+30,0)\n"
    "*EFB2=-1 (-1e+30,1e+30,0)\n"
    "*EFB3=0.01 (-1e+30,1e+30,0)\n"
    "*EB=100 (-1e+30,1e+30,0)\n"
    "*EndParam\n"
    "\n"
    "*DEVICE=LM1,VREG\n"
    "\n"
    "* LM1 voltage regulator \"macromodel\" subcircuit\n"
    "* created using Varad release 8.0 on 01/15/27 at 08:00\n"
    "*\n"
    "* connections:     input\n"
    "*                  |  adjustment pin\n"
    "*                  |  |   output\n"
    "*                  |  |   |\n"
    ".SUBCKT LM1       IN ADJ OUT\n"
    "*\n"
    "* POSITIVE ADJUSTABLE VOLTAGE REGULATOR\n"
    "*\n"
    "JADJ IN ADJ ADJ JADJMOD\t;ADJUSTMENT PIN CURRENT\n"
    "VREF 4 ADJ 1.25\n"
    "DBK IN 13 DMOD\n"
    "*\n"
    "* ZERO OF RIPPLE REJECTION\n"
    "*\n"
    "CBC 13 15 800.0E-12\n"
    "RBC 15 5 1.000E3\n"
    "*\n"
    "QPASS 13 5 OUT QPASSMOD\n"
    "RB1 7 6 1\n"
    "RB2 6 5 200\n"
    "*\n"
    "* CURRENT LIMITING\n"
    "*\n"
    "DSC 6 11 DMOD\n"
    "ESC 11 OUT VALUE={5-.1*V(6,5)*V(13,5)}\n"
    "*\n"
    "* FOLDBACK CURRENT\n"
    "*\n"
    "DFB 6 12 DMOD\n"
    "EFB 12 OUT VALUE={25-1*V(13,5)+10.00E-3*V(13,5)*V(13,5)\n"
    "+ -10.00E-3*V(13,5)*V(6,5)}\n"
    "*\n"
    "EB 7 OUT 8 OUT 100\n"
    "*\n"
    "* ZERO OF OUTPUT IMPEDANCE\n"
    "*\n"
    "RP 9 8 100\n"
    "CPZ 10 OUT 1.000E-6\n"
    "*\n"
    "DPU 10 OUT DMOD\t;POWER-UP CLAMPLING DIODE\n"
    "RZ 8 10 .1\n"
    "EP 9 OUT 4 OUT 100\n"
    "RI OUT 4 100MEG\n"
    "*\n"
    ".MODEL QPASSMOD NPN (IS=30F BF=50 VAF=100 NF=2)\n"
    ".MODEL JADJMOD NJF (BETA=50.00E-6 VTO=-1)\n"
    ".MODEL DMOD D (IS=30F N=2)\n"
    ".ENDS\n"
    "*$\n";

TEST_F(Vreg, AFreshPartHasItsCodesAndWritesTheSubcircuitWorkedByHand) {
  vreg part("lm1");
  EXPECT_EQ(9, part.kind);
  EXPECT_EQ(13, part.deviceCode);
  EXPECT_EQ(1, part.polarity);
  ASSERT_EQ(VREG_PARAM_COUNT, part.paramCount);
  ASSERT_EQ(4, part.specs->count);
  const std::string text = part.writeModel(nullptr);
  EXPECT_EQ(kFreshText, vregTextFrom(text, "*BeginParam"));
  EXPECT_EQ(0u, text.find("*BeginSpec\n*RV: Vref=1.25 Dropout=3 Vi-Vo max=40 IOmin=10.000E-3\n")) << text;
}

// The steps with the start values, worked by hand (python3):
// N = (3 + vt ln(0.02 * 0.01 / 3e-14)) / (2 vt ln(0.01 / 3e-14)) = 2.612105259;
// VAF = 10^3.5 * 0.5 * 0.01 = 15.8113883; CPZ = 1 / (2 pi 100 1000) =
// 1.591549431e-6; RB2 = 50 vt / 0.01 - 1 = 128.3209319.
TEST_F(Vreg, TheClosedFormStepsGiveTheNumbersWorkedByHand) {
  vreg part("LM1");
  EXPECT_EQ(1, part.extract());
  EXPECT_NEAR(part.params[VREG_VREF].value, 1.25, 1e-12);
  EXPECT_NEAR(part.params[VREG_N].value, 2.612105259111633, 1e-9);
  EXPECT_NEAR(part.params[VREG_BETA].value, 5e-5, 1e-18);
  EXPECT_NEAR(part.params[VREG_VAF].value, 15.811388300841898, 1e-9);
  EXPECT_NEAR(part.params[VREG_CPZ].value, 1.5915494309189533e-06, 1e-15);
  EXPECT_NEAR(part.foldbackVV, -1 / 15.811388300841898, 1e-12);
  EXPECT_DOUBLE_EQ(part.ioMin, 0.01);
  // No current-limit points: that step leaves its parameters alone.
  EXPECT_EQ(part.params[VREG_RB2].value, 200);
  EXPECT_EQ(part.params[VREG_EB].value, 100);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// The current-limit fit on points of Iofb = 2 - 0.04 V - 0.001 V^2; the
// parameters follow from b = (2, -0.04, -0.001) by the step's formulas,
// with u = 50, ioMax = 2, N = 2.612105259 and RB2 = 128.3209319 worked
// by hand (python3): v = N vt ln(u ioMax / ((u + 1) 3e-14)) = 2.149145273;
// EFB1, EFB2, EFB3 and EB as listed below.
TEST_F(Vreg, TheCurrentLimitFitRecoversTheQuadraticAndItsSources) {
  vreg part("LM1");
  const double xs[] = {0, 5, 10, 20, 30};
  double ys[5];
  for (int i = 0; i < 5; ++i) ys[i] = 2 - 0.04 * xs[i] - 0.001 * xs[i] * xs[i];
  part.specs->setPoints(VREG_CURVE_CL, xs, ys, 5);
  part.extract();
  const double rb2 = 128.3209319227573;
  EXPECT_NEAR(part.params[VREG_RB2].value, rb2, 1e-9);
  EXPECT_NEAR(part.params[VREG_ESC1].value, rb2 * 2 * 0.02, 1e-9);
  EXPECT_NEAR(part.params[VREG_ESC2].value, -1 / 15.811388300841898, 1e-12);
  EXPECT_NEAR(part.params[VREG_EFB1].value, 4.644173399573099, 1e-3);
  EXPECT_NEAR(part.params[VREG_EFB2].value, -0.12471917148316719, 1e-4);
  EXPECT_NEAR(part.params[VREG_EFB3].value, -0.0025664186384551455, 1e-5);
  EXPECT_NEAR(part.params[VREG_EB].value, 7.181338682072768, 1e-9);
  EXPECT_EQ(1, part.specs->curves[VREG_CURVE_CL].fitted);
}

// Parameters the user fixed keep their value through every step, and the
// later formulas use it: VAF fixed at 50 gives ESC2 = -1/50 and the
// foldback coefficient -1/50 ("-20.00E-3"); N fixed at 3 stays 3 and
// enters EB = (RB2 ioMax / 51 + v) / 1 with v = 3 vt ln(100 / (51 * 3e-14))
// = 2.468291, RB2 = 128.3209319 (python3): EB = 7.500484.
TEST_F(Vreg, FixedParametersKeepTheirValuesAndFeedTheLaterFormulas) {
  vreg part("LM1");
  part.params[VREG_VAF] = {"VAF", 50, 0, 0, 1e6, 1, VREG_CURVE_OI};
  part.params[VREG_N] = {"N", 3, 0, 0.5, 10, 1, VREG_CURVE_RV};
  const double xs[] = {0, 10, 20};
  const double ys[] = {1.5, 1.2, 0.8};
  part.specs->setPoints(VREG_CURVE_CL, xs, ys, 3);
  part.extract();
  EXPECT_EQ(part.params[VREG_VAF].value, 50);
  EXPECT_EQ(part.params[VREG_N].value, 3);
  EXPECT_NEAR(part.params[VREG_ESC2].value, -0.02, 1e-15);
  EXPECT_NEAR(part.params[VREG_EB].value, 7.500484377302564, 1e-9);
  const std::string text = part.writeModel(nullptr);
  EXPECT_NE(text.find("\n+ -20.00E-3*V(13,5)*V(6,5)}\n"), std::string::npos) << text;
  EXPECT_NE(text.find("*VAF=50 (0,1e+06,1)\n"), std::string::npos);
}

// A part read back from its text writes the same text: the last foldback
// coefficient follows the stored VAF (here 10^(60 * 0.05) * 0.5 * 1 = 500,
// so -1/500 = "-2.000E-3"), not the start value -0.02 ("-20.00E-3").
// CPZ is fixed so that every value survives its 3-digit stored form.
TEST_F(Vreg, APartReadBackWritesTheSameText) {
  vreg part("LM1");
  part.params[VREG_CPZ].fixed = 1;
  specValue* oi = part.specs->curves[VREG_CURVE_OI].values;
  oi[0].value = 1;   // Zout
  oi[2].value = 60;  // RR
  oi[4].value = 0.5; // IO
  ASSERT_EQ(1, part.impedanceStep());
  EXPECT_EQ(part.params[VREG_VAF].value, 500);
  EXPECT_EQ(part.params[VREG_CPZ].value, 1e-6);
  const std::string first = part.writeModel(nullptr);
  EXPECT_NE(first.find("\n+ -2.000E-3*V(13,5)*V(6,5)}\n"), std::string::npos) << first;
  vreg again("LM1");
  again.readModel(first.c_str());
  EXPECT_EQ(again.foldbackVV, -0.02);
  EXPECT_EQ(first, again.writeModel(nullptr));

  // An IO of 0 gives VAF = 0: the step leaves foldbackVV at -1/500, but a
  // part read back only has the start value -0.02, so both write that.
  oi[4].value = 0;
  ASSERT_EQ(1, part.impedanceStep());
  EXPECT_EQ(part.params[VREG_VAF].value, 0);
  const std::string second = part.writeModel(nullptr);
  EXPECT_NE(second.find("\n+ -20.00E-3*V(13,5)*V(6,5)}\n"), std::string::npos) << second;
  vreg third("LM1");
  third.readModel(second.c_str());
  EXPECT_EQ(second, third.writeModel(nullptr));
}

// IOmin = 0 has no logarithm: the reference step is refused with a message
// and changes nothing; NaN from the data is out of range and the clamp
// puts the bound in its place, so the text carries no "nan".
TEST_F(Vreg, RefusedAndNonNumericDataNeverReachTheModelText) {
  {
    vreg part("LM1");
    part.specs->curves[VREG_CURVE_RV].values[3].value = 0;
    part.specs->curves[VREG_CURVE_RV].values[0].value = 5;
    part.extract();
    const auto& log = kstv::testdriver::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("IOmin must be greater than 0: the reference step was skipped"), std::string::npos);
    EXPECT_EQ(part.params[VREG_N].value, 2);
    EXPECT_EQ(part.params[VREG_VREF].value, 1.25);
  }
  const struct {
    int value;         // named value of the OI list set to NaN
    int param;         // the parameter it reaches
    double clamped;    // its lower bound
  } rows[] = {{1, VREG_CPZ, 1e-9}, {2, VREG_VAF, 0}, {4, VREG_VAF, 0}};
  for (const auto& r : rows) {
    vreg part("LM1");
    part.specs->curves[VREG_CURVE_OI].values[r.value].value = std::nan("");
    part.extract();
    EXPECT_EQ(part.params[r.param].value, r.clamped) << r.value;
    std::string text = vregTextFrom(part.writeModel(nullptr), "*BeginParam");
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  }
}

// A curve whose named values are not the step's count stops that step with
// 12071: the step's parameter keeps its start value (each step here would
// change it: N to 2.61, BETA to 2e-5, VAF to 15.8, RB2 to 128).
TEST_F(Vreg, ACurveWithTheWrongNumberOfNamedValuesStopsItsStep) {
  const struct {
    int curve;
    int param;
    double start;
  } rows[] = {{VREG_CURVE_RV, VREG_N, 2}, {VREG_CURVE_PC, VREG_BETA, 5e-5},
              {VREG_CURVE_OI, VREG_VAF, 100}, {VREG_CURVE_CL, VREG_RB2, 200}};
  for (const auto& r : rows) {
    kstv::testdriver::ClearMessageBoxLog();
    vreg part("LM1");
    part.specs->curves[VREG_CURVE_PC].values[0].value = 2e-5;
    const double xs[] = {1, 5, 10}, ys[] = {1, 1.5, 1};
    part.specs->setPoints(VREG_CURVE_CL, xs, ys, 3);
    part.specs->curves[static_cast<size_t>(r.curve)].valueCount -= 1;
    part.extract();
    const auto& log = kstv::testdriver::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u) << r.curve;
    EXPECT_NE(log[0].find("INTERNAL ERROR: unmatch numspdata detected"), std::string::npos) << log[0];
    EXPECT_EQ(part.params[r.param].value, r.start) << r.curve;
  }
}

// The traces' equations at points worked by hand: the output impedance at
// the zero frequency is sqrt(2) zout; far above the knee the reference
// trace reaches VREF and the adjustment current BETA; below 0 V the
// voltage traces are 0. A new "Vi-Vo max" moves the voltage traces' end.
TEST_F(Vreg, TheTracesFollowTheirEquationsAndTheInputVoltageRange) {
  vreg part("LM1");
  double p[VREG_PARAM_COUNT];
  for (int i = 0; i < VREG_PARAM_COUNT; ++i) p[i] = part.params[i].value;
  const double T = 300.15;
  part.takeNamedValues();
  const struct {
    int trace;
    double x, y, tolerance;
  } rows[] = {{VREG_CURVE_OI, 1000, std::sqrt(2.0) * 0.01, 1e-12},
              {VREG_CURVE_OI, 10, std::sqrt(1e-4 + 1) * 0.01, 1e-12},
              {VREG_CURVE_RV, 40, 1.25, 1e-6},
              {VREG_CURVE_RV, -1, 0, 0},
              {VREG_CURVE_PC, 40, 5e-5, 1e-12},
              {VREG_CURVE_PC, -1, 0, 0},
              {VREG_CURVE_CL, -1, 0, 0}};
  for (const auto& r : rows) {
    std::vector<double> x{r.x}, y;
    vregTraceValues(r.trace, T, p, x, y, part);
    ASSERT_EQ(y.size(), 1u);
    EXPECT_NEAR(y[0], r.y, r.tolerance) << r.trace << " " << r.x;
  }
  part.specs->curves[VREG_CURVE_RV].values[2].value = 25;
  part.takeNamedValues();
  for (int i : {VREG_CURVE_RV, VREG_CURVE_PC, VREG_CURVE_CL}) EXPECT_EQ(part.specs->traces[i].xMax, 25) << i;
  EXPECT_EQ(part.specs->traces[VREG_CURVE_OI].xMax, 1e6);
}

// The output-to-adjustment voltage the subcircuit gives in ngspice (an
// independent simulator), the adjustment pin grounded and 10 V in: within
// 1 % of Vref at IOmin (10 mA) and at the rated current IO (0.5 A), for
// the fresh part and for extracted ones with their own Vref and
// current-limit table.
TEST_F(Vreg, TheSubcircuitHoldsItsReferenceInNgspice) {
  const struct {
    double vref;
    bool extract;
  } rows[] = {{1.25, false}, {1.25, true}, {1.3, true}};
  for (const auto& r : rows) {
    vreg part("LM1");
    if (r.extract) {
      part.specs->curves[VREG_CURVE_RV].values[0].value = r.vref;
      const double xs[] = {0, 10, 20, 30};
      const double ys[] = {2.2, 2.0, 1.5, 0.8};
      part.specs->setPoints(VREG_CURVE_CL, xs, ys, 4);
      part.extract();
    }
    kt::TestDir dir;
    // The subcircuit's DC equations have more than one solution (the
    // operating-point search may land on one with the pass transistor
    // off); the input ramped up from 0 V, as a regulator is powered,
    // reaches the working one.
    std::string deck = "regulator\n" + part.writeModel(nullptr) + "\nVIN IN 0 PWL(0 0 1m 10)\nX1 IN 0 OUT LM1\n";
    std::string runs = ".control\n";
    for (double load : {0.01, 0.5}) {
      char line[160];
      std::snprintf(line, sizeof line, "alter ILOAD dc = %g\ntran 10u 5m\nprint v(out)[length(v(out))-1]\n", load);
      runs += line;
    }
    dir.write("work/reg.cir", deck + "ILOAD OUT 0 DC 0\n" + runs + ".endc\n.end\n");
    std::string out;
    EXPECT_GE(kt::RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/reg.cir")}, &out, false, 60000), 0);
    std::vector<double> volts;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      double v = 0;
      const size_t at = line.find("] = ");
      if (line.rfind("v(out)[", 0) == 0 && at != std::string::npos && std::sscanf(line.c_str() + at + 4, "%lf", &v) == 1)
        volts.push_back(v);
    }
    ASSERT_EQ(volts.size(), 2u) << out;
    for (double v : volts) EXPECT_NEAR(v, r.vref, 0.01 * r.vref) << r.vref << " " << r.extract;
  }
}

}  // namespace
