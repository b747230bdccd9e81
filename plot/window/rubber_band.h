// The rubber band of a plot window: the rectangle (or the band between two
// x positions over the full height) that the user draws with the mouse to
// mark a zoom area. It is drawn in invert mode, so drawing it twice erases
// it; all its coordinates are window coordinates (y downwards), held to the
// limits of the plot it belongs to. Once released it stays shown
// (finished) until the next press, Cancel or Abort, and knows its corners
// as world values so that a relayout can place it again.
#pragma once

#include <cstdint>

class PlotWindow;

class RubberBand {
 public:
  explicit RubberBand(PlotWindow* owner) : window(owner) {}

  // Starts a band at (x, y) on the current plot: xOnly 0 a rectangle, 1 a
  // band between two x positions (over the digital rows when the press was
  // there, hitPart 1). The limits are window coordinates.
  void Start(int x, int y, int xOnly, int yLow, int yHigh, int xLow, int xHigh);
  // The second corner follows the mouse while the band is pressed.
  void Move(int x, int y);
  // The release: a band the mouse moved stays shown (finished); a press
  // without a move erases it. The world corners are taken.
  void End(int x, int y);
  // Escape or the right button: the band is erased and dropped; a dragged
  // band goes back to its corners before the drag.
  void Abort();
  // Erases a shown band; shown and finished cleared.
  void Cancel();
  // Drag of a finished band: BeginDrag at the mouse, DragTo by the travel.
  void BeginDrag(int x, int y);
  void DragTo(int dx, int dy);
  // After a relayout: the world corners placed again through the plot's
  // axes (y only for a rectangle) and the new limits stored.
  void SetLimits(int yHigh, int yLow, int xLow, int xHigh);
  // The corners ordered and held to the limits (window coordinates: bottom
  // is the larger y).
  void GetRect(int* left, int* bottom, int* right, int* top) const;

  PlotWindow* window;
  std::int32_t plot = -1;
  std::int32_t yAxis = 0;
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::int32_t shown = 0;
  std::int32_t finished = 0;
  std::int32_t moved = 0;
  double worldX1 = 0, worldY1 = 0, worldX2 = 0, worldY2 = 0;
  std::int32_t xOnly = 0;
  std::int32_t overDigital = 0;
  std::int32_t row1 = -1, row2 = -1;
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  std::int32_t savedX1 = 0, savedY1 = 0, savedX2 = 0, savedY2 = 0;
  std::int32_t dragX = 0, dragY = 0;
  std::int32_t dragging = 0;

  // Draws the band in invert mode: a second call erases it. The redraw of
  // its plot calls it while the band is shown.
  void Draw();

 private:
  void DrawRectangle(int left, int top, int right, int bottom);
  // The digital trace under window y (for a band over digital rows).
  int TraceUnder(int y) const;
  // The window y span of the rows of traces row1..row2.
  void RowSpan(int* top, int* bottom) const;
  void TakeWorldCorners();
};
