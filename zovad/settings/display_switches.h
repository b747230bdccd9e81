// The switches that the options dialog and the Mark Data Points tool use to
// change the display settings of the current plot window. Each takes a
// value (-1 for the opposite of an on/off value) and a redraw flag; when
// the value changed and the flag is set, the first open plot window
// repaints. Each answers 1 when the value changed, else 0 (SetStatusLine
// and SetDisplayEvaluation always 0); values outside a switch's range
// change nothing.
#pragma once

int SetStatusLine(int value, int redraw);
int SetMarkDataPoints(int value, int redraw);
int SetDisplayEvaluation(int value, int redraw);
// The window is laid out again before it repaints.
int SetHistogramStatistics(int value, int redraw);
int SetHighlightErrorStates(int value, int redraw);
// 0 never, 1 auto, 2 always.
int SetTraceSymbols(int value, int redraw);
// 0 normal, 1 match y axis, 2 sequential per axis, 3 unique by file.
int SetTraceColorMode(int value, int redraw);
// kChoiceAlways, kChoiceNever or kChoiceAuto; the window is laid out
// again, every group's x axis recomputed and the scroll bars placed.
int SetScrollBarMode(int value, int redraw);
