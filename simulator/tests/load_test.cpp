// The load loop: the stamps of R, C, L, K, V and I read through the circuit
// reader and the matrix set-up, the companion models of the transient, the
// forcing stamps of .IC, .NODESET and saved bias points, the full-load rules,
// and the exported device interface.
#include "simulator/devices/load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/bias_reuse.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/source_waveforms.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/ngspice_support.h"

namespace {
namespace load_test {

class LoadTest : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    TranCtxReset();
    CurStateSlot = 0;
    for (int k = 0; k < 4; ++k) IntCoef[k] = 0.0;
  }
  void TearDown() override {
    EncodedCircuitRunTest::TearDown();
    TranCtxReset();
    CurStateSlot = 0;
    for (int k = 0; k < 4; ++k) IntCoef[k] = 0.0;
  }
  void FreeRun() override {
    AnalogFree();
    CircuitRunTest::FreeRun();
  }

  // Reads and checks the statements, sets the matrix up and allocates the
  // solution. False (with the listing in the failure) when any step failed.
  bool Prepare(const std::vector<std::string>& lines) {
    gVarCounts = VariableCounts{};
    InstallSetupHooks();
    OpenRun(CircuitText("load", lines));
    const int errors = BeginCircuit(&start_, &mc_);
    if (CheckCircuit(errors != 0, mc_, start_) != 0) return false;
    TranCtxTakeRequest();
    gMat.nominalRun = 1;
    if (SetupMatrix() != 1) return false;
    if (PrevSolutionAlloc(gVarCounts.matrixSize, 0) != 1) return false;
    EvaluateSources(SOLVE_BIAS, 0);
    return true;
  }

  // One load, factorisation and solution; the solution goes to PrevSolution.
  void Solve(int kind, int mode, int full = 1) {
    Load(kind, mode, full);
    const int r = DCDcmp(1, 1);
    ASSERT_TRUE(r == DCD_OLD_ORDER || r == DCD_NEW_ORDER) << listing_;
    SolveReal();
    for (int k = 2; k <= gVarCounts.matrixSize; ++k)
      PrevSolution[k] = gMat.headers[gMat.rowOfPos[gMat.posOfCol[k]]].value;
  }
  // A linear circuit settles in one solve; the second load then stores the
  // states of the solution, as the last Newton iteration does.
  void SolvePoint(int kind, int firstMode) {
    Solve(kind, firstMode);
    Solve(kind, LOAD_FLOAT);
  }

  static int Node(const char* name) { return static_cast<int>(NodeNumber(name)); }
  static double V(const char* name) { return PrevSolution[Node(name)]; }
  static DeviceRec* Device(int letter, const char* name) {
    for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link)
      if (NamesEqualNoCase(d->name, name)) return d;
    return nullptr;
  }
  static InductorWork* Inductor(const char* name) { return reinterpret_cast<InductorWork*>(Device('L', name)); }
  static CapacitorWork* Capacitor(const char* name) { return reinterpret_cast<CapacitorWork*>(Device('C', name)); }
  static int VBranch(const char* name) {
    return VSourceWorkOf(reinterpret_cast<SourceRec*>(Device('V', name)))->br;
  }
  // Assembled value of an entry (0 when not in the structure).
  static double Assembled(int row, int col) {
    MatElement* e = MatFindElement(row, col);
    return e == &gMat.headers[0] ? 0.0 : e->value;
  }
  static double AssembledRhs(int row) { return gMat.headers[row].value; }

  void StartTransient(double h, int order, int method) {
    gTran->DELTA = h;
    for (double& d : gTran->DELTAOLD) d = h;
    SetIntegCoefs(order, method);
  }
};

// Node voltages worked out by nodal analysis by hand:
// divider: (12 - v)/4k = v/2k + 1m  ->  v = 8/3; V1's branch current (into
// n+ through the source) is -(12 - 8/3)/4k.
// bridge: node 2: 10 = 3 v2 - v3; node 3: 3 v2 - 7 v3 = -30  ->  v2 = 50/9,
// v3 = 20/3.
// model: RM scales R2 to 2 x 1k, so v = 9 x 2k/3k = 6.
TEST_F(LoadTest, LinearCircuitsSolveToKirchhoff) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::pair<const char*, double>> voltages;
  } cases[] = {
      {"divider with a current source",
       {"V1 1 0 12", "R1 1 2 4k", "R2 2 0 2k", "I1 2 0 1m"},
       {{"1", 12.0}, {"2", 8.0 / 3.0}}},
      {"bridge",
       {"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", "R3 1 3 1k", "R4 3 0 3k", "R5 2 3 1k"},
       {{"2", 50.0 / 9.0}, {"3", 20.0 / 3.0}}},
      {"resistor model multiplies", {"V1 1 0 9", "R1 1 2 1k", "R2 2 0 RM 1k", ".MODEL RM RES R=2"}, {{"2", 6.0}}},
      {"capacitor is open, inductor a short",
       {"V1 1 0 5", "R1 1 2 1k", "C1 2 0 1u", "L1 2 3 1m", "R2 3 0 1k"},
       {{"2", 2.5}, {"3", 2.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Prepare(c.lines)) << listing_;
    Solve(SOLVE_BIAS, LOAD_JUNCTION);
    for (const auto& [node, v] : c.voltages) EXPECT_NEAR(V(node), v, 1e-9) << node;
    Finish();
  }
}

TEST_F(LoadTest, BranchCurrentsOfSourcesAndInductors) {
  ASSERT_TRUE(Prepare({"V1 1 0 12", "R1 1 2 4k", "L1 2 3 1m", "R2 3 0 2k", "I1 3 0 1m"})) << listing_;
  Solve(SOLVE_BIAS, LOAD_JUNCTION);
  // v3: (12 - v)/4k = v/2k + 1m -> v = 8/3, the inductor carries (12 - 8/3)/4k.
  const double iL = (12.0 - 8.0 / 3.0) / 4000.0;
  EXPECT_NEAR(PrevSolution[Inductor("L1")->br], iL, 1e-12);
  EXPECT_NEAR(PrevSolution[VBranch("V1")], -iL, 1e-12);
  // The inductor branch row in DC: V(2) - V(3) = 0 (req = veq = 0). The
  // cells are read after a load: the factorisation's reordering hands them
  // out again with their in-use marks.
  Load(SOLVE_BIAS, LOAD_FLOAT, 1);
  EXPECT_EQ(*Inductor("L1")->cBrBr, 0.0);
  EXPECT_EQ(*Inductor("L1")->rhsBr, 0.0);
}

TEST_F(LoadTest, CapacitorStoresChargeAtTheSmallSignalLoadOnly) {
  ASSERT_TRUE(Prepare({"V1 1 0 5", "R1 1 2 1k", "R2 2 0 1k", "C1 2 0 1u", "C2 2 0 CM 2u",
                       ".MODEL CM CAP C=2 VC1=0.1 VC2=0.01"}))
      << listing_;
  Solve(SOLVE_BIAS, LOAD_JUNCTION);
  CapacitorWork* c1 = Capacitor("C1");
  CapacitorWork* c2 = Capacitor("C2");
  Load(SOLVE_BIAS, LOAD_FLOAT, 1);
  EXPECT_EQ(c1->state[0].q, 0.0);  // nothing stored while iterating
  EXPECT_EQ(*c1->cAA, 0.0);        // open: no stamps
  Load(SOLVE_BIAS, LOAD_SMALL_SIGNAL, 1);
  EXPECT_EQ(*c1->cAA, 0.0);
  EXPECT_NEAR(c1->state[0].q, 2.5e-6, 1e-18);
  EXPECT_NEAR(c1->ceff, 1e-6, 1e-18);
  // With the model: Ceff = C Cm (1 + VC1 v + VC2 v^2) at v = 2.5, and
  // q = C Cm v (1 + VC1 v/2 + VC2 v^2/3), the 1/3 in single precision.
  const double v = 2.5, vc1 = static_cast<double>(0.1f), vc2 = static_cast<double>(0.01f);
  EXPECT_NEAR(c2->ceff, 4e-6 * (1 + vc1 * v + vc2 * v * v), 1e-18);
  EXPECT_NEAR(c2->state[0].q, 4e-6 * v * (1 + vc1 * v / 2 + vc2 * v * v * 0.3333333432674408), 1e-18);
  EXPECT_EQ(c2->state[0].v, v);
}

// RC charging through 1k into 1u from 0 (UIC): the backward-Euler and
// trapezoidal recurrences of the companion model, computed here step by
// step, are what the loads must reproduce exactly.
TEST_F(LoadTest, CapacitorCompanionFollowsTheIntegrationRule) {
  const double R = 1e3, C = 1e-6, h = 1e-5;
  for (int method : {INTEG_GEAR, INTEG_TRAPEZOIDAL}) {
    SCOPED_TRACE(method == INTEG_GEAR ? "backward Euler" : "trapezoidal");
    ASSERT_TRUE(Prepare({"V1 1 0 1", "R1 1 2 1k", "C1 2 0 1u IC=0", ".TRAN 10u 1m UIC"})) << listing_;
    ASSERT_EQ(GetNOSOLV(), 1);
    EvaluateSources(SOLVE_TRAN_POINT, 1);
    StartTransient(h, 1, method);
    AdvanceStateSlot();
    SolvePoint(SOLVE_TRAN_POINT, LOAD_TRAN_INIT);
    // First step: backward Euler from 0.
    double v = h / (R * C + h);
    double i = (1.0 - v) / R;
    EXPECT_NEAR(V("2"), v, 1e-12);
    for (int n = 2; n <= 20; ++n) {
      AdvanceStateSlot();
      if (method == INTEG_TRAPEZOIDAL) {
        StartTransient(h, 2, INTEG_TRAPEZOIDAL);
        // (1 - v_n)/R = (2C/h)(v_n - v_n-1) - i_n-1
        v = (1.0 / R + 2 * C / h * v + i) / (1.0 / R + 2 * C / h);
      } else {
        // (1 - v_n)/R = (C/h)(v_n - v_n-1)
        v = (1.0 / R + C / h * v) / (1.0 / R + C / h);
      }
      i = (1.0 - v) / R;
      SolvePoint(SOLVE_TRAN_POINT, LOAD_FLOAT);
      EXPECT_NEAR(V("2"), v, 1e-12) << "step " << n;
      EXPECT_NEAR(Capacitor("C1")->state[CurStateSlot].i, i, 1e-12) << "step " << n;
    }
    Finish();
  }
}

// Two coupled inductors, k = 0.5, driven through 1k; the secondary loaded
// with 1k. Backward Euler per step, with M = k sqrt(L1 L2):
//   1 - R1 i1 = (L1 (i1 - i1p) + M (i2 - i2p)) / h
//     - R2 i2 = (L2 (i2 - i2p) + M (i1 - i1p)) / h
// solved here as a 2 x 2 system.
TEST_F(LoadTest, CoupledInductorsFollowTheirFluxes) {
  ASSERT_TRUE(Prepare({"V1 1 0 1", "R1 1 2 1k", "L1 2 0 1m", "L2 3 0 1m", "R2 3 0 1k", "K1 L1 L2 0.5",
                       ".TRAN 1u 1m UIC"}))
      << listing_;
  const double R1 = 1e3, R2 = 1e3, L1 = 1e-3, L2 = 1e-3, M = 0.5e-3, h = 1e-7;
  const int b1 = Inductor("L1")->br, b2 = Inductor("L2")->br;
  // In DC the coupling writes nothing.
  Solve(SOLVE_BIAS, LOAD_JUNCTION);
  EXPECT_EQ(Assembled(b1, b2), 0.0);

  EvaluateSources(SOLVE_TRAN_POINT, 1);
  StartTransient(h, 1, INTEG_GEAR);
  AdvanceStateSlot();
  Load(SOLVE_TRAN_POINT, LOAD_TRAN_INIT, 1);
  EXPECT_NEAR(Assembled(b1, b2), -M / h, 1e-9);  // -(k sqrt(L1 L2) ag0)
  EXPECT_NEAR(Assembled(b2, b1), -M / h, 1e-9);
  SolvePoint(SOLVE_TRAN_POINT, LOAD_TRAN_INIT);
  double i1 = 0, i2 = 0;
  auto step = [&] {
    const double a11 = R1 + L1 / h, a12 = M / h, a21 = M / h, a22 = R2 + L2 / h;
    const double r1 = 1.0 + (L1 * i1 + M * i2) / h, r2 = (L2 * i2 + M * i1) / h;
    const double det = a11 * a22 - a12 * a21;
    const double n1 = (r1 * a22 - a12 * r2) / det, n2 = (a11 * r2 - a21 * r1) / det;
    i1 = n1;
    i2 = n2;
  };
  step();
  EXPECT_NEAR(PrevSolution[b1], i1, 1e-12);
  EXPECT_NEAR(PrevSolution[b2], i2, 1e-12);
  for (int n = 2; n <= 10; ++n) {
    AdvanceStateSlot();
    step();
    SolvePoint(SOLVE_TRAN_POINT, LOAD_FLOAT);
    EXPECT_NEAR(PrevSolution[b1], i1, 1e-12) << "step " << n;
    EXPECT_NEAR(PrevSolution[b2], i2, 1e-12) << "step " << n;
  }
  EXPECT_LT(i2, 0.0);  // the secondary current opposes the primary's rise
}

// The predictor load extrapolates the capacitor voltage linearly from the
// two accepted points and carries the inductor's previous flux and voltage
// over; the sources stamp even in a partial load.
TEST_F(LoadTest, PredictorExtrapolatesTheHistory) {
  ASSERT_TRUE(Prepare({"V1 1 0 1", "R1 1 2 1k", "C1 2 0 1u", "L1 2 3 1m", "R3 3 0 1k", ".TRAN 1u 1m"})) << listing_;
  EvaluateSources(SOLVE_TRAN_POINT, 1);
  gTran->DELTA = 2e-6;
  gTran->DELTAOLD[0] = 2e-6;
  gTran->DELTAOLD[1] = 1e-6;
  SetIntegCoefs(1, INTEG_GEAR);
  const int s = CurStateSlot, prev = (s + 3) & 3, older = (s + 2) & 3;
  CapacitorWork* c = Capacitor("C1");
  c->state[prev].v = 2.0;
  c->state[older].v = 1.0;
  InductorWork* l = Inductor("L1");
  l->state[prev].flux = 3e-6;
  l->state[prev].voltage = 0.25;
  const int br = VBranch("V1");
  Load(SOLVE_TRAN_POINT, LOAD_JUNCTION, 1);
  *VSourceWorkOf(reinterpret_cast<SourceRec*>(Device('V', "V1")))->rhsBr = 99.0;  // stale
  Load(SOLVE_TRAN_POINT, LOAD_PREDICT, 0);
  // v = 2 + (2 - 1) * 2u / 1u = 4.
  EXPECT_DOUBLE_EQ(c->state[s].v, 4.0);
  EXPECT_DOUBLE_EQ(c->state[s].q, 4e-6);
  EXPECT_EQ(l->state[s].flux, 3e-6);
  // The voltage is recomputed from the carried flux: ag0 (3e-6) + ag1 (3e-6) = 0.
  EXPECT_EQ(l->state[s].voltage, 0.0);
  EXPECT_EQ(*VSourceWorkOf(reinterpret_cast<SourceRec*>(Device('V', "V1")))->rhsBr, 1.0);
  EXPECT_EQ(AssembledRhs(br), 1.0);
}

// Under UIC the first continuation load starts the devices at their IC=
// values, and a missing IC at 0.
TEST_F(LoadTest, InitialConditionsStartTheStatesUnderUic) {
  ASSERT_TRUE(Prepare({"V1 1 0 1", "R1 1 2 1k", "L1 2 0 2m IC=3m", "L2 2 4 1m", "R4 4 0 1k", "C1 1 3 1u IC=0.5",
                       "R3 3 0 1k", ".TRAN 1u 1m UIC"}))
      << listing_;
  EvaluateSources(SOLVE_TRAN_POINT, 1);
  StartTransient(1e-6, 1, INTEG_GEAR);
  Load(SOLVE_TRAN_POINT, LOAD_TRAN_INIT, 0);
  const int s = CurStateSlot, prev = (CurStateSlot + 3) & 3, older = (CurStateSlot + 2) & 3;
  EXPECT_DOUBLE_EQ(Inductor("L1")->state[s].flux, 2e-3 * 3e-3);
  EXPECT_EQ(Inductor("L1")->state[prev].flux, Inductor("L1")->state[s].flux);
  EXPECT_EQ(Inductor("L2")->state[s].flux, 0.0);
  CapacitorWork* c = Capacitor("C1");
  EXPECT_EQ(c->state[s].v, 0.5);
  EXPECT_EQ(c->state[prev].q, c->state[s].q);
  EXPECT_EQ(c->state[older].v, 0.5);
  EXPECT_DOUBLE_EQ(c->state[s].q, 0.5e-6);
}

// Which forcing lists act, read from the assembled diagonal of node 2
// (2e-3 from the resistors, plus 500 for a forced node).
TEST_F(LoadTest, NodesetsAndIcsForceByKindAndMode) {
  struct Case {
    const char* statement;
    int kind, mode;
    bool forced;
  } cases[] = {
      {".NODESET V(2)=3", SOLVE_BIAS, LOAD_JUNCTION, true},
      {".NODESET V(2)=3", SOLVE_TRAN_BIAS, LOAD_FIX, true},
      {".NODESET V(2)=3", SOLVE_DC_SWEEP, LOAD_FIX, true},
      {".NODESET V(2)=3", SOLVE_BIAS, LOAD_FLOAT, false},
      {".IC V(2)=3", SOLVE_BIAS, LOAD_FLOAT, true},
      {".IC V(2)=3", SOLVE_TRAN_BIAS, LOAD_JUNCTION, true},
      {".IC V(2)=3", SOLVE_DC_SWEEP, LOAD_JUNCTION, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + " kind " + std::to_string(c.kind) + " mode " + std::to_string(c.mode));
    ASSERT_TRUE(Prepare({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", c.statement})) << listing_;
    Load(c.kind, c.mode, 1);
    const int n2 = Node("2");
    EXPECT_NEAR(Assembled(n2, n2), 2e-3 + (c.forced ? 500.0 : 0.0), 1e-9);
    EXPECT_NEAR(AssembledRhs(n2), c.forced ? 1500.0 : 0.0, 1e-9);
    Finish();
  }
}

TEST_F(LoadTest, IcListHoldsTheNodesetsBackAndPullsTheSolution) {
  ASSERT_TRUE(Prepare({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", "R3 1 3 1k", "R4 3 0 1k", ".IC V(2)=3",
                       ".NODESET V(3)=1"}))
      << listing_;
  Solve(SOLVE_BIAS, LOAD_JUNCTION);
  const int n3 = Node("3");
  EXPECT_NEAR(Assembled(n3, n3), 2e-3, 1e-12);  // the node-set is not applied
  // Node 2 through the 0.002-ohm source toward 3 V:
  // v = (10/1k + 500*3) / (2e-3 + 500).
  EXPECT_NEAR(V("2"), (1e-2 + 1500.0) / (2e-3 + 500.0), 1e-12);
  EXPECT_NEAR(V("3"), 5.0, 1e-12);
}

TEST_F(LoadTest, SavedBiasPointReplacesTheNodesets) {
  ASSERT_TRUE(Prepare({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", ".NODESET V(2)=3"})) << listing_;
  Solve(SOLVE_BIAS, LOAD_JUNCTION);
  PrevSolution[Node("2")] = 4.0;  // the voltage to keep
  ASSERT_EQ(SaveBiasForReuse(SOLVE_BIAS), 1);
  ASSERT_EQ(SavedBiasFetchCells(), 1);
  const int n2 = Node("2");
  Load(SOLVE_BIAS, LOAD_JUNCTION, 1);
  EXPECT_NEAR(Assembled(n2, n2), 2e-3 + 500.0, 1e-9);
  EXPECT_NEAR(AssembledRhs(n2), 2000.0, 1e-9);  // 500 x 4 V, not 500 x 3 V
  Load(SOLVE_BIAS, LOAD_FLOAT, 1);
  EXPECT_NEAR(Assembled(n2, n2), 2e-3, 1e-12);  // only in the first two modes
  SavedBiasFree();
}

TEST_F(LoadTest, InductorCurrentIcForcesItsBranch) {
  ASSERT_TRUE(Prepare({"V1 1 0 1", "R1 1 2 1k", "L1 2 0 1m", ".IC I(L1)=2m"})) << listing_;
  Solve(SOLVE_BIAS, LOAD_JUNCTION);
  EXPECT_NEAR(PrevSolution[Inductor("L1")->br], 2e-3, 1e-9);
}

// A full load zeroes every private cell first; a partial load leaves them,
// so constant stamps survive. LOAD_JUNCTION and LOAD_TRAN_INIT always clear.
TEST_F(LoadTest, PartialLoadsKeepTheCells) {
  ASSERT_TRUE(Prepare({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k", "C1 2 0 1u"})) << listing_;
  const int n2 = Node("2");
  struct Case {
    int mode, full;
    bool cleared;
  } cases[] = {
      {LOAD_FLOAT, 0, false},
      {LOAD_FIX, 0, false},
      {LOAD_FLOAT, 1, true},
      {LOAD_JUNCTION, 0, true},
  };
  for (const Case& c : cases) {
    Load(SOLVE_BIAS, LOAD_JUNCTION, 1);
    *Capacitor("C1")->cAA = 7.0;  // a stale stamp no bias load writes
    Load(SOLVE_BIAS, c.mode, c.full);
    EXPECT_NEAR(Assembled(n2, n2), 2e-3 + (c.cleared ? 0.0 : 7.0), 1e-12) << c.mode << "/" << c.full;
  }
}

// The load walks the devices recorded at the set-up only while each kind's
// list still starts where its record does: a list changed since is walked
// as it stands (here the resistor taken off the list loads no more).
TEST_F(LoadTest, AListChangedSinceTheSetUpIsWalkedAsItStands) {
  ASSERT_TRUE(Prepare({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k"})) << listing_;
  const int n2 = Node("2");
  Solve(SOLVE_BIAS, LOAD_JUNCTION);  // the factorisation hands the cells out and records the order
  Load(SOLVE_BIAS, LOAD_JUNCTION, 1);
  EXPECT_NEAR(Assembled(n2, n2), 2e-3, 1e-15);
  void** slot = DeviceListSlot('R');
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(*slot, GetHeads('R'));
  DeviceRec* first = GetHeads('R');
  ASSERT_NE(first, nullptr);
  *slot = first->link;  // the list now holds one resistor
  Load(SOLVE_BIAS, LOAD_JUNCTION, 1);
  EXPECT_NEAR(Assembled(n2, n2), 1e-3, 1e-15);
  *slot = first;
  Load(SOLVE_BIAS, LOAD_JUNCTION, 1);
  EXPECT_NEAR(Assembled(n2, n2), 2e-3, 1e-15);
}

TEST_F(LoadTest, TerminateDuringTheLoadStopsIt) {
  std::vector<std::string> lines = {"V1 1 0 10"};
  for (int i = 0; i < 60; ++i) lines.push_back("R" + std::to_string(i) + " 1 0 1k");
  ASSERT_TRUE(Prepare(lines)) << listing_;
  const int br = VBranch("V1");
  PollStateReset();
  TerminateRequest = 1;
  EXPECT_EQ(Load(SOLVE_BIAS, LOAD_JUNCTION, 1), 0);
  TerminateRequest = 0;
  EXPECT_EQ(AssembledRhs(br), 0.0);  // V comes after R: never loaded
  EXPECT_EQ(CurrentDeviceName, nullptr);
  PollStateReset();
}

// The same linear netlist through the second simulator: its operating point
// (printed with 7 digits) must agree with one load and solve here.
TEST_F(LoadTest, OperatingPointAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::vector<std::string> lines = {"V1 1 0 10",  "V2 5 0 -3",   "R1 1 2 1k",   "R2 2 3 2.2k", "R3 3 0 4.7k",
                                          "R4 2 4 3.3k", "R5 4 5 1k",   "R6 3 4 10k",  "I1 0 3 0.5m", "I2 4 2 0.2m",
                                          "L1 3 6 1m",   "R7 6 0 680",  "C1 6 0 1u"};
  std::string netlist = "linear\n";
  for (const std::string& l : lines) netlist += l + "\n";
  netlist += ".control\nop\nprint v(2) v(3) v(4) v(6) i(v1)\n.endc\n.end\n";
  const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText(dir_.host("ng.cir"), netlist);
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(Prepare(lines)) << listing_;
  Solve(SOLVE_BIAS, LOAD_JUNCTION);
  for (const char* node : {"2", "3", "4", "6"}) {
    const auto ref = kstv::testing::NgspiceValue(run.output, std::string("v(") + node + ")");
    ASSERT_TRUE(ref.has_value()) << run.output;
    EXPECT_NEAR(V(node), *ref, 1e-6 * std::max(1.0, std::fabs(*ref))) << node;
  }
  const auto iv1 = kstv::testing::NgspiceValue(run.output, "i(v1)");
  ASSERT_TRUE(iv1.has_value()) << run.output;
  EXPECT_NEAR(PrevSolution[VBranch("V1")], *iv1, 1e-8);
}

// --- the device interface ----------------------------------------------------------

TEST(DeviceInterface, QsfWithoutCancellation) {
  struct Case {
    double x, expected, tolerance;
  } cases[] = {
      {-1.0, 0.0, 0.0},
      {0.0, 0.0, 0.0},
      {3.0, 1.0, 0.0},
      {1e-20, 5e-21, 1e-35},          // sqrt(1+x)-1 ~ x/2 - x^2/8
      {1e-8, 5e-9 - 1.25e-17, 1e-24},  // series to second order
      {0.5, std::sqrt(1.5) - 1.0, 1e-15},
  };
  for (const Case& c : cases) EXPECT_NEAR(qsf(c.x), c.expected, c.tolerance) << c.x;
  // The subtraction would lose everything at 1e-20; qsf keeps full precision.
  EXPECT_EQ(std::sqrt(1.0 + 1e-20) - 1.0, 0.0);
}

TEST(DeviceInterface, StateSlotPointersRotate) {
  double block[4][3] = {};
  struct Case {
    int slot;
    int expected[4];
  } cases[] = {{0, {0, 3, 2, 1}}, {1, {1, 0, 3, 2}}, {3, {3, 2, 1, 0}}};
  const int saved = CurStateSlot;
  for (const Case& c : cases) {
    CurStateSlot = c.slot;
    void* out[4] = {};
    Update_SV(out, block, sizeof block[0]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], block[c.expected[k]]) << c.slot << " " << k;
    void* present = nullptr;
    Update_SV0(&present, block, sizeof block[0]);
    EXPECT_EQ(present, block[c.slot]);
  }
  CurStateSlot = saved;
}

TEST(DeviceInterface, TolerancesAndOptions) {
  OptionsReset();
  gOptions.reltol = 1e-3;
  gOptions.abstol = 1e-12;
  gOptions.vntol = 1e-6;
  EXPECT_DOUBLE_EQ(CurrentTOL(-2.0, 1.0), 1e-12 + 2e-3);
  EXPECT_DOUBLE_EQ(VoltageTOL(0.5, -3.0), 1e-6 + 3e-3);
  gOptions.gmin = 1e-12;
  gOptions.tnom = 27;
  gOptions.defw = 2e-4;
  EXPECT_EQ(GetGMIN(), 1e-12);
  EXPECT_EQ(GetTNOM(), 27.0);
  EXPECT_EQ(GetDEFW(), 2e-4);
  OptionsReset();
}

TEST(DeviceInterface, GroundReadsZero) {
  ASSERT_EQ(PrevSolutionAlloc(4, 1), 1);
  PrevSolution[0] = PrevSolution[1] = 9.0;  // never read
  PrevSolution[3] = 1.5;
  PrevSolutionImag[3] = -0.5;
  EXPECT_EQ(Voltage(0), 0.0);
  EXPECT_EQ(Voltage(1), 0.0);
  EXPECT_EQ(Voltage(3), 1.5);
  EXPECT_EQ(VoltageI(3), -0.5);
  PrevSolutionFree();
  EXPECT_EQ(Voltage(3), 0.0);
  EXPECT_EQ(VoltageI(3), 0.0);
}

}  // namespace load_test
}  // namespace
