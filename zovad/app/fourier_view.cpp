// The Fourier view of a plot group (see the header). The group's x axis
// keeps its settings in its saved fields while the view is on, each y axis
// its range mode, log flag, user range and user unit; the x variable keeps
// its text in its extraText and its unit letter beside it.
#include "zovad/app/fourier_view.h"

#include <cassert>
#include <cstdlib>
#include <tuple>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/primitives.h"
#include "zovad/app/current_document.h"
#include "zovad/app/section_set_release.h"
#include "zovad/app/trace_reevaluate.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/fourier_transform.h"
#include "zovad/data/trace_ranges.h"
#include "zovad/data/trace_values.h"

namespace {

constexpr char kNoMemoryForFourier[] = "Not enough memory for Fourier.  Action aborted!";
constexpr char kCannotReevaluate[] = "Cannot reevaluate all traces";

Plot* PlotAt(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount) return nullptr;
  return w->plots[plotIndex];
}

// Calls f on every y axis of the plots that share the x axis of group.
template <typename F>
void ForEachGroupYAxis(const Plot& group, F f) {
  PlotWindowData* w = CurrentPlotData();
  for (int p = 0; p < w->plotCount; ++p) {
    Plot* plot = w->plots[p];
    if (!plot || plot->xAxis != group.xAxis) continue;
    for (int k = 0; k < plot->yAxisCount; ++k) f(p, k, *plot->yAxes[k]);
  }
}

bool FirstSectionIsAc() { return DataFirstSectionIsAc(CurrentDocument()); }

// The x axis settings the Fourier view replaces, and the fields that keep
// them meanwhile, in the same order.
auto XAxisSettings(PlotAxis& x) {
  return std::tie(x.rangeMode, x.logScale, x.userMin, x.userMax, x.unit, x.rangeMin, x.rangeMax);
}
auto SavedXAxisSettings(PlotAxis& x) {
  return std::tie(x.savedRangeMode, x.savedLogScale, x.savedUserMin, x.savedUserMax, x.savedUnit, x.savedRangeMin,
                  x.savedRangeMax);
}

void SaveXAxis(PlotAxis& x) { SavedXAxisSettings(x) = XAxisSettings(x); }
void RestoreXAxis(PlotAxis& x) { XAxisSettings(x) = SavedXAxisSettings(x); }

// A y axis goes linear and automatic for the spectrum; its own settings are
// kept in its saved fields.
void SaveAndFreeYAxis(PlotAxis& y) {
  y.savedLogScale = y.logScale;
  y.savedRangeMode = y.rangeMode;
  y.savedUserMin = y.userMin;
  y.savedUserMax = y.userMax;
  y.savedUnit = y.userUnit;
  y.logScale = 0;
  if (y.rangeMode == kRangeManual) y.rangeMode = kRangeAuto;
}

void RestoreYAxis(PlotAxis& y) {
  if (y.traceCount > 0) y.rangeMode = y.savedRangeMode == kRangeNone ? kRangeAuto : y.savedRangeMode;
  else y.rangeMode = kRangeNone;
  y.logScale = y.savedLogScale;
  y.userMin = y.savedUserMin;
  y.userMax = y.savedUserMax;
  y.userUnit = y.savedUnit;
}

// The x variable follows the x data in use: its count, no values until
// they are asked for again.
void XVariableFollow(PlotTrace& xVariable, const XValueList& list) {
  TraceValuesRelease(xVariable.values);
  xVariable.values = nullptr;
  TraceValuesChanged();
  xVariable.pointCount = list.Count();
}

}  // namespace

bool PlotGroupTracesRecompute(int plotIndex) {
  Plot* group = PlotAt(plotIndex);
  if (!group) return false;
  bool all = true;
  ForEachGroupYAxis(*group, [&](int, int, PlotAxis& y) {
    for (int t = 0; t < y.traceCount; ++t) {
      PlotTrace* trace = y.traces[t];
      double lo, hi;
      TraceValuesRelease(trace->values);
      trace->values = nullptr;
      TraceValuesChanged();
      all = all && TraceComputeValues(trace, nullptr, 0, 1) != nullptr &&
            TraceGetRange(trace, 1, &lo, &hi, group->xAxis, group->xVariable) != 0;
    }
  });
  return all;
}

int FourierOn(int plotIndex, int keep) {
  Plot* group = PlotAt(plotIndex);
  XAxisData* xData = group ? AxisXData(group->xAxis) : nullptr;
  PlotTrace* xVariable = group ? group->xVariable : nullptr;
  char* savedText = xVariable ? PlotStrDup(xVariable->text ? xVariable->text : "") : nullptr;
  // The grid and the twiddles first, so that a failure changes nothing.
  if (!xData || !savedText || group->xAxis->xMode == kXModeFourier || !FourierResampleGrid(xData) ||
      !FourierTwiddles(FirstSectionIsAc())) {
    if (xData && xData->xFourier && group->xAxis->xMode != kXModeFourier) {
      SectionSetRelease(xData->xFourier, xData);
      xData->xFourier = nullptr;
    }
    std::free(savedText);
    ShowMessage(kNoMemoryForFourier);
    return 0;
  }
  PlotAxis& x = *group->xAxis;
  if (!keep) SaveXAxis(x);
  ForEachGroupYAxis(*group, [](int, int, PlotAxis& y) { SaveAndFreeYAxis(y); });

  x.xMode = kXModeFourier;
  SectionSetRelease(xData->xInUse, nullptr);
  xData->xInUse = xData->xFourier;
  XVariableFollow(*xVariable, *xData->xInUse);
  std::free(xVariable->extraText);
  xVariable->extraText = savedText;
  xVariable->savedUnitLetter = xVariable->unitLetter;
  const bool ac = FirstSectionIsAc();
  std::free(xVariable->text);
  xVariable->text = PlotStrDup(ac ? "Time" : "Frequency");
  xVariable->unitLetter = ac ? 's' : 'H';

  x.fourierLimit = xData->xFourier->Count() * xData->frequencyStep * 0.5;
  x.userMin = x.fullMin = 0;
  x.userMax = x.fullMax = x.fourierLimit;
  x.unit = xVariable->unitLetter;
  x.rangeMode = kRangeAuto;
  bool ok = xVariable->text != nullptr && PlotComputeAxisLayout(&x, &group->xVariable, xVariable, 0) != 0;
  if (ok && !keep) ok = PlotReevaluateTraces(plotIndex) != 0;
  if (!ok) {
    ShowMessage(kNoMemoryForFourier);
    return 0;
  }
  return 1;
}

void FourierOff(int plotIndex, int rebuild) {
  Plot* group = PlotAt(plotIndex);
  XAxisData* xData = group ? AxisXData(group->xAxis) : nullptr;
  if (!xData || group->xAxis->xMode != kXModeFourier) return;
  PlotAxis& x = *group->xAxis;
  PlotTrace* xVariable = group->xVariable;
  x.xMode = kXModeNormal;
  XValueList* grid = xData->xFourier;
  SectionSetRelease(grid, nullptr);
  xData->xFourier = nullptr;
  SectionSetRelease(xData->xInUse, nullptr);
  xData->xInUse = xData->xSaved;
  if (xData->xInUse) XVariableFollow(*xVariable, *xData->xInUse);
  if (xVariable->extraText) {
    std::free(xVariable->text);
    xVariable->text = xVariable->extraText;
    xVariable->extraText = nullptr;
    xVariable->unitLetter = xVariable->savedUnitLetter;
  }
  RestoreXAxis(x);
  PlotComputeAxisLayout(&x, &group->xVariable, xVariable, x.savedLogScale);
  if (!rebuild) return;
  ForEachGroupYAxis(*group, [](int, int, PlotAxis& y) { RestoreYAxis(y); });
  if (!PlotReevaluateTraces(plotIndex)) ShowMessage(kCannotReevaluate);
}
