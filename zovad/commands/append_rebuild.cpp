// The current plot window around File Append (see the header).
#include "zovad/commands/append_rebuild.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/fourier_view.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/trace_reevaluate.h"
#include "zovad/app/viewer_document.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/expression/text_helpers.h"
#include "zovad/live/live_update.h"

namespace {

bool InFourier(const Plot& p) { return p.xAxis && p.xAxis->xMode == kXModeFourier; }
bool InPerformance(const Plot& p) { return p.xAxis && p.xAxis->performance; }

// The x variable is the sweep, the first variable of the data: it follows
// the merged x values as they are; another one is an expression of its own.
bool XVariableIsSweep(const DUzavuZer& doc, const PlotTrace& xVariable) {
  return !doc.analogTable.empty() && doc.analogTable[0].names && !doc.analogTable[0].names->empty() &&
         xVariable.text && StrEqualNoCase(xVariable.text, (*doc.analogTable[0].names)[0].c_str());
}

// With analog data, the window's file x range: the span of the x starts and
// x ends of all loaded sections, as when the data was attached.
void FileXRangeFollow(PlotWindowData& w, const DUzavuZer& doc) {
  if (doc.sections.empty() || PlotKind(doc) == kPlotDigitalOnly) return;
  SectionsXSpan(doc, &w.fileXMin, &w.fileXMax);
}

// Group start g made current, with its x variable over its x data in use.
// false when a text of the group no longer compiles.
bool RebuildGroup(PlotWindowData& w, const DUzavuZer& doc, int g) {
  Plot& group = *w.plots[g];
  w.currentPlot = static_cast<std::int16_t>(g);
  const XAxisData* xData = AxisXData(group.xAxis);
  if (!XVariableIsSweep(doc, *group.xVariable) && group.xVariable->text && group.xVariable->text[0]) {
    // An expression made for the old sections: made again, with the group's traces.
    const std::string text = group.xVariable->text;
    return XAxisSetVariable(text.c_str(), kAxisRequestUnchecked) != 0;
  }
  TraceValuesRelease(group.xVariable->values);
  group.xVariable->values = nullptr;
  TraceValuesChanged();
  group.xVariable->pointCount = xData && xData->xInUse ? xData->xInUse->Count() : doc.mergedX.Count();
  group.xVariable->dataWord =
      static_cast<std::int16_t>(xData && xData->xInUse ? xData->xInUse->direction : doc.mergedX.direction);
  group.xVariable->sourceRowCount = doc.sections.empty() ? 0 : doc.sections[0]->analogRows;
  // Digital data gives the x variable the span of the sections as its range.
  if (!doc.sections.empty() && PlotKind(doc) != kPlotAnalog)
    SectionsXSpan(doc, &group.xVariable->cachedMin, &group.xVariable->cachedMax);
  RebuiltTraces rebuilt;
  if (!rebuilt.Make(g)) return false;
  // More sections give more traces: the count is expected to change.
  rebuilt.Install();
  PlotComputeAxisLayout(group.xAxis, &group.xVariable, group.xVariable, group.xAxis->logScale);
  return true;
}

}  // namespace

void SaveTemporaryDisplay(AppendSavedState* saved) {
  *saved = AppendSavedState{};
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    if (!p || !p->xAxis || PlotTraceTotal(p) <= 0 || p->xAxis->rangeMode != kRangeManual) continue;
    saved->xRange = true;
    saved->plotIndex = i;
    saved->minimum = p->xAxis->worldStart;
    saved->maximum = p->xAxis->worldEnd;
    saved->userMin = p->xAxis->userMin;
    saved->userMax = p->xAxis->userMax;
    saved->userUnit = p->xAxis->userUnit;
    break;
  }
  const int current = w->currentPlot;
  for (int i = 0; i < w->plotCount; ++i) {
    Plot* p = w->plots[i];
    if (!p || PlotTraceTotal(p) <= 0 || (!InFourier(*p) && !InPerformance(*p))) continue;
    if (!saved->temporaryDisplay) {
      // Without the saved display the views could not come back: they stay.
      if (DisplayReplaceByCapture(kTemporaryDisplay) != 0) return;
      saved->temporaryDisplay = true;
    }
    // The view belongs to the plot's group: it ends from the group's first plot.
    int first = i, last = i;
    PlotGetGroup(i, &first, &last);
    w->currentPlot = static_cast<std::int16_t>(first);
    if (InPerformance(*p)) PerformanceAnalysisEnd();
    else FourierOff(first, 0);
  }
  w->currentPlot = static_cast<std::int16_t>(std::clamp(current, 0, std::max(w->plotCount - 1, 0)));
}

int RebuildPlots() {
  PlotWindowData* w = CurrentPlotData();
  const DUzavuZer* doc = CurrentDocument();
  if (!w || !doc || w->plotCount <= 0) return 0;
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    if (p && p->startsGroup && p->xAxis &&
        (InPerformance(*p) || InFourier(*p) || p->xAxis->xMode == kXModeHistogram))
      return DisplayReconfigure() == 0 ? 2 : 0;
  }
  const int current = w->currentPlot;
  FileXRangeFollow(*w, *doc);
  int result = 1;
  for (int g = 0; g < w->plotCount; ++g) {
    const Plot* p = w->plots[g];
    if (!p || !p->startsGroup || !p->xAxis || !p->xVariable) continue;
    if (!RebuildGroup(*w, *doc, g)) result = 0;
  }
  w->currentPlot = static_cast<std::int16_t>(std::clamp(current, 0, w->plotCount - 1));
  return result;
}

void SetUpPlotWindowAfterAppend(const AppendSavedState& saved, bool appended) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0) return;
  if (saved.xRange && saved.plotIndex < w->plotCount && w->plots[saved.plotIndex]) {
    const int current = w->currentPlot;
    w->currentPlot = static_cast<std::int16_t>(saved.plotIndex);
    XAxisSetRange(saved.userMin, saved.userMax, saved.userUnit, kAxisRequestUnchecked);
    w->currentPlot = static_cast<std::int16_t>(std::clamp(current, 0, w->plotCount - 1));
  }
  if (saved.temporaryDisplay) {
    ApplyDisplay(kTemporaryDisplay, 1, 0);
    DisplayDelete(kTemporaryDisplay);
  } else if (appended) {
    RebuildPlots();
  }
  Plot* first = w->plots[0];
  if (first && first->window) {
    PlotWindowLayout();
    if (const DUzavuZer* doc = CurrentDocument()) SetUpMessageSummary(first->window, *doc, true);
    else first->window->Invalidate();
  }
}
