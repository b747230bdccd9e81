// World and device coordinates: linear, logarithmic and mirrored axes,
// rounding, the snap at the axis ends and segment clipping. Expected values
// are worked by hand from the mapping d = deviceStart + (u - a) * h.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot/model/coordinates.h"
#include "plot/model/plot_records.h"

namespace {
namespace coordinates_test {

// An axis that lives as long as the test program: the cases refer to them.
const PlotAxis& Axis(double ws, double we, int ds, int de, int log = 0, int mode = kRangeManual) {
  auto* a = new PlotAxis(nullptr);
  a->worldStart = ws;
  a->worldEnd = we;
  a->deviceStart = ds;
  a->deviceEnd = de;
  a->logScale = static_cast<std::int16_t>(log);
  a->rangeMode = static_cast<std::int16_t>(mode);
  return *a;
}

TEST(Coordinates, LogarithmicAndMirroredAxes) {
  const PlotAxis& log = Axis(1, 1000, 0, 300, 1);
  EXPECT_NEAR(AxisWorldToDevice(log, 10, 0), 100, 1e-9);  // one decade of three over 300 units
  EXPECT_EQ(AxisWorldToDevice(log, 1000, 0), 300);        // an end maps exactly
  EXPECT_LT(AxisWorldToDevice(log, 0, 0), -1e29);         // far below the axis ...
  EXPECT_EQ(AxisWorldToDevice(log, 0, 1), 0);             // ... held at its start with clamp
  EXPECT_NEAR(AxisDeviceToWorld(log, 200), 100, 1e-9);

  // -1000..-1 behaves as 1000..1: -10 lands where 10 does on 1000..1.
  const PlotAxis& mirrored = Axis(-1000, -1, 0, 300, 1);
  const PlotAxis& falling = Axis(1000, 1, 0, 300, 1);
  EXPECT_NEAR(AxisWorldToDevice(mirrored, -10, 0), AxisWorldToDevice(falling, 10, 0), 1e-9);
  EXPECT_NEAR(AxisWorldToDevice(mirrored, -10, 0), 200, 1e-9);
  EXPECT_NEAR(AxisDeviceToWorld(mirrored, 200), -10, 1e-9);

  const PlotAxis& empty = Axis(5, 5, 20, 80);
  EXPECT_EQ(AxisWorldToDevice(empty, 7, 0), 20);  // equal ends: everything at the start

  // An empty logarithmic range turns a value <= 0 into the marker +1e30.
  const PlotAxis& emptyLog = Axis(10, 10, 0, 100, 1);
  const PlotAxis& y = Axis(0, 1, 0, 100);
  double dx1, dy1, dx2, dy2;
  MapWorldToDevice(-1, 0.5, -2, 0.5, emptyLog, y, &dx1, &dy1, &dx2, &dy2);
  EXPECT_EQ(dx1, 1e30);
  MapWorldToDevice(-1, 0.5, -2, 0.5, log, y, &dx1, &dy1, &dx2, &dy2);
  EXPECT_EQ(dx1, -1e30);  // the magnitude grows along 1..1000
}

TEST(Coordinates, IntegerDeviceCoordinatesAndTheSnapAtTheEnds) {
  const PlotAxis& a = Axis(0, 1, 0, 1);  // device = world
  struct Case {
    double world;
    std::int32_t device;
  } cases[] = {
      {-2.3, -1},  // -2.3 + 0.5 = -1.8, truncated toward zero
      {-2.7, -2},
      {2.5, 3},
      {3e9, 2147483647},
      {-3e9, -2147483647},
      {std::numeric_limits<double>::quiet_NaN(), -2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(AxisWorldToDeviceInt(a, c.world, 0), c.device) << c.world;

  const PlotAxis& b = Axis(0.25, 7.75, 10, 310);
  EXPECT_EQ(AxisDeviceToWorld(b, 10.4), 0.25);  // within one unit of the start: its value exactly
  EXPECT_EQ(AxisDeviceToWorld(b, 309.2), 7.75);
  EXPECT_NEAR(AxisDeviceToWorld(b, 11.0), 0.25 + 7.5 / 300, 1e-12);  // 11.0 does not snap
  EXPECT_NE(AxisDeviceToWorld(b, 11.0), 0.25);
}

TEST(Coordinates, ClippingTable) {
  // Plot: x device 0..100 over world 0..10, y device 0..50 over world 0..5.
  const PlotAxis& x = Axis(0, 10, 0, 100);
  const PlotAxis& y = Axis(0, 5, 0, 50);
  const PlotAxis& xAuto = Axis(0, 10, 0, 100, 0, kRangeAuto);
  const PlotAxis& yAuto = Axis(0, 5, 0, 50, 0, kRangeAuto);
  const PlotAxis& xLog = Axis(1, 100, 0, 100, 1);
  struct Case {
    const char* name;
    const PlotAxis* xa;
    const PlotAxis* ya;
    double x1, y1, x2, y2;
    int visible;
    std::int32_t ex1, ey1, ex2, ey2;
  } cases[] = {
      {"inside, rounded", &x, &y, 1.04, 1.06, 9.96, 4.94, 1, 10, 11, 100, 49},
      {"both left", &x, &y, -3, 1, -1, 4, 0, 0, 0, 0, 0},
      {"across horizontally", &x, &y, -5, 2, 20, 2, 1, 0, 20, 100, 20},
      {"across vertically", &x, &y, 3, -10, 3, 20, 1, 30, 0, 30, 50},
      {"in from the left", &x, &y, -10, 0, 10, 4, 1, 0, 20, 100, 40},
      {"above, out of sight", &x, &y, 1, 6, 9, 7, 0, 0, 0, 0, 0},
      // Automatic ranges hold all the data: only rounding and the drawable limit.
      {"auto range", &xAuto, &yAuto, -5000, 1, 20, 2, 1, -32767, 10, 200, 20},
      // Log x from 1 to 100: the part from x = -1 enters at the left edge at
      // the y that world interpolation gives at x = 1 (1 + 3 * 2/101).
      {"log x from -1", &xLog, &y, -1, 1, 100, 4, 1, 0, 11, 100, 40},
      {"log x, both ends <= 0", &xLog, &y, -1, 1, 0, 4, 0, 0, 0, 0, 0},
      // Segments parallel to an axis that reach far beyond both opposite
      // edges (a zoomed-in fixed range): they meet those edges at their own
      // coordinate, and one beside the plot meets none of them. Device values
      // are ten times the world values here, so +-1e6 is +-1e7 device units.
      {"vertical, beside the plot, far across y", &x, &y, -0.3, -1e6, -0.3, 1e6, 0, 0, 0, 0, 0},
      {"vertical, far across y", &x, &y, 3, -1e6, 3, 1e6, 1, 30, 0, 30, 50},
      {"horizontal, below the plot, far across x", &x, &y, -1e6, -0.3, 1e6, -0.3, 0, 0, 0, 0, 0},
      {"horizontal, far across x", &x, &y, 1e6, 2, -1e6, 2, 1, 0, 20, 100, 20},
      // A sloped one far across y keeps its line: y = 10 x - 100 in device
      // units crosses the bottom at x = 10 and the top at x = 15.
      {"sloped, far across y", &x, &y, -1e5, -1e6 - 10, 1e5, 1e6 - 10, 1, 10, 0, 15, 50},
  };
  for (const Case& c : cases) {
    std::int32_t a = 0, b = 0, cc = 0, d = 0;
    int visible = ClipSegmentToPlot(c.x1, c.y1, c.x2, c.y2, *c.xa, *c.ya, &a, &b, &cc, &d);
    EXPECT_EQ(visible, c.visible) << c.name;
    if (!visible || !c.visible) continue;
    EXPECT_EQ(a, c.ex1) << c.name;
    EXPECT_EQ(b, c.ey1) << c.name;
    EXPECT_EQ(cc, c.ex2) << c.name;
    EXPECT_EQ(d, c.ey2) << c.name;
  }
}

TEST(Coordinates, LogSegmentsMoveTheirInvalidEnd) {
  const PlotAxis& xLog = Axis(1, 100, 0, 100, 1);
  const PlotAxis& y = Axis(0, 5, 0, 50);
  double x1 = -1, y1 = 1, x2 = 100, y2 = 4;
  EXPECT_EQ(LogSegmentAdjustWorld(&x1, &y1, &x2, &y2, xLog, y), 1);
  EXPECT_EQ(x1, 1);
  EXPECT_NEAR(y1, 1 + 3.0 * 2 / 101, 1e-12);
  double a1 = 10, b1 = 1, a2 = 0, b2 = 3;
  EXPECT_EQ(LogSegmentAdjustWorld(&a1, &b1, &a2, &b2, xLog, y), 2);
  EXPECT_EQ(a2, 1);
  double c1 = -1, d1 = 1, c2 = -2, d2 = 3;
  EXPECT_EQ(LogSegmentAdjustDevice(&c1, &d1, &c2, &d2, xLog, y), 0);  // both invalid: left to the markers

  EXPECT_EQ(PointInAxisRanges(Axis(10, 0, 0, 1), y, 5, 2), 1);  // falling axis
  EXPECT_EQ(PointInAxisRanges(Axis(10, 0, 0, 1), y, 11, 2), 0);
  EXPECT_EQ(PointInAxisRanges(xLog, y, std::nan(""), 2), 0);
}

// An axis whose device ends coincide (a plot with no room) gives its start
// value for every device point, linear or logarithmic, rather than the
// infinity or NaN of a division by its zero device span.
TEST(Coordinates, AnAxisWithoutDeviceLengthGivesItsStartValue) {
  for (int log = 0; log <= 1; ++log) {
    const PlotAxis& a = Axis(0.25, 7.75, 100, 100, log);
    for (double p : {150.0, 40.0, 100.5}) EXPECT_EQ(AxisDeviceToWorld(a, p), 0.25) << log << " " << p;
  }
}

}  // namespace coordinates_test
}  // namespace
