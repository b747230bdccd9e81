// Line-printer charts of the listing.
//
// A .PLOT group becomes a chart drawn with characters: per output point the
// x value and the first variable's value, then a plot area in which every
// analog column is drawn as its symbol at a position proportional to its
// value (with grid dots), and a small cell per digital variable that shows
// its logic state. The driver (output/listing_output.h) builds the column table of the
// group and writes the heading, legend and column heading first; the
// scales, scale lines and chart lines are written here.
#pragma once

#include <cstdio>

struct OutputItem;  // reader/output_requests.h

// Rounds a chart axis: kind 2 logarithmic (whole decades), any other kind
// linear (a step of 1, 2, 5, 10 or 20 times a power of ten). first and
// second are the column's extremes in either order, divisions the wanted
// number of divisions (positive). A result that is not set keeps what the
// caller put there.
void PlotNiceScale(int kind, double first, double second, int divisions, double* low, double* high,
                   int* divisionsOut);

// The chart body of a DC or transient group (scale lines, one line per
// point or print time, closing rule), from the records of the .PLOT scratch
// file and, for digital variables, the temporary digital file (may be null).
void PlotChart(const OutputItem* group, int kind, FILE* plotFile, FILE* digitalFile);

// Rounds the ranges of the group's columns (those without an explicit
// range) and writes the scale lines and the rule over the plot area.
// digitalCount: the group's digital variables.
void PlotScaleHeader(int digitalCount);

// One chart line: row[0] is x, row[1..] the analog column values; states
// the digital variables' states (digitalCount of them, may be null when 0);
// firstIsAnalog: the group's first variable is analog.
void PlotLine(const double* row, int digitalCount, const int* states, bool firstIsAnalog);

// Sorts positions[1 .. count-1] ascending (exchange sort, equal positions
// keep their order) and moves symbols[] along.
void SortPlotPositions(int* positions, char* symbols, int count);

// The closing rule of a chart.
void PlotClosingRule();
