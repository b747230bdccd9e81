// The junction FET: its parameter table, the model check, the temperature
// update, the load, small-signal load and output currents evaluated
// directly, and whole jobs compared with ngspice.
//
// How expected values were obtained:
// - the model check and temperature update: the device equations written
//   out again in the test;
// - the load: its stamps must be the Jacobian of the currents it stamps.
//   The device's node currents are I = G V - rhs (G and rhs as stamped, exact
//   at the point of the load); their central differences over every node
//   voltage must reproduce G, and they must sum to zero. The small-signal
//   load's real parts must equal that G and its imaginary parts omega times
//   the central differences of the gate charges the small-signal set-up
//   stores. This covers impact ionisation and the recombination current,
//   which ngspice's JFET does not have; the impact-ionisation current is also
//   checked against values worked out by hand at one point;
// - whole jobs: ngspice (Debian), an independent simulator, on the same
//   netlist, using only parameters both read the same way (VTO, BETA,
//   LAMBDA, IS with N = 1, RD, RS, CGS, CGD with M = 0.5, PB, FC, KF, AF,
//   XTI, VTOTC, BETATCE; ngspice takes VTOTC and BETATCE when they are
//   written, and its gate junction gap is 1.11 eV like ours).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/devices/device_routines.h"
#include "simulator/devices/jfet.h"
#include "simulator/output/output_points.h"
#include "simulator/devices/device_kind.h"
#include "simulator/output/device_currents.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/analyses/newton.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/device_harness.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/tests/node_tables.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace jfet_test {

using kstv::testing::AcNodePoint;
using kstv::testing::ComplexNodeVoltage;
using kstv::testing::NamedNodeVoltages;
using kstv::testing::OutputPointRecorder;
using kstv::testing::ReadColumns;
using kstv::testing::SolutionPoint;
using kstv::testing::TempRule;
constexpr double kT27 = kstv::testing::kKelvin27;
constexpr double kVt27 = kstv::testing::kThermalVoltage27;
constexpr double kGmin = 1e-12;  // the GMIN option's default

// --- parameter table ---------------------------------------------------------------------

TEST(JfetTable, NamesDefaultsRecordSizesAndSlots) {
  const ModelParamDesc* t = DevParamTable('J');
  ASSERT_EQ(t, kJfetParams);
  EXPECT_EQ(DevParamTable('j'), kJfetParams);
  struct Row {
    const char* name;
    float value;
  };
  const Row rows[] = {{"LEVEL", 1},  {"*VTO", -2}, {"*BETA", 1e-4f}, {"LAMBDA", 0}, {"IS", 1e-14f}, {"N", 1},
                      {"ISR", 0},    {"NR", 2},    {"ALPHA", 0},     {"VK", 0},     {"RD", 0},      {"RS", 0},
                      {"CGD", 0},    {"CGS", 0},   {"M", 0.5f},      {"PB", 1},     {"FC", 0.5f},   {"VTOTC", 0},
                      {"BETATCE", 0}, {"XTI", 3},  {"KF", 0},        {"AF", 1}};
  ASSERT_EQ(DevParamCount(t), 22);
  for (int i = 0; i < 22; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(t[i].name, rows[i].name);
    EXPECT_EQ(t[i].cell, i);
    EXPECT_EQ(t[i].defaultValue, rows[i].value);
  }
  for (const char* type : {"NJF", "PJF"}) {
    const ModelTypeDesc* row = ModelTypeFind(type);
    ASSERT_NE(row, nullptr) << type;
    EXPECT_EQ(row->params, kJfetParams);
    EXPECT_EQ(row->paramCount, 22);
    EXPECT_GE(row->recordSize, kJfetModelBytes);
  }
  EXPECT_GE(DeviceRecordLength('J'), sizeof(JfetDevice));
  const ModelRec* tmpl = DevParamTemplate('J');
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->cells[kJfBETA].value, 1e-4f);
  EXPECT_EQ(tmpl->cells[kJfNR].value, 2.0f);
  // The output's current entries are in the kind's row from program start.
  const DeviceKind* kind = DeviceKindOf('J');
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->terminalCurrent, JfetTerminalCurrent);
  EXPECT_EQ(kind->acTerminalCurrents, JfetAcTerminalCurrents);
}

// --- reader, model check, temperature ----------------------------------------------------

class JfetCircuit : public DeviceCircuitTest<'J', JfetDevice> {
 protected:
  JfetCircuit() : DeviceCircuitTest("jfet") {}
};

// Working values of the check, worked by hand: F1 = PB (1 - (1 - FC)^(1 -
// M))/(1 - M) (PB (-ln(1 - FC)) for M = 1), F2 = (1 - FC)^(1 + M), F3 = 1 -
// FC (1 + M); vcrit = N vt ln(N vt/(sqrt2 IS)) at TNOM, 0 when not positive.
TEST_F(JfetCircuit, ModelCheckDerivesTheWorkingValues) {
  struct Case {
    const char* type;
    const char* params;
    int sign;
    double fc, pb, m, n, is, gd, gs, af;
  };
  const Case cases[] = {
      {"NJF", "", 1, 0.5, 1, 0.5, 1, 1e-14, 0, 0, 1},
      {"PJF", "FC=1.2 M=1 PB=0.7 RD=20 RS=-4 AF=0.01", -1, 0.9999, 0.7, 1, 1, 1e-14, 0.05, -0.25, 0.1},
      {"NJF", "N=2 IS=1e-12 M=0.3 FC=0.3", 1, 0.3, 1, 0.3, 2, 1e-12, 0, 0, 1},
      {"NJF", "IS=10", 1, 0.5, 1, 0.5, 1, 10, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.params);
    ReadChecked(std::string("V1 1 0 1\nR1 1 2 1k\nJ1 2 0 0 JX\n.MODEL JX ") + c.type + " " + c.params);
    JfetModelWork* w = JfetWork(Model("JX"));
    ASSERT_NE(w, nullptr);
    const double fc = c.fc == 0.9999 ? 0.9999 : double(float(c.fc));
    const double pb = double(float(c.pb)), m = double(float(c.m));
    EXPECT_EQ(w->sign, c.sign);
    EXPECT_NEAR(w->fc, fc, 1e-12);
    EXPECT_NEAR(w->fcpb, fc * pb, 1e-12);
    const double f1 = m == 1 ? pb * -std::log(1 - fc) : pb * (1 - std::pow(1 - fc, 1 - m)) / (1 - m);
    EXPECT_NEAR(w->f1, f1, 1e-12);
    EXPECT_NEAR(w->f2, std::pow(1 - fc, 1 + m), 1e-12);
    EXPECT_NEAR(w->f3, 1 - fc * (1 + m), 1e-12);
    const double nvt = c.n * kVt27, is = double(float(c.is));
    EXPECT_NEAR(w->vcrit, std::max(0.0, nvt * std::log(nvt / (std::sqrt(2.0) * is))), 1e-12);
    EXPECT_NEAR(w->gd, c.gd, 1e-9);
    EXPECT_NEAR(w->gs, c.gs, 1e-9);
    EXPECT_NEAR(w->af, c.af, 1e-7);
    EXPECT_EQ(Count("ERROR"), 0) << listing_;
    // The time-step control examines the two gate charges.
    EXPECT_NE(IntegratedStatesOf('J'), nullptr);
    Finish();
  }
}

TEST_F(JfetCircuit, NonPositivePBIsReportedAndTheCheckGoesOn) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nJ1 2 0 0 JA\nJ2 2 0 0 JB\n.MODEL JA NJF PB=0\n.MODEL JB PJF PB=-1 RD=5");
  EXPECT_EQ(Count("ERROR -- PB must be greater than zero for model JA"), 1) << listing_;
  EXPECT_EQ(Count("ERROR -- PB must be greater than zero for model JB"), 1) << listing_;
  EXPECT_NEAR(JfetWork(Model("JB"))->gd, 0.2, 1e-9) << "the check went on";
  bool found = false;
  for (const MsgItemRecord& m : MsgItemsSent())
    if (m.text.find("PB must be greater") != std::string::npos) {
      found = true;
      EXPECT_EQ(m.module, "DEMODCHK");
    }
  EXPECT_TRUE(found);
}

TEST_F(JfetCircuit, InternalNodesOnlyBehindNonZeroResistances) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nJ1 2 3 0 J0\nJ2 2 3 0 JR\nJ3 2 3 0 JN\nR3 3 0 1k\n"
              ".MODEL J0 NJF\n.MODEL JR NJF RD=10 RS=5\n.MODEL JN NJF RS=-3");
  JfetDevice* j1 = Device("J1");
  JfetDevice* j2 = Device("J2");
  JfetDevice* j3 = Device("J3");
  ASSERT_TRUE(j1 && j2 && j3);
  EXPECT_EQ(j1->drainPrime, j1->line.nodes[0]);
  EXPECT_EQ(j1->sourcePrime, j1->line.nodes[2]);
  const int users = gVarCounts.userNodes;
  EXPECT_GT(j2->drainPrime, users);
  EXPECT_EQ(j2->sourcePrime, j2->drainPrime + 1);
  EXPECT_EQ(j3->drainPrime, j3->line.nodes[0]);
  EXPECT_GT(j3->sourcePrime, users) << "a negative resistance keeps its node";
}

// The rules written out again: TempRule of the harness.
TEST_F(JfetCircuit, TemperatureUpdateMovesAndReportsTheValues) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nJ1 2 0 0 JT\n"
              ".MODEL JT NJF VTO=-1.5 BETA=2e-3 IS=3e-14 N=1.2 XTI=2.5 ISR=1e-12 PB=0.8 M=0.4 CGS=4p CGD=2p\n"
              "+ VTOTC=-2.5e-3 BETATCE=-0.6 FC=0.5");
  ModelRec* m = Model("JT");
  JfetModelWork* w = JfetWork(m);
  ASSERT_NE(w, nullptr);
  const double t0 = 300.15, t = 400.15, r = t / t0;
  const double n = double(1.2f), xti = double(2.5f), mg = double(0.4f);
  const double f1Before = w->f1, fcpbBefore = w->fcpb;
  TmpModReset();
  JfetTempUpdate(m, t0, t, 300.15);
  EXPECT_NEAR(w->vto, double(-1.5f) + double(-2.5e-3f) * 100, 1e-12);
  EXPECT_NEAR(w->beta / (double(2e-3f) * std::pow(1.01, double(-0.6f) * 100)), 1, 1e-12);
  const double is = double(3e-14f) * std::exp(1.11 * (r - 1) / (n * TempRule::Vt(t))) * std::pow(r, xti / n);
  EXPECT_NEAR(w->is / is, 1, 1e-12);
  const double pb0 = double(0.8f);
  const double pbo = (pb0 - TempRule::Pbfact(t0)) / (t0 / 300.15);
  const double pb = pbo * t / 300.15 + TempRule::Pbfact(t);
  const double capRatio = (1 + mg * (4e-4 * (t - 300.15) - (pb - pbo) / pbo)) /
                          (1 + mg * (4e-4 * (t0 - 300.15) - (pb0 - pbo) / pbo));
  EXPECT_NEAR(w->pb, pb, 1e-12);
  EXPECT_NEAR(w->cgs / (double(4e-12f) * capRatio), 1, 1e-12);
  EXPECT_NEAR(w->cgd / (double(2e-12f) * capRatio), 1, 1e-12);
  EXPECT_NEAR(w->f1 / f1Before, pb / pb0, 1e-12);
  EXPECT_NEAR(w->fcpb / fcpbBefore, pb / pb0, 1e-12);
  const double vt = TempRule::Vt(t);
  EXPECT_NEAR(w->vcrit, vt * std::log(vt / (std::sqrt(2.0) * is)), 1e-12);
  // The report: VTO, BETA, IS, PB, CGS, CGD right-aligned in 11 columns.
  EXPECT_EQ(TmpModNamesLine(), " NAME         VTO       BETA         IS         PB        CGS        CGD\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;

  // Incremental: 127 C -> 77 C -> 27 C comes back to the nominal values.
  JfetTempUpdate(m, t, 350.15, 300.15);
  JfetTempUpdate(m, 350.15, t0, 300.15);
  EXPECT_NEAR(w->vto, double(-1.5f), 1e-12);
  EXPECT_NEAR(w->beta / double(2e-3f), 1, 1e-12);
  EXPECT_NEAR(w->is / double(3e-14f), 1, 1e-12);
  EXPECT_NEAR(w->pb, pb0, 1e-12);
  EXPECT_NEAR(w->cgs / double(4e-12f), 1, 1e-12);
  EXPECT_NEAR(w->f1, f1Before, 1e-12);
  TmpModReset();
}

// PB = 0.2 at 127 C: 1.3331 * 0.2 + pbfact(400.15) < 0; a negative CGD stays
// negative.
TEST_F(JfetCircuit, NegativeValuesAfterAMoveAreReported) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nJ1 2 0 0 JT\n.MODEL JT NJF PB=0.2 CGS=1p CGD=-1p");
  listing_.clear();
  TmpModReset();
  JfetTempUpdate(Model("JT"), 300.15, 400.15, 300.15);
  EXPECT_EQ(Count("ERROR -- Model JT has negative PB\n"), 1) << listing_;
  EXPECT_EQ(Count("ERROR -- Model JT has negative CGD\n"), 1) << listing_;
  EXPECT_LT(listing_.find("negative PB"), listing_.find("negative CGD"));
  EXPECT_EQ(MsgItemsSent().back().module, "tmpupd");
  EXPECT_EQ(g_runFlags.stop, 1);
  TmpModReset();
}

// --- the load, evaluated directly ---------------------------------------------------------

// A JFET outside any circuit: D 2, G 3, S 4 and, when their resistances are
// given, D' 5 and S' 6. The cells and the solution are the fixture's arrays.
using kstv::testing::Matrix;

class JfetLoadTest : public kstv::testing::DeviceLoadTest<7> {
 protected:
  void SetUp() override {
    DeviceLoadTest::SetUp();
    CopyModelTemplate('J', kJfetModelBytes);
    std::memset(static_cast<void*>(&dev_), 0, sizeof dev_);
    dev_.line.head.name = name_;
    dev_.line.nodes[0] = 2;
    dev_.line.nodes[1] = 3;
    dev_.line.nodes[2] = 4;
    dev_.line.area = ParamValue{1.0, nullptr};
    dev_.line.ic[0] = ParamValue{NOT_GIVEN, nullptr};
    dev_.line.ic[1] = ParamValue{NOT_GIVEN, nullptr};
    dev_.model = model_;
    Params({});
  }

  // Model cells (others at their defaults), polarity, check and the nodes.
  void Params(const std::vector<std::pair<int, double>>& values, int polarity = 1) {
    const ModelRec* tmpl = DevParamTemplate('J');
    for (int i = 0; i < kJfetParamCount; ++i) model_->cells[i].value = tmpl->cells[i].value;
    for (const auto& [k, v] : values) model_->cells[k].value = static_cast<float>(v);
    model_->polarity = polarity;
    JfetCheckModel(model_);
    ASSERT_NE(W(), nullptr);
    dev_.drainPrime = JfetParamValue(model_, kJfRD) != 0.0 ? 5 : 2;
    dev_.sourcePrime = JfetParamValue(model_, kJfRS) != 0.0 ? 6 : 4;
    for (int k = 0; k < kJfetCellCount; ++k) dev_.cell[k] = cells_[k];
    for (int k = 0; k < kJfetRhsCount; ++k) dev_.rhs[k] = rhs_[k];
  }
  const JfetModelWork* W() { return JfetWork(model_); }
  JfetState& Slot(int k) { return dev_.state[(CurStateSlot - k + 4) & 3]; }
  void Fill(double v) {
    for (auto& c : cells_) c[0] = c[1] = v;
    for (auto& c : rhs_) c[0] = c[1] = v;
  }
  int Node(int kind) const { return JfetNodeOf(&dev_, kind); }

  // The junction voltages the load will form from a solution.
  void StateFromSolution(const std::vector<double>& v) {
    const double s = W()->sign;
    Slot(0).vgs = s * (v[3] - v[dev_.sourcePrime]);
    Slot(0).vgd = s * (v[3] - v[dev_.drainPrime]);
  }
  // A load at the solution v without limiting or bypass (the stored
  // voltages are v's own); returns the load's result.
  int Eval(const std::vector<double>& v, int analysis = SOLVE_BIAS, int mode = LOAD_FLOAT) {
    SetSolution(v);
    StateFromSolution(v);
    Fill(0);
    return JfetLoad(&dev_.line.head, analysis, mode, 1, kT27);
  }
  // The dense matrix and right-hand side the cells add up to.
  void Assemble(Matrix* g, std::vector<double>* rhs, int part = 0) {
    AssembleStamps(
        kJfetCellCount,
        [&](int k) {
          return kstv::testing::StampAt{cells_[k], Node(kJfetCellNodes[k][0]), Node(kJfetCellNodes[k][1])};
        },
        kJfetRhsCount, [&](int k) { return kstv::testing::StampAt{rhs_[k], Node(kJfetRhsNodes[k]), 0}; }, part, g,
        rhs);
  }
  // The currents leaving the device at each node at the solution v.
  std::vector<double> Currents(const std::vector<double>& v, int analysis = SOLVE_BIAS, Matrix* gOut = nullptr) {
    Eval(v, analysis);
    Matrix g;
    std::vector<double> rhs;
    Assemble(&g, &rhs);
    if (gOut) *gOut = g;
    return kstv::testing::StampedCurrents(g, rhs, v);
  }
  // The node charges the small-signal set-up stores at v.
  std::vector<double> Charges(const std::vector<double>& v) {
    Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
    const double s = W()->sign;
    std::vector<double> q(kN, 0.0);
    q[3] += s * (Slot(0).qgs + Slot(0).qgd);
    q[dev_.sourcePrime] -= s * Slot(0).qgs;
    q[dev_.drainPrime] -= s * Slot(0).qgd;
    return q;
  }

  char name_[3] = {'J', '1', 0};
  double cells_[kJfetCellCount][2] = {};
  double rhs_[kJfetRhsCount][2] = {};
  JfetDevice dev_;
};

// Node voltages: V(D), V(G), V(S), then D' and S' a little inside.
std::vector<double> Bias(double vd, double vg, double vs, double dd = 0.01, double ds = 0.004) {
  std::vector<double> v(JfetLoadTest::kN, 0.0);
  v[2] = vd;
  v[3] = vg;
  v[4] = vs;
  v[5] = vd - dd;
  v[6] = vs + ds;
  return v;
}

using kstv::testing::LoadCase;

// Saturation, linear region, cut-off, inverted mode (linear and saturated),
// forward-biased gate, in both polarities; impact ionisation in both modes;
// the recombination current.
const std::vector<LoadCase>& LoadCases() {
  static const std::vector<LoadCase> cases = {
      {"plain NJF", {{kJfBETA, 1e-3}, {kJfLAMBDA, 0.02}}, 1,
       {Bias(5, -1, 0), Bias(0.5, -0.5, 0), Bias(5, -3, 0), Bias(-0.4, -0.5, 0), Bias(-5, -1, 0), Bias(1, 0.6, 0)}},
      {"resistances, N, recombination",
       {{kJfBETA, 2e-3}, {kJfLAMBDA, 0.05}, {kJfRD, 20}, {kJfRS, 10}, {kJfN, 1.3}, {kJfISR, 1e-12}, {kJfNR, 2.2},
        {kJfM, 0.4}, {kJfPB, 0.9}, {kJfIS, 1e-13}},
       1,
       {Bias(6, -0.8, 0), Bias(0.3, 0.55, 0), Bias(-3, -1, 0), Bias(3, -5, 0)}},
      {"impact ionisation",
       {{kJfBETA, 1e-3}, {kJfLAMBDA, 0.01}, {kJfALPHA, 2e-3}, {kJfVK, 3}, {kJfRD, 5}, {kJfRS, 5}},
       1,
       {Bias(8, -1, 0), Bias(4, -0.5, 0), Bias(-8, -1, 0), Bias(1, -1, 0)}},
      {"PJF", {{kJfBETA, 1e-3}, {kJfLAMBDA, 0.02}, {kJfRD, 8}, {kJfALPHA, 1e-3}, {kJfVK, 2}, {kJfISR, 1e-13}}, -1,
       {Bias(-5, 1, 0), Bias(-0.5, 0.5, 0), Bias(4, 1, 0), Bias(-1, -0.6, 0)}},
  };
  return cases;
}

TEST_F(JfetLoadTest, StampsAreTheJacobianOfTheStampedCurrents) {
  for (const LoadCase& c : LoadCases()) {
    Params(c.params, c.polarity);
    for (const std::vector<double>& v : c.points) {
      SCOPED_TRACE(std::string(c.what) + " at D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
      Matrix g;
      const std::vector<double> i = Currents(v, SOLVE_BIAS, &g);
      double sum = 0, big = 0;
      for (double x : i) sum += x, big = std::max(big, std::fabs(x));
      EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
      const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u); });
      ExpectClose(g, d, 2e-6, "G");
    }
  }
}

// The same through a backward-Euler time point: the charges' currents and
// conductances included.
TEST_F(JfetLoadTest, TransientStampsAreTheJacobianOfTheIntegratedCurrents) {
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  SetIntegCoefs(1, INTEG_TRAPEZOIDAL);  // order 1: backward Euler
  const std::vector<std::pair<int, double>> charges = {{kJfCGS, 3e-12}, {kJfCGD, 1.5e-12}, {kJfPB, 0.8}};
  for (LoadCase c : LoadCases()) {
    c.params.insert(c.params.end(), charges.begin(), charges.end());
    Params(c.params, c.polarity);
    for (const std::vector<double>& v : c.points) {
      SCOPED_TRACE(std::string(c.what) + " at D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
      std::vector<double> before = v;
      for (double& x : before) x *= 0.97;
      Eval(before, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      Slot(1) = Slot(2) = Slot(0);
      Matrix g;
      const std::vector<double> i = Currents(v, SOLVE_TRAN_POINT, &g);
      double sum = 0, big = 0;
      for (double x : i) sum += x, big = std::max(big, std::fabs(x));
      EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
      EXPECT_NE(Slot(0).cqgs, 0.0);
      const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u, SOLVE_TRAN_POINT); });
      ExpectClose(g, d, 2e-6, "G");
    }
  }
}

// The small-signal load: real parts the DC Jacobian, imaginary parts omega
// times the capacitance matrix of the stored charges; M = 0.5 (square root),
// M = 1 (logarithm) and another grading, the forward-bias form above FC PB.
TEST_F(JfetLoadTest, SmallSignalLoadMatchesDifferencesOfTheDcLoad) {
  const double omega = 2 * M_PI * 1e7;
  for (double m : {0.5, 1.0, 0.33}) {
    for (LoadCase c : LoadCases()) {
      c.params.push_back({kJfCGS, 3e-12});
      c.params.push_back({kJfCGD, 1.5e-12});
      c.params.push_back({kJfM, m});
      Params(c.params, c.polarity);
      for (const std::vector<double>& v : c.points) {
        SCOPED_TRACE(std::string(c.what) + " M " + std::to_string(m) + " at D " + std::to_string(v[2]) + " G " +
                     std::to_string(v[3]));
        Matrix gdc;
        std::vector<double> unused;
        Eval(v);
        Assemble(&gdc, &unused);
        const Matrix cap = Differences(v, [&](const std::vector<double>& u) { return Charges(u); });
        Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
        Fill(0);
        JfetAcLoad(&dev_.line.head, omega);
        Matrix re, im;
        Assemble(&re, &unused, 0);
        Assemble(&im, &unused, 1);
        ExpectClose(re, gdc, 1e-12, "re");
        for (auto& row : im)
          for (double& x : row) x /= omega;
        ExpectClose(im, cap, 2e-6, "im/omega");
      }
    }
  }
}

// The depletion charge in its three forms, written out: below FC PB with
// a = 1 - v/PB, Q = CGS PB (1 - a^(1 - M))/(1 - M) (CGS PB (-ln a) for M = 1);
// above, Q = CGS (F1 + ((v - FC PB) F3 + M/(2 PB) (v^2 - (FC PB)^2))/F2).
TEST_F(JfetLoadTest, GateChargeForms) {
  const double cz = double(2e-12f), pb = double(0.9f);
  for (double m : {0.5, 1.0, 0.3}) {
    Params({{kJfCGS, 2e-12}, {kJfPB, 0.9}, {kJfM, m}});
    const double mm = double(float(m));
    for (double vgs : {-3.0, 0.2, 0.7}) {
      SCOPED_TRACE("M " + std::to_string(m) + " vgs " + std::to_string(vgs));
      Eval(Bias(1, vgs, 0), SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      double q;
      if (vgs < 0.5 * pb) {
        const double a = 1 - vgs / pb;
        q = mm == 1 ? cz * pb * -std::log(a) : cz * pb * (1 - std::pow(a, 1 - mm)) / (1 - mm);
      } else {
        const double fcpb = 0.5 * pb;
        const double f1 = mm == 1 ? pb * -std::log(0.5) : pb * (1 - std::pow(0.5, 1 - mm)) / (1 - mm);
        const double f2 = std::pow(0.5, 1 + mm), f3 = 1 - 0.5 * (1 + mm);
        q = cz * (f1 + ((vgs - fcpb) * f3 + mm / (2 * pb) * (vgs * vgs - fcpb * fcpb)) / f2);
      }
      EXPECT_NEAR(Slot(0).qgs, q, 1e-12 * std::fabs(q));
      EXPECT_EQ(Slot(0).cqgs, 0.0);
    }
  }
}

// Impact ionisation at one point, by hand: NJF VTO = -2, BETA = 1e-3,
// LAMBDA = 0.01, ALPHA = 1e-3, VK = 2, IS = 1e-14 at vgs = -1, vds = 5:
// vgst = 1, saturation: cdrain = 1e-3 (1 + 0.05) = 1.05e-3, gm = 2.1e-3,
// gds = 1e-5; x = vds - vgst = 4, f = 1e-3 e^(-0.5) = 6.0653066e-4;
// Ii = cdrain f x = 2.5474288e-6 (drain to gate); gii_ds = f (gds x + 1.5
// cdrain) = 9.7954702e-7; gii_gs = f (gm x - 1.5 cdrain) = 4.1395718e-6.
// Both gate junctions are below -10 vt: cgs = -IS + GMIN vgs, cgd = -IS +
// GMIN vgd - Ii, so cg = -2e-14 - 7e-12 - Ii and cd = cdrain - cgd.
// The mirror point in the inverted mode (vds = -5, vgd = -1) gives the same
// magnitudes with the ionisation current in the gate-source junction.
TEST_F(JfetLoadTest, ImpactIonisationAtAChosenPoint) {
  Params({{kJfBETA, 1e-3}, {kJfLAMBDA, 0.01}, {kJfALPHA, 1e-3}, {kJfVK, 2}});
  const double ii = 2.5474288e-6, giiDs = 9.7954702e-7, giiGs = 4.1395718e-6;
  Eval(Bias(5, -1, 0, 0, 0));
  EXPECT_NEAR(dev_.giiDs, giiDs, 1e-6 * giiDs);
  EXPECT_NEAR(dev_.giiGs, giiGs, 1e-6 * giiGs);
  const double cgd = -1e-14 - 6 * kGmin - ii;
  EXPECT_NEAR(dev_.cg, -1e-14 - kGmin + cgd, 1e-6 * ii);
  EXPECT_NEAR(dev_.cd, 1.05e-3 - cgd, 1e-6 * 1.05e-3);
  EXPECT_NEAR(dev_.gm, 2.1e-3, 1e-9);
  // Inverted mirror: drain at -5, gate at -6: vgd = -1, vgs = -6.
  Eval(Bias(-5, -6, 0, 0, 0));
  EXPECT_NEAR(dev_.giiDs, giiDs, 1e-6 * giiDs);
  EXPECT_NEAR(dev_.giiGs, giiGs, 1e-6 * giiGs);
  EXPECT_NEAR(dev_.cg, -2e-14 - 7 * kGmin - ii, 1e-6 * ii);
  EXPECT_NEAR(dev_.cd, -1.05e-3 - (-1e-14 - kGmin), 1e-6 * 1.05e-3);
  // The linear region carries none, whatever ALPHA.
  Params({{kJfBETA, 1e-3}, {kJfALPHA, 0.5}, {kJfVK, 0.1}});
  Eval(Bias(0.5, -1, 0, 0, 0));
  EXPECT_EQ(dev_.giiDs, 0.0);
  EXPECT_EQ(dev_.giiGs, 0.0);
  EXPECT_NEAR(dev_.cg, 2 * -1e-14 + kGmin * (-1 + -1.5), 1e-20);
}

// Gate junctions: ISR = 0 adds GMIN (and GMIN v) to both; at or below
// -10 N vt the current is exactly -IS A + GMIN v; ISR non-zero has no GMIN.
TEST_F(JfetLoadTest, GateJunctionCurrents) {
  dev_.line.area.value = 2;
  Params({{kJfIS, 1e-14}, {kJfN, 1.5}, {kJfVTO, -20}});
  const double is = double(1e-14f) * 2, nvt = 1.5 * kVt27;
  // vgs exactly -10 N vt (no exponential), vgd 0.3 V (forward).
  const double v1 = -10 * nvt, v2 = 0.3;
  // G at 0, S at -v1, D at -v2.
  std::vector<double> v(kN, 0.0);
  v[3] = 0.0;
  v[4] = -v1;
  v[2] = -v2;
  Eval(v);
  const double e2 = std::exp(v2 / nvt);
  const double cgs = -is + kGmin * v1, cgd = is * (e2 - 1) + kGmin * v2;
  EXPECT_DOUBLE_EQ(dev_.cg, cgs + cgd);
  EXPECT_NEAR(dev_.ggs, kGmin, 1e-24);
  EXPECT_NEAR(dev_.ggd, is * e2 / nvt + kGmin, 1e-12 * is * e2 / nvt);
  // With ISR: no GMIN; the recombination term of each junction.
  Params({{kJfIS, 1e-14}, {kJfN, 1.5}, {kJfVTO, -20}, {kJfISR, 1e-12}, {kJfNR, 2}, {kJfPB, 0.8}, {kJfM, 0.4}});
  Eval(v);
  const auto rec = [&](double u) {
    const double a = 1 - u / double(0.8f);
    return double(1e-12f) * 2 * std::pow(a * a + 0.005, double(0.4f) / 2) * (std::exp(u / (2 * kVt27)) - 1);
  };
  EXPECT_NEAR(dev_.cg, -is + is * (e2 - 1) + rec(v1) + rec(v2), 1e-12 * std::fabs(rec(v2)));
}

// Initial junction voltages (normalised): without UIC both -1 (0 when OFF);
// under UIC a PJF with VGS = 1, VDS = -2 starts from vgs = -1, vgd = -3, the
// mirror of an NJF with VGS = -1, VDS = 2. OFF in the fixed pass: both 0.
TEST_F(JfetLoadTest, InitialisationModesChooseTheJunctionVoltages) {
  struct Case {
    int polarity, off, nosolv;
    double vds, vgs;
    int analysis, mode;
    double wantVgs, wantVgd;
  };
  const Case cases[] = {
      {1, 0, 0, NOT_GIVEN, NOT_GIVEN, SOLVE_BIAS, LOAD_JUNCTION, -1, -1},
      {-1, 0, 0, NOT_GIVEN, NOT_GIVEN, SOLVE_BIAS, LOAD_JUNCTION, -1, -1},
      {1, 1, 0, NOT_GIVEN, NOT_GIVEN, SOLVE_BIAS, LOAD_JUNCTION, 0, 0},
      {-1, 0, 1, -2, 1, SOLVE_TRAN_BIAS, LOAD_JUNCTION, -1, -3},
      {1, 0, 1, 2, -1, SOLVE_TRAN_BIAS, LOAD_JUNCTION, -1, -3},
      {1, 0, 1, NOT_GIVEN, NOT_GIVEN, SOLVE_TRAN_BIAS, LOAD_JUNCTION, 0, 0},
      {1, 0, 0, 2, -1, SOLVE_TRAN_BIAS, LOAD_JUNCTION, -1, -1},
      {1, 1, 0, NOT_GIVEN, NOT_GIVEN, SOLVE_BIAS, LOAD_FIX, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.polarity) + " off " + std::to_string(c.off) + " nosolv " + std::to_string(c.nosolv) +
                 " mode " + std::to_string(c.mode));
    Params({{kJfCGS, 1e-12}}, c.polarity);
    dev_.line.off = c.off;
    dev_.line.ic[0].value = c.vds;
    dev_.line.ic[1].value = c.vgs;
    gTranCtx.NOSOLV = c.nosolv;
    std::fill(std::begin(solution_), std::end(solution_), 3.0);
    solution_[3] = -7;  // a solution the modes above must not read
    Fill(0);
    EXPECT_EQ(JfetLoad(&dev_.line.head, c.analysis, c.mode, 1, kT27), 0);
    EXPECT_DOUBLE_EQ(Slot(0).vgs, c.wantVgs);
    EXPECT_DOUBLE_EQ(Slot(0).vgd, c.wantVgd);
  }
  gTranCtx.NOSOLV = 0;
}

// An unchanged point is bypassed (nothing written, converged); a large step
// of the gate junction is limited and reported; the predictor extrapolates.
TEST_F(JfetLoadTest, BypassLimitingAndPrediction) {
  Params({{kJfBETA, 1e-3}});
  const std::vector<double> v = Bias(5, -1, 0, 0, 0);
  Eval(v);
  Fill(123);
  EXPECT_EQ(JfetLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 0, kT27), 0);
  EXPECT_EQ(cells_[kJcDpDp][0], 123) << "bypassed: nothing written";
  // Gate to 2 V forward from -1 V: the junction rule limits it.
  solution_[3] = 2;
  EXPECT_EQ(JfetLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 0, kT27), 1);
  EXPECT_LT(Slot(0).vgs, 2.0);
  EXPECT_NE(cells_[kJcDpDp][0], 123);
  // The predictor: vgs 0.1 V more per equal step.
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  Slot(1).vgs = -1.0;
  Slot(2).vgs = -1.1;
  Slot(1).vgd = -6.0;
  Slot(2).vgd = -6.0;
  JfetLoad(&dev_.line.head, SOLVE_TRAN_POINT, LOAD_PREDICT, 1, kT27);
  EXPECT_NEAR(Slot(0).vgs, -0.9, 1e-12);
  EXPECT_NEAR(Slot(0).vgd, -6.0, 1e-12);
}

// Output currents: terminal 1 p iD, 2 p iG, 3 -p (iD + iG); a PJF's drain
// current has the sign opposite to its stored (normalised) drain current.
// The AC terminal currents are the rows of the small-signal stamps applied
// to the node voltages (less the series resistances' share).
TEST_F(JfetLoadTest, TerminalCurrentsForOutput) {
  for (int polarity : {1, -1}) {
    SCOPED_TRACE(polarity);
    Params({{kJfBETA, 1e-3}, {kJfRD, 10}, {kJfRS, 4}, {kJfCGS, 2e-12}, {kJfCGD, 1e-12}, {kJfALPHA, 1e-3},
            {kJfVK, 1}},
           polarity);
    for (double vd : {5.0, -5.0}) {
      const std::vector<double> v = Bias(polarity * vd, polarity * -1.0, 0);
      Eval(v);
      ASSERT_GT(std::fabs(dev_.cd), 1e-4);
      EXPECT_EQ(JfetTerminalCurrent(&dev_.line.head, 1, 0), polarity * dev_.cd);
      EXPECT_EQ(JfetTerminalCurrent(&dev_.line.head, 2, 0), polarity * dev_.cg);
      EXPECT_EQ(JfetTerminalCurrent(&dev_.line.head, 3, 0), -polarity * (dev_.cd + dev_.cg));
      // Through the output layer's row as well.
      EXPECT_EQ(ISemi('J', &dev_.line.head, 1, 0), polarity * dev_.cd);

      Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      const double omega = 2 * M_PI * 3e7;
      Fill(0);
      JfetAcLoad(&dev_.line.head, omega);
      const double vr[kN] = {0, 0, 0.3, -0.2, 0.05, 0.25, 0.07};
      const double vi[kN] = {0, 0, -0.1, 0.4, 0.02, -0.05, 0.01};
      for (int k = 0; k < kN; ++k) solution_[k] = vr[k], imag_[k] = vi[k];
      std::vector<std::complex<double>> row(kN);
      for (int k = 0; k < kJfetCellCount; ++k) {
        const int r = Node(kJfetCellNodes[k][0]), c = Node(kJfetCellNodes[k][1]);
        row[r] += std::complex<double>(cells_[k][0], cells_[k][1]) * std::complex<double>(vr[c], vi[c]);
      }
      const double gdpr = W()->gd, gspr = W()->gs;
      const std::complex<double> drain = row[5] - gdpr * std::complex<double>(vr[5] - vr[2], vi[5] - vi[2]);
      const std::complex<double> source = row[6] - gspr * std::complex<double>(vr[6] - vr[4], vi[6] - vi[4]);
      double out[4][2];
      JfetAcTerminalCurrents(&dev_.line.head, omega, out);
      const double tol = 1e-12 * std::abs(drain);
      EXPECT_NEAR(out[0][0], drain.real(), tol);
      EXPECT_NEAR(out[0][1], drain.imag(), tol);
      EXPECT_NEAR(out[1][0], row[3].real(), tol);
      EXPECT_NEAR(out[1][1], row[3].imag(), tol);
      EXPECT_NEAR(out[2][0], source.real(), tol);
      EXPECT_NEAR(out[2][1], source.imag(), tol);
    }
  }
}

// The noise sources written out: with 4kT = 4 T 1.3806226e-23, A the area
// and H(a, b) = |V(a) - V(b)|^2 of the adjoint solution: RD = 4kT A/RD
// H(D, D'), RS = 4kT A/RS H(S, S'), ID = 4kT 2/3 |gm| H(D', S'), FN = KF
// max(|cd|, 1e-20)^AF / f H(D', S'); the total is their sum and the two
// outputs the JFET does not have are left alone.
TEST_F(JfetLoadTest, NoiseSourcesSitAcrossTheirOwnNodePairs) {
  dev_.line.area.value = 2;
  Params({{kJfBETA, 1e-3}, {kJfRD, 10}, {kJfRS, 5}, {kJfKF, 1e-14}, {kJfAF, 1.2}});
  Eval(Bias(5, -1, 0));
  const double vr[kN] = {0, 0, 0.9, 0.1, -0.2, 0.7, -0.1};
  const double vi[kN] = {0, 0, 0.3, 0.0, 0.1, 0.2, 0.05};
  for (int k = 0; k < kN; ++k) solution_[k] = vr[k], imag_[k] = vi[k];
  const auto h = [&](int a, int b) {
    return (vr[a] - vr[b]) * (vr[a] - vr[b]) + (vi[a] - vi[b]) * (vi[a] - vi[b]);
  };
  const double t = 350, f = 1e3, fourKT = 4 * t * kBoltzmann;
  double out[6] = {-1, -1, -1, -1, -1, -1};
  double* const sources[6] = {&out[0], &out[1], &out[2], &out[3], &out[4], &out[5]};
  double total = 0;
  JfetNoise(&dev_.line.head, t, f, &total, sources);
  const double want[4] = {fourKT * 0.1 * 2 * h(2, 5), fourKT * 0.2 * 2 * h(4, 6),
                          fourKT * 2.0 / 3.0 * std::fabs(dev_.gm) * h(5, 6),
                          double(1e-14f) * std::pow(std::fabs(dev_.cd), double(1.2f)) / f * h(5, 6)};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], want[k], 1e-12 * want[k]) << k;
  EXPECT_EQ(out[4], -1);
  EXPECT_EQ(out[5], -1);
  EXPECT_NEAR(total, want[0] + want[1] + want[2] + want[3], 1e-12 * total);
  // No drain current: the flicker term takes 1e-20 A; KF = 0 gives none.
  dev_.cd = 0;
  JfetNoise(&dev_.line.head, t, f, &total, sources);
  EXPECT_NEAR(out[3], double(1e-14f) * std::pow(1e-20, double(1.2f)) / f * h(5, 6), 1e-40);
  Params({{kJfBETA, 1e-3}, {kJfRD, 10}, {kJfRS, 5}});
  Eval(Bias(5, -1, 0));
  JfetNoise(&dev_.line.head, t, f, &total, sources);
  EXPECT_EQ(out[3], 0.0);
}

// --- aborts -------------------------------------------------------------------------------

// A zero junction potential (already reported by the check) aborts the run at
// the first charge computation, naming the device.
class JfetAbort : public CircuitRunTest {};
TEST_F(JfetAbort, ZeroJunctionPotentialAbortsAtTheChargeComputation) {
  OpenRun("abort\nV1 1 0 1\n.END\n");
  std::vector<unsigned char> bytes(kJfetModelBytes);
  auto* model = reinterpret_cast<ModelRec*>(bytes.data());
  std::memcpy(static_cast<void*>(model), DevParamTemplate('J'), kJfetModelBytes);
  model->polarity = 1;
  model->cells[kJfPB].value = 0;
  JfetCheckModel(model);
  JfetDevice dev;
  std::memset(static_cast<void*>(&dev), 0, sizeof dev);
  char name[] = "JBAD";
  double cells[kJfetCellCount][2] = {};
  double rhs[kJfetRhsCount][2] = {};
  dev.line.head.name = name;
  dev.line.nodes[0] = 2;
  dev.line.nodes[1] = 3;
  dev.line.nodes[2] = 1;
  dev.line.area.value = 1;
  dev.model = model;
  dev.drainPrime = 2;
  dev.sourcePrime = 1;
  for (int k = 0; k < kJfetCellCount; ++k) dev.cell[k] = cells[k];
  for (int k = 0; k < kJfetRhsCount; ++k) dev.rhs[k] = rhs[k];
  ASSERT_EQ(PrevSolutionAlloc(3, 0), 1);
  EXPECT_FALSE(Try([&] { JfetLoad(&dev.line.head, SOLVE_BIAS, LOAD_SMALL_SIGNAL, 1, kT27); }));
  EXPECT_NE(listing_.find("PNJCHG:  divide by zero in JBAD"), std::string::npos) << listing_;
  EXPECT_EQ(PrevSolution, nullptr) << "the abort frees the solution";
}

// --- whole jobs against ngspice -----------------------------------------------------------

// The models both simulators read alike (ngspice has M = 0.5 and N = 1
// built in; XTI is written because ngspice drops the XTI factor of IS when
// it is not).
const char* kModelN =
    ".MODEL JN NJF(VTO=-2 BETA=1.3e-3 LAMBDA=0.02 IS=1e-14 RD=10 RS=8 CGS=3p CGD=1.5p PB=0.8 FC=0.5\n"
    "+ KF=1e-16 AF=1.1 XTI=3 VTOTC=-2.5m BETATCE=-0.5)";
const char* kModelP =
    ".MODEL JP PJF(VTO=-1.8 BETA=0.9e-3 LAMBDA=0.03 IS=2e-14 RD=15 RS=12 CGS=4p CGD=2p PB=0.7\n"
    "+ KF=1e-16 AF=1 XTI=3 VTOTC=-2m BETATCE=-0.4)";

class JfetJob : public AnalysisJobTest {};

// Output characteristics, N and P channel: VDS 0..10 V for VGS -2..0 V
// (nested sweep; the mirror for P). The drain current, read across a 1 ohm
// sense resistor, is within 0.5 % of its full scale of ngspice's at every
// point.
TEST_F(JfetJob, OutputCharacteristicsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const bool n : {true, false}) {
    SCOPED_TRACE(n ? "NJF" : "PJF");
    // Node 1: VDS; 2: drain behind the sense resistor; 3: gate.
    const std::string body = std::string("VDS 1 0 DC 0\nRSENSE 1 2 1\nVGS 3 0 DC 0\nJ1 2 3 0 ") +
                             (n ? "JN\n" : "JP\n") + (n ? kModelN : kModelP) + "\n";
    const std::string sweep = n ? "VDS 0 10 0.2 VGS -2 0 0.5" : "VDS 0 -10 -0.2 VGS 2 0 -0.5";
    OutputPointRecorder<SolutionPoint> recorder({OUTPUT_DC_SWEEP}, NamedNodeVoltages({"1", "2"}));
    const int result = RunJob(std::string("chars\n") + body + ".DC " + sweep + "\n.END\n");
    const std::vector<SolutionPoint> points = recorder.Take();
    DcSweepReset();
    ASSERT_EQ(result, 0) << listing_;
    ASSERT_EQ(points.size(), 51u * 5) << listing_;

    const std::string theirs = std::string("chars\n") + body + ".control\ndc " + sweep +
                               "\nlet id = v(1) - v(2)\nset wr_singlescale\nwrdata id.txt id\n.endc\n.end\n";
    kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    std::vector<double> want;
    for (const auto& [x, y] : ReadColumns("id.txt")) want.push_back(y);
    ASSERT_EQ(want.size(), points.size()) << run.output;
    double full = 0;
    for (double w : want) full = std::max(full, std::fabs(w));
    ASSERT_GT(full, 3e-3);
    for (size_t i = 0; i < want.size(); ++i) {
      const double id = points[i].v[0] - points[i].v[1];
      EXPECT_NEAR(id, want[i], 5e-3 * full) << "point " << i << " VDS " << points[i].x;
    }
    Finish();
  }
}

// Bias points of self-biased stages and of a forward-biased gate, at 27 C
// and at other temperatures (.TEMP: VTO moves by VTOTC, BETA by BETATCE, IS
// by XTI and the 1.11 eV gap): node voltages within 0.5 % of ngspice's.
TEST_F(JfetJob, BiasPointsAndTemperatureAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  struct Case {
    const char* what;
    std::string body;
    std::string temp;
    std::vector<std::string> nodes;
  };
  const std::string csN = std::string("VDD 1 0 DC 15\nRD 1 3 2.2k\nRG 2 0 1MEG\nRS 4 0 680\nJ1 3 2 4 JN\n") +
                          kModelN + "\n";
  const std::string csP = std::string("VSS 1 0 DC -12\nRD 1 3 2.7k\nRG 2 0 1MEG\nRS 4 0 820\nJ1 3 2 4 JP\n") +
                          kModelP + "\n";
  // VGS = 0: IDSS = BETA(T) VTO(T)^2 through the load.
  const std::string idss = std::string("VDD 1 0 DC 12\nRL 1 2 1k\nJ1 2 0 0 JN\n") + kModelN + "\n";
  // The gate junctions forward-biased by 20 uA: V(3) follows IS(T).
  const std::string gate = std::string("IG 0 3 DC 20u\nJ1 0 3 0 JN\n") + kModelN + "\n";
  const std::vector<Case> cases = {{"common source N", csN, "", {"3", "4"}},
                                   {"common source P", csP, "", {"3", "4"}},
                                   {"common source N at 100 C", csN, "100", {"3", "4"}},
                                   {"common source P at -40 C", csP, "-40", {"3", "4"}},
                                   {"IDSS at 27 C", idss, "", {"2"}},
                                   {"IDSS at 125 C", idss, "125", {"2"}},
                                   {"IDSS at -55 C", idss, "-55", {"2"}},
                                   {"gate at 27 C", gate, "", {"3"}},
                                   {"gate at 100 C", gate, "100", {"3"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ours = std::string(c.what) + "\n.OPTIONS NUMDGT=8\n" + c.body;
    std::string theirs = std::string(c.what) + "\n" + c.body;
    if (!c.temp.empty()) ours += ".TEMP " + c.temp + "\n", theirs += ".temp " + c.temp + "\n";
    ours += ".OP\n.END\n";
    theirs += ".control\nset numdgt=12\nop\n";
    for (const std::string& n : c.nodes) theirs += "print v(" + n + ")\n";
    theirs += ".endc\n.end\n";
    ASSERT_EQ(RunJob(ours), 0) << listing_;
    const auto tables = NodeVoltageTables(listing_);
    ASSERT_FALSE(tables.empty()) << listing_;
    kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    for (const std::string& n : c.nodes) {
      ASSERT_EQ(tables[0].count(n), 1u) << n << "\n" << listing_;
      const std::optional<double> want = kstv::testing::NgspiceValue(run.output, "v(" + n + ")");
      ASSERT_TRUE(want.has_value()) << run.output;
      EXPECT_NEAR(tables[0].at(n), *want, 5e-3 * std::fabs(*want)) << "node " << n;
    }
    Finish();
  }
}

// The common-source stage's small-signal gain: the complex drain voltage
// within 0.5 % of ngspice's from 10 Hz to 1 GHz (coupling capacitors below,
// CGS and CGD above).
const std::vector<std::string>& StageLines(bool n) {
  static const std::vector<std::string> nLines = {
      "VDD 1 0 DC 15", "RD 1 3 2.2k", "RG 2 0 1MEG", "RS 4 0 680", "CS 4 0 100u", "CIN 5 2 1u",
      "VIN 5 0 DC 0 AC 1", "RL 3 6 100k", "COUT 6 0 1p", "J1 3 2 4 JN"};
  static const std::vector<std::string> pLines = {
      "VSS 1 0 DC -12", "RD 1 3 2.7k", "RG 2 0 1MEG", "RS 4 0 820", "CS 4 0 100u", "CIN 5 2 1u",
      "VIN 5 0 DC 0 AC 1", "RL 3 6 100k", "COUT 6 0 1p", "J1 3 2 4 JP"};
  return n ? nLines : pLines;
}

TEST_F(JfetJob, CommonSourceGainAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const bool n : {true, false}) {
    SCOPED_TRACE(n ? "NJF" : "PJF");
    std::string body;
    for (const std::string& l : StageLines(n)) body += l + "\n";
    body += std::string(n ? kModelN : kModelP) + "\n";
    OutputPointRecorder<AcNodePoint> recorder({OUTPUT_AC}, ComplexNodeVoltage("3"));
    const int result = RunJob("cs\n" + body + ".AC DEC 5 10 1G\n.END\n");
    const std::vector<AcNodePoint> points = recorder.Take();
    ASSERT_EQ(result, 0) << listing_;
    ASSERT_EQ(points.size(), 41u) << listing_;

    const std::string theirs =
        "cs\n" + body + ".control\nac dec 5 10 1g\nset wr_singlescale\nwrdata ac.txt v(3)\n.endc\n.end\n";
    kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    std::ifstream in("ac.txt");
    std::vector<std::complex<double>> want;
    double f = 0, re = 0, im = 0;
    while (in >> f >> re >> im) want.emplace_back(re, im);
    ASSERT_EQ(want.size(), points.size()) << run.output;
    double peak = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(std::abs(points[i].v - want[i]), 0.0, 5e-3 * std::abs(want[i])) << "f = " << points[i].f;
      peak = std::max(peak, std::abs(want[i]));
    }
    EXPECT_GT(peak, 3) << "the stage amplifies";
    Finish();
  }
}

// A JFET switch driven through a 20 k gate resistor: CGS and CGD (Miller)
// set the edges. V(drain) within 1 % of the 10 V full scale of ngspice's
// at every 5 ns.
TEST_F(JfetJob, SwitchingTransientAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::string body = std::string("VDD 1 0 DC 10\nVIN 2 0 PULSE(-4 0 20n 5n 5n 200n 500n)\nRG 2 3 20k\n") +
                           "RL 1 4 2.2k\nJ1 4 3 0 JN\n" + kModelN + "\n";
  OutputPointRecorder<SolutionPoint> recorder({OUTPUT_TRANSIENT}, NamedNodeVoltages({"4"}));
  const int result = RunJob("switch\n" + body + ".TRAN 1n 600n 0 0.5n\n.END\n");
  const std::vector<SolutionPoint> points = recorder.Take();
  ASSERT_EQ(result, 0) << listing_;
  ASSERT_GT(points.size(), 100u) << listing_;

  const std::string theirs = "switch\n" + body +
                             ".control\ntran 1n 600n 0 0.5n\nlinearize v(4)\nset wr_singlescale\n"
                             "wrdata tr.txt v(4)\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  const std::vector<std::pair<double, double>> wave = ReadColumns("tr.txt");
  ASSERT_GT(wave.size(), 500u) << run.output;
  const auto at = [&](double t) {
    for (size_t k = 1; k < points.size(); ++k)
      if (points[k].x >= t) {
        const SolutionPoint& a = points[k - 1];
        const SolutionPoint& b = points[k];
        const double f = b.x > a.x ? (t - a.x) / (b.x - a.x) : 1.0;
        return a.v[0] + f * (b.v[0] - a.v[0]);
      }
    return points.back().v[0];
  };
  double swing = 0, lo = 10, hi = 0;
  for (size_t k = 5; k < wave.size(); k += 5) {
    const auto& [t, want] = wave[k];
    lo = std::min(lo, want);
    hi = std::max(hi, want);
    EXPECT_NEAR(at(t), want, 0.1) << "t = " << t;
  }
  swing = hi - lo;
  EXPECT_GT(swing, 5) << "the switch switches";
}

// With the job option s, the derivative check over the converged point of
// N and P stages (saturation with impact ionisation and recombination,
// an inverted device, a forward-biased gate) lists no mismatch.
int gDerivativeChecks = 0;
void DerivativeCheckAtPoint(int kind, double) {
  if (kind != OUTPUT_DC_SWEEP || PrevSolution == nullptr) return;
  ++gDerivativeChecks;
  DerivativeCheck(SOLVE_DC_SWEEP);
}

TEST_F(JfetJob, DerivativeCheckMatchesEveryEntry) {
  const std::string lines =
      "VDD 1 0 DC 12\nRD 1 3 2.2k\nRG 2 0 1MEG\nRS 4 0 680\nJ1 3 2 4 JA\n"
      "VSS 5 0 DC -9\nRD2 5 6 1.5k\nJ2 6 0 7 JB\nRS2 7 0 330\n"
      "VI 8 0 DC -3\nRI 8 9 470\nJ3 9 10 0 JA\nIG 0 10 DC 50u\n"
      ".MODEL JA NJF(VTO=-2 BETA=1.3e-3 LAMBDA=0.02 ALPHA=2e-3 VK=4 ISR=1e-12 NR=2 N=1.2 RD=10 RS=8)\n"
      ".MODEL JB PJF(VTO=-1.5 BETA=1e-3 LAMBDA=0.03 ALPHA=1e-3 VK=2 RD=5 RS=5)\n"
      ".DC VDD LIST 12\n.END\n";
  keepOptions_ = true;
  RunOptionsReset();
  g_runOptions.s = true;
  gDerivativeChecks = 0;
  gOutputObserver.point = DerivativeCheckAtPoint;
  const int result = RunJob("derivatives\n" + lines);
  gOutputObserver = OutputObserver();
  ASSERT_EQ(result, 0) << listing_;
  EXPECT_EQ(gDerivativeChecks, 1);
  EXPECT_TRUE(Has("\n    All matrix entries matched calculated derivatives\n")) << listing_;
  EXPECT_FALSE(Has("did not match calculated derivatives")) << listing_;
  Finish();
  keepOptions_ = false;
}

// Noise of the common-source stage (RD, RS thermal noise, channel noise,
// flicker noise): output and equivalent input noise within 1 % of ngspice's
// .noise at every frequency.
class JfetNoiseJob : public actest::AcJob {};
TEST_F(JfetNoiseJob, CommonSourceNoiseAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const bool n : {true, false}) {
    SCOPED_TRACE(n ? "NJF" : "PJF");
    std::vector<std::string> circuit = StageLines(n);
    const std::string model = n ? kModelN : kModelP;
    const size_t cut = model.find('\n');
    circuit.push_back(model.substr(0, cut));
    circuit.push_back(model.substr(cut + 1));
    std::vector<std::string> ours = circuit;
    ours.push_back(".AC DEC 5 10 100MEG");
    ours.push_back(".NOISE V(3) VIN 35");  // the device tables at the first and the last frequency
    ASSERT_EQ(Analyze(ours), 0) << listing_;
    ASSERT_EQ(rec_.noise.size(), 36u) << listing_;
    EXPECT_EQ(Count(" **** JFET SQUARED NOISE VOLTAGES"), 2) << listing_;
    for (const char* source : {"\n RD   ", "\n RS   ", "\n ID   ", "\n FN   "})
      EXPECT_TRUE(Has(source)) << source;

    std::string theirs = "jfet noise\n";
    for (const std::string& l : circuit) theirs += l + "\n";
    theirs +=
        ".control\nset numdgt=10\nnoise v(3) VIN dec 5 10 100meg\nsetplot noise1\n"
        "print onoise_spectrum inoise_spectrum\n.endc\n.end\n";
    kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    const std::vector<std::vector<double>> want = kstv::testing::NgspiceTableRows(run.output, 3);
    ASSERT_EQ(want.size(), 36u) << run.output;
    for (size_t i = 0; i < want.size(); ++i) {
      const actest::NoisePoint& p = rec_.noise[i];
      EXPECT_NEAR(p.f, want[i][0], 1e-6 * want[i][0]);
      EXPECT_NEAR(p.outputNoise, want[i][1], 1e-2 * want[i][1]) << "f = " << p.f;
      EXPECT_NEAR(p.inputNoise, want[i][2], 1e-2 * want[i][2]) << "f = " << p.f;
    }
    Finish();
  }
}

}  // namespace jfet_test
}  // namespace
