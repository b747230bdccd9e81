// Zoom, pan and full ranges on a headless plot window whose x variable runs
// 0..10 and whose trace runs -2..6. Expected world values are worked by
// hand from the linear map world(p) = ws + (p - ds) (we - ws) / (de - ds)
// of the axis as laid out before the command (logarithmic axes: the same
// on log10 of the values).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plot/model/axis_span.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/tests/test_host.h"
#include "plot/window/full_ranges.h"
#include "plot/window/pan.h"
#include "plot/window/plot_part_at_point.h"
#include "plot/window/view_history.h"
#include "plot/window/zoom.h"

namespace {
namespace zoom_pan_test {

using plottest::PlotTestWindow;

double World(const PlotAxis& a, double p) {
  return a.worldStart + (p - a.deviceStart) * (a.worldEnd - a.worldStart) / (a.deviceEnd - a.deviceStart);
}

void ExpectClose(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-9 * (std::fabs(expected) + 1)) << what;
}

struct Shown {
  double x0, x1, y0, y1;
  std::int16_t xMode, yMode;
};

class ZoomPan : public ::testing::Test {
 protected:
  ZoomPan() : w(480, 320, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
    trace = w.AddTrace("V(1)", {-2, 0, 1, 2, 3, 4, 5, 6, 5, 4, 3});
    w.Record();
  }
  PlotAxis& x() { return *w.plot().xAxis; }
  PlotAxis& y() { return *w.plot().yAxes[0]; }
  int history() { return w.plot().viewHistory->count; }
  Shown Now() { return {x().worldStart, x().worldEnd, y().worldStart, y().worldEnd, x().rangeMode, y().rangeMode}; }
  void ExpectUnchanged(const Shown& s) {
    EXPECT_EQ(x().worldStart, s.x0);
    EXPECT_EQ(x().worldEnd, s.x1);
    EXPECT_EQ(y().worldStart, s.y0);
    EXPECT_EQ(y().worldEnd, s.y1);
    EXPECT_EQ(x().rangeMode, s.xMode);
    EXPECT_EQ(y().rangeMode, s.yMode);
  }
  PlotTestWindow w;
  PlotTrace* trace = nullptr;
};

TEST_F(ZoomPan, AreaZoomEitherWayAndItsHistoryRecord) {
  const Shown before = Now();
  const int xa = x().deviceStart + (x().deviceEnd - x().deviceStart) / 4;
  const int xb = x().deviceStart + (x().deviceEnd - x().deviceStart) / 2;
  const int ya = y().deviceStart + 10, yb = y().deviceEnd - 20;
  const double x0 = World(x(), xa), x1 = World(x(), xb), y0 = World(y(), ya), y1 = World(y(), yb);
  EXPECT_EQ(PlotZoomArea(0, xb, yb, xa, ya), 1);  // drawn right to left, top to bottom
  EXPECT_EQ(x().rangeMode, kRangeManual);
  EXPECT_EQ(y().rangeMode, kRangeManual);
  ExpectClose(x().userMin, x0, "x low");
  ExpectClose(x().userMax, x1, "x high");
  EXPECT_EQ(x().worldStart, x().userMin);
  ExpectClose(y().userMin, y0, "y low");
  ExpectClose(y().userMax, y1, "y high");
  EXPECT_EQ(x().userUnit, 's');
  // The record holds the view before: x ends, y minima, y maxima.
  ASSERT_EQ(history(), 1);
  const double* r = w.plot().viewHistory->records[0];
  EXPECT_EQ(r[0], before.x0);
  EXPECT_EQ(r[1], before.x1);
  EXPECT_EQ(r[2], before.y0);
  EXPECT_EQ(r[5], before.y1);
  EXPECT_EQ(r[3] + r[4] + r[6] + r[7], 0);
  // Back to the first view, then the same rectangle drawn left to right.
  EXPECT_EQ(PlotViewFit(0), 1);
  ExpectUnchanged(before);
  EXPECT_EQ(PlotZoomArea(0, xa, ya, xb, yb), 1);
  ExpectClose(x().userMin, x0, "x low, left to right");
  ExpectClose(x().userMax, x1, "x high, left to right");
  EXPECT_EQ(history(), 3);
  ZoomDropLevel();
  EXPECT_EQ(history(), 2);
}

TEST_F(ZoomPan, PreviousGoesBackOneViewAtATime) {
  EXPECT_EQ(ZoomHistoryEmpty(0), 1);
  EXPECT_EQ(ZoomPrevious(), 0);  // nothing to go back to
  const Shown first = Now();
  const int dx = (x().deviceEnd - x().deviceStart) / 4, dy = (y().deviceEnd - y().deviceStart) / 4;
  ASSERT_EQ(PlotZoomArea(0, x().deviceStart + dx, y().deviceStart + dy, x().deviceEnd - dx, y().deviceEnd - dy), 1);
  const Shown second = Now();
  ASSERT_EQ(PlotZoomArea(0, x().deviceStart + dx, y().deviceStart + dy, x().deviceEnd - dx, y().deviceEnd - dy), 1);
  EXPECT_EQ(history(), 2);
  EXPECT_EQ(ZoomHistoryEmpty(0), 0);
  // Each step shows the ranges recorded before the zoom that followed.
  EXPECT_EQ(ZoomPrevious(), 1);
  EXPECT_EQ(history(), 1);
  ExpectClose(x().worldStart, second.x0, "x low, one back");
  ExpectClose(x().worldEnd, second.x1, "x high, one back");
  ExpectClose(y().worldStart, second.y0, "y low, one back");
  ExpectClose(y().worldEnd, second.y1, "y high, one back");
  EXPECT_EQ(ZoomPrevious(), 1);
  ExpectClose(x().worldStart, first.x0, "x low, two back");
  ExpectClose(x().worldEnd, first.x1, "x high, two back");
  ExpectClose(y().worldStart, first.y0, "y low, two back");
  ExpectClose(y().worldEnd, first.y1, "y high, two back");
  EXPECT_EQ(ZoomHistoryEmpty(0), 1);
  // Clearing empties the group's histories.
  ZoomPush(0);
  ZoomPush(0);
  const double* r = w.plot().viewHistory->records[0];
  EXPECT_TRUE(ZoomRecordsEqual(r, w.plot().viewHistory->records[1]));
  double other[8];
  std::memcpy(other, r, sizeof other);
  other[7] += 1;
  EXPECT_FALSE(ZoomRecordsEqual(r, other));
  ZoomClear();
  EXPECT_EQ(history(), 0);
}

TEST_F(ZoomPan, TooNarrowAndNoZoomFactorsChangeNothing) {
  const Shown before = Now();
  const int c = (x().deviceStart + x().deviceEnd) / 2;
  EXPECT_EQ(PlotZoomArea(0, c, y().deviceStart, c, y().deviceEnd), 0);
  ASSERT_EQ(w.host.boxes.size(), 1u);
  EXPECT_EQ(w.host.boxes[0], "Kestrava|Can't Zoom in any further");
  ExpectUnchanged(before);
  EXPECT_EQ(history(), 0);
  for (double factor : {0.98, 1.01, 1.02}) {
    EXPECT_EQ(PlotZoomByFactor(0, c, c, kZoomBoth, factor), 0) << factor;
    ExpectUnchanged(before);
    EXPECT_EQ(history(), 0) << factor;
  }
  // A factor so small that half the device length is 0 gives a range of 0.
  EXPECT_EQ(PlotZoomByFactor(0, c, c, kZoomX, 1e-6), 0);
  EXPECT_EQ(w.host.boxes.size(), 2u);
  ExpectUnchanged(before);
  EXPECT_EQ(history(), 0);
}

TEST_F(ZoomPan, ZoomInAboutAPointThenOutStopsAtTheData) {
  const int length = x().deviceEnd - x().deviceStart;
  const int cx = x().deviceStart + length / 2, cy = (y().deviceStart + y().deviceEnd) / 2;
  const int half = static_cast<int>(length * 0.5 * 0.5);
  const int yHalf = static_cast<int>((y().deviceEnd - y().deviceStart) * 0.5 * 0.5);
  const double x0 = World(x(), cx - half), x1 = World(x(), cx + half);
  const double y0 = World(y(), cy - yHalf), y1 = World(y(), cy + yHalf);
  EXPECT_EQ(PlotZoomByFactor(0, cx, cy, kZoomBoth, 0.5), 1);
  ExpectClose(x().userMin, x0, "x low");
  ExpectClose(x().userMax, x1, "x high");
  ExpectClose(y().userMin, y0, "y low");
  ExpectClose(y().userMax, y1, "y high");
  // Out by 10: both ends reach past their limits: the data (0..10 in x,
  // -2..6 in y) or the axis's computed range where that is wider.
  const double yLimitLow = std::min({y().rangeMin, y().rangeMax, -2.0});
  const double yLimitHigh = std::max({y().rangeMin, y().rangeMax, 6.0});
  EXPECT_EQ(PlotZoomByFactor(0, cx, cy, kZoomBoth, 10), 1);
  EXPECT_EQ(x().userMin, 0);
  EXPECT_EQ(x().userMax, 10);
  EXPECT_EQ(y().userMin, yLimitLow);
  EXPECT_EQ(y().userMax, yLimitHigh);
  // Already there: nothing moves and the record goes again.
  const int records = history();
  const double yLow = y().userMin;
  EXPECT_EQ(PlotZoomByFactor(0, cx, cy, kZoomX, 10), 0);
  EXPECT_EQ(x().userMin, 0);
  EXPECT_EQ(y().userMin, yLow);
  EXPECT_EQ(history(), records);
}

TEST_F(ZoomPan, ZoomOutOfADownwardRangeSwapsTheLimits) {
  // The x axis shows 8 at its left end and 2 at its right end.
  x().rangeMode = kRangeManual;
  x().userMin = 8;
  x().userMax = 2;
  w.Layout();
  ASSERT_EQ(x().worldStart, 8);
  EXPECT_EQ(PlotZoomByFactor(0, (x().deviceStart + x().deviceEnd) / 2, 0, kZoomX, 10), 1);
  EXPECT_EQ(x().userMin, 10);
  EXPECT_EQ(x().userMax, 0);
}

TEST_F(ZoomPan, AHistoryThatCannotGrowIsReported) {
  PlotFailAllocationAfter(0);
  EXPECT_EQ(ZoomPush(0), 0);
  EXPECT_EQ(history(), 0);
  EXPECT_EQ(ZoomPush(0), 1);
  EXPECT_EQ(history(), 1);
  // Twenty-one records need a second block.
  for (int i = 0; i < 20; ++i) ZoomPush(0);
  EXPECT_EQ(history(), 21);
  EXPECT_EQ(w.plot().viewHistory->capacity, 40);
  EXPECT_EQ(w.plot().viewHistory->records[20][0], x().worldStart);
}

TEST_F(ZoomPan, ZoomOutOfAnAutoAxisDoesNothing) {
  const Shown before = Now();
  EXPECT_EQ(PlotZoomByFactor(0, x().deviceStart + 10, y().deviceStart + 10, kZoomBoth, 2), 0);
  ExpectUnchanged(before);
  EXPECT_EQ(history(), 0);
}

TEST_F(ZoomPan, PanToMakesThePointTheCentre) {
  const int width = x().deviceEnd - x().deviceStart, height = y().deviceEnd - y().deviceStart;
  const int px = x().deviceStart + width / 4, py = y().deviceStart + height / 3;
  const double x0 = World(x(), px - width / 2), x1 = World(x(), px - width / 2 + width);
  const double y0 = World(y(), py - height / 2), y1 = World(y(), py - height / 2 + height);
  EXPECT_EQ(PlotPanTo(0, px, py), 1);
  EXPECT_EQ(x().rangeMode, kRangeManual);
  EXPECT_EQ(y().rangeMode, kRangeManual);
  ExpectClose(x().userMin, x0, "x low");
  ExpectClose(x().userMax, x1, "x high");
  ExpectClose(y().userMin, y0, "y low");
  ExpectClose(y().userMax, y1, "y high");
  EXPECT_EQ(history(), 1);
}

// An axis without a range of its own (NORANGE, shown over 1e-6..1) takes its
// shown ends as a MANUAL range like every other y axis, and pans with them.
TEST_F(ZoomPan, PanToMakesANoRangeAxisManualToo) {
  y().rangeMode = kRangeNone;
  y().worldStart = y().rangeMin = 1e-6;
  y().worldEnd = y().rangeMax = 1.0;
  const int height = y().deviceEnd - y().deviceStart;
  const int px = (x().deviceStart + x().deviceEnd) / 2, py = y().deviceStart + height / 3;
  const double y0 = World(y(), py - height / 2), y1 = World(y(), py - height / 2 + height);
  EXPECT_EQ(PlotPanTo(0, px, py), 1);
  EXPECT_EQ(y().rangeMode, kRangeManual);
  ExpectClose(y().userMin, y0, "y low");
  ExpectClose(y().userMax, y1, "y high");
}

TEST_F(ZoomPan, FullRangesAreTheDataWidenedByUserRanges) {
  PlotComputeFullRanges(0);
  EXPECT_EQ(x().fullMin, 0);
  EXPECT_EQ(x().fullMax, 10);
  EXPECT_EQ(y().fullMin, -2);
  EXPECT_EQ(y().fullMax, 6);
  EXPECT_EQ(x().rangeMode, kRangeAuto);
  // MANUAL user ranges that reach beyond the data widen the full ranges;
  // the modes stay.
  x().rangeMode = kRangeManual;
  x().userMin = 2;
  x().userMax = 12;
  y().rangeMode = kRangeManual;
  y().userMin = -5;
  y().userMax = 1;
  PlotComputeFullRanges(0);
  EXPECT_EQ(x().fullMin, 0);
  EXPECT_EQ(x().fullMax, 12);
  EXPECT_EQ(y().fullMin, -5);
  EXPECT_EQ(y().fullMax, 6);
  EXPECT_EQ(x().rangeMode, kRangeManual);
  EXPECT_EQ(y().rangeMode, kRangeManual);
  // A Fourier x axis keeps its full range.
  x().xMode = kXModeFourier;
  x().fullMin = 0;
  x().fullMax = 500;
  PlotComputeFullRanges(0);
  EXPECT_EQ(x().fullMax, 500);
  x().xMode = kXModeNormal;
}

TEST_F(ZoomPan, FullTimeRangeOverTheLoadedSectionsAndLimitedRows) {
  // An analog section (the x variable's 0..10) and a digital-only one
  // running -5..4: the time axis's full range is -5..10.
  w.host.sections = {{false, 0, 0}, {true, -5, 4}};
  PlotComputeFullRanges(0);
  EXPECT_EQ(x().fullMin, -5);
  EXPECT_EQ(x().fullMax, 10);
  // A digital-only section reaching further on both sides.
  w.host.sections = {{true, -1, 30}, {false, 0, 0}};
  PlotComputeFullRanges(0);
  EXPECT_EQ(x().fullMin, -1);
  EXPECT_EQ(x().fullMax, 30);
  // Another x variable name is left alone.
  std::free(w.plot().xVariable->text);
  w.plot().xVariable->text = strdup("V(9)");
  PlotComputeFullRanges(0);
  EXPECT_EQ(x().fullMin, 0);
  EXPECT_EQ(x().fullMax, 10);
  // While the rows are limited, the full range is the x variable's cached
  // range as it stands, not recomputed from its values.
  w.host.rowsLimited = 1;
  w.plot().xVariable->cachedMin = 1;
  w.plot().xVariable->cachedMax = 4;
  PlotComputeFullRanges(0);
  EXPECT_EQ(x().fullMin, 1);
  EXPECT_EQ(x().fullMax, 4);
}

TEST_F(ZoomPan, ScrollingStaysInsideTheFullRangeAtItsWidth) {
  const int length = x().deviceEnd - x().deviceStart;
  EXPECT_EQ(PlotZoomByFactor(0, x().deviceStart + length / 2, 0, kZoomX, 0.25), 1);
  PlotComputeFullRanges(0);
  const double width = x().userMax - x().userMin;
  // Forward until the end: the last step stops at the full range's end with
  // the same device width, hence (linear axis) the same world width.
  for (int i = 0; i < 10; ++i) {
    PlotPanByPercent(0, 50, kPanForward, kPanNone);
    EXPECT_LE(x().userMax, 10);
    EXPECT_GE(x().userMin, 0);
  }
  EXPECT_EQ(x().userMax, 10);
  ExpectClose(x().userMax - x().userMin, width, "width at the end");
  // At the end a further step changes nothing and leaves no record.
  const int records = history();
  EXPECT_EQ(PlotPanByPercent(0, 50, kPanForward, kPanNone), 0);
  EXPECT_EQ(history(), records);
  for (int i = 0; i < 10; ++i) PlotPanByPercent(0, 50, kPanBack, kPanNone);
  EXPECT_EQ(x().userMin, 0);
  ExpectClose(x().userMax - x().userMin, width, "width at the start");
}

TEST_F(ZoomPan, ScrollingUpMovesManualYAxesOnly) {
  PlotComputeFullRanges(0);
  const double y0 = y().worldStart;
  // An AUTO y axis is not moved; the x axis took its shown ends as user
  // range but stays AUTO.
  EXPECT_EQ(PlotPanByPercent(0, 10, kPanNone, kPanUp), 0);
  EXPECT_EQ(y().worldStart, y0);
  EXPECT_EQ(x().rangeMode, kRangeAuto);
  // A MANUAL one in the middle of its data moves up by 10 % of its height.
  y().rangeMode = kRangeManual;
  y().userMin = 0;
  y().userMax = 2;
  w.Layout();
  const int height = y().deviceEnd - y().deviceStart;
  const double step = 0.1 * height;
  const double low = World(y(), y().deviceStart + step), high = World(y(), y().deviceEnd + step);
  EXPECT_EQ(PlotPanByPercent(0, 10, kPanNone, kPanUp), 1);
  ExpectClose(y().userMin, low, "y low");
  ExpectClose(y().userMax, high, "y high");
}

TEST_F(ZoomPan, PansBeyondTheWorldLimitAreIgnored) {
  x().rangeMode = kRangeManual;
  x().userMin = 0;
  x().userMax = 9e29;
  w.Layout();
  PlotComputeFullRanges(0);
  x().fullMax = 3e30;
  const Shown before = Now();
  // Half a view forward would end at 1.35e30.
  EXPECT_EQ(PlotPanByPercent(0, 50, kPanForward, kPanNone), 0);
  ExpectUnchanged(before);
  EXPECT_EQ(history(), 0);
}

TEST_F(ZoomPan, ACentreWhoseViewEndsBeyondTheWorldLimitIsIgnored) {
  x().rangeMode = kRangeManual;
  x().userMin = 0;
  x().userMax = 9e29;
  w.Layout();
  // Centred on the right end, the view would run 4.5e29..1.35e30.
  PlotPanTo(0, x().deviceEnd, (y().deviceStart + y().deviceEnd) / 2);
  EXPECT_EQ(x().userMin, 0);
  EXPECT_EQ(x().userMax, 9e29);
  // Centred on the middle it is applied.
  EXPECT_EQ(PlotPanTo(0, x().deviceStart + (x().deviceEnd - x().deviceStart) / 4, (y().deviceStart + y().deviceEnd) / 2), 1);
  EXPECT_LT(x().userMin, 0);
}

TEST_F(ZoomPan, FitRefusesLogAxesWhoseDataHoldsZero) {
  struct Case {
    bool logX;
    std::int16_t yMode;
    const char* box;
  } cases[] = {
      {true, kRangeAuto, "Kestrava|X range values (0,10) include 0.  Can't auto_range Log X"},
      {false, kRangeManual, "Kestrava|Y range values (-2,6) include 0.  Can't auto_range Log Y"},
  };
  for (const Case& c : cases) {
    w.host.boxes.clear();
    x().rangeMode = kRangeManual;
    x().userMin = 1;
    x().userMax = 5;
    x().logScale = c.logX ? 1 : 0;
    y().rangeMode = c.yMode;
    y().userMin = 1;
    y().userMax = 5;
    y().logScale = c.logX ? 0 : 1;
    PlotViewFit(0);
    ASSERT_EQ(w.host.boxes.size(), 1u) << c.box;
    EXPECT_EQ(w.host.boxes[0], c.box);
    EXPECT_EQ((c.logX ? x() : y()).rangeMode, kRangeManual) << c.box;
    y().logScale = 0;
    x().logScale = 0;
  }
  // An AUTO logarithmic y axis refuses the x axis's return to AUTO.
  w.host.boxes.clear();
  x().rangeMode = kRangeManual;
  y().rangeMode = kRangeAuto;
  y().logScale = 1;
  PlotViewFit(0);
  ASSERT_EQ(w.host.boxes.size(), 1u);
  EXPECT_EQ(w.host.boxes[0], "Kestrava|Y range values (-2,6) include 0.  Can't auto_range X");
  EXPECT_EQ(x().rangeMode, kRangeManual);
  EXPECT_EQ(x().userMin, 1);
  EXPECT_EQ(x().userMax, 5);
  y().logScale = 0;
}

TEST_F(ZoomPan, ZoomingOutRefusedByALogYAxisPutsTheXRangeBack) {
  const int length = x().deviceEnd - x().deviceStart;
  EXPECT_EQ(PlotZoomByFactor(0, x().deviceStart + length / 2, 0, kZoomX, 0.5), 1);
  const double low = x().userMin, high = x().userMax;
  w.host.boxes.clear();
  y().logScale = 1;  // its data, -2..6, holds 0
  EXPECT_EQ(PlotZoomByFactor(0, x().deviceStart + length / 2, 0, kZoomX, 2), 0);
  ASSERT_EQ(w.host.boxes.size(), 1u);
  EXPECT_EQ(w.host.boxes[0], "Kestrava|Y range values (-2,6) include 0.  Can't increase X range");
  EXPECT_EQ(x().userMin, low);
  EXPECT_EQ(x().userMax, high);
  EXPECT_EQ(history(), 1);
  y().logScale = 0;
}

TEST(ZoomPanLog, ZoomOutOfALogAxisStopsAt1eMinus30) {
  // x data 0..100 on a logarithmic MANUAL axis 1e-3..1e3: the lower limit 0
  // is pulled to 1e-30.
  PlotTestWindow w(480, 320, {0, 1, 10, 100});
  w.AddTrace("V(1)", {1, 2, 3, 4});
  PlotAxis& x = *w.plot().xAxis;
  x.rangeMode = kRangeManual;
  x.userMin = 1e-3;
  x.userMax = 1e3;
  w.logX = 1;
  w.Layout();
  ASSERT_EQ(x.logScale, 1);
  EXPECT_EQ(PlotZoomByFactor(0, (x.deviceStart + x.deviceEnd) / 2, 0, kZoomX, 1e6), 1);
  EXPECT_EQ(x.userMin, 1e-30);
  EXPECT_EQ(x.userMax, 1e3);
  EXPECT_EQ(x.rangeMode, kRangeManual);
}

TEST(AxisSpan, DeviceSpansKeptInsideTheFullRange) {
  // Device 0..100 shows 0..10 (0.1 per unit); the data runs 0..20.
  PlotAxis a(nullptr);
  a.deviceStart = 0;
  a.deviceEnd = 100;
  a.worldStart = 0;
  a.worldEnd = 10;
  a.fullMin = 0;
  a.fullMax = 20;
  a.rangeMode = kRangeManual;
  struct {
    double start, end, low, high;
  } cases[] = {
      {10, 60, 1, 6},        // inside
      {-20, 30, 0, 5},       // before the start: shifted to it, width 50
      {180, 230, 15, 20},    // beyond the end (full end at device 200)
      {0.5, 50.5, 0, 5.05},  // within one unit of the full start: exactly 0
      {-20.5, 30.2, 0, 5},   // width taken as an integer (50)
  };
  for (const auto& c : cases) {
    double low = 0, high = 0;
    AxisDeviceSpanToWorld(a, c.start, c.end, &low, &high);
    EXPECT_NEAR(low, c.low, 1e-12) << c.start;
    EXPECT_NEAR(high, c.high, 1e-12) << c.start;
  }
  // Running downward (world 10 at device 0, 0 at 100): the first end is
  // the full maximum 20, at device -100.
  a.worldStart = 10;
  a.worldEnd = 0;
  double low = 0, high = 0;
  AxisDeviceSpanToWorld(a, -150, -100, &low, &high);
  EXPECT_NEAR(low, 20, 1e-12);
  EXPECT_NEAR(high, 15, 1e-12);
}

TEST(AxisSpan, LogarithmicFullEndsOfTheWrongSign) {
  // Device 0..100 shows 1..100 (two decades, 50 units each); the data
  // runs -1..100: its start becomes 1e-10 * 100 = 1e-8 at device -400.
  PlotAxis a(nullptr);
  a.deviceStart = 0;
  a.deviceEnd = 100;
  a.worldStart = 1;
  a.worldEnd = 100;
  a.userMin = 1;
  a.userMax = 100;
  a.fullMin = -1;
  a.fullMax = 100;
  a.logScale = 1;
  a.rangeMode = kRangeManual;
  double low = 0, high = 0;
  AxisDeviceSpanToWorld(a, -1000, -900, &low, &high);
  EXPECT_DOUBLE_EQ(low, 1e-8);
  EXPECT_NEAR(high, 1e-6, 1e-18);
  // Both ends positive, one of them 0: 0 becomes 1e-10 * 100 as well.
  a.fullMin = 0;
  AxisDeviceSpanToWorld(a, -1000, -900, &low, &high);
  EXPECT_DOUBLE_EQ(low, 1e-8);
}

// Plot 0 with digital rows laid by hand above its analog area, a gap of
// 20 units between them.
class DigitalRows : public ::testing::Test {
 protected:
  DigitalRows() : w(480, 320, {0, 1, 2, 3, 4}) {
    w.AddTrace("V(1)", {0, 1, 2, 3, 4});
    Plot& p = w.plot();
    p.digital = new DigitalArea(nullptr);
    p.digitalMode = kPlotBoth;
    p.digital->rowAxis.deviceStart = p.top - 60;
    p.digital->rowAxis.deviceEnd = p.top - 10;
    w.Layout();
    rows = &p.digital->rowAxis;
    analog = p.yAxes[0];
  }
  PlotTestWindow w;
  const PlotAxis* rows = nullptr;
  PlotAxis* analog = nullptr;
};

TEST_F(DigitalRows, PartsUnderPoints) {
  ASSERT_LT(analog->deviceEnd + 1, rows->deviceStart);
  const int x = w.plot().xAxis->deviceStart + 5;
  struct {
    int y, found, part;
  } cases[] = {
      {analog->deviceStart, 1, kPartAnalog},   {analog->deviceEnd, 1, kPartAnalog},
      {analog->deviceEnd + 1, 1, kPartBetween}, {rows->deviceStart - 1, 1, kPartBetween},
      {rows->deviceStart, 1, kPartDigital},    {rows->deviceEnd, 1, kPartDigital},
      {rows->deviceEnd + 1, 0, -1},
  };
  for (const auto& c : cases) {
    int plot = -1, part = -1;
    EXPECT_EQ(PlotPartAtPoint(x, c.y, &plot, &part), c.found) << c.y;
    if (c.found) {
      EXPECT_EQ(part, c.part) << c.y;
    }
  }
}

TEST_F(DigitalRows, ARectangleInsideTheRowsZoomsXOnly) {
  const PlotAxis& xAxis = *w.plot().xAxis;
  const int x1 = xAxis.deviceStart + 20, x2 = xAxis.deviceStart + 80;
  EXPECT_EQ(PlotZoomArea(0, x1, rows->deviceStart + 5, x2, rows->deviceEnd - 5), 1);
  EXPECT_EQ(xAxis.rangeMode, kRangeManual);
  EXPECT_EQ(analog->rangeMode, kRangeAuto);
  // One corner in the analog area: the y axis is zoomed too.
  EXPECT_EQ(PlotZoomArea(0, x1, analog->deviceStart + 5, x2, rows->deviceEnd - 5), 1);
  EXPECT_EQ(analog->rangeMode, kRangeManual);
}

TEST(PlotPart, AnalogPartOfTheOnePlot) {
  PlotTestWindow w(480, 320, {0, 1, 2});
  w.AddTrace("V(1)", {1, 2, 3});
  const PlotAxis& x = *w.plot().xAxis;
  const PlotAxis& y = *w.plot().yAxes[0];
  int plot = -1, part = -1;
  EXPECT_EQ(PlotPartAtPoint(x.deviceStart + 1, y.deviceStart + 1, &plot, &part), 1);
  EXPECT_EQ(plot, 0);
  EXPECT_EQ(part, kPartAnalog);
  EXPECT_EQ(PlotPartAtPoint(x.deviceEnd + 5, y.deviceStart + 1, &plot, &part), 0);
  EXPECT_EQ(PlotPartAtPoint(x.deviceStart + 1, y.deviceEnd + 5, &plot, &part), 0);
}

TEST(PlotPart, XAxisLabelsLieInOneAndAHalfRowsBelowTheAxisLine) {
  PlotTestWindow w(480, 320, {0, 1, 2});
  w.AddTrace("V(1)", {1, 2, 3});
  const PlotAxis& x = *w.plot().xAxis;
  const int line = std::min(w.plot().yAxes[0]->deviceStart, w.plot().yAxes[0]->deviceEnd);
  const int band = w.data.device->charHeight * 3 / 2;  // device y runs upwards
  struct {
    int x, y, found;
  } cases[] = {
      {x.deviceStart, line, 1},          {x.deviceEnd, line - band, 1}, {x.deviceStart + 3, line + 1, 0},
      {x.deviceStart + 3, line - band - 1, 0}, {x.deviceEnd + 1, line - 2, 0},
  };
  for (const auto& c : cases) {
    int plot = -1;
    EXPECT_EQ(HitTestXAxisLabels(c.x, c.y, &plot), c.found) << c.x << "," << c.y;
    if (c.found) {
      EXPECT_EQ(plot, 0);
    }
  }
}

// A zoom record keeps an axis's user range while the axis is in user-range
// mode, unless that range is all zero: then the automatic range found last.
TEST_F(ZoomPan, ARecordKeepsAUserRangeUnlessItIsAllZero) {
  const double autoLow = y().rangeMin, autoHigh = y().rangeMax;
  ASSERT_LT(autoLow, autoHigh);
  x().rangeMode = kRangeManual;
  x().userMin = x().userMax = 5;  // one point, but not zero
  y().rangeMode = kRangeManual;
  y().userMin = y().userMax = 0;
  // As the layout shows a user-range axis: its world range is the user's.
  x().worldStart = x().worldEnd = 5;
  y().worldStart = y().worldEnd = 0;
  ASSERT_EQ(ZoomPush(0), 1);
  ASSERT_EQ(history(), 1);
  const double* r = w.plot().viewHistory->records[0];
  EXPECT_EQ(r[0], 5);
  EXPECT_EQ(r[1], 5);
  EXPECT_EQ(r[2], autoLow);
  EXPECT_EQ(r[5], autoHigh);
}

}  // namespace zoom_pan_test
}  // namespace
