// Tick values and positions.
#include "plot/model/axis_ticks.h"

#include <cmath>

#include "common/numbers.h"
#include "plot/model/coordinates.h"
#include "plot/model/plot_records.h"

// Turns tick numbers into world values and device positions. Inner tick values come from rangeMin
// and rangeMax, but positions are measured between worldStart and worldEnd, so on a manual axis a
// tick can fall outside; AxisTickPosition answers -1 for it.
double AxisTickValue(const PlotAxis& axis, int i) {
  const int n = axis.divisions;
  if (n <= 0) return AxisDeviceToWorld(axis, (axis.deviceStart + axis.deviceEnd) / 2);
  if (i == 0) return axis.rangeMode == kRangeManual ? axis.worldStart : axis.rangeMin;
  if (i == n) return axis.rangeMode == kRangeManual ? axis.worldEnd : axis.rangeMax;
  if (axis.logScale != 1) return axis.rangeMin + (axis.rangeMax - axis.rangeMin) / n * i;

  // Ticks are counted from the end nearer 0: on -1000 to -1 with 3 divisions, tick 1 becomes 2 and
  // gives -100.
  if (std::fabs(axis.rangeMin) > std::fabs(axis.rangeMax)) i = n - i;
  int decades = static_cast<int>(std::lround(std::fabs(std::log10(std::fabs(axis.rangeMax / axis.rangeMin)))));
  if (decades < 1) decades = 1;
  const double per = static_cast<double>(n) / decades;
  double m = 1;
  int whole = static_cast<int>(per + 0.01);
  // With 2 ticks per decade the one in between stands at 3: on 1 to 1000 with 6 divisions, tick 3
  // is 3 * 10 = 30. With 5 they stand at 2, 4, 6 and 8.
  if (per + 0.01 > 1 && whole > 0 && i % whole != 0) {
    int k = i % whole;
    m = per == 2 ? 3 : per == 5 ? 2.0 * k : k;
  }
  const double base = std::fabs(axis.rangeMax) < std::fabs(axis.rangeMin) ? axis.rangeMax : axis.rangeMin;
  if (decades == 1) return base < 0 ? -std::fabs(base) * (i + 1) : std::fabs(base) * (i + 1);
  int p = static_cast<int>(i / per + 0.01);
  return base * m * std::pow(10.0, p);
}

std::int32_t AxisTickPositionRaw(const PlotAxis& axis, int i) {
  const int n = axis.divisions;
  if (n <= 0) return (axis.deviceStart + axis.deviceEnd) / 2;
  const bool log = axis.logScale == 1;
  double f;
  // Equal world ends would divide by zero below, so the tick number alone sets the position.
  if (axis.worldStart == axis.worldEnd) {
    f = log ? Ln(i) / Ln(n) : static_cast<double>(i) / n;
  } else {
    double v = AxisTickValue(axis, i);
    if (log)
      f = (Ln(std::fabs(v)) - Ln(std::fabs(axis.worldStart))) /
          (Ln(std::fabs(axis.worldEnd)) - Ln(std::fabs(axis.worldStart)));
    else
      f = (v - axis.worldStart) / (axis.worldEnd - axis.worldStart);
  }
  return static_cast<std::int32_t>(axis.deviceStart + f * (axis.deviceEnd - axis.deviceStart) + 0.5);
}

std::int32_t AxisTickPosition(const PlotAxis& axis, int i) {
  std::int32_t p = AxisTickPositionRaw(axis, i);
  return p < axis.deviceStart || p > axis.deviceEnd ? -1 : p;
}
