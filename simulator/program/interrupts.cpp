// Floating-point exceptions and user abort.
//
// Owns the poll through which the window gets its turn during a run (and the
// user's pause and terminate take effect), the handler that notes a
// floating-point fault, and its report as an aborting error naming the
// device in work.
#include "simulator/program/interrupts.h"

#include <algorithm>
#include <cfenv>
#include <csignal>
#include <ucontext.h>

#include "platform/kernel/clock.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/message_area.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/run_queue.h"
#include "simulator/output/output_points.h"

int TerminateRequest = 0;
int LiveRefreshMark = 0;

namespace poll_gate {
int callsToClockRead = 0;
int stageCallsToClockRead = 0;
int throttle = 0;
volatile std::sig_atomic_t pendingFpSignal = 0;
}  // namespace poll_gate

namespace {

int WaveformDataWritten() { return PrbioDataWritten() ? 1 : 0; }
void RepaintStatusArea() { RepaintStatus(0); }

}  // namespace

constexpr PollShellSeams kWindowPollShell = {PumpPendingMessages, PauseRun, PrbioLiveOutputThrottled,
                                             WaveformDataWritten, RepaintStatusArea};
PollShellSeams gPollShell = kWindowPollShell;

namespace {

constexpr unsigned kPollIntervalMs = 150;  // polls between stages: at most one per interval
// In-run polls come from tight loops (every few devices of a load, every
// digital slot): the window gets its turn at most once per
// kInRunPollIntervalMs. Stage polls come once a time point as well. For
// both, the clock itself is read only every `stride` calls: the stride
// doubles (up to its kind's maximum) while the calls come faster than a
// quarter of their interval apart, and drops back to 1 as soon as a read
// finds more than the interval gone, so the window waits at most that many
// calls (or one interval) past its time. A stage call can be a whole time
// point of a large circuit, so its stride stays short: when the points turn
// slow the window is late by a few of them, not by dozens.
constexpr unsigned kInRunPollIntervalMs = 5;
constexpr int kMaxInRunClockStride = 64;
constexpr int kMaxStageClockStride = 8;
constexpr unsigned kFatalInternal = SE_ABORT | SE_INTERNAL;  // 5

// The clock reads of one kind of poll, `callsLeft` counting down to the next.
struct ClockGate {
  explicit ClockGate(int maxStride) : maxStride(maxStride) {}
  int maxStride;         // the longest stride of this kind of poll
  DWORD lastReadMs = 0;  // tick count at the last read
  int stride = 1;        // calls between reads

  // False while the count allows no read; else reads the clock into *now.
  bool Read(int& callsLeft, unsigned intervalMs, DWORD* now) {
    if (--callsLeft > 0) return false;
    *now = GetTickCount();
    const DWORD sinceRead = *now - lastReadMs;
    lastReadMs = *now;
    if (sinceRead < intervalMs / 4 + 1)
      stride = std::min(stride * 2, maxStride);
    else if (sinceRead > intervalMs)
      stride = 1;
    callsLeft = stride;
    return true;
  }
};

// Poll state of the job.
struct PollState {
  DWORD lastPollMs = 0;  // tick count of the last real poll
  bool polledOnce = false;
  ClockGate inRun{kMaxInRunClockStride};  // the in-run polls' clock reads
  ClockGate stage{kMaxStageClockStride};  // the stage polls' clock reads
};
PollState gPoll;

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

// A floating-point fault, noted by the handler and reported by the engine at
// its next safe point: the signal in poll_gate::pendingFpSignal (0 when none
// is pending), its exception code here.
volatile std::sig_atomic_t gPendingFpCode = 0;

#if defined(__x86_64__)
// Bytes of the DIV or IDIV instruction at code (legacy prefixes, REX, F6 or
// F7 with ModRM field 6 or 7, SIB, displacement); 0 for any other.
int DivisionLength(const unsigned char* code) {
  int n = 0;
  auto legacyPrefix = [](unsigned char b) {
    return b == 0x66 || b == 0x67 || b == 0xF2 || b == 0xF3 || b == 0x2E || b == 0x36 || b == 0x3E ||
           b == 0x26 || b == 0x64 || b == 0x65;
  };
  while (n < 4 && legacyPrefix(code[n])) ++n;
  if ((code[n] & 0xF0) == 0x40) ++n;  // REX
  if (code[n] != 0xF6 && code[n] != 0xF7) return 0;
  ++n;
  const unsigned modrm = code[n++];
  const unsigned mod = modrm >> 6, reg = (modrm >> 3) & 7, rm = modrm & 7;
  if (reg != 6 && reg != 7) return 0;
  if (mod == 3) return n;
  if (rm == 4) {
    const unsigned sib = code[n++];
    if (mod == 0 && (sib & 7) == 5) n += 4;  // no base: a 32-bit displacement
  } else if (mod == 0 && rm == 5) {
    n += 4;  // relative to the instruction pointer
  }
  if (mod == 1) n += 1;
  if (mod == 2) n += 4;
  return n;
}

// Lets the interrupted code go on past the faulting instruction; false when
// it cannot.
bool ResumePastFault(const siginfo_t* info, void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
  if (uc == nullptr) return false;
  switch (info->si_code) {
    case FPE_INTDIV:
    case FPE_INTOVF: {
      greg_t* r = uc->uc_mcontext.gregs;
      const int length = DivisionLength(reinterpret_cast<const unsigned char*>(r[REG_RIP]));
      if (length == 0) return false;
      r[REG_RIP] += length;
      r[REG_RAX] = 0;
      r[REG_RDX] = 0;
      return true;
    }
    default: {
      // A trapping floating-point instruction: it runs again with every trap
      // masked and the exception flags cleared.
      if (uc->uc_mcontext.fpregs == nullptr) return false;
      uc->uc_mcontext.fpregs->mxcsr = (uc->uc_mcontext.fpregs->mxcsr | 0x1F80u) & ~0x3Fu;
      uc->uc_mcontext.fpregs->cwd |= 0x3F;
      uc->uc_mcontext.fpregs->swd &= static_cast<unsigned short>(~0x80FFu);
      return true;
    }
  }
}
#else
bool ResumePastFault(const siginfo_t*, void*) { return false; }
#endif

// Only notes the fault: formatting the report or unwinding the run from
// here is not safe. A fault raised by an instruction is stepped past; one
// that cannot be ends the program at once (the signal's default action).
void OnFloatingPointSignal(int signal, siginfo_t* info, void* context) {
  gPendingFpCode = ExceptionCode(info);
  poll_gate::pendingFpSignal = signal;
  if (info != nullptr && info->si_code > 0 && !ResumePastFault(info, context)) {
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGFPE, &fallback, nullptr);
  }
}

// True when an in-run poll is due: kInRunPollIntervalMs since the last real
// poll, as seen by a clock read that the call counter allows.
bool InRunPollDue() {
  DWORD now = 0;
  if (!gPoll.inRun.Read(poll_gate::callsToClockRead, kInRunPollIntervalMs, &now)) return false;
  return !gPoll.polledOnce || static_cast<DWORD>(now - gPoll.lastPollMs) >= kInRunPollIntervalMs;
}

// The same for a stage poll; the interval itself is checked by the poll.
bool StageClockRead() {
  DWORD now = 0;
  return gPoll.stage.Read(poll_gate::stageCallsToClockRead, kPollIntervalMs, &now);
}

}  // namespace

bool FpFaultPending() { return poll_gate::pendingFpSignal != 0; }

void ReportFpFault() {
  if (poll_gate::pendingFpSignal == 0) return;
  poll_gate::pendingFpSignal = 0;
  ReportFpException(gPendingFpCode);
}

void PollStateReset() {
  poll_gate::pendingFpSignal = 0;
  gPendingFpCode = 0;
  TerminateRequest = 0;
  LiveRefreshMark = 0;
  gPoll = PollState();
  poll_gate::callsToClockRead = 0;
  poll_gate::stageCallsToClockRead = 0;
  poll_gate::throttle = 0;
}

int PollUserAbortFully(int inRun) {
  ReportFpFault();
  if (RunState() == kRunTerminate) return kRunTerminate;
  // A terminate request already made, or a pause asked for, is taken up at
  // once; otherwise the window waits for its interval.
  const bool asked = TerminateRequest || RunState() == kRunPause;
  if (inRun == 1 && !asked && !InRunPollDue()) return RunState();
  if (inRun == 0) {
    poll_gate::throttle = 0;
    if (!asked && !StageClockRead()) return RunState();
  }
  const DWORD now = GetTickCount();
  if ((poll_gate::throttle || inRun == 0) && gPoll.polledOnce &&
      static_cast<DWORD>(now - gPoll.lastPollMs) < kPollIntervalMs)
    return RunState();
  if (inRun == 1) {
    poll_gate::throttle = gPollShell.liveOutputThrottled();
    if (poll_gate::throttle) LiveRefreshMark = 1;
  }
  MarkDataReady(gPollShell.waveformDataWritten());
  if (RunState() == kRunPause) {
    gPollShell.runPauseLoop();
    SetRunState(kRunGoing);
  } else {
    gPollShell.pumpWindowMessages();
  }
  gPoll.lastPollMs = GetTickCount();
  gPoll.polledOnce = true;
  if (TerminateRequest) {
    gPollShell.repaintStatus();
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
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
}

void ReportFpException(int code) {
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
