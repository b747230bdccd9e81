// Floating-point exceptions and user abort (module CHINTR).
//
// The run has no second thread: the window serves its messages only inside
// PollUserAbort, which the analyses call between stages and the load loop
// every 50 devices. A floating-point trap becomes an aborting error that
// names the device being evaluated (CurrentDeviceName, set by the loads).
#pragma once

// Run state after the poll: 0 running, 1 paused, 2 terminated. inRun is 1
// inside analysis loops, 0 between stages. (Also declared in program/run_record.h.)
int PollUserAbort(int inRun);

// Resets the floating-point unit (flags cleared, traps masked) and installs
// the handler of the floating-point signal. Called once at every job start.
void InstallFpHandler();

// The handler: resets the floating-point unit and reports the exception as
// an aborting internal error (SimError 5; never returns). code is the
// exception sub-code (0x81 invalid ... 0x8c generated; others: generic).
[[noreturn]] void FpExceptionHandler(int signal, int code);

// Set by the window's terminate command; cleared at job start.
extern int TerminateRequest;
// Set by an in-run poll while live waveform output is throttled: the
// waveform output then saves its data file for the viewer.
extern int LiveRefreshMark;

// LATER (window shell): the services of the main window that a poll uses.
// Null entries do nothing (headless runs without a window).
struct PollShellSeams {
  void (*pumpWindowMessages)() = nullptr;  // process pending messages once
  void (*runPauseLoop)() = nullptr;        // pause until continued or terminated
  int (*liveOutputThrottled)() = nullptr;  // live waveform output with > 1 row written
  int (*waveformDataWritten)() = nullptr;  // rows were written to the data file
  void (*repaintStatus)() = nullptr;       // repaint the status area
};
extern PollShellSeams gPollShell;

// Clears the poll state of a new job (terminate request, last poll time,
// throttle flag).
void PollStateReset();
