// Parametric clipping of the editing tools' feedback lines.
#include "tivak/view/clipped_lines.h"

#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"

namespace {

// One side: p the direction component towards the outside, q the distance
// inside. False when the segment leaves nothing.
bool clipSide(double p, double q, double* t0, double* t1) {
  // A component of 0 means the segment runs parallel to this side, so q alone decides and the
  // division below never sees a zero.
  if (p == 0) return q >= 0;
  const double t = q / p;
  // Negative p heads inwards, so t is an entry and may raise t0; positive p heads outwards and may
  // lower t1. An entry after the current exit, or the reverse, rejects the segment.
  if (p < 0) {
    if (t > *t1) return false;
    if (t > *t0) *t0 = t;
  } else {
    if (t < *t0) return false;
    if (t < *t1) *t1 = t;
  }
  return true;
}

const Plot* editPlot(const PlotWindowData** records) {
  const PlotWindowData* w = CurrentPlotData();
  *records = w;
  if (!w || w->labelPlot < 0 || w->labelPlot >= w->plotCount) return nullptr;
  const Plot* p = w->plots[w->labelPlot];
  return p && p->xAxis ? p : nullptr;
}

// rect is a reference that the caller's other argument fills, so it must be read in this body and
// not copied at the call.
void drawClipped(bool ok, const clipRect& rect, int x1, int y1, int x2, int y2) {
  if (ok && clipSegment(rect, &x1, &y1, &x2, &y2)) PlotLine(x1, y1, x2, y2);
}

}  // namespace

bool clipSegment(const clipRect& rect, int* x1, int* y1, int* x2, int* y2) {
  const double ax = *x1, ay = *y1;
  const double dx = static_cast<double>(*x2) - ax, dy = static_cast<double>(*y2) - ay;
  // For x sides 0 and 10, a level segment from x -5 to 15 has dx 20: it enters at -5/-20 = 0.25
  // and leaves at 15/20 = 0.75, so its ends become 0 and 10.
  double t0 = 0, t1 = 1;
  if (!clipSide(-dx, ax - rect.xLow, &t0, &t1)) return false;
  if (!clipSide(dx, rect.xHigh - ax, &t0, &t1)) return false;
  if (!clipSide(-dy, ay - rect.yLow, &t0, &t1)) return false;
  if (!clipSide(dy, rect.yHigh - ay, &t0, &t1)) return false;
  // Both cuts start from the saved ax, ay, so moving one end cannot disturb the other.
  if (t1 < 1) {
    *x2 = static_cast<int>(ax + dx * t1);
    *y2 = static_cast<int>(ay + dy * t1);
  }
  if (t0 > 0) {
    *x1 = static_cast<int>(ax + dx * t0);
    *y1 = static_cast<int>(ay + dy * t0);
  }
  return true;
}

bool analogClipRect(clipRect* rect) {
  const PlotWindowData* w = nullptr;
  const Plot* p = editPlot(&w);
  if (!p || w->labelAxis < 0 || w->labelAxis >= p->yAxisCount || !p->yAxes[w->labelAxis]) return false;
  const PlotAxis& y = *p->yAxes[w->labelAxis];
  *rect = {p->xAxis->deviceStart - 1.0, p->xAxis->deviceEnd - 1.0, y.deviceStart - 1.0, y.deviceEnd - 1.0};
  return true;
}

bool digitalClipRect(clipRect* rect) {
  const PlotWindowData* w = nullptr;
  const Plot* p = editPlot(&w);
  if (!p || !p->digital) return false;
  const PlotAxis& rows = p->digital->rowAxis;
  *rect = {p->xAxis->deviceStart - 1.0, p->xAxis->deviceEnd - 1.0, rows.deviceStart - 1.0, rows.deviceEnd - 1.0};
  return true;
}

void drawClippedPlotLine(int x1, int y1, int x2, int y2) {
  clipRect rect;
  drawClipped(analogClipRect(&rect), rect, x1, y1, x2, y2);
}

void drawClippedDigitalLine(int x1, int y1, int x2, int y2) {
  clipRect rect;
  drawClipped(digitalClipRect(&rect), rect, x1, y1, x2, y2);
}
