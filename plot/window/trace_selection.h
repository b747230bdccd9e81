// Trace selection: clicking a trace's name in the legend selects it with
// its section siblings (the run it ends), the command log records the
// click, and the selected traces are found for the edit commands. Runs of
// section siblings ended by their named trace count as one item, and each
// selected digital trace as one. A selected trace is marked by its name
// drawn again in colour 2, a deselected one by its name in the foreground.
#pragma once

// Selection modes of TraceSelectCommand.
constexpr int kTraceSelect = 2;       // clear all, then select the hit
constexpr int kTraceShiftSelect = 3;  // toggle the hit, nothing cleared
constexpr int kTraceClearAll = 4;     // clear all only

// Selects, deselects or toggles a trace: hitKind 1 the trace whose legend
// name holds device point (x, y), or else the digital trace whose first row
// lies under y with x in the plot's digital name column (from charWidth to
// the x axis start less two characters; first plot with a hit wins; a
// digital trace toggles in every mode), hitKind 2 the trace plotIndex, axisIndex
// (3 the digital part), traceIndex. With hitKind 1: 0 nothing hit, 1 an
// analog trace, 3 a digital one; else 1. The click goes to the command log.
int TraceSelectCommand(int mode, int hitKind, int x, int y, int plotIndex, int axisIndex, int traceIndex);
// While a command log is open, the selection in the form the select
// command reads: "Trace Select" (or "Trace Shift_Select" for mode
// kTraceShiftSelect), "Plot n", "Y_Axis n" or "Y_Axis Digital" for axis 3,
// then the name.
void TraceSelectionLog(int mode, int plotIndex, int axisIndex, const char* name);
// Every trace of the current window deselected and its mark removed.
void ClearTraceSelection();
// 1 with the address of the analog trace whose legend name holds the
// device point, else 0.
int TraceAtPoint(int x, int y, int* plotIndex, int* axisIndex, int* traceIndex);

// Over plot plotIndex (-1: every plot) of the current window: the number of
// selected items. For the first item: its plot, axis (3 for a digital
// trace), the first trace of its run and the run's length (1 for a digital
// trace). digitalIndex is the first selected digital trace or -1; plot is
// then that trace's plot.
int FindSelectedTraces(int plotIndex, int* plot, int* axis, int* firstTrace, int* digitalIndex, int* count);

// The name of trace traceIndex on y axis axisIndex (3: the digital part) of
// plot plotIndex drawn again: in colour color when on is 1, else in the
// foreground. An analog name (its label, else its text) goes where the
// legend put it; a digital one in the name column, when its row is shown.
void TraceNameMark(int on, int plotIndex, int axisIndex, int traceIndex, int color);
// The names of the selected traces of plot plotIndex in colour 2: the
// analog ones unless digital is 1, the digital ones among the shown rows
// unless digital is 0.
void TraceMarksRedraw(int plotIndex, int digital);

// Plot plotIndex after traces were removed: its digital mode follows what is
// left (0 no digital traces, 1 digital traces only, 2 both); an AUTO y axis
// left without traces becomes NORANGE over 1e-6..1 with no label width,
// unless the window holds annotation labels, which may give it a range; then
// the plot's analog area and y axes are laid out again.
void PlotUpdateAfterTraceRemoval(int plotIndex);
