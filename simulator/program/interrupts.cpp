// Floating-point exceptions and user abort (module CHINTR).
//
// Owns the poll through which the window gets its turn during a run (and the
// user's pause and terminate take effect) and the handler that turns a
// floating-point trap into an aborting error naming the device in work.
#include "simulator/program/interrupts.h"

#include <cfenv>
#include <csignal>

#include "platform/kernel/clock.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_queue.h"

int TerminateRequest = 0;
int LiveRefreshMark = 0;
PollShellSeams gPollShell;

namespace {

constexpr unsigned kPollIntervalMs = 150;  // polls between stages: at most one per interval
constexpr unsigned kFatalInternal = SE_ABORT | SE_INTERNAL;  // 5

// Poll state of the job.
struct PollState {
  DWORD lastPollMs = 0;  // tick count of the last real poll
  bool polledOnce = false;
  int throttle = 0;      // live waveform output is being throttled
};
PollState gPoll;

int RunState() { return g_job ? g_job->runControl : kRunGoing; }
void SetRunState(int state) {
  if (g_job) g_job->runControl = state;
}

// The exception texts and help ids, by sub-code; the last row serves every
// other code.
struct FpExceptionRow {
  int code;
  const char* plain;
  int plainHelp;
  const char* withDevice;
  int deviceHelp;
};
constexpr FpExceptionRow kFpExceptions[] = {
    {0x81, "Invalid Number", -102, "Invalid Number in device %s", 114},
    {0x82, "Denormal", 103, "Denormal in device %s", 115},
    {0x83, "Divide by Zero", 106, "Divide by Zero in device %s", 118},
    {0x84, "Overflow", 104, "Overflow in device %s", 116},
    {0x85, "Underflow", 105, "Underflow in device %s", 117},
    {0x86, "Inexact", 107, "Inexact in device %s", 119},
    {0x87, "Unemulated", 108, "Unemulated in device %s", 120},
    {0x88, "Negative Sqrt", 109, "Negative Sqrt in device %s", 121},
    {0x8a, "Stack Overflow", 110, "Stack Overflow in device %s", 122},
    {0x8b, "Stack Underflow", 111, "Stack Underflow in device %s", 123},
    {0x8c, "Generated", 112, "Generated in device %s", 124},
    {0, "Floating Point Error", 113, "Floating Point Error in device %s", 125},
};

const FpExceptionRow& FpRow(int code) {
  constexpr int n = sizeof kFpExceptions / sizeof kFpExceptions[0];
  for (int i = 0; i < n - 1; ++i)
    if (kFpExceptions[i].code == code) return kFpExceptions[i];
  return kFpExceptions[n - 1];
}

void ResetFpu() {
  std::feclearexcept(FE_ALL_EXCEPT);
  // Every trap masked, as after a reset of the unit: ordinary arithmetic
  // goes on with infinities and NaNs, which the convergence tests catch.
  std::fesetenv(FE_DFL_ENV);
}

// The platform's sub-codes of the floating-point signal, mapped to the
// exception codes the report table knows.
int ExceptionCode(const siginfo_t* info) {
  if (info == nullptr) return 0;
  switch (info->si_code) {
    case FPE_FLTINV:
      return 0x81;
    case FPE_INTDIV:
    case FPE_FLTDIV:
      return 0x83;
    case FPE_INTOVF:
    case FPE_FLTOVF:
      return 0x84;
    case FPE_FLTUND:
      return 0x85;
    case FPE_FLTRES:
      return 0x86;
    default:
      return 0;
  }
}

// A floating-point signal sent to the process (raise, kill) arrives at an
// arbitrary point, from which the run cannot be unwound: it is kept here and
// reported by the next poll. 0 when none is pending.
volatile std::sig_atomic_t gPendingFpSignal = 0;
volatile std::sig_atomic_t gPendingFpCode = 0;

void OnFloatingPointSignal(int signal, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code > 0) {
    // Raised by the instruction itself: resuming would repeat the fault, so
    // the report unwinds from here (the traps of the floating-point unit are
    // masked, so only integer faults of a device routine come this way).
    FpExceptionHandler(signal, ExceptionCode(info));
  }
  gPendingFpCode = ExceptionCode(info);
  gPendingFpSignal = signal;
}

}  // namespace

void PollStateReset() {
  gPendingFpSignal = 0;
  gPendingFpCode = 0;
  TerminateRequest = 0;
  LiveRefreshMark = 0;
  gPoll = PollState();
}

int PollUserAbort(int inRun) {
  if (gPendingFpSignal != 0) {
    const int signal = gPendingFpSignal;
    gPendingFpSignal = 0;
    FpExceptionHandler(signal, gPendingFpCode);
  }
  if (RunState() == kRunTerminate) return kRunTerminate;
  if (inRun == 0) gPoll.throttle = 0;
  const DWORD now = GetTickCount();
  if ((gPoll.throttle || inRun == 0) && gPoll.polledOnce &&
      static_cast<DWORD>(now - gPoll.lastPollMs) < kPollIntervalMs)
    return RunState();
  if (inRun == 1) {
    gPoll.throttle = gPollShell.liveOutputThrottled ? gPollShell.liveOutputThrottled() : 0;
    if (gPoll.throttle) LiveRefreshMark = 1;
  }
  if (gPollShell.waveformDataWritten) MarkDataReady(gPollShell.waveformDataWritten());
  if (RunState() == kRunPause) {
    if (gPollShell.runPauseLoop) gPollShell.runPauseLoop();
    SetRunState(kRunGoing);
  } else if (gPollShell.pumpWindowMessages) {
    gPollShell.pumpWindowMessages();
  }
  gPoll.lastPollMs = GetTickCount();
  gPoll.polledOnce = true;
  if (TerminateRequest) {
    if (gPollShell.repaintStatus) gPollShell.repaintStatus();
    SetStatusText(1, "* Run aborted *", 1);
    SetRunState(kRunTerminate);
  } else {
    SetRunState(kRunGoing);
  }
  return RunState();
}

void InstallFpHandler() {
  ResetFpu();
  struct sigaction action = {};
  action.sa_sigaction = OnFloatingPointSignal;
  // The handler leaves by unwinding to the job runner, never by returning:
  // the signal must not stay blocked afterwards.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
}

void FpExceptionHandler(int /*signal*/, int code) {
  ResetFpu();
  const FpExceptionRow& row = FpRow(code);
  const char* device = CurrentDeviceName;
  if (device != nullptr && *device != '\0') {
    SendMessageHelpID(__FILE__, __LINE__, row.deviceHelp);
    SimError(kFatalInternal, row.withDevice, device);
  } else {
    SendMessageHelpID(__FILE__, __LINE__, row.plainHelp);
    SimError(kFatalInternal, "%s", row.plain);
  }
  // SimError with the abort bit does not return; should the library index
  // run have swallowed the report, the run still ends here.
  AbortToRunLoop(1026);
}
