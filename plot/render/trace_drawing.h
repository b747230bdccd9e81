// Analog traces on a plot: the polyline (thinned while it is drawn, no line
// back at the start of a new sweep), trace symbols, data-point marks,
// evaluation points, the colour of every trace, the automatic choice of
// symbols, and the legend of trace names below the x axis.
#pragma once

struct Plot;

// Passes of DrawTrace.
constexpr int kPassLine = 1;
constexpr int kPassSymbols = 2;
constexpr int kPassDataMarks = 3;
constexpr int kPassEvalPoints = 4;
constexpr int kSymbolCount = 20;

// The plot colour number of the trace at position (over all y axes).
int TraceColorNumber(const Plot& plot, int position);
// Whether the automatic choice puts symbols on the plot's traces.
bool TraceSymbolsAutomatic(int plotIndex, bool colorRepeated);
// Whether the plot's traces show symbols: always, never, or by the
// automatic choice (told whether two traces share a colour on a colour
// device), as the window's trace-symbols setting says.
bool TraceSymbolsShown(int plotIndex);
// All passes of all traces of a plot that is not digital-only, in order.
void DrawPlotTraces(int plotIndex);
// One pass of one trace.
void DrawTrace(int pass, int plotIndex, int position);
// Whether DrawTrace takes its shortcut over clean stretches of points
// (present, x never falling, no pen toggles); on by default. The pixels
// are the same either way: tests turn it off to compare.
void SetFastTraceThinning(bool on);
// Clips and draws one segment of a pass; accumulator is the distance to the
// next symbol (inches).
void DrawTraceSegment(int pass, double x1, double y1, double x2, double y2, int plotIndex, int position,
                      double* accumulator);
// The trace's symbol centred on a device point, in the current colour.
void DrawTraceSymbol(int x, int y, int plotIndex, int position);
// The symbol number a trace shows.
int TraceSymbolNumber(const Plot& plot, int position, bool cursorsOn);
// Lays out (and with draw 1 draws) the legend; the number of rows it takes.
int DrawTraceLegend(int draw, int plotIndex);
