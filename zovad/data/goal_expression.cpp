// Evaluating a goal-function expression once (see the header).
#include "zovad/data/goal_expression.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/primitives.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/merged_x_values.h"
#include "zovad/definitions/replacement_file.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/goal_evaluate.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/expression/macro_expansion.h"
#include "zovad/expression/trace_evaluate.h"
#include "zovad/expression/trace_parse.h"

namespace {

constexpr double kNone = 1e31;
constexpr char kNoGoalFunctions[] = "Error: no Goal Functions are defined";
constexpr char kNoAnalogTraces[] = "No analog traces available for goal function";
constexpr char kOneAnalogExpression[] = "You must specify one analog expression";
constexpr char kFirstSectionOnly[] = "Evaluating the goal function expression with data from the first section";
constexpr char kFirstInstanceOnly[] = "Only evaluating the first instance of the first goal function expression";
constexpr char kFirstExpressionOnly[] = "Only evaluating the first goal function expression";
constexpr char kOnePointData[] = "You can't use goal functions with one point data";
constexpr char kSearchFailed[] = "Goal Function not evaluated due to Goal Function search failure";

std::vector<PlotTrace*> g_resultTraces;

// The goal-result plot hangs in the current plot's second linked-plot
// slot (the first is the performance analysis's).
constexpr int kGoalResultSlot = 1;

void GoalResultPlotFree(Plot* plot) {
  PlotFree(plot->linkedPlots[kGoalResultSlot]);
  plot->linkedPlots[kGoalResultSlot] = nullptr;
}

// The goal-result plot kept for showing on plot: copies of the x axis and
// x variable of source (the plot the arguments were evaluated along), and
// copies of the argument traces with their values and marks on its first
// y axis, in place of an earlier one. Without storage there is none.
void GoalResultPlotKeep(Plot* plot, const Plot& source) {
  Plot* result = PlotXAxisHolderCopy(source);
  GoalResultPlotFree(plot);
  if (!result) return;
  plot->linkedPlots[kGoalResultSlot] = result;
  PlotAxis& y = *result->yAxes[0];
  for (const PlotTrace* t : g_resultTraces) {
    if (y.traceCount >= y.traceSlots) break;
    PlotTrace* copy = TraceCopy(t);
    if (!copy) break;
    y.traces[y.traceCount++] = copy;
  }
}

Plot* CurrentPlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

bool NameStart(const char* text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (!std::isalpha(c) && c != '_') return false;
  if (i == 0) return true;
  const auto before = static_cast<unsigned char>(text[i - 1]);
  return !std::isalpha(before) && before != '_';
}

// The columns of a code list (operand words skipped), each behind its
// section's sweep column.
std::vector<int> CodeColumns(const DUzavuZer& doc, const std::int32_t* code) {
  std::vector<int> columns;
  std::set<int> seen;
  for (std::size_t i = 0; code[i] != kCodeEnd; i += 1 + static_cast<std::size_t>(CodeOperandWords(code, i))) {
    const std::int32_t c = code[i];
    if (c < 0 || c >= static_cast<int>(doc.analogTable.size()) || seen.count(c)) continue;
    const int section = doc.analogTable[c].section;
    const int first = section >= 0 && section < static_cast<int>(doc.firstAnalogIndex.size())
                          ? doc.firstAnalogIndex[section] : -1;
    if (first >= 0 && seen.insert(first).second) columns.push_back(first);
    if (seen.insert(c).second) columns.push_back(c);
  }
  return columns;
}

bool OnePointColumn(const DUzavuZer& doc, const std::int32_t* code) {
  for (int c : CodeColumns(doc, code)) {
    const int s = doc.analogTable[c].section;
    if (s >= 0 && s < static_cast<int>(doc.sections.size()) && doc.sections[s]->analogRows == 1) return true;
  }
  return false;
}

bool HoldsGoalCall(const std::int32_t* code) {
  for (std::size_t i = 0; code[i] != kCodeEnd; i += 1 + static_cast<std::size_t>(CodeOperandWords(code, i)))
    if (code[i] == kOpGoalStart) return true;
  return false;
}

// The argument's own code (from behind -42 or the previous -38 k up to
// its -38) with the end word as the trace's one code list, and a copy of
// the expression's constants that the code refers to. False without room.
bool ArgumentCodeTake(PlotTrace* t, const PlotTrace& trace, const std::int32_t* code, std::size_t from,
                      std::size_t to) {
  t->codeLists = static_cast<std::int32_t**>(PlotAlloc(sizeof(std::int32_t*)));
  if (!t->codeLists) return false;
  t->codeLists[0] = static_cast<std::int32_t*>(PlotAlloc(sizeof(std::int32_t) * (to - from + 1)));
  if (!t->codeLists[0]) return false;
  t->codeListCount = 1;
  std::memcpy(t->codeLists[0], code + from, sizeof(std::int32_t) * (to - from));
  t->codeLists[0][to - from] = kCodeEnd;
  t->constants = static_cast<double*>(PlotAlloc(sizeof(double) * (static_cast<std::size_t>(trace.constCount) + 1)));
  if (!t->constants) return false;
  if (trace.constCount > 0)
    std::memcpy(t->constants, trace.constants, sizeof(double) * static_cast<std::size_t>(trace.constCount));
  t->constCount = trace.constCount;
  return true;
}

// The argument traces of the first code list: one per -38 k, holding the
// argument's text and code (so that a copy shown on a plot can be computed
// again), receiving its marks.
void ArgumentTracesMake(const char* text, const PlotTrace& trace, const PlotTrace* xVariable, int rowCount,
                        GoalEvalFrame* frame) {
  const std::int32_t* code = trace.codeLists[0];
  int argument = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; code[i] != kCodeEnd; i += 1 + static_cast<std::size_t>(CodeOperandWords(code, i))) {
    if (code[i] == kOpGoalStart) start = i + 1 + static_cast<std::size_t>(CodeOperandWords(code, i));
    if (code[i] != kOpGoalArgument) continue;
    const std::size_t from = start;
    start = i + 1 + static_cast<std::size_t>(CodeOperandWords(code, i));
    PlotTrace* t = TraceNew();
    if (!t) continue;
    if (!ArgumentCodeTake(t, trace, code, from, i)) {
      TraceFree(t);
      continue;
    }
    std::string argText;
    if (!GoalCallArgText(text, argument, &argText)) {
      std::string expanded = text;
      if (ExpandMacros(&expanded, 1) == 0) GoalCallArgText(expanded.c_str(), argument, &argText);
    }
    for (int k = 0; k < trace.goalArgCount; ++k)
      if (trace.goalArgs[k].argIndex == code[i + 1] && trace.goalArgs[k].dbFlag && !argText.empty())
        argText = "db(" + argText + ")";
    t->kind = 1;
    t->text = argText.empty() ? nullptr : PlotStrDup(argText.c_str());
    t->traceLimit = 1;
    t->goalArgIndex = code[i + 1];
    t->unitLetter = trace.unitLetter;
    t->pointCount = frame->count;
    t->dataWord = xVariable ? xVariable->dataWord : 0;
    t->sourceRowCount = rowCount;
    g_resultTraces.push_back(t);
    frame->argumentTraces[code[i + 1]] = t;
    ++argument;
  }
}

// The argument traces get the values their searches ran over.
void ArgumentValuesKeep(const GoalEvalFrame& frame) {
  auto values = frame.argumentValues.begin();
  for (PlotTrace* t : g_resultTraces) {
    if (values == frame.argumentValues.end()) break;
    double* own = static_cast<double*>(PlotAlloc(sizeof(double) * values->size()));
    t->values = own;
    if (own) std::memcpy(own, values->data(), sizeof(double) * values->size());
    TraceValuesChanged();
    ++values;
  }
}

// The value of the first trace's first code list at one point.
double EvaluateFirst(DUzavuZer& doc, const XValueList& x, const PlotTrace* xVariable, PlotTrace* trace,
                     const char* text, int mode) {
  GoalEvalFrame frame;
  frame.x = x.values.data();
  frame.count = x.Count();
  const int rowCount = doc.sections.empty() ? 0 : doc.sections[0]->analogRows;
  ArgumentTracesMake(text, *trace, xVariable, rowCount, &frame);
  const std::vector<int> columns = CodeColumns(doc, trace->codeLists[0]);
  if (!columns.empty() && !doc.ColumnsLoad(static_cast<int>(columns.size()), columns.data())) return kNone;
  EvalProgram program;
  for (const std::int32_t* w = trace->codeLists[0];; ++w) {
    program.code.push_back(*w);
    if (*w == kCodeEnd) break;
  }
  program.constants = trace->constants;
  program.constCount = trace->constCount;
  EvalContext context;
  context.document = &doc;
  context.x = frame.x;
  context.count = frame.count;
  context.performanceTrace = true;
  context.goal = &frame;
  double value = kNone;
  const int result = TraceEvaluatePoints(context, &program, &value, nullptr, 2);
  ArgumentValuesKeep(frame);
  if (result != kEvalValue) {
    if (mode == 0) ShowMessage(kSearchFailed);
    return kNone;
  }
  return value;
}

}  // namespace

const std::vector<PlotTrace*>& GoalResultTraces() { return g_resultTraces; }

void GoalResultTracesFree() {
  for (PlotTrace* t : g_resultTraces) TraceFree(t);
  g_resultTraces.clear();
}

std::size_t GoalCallFind(const char* text, GoalFunction** goal) {
  const ViewerContext* c = GoalContext();
  const std::size_t length = std::strlen(text);
  for (std::size_t i = 0; c && i < length; ++i) {
    if (!NameStart(text, i)) continue;
    for (GoalFunction* g = c->goalHead; g; g = g->next) {
      const std::size_t n = g->name ? std::strlen(g->name) : 0;
      if (n == 0 || i + n >= length || text[i + n] != '(' || length - (i + n) <= 2) continue;
      if (strncasecmp(text + i, g->name, n) != 0) continue;
      if (goal) *goal = g;
      return i;
    }
  }
  return std::string::npos;
}

bool GoalCallArgText(const char* text, int n, std::string* argument) {
  std::size_t offset = 0;
  GoalFunction* g = nullptr;
  for (std::size_t at; (at = GoalCallFind(text + offset, &g)) != std::string::npos;) {
    std::size_t i = offset + at + std::strlen(g->name) + 1;  // behind the "("
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    for (; text[i] && !(depth == 0 && text[i] == ')'); ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')') --depth;
      if (depth == 0 && text[i] == ',') {
        args.push_back(current);
        current.clear();
      } else {
        current += text[i];
      }
    }
    args.push_back(current);
    for (int k = 0; k < g->traceArgCount && k < static_cast<int>(args.size()); ++k, --n) {
      if (n == 0) {
        *argument = args[static_cast<std::size_t>(k)];
        return true;
      }
    }
    offset = text[i] ? i + 1 : i;
    if (!text[offset]) break;
  }
  return false;
}

void EvaluationLogAppend(const char* text, double value) {
  std::FILE* log = std::fopen(kEvaluationLogName, "a");
  bool written = log && std::fprintf(log, "%s = %g\n", text, value) >= 0 && !std::ferror(log);
  if (log) written = std::fclose(log) == 0 && written;
  if (written) return;
  // A line the log did not take (a full disk, a file that cannot be made)
  // is said, not lost in silence.
  SayFileNotWrittenWhole(kEvaluationLogName);
}

double GoalExprEvaluate(const char* text, std::string* display, int mode) {
  DUzavuZer* doc = CurrentDocument();
  const ViewerContext* context = GoalContext();
  Plot* plot = CurrentPlot();
  if (!doc || !plot || !plot->xAxis) return kNone;
  if ((!context || context->goalFunctionCount == 0) && !SectionsOneValueEach(*doc)) {
    ShowMessage(kNoGoalFunctions);
    return kNone;
  }
  if (doc->analogTable.empty()) {
    ShowMessage(kNoAnalogTraces);
    return kNone;
  }
  // The arguments run along the current plot's x axis, or, while that one
  // shows a performance analysis, along the goal-result plot's kept from
  // before; in either, along the saved x data (the sweep's values, not the
  // sections' or the Fourier view's).
  Plot* earlier = plot->linkedPlots[kGoalResultSlot];
  const Plot& source = plot->xAxis->performance && earlier && earlier->xAxis ? *earlier : *plot;
  const XAxisData* xData = AxisXData(source.xAxis);
  const XValueList* xValues = xData ? (xData->xSaved ? xData->xSaved : xData->xInUse) : nullptr;
  if (!xValues || xValues->Count() < 1) return kNone;
  GoalResultTracesFree();
  const std::int16_t performance = plot->xAxis->performance;
  plot->xAxis->performance = 1;
  std::vector<PlotTrace*> traces(static_cast<std::size_t>(MaxTracesPerAxis()));
  int count = 0;
  const int parsed = TraceExprParse(&count, traces.data(), nullptr, nullptr, text, 0, 1, mode == 0);
  plot->xAxis->performance = performance;
  traces.resize(parsed ? static_cast<std::size_t>(count) : 0);
  double value = kNone;
  if (!parsed || traces.empty()) {
    if (parsed && mode == 0) ShowMessage(kOneAnalogExpression);
    GoalResultPlotFree(plot);
    return kNone;
  }
  PlotTrace* first = traces[0];
  if (mode == 0 && traces.size() == 1 && first->codeListCount > 1) ShowMessage(kFirstSectionOnly);
  if (mode == 0 && traces.size() > 1) ShowMessage(first->codeListCount > 1 ? kFirstInstanceOnly : kFirstExpressionOnly);
  if (OnePointColumn(*doc, first->codeLists[0]) && HoldsGoalCall(first->codeLists[0])) {
    ShowMessage(kOnePointData);
  } else {
    value = EvaluateFirst(*doc, *xValues, source.xVariable, first, text, mode);
    if (display) *display = first->text ? first->text : "";
  }
  for (PlotTrace* t : traces) TraceFree(t);
  const PlotWindowData* w = CurrentPlotData();
  if (w && w->displayEval && !g_resultTraces.empty())
    GoalResultPlotKeep(plot, source);
  else
    GoalResultPlotFree(plot);
  if (w && w->saveEval) EvaluationLogAppend(text, value);
  return value;
}
