// The values of a trace, computed from its compiled expression at the x
// points of its plot.
#pragma once

struct PlotTrace;

// The trace's value array (target, or a new one stored in the trace), or
// null when the values cannot be computed. n = 0: all points of the plot.
double* TraceComputeValues(PlotTrace* trace, double* target, int n, int quiet);
