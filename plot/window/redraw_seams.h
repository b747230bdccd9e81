// What the redraw and the plot list call of the parts of the engine that
// come later: each is empty until its part replaces it here (one
// definition each, in redraw_seams.cpp), so that the order of the redraw
// and of the plot-list edits stays in one place.
#pragma once

// The labels' parts (LabelsRedrawPlot, LabelsInsertPlot, LabelsDeletePlot)
// are in render/label_drawing.h and model/labels.h; the digital part
// (DigitalPartDraw) in render/digital_drawing.h, its rows
// (DigitalTraceRowDraw) in render/digital_row_drawing.h; the marks of the
// selected traces (TraceMarksRedraw) in window/trace_selection.h.

// The cursor marks of plot plotIndex (CursorMarksOfPlot) and the rubber
// band over it (zoom tools); what the cursor marks answer.
int CursorMarksFor(int plotIndex);
