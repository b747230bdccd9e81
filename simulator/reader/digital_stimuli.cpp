// Digital stimulus devices and stimulus definitions.
//
// A STIM device's command program is read into a doubly linked list of
// StimCmd records; values are turned into runs of drive codes (one word per
// node) with the device's radix format. `.STIMULUS` and `.STMLIB` only record
// where a definition or a library is; the definition's text is read when a
// source or a STIM device refers to it (reader/source_lines.cpp positions the reader).

#include "simulator/reader/digital_stimuli.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/program/run_files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/suite_links.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/util/file_path.h"
#include "simulator/reader/statement_reading.h"

StimState gStim;

// StimParamsOf lays this structure over the device's parameter words with a cast, and NewDevice
// asks for exactly that many words. A new field needs a larger count here and in kStimParamWords,
// or it would run past the record.
static_assert(sizeof(StimParams) == 7 * sizeof(DigWord), "STIM parameter area is seven words");
static_assert(sizeof(FstimParams) == 3 * sizeof(DigWord), "FSTIM parameter area is three words");

namespace {

constexpr int kStimParamWords = 7;
constexpr int kFstimParamWords = 3;

// Makes the current token come again at the next read, for a caller that had to look one token
// ahead.
void HandBack() { gTok.state = kStmtRepeat; }

bool TokIs(const char* word) { return SameKeyword(Token(), word); }

FILE* ExpansionFile() { return g_job ? g_job->files[kJobSubcktFile].file : nullptr; }
void WriteToken() { TokenWrite(0, ExpansionFile()); }

// --- values ---------------------------------------------------------------------------

int DigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = std::toupper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Nodes of a radix digit ('1' one, '3' three, '4' four), 0 for others.
int DigitNodes(char d) { return d == '1' ? 1 : d == '3' ? 3 : d == '4' ? 4 : 0; }

// --- command list ---------------------------------------------------------------------

struct ProgramCtx {
  DigDevice* dev = nullptr;
  StimParams* p = nullptr;
  int width = 0;
  int openRepeats = 0;   // REPEATs not yet closed
  double lastTime = 0;   // base of the next relative time
  int afterGoto = 0;     // the previous command was a GOTO (times may go back)
  // Transition files open around the current command; checked against kIncludeDepthLimit.
  int fileDepth = 0;
};

// Sets only the kind and the back link. The list walks end on a null next, so this relies on
// MemAlloc returning cleared memory.
StimCmd* AppendCmd(StimParams* p, int kind) {
  auto* c = static_cast<StimCmd*>(MemAlloc(sizeof(StimCmd)));
  c->kind = kind;
  c->prev = p->tail;
  if (p->tail) p->tail->next = c;
  else p->head = c;
  p->tail = c;
  return c;
}

// Null when no run could be allocated or when the text does not fit the device's format. With
// report 0 the caller words the message.
DriveCode* ValueRun(const ProgramCtx& c, const char* text, int report) {
  DriveCode* run = DigDriveCodeAlloc(c.width);
  if (!run) return nullptr;
  if (StimValueEncode(text, c.p->format, c.width, run, report) != 0) return nullptr;
  return run;
}

// Pairs an ENDREPEAT with its REPEAT by nesting: walking back from the last
// command, every ENDREPEAT passed closes one REPEAT further back.
StimCmd* MatchingRepeat(StimParams* p) {
  int depth = 0;
  for (StimCmd* c = p->tail; c; c = c->prev) {
    if (c->kind == kStimEndRepeat) ++depth;
    else if (c->kind == kStimRepeat && depth-- == 0) return c;
  }
  return nullptr;
}

StimCmd* FindLabel(StimParams* p, const char* name) {
  // Searches from the start, so the first of two labels with the same name is the one found.
  for (StimCmd* c = p->head; c; c = c->next)
    if (c->kind == kStimLabel && c->name && SameKeyword(c->name, name)) return c;
  return nullptr;
}

int ReadCommands(ProgramCtx& c, bool wholeFile);

// FILE name: the commands go on from a transition file.
int ReadTransitionFile(ProgramCtx& c) {
  if (!NextTokenInside()) return ReportMissing(0, "file name");
  std::string name = Token();
  // Needing two characters keeps a lone quote from counting as both the opening and the closing
  // one.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (c.fileDepth >= kIncludeDepthLimit) return ReportError(0, "Nesting level exceeded");
  // Opened before anything is switched, so a file that cannot be opened leaves the reader's state
  // as it was.
  FILE* f = SimFileOpenInput(name.c_str());
  if (!f) {
    char text[400];
    std::snprintf(text, sizeof text, "Unable to open file %s", name.c_str());
    return ReportError(0, text);
  }
  // The transition file takes over the circuit file's slot, so the ordinary token reader can read
  // it. Whatever is changed here must be put back below, on failure too.
  RunFileSlot& cur = g_job->files[kJobCircuitFile];
  // Has to be a copy, as the slot's path is overwritten while the transition file is read.
  const std::string savedPath = cur.path;
  // The position must be taken before the file is closed; the file is later reopened by path and
  // moved back to it. For a nested FILE, the file saved here is the outer transition file.
  const long savedOffset = cur.file ? TokenTell(cur.file) : 0;
  const int savedKind = gTok.inputKind;
  const int savedEnd = gTok.endOfInput;
  const int savedLines = gTok.lineCount;
  EchoFlush();
  if (cur.file) SimFileClose(cur.file);
  cur.file = f;
  cur.path = name;
  gTok.inputKind = kInputInclude;
  gTok.endOfInput = 0;
  gTok.lineCount = 0;
  gTok.state = kStmtNewLine;
  AppendCmd(c.p, kStimFileStart)->time = c.lastTime;
  ++c.fileDepth;
  // The same context is passed on, so times, open repeats and labels continue across the file
  // boundary: a relative time at the top of the file counts from the last time before FILE.
  const int ok = ReadCommands(c, true);
  --c.fileDepth;
  EchoFlush();
  SimFileClose(cur.file);
  cur.file = SimFileOpen(savedPath.c_str(), "rb");
  cur.path = savedPath;
  gTok.inputKind = savedKind;
  gTok.endOfInput = savedEnd;
  gTok.lineCount = savedLines;
  // The slot is restored before the result is looked at, so a bad command in the transition file
  // still leaves the reader on the file that named it. If that file cannot be resumed, input is
  // declared ended.
  if (!cur.file || TokenSeek(cur.file, savedOffset) != 0) {
    gTok.state = kStmtEndOfInput;
    return ReportError(0, "Unable to re-open input file");
  }
  if (!ok) {
    char text[400];
    std::snprintf(text, sizeof text, "can't read transition records from file %s", name.c_str());
    gTok.state = kStmtEnded;
    return ReportError(0, text);
  }
  AppendCmd(c.p, kStimFileEnd)->time = c.lastTime;
  ToOutFile("* ---End-of-File, %s---\n", name.c_str());
  // The rest of the line that held FILE is not read; a continuation line
  // goes on with the commands.
  gTok.line[0] = '\n';
  gTok.line[1] = 0;
  gTok.pos = 0;
  gTok.state = kStmtInside;
  return 1;
}

int ReadRepeat(ProgramCtx& c) {
  if (!NextTokenInside()) return ReportError(0, "REPEAT missing FOR or FOREVER\n");
  int count = 0;
  if (TokIs("FOREVER")) {
    // A count of -1 stands for FOREVER.
    count = -1;
  } else {
    // FOR may be left out, so REPEAT FOR 5 TIMES and REPEAT 5 read the same.
    if (TokIs("FOR")) {
      if (!NextTokenInside()) return ReportError(0, "FOR missing count value\n");
    }
    if (gTok.tokenClass != kClassNumber) return ReportError(0, "bad REPEAT value\n");
    if (TokenIsInt() != 0) return ReportMissing(0, " repeat count");
    count = static_cast<int>(gTok.intResult);
    // TIMES is optional too. Another word already belongs to the next command and has to be handed
    // back.
    if (NextTokenInside() && !TokIs("TIMES")) HandBack();
  }
  StimCmd* r = AppendCmd(c.p, kStimRepeat);
  r->count = count;
  // The count is kept twice: count holds the number as written, and remaining starts out equal to
  // it.
  r->remaining = count;
  r->time = c.lastTime;
  ++c.openRepeats;
  return 1;
}

int ReadEndRepeat(ProgramCtx& c) {
  // The partner is looked up before the new command is appended; afterwards the search would meet
  // the new ENDREPEAT first and pass over one REPEAT too many.
  StimCmd* r = MatchingRepeat(c.p);
  if (!r) return ReportError(0, "ENDREPEAT/REPEAT Mismatch");
  StimCmd* e = AppendCmd(c.p, kStimEndRepeat);
  e->target = r;
  e->time = c.lastTime;
  // GOTO and LABEL are accepted again once this is back to 0.
  --c.openRepeats;
  return 1;
}

// The time token is current. Sets *time and *flags; 0 after a report.
int ReadTime(ProgramCtx& c, double* time, std::uint8_t* flags, bool* skipOrder) {
  *flags = 0;
  *skipOrder = false;
  std::string t = Token();
  // The plus sign may stand alone or be joined to the number: "+ 5" and "+5" both mark a relative
  // time.
  if (t == "+") {
    if (!NextTokenInside()) return ReportError(0, "Expecting time value");
    t = Token();
    *flags |= kStimTimeRelative;
  } else if (!t.empty() && t[0] == '+') {
    *flags |= kStimTimeRelative;
    t.erase(0, 1);
  }
  bool cycles = false;
  // The suffix must go before the number is parsed. With TIMESTEP 10 ns and the last time at 50
  // ns, +3C gives 3 * 10 ns + 50 ns = 80 ns.
  if (!t.empty() && (t.back() == 'C' || t.back() == 'c')) {
    cycles = true;
    t.pop_back();
    *flags |= kStimTimeCycles;
  }
  double v = 0;
  // The empty test catches input such as a lone C, of which nothing is left once the suffix is
  // removed.
  if (t.empty() || !ParseNumber(t.c_str(), &v)) {
    ReportError(0, "Invalid number");
    return 0;
  }
  if (cycles) {
    if (c.p->timestepExpr) {
      *skipOrder = true;  // the cycle length is known only at run time
    } else if (c.p->timestep <= 0) {
      // Zero cycles is time zero whatever the cycle length, so 0C is accepted without a TIMESTEP.
      if (v > 0) return ReportError(0, "TIMESTEP not specified");
    } else {
      v *= c.p->timestep;
    }
  }
  *time = (*flags & kStimTimeRelative) ? c.lastTime + v : v;
  return 1;
}

int ReadGoto(ProgramCtx& c, double time, std::uint8_t flags) {
  if (!NextTokenInside()) return ReportError(0, "Missing goto label");
  // Only commands read so far are searched, so a GOTO can jump back but not forward.
  StimCmd* label = FindLabel(c.p, Token());
  if (!label) return ReportError(0, "Invalid goto label");
  if (c.openRepeats > 0) return ReportError(0, "GOTO invalid in REPEAT loop\n");
  // Copied now, because the next read replaces the current token.
  char* name = StrPoolDup(Token());
  if (!NextTokenInside()) return ReportMissing(0, "n times");
  int kind = 0;
  int count = 0;
  DriveCode* value = nullptr;
  if (gTok.tokenClass == kClassNumber) {
    if (TokenToInt() != 0) return 0;
    // Stays 0 for the UNTIL forms, just as value stays null for the TIMES form; the kind tells
    // which one counts.
    count = static_cast<int>(gTok.intResult);
    if (!NextTokenInside() || !TokIs("TIMES")) return ReportError(0, "Expecting TIMES");
    kind = kStimGotoTimes;
  } else {
    if (!TokIs("UNTIL")) return ReportError(0, "Expecting UNTIL");
    if (!NextTokenInside()) return ReportError(0, "Missing comparison type");
    if (TokIs("GT")) kind = kStimGotoGT;
    else if (TokIs("GE")) kind = kStimGotoGE;
    else if (TokIs("LT")) kind = kStimGotoLT;
    else if (TokIs("LE")) kind = kStimGotoLE;
    else return ReportError(0, "Bad comparison type");
    if (!NextTokenInside()) return ReportError(0, "Missing comparison value");
    // Encoded with the device's own format, so the comparison value has one drive code per node,
    // like the stimulus values.
    value = ValueRun(c, Token(), 0);
    if (!value) return ReportError(0, "Bad comparison value");
  }
  // Appended only after all operands have been read, so a faulty GOTO leaves no half-filled
  // command in the list.
  StimCmd* g = AppendCmd(c.p, kind);
  g->target = label;
  g->name = name;
  g->count = count;
  g->remaining = count;
  g->value = value;
  g->time = time;
  g->timeFlags = flags;
  return 1;
}

int ReadIncrDecr(ProgramCtx& c, int kind, double time, std::uint8_t flags) {
  if (!NextTokenInside()) return ReportMissing(0, " BY value");
  if (!TokIs("BY")) return ReportMissing(0, " BY");
  if (!NextTokenInside()) return ReportMissing(0, " value");
  // The step is written like a state value in the device's radix format, and letters such as X
  // pass the encoder here as well.
  DriveCode* value = ValueRun(c, Token(), 0);
  if (!value) return ReportError(0, kind == kStimIncr ? " bad INCR value" : " bad DECR value");
  StimCmd* r = AppendCmd(c.p, kind);
  r->value = value;
  r->time = time;
  r->timeFlags = flags;
  return 1;
}

int ReadTimedCommand(ProgramCtx& c) {
  double time = 0;
  std::uint8_t flags = 0;
  bool skipOrder = false;
  if (!ReadTime(c, &time, &flags, &skipOrder)) return 0;
  // Equal times are allowed; only a step back is refused. The check is skipped right after a GOTO,
  // for a cycle time whose length is not yet known, and for the first command.
  if (!skipOrder && !c.afterGoto && c.p->tail && time < c.lastTime)
    return ReportError(0, "Transitions must be in ascending time order ");
  if (!NextTokenInside()) return ReportError(0, "expecting <value>, GOTO, INCR, or DECR");
  int ok = 0;
  // Remembered now, as ReadGoto moves on to other tokens before the answer is needed again.
  const bool isGoto = TokIs("GOTO");
  if (isGoto) ok = ReadGoto(c, time, flags);
  else if (TokIs("INCR")) ok = ReadIncrDecr(c, kStimIncr, time, flags);
  else if (TokIs("DECR")) ok = ReadIncrDecr(c, kStimDecr, time, flags);
  else {
    DriveCode* value = ValueRun(c, Token(), 0);
    if (!value) return ReportError(0, "Bad state value(s)");
    StimCmd* v = AppendCmd(c.p, kStimValue);
    v->value = value;
    v->time = time;
    v->timeFlags = flags;
    ok = 1;
  }
  if (!ok) return 0;
  // The time moves on only after the command was accepted, and it becomes the base for the next
  // relative time.
  c.lastTime = time;
  c.afterGoto = isGoto ? 1 : 0;
  return 1;
}

// Reads commands until the statement ends (wholeFile: until the end of the
// transition file, line after line). 0 after a report.
int ReadCommands(ProgramCtx& c, bool wholeFile) {
  for (;;) {
    int st = NextToken();
    if (st == kStmtEndOfInput) return 1;
    if (st != kStmtInside) {
      // In a transition file the end of a line does not end the program; only the end of input
      // does. In a device line the end of the statement finishes it.
      if (wholeFile) continue;
      return 1;
    }
    if (TokIs("LABEL")) {
      if (!NextTokenInside()) return ReportError(0, "LABEL missing argument\n");
      // A label inside a loop is refused, just as a GOTO is, so jumps cannot lead into or out of a
      // REPEAT.
      if (c.openRepeats > 0) return ReportError(0, "LABEL invalid in REPEAT loop\n");
      StimCmd* l = AppendCmd(c.p, kStimLabel);
      l->name = StrPoolDup(Token());
      l->time = c.lastTime;
    } else if (TokIs("FILE")) {
      if (!ReadTransitionFile(c)) return 0;
    } else if (TokIs("REPEAT")) {
      if (!ReadRepeat(c)) return 0;
    } else if (TokIs("ENDREPEAT")) {
      if (!ReadEndRepeat(c)) return 0;
    } else if (TokIs("GOTO")) {
      return ReportError(0, "GOTO must have time specification");
    } else if (TokIs("INCR")) {
      return ReportError(0, "INCR must have time specification");
    } else if (TokIs("DECR")) {
      return ReportError(0, "DECR must have time specification");
    } else if (gTok.tokenClass == kClassNumber) {
      if (!ReadTimedCommand(c)) return 0;
    } else {
      gTok.noSkip = 1;
      ReportError(0, "Invalid number");
      gTok.noSkip = 0;
      return ReportError(0, "Expecting LABEL, FILE, REPEAT or <time>");
    }
  }
}

// TIMESTEP and IO_LEVEL before the commands. instance: reading a .STIMULUS
// body for that device. 0 after a report.
int ReadParams(DigDevice* dev, StimParams* p, bool instance) {
  while (NextTokenInside()) {
    // A number, LABEL or FILE begins the command program, so the token goes back for ReadCommands.
    if (gTok.tokenClass == kClassNumber || TokIs("LABEL") || TokIs("FILE")) {
      HandBack();
      return 1;
    }
    const bool timestep = TokIs("TIMESTEP");
    if (!timestep && !TokIs("IO_LEVEL")) return ReportError(0, "unknown parameter");
    if (!timestep && instance) return ReportError(0, "IO_LEVEL must appear in .STIMULUS \"instance\".");
    float value = 0;
    ExpRecord* expr = nullptr;
    if (!ReadFloatOrExpr(&value, &expr)) return 0;
    if (!timestep) {
      dev->ioLevel = value;
      // The old expression is released before it is replaced, so repeating IO_LEVEL keeps the last
      // one without leaking the earlier ones.
      if (dev->ioLevelExpr) ExpRelease(dev->ioLevelExpr);
      dev->ioLevelExpr = expr;
      continue;
    }
    // Only a plain number can be judged here; an expression has no checked value yet.
    if (!expr && value <= 0) return ReportError(0, "TIMESTEP must be greater than zero");
    // A value of -1 is what StimRead stores to mean that no TIMESTEP was given. A step already on
    // the instance wins over the definition's; the warning is left out when both are the same
    // number.
    if (instance && (p->timestep != -1.0f || p->timestepExpr)) {
      if (expr || value != p->timestep) {
        ReportHelp(0);
        ReadinWarning("TIMESTEP on STIM instance overrides .STIMULUS spec");
      }
      ExpRelease(expr);
      continue;
    }
    p->timestep = value;
    if (p->timestepExpr) ExpRelease(p->timestepExpr);
    p->timestepExpr = expr;
  }
  return 1;
}

// Width, format and program of a device (or of a definition for an
// instance); the token reader stands before the width.
int ReadWidth(int* width) {
  if (!NextTokenInside()) return ReportError(0, "Bad or missing parameter");
  if (TokenToInt() != 0) return 0;
  // Kept as a long until the limits are checked, so a huge number is refused before it is narrowed
  // to int.
  const long w = gTok.intResult;
  if (w > kStimMaxWidth) {
    char text[160];
    std::snprintf(text, sizeof text, "number of nodes, %d, exceeds maximum of %d for this primitive",
                  static_cast<int>(w), kStimMaxWidth);
    return ReportError(0, text);
  }
  if (w <= 0) return ReportError(0, "number of nodes must be greater than zero");
  *width = static_cast<int>(w);
  return 1;
}

// The format must be digits 1, 3, 4 adding up to the width.
int CheckFormat(const char* format, int width) {
  // Format 431 stands for 4 + 3 + 1 = 8 nodes: one hex digit, one octal digit and one bit. The
  // placeholder 0 used with STIMULUS fails here, as a digit 0 covers no nodes.
  int sum = 0;
  for (const char* f = format; *f; ++f) {
    const int n = DigitNodes(*f);
    if (!n) return ReportError(0, "Bad radix spec");
    sum += n;
  }
  if (!*format) return ReportError(0, "Bad radix spec");
  if (sum != width) return ReportError(0, "Radix values do not equal width");
  return 1;
}

// Format check, parameters, initial state and program.
int ReadProgram(DigDevice* dev, StimParams* p, int width, bool instance) {
  if (!CheckFormat(p->format, width)) return 0;
  if (!ReadParams(dev, p, instance)) return 0;
  // The mark for not given becomes 0 only now, because ReadParams still needs to see -1.
  if (p->timestep < 0 && !p->timestepExpr) p->timestep = 0;
  // One zero per format digit, not per node: format 44 gives the text 00, which encodes to eight
  // nodes at 0.
  std::string zeros(std::strlen(p->format), '0');
  p->initial = DigDriveCodeAlloc(width);
  if (p->initial) StimValueEncode(zeros.c_str(), p->format, width, p->initial, 0);
  ProgramCtx c;
  c.dev = dev;
  c.p = p;
  c.width = width;
  return ReadCommands(c, false);
}

// The current token, prefixed, as a node reference entry.
STEntry* NodeRef() {
  // The prefix has to be applied first, because the lookup uses the prefixed name and not the bare
  // token.
  PrefixToken();
  return STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, kNodeRefClass,
                    ST_FIND_OR_ADD);
}

// Power, ground, nodes and I/O model of a STIM or FSTIM line.
int ReadSupplyNodesModel(DigDevice* dev) {
  if (!NextTokenInside()) return ReportMissing(0, "digital power supply node");
  dev->powerNode = NodeRef();
  if (!NextTokenInside()) return ReportMissing(0, "digital ground node");
  dev->groundNode = NodeRef();
  if (DigDevReadNodes(dev) != 0) return 0;
  if (!NextTokenInside()) return ReportMissing(0, "IO model");
  PrefixToken();
  // Adds a reference if the name is not known yet, so the .MODEL may come later in the input.
  dev->ioModelRef = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, 'U',
                               ST_FIND_OR_ADD);
  // Marks the nodes this device drives; entries without a node are passed over.
  for (int i = 0; i < dev->outCount; ++i)
    if (dev->outPins[i].node) dev->outPins[i].node->flags |= kDigNodeStimulus;
  return 1;
}

DigDevice* NewDevice(int type, STEntry* nameEntry, int width, int paramWords) {
  // The record has one word per output node followed by the parameter words, so its length depends
  // on the width and cannot change later.
  auto* dev = static_cast<DigDevice*>(DevAlloc('u', DigDeviceLength(static_cast<std::size_t>(width + paramWords))));
  dev->type = static_cast<std::uint8_t>(type);
  dev->nameEntry = nameEntry;
  dev->name = nameEntry ? nameEntry->name : nullptr;
  dev->nodeCount = static_cast<std::uint8_t>(width);
  dev->outCount = static_cast<std::uint8_t>(width);
  dev->paramCount = static_cast<std::uint8_t>(paramWords);
  // The name leads to the device from here on. That is why later errors in StimRead and FstimRead
  // return the unfinished device rather than null.
  if (nameEntry) nameEntry->value = dev;
  return dev;
}

}  // namespace

// --- values ---------------------------------------------------------------------------

int StimValueEncode(const char* value, const char* format, int width, DriveCode* out, int report) {
  auto fail = [&]() {
    if (report) ReportError(0, "Invalid value");
    return 1;
  };
  if (!value || !format) return fail();
  // Runs ahead of the text position, since one digit can cover several nodes.
  int node = 0;
  const char* v = value;
  for (const char* f = format; *f; ++f, ++v) {
    if (!*v) return fail();
    const int n = DigitNodes(*f);
    // Guards the output array, which holds width codes; a format that covers more nodes fails
    // before anything is written past the end.
    if (!n || node + n > width) return fail();
    const int ch = std::toupper(static_cast<unsigned char>(*v));
    // Zero means that no letter was matched, and the character is then read as a digit.
    DriveCode fill = 0;
    if (ch == 'X') fill = kDriveX;
    else if (ch == 'R') fill = kDriveR;
    else if (ch == 'Z') fill = kDriveZ;
    else if (ch == 'F' && n != 4) fill = kDriveF;
    // A letter applies to all nodes of its digit: X under format 4 sets four nodes to X. F means
    // falling for formats 1 and 3, but is the digit 15 under format 4.
    if (fill) {
      for (int i = 0; i < n; ++i) out[node + i] = fill;
    } else {
      const int d = DigitValue(ch);
      // The digit must fit its nodes, so 7 is the largest under format 3 and 8 fails.
      if (d < 0 || d >= (1 << n)) return fail();
      // The highest bit goes to the first node: A under format 4 is 10, binary 1010, and gives 1,
      // 0, 1, 0.
      for (int i = 0; i < n; ++i) out[node + i] = ((d >> (n - 1 - i)) & 1) ? kDrive1 : kDrive0;
    }
    node += n;
  }
  // Text left over after the last format digit is an error, so value and format must have the same
  // length.
  if (*v) return fail();
  return 0;
}

// --- records ----------------------------------------------------------------------------

StimParams* StimParamsOf(DigDevice* dev) {
  // The result points into the device record itself and lives as long as the record does.
  return dev ? reinterpret_cast<StimParams*>(DigParams(dev)) : nullptr;
}
FstimParams* FstimParamsOf(DigDevice* dev) {
  return dev ? reinterpret_cast<FstimParams*>(DigParams(dev)) : nullptr;
}
// The stimulus entry that StimRead stored for a device line with STIMULUS; null if there was none.
STEntry* StimReference(DigDevice* dev) { return dev ? static_cast<STEntry*>(dev->engineWord) : nullptr; }

// FSTIM texts written as expressions (FILE={...}, a signal name {...}) take
// their values once the parameters are resolved, before the files are read.
int FstimSubstTexts() {
  void** head = DevListHead('u');
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) {
    if (d->type != kDigPrimFSTIM) continue;
    FstimParams* p = FstimParamsOf(d);
    // The expression stays in place, so the texts can be worked out again when parameters change.
    if (p->fileExpr) p->file = StrPoolDup(EvalExpText(p->fileExpr));
    if (!p->signals) continue;
    for (int i = 0; i < d->outCount; ++i)
      if (p->signals[i].expr) p->signals[i].name = StrPoolDup(EvalExpText(p->signals[i].expr));
  }
  return 0;
}

// Leaves head and tail of the list alone, as it knows only the command. A caller that removes an
// end command must move them itself, as StimFreeDevice does.
void StimCmdUnlink(StimCmd* cmd) {
  if (!cmd) return;
  if (cmd->prev) cmd->prev->next = cmd->next;
  if (cmd->next) cmd->next->prev = cmd->prev;
  MemFree(cmd);
}

StimBlock* StimBlockNew(int kind) {
  auto* b = static_cast<StimBlock*>(MemAlloc(sizeof(StimBlock)));
  b->kind = kind;
  if (gStim.tail) gStim.tail->link = b;
  else gStim.head = b;
  gStim.tail = b;
  return b;
}

void DeleteStimBlk(StimBlock* block) {
  // The list is linked one way, so the search keeps the block before the match in order to join
  // the gap.
  StimBlock* prev = nullptr;
  for (StimBlock* b = gStim.head; b; prev = b, b = b->link) {
    if (b != block) continue;
    if (prev) prev->link = b->link;
    else gStim.head = b->link;
    // Without this, deleting the last block would leave tail pointing at freed memory for the next
    // StimBlockNew; prev is null when the list becomes empty.
    if (gStim.tail == b) gStim.tail = prev;
    MemFree(b);
    return;
  }
  ReportHelp(0);
  SimError(0x005, "DeleteStimBlk failed");
}

void StimFreeDevice(DigDevice* dev) {
  if (!dev) return;
  if (dev->type == kDigPrimSTIM) {
    StimParams* p = StimParamsOf(dev);
    while (p->head) {
      // Taken before the unlink, which frees the command.
      StimCmd* next = p->head->next;
      StimCmdUnlink(p->head);
      p->head = next;
    }
    p->tail = nullptr;
    // Stores the result back, so the field does not keep pointing at the released expression.
    p->timestepExpr = ExpRelease(p->timestepExpr);
  } else if (dev->type == kDigPrimFSTIM) {
    FstimParams* p = FstimParamsOf(dev);
    p->fileExpr = ExpRelease(p->fileExpr);
    if (p->signals) {
      // Only expressions and the array are released. The names are pooled strings or belong to
      // symbol entries, so they must not be freed here.
      for (int i = 0; i < dev->outCount; ++i) ExpRelease(p->signals[i].expr);
      MemFree(p->signals);
      p->signals = nullptr;
    }
  }
}

void StimReaderFree() {
  while (gStim.head) {
    StimBlock* next = gStim.head->link;
    MemFree(gStim.head);
    gStim.head = next;
  }
  // Clears the tail, the library path and the reading flag as well, so the next circuit starts
  // from an empty state.
  gStim = StimState{};
}

// --- devices ------------------------------------------------------------------------------

DigDevice* StimRead(int type, int mode, int* outNodes, STEntry* nameEntry, DigDevice* instance) {
  // An instance already has its record, and reading a definition into it makes sense only in the
  // full read of mode 0.
  if (instance && mode != 0) {
    ReportHelp(0);
    ReadinError("Internal Error in STIM readin");
    return nullptr;
  }
  int width = 0;
  if (!ReadWidth(&width)) return nullptr;
  // The power and ground nodes come on top of the outputs, so a width of 8 gives 10. It is set
  // before mode 1 returns, so that caller gets it too.
  if (outNodes) *outNodes = width + 2;
  if (mode == 1) WriteToken();
  if (!NextTokenInside()) {
    ReportError(0, "Bad or missing parameter");
    return nullptr;
  }
  // Mode 1 only copies the width and the format to the expansion file and creates no device; null
  // is then the normal result, not an error.
  if (mode == 1) {
    WriteToken();
    return nullptr;
  }
  if (instance) {
    // The instance's record was sized for its own width, so a definition of another width cannot
    // be read into it.
    if (width != instance->outCount) {
      char text[160];
      std::snprintf(text, sizeof text, "STIM instance width (%d) mismatches .STIMULUS definition (%d).",
                    static_cast<int>(instance->outCount), width);
      ReportError(0, text);
      return nullptr;
    }
    StimParams* p = StimParamsOf(instance);
    // Replaces the placeholder 0 from the device line with the definition's real format.
    p->format = StrPoolDup(Token());
    return ReadProgram(instance, p, width, true) ? instance : nullptr;
  }
  DigDevice* dev = NewDevice(type, nameEntry, width, kStimParamWords);
  StimParams* p = StimParamsOf(dev);
  p->format = StrPoolDup(Token());
  p->timestep = -1.0f;
  if (!ReadSupplyNodesModel(dev)) return dev;
  if (NextTokenInside()) {
    // The device is left without a program; the reference kept in engineWord tells which
    // definition supplies it.
    if (TokIs("STIMULUS")) {
      if (!NextTokenInside()) {
        ReportMissing(0, "stimulus name");
        return dev;
      }
      PrefixToken();
      dev->engineWord = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED,
                                   kStimulusRefClass, ST_FIND_OR_ADD);
      if (std::strcmp(p->format, "0") != 0) {
        ReportError(0, "STIM instance format-array spec must be 0 if .STIMULUS referenced.");
        return dev;
      }
      ReportHelp(0);
      StatementEnd();
      return dev;
    }
    // The word belongs to the parameters or commands, so ReadProgram has to see it again.
    HandBack();
  }
  ReadProgram(dev, p, width, false);
  return dev;
}

DigDevice* FstimRead(int type, int mode, int* outNodes, STEntry* nameEntry) {
  if (!NextTokenInside()) {
    ReportMissing(0, "number of nodes");
    return nullptr;
  }
  if (TokenToInt() != 0) return nullptr;
  const long n = gTok.intResult;
  if (n > kStimMaxWidth) {
    char text[160];
    std::snprintf(text, sizeof text, "number of nodes, %d, exceeds maximum of %d for this primitive",
                  static_cast<int>(n), kStimMaxWidth);
    ReportError(0, text);
    return nullptr;
  }
  if (n <= 0) {
    ReportError(0, "number of nodes must be greater than zero");
    return nullptr;
  }
  if (outNodes) *outNodes = static_cast<int>(n) + 2;
  if (mode == 1) {
    WriteToken();
    return nullptr;
  }
  const int width = static_cast<int>(n);
  DigDevice* dev = NewDevice(type, nameEntry, width, kFstimParamWords);
  FstimParams* p = FstimParamsOf(dev);
  if (!ReadSupplyNodesModel(dev)) return dev;
  // The array has one entry per node. The default names further down rely on untouched entries
  // being null, and so on cleared memory from MemAlloc.
  p->signals = static_cast<FstimSignal*>(MemAlloc(sizeof(FstimSignal) * static_cast<std::size_t>(width)));
  bool fileGiven = false;
  while (NextTokenInside()) {
    if (TokIs("FILE")) {
      char* text = nullptr;
      ExpRecord* expr = nullptr;
      if (ReadTextOrExpr(&text, &expr) != kStmtInside) {
        ReportMissing(0, "file name");
        return dev;
      }
      if (!text && !expr) return dev;  // a bad expression was reported
      // FILE given twice keeps the last one, whether it is a text or an expression.
      ExpRelease(p->fileExpr);
      p->file = text;
      p->fileExpr = expr;
      fileGiven = true;
    } else if (TokIs("SIGNAMES")) {
      int k = 0;
      // Names are taken until the statement ends, so FILE and IO_LEVEL have to stand before
      // SIGNAMES; after it, they would be read as signal names.
      for (;;) {
        char* text = nullptr;
        ExpRecord* expr = nullptr;
        if (ReadTextOrExpr(&text, &expr) != kStmtInside) break;
        if (!text && !expr) return dev;
        if (k >= width) {
          // The surplus name has no entry to hold its expression, so it is released here.
          ExpRelease(expr);
          ReportError(0, "too many signals");
          return dev;
        }
        p->signals[k].name = text;
        p->signals[k].expr = expr;
        ++k;
      }
      break;
    } else if (TokIs("IO_LEVEL")) {
      float value = 0;
      ExpRecord* expr = nullptr;
      if (!ReadFloatOrExpr(&value, &expr)) return dev;
      dev->ioLevel = value;
      ExpRelease(dev->ioLevelExpr);
      dev->ioLevelExpr = expr;
    } else {
      ReportError(0, "Unknown parameter");
      return dev;
    }
  }
  // Signals without a name take that of their node: with four nodes and SIGNAMES A B, the third
  // and fourth are named after their own output nodes.
  for (int i = 0; i < width; ++i) {
    if (p->signals[i].name || p->signals[i].expr) continue;
    const DigNode* node = dev->outPins ? dev->outPins[i].node : nullptr;
    const STEntry* e = node ? STNodeEntry(gSymtab.digital, node->number) : nullptr;
    // Points at the symbol entry's own text rather than a copy, or at an empty text when the node
    // has no entry; it must be neither changed nor freed through this field.
    p->signals[i].name = const_cast<char*>(e ? STEntryName(e) : "");
  }
  if (!fileGiven) ReportMissing(0, "filename.  Use FILE = <filename>");
  return dev;
}

// --- .STIMULUS and .STMLIB ------------------------------------------------------------------

void StimulusDef() {
  // Taken before the next read, as a continuation line could move the line start away from the
  // start of the definition.
  const long position = gTok.lineStart;
  if (!NextTokenInside()) {
    ReportMissing(0, "stimulus name");
    return;
  }
  std::string name = Token();
  if (!NextTokenInside()) {
    ReportMissing(0, "stimulus type");
    return;
  }
  const int digital = TokIs("STIM") ? 1 : 0;
  // The type word was only looked at; it is read again below for the PARAM test.
  HandBack();
  // Repeated names are refused only outside a library; while one is being read, they are recorded
  // side by side.
  if (!gStim.libraryReading) {
    for (StimBlock* b = gStim.head; b; b = b->link) {
      // The type is part of the match, so an analog and a digital stimulus may share a name.
      if (b->kind == kStimBlockDef && b->digital == digital && SameKeyword(b->name, name.c_str())) {
        char text[400];
        std::snprintf(text, sizeof text, "%s stimulus name \"%s\" previously defined",
                      digital ? "Digital" : "Analog", name.c_str());
        ReportError(0, text);
        return;
      }
    }
  }
  StimBlock* b = StimBlockNew(kStimBlockDef);
  b->name = StrPoolDup(name.c_str());
  b->digital = digital;
  // The path must name the file that the position belongs to, so a definition found in a library
  // records the library and not the circuit file.
  const char* path = gTok.inputKind == kInputLibrary && gStim.libraryPath
                         ? gStim.libraryPath
                         : (g_job ? g_job->files[kJobCircuitFile].path.c_str() : "");
  b->path = StrPoolDup(path);
  b->position = position;
  if (!NextTokenInside()) {
    ReportError(0, "incomplete statement");
    return;
  }
  // A PARAM entry is no stimulus definition, so its block is taken out again.
  if (TokIs("PARAM")) DeleteStimBlk(b);
  SkipStatement();
}

void StmLibRead() {
  // Looks at the raw line without reading a token, so that ReadFileName still finds the whole
  // name.
  int c = static_cast<unsigned char>(gTok.line[gTok.pos]);
  int at = gTok.pos;
  while (gTok.line[at] == ' ') c = static_cast<unsigned char>(gTok.line[++at]);
  // A semicolon counts as the end of the line here, so a line holding only a comment lacks a name.
  if (gTok.state != kStmtInside || c == '\n' || c == 0 || c == ';') {
    ReportMissing(0, "stimulus library name");
    return;
  }
  UtlPath path;
  if (!ReadFileName(&path)) return;
  SaveStimulusInEditor(path.GetText());
  StimBlock* b = StimBlockNew(kStimBlockLib);
  b->name = StrPoolDup(path.GetText());
  // Both fields share one pooled string.
  b->path = b->name;
  // Opened only to find out whether it can be read; it is closed at once. The block is already in
  // the list and stays there after the error.
  FILE* f = SimFileOpenInput(path.GetText());
  if (!f) {
    ReportError(0, "Unable to open file.");
    return;
  }
  SimFileClose(f);
}

void DotStimulus(int /*variant*/) { StimulusDef(); }
void DotStmLib(int /*variant*/) { StmLibRead(); }
