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
