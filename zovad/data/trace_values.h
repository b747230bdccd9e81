// The values of a trace, computed from its compiled code at the x points of
// the current plot (the x data in use of its x axis).
#pragma once

struct PlotTrace;

// The trace's value array: target, or a new one that becomes the trace's
// values (its pointCount then n); null when the values cannot be computed.
// n = 0: all points of the x data. quiet keeps the goal-function messages
// back.
double* TraceComputeValues(PlotTrace* trace, double* target, int n, int quiet);
