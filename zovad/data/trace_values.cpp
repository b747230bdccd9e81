// Computing trace values: each code list of the trace has its columns read
// from the data file in one request and is evaluated at every x point of
// the current plot's x data in use.
#include "zovad/data/trace_values.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <set>
#include <vector>

#include "plot/model/axis_layout.h"
#include "plot/model/column_values.h"
#include "plot/model/histogram.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/fourier_transform.h"
#include "zovad/data/histogram.h"
#include "plot/render/primitives.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/goal_evaluate.h"
#include "zovad/expression/trace_evaluate.h"

namespace {

// A code list reads at most this many columns (sweep columns included).
constexpr std::size_t kMaxColumnsPerList = 400;

Plot* CurrentPlot() {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

// The distinct columns of a code list, each behind its section's sweep
// column; false when there are too many.
bool ListColumns(const DUzavuZer& doc, const std::int32_t* code, std::vector<int>* columns) {
  std::set<int> seen;
  for (const std::int32_t* w = code; *w != kCodeEnd; ++w) {
    if (*w != kOpSectionGroup && CodeOperandWords(w, 0) > 0) {  // operands of -10, -11, -37 ... -40
      w += CodeOperandWords(w, 0);
      continue;
    }
    if (*w < 0 || *w >= static_cast<int>(doc.analogTable.size()) || seen.count(*w)) continue;
    const int section = doc.analogTable[*w].section;
    const int first = section >= 0 && section < static_cast<int>(doc.firstAnalogIndex.size())
                          ? doc.firstAnalogIndex[section] : -1;
    if (first >= 0 && first != *w && seen.insert(first).second) columns->push_back(first);
    seen.insert(*w);
    columns->push_back(*w);
    if (columns->size() >= kMaxColumnsPerList) return false;
  }
  return true;
}

// The spectrum of the values evaluated on the Fourier grid (re, im), in the
// form the trace's letters ask for (AC data: the real part of the time
// signal), written over re. The last set-up is made again when it was for
// another grid; false when its twiddle factors cannot be made.
bool SpectrumValues(const PlotTrace& trace, bool acData, double* re, double* im, int n) {
  if (FourierSize() != n && (FourierPointCount(n) != n || !FourierTwiddles(acData))) return false;
  FourierTransform(re, im, 0, n - 1, 0);
  FourierBitReverse(re, im, n);
  FourierScale(re, im, n);
  FourierFormValues(acData ? FourierForm::kReal : FourierFormOf(trace.text), re, im, n, re);
  return true;
}

bool IsSweepOnly(const PlotTrace* trace) {
  return trace->codeListCount == 1 && trace->codeLists[0][0] == 0 && trace->codeLists[0][1] == kCodeEnd;
}

EvalProgram ProgramOf(const PlotTrace& trace, int k) {
  EvalProgram program;
  for (const std::int32_t* w = trace.codeLists[k];; ++w) {
    program.code.push_back(*w);
    if (*w == kCodeEnd) break;
  }
  program.constants = trace.constants;
  program.constCount = trace.constCount;
  return program;
}

// Whether each point of the code depends on that point's data alone.
bool PointwiseCode(const std::int32_t* code) {
  for (const std::int32_t* w = code; *w != kCodeEnd; ++w) {
    if (*w >= 0) continue;
    switch (*w) {
      case kOpConstant:
        ++w;  // its operand
        break;
      case kOpAdd: case kOpSubtract: case kOpMultiply: case kOpDivide: case kOpAbs: case kOpNegate:
      case kOpSgn: case kOpMagnitude: case kOpReal: case kOpImaginary: case kOpDb: case kOpExp: case kOpLog:
      case kOpLog10: case kOpPower: case kOpSqrt: case kOpSin: case kOpCos: case kOpTan: case kOpAtan:
        break;
      default:
        return false;
    }
  }
  return true;
}

// Messages of the performance analysis's evaluation.
constexpr char kSearchFailed[] = "Goal Function not evaluated due to Goal Function search failure";
constexpr char kTooFewSucceeded[] = "%d goal function searches succeeded, aborting %s";
constexpr char kPointsMissing[] = "%d points are missing from %s due to goal function search failures";
constexpr char kOnePointMissing[] = "1 point is missing from %s due to goal function search failure";
constexpr char kRedundantSkipped[] = "goal function search skipped on %d traces due to redundant x values";

template <typename... Args>
void Say(const char* format, Args... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  ShowMessage(text.c_str());
}

// The position in the section value list of the section of the first
// column of the code that is not a sweep variable; -1 when none.
int SectionSlot(const DUzavuZer& doc, const XAxisData& xData, const std::int32_t* code) {
  if (!xData.sectionIndexes || !xData.sectionValues) return -1;
  for (std::size_t i = 0; code[i] != kCodeEnd; i += 1 + static_cast<std::size_t>(CodeOperandWords(code, i))) {
    const std::int32_t c = code[i];
    if (c < 0 || c >= static_cast<int>(doc.analogTable.size()) || doc.analogTable[c].column == 0) continue;
    for (int slot = 0; slot < xData.sectionValues->Count(); ++slot)
      if (xData.sectionIndexes[slot] == doc.analogTable[c].section) return slot;
    return -1;
  }
  return -1;
}

// A performance trace: one code list per section, each evaluated at one
// point into the slot of its section (goal-function arguments over the
// saved x data); a slot filled already makes its list redundant. The
// values, or null (messages as the evaluation went, unless quiet).
double* PerformanceValues(PlotTrace* trace, DUzavuZer& doc, const XAxisData& xData, double* values, int n, int quiet) {
  for (int i = 0; i < n; ++i) values[i] = kMissingValue;
  const XValueList* saved = xData.xSaved ? xData.xSaved : xData.xInUse;
  GoalEvalFrame frame;
  frame.x = saved->values.data();
  frame.count = saved->Count();
  EvalContext context;
  context.document = &doc;
  context.x = xData.xInUse->values.data();
  context.count = n;
  context.oneValuePerSection = xData.oneValuePerSection != 0;
  context.performanceTrace = trace->kind == 3;
  context.goal = &frame;
  int successes = 0, failures = 0, redundant = 0, lastResult = kEvalValue;
  for (int k = 0; k < trace->codeListCount; ++k) {
    std::vector<int> columns;
    if (!ListColumns(doc, trace->codeLists[k], &columns)) return nullptr;
    int slot = 0;
    if (n > 1) {
      slot = SectionSlot(doc, xData, trace->codeLists[k]);
      if (slot < 0 || slot >= n) continue;
      if (values[slot] <= kRangeStart) {
        ++redundant;
        continue;
      }
    }
    if (!columns.empty() && !doc.ColumnsLoad(static_cast<int>(columns.size()), columns.data())) return nullptr;
    EvalProgram program = ProgramOf(*trace, k);
    lastResult = TraceEvaluatePoints(context, &program, &values[slot], nullptr, 2);
    if (lastResult == kEvalValue) ++successes;
    if (lastResult == kEvalNoValue || lastResult == kEvalAbort) ++failures;
    if (lastResult == kEvalAbort) break;
  }
  const char* text = trace->text ? trace->text : "";
  if (n < 2) {
    if (failures > 0 && !quiet) ShowMessage(kSearchFailed);
    return values;
  }
  if (lastResult == kEvalAbort) successes = 0;
  if (successes < 2 && !quiet) Say(kTooFewSucceeded, successes, text);
  if (lastResult == kEvalError || lastResult == kEvalAbort || successes < 2) return nullptr;
  // The count of missing points is said even when quiet; only its
  // one-point wording needs a loud evaluation.
  if (failures == 1 && !quiet) Say(kOnePointMissing, text);
  else if (failures > 0) Say(kPointsMissing, failures, text);
  if (redundant > 0 && !quiet) Say(kRedundantSkipped, redundant);
  return values;
}

// On a histogram axis of the performance analysis: the trace's histogram
// made anew from its values (the missing ones left out) and shown through
// the x variable, which takes the trace's text; the x axis laid out again.
// The trace owns its histogram; the x variable only refers to it.
void HistogramRebuild(Plot& plot, PlotTrace* trace, const double* values, int n) {
  PlotTrace* x = plot.xVariable;
  const PlotWindowData* w = CurrentPlotData();
  if (!x || !w || w->histDivisions < 1) return;
  if (trace->histogram) {
    if (x->histogram == trace->histogram) x->histogram = nullptr;
    delete trace->histogram;
    trace->histogram = nullptr;
  }
  std::vector<double> present;
  for (int i = 0; i < n; ++i)
    if (values[i] <= kMissingLimit) present.push_back(values[i]);
  Histogram* h = HistogramCreate();
  HistogramCompute(static_cast<int>(present.size()), present.data(), h, plot.xAxis, trace);
  x->histogram = h;
  char* text = PlotStrDup(trace->text ? trace->text : "");
  if (text) {
    std::free(x->text);
    x->text = text;
  }
  PlotComputeAxisLayout(plot.xAxis, &plot.xVariable, x, 0);
}

// Moves the count of trace value changes when made and again when it goes:
// the routine writes values in between, and ranges found before or while
// it runs must not serve after.
struct ValuesWritten {
  ValuesWritten() { TraceValuesChanged(); }
  ~ValuesWritten() { TraceValuesChanged(); }
  ValuesWritten(const ValuesWritten&) = delete;
  ValuesWritten& operator=(const ValuesWritten&) = delete;
};

// The x variable's values when they are values kept already: the x values
// themselves when those are a section's x column, shown without a copy as
// large. Null when they are a list of their own, or the trace is another.
TraceValueBlock XValuesAsKept(PlotTrace* trace, const XValues& xs, int n) {
  if (!IsSweepOnly(trace)) return nullptr;
  const ColumnValues* kept = xs.Kept();
  std::shared_ptr<const std::vector<double>> block = kept ? kept->Lend() : nullptr;
  if (!block || block->data() != xs.data() || block->size() < static_cast<std::size_t>(n)) return nullptr;
  const double* shown = block->data();
  TraceValuesLend(trace, shown, n, std::move(block));
  return trace->values;
}

// A trace of one column shows the column's values themselves when they are
// what its evaluation would give, bit for bit (TraceColumnAsEvaluated):
// lent, without a copy as large, as the column holds them (floats when it
// is held as the file stores it). The x variable is only lent doubles: its
// values are read as doubles throughout. Otherwise a column held as
// doubles is held as the file stores it before the trace gets values of
// its own. The values lent, or null.
TraceValueBlock ColumnAsKept(PlotTrace* trace, DUzavuZer& doc, const Plot& plot, const XAxisData& xData, int n) {
  if (plot.xAxis->performance || trace->kind == 3 || trace->codeListCount != 1 || trace->codeLists[0][0] < 0 ||
      trace->codeLists[0][1] != kCodeEnd)
    return nullptr;
  std::vector<int> columns;
  if (!ListColumns(doc, trace->codeLists[0], &columns)) return nullptr;
  if (!columns.empty() && !doc.ColumnsLoad(static_cast<int>(columns.size()), columns.data())) return nullptr;
  EvalContext context;
  context.document = &doc;
  context.x = xData.xInUse->values.data();
  context.count = n;
  context.oneValuePerSection = xData.oneValuePerSection != 0;
  const EvalProgram program = ProgramOf(*trace, 0);
  if (const ColumnValues* kept = TraceColumnAsEvaluated(context, program)) {
    std::shared_ptr<const std::vector<float>> floats = trace != plot.xVariable ? kept->LendNarrow() : nullptr;
    if (floats && floats->size() >= static_cast<std::size_t>(context.count)) {
      const float* shown = floats->data();
      TraceValuesLend(trace, shown, context.count, std::move(floats));
      return trace->values;
    }
    std::shared_ptr<const std::vector<double>> block = kept->Lend();
    if (block && block->size() >= static_cast<std::size_t>(context.count)) {
      const double* shown = block->data();
      TraceValuesLend(trace, shown, context.count, std::move(block));
      return trace->values;
    }
  }
  const std::int32_t c = program.code[0];
  if (c >= 0 && c < static_cast<std::int32_t>(doc.analogTable.size())) {
    const AnalogVariable& variable = doc.analogTable[static_cast<std::size_t>(c)];
    AnalogColumnValues* values = variable.values;
    if (values && variable.column != 0) ColumnHoldAsStored(values);
  }
  return nullptr;
}

}  // namespace

int TraceComputeTail(PlotTrace* trace, double* target, int first, int n) {
  const ValuesWritten written;
  DUzavuZer* doc = CurrentDocument();
  Plot* plot = CurrentPlot();
  const XAxisData* xData = plot ? AxisXData(plot->xAxis) : nullptr;
  if (!trace || !target || !doc || !xData || !xData->xInUse || trace->codeListCount != 1 || !trace->codeLists)
    return 0;
  const XValueList& xs = *xData->xInUse;
  if (n > xs.Count() || first < 0 || first >= n) return 0;
  if (plot->xAxis->xMode != kXModeNormal || plot->xAxis->performance || xData->oneValuePerSection ||
      trace->kind == 3 || doc->analysisLetter == 'A')
    return 0;
  if (IsSweepOnly(trace)) {
    for (int i = first; i < n; ++i) target[i] = xs.values[static_cast<std::size_t>(i)];
    return 1;
  }
  const std::int32_t* code = trace->codeLists[0];
  if (!PointwiseCode(code)) return 0;
  std::vector<int> columns;
  if (!ListColumns(*doc, code, &columns)) return 0;
  if (!columns.empty() && !doc->ColumnsLoad(static_cast<int>(columns.size()), columns.data())) return 0;
  EvalContext context;
  context.document = doc;
  context.x = xs.values.data();
  context.count = n;
  const EvalProgram program = ProgramOf(*trace, 0);
  // The interpolation of each column starts near the first new point
  // instead of at the first row.
  for (int column : columns) doc->analogTable[static_cast<std::size_t>(column)].interpolationRow = first;
  std::vector<double> values(static_cast<std::size_t>(n - first));
  for (int p = first; p < n; ++p) {
    double re = 0;
    const int result = EvalPointReal(context, 0, program, p, &re);
    if (result == kEvalAbort || result == kEvalError) return 0;
    values[static_cast<std::size_t>(p - first)] = result == kEvalNoValue ? kMissingValue : re;
  }
  std::copy(values.begin(), values.end(), target + first);
  return 1;
}

TraceValueBlock TraceComputeValues(PlotTrace* trace, double* target, int n, int quiet) {
  const ValuesWritten written;
  DUzavuZer* doc = CurrentDocument();
  Plot* plot = CurrentPlot();
  const XAxisData* xData = plot ? AxisXData(plot->xAxis) : nullptr;
  if (!trace || !doc || !xData || !xData->xInUse || trace->codeListCount < 1 || !trace->codeLists) return nullptr;
  const XValueList& xs = *xData->xInUse;
  if (n == 0) n = xs.Count();
  if (n > xs.Count() || n < 1) return nullptr;
  const bool fourier = plot->xAxis->xMode == kXModeFourier;
  if (!target && !fourier) {
    if (TraceValueBlock shown = XValuesAsKept(trace, xs.values, n)) return shown;
    if (TraceValueBlock shown = ColumnAsKept(trace, *doc, *plot, *xData, n)) return shown;
  }
  double* values = target ? target : static_cast<double*>(PlotAlloc(sizeof(double) * static_cast<std::size_t>(n)));
  if (!values) return nullptr;
  auto fail = [&]() -> double* {
    if (!target) std::free(values);
    return nullptr;
  };
  if (IsSweepOnly(trace)) {
    for (int i = 0; i < n; ++i) values[i] = fourier ? i * xData->frequencyStep : xs.values[i];
  } else if (plot->xAxis->performance) {
    if (!PerformanceValues(trace, *doc, *xData, values, n, quiet)) return fail();
    if (plot->xAxis->xMode == kXModeHistogram) HistogramRebuild(*plot, trace, values, n);
  } else {
    EvalContext context;
    context.document = doc;
    context.x = xs.values.data();
    context.count = n;
    context.fourier = fourier;
    context.oneValuePerSection = xData->oneValuePerSection != 0;
    context.performanceTrace = trace->kind == 3;
    // The spectrum needs the imaginary part and every point of the grid.
    const bool spectrum = fourier && n == xs.Count() && n > 1;
    std::vector<double> imaginary(spectrum ? static_cast<std::size_t>(n) : 0);
    for (int k = 0; k < trace->codeListCount; ++k) {
      std::vector<int> columns;
      if (!ListColumns(*doc, trace->codeLists[k], &columns)) return fail();
      if (!columns.empty() && !doc->ColumnsLoad(static_cast<int>(columns.size()), columns.data())) return fail();
      EvalProgram program = ProgramOf(*trace, k);
      const int result = TraceEvaluatePoints(context, &program, values, spectrum ? imaginary.data() : nullptr, 1);
      if (k + 1 == trace->codeListCount && (result == kEvalError || result == kEvalAbort)) return fail();
      if (spectrum && result == kEvalValue && !SpectrumValues(*trace, doc->analysisLetter == 'A', values, imaginary.data(), n))
        return fail();
    }
  }
  if (!target) {
    TraceValuesRelease(trace->values);
    trace->values = values;
    trace->pointCount = n;
  }
  return values;
}
