// Engineering number texts: scale letters with a unit, exponents beyond
// the letters, the half-up rounding, stripping, and the mantissa/exponent
// form with suffix letters.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simulator/util/engineering_text.h"

namespace {
namespace engineering_text_test {

struct FlagsGuard {
  ~FlagsGuard() {
    gEngStripZeros = 0;
    gEngUseMeg = 0;
  }
};

std::string Eng(double v, char unit, int precision) {
  char out[kEngFormatSize];
  EngFormat(v, std::fabs(v), unit, precision, out);
  return out;
}

std::string Exp(int digits, double v) {
  char out[kEngFormatSize];
  EngFormatExp(out, digits, v);
  return out;
}

TEST(EngFormat, ScalesUnitsAndRounding) {
  FlagsGuard guard;
  struct Case {
    double value;
    char unit;
    int precision;
    const char* text;
  };
  const Case cases[] = {
      // 999.6 x 1.005... is above 1000: the K row, 0.9996 -> "1.00" -> "1".
      {999.6, 'x', -3, "1K"},
      // Below the f row: 1e-20 / 1e-15 = 1e-5, two steps of 1000 -> 10e-21.
      {1e-20, 'x', -3, "10e-21"},
      {1e-20, 'x', 3, "10.0e-21"},   // 10 >= 9.5: precision - 2 decimals
      {1e-18, 'x', -3, "1e-18"},
      {0.0, 'V', 3, "0V"},
      {1e-31, 'A', 3, "0A"},          // below 1e-30 counts as zero
      {4700.0, 'H', 3, "4.70KHz"},    // 'H' is written "Hz"
      {2.5, 'V', 3, "2.50V"},         // the unit row's blank suffix is trimmed
      {2.5, ' ', 3, "2.50"},          // no unit character for a blank
      {-0.0123, 's', 3, "-12.3ms"},
      {2.345, 'x', 3, "2.35"},        // an exact half in the text goes up (printf gives 2.34)
      {1.5e6, 'x', -3, "1.5M"},
      {47e-12, 'F', 2, "47pF"},       // 47 >= 9.5: 0 decimals
      {5e15, 'x', 3, "5.00e+15"},     // beyond T: one step of 1/1000
      {2.2e-9, 'x', -4, "2.2n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eng(c.value, c.unit, c.precision), c.text) << c.value;
}

TEST(EngFormat, ProcessFlagsStripAndMeg) {
  FlagsGuard guard;
  EXPECT_EQ(Eng(1.5e6, 'x', 3), "1.50M");
  gEngUseMeg = 1;
  EXPECT_EQ(Eng(1.5e6, 'x', 3), "1.50MEG");
  EXPECT_EQ(Eng(1.5e-3, 'x', 3), "1.50m");  // only the M row changes
  gEngStripZeros = 1;
  EXPECT_EQ(Eng(1.5e6, 'x', 3), "1.5MEG");
  EXPECT_EQ(Eng(2e3, 'V', 3), "2KV");
}

TEST(EngFormatExp, SuffixesExponentsAndShifts) {
  FlagsGuard guard;
  struct Case {
    int digits;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {-6, 0.5, ".5"},         // exponent -1: the digit moves behind the point
      {-6, 0.05, "50m"},       // 5.0E-02: the point moves right by 1, 10^-3
      {-6, 1234.0, "1.234K"},
      {3, 1234.0, "1.234E3"},  // positive digits: no letters, zeros kept
      {3, 12.5, "12.50"},      // exponents 0 to 2 write no exponent
      {-3, 4.7e6, "4.7MEG"},
      {-3, 1e-20, "10E-21"},   // outside f .. T: an exponent even with letters
      {2, -0.25, "-.25"},      // exponent -1 strips zeros whatever the digits
      {-4, 0.00047, "470u"},
      {1, 3.14159, "3.14"},    // at least 2 digits
  };
  for (const Case& c : cases) EXPECT_EQ(Exp(c.digits, c.value), c.text) << c.digits << " " << c.value;
  gEngStripZeros = 1;
  EXPECT_EQ(Exp(3, 1200.0), "1.2E3");
}

TEST(EngToText, RotatesEightBuffers) {
  const char* first = EngToText(1e-9, 's', 3);
  EXPECT_STREQ(first, "1.00ns");
  for (int i = 0; i < 7; ++i) EngToText(i, 'x', 3);
  EXPECT_STREQ(first, "1.00ns");  // still valid after seven more
  EngToText(5.0, 'x', 3);
  EXPECT_STREQ(first, "5.00");    // the ninth call reuses it
}

}  // namespace engineering_text_test
}  // namespace
