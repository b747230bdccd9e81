// Grid, snapping and neighbour limits of the mouse editing tools.
#include "tivak/view/snapping.h"

#include <cmath>

#include "plot/model/plot_records.h"

namespace {

// Device positions are 16-bit; a value far outside the range is held there
// rather than overflowing.
int toPixel(double p) {
  if (!(p == p)) return 0;
  if (p > 32767.0) return 32767;
  if (p < -32768.0) return -32768;
  return static_cast<int>(std::lround(p));
}

// Whole steps in a quotient: a quotient a rounding ulp above a whole
// number (5 us over 100 px at 1 ps gives 50000.00000000001) is that
// number, not one more step.
double ceilSteps(double x) { return std::ceil(x - 1e-6); }
double floorSteps(double x) { return std::floor(x + 1e-6); }

}  // namespace

int stimSnapAxis::pixelOf(double v) const {
  if (!valid) return pixelOfMin;
  return toPixel(pixelOfMin + (v - minimum) / (maximum - minimum) * (pixelOfMax - pixelOfMin));
}

double stimSnapAxis::valueAt(int pixel) const {
  if (pixelOfMax == pixelOfMin) return minimum;
  return minimum + static_cast<double>(pixel - pixelOfMin) / (pixelOfMax - pixelOfMin) * (maximum - minimum);
}

double stimSnapAxis::snap(double v) const {
  if (!valid) return v;
  return std::floor(v / step + 0.5) * step;
}

stimSnapAxis computeSnapAxis(double minimum, double maximum, int pixelOfMin, int pixelOfMax, double resolution,
                             int pixelScaleFlag) {
  stimSnapAxis a;
  a.minimum = minimum;
  a.maximum = maximum;
  a.pixelOfMin = pixelOfMin;
  a.pixelOfMax = pixelOfMax;
  int span = pixelOfMax - pixelOfMin;
  if (span < 0) span = -span;
  double range = maximum - minimum;
  if (span == 0 || !(range > 0) || !std::isfinite(range) || !(resolution > 0) || !std::isfinite(resolution))
    return a;
  a.valid = true;
  a.perPixel = range / span;
  a.separation = resolution;
  a.step = resolution;
  if ((pixelScaleFlag & kSnapSeparationAtLeastPixel) && resolution < a.perPixel)
    a.separation = ceilSteps(a.perPixel / resolution) * resolution;
  if ((pixelScaleFlag & kSnapStepAtLeastPixel) && a.perPixel > a.step)
    a.step = ceilSteps(a.perPixel / a.step) * a.step;
  a.firstGrid = ceilSteps(minimum / a.step) * a.step;
  a.lastGrid = floorSteps(maximum / a.step) * a.step;
  a.firstGridPixel = a.pixelOf(a.firstGrid);
  a.lastGridPixel = a.pixelOf(a.lastGrid);
  return a;
}

stimSnapAxis snapAxisOf(const PlotAxis& axis, double resolution, int pixelScaleFlag) {
  if (axis.logScale) return stimSnapAxis{};
  if (axis.worldStart <= axis.worldEnd)
    return computeSnapAxis(axis.worldStart, axis.worldEnd, axis.deviceStart, axis.deviceEnd, resolution, pixelScaleFlag);
  return computeSnapAxis(axis.worldEnd, axis.worldStart, axis.deviceEnd, axis.deviceStart, resolution, pixelScaleFlag);
}

int snapDrag(const stimSnapAxis& axis, int pixel, int limitLow, int limitHigh, double* value) {
  if (!axis.valid) {
    if (value) *value = axis.valueAt(pixel);
    return pixel;
  }
  auto clampTo = [](int p, int lo, int hi) { return p < lo ? lo : (p > hi ? hi : p); };
  int p = clampTo(pixel, axis.lowPixel(), axis.highPixel());
  double v = axis.snap(axis.valueAt(p));
  int snapped = axis.pixelOf(v);
  int held = limitLow <= limitHigh ? clampTo(snapped, limitLow, limitHigh) : snapped;
  if (held != snapped) {
    // The limit moved it: the value is the snapped one of where it is held.
    v = axis.snap(axis.valueAt(held));
    snapped = held;
  }
  if (value) *value = v;
  return snapped;
}

bool neighbourLimits(const stimSnapAxis& axis, double previous, double next, int* limitLow, int* limitHigh) {
  if (!axis.valid) return false;
  const double k = axis.step, s = axis.separation;
  // One device step towards the range's maximum (a column to the right).
  const int dir = axis.pixelOfMax > axis.pixelOfMin ? 1 : -1;
  int low = axis.pixelOf(std::ceil((previous + s) / k - 0.0001) * k);
  int prevPixel = axis.pixelOf(previous);
  if ((low - prevPixel) * dir < 1) low = prevPixel + dir;
  if ((low - axis.firstGridPixel) * dir < 0) low = axis.firstGridPixel;
  int high = axis.pixelOf(std::floor((next - s) / k + 0.0001) * k);
  int nextPixel = axis.pixelOf(next);
  if ((nextPixel - high) * dir < 1) high = nextPixel - dir;
  if ((high - axis.lastGridPixel) * dir > 0) high = axis.lastGridPixel;
  if (limitLow) *limitLow = dir > 0 ? low : high;
  if (limitHigh) *limitHigh = dir > 0 ? high : low;
  return (high - low) * dir >= 0;
}
