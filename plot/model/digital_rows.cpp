// Row metrics and row positions of the digital part.
#include "plot/model/digital_rows.h"

#include <algorithm>
#include <cmath>

#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"

namespace {

// Converts trace rows to device y, device y back to a trace and row, and a time to device x. The
// row height is shared file state that the row conversions read, so DigitalRowMetricsUpdate has to
// run again when the device's character height changes. Device y grows upward: rows are counted
// down from rowAxis.deviceEnd, with topRow as the first one shown.
int g_rowHeight = 16;
int g_halfRow = 8;
int g_drawMode = 0;

}  // namespace

int DigitalRowHeight() { return g_rowHeight; }
int DigitalHalfRow() { return g_halfRow; }
int& DigitalDrawMode() { return g_drawMode; }

void DigitalRowMetricsUpdate() {
  g_rowHeight = CurrentDevice().charHeight;
  g_halfRow = (g_rowHeight + 1) / 2;
}

void DigitalRowMetricsInit() {
  DigitalRowMetricsUpdate();
  g_drawMode = 0;
}

int DigitalTraceY(const DigitalArea& area, int traceIndex, int* y) {
  if (traceIndex >= area.traceCount) return 1;
  const DigitalTrace* t = area.traces[traceIndex];
  // A trace is above only when its last row is hidden: row 3 with height 4 ends at row 6, so
  // topRow must be at least 7.
  if (t->row + t->height - 1 < area.topRow) return -1;
  *y = (area.topRow - t->row) * g_rowHeight + area.rowAxis.deviceEnd - g_rowHeight / 2;
  return *y - g_rowHeight < area.rowAxis.deviceStart ? 1 : 0;
}

int DigitalRowY(const DigitalArea& area, int traceIndex, int k, int* y) {
  if (traceIndex < 0 || traceIndex >= area.traceCount || !area.traces[traceIndex]) return 1;
  const int visibleRow = k + area.traces[traceIndex]->row - area.topRow;
  if (visibleRow < 0) return -1;
  *y = area.rowAxis.deviceEnd - (g_rowHeight * visibleRow + g_rowHeight / 2);
  return *y - g_rowHeight < area.rowAxis.deviceStart ? 1 : 0;
}

int DigitalTraceSpan(const DigitalArea& area, int traceIndex, int* upperY, int* lowerY) {
  if (traceIndex < 0 || traceIndex >= area.traceCount || !area.traces[traceIndex]) return 1;
  const DigitalTrace& t = *area.traces[traceIndex];
  const int first = std::max(area.topRow - t.row, 0);
  if (first >= t.height) return -1;
  int y = 0;
  if (DigitalRowY(area, traceIndex, first, &y) != 0) return 1;
  *upperY = y;
  // Rows are followed until one no longer fits. With row height 16 and centres 360, 344 and 328,
  // *upperY is 360 and *lowerY is 328 - 16 + 1 = 313.
  int last = y;
  for (int k = first + 1; k < t.height && DigitalRowY(area, traceIndex, k, &y) == 0; ++k) last = y;
  *lowerY = last - g_rowHeight + 1;
  return 0;
}

int DigitalAreaRowAt(const DigitalArea& area, int y, int* traceIndex, int* rowInTrace) {
  const int upper = area.rowAxis.deviceEnd;
  if (y > upper) return -1;
  if (y < area.rowAxis.deviceStart) return 1;
  // Division truncates toward zero, so the half row above the first centre also counts as row 0:
  // with upper 400 and height 16, y 395 gives -3 / 16 = 0, and y 376 gives 1.
  const int r = (upper - g_rowHeight / 2 - y) / std::max(g_rowHeight, 1);
  if (r < 0) return -1;
  for (int i = std::max(area.firstTrace, 0); i < area.traceCount; ++i) {
    const DigitalTrace* t = area.traces[i];
    if (!t) continue;
    const int k = r + area.topRow - t->row;
    if (k >= 0 && k < t->height) {
      *traceIndex = i;
      *rowInTrace = k;
      return 0;
    }
  }
  return 1;
}

void DigitalAreaRenumber(int plotIndex) {
  Plot* p = CurrentPlotData()->plots[plotIndex];
  if (!p || !p->digital) return;
  DigitalArea& area = *p->digital;
  // An empty slot still uses up its number, so a trace's row equals its slot index.
  for (int i = 0; i < area.traceCount; ++i)
    if (area.traces[i]) area.traces[i]->row = i;
  area.totalRows = area.traceCount;
}

int DigitalXToDevice(int plotIndex, double x, int* deviceX) {
  const Plot* p = CurrentPlotData()->plots[plotIndex];
  const PlotAxis& a = *p->xAxis;
  double start = a.worldStart, end = a.worldEnd;
  double d = a.deviceStart;
  if (start != end) {
    if (a.logScale == 1) {
      // A range of negative values is mirrored onto the positive ones.
      if (start < 0) {
        x = -x;
        start = -start;
        end = -end;
      }
      x = x <= 0 ? -1e30 : std::log(x);
      start = std::log(start);
      end = std::log(end);
    }
    // On a logarithmic axis from 1 to 100 over device 0 to 200, x = 10 lands halfway, at 100.
    d = a.deviceStart + (x - start) * (a.deviceEnd - a.deviceStart) / (end - start);
  }
  // Far outside the axis only the side matters.
  if (std::isnan(d)) d = -1e9;
  // The clamp precedes the cast because converting a double outside int's range is undefined.
  d = std::clamp(std::floor(d + 0.5), -1e9, 1e9);
  *deviceX = static_cast<int>(d);
  return *deviceX;
}
