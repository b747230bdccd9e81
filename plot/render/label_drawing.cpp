// Label drawing: the frame clipper, texts cut by whole characters, arrows,
// boxes, polylines, circle and ellipse polygons, point marks, the redraw of
// a plot's labels and the device outline of a label.
#include "plot/render/label_drawing.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>

#include "plot/model/coordinates.h"
#include "plot/model/label_geometry.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/window/label_selection.h"

namespace {

// Strokes label figures through one parametric clipper, so that lines end at the plot frame. The
// frame comes from labelPlot and labelAxis of the current window: LabelDraw and LabelErase set
// them through LabelFrameScope, and whoever calls a drawer directly sets them first. World records
// are mapped to device values and handed to the device drawers; LabelComputeGeometry returns those
// same drawers with their arguments, so that an outline can be drawn later. The drawers leave
// their colour selected, while LabelErase and LabelsRedrawPlot go back to colour 0.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesToRadians = 0.017453292520882225;
// About the arc tangent of 0.5: each barb ends half as far beside the shaft as it reaches back
// along it.
constexpr double kArrowHalfAngle = 0.463647683;  // radians each side of the shaft

// The one value an ellipse outline's data points at.
double g_outlineInclination = 0;

// Erasing passes -1 whatever colour was asked for; the other modes, outline included, pass the
// colour on.
void SelectColor(int mode, int color) { PlotSetColor(mode == kLabelModeErase ? -1 : color); }

PlotWindowData& Window() {
  // The drawers need a current window. LabelsRedrawPlot accepts having none and so tests
  // CurrentPlotData itself.
  PlotWindowData* w = CurrentPlotData();
  assert(w);
  return *w;
}

// -1, 0 or +1 for a < b, a = b, a > b (positive denominators).
int Compare(const ClipParameter& a, const ClipParameter& b) {
  // Cross multiplication keeps the comparison exact, and 128 bits hold the product of two 64-bit
  // values. For 1/3 and 2/5 it compares 5 with 6 and gives -1.
  const __int128 l = static_cast<__int128>(a.num) * b.den, r = static_cast<__int128>(b.num) * a.den;
  return l < r ? -1 : l > r ? 1 : 0;
}

// Multiplying before dividing keeps the fraction exact up to the final truncation: 1/3 of a delta
// of 10 adds 3, of -10 adds -3, and 1/1 lands on the far end itself.
int Along(int start, std::int64_t delta, const ClipParameter& t) {
  return static_cast<int>(start + static_cast<std::int64_t>(static_cast<__int128>(t.num) * delta / t.den));
}

// Draws the segment clipped to the frame.
void FrameLine(int x1, int y1, int x2, int y2) {
  bool visible;
  ClipLineToPlotFrame(&x1, &y1, &x2, &y2, &visible);
  if (visible) PlotLine(x1, y1, x2, y2);
}

// Each side is clipped by itself, so a box reaching beyond the frame stays open there instead of
// being closed along the frame's edge.
void BoxSides(int x1, int y1, int x2, int y2) {
  FrameLine(x1, y1, x2, y1);
  FrameLine(x2, y1, x2, y2);
  FrameLine(x2, y2, x1, y2);
  FrameLine(x1, y2, x1, y1);
}

// Half sides of a point mark's square.
int MarkHalf(double pixelsPerInch) { return std::max(1, static_cast<int>(pixelsPerInch / 32)); }

struct DevicePoints {
  int x1, y1, x2, y2;
};

// The corners are rounded but not clipped, so a circle or ellipse partly outside the frame keeps
// its centre and axes.
DevicePoints MapRounded(const PlotLabel& l, const PlotAxis& xAxis, const PlotAxis& yAxis) {
  double d[4];
  MapWorldToDevice(l.x1, l.y1, l.x2, l.y2, xAxis, yAxis, &d[0], &d[1], &d[2], &d[3]);
  return {LabelDeviceRound(d[0]), LabelDeviceRound(d[1]), LabelDeviceRound(d[2]), LabelDeviceRound(d[3])};
}

// A polyline is a run of consecutive list records, one per segment, with the same groupId. The
// null test lets a loop over s->next end with the list.
bool SameRun(const PlotLabel* a, const PlotLabel* first) {
  return a && a->kind == kLabelPolyline && a->groupId == first->groupId;
}

// The device inclination of an ellipse label on the label plot.
double EllipseScreenAngle(const PlotLabel& l) { return LabelAngleToScreen(l.inclination, Window().labelPlot); }

// LINE, POLYLINE, CURSPT and ARROW: the segment clipped to the plot first.
void DrawSegmentLabel(PlotLabel* l, const PlotAxis& xAxis, const PlotAxis& yAxis, int mode, int color) {
  std::int32_t c[4];
  if (!ClipSegmentToPlot(l->x1, l->y1, l->x2, l->y2, xAxis, yAxis, &c[0], &c[1], &c[2], &c[3])) return;
  // The barbs go to the clipped head end, so an arrow pointing out of the plot shows its head
  // where the shaft leaves it.
  if (l->kind == kLabelArrow) {
    LabelDrawArrow(nullptr, c[0], c[1], c[2], c[3], mode, color);
    return;
  }
  SelectColor(mode, color);
  FrameLine(c[0], c[1], c[2], c[3]);
}

}  // namespace

// The old values are saved in the initialiser list, before the body overwrites them, so scopes can
// be nested.
LabelFrameScope::LabelFrameScope(const PlotLabel& l) : plot_(Window().labelPlot), axis_(Window().labelAxis) {
  Window().labelPlot = static_cast<std::int16_t>(l.plot);
  Window().labelAxis = static_cast<std::int16_t>(l.yAxis);
}

// The window is looked up again here, so the current window has to stay the same while the scope
// lives.
LabelFrameScope::~LabelFrameScope() {
  Window().labelPlot = plot_;
  Window().labelAxis = axis_;
}

LabelFrame LabelFrameRect() {
  const PlotWindowData& w = Window();
  const PlotAxis& x = LabelXAxis(w.labelPlot);
  const PlotAxis& y = LabelYAxis(w.labelPlot, w.labelAxis);
  // bottom is the numerically smaller y; ClipLineToPlotFrame relies on bottom <= top and left <=
  // right.
  return {x.deviceStart - 1, y.deviceStart - 1, x.deviceEnd - 1, y.deviceEnd - 1};
}

bool ClipBoundaryTest(std::int64_t p, std::int64_t q, ClipParameter* t0, ClipParameter* t1) {
  // A segment parallel to the boundary never crosses it: it is kept when it starts on or inside (q
  // >= 0), else rejected. A segment of length zero takes this way at all four boundaries.
  if (p == 0) return q >= 0;
  // For a negative p both signs are turned, which leaves the fraction unchanged and its
  // denominator positive, as Compare requires.
  const ClipParameter r = p < 0 ? ClipParameter{-q, -p} : ClipParameter{q, p};
  // With p < 0 the segment enters at r, which can only raise t0; with p > 0 it leaves at r, which
  // can only lower t1. Entering after t1 or leaving before t0 leaves nothing visible.
  if (p < 0) {
    if (Compare(r, *t1) > 0) return false;
    if (Compare(r, *t0) > 0) *t0 = r;
  } else {
    if (Compare(r, *t0) < 0) return false;
    if (Compare(r, *t1) < 0) *t1 = r;
  }
  return true;
}

void ClipLineToPlotFrame(int* x1, int* y1, int* x2, int* y2, bool* visible) {
  const LabelFrame f = LabelFrameRect();
  const std::int64_t dx = static_cast<std::int64_t>(*x2) - *x1, dy = static_cast<std::int64_t>(*y2) - *y1;
  // Starts with the whole segment. For a frame from 0 to 100 and x from -50 to 150, dx is 200: the
  // left test raises t0 to 50/200, the right test lowers t1 to 150/200, and the ends become 0 and
  // 100.
  ClipParameter t0{0, 1}, t1{1, 1};
  *visible = ClipBoundaryTest(-dx, static_cast<std::int64_t>(*x1) - f.left, &t0, &t1) &&
             ClipBoundaryTest(dx, static_cast<std::int64_t>(f.right) - *x1, &t0, &t1) &&
             ClipBoundaryTest(-dy, static_cast<std::int64_t>(*y1) - f.bottom, &t0, &t1) &&
             ClipBoundaryTest(dy, static_cast<std::int64_t>(f.top) - *y1, &t0, &t1);
  if (!*visible) return;
  // Both clipped ends are measured from the original first end, which the next assignments
  // overwrite.
  const int sx = *x1, sy = *y1;
  *x1 = Along(sx, dx, t0);
  *y1 = Along(sy, dy, t0);
  *x2 = Along(sx, dx, t1);
  *y2 = Along(sy, dy, t1);
}

bool LabelTextPlace(int n, int x, int y, LabelTextSpan* span) {
  const PlotWindowData& w = Window();
  const PlotDevice& d = *w.device;
  const PlotAxis& xAxis = LabelXAxis(w.labelPlot);
  const PlotAxis& yAxis = LabelYAxis(w.labelPlot, w.labelAxis);
  const int cw = d.charWidth;
  assert(cw > 0);
  const int y0 = y - d.charHeight / 2;
  // Vertically a text is placed whole or not at all; only columns are cut.
  if (y0 < yAxis.deviceStart + 1 || y0 > yAxis.deviceEnd - d.charHeight - 1) return false;
  int x0 = x - n * cw / 2;
  if (x0 > xAxis.deviceEnd - 1) return false;
  int first = 0;
  if (x0 < xAxis.deviceStart + 1) {
    // Rounded up, so that the first character kept starts inside. With deviceStart 100, width 8
    // and ten characters centred at 120, x0 is 80, first is (101 - 80 + 7) / 8 = 3 and x0 moves to
    // 104.
    first = (xAxis.deviceStart + 1 - x0 + cw - 1) / cw;
    if (first >= n) return false;
    x0 += first * cw;
  }
  int count = n - first;
  while (count > 0 && x0 + count * cw > xAxis.deviceEnd) --count;
  // This cap also keeps the copy in LabelDrawText within its buffer.
  count = std::min(count, kLabelTextLimit);
  if (count <= 0) return false;
  *span = {first, count, x0, y0};
  return true;
}

// The count includes the closing point, which repeats the first: 14 points give 13 chords. No
// result is below 14, so the division by n - 1 in LabelDrawEllipseDevice is defined.
int LabelEllipsePointCount(int a) {
  if (a < 13) return 14;
  if (a < 38) return 20;
  if (a < 140) return 32;
  if (a < 500) return 50;
  return a / 16;
}

void LabelDrawText(const char* text, int x, int y, int mode, int color) {
  LabelTextSpan span;
  // A null or empty text, or one with no character in the frame, returns before the colour is
  // changed.
  if (!text || !LabelTextPlace(static_cast<int>(std::strlen(text)), x, y, &span)) return;
  char shown[kLabelTextLimit + 1];
  std::memcpy(shown, text + span.first, static_cast<std::size_t>(span.count));
  shown[span.count] = '\0';
  SelectColor(mode, color);
  PlotCanvas* canvas = CurrentCanvas();
  // The bitmap calls get the left end of the span, the canvas text its middle.
  if (mode == kLabelModeOutline) {
    PlotBitmapText(shown, span.x0, span.y0, 3);
  } else if (canvas && canvas->hdc) {
    // Centred on the characters drawn, so that the text stays inside the
    // frame when trailing characters were dropped.
    PlotTextDefault(shown, span.x0 + span.count * Window().device->charWidth / 2, span.y0, 2, 3);
  } else {
    PlotBitmapText(shown, span.x0, span.y0, 2);
  }
}

// Only the second outline point places the text; LabelComputeGeometry sets both points alike.
void LabelDrawTextDevice(void* text, int, int, int x, int y, int mode, int color) {
  LabelDrawText(static_cast<const char*>(text), x, y, mode, color);
}

void LabelDrawArrow(void*, int tailX, int tailY, int headX, int headY, int mode, int color) {
  SelectColor(mode, color);
  FrameLine(tailX, tailY, headX, headY);
  const double length = Window().device->yPixelsPerInch * 0.1;
  // The vector runs from head to tail, the way the barbs point.
  const double dx = static_cast<double>(tailX) - headX, dy = static_cast<double>(tailY) - headY;
  const double size = std::sqrt(dx * dx + dy * dy);
  // Below one unit the angle is taken as 0, which avoids dividing by zero.
  const double phi = size >= 1 ? std::asin(dy / size) : 0;
  // The arc sine gives only -90 to 90 degrees, so s restores left or right. Tail (0, 0), head
  // (100, 0) and length 10 give s = -1 and barbs ending at (92, -4) and (92, 4).
  const int s = dx > 0 ? 1 : -1;
  for (double alpha : {phi - kArrowHalfAngle, phi + kArrowHalfAngle}) {
    FrameLine(headX, headY, headX + s * static_cast<int>(length * std::cos(alpha)),
              headY + static_cast<int>(length * std::sin(alpha)));
  }
}

void LabelDrawBoxDevice(void*, int x1, int y1, int x2, int y2, int mode, int color) {
  SelectColor(mode, color);
  BoxSides(x1, y1, x2, y2);
}

void LabelDrawBox(PlotLabel* l, int mode, int color) {
  // Mapping uses the label's own axes but clipping uses labelPlot and labelAxis, so both must name
  // the same plot and axis, as LabelDraw arranges.
  const DevicePoints p = MapRounded(*l, LabelXAxis(l->plot), LabelYAxis(l->plot, l->yAxis));
  LabelDrawBoxDevice(nullptr, p.x1, p.y1, p.x2, p.y2, mode, color);
}

void LabelDrawLineDevice(void*, int x1, int y1, int x2, int y2, int mode, int color) {
  SelectColor(mode, color);
  FrameLine(x1, y1, x2, y2);
}

void LabelDrawPolylineDevice(void* label, int dx, int dy, int, int, int mode, int color) {
  auto* first = static_cast<PlotLabel*>(label);
  const PlotAxis& xAxis = LabelXAxis(first->plot);
  const PlotAxis& yAxis = LabelYAxis(first->plot, first->yAxis);
  // The records are mapped anew on each call, so the label behind data must still be in its list.
  // The first outline point acts as a shift, not a position.
  for (PlotLabel* s = first; SameRun(s, first); s = s->next) {
    const DevicePoints p = MapRounded(*s, xAxis, yAxis);
    SelectColor(mode, color);
    FrameLine(p.x1 + dx, p.y1 + dy, p.x2 + dx, p.y2 + dy);
  }
}

void LabelDrawEllipseDevice(void* inclination, int cx, int cy, int kx, int ky, int mode, int color) {
  SelectColor(mode, color);
  // Absolute differences let any corner of the bounding box serve as (kx, ky).
  const double a = std::abs(cx - kx), b = std::abs(cy - ky);
  const int n = LabelEllipsePointCount(static_cast<int>(a));
  const double theta = *static_cast<const double*>(inclination) * kDegreesToRadians;
  const double ct = std::cos(theta), st = std::sin(theta);
  // Sine and cosine of the step are computed once; the loop then advances the angle by the
  // addition formulas, and n - 1 steps make one full turn.
  const double step = kTwoPi / (n - 1), cs = std::cos(step), ss = std::sin(step);
  double c = 1, s = 0;
  // Each coordinate is truncated whole, centre included: left of or below
  // the centre that is one unit further out than truncating the offset.
  int px = static_cast<int>(cx + a * ct), py = static_cast<int>(cy + a * st);
  for (int i = 1; i < n; ++i) {
    // Held apart because the next line still needs the old c.
    const double nc = c * cs - s * ss;
    s = s * cs + c * ss;
    c = nc;
    // The point (a c, b s) of the unturned ellipse, turned by theta about the centre.
    const int x = static_cast<int>(cx + a * c * ct - b * s * st);
    const int y = static_cast<int>(cy + a * c * st + b * s * ct);
    FrameLine(px, py, x, y);
    px = x, py = y;
  }
}

void LabelDrawEllipse(PlotLabel* l, int mode, int color) {
  const DevicePoints p = MapRounded(*l, LabelXAxis(l->plot), LabelYAxis(l->plot, l->yAxis));
  double inclination = EllipseScreenAngle(*l);
  LabelDrawEllipseDevice(&inclination, p.x1, p.y1, p.x2, p.y2, mode, color);
}

void LabelDrawCircle(PlotLabel* l, int mode, int color) {
  const DevicePoints p = MapRounded(*l, LabelXAxis(l->plot), LabelYAxis(l->plot, l->yAxis));
  const int r = std::min(std::abs(p.y2 - p.y1), std::abs(p.x2 - p.x1));
  const PlotDevice& d = *Window().device;
  // The y semi-axis is scaled by the ratio of the resolutions to look round: with r 30, 100 pixels
  // per inch across and 200 up, the semi-axes are 30 and 60.
  const double k = d.yPixelsPerInch / d.xPixelsPerInch;
  double inclination = 0;
  LabelDrawEllipseDevice(&inclination, p.x1, p.y1, p.x1 + r, p.y1 + static_cast<int>(k * r), mode, color);
}

void LabelDrawCircleDevice(void*, int cx, int cy, int rx, int ry, int mode, int color) {
  const double dx = static_cast<double>(rx) - cx, dy = static_cast<double>(ry) - cy;
  // LabelComputeGeometry passes a rim point straight above, below or beside the centre, so r is
  // then that single offset.
  const double r = std::sqrt(dx * dx + dy * dy);
  const PlotDevice& d = *Window().device;
  const double k = d.yPixelsPerInch / d.xPixelsPerInch;
  double inclination = 0;
  LabelDrawEllipseDevice(&inclination, cx, cy, cx + static_cast<int>(r), cy + static_cast<int>(k * r), mode, color);
}

void LabelDrawPointMark(PlotLabel* l, int mode, int color) {
  const PlotDevice& d = *Window().device;
  const int cx = AxisWorldToDeviceInt(LabelXAxis(l->plot), l->x, 0);
  const int cy = AxisWorldToDeviceInt(LabelYAxis(l->plot, l->yAxis), l->y, 0);
  // Taken per direction, so the mark covers a like distance both ways: 96 pixels per inch give 3
  // units each side, and below 32 the minimum of 1 applies.
  const int hx = MarkHalf(d.xPixelsPerInch), hy = MarkHalf(d.yPixelsPerInch);
  LabelDrawBoxDevice(nullptr, cx - hx, cy - hy, cx + hx, cy + hy, mode, color);
}

void LabelDrawPointMarkDevice(void*, int x1, int y1, int x2, int y2, int mode, int color) {
  LabelDrawBoxDevice(nullptr, x1, y1, x2, y2, mode, color);
}

void LabelDraw(PlotLabel* l, int mode, int color) {
  // Tested before the scope and the axis lookups, which need the label's plot and y axis.
  if (!LabelAxesExist(*l)) return;
  LabelFrameScope frame(*l);
  switch (l->kind) {
    case kLabelText: {
      std::int32_t x, y;
      LabelWorldPointToDevice(l->x, l->y, LabelXAxis(l->plot), LabelYAxis(l->plot, l->yAxis), &x, &y);
      LabelDrawText(l->text, x, y, mode, color);
      return;
    }
    case kLabelBox:
      LabelDrawBox(l, mode, color);
      return;
    case kLabelLine:
    case kLabelPolyline:
    case kLabelCursorPoint:
    case kLabelArrow:
      DrawSegmentLabel(l, LabelXAxis(l->plot), LabelYAxis(l->plot, l->yAxis), mode, color);
      return;
    case kLabelCircle:
      LabelDrawCircle(l, mode, color);
      return;
    case kLabelEllipse:
      LabelDrawEllipse(l, mode, color);
      return;
    case kLabelPointMark:
      LabelDrawPointMark(l, mode, color);
      return;
    default:
      LabelReportUnknownKind();
      return;
  }
}

void LabelErase(PlotLabel* l) {
  if (!LabelAxesExist(*l)) return;
  LabelFrameScope frame(*l);
  if (l->kind == kLabelText) {
    std::int32_t x, y;
    LabelWorldPointToDevice(l->x, l->y, LabelXAxis(l->plot), LabelYAxis(l->plot, l->yAxis), &x, &y);
    // As many blanks as the text has characters pass through the same placement and so cover the
    // same columns.
    const std::string blanks(l->text ? std::strlen(l->text) : 0, ' ');
    LabelDrawText(blanks.c_str(), x, y, kLabelModeErase, kLabelColorNormal);
  } else if (l->kind == kLabelPolyline) {
    // The walk only goes forward, so l should be the first record of the run.
    for (PlotLabel* s = l; SameRun(s, l); s = s->next) LabelDraw(s, kLabelModeErase, kLabelColorNormal);
  } else {
    LabelDraw(l, kLabelModeErase, kLabelColorNormal);
  }
  PlotSetColor(0);
}

void LabelsRedrawPlot(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  const std::int16_t savedPlot = w->labelPlot, savedAxis = w->labelAxis;
  const bool toolActive = g_labelTool.toolCode != kToolNone;
  PlotLabel* l = w->labels;
  while (l) {
    if (plotIndex >= 0 && l->plot != plotIndex) {
      l = l->next;
      continue;
    }
    w->labelPlot = static_cast<std::int16_t>(l->plot);
    w->labelAxis = static_cast<std::int16_t>(l->yAxis);
    // The first record decides for the run, which is skipped while a tool is active. The inner
    // loop already moves l past the run, by at least one record, so the outer loop must not step
    // again.
    if (l->kind == kLabelPolyline && l->selected) {
      PlotLabel* first = l;
      for (; SameRun(l, first); l = l->next)
        if (!toolActive) LabelDraw(l, kLabelModeDraw, kLabelColorSelected);
      continue;
    }
    LabelDraw(l, kLabelModeDraw, l->selected ? kLabelColorSelected : kLabelColorNormal);
    l = l->next;
  }
  // The outlines are renewed while labelPlot names the redrawn plot (for -1, the one set on
  // entry), so the final restore has to come afterwards.
  w->labelPlot = plotIndex >= 0 ? static_cast<std::int16_t>(plotIndex) : savedPlot;
  SelectionOutlinesRecompute();
  PlotSetColor(0);
  w->labelPlot = savedPlot;
  w->labelAxis = savedAxis;
}

void LabelComputeGeometry(PlotLabel* l, LabelDeviceDraw* draw, void** data, int* x1, int* y1, int* x2, int* y2) {
  const PlotWindowData& w = Window();
  const PlotAxis& xAxis = LabelXAxis(w.labelPlot);
  // The plot comes from labelPlot, not from the label, so callers set labelPlot beforehand; the y
  // axis number is the label's own.
  const PlotAxis& yAxis = LabelYAxis(w.labelPlot, l->yAxis);
  *data = nullptr;
  switch (l->kind) {
    case kLabelText: {
      std::int32_t x, y;
      LabelWorldPointToDevice(l->x, l->y, xAxis, yAxis, &x, &y);
      *draw = LabelDrawTextDevice;
      *data = l->text;
      *x1 = *x2 = x;
      *y1 = *y2 = y;
      return;
    }
    case kLabelPolyline:
      *draw = LabelDrawPolylineDevice;
      *data = l;
      *x1 = *y1 = 0;
      *x2 = AxisWorldToDeviceInt(xAxis, l->x2, 0);
      *y2 = AxisWorldToDeviceInt(yAxis, l->y2, 0);
      return;
    case kLabelPointMark: {
      const PlotDevice& d = *w.device;
      const int cx = AxisWorldToDeviceInt(xAxis, l->x, 0), cy = AxisWorldToDeviceInt(yAxis, l->y, 0);
      const int hx = MarkHalf(d.xPixelsPerInch), hy = MarkHalf(d.yPixelsPerInch);
      *draw = LabelDrawPointMarkDevice;
      *data = l;
      *x1 = cx - hx, *y1 = cy - hy, *x2 = cx + hx, *y2 = cy + hy;
      return;
    }
    default:
      break;
  }
  // These ends stay unclipped because the drawers clip at drawing time. data stays null for the
  // kinds whose drawers ignore it.
  const DevicePoints p = MapRounded(*l, xAxis, yAxis);
  *x1 = p.x1, *y1 = p.y1, *x2 = p.x2, *y2 = p.y2;
  switch (l->kind) {
    case kLabelBox:
      *draw = LabelDrawBoxDevice;
      return;
    case kLabelLine:
    case kLabelCursorPoint:
      *draw = LabelDrawLineDevice;
      return;
    case kLabelArrow:
      *draw = LabelDrawArrow;
      return;
    case kLabelCircle:
      // The rim onto the vertical through the centre when its vertical
      // offset is the smaller, else onto the horizontal: the outline's
      // radius is the smaller offset, as the circle is drawn.
      if (std::abs(p.y2 - p.y1) < std::abs(p.x2 - p.x1))
        *x2 = p.x1;
      else
        *y2 = p.y1;
      *draw = LabelDrawCircleDevice;
      return;
    case kLabelEllipse:
      // Kept in static storage because data must outlive this call; the next ellipse overwrites
      // it.
      g_outlineInclination = EllipseScreenAngle(*l);
      *data = &g_outlineInclination;
      *draw = LabelDrawEllipseDevice;
      return;
    default:
      // Where asserts are compiled out, the caller still gets a drawer it can call.
      assert(!"a label of unknown kind has no outline");
      *draw = LabelDrawLineDevice;
      return;
  }
}
