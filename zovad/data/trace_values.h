// The values of a trace, computed from its compiled code at the x points of
// the current plot (the x data in use of its x axis).
#pragma once

#include "plot/model/plot_records.h"

// The trace's value array: target, or a new one that becomes the trace's
// values (its pointCount then n); null when the values cannot be computed.
// n = 0: all points of the x data. quiet keeps the goal-function messages
// back.
TraceValueBlock TraceComputeValues(PlotTrace* trace, double* target, int n, int quiet);

// The values of points first .. n - 1 only, into target[first] onwards, for
// a trace of one code list whose every point depends on that point's data
// alone (no derivative, integral, average, envelope, phase or goal
// function, no section groups) on real, plain x data: 1, or 0 when the
// trace needs all its points evaluated (nothing was written then). A file
// that grows needs only its new points computed this way.
int TraceComputeTail(PlotTrace* trace, double* target, int first, int n);
