// Drawing and erasing the labels of a plot window, every figure clipped to
// the plot frame (texts by whole characters, lines by parametric clipping),
// and the device outline of a label with the routine that draws it from
// its outline (what the selection and the mouse tools keep and draw as
// rubber figures).
//
// Drawing modes: 1 draw in the colour, 2 erase (background pen), 3 a
// rubber figure or selection outline in the colour (texts in the bitmap
// font; callers that want it to vanish on a second drawing set the canvas
// to invert mode). Colours: 0 normal, 2 selected.
#pragma once

#include <cstdint>

struct PlotLabel;

constexpr int kLabelModeDraw = 1;
constexpr int kLabelModeErase = 2;
constexpr int kLabelModeOutline = 3;
constexpr int kLabelColorNormal = 0;
constexpr int kLabelColorSelected = 2;
// At most this many characters of a text are drawn.
constexpr int kLabelTextLimit = 135;

// A routine that draws a label's figure from its device outline: data, the
// outline x1, y1, x2, y2, mode, colour. LabelComputeGeometry chooses it.
using LabelDeviceDraw = void (*)(void* data, int x1, int y1, int x2, int y2, int mode, int color);

// The rectangle lines are clipped to: from (x deviceStart - 1, y
// deviceStart - 1) to (x deviceEnd - 1, y deviceEnd - 1) of plot labelPlot
// and its y axis labelAxis.
struct LabelFrame {
  std::int32_t left, bottom, right, top;
};
LabelFrame LabelFrameRect();
// Sets labelPlot and labelAxis to a label's plot and y axis (the frame it
// is drawn in) until the scope ends.
class LabelFrameScope {
 public:
  explicit LabelFrameScope(const PlotLabel& label);
  ~LabelFrameScope();
  LabelFrameScope(const LabelFrameScope&) = delete;
  LabelFrameScope& operator=(const LabelFrameScope&) = delete;

 private:
  std::int16_t plot_, axis_;
};

// A parameter of the clipper as an exact fraction (den > 0), so that a
// clipped end that lies on a boundary lands on it exactly.
struct ClipParameter {
  std::int64_t num;
  std::int64_t den;
};
// One boundary step of the clipper for p (the signed extent of the segment
// towards the boundary) and q (the distance of the first end to it):
// narrows t0 .. t1; false when the segment lies outside the boundary.
bool ClipBoundaryTest(std::int64_t p, std::int64_t q, ClipParameter* t0, ClipParameter* t1);
// Clips a device segment to the frame rectangle: the visible part's ends
// P1 + t0 (P2 - P1) and P1 + t1 (P2 - P1), each product truncated toward
// zero; visible false (ends unchanged) when nothing is inside.
void ClipLineToPlotFrame(int* x1, int* y1, int* x2, int* y2, bool* visible);

// What of a text of n characters centred at device (x, y) fits the frame:
// `first` leading characters dropped, `count` drawn from (x0, y0) (the left
// end of the text's baseline). False when nothing is drawn.
struct LabelTextSpan {
  int first, count, x0, y0;
};
bool LabelTextPlace(int n, int x, int y, LabelTextSpan* span);

// Points of the polygon that draws an ellipse of x semi-axis a.
int LabelEllipsePointCount(int a);

// One label (a POLYLINE record: that segment only).
void LabelDraw(PlotLabel* label, int mode, int color);
// Erases one label (a POLYLINE record: its whole run), then colour 0.
void LabelErase(PlotLabel* label);
// Every label of plot plotIndex (all for -1), selected ones in colour 2,
// then the selection outlines are renewed.
void LabelsRedrawPlot(int plotIndex);
// The device outline of label on plot labelPlot, with its draw routine and
// data. An ellipse's data points at one shared value holding its device
// inclination: callers that keep the outline copy it.
void LabelComputeGeometry(PlotLabel* label, LabelDeviceDraw* draw, void** data, int* x1, int* y1, int* x2,
                          int* y2);

// The drawers. Those with the LabelDeviceDraw signature take device values.
void LabelDrawText(const char* text, int x, int y, int mode, int color);
void LabelDrawTextDevice(void* text, int x1, int y1, int x, int y, int mode, int color);  // at (x, y)
void LabelDrawArrow(void*, int tailX, int tailY, int headX, int headY, int mode, int color);
void LabelDrawBox(PlotLabel* label, int mode, int color);
void LabelDrawBoxDevice(void*, int x1, int y1, int x2, int y2, int mode, int color);
void LabelDrawLineDevice(void*, int x1, int y1, int x2, int y2, int mode, int color);
// Every segment of the run starting at label (data), shifted by (dx, dy).
void LabelDrawPolylineDevice(void* label, int dx, int dy, int, int, int mode, int color);
void LabelDrawCircle(PlotLabel* label, int mode, int color);
// A circle through the rim point (rx, ry).
void LabelDrawCircleDevice(void*, int cx, int cy, int rx, int ry, int mode, int color);
void LabelDrawEllipse(PlotLabel* label, int mode, int color);
// data points at the device inclination (degrees); (kx, ky) a corner of the
// unturned bounding box.
void LabelDrawEllipseDevice(void* inclination, int cx, int cy, int kx, int ky, int mode, int color);
void LabelDrawPointMark(PlotLabel* label, int mode, int color);
void LabelDrawPointMarkDevice(void* label, int x1, int y1, int x2, int y2, int mode, int color);
