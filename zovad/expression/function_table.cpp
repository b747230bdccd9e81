// The function library's tables and what is read off them.
#include "zovad/expression/function_table.h"

#include <algorithm>

// Lists the functions, suffixes and prefixes of trace expressions with their operation codes, and
// derives facts about compiled code from them. CodeOperandWords tells a walker of the code how
// many words to step over after an operation. CodeStackDepth walks that way and takes the arity
// from the function rows to learn how far the evaluation stack grows. An operation added to the
// tables may also need a case in the switches below, which are kept by hand.
const TraceFunction kTraceFunctions[] = {
    {"ABS", 1, kOpAbs, kUnitOfArgument, true, true},
    {"SGN", 1, kOpSgn, ' ', true, true},
    {"M", 1, kOpMagnitude, kUnitOfArgument, true, true},
    {"P", 1, kOpPhase, 'd', true, true},
    {"R", 1, kOpReal, kUnitOfArgument, true, true},
    {"IMG", 1, kOpImaginary, kUnitOfArgument, true, true},
    {"DB", 1, kOpDb, ' ', true, true},
    {"G", 1, kOpGroupDelay, 's', true, true},
    {"EXP", 1, kOpExp, ' ', false, true},
    {"LOG", 1, kOpLog, ' ', true, true},
    {"LOG10", 1, kOpLog10, ' ', true, true},
    {"PWR", 2, kOpPower, ' ', false, true},
    {"SQRT", 1, kOpSqrt, ' ', false, true},
    {"SIN", 1, kOpSin, ' ', false, true},
    {"COS", 1, kOpCos, ' ', false, true},
    {"TAN", 1, kOpTan, ' ', false, true},
    {"ATAN", 1, kOpAtan, ' ', false, true},
    {"ARCTAN", 1, kOpAtan, ' ', false, true},
    {"D", 1, kOpDerivative, ' ', false, false},
    {"S", 1, kOpIntegral, ' ', false, false},
    {"AVG", 1, kOpAverage, kUnitOfArgument, false, false},
    {"RMS", 1, kOpRms, kUnitOfArgument, true, false},
    {"MAX", 1, kOpMax, kUnitOfArgument, true, false},
    {"MIN", 1, kOpMin, kUnitOfArgument, true, false},
    {"AVGX", 2, kOpAverageX, kUnitOfArgument, false, false},
    {"ENVMAX", 2, kOpEnvelopeMax, kUnitOfArgument, false, false},
    {"ENVMIN", 2, kOpEnvelopeMin, kUnitOfArgument, false, false},
};
const int kTraceFunctionCount = static_cast<int>(sizeof kTraceFunctions / sizeof kTraceFunctions[0]);

const TraceSuffix kTraceSuffixes[] = {
    {"M", kOpMagnitude, kUnitOfArgument}, {"P", kOpPhase, 'd'}, {"R", kOpReal, kUnitOfArgument},
    {"I", kOpImaginary, kUnitOfArgument}, {"DB", kOpDb, ' '},   {"G", kOpGroupDelay, 's'},
};
const int kTraceSuffixCount = static_cast<int>(sizeof kTraceSuffixes / sizeof kTraceSuffixes[0]);

const TracePrefix kTracePrefixes[] = {{'D', kOpDerivative}, {'S', kOpIntegral}};
const int kTracePrefixCount = static_cast<int>(sizeof kTracePrefixes / sizeof kTracePrefixes[0]);

// The first row with the code wins, so the code shared by ATAN and ARCTAN gives ATAN. Operators
// such as kOpAdd and kOpNegate have no row and give null.
const TraceFunction* TraceFunctionByCode(std::int32_t code) {
  for (int i = 0; i < kTraceFunctionCount; ++i)
    if (kTraceFunctions[i].code == code) return &kTraceFunctions[i];
  return nullptr;
}

// These nine codes are the rows whose goalArgument is false; a new whole-trace function has to be
// entered in both places.
bool IsWholeTraceFunction(std::int32_t code) {
  switch (code) {
    case kOpDerivative: case kOpIntegral: case kOpAverage: case kOpRms: case kOpMax: case kOpMin:
    case kOpAverageX: case kOpEnvelopeMax: case kOpEnvelopeMin:
      return true;
    default:
      return false;
  }
}

bool TakesParameter(std::int32_t code) {
  return code == kOpAverageX || code == kOpEnvelopeMax || code == kOpEnvelopeMin;
}

// One argument gives "ABS( )", two give "PWR( , )".
std::vector<std::string> FunctionListTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < kTraceFunctionCount; ++i) {
    std::string t = std::string(kTraceFunctions[i].name) + "( ";
    for (int a = 1; a < kTraceFunctions[i].arity; ++a) t += ", ";
    texts.push_back(t + ")");
  }
  return texts;
}

// i must be at an operation, not at an operand, whose value could look like one.
int CodeOperandWords(const std::int32_t* code, std::size_t i) {
  switch (code[i]) {
    case kOpConstant: case kOpTemporary: case kOpGoalCall: case kOpGoalArgument: case kOpGoalParameter:
    case kOpGoalVariable:
      return 1;
    case kOpSectionGroup:
      // For -33 2 4 5 the answer is 3: the count and two columns. If the code ends right after -33
      // the answer is 0, so that a walker does not step over the end word.
      return code[i + 1] == kCodeEnd ? 0 : 1 + std::max(code[i + 1], 0);
    default:
      return 0;
  }
}

// A goal-function call leaves nothing of its arguments on the stack: the
// stack returns at -37 to its height at -42, and each argument is computed
// on a stack of its own.
int CodeStackDepth(const std::vector<std::int32_t>& code) {
  // For the words 0 1 -10 0 -5 -3 the depth goes 1, 2, 3, 2, 1 and the answer is 3. callBase is -1
  // outside a goal-function call.
  int depth = 0, deepest = 0, callBase = -1;
  for (std::size_t i = 0; i < code.size() && code[i] != kCodeEnd; ++i) {
    const std::int32_t w = code[i];
    if (w >= 0 || w == kOpConstant || w == kOpSectionGroup || w == kOpGoalVariable) {
      ++depth;
    } else if (w == kOpGoalStart) {
      callBase = depth;
    } else if (w == kOpGoalArgument && callBase >= 0) {
      depth = callBase;
    } else if (w == kOpGoalCall && callBase >= 0) {
      depth = callBase;
      callBase = -1;
    } else if (w == kOpMarkedPointAverage) {
      // The operation stands before its operands, so the depth can dip to -2 here until the pushes
      // bring it to 1.
      depth -= 2;  // its three operand pushes leave one value
    } else if (w == kOpAdd || w == kOpSubtract || w == kOpMultiply || w == kOpDivide) {
      --depth;
    } else if (const TraceFunction* f = TraceFunctionByCode(w)) {
      // A function takes its arguments and leaves one value: PWR lowers the depth by 1, a function
      // of one argument not at all.
      depth -= f->arity - 1;
    }
    deepest = std::max(deepest, depth);
    // Without this step an operand of 0 or more would be counted as the push of a column.
    i += static_cast<std::size_t>(CodeOperandWords(code.data(), i));
  }
  return deepest;
}
