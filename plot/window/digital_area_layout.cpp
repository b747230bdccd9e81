// The layout and scroll position of a plot's digital rows.
#include "plot/window/digital_area_layout.h"

#include <algorithm>

#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"

// Fits a plot's digital rows into device space and keeps their scroll position valid.
// DigitalPartLayout measures the rows through DigitalAreaLayout, then sends the old top row back
// through DigitalAreaScroll, which turns a scroll code into a top row, holds it in range and
// passes a changed one to DigitalAreaSetTop. topRow, firstTrace and rowOffset describe one
// position and are stored together there. Layout has to come first, because scrolling reads the
// row count it leaves in the area.
void DigitalAreaLayout(DigitalArea& area, const Plot& plot, int rowHeight) {
  rowHeight = std::max(rowHeight, 1);
  // With top 400, bottom 100 and rows of 16, (300 - 8 - 2) / 16 - 1 gives 17 rows; a plot too low
  // for one row gives 0, not a negative count.
  area.rowsTotal = std::max((plot.top - plot.bottom - rowHeight / 2 - 2) / rowHeight - 1, 0);
  const int upper = plot.top - rowHeight / 2 - 1;
  int lower;
  if (plot.digitalMode == kPlotDigitalOnly) {
    area.rows = area.rowsTotal;
    lower = plot.bottom + rowHeight / 2 + 1;
  } else {
    // At 30 percent of 17 rows, (510 - 50) / 100 gives 4. At least one row is kept, even when
    // rowsTotal is 0.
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
  // Row 0 needs no trace lookup, so the reset also works on an area without traces.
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
    // A trace at row 5 with height 4 holds rows 5 to 8, so top 7 gives rowOffset 2: two of its
    // rows are scrolled off.
    area.rowOffset = top - trace->row;
    return 1;
  }
  return -1;
}

namespace {

// The first row of trace index, the index held to the traces there are.
int RowOfTrace(const DigitalArea& area, int index) {
  index = std::clamp(index, 0, std::max(area.traceCount - 1, 0));
  const DigitalTrace* t = index < area.traceCount ? area.traces[index] : nullptr;
  return t ? t->row : 0;
}

}  // namespace

int DigitalAreaScroll(int plotIndex, int code, int amount) {
  Plot* p = CurrentPlotData()->plots[plotIndex];
  if (!p || !p->digital) return -1;
  DigitalArea& area = *p->digital;
  const int top = area.topRow, visible = area.rows;
  // A page keeps one row of the last page in view.
  const int page = visible < 2 ? amount : amount * (visible - 1);
  int next = 0;
  switch (code) {
    case kDigitalPageUp: next = top - page; break;
    case kDigitalPageDown: next = top + page; break;
    case kDigitalRowsUp: next = top - amount; break;
    case kDigitalRowsDown: next = top + amount; break;
    case kDigitalTracesUp: next = RowOfTrace(area, area.firstTrace - amount); break;
    case kDigitalTracesDown: next = RowOfTrace(area, area.firstTrace + amount); break;
    case kDigitalToEnd: next = area.totalRows - visible; break;
    case kDigitalToRow: next = amount; break;
    case kDigitalToTrace: next = RowOfTrace(area, amount); break;
    case kDigitalShowRow:
      if (amount >= top + visible)
        next = amount + 1 - visible;
      else if (amount < top)
        next = amount;
      else
        next = top;
      break;
    case kDigitalShowTrace: {
      next = top;
      const DigitalTrace* t = amount >= 0 && amount < area.traceCount ? area.traces[amount] : nullptr;
      if (!t) break;
      const int last = t->row + t->height - 1;
      if (last >= top + visible) next = last + 1 - visible;
      // Tested last so that the first row wins: a trace taller than the visible rows is shown from
      // its start, not its end.
      if (t->row < next) next = t->row;
      break;
    }
    default: next = 0; break;
  }
  // The inner max keeps the upper bound from falling below 0 when all rows fit, as clamp needs
  // ordered bounds.
  next = std::clamp(next, 0, std::max(area.totalRows - visible, 0));
  if (next == top) return 0;
  return DigitalAreaSetTop(area, next);
}

void DigitalPartLayout(int plotIndex) {
  Plot* p = CurrentPlotData()->plots[plotIndex];
  if (!p || !p->digital || p->digitalMode == kPlotAnalog) return;
  DigitalArea& area = *p->digital;
  DigitalAreaLayout(area, *p, DigitalRowHeight());
  if (p->digitalMode == kPlotBoth) p->analogTop = area.rowAxis.deviceStart;
  DigitalAreaScroll(plotIndex, kDigitalToRow, area.topRow);
}
