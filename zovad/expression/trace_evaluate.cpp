// Trace evaluation (see the header).
#include "zovad/expression/trace_evaluate.h"

#include <cmath>
#include <complex>
#include <cstring>

#include "plot/model/column_values.h"
#include "plot/model/plot_records.h"
#include "zovad/app/viewer_document.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/goal_evaluate.h"
#include "zovad/expression/series_functions.h"

namespace {

constexpr double kZero = 1e-30;
constexpr double kTrigLimit = 50;     // largest imaginary argument of sinh and cosh
// A push that finds this many values on the stack ends the point with kEvalError instead of
// writing past the array.
constexpr int kStackRoom = kEvalStackSize + 1;

// A result limited to +-1e30, tiny values 0, the missing marker kept.
double Limit(double v) {
  // The marker test must come before the clamp, or 1e31 would be cut to the range limit and no
  // longer read as missing. The marker is kept with positive sign only: -1e31 becomes the lower
  // limit. A NaN fails every comparison here and is returned as it is.
  if (v >= 9.9e30 && v <= 1.01e31) return v;
  if (v > kRangeStart) return kRangeStart;
  if (v < -kRangeStart) return -kRangeStart;
  return std::fabs(v) < kZero ? 0 : v;
}

// A divisor smaller than 1e-30 in size counts as zero, and then the sign of the numerator alone
// picks the result: 5 / 0 gives the upper limit, -5 / 0 the lower one, 0 / 0 gives 0.
double Divide(double a, double b) {
  if (std::fabs(b) >= kZero) return a / b;
  return a > 0 ? kRangeStart : a < 0 ? -kRangeStart : 0;
}

double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The first section alone decides for the whole document: its analysis name must begin with 'A'. A
// null document or one without sections counts as real data.
bool AcData(const DUzavuZer* document) {
  return document && !document->sections.empty() && document->sections[0] &&
         !document->sections[0]->analysisName.empty() && document->sections[0]->analysisName[0] == 'A';
}

// Null both for a column number outside the table and for a column whose values are not there, so
// callers need one test.
const AnalogColumnValues* ColumnOf(const EvalContext& context, int column) {
  const auto& table = context.document->analogTable;
  if (column < 0 || column >= static_cast<int>(table.size())) return nullptr;
  return table[column].values;
}

// The value a column word pushes at point p: kEvalValue or kEvalNoValue.
// With one x value per section the column's first value stands for the
// section (the real evaluator takes it for performance traces only); a
// performance trace without it pushes 1, a goal-function argument's
// placeholder.
int ColumnAt(const EvalContext& context, bool complex, int column, int p, double* re, double* im) {
  *re = *im = 0;
  // Four cases follow. With one value per section, complex evaluation and performance traces take
  // the column's first value; a real performance trace without such data pushes 1; all others, a
  // complex performance trace without such data among them, interpolate at the x of p.
  const bool firstValue = context.oneValuePerSection && (complex || context.performanceTrace);
  if (firstValue || (!complex && context.performanceTrace)) {
    if (!firstValue) {
      *re = 1;
      return kEvalValue;
    }
    const AnalogColumnValues* v = ColumnOf(context, column);
    if (!v || v->re.empty()) return kEvalNoValue;
    *re = v->re[0];
    *im = v->im.empty() ? 0 : v->im[0];
    return kEvalValue;
  }
  return VariableInterpolate(context, column, p, re, im) ? kEvalValue : kEvalNoValue;
}

// The stack machine over one value type: the two evaluators differ only in
// their arithmetic.
struct RealOps {
  using Value = double;
  static constexpr bool kComplex = false;
  static Value Of(double re, double) { return re; }
  static Value Add(Value a, Value b) { return a + b; }
  static Value Subtract(Value a, Value b) { return a - b; }
  static Value Multiply(Value a, Value b) { return a * b; }
  static Value Div(Value a, Value b) { return Divide(a, b); }
  static Value Negate(Value a) { return -a; }
  // b is the top of the stack. For a function of one argument it is the same value as a and is not
  // used.
  static Value Apply(std::int32_t op, Value a, Value b);
};

RealOps::Value RealOps::Apply(std::int32_t op, Value a, Value b) {
  switch (op) {
    case kOpAbs: case kOpMagnitude: return std::fabs(a);
    case kOpSgn: return Sign(a);
    // A real value has no imaginary part, so these are 0 at each point and need no pass over the
    // whole trace.
    case kOpPhase: case kOpImaginary: case kOpGroupDelay: return 0;
    case kOpReal: return a;
    // The size is taken first, so negative values have a logarithm too. For 0 the logarithm is
    // minus infinity, which Limit later turns into the lower range limit.
    case kOpDb: return 20 * std::log(std::fabs(a)) / std::log(10.0);
    case kOpExp: return std::exp(a);
    case kOpLog: return std::log(std::fabs(a));
    case kOpLog10: return std::log(std::fabs(a)) / std::log(10.0);
    // The power is taken of the size of a, so the sign is lost: -2 to the power 3 gives exp(3 * ln
    // 2) = 8. A base of 0 gives 0 for any exponent, and the test keeps log(0) out of the product.
    case kOpPower: return a == 0 ? 0 : std::exp(std::log(std::fabs(a)) * b);
    case kOpSqrt: return std::sqrt(std::fabs(a));
    case kOpSin: return std::sin(a);
    case kOpCos: return std::cos(a);
    case kOpTan: return std::tan(a);
    case kOpAtan: return std::atan(a);
    default: return a;
  }
}

using Complex = std::complex<double>;

// The real part is half the angle of (1 - re² - im², 2 re). As std::atan covers only a quarter
// turn to either side, a negative denominator needs a further quarter turn: for 2 + 0i the
// denominator is -3, half of atan(-4/3) is -0.464, and adding pi/2 gives 1.107, the arctangent of
// 2. A denominator near 0 gives pi/4 directly, with the sign of re.
Complex ComplexAtan(Complex a) {
  const double re = a.real(), im = a.imag();
  const double denominator = 1 - re * re - im * im;
  double real = std::fabs(denominator) < kZero ? (re >= 0 ? 1 : -1) * kTwoPi / 8 : 0.5 * std::atan(2 * re / denominator);
  if (denominator < -kZero) real += re > 0 ? kTwoPi / 4 : -kTwoPi / 4;
  const double below = (im - 1) * (im - 1) + re * re;
  // At the pole a = i the lower term is 0. The range limit stands in for the infinite ratio, which
  // keeps the imaginary part finite, near 17.3.
  const double ratio = below < kZero ? kRangeStart : ((im + 1) * (im + 1) + re * re) / below;
  return {real, 0.25 * std::log(ratio)};
}

struct ComplexOps {
  using Value = Complex;
  static constexpr bool kComplex = true;
  static Value Of(double re, double im) { return {re, im}; }
  static Value Add(Value a, Value b) { return a + b; }
  static Value Subtract(Value a, Value b) { return a - b; }
  static Value Multiply(Value a, Value b) { return a * b; }
  // Multiplies by the conjugate and divides by the squared magnitude: (1 + 2i) / (3 + 4i) is (11 +
  // 2i) / 25 = 0.44 + 0.08i.
  static Value Div(Value a, Value b) {
    const double m = ComplexMagnitude(b.real(), b.imag());
    return a * std::conj(b) / (m * m);
  }
  static Value Negate(Value a) { return -a; }
  static Value Apply(std::int32_t op, Value a, Value b);
};

// Magnitude and angle are worked out once for the polar formulas below; the angle is brought from
// degrees to radians for the standard functions. Cases that return a plain double yield a complex
// value with imaginary part 0. Phase and group delay have no case because WholeTraceArgPrecompute
// replaces these words for complex data.
ComplexOps::Value ComplexOps::Apply(std::int32_t op, Value a, Value b) {
  const double re = a.real(), im = a.imag();
  const double magnitude = ComplexMagnitude(re, im);
  const double theta = ComplexPhaseDeg(re, im) / kDegreesPerRadian;
  switch (op) {
    case kOpAbs: case kOpMagnitude: return magnitude;
    case kOpSgn: return {Sign(re), Sign(im)};
    case kOpReal: return re;
    case kOpImaginary: return im;
    case kOpDb: return 20 * std::log10(magnitude);
    case kOpExp: return std::exp(re) * Complex(std::cos(im), std::sin(im));
    case kOpLog: return std::log(magnitude);
    case kOpLog10: return std::log10(magnitude);
    // Computes exp(b * (ln|a| + i theta)): the real part of that product sets the size and the
    // imaginary part, phi, the angle. For a = i and b = 2 the size is 1 and phi is pi, which gives
    // -1.
    case kOpPower: {
      const double phi = b.imag() * std::log(magnitude) + b.real() * theta;
      return std::exp(b.real() * std::log(magnitude) - b.imag() * theta) * Complex(std::cos(phi), std::sin(phi));
    }
    // The root of the magnitude at half the angle: -4, at a phase of 180 degrees, gives 2i.
    case kOpSqrt: return std::sqrt(magnitude) * Complex(std::cos(theta / 2), std::sin(theta / 2));
    case kOpSin: {
      // cosh and sinh grow exponentially; at the cap of 50 they are about 2.6e21, so larger
      // positive imaginary parts cannot overflow them.
      const double y = std::min(im, kTrigLimit);
      return {std::sin(re) * std::cosh(y), std::cos(re) * std::sinh(y)};
    }
    case kOpCos: {
      const double y = std::min(im, kTrigLimit);
      return {std::cos(re) * std::cosh(y), -std::sin(re) * std::sinh(y)};
    }
    case kOpTan: {
      // The formula works with doubled arguments, so the cap takes hold from an imaginary part of
      // 25 upward.
      const double y = std::min(2 * im, kTrigLimit);
      return Complex(std::sin(2 * re), std::sinh(y)) / (std::cos(2 * re) + std::cosh(y));
    }
    case kOpAtan: return ComplexAtan(a);
    default: return a;
  }
}

// Runs postfix code: column and constant words push a value, operators and functions replace their
// operands by the result. For a sum of columns 3 and 5 the code is 3, 5, kOpAdd, kCodeEnd. The
// value on top at the end is the result; values left beneath it are no error, because
// ArgumentArrays stops in the middle of a larger expression to read one argument. *out is written
// only with kEvalValue.
template <typename Ops>
int EvalPoint(const EvalContext& context, int maxWords, const EvalProgram& program, int p, typename Ops::Value* out) {
  using Value = typename Ops::Value;
  Value stack[kStackRoom];
  int top = 0;
  const std::vector<std::int32_t>& code = program.code;
  // The limit counts words, operand words included, so a caller can stop exactly in front of a
  // given code position.
  const std::size_t limit = maxWords > 0 ? static_cast<std::size_t>(maxWords) : code.size();
  for (std::size_t i = 0; i < limit && i < code.size() && code[i] != kCodeEnd; ++i) {
    const std::int32_t w = code[i];
    if (w >= 0 || w == kOpConstant) {
      if (top >= kStackRoom) return kEvalError;
      if (w >= 0) {
        double re, im;
        // One column without a value at p leaves the whole expression without one, whatever the
        // other words would give.
        if (ColumnAt(context, Ops::kComplex, w, p, &re, &im) != kEvalValue) return kEvalNoValue;
        stack[top++] = Ops::Of(re, im);
      } else {
        // Takes the operand word and moves i onto it, so that the loop does not read it as an
        // instruction. A code that ends here gives -1 and so an error.
        const std::int32_t k = i + 1 < code.size() ? code[++i] : -1;
        if (k < 0 || k >= program.constCount) return kEvalError;
        stack[top++] = Ops::Of(program.constants[k], 0);
      }
      continue;
    }
    if (w == kOpGoalStart || w == kOpGoalVariable || w == kOpMarkedPointAverage) {
      // i is handed over by address so that these calls can move it over the words they use. Any
      // result but kEvalValue ends the point and is passed on, an abort included.
      if (Ops::kComplex) return kEvalError;  // the complex evaluator has no goal-function words
      double value = 0;
      const int result = w == kOpGoalStart ? GoalCallRun(context, program, &i)
                         : w == kOpGoalVariable ? GoalVariablePush(context, program, &i, &value)
                                                : GoalMarkedPointAverage(context, program, &i, &value);
      if (result != kEvalValue) return result;
      // A start word pushes nothing itself; the other two push the value they delivered.
      if (w == kOpGoalStart) continue;
      if (top >= kStackRoom) return kEvalError;
      stack[top++] = Ops::Of(value, 0);
      continue;
    }
    // The argument's words are still in the code in front of this one and have just left their
    // value on the stack. The array element therefore replaces the top instead of being pushed,
    // and an empty stack is an error. Each array holds one element per point, so p must be below
    // the count the arrays were made with.
    if (w == kOpTemporary) {
      const std::int32_t k = i + 1 < code.size() ? code[++i] : -1;
      if (top < 1 || k < 0 || k >= static_cast<std::int32_t>(program.tempRe.size())) return kEvalError;
      const std::vector<double>& im = program.tempIm[k];
      // An empty imaginary array stands for 0 at every point.
      stack[top - 1] = Ops::Of(program.tempRe[k][p], im.empty() ? 0 : im[p]);
      continue;
    }
    const bool arithmetic = w >= kOpDivide && w <= kOpAdd;
    // The operators and negation are not looked up in the function table. Any other word must be
    // found there, or the point ends with an error.
    const TraceFunction* f = arithmetic || w == kOpNegate ? nullptr : TraceFunctionByCode(w);
    const int arity = f ? f->arity : (w == kOpNegate ? 1 : 2);
    // A whole-trace function needs all points at once, so its word is an error here;
    // WholeTraceArgPrecompute must have replaced it before the points are evaluated.
    if (top < arity || (!f && !arithmetic && w != kOpNegate) || (f && IsWholeTraceFunction(w))) return kEvalError;
    // The lowest operand's slot also receives the result. b is a copy because with one operand
    // both are the same slot.
    Value& a = stack[top - arity];
    const Value b = stack[top - 1];
    switch (w) {
      case kOpAdd: a = Ops::Add(a, b); break;
      case kOpSubtract: a = Ops::Subtract(a, b); break;
      case kOpMultiply: a = Ops::Multiply(a, b); break;
      case kOpDivide: a = Ops::Div(a, b); break;
      case kOpNegate: a = Ops::Negate(a); break;
      default: a = Ops::Apply(w, a, b); break;
    }
    // Two operands leave one value, so top falls by 1; with one operand it stays.
    top -= arity - 1;
  }
  if (top < 1) return kEvalError;
  *out = stack[top - 1];
  return kEvalValue;
}

// The whole-trace function applied to its argument's arrays, in place.
void ApplyWholeTrace(const EvalContext& context, std::int32_t op, double parameter, bool complex,
                     std::vector<double>* re, std::vector<double>* im) {
  // The Series functions get the same array as input and output. x must hold at least as many
  // values as the arrays.
  const int n = static_cast<int>(re->size());
  const double* x = context.x;
  double* r = re->data();
  double* j = complex ? im->data() : nullptr;
  bool imaginaryKept = false;  // the function works on both parts, or leaves the imaginary part as it is
  switch (op) {
    case kOpDerivative:
      SeriesDerivative(r, x, n, r);
      if (j) SeriesDerivative(j, x, n, j);
      imaginaryKept = true;
      break;
    case kOpIntegral:
      SeriesIntegral(r, x, n, r);
      if (j) SeriesIntegral(j, x, n, j);
      imaginaryKept = true;
      break;
    case kOpAverage:
      SeriesAverage(r, x, n, r);
      if (j) SeriesAverage(j, x, n, j);
      imaginaryKept = true;
      break;
    case kOpAverageX:
      SeriesAverageX(r, x, n, parameter, r);
      if (j) SeriesAverageX(j, x, n, parameter, j);
      imaginaryKept = true;
      break;
    // Both parts go into one real result, so the imaginary array is dropped at the end.
    case kOpRms: SeriesRms(r, j, x, n, r); break;
    // The extremes are taken of the real part; the imaginary part passes through unchanged.
    case kOpMax: SeriesMax(r, n, r); imaginaryKept = true; break;
    case kOpMin: SeriesMin(r, n, r); imaginaryKept = true; break;
    case kOpEnvelopeMax: case kOpEnvelopeMin:
      // The parameter is held as a double and rounded to the nearest whole number: 2.6 becomes 3.
      SeriesEnvelope(r, x, n, op == kOpEnvelopeMax, static_cast<int>(std::lround(parameter)), r);
      break;
    case kOpPhase: SeriesPhase(r, j, n, r); break;
    case kOpGroupDelay: SeriesGroupDelay(r, j, x, n, r); break;
    default: break;
  }
  if (!imaginaryKept) im->clear();
}

bool IsWholeTraceWord(std::int32_t w, bool complex) {
  return IsWholeTraceFunction(w) || (complex && (w == kOpPhase || w == kOpGroupDelay));
}

// The argument in front of code[at] at every point into a new temporary
// array pair; the number of the array.
int ArgumentArrays(const EvalContext& context, EvalProgram* program, std::size_t at, bool complex) {
  // at is passed on as the word limit, where 0 would mean the whole code, so it must be at least
  // 1.
  const int n = context.count;
  std::vector<double> re, im;
  re.reserve(static_cast<std::size_t>(n));
  if (complex) im.reserve(static_cast<std::size_t>(n));
  for (int p = 0; p < n; ++p) {
    double r = 0, i = 0;
    const int result = complex ? EvalPointComplex(context, static_cast<int>(at), *program, p, &r, &i)
                               : EvalPointReal(context, static_cast<int>(at), *program, p, &r);
    // Errors are stored as missing values too, so a point that fails does not stop the others, and
    // the arrays keep one element per point.
    if (result != kEvalValue) r = i = kMissingValue;
    re.push_back(r);
    if (complex) im.push_back(i);
  }
  program->tempRe.push_back(std::move(re));
  // Appended for real data as well, though empty, so that one number indexes both lists.
  program->tempIm.push_back(std::move(im));
  return static_cast<int>(program->tempRe.size()) - 1;
}

}  // namespace

int EvalPointReal(const EvalContext& context, int maxWords, const EvalProgram& program, int p, double* out) {
  const int result = EvalPoint<RealOps>(context, maxWords, program, p, out);
  if (result == kEvalValue) *out = Limit(*out);
  return result;
}

int EvalPointComplex(const EvalContext& context, int maxWords, const EvalProgram& program, int p, double* re,
                     double* im) {
  Complex v;
  const int result = EvalPoint<ComplexOps>(context, maxWords, program, p, &v);
  if (result == kEvalValue) {
    *re = Limit(v.real());
    *im = Limit(v.imag());
  }
  return result;
}

// Going left to right handles nesting: in postfix code an inner function stands in front of the
// outer one, so it is already a temporary array when the outer one's argument is evaluated. The
// code is changed in place.
int WholeTraceArgPrecompute(const EvalContext& context, EvalProgram* program, bool complex) {
  std::vector<std::int32_t>& code = program->code;
  for (std::size_t i = 0; i < code.size() && code[i] != kCodeEnd; ++i) {
    const std::int32_t w = code[i];
    if (w == kOpGoalStart) {
      // A goal-function call's arguments are computed over the goal-result
      // x values when the call runs, whole-trace functions among them.
      while (i < code.size() && code[i] != kCodeEnd && code[i] != kOpGoalCall)
        i += 1 + static_cast<std::size_t>(CodeOperandWords(code.data(), i));
      ++i;
      continue;
    }
    if (w == kOpSectionGroup) return 0;  // code lists hold single columns
    // Operand words are skipped for the same reason: a constant's number must not be read as a
    // function word.
    if (CodeOperandWords(code.data(), i) > 0) {
      i += static_cast<std::size_t>(CodeOperandWords(code.data(), i));
      continue;
    }
    if (!IsWholeTraceWord(w, complex)) continue;
    double parameter = 0;
    std::size_t at = i;
    if (TakesParameter(w)) {
      // The parameter must be a plain constant right in front of the function word, not an
      // expression. Its two words are removed, as otherwise the constant would be on top of the
      // stack in place of the argument.
      if (at < 2 || code[at - 2] != kOpConstant || code[at - 1] < 0 || code[at - 1] >= program->constCount) return 0;
      parameter = program->constants[code[at - 1]];
      code.erase(code.begin() + static_cast<std::ptrdiff_t>(at - 2), code.begin() + static_cast<std::ptrdiff_t>(at));
      at -= 2;
    }
    if (at == 0) return 0;
    const int k = ArgumentArrays(context, program, at, complex);
    ApplyWholeTrace(context, w, parameter, complex, &program->tempRe[k], &program->tempIm[k]);
    // With a parameter, the code 4, kOpConstant, 0, kOpAverageX first becomes 4, kOpAverageX and
    // then 4, kOpTemporary, 0. i is left on the array number, and the loop goes on behind it.
    code[at] = kOpTemporary;
    code.insert(code.begin() + static_cast<std::ptrdiff_t>(at) + 1, k);
    i = at + 1;
  }
  return 1;
}

namespace {

// The interpolation of one column at the points of an evaluation: what
// does not change from point to point is looked up once, so that a trace
// of one column runs through its points without the lookups of each.
class ColumnInterpolation {
 public:
  // Each early return leaves variable_ null, and At then answers 0 for every point. The object
  // keeps pointers into the column and a reference to the context, so both must stay in place
  // while it is used.
  ColumnInterpolation(const EvalContext& context, int column) : context_(context) {
    auto& table = context.document->analogTable;
    if (column < 0 || column >= static_cast<int>(table.size())) return;
    AnalogVariable& variable = table[column];
    const auto& sections = context.document->sections;
    if (variable.section < 0 || variable.section >= static_cast<int>(sections.size()) ||
        sections[variable.section]->analogValues.empty())
      return;
    const std::vector<double>& xs = sections[variable.section]->analogValues[0].re.Vector();
    const AnalogColumnValues* values = variable.values;
    // Every x row needs a value, since At indexes the values by x row.
    if (!values || xs.empty() || values->re.size() < xs.size()) return;
    variable_ = &variable;
    xs_ = &xs;
    values_ = values;
    re_ = values->re.data();
    narrowRe_ = values->re.NarrowData();
    last_ = static_cast<int>(xs.size()) - 1;
    rising_ = xs[last_] >= xs[0];
    complex_ = !values->im.empty();
  }

  // 1 with the column's value at point p, 0 (re and im 0) when p or its x
  // lies outside the column.
  int At(int p, double* re, double* im) const {
    *re = *im = 0;
    if (!variable_ || p < 0 || p >= context_.count) return 0;
    const std::vector<double>& xs = *xs_;
    const AnalogColumnValues* values = values_;
    const int last = last_;
    const double x = context_.x[p];
    if (rising_ ? (x < xs[0] || x > xs[last]) : (x > xs[0] || x < xs[last])) return 0;
    const bool complex = complex_;
    // The search below looks at intervals ending at row 1 or later, so the first row is answered
    // here; this also serves a column of a single row. The stored search row does not move.
    if (x == xs[0]) {
      *re = values->re[0];
      *im = complex ? values->im[0] : 0;
      return 1;
    }
    auto between = [&](int i) {
      return (xs[i - 1] <= x && x <= xs[i]) || (xs[i] <= x && x <= xs[i - 1]);
    };
    int found = -1;
    // The search resumes at the interval found last and wraps round to the rows before it, so
    // points in x order need few steps. With repeated x values the start matters: for x rows 0, 1,
    // 1, 2 and x = 1, a start at row 1 finds row 1, a start at row 2 finds row 2. Hence the reset
    // before an evaluation.
    const int start = std::max(variable_->interpolationRow, 1);
    for (int i = start; i <= last && found < 0; ++i)
      if (between(i)) found = i;
    for (int i = 1; i < start && i <= last && found < 0; ++i)
      if (between(i)) found = i;
    if (found < 0) return 0;
    variable_->interpolationRow = found;
    const double span = xs[found] - xs[found - 1];
    // A column held as floats gives each value as the same double. At a
    // row itself the row's value is given as stored: the weights below need
    // not give it back to the last bit.
    auto at = [&](const auto& v) -> double {
      if (span == 0 || x == xs[found]) return v[found];
      if (x == xs[found - 1]) return v[found - 1];
      const double g = x - xs[found - 1];
      // Weights by distance: between x = 2 with value 10 and x = 4 with value 20, x = 2.5 gives
      // (1.5 * 10 + 0.5 * 20) / 2 = 12.5.
      return ((span - g) * static_cast<double>(v[found - 1]) + g * static_cast<double>(v[found])) / span;
    };
    *re = narrowRe_ ? at(narrowRe_) : at(re_);
    *im = complex ? at(values->im) : 0;
    return 1;
  }

 private:
  const EvalContext& context_;
  AnalogVariable* variable_ = nullptr;  // null when the column has no values to give
  const std::vector<double>* xs_ = nullptr;
  const AnalogColumnValues* values_ = nullptr;
  const double* re_ = nullptr;        // the real values as doubles, or null
  const float* narrowRe_ = nullptr;  // or as floats
  int last_ = 0;
  bool rising_ = false;
  bool complex_ = false;
};

// Whether the program is one column and nothing else, evaluated as the
// column's own values at every point (no performance-trace placeholder).
bool PlainColumn(const EvalContext& context, const EvalProgram& program, bool complex) {
  const std::vector<std::int32_t>& code = program.code;
  return !complex && !context.performanceTrace && code.size() >= 2 && code[0] >= 0 && code[1] == kCodeEnd;
}

}  // namespace

int TraceEvaluatePoints(const EvalContext& context, EvalProgram* program, double* outRe, double* outIm, int mode) {
  // Must come before the precompute, which already interpolates columns and moves their search
  // rows.
  ColumnCursorsReset(*context.document, program->code.data());
  const bool complex = AcData(context.document) && (mode == 1 || context.oneValuePerSection);
  if (!WholeTraceArgPrecompute(context, program, complex)) return kEvalError;
  // Mode 2 writes point 0 alone, yet whole-trace arguments are still computed over all points.
  const int points = mode == 1 ? context.count : (context.count > 0 ? 1 : 0);
  const double none = context.fourier ? 0 : kMissingValue;
  int overall = kEvalValue;
  if (PlainColumn(context, *program, complex)) {
    // What the stack machine gives for one column word, point by point:
    // the interpolated value limited, or none where there is no value.
    const ColumnInterpolation column(context, program->code[0]);
    for (int p = 0; p < points; ++p) {
      double re = 0, im = 0;
      if (column.At(p, &re, &im)) {
        re = Limit(re);
      } else {
        re = none;
        if (mode == 2) overall = kEvalNoValue;
      }
      outRe[p] = re;
      if (outIm) outIm[p] = 0;
    }
    return overall;
  }
  for (int p = 0; p < points; ++p) {
    double re = 0, im = 0;
    const int result = complex ? EvalPointComplex(context, 0, *program, p, &re, &im)
                               : EvalPointReal(context, 0, *program, p, &re);
    // An abort leaves the remaining output elements unwritten.
    if (result == kEvalAbort) return kEvalAbort;
    if (result == kEvalNoValue) {
      re = im = none;
      if (mode == 2) overall = kEvalNoValue;
    } else if (result == kEvalError) {
      // The point itself is stored as 0, because a failed evaluation leaves re and im untouched.
      overall = kEvalError;
    }
    outRe[p] = re;
    if (outIm) outIm[p] = complex ? im : 0;
  }
  return overall;
}

const ColumnValues* TraceColumnAsEvaluated(const EvalContext& context, const EvalProgram& program) {
  if (!context.document || context.fourier || AcData(context.document) || !PlainColumn(context, program, false))
    return nullptr;
  const int column = program.code[0];
  auto& table = context.document->analogTable;
  if (column >= static_cast<int>(table.size())) return nullptr;
  AnalogVariable& variable = table[column];
  const auto& sections = context.document->sections;
  if (variable.section < 0 || variable.section >= static_cast<int>(sections.size()) ||
      sections[variable.section]->analogValues.empty() || !variable.values)
    return nullptr;
  const std::vector<double>& xs = sections[variable.section]->analogValues[0].re.Vector();
  const ColumnValues& values = variable.values->re;
  const std::size_t n = static_cast<std::size_t>(context.count);
  // The x arrays are compared by address, not by content. The points may be fewer than the rows,
  // but not more.
  if (context.count < 1 || context.x != xs.data() || n > xs.size() || values.size() < xs.size() ||
      !variable.values->im.empty())
    return nullptr;
  // Strictly one way (NaN fails both), so that the interpolation finds each
  // point at its own row, whatever row its search starts at.
  const double* x = xs.data();
  const std::size_t last = xs.size() - 1;
  bool rising = true, falling = true;
  for (std::size_t i = 0; i < last; ++i) {
    rising &= x[i] < x[i + 1];
    falling &= x[i] > x[i + 1];
  }
  // A single row has no direction and passes.
  if (last > 0 && !rising && !falling) return nullptr;
  // Floats (a column held as the file stores it) are read as the doubles
  // they are exactly.
  auto limitKeepsEach = [n](const auto* v) {
    for (std::size_t i = 0; i < n; ++i) {
      const double value = static_cast<double>(v[i]);
      const double limited = Limit(value);
      // Comparing bytes tells -0.0 from the 0 that Limit makes of it, and lets an unchanged NaN
      // pass, which == would not.
      if (std::memcmp(&limited, &value, sizeof limited) != 0) return false;
    }
    return true;
  };
  if (!(values.Narrow() ? limitKeepsEach(values.NarrowData()) : limitKeepsEach(values.data()))) return nullptr;
  ColumnCursorsReset(*context.document, program.code.data());
  // Point 0 does not move the search row, and each later point is found at its own row, so an
  // evaluation of 5 points would end at row 4.
  if (n > 1) variable.interpolationRow = static_cast<std::int32_t>(n - 1);
  return &values;
}

int VariableInterpolate(const EvalContext& context, int column, int p, double* re, double* im) {
  // The lookups are repeated at each call, but the search row is kept in the document's column, so
  // successive calls still resume where the last one stopped.
  return ColumnInterpolation(context, column).At(p, re, im);
}

void ColumnCursorsReset(DUzavuZer& document, const std::int32_t* code) {
  // The code is handed on as a variable list, so both must end with the same word.
  static_assert(kCodeEnd == -1, "a code list ends as a variable list does");
  document.ResetVariablePositions(code);
}
