// MAIN: run record, run options, run-time settings, the run's files and the
// shell services the circuit reader calls. Window, queue and analysis parts
// of the shell are headless stand-ins here; they grow in place.
#include "simulator/SP/main.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/system.h"
#include "simulator/SP/miscroot.h"
#include "simulator/SP/msgitem.h"
#include "simulator/SP1/readin.h"
#include "simulator/SP1/sp1.h"
#include "simulator/SPLIB/memory.h"
#include "simulator/SPLIB/spdotcrd.h"
#include "simulator/SPLIB/stmisc.h"

JobCtx* g_job = nullptr;
RunOptions g_runOptions;

namespace {

// ---------------------------------------------------------------------------
// The shared open-file table: slots 0..10 are the run files in this fixed
// order, 11..14 take any other file opened through SimFileOpen.
enum OpenFileSlot {
  kSlotCircuit = 0,
  kSlotOutput = 1,
  kSlotScratchM = 2,
  kSlotScratchS = 3,
  kSlotScratchR = 4,
  kSlotScratchL = 5,
  kSlotData = 6,
  kSlotTextData = 7,
  kSlotDigital = 8,
  kSlotDebug = 9,
  kSlotMif = 10,
  kRunSlots = 11,
  kOpenSlots = 15
};

struct OpenFile {
  FILE* file = nullptr;
  int useCount = 0;       // run files: opens not yet closed
  std::string path;       // full path, Windows form
};

// Shell state of this module, one record.
struct ShellState {
  OpenFile slots[kOpenSlots];
  std::string statusLines[5];
  std::vector<ShownDialog> dialogs;
  std::string* listingCapture = nullptr;
  bool libIndexRun = false;
  bool debugFirstWrite = true;   // the run's first debug write truncates
};
ShellState g_shell;

const char kScratchSName[] = "WSORVANS.TMP";
const char kScratchLName[] = "WSORVANL.TMP";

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

// Closes a slot's stream whatever its use count.
void SlotClose(OpenFile& slot) {
  if (slot.file) std::fclose(slot.file);
  slot.file = nullptr;
  slot.useCount = 0;
}

// Opens a run's scratch file afresh: a leftover file of the name is removed
// and the new one created exclusively, so that a link planted under the name
// is never followed.
FILE* ScratchOpen(const std::string& path) {
  kremove(path.c_str());
  return SimFileOpen(path.c_str(), "w+bx");
}

std::string TempDirectory() {
  const char* dir = GetSimEnv("temp");
  if (!dir || !*dir) dir = GetSimEnv("tmp");
  if (dir && *dir) return dir;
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

// Debug-output file of the run: the circuit path with the extension of the
// setting "std" (a leading '.' dropped); empty when the setting is absent.
std::string DebugOutputPath() {
  const char* ext = GetSimEnv("std");
  if (!ext || !*ext || !g_job) return {};
  if (*ext == '.') ++ext;
  if (!*ext) return {};
  std::string p = g_job->files[kJobCircuitFile].path;
  size_t sep = p.find_last_of("\\/:");
  size_t dot = p.rfind('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) p.erase(dot);
  return p + "." + ext;
}

// ---------------------------------------------------------------------------
// Option table of a run, in table order: names match as prefixes of the
// option word, the first row whose whole name matches wins ("zt" before "z").
struct SimOption {
  const char* name;
  int argCount;  // 0 none, 1 one argument
};
const SimOption kOptionTable[] = {
    {"a", 1}, {"bf", 1}, {"bn", 1}, {"bs", 1}, {"c", 0}, {"d", 1},
    {"f", 1}, {"t", 0},  {"s", 0},  {"zt", 1}, {"z", 0},
};
constexpr int kOptionRows = sizeof kOptionTable / sizeof kOptionTable[0];

bool PrefixNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (std::toupper(static_cast<unsigned char>(*text)) !=
        std::toupper(static_cast<unsigned char>(*prefix)))
      return false;
  return true;
}

std::string Printf(const char* format, const char* arg) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, arg);
  return buf;
}

// An environment variable by name. The programs name variables as the
// system they were written for does, without regard to case ("temp" finds
// TEMP): the exact name first, then the first name equal without case.
const char* EnvLookup(const char* name) {
  if (const char* v = std::getenv(name)) return v;
  size_t len = std::strlen(name);
  for (char** e = environ; e && *e; ++e)
    if (PrefixNoCase(*e, name) && (*e)[len] == '=')
      return *e + len + 1;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Run options

void RunOptionsReset() { g_runOptions = RunOptions(); }

int RunOptionsParse(int argc, const char* const* argv, std::vector<std::string>* rest,
                    std::string* error) {
  bool seen[kOptionRows] = {};
  auto fail = [&](std::string msg) {
    if (error) *error = std::move(msg);
    return -1;
  };
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    if (!word) continue;
    // '/' also starts an option, but a word with a further separator is a
    // rooted path ("/home/me/a.cir"), which on this host is an ordinary
    // file argument.
    const bool slashOption = word[0] == '/' && !std::strpbrk(word + 1, "/\\");
    if (word[0] != '-' && !slashOption) {
      if (rest) rest->push_back(word);
      continue;
    }
    const char* body = word + 1;
    if (body[0] == 'w' || body[0] == 'W') {  // run-time setting
      if (body[1]) g_runOptions.settings.push_back(word);
      continue;
    }
    int row = -1;
    for (int r = 0; r < kOptionRows; ++r)
      if (PrefixNoCase(body, kOptionTable[r].name)) {
        row = r;
        break;
      }
    if (row < 0) return fail(Printf("Unknown option \"%s\"\n", body));
    const SimOption& opt = kOptionTable[row];
    if (seen[row]) return fail(Printf("Option \"%s\" used more than once\n", opt.name));
    seen[row] = true;
    const char* attached = body + std::strlen(opt.name);
    std::string arg;
    if (opt.argCount == 0) {
      if (*attached) return fail(Printf("Text following option \"%s\"\n", opt.name));
    } else if (*attached) {
      arg = attached;
    } else {
      if (i + 1 >= argc || !argv[i + 1])
        return fail(Printf("Not enough arguments for option \"%s\"\n", opt.name));
      arg = argv[++i];
    }
    switch (opt.name[0]) {
      case 'a':
        g_runOptions.hasA = true;
        g_runOptions.a = arg;
        break;
      case 'c':
        g_runOptions.c = true;
        break;
      case 'f':
        g_runOptions.hasF = true;
        g_runOptions.f = arg;
        break;
      case 't':
        g_runOptions.t = true;
        break;
      case 's':
        g_runOptions.s = true;
        break;
      default:  // bf, bn, bs, d, zt, z: read by the analyses and the output
        break;
    }
  }
  return 0;
}

const char* GetSimEnv(const char* name) {
  if (!name) return nullptr;
  size_t keyLen = std::strlen(name);
  for (const std::string& s : g_runOptions.settings) {
    if (s.size() < 2) continue;
    const char* body = s.c_str() + 1;  // after the dash or slash
    if (*body != 'w' && *body != 'W') continue;
    if (!PrefixNoCase(body + 1, name)) continue;
    const char* after = body + 1 + keyLen;
    if (*after == '\0') return after;
    if (*after == '=') return after + 1;
  }
  return EnvLookup(name);
}

// ---------------------------------------------------------------------------
// Run record and the run's files

FILE* JobFile(int slot) {
  if (!g_job || slot < 0 || slot >= kJobFileSlots) return nullptr;
  return g_job->files[slot].file;
}

const char* JobFilePath(int slot) {
  if (!g_job || slot < 0 || slot >= kJobFileSlots) return "";
  return g_job->files[slot].path.c_str();
}

FILE* SimFileOpen(const char* path, const char* mode) {
  if (!path || !*path || !mode) return nullptr;
  std::string full = FullPath(path);
  int freeSlot = -1;
  for (int i = 0; i < kOpenSlots; ++i) {
    OpenFile& slot = g_shell.slots[i];
    if (i >= kRunSlots && !slot.file) {
      if (freeSlot < 0) freeSlot = i;
      continue;
    }
    if (slot.path.empty() || !PathsEqual(slot.path, full)) continue;
    if (i < kRunSlots) {
      // A run file: opened at its first use, shared by later ones.
      if (slot.useCount == 0) {
        slot.file = kfopen(full.c_str(), mode);
        if (!slot.file) return nullptr;  // a failed open does not count as a use
      }
      ++slot.useCount;
      return slot.file;
    }
  }
  FILE* f = kfopen(full.c_str(), mode);
  if (f && freeSlot >= 0) {
    g_shell.slots[freeSlot].file = f;
    g_shell.slots[freeSlot].path = full;
    g_shell.slots[freeSlot].useCount = 1;
  }
  return f;
}

int SimFileClose(FILE* stream) {
  if (!stream) return -1;
  for (int i = 0; i < kOpenSlots; ++i) {
    OpenFile& slot = g_shell.slots[i];
    if (slot.file != stream) continue;
    if (i < kRunSlots) {
      if (--slot.useCount > 0) return 0;  // another user still holds it
      slot.useCount = 0;
      slot.file = nullptr;
      return std::fclose(stream);
    }
    slot.file = nullptr;
    slot.useCount = 0;
    slot.path.clear();
    return std::fclose(stream);
  }
  return std::fclose(stream);
}

int RunSetup(const char* circuitPath, const char* listingPath) {
  if (g_job) RunTeardown();
  g_job = new JobCtx();
  JobCtx& job = *g_job;
  OptionsReset();  // the option cells start from their defaults in every run
  job.fixedTitle = (g_runOptions.t || g_runOptions.s) ? 1 : 0;
  job.displayLevel = g_runOptions.c ? 0 : 7;
  std::snprintf(job.versionText, sizeof job.versionText, "%s%s (%s)", "Sorvan", "AD", "July 1997");
  DWORD v = GetVersion();
  std::snprintf(job.platformText, sizeof job.platformText, "%u.%u", unsigned(v & 0xFF),
                unsigned((v >> 8) & 0xFF));
  job.jobStartSeconds = ElapsedSeconds(0);
  if (job.fixedTitle) {
    std::snprintf(job.dateText, sizeof job.dateText, "00/00/00");
    std::snprintf(job.timeText, sizeof job.timeText, "00:00:00");
  } else {
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%2d", tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_year);
    std::snprintf(job.dateText, sizeof job.dateText, "%.15s", buf);
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    std::snprintf(job.timeText, sizeof job.timeText, "%.15s", buf);
  }

  // Fix the run files' paths in the open-file table, then open them.
  for (OpenFile& slot : g_shell.slots) SlotClose(slot), slot.path.clear();
  std::string temp = TempDirectory();
  g_shell.slots[kSlotCircuit].path = FullPath(circuitPath ? circuitPath : "");
  g_shell.slots[kSlotOutput].path = FullPath(listingPath ? listingPath : "");
  g_shell.slots[kSlotScratchS].path = FullPath(JoinPath(temp, kScratchSName).c_str());
  g_shell.slots[kSlotScratchL].path = FullPath(JoinPath(temp, kScratchLName).c_str());
  job.files[kJobCircuitFile].path = g_shell.slots[kSlotCircuit].path;
  job.files[kJobOutputFile].path = g_shell.slots[kSlotOutput].path;
  job.files[kJobSubcktFile].path = g_shell.slots[kSlotScratchS].path;
  job.files[kJobAliasFile].path = g_shell.slots[kSlotScratchL].path;
  std::string debug = DebugOutputPath();
  if (!debug.empty()) g_shell.slots[kSlotDebug].path = FullPath(debug.c_str());
  g_shell.debugFirstWrite = true;

  const char* failed = nullptr;
  if (!circuitPath || !*circuitPath ||
      !(job.files[kJobCircuitFile].file = SimFileOpen(circuitPath, "rb")))
    failed = job.files[kJobCircuitFile].path.c_str();
  else if (!listingPath || !*listingPath ||
           !(job.files[kJobOutputFile].file = SimFileOpen(listingPath, "wt")))
    failed = job.files[kJobOutputFile].path.c_str();
  else if (!(job.files[kJobSubcktFile].file = ScratchOpen(job.files[kJobSubcktFile].path)))
    failed = job.files[kJobSubcktFile].path.c_str();
  else if (!(job.files[kJobAliasFile].file = ScratchOpen(job.files[kJobAliasFile].path)))
    failed = job.files[kJobAliasFile].path.c_str();
  if (failed) {
    std::string path = failed;
    ShowMessageDialog("Unable to open file", path.c_str(), nullptr, nullptr, "OK");
    JobCtxFree();
    return 2;
  }

  gReadin = ReadinState();
  RunFlagsClear();
  MsgItemsEnable(__FILE__, __LINE__);
  if (RunRecordsAlloc() != 0) {
    SendMessageHelpID(__FILE__, __LINE__, 129);
    SimError(SE_DIALOG, "Not enough memory for initialization");
    RunRecordsFree();
    JobCtxFree();
    return 3;
  }
  return 0;
}

void JobCloseFiles() {
  if (!g_job) return;
  JobCtx& job = *g_job;
  // The input stream may be an include file that is not a run file.
  FILE* input = job.files[kJobCircuitFile].file;
  if (input && input != g_shell.slots[kSlotCircuit].file) SimFileClose(input);
  job.files[kJobCircuitFile].file = nullptr;
  SlotClose(g_shell.slots[kSlotCircuit]);

  if (FILE* out = g_shell.slots[kSlotOutput].file) {
    if (!job.fixedTitle) std::fputc('\f', out);
  }
  SlotClose(g_shell.slots[kSlotOutput]);
  job.files[kJobOutputFile].file = nullptr;

  // Scratch files are the run's own: closed and deleted.
  for (int s : {kSlotScratchM, kSlotScratchS, kSlotScratchR, kSlotScratchL}) {
    OpenFile& slot = g_shell.slots[s];
    SlotClose(slot);
    if (!slot.path.empty()) kremove(slot.path.c_str());
  }
  job.files[kJobSubcktFile].file = nullptr;
  job.files[kJobAliasFile].file = nullptr;
  for (int s = kSlotData; s < kRunSlots; ++s) SlotClose(g_shell.slots[s]);
  for (int s = kJobDataFile; s < kJobFileSlots; ++s) job.files[s].file = nullptr;
}

void JobCtxFree() {
  if (!g_job) return;
  JobCloseFiles();
  delete g_job;
  g_job = nullptr;
}

int RunTeardown() {
  JobCtxFree();
  RunRecordsFree();
  for (OpenFile& slot : g_shell.slots) {
    if (slot.file) std::fclose(slot.file);
    slot = OpenFile();
  }
  const MemStats& st = MemGetStats();
  int leaks = st.allocCount - st.freeCount;
  if (g_runOptions.s) MemLeakReport();
  return leaks;
}

bool IsLibIndexRun() { return g_shell.libIndexRun; }
void SetLibIndexRun(bool on) { g_shell.libIndexRun = on; }

[[noreturn]] void AbortToRunLoop(int code) { throw SimAbort(code); }

// ---------------------------------------------------------------------------
// Listing and debug output

void ToOutFileText(const char* text) {
  if (!text) return;
  if (g_shell.listingCapture) g_shell.listingCapture->append(text);
  if (FILE* out = JobFile(kJobOutputFile)) std::fputs(text, out);
}

void ListingCaptureSet(std::string* capture) { g_shell.listingCapture = capture; }

bool ListingIsOpen() { return JobFile(kJobOutputFile) != nullptr; }

int wPrintf(const char* format, ...) {
  if (!g_job || !format) return 0;
  std::string path = DebugOutputPath();
  if (path.empty()) return 0;
  FILE* f = SimFileOpen(path.c_str(), g_shell.debugFirstWrite ? "wt" : "at");
  if (!f) return 0;
  g_shell.debugFirstWrite = false;
  va_list ap;
  va_start(ap, format);
  int n = std::vfprintf(f, format, ap);
  va_end(ap);
  SimFileClose(f);  // closed after every write: the file is readable at any time
  return n < 0 ? 0 : n;
}

// ---------------------------------------------------------------------------
// Status lines, dialogs, polling

void SetStatusText(int line, const char* text, int /*repaint*/) {
  if (line < 0 || line > 4) return;
  g_shell.statusLines[line] = text ? text : "";
}

void SetStatusWarnings() { SetStatusText(4, "Warning messages generated", 0); }

void StatusFieldClear(int field) { SetStatusText(field, "", 0); }

void MainWindowRepaint() {}  // headless: nothing is shown

const char* GetStatusText(int line) {
  if (line < 0 || line > 4) return "";
  return g_shell.statusLines[line].c_str();
}

int ShowMessageDialog(const char* text, const char* text2, const char* text3, const char* text4,
                      const char* button) {
  ShownDialog d;
  d.text = text ? text : "";
  for (const char* t : {text2, text3, text4})
    if (t) d.text += std::string("\n") + t;
  d.button = button ? button : "";
  std::fprintf(stderr, "Sorvan: %s [%s]\n", d.text.c_str(), button ? button : "OK");
  g_shell.dialogs.push_back(std::move(d));
  return 1;  // the default button
}

int ShowWarningBox(const char* text, const char* caption) {
  ShownDialog d;
  d.text = text ? text : "";
  d.button = caption ? caption : "";
  std::fprintf(stderr, "%s: %s\n", d.button.c_str(), d.text.c_str());
  g_shell.dialogs.push_back(std::move(d));
  return 0;
}

const std::vector<ShownDialog>& ShownDialogs() { return g_shell.dialogs; }
void ShownDialogsClear() { g_shell.dialogs.clear(); }

// PollUserAbort: module CHINTR (SP/chintr.cpp).

bool IsWin32s() { return false; }
bool IsPlugInInUse() { return false; }

// ---------------------------------------------------------------------------
// Analysis engine services

// AnalogFree: module CIRCUIT1 (SP/circuit1.cpp).

void PrintJobStatistics(int full) {
  if (!ListingIsOpen()) return;
  // The s option asks for reproducible output: the figures are written as 0.
  const bool zero = g_runOptions.s;
  double jobTime = (zero || !g_job) ? 0.0 : ElapsedSeconds(g_job->jobStartSeconds);
  long peak = zero ? 0L : static_cast<long>(MemGetStats().peakBytes);
  if (g_job && g_job->fixedTitle) {
    OutPageTitle("JOB STATISTICS SUMMARY");
    ToOutFile("\n          %-18s %11s\n", "TOTAL JOB TIME", NumToText(jobTime, 1, 2));
    ToOutFile("\n                  MEMUSE     %11ld\n", peak);
    return;
  }
  if (full == 1) OutPageTitle("JOB STATISTICS SUMMARY");
  ToOutFile("\n          %-18s %11s\n", "TOTAL JOB TIME", NumToText(jobTime, 1, 2));
}

double ElapsedSeconds(double start) { return GetTickCount() * 0.001 - start; }

int NamesEqualNoCase(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return 0;
  return *a == *b ? 1 : 0;
}

// Expn, Ln: module LOAD (SP4/integ.cpp).

// ---------------------------------------------------------------------------
// Analysis engine state read by expression evaluation.

// TranTime, TranCoefficients: module LOAD (SP4/integ.cpp).
double LaplaceSValue = 0;
const char* CurrentDeviceName = nullptr;

// ---------------------------------------------------------------------------
// Digital engine stand-ins: until the engine exists there are no ambiguity
// sets and no transition timing windows to resolve with.

uint32_t DigTransitionWord = 0;
DigTimeRecordT DigTimeRecord;

int DigTransitionResolve(DigStateRecord*, DigStateRecord*, const uint8_t*, int, int, int*) {
  return 0;
}
int DigAmbiguityOverlap(DigStateRecord*, DigStateRecord*, double*) { return 0; }
AmbSet* AmbSetCopy(AmbSet* set) { return set; }
void AmbSetFree(AmbSet** set) {
  if (set != nullptr) *set = nullptr;
}
AmbSet* AmbSetMerge(AmbSet* a, AmbSet* b) { return (a == nullptr || b == nullptr) ? nullptr : a; }
