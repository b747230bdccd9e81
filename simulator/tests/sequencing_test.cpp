// Analysis sequencing: the order of the analyses of a job, the Monte Carlo
// run selection, and the parametric-sweep check of coupled lines. The
// analyses of later work are stood in for by recorders installed in their
// seams; the bias point is the real one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/devices/load.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace sequencing_test {

// What the stand-in analyses were asked to do, in order.
struct Recorder {
  static inline std::vector<std::string> calls;
  static inline int selected = 0;      // 0 .DC record, 1 .STEP record
  static inline int dcSteps = 0;       // points of the present DC sweep so far
  static inline int dcPointsPerSweep = 2;

  static void Add(const std::string& s) { calls.push_back(s); }
  static void Install() {
    calls.clear();
    selected = 0;
    dcSteps = 0;
    dcPointsPerSweep = 2;
    AnalysisSeams& s = gAnalysisSeams;
    s.selectSweep = [](int step) { selected = step; };
    s.resetDcSweep = [] { dcSteps = 0; };
    s.dcSweepStep = [] { return selected == 0 && dcSteps++ < dcPointsPerSweep ? 1 : 8; };
    s.dcSweepPoint = [] {
      Add("DC point run " + std::to_string(gSequencing.runIndex) + " suppress " +
          std::to_string(gSequencing.suppressOutput));
    };
    s.printOpInfo = [] { Add("OP info"); };
    s.transferFunction = [] { Add("TF"); };
    s.dcSensitivity = [] { Add("SENS"); };
    s.acSweep = [] {
      Add("AC");
      return 1;
    };
    s.transientAnalysis = [] {
      Add("TRAN");
      return 1;
    };
    s.printPlotListing = [](int analysis) { Add("PLOT " + std::to_string(analysis)); };
  }
  static void InstallMonteCarlo() {
    AnalysisSeams& s = gAnalysisSeams;
    s.mcApplyModelTolerances = [](int run, int flag) {
      Add("tolerances " + std::to_string(run) + " " + std::to_string(flag));
    };
    s.mcApplyDeviceTolerances = [](int, int) {};
    s.mcListModels = [] { Add("list models"); };
    s.mcSummary = [] { Add("summary"); };
  }
};

class SequencingTest : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    Recorder::Install();
  }
  void TearDown() override {
    gAnalysisSeams = AnalysisSeams();
    EncodedCircuitRunTest::TearDown();
  }
  int Analyze(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("sequencing", lines));
    PollStateReset();
    int result = -1;
    Try([&] { result = AnalyzeCircuit(nullptr); });
    return result;
  }
};

TEST_F(SequencingTest, AnalysesRunInTheFixedOrder) {
  // Written in another order on purpose.
  ASSERT_EQ(Analyze({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", ".TRAN 1u 10u", ".AC DEC 10 1 1k",
                     ".SENS V(2)", ".TF V(2) V1", ".OP", ".DC V1 0 10 5"}),
            0)
      << listing_;
  const std::vector<std::string> expected = {
      "DC point run 0 suppress 0", "DC point run 0 suppress 0", "OP info", "TF", "SENS", "AC",
      "PLOT 0", "PLOT 3", "TRAN", "PLOT 2"};
  EXPECT_EQ(Recorder::calls, expected);
  // The bias point itself lies between the sweep and the transient.
  EXPECT_NE(listing_.find("SMALL SIGNAL BIAS SOLUTION"), std::string::npos);
  EXPECT_NE(listing_.find("JOB CONCLUDED"), std::string::npos);
}

TEST_F(SequencingTest, ATransientAloneNeedsNoSmallSignalBiasPoint) {
  ASSERT_EQ(Analyze({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", ".TRAN 1u 10u"}), 0) << listing_;
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"TRAN", "PLOT 2"}));
  EXPECT_EQ(listing_.find("SMALL SIGNAL BIAS SOLUTION"), std::string::npos);
}

TEST_F(SequencingTest, TerminateDuringTheTransientAbortsTheJob) {
  gAnalysisSeams.transientAnalysis = [] {
    Recorder::Add("TRAN");
    TerminateRequest = 1;
    PollUserAbort(1);  // the transient's own poll sees the command
    return 0;
  };
  ASSERT_EQ(Analyze({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", ".TRAN 1u 10u", ".TEMP 27 50"}), 1)
      << listing_;
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"TRAN"})) << "the second temperature is not run";
  EXPECT_NE(listing_.find("\n          JOB ABORTED\n"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("JOB STATISTICS SUMMARY"), std::string::npos);
  EXPECT_EQ(listing_.find("JOB CONCLUDED"), std::string::npos);
  EXPECT_EQ(gMat.headers, nullptr) << "the clean-up freed the matrix";
  EXPECT_EQ(PrevSolution, nullptr);
}

TEST_F(SequencingTest, MonteCarloOutputSelection) {
  Recorder::InstallMonteCarlo();
  Recorder::dcPointsPerSweep = 1;
  struct Case {
    const char* output;
    std::vector<int> analysed;   // run indices whose DC point ran
    std::vector<int> suppressed;  // suppressOutput at those points
  };
  const Case cases[] = {
      // EVERY 3: run index mod 3; every run is analysed.
      {"OUTPUT EVERY 3", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0}},
      // RUNS 2 5: run numbers count from 1, so run indices 1 and 4 besides
      // the nominal run; the others are skipped after their set-up.
      {"OUTPUT RUNS 2 5", {0, 1, 4}, {0, 0, 0}},
      // FIRST 3: the runs below index 3 produce output.
      {"OUTPUT FIRST 3", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    Recorder::calls.clear();
    // (SEED closes the statement: an OUTPUT list as the very last option is
    // not taken by the reader.)
    ASSERT_EQ(Analyze({"V1 1 0 10", "R1 1 2 RM 1k", "R2 2 0 1k", ".MODEL RM RES(R=1 DEV=5%)",
                       ".DC V1 10 10 1", std::string(".MC 10 DC V(2) YMAX ") + c.output + " SEED 17533"}),
              0)
        << listing_;
    std::vector<int> analysed, suppressed;
    int tolerances = 0, listings = 0, summaries = 0;
    bool restored = false;
    for (const std::string& s : Recorder::calls) {
      int run = 0, sup = 0;
      if (std::sscanf(s.c_str(), "DC point run %d suppress %d", &run, &sup) == 2) {
        analysed.push_back(run);
        suppressed.push_back(sup);
      }
      if (s.rfind("tolerances", 0) == 0 && s != "tolerances -1 0") ++tolerances;
      restored = restored || s == "tolerances -1 0";
      listings += s == "list models";
      summaries += s == "summary";
    }
    EXPECT_EQ(analysed, c.analysed);
    EXPECT_EQ(suppressed, c.suppressed);
    EXPECT_EQ(tolerances, 10) << "every run is set up";
    EXPECT_EQ(listings, static_cast<int>(c.analysed.size())) << "skipped runs list no models";
    EXPECT_EQ(summaries, 1);
    EXPECT_TRUE(restored) << "the nominal values come back after the runs";
    Finish();
  }
}

TEST_F(SequencingTest, WithoutTheStatisticalServicesOnlyTheNominalRunIsMade) {
  Recorder::dcPointsPerSweep = 1;
  // The Monte Carlo module installs its services at start-up: take them out.
  gAnalysisSeams.mcApplyModelTolerances = nullptr;
  gAnalysisSeams.mcApplyDeviceTolerances = nullptr;
  gAnalysisSeams.worstCaseStep = nullptr;
  gAnalysisSeams.mcSummary = nullptr;
  ASSERT_EQ(Analyze({"V1 1 0 10", "R1 1 2 RM 1k", "R2 2 0 1k", ".MODEL RM RES(R=1 DEV=5%)",
                     ".DC V1 10 10 1", ".MC 10 DC V(2) YMAX"}),
            0)
      << listing_;
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"DC point run 0 suppress 0"}));
}

// Only lines given by R, L, G and C can be coupled.
TEST_F(SequencingTest, ParametricSweepsRefuseCoupledLines) {
  OpenRun(CircuitText("lines", {"V1 1 0 1", "R1 1 0 1", "T1 1 0 2 0 R=0 L=250n G=0 C=100p LEN=1",
                                "R2 2 0 50", "T2 3 0 4 0 R=0 L=250n G=0 C=100p LEN=1", "R3 3 0 50", "R4 4 0 50",
                                "K1 T1 T2 LM=1n CM=1p"}));
  const int errors = BeginCircuit(&start_, &mc_);
  ASSERT_EQ(CheckCircuit(errors != 0, mc_, start_), 0) << listing_;
  EXPECT_TRUE(Try([] { CheckStepWithCoupledLines(0); })) << "the first value is allowed";
  EXPECT_FALSE(Try([] { CheckStepWithCoupledLines(1); }));
  EXPECT_NE(listing_.find("ERROR -- Parametric sweeps not allowed with coupled transmission lines"),
            std::string::npos)
      << listing_;
}

}  // namespace sequencing_test
}  // namespace
