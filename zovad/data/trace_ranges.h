// The value range of a trace and of a y axis. A trace's values are computed
// on first use; its range is cached in the trace (cachedMin, cachedMax).
#pragma once

struct Plot;
struct PlotTrace;
class PlotAxis;

// 1 with the trace's range, 0 when its values cannot be computed. Without
// recompute the cached range serves. On an x axis with a user range (or a
// Fourier axis) only the points inside that x range count, with their
// neighbours.
int TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis, PlotTrace* xVariable);
// After the trace grew from `from` points to its point count, while its
// cached range was that of all of its first `from` points (no x range
// restricting it): the cached range takes in the new points as well, as
// a recompute over every point would give it.
void TraceExtendRange(PlotTrace* trace, int from);
// The range over the traces of a y axis, widened by its labels; a manual
// axis answers its user range. 0 when the axis has no range (range mode
// NORANGE, no trace on the plot) or a trace cannot be computed.
int PlotAxisGetDataRange(Plot* plot, PlotAxis* yAxis, int recompute, double* min, double* max);
