// Which label lies under a device point, and whether a label lies inside
// a device rectangle (the rubber band of a selection), for every label
// kind, with the tolerances and the tie-break that decide what a click
// hits: the nearest label within a character width of its outline, the
// newest among equally near ones.
#pragma once

#include <cstdint>

struct PlotLabel;

// A device rectangle; either corner order.
struct LabelRect {
  std::int32_t left, bottom, right, top;
};

// The label of plot labelPlot nearest to (x, y) within the pick tolerance
// (on y axis yAxis, any for -1), or null. labelAxis is left at the found
// label's y axis (unchanged when none is found).
PlotLabel* LabelHitTest(int x, int y, int yAxis);
// True and the label when the label at (x, y) (any y axis) is a TEXT or an
// ELLIPSE.
bool LabelPickEditable(int x, int y, PlotLabel** label);
// True when the device box of *label lies inside rect (bounds included).
// For a POLYLINE segment the run starting there is tested as one and
// *label advances to the run's last record. The caller passes the
// rectangle of a finished rubber band.
bool LabelInsideRect(PlotLabel** label, const LabelRect& rect);
