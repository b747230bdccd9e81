// Running goal functions (see the header).
#include "zovad/expression/goal_evaluate.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "zovad/context/viewer_lists.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/expression/text_helpers.h"
#include "zovad/expression/trace_compile.h"
#include "zovad/expression/trace_evaluate.h"

namespace {

// Runs the searches of goal functions over trace points and lets the goal's expression read the
// points found. GoalCallRun handles a call in compiled code: it evaluates the arguments into
// arrays, sets the parameters and lets EvalGoalBody search each array, which stores points as
// variables such as x1 and y1. The code after the call then reads them through GoalVariablePush
// and GoalMarkedPointAverage. All three share the GoalEvalFrame of the context, and the two
// readers fail until a goal has been set there. A number of 9e30 or more counts as no value.
constexpr double kNoValueAbove = 9e30;

// The cast is needed because isalnum is undefined for a negative char.
bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// A value as the search text receives it: "%.8g" without a trailing ".".
std::string ValueText(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.8g", v);
  std::string s = text;
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// The found point as mark "P" + digits of the trace (replacing a mark of
// that name); nothing when the trace's marks are full or storage runs out.
void MarkAdd(PlotTrace* trace, const std::string& digits, double x, double y) {
  if (!trace) return;
  // The array is allocated at its full size with the first mark, so it never has to grow.
  if (!trace->marks) {
    trace->marks = static_cast<TraceMark*>(PlotAlloc(sizeof(TraceMark) * kMaxTraceMarks));
    if (!trace->marks) return;
    trace->markCount = 0;
  }
  const std::string name = "P" + digits;
  // A mark of the same name is moved, so running the goal again adds no duplicates. This comes
  // before the test for room, so a trace with full marks can still update its own.
  for (int i = 0; i < trace->markCount; ++i) {
    if (trace->marks[i].label && name == trace->marks[i].label) {
      trace->marks[i].x = x;
      trace->marks[i].y = y;
      return;
    }
  }
  if (trace->markCount >= kMaxTraceMarks) return;
  // The label is copied before the entry is counted, so a failed copy leaves the marks as they
  // were.
  char* label = PlotStrDup(name.c_str());
  if (!label) return;
  trace->marks[trace->markCount++] = TraceMark{label, x, y};
}

void VariableSet(GoalFunction* goal, const std::string& name, double value, const double* data) {
  const int i = GoalVariableOf(goal, name.c_str());
  // A name the goal does not use has no variable; a search may mark points that the expression
  // never reads.
  if (i < 0) return;
  goal->variables[i].value = value;
  goal->variables[i].data = data;
}

bool IsNamedParameter(const GoalFunction& goal, const char* name) {
  for (int i = 0; i < goal.namedArgCount; ++i)
    if (goal.namedArgs[i].name && StrEqualNoCase(goal.namedArgs[i].name, name)) return true;
  return false;
}

// The goal function's named parameters receive the noted values; its
// marked-point variables lose theirs.
void CallPrepare(GoalFunction* goal, const std::vector<double>& parameters) {
  // Clears what an earlier call found, so that a point missed this time cannot show its old value.
  for (int i = 0; i < goal->variableCount; ++i) {
    if (IsNamedParameter(*goal, goal->variables[i].name)) continue;
    goal->variables[i].value = kGoalNoValue;
    goal->variables[i].data = nullptr;
  }
  // Parameters are matched by position, and a surplus on either side is ignored. Each value is
  // stored twice: in namedArgs for substitution into the search text, in the variable for the
  // expression.
  for (int i = 0; i < goal->namedArgCount && i < static_cast<int>(parameters.size()); ++i) {
    goal->namedArgs[i].value = parameters[static_cast<std::size_t>(i)];
    VariableSet(goal, goal->namedArgs[i].name, parameters[static_cast<std::size_t>(i)], nullptr);
  }
}

// y at x between its neighbours; false outside the x values.
bool InterpolateAt(const double* x, const double* y, int count, double at, double* value) {
  // Works for rising and falling x; the first interval that holds the position decides. With x 1,
  // 3 and y 10, 20 the value at 2.5 is 10 + 10 * 1.5 / 2 = 17.5.
  for (int i = 0; i + 1 < count; ++i) {
    const double a = x[i], b = x[i + 1];
    if ((a <= at && at <= b) || (b <= at && at <= a)) {
      if (y[i] >= kNoValueAbove || y[i + 1] >= kNoValueAbove) return false;
      *value = a == b ? y[i] : y[i] + (y[i + 1] - y[i]) * (at - a) / (b - a);
      return true;
    }
  }
  // A single point forms no interval, so it only answers for its own x.
  if (count == 1 && x[0] == at && y[0] < kNoValueAbove) {
    *value = y[0];
    return true;
  }
  return false;
}

}  // namespace

// Replaces whole words only, in any case of letters: with lvl = 0.5, "LVL+lvl2" becomes
// "0.5+lvl2". Inserted numbers are not scanned again.
std::string GoalParametersSubstitute(const std::string& text, const GoalFunction& goal) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // A letter after a digit starts no word, so the exponent in "1e3" stays even when a parameter
    // is named e.
    const bool starts = IdentifierStart(text[i]) && (i == 0 || !IdentifierChar(text[i - 1]));
    if (!starts) {
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IdentifierChar(text[end])) ++end;
    const std::string word = text.substr(i, end - i);
    bool replaced = false;
    for (int k = 0; k < goal.namedArgCount && !replaced; ++k) {
      if (goal.namedArgs[k].name && StrEqualNoCase(goal.namedArgs[k].name, word.c_str())) {
        out += ValueText(goal.namedArgs[k].value);
        replaced = true;
      }
    }
    if (!replaced) out += word;
    i = end;
  }
  return out;
}

int EvalGoalBody(const char* searchText, const double* x, const double* y, PlotTrace* trace, int count,
                           GoalFunction* goal) {
  // A goal argument without search text counts as found and marks nothing.
  if (!searchText) return kSearchFound;
  // Parameters go in before the blanks come out; with the blanks gone, neighbouring words would
  // run together and a parameter name would no longer be recognised.
  std::string text = GoalParametersSubstitute(searchText, *goal);
  StripBlanksOutsideQuotes(&text);
  const GoalSearchContext context(goal);
  const SearchExtent extent = SearchExtentOf(x, y, count);
  SearchRequest request;
  request.goal = &context;
  double foundX = kGoalNoValue, foundY = kGoalNoValue;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string rest = text.substr(at);
    int index = 0, consumed = 0;
    const int result = SearchCommandRunOver(&rest, x, y, count, extent, request, &foundX, &foundY, &index, &consumed);
    // Points marked by the commands before the failing one stay in the variables and on the trace.
    if (result != kSearchFound) return result;
    at += static_cast<std::size_t>(consumed);
    // The next command searches on from where this one stopped. In a text of the form A!1B!2, A
    // sets x1 and y1, and B starts at A's point.
    request.startIndex = index;
    if (at < text.size() && text[at] == '!') {
      std::size_t end = ++at;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      const std::string digits = text.substr(at, end - at);
      // Points 1 to 8 are the ones the goal's expression can read.
      if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '8') {
        // The y array goes along with the number because MPAVG later integrates over it. Only the
        // pointer is kept, so the array must live until the goal's expression has been evaluated.
        VariableSet(goal, "x" + digits, foundX, y);
        VariableSet(goal, "y" + digits, foundY, y);
        MarkAdd(trace, digits, foundX, foundY);
      }
      at = end;
    } else if (consumed == 0) {
      return kSearchSyntaxError;  // nothing read and no mark: the text cannot go on
    }
  }
  return kSearchFound;
}

int GoalValueEvaluate(const char* text, GoalFunction* goal, double* value) {
  if (!text || !goal) return 0;
  ExprEnvironment env;
  env.goal = goal;
  CompiledCode compiled;
  if (!TraceExprCompile(text, env, &compiled)) return 0;
  EvalProgram program;
  program.code = compiled.code;
  // program only points at the constants, so compiled must stay alive until the evaluation is
  // done.
  program.constants = compiled.constants.data();
  program.constCount = static_cast<std::int32_t>(compiled.constants.size());
  GoalEvalFrame frame;
  frame.goal = goal;
  EvalContext context;
  context.goal = &frame;
  double v = 0;
  // On failure the answer is 0 and *value is untouched. Point 0 stands for the whole expression,
  // since the frame is given the goal but no points.
  if (EvalPointReal(context, 0, program, 0, &v) != kEvalValue || v >= kNoValueAbove) return 0;
  *value = v;
  return 1;
}

int GoalSearchContext::VariableCount() const { return goal_ ? goal_->variableCount : 0; }

// Lets a search text use values of the same goal, such as x1 once an earlier command has marked
// it.
int GoalSearchContext::Evaluate(const char* text, double* value) const { return GoalValueEvaluate(text, goal_, value); }

// On entry *at is the kOpGoalStart word. For -42 3 -38 0 -39 0 -37 2, column 3 becomes argument 0,
// constant 0 the first parameter, and goal 2 is run. After success *at is on the 2, the last word
// of the call; after a failure it has not moved.
int GoalCallRun(const EvalContext& context, const EvalProgram& program, std::size_t* at) {
  GoalEvalFrame* frame = context.goal;
  const std::vector<std::int32_t>& code = program.code;
  if (!frame || !frame->x || frame->count < 1) return kEvalError;
  std::vector<std::pair<int, const std::vector<double>*>> arguments;
  std::vector<double> parameters;
  std::size_t start = *at + 1;  // where the next argument's code begins
  for (std::size_t i = start; i < code.size() && code[i] != kCodeEnd;
       i += 1 + static_cast<std::size_t>(CodeOperandWords(code.data(), i))) {
    const std::int32_t w = code[i];
    if (w == kOpGoalArgument) {
      EvalProgram argument;
      // The argument becomes a program of its own with its own end word. It shares the constants,
      // so the constant numbers in the copied code stay valid.
      argument.code.assign(code.begin() + static_cast<std::ptrdiff_t>(start), code.begin() + static_cast<std::ptrdiff_t>(i));
      argument.code.push_back(kCodeEnd);
      argument.constants = program.constants;
      argument.constCount = program.constCount;
      EvalContext over = context;
      over.x = frame->x;
      over.count = frame->count;
      over.fourier = over.oneValuePerSection = over.performanceTrace = false;
      // The values belong to the frame because the goal's variables point into them after this
      // function returns. The addresses are also kept while further arguments are added, so the
      // container must not move its elements.
      std::vector<double>& values = frame->argumentValues.emplace_back(static_cast<std::size_t>(frame->count));
      const int result = TraceEvaluatePoints(over, &argument, values.data(), nullptr, 1);
      if (result == kEvalError || result == kEvalAbort) return result;
      arguments.emplace_back(code[i + 1], &values);
      start = i + 2;
    } else if (w == kOpGoalParameter) {
      const std::int32_t k = code[i + 1];
      if (k < 0 || k >= program.constCount) return kEvalError;
      parameters.push_back(program.constants[k]);
      start = i + 2;
    } else if (w == kOpGoalCall) {
      GoalFunction* goal = GoalFunctionFindById(code[i + 1]);
      if (!goal) return kEvalError;
      // Has to come before the searches, which substitute the parameter values into their texts.
      CallPrepare(goal, parameters);
      // From here on the variable words after the call refer to this goal.
      frame->goal = goal;
      for (int t = 0; t < goal->traceArgCount && t < static_cast<int>(arguments.size()); ++t) {
        const auto found = frame->argumentTraces.find(arguments[static_cast<std::size_t>(t)].first);
        // Without a trace the search still runs; only its marks are not drawn.
        PlotTrace* trace = found == frame->argumentTraces.end() ? nullptr : found->second;
        const int result = EvalGoalBody(goal->traceArgs[t].searchText, frame->x,
                                                  arguments[static_cast<std::size_t>(t)].second->data(), trace,
                                                  frame->count, goal);
        // A point that cannot be found just leaves this value missing; another failure, such as a
        // syntax error in the search text, ends the evaluation.
        if (result == kSearchNotFound) return kEvalNoValue;
        if (result != kSearchFound) return kEvalAbort;
      }
      *at = i + 1;
      return kEvalValue;
    }
  }
  // The code ended before a kOpGoalCall word.
  return kEvalError;
}

int GoalVariablePush(const EvalContext& context, const EvalProgram& program, std::size_t* at, double* value) {
  const GoalFunction* goal = context.goal ? context.goal->goal : nullptr;
  if (!goal || *at + 1 >= program.code.size()) return kEvalError;
  // Moves *at onto the operand, so the caller goes on after it.
  const std::int32_t i = program.code[++*at];
  if (i < 0 || i >= goal->variableCount) return kEvalError;
  *value = goal->variables[i].value;
  return *value >= kNoValueAbove ? kEvalNoValue : kEvalValue;
}

int GoalMarkedPointAverage(const EvalContext& context, const EvalProgram& program, std::size_t* at, double* value) {
  const GoalEvalFrame* frame = context.goal;
  const GoalFunction* goal = frame ? frame->goal : nullptr;
  const std::vector<std::int32_t>& c = program.code;
  const std::size_t i = *at;
  // The operands are not evaluated but read from the fixed seven words -41 -40 a -40 b -10 k, so
  // each has to be in its place.
  if (!goal || i + 6 >= c.size() || c[i + 1] != kOpGoalVariable || c[i + 3] != kOpGoalVariable ||
      c[i + 5] != kOpConstant)
    return kEvalError;
  const std::int32_t a = c[i + 2], b = c[i + 4], k = c[i + 6];
  if (a < 0 || a >= goal->variableCount || b < 0 || b >= goal->variableCount || k < 0 || k >= program.constCount)
    return kEvalError;
  *at = i + 6;
  const GoalVariable& va = goal->variables[a];
  const GoalVariable& vb = goal->variables[b];
  // The first variable decides which y values are averaged; the second gives only a position. A
  // named parameter carries no data and so gives no value as the first.
  if (va.value >= kNoValueAbove || vb.value >= kNoValueAbove || !va.data || !frame->x) return kEvalNoValue;
  return MarkedPointAverage(frame->x, va.data, frame->count, va.value, vb.value, program.constants[k], value)
             ? kEvalValue
             : kEvalNoValue;
}

int MarkedPointAverage(const double* x, const double* y, int count, double xa, double xb, double fraction,
                       double* value) {
  if (xa > xb) std::swap(xa, xb);
  // The fraction narrows the range around its middle: from 2 to 10 with 0.5, middle is 6 and half
  // is 2, so the average runs from 4 to 8.
  const double middle = (xa + xb) / 2, half = std::fabs(fraction) * (xb - xa) / 2;
  const double low = middle - half, high = middle + half;
  std::vector<std::pair<double, double>> points(2);
  if (!InterpolateAt(x, y, count, low, &points[0].second) || !InterpolateAt(x, y, count, high, &points[1].second))
    return 0;
  points[0].first = low;
  points[1].first = high;
  for (int i = 0; i < count; ++i) {
    // Points exactly on an end are left out, since the interpolated ends already stand for them.
    if (!(low < x[i] && x[i] < high)) continue;
    // One missing value inside the range voids the whole average.
    if (y[i] >= kNoValueAbove) return 0;
    points.emplace_back(x[i], y[i]);
  }
  // Also covers a range of no width, from equal positions or a fraction of 0, where the division
  // by high - low below would be by zero.
  if (points.size() == 2) {
    *value = (points[0].second + points[1].second) / 2;
    return 1;
  }
  // The two ends were put first and x may be falling, while the sum needs rising x.
  std::sort(points.begin(), points.end());
  double integral = 0;
  // Trapezoids between neighbours: (4, 1), (6, 3), (8, 1) give 4 + 4 = 8, and divided by the width
  // 4 the average is 2.
  for (std::size_t i = 1; i < points.size(); ++i)
    integral += (points[i].first - points[i - 1].first) * (points[i].second + points[i - 1].second) / 2;
  *value = integral / (high - low);
  return 1;
}
