// Row metrics and row positions of the digital part.
#include "plot/model/digital_rows.h"

#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"

namespace {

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
  if (t->row + t->height - 1 < area.topRow) return -1;
  *y = (area.topRow - t->row) * g_rowHeight + area.rowAxis.deviceEnd - g_rowHeight / 2;
  return *y - g_rowHeight < area.rowAxis.deviceStart ? 1 : 0;
}
