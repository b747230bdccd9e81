// Drawing a histogram in a plot: its bars (the share of the values in each
// bin, in percent on the first y axis) and, under the x axis, the box with
// its nine statistics, with the character rows and column width the box
// needs for the plot layout.
#pragma once

struct Histogram;

// The bars of the record in plot plotIndex of the current window, then the
// statistics box when the window shows statistics and is not crowded.
void HistogramDraw(int plotIndex, const Histogram& histogram);
// The frame of the statistics box and, with withText (and at least one
// column fitting), its nine entries.
void HistogramStatsDraw(int plotIndex, const Histogram* histogram, int withText);
// One bar between the device corners, clipped to the ranges of the plot's
// x axis and first y axis, filled with colour (a dot pattern on a device
// without coloured pens) and outlined where it was not cut, except along
// its lower edge. The drawing colour is 0 afterwards.
void HistogramBarDraw(int plotIndex, int x1, int y1, int x2, int y2, int colour);
// Character rows the statistics box of the plot needs: 0 unless the plot's
// x axis is a histogram axis, the window shows statistics, the plots are
// not crowded and one column fits.
int HistogramStatsRows(int plotIndex);
// Width of one statistics column in characters: the widest value text (at
// least 5) plus 15.
int HistogramStatsColumnWidth(int plotIndex);
