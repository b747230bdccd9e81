// The measurement cursors on digital traces, on the current window's
// records: starting both cursors on a plot's digital part, attaching a
// cursor to a digital trace, moving it along its digital plot's x axis,
// stepping it from transition to transition, moving it to another digital
// trace, and the value column (one character per trace, at cursor 1's x)
// beside the digital trace names. The PlotWindow operations that use them
// (name boxes, attach by name, Ctrl+Up/Down, the transition commands) are
// defined in digital_cursors.cpp too.
#pragma once

#include <cstddef>
#include <cstdint>

struct DigitalTrace;

#include "plot/texts/digital_value_text.h"  // kDigitalValueTextRoom

// Moves cursor (0 or 1) along the x axis of its digitalPlot: direction +1
// towards larger x, -1 smaller (turned round on an axis whose world values
// fall); step 0 goes to the axis end in that direction, else from + step
// units, held to the axis's device ends. *x is the world value there;
// *deviceX is that device x, or the one of x on the analogPlot's x axis
// when that is another plot. 1 when the device x differs from from.
int CursorSetDeviceX(int from, int direction, int step, int cursor, std::int32_t* deviceX, double* x);

// Both cursors on the current plot at its x axis start, on its digital
// part (digitalOn 1, analogOn 0); on a digital-only plot each then takes an
// analog trace of another plot sharing the x variable when there is one.
// *firstTrace: the first shown digital trace. 0.
int DigitalCursorsStart(int* firstTrace);
// Switching the cursors on over a plot with digital traces: every trace of
// the current plot back at its first event, both cursors started there and
// attached to the first shown trace (their yValues cleared). false, with
// nothing changed, when the current plot has no digital trace.
bool DigitalCursorsOn();
// Puts cursor on digital trace trace of its digitalPlot, at its device x
// held to the axis, with its event place located at its x.
void DigitalCursorAttach(int trace, int cursor);
// Steps cursor count transitions along digital trace trace of its
// digitalPlot (direction +1 or -1) from iterator, its place, and its x:
// 1 with *x, *deviceX and iterator updated; 0 when it did not move.
int DigitalCursorStep(int trace, int direction, int count, int cursor, std::int32_t* deviceX, double* x,
                      std::int32_t* iterator);
// Moves cursor to the digital trace step (+1 or -1) places on, or (step 2)
// to trace itself, which sets its digitalOn; a trace whose row is hidden
// is scrolled into view and the digital part drawn again. Non-zero when
// the rows were scrolled.
int DigitalCursorNextTrace(int cursor, int step, int trace);

// The value text of digital trace traceIndex of plot plotIndex at x (the
// trace's place moves there): "" without such a trace or when x lies
// before its first or after its last event.
void DigitalValueAtCursor(double x, int traceIndex, int plotIndex, char* buffer, std::size_t room);
// The value cells at x of every shown digital trace of the plots that
// share cursor 1's x variable, whose x variable is Time and whose x axis
// is not in Fourier mode.
void DigitalValuesShow(double x);
// One trace's value cell erased and, with draw, its value character
// written (the trace's place must be located at x).
void DigitalValueCellDraw(double x, int traceIndex, DigitalTrace* trace, int plotIndex, int draw);
// Erases the value cells of every plot that shares cursor 1's x variable.
void DigitalValuesClear();
