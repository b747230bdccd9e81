// RUNLOOP: the run loop, run control and SimMain.
//
// The loop takes the next pending run of the queue, starts it and takes its
// end: a run that ends by itself returns 0x400 + the end code; an aborted
// run arrives at the loop's one abort point as a SimAbort carrying such a
// code (0x1000 when the program is closed during the run), thrown from a
// fatal report or from the window. Whatever a run holds (run record, run
// records, circuit, files) is released before the loop goes on, on every
// one of those paths.
#include "simulator/program/run_loop.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/system.h"
#include "platform/window/window.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/help.h"
#include "simulator/program/info_dialogs.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/program/main_window.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_area.h"
#include "simulator/program/message_items.h"
#include "simulator/program/message_viewer_link.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_queue.h"
#include "simulator/program/run_settings.h"
#include "simulator/program/hub_link.h"
#include "simulator/program/suite_links.h"
#include "simulator/program/startup.h"
#include "simulator/output/output_points.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/output/title_block.h"
#include "simulator/util/text_string.h"
#include "simulator/program/version.h"
#include "simulator/reader/analysis_statements.h"

// The model-type table is completed once, before the first circuit is read.
void ModelTypeSetup();

namespace {

constexpr int kCaptionNameMax = 80;   // circuit name in the caption
constexpr int kDialogPathMax = 50;    // circuit path in the completion dialog
constexpr UINT kMenuPauseId = 605;    // "&Pause Simulation"

// Completion texts by end code (0..3); the first two characters are the
// information dialog's colour prefix.
const char* const kCompletionText[] = {
    "\033bSimulation completed successfully",
    "\033rSimulation errors occurred",
    "\033RSimulation errors occurred",
    "\033rSimulation aborted",
};

// The shell state: one record for the process.
struct ShellState {
  int runState = 1;  // 1 idle, 2 running
  bool quit = false;
  bool paused = false;
  bool terminateRequested = false;
  int pauseSeconds = 3;
  int worstEndCode = -1;
  DWORD requester = 0;  // the program that sent the last run request
  int runsStarted = 0;  // SimMain calls so far (the model types are set up at the first)
  std::string caption;
};
ShellState g_loop;

// The option table of the run in progress (its rows point into the run's
// argument list).
SimOption g_optionTable[kSimOptionRows];

bool SettingGiven(const char* name) { return GetSimEnv(name) != nullptr; }

// Releases whatever a run left behind when it ended by an abort: the
// fatal-report path frees most of it itself, these calls are harmless then.
void ReleaseRunRecords() {
  if (g_job) JobCtxFree();
  RunRecordsFree();
}

void CheckPauseItem(bool checked) {
  if (HWND w = MainWindow())
    if (HMENU menu = GetMenu(w)) CheckMenuItem(menu, kMenuPauseId, checked ? MF_CHECKED : MF_UNCHECKED);
}

const char* CurrentCircuit() { return gCurrentRun ? gCurrentRun->circuitPath.c_str() : nullptr; }

// The run record's switches from the run options: the display level (0
// with the c option) and the fixed title block (t or s option).
void TakeRunOptions(JobCtx& job) {
  job.displayLevel = g_runOptions.c ? 0 : g_runValues.displayLevel;
  job.fixedTitle = (g_runOptions.t || g_runOptions.s) ? 1 : 0;
}

// The run's set-up once its options are taken and its files checked: the
// poll's state and the floating-point handler, the run records, the run's
// files, the version texts, the start time, date and time, the option cells
// at their defaults (each circuit's JobInit stamps and resets them again),
// the banner, and the reader's and the reports' state. kRunEndOk;
// kRunEndFatal when a file cannot be opened (the dialog has said which);
// kRunEndTerminated when the run records cannot be allocated.
int BeginRun() {
  PollStateReset();
  InstallFpHandler();
  if (RunRecordsAlloc() != 0) {
    SendMessageHelpID(__FILE__, __LINE__, 129);
    SimError(SE_DIALOG, "Not enough memory for initialization");
    return kRunEndTerminated;
  }
  if (RunFilesOpen() != 0) return kRunEndFatal;
  std::snprintf(g_job->versionText, sizeof g_job->versionText, "%s (%s)", kProgramName, kReleaseDate);
  DWORD version = GetVersion();
  std::snprintf(g_job->platformText, sizeof g_job->platformText, "%u.%u", unsigned(version & 0xFF),
                unsigned((version >> 8) & 0xFF));
  g_job->jobStartSeconds = ElapsedSeconds(0);
  JobDateAndTime(*g_job);
  OptionsReset();
  ShowBanner(static_cast<int>(GetTickCount() & 0x7FFF));
  gReadin = ReadinState();
  RunFlagsClear();
  MsgItemsEnable(__FILE__, __LINE__);
  return kRunEndOk;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shell state

int ShellRunState() { return g_loop.runState; }
bool ShellQuitFlag() { return g_loop.quit; }
void ShellSetQuit() { g_loop.quit = true; }
bool ShellPaused() { return g_loop.paused; }
void ShellTogglePause() {
  // The command arrives while the analyses poll the window: the pause loop
  // runs right here, inside that poll; a second Pause (dispatched by the
  // pause loop) ends it.
  if (g_loop.paused) {
    g_loop.paused = false;
  } else if (g_loop.runState == 2) {
    PauseRun();
  }
}
void ShellRequestTerminate() {
  if (g_loop.runState != 2) return;
  g_loop.terminateRequested = true;
  TerminateRequest = 1;
}
bool ShellTerminateRequested() { return g_loop.terminateRequested; }
[[noreturn]] void ShellCloseDuringRun() { RunAbortJump(kAbortClosing); }
DWORD ShellRequester() { return g_loop.requester; }
void ShellSetRequester(DWORD id) { g_loop.requester = id; }
int ShellWorstEndCode() { return g_loop.worstEndCode; }

void ShellStateReset() {
  g_loop = ShellState();
  gCurrentRun = nullptr;
}

// ---------------------------------------------------------------------------
// Small services

void SetMainCaption(const char* circuitPath, int paused) {
  std::string caption;
  if (paused) caption += '<';
  if (circuitPath && *circuitPath) {
    const char* name = circuitPath;
    for (const char* p = circuitPath; *p; ++p)
      if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    caption.append(name, strnlen(name, kCaptionNameMax));
    caption += " - ";
  }
  caption += kProgramName;
  if (paused) caption += '>';
  g_loop.caption = caption;
  if (HWND w = MainWindow()) SetWindowText(w, caption.c_str());
}

const char* MainCaptionText() { return g_loop.caption.c_str(); }

bool ConfirmTerminate() {
  return MessageBox(MainWindow(), "Simulation is in progress.\n\nAre you sure you want to terminate?",
                    kProgramWord, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void PumpPendingMessages() {
  MSG msg;
  while (!g_loop.quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      g_loop.quit = true;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void ReadPauseSetting() {
  g_loop.pauseSeconds = 3;
  const char* value = GetSimEnv("Pause");
  if (value && *value) g_loop.pauseSeconds = std::atoi(value);
}

int PauseSeconds() { return g_loop.pauseSeconds; }

void RunEndBeep() {
  if (!SettingGiven("QUIET")) MessageBeep(0);
}

// ---------------------------------------------------------------------------
// Pause

void PauseRun() {
  g_loop.paused = true;
  RepaintStatus(0);
  // The viewer may show what has been computed so far.
  if (gCurrentRun && gCurrentRun->dataReady) PrbioSaveReopen();
  SetMainCaption(CurrentCircuit(), 1);
  CheckPauseItem(true);
  while (g_loop.paused && !g_loop.terminateRequested && !g_loop.quit) {
    PumpPendingMessages();
    if (g_loop.paused && !g_loop.terminateRequested && !g_loop.quit) WaitMessage();
  }
  g_loop.paused = false;
  CheckPauseItem(false);
  SetMainCaption(CurrentCircuit(), 0);
}

// ---------------------------------------------------------------------------
// SimMain: one run

int SimMain(int argc, char** argv) {
  // The run record; the per-letter switches.
  ReleaseRunRecords();
  g_job = new JobCtx();
  DebugSwitchesClear();
  // The model-type table, once per program.
  if (g_loop.runsStarted++ == 0) ModelTypeSetup();

  // The options.
  SimOptionTableInit(g_optionTable);
  if (ParseOptions(&argc, argv, kSimOptionRows, g_optionTable) != 0) {
    SendMessageHelpID(__FILE__, __LINE__, 128);
    SimError(SE_DIALOG, "Invalid command line.  Error(s) in option(s)");
    ReleaseRunRecords();
    return kRunEndFatal;
  }
  // Their effects, in table order.
  g_runValues.digitalDebugStart = -1e15;
  ApplyRunOptions(g_optionTable);
  TakeRunOptions(*g_job);

  int result = kRunEndOk;
  try {
    // The run records, the run's files and the run's state.
    result = BeginRun();
    if (result == kRunEndOk) {
      // Every circuit of the circuit file.
      while (g_job->inputLine != -1) {
        int r = RunOneCircuit();
        if (r != 0 || g_runFlags.errorSeen) result = kRunEndErrors;
        if (g_job->runControl == kRunTerminate) break;
      }
      // The files; a terminated run ends with 3.
      // A listing (or model-usage listing) that could not be written fails
      // the run.
      const bool written = RunFilesClose();
      if (g_job->runControl == kRunTerminate) result = kRunEndTerminated;
      else if (!written) result = kRunEndFatal;
    }
  } catch (const SimAbort&) {
    // A fatal report freed its part; the rest goes here, then the abort
    // goes on to the run loop.
    AnalogFree();
    CircuitFree();
    ReleaseRunRecords();
    throw;
  } catch (const std::bad_alloc&) {
    AnalogFree();
    CircuitFree();
    ReleaseRunRecords();
    return kRunEndTerminated;
  }
  // The records; the leak check of the test mode.
  bool leakCheck = g_runOptions.s;
  ReleaseRunRecords();
  if (leakCheck) MemLeakReport();
  return result;
}

// ---------------------------------------------------------------------------
// The test and job-driver entry: a run set up as the program sets it up

int RunSetup(const char* circuitPath, const char* listingPath) {
  if (g_job) RunTeardown();
  // As StartQueuedRun: the run's files are checked before the run starts.
  RunFilesTempNames();
  RunFilesSetPaths(circuitPath, listingPath, nullptr, nullptr);
  WPrintfRestart();
  int result = kRunEndFatal;
  if (!circuitPath || !*circuitPath || !listingPath || !*listingPath) {
    ShowMessageDialog("\033rUnable to open file", circuitPath && *circuitPath ? listingPath : circuitPath,
                      nullptr, nullptr, "OK");
  } else if (RunFilesCheck() == 0) {
    // As SimMain: the run record with the options' effects, then the run.
    g_job = new JobCtx();
    TakeRunOptions(*g_job);
    result = BeginRun();
  }
  if (result == kRunEndOk) return 0;
  RunRecordsFree();
  JobCtxFree();
  CloseAllRunFiles();
  RunFilesForgetPaths();
  return result;
}

int RunTeardown() {
  JobCtxFree();
  RunRecordsFree();
  CloseAllRunFiles();
  RunFilesForgetPaths();
  const MemStats& st = MemGetStats();
  const int leaks = st.allocCount - st.freeCount;
  if (g_runOptions.s) MemLeakReport();
  return leaks;
}

// ---------------------------------------------------------------------------
// Starting and finishing a run

int StartQueuedRun() {
  RunRequest* run = gCurrentRun;
  // A fresh debug file per run when asked.
  if (SettingGiven("Restart_Debug")) DebugFileRestart("Restarting");
  // The viewer link of the last run goes; the run begins.
  ViewerLinkClose();
  g_loop.terminateRequested = false;
  TerminateRequest = 0;
  g_loop.runState = 2;
  SetCurrentDirToPath(run->circuitPath.c_str());
  ViewerLinkClose();
  // Can every run file be opened?
  PublishRunSettings();
  if (RunFilesCheck() != 0) return kAbortRunEnded + kRunEndFatal;
  // The window shows the run.
  HWND window = MainWindow();
  if (window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  MsgAreaClear();
  if (!IsLibIndexRun()) UpdateRunMenu();
  SetMainCaption(run->circuitPath.c_str(), 0);
  if (window && !MainWindowMinimised() && run->requester) SetForegroundWindow(window);
  if (MainWindowMinimised()) DrawStateIcon(1);
  // The argument list: program path, option words, then the circuit,
  // output and waveform data files as the open-file table holds them.
  std::vector<std::string> words;
  for (int i = 0; i < RunArgCount(); ++i) words.push_back(RunArg(i));
  words.push_back(RunFilePath(kSlotCircuit));
  words.push_back(RunFilePath(kSlotOutput));
  words.push_back(RunFilePath(kSlotData));
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // Debug output afresh, the display timer, the auto-update mode.
  WPrintfRestart();
  if (!DisplayTimerRunning()) DisplayTimerStart();
  SetAutoUpdateMode(run->requester ? kAutoAnnounce : kAutoOff);
  // The run.
  return kAbortRunEnded + SimMain(static_cast<int>(words.size()), argv.data());
}

void FinishRun(int endCode, int interactive) {
  SetMainCaption(nullptr, 0);
  g_loop.terminateRequested = false;
  if (g_loop.runState == 1) return;
  g_loop.worstEndCode = std::max(g_loop.worstEndCode, endCode);

  RunEndBeep();
  RepaintStatus(0);
  CloseAllRunFiles();
  g_loop.runState = 1;
  if (MainWindowMinimised()) DrawStateIcon(128);
  if (!IsLibIndexRun()) UpdateRunMenu();

  int mode = AutoUpdateMode();
  if (mode != kAutoOff && !(mode & kAutoStop)) {
    SetAutoUpdateMode(kAutoStop);
    NotifyViewer(0, 0, 0);
  }

  RunRequest* run = gCurrentRun;
  if (run) run->status = 1000 + endCode;

  if (run && SimManagerLinked() && run->requester) {
    // The requester reads the path between double quotes, blanks or not.
    IpcReportRunEnd(run->requester, ("\"" + run->circuitPath + "\"").c_str(), endCode);
  } else if (run && interactive && !SettingGiven("no_notify") && endCode >= 0 && endCode <= 3) {
    const char* text = kCompletionText[endCode];
    if (IsLibIndexRun()) {
      // The index is written; the helper circuit and its listing go.
      g_loop.quit = true;
      kremove(run->circuitPath.c_str());
      kremove(run->outputPath.c_str());
    } else {
      UtlString shown;
      shown.GetDisplayName(run->circuitPath.c_str(), true, true, kDialogPathMax);
      int answer = ShowInfoDialog2("Simulation Completed", shown.GetText(), "", text, "OK", "Exit");
      if (answer == 1) g_loop.quit = true;
    }
  }
  if (DisplayTimerRunning()) DisplayTimerStop();
}

// ---------------------------------------------------------------------------
// The run loop

int SimRunLoop() {
  int code = 0;
  for (;;) {
    const int reason = (code >> 8) & 0xFF;
    const int endCode = code & 0xFF;
    if (reason == 0) {
      g_loop.runState = 1;
    } else if (reason == (kAbortRunEnded >> 8)) {
      if (gCurrentRun) FinishRun(endCode, 1);
      // Later runs have the hub's file arbitration.
      SimIpcFinishRegistration();
      if (g_loop.quit) return 0;
      if (!QueueNextPending()) {
        if (SettingGiven("only")) return 0;
        if (SettingGiven("loop")) QueueResetAll();
      }
    } else if (reason == (kAbortClosing >> 8)) {
      if (g_loop.runState == 2 && gCurrentRun && gCurrentRun->dataReady) RunDataFilesFinish();
      FinishRun(kRunEndClosed, 0);
      return 0;
    } else {
      return 0;
    }

    // The waiting step.
    if (!IsLibIndexRun()) UpdateRunMenu();
    if (g_loop.quit) return 0;
    RunRequest* next = nullptr;
    while (!(next = QueueNextPending())) {
      // A batch run (setting "only") with nothing to run at all ends here
      // rather than wait for a window nobody will use.
      if (SettingGiven("only") && reason == 0) return 0;
      MSG msg;
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        g_loop.quit = true;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      if (g_loop.quit) break;
    }
    if (g_loop.quit) return 0;

    gCurrentRun = next;
    next->dataReady = 0;
    if (!IsLibIndexRun()) MruAdd(next->circuitPath.c_str());
    try {
      code = StartQueuedRun();
    } catch (const SimAbort& abort) {
      code = abort.code();
    } catch (const std::bad_alloc&) {
      code = kAbortRunEnded + kRunEndTerminated;
    }
    // Nothing of the run outlives its end, whichever way it ended.
    ReleaseRunRecords();
  }
}
