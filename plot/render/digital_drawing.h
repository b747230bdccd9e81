// The digital part of a plot as a whole: its rows drawn in order (or the
// reason why they are not), erasing its area, the colours of the digital
// states, and the width of the name column.
#pragma once

#include <cstdint>

// Trace colour number of a digital state (0..13, error-flagged states 8..).
int DigitalStateColor(std::int32_t state);

// Draws the digital part of plot plotIndex: the rows of its traces from the
// first shown one while the x variable is Time, else the reason; then the
// marks of its selected traces.
void DigitalPartDraw(int plotIndex);
// One row of the digital part at device y: the program's row routine when
// it registered one (plot/render/draw_hooks.h), else DigitalTraceRowDraw.
void DigitalRowDraw(int plotIndex, int row, int y, int highlight);
// The device rows of the digital part's area: a digital-only plot from its
// top to its bottom, else the band of its rows above the analog area.
// false when the plot has no digital part.
bool DigitalPartSpan(int plotIndex, int* bottom, int* top);
// Erases the digital part's area (DigitalPartSpan) across the plot.
void DigitalPartErase(int plotIndex);
// Sets the name column of the current plot's x axis to size characters:
// 1 when it changed (the group laid out again, rescaled with redraw).
int DigitalNameSizeSet(int redraw, int size);
