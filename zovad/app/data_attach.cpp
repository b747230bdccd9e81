// Attaching the document's data to the current plot window (see the header).
#include "zovad/app/data_attach.h"

#include <algorithm>
#include <new>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/window_layout.h"
#include "zovad/app/viewer_document.h"
#include "zovad/expression/function_table.h"

namespace {

// The x variable: the first variable over the merged x values.
PlotTrace* XVariableNew(const DUzavuZer& document) {
  PlotTrace* t = TraceNew();
  if (!t) return nullptr;
  const char* name = SweepName(&document) ? SweepName(&document) : "";
  t->kind = 1;
  t->text = PlotStrDup(name);
  t->codeLists = static_cast<std::int32_t**>(PlotAlloc(sizeof(std::int32_t*)));
  if (t->codeLists) t->codeLists[0] = static_cast<std::int32_t*>(PlotAlloc(2 * sizeof(std::int32_t)));
  if (!t->text || !t->codeLists || !t->codeLists[0]) {
    // The count is made to match what was really allocated before the trace is freed: 0 when the
    // array exists without its code list, 1 when the list exists and only the text failed.
    if (t->codeLists && !t->codeLists[0]) t->codeListCount = 0;
    else if (t->codeLists) t->codeListCount = 1;
    TraceFree(t);
    return nullptr;
  }
  t->codeListCount = 1;
  // The whole program of the x variable: read data variable 0, then stop.
  t->codeLists[0][0] = 0;
  t->codeLists[0][1] = kCodeEnd;
  t->unitLetter = VariableUnitLetter(name);
  // Only the first section's row count is taken, and 0 when nothing is loaded.
  t->sourceRowCount = document.sections.empty() ? 0 : document.sections[0]->analogRows;
  return t;
}

void DataKinds(const DUzavuZer& document, bool* analog, bool* digital) {
  *analog = *digital = false;
  // A section that is neither purely digital nor purely analog sets both flags; with no sections
  // both stay false.
  for (const DataSection* s : document.sections) {
    *analog = *analog || s->dataType != kDataDigital;
    *digital = *digital || s->dataType != kDataAnalog;
  }
}

}  // namespace

void SectionsXSpan(const DUzavuZer& document, double* low, double* high) {
  *low = kRangeStart;
  *high = -kRangeStart;
  // Both ends enter both comparisons, so a descending sweep works too: start 5 and end 1 give low
  // 1 and high 5. Without sections the span stays inverted, low above high.
  for (const DataSection* s : document.sections) {
    *low = std::min({*low, s->sweepStart, s->sweepEnd});
    *high = std::max({*high, s->sweepStart, s->sweepEnd});
  }
}

int PlotKind(const DUzavuZer& document) {
  bool analog = false, digital = false;
  DataKinds(document, &analog, &digital);
  // A document without sections has neither flag set and so falls through to the analog kind.
  return analog && digital ? kPlotBoth : digital ? kPlotDigitalOnly : kPlotAnalog;
}

Plot* PlotWindowAttachData(DUzavuZer& document, int windowArgument, bool withWindow) {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return nullptr;
  // The window's layout asks the x variable's range more than once.
  const TraceRangesOnce rangesOnce;
  const int sections = static_cast<int>(document.sections.size());
  // With 40 sections, 2 x 40 = 80 stays under the analog minimum of 100 but exceeds the digital
  // minimum of 75, so the limits become 100 and 80.
  w->maxTracesPerAxis = static_cast<std::int16_t>(std::max(kMinTracesPerAxis, 2 * sections));
  w->maxDigitalTraces = static_cast<std::int16_t>(std::max(kMinDigitalTraces, 2 * sections));
  auto* xAxis = new (std::nothrow) PlotAxis(nullptr);
  PlotTrace* xVariable = XVariableNew(document);
  // The axis data gets the address of the document's own merged list, not a copy of its values.
  if (xAxis) xAxis->dataLink = new (std::nothrow) XAxisData(&document.mergedX);
  if (!xAxis || !xAxis->dataLink || !xVariable) {
    delete xAxis;
    TraceFree(xVariable);
    return nullptr;
  }
  xAxis->rangeMode = kRangeAuto;
  xAxis->xMode = kXModeNormal;
  xAxis->performance = 0;
  xAxis->digitalNameSize = 8;
  bool analog = false, digital = false;
  DataKinds(document, &analog, &digital);
  if (analog) {
    xVariable->pointCount = document.mergedX.Count();
    xVariable->dataWord = static_cast<std::int16_t>(document.mergedX.direction);
    const DataFileEntry* live = DataFirstLimitedFile(document);
    w->dataLimited = static_cast<std::int16_t>(live ? live->autoUpdate : 0);
    SectionsXSpan(document, &w->fileXMin, &w->fileXMax);
  } else {
    xVariable->pointCount = 0;
    xVariable->dataWord = 1;
  }
  // Runs for mixed data as well as digital-only data, so the cached x range then starts as the
  // span of the sections' sweeps.
  if (digital) SectionsXSpan(document, &xVariable->cachedMin, &xVariable->cachedMax);
  w->currentPlot = 0;
  w->plotCount = 1;
  const char* title = sections > 0 ? document.sections[0]->circuitName.c_str() : "";
  Plot* plot = PlotCreate(xAxis, xVariable, PlotKind(document), 1, withWindow ? 0 : 1, title, windowArgument);
  if (!plot) {
    // With the count back at 0, index 0 is out of range for lookups that test it against the
    // count. The axis and x variable still belong to this function here and are released with it.
    w->plotCount = 0;
    delete xAxis;
    TraceFree(xVariable);
    return nullptr;
  }
  w->plots[0] = plot;
  if (withWindow && plot->window) {
    PlotWindowLayout();
    // The plot's present x variable is passed as the new one too, so the layout runs without
    // replacing it.
    PlotComputeAxisLayout(xAxis, &plot->xVariable, plot->xVariable, xAxis->logScale);
  }
  return plot;
}
