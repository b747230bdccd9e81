// The run's files: the shared open-file table through which every file of a
// run is opened, the check of a run's files before it starts, opening and
// closing them.
#include "simulator/program/run_files.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/process.h"
#include "platform/kernel/system.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_queue.h"
#include "simulator/program/run_settings.h"
#include "simulator/program/hub_link.h"
#include "simulator/program/suite_links.h"
#include "simulator/program/startup.h"
#include "simulator/reader/tokens.h"
#include "simulator/output/output_points.h"
#include "simulator/reader/libraries.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"

namespace {

// Access codes announced to the manager.
constexpr int kAccessRead = 1;
constexpr int kAccessShared = 2;  // write beside readers
constexpr int kAccessOwn = 3;     // read and write, exclusive

struct OpenFile {
  FILE* file = nullptr;
  int deleteAtEnd = 0;
  int access = 0;
  int released = 0;     // the access has been given back
  int granted = 0;      // the manager granted the access and has it on record
  int useCount = 0;     // run files: opens not yet closed
  std::string path;     // full path, Windows form
};

// How a run file is checked.
struct RunFileRule {
  int access;
  bool writeTest;
  int deleteAtEnd;
  bool deleteAfterCheck;
};
constexpr RunFileRule kRules[kRunFileSlots] = {
    {kAccessRead, false, 0, false},   // circuit
    {kAccessShared, false, 0, false}, // output
    {kAccessOwn, true, 1, false},     // M
    // S as well: its name is this run's own, so nothing would ever use a
    // copy left behind.
    {kAccessOwn, true, 1, false},     // S
    {kAccessOwn, true, 1, false},     // R
    {kAccessOwn, true, 1, false},     // L
    {kAccessShared, false, 0, true},  // data
    {kAccessOwn, true, 0, true},      // text data
    {kAccessOwn, true, 0, true},      // digital
    {kAccessOwn, true, 0, true},      // debug output
    {kAccessShared, true, 0, true},   // mif
};

// The scratch files' names: the stem, then this process's number and a
// serial, so that runs of several programs in one temporary directory never
// share a file ("WSORVANM_1F2C_0.TMP").
const char* const kScratchStems[4] = {"WSORVANM", "WSORVANR", "WSORVANL", "WSORVANS"};
constexpr int kScratchSerials = 1000;

struct RunFilesState {
  // Slots 0..14; further general slots are added when 11..14 are taken, so
  // that every grant stays on record with its stream until it is closed.
  std::vector<OpenFile> slots = std::vector<OpenFile>(kOpenFileSlots);
  bool tempNamesMade = false;
  std::string tempDir;      // full path of the temporary directory
  std::string scratch[4];   // M, R, L, S: the current run's, once reserved
  // The current run's paths when set directly (RunFilesSetPaths).
  bool pathsGiven = false;
  std::string circuit, output, data, textData;
  std::string digitalTemp;  // the digital data path with "DTX" for its last three characters
};
RunFilesState g_rf;

std::string FullPath(const char* name) {
  char buf[1024];
  DWORD n = GetFullPathName(name, sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return name;
  return std::string(buf, n);
}

bool PathsEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x == '/') x = '\\';
    if (y == '/') y = '\\';
    if (std::toupper(x) != std::toupper(y)) return false;
  }
  return true;
}

bool ManagerInUse() { return !IsLibIndexRun() && SimManagerLinked(); }

// Asks the manager for path; true when this program may open it. With
// ownHolderOk a refusal naming this program itself lets the file be opened
// (without a grant on record). *granted tells whether a grant was taken.
bool AskAccess(const std::string& path, int access, bool ownHolderOk, int* granted) {
  *granted = 0;
  if (!ManagerInUse()) return true;
  BOOL ok = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path.c_str(), access, &ok, &holder);
  if (ok) {
    *granted = 1;
    return true;
  }
  return ownHolderOk && holder != 0 && holder == SimOwnId();
}

void GiveBack(OpenFile& slot) {
  if (slot.granted && ManagerInUse()) IpcReleaseFile(slot.path.c_str(), slot.access);
  slot.granted = 0;
  slot.released = 1;
}

// Closes a slot's stream whatever its use count (the grant stays); the
// debug output forgets it when it was its stream. False when the stream had
// failed a write or its close (the last buffered bytes) failed.
bool SlotClose(OpenFile& slot) {
  bool written = true;
  if (slot.file) {
    WPrintfForgetStream(slot.file);
    TokenForgetStream(slot.file);
    written = !std::ferror(slot.file);
    written = std::fclose(slot.file) == 0 && written;
  }
  slot.file = nullptr;
  slot.useCount = 0;
  return written;
}

// Removes a file that a run leaves behind; never a directory.
void RemoveFile(const std::string& path) {
  if (!path.empty()) kremove(path.c_str());
}

long FileSize(const std::string& path) {
  KStat st;
  if (path.empty() || kstat(path.c_str(), &st) != 0) return -1;
  return static_cast<long>(st.size);
}

std::string TempDirectory() {
  const char* dir = GetSimEnv("temp");
  if (!dir || !*dir) dir = GetSimEnv("tmp");
  if (dir && *dir) return dir;
  const char* start = SimStartDirectory();
  if (start && *start) return start;
  char buf[1024];
  DWORD n = GetTempPath(sizeof buf, buf);
  if (n == 0 || n >= sizeof buf) return ".";
  return std::string(buf, n);
}

std::string JoinPath(const std::string& dir, const char* name) {
  std::string p = dir;
  if (!p.empty() && p.back() != '\\' && p.back() != '/' && p.back() != ':') p += '\\';
  return p + name;
}

// path with its extension replaced by ext (without dot).
std::string WithExtension(const std::string& path, const char* ext) {
  std::string p = path;
  size_t sep = p.find_last_of("\\/:");
  size_t dot = p.rfind('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) p.erase(dot);
  return p + "." + ext;
}

std::string DirectoryOf(const std::string& path) {
  size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// The current run's circuit, output, data and text data paths.
void CurrentPaths(std::string* circuit, std::string* output, std::string* data,
                  std::string* textData) {
  if (!g_rf.pathsGiven && gCurrentRun) {
    *circuit = gCurrentRun->circuitPath;
    *output = gCurrentRun->outputPath;
    *data = gCurrentRun->dataPath;
    *textData = gCurrentRun->textDataPath;
    return;
  }
  *circuit = g_rf.circuit;
  *output = g_rf.output;
  *data = g_rf.data;
  *textData = g_rf.textData;
}

std::string DebugPathFor(const std::string& circuit) {
  const char* ext = GetSimEnv("std");
  if (!ext || !*ext || circuit.empty()) return {};
  if (*ext == '.') ++ext;
  if (!*ext) return {};
  return WithExtension(circuit, ext);
}

// "\033rUnable to open file" with the path cut to 50 characters.
void ReportUnableToOpen(const std::string& path) {
  int len = 0;
  std::string shown = static_cast<const char*>(PathAbbreviate(path.c_str(), 50, &len));
  if (len < 0 || shown.empty()) shown = path.size() > 50 ? path.substr(path.size() - 50) : path;
  ShowMessageDialog("\033rUnable to open file", shown.c_str(), nullptr, nullptr, "OK");
}

// Opens a scratch or transient run file afresh: a leftover file of the name
// is removed and the new one created exclusively, so that a link planted
// under the name is never followed.
FILE* OpenFresh(const std::string& path, const char* mode) {
  RemoveFile(path);
  std::string m = mode;
  m += 'x';
  return kfopen(path.c_str(), m.c_str());
}

std::string ScratchName(int which, int serial) {
  char name[64];
  std::snprintf(name, sizeof name, "%s_%lX_%d.TMP", kScratchStems[which],
                static_cast<unsigned long>(GetCurrentProcessId()), serial);
  return FullPath(JoinPath(g_rf.tempDir, name).c_str());
}

void RemoveScratchFiles() {
  for (std::string& path : g_rf.scratch) {
    RemoveFile(path);
    path.clear();
  }
}

// Names the run's four scratch files and creates them, empty and
// exclusively, so that no other run, nor a file or link found under a name,
// can be taken for them: a serial whose names are all free is used, and a
// name taken by anything else moves on to the next serial. Nothing found is
// removed or opened. On failure the path that could not be made (or the
// last one tried) goes to *failed.
bool ReserveScratchFiles(std::string* failed) {
  RemoveScratchFiles();
  for (int serial = 0; serial < kScratchSerials; ++serial) {
    bool taken = false;
    for (int i = 0; i < 4 && !taken; ++i) {
      const std::string path = ScratchName(i, serial);
      FILE* f = kfopen(path.c_str(), "wbx");
      if (!f) {
        if (errno != EEXIST) {
          RemoveScratchFiles();
          *failed = path;
          return false;
        }
        taken = true;
        *failed = path;
        break;
      }
      std::fclose(f);
      g_rf.scratch[i] = path;
    }
    if (!taken) return true;
    RemoveScratchFiles();
  }
  return false;
}

int SlotOfStream(FILE* stream) {
  for (size_t i = 0; i < g_rf.slots.size(); ++i)
    if (g_rf.slots[i].file == stream) return static_cast<int>(i);
  return -1;
}

// The first general slot without a stream; a new one when all are taken.
int FreeGeneralSlot() {
  for (size_t i = kRunFileSlots; i < g_rf.slots.size(); ++i)
    if (!g_rf.slots[i].file) return static_cast<int>(i);
  g_rf.slots.emplace_back();
  return static_cast<int>(g_rf.slots.size() - 1);
}

FILE* OpenThroughTable(const char* path, const char* mode, bool shared, int share) {
  (void)share;  // the host shares every file with every reader
  if (!path || !*path || !mode) return nullptr;
  std::string full = FullPath(path);
  for (int i = 0; i < kRunFileSlots; ++i) {
    OpenFile& slot = g_rf.slots[static_cast<size_t>(i)];
    if (slot.path.empty() || !PathsEqual(slot.path, full)) continue;
    // A run file: the run-file check holds its grant. One given back by an
    // earlier close is asked for again.
    if (slot.released && ManagerInUse()) {
      int granted = 0;
      if (!AskAccess(full, slot.access ? slot.access : kRules[i].access, !shared, &granted))
        return nullptr;
      if (granted) {
        slot.granted = 1;
        slot.released = 0;
      }
    }
    if (shared) {
      // Opened again with the sharing mode, not counted; a stream nobody
      // holds any more is not left behind.
      FILE* f = kfopen(full.c_str(), mode);
      if (!f) return nullptr;
      if (slot.file && slot.useCount == 0) {
        WPrintfForgetStream(slot.file);
        TokenForgetStream(slot.file);
        std::fclose(slot.file);
      }
      slot.file = f;
      return f;
    }
    if (slot.useCount == 0) {
      slot.file = kfopen(full.c_str(), mode);
      if (!slot.file) return nullptr;  // a failed open does not count as a use
    }
    ++slot.useCount;
    return slot.file;
  }

  bool writing = mode[0] == 'w' || mode[0] == 'a';
  int access = writing ? (shared ? kAccessShared : kAccessOwn) : kAccessRead;
  int granted = 0;
  if (!AskAccess(full, access, !shared, &granted)) return nullptr;
  FILE* f = kfopen(full.c_str(), mode);
  if (!f) {
    if (granted) IpcReleaseFile(full.c_str(), access);
    return nullptr;
  }
  OpenFile& slot = g_rf.slots[static_cast<size_t>(FreeGeneralSlot())];
  slot.file = f;
  slot.deleteAtEnd = 0;
  slot.path = full;
  slot.access = access;
  slot.released = 0;
  slot.granted = granted;
  slot.useCount = 1;
  return f;
}

// Forgets the general slots added beyond the fixed table once they are
// empty.
void TrimTable() {
  while (g_rf.slots.size() > kOpenFileSlots && !g_rf.slots.back().file && !g_rf.slots.back().granted)
    g_rf.slots.pop_back();
}

}  // namespace

// ---------------------------------------------------------------------------
// The open-file table

bool SimIsRegularFile(const char* path) {
  KStat st;
  return path && kstat(path, &st) == 0 && (st.mode & K_S_IFMT) == K_S_IFREG;
}

FILE* SimFileOpen(const char* path, const char* mode) {
  return OpenThroughTable(path, mode, false, 0);
}

FILE* SimFileOpenInput(const char* path) {
  return SimIsRegularFile(path) ? SimFileOpen(path, "rb") : nullptr;
}

FILE* SimFileOpenShared(const char* path, const char* mode, int share) {
  return OpenThroughTable(path, mode, true, share);
}

int SimFileClose(FILE* stream) {
  if (!stream) return -1;
  int i = SlotOfStream(stream);
  if (i < 0) {
    WPrintfForgetStream(stream);
    TokenForgetStream(stream);
    return std::fclose(stream);
  }
  OpenFile& slot = g_rf.slots[static_cast<size_t>(i)];
  if (slot.useCount >= 2) {
    --slot.useCount;  // another user still holds it
    return 0;
  }
  slot.useCount = 0;
  slot.file = nullptr;  // the path and access stay
  WPrintfForgetStream(stream);
  TokenForgetStream(stream);
  int result = std::fclose(stream);
  if (ManagerInUse()) GiveBack(slot);
  TrimTable();
  return result;
}

const char* RunFilePath(int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= g_rf.slots.size()) return "";
  return g_rf.slots[static_cast<size_t>(slot)].path.c_str();
}

int RunFileAccess(int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= g_rf.slots.size()) return 0;
  return g_rf.slots[static_cast<size_t>(slot)].access;
}

bool RunFileReleased(int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= g_rf.slots.size()) return false;
  return g_rf.slots[static_cast<size_t>(slot)].released != 0;
}

int RunFileGrantsHeld() {
  int n = 0;
  for (const OpenFile& s : g_rf.slots) n += s.granted ? 1 : 0;
  return n;
}

std::string RunDebugOutputPath() {
  if (g_job && !g_job->files[kJobCircuitFile].path.empty())
    return DebugPathFor(FullPath(g_job->files[kJobCircuitFile].path.c_str()));
  return {};  // no run: no debug output
}

// ---------------------------------------------------------------------------
// Run files

void RunFilesTempNames() {
  g_rf.tempDir = FullPath(TempDirectory().c_str());
  g_rf.slots[kSlotMif].path.clear();
  g_rf.tempNamesMade = true;
}

std::string RunScratchFileLike(const std::string& scratchM, const char* stem) {
  const size_t cut = scratchM.find_last_of("\\/:");
  const std::string dir = cut == std::string::npos ? std::string() : scratchM.substr(0, cut + 1);
  const std::string base = cut == std::string::npos ? scratchM : scratchM.substr(cut + 1);
  const std::string own = kScratchStems[0];
  if (base.size() > own.size() && base.compare(0, own.size(), own) == 0)
    return dir + stem + base.substr(own.size());
  return dir + stem + ".TMP";
}

void RunFilesForgetPaths() { g_rf.pathsGiven = false; }

void RunFilesSetPaths(const char* circuit, const char* output, const char* data,
                      const char* textData) {
  g_rf.pathsGiven = true;
  g_rf.circuit = circuit ? circuit : "";
  g_rf.output = output ? output : "";
  g_rf.data = data ? data : "";
  g_rf.textData = textData ? textData : "";
}

int RunFilesCheck() {
  if (!g_rf.tempNamesMade) RunFilesTempNames();
  std::string circuit, output, data, textData;
  CurrentPaths(&circuit, &output, &data, &textData);

  for (int i = 0; i < kRunFileSlots; ++i) {
    OpenFile& slot = g_rf.slots[static_cast<size_t>(i)];
    slot.useCount = 0;
    // A grant left from a run that was not finished would make the manager
    // refuse this program its own file.
    SlotClose(slot);
    if (slot.granted) GiveBack(slot);
    slot.path.clear();
    slot.access = 0;
    slot.released = 0;
    slot.deleteAtEnd = 0;
  }

  // The scratch files of this run, made before anything else is looked at.
  std::string scratchFailed;
  if (!ReserveScratchFiles(&scratchFailed)) {
    ReportUnableToOpen(scratchFailed);
    return 1;
  }

  std::string paths[kRunFileSlots];
  paths[kSlotCircuit] = circuit.empty() ? "" : FullPath(circuit.c_str());
  paths[kSlotOutput] = output.empty() ? "" : FullPath(output.c_str());
  paths[kSlotScratchM] = g_rf.scratch[0];
  paths[kSlotScratchS] = g_rf.scratch[3];
  paths[kSlotScratchR] = g_rf.scratch[1];
  paths[kSlotScratchL] = g_rf.scratch[2];
  paths[kSlotData] = data.empty() ? "" : FullPath(data.c_str());
  paths[kSlotTextData] = textData.empty() ? "" : FullPath(textData.c_str());
  if (!paths[kSlotTextData].empty() && PathsEqual(paths[kSlotTextData], paths[kSlotData]))
    paths[kSlotTextData].clear();
  paths[kSlotDigital] = paths[kSlotCircuit].empty() ? "" : WithExtension(paths[kSlotCircuit], "dig");
  paths[kSlotDebug] = DebugPathFor(paths[kSlotCircuit]);
  paths[kSlotMif] = paths[kSlotOutput].empty() ? "" : WithExtension(paths[kSlotOutput], "mif");

  int result = 0;
  bool made[kRunFileSlots] = {};
  for (int i = 0; i < kRunFileSlots && result == 0; ++i) {
    if (paths[i].empty()) continue;
    OpenFile& slot = g_rf.slots[static_cast<size_t>(i)];
    const RunFileRule& rule = kRules[i];
    slot.path = paths[i];
    slot.access = rule.access;
    slot.deleteAtEnd = rule.deleteAtEnd;
    if (i == kSlotData) ViewerReleaseDataFile(slot.path.c_str());
    int granted = 0;
    if (!AskAccess(slot.path, rule.access, false, &granted)) {
      result = 1;
    } else {
      slot.granted = granted;
      // The circuit and the output file are the user's; the other run files
      // are made afresh (removed first, never through a planted link); the
      // scratch files were made for this run just now.
      if (i == kSlotCircuit)
        slot.file = kfopen(slot.path.c_str(), "rt");
      else if (i == kSlotOutput)
        slot.file = kfopen(slot.path.c_str(), "wt");
      else
        slot.file = OpenFresh(slot.path, "wt");
      made[i] = slot.file != nullptr;
      if (!slot.file) {
        result = 1;
      } else if (rule.writeTest && (std::fputc(' ', slot.file) == EOF || std::fflush(slot.file) != 0)) {
        result = 2;
      }
    }
    if (result != 0) ReportUnableToOpen(slot.path);
  }

  for (int i = 0; i < kRunFileSlots; ++i) {
    OpenFile& slot = g_rf.slots[static_cast<size_t>(i)];
    SlotClose(slot);
    // Only what this check made: a file it could not open may be another
    // program's.
    if (i >= kSlotData && made[i]) RemoveFile(slot.path);
  }
  // A run that cannot start leaves no scratch file behind.
  if (result != 0) RemoveScratchFiles();
  return result;
}

int RunFilesOpen() {
  if (!g_job) g_job = new JobCtx();
  JobCtx& job = *g_job;
  std::string circuit, output, data, textData;
  CurrentPaths(&circuit, &output, &data, &textData);

  const char* failed = nullptr;
  job.files[kJobCircuitFile].path = circuit;
  if (!(job.files[kJobCircuitFile].file = SimFileOpen(circuit.c_str(), "rb")))
    failed = circuit.c_str();

  // The output file by its bare name when it lies beside the circuit file
  // (the current directory during a run).
  std::string outFull = output.empty() ? "" : FullPath(output.c_str());
  std::string outDir = DirectoryOf(outFull);
  std::string cirDir = DirectoryOf(circuit.empty() ? "" : FullPath(circuit.c_str()));
  job.files[kJobOutputFile].path =
      (!outDir.empty() && PathsEqual(outDir, cirDir)) ? outFull.substr(outDir.size()) : outFull;
  if (!failed && !(job.files[kJobOutputFile].file = SimFileOpen(output.c_str(), "wt")))
    failed = outFull.c_str();
  ListingLineReset();
  ListingFailureReset();

  struct Scratch {
    int jobSlot;
    int tableSlot;
  };
  const Scratch order[] = {{kJobScratchM, kSlotScratchM}, {kJobScratchR, kSlotScratchR},
                           {kJobSubcktFile, kSlotScratchS}, {kJobMifFile, kSlotMif},
                           {kJobAliasFile, kSlotScratchL}};
  for (const Scratch& s : order) {
    if (failed) break;
    OpenFile& slot = g_rf.slots[static_cast<size_t>(s.tableSlot)];
    if (s.tableSlot == kSlotMif && (IsLibIndexRun() || slot.path.empty())) continue;
    job.files[s.jobSlot].path = slot.path;
    if (slot.path.empty()) {
      failed = "";
      break;
    }
    // Scratch files are the run's own: made afresh, exclusively.
    RemoveFile(slot.path);
    job.files[s.jobSlot].file =
        SimFileOpen(slot.path.c_str(), s.tableSlot == kSlotMif ? "wtx" : "w+bx");
    if (!job.files[s.jobSlot].file) failed = slot.path.c_str();
  }

  // The waveform data files belong to the data-file writer, which opens
  // them when the circuit checks find waveform output wanted.
  // The "mif" file is the model-usage listing: the library loader writes a
  // line there for every statement it loads from a library.
  gLib.trace = job.files[kJobMifFile].file;

  job.files[kJobDataFile].path = data;
  PrbioSetDataPaths(g_rf.slots[kSlotData].path.c_str(), g_rf.slots[kSlotTextData].path.c_str());
  job.files[kJobDigitalFile].path = g_rf.slots[kSlotDigital].path;
  g_rf.digitalTemp = g_rf.slots[kSlotDigital].path;
  if (g_rf.digitalTemp.size() >= 3) g_rf.digitalTemp.replace(g_rf.digitalTemp.size() - 3, 3, "DTX");
  (void)textData;

  if (failed) {
    std::string path = failed;
    ReportUnableToOpen(path);
    return 2;
  }
  return 0;
}

bool RunFilesClose() {
  JobCtx* job = g_job;
  // The input stream may be an include file that is not a run file.
  if (job) {
    FILE* input = job->files[kJobCircuitFile].file;
    if (input && input != g_rf.slots[kSlotCircuit].file) SimFileClose(input);
    job->files[kJobCircuitFile].file = nullptr;
  }
  SlotClose(g_rf.slots[kSlotCircuit]);

  if (FILE* out = g_rf.slots[kSlotOutput].file) {
    if (!job || !job->fixedTitle) std::fputc('\f', out);
  }
  // The listing's last lines reach the disk only at its close: a close that
  // fails is the listing's failure as much as a write that failed.
  if (!SlotClose(g_rf.slots[kSlotOutput])) ListingMarkFailed();
  if (job) job->files[kJobOutputFile].file = nullptr;
  bool written = !ListingWriteFailed();
  if (!written) ReportListingWriteFailure(0);

  // Scratch files and the digital data file are the run's own: closed and
  // deleted, and with them the digital temporary file.
  for (int s : {kSlotScratchR, kSlotScratchS, kSlotScratchL, kSlotScratchM, kSlotDigital}) {
    OpenFile& slot = g_rf.slots[static_cast<size_t>(s)];
    SlotClose(slot);
    RemoveFile(slot.path);
  }
  RemoveFile(g_rf.digitalTemp);

  // The waveform data files: the writer closes its file (flushing it);
  // whatever stream the run left is closed; files of fewer than 5 bytes
  // hold no data and go.
  PrbioCloseDataFile();
  for (int s : {kSlotData, kSlotTextData}) {
    OpenFile& slot = g_rf.slots[static_cast<size_t>(s)];
    SlotClose(slot);
    if (!slot.path.empty() && FileSize(slot.path) < 5) RemoveFile(slot.path);
  }
  SlotClose(g_rf.slots[kSlotDebug]);
  gLib.trace = nullptr;
  OpenFile& mif = g_rf.slots[kSlotMif];
  const bool hadMif = mif.file != nullptr;
  if (!SlotClose(mif) && hadMif) {
    // The model-usage listing is read by other programs: one cut short is
    // said and taken away.
    ReportFileNotWritten(mif.path.c_str(), 0);
    RemoveFile(mif.path);
    written = false;
  }
  if (!mif.path.empty() && FileSize(mif.path) < 4) RemoveFile(mif.path);

  if (job)
    for (RunFileSlot& f : job->files) f.file = nullptr;
  return written;
}

void CloseAllRunFiles() {
  for (OpenFile& slot : g_rf.slots) {
    SlotClose(slot);
    if (!slot.released && !IsLibIndexRun()) GiveBack(slot);
    if (slot.deleteAtEnd) RemoveFile(slot.path);
    slot.deleteAtEnd = 0;
  }
  g_rf.slots.resize(kOpenFileSlots);
}

void RunDataFilesFinish() {
  // The writer closes the current section and the file (the digital stream
  // has nothing to finish while there are no digital nodes); then whatever
  // stream the run opened for its data is closed.
  PrbioFinishDataFile();
  for (int s : {kSlotData, kSlotTextData, kSlotDigital}) SlotClose(g_rf.slots[static_cast<size_t>(s)]);
}

void JobCloseFiles() { RunFilesClose(); }

void JobCtxFree() {
  if (!g_job) return;
  JobCloseFiles();
  delete g_job;
  g_job = nullptr;
}
