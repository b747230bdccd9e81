// Parameters, text parameters and user functions (modules PARAMS and MACROS)
// and the PARAM / TEXT / FUNC statement readers.
//
// Owns the parameter list of the circuit (`gParams`): every record is bound
// both ways to its class-5 symbol, made by the first declaration or
// reference, filled by the definition, resolved and evaluated once reading
// has ended, and freed at teardown.

#include "simulator/reader/parameters.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/libraries.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

ParamsState gParams;

namespace {

// --- message texts (help ids beside their use) -----------------------------------
constexpr const char kMsgJunkType[] = "junk type(%d) to AddParam";
constexpr const char kMsgBadExpression[] = "Bad expression";
constexpr const char kNoteParamVsText[] = " %s is used as a PARAM here, but used as TEXT elsewhere.\n";
constexpr const char kNoteTextVsParam[] = " %s is used as TEXT here, but used as a PARAM elsewhere.\n";
constexpr const char kMsgParamInternal[] = "(Param) p=%8lx type=%d ppt=%d";
constexpr const char kMsgUndefined[] = "Undefined parameter: %s";

constexpr const char kMsgFuncNoName[] = "Expected name after \".func\"";
constexpr const char kMsgFuncBadChars[] = "Bad characters in func name";
constexpr const char kMsgFuncParens[] = "Missing or mismatched ()";
constexpr const char kMsgFuncIllegalName[] = "Illegal name for func";
constexpr const char kMsgFuncBuiltin[] = "Attempt to redefine builtin name";
constexpr const char kMissingArgAfterComma[] = "argument after ','";
constexpr const char kMsgFuncTooManyArgs[] = "No more than 10 args allowed";
constexpr const char kMsgFuncMisformed[] = "Misformed argument list";
constexpr const char kMsgFuncNoBody[] = "No .FUNC definition";
constexpr const char kMsgFuncBraces[] = "Preferred usage places {} around .FUNC body";
constexpr const char kMsgFuncPercent[] = "Character '%' not allowed";
constexpr const char kMsgFuncDisagrees[] = ".FUNC does not agree with previous instance";
constexpr const char kMsgFuncArgsDisagree[] = "Argument list does not agree with previous instance";

constexpr const char kMsgParamName[] = "Param name";
constexpr const char kMsgParamDuplicate[] = "Duplicate or reserved param name";
constexpr const char kMissingParamValue[] = "value for param";
constexpr const char kMsgParamExpr[] = "Expression - use previously defined parameters only";
constexpr const char kMsgNoParams[] = "No params specified";
constexpr const char kMsgTextName[] = "Text name";
constexpr const char kMsgTextDuplicate[] = "Duplicate or reserved parameter name";
constexpr const char kMissingTextValue[] = "value for Text";
constexpr const char kMsgNoTexts[] = "No Text parameters specified";

// The empty text of a text record that holds no text of its own.
char gEmptyText[1] = {0};

bool IsReferenceType(int type) { return type == kParamRef || type == kParamTextRef; }

// Declarations inside a subcircuit expansion are local to the instance.
bool InsideExpansion() { return !gSymtab.prefix.empty(); }

ParamRecord* RecordOf(STEntry* e) {
  if (!e || e->cls != kParamSymbolClass) return nullptr;
  return static_cast<ParamRecord*>(e->value);
}

void FreeRecordText(ParamRecord* rec) {
  if (rec->text && rec->text != gEmptyText) MemFree(rec->text);
  rec->text = nullptr;
}

bool IsFunctionRecord(const ParamRecord* rec) { return rec->isFunction || rec->argCount > 0; }

// Name made only of letters, digits, '_' and '$' (PARAM and TEXT names).
bool IsPlainName(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (!IsNameChar(static_cast<unsigned char>(*s))) return false;
  return true;
}

// A name of the function table (callable or not), case ignored.
bool IsBuiltinName(const char* name) {
  for (int i = 0; i < kExpFuncCount; ++i)
    if (SameWord(name, kExpFuncTable[i].name)) return true;
  return false;
}

}  // namespace

bool IsNameStart(int c) { return std::isalpha(c & 0xFF) || c == '$' || c == '_'; }
bool IsNameChar(int c) { return IsNameStart(c) || std::isdigit(c & 0xFF); }

int ScanName(char* name, std::size_t size, const char* text, const char* end) {
  const char* p = text;
  while (p < end && !IsNameStart(static_cast<unsigned char>(*p))) ++p;
  if (p >= end) return 0;
  std::size_t n = 0;
  while (p < end && IsNameChar(static_cast<unsigned char>(*p))) {
    if (n + 1 < size) name[n++] = *p;
    ++p;
  }
  if (size) name[n] = 0;
  return 1;
}

void ParamSetText(ParamRecord* rec, const char* text) {
  FreeRecordText(rec);
  if (!text || !*text) {
    rec->text = gEmptyText;
    return;
  }
  std::size_t n = std::strlen(text);
  rec->text = static_cast<char*>(MemAlloc(n + 1));
  std::memcpy(rec->text, text, n + 1);
}

ParamRecord* AddParam(const char* name, int mark, int type) {
  bool typeOk = mark == ST_MARK_DEFINED
                    ? (type == kParamGlobal || type == kParamLocal || type == kParamTextGlobal ||
                       type == kParamTextLocal)
                    : (type >= kParamGlobal && type <= kParamTextRef);
  if (!typeOk) {
    ReportHelp(957);
    SimError(0, kMsgJunkType, type);
    return nullptr;
  }
  std::string stored = gSymtab.prefix + name;
  STEntry* e = STAddEntry(gSymtab.symbols, stored.c_str(), mark, kParamSymbolClass, ST_FIND_OR_ADD);
  if (!e) return nullptr;

  if (ParamRecord* rec = RecordOf(e)) {
    bool wantText = ParamIsText(type);
    bool haveText = ParamIsText(rec->type);
    if (!wantText && haveText) {
      ReportHelp(959);
      ReadinError(kMsgBadExpression);
      ToOutFile(kNoteParamVsText, stored.c_str());
      return nullptr;
    }
    if (wantText && !haveText) {
      ReportHelp(960);
      ReadinError(kMsgBadExpression);
      ToOutFile(kNoteTextVsParam, stored.c_str());
      return nullptr;
    }
    if (rec->type != type && !IsReferenceType(type) && !IsReferenceType(rec->type)) {
      ReportHelp(961);
      SimError(SE_INTERNAL, kMsgParamInternal, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(rec)),
               type, rec->type);
      return nullptr;
    }
    if (mark == ST_MARK_DEFINED) rec->type = type;
    return rec;
  }
  if (e->value) {
    // A class-5 symbol without a record cannot be made by this module.
    ReportHelp(961);
    SimError(SE_INTERNAL, kMsgParamInternal, 0UL, type, -1);
    return nullptr;
  }

  auto* rec = new (MemAlloc(sizeof(ParamRecord))) ParamRecord();
  rec->next = gParams.list;
  gParams.list = rec;
  ++gParams.count;
  rec->symbol = e;
  rec->self = rec;
  e->value = rec;
  rec->type = type;
  rec->ownsExpr = (type == kParamGlobal || type == kParamTextGlobal) ? 1 : 0;
  if (ParamIsText(type)) rec->text = gEmptyText;
  return rec;
}

ParamRecord* FindParamRecord(const char* name) {
  if (!gSymtab.symbols || !name) return nullptr;
  return RecordOf(STFindEntry(gSymtab.symbols, name, kParamSymbolClass));
}

ParamRecord* FindParam(const char* name) {
  if (!name) return nullptr;
  if (InsideExpansion()) {
    std::string stored = gSymtab.prefix + name;
    if (ParamRecord* rec = FindParamRecord(stored.c_str())) return rec;
  }
  return FindParamRecord(name);
}

void ParamsInit() {
  // The previous circuit's records went with its teardown; never keep
  // pointers into a symbol table that no longer exists.
  if (gParams.list) ParamsFree();
  gParams = ParamsState();
  // Every argument-less name of the function table is a defined global
  // parameter, so that no PARAM can take it (TIME, S, TRUE, the TRN_ names,
  // the digital constants and the reserved " TEMP" / " VT").
  for (int i = 0; i < kExpFuncCount; ++i)
    if (kExpFuncTable[i].args == 0) AddParam(kExpFuncTable[i].name, ST_MARK_DEFINED, kParamGlobal);
  // Their values are kept by the temperature set-up and the options.
  gParams.temp = AddParam("TEMP", ST_MARK_DEFINED, kParamGlobal);
  gParams.vt = AddParam("VT", ST_MARK_DEFINED, kParamGlobal);
  gParams.gmin = AddParam("GMIN", ST_MARK_DEFINED, kParamGlobal);
  if (gParams.gmin) gParams.gmin->value = gOptions.gmin;
  // The built-in names are nobody's subject: the circuit's first report must
  // not carry one of them.
  MsgItemSetSymbol(__FILE__, __LINE__, nullptr);
}

namespace {

bool AllDefined() {
  for (ParamRecord* rec = gParams.list; rec; rec = rec->next)
    if (rec->symbol->mark != ST_MARK_DEFINED) return false;
  return true;
}

// A local definition or reference that was never defined refers to the
// global name (the part after the last '.'). True when the record changed.
bool FallBackToGlobal(ParamRecord* rec) {
  if (rec->symbol->mark == ST_MARK_DEFINED) return false;
  if (rec->type == kParamGlobal || rec->type == kParamTextGlobal) return false;
  if (rec->expr) return false;
  const char* stored = rec->symbol->name;
  const char* dot = std::strrchr(stored, '.');
  if (!dot) return false;
  std::string text = "{";
  text += dot + 1;
  text += "}";
  int flags = ParamIsText(rec->type) ? kExpFlagsText : kExpFlagsPlain;
  ExpRecord* e = ExpEncode(text.c_str(), flags, nullptr, nullptr, nullptr);
  if (!e) return false;
  rec->expr = e;
  rec->ownsExpr = 1;
  STSetMark(rec->symbol, ST_MARK_DEFINED);
  return true;
}

// Sets the global numeric parameter that a DC sweep sweeps to its start value.
void SweepStart(const SweepRec& sweep) {
  if (sweep.type == 0 || sweep.varKind != kSweepGlobalParam || !sweep.name) return;
  for (ParamRecord* rec = gParams.list; rec; rec = rec->next) {
    if (rec->type != kParamGlobal) continue;
    if (SameWord(rec->symbol->name, sweep.name)) {
      rec->value = sweep.start;
      return;
    }
  }
}

void EvaluateRecord(ParamRecord* rec) {
  // Marked while evaluated, so that a definition that reaches back to this
  // record is reported as defining itself.
  rec->flags |= kParamFlagEvaluating;
  if (ParamIsText(rec->type)) {
    const char* text = EvalExpText(rec->expr);
    rec->flags &= ~kParamFlagEvaluating;
    ParamSetText(rec, text);
  } else {
    double v = EvalExp(rec->expr, 0, nullptr, nullptr);
    rec->flags &= ~kParamFlagEvaluating;
    rec->value = v;
  }
  rec->generation = EvalGeneration();
}

}  // namespace

void ParamsResolve() {
  // 1. Libraries and the fall-back of local names to global ones, until a
  //    pass changes nothing (a fall-back can make new references).
  for (;;) {
    if (AllDefined()) break;
    if (LibrariesRead()) ResolveFromLibraries();
    bool changed = false;
    for (ParamRecord* rec = gParams.list; rec; rec = rec->next)
      if (FallBackToGlobal(rec)) changed = true;
    if (!changed) break;
  }
  // 2. Names still undefined.
  for (ParamRecord* rec = gParams.list; rec; rec = rec->next) {
    if (rec->symbol->mark == ST_MARK_DEFINED) continue;
    ReportHelp(-963);
    SimError(0, kMsgUndefined, rec->symbol->name);
  }
  // 3. After an error nothing is evaluated.
  if (g_runFlags.errorSeen) return;
  // 4. Swept global parameters start at the sweep's first value.
  SweepStart(gAnalyses.dc.sweep[0]);
  SweepStart(gAnalyses.dc.sweep[1]);
  // 5. Values of every parameter defined by an expression.
  for (ParamRecord* rec = gParams.list; rec; rec = rec->next)
    if (rec->expr && !IsFunctionRecord(rec)) EvaluateRecord(rec);
}

void ParamsFree() {
  ParamRecord* rec = gParams.list;
  while (rec) {
    ParamRecord* next = rec->next;
    if (rec->ownsExpr && rec->expr) rec->expr = ExpRelease(rec->expr);
    FreeRecordText(rec);
    rec->~ParamRecord();
    MemFree(rec);
    rec = next;
  }
  gParams = ParamsState();
}

// --- .FUNC -------------------------------------------------------------------------

namespace {

// Switches the tokenizer's parenthesis mode on for the life of the reader.
struct ParenMode {
  ParenMode() { ExpressionMode(1); }
  ~ParenMode() { ExpressionMode(0); }
};

int FuncError(int helpId, const char* message, SourceSite where = {}) {
  return ReportError(helpId, message, where);
}

// Splits the argument list (blanks already removed) into the formal
// arguments; false after a reported error.
bool SplitArguments(const std::string& list, std::vector<std::string>* args) {
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = list.find(',', start);
    bool followedByComma = comma != std::string::npos;
    std::string piece = list.substr(start, followedByComma ? comma - start : std::string::npos);
    char name[256];
    if (ScanName(name, sizeof name, piece.data(), piece.data() + piece.size())) {
      if (static_cast<int>(args->size()) == kFuncMaxArgs) {
        FuncError(920, kMsgFuncTooManyArgs);
        return false;
      }
      args->push_back(piece);
    } else if (followedByComma) {
      ReportHelp(919);
      ReadinErrorMissing(kMissingArgAfterComma);
      return false;
    } else if (!piece.empty()) {
      // A last piece without a name ("F(x,2)") would silently give the
      // function one argument less than written.
      FuncError(921, kMsgFuncMisformed);
      return false;
    }
    if (!followedByComma) return true;
    start = comma + 1;
    if (start == list.size()) return true;  // a trailing comma ends the list
  }
}

// Replaces every name equal to formal argument j by "(%j)" and wraps the
// result in braces.
std::string RewriteBody(const std::string& body, const std::vector<std::string>& args) {
  std::string out = "{";
  std::size_t i = 0;
  while (i < body.size()) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (!IsNameStart(c)) {
      out += body[i++];
      continue;
    }
    std::size_t j = i + 1;
    while (j < body.size() && IsNameChar(static_cast<unsigned char>(body[j]))) ++j;
    std::string word = body.substr(i, j - i);
    int index = -1;
    for (std::size_t k = 0; k < args.size(); ++k)
      if (SameWord(word.c_str(), args[k].c_str())) {
        index = static_cast<int>(k);
        break;
      }
    if (index >= 0) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "(%%%d)", index);
      out += buf;
    } else {
      out += word;
    }
    i = j;
  }
  out += "}";
  return out;
}

void FuncDefineIn() {
  // 1. The name with its argument list.
  if (NextToken() != kStmtInside) {
    FuncError(914, kMsgFuncNoName);
    return;
  }
  std::string head = gTok.token;
  // An argument list written with blanks arrives in several tokens: take
  // tokens until its ")" has come.
  if (head.find('(') != std::string::npos) {
    while (head.find(')', head.find('(')) == std::string::npos) {
      if (NextToken() != kStmtInside) break;
      head += gTok.token;
    }
  }
  // 2. Name rules.
  if (!IsNameStart(static_cast<unsigned char>(head[0]))) {
    FuncError(915, kMsgFuncBadChars);
    return;
  }
  std::size_t open = head.find('(');
  std::size_t close = head.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    FuncError(916, kMsgFuncParens);
    return;
  }
  std::string name = head.substr(0, open);
  if (name.empty() || !IsPlainName(name.c_str())) {
    FuncError(917, kMsgFuncIllegalName);
    return;
  }
  if (IsBuiltinName(name.c_str())) {
    FuncError(-918, kMsgFuncBuiltin);
    return;
  }
  // 3. A definition or a forward reference of this name made earlier.
  ParamRecord* earlier = FindParam(name.c_str());
  // 4. The formal arguments.
  std::string list;
  for (std::size_t k = open + 1; k < close; ++k)
    if (head[k] != ' ' && head[k] != '\t' && head[k] != '\n' && head[k] != '\r') list += head[k];
  std::vector<std::string> args;
  if (!SplitArguments(list, &args)) return;
  // 5. The body: the rest of the statement, joined without blanks.
  std::string body;
  body.reserve(133);
  while (NextToken() == kStmtInside) body += gTok.token;
  if (body.empty()) {
    FuncError(922, kMsgFuncNoBody);
    return;
  }
  if (body.front() != '{' || body.back() != '}') ReadinWarning(kMsgFuncBraces);
  if (body.find('%') != std::string::npos) {
    FuncError(923, kMsgFuncPercent);
    return;
  }
  // 6. Declare.
  int argc = static_cast<int>(args.size());
  ParamRecord* rec = AddParam(name.c_str(), ST_MARK_DEFINED, InsideExpansion() ? kParamLocal : kParamGlobal);
  if (!rec) {
    FuncError(924, kMsgFuncDisagrees);
    return;
  }
  if (earlier && earlier->argCount != argc) {
    FuncError(925, kMsgFuncArgsDisagree);
    return;
  }
  // 7. Arguments become (%j); encode.
  std::string coded = RewriteBody(body, args);
  ExpVariable vars[kExpMaxVariables];
  int varCount = 0;
  ExpRecord* e = ExpEncode(coded.c_str(), kExpFlagsFunc, nullptr, &varCount, vars);
  if (!e) {
    ReportHelp(-135);
    ReadinErrorExpression();
    return;
  }
  if (rec->ownsExpr && rec->expr) ExpRelease(rec->expr);
  rec->expr = e;
  rec->value = 0;
  rec->argCount = argc;
  rec->ownsExpr = 1;
  rec->isFunction = 1;
}

}  // namespace

void FuncDefine() {
  ParenMode paren;
  FuncDefineIn();
}

// --- .PARAM and .TEXT ------------------------------------------------------------------

void ReadParam() {
  int pairs = 0;
  while (NextToken() == kStmtInside) {
    ++pairs;
    // 1. Name.
    if (!IsPlainName(gTok.token)) {
      ReportHelp(1157);
      ReadinError(kMsgParamName);
      return;
    }
    std::string name = gTok.token;
    // 2. Declare.
    ParamRecord* rec = AddParam(name.c_str(), ST_MARK_DEFINED, InsideExpansion() ? kParamLocal : kParamGlobal);
    if (!rec) {
      ReportHelp(1158);
      ReadinError(kMsgParamDuplicate);
      return;
    }
    // 3. Value.
    if (NextToken() != kStmtInside) {
      ReportHelp(1159);
      ReadinErrorMissing(kMissingParamValue);
      return;
    }
    if (TokenIsNotBraced()) {
      if (TokenToReal() != 0) return;  // "Invalid number" reported
      rec->value = gTok.realResult;
      continue;
    }
    ExpRecord* e = ExpEncode(gTok.token, kExpFlagsPlain, nullptr, nullptr, nullptr);
    if (!e) {
      ReportHelp(1160);
      ReadinError(kMsgParamExpr);
      return;
    }
    if (rec->ownsExpr && rec->expr) ExpRelease(rec->expr);
    rec->expr = e;
    rec->value = 0;
    // The expression was made for this record alone, whatever kind of
    // record (a reference turned definition, a local one) received it.
    rec->ownsExpr = 1;
  }
  if (pairs == 0) {
    ReportHelp(1161);
    ReadinError(kMsgNoParams);
  }
}

void ReadText() {
  int pairs = 0;
  while (NextToken() == kStmtInside) {
    ++pairs;
    if (!IsPlainName(gTok.token)) {
      ReportHelp(1162);
      ReadinError(kMsgTextName);
      return;
    }
    std::string name = gTok.token;
    ParamRecord* rec =
        AddParam(name.c_str(), ST_MARK_DEFINED, InsideExpansion() ? kParamTextLocal : kParamTextGlobal);
    if (!rec) {
      ReportHelp(1163);
      ReadinError(kMsgTextDuplicate);
      return;
    }
    if (NextToken() != kStmtInside) {
      ReportHelp(1164);
      ReadinErrorMissing(kMissingTextValue);
      return;
    }
    if (!TokenIsPlain()) {
      ParamSetText(rec, nullptr);
      ExpRecord* e = ExpEncode(gTok.token, kExpFlagsText, nullptr, nullptr, nullptr);
      if (!e) {
        ReportHelp(-135);
        ReadinErrorExpression();
        return;
      }
      if (rec->ownsExpr && rec->expr) ExpRelease(rec->expr);
      rec->expr = e;
      rec->ownsExpr = 1;
      continue;
    }
    if (gTok.tokenClass == kClassQuote) {
      TokenToText();
      ParamSetText(rec, gTok.textResult);
      continue;
    }
    return;  // any other token ends the statement's reading; the name keeps no value
  }
  if (pairs == 0) {
    ReportHelp(1166);
    ReadinError(kMsgNoTexts);
  }
}

void DotFunc(int /*variant*/) { FuncDefine(); }
void DotParam(int /*variant*/) { ReadParam(); }
void DotText(int /*variant*/) { ReadText(); }
