// External ports (EXTERNAL) and load bias (LOADBIAS): the two statements are
// only recorded while the circuit is read; both are resolved by the circuit
// checks afterwards, when every node of the circuit is known.
#include "simulator/circuit/external_ports.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/util/file_path.h"

ExternalState gExternal;
LoadBiasState gLoadBias;

namespace {

struct DirectionWord {
  const char* word;
  unsigned bits;
};
const DirectionWord kDirections[] = {
    {"INPUT", kExternalInput},
    {"OUTPUT", kExternalOutput},
    {"BIDIRECTIONAL", kExternalBidirectional},
};

const char kMsgLoadBiasOpen[] = "Unable to open .LOADBIAS file";

bool SameWord(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

void AppendExternal(const char* name, unsigned bits) {
  auto* rec = static_cast<ExternalRec*>(MemAllocUncounted(sizeof(ExternalRec)));
  *rec = ExternalRec{};
  const std::size_t len = std::strlen(name);
  rec->name = static_cast<char*>(MemAllocUncounted(len + 1));
  std::memcpy(rec->name, name, len + 1);
  rec->direction = bits;
  if (gExternal.last) gExternal.last->next = rec;
  else gExternal.first = rec;
  gExternal.last = rec;
}

// The reader stands on a line the program wrote itself at the end of the
// circuit; its tokens belong to no statement of the bias file.
bool OnGeneratedEndLine() {
  return std::strcmp(gTok.line, ".END (internally generated)\n") == 0 ||
         std::strcmp(gTok.line, ".ENDALIASES (internally generated)\n") == 0;
}

void DropPendingEcho() {
  gTok.echoLen = 0;
  gTok.echo[0] = 0;
}

}  // namespace

void ReadExternal() {
  if (NextToken() != kStmtInside) {
    SendMessageHelpID(__FILE__, __LINE__, 907);
    ReadinErrorMissing("type");
    return;
  }
  unsigned bits = 0;
  for (const DirectionWord& d : kDirections)
    if (SameWord(gTok.token, d.word)) bits = d.bits;
  if (!bits) {
    SendMessageHelpID(__FILE__, __LINE__, 908);
    ReadinError("Invalid EXTERNAL type");
    return;
  }
  if (NextToken() != kStmtInside) {
    SendMessageHelpID(__FILE__, __LINE__, 909);
    ReadinError("missing node name");
    return;
  }
  do {
    AppendExternal(gTok.token, bits);
  } while (NextToken() == kStmtInside);
}

void DotExternal(int /*variant*/) { ReadExternal(); }

int ExternalResolve() {
  int missing = 0;
  for (ExternalRec* rec = gExternal.first; rec; rec = rec->next) {
    if (gSymtab.digital && STFindEntry(gSymtab.digital, rec->name, 0)) {
      // A digital port is only known to exist: its direction is not
      // recorded on the digital node.
      continue;
    }
    if (gSymtab.analog && STFindEntry(gSymtab.analog, rec->name, 0)) continue;
    SendMessageHelpID(__FILE__, __LINE__, 910);
    ReadinError(("Node (" + std::string(rec->name) + ") ref'd in .EXTERNAL does not exist.\n").c_str());
    ++missing;
  }
  return missing;
}

void ExternalFree() {
  while (ExternalRec* rec = gExternal.first) {
    gExternal.first = rec->next;
    MemFree(rec->name);
    MemFree(rec);
  }
  gExternal.last = nullptr;
}

void ReadLoadBias() {
  EchoFlush();
  UtlPath path;
  if (!ReadFileName(&path)) return;
  FILE* f = SimFileOpen(path.GetText(), "rb");
  if (!f) {
    SendMessageHelpID(__FILE__, __LINE__, 170);
    ReadinError(kMsgLoadBiasOpen);
    return;
  }
  SimFileClose(f);
  gLoadBias.path = path.GetText();
  gIcLists.nodeCheckMode = kLoadBiasPending;
}

void DotLoadBias(int /*variant*/) { ReadLoadBias(); }

void LoadBiasRead() {
  if (gIcLists.nodeCheckMode != kLoadBiasPending) return;
  gIcLists.nodeCheckMode = kLoadBiasReading;
  if (OnGeneratedEndLine())
    for (int i = 0; i < 3; ++i) NextToken();

  EchoFlush();
  RunFileSlot& cur = g_job->files[kJobCircuitFile];
  const std::string savedPath = cur.path;
  const long savedOffset = cur.file ? std::ftell(cur.file) : 0;
  const int savedEndOfInput = gTok.endOfInput;
  const int savedLineCount = gTok.lineCount;
  gTok.endOfInput = 0;
  if (cur.file) SimFileClose(cur.file);
  cur.file = nullptr;

  const int savedEcho = gTok.echoMode;
  const bool writeThrough = gOptionSettings.expand != 0;
  FILE* bias = SimFileOpen(gLoadBias.path.c_str(), "rb");
  if (!bias) {
    SendMessageHelpID(__FILE__, __LINE__, 171);
    SimError(0, "%s", kMsgLoadBiasOpen);
  } else {
    cur.file = bias;
    cur.path = gLoadBias.path;
    gTok.inputKind = kInputInclude;
    gTok.state = kStmtEnded;
    gTok.lineCount = 0;
    EchoSetMode(writeThrough ? kEchoWrite : kEchoHold);
    if (writeThrough) ToOutFile("\n**** FROM LOAD BIAS POINT FILE %s ****\n", gLoadBias.path.c_str());
    // The circuit checks run this after reading: the readers' own errors
    // still point at their tokens, while the NODESET reader's warning about
    // a node not in the circuit stays a warning and drops only its item.
    gReadin.endSeen = 0;
    while (!g_runFlags.stop && gTok.state != kStmtEndOfInput && !gReadin.endSeen) {
      ReadStatement();
      StatementEnd();
    }
    SimFileClose(cur.file);
    cur.file = nullptr;
    EchoFlush();
    gReadin.endSeen = 1;
    gTok.inputKind = kInputCircuit;
  }

  cur.path = savedPath;
  cur.file = savedPath.empty() ? nullptr : SimFileOpen(savedPath.c_str(), "rb");
  if (cur.file) std::fseek(cur.file, savedOffset, SEEK_SET);
  gTok.endOfInput = savedEndOfInput;
  gTok.lineCount = savedLineCount;
  gTok.state = kStmtNewLine;
  if (bias && writeThrough) ToOutFile("\n");
  DropPendingEcho();
  EchoSetMode(savedEcho);
}

void LoadBiasFree() { gLoadBias.path.clear(); }
