// User-abort polling and the floating-point exception reports.
#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <string>

#include "platform/kernel/clock.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_queue.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace interrupts_test {

// Counts the window's message pumps and pause loops; a pump may carry the
// user's terminate command.
struct ShellProbe {
  static inline int pumps = 0;
  static inline int pauses = 0;
  static inline bool terminateOnPump = false;
  static inline bool terminateInPause = false;
  static inline int throttled = 0;
  static void Pump() {
    ++pumps;
    if (terminateOnPump) TerminateRequest = 1;
  }
  static void Pause() {
    ++pauses;
    if (terminateInPause) TerminateRequest = 1;
  }
  static int Throttled() { return throttled; }
  static void Install() {
    pumps = pauses = throttled = 0;
    terminateOnPump = terminateInPause = false;
    gPollShell.pumpWindowMessages = Pump;
    gPollShell.runPauseLoop = Pause;
    gPollShell.liveOutputThrottled = Throttled;
  }
};

class PollTest : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    KernelSetFakeTime(1700000000);
    OpenRun("poll\n.END\n");
    PollStateReset();
    ShellProbe::Install();
  }
  void TearDown() override {
    gPollShell = kWindowPollShell;
    PollStateReset();
    KernelClearFakeTime();
    CircuitRunTest::TearDown();
  }
};

TEST_F(PollTest, StagePollsAreThrottledTo150Milliseconds) {
  EXPECT_EQ(PollUserAbort(0), kRunGoing);
  EXPECT_EQ(ShellProbe::pumps, 1);
  KernelAdvanceFakeTime(149);
  EXPECT_EQ(PollUserAbort(0), kRunGoing);
  EXPECT_EQ(ShellProbe::pumps, 1) << "a second poll within 150 ms must not pump";
  KernelAdvanceFakeTime(1);
  EXPECT_EQ(PollUserAbort(0), kRunGoing);
  EXPECT_EQ(ShellProbe::pumps, 2);
  // An in-run poll without live output throttling pumps once 5 ms have
  // passed since the last pump (seen at the next clock read, which the call
  // counter allows at most 64 calls later); calls in between cost no pump.
  KernelAdvanceFakeTime(5);
  EXPECT_EQ(PollUserAbort(1), kRunGoing);
  EXPECT_EQ(ShellProbe::pumps, 3);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(PollUserAbort(1), kRunGoing);
  EXPECT_EQ(ShellProbe::pumps, 3) << "an in-run poll within 5 ms must not pump";
  KernelAdvanceFakeTime(5);
  int calls = 0;
  while (ShellProbe::pumps == 3 && calls < 1000) {
    EXPECT_EQ(PollUserAbort(1), kRunGoing);
    ++calls;
  }
  EXPECT_EQ(ShellProbe::pumps, 4);
  EXPECT_LE(calls, 64);
}

// A tight loop polls millions of times: the window is served about once per
// 5 ms of the run, not once per call, and a terminate request made while the
// calls slow down is still seen within a bounded time.
TEST_F(PollTest, InRunPollsServeTheWindowByTimeNotByCall) {
  for (int i = 0; i < 1000000; ++i) PollUserAbort(1);
  EXPECT_EQ(ShellProbe::pumps, 1) << "a fixed clock: only the first call pumps";
  // 1,000 calls 0.1 ms apart (100 ms): one pump per 5 ms at most, and at
  // least one per 5 ms plus the 64 calls between clock reads.
  int calls = 0;
  for (int ms = 0; ms < 100; ++ms) {
    for (int i = 0; i < 10; ++i, ++calls) PollUserAbort(1);
    KernelAdvanceFakeTime(1);
  }
  EXPECT_LE(ShellProbe::pumps, 1 + 100 / 5);
  EXPECT_GE(ShellProbe::pumps, 1 + 100 / 12);
  // Calls slow down to 20 ms each after the fast ones: the request made at
  // the next pump ends the run within a few calls.
  for (int i = 0; i < 100000; ++i) PollUserAbort(1);
  ShellProbe::terminateOnPump = true;
  int slowCalls = 0;
  while (PollUserAbort(1) != kRunTerminate) {
    KernelAdvanceFakeTime(20);
    ASSERT_LT(++slowCalls, 100) << "the terminate request was never seen";
  }
  EXPECT_LE(slowCalls, 65) << "at most the calls between two clock reads";
}

// A stage poll comes at every time point as well: in a tight loop it reads
// the clock only every few calls, so the window is served within 8 calls
// once the 150 ms have gone, and never before them.
TEST_F(PollTest, StagePollsInATightLoopServeTheWindowByTime) {
  EXPECT_EQ(PollUserAbort(0), kRunGoing);
  EXPECT_EQ(ShellProbe::pumps, 1);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(PollUserAbort(0), kRunGoing);
  KernelAdvanceFakeTime(149);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(PollUserAbort(0), kRunGoing);
  EXPECT_EQ(ShellProbe::pumps, 1) << "within 150 ms a stage poll must not pump";
  KernelAdvanceFakeTime(1);
  int calls = 0;
  while (ShellProbe::pumps == 1 && calls < 1000) {
    EXPECT_EQ(PollUserAbort(0), kRunGoing);
    ++calls;
  }
  EXPECT_EQ(ShellProbe::pumps, 2);
  EXPECT_LE(calls, 64);
}

// Stage calls that come fast and then turn slow (the points of a large
// circuit after a quick stretch): a terminate asked for at the window is seen
// within a few of the slow calls, not after dozens of them.
TEST_F(PollTest, StagePollsThatTurnSlowServeTheWindowWithinAFewCalls) {
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(PollUserAbort(0), kRunGoing);
  ShellProbe::terminateOnPump = true;
  int slowCalls = 0;
  while (PollUserAbort(0) != kRunTerminate) {
    KernelAdvanceFakeTime(50);
    ASSERT_LT(++slowCalls, 100) << "the terminate request was never seen";
  }
  EXPECT_LE(slowCalls, 8) << "at most the stage calls between two clock reads";
}

// Every stage poll ends the throttling of in-run polls, also one answered
// between two clock reads: the next in-run poll waits 5 ms, not 150.
TEST_F(PollTest, AStagePollBetweenClockReadsEndsTheThrottle) {
  // On a fixed clock the stage polls read it at calls 1, 2 and 4, the
  // stride doubling each time: the three calls after the fourth are
  // answered without a read.
  for (int i = 0; i < 4; ++i) PollUserAbort(0);
  EXPECT_EQ(ShellProbe::pumps, 1);
  KernelAdvanceFakeTime(150);
  ShellProbe::throttled = 1;
  EXPECT_EQ(PollUserAbort(1), kRunGoing);
  EXPECT_EQ(ShellProbe::pumps, 2) << "the in-run poll that starts the throttle";
  ShellProbe::throttled = 0;
  EXPECT_EQ(PollUserAbort(0), kRunGoing);  // the fifth stage call
  EXPECT_EQ(ShellProbe::pumps, 2);
  KernelAdvanceFakeTime(10);
  int calls = 0;
  while (ShellProbe::pumps == 2 && calls < 1000) {
    PollUserAbort(1);
    ++calls;
  }
  EXPECT_EQ(ShellProbe::pumps, 3);
  EXPECT_LE(calls, 64);
}

// Between two clock reads an in-run poll is answered without the window,
// but a pause or terminate asked for meanwhile is still taken by the very
// next call.
TEST_F(PollTest, InRunPollsBetweenClockReadsTakeARequestAtOnce) {
  struct Case {
    const char* what;
    bool pause;
    int state;   // the next call's answer
    int pauses;  // pause loops run by it
  } const cases[] = {
      {"pause", true, kRunGoing, 1},
      {"terminate", false, kRunTerminate, 0},
  };
  for (const Case& c : cases) {
    PollStateReset();
    ShellProbe::Install();
    g_job->runControl = kRunGoing;
    for (int i = 0; i < 1000; ++i) PollUserAbort(1);  // a fixed clock: the stride is at its widest
    PollUserAbort(1);
    if (c.pause) g_job->runControl = kRunPause;
    else TerminateRequest = 1;
    EXPECT_EQ(PollUserAbort(1), c.state) << c.what;
    EXPECT_EQ(ShellProbe::pauses, c.pauses) << c.what;
  }
}

TEST_F(PollTest, ThrottledInRunPollsWaitAndMarkTheLiveRefresh) {
  ShellProbe::throttled = 1;
  EXPECT_EQ(PollUserAbort(1), kRunGoing);
  EXPECT_EQ(LiveRefreshMark, 1);
  EXPECT_EQ(ShellProbe::pumps, 1);
  KernelAdvanceFakeTime(10);
  PollUserAbort(1);
  EXPECT_EQ(ShellProbe::pumps, 1) << "throttled in-run polls are limited like stage polls";
  KernelAdvanceFakeTime(150);
  PollUserAbort(1);
  EXPECT_EQ(ShellProbe::pumps, 2);
}

TEST_F(PollTest, TerminateIsFinalAndShownInTheStatusLine) {
  ShellProbe::terminateOnPump = true;
  EXPECT_EQ(PollUserAbort(0), kRunTerminate);
  EXPECT_STREQ(GetStatusText(1), "* Run aborted *");
  EXPECT_EQ(g_job->runControl, kRunTerminate);
  KernelAdvanceFakeTime(1000);
  TerminateRequest = 0;
  EXPECT_EQ(PollUserAbort(0), kRunTerminate) << "terminated stays terminated for the job";
  EXPECT_EQ(ShellProbe::pumps, 1);
}

TEST_F(PollTest, TerminateWhilePausedEndsThePause) {
  ShellProbe::terminateInPause = true;
  g_job->runControl = kRunPause;
  EXPECT_EQ(PollUserAbort(1), kRunTerminate);
  EXPECT_EQ(ShellProbe::pauses, 1);
  EXPECT_EQ(ShellProbe::pumps, 0);
}

TEST_F(PollTest, ContinuingFromAPauseRunsAgain) {
  g_job->runControl = kRunPause;
  EXPECT_EQ(PollUserAbort(1), kRunGoing);
  EXPECT_EQ(ShellProbe::pauses, 1);
  EXPECT_EQ(g_job->runControl, kRunGoing);
}

// A poll marks the current run's data ready once the waveform output has
// written rows, so that the viewer may be offered the data file.
TEST_F(PollTest, PollsMarkTheRunDataReadyOnceRowsAreWritten) {
  RunRequest run;
  gCurrentRun = &run;
  static int written = 0;
  written = 0;
  gPollShell.waveformDataWritten = [] { return written; };
  PollUserAbort(1);
  EXPECT_EQ(run.dataReady, 0);
  written = 1;
  KernelAdvanceFakeTime(5);
  PollUserAbort(1);
  EXPECT_EQ(run.dataReady, 1);
  gCurrentRun = nullptr;
}

// The report of each exception code, with and without a device in work.
class FpReportTest : public CircuitRunTest {
 protected:
  void TearDown() override {
    CurrentDeviceName = nullptr;
    CircuitRunTest::TearDown();
  }
  // Runs the handler and returns the listing text it wrote; the handler
  // must end the run.
  std::string Report(int code, const char* device, int* helpId) {
    OpenRun("fp\n.END\n");
    CurrentDeviceName = device;
    bool aborted = false;
    try {
      ReportFpException(code);
    } catch (const SimAbort& a) {
      aborted = true;
      EXPECT_EQ(a.code(), 1026);  // 0x400 (a run ended) + 2 (fatal error)
    }
    EXPECT_TRUE(aborted) << "the handler must end the run";
    CurrentDeviceName = nullptr;
    const auto& sent = MsgItemsSent();
    *helpId = sent.empty() ? 0 : sent.back().helpId;
    return listing_;
  }
};

TEST_F(FpReportTest, EveryCodeHasItsTextAndHelpId) {
  struct Case {
    int code;
    const char* device;
    const char* text;
    int helpId;  // as the item keeps it: negative ids give topic -id, others none
  };
  const Case cases[] = {
      {0x83, "D1", "INTERNAL ERROR -- Divide by Zero in device D1", 0},
      {0x83, nullptr, "INTERNAL ERROR -- Divide by Zero", 0},
      {0x81, nullptr, "INTERNAL ERROR -- Invalid Number", 102},
      {0x81, "Q3", "INTERNAL ERROR -- Invalid Number in device Q3", 0},
      {0x88, "M2", "INTERNAL ERROR -- Negative Sqrt in device M2", 0},
      {0x8c, nullptr, "INTERNAL ERROR -- Generated", 0},
      {0x89, nullptr, "INTERNAL ERROR -- Floating Point Error", 0},
      {0x42, "X1.R5", "INTERNAL ERROR -- Floating Point Error in device X1.R5", 0},
  };
  for (const Case& c : cases) {
    int help = -1;
    std::string out = Report(c.code, c.device, &help);
    EXPECT_NE(out.find(c.text), std::string::npos) << std::hex << c.code << "\n" << out;
    EXPECT_NE(out.find("ABORTING SIMULATION"), std::string::npos);
    EXPECT_EQ(help, c.helpId) << std::hex << c.code;
    EXPECT_STREQ(GetStatusText(2), "Run aborted");
  }
}

TEST_F(FpReportTest, ASignalSentToTheProcessIsReportedAtTheNextPoll) {
  OpenRun("fp\n.END\n");
  // Calls in quick succession first, so the next one falls between two
  // clock reads: the noted fault is reported all the same.
  for (int i = 0; i < 1000; ++i) PollUserAbort(1);
  std::raise(SIGFPE);
  EXPECT_EQ(listing_.find("Floating Point Error"), std::string::npos) << "not inside the handler";
  CurrentDeviceName = "Q7";
  bool aborted = false;
  try {
    PollUserAbort(1);
  } catch (const SimAbort&) {
    aborted = true;
  }
  CurrentDeviceName = nullptr;
  EXPECT_TRUE(aborted);
  // A signal sent by a process carries no exception sub-code: the generic text.
  EXPECT_NE(listing_.find("INTERNAL ERROR -- Floating Point Error in device Q7"), std::string::npos)
      << listing_;
  std::signal(SIGFPE, SIG_DFL);
  PollStateReset();
}

// An integer division by zero traps on this processor: the handler notes it
// and steps past the division (quotient 0); the report waits for the next
// check, which names the device then in work.
TEST_F(FpReportTest, AnIntegerDivisionByZeroIsNotedAndReportedAtTheNextCheck) {
  OpenRun("fp\n.END\n");
  volatile int zero = 0;
  volatile int quotient = 7 / zero;
  EXPECT_EQ(quotient, 0) << "the division was stepped over";
  EXPECT_TRUE(FpFaultPending());
  EXPECT_EQ(listing_.find("Divide by Zero"), std::string::npos) << "not inside the handler";
  CurrentDeviceName = "R5";
  bool aborted = false;
  try {
    ReportFpFault();
  } catch (const SimAbort& a) {
    aborted = true;
    EXPECT_EQ(a.code(), 1026);  // 0x400 (a run ended) + 2 (fatal error)
  }
  CurrentDeviceName = nullptr;
  EXPECT_TRUE(aborted);
  EXPECT_FALSE(FpFaultPending());
  EXPECT_NE(listing_.find("INTERNAL ERROR -- Divide by Zero in device R5"), std::string::npos) << listing_;
  std::signal(SIGFPE, SIG_DFL);
  PollStateReset();
}

// A real fault in a device evaluation: a diode reverse biased beyond its
// breakdown voltage (BV = 5 V, 10 V across it) with NBV = 0 divides the
// reverse voltage by NBV times the thermal voltage. The run's set-up
// installs the handler and masks the traps; the test then enables the
// divide-by-zero trap, so the division traps into the handler. The load loop reports it after the
// diode's evaluation, naming the diode, and the job aborts.
class DeviceFaultJob : public AnalysisJobTest {};

TEST_F(DeviceFaultJob, ADivisionByZeroInADiodeIsReportedNamingTheDiode) {
  OpenRun(CircuitText("fault", {"V1 1 0 -10", "R1 1 2 10", "D1 2 0 DB", ".MODEL DB D(BV=5 NBV=0)", ".OP"}));
  listing_.clear();
  feenableexcept(FE_DIVBYZERO);
  const bool finished = Try([] { RunOneCircuit(); });
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_FALSE(finished) << listing_;
  EXPECT_NE(listing_.find("INTERNAL ERROR -- Divide by Zero in device D1"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("ABORTING SIMULATION"), std::string::npos) << listing_;
  EXPECT_FALSE(FpFaultPending()) << "reported once";
}

}  // namespace interrupts_test
}  // namespace
