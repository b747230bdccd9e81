// Attaching the document's loaded data to the current plot window: the
// trace limits, the x axis with its x data (the merged x values), the x
// variable and plot 0 over them.
#pragma once

class DUzavuZer;
struct Plot;

// Sets the window's trace limits (max(100, 2 x sections) analog per y axis,
// max(75, 2 x sections) digital), makes the x axis (range AUTO, normal x
// mode, no performance, digital names 8 wide) whose x data in use is the
// document's merged x values, the x variable (the first variable's name,
// code {0, -1}) and plot 0 (analog, digital or both by the sections'
// kinds, titled by the first section's circuit name), with the window's
// file x range. withWindow false makes plot 0 without a plot window (batch
// evaluation); with a window the layout runs as well. The new plot, or
// null when it could not be made (nothing made is left).
Plot* PlotWindowAttachData(DUzavuZer& document, int windowArgument, bool withWindow);

// The kind of plot the document's sections call for: kPlotBoth with analog
// and digital sections, kPlotDigitalOnly with digital ones only, else
// kPlotAnalog.
int PlotKind(const DUzavuZer& document);

// The smallest and largest x start or x end of the loaded sections (from
// +1e30 and -1e30): the x span the files will cover, however few of their
// rows are read yet.
void SectionsXSpan(const DUzavuZer& document, double* low, double* high);
