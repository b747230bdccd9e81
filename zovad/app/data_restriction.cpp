// Data restriction (see the header). The restricted list is made for as
// many values as the document has analog rows, plus the two interval ends,
// and becomes both the x data in use and the saved x data of the group.
#include "zovad/app/data_restriction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "zovad/app/current_document.h"
#include "zovad/app/section_set_release.h"
#include "zovad/app/viewer_document.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/text_helpers.h"

namespace {

constexpr char kTooFewPoints[] = "number of data points is insufficient in the specified range";
constexpr char kNoMemoryToSet[] = "insufficient memory...unable to set data range";
constexpr char kNoMemoryToRestrict[] = "insufficient memory...unable to restrict data range";
constexpr char kDisplayReset[] = "insufficient memory...display will be reset";
constexpr double kWhole = 1e30;

Plot* CurrentGroupPlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

// Index of the merged value nearest to v: scanning from the start, the
// first value nearer to v than its successor; the last one when none is.
std::size_t NearestIndex(const XValues& x, double v) {
  for (std::size_t i = 0; i + 1 < x.size(); ++i)
    if (std::fabs(x[i] - v) < std::fabs(x[i + 1] - v)) return i;
  return x.size() - 1;
}

// Points xInUse and xSaved of the record at list, releasing what they held.
void ReferToList(XAxisData& xData, XValueList* list) {
  SectionSetRelease(xData.xInUse, nullptr);
  xData.xInUse = nullptr;
  SectionSetRelease(xData.xSaved, nullptr);
  xData.xSaved = nullptr;
  xData.xInUse = xData.xSaved = list;
}

// The x variable over the x data in use again, as the plain sweep variable:
// one code list that reads data variable 0, the sweep variable's name and
// unit letter (the axis title and unit then say what the values are), its
// count, values computed when asked for. When the new code list or text
// cannot be made the old one stays.
void XVariableFollow(Plot& group, const XValueList& list) {
  PlotTrace& x = *group.xVariable;
  const char* name = SweepName(CurrentDocument());
  if (name && (!x.text || !StrEqualNoCase(x.text, name))) {
    if (char* text = PlotStrDup(name)) {
      std::free(x.text);
      x.text = text;
      x.unitLetter = VariableUnitLetter(name);
    }
  }
  const bool plain = x.codeListCount == 1 && x.codeLists && x.codeLists[0] && x.codeLists[0][0] == 0 &&
                     x.codeLists[0][1] == kCodeEnd;
  if (!plain) {
    auto** lists = static_cast<std::int32_t**>(PlotAlloc(sizeof(std::int32_t*)));
    auto* code = static_cast<std::int32_t*>(PlotAlloc(2 * sizeof(std::int32_t)));
    if (lists && code) {
      code[0] = 0;
      code[1] = kCodeEnd;
      lists[0] = code;
      for (int i = 0; i < x.codeListCount; ++i) std::free(x.codeLists[i]);
      std::free(x.codeLists);
      x.codeLists = lists;
      x.codeListCount = 1;
    } else {
      std::free(lists);
      std::free(code);
    }
  }
  TraceValuesRelease(x.values);
  x.values = nullptr;
  TraceValuesChanged();
  x.pointCount = list.Count();
}

void GroupLayout(Plot& group) {
  PlotComputeAxisLayout(group.xAxis, &group.xVariable, group.xVariable, group.xAxis->logScale);
}

// The analog rows of every loaded section (digital-only ones have none).
std::size_t AnalogRows(const DUzavuZer& doc) {
  std::size_t rows = 0;
  for (const DataSection* s : doc.sections) rows += static_cast<std::size_t>(std::max(s->analogRows, 0));
  return rows;
}

bool XVariableIsSweep(const DUzavuZer& doc, const PlotTrace& xVariable) {
  return !doc.analogTable.empty() && doc.analogTable[0].names && !doc.analogTable[0].names->empty() &&
         xVariable.text && StrEqualNoCase(xVariable.text, (*doc.analogTable[0].names)[0].c_str());
}

}  // namespace

int XAxisRestrictData(double low, double high, int kind, int redisplay) {
  DUzavuZer* doc = CurrentDocument();
  Plot* group = CurrentGroupPlot();
  XAxisData* xData = group ? AxisXData(group->xAxis) : nullptr;
  static const XValues kNoValues;
  const XValues& merged = doc ? doc->mergedX.values : kNoValues;
  if (!doc || !xData || AnalogRows(*doc) == 0 || merged.empty()) return 1;
  const bool whole = low == -kWhole && high == kWhole;
  if (whole) {
    low = std::min(merged.front(), merged.back());
    high = std::max(merged.front(), merged.back());
  }
  if (kind != kRestrictApplyUnchecked && NearestIndex(merged, low) == NearestIndex(merged, high)) {
    ShowMessage(kTooFewPoints);
    return 1;
  }
  auto* list = new (std::nothrow) XValueList;
  bool made = list != nullptr;
  if (made) {
    try {
      list->values.Own().reserve(AnalogRows(*doc) + 2);
    } catch (const std::bad_alloc&) {
      made = false;
    }
  }
  if (!made) {
    delete list;
    ShowMessage(whole ? kNoMemoryToSet : kNoMemoryToRestrict);
    return 1;
  }
  if (kind == kRestrictTest) {
    delete list;
    return 0;
  }
  const double oldLow = xData->restrictLow, oldHigh = xData->restrictHigh;
  const std::int32_t oldRestricted = xData->restricted;
  ReferToList(*xData, list);
  RestrictXData(low, high);
  XVariableFollow(*group, *list);
  GroupLayout(*group);
  xData->restrictLow = low;
  xData->restrictHigh = high;
  xData->restricted = 1;
  if (!redisplay) return 0;
  // The window is rebuilt from a display of itself, which applies the
  // restriction again: the group's records are looked up afresh after it.
  const int rebuilt = DisplayReconfigure();
  group = CurrentGroupPlot();
  xData = group ? AxisXData(group->xAxis) : nullptr;
  if (!xData) return 0;
  if (rebuilt == 0) {
    group->xAxis->fullMin = low;
    group->xAxis->fullMax = high;
    return 0;
  }
  // Back to the loaded data as a whole.
  ShowMessage(kDisplayReset);
  xData->restrictLow = oldLow;
  xData->restrictHigh = oldHigh;
  xData->restricted = oldRestricted;
  ReferToList(*xData, &doc->mergedX);
  XVariableFollow(*group, doc->mergedX);
  GroupLayout(*group);
  return 0;
}

void RestrictXData(double low, double high) {
  DUzavuZer* doc = CurrentDocument();
  Plot* group = CurrentGroupPlot();
  XAxisData* xData = group ? AxisXData(group->xAxis) : nullptr;
  // Filling the document's own list would empty the values it is filled from.
  if (!doc || !xData || !xData->xInUse || xData->xInUse == &doc->mergedX) return;
  const MergedXValues& merged = doc->mergedX;
  XValueList& out = *xData->xInUse;
  out.direction = merged.direction;
  std::vector<double>& values = out.values.Own();
  values.clear();
  if (merged.Count() <= 1) {
    out.values = merged.values;
    return;
  }
  // The interval clipped to the data and put in the list's direction.
  const double first = merged.values.front(), last = merged.values.back();
  low = std::clamp(low, std::min(first, last), std::max(first, last));
  high = std::clamp(high, std::min(first, last), std::max(first, last));
  if (low > high) std::swap(low, high);
  const double start = merged.direction < 0 ? high : low;
  const double end = merged.direction < 0 ? low : high;
  auto atOrPastStart = [&](double v) { return merged.direction < 0 ? v <= start : v >= start; };
  auto pastEnd = [&](double v) { return merged.direction < 0 ? v < end : v > end; };
  for (double v : merged.values) {
    if (v >= kMissingLimit || !atOrPastStart(v)) continue;
    if (pastEnd(v)) break;
    values.push_back(v);
  }
  if (!XVariableIsSweep(*doc, *group->xVariable)) return;
  if (values.empty() || values.front() != start) values.insert(values.begin(), start);
  if (values.back() != end) values.push_back(end);
}
