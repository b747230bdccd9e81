// Pieces every kind's extraction steps share: the stop test of a simplex
// fit, the simplex started from one vector, a value held within its bounds,
// the curve a step reads, a curve's named value.
#pragma once

#include <string>
#include <vector>

#include "parts/fit/fit_engine.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"

struct specTrace;

struct specCurve;

// Never before iteration 100, always after 10000; otherwise once the best
// error is below tolerance or worst and best agree within 1e-4.
int kindStopTest(int iteration, double worst, double best, double tolerance);

// The simplex over nAll (at most 5) coordinates from start, of which the
// first nFree move; vertex i + 1 moves coordinate i to vertexValue[i]. The
// best vector is left in start.
void kindSimplex(int nFree, int nAll, double* start, const double* vertexValue, const SimplexObjective& objective,
                 const SimplexStopTest& stop);

// A stop rule: never before iteration firstStop, always after lastIteration;
// in between once the best error is below tolerance or worst and best agree
// within relative of their mean.
SimplexStopTest kindStopRule(int firstStop, int lastIteration, double tolerance, double relative);

// Gives the x ranges of the traces whose kindFlag is set (the one titled
// title, or all for a null title) the sign of the part's side: kindFlag 1
// the polarity's, -1 the opposite one.
void signTraceRanges(std::vector<specTrace>& traces, const char* title, int polarity);

// value held within p's bounds; a value that is no number is below them.
double heldInBounds(const modelParam& p, double value);

// The curve labelled label that a step reads its valueCount named values
// from by position; null after warning 12070 when there is none, or 12071
// when its count of named values is another (a stored text with missing or
// extra values: the step cannot tell which is which).
specCurve* kindNamedValues(spec* curves, const char* label, int valueCount);

// The curve labelled label (exact) of part's spec list; null after message
// 12070 when there is none (the step that asked is skipped).
specCurve* stepCurve(device& part, const char* label);

// A step's result for parameter param: a parameter the user fixed keeps its
// value (the later formulas read it); else the part and the work copy take
// value.
void storeStepResult(device& part, int param, double value);

// The named value name of curve c (exact) into *value: 1, or 0 when c is
// null or has no value of that name (*value unchanged).
int findNamedValue(const specCurve* c, const char* name, double* value);

// The end of a macromodel's extraction run: every free parameter brought
// into its bounds (a value that is no number is out of range and takes the
// lower bound, so it never reaches the model text), the library marked
// changed, the status line cleared, the Parameters pane refreshed and the
// open plot windows' traces recomputed.
void finishMacromodelRun(device& part);

// The end every kind's extraction run shares: the library marked changed,
// the status line cleared, the Parameters pane refreshed when the part
// window filled one, the open plot windows' traces recomputed.
void endExtractionRun(device& part);
