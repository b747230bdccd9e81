// The order in which a plot, a group of plots sharing an x axis, or the
// whole current window is laid out and drawn: axes and grid, traces,
// digital rows, labels, selected-trace marks, cursors. The entry of the
// paint handler, the print pass, zoom, range and trace commands.
#pragma once

// One plot; part 0 analog only, 1 digital only, 2 both; with selectionMark
// the current plot's marker when the window has several plots. The result
// of the cursor redraw of the plot.
int PlotDraw(int selectionMark, int plotIndex, int part);
// What PlotDraw draws before the cursor marks and the zoom band: axes and
// grid, traces, digital rows, labels and selected-trace marks.
void PlotDrawContents(int selectionMark, int plotIndex, int part);
// Clears the window, lays out every group and draws every plot.
void PlotRedrawAll();
// Draws every plot, without clearing or layout.
void PlotDrawAll();
// Lays out the groups that start at plots first..last.
void PlotRelayoutRange(int first, int last);
// Lays out the plot's group and draws all its plots; the last PlotDraw's
// result.
int PlotGroupRescale(int plotIndex);
// Lays out the plot's group; draws the plot alone when its x axis did not
// move (the y-label width stayed), else the whole group. Bit i set for
// each plot i drawn.
unsigned PlotRedrawGroupOf(int plotIndex);
// Fills the plot's band (with its x-axis label rows) with the background.
void PlotEraseArea(int plotIndex);
// Fills a device rectangle with the background.
void PlotEraseRect(int bottom, int left, int right, int top);
// The head of the window list current and marked for a full repaint.
void PlotInvalidateFirstWindow();
