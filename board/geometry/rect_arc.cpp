// Rectangles near each other, and where an arc starts, ends and lies.
#include <cmath>
#include <initializer_list>

#include "board/geometry/kernel.h"
#include "board/geometry/tolerance.h"

namespace {

PCBPoint PointAt(const PCBArcShape& arc, double degrees) {
  const double t = degrees * kPCBDegreesToRadians;
  return {arc.cx + arc.r * std::cos(t), arc.cy + arc.r * std::sin(t)};
}

bool Inside(const PCBRect& r, const PCBPoint& p) {
  return r.left <= p.x && p.x <= r.right && r.bottom <= p.y && p.y <= r.top;
}

}  // namespace

int PCBRect::NearRect(const PCBRect* other, double margin) const {
  if (other == nullptr) return 0;
  const PCBRect& o = *other;
  return o.left - margin <= right && o.right + margin >= left && o.bottom - margin <= top &&
                 o.top + margin >= bottom
             ? 1
             : 0;
}

double PCBArcShape::Sweep() const {
  // Angles within the tolerance of each other are equal: a whole circle.
  return pcb_geometry::NotBelow(startAngle, endAngle) ? 360.0 - (startAngle - endAngle) : endAngle - startAngle;
}

void PCBArcShape::EndPoints(PCBPoint* start, PCBPoint* end) const {
  // Whole angles land exactly on the circle's rightmost point, so that an
  // arc ending at 0 or 360 closes on its own start.
  if (start != nullptr) *start = startAngle == 0.0 ? PCBPoint{cx + r, cy} : PointAt(*this, startAngle);
  if (end != nullptr) {
    *end = endAngle == 0.0 || endAngle == 360.0 ? PCBPoint{cx + r, cy} : PointAt(*this, endAngle);
  }
}

int PCBArcShape::InsideRect(const PCBRect* rect) const {
  if (rect == nullptr) return 0;
  PCBPoint start, end;
  EndPoints(&start, &end);
  if (!Inside(*rect, start) || !Inside(*rect, end)) return 0;
  const double sweep = Sweep();
  for (double share : {0.5, 0.25, 0.75}) {
    if (!Inside(*rect, PointAt(*this, startAngle + sweep * share))) return 0;
  }
  return 1;
}
