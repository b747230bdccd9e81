// Run loop, run control and SimMain: the shell that takes queued runs one at
// a time and runs them through SimMain. A run that ends by itself returns
// its end code; a run that is aborted (a fatal report, the program closed
// during the run) arrives at the loop's one abort point as a SimAbort
// (thrown by AbortToRunLoop / RunAbortJump) carrying the same kind of code.
//
// Run end codes: high byte the reason, low byte the end code. 0x400 + end
// code: a run ended; 0x1000: the program is closed during a run.
// End codes: 0 success, 1 errors reported, 2 not started / fatal error,
// 3 terminated by the user or out of memory, 4 program closed during the run.
#pragma once

#include "platform/kernel/wintypes.h"

constexpr int kRunEndOk = 0;
constexpr int kRunEndErrors = 1;
constexpr int kRunEndFatal = 2;
constexpr int kRunEndTerminated = 3;
constexpr int kRunEndClosed = 4;
constexpr int kAbortRunEnded = 0x400;  // + the end code
constexpr int kAbortClosing = 0x1000;

// Waits for queued runs and runs them; returns when the program is to end.
int SimRunLoop();
// Starts the current run (gCurrentRun) and runs it: 0x400 + its end code.
// An aborted run leaves through the abort point instead.
int StartQueuedRun();
// Ends the current run with its end code; interactive 0 when the program is
// closing (no completion dialog).
void FinishRun(int endCode, int interactive);
// One run: parses and applies the options, opens the run's files from the
// remaining arguments and simulates every circuit. Returns the end code
// 0..3 (2 after an option error or a failed run-file open, 3 when memory ran
// out).
int SimMain(int argc, char** argv);
// Pauses the run until Pause is chosen again or the run is terminated.
void PauseRun();
// Window caption: "<" if paused, the circuit's file name (cut to 80) and
// " - " when given, "SorvanAD", ">" if paused.
void SetMainCaption(const char* circuitPath, int paused);
// The caption text SetMainCaption would set (also without a window).
const char* MainCaptionText();
// "Simulation is in progress..." Yes/No box; true for Yes.
bool ConfirmTerminate();
// Dispatches every queued window message without waiting; stops early when
// the quit flag is set.
void PumpPendingMessages();
// Pause seconds from the run-time setting Pause (default 3).
void ReadPauseSetting();
int PauseSeconds();
// Default beep unless the run-time setting QUIET is given.
void RunEndBeep();

// Shell state.
int ShellRunState();  // 1 idle, 2 running
bool ShellQuitFlag();
void ShellSetQuit();
bool ShellPaused();
void ShellTogglePause();       // menu command Pause (605)
void ShellRequestTerminate();  // menu command Terminate (601), after ConfirmTerminate
bool ShellTerminateRequested();
// The window is closed during a run (after ConfirmTerminate answered Yes):
// throws the 0x1000 abort to the run loop.
[[noreturn]] void ShellCloseDuringRun();
DWORD ShellRequester();
void ShellSetRequester(DWORD id);
// Clears the shell state (first thing at start-up, and in tests).
void ShellStateReset();
// Worst end code of the runs finished so far (-1 before the first run):
// the program's exit code derives from it.
int ShellWorstEndCode();
