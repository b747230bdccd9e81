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
#include "simulator/SP/runfiles.h"
#include "simulator/SP/simenv.h"

JobCtx* g_job = nullptr;
RunOptions g_runOptions;

namespace {

// Shell state of this module, one record.
struct ShellState {
  std::string* listingCapture = nullptr;
  bool libIndexRun = false;
};
ShellState g_shell;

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

// PollUserAbort: module CHINTR (SP/chintr.cpp).

bool IsWin32s() { return false; }
bool IsPlugInInUse() { return false; }

// ---------------------------------------------------------------------------
// Analysis engine services

// AnalogFree: module CIRCUIT1 (SP/circuit1.cpp).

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
