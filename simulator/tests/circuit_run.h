// Shared fixture of the reader tests: writes a circuit text as the run's
// input file, opens a run with the listing captured, reads the circuit
// through the real reading loop, and at the end frees the circuit and checks
// that every block of the run was freed.

#ifndef KSTV_SIMULATOR_TESTS_CIRCUITRUN_H
#define KSTV_SIMULATOR_TESTS_CIRCUITRUN_H

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/tokens.h"

class CircuitRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptionsReset();
    g_runOptions.t = true;
  }
  void TearDown() override { Finish(); }

  // Writes the text as the circuit file and opens the run through RunSetup,
  // the program's own run set-up: listing captured, messages and run
  // records fresh (the listing text so far stays). A run
  // still open is finished first. The run options start from their defaults
  // unless keepOptions_ is set (then those the test set before stay).
  void OpenRun(const std::string& text, const std::string& circuit = "t.cir", const std::string& listing = "t.out") {
    Finish();
    if (!keepOptions_) RunOptionsReset();
    g_runOptions.t = true;
    dir_.write("work/" + circuit, text);
    ASSERT_EQ(RunSetup(circuit.c_str(), listing.c_str()), 0);
    running_ = true;
    start_ = 0;
    mc_ = 0;
    ListingCaptureSet(&listing_);
    MsgItemsReset();
  }

  // The circuit text of a title line, the lines and ".END".
  static std::string CircuitText(const std::string& title, const std::vector<std::string>& lines) {
    std::string text = title + "\n";
    for (const std::string& l : lines) text += l + "\n";
    return text + ".END\n";
  }

  // Reads the circuit text as it is; an abort of the reading propagates.
  int Read(const std::string& text) {
    OpenRun(text);
    if (!running_) return -1;
    return BeginCircuit(&start_, &mc_);
  }
  // The same with the title line and ".END" added around the statements.
  int ReadTitled(const std::string& title, const std::string& statements) {
    return Read(title + "\n" + statements + "\n.END\n");
  }

  // Reads the circuit text as it is, catching an abort (recorded in
  // aborted_); false when the reading aborted. The title line is the
  // text's own.
  bool TryRead(const std::string& text) {
    OpenRun(text);
    if (!running_) return false;
    return Try([this] { BeginCircuit(&start_, &mc_); });
  }

  // Runs the circuit checks after reading, catching an abort (recorded in
  // aborted_); false when they aborted.
  bool TryCheck(int skip, int mcOrWcase, double startTime) {
    return Try([&] { CheckCircuit(skip, mcOrWcase, startTime); });
  }

  // Runs a step of the run, catching an abort; false when aborted.
  template <typename F>
  bool Try(F&& step) {
    try {
      step();
    } catch (const SimAbort&) {
      aborted_ = true;
    }
    return !aborted_;
  }

  // Runs a step of the run that must not abort; an abort fails the test.
  template <typename F>
  void MustNotAbort(F&& step) {
    try {
      step();
    } catch (const SimAbort& a) {
      FAIL() << "aborted " << a.code() << "\n" << listing_;
    }
  }

  // Ends the run; every block of the circuit must be freed.
  void Finish() {
    if (!running_) return;
    running_ = false;
    ListingCaptureSet(nullptr);
    FreeRun();
    AfterTeardown();
    RunOptionsReset();
  }
  // Frees the circuit and the run; every block must be gone.
  virtual void FreeRun() {
    CircuitFree();  // after an abort the report already freed the circuit
    RunRecordsFree();
    EXPECT_EQ(RunTeardown(), 0) << "blocks not freed";
  }
  // Checks of a derived fixture once the run's blocks are freed.
  virtual void AfterTeardown() {}

  int Count(const std::string& what) const {
    int n = 0;
    for (size_t at = listing_.find(what); at != std::string::npos; at = listing_.find(what, at + 1)) ++n;
    return n;
  }
  bool Has(const std::string& what) const { return listing_.find(what) != std::string::npos; }

  kstv::testing::TestDir dir_;
  std::string listing_;
  bool running_ = false;
  bool aborted_ = false;
  bool keepOptions_ = false;
  double start_ = 0;
  int mc_ = 0;
};

// The same with the real expression encoder behind the token reader for the
// test, the previous one put back at the end.
class EncodedCircuitRunTest : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    savedEncoder_ = gTokenExprEncoder;
    gTokenExprEncoder = ExpEncodeToken;
  }
  void TearDown() override {
    Finish();
    gTokenExprEncoder = savedEncoder_;
  }

  TokenExprEncoder savedEncoder_ = nullptr;
};

// Whole jobs: a circuit text read, checked and simulated by RunOneCircuit
// as the program runs a job, with the polling and the floating-point
// handler that the run's set-up (RunSetup) put in place as for every run;
// the listing of the job alone in listing_.
class AnalysisJobTest : public EncodedCircuitRunTest {
 protected:
  void TearDown() override {
    gPollShell = kWindowPollShell;
    PollStateReset();
    std::signal(SIGFPE, SIG_DFL);
    EncodedCircuitRunTest::TearDown();
  }
  // The job's result (0 concluded, else errors); -1 when an aborting error
  // unwound.
  int RunJob(const std::string& text, const std::string& file = "t.cir") {
    OpenRun(text, file);
    listing_.clear();
    int result = -1;
    Try([&] { result = RunOneCircuit(); });
    return result;
  }
};

#endif
