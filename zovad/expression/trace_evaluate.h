// Evaluating compiled trace code at the x points of a plot: the real stack
// evaluator (transient and DC data) and the complex one (AC data), the
// per-point loop, the interpolation of a data column at an x value, and the
// whole-trace functions, whose argument is computed at every point into a
// temporary array before the points are evaluated.
#pragma once

#include <cstdint>
#include <vector>

class ColumnValues;
class DUzavuZer;
struct GoalEvalFrame;

// What an evaluation reads: the variable tables and the x values of the x
// data in use.
struct EvalContext {
  DUzavuZer* document = nullptr;
  const double* x = nullptr;       // x values of the points
  std::int32_t count = 0;          // number of points
  bool fourier = false;            // the x axis shows the Fourier view
  bool oneValuePerSection = false; // the x data holds one value per section
  bool performanceTrace = false;   // a trace of the performance analysis (kind 3)
  GoalEvalFrame* goal = nullptr;   // what goal-function calls and variables use (real evaluator only)
};

// The working copy of one code list with its constants and the temporary
// arrays the whole-trace functions made (read by -11 k).
struct EvalProgram {
  std::vector<std::int32_t> code;  // ended by -1
  const double* constants = nullptr;
  std::int32_t constCount = 0;
  std::vector<std::vector<double>> tempRe, tempIm;
};

// Results of one point.
enum : int { kEvalError = 0, kEvalValue = 1, kEvalNoValue = -1, kEvalAbort = 2 };

// One point p: at most maxWords words of the code (0: all); the top of the
// stack, limited to +-1e30 (values below 1e-30 in size become 0; a
// missing-value marker stays).
int EvalPointReal(const EvalContext& context, int maxWords, const EvalProgram& program, int p, double* out);
int EvalPointComplex(const EvalContext& context, int maxWords, const EvalProgram& program, int p, double* re,
                     double* im);
// Replaces every whole-trace function word of the code, left to right, by
// -11 and the number of a new temporary array: the function applied to its
// argument computed at every point (the parameter constant of AVGX, ENVMAX
// and ENVMIN taken off the code). 1, or 0 when a word has no argument.
int WholeTraceArgPrecompute(const EvalContext& context, EvalProgram* program, bool complex);
// Evaluates the points: mode 1 every point, mode 2 point 0 alone. 1 every
// point computed, 0 an error occurred (the other points are still
// computed), -1 (mode 2) the point has no value, 2 abort. A point without
// a value gets 1e31 (0 in the Fourier view). outIm may be null.
int TraceEvaluatePoints(const EvalContext& context, EvalProgram* program, double* outRe, double* outIm, int mode);
// The column whose values are, bit for bit, what TraceEvaluatePoints
// writes in mode 1 at every point, so that a trace may show them as they
// are: the program is one column of real data, held as doubles, and the x
// values of the points are its own section's x values, strictly rising or
// falling, so that each point is a row; the result limit leaves every value
// as it is. The interpolation rows are left as the evaluation leaves them.
// Null otherwise.
const ColumnValues* TraceColumnAsEvaluated(const EvalContext& context, const EvalProgram& program);
// The value of analog column c at the x of point p (real and imaginary):
// 1, or 0 when that x lies outside the column's section.
int VariableInterpolate(const EvalContext& context, int column, int p, double* re, double* im);
// Every column named in the code (operand words alike) starts its
// interpolation at row 0 again.
void ColumnCursorsReset(DUzavuZer& document, const std::int32_t* code);
