// Histogram bars and the statistics box drawn into a headless plot window,
// checked by the pixels of the window and the texts drawn. The record is
// the histogram of the values 1, 2, 3, 4 in 4 divisions, worked by hand:
// bins [1, 1.75), [1.75, 2.5), [2.5, 3.25), [3.25, 4] with one value each
// (25 % of the samples), mean 2.5, sigma sqrt(5/3) = 1.29099 ("%g"),
// median 2.5, 10th percentile 1, 90th percentile 4. Device positions follow
// from the linear mapping of the axes' world ends to their device ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/model/histogram.h"
#include "plot/model/plot_records.h"
#include "plot/render/histogram_drawing.h"
#include "plot/render/primitives.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_window.h"

namespace {
namespace histogram_drawing_test {

using plottest::PlotTestWindow;

Histogram OneToFour() {
  Histogram h;
  h.minimum = 1;
  h.maximum = 4;
  h.divisions = 4;
  h.counts = {1, 1, 1, 1};
  h.samples = 4;
  h.mean = 2.5;
  h.sigma = std::sqrt(5.0 / 3.0);
  h.median = 2.5;
  h.p10 = 1;
  h.p90 = 4;
  return h;
}

int Device(const PlotAxis& a, double v) {
  return static_cast<int>(
      std::floor(a.deviceStart + (v - a.worldStart) / (a.worldEnd - a.worldStart) * (a.deviceEnd - a.deviceStart) + 0.5));
}

// A histogram plot: x over 1 .. 4, one trace, the first y axis 0 .. 100 %.
struct HistogramWindow {
  explicit HistogramWindow(int width = 640) : w(width, 480, {1, 2, 3, 4}) {
    trace = w.AddTrace("v(a)", {0, 50, 100, 25});
    PlotAxis& y = *w.plot().yAxes[0];
    y.rangeMode = kRangeManual;
    y.userMin = 0;
    y.userMax = 100;
    w.Layout();
  }
  ~HistogramWindow() { trace->histogram = nullptr; }
  PlotAxis& x() { return *w.plot().xAxis; }
  PlotAxis& y() { return *w.plot().yAxes[0]; }
  unsigned Background() { return w.DevicePixel(x().deviceEnd - 2, y().deviceEnd - 2); }
  PlotTestWindow w;
  PlotTrace* trace;
};

TEST(HistogramBars, EachBinIsABarOfItsShareOfTheSamples) {
  HistogramWindow hw;
  const Histogram h = OneToFour();
  PlotClearWindow();
  const unsigned background = hw.Background();
  HistogramDraw(0, h);
  const int bottom = hw.y().deviceStart;
  const int top = Device(hw.y(), 25);
  ASSERT_GT(top, bottom + 10);
  unsigned bar = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int left = Device(hw.x(), 1 + 0.75 * i), right = Device(hw.x(), 1 + 0.75 * (i + 1));
    const int middle = (left + right) / 2;
    // Filled from the x axis up to 25 %, nothing above.
    for (int yy = bottom + 1; yy <= top; ++yy) ASSERT_NE(hw.w.DevicePixel(middle, yy), background) << yy;
    EXPECT_EQ(hw.w.DevicePixel(middle, top + 1), background);
    if (i == 0) bar = hw.w.DevicePixel(middle, top - 1);
    EXPECT_EQ(hw.w.DevicePixel(middle, top - 1), bar);
    EXPECT_EQ(hw.w.DevicePixel(left, top - 1), bar);   // the left outline
    EXPECT_EQ(hw.w.DevicePixel(right, top - 1), bar);  // the right outline
  }
  // Nothing left of the first bin or right of the last.
  EXPECT_EQ(hw.w.DevicePixel(Device(hw.x(), 1) - 2, top - 1), background);
  EXPECT_EQ(hw.w.DevicePixel(Device(hw.x(), 4) + 2, top - 1), background);
}

TEST(HistogramBars, EqualValuesGiveOneCentredBarOfFullHeight) {
  HistogramWindow hw;
  Histogram h;  // ten values 5 in 10 divisions: 11 bins, all in bin 5
  h.minimum = h.maximum = 5;
  h.divisions = 11;
  h.counts.assign(11, 0);
  h.counts[5] = 10;
  h.samples = 10;
  h.mean = 5;
  PlotClearWindow();
  const unsigned background = hw.Background();
  HistogramDraw(0, h);
  const PlotAxis& x = hw.x();
  const int width = (x.deviceEnd - x.deviceStart) / 11;
  const int left = (x.deviceStart + x.deviceEnd - width) / 2;
  const int middle = left + width / 2;
  EXPECT_NE(hw.w.DevicePixel(middle, hw.y().deviceEnd - 1), background);
  EXPECT_NE(hw.w.DevicePixel(middle, hw.y().deviceStart + 1), background);
  EXPECT_EQ(hw.w.DevicePixel(left - 2, hw.y().deviceEnd - 1), background);
  EXPECT_EQ(hw.w.DevicePixel(left + width + 2, hw.y().deviceEnd - 1), background);
}

TEST(HistogramBars, ClippedToThePlotAndDottedWithoutColouredPens) {
  HistogramWindow hw;
  auto& rec = hw.w.Record();
  const PlotAxis& x = hw.x();
  const PlotAxis& y = hw.y();
  HistogramBarDraw(0, x.deviceEnd + 5, y.deviceStart, x.deviceEnd + 50, y.deviceStart + 20, 1);
  EXPECT_TRUE(rec.lines.empty());
  EXPECT_TRUE(rec.points.empty());
  // Partly outside on the right: nothing is drawn beyond the axis end.
  HistogramBarDraw(0, x.deviceEnd - 10, y.deviceStart, x.deviceEnd + 50, y.deviceStart + 20, 1);
  const int windowEnd = x.deviceEnd + hw.w.data.device->originX;
  ASSERT_FALSE(rec.lines.empty());
  for (const auto& l : rec.lines) EXPECT_LE(std::max(l.a, l.c), windowEnd);
  // Pens of one colour: every third pixel from (left + 2, top - 3) set.
  rec.Clear();
  hw.w.data.device->penKind = 1;
  const int left = x.deviceStart + 10, topY = y.deviceStart + 30;
  HistogramBarDraw(0, left, y.deviceStart, left + 9, topY, 1);
  hw.w.data.device->penKind = 49;
  int set = 0, cleared = 0;
  const int ox = hw.w.data.device->originX;
  for (const auto& p : rec.points) {
    const bool dot = p.c == 1;
    const int px = p.a - ox;
    if (dot) {
      ++set;
      EXPECT_EQ((px - (left + 2)) % 3, 0) << px;
    } else {
      ++cleared;
    }
  }
  // Columns left+2, +5, +8 and rows top-3, -6, ..., -30 of the 10 x 31 inside.
  EXPECT_EQ(set, 3 * 10);
  EXPECT_EQ(set + cleared, 10 * 31);
}

TEST(HistogramStatistics, TheBoxShowsTheNineEntriesInColumns) {
  HistogramWindow hw;
  Histogram h = OneToFour();
  hw.trace->histogram = &h;
  hw.x().xMode = kXModeHistogram;
  hw.w.data.histShowStats = 1;
  hw.w.data.plotsCrowded = 0;
  const PlotDevice& d = *hw.w.data.device;
  // The widest value text is "1.29099" (7 characters): 7 + 15 per column.
  EXPECT_EQ(HistogramStatsColumnWidth(0), 22);
  const int columns = (d.width - 4 * d.charWidth - 1) / (d.charWidth * 22);
  ASSERT_GE(columns, 1);
  const int perColumn = (9 + columns - 1) / columns;
  EXPECT_EQ(HistogramStatsRows(0), perColumn + 2);

  auto& rec = hw.w.Record();
  HistogramStatsDraw(0, &h, 1);
  std::vector<std::string> texts;
  for (const auto& t : rec.texts) texts.push_back(t.text);
  const std::vector<std::string> expected{"n samples", "= 4",   "n divisions", "= 4",       "mean",
                                          "= 2.5",     "sigma", "= 1.29099",   "minimum",   "= 1",
                                          "10th %ile", "= 1",   "median",      "= 2.5",     "90th %ile",
                                          "= 4",       "maximum", "= 4"};
  EXPECT_EQ(texts, expected);
  ASSERT_EQ(rec.texts.size(), 18u);
  // Each value twelve characters right of its label; entry perColumn starts
  // the second column one column step right, on the first row.
  EXPECT_EQ(rec.texts[1].a - rec.texts[0].a, 12 * d.charWidth);
  const int needed = (9 + perColumn - 1) / perColumn;
  const int step = (d.width - 1 - 4 * d.charWidth) / std::min(columns, needed);
  if (perColumn < 9) {
    EXPECT_EQ(rec.texts[2 * perColumn].a - rec.texts[0].a, step);
    EXPECT_EQ(rec.texts[2 * perColumn].b, rec.texts[0].b);
  }
  // Each further row of a column one character height lower.
  EXPECT_EQ(rec.texts[2].b - rec.texts[0].b, d.charHeight);
}

TEST(HistogramStatistics, NoBoxWhenNoColumnFitsOrStatisticsAreOff) {
  HistogramWindow narrow(150);
  Histogram h = OneToFour();
  narrow.trace->histogram = &h;
  narrow.x().xMode = kXModeHistogram;
  narrow.w.data.histShowStats = 1;
  narrow.w.data.plotsCrowded = 0;
  EXPECT_EQ(HistogramStatsRows(0), 0);
  auto& rec = narrow.w.Record();
  HistogramStatsDraw(0, &h, 1);
  EXPECT_TRUE(rec.texts.empty());
  narrow.w.data.histShowStats = 0;
  EXPECT_EQ(HistogramStatsRows(0), 0);
}

// The frame alone: the box's upper edge lies 4 - 1.5 character heights
// below the plot's lower edge and the box is rows - 1 character heights
// high; with the horizontal scroll bar shown, the layout raised the lower
// edge by the bar's height and the box stays below the bar.
TEST(HistogramStatistics, TheFrameStaysBelowTheScrollBarAndIsDrawnWithoutEntries) {
  HistogramWindow hw;
  hw.x().xMode = kXModeHistogram;
  hw.w.data.histShowStats = 1;
  hw.w.data.scrollBars = 8;  // bars always
  hw.w.Layout();
  ASSERT_EQ(hw.w.data.plotsCrowded, 0);
  const PlotScrollBars& bars = *hw.w.plot().window->scrollObjects[0];
  const int bar = bars.XBarHeight();
  ASSERT_GT(bar, 0);
  const PlotDevice& d = *hw.w.data.device;
  const int ch = d.charHeight;
  // No histogram on the trace: columns of 5 + 15 characters.
  const int columns = (d.width - 4 * d.charWidth - 1) / (d.charWidth * 20);
  ASSERT_GE(columns, 1);
  const int rows = (9 + columns - 1) / columns + 2;
  ASSERT_EQ(HistogramStatsRows(0), rows);
  const int top = hw.w.plot().bottom - bar - 4 * ch + ch + ch / 2;
  const int bottom = top - (rows - 1) * ch;

  // The plot drawing draws the frame although the trace has no histogram.
  PlotClearWindow();
  const unsigned background = hw.w.DevicePixel(d.width / 2, bottom - 2);
  PlotDraw(0, 0, 2);
  const int middle = (top + bottom) / 2;
  EXPECT_NE(hw.w.DevicePixel(0, middle), background);
  EXPECT_NE(hw.w.DevicePixel(d.width - 1, middle), background);
  EXPECT_EQ(hw.w.DevicePixel(1, middle), background);
  for (int x : {1, d.width / 4, d.width - 2}) {
    EXPECT_NE(hw.w.DevicePixel(x, bottom), background) << x;
    EXPECT_EQ(hw.w.DevicePixel(x, bottom - 1), background) << x;
  }
  EXPECT_NE(hw.w.DevicePixel(d.width - 2, top), background);
  EXPECT_EQ(hw.w.DevicePixel(d.width - 2, top - 1), background);

  // ... and none of the entries.
  auto& rec = hw.w.Record();
  PlotDraw(0, 0, 2);
  for (const auto& t : rec.texts) EXPECT_EQ(t.text.find("n samples"), std::string::npos);
  int frameLines = 0;
  const int wy = d.height - top - 1;  // window y of the upper edge
  for (const auto& l : rec.lines) frameLines += l.b == wy && l.d == wy && std::abs(l.c - l.a) == d.width - 1;
  EXPECT_EQ(frameLines, 1);
}

// Erasing a histogram plot's band before it is drawn again takes in the
// statistics box below it: the band reaches down from the plot's lower edge
// by the statistics rows and, for the plot that starts the group, by the two
// rows of x labels and name (2 ch + 2).
TEST(HistogramStatistics, ErasingThePlotBandTakesInTheStatisticsBox) {
  HistogramWindow hw;
  hw.x().xMode = kXModeHistogram;
  hw.w.data.histShowStats = 1;
  hw.w.Layout();
  const int rows = HistogramStatsRows(0);
  ASSERT_GT(rows, 0);
  const Plot& p = hw.w.plot();
  ASSERT_TRUE(p.startsGroup);
  const PlotDevice& d = *hw.w.data.device;
  const int ch = d.charHeight;
  auto& rec = hw.w.Record();
  rec.Clear();
  PlotEraseArea(0);
  ASSERT_EQ(rec.fills.size(), 1u);
  const int lowest = p.bottom - rows * ch - (2 * ch + 2);
  EXPECT_EQ(rec.fills[0].d, d.originY + d.height - lowest - 1);
  // The only plot is erased up to the device's top, left edge to right edge.
  EXPECT_EQ(rec.fills[0].b, d.originY + d.height - (d.height - 1) - 1);
  EXPECT_EQ(rec.fills[0].a, p.left + d.originX);
  EXPECT_EQ(rec.fills[0].c, d.width - 1 + d.originX);
}

}  // namespace histogram_drawing_test
}  // namespace
