// The operational amplifier kind: its subcircuit texts (worked by hand),
// the closed-form steps against numbers worked by hand, fixed parameters,
// refused data, a stored part read back, the traces' equations, and the
// subcircuit's open-loop response in an independent circuit simulator
// (ngspice).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/opamp.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace {

namespace kt = kstv::testing;

// 2027-01-15 08:00:00 UTC.
std::time_t opampTestClock() { return 1800000000; }

class Opamp : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    setModelTextClock(opampTestClock);
    workCopy().reset();
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    setModelTextClock(nullptr);
    workCopy().reset();
    kstv::testdriver::ClearMessageBoxLog();
  }
};

std::string textFrom(const std::string& text, const std::string& marker) {
  const size_t at = text.find(marker);
  return at == std::string::npos ? std::string() : text.substr(at);
}

void setValue(opamp& part, int curve, int value, double v) {
  part.specs->curves[static_cast<size_t>(curve)].values[value].value = v;
}

// The subcircuits of fresh parts, worked by hand from the start values.
// Numbers in the engineering form with 4 decimals of the mantissa, its
// zeros dropped only without an exponent: 8.6e-12 "8.6000E-12", 3e-11
// "30.000E-12", 1e5 "100.00E3", 50 "50"; GB x 1e5 = 42.4e6 "42.400E6" and
// with one digit "42E6"; 8e-16 with 6 digits "800.0000E-18"; the "vlp"
// source Ios x 1e3 = 20.
const char* const kBipolarInternal =
    "*DEVICE=A741,OPAMP,NPN,INT\n"
    "\n"
    "* A741 operational amplifier \"macromodel\" subcircuit\n"
    "* created using Varad release 8.0 on 01/15/27 at 08:00\n"
    "* connections:   non-inverting input\n"
    "*                | inverting input\n"
    "*                | | positive power supply\n"
    "*                | | | negative power supply\n"
    "*                | | | | output\n"
    "*                | | | | |\n"
    ".subckt A741     1 2 3 4 5\n"
    "*\n"
    "  c1   11 12 8.6000E-12\n"
    "  c2    6  7 30.000E-12\n"
    "  dc    5 53 dy\n"
    "  de   54  5 dy\n"
    "  dlp  90 91 dx\n"
    "  dln  92 90 dx\n"
    "  dp    4  3 dx\n"
    "  egnd 99  0 poly(2) (3,0) (4,0) 0 .5 .5\n"
    "  fb    7 99 poly(5) vb vc ve vlp vln 0 42.400E6 -1E3 1E3 42E6 -42E6\n"
    "  ga    6  0 11 12 188.00E-6\n"
    "  gcm   0  6 10 99 1.8800E-9\n"
    "  iee  10  4 dc 15.000E-6\n"
    "  hlim 90  0 vlim 1K\n"
    "  q1   11  2 13 qx1\n"
    "  q2   12  1 14 qx2\n"
    "  r2    6  9 100.00E3\n"
    "  rc1   3 11 5.3000E3\n"
    "  rc2   3 12 5.3000E3\n"
    "  re1  13 10 1.8000E3\n"
    "  re2  14 10 1.8000E3\n"
    "  ree  10 99 13.000E6\n"
    "  ro1   8  5 50\n"
    "  ro2   7 99 25\n"
    "  rp    3  4 18.000E3\n"
    "  vb    9  0 dc 0\n"
    "  vc    3 53 dc 2\n"
    "  ve   54  4 dc 2\n"
    "  vlim  7  8 dc 0\n"
    "  vlp  91  0 dc 20\n"
    "  vln   0 92 dc 20\n"
    ".model dx D(Is=800.00E-18)\n"
    ".model dy D(Is=800.00E-18 Rs=1m Cjo=10p)\n"
    ".model qx1 NPN(Is=800.00E-18 Bf=75)\n"
    ".model qx2 NPN(Is=800.0000E-18 Bf=75)\n"
    ".ends\n"
    "*$\n";

// External compensation with a PNP pair: seven pins and their legend, no
// c2, the tail source from the positive supply, the loads to the negative.
const char* const kBipolarExternal =
    "*DEVICE=A101,OPAMP,PNP,EXT\n"
    "\n"
    "* A101 operational amplifier \"macromodel\" subcircuit\n"
    "* created using Varad release 8.0 on 01/15/27 at 08:00\n"
    "* connections:   non-inverting input\n"
    "*                | inverting input\n"
    "*                | | positive power supply\n"
    "*                | | | negative power supply\n"
    "*                | | | | output\n"
    "*                | | | | |  compensation\n"
    "*                | | | | | / \\\n"
    ".subckt A101     1 2 3 4 5 6 7\n"
    "*\n"
    "  c1   11 12 8.6000E-12\n"
    "  dc    5 53 dy\n"
    "  de   54  5 dy\n"
    "  dlp  90 91 dx\n"
    "  dln  92 90 dx\n"
    "  dp    4  3 dx\n"
    "  egnd 99  0 poly(2) (3,0) (4,0) 0 .5 .5\n"
    "  fb    7 99 poly(5) vb vc ve vlp vln 0 42.400E6 -1E3 1E3 42E6 -42E6\n"
    "  ga    6  0 11 12 188.00E-6\n"
    "  gcm   0  6 10 99 1.8800E-9\n"
    "  iee   3 10 dc 15.000E-6\n"
    "  hlim 90  0 vlim 1K\n"
    "  q1   11  2 13 qx1\n"
    "  q2   12  1 14 qx2\n"
    "  r2    6  9 100.00E3\n"
    "  rc1   4 11 5.3000E3\n"
    "  rc2   4 12 5.3000E3\n"
    "  re1  13 10 1.8000E3\n"
    "  re2  14 10 1.8000E3\n"
    "  ree  10 99 13.000E6\n"
    "  ro1   8  5 50\n"
    "  ro2   7 99 25\n"
    "  rp    3  4 18.000E3\n"
    "  vb    9  0 dc 0\n"
    "  vc    3 53 dc 2\n"
    "  ve   54  4 dc 2\n"
    "  vlim  7  8 dc 0\n"
    "  vlp  91  0 dc 20\n"
    "  vln   0 92 dc 20\n"
    ".model dx D(Is=800.00E-18)\n"
    ".model dy D(Is=800.00E-18 Rs=1m Cjo=10p)\n"
    ".model qx1 PNP(Is=800.00E-18 Bf=75)\n"
    ".model qx2 PNP(Is=800.0000E-18 Bf=75)\n"
    ".ends\n"
    "*$\n";

// The JFET input stage from its own table: GB x 1e5 = 123e6 "123.00E6",
// one digit "120E6"; C2 1e-11 "10.000E-12"; ISS 5e-6 "5.0000E-6"; RD 16000
// "16.000E3"; RSS 4e7 "40.000E6"; BETA 0.00079 "790.00E-6"; IS1 = IS2 =
// 1.5e-11 "15.000E-12"; the thresholds -1 with 6 digits "-1".
const char* const kJfetInternal =
    "*DEVICE=J411,OPAMP,NJF,INT\n"
    "\n"
    "* J411 operational amplifier \"macromodel\" subcircuit\n"
    "* created using Varad release 8.0 on 01/15/27 at 08:00\n"
    "* connections:   non-inverting input\n"
    "*                | inverting input\n"
    "*                | | positive power supply\n"
    "*                | | | negative power supply\n"
    "*                | | | | output\n"
    "*                | | | | |\n"
    ".subckt J411     1 2 3 4 5\n"
    "*\n"
    "  c1   11 12 8.6000E-12\n"
    "  c2    6  7 10.000E-12\n"
    "  dc    5 53 dy\n"
    "  de   54  5 dy\n"
    "  dlp  90 91 dx\n"
    "  dln  92 90 dx\n"
    "  dp    4  3 dx\n"
    "  egnd 99  0 poly(2) (3,0) (4,0) 0 .5 .5\n"
    "  fb    7 99 poly(5) vb vc ve vlp vln 0 123.00E6 -1E3 1E3 120E6 -120E6\n"
    "  ga    6  0 11 12 63.000E-6\n"
    "  gcm   0  6 10 99 630.00E-12\n"
    "  iss  10  4 dc 5.0000E-6\n"
    "  hlim 90  0 vlim 1K\n"
    "  j1   11  2 10 jx1\n"
    "  j2   12  1 10 jx2\n"
    "  r2    6  9 100.00E3\n"
    "  rd1   3 11 16.000E3\n"
    "  rd2   3 12 16.000E3\n"
    "  ro1   8  5 50\n"
    "  ro2   7 99 25\n"
    "  rp    3  4 18.000E3\n"
    "  rss  10 99 40.000E6\n"
    "  vb    9  0 dc 0\n"
    "  vc    3 53 dc 2\n"
    "  ve   54  4 dc 2\n"
    "  vlim  7  8 dc 0\n"
    "  vlp  91  0 dc 20\n"
    "  vln   0 92 dc 20\n"
    ".model dx D(Is=800.00E-18)\n"
    ".model dy D(Is=800.00E-18 Rs=1m Cjo=10p)\n"
    ".model jx1 NJF(Is=15.000E-12 Beta=790.00E-6 Vto=-1)\n"
    ".model jx2 NJF(Is=15.000E-12 Beta=790.00E-6 Vto=-1)\n"
    ".ends\n"
    "*$\n";

TEST_F(Opamp, FreshPartsWriteTheSubcircuitsWorkedByHand) {
  const struct {
    const char* name;
    int technology, inputType, compensation;
    int deviceCode;
    const char* subcircuit;
  } rows[] = {{"a741", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL, 10, kBipolarInternal},
              {"A101", OPAMP_BIPOLAR, OPAMP_PNP, OPAMP_EXTERNAL, 11, kBipolarExternal},
              {"J411", OPAMP_JFET, OPAMP_NJF, OPAMP_INTERNAL, 10, kJfetInternal}};
  for (const auto& r : rows) {
    opamp part(r.name, r.technology, r.inputType, r.compensation);
    EXPECT_EQ(part.kind, 7);
    EXPECT_EQ(part.polarity, 1);
    EXPECT_EQ(part.deviceCode, r.deviceCode) << r.name;
    ASSERT_EQ(part.paramCount, OPAMP_PARAM_COUNT);
    ASSERT_EQ(part.specs->count, 4);
    EXPECT_EQ(textFrom(part.writeModel(nullptr), "*DEVICE="), r.subcircuit) << r.name;
  }
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// The parameter block in "%.5lg" form and the lists' start values; a JFET
// part starts with its own Cc and Ib and its own parameter names.
TEST_F(Opamp, TheParameterBlockAndListsHoldEachInputStagesStartValues) {
  opamp bipolar("A741", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
  const std::string text = bipolar.writeModel(nullptr);
  EXPECT_EQ(text.find("*BeginSpec\n"
                      "*LS: +Vpwr=15 -Vpwr=-15 +Vout=13 -Vout=-13 +SR=500.00E3 -SR=500.00E3 Pd=50.000E-3\n"
                      "*OG: Cc=30.000E-12 Ib=100.00E-9 Av-dc=200.00E3 f-0db=1.0000E6 CMRR=100.00E3 Ibos=0 Vos=0\n"
                      "*OP: Phi=60\n"
                      "*MS: Ro-dc=75 Ro-ac=50 Ios=20.000E-3\n"
                      "*EndSpec\n"),
            0u)
      << text;
  EXPECT_NE(text.find("\n*BeginParam\n"
                      "*VC=2 (1e-06,1e+30,0)\n"
                      "*VE=2 (1e-06,1e+30,0)\n"
                      "*BF1=75 (1e-30,1e+30,0)\n"
                      "*BF2=75 (1e-30,1e+30,0)\n"
                      "*IS2=8e-16 (1e-30,1e+30,0)\n"
                      "*C2=3e-11 (1e-30,1e+30,0)\n"
                      "*CEE=0 (0,1e+30,0)\n"
                      "*GA=0.000188 (1e-30,1e+30,0)\n"
                      "*GCM=1.88e-09 (1e-30,1e+30,0)\n"
                      "*IEE=1.5e-05 (1e-30,1e+30,0)\n"
                      "*RC=5300 (1e-30,1e+30,0)\n"
                      "*RE=1800 (1e-30,1e+30,0)\n"
                      "*REE=1.3e+07 (1e-30,1e+30,0)\n"
                      "*RP=18000 (1e-30,1e+30,0)\n"
                      "*C1=8.6e-12 (1e-30,1e+30,0)\n"
                      "*RO1=50 (1e-30,1e+30,0)\n"
                      "*RO2=25 (1e-30,1e+30,0)\n"
                      "*GB=424 (1e-30,1e+30,0)\n"
                      "*IS1=8e-16 (1e-30,1e+30,0)\n"
                      "*EndParam\n\n*DEVICE="),
            std::string::npos)
      << text;
  opamp jfet("J411", OPAMP_JFET, OPAMP_PJF, OPAMP_EXTERNAL);
  const std::string jtext = jfet.writeModel(nullptr);
  EXPECT_NE(jtext.find("*OG: Cc=10.000E-12 Ib=30.000E-12 Av-dc"), std::string::npos) << jtext;
  EXPECT_EQ(jtext.find("*BF1="), std::string::npos) << jtext;
  EXPECT_NE(jtext.find("\n*BETA=0.00079 (1e-30,1e+30,0)\n*VTO1=-1 (-1e+30,1e+30,0)\n"), std::string::npos) << jtext;
  EXPECT_NE(jtext.find("\n*CSS=0 (1e-30,1e+30,0)\n"), std::string::npos) << jtext;
  EXPECT_NE(jtext.find("\n*RD=16000 (1e-30,1e+30,0)\n*VTO2=-1 (-1e+30,1e+30,0)\n*RSS=4e+07"), std::string::npos);
  // Each part holds its own named values: the JFET's Cc is not the
  // bipolar part's.
  EXPECT_EQ(bipolar.specs->curves[OPAMP_CURVE_OG].values[0].value, 3e-11);
}

// Unequal slew rates, an offset current and an offset voltage (+SR 1e6,
// Ibos 2e-8, Vos 1 mV), the other values the start ones; worked by hand:
// IC = 1e6 x 3e-11 / 2 = 1.5e-5; CEE = 2 IC / 5e5 - Cc = 3e-11; BF1 =
// IC / 1.1e-7 = 136.3636, BF2 = IC / 0.9e-7 = 166.6667; IS2 = 8e-16
// exp(1e-3 / Vt) = 8.31537e-16; IEE = (167.667/166.667 + 137.364/136.364)
// IC = 3.02e-5; REE = 200 / IEE = 6.62252e6; RC = 1 / (2 pi 1e6 3e-11) =
// 5305.1648; RE = (303.03/305.03) (RC - Vt/IC) = 3557.4068; RP = 900 /
// (0.05 - 30 IC - 15 IEE) = 18331.0589; GA = 1/RC; GCM = GA / 1e5; C1 =
// tan 30 deg x C2 / 2 = 8.66025e-12 (IS2 with 6 decimals of the mantissa:
// "831.5365E-18"; a threshold of -1.0005 "-1.0005"); VC = VE = 2 + Vt ln(1.25e15 x 0.02) =
// 2.7979075; RO2 = 25; GB = 2e5 RC / (25 x 1e5) = 424.41318.
// The JFET part with the same data: IS1 = Ibos/4 + Ib/2 = 5.5e-8, IS2 =
// 4.5e-8, VTO1 = -0.9995, VTO2 = -1.0005, CSS = 3e-11, ISS = 3e-5, BETA =
// GA^2 / (2 ISS) = 5.92176e-4 (each JFET's transconductance then is GA),
// RSS = 200 / ISS, RP = 900 / 0.05 = 18000. (Rechecked with python3.)
TEST_F(Opamp, TheClosedFormStepsGiveTheNumbersWorkedByHand) {
  const struct {
    int technology;
    double expected[OPAMP_PARAM_COUNT];
    const char* lines[3];
  } rows[] = {
      {OPAMP_BIPOLAR,
       {2.7979074844209713, 2.7979074844209713, 136.36363636363637, 166.66666666666669, 8.315365287503963e-16,
        3e-11, 3e-11, 0.000188495559216, 1.88495559216e-09, 3.0200000000000006e-05, 5305.164769712609,
        3557.4067925781624, 6622516.556291389, 18331.05892417052, 8.660254037878408e-12, 50, 25,
        424.41318157700874, 8e-16},
       {"  cee  10 99 30.000E-12\n", "  ree  10 99 6.6225E6\n", ".model qx2 NPN(Is=831.5365E-18 Bf=166.67)\n"}},
      {OPAMP_JFET,
       {2.7979074844209713, 2.7979074844209713, 0.0005921762640692092, -0.9995, 4.5e-08, 3e-11, 3e-11,
        0.000188495559216, 1.88495559216e-09, 3e-05, 5305.164769712609, -1.0005, 6666666.666666666, 18000.0,
        8.660254037878408e-12, 50, 25, 424.41318157700874, 5.5e-08},
       {"  css  10 99 30.000E-12\n", "  rss  10 99 6.6667E6\n",
        ".model jx2 NJF(Is=45.000E-9 Beta=592.18E-6 Vto=-1.0005)\n"}},
  };
  for (const auto& r : rows) {
    opamp part("A1", r.technology, r.technology == OPAMP_BIPOLAR ? OPAMP_NPN : OPAMP_NJF, OPAMP_INTERNAL);
    setValue(part, OPAMP_CURVE_LS, 4, 1e6);
    setValue(part, OPAMP_CURVE_OG, 0, 3e-11);
    setValue(part, OPAMP_CURVE_OG, 1, 1e-7);
    setValue(part, OPAMP_CURVE_OG, 5, 2e-8);
    setValue(part, OPAMP_CURVE_OG, 6, 1e-3);
    EXPECT_EQ(part.extract(), 1);
    for (int i = 0; i < OPAMP_PARAM_COUNT; ++i)
      EXPECT_NEAR(part.params[i].value, r.expected[i], 1e-9 * std::fabs(r.expected[i]))
          << part.params[i].name << " " << r.technology;
    EXPECT_DOUBLE_EQ(part.avdc, 2e5);
    EXPECT_DOUBLE_EQ(part.srPos, 1e6);
    EXPECT_DOUBLE_EQ(part.vneg, -15);
    const std::string text = part.writeModel(nullptr);
    for (const char* line : r.lines) EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_EQ(part.modified, 1);
  }
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// The start data: equal slew rates give no tail capacitor and no offset
// voltage equal input devices. A bipolar CEE stays 0 and its line is left
// out; the JFET table's lower bound of CSS is 1e-30, to which the closing
// clamp lifts it, so its line carries that bound.
TEST_F(Opamp, EqualSlewRatesAndNoOffsetGiveNoTailCapacitorAndEqualInputDevices) {
  opamp bipolar("A741", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
  bipolar.extract();
  EXPECT_EQ(bipolar.params[OPAMP_CEE].value, 0);
  EXPECT_EQ(bipolar.params[OPAMP_IS2].value, bipolar.params[OPAMP_IS1].value);
  const std::string text = bipolar.writeModel(nullptr);
  EXPECT_EQ(text.find("  cee "), std::string::npos);
  // VC = VE = 15 - 13 + Vt ln(1.25e15 x 0.02) = 2.7979075.
  EXPECT_NEAR(bipolar.params[OPAMP_VC].value, 2.7979074844209713, 1e-12);
  EXPECT_NEAR(bipolar.params[OPAMP_VE].value, 2.7979074844209713, 1e-12);
  opamp jfet("J411", OPAMP_JFET, OPAMP_NJF, OPAMP_INTERNAL);
  jfet.extract();
  EXPECT_EQ(jfet.params[OPAMP_BF2].value, -1);
  EXPECT_EQ(jfet.params[OPAMP_RE].value, -1);
  EXPECT_EQ(jfet.params[OPAMP_CEE].value, 1e-30);
  EXPECT_NE(jfet.writeModel(nullptr).find("  css  10 99 1.0000E-30\n"), std::string::npos);
}

// Fixed parameters keep their values through every step, and the later
// formulas use them: BF1 = 100 gives IEE = (76/75 + 101/100) x 7.5e-6 =
// 1.5175e-5 and RE = (175/177) (RC - Vt / 7.5e-6); RC = 1e4 gives GA = 1e-4
// and GB = 2e5 x 1e4 / (25 x 1e5) = 800; VC = 3 stays through the LS and
// MS steps. A JFET's fixed RD = 1e4 gives GA = 1e-4 and, with its own Cc
// of 1e-11 (ID = 2.5e-6, ISS = 5e-6), BETA = 1e-8 / (2 x 5e-6) = 1e-3.
TEST_F(Opamp, FixedParametersKeepTheirValuesAndTheLaterFormulasUseThem) {
  opamp bipolar("A741", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
  const struct { int param; double value; } fixedOnes[] = {{OPAMP_BF1, 100}, {OPAMP_RC, 1e4}, {OPAMP_VC, 3}};
  for (const auto& f : fixedOnes) {
    bipolar.params[f.param].value = f.value;
    bipolar.params[f.param].fixed = 1;
  }
  bipolar.extract();
  EXPECT_EQ(bipolar.params[OPAMP_BF1].value, 100);
  EXPECT_EQ(bipolar.params[OPAMP_RC].value, 1e4);
  EXPECT_EQ(bipolar.params[OPAMP_VC].value, 3);
  EXPECT_NEAR(bipolar.params[OPAMP_BF2].value, 75, 1e-9);
  EXPECT_NEAR(bipolar.params[OPAMP_IEE].value, 1.5175e-5, 1e-15);
  EXPECT_NEAR(bipolar.params[OPAMP_RE].value, 175.0 / 177.0 * (1e4 - 0.02586418638455146 / 7.5e-6), 1e-8);
  EXPECT_NEAR(bipolar.params[OPAMP_GA].value, 1e-4, 1e-16);
  EXPECT_NEAR(bipolar.params[OPAMP_GB].value, 800, 1e-9);
  EXPECT_NEAR(bipolar.params[OPAMP_VE].value, 2.7979074844209713, 1e-12);
  opamp jfet("J411", OPAMP_JFET, OPAMP_NJF, OPAMP_INTERNAL);
  jfet.params[OPAMP_RC].value = 1e4;
  jfet.params[OPAMP_RC].fixed = 1;
  jfet.extract();
  EXPECT_EQ(jfet.params[OPAMP_RC].value, 1e4);
  EXPECT_NEAR(jfet.params[OPAMP_GA].value, 1e-4, 1e-16);
  EXPECT_NEAR(jfet.params[OPAMP_BF1].value, 1e-3, 1e-15);
  EXPECT_NEAR(jfet.params[OPAMP_GB].value, 800, 1e-9);
}

// Data a step cannot use stops that step with a message and leaves its
// parameters as they were (the other steps run): a base current Ib -
// |Ibos|/2 of 0, a Pd below the input stage's supply power (30 IC + 15
// IEE = 4.53e-4 W at the start data), Ro-dc equal to Ro-ac (no RO2 to
// divide by), a list with a value missing, a list of another label.
TEST_F(Opamp, DataAStepCannotUseStopsThatStepAndChangesNothing) {
  const struct {
    int curve, value;
    double v;
    int missingValue;       // 1: the list loses its last named value
    const char* label;      // the list's label replaced
    const char* message;
    int unchanged, changed;  // a parameter of the stopped step, one of a step that ran
  } rows[] = {
      {OPAMP_CURVE_OG, 5, -2e-7, 0, nullptr, "Ib must be greater than |Ibos|/2: the open loop gain step was skipped",
       OPAMP_RC, OPAMP_C1},
      {OPAMP_CURVE_LS, 6, 4e-4, 0, nullptr,
       "Pd must be greater than the input stage's supply power: the open loop gain step was skipped", OPAMP_RP,
       OPAMP_VC},
      {OPAMP_CURVE_MS, 1, 75, 0, nullptr, "Ro-dc must be greater than Ro-ac: the maximum output swing step was skipped",
       OPAMP_GB, OPAMP_RC},
      {OPAMP_CURVE_OG, 0, 3e-11, 1, nullptr, "INTERNAL ERROR: unmatch numspdata detected", OPAMP_IEE, OPAMP_VC},
      {OPAMP_CURVE_OP, 0, 60, 0, "XX", "INTERNAL ERROR: no match for spec label in fit routines", OPAMP_C1,
       OPAMP_RC},
  };
  for (const auto& r : rows) {
    kstv::testdriver::ClearMessageBoxLog();
    opamp part("A741", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
    setValue(part, r.curve, r.value, r.v);
    if (r.missingValue) part.specs->curves[static_cast<size_t>(r.curve)].valueCount -= 1;
    if (r.label) part.specs->curves[static_cast<size_t>(r.curve)].label = r.label;
    const double before = part.params[r.unchanged].value;
    const double other = part.params[r.changed].value;
    part.extract();
    const auto& log = kstv::testdriver::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u) << r.message;
    EXPECT_NE(log[0].find(r.message), std::string::npos) << log[0];
    EXPECT_EQ(part.params[r.unchanged].value, before) << r.message;
    EXPECT_NE(part.params[r.changed].value, other) << r.message;
  }
}

// A stored part keeps its input stage and compensation: read into a part
// built with the defaults, it writes its text again. The parameter block
// holds 5 digits and the subcircuit writes IS2 of a bipolar part with 7
// (IS2 = 8e-16 exp(2e-3 / Vt) = 8.643162e-16 becomes 8.6432e-16), so the
// text settles after one reading; from then on it is byte for byte.
TEST_F(Opamp, AStoredPartIsReadBackWithItsInputStageAndWritesTheSameText) {
  const struct { int technology, inputType, compensation, deviceCode; } rows[] = {
      {OPAMP_JFET, OPAMP_PJF, OPAMP_EXTERNAL, 11}, {OPAMP_JFET, OPAMP_NJF, OPAMP_INTERNAL, 10},
      {OPAMP_BIPOLAR, OPAMP_PNP, OPAMP_EXTERNAL, 11}, {OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL, 10}};
  for (const auto& r : rows) {
    opamp part("A1", r.technology, r.inputType, r.compensation);
    setValue(part, OPAMP_CURVE_LS, 5, 3e5);
    setValue(part, OPAMP_CURVE_OG, 6, 2e-3);
    part.params[OPAMP_RO1].fixed = 1;
    part.extract();
    const std::string first = part.writeModel(nullptr);
    opamp once("X", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
    EXPECT_EQ(once.readModel(first.c_str()), nullptr);
    const std::string text = once.writeModel(nullptr);
    if (r.technology == OPAMP_JFET) EXPECT_EQ(text, first);
    else EXPECT_NE(text.find("(Is=864.3200E-18 Bf=75)"), std::string::npos) << text;
    opamp read("X", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
    EXPECT_EQ(read.readModel(text.c_str()), nullptr);
    EXPECT_EQ(read.technology, r.technology);
    EXPECT_EQ(read.inputType, r.inputType);
    EXPECT_EQ(read.compensation, r.compensation);
    EXPECT_EQ(read.deviceCode, r.deviceCode);
    EXPECT_EQ(read.name, "A1");
    EXPECT_EQ(read.params[OPAMP_RO1].fixed, 1);
    EXPECT_EQ(read.writeModel(nullptr), text) << r.inputType;
  }
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// The traces' equations at points worked by hand on the extracted start
// data (swing = 30 - 2 x 2.7979075 = 24.404185; RO1 + RO2 = 75):
// large signal at 100 Hz the swing (5e5 / (2 pi 100) = 795.8 is more), at
// 100 kHz 5e5 / (2 pi 1e5) = 0.795775; gain at 1 Hz 20 log10(1 / (5e-6 +
// 1e-6)) = 104.436975 dB, at f-0db 20 log10(1 / (1 + 5e-6)); phase at
// f-0db -(atan 2e5 + atan(4 pi 1e6 C1 RC = tan 30 deg)) = -119.999714
// deg; output swing at 100 ohm 100 x 0.02 = 2, at 10 kohm 24.404185 x
// 1e4 / 10075 = 24.222516.
TEST_F(Opamp, TheTracesFollowTheirEquations) {
  opamp part("A741", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
  part.extract();
  std::vector<double> p;
  for (int i = 0; i < OPAMP_PARAM_COUNT; ++i) p.push_back(part.params[i].value);
  const struct {
    int trace;
    double x[2], y[2];
  } rows[] = {{OPAMP_CURVE_LS, {100, 1e5}, {24.404185031158057, 0.7957747154}},
              {OPAMP_CURVE_OG, {1, 1e6}, {104.43697499232713, 20 * std::log10(1 / (1 + 5e-6))}},
              {OPAMP_CURVE_OP, {1e6, 1e6}, {-119.99971352, -119.99971352}},
              {OPAMP_CURVE_MS, {100, 1e4}, {2, 24.222516160}}};
  for (const auto& r : rows) {
    std::vector<double> x(r.x, r.x + 2), y;
    opampTraceValues(r.trace, p.data(), x, y, part);
    ASSERT_EQ(y.size(), 2u);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(y[k], r.y[k], 1e-6 * std::fabs(r.y[k]) + 1e-9) << r.trace << " " << k;
  }
  const specTrace& gain = part.specs->traces[OPAMP_CURVE_OG];
  EXPECT_EQ(gain.pointCount, 101);
  EXPECT_EQ(gain.xLog, 1);
  EXPECT_EQ(gain.xMin, 1);
  EXPECT_EQ(gain.xMax, 1e8);
  EXPECT_EQ(part.specs->traces[OPAMP_CURVE_MS].xUnit, 0);
}

// The subcircuit in ngspice (an independent simulator), open loop: the
// output fed back to the inverting input through 1e9 H for the DC
// operating point, that input held at AC ground by 1e9 F; gain =
// v(out) / (v(1) - v(2)). The low-frequency gain (at 0.01 Hz) is within
// 1 dB of 20 log10(Av-dc) = 106.02 dB. The phase capacitor C1 puts a
// second pole where it gives the data's phase margin at f-0db, so the gain
// crosses 0 dB where (f0/f)^2 = 1 + (t f/f0)^2 with t = tan(90 - Phi):
// f/f0 = sqrt((sqrt(1 + 4 t^2) - 1) / (2 t^2)), 0.889544 for Phi = 60 and
// 0.985243 for Phi = 80 (by hand); the simulated crossing is within 2 % of
// that, and with Phi = 80 within 10 % of f-0db. On the -20 dB/decade slope
// at 1 kHz (500 times the dominant pole f0/Av-dc, under 1/1700 of the second
// pole) the gain extrapolates to 0 dB at f-0db: 1 kHz x 10^(g/20) is within
// 2 % of f-0db. An externally compensated part gets Cc between its pins 6
// and 7.
TEST_F(Opamp, TheSubcircuitsOpenLoopGainAndUnityGainFrequencyInNgspice) {
  KSTV_REQUIRE_TOOL(!kt::FindTool("ngspice").empty(), "ngspice");
  const struct {
    int technology, inputType, compensation;
    double phi, ratio;
  } rows[] = {{OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL, 60, 0.889544},
              {OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL, 80, 0.985243},
              {OPAMP_BIPOLAR, OPAMP_PNP, OPAMP_EXTERNAL, 60, 0.889544},
              {OPAMP_JFET, OPAMP_NJF, OPAMP_INTERNAL, 60, 0.889544},
              {OPAMP_JFET, OPAMP_PJF, OPAMP_EXTERNAL, 80, 0.985243}};
  for (const auto& r : rows) {
    opamp part("AMP", r.technology, r.inputType, r.compensation);
    setValue(part, OPAMP_CURVE_OP, 0, r.phi);
    part.extract();
    const double cc = part.specs->curves[OPAMP_CURVE_OG].values[0].value;
    const std::string pins = r.compensation == OPAMP_EXTERNAL ? "1 2 3 4 5 6 7" : "1 2 3 4 5";
    std::string deck = "open loop\n" + textFrom(part.writeModel(nullptr), ".subckt");
    char extra[64] = "";
    if (r.compensation == OPAMP_EXTERNAL) std::snprintf(extra, sizeof extra, "cx 6 7 %g\n", cc);
    deck += std::string("vp 3 0 dc 15\nvn 4 0 dc -15\nvin 1 0 dc 0 ac 1\nlf 5 2 1e9\ncf 2 0 1e9\n") + extra +
            "x1 " + pins + " AMP\n" +
            ".control\nac dec 50 0.001 1e8\nlet g = db(v(5)/(v(1)-v(2)))\n"
            "meas ac glow find g at=0.01\nmeas ac gslope find g at=1e3\nmeas ac fu when g=0\n.endc\n.end\n";
    kt::TestDir dir;
    dir.write("work/amp.cir", deck);
    std::string out;
    EXPECT_GE(kt::RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/amp.cir")}, &out, true, 60000), 0);
    double glow = 0, gslope = 0, fu = 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      const size_t at = line.find("= ");
      if (at == std::string::npos) continue;
      if (line.rfind("glow", 0) == 0) glow = std::atof(line.c_str() + at + 2);
      if (line.rfind("fu", 0) == 0) fu = std::atof(line.c_str() + at + 2);
      if (line.rfind("gslope", 0) == 0) gslope = std::atof(line.c_str() + at + 2);
    }
    const double f0 = part.specs->curves[OPAMP_CURVE_OG].values[3].value;
    EXPECT_NEAR(glow, 20 * std::log10(2e5), 1.0) << r.inputType << " " << r.phi << "\n" << out;
    EXPECT_NEAR(fu, r.ratio * f0, 0.02 * r.ratio * f0) << r.inputType << " " << r.phi << "\n" << out;
    EXPECT_NEAR(1e3 * std::pow(10, gslope / 20), f0, 0.02 * f0) << r.inputType << " " << r.phi << "\n" << out;
    if (r.phi >= 80) EXPECT_NEAR(fu, f0, 0.1 * f0) << r.inputType;
  }
}

}  // namespace

// A name longer than any line buffer keeps its pins on the subcircuit line,
// with either compensation.
TEST_F(Opamp, ALongNameKeepsItsPinsOnTheSubcircuitLine) {
  const std::string name(300, 'A');
  const struct {
    int compensation;
    const char* pins;
  } rows[] = {{OPAMP_INTERNAL, " 1 2 3 4 5\n*\n"}, {OPAMP_EXTERNAL, " 1 2 3 4 5 6 7\n*\n"}};
  for (const auto& r : rows) {
    opamp part(name.c_str(), OPAMP_BIPOLAR, OPAMP_NPN, r.compensation);
    EXPECT_NE(part.writeModel(nullptr).find("\n.subckt " + name + r.pins), std::string::npos);
  }
}
