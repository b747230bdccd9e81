// Which plot of the current window, and which part of it, a device point
// lies in: the analog area, the digital rows or the gap between them; and
// which plot's x-axis labels lie under a point.
#pragma once

constexpr int kPartAnalog = 0;
constexpr int kPartDigital = 1;
constexpr int kPartBetween = 2;

// Visits the plots from plot 0 upwards; for the first whose x-axis device
// range holds x: kPartAnalog when the plot is not digital-only and y lies
// within its y axis 0's device range, kPartDigital when it has digital rows
// and y lies within theirs, kPartBetween when it has both and y lies
// strictly between them. 1 with plotIndex and part when found, else 0.
int PlotPartAtPoint(int x, int y, int* plotIndex, int* part);

// The first plot that starts a group (it owns its x axis and draws its
// labels), whose x-axis device range holds x, and where y lies in the band
// of one and a half character heights below its x axis line. 1 with
// plotIndex when found, else 0.
int HitTestXAxisLabels(int x, int y, int* plotIndex);
