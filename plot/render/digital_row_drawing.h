// One row of a plot's digital part: the trace's name in the name column
// (with the "+" scroll markers while the window has no scroll bars) and
// its waveform: a single-bit trace as logic levels (0, 1, the X and Z band,
// hatched R and F ramps, connectors at each change), a bus as boxes with
// its value in the trace's radix. Also the names of selected traces drawn
// again in their selection colour.
#pragma once

#include <string>

// Name and waveform of digital trace traceIndex of plot plotIndex, its
// first row's centre at device y; the name in colour 2 when highlight is 1
// and the trace is the area's current one.
void DigitalTraceRowDraw(int plotIndex, int traceIndex, int y, int highlight);
// The waveform alone of a trace at y: a single-bit trace or a bus.
void DigitalWaveformDraw(int plotIndex, int traceIndex, int y);
// The waveforms (not the names) of every shown trace of every plot, drawn
// with colour 0 selected first.
void DigitalDrawAllWaveforms();
// The name of digital trace traceIndex in the name column, one character
// width from the left edge: in colour when on is 1, else in the
// foreground; nothing when its row is not shown.
void DigitalTraceNameDraw(int plotIndex, int traceIndex, int on, int color);
// The names of the selected traces among the shown rows in colour 2.
void DigitalTraceMarksRedraw(int plotIndex);
// The name column's text: the name fitted to width characters, cut at
// its end and filled with blanks behind (left-justified) or its last
// characters with blanks in front (right-justified).
std::string DigitalNameFit(const char* name, int width, int leftJustify);
