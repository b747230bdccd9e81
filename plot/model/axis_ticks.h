// Where the ticks of an axis lie and which world values they stand for, on
// linear and logarithmic axes. Tick 0 is the axis start, tick `divisions`
// its end.
#pragma once

#include <cstdint>

class PlotAxis;

// World value of tick i (0..divisions); with no divisions, the value at the
// middle of the axis.
double AxisTickValue(const PlotAxis& axis, int i);
// Device coordinate of tick i (may lie outside the axis).
std::int32_t AxisTickPositionRaw(const PlotAxis& axis, int i);
// The same, or -1 when it lies outside deviceStart..deviceEnd.
std::int32_t AxisTickPosition(const PlotAxis& axis, int i);
