// Analysis sequencing: the order of the analyses of a job, a terminate
// during an analysis, the Monte Carlo run selection, and the parametric-sweep
// check of coupled lines. Whole jobs with the real analyses; what ran is read
// from the sections of the listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/devices/load.h"
#include "simulator/output/output_points.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace sequencing_test {

// The listing's lines that begin (after leading blanks) with one of the
// prefixes, in listing order, without their leading and trailing blanks.
std::vector<std::string> LinesStartingWith(const std::string& listing, const std::vector<std::string>& prefixes) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at < listing.size()) {
    std::size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(at, end - at);
    const std::size_t text = line.find_first_not_of(' ');
    if (text != std::string::npos) line = line.substr(text);
    for (const std::string& p : prefixes) {
      if (line.rfind(p, 0) != 0) continue;
      found.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
      break;
    }
    at = end + 1;
  }
  return found;
}

class SequencingTest : public AnalysisJobTest {
 protected:
  int Analyze(const std::vector<std::string>& lines) { return RunJob(CircuitText("sequencing", lines)); }
  // The section titles of the listing after the circuit description (the
  // title line without the temperature that follows it).
  std::vector<std::string> Sections() const {
    std::vector<std::string> out;
    for (const std::string& line : LinesStartingWith(listing_, {"****     "})) {
      const std::string title = line.substr(9, line.find("  ", 9) - 9);
      if (title != "CIRCUIT DESCRIPTION") out.push_back(title);
    }
    return out;
  }
};

TEST_F(SequencingTest, AnalysesRunInTheFixedOrder) {
  // Written in another order on purpose.
  ASSERT_EQ(Analyze({"V1 1 0 10 AC 1", "R1 1 2 1k", "R2 2 0 1k", ".TRAN 1u 10u", ".AC DEC 1 1 10",
                     ".SENS V(2)", ".TF V(2) V1", ".OP", ".DC V1 0 10 5", ".PRINT DC V(2)",
                     ".PRINT AC VM(2)", ".PRINT TRAN V(2)"}),
            0)
      << listing_;
  const std::vector<std::string> expected = {
      "DC TRANSFER CURVES", "SMALL SIGNAL BIAS SOLUTION", "OPERATING POINT INFORMATION",
      "SMALL-SIGNAL CHARACTERISTICS", "DC SENSITIVITY ANALYSIS", "AC ANALYSIS",
      "INITIAL TRANSIENT SOLUTION", "TRANSIENT ANALYSIS", "JOB STATISTICS SUMMARY"};
  EXPECT_EQ(Sections(), expected) << listing_;
  EXPECT_NE(listing_.find("JOB CONCLUDED"), std::string::npos);
}

TEST_F(SequencingTest, ATransientAloneNeedsNoSmallSignalBiasPoint) {
  ASSERT_EQ(Analyze({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", ".TRAN 1u 10u", ".PRINT TRAN V(2)"}), 0)
      << listing_;
  EXPECT_EQ(Sections(), (std::vector<std::string>{"INITIAL TRANSIENT SOLUTION", "TRANSIENT ANALYSIS",
                                                  "JOB STATISTICS SUMMARY"}))
      << listing_;
}

TEST_F(SequencingTest, TerminateDuringTheTransientAbortsTheJob) {
  // The window's terminate command arrives at the transient's first time
  // point after 0 and is taken up by an in-run poll.
  gOutputObserver.point = [](int kind, double time) {
    if (kind != OUTPUT_TRANSIENT || time <= 0.0) return;
    TerminateRequest = 1;
    PollUserAbort(1);
  };
  const int result = Analyze({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", ".TRAN 1u 10u", ".TEMP 27 50"});
  gOutputObserver = OutputObserver();
  ASSERT_EQ(result, 1) << listing_;
  EXPECT_NE(listing_.find("INITIAL TRANSIENT SOLUTION"), std::string::npos) << listing_;
  EXPECT_EQ(listing_.find("TEMPERATURE =   50.000 DEG C"), std::string::npos)
      << "the second temperature is not run\n" << listing_;
  EXPECT_NE(listing_.find("\n          JOB ABORTED\n"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("JOB STATISTICS SUMMARY"), std::string::npos);
  EXPECT_EQ(listing_.find("JOB CONCLUDED"), std::string::npos);
  EXPECT_EQ(gMat.headers, nullptr) << "the clean-up freed the matrix";
  EXPECT_EQ(PrevSolution, nullptr);
}

// Which statistical runs print their DC sweep (the pages' run titles) and
// which were analysed (the summary's rows, largest deviation first). Run
// numbers count the nominal run as 1: EVERY 3 prints run indices 0, 3, 6, 9;
// RUNS 2 5 makes only runs 2 and 5 besides the nominal one; FIRST 3 prints
// the first three runs.
TEST_F(SequencingTest, MonteCarloOutputSelection) {
  struct Case {
    const char* output;
    std::vector<std::string> printed;
    std::size_t analysed;  // summary rows, the nominal run's included
  };
  const Case cases[] = {
      {"OUTPUT EVERY 3",
       {"MONTE CARLO NOMINAL", "MONTE CARLO PASS    4", "MONTE CARLO PASS    7", "MONTE CARLO PASS   10"},
       10},
      {"OUTPUT RUNS 2 5", {"MONTE CARLO NOMINAL", "MONTE CARLO PASS    2", "MONTE CARLO PASS    5"}, 3},
      {"OUTPUT FIRST 3", {"MONTE CARLO NOMINAL", "MONTE CARLO PASS    2", "MONTE CARLO PASS    3"}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    // (SEED closes the statement: an OUTPUT list as the very last option is
    // not taken by the reader.)
    ASSERT_EQ(Analyze({"V1 1 0 10", "R1 1 2 RM 1k", "R2 2 0 1k", ".MODEL RM RES(R=1 DEV=5%)",
                       ".DC V1 10 10 1", ".PRINT DC V(2)",
                       std::string(".MC 10 DC V(2) YMAX ") + c.output + " SEED 17533"}),
              0)
        << listing_;
    EXPECT_EQ(LinesStartingWith(listing_, {"MONTE CARLO NOMINAL", "MONTE CARLO PASS"}), c.printed) << listing_;
    EXPECT_EQ(LinesStartingWith(listing_, {"Pass ", "NOMINAL "}).size(), c.analysed) << listing_;
    EXPECT_NE(listing_.find("SORTED DEVIATIONS OF V(2)"), std::string::npos) << "one summary";
    Finish();
  }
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
