// The polygon point-inside test of the board: a ray from the point and the
// parity of its crossings with the ring's edges. A ray through a vertex
// would count that vertex once or twice by chance, so such a ray is turned
// and cast again.
#include <cmath>

#include "board/geometry/kernel.h"

namespace {

// A point this near a vertex is inside.
constexpr double kVertexReach = 1e-5;
// A vertex this near the ray's line is on the ray.
constexpr double kOnRay = 1e-9;
// The rays tried: the first along +x, each next one turned by a step that
// no simple ratio of the circle repeats.
constexpr int kRayTries = 16;
constexpr double kRayTurn = 0.3819660112501051;  // radians

// The crossing parity along direction (ux, uy); false in *clean when the
// ray met a vertex.
bool OddCrossings(const PCBPoint& p, const PCBPoint* ring, int count, double ux, double uy, bool* clean) {
  *clean = true;
  for (int i = 0; i < count; ++i) {
    const double wx = ring[i].x - p.x, wy = ring[i].y - p.y;
    if (wx * ux + wy * uy > 0.0 && std::fabs(wx * uy - wy * ux) <= kOnRay) {
      *clean = false;
      return false;
    }
  }
  bool odd = false;
  for (int i = 0; i < count; ++i) {
    const PCBPoint& a = ring[i];
    const PCBPoint& b = ring[(i + 1) % count];
    // Signed distances of the edge's ends from the ray's line, and how far
    // along the ray they lie.
    const double ca = (a.x - p.x) * uy - (a.y - p.y) * ux;
    const double cb = (b.x - p.x) * uy - (b.y - p.y) * ux;
    if ((ca > 0.0) == (cb > 0.0)) continue;
    const double la = (a.x - p.x) * ux + (a.y - p.y) * uy;
    const double lb = (b.x - p.x) * ux + (b.y - p.y) * uy;
    const double along = (la * cb - lb * ca) / (cb - ca);
    if (along > 0.0) odd = !odd;
  }
  return odd;
}

}  // namespace

int PointInVertexRing(const PCBPoint* point, const PCBPoint* ring, int count) {
  if (point == nullptr || ring == nullptr || count < 3) return 0;
  for (int i = 0; i < count; ++i) {
    const double dx = ring[i].x - point->x, dy = ring[i].y - point->y;
    if (dx * dx + dy * dy <= kVertexReach * kVertexReach) return 1;
  }
  bool clean = true;
  bool odd = OddCrossings(*point, ring, count, 1.0, 0.0, &clean);
  for (int attempt = 1; !clean && attempt < kRayTries; ++attempt) {
    const double angle = attempt * kRayTurn;
    odd = OddCrossings(*point, ring, count, std::cos(angle), std::sin(angle), &clean);
  }
  return odd ? 1 : 0;
}
