// AxisDeviceSpanToWorld: a device interval in world values, kept inside the
// axis's full range.
#include "plot/model/axis_span.h"

#include <cmath>

#include "plot/model/coordinates.h"
#include "plot/model/plot_records.h"

namespace {

// What a logarithmic end that cannot be shown is replaced by: a value of
// the other end's sign, ten decades nearer 0.
constexpr double kLogEndFactor = 1e-10;

// The full ends in the axis direction, made showable on a logarithmic
// MANUAL axis.
void FullEnds(const PlotAxis& axis, double* first, double* second) {
  const bool rising = axis.worldEnd >= axis.worldStart;
  double a = rising ? axis.fullMin : axis.fullMax;
  double b = rising ? axis.fullMax : axis.fullMin;
  if (axis.logScale && axis.rangeMode == kRangeManual) {
    const double a0 = a, b0 = b;
    if ((a0 < 0) == (b0 < 0)) {
      if (a0 == 0) a = kLogEndFactor * b0;
      if (b0 == 0) b = kLogEndFactor * a0;
    } else {
      if ((a0 < 0) != (axis.userMin < 0)) a = kLogEndFactor * b0;
      if ((b0 < 0) != (axis.userMax < 0)) b = kLogEndFactor * a0;
    }
  }
  *first = a;
  *second = b;
}

double EndValue(const PlotAxis& axis, double device, double first, double deviceFirst, double second,
                double deviceSecond) {
  if (std::fabs(device - deviceFirst) <= 1) return first;
  if (std::fabs(device - deviceSecond) <= 1) return second;
  return AxisDeviceToWorld(axis, device);
}

}  // namespace

void AxisDeviceSpanToWorld(const PlotAxis& axis, double deviceStart, double deviceEnd, double* low, double* high) {
  double first = 0, second = 0;
  FullEnds(axis, &first, &second);
  const double deviceFirst = AxisWorldToDevice(axis, first, 0);
  const double deviceSecond = AxisWorldToDevice(axis, second, 0);
  double lo = EndValue(axis, deviceStart, first, deviceFirst, second, deviceSecond);
  double hi = EndValue(axis, deviceEnd, first, deviceFirst, second, deviceSecond);
  const double width = std::trunc(deviceEnd - deviceStart);
  const bool rising = axis.worldEnd >= axis.worldStart;
  const bool beforeFirst = rising ? lo < first : lo > first;
  const bool beyondSecond = rising ? hi > second : hi < second;
  if (beforeFirst) {
    lo = first;
    hi = AxisDeviceToWorld(axis, deviceFirst + width);
  } else if (beyondSecond) {
    hi = second;
    lo = AxisDeviceToWorld(axis, deviceSecond - width);
  }
  *low = lo;
  *high = hi;
}
