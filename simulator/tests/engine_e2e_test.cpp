// Whole jobs through RunOneCircuit: circuit files read, checked, set up and
// solved, with the listing as the job writes it.
//
// Expected listings are worked out by hand from the circuit (Kirchhoff's
// laws, noted at each test) and the listing layouts; node voltages of linear
// circuits are also compared with ngspice, an independent simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/output/output_points.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/node_tables.h"
#include "simulator/tests/ngspice_support.h"

namespace {
namespace engine_e2e_test {

std::string Example(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/circuits/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs one job on a circuit text as the job runner does.
class EngineE2E : public AnalysisJobTest {
 protected:
  // The job's result (0 concluded, 1 aborted or with errors); -1 when an
  // aborting error unwound (aborted_ set).
  int Analyze(const std::string& text, const std::string& file = "t.cir") { return RunJob(text, file); }

  std::vector<std::map<std::string, double>> NodeTables() const { return NodeVoltageTables(listing_); }
};

// The node voltage table header with WIDTH 80: the title once without its
// leading blanks (one blank instead), then three more whole titles.
const char kNodeHeader[] =
    " NODE   VOLTAGE     NODE   VOLTAGE     NODE   VOLTAGE     NODE   VOLTAGE\n\n\n";

TEST_F(EngineE2E, DividerBiasPointListing) {
  // V(1) = 10 V; R1 = R2 gives V(2) = 5 V. I(V1) = -10/2k = -5 mA (a source
  // that delivers power carries a negative current); P = -(-5 mA * 10 V).
  // Voltages in NUMDGT = 4 digits of the node form: plain with four decimals
  // near 1; entries every 19 columns; the line is cut where the next entry
  // would start (the second entry ends at 36, the next would start at 38).
  ASSERT_EQ(Analyze(Example("divider.cir"), "divider.cir"), 0) << listing_;
  const std::string expected = std::string(kNodeHeader) +
                               "(    1)   10.0000  (    2)    5.0000  \n\n"
                               "\n\n\n    VOLTAGE SOURCE CURRENTS\n"
                               "    NAME         CURRENT\n\n"
                               "    V1          -5.000E-03\n"
                               "\n    TOTAL POWER DISSIPATION   5.00E-02  WATTS\n\n";
  EXPECT_NE(listing_.find("SMALL SIGNAL BIAS SOLUTION"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find(expected), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("\n\n          JOB CONCLUDED\n"), std::string::npos);
  EXPECT_LT(listing_.find(expected), listing_.find("JOB CONCLUDED"));
}

TEST_F(EngineE2E, BridgeBiasPointListing) {
  // Nodal equations, with V(1) = 10:
  //   node 2: (10 - V2)/1k = V2/2k + (V2 - V3)/2k
  //   node 3: (10 - V3)/2k + (V2 - V3)/2k = V3/1k
  // give V2 = 6, V3 = 4. I(V1) = -((10-6)/1k + (10-4)/2k) = -7 mA; P = 70 mW.
  ASSERT_EQ(Analyze(Example("bridge.cir"), "bridge.cir"), 0) << listing_;
  const std::string expected = std::string(kNodeHeader) +
                               "(    1)   10.0000  (    2)    6.0000  (    3)    4.0000  \n\n"
                               "\n\n\n    VOLTAGE SOURCE CURRENTS\n"
                               "    NAME         CURRENT\n\n"
                               "    V1          -7.000E-03\n"
                               "\n    TOTAL POWER DISSIPATION   7.00E-02  WATTS\n\n";
  EXPECT_NE(listing_.find(expected), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("JOB CONCLUDED"), std::string::npos);
}

TEST_F(EngineE2E, OperatingPointsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // accepted by both simulators as written
    std::vector<std::string> nodes;
  };
  const std::vector<Case> cases = {
      {"divider", {"V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 1k"}, {"1", "2"}},
      {"bridge",
       {"V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 2k", "R3 1 3 2k", "R4 3 0 1k", "R5 2 3 2k"},
       {"1", "2", "3"}},
      {"two sources, a current source and an inductor",
       {"V1 in 0 DC 5", "R1 in mid 470", "L1 mid a 1m", "R2 a 0 330", "I1 0 a DC 2m",
        "V2 b a DC 1.5", "R3 b 0 1.2k", "C1 b 0 1u", "R4 mid b 2.2k"},
       {"in", "mid", "a", "b"}},
      {"coupled inductors",
       {"V1 1 0 DC 2", "R1 1 2 10", "L1 2 0 1m", "L2 3 0 4m", "R2 3 4 50", "V2 4 0 DC 1",
        "K1 L1 L2 0.9"},
       {"1", "2", "3", "4"}},
      {"series sources",
       {"V1 1 0 DC 3", "V2 2 1 DC 4", "R1 2 3 100", "R2 3 0 300", "R3 1 3 200"},
       {"1", "2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ours = std::string(c.what) + "\n.OPTIONS NUMDGT=8\n";
    std::string theirs = std::string(c.what) + "\n";
    for (const std::string& l : c.lines) ours += l + "\n", theirs += l + "\n";
    ours += ".OP\n.END\n";
    theirs += ".control\nset numdgt=12\nop\n";
    for (const std::string& n : c.nodes) theirs += "print v(" + n + ")\n";
    theirs += ".endc\n.end\n";

    ASSERT_EQ(Analyze(ours), 0) << listing_;
    const auto tables = NodeTables();
    ASSERT_EQ(tables.size(), 1u) << listing_;
    kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    for (const std::string& n : c.nodes) {
      std::optional<double> want = kstv::testing::NgspiceValue(run.output, "v(" + n + ")");
      ASSERT_TRUE(want.has_value()) << n << "\n" << run.output;
      auto got = tables[0].find(n);
      ASSERT_NE(got, tables[0].end()) << n << "\n" << listing_;
      EXPECT_NEAR(got->second, *want, 1e-7 * std::max(1.0, std::fabs(*want))) << "V(" << n << ")";
    }
    Finish();
  }
}

TEST_F(EngineE2E, ALoopOfVoltageSourcesStopsBeforeAnyAnalysis) {
  // The topology check of the reader finds the loop first; the matrix set-up
  // (which would abort "In SwpVlt") is never reached.
  EXPECT_EQ(Analyze("loop\nV1 1 0 1\nV2 1 0 2\nR1 1 0 1k\n.END\n"), 1) << listing_;
  EXPECT_NE(listing_.find("Voltage source and/or inductor loop involving"), std::string::npos);
  EXPECT_STREQ(GetStatusText(1), "Circuit has errors ... run aborted");
  EXPECT_STREQ(GetStatusText(2), "See output file for details");
  EXPECT_EQ(listing_.find("JOB CONCLUDED"), std::string::npos) << "no banner after circuit errors";
  EXPECT_EQ(listing_.find("JOB ABORTED"), std::string::npos);
  EXPECT_EQ(listing_.find("BIAS SOLUTION"), std::string::npos);
}

// Disabled until the failure report of the Newton iteration loads fully
// after a reordering: its extra step loads with fullLoad 0 right after the
// cells were handed out again, so it factors the in-use marks (1.0) instead
// of the circuit and never meets the zero pivot.
TEST_F(EngineE2E, AVoltageSourceDrivenByItselfGivesTheSingularMatrixReport) {
  // E1 drives node 2 with the voltage of node 2 times 1: its branch
  // equation V(2) - V(2) = 0 is an empty row, although the source gives
  // node 2 its path to ground for the topology check. The factorisation
  // finds the zero pivot at node 2's diagonal.
  Analyze("singular\nI1 0 1 1m\nR1 1 0 1k\nE1 2 0 2 0 1\nR2 2 0 1k\n.END\n");
  EXPECT_NE(listing_.find("ERROR -- The circuit matrix is singular and cannot be solved.\n"),
            std::string::npos)
      << listing_;
  EXPECT_NE(listing_.find("         The diagonal entry for node 2 is 0.\n"
                          "         Normally, this is due to floating nodes and is caught by the\n"
                          "         topology check during readin.  Somehow this got by the topology\n"
                          "         check.  Please check your circuit for floating nodes and/or\n"
                          "          zero resistance loops.\n"),
            std::string::npos)
      << listing_;
  EXPECT_EQ(listing_.find("SMALL SIGNAL BIAS SOLUTION"), std::string::npos);
}

// A ladder with n nodes besides ground and one source: N = n + 2.
std::string Ladder(int nodes) {
  std::string text = "ladder\n.OPTIONS SHOWMATRIX\nV1 1 0 1\n";
  for (int k = 1; k < nodes; ++k)
    text += "R" + std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(k + 1) + " 1\n";
  return text + "R" + std::to_string(nodes) + " " + std::to_string(nodes) + " 0 1\n.END\n";
}

TEST_F(EngineE2E, ShowMatrixUpToDimension200) {
  ASSERT_EQ(Analyze(Ladder(198)), 0) << listing_.substr(0, 2000);
  EXPECT_NE(listing_.find("Sparse Matrix Structure"), std::string::npos);
  EXPECT_EQ(listing_.find("too big to print"), std::string::npos);
  // The structure comes before the bias point.
  EXPECT_LT(listing_.find("Sparse Matrix Structure"), listing_.find("SMALL SIGNAL BIAS SOLUTION"));
  Finish();
  ASSERT_EQ(Analyze(Ladder(199)), 0);
  // N = 201, written as the dimension of the index arrays, N + 1.
  EXPECT_NE(listing_.find("Matrix dimension 202 is > 200 (too big to print)\n"), std::string::npos);
  EXPECT_EQ(listing_.find("Sparse Matrix Structure"), std::string::npos);
  EXPECT_NE(listing_.find("JOB CONCLUDED"), std::string::npos);
}

TEST_F(EngineE2E, EveryTemperatureGetsItsBiasPoint) {
  // R1 = 1k (1 + 0.01 (T - 27)): 1k at 27 C, 1.5k at 77 C; V(2) = 10 R2/(R1 + R2).
  ASSERT_EQ(Analyze("temps\nV1 1 0 10\nR1 1 2 1k TC=0.01\nR2 2 0 1k\n.TEMP 27 77\n.END\n"), 0)
      << listing_;
  const auto tables = NodeTables();
  ASSERT_EQ(tables.size(), 2u) << listing_;
  EXPECT_DOUBLE_EQ(tables[0].at("2"), 5.0);
  EXPECT_DOUBLE_EQ(tables[1].at("2"), 4.0);
  EXPECT_EQ(tempRunCount, 2);
}

// A circuit of more names than 16-bit numbers hold: a ladder of 20,000
// sections (40,002 device names, 20,001 nodes). At DC the capacitors are
// open, so 1 V drives 20,001 series resistors of 1 kohm: I = 1 V / 20,001
// kohm, and node k sits at 1 - (k - 1) / 20,001 V (worked by hand).
TEST_F(EngineE2E, ALadderOf20000SectionsSolvesItsBiasPoint) {
  constexpr int kSections = 20000;
  std::ostringstream text;
  text << "ladder\nV1 1 0 DC 1\n";
  for (int i = 1; i <= kSections; ++i)
    text << "R" << i << ' ' << i << ' ' << i + 1 << " 1k\nC" << i << ' ' << i + 1 << " 0 1n\n";
  text << "RL " << kSections + 1 << " 0 1k\n.END\n";
  ASSERT_EQ(Analyze(text.str()), 0) << listing_.substr(0, 4000);
  const auto tables = NodeTables();
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0].size(), static_cast<size_t>(kSections + 1));
  for (int k : {1, 2, 5000, 10001, 16385, 20000, 20001}) {
    const double expected = 1.0 - (k - 1) / (kSections + 1.0);
    EXPECT_NEAR(tables[0].at(std::to_string(k)), expected, 6e-5 + 1e-3 * expected) << "node " << k;
  }
}

// A long transient serves the window again and again (by time, not only at
// its stages): the user's terminate, given at a turn of the window after
// the 20th time point, ends the run at once, with no further time point and
// no further turn.
TEST_F(EngineE2E, ATerminateDuringALongTransientEndsItAtOnce) {
  static int pumps = 0, pumpsAtRequest = 0, points = 0, pointsAfter = 0;
  pumps = pumpsAtRequest = points = pointsAfter = 0;
  gPollShell.pumpWindowMessages = [] {
    ++pumps;
    if (points >= 20 && !TerminateRequest) {
      TerminateRequest = 1;
      pumpsAtRequest = pumps;
    }
  };
  gOutputObserver.point = [](int kind, double) {
    if (kind != OUTPUT_TRANSIENT) return;
    ++points;
    if (TerminateRequest) ++pointsAfter;
  };
  std::ostringstream text;
  text << "ladder\nV1 1 0 PULSE(0 1 0 1n 1n 1 2)\n";
  for (int i = 1; i <= 2000; ++i)
    text << "R" << i << ' ' << i << ' ' << i + 1 << " 1k\nC" << i << ' ' << i + 1 << " 0 1n\n";
  text << ".TRAN 1n 100u\n.END\n";
  const int result = Analyze(text.str());
  gOutputObserver = OutputObserver();
  EXPECT_EQ(result, 1);
  ASSERT_GT(pumpsAtRequest, 0) << "the window was not served during the transient";
  EXPECT_EQ(pumps, pumpsAtRequest) << "no turn of the window after the terminate";
  EXPECT_LE(pointsAfter, 1) << "the point being recorded at the request is the last";
  EXPECT_LT(points, 100000);
  EXPECT_NE(listing_.find("\n          JOB ABORTED\n"), std::string::npos);
}

TEST_F(EngineE2E, TerminateEndsTheJobWithTheAbortBanner) {
  gPollShell.pumpWindowMessages = [] { TerminateRequest = 1; };
  EXPECT_EQ(Analyze(Example("divider.cir")), 1);
  EXPECT_NE(listing_.find("\n          JOB ABORTED\n"), std::string::npos) << listing_;
  EXPECT_EQ(listing_.find("JOB CONCLUDED"), std::string::npos);
  EXPECT_EQ(listing_.find("BIAS SOLUTION"), std::string::npos);
  EXPECT_STREQ(GetStatusText(1), "* Run aborted *");
}

}  // namespace engine_e2e_test
}  // namespace
