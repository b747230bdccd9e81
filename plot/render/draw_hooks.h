// The drawing routines a program puts in place of the engine's own for
// analog traces and for the rows of a digital part. The stimulus editor
// draws its traces and rows from its stimuli's definitions, not from data
// values or events; the viewer and the model editor register nothing and
// the engine draws as always. Registered once at start-up; a null routine
// leaves the engine's own in place.
#pragma once

// One pass (kPassLine ... of plot/render/trace_drawing.h) of the analog
// trace at position (over the plot's y axes) of plot plotIndex, in the
// colour already selected.
using PlotAnalogTraceRoutine = void (*)(int pass, int plotIndex, int position);
// One row of plot plotIndex's digital part, its first line's centre at
// device y; highlight 1 lets the name show as selected.
using PlotDigitalRowRoutine = void (*)(int plotIndex, int row, int y, int highlight);

void PlotSetDrawHooks(PlotAnalogTraceRoutine analogTrace, PlotDigitalRowRoutine digitalRow);
PlotAnalogTraceRoutine PlotAnalogTraceHook();
PlotDigitalRowRoutine PlotDigitalRowHook();
