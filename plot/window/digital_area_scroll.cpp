// Scrolling and partial redraw of the digital rows.
#include "plot/window/digital_area_scroll.h"

#include "plot/model/digital_rows.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/digital_drawing.h"
#include "plot/render/primitives.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/plot_redraw.h"

namespace {

// The plot drawn again after its rows moved, in one drawing level. The
// whole plot band rather than the digital part alone: the cursor lines and
// a zoom band are drawn in invert mode across the plot, and drawing them
// again over a partly erased plot would remove them from the other part.
void RedrawAfterScroll(int plotIndex) {
  PlotCanvas* canvas = CurrentCanvas();
  if (canvas) canvas->BeginPaint(nullptr);
  PlotEraseArea(plotIndex);
  PlotDraw(1, plotIndex, 2);
  if (canvas) canvas->EndPaint(0);
}

}  // namespace

int DigitalAreaScrollAndRedraw(int plotIndex, int code, int amount) {
  if (DigitalAreaScroll(plotIndex, code, amount) <= 0) return 0;
  RedrawAfterScroll(plotIndex);
  return 1;
}

int DigitalAreaScrollTo(int plotIndex, int top) { return DigitalAreaScrollAndRedraw(plotIndex, kDigitalToRow, top); }

int DigitalScrollClick(int plotIndex, int x, int y) {
  const PlotWindowData* w = CurrentPlotData();
  const Plot* p = w ? w->plots[plotIndex] : nullptr;
  if (!p || !p->digital) return 0;
  const DigitalArea& area = *p->digital;
  const int rowHeight = DigitalRowHeight();
  const int upper = area.rowAxis.deviceEnd, lower = area.rowAxis.deviceStart;
  if (area.totalRows <= area.rows || x > w->device->charWidth || y < lower || y > upper - rowHeight / 2) return 0;
  int direction = 0;
  if (y > upper - rowHeight - rowHeight / 2)
    direction = -1;
  else if (y < lower + rowHeight)
    direction = 1;
  if (direction == 0 ||
      DigitalAreaScroll(plotIndex, direction < 0 ? kDigitalRowsUp : kDigitalRowsDown, 1) <= 0)
    return 0;
  RedrawAfterScroll(plotIndex);
  return direction;
}

int DigitalRedrawFrom(int plotIndex, int traceIndex) {
  const Plot* p = CurrentPlotData()->plots[plotIndex];
  if (!p || !p->digital) return 0;
  const DigitalArea& area = *p->digital;
  // Rows past the end (traces went) move up to it first.
  if (area.topRow > area.totalRows - area.rows && DigitalAreaScroll(plotIndex, kDigitalToEnd, 0) > 0) {
    RedrawAfterScroll(plotIndex);
    return 0;
  }
  int y = 0;
  for (int i = traceIndex < area.firstTrace ? area.firstTrace : traceIndex;
       i < area.traceCount && DigitalTraceY(area, i, &y) == 0; ++i)
    DigitalRowDraw(plotIndex, i, y, 1);
  return 0;
}
