// Running goal functions: the searches of a trace parameter that mark
// points (EvalGoalBody), an expression over a goal function's
// variables (GoalValueEvaluate), and the goal-function words of the real
// evaluator: a call's arguments computed over the goal-result x values and
// its searches run (-42 ... -37), a variable pushed (-40) and the average
// between two marked points (-41, MPAVG).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "zovad/expression/search_command.h"

struct EvalContext;
struct EvalProgram;
struct GoalFunction;
struct PlotTrace;

// What a goal-function call evaluates against: the goal-result x values
// (the sweep's x data), the argument traces that receive the marks (by
// argument number; none is a trace without marks) and, once a call ran its
// searches, the goal function whose expression is computed.
struct GoalEvalFrame {
  const double* x = nullptr;
  int count = 0;
  std::map<int, PlotTrace*> argumentTraces;
  GoalFunction* goal = nullptr;
  std::deque<std::vector<double>> argumentValues;  // referenced by the marked-point variables
};

// Runs the search commands of one trace parameter over x, y (count
// points): every named parameter of goal in the text (a whole identifier)
// is replaced by its value ("%.8g"); the searches start at index 0 without
// a current point and each goes on from the point found before; "!"
// followed by the digits k of a mark stores the found point in the
// variables x<k> and y<k> (referring to y) and, with a trace, as its mark
// "P<k>". 1 when every search found its point, else the failing search's
// result (0 not found, 2 syntax error).
int EvalGoalBody(const char* searchText, const double* x, const double* y, PlotTrace* trace, int count,
                           GoalFunction* goal);

// The search text with each named parameter of goal, standing as a whole
// identifier (a letter or "_" not preceded by a letter, digit or "_", up to
// the last letter, digit or "_"), replaced by its value.
std::string GoalParametersSubstitute(const std::string& text, const GoalFunction& goal);

// Translates text as an expression over goal's variables and named
// parameters and computes it: non-zero with the value in *value, 0 (value
// untouched) when it cannot be translated or a variable it uses has no value.
int GoalValueEvaluate(const char* text, GoalFunction* goal, double* value);

// The search values of a goal function: value texts that are not numbers
// are expressions over its variables.
class GoalSearchContext : public SearchExpressionContext {
 public:
  explicit GoalSearchContext(GoalFunction* goal) : goal_(goal) {}
  int VariableCount() const override;
  int Evaluate(const char* text, double* value) const override;

 private:
  GoalFunction* goal_;
};

// The goal-function words of the real evaluator at program.code[*at]; *at
// is left on the last word used. Results as EvalPointReal's.
// -42: the call's arguments and named parameters, then its searches.
int GoalCallRun(const EvalContext& context, const EvalProgram& program, std::size_t* at);
// -40 i: the value of variable i of the goal function in evaluation.
int GoalVariablePush(const EvalContext& context, const EvalProgram& program, std::size_t* at, double* value);
// -41 -40 ia -40 ib -10 f: MPAVG.
int GoalMarkedPointAverage(const EvalContext& context, const EvalProgram& program, std::size_t* at, double* value);

// MPAVG over the points x, y (count): the mean of y over the window of
// width f·|xb - xa| centred between xa and xb (ends interpolated; two
// points give their mean, more the trapezoid integral over the window's
// width). 1 with the value, 0 when an end lies outside the x values or a
// value inside the window is missing.
int MarkedPointAverage(const double* x, const double* y, int count, double xa, double xb, double fraction,
                       double* value);
