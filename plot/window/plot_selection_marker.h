// Which plot of a window and which y axis of a plot the user works on: a
// click selects them, the current plot carries a "SEL>>" marker beside its
// first y axis when the window has several plots, and the current y axis
// of a plot with several axes carries "   >>" (the current plot's: "SEL>>"
// on the screen). The command log records the plot selection.
#pragma once

// Draws (on 1) or removes (on 0) the selection marker of plot plotIndex.
void PlotMarkSelection(int plotIndex, int on);
// Makes plotIndex the current plot: the old plot's marker removed, the new
// one drawn, "Plot Select" logged. 1 when it changed, 0 when it was
// current already or does not exist.
int PlotSelect(int plotIndex);
// PlotSelect of the first plot under the last mouse position; 1 when the
// current plot changed.
int PlotSelectAtMouse();
// The first plot and y axis j whose label column (from 0 or yAxisX[j - 1]
// + 1 up to yAxisX[j]) holds device x and whose device range holds y: 1,
// else 0.
int YAxisHitTest(int x, int y, int* plotIndex, int* axisIndex);
// Under the last mouse position, a y axis other than its plot's current
// one becomes current and the markers are redrawn; then its plot becomes
// the current plot. 1 when the y axis changed.
int SelectYAxisAtMouse();
// The markers of every y axis of every plot drawn again for the choice of
// axis axisIndex of plot plotIndex (its tick marks highlighted with on 1
// once the axis drawing has them).
void YAxisMarkersRedraw(int plotIndex, int axisIndex, int on);
