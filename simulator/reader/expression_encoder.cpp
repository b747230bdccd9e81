// ENCEXP: the expression encoder.
//
// Owns the operator and function tables of the expression language, the
// recursive-descent splitter that turns a text into postfix code (operators
// are found by scanning from the right at parenthesis depth 0, so the table
// order gives precedence and equal operators associate to the left), the
// binding of names to parameter, function, node and device records, and the
// reference-counted `ExpRecord`s with their helpers (combination, linear
// forms, stack depth, Laplace test). The encoder's run state lives in
// `gEnc`: the nesting limit, the paired parentheses of the text and the
// sub-texts that failed, which keep hostile texts from costing more than
// about one scan per level.

#include "simulator/reader/expression_encoder.h"

#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <memory>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/util/memory.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/logic_expressions.h"
#include "simulator/reader/statement_reading.h"


// --- tables ----------------------------------------------------------------------

const ExpFuncRow kExpFuncTable[] = {
    // callable functions
    {"EXP", 1, 1, -1, 1, kOpExp},
    {"LOG", 1, 1, -1, 1, kOpLog},
    {"LOG10", 1, 1, -1, 1, kOpLog10},
    {"PWR", 2, 1, 1, 1, kOpPwr},
    {"PWRS", 2, 1, 1, 1, kOpPwrs},
    {"LIMIT", 3, 1, 1, 1, kOpLimit},
    {"TABLE", kExpArgsOddMin3, 1, 1, 1, kOpTable},
    {"SQRT", 1, 1, -1, 1, kOpSqrt},
    {"SIN", 1, 1, -1, 1, kOpSin},
    {"COS", 1, 1, -1, 1, kOpCos},
    {"TAN", 1, 1, -1, 1, kOpTan},
    {"ATAN", 1, 1, -1, 1, kOpAtan},
    {"ARCTAN", 1, 1, -1, 1, kOpAtan},
    {"ABS", 1, 1, -1, 1, kOpAbs},
    {"TEXTINT", 1, 1, -1, 4, kOpTextInt},
    {"CHANGED", 2, 8, 1, 6, kOpChanged},
    {"CHANGED_LH", 2, 8, 1, 6, kOpChangedLH},
    {"CHANGED_HL", 2, 8, 1, 6, kOpChangedHL},
    {"DELAY", 3, 1, 1, 11, kOpDelay},
    {"CASE", kExpArgsOddMin3, 6, 11, 11, kOpCase},
    {"SGN", 1, 1, -1, 1, kOpSgn},
    {"M", 1, 1, -1, 1, kOpAbs},
    {"P", 1, 1, -1, 1, kOpPhase},
    {"R", 1, 1, -1, 1, kOpReal},
    {"IMG", 1, 1, -1, 1, kOpImag},
    {"DDT", 1, 1, -1, 1, kOpDdt},
    {"SDT", 1, 1, -1, 1, kOpSdt},
    {"MIN", 2, 1, 1, 1, kOpMin},
    {"MAX", 2, 1, 1, 1, kOpMax},
    {"ASIN", 1, 1, -1, 1, kOpAsin},
    {"ARCSIN", 1, 1, -1, 1, kOpAsin},
    {"ACOS", 1, 1, -1, 1, kOpAcos},
    {"ARCCOS", 1, 1, -1, 1, kOpAcos},
    {"ATAN2", 2, 1, 1, 1, kOpAtan2},
    {"ARCTAN2", 2, 1, 1, 1, kOpAtan2},
    {"COSH", 1, 1, -1, 1, kOpCosh},
    {"SINH", 1, 1, -1, 1, kOpSinh},
    {"TANH", 1, 1, -1, 1, kOpTanh},
    {"STP", 1, 1, -1, 1, kOpStp},
    {"IF", 3, 6, 1, 1, kOpIf},
    // names without parentheses
    {"TIME", 0, -1, -1, 1, kOpTime},
    {"S", 0, -1, -1, 1, kOpS},
    {"TRUE", 0, -1, -1, 6, kOpTrue},
    {"FALSE", 0, -1, -1, 6, kOpFalse},
    {"TRN_LH", 0, -1, -1, 6, -56},
    {"TRN_HL", 0, -1, -1, 6, -57},
    {"TRN_LZ", 0, -1, -1, 6, -58},
    {"TRN_HZ", 0, -1, -1, 6, -59},
    {"TRN_ZL", 0, -1, -1, 6, -60},
    {"TRN_ZH", 0, -1, -1, 6, -61},
    {"TRN_L$", 0, -1, -1, 6, -62},
    {"TRN_H$", 0, -1, -1, 6, -63},
    {"TRN_Z$", 0, -1, -1, 6, -64},
    {"TRN_$L", 0, -1, -1, 6, -65},
    {"TRN_$H", 0, -1, -1, 6, -66},
    {"TRN_$Z", 0, -1, -1, 6, -67},
    {"'0", 0, -1, -1, 8, kOpState0},
    {"'1", 0, -1, -1, 8, kOpState1},
    {"'X", 0, -1, -1, 8, kOpStateX},
    {"'R", 0, -1, -1, 8, kOpStateR},
    {"'F", 0, -1, -1, 8, kOpStateF},
    {" TEMP", 0, -1, -1, 1, 0},
    {" VT", 0, -1, -1, 1, 0},
};
const int kExpFuncCount = static_cast<int>(sizeof kExpFuncTable / sizeof kExpFuncTable[0]);
const int kExpFuncCallable = 40;
static_assert(sizeof kExpFuncTable / sizeof kExpFuncTable[0] == 63);

const ExpOpRow kExpOpTable[] = {
    {"+", kOpAdd, 1, 1, false},        {"-", kOpSub, 1, 1, false},
    {"*", kOpMul, 1, 1, false},        {"/", kOpDiv, 1, 1, false},
    {"**", kOpPwr, 1, 1, false},       {"^", kOpPwr, 1, 1, false},
    {"+", kOpTextJoin, 4, 4, false},   {"|", kOpBoolOr, 6, 6, false},
    {"^", kOpBoolXor, 6, 6, false},    {"&", kOpBoolAnd, 6, 6, false},
    {"|", kOpDigOr, 8, 8, true},       {"^", kOpDigXor, 8, 8, true},
    {"&", kOpDigAnd, 8, 8, true},      {"==", kOpBoolEq, 6, 6, false},
    {"!=", kOpBoolNe, 6, 6, false},    {"==", kOpDigEq, 6, 8, false},
    {"!=", kOpDigNe, 6, 8, false},     {"==", kOpEq, 6, 1, false},
    {"!=", kOpNe, 6, 1, false},        {">", kOpGt, 6, 1, false},
    {">=", kOpGe, 6, 1, false},        {"<", kOpLt, 6, 1, false},
    {"<=", kOpLe, 6, 1, false},
};
const int kExpOpCount = static_cast<int>(sizeof kExpOpTable / sizeof kExpOpTable[0]);
static_assert(sizeof kExpOpTable / sizeof kExpOpTable[0] == 23);

namespace {

// --- messages ----------------------------------------------------------------------

constexpr const char kMsgOutOfMemory[] = "Out of Memory";
constexpr const char kMsgMismatched[] = "Mismatched parentheses";
constexpr const char kMsgTooComplex[] = "Expression too complex";
constexpr const char kMsgTooManyArgs[] = "Too many arguments to function %s";
constexpr const char kMsgBadArgCount[] = "Invalid number of arguments to function %s";
constexpr const char kMsgBadBuiltinArg[] = "EncExp: Invalid arg count for builtin %s";
constexpr const char kMsgNoLaplace[] = "LaPlace variable (S) not allowed in this context";
constexpr const char kMsgNoTime[] = "TIME not allowed in this context";
constexpr const char kMsgCantAddParam[] = "Can't add param <%s>";
constexpr const char kMsgUndefinedParam[] = "Undefined parameter used in expression";
constexpr const char kMsgBadInterfaceNode[] = "Invalid interface node in expression";
constexpr const char kMsgTooManyVars[] = "Too many variables in expression";
constexpr const char kMsgNoVars[] = "Node voltages and/or currents not allowed in this context";

// Help ids of the reports above ("Out of Memory" has one per site, 863..876).
constexpr int kHelpOomRecord = 863;
constexpr int kHelpOomOperands = 864;
constexpr int kHelpOomHistory = 865;
constexpr int kHelpMismatched = 877;
constexpr int kHelpTooComplex = 878;
constexpr int kHelpTooManyArgs = 879;
constexpr int kHelpBadBuiltinArg = 880;
constexpr int kHelpBadArgCount = 881;
constexpr int kHelpTooManyArgsUser = 882;
constexpr int kHelpBadArgCountUser = 883;
constexpr int kHelpNoLaplace = 884;
constexpr int kHelpNoTime = 885;
constexpr int kHelpCantAddParam = 886;
constexpr int kHelpUndefinedParam = -887;
constexpr int kHelpBadInterfaceNode = 888;
constexpr int kHelpTooManyVars = 889;
constexpr int kHelpNoVars = 890;

// Operands are added 80 at a time.
constexpr int kOperandStep = 80;
// Recursion guard: a text nested deeper than this is "too complex" rather
// than a risk to the program's stack. One level is EncExp and the one routine
// below it that recurses (EncBuiltin, EncOperators, EncUserCall or EncLeaf;
// they and the leaf readers stay out of line, so that no level carries the
// frames of the others). The frames, as the compiler reports them
// (-fstack-usage), are at most 0.5 KB a level in the release build and
// 1.44 KB under AddressSanitizer (EncExp 336 + EncBuiltin 1104 bytes). Half
// of the 8 MB main-thread stack is given to this recursion (expressions are
// encoded while reading, never inside an evaluation, so the evaluator's
// half is not in use): 4 MB / 1.44 KB is some 2900 levels, rounded down.
constexpr int kMaxNesting = 2000;

// Failed encodings already tried: the text's offset in the expression being
// encoded, its length and the flags. A failure without a report depends only
// on these, so it is not tried again.
using FailedKey = std::tuple<int, int, int>;

// Run state of the encoder.
struct EncoderState {
  bool abandoned = false;  // an error was reported: every EncExp returns 0
  int nesting = 0;         // EncExp calls active
  // The squeezed text of the expression being encoded, and for each "(" the
  // position of its ")" (-1 elsewhere), so that a text wholly enclosed in
  // parentheses is seen at once instead of by a scan of its whole length.
  const char* text = nullptr;
  int length = 0;
  std::vector<int> closing;
  std::vector<int> opening;  // for each ")" the position of its "(", -1 elsewhere
  std::set<FailedKey> failed;
};
EncoderState gEnc;

// The offset of a text inside the expression being encoded, or -1 when the
// text lies elsewhere (a caller's own buffer).
int OffsetInExpression(const char* t, int n) {
  if (!gEnc.text || t < gEnc.text || t + n > gEnc.text + gEnc.length) return -1;
  return static_cast<int>(t - gEnc.text);
}

// True when the text failed before with these flags (without a report).
[[gnu::noinline]] bool FailedBefore(const char* t, int n, int flags) {
  const int at = OffsetInExpression(t, n);
  return at >= 0 && gEnc.failed.count(FailedKey{at, n, flags}) != 0;
}

[[gnu::noinline]] void NoteFailed(const char* t, int n, int flags) {
  const int at = OffsetInExpression(t, n);
  if (at >= 0) gEnc.failed.insert(FailedKey{at, n, flags});
}

// True when the text's first "(" closes at its last character.
bool WhollyEnclosed(const char* t, int n) {
  const int at = OffsetInExpression(t, n);
  return at >= 0 && t[0] == '(' && gEnc.closing[static_cast<std::size_t>(at)] == at + n - 1;
}

// Sets the expression an ExpEncode works on and restores the enclosing one
// (DELAY arguments are encoded as expressions of their own) when it ends.
struct ExpressionScope {
  const char* text;
  int length;
  std::vector<int> closing;
  std::vector<int> opening;
  std::set<FailedKey> failed;
  ExpressionScope(const char* t, int n, std::vector<int> close, std::vector<int> open)
      : text(gEnc.text),
        length(gEnc.length),
        closing(std::move(gEnc.closing)),
        opening(std::move(gEnc.opening)),
        failed(std::move(gEnc.failed)) {
    gEnc.text = t;
    gEnc.length = n;
    gEnc.closing = std::move(close);
    gEnc.opening = std::move(open);
    gEnc.failed.clear();
  }
  ~ExpressionScope() {
    gEnc.text = text;
    gEnc.length = length;
    gEnc.closing = std::move(closing);
    gEnc.opening = std::move(opening);
    gEnc.failed = std::move(failed);
  }
  ExpressionScope(const ExpressionScope&) = delete;
  ExpressionScope& operator=(const ExpressionScope&) = delete;
};

struct NestingGuard {
  NestingGuard() { ++gEnc.nesting; }
  ~NestingGuard() { --gEnc.nesting; }
};

// Reports a circuit-file error at the current token and abandons encoding.
[[gnu::noinline]] void Fail(int helpId, const char* message, SourceSite where = {}) {
  ReportError(helpId, message, where);
  gEnc.abandoned = true;
}

[[gnu::noinline]] void FailName(int helpId, const char* format, const char* name, SourceSite where = {}) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, name);
  Fail(helpId, buf, where);
}

void TooComplex() { Fail(kHelpTooComplex, kMsgTooComplex); }

// Writes one word of code; past the work buffer encoding is abandoned.
bool Put(ExpWord* code, int at, ExpWord w) {
  if (at >= kExpCodeMax) {
    if (!gEnc.abandoned) TooComplex();
    return false;
  }
  code[at] = w;
  return true;
}

bool EqualNoCase(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool EqualNoCase(const char* a, int alen, const char* b) {
  return static_cast<int>(std::strlen(b)) == alen && EqualNoCase(a, b, alen);
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// A name: a letter, "_" or "$", then letters, digits, "$", "." and "_".
bool IsNameText(const char* t, int n) {
  if (n < 1 || !(IsLetter(t[0]) || t[0] == '_' || t[0] == '$')) return false;
  for (int i = 1; i < n; ++i)
    if (!(IsLetter(t[i]) || IsDigitChar(t[i]) || t[i] == '$' || t[i] == '.' || t[i] == '_')) return false;
  return true;
}

// Splits text[0..n) at commas of parenthesis depth 0 into (start, length).
std::vector<std::pair<int, int>> SplitArgs(const char* t, int n) {
  std::vector<std::pair<int, int>> out;
  int depth = 0, start = 0;
  for (int i = 0; i < n; ++i) {
    if (t[i] == '(') ++depth;
    else if (t[i] == ')') --depth;
    else if (t[i] == ',' && depth == 0) {
      out.emplace_back(start, i - start);
      start = i + 1;
    }
  }
  out.emplace_back(start, n - start);
  return out;
}

// What the word after an opcode is (0: the opcode has no operand word).
enum OperandWord { kWordNone = 0, kWordIndex, kWordRecord, kWordSlot, kWordArg, kWordDistance };

OperandWord OperandWordOf(ExpWord op) {
  switch (op) {
    case kOpConst: case kOpTextConst: case kOpLogicValue: case kOpInputPin: case kOpBoolTemp:
    case kOpDelay: case kOpDigOr: case kOpDigXor: case kOpDigAnd: case kOpDigNot:
      return kWordIndex;
    case kOpParam: case kOpTextParam: case kOpFuncCall:
      return kWordRecord;
    case kOpDdt: case kOpSdt:
      return kWordSlot;
    case kOpFuncArg:
      return kWordArg;
    case kOpJumpIfFalse: case kOpJump:
      return kWordDistance;
    default:
      return kWordNone;
  }
}

// Grows the operand array so that one more record fits (quietly).
bool OperandRoom(ExpOperandArray* ops) {
  if (ops->count < ops->capacity) return true;
  int cap = ops->capacity + kOperandStep;
  MemSetMode(MEM_MODE_QUIET);
  auto* items = static_cast<ExpOperand*>(MemAlloc(sizeof(ExpOperand) * static_cast<std::size_t>(cap)));
  if (!items) return false;
  if (ops->count > 0) std::memcpy(items, ops->items, sizeof(ExpOperand) * static_cast<std::size_t>(ops->count));
  MemFree(ops->items);
  ops->items = items;
  ops->capacity = cap;
  return true;
}

// Frees the delay sub-expressions an operand owns.
void OperandDrop(ExpOperand* op) {
  if (op->kind != kOperandDelay) return;
  for (ExpDelaySlot& s : op->delay) s.expr = ExpRelease(s.expr);
}

// A copy that shares the delay sub-expressions (their counts raised).
ExpOperand OperandCopy(const ExpOperand& op) {
  ExpOperand c = op;
  if (c.kind == kOperandDelay)
    for (ExpDelaySlot& s : c.delay) ExpAddRef(s.expr);
  return c;
}

// Frees the operands of an encoding unless they were handed to a record
// (also when a fatal report unwinds through the encoder).
struct OperandArrayOwner {
  ExpOperandArray* ops;
  ~OperandArrayOwner() {
    if (ops) ExpOperandArrayFree(ops);
  }
};

// Appends a zeroed result holder of the given kind; -1 after a report.
int AddHolder(int kind, ExpOperandArray* ops) {
  ExpOperand h{};
  h.kind = static_cast<std::int16_t>(kind);
  int idx = ExpAddOperand(&h, ops);
  if (idx < 0) Fail(kHelpOomOperands, kMsgOutOfMemory);
  return idx;
}

// Appends the numeric constant; -1 after a report.
int ConstIndex(double v, ExpOperandArray* ops) {
  int idx = ExpConstOperand(v, ops);
  if (idx < 0) Fail(kHelpOomOperands, kMsgOutOfMemory);
  return idx;
}

// Everything one EncExp call needs besides the text and the position.
struct EncCtx {
  int flags;
  ExpWord* code;
  ExpOperandArray* ops;
  int* varCount;
  ExpVariable* vars;
  ExpLocalSyms* locals;
};

int Enc(const EncCtx& c, const char* t, int n, int flags, int pos) {
  return EncExp(t, n, flags, c.code, pos, c.ops, c.varCount, c.vars, c.locals);
}

// Finishes a code: `words` after the opcode, then the end mark. Gives the
// words written from pos, or 0.
int Finish(const EncCtx& c, int pos, int at, std::initializer_list<ExpWord> words) {
  for (ExpWord w : words)
    if (!Put(c.code, at++, w)) return 0;
  if (!Put(c.code, at++, kOpEnd)) return 0;
  return at - pos;
}

// --- two-operand operators --------------------------------------------------------

// True when a numeric or text side ends in an arithmetic operator: no
// number, name, reference or text literal does, so such a side never
// encodes and is not tried (a run of signs would otherwise try every
// prefix of itself at every level).
bool EndsInOperator(int sideType, const char* t, int n) {
  if ((sideType != kExpNumeric && sideType != kExpText) || n <= 0) return false;
  switch (t[n - 1]) {
    case '+': case '-': case '*': case '/': case '^': return true;
    default: return false;
  }
}

// Where the "(" of the ")" at t[i] stands, when both lie in the text
// (otherwise -1): the group between them holds no split point.
int OpeningOf(const char* t, int n, int i) {
  const int at = OffsetInExpression(t, n);
  if (at < 0) return -1;
  const int open = gEnc.opening[static_cast<std::size_t>(at + i)] - at;
  return open >= 0 && open < i ? open : -1;
}

[[gnu::noinline]] int EncOperators(const EncCtx& c, const char* t, int n, int pos) {
  const int type = c.flags & kExpTypeMask;
  const int ctx = c.flags & ~kExpTypeMask;
  for (int r = 0; r < kExpOpCount; ++r) {
    const ExpOpRow& row = kExpOpTable[r];
    if (row.cls != type) continue;
    const int oplen = static_cast<int>(std::strlen(row.op));
    int depth = 0;
    for (int i = n - 1; i >= 1; --i) {
      if (t[i] == ')') {
        const int open = depth == 0 ? OpeningOf(t, n, i) : -1;
        if (open >= 0) i = open;  // the whole group at once
        else ++depth;
        continue;
      }
      if (t[i] == '(') { --depth; continue; }
      if (depth != 0 || i + oplen >= n) continue;  // nothing to the right: no split
      if (!EqualNoCase(t + i, row.op, oplen)) continue;
      if (EndsInOperator(row.operands, t, i)) continue;
      const int savedVars = c.varCount ? *c.varCount : 0;
      const int nl = Enc(c, t, i, row.operands | ctx, pos);
      if (gEnc.abandoned) return 0;
      if (nl == 0) continue;
      int at = pos + nl - 1;  // the left end mark is overwritten
      const int nr = Enc(c, t + i + oplen, n - i - oplen, row.operands | ctx, at);
      if (gEnc.abandoned) return 0;
      if (nr == 0) {
        if (c.varCount) *c.varCount = savedVars;  // the left side's references go too
        continue;
      }
      at += nr - 1;
      if (row.holder) {
        int h = AddHolder(row.operands, c.ops);
        if (h < 0) return 0;
        return Finish(c, pos, at, {row.code, h});
      }
      return Finish(c, pos, at, {row.code});
    }
  }
  return 0;
}

// --- built-in calls -----------------------------------------------------------------

// DELAY(min, typ, max): numbers go into the slots as they are, other
// arguments become separate numeric expressions held by the slots.
[[gnu::noinline]] int EncDelay(const EncCtx& c, const ExpFuncRow& row, const char* t,
             const std::vector<std::pair<int, int>>& args, int pos) {
  ExpOperand op{};
  op.kind = kOperandDelay;
  struct SlotOwner {
    ExpOperand* op;
    bool keep = false;
    ~SlotOwner() {
      if (!keep) OperandDrop(op);
    }
  } owner{&op};
  for (std::size_t k = 0; k < args.size(); ++k) {
    if (k >= 3) {
      FailName(kHelpTooManyArgs, kMsgTooManyArgs, row.name);
      return 0;
    }
    std::string arg(t + args[k].first, static_cast<std::size_t>(args[k].second));
    double v = 0;
    if (!arg.empty() && ParseNumberStrict(arg.c_str(), &v)) {
      op.delay[k].value = static_cast<float>(v);
      continue;
    }
    if (arg.empty()) return 0;
    ExpRecord* e = ExpEncode(arg.c_str(), kExpFlagsPlain, nullptr, nullptr, nullptr);
    if (!e) return 0;  // an error (if any) has abandoned the encoding
    op.delay[k].expr = e;
  }
  if (args.size() != 3) {
    FailName(kHelpBadArgCount, kMsgBadArgCount, row.name);
    return 0;
  }
  int idx = ExpAddOperand(&op, c.ops);
  if (idx < 0) {
    Fail(kHelpOomOperands, kMsgOutOfMemory);
    return 0;
  }
  owner.keep = true;
  return Finish(c, pos, pos, {kOpDelay, idx});
}

[[gnu::noinline]] int EncBuiltin(const EncCtx& c, const ExpFuncRow& row, const char* t, int n, int pos) {
  const int nameLen = static_cast<int>(std::strlen(row.name));
  const int ctx = c.flags & ~kExpTypeMask;
  const auto args = SplitArgs(t + nameLen + 1, n - nameLen - 2);
  const char* inner = t + nameLen + 1;
  if (row.code == kOpDelay) return EncDelay(c, row, inner, args, pos);

  const int count = static_cast<int>(args.size());
  const bool isCase = row.code == kOpCase;
  int at = pos;
  int pendingIfFalse = -1;        // distance word of the last -75
  std::vector<int> jumpWords;     // distance words of the -76s
  for (int k = 0; k < count; ++k) {
    if (row.args > 0 && k >= row.args) {
      FailName(kHelpTooManyArgs, kMsgTooManyArgs, row.name);
      return 0;
    }
    // TABLE: the evaluator takes x and at most 40 pairs.
    if (row.code == kOpTable && k >= kExpTableMaxArgs) {
      FailName(kHelpTooManyArgs, kMsgTooManyArgs, row.name);
      return 0;
    }
    const bool last = k == count - 1;
    int type = k == 0 ? row.first : row.rest;
    if (isCase) type = (k % 2 == 0 && !last) ? kExpBoolean : kExpDelay;
    if (type == -1) {
      ReportHelp(kHelpBadBuiltinArg);
      SimError(SE_ABORT | SE_INTERNAL, kMsgBadBuiltinArg, row.name);
      gEnc.abandoned = true;
      return 0;
    }
    const int na = Enc(c, inner + args[k].first, args[k].second, type | ctx, at);
    if (na == 0) return 0;
    at += na - 1;
    if (isCase && !last) {
      if (type == kExpBoolean) {
        if (!Put(c.code, at++, kOpJumpIfFalse)) return 0;
        pendingIfFalse = at;
        if (!Put(c.code, at++, 0)) return 0;
      } else {
        if (!Put(c.code, at++, kOpJump)) return 0;
        jumpWords.push_back(at);
        if (!Put(c.code, at++, 0)) return 0;
        // A false condition skips its delay and this jump pair.
        c.code[pendingIfFalse] = at - (pendingIfFalse + 1);
      }
    }
  }
  const bool oddRow = row.args == kExpArgsOddMin3;
  if ((oddRow && (count < 3 || count % 2 == 0)) || (!oddRow && count != row.args)) {
    FailName(kHelpBadArgCount, kMsgBadArgCount, row.name);
    return 0;
  }
  if (row.code == kOpTable) {
    int idx = ConstIndex(count, c.ops);
    if (idx < 0) return 0;
    if (!Put(c.code, at++, kOpConst) || !Put(c.code, at++, idx)) return 0;
  }
  if (isCase) {
    for (int w : jumpWords) c.code[w] = at - (w + 1);  // every jump reaches the final -73
    return Finish(c, pos, at, {kOpCase});
  }
  if (row.code == kOpDdt || row.code == kOpSdt) {
    int slot = ExpHistoryNew();
    if (slot == 0) {
      Fail(kHelpOomHistory, kMsgOutOfMemory);
      return 0;
    }
    return Finish(c, pos, at, {row.code, slot});
  }
  return Finish(c, pos, at, {row.code});
}

// --- user function calls -------------------------------------------------------------

[[gnu::noinline]] int EncUserCall(const EncCtx& c, const char* t, int n, int paren, int pos) {
  std::string name(t, static_cast<std::size_t>(paren));
  ParamRecord* rec = FindParam(name.c_str());
  if (!rec) {
    rec = AddParam(name.c_str(), ST_MARK_REFERENCED, gSymtab.prefix.empty() ? kParamGlobal : kParamLocal);
    if (!rec) {
      ReportHelp(kHelpCantAddParam);
      SimError(0, kMsgCantAddParam, name.c_str());
      gEnc.abandoned = true;
      return 0;
    }
  }
  const bool defined = rec->symbol && rec->symbol->mark == ST_MARK_DEFINED;
  const int ctx = c.flags & ~kExpTypeMask;
  const char* inner = t + paren + 1;
  const int innerLen = n - paren - 2;
  std::vector<std::pair<int, int>> args;
  if (innerLen > 0) args = SplitArgs(inner, innerLen);
  const int count = static_cast<int>(args.size());
  int at = pos;
  for (int k = 0; k < count; ++k) {
    if (defined && k >= rec->argCount) {
      FailName(kHelpTooManyArgsUser, kMsgTooManyArgs, name.c_str());
      return 0;
    }
    const int na = Enc(c, inner + args[k].first, args[k].second, kExpNumeric | ctx, at);
    if (na == 0) return 0;
    at += na - 1;
  }
  if (defined && count != rec->argCount) {
    FailName(kHelpBadArgCountUser, kMsgBadArgCount, name.c_str());
    return 0;
  }
  if (!defined) {
    // A forward reference: this call fixes the count the definition must match.
    rec->argCount = count;
    rec->isFunction = 1;
  }
  return Finish(c, pos, at, {kOpFuncCall, ExpWordFromPtr(rec)});
}

// --- V(...) and I(...) ------------------------------------------------------------------

bool RefChar(char ch) {
  return IsLetter(ch) || IsDigitChar(ch) || std::strchr("(),.*+-$_#", ch) != nullptr;
}

// 1: encoded; 0: not a reference; -1: reported.
[[gnu::noinline]] int EncReference(const EncCtx& c, const char* t, int n, int pos, int* words) {
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  if (n < 4 || (kind != 'V' && kind != 'I') || t[1] != '(' || t[n - 1] != ')') return 0;
  int commas = 0, comma = -1;
  for (int i = 0; i < n; ++i) {
    if (!RefChar(t[i])) return 0;
    if (t[i] == '(' && i != 1) return 0;
    if (t[i] == ',') { ++commas; comma = i; }
  }
  if (commas > 1) return 0;
  ExpVariable v{};
  std::string text(t, static_cast<std::size_t>(n));
  if (kind == 'I') {
    if (commas) return 0;
    std::string dev(t + 2, static_cast<std::size_t>(n - 3));
    // Only a device whose current is a branch unknown can give it.
    const DeviceReaderRow* row = DeviceReaderOf(dev[0]);
    if (row == nullptr || !row->expressionCurrent) return 0;
    if (!gSymtab.prefix.empty() && !gSymtab.prefixOff) dev = gSymtab.prefix + dev;
    STEntry* e = STAddEntry(gSymtab.symbols, dev.c_str(), ST_MARK_REFERENCED, std::tolower(row->letter), ST_FIND_OR_ADD);
    if (!e) {
      gEnc.abandoned = true;
      return -1;
    }
    v.kind = kVarCurrent;
    v.device = e;
  } else {
    std::string a = commas ? std::string(t + 2, static_cast<std::size_t>(comma - 2))
                           : std::string(t + 2, static_cast<std::size_t>(n - 3));
    std::string b = commas ? std::string(t + comma + 1, static_cast<std::size_t>(n - comma - 2)) : "";
    if (a.empty() || (commas && b.empty())) return 0;
    STEntry* na = STAddEntry(gSymtab.analog, a.c_str(), 0, 0, ST_NODE_REF);
    if (!na) {
      gEnc.abandoned = true;
      return -1;
    }
    long second = 1;
    if (commas) {
      STEntry* nb = STAddEntry(gSymtab.analog, b.c_str(), 0, 0, ST_NODE_REF);
      if (!nb) {
        gEnc.abandoned = true;
        return -1;
      }
      second = nb->number;
    } else if (na->number == 1) {
      // V(0): the ground is the constant 0, no variable.
      int idx = ConstIndex(0.0, c.ops);
      if (idx < 0) return -1;
      *words = Finish(c, pos, pos, {kOpConst, idx});
      return *words ? 1 : -1;
    }
    v.kind = kVarVoltage;
    v.node1 = na->number;
    v.node2 = second;
  }
  v.text = StrPoolDup(text.c_str());
  v.length = static_cast<std::uint8_t>(text.size() > 255 ? 255 : text.size());
  int idx = ExpAddVariable(&v, c.vars, c.varCount);
  if (idx < 0) {
    gEnc.abandoned = true;
    return -1;
  }
  *words = Finish(c, pos, pos, {static_cast<ExpWord>(idx)});
  return *words ? 1 : -1;
}

// --- names of digital bodies ----------------------------------------------------------

[[gnu::noinline]] int EncLocalName(const EncCtx& c, const char* t, int n, int type, int pos) {
  std::string name(t, static_cast<std::size_t>(n));
  if (n >= 1 && t[n - 1] == '#') {
    // "k#": the name of connection k of the call being expanded.
    long k = 0;
    bool number = n >= 2;
    for (int i = 0; i + 1 < n && number; ++i) {
      if (!IsDigitChar(t[i]) || k > 1000000) number = false;
      else k = k * 10 + (t[i] - '0');
    }
    ExpansionCall* call = gSymtab.curCall;
    const char* conn = nullptr;
    if (number && call && !gSymtab.prefix.empty()) {
      conn = k < call->ConnectionCount() ? call->ConnectionName(static_cast<int>(k))
                                         : call->DefaultNodeName(static_cast<int>(k));
    }
    if (!conn) {
      Fail(kHelpBadInterfaceNode, kMsgBadInterfaceNode);
      return 0;
    }
    name = conn;
  } else if (!gSymtab.prefix.empty() && !gSymtab.prefixOff &&
             !(n >= 3 && EqualNoCase(t, "$G_", 3)) && !IsDigitalSupplyName(name.c_str())) {
    name = gSymtab.prefix + name;
  }
  if (!c.locals) return 0;
  ExpOperand op{};
  if (!FindLocalSymForEncoder(c.locals, name.c_str(), &op)) return 0;
  int code = 0;
  if (type == kExpBoolean && op.kind == kOperandBoolTemp) code = kOpBoolTemp;
  else if (type == kExpDigital && op.kind == kOperandLogicValue) code = kOpLogicValue;
  else if (type == kExpDigital && op.kind == kOperandInputPin) code = kOpInputPin;
  if (!code) return 0;
  int idx = ExpAddOperand(&op, c.ops);
  if (idx < 0) {
    Fail(kHelpOomOperands, kMsgOutOfMemory);
    return 0;
  }
  return Finish(c, pos, pos, {code, idx});
}

// --- leaves ---------------------------------------------------------------------------

// The leaves are read in three steps: the constants, the signs (which
// recurse, so their step keeps a small frame) and the names. The first and
// the last stay out of line: their buffers must not be part of every level
// of a deep recursion.

// %n, numbers, text literals and the constant names; 0 when none applies.
[[gnu::noinline]] int EncConstantLeaf(const EncCtx& c, const char* t, int n, int pos) {
  const int type = c.flags & kExpTypeMask;
  const bool numeric = type == kExpNumeric;
  // Formal argument of a .FUNC body: %n.
  if (numeric && n >= 2 && t[0] == '%') {
    bool digits = true;
    long k = 0;
    for (int i = 1; i < n && digits; ++i) {
      if (!IsDigitChar(t[i]) || k > 100000) digits = false;
      else k = k * 10 + (t[i] - '0');
    }
    if (digits) return Finish(c, pos, pos, {kOpFuncArg, static_cast<ExpWord>(k)});
  }
  // A number.
  if (numeric && n <= kLineChars) {
    char buf[kLineChars + 1];
    std::memcpy(buf, t, static_cast<std::size_t>(n));
    buf[n] = 0;
    double v = 0;
    bool overflow = false;
    if (ParseNumberStrict(buf, &v, &overflow)) {
      int idx = ConstIndex(v, c.ops);
      if (idx < 0) return 0;
      return Finish(c, pos, pos, {kOpConst, idx});
    }
    if (overflow) {
      // A number beyond the range of a double: no value to take.
      ReportInvalidNumber();
      gEnc.abandoned = true;
      return 0;
    }
  }
  // A text literal.
  if (type == kExpText && n >= 2 && t[0] == '"' && std::memchr(t + 1, '"', static_cast<std::size_t>(n - 1)) == t + n - 1) {
    std::string inner(t + 1, static_cast<std::size_t>(n - 2));
    ExpOperand op{};
    op.kind = kOperandText;
    op.text = StrPoolDup(inner.c_str());
    int idx = ExpAddOperand(&op, c.ops);
    if (idx < 0) {
      Fail(kHelpOomOperands, kMsgOutOfMemory);
      return 0;
    }
    return Finish(c, pos, pos, {kOpTextConst, idx});
  }
  // Constant names of boolean and digital expressions.
  if (type == kExpBoolean || type == kExpDigital) {
    for (int r = kExpFuncCallable; r < kExpFuncCount; ++r) {
      const ExpFuncRow& row = kExpFuncTable[r];
      if (row.result == type && EqualNoCase(t, n, row.name)) return Finish(c, pos, pos, {row.code});
    }
  }
  return 0;
}

[[gnu::noinline]] int EncNameLeaf(const EncCtx& c, const char* t, int n, int pos);

[[gnu::noinline]] int EncLeaf(const EncCtx& c, const char* t, int n, int pos) {
  const int type = c.flags & kExpTypeMask;
  const bool numeric = type == kExpNumeric;
  const int words = EncConstantLeaf(c, t, n, pos);
  if (words || gEnc.abandoned) return words;
  // Signs.
  if (numeric && (t[0] == '+' || t[0] == '-')) {
    int nr = Enc(c, t + 1, n - 1, c.flags, pos);
    if (nr == 0) return 0;
    if (t[0] == '+') return nr;
    return Finish(c, pos, pos + nr - 1, {kOpNeg});
  }
  if ((type == kExpBoolean || type == kExpDigital) && t[0] == '~') {
    int nr = Enc(c, t + 1, n - 1, c.flags, pos);
    if (nr == 0) return 0;
    if (type == kExpBoolean) return Finish(c, pos, pos + nr - 1, {kOpBoolNot});
    int h = AddHolder(kOperandDigHolder, c.ops);
    if (h < 0) return 0;
    return Finish(c, pos, pos + nr - 1, {kOpDigNot, h});
  }
  return EncNameLeaf(c, t, n, pos);
}

// Names: TIME, S, parameters, local names of digital bodies, V() and I().
int EncNameLeaf(const EncCtx& c, const char* t, int n, int pos) {
  const int type = c.flags & kExpTypeMask;
  const bool numeric = type == kExpNumeric;
  // Names: TIME, S or a parameter.
  if ((numeric || type == kExpText) && IsNameText(t, n)) {
    int last = n;
    while (last > 0 && t[last - 1] != '.') --last;
    const char* tail = t + last;
    const int tailLen = n - last;
    if (numeric && EqualNoCase(tail, tailLen, "TIME")) {
      if (!(c.flags & kExpAllowTime)) {
        Fail(kHelpNoTime, kMsgNoTime);
        return 0;
      }
      return Finish(c, pos, pos, {kOpTime});
    }
    if (numeric && EqualNoCase(tail, tailLen, "S")) {
      if (!(c.flags & kExpAllowS)) {
        Fail(kHelpNoLaplace, kMsgNoLaplace);
        return 0;
      }
      return Finish(c, pos, pos, {kOpS});
    }
    std::string name(t, static_cast<std::size_t>(n));
    ParamRecord* rec = AddParam(name.c_str(), ST_MARK_REFERENCED, numeric ? kParamRef : kParamTextRef);
    if (!rec) {
      ReportHelp(kHelpCantAddParam);
      SimError(0, kMsgCantAddParam, name.c_str());
      gEnc.abandoned = true;
      return 0;
    }
    if ((c.flags & kExpNeedDefined) && !(rec->symbol && rec->symbol->mark == ST_MARK_DEFINED)) {
      Fail(kHelpUndefinedParam, kMsgUndefinedParam);
      return 0;
    }
    return Finish(c, pos, pos, {numeric ? kOpParam : kOpTextParam, ExpWordFromPtr(rec)});
  }
  // Local names of digital bodies.
  if (type == kExpBoolean || type == kExpDigital) return EncLocalName(c, t, n, type, pos);
  // Node voltages and device currents.
  if (c.flags & kExpAllowVars) {
    int words = 0;
    int r = EncReference(c, t, n, pos, &words);
    if (r > 0) return words;
    return 0;
  }
  return 0;
}

int EncText(const char* text, int length, int flags, ExpWord* code, int pos,
            ExpOperandArray* operands, int* varCount, ExpVariable* vars, ExpLocalSyms* locals);

bool IsOpenBraceChar(char ch) {
  if (ch == '{' || ch == '|') return true;
  // "(" opens an expression while the tokenizer's parenthesis mode is on.
  return ch == '(' && (gTok.classOf[static_cast<unsigned char>('(')] & kClassBraceOpen) != 0;
}

}  // namespace

// --- the encoder --------------------------------------------------------------------------

int EncExp(const char* text, int length, int flags, ExpWord* code, int pos,
           ExpOperandArray* operands, int* varCount, ExpVariable* vars, ExpLocalSyms* locals) {
  if (gEnc.abandoned) return 0;
  if (pos >= kExpCodeMax - 3 || gEnc.nesting >= kMaxNesting) {
    TooComplex();
    return 0;
  }
  if (!text || length <= 0) return 0;
  if (FailedBefore(text, length, flags)) return 0;
  NestingGuard guard;
  const int words = EncText(text, length, flags, code, pos, operands, varCount, vars, locals);
  if (words == 0 && !gEnc.abandoned) NoteFailed(text, length, flags);
  return words;
}

namespace {

int EncText(const char* text, int length, int flags, ExpWord* code, int pos,
            ExpOperandArray* operands, int* varCount, ExpVariable* vars, ExpLocalSyms* locals) {
  const EncCtx c{flags, code, operands, varCount, vars, locals};
  const int type = flags & kExpTypeMask;

  // A text wholly in parentheses has no operator outside them.
  if (WhollyEnclosed(text, length)) return Enc(c, text + 1, length - 2, flags, pos);

  int words = EncOperators(c, text, length, pos);
  if (words || gEnc.abandoned) return words;

  if (text[0] == '(' && text[length - 1] == ')') return Enc(c, text + 1, length - 2, flags, pos);

  for (int r = 0; r < kExpFuncCallable; ++r) {
    const ExpFuncRow& row = kExpFuncTable[r];
    if (row.result != type) continue;
    const int nl = static_cast<int>(std::strlen(row.name));
    if (length > nl + 2 && EqualNoCase(text, row.name, nl) && text[nl] == '(' && text[length - 1] == ')')
      return EncBuiltin(c, row, text, length, pos);
  }

  if (type == kExpNumeric && text[length - 1] == ')' && IsLetter(text[0])) {
    const char* open = static_cast<const char*>(std::memchr(text, '(', static_cast<std::size_t>(length)));
    if (open) {
      const int paren = static_cast<int>(open - text);
      const bool vi = paren == 1 && (std::toupper(static_cast<unsigned char>(text[0])) == 'V' ||
                                     std::toupper(static_cast<unsigned char>(text[0])) == 'I');
      if (!vi && IsNameText(text, paren)) return EncUserCall(c, text, length, paren, pos);
    }
  }

  return EncLeaf(c, text, length, pos);
}

// Pairs the parentheses of the text (which balance): for each "(" the
// position of its ")" into `closing`, for each ")" that of its "(" into
// `opening`, -1 elsewhere. Gives the deepest nesting.
int PairParentheses(const std::string& s, std::vector<int>* closing, std::vector<int>* opening) {
  closing->assign(s.size(), -1);
  opening->assign(s.size(), -1);
  std::vector<int> open;
  int deepest = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(') {
      open.push_back(static_cast<int>(i));
      if (static_cast<int>(open.size()) > deepest) deepest = static_cast<int>(open.size());
    } else if (s[i] == ')') {
      assert(!open.empty());
      (*closing)[static_cast<std::size_t>(open.back())] = static_cast<int>(i);
      (*opening)[i] = open.back();
      open.pop_back();
    }
  }
  return deepest;
}

}  // namespace

namespace {

// Scratch space for the code of one expression being encoded, kExpCodeMax
// words. Every word is written before it is read, so the buffers are neither
// cleared nor freed: one per level of encoding in progress (an argument can
// be encoded while its call is), kept for the next expression. Allocating
// and clearing 128 KB for each expression was most of the cost of reading a
// file of many short ones.
class ScratchCode {
 public:
  ScratchCode() {
    if (Pool().size() <= Depth()) Pool().emplace_back(new ExpWord[kExpCodeMax]);
    words_ = Pool()[Depth()++].get();
  }
  ~ScratchCode() { --Depth(); }
  ScratchCode(const ScratchCode&) = delete;
  ScratchCode& operator=(const ScratchCode&) = delete;
  ExpWord* get() const { return words_; }

 private:
  static std::vector<std::unique_ptr<ExpWord[]>>& Pool() {
    static std::vector<std::unique_ptr<ExpWord[]>> pool;
    return pool;
  }
  static std::size_t& Depth() {
    static std::size_t depth = 0;
    return depth;
  }
  ExpWord* words_;
};

}  // namespace

ExpRecord* ExpEncode(const char* text, int flags, ExpLocalSyms* locals, int* varCount, ExpVariable* vars) {
  gEnc.abandoned = false;
  if (varCount) *varCount = 0;
  if (!text) return nullptr;
  std::string s(text);
  if (!s.empty() && IsOpenBraceChar(s[0])) s = s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
  SqueezeBlanks(s.data());
  s.resize(std::strlen(s.c_str()));
  int depth = 0;
  for (char& ch : s) {
    if (ch == '{') ch = '(';
    else if (ch == '}') ch = ')';
    if (ch == '(') ++depth;
    else if (ch == ')' && --depth < 0) break;
  }
  if (depth != 0) {
    Fail(kHelpMismatched, kMsgMismatched);
    return nullptr;
  }
  // Every level of parentheses costs at least one level of the encoder's
  // recursion: a text nested deeper is refused before any of it is read.
  std::vector<int> closing, opening;
  if (PairParentheses(s, &closing, &opening) >= kMaxNesting) {
    TooComplex();
    return nullptr;
  }
  ExpressionScope scope(s.data(), static_cast<int>(s.size()), std::move(closing), std::move(opening));

  ScratchCode work;
  ExpOperandArray ops;
  OperandArrayOwner owner{&ops};
  int count = 0;
  const int n = EncExp(s.data(), static_cast<int>(s.size()), flags, work.get(), 0, &ops, &count, vars, locals);
  if (n == 0) return nullptr;

  ExpRecord* e = ExpAlloc(n, 0, flags);
  if (!e) {
    Fail(kHelpOomRecord, kMsgOutOfMemory);
    return nullptr;
  }
  std::memcpy(e->code, work.get(), sizeof(ExpWord) * static_cast<std::size_t>(n));
  // The operands move into the record (the delay sub-expressions with them).
  e->operandCount = ops.count;
  e->operands = ops.count > 0 ? ops.items : nullptr;
  if (ops.count == 0) MemFree(ops.items);
  owner.ops = nullptr;
  ExpUpdateDepth(e);
  if (varCount) *varCount = count;
  return e;
}

ExpRecord* ExpEncodeToken(const char* text, int flags) {
  return ExpEncode(text, flags, nullptr, nullptr, nullptr);
}

// --- records ------------------------------------------------------------------------------

ExpRecord* ExpAddRef(ExpRecord* e) {
  if (e) ++e->refs;
  return e;
}

ExpRecord* ExpRelease(ExpRecord* e) {
  if (!e) return nullptr;
  if (e->refs > 1) {
    --e->refs;
    return e;
  }
  for (int i = 0; i < e->operandCount; ++i) OperandDrop(&e->operands[i]);
  MemFree(e->code);
  MemFree(e->operands);
  MemFree(e);
  return nullptr;
}

ExpRecord* ExpAlloc(int codeLen, int operandCount, int kind) {
  MemSetMode(MEM_MODE_QUIET);
  auto* e = static_cast<ExpRecord*>(MemAlloc(sizeof(ExpRecord)));
  if (!e) return nullptr;
  e->kind = kind;
  e->refs = 1;
  e->codeLen = codeLen;
  if (codeLen > 0) {
    MemSetMode(MEM_MODE_QUIET);
    e->code = static_cast<ExpWord*>(MemAlloc(sizeof(ExpWord) * static_cast<std::size_t>(codeLen)));
    if (!e->code) {
      MemFree(e);
      return nullptr;
    }
  }
  e->operandCount = operandCount;
  if (operandCount > 0) {
    MemSetMode(MEM_MODE_QUIET);
    e->operands = static_cast<ExpOperand*>(MemAlloc(sizeof(ExpOperand) * static_cast<std::size_t>(operandCount)));
    if (!e->operands) {
      MemFree(e->code);
      MemFree(e);
      return nullptr;
    }
  }
  return e;
}

ExpRecord* ExpUpdateDepth(ExpRecord* e) {
  if (e) e->stackDepth = ExpStackDepth(e);
  return e;
}

ExpRecord* ExpApplyUnary(int code, const ExpRecord* e) {
  if (!e || e->codeLen < 1) return nullptr;
  ExpRecord* r = ExpAlloc(e->codeLen + 1, e->operandCount, e->kind);
  if (!r) return nullptr;
  std::memcpy(r->code, e->code, sizeof(ExpWord) * static_cast<std::size_t>(e->codeLen - 1));
  r->code[e->codeLen - 1] = code;
  r->code[e->codeLen] = kOpEnd;
  for (int i = 0; i < e->operandCount; ++i) r->operands[i] = OperandCopy(e->operands[i]);
  return ExpUpdateDepth(r);
}

ExpRecord* ExpCombine(int code, const ExpRecord* left, const ExpRecord* right) {
  if (!left || !right || left->codeLen < 1 || right->codeLen < 1) return nullptr;
  const int len = left->codeLen - 1 + right->codeLen - 1 + 2;
  ExpRecord* r = ExpAlloc(len, left->operandCount + right->operandCount, left->kind | right->kind);
  if (!r) return nullptr;
  int at = 0;
  for (int i = 0; i < left->codeLen - 1; ++i) r->code[at++] = left->code[i];
  // The right's operands follow the left's: every operand index of its code
  // moves up by the left's operand count.
  for (int i = 0; i < right->codeLen - 1; ++i) {
    const ExpWord w = right->code[i];
    r->code[at++] = w;
    if (w < 0 && OperandWordOf(w) != kWordNone && i + 1 < right->codeLen - 1) {
      ++i;
      r->code[at++] = OperandWordOf(w) == kWordIndex ? right->code[i] + left->operandCount : right->code[i];
    }
  }
  r->code[at++] = code;
  r->code[at++] = kOpEnd;
  for (int i = 0; i < left->operandCount; ++i) r->operands[i] = OperandCopy(left->operands[i]);
  for (int i = 0; i < right->operandCount; ++i)
    r->operands[left->operandCount + i] = OperandCopy(right->operands[i]);
  return ExpUpdateDepth(r);
}

ExpRecord* ExpLinear(int count, const double* coefficients) {
  if (count < 1 || !coefficients) return nullptr;
  ExpRecord* r = ExpAlloc(5 * count, count, kExpFlagsSource);
  if (!r) return nullptr;
  int at = 0;
  for (int k = 0; k < count; ++k) {
    r->code[at++] = k;
    r->code[at++] = kOpConst;
    r->code[at++] = k;
    r->code[at++] = kOpMul;
    if (k > 0) r->code[at++] = kOpAdd;
    r->operands[k].kind = kOperandNumber;
    r->operands[k].num = coefficients[k];
  }
  r->code[at++] = kOpEnd;
  return ExpUpdateDepth(r);
}

namespace {

bool UsesLaplace(const ExpRecord* e, std::vector<const ParamRecord*>& seen) {
  for (int i = 0; i < e->codeLen; ++i) {
    const ExpWord w = e->code[i];
    if (w >= 0) continue;
    if (w == kOpEnd) break;
    if (w == kOpS) return true;
    if (OperandWordOf(w) == kWordNone || i + 1 >= e->codeLen) continue;
    ++i;
    if (w != kOpParam) continue;
    const auto* p = ExpWordToPtr<const ParamRecord>(e->code[i]);
    if (!p || !p->expr) continue;
    // A cycle of parameters is reported when evaluated; here it just ends the walk.
    bool visited = false;
    for (const ParamRecord* q : seen) visited = visited || q == p;
    if (visited) continue;
    seen.push_back(p);
    if (UsesLaplace(p->expr, seen)) return true;
  }
  return false;
}

}  // namespace

int ExpUsesLaplace(const ExpRecord* e) {
  if (!e) return 0;
  std::vector<const ParamRecord*> seen;
  return UsesLaplace(e, seen) ? kExpFlagsLaplace : kExpFlagsPlain;
}

int ExpStackDepth(const ExpRecord* e) {
  if (!e) return 0;
  return ExpCodeStackDepth(e->code, e->codeLen, e->operands, e->operandCount);
}

// Walks the code with each opcode's stack effect. A CASE is exact because a
// -76 jump leaves one delay on the stack for the final -73 while the code
// after it continues from the false branch (one cell less). A user function
// call is counted as leaving its arguments and pushing its result (an upper
// bound that stays one even for a call without arguments).
int ExpCodeStackDepth(const ExpWord* code, int codeLen, const ExpOperand* operands, int operandCount) {
  if (!code) return 0;
  int depth = 0, most = 0;
  for (int i = 0; i < codeLen; ++i) {
    const ExpWord w = code[i];
    if (w == kOpEnd) break;
    int effect = 0;
    if (w >= 0) {
      effect = 1;
    } else {
      switch (w) {
        case kOpConst: case kOpParam: case kOpTextConst: case kOpTextParam: case kOpLogicValue:
        case kOpInputPin: case kOpBoolTemp: case kOpDelay: case kOpFuncArg: case kOpTime: case kOpS:
        case kOpFuncCall:  // pops its arguments (none or more), pushes the result
        case kOpState0: case kOpState1: case kOpStateX: case kOpStateR: case kOpStateF:
        case kOpTrue: case kOpFalse:
          effect = 1;
          break;
        case kOpAdd: case kOpSub: case kOpMul: case kOpDiv: case kOpPwr: case kOpPwrs:
        case kOpTextJoin: case kOpDigEq: case kOpDigNe: case kOpDigOr: case kOpDigXor: case kOpDigAnd:
        case kOpBoolEq: case kOpBoolNe: case kOpBoolOr: case kOpBoolAnd: case kOpBoolXor:
        case kOpChanged: case kOpChangedLH: case kOpChangedHL: case kOpMin: case kOpMax: case kOpAtan2:
        case kOpGt: case kOpGe: case kOpLt: case kOpLe: case kOpEq: case kOpNe:
          effect = -1;
          break;
        case kOpLimit: case kOpIf:
          effect = -2;
          break;
        case kOpJumpIfFalse:
          effect = -1;
          break;
        case kOpJump:
          effect = -1;  // the code after the jump continues the false branch
          break;
        case kOpTable: {
          // The count was pushed by the -1 just before: pops it and the pairs.
          long cnt = 0;
          if (i >= 2 && code[i - 2] == kOpConst && code[i - 1] >= 0 && code[i - 1] < operandCount && operands)
            cnt = static_cast<long>(operands[code[i - 1]].num + 0.5);
          if (cnt >= 1) effect = -static_cast<int>(cnt);
          break;
        }
        default:
          if (w >= kOpTrnLast && w <= kOpTrnLH) effect = 1;
          break;
      }
      if (OperandWordOf(w) != kWordNone) ++i;
    }
    depth += effect;
    if (depth > most) most = depth;
  }
  return most;
}

const char* ExpOpName(int code) {
  if (code >= 0) return nullptr;
  for (int r = 0; r < kExpFuncCount; ++r)
    if (kExpFuncTable[r].code == code) return kExpFuncTable[r].name;
  for (int r = 0; r < kExpOpCount; ++r)
    if (kExpOpTable[r].code == code) return kExpOpTable[r].op;
  return nullptr;
}

// --- operands and variables -----------------------------------------------------------------

int ExpAddOperand(const ExpOperand* op, ExpOperandArray* ops) {
  if (!OperandRoom(ops)) return -1;
  ops->items[ops->count] = *op;
  return ops->count++;
}

int ExpConstOperand(double value, ExpOperandArray* ops) {
  for (int i = 0; i < ops->count; ++i)
    if (ops->items[i].kind == kOperandNumber && std::memcmp(&ops->items[i].num, &value, sizeof value) == 0)
      return i;
  ExpOperand op{};
  op.kind = kOperandNumber;
  op.num = value;
  return ExpAddOperand(&op, ops);
}

void ExpOperandArrayFree(ExpOperandArray* ops) {
  if (!ops) return;
  for (int i = 0; i < ops->count; ++i) OperandDrop(&ops->items[i]);
  MemFree(ops->items);
  ops->items = nullptr;
  ops->count = ops->capacity = 0;
}

int ExpAddVariable(const ExpVariable* v, ExpVariable* vars, int* count) {
  if (!vars || !count) {
    Fail(kHelpNoVars, kMsgNoVars);
    return -1;
  }
  for (int i = 0; i < *count; ++i)
    if (vars[i].text && v->text && STNameCmp(vars[i].text, v->text) == 0) return i;
  if (*count >= kExpMaxVariables) {
    Fail(kHelpTooManyVars, kMsgTooManyVars);
    return -1;
  }
  vars[*count] = *v;
  return (*count)++;
}

void SqueezeBlanks(char* text) {
  if (!text) return;
  bool quoted = false;
  char* out = text;
  for (char* p = text; *p; ++p) {
    if (*p == '"') quoted = !quoted;
    if (!quoted && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) continue;
    *out++ = *p;
  }
  *out = 0;
}
