// Model temperature settings.
#include "simulator/circuit/model_temperatures.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/util/physical_constants.h"

namespace {

// Run-wide state of the module.
struct ModTempState {
  int mode = 0;          // ModTempSetMode
  int reportFlags = 0;   // pending sweep headers (2, 4)
  double sweepValue = 0; // value printed in those headers
};
ModTempState gModTemp;

constexpr float kNotGivenF = kModelNotGiven;

// The keywords, their flag bits and the names the messages use.
struct Keyword {
  const char* word;
  std::uint16_t flag;
};
// T_MEASURED and TNOM share one bit, so giving both on a line counts as setting the same value
// twice and ends in help ID 136.
constexpr Keyword kKeywords[] = {
    {"T_MEASURED", kModTempMeasured}, {"TNOM", kModTempMeasured},       {"T_ABS", kModTempAbs},
    {"T_REL_GLOBAL", kModTempRelGlobal}, {"T_REL_LOCAL", kModTempRelLocal},
};

const char* FlagName(std::uint16_t flag) {
  switch (flag) {
    case kModTempMeasured: return "T_Measured";
    case kModTempAbs: return "T_Abs";
    case kModTempRelGlobal: return "T_Rel_Global";
    default: return "T_Rel_Local";
  }
}

// Message texts.
constexpr const char kMsgValue[] = "value";
constexpr const char kMsgAlreadySet[] = "A value has already been set for %s";
constexpr const char kMsgExclusive[] = "%s may not be specified if %s has already been specified";
constexpr const char kMsgBoth[] = "Both model %s and its AKO: model (%s) have a value for %s";
constexpr const char kMsgBothOr[] = "Both model %s and its AKO: model (%s) have a value for %s or %s";

// Case-blind comparison of whole words: both strings must end together, so a keyword that is only
// the start of the token does not match.
bool SameWord(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return false;
  return !*a && !*b;
}

// A null token becomes an empty string, so SameWord can always dereference its argument.
const char* Token() { return gTok.token ? gTok.token : ""; }
// Steps to the next token only while the statement is still open; the short circuit keeps
// NextToken from being called once it has ended.
bool NextInStatement() {
  return (gTok.state == kStmtInside || gTok.state == kStmtRepeat) && NextToken() == kStmtInside;
}

// The value field and expression of a flag.
float* ValueOf(ModTempRec* r, std::uint16_t flag) {
  // The default branch stands for T_REL_LOCAL, so callers must pass exactly one bit, not a
  // combination.
  switch (flag) {
    case kModTempMeasured: return &r->tMeasured;
    case kModTempAbs: return &r->tAbs;
    case kModTempRelGlobal: return &r->tRelGlobal;
    default: return &r->tRelLocal;
  }
}
ExpRecord** ExprOf(ModTempRec* r, std::uint16_t flag) {
  switch (flag) {
    case kModTempMeasured: return &r->tMeasuredExpr;
    case kModTempAbs: return &r->tAbsExpr;
    case kModTempRelGlobal: return &r->tRelGlobalExpr;
    default: return &r->tRelLocalExpr;
  }
}

// The value of a setting, its expression evaluated first when it has one.
double Current(ModTempRec* r, std::uint16_t flag) {
  float* v = ValueOf(r, flag);
  if (ExpRecord* e = *ExprOf(r, flag)) *v = static_cast<float>(EvalExp(e, 0, nullptr, nullptr));
  return *v;
}

ModTempRec* NewRecord() {
  auto* r = static_cast<ModTempRec*>(MemAlloc(sizeof(ModTempRec)));
  if (!r) return nullptr;
  r->tMeasured = r->tAbs = r->tRelGlobal = r->tRelLocal = kNotGivenF;
  r->reportedTnomC = NOT_GIVEN;
  return r;
}

const char* ModelNameOf(const ModelRec* m) { return m && m->symbol ? m->symbol->name : ""; }

double CircuitC() { return gAnalyses.temperature; }

}  // namespace

// A model without a record gets the circuit temperature back; one with a record ignores it and
// gives its stored present temperature.
double ModTempPresentC(ModelRec* model) {
  return ModTempPresentKelvin(model, CircuitC() + kZeroCelsiusK) - kZeroCelsiusK;
}

int ModTempReadParam(ModTempRec** rec) {
  std::uint16_t flag = 0;
  for (const Keyword& k : kKeywords)
    if (SameWord(Token(), k.word)) flag = k.flag;
  // Returning before any token is consumed leaves the keyword in place for the caller to try as
  // another parameter.
  if (!flag) return 0;

  if (!NextInStatement()) {
    SendMessageHelpID(__FILE__, __LINE__, -134);
    ReadinErrorMissing(kMsgValue);
    return 2;
  }
  ExpRecord* expr = nullptr;
  float value = kNotGivenF;
  if (gTok.tokenClass == kClassBraceOpen) {
    // A brace opens an expression. Without an installed encoder the result is null and is reported
    // like a malformed expression.
    expr = gTokenExprEncoder ? gTokenExprEncoder(Token(), kExpFlagsPlain) : nullptr;
    if (!expr) {
      SendMessageHelpID(__FILE__, __LINE__, -135);
      ReadinErrorExpression();
      return 2;
    }
  } else {
    if (TokenToReal() != 0) return 2;  // "Invalid number" reported
    value = static_cast<float>(gTok.realResult);
  }

  // The record is created only once the value has been read, so a bad first value leaves *rec
  // null.
  if (!*rec) *rec = NewRecord();
  ModTempRec* r = *rec;
  if (!r) {
    ExpRelease(expr);
    return 2;
  }
  // The record is tested before it is changed, so a rejected setting leaves the earlier ones
  // intact. T_MEASURED conflicts only with itself.
  const std::uint16_t given = r->given;
  int helpId = 0;
  char message[200];
  if (given & flag) {
    helpId = 136;
    std::snprintf(message, sizeof message, kMsgAlreadySet, FlagName(flag));
  } else if (flag != kModTempMeasured) {
    // T_ABS, T_REL_GLOBAL and T_REL_LOCAL exclude each other on one line.
    const std::uint16_t others = given & (kModTempAbs | kModTempRelGlobal | kModTempRelLocal);
    if (others) {
      helpId = flag == kModTempAbs ? 137 : flag == kModTempRelGlobal ? 138 : 139;
      // Picks one bit for FlagName to name. With T_ABS (2) given and T_REL_LOCAL (8) arriving,
      // both is 6 and others is 2, so the message names T_Abs.
      const std::uint16_t both = static_cast<std::uint16_t>((kModTempAbs | kModTempRelGlobal | kModTempRelLocal) &
                                                            ~flag);
      std::uint16_t shown;
      if ((others & both) == both) shown = flag == kModTempAbs ? kModTempRelGlobal : kModTempAbs;
      else shown = others;
      std::snprintf(message, sizeof message, kMsgExclusive, FlagName(flag), FlagName(shown));
    }
  }
  if (helpId) {
    // The new expression has not been stored in the record yet, so it must be released here or it
    // would leak.
    ExpRelease(expr);
    SendMessageHelpID(__FILE__, __LINE__, helpId);
    ReadinError(message);
    return 2;
  }
  // For an expression the stored value is still the not-given marker; Current replaces it at the
  // first use.
  r->given = static_cast<std::uint16_t>(given | flag);
  *ValueOf(r, flag) = value;
  *ExprOf(r, flag) = expr;
  return 1;
}

int ModTempInherit(ModelRec* model, const ModelRec* base) {
  if (!model || !base || !base->temp) return 0;
  ModTempRec* from = base->temp;
  if (!model->temp) {
    ModTempRec* r = NewRecord();
    if (!r) return 0;
    *r = *from;
    // The structure copy duplicated bare pointers. Each record releases its own expressions in
    // ModTempFree, so the copy needs its own references.
    r->tMeasuredExpr = ExpAddRef(from->tMeasuredExpr);
    r->tAbsExpr = ExpAddRef(from->tAbsExpr);
    r->tRelGlobalExpr = ExpAddRef(from->tRelGlobalExpr);
    r->tRelLocalExpr = ExpAddRef(from->tRelLocalExpr);
    model->temp = r;
    return 0;
  }
  ModTempRec* to = model->temp;
  const char* name = ModelNameOf(model);
  const char* baseName = ModelNameOf(base);
  int errors = 0;
  if ((to->given & kModTempMeasured) && (from->given & kModTempMeasured)) {
    SendMessageHelpID(__FILE__, __LINE__, 140);
    SimError(0, kMsgBoth, name, baseName, "T_Measured");
    ++errors;
  }
  if ((to->given & kModTempRelLocal) && (from->given & kModTempRelLocal)) {
    SendMessageHelpID(__FILE__, __LINE__, 141);
    SimError(0, kMsgBoth, name, baseName, "T_Rel_Local");
    ++errors;
  }
  constexpr std::uint16_t kAbsOrGlobal = kModTempAbs | kModTempRelGlobal;
  // T_ABS and T_REL_GLOBAL compete as one choice: a model with T_ABS conflicts with a base that
  // has T_REL_GLOBAL, though the bits differ.
  if ((to->given & kAbsOrGlobal) && (from->given & kAbsOrGlobal)) {
    SendMessageHelpID(__FILE__, __LINE__, 142);
    SimError(0, kMsgBothOr, name, baseName, "T_Abs", "T_Rel_Global");
    ++errors;
  }
  // Leaving before the merge means that a conflict keeps all of the model's own settings
  // unchanged.
  if (errors) return errors;
  // Merging can set T_ABS and T_REL_LOCAL together, which the reader refuses on one line. A model
  // with T_REL_LOCAL 5 on a base with T_ABS 50 ends with bits 8 + 2 = 10.
  for (std::uint16_t flag : {kModTempMeasured, kModTempAbs, kModTempRelGlobal, kModTempRelLocal}) {
    if (!(from->given & flag)) continue;
    *ValueOf(to, flag) = *ValueOf(from, flag);
    ExpRelease(*ExprOf(to, flag));
    *ExprOf(to, flag) = ExpAddRef(*ExprOf(from, flag));
    to->given = static_cast<std::uint16_t>(to->given | flag);
  }
  return 0;
}

double ModTempGetTnom_C(ModelRec* model, double tnom) {
  // Mode 3 is tested first, so it overrides even an explicit T_MEASURED and ignores the tnom
  // argument.
  if (gModTemp.mode == 3) return gOptions.tnom;
  ModTempRec* r = model ? model->temp : nullptr;
  if (!r || !(r->given & kModTempMeasured)) return tnom;
  return Current(r, kModTempMeasured);
}

// T_REL_LOCAL counts only alongside T_ABS: 50 and 5 give 55 degrees C. Without a record the
// circuit temperature is returned even in mode 1.
double ModTempKelvin(ModelRec* model, double circuitKelvin) {
  ModTempRec* r = model ? model->temp : nullptr;
  if (!r) return circuitKelvin;
  if (gModTemp.mode == 1) return ModTempGetTnom_C(model, gOptions.tnom) + kZeroCelsiusK;
  double t = circuitKelvin;
  const bool abs = r->given & kModTempAbs;
  const bool local = r->given & kModTempRelLocal;
  if (abs && !local) t = Current(r, kModTempAbs) + kZeroCelsiusK;
  // An offset is a temperature difference, so the Celsius zero is not added: 300.15 K with an
  // offset of 10 gives 310.15 K.
  if (r->given & kModTempRelGlobal) t = circuitKelvin + Current(r, kModTempRelGlobal);
  if (abs && local) t = Current(r, kModTempAbs) + Current(r, kModTempRelLocal) + kZeroCelsiusK;
  return t;
}

double ModTempPresentKelvin(ModelRec* model, double fallbackKelvin) {
  ModTempRec* r = model ? model->temp : nullptr;
  if (!r) return fallbackKelvin;
  // This overwrites the stored present temperature, which stays at the nominal value after the
  // mode is switched back.
  if (gModTemp.mode == 2) r->presentC = ModTempGetTnom_C(model, gOptions.tnom);
  return r->presentC + kZeroCelsiusK;
}

void ModTempSetPresent(ModelRec* model, double kelvin) {
  if (model && model->temp) model->temp->presentC = kelvin - kZeroCelsiusK;
}

int ModTempChanged(ModelRec* model) {
  ModTempRec* r = model ? model->temp : nullptr;
  if (!r) return 0;
  // The comparison is exact and uses the operating temperature, while ModTempMarkReported saves
  // presentC. The result settles to 0 only if ModTempSetPresent was given the operating
  // temperature before marking.
  const double operating = ModTempKelvin(model, CircuitC() + kZeroCelsiusK) - kZeroCelsiusK;
  if (operating != r->reportedC) return 1;
  // Called for its side effect: it refreshes tMeasured from its expression before the comparison
  // below.
  if (r->given & kModTempMeasured) Current(r, kModTempMeasured);
  return static_cast<double>(r->tMeasured) != r->reportedTnomC ? 1 : 0;
}

// Expressions are not evaluated here; the figures saved are those last stored in the record.
void ModTempMarkReported(ModelRec* model) {
  ModTempRec* r = model ? model->temp : nullptr;
  if (!r) return;
  r->reportedC = r->presentC;
  r->reportedTnomC = r->tMeasured;
}

// Clearing model->temp makes a second call harmless and returns the model to the circuit
// temperature.
void ModTempFree(ModelRec* model) {
  ModTempRec* r = model ? model->temp : nullptr;
  if (!r) return;
  r->tMeasuredExpr = ExpRelease(r->tMeasuredExpr);
  r->tAbsExpr = ExpRelease(r->tAbsExpr);
  r->tRelGlobalExpr = ExpRelease(r->tRelGlobalExpr);
  r->tRelLocalExpr = ExpRelease(r->tRelLocalExpr);
  MemFree(r);
  model->temp = nullptr;
}

// Returning the old mode lets a caller switch temporarily and restore it. The mode is shared by
// all models.
int ModTempSetMode(int mode) {
  const int old = gModTemp.mode;
  gModTemp.mode = mode;
  return old;
}
int ModTempMode() { return gModTemp.mode; }

// The flags and the sweep value are only held here; setting one does not touch the other.
void ModTempSetReportFlags(int flags) { gModTemp.reportFlags = flags; }
int ModTempReportFlags() { return gModTemp.reportFlags; }
void ModTempSetSweepValue(double value) { gModTemp.sweepValue = value; }
double ModTempSweepValue() { return gModTemp.sweepValue; }
