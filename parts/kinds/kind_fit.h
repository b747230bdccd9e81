// Pieces every kind's extraction steps share: the stop test of a simplex
// fit, the simplex started from one vector, a value held within its bounds,
// a curve's named value.
#pragma once

#include "parts/model/device.h"

struct specCurve;

// Never before iteration 100, always after 10000; otherwise once the best
// error is below tolerance or worst and best agree within 1e-4.
int kindStopTest(int iteration, double worst, double best, double tolerance);

// The simplex over nAll (at most 4) coordinates from start, of which the
// first nFree move; vertex i + 1 moves coordinate i to vertexValue[i]. The
// best vector is left in start.
void kindSimplex(int nFree, int nAll, double* start, const double* vertexValue, double (*objective)(double*),
                 int (*stop)(int, double, double));

// value held within p's bounds.
double heldInBounds(const modelParam& p, double value);

// The named value name of curve c (exact) into *value: 1, or 0 when c is
// null or has no value of that name (*value unchanged).
int findNamedValue(const specCurve* c, const char* name, double* value);
