// The editing tools' feedback lines clipped to a plot's analog or digital
// area: the parametric clipping against an independent Python version on
// random segments, and the rectangles taken from the edit plot's axes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/testing/testdir.h"
#include "plot/model/plot_records.h"
#include "tivak/view/clipped_lines.h"

namespace clipped_lines_test {

// 2,000 random segments and rectangles (device ends xl..xh, yl..yh, so the
// rectangle runs from each end - 1) clipped by tests/clip_reference.py,
// which works the textbook parametric clipping out on its own; every
// accepted end and every rejection must agree exactly.
TEST(ClippedLines, RandomSegmentsAgreeWithAnIndependentClipper) {
  const std::string script = kstv::testing::SourceDir() + "/tivak/view/tests/clip_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script}, &out), 0) << out;
  std::istringstream lines(out);
  int xl, xh, yl, yh, x1, y1, x2, y2, accepted, cx1, cy1, cx2, cy2;
  int checked = 0, kept = 0;
  while (lines >> xl >> xh >> yl >> yh >> x1 >> y1 >> x2 >> y2 >> accepted >> cx1 >> cy1 >> cx2 >> cy2) {
    ++checked;
    const clipRect rect{xl - 1.0, xh - 1.0, yl - 1.0, yh - 1.0};
    int a = x1, b = y1, c = x2, d = y2;
    const bool in = clipSegment(rect, &a, &b, &c, &d);
    ASSERT_EQ(in, accepted == 1) << xl << " " << xh << " " << yl << " " << yh << ": " << x1 << "," << y1 << " "
                                 << x2 << "," << y2;
    if (!in) continue;
    ++kept;
    EXPECT_EQ(a, cx1);
    EXPECT_EQ(b, cy1);
    EXPECT_EQ(c, cx2);
    EXPECT_EQ(d, cy2);
  }
  EXPECT_EQ(checked, 2000);
  EXPECT_GT(kept, 300);
}

// Worked by hand over the rectangle 9..99 x 19..59 (device ends 10..100
// and 20..60).
TEST(ClippedLines, SegmentsOutsideDrawNothingAndCrossingOnesStopAtTheEdge) {
  const clipRect rect{9, 99, 19, 59};
  struct Case {
    int x1, y1, x2, y2;
    bool in;
    int cx1, cy1, cx2, cy2;
  } cases[] = {
      {0, 0, 5, 100, false, 0, 0, 0, 0},          // wholly left of it
      {120, 30, 200, 40, false, 0, 0, 0, 0},      // wholly right
      {50, 70, 60, 70, false, 0, 0, 0, 0},        // parallel, above
      {20, 30, 80, 40, true, 20, 30, 80, 40},     // inside: untouched
      {0, 40, 200, 40, true, 9, 40, 99, 40},      // across: cut at both x ends
      {50, 0, 50, 100, true, 50, 19, 50, 59},     // vertical: cut at both y ends
      {0, 19, 18, 37, true, 9, 28, 18, 37},       // enters at x 9: t = 0.5
      {90, 50, 110, 70, true, 90, 50, 99, 59},    // leaves through the corner: t = 0.45
      {0, 100, 100, 0, true, 41, 59, 81, 19},     // the diagonal: t 0.41 .. 0.81
  };
  for (const Case& c : cases) {
    int a = c.x1, b = c.y1, x = c.x2, y = c.y2;
    ASSERT_EQ(clipSegment(rect, &a, &b, &x, &y), c.in) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    if (!c.in) continue;
    EXPECT_EQ(a, c.cx1);
    EXPECT_EQ(b, c.cy1);
    EXPECT_EQ(x, c.cx2);
    EXPECT_EQ(y, c.cy2);
  }
}

// The rectangles come from the label plot's x axis with its label y axis
// or its digital rows, each end less one; no such plot, no rectangle.
TEST(ClippedLines, TheRectanglesAreTheEditPlotsAxesLessOne) {
  PlotWindowData records;
  PlotAxis x(nullptr), y0(nullptr), y1(nullptr);
  x.deviceStart = 60;
  x.deviceEnd = 600;
  y0.deviceStart = 200;
  y0.deviceEnd = 400;
  y1.deviceStart = 210;
  y1.deviceEnd = 390;
  DigitalArea rows(nullptr);
  rows.rowAxis.deviceStart = 30;
  rows.rowAxis.deviceEnd = 180;
  Plot plot{};
  plot.xAxis = &x;
  plot.yAxes[0] = &y0;
  plot.yAxes[1] = &y1;
  plot.yAxisCount = 2;
  plot.digital = &rows;
  records.plots[0] = &plot;
  records.plotCount = 1;
  records.labelPlot = 0;
  records.labelAxis = 1;
  PlotWindowData* before = g_plotCurrent.windowData;
  g_plotCurrent.windowData = &records;
  clipRect rect;
  ASSERT_TRUE(analogClipRect(&rect));
  EXPECT_EQ(rect.xLow, 59);
  EXPECT_EQ(rect.xHigh, 599);
  EXPECT_EQ(rect.yLow, 209);
  EXPECT_EQ(rect.yHigh, 389);
  ASSERT_TRUE(digitalClipRect(&rect));
  EXPECT_EQ(rect.yLow, 29);
  EXPECT_EQ(rect.yHigh, 179);
  records.labelAxis = 2;
  EXPECT_FALSE(analogClipRect(&rect));
  records.labelPlot = 1;
  EXPECT_FALSE(digitalClipRect(&rect));
  g_plotCurrent.windowData = before;
  records.plots[0] = nullptr;
  records.plotCount = 0;
  plot.digital = nullptr;
}

}  // namespace clipped_lines_test
