// Label picking by device distance and the rectangle test.
#include "plot/model/label_picking.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "plot/model/coordinates.h"
#include "plot/model/label_geometry.h"
#include "plot/model/labels.h"
#include "plot/model/plot_records.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292520882225;
// The box of the kinds picked by their outline alone: no limit.
constexpr LabelRect kUnlimitedBox{-1, -1, 30000, 30000};

// Holds references into the plot record, so it must not outlive the axes. AxesOf asserts that they
// exist; the callers below test LabelAxesExist before they get there.
struct LabelAxes {
  const PlotAxis& x;
  const PlotAxis& y;
};

LabelAxes AxesOf(const PlotLabel& l) { return {LabelXAxis(l.plot), LabelYAxis(l.plot, l.yAxis)}; }

// Device y grows upward, so bottom receives the smaller y and top the larger one.
LabelRect Normalised(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

int TextBoxHalfWidth(const PlotLabel& l) {
  // The length is halved as an integer before the multiplication: 5 characters of width 8 give 16,
  // and 6 give 24. A label without text has half width 0.
  return static_cast<int>((l.text ? std::strlen(l.text) : 0) / 2) * CurrentDevice().charWidth;
}

LabelRect TextBox(const PlotLabel& l, const LabelAxes& a) {
  std::int32_t cx, cy;
  LabelWorldPointToDevice(l.x, l.y, a.x, a.y, &cx, &cy);
  const int hw = TextBoxHalfWidth(l), hh = CurrentDevice().charHeight / 2;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

LabelRect PointMarkBox(const PlotLabel& l, const LabelAxes& a) {
  const PlotDevice& d = CurrentDevice();
  const int cx = AxisWorldToDeviceInt(a.x, l.x, 0), cy = AxisWorldToDeviceInt(a.y, l.y, 0);
  // Half the mark's size is 1/32 inch, 3 units at 96 pixels per inch. The lower limit of 1 keeps
  // the box from shrinking to a single point on a device with fewer than 64 pixels per inch.
  const int hx = std::max(1, static_cast<int>(d.xPixelsPerInch / 32));
  const int hy = std::max(1, static_cast<int>(d.yPixelsPerInch / 32));
  return {cx - hx, cy - hy, cx + hx, cy + hy};
}

LabelRect EndsBox(const PlotLabel& l, const LabelAxes& a) {
  double d[4];
  MapWorldToDevice(l.x1, l.y1, l.x2, l.y2, a.x, a.y, &d[0], &d[1], &d[2], &d[3]);
  return Normalised(LabelDeviceRound(d[0]), LabelDeviceRound(d[1]), LabelDeviceRound(d[2]), LabelDeviceRound(d[3]));
}

// The device positions of a label's first point (cx, cy) and second point (kx, ky) before any
// rounding; for circles and ellipses these are the centre and the point that gives the size.
struct Unrounded {
  double cx, cy, kx, ky;
};
Unrounded UnroundedEnds(const PlotLabel& l, const LabelAxes& a) {
  Unrounded u;
  MapWorldToDevice(l.x1, l.y1, l.x2, l.y2, a.x, a.y, &u.cx, &u.cy, &u.kx, &u.ky);
  return u;
}

int Hypot(double dx, double dy) { return static_cast<int>(std::sqrt(dx * dx + dy * dy)); }

bool Inside(const LabelRect& box, int x, int y, int grow) {
  return x >= box.left - grow && x <= box.right + grow && y >= box.bottom - grow && y <= box.top + grow;
}

// TEXT, BOX and point mark: the distance to the box's outline (0 inside a
// text).
int BoxDistance(const LabelRect& b, int x, int y, bool text) {
  // Distances to the nearer vertical and the nearer horizontal side. For a box from (10, 10) to
  // (50, 30), the point (20, 14) inside it gives min(10, 4) = 4, and (53, 34) off the corner gives
  // the hypotenuse of 3 and 4, which is 5.
  const int ex = std::min(std::abs(x - b.left), std::abs(x - b.right));
  const int ey = std::min(std::abs(y - b.bottom), std::abs(y - b.top));
  const bool inX = x >= b.left && x <= b.right, inY = y >= b.bottom && y <= b.top;
  if (inX && inY) return text ? 0 : std::min(ex, ey);
  if (inX) return ey;
  if (inY) return ex;
  return Hypot(ex, ey);
}

// The distance to the segment E1 E2 (the lengths kept exact until the
// distance itself is truncated).
int SegmentDistance(int x, int y, int e1x, int e1y, int e2x, int e2y) {
  const double d2 = std::hypot(x - e2x, y - e2y), length = std::hypot(e1x - e2x, e1y - e2y);
  const double d1 = std::hypot(x - e1x, y - e1y);
  // A point at E2 and a segment without length are dealt with first, because both lengths are
  // divisors below.
  if (d2 < 1) return 0;
  if (length < 1) return static_cast<int>(d2);
  // When d2 squared exceeds d1 squared plus length squared, the angle at E1 is obtuse and the
  // perpendicular would miss the segment beyond E1, so the distance to that end counts. The next
  // line does the same for E2.
  if (d2 > std::sqrt(d1 * d1 + length * length)) return static_cast<int>(d1);
  if (d1 > std::sqrt(length * length + d2 * d2)) return static_cast<int>(d2);
  const double dot = static_cast<double>(e1x - e2x) * (x - e2x) + static_cast<double>(e1y - e2y) * (y - e2y);
  // The cosine of the angle at E2. Rounding can push it slightly past 1, where acos would give
  // NaN, hence the clamp. For E1 (10, 10), E2 (0, 0) and the point (4, 0) it is 0.707, and the
  // distance 2.83 is truncated to 2.
  const double c = std::clamp(dot / (d2 * length), -1.0, 1.0);
  return static_cast<int>(std::fabs(std::sin(std::acos(c)) * d2));
}

int CircleDistance(const PlotLabel& l, const LabelAxes& a, int x, int y) {
  const Unrounded u = UnroundedEnds(l, a);
  const int cx = LabelDeviceRound(u.cx), cy = LabelDeviceRound(u.cy);
  // CircleMove gives a newly drawn circle equal x and y rim offsets, so either one is its radius.
  // Where the two differ, the smaller counts.
  const double radius = std::min(u.kx - u.cx, u.ky - u.cy);
  const PlotDevice& d = CurrentDevice();
  const double k = d.yPixelsPerInch / d.xPixelsPerInch;
  // The y distance is brought to x units before the two are combined: with twice as many pixels
  // per inch in y, 20 units up count as 10.
  const double dy = (y - cy) / k, dx = x - cx;
  return static_cast<int>(std::fabs(std::sqrt(dy * dy + dx * dx) - radius));
}

// The ellipse's radius in the direction of (x, y) against the point's
// distance from the centre.
int EllipseDistance(const PlotLabel& l, const LabelAxes& a, int x, int y) {
  const Unrounded e = UnroundedEnds(l, a);
  const double v = x - e.cx, w = y - e.cy, rho = std::sqrt(v * v + w * w);
  const double theta = LabelAngleToScreen(l.inclination, l.plot) * kDegreesToRadians;
  // Turns the point into the ellipse's own axes: u runs along the half axis A and s along the half
  // axis B.
  const double u = v * std::cos(theta) + w * std::sin(theta), s = w * std::cos(theta) - v * std::sin(theta);
  const double A = std::fabs(e.kx - e.cx), B = std::fabs(e.ky - e.cy);
  double radius = 0;
  // Within one unit of an axis the half axis itself is the radius. This also keeps u away from 0
  // for the division below. If A or B is 0 in the general case, radius stays 0 and the distance is
  // that from the centre.
  if (std::fabs(u) < 1) {
    radius = B;
  } else if (std::fabs(s) < 1) {
    radius = A;
  } else if (A != 0 && B != 0) {
    // The line s = q * u meets the ellipse at u = m. With A = 20, B = 10 and q = 0.5, m is 14.14
    // and the radius is the root of 50 + 200, about 15.8.
    const double q = s / u, m = std::sqrt(1 / (q * q / (B * B) + 1 / (A * A)));
    radius = std::sqrt(q * m * q * m + m * m);
  }
  return static_cast<int>(std::fabs(rho - radius));
}

// The distance of (x, y) from label, or -1 when the label cannot be picked
// there.
int PickDistance(const PlotLabel& l, int x, int y) {
  const LabelAxes a = AxesOf(l);
  const PlotDevice& d = CurrentDevice();
  LabelRect box;
  // Filled by the clipping for the segment kinds alone, and these are the kinds that reach
  // SegmentDistance in the second switch.
  std::int32_t e[4] = {0, 0, 0, 0};
  // How far the box test is widened. It does not limit the distance returned; LabelHitTest does
  // that with the character width.
  int tolerance = d.charWidth;
  switch (l.kind) {
    case kLabelText:
      box = TextBox(l, a);
      tolerance = 0;
      break;
    case kLabelBox:
      box = EndsBox(l, a);
      break;
    case kLabelLine:
    case kLabelPolyline:
    case kLabelArrow:
    case kLabelCursorPoint:
      // The distance is later taken to the clipped segment, so the part of a line outside the plot
      // cannot be hit.
      if (!ClipSegmentToPlot(l.x1, l.y1, l.x2, l.y2, a.x, a.y, &e[0], &e[1], &e[2], &e[3])) return -1;
      box = Normalised(e[0], e[1], e[2], e[3]);
      break;
    case kLabelCircle:
      box = kUnlimitedBox;
      break;
    case kLabelEllipse:
      box = kUnlimitedBox;
      tolerance = d.charHeight;
      break;
    case kLabelPointMark:
      box = PointMarkBox(l, a);
      break;
    default:
      LabelReportUnknownKind();
      return -1;
  }
  if (!Inside(box, x, y, tolerance)) return -1;
  switch (l.kind) {
    case kLabelCircle:
      return CircleDistance(l, a, x, y);
    case kLabelEllipse:
      return EllipseDistance(l, a, x, y);
    case kLabelText:
    case kLabelBox:
    case kLabelPointMark:
      return BoxDistance(box, x, y, l.kind == kLabelText);
    default:
      return SegmentDistance(x, y, e[0], e[1], e[2], e[3]);
  }
}

// The ellipse's bounding box on the device, turned by its inclination.
LabelRect EllipseBox(const PlotLabel& l, const LabelAxes& a) {
  const Unrounded e = UnroundedEnds(l, a);
  const double A = std::fabs(e.kx - e.cx), B = std::fabs(e.ky - e.cy);
  const double theta = LabelAngleToScreen(l.inclination, l.plot) * kDegreesToRadians;
  const double c = std::cos(theta), s = std::sin(theta);
  // A point of the turned ellipse has x = cos(t) * c * A - sin(t) * s * B, and tx is the t at
  // which this is largest; ty is the same for y. With no inclination tx is 0 and ty is 90 degrees,
  // which gives hw = A and hh = B.
  const double tx = (c * A == 0 && s * B == 0) ? 0 : std::atan2(-s * B, c * A);
  const double ty = (s * A == 0 && c * B == 0) ? 0 : std::atan2(c * B, s * A);
  const double hw = std::cos(tx) * c * A - std::sin(tx) * s * B;
  const double hh = std::cos(ty) * s * A + std::sin(ty) * c * B;
  return Normalised(LabelDeviceRound(e.cx - hw), LabelDeviceRound(e.cy - hh), LabelDeviceRound(e.cx + hw),
                    LabelDeviceRound(e.cy + hh));
}

LabelRect Union(const LabelRect& a, const LabelRect& b) {
  return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right), std::max(a.top, b.top)};
}

}  // namespace

PlotLabel* LabelHitTest(int x, int y, int yAxis) {
  PlotWindowData* w = CurrentPlotData();
  assert(w);
  const std::int16_t savedAxis = w->labelAxis;
  // One more than the tolerance, because a label must be strictly nearer than best: with a
  // character width of 8 a distance of 8 is accepted and 9 is not.
  int best = w->device->charWidth + 1;
  PlotLabel* found = nullptr;
  for (PlotLabel* l = w->labels; l; l = l->next) {
    if (l->plot != w->labelPlot || (yAxis >= 0 && l->yAxis != yAxis) || !LabelAxesExist(*l)) continue;
    // Has to be set before PickDistance, since an ellipse's angle is turned with the y axis found
    // in labelAxis.
    w->labelAxis = static_cast<std::int16_t>(l->yAxis);
    const int d = PickDistance(*l, x, y);
    // An equal distance does not replace the label already found. LabelListAdd puts new labels at
    // the head, so the newest one wins a tie.
    if (d < 0 || d >= best) continue;
    found = l;
    best = d;
    if (d == 0) break;
  }
  w->labelAxis = found ? static_cast<std::int16_t>(found->yAxis) : savedAxis;
  return found;
}

bool LabelPickEditable(int x, int y, PlotLabel** label) {
  // The nearest label of any kind is looked up first and its kind is tested afterwards, so a text
  // lying behind a nearer line is not reported. On false, *label is left alone, but labelAxis may
  // have changed.
  PlotLabel* l = LabelHitTest(x, y, -1);
  if (!l || (l->kind != kLabelText && l->kind != kLabelEllipse)) return false;
  *label = l;
  return true;
}

bool LabelInsideRect(PlotLabel** label, const LabelRect& rect) {
  PlotLabel* l = *label;
  PlotWindowData* w = CurrentPlotData();
  assert(w && l);
  // Returns before *label is advanced, so a polyline segment without axes is passed over singly,
  // not as a run.
  if (!LabelAxesExist(*l)) return false;
  const std::int16_t savedAxis = w->labelAxis;
  w->labelAxis = static_cast<std::int16_t>(l->yAxis);
  const LabelAxes a = AxesOf(*l);
  LabelRect box;
  switch (l->kind) {
    case kLabelText:
      box = TextBox(*l, a);
      break;
    case kLabelPolyline:
      box = EndsBox(*l, a);
      // Widens the box over the rest of the run and leaves l at its last segment. The axes of the
      // first segment serve for all of them.
      while (l->next && l->next->kind == kLabelPolyline && l->next->groupId == l->groupId) {
        l = l->next;
        box = Union(box, EndsBox(*l, a));
      }
      *label = l;
      break;
    case kLabelCircle: {
      const Unrounded u = UnroundedEnds(*l, a);
      const double r = u.kx - u.cx;
      box = Normalised(LabelDeviceRound(u.cx - r), LabelDeviceRound(u.cy - r), LabelDeviceRound(u.cx + r),
                       LabelDeviceRound(u.cy + r));
      break;
    }
    case kLabelEllipse:
      box = EllipseBox(*l, a);
      break;
    case kLabelPointMark:
      box = PointMarkBox(*l, a);
      break;
    default:  // BOX, LINE, ARROW, CURSPT
      box = EndsBox(*l, a);
      break;
  }
  // Unlike LabelHitTest, this test leaves labelAxis as it found it.
  w->labelAxis = savedAxis;
  const LabelRect r = Normalised(rect.left, rect.bottom, rect.right, rect.top);
  return box.left >= r.left && box.right <= r.right && box.bottom >= r.bottom && box.top <= r.top;
}
