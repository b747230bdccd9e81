// The rubber band of a plot window.
#include "plot/window/rubber_band.h"

#include <algorithm>

#include "plot/model/coordinates.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/window/plot_window.h"

namespace {

// Takes a zoom band through press, move, release and drag, and draws it by inverting pixels. A
// second Draw removes the first, so shown has to match the screen, and Move, End and DragTo erase
// with the old corners before they store new ones. Start comes first, then Move and End; BeginDrag
// needs a finished band, and the next End closes the drag. End also turns the corners into world
// values, from which SetLimits places the band after a relayout.
constexpr int kDrawInvert = 2;

int Clamp(int v, int low, int high) { return std::max(low, std::min(v, high)); }

}  // namespace

void RubberBand::Start(int x, int y, int xOnlyBand, int yLow, int yHigh, int xLow, int xHigh) {
  // A finished band is still on the screen and has to be erased here, while the fields hold its
  // old corners.
  if (shown && finished) Draw();
  PlotWindowData* w = window->windowData;
  plot = w->currentPlot;
  yAxis = w->plots[plot] ? w->plots[plot]->currentYAxis : 0;
  x1 = x2 = x;
  xMin = std::min(xLow, xHigh);
  xMax = std::max(xLow, xHigh);
  yMin = std::min(yLow, yHigh);
  yMax = std::max(yLow, yHigh);
  xOnly = xOnlyBand;
  overDigital = window->hitPart == 1 ? 1 : 0;
  moved = dragging = 0;
  row1 = row2 = -1;
  if (!xOnly || overDigital) {
    y1 = y2 = y;
    if (overDigital) row1 = row2 = TraceUnder(y);
  } else {
    y1 = yLow;
    y2 = yHigh;
  }
  shown = 1;
  finished = 0;
  Draw();
}

void RubberBand::Move(int x, int y) {
  if (!shown || finished || dragging) return;
  Draw();
  x2 = x;
  if (!xOnly || overDigital) y2 = y;
  if (overDigital) row2 = TraceUnder(y);
  moved = 1;
  Draw();
}

void RubberBand::End(int x, int y) {
  // plot is -1 until the first Start, so a release before that does nothing.
  if (plot < 0) return;
  if (dragging) {
    DragTo(x - dragX, y - dragY);
    dragging = 0;
  } else if (shown && !finished && moved) {
    Draw();
    x2 = x;
    if (!xOnly || overDigital) y2 = y;
    if (overDigital) row2 = TraceUnder(y);
    finished = 1;
    Draw();
  } else if (shown && !finished) {
    // A press and release in one place leaves nothing.
    Draw();
    shown = 0;
  }
  TakeWorldCorners();
}

void RubberBand::Abort() {
  if (dragging) {
    // The band goes back to where the drag took it from and is shown there
    // again, so that shown keeps meaning drawn.
    Draw();
    x1 = savedX1;
    y1 = savedY1;
    x2 = savedX2;
    y2 = savedY2;
    dragging = 0;
    Draw();
    return;
  }
  if (shown) Draw();
  shown = finished = moved = 0;
}

void RubberBand::Cancel() {
  if (shown) Draw();
  shown = finished = dragging = 0;
}

void RubberBand::BeginDrag(int x, int y) {
  if (!finished) return;
  // DragTo adds the whole travel to these saved corners, not step by step: with x1 saved as 40 and
  // the drag begun at 100, a mouse at 115 puts x1 at 55.
  savedX1 = x1;
  savedY1 = y1;
  savedX2 = x2;
  savedY2 = y2;
  dragX = x;
  dragY = y;
  dragging = 1;
}

void RubberBand::DragTo(int dx, int dy) {
  if (!dragging) return;
  Draw();
  x1 = savedX1 + dx;
  y1 = savedY1 + dy;
  x2 = savedX2 + dx;
  y2 = savedY2 + dy;
  Draw();
}

void RubberBand::SetLimits(int yHigh, int yLow, int xLow, int xHigh) {
  const PlotWindowData* w = window->windowData;
  const Plot* p = w && plot >= 0 && plot < w->plotCount ? w->plots[plot] : nullptr;
  if (p && p->xAxis) {
    const PlotDevice& d = *w->device;
    x1 = AxisWorldToDeviceInt(*p->xAxis, worldX1, 0) + d.originX;
    x2 = AxisWorldToDeviceInt(*p->xAxis, worldX2, 0) + d.originX;
    const PlotAxis* ya = yAxis < p->yAxisCount ? p->yAxes[yAxis] : nullptr;
    if (!xOnly && ya) {
      // Axis positions count upwards, window y downwards: with originY 0 and height 400, axis
      // position 100 becomes 0 + 400 - 100 - 1 = 299. TakeWorldCorners applies the same flip the
      // other way.
      y1 = d.originY + d.height - AxisWorldToDeviceInt(*ya, worldY1, 0) - 1;
      y2 = d.originY + d.height - AxisWorldToDeviceInt(*ya, worldY2, 0) - 1;
    }
  }
  xMin = std::min(xLow, xHigh);
  xMax = std::max(xLow, xHigh);
  yMin = std::min(yLow, yHigh);
  yMax = std::max(yLow, yHigh);
  if (xOnly && !overDigital) {
    y1 = yMin;
    y2 = yMax;
  }
}

// Only the results are clamped. The fields keep the raw corners, so a band dragged over the edge
// and back regains its full size.
void RubberBand::GetRect(int* left, int* bottom, int* right, int* top) const {
  *left = Clamp(std::min(x1, x2), xMin, xMax);
  *right = Clamp(std::max(x1, x2), xMin, xMax);
  *top = Clamp(std::min(y1, y2), yMin, yMax);
  *bottom = Clamp(std::max(y1, y2), yMin, yMax);
}

void RubberBand::Draw() {
  PlotCanvas* c = window->canvas;
  if (!c) return;
  // During a redraw the canvas already has its hdc and is used as it is; a paint is begun and
  // ended here only when there was none.
  const bool begun = !c->hdc;
  if (begun) c->BeginPaint(nullptr);
  const int previousMode = c->drawMode;
  c->SetDrawMode(kDrawInvert);
  int left, bottom, right, top;
  GetRect(&left, &bottom, &right, &top);
  if (!xOnly) {
    DrawRectangle(left, top, right, bottom);
  } else if (overDigital) {
    RowSpan(&top, &bottom);
    DrawRectangle(left, top, right, bottom);
  } else {
    const int a = Clamp(x1, xMin, xMax), b = Clamp(x2, xMin, xMax);
    c->Line(a, yMin, a, yMax);
    // Two inverted lines at the same x would cancel out, so a band of no width, as right after
    // Start, gets one line.
    if (b != a) c->Line(b, yMin, b, yMax);
  }
  c->SetDrawMode(previousMode);
  if (begun) c->EndPaint(0);
}

void RubberBand::DrawRectangle(int left, int top, int right, int bottom) {
  // Each line leaves its last pixel out in invert mode, so every corner is
  // drawn once.
  PlotCanvas* c = window->canvas;
  c->Line(left, top, right, top);
  c->Line(right, top, right, bottom);
  c->Line(right, bottom, left, bottom);
  c->Line(left, bottom, left, top);
}

int RubberBand::TraceUnder(int y) const {
  const PlotWindowData* w = window->windowData;
  const Plot* p = w->plots[plot];
  const DigitalArea* area = p ? p->digital : nullptr;
  if (!area || area->traceCount <= 0) return -1;
  const PlotDevice& d = *w->device;
  const int rowHeight = std::max(d.charHeight, 1);
  const int deviceY = d.originY + d.height - y - 1;
  const int upper = area->rowAxis.deviceEnd;
  if (deviceY > upper - rowHeight / 2) return 0;
  // With rowHeight 16, upper 200 and topRow 3, a deviceY of 150 gives (200 - 8 - 150) / 16 = 2,
  // and 2 + 3 is row 5. A trace can be several rows high, so the loop looks for the one whose span
  // holds that row.
  const int row = (upper - rowHeight / 2 - deviceY) / rowHeight + area->topRow;
  const int lastVisible = std::min(area->firstTrace + area->rows - 1, area->traceCount - 1);
  for (int t = area->firstTrace; t <= lastVisible; ++t) {
    const DigitalTrace* trace = area->traces[t];
    if (trace && row >= trace->row && row < trace->row + trace->height) return t;
  }
  // A y below the visible traces counts as the last visible one.
  return std::max(lastVisible, 0);
}

void RubberBand::RowSpan(int* top, int* bottom) const {
  const PlotWindowData* w = window->windowData;
  const Plot* p = w->plots[plot];
  const DigitalArea* area = p ? p->digital : nullptr;
  *top = yMin;
  *bottom = yMax;
  // TraceUnder answers -1 when the plot has no digital traces; the span then stays the full height
  // between the limits.
  if (!area || row1 < 0 || row2 < 0) return;
  const PlotDevice& d = *w->device;
  const int rowHeight = std::max(d.charHeight, 1);
  const DigitalTrace* first = area->traces[std::min(row1, row2)];
  const DigitalTrace* last = area->traces[std::max(row1, row2)];
  if (!first || !last) return;
  // Device y of the top of the first row and of the bottom of the last.
  const int upper = area->rowAxis.deviceEnd;
  const int deviceTop = upper - (first->row - area->topRow) * rowHeight;
  const int deviceBottom = upper - (last->row + last->height - area->topRow) * rowHeight;
  *top = Clamp(d.originY + d.height - deviceTop - 1, yMin, yMax);
  *bottom = Clamp(d.originY + d.height - deviceBottom - 1, yMin, yMax);
}

void RubberBand::TakeWorldCorners() {
  const PlotWindowData* w = window->windowData;
  const Plot* p = w && plot < w->plotCount ? w->plots[plot] : nullptr;
  if (!p || !p->xAxis) return;
  const PlotDevice& d = *w->device;
  worldX1 = AxisDeviceToWorld(*p->xAxis, x1 - d.originX);
  worldX2 = AxisDeviceToWorld(*p->xAxis, x2 - d.originX);
  const PlotAxis* ya = yAxis < p->yAxisCount ? p->yAxes[yAxis] : nullptr;
  // Over digital rows y picks traces, not axis values, so the world y corners are left as they
  // were.
  if (!ya || overDigital) return;
  worldY1 = AxisDeviceToWorld(*ya, d.originY + d.height - y1 - 1);
  worldY2 = AxisDeviceToWorld(*ya, d.originY + d.height - y2 - 1);
}
