// The axis commands of the current plot (see the header). A refused or
// test request puts back every field it changed; the ranges of the y axes
// computed for the check are computed again after that, so that their
// cached trace ranges follow the x range in force.
#include "zovad/app/axis_commands.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "plot/model/axis_layout.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/primitives.h"
#include "zovad/app/current_document.h"
#include "zovad/app/trace_reevaluate.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/trace_ranges.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/trace_parse.h"

namespace {

constexpr char kRangeHoldsZero[] = "Range values must not include 0";
constexpr char kRangeOutsideData[] = "X range specified is completely outside the range of data";
constexpr char kYRangeForbidsXRange[] = "Y range values (%g,%g) include 0 -- can't use this X range.";
constexpr char kXRangeHoldsZero[] = "Range values (%g,%g) include 0.";
constexpr char kYRangeForbidsAutoX[] = "Y range values (%g,%g) include 0 -- can't auto-range X.";
constexpr char kNoMemoryForExpression[] = "There is not enough memory to evaluate the expression.";
constexpr char kUnrestrictFirst[] = "Unrestrict_data before using X_variable.";
constexpr char kOneXExpression[] = "Only 1 expression allowed for the X variable";
constexpr char kDigitalXVariable[] = "The X Variable may not be a Digital expression";
constexpr char kXVariableCrossesZero[] =
    "Axis variable '%s' values cross zero.\nNot allowed for auto-ranging, logarithmic X Axis.";
constexpr char kXDependentFunction[] = "A function that depends on the X axis is not allowed as the X axis variable";
constexpr char kTracesNotRedrawn[] = "Memory got segmented, cannot redraw the trace.";
constexpr char kYDataHoldsZero[] = "Range value (%g,%g) includes 0";
constexpr char kNoMemoryForAxis[] = "Not enough memory for another axis";

void ShowRangeMessage(const char* format, double low, double high) {
  char text[200];
  std::snprintf(text, sizeof text, format, low, high);
  ShowMessage(text);
}

int CurrentPlotIndex() {
  const PlotWindowData* w = CurrentPlotData();
  return w ? w->currentPlot : -1;
}

Plot* CurrentPlotRecord() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

PlotAxis* CurrentYAxis() {
  Plot* p = CurrentPlotRecord();
  if (!p || p->currentYAxis < 0 || p->currentYAxis >= p->yAxisCount) return nullptr;
  return p->yAxes[p->currentYAxis];
}

bool AnalogDataLoaded() {
  const DUzavuZer* doc = CurrentDocument();
  return doc && !DataAllSectionsDigital(*doc);
}

// The x variable's range (cached; computed when it has no values yet);
// false when it cannot be computed.
bool XVariableRange(Plot& plot, double* low, double* high) {
  return plot.xVariable && TraceGetRange(plot.xVariable, 0, low, high, plot.xAxis, plot.xVariable) != 0;
}

// The data range of a y axis as the axis is set now (recompute 1 or 0);
// false when it has none.
bool YDataRange(Plot& plot, PlotAxis& y, int recompute, double* low, double* high) {
  *low = kRangeStart;
  *high = -kRangeStart;
  return PlotAxisGetDataRange(&plot, &y, recompute, low, high) != 0;
}

// The logarithmic automatic y axes of the window checked against the x
// range now set on the x axis. The axes visited are remembered so that
// their ranges can follow the x range put back.
class LogYAxesCheck {
 public:
  // false after the message (format filled with the offending range) when
  // the data range of one of them holds 0.
  bool Run(const char* format) {
    if (!AnalogDataLoaded()) return true;
    PlotWindowData* w = CurrentPlotData();
    for (int p = 0; p < w->plotCount; ++p) {
      Plot* plot = w->plots[p];
      if (!plot) continue;
      for (int k = 0; k < plot->yAxisCount; ++k) {
        PlotAxis& y = *plot->yAxes[k];
        if (!y.logScale || y.rangeMode != kRangeAuto) continue;
        visited_.push_back({plot, &y});
        double low, high;
        if (YDataRange(*plot, y, 1, &low, &high) && low * high <= 0) {
          ShowRangeMessage(format, low, high);
          return false;
        }
      }
    }
    return true;
  }
  void RecomputeVisited() {
    for (auto& [plot, y] : visited_) {
      double low, high;
      YDataRange(*plot, *y, 1, &low, &high);
    }
  }

 private:
  std::vector<std::pair<Plot*, PlotAxis*>> visited_;
};

// With analog data, every y axis of the window scaled afresh.
void RescaleAllYAxes() {
  if (!AnalogDataLoaded()) return;
  PlotWindowData* w = CurrentPlotData();
  for (int p = 0; p < w->plotCount; ++p)
    if (Plot* plot = w->plots[p])
      for (int k = 0; k < plot->yAxisCount; ++k) PlotAxisAutoScale(p, k, 1);
}

// The group's x axis laid out, then the y axes scaled.
void LayoutAndRescale(Plot& plot, int logScale) {
  PlotComputeAxisLayout(plot.xAxis, &plot.xVariable, plot.xVariable, logScale);
  RescaleAllYAxes();
}

// True when the trace's code uses a function whose value depends on the x
// values (D, S, AVG, RMS, AVGX).
bool UsesXDependentFunction(const PlotTrace& trace) {
  for (int c = 0; c < trace.codeListCount; ++c) {
    const std::int32_t* code = trace.codeLists[c];
    for (int i = 0; code && code[i] != kCodeEnd; ++i) {
      switch (code[i]) {
        case kOpConstant: case kOpTemporary: ++i; break;
        case kOpDerivative: case kOpIntegral: case kOpAverage: case kOpRms: case kOpAverageX: return true;
        default: break;
      }
    }
  }
  return false;
}

void FreeParsed(PlotTrace** traces, int count) {
  for (int i = 0; i < count; ++i) TraceFree(traces[i]);
  std::free(traces);
}

// The checks of a new x variable (count analog traces, digitalCount
// digital ones); false after its message.
bool XVariableAcceptable(PlotTrace** parsed, int count, int digitalCount, const Plot& plot) {
  if (count + digitalCount >= 2) {
    ShowMessage(kOneXExpression);
    return false;
  }
  if (digitalCount > 0) {
    ShowMessage(kDigitalXVariable);
    return false;
  }
  if (UsesXDependentFunction(*parsed[0])) {
    ShowMessage(kXDependentFunction);
    return false;
  }
  const PlotAxis& x = *plot.xAxis;
  if (x.logScale && x.rangeMode == kRangeAuto) {
    double low = 0, high = 0;
    if (TraceGetRange(parsed[0], 1, &low, &high, nullptr, nullptr) && low * high <= 0) {
      char text[400];
      std::snprintf(text, sizeof text, kXVariableCrossesZero, parsed[0]->text ? parsed[0]->text : "");
      ShowMessage(text);
      return false;
    }
  }
  return true;
}

}  // namespace

int XAxisSetRange(double first, double second, char unit, int kind) {
  Plot* plot = CurrentPlotRecord();
  if (!plot || !plot->xAxis) return 0;
  PlotAxis& x = *plot->xAxis;
  if (kind != kAxisRequestUnchecked) {
    if (x.logScale && first * second <= 0) {
      ShowMessage(kRangeHoldsZero);
      return 0;
    }
    double low, high;
    if (XVariableRange(*plot, &low, &high)) {
      if ((first < low && second < low) || (first > high && second > high)) {
        ShowMessage(kRangeOutsideData);
        return 0;
      }
    }
  }
  const auto before = std::tuple(x.rangeMode, x.userMin, x.userMax);
  x.rangeMode = kRangeManual;
  x.userMin = first;
  x.userMax = second;
  LogYAxesCheck check;
  const bool accepted = kind == kAxisRequestUnchecked || check.Run(kYRangeForbidsXRange);
  if (!accepted || kind == kAxisRequestTest) {
    std::tie(x.rangeMode, x.userMin, x.userMax) = before;
    check.RecomputeVisited();
    return accepted ? 1 : 0;
  }
  x.userUnit = unit;
  if (unit != ' ') x.unit = unit;
  if (x.xMode == kXModeFourier && x.userMax > x.fourierLimit) x.userMax = x.fourierLimit;
  LayoutAndRescale(*plot, x.logScale);
  return 1;
}

int XAxisAutoRange(int kind) {
  Plot* plot = CurrentPlotRecord();
  if (!plot || !plot->xAxis) return 0;
  PlotAxis& x = *plot->xAxis;
  double low, high;
  if (kind != kAxisRequestUnchecked && x.logScale && XVariableRange(*plot, &low, &high) && low * high <= 0) {
    ShowRangeMessage(kXRangeHoldsZero, low, high);
    return 0;
  }
  const std::int16_t before = x.rangeMode;
  x.rangeMode = kRangeAuto;
  LogYAxesCheck check;
  const bool accepted = kind == kAxisRequestUnchecked || check.Run(kYRangeForbidsAutoX);
  if (!accepted || kind == kAxisRequestTest) {
    x.rangeMode = before;
    check.RecomputeVisited();
    return accepted ? 1 : 0;
  }
  if (x.xMode == kXModeFourier) {
    x.userMin = 0;
    x.userMax = x.fourierLimit;
  }
  LayoutAndRescale(*plot, x.logScale);
  return 1;
}

int XAxisSetLog(int kind) {
  Plot* plot = CurrentPlotRecord();
  if (!plot || !plot->xAxis) return 0;
  const PlotAxis& x = *plot->xAxis;
  if (kind != kAxisRequestUnchecked) {
    double low = 1, high = 1;
    if (x.rangeMode == kRangeManual) {
      low = x.userMin;
      high = x.userMax;
    } else if (x.rangeMode == kRangeAuto && !XVariableRange(*plot, &low, &high)) {
      low = high = 1;
    }
    if (low * high <= 0) {
      ShowRangeMessage(kXRangeHoldsZero, low, high);
      return 0;
    }
  }
  if (kind != kAxisRequestTest) LayoutAndRescale(*plot, 1);
  return 1;
}

int XAxisSetVariable(const char* text, int kind) {
  const int plotIndex = CurrentPlotIndex();
  Plot* plot = CurrentPlotRecord();
  if (!plot || !plot->xAxis) return 0;
  const XAxisData* xData = AxisXData(plot->xAxis);
  if (kind != kAxisRequestUnchecked && xData && xData->restricted) {
    ShowMessage(kUnrestrictFirst);
    return 0;
  }
  const int room = MaxTracesPerAxis();
  auto** parsed = static_cast<PlotTrace**>(PlotAlloc(sizeof(PlotTrace*) * static_cast<std::size_t>(room)));
  if (!parsed) {
    ShowMessage(kNoMemoryForExpression);
    return 0;
  }
  int count = 0, digitalCount = 0;
  std::vector<DigitalTrace*> digital(static_cast<std::size_t>(MaxDigitalTraces()));
  const int result = TraceExprParse(&count, parsed, &digitalCount, digital.data(), text, 0, 0, 1);
  const bool acceptable =
      result && (kind == kAxisRequestUnchecked ? count > 0 : XVariableAcceptable(parsed, count, digitalCount, *plot));
  for (int i = 0; i < digitalCount; ++i) DigitalTraceFree(digital[static_cast<std::size_t>(i)]);
  if (!acceptable || count == 0) {
    FreeParsed(parsed, count);
    return 0;
  }
  PlotTrace* xVariable = parsed[0];
  parsed[0] = nullptr;
  FreeParsed(parsed, count);
  if (kind == kAxisRequestTest) {
    TraceFree(xVariable);
    return 1;
  }
  // Its values may have been found (the logarithmic check) while it was
  // not yet the x variable, and so lent as a column's floats; an x
  // variable is read as doubles everywhere, so it takes them as its own.
  if (xVariable->values.Floats() && !TraceValuesOwn(xVariable)) {
    TraceFree(xVariable);
    ShowMessage(kNoMemoryForExpression);
    return 0;
  }
  // The traces are compiled before anything changes: a text that no longer
  // compiles refuses the command with the old x variable and traces in place.
  RebuiltTraces rebuilt;
  if (!rebuilt.Make(plotIndex)) {
    TraceFree(xVariable);
    return 0;
  }
  PlotComputeAxisLayout(plot->xAxis, &plot->xVariable, xVariable, plot->xAxis->logScale);
  if (!rebuilt.Install()) ShowMessage(kTracesNotRedrawn);
  RescaleAllYAxes();
  return 1;
}

int YAxisSetRange(double first, double second, char unit) {
  PlotAxis* y = CurrentYAxis();
  if (!y) return 0;
  if (y->logScale && first * second <= 0) {
    ShowMessage(kRangeHoldsZero);
    return 0;
  }
  y->userMin = first;
  y->userMax = second;
  y->userUnit = unit;
  if (unit != ' ') y->unit = unit;
  y->rangeMode = kRangeManual;
  return 1;
}

int YAxisAutoRange() {
  Plot* plot = CurrentPlotRecord();
  PlotAxis* y = CurrentYAxis();
  if (!y) return 0;
  if (y->traceCount == 0) {
    y->rangeMode = kRangeNone;
    return 1;
  }
  const std::int16_t before = y->rangeMode;
  y->rangeMode = kRangeAuto;
  double low, high;
  if (y->logScale && YDataRange(*plot, *y, 0, &low, &high) && low * high <= 0) {
    ShowRangeMessage(kYDataHoldsZero, low, high);
    y->rangeMode = before;
    return 0;
  }
  return 1;
}

int YAxisSetLog(int logarithmic) {
  Plot* plot = CurrentPlotRecord();
  PlotAxis* y = CurrentYAxis();
  if (!y) return 0;
  double low, high;
  if (logarithmic && YDataRange(*plot, *y, 0, &low, &high) && low * high <= 0) {
    ShowRangeMessage(kYDataHoldsZero, low, high);
    return 0;
  }
  y->logScale = static_cast<std::int16_t>(logarithmic ? 1 : 0);
  return 1;
}

void YAxisAdd() {
  const int plotIndex = CurrentPlotIndex();
  Plot* plot = CurrentPlotRecord();
  if (!plot || plot->yAxisCount >= kMaxYAxes) return;
  const int slots = CurrentPlotData()->maxTracesPerAxis;
  auto* y = new (std::nothrow) PlotAxis(nullptr);
  auto** traces =
      static_cast<PlotTrace**>(PlotAlloc(sizeof(PlotTrace*) * static_cast<std::size_t>(slots > 0 ? slots : 1)));
  if (!y || !traces) {
    delete y;
    std::free(traces);
    ShowMessage(kNoMemoryForAxis);
    return;
  }
  y->traces = traces;
  y->traceSlots = slots;
  y->logScale = 0;
  y->rangeMode = kRangeNone;
  y->traceCount = 0;
  y->labelWidth = 0;
  y->savedRangeMode = kRangeAuto;
  plot->yAxes[0]->savedLogScale = 0;
  const int index = plot->yAxisCount;
  plot->yAxes[index] = y;
  plot->yAxisTitles[index] = nullptr;
  plot->yAxisX[index] = 0;
  plot->currentYAxis = static_cast<std::int16_t>(index);
  ++plot->yAxisCount;
  PlotComputeAxisLayout(plot->xAxis, &plot->xVariable, plot->xVariable, plot->xAxis->logScale);
  for (int k = 0; k < plot->yAxisCount; ++k) PlotAxisAutoScale(plotIndex, k, 0);
}

void YAxisDelete() {
  Plot* plot = CurrentPlotRecord();
  if (!plot || plot->yAxisCount <= 0) return;
  const int gone = plot->currentYAxis;
  const int count = plot->yAxisCount;
  delete plot->yAxes[gone];
  std::free(plot->yAxisTitles[gone]);
  for (int k = gone; k + 1 < count; ++k) {
    plot->yAxes[k] = plot->yAxes[k + 1];
    plot->yAxisTitles[k] = plot->yAxisTitles[k + 1];
    plot->yAxisX[k] = plot->yAxisX[k + 1];
  }
  plot->yAxes[count - 1] = nullptr;
  plot->yAxisTitles[count - 1] = nullptr;
  plot->yAxisX[count - 1] = 0;
  plot->currentYAxis = static_cast<std::int16_t>(count == 3 && gone != 0 ? 1 : 0);
  --plot->yAxisCount;
  PlotComputeAxisLayout(plot->xAxis, &plot->xVariable, plot->xVariable, plot->xAxis->logScale);
}
