// Bringing angles into one turn.
#include "board/geometry/angles.h"

#include <cmath>

namespace {

// Beyond this many degrees a turn at a time would take too long (and far
// out, subtracting 360 no longer changes the value at all): the exact
// remainder is taken first.
constexpr double kManyTurns = 360.0 * 1024.0;

}  // namespace

double NormalizeAngle(double degrees) {
  double a = degrees;
  if (std::fabs(a) >= kManyTurns) a = std::fmod(a, 360.0);
  while (a <= -360.0) a += 360.0;
  if (a < 0.0) a += 360.0;
  while (a >= 360.0) a -= 360.0;
  return a;
}
