// Temperature report lines and the shared semiconductor temperature rules.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simulator/devices/temperature_rules.h"
#include "simulator/reader/device_lines.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace temperature_rules_test {

TEST(TmpModReport, SixColumnsToALineAndBlankForNotGiven) {
  TmpModReset();
  const char* names[] = {"IS", "VJ", "CJO", "RS", "IKF", "BV", "XTRA"};
  const double values[] = {1e-14, 0.75, 2e-12, 10, 0, NOT_GIVEN, -1.9999999};
  for (int i = 0; i < 7; ++i) TmpModReport(names[i], values[i]);
  TmpModEndReport();
  // Names right-aligned in 11 after " NAME "; after the sixth a line end and
  // 6 blanks. Values "%11s" of the 3-digit E form (a blank or '-' before the
  // mantissa); NOT_GIVEN leaves 11 blanks; the continuation takes 10 blanks.
  EXPECT_EQ(TmpModNamesLine(),
            " NAME          IS         VJ        CJO         RS        IKF         BV\n"
            "             XTRA\n");
  EXPECT_EQ(TmpModValuesLine(),
            "  1.000E-14  7.500E-01  2.000E-12  1.000E+01  0.000E+00           \n"
            "           -2.000E+00\n");
  // A new report starts the lines afresh.
  TmpModReport("IS", 2e-14);
  TmpModEndReport();
  EXPECT_EQ(TmpModNamesLine(), " NAME          IS\n");
  EXPECT_EQ(TmpModValuesLine(), "  2.000E-14\n");
  // Exactly six: the line end comes once.
  TmpModReset();
  for (int i = 0; i < 6; ++i) TmpModReport("X", 1);
  TmpModEndReport();
  EXPECT_EQ(TmpModNamesLine().back(), '\n');
  EXPECT_EQ(TmpModNamesLine().find('\n'), TmpModNamesLine().size() - 1);
  TmpModReset();
  EXPECT_TRUE(TmpModValuesLine().empty());
}

TEST(TempRules, ConstantsAndGap) {
  EXPECT_DOUBLE_EQ(kBoltzmannOverQ, 8.617086918058125e-05);
  // Eg(300.15) and Eg(Tref)/vt(Tref), evaluated with Python from the formula.
  EXPECT_NEAR(EnergyGap(kTrefK), 1.1150877422185135, 1e-15);
  EXPECT_NEAR(EnergyGap(kTrefK) / ThermalVoltage(kTrefK), 43.11319620262825, 1e-12);
}

TEST(TempRules, StepwiseMovesEqualTheDirectOne) {
  // IS: moving 300.15 -> 330 -> 360 equals moving 300.15 -> 360 at once.
  const double is = 1e-14, n = 1.1, xti = 3, eg = 1.11;
  const double direct = TempSatCurrent(is, 300.15, 360, n, xti, eg);
  const double stepped = TempSatCurrent(TempSatCurrent(is, 300.15, 330, n, xti, eg), 330, 360, n, xti, eg);
  EXPECT_NEAR(stepped / direct, 1.0, 1e-12);
  EXPECT_GT(direct, is * 10);  // a current that grows steeply with T
  EXPECT_DOUBLE_EQ(TempSatCurrent(is, 330, 330, n, xti, eg), is);

  // VJ: a round trip returns the start; pbo is the same from either end.
  double pbo1 = 0, pbo2 = 0;
  const double vj2 = TempJunctionPotential(0.75, 300.15, 400, &pbo1);
  const double back = TempJunctionPotential(vj2, 400, 300.15, &pbo2);
  EXPECT_NEAR(back, 0.75, 1e-12);
  EXPECT_NEAR(pbo1, pbo2, 1e-12);
  EXPECT_LT(vj2, 0.75);  // the potential falls with temperature
  EXPECT_NEAR(TempJunctionPotential(0.75, 300.15, 300.15, nullptr), 0.75, 1e-12);

  // CJ follows VJ; the ratio rule is its own inverse.
  const double cj2 = TempJunctionCap(1e-12, 0.5, 300.15, 400, 0.75, vj2, pbo1);
  EXPECT_GT(cj2, 1e-12);
  EXPECT_NEAR(TempJunctionCap(cj2, 0.5, 400, 300.15, vj2, 0.75, pbo1), 1e-12, 1e-24);

  // Polynomial: 1k with TC1 = 0.01 at 50 degrees above nominal is 1.5k, and
  // the move is incremental.
  EXPECT_NEAR(TempPolynomial(1000, 300.15, 350.15, 300.15, 0.01, 0), 1500, 1e-9);
  const double mid = TempPolynomial(1000, 300.15, 320.15, 300.15, 0.01, 1e-4);
  EXPECT_NEAR(TempPolynomial(mid, 320.15, 350.15, 300.15, 0.01, 1e-4),
              TempPolynomial(1000, 300.15, 350.15, 300.15, 0.01, 1e-4), 1e-9);
}

}  // namespace temperature_rules_test
}  // namespace
