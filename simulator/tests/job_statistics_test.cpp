// Job start and job statistics: the date and time stamps of a job, the
// per-circuit step (read only with option c), and the statistics summary in
// its three forms (analog, mixed, digital only), its fixed-title form and
// its one-line form.
//
// The golden summaries below were worked out from the line formats alone:
// each line was formatted with Python's % operator (the same printf rules)
// from the figures the test sets, e.g. "\n          %-18s %11s %15d\n" %
// ("MATRIX SOLUTION", " 1.50", 250). The seconds texts are the output number
// formatter's plain form with two decimals: a blank sign position, the
// integer digits, the point and two decimals (" 1.50", " 14.00", " 0.00").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/device_lines.h"

namespace {
namespace job_statistics_test {

constexpr std::int64_t kMarch4th2026 = 1772600767;  // 2026-03-04 05:06:07 UTC
constexpr std::int64_t kEndOf1999 = 946684798;      // 1999-12-31 23:59:58 UTC

class JobStat : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    KernelSetFakeTime(kMarch4th2026);  // every elapsed time of the job is 0
    RunOptionsReset();
  }
  void TearDown() override {
    Close();
    RunOptionsReset();
    KernelClearFakeTime();
  }
  void Open(const std::string& circuitText) {
    dir_.write("work/t.cir", circuitText);
    ASSERT_EQ(RunSetup("t.cir", "t.out"), 0);
    running_ = true;
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    ASSERT_EQ(RunRecordsAlloc(), 0);
  }
  void Close() {
    if (!running_) return;
    running_ = false;
    ListingCaptureSet(nullptr);
    CircuitFree();
    RunRecordsFree();
    EXPECT_EQ(RunTeardown(), 0) << "blocks not freed";
  }
  // Runs a step that may take the abort path; false when it did.
  template <typename F>
  bool Try(F&& step) {
    try {
      step();
      return true;
    } catch (const SimAbort&) {
      running_ = running_ && g_job != nullptr;
      return false;
    }
  }
  bool Has(const std::string& text) const { return listing_.find(text) != std::string::npos; }
  // The listing from the first occurrence of 'from' on (empty when absent).
  std::string From(const std::string& from) const {
    const std::size_t at = listing_.find(from);
    return at == std::string::npos ? std::string() : listing_.substr(at);
  }

  kstv::testing::TestDir dir_;
  std::string listing_;
  bool running_ = false;
};

const char kDivider[] = "divider\nV1 1 0 10\nR1 1 2 1k\nR2 2 0 1k\n.OP\n.END\n";

TEST_F(JobStat, DateAndTimeStamps) {
  // Fixed title (option t or s): placeholders.
  g_runOptions.t = true;
  Open(kDivider);
  ASSERT_EQ(JobInit(), 0);
  EXPECT_STREQ(g_job->dateText, "00/00/00");
  EXPECT_STREQ(g_job->timeText, "00:00:00");
  ReleaseJobData();
  AnalogFree();
  Close();

  // Otherwise the local date and time of the job's start. The year is
  // written with its last two digits ("%2d").
  g_runOptions.t = false;
  Open(kDivider);
  ASSERT_EQ(JobInit(), 0);
  EXPECT_STREQ(g_job->dateText, "03/04/26");
  EXPECT_STREQ(g_job->timeText, "05:06:07");
  ReleaseJobData();
  AnalogFree();
  // Every job of the file stamps its own start.
  KernelSetFakeTime(kEndOf1999);
  RunOneCircuit();  // the next job of the file: no circuit left
  EXPECT_STREQ(g_job->dateText, "12/31/99");
  EXPECT_STREQ(g_job->timeText, "23:59:58");
}

TEST_F(JobStat, OneCircuitStepRunsTheAnalysesAndWritesTheSummary) {
  Open("divider\nV1 1 0 10\nR1 1 2 1k\nR2 2 0 1k\nX1 2 0 SUB\n.SUBCKT SUB A B\nR9 A B 5k\n.ENDS\n"
       ".OP\n.OPTIONS ACCT\n.END\n");
  int result = -1;
  ASSERT_TRUE(Try([&] { result = RunOneCircuit(); })) << listing_;
  EXPECT_EQ(result, 0) << listing_;
  EXPECT_TRUE(Has("SMALL SIGNAL BIAS SOLUTION")) << listing_;
  EXPECT_TRUE(Has("JOB CONCLUDED"));
  const std::string summary = From("\n  NUNODS");
  ASSERT_FALSE(summary.empty()) << listing_;
  // NUMEL counts V1, R1, R2 and the subcircuit's R9 (X1.R9), not X1.
  // Nodes: ground (node number 1), 1 and 2, none inside the subcircuit
  // beyond its pins, so 3 user nodes and 3 node unknowns.
  EXPECT_NE(summary.find("\n       3       3       3       4       0       0       0       0       0       0\n"),
            std::string::npos)
      << summary;
  // Every phase took 0 seconds on the fixed clock: no overhead line.
  EXPECT_EQ(summary.find("OVERHEAD"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("MONTE CARLO"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("DIGITAL SIMULATION"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\n          READIN                    0.00\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\n          TOTAL JOB TIME            0.00\n"), std::string::npos) << summary;
  // The bias point's iterations are counted in both places.
  EXPECT_GT(gBiasPointTotals.iterations, 0);
  char line[80];
  std::snprintf(line, sizeof line, "\n          %-18s %11s %15ld\n", "BIAS POINT", " 0.00", gBiasPointTotals.iterations);
  EXPECT_NE(summary.find(line), std::string::npos) << summary;
}

TEST_F(JobStat, ReadOnlyOptionReadsAndChecksWithoutSimulating) {
  g_runOptions.c = true;
  g_runOptions.t = true;
  Open(kDivider);
  int result = -1;
  ASSERT_TRUE(Try([&] { result = RunOneCircuit(); })) << listing_;
  EXPECT_EQ(result, 0) << listing_;
  EXPECT_TRUE(Has("CIRCUIT DESCRIPTION"));
  EXPECT_FALSE(Has("SMALL SIGNAL BIAS SOLUTION")) << listing_;
  EXPECT_FALSE(Has("JOB CONCLUDED")) << listing_;
  EXPECT_FALSE(Has("JOB STATISTICS SUMMARY")) << listing_;
  // The circuit's records are gone (the fixture's teardown checks the rest).
  EXPECT_EQ(GetHeads('R'), nullptr);
}

TEST_F(JobStat, EachJobCountsItsOwnDevices) {
  g_runOptions.t = true;
  Open("first\nV1 1 0 1\nR1 1 0 1k\nR2 1 0 1k\nR3 1 0 1k\n.END\nsecond\nV1 1 0 1\nR1 1 0 1k\n.END\n");
  ASSERT_TRUE(Try([] { RunOneCircuit(); })) << listing_;
  ASSERT_NE(g_runRecords.summary, nullptr);
  ASSERT_TRUE(Try([] { JobInit(); })) << listing_;
  EXPECT_STREQ(g_runRecords.summary->title, "second");
  EXPECT_EQ(g_runRecords.summary->deviceCount['r' - 'a'], 1);
  EXPECT_EQ(g_runRecords.summary->deviceCount['v' - 'a'], 1);
  ReleaseJobData();
  AnalogFree();
}

TEST_F(JobStat, AJobAbortedInTheReaderStillWritesItsStatistics) {
  // A parameter that defines itself ends the run while the circuit is read
  // and checked.
  Open("circular\nV1 1 0 1\nR1 1 0 {A}\n.PARAM A={B+1} B={A*2}\n.END\n");
  ASSERT_FALSE(Try([] { RunOneCircuit(); })) << listing_;
  running_ = false;  // the abort path freed the run
  EXPECT_NE(listing_.find("ABORTING SIMULATION"), std::string::npos) << listing_;
  const std::string summary = From("ABORTING SIMULATION");
  EXPECT_NE(summary.find("JOB STATISTICS SUMMARY"), std::string::npos) << listing_;
  EXPECT_NE(summary.find("\n          READIN                    0.00\n"), std::string::npos) << listing_;
  EXPECT_NE(summary.find("\n          TOTAL JOB TIME            0.00\n"), std::string::npos) << listing_;
  RunRecordsFree();
  EXPECT_EQ(RunTeardown(), 0);
}

// The summary written from figures set by the test (after a real job start,
// so the read-in time is the job's own: 0 on the fixed clock).
class Summary : public JobStat {
 protected:
  void SetUp() override {
    JobStat::SetUp();
    Open(kDivider);
    ASSERT_EQ(JobInit(), 0) << listing_;
    CircuitSummary* s = g_runRecords.summary;
    for (int& n : s->deviceCount) n = 0;
    s->deviceCount['r' - 'a'] = 4;
    s->deviceCount['d' - 'a'] = 2;
    s->deviceCount['q' - 'a'] = 3;
    s->deviceCount['j' - 'a'] = 1;
    s->deviceCount['v' - 'a'] = 2;
    s->deviceCount['x' - 'a'] = 5;  // subcircuit calls are not elements
    gVarCounts.userNodes = 5;
    gVarCounts.nodeUnknowns = 7;
    gVarCounts.matrixSize = 9;
    gMat.reservedTerms = 20;
    gMat.elementCount = 26;
    gMat.extraCellCount = 3;
    gMat.opCount = 140;
    gMat.percentSparsity = 67.9012345;
    gMat.luSeconds = 1.5;
    gMat.loadSeconds = 2.25;
    gMat.setupSeconds = 1.0;
    gJobFigures.matrixSolutions = 250;
    gDcSweep.seconds = 3.5;
    gDcSweep.pointCount = 11;
    gDcSweep.iterations = 40;
    gBiasPointTotals.seconds = 1.25;
    gBiasPointTotals.iterations = 12;
    gBiasPointTotals.repeatSeconds = 2.5;  // Monte Carlo runs
    gJobFigures.acSeconds = 2.0;
    gJobFigures.acPoints = 21;
    gTranCtx.elapsed = 4.75;
    gTranCtx.acceptedPoints = 100;
    gTranCtx.rejectedPoints = 7;
    gTranCtx.iterations = 300;
    gJobFigures.outputSeconds = 1.0;
    gJobFigures.digitalSeconds = 3.0;
    gJobFigures.digitalTimePoints = 55;
    gJobFigures.digitalEvents = 66;
    gJobFigures.digitalEvaluations = 77;
    gJobFigures.digitalNets = 9;
    g_job->jobStartSeconds = ElapsedSeconds(0) - 30.0;
  }
  void TearDown() override {
    ReleaseJobData();
    gMat.reservedTerms = gMat.elementCount = gMat.extraCellCount = gMat.opCount = 0;
    AnalogFree();
    JobStat::TearDown();
  }
  // Prints the summary; the peak memory of the moment replaces <MEM8>.
  std::string Print(int full) {
    const long peak = static_cast<long>(MemGetStats().peakBytes);
    PrintJobStatistics(full);
    EXPECT_EQ(peak, static_cast<long>(MemGetStats().peakBytes));
    char mem[32];
    std::snprintf(mem, sizeof mem, "%8ld", peak);
    mem8_ = mem;
    return listing_;
  }
  std::string WithMem(std::string golden) const {
    const std::size_t at = golden.find("<MEM8>");
    if (at != std::string::npos) golden.replace(at, 6, mem8_);
    return golden;
  }
  std::string mem8_;
};

TEST_F(Summary, AnalogCircuit) {
  listing_.clear();
  Print(1);
  const std::string golden =
      "\n  NUNODS  NCNODS  NUMNOD   NUMEL  DIODES    BJTS   JFETS   MFETS GASFETS   IGBTS\n"
      "\n       5       7       7      12       2       3       1       0       0       0\n"
      "\n   NSTOP   NTTAR   NTTBR   NTTOV   IFILL    IOPS  PERSPA\n"
      "\n       9      20      26       3       6     140  67.901\n"
      "\n  NUMTTP  NUMRTP  NUMNIT  MEMUSE\n"
      "\n     107       7     352<MEM8>\n"
      "\n                                 SECONDS      ITERATIONS\n"
      "\n"
      "\n          MATRIX SOLUTION           1.50             250\n"
      "\n          MATRIX LOAD               2.25\n"
      "\n"
      "\n          READIN                    0.00\n"
      "\n          SETUP                     1.00\n"
      "\n          DC SWEEP                  3.50              11\n"
      "\n          BIAS POINT                1.25              12\n"
      "\n          AC and NOISE              2.00              21\n"
      "\n          TRANSIENT ANALYSIS        4.75             100\n"
      "\n          OUTPUT                    1.00\n"
      "\n          MONTE CARLO               2.50\n"
      "\n          OVERHEAD                 14.00\n"
      "\n          TOTAL JOB TIME           30.00\n";
  const std::size_t body = listing_.find("\n  NUNODS");
  ASSERT_NE(body, std::string::npos) << listing_;
  const std::size_t title = listing_.find(" ****     JOB STATISTICS SUMMARY\n");
  ASSERT_NE(title, std::string::npos) << listing_;
  EXPECT_LT(title, body);
  EXPECT_EQ(listing_.substr(body), WithMem(golden));
}

TEST_F(Summary, AnalogCircuitWithDigitalDevices) {
  g_runRecords.summary->deviceCount['u' - 'a'] = 4;
  listing_.clear();
  Print(1);
  // NUMEL takes the 4 digital devices too; the digital lines join in; the
  // digital seconds lie inside the transient's, so the overhead stays 14.
  const std::string golden =
      "\n  NUNODS  NCNODS  NUMNOD   NUMEL  DIODES    BJTS   JFETS   MFETS GASFETS   IGBTS\n"
      "\n       5       7       7      16       2       3       1       0       0       0\n"
      "\nNDIGITAL   NSTOP   NTTAR   NTTBR   NTTOV   IFILL    IOPS  PERSPA\n"
      "\n       4       9      20      26       3       6     140  67.901\n"
      "\n  NUMTTP  NUMRTP  NUMNIT   DIGTP  DIGEVT  DIGEVL      MEMUSE\n"
      "\n     107       7     352      55      66      77    <MEM8>\n"
      "\n                                 SECONDS      ITERATIONS\n"
      "\n"
      "\n          MATRIX SOLUTION           1.50             250\n"
      "\n          MATRIX LOAD               2.25\n"
      "\n          DIGITAL SIMULATION        3.00\n"
      "\n"
      "\n          READIN                    0.00\n"
      "\n          SETUP                     1.00\n"
      "\n          DC SWEEP                  3.50              11\n"
      "\n          BIAS POINT                1.25              12\n"
      "\n          AC and NOISE              2.00              21\n"
      "\n          TRANSIENT ANALYSIS        4.75             100\n"
      "\n          OUTPUT                    1.00\n"
      "\n          MONTE CARLO               2.50\n"
      "\n          OVERHEAD                 14.00\n"
      "\n          TOTAL JOB TIME           30.00\n";
  const std::size_t body = listing_.find("\n  NUNODS");
  ASSERT_NE(body, std::string::npos) << listing_;
  EXPECT_EQ(listing_.substr(body), WithMem(golden));
}

TEST_F(Summary, DigitalOnlyCircuit) {
  CircuitSummary* s = g_runRecords.summary;
  for (int& n : s->deviceCount) n = 0;
  s->deviceCount['u' - 'a'] = 4;
  s->deviceCount['x' - 'a'] = 2;
  listing_.clear();
  Print(1);
  // Overhead: 30 - (readin 0 + transient 4.75 + output 1 + Monte Carlo 2.5).
  const std::string golden =
      "\nNDIGITAL  DIGNET   DIGTP  DIGEVT  DIGEVL     MEMUSE"
      "\n       4       9      55      66      77   <MEM8>\n"
      "\n                                 SECONDS\n"
      "\n"
      "\n          DIGITAL SIMULATION        3.00\n"
      "\n"
      "\n          READIN                    0.00\n"
      "\n          TRANSIENT ANALYSIS        4.75\n"
      "\n          OUTPUT                    1.00\n"
      "\n          MONTE CARLO               2.50\n"
      "\n          OVERHEAD                 21.75\n"
      "\n          TOTAL JOB TIME           30.00\n";
  const std::size_t body = listing_.find("\nNDIGITAL");
  ASSERT_NE(body, std::string::npos) << listing_;
  EXPECT_EQ(listing_.substr(body), WithMem(golden));
  EXPECT_EQ(listing_.find("NUNODS"), std::string::npos);
}

TEST_F(Summary, OverheadLeftOutWhenThePhasesFillTheJobTime) {
  for (double job : {16.0, 15.0}) {  // the phases add up to 16 seconds
    g_job->jobStartSeconds = ElapsedSeconds(0) - job;
    listing_.clear();
    Print(1);
    EXPECT_EQ(listing_.find("OVERHEAD"), std::string::npos) << job;
    EXPECT_NE(listing_.find("MONTE CARLO"), std::string::npos);
  }
  gBiasPointTotals.repeatSeconds = 0;  // no Monte Carlo runs: no line
  listing_.clear();
  Print(1);
  EXPECT_EQ(listing_.find("MONTE CARLO"), std::string::npos);
}

TEST_F(Summary, OnlyTheJobTimeWhenNotFull) {
  listing_.clear();
  Print(0);
  EXPECT_EQ(listing_, "\n          TOTAL JOB TIME           30.00\n");  // the fixture's job began 30 s ago
}

TEST_F(Summary, FixedTitleForm) {
  g_job->fixedTitle = 1;
  listing_.clear();
  Print(1);
  const std::size_t body = listing_.find("JOB STATISTICS SUMMARY");
  ASSERT_NE(body, std::string::npos) << listing_;
  char mem[64];
  std::snprintf(mem, sizeof mem, "\n                  MEMUSE     %11ld\n",
                static_cast<long>(MemGetStats().peakBytes));
  const std::string fixedTail = std::string("\n          TOTAL JOB TIME           30.00\n") + mem;
  ASSERT_GE(listing_.size(), fixedTail.size());
  EXPECT_EQ(listing_.substr(listing_.size() - fixedTail.size()), fixedTail) << listing_;
  EXPECT_LT(body, listing_.size() - fixedTail.size());
  // With the s option every figure is 0 (reproducible listings).
  g_runOptions.s = true;
  listing_.clear();
  Print(1);
  const std::string tail =
      "\n          TOTAL JOB TIME            0.00\n"
      "\n                  MEMUSE               0\n";
  ASSERT_GE(listing_.size(), tail.size());
  EXPECT_EQ(listing_.substr(listing_.size() - tail.size()), tail) << listing_;
}

}  // namespace job_statistics_test
}  // namespace
