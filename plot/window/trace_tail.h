// The part of a trace that a growing data file added, drawn without the
// rest: from the last old point to the new end.
#pragma once

// Draws the points from..count-1 of the trace at position (over the plot's
// y axes) of plot plotIndex with x values x and y values y, in the current
// colour: points without a value are skipped; on linear axes a point on
// the straight line from the last drawn point to the next one is passed
// over; when x zig-zags (its direction turns at the point before and at
// this one), the first zig-zag fixes the direction and the strokes against
// it only move the pen. A single point is drawn alone. The symbols follow
// when the plot shows them, the symbol phase starting at (n - position)/n
// of the symbol spacing less 0.1 inch; with markDataPoints the ends of the
// segments are marked in colour 0 (the colour left set).
void DrawTraceTail(int plotIndex, int position, const double* x, const double* y, int from, int count);
