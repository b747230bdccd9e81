// Logic expression, pin delay and constraint bodies.
//
// The readers walk the body token by token. Section keywords are written
// with a colon right behind them ("LOGIC:"); the token reader treats ':' as
// a separator, so a keyword counts only when the colon follows directly.
// Expressions are encoded with the body's local symbols visible to the
// encoder (FindLocalSymForEncoder); the symbol list lives only while the
// body is read, the records keep what the engine needs (value slots, pins).

#include "simulator/reader/logic_expressions.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

// Reads and copies the bodies of logic expression, pin delay and constraint statements. Reading
// builds one linked list of assignments and checks and attaches it to the device; an assignment's
// value slot becomes a local symbol for the expressions after it, so the order of the body
// matters. The constraint reader runs alone or is called by the pin delay reader, whose list and
// symbols it then shares. The copy functions walk the same grammar but write tokens to the
// expansion file and build no records. Both walks share the keyword table and the completeness
// checks, so a new keyword needs an action in each.
static_assert(sizeof(DigStateRecord) <= kDigValueSlotBytes, "value slot holds a state record");
// FindLocalSymForEncoder copies a DigLocalRef byte for byte into an operand's raw payload, and
// DigAssignState views a value slot as a state record. Growing either structure past its space has
// to stop the build, because neither place checks a size at run time.
static_assert(sizeof(DigLocalRef) <= kExpOperandPayload, "operand payload holds a local reference");

namespace {

constexpr int kMaxDelayTargets = 16;

int ErrorName(const char* format, const char* name,
              SourceSite where = {}) {
  char text[600];
  std::snprintf(text, sizeof text, format, name);
  return ReportError(0, text, where);
}
// A report that lets reading go on (section completeness).
void Note(const char* message, SourceSite where = {}) {
  // The old value is put back instead of zero, so a caller that had already set noSkip keeps its
  // setting. With noSkip set the statement stays open, and several gaps of one section can be
  // reported in a row.
  const int saved = gTok.noSkip;
  gTok.noSkip = 1;
  ReportError(0, message, where);
  gTok.noSkip = saved;
}

// Makes the next NextTokenInside deliver the current token again. The pin delay and constraint
// readers use it to pass a section keyword to each other, each deciding for itself what the
// keyword means.
void HandBack() { gTok.state = kStmtRepeat; }

// Looks at the character where reading will go on, so only a colon touching the word counts:
// "LOGIC:" passes, "LOGIC :" has a blank at that place and does not. The range test keeps the look
// inside the line buffer.
bool FollowedByColon() { return gTok.pos >= 0 && gTok.pos < kLineBufSize && gTok.line[gTok.pos] == ':'; }
// The token as a keyword: with the colon when one follows it directly.
std::string KeyTok() {
  std::string k = Token();
  if (FollowedByColon()) k += ':';
  return k;
}
// The colon takes part in the comparison both ways. "LOGIC" without its colon is not the section
// keyword, and "LO:" does not match "LO".
bool KeyIs(const char* word) { return SameKeyword(KeyTok().c_str(), word); }
// Expressions begin with a brace or a bar. The readers use this class test to tell a target name
// from the expression that follows it, since the grammar has no other mark between them.
bool IsExprTok() { return gTok.tokenClass == kClassBraceOpen || gTok.tokenClass == kClassBar; }

FILE* ExpansionFile() { return g_job ? g_job->files[kJobSubcktFile].file : nullptr; }
void WriteToken() { TokenWrite(0, ExpansionFile()); }
// Replaces the current token as well as writing it. After WriteKey the token already ends in its
// colon while the line still holds that colon, so a keyword has to be compared before it is
// written; PinDlyCopy keeps its own copy of the key for this.
void WriteText(const std::string& text) {
  TokenSet(text.c_str());
  gTok.tokenClass = kClassName;
  WriteToken();
}
// Writes the current token as a keyword (with its colon when it has one).
void WriteKey() { WriteText(KeyTok()); }

// Node name of a pin's digital node.
const char* NodeName(const DigNode* node) {
  // A pin without a node, or a node without a symbol entry, gives an empty name instead of a null
  // pointer, so the callers can compare and print the result directly.
  const STEntry* e = node ? STNodeEntry(gSymtab.digital, node->number) : nullptr;
  return e ? STEntryName(e) : "";
}

// Encodes the current token with the body's symbols; reports "Missing or
// invalid expression" unless the encoder reported already.
ExpRecord* Encode(int type, ExpLocalSyms* syms) {
  ExpRecord* e = ExpEncode(Token(), type, syms, nullptr, nullptr);
  if (!e && StatementOpen()) {
    ReportHelp(0);
    ReadinErrorExpression();
  }
  return e;
}

// Reads a value (number or expression) after a keyword.
bool ReadValue(float* value, ExpRecord** expr) {
  // The old expression is kept until the new value has been read. On failure the pointer is put
  // back and the record still owns what it had; on success the old reference is dropped, so a
  // keyword given twice leaves only its last expression.
  ExpRecord* old = *expr;
  if (!ReadFloatOrExpr(value, expr)) {
    *expr = old;
    return false;
  }
  ExpRelease(old);
  return true;
}

// IO_LEVEL, MNTYMXDLY and KAVRO of a header; false when the token is none
// of them or its value failed (*failed then).
bool HeaderKeyword(DigDevice* dev, bool* failed) {
  *failed = false;
  if (KeyIs("IO_LEVEL")) {
    *failed = !ReadValue(&dev->ioLevel, &dev->ioLevelExpr);
    return true;
  }
  if (KeyIs("MNTYMXDLY")) {
    *failed = !ReadValue(&dev->mntymxdly, &dev->mntymxdlyExpr);
    return true;
  }
  if (KeyIs("KAVRO")) {
    // DigDevReadPartIndex gives no result that is used here, so failure is detected through the
    // run's error flag: it is cleared, the call is made, and a set flag means the call reported.
    // The earlier value is then merged back, otherwise an error from before this keyword would be
    // forgotten.
    const int before = g_runFlags.errorSeen;
    g_runFlags.errorSeen = 0;
    DigDevReadPartIndex(dev);
    *failed = g_runFlags.errorSeen != 0;
    g_runFlags.errorSeen |= before;
    return true;
  }
  return false;
}

void ReportMissingPin(const char* format, DigOutPin* pin) {
  // The name goes into the text and also into a message item that ties the report to the digital
  // node. noSkip is set around the report so that the caller's loop can name each output that
  // lacks an assignment, not just the first.
  const char* name = NodeName(pin->node);
  char text[600];
  std::snprintf(text, sizeof text, format, name);
  ReportHelp(0);
  MsgItemNodeName(__FILE__, __LINE__, name, pin->node ? pin->node->number : 0, 'D');
  const int saved = gTok.noSkip;
  gTok.noSkip = 1;
  ReadinError(text);
  gTok.noSkip = saved;
}

void EnterInputs(DigDevice* dev, ExpLocalSyms* syms) {
  // The symbols hold pointers into dev->inPins, so that array must stay in place until the body
  // has been read. Inputs are entered before anything else, and FindLocalSymForEncoder takes the
  // first match, so an input name wins over a later temporary or output of the same name.
  for (int i = 0; i < dev->inCount; ++i)
    AddLocalSym(syms, NodeName(dev->inPins[i].node), kLocalInputPin, &dev->inPins[i]);
}

// Works by pointer difference, so the pin must come from this device's inPins. The position is
// what sorts a pin into data, enable or reference input for PINDLY.
int PinPosition(DigDevice* dev, const DigInPin* pin) { return static_cast<int>(pin - dev->inPins); }

// --- constraint reading ------------------------------------------------------------

enum Section { kSecAny = 0, kSecNone = 1, kSecBool = 2, kSecSetupHold = 3, kSecWidth = 4, kSecFreq = 5, kSecGeneral = 6 };

// One keyword may stand in several rows with different sections and actions, as NODE does for
// WIDTH: and FREQ:. Action numbers are shared by DoAction and CopyAction, and some ranges are used
// in arithmetic there, so they can't be renumbered freely.
struct KeywordRow {
  const char* keyword;
  int section;
  int action;
};
// Searched in order; the last row stands for "any other name" in section 2.
const KeywordRow kConstraintKeywords[] = {
    {"IO_LEVEL", kSecNone, 1},       {"BOOLEAN:", kSecAny, 2},         {"SETUP_HOLD:", kSecAny, 4},
    {"CLOCK", kSecSetupHold, 5},     {"DATA", kSecSetupHold, 6},       {"SETUPTIME", kSecSetupHold, 7},
    {"SETUPTIME_LO", kSecSetupHold, 8}, {"SETUPTIME_HI", kSecSetupHold, 9}, {"RELEASETIME", kSecSetupHold, 10},
    {"RELEASETIME_LH", kSecSetupHold, 11}, {"RELEASETIME_HL", kSecSetupHold, 12}, {"HOLDTIME", kSecSetupHold, 13},
    {"HOLDTIME_LO", kSecSetupHold, 14}, {"HOLDTIME_HI", kSecSetupHold, 15}, {"WIDTH:", kSecAny, 16},
    {"NODE", kSecWidth, 17},         {"MIN_HIGH", kSecWidth, 18},      {"MIN_HI", kSecWidth, 18},
    {"MIN_LOW", kSecWidth, 19},      {"MIN_LO", kSecWidth, 19},        {"FREQ:", kSecAny, 20},
    {"NODE", kSecFreq, 21},          {"MINFREQ", kSecFreq, 22},        {"MAXFREQ", kSecFreq, 23},
    {"GENERAL:", kSecAny, 24},       {"WHEN", kSecAny, 25},            {"MESSAGE", kSecAny, 26},
    {"ERRORLIMIT", kSecAny, 27},     {"AFFECTS", kSecAny, 28},         {"AFFECTS_ALL", kSecAny, 29},
    {"AFFECTS_NONE", kSecAny, 30},   {"TRISTATE:", kSecAny, 31},       {"PINDLY:", kSecAny, 31},
    {nullptr, kSecBool, 3},
};
constexpr int kKeywordRows = sizeof kConstraintKeywords / sizeof kConstraintKeywords[0];
// LookupAction leaves out the last row by position, because its keyword is null and must not be
// compared. A row added behind it would break that, so new rows go before it and this count
// changes with them.
static_assert(kKeywordRows == 34, "34 rows");

// Finds the action for the current token in a section: the action, or -1
// "Keyword not allowed in this context", -2 "Invalid keyword".
int LookupAction(int section, const std::string& key, int* row = nullptr) {
  // A match in the wrong section does not end the search, since a later row may fit. In FREQ:,
  // NODE first meets its WIDTH: row, sets this flag, and then finds action 21. If no row fits, the
  // flag turns the result into -1, and it is tested before the rule for temporaries: in BOOLEAN: a
  // name such as CLOCK gives -1, not action 3.
  bool elsewhere = false;
  for (int i = 0; i < kKeywordRows - 1; ++i) {
    const KeywordRow& r = kConstraintKeywords[i];
    if (!SameKeyword(r.keyword, key.c_str())) continue;
    if (r.section == kSecAny || r.section == section) {
      if (row) *row = i;
      return r.action;
    }
    elsewhere = true;
  }
  if (elsewhere) return -1;
  if (section == kSecBool) return 3;
  return -2;
}

// Marks of the check being read.
struct CheckMarks {
  bool clock = false, data = false, setupLo = false, setupHi = false, holdLo = false, holdHi = false;
  bool releaseLH = false, releaseHL = false, node = false, minHigh = false, minLow = false;
  bool minFreq = false, maxFreq = false, when = false, message = false;
  // Kept apart from the check's affectsMode because that mode also has defaults. While this is 0,
  // DATA and NODE may derive the affected outputs in PINDLY; once a keyword is given they leave
  // its choice alone.
  int affectsKeyword = 0;  // 28, 29, 30 once given in this check
};

// head and tail point at the list ends of whoever owns the body. Inside PINDLY they are the pin
// delay reader's own ends, so checks and assignments stay in one list in the order written.
struct ConstraintCtx {
  DigDevice* dev = nullptr;
  bool inPindly = false;
  DigBodyItem** head = nullptr;
  DigBodyItem** tail = nullptr;
  ExpLocalSyms* syms = nullptr;
  int section = kSecNone;
  DigCheck* check = nullptr;
  CheckMarks marks;
  bool setupGiven = false;   // cleared only by a new SETUP_HOLD: section
  int dataInputs = 0;        // PINDLY: n data inputs
  int enables = 0;           // PINDLY: e enable inputs
};

// Completeness of the section being left.
void CheckSectionLeft(ConstraintCtx& c, bool copy) {
  // Looks only at the section and the marks, which lets the copy use it without records. Sections
  // without requirements fall through to the default. It reports through Note, so leaving an
  // incomplete section does not stop the reading of the next one.
  const CheckMarks& m = c.marks;
  switch (c.section) {
    case kSecSetupHold:
      if (!m.clock) Note("CLOCK node not specified in SETUP_HOLD: section");
      if (!m.data) Note("DATA node(s) not specified in SETUP_HOLD: section");
      if (!(m.setupLo || m.setupHi || m.holdLo || m.holdHi || m.releaseLH || m.releaseHL))
        Note(copy ? "At least one of: SETUPTIME, RELEASETIME, or HOLDTIME must be specified"
                            : "At least one of: SETUPTIME, RELEASETIME or HOLDTIME must be specified");
      break;
    case kSecWidth:
      if (!m.node) Note("NODE not specified in WIDTH: section");
      if (!m.minHigh && !m.minLow) Note("At least one of: MIN_HIGH or MIN_LOW must be specified");
      break;
    case kSecFreq:
      if (!m.node) Note("NODE not specified in FREQ: section");
      if (!m.minFreq && !m.maxFreq) Note("At least one of: MINFREQ or MAXFREQ must be specified");
      break;
    case kSecGeneral:
      if (!m.when) Note("WHEN expression must be specified in GENERAL: section");
      if (!m.message) Note("MESSAGE text must be specified in GENERAL: section");
      break;
    default:
      break;
  }
}

// Reads an input node name: its pin, or null after a report.
DigInPin* ReadInputNode(ConstraintCtx& c, const char* missing, const char* endMessage) {
  // endMessage is for nodes in a counted list, where running out means too few were given;
  // otherwise missing names the absent item. The lookup uses the prefixed name, not the token as
  // written, because it is compared with the full name of the pin's node.
  if (!NextTokenInside()) {
    if (endMessage) ReportError(0, endMessage);
    else ReportMissing(0, missing);
    return nullptr;
  }
  PrefixToken();
  DigInPin* pin = nullptr;
  if (!DigFindInPin(gSymtab.prefixedToken.c_str(), c.dev, &pin)) {
    ReportError(0, "Must be an input node");
    return nullptr;
  }
  return pin;
}

bool ReadCount(int* count) {
  if (!NextTokenInside()) {
    ReportMissing(0, "number of nodes");
    return false;
  }
  if (TokenToInt() != 0) return false;
  *count = static_cast<int>(gTok.intResult);
  return true;
}

// One time keyword (actions 7 to 15).
bool ReadTime(ConstraintCtx& c, int action) {
  DigCheck* k = c.check;
  CheckMarks& m = c.marks;
  // Ties together the mark, value and expression of one half, so that setup, release and hold
  // times share the code below the switch. For release times lo stands for the LH edge and hi for
  // HL.
  struct Half {
    bool* mark;
    float* value;
    ExpRecord** expr;
  };
  Half lo{}, hi{};
  const char* repeat = nullptr;
  bool both = false;
  // The short form counts as both halves. SETUPTIME after SETUPTIME_LO is a repeat, and so is
  // SETUPTIME_HI after SETUPTIME, while _LO followed by _HI is accepted because each half has its
  // own mark.
  switch (action) {
    case 7: case 8: case 9:
      lo = {&m.setupLo, &k->setupLo, &k->setupLoExpr};
      hi = {&m.setupHi, &k->setupHi, &k->setupHiExpr};
      both = action == 7;
      repeat = action == 7 ? ((m.setupLo || m.setupHi) ? "A SETUPTIME was previously specified" : nullptr)
               : action == 8 ? (m.setupLo ? "A LO SETUPTIME was previously specified" : nullptr)
                             : (m.setupHi ? "A HI SETUPTIME was previously specified" : nullptr);
      break;
    case 10: case 11: case 12:
      lo = {&m.releaseLH, &k->releaseLH, &k->releaseLHExpr};
      hi = {&m.releaseHL, &k->releaseHL, &k->releaseHLExpr};
      both = action == 10;
      repeat = action == 10 ? ((m.releaseLH || m.releaseHL) ? "A RELEASETIME was previously specified" : nullptr)
               : action == 11 ? (m.releaseLH ? "A LH RELEASETIME was previously specified" : nullptr)
                              : (m.releaseHL ? "A HL RELEASETIME was previously specified" : nullptr);
      break;
    default:
      lo = {&m.holdLo, &k->holdLo, &k->holdLoExpr};
      hi = {&m.holdHi, &k->holdHi, &k->holdHiExpr};
      both = action == 13;
      repeat = action == 13 ? ((m.holdLo || m.holdHi) ? "A HOLDTIME was previously specified" : nullptr)
               : action == 14 ? (m.holdLo ? "A LO HOLDTIME was previously specified" : nullptr)
                              : (m.holdHi ? "A HI HOLDTIME was previously specified" : nullptr);
      break;
  }
  // Tested before the value is read, so a repeated keyword can't overwrite the time already
  // stored.
  if (repeat) return ReportError(0, repeat);
  const bool second = action == 9 || action == 12 || action == 15;
  Half& first = second ? hi : lo;
  if (!ReadValue(first.value, first.expr)) return false;
  *first.mark = true;
  // One value serves both halves. The expression is shared by taking a second reference, because
  // FreeDigBody releases the two pointers separately; a plain pointer copy would release the
  // record once too often.
  if (both) {
    *hi.value = *lo.value;
    ExpRelease(*hi.expr);
    *hi.expr = ExpAddRef(*lo.expr);
    *hi.mark = true;
  }
  if (action >= 7 && action <= 9) c.setupGiven = true;
  return true;
}

// PINDLY: the affects mode a NODE gives (no AFFECTS keyword given).
void NodeAffects(ConstraintCtx& c, DigInPin* pin, bool width) {
  DigCheck* k = c.check;
  // The position decides. With 4 data inputs and 2 enables, a NODE at position 2 affects output 2
  // alone; position 5 is an enable and affects no output for WIDTH: but all outputs for FREQ:;
  // position 6 is a reference input and affects all. The earlier list is freed first, because NODE
  // may be given again in the same check.
  const int pos = PinPosition(c.dev, pin);
  MemFree(k->affects);
  k->affects = nullptr;
  k->affectsCount = 0;
  if (pos < c.dataInputs) {
    k->affectsMode = kAffectsData;
    k->affects = static_cast<std::uint8_t*>(MemAlloc(1));
    k->affects[0] = static_cast<std::uint8_t>(pos);
    k->affectsCount = 1;
  } else if (width && pos < c.dataInputs + c.enables) {
    k->affectsMode = kAffectsNone;
  } else {
    k->affectsMode = kAffectsAll;
  }
}

bool NewCheck(ConstraintCtx& c, int type, int section) {
  // The check joins the list as soon as its section opens, before any of its keywords are read, so
  // a section that later fails is still owned by the body and freed with it. Starting with fresh
  // marks keeps the keywords of the previous check from counting for this one.
  DigCheck* k = AddConstraintCheck(c.head, c.tail, type);
  c.check = k;
  c.section = section;
  c.marks = CheckMarks{};
  if (type == kCheckSetupHold) c.setupGiven = false;
  if (c.inPindly) k->affectsMode = type == kCheckGeneral ? kAffectsNone : kAffectsData;
  if (type == kCheckSetupHold) {
    // One bit per input pin, rounded up to whole words: 32 inputs give 31 / 32 + 1 = 1 word, 33
    // give 2. DATA sets bits with |=, so this code relies on MemAlloc returning cleared memory.
    k->maskWords = (c.dev->inCount - 1) / 32 + 1;
    const std::size_t bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(k->maskWords);
    k->dataMask = static_cast<std::uint32_t*>(MemAlloc(bytes));
    k->engineMask = static_cast<std::uint32_t*>(MemAlloc(bytes));
  }
  return true;
}

// One action; false after a report that skipped the statement.
bool DoAction(ConstraintCtx& c, int action) {
  // k is null before the first check section and inside BOOLEAN:. Keywords bound to a section may
  // use it untested, since LookupAction accepts them only while NewCheck's section is current;
  // WHEN, MESSAGE, ERRORLIMIT and the AFFECTS keywords are accepted in any section and have to
  // test it themselves.
  DigCheck* k = c.check;
  CheckMarks& m = c.marks;
  switch (action) {
    case 1:
      return ReadValue(&c.dev->ioLevel, &c.dev->ioLevelExpr);
    case 2:
      c.section = kSecBool;
      c.check = nullptr;
      return true;
    case 3: {
      if (IsExprTok()) return ReportError(0, "Expecting temporary");
      PrefixToken();
      // Copied now because reading the expression moves the token on. The name is entered as a
      // symbol only after encoding, so a temporary can be used by later expressions but not by the
      // one that defines it.
      const std::string name = gSymtab.prefixedToken;
      if (!NextTokenInside()) return ReportMissing(0, "BOOLEAN expression");
      if (!IsExprTok()) {
        ReportHelp(0);
        return ReadinErrorExpression();
      }
      ExpRecord* e = Encode(kExpBoolean, c.syms);
      if (!e) return false;
      DigAssignment* a = AddAssignment(c.head, c.tail, kAssignBool, e, nullptr);
      AddLocalSym(c.syms, name.c_str(), kLocalBoolTemp, a->value);
      return true;
    }
    case 4: return NewCheck(c, kCheckSetupHold, kSecSetupHold);
    case 16: return NewCheck(c, kCheckWidth, kSecWidth);
    case 20: return NewCheck(c, kCheckFreq, kSecFreq);
    case 24: return NewCheck(c, kCheckGeneral, kSecGeneral);
    case 5: {
      if (m.clock) return ReportError(0, "CLOCK already specified");
      if (!NextTokenInside() || (!KeyIs("LH") && !KeyIs("HL")))
        return ReportError(0, "Expecting \"LH\" or \"HL\" edge for clock signal");
      k->clockEdge = KeyIs("LH") ? kClockLH : kClockHL;
      DigInPin* pin = ReadInputNode(c, "clock node", nullptr);
      if (!pin) return false;
      k->clock = pin;
      m.clock = true;
      return true;
    }
    case 6: {
      if (m.data) return ReportError(0, "DATA nodes already specified");
      int count = 0;
      if (!ReadCount(&count)) return false;
      if (count > c.dev->inCount) return ReportError(0, "Too many nodes");
      // In PINDLY, until an AFFECTS keyword appears, each DATA node also names the output it
      // affects: data input i belongs to output i. The two arrays are parallel to the DATA list,
      // entry by entry.
      const bool keep = c.inPindly && m.affectsKeyword == 0;
      if (keep && count > 0) {
        MemFree(k->dataNodes);
        MemFree(k->affects);
        k->dataNodes = static_cast<std::int32_t*>(MemAlloc(sizeof(std::int32_t) * static_cast<std::size_t>(count)));
        k->affects = static_cast<std::uint8_t*>(MemAlloc(static_cast<std::size_t>(count)));
        k->affectsCount = count;
      }
      for (int i = 0; i < count; ++i) {
        DigInPin* pin = ReadInputNode(c, nullptr, "Too few DATA nodes specified");
        if (!pin) return false;
        // Position 35 sets bit 3 of word 1. With 8 data inputs, the DATA nodes at positions 3 and
        // 10 give affects entries 3 and kAffectsNoOutput, because an enable or reference input has
        // no output of its own.
        const int pos = PinPosition(c.dev, pin);
        k->dataMask[pos / 32] |= 1u << (pos % 32);
        if (keep) {
          k->dataNodes[i] = pin->node ? pin->node->number : 0;
          k->affects[i] = pos < c.dataInputs ? static_cast<std::uint8_t>(pos) : kAffectsNoOutput;
        }
      }
      // Set only after the whole list has been read; a later AFFECTS compares its own count with
      // this one.
      k->dataCount = count;
      m.data = true;
      return true;
    }
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
      return ReadTime(c, action);
    case 17: case 21: {
      DigInPin* pin = ReadInputNode(c, "node", nullptr);
      if (!pin) return false;
      k->node = pin;
      m.node = true;
      if (c.inPindly && m.affectsKeyword == 0) NodeAffects(c, pin, action == 17);
      return true;
    }
    case 18:
      if (!ReadValue(&k->minHigh, &k->minHighExpr)) return false;
      m.minHigh = true;
      return true;
    case 19:
      if (!ReadValue(&k->minLow, &k->minLowExpr)) return false;
      m.minLow = true;
      return true;
    case 22:
      if (!ReadValue(&k->minFreq, &k->minFreqExpr)) return false;
      m.minFreq = true;
      return true;
    case 23:
      if (!ReadValue(&k->maxFreq, &k->maxFreqExpr)) return false;
      m.maxFreq = true;
      return true;
    case 25: {
      if (!k) return ReportError(0, "Keyword not allowed in this context");
      if (!NextTokenInside() || !IsExprTok()) return ReportError(0, "Expecting BOOLEAN expression");
      ExpRecord* e = Encode(kExpBoolean, c.syms);
      if (!e) return false;
      // WHEN may be repeated in a check; the last expression stays and the earlier reference is
      // dropped. The release comes after the encoding, so a failed expression leaves the old one
      // in place.
      ExpRelease(k->when);
      k->when = e;
      m.when = true;
      return true;
    }
    case 26: {
      if (!k) return ReportError(0, "Keyword not allowed in this context");
      if (!NextTokenInside() || (gTok.tokenClass != kClassQuote && !IsExprTok()))
        return ReportError(0, "Expecting text string or expression");
      if (gTok.tokenClass == kClassQuote) {
        TokenToText();
        k->messageText = gTok.textResult;
      } else {
        ReportHelp(0);
        // Unlike WHEN, a message expression is encoded without the body's local symbols, so it
        // can't refer to temporaries or input pins by name. The general error is added only while
        // the statement is still being read, that is, when the encoder has not ended it with a
        // report of its own.
        ExpRecord* e = ExpEncodeToken(Token(), kExpText);
        if (!e) {
          if (gTok.state == kStmtInside) ReadinErrorExpression();
          return false;
        }
        ExpRelease(k->messageExpr);
        k->messageExpr = e;
      }
      m.message = true;
      return true;
    }
    case 27:
      if (!k) return ReportError(0, "Keyword not allowed in this context");
      return ReadValue(&k->errorLimit, &k->errorLimitExpr);
    case 28: {
      if (!c.inPindly) return ReportError(0, "AFFECTS is only valid in Pindly device");
      if (!k) return ReportError(0, "Keyword not allowed in this context");
      if (m.affectsKeyword == 29) return ReportError(0, "AFFECTS_ALL was previously specified; use only one.");
      if (m.affectsKeyword == 30) return ReportError(0, "AFFECTS_NONE was previously specified; use only one.");
      // Recorded before the count is read. From here on DATA and NODE in this check no longer
      // derive affected outputs, and the other two AFFECTS keywords are refused.
      m.affectsKeyword = 28;
      k->affectsMode = kAffectsList;
      int count = 0;
      if (!ReadCount(&count)) return false;
      if (c.setupGiven && count != k->dataCount) return ReportError(0, "AFFECTS (count) must match DATA (count)");
      // Replaces the list that DATA or NODE may have derived earlier in the same check. A count of
      // 0 leaves a null list.
      MemFree(k->affects);
      k->affects = count > 0 ? static_cast<std::uint8_t*>(MemAlloc(static_cast<std::size_t>(count))) : nullptr;
      k->affectsCount = count;
      for (int i = 0; i < count; ++i) {
        if (!NextTokenInside()) return ReportError(0, "Too few output nodes specified");
        PrefixToken();
        int pos = -1;
        // Takes the first output on the named node whether or not it has an assignment.
        // DigFindOutPin would prefer an unassigned one, so its answer would depend on how much of
        // the body has been read.
        for (int o = 0; o < c.dev->outCount && pos < 0; ++o)
          if (SameKeyword(NodeName(c.dev->outPins[o].node), gSymtab.prefixedToken.c_str())) pos = o;
        if (pos < 0) return ReportError(0, "Must be an output node");
        k->affects[i] = static_cast<std::uint8_t>(pos);
      }
      return true;
    }
    case 29: case 30: {
      const bool all = action == 29;
      if (!c.inPindly)
        return ReportError(0, all ? "AFFECTS_ALL is only valid in Pindly device" : "AFFECTS_NONE is only valid in Pindly device");
      if (!k) return ReportError(0, "Keyword not allowed in this context");
      if (all && m.affectsKeyword == 30) return ReportError(0, "AFFECTS_NONE was previously specified; use only one.");
      if (!all && m.affectsKeyword == 29) return ReportError(0, "AFFECTS_ALL was previously specified; use only one.");
      if (m.affectsKeyword == 28) return ReportError(0, "AFFECTS was previously specified; use only one.");
      m.affectsKeyword = action;
      k->affectsMode = all ? kAffectsAll : kAffectsNone;
      return true;
    }
    default:
      return true;
  }
}

// --- PINDLY reading ---------------------------------------------------------------------

struct PinDlyCtx {
  DigDevice* dev;
  // The device's inputs stand in this order: n data inputs, one for each output, then e enables,
  // then the reference inputs. Positions are compared with n and n + e throughout.
  int n, e, r;
  ExpLocalSyms syms;
  DigBodyItem* head = nullptr;
  DigBodyItem* tail = nullptr;
};

bool IsConstraintSection(const std::string& key) {
  return SameKeyword(key.c_str(), "SETUP_HOLD:") || SameKeyword(key.c_str(), "WIDTH:") ||
         SameKeyword(key.c_str(), "FREQ:") || SameKeyword(key.c_str(), "GENERAL:");
}

// A parameter that the device line did not give counts as 0, so a device without an enable count
// has no enables and TRISTATE: is refused.
int Param(DigDevice* dev, int i) { return i < dev->paramCount ? static_cast<int>(DigParams(dev)[i]) : 0; }

}  // namespace

// The encoder does not say which expression type it is encoding (a boolean
// condition holds digital arguments, CHANGED(node, t)); it checks the kind
// it gets against that type itself, so the first symbol of the name is
// handed over whatever its kind.
int FindLocalSymForEncoder(ExpLocalSyms* syms, const char* name, ExpOperand* out) {
  // A null list is allowed and finds nothing. The operand receives the kind twice, in its own
  // field and inside the reference copied into its payload.
  DigLocalSym* s = nullptr;
  for (DigLocalSym* t = syms ? syms->head : nullptr; t && !s; t = t->link)
    if (SameKeyword(t->name, name)) s = t;
  if (!s) return 0;
  out->kind = static_cast<std::int16_t>(s->kind);
  DigLocalRef ref{s->target, s->kind};
  std::memcpy(out->raw, &ref, sizeof ref);
  return 1;
}


// --- value slots --------------------------------------------------------------------

DigStateRecord* DigAssignState(DigAssignment* a) { return reinterpret_cast<DigStateRecord*>(a->value); }
// The slot is raw storage whose use depends on the assignment's valueType. This view belongs to
// boolean temporaries; DigAssignState is the one for digital values.
int* DigAssignBool(DigAssignment* a) { return reinterpret_cast<int*>(a->value); }

// --- records ---------------------------------------------------------------------------

void AddLocalSym(ExpLocalSyms* list, const char* name, int kind, void* target) {
  // Other kinds are refused before anything is allocated, so an internal error leaves the list as
  // it was. The name is copied, and callers may therefore pass temporary strings; the target is
  // only pointed to.
  if (kind != kLocalBoolTemp && kind != kLocalLogicValue && kind != kLocalInputPin) {
    ReportHelp(0);
    SimError(0x005, "Unknown data type in AddLocalSym");
    return;
  }
  auto* s = static_cast<DigLocalSym*>(MemAlloc(sizeof(DigLocalSym)));
  const std::size_t n = std::strlen(name);
  s->name = static_cast<char*>(MemAlloc(n + 1));
  std::memcpy(s->name, name, n + 1);
  s->kind = kind;
  s->target = target;
  if (list->tail) list->tail->link = s;
  else list->head = s;
  list->tail = s;
}

DigLocalSym* FindLocalSym(const ExpLocalSyms* list, const char* name, int exprMode) {
  if (!list || !name) return nullptr;
  for (DigLocalSym* s = list->head; s; s = s->link) {
    // Digital expressions see logic values and input pins, boolean ones see only boolean
    // temporaries, and other modes see no local symbols. A hidden symbol does not end the search,
    // so a visible one with the same name further on is still found.
    const bool visible = exprMode == kExpDigital   ? (s->kind == kLocalLogicValue || s->kind == kLocalInputPin)
                         : exprMode == kExpBoolean ? s->kind == kLocalBoolTemp
                                                   : false;
    if (visible && SameKeyword(s->name, name)) return s;
  }
  return nullptr;
}

void FreeLocalSyms(ExpLocalSyms* list) {
  if (!list) return;
  // Frees the symbols and their names but not the targets, which belong to the device's pins or to
  // the body's assignments. The list is left empty and can be used again.
  while (list->head) {
    DigLocalSym* next = list->head->link;
    MemFree(list->head->name);
    MemFree(list->head);
    list->head = next;
  }
  list->tail = nullptr;
}

DigAssignment* AddAssignment(DigBodyItem** head, DigBodyItem** tail, int kind, ExpRecord* expr, DigOutPin* out) {
  // Tested before the expression is taken over: on this path the caller still owns it. After
  // success the assignment holds the caller's reference and FreeDigBody releases it.
  if (kind < kAssignTemp || kind > kAssignDelay) {
    ReportHelp(0);
    SimError(0x005, "Unknown assignment type in AddAssignment");
    return nullptr;
  }
  auto* a = static_cast<DigAssignment*>(MemAlloc(sizeof(DigAssignment)));
  a->cls = kDigBodyAssign;
  a->kind = static_cast<std::uint8_t>(kind);
  a->valueType = kind == kAssignBool ? kExpBoolean : kind == kAssignDelay ? kExpDelay : kExpDigital;
  a->expr = expr;
  // Only outputs and delays keep a pin. For temporaries the argument is ignored, so passing one
  // has no effect.
  a->target = (kind == kAssignOutput || kind == kAssignDelay) ? out : nullptr;
  if (*tail) (*tail)->link = a;
  else *head = a;
  *tail = a;
  return a;
}

DigCheck* AddConstraintCheck(DigBodyItem** head, DigBodyItem** tail, int type) {
  // Only the fields that differ from zero are set; the null link, expressions and arrays rely on
  // cleared memory from MemAlloc. The error limit starts at -1 and keeps that value unless
  // ERRORLIMIT gives another.
  auto* k = static_cast<DigCheck*>(MemAlloc(sizeof(DigCheck)));
  k->cls = kDigBodyCheck;
  k->type = static_cast<std::uint8_t>(type);
  k->errorLimit = -1.0f;
  if (*tail) (*tail)->link = k;
  else *head = k;
  *tail = k;
  return k;
}

void FreeDigBody(DigBodyItem* list) {
  while (list) {
    DigBodyItem* next = list->link;
    // The class tag decides the cast, and whatever is not an assignment is taken to be a check, so
    // a third item class needs its own branch. ExpRelease drops one reference, which lets an
    // expression shared by several delays or by two time halves live until its last user is freed.
    if (list->cls == kDigBodyAssign) {
      ExpRelease(static_cast<DigAssignment*>(list)->expr);
    } else {
      auto* k = static_cast<DigCheck*>(list);
      ExpRecord* exprs[] = {k->when, k->messageExpr, k->errorLimitExpr, k->setupLoExpr, k->setupHiExpr,
                            k->holdLoExpr, k->holdHiExpr, k->releaseLHExpr, k->releaseHLExpr,
                            k->minHighExpr, k->minLowExpr, k->minFreqExpr, k->maxFreqExpr};
      for (ExpRecord* e : exprs) ExpRelease(e);
      MemFree(k->affects);
      MemFree(k->dataMask);
      MemFree(k->engineMask);
      MemFree(k->dataNodes);
    }
    MemFree(list);
    list = next;
  }
}

// --- pins -------------------------------------------------------------------------------

int DigFindOutPin(const char* name, DigDevice* dev, DigOutPin** out) {
  // Several outputs may share a node. With two on one node, the first search gives pin 0, and once
  // that is assigned the next gives pin 1. When both are assigned the last match is returned with
  // its flag set, so the caller can report too many assignments and not an unknown name.
  DigOutPin* last = nullptr;
  for (int i = 0; i < dev->outCount; ++i) {
    DigOutPin* p = &dev->outPins[i];
    if (!SameKeyword(NodeName(p->node), name)) continue;
    if (!(p->flags & kDigOutAssigned)) {
      *out = p;
      return 1;
    }
    last = p;
  }
  if (!last) return 0;
  *out = last;
  return 1;
}

int DigFindInPin(const char* name, DigDevice* dev, DigInPin** out) {
  return DigFindPinInRange(name, dev->inPins, dev->inCount, out);
}

int DigFindPinInRange(const char* name, DigInPin* first, int count, DigInPin** out) {
  for (int i = 0; i < count; ++i) {
    if (SameKeyword(NodeName(first[i].node), name)) {
      *out = &first[i];
      return 1;
    }
  }
  return 0;
}

// --- readers ---------------------------------------------------------------------------

void LogicExpRead(DigDevice* dev) {
  ExpLocalSyms syms;
  DigBodyItem* head = nullptr;
  DigBodyItem* tail = nullptr;
  EnterInputs(dev, &syms);
  bool ok = true;
  bool inLogic = false;
  // Set between a target and its expression. If the statement ends there, the loop stops with ok
  // still true and the missing expression is reported after it.
  bool pendingTarget = false;
  while (ok && NextTokenInside()) {
    if (!inLogic) {
      if (KeyIs("LOGIC:")) {
        inLogic = true;
        continue;
      }
      bool failed = false;
      if (HeaderKeyword(dev, &failed)) {
        ok = !failed;
        continue;
      }
      ok = ReportError(0, "Expecting IO_LEVEL, MNTYMXDLY, or LOGIC:");
      break;
    }
    // LOGIC: may be repeated inside the section and is skipped; without this test it would be
    // taken for the name of a temporary.
    if (KeyIs("LOGIC:")) continue;
    if (IsExprTok()) {
      ok = ReportError(0, "Expecting output node or temporary");
      break;
    }
    PrefixToken();
    // Two forms are needed: the prefixed name for finding the pin and entering the symbol, and the
    // written one for the message, so that the user sees the name as it stands in the circuit
    // file.
    const std::string written = Token();
    const std::string name = gSymtab.prefixedToken;
    DigOutPin* pin = nullptr;
    int kind = kAssignTemp;
    if (DigFindOutPin(name.c_str(), dev, &pin)) {
      if (pin->flags & kDigOutAssigned) {
        ok = ErrorName("Too many assignments to output \"%s\"", written.c_str());
        break;
      }
      kind = kAssignOutput;
    }
    pendingTarget = true;
    if (!NextTokenInside()) break;
    pendingTarget = false;
    if (!IsExprTok()) {
      ReportHelp(0);
      ok = ReadinErrorExpression();
      break;
    }
    ExpRecord* e = Encode(kExpDigital, &syms);
    if (!e) {
      ok = false;
      break;
    }
    // Marked only once the expression is valid, so an output never counts as assigned without an
    // assignment in the list.
    if (kind == kAssignOutput) pin->flags |= kDigOutAssigned;
    DigAssignment* a = AddAssignment(&head, &tail, kind, e, kind == kAssignOutput ? pin : nullptr);
    // Outputs are entered too, not only temporaries, so a later expression can use the value of an
    // output. Entering the name after encoding keeps an expression from finding its own slot.
    AddLocalSym(&syms, name.c_str(), kLocalLogicValue, a->value);
  }
  // Completeness is checked only for a body read without error; after a failure the remaining
  // outputs would be reported as missing merely because reading stopped early.
  if (ok) {
    if (pendingTarget) {
      ReportMissing(0, "expression");
    } else {
      for (int i = 0; i < dev->outCount; ++i)
        if (!(dev->outPins[i].flags & kDigOutAssigned))
          ReportMissingPin("Missing assignment to output \"%s\"", &dev->outPins[i]);
    }
  }
  // Attached after an error as well, so the part already read has an owner. The symbols can go
  // now, because the encoded operands point at pins and value slots, not at the symbols.
  DigAttach(dev, kDigAttachBody) = head;
  FreeLocalSyms(&syms);
}

void PinDlyRead(DigDevice* dev) {
  PinDlyCtx c{dev, dev->outCount, Param(dev, 1), Param(dev, 2), {}, nullptr, nullptr};
  EnterInputs(dev, &c.syms);
  // Data and enable inputs are evaluated late, while the reference inputs are not scheduled at
  // all. ConstraintRead changes this for the reference inputs when the body contains a constraint
  // section.
  for (int i = 0; i < dev->inCount; ++i)
    dev->inPins[i].flags |= i < c.n + c.e ? kDigInLateEval : kDigInNoSchedule;
  enum { kNone, kBool, kDelay } section = kNone;
  DigInPin* enable = nullptr;
  std::uint8_t enableLow = 0;
  bool ok = true;
  bool pendingBool = false;
  std::string boolName;
  std::vector<DigOutPin*> targets;
  while (ok) {
    if (!NextTokenInside()) break;
    const std::string key = KeyTok();
    if (SameKeyword(key.c_str(), "BOOLEAN:")) {
      section = kBool;
      continue;
    }
    if (SameKeyword(key.c_str(), "PINDLY:")) {
      section = kDelay;
      // A plain PINDLY: section cancels the enable of an earlier TRISTATE:, so its delays are
      // stored with a null enable. Targets still waiting for an expression are dropped, and their
      // outputs are later reported as having no delay.
      enable = nullptr;
      enableLow = 0;
      targets.clear();
      continue;
    }
    if (SameKeyword(key.c_str(), "TRISTATE:")) {
      if (c.e == 0) {
        ok = ReportError(0, "TRISTATE: not allowed when no enable pins are specified");
        break;
      }
      if (!NextTokenInside() || !KeyIs("ENABLE")) {
        ok = ReportError(0, "Expecting ENABLE LO|HI <node>");
        break;
      }
      if (!NextTokenInside() || (!KeyIs("LO") && !KeyIs("HI"))) {
        ok = ReportError(0, "Expecting LO or HI");
        break;
      }
      enableLow = KeyIs("LO") ? kAssignEnableLow : 0;
      if (!NextTokenInside()) {
        ok = ReportMissing(0, "enable nodename");
        break;
      }
      PrefixToken();
      // Only the e pins behind the data inputs are searched, so the name of a data or reference
      // input is refused even though it is an input of this device.
      if (!DigFindPinInRange(gSymtab.prefixedToken.c_str(), &dev->inPins[c.n], c.e, &enable)) {
        ok = ReportError(0, "Must be an enable node");
        break;
      }
      section = kDelay;
      targets.clear();
      continue;
    }
    if (IsConstraintSection(key)) {
      // The section keyword is given back so that ConstraintRead finds it as its first token and
      // looks it up itself. A BOOLEAN: section met in there stays with ConstraintRead, but its
      // temporaries go into the same symbol list and are visible to the delays that follow.
      HandBack();
      int end = 0;
      ConstraintRead(dev, 1, &end, &c.head, &c.tail, &c.syms);
      if (end) break;
      // ConstraintRead comes back with the statement still open only after handing back PINDLY: or
      // TRISTATE:, which sets the section again on the next pass.
      section = kNone;
      if (!StatementOpen()) {
        ok = false;  // an error ended the statement
        break;
      }
      continue;
    }
    if (section == kNone) {
      bool failed = false;
      if (HeaderKeyword(dev, &failed)) {
        ok = !failed;
        continue;
      }
      ok = ReportError(0, "Expecting IO_LEVEL, MNTYMXDLY, BOOLEAN:, PINDLY: or TRISTATE:");
      break;
    }
    if (section == kBool) {
      if (IsExprTok()) {
        ok = ReportError(0, "Expecting BOOLEAN target");
        break;
      }
      PrefixToken();
      boolName = gSymtab.prefixedToken;
      pendingBool = true;
      if (!NextTokenInside()) break;
      pendingBool = false;
      if (!IsExprTok()) {
        ReportHelp(0);
        ok = ReadinErrorExpression();
        break;
      }
      ExpRecord* e = Encode(kExpBoolean, &c.syms);
      if (!e) {
        ok = false;
        break;
      }
      DigAssignment* a = AddAssignment(&c.head, &c.tail, kAssignBool, e, nullptr);
      AddLocalSym(&c.syms, boolName.c_str(), kLocalBoolTemp, a->value);
      continue;
    }
    // Delay statement.
    if (!IsExprTok()) {
      PrefixToken();
      DigOutPin* pin = nullptr;
      if (!DigFindOutPin(gSymtab.prefixedToken.c_str(), dev, &pin)) {
        ok = ReportError(0, "target of assignment must be output node");
        break;
      }
      // Names are collected until an expression arrives, and that expression then applies to all
      // of them. The limit is tested before adding, so 16 targets are accepted and the 17th is
      // reported.
      if (static_cast<int>(targets.size()) >= kMaxDelayTargets) {
        char text[120];
        std::snprintf(text, sizeof text, "Maximum number of targets (%d) exceeded", kMaxDelayTargets);
        ok = ReportError(0, text);
        break;
      }
      targets.push_back(pin);
      continue;
    }
    if (targets.empty()) {
      ok = ReportError(0, "Expecting output node");
      break;
    }
    ExpRecord* e = Encode(kExpDelay, &c.syms);
    if (!e) {
      ok = false;
      break;
    }
    bool first = true;
    for (DigOutPin* pin : targets) {
      if (pin->flags & kDigOutAssigned) {
        // Encode returned one reference, which the first assignment takes over; each further
        // target adds its own. If the first target is refused nobody owns the expression yet and
        // it is released here; for a later target the assignments already made keep it.
        if (first) ExpRelease(e);
        ok = ErrorName("Too many assignments to output \"%s\"", NodeName(pin->node));
        break;
      }
      pin->flags |= kDigOutAssigned;
      DigAssignment* a = AddAssignment(&c.head, &c.tail, kAssignDelay, first ? e : ExpAddRef(e), pin);
      a->enable = enable;
      a->flags = enableLow;
      first = false;
    }
    targets.clear();
  }
  if (ok) {
    if (pendingBool) {
      ReportMissing(0, "expression");
    } else {
      // Outputs named without an expression behind them are caught here as well, because the flag
      // is set only when a delay is actually stored.
      for (int i = 0; i < dev->outCount; ++i)
        if (!(dev->outPins[i].flags & kDigOutAssigned))
          ReportMissingPin("Missing delay for output \"%s\"", &dev->outPins[i]);
    }
  }
  DigAttach(dev, kDigAttachBody) = c.head;
  FreeLocalSyms(&c.syms);
}

// The caller learns three outcomes: *endFlag is 1 when the statement ended normally; otherwise it
// is 0, and StatementOpen tells a handed-back section keyword from an error. head, tail and syms
// are used only inside PINDLY, so a constraint device on its own may pass null for them.
void ConstraintRead(DigDevice* dev, int insidePindly, int* endFlag, DigBodyItem** head, DigBodyItem** tail,
                    ExpLocalSyms* syms) {
  ConstraintCtx c;
  c.dev = dev;
  c.inPindly = insidePindly != 0;
  ExpLocalSyms own;
  DigBodyItem* ownHead = nullptr;
  DigBodyItem* ownTail = nullptr;
  if (c.inPindly) {
    c.head = head;
    c.tail = tail;
    c.syms = syms;
    c.dataInputs = dev->outCount;
    c.enables = Param(dev, 1);
    // Reference inputs are the last refs pins. PinDlyRead had excluded them from scheduling; a
    // constraint has to see them change, so that flag is removed and they are evaluated late like
    // the other inputs.
    const int refs = Param(dev, 2);
    for (int i = dev->inCount - refs; i < dev->inCount; ++i)
      dev->inPins[i].flags = static_cast<std::uint8_t>((dev->inPins[i].flags & ~kDigInNoSchedule) | kDigInLateEval);
    dev->flags |= kDigDevPinDlyConstraint;
  } else {
    c.head = &ownHead;
    c.tail = &ownTail;
    c.syms = &own;
    EnterInputs(dev, &own);
  }
  if (endFlag) *endFlag = 0;
  for (;;) {
    if (!NextTokenInside()) {
      // These states mean that the statement ran out in the normal way, so the last section still
      // needs its completeness check. In other states, as after an error, the check would only add
      // follow-on reports.
      if (gTok.state == kStmtEnded || gTok.state == kStmtEndOfInput || gTok.state == kStmtNewLine) {
        CheckSectionLeft(c, false);
        if (endFlag) *endFlag = 1;
      }
      break;
    }
    const std::string key = KeyTok();
    const int action = LookupAction(c.section, key);
    if (action == -1) {
      ReportError(0, "Keyword not allowed in this context");
      break;
    }
    if (action == -2) {
      ReportError(0, "Invalid keyword");
      break;
    }
    // These actions open a new section, so the old one is checked before DoAction replaces the
    // section and its marks. The first keyword leaves kSecNone, for which nothing is required.
    if (action == 2 || action == 4 || action == 16 || action == 20 || action == 24) CheckSectionLeft(c, false);
    if (action == 31) {
      CheckSectionLeft(c, false);
      HandBack();
      break;
    }
    if (!DoAction(c, action)) break;
  }
  // Only a constraint device on its own owns the list and symbols built here. Inside PINDLY they
  // belong to PinDlyRead, which goes on using them and attaches the list at the end.
  if (!c.inPindly) {
    DigAttach(dev, kDigAttachBody) = ownHead;
    FreeLocalSyms(&own);
  }
}

// --- copy mode ------------------------------------------------------------------------------

namespace {

bool IsNameChar(int c) {
  // Operator characters such as + - * / count as part of a name, so "A+B" is looked up as one name
  // and matches neither A nor B. Blanks, commas, parentheses and & end a name.
  return std::isalnum(c) || c == '#' || c == '$' || c == '\'' || c == '*' || c == '+' || c == '-' || c == '/' ||
         c == '[' || c == ']' || c == '_';
}

std::string Marked(const std::string& name, int count, char** names) {
  for (int i = 0; i < count; ++i) {
    // The mark is the index of the first matching entry followed by '#', so the third name becomes
    // "2#". Null entries are passed over, and a name that is not in the list stays as written.
    if (names[i] && SameKeyword(name.c_str(), names[i])) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "%1d%c", i, '#');
      return buf;
    }
  }
  return name;
}

// Current token marked as a node and written.
void WriteMarked(int count, char** names) {
  SubcktNodeRef(count, names);
  WriteToken();
}

// Copies a value token after a keyword; false after "Missing value".
bool CopyValue() {
  if (!NextTokenInside()) return ReportMissing(0, "value");
  WriteToken();
  return true;
}

// Copies an expression token with names marked.
bool CopyExpr(int count, char** names) {
  if (!IsExprTok()) {
    ReportHelp(0);
    return ReadinErrorExpression();
  }
  return ExprCopyMarked(count, names) != 0;
}

// Copies the header keywords (IO_LEVEL, MNTYMXDLY, KAVRO and a value); false
// when the token is not one.
bool CopyHeaderKeyword(bool* failed) {
  *failed = false;
  if (KeyIs("IO_LEVEL") || KeyIs("MNTYMXDLY") || KeyIs("KAVRO")) {
    WriteToken();
    *failed = !CopyValue();
    return true;
  }
  return false;
}

bool CopyModel(const char* what) {
  if (!NextTokenInside()) return ReportMissing(0, what);
  PrefixToken();
  WriteToken();
  return true;
}

// Copies an input node name (marked).
bool CopyNode(int count, char** names, const char* missing) {
  if (!NextTokenInside()) return ReportMissing(0, missing);
  WriteMarked(count, names);
  return true;
}

// Mirrors ConstraintCtx without the records: haveCheck stands for a non-null check, and dataCount
// for the count otherwise kept in it. There is no device here, so the copy can't test whether a
// name is an input, output or enable; those reports come when the copied text is read.
struct CopyCtx {
  int count;
  char** names;
  bool inPindly;
  int section = kSecNone;
  bool haveCheck = false;
  CheckMarks marks;
  bool setupGiven = false;
  int dataCount = 0;
};

bool CopyCount(int* n) {
  if (!NextTokenInside()) return ReportMissing(0, "number of nodes");
  // The number is converted before it is written, so a token that is not a valid count never
  // reaches the expansion file.
  if (TokenToInt() != 0) return false;
  *n = static_cast<int>(gTok.intResult);
  WriteToken();
  return true;
}

bool CopyAction(CopyCtx& c, int action) {
  CheckMarks& m = c.marks;
  auto newCheck = [&](int section) {
    WriteKey();
    c.section = section;
    c.haveCheck = true;
    c.marks = CheckMarks{};
    if (section == kSecSetupHold) {
      c.setupGiven = false;
      c.dataCount = 0;
    }
    return true;
  };
  switch (action) {
    case 1:
      WriteToken();
      return CopyValue();
    case 2:
      WriteKey();
      c.section = kSecBool;
      c.haveCheck = false;
      return true;
    case 3: {
      if (IsExprTok()) return ReportError(0, "Expecting temporary");
      WriteToken();
      if (!NextTokenInside()) return ReportMissing(0, "BOOLEAN expression");
      return CopyExpr(c.count, c.names);
    }
    case 4: return newCheck(kSecSetupHold);
    case 16: return newCheck(kSecWidth);
    case 20: return newCheck(kSecFreq);
    case 24: return newCheck(kSecGeneral);
    case 5:
      if (m.clock) return ReportError(0, "CLOCK already specified");
      WriteToken();
      if (!NextTokenInside() || (!KeyIs("LH") && !KeyIs("HL")))
        return ReportError(0, "Expecting \"LH\" or \"HL\" edge for clock signal");
      WriteToken();
      if (!CopyNode(c.count, c.names, "clock node")) return false;
      m.clock = true;
      return true;
    case 6: {
      if (m.data) return ReportError(0, "DATA nodes already specified");
      WriteToken();
      int n = 0;
      if (!CopyCount(&n)) return false;
      for (int i = 0; i < n; ++i) {
        if (!NextTokenInside()) return ReportError(0, "Too few DATA nodes specified");
        WriteMarked(c.count, c.names);
      }
      c.dataCount = n;
      m.data = true;
      return true;
    }
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: {
      bool* lo = action <= 9 ? &m.setupLo : action <= 12 ? &m.releaseLH : &m.holdLo;
      bool* hi = action <= 9 ? &m.setupHi : action <= 12 ? &m.releaseHL : &m.holdHi;
      // Actions 7 to 15 are three groups of three. Action 12 gives 5 % 3 = 2, the second half, and
      // entry 5 of the texts, the HL release time; action 13 gives 0, both halves of the hold
      // time. The order of the text table and the action numbers must stay in step.
      const int which = (action - 7) % 3;  // 0 both, 1 first half, 2 second half
      static const char* const kRepeats[9] = {
          "A SETUPTIME was previously specified",   "A LO SETUPTIME was previously specified",
          "A HI SETUPTIME was previously specified", "A RELEASETIME was previously specified",
          "A LH RELEASETIME was previously specified", "A HL RELEASETIME was previously specified",
          "A HOLDTIME was previously specified",    "A LO HOLDTIME was previously specified",
          "A HI HOLDTIME was previously specified"};
      const bool repeated = which == 0 ? (*lo || *hi) : which == 1 ? *lo : *hi;
      if (repeated) return ReportError(0, kRepeats[action - 7]);
      WriteToken();
      if (!CopyValue()) return false;
      if (which != 2) *lo = true;
      if (which != 1) *hi = true;
      if (action <= 9) c.setupGiven = true;
      return true;
    }
    case 17: case 21:
      WriteToken();
      if (!CopyNode(c.count, c.names, "node")) return false;
      m.node = true;
      return true;
    case 18: case 19: case 22: case 23:
      WriteToken();
      if (!CopyValue()) return false;
      (action == 18 ? m.minHigh : action == 19 ? m.minLow : action == 22 ? m.minFreq : m.maxFreq) = true;
      return true;
    case 25:
      if (!c.haveCheck) return ReportError(0, "Keyword not allowed in this context");
      WriteToken();
      if (!NextTokenInside() || !IsExprTok()) return ReportError(0, "Expecting BOOLEAN expression");
      if (!ExprCopyMarked(c.count, c.names)) return false;
      m.when = true;
      return true;
    case 26:
      if (!c.haveCheck) return ReportError(0, "Keyword not allowed in this context");
      WriteToken();
      if (!NextTokenInside() || (gTok.tokenClass != kClassQuote && !IsExprTok()))
        return ReportError(0, "Expecting text string or expression");
      // The message is written as it stands, even when it is an expression: names in it are not
      // replaced by marks. This fits the reader, which encodes message expressions without the
      // body's symbols.
      WriteToken();
      m.message = true;
      return true;
    case 27:
      if (!c.haveCheck) return ReportError(0, "Keyword not allowed in this context");
      WriteToken();
      return CopyValue();
    case 28: {
      if (!c.inPindly) return ReportError(0, "AFFECTS is only valid in Pindly device");
      if (!c.haveCheck) return ReportError(0, "Keyword not allowed in this context");
      if (m.affectsKeyword == 29) return ReportError(0, "AFFECTS_ALL was previously specified; use only one.");
      if (m.affectsKeyword == 30) return ReportError(0, "AFFECTS_NONE was previously specified; use only one.");
      m.affectsKeyword = 28;
      WriteToken();
      int n = 0;
      if (!CopyCount(&n)) return false;
      if (c.setupGiven && n != c.dataCount) return ReportError(0, "AFFECTS (count) must match DATA (count)");
      for (int i = 0; i < n; ++i) {
        if (!NextTokenInside()) return ReportError(0, "Too few output nodes specified");
        WriteMarked(c.count, c.names);
      }
      return true;
    }
    case 29: case 30: {
      const bool all = action == 29;
      if (!c.inPindly)
        return ReportError(0, all ? "AFFECTS_ALL is only valid in Pindly device" : "AFFECTS_NONE is only valid in Pindly device");
      if (!c.haveCheck) return ReportError(0, "Keyword not allowed in this context");
      if (all && m.affectsKeyword == 30) return ReportError(0, "AFFECTS_NONE was previously specified; use only one.");
      if (!all && m.affectsKeyword == 29) return ReportError(0, "AFFECTS_ALL was previously specified; use only one.");
      if (m.affectsKeyword == 28) return ReportError(0, "AFFECTS was previously specified; use only one.");
      m.affectsKeyword = action;
      WriteToken();
      return true;
    }
    default:
      return true;
  }
}

// Completeness of the copied section being left (the copy's own texts).
void CopySectionLeft(const CopyCtx& c) {
  // A temporary context with just these two members is enough, because CheckSectionLeft looks at
  // nothing else. If it ever needs more of the context, that has to be carried over here too.
  ConstraintCtx k;
  k.section = c.section;
  k.marks = c.marks;
  CheckSectionLeft(k, true);
}

}  // namespace

int ExprCopyMarked(int count, char** names) {
  const std::string in = Token();
  std::string out;
  std::string name;
  // State 0 is between names, 1 inside a name, 2 inside a quoted string, which is copied
  // untouched. With the names A and CLK, "{A & CHANGED(CLK,0)}" becomes "{0# & CHANGED(1#,0)}":
  // the blank ends A and the comma ends CLK, while CHANGED is kept because '(' follows it
  // directly.
  int state = 0;
  for (std::size_t i = 0;; ++i) {
    const int ch = i < in.size() ? static_cast<unsigned char>(in[i]) : 0;
    if (state == 0) {
      if (ch == 0) break;
      if (IsNameChar(ch)) {
        name.assign(1, static_cast<char>(ch));
        state = 1;
      } else {
        out += static_cast<char>(ch);
        if (ch == '"') state = 2;
      }
    } else if (state == 1) {
      // The loop runs one step past the text with ch 0, so a name or string still open at the end
      // is noticed. An expression token normally closes with its own delimiter, which would have
      // ended the name.
      if (ch == 0) return ReportError(0, "Bad expression");
      if (IsNameChar(ch)) {
        name += static_cast<char>(ch);
      } else if (ch == '(') {
        out += name;  // a function name stays as written
        out += '(';
        state = 0;
      } else {
        out += Marked(name, count, names);
        out += static_cast<char>(ch);
        state = 0;
      }
    } else {
      if (ch == 0) return ReportError(0, "Bad expression");
      out += static_cast<char>(ch);
      if (ch == '"') state = 0;
    }
  }
  // The rewritten text keeps the class of the token it replaces, so it still counts as an
  // expression token when it is written.
  const int cls = gTok.tokenClass;
  TokenSet(out.c_str());
  gTok.tokenClass = cls;
  WriteToken();
  return 1;
}

int LogicExpCopy(int count, char** names) {
  // The copy starts earlier in the statement than LogicExpRead: the two model names before the
  // body have to be written as well.
  if (!CopyModel("model")) return 0;
  if (!CopyModel("I/O Model")) return 0;
  bool inLogic = false;
  bool pendingTarget = false;
  while (NextTokenInside()) {
    if (!inLogic) {
      if (KeyIs("LOGIC:")) {
        WriteKey();
        inLogic = true;
        continue;
      }
      bool failed = false;
      if (CopyHeaderKeyword(&failed)) {
        if (failed) return 0;
        continue;
      }
      return ReportError(0, "Expecting IO_LEVEL, MNTYMXDLY, or LOGIC:");
    }
    if (KeyIs("LOGIC:")) {
      WriteKey();
      continue;
    }
    if (IsExprTok()) return ReportError(0, "Expecting output node or temporary");
    WriteMarked(count, names);
    pendingTarget = true;
    if (!NextTokenInside()) break;
    pendingTarget = false;
    if (!CopyExpr(count, names)) return 0;
  }
  // The only completeness test made here. Whether each output received an assignment depends on
  // the device's pins and is left to LogicExpRead.
  if (pendingTarget) return ReportMissing(0, "expression");
  return 1;
}

int PinDlyCopy(int count, char** names) {
  if (!CopyModel("I/O Model")) return 0;
  enum { kNone, kBool, kDelay } section = kNone;
  bool pendingBool = false;
  while (NextTokenInside()) {
    const std::string key = KeyTok();
    if (SameKeyword(key.c_str(), "BOOLEAN:")) {
      WriteKey();
      section = kBool;
      continue;
    }
    if (SameKeyword(key.c_str(), "PINDLY:")) {
      WriteKey();
      section = kDelay;
      continue;
    }
    if (SameKeyword(key.c_str(), "TRISTATE:")) {
      WriteKey();
      if (!NextTokenInside() || !KeyIs("ENABLE")) return ReportError(0, "Expecting ENABLE LO|HI <node>");
      WriteToken();
      if (!NextTokenInside() || (!KeyIs("LO") && !KeyIs("HI"))) return ReportError(0, "Expecting LO or HI");
      WriteToken();
      if (!CopyNode(count, names, "enable nodename")) return 0;
      section = kDelay;
      continue;
    }
    if (IsConstraintSection(key)) {
      int row = -1;
      // Only the action is needed, and the four section keywords are accepted in any section, so
      // this gives 4, 16, 20 or 24. It is handed to ConstraintCopy as the start action, where
      // PinDlyRead gives the token itself back instead.
      const int action = LookupAction(kSecNone, key, &row);
      if (action < 0) return ReportMissing(0, "constraint");
      int end = 0;
      if (!ConstraintCopy(count, names, 1, &end, kSecNone, action)) return 0;
      if (end) break;
      section = kNone;
      continue;
    }
    if (section == kNone) {
      bool failed = false;
      if (CopyHeaderKeyword(&failed)) {
        if (failed) return 0;
        continue;
      }
      return ReportError(0, "Expecting IO_LEVEL, MNTYMXDLY, BOOLEAN:, or PINDLY:");
    }
    if (section == kBool) {
      if (IsExprTok()) return ReportError(0, "Expecting BOOLEAN target");
      WriteToken();
      pendingBool = true;
      if (!NextTokenInside()) break;
      pendingBool = false;
      if (!CopyExpr(count, names)) return 0;
      continue;
    }
    // Targets and expressions are copied in whatever order they come; the number of targets and a
    // missing target are not tested here, as PinDlyRead reports both.
    if (IsExprTok()) {
      if (!ExprCopyMarked(count, names)) return 0;
    } else {
      WriteMarked(count, names);
    }
  }
  if (pendingBool) return ReportMissing(0, "expression");
  return 1;
}

int ConstraintCopy(int count, char** names, int insidePindly, int* endFlag, int startSection, int startAction) {
  CopyCtx c{count, names, insidePindly != 0, kSecNone, false, CheckMarks{}, false, 0};
  c.section = startSection > 0 ? startSection : kSecNone;
  if (endFlag) *endFlag = 0;
  if (!c.inPindly && !CopyModel("I/O Model")) return 0;
  // A start action above 0 is carried out first without reading a token, because the caller has
  // already read the section keyword and it is still the current token. After each action the
  // variable returns to 0, which makes the next pass read.
  int action = startAction;
  for (;;) {
    if (action <= 0) {
      if (!NextTokenInside()) {
        // The statement is over, so the last section is checked and the caller is told to stop.
        // Returning 1 with *endFlag still 0 instead tells PinDlyCopy to go on with its own loop,
        // as after a handed-back PINDLY: or TRISTATE:.
        if (gTok.state != kStmtInside && gTok.state != kStmtRepeat) {
          CopySectionLeft(c);
          if (endFlag) *endFlag = 1;
        }
        return 1;
      }
      action = LookupAction(c.section, KeyTok());
      if (action == -1) return ReportError(0, "Keyword not allowed in this context");
      if (action == -2) return ReportError(0, "Invalid keyword");
    }
    if (action == 2 || action == 4 || action == 16 || action == 20 || action == 24) CopySectionLeft(c);
    if (action == 31) {
      CopySectionLeft(c);
      HandBack();
      return 1;
    }
    if (!CopyAction(c, action)) return 0;
    action = 0;
  }
}
