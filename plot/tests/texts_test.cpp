// Error texts, range texts, unit letters, number trimming, the message
// buffer and the plot font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "plot/model/plot_records.h"
#include "plot/render/plot_font.h"
#include "plot/tests/test_host.h"
#include "plot/texts/plot_texts.h"

namespace {
namespace texts_test {

using plottest::TestPlotHost;

// TrimNumberZeros edits the text in place and returns the length of the number part that is left,
// or -1 when it refuses the text.
TEST(PlotTexts, TrimNumberZeros) {
  struct Case {
    const char* in;
    const char* out;
    // Counts sign, digits and point but not an exponent or suffix: "-3.10V" becomes "-3.1V" and 4
    // is returned, for "-3.1".
    int kept;
  } cases[] = {
      {"1.2500e3", "1.25e3", 4}, {"2.000", "2", 1},   {"-3.10V", "-3.1V", 4},
      {"15e3", "15e3", 2},       {"0.0", "0", 1},     {"100", "100", 3},
      {"1.500K", "1.5K", 3},     {"-.50", "-.5", 3},
  };
  for (const Case& c : cases) {
    char buf[64];
    std::strcpy(buf, c.in);
    EXPECT_EQ(TrimNumberZeros(buf), c.kept) << c.in;
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  // A text beyond the room is refused and left alone.
  std::string longText = "1." + std::string(140, '0');
  std::string copy = longText;
  // The text has 142 characters, beyond the longest accepted length, 135, tried below.
  EXPECT_EQ(TrimNumberZeros(copy.data()), -1);
  EXPECT_EQ(copy, longText);
  std::string fits = "1." + std::string(133, '0');  // 135 characters
  EXPECT_EQ(TrimNumberZeros(fits.data()), 1);
}

// Case does not matter in the names tried, but the whole form does: "TIME" gives s while "Timer"
// falls back to x, as does "P(x)", unlike "pd(r1)".
TEST(PlotTexts, UnitLettersAndErrorTexts) {
  struct Case {
    const char* name;
    char unit;
  } cases[] = {{"v(out)", 'V'}, {"I(R1)", 'A'}, {"pd(r1)", 'W'}, {"TIME", 's'},
               {"frequency", 'H'}, {"X", 'x'}, {"P(x)", 'x'}, {"Timer", 'x'}};
  for (const Case& c : cases) EXPECT_EQ(VariableUnitLetter(c.name), c.unit) << c.name;

  EXPECT_STREQ(GetErrorText(4069), "Range values must be different.");
  EXPECT_STREQ(GetErrorText(211), "Command file has gotten out of sync on:\n");
  // An unknown number still yields a text, with the number in it, rather than null or an empty
  // string.
  EXPECT_STREQ(GetErrorText(4999), "Error text not found. Error #=4999");
}

TEST(PlotTexts, RangePairs) {
  TestPlotHost host;
  double low = 0, high = 0;
  char unit = '?';
  EXPECT_EQ(ParseRangePair("(1m, 2m)", &low, &high, &unit), 1);
  EXPECT_DOUBLE_EQ(low, 0.001);
  EXPECT_DOUBLE_EQ(high, 0.002);
  // The m is taken as a scale and not as a unit, so the unit comes back as a blank.
  EXPECT_EQ(unit, ' ');
  // Parentheses and the comma are optional; a blank separates the numbers as well.
  EXPECT_EQ(ParseRangePair("3 4", &low, &high, &unit), 1);
  EXPECT_EQ(high, 4);

  struct Refused {
    std::string text;
    std::string message;
  } refused[] = {
      {"(1, 1)", "Kestrava|Range values must be different."},
      {"1, 2, 3", "Kestrava|Range needs 2 numbers, not 3 : 1, 2, 3"},
      {"", "Kestrava|Range needs 2 numbers, not 1 : "},
      {"(x, 2)", "Kestrava|Invalid first number : (x, 2)"},
      {"(2, y)", "Kestrava|Invalid second number : (2, y)"},
  };
  for (const Refused& r : refused) {
    host.boxes.clear();
    // Reset so that the check below can tell that a refused text leaves the caller's unit
    // unwritten.
    unit = '?';
    EXPECT_EQ(ParseRangePair(r.text.c_str(), &low, &high, &unit), 0) << r.text;
    // Stops the test here if no box was shown, since the next line indexes the first one.
    ASSERT_EQ(host.boxes.size(), 1u) << r.text;
    EXPECT_EQ(host.boxes[0], r.message);
    EXPECT_EQ(unit, '?') << r.text;
  }
  // Longer than the room of 136: refused, and the message holds only what
  // fits of the text.
  std::string longRange = "(1, " + std::string(140, '0') + "2)";
  host.boxes.clear();
  // The text is 146 characters long, and the refusal names the first number although that is a
  // plain 1.
  EXPECT_EQ(ParseRangePair(longRange.c_str(), &low, &high, &unit), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].rfind("Kestrava|Invalid first number : (1, 000", 0), 0u);
  EXPECT_LT(host.boxes[0].size(), 400u);
}

// The buffer is shared by the calls: each print appends to it, and showing it empties it for the
// next use.
TEST(PlotTexts, MessageBufferStaysInItsRoom) {
  TestPlotHost host;
  EXPECT_EQ(MessageBufferPrintf("%s %d\n", "line", 1), 7);
  EXPECT_EQ(MessageBufferPrintf("%s", "two"), 3);
  EXPECT_STREQ(MessageBufferText(), "line 1\ntwo");
  EXPECT_EQ(MessageBufferShow(), 1);
  EXPECT_EQ(host.boxes.back(), "Zovad|line 1\ntwo");
  EXPECT_STREQ(MessageBufferText(), "");

  // 600 characters at once: cut at the end of the room, marked "+ ".
  std::string big(600, 'x');
  // The result is the full formatted length, 600, even though fewer characters are stored.
  EXPECT_EQ(MessageBufferPrintf("%s", big.c_str()), 600);
  std::string text = MessageBufferText();
  // One place of the room is kept for the terminating null.
  EXPECT_EQ(text.size(), static_cast<std::size_t>(kMessageBufferSize - 1));
  EXPECT_EQ(text.substr(0, 2), "+ ");
  EXPECT_EQ(MessageBufferPrintf("more"), 0);  // full
  EXPECT_EQ(std::string(MessageBufferText()).size(), static_cast<std::size_t>(kMessageBufferSize - 1));
  MessageBufferShow();
  // Filling up in small pieces ends the same way.
  for (int i = 0; i < 200; ++i) MessageBufferPrintf("%03d ", i);
  text = MessageBufferText();
  EXPECT_EQ(text.substr(0, 2), "+ ");
  EXPECT_LE(text.size(), static_cast<std::size_t>(kMessageBufferSize - 1));
  MessageBufferShow();
}

TEST(PlotTexts, AxisValueTextsUseTheAxisScaleAndUnit) {
  PlotAxis a(nullptr);
  a.worldStart = a.rangeMin = 0;
  a.worldEnd = a.rangeMax = 0.01;
  a.divisions = 5;
  a.unit = 's';
  a.rangeMode = kRangeAuto;
  char buf[64];
  // Digits count on the axis's larger end, 10ms: two digits show whole ms.
  AxisTickLabelText(a, 1, 2, buf);
  EXPECT_STREQ(buf, "2ms");
  // Three digits on 10ms leave one decimal, so 0.0075 reads 7.5ms; with two it would have none.
  AxisValueText(a, 0.0075, 3, buf);
  EXPECT_STREQ(buf, "7.5ms");
}

TEST(PlotFontTest, TheScreenFontIsFourMillimetresHigh) {
  kstv::testing::TestDir dir;
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // The expected height is worked out from these: 1080 rows on 270 mm give 16, while 768 rows give
  // 11, which the minimum of 14 replaces.
  int rows = GetDeviceCaps(screen, VERTRES), mm = GetDeviceCaps(screen, VERTSIZE);
  PlotFont* font = PlotFont::Create(PlotFont::kScreen, screen, nullptr, nullptr);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->handle, nullptr);
  LOGFONT lf{};
  ASSERT_GT(GetObject(font->handle, sizeof lf, &lf), 0);
  // 4 mm at rows / mm pixels per millimetre, cut to a whole number.
  EXPECT_EQ(lf.lfHeight, std::max(14, static_cast<int>(4.0 * rows / mm)));
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_GT(font->charWidth, 0);
  // The measured height may exceed the requested one, so only a lower bound is checked.
  EXPECT_GE(font->charHeight, lf.lfHeight);
  delete font;
  DeleteDC(screen);
}

}  // namespace texts_test
}  // namespace
