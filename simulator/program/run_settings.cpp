// Run-time settings, debug output and timing: the small services every part
// of the simulator uses. Owns the debug-output stream of the run (wPrintf),
// the fixed debug file and its level.
#include "simulator/program/run_settings.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/window/window.h"
#include "simulator/program/run_record.h"
#include "simulator/program/run_files.h"
#include "simulator/util/memory.h"

namespace {

constexpr int kMergedTextChars = 512;  // wPrintf text merged into the debug file
constexpr const char kMergePrefix[] = "\nwPrintf:\t";
constexpr const char kDebugFileName[] = "wsorvan.deb";

// The run's debug-output stream (wPrintf) and the fixed debug file.
struct DebugState {
  FILE* stdStream = nullptr;   // open debug-output stream, or null
  bool stdFirstWrite = true;   // the run's first write truncates ("wt")
  bool stdCloseEach = true;    // close after every write
  FILE* debugFile = nullptr;
  int debugLevel = 1;          // <0 off, 0 keep open, >0 close after every write
  bool debugFirstWrite = false;  // set by a restart: "w" instead of "a"
  std::string debugPath;
};
DebugState gDebug;

// An environment variable by name. Names of variables are compared without
// regard to case, as on the system the settings were written for ("temp"
// finds TEMP): the exact name first, then the first name equal without case.
const char* EnvLookup(const char* name) {
  if (const char* v = std::getenv(name)) return v;
  const size_t len = std::strlen(name);
  for (char** e = environ; e && *e; ++e)
    if (PrefixEqualNoCase(*e, name) && (*e)[len] == '=') return *e + len + 1;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Run-time settings

const char* GetSimEnv(const char* name) {
  if (!name) return nullptr;
  const size_t keyLen = std::strlen(name);
  for (const std::string& s : g_runOptions.settings) {
    if (s.size() < 2) continue;
    const char* body = s.c_str() + 1;  // after the dash or slash
    if (*body != 'w' && *body != 'W') continue;
    if (!PrefixEqualNoCase(body + 1, name)) continue;
    const char* after = body + 1 + keyLen;
    if (*after == '\0') return after;  // given without a value: set, empty
    if (*after == '=') return after + 1;
  }
  return EnvLookup(name);
}

// ---------------------------------------------------------------------------
// Debug output of the run

void WPrintfRestart() {
  gDebug.stdFirstWrite = true;
  // Every file of the previous run was closed at its end (the run files
  // report the debug-output stream through WPrintfForgetStream).
  gDebug.stdStream = nullptr;
}

void WPrintfSetCloseEach(bool on) { gDebug.stdCloseEach = on; }

void WPrintfForgetStream(FILE* stream) {
  if (stream && stream == gDebug.stdStream) gDebug.stdStream = nullptr;
}

int wPrintf(const char* format, ...) {
  if (!format) return 0;
  const std::string path = RunDebugOutputPath();
  if (path.empty()) return 0;

  va_list ap;
  if (GetSimEnv("Merge_Std")) {
    char text[kMergedTextChars + 1];
    va_start(ap, format);
    const int n = std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (n < 0) return 0;
    DebugFileWrite((std::string(kMergePrefix) + text).c_str());
    return static_cast<int>(std::strlen(text));
  }

  if (!gDebug.stdStream) {
    gDebug.stdStream = SimFileOpen(path.c_str(), gDebug.stdFirstWrite ? "wt" : "at");
    if (!gDebug.stdStream) return 0;
    gDebug.stdFirstWrite = false;
  }
  va_start(ap, format);
  const int n = std::vfprintf(gDebug.stdStream, format, ap);
  va_end(ap);
  if (gDebug.stdCloseEach) {
    FILE* f = gDebug.stdStream;
    gDebug.stdStream = nullptr;
    SimFileClose(f);
  } else {
    std::fflush(gDebug.stdStream);
  }
  return n < 0 ? 0 : n;
}

// ---------------------------------------------------------------------------
// The fixed debug file

const char* DebugFilePath() {
  // The file's fixed place is the temporary directory; each test (and each
  // desktop) has its own, so concurrent programs do not share one file.
  char dir[MAX_PATH];
  const DWORD n = GetTempPath(sizeof dir, dir);
  std::string path = (n > 0 && n < sizeof dir) ? std::string(dir) : std::string("\\tmp\\");
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  gDebug.debugPath = path + kDebugFileName;
  return gDebug.debugPath.c_str();
}

void DebugFileSetLevel(int level) { gDebug.debugLevel = level; }
int DebugFileLevel() { return gDebug.debugLevel; }

void DebugFileClose() {
  if (gDebug.debugFile) std::fclose(gDebug.debugFile);
  gDebug.debugFile = nullptr;
}

void DebugFileWrite(const char* text) {
  if (gDebug.debugLevel < 0) return;
  if (gDebug.debugLevel > 0) DebugFileClose();
  if (!gDebug.debugFile) {
    gDebug.debugFile = kfopen(DebugFilePath(), gDebug.debugFirstWrite ? "w" : "a");
    if (!gDebug.debugFile) return;  // the text is dropped
    gDebug.debugFirstWrite = false;
  }
  std::fputs(text ? text : "", gDebug.debugFile);
  std::fputc('\n', gDebug.debugFile);
  if (gDebug.debugLevel != 0) DebugFileClose();
  else std::fflush(gDebug.debugFile);
}

void DebugFileRestart(const char* title) {
  DebugFileClose();
  gDebug.debugFirstWrite = true;
  if (title) DebugFileWrite(title);
}

// ---------------------------------------------------------------------------
// Timing, the abort jump, the heap

double ElapsedSeconds(double start) { return GetTickCount() * 0.001 - start; }

[[noreturn]] void RunAbortJump(int code) { AbortToRunLoop(code); }

int HeapCheck() {
  // The simulator's allocator counts every block it hands out and takes
  // back: more blocks freed than allocated, or a negative byte count, means
  // its bookkeeping (the start of the heap) is damaged. The walk over the
  // live blocks' headers ("Bad node in heap") is the allocator's own, in the
  // end-of-run leak check, which alone sees its block table.
  const MemStats& s = MemGetStats();
  if (s.freeCount > s.allocCount || s.bytesInUse < 0)
    MessageBox(nullptr, "ERROR", "Bad start of heap", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
  return 0;
}

void* MemCalloc(std::size_t size) { return std::calloc(1, size ? size : 1); }
