// Everything of a plot that comes from its axes: frame lines, tick marks,
// tick labels (kept from overlapping, the axis ends labelled with their
// exact values when there is room), the x variable's name, the y-axis
// titles with the marker of the current y axis, and the dotted grid. With
// the draw flag 0 the axis routines draw nothing and only report whether
// the labels are distinct at the axis's precision (the layout measures so).
#pragma once

#include <cstdint>

class PlotAxis;

// Tick mark directions.
constexpr int kTickUp = 472;
constexpr int kTickDown = 480;
constexpr int kTickLeft = 475;
constexpr int kTickRight = 477;

void AxisTickMark(int x, int y, int direction);
void FrameLineH(int x1, int x2, int y);
void FrameLineV(int x, int y1, int y2);
// One row of grid dots at device y along the x axis / one column at device
// x along the y axis; successive rows (columns) are walked in alternating
// directions.
void GridDotsAlongX(const PlotAxis& xAxis, int y, int selector);
void GridDotsAlongY(const PlotAxis& yAxis, int x, int selector);
// The directions the next row and column are walked in (+1 or -1).
void GridDirections(int* rows, int* columns);
void GridDirectionsReset();

// Digital pass: 0 analog, 1 digital area only, 2 both.
// 1 when the labels are fine, 0 when two neighbours print equal or the end
// labels do not hold their values.
int DrawXAxis(int draw, int plotIndex, int* endLabelsPlaced, int digitalPass);
// 0 when the labels are not distinct, else 1 + 2 when the end labels print
// exactly.
int DrawYAxis(int draw, int plotIndex, int yAxisIndex, int* endLabelsPlaced, int digitalPass);
void DrawYAxisTitle(int plotIndex, int yAxisIndex, const char* title, int x, int yTop, int selected, int color);
// The tick marks of a plot drawn again over the axis lines: those of its x
// axis against y axis yAxisIndex and those of that y axis in colour 2 when
// highlight is 1, the other y axes' in the foreground (a highlight moved
// to another axis leaves none behind). Nothing for a plot without y axes
// or without traces.
void AxisTickMarksRedraw(int plotIndex, int yAxisIndex, int highlight);
