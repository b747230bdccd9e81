// Output requests: see reader/output_requests.h.

#include "simulator/reader/output_requests.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/numbers.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

OutputRequests gOut;

namespace {

// --- messages (one place each) ----------------------------------------------------
constexpr const char* kMsgInvalidAnalysis = "Invalid analysis type";
constexpr const char* kMsgDigitalChangeTran = "Digital change format only allowed for TRANSIENT analysis";
constexpr const char* kMsgHarmonicsLow = "Number of harmonics must be greater than 0";
constexpr const char* kMsgHarmonicsHigh = "Number of harmonics must be less than %d";
constexpr const char* kMsgTimeWithRepeat = "TIME required with REPEAT keyword";
constexpr const char* kMsgInvalidOption = "Invalid option";
constexpr const char* kMsgRepeatTran = "REPEAT keyword permitted only with TRANsient analysis.";
constexpr const char* kMsgTimeTran = "TIME keyword permitted only with TRANsient analysis.";
constexpr const char* kMsgDcOnly = "DC keyword permitted only with DC analysis.";
constexpr const char* kMsgIncompleteRange = "Incomplete range";
constexpr const char* kMsgInoise = "Must be INOISE or ONOISE";
constexpr const char* kMsgMustBeD = "Must be D";
constexpr const char* kMsgIVD = "Must be I or V or D";
constexpr const char* kMsgIV = "Must be I or V";
constexpr const char* kMsgV = "Must be V";
constexpr const char* kMsgDNotAllowed = "Must be I or V, D not allowed";
constexpr const char* kMsgBHNotAllowed = "B or H not allowed";
constexpr const char* kMsgGroupDelay = "Group delay not allowed";
constexpr const char* kMsgIndependentV = "Must be an independent V source";
constexpr const char* kMsgCore = "Must be a transformer core (K)";
constexpr const char* kMsgINode = "I(node) is not valid";
constexpr const char* kMsgNetSequence = "Digital net out of sequence";
constexpr const char* kMsgTwoTerminal = "Must be a two terminal device";
constexpr const char* kMsgPortName = "Invalid port name for transmission line";
constexpr const char* kMsgSemiconductor = "Must be a semiconductor";
constexpr const char* kMsgTerminal = "Invalid terminal abbreviation for device";
constexpr const char* kMsgZovadVariant = "Only one of .ZOVAD and .ZOVAD/CSDF allowed per circuit file";
constexpr const char* kMsgIndependentSource = "Must be independent source (I or V)";
constexpr const char* kMsgPrintInterval = "Invalid print interval";

constexpr int kMaxHarmonics = 100;
constexpr int kDefaultHarmonics = 9;
constexpr std::size_t kFunctionWordChars = 132;

// Analysis words of the statement heads (index = analysis index).
const char* const kAnalysisWords[] = {"AC", "DC", "TRAN", "NOISE"};
const char* const kBiasWords[] = {"OP", "DC", "TRAN"};

// Run-wide decisions: the .ZOVAD variant of the circuit file and the CSDF
// choice shared with the aliases sections. Tied to the run record they were
// made in, so that a new run never sees an old run's choice.
struct RunDecisions {
  const JobCtx* job = nullptr;
  int zovadVariant = -1;
  int csdf = -1;
};
RunDecisions gRunDecisions;

RunDecisions& Decisions() {
  if (gRunDecisions.job != g_job) {
    gRunDecisions = RunDecisions{};
    gRunDecisions.job = g_job;
  }
  return gRunDecisions;
}

// --- small helpers ------------------------------------------------------------------
char Upper(int c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char Lower(int c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool BeginsWith(const char* word, const char* keyword) {
  for (; *keyword; ++word, ++keyword)
    if (!*word || Upper(*word) != *keyword) return false;
  return true;
}

int WordIndex(const char* word, const char* const* words, int count) {
  for (int i = 0; i < count; ++i)
    if (SameWord(word, words[i])) return i;
  return -1;
}

// The character right behind the current token on its line.
char CharAfterToken() { return gTok.line[gTok.pos]; }

bool IsNumberChar(char c) { return gTok.classOf[static_cast<unsigned char>(c) & 0x7F] == kClassNumber; }

OutputItem* AllocItem() { return static_cast<OutputItem*>(MemAlloc(sizeof(OutputItem))); }

void PushItem(OutputItem** head, OutputItem* item) {
  item->link = *head;
  *head = item;
}

// The per-net records of the digital nets grow with the highest net number.
void EnsureNet(long net) {
  if (net < gOut.netCapacity) return;
  int capacity = gOut.netCapacity ? gOut.netCapacity : 64;
  while (capacity <= net) capacity *= 2;
  gOut.netOutput = static_cast<std::int32_t*>(MemRealloc(gOut.netOutput, sizeof(std::int32_t) * capacity));
  gOut.netZovad = static_cast<std::uint8_t*>(MemRealloc(gOut.netZovad, static_cast<std::size_t>(capacity)));
  gOut.netCapacity = capacity;
}

// --- one statement being read ------------------------------------------------------
struct RequestContext {
  int kind = 0;         // statement kind
  int analysis = -1;    // analysis index, -1 for lists without one
  int digitalChange = 0;
  int items = 0;        // items made by this statement
  std::vector<OutputItem*> sinceRange;  // .PLOT/.WATCH items since the last range
  OutputItem* last = nullptr;           // the last item made
};

bool HasRanges(const RequestContext& c) { return c.kind == kOutPlot || c.kind == kOutWatch; }
bool IsAcList(const RequestContext& c) { return c.analysis == kOutAc && c.kind != kOutSaveBias; }

// The message of a word that is no output function in this context.
void FunctionError(const RequestContext& c, SourceSite where = {}) {
  if (c.kind == kOutNoise)
    ReportError(-1002, kMsgV, where);
  else if (c.analysis == kOutTran || c.kind == kOutZovad)
    ReportError(-1000, kMsgIVD, where);
  else
    ReportError(-101001, kMsgIV, where);
}

OutputItem* MakeItem(RequestContext& c) {
  OutputItem* item = NewOutputItem(c.kind, c.analysis, c.digitalChange);
  if (!item) return nullptr;
  if (c.items == 0) item->flags |= kItemNewTable;
  if (!HasRanges(c)) item->flags |= kItemRange;
  item->acPart = 'M';
  ++c.items;
  c.last = item;
  if (HasRanges(c)) c.sinceRange.push_back(item);
  return item;
}

void SetName(OutputItem* item, const std::string& name) {
  item->name = StrPoolDup(name.c_str());
  item->nameLen = static_cast<std::int32_t>(std::strlen(item->name));
}

// A digital net by name: found, or entered as the next net.
long DigitalNet(const char* name, bool* known) {
  SymTab* table = gSymtab.digital;
  if (!table) return 0;
  if (STEntry* e = STFindName(table, name)) {
    *known = true;
    return e->number;
  }
  *known = false;
  long expected = table->count + 1;
  STEntry* e = STAddNode(table, name);
  if (!e) return 0;
  if (e->number != expected) {
    ReportHelp(1013);
    SimError(SE_INTERNAL | SE_ABORT | SE_DIALOG, "%s", kMsgNetSequence);
    return 0;
  }
  return e->number;
}

// Fills a digital item (kind 7) for the net. False when .ZOVAD drops it.
bool DigitalItem(RequestContext& c, const char* net, const std::string& name) {
  bool known = false;
  long number = DigitalNet(net, &known);
  if (number <= 0) return true;
  EnsureNet(number);
  if (c.kind == kOutZovad) {
    if (known && gOut.netZovad[number]) return false;
    gOut.netZovad[number] = 1;
    if (gOut.netOutput[number] == 0) gOut.netOutput[number] = ++gOut.digitalOutputCount;
  }
  OutputItem* item = MakeItem(c);
  if (!item) return true;
  item->kind = kItemDigital;
  item->acPart = c.digitalChange ? 1 : 0;
  item->first = static_cast<std::int32_t>(number);
  if (c.kind == kOutZovad || (gOut.netZovad[number] && !gOut.zovadAll))
    item->second = gOut.netOutput[number];
  SetName(item, name);
  return true;
}

// An analog node by name (with the instance path), found or added.
long AnalogNode(const char* name) {
  PrefixName(name);
  STEntry* e = STAddEntry(gSymtab.analog, gSymtab.prefixedToken.c_str(), 0, 0, ST_NODE_REF);
  return e ? e->number : 0;
}

STEntry* DeviceRef(const char* name, char letter) {
  PrefixName(name);
  return STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, Lower(letter),
                    ST_FIND_OR_ADD);
}

// Reads an INOISE/ONOISE variable; the word is the current token.
bool ReadNoiseVariable(RequestContext& c) {
  std::string word = Token();
  for (char& ch : word) ch = Upper(ch);
  char part = 'M';
  if (word == "DB") {
    if (!NextTokenInside()) {
      ReportMissing(997, "INOISE or ONOISE");
      return false;
    }
    word = Token();
    for (char& ch : word) ch = Upper(ch);
    part = 'D';
  }
  if (word != "INOISE" && word != "ONOISE") {
    ReportError(998, kMsgInoise);
    return false;
  }
  OutputItem* item = MakeItem(c);
  if (!item) return false;
  item->kind = word == "INOISE" ? kItemInoise : kItemOnoise;
  item->acPart = part;
  SetName(item, part == 'D' ? "DB(" + word + ")" : word);
  return true;
}

// Reads one output variable; its first token is current. False after an
// error (reported, the statement skipped).
bool ReadVariable(RequestContext& c) {
  if (c.analysis == kOutNoiseAnalysis && c.kind != kOutMc) return ReadNoiseVariable(c);

  std::string written = Token();
  if (written.size() > kFunctionWordChars) written.resize(kFunctionWordChars);
  std::string word = written;
  for (char& ch : word) ch = Upper(ch);
  const char f = word.empty() ? 0 : word[0];

  // A bare net name of a digital change table: no function word before it.
  if (c.digitalChange && CharAfterToken() != '(') {
    return DigitalItem(c, written.c_str(), written);
  }
  if (c.digitalChange && word != "D") {
    ReportError(-999, kMsgMustBeD);
    return false;
  }

  switch (f) {
    case 'V':
    case 'I':
      break;
    case 'D':
      if (c.analysis != kOutTran && c.kind != kOutZovad) {
        ReportError(-101003, kMsgDNotAllowed);
        return false;
      }
      break;
    case 'B':
    case 'H':
      if (c.kind != kOutZovad) {
        ReportError(1004, kMsgBHNotAllowed);
        return false;
      }
      break;
    case 'N':
      if (c.kind == kOutZovad) break;
      FunctionError(c);
      return false;
    default:
      FunctionError(c);
      return false;
  }

  // The argument.
  if (!NextTokenInside()) {
    ReportMissing(1005, "device or node");
    return false;
  }
  const std::string arg = Token();
  const bool bracketed = CharAfterToken() == ']';

  if (c.kind == kOutZovad && f == 'N') {
    OutputItem* item = MakeItem(c);
    if (!item) return false;
    item->kind = kItemZovadNamed;
    SetName(item, "N(" + arg + ")");
    return true;
  }

  char letter = Upper(arg[0]);
  if (letter == 'X') {
    std::size_t dot = arg.rfind('.');
    if (dot != std::string::npos && dot + 1 < arg.size()) letter = Upper(arg[dot + 1]);
  }
  const bool isNode = f == 'D' || IsNumberChar(letter) || bracketed;
  const DeviceReaderRow* row = DeviceReaderOf(letter);
  const int forms = row ? row->outputForms : 0;

  // AC part: the last letters of the word (AC analysis and .ZOVAD).
  std::string fn = word;  // the function word with the AC letters set aside
  char acPart = 'M';
  if (IsAcList(c) || c.kind == kOutZovad) {
    if (fn.size() >= 3 && fn.compare(fn.size() - 2, 2, "DB") == 0) {
      acPart = 'D';
      fn.resize(fn.size() - 2);
    } else if (fn.size() >= 2) {
      char last = fn.back();
      // G after one function letter is a gate terminal of a device that has one.
      bool gate = last == 'G' && fn.size() == 2 && !isNode && row && std::strchr(row->outputTerminals, 'G');
      if (!gate && std::strchr("GIMPR", last)) {
        if (last == 'G' && c.kind == kOutWatch) {
          ReportError(1006, kMsgGroupDelay);
          return false;
        }
        acPart = last;
        fn.resize(fn.size() - 1);
      }
    }
  }
  if (c.kind == kOutTf || c.kind == kOutNoise) {
    if (fn.size() > 1) {
      ReportError(-101022, kMsgIndependentSource);
      return false;
    }
    if (c.kind == kOutNoise && f != 'V') {
      ReportError(-1002, kMsgV);
      return false;
    }
  }
  if (fn.size() > (letter == 'I' ? 2u : 3u)) {
    FunctionError(c);
    return false;
  }
  // .ZOVAD names drop the AC letters and always take the magnitude.
  const std::string nameWord = c.kind == kOutZovad ? fn : word;
  if (c.kind == kOutZovad) acPart = 'M';

  if (isNode) {
    if (f == 'I') {
      ReportError(-101011, kMsgINode);
      return false;
    }
    if (f == 'B' || f == 'H') {
      ReportError(1010, kMsgCore);
      return false;
    }
    if (f == 'D') {
      if (fn.size() != 1) {
        FunctionError(c);
        return false;
      }
      DigitalItem(c, arg.c_str(), nameWord + "(" + arg + ")");
      return true;
    }
    if (fn.size() != 1) {
      FunctionError(c);
      return false;
    }
    std::string name = nameWord + "(" + arg;
    long second = 0;
    long node = AnalogNode(arg.c_str());
    // A bracketed node ends at its ']': the ',' of a difference follows that.
    const char afterNode = bracketed ? gTok.line[gTok.pos + 1] : CharAfterToken();
    if (afterNode == ',') {
      if (!NextTokenInside()) {
        ReportMissing(1015, "second node in V(node1,node2)");
        return false;
      }
      name += ",";
      name += Token();
      second = AnalogNode(Token());
    }
    name += ")";
    OutputItem* item = MakeItem(c);
    if (!item) return false;
    item->kind = kItemNodeVoltage;
    item->acPart = acPart;
    item->first = static_cast<std::int32_t>(node);
    item->second = static_cast<std::int32_t>(second);
    SetName(item, name);
    return true;
  }

  // Device forms.
  std::int32_t kind = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
  if (f == 'B' || f == 'H') {
    if (!(forms & kOutputCore) || fn.size() != 1) {
      ReportError(1010, kMsgCore);
      return false;
    }
    kind = f == 'B' ? kItemCoreB : kItemCoreH;
  } else if (fn.size() == 1) {
    const int allowed = (f == 'I' && IsAcList(c)) ? kOutputAcCurrent : kOutputTwoTerminal;
    if (!(forms & allowed)) {
      ReportError(1016, kMsgTwoTerminal);
      return false;
    }
    if (c.kind == kOutTf && f == 'I' && letter != 'V') {
      ReportError(1009, kMsgIndependentV);
      return false;
    }
    kind = f == 'V' ? kItemDeviceVoltage : kItemDeviceCurrent;
  } else if (forms & kOutputPorts) {
    if (fn.size() != 2 || (fn[1] != 'A' && fn[1] != 'B')) {
      ReportError(1017, kMsgPortName);
      return false;
    }
    first = fn[1] == 'A' ? 1 : 3;
    second = first + 1;
    kind = f == 'V' ? kItemTerminalVoltage : kItemTerminalCurrent;
  } else {
    const char* terminals = row ? row->outputTerminals : "";
    if (!*terminals) {
      ReportError(1018, kMsgSemiconductor);
      return false;
    }
    std::int32_t index[2] = {0, 0};
    for (std::size_t i = 1; i < fn.size(); ++i) {
      const char* at = std::strchr(terminals, fn[i]);
      if (!at) {
        ReportError(1019, kMsgTerminal);
        return false;
      }
      index[i - 1] = static_cast<std::int32_t>(at - terminals) + 1;
    }
    first = index[0];
    second = index[1];
    kind = f == 'V' ? kItemTerminalVoltage : kItemTerminalCurrent;
  }
  if (c.kind == kOutTf && f == 'I' && kind != kItemDeviceCurrent) {
    ReportError(1009, kMsgIndependentV);
    return false;
  }
  OutputItem* item = MakeItem(c);
  if (!item) return false;
  item->kind = kind;
  item->acPart = acPart;
  item->first = first;
  item->second = second;
  item->device = DeviceRef(arg.c_str(), letter);
  SetName(item, nameWord + "(" + arg + ")");
  return true;
}

// A number in a .PLOT or .WATCH list: the range of the items since the last
// one. The low value is the current token.
bool ReadRange(RequestContext& c) {
  if (!HasRanges(c) || c.sinceRange.empty()) {
    FunctionError(c);
    return false;
  }
  if (TokenToReal() != 0) return false;
  const double low = gTok.realResult;
  if (!NextTokenInside()) {
    ReportError(996, kMsgIncompleteRange);
    return false;
  }
  if (TokenToReal() != 0) return false;
  const double high = gTok.realResult;
  for (OutputItem* item : c.sinceRange) {
    item->rangeLow = low;
    item->rangeHigh = high;
    item->flags |= kItemRange;
  }
  c.sinceRange.clear();
  return true;
}

// The output variables up to the end of the statement (the first one may be
// current already: `haveToken`). 1 done, 0 after an error.
bool ReadVariables(RequestContext& c, bool haveToken) {
  for (bool have = haveToken;; have = false) {
    if (!have && !NextTokenInside()) break;
    const char* t = Token();
    if (c.digitalChange && SameWord(t, "SP") && c.last) {
      ++c.last->acPart;
      c.last->flags |= kItemWideDigital;
      continue;
    }
    if (gTok.tokenClass == kClassNumber && !(c.digitalChange && CharAfterToken() != '(')) {
      if (!ReadRange(c)) return false;
      continue;
    }
    if (!ReadVariable(c)) return false;
  }
  return true;
}

// The analysis word of a statement head. -1 after an error.
int ReadAnalysisWord(const RequestContext& c) {
  if (!NextTokenInside()) {
    ReportMissing(973, "analysis type");
    return -1;
  }
  int index = -1;
  if (c.kind == kOutSaveBias)
    index = WordIndex(Token(), kBiasWords, kBiasAnalyses);
  else
    index = WordIndex(Token(), kAnalysisWords, c.kind == kOutWatch ? 3 : kOutAnalyses);
  if (index < 0) {
    ReportError(974, kMsgInvalidAnalysis);
    return -1;
  }
  if (c.digitalChange && index != kOutTran) {
    ReportError(975, kMsgDigitalChangeTran);
    return -1;
  }
  return index;
}

bool ReadValue(int helpId, double* value, SourceSite where = {}) {
  if (!NextTokenInside()) {
    ReportMissing(helpId, "value", where);
    return false;
  }
  if (TokenToReal() != 0) return false;
  *value = gTok.realResult;
  return true;
}

// .SAVEBIAS options; stops at V or I (pushed back). 1 variables follow,
// 0 the statement ended, -1 after an error.
int ReadSaveBiasOptions(SaveBiasRec& rec, int analysis) {
  int result = 0;
  while (NextTokenInside()) {
    const char* w = Token();
    if (SameWord(w, "V") || SameWord(w, "I")) {
      gTok.state = kStmtRepeat;
      result = 1;
      break;
    }
    if (BeginsWith(w, "NOSUBCKT")) {
      rec.flags |= kBiasNoSubckt;
    } else if (BeginsWith(w, "REUSE")) {
      rec.flags |= kBiasReuse;
    } else if (BeginsWith(w, "REPEAT")) {
      if (analysis != kBiasTran) {
        ReportError(983, kMsgRepeatTran);
        return -1;
      }
      rec.flags |= kBiasRepeat;
    } else if (BeginsWith(w, "TIME")) {
      if (analysis != kBiasTran) {
        ReportError(985, kMsgTimeTran);
        return -1;
      }
      if (!ReadValue(986, &rec.time)) return -1;
      rec.flags |= kBiasTimeGiven;
    } else if (BeginsWith(w, "TEMP")) {
      if (!ReadValue(987, &rec.temp)) return -1;
      rec.flags |= kBiasTempGiven;
    } else if (BeginsWith(w, "STEP")) {
      if (!ReadValue(988, &rec.step)) return -1;
      rec.flags |= kBiasStepGiven;
    } else if (BeginsWith(w, "DC")) {
      if (analysis != kBiasDc) {
        ReportError(991, kMsgDcOnly);
        return -1;
      }
      const bool firstValue = SameWord(w, "DC") || SameWord(w, "DC1");
      if (!firstValue && !SameWord(w, "DC2")) {
        ReportError(989, kMsgInvalidOption);
        return -1;
      }
      if (!ReadValue(990, firstValue ? &rec.dc1 : &rec.dc2)) return -1;
      rec.flags |= firstValue ? kBiasDc1Given : kBiasDc2Given;
    } else if (BeginsWith(w, "MCRUN")) {
      if (!NextTokenInside()) {
        ReportMissing(992, "value");
        return -1;
      }
      if (TokenToInt() != 0) return -1;
      rec.mcRun = static_cast<std::int32_t>(gTok.intResult);
      rec.flags |= kBiasMcRunGiven;
    } else {
      ReportError(982, kMsgInvalidOption);
      return -1;
    }
  }
  if ((rec.flags & kBiasRepeat) && !(rec.flags & kBiasTimeGiven)) {
    ReportError(981, kMsgTimeWithRepeat);
    return -1;
  }
  return result;
}

bool IsWholeNumber(const char* t) {
  if (*t == '+' || *t == '-') ++t;
  if (!*t) return false;
  for (; *t; ++t)
    if (!std::isdigit(static_cast<unsigned char>(*t))) return false;
  return true;
}

void FreeItemList(OutputItem** head) {
  while (OutputItem* item = *head) {
    *head = item->link;
    MemFree(item);
  }
}

// Every list of the record, for the reversal and the teardown.
template <typename Fn>
void ForEachList(Fn fn) {
  for (int a = 0; a < kOutAnalyses; ++a) {
    fn(&gOut.plot[a]);
    fn(&gOut.print[a]);
    fn(&gOut.digPrint[a]);
    fn(&gOut.watch[a]);
  }
  for (int a = 0; a < kBiasAnalyses; ++a) fn(&gOut.saveBias[a]);
  fn(&gOut.zovad);
  fn(&gOut.four);
  fn(&gOut.sens);
  fn(&gOut.noise);
  fn(&gOut.kavroTv);
  fn(&gOut.vector);
}

}  // namespace

// --- run-wide decisions -------------------------------------------------------------------
int ZovadVariantOfRun() { return Decisions().zovadVariant; }
int CsdfDecisionOfRun() { return Decisions().csdf; }
void SetCsdfDecisionOfRun(int variant) { Decisions().csdf = variant; }
void OutputRequestsBeginCircuit() {
  if (g_job && g_job->nextCircuitOffset == 0) {
    gRunDecisions = RunDecisions{};
    gRunDecisions.job = g_job;
  }
}

// --- items -------------------------------------------------------------------------------------
OutputItem* NewOutputItem(int kind, int analysis, int digitalChange) {
  const bool perAnalysis = kind == kOutPlot || kind == kOutPrint || kind == kOutWatch;
  if (perAnalysis && (analysis < 0 || analysis >= kOutAnalyses)) return nullptr;
  if (kind == kOutSaveBias && (analysis < 0 || analysis >= kBiasAnalyses)) return nullptr;
  OutputItem** single = kind == kOutTf ? &gOut.tf : kind == kOutMc ? &gOut.mc : nullptr;
  if (single) {
    if (!*single) *single = AllocItem();
    std::memset(*single, 0, sizeof(OutputItem));
    return *single;
  }
  OutputItem** head = nullptr;
  switch (kind) {
    case kOutPlot: head = &gOut.plot[analysis]; break;
    case kOutPrint: head = digitalChange ? &gOut.digPrint[analysis] : &gOut.print[analysis]; break;
    case kOutZovad: head = &gOut.zovad; break;
    case kOutFour: head = &gOut.four; break;
    case kOutSens: head = &gOut.sens; break;
    case kOutNoise: head = &gOut.noise; break;
    case kOutSaveBias: head = &gOut.saveBias[analysis]; break;
    case kOutWatch: head = &gOut.watch[analysis]; break;
    case kOutKavroTv: head = &gOut.kavroTv; break;
    case kOutVector: head = &gOut.vector; break;
    default: return nullptr;
  }
  OutputItem* item = AllocItem();
  if (!item) return nullptr;
  PushItem(head, item);
  return item;
}

char DevLetterOfName(const char* name) {
  if (!name || !*name) return 0;
  const char* dot = std::strrchr(name, '.');
  const char* last = dot && dot[1] ? dot + 1 : name;
  return Upper(*last);
}

// --- readers -----------------------------------------------------------------------------------
void ReadOutputRequest(int kind, int variant) {
  RequestContext c;
  c.kind = kind;
  c.digitalChange = (kind == kOutPrint && variant == 1) ? 1 : 0;

  SaveBiasRec* bias = nullptr;
  std::string biasFile;
  if (kind == kOutSaveBias) {
    if (!NextTokenInside()) {
      ReportMissing(984, "file name");
      return;
    }
    if (TokenToText() != 0) return;
    biasFile = gTok.textResult ? gTok.textResult : "";
  }
  if (kind == kOutPlot || kind == kOutPrint || kind == kOutSaveBias || kind == kOutWatch) {
    c.analysis = ReadAnalysisWord(c);
    if (c.analysis < 0) return;
  }

  bool haveToken = false;
  switch (kind) {
    case kOutFour: {
      if (gOut.fourSeen) {
        OnlyOnce("FOUR");
        return;
      }
      gOut.fourSeen = 1;
      if (!NextTokenInside()) {
        ReportMissing(977, "frequency");
        return;
      }
      if (TokenToReal() != 0) return;
      gOut.fourFrequency = gTok.realResult;
      if (!NextTokenInside()) {
        ReportMissing(978, "output variable");
        return;
      }
      gOut.fourHarmonics = kDefaultHarmonics;
      if (IsWholeNumber(Token())) {
        if (TokenToInt() != 0) return;
        if (gTok.intResult < 1) {
          ReportError(979, kMsgHarmonicsLow);
          return;
        }
        if (gTok.intResult > kMaxHarmonics) {
          char text[80];
          std::snprintf(text, sizeof text, kMsgHarmonicsHigh, kMaxHarmonics);
          ReportError(980, text);
          return;
        }
        gOut.fourHarmonics = static_cast<std::int32_t>(gTok.intResult);
      } else {
        haveToken = true;
      }
      break;
    }
    case kOutSens:
      if (gOut.sensSeen) {
        OnlyOnce("SENS");
        return;
      }
      gOut.sensSeen = 1;
      break;
    case kOutZovad: {
      RunDecisions& d = Decisions();
      if (d.zovadVariant >= 0 && d.zovadVariant != variant) {
        ReportHelp(1020);
        ReadinWarning(kMsgZovadVariant);
      } else {
        d.zovadVariant = variant;
      }
      if (d.csdf < 0) d.csdf = variant;
      gOut.zovadSeen = 1;
      break;
    }
    case kOutSaveBias: {
      bias = &gOut.saveBiasRec[c.analysis];
      *bias = SaveBiasRec{};
      bias->present = 1;
      bias->fileName = StrPoolDup(biasFile.c_str());
      int more = ReadSaveBiasOptions(*bias, c.analysis);
      if (more <= 0) return;
      break;
    }
    default:
      break;
  }

  if (kind == kOutTf || kind == kOutNoise) {
    if (!NextTokenInside()) {
      ReportMissing(995, "output variables");
      return;
    }
    if (!ReadVariable(c)) return;
    if (!NextTokenInside()) {
      ReportMissing(1021, "source");
      return;
    }
    const char letter = DevLetterOfName(Token());
    const DeviceReaderRow* row = DeviceReaderOf(letter);
    if (!row || !row->independentSource) {
      ReportError(-101022, kMsgIndependentSource);
      return;
    }
    STEntry* source = DeviceRef(Token(), letter);
    if (kind == kOutTf) {
      gOut.tfSource = source;
      gOut.tfRequested = 1;
    } else {
      gOut.noiseSource = source;
      gOut.noiseInterval = -1;
      if (NextTokenInside()) {
        if (TokenIsInt() != 0 || gTok.intResult < 1) {
          ReportError(1023, kMsgPrintInterval);
          return;
        }
        gOut.noiseInterval = static_cast<std::int32_t>(gTok.intResult);
      }
      gOut.noiseRequested = 1;
    }
    SkipStatement();
    return;
  }

  const bool ok = ReadVariables(c, haveToken);
  if (kind == kOutPlot) gOut.plotCount[c.analysis] += c.items;
  if (kind == kOutPrint) gOut.printCount[c.analysis] += c.items;
  if (!ok) return;
  if (c.items == 0 && kind == kOutZovad) {
    gOut.zovadAll = 1;
    return;
  }
  if (c.items == 0 && kind != kOutSaveBias) ReportMissing(995, "output variables");
}

void ReadDotPlot(int variant) { ReadOutputRequest(kOutPlot, variant); }
void ReadDotPrint(int variant) { ReadOutputRequest(kOutPrint, variant); }
void ReadDotZovad(int variant) { ReadOutputRequest(kOutZovad, variant); }
void ReadDotFour(int variant) { ReadOutputRequest(kOutFour, variant); }
void ReadDotSens(int variant) { ReadOutputRequest(kOutSens, variant); }
void ReadDotNoiseTF(int variant) { ReadOutputRequest(variant ? kOutTf : kOutNoise, variant); }
void ReadDotSaveBias(int variant) { ReadOutputRequest(kOutSaveBias, variant); }
void ReadDotWatch(int variant) { ReadOutputRequest(kOutWatch, variant); }

int ReadMcOutput() {
  RequestContext c;
  c.kind = kOutMc;
  c.analysis = ReadAnalysisWord(c);
  if (c.analysis < 0) return -1;
  if (c.analysis == kOutNoiseAnalysis) return c.analysis;
  if (!NextTokenInside()) {
    ReportMissing(995, "output variables");
    return -1;
  }
  if (!ReadVariable(c)) return -1;
  return c.analysis;
}

void ReverseOutputLists() {
  ForEachList([](OutputItem** head) { ReverseList(reinterpret_cast<void**>(head)); });
}

void OutputRequestsFree() {
  ForEachList([](OutputItem** head) { FreeItemList(head); });
  MemFree(gOut.tf);
  MemFree(gOut.mc);
  MemFree(gOut.netOutput);
  MemFree(gOut.netZovad);
  // Names and file names live in the string pool, freed with it.
  gOut = OutputRequests{};
}
