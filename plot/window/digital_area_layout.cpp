// The layout and scroll position of a plot's digital rows.
#include "plot/window/digital_area_layout.h"

#include <algorithm>

#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"

void DigitalAreaLayout(DigitalArea& area, const Plot& plot, int rowHeight) {
  rowHeight = std::max(rowHeight, 1);
  area.rowsTotal = std::max((plot.top - plot.bottom - rowHeight / 2 - 2) / rowHeight - 1, 0);
  const int upper = plot.top - rowHeight / 2 - 1;
  int lower;
  if (plot.digitalMode == kPlotDigitalOnly) {
    area.rows = area.rowsTotal;
    lower = plot.bottom + rowHeight / 2 + 1;
  } else {
    area.rows = std::max((area.percent * area.rowsTotal - 50) / 100, 1);
    lower = upper - (area.rows + 1) * rowHeight;
  }
  PlotAxis& axis = area.rowAxis;
  axis.deviceStart = lower;
  axis.deviceEnd = upper;
  axis.divisions = 1;
  axis.worldStart = axis.rangeMin = axis.userMin = 0;
  axis.worldEnd = axis.rangeMax = axis.userMax = area.rows;
}

int DigitalAreaSetTop(DigitalArea& area, int top) {
  if (top == 0) {
    const int wasSet = area.topRow != 0 || area.firstTrace != 0 || area.rowOffset != 0;
    area.topRow = area.firstTrace = area.rowOffset = 0;
    return wasSet;
  }
  if (top == area.topRow) return 0;
  for (int t = 0; t < area.traceCount; ++t) {
    const DigitalTrace* trace = area.traces[t];
    if (!trace || top < trace->row || top >= trace->row + trace->height) continue;
    area.topRow = top;
    area.firstTrace = t;
    area.rowOffset = top - trace->row;
    return 1;
  }
  return -1;
}
