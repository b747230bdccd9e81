// The measurement cursors of a plot window: the PlotWindow operations
// (CursorCommand, the key, press and drag moves, the marks and the read-out
// lines) are declared with PlotWindow and defined in cursors.cpp; this
// header holds what the rest of the engine calls besides them.
#pragma once

// The difference line of two cursors on plots whose x variables differ.
extern const char* const kNoDifferenceText;

// The cursor marks of plot plotIndex of the current window drawn once more
// (the plot's redraw calls it); 1.
int CursorMarksOfPlot(int plotIndex);
// Before the analog traces of plot plotIndex are freed: the cursors on
// them let go (no trace, no value pointers), so that nothing points into
// the freed values; CursorsShiftTraceIndexes gives them a trace again when
// new ones came.
void CursorsLeaveAnalogTraces(int plotIndex);
// After traces were added to plot plotIndex while the cursors are on: the
// cursors on its traces at or behind the insertion points (insertAt on y
// axis axis, which held oldCount traces; digitalInsertAt in the digital
// part, which held oldDigitalCount) follow their traces; with new analog
// traces a cursor that is on no analog trace takes one of the plot.
void CursorsShiftTraceIndexes(int plotIndex, int axis, int oldCount, int oldDigitalCount, int insertAt,
                              int digitalInsertAt);
