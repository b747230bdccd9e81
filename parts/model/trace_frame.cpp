// The computation frame of the model traces over the plot records.
#include "parts/model/trace_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "parts/fit/numeric.h"
#include "parts/model/device.h"
#include "parts/model/small_utils.h"
#include "parts/model/spec.h"
#include "common/msgbox.h"
#include "common/numbers.h"
#include "plot/model/axis_layout.h"
#include "plot/model/plot_memory.h"
#include "plot/window/plot_window.h"
#include "zovad/data/value_format.h"

namespace {

constexpr unsigned kTextUnmatchedTitle = 12237;
constexpr unsigned kTextNoTraceMemory = 12238;
constexpr int kTraceLabelLimit = 40;
constexpr double kCelsiusZero = 273.15;

tracePlotWindows* g_windows = nullptr;

// The x variable's values become xs (a copy of the plot's own); false when
// no storage is left, the values then as they were.
bool setVariableValues(PlotTrace& variable, const std::vector<double>& xs) {
  auto* values = static_cast<double*>(PlotAlloc(sizeof(double) * (xs.empty() ? 1 : xs.size())));
  if (!values) return false;
  std::copy(xs.begin(), xs.end(), values);
  TraceValuesRelease(variable.values);
  variable.values = values;
  variable.pointCount = static_cast<std::int32_t>(xs.size());
  TraceValuesChanged();
  return true;
}

double limited(double y) {
  if (std::isnan(y) || y < -1e30) return -1e30;
  return y > 1e30 ? 1e30 : y;
}

std::string trimmed(const char* text) {
  std::string s = text;
  std::size_t a = s.find_first_not_of(" \t\n");
  std::size_t b = s.find_last_not_of(" \t\n");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

tracePlotWindows::~tracePlotWindows() = default;

bool tracePlotWindows::currentCaption(std::string& out) const {
  if (windowCount() == 0) return false;
  out = caption(0);
  return true;
}

int tracePlotWindows::letter(int index) {
  const PlotWindowData* data = records(index);
  const Plot* first = data && data->plotCount > 0 ? data->plots[0] : nullptr;
  return first && first->window && first->window->letter > 0 ? first->window->letter : 0;
}

plotRecordWindows::~plotRecordWindows() {
  for (entry& e : windows_) {
    g_plotCurrent.windowData = e.data.get();
    for (int i = 0; i < e.data->plotCount; ++i) PlotFree(e.data->plots[i]);
  }
  g_plotCurrent.windowData = nullptr;
}

bool plotRecordWindows::open(const std::string& caption) {
  auto data = std::unique_ptr<PlotWindowData>(new (std::nothrow) PlotWindowData);
  if (!data) return false;
  PlotWindowData* before = g_plotCurrent.windowData;
  g_plotCurrent.windowData = data.get();
  data->maxTracesPerAxis = kMinTracesPerAxis;
  auto* axis = new (std::nothrow) PlotAxis(nullptr);
  PlotTrace* variable = TraceNew();
  Plot* plot = axis && variable ? PlotCreate(axis, variable, kPlotAnalog, 1, 1, "", 0) : nullptr;
  g_plotCurrent.windowData = before;
  if (!plot) {
    delete axis;
    TraceFree(variable);
    return false;
  }
  data->plots[0] = plot;
  data->plotCount = 1;
  windows_.insert(windows_.begin(), entry{caption, std::move(data), {}, {}, nextLetter_++});
  return true;
}

void plotRecordWindows::activate(int index) {
  auto at = windows_.begin() + index;
  std::rotate(windows_.begin(), at, at + 1);
  g_plotCurrent.windowData = windows_.front().data.get();
}

void plotRecordWindows::showDataPoints(int n, const double* x, const double* y) {
  if (windows_.empty()) return;
  entry& front = windows_.front();
  front.dataX.assign(x, x + n);
  front.dataY.assign(y, y + n);
}

void plotRecordWindows::rescaleAndRepaint() {
  // Without a window the y axis in automatic mode takes the range of its
  // traces; the repaint is counted.
  PlotWindowData* w = windows_.empty() ? nullptr : windows_.front().data.get();
  if (w && w->plotCount > 0) {
    PlotAxis& y = *w->plots[w->currentPlot]->yAxes[0];
    if (y.rangeMode == kRangeAuto) {
      double lo = kRangeStart, hi = -kRangeStart;
      for (int t = 0; t < y.traceCount; ++t) {
        const PlotTrace* trace = y.traces[t];
        for (int k = 0; k < trace->pointCount; ++k) {
          lo = std::min(lo, trace->values[k]);
          hi = std::max(hi, trace->values[k]);
        }
      }
      if (lo <= hi) {
        y.rangeMin = lo;
        y.rangeMax = hi;
      }
    }
  }
  ++repaints_;
}

tracePlotWindows& tracePlotWindowsInUse() {
  static plotRecordWindows records;
  return g_windows ? *g_windows : records;
}

void useTracePlotWindows(tracePlotWindows* windows) { g_windows = windows; }

int computeModelTraces(spec& curves, const char* title, const device& part, const traceEquations& equations) {
  tracePlotWindows& windows = tracePlotWindowsInUse();
  std::string wanted;
  if (title) {
    wanted = title;
  } else if (windows.currentCaption(wanted)) {
    wanted = traceTitleOfCaption(wanted);
  }
  const int index = curves.findCurve(wanted.c_str());
  if (index < 0) {
    MsgBoxWarningOwnedId(kTextUnmatchedTitle, nullptr);
    return -1;
  }
  specTrace& trace = curves.traces[static_cast<std::size_t>(index)];

  // The x grid, accumulated step by step.
  const int n = trace.pointCount;
  std::vector<double> grid(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) grid[0] = trace.xMin;
  const double linearStep = n > 1 ? (trace.xMax - trace.xMin) / (n - 1) : 0;
  const double logFactor = n > 1 && trace.xMin != 0 ? Expn(Ln(trace.xMax / trace.xMin) / (n - 1)) : 1;
  for (int k = 1; k < n; ++k) {
    grid[static_cast<std::size_t>(k)] =
        trace.xLog ? grid[static_cast<std::size_t>(k - 1)] * logFactor : grid[static_cast<std::size_t>(k - 1)] + linearStep;
  }
  std::vector<double> params(static_cast<std::size_t>(part.paramCount));
  for (int i = 0; i < part.paramCount; ++i) params[static_cast<std::size_t>(i)] = part.paramValue(i);

  // The window showing the curve becomes current; else the current one.
  if (title) {
    for (int i = 0; i < windows.windowCount(); ++i) {
      if (strcasecmp(traceTitleOfCaption(windows.caption(i)).c_str(), title) == 0) {
        windows.activate(i);
        break;
      }
    }
  }
  if (windows.windowCount() == 0) return n;
  PlotWindowData* w = windows.records(0);
  // A window that Window Close emptied has no plot to draw into.
  if (!w || w->plotCount <= 0 || !w->plots[w->currentPlot]) return n;
  g_plotCurrent.windowData = w;
  Plot& plot = *w->plots[w->currentPlot];
  PlotAxis& xAxis = *plot.xAxis;
  PlotAxis& yAxis = *plot.yAxes[0];
  xAxis.rangeMode = kRangeManual;
  xAxis.unit = static_cast<char>(trace.xUnit);
  xAxis.userMin = trace.xMin;
  xAxis.userMax = trace.xMax;
  xAxis.logScale = static_cast<std::int16_t>(trace.xLog);
  yAxis.rangeMode = static_cast<std::int16_t>(trace.yRangeMode);
  yAxis.logScale = static_cast<std::int16_t>(trace.yLog);
  yAxis.traceCount = 0;

  // The grid is the plot's x data: what a kind changes or drops in it stays
  // so for the next family value, and the traces finished so far always lie
  // over the x data they were computed on.
  PlotTrace& variable = *plot.xVariable;
  std::free(variable.text);
  variable.text = PlotStrDup(trace.xLabel ? trace.xLabel : "");
  std::free(variable.label);
  variable.label = PlotStrDup(trace.xLabel ? trace.xLabel : "");
  variable.unitLetter = static_cast<char>(trace.xUnit);
  variable.kind = 1;
  if (!setVariableValues(variable, grid)) {
    MsgBoxWarningOwnedId(kTextNoTraceMemory, nullptr);
    return -1;
  }
  std::vector<double> x = grid;
  for (int f = 0; f < trace.valueCount && f < kTraceFamilyCapacity; ++f) {
    const double v = trace.values[f];
    if (yAxis.traceCount >= yAxis.traceSlots) {
      MsgBoxWarningOwnedId(kTextNoTraceMemory, nullptr);
      return -1;
    }
    PlotTrace*& record = yAxis.traces[yAxis.traceCount];
    if (!record) record = TraceNew();
    if (!record) {
      MsgBoxWarningOwnedId(kTextNoTraceMemory, nullptr);
      return -1;
    }
    ++yAxis.traceCount;
    // A curve of values the kind computed draws as the engine draws a
    // trace of an expression (it passes over records of any other kind).
    record->kind = 1;
    if (trace.yRangeMode == kRangeManual) {
      record->cachedMin = trace.yMin;
      record->cachedMax = trace.yMax;
      yAxis.userMin = trace.yMin;
      yAxis.userMax = trace.yMax;
    }
    double T = kNominalTemperature;
    std::string label;
    std::vector<double> values = params;
    if (trace.traceOption < 0) {
      T = v + kCelsiusZero;
      if (trace.labelFlag == 0) {
        label = trace.yLabel;
      } else {
        char number[kValueTextRoom];
        std::snprintf(number, sizeof number, "%s", FormatValue(v, 1, 3));
        stripTrailingZeros(number);
        label = std::string(trace.yLabel) + " (" + trimmed(number) + "\xB0" + "C)";
      }
    } else {
      char number[kValueTextRoom];
      FormatEngineering(number, 3, v);
      stripTrailingZeros(number);
      // A stored text may ask for a parameter family on a trace whose kind
      // names no family parameter: the value then replaces nothing.
      const bool isParam = trace.familyParam >= 0 && trace.familyParam < part.paramCount;
      const char* name = isParam ? part.paramName(trace.familyParam) : nullptr;
      label = std::string(trace.yLabel) + " (" + (name ? name : "") + "=" + number + ")";
      if (isParam) values[static_cast<std::size_t>(trace.familyParam)] = v;
    }
    if (label.size() > kTraceLabelLimit) label.resize(kTraceLabelLimit);
    std::free(record->label);
    record->label = PlotStrDup(label.c_str());

    const std::vector<double> before = x;
    std::vector<double> y(x.size());
    equations(trace, T, values, x, y);
    y.resize(x.size());
    auto* owned = static_cast<double*>(PlotAlloc(sizeof(double) * (y.empty() ? 1 : y.size())));
    if (!owned || (x != before && !setVariableValues(variable, x))) {
      // The plot keeps the traces finished before, over their x data.
      std::free(owned);
      --yAxis.traceCount;
      MsgBoxWarningOwnedId(kTextNoTraceMemory, nullptr);
      return -1;
    }
    for (std::size_t k = 0; k < y.size(); ++k) owned[k] = limited(y[k]);
    record->unitLetter = axisUnitLetter(label.c_str());
    TraceValuesRelease(record->values);
    record->values = owned;
    record->pointCount = static_cast<std::int32_t>(y.size());
    TraceValuesChanged();
  }

  if (yAxis.rangeMode == kRangeAuto) {
    double lo = kRangeStart;
    for (int t = 0; t < yAxis.traceCount; ++t) {
      for (int k = 0; k < yAxis.traces[t]->pointCount; ++k) lo = std::min(lo, yAxis.traces[t]->values[k]);
    }
    // An axis without traces has the range 0 .. 0.
    if (lo <= 0 || yAxis.traceCount == 0) yAxis.logScale = 0;
  }
  windows.rescaleAndRepaint();
  return trace.pointCount;
}
