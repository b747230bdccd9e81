// MAIN: run record, run options, run-time settings, the run's files and the
// shell services the circuit reader calls (the window's own services live
// with the message area and the information dialogs).
#include "simulator/program/run_record.h"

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
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/util/memory.h"
#include "simulator/output/title_block.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_settings.h"
#include "simulator/program/help.h"
#include <algorithm>

JobCtx* g_job = nullptr;
RunOptions g_runOptions;

namespace {

// Shell state of this module, one record.
struct ShellState {
  std::string* listingCapture = nullptr;
  bool listingMidLine = false;  // the last listing write did not end a line
  // A write, flush or close of the current listing failed: nothing more is
  // written into it, and the run reports it (once) and does not end as done.
  bool listingFailed = false;
  bool listingFailureReported = false;
  bool libIndexRun = false;
};
ShellState g_shell;

// The option table of a run, in table order: names match as prefixes of the
// option word and the first row whose whole name matches wins, so "zt"
// stands before "z". The effects are applied in this order too.
const SimOption kOptionTable[kSimOptionRows] = {
    {"a", 1, {}, false},  {"bf", 1, {}, false}, {"bn", 1, {}, false}, {"bs", 1, {}, false},
    {"c", 0, {}, false},  {"d", 1, {}, false},  {"f", 1, {}, false},  {"t", 0, {}, false},
    {"s", 0, {}, false},  {"zt", 1, {}, false}, {"z", 0, {}, false},
};

constexpr int kMaxOptionArgs = static_cast<int>(sizeof(SimOption::args) / sizeof(const char*));

// A decimal integer that makes up the whole text (an optional sign, then
// digits); false for anything else.
bool WholeDecimal(const char* text, long* value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE) return false;
  *value = v;
  return true;
}

// A decimal option value within [low, high] replaces *target; anything
// else leaves the default.
void TakeRanged(const SimOption& row, long low, long high, int* target) {
  long v = 0;
  if (row.seen && WholeDecimal(row.args[0], &v) && v >= low && v <= high)
    *target = static_cast<int>(v);
}

}  // namespace

RunOptionValues g_runValues;

// ---------------------------------------------------------------------------
// Option parser

bool IsOptionWord(const char* word) {
  if (!word) return false;
  if (word[0] == '-') return true;
  // '/' also starts an option, but a rooted path ("/home/me/a.cir") is a
  // file name on this host.
  return word[0] == '/' && !IsRootedPathWord(word);
}

void SimOptionTableInit(SimOption* table) {
  for (int r = 0; r < kSimOptionRows; ++r) table[r] = kOptionTable[r];
}

int RemoveArg(int* argc, char** argv, int* pos, const char* optionName) {
  if (*pos >= *argc) {
    OptionMessage("Not enough arguments for option \"%s\"\n", optionName);
    return -1;
  }
  for (int i = *pos; i + 1 < *argc; ++i) argv[i] = argv[i + 1];
  argv[*argc - 1] = nullptr;
  --*argc;
  return 0;
}

int ParseOptions(int* argc, char** argv, int rows, SimOption* table) {
  for (int r = 0; r < rows; ++r) {
    table[r].seen = false;
    for (const char*& arg : table[r].args) arg = nullptr;
  }
  auto fail = [] {
    ShowOptionMessages();
    return -1;
  };
  int pos = 0;
  while (pos < *argc) {
    const char* word = argv[pos];
    if (!IsOptionWord(word)) {  // a file name: stays in the list
      ++pos;
      continue;
    }
    const char* body = word + 1;
    int row = -1;
    for (int r = 0; r < rows; ++r)
      if (PrefixEqualNoCase(body, table[r].name)) {
        row = r;
        break;
      }
    if (row < 0) {
      OptionMessage("Unknown option \"%s\"\n", body);
      return fail();
    }
    SimOption& opt = table[row];
    if (opt.seen) {
      OptionMessage("Option \"%s\" used more than once\n", opt.name);
      return fail();
    }
    opt.seen = true;
    const char* attached = body + std::strlen(opt.name);
    if (opt.argCount == 0) {
      if (*attached) {
        OptionMessage("Text following option \"%s\"\n", opt.name);
        return fail();
      }
      RemoveArg(argc, argv, &pos, opt.name);
    } else if (opt.argCount < 0) {
      opt.args[0] = *attached ? attached : nullptr;
      RemoveArg(argc, argv, &pos, opt.name);
    } else {
      int n = std::min(opt.argCount, kMaxOptionArgs);
      int k = 0;
      if (*attached) {
        opt.args[k++] = attached;
        RemoveArg(argc, argv, &pos, opt.name);  // the word carries the argument
      } else {
        RemoveArg(argc, argv, &pos, opt.name);
      }
      for (; k < n; ++k) {
        if (pos >= *argc) {
          RemoveArg(argc, argv, &pos, opt.name);  // collects the complaint
          return fail();
        }
        opt.args[k] = argv[pos];
        RemoveArg(argc, argv, &pos, opt.name);
      }
    }
  }
  return 0;
}

void ApplyRunOptions(const SimOption* t) {
  RunOptionValues v;  // defaults of every row not given
  g_runOptions.hasA = t[kOptA].seen && t[kOptA].args[0] && *t[kOptA].args[0];
  g_runOptions.a = g_runOptions.hasA ? std::string(1, t[kOptA].args[0][0]) : std::string();
  long minutes = 0;
  if (t[kOptBf].seen && WholeDecimal(t[kOptBf].args[0], &minutes) && minutes >= 0 &&
      minutes <= 1440)
    v.saveIntervalSeconds = static_cast<int>(minutes * 60);
  TakeRanged(t[kOptBn], 0, 127, &v.pageCacheCount);
  int shift = -1;
  TakeRanged(t[kOptBs], 0, 6, &shift);
  if (shift >= 0) v.pageCacheSize = 256 << shift;
  g_runOptions.c = t[kOptC].seen;
  if (g_runOptions.c)
    v.displayLevel = 0;
  else
    TakeRanged(t[kOptD], 0, 7, &v.displayLevel);
  g_runOptions.hasF = t[kOptF].seen;
  g_runOptions.f = (t[kOptF].seen && t[kOptF].args[0]) ? t[kOptF].args[0] : "";
  DebugSwitchesClear();
  if (g_runOptions.hasF) DebugSwitchesParse(g_runOptions.f.c_str());
  g_runOptions.t = t[kOptT].seen;
  g_runOptions.s = t[kOptS].seen;
  long start = 0;
  if (t[kOptZt].seen && WholeDecimal(t[kOptZt].args[0], &start) && start >= 0)
    v.digitalDebugStart = static_cast<double>(start);
  v.digitalDebug = t[kOptZ].seen;
  g_runValues = v;
}

// ---------------------------------------------------------------------------
// Run options

void RunOptionsReset() {
  g_runOptions = RunOptions();
  g_runValues = RunOptionValues();
}

int RunOptionsParse(int argc, const char* const* argv, std::vector<std::string>* rest,
                    std::string* error) {
  std::vector<char*> words;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    if (!word) continue;
    if (IsOptionWord(word) && (word[1] == 'w' || word[1] == 'W')) {  // run-time setting
      if (word[2]) g_runOptions.settings.push_back(word);
      continue;
    }
    words.push_back(const_cast<char*>(word));  // ParseOptions only reorders the pointers
  }
  OptionMessagesClear();
  SimOption table[kSimOptionRows];
  SimOptionTableInit(table);
  int count = static_cast<int>(words.size());
  words.push_back(nullptr);
  if (ParseOptions(&count, words.data(), kSimOptionRows, table) != 0) {
    if (error) *error = OptionMessageText();
    return -1;
  }
  ApplyRunOptions(table);
  if (rest)
    for (int i = 0; i < count; ++i) rest->push_back(words[i]);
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
  if (std::size_t n = std::strlen(text)) g_shell.listingMidLine = text[n - 1] != '\n';
  if (g_shell.listingCapture) g_shell.listingCapture->append(text);
  FILE* out = JobFile(kJobOutputFile);
  if (out && !g_shell.listingFailed && (std::fputs(text, out) == EOF || std::ferror(out)))
    g_shell.listingFailed = true;
}

void ListingCaptureSet(std::string* capture) {
  g_shell.listingCapture = capture;
  g_shell.listingMidLine = false;  // a fresh capture starts at a line start
}

// Until its failure is reported, a failed listing takes the run's reports
// as before (they reach the message viewer, and no dialog is shown for
// each); from the report on it counts as closed, so that the report itself
// goes to the dialog.
bool ListingIsOpen() { return JobFile(kJobOutputFile) != nullptr && !g_shell.listingFailureReported; }

bool ListingWriteFailed() {
  FILE* out = JobFile(kJobOutputFile);
  if (out && !g_shell.listingFailed && (std::fflush(out) != 0 || std::ferror(out))) g_shell.listingFailed = true;
  return g_shell.listingFailed;
}

void ListingMarkFailed() { g_shell.listingFailed = true; }

bool ListingFailureToReport() {
  if (!g_shell.listingFailed || g_shell.listingFailureReported) return false;
  g_shell.listingFailureReported = true;
  return true;
}

void ListingFailureReset() {
  g_shell.listingFailed = false;
  g_shell.listingFailureReported = false;
}

bool ListingAtLineStart() { return !g_shell.listingMidLine; }

void ListingLineReset() { g_shell.listingMidLine = false; }

// PollUserAbort: program/interrupts.cpp.

bool IsWin32s() { return false; }
bool IsPlugInInUse() { return false; }

// ---------------------------------------------------------------------------
// Analysis engine services

// AnalogFree: analyses/sequencing.cpp.

int PrefixEqualNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (std::toupper(static_cast<unsigned char>(*text)) !=
        std::toupper(static_cast<unsigned char>(*prefix)))
      return 0;
  return 1;
}

int NamesEqualNoCase(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return 0;
  return *a == *b ? 1 : 0;
}

// Expn, Ln: analyses/integration.cpp.

// ---------------------------------------------------------------------------
// Analysis engine state read by expression evaluation.

// TranTime, TranCoefficients: analyses/integration.cpp.
double LaplaceSValue = 0;
const char* CurrentDeviceName = nullptr;

// ---------------------------------------------------------------------------
// Digital engine state read by the expression evaluator; its services
// (transition resolution, ambiguity sets) are in digital/expression_states.cpp.

uint32_t DigTransitionWord = 0;
DigTimeRecordT DigTimeRecord;
