// The voltage reference kind: its subcircuit text worked by hand, the
// closed-form step, the fitted steps on data made from known values, and
// the subcircuit run by an independent circuit simulator (ngspice).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/vref.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace {

namespace kt = kstv::testing;

// 1798797600 is 2027-01-01 10:00 UTC (20819 days of 86400 s, plus 36000 s).
std::string textAtFixedClock(vref& part) {
  setenv("TZ", "UTC", 1);
  tzset();
  setModelTextClock([]() -> std::time_t { return 1798797600; });
  const std::string text = part.writeModel(nullptr);
  setModelTextClock(nullptr);
  return text;
}

void setPoints(specCurve& c, const std::vector<double>& x, const std::vector<double>& y) {
  c.x = x;
  c.y = y;
  c.pointCount = static_cast<int>(x.size());
}

// Every number below was worked by hand from the start values: the
// parameter lines with %.4lg, the subcircuit's numbers in engineering form
// with 3 digits and their trailing zeros removed (0.0002 is 200.0E-6, 50 is
// 50, 0.03 is 30.00E-3, -7e-7 is -700.0E-9, 0 is 0).
TEST(VrefKind, ANewReferencesTextIsItsParametersAndTwoPinSubcircuit) {
  vref part("REF1");
  const std::string text = textAtFixedClock(part);
  const std::size_t params = text.find("\n*BeginParam\n");
  ASSERT_NE(params, std::string::npos) << text;
  EXPECT_EQ(text.substr(params),
            "\n*BeginParam\n"
            "*NZ=0.001 (1e-30,1e+09,0)\n"
            "*RZ=0.5 (1e-30,1e+09,0)\n"
            "*RBV=2500 (0,1e+09,0)\n"
            "*IR=0.0001 (0,1e+09,0)\n"
            "*IRMAX=0.03 (0,1e+09,0)\n"
            "*TC1=1e-05 (-1e+30,1e+30,0)\n"
            "*TC2=-7e-07 (-1e+30,1e+30,0)\n"
            "*IREV=0.0002 (1e-30,1e+30,0)\n"
            "*NREV=50 (0.1,1e+30,0)\n"
            "*IS=1e-14 (1e-30,1,0)\n"
            "*N=1 (0.5,10,0)\n"
            "*RS=0.1 (0,1e+30,0)\n"
            "*IKF=0 (0,1e+30,0)\n"
            "*XTI=3 (-1e+30,1e+30,0)\n"
            "*EndParam\n\n"
            "*DEVICE=REF1,VREF\n\n"
            "* REF1 voltage reference \"macromodel\" subcircuit\n"
            "* created using Varad release 8.0 on 01/01/27 at 10:00\n"
            "*\n"
            "* connections:    Anode\n"
            "*                 |  Cathode\n"
            "*                 |  |\n"
            ".SUBCKT REF1      A  K\n"
            "*\n"
            "* TWO-TERMINAL VOLTAGE REFERENCE\n"
            "*\n"
            "DFWD A K DF\n"
            "GREV A K VALUE={LIMIT(200.0E-6*(EXP(V(A,K)/50)-1),-10M,0)}\n"
            "RZ A 1 .5\n"
            "GZ 2 1 VALUE={LIMIT(EXP(V(2,1)/1.000E-3),0,30.00E-3)}\n"
            "EBV K 2 3 0 1\n"
            "RBV 3 0 2.500E3 TC=10.00E-6 -700.0E-9\n"
            "IBV 0 3 DC 1M\n"
            "*\n"
            ".MODEL DF D(IS=10.00E-15 RS=.1 IKF=0 N=1 XTI=3)\n"
            ".ENDS\n*$\n");
}

// With only the named values, RV is the only step that runs:
// RBV = 1000 (2.5 - 0.001 ln 1e-4 - 0.5 1e-4) = 1000 (2.5 + 0.0092103404 -
// 0.00005) = 2509.1603404, IRMAX = Irmax = 0.03; a fixed RBV stays.
TEST(VrefExtraction, StartDataSetsOnlyTheBreakdownResistorAndCurrentLimit) {
  for (int fixRbv : {0, 1}) {
    vref part("REF1");
    part.params[VREF_RBV].fixed = fixRbv;
    part.specs->curves[VREF_CURVE_RV].values[2].value = 0.02;
    std::vector<double> before;
    for (int i = 0; i < VREF_PARAM_COUNT; ++i) before.push_back(part.paramValue(i));
    EXPECT_EQ(part.extract(), 1);
    for (int i = 0; i < VREF_PARAM_COUNT; ++i) {
      if (i == VREF_RBV)
        EXPECT_NEAR(part.paramValue(i), fixRbv ? 2500 : 2509.1603404, 1e-6) << fixRbv;
      else if (i == VREF_IRMAX)
        EXPECT_DOUBLE_EQ(part.paramValue(i), 0.02);
      else
        EXPECT_EQ(part.paramValue(i), before[i]) << part.paramName(i);
    }
  }
  // The named values edited above were the parts' own.
  vref fresh("REF2");
  EXPECT_EQ(fresh.specs->curves[VREF_CURVE_RV].values[2].value, 0.03);
}

// A test current below zero has no logarithm: RBV comes out as no number,
// which the closing clamp takes as out of range (its lower bound, 0), so the
// subcircuit line carries a number and not "nan".
TEST(VrefExtraction, AResistorThatIsNoNumberIsHeldAtItsBound) {
  vref part("REF1");
  part.specs->curves[VREF_CURVE_RV].values[1].value = -1;
  EXPECT_EQ(part.extract(), 1);
  EXPECT_EQ(part.paramValue(VREF_RBV), 0);
  const std::string text = part.writeModel(nullptr);
  EXPECT_NE(text.find("\nRBV 3 0 0 TC="), std::string::npos) << text;
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
}

// The reference's named values are read by name, in any order, into their
// places, and the next extraction takes them by position as ever (RBV by
// hand from Vref 1.25: 1000 (1.25 + 0.0092103404 - 0.00005) =
// 1259.1603404). A line missing one and naming one the curve lacks is
// refused with 12071 and leaves the values as they were.
TEST(VrefExtraction, ReadNamedValuesKeepTheirPlaces) {
  vref part("REF1");
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(part.readModel("*BeginSpec\n*RV: Other=7 Vref=1.25\n*EndSpec\n*$\n"), nullptr);
  const specCurve& rv = part.specs->curves[VREF_CURVE_RV];
  ASSERT_EQ(rv.valueCount, 3);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("INTERNAL ERROR: unmatch numspdata detected"),
            std::string::npos);
  EXPECT_EQ(rv.values[0].value, 2.5);
  EXPECT_EQ(part.readModel("*BeginSpec\n*RV: Irmax=.03 Vref=1.25 Ir=.0001\n*EndSpec\n*$\n"), nullptr);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(rv.values[0].value, 1.25);
  EXPECT_EQ(rv.values[1].value, 0.0001);
  EXPECT_EQ(rv.values[2].value, 0.03);
  EXPECT_EQ(part.extract(), 1);
  EXPECT_NEAR(part.paramValue(VREF_RBV), 1259.1603404, 1e-6);
}

// Points made from known values are fitted back: Rz = 0.002 / Ir + 0.8;
// a drift with TC1 = 2e-5, TC2 = -1e-7 around RBV 2509.16 (its first point
// at 27 degrees, where the slope estimate has no distance to divide by);
// leakage 5e-6 (1 - exp(-Vr / 2)).
TEST(VrefExtraction, FittedStepsRecoverTheValuesTheirPointsWereMadeFrom) {
  vref part("REF1");
  std::vector<double> ir{1e-4, 1e-3, 1e-2}, rz;
  for (double x : ir) rz.push_back(0.002 / x + 0.8);
  setPoints(part.specs->curves[VREF_CURVE_RI], ir, rz);
  EXPECT_EQ(part.extract(), 1);
  EXPECT_NEAR(part.paramValue(VREF_NZ), 0.002, 2e-5);
  EXPECT_NEAR(part.paramValue(VREF_RZ), 0.8, 0.01);
  const double rbv = part.paramValue(VREF_RBV);
  EXPECT_NEAR(rbv, 1000 * (2.5 - part.paramValue(VREF_NZ) * std::log(1e-4) - part.paramValue(VREF_RZ) * 1e-4),
              1e-9);

  std::vector<double> t{27, -40, 0, 85, 125}, v, vr{0.5, 1, 2, 4}, il;
  for (double x : t) v.push_back(2.5 + (x - 27) * (2e-5 + (x - 27) * -1e-7) * rbv * 0.001);
  for (double x : vr) il.push_back(5e-6 * (1 - std::exp(-x / 2)));
  setPoints(part.specs->curves[VREF_CURVE_TD], t, v);
  setPoints(part.specs->curves[VREF_CURVE_RC], vr, il);
  EXPECT_EQ(part.extract(), 1);
  EXPECT_NEAR(part.paramValue(VREF_TC1), 2e-5, 1e-6);
  EXPECT_NEAR(part.paramValue(VREF_TC2), -1e-7, 1e-8);
  EXPECT_NEAR(part.paramValue(VREF_IREV), 5e-6, 2e-7);
  EXPECT_NEAR(part.paramValue(VREF_NREV), 2, 0.1);
}

// Three forward points made from IS 1e-14, N 1.2, RS 0.1 (vt of 300.15 K):
// L, N and RS are fitted and IKF stays 0 (it starts at 10 only from four
// points on).
TEST(VrefExtraction, ThreeForwardPointsFitTheDiodeAndLeaveTheKneeAtZero) {
  vref part("REF1");
  const double vt = 0.02586418638455146;
  std::vector<double> i{1e-4, 1e-3, 1e-2}, v;
  for (double x : i) v.push_back(0.1 * x + 1.2 * vt * std::log(x / 1e-14 + 1));
  setPoints(part.specs->curves[VREF_CURVE_FC], i, v);
  EXPECT_EQ(part.extract(), 1);
  EXPECT_EQ(part.paramValue(VREF_IKF), 0);
  double worst = 0;
  for (std::size_t k = 0; k < i.size(); ++k) {
    const double model = part.paramValue(VREF_RS) * i[k] +
                         part.paramValue(VREF_N) * vt * std::log(i[k] / part.paramValue(VREF_IS) + 1);
    worst = std::fmax(worst, std::fabs(model - v[k]));
  }
  EXPECT_LT(worst, 1e-3);
  EXPECT_NEAR(part.paramValue(VREF_N), 1.2, 0.05);
}

// The reverse characteristic never falls below 1e-20 (its axis is
// logarithmic); the drift trace passes through Vref at 27 degrees.
TEST(VrefTraces, ModelValuesAtKnownPoints) {
  vref part("REF1");
  std::vector<double> p;
  for (int i = 0; i < VREF_PARAM_COUNT; ++i) p.push_back(part.paramValue(i));
  const double x[3] = {1e-30, 27, 0.01};
  double y[3];
  vrefTraceValues(VREF_CURVE_RC, 300.15, p.data(), 2.5, 1e-4, x, y, 1);
  EXPECT_EQ(y[0], 1e-20);
  vrefTraceValues(VREF_CURVE_TD, 300.15, p.data(), 2.5, 1e-4, x + 1, y, 1);
  EXPECT_DOUBLE_EQ(y[0], 2.5);
  // 0.001 / 0.01 + 0.5
  vrefTraceValues(VREF_CURVE_RI, 300.15, p.data(), 2.5, 1e-4, x + 2, y, 1);
  EXPECT_DOUBLE_EQ(y[0], 0.6);
}

// The simulator solves the limited controlled sources reliably in its own
// behavioural form: each "Gx n1 n2 VALUE={LIMIT(e,lo,hi)}" line becomes
// "Bx n1 n2 I=min(max(e,lo),hi)" with the same texts.
std::string simulatorForm(const std::string& subckt) {
  std::istringstream in(subckt);
  std::string line, result;
  while (std::getline(in, line)) {
    const std::size_t open = line.find(" VALUE={LIMIT(");
    if (line[0] == 'G' && open != std::string::npos) {
      const std::size_t close = line.rfind(")}");
      const std::size_t hiComma = line.rfind(',', close);
      const std::size_t loComma = line.rfind(',', hiComma - 1);
      const std::size_t e = open + 14;
      line = "B" + line.substr(1, open - 1) + " I=min(max(" + line.substr(e, loComma - e) + "," +
             line.substr(loComma + 1, hiComma - loComma - 1) + ")," + line.substr(hiComma + 1, close - hiComma - 1) +
             ")";
    }
    result += line + "\n";
  }
  return result;
}

// ngspice runs the extracted subcircuit with the test current Ir driven
// into the cathode: the reference's voltage is Vref within 1 mV (by hand:
// 2.50916 V on RBV, 0.001 ln(1e-4) = -9.21 mV on GZ, 0.05 mV on RZ).
TEST(VrefExtraction, TheSubcircuitHoldsTheReferenceVoltageAtTheTestCurrent) {
  vref part("REF1");
  part.extract();
  std::string text = part.writeModel(nullptr);
  const std::size_t sub = text.find(".SUBCKT");
  ASSERT_NE(sub, std::string::npos);
  std::string deck = "reference at its test current\nI1 0 k DC 100u\nX1 0 k REF1\n" +
                     simulatorForm(text.substr(sub, text.find(".ENDS") + 6 - sub)) +
                     ".control\nop\nprint v(k)\n.endc\n.end\n";
  kt::TestDir dir;
  dir.write("work/ref.cir", deck);
  std::string out;
  EXPECT_GE(kt::RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/ref.cir")}, &out, false, 60000), 0);
  double v = 0;
  bool found = false;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line))
    if (std::sscanf(line.c_str(), "v(k) = %lf", &v) == 1) found = true;
  ASSERT_TRUE(found) << deck << out;
  EXPECT_NEAR(v, 2.5, 0.001) << deck << out;
}

}  // namespace

// A name longer than any line buffer keeps both pins on the subcircuit line.
TEST(VrefKind, ALongNameKeepsItsPinsOnTheSubcircuitLine) {
  const std::string name(300, 'R');
  vref part(name.c_str());
  EXPECT_NE(part.writeModel(nullptr).find("\n.SUBCKT " + name + "  A  K\n*\n"), std::string::npos);
}
