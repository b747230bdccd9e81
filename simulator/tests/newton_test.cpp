// Newton iteration, convergence test, determinant sign, GMIN and source
// stepping, failure lists and derivative check, on circuits stamped by the
// test (newtonnet.h) over the nodes of a circuit read by the fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_reuse.h"
#include "simulator/analyses/newton.h"
#include "simulator/devices/load.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/newton_net.h"

namespace {
namespace newton_test {

class NewtonTest : public CircuitRunTest {
 protected:
  void FreeRun() override {
    net_.Uninstall();
    SavedBiasFree();
    CircuitRunTest::FreeRun();
  }

  // Reads a circuit whose lines only name the nodes; the test stamps the
  // circuit itself.
  void ReadNodes(const std::string& statements) {
    ASSERT_EQ(ReadTitled("newton test", statements), 0) << listing_;
    long sorted = 0;
    STSortNodes(gSymtab.analog, &sorted);
  }
  int Node(const char* name) const { return static_cast<int>(NodeNumber(name)); }

  // Installs the net and fixes a pivot order, as the matrix set-up would.
  void Install() {
    ASSERT_TRUE(net_.Install(static_cast<int>(gSymtab.analog->count)));
    gNewtonServices.load(SOLVE_DC_SWEEP, LOAD_FLOAT, 1);
    ASSERT_EQ(DCDcmp(1, 0), DCD_NEW_ORDER);
    net_.loads = 0;
    net_.factors.clear();
    net_.gminAtFullLoads.clear();
  }
  void ClearSolution() {
    for (int k = 0; k <= net_.size; ++k) PrevSolution[k] = 0;
  }

  // A 10 V source at IN, 1 kohm from IN to A and 1 kohm from A to ground:
  // V(A) = 5 V and the source current -5 mA.
  void Divider() {
    ReadNodes("R1 IN A 1\nR2 A 0 1");
    net_.vsources.push_back({Node("IN"), 1, 10.0});
    net_.conductances.push_back({Node("IN"), Node("A"), 1e-3});
    net_.conductances.push_back({Node("A"), 1, 1e-3});
    Install();
  }

  TestNet net_;
};

TEST_F(NewtonTest, LinearCircuitTakesThreeLoadsOrFiveWithHeldNodesets) {
  Divider();
  // Three loads: two solutions agree, the third load confirms. From
  // LOAD_JUNCTION the LOAD_FIX pass converges at load 3 and two more loads
  // follow in LOAD_FLOAT; a bias point without .IC holds its node-sets, so
  // even from LOAD_FLOAT it releases them and confirms with two more.
  struct Case {
    int kind, mode, loads;
  } const cases[] = {
      {SOLVE_DC_SWEEP, LOAD_FLOAT, 3},   {SOLVE_TRAN_POINT, LOAD_FLOAT, 3}, {SOLVE_TRAN_POINT, LOAD_PREDICT, 3},
      {SOLVE_BIAS, LOAD_JUNCTION, 5},    {SOLVE_DC_SWEEP, LOAD_JUNCTION, 5}, {SOLVE_BIAS, LOAD_FLOAT, 5},
      {SOLVE_TRAN_BIAS, LOAD_TRAN_INIT, 5},
  };
  for (const Case& c : cases) {
    ClearSolution();
    net_.loads = 0;
    int iterations = -1;
    EXPECT_EQ(NewtonIterate(c.kind, c.mode, 1, 150, &iterations), 1) << c.kind << "/" << c.mode;
    EXPECT_EQ(iterations, c.loads) << c.kind << "/" << c.mode;
    EXPECT_EQ(net_.loads, c.loads) << c.kind << "/" << c.mode;
    EXPECT_NEAR(PrevSolution[Node("A")], 5.0, 1e-9);
    EXPECT_NEAR(PrevSolution[Node("IN")], 10.0, 1e-9);
    EXPECT_NEAR(PrevSolution[net_.vsources[0].br], -5e-3, 1e-12);
    EXPECT_EQ(PrevSolution[1], 0.0);
  }
}

TEST_F(NewtonTest, IterationLimitEndsTheLoop) {
  Divider();
  net_.alwaysUnconverged = true;
  int iterations = -1;
  EXPECT_EQ(NewtonIterate(SOLVE_DC_SWEEP, LOAD_FLOAT, 1, 7, &iterations), 0);
  EXPECT_EQ(iterations, 7);
  EXPECT_EQ(net_.loads, 7);
  net_.loads = 0;
  EXPECT_EQ(NewtonIterate(SOLVE_DC_SWEEP, LOAD_FLOAT, 1, 0, &iterations), 0);
  EXPECT_EQ(iterations, 0);
  EXPECT_EQ(net_.loads, 0);
  // A linear circuit cannot converge within two loads (three at least).
  net_.alwaysUnconverged = false;
  ClearSolution();
  EXPECT_EQ(NewtonIterate(SOLVE_DC_SWEEP, LOAD_FLOAT, 1, 2, &iterations), 0);
  EXPECT_EQ(iterations, 2);
}

TEST_F(NewtonTest, NonlinearDeviceConvergesToKirchhoff) {
  // 2 V through 1 kohm into a device with I = 1e-3 v + 1e-3 v^3: at the
  // solution (2 - v)/1000 = I(v), i.e. v^3 + 2v - 2 = 0, v = 0.770917...
  ReadNodes("R1 IN A 1\nR2 A 0 1");
  net_.vsources.push_back({Node("IN"), 1, 2.0});
  net_.conductances.push_back({Node("IN"), Node("A"), 1e-3});
  net_.cubics.push_back({Node("A"), 1, 1e-3, 0, 1e-3});
  Install();
  ClearSolution();
  int iterations = 0;
  ASSERT_EQ(NewtonIterate(SOLVE_DC_SWEEP, LOAD_FLOAT, 1, 50, &iterations), 1);
  EXPECT_GT(iterations, 3);
  const double v = PrevSolution[Node("A")];
  EXPECT_NEAR(v * v * v + 2 * v - 2, 0.0, 1e-5);
  // The real root of v^3 + 2v - 2 = 0 by Cardano's formula:
  // cbrt(1 + sqrt(1 + 8/27)) + cbrt(1 - sqrt(1 + 8/27)).
  EXPECT_NEAR(v, 0.7709169970592481, 1e-5);
}

TEST_F(NewtonTest, ConvergenceTestComparesClipsAndStores) {
  Divider();
  const int a = Node("A"), in = Node("IN"), br = net_.vsources[0].br;
  // Tolerance: RELTOL 1e-3 x max(|new|, |previous|) + VNTOL 1e-6 (nodes)
  // or + ABSTOL 1e-12 (branch currents).
  struct Case {
    int k;
    double before, now;
    bool fails;
    double stored;
  } const cases[] = {
      {a, 1.0, 1.001, false, 1.001},     // diff 1e-3 < tol 1.002e-3
      {a, 1.0, 1.0011, true, 1.0011},    // diff 1.1e-3 > tol 1.0021e-3
      {a, 0.0, 2e-6, true, 2e-6},        // diff 2e-6 > tol 1.000002e-6
      {a, 0.0, 1e-31, false, 0.0},       // below 1e-30 reads as 0
      {a, 1e10, 2e10, true, 1e10},       // clipped, fails although equal after
      {in, -1e10, -3e10, true, -1e10},
      {br, 0.0, 5e-13, false, 5e-13},    // branch: tol 1e-12 + 5e-16
      {br, 0.0, 2e-12, true, 2e-12},
      {in, 7.0, 7.0, false, 7.0},
  };
  for (const Case& c : cases) {
    for (int k = 2; k <= net_.size; ++k) {
      PrevSolution[k] = 3.0;
      gMat.headers[gMat.rowOfPos[gMat.posOfCol[k]]].value = 3.0;
    }
    PrevSolution[1] = 9.0;
    PrevSolution[c.k] = c.before;
    gMat.headers[gMat.rowOfPos[gMat.posOfCol[c.k]]].value = c.now;
    EXPECT_EQ(ConvergenceTest(SOLVE_DC_SWEEP, 0), c.fails ? 1 : 0) << c.k << " " << c.before << " " << c.now;
    EXPECT_EQ(PrevSolution[c.k], c.stored);
    EXPECT_EQ(PrevSolution[1], 0.0);
  }
}

TEST_F(NewtonTest, JacobianSignFollowsTheDeterminant) {
  ReadNodes("R1 A 0 1");
  // One node: the matrix is [g]; its sign is the determinant's.
  struct Case {
    double g;
    double sign;
  } const cases[] = {{2.0, 1.0}, {-2.0, -1.0}, {0.0, 0.0}};
  for (const Case& c : cases) {
    net_ = TestNet{};
    net_.conductances.push_back({Node("A"), 1, c.g});
    ASSERT_TRUE(net_.Install(static_cast<int>(gSymtab.analog->count)));
    gNewtonServices.load(SOLVE_DC_SWEEP, LOAD_FLOAT, 1);
    EXPECT_EQ(JacobianSign(2.5), 2.5 * c.sign) << c.g;
    net_.Uninstall();
  }
  // A source on the node: [[g, 1], [1, 0]] has determinant -1 whatever g.
  // A g below PIVREL x 1 cannot be the pivot: the factorisation exchanges
  // columns, and the sign only comes right when the exchange is counted.
  struct SourceCase {
    double g;
    bool exchanged;
  } const sourceCases[] = {{1e-3, false}, {-5.0, false}, {1e-6, true}, {-1e-6, true}};
  for (const SourceCase& c : sourceCases) {
    net_ = TestNet{};
    net_.vsources.push_back({Node("A"), 1, 1.0});
    net_.conductances.push_back({Node("A"), 1, c.g});
    Install();
    EXPECT_EQ(gMat.rowSwaps + gMat.colSwaps > 0, c.exchanged) << c.g;
    gNewtonServices.load(SOLVE_DC_SWEEP, LOAD_FLOAT, 1);
    EXPECT_EQ(JacobianSign(1.0), -1.0) << c.g;
    net_.Uninstall();
  }
}

TEST_F(NewtonTest, GminSteppingRunsElevenDecadesAndRestoresGmin) {
  Divider();
  gOptions.stepgmin = 1;
  net_.neverConvergeHeld = true;  // the plain attempt fails
  int total = 0;
  ASSERT_EQ(SolveBiasPoint(SOLVE_DC_SWEEP, &total), 1);
  // One full LOAD_FLOAT load starts each GMIN step: 1e-2 down to 1e-12.
  ASSERT_EQ(net_.gminAtFullLoads.size(), 11u);
  for (size_t i = 0; i < 11; ++i)
    EXPECT_NEAR(net_.gminAtFullLoads[i] / std::pow(10.0, -2.0 - static_cast<double>(i)), 1.0, 1e-9) << i;
  EXPECT_EQ(gOptions.gmin, 1e-12);
  EXPECT_EQ(total, net_.loads);
  EXPECT_EQ(net_.factors, std::vector<double>{1.0});  // no source stepping
  EXPECT_NEAR(PrevSolution[Node("A")], 5.0, 1e-9);
}

TEST_F(NewtonTest, FailedGminStepGoesOnToSourceSteppingWithGminRestored) {
  Divider();
  gOptions.stepgmin = 1;
  net_.neverConvergeHeld = true;
  net_.failBelowGmin = 5e-7;  // steps 1e-2 .. 1e-6 converge, 1e-7 does not
  ASSERT_EQ(SolveBiasPoint(SOLVE_DC_SWEEP, nullptr), 0);  // GMIN 1e-12 fails too
  ASSERT_GE(net_.gminAtFullLoads.size(), 6u);
  EXPECT_NEAR(net_.gminAtFullLoads[5] / 1e-7, 1.0, 1e-9);
  EXPECT_EQ(net_.gminAtFullLoads[6], 1e-12);  // first source-stepping level
  EXPECT_EQ(gOptions.gmin, 1e-12);
  ASSERT_GE(net_.factors.size(), 2u);
  EXPECT_EQ(net_.factors[1], 1e-5);
  EXPECT_TRUE(Has("ERROR -- Convergence problem in DC sweep"));
  EXPECT_STREQ(GetStatusText(1), "Unable to finish DC sweep");
}

TEST_F(NewtonTest, SourceSteppingRampsTheSuppliesToFull) {
  Divider();
  net_.neverConvergeHeld = true;
  int total = 0;
  ASSERT_EQ(SolveBiasPoint(SOLVE_BIAS, &total), 1) << listing_;
  EXPECT_NEAR(PrevSolution[Node("A")], 5.0, 1e-9);
  EXPECT_GT(total, 10);
  const std::vector<double>& f = net_.factors;
  // Full supplies, the lowest level, the reference level, then the steps:
  // 2e-5 (the first step keeps 1e-5), 3e-5, 5e-5, 9e-5 (doubling after two
  // converged steps), ... never more than 0.05 at a time, ending at 1.
  ASSERT_GE(f.size(), 8u);
  EXPECT_EQ(f[0], 1.0);
  EXPECT_EQ(f[1], 1e-5);
  EXPECT_EQ(f[2], 1e-6);
  EXPECT_DOUBLE_EQ(f[3], 2e-5);
  EXPECT_DOUBLE_EQ(f[4], 3e-5);
  EXPECT_DOUBLE_EQ(f[5], 5e-5);
  EXPECT_DOUBLE_EQ(f[6], 9e-5);
  EXPECT_EQ(f.back(), 1.0);
  for (size_t i = 4; i < f.size(); ++i) {
    EXPECT_GT(f[i], f[i - 1]) << i;
    EXPECT_LE(f[i] - f[i - 1], 0.05 + 1e-12) << i;
  }
}

// Fold levels of 1 V x level through 1 kohm into the cubic 1e-3 v - 3e-3 v^2
// + 1.2e-3 v^3: level(v) = 2v - 3v^2 + 1.2v^3 has its turning points where
// 2 - 6v + 3.6v^2 = 0, at v = (6 -+ sqrt(7.2)) / 7.2.
double FoldLevel(double v) { return 2 * v - 3 * v * v + 1.2 * v * v * v; }

TEST_F(NewtonTest, SourceSteppingFollowsAFoldedCurveAroundBothTurningPoints) {
  ReadNodes("R1 IN A 1\nR2 A 0 1");
  net_.vsources.push_back({Node("IN"), 1, 1.0});
  net_.conductances.push_back({Node("IN"), Node("A"), 1e-3});
  TestNet::Cubic d{Node("A"), 1, 1e-3, -3e-3, 1.2e-3};
  d.maxStep = 0.05;  // no jump from branch to branch within ITL2 iterations
  net_.cubics.push_back(d);
  net_.neverConvergeHeld = true;
  Install();
  ASSERT_EQ(SolveBiasPoint(SOLVE_BIAS, nullptr), 1) << listing_;

  // At full supplies only the upper branch exists: 2v - 3v^2 + 1.2v^3 = 1.
  const double v = PrevSolution[Node("A")];
  EXPECT_NEAR(FoldLevel(v), 1.0, 1e-5);
  EXPECT_GT(v, 1.5);

  // The solutions found on the way: the voltage after each level's attempt
  // (seen at the next level's start) lies on the curve when the attempt
  // converged. Points of the middle branch, between the turning points
  // v = 0.4607 and v = 1.2060, are reached only by following the curve
  // around the first fold with the levels going down (dir = -1); a jump from
  // the lower to the upper branch would never meet them.
  const double vUpper = (6 - std::sqrt(7.2)) / 7.2, vLower = (6 + std::sqrt(7.2)) / 7.2;
  const std::vector<double>& f = net_.factors;
  std::vector<double> after(net_.voltagesBefore.begin() + 1, net_.voltagesBefore.end());
  after.push_back(v);
  std::vector<std::pair<double, double>> middle;  // (v, level) in the order found
  for (size_t i = 0; i < f.size(); ++i)
    if (std::fabs(FoldLevel(after[i]) - f[i]) < 1e-4 && after[i] > vUpper + 0.01 && after[i] < vLower - 0.01)
      middle.emplace_back(after[i], f[i]);
  ASSERT_GE(middle.size(), 3u) << "the middle branch was never followed";
  for (size_t i = 1; i < middle.size(); ++i) {
    EXPECT_GT(middle[i].first, middle[i - 1].first) << i;   // along the curve
    EXPECT_LT(middle[i].second, middle[i - 1].second) << i;  // supplies going down
  }
  // Before the middle branch the levels never went far beyond the first
  // turning point (f[0] is the plain attempt at full supplies).
  EXPECT_LE(*std::max_element(f.begin() + 1, f.begin() + 20), FoldLevel(vUpper) + 0.05);
  EXPECT_EQ(f.back(), 1.0);
}

// n nodes N1..Nn with 1 S to ground; the first `failing` are fed by current
// sources of k amps that change sign at every load, so they never settle.
class FailureListTest : public NewtonTest {
 protected:
  void Build(int nodes, int failing) {
    std::string lines;
    for (int k = 1; k <= nodes; ++k) lines += "R" + std::to_string(k) + " N" + std::to_string(k) + " 0 1\n";
    ReadNodes(lines);
    for (int k = 1; k <= nodes; ++k) {
      const int n = Node(("N" + std::to_string(k)).c_str());
      net_.conductances.push_back({n, 1, 1.0});
      net_.isources.push_back({n, 1, k <= failing ? static_cast<double>(k) : 0.0});
    }
    net_.alternate = true;
    Install();
  }
  // The sent items whose text starts with the prefix.
  std::vector<MsgItemRecord> Items(const std::string& prefix) const {
    std::vector<MsgItemRecord> out;
    for (const MsgItemRecord& m : MsgItemsSent())
      if (m.text.compare(0, prefix.size(), prefix) == 0) out.push_back(m);
    return out;
  }
};

TEST_F(FailureListTest, VoltageListGoesWholeToTheOutputAndFiveToTheWindow) {
  struct Case {
    int failing;
    const char* summary;  // null: no summary
  } const cases[] = {{4, nullptr}, {5, "    5 of 5 errors shown. See Additional Info for complete list..."},
                     {6, "    5 of 6 errors shown. See Additional Info for complete list..."}};
  for (const Case& c : cases) {
    listing_.clear();
    MsgItemsReset();
    Build(7, c.failing);
    ASSERT_EQ(SolveBiasPoint(SOLVE_BIAS, nullptr), 0);
    EXPECT_TRUE(Has("\nERROR -- Convergence problem in bias point calculation\n\n\n  Last node voltages tried "
                    "were:\n\n NODE   VOLTAGE"))
        << listing_;
    EXPECT_TRUE(Has("\n  These voltages failed to converge:\n\n    V(N1)                     = ")) << listing_;
    for (int k = 1; k <= 7; ++k) {
      // The failure comes at the lowest source-stepping level; the extra
      // iteration of the report flips every source once more: the new and
      // previous values are k f and -k f, in one order or the other.
      const double f = net_.factor;
      char plus[128], minus[128];
      std::snprintf(plus, sizeof plus, "    %-25s = %15g / %g\n", ("V(N" + std::to_string(k) + ")").c_str(),
                    k * f, -k * f);
      std::snprintf(minus, sizeof minus, "    %-25s = %15g / %g\n", ("V(N" + std::to_string(k) + ")").c_str(),
                    -k * f, k * f);
      const bool listed = Has(plus) || Has(minus);
      EXPECT_EQ(listed, k <= c.failing) << k;
    }
    EXPECT_EQ(Items("These voltages failed to converge:").size(), 1u);
    const std::vector<MsgItemRecord> shown = Items("    V(N");
    ASSERT_EQ(shown.size(), static_cast<size_t>(std::min(c.failing, 5)));
    EXPECT_EQ(shown[0].name, "N1");  // located in the schematic
    const std::vector<MsgItemRecord> summary = Items("    5 of ");
    if (c.summary == nullptr) {
      EXPECT_TRUE(summary.empty());
    } else {
      ASSERT_EQ(summary.size(), 1u);
      EXPECT_EQ(summary[0].text, c.summary);
      EXPECT_EQ(summary[0].info.rfind("These voltages failed to converge:\n    V(N1)", 0), 0u) << summary[0].info;
      for (int k = 1; k <= c.failing; ++k)
        EXPECT_NE(summary[0].info.find("V(N" + std::to_string(k) + ")"), std::string::npos) << k;
      EXPECT_FALSE(Has(c.summary));  // message window only
    }
    EXPECT_EQ(summary.empty() ? 0 : 1, c.summary ? 1 : 0);
    Finish();
    net_ = TestNet{};
  }
}

TEST_F(FailureListTest, SupplyCurrentsAreNamedAfterTheirSource) {
  // A 1 V source in series with the alternating node: its current fails.
  ReadNodes("R1 N1 0 1\nR2 IN N1 1\nV1 IN 0 1");
  net_.conductances.push_back({Node("N1"), 1, 1.0});
  net_.conductances.push_back({Node("IN"), Node("N1"), 1.0});
  net_.isources.push_back({Node("N1"), 1, 1.0});
  net_.vsources.push_back({Node("IN"), 1, 1.0});
  net_.alternate = true;
  Install();
  ASSERT_EQ(SolveBiasPoint(SOLVE_BIAS, nullptr), 0);
  EXPECT_TRUE(Has("\n  These supply currents failed to converge:\n\n    ")) << listing_;
}

TEST_F(NewtonTest, SavedBiasPointInUseFailsQuietly) {
  Divider();
  SaveBiasForReuse(SOLVE_BIAS);
  ASSERT_TRUE(SavedBiasFor(SOLVE_BIAS)->inUse);
  net_.alwaysUnconverged = true;
  EXPECT_EQ(SolveBiasPoint(SOLVE_BIAS, nullptr), 0);
  EXPECT_FALSE(Has("Convergence problem")) << listing_;
  EXPECT_STREQ(GetStatusText(0), "Trying different nodeset");
  // The other kind has no saved point: its failure is reported.
  EXPECT_EQ(SolveBiasPoint(SOLVE_TRAN_BIAS, nullptr), 0);
  EXPECT_TRUE(Has("ERROR -- Convergence problem in transient bias point calculation"));
}

TEST_F(NewtonTest, DerivativeCheckFindsAWrongStamp) {
  // Node A: 1 mS to ground and a device of 1 mS (linear cubic) fed by 1 mA.
  // The device stamps gain x 1 mS: with gain 2 the entry (A,A) is 3 mS while
  // the residual's difference quotient is 2 mS.
  struct Case {
    double gain;
    bool optionS;
    bool mismatch;
  } const cases[] = {{1.0, true, false}, {2.0, true, true}, {2.0, false, true}, {1.0, false, false}};
  for (const Case& c : cases) {
    listing_.clear();
    ReadNodes("R1 A 0 1");
    net_.conductances.push_back({Node("A"), 1, 1e-3});
    net_.isources.push_back({1, Node("A"), 1e-3});
    TestNet::Cubic d{Node("A"), 1, 1e-3, 0, 0};
    d.stampGain = c.gain;
    net_.cubics.push_back(d);
    Install();
    g_runOptions.s = c.optionS;
    PrevSolution[Node("A")] = 0.5;
    DerivativeCheck(SOLVE_BIAS);
    const bool matched = Has("\n    All matrix entries matched calculated derivatives\n");
    const bool header = Has("\n  These matrix entries did not match calculated derivatives:\n\n");
    const bool line = Has("     ('          A','          A'):  calc =         0.002 matrix = 0.003\n");
    EXPECT_EQ(matched, c.optionS && !c.mismatch) << listing_;
    EXPECT_EQ(header, c.optionS && c.mismatch) << listing_;
    EXPECT_EQ(line, c.optionS && c.mismatch) << listing_;
    EXPECT_EQ(Has("ERROR -- Discontinuing simulation due to convergence problem"), c.mismatch);
    EXPECT_EQ(Has("\nTry running with .OPTION STEPGMIN\n"), !c.mismatch);
    Finish();
    net_ = TestNet{};
  }
}

// Stand-ins of the digital engine's settling.
std::vector<int> gSettleModes;
int gSettleResult = 0;
int HasInterface() { return 1; }
int SettleAlwaysChanging(int mode, int* changed) {
  gSettleModes.push_back(mode);
  *changed = 1;
  return gSettleResult;
}

TEST_F(NewtonTest, DigitalInterfacesThatKeepChangingAreForcedThenGivenUp) {
  Divider();
  const IterateHooks saved = gIterateHooks;
  gIterateHooks.hasDigitalInterface = &HasInterface;
  gIterateHooks.digBiasSettle = &SettleAlwaysChanging;
  gSettleModes.clear();
  gSettleResult = 0;
  EXPECT_EQ(NewtonIterate(SOLVE_DC_SWEEP, LOAD_FLOAT, 1, 10, nullptr), 1);
  // 16 settling runs, 4 that force oscillating nodes to X, then the analog
  // solution is taken with the warning.
  std::vector<int> expected(16, 1);
  expected.insert(expected.end(), 4, 2);
  EXPECT_EQ(gSettleModes, expected);
  EXPECT_TRUE(Has("WARNING -- Unable to converge all DtoA interface devices")) << listing_;
  // A digital error ends the solve.
  gSettleModes.clear();
  gSettleResult = 1;
  EXPECT_EQ(NewtonIterate(SOLVE_DC_SWEEP, LOAD_FLOAT, 1, 10, nullptr), 0);
  EXPECT_EQ(gSettleModes.size(), 1u);
  // Transient points never settle the digital side.
  gSettleModes.clear();
  EXPECT_EQ(NewtonIterate(SOLVE_TRAN_POINT, LOAD_FLOAT, 1, 10, nullptr), 1);
  EXPECT_TRUE(gSettleModes.empty());
  gIterateHooks = saved;
}

TEST_F(NewtonTest, CpuTimeLimitStopsSourceStepping) {
  struct Case {
    int kind;
    const char* text;
    const char* status;
  } const cases[] = {{SOLVE_BIAS, "bias point calculation", "Unable to finish bias point calculation"},
                     {SOLVE_DC_SWEEP, "DC sweep", ""}};
  for (const Case& c : cases) {
    listing_.clear();
    Divider();
    net_.neverConvergeHeld = true;
    gOptions.cptime = 1;
    g_job->jobStartSeconds = ElapsedSeconds(0) - 100;  // the run started 100 s ago
    SetStatusText(1, "", 0);
    g_runFlags.stop = 0;
    EXPECT_EQ(SolveBiasPoint(c.kind, nullptr), 0);
    EXPECT_TRUE(Has(std::string("ERROR -- CPU Time limit exceeded in ") + c.text)) << listing_;
    EXPECT_FALSE(Has("Convergence problem"));
    EXPECT_EQ(g_runFlags.stop, 1);  // the run stops after this analysis
    EXPECT_STREQ(GetStatusText(1), c.status);
    // The lowest level and the reference were reached, no step was tried.
    EXPECT_EQ(net_.factors, (std::vector<double>{1.0, 1e-5, 1e-6}));
    Finish();
    net_ = TestNet{};
  }
}

TEST_F(NewtonTest, TerminateRequestEndsWithoutReports) {
  Divider();
  net_.alwaysUnconverged = true;
  g_job->runControl = kRunTerminate;
  EXPECT_EQ(NewtonIterate(SOLVE_BIAS, LOAD_JUNCTION, 1, 150, nullptr), 0);
  EXPECT_EQ(net_.loads, 0);
  EXPECT_EQ(SolveBiasPoint(SOLVE_BIAS, nullptr), 0);
  EXPECT_FALSE(Has("ERROR"));
  g_job->runControl = kRunGoing;
}

}  // namespace newton_test
}  // namespace
