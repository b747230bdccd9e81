// Line-printer charts: the axis rounding, the scale lines and the chart
// lines, written into a captured listing from a column table set by hand.
//
// Expected texts are laid out by hand from the chart geometry: the x value
// and the first value in 11 characters each, one blank, then the plot area
// (53 characters at WIDTH 80, 105 at WIDTH 132) with a dot at every grid
// position (every 13th, or 26th) and the symbols where the values fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/output/listing_output.h"
#include "simulator/output/plot_charts.h"
#include "simulator/output/print_tables.h"
#include "simulator/reader/analysis_statements.h"

namespace {
namespace plot_charts_test {

// --- PlotNiceScale ------------------------------------------------------------------------

struct ScaleCase {
  const char* what;
  int kind;
  double first, second;
  int divisions;
  double low, high;
  int divisionsOut;
};

TEST(PlotNiceScale, RoundsTheAxis) {
  // The expected ends are worked through the steps of the rounding by hand:
  // the raw step, its power of ten, the first step factor that covers it,
  // then the multiples of the step around the ends.
  const ScaleCase cases[] = {
      // raw step 0.1: the power 10^-2 needs the factor 10, step 0.1.
      {"0 to 1, 10 divisions", 1, 0, 1, 10, 0, 1, 10},
      // raw step 1.4, factor 2: 0 .. 4 steps of 2, placed from 0.
      {"0 to 7, 5 divisions", 1, 0, 7, 5, 0, 10, 5},
      // raw step 1 with factor 1 fits exactly.
      {"-1 to 3, 4 divisions", 1, -1, 3, 4, -1, 3, 4},
      // flat: widened to 1.5 .. 4.5, raw step 0.75 takes the factor 10 of
      // 10^-1 (step 1): g = 1, h = 5, so 1 .. 5.
      {"3 to 3 (flat)", 1, 3, 3, 4, 1, 5, 4},
      // flat and negative: widened to -4.5 .. -1.5, step 1: -5 .. -1.
      {"-3 to -3 (flat)", 1, -3, -3, 4, -5, -1, 4},
      // both 0: widened by 1e-12 either side; raw step 5e-13, factor 5.
      {"0 to 0", 1, 0, 0, 4, -1e-12, 1e-12, 4},
      // raw step 0.2 (factor 2 of 10^-1): -0.4 .. 0.4 lies inside -0.6 .. 0.6,
      // centred on the spare step: g = -3, h = 3 (6 steps).
      {"-0.5 to 0.5, 6 divisions", 1, -0.5, 0.5, 6, -0.6, 0.6, 6},
      // reversed: the same range with its ends exchanged.
      {"7 to 0, 5 divisions", 1, 7, 0, 5, 10, 0, 5},
      // log: b = -3, a = 3, 6 decades rounded up to 10.
      {"log 2e-3 to 5e2, 5 divisions", 2, 2e-3, 5e2, 5, 1e-3, 1e7, -7},
      // log: 3 decades are fewer than the 4 divisions: 4 decades.
      {"log 1 to 1e3, 4 divisions", 2, 1, 1e3, 4, 1, 1e4, -7},
      // log of a negative column: both ends negated.
      {"log -10 to -1e3", 2, -10, -1e3, 2, -10, -1e3, -7},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    double low = -99, high = -99;
    int divisions = -7;
    PlotNiceScale(c.kind, c.first, c.second, c.divisions, &low, &high, &divisions);
    EXPECT_NEAR(low, c.low, 1e-9 * std::fabs(c.low) + 1e-24);
    EXPECT_NEAR(high, c.high, 1e-9 * std::fabs(c.high) + 1e-24);
    EXPECT_EQ(divisions, c.divisionsOut);  // the log scale leaves it as it was
  }
}

TEST(PlotNiceScale, OneDivisionAcrossZeroSetsOnlyTheCount) {
  // No step puts -1 and 3 into one division that starts on a multiple: the
  // ends keep the caller's values, the division count becomes 1.
  double low = 123, high = 456;
  int divisions = 9;
  PlotNiceScale(1, -1, 3, 1, &low, &high, &divisions);
  EXPECT_EQ(low, 123);
  EXPECT_EQ(high, 456);
  EXPECT_EQ(divisions, 1);
}

// --- chart lines --------------------------------------------------------------------------

class ChartLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsReset();
    ListingTakeOptions();
    ListingCaptureSet(&text_);
  }
  void TearDown() override {
    ListingCaptureSet(nullptr);
    OptionsReset();
  }
  // The x value and the first value, each in 11 characters, and the blank
  // before the area.
  static std::string Prefix(const std::string& x, const std::string& first) {
    return std::string(11 - x.size(), ' ') + x + std::string(11 - first.size(), ' ') + first + " ";
  }
  // A linear column with the given range.
  static void Column(int i, double low, double high, bool explicitRange = true) {
    ListingColumn& c = gListing.columns[i];
    c = ListingColumn();
    c.low = low;
    c.high = high;
    c.explicitRange = explicitRange;
    gListing.columnCount = std::max(gListing.columnCount, i + 1);
  }
  // The grid of an empty area of n characters.
  static std::string Grid(int n, int g) {
    std::string s;
    for (int p = 0; p < n; ++p) s += p % g == 0 ? '.' : ' ';
    return s;
  }
  std::string text_;
};

TEST_F(ChartLineTest, ValueInTheMiddleReplacesTheGridDot) {
  gListing.columnCount = 1;
  Column(1, 0, 4);
  const double row[] = {1e-3, 2.0};
  PlotLine(row, 0, nullptr, true);
  // (2 - 0) / 4 * 52 + 0.501 = 26.501: position 26, a grid position.
  std::string area = Grid(53, 13);
  area[26] = '*';
  EXPECT_EQ(text_, Prefix("1.000E-03", "2.000E+00") + area + "\n");
}

TEST_F(ChartLineTest, SymbolsCollisionsAndValuesOffTheScale) {
  gListing.columnCount = 1;
  Column(1, 0, 4);
  Column(2, 0, 4);
  Column(3, 0, 4);
  Column(4, 0, 4);
  // Columns 1 and 3 meet at position 13 ('X'), column 2 at 0 ('+'), column 4
  // (value 5) lies beyond the high end and does not show.
  const double row[] = {0.0, 1.0, 0.0, 1.0, 5.0};
  PlotLine(row, 0, nullptr, true);
  std::string area = Grid(53, 13);
  area[0] = '+';
  area[13] = 'X';
  EXPECT_EQ(text_, Prefix("0.000E+00", "1.000E+00") + area + "\n");

  // A value just below the low end (less than one position) still shows at
  // position 0; one a position and more below it does not.
  text_.clear();
  gListing.columnCount = 1;
  Column(1, 0, 4);
  Column(2, 0, 4);
  const double low[] = {0.0, -0.04, -0.2};  // -0.52 + 0.501 and -2.6 + 0.501 positions
  PlotLine(low, 0, nullptr, true);
  area = Grid(53, 13);
  area[0] = '*';
  EXPECT_EQ(text_, Prefix("0.000E+00", "-4.000E-02") + area + "\n");
}

TEST_F(ChartLineTest, LogarithmicColumnRoundsUp) {
  gListing.columnCount = 1;
  Column(1, 1e-3, 1e1);
  gListing.columns[1].scale = kScaleLog;
  // Four decades over 52 positions: 0.0095 lies 0.978 decades above the
  // low end, 12.71 positions, rounded up to 13; 0.02 lies 1.301 decades
  // above it, 16.91 positions, rounded up to 17.
  const double row[] = {100.0, 0.0095};
  PlotLine(row, 0, nullptr, true);
  std::string area = Grid(53, 13);
  area[13] = '*';
  EXPECT_EQ(text_, Prefix("1.000E+02", "9.500E-03") + area + "\n");
  text_.clear();
  const double row2[] = {100.0, 0.02};
  PlotLine(row2, 0, nullptr, true);
  area = Grid(53, 13);
  area[17] = '*';
  EXPECT_EQ(text_, Prefix("1.000E+02", "2.000E-02") + area + "\n");
}

TEST_F(ChartLineTest, Width132DoublesTheArea) {
  gOptions.width = 132;
  ListingTakeOptions();
  gListing.columnCount = 1;
  Column(1, 0, 4);
  const double row[] = {0.0, 4.0};
  PlotLine(row, 0, nullptr, true);
  std::string area = Grid(105, 26);
  area[104] = '*';  // 104 + 0.501
  EXPECT_EQ(text_, Prefix("0.000E+00", "4.000E+00") + area + "\n");
}

TEST_F(ChartLineTest, DigitalCellsAfterANarrowedArea) {
  // One digital variable: e = max(1, 3 / 12) = 1, the analog area is
  // 53 - 12 = 41 characters, then a 5-character cell, then fillers up to
  // position 53 (position 52 is a grid position).
  gListing.columnCount = 1;
  Column(1, 0, 4);
  const char* const cells[] = {"+    ", "  +  ", "+X+  ", "+R+  ", "+F+  ", "+Z+  "};
  for (int state = 0; state <= 5; ++state) {
    SCOPED_TRACE(state);
    text_.clear();
    const double row[] = {0.0, 4.0};
    PlotLine(row, 1, &state, true);
    std::string area = Grid(41, 13);
    area[40] = '*';  // 4 / 4 * 40 + 0.501
    EXPECT_EQ(text_, Prefix("0.000E+00", "4.000E+00") + area + cells[state] + "      .\n");
  }
  // The first variable digital: its state character stands where the first
  // value would.
  text_.clear();
  const int state = 1;
  const double row[] = {0.0, 0.0};
  PlotLine(row, 1, &state, false);
  std::string area = Grid(41, 13);
  area[0] = '*';
  EXPECT_EQ(text_, "  0.000E+00   1        " + area + "  +  " + "      .\n");
}

TEST_F(ChartLineTest, ScaleLinesShareEqualRanges) {
  gListing.columnCount = 1;
  Column(1, 0, 4, false);
  Column(2, 0, 4, false);
  Column(3, -1, 3);
  PlotScaleHeader(0);
  // Each label: " %12s" with the 11-character number text (sign place
  // first).
  const std::string want =
      "\n(*+)--------- " "   0.0000E+00" "   1.0000E+00" "   2.0000E+00" "   3.0000E+00" "   4.0000E+00"
      "\n(=)---------- " "  -1.0000E+00" "   0.0000E+00" "   1.0000E+00" "   2.0000E+00" "   3.0000E+00"
      "\n                       _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _\n";
  EXPECT_EQ(text_, want);
}

TEST(PlotPositions, SortKeepsEqualPositionsInOrder) {
  int positions[] = {0, 30, 5, 30, 5, 1};
  char symbols[] = {' ', '*', '+', '=', '$', '0'};
  SortPlotPositions(positions, symbols, 6);
  EXPECT_EQ(std::string(symbols + 1, 5), "0+$*=");
  const int want[] = {0, 1, 5, 5, 30, 30};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(positions[i], want[i]) << i;
}

}  // namespace plot_charts_test
}  // namespace
