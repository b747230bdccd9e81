// Nice axis ends: a data interval and a wanted number of divisions become
// simple ends, a number of divisions and a step mantissa (linear: the step
// is mantissa x a power of ten, the mantissa one of 1 2 4 5 10 20) or the
// ratio between neighbouring ticks (logarithmic).
#pragma once

#include <cstdint>

// a and b are the data ends in either order; wanted is at least 1. The
// outputs follow the order of the inputs (b < a on a linear axis gives
// low > high); a logarithmic axis of negative values is scaled on the
// magnitudes and mirrored.
void AxisNiceScale(int logScale, double a, double b, std::int32_t wanted, double* low, double* high,
                   std::int32_t* divisions, double* mantissa);
