// Axis drawing and layout on a headless plot window: the label column of a
// group, grid dots, the current-axis marker, histogram titles, degenerate x
// ranges and the automatic scaling of y axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plot/model/axis_layout.h"
#include "plot/model/axis_ticks.h"
#include "plot/model/plot_records.h"
#include "plot/render/axis_drawing.h"
#include "plot/render/primitives.h"
#include "plot/tests/test_host.h"
#include "plot/window/window_layout.h"

namespace {
namespace axes_test {

using plottest::MakeTrace;
using plottest::PlotTestWindow;

std::vector<double> Steps(int n, double from, double step) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i * step);
  return v;
}

// A second plot in plot 0's group, with one trace.
Plot* AddGroupPlot(PlotTestWindow& w, const std::vector<double>& values) {
  Plot& first = w.plot();
  Plot* p = PlotCreate(first.xAxis, first.xVariable, kPlotAnalog, 0, 0, "", 0);
  w.data.plots[w.data.plotCount++] = p;
  PlotAxis& a = *p->yAxes[0];
  a.traces[a.traceCount++] = MakeTrace("v(small)", values);
  double lo, hi;
  w.host.TraceGetRange(a.traces[0], 1, &lo, &hi, nullptr, nullptr);
  a.rangeMode = kRangeAuto;
  w.Layout();
  return p;
}

TEST(Axes, TheLabelColumnIsTheSameForEveryPlotOfAGroup) {
  PlotTestWindow w(640, 600, Steps(11, 0, 1));
  w.AddTrace("v(a)", Steps(11, 0, 1));
  Plot* second = AddGroupPlot(w, Steps(11, 1.000001, 0.0000013));  // wide labels
  EXPECT_GT(second->yAxes[0]->labelWidth, w.plot().yAxes[0]->labelWidth);
  EXPECT_EQ(second->labelColumns, w.plot().labelColumns);
  EXPECT_EQ(w.plot().labelColumns, std::max(second->yAxes[0]->labelWidth + 3, 6));
  // The x axis starts right of the label column.
  EXPECT_EQ(w.plot().xAxis->deviceStart, w.plot().labelColumns * w.data.device->charWidth);
  EXPECT_EQ(second->yAxisX[0], w.plot().xAxis->deviceStart);
  // Laid out again with nothing changed: the layout says so.
  Plot& p = w.plot();
  EXPECT_EQ(PlotComputeAxisLayout(p.xAxis, &p.xVariable, p.xVariable, 0), -1);
}

TEST(Axes, GridDotsNeverCoverTheFrameAndRowsAlternate) {
  PlotTestWindow w(640, 480, Steps(11, 0, 1));
  w.AddTrace("v(a)", Steps(11, 0, 0.5));
  auto& rec = w.Record();
  const PlotDevice& d = *w.data.device;
  GridDirectionsReset();
  w.Draw();
  const PlotAxis& x = *w.plot().xAxis;
  const PlotAxis& y = *w.plot().yAxes[0];
  int dots = 0;
  for (const auto& p : rec.points) {
    int dx = p.a - d.originX, dy = d.originY + d.height - p.b - 1;
    if (dx < x.deviceStart || dx > x.deviceEnd || dy < y.deviceStart || dy > y.deviceEnd) continue;
    ++dots;
    EXPECT_NE(dx, x.deviceStart);
    EXPECT_NE(dx, x.deviceEnd);
    EXPECT_NE(dy, y.deviceStart);
    EXPECT_NE(dy, y.deviceEnd);
  }
  EXPECT_GT(dots, 50);

  // Rows alternate: the first left to right, the next right to left.
  GridDirectionsReset();
  rec.Clear();
  GridDotsAlongX(x, (y.deviceStart + y.deviceEnd) / 2, 1);
  GridDotsAlongX(x, (y.deviceStart + y.deviceEnd) / 2 + 3, 1);
  ASSERT_GT(rec.points.size(), 4u);
  std::vector<int> first, second;
  int firstRowY = rec.points[0].b;
  for (const auto& p : rec.points) (p.b == firstRowY ? first : second).push_back(p.a);
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
  EXPECT_TRUE(std::is_sorted(second.rbegin(), second.rend()));
  EXPECT_EQ(first.size(), second.size());
  // Linear axis of mantissa 1: 5 dot intervals per division.
  EXPECT_EQ(static_cast<int>(first.size()), x.divisions * (x.stepMantissa == 2 || x.stepMantissa == 4 ? 4 : 5) - 1);
}

TEST(Axes, TheMarkerOfTheCurrentYAxis) {
  PlotTestWindow w(640, 600, Steps(3, 0, 1));
  w.AddTrace("v(a)", {0, 1, 2});
  w.AddTrace("i(b)", {0, 5, 1}, 1);
  auto markers = [&]() {
    auto& rec = w.Record();
    rec.Clear();
    int placed;
    for (int j = 0; j < w.plot().yAxisCount; ++j) DrawYAxis(1, 0, j, &placed, 0);
    std::vector<std::string> found;
    for (const auto& t : rec.texts)
      if (t.text.size() == 5 && t.text.find(">>") != std::string::npos) found.push_back(t.text);
    return found;
  };
  w.plot().currentYAxis = 1;
  // A single plot: the selected axis shows "   >>".
  EXPECT_EQ(markers(), (std::vector<std::string>{"   >>"}));
  // The current plot of several: "SEL>>".
  AddGroupPlot(w, {0, 1, 2});
  EXPECT_EQ(markers(), (std::vector<std::string>{"SEL>>"}));
  w.data.currentPlot = 1;  // plot 0 is not current any more
  EXPECT_EQ(markers(), (std::vector<std::string>{"   >>"}));
}

TEST(Axes, HistogramAxesAreTitledByTheirHeight) {
  PlotTestWindow w(640, 600, Steps(3, 0, 1));
  w.AddTrace("v(a)", {0, 1, 2});
  PlotAxis& y = *w.plot().yAxes[0];
  w.plot().xAxis->xMode = kXModeHistogram;
  const int ch = w.data.device->charHeight;
  struct Case {
    int rows;
    const char* title;
  } cases[] = {{20, "Percent of Samples"}, {16, "Pct of Samples"}, {9, "Percent"}, {5, "Pct"}, {3, "Pct"}, {2, "%"}};
  for (const Case& c : cases) {
    y.deviceEnd = y.deviceStart + (c.rows + 2) * ch;
    auto& rec = w.Record();
    rec.Clear();
    int placed;
    DrawYAxis(1, 0, 0, &placed, 0);
    std::string title;
    for (const auto& t : rec.texts)
      if (t.text.size() == 1 && t.a < w.plot().yAxisX[0] - 2 * w.data.device->charWidth) title += t.text;
    // The title stands one character a row; rows that do not fit are left out.
    std::string wanted(c.title);
    EXPECT_EQ(title, wanted.substr(0, title.size())) << c.rows;
    EXPECT_FALSE(title.empty()) << c.rows;
  }
}

TEST(Axes, ASingleXValueGivesADegenerateRange) {
  struct Case {
    double x;
    double low, high;
    int precision;
  } cases[] = {
      // Ends x 0.5 and x 1.5; the middle tick is the value itself, printed at
      // 8 digits and trimmed of trailing zeros (the unit letter "s" aside):
      // "257.00000ms" keeps "257ms" at 3 digits, 250ms needs only 2.
      {0.257, 0.1285, 0.3855, 3},
      {0.25, 0.125, 0.375, 2},
      {-4, -6, -2, 2},
  };
  for (const Case& c : cases) {
    PlotTestWindow w(640, 480, {c.x, c.x});
    const PlotAxis& x = *w.plot().xAxis;
    EXPECT_EQ(x.divisions, 0) << c.x;
    EXPECT_DOUBLE_EQ(x.rangeMin, c.low) << c.x;
    EXPECT_DOUBLE_EQ(x.rangeMax, c.high) << c.x;
    EXPECT_EQ(x.stepMantissa, 1.0) << c.x;
    EXPECT_EQ(x.tickPrecision, c.precision) << c.x;
    EXPECT_EQ(x.endLabels, 0) << c.x;
  }
}

TEST(Axes, AutoScaleOfEmptyAndManualAxes) {
  PlotTestWindow w(640, 480, Steps(3, 0, 1));
  PlotAxis& y = *w.plot().yAxes[0];
  y.rangeMode = kRangeAuto;  // no traces: no range
  EXPECT_EQ(PlotAxisAutoScale(0, 0, 1), -1);
  EXPECT_EQ(y.rangeMode, kRangeNone);
  EXPECT_EQ(y.worldStart, 1e-6);
  EXPECT_EQ(y.worldEnd, 1.0);

  w.AddTrace("v(a)", {0.1, 0.7, 0.3});
  y.rangeMode = kRangeManual;
  y.userMin = -2;
  y.userMax = 3;
  y.userUnit = 'V';
  EXPECT_EQ(PlotAxisAutoScale(0, 0, 1), 1);
  EXPECT_EQ(y.worldStart, -2);
  EXPECT_EQ(y.worldEnd, 3);
  EXPECT_EQ(y.unit, 'V');
  EXPECT_EQ(PlotAxisAutoScale(0, 0, 1), 0);  // again: nothing changed
  // Every division spans the same whole number of device units.
  EXPECT_EQ((y.deviceEnd - y.deviceStart) % y.divisions, 0);
}

TEST(Axes, MeasuringFindsLabelsThatPrintEqual) {
  PlotTestWindow w(640, 480, Steps(3, 0, 1));
  w.AddTrace("v(a)", {1.0001, 1.0003, 1.0005});
  PlotAxis& y = *w.plot().yAxes[0];
  int placed;
  y.tickPrecision = 2;
  EXPECT_EQ(DrawYAxis(0, 0, 0, &placed, 0), 0);  // "1.0" over and over
  y.tickPrecision = 6;
  EXPECT_NE(DrawYAxis(0, 0, 0, &placed, 0) & 1, 0);
  // The layout's search stopped at a precision with distinct labels.
  w.Layout();
  EXPECT_GE(y.tickPrecision, 5);
  EXPECT_NE(DrawYAxis(0, 0, 0, &placed, 0), 0);
}

TEST(Axes, CrowdedLogarithmicLabelsAreAllDrawn) {
  PlotTestWindow w(640, 180, Steps(3, 0, 1));
  w.AddTrace("v(a)", {1, 5, 10});
  PlotAxis& y = *w.plot().yAxes[0];
  y.logScale = 1;
  w.Layout();
  ASSERT_EQ(y.divisions, 9);  // 1, 2, ..., 10
  auto labels = [&]() {
    auto& rec = w.Record();
    rec.Clear();
    int placed;
    DrawYAxis(1, 0, 0, &placed, 0);
    int n = 0;
    for (const auto& t : rec.texts)
      if (t.a < w.plot().yAxisX[0] && t.text.size() <= 3 && t.text.find('>') == std::string::npos) ++n;
    return n;
  };
  const int ch = w.data.device->charHeight;
  ASSERT_LT((y.deviceEnd - y.deviceStart) / 9, ch);  // too low for ten rows of labels
  EXPECT_EQ(labels(), 10);
  y.logScale = 0;  // linear and as crowded: only labels more than a row apart
  y.rangeMin = 1;
  y.rangeMax = 10;
  EXPECT_LT(labels(), 10);
}

// Beside the marker's place (the title's top strictly between 1/2 and 3/2
// character heights above the first y axis's start, on the current plot
// near the left edge) no character of a title is drawn. With an odd
// height of 15 the place ends at 22.5: a top 22 units up is inside it, 23
// is not and gets its first character (the second would reach below the
// axis start); 14 is the lowest top at which a character fits at all.
TEST(Axes, ATitleLeavesTheMarkersPlaceFreeAtAnOddCharacterHeight) {
  PlotTestWindow w(640, 600, Steps(3, 0, 1));
  w.AddTrace("v(a)", {0, 1, 2});
  w.data.device->charHeight = 15;
  PlotAxis& y = *w.plot().yAxes[0];
  y.deviceStart = 100;
  y.deviceEnd = 400;
  const struct {
    int above;
    const char* drawn;
  } cases[] = {{14, ""}, {22, ""}, {23, "A"}, {40, "AB"}};
  for (const auto& c : cases) {
    auto& rec = w.Record();
    rec.Clear();
    DrawYAxisTitle(0, 0, "AB", 0, y.deviceStart + c.above, 0, 1);
    std::string drawn;
    for (const auto& t : rec.texts) drawn += t.text;
    EXPECT_EQ(drawn, c.drawn) << c.above;
  }
}

// An axis of one division has its two inside ticks at its ends: the end
// values are those very ticks, not neighbours of them, so they never make
// the labels clash, at any precision the layout tries (0 and 1 print as
// "0" and "1" at each).
TEST(Axes, TheEndsOfAnAxisOfOneDivisionDoNotClashWithTheirOwnTicks) {
  PlotTestWindow w(640, 480, Steps(3, 0, 1));
  w.AddTrace("v(a)", {0, 0.5, 1});
  PlotAxis& y = *w.plot().yAxes[0];
  y.worldStart = y.rangeMin = 0;
  y.worldEnd = y.rangeMax = 1;
  y.divisions = 1;
  y.endLabels = 0;
  y.rangeMode = kRangeAuto;
  int placed = 0;
  for (int precision = 2; precision <= 9; ++precision) {
    y.tickPrecision = static_cast<std::int16_t>(precision);
    EXPECT_NE(DrawYAxis(0, 0, 0, &placed, 0), 0) << precision;
  }
}

}  // namespace axes_test
}  // namespace
