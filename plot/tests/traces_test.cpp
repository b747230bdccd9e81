// Trace drawing on a recording canvas: thinning, sweep restarts, symbols,
// data marks, missing points, colours and the automatic choice of symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/model/coordinates.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"
#include "plot/tests/test_host.h"

namespace {
namespace traces_test {

using plottest::PlotTestWindow;

std::vector<double> Range(int n, double from, double step) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i * step);
  return v;
}

TEST(Traces, CollinearPointsGiveOneLine) {
  PlotTestWindow w(640, 480, {0, 1, 2});
  w.AddTrace("v(a)", {0, 1, 2});
  auto& rec = w.Record();
  DrawTrace(kPassLine, 0, 0);
  ASSERT_EQ(rec.lines.size(), 1u);
  const PlotAxis& x = *w.plot().xAxis;
  const PlotAxis& y = *w.plot().yAxes[0];
  // From the first point to the third, in window coordinates.
  EXPECT_EQ(rec.lines[0].a, x.deviceStart + w.data.device->originX);
  EXPECT_EQ(rec.lines[0].c, x.deviceStart + static_cast<int>(std::lround((2 - x.worldStart) /
                                                                          (x.worldEnd - x.worldStart) *
                                                                          (x.deviceEnd - x.deviceStart))));
  EXPECT_GT(y.deviceEnd, y.deviceStart);
}

TEST(Traces, ADenseRisingTraceCollapsesToTheEndsOfEachColumn) {
  // 1000 points over x 0..1 on a plot whose x axis spans 10 device units:
  // each column holds 100 points; y = x^2 rises steadily but not in a line.
  PlotTestWindow w(640, 480, Range(1000, 0, 1.0 / 999));
  std::vector<double> y;
  for (int i = 0; i < 1000; ++i) y.push_back(std::pow(i / 999.0, 2));
  w.AddTrace("v(sq)", y);
  PlotAxis& x = *w.plot().xAxis;
  x.deviceEnd = x.deviceStart + 10;  // ten columns wide
  auto& rec = w.Record();
  DrawTrace(kPassLine, 0, 0);
  // A line inside each column (its first to its last point) and one into
  // the next: about 20.
  EXPECT_GE(rec.lines.size(), 18u);
  EXPECT_LE(rec.lines.size(), 22u);
}

TEST(Traces, NoLineBackAtASweepRestart) {
  std::vector<double> x = Range(11, 0, 1), second = Range(11, 0, 1);
  x.insert(x.end(), second.begin(), second.end());
  std::vector<double> y;
  for (int i = 0; i < 22; ++i) y.push_back(i < 11 ? std::sin(i) : std::cos(i));
  PlotTestWindow w(640, 480, x);
  w.AddTrace("v(s)", y);
  auto& rec = w.Record();
  DrawTrace(kPassLine, 0, 0);
  const PlotAxis& xa = *w.plot().xAxis;
  int endOfFirst = static_cast<int>(std::lround(xa.deviceStart + 10.0 / (xa.worldEnd - xa.worldStart) *
                                                                  (xa.deviceEnd - xa.deviceStart)));
  for (const auto& l : rec.lines) {
    // No segment runs from the end of the first sweep back to x = 0.
    bool back = (l.a == endOfFirst && l.c == xa.deviceStart) || (l.c == endOfFirst && l.a == xa.deviceStart);
    EXPECT_FALSE(back) << l.a << " -> " << l.c;
  }
  EXPECT_GE(rec.lines.size(), 19u);  // both sweeps drawn
}

TEST(Traces, MissingPointsAndAllMissingTraces) {
  PlotTestWindow w(640, 480, {0, 1, 2, 3});
  w.AddTrace("v(gap)", {0, 1e31, 2, 3.5});
  w.AddTrace("v(none)", {1e31, 1e31, 2e31, 1e31});
  auto& rec = w.Record();
  DrawTrace(kPassLine, 0, 0);
  EXPECT_EQ(rec.lines.size(), 2u);  // 0 -> 2 -> 3: the missing point does not break the line
  w.host.boxes.clear();
  rec.Clear();
  DrawTrace(kPassLine, 0, 1);
  EXPECT_TRUE(rec.lines.empty());
  ASSERT_EQ(w.host.boxes.size(), 1u);
  EXPECT_EQ(w.host.boxes[0], "Kestrava|There are no valid data points for trace 1 in plot 0");
}

TEST(Traces, SymbolsStartStaggeredAlongEachTrace) {
  // Three flat traces 4 inches long: the accumulators start at 1.4, 0.9 and
  // 0.4 inch, so the first symbols lie 0.1, 0.6 and 1.1 inch in, then every
  // 1.5 inch.
  PlotTestWindow w(800, 480, {0, 1});
  for (const char* name : {"v(a)", "v(b)", "v(c)"}) w.AddTrace(name, {0.5, 0.5});
  PlotAxis& x = *w.plot().xAxis;
  const double ppi = w.data.device->xPixelsPerInch;
  x.deviceEnd = x.deviceStart + static_cast<int>(std::lround(4 * ppi));
  auto& rec = w.Record();
  const PlotDevice& d = *w.data.device;
  for (int trace = 0; trace < 3; ++trace) {
    rec.Clear();
    DrawTrace(kPassSymbols, 0, trace);
    // Each symbol first blanks its box; the box is centred on the symbol.
    std::vector<double> inches;
    for (const auto& f : rec.fills) inches.push_back(((f.a + f.c) / 2.0 - d.originX - x.deviceStart) / ppi);
    double first = 0.1 + 0.5 * trace;
    ASSERT_GE(inches.size(), 2u) << trace;
    EXPECT_NEAR(inches[0], first, 1.5 / ppi) << trace;
    EXPECT_NEAR(inches[1], first + 1.5, 1.5 / ppi) << trace;
  }
}

TEST(Traces, DataMarksOncePerJointAndEveryPointOnALogAxis) {
  PlotTestWindow w(640, 480, {1, 2, 3, 4});
  w.AddTrace("v(a)", {1, 2, 3, 4});  // collinear: thinned in the line pass
  auto& rec = w.Record();
  DrawTrace(kPassDataMarks, 0, 0);
  const int f = w.data.device->xPixelsPerInch > 180 ? 2 : 1;
  const std::size_t square = static_cast<std::size_t>((2 * f + 1) * (2 * f + 1));
  // Four points, three segments: each point marked once (some square
  // points may fall off the plot at its corners).
  EXPECT_LE(rec.points.size(), 4 * square);
  EXPECT_GT(rec.points.size(), 2 * square);

  rec.Clear();
  DrawTrace(kPassLine, 0, 0);
  EXPECT_EQ(rec.lines.size(), 1u);
  w.plot().yAxes[0]->logScale = 1;  // no thinning on a logarithmic axis
  w.Layout();
  rec.Clear();
  DrawTrace(kPassLine, 0, 0);
  EXPECT_EQ(rec.lines.size(), 3u);
}

TEST(Traces, ASinglePointIsABarWithATick) {
  PlotTestWindow w(640, 480, {0, 1, 2});
  w.AddTrace("v(one)", {1e31, 0.5, 1e31});
  w.plot().yAxes[0]->rangeMode = kRangeManual;
  w.plot().yAxes[0]->userMin = 0;
  w.plot().yAxes[0]->userMax = 1;
  w.Layout();
  auto& rec = w.Record();
  DrawTrace(kPassLine, 0, 0);
  ASSERT_EQ(rec.lines.size(), 2u);
  const int cw = w.data.device->charWidth;
  EXPECT_EQ(rec.lines[0].c - rec.lines[0].a, 2 * cw);  // the bar
  EXPECT_EQ(rec.lines[1].a, rec.lines[1].c);           // the upright tick
  EXPECT_EQ(rec.lines[1].b - rec.lines[1].d, cw / 2);
}

// Zoomed far into a fixed range, a flat trace just below the plot draws
// nothing inside: a segment parallel to an axis is clipped at its own
// height, not along a line tilted by the stand-in slope.
TEST(Traces, AFlatTraceBelowAZoomedRangeDrawsNothing) {
  PlotTestWindow w(640, 480, {0, 2});
  w.AddTrace("v(flat)", {-0.01, -0.01});
  PlotAxis& x = *w.plot().xAxis;
  x.rangeMode = kRangeManual;
  x.userMin = 1;
  x.userMax = 1.00001;
  PlotAxis& y = *w.plot().yAxes[0];
  y.rangeMode = kRangeManual;
  y.userMin = 0;
  y.userMax = 0.4;
  w.Layout();
  ASSERT_EQ(x.worldStart, 1);
  ASSERT_EQ(y.worldStart, 0);
  // The segment starts some 1e7 device units left of the plot: a slope of
  // 1e-6 would lift it by tens of units, into the plot.
  const double start = AxisWorldToDevice(x, 0, 0);
  ASSERT_LT(start, x.deviceStart - 1e7);
  auto& rec = w.Record();
  DrawTrace(kPassLine, 0, 0);
  EXPECT_EQ(rec.lines.size(), 0u);
  for (const auto& l : rec.lines) ADD_FAILURE() << l.a << "," << l.b << " - " << l.c << "," << l.d;

  // With the range lowered below the trace: one line at its own height,
  // from edge to edge.
  y.userMin = -0.02;
  w.Layout();
  rec.Clear();
  DrawTrace(kPassLine, 0, 0);
  ASSERT_EQ(rec.lines.size(), 1u);
  const int originX = w.data.device->originX;
  EXPECT_EQ(std::min(rec.lines[0].a, rec.lines[0].c), x.deviceStart + originX);
  EXPECT_EQ(std::max(rec.lines[0].a, rec.lines[0].c), x.deviceEnd + originX);
  EXPECT_EQ(rec.lines[0].b, rec.lines[0].d);
  const int height = w.data.device->originY + w.data.device->height - AxisWorldToDeviceInt(y, -0.01, 0) - 1;
  EXPECT_EQ(rec.lines[0].b, height);
}

TEST(Traces, TheFourierLimitEndsATrace) {
  PlotTestWindow w(640, 480, Range(10, 0, 1));
  w.AddTrace("v(f)", {0, 3, 1, 4, 1, 5, 9, 2, 6, 5});
  w.plot().xAxis->xMode = kXModeFourier;
  w.plot().xAxis->fourierLimit = 4;
  auto& rec = w.Record();
  DrawTrace(kPassLine, 0, 0);
  ASSERT_FALSE(rec.lines.empty());
  // Nothing right of x = 4.
  const PlotAxis& xa = *w.plot().xAxis;
  int limit = static_cast<int>(std::lround(xa.deviceStart + 4.0 / (xa.worldEnd - xa.worldStart) *
                                                            (xa.deviceEnd - xa.deviceStart)));
  for (const auto& l : rec.lines) EXPECT_LE(std::max(l.a, l.c), limit + 1);
  EXPECT_EQ(rec.lines.size(), 4u);
}

TEST(Traces, ColoursAndTheAutomaticChoiceOfSymbols) {
  PlotTestWindow w(640, 480, {0, 1});
  PlotDevice& d = *w.data.device;
  struct Case {
    int traces, colors;
    bool symbols;
  } cases[] = {
      {2, 16, false},  // enough colours
      {12, 7, false},  // more than 10 traces on one axis
      {8, 7, true},    // colours repeat
      {1, 2, false},
  };
  for (const Case& c : cases) {
    PlotAxis& a = *w.plot().yAxes[0];
    for (int k = 0; k < a.traceCount; ++k) TraceFree(a.traces[k]), a.traces[k] = nullptr;
    a.traceCount = 0;
    for (int k = 0; k < c.traces; ++k) a.traces[a.traceCount++] = plottest::MakeTrace("v(x)", {0, 1});
    d.colorCount = c.colors;
    EXPECT_EQ(TraceSymbolsAutomatic(0, false), c.symbols) << c.traces << " traces, " << c.colors << " colours";
  }
  // Colour numbers: explicit, per position, per data file.
  PlotAxis& a = *w.plot().yAxes[0];
  while (a.traceCount < 3) a.traces[a.traceCount++] = plottest::MakeTrace("v(x)", {0, 1});
  a.traces[1]->colorIndex = 5;
  EXPECT_EQ(TraceColorNumber(w.plot(), 0), 1);
  EXPECT_EQ(TraceColorNumber(w.plot(), 1), 5);
  EXPECT_EQ(TraceColorNumber(w.plot(), 2), 3);
  w.data.traceColorMode = 3;
  w.host.dataFiles = {{"v(x)", 2}};
  EXPECT_EQ(TraceColorNumber(w.plot(), 0), 2);
}

TEST(Traces, SymbolNumbersOnOneAndSeveralAxes) {
  PlotTestWindow w(640, 480, {0, 1});
  for (int k = 0; k < 3; ++k) w.AddTrace("v(a)", {0, 1});
  for (int k = 0; k < 3; ++k) w.AddTrace("v(b)", {0, 1}, 1);
  // The second y axis's traces take the filled shapes 5-9.
  EXPECT_EQ(TraceSymbolNumber(w.plot(), 0, false), 0);
  EXPECT_EQ(TraceSymbolNumber(w.plot(), 3, false), 5);
  EXPECT_EQ(TraceSymbolNumber(w.plot(), 5, false), 7);
  w.plot().yAxisCount = 1;  // one axis: 0-4, then 15-19
  EXPECT_EQ(TraceSymbolNumber(w.plot(), 4, false), 4);
  EXPECT_EQ(TraceSymbolNumber(w.plot(), 5, false), 15);
  EXPECT_EQ(TraceSymbolNumber(w.plot(), 12, true), 12);
  w.plot().yAxisCount = 2;
}

}  // namespace traces_test
}  // namespace
