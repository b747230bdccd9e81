// The coordinate texts of the photoplot and drill files: digits, nudge,
// clamping and zero suppression. Expected texts worked by hand from the
// printed value: 1.5 + 0.000001 printed "%+08.4f" is "+01.5000".
#include <gtest/gtest.h>

#include <string>

#include "board/output/coordinate_format.h"

namespace coordinate_format_test {

struct Case {
  int integer, decimal, zeros, metric;
  double inches;
  const char* text;
  bool overflow;
};

TEST(CoordinateFormat, DigitsZerosAndUnitsGiveTheTextsByHand) {
  const Case cases[] = {
      {2, 4, 1, 0, 1.5, "015000", false},
      {2, 4, 1, 0, -0.25, "-002500", false},
      {2, 4, 2, 0, 1.5, "15000", false},
      {2, 4, 2, 0, -0.25, "-2500", false},
      {2, 4, 3, 0, 1.5, "015", false},
      {2, 4, 3, 0, -0.25, "-0025", false},
      // An invalid suppression keeps every digit, as none does.
      {2, 4, 0, 0, 1.5, "015000", false},
      // Zero keeps one digit whatever is suppressed.
      {2, 4, 2, 0, 0.0, "0", false},
      {2, 4, 3, 0, 0.0, "0", false},
      {2, 4, 1, 0, 0.0, "000000", false},
      // 0.00005 + 0.000001 rounds up at the fourth decimal: 0.0001.
      {2, 4, 1, 0, 0.00005, "000001", false},
      // 6 integer digits are out of range: 2.4 then. Metric trailing:
      // 1.0 in = 25.4 mm -> "+25.4000" -> "254000" -> "254".
      {6, 2, 3, 1, 1.0, "254", false},
      // 5.2 trailing, metric: "+00025.40" -> "0002540" -> "000254".
      {5, 2, 3, 1, 1.0, "000254", false},
      // 3.5 leading, metric: 0.1 in = 2.54 mm -> "+002.54000" -> "254000".
      {3, 5, 2, 1, 0.1, "254000", false},
      // Digits out of range become 2.4.
      {0, 4, 1, 0, 1.5, "015000", false},
      {2, 6, 1, 0, 1.5, "015000", false},
      // Beyond 99.9999 the text is clamped to it: "+99.9999".
      {2, 4, 1, 0, 100.0, "999999", true},
      {2, 4, 2, 0, -150.0, "-999999", true},
      // 1.1 digits hold 9.9 at most (10 - 100 * 0.001).
      {1, 1, 1, 0, 9.95, "99", true},
  };
  for (const Case& c : cases) {
    PCBCoordinateFormat format;
    format.Setup(c.integer, c.decimal, c.zeros, c.metric);
    bool overflow = false;
    EXPECT_EQ(format.Format(c.inches, &overflow), c.text) << c.integer << "." << c.decimal << " " << c.inches;
    EXPECT_EQ(overflow, c.overflow) << c.inches;
  }
}

TEST(CoordinateFormat, InvalidDigitsFallBackAsAPair) {
  PCBCoordinateFormat format;
  format.Setup(6, 2, 1, 0);
  EXPECT_EQ(format.IntegerDigits(), 2);
  EXPECT_EQ(format.DecimalDigits(), 4);
  EXPECT_DOUBLE_EQ(format.Largest(), 99.9999);
  format.Setup(5, 5, 3, 1);
  EXPECT_EQ(format.IntegerDigits(), 5);
  EXPECT_EQ(format.DecimalDigits(), 5);
  EXPECT_EQ(format.ZeroSuppression(), 3);
  EXPECT_EQ(format.IsMetric(), 1);
}

}  // namespace coordinate_format_test
