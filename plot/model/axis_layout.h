// Axis layout and automatic scaling: after a change of traces, x variable,
// ranges, plot size or device, the x axis of a group of plots is laid out
// together with the y-label columns of its plots (PlotComputeAxisLayout),
// then every y axis concerned is scaled (PlotAxisAutoScale), then the plots
// are drawn again.
#pragma once

class PlotAxis;
struct PlotTrace;

// Lays out xAxis, the x axis of the group whose x variable is held in
// *xVariableSlot; xVariable replaces the slot's trace (freed) when they
// differ. 1 when the x axis changed, -1 when every field is as before, 0
// when the x variable cannot be evaluated (after the message "Cannot
// evaluate the expression.").
int PlotComputeAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale);
// Scales y axis yAxisIndex of plot plotIndex: -1 when the axis has no data
// range, 1 when its ends, device extent, divisions or unit changed, else 0.
// recompute 1 computes the trace ranges afresh.
int PlotAxisAutoScale(int plotIndex, int yAxisIndex, int recompute);
