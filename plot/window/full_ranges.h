// The full range of the axes of a plot: the extent of all data along each
// axis (widened by a MANUAL user range), which bounds zooming out and
// panning and sizes the scroll bars.
#pragma once

// Fills fullMin/fullMax of the plot's x axis and, for a plot with y axes,
// of each y axis. Data ranges are taken with every axis AUTO; afterwards the
// axes get their own modes back and the trace ranges are computed again
// under them, so that the cached ranges match the view.
void PlotComputeFullRanges(int plotIndex);
// For an x variable "Time" (letter case ignored) on a normal x axis: its
// cached range becomes the smallest start and largest end over every
// loaded section (a digital-only section's own time span, the variable's
// cached range for the others).
void XVariableTimeSpan(int plotIndex);
