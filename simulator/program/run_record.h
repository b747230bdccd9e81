// MAIN: the run record, the run options and the services of the program
// shell that the circuit reader calls: run-time settings, the abort jump back
// to the run loop, status lines, the message dialog, the run's files and the
// listing writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Run record

// One open file of the run: its stream and its path (Windows form).
struct RunFileSlot {
  FILE* file = nullptr;
  std::string path;
};

// Slots of JobCtx::files, fixed for every run. The reader's current input
// stream (circuit file, or the include file being read) is the circuit slot.
enum JobFileSlot {
  kJobCircuitFile = 0,  // circuit file; also the current input stream of the
                        // reader (an include file replaces it while read)
  kJobOutputFile = 1,   // listing file: the target of every listing write
  kJobDataFile = 2,     // waveform data file
  kJobScratchM = 3,     // scratch file M (run_files.h names the scratch files)
  kJobSubcktFile = 4,   // scratch file S: subcircuit definition bodies
  kJobScratchR = 5,     // scratch file R
  kJobAliasFile = 6,    // scratch file L: aliases sections
  kJobDigitalFile = 7,  // digital data stream
  kJobMifFile = 8,      // "mif" file
  kJobFileSlots = 9
};

// Run control values (JobCtx::runControl, PollUserAbort).
enum RunControl { kRunGoing = 0, kRunPause = 1, kRunTerminate = 2 };

// A rectangle of text cells of the 25-row, 80-column message area.
struct StatusRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// Status rectangles of the run record (JobCtx::statusRects).
enum StatusRectKind {
  kStatusDeviceLine = 0,  // 3, 12, 76, 13
  kStatusLines = 1,       // 9, 6, 70, 9
  kStatusHeader = 2,      // 3, 2, 76, 4
  kStatusFooter = 3       // 3, 11, 76, 11
};

// The run record: one per run, made by RunSetup and freed by RunTeardown; the
// global g_job points at it while the run lasts.
struct JobCtx {
  RunFileSlot files[kJobFileSlots];

  // -1 marks the end of the circuit file: no further circuit (set by the
  // run loop when a circuit ended without ".END" or no title line was left).
  int32_t inputLine = 0;
  int32_t inputColumn = 0;

  int32_t displayLevel = 7;  // 0..7; 0 with the c option
  int32_t fixedTitle = 0;    // t or s option: placeholders for dates/version
  int32_t runControl = kRunGoing;  // 0 running, 1 pause, 2 terminate

  char versionText[136] = {};  // "SorvanAD (July 1997)"
  char platformText[16] = {};  // platform version for the title block
  char dateText[16] = {};      // "%02d/%02d/%2d", "00/00/00" with fixedTitle
  char timeText[16] = {};      // "%02d:%02d:%02d", "00:00:00" with fixedTitle

  int32_t pageCount = 0;       // listing pages written (title blocks)
  double jobStartSeconds = 0;  // ElapsedSeconds(0) when the job started

  // Offset in the circuit file just behind the ".END" of the last circuit
  // read; 0 when none. A new run record (another circuit file) starts at 0.
  // (The reader's statement state and end-of-input flag live in the token
  // reader's record, gTok, reader/tokens.h.)
  long nextCircuitOffset = 0;

  StatusRect statusRects[4];  // where the message area shows the run

  int32_t statRequested = 0;   // .MC or .WCASE requested
  int32_t aliasWritten = 0;    // an aliases section was written in this run
};

// The run record of the run in progress, null between runs.
extern JobCtx* g_job;

// Stream and path of a slot of the current run (null / empty without a run).
FILE* JobFile(int slot);
const char* JobFilePath(int slot);

// ---------------------------------------------------------------------------
// Run options and run-time settings

// The run options that the reader consults.
struct RunOptions {
  bool c = false;       // console reporting of circuit-file errors (wPrintf)
  bool s = false;       // test mode: fixed title, upper-case quoted paths
  bool t = false;       // fixed title block
  bool hasF = false;    // f given
  std::string f;        // per-letter debug switches text
  bool hasA = false;    // a given
  std::string a;        // last-digit mask: its first character
  // Run-time settings as given: "-w" or "/w", the name, optionally "=value".
  std::vector<std::string> settings;
};

extern RunOptions g_runOptions;

// Resets the options to their defaults (no option, no setting).
void RunOptionsReset();

// Takes the option words of an argument list as a run does (ParseOptions,
// then the table's effects: options not given take their defaults), with
// -w<name>[=value] words appended to the run-time settings. Words that are
// not options are appended to 'rest' (when given). Returns 0, or -1 with the parser's message in 'error' (when given). The
// entry of the test tools; the program itself parses in SimMain.
int RunOptionsParse(int argc, const char* const* argv,
                    std::vector<std::string>* rest, std::string* error);

// One row of a run's option table: filled by ParseOptions.
struct SimOption {
  const char* name;       // without the leading dash
  int argCount;           // 0 none, 1 one argument, -1 optional attached text
  const char* args[1];    // pointers into the argument list (not copies)
  bool seen;              // the option occurred
};
// The run options, in table order (names match as prefixes, first row whose
// whole name matches wins: "zt" before "z"): a, bf, bn, bs, c, d, f, t, s,
// zt, z.
enum SimOptionRow {
  kOptA, kOptBf, kOptBn, kOptBs, kOptC, kOptD, kOptF, kOptT, kOptS, kOptZt, kOptZ,
  kSimOptionRows
};
// An option word: '-' first, or '/' first with no further separator (a word
// like "/home/me/a.cir" is a rooted path on this host, not an option).
bool IsOptionWord(const char* word);
// Copy of the table with every row cleared (the table a run parses into).
void SimOptionTableInit(SimOption* table);

// Walks the argument list; option words ('-' or '/' first) are matched with
// the table and removed with their arguments; other entries stay in order.
// 0, or -1 after the complaint was collected (OptionMessage) and shown.
int ParseOptions(int* argc, char** argv, int rows, SimOption* table);
// Removes argv[*pos] (later entries move down, the freed last place becomes
// null, *argc decreases). -1 with "Not enough arguments for option" when no
// entry is left at *pos.
int RemoveArg(int* argc, char** argv, int* pos, const char* optionName);

// Run settings of the options that are not kept in g_runOptions.
struct RunOptionValues {
  int displayLevel = 7;             // d (0 with c)
  int saveIntervalSeconds = 600;    // bf: periodic save of the data file
  int pageCacheCount = -1;          // bn: -1 automatic
  int pageCacheSize = 4096;         // bs: 256 << n
  double digitalDebugStart = -1e15; // zt
  bool digitalDebug = false;        // z
};
// (The f option's per-letter values are the debug switches of output/title_block.h:
// DebugSwitch(letter).)
extern RunOptionValues g_runValues;
// Applies the parsed table rows in table order to g_runOptions, g_runValues
// and the f option's switches (DebugSwitchesParse); rows not given take their
// defaults. The run-time settings and the run record are untouched.
void ApplyRunOptions(const SimOption* table);

// Value of run-time setting 'name': the text behind '=' of a matching -w
// setting (empty when it has none), else the environment variable, else null.
// The pointer stays valid until the settings change.
const char* GetSimEnv(const char* name);

// ---------------------------------------------------------------------------
// Run set-up and teardown

// Starts a run on a circuit file as the program starts a queued run (the
// tests' and the test tools' entry, program/run_loop.cpp): the run's files
// are checked (RunFilesCheck), the run record takes the options as they
// stand in g_runOptions, and the program's run set-up follows: the run
// records, the circuit file ("rb"), the listing file ("wt") and the scratch
// files ("w+b", created afresh) in the temporary directory (setting "temp",
// else "tmp", else the system's), the version, date and time texts, the
// reader's and the reports' state. Each circuit then runs as a job
// (RunOneCircuit, program/job_statistics.h). Returns 0, 2 when a file
// cannot be opened or 3 when the fixed records cannot be allocated
// (nothing stays open then).
int RunSetup(const char* circuitPath, const char* listingPath);

// Ends the run: closes every file of the run (JobCloseFiles), frees the run
// record and calls MemLeakReport when the s option is on. Harmless without a
// run. Returns the number of memory blocks not freed.
int RunTeardown();

// Frees the run record after closing whatever of its files is still open;
// g_job becomes null. The abort path of SimError and RunTeardown call it.
void JobCtxFree();

// Library-index run: the program was started only to build a library index.
bool IsLibIndexRun();
void SetLibIndexRun(bool on);

// ---------------------------------------------------------------------------
// Abort

// Thrown by AbortToRunLoop: unwinds to the run loop's restart point with the
// code (1026 from SimError). Deliberately not a std::exception.
class SimAbort {
 public:
  explicit SimAbort(int code) : code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

[[noreturn]] void AbortToRunLoop(int code);

// ---------------------------------------------------------------------------
// Listing and debug output

// ToOutFile (declared in program/error_report.h beside SimError) formats a text and
// writes it into the listing file of the current run through this one sink:
// the text unchanged (no formatting, no length cut); nothing without a
// listing file. Every listing write ends here, so tests can capture it.
void ToOutFileText(const char* text);
// Tests: while set, every listing write is also appended to *capture.
void ListingCaptureSet(std::string* capture);
// True while the run has a listing file open. A listing whose failure has
// been reported counts as closed, so that reports go to the dialog.
bool ListingIsOpen();
// True once a write, flush or close of the current listing has failed; the
// buffered text is flushed first, so that a full disk shows here.
bool ListingWriteFailed();
// The listing's close failed (run/run_files.cpp).
void ListingMarkFailed();
// True once for a failed listing: the caller reports it.
bool ListingFailureToReport();
// A new listing file: nothing has failed yet.
void ListingFailureReset();
// True unless the last listing write left a line unfinished; a new listing
// file starts at a line start (ListingLineReset).
bool ListingAtLineStart();
void ListingLineReset();

// Debug output of the run: into the debug-output file (circuit path with the
// extension of setting "std"); nothing without one. Number of characters.
int wPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------
// Status lines, dialogs and polling (program/message_area.cpp,
// program/info_dialogs.cpp, program/interrupts.cpp)

// Status line 0..4 of the main window; repaint asks for an immediate repaint.
void SetStatusText(int line, const char* text, int repaint);
// Status line 4: "Warning messages generated".
void SetStatusWarnings();
// Clears status field 'field' (0..4).
void StatusFieldClear(int field);
// Repaints the main window unless it is iconic.
void MainWindowRepaint();
// Text now shown in a status line ("" when none).
const char* GetStatusText(int line);
// How many times status line 0..4 has been set since the program started.
unsigned StatusTextWrites(int line);

// The simulator's modal message dialog. Headless: the text is written to
// standard error and the default answer (1, OK) is given. 'button' replaces
// the default button text ("Terminate") when given.
int ShowMessageDialog(const char* text, const char* text2 = nullptr,
                      const char* text3 = nullptr, const char* text4 = nullptr,
                      const char* button = nullptr);
// Task-modal warning box; gives 0.
int ShowWarningBox(const char* text, const char* caption);
// Tests: the dialogs and boxes shown so far (headless), oldest first.
struct ShownDialog {
  std::string text;     // the text (the warning box's text)
  std::string button;   // the button label given, or the box's caption
};
const std::vector<ShownDialog>& ShownDialogs();
void ShownDialogsClear();

// PollUserAbort (lets the window process pending messages and gives the
// run control): program/interrupts.h.

bool IsWin32s();       // false: never the 16-bit-hosted platform
bool IsPlugInInUse();  // false: no device-equations plug-in in this program

// ---------------------------------------------------------------------------
// Analysis engine and shell services the reader calls

// Frees the analog simulator's per-run records: the matrix and the
// solution vectors. Module CIRCUIT1.
void AnalogFree();
// Closes the run's files: the input stream, the listing file (a form feed
// ends it unless the fixed-title option is on) and the scratch files, which
// are deleted.
void JobCloseFiles();
// Writes the "JOB STATISTICS SUMMARY" section. With the fixed-title option:
// the title block, the total job time and the peak memory; otherwise (the
// analyses' figures come with the analyses) the title block and the total
// job time, or only the time line when full is not 1.
void PrintJobStatistics(int full);
// Seconds of the system tick counter minus start.
double ElapsedSeconds(double start);

// Opens a file through the run's table of open files: a run file already
// open gives its stream again (use counted). Null when it cannot be opened.
FILE* SimFileOpen(const char* path, const char* mode);
// Closes a stream opened by SimFileOpen (a run file only at its last use).
int SimFileClose(FILE* stream);

// 1 when the names are equal without regard to case, else 0.
int NamesEqualNoCase(const char* a, const char* b);
// 1 when text begins with prefix without regard to case, else 0.
int PrefixEqualNoCase(const char* text, const char* prefix);

// Limited exponential: e^x for -705 <= x <= 705, e^705 above, 0 below.
// Module LOAD (analyses/integration.cpp).
double Expn(double x);
// ln x for x >= e^-705, else -705. Module LOAD (analyses/integration.cpp).
double Ln(double x);

// ---------------------------------------------------------------------------
// Analysis engine state that expression evaluation reads (TIME, DDT, SDT, S).
// The transient analysis owns these; outside a transient the time is 0.

// Current time of the transient analysis, seconds (0 or less outside one).
// TranTime is a view of the transient record's TIME (analyses/integration.h): reading
// or writing TranTime.time reads or writes that field; assigning a
// TranTimeRecord sets it.
struct TranTimeRecord {
  double time = 0;
};
struct TranTimeView {
  double& time;
  TranTimeView& operator=(const TranTimeRecord& r) {
    time = r.time;
    return *this;
  }
};
extern TranTimeView TranTime;
// Coefficients of the current transient step: a[0..3] for SDT (input now,
// output one step back, output two back, input one back), b[0..3] for DDT
// (input now, output one back, input two back, input one back). Written by
// SetIntegCoefs (analyses/integration.h) from GearInvCoef (a) and GearCoef (b).
struct TranCoefficientsRecord {
  double a[4] = {};
  double b[4] = {};
};
extern TranCoefficientsRecord TranCoefficients;
// Real value of the Laplace variable for real-domain evaluation.
extern double LaplaceSValue;
// Name of the device whose expressions device code is evaluating, or null.
extern const char* CurrentDeviceName;

// ---------------------------------------------------------------------------
// Digital engine records and services that the expression evaluator uses.
// The services live with the digital engine (digital/expression_states.cpp): an
// ambiguity set is one of the engine's cause sets (digital/cause_sets.h).

struct CauseSet;
using AmbSet = CauseSet;

// State record of a digital node or result holder. A result holder owns its
// sets; a record that mirrors a node only refers to the node's sets.
struct DigStateRecord {
  uint32_t word;          // bits 0-2 state (0 '0', 1 '1', 2 'X', 3 'R', 4 'F'),
                          // 16-18 ambiguity code, 19 combined, 20-29 source
  double changeTime;      // time of the last change, ticks
  uint8_t prevState;      // state before the last change
  uint8_t heldState;      // state held before the current time
  AmbSet* ambSet;         // ambiguity set (or null)
  AmbSet* ambSetAlt;      // the set before the last change: used when the first is empty
  float sinceChange = 0;  // ticks from the change before the last one to it
};
// Transition being processed (bits 0-11: LH, HL, LZ, HZ, ZL, ZH, L$, H$, Z$,
// $L, $H, $Z), set by the engine before a PINDLY or CONSTRAINT body runs.
extern uint32_t DigTransitionWord;
// Current digital time (ticks) and mode (mode 1: DigOpEval records no change
// times).
struct DigTimeRecordT {
  double time = 0;
  int mode = 0;
};
extern DigTimeRecordT DigTimeRecord;
// Two simultaneous transitions (the earlier-changed record first) that share
// a cause settle the gate without passing through X when their windows allow
// it: 1 with the gate table's level for their final levels in *outState,
// else 0. `threshold` in ticks (the evaluator passes 0); the last but one
// argument is unused.
int DigTransitionResolve(DigStateRecord* a, DigStateRecord* b, const uint8_t* gateTable,
                         int threshold, int, int* outState);
// 1 with the ambiguity windows of both transitions (a's start and end, then
// b's) when both carry a set and the sets share a cause; else 0.
int DigAmbiguityOverlap(DigStateRecord* a, DigStateRecord* b, double* bounds4);
// A copy of the set (null for null).
AmbSet* AmbSetCopy(AmbSet* set);
// Releases the set and clears the pointer.
void AmbSetFree(AmbSet** set);
// The causes common to both sets as a new set (a copy when both are the
// same set; null when either is null or they share nothing), as a gate
// combines the causes of its simultaneous input transitions.
AmbSet* AmbSetMerge(AmbSet* a, AmbSet* b);
