#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "common/filecodes.h"

namespace {
namespace numbers_test {

TEST(ParseEngNumber, ReadsSuffixes) {
  struct Case {
    const char* text;
    double value;
  } const cases[] = {
      {"4.7k", 4700.0},      {"10MEG", 1e7},      {"10meg", 1e7},
      {"1M", 1e-3},          {"1m", 1e-3},        {"5mil", 1.27e-4},  // 5 x 25.4 um
      {"5MIL", 1.27e-4},     {"3t", 3e12},        {"2.2uF", 2.2e-6},
      {"10ohm", 10.0},       {"1f", 1e-15},       {"1p", 1e-12},
      {"1n", 1e-9},          {"1g", 1e9},         {"-1.5k", -1500.0},
      {" 2", 2.0},           {".5k", 500.0},      {"1e3k", 1e6},
      {"+3", 3.0},           {"1x", 1.0},         {"0x10", 0.0},  // decimal only
  };
  for (const Case& c : cases) {
    double v = -1.0;
    EXPECT_EQ(0, ParseEngNumber(c.text, &v)) << c.text;
    EXPECT_DOUBLE_EQ(c.value, v) << c.text;
  }
}

TEST(ParseEngNumber, RejectsWhatIsNoNumber) {
  for (const char* text : {"abc", "k", "-", ".", "+-1", "inf", "nan", "1e999"}) {
    double v = 42.0;
    EXPECT_EQ(TEXT_ERR_NUMBER_FORMAT, ParseEngNumber(text, &v)) << text;
    EXPECT_EQ(42.0, v) << text;  // left unchanged
  }
  double v = 42.0;
  EXPECT_EQ(TEXT_ERR_NUMBER_FORMAT, ParseEngNumber(nullptr, &v));
  EXPECT_EQ(0.0, v);
  v = 42.0;
  EXPECT_EQ(TEXT_ERR_NUMBER_FORMAT, ParseEngNumber("", &v));
  EXPECT_EQ(0.0, v);
  EXPECT_EQ(TEXT_ERR_NUMBER_FORMAT, ParseEngNumber(nullptr, nullptr));
  EXPECT_EQ(TEXT_ERR_NUMBER_FORMAT, ParseEngNumber("1k", nullptr));
}

TEST(ParseDouble, ReadsAndReturnsPositionAfterBlanks) {
  const char* text = " -1.25e2  x";
  double v = 0.0;
  const char* end = ParseDouble(text, &v);
  EXPECT_DOUBLE_EQ(-125.0, v);
  EXPECT_EQ(text + 10, end);
  EXPECT_EQ('x', *end);

  struct Case {
    const char* text;
    double value;
    int consumed;
  } const cases[] = {
      {"3", 3.0, 1},           {"+2.5", 2.5, 4},       {"1E-2 ", 0.01, 5},
      {"12.", 12.0, 3},        {".5", 0.5, 2},         {"7e+1", 70.0, 4},
      {"abc", 0.0, 0},         {"  ", 0.0, 2},         {"1e99999999999", HUGE_VAL, 13},
      {"1e400", HUGE_VAL, 5},
      {"-1e-99999999", -0.0, 12},
  };
  for (const Case& c : cases) {
    double got = -9.0;
    const char* e = ParseDouble(c.text, &got);
    EXPECT_DOUBLE_EQ(c.value, got) << c.text;
    EXPECT_EQ(c.consumed, e - c.text) << c.text;
  }
  EXPECT_DOUBLE_EQ(-125.0, ParseDoubleValue(" -1.25e2 "));
  EXPECT_EQ(0.0, ParseDoubleValue(nullptr));
  EXPECT_EQ(nullptr, ParseDouble(nullptr, &v));
}

std::string Fixed(double value, int digits) {
  char buffer[FORMAT_FIXED_BUFFER_SIZE];
  std::memset(buffer, '#', sizeof buffer);
  return FormatFixed(value, digits, buffer);
}

TEST(FormatFixed, RoundsToNearest) {
  // 0.29 * 100 is 28.999999999999996 in doubles: truncating would write 0.28.
  EXPECT_EQ("0.29", Fixed(0.29, 2));
  EXPECT_EQ("1.05", Fixed(1.05, 2));
  EXPECT_EQ("0.50", Fixed(0.5, 2));
  EXPECT_EQ("0.05", Fixed(0.05, 2));
  EXPECT_EQ("0.01", Fixed(0.005, 2));
  EXPECT_EQ("0.007", Fixed(0.007, 3));
  EXPECT_EQ("12.345", Fixed(12.345, 3));
  // A fraction that rounds up to a whole carries into the integer part.
  EXPECT_EQ("1.00", Fixed(0.999, 2));
  EXPECT_EQ("10.0", Fixed(9.96, 1));
  EXPECT_EQ("-2.50", Fixed(-2.5, 2));
  EXPECT_EQ("-0.29", Fixed(-0.29, 2));
  EXPECT_EQ("0.00", Fixed(-0.001, 2));  // no sign on a zero
  EXPECT_EQ("3", Fixed(2.7, 0));
}

TEST(FormatFixed, StaysInItsBuffer) {
  EXPECT_EQ("1.000000000e+300", Fixed(1e300, 12));  // digits capped at 9
  EXPECT_LT(Fixed(-9.0e17, 9).size(), static_cast<size_t>(FORMAT_FIXED_BUFFER_SIZE));
  EXPECT_EQ("inf", Fixed(HUGE_VAL, 2));
}

TEST(IntDistance, IsTheFlooredLength) {
  struct Case {
    int dx, dy, length;
  } const cases[] = {
      {3, 4, 5}, {1, 1, 1}, {2, 3, 4}, {0, 0, 0}, {-3, -4, 5}, {-3, 4, 5},
      {7, 0, 7}, {0, -7, 7}, {23170, 23170, 32767},  // sqrt(2) * 23170 = 32767.3
      {5, 12, 13},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.length, IntDistance(c.dx, c.dy)) << c.dx << "," << c.dy;
}

TEST(IntDistance, AgreesWithTheRealRootOnTheGrid) {
  // (2,3) has length 3.606 but answers 4: the root of 4(a²+b²) is rounded
  // up before halving, so the answer is floor(ceil(2*sqrt(a²+b²)) / 2).
  for (int a = 0; a <= 60; ++a)
    for (int b = 0; b <= 60; ++b) {
      const double twice = 2.0 * std::sqrt(double(a) * a + double(b) * b);
      const int expected = static_cast<int>(std::ceil(twice - 1e-9)) / 2;
      ASSERT_EQ(expected, IntDistance(a, b)) << a << "," << b;
    }
}

TEST(DiffBeyondTolerance, DropsSmallDifferences) {
  EXPECT_EQ(0.0, DiffBeyondTolerance(1.0, 1.05, 0.1));
  EXPECT_DOUBLE_EQ(-0.2, DiffBeyondTolerance(1.0, 1.2, 0.1));
  EXPECT_DOUBLE_EQ(0.5, DiffBeyondTolerance(1.0, 0.5, 0.5));  // at the tolerance
  EXPECT_DOUBLE_EQ(0.25, DiffBeyondTolerance(0.5, 0.25, 0.0));
}

TEST(CodeChars, AnswerTheLetterOrTheDefault) {
  struct Case {
    char (*parse)(int, int*);
    int in;
    char out;
    int flags;
  } const cases[] = {
      {ParseOrientChar, 'd', 'd', 0}, {ParseOrientChar, 'v', 'v', 0},
      {ParseOrientChar, 'x', 'h', 1}, {ParseOrientChar, 'H', 'h', 1},
      {ParseOrientChar, 0, 'h', 1},   {ParseOrientChar, 0x100 | 'u', 'u', 0},
      {ParseVAlignChar, 't', 't', 0}, {ParseVAlignChar, 'b', 'b', 0},
      {ParseVAlignChar, 'c', 'n', 1}, {ParseHAlignChar, 'l', 'l', 0},
      {ParseHAlignChar, 'r', 'r', 0}, {ParseHAlignChar, 'x', 'c', 1},
  };
  for (const Case& c : cases) {
    int flags = 0x10;  // other bits are kept
    EXPECT_EQ(c.out, c.parse(c.in, &flags)) << c.in;
    EXPECT_EQ(0x10 | c.flags, flags) << c.in;
  }
  EXPECT_EQ('c', ParseHAlignChar('x', nullptr));
}

// The guarded exponential and logarithm: the library's own results inside
// the guard, bit for bit, and the fixed values beyond it.
TEST(GuardedMath, ExpnAndLnHoldTheirLimits) {
  const double e705 = 1.505253833063194e306;
  for (double x : {-705.0, -1.5, 0.0, 1e-9, 2.0, 704.9, 705.0}) EXPECT_EQ(Expn(x), std::exp(x)) << x;
  EXPECT_EQ(Expn(705.0000001), e705);
  EXPECT_EQ(Expn(1e300), e705);
  EXPECT_EQ(Expn(-705.0000001), 0.0);
  for (double x : {6.643397797997952e-307, 1e-300, 0.5, 1.0, 1e300}) EXPECT_EQ(Ln(x), std::log(x)) << x;
  for (double x : {6.6e-307, 1e-320, 0.0, -1.0}) EXPECT_EQ(Ln(x), -705.0) << x;
}

}  // namespace numbers_test
}  // namespace
