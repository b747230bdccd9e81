// The zoom commands of a plot group: to a rectangle drawn with the mouse,
// in and out around a point, and back to automatic ranges. They turn the
// axes' ranges into MANUAL user ranges, record the view before in the view
// history (dropped again when nothing changed) and end with the window
// layout and the group's redraw. Device coordinates, y upwards. The caller
// writes the command-log lines.
#pragma once

// Which axes PlotZoomByFactor zooms.
constexpr int kZoomX = 0;
constexpr int kZoomY = 1;
constexpr int kZoomBoth = 2;

// Zooms to the rectangle (x1, y1)..(x2, y2): the x axis always, the plot's
// y axes unless both corners lie in its digital rows. Refused with "Can't
// Zoom in any further" when a range would be narrower than 1e-20. 1 when
// the view changed.
int PlotZoomArea(int plotIndex, int x1, int y1, int x2, int y2);
// Zooms around (cx, cy): factor below 0.98 in, above 1.02 out (a MANUAL
// axis no further than its data and computed range), between them nothing.
// 1 when the view changed.
int PlotZoomByFactor(int plotIndex, int cx, int cy, int which, double factor);
// Automatic ranges on the x axis and every y axis of the group (refused,
// with its message, for a logarithmic axis whose data range holds 0). The
// x layout's result when nothing changed, else the group redraw's result.
int PlotViewFit(int plotIndex);
