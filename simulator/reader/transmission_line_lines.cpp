// SPREADIN: transmission lines T, their auxiliary sources, their set-up for
// the transient analysis and the arithmetic on values that may be
// expressions.
//
// The reader starts with the device name as the current token. An error is
// reported in the caret form under the offending token and ends the line; the
// record already allocated stays on its list with what was read so far.
#include "simulator/reader/transmission_line_lines.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/coupled_lines.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

// The re-evaluation walks a T record's cells from "ten 32-bit words after the
// common head, on the next 8-byte boundary".
static_assert(offsetof(TLineRec, cell) == (sizeof(DeviceRec) + 4 * 10 + 7) / 8 * 8);

namespace {

// --- messages (text, help id) ----------------------------------------------------
constexpr const char kMsgLaplaceNotAllowed[] = "Laplace expression not allowed";
constexpr const char kMsgNoLen[] = "No LEN parameter specified";
constexpr const char kMsgUseRLGC[] = "Use RLGC & LEN for lossy line";
constexpr const char kMsgUseZ0[] = "Use Z0 & TD or F/NL for ideal line";
constexpr const char kMsgIncompatibleF[] = "Incompatible with F";
constexpr const char kMsgIncompatibleNL[] = "Incompatible with NL";
constexpr const char kMsgIncompatibleTD[] = "Incompatible with TD";
constexpr const char kMsgNeedZ0OrRLGC[] = "Z0 or RLGC parameters must be specified";
constexpr const char kMsgNeedTDOrF[] = "TD or F must be specified";
constexpr const char kMsgConflictingLength[] = "Conflicting length";
constexpr const char kMsgTDPositive[] = "TD must be positive for Ideal Transmission lines";

constexpr int kHelpBadExpr = -135;
constexpr int kHelpNoLen = 1221;
constexpr int kHelpUseRLGC = -1226;
constexpr int kHelpLaplaceNotAllowed = 1227;
constexpr int kHelpIncompatibleF = 1229;
constexpr int kHelpIncompatibleNL = 1230;
constexpr int kHelpIncompatibleTD = 1233;
constexpr int kHelpUseZ0 = -1239;
constexpr int kHelpNeedZ0OrRLGC = -1248;
constexpr int kHelpNeedTDOrF = -1249;
constexpr int kHelpConflictingLength = 1250;
constexpr int kHelpTDPositive = 11302;

// "Must specify ..." in the order R, L, G, C, LEN.
struct MustSpecify {
  int cell;
  const char* text;
  int help;
};
constexpr MustSpecify kMustSpecify[] = {
    {kTlR, "Must specify R", 1253},  {kTlL, "Must specify L", 1254},     {kTlG, "Must specify G", 1255},
    {kTlC, "Must specify C", 1256},  {kTlLen, "Must specify LEN", 1257},
};

// --- keywords ----------------------------------------------------------------------
enum : int { kwZ0, kwZO, kwTD, kwF, kwNL, kwIC, kwR, kwL, kwC, kwG, kwLEN };
constexpr const char* kKeywords[] = {"Z0", "ZO", "TD", "F", "NL", "IC", "R", "L", "C", "G", "LEN", ""};
// Cell of each keyword (IC: the first initial-condition cell).
constexpr int kKeywordCell[] = {kTlZ0, kTlZ0, kTlTD, kTlF, kTlNL, kTlIC0, kTlR, kTlL, kTlC, kTlG, kTlLen};

// --- module state --------------------------------------------------------------------
struct TLineState {
  const char* setupName = nullptr;  // line being set up (ExprTooComplicated)
};
TLineState gTLine;

// Names the line being set up for the duration of a set-up operation.
struct SetupScope {
  const char* saved;
  explicit SetupScope(const TLineRec* t) : saved(gTLine.setupName) {
    gTLine.setupName = t->head.name ? t->head.name : "";
  }
  ~SetupScope() { gTLine.setupName = saved; }
  SetupScope(const SetupScope&) = delete;
  SetupScope& operator=(const SetupScope&) = delete;
};

// --- tokens ----------------------------------------------------------------------------

int KeywordIndex(const char* word) {
  for (int i = 0; kKeywords[i][0]; ++i)
    if (SameWord(word, kKeywords[i])) return i;
  return -1;
}

// Encodes the braced current token into a cell. R, G and the line's other
// keywords are encoded with s allowed, and only R and G may keep it; the
// initial conditions are encoded without s. The value part is left as
// preset (a T cell given by an expression keeps its not-given value until the
// expression is evaluated).
bool EncodeInto(ParamValue* cell, int keyword) {
  const int flags = keyword == kwIC ? kExpFlagsPlain : kExpFlagsLaplace;
  ExpRecord* e = gTokenExprEncoder(Token(), flags);
  if (!e) {
    ReportHelp(kHelpBadExpr);
    ReadinErrorExpression();
    return false;
  }
  if (keyword != kwR && keyword != kwG && keyword != kwIC && ExpUsesLaplace(e) == kExpFlagsLaplace) {
    ExpRelease(e);
    ReportError(kHelpLaplaceNotAllowed, kMsgLaplaceNotAllowed);
    return false;
  }
  cell->expr = ExpRelease(cell->expr);
  cell->expr = e;
  return true;
}

// The current token as a number into a cell; false after the conversion's report.
bool ConvertInto(ParamValue* cell) {
  if (TokenToReal() != 0) return false;
  cell->value = gTok.realResult;
  return true;
}

// --- aux source names ----------------------------------------------------------------

std::string Format(const char* format, const char* text) {
  const int n = std::snprintf(nullptr, 0, format, text);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, format, text);
  return out;
}

// --- expressions ---------------------------------------------------------------------

// An exact constant expression: the number is kept as a constant operand, so
// no digit is lost on the way into an expression.
ExpRecord* ConstExpr(double value) {
  ExpRecord* e = ExpAlloc(3, 1, kExpNumeric);
  if (!e) return nullptr;
  e->code[0] = kOpConst;
  e->code[1] = 0;
  e->code[2] = kOpEnd;
  e->operands[0].kind = kOperandNumber;
  e->operands[0].num = value;
  return ExpUpdateDepth(e);
}

// The Laplace variable s as an expression.
ExpRecord* LaplaceS() {
  ExpRecord* e = ExpAlloc(2, 0, kExpFlagsLaplace);
  if (!e) return nullptr;
  e->code[0] = kOpS;
  e->code[1] = kOpEnd;
  return ExpUpdateDepth(e);
}

// Operand of ExprUnaryOp/ExprBinaryOp: an extra reference to the expression,
// or the number as a constant.
ExpRecord* Operand(double value, ExpRecord* e) { return e ? ExpAddRef(e) : ConstExpr(value); }

// Stores a result built by ExpCombine/ExpApplyUnary (null: failed).
void StoreResult(ExpRecord* r, bool anyExpr, double* result, ExpRecord** resultExpr) {
  if (!r) ExprTooComplicated();
  const double v = EvalExp(r, 0, nullptr, nullptr);
  if (!anyExpr) r = ExpRelease(r);
  // The old result goes last: it may be one of the operands.
  ExpRecord* old = *resultExpr;
  *resultExpr = r;
  *result = v;
  ExpRelease(old);
}

// A value that may be an expression, as the set-up works with it.
struct Val {
  double v = 0;
  ExpRecord* e = nullptr;
  Val() = default;
  Val(const Val&) = delete;
  Val& operator=(const Val&) = delete;
  ~Val() { ExpRelease(e); }
};

void Unary(int op, const Val& a, Val* r) { ExprUnaryOp(op, a.v, a.e, &r->v, &r->e); }
void Binary(int op, const Val& a, const Val& b, Val* r) { ExprBinaryOp(op, a.v, a.e, b.v, b.e, &r->v, &r->e); }
void BinaryNum(int op, double a, const Val& b, Val* r) { ExprBinaryOp(op, a, nullptr, b.v, b.e, &r->v, &r->e); }
void CellBinary(int op, const ParamValue& a, const ParamValue& b, ParamValue* r) {
  ExprBinaryOp(op, a.value, a.expr, b.value, b.expr, &r->value, &r->expr);
}
void CellBinary(int op, const ParamValue& a, const ParamValue& b, Val* r) {
  ExprBinaryOp(op, a.value, a.expr, b.value, b.expr, &r->v, &r->e);
}
void ToCell(const Val& v, ParamValue* cell) {
  // Through the unary path would add a code word; a copy with a reference is exact.
  ExpRecord* old = cell->expr;
  cell->expr = v.e ? ExpAddRef(v.e) : nullptr;
  cell->value = v.v;
  ExpRelease(old);
}
void FromCell(const ParamValue& cell, Val* v) {
  ExpRecord* old = v->e;
  v->e = cell.expr ? ExpAddRef(cell.expr) : nullptr;
  v->v = cell.value;
  ExpRelease(old);
}
ExpRecord* Take(Val* v) {
  ExpRecord* e = v->e;
  v->e = nullptr;
  return e;
}

[[noreturn]] void RequiresLCLen(const TLineRec* t) {
  SimError(SE_ABORT, "Device %s requires L, C and LEN greater than zero.", t->head.name ? t->head.name : "");
  AbortToRunLoop(1);
}

}  // namespace

// --- reading ----------------------------------------------------------------------------

void ReadDeviceT(char /*letter*/) { ReadTLine(); }

void ReadTLine() {
  // 1. Name, count and record; the name token as written names the
  //    auxiliary sources.
  char* nameToken = StrPoolDup(Token());
  PrefixToken();
  STEntry* entry = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_DEFINED, 't', ST_FIND_OR_ADD);
  if (!entry) return;
  if (g_runRecords.summary) ++g_runRecords.summary->deviceCount['t' - 'a'];
  std::size_t length = DeviceRecordLength('t');
  if (length < sizeof(TLineRec)) length = sizeof(TLineRec);
  auto* t = static_cast<TLineRec*>(DevAlloc('t', length));
  if (!t) return;
  t->head.name = entry->name;
  entry->value = t;
  t->nameToken = nameToken;
  t->mode = kTlModeIdeal;
  t->kind = kTlKindUnknown;
  for (int i = 0; i < kTlCells; ++i) t->cell[i] = ParamValue{kTLineNotGiven, nullptr};
  for (int i : {kTlIC0, kTlIC1, kTlIC2, kTlIC3, kTlDiff, kTlAttRate}) t->cell[i].value = 0.0;

  long numbers[4] = {};
  if (ReadNodeList(4, numbers) != 0) return;
  for (int i = 0; i < 4; ++i) t->nodes[i] = static_cast<std::int32_t>(numbers[i]);

  // 2. Keyword items, or a model with its length.
  bool given[kTlCells] = {};
  bool ideal = false, lossy = false, modelNamed = false;
  bool more = NextInStatement();
  while (more) {
    if (KeywordIndex(Token()) < 0) {
      PrefixToken();  // with the instance path, as every model reference
      t->head.model = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, 'T',
                                 ST_FIND_OR_ADD);
      modelNamed = true;
      if (NextInStatement()) {
        if (TokenIs("LEN") && !NextInStatement()) {
          ReportError(kHelpNoLen, kMsgNoLen);
          return;
        }
        ParamValue* len = &t->cell[kTlLen];
        if (TokenIsBraced()) {
          if (!EncodeInto(len, kwLEN)) return;
        } else {
          double v = 0;
          if (!ParseNumber(Token(), &v)) {
            // The conversion reports the bad number.
            ReportHelp(kHelpBadExpr);
            TokenToReal();
            return;
          }
          if (!ConvertInto(len)) return;
        }
        given[kTlLen] = true;
      }
      break;
    }

    const int kw = ReadKeywordValue(kKeywords);
    if (kw < 0) return;
    ParamValue* cell = &t->cell[kKeywordCell[kw]];
    bool tokenPending = false;  // IC ended on a token that is the next item
    switch (kw) {
      case kwZ0:
      case kwZO:
        if (lossy) return void(ReportError(kHelpUseRLGC, kMsgUseRLGC));
        ideal = true;
        break;
      case kwTD:
        if (lossy) return void(ReportError(kHelpUseRLGC, kMsgUseRLGC));
        if (given[kTlF]) return void(ReportError(kHelpIncompatibleF, kMsgIncompatibleF));
        if (given[kTlNL]) return void(ReportError(kHelpIncompatibleNL, kMsgIncompatibleNL));
        ideal = true;
        break;
      case kwF:
      case kwNL:
        if (lossy) return void(ReportError(kHelpUseRLGC, kMsgUseRLGC));
        if (given[kTlTD]) return void(ReportError(kHelpIncompatibleTD, kMsgIncompatibleTD));
        ideal = true;
        break;
      case kwIC:
        break;
      default:  // R, L, C, G, LEN
        if (ideal) return void(ReportError(kHelpUseZ0, kMsgUseZ0));
        lossy = true;
        break;
    }
    // ReadKeywordValue has converted a number; a braced value is ours to encode.
    if (TokenIsBraced()) {
      if (!EncodeInto(cell, kw)) return;
    } else {
      cell->value = gTok.realResult;
    }
    given[kKeywordCell[kw]] = true;

    if (kw == kwIC) {
      for (int i = kTlIC1; i <= kTlIC3; ++i) {
        if (!NextInStatement()) break;
        if (!TokenIsNumber() && !TokenIsBraced()) {
          tokenPending = true;
          break;
        }
        if (TokenIsBraced() ? !EncodeInto(&t->cell[i], kwIC) : !ConvertInto(&t->cell[i])) return;
        given[i] = true;
      }
      if (!tokenPending && gTok.state != kStmtInside) break;
    }
    more = tokenPending || NextInStatement();
  }

  // 3. The combination of the items.
  if (!modelNamed) {
    if (lossy) t->mode = kTlModeLossy;
    const bool anyLossy = given[kTlR] || given[kTlL] || given[kTlG] || given[kTlC] || given[kTlLen];
    // A lossy line whose only fault is a missing R, L, G, C or LEN is told
    // which one (below) rather than the general messages.
    if (!given[kTlZ0] && !anyLossy) return void(ReportError(kHelpNeedZ0OrRLGC, kMsgNeedZ0OrRLGC));
    if (!anyLossy && !given[kTlTD] && !given[kTlF]) return void(ReportError(kHelpNeedTDOrF, kMsgNeedTDOrF));
    if ((given[kTlTD] && (given[kTlF] || given[kTlNL] || given[kTlLen])) ||
        (given[kTlLen] && (given[kTlF] || given[kTlNL])))
      return void(ReportError(kHelpConflictingLength, kMsgConflictingLength));
    if (anyLossy) {
      for (const MustSpecify& m : kMustSpecify)
        if (!given[m.cell]) return void(ReportError(m.help, m.text));
    }
  }

  // 4. The auxiliary sources; the G sources' first nodes are the extra node
  //    fields as they are now (the analysis set-up fills them).
  const std::string eA = Format("e.%s.eA1", nameToken);
  const std::string eB = Format("e.%s.eB1", nameToken);
  t->auxEA = MakeAuxSource('e', t->nodes[0], t->nodes[1], eA.c_str(), "{v(0)*(1-1)}");
  if (!t->auxEA) return;
  t->auxGA = MakeAuxSource('g', t->extraNodes[0], t->nodes[1], Format("g.%s.gA1", nameToken).c_str(),
                           Format("{i(%s)*(-1+1)}", eA.c_str()).c_str());
  if (!t->auxGA) return;
  t->auxEB = MakeAuxSource('e', t->nodes[2], t->nodes[3], eB.c_str(), "{v(0)*(1-1)}");
  if (!t->auxEB) return;
  t->auxGB = MakeAuxSource('g', t->extraNodes[1], t->nodes[3], Format("g.%s.gB1", nameToken).c_str(),
                           Format("{i(%s)*(-1+1)}", eB.c_str()).c_str());
  if (!t->auxGB) return;

  // 5. An ideal line needs a positive delay.
  const ParamValue& td = t->cell[kTlTD];
  if (!lossy && given[kTlTD] && !td.expr && td.value <= 0) ReportError(kHelpTDPositive, kMsgTDPositive);
}

DeviceRec* MakeAuxSource(int letter, std::int32_t node1, std::int32_t node2, const char* name,
                         const char* exprText) {
  constexpr int kAuxMaxVariables = 10;
  ExpVariable vars[kExpMaxVariables];
  int count = 0;
  ExpRecord* e = ExpEncode(exprText, kExpFlagsSource, nullptr, &count, vars);
  if (!e || count > kAuxMaxVariables) {
    ExpRelease(e);
    ReportHelp(kHelpBadExpr);
    ReadinErrorExpression();
    return nullptr;
  }
  const int c = std::tolower(letter);
  PrefixName(name);
  STEntry* entry = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_DEFINED, c, ST_FIND_OR_ADD);
  if (!entry) {
    ExpRelease(e);
    return nullptr;
  }
  if (g_runRecords.summary) ++g_runRecords.summary->deviceCount[c - 'a'];
  const std::int32_t nodes[2] = {node1, node2};
  // Room for the inputs of a coupled group's mixing (one input per line of
  // the group, at most kAuxMaxVariables): the coupled-line set-up widens the
  // source in place.
  for (int i = count; i < kAuxMaxVariables; ++i) vars[i] = vars[0];
  DeviceRec* rec =
      CtrlSrcNew(c, entry, nodes, kSrcValue | kSrcAuxMark, kAuxMaxVariables, e, nullptr, vars, nullptr, 0, nullptr);
  if (!rec) {
    ExpRelease(e);
    return nullptr;
  }
  if (c == 'e')
    reinterpret_cast<VcvsRec*>(rec)->dimension = 1;
  else
    reinterpret_cast<VccsRec*>(rec)->dimension = 1;
  return rec;
}

// --- set-up ---------------------------------------------------------------------------------

std::int32_t TLineClassify(TLineRec* t) {
  SetupScope scope(t);
  ParamValue* c = t->cell;
  if (t->kind == kTlKindUnknown) {
    if (c[kTlZ0].value < 0 && !c[kTlZ0].expr)
      t->kind = kTlKindRLGC;
    else if (c[kTlTD].value > 0 || c[kTlTD].expr)
      t->kind = kTlKindZ0TD;
    else if (c[kTlNL].value > 0 || c[kTlNL].expr)
      t->kind = kTlKindZ0FNL;
    else
      t->kind = kTlKindZ0F;
  }
  switch (t->kind) {
    case kTlKindRLGC:
      t->mode = kTlModeLossy;
      for (int i : {kTlL, kTlC})
        if (c[i].value == kTLineNotGiven && c[i].expr) c[i].value = EvalExp(c[i].expr, 0, nullptr, nullptr);
      break;
    case kTlKindZ0F:
      c[kTlNL].expr = ExpRelease(c[kTlNL].expr);
      c[kTlNL].value = 0.25;
      [[fallthrough]];
    case kTlKindZ0FNL:
      CellBinary(kOpDiv, c[kTlNL], c[kTlF], &c[kTlTD]);
      [[fallthrough]];
    case kTlKindZ0TD:
      t->mode = kTlModeIdeal;
      c[kTlAttFactor].expr = ExpRelease(c[kTlAttFactor].expr);
      c[kTlAttFactor].value = 1.0;
      if (c[kTlZ0].value < 0 && c[kTlZ0].expr) c[kTlZ0].value = EvalExp(c[kTlZ0].expr, 0, nullptr, nullptr);
      // Per unit length: the ideal line is taken as one unit long.
      c[kTlL].value = c[kTlTD].value * c[kTlZ0].value;
      c[kTlC].value = c[kTlTD].value / c[kTlZ0].value;
      break;
    default:
      break;
  }
  return t->kind;
}

void TLineLossySetup(TLineRec* t) {
  SetupScope scope(t);
  ParamValue* c = t->cell;
  t->mode = kTlModeLossy;
  if (!(c[kTlL].value > 0) || !(c[kTlC].value > 0) || !(c[kTlLen].value > 0)) RequiresLCLen(t);
  const char* name = t->head.name ? t->head.name : "";

  // 2. Loss rates per unit of time.
  Val rl, gc;
  CellBinary(kOpDiv, c[kTlR], c[kTlL], &rl);
  if (rl.v > 1e10) SimError(SE_WARNING, "R/L for %s is %g. Results may be inaccurate for R/L > 1e10.", name, rl.v);
  CellBinary(kOpDiv, c[kTlG], c[kTlC], &gc);
  if (gc.v > 1e10) SimError(SE_WARNING, "G/C for %s is %g. Results may be inaccurate for G/C > 1e10.", name, gc.v);

  // 3. Delay of the whole line.
  {
    Val lc, root;
    CellBinary(kOpMul, c[kTlL], c[kTlC], &lc);
    Unary(kOpSqrt, lc, &root);
    Val len;
    FromCell(c[kTlLen], &len);
    Val td;
    Binary(kOpMul, len, root, &td);
    ToCell(td, &c[kTlTD]);
  }
  if (!(c[kTlTD].value > 0)) RequiresLCLen(t);

  // 4. Impedance, attenuation rate, difference term, attenuation factor.
  {
    Val ratio, z0;
    CellBinary(kOpDiv, c[kTlL], c[kTlC], &ratio);
    Unary(kOpSqrt, ratio, &z0);
    ToCell(z0, &c[kTlZ0]);
  }
  Val a, b, td;
  {
    Val sum, diff;
    Binary(kOpAdd, rl, gc, &sum);
    BinaryNum(kOpMul, 0.5, sum, &a);
    Binary(kOpSub, rl, gc, &diff);
    BinaryNum(kOpMul, 0.5, diff, &b);
  }
  ToCell(a, &c[kTlAttRate]);
  ToCell(b, &c[kTlDiff]);
  FromCell(c[kTlTD], &td);
  {
    Val atd, neg, att;
    Binary(kOpMul, a, td, &atd);
    Unary(kOpNeg, atd, &neg);
    Unary(kOpExp, neg, &att);
    ToCell(att, &c[kTlAttFactor]);
  }

  // 5. Low-loss decision.
  const double reltol = gOptions.reltol;
  if (a.e && ExpUsesLaplace(a.e) == kExpFlagsLaplace) {
    TranRecord& tran = gAnalyses.tran;
    double step = tran.printStep;
    if (tran.stepCeiling != 0 && tran.stepCeiling < step) step = tran.stepCeiling;
    const double lim = 50 * td.v * reltol;
    if (lim < tran.stepCeiling || tran.stepCeiling == 0) tran.stepCeiling = lim;
    // No print step (no transient analysis read): the limit alone.
    const double f = 1.0 / (step > 0 && step < lim ? step : lim);
    double re = 0, im = 0;
    EvalFreqExp(a.e->codeLen, a.e->code, f, a.e->operands, &re, &im);
    if (Expn(-td.v * re) > 1 - 10 * reltol) t->mode = kTlModeLowLoss;
  } else if (std::fabs(b.v) < 0.001 * std::fabs(a.v) || c[kTlAttFactor].value > 1 - 10 * reltol) {
    t->mode = kTlModeLowLoss;
  }

  // 6. The Laplace-domain functions.
  Val s;
  s.e = LaplaceS();
  if (!s.e) ExprTooComplicated();
  s.v = EvalExp(s.e, 0, nullptr, nullptr);
  Val k, e1, e2;
  {
    Val sa, num, den, q;
    Binary(kOpAdd, s, a, &sa);
    Binary(kOpSub, sa, b, &num);
    Binary(kOpAdd, sa, b, &den);
    Binary(kOpDiv, num, den, &q);
    Unary(kOpSqrt, q, &k);
    Val sa2, b2, d, root, tr, neg;
    Binary(kOpMul, sa, sa, &sa2);
    Binary(kOpMul, b, b, &b2);
    Binary(kOpSub, sa2, b2, &d);
    Unary(kOpSqrt, d, &root);
    Binary(kOpMul, td, root, &tr);
    Unary(kOpNeg, tr, &neg);
    Unary(kOpExp, neg, &e1);
    Val ts, negs, ex;
    Binary(kOpMul, td, s, &ts);
    Unary(kOpNeg, ts, &negs);
    Unary(kOpExp, negs, &ex);
    BinaryNum(kOpMul, c[kTlAttFactor].value, ex, &e2);
  }
  Val reflection, through, combined, ke1;
  ExprBinaryOp(kOpSub, k.v, k.e, 1.0, nullptr, &reflection.v, &reflection.e);
  Binary(kOpSub, e1, e2, &through);
  Binary(kOpMul, k, e1, &ke1);
  Binary(kOpSub, ke1, e2, &combined);
  t->reflection = ExpRelease(t->reflection);
  t->through = ExpRelease(t->through);
  t->combined = ExpRelease(t->combined);
  t->reflection = Take(&reflection);
  t->through = Take(&through);
  t->combined = Take(&combined);
}

// --- arithmetic on values that may be expressions ------------------------------------

void ExprUnaryOp(int op, double a, ExpRecord* ea, double* result, ExpRecord** resultExpr) {
  ExpRecord* x = Operand(a, ea);
  if (!x) ExprTooComplicated();
  ExpRecord* r = ExpApplyUnary(op, x);
  ExpRelease(x);
  StoreResult(r, ea != nullptr, result, resultExpr);
}

void ExprBinaryOp(int op, double a, ExpRecord* ea, double b, ExpRecord* eb, double* result,
                  ExpRecord** resultExpr) {
  ExpRecord* x = Operand(a, ea);
  ExpRecord* y = Operand(b, eb);
  ExpRecord* r = x && y ? ExpCombine(op, x, y) : nullptr;
  ExpRelease(x);
  ExpRelease(y);
  StoreResult(r, ea != nullptr || eb != nullptr, result, resultExpr);
}

void ExprTooComplicated() {
  if (gTLine.setupName)
    SimError(SE_ABORT | SE_STOP, "Expression for device %s too complicated", gTLine.setupName);
  else
    SimError(SE_ABORT | SE_STOP, "Expression too complicated");
  AbortToRunLoop(1);
}

// --- re-evaluation and teardown ----------------------------------------------------------

int TLineSubstCells(DeviceRec* device) {
  auto* t = reinterpret_cast<TLineRec*>(device);
  for (ParamValue& cell : t->cell)
    if (cell.expr) cell.value = EvalExp(cell.expr, 0, nullptr, nullptr);
  return 0;
}

void TlineCouplingFree(TLineRec* t) {
  if (!t || !t->coupling || !t->couplingFirst || t->couplingCount < 2) return;
  TLineCoupling* data = t->coupling;
  for (double*& m : data->matrices) {
    MemFree(m);
    m = nullptr;
  }
  for (void*& b : data->blocks) {
    MemFree(b);
    b = nullptr;
  }
  MemFree(data);
  t->coupling = nullptr;
}

void TLineExprsFree() {
  for (DeviceRec* d = GetHeads('t'); d; d = d->link) {
    auto* t = reinterpret_cast<TLineRec*>(d);
    for (ParamValue& cell : t->cell) cell.expr = ExpRelease(cell.expr);
    t->reflection = ExpRelease(t->reflection);
    t->through = ExpRelease(t->through);
    t->combined = ExpRelease(t->combined);
    TlineCouplingFree(t);
    CoupledGroupFree(t);
    // The impulse responses (t->response) belong to the transient
    // analysis, which frees its sample tables itself.
  }
}
