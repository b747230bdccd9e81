// The placement transform of points, thick segments and arcs, and the
// composition of two placements.
#include "board/geometry/placement.h"

#include <cmath>

#include "board/geometry/angles.h"
#include "board/geometry/kernel.h"

void PCBPoint::Transform(const PCBPlacement* placement) {
  if (placement == nullptr) return;
  const PCBPlacement& p = *placement;
  const double k = p.m != 0 ? -1.0 : 1.0;
  const double bigX = k * p.s * (x - p.orgx);
  const double bigY = p.s * (y - p.orgy);
  const double t = p.a * kPCBDegreesToRadians;
  const double c = std::cos(t), n = std::sin(t);
  x = (p.orgx - p.dx) + c * bigX - n * bigY;
  y = (p.orgy - p.dy) + n * bigX + c * bigY;
}

void PCBSegShape::Transform(const PCBPlacement* placement) {
  if (placement == nullptr) return;
  PCBPoint e1 = {x1, y1}, e2 = {x2, y2};
  e1.Transform(placement);
  e2.Transform(placement);
  x1 = e1.x;
  y1 = e1.y;
  x2 = e2.x;
  y2 = e2.y;
  width *= placement->s;
}

void PCBArcShape::Transform(const PCBPlacement* placement) {
  if (placement == nullptr) return;
  PCBPoint centre = {cx, cy};
  centre.Transform(placement);
  cx = centre.x;
  cy = centre.y;
  if (placement->m != 0) {
    // Reflected angles run the other way: they are exchanged too.
    const double oldStart = startAngle;
    startAngle = 540.0 - endAngle;
    endAngle = 180.0 - oldStart;
  }
  startAngle = NormalizeAngle(startAngle + placement->a);
  endAngle = NormalizeAngle(endAngle + placement->a);
  r *= placement->s;
  width *= placement->s;
}

void PCBArcShape::Mirror() {
  auto reflect = [](double angle) { return angle < 0.0 || angle > 180.0 ? 540.0 - angle : 180.0 - angle; };
  const double oldStart = startAngle;
  startAngle = reflect(endAngle);
  endAngle = reflect(oldStart);
}

PCBPlacement* PCBPlacement::Compose(const PCBPlacement* outer, PCBPlacement* result) const {
  if (outer == nullptr || result == nullptr) return nullptr;
  const PCBPlacement& o = *outer;
  PCBPlacement r;
  r.orgx = orgx;
  r.orgy = orgy;
  r.m = (m != 0) != (o.m != 0) ? 1 : 0;
  r.s = s * o.s;
  // A mirror turns the inner rotation the other way.
  r.a = o.m != 0 ? o.a - a : a + o.a;
  // The inner placement puts its origin at (orgx - dx, orgy - dy); the outer
  // one moves it on. The result keeps the inner origin, so its translation
  // is what lands that origin on the same final point.
  PCBPoint landed = {orgx - dx, orgy - dy};
  landed.Transform(&o);
  r.dx = orgx - landed.x;
  r.dy = orgy - landed.y;
  *result = r;
  return result;
}
