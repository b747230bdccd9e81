// Subcircuit definitions and calls.
//
// Definitions are copied, statement by statement, into the run's expansion
// file as normalised lines of tokens; interface nodes become "k#". Calls are
// expanded after reading by reading those lines back through the ordinary
// statement reader with the call's name as instance path, so every device
// reader serves subcircuit bodies unchanged.
//
// While body text is read back, '#' is made a name character: a positional
// reference "2#" then arrives as one token, which the symbol table's
// prefixing turns into the call's node. Nothing else in the expansion file
// can hold a '#' outside an expression or a quoted text, because in circuit
// files it separates tokens.

#include "simulator/reader/subcircuits.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/dot_commands.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/logic_expressions.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/libraries.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

SubxcutState gSubxcut;

const char kSubcktEndMark[] = "\n\x1a\n.END (internally generated)\n\x1a";

namespace {

constexpr int kMaxTokens = 1000;     // interface nodes of a header, node tokens of a call
constexpr int kMaxParams = 49;       // PARAMS:/TEXT: items of a header or a call
constexpr int kMaxOptional = 20;     // optional interface nodes of a definition
constexpr std::size_t kNameKeep = 133;
constexpr int kMaxDimension = 49;    // POLY dimension of E, F, G, H

bool RewriteExpr(int count, char** names);

FILE* ExpansionFile() { return g_job ? g_job->files[kJobSubcktFile].file : nullptr; }

// The character right behind the current token on its line.
bool FollowedBy(char c) { return gTok.pos >= 0 && gTok.pos < kLineBufSize && gTok.line[gTok.pos] == c; }

// "PARAMS:" / "TEXT:" / "OPTIONAL:": the word counts only when the colon
// follows it directly.
bool IsKeyword(const char* word) { return SameWord(Token(), word) && FollowedBy(':'); }

std::string Kept(const char* text) {
  std::string s(text);
  if (s.size() > kNameKeep) s.resize(kNameKeep);
  return s;
}

// Token in, token out: the token reader's "current token" is the only
// carrier TokenWrite knows, so a text to write becomes the current token.
void WriteToken() { TokenWrite(0, ExpansionFile()); }
void WriteText(const std::string& text, int cls) {
  TokenSet(text.c_str());
  gTok.tokenClass = cls;
  WriteToken();
}
void EndLine() { TokenWrite(10, ExpansionFile()); }

void CopyRest() {
  while (NextTokenInside()) WriteToken();
}

int MissingAt(int help, const char* what, SourceSite where = {}) {
  return ReportMissing(help, what, where);
}

// Frees a list of parameter blocks.
void FreeParams(SubcktParam* p) {
  while (p) {
    SubcktParam* next = p->link;
    if (p->expr) ExpRelease(p->expr);
    MemFree(p);
    p = next;
  }
}

SubcktParam* NewParam(STEntry* entry, int type, double value, char* text, ExpRecord* expr) {
  auto* p = static_cast<SubcktParam*>(MemAlloc(sizeof(SubcktParam)));
  p->entry = entry;
  p->type = type;
  p->value = value;
  p->text = text;
  p->expr = expr;
  return p;
}

// The name part behind the last '.' (parameter names hold no '.', so the
// part behind the last one is the parameter even under an instance path).
const char* ParamPart(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : nullptr;
}

// --- .SUBCKT header --------------------------------------------------------------

bool AllDigits(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
  return true;
}

bool ValidParamName(const char* s) {
  if (!IsNameStart(static_cast<unsigned char>(*s))) return false;
  for (++s; *s; ++s)
    if (!IsNameChar(static_cast<unsigned char>(*s))) return false;
  return true;
}

bool BuiltinName(const char* s) {
  static const char* const kNames[] = {"TIME",   "S",      "TRUE",   "FALSE",  "TRN_LH", "TRN_HL",
                                       "TRN_LZ", "TRN_HZ", "TRN_ZL", "TRN_ZH", "TRN_L$", "TRN_H$",
                                       "TRN_Z$", "TRN_$L", "TRN_$H", "TRN_$Z"};
  for (const char* n : kNames)
    if (SameWord(s, n)) return true;
  return false;
}

// Reads PARAMS:/TEXT: items of a header; the current token is the first
// keyword. Pushes onto def->params. False after a reported error.
bool ReadHeaderParams(SubcktDef* def, const std::string& subName) {
  int type = IsKeyword("PARAMS") ? kSubcktParamNumeric : kSubcktParamText;
  int items = 0;
  while (NextTokenInside()) {
    if (IsKeyword("PARAMS")) {
      type = kSubcktParamNumeric;
      continue;
    }
    if (IsKeyword("TEXT")) {
      type = kSubcktParamText;
      continue;
    }
    if (++items > kMaxParams) {
      ReportHelp(378);
      ReadinError("Too many parameters (limit = 49)");
      return false;
    }
    if (!ValidParamName(Token())) {
      ReportHelp(374);
      ReadinError("Invalid parameter name");
      return false;
    }
    if (BuiltinName(Token())) {
      ReportHelp(375);
      ReadinError("Builtin name conflict");
      return false;
    }
    std::string full = subName + "." + Token();
    ParamRecord* rec = AddParam(full.c_str(), ST_MARK_DEFINED,
                                type == kSubcktParamNumeric ? kParamLocal : kParamTextLocal);
    if (!rec) return false;
    double value = 0;
    char* text = nullptr;
    ExpRecord* expr = nullptr;
    if (type == kSubcktParamNumeric) {
      if (!ReadRealOrExpr(&value, &expr)) return false;
    } else if (ReadTextOrExpr(&text, &expr) != 0) {
      return MissingAt(376, "Value or expression for parameter");
    }
    SubcktParam* p = NewParam(rec->symbol, type, value, text, expr);
    p->link = def->params;
    def->params = p;
  }
  return true;
}

// --- body statements ------------------------------------------------------------

struct Interface {
  std::vector<std::string> names;
  std::vector<char*> ptrs;
  void Add(const std::string& n) {
    names.push_back(n);
    ptrs.clear();
    for (std::string& s : names) ptrs.push_back(s.data());
  }
  int Count() const { return static_cast<int>(names.size()); }
  char** Ptrs() { return ptrs.empty() ? nullptr : ptrs.data(); }
};

bool NodeTokens(int count, Interface& ifc) {
  for (int i = 0; i < count; ++i) {
    if (!NextTokenInside()) return MissingAt(382, "node");
    SubcktNodeRef(ifc.Count(), ifc.Ptrs());
    WriteToken();
  }
  return true;
}

bool Dimension(int help, int* dim) {
  if (!NextTokenInside()) return MissingAt(help, "dimension");
  char* end = nullptr;
  long d = std::strtol(Token(), &end, 10);
  if (end == Token() || *end || d < 1 || d > kMaxDimension) {
    ReportHelp(help);
    ReadinError("Invalid dimension");
    return false;
  }
  WriteToken();
  *dim = static_cast<int>(d);
  return true;
}

// Copies one device line of a body (its name is the current token).
// False after a reported error.
bool CopyDevice(Interface& ifc) {
  const DeviceReaderRow* row = DeviceReaderOf(Token()[0]);
  const BodyCopy copy = row ? row->bodyCopy : BodyCopy::kInvalid;
  if (copy == BodyCopy::kInvalid) {
    ReportHelp(-381);
    ReadinError("Invalid device in subcircuit");
    return false;
  }
  WriteToken();
  if (copy == BodyCopy::kDigitalDevice) {
    // U: the digital reader copies the type and the size parameters and
    // says how many node tokens follow; the bodies of LOGICEXP, PINDLY and
    // CONSTRAINT have copiers of their own.
    int count = 0;
    const int type = DigDevRead(1, &count);
    if (type == 0 || count == 0) return false;  // reported
    if (!NodeTokens(count, ifc)) return false;
    switch (type) {
      case kDigPrimLOGICEXP: return LogicExpCopy(ifc.Count(), ifc.Ptrs()) != 0;
      case kDigPrimPINDLY: return PinDlyCopy(ifc.Count(), ifc.Ptrs()) != 0;
      case kDigPrimCONSTRAINT: return ConstraintCopy(ifc.Count(), ifc.Ptrs(), 0, nullptr, 0, 0) != 0;
      default: CopyRest(); return true;
    }
  }
  if (copy == BodyCopy::kSubcircuitCall) {
    // X: every token before PARAMS:/TEXT: is a node or the subcircuit name.
    while (NextTokenInside()) {
      if (IsKeyword("PARAMS") || IsKeyword("TEXT")) {
        WriteText(std::string(Token()) + ":", kClassName);
        while (NextTokenInside()) {
          if (IsKeyword("PARAMS") || IsKeyword("TEXT")) {
            WriteText(std::string(Token()) + ":", kClassName);
            continue;
          }
          WriteToken();
          if (!NextTokenInside()) return MissingAt(383, "Value or expression for parameter");
          WriteToken();
        }
        return true;
      }
      SubcktNodeRef(ifc.Count(), ifc.Ptrs());
      WriteToken();
    }
    return true;
  }
  if (!NodeTokens(row->bodyNodes, ifc)) return false;
  switch (copy) {
    case BodyCopy::kVoltageControl: {
      if (!NextTokenInside()) return true;
      const char* t = Token();
      if (SameWord(t, "POLY")) {
        WriteToken();
        int dim = 0;
        if (!Dimension(384, &dim)) return false;
        if (!NodeTokens(2 * dim, ifc)) return false;
      } else if (SameWord(t, "VALUE") || SameWord(t, "TABLE") || SameWord(t, "FREQ") ||
                 SameWord(t, "LAPLACE")) {
        WriteToken();
        if (NextTokenInside() && !RewriteExpr(ifc.Count(), ifc.Ptrs())) return false;
      } else {
        SubcktNodeRef(ifc.Count(), ifc.Ptrs());
        WriteToken();
        if (!NodeTokens(1, ifc)) return false;
      }
      CopyRest();
      return true;
    }
    case BodyCopy::kCurrentControl: {
      if (!NextTokenInside()) return true;
      if (SameWord(Token(), "POLY")) {
        WriteToken();
        int dim = 0;
        if (!Dimension(385, &dim)) return false;
      } else {
        WriteToken();
      }
      CopyRest();
      return true;
    }
    case BodyCopy::kSubstrateNode: {
      if (!NextTokenInside()) return true;
      SubcktNodeRef(ifc.Count(), ifc.Ptrs());
      std::string fourth = Token();
      int fourthClass = gTok.tokenClass;
      bool bracket = FollowedBy(']') || IsGlobalNodeName(fourth.c_str());
      if (!NextTokenInside()) {
        WriteText(fourth, fourthClass);
        return true;
      }
      std::string held = Token();
      int heldClass = gTok.tokenClass;
      WriteText(bracket ? "[" + fourth + "]" : fourth, fourthClass);
      WriteText(held, heldClass);
      CopyRest();
      return true;
    }
    case BodyCopy::kDigitalNet: {
      if (!NextTokenInside()) return MissingAt(-386, "model");
      do {
        bool net = SameWord(Token(), "DGTLNET");
        WriteToken();
        if (net) {
          if (!NextTokenInside()) return MissingAt(387, "digital node");
          SubcktNodeRef(ifc.Count(), ifc.Ptrs());
          WriteToken();
        }
      } while (NextTokenInside());
      return true;
    }
    default:
      CopyRest();
      return true;
  }
}

// Copies one body statement (its first token is current). Returns 1 when a
// line was written, 0 when nothing was written (.ERROR), -1 after an error.
int CopyStatement(Interface& ifc) {
  const char* t = Token();
  if (t[0] != '.') return CopyDevice(ifc) ? 1 : -1;
  int row = DotCommandFind(t + 1);
  const char* cmd = row >= 0 ? kDotCommands[row].name : "";
  if (std::strcmp(cmd, "MODEL") == 0) {
    WriteToken();
    while (NextTokenInside()) {
      if (SameWord(Token(), "AKO") && FollowedBy(':'))
        WriteText(std::string(Token()) + ":", kClassName);
      else
        WriteToken();
    }
    return 1;
  }
  if (std::strcmp(cmd, "PARAM") == 0 || std::strcmp(cmd, "IC") == 0 || std::strcmp(cmd, "NODESET") == 0) {
    WriteToken();
    CopyRest();
    return 1;
  }
  if (std::strcmp(cmd, "FUNC") == 0) {
    WriteToken();
    ExpressionMode(1);
    CopyRest();
    ExpressionMode(0);
    return 1;
  }
  if (std::strcmp(cmd, "KAVRO_TV") == 0) {
    WriteToken();
    for (int i = 2; NextTokenInside(); ++i) {
      if (i == 3 || i == 6) SubcktNodeRef(ifc.Count(), ifc.Ptrs());
      WriteToken();
    }
    return 1;
  }
  if (std::strcmp(cmd, "ERROR") == 0) {
    g_runFlags.errorSeen = 1;
    SkipStatement();
    return 0;
  }
  ReportHelp(380);
  ReadinError("Command invalid in subcircuit");
  return -1;
}

bool RewriteExpr(int count, char** names) {
  const std::string in = Token();
  std::string out;
  std::string word;
  auto nameChar = [](int c) {
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '[' || c == ']';
  };
  auto flush = [&]() {
    TokenSet(word.c_str());
    SubcktNodeRef(count, names);
    out += Token();
    word.clear();
  };
  auto bad = [&]() {
    ReportHelp(369);
    ReadinError("Bad expression");
  };
  int state = 0;
  int cls = gTok.tokenClass;
  for (std::size_t i = 0;; ++i) {
    int c = i < in.size() ? static_cast<unsigned char>(in[i]) : -1;
    bool vi = c == 'V' || c == 'v' || c == 'I' || c == 'i';
    switch (state) {
      case 0:
        if (c < 0) goto finish;
        out += static_cast<char>(c);
        state = vi ? 1 : (c == '"' ? 5 : 0);
        break;
      case 1:
        if (c < 0) goto finish;
        out += static_cast<char>(c);
        state = c == '(' ? 2 : 0;
        break;
      case 2:
        if (c >= 0 && (nameChar(c) || vi)) {
          word += static_cast<char>(c);
          state = 3;
        } else if (c < 0 || c == ',') {
          bad();
          return false;
        } else {
          out += static_cast<char>(c);
          state = c == '(' ? 4 : (c == ')' ? 0 : 2);
        }
        break;
      case 3:
        if (c >= 0 && (nameChar(c) || vi)) {
          word += static_cast<char>(c);
        } else if (c < 0) {
          bad();
          return false;
        } else {
          flush();
          out += static_cast<char>(c);
          state = c == ',' ? 2 : (c == ')' ? 0 : 4);
        }
        break;
      case 4:
        if (c < 0) {
          bad();
          return false;
        }
        out += static_cast<char>(c);
        if (c == ')') state = 0;
        break;
      case 5:
        if (c < 0) {
          bad();
          return false;
        }
        out += static_cast<char>(c);
        if (c == '"') state = 0;
        break;
      default:
        ReportHelp(368);
        SimError(0x003, "No match for %c in state %d", c < 0 ? ' ' : c, state);
        return false;
    }
  }
finish:
  WriteText(out, cls);
  return true;
}

bool IsRow(const char* t, const char* name) {
  if (t[0] != '.') return false;
  int row = DotCommandFind(t + 1);
  return row >= 0 && std::strcmp(kDotCommands[row].name, name) == 0;
}

// --- calls -----------------------------------------------------------------------

// The call being expanded, as the symbol table's prefixing sees it.
class CallView : public ExpansionCall {
 public:
  CallView(XCallRec* call, SubcktDef* def, int given) : call_(call), def_(def), given_(given) {}
  int ConnectionCount() const override { return given_; }
  const char* ConnectionName(int k) const override {
    if (k < 0 || k >= given_) return nullptr;
    const XNodeBlock& b = call_->nodes[k];
    return b.node ? b.node->name : nullptr;
  }
  STEntry* ConnectionNode(int k) const override {
    if (k < 0 || k >= given_) return nullptr;
    return call_->nodes[k].mark == 'A' ? call_->nodes[k].node : nullptr;
  }
  const char* DefaultNodeName(int k) const override {
    if (!def_) return nullptr;
    int j = k - def_->requiredNodes;
    if (j < 0 || j >= def_->optionalNodes || !def_->optionalDefaults) return nullptr;
    STEntry* e = def_->optionalDefaults[j];
    return e ? e->name : nullptr;
  }
  const char* SubcktName() const override {
    return call_->head.model ? call_->head.model->name : "";
  }
  void AddLocation(int k, const char* text) override {
    if (k < 0 || k >= call_->blockCount || !text) return;
    XNodeBlock& b = call_->nodes[k];
    std::size_t old = b.location ? std::strlen(b.location) : 0;
    std::size_t add = std::strlen(text);
    char* grown = static_cast<char*>(MemAlloc(old + add + 1));
    if (!grown) return;
    if (old) std::memcpy(grown, b.location, old);
    std::memcpy(grown + old, text, add + 1);
    MemFree(b.location);
    b.location = grown;
  }

 private:
  XCallRec* call_;
  SubcktDef* def_;
  int given_;
};

// The reader and listing state the expansion changes, put back however the
// expansion ends (an abort unwinds through it).
class ExpansionScope {
 public:
  ExpansionScope()
      : noecho_(gOptions.noecho),
        state_(gTok.state),
        readAhead_(gTok.readAhead),
        inputKind_(gTok.inputKind),
        endOfInput_(gTok.endOfInput),
        hashClass_(gTok.classOf[static_cast<unsigned char>('#')]),
        stream_(gTok.kindStream[kInputSubckt]) {
    gTok.readAhead = 0;
    gTok.inputKind = kInputSubckt;
    gTok.kindStream[kInputSubckt] = ExpansionFile();
  }
  ~ExpansionScope() {
    if (gTok.echoMode == kEchoRebuild) TokenRebuildStop();
    gOptions.noecho = noecho_;
    gTok.state = state_;
    gTok.readAhead = readAhead_;
    gTok.inputKind = inputKind_;
    gTok.endOfInput = endOfInput_;
    gTok.classOf[static_cast<unsigned char>('#')] = hashClass_;
    gTok.kindStream[kInputSubckt] = stream_;
    gSymtab.prefix.clear();
    gSymtab.curCall = nullptr;
    gSubxcut.current = nullptr;
  }
  ExpansionScope(const ExpansionScope&) = delete;
  ExpansionScope& operator=(const ExpansionScope&) = delete;

 private:
  int noecho_, state_, readAhead_, inputKind_, endOfInput_;
  unsigned char hashClass_;
  FILE* stream_;
};

// The definition a call names. A call made inside a body refers to the
// subcircuit with the instance path in front; definitions are global, so
// the name without the outer call's path is tried next.
SubcktDef* DefinitionOf(const XCallRec* call, std::string* called) {
  const char* name = call->head.model->name;
  *called = name;
  if (SubcktDef* d = FindSubcktDef(name)) return d;
  const char* bare = nullptr;
  if (call->parent) {
    std::string path = std::string(call->parent->head.name) + ".";
    if (std::strlen(name) > path.size() && SameWord(std::string(name, path.size()).c_str(), path.c_str()))
      bare = name + path.size();
  }
  if (!bare) {
    if (const char* dot = std::strrchr(name, '.')) bare = dot + 1;
  }
  if (!bare) return nullptr;
  *called = bare;
  return FindSubcktDef(bare);
}

// The teardown walks the lists of 'X' and 'x' whatever put the records
// there; a block too short to be the record is left alone rather than read
// past its end.
bool HoldsRecord(const void* block, std::size_t length) {
  if (!block) return false;
  const MemHeader* h = MemHeaderOf(block);
  if (!h) return true;  // not a block of the allocator: taken as it is
  std::int64_t have = h->length < 0 ? -h->length : h->length;
  return static_cast<std::size_t>(have) >= length;
}

const char* TypeWord(int type) { return type == kSubcktParamText ? "TEXT" : "PARAMS"; }

// Gives the instance parameter its value (numeric or text) and expression.
void SetInstanceParam(ParamRecord* rec, const SubcktParam* p, bool move, SubcktParam* from) {
  if (!rec) return;
  if (p->type == kSubcktParamText)
    ParamSetText(rec, p->text);
  else
    rec->value = p->value;
  if (rec->ownsExpr && rec->expr) ExpRelease(rec->expr);
  rec->expr = nullptr;
  rec->ownsExpr = 0;
  if (p->expr) {
    if (move) {
      rec->expr = p->expr;
      from->expr = nullptr;
    } else {
      rec->expr = ExpAddRef(p->expr);
    }
    rec->ownsExpr = 1;
  }
}

// Checks the call's parameters against the definition and declares the
// instance parameters. False after an error that ends the expansion.
bool BindParams(XCallRec* call, SubcktDef* def) {
  for (SubcktParam* d = def->params; d; d = d->link) {
    d->used = 0;
    if (!ParamPart(d->entry->name)) {
      ReportHelp(395);
      SimError(0, "bad name: %s\n", d->entry->name);
      return false;
    }
  }
  for (SubcktParam* c = call->params; c; c = c->link) {
    const char* part = ParamPart(c->entry->name);
    if (!part) {
      ReportHelp(395);
      SimError(0, "bad name: %s\n", c->entry->name);
      return false;
    }
    SubcktParam* match = nullptr;
    for (SubcktParam* d = def->params; d && !match; d = d->link)
      if (SameWord(ParamPart(d->entry->name), part)) match = d;
    if (!match) {
      ReportHelp(-398);
      SimError(0, "<%s> not a subcircuit param", c->entry->name);
      return false;
    }
    if (match->used) {
      ReportHelp(399);
      SimError(0, "Multiple use of <%s>", c->entry->name);
      return false;
    }
    if (match->type != c->type) {
      ReportHelp(400);
      SimError(0, "%s is %s type in .SUBCKT, but %s type in %s", part, TypeWord(match->type),
               TypeWord(c->type), call->head.name);
      return false;
    }
    match->used = 1;
  }
  // Defaults first, then what the call gives (the same instance records).
  for (SubcktParam* d = def->params; d; d = d->link) {
    int type = d->type == kSubcktParamText ? kParamTextLocal : kParamLocal;
    SetInstanceParam(AddParam(ParamPart(d->entry->name), ST_MARK_DEFINED, type), d, false, nullptr);
  }
  for (SubcktParam* c = call->params; c; c = c->link) {
    int type = c->type == kSubcktParamText ? kParamTextLocal : kParamLocal;
    SetInstanceParam(AddParam(ParamPart(c->entry->name), ST_MARK_REFERENCED, type), c, true, c);
  }
  return true;
}

// Nesting checks: a definition already being expanded by an outer call, or
// a nesting deeper than the limit, would expand without end.
bool NestingAllowed(XCallRec* call, SubcktDef* def, const std::string& called) {
  for (XCallRec* up = call->parent; up; up = up->parent) {
    if (up->def == def) {
      SimError(0, "Subcircuit %s calls itself: %s is not expanded", called.c_str(), call->head.name);
      return false;
    }
  }
  if (call->depth > kSubcktMaxDepth) {
    SimError(0, "Subcircuit nesting too deep (limit = %d): %s is not expanded", kSubcktMaxDepth,
             call->head.name);
    return false;
  }
  return true;
}

void MarkExpanded(XCallRec* call) {
  if (call->nodeCount >= 0) call->nodeCount = static_cast<std::int16_t>(~call->nodeCount);
}

// Expands one call. False when the whole expansion has to end.
bool ExpandCall(XCallRec* call, FILE* file) {
  if (call->nodeCount < 0 || !call->head.model) return true;
  std::string called;
  SubcktDef* def = DefinitionOf(call, &called);
  if (!def) {
    ReportHelp(-393);
    SimError(0, "Subcircuit %s is undefined", called.c_str());
    MarkExpanded(call);
    return true;
  }
  int given = call->nodeCount;
  if (given < def->requiredNodes || given > def->requiredNodes + def->optionalNodes) {
    ReportHelp(-394);
    SimError(0, "Incorrect number of interface nodes for %s", call->head.name);
    MarkExpanded(call);
    return true;
  }
  if (!NestingAllowed(call, def, called)) {
    MarkExpanded(call);
    return true;
  }
  call->def = def;
  gSymtab.prefix = std::string(call->head.name) + ".";
  if (!BindParams(call, def)) return false;

  TokenSeek(file, def->bodyPos);
  gTok.inputKind = kInputSubckt;
  gTok.endOfInput = 0;
  gOptions.noecho = gOptionSettings.expand ? 0 : 1;
  CallView view(call, def, given);
  gSymtab.curCall = &view;
  gSubxcut.current = call;
  // The body's statements are shown rebuilt, with the names as this
  // instance has them, under the heading of the instance; without EXPAND
  // (NOECHO) only a statement that a message is written about, the heading
  // with the first such message.
  const bool listed = gOptionSettings.expand != 0;
  EchoFlush();
  const std::string heading = "\n\n**** EXPANSION OF SUBCIRCUIT " + std::string(call->head.name) + " ****\n";
  TokenRebuildStart(gSymtab.prefix.c_str(), listed ? 1 : 0, heading.c_str());
  // Only the body text gets '#' as a name character (not a library read
  // in between); the scope puts the class back after an abort.
  unsigned char& hashClass = gTok.classOf[static_cast<unsigned char>('#')];
  const unsigned char savedHash = hashClass;
  hashClass = kClassName;
  for (int i = 0; i < def->statements && !g_runFlags.stop; ++i) {
    gTok.state = kStmtNewLine;
    gTok.lineCount = i == 0 ? 0 : i + 1;
    ReadStatement();
  }
  hashClass = savedHash;
  TokenRebuildStop();
  gSymtab.curCall = nullptr;
  gSubxcut.current = nullptr;
  MarkExpanded(call);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------

SubcktDef* FindSubcktDef(const char* name) {
  if (!name) return nullptr;
  for (auto* d = static_cast<SubcktDef*>(*DevListHead('X')); d; d = d->link)
    if (d->name && SameWord(d->name->name, name)) return d;
  return nullptr;
}

void FreeSubcktDef(SubcktDef* def) {
  if (!HoldsRecord(def, sizeof(SubcktDef))) return;
  FreeParams(def->params);
  def->params = nullptr;
  MemFree(def->optionalDefaults);
  def->optionalDefaults = nullptr;
}

void FreeSubcktCall(XCallRec* call) {
  if (!HoldsRecord(call, sizeof(XCallRec))) return;
  if (!HoldsRecord(call, sizeof(XCallRec) + sizeof(XNodeBlock) * static_cast<std::size_t>(
                                                 call->blockCount > 1 ? call->blockCount - 1 : 0)))
    return;
  FreeParams(call->params);
  call->params = nullptr;
  for (int k = 0; k < call->blockCount; ++k) {
    MemFree(call->nodes[k].location);
    call->nodes[k].location = nullptr;
  }
}

void SubcktNodeRef(int count, char** names) {
  for (int k = 0; k < count; ++k) {
    if (names[k] && SameWord(Token(), names[k])) {
      TokenSet((std::to_string(k) + "#").c_str());
      return;
    }
  }
}

void SubcktRewriteExpr(int count, char** names) { RewriteExpr(count, names); }

void ReadSubckt() {
  FILE* file = ExpansionFile();
  // A circuit's first definition writes the file from its start.
  if (*DevListHead('X') == nullptr) gSubxcut.endPos = 0;
  if (file) TokenSeek(file, gSubxcut.endPos);
  if (!NextTokenInside()) {
    MissingAt(370, "name");
    return;
  }
  std::string written = Kept(Token());
  PrefixToken();
  STEntry* entry = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_DEFINED, 'X',
                              ST_FIND_OR_ADD);
  if (!entry) return;
  auto* def = static_cast<SubcktDef*>(DevAlloc('X', sizeof(SubcktDef)));
  if (!def) return;
  def->name = entry;
  entry->value = def;
  def->bodyPos = file ? static_cast<std::int32_t>(TokenTell(file)) : 0;

  Interface ifc;
  std::vector<STEntry*> defaults;
  bool optional = false;
  bool failed = false;
  bool params = false;
  int tokens = 0;
  while (!failed && NextTokenInside()) {
    if (IsKeyword("PARAMS") || IsKeyword("TEXT")) {
      params = true;
      break;
    }
    if (IsKeyword("OPTIONAL")) {
      optional = true;
      continue;
    }
    if (++tokens > kMaxTokens) {
      ReadinError("Too many interface nodes (limit = 1000)");
      failed = true;
      break;
    }
    const char* t = Token();
    if (AllDigits(t) && std::strtol(t, nullptr, 10) < 1) {
      ReportHelp(372);
      ReadinError("Invalid node number in .SUBCKT statement");
      failed = true;
      break;
    }
    ifc.Add(Kept(t));
    if (!optional) {
      ++def->requiredNodes;
      continue;
    }
    if (!NextTokenInside()) {
      MissingAt(373, "value for optional node");
      failed = true;
      break;
    }
    if (defaults.size() >= static_cast<std::size_t>(kMaxOptional)) {
      ReadinError("Too many optional nodes (limit = 20)");
      failed = true;
      break;
    }
    PrefixToken();
    defaults.push_back(STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED,
                                  kNodeRefClass, ST_FIND_OR_ADD));
    ++def->optionalNodes;
  }
  if (!failed && params && !ReadHeaderParams(def, written)) failed = true;
  if (!defaults.empty()) {
    def->optionalDefaults = static_cast<STEntry**>(MemAlloc(sizeof(STEntry*) * defaults.size()));
    if (def->optionalDefaults)
      std::memcpy(def->optionalDefaults, defaults.data(), sizeof(STEntry*) * defaults.size());
  }

  // Body, up to .ENDS.
  int count = 0;
  bool ended = false;
  bool circuitEnd = false;
  while (!g_runFlags.stop) {
    while (gTok.state == kStmtEnded || gTok.state == kStmtNewLine) NextToken();
    if (gTok.state == kStmtEndOfInput) break;
    if (IsRow(Token(), "ENDS")) {
      ended = true;
      break;
    }
    // A definition left open by the circuit's ".END" ends there: the
    // statements behind it belong to the next circuit of the file.
    if (IsRow(Token(), "END")) {
      circuitEnd = true;
      break;
    }
    // A statement that fails is taken back out of the file, so that the
    // next one starts on a line of its own.
    long start = file ? TokenTell(file) : 0;
    gTok.writeColumn = 0;
    int r = CopyStatement(ifc);
    if (r > 0) {
      EndLine();
      ++count;
    } else if (r < 0) {
      failed = true;
      if (file) TokenSeek(file, start);
      SkipStatement();
    }
    if (StatementOpen()) StatementEnd();
  }
  def->statements = static_cast<std::int16_t>(count);
  if (file) {
    gTok.writeColumn = 0;
    std::fwrite(kSubcktEndMark, 1, sizeof kSubcktEndMark - 1, file);
    gSubxcut.endPos = TokenTell(file);
  }
  if (!ended) {
    MissingAt(-377, ".ENDS in .SUBCKT");
    if (circuitEnd) DotEnd();
  } else if (NextTokenInside() && !SameWord(Token(), written.c_str())) {
    ReportHelp(-379);
    ReadinError("Name on .ENDS does not match .SUBCKT");
  }
  if (failed) {
    // The definition stays with what was read, without its parameters.
    FreeParams(def->params);
    def->params = nullptr;
  }
}

void DotSubckt(int /*variant*/) { ReadSubckt(); }

void ReadSubcktCall() {
  std::string callName = Kept(Token());
  std::vector<std::string> tokens;
  bool inBody = !gSymtab.prefix.empty();
  bool params = false;
  while (NextTokenInside()) {
    if (IsKeyword("PARAMS") || IsKeyword("TEXT")) {
      params = true;
      break;
    }
    if (static_cast<int>(tokens.size()) >= kMaxTokens) {
      ReadinError("Too many nodes (limit = 1000)");
      return;
    }
    std::string t = Kept(Token());
    // A positional reference of the outer call keeps its mark.
    if (inBody && FollowedBy('#')) t += '#';
    tokens.push_back(t);
  }
  if (tokens.empty()) {
    MissingAt(389, "subcircuit name");
    return;
  }
  const std::string& subName = tokens.back();
  if (inBody && subName.size() > 1 && subName.back() == '#') {
    ReportHelp(390);
    ReadinError("Subcircuit name identical with node name");
    return;
  }

  struct Given {
    STEntry* entry;
    int type;
    double value;
    char* text;
    ExpRecord* expr;
  };
  std::vector<Given> given;
  auto dropGiven = [&given]() {
    for (Given& g : given)
      if (g.expr) ExpRelease(g.expr);
    given.clear();
  };
  if (params) {
    int type = IsKeyword("PARAMS") ? kSubcktParamNumeric : kSubcktParamText;
    while (NextTokenInside()) {
      if (IsKeyword("PARAMS")) {
        type = kSubcktParamNumeric;
        continue;
      }
      if (IsKeyword("TEXT")) {
        type = kSubcktParamText;
        continue;
      }
      if (static_cast<int>(given.size()) >= kMaxParams) {
        ReportHelp(392);
        ReadinError("Too many parameters (limit = 49)");
        dropGiven();
        return;
      }
      std::string full = callName + "." + Token();
      ParamRecord* rec = AddParam(full.c_str(), ST_MARK_REFERENCED,
                                  type == kSubcktParamNumeric ? kParamLocal : kParamTextLocal);
      if (!rec) {
        dropGiven();
        return;
      }
      Given g{rec->symbol, type, 0.0, nullptr, nullptr};
      if (type == kSubcktParamNumeric) {
        int saved = gTok.callParams;
        gTok.callParams = 1;
        int ok = ReadRealOrExpr(&g.value, &g.expr);
        gTok.callParams = saved;
        if (!ok) {
          dropGiven();
          return;
        }
      } else if (ReadTextOrExpr(&g.text, &g.expr) != 0) {
        dropGiven();
        MissingAt(391, "Argument must have value");
        return;
      }
      given.push_back(g);
    }
  }

  PrefixName(callName.c_str());
  STEntry* entry = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_DEFINED, 'x',
                              ST_FIND_OR_ADD);
  if (!entry) {
    dropGiven();
    return;
  }
  if (g_runRecords.summary) ++g_runRecords.summary->deviceCount['x' - 'a'];
  int blocks = static_cast<int>(tokens.size()) + 1;
  std::size_t length = sizeof(XCallRec) + sizeof(XNodeBlock) * static_cast<std::size_t>(blocks - 1);
  auto* call = static_cast<XCallRec*>(DevAlloc('x', length));
  if (!call) {
    dropGiven();
    return;
  }
  call->head.name = entry->name;
  entry->value = call;
  call->blockCount = blocks;
  for (const Given& g : given) {
    SubcktParam* p = NewParam(g.entry, g.type, g.value, g.text, g.expr);
    p->link = call->params;
    call->params = p;
  }
  given.clear();
  PrefixName(subName.c_str());
  call->head.model = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, 'X',
                                ST_FIND_OR_ADD);
  call->nodeCount = static_cast<std::int16_t>(tokens.size() - 1);
  call->parent = gSubxcut.current;
  call->depth = static_cast<std::int16_t>(call->parent ? call->parent->depth + 1 : 1);
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    // Node k is token k + 1 of the statement (behind the call's name).
    PrefixStatementToken(tokens[k].c_str(), static_cast<int>(k) + 1);
    call->nodes[k].mark = 0;
    call->nodes[k].node = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED,
                                     kNodeRefClass, ST_FIND_OR_ADD);
  }
}

void ReadDeviceX(char /*letter*/) { ReadSubcktCall(); }

void ExpandSubcircuits() {
  FILE* file = ExpansionFile();
  void** head = DevListHead('x');
  if (!file || !*head) return;
  ExpansionScope scope;
  gOptions.noecho = 1;
  EchoFlush();
  TokenSeek(file, gSubxcut.endPos);
  std::fwrite(kSubcktEndMark, 1, sizeof kSubcktEndMark - 1, file);
  for (;;) {
    ReverseList(head);
    void* start = *head;
    if (*head && LibrariesRead()) ResolveFromLibraries();
    for (auto* call = static_cast<XCallRec*>(start); call;
         call = reinterpret_cast<XCallRec*>(call->head.link)) {
      if (PollUserAbort(0) == kRunTerminate || g_runFlags.stop) return;
      if (!ExpandCall(call, file)) return;
    }
    EchoFlush();
    if (*head == start) return;
    for (auto* call = static_cast<XCallRec*>(start); call;
         call = reinterpret_cast<XCallRec*>(call->head.link))
      FreeParams(call->params), call->params = nullptr;
  }
}
