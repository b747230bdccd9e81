// The feedback lines of the stimulus editing tools: lines in device
// coordinates drawn only inside the analog or the digital area of the plot
// that the edit applies to (the plot window's label plot and axis), cut
// parametrically at the area's edges.
#pragma once

// A clip rectangle in device units (both ends included).
struct clipRect {
  double xLow = 0, xHigh = 0;
  double yLow = 0, yHigh = 0;
};

// The segment (x1, y1)-(x2, y2) clipped to rect against the sides in the
// order x low, x high, y low, y high: false when nothing of it lies inside
// (a segment parallel to a side and outside it, or one whose entry comes
// after its exit). An accepted segment's ends that were cut move to the
// crossing, each coordinate truncated to a whole unit; the others stay.
bool clipSegment(const clipRect& rect, int* x1, int* y1, int* x2, int* y2);

// The rectangles: x from the x axis's device start - 1 to its device end
// - 1, y likewise over the edit y axis (analog) or the digital rows. False
// when the window has no such plot or axis.
bool analogClipRect(clipRect* rect);
bool digitalClipRect(clipRect* rect);

// The line drawn in the current colour with the engine's line operation
// when any of it lies in the area; nothing otherwise.
void drawClippedPlotLine(int x1, int y1, int x2, int y2);
void drawClippedDigitalLine(int x1, int y1, int x2, int y2);
