// The layout of the plots of the current window: each plot gets an equal
// band of character rows, from the bottom of the window upwards, with two
// rows below the plot that starts a group (its x tick labels and the x
// variable's name); then every y axis is scaled.
#pragma once

void PlotWindowLayout();
// The digital part of one plot laid out, then its analog area and the
// automatic scaling of its y axes.
void PlotRelayoutOne(int plotIndex);
// The height of plot plotIndex's horizontal scroll bar as the layout keeps
// it free below the plot: 0 when the bar is not shown or while printing.
int PlotXBarHeight(int plotIndex);
