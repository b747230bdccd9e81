// A goal-function expression evaluated once to a number ("Eval Goal
// Function"): risetime(V(out)) parsed as a performance trace, its goal-call
// arguments computed over the current plot's x values, their searches run
// and marked on argument traces, the goal functions' expressions computed;
// and the evaluation log "zovad.evl".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct GoalFunction;
struct PlotTrace;

// The file each evaluation's line is appended to (in the current folder).
constexpr char kEvaluationLogName[] = "zovad.evl";

// The argument traces of the last GoalExprEvaluate (their texts, values
// and marks), kept until the next evaluation. With the window's
// displayEval on, copies of them hang on the current plot in the
// goal-result plot (linkedPlots[1], with copies of the x axis and x
// variable) for GoalResultShow; otherwise no goal-result plot is kept.
const std::vector<PlotTrace*>& GoalResultTraces();
void GoalResultTracesFree();

// Evaluates text (mode 0 interactive: warnings shown; 1 quiet); the value,
// 1e31 when there is none. *display receives the trace's text. With the
// current window's saveEval on, "text = value" is appended to the log.
double GoalExprEvaluate(const char* text, std::string* display, int mode);

// The position of the first goal-function call in text (a goal function's
// name, any case, starting at a letter or "_" not preceded by a letter or
// "_", directly followed by "(" and with more than two characters behind
// it) with its record in *goal; std::string::npos when there is none.
std::size_t GoalCallFind(const char* text, GoalFunction** goal);

// The text of the n-th trace argument over all goal-function calls of text
// (from 0, in order; named parameters skipped): true with it in *argument.
bool GoalCallArgText(const char* text, int n, std::string* argument);

// Appends "text = value" to the evaluation log; a log that cannot be opened
// is skipped.
void EvaluationLogAppend(const char* text, double value);
