// The measurement cursors on a headless plot window with hand-made traces.
// Axes are given fixed world and device ends after the layout so that the
// expected device positions and values can be worked by hand from the
// linear map device(v) = ds + (v - ws) (de - ds) / (we - ws) (on the
// natural logarithms of the values on a logarithmic axis); interpolated
// values are checked against NumPy's interp run on the same points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/window.h"
#include "plot/model/coordinates.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/plot_records.h"
#include "plot/model/digital_trace.h"
#include "plot/tests/test_host.h"
#include "plot/texts/cursor_value_text.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/cursors.h"
#include "plot/window/page_printer.h"
#include "plot/render/primitives.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/zoom.h"

namespace {
namespace cursors_test {

using plottest::PlotTestWindow;

// Fixed ends for an axis: world ws..we over device ds..de, range MANUAL.
void FixAxis(PlotAxis& a, double ws, double we, int ds, int de, int log = 0) {
  a.worldStart = ws;
  a.worldEnd = we;
  a.deviceStart = ds;
  a.deviceEnd = de;
  a.logScale = static_cast<std::int16_t>(log);
  a.rangeMode = kRangeManual;
}

int Dev(const PlotAxis& a, double v) { return static_cast<int>(std::floor(AxisWorldToDevice(a, v, 0) + 0.5)); }

class Cursors : public ::testing::Test {
 protected:
  // A window on x values xs with one trace ys (more with AddTrace); the x
  // axis is fixed at 0..xmax over device 100..500, the y axis at ylo..yhi
  // over device 50..250.
  void Make(const std::vector<double>& xs, const std::vector<double>& ys, double xmax, double ylo, double yhi,
            int logY = 0) {
    TearDown();
    w.reset();  // one test window at a time: it owns the engine's current records
    w = std::make_unique<PlotTestWindow>(640, 480, xs);
    w->AddTrace("V(1)", ys);
    Fix(xmax, ylo, yhi, logY);
  }
  void Fix(double xmax, double ylo, double yhi, int logY = 0) {
    FixAxis(*w->plot().xAxis, 0, xmax, 100, 500);
    FixAxis(*w->plot().yAxes[0], ylo, yhi, 50, 250, logY);
  }
  PlotWindow& win() { return *w->plot().window; }
  CursorRecord& c(int k) { return w->cursors.cursors[k]; }
  const PlotAxis& xa() { return *w->plot().xAxis; }
  const PlotAxis& ya() { return *w->plot().yAxes[0]; }
  void TearDown() override {
    if (w && win().cursorMode) win().CursorCommand(2, 0);
  }

  std::unique_ptr<PlotTestWindow> w;
};

// A program whose traces hold no data points turns the cursors off for
// good: switching them on answers 0 and leaves no cursor and no read-out.
TEST_F(Cursors, AHostWithoutMeasurementCursorsNeverSwitchesThemOn) {
  Make({0, 1}, {0, 1}, 1, 0, 1);
  w->host.measurementCursors = false;
  EXPECT_EQ(win().CursorCommand(1, 0), 0);
  EXPECT_EQ(win().cursorMode, 0);
  EXPECT_EQ(g_cursorReadout, nullptr);
  w->host.measurementCursors = true;
  EXPECT_EQ(win().CursorCommand(1, 0), 1);
}

TEST_F(Cursors, HalfwayOnALogarithmicYAxisReadsTheGeometricMean) {
  // y = 1 at x = 0 and y = 100 at x = 1 on a log y axis 1..100: halfway in
  // device x the drawn line stands at ln y = (ln 1 + ln 100) / 2, y = 10.
  Make({0, 1}, {1, 100}, 1, 1, 100, 1);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  win().CursorToDeviceX(300, 0, 0, 0);
  EXPECT_EQ(c(0).deviceX, 300);
  EXPECT_NEAR(c(0).x, 0.5, 1e-12);
  EXPECT_NEAR(c(0).y, 10.0, 1e-9);
  EXPECT_EQ(c(0).deviceY, 150);  // halfway up the axis too
}

TEST_F(Cursors, SetYMatchesNumpyInterpOnLinearAndLogValues) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("numpy"), "python3-numpy");
  const std::vector<double> xs = {0, 0.5, 1.7, 2.2, 4.0, 6.5, 7.0, 10};
  const std::vector<double> ys = {2, 30, 7, 55, 1.5, 90, 12, 4};
  const std::vector<double> at = {0.2, 1.0, 2.0, 3.1, 5.0, 6.9, 9.0};
  kstv::testing::TestDir dir;
  std::ostringstream script;
  script.precision(17);
  script << "import numpy\nxs=numpy.array([";
  for (double v : xs) script << v << ",";
  script << "])\nys=numpy.array([";
  for (double v : ys) script << v << ",";
  script << "])\nfor x in [";
  for (double v : at) script << v << ",";
  script << "]:\n  print(repr(float(numpy.interp(x,xs,ys))), repr(float(10**numpy.interp(x,xs,numpy.log10(ys)))))\n";
  dir.write("interp.py", script.str());
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir.host("interp.py")}, &out), 0);
  for (int logY = 0; logY <= 1; ++logY) {
    Make(xs, ys, 10, 1, 100, logY);
    ASSERT_EQ(win().CursorCommand(1, 0), 1);
    std::istringstream expected(out);
    for (double x : at) {
      double linear = 0, logarithmic = 0;
      expected >> linear >> logarithmic;
      // The segment holding x is the one the cursor stands on.
      int k = 0;
      while (xs[static_cast<std::size_t>(k) + 1] < x) ++k;
      c(0).pointIndex = k;
      win().CursorSetY(x, 0);
      EXPECT_NEAR(c(0).y, logY ? logarithmic : linear, 1e-9 * std::fabs(linear)) << "x " << x << " log " << logY;
      EXPECT_EQ(c(0).x, x);
    }
    win().CursorCommand(2, 0);
  }
  w.reset();  // its test directory lies inside dir
}

TEST_F(Cursors, ASteepWalkMovesInYAndAFlatOneInX) {
  // x 0..10 over 400 units (40 per unit), y 0..10 over 200 (20 per unit):
  // the segment from (0, 0) to (1, 10) rises 200 units over 40 (slope 5),
  // the one from (1, 10) to (10, 10) is flat.
  Make({0, 1, 10}, {0, 10, 10}, 10, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_EQ(c(0).pointIndex, 0);
  ASSERT_EQ(c(0).deviceX, 100);
  ASSERT_EQ(c(0).deviceY, 50);
  std::int32_t p = 0, dx = 0, dy = 0;
  double wx = 0, wy = 0;
  ASSERT_EQ(CursorMoveAlongTrace(0, &p, 100, 50, 1, 3, 0, &dx, &dy, &wx, &wy, 1), 1);
  EXPECT_EQ(dy, 53);
  EXPECT_EQ(dx, 101);  // 100 + 3 / 5 rounded
  EXPECT_EQ(p, 0);
  // The same walk counted along x only (the attach walk).
  p = 0;
  ASSERT_EQ(CursorMoveAlongTrace(0, &p, 100, 50, 1, 3, 0, &dx, &dy, &wx, &wy, 0), 1);
  EXPECT_EQ(dx, 103);
  EXPECT_EQ(dy, 65);  // 50 + 3 * 5
  // On the flat part: 3 units in x, y unchanged at device 250.
  p = 1;
  ASSERT_EQ(CursorMoveAlongTrace(0, &p, 140, 250, 1, 3, 0, &dx, &dy, &wx, &wy, 1), 1);
  EXPECT_EQ(dx, 143);
  EXPECT_EQ(dy, 250);
  EXPECT_NEAR(wx, 1 + 3.0 / 40, 1e-12);
  EXPECT_NEAR(wy, 10, 1e-12);
}

// A walk that ends exactly on a trace point hands the position to the
// segment search, whose segment then gives the read-out and the index. By
// hand: x 0..10 over device 100..500 (40 a unit), y 0..10 over 50..250 (20 a
// unit). Points 1 (x 1.004) and 2 (x 1.0) both map to device (140, 150). A
// walk of 100 units along the steep first segment (slope 2.5) from (100, 50)
// stops at (140, 150), on point 1. The world x there is 1.0; point 2 (x 1.0)
// is nearer to it than point 1, and its device y is the cursor's, so the
// search settles on point 2: the read-out is point 2's (1.0, 5), the index 2.
TEST_F(Cursors, AWalkEndingOnAPointTakesTheSegmentTheSearchSettles) {
  Make({0, 1.004, 1.0, 2, 10}, {0, 5, 5, 5, 5}, 10, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_EQ(c(0).firstVisible, 0);
  ASSERT_EQ(c(0).lastVisible, 4);
  std::int32_t p = 0, dx = 0, dy = 0;
  double wx = 0, wy = 0;
  ASSERT_EQ(CursorMoveAlongTrace(0, &p, 100, 50, 1, 100, 0, &dx, &dy, &wx, &wy, 1), 1);
  EXPECT_EQ(dx, 140);
  EXPECT_EQ(dy, 150);
  EXPECT_EQ(wx, 1.0);
  EXPECT_EQ(wy, 5.0);
  EXPECT_EQ(p, 2);
}

// A walk past two points on one device point above the plot measures the
// segment that leaves them (to the next distinct point) and stays on it. By
// hand: x 0..10 over device 100..500, y 0..10 over 50..250. Points 1 and 2
// (x 1 and 1.001, y 20) both map to (140, 450), above the top (250); point 3
// maps to (220, 150). From (100, 150) a walk of 101: the first segment (to
// (140, 450)) is measured along x, as 101 units up would leave the plot: 40
// are used and the walk stands at (140, 450). The segment on to (220, 150)
// (slope -3.75) takes the remaining 61 along x: x 201, y 450 - 61 x 3.75 =
// 221.25, rounded 221, inside the plot on the drawn line (not on the top edge
// as the edge state of the one point above the plot would have it); world y
// (221 - 50) / 20 = 8.55; the index is the segment's lower point, 2.
TEST_F(Cursors, AWalkPastPointsOnOneDevicePointStaysOnTheLeavingSegment) {
  Make({0, 1, 1.001, 3, 10}, {5, 20, 20, 5, 5}, 10, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_EQ(c(0).firstVisible, 0);
  std::int32_t p = 0, dx = 0, dy = 0;
  double wx = 0, wy = 0;
  ASSERT_EQ(CursorMoveAlongTrace(0, &p, 100, 150, 1, 101, 0, &dx, &dy, &wx, &wy, 1), 1);
  EXPECT_EQ(dx, 201);
  EXPECT_EQ(dy, 221);
  EXPECT_NEAR(wy, 8.55, 1e-12);
  EXPECT_EQ(p, 2);
}

// A walk that ends exactly on a point inside the trace reads the values of
// its device position on the segment; only a point at the x value of a
// visible end gives its own values. By hand: x 0..10 over device 100..500
// (40 a unit), y 0..10 over 50..250 (20 a unit). Point 1 (1.004, 1) maps to
// (140.16, 70), rounded (140, 70); the flat first segment (slope 0.5) takes
// a walk of 40 from (100, 50) along x onto it. Device x 140 is x 1.0, which
// is 1.0 / 1.004 of the way along the segment: y = 1 / 1.004; the world x
// is not the far end's, so the index stays 0. A walk of 360 on from there
// ends on the last point (10, 1): its own values, the index 2.
TEST_F(Cursors, AWalkOntoAnInnerPointReadsItsDevicePosition) {
  Make({0, 1.004, 10}, {0, 1, 1}, 10, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_EQ(c(0).lastVisible, 2);
  std::int32_t p = 0, dx = 0, dy = 0;
  double wx = 0, wy = 0;
  ASSERT_EQ(CursorMoveAlongTrace(0, &p, 100, 50, 1, 40, 0, &dx, &dy, &wx, &wy, 1), 1);
  EXPECT_EQ(dx, 140);
  EXPECT_EQ(dy, 70);
  EXPECT_NEAR(wx, 1.0, 1e-12);
  EXPECT_NEAR(wy, 1 / 1.004, 1e-12);
  EXPECT_EQ(p, 0);
  ASSERT_EQ(CursorMoveAlongTrace(0, &p, 140, 70, 1, 360, 0, &dx, &dy, &wx, &wy, 1), 1);
  EXPECT_EQ(dx, 500);
  EXPECT_EQ(dy, 70);
  EXPECT_EQ(wx, 10.0);
  EXPECT_EQ(wy, 1.0);
  EXPECT_EQ(p, 2);
}

TEST_F(Cursors, AFlybackUsesNoDistanceAndASecondSweepTurnsXDirectionOff) {
  // Two sweeps of x 0..3; y rises with the index. The segment from point 3
  // (x 3) back to point 4 (x 0) is the flyback.
  Make({0, 1, 2, 3, 0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7}, 4, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  EXPECT_EQ(c(0).xDirection, 0);
  EXPECT_EQ(c(0).pointIndex, c(0).firstVisible);  // attached at the first visible point
  EXPECT_EQ(c(0).deviceX, 100);
  const int x3 = Dev(xa(), 3), y3 = Dev(ya(), 3);
  const int x4 = Dev(xa(), 0), y4 = Dev(ya(), 4);
  std::int32_t p = 3, dx = 0, dy = 0;
  double wx = 0, wy = 0;
  // x 0..4 over 400: 100 per unit; y 0..10 over 200: 20 per unit. Segment
  // 4-5 has slope 0.2: the 3 units are all counted along x after the
  // flyback.
  ASSERT_EQ(CursorMoveAlongTrace(0, &p, x3, y3, 1, 3, 0, &dx, &dy, &wx, &wy, 1), 1);
  EXPECT_EQ(dx, x4 + 3);
  EXPECT_EQ(dy, static_cast<int>(std::floor(y4 + 3 * 0.2 + 0.5)));
  EXPECT_EQ(p, 4);
  EXPECT_NEAR(wx, 0.03, 1e-12);

  // A single rising sweep keeps xDirection 1.
  Make({0, 1, 2, 3}, {0, 1, 2, 3}, 4, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  EXPECT_EQ(c(0).xDirection, 1);
}

TEST_F(Cursors, WithoutAValidTraceTheCursorsStayOff) {
  Make({0, 1, 2}, {kMissingValue, kMissingValue, kMissingValue}, 2, 0, 1);
  w->host.boxes.clear();
  EXPECT_EQ(win().CursorCommand(1, 0), 0);
  ASSERT_EQ(w->host.boxes.size(), 1u);
  EXPECT_EQ(w->host.boxes[0], "Kestrava|There is no valid trace to exam.");
  EXPECT_EQ(win().cursorMode, 0);
  EXPECT_EQ(w->data.cursorsOn, 0);
  EXPECT_EQ(g_cursorReadout, nullptr);
}

TEST_F(Cursors, TheReadoutTakesTheCaptionClassAndFrameTheHostGives) {
  Make({0, 1, 2, 3, 4}, {0, 1, 4, 9, 16}, 4, 0, 20);
  w->host.readoutLook = {"Test Cursor", "KstvTestReadout", false};
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_NE(g_cursorReadout, nullptr);
  HWND hwnd = g_cursorReadout->hwnd;
  ASSERT_NE(hwnd, nullptr);
  char text[32] = {};
  GetWindowText(hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Test Cursor");
  GetClassName(hwnd, text, sizeof text);
  EXPECT_STREQ(text, "KstvTestReadout");
  EXPECT_FALSE(GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

TEST_F(Cursors, ReadoutLinesAndTheDifferenceOfDifferentXVariables) {
  Make({0, 1, 2, 3, 4}, {0, 1, 4, 9, 16}, 4, 0, 20);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_NE(g_cursorReadout, nullptr);
  CursorReadoutEntry* e = g_cursorReadout->SelectEntry(&win());
  ASSERT_NE(e, nullptr);
  win().SetCursorXs(1, 3);
  // Values from the trace y = x^2 at its points, five digits: 1, 9 and
  // their differences -2 and -8.
  EXPECT_EQ(e->xText[0], "1.0000");
  EXPECT_EQ(e->yText[0], "1.0000");
  EXPECT_EQ(e->xText[1], "3.0000");
  EXPECT_EQ(e->yText[1], "9.0000");
  EXPECT_EQ(e->xText[2], "-2.0000");
  EXPECT_EQ(e->yText[2], "-8.0000");
  EXPECT_EQ(e->lineMode[0], 0);

  // A second plot on another x variable; cursor 2 goes there.
  auto* axis = new PlotAxis(nullptr);
  PlotTrace* xv = plottest::MakeTrace("Frequency", {1, 10, 100});
  Plot* second = PlotCreate(axis, xv, kPlotAnalog, 1, 0, "", 0);
  ASSERT_NE(second, nullptr);
  w->data.plots[1] = second;
  w->data.plotCount = 2;
  second->yAxes[0]->traces[0] = plottest::MakeTrace("V(2)", {5, 6, 7});
  second->yAxes[0]->traceCount = 1;
  FixAxis(*axis, 1, 100, 100, 500);
  FixAxis(*second->yAxes[0], 0, 10, 300, 400);
  c(1).analogPlot = 1;
  CursorAttachTrace(0, 1, kAttachFirst);
  win().DrawCursorReadout(1);
  EXPECT_EQ(e->xText[2], "---------");
  EXPECT_EQ(e->yText[2], "---------");
  EXPECT_EQ(e->xText[1], "1.0000");
  EXPECT_EQ(e->yText[1], "5.0000");
  // Off twice: off, and the read-out goes with the last entry.
  EXPECT_EQ(win().CursorCommand(0, 0), 1);
  EXPECT_EQ(win().CursorCommand(0, 0), 1);
  EXPECT_EQ(win().cursorMode, 0);
  EXPECT_EQ(g_cursorReadout, nullptr);
  // A window that goes away takes its read-out entry with its cursors.
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_NE(g_cursorReadout, nullptr);
  win().CursorsRelease();
  EXPECT_EQ(win().cursorMode, 0);
  EXPECT_EQ(w->data.cursorsOn, 0);
  EXPECT_EQ(g_cursorReadout, nullptr);
}

// A cursor standing on a digital trace of a plot with another x variable
// steps its analog trace there: it first takes that plot's first trace
// (V(2), the only one, so the step wraps back onto it), not the next trace
// of the plot it left (V(1b)).
TEST_F(Cursors, NextTraceFromADigitalTraceOfAnotherXVariableStepsOnThatPlot) {
  Make({0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, 4, 0, 10);
  w->AddTrace("V(1b)", {2, 2, 2, 2, 2});
  auto* axis = new PlotAxis(nullptr);
  Plot* second = PlotCreate(axis, plottest::MakeTrace("Frequency", {1, 10, 100}), kPlotAnalog, 1, 0, "", 0);
  ASSERT_NE(second, nullptr);
  w->data.plots[1] = second;
  w->data.plotCount = 2;
  second->yAxes[0]->traces[0] = plottest::MakeTrace("V(2)", {5, 6, 7});
  second->yAxes[0]->traceCount = 1;
  FixAxis(*axis, 1, 100, 100, 500);
  FixAxis(*second->yAxes[0], 0, 10, 300, 400);
  second->digitalMode = kPlotBoth;
  second->digital = new DigitalArea(nullptr);
  auto* bit = static_cast<DigitalTrace*>(std::calloc(1, sizeof(DigitalTrace)));
  bit->height = 1;
  second->digital->traces[0] = bit;
  second->digital->traceCount = second->digital->totalRows = 1;
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_EQ(c(0).analogPlot, 0);
  ASSERT_EQ(c(0).analogTrace, 0);
  ASSERT_EQ(PlotsShareXVariable(0, 1), 0);
  c(0).digitalPlot = 1;
  c(0).digitalTrace = 0;
  c(0).digitalOn = 1;
  EXPECT_EQ(CursorNextTrace(0, 1, 0, 0), 0);
  EXPECT_EQ(c(0).analogPlot, 1);
  EXPECT_EQ(c(0).analogTrace, 0);
  EXPECT_EQ(c(0).analogOn, 1u);
}

TEST_F(Cursors, KeysMoveTheirCursorAndNextTraceWraps) {
  Make({0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, 4, 0, 10);
  w->AddTrace("V(2)", {2, 2, 2, 2, 2});
  Fix(4, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  const int start = c(0).deviceX;
  // Shift+Right: cursor 2 one unit right, cursor 1 stays.
  EXPECT_EQ(win().CursorKeyDown(VK_RIGHT, 1, 0, 0), 1);
  EXPECT_EQ(c(1).deviceX, start + 1);
  EXPECT_EQ(c(0).deviceX, start);
  EXPECT_EQ(win().activeCursor, 1);
  // A repeated key moves ten units.
  win().CursorKeyDown(VK_RIGHT, 1, 0, 1);
  EXPECT_EQ(c(1).deviceX, start + 11);
  EXPECT_NEAR(c(1).x, 11 / 100.0, 1e-12);
  // End and Home.
  win().CursorKeyDown(VK_END, 0, 0, 0);
  EXPECT_EQ(c(0).deviceX, Dev(xa(), 4));
  EXPECT_EQ(c(0).pointIndex, 4);
  EXPECT_EQ(win().moveDirection, -1);
  // At the last visible point Right moves no further.
  win().CursorKeyDown(VK_RIGHT, 0, 0, 0);
  EXPECT_EQ(c(0).deviceX, Dev(xa(), 4));
  EXPECT_EQ(c(0).pointIndex, 4);
  win().CursorKeyDown(VK_HOME, 0, 0, 0);
  EXPECT_EQ(c(0).deviceX, start);
  // Ctrl+Right: the next trace, then past the last back to the first.
  ASSERT_EQ(c(0).analogTrace, 0);
  win().CursorKeyDown(VK_RIGHT, 0, 1, 0);
  EXPECT_EQ(c(0).analogTrace, 1);
  EXPECT_EQ(c(0).y, 2);
  win().CursorKeyDown(VK_RIGHT, 0, 1, 0);
  EXPECT_EQ(c(0).analogTrace, 0);
  win().CursorKeyDown(VK_LEFT, 0, 1, 0);
  EXPECT_EQ(c(0).analogTrace, 1);
  // Ctrl+Down on an analog-only cursor does nothing.
  const CursorRecord before = c(0);
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);
  EXPECT_EQ(c(0).deviceX, before.deviceX);
  EXPECT_EQ(c(0).analogTrace, before.analogTrace);
  // Frozen: the keys are not the cursors'.
  win().ToggleFrozen();
  EXPECT_EQ(win().CursorKeyDown(VK_RIGHT, 0, 0, 0), 0);
}

TEST_F(Cursors, MarksAreDrawnInvertedAndGoAgain) {
  Make({0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, 4, 0, 10);
  PlotClearWindow();
  PlotDraw(0, 0, 2);
  const int x = 300, y = 120;  // cursor 1's dots from device 50: one on, one off, so 120 is on
  const unsigned before = w->DevicePixel(x, y);
  const unsigned beforeNext = w->DevicePixel(x, y + 1);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  win().CursorToMouse(x, 0, 0, 0);
  EXPECT_EQ(c(0).deviceX, x);
  // Dotted: every other point of the line is inverted.
  EXPECT_NE(w->DevicePixel(x, y), before);
  EXPECT_EQ(w->DevicePixel(x, y + 1), beforeNext);
  const unsigned marked = w->DevicePixel(x, y), markedNext = w->DevicePixel(x, y + 1);
  // A redraw of the plot draws the marks again over the fresh plot.
  PlotClearWindow();
  PlotDraw(0, 0, 2);
  EXPECT_EQ(w->DevicePixel(x, y), marked);
  EXPECT_EQ(w->DevicePixel(x, y + 1), markedNext);
  EXPECT_EQ(win().CursorCommand(0, 0), 1);
  EXPECT_EQ(w->DevicePixel(x, y), before);
  EXPECT_EQ(w->DevicePixel(x, y + 1), beforeNext);
}

// The marks on a print canvas follow the page set-up: with the cursor block
// printed they are drawn, with no block (CursorInformation 1) nothing of
// them is; a print canvas without a device context draws none either, and
// the screen keeps its marks whatever the page set-up says.
TEST_F(Cursors, PrintedMarksFollowTheCursorBlockOfThePageSetUp) {
  Make({0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, 4, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  PagePrinter printer;
  plottest::RecordingCanvas& rec = w->Record();
  rec.BeginPaint(nullptr);
  ASSERT_NE(rec.hdc, nullptr);
  auto marks = [&](bool onPrintCanvas) {
    rec.Clear();
    win().printCanvas = onPrintCanvas ? &rec : nullptr;
    win().CursorMarksRedraw(-1, 0);
    win().CursorLinesDraw(-1, 0);
    win().printCanvas = nullptr;  // the window would free it
    return rec.lines.size() + rec.points.size();
  };
  const struct {
    int cursorInfo;
    bool print;
    bool drawn;
  } cases[] = {{kPageCursorBottom, true, true},
               {kPageCursorNone, true, false},
               {kPageCursorNone, false, true},
               {kPageCursorTop, false, true}};
  for (const auto& k : cases) {
    printer.cursorInfo = k.cursorInfo;
    EXPECT_EQ(marks(k.print) > 0, k.drawn) << "cursorInfo " << k.cursorInfo << (k.print ? " print" : " screen");
  }
  // The lines alone: the recording canvas records the symbol boxes even
  // where a real canvas without a device context draws nothing.
  printer.cursorInfo = kPageCursorBottom;
  HDC dc = rec.hdc;
  rec.hdc = nullptr;
  rec.Clear();
  win().printCanvas = &rec;
  win().CursorLinesDraw(-1, 0);
  win().printCanvas = nullptr;
  EXPECT_EQ(rec.lines.size() + rec.points.size(), 0u) << "a print canvas without a device context";
  rec.hdc = dc;
  rec.EndPaint(0);
}

TEST_F(Cursors, ATraceCrossingTheCursorMoreThanAHundredTimesTakesTheNearest) {
  // A triangle sweep 0, 0.5, 1, 0.5, 0, ... over 301 points, y rising by
  // one per point: x = 0.25 is crossed by 150 segments, each at y = k + 0.5
  // for the segment from point k. The crossing nearest the device y asked
  // for wins even far beyond the 100th.
  std::vector<double> xs, ys;
  const double pattern[4] = {0, 0.5, 1, 0.5};
  for (int k = 0; k <= 300; ++k) {
    xs.push_back(pattern[k % 4]);
    ys.push_back(k);
  }
  Make(xs, ys, 1, 0, 300);
  FixAxis(*w->plot().yAxes[0], 0, 300, 0, 600);  // 2 device units per y
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_EQ(c(0).xDirection, 0);
  std::int32_t p = 0, dx = 0, dy = 0;
  double wx = 0, wy = 0;
  // Device x 200 is x = 0.25; segment 244 (x 0 to 0.5) passes device y
  // 2 * 244.5 = 489 there.
  CursorToDeviceX(0, 0, 200, 490, &p, &dx, &dy, &wx, &wy);
  EXPECT_EQ(p, 244);
  EXPECT_EQ(dx, 200);
  EXPECT_EQ(dy, 489);
  EXPECT_NEAR(wx, 0.25, 1e-12);
  EXPECT_NEAR(wy, 244.5, 1e-9);
}

TEST_F(Cursors, AMousePressOnAnotherPlotOfTheSameXVariable) {
  Make({0, 1, 2, 3, 4}, {0, 10, 20, 30, 40}, 4, 0, 40);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  // A second plot sharing the x variable text, with its own x axis 2..4
  // over device 100..300.
  auto* axis = new PlotAxis(nullptr);
  PlotTrace* xv = plottest::MakeTrace("Time", {0, 1, 2, 3, 4});
  Plot* second = PlotCreate(axis, xv, kPlotAnalog, 1, 0, "", 0);
  ASSERT_NE(second, nullptr);
  w->data.plots[1] = second;
  w->data.plotCount = 2;
  FixAxis(*axis, 2, 4, 100, 300);
  FixAxis(*second->yAxes[0], 0, 10, 300, 400);
  // Device 200 there is x = 3: cursor 2 goes to x 3 on its own plot, y 30.
  ASSERT_EQ(win().CursorMousePress(200, 350, 1, 1), 1);
  EXPECT_EQ(c(1).deviceX, 400);
  EXPECT_NEAR(c(1).x, 3, 1e-12);
  EXPECT_NEAR(c(1).y, 30, 1e-12);
  EXPECT_EQ(win().activeCursor, 1);
}


TEST_F(Cursors, VisibleRangeTakesTheSegmentsEnteringThePlotAndFollowsAZoom) {
  // x 0..10 on an axis 2.5..7.5: points 3 to 7 inside, the segments from 2
  // and to 8 enter and leave the plot.
  Make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 0, 10);
  FixAxis(*w->plot().xAxis, 2.5, 7.5, 100, 500);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  EXPECT_EQ(c(0).firstVisible, 2);
  EXPECT_EQ(c(0).lastVisible, 8);
  EXPECT_EQ(c(0).pointIndex, 2);
  // Attached at the first visible point, held at the left edge: x 2.5 on
  // the segment from 2 to 3.
  EXPECT_EQ(c(0).deviceX, 100);
  EXPECT_NEAR(c(0).x, 2.5, 1e-12);
  EXPECT_NEAR(c(0).y, 2.5, 1e-12);
  // A zoom to device 200..300 gives a new x range; the ranges follow: the
  // last point before its start and the first one after its end.
  ASSERT_EQ(PlotZoomArea(0, 200, 60, 300, 240), 1);
  const PlotAxis& a = xa();
  int first = 0, last = 10;
  while (first + 1 <= 10 && first + 1 < std::min(a.worldStart, a.worldEnd)) ++first;
  while (last - 1 >= 0 && last - 1 > std::max(a.worldStart, a.worldEnd)) --last;
  EXPECT_EQ(c(0).firstVisible, first);
  EXPECT_EQ(c(0).lastVisible, last);
}

TEST_F(Cursors, AnAimedAttachWalksAlongXOnly) {
  // The first segment rises 200 device units over 40 (slope 5); aimed 5
  // units right of the first point the cursor stands 5 right of it in x,
  // its y on the segment: 50 + 25.
  Make({0, 1, 10}, {0, 10, 10}, 10, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  w->cursors.lastDeviceX = 105;
  CursorAttachTrace(0, 0, kAttachLast);
  EXPECT_EQ(c(0).deviceX, 105);
  EXPECT_EQ(c(0).deviceY, 75);
  EXPECT_NEAR(c(0).x, 5.0 / 40, 1e-12);
  EXPECT_NEAR(c(0).y, 1.25, 1e-12);
  // Aimed at or beyond the last point: the last point.
  w->cursors.lastDeviceX = 500;
  CursorAttachTrace(0, 0, kAttachLast);
  EXPECT_EQ(c(0).deviceX, 500);
  EXPECT_EQ(c(0).pointIndex, 2);
}

TEST_F(Cursors, WalksEndingOnPointsOutsideThePlotStopAtItsEdge) {
  // The first point lies below the plot (y -5 on an axis 0..10), the last
  // one above it (y 15).
  Make({0, 1, 2, 3}, {-5, 5, 5, 15}, 3, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  win().CursorKeyDown(VK_END, 0, 0, 0);
  EXPECT_EQ(c(0).deviceX, 500);
  EXPECT_EQ(c(0).deviceY, 250);  // the top edge
  win().CursorKeyDown(VK_HOME, 0, 0, 0);
  EXPECT_EQ(c(0).deviceX, 100);
  EXPECT_EQ(c(0).deviceY, 50);  // the bottom edge at the point's device x
  EXPECT_EQ(c(0).pointIndex, 0);
}

TEST_F(Cursors, AWalkWithoutAFurtherPresentPointDoesNotMove) {
  // Points 2 to 4 have no value: the visible range ends at point 1.
  Make({0, 1, 2, 3, 4}, {1, 2, kMissingValue, kMissingValue, kMissingValue}, 4, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  EXPECT_EQ(c(0).lastVisible, 1);
  const int x1 = Dev(xa(), 1), y1 = Dev(ya(), 2);
  std::int32_t p = 1, dx = -1, dy = -1;
  double wx = -1, wy = -1;
  EXPECT_EQ(CursorMoveAlongTrace(0, &p, x1, y1, 1, 3, 0, &dx, &dy, &wx, &wy, 1), 0);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(dx, -1);
  EXPECT_EQ(wx, -1);
}

TEST_F(Cursors, PlacingOnARisingTraceStepsOverMissingPoints) {
  // y = x with point 4 missing: x 4.5 lies on the segment from 3 to 5.
  Make({0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, kMissingValue, 5, 6, 7, 8}, 8, 0, 8);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_EQ(c(0).xDirection, 1);
  std::int32_t p = 0, dx = 0, dy = 0;
  double wx = 0, wy = 0;
  CursorToDeviceX(0, 0, 325, 0, &p, &dx, &dy, &wx, &wy);  // 50 device units per x
  EXPECT_EQ(p, 3);
  EXPECT_NEAR(wx, 4.5, 1e-12);
  EXPECT_NEAR(wy, 4.5, 1e-12);
  EXPECT_EQ(dy, 50 + 113);  // 4.5 * 25 = 112.5 rounded up
}

TEST_F(Cursors, AttachingByTheLegendSymbol) {
  Make({0, 1, 2}, {1, 1, 1}, 2, 0, 10);
  w->AddTrace("V(2)", {3, 3, 3});
  Fix(2, 0, 10);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  PlotTrace* second = w->plot().yAxes[0]->traces[1];
  second->symbolX = 560;
  second->symbolY = 300;
  w->plot().yAxes[0]->traces[0]->symbolX = 560;
  w->plot().yAxes[0]->traces[0]->symbolY = 330;
  win().CursorToMouse(300, 0, 1, 0);  // cursor 2 to x 1
  // Right of the symbol by charWidth + 1 still hits; one more does not.
  const int reach = w->data.device->charWidth + 1;
  int trace = -1, plot = -1, axis = -1;
  EXPECT_EQ(win().CursorAttachBySymbol(560 + reach + 1, 300, -1, &trace, &plot, &axis), 0);
  win().CursorToMouse(560 + reach, 303, 1, 1);
  EXPECT_EQ(c(1).analogTrace, 1);
  EXPECT_EQ(win().activeCursor, 1);
  EXPECT_EQ(c(1).y, 3);
  EXPECT_EQ(c(1).deviceX, 300);  // attached under the cursor's old device x
  EXPECT_NEAR(c(1).x, 1, 1e-12);
}

TEST_F(Cursors, HidingOneCursorsLinesAndShowingThemAgain) {
  Make({0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, 4, 0, 10);
  PlotClearWindow();
  PlotDraw(0, 0, 2);
  const int x = 400, y = 118;  // dashes from device 50: one on, three off, so 118 is on
  const unsigned a = w->DevicePixel(x, y), b = w->DevicePixel(x, y + 1);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  win().CursorToMouse(x, 0, 1, 0);  // cursor 2's dashed line at device x 400
  const unsigned shownA = w->DevicePixel(x, y), shownB = w->DevicePixel(x, y + 1);
  EXPECT_NE(shownA, a);
  EXPECT_EQ(shownB, b);
  EXPECT_EQ(win().CursorCommand(3, 1), 1);
  EXPECT_EQ(win().cursorMode, 3);
  EXPECT_EQ(w->DevicePixel(x, y), a);
  EXPECT_EQ(w->DevicePixel(x, y + 1), b);
  EXPECT_EQ(win().CursorCommand(4, 1), 1);
  EXPECT_EQ(win().cursorMode, 1);
  EXPECT_EQ(w->DevicePixel(x, y), shownA);
  EXPECT_EQ(w->DevicePixel(x, y + 1), shownB);
}

// A cursor moved one unit beyond the x axis's end (device 500 here, the
// trace runs on to x 5 at device 600) keeps the x value there, 4.01 =
// (501 - 100) / 400 x 4; when the plot is drawn again its marks stand at
// device 501 and its line is drawn there, dotted from device 50 (so 120 is
// a point on, 121 off).
TEST_F(Cursors, TheLineIsDrawnOneUnitBeyondTheAxisEnd) {
  Make({0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, 4, 0, 10);
  PlotClearWindow();
  PlotDraw(0, 0, 2);
  const int x = 501, y = 120;
  const unsigned before = w->DevicePixel(x, y), beforeNext = w->DevicePixel(x, y + 1);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  win().CursorToMouse(xa().deviceEnd + 5, 0, 0, 0);
  EXPECT_NEAR(c(0).x, 4.01, 1e-12);
  PlotClearWindow();
  PlotDraw(0, 0, 2);
  EXPECT_EQ(c(0).deviceX, x);
  EXPECT_NE(w->DevicePixel(x, y), before);
  EXPECT_EQ(w->DevicePixel(x, y + 1), beforeNext);
  EXPECT_EQ(win().CursorCommand(0, 0), 1);
  EXPECT_EQ(w->DevicePixel(x, y), before);
}

TEST(CursorValueText, DigitsScalesAndExponents) {
  // Worked by hand from the rule: digits - 1 decimals below 9.5 of the
  // scale, digits - 2 from there; a last digit 5 of the longer print rounds
  // up; outside 1e-15 .. 1e14 the exponent form with a multiple of 3.
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {1, 5, "1.0000"},          {300, 5, "300.000"},       {1500, 5, "1.5000K"},
      {-0.0025, 5, "-2.5000m"},  {9.6e6, 5, "9.600M"},      {1.23455, 5, "1.2346"},
      {0, 5, "0.000"},           {1e18, 5, "1.000E18"},     {2.5e-17, 5, "25.00E-18"},
      {1.5e18, 3, "1E18"},       {999.9, 4, "1.000K"},      {5e13, 5, "50.000T"},
  };
  char buffer[kCursorValueTextRoom];
  for (const Case& k : cases) EXPECT_STREQ(FormatCursorValue(k.value, k.digits, buffer), k.text) << k.value;
}

// A segment that runs to 0 on a logarithmic y axis is drawn to the point
// where it leaves the plot's bottom edge; a cursor on it reads the values of
// the drawn line at its position. By hand: x 0..1 over device 100..500, y
// 1e-3..1 over device 50..350 (100 units a decade). The segment (0, 1) to
// (1, 0) leaves at y = 1e-3, x = 0.999 (device 499.6, 50). The cursor one
// third of the way down the line (device y 250, x 100 + 399.6 / 3 = 233.2)
// stands at y = 0.1 on the axis and x = 133.2 / 400 = 0.333.
TEST(CursorWorldValuesOnLogAxes, ASegmentToZeroReadsTheDrawnLine) {
  PlotAxis x(nullptr), y(nullptr);
  FixAxis(x, 0, 1, 100, 500);
  FixAxis(y, 1e-3, 1, 50, 350, 1);
  const SegmentEdgeState edges{};
  double wx = 0, wy = 0;
  CursorWorldValues(233.2, 250, 100, 350, 499.6, 50, 0, 1, 1, 0, edges, x, y, &wx, &wy);
  EXPECT_NEAR(wx, 0.333, 1e-12);
  EXPECT_NEAR(wy, 0.1, 1e-12);
}

}  // namespace cursors_test
}  // namespace
