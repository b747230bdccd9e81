// Numbers with scale suffixes, decibels and units, and the range texts of
// the plot engine read through them.
#include <gtest/gtest.h>

#include <cmath>

#include "plot/texts/plot_texts.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/value_parse.h"

namespace {
namespace value_parse_test {

TEST(ParseValueWithSuffixTest, Table) {
  struct Case {
    const char* text;
    int ok;
    double value;
    char unit;
  } cases[] = {
      {"1.5k", 1, 1500, ' '},     {"10meg", 1, 1e7, ' '},     {"10MEG", 1, 1e7, ' '},
      {"2M", 1, 2e6, ' '},        {"2m", 1, 2e-3, ' '},       {"2.2uF", 1, 2.2e-6, 'F'},
      {"5f", 1, 5e-15, ' '},      {"5F", 1, 5e-15, ' '},          {"100Hz", 1, 100, 'H'},
      {"3.3mV", 1, 3.3e-3, 'V'},  {"-1e-3", 1, -1e-3, ' '},   {"+.5", 1, 0.5, ' '},
      {"20dB", 1, 10, ' '},       {"40dBV", 1, 100, 'V'},     {"45d", 1, 45, 'd'},
      {"1x", 1, 1, 'x'},          {"7 ", 1, 7, ' '},          {"2G", 1, 2e9, ' '},
      {"1T", 1, 1e12, ' '},       {"4n", 1, 4e-9, ' '},       {"3p", 1, 3e-12, ' '},
      {"abc", 0, 0, 0},           {"", 0, 0, 0},              {"1e", 0, 0, 0},
      {"5q", 0, 0, 0},            {"1kk", 0, 0, 0},           {"-", 0, 0, 0},
      {"1.5 k", 0, 0, 0},
  };
  for (const Case& c : cases) {
    double value = -99;
    char unit = '?';
    EXPECT_EQ(ParseValueWithSuffix(c.text, &value, &unit), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(value, -99) << c.text;  // nothing written
      EXPECT_EQ(unit, '?') << c.text;
      continue;
    }
    EXPECT_NEAR(value, c.value, 1e-12 * std::fabs(c.value)) << c.text;
    EXPECT_EQ(unit, c.unit) << c.text;
  }
}

TEST(ParseValueWithSuffixTest, RangesTakeTheCommonUnit) {
  ViewerPlotHost host;
  SetPlotHost(&host);
  double low = 0, high = 0;
  char unit = '?';
  EXPECT_EQ(ParseRangePair("(1mV, 2mV)", &low, &high, &unit), 1);
  EXPECT_DOUBLE_EQ(low, 0.001);
  EXPECT_DOUBLE_EQ(high, 0.002);
  EXPECT_EQ(unit, 'V');
  EXPECT_EQ(ParseRangePair("(1V, 2A)", &low, &high, &unit), 1);
  EXPECT_EQ(unit, 'x');
  SetPlotHost(nullptr);
}

// A typed number is the double nearest to it, as the compiler reads the
// same literal: 0.3 is 0.3, not the sum 0.3 + 0.00 of its digits' parts,
// so that typed positions land on the data's own x values.
TEST(ParseRealTest, ATypedNumberIsTheNearestDouble) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"0.3", 0.3}, {"0.1", 0.1}, {"2.675", 2.675}, {"1.2345678901234567", 1.2345678901234567},
               {"-0.7", -0.7}};
  for (const auto& c : cases) {
    double value = 0;
    ASSERT_EQ(ParseReal(c.text, &value), 1) << c.text;
    EXPECT_EQ(value, c.value) << c.text;  // exactly
  }
}

}  // namespace value_parse_test
}  // namespace
