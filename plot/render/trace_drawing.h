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

// Trace colour schemes (PlotWindowData::traceColorMode).
constexpr int kColorSchemeNormal = 0;
constexpr int kColorSchemeMatchAxis = 1;
constexpr int kColorSchemeSequentialPerAxis = 2;
constexpr int kColorSchemeByDataFile = 3;

// A program's own rule for the colour numbers of traces and for when the
// automatic choice puts symbols on them (PlotHost::TraceStyle). Without
// one the engine's rule serves: a trace's own colour, the scheme by data
// file and symbols wherever two traces share a colour come on top of the
// scheme functions below.
class TraceStyleRule {
 public:
  virtual ~TraceStyleRule();
  // The colour number of the trace at position (over the plot's y axes in
  // order) under the window's colour scheme.
  virtual int ColorNumber(const Plot& plot, int position, int scheme) const = 0;
  // Whether the automatic choice puts symbols on the plot's traces on a
  // device of colorCount colours.
  virtual bool SymbolsAutomatic(const Plot& plot, int scheme, int colorCount) const = 0;
};

// Under Match Axis and Sequential Per Axis 1 + the trace's index on its own
// y axis; under any other scheme position + 1.
int SchemeColorNumber(const Plot& plot, int position, int scheme);
// The automatic symbol choice of Normal, Match Axis and Sequential Per
// Axis, from the traces per y axis and the device's colours; false under
// any other scheme.
bool SchemeSymbolsAutomatic(const Plot& plot, int scheme, int colorCount);

// The plot colour number of the trace at position (over all y axes), by
// the program's rule when it has one.
int TraceColorNumber(const Plot& plot, int position);
// Whether the engine's automatic choice puts symbols on the plot's traces.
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
