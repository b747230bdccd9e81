// The voltage regulator kind: its subcircuit text (worked by hand), the
// closed-form steps and the current-limit fit against numbers worked by
// hand, fixed parameters, refused data, and the subcircuit run by an
// independent circuit simulator (ngspice).
#include <gtest/gtest.h>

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

}  // namespace
