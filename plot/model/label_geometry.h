// Labels between world and device terms: the device rounding of label
// points, moving a label by a device displacement of its outline, and an
// ellipse's inclination turned between world and device degrees.
#pragma once

#include <cstdint>

class PlotAxis;
struct PlotLabel;
struct Plot;

// floor(v + 0.5), limited to -32767 .. 32767 (a value that is not a number
// gives -32767).
std::int32_t LabelDeviceRound(double v);
// 1 when the plot and y axis a label refers to exist in the current window
// (a label whose axis went is neither drawn nor picked).
int LabelAxesExist(const PlotLabel& label);
// The x axis of plot index plot and its y axis yAxis in the current window
// (both must exist).
PlotAxis& LabelXAxis(int plot);
PlotAxis& LabelYAxis(int plot, int yAxis);
// Device point of a world point of a label (the end of the segment from the
// axes' world starts), device rounded.
void LabelWorldPointToDevice(double x, double y, const PlotAxis& xAxis, const PlotAxis& yAxis, std::int32_t* dx,
                             std::int32_t* dy);

// Sets the world points of label from its device outline (x1, y1, x2, y2 as
// LabelComputeGeometry gives it) shifted by (newX - oldX, newY - oldY).
void LabelMoveByDevice(PlotLabel* label, int newX, int newY, int oldX, int oldY, int x1, int y1, int x2, int y2);
// The direction of inclination (world degrees) in device degrees on plot
// plot (its y axis labelAxis); 0 and 90 are returned as they are.
double LabelAngleToScreen(double inclination, int plot);
// The direction of inclination (degrees as seen on the device) in world
// degrees on plot plot, y axis yAxis; 0 and 90 are returned as they are.
double LabelAngleFromScreen(double inclination, int plot, int yAxis);
