// Device rounding of label points, moves by a device displacement and
// inclinations between world and device terms.
#include "plot/model/label_geometry.h"

#include <cassert>
#include <cmath>

#include "plot/model/coordinates.h"
#include "plot/model/labels.h"
#include "plot/model/plot_records.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292520882225;
constexpr double kRadiansToDegrees = 57.29577951;

struct WorldPoint {
  double x, y;
};

// The two axes are converted independently: dx goes through the x axis alone and dy through the y
// axis alone.
WorldPoint DeviceToWorld(const PlotAxis& xAxis, const PlotAxis& yAxis, double dx, double dy) {
  return {AxisDeviceToWorld(xAxis, dx), AxisDeviceToWorld(yAxis, dy)};
}

// Every segment of the polyline run starting at first, moved by (dx, dy)
// device units.
void PolylineMove(PlotLabel* first, int dx, int dy, const PlotAxis& xAxis, const PlotAxis& yAxis) {
  // The run ends at the first record that is not a polyline segment of the same groupId. Segments
  // standing before first in the list are not moved, so the caller passes the run's first record
  // to move the whole run.
  for (PlotLabel* s = first; s && s->kind == kLabelPolyline && s->groupId == first->groupId; s = s->next) {
    double d[4];
    MapWorldToDevice(s->x1, s->y1, s->x2, s->y2, xAxis, yAxis, &d[0], &d[1], &d[2], &d[3]);
    // Each end is rounded to a whole device unit before the shift is added: an end at 100.6 moved
    // by dx = 5 goes to 101 + 5 = 106.
    const WorldPoint a = DeviceToWorld(xAxis, yAxis, LabelDeviceRound(d[0]) + dx, LabelDeviceRound(d[1]) + dy);
    const WorldPoint b = DeviceToWorld(xAxis, yAxis, LabelDeviceRound(d[2]) + dx, LabelDeviceRound(d[3]) + dy);
    s->x1 = a.x, s->y1 = a.y, s->x2 = b.x, s->y2 = b.y;
  }
}

// A circle's centre at the shifted outline centre; its rim keeps its device
// offset, or (a circle just drawn or pasted: no move) lies on the device
// diagonal at the outline's radius.
void CircleMove(PlotLabel* l, bool moved, int x1, int y1, int x2, int y2, int dx, int dy, const PlotAxis& xAxis,
                const PlotAxis& yAxis) {
  int ox, oy;
  if (moved) {
    // The rim offset is measured from the old world points, so it has to be taken before they are
    // overwritten at the end.
    ox = AxisWorldToDeviceInt(xAxis, l->x2, 0) - AxisWorldToDeviceInt(xAxis, l->x1, 0);
    oy = AxisWorldToDeviceInt(yAxis, l->y2, 0) - AxisWorldToDeviceInt(yAxis, l->y1, 0);
  } else {
    // The outline runs from the centre (x1, y1) to a second point, and its length becomes both
    // offsets: an outline of 3 by 4 gives ox = oy = 5. The casts make the subtraction and the
    // squares run in double, so large coordinates cannot overflow an int.
    const double rx = static_cast<double>(x2) - x1, ry = static_cast<double>(y2) - y1;
    ox = oy = static_cast<int>(std::sqrt(rx * rx + ry * ry));
  }
  const double cx = static_cast<double>(x1) + dx, cy = static_cast<double>(y1) + dy;
  const WorldPoint c = DeviceToWorld(xAxis, yAxis, cx, cy);
  // The offset is added in device units before the conversion, so the circle keeps its device size
  // wherever it is moved, also on an axis whose scale is not linear.
  const WorldPoint r = DeviceToWorld(xAxis, yAxis, cx + ox, cy + oy);
  l->x1 = c.x, l->y1 = c.y, l->x2 = r.x, l->y2 = r.y;
}

}  // namespace

// Halves go upward, also below zero: 2.5 gives 3 and -2.5 gives -2.
std::int32_t LabelDeviceRound(double v) {
  const double r = std::floor(v + 0.5);
  // The test is negated because a comparison with NaN is false, which sends NaN into this branch.
  // Both limits are checked before the cast, since casting a double outside the int32 range is
  // undefined.
  if (!(r > -32767)) return -32767;
  if (r >= 32767) return 32767;
  return static_cast<std::int32_t>(r);
}

int LabelAxesExist(const PlotLabel& l) {
  const PlotWindowData* w = CurrentPlotData();
  // The index is tested before it is used, so a label with any plot number can be passed. A
  // missing window gives 0, not an assertion.
  if (!w || l.plot < 0 || l.plot >= kMaxPlots || !w->plots[l.plot]) return 0;
  const Plot& p = *w->plots[l.plot];
  return p.xAxis && l.yAxis >= 0 && l.yAxis < kMaxYAxes && p.yAxes[l.yAxis] ? 1 : 0;
}

// The result refers to the axis inside the plot record and is valid as long as that axis exists.
// Where an axis may be gone, test with LabelAxesExist first, as the asserts do nothing in a build
// with NDEBUG.
PlotAxis& LabelXAxis(int plot) {
  PlotWindowData* w = CurrentPlotData();
  assert(w && plot >= 0 && plot < kMaxPlots && w->plots[plot] && w->plots[plot]->xAxis);
  return *w->plots[plot]->xAxis;
}

PlotAxis& LabelYAxis(int plot, int yAxis) {
  PlotWindowData* w = CurrentPlotData();
  assert(w && plot >= 0 && plot < kMaxPlots && w->plots[plot]);
  assert(yAxis >= 0 && yAxis < kMaxYAxes && w->plots[plot]->yAxes[yAxis]);
  return *w->plots[plot]->yAxes[yAxis];
}

void LabelWorldPointToDevice(double x, double y, const PlotAxis& xAxis, const PlotAxis& yAxis, std::int32_t* dx,
                             std::int32_t* dy) {
  double d[4];
  // The mapping takes a segment, so the axes' world starts serve as its first end. That end's
  // device point, d[0] and d[1], is dropped.
  MapWorldToDevice(xAxis.worldStart, yAxis.worldStart, x, y, xAxis, yAxis, &d[0], &d[1], &d[2], &d[3]);
  *dx = LabelDeviceRound(d[2]);
  *dy = LabelDeviceRound(d[3]);
}

void LabelMoveByDevice(PlotLabel* l, int newX, int newY, int oldX, int oldY, int x1, int y1, int x2, int y2) {
  if (!LabelAxesExist(*l)) return;
  const PlotAxis& xAxis = LabelXAxis(l->plot);
  const PlotAxis& yAxis = LabelYAxis(l->plot, l->yAxis);
  const int dx = newX - oldX, dy = newY - oldY;
  // Both outline points are shifted and converted once here, and each kind then takes what it
  // stores: with oldX = 10, newX = 15 and x2 = 200, b lies at device x 205. Polylines and circles
  // work from the device values instead.
  const WorldPoint a = DeviceToWorld(xAxis, yAxis, x1 + dx, y1 + dy);
  const WorldPoint b = DeviceToWorld(xAxis, yAxis, x2 + dx, y2 + dy);
  switch (l->kind) {
    case kLabelText:
      l->x = b.x, l->y = b.y;
      break;
    case kLabelPolyline:
      PolylineMove(l, dx, dy, xAxis, yAxis);
      break;
    case kLabelCircle:
      // CircleMove is told that there was no move when newX and newY are both 0, whatever oldX and
      // oldY hold.
      CircleMove(l, newX != 0 || newY != 0, x1, y1, x2, y2, dx, dy, xAxis, yAxis);
      break;
    case kLabelCursorPoint:
      // The first end is the marked point and stays where it is; the end at the text follows the
      // mouse displacement.
      l->x2 = b.x, l->y2 = b.y;
      break;
    case kLabelPointMark:
      // A point mark stores one point, the middle of its outline's corners, averaged after the
      // conversion to world terms.
      l->x = (a.x + b.x) / 2;
      l->y = (a.y + b.y) / 2;
      break;
    default:  // BOX, LINE, ARROW, ELLIPSE
      l->x1 = a.x, l->y1 = a.y, l->x2 = b.x, l->y2 = b.y;
      break;
  }
}

double LabelAngleToScreen(double inclination, int plot) {
  if (inclination == 0 || inclination == 90) return inclination;
  PlotWindowData* w = CurrentPlotData();
  assert(w);
  const double t = inclination * kDegreesToRadians;
  double d[4];
  // A unit vector in the given direction is mapped from the world origin. The y axis is the
  // window's labelAxis, so a caller asking about a label sets labelAxis to that label's axis
  // first.
  MapWorldToDevice(0, 0, std::cos(t), std::sin(t), LabelXAxis(plot), LabelYAxis(plot, w->labelAxis), &d[0], &d[1],
                   &d[2], &d[3]);
  return std::atan2(d[3] - d[1], d[2] - d[0]) * kRadiansToDegrees;
}

double LabelAngleFromScreen(double inclination, int plot, int yAxis) {
  if (inclination == 0 || inclination == 90) return inclination;
  const PlotDevice& device = CurrentDevice();
  const PlotAxis& xAxis = LabelXAxis(plot);
  const PlotAxis& y = LabelYAxis(plot, yAxis);
  const double t = inclination * kDegreesToRadians;
  // The angle is corrected for a device whose resolutions differ: 45 degrees with twice as many
  // pixels per inch in y as in x becomes atan2(2, 1), about 63.4 degrees. The factor 10 stands in
  // both arguments and cancels out.
  const double d = std::atan2(std::sin(t) * (device.yPixelsPerInch / device.xPixelsPerInch) * 10, std::cos(t) * 10);
  const WorldPoint from = DeviceToWorld(xAxis, y, xAxis.deviceStart, y.deviceStart);
  // The second point lies 10000 device units from the axes' start in the corrected direction. The
  // result uses the difference of the two world points, so the place of the start itself drops
  // out.
  const WorldPoint to =
      DeviceToWorld(xAxis, y, xAxis.deviceStart + 1e4 * std::cos(d), y.deviceStart + 1e4 * std::sin(d));
  return std::atan2(to.y - from.y, to.x - from.x) * kRadiansToDegrees;
}
