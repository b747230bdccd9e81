// Floating-point exceptions and user abort.
//
// The run has no second thread: the window serves its messages only inside
// PollUserAbort, which the analyses call between stages and the load loop
// every 50 devices. Stage polls serve the window at most every 150 ms,
// in-run polls at most every 5 ms (for both, a call counter gates even the
// clock read), so a poll in a tight loop costs a few compares inline. The
// floating-point signal handler only notes the fault; the engine reports it
// at its next safe point (the load loop after each device, the Newton
// iteration, every poll) as an aborting error that names the device being
// evaluated (CurrentDeviceName, set by the loads).
#pragma once

#include <csignal>

#include "simulator/program/run_record.h"

// Set by the window's terminate command; cleared at job start.
extern int TerminateRequest;

// What the poll's inline road reads. A poll that cannot be answered there (a
// fault noted, a terminate or pause asked for, the clock read due) takes
// PollUserAbortFully.
namespace poll_gate {
// In-run and stage calls left before the next clock read of their kind.
extern int callsToClockRead;
extern int stageCallsToClockRead;
// Live waveform output is being throttled (in-run polls wait as stage polls
// do); every stage poll clears it.
extern int throttle;
// The signal of a floating-point fault the handler noted; 0 when none.
extern volatile std::sig_atomic_t pendingFpSignal;
}  // namespace poll_gate

// The poll's whole road (the window served when due); PollUserAbort is the
// entry every caller uses.
int PollUserAbortFully(int inRun);

// The run's control state: kRunGoing without a job.
inline int RunState() { return g_job ? g_job->runControl : kRunGoing; }

// Run state after the poll: 0 running, 1 paused, 2 terminated. inRun is 1
// inside analysis loops, 0 between stages. A call whose clock read is not
// yet due, with nothing to report and nothing asked for, is answered inline:
// the run goes on.
inline int PollUserAbort(int inRun) {
  if (inRun != 0 && inRun != 1) return PollUserAbortFully(inRun);
  int& calls = inRun == 1 ? poll_gate::callsToClockRead : poll_gate::stageCallsToClockRead;
  if (calls > 1 && poll_gate::pendingFpSignal == 0 && TerminateRequest == 0 && RunState() == kRunGoing) {
    --calls;
    if (inRun == 0) poll_gate::throttle = 0;
    return kRunGoing;
  }
  return PollUserAbortFully(inRun);
}

// Resets the floating-point unit (flags cleared, traps masked) and installs
// the handler of the floating-point signal. Called by the set-up of every
// run (BeginRun in program/run_loop.cpp).
// The handler notes the fault and its exception code and lets the program go
// on past it: a trapping floating-point instruction runs again with the
// traps masked (its result an infinity or a NaN), an integer division is
// skipped with a quotient of 0.
void InstallFpHandler();

// True when the handler noted a fault that is not reported yet.
bool FpFaultPending();
// Reports a noted fault through ReportFpException; nothing when none is.
void ReportFpFault();

// Resets the floating-point unit and reports the exception as an aborting
// internal error (SimError 5; never returns). code is the exception
// sub-code (0x81 invalid ... 0x8c generated; others: generic).
[[noreturn]] void ReportFpException(int code);

// Set by an in-run poll while live waveform output is throttled: the
// waveform output then saves its data file for the viewer.
extern int LiveRefreshMark;

// The services of the main window and the waveform output that a poll
// uses. interrupts_test, run_loop_test, output_points_test and
// engine_e2e_test put recorders here (a pump that counts or asks for a
// terminate, a pause loop that returns at once) to drive the poll without a
// user at the window, and put kWindowPollShell back.
struct PollShellSeams {
  void (*pumpWindowMessages)();  // process pending messages once
  void (*runPauseLoop)();        // pause until continued or terminated
  int (*liveOutputThrottled)();  // live waveform output with > 1 row written
  int (*waveformDataWritten)();  // rows were written to the data file
  void (*repaintStatus)();       // repaint the status area
};
// The program's own: PumpPendingMessages, PauseRun, PrbioLiveOutputThrottled,
// PrbioDataWritten and RepaintStatus.
extern const PollShellSeams kWindowPollShell;
extern PollShellSeams gPollShell;  // kWindowPollShell unless a test put its own

// Clears the poll state of a new job (terminate request, last poll time,
// throttle flag).
void PollStateReset();
