// Drawing the digital part of a plot.
#include "plot/model/plot_host.h"
#include "plot/render/digital_drawing.h"

#include <strings.h>

#include <algorithm>

#include "plot/model/axis_layout.h"
#include "plot/model/digital_rows.h"
#include "plot/model/plot_records.h"
#include "plot/render/digital_row_drawing.h"
#include "plot/render/draw_hooks.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/trace_selection.h"

namespace {

// Trace colours by state 0 1 X R F Z, and 6 and 7 (not occurring).
constexpr int kStateColors[8] = {1, 1, 2, 4, 4, 3, 0, 0};

// Writes a reason for not drawing the rows, centred under the x axis.
void WriteReason(const Plot& p, unsigned textId) {
  const PlotDevice& d = CurrentDevice();
  const int x = (p.xAxis->deviceStart + p.xAxis->deviceEnd) / 2;
  const int y = std::min((p.digital->rowAxis.deviceStart + p.bottom - d.charHeight) / 2, d.height - d.charHeight / 2);
  PlotText(GetErrorText(textId), x, y, 3, 3, 7);
}

}  // namespace

int DigitalStateColor(std::int32_t state) { return state >= 8 ? 0 : kStateColors[state & 7]; }

void DigitalPartDraw(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  if (!p || !p->digital || p->digitalMode == 0 || !p->xAxis) return;
  DigitalArea& area = *p->digital;
  if (w->plotCount > 1 && p->digitalMode == kPlotDigitalOnly && w->currentPlot == plotIndex)
    PlotText("SEL>>", 0, p->bottom, 3, 0, 7);  // at the left edge on the bottom line
  const char* xName = p->xVariable ? p->xVariable->text : nullptr;
  if (p->xAxis->xMode == kXModeFourier) {
    WriteReason(*p, kTextDigitalFourier);
  } else if (xName && strcasecmp(xName, "Time") == 0) {
    int y = 0;
    for (int i = std::max(area.firstTrace, 0); i < area.traceCount && DigitalTraceY(area, i, &y) == 0; ++i)
      DigitalRowDraw(plotIndex, i, y, 1);
  } else {
    WriteReason(*p, kTextDigitalNotTime);
  }
  TraceMarksRedraw(plotIndex, 1);
}

void DigitalRowDraw(int plotIndex, int row, int y, int highlight) {
  if (PlotDigitalRowRoutine routine = PlotDigitalRowHook())
    routine(plotIndex, row, y, highlight);
  else
    DigitalTraceRowDraw(plotIndex, row, y, highlight);
}

bool DigitalPartSpan(int plotIndex, int* bottom, int* top) {
  const PlotWindowData* w = CurrentPlotData();
  const Plot* p = w->plots[plotIndex];
  if (!p || !p->digital) return false;
  // Beside an analog area the rows lie above it: what lies below them is
  // the analog part's, which a redraw of the digital part does not bring
  // back.
  const bool alone = p->digitalMode == kPlotDigitalOnly;
  *top = alone ? p->top : p->digital->rowAxis.deviceEnd;
  *bottom = alone ? p->bottom : p->digital->rowAxis.deviceStart;
  return true;
}

void DigitalPartErase(int plotIndex) {
  int bottom = 0, top = 0;
  if (!DigitalPartSpan(plotIndex, &bottom, &top)) return;
  const Plot* p = CurrentPlotData()->plots[plotIndex];
  PlotEraseRect(bottom, p->left, p->right, top);
}

int DigitalNameSizeSet(int redraw, int size) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w ? w->plots[w->currentPlot] : nullptr;
  if (!p || !p->xAxis || p->xAxis->digitalNameSize == size) return 0;
  p->xAxis->digitalNameSize = static_cast<std::int16_t>(size);
  int first = 0, last = 0;
  PlotGetGroup(w->currentPlot, &first, &last);
  Plot* leader = w->plots[first];
  PlotGroupAxisLayout(leader->xAxis, &leader->xVariable, leader->xVariable, leader->xAxis->logScale);
  if (redraw) PlotGroupRescale(w->currentPlot);
  return 1;
}
