// Engineering notation of values, and the ring of number texts that keeps
// the last eight results.
#include "common/engformat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/appenv.h"

namespace {
namespace engformat_test {

namespace {

std::string Format(double value, double magnitude, char unit, int precision) {
  char buf[ENG_FORMAT_BUFFER_SIZE];
  std::memset(buf, '#', sizeof buf);
  char* out = FormatEngineering(value, magnitude, unit, precision, buf);
  EXPECT_EQ(out, buf);
  EXPECT_NE(std::memchr(buf, '\0', sizeof buf), nullptr);
  return buf;
}

}  // namespace

TEST(FormatEngineering, ScalesDigitsAndUnits) {
  struct Case {
    double value;
    double magnitude;
    char unit;
    int precision;
    const char* text;
  };
  const Case cases[] = {
      {1500, 1500, 'V', 4, "1.500KV"},      // positive precision keeps its zeros
      {1500, 1500, 'V', -4, "1.5KV"},       // negative precision drops them
      {47000, 47000, 'x', -4, "47K"},       // point dropped with the zeros, 'x' is no unit
      {0.0047, 0.0047, 'A', 3, "4.70mA"},
      {3.3e-12, 3.3e-12, 'F', 2, "3.3pF"},  // lowest letter
      {1e8, 1e8, 'H', -4, "100MHz"},        // 'H' is written "Hz"
      {2.5e9, 2.5e9, ' ', 3, "2.50G"},      // highest letter; a blank is no unit
      {12.5, 12.5, '\0', -5, "12.5"},
      // Beyond the letters the exponent, always a multiple of 3.
      {2.5e-18, 2.5e-18, 'x', 3, "2.50e-18"},
      {1.5e-15, 1.5e-15, 'V', -3, "1.5e-15V"},
      {2.2e12, 2.2e12, 'x', 2, "2.2e+12"},
      {4.2e15, 4.2e15, 'x', 3, "4.20e+15"},
      // Rounding to the digits may carry into the next scale.
      {999.96, 999.96, 'x', 4, "1.000K"},
      {999.96e-6, 999.96e-6, 'A', 4, "1.000mA"},
      // Fewer digits than the integer part has: the rest is rounded away.
      {123, 123, 'x', 1, "100"},
      {1234, 1234, 'x', 0, "1K"},  // 0 digits count as 1
      // The magnitude chooses the scale; the value is shown in it.
      {-0.5, 0.5, 'A', 3, "-500mA"},
      {250, 1000, 'V', 4, "0.250KV"},
      {-0.0001, 1, 'V', 3, "0.00V"},  // rounds to zero: no sign
      // A magnitude smaller than the value would not give the value room.
      {2000, 1, 'x', 2, "2.0K"},
      // Zero and what is too small to tell from it.
      {0, 0, 'V', 4, "0V"},
      {0, 1000, 'V', 4, "0V"},
      {1e-31, 1e-31, 'V', 4, "0V"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format(c.value, c.magnitude, c.unit, c.precision), c.text)
        << c.value << " magnitude " << c.magnitude << " precision " << c.precision;
}

TEST(FormatEngineering, ExtremeInputsStayInTheBuffer) {
  // The most digits a double carries, however many are asked.
  EXPECT_EQ(Format(-999.25, 999.25, 'H', 16), "-999.2500000000000Hz");
  EXPECT_EQ(Format(-999.25, 999.25, 'H', 1000), "-999.2500000000000Hz");
  EXPECT_EQ(Format(-999.25, 999.25, 'H', INT_MIN), "-999.25Hz");
  EXPECT_EQ(Format(1e308, 1e308, 'V', 16), "100.0000000000000e+306V");
  EXPECT_EQ(Format(-1.7976931348623157e308, 0, 'H', -16), "-179.7693134862316e+306Hz");
  EXPECT_EQ(Format(std::numeric_limits<double>::infinity(), 1, 'V', 4), "infV");
  EXPECT_EQ(Format(5, std::numeric_limits<double>::quiet_NaN(), 'V', 2), "5.0V");
  EXPECT_EQ(FormatEngineering(1, 1, 'V', 4, nullptr), nullptr);
}

TEST(FormatNumberRing, EightBuffersInTurnEachScaledByItsValue) {
  // Bring the ring to a known place: the first of eight calls below may
  // land on any buffer, but after eight calls the ninth reuses the first.
  char* first = FormatNumberRing(1000, 'V', -4);
  EXPECT_STREQ(first, "1KV");
  char* texts[kNumberRingSize];
  texts[0] = first;
  for (int i = 1; i < kNumberRingSize; ++i) {
    texts[i] = FormatNumberRing(-(i + 1) * 1e-3, 'A', -3);
    for (int j = 0; j < i; ++j) EXPECT_NE(texts[i], texts[j]) << i << " " << j;
  }
  // All eight texts are still there.
  EXPECT_STREQ(texts[0], "1KV");
  for (int i = 1; i < kNumberRingSize; ++i)
    EXPECT_EQ(std::string(texts[i]), "-" + std::to_string(i + 1) + "mA");

  char* ninth = FormatNumberRing(4.7e-6, 'F', 2);
  EXPECT_EQ(ninth, first);
  EXPECT_STREQ(ninth, "4.7uF");
  EXPECT_STREQ(texts[1], "-2mA");  // the second one is kept until the tenth call
  EXPECT_EQ(FormatNumberRing(0, 'V', 4), texts[1]);
  EXPECT_STREQ(texts[1], "0V");
}

}  // namespace engformat_test
}  // namespace
