// Expression evaluation.
//
// Owns the real and the complex evaluation stacks, the derivative switches,
// the DDT/SDT history list, the evaluation generation and the nesting limit
// of parameters and user functions. A run of the code
// keeps only indices into a stack (never pointers), because a nested run (a
// parameter's expression, a user function) may grow and move the stack.
#include "simulator/reader/expression_evaluator.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/util/memory.h"
#include "simulator/reader/function_call_results.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/statement_reading.h"
#include "simulator/util/physical_constants.h"
#include "simulator/digital/expression_devices.h"

// Runs the postfix code of an ExpRecord on a stack, once over real, boolean, text and digital
// cells and once over complex numbers, and supplies the table lookup, DDT/SDT history and gate
// logic those runs need. The typed entry points share one real run loop, whose answer sits in a
// single result cell until the next run overwrites it. Parameters and user functions recurse into
// the same loops. Parameter values stay cached until the generation advances, function results
// only within one outermost run. ExpHistoryAccept shifts the DDT/SDT history by one point, so it
// must run once per accepted time point.
static_assert(sizeof(DigStateRecord) <= kExpOperandPayload,
              "a digital result holder lives in an operand's payload");

// Shared by outer and nested runs, so a pointer to it is good only until the next run. EvalExp
// therefore copies the value out before it starts the derivative runs.
EvalCell g_evalResult;

namespace {

constexpr int kStackStep = 80;  // cells added whenever a stack grows

// The two stacks are independent, so ComplexParam can start a real run in the middle of a complex
// one without touching the complex cells.
struct EvalStacks {
  EvalCell* cells = nullptr;  // real stack
  int cap = 0;
  int top = 0;                // cells in use
  double* re = nullptr;       // complex stack: real parts
  double* im = nullptr;       //                imaginary parts
  int ccap = 0;
  int ctop = 0;
};

struct EvalRunState {
  int derivUnavailable = 0;   // a division by ~0 made the derivative meaningless
  int perturbing = 0;         // a derivative run: DDT/SDT keep their history
  ExpHistory* history = nullptr;  // newest first
  // A parameter whose stored generation equals this number has a current cached value. Raising the
  // number makes cached values stale without visiting any record.
  unsigned long generation = 1;
  int nesting = 0;            // parameter and function evaluations active
  int runs = 0;               // runs of code active (real and complex)
};

EvalStacks gStk;
EvalRunState gRun;
bool gRangeWarned = false;  // once per process, never reset

// Name of the parameter or function of a record, for messages.
const char* ParamName(const ParamRecord* p) {
  return (p != nullptr && p->symbol != nullptr) ? STEntryName(p->symbol) : "?";
}

// --- nesting ----------------------------------------------------------------------

// How deep parameters and user functions may nest: a parameter whose value
// uses another parameter, a function whose body calls another, each costs
// one level of recursion on the program's stack. The frames of a level, as
// the compiler reports them (-fstack-usage): a parameter or a real call is
// RunReal and EvalExp, 752 bytes in the release build and 1664 under
// AddressSanitizer; a call in the complex domain is ExpRunComplex, 304 and
// 2000 bytes. Half of the 8 MB main-thread stack is given to this recursion
// (evaluation never runs inside the encoder, which has the other half):
// 4 MB / 2 KB gives 2000 levels, far beyond the few levels real circuits
// nest.
constexpr int kMaxEvalNesting = 2000;

constexpr const char kMsgParamTooDeep[] = "Parameter %s is nested too deeply";
constexpr const char kMsgFunctionTooDeep[] = "Function %s is nested too deeply";
// The nesting reports share the help topics of the definition errors.
constexpr int kHelpParamTooDeep = 891;
constexpr int kHelpFunctionTooDeep = 892;

// One level of parameter or function evaluation; past the limit the run
// ends with the message naming the record.
struct NestingLevel {
  NestingLevel(const ParamRecord* p, int helpId, const char* format) {
    // The limit is tested before the count is raised. An aborting report leaves the constructor,
    // the destructor then never runs, and the count stays balanced.
    if (gRun.nesting >= kMaxEvalNesting) {
      ReportHelp(helpId);
      SimError(SE_ABORT | SE_STOP, format, ParamName(p));
    }
    ++gRun.nesting;
  }
  ~NestingLevel() { --gRun.nesting; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};

// One run of code; the outermost run of an evaluation starts with no kept
// function results (parameters, TIME or S may have changed since the last).
struct RunLevel {
  RunLevel() {
    // Nested runs keep the remembered results, so a second call with the same arguments inside one
    // evaluation can reuse the first. Real and complex runs share this counter, so a real run
    // nested in a complex one does not clear them.
    if (gRun.runs++ == 0) CallResultsForget();
  }
  ~RunLevel() { --gRun.runs; }
  RunLevel(const RunLevel&) = delete;
  RunLevel& operator=(const RunLevel&) = delete;
};

double RelTol() { return gOptions.reltol; }
double VnTol() { return gOptions.vntol; }
// Damping constant of RegDiv and CxAsin: it keeps their denominators above zero when the divisor
// itself is zero.
double RegularizationK() { return 100.0 * gOptions.pivtol; }

// --- opcode shapes ----------------------------------------------------------------

// Opcodes followed by one operand word.
bool HasOperandWord(ExpWord w) {
  // EvalStackBound and BuildCall step over operand words by this list, and the pc++ reads of the
  // run loops must agree with it. An opcode missing here would have its index or pointer word
  // taken for the next opcode.
  switch (w) {
    case kOpConst: case kOpParam: case kOpTextConst: case kOpTextParam:
    case kOpLogicValue: case kOpInputPin: case kOpBoolTemp: case kOpDelay:
    case kOpDigOr: case kOpDigXor: case kOpDigAnd: case kOpDigNot:
    case kOpDdt: case kOpSdt: case kOpJumpIfFalse: case kOpJump:
    case kOpFuncArg: case kOpFuncCall:
      return true;
    default:
      return false;
  }
}

// Net cells an opcode leaves on the stack (upper bound for the calls).
int StackEffect(ExpWord w) {
  // For 2*3+4 the effects are +1 +1 -1 +1 -1, so the depth peaks at 2 and ends at 1. A new opcode
  // that pushes must be listed here, otherwise it counts as 0 and the bound comes out too small.
  if (w >= 0) return 1;
  switch (w) {
    case kOpConst: case kOpParam: case kOpTextConst: case kOpTextParam:
    case kOpLogicValue: case kOpInputPin: case kOpBoolTemp: case kOpDelay:
    case kOpTime: case kOpS: case kOpTrue: case kOpFalse: case kOpFuncArg:
    case kOpFuncCall:  // pops its arguments (0 or more), pushes one
      return 1;
    case kOpAdd: case kOpSub: case kOpMul: case kOpDiv: case kOpPwr: case kOpPwrs:
    case kOpMin: case kOpMax: case kOpAtan2: case kOpTextJoin:
    case kOpGt: case kOpGe: case kOpLt: case kOpLe: case kOpEq: case kOpNe:
    case kOpBoolEq: case kOpBoolNe: case kOpBoolOr: case kOpBoolAnd: case kOpBoolXor:
    case kOpDigEq: case kOpDigNe: case kOpDigOr: case kOpDigXor: case kOpDigAnd:
    case kOpChanged: case kOpChangedLH: case kOpChangedHL: case kOpJumpIfFalse:
      return -1;
    case kOpLimit: case kOpIf:
      return -2;
    default:
      if (w <= kOpState0 && w >= kOpStateF) return 1;
      if (w <= kOpTrnLH && w >= kOpTrnLast) return 1;
      return 0;  // one in, one out; TABLE (pops more than it pushes); marks
  }
}

// --- real stack ---------------------------------------------------------------------

void GrowReal(int need) {
  // Capacity rises in whole steps: with 80 cells, 30 in use and 80 needed, it becomes 160. The
  // reallocation may move the cells, so references taken before the call must not be used after
  // it.
  if (gStk.cap - gStk.top >= need) return;
  int cap = gStk.cap;
  while (cap - gStk.top < need) cap += kStackStep;
  gStk.cells = static_cast<EvalCell*>(MemRealloc(gStk.cells, sizeof(EvalCell) * cap));
  gStk.cap = cap;
}

// Every push is checked: a stack bound that turns out too small (a hand-made
// code, a wrong depth) grows the stack instead of writing past its end.
inline EvalCell& PushCell(int16_t type) {
  if (gStk.top >= gStk.cap) GrowReal(kStackStep);
  // The reference lasts only until the next push. Callers fill it at once, and the payload member
  // they write must match the type tag set here.
  EvalCell& c = gStk.cells[gStk.top++];
  c.type = type;
  return c;
}
inline void PushNum(double v) { PushCell(kEvalNumeric).num = v; }
inline void PushBool(int b) { PushCell(kEvalBool).boolean = b ? 1 : 0; }
inline void PushText(const char* t) { PushCell(kEvalText).text = t; }
inline void PushState(DigStateRecord* s) { PushCell(kEvalState).state = s; }
// Cell(0) is the top. For a two-operand opcode the left side was pushed first and is Cell(1), the
// right side is Cell(0).
inline EvalCell& Cell(int fromTop) { return gStk.cells[gStk.top - 1 - fromTop]; }

// Restores the stack to the run's base and the perturbation mark when a run
// ends, also when it is left by an aborting report.
struct RealRunGuard {
  int base;
  explicit RealRunGuard(int b) : base(b) {}
  ~RealRunGuard() { gStk.top = base; }
};

[[noreturn]] void InvalidOpcode(ExpWord w) {
  ReportHelp(897);
  SimError(SE_ABORT | SE_INTERNAL, "Invalid opcode %d", static_cast<int>(w));
  AbortToRunLoop(1026);  // not reached: SimError does not return on SE_ABORT
}

[[noreturn]] void NotInContext(ExpWord w) {
  // An opcode known to the function or operator table is reported by name as misplaced; one
  // without a name is treated as damaged code.
  if (const char* name = ExpOpName(static_cast<int>(w))) {
    ReportHelp(896);
    SimError(SE_ABORT | SE_STOP, "%s is not available in the context used", name);
  }
  InvalidOpcode(w);
}

// Checks that a run has at least n cells of its own on the stack.
inline void Require(int base, int n, ExpWord w) {
  // Counting from the run's base instead of the stack bottom keeps a malformed nested code from
  // consuming the cells of the run that started it.
  if (gStk.top - base < n) InvalidOpcode(w);
}

// Constant digital states pushed by '0 '1 'X 'R 'F.
DigStateRecord gConstStates[5] = {{0, 0, 0, 0, nullptr, nullptr}, {1, 0, 0, 0, nullptr, nullptr},
                                  {2, 0, 0, 0, nullptr, nullptr}, {3, 0, 0, 0, nullptr, nullptr},
                                  {4, 0, 0, 0, nullptr, nullptr}};

// Clears the being-evaluated mark of a parameter when its evaluation ends.
// When the evaluation is left by an aborting report, the report has already
// freed the circuit with the record, which must not be touched then.
struct EvaluatingMark {
  ParamRecord* p;
  int pending;
  // The number of exceptions in flight is stored, not just whether there is one, so the mark is
  // still cleared properly when the evaluation itself takes place during another unwinding.
  explicit EvaluatingMark(ParamRecord* rec) : p(rec), pending(std::uncaught_exceptions()) {
    p->flags |= kParamFlagEvaluating;
  }
  ~EvaluatingMark() {
    if (std::uncaught_exceptions() == pending) p->flags &= ~kParamFlagEvaluating;
  }
};

// Releases a temporary expression when its use ends.
struct TempExpression {
  ExpRecord* e;
  ~TempExpression() { ExpRelease(e); }
};

double RunNumeric(ExpRecord* e, double* values);

// Value of a numeric parameter (cached by generation, evaluated on demand).
double NumericParamValue(ParamRecord* p) {
  // Without an expression the stored value is the parameter's value and no generation applies.
  if (p->expr == nullptr) return p->value;
  if (p->generation == gRun.generation) return p->value;
  // If A uses B and B uses A, the evaluation returns to A while its mark is still set. It is
  // reported here instead of recursing up to the nesting limit.
  if (p->flags & kParamFlagEvaluating) {
    ReportHelp(891);
    SimError(SE_ABORT | SE_STOP, "Parameter %s is used to define itself", ParamName(p));
  }
  NestingLevel level(p, kHelpParamTooDeep, kMsgParamTooDeep);
  EvaluatingMark mark(p);
  // No variable values are passed, so a V() or I() word inside a parameter's expression ends in
  // the invalid opcode report of RunReal.
  double v = EvalExp(p->expr, 0, nullptr, nullptr);
  p->value = v;
  p->generation = gRun.generation;
  return v;
}

const char* TextParamValue(ParamRecord* p) {
  if (p->expr != nullptr && p->generation != gRun.generation) {
    if (p->flags & kParamFlagEvaluating) {
      ReportHelp(895);
      SimError(SE_ABORT | SE_STOP, "Text parameter %s is used to define itself", ParamName(p));
    }
    NestingLevel level(p, kHelpParamTooDeep, kMsgParamTooDeep);
    EvaluatingMark mark(p);
    const char* t = EvalExpText(p->expr);
    ParamSetText(p, t);
    // Stamped after the text is stored, so later reads in this generation skip the evaluation and
    // take p->text directly.
    p->generation = gRun.generation;
  }
  return p->text != nullptr ? p->text : "";
}

// The body of a user function as an expression of its own: every formal
// argument word pair (-106 n) becomes a constant holding argument n.
ExpRecord* BuildCall(ParamRecord* f, const double* args) {
  if (f->expr == nullptr) {
    ReportHelp(892);
    SimError(SE_ABORT | SE_INTERNAL, "Couldn't find .FUNC expression");
  }
  const ExpRecord* body = f->expr;
  const int argc = f->argCount;
  // The code length stays that of the body, because the pair "argument, n" turns into the pair
  // "constant, index". Jump distances inside the body therefore remain valid. The argument
  // constants go behind the body's own operands, whose indices do not change.
  ExpRecord* t = ExpAlloc(body->codeLen, body->operandCount + argc, body->kind);
  if (t == nullptr) {
    ReportHelp(893);
    SimError(SE_ABORT | SE_INTERNAL, "Couldn't allocate expression");
  }
  for (int i = 0; i < body->operandCount; ++i) {
    std::memcpy(static_cast<void*>(&t->operands[i]), &body->operands[i], sizeof(ExpOperand));
    // Delay sub-expressions stay owned by the body; a numeric body has none.
    if (t->operands[i].kind == kOperandDelay)
      for (auto& s : t->operands[i].delay) s.expr = nullptr;
  }
  for (int n = 0; n < argc; ++n) {
    t->operands[body->operandCount + n].kind = kOperandNumber;
    t->operands[body->operandCount + n].num = args[n];
  }
  for (int pc = 0; pc < body->codeLen; ++pc) {
    ExpWord w = body->code[pc];
    t->code[pc] = w;
    // The operand word is copied together with its opcode and never examined as an opcode itself.
    // A pointer or index word could otherwise be mistaken for one.
    if (w < 0 && HasOperandWord(w) && pc + 1 < body->codeLen) {
      ExpWord operand = body->code[++pc];
      if (w == kOpFuncArg) {
        t->code[pc - 1] = kOpConst;
        // With 3 body operands, formal argument 1 becomes operand 4, where the loop above stored
        // args[1].
        operand = body->operandCount + operand;
      }
      t->code[pc] = operand;
    }
  }
  // Each replaced pair still pushes exactly one cell, so the body's depth holds for the call too.
  t->stackDepth = body->stackDepth;
  return t;
}

// --- DDT / SDT in the real domain ------------------------------------------------
double HistoryOperator(bool integrate, int slot, double x) {
  const double now = TranTime.time;
  if (now <= 0) return x;
  ExpHistory* h = ExpHistoryFind(slot);
  if (h == nullptr) return x;
  double y;
  // Both forms weigh the new input x against stored points: integration uses two earlier results
  // and one earlier input, differentiation one earlier result and two earlier inputs.
  if (integrate) {
    const double* a = TranCoefficients.a;
    y = a[0] * x + a[1] * h->y1 + a[2] * h->y2 + a[3] * h->x1;
  } else {
    const double* b = TranCoefficients.b;
    y = b[0] * x + b[1] * h->y1 + b[2] * h->x2 + b[3] * h->x1;
  }
  // The derivative runs of EvalExp use slightly shifted inputs. Storing those would put a
  // perturbed x and y into the history that the next time point builds on.
  if (!gRun.perturbing) {
    h->time = now;
    h->x0 = x;
    h->y0 = y;
  }
  return y;
}

// From a magnitude of 1e8 on the result is a flat 0, for COS as well, so the curve has a step
// there.
double LimitedTrig(double (*f)(double), double x) { return std::fabs(x) >= 1e8 ? 0.0 : f(x); }

// TABLE on the stack: count on top, the pairs below it, x below them.
[[gnu::noinline]] void RunTable(int base) {
  Require(base, 1, kOpTable);
  // The count includes x: TABLE(x,1,10,2,20) pushes 5 on top, so nv is 4 and the two pairs lie
  // directly below the count.
  const int c = static_cast<int>(std::trunc(Cell(0).num + 0.5));
  const int nv = c - 1;
  // Rejects fewer than one pair, more than 40, half a pair, or a count larger than the run's own
  // cells. The fixed array below relies on this check.
  if (nv < 2 || nv > 2 * 40 || (nv & 1) || gStk.top - base < c + 1) InvalidOpcode(kOpTable);
  double pairs[2 * 40];
  const int first = gStk.top - 1 - nv;
  for (int i = 0; i < nv; ++i) pairs[i] = gStk.cells[first + i].num;
  int rows = nv / 2;
  // Bubble sort by x; equal x keep their written order.
  for (int pass = 0; pass < rows - 1; ++pass)
    for (int i = 0; i + 1 < rows - pass; ++i)
      if (pairs[2 * i] > pairs[2 * i + 2]) {
        std::swap(pairs[2 * i], pairs[2 * i + 2]);
        std::swap(pairs[2 * i + 1], pairs[2 * i + 3]);
      }
  // Drop a pair whose x equals its left neighbour's.
  int kept = 1;
  for (int i = 1; i < rows; ++i) {
    // For x values 1 2 2 3 the rows kept are 1 2 3, with the first written of the two equal ones.
    // Two rows with equal x would make TableLookup divide by zero.
    if (pairs[2 * i] == pairs[2 * (kept - 1)]) continue;
    pairs[2 * kept] = pairs[2 * i];
    pairs[2 * kept + 1] = pairs[2 * i + 1];
    ++kept;
  }
  gStk.top = first;  // pops count and pairs; x is on top now
  int hint = kTableNoHint, exhausted = 0;
  double y = 0, slope = 0;
  // Without a hint the lookup searches from scratch, so a step limit of 0 does no harm. An x
  // outside the pairs gives the y of the nearest end.
  TableLookup(pairs, kept, 2, &hint, 0, &exhausted, Cell(0).num, &y, &slope);
  Cell(0).num = y;
}

EvalCell* RunReal(int len, const ExpWord* code, const double* values, const ExpOperand* ops,
                  int bound) {
  const int base = gStk.top;
  RealRunGuard guard(base);
  RunLevel run;
  // Reserves the whole bound in advance, so pushes of this run normally find room without a
  // reallocation.
  GrowReal(bound > kStackStep ? bound : kStackStep);
  bool ended = false;
  // A length below 1 means unknown: the run then goes on until kOpEnd, so such a code must contain
  // the end mark.
  for (int pc = 0; !ended && (len < 1 || pc < len);) {
    const ExpWord w = code[pc++];
    if (w >= 0) {
      // A variable index needs the caller's value array. Text, digital and parameter evaluations
      // pass none.
      if (values == nullptr) InvalidOpcode(w);
      PushNum(values[w]);
      continue;
    }
    switch (w) {
      case kOpConst: PushNum(ops[code[pc++]].num); break;
      case kOpTextConst: PushText(ops[code[pc++]].text); break;
      case kOpDelay: {
        EvalCell& c = PushCell(kEvalDelay);
        // Copies the three slots into the cell, including the expression pointers. The
        // sub-expressions remain owned by the operand and must not be released through the cell.
        std::memcpy(static_cast<void*>(c.delay), ops[code[pc++]].delay, sizeof c.delay);
        break;
      }
      case kOpParam: {
        ParamRecord* p = ExpWordToPtr<ParamRecord>(code[pc++]);
        // The nested run puts its cells above this one's and restores the top when it ends. The
        // value is pushed only afterwards, on whatever block the stack then occupies.
        double v = NumericParamValue(p);
        PushNum(v);
        break;
      }
      case kOpTextParam: {
        ParamRecord* p = ExpWordToPtr<ParamRecord>(code[pc++]);
        const char* t = TextParamValue(p);
        PushText(t);
        break;
      }
      case kOpFuncCall: {
        ParamRecord* f = ExpWordToPtr<ParamRecord>(code[pc++]);
        const int argc = f->argCount;
        Require(base, argc, w);
        double args[kFuncMaxArgs + 1] = {};
        for (int n = 0; n < argc && n <= kFuncMaxArgs; ++n)
          args[n] = gStk.cells[gStk.top - argc + n].num;
        // The arguments are already copied, so their cells are given up before the body runs and
        // the nested run may overwrite them.
        gStk.top -= argc;
        double v = 0, unused = 0;
        if (!CallResultFind(kCallReal, f, argc, args, &v, &unused)) {
          NestingLevel level(f, kHelpFunctionTooDeep, kMsgFunctionTooDeep);
          TempExpression tmp{BuildCall(f, args)};
          // Runs a private copy of the body with the arguments as constants. The body itself
          // cannot be run, because this loop has no case for a formal argument word.
          v = EvalExp(tmp.e, 0, nullptr, nullptr);
          CallResultKeep(kCallReal, f, argc, args, v, 0);
        }
        PushNum(v);
        break;
      }
      case kOpAdd: case kOpSub: case kOpMul: case kOpDiv: case kOpPwr: case kOpPwrs:
      case kOpMin: case kOpMax: case kOpAtan2: {
        Require(base, 2, w);
        const double l = Cell(1).num, r = Cell(0).num;
        double v = 0;
        switch (w) {
          case kOpAdd: v = l + r; break;
          case kOpSub: v = l - r; break;
          case kOpMul: v = l * r; break;
          case kOpDiv:
            // Divisors of magnitude up to 1e-30 count as zero. 5/0 gives 1e30 and -5/0 gives
            // -1e30: the sign comes from the dividend alone, and 0/0 gives 0.
            if (std::fabs(r) > 1e-30) {
              v = l / r;
            } else {
              gRun.derivUnavailable = 1;
              if (l == 0) {
                v = 0;
                gRun.derivUnavailable = 0;
              } else {
                v = std::copysign(1e30, l);
              }
            }
            break;
          case kOpPwr: case kOpPwrs:
            if (l == 0) {
              // This covers negative and zero exponents too, so 0**0 is 0 here and the logarithm
              // of zero is never taken.
              v = l;  // 0 to any power is 0
            } else {
              // The power is taken of the magnitude: (-2)**3 gives 8, while PWRS(-2,3) puts the
              // sign back and gives -8.
              v = Expn(r * Ln(std::fabs(l)));
              if (w == kOpPwrs && l < 0) v = -v;
            }
            break;
          case kOpMin: v = (l > r) ? r : l; break;
          case kOpMax: v = (l < r) ? r : l; break;
          default: v = std::atan2(l, r); break;
        }
        --gStk.top;
        Cell(0).num = v;
        break;
      }
      case kOpNeg: case kOpAbs: case kOpExp: case kOpLog: case kOpLog10: case kOpSqrt:
      case kOpSin: case kOpCos: case kOpTan: case kOpAtan: case kOpAsin: case kOpAcos:
      case kOpCosh: case kOpSinh: case kOpTanh: case kOpSgn: case kOpStp: case kOpImag:
      case kOpPhase: {
        Require(base, 1, w);
        double& x = Cell(0).num;
        switch (w) {
          case kOpNeg: x = -x; break;
          case kOpAbs: x = std::fabs(x); break;
          case kOpExp: x = Expn(x); break;
          case kOpLog: x = Ln(x); break;
          case kOpLog10: x = Ln(x) / std::log(10.0); break;
          // The root of the magnitude is taken, so SQRT(-4) is 2 and not NaN.
          case kOpSqrt: x = std::sqrt(std::fabs(x)); break;
          case kOpSin: x = LimitedTrig(std::sin, x); break;
          case kOpCos: x = LimitedTrig(std::cos, x); break;
          case kOpTan: x = LimitedTrig(std::tan, x); break;
          case kOpAtan: x = std::atan(x); break;
          case kOpAsin: x = std::asin(x); break;
          case kOpAcos: x = std::acos(x); break;
          case kOpCosh: x = std::cosh(x); break;
          case kOpSinh: x = std::sinh(x); break;
          case kOpTanh: x = std::tanh(x); break;
          // Zero matches neither test and stays zero, so SGN(0) is 0. STP below differs: it gives
          // 1 at zero.
          case kOpSgn: if (x < 0) x = -1; else if (x > 0) x = 1; break;
          case kOpStp: x = (x < 0) ? 0 : 1; break;
          default: x = 0; break;  // IMG and P of a real value
        }
        break;
      }
      case kOpLimit: {
        Require(base, 3, w);
        const double a = Cell(1).num, b = Cell(0).num;
        // The bounds may come in either order: LIMIT(7,5,1) sorts them to 1 and 5 and gives 5.
        const double lo = a < b ? a : b, hi = a < b ? b : a;
        gStk.top -= 2;
        double& x = Cell(0).num;
        if (x < lo) x = lo;
        if (x > hi) x = hi;
        break;
      }
      case kOpTable: RunTable(base); break;
      case kOpIf: {
        Require(base, 3, w);
        const bool c = Cell(2).boolean == 1;
        // Both alternatives have already been evaluated, so an error or a DDT in the one not
        // chosen still takes effect. The chosen cell is copied whole, with its type, before the
        // stack shrinks.
        const EvalCell chosen = c ? Cell(1) : Cell(0);
        gStk.top -= 2;
        Cell(0) = chosen;
        break;
      }
      case kOpDdt: case kOpSdt: {
        Require(base, 1, w);
        const int slot = static_cast<int>(code[pc++]);
        double x = Cell(0).num;
        double y = HistoryOperator(w == kOpSdt, slot, x);
        Cell(0).num = y;
        break;
      }
      case kOpTime: PushNum(TranTime.time); break;
      case kOpS: PushNum(LaplaceSValue); break;
      case kOpEq: case kOpNe: case kOpGt: case kOpGe: case kOpLt: case kOpLe: {
        Require(base, 2, w);
        const double l = Cell(1).num, r = Cell(0).num;
        bool b = false;
        switch (w) {
          case kOpEq: b = l == r; break;
          case kOpNe: b = l != r; break;
          case kOpGt: b = l > r; break;
          case kOpGe: b = l >= r; break;
          case kOpLt: b = l < r; break;
          default: b = l <= r; break;
        }
        --gStk.top;
        // The cell held a number and now holds a boolean. The tag has to follow, because
        // RunNumeric and the entry points pick the union member by it.
        Cell(0).type = kEvalBool;
        Cell(0).boolean = b;
        break;
      }
      case kOpTrue: PushBool(1); break;
      case kOpFalse: PushBool(0); break;
      case kOpBoolOr: case kOpBoolAnd: case kOpBoolXor: case kOpBoolEq: case kOpBoolNe: {
        Require(base, 2, w);
        const int l = Cell(1).boolean, r = Cell(0).boolean;
        int b = 0;
        switch (w) {
          // PushBool and the comparisons store 0 or 1, so the bitwise operators give the logical
          // results.
          case kOpBoolOr: b = l | r; break;
          case kOpBoolAnd: b = l & r; break;
          case kOpBoolXor: b = l ^ r; break;
          case kOpBoolEq: b = l == r; break;
          default: b = l != r; break;
        }
        --gStk.top;
        Cell(0).boolean = b ? 1 : 0;
        break;
      }
      case kOpBoolNot:
        Require(base, 1, w);
        Cell(0).boolean = Cell(0).boolean ? 0 : 1;
        break;
      case kOpState0: case kOpState1: case kOpStateX: case kOpStateR: case kOpStateF:
        // Opcodes count downward from kOpState0: for 'X the index is -42 - (-44) = 2.
        PushState(&gConstStates[kOpState0 - w]);
        break;
      case kOpLogicValue: case kOpInputPin: {
        const ExpOperand* op = &ops[code[pc++]];
        // Local symbols can be resolved only while a digital body is being evaluated. Elsewhere
        // the run ends with a report before the lookup is tried.
        if (!DigBodyActive()) NotInContext(w);
        PushState(DigBodyLocalState(op));
        break;
      }
      case kOpBoolTemp: {
        const ExpOperand* op = &ops[code[pc++]];
        if (!DigBodyActive()) NotInContext(w);
        PushBool(DigBodyLocalBool(op));
        break;
      }
      case kOpDigEq: case kOpDigNe: {
        Require(base, 2, w);
        // Only the three state bits are compared. Source bits and ambiguity codes in the upper
        // part of the word do not make two states unequal.
        const bool eq = (Cell(1).state->word & 7) == (Cell(0).state->word & 7);
        --gStk.top;
        Cell(0).type = kEvalBool;
        Cell(0).boolean = (w == kOpDigEq) == eq;
        break;
      }
      case kOpDigAnd: case kOpDigOr: case kOpDigXor: {
        Require(base, 2, w);
        // The holder lies inside the record's own operand, so running a digital expression writes
        // to the ExpRecord. It keeps state from run to run, which DigOpEval compares with the new
        // result.
        auto* holder = reinterpret_cast<DigStateRecord*>(
            const_cast<unsigned char*>(ops[code[pc++]].raw));
        const DigGateTable* table =
            w == kOpDigAnd ? &kDigGateAnd : w == kOpDigOr ? &kDigGateOr : &kDigGateXor;
        DigStateRecord* r = DigOpEval(Cell(1).state, Cell(0).state, table, holder);
        --gStk.top;
        Cell(0).state = r;
        break;
      }
      case kOpDigNot: {
        Require(base, 1, w);
        auto* holder = reinterpret_cast<DigStateRecord*>(
            const_cast<unsigned char*>(ops[code[pc++]].raw));
        Cell(0).state = DigOpEval(Cell(0).state, nullptr, &kDigGateNot, holder);
        break;
      }
      case kOpChanged: case kOpChangedLH: case kOpChangedHL: {
        Require(base, 2, w);
        const DigStateRecord* node = Cell(1).state;
        const double t = Cell(0).num;
        const double u = t * gOptions.digfreq + 0.5;
        // Limits the tick count before it is used. With digfreq at 1e12 the limit is reached at a
        // t of about 1000 seconds.
        if (u > 1e15) {
          ReportHelp(894);
          SimError(SE_ABORT | SE_STOP,
                   "Seconds to ticks conversion overflow in CHANGED(), value=%lf", t);
        }
        // Rounds to the nearest tick: 5e-9 s at a digfreq of 1e12 gives 5000.5 and then 5000.
        const double ticks = std::floor(u);
        const int s = node->word & 7;
        // CHANGED_LH also requires the node to be at 1 or rising now, CHANGED_HL at 0 or falling.
        // Plain CHANGED accepts whatever state the node has.
        const bool match = w == kOpChanged ? true
                           : w == kOpChangedLH ? (s == 1 || s == 3)
                                               : (s == 0 || s == 4);
        // A change exactly t ticks ago still counts: at time 100 with 20 ticks, changeTime 80
        // gives true and 79 false.
        const bool b = match && node->changeTime >= DigTimeRecord.time - ticks;
        --gStk.top;
        Cell(0).type = kEvalBool;
        Cell(0).boolean = b;
        break;
      }
      case kOpTextInt: {
        Require(base, 1, w);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::trunc(Cell(0).num + 0.5)));
        // buf vanishes with this block while the cell lives on, so the text has to be moved to the
        // string pool.
        const char* t = StrPoolDup(buf);
        Cell(0).type = kEvalText;
        Cell(0).text = t;
        break;
      }
      case kOpTextJoin: {
        Require(base, 2, w);
        char buf[STR_POOL_BLOCK];
        // Null texts join as empty ones. A joined text that does not fit the buffer is cut at its
        // end.
        std::snprintf(buf, sizeof buf, "%s%s", Cell(1).text ? Cell(1).text : "",
                      Cell(0).text ? Cell(0).text : "");
        const char* t = StrPoolDup(buf);
        --gStk.top;
        Cell(0).type = kEvalText;
        Cell(0).text = t;
        break;
      }
      case kOpJumpIfFalse: {
        Require(base, 1, w);
        const ExpWord d = code[pc++];
        const int b = Cell(0).boolean;
        --gStk.top;
        // pc already stands behind the distance word, so distance 3 skips exactly the next three
        // words.
        if (!b) pc += static_cast<int>(d);
        break;
      }
      // pc still points at the distance word here, hence the extra 1 to step over it. A distance
      // of 0 continues with the next word.
      case kOpJump: pc += static_cast<int>(code[pc]) + 1; break;
      // These words leave the stack as it is; R(x) of a real value is the value itself.
      case kOpCase: case kOpReal: case -10: case -3: break;
      case kOpEnd:
        Require(base, 1, w);
        g_evalResult = Cell(0);
        --gStk.top;
        ended = true;
        break;
      default:
        if (w <= kOpTrnLH && w >= kOpTrnLast) {
          // Each transition opcode tests one bit of the word: kOpTrnLH tests bit 0, kOpTrnLast bit
          // 11.
          PushBool((DigTransitionWord >> (kOpTrnLH - w)) & 1u);
          break;
        }
        NotInContext(w);
    }
  }
  // A code cut off by its length without an end mark still yields its top cell. With nothing
  // pushed, the result of an earlier run stays in place.
  if (!ended && gStk.top > base) g_evalResult = Cell(0);
  return &g_evalResult;
}

// The encoder records every expression's stack depth; that many cells are
// made free before the run (the per-push check covers a record whose depth
// was never filled in).
int BoundOf(const ExpRecord* e) { return e->stackDepth; }

double RunNumeric(ExpRecord* e, double* values) {
  EvalCell* r = RunReal(e->codeLen, e->code, values, e->operands, e->stackDepth);
  // A boolean result is used as 0 or 1, so an expression such as a bare comparison has a numeric
  // value.
  if (r->type == kEvalBool) return r->boolean;
  return r->num;
}

// --- complex stack ---------------------------------------------------------------------

void GrowComplex(int need) {
  if (gStk.ccap - gStk.ctop >= need) return;
  int cap = gStk.ccap;
  while (cap - gStk.ctop < need) cap += kStackStep;
  gStk.re = static_cast<double*>(MemRealloc(gStk.re, sizeof(double) * cap));
  gStk.im = static_cast<double*>(MemRealloc(gStk.im, sizeof(double) * cap));
  gStk.ccap = cap;
}

struct ComplexRunGuard {
  int base;
  explicit ComplexRunGuard(int b) : base(b) {}
  ~ComplexRunGuard() { gStk.ctop = base; }
};

struct Cx {
  double x, y;
};

inline void PushCx(Cx z) {
  if (gStk.ctop >= gStk.ccap) GrowComplex(kStackStep);
  gStk.re[gStk.ctop] = z.x;
  gStk.im[gStk.ctop] = z.y;
  ++gStk.ctop;
}
inline Cx TopCx(int fromTop) {
  const int i = gStk.ctop - 1 - fromTop;
  return {gStk.re[i], gStk.im[i]};
}
inline void SetTopCx(Cx z) {
  gStk.re[gStk.ctop - 1] = z.x;
  gStk.im[gStk.ctop - 1] = z.y;
}

inline double Mag(Cx z) { return std::hypot(z.x, z.y); }
inline double Arg(Cx z) { return std::atan2(z.y, z.x); }
inline Cx Mul(Cx a, Cx b) { return {a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x}; }
// Regularized division: a * conj(b + K) / (|b|^2 + K^2).
inline Cx RegDiv(Cx a, Cx b) {
  // For b = 0 the quotient is a/K, large but finite. For |b| far above K the correction disappears
  // and the ordinary quotient remains.
  const double k = RegularizationK();
  const Cx c{b.x + k, -b.y};
  const double d = b.x * b.x + b.y * b.y + k * k;
  const Cx p = Mul(a, c);
  return {p.x / d, p.y / d};
}
// Keeps the hyperbolic functions from overflowing: cosh(50) is about 2.6e21, while cosh of 1000
// would be infinite.
inline double Lim50(double v) { return v > 50 ? 50 : (v < -50 ? -50 : v); }
inline Cx Polar(double mag, double angle) { return {mag * std::cos(angle), mag * std::sin(angle)}; }

Cx CxAtan(Cx z) {
  const double x = z.x, y = z.y;
  const double den = x * x + (y - 1) * (y - 1);
  // Close to z = i the denominator of the logarithm vanishes, so a fixed large value is returned
  // instead of dividing by it.
  if (den < 1e-30) return {x < 0 ? -kPi / 4 : kPi / 4, 0.25 * std::log(1e30)};
  // The quadrant-aware form keeps the principal value for |z| > 1 as well,
  // where the plain arc tangent of the quotient would be off by pi/2.
  const double re = 0.5 * std::atan2(2 * x, 1 - x * x - y * y);
  const double im = 0.25 * Ln((x * x + (y + 1) * (y + 1)) / den);
  return {re, im};
}

// Halving an angle from -pi to pi gives the root with a real part that is not negative.
Cx CxSqrt(Cx z) { return Polar(std::sqrt(Mag(z)), Arg(z) / 2); }

Cx CxAsin(Cx z) {
  const Cx w{1 - (z.x * z.x - z.y * z.y), -2 * z.x * z.y};  // 1 - z^2
  const Cx root = CxSqrt(w);
  const double k = RegularizationK();
  const double d = root.x * root.x + root.y * root.y + k * k;
  const Cx recip{(root.x + k) / d, -root.y / d};
  // Uses asin z = atan(z / sqrt(1 - z^2)). At z = 1 the root is 0, the damped reciprocal is 1/K,
  // and the arc tangent of that large number comes out close to pi/2.
  return CxAtan(Mul(z, recip));
}

[[noreturn]] void NotForComplex(ExpWord w) {
  if (w == kOpLimit) {
    ReportHelp(902);
    SimError(SE_ABORT | SE_STOP, "LIMIT() is not available for complex expressions");
  }
  if (w == kOpTable) {
    ReportHelp(901);
    SimError(SE_ABORT | SE_STOP, "TABLE() is not available for complex expressions");
  }
  if (w < 0) {
    // Only negative words are opcodes and can have a name. A variable index goes straight to the
    // invalid opcode report.
    if (const char* name = ExpOpName(static_cast<int>(w))) {
      ReportHelp(903);
      SimError(SE_ABORT | SE_STOP, "%s is not available for complex expressions", name);
    }
  }
  InvalidOpcode(w);
}

Cx ComplexParam(ParamRecord* p, double sigma, double omega) {
  // A parameter encoded with the Laplace flags depends on sigma and omega, which can change within
  // one generation, so its cached value is never used here. Callers handle a null expression
  // before calling.
  const bool stale = p->generation != gRun.generation || p->expr->kind == kExpFlagsLaplace;
  if (!stale) return {p->value, 0};
  if (p->flags & kParamFlagEvaluating) {
    ReportHelp(891);
    SimError(SE_ABORT | SE_STOP, "Parameter %s is used to define itself", ParamName(p));
  }
  NestingLevel level(p, kHelpParamTooDeep, kMsgParamTooDeep);
  EvaluatingMark mark(p);
  Cx z{0, 0};
  // The whole chain of parameters is searched for S. Without S a real run is enough and the
  // imaginary part is 0.
  if (ExpUsesLaplace(p->expr) == kExpFlagsLaplace) {
    ExpRunComplex(p->expr->codeLen, p->expr->code, sigma, omega, p->expr->operands, &z.x, &z.y);
  } else {
    z = {EvalExp(p->expr, 0, nullptr, nullptr), 0};
  }
  p->value = z.x;
  p->generation = gRun.generation;
  return z;
}

}  // namespace

// ---------------------------------------------------------------------------
// Generation

unsigned long EvalGeneration() { return gRun.generation; }
// Needed whenever something a parameter depends on has changed, TIME included. Until then
// NumericParamValue and TextParamValue keep returning the cached results.
void EvalGenerationAdvance() { ++gRun.generation; }

// ---------------------------------------------------------------------------
// Stack bound

int EvalStackBound(int len, const ExpWord* code) {
  if (code == nullptr) return 0;
  int depth = 0, most = 0;
  // Walks the words in a straight line without following jumps, so parts that a run would skip are
  // counted as well. Together with TABLE counting as 0 this makes the result a bound that may
  // exceed the true depth.
  for (int pc = 0; len < 1 || pc < len; ++pc) {
    const ExpWord w = code[pc];
    if (w == kOpEnd) break;
    depth += StackEffect(w);
    if (depth > most) most = depth;
    // Steps over the operand word, which could otherwise be read as a variable index or an opcode.
    if (w < 0 && HasOperandWord(w)) ++pc;
  }
  return most;
}

void EvalStacksFree() {
  CallResultsForget();
  MemFree(gStk.cells);
  MemFree(gStk.re);
  MemFree(gStk.im);
  // Resets sizes along with the pointers, so the next run allocates afresh. Must not be called
  // while a run is active, because that run still indexes the old cells.
  gStk = EvalStacks{};
}

// ---------------------------------------------------------------------------
// Real evaluation

EvalCell* ExpRun(int codeLength, const ExpWord* code, const double* values,
                 const ExpOperand* operands) {
  // Raw code has no record with a stored depth, so the bound is worked out on each call.
  return RunReal(codeLength, code, values, operands, EvalStackBound(codeLength, code));
}

double EvalExp(ExpRecord* e, int n, double* values, double* derivatives) {
  if (e == nullptr) return 0;
  // The expression is just variable 0, such as a plain V(1): its value is the variable and its
  // derivative exactly 1, so neither run is needed.
  if (n == 1 && e->codeLen == 2 && e->code[0] == 0 && e->code[1] == kOpEnd) {
    derivatives[0] = 1;
    return values[0];
  }
  // A nested evaluation (a parameter inside another expression) must not
  // disturb the caller's switch: its value does not depend on the caller's
  // variables.
  const int callerSwitch = gRun.derivUnavailable;
  gRun.derivUnavailable = 0;
  const int bound = BoundOf(e);
  // The plain run comes first because it also sets the switch that decides below whether
  // derivatives can be taken.
  const double v = RunReal(e->codeLen, e->code, values, e->operands, bound)->num;
  const double value = g_evalResult.type == kEvalBool ? g_evalResult.boolean : v;
  for (int k = 0; k < n; ++k) {
    const double saved = values[k];
    // The step scales with the variable, and the absolute part keeps it above zero when the
    // variable is 0. With reltol 0.001 and vntol 1e-6 a value of 2 moves by 0.002001.
    const double h = std::fabs(saved) * RelTol() + VnTol();
    values[k] = saved + h;
    if (gRun.derivUnavailable) {
      derivatives[k] = 0;
    } else {
      const int callerPerturbing = gRun.perturbing;
      // The old mark is restored by a destructor, so it also comes back when the run ends in an
      // aborting report.
      gRun.perturbing = 1;
      struct Restore {
        int p;
        ~Restore() { gRun.perturbing = p; }
      } restore{callerPerturbing};
      const double r = RunNumeric(e, values);
      // Forward difference: for V*V at 2 with a step of 0.002001 it gives 4.002001, off from the
      // exact 4 by the step.
      derivatives[k] = (r - value) / h;
    }
    // Put back before the next variable is shifted, so each derivative varies one variable only
    // and the caller's array ends unchanged.
    values[k] = saved;
  }
  gRun.derivUnavailable = callerSwitch;
  if (!gRangeWarned && std::fabs(value) > 1e60) {
    gRangeWarned = true;
    if (CurrentDeviceName != nullptr) {
      ReportHelp(905);
      SimError(SE_WARNING, "Expression for device %s out of range", CurrentDeviceName);
    } else {
      ReportHelp(906);
      SimError(SE_WARNING, "Expression evaluation out of range");
    }
  }
  return value;
}

const char* EvalExpText(ExpRecord* e) {
  if (e == nullptr) return "";
  EvalCell* r = RunReal(e->codeLen, e->code, nullptr, e->operands, BoundOf(e));
  // A result of another type gives an empty text, so callers never receive null.
  if (r->type != kEvalText || r->text == nullptr) return "";
  return r->text;
}

void EvalExpState(DigStateRecord* destination, ExpRecord* e) {
  if (e == nullptr || destination == nullptr) return;
  EvalCell* r = RunReal(e->codeLen, e->code, nullptr, e->operands, BoundOf(e));
  if (r->type == kEvalState && r->state != nullptr) {
    // The destination keeps its own copies of the result's sets (the result
    // may be a holder that the next run replaces, or a node's record).
    AmbSet* old = destination->ambSet;
    AmbSet* oldAlt = destination->ambSetAlt;
    // Both sets are copied before the old ones are freed below. The result may be the
    // destination's own record, and freeing first would leave nothing to copy.
    AmbSet* set = AmbSetCopy(r->state->ambSet);
    AmbSet* alt = AmbSetCopy(r->state->ambSetAlt);
    *destination = *r->state;
    // The assignment above copied the source's set pointers too. They are replaced here, otherwise
    // two records would own and later free the same sets.
    destination->ambSet = set;
    destination->ambSetAlt = alt;
    AmbSetFree(&old);
    AmbSetFree(&oldAlt);
  }
}

int EvalExpBool(ExpRecord* e) {
  if (e == nullptr) return 0;
  EvalCell* r = RunReal(e->codeLen, e->code, nullptr, e->operands, BoundOf(e));
  return r->type == kEvalBool ? r->boolean : 0;
}

const ExpDelaySlot* EvalExpDelay(ExpRecord* e) {
  static const ExpDelaySlot kNone[3] = {{0, nullptr}, {0, nullptr}, {0, nullptr}};
  if (e == nullptr) return kNone;
  EvalCell* r = RunReal(e->codeLen, e->code, nullptr, e->operands, BoundOf(e));
  // The pointer leads into the shared result cell, so the caller must use or copy the slots before
  // any further evaluation, including that of a slot's own expression.
  return r->type == kEvalDelay ? r->delay : kNone;
}

// ---------------------------------------------------------------------------
// Complex evaluation

void ExpRunComplex(int len, const ExpWord* code, double sigma, double omega,
                   const ExpOperand* ops, double* outReal, double* outImag) {
  const int base = gStk.ctop;
  ComplexRunGuard guard(base);
  RunLevel run;
  // Recomputed from the code, because this function receives no record and hence no stored depth.
  const int bound = EvalStackBound(len, code);
  GrowComplex(bound > kStackStep ? bound : kStackStep);
  Cx result{0, 0};
  auto need = [&](int n, ExpWord w) {
    if (gStk.ctop - base < n) InvalidOpcode(w);
  };
  bool ended = false;
  for (int pc = 0; !ended && (len < 1 || pc < len);) {
    const ExpWord w = code[pc++];
    // The stored variable values are real operating values, so V() and I() words have no meaning
    // here and end the run.
    if (w >= 0) InvalidOpcode(w);  // no variables in the frequency domain
    switch (w) {
      case kOpConst: PushCx({ops[code[pc++]].num, 0}); break;
      case kOpParam: {
        ParamRecord* p = ExpWordToPtr<ParamRecord>(code[pc++]);
        PushCx(p->expr == nullptr ? Cx{p->value, 0} : ComplexParam(p, sigma, omega));
        break;
      }
      case kOpFuncCall: {
        ParamRecord* f = ExpWordToPtr<ParamRecord>(code[pc++]);
        const int argc = f->argCount;
        need(argc, w);
        double args[kFuncMaxArgs + 1] = {};
        for (int n = 0; n < argc && n <= kFuncMaxArgs; ++n)
          args[n] = gStk.re[gStk.ctop - argc + n];
        // Only the real parts are passed on, since BuildCall turns arguments into real constants.
        // As in the real loop, the cells are released before the body runs.
        gStk.ctop -= argc;
        Cx z{0, 0};
        if (!CallResultFind(kCallComplex, f, argc, args, &z.x, &z.y)) {
          NestingLevel level(f, kHelpFunctionTooDeep, kMsgFunctionTooDeep);
          TempExpression tmp{BuildCall(f, args)};
          ExpRunComplex(tmp.e->codeLen, tmp.e->code, sigma, omega, tmp.e->operands, &z.x, &z.y);
          // The key holds neither sigma nor omega. That works because nested runs inherit both
          // unchanged and the outermost run starts with the results cleared.
          CallResultKeep(kCallComplex, f, argc, args, z.x, z.y);
        }
        PushCx(z);
        break;
      }
      case kOpS: PushCx({sigma, omega}); break;
      case kOpTime: PushCx({TranTime.time, 0}); break;
      case kOpAdd: case kOpSub: case kOpMul: case kOpDiv: case kOpPwr: case kOpPwrs: {
        need(2, w);
        const Cx l = TopCx(1), r = TopCx(0);
        Cx v{0, 0};
        switch (w) {
          case kOpAdd: v = {l.x + r.x, l.y + r.y}; break;
          case kOpSub: v = {l.x - r.x, l.y - r.y}; break;
          case kOpMul: v = Mul(l, r); break;
          case kOpDiv: v = RegDiv(l, r); break;
          default: {
            // Computes l^r as exp(r * ln l). For i squared the log magnitude is 0 and the angle
            // pi/2, which gives magnitude 1 at angle pi, that is -1.
            const double lnm = Ln(Mag(l)), a = Arg(l);
            v = Polar(Expn(r.x * lnm - r.y * a), r.y * lnm + r.x * a);
            break;
          }
        }
        --gStk.ctop;
        SetTopCx(v);
        break;
      }
      case kOpNeg: case kOpDdt: case kOpSdt: case kOpAbs: case kOpPhase: case kOpReal:
      case kOpImag: case kOpSgn: case kOpExp: case kOpLog: case kOpLog10: case kOpSqrt:
      case kOpSin: case kOpCos: case kOpTan: case kOpCosh: case kOpSinh: case kOpTanh:
      case kOpAtan: case kOpAsin: case kOpAcos: {
        need(1, w);
        // The slot word must still be skipped, or the loop would take the slot number for a
        // variable index.
        if (w == kOpDdt || w == kOpSdt) ++pc;  // the history slot is not used here
        const Cx z = TopCx(0);
        const double x = z.x, y = z.y;
        Cx v{0, 0};
        switch (w) {
          case kOpNeg: v = {-x, -y}; break;
          // In the frequency domain a derivative is a product with s and an integral a quotient by
          // s. The damped division keeps SDT finite at s = 0.
          case kOpDdt: v = Mul(z, {sigma, omega}); break;
          case kOpSdt: v = RegDiv(z, {sigma, omega}); break;
          case kOpAbs: {
            double mag = 0, ph = 0;
            CToPolar(x, y, &mag, &ph);
            v = {mag, 0};
            break;
          }
          case kOpPhase: {
            double mag = 0, ph = 0;
            CToPolar(x, y, &mag, &ph);
            v = {ph, 0};
            break;
          }
          case kOpReal: v = {x, 0}; break;
          case kOpImag: v = {y, 0}; break;
          // Real and imaginary parts are treated separately: -3+2i gives -1+i, and a zero part
          // stays zero.
          case kOpSgn: v = {x < 0 ? -1.0 : x > 0 ? 1.0 : x, y < 0 ? -1.0 : y > 0 ? 1.0 : y}; break;
          case kOpExp: v = Polar(Expn(x), y); break;
          case kOpLog: v = {Ln(Mag(z)), Arg(z)}; break;
          case kOpLog10: v = {Ln(Mag(z)) / std::log(10.0), Arg(z) / std::log(10.0)}; break;
          case kOpSqrt: v = CxSqrt(z); break;
          case kOpSin: v = {std::sin(x) * std::cosh(Lim50(y)), std::cos(x) * std::sinh(Lim50(y))}; break;
          case kOpCos: v = {std::cos(x) * std::cosh(Lim50(y)), -std::sin(x) * std::sinh(Lim50(y))}; break;
          case kOpTan: {
            // Follows tan z = (sin 2x + i sinh 2y) / (cos 2x + cosh 2y). Limiting both hyperbolic
            // terms alike lets the imaginary part settle near 1 or -1 for large y.
            const double d = std::cos(2 * x) + std::cosh(Lim50(2 * y));
            v = {std::sin(2 * x) / d, std::sinh(Lim50(2 * y)) / d};
            break;
          }
          case kOpCosh: v = {std::cosh(Lim50(x)) * std::cos(y), std::sinh(Lim50(x)) * std::sin(y)}; break;
          case kOpSinh: v = {std::sinh(Lim50(x)) * std::cos(y), std::cosh(Lim50(x)) * std::sin(y)}; break;
          case kOpTanh: {
            const double d = std::cosh(Lim50(2 * x)) + std::cos(2 * y);
            v = {std::sinh(Lim50(2 * x)) / d, std::sin(2 * y) / d};
            break;
          }
          case kOpAtan: v = CxAtan(z); break;
          case kOpAsin: v = CxAsin(z); break;
          default: {
            const Cx a = CxAsin(z);
            // Uses acos z = pi/2 - asin z, so it inherits the damping of CxAsin at z = 1.
            v = {kPi / 2 - a.x, -a.y};
            break;
          }
        }
        SetTopCx(v);
        break;
      }
      case kOpEnd:
        need(1, w);
        result = TopCx(0);
        --gStk.ctop;
        ended = true;
        break;
      default:
        NotForComplex(w);
    }
  }
  if (!ended && gStk.ctop > base) result = TopCx(0);
  if (outReal) *outReal = result.x;
  if (outImag) *outImag = result.y;
}

void EvalFreqExp(int codeLength, const ExpWord* code, double f, const ExpOperand* operands,
                 double* outReal, double* outImag) {
  double re = 0, im = 0;
  // Evaluates on the imaginary axis at the positive frequency; for a negative f the result is
  // conjugated. For the plain expression S at f = -1 the run gives 6.283i and the caller gets
  // -6.283i.
  ExpRunComplex(codeLength, code, 0.0, 2 * kPi * std::fabs(f), operands, &re, &im);
  if (f < 0) im = -im;
  if (outReal) *outReal = re;
  if (outImag) *outImag = im;
}

// ---------------------------------------------------------------------------
// Tables

int TableLookup(const double* v, int rows, int w, int* hint, int stepLimit, int* stepsExhausted,
                double x, double* outValues, double* outSlopes) {
  if (stepsExhausted) *stepsExhausted = 0;
  auto take = [&](int i) {
    for (int j = 1; j < w; ++j) {
      outValues[j - 1] = v[i * w + j];
      if (outSlopes) outSlopes[j - 1] = 0;
    }
  };
  auto interpolate = [&](int i) {
    const double x0 = v[i * w], x1 = v[(i + 1) * w];
    for (int j = 1; j < w; ++j) {
      const double y0 = v[i * w + j], y1 = v[(i + 1) * w + j];
      // Written as two weighted end values, so x = x0 gives y0 exactly. Neighbouring rows need
      // different x, or both divisions are by zero.
      outValues[j - 1] = y0 * (x1 - x) / (x1 - x0) + y1 * (x - x0) / (x1 - x0);
      if (outSlopes) outSlopes[j - 1] = (y1 - y0) / (x1 - x0);
    }
  };
  auto setHint = [&](int h) {
    if (hint) *hint = h;
  };
  // An empty table returns at once and leaves the output arrays as they were, so callers preset
  // them.
  if (rows < 1 || w < 1) return 0;
  if (rows == 1) {
    take(0);
    return 0;
  }
  const int last = rows - 1;
  if (hint == nullptr || *hint == kTableNoHint) {
    if (x < v[0]) {
      take(0);
      // A negative hint records that x lay below the table; a later call clamps it to row 0.
      setHint(-w);
      return 0;
    }
    if (x > v[last * w]) {
      take(last);
      setHint(last);
      return 0;
    }
    int lo = 0, hi = last;
    // Halves the range until lo and hi are neighbours: for x values 0 1 2 3 and x = 2.5, lo goes
    // 0, 1, 2 and the segment from 2 to 3 is used.
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (v[mid * w] <= x) lo = mid; else hi = mid;
    }
    interpolate(lo);
    setHint(lo);
    return 1;
  }
  int i = *hint < 0 ? 0 : (*hint > last ? last : *hint);
  for (int steps = 0;; ++steps) {
    const bool down = x < v[i * w];
    // An x equal to the right edge belongs to the next segment. In the last row anything not below
    // it counts as up, so the index never runs past the table.
    const bool up = !down && (i == last || x >= v[(i + 1) * w]);
    if (!down && !up) {
      interpolate(i);
      setHint(i);
      return 1;
    }
    if (down && i == 0) {
      take(0);
      setHint(-w);
      return 0;
    }
    if (up && i == last) {
      take(last);
      setHint(last);
      return 0;
    }
    // The walk gives up here and extends the line through the segment reached, so the value may be
    // an extrapolation. stepsExhausted tells the caller so.
    if (steps >= stepLimit) {
      if (stepsExhausted) *stepsExhausted = 1;
      // The last row starts no segment, so the one before it is used.
      const int p = i < last ? i : last - 1;
      interpolate(p);
      setHint(p);
      return 1;
    }
    i += down ? -1 : 1;
  }
}

void FreqTableValue(const double* rows, int count, int* hint, double f, double* outReal,
                    double* outImag) {
  int localHint = kTableNoHint;
  int* h = hint ? hint : &localHint;
  double vals[2] = {0, 0}, slopes[2] = {0, 0};
  int exhausted = 0;
  // A step limit of count is more than the walk from one end to the other needs, so the lookup
  // always reaches the right segment.
  const int r = TableLookup(rows, count, 3, h, count, &exhausted, f, vals, slopes);
  double db = vals[0];
  const double phase = vals[1] * kPi / 180.0;
  if (r == 1 && count > 1) {
    const int i = *h;
    // The hint now names the segment used. The range is checked again because the rows on both
    // sides are read directly below.
    if (i >= 0 && i + 1 < count && f >= rows[i * 3] && f <= rows[(i + 1) * 3]) {
      const double li = Ln(rows[i * 3]), lj = Ln(rows[(i + 1) * 3]);
      if (lj != li) {
        // Replaces the linear decibel value by one linear in log f: between 0 dB at 10 and -40 dB
        // at 1000, f = 100 gives e = 0.5 and -20 dB. The phase stays linear in f.
        const double e = (Ln(f) - li) / (lj - li);
        db = (1 - e) * rows[i * 3 + 1] + e * rows[(i + 1) * 3 + 1];
      }
    }
  }
  // Decibels to magnitude: -20 dB gives 10^-1 = 0.1.
  const double mag = std::pow(10.0, db * 0.05);
  if (outReal) *outReal = mag * std::cos(phase);
  if (outImag) *outImag = mag * std::sin(phase);
}

// ---------------------------------------------------------------------------
// History slots

int ExpHistoryNew() {
  MemSetMode(MEM_MODE_QUIET);
  auto* h = static_cast<ExpHistory*>(MemAlloc(sizeof(ExpHistory)));
  if (h == nullptr) return 0;
  // New slots go to the front, so the first entry has the highest number. Numbering starts at 1,
  // which leaves 0 free to mean failure, and starts again after ExpHistoryFreeAll.
  h->number = gRun.history ? gRun.history->number + 1 : 1;
  h->next = gRun.history;
  gRun.history = h;
  return h->number;
}

ExpHistory* ExpHistoryFind(int number) {
  for (ExpHistory* h = gRun.history; h != nullptr; h = h->next)
    if (h->number == number) return h;
  return nullptr;
}

void ExpHistoryAccept() {
  for (ExpHistory* h = gRun.history; h != nullptr; h = h->next) {
    h->prevTime = h->time;
    // The older value moves first. With x0 = 3, x1 = 2 the result is x2 = 2, x1 = 3; in the other
    // order both would become 3 and the older point would be lost.
    h->x2 = h->x1;
    h->x1 = h->x0;
    h->y2 = h->y1;
    h->y1 = h->y0;
  }
}

void ExpHistoryReset() {
  // Clears only the accepted points. The slots stay in the list, so slot numbers already encoded
  // remain valid.
  for (ExpHistory* h = gRun.history; h != nullptr; h = h->next) h->x1 = h->x2 = h->y1 = h->y2 = 0;
}

void ExpHistoryFreeAll() {
  while (gRun.history != nullptr) {
    ExpHistory* h = gRun.history;
    gRun.history = h->next;
    MemFree(h);
  }
}

// ---------------------------------------------------------------------------
// Digital operators

const DigGateTable kDigGateNot = {
    {0, 1, 0, 1, 2, 1, 2, 1, 4, 1, 4, 1, 2, 1, 2, 1, 3, 1, 3, 1, 3, 1, 3, 1, 2, 1, 2, 1, 2, 1, 2, 1}, 0};
// The index has one bit per state present among the inputs: 1 and R set bits 1 and 3, index 10,
// and the entry is 3, rising. Input order therefore does not matter. The number after the table is
// the input value that decides the output alone.
const DigGateTable kDigGateAnd = {
    {1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 2, 0, 2, 0, 4, 0, 4, 0, 4, 0, 4, 0, 2, 0, 2, 0, 2, 0, 2, 0}, 0};
const DigGateTable kDigGateOr = {
    {0, 0, 1, 1, 2, 2, 1, 1, 3, 3, 1, 1, 2, 2, 1, 1, 4, 4, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1}, 1};
// Here 2 stands for no controlling value, since neither 0 nor 1 fixes an XOR. Two rising inputs
// set a single bit, index 8, and give X.
const DigGateTable kDigGateXor = {
    {0, 0, 0, 1, 2, 2, 2, 2, 2, 3, 4, 2, 2, 2, 2, 2, 2, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 2};

DigStateRecord* DigOpEval(DigStateRecord* a, DigStateRecord* b, const DigGateTable* table,
                          DigStateRecord* r) {
  constexpr uint32_t kSourceBits = 0x3FF00000u;
  auto stateOf = [](const DigStateRecord* s) {
    const int v = static_cast<int>(s->word & 7);
    return v > 4 ? 2 : v;  // an unknown code counts as X
  };
  const int sa = stateOf(a);
  const int sb = b ? stateOf(b) : 0;
  const unsigned mask = (1u << sa) | (b ? (1u << sb) : 0u);
  int v = table->result[mask & 31];
  bool noted = false;
  const uint32_t code = 3;

  // 1-2: an X from two definite inputs may still be settled by timing.
  if (v == 2 && b != nullptr && sa != 2 && sb != 2) {
    DigStateRecord* first = a;
    DigStateRecord* second = b;
    // The resolver takes the inputs in order of time, the earlier change first.
    if (a->changeTime > b->changeTime) std::swap(first, second);
    int settled = 0;
    if (DigTransitionResolve(first, second, table->result, 0, 0, &settled)) {
      v = settled;
    } else {
      const int present = static_cast<int>(r->word & 7);
      // Unresolved timing turns a holder at 0 into rising and one at 1 into falling; other states
      // are kept. This reads the previous result, so r must not be changed before this point.
      v = present == 0 ? 3 : present == 1 ? 4 : present;
      noted = true;
    }
  }

  // 3: ambiguity set of a rising or falling result.
  AmbSet* set = nullptr;
  if (v == 3 || v == 4) {
    const bool aRF = sa == 3 || sa == 4;
    const bool bRF = b != nullptr && (sb == 3 || sb == 4);
    if (b == nullptr) {
      set = AmbSetCopy(a->ambSet);
    } else if (aRF && bRF) {
      DigStateRecord* e = a;
      DigStateRecord* l = b;
      if (a->changeTime > b->changeTime) std::swap(e, l);
      double bounds[4] = {0, 0, 0, 0};
      if (DigAmbiguityOverlap(e, l, bounds) && !(bounds[2] < bounds[1])) {
        // For AND the controlling value is 0: an earlier falling input decides the output, an
        // earlier rising one leaves it to the later input. OR works the other way round, and for
        // XOR the later input's set is always taken.
        const int eRising = (e->word & 7) == 3 ? 1 : 0;
        set = eRising == table->controlling ? AmbSetCopy(e->ambSet) : AmbSetCopy(l->ambSet);
      }
      if (set == nullptr) set = AmbSetMerge(a->ambSet, b->ambSet);
    } else if (aRF) {
      set = AmbSetCopy(a->ambSet);
    } else if (bRF) {
      set = AmbSetCopy(b->ambSet);
    }
  }

  // 4: source bits.
  uint32_t word = static_cast<uint32_t>(v);
  if (b == nullptr) {
    // With one input, bits 20 to 29 of its word go straight to the result.
    word |= a->word & kSourceBits;
  } else if (sa != a->prevState && table->controlling != 2) {
    if (sb != table->controlling) word |= a->word & kSourceBits;
    else if (sa != table->controlling) word |= b->word & kSourceBits;
  }

  // 5: change bookkeeping of the holder.
  if (word != r->word) {
    const uint8_t present = static_cast<uint8_t>(r->word & 7);
    r->prevState = present;
    // Compared before changeTime is updated below: a second change at the same time finds the
    // times equal and leaves heldState at the state from before this time point.
    if (DigTimeRecord.time != r->changeTime) r->heldState = present;
    if (DigTimeRecord.mode != 1) r->changeTime = DigTimeRecord.time;
  }

  // 6: ambiguity code and combined bit.
  if (v == 2 || noted) {
    if (noted) word = (word & 0xFFFFu) | (code << 16);
    if (a->word >> 16) word = (word & 0xFFFFu) | (a->word & 0xFFFF0000u);
    // The second input's upper half replaces the first's when both are set; the low half with the
    // state is kept.
    if (b != nullptr && (b->word >> 16)) word = (word & 0xFFFFu) | (b->word & 0xFFFF0000u);
    if (((a->word >> 16) && b != nullptr && (b->word >> 16)) || (noted && (word & 0x70000u)))
      word |= 1u << 19;
  }

  // 7: the holder takes the result.
  AmbSetFree(&r->ambSet);
  r->ambSet = set;
  r->word = word;
  return r;
}
