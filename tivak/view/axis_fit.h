// How the stimulus editor fits the axes of its plots: from the stimuli the
// plots show (their end times and value ranges) instead of data traces.
// These stand where the plot engine's axis layout and automatic scaling
// stand (plot/model/axis_layout.h), called with the same arguments at the
// same places, on the engine's current window and the current window state.
#pragma once

class PlotAxis;
struct PlotTrace;
class stimBase;

// The value range of an analog stimulus that can be evaluated: false for a
// digital one or one whose parameters fail.
bool stimValueRange(stimBase* stimulus, double* low, double* high);

// Lays out xAxis, the x axis of a group of plots, fitted to the stimuli of
// the group (the engine's arguments): 1 when the axis changed, -1 when it
// is as before, 0 when the x variable's range cannot be evaluated (after
// "Cannot evaluate the expression."; the axis keeps its range).
int stimAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale);

// Fits y axis yAxisIndex of plot plotIndex to the stimuli on it: -1 when it
// has no data range, 1 when its visible range, position, divisions or unit
// changed, else 0. recompute evaluates the stimuli's ranges afresh.
namespace tivak {
int PlotAxisAutoScale(int plotIndex, int yAxisIndex, int recompute);
}

// The value range of the stimuli drawn on y axis yAxisIndex of plot
// plotIndex (each asked whether it can be evaluated; each trace's cached
// range becomes its stimulus's): false when none has a range.
bool stimAxisDataRange(int plotIndex, int yAxisIndex, double* low, double* high);

// Fits the x axis of the current plot's group after a plot was made: as
// stimAxisLayout, for xAxis with x variable xVariable.
int fitXAxisToStimuli(PlotAxis* xAxis, PlotTrace* xVariable);

// Refits plot plotIndex's group after stimuli were shown, hidden or
// changed, as autoFitX and autoFitY ask, and redraws it when anything
// changed: 1 changed, 0 not.
int autoFitPlot(int plotIndex);

// Sets the current plot's current y axis to lo..hi with unit letter unit
// as the user range; on a logarithmic axis a range whose ends' product is
// not positive is refused with "Range values must not include 0": 1 set,
// 0 refused.
int setCurrentYAxisRange(double lo, double hi, char unit);
