// Scrolling the digital rows of a plot on the screen: to a row (the
// digital scroll bar), by one row from a press on the scroll markers of the
// name column, and drawing the rows again from a trace on (after traces
// were appended).
#pragma once

// Scrolls plot plotIndex's rows so that row top comes first and draws the
// plot again: 1 scrolled, 0 not (the same row, or no digital part).
int DigitalAreaScrollTo(int plotIndex, int top);
// The same for any scroll code of DigitalAreaScroll (digital_area_layout.h)
// and its amount.
int DigitalAreaScrollAndRedraw(int plotIndex, int code, int amount);
// A press at device (x, y) on the first character column of the rows of a
// plot whose traces do not all fit: in the top row one row up (-1), in the
// bottom row one row down (1), and the plot drawn again; 0 nothing.
int DigitalScrollClick(int plotIndex, int x, int y);
// Draws the rows of plot plotIndex from trace traceIndex down to the last
// one shown; when the rows lay past the end and moved to it, the whole
// plot is drawn instead. 0.
int DigitalRedrawFrom(int plotIndex, int traceIndex);
