// Aliases section and schematic names: see reader/aliases.h.

#include "simulator/reader/aliases.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/dot_commands.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

AliasTable gAlias;

namespace {

constexpr const char* kMsgOnlyEndAliases = "Only .ENDALIASES valid in .ALIASES";
constexpr const char* kMsgCsdfAgree = ".ZOVAD and .ALIAS must agree on /CSDF";
constexpr const char* kMsgInvalidDevice = "invalid device type";
constexpr const char* kEndAliasesName = "ENDALIASES";
constexpr int kEndOfFileMark = 26;  // closes each section in the alias file
constexpr int kMaxBuckets = 10000;

// Names are built in one place and handed out as pointers to it.
std::string gPinListText;
// The schematic output names are added once per circuit.
int gNamesAdded = 0;

bool IsCommand(const char* tok, const char* name) {
  if (tok[0] != '.') return false;
  const int row = DotCommandFind(tok + 1);
  return row >= 0 && std::strcmp(kDotCommands[row].name, name) == 0;
}

bool IsEndAliases(const char* tok) { return IsCommand(tok, kEndAliasesName); }

// Moves to the first token of the next statement; false at the end of input.
bool NextStatement() {
  if (gTok.state == kStmtInside) SkipStatement();
  while (gTok.state == kStmtEnded || gTok.state == kStmtNewLine) NextToken();
  return gTok.state == kStmtInside;
}

void WriteClosing(FILE* f) {
  std::fprintf(f, "\n%c\n.ENDALIASES (internally generated)\n%c", kEndOfFileMark, kEndOfFileMark);
  std::fflush(f);
}

AliasEntry* NewEntry(int pins) {
  std::size_t size = sizeof(AliasEntry) + sizeof(AliasPin) * static_cast<std::size_t>(pins > 0 ? pins - 1 : 0);
  return static_cast<AliasEntry*>(MemAlloc(size));
}

unsigned BucketOf(const char* name) {
  // The index file's home-bin rule with as many bins as its base reduces to
  // the symbol tables' mixed hash modulo the table size.
  const unsigned size = static_cast<unsigned>(gAlias.size);
  return STHashName(name, size, size);
}

// Reader state saved around reading the alias file back.
struct SavedReader {
  int state, endOfInput, inputKind, pos, column, tokenColumn, lineCount, echoMode, echoLen, noecho;
  long lineStart;
  char line[kLineBufSize];
  char echo[kEchoChars + 1];
  std::string prefix;
};

void SaveReader(SavedReader& s) {
  s.state = gTok.state;
  s.endOfInput = gTok.endOfInput;
  s.inputKind = gTok.inputKind;
  s.pos = gTok.pos;
  s.column = gTok.column;
  s.tokenColumn = gTok.tokenColumn;
  s.lineCount = gTok.lineCount;
  s.lineStart = gTok.lineStart;
  s.echoMode = gTok.echoMode;
  s.echoLen = gTok.echoLen;
  s.noecho = gOptions.noecho;
  std::memcpy(s.line, gTok.line, sizeof s.line);
  std::memcpy(s.echo, gTok.echo, sizeof s.echo);
  s.prefix = gSymtab.prefix;
}

void RestoreReader(const SavedReader& s) {
  gTok.state = s.state;
  gTok.endOfInput = s.endOfInput;
  gTok.inputKind = s.inputKind;
  gTok.pos = s.pos;
  gTok.column = s.column;
  gTok.tokenColumn = s.tokenColumn;
  gTok.lineCount = s.lineCount;
  gTok.lineStart = s.lineStart;
  gTok.echoMode = s.echoMode;
  gTok.echoLen = s.echoLen;
  gOptions.noecho = s.noecho;
  std::memcpy(gTok.line, s.line, sizeof s.line);
  std::memcpy(gTok.echo, s.echo, sizeof s.echo);
  gSymtab.prefix = s.prefix;
}

struct PinText {
  std::string terminal;
  std::string node;
};

// Reads one section line (device name current) into an entry. 1 after an
// error (reported), else 0.
int ReadAliasLine() {
  const std::string device = gTok.token ? gTok.token : "";
  const char letter = DevLetterOfName(device.c_str());
  const char* deviceText = nullptr;
  if (letter != '_') {
    PrefixName(device.c_str());
    STEntry* e = STFindEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(),
                             static_cast<unsigned char>(letter) | 0x20);
    if (!e || e->mark != ST_MARK_DEFINED || letter < 'A' || letter > 'Z') {
      ReportHelp(-165);
      ReadinError(kMsgInvalidDevice);
      return 1;
    }
    deviceText = e->name;
  }
  if (NextToken() != kStmtInside) {
    ReportHelp(166);
    ReadinErrorMissing("device alias");
    return 1;
  }
  char* alias = StrPoolDup(gTok.token);
  std::vector<PinText> pins;
  while (NextToken() == kStmtInside) {
    PinText p;
    p.terminal = gTok.token;
    if (NextToken() != kStmtInside) {
      ReportHelp(167);
      ReadinErrorMissing("node name in alias");
      return 1;
    }
    p.node = gTok.token;
    pins.push_back(p);
  }
  AliasEntry* entry = NewEntry(static_cast<int>(pins.size()));
  if (!entry) return 1;
  entry->device = deviceText;
  entry->alias = alias;
  int count = 0;
  for (const PinText& p : pins) {
    long number = 0;
    int kind = 0;
    if (STEntry* n = gSymtab.analog ? STFindName(gSymtab.analog, p.node.c_str()) : nullptr) {
      number = n->number;
      kind = 'A';
    } else if (STEntry* d = gSymtab.digital ? STFindName(gSymtab.digital, p.node.c_str()) : nullptr) {
      number = d->number;
      kind = 'D';
    } else {
      continue;  // a net of neither table has no output to name
    }
    AliasPin& pin = entry->pins[count++];
    pin.kind = kind;
    pin.node = static_cast<std::int32_t>(number);
    pin.terminal = StrPoolDup(p.terminal.c_str());
  }
  entry->pinCount = count;
  const unsigned bucket = deviceText ? BucketOf(deviceText) : 0;
  entry->link = gAlias.buckets[bucket];
  gAlias.buckets[bucket] = entry;
  return 0;
}

long TotalDevices() {
  long total = 0;
  if (CircuitSummary* s = g_runRecords.summary)
    for (int i = 0; i < 26; ++i) total += s->deviceCount[i];
  return total;
}

void AddItem(const std::string& name, int kind, int first, int second, STEntry* device) {
  OutputItem* item = NewOutputItem(kOutZovad, -1, 0);
  if (!item) return;
  item->name = StrPoolDup(name.c_str());
  item->nameLen = static_cast<std::int32_t>(std::strlen(item->name));
  item->flags = kItemSchematic | kItemRange;
  item->kind = kind;
  item->acPart = kind == kItemDigital ? 0 : 'M';
  item->first = first;
  item->second = second;
  item->device = device;
  if (kind != kItemDigital) ++gOut.outputItemCount;
}

// Adds the schematic output names of every device of one letter's row
// (reader/reading_loop.h): one device current, or one variable per letter
// of schematicLetters, the terminal currents or, for a core, B and H.
void DeviceOutputNames(const DeviceReaderRow& row) {
  void** head = DevListHead(row.letter | 0x20);
  if (!head) return;
  const bool core = (row.outputForms & kOutputCore) != 0;
  for (auto* rec = static_cast<DeviceRec*>(*head); rec; rec = rec->link) {
    if (core && !rec->model) continue;  // only cores have B and H
    AliasEntry* entry = AliasFindBySymbol(rec);
    if (!entry) continue;
    STEntry* symbol = STFindEntry(gSymtab.symbols, rec->name, row.letter | 0x20);
    char text[640];
    if (!row.schematicLetters) {
      std::snprintf(text, sizeof text, row.schematicFormat, entry->alias);
      AddItem(text, kItemDeviceCurrent, 0, 0, symbol);
      continue;
    }
    for (int i = 0; row.schematicLetters[i]; ++i) {
      const char letter = row.schematicLetters[i];
      std::snprintf(text, sizeof text, row.schematicFormat, letter, entry->alias);
      int kind = kItemTerminalCurrent;
      if (core) kind = letter == 'B' ? kItemCoreB : kItemCoreH;
      AddItem(text, kind, i + 1, 0, symbol);
    }
  }
}

void FreeTable();

struct NodeHit {
  const AliasEntry* entry = nullptr;
  const AliasPin* pin = nullptr;
};

}  // namespace

int AliasTableSize(long devices) {
  long size = 3 * (devices < 1 ? 1 : devices);
  if (size > kMaxBuckets) size = kMaxBuckets;
  if (size % 2) ++size;
  return static_cast<int>(size);
}

void DotAliases(int variant) {
  FILE* f = JobFile(kJobAliasFile);
  if (!g_job || !f) {
    // Without the run's alias file the section cannot be kept: skip it whole.
    while (NextStatement() && !IsEndAliases(gTok.token)) SkipStatement();
    SkipStatement();
    return;
  }
  if (!g_job->aliasWritten) {
    TokenSeek(f, 0);
  } else {
    TokenForgetStream(f);
    std::fseek(f, 0, SEEK_END);
  }
  g_job->aliasWritten = 1;
  SkipStatement();
  gTok.writeColumn = 0;
  for (;;) {
    if (!NextStatement()) {
      ReportHelp(161);
      ReadinErrorMissing(".ENDALIASES in .ALIASES");
      WriteClosing(f);
      break;
    }
    const char* tok = gTok.token;
    if (tok[0] == '.') {
      if (IsEndAliases(tok)) {
        SkipStatement();
        WriteClosing(f);
        break;
      }
      const bool end = IsCommand(tok, "END");
      ReportHelp(162);
      ReadinError(kMsgOnlyEndAliases);
      WriteClosing(f);
      // An unclosed section must not swallow the circuit's end.
      if (end) DotEnd();
      break;
    }
    do {
      TokenWrite(0, f);
    } while (NextToken() == kStmtInside);
    TokenWrite(10, f);
  }
  const int decision = CsdfDecisionOfRun();
  if (decision >= 0 && decision != variant) {
    ReportHelp(-163);
    ReadinWarning(kMsgCsdfAgree);
  } else {
    SetCsdfDecisionOfRun(variant);
  }
}

int AliasBuildTable() {
  FreeTable();
  FILE* f = JobFile(kJobAliasFile);
  if (!f) return 1;
  SavedReader saved;
  SaveReader(saved);
  FILE* savedStream = gTok.kindStream[kInputAlias];

  gTok.state = kStmtNewLine;
  gTok.endOfInput = 0;
  gTok.inputKind = kInputAlias;
  gTok.kindStream[kInputAlias] = f;
  gTok.lineCount = 0;
  gTok.echoMode = kEchoHold;
  gOptions.noecho = 1;
  gSymtab.prefix.clear();
  std::fflush(f);
  TokenForgetStream(f);
  std::rewind(f);

  gAlias.size = AliasTableSize(TotalDevices());
  gAlias.buckets = static_cast<AliasEntry**>(MemAlloc(sizeof(AliasEntry*) * static_cast<std::size_t>(gAlias.size)));
  int failed = gAlias.buckets ? 0 : 1;
  while (!failed && NextStatement()) {
    const char* tok = gTok.token;
    if (tok[0] == '.') {
      if (IsEndAliases(tok)) {
        SkipStatement();
        continue;  // the next section of the run may follow
      }
      ReportHelp(164);
      ReadinError(kMsgOnlyEndAliases);
      failed = 1;
      break;
    }
    failed = ReadAliasLine();
  }

  TokenForgetStream(f);
  std::rewind(f);
  gTok.kindStream[kInputAlias] = savedStream;
  RestoreReader(saved);
  return failed;
}

void AliasOutputNames() {
  if (gNamesAdded) return;
  gNamesAdded = 1;
  if (!gAlias.buckets && AliasBuildTable() != 0) return;
  if (!gAlias.buckets) return;

  // The device letters in their schematic order.
  for (int order = 1;; ++order) {
    const DeviceReaderRow* next = nullptr;
    for (const DeviceReaderRow& row : kDeviceReaders)
      if (row.schematicOrder == order) next = &row;
    if (!next) break;
    DeviceOutputNames(*next);
  }

  // Analog nodes: nets-only entries first, then device entries.
  const long nodeCount = g_runRecords.summary ? g_runRecords.summary->nodeCount[0]
                                              : (gSymtab.analog ? gSymtab.analog->count : 0);
  std::vector<NodeHit> byNet(static_cast<std::size_t>(nodeCount + 1));
  std::vector<NodeHit> byDevice(static_cast<std::size_t>(nodeCount + 1));
  long digitalCount = gSymtab.digital ? gSymtab.digital->count : 0;
  std::vector<char> digitalAliased(static_cast<std::size_t>(digitalCount + 1), 0);
  for (int b = 0; b < gAlias.size; ++b) {
    for (const AliasEntry* e = gAlias.buckets[b]; e; e = e->link) {
      for (int i = 0; i < e->pinCount; ++i) {
        const AliasPin& p = e->pins[i];
        if (p.kind == 'D') {
          if (p.node > 0 && p.node <= digitalCount) digitalAliased[static_cast<std::size_t>(p.node)] = 1;
          continue;
        }
        if (p.node < 1 || p.node > nodeCount) continue;
        NodeHit& hit = (e->device ? byDevice : byNet)[static_cast<std::size_t>(p.node)];
        if (!hit.entry) hit = NodeHit{e, &p};
      }
    }
  }
  auto nodeName = [&](long n, std::string* name) {
    const NodeHit& net = byNet[static_cast<std::size_t>(n)];
    if (net.entry) {
      *name = std::string("V(") + net.pin->terminal + ")";
      return true;
    }
    const NodeHit& dev = byDevice[static_cast<std::size_t>(n)];
    if (dev.entry) {
      *name = std::string("V(") + dev.entry->alias + ":" + dev.pin->terminal + ")";
      return true;
    }
    return false;
  };
  std::string name;
  for (long n = 2; n <= nodeCount; ++n)
    if (nodeName(n, &name)) AddItem(name, kItemNodeVoltage, static_cast<int>(n), 0, nullptr);
  if (nodeCount >= 1 && nodeName(1, &name)) AddItem(name, kItemGroundAlias, 1, 0, nullptr);

  for (long n = 1; n <= digitalCount; ++n) {
    STEntry* e = STNodeEntry(gSymtab.digital, n);
    if (!e) continue;
    int output = 0;
    if (digitalAliased[static_cast<std::size_t>(n)]) output = ++gOut.digitalOutputCount;
    AddItem(std::string("D(") + e->name + ")", kItemDigital, static_cast<int>(n), output, nullptr);
  }
}

AliasEntry* AliasFindBySymbol(const DeviceRec* rec) {
  if (!rec || !rec->name || !gAlias.buckets) return nullptr;
  for (AliasEntry* e = gAlias.buckets[BucketOf(rec->name)]; e; e = e->link)
    if (e->device == rec->name) return e;
  return nullptr;
}

AliasEntry* AliasFindByName(const char* name) {
  if (!name || !gAlias.buckets) return nullptr;
  for (AliasEntry* e = gAlias.buckets[BucketOf(name)]; e; e = e->link)
    if (e->device && NamesEqualNoCase(e->device, name)) return e;
  return nullptr;
}

AliasEntry* AliasFindByNode(long node, int kind) {
  if (!gAlias.buckets) return nullptr;
  for (int b = 0; b < gAlias.size; ++b)
    for (AliasEntry* e = gAlias.buckets[b]; e; e = e->link) {
      if (std::strcmp(e->alias, "_") == 0) continue;
      for (int i = 0; i < e->pinCount; ++i)
        if (e->pins[i].node == node && e->pins[i].kind == kind) return e;
    }
  return nullptr;
}

namespace {
const char* PinListOf(const AliasEntry* e) {
  gPinListText.clear();
  if (e)
    for (int i = 0; i < e->pinCount; ++i) {
      gPinListText += e->alias;
      gPinListText += ':';
      gPinListText += e->pins[i].terminal;
      gPinListText += ' ';
    }
  return gPinListText.c_str();
}
}  // namespace

const char* AliasPinList(const DeviceRec* rec) { return PinListOf(AliasFindBySymbol(rec)); }
const char* AliasPinListByName(const char* name) { return PinListOf(AliasFindByName(name)); }

namespace {
void FreeTable() {
  if (gAlias.buckets) {
    for (int b = 0; b < gAlias.size; ++b) {
      AliasEntry* e = gAlias.buckets[b];
      while (e) {
        AliasEntry* next = e->link;
        MemFree(e);
        e = next;
      }
    }
    MemFree(gAlias.buckets);
  }
  gAlias = AliasTable{};
}
}  // namespace

void AliasFree() {
  FreeTable();
  gNamesAdded = 0;
}
