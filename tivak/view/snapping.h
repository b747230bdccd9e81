// The grid every position set with the mouse in a plot window lands on:
// times are multiples of the window's time resolution, analog values
// multiples of its value resolution. One stimSnapAxis holds one direction
// (time along the columns, value along the rows) of one plot.
#pragma once

class PlotAxis;

// Bits of the pixelScaleFlag setting.
constexpr int kSnapSeparationAtLeastPixel = 1;  // the separation is at least a pixel
constexpr int kSnapStepAtLeastPixel = 2;        // the snap step is at least a pixel

struct stimSnapAxis {
  // The range shown and the device positions of its two ends (pixelOfMin
  // is the left column for time, the bottom row for values).
  double minimum = 0, maximum = 0;
  int pixelOfMin = 0, pixelOfMax = 0;
  // Range per device step, the least distance between two items and the
  // step positions snap to.
  double perPixel = 0, separation = 0, step = 0;
  // The first and last grid positions inside the range and their pixels.
  double firstGrid = 0, lastGrid = 0;
  int firstGridPixel = 0, lastGridPixel = 0;
  // False when the range, the area or the resolution leaves no grid (an
  // area of zero width, equal ends, a resolution not above 0): then
  // nothing snaps and nothing may move.
  bool valid = false;

  // The device position of v, rounded, and the value at a device position.
  int pixelOf(double v) const;
  double valueAt(int pixel) const;
  // v on the nearest grid step.
  double snap(double v) const;
  // The lowest and highest of the area's two device ends.
  int lowPixel() const { return pixelOfMin < pixelOfMax ? pixelOfMin : pixelOfMax; }
  int highPixel() const { return pixelOfMin < pixelOfMax ? pixelOfMax : pixelOfMin; }
};

// The grid of a range min..max shown between device positions pixelOfMin
// and pixelOfMax, for resolution r and the pixelScaleFlag bits.
stimSnapAxis computeSnapAxis(double minimum, double maximum, int pixelOfMin, int pixelOfMax, double resolution,
                             int pixelScaleFlag);

// The grid of a plot axis (its world ends at its device ends) for
// resolution and the pixelScaleFlag bits; a logarithmic axis has none.
stimSnapAxis snapAxisOf(const PlotAxis& axis, double resolution, int pixelScaleFlag);

// A dragged position: pixel clamped to the area, snapped, and held to the
// drag limits limitLow..limitHigh (device positions); value is the snapped
// value of the answered position. With no grid the pixel comes back as
// it was and value is the value under it.
int snapDrag(const stimSnapAxis& axis, int pixel, int limitLow, int limitHigh, double* value);

// The device positions an item between neighbours at previous and next
// (times) may reach: one step of separation from each, on the grid, at
// least one device step from each neighbour and inside the grid. False
// when no position is left (the item cannot move, or nothing can go
// there).
bool neighbourLimits(const stimSnapAxis& axis, double previous, double next, int* limitLow, int* limitHigh);
