// The run's files: the shared open-file table through which every file of a
// run is opened, the run's set-up and teardown of its files.
#include "simulator/SP/runfiles.h"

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
#include "simulator/SP/infodlg.h"
#include "simulator/SP/main.h"
#include "simulator/SP/simenv.h"
#include "simulator/SPLIB/spdotcrd.h"
#include "simulator/SPLIB/stmisc.h"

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

}  // namespace

std::string RunDebugOutputPath() { return DebugOutputPath(); }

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
  WPrintfRestart();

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

