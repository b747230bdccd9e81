// FormatValue against the C library's "%.*E", and the worked examples of
// the other styles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "zovad/data/value_format.h"

namespace {
namespace value_format_test {

// The value of the digits after the first d + 1 significant digits of x,
// read as "digit.rest" from its exact decimal expansion (printf prints the
// double's exact value when asked for enough digits).
double NextDigit(double x, int d) {
  char exact[80];
  std::snprintf(exact, sizeof exact, "%.45E", std::fabs(x));
  std::string digits;
  for (const char* p = exact; *p && *p != 'E'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  std::string rest = digits.substr(static_cast<std::size_t>(d + 1));
  return std::stod(rest.substr(0, 1) + "." + rest.substr(1));
}

// The C library's scientific form with the sign position of style 0.
std::string Reference(double x, int d, bool compact) {
  char text[80];
  std::snprintf(text, sizeof text, "%.*E", d, x);
  std::string s(text);
  if (compact) {
    std::size_t plus = s.find("E+");
    if (plus != std::string::npos) s.erase(plus + 1, 1);
    return s;
  }
  return x < 0 ? s : " " + s;
}

TEST(FormatValueTest, ScientificStylesMatchTheCLibrary) {
  // Values over many decades, of both signs, with 1 to 8 digits. The C
  // library rounds at exactly 5 (ties to even); FormatValue rounds up from
  // 4.9375: values whose next digit lies in [4.9375, 5] are set apart and
  // must come out rounded up.
  std::uint64_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  int compared = 0, setApart = 0;
  for (int n = 0; n < 4000; ++n) {
    double mantissa = 1 + 9 * next();
    int exponent = static_cast<int>(next() * 50) - 25;
    double x = mantissa * std::pow(10.0, exponent) * (next() < 0.3 ? -1 : 1);
    int d = 1 + n % 8;
    double following = NextDigit(x, d);
    for (int style : {kStyleScientific, kStyleCompact}) {
      std::string got = FormatValue(x, style, d);
      if (following >= 4.9375 - 1e-6 && following <= 5.0 + 1e-9) {
        // Rounded up where the C library may not have: the last digit is
        // one more than the truncated one (carrying through nines).
        char up[80];
        double magnitude = std::fabs(x);
        double scale = std::pow(10.0, std::floor(std::log10(magnitude)) - d);
        std::snprintf(up, sizeof up, "%.*E", d, (std::floor(magnitude / scale) + 1) * scale * (x < 0 ? -1 : 1));
        std::string expected(up);
        if (style == kStyleCompact) {
          std::size_t plus = expected.find("E+");
          if (plus != std::string::npos) expected.erase(plus + 1, 1);
        } else if (x >= 0) {
          expected = " " + expected;
        }
        EXPECT_EQ(got, expected) << x << " digits " << d;
        ++setApart;
      } else {
        EXPECT_EQ(got, Reference(x, d, style == kStyleCompact)) << x << " digits " << d << " style " << style;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 7000);
  EXPECT_GT(setApart, 10);
}

TEST(FormatValueTest, TheWorkedExamples) {
  struct Case {
    double x;
    int style, digits;
    const char* text;
  } cases[] = {
      {12345, 0, 3, " 1.235E+04"},
      {0.00123, 8, 3, "1.230E-03"},
      {12345, 9, 3, " 12.3E+03"},
      {0.05, 1, 3, " .050"},
      {0, 0, 3, " 0.000E+00"},
      {1e40, 0, 3, " 1.000E+30"},
      {-1e40, 0, 3, "-1.000E+30"},
      {999.96, 0, 3, " 1.000E+03"},  // all nines rounded over: one decade up
      {1e-35, 0, 3, " 0.000E+00"},    // below 1e-30 counts as 0
      {123456, 8, 2, "1.23E05"},      // no "+" in the compact exponent
      // Fixed with the point after the integer digits; d + I digits.
      {12.5, 1, 2, " 12.50"},
      {0.0999, 1, 2, " .10"},
      // Engineering forms: the exponent a multiple of 3.
      {12345, 4, 3, " 12.35E+03"},
      {0.000125, 9, 4, " 125.0E-06"},
      // Style 9 below 1e4 in magnitude is the fixed style 10.
      {0.00125, 9, 4, " .0013"},
      // Three integer positions, trailing zeros blanked.
      {12.5, 3, 3, "  12.5 "},
      {0.0012, 2, 2, "   1.20E-03"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FormatValue(c.x, c.style, c.digits), c.text) << c.x << " style " << c.style;
  // Style 4 shows three digits between 0.001 and 1000.
  EXPECT_STREQ(FormatValue(3.14159, 4, 8), " 3.142");
  EXPECT_STREQ(FormatValue(3.14159, 5, 3), " 3.142");
}

TEST(FormatValueTest, EightBuffersInTurn) {
  const char* first = FormatValue(1, 0, 3);
  std::string kept = first;
  for (int i = 0; i < 7; ++i) FormatValue(i + 2, 0, 3);
  EXPECT_EQ(std::string(first), kept);  // still valid after seven more
  FormatValue(99, 0, 3);
  EXPECT_NE(std::string(first), kept);  // the eighth call after it takes its buffer
}

}  // namespace value_format_test
}  // namespace
