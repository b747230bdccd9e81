// What the redraw and the plot list call of the parts of the engine that
// come later: each is empty until its part replaces it here (one
// definition each, in redraw_seams.cpp), so that the order of the redraw
// and of the plot-list edits stays in one place.
#pragma once

// The name and waveform of digital trace traceIndex of plot plotIndex at
// device y (digital rows and waveforms): no row is drawn yet.
void DigitalTraceRowDraw(int plotIndex, int traceIndex, int y, int highlight);
// The current-plot marker of plot plotIndex drawn (on 1) or taken away
// (on 0) in invert mode (plot selection): no marker yet.
void PlotMarkSelection(int plotIndex, int on);
// The marks of the selected traces of plot plotIndex, analog (digital 0) or
// digital (trace selection): no marks yet.
void TraceMarksRedraw(int plotIndex, int digital);
// The annotation labels of plot plotIndex (plot labels): a window has no
// label yet.
void LabelsRedrawPlot(int plotIndex);
// The labels of plots at or above plotIndex move up one plot: a window has
// no label yet.
void LabelsInsertPlot(int plotIndex, int traceIndex);
// The labels of plot plotIndex (of trace traceIndex, or all for -1) deleted
// and, with renumber, those above moved down; plotIndex < 0 deletes every
// label and the window title. Until labels exist only the title goes.
void LabelsDeletePlot(int plotIndex, int traceIndex, int renumber);
// The cursor marks of plot plotIndex and the rubber band over it (cursor
// operations, zoom tools); 1. Nothing of them is drawn yet.
int CursorMarksFor(int plotIndex);
