// The words of compiled trace code and the function library's tables: the
// functions with their arity, code, result unit and realness, the suffix
// forms (VDB(out)) and the prefix forms (DV(out)).
//
// Compiled code is a list of 32-bit words ended by kCodeEnd. A word >= 0 is
// a column of the document's analog variable table; a negative word is an
// operation, kOpConstant, kOpTemporary and the goal-function words -37 ...
// -40 followed by one operand word, kOpSectionGroup by a count and that
// many columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum TraceOp : std::int32_t {
  kCodeEnd = -1,
  kOpAdd = -3,
  kOpSubtract = -4,
  kOpMultiply = -5,
  kOpDivide = -6,
  kOpAbs = -7,
  kOpNegate = -8,
  kOpConstant = -10,   // k: push constant k
  kOpTemporary = -11,  // k: top of the stack replaced by temporary array k at the point
  kOpSgn = -12,
  kOpMagnitude = -13,
  kOpPhase = -14,
  kOpReal = -15,
  kOpImaginary = -16,
  kOpDb = -17,
  kOpGroupDelay = -18,
  kOpExp = -19,
  kOpLog = -20,
  kOpLog10 = -21,
  kOpPower = -22,
  kOpSqrt = -24,
  kOpSin = -25,
  kOpCos = -26,
  kOpTan = -27,
  kOpAtan = -28,
  kOpDerivative = -29,
  kOpIntegral = -30,
  kOpAverage = -31,
  kOpRms = -32,
  kOpSectionGroup = -33,  // n c1 ... cn
  kOpMax = -34,
  kOpMin = -35,
  kOpAverageX = -36,
  kOpGoalCall = -37,        // g: the goal function with id g runs its searches
  kOpGoalArgument = -38,    // k: the code since the last mark is goal argument k
  kOpGoalParameter = -39,   // k: constant k is the next named parameter's value
  kOpGoalVariable = -40,    // i: push variable i of the goal function in evaluation
  kOpMarkedPointAverage = -41,  // then -40 ia, -40 ib, -10 f: MPAVG
  kOpGoalStart = -42,       // a goal-function call's arguments follow
  kOpEnvelopeMax = -43,
  kOpEnvelopeMin = -44,
};

// The unit of a function's result: its own letter, or the argument's.
constexpr char kUnitOfArgument = 0;

struct TraceFunction {
  const char* name;
  int arity;
  std::int32_t code;
  char unit;        // kUnitOfArgument, ' ' none, 'd', 's'
  bool real;        // real result even for complex arguments
  bool goalArgument;  // a goal-function result may be the argument
};

// The 27 functions, in the order they are searched.
extern const TraceFunction kTraceFunctions[];
extern const int kTraceFunctionCount;

// Suffix forms (the letters between the first letter of a V, I, B or H
// variable and its "("), in the order they are tried.
struct TraceSuffix {
  const char* letters;
  std::int32_t code;
  char unit;  // kUnitOfArgument keeps the variable's unit
};
extern const TraceSuffix kTraceSuffixes[];
extern const int kTraceSuffixCount;

// Prefix forms (one letter in front of a V, I, B or H variable).
struct TracePrefix {
  char letter;
  std::int32_t code;
};
extern const TracePrefix kTracePrefixes[];
extern const int kTracePrefixCount;

// The row of a function code, or null.
const TraceFunction* TraceFunctionByCode(std::int32_t code);
// True for the functions computed over the whole trace at once.
bool IsWholeTraceFunction(std::int32_t code);
// True for AVGX, ENVMAX and ENVMIN, whose second argument is a parameter.
bool TakesParameter(std::int32_t code);

// The texts of the add-trace dialog's function list: each name followed by
// "( ", then ", " once per further argument, then ")".
std::vector<std::string> FunctionListTexts();

// The largest depth the evaluation stack reaches when the code runs
// (a section group counts as one value).
int CodeStackDepth(const std::vector<std::int32_t>& code);
// The number of operand words that follow the word w at code[i]: one for
// -10, -11 and -37 ... -40, the count and its columns for -33, else 0.
int CodeOperandWords(const std::int32_t* code, std::size_t i);

// The evaluation stack's size; code that needs more is refused.
constexpr int kEvalStackSize = 40;
