// Numbers as the user types them and as the viewer writes them scaled,
// the command line split into words, and the small text routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "zovad/commands/argument_vector.h"
#include "zovad/data/value_format.h"
#include "zovad/data/value_parse.h"
#include "zovad/expression/text_helpers.h"

namespace {
namespace value_texts_test {

TEST(ValueTextsParse, SuffixesUnitsAndBlanks) {
  // Worked by hand from the reading rules: the longest number first, then
  // one scale letter (a blank counts as the factor 1), "dB", one unit.
  struct Case {
    const char* text;
    int ok;
    double value;
    char unit;
  } cases[] = {
      {"10k", 1, 1e4, ' '},      {"1MEG", 1, 1e6, ' '},     {"1meg", 1, 1e6, ' '},
      {"1m", 1, 1e-3, ' '},      {"1M", 1, 1e6, ' '},       {"1F", 1, 1e-15, ' '},
      {"4.7uF", 1, 4.7e-6, 'F'}, {"20dB", 1, 10, ' '},      {"5 V", 1, 5, 'V'},
      {"1kHz", 1, 1000, 'H'},    {"3 mV", 0, 0, 0},         {"7Q", 0, 0, 0},
      {" 2a\n", 1, 2, 'A'},      {"1e3m", 1, 1, ' '},       {"1 dB", 1, std::pow(10, 0.05), ' '},
      {"3t", 1, 3e12, ' '},      {"1x", 1, 1, 'x'},         {"1e", 0, 0, 0},
      {"1e30dB", 1, 1e30, ' '},  // 10^(5e28) is clipped as numbers are
  };
  for (const Case& c : cases) {
    double value = -99;
    char unit = '?';
    EXPECT_EQ(ParseValueWithSuffix(c.text, &value, &unit), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(value, -99) << c.text;
      continue;
    }
    EXPECT_NEAR(value, c.value, 1e-12 * std::fabs(c.value)) << c.text;
    EXPECT_EQ(unit, c.unit) << c.text;
  }
}

TEST(ValueTextsParse, RealNumbersAndTheirLimits) {
  struct Case {
    const char* text;
    int ok;
    double value;
  } cases[] = {
      {"1e400", 1, 1e30},  {"-1e400", 1, -1e30}, {"1e-400", 1, 0},   {".5", 1, 0.5},
      {"1.2.3", 0, 0},     {"1e", 0, 0},         {"1e+", 0, 0},      {"1e5x", 0, 0},
      {"-", 0, 0},         {".", 0, 0},          {"", 0, 0},         {" +2.5E-3\t", 1, 2.5e-3},
      {"1.", 1, 1},        {"0e400", 1, 0},      {"9e30", 1, 9e30},  {"2e031", 1, 1e30},
      // Beyond 1e30 the integer part stops there; what follows is ignored.
      {"12345678901234567890123456789012x", 1, 1e30},
      // A fraction below 1e-30 is 0, and what follows is ignored.
      {"0.0000000000000000000000000000001e40", 1, 0},
  };
  for (const Case& c : cases) {
    double value = -99;
    EXPECT_EQ(ParseReal(c.text, &value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99) << c.text;
  }
}

std::string Scaled(double v, double r, char unit, int precision) {
  char buffer[kValueTextRoom];
  return FormatValueWithSuffix(v, r, unit, precision, buffer);
}

std::string Engineering(int digits, double v) {
  char buffer[kValueTextRoom];
  return FormatEngineering(buffer, digits, v);
}

TEST(ValueTextsFormat, ScaledTextsOfTheTable) {
  // Worked by hand: the scale from the reference times 1.0050251256281406,
  // |p| - 1 decimals (|p| - 2 from 9.5 on), a 5 in the extra digit made 6.
  EXPECT_EQ(Scaled(0.0012345, 0.0012345, 'V', 4), "1.235mV");
  EXPECT_EQ(Scaled(999.7, 999.7, 'x', 4), "1.000K");
  EXPECT_EQ(Scaled(1234, 1234, 'H', 5), "1.2340KHz");
  EXPECT_EQ(Scaled(47000, 47000, 'x', -4), "47K");
  EXPECT_EQ(Scaled(12.5, 12.5, 's', -5), "12.5s");
  EXPECT_EQ(Scaled(-0.5, 0.5, 'A', 3), "-500.0mA");
  EXPECT_EQ(Scaled(2.5e-18, 2.5e-18, 'x', 3), "2.50e-18");
  EXPECT_EQ(Scaled(4.2e15, 4.2e15, 'x', 3), "4.20e+15");
  EXPECT_EQ(Scaled(0, 0, 'V', 4), "0V");
  EXPECT_EQ(Scaled(5e40, 5e40, 'x', 3), "50000000000.0e+30");  // six steps were not enough
  EXPECT_EQ(Scaled(1e308, 1e308, 'V', 40).size(), std::size_t{kValueTextRoom - 1});  // cut, never beyond
  // With a d of -3: multiples of 3 as exponents, scale letters for them.
  EXPECT_EQ(Engineering(-3, 2.5e-18), "2.5E-18");
  EXPECT_EQ(Engineering(-3, 1.5e-16), "150E-18");
  EXPECT_EQ(Engineering(-3, 5e14), "500T");
  EXPECT_EQ(Engineering(-3, 0.25), ".25");
  EXPECT_EQ(Engineering(-3, 2.2e6), "2.2MEG");
  EXPECT_EQ(Engineering(3, 2.2e6), "2.200E6");
  EXPECT_EQ(Engineering(-1, 1.5e-16), "150E-18");  // too few decimals: n + 1 digits, no point
}

TEST(ValueTextsFormat, AgreeWithPythonFormatting) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  kstv::testing::TestDir dir;
  // Values over many decades, signs, halves and numbers next to a scale's
  // end, each at several precisions, both routines.
  std::vector<std::string> cases;
  const double values[] = {0.0012345, 999.7, 1234,   47000, 12.5,    -0.5,  2.5e-18, 4.2e15, 0.25,
                           1.5e-16,   5e14,  999.96, 0.125, -3.3e-9, 9.96,  1e-25,   7.77e22, 0.0995,
                           123456789, 1.0,   -42.5,  6.02e23, 1e-30, 2.675, 0.00455, 9.5,     99.95};
  const int precisions[] = {1, 2, 3, 4, 6, -1, -3, -5};
  std::ostringstream in;
  in.precision(17);
  for (double v : values)
    for (int p : precisions) {
      in << "s " << v << ' ' << v << " V " << p << '\n';
      in << "s " << v << ' ' << v * 3 << " H " << p << '\n';
      in << "e " << p << ' ' << v << '\n';
      char buffer[kValueTextRoom];
      cases.push_back(FormatValueWithSuffix(v, v, 'V', p, buffer));
      cases.push_back(FormatValueWithSuffix(v, v * 3, 'H', p, buffer));
      cases.push_back(FormatEngineering(buffer, p, v));
    }
  dir.write("work/cases.txt", in.str());
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", kstv::testing::SourceDir() + "/zovad/tests/check_value_texts.py",
                                       dir.host("work/cases.txt")},
                                      &out),
            0);
  std::istringstream answers(out);
  std::istringstream questions(in.str());
  std::string expected, question;
  for (const std::string& text : cases) {
    ASSERT_TRUE(std::getline(answers, expected));
    std::getline(questions, question);
    EXPECT_EQ(text, expected) << question;
  }
}

TEST(ValueTextsArguments, WordsOfTheCommandLine) {
  kstv::testing::TestDir dir;
  KernelSetModuleFileName(dir.win("zovad").c_str());
  int count = -1;
  char** words = nullptr;
  int instance = 0;
  BuildArgumentVector(&instance, "-c  \"my runs\\a b.cmd\"\tdata.dat", &count, &words);
  ASSERT_EQ(count, 4);
  EXPECT_STREQ(words[0], dir.win("zovad").c_str());
  EXPECT_STREQ(words[1], "-c");
  EXPECT_STREQ(words[2], "my runs\\a b.cmd");  // one word, blanks kept, quotes dropped
  EXPECT_STREQ(words[3], "data.dat");
  FreePointerArray(words, count);
  BuildArgumentVector(&instance, "", &count, &words);
  ASSERT_EQ(count, 1);  // only the program
  FreePointerArray(words, count);
  BuildArgumentVector(&instance, nullptr, &count, &words);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(words, nullptr);
  KernelSetModuleFileName(nullptr);

  char room[32] = "world";
  EXPECT_STREQ(StrInsertFront("hello ", room), "hello world");
}

TEST(ValueTextsRoutines, KeywordsBlanksAndComparisons) {
  static const KeywordTable table[] = {{0, ""}, {1, "Plot Size"}, {2, "Name Size"}, {3, "Plot"}, {0, nullptr}};
  const char* rest = nullptr;
  EXPECT_EQ(table->Match("  plot size 12", &rest), 1);
  EXPECT_STREQ(rest, " 12");
  EXPECT_EQ(table->Match("", &rest), 0);
  EXPECT_EQ(table->Match("NAME SIZE", &rest), 2);
  EXPECT_STREQ(rest, "");
  EXPECT_EQ(table->Match("plotter", &rest), 3);  // a prefix is enough
  EXPECT_EQ(table->Match("size", &rest), 0);
  EXPECT_STREQ(table->Text(2), "Name Size");
  EXPECT_EQ(table->Text(9), nullptr);

  char expression[] = "v( \"a b\" ) + v(c) \t";
  RemoveBlanksOutsideQuotes(expression);
  EXPECT_STREQ(expression, "v(\"a b\")+v(c)\t");  // only spaces go

  EXPECT_EQ(StrEqualNoCaseNull("abc", "ABD", 2), 1);
  EXPECT_EQ(StrEqualNoCaseNull("ab", "abc", 5), 0);
  EXPECT_EQ(StrEqualNoCaseNull(nullptr, nullptr, 3), 1);
  EXPECT_EQ(StrEqualNoCaseNull("a", nullptr, 3), 0);

  const char* text = "V(Out)+v(OUT2)";
  EXPECT_EQ(FindNoCase(text, "out2"), text + 9);
  EXPECT_EQ(FindNoCase(text, "out"), text + 2);
  EXPECT_EQ(FindNoCase(text, "in"), nullptr);
  EXPECT_TRUE(IsNameChar('_'));
  EXPECT_FALSE(IsNameChar('$'));
  EXPECT_TRUE(IsBlank('\t'));
  EXPECT_FALSE(IsBlank('\n'));
}

}  // namespace value_texts_test
}  // namespace
