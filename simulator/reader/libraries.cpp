// Model and subcircuit libraries: .LIB, the library file search, the
// resolver and the loader. Nothing is read from a library while the circuit
// file is read; the resolver later looks each undefined name up in the
// libraries' indexes and reads only the statements found, pass after pass,
// because a loaded statement may itself name something undefined.
#include "simulator/reader/libraries.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/library_index_build.h"
#include "simulator/reader/library_index.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/util/text_tokens.h"
#include "simulator/reader/statement_reading.h"

LibState gLib;

namespace {

const char kDefaultLibrary[] = "NOM.LIB";
const char kSettingLibPath[] = "SIMLIBPATH";
constexpr int kBannerChars = 132;

bool IsAbsoluteName(const char* name) {
  return name[0] == '/' || name[0] == '\\' ||
         (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':');
}

// The name tested in directory dir (the current directory when dir is empty).
UtlPath CandidateIn(const char* name, const std::string& dir) {
  UtlPath p(name);
  if (IsAbsoluteName(name) || dir.empty()) return p;
  std::string text = dir;
  if (text.back() != '\\' && text.back() != '/') text += '\\';
  text += name;
  p.SetFullPath(text.c_str());
  return p;
}

// Directories of a ';'-separated list, double quotes quoting, empty fields
// kept.
std::vector<std::string> SplitDirs(const char* list) {
  std::vector<std::string> dirs;
  if (!list || !*list) return dirs;
  UtlTokenizer tok(list, ";", 0, "\"");
  for (int i = 0; i < tok.GetCount(); ++i) dirs.emplace_back(tok.GetToken(i).GetText());
  return dirs;
}

// `libPath` with its extension replaced by "ind" (a dot added when none).
UtlPath IndexPathOf(const UtlPath& lib) {
  std::string full = lib.GetText();
  size_t sep = full.find_last_of("\\/");
  size_t dot = full.find_last_of('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) full += '.';
  else full.erase(dot + 1);
  full += "ind";
  UtlPath p;
  p = full.c_str();
  return p;
}

// --- the pending chain ----------------------------------------------------------

void PendingAdd(LibFile* lib, const char* fileName, long offset, STEntry* symbol) {
  LibPendingBlock* b = lib->pendingLast;
  if (!b || b->count == kLibPendingBlockSize) {
    auto* nb = new LibPendingBlock();
    nb->prev = b;
    if (b) b->next = nb;
    else lib->pendingFirst = nb;
    lib->pendingLast = nb;
    b = nb;
  }
  b->entries[b->count++] = LibPendingEntry{fileName, static_cast<int32_t>(offset), symbol};
}

void PendingFree(LibFile* lib) {
  while (LibPendingBlock* b = lib->pendingFirst) {
    lib->pendingFirst = b->next;
    delete b;
  }
  lib->pendingLast = nullptr;
}

// --- references --------------------------------------------------------------------

bool HasDot(const char* name) { return name && std::strchr(name, '.') != nullptr; }

// A device or model reference left undefined after the last library.
void ReportUndefined(int letter, const char* owner, STEntry* ref, bool ako) {
  const char* name = STEntryName(ref);
  if (ako) {
    ReportHelp(-289);
    SimError(0, "Model %s, referenced by model %s, is undefined", name, owner);
  } else if (letter == 'x') {
    ReportHelp(-291);
    SimError(0, "Subcircuit %s used by %s is undefined", name, owner);
  } else {
    ReportHelp(-290);
    SimError(0, "Model %s used by %s is undefined", name, owner);
  }
}

// Work state of one resolver step.
struct StepState {
  LibFile* lib = nullptr;   // the current library (null when there are none)
  bool noLibraries = false;
  bool opened = false;
  bool found = false;       // something was queued in this pass
  bool gaveUp = false;      // the index could not be prepared
};

// Looks one undefined symbol up in the current library. 1 found.
int StepLookup(StepState& st, STEntry* symbol) {
  if (st.noLibraries || !st.lib) return 0;
  if (gLib.loaded.count(symbol)) return 0;
  if (!st.opened) {
    st.opened = true;
    if (PrepareLibIndex(st.lib) != 0) {
      st.gaveUp = true;
      return 0;
    }
  }
  return LibLookup(st.lib, symbol);
}

bool LastLibrary(const StepState& st) { return !st.lib || !st.lib->next; }

// A device or model reference: 1 when the step must stop (gave up). A
// reference that is not to be reported stays as it is when no library
// holds it.
bool VisitReference(StepState& st, STEntry** ref, int letter, const char* owner, bool ako, bool report = true) {
  if (!*ref || STEntryMark(*ref) != ST_MARK_REFERENCED) return false;
  if (UnprefixReference(ref)) return false;
  if (STEntryMark(*ref) != ST_MARK_REFERENCED) return false;
  int hit = StepLookup(st, *ref);
  if (st.gaveUp) return true;
  if (hit) {
    st.found = true;
  } else if (report && (st.noLibraries || (!st.found && LastLibrary(st)))) {
    ReportUndefined(letter, owner, *ref, ako);
    *ref = nullptr;
  }
  return false;
}

// Visits every reference in the fixed order. false when the step gave up.
bool VisitReferences(StepState& st) {
  // 1. Global parameters referenced but not defined.
  for (ParamRecord* p = gParams.list; p; p = p->next) {
    STEntry* s = p->symbol;
    if (!s || STEntryMark(s) != ST_MARK_REFERENCED || HasDot(STEntryName(s))) continue;
    if (StepLookup(st, s)) st.found = true;
    if (st.gaveUp) return false;
  }
  // 2. Device records by letter; E, F, G and H keep no model reference.
  for (int letter = 'a'; letter <= 'z'; ++letter) {
    if (letter >= 'e' && letter <= 'h') continue;
    void** head = DevListHead(letter);
    if (!head) continue;
    for (auto* d = static_cast<DeviceRec*>(*head); d; d = d->link) {
      // The head's reference: the model of the letter (for U devices, whose
      // records share the head, the timing model).
      if (VisitReference(st, &d->model, letter, d->name, false)) return false;
      // The second reference, an I/O model: N and O keep it beside their
      // nodes, U devices right behind the timing model.
      STEntry** io = nullptr;
      if (letter == 'n') io = &reinterpret_cast<DigitalInputRec*>(d)->f.ioModel;
      if (letter == 'o') io = &reinterpret_cast<DigitalOutputRec*>(d)->f.ioModel;
      if (letter == 'u') io = &reinterpret_cast<DigDevice*>(d)->ioModelRef;
      if (io && VisitReference(st, io, letter, d->name, false, true)) return false;
    }
  }
  // 3. Model records by letter: their AKO parents. The list of 'X' holds
  //    subcircuit definitions, which have none.
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == 'X') continue;
    void** head = DevListHead(letter);
    if (!head) continue;
    for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link) {
      if (VisitReference(st, &m->akoParent, letter, m->symbol ? STEntryName(m->symbol) : "", true))
        return false;
    }
  }
  return true;
}

// Reader state kept across a load.
struct ReaderSave {
  int echoMode, state, inputKind, endOfInput, lineCount, pos, column, tokenColumn, reading;
  long lineStart;
  FILE* libStream;
  char line[kLineBufSize];
  std::string token;
  std::string prefix;
  ExpansionCall* call;
};

void SaveReader(ReaderSave& s) {
  s.echoMode = gTok.echoMode;
  s.state = gTok.state;
  s.inputKind = gTok.inputKind;
  s.endOfInput = gTok.endOfInput;
  s.lineCount = gTok.lineCount;
  s.pos = gTok.pos;
  s.column = gTok.column;
  s.tokenColumn = gTok.tokenColumn;
  s.lineStart = gTok.lineStart;
  s.libStream = gTok.kindStream[kInputLibrary];
  s.reading = gReadin.reading;
  std::memcpy(s.line, gTok.line, sizeof s.line);
  s.token = gTok.token ? gTok.token : "";
  s.prefix = gSymtab.prefix;
  s.call = gSymtab.curCall;
}

void RestoreReader(const ReaderSave& s) {
  EchoSetMode(s.echoMode);
  gTok.state = s.state;
  gTok.inputKind = s.inputKind;
  gTok.endOfInput = s.endOfInput;
  gTok.lineCount = s.lineCount;
  gTok.pos = s.pos;
  gTok.column = s.column;
  gTok.tokenColumn = s.tokenColumn;
  gTok.lineStart = s.lineStart;
  gTok.kindStream[kInputLibrary] = s.libStream;
  gReadin.reading = s.reading;
  std::memcpy(gTok.line, s.line, sizeof s.line);
  if (gTok.token) TokenSet(s.token.c_str());
  gSymtab.prefix = s.prefix;
  gSymtab.curCall = s.call;
}

void DropPendingEcho() {
  gTok.echoLen = 0;
  gTok.echo[0] = 0;
}

void KeepFirstPendingLine() {
  char* nl = static_cast<char*>(std::memchr(gTok.echo, '\n', static_cast<size_t>(gTok.echoLen)));
  if (nl) {
    gTok.echoLen = static_cast<int>(nl - gTok.echo) + 1;
    gTok.echo[gTok.echoLen] = 0;
  }
  EchoFlush();
}

// Closes the library stream of the reader even when a loaded statement
// aborts the run.
struct LibStreamGuard {
  FILE* f = nullptr;
  ~LibStreamGuard() {
    if (f) {
      if (gTok.kindStream[kInputLibrary] == f) gTok.kindStream[kInputLibrary] = nullptr;
      SimFileClose(f);
    }
  }
};

}  // namespace

// --- .LIB --------------------------------------------------------------------------

void GetLibFileName(char* buf, int size) {
  if (size <= 0) return;
  buf[0] = 0;
  if (gTok.state == kStmtInside) {
    while (gTok.line[gTok.pos] == ' ' || gTok.line[gTok.pos] == '\t') ++gTok.pos;
  }
  int c = static_cast<unsigned char>(gTok.line[gTok.pos]);
  UtlPath path;
  if (gTok.state != kStmtInside || c == '\n' || c == '\r' || c == 0 || c == ';' || !ReadFileName(&path)) {
    std::strncpy(buf, kDefaultLibrary, static_cast<size_t>(size) - 1);
    buf[size - 1] = 0;
    return;
  }
  std::strncpy(buf, gTok.token ? gTok.token : "", static_cast<size_t>(size) - 1);
  buf[size - 1] = 0;
}

LibFile* FindLibByGivenName(const char* name) {
  for (LibFile* lib = gLib.first; lib; lib = lib->next)
    if (SameWord(lib->givenName.GetText(), name)) return lib;
  return nullptr;
}

void ReadDotLib() {
  char name[512];
  GetLibFileName(name, sizeof name);
  if (FindLibByGivenName(name)) return;
  UtlPath found = FindLibraryFile(name);
  if (found.IsEmpty()) {
    ReportHelp(303);
    ReadinError("Can't find library");
    return;
  }
  auto* lib = new LibFile();
  lib->libPath = found;
  lib->indexPath = IndexPathOf(found);
  lib->givenName = name;
  if (gLib.last) gLib.last->next = lib;
  else gLib.first = lib;
  gLib.last = lib;
}

void DotLib(int /*variant*/) { ReadDotLib(); }

UtlPath FindLibraryFile(const char* name) {
  if (!name || !*name) return UtlPath();
  // The directories of the setting are tried one by one as the current
  // directory would be; the process's current directory is never changed
  // (tests and the rest of the run share it), the candidate is formed from
  // the directory instead.
  std::string lastDir;  // the last directory "made current"
  for (const std::string& dir : SplitDirs(GetSimEnv(kSettingLibPath))) {
    if (!dir.empty()) lastDir = dir;
    UtlPath p = CandidateIn(name, lastDir);
    if (p.IsFile()) return p;
  }
  // The system's search: the last directory made current, then the
  // directories of the environment variable.
  {
    UtlPath p = CandidateIn(name, lastDir);
    if (p.IsFile()) return p;
    for (const std::string& dir : SplitDirs(std::getenv(kSettingLibPath))) {
      if (dir.empty()) continue;
      UtlPath q = CandidateIn(name, dir);
      if (q.IsFile()) return q;
    }
  }
  UtlPath here(name);
  if (here.IsFile()) return here;
  return UtlPath();
}

FILE* OpenLibraryFile(const char* name, UtlPath* path) {
  UtlPath found = FindLibraryFile(name);
  if (path) *path = found;
  if (found.IsEmpty()) return nullptr;
  return SimFileOpenInput(found.GetText());
}

// --- resolver ------------------------------------------------------------------------

int UnprefixReference(STEntry** ref) {
  const char* name = STEntryName(*ref);
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  if (!dot) return 0;
  const int type = std::toupper(STEntryClass(*ref));
  STEntry* e = STAddEntry(gSymtab.symbols, dot + 1, ST_MARK_REFERENCED, type, ST_FIND_OR_ADD);
  if (!e) return 0;
  *ref = e;
  return STEntryMark(e) == ST_MARK_DEFINED ? 1 : 0;
}

int LibLookup(LibFile* lib, STEntry* symbol) {
  const char* fileName = nullptr;
  long offset = 0;
  if (IndexFind(static_cast<char>(STEntryClass(symbol)), STEntryName(symbol), &fileName, &offset) != 0)
    return 0;
  PendingAdd(lib, fileName, offset, symbol);
  STSetMark(symbol, ST_MARK_DEFINED);
  return 1;
}

void LoadFromLibrary(LibFile* lib) {
  if (!lib->pendingFirst) return;
  ReaderSave saved;
  SaveReader(saved);
  gTok.inputKind = kInputLibrary;
  gSymtab.prefix.clear();
  gSymtab.curCall = nullptr;

  for (LibPendingBlock* b = lib->pendingFirst; b; b = b->next)
    for (int i = 0; i < b->count; ++i)
      if (b->entries[i].symbol) STSetMark(b->entries[i].symbol, ST_MARK_REFERENCED);

  for (;;) {
    // The file of the most recently queued entry that still has one.
    const char* fileName = nullptr;
    for (LibPendingBlock* b = lib->pendingLast; b && !fileName; b = b->prev)
      for (int i = b->count - 1; i >= 0 && !fileName; --i) fileName = b->entries[i].fileName;
    if (!fileName) break;
    const std::string file = fileName;

    UtlPath path;
    LibStreamGuard guard;
    guard.f = OpenLibraryFile(file.c_str(), &path);
    if (!guard.f) {
      ReportHelp(-292);
      SimError(0x001, "Unable to open library %s", file.c_str());
      break;  // not reached: the aborting error ends the run
    }
    gTok.kindStream[kInputLibrary] = guard.f;

    EchoSetMode(gOptionSettings.libraryListing ? kEchoWrite : kEchoHold);
    DropPendingEcho();
    // "\n**** FROM LIBRARY %s ****\n", cut after 132 characters: the echo
    // takes it line by line.
    std::string banner = "\n**** FROM LIBRARY " + file + " ****";
    if (banner.size() > kBannerChars) banner.resize(kBannerChars);
    EchoLine("");
    EchoLine(banner.c_str() + 1);

    for (LibPendingBlock* b = lib->pendingLast; b; b = b->prev) {
      for (int i = b->count - 1; i >= 0; --i) {
        LibPendingEntry& e = b->entries[i];
        if (!e.fileName || !SameWord(e.fileName, file.c_str())) continue;
        if (e.symbol && STEntryMark(e.symbol) == ST_MARK_REFERENCED) {
          gTok.line[0] = 0;
          gTok.pos = 0;
          gTok.column = 1;
          gTok.state = kStmtNewLine;
          gTok.endOfInput = 0;
          gReadin.endSeen = 0;
          gLib.loaded.insert(e.symbol);
          if (TokenSeek(guard.f, e.offset) == 0) {
            ReadStatement();
            if (gLib.trace) {
              long end = TokenTell(guard.f);
              std::fprintf(gLib.trace, " lib=%s, offset=%ld, size=%ld\n", path.GetText(),
                           static_cast<long>(e.offset), end - static_cast<long>(e.offset) + 1);
            }
          }
          // What the reader read ahead belongs to the next statement of the
          // file. The token reader pushes a following statement line back
          // unechoed, so the pending text is this statement's last line and
          // the comment lines read after it: written through, only that
          // line is kept; held, everything goes.
          if (gTok.echoMode == kEchoWrite) KeepFirstPendingLine();
          else DropPendingEcho();
          EchoLine("");
        }
        e.fileName = nullptr;
      }
    }
  }
  gReadin.endSeen = 0;
  RestoreReader(saved);
  PendingFree(lib);
}

bool LibrariesRead() { return gLib.first != nullptr; }

void ResolveFromLibraries() {
  const bool noLibsAtEntry = gLib.first == nullptr;
  for (;;) {
    StepState st;
    st.noLibraries = noLibsAtEntry;
    st.lib = gLib.first;
    st.opened = true;
    while ((st.lib || st.noLibraries) && st.opened) {
      st.opened = false;
      if (!VisitReferences(st)) {
        // The index could not be made or is shared: PrepareLibIndex has
        // reported it and set the run's error state.
        if (st.lib) PendingFree(st.lib);
        return;
      }
      if (!st.opened) break;
      CloseLibIndex();
      LoadFromLibrary(st.lib);
      st.lib = st.noLibraries ? nullptr : st.lib->next;
      st.noLibraries = false;
    }
    if (!(st.found && st.opened)) return;
  }
}

void LibFree() {
  // A run that ended between preparing an index and its lookups leaves the
  // index open; it points at a record freed here.
  if (gLib.first) CloseLibIndex();
  while (LibFile* lib = gLib.first) {
    gLib.first = lib->next;
    PendingFree(lib);
    IndexTableFree(lib);
    delete lib;
  }
  gLib.last = nullptr;
  gLib.loaded.clear();
}
