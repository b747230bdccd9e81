// Panning a plot group: re-centring the view on a point and moving it by a
// percentage of its size (the scroll bars). The axes become MANUAL; a pan
// that would leave +-1e30 is ignored for that axis set; the view before is
// recorded in the view history and dropped again when nothing changed.
// Device coordinates, y upwards.
#pragma once

// Directions of PlotPanByPercent.
constexpr int kPanNone = 0;
constexpr int kPanForward = 477;  // x towards larger device x
constexpr int kPanBack = 475;
constexpr int kPanUp = 472;       // y towards larger device y
constexpr int kPanDown = 480;

// Makes (x, y) the centre of the view. 1 when the view changed.
int PlotPanTo(int plotIndex, int x, int y);
// Moves the view by percent of its size; the x axis stays inside its full
// range (PlotComputeFullRanges first) at its width. 1 when it changed.
int PlotPanByPercent(int plotIndex, double percent, int xDirection, int yDirection);
