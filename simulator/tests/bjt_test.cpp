// The bipolar transistor: its parameter table, the model check, the
// temperature update, the load and small-signal load evaluated directly,
// and whole jobs compared with ngspice.
//
// How expected values were obtained:
// - the model check and temperature update: the device equations written
//   out again in the test (noted at each test);
// - the load: its stamps must be the Jacobian of the currents it stamps.
//   The device's terminal currents are I = G V - rhs (G and rhs as stamped,
//   exact at the point of the load); their central differences over every
//   node voltage must reproduce G, and they must sum to zero. The
//   small-signal load's real parts must equal that G and its imaginary parts
//   omega times the central differences of the node charges that the
//   small-signal set-up stores. This covers the quasi-saturation region and
//   the substrate diode, which ngspice's transistor does not read alike;
//   their currents are also checked against the formulas at one point;
// - whole jobs: ngspice (Debian), an independent simulator, on the same
//   netlist, using only Gummel-Poon parameters both read the same way (IS,
//   BF, NF, VAF, IKF, ISE, NE, BR, NR, VAR, RB, RE, RC, CJE, VJE, MJE, CJC,
//   VJC, MJC, TF, TR, XTI, XTB, EG).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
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
#include "simulator/devices/bjt.h"
#include "simulator/devices/device_routines.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/device_harness.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/tests/node_tables.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace bjt_test {

using kstv::testing::AcNodePoint;
using kstv::testing::AllNodeVoltages;
using kstv::testing::ComplexNodeVoltage;
using kstv::testing::OutputPointRecorder;
using kstv::testing::ReadColumns;
using kstv::testing::SolutionPoint;
using kstv::testing::TempRule;
constexpr double kT27 = kstv::testing::kKelvin27;
constexpr double kVt27 = kstv::testing::kThermalVoltage27;

// --- parameter table ---------------------------------------------------------------------

TEST(BjtTable, NamesDefaultsRecordSizesAndSlots) {
  const ModelParamDesc* t = DevParamTable('Q');
  ASSERT_EQ(t, kBjtParams);
  const char* names[] = {"LEVEL", "*IS",  "EG",    "*BF",  "*NF",  "VAF",  "IKF",  "ISE",   "NE",   "*BR",
                         "*NR",   "VAR",  "IKR",   "ISC",  "NC",   "NK",   "ISS",  "NS",    "RB",   "RBM",
                         "IRB",   "RE",   "RC",    "CJE",  "VJE",  "MJE",  "CJC",  "VJC",   "MJC",  "XCJC",
                         "XCJC2", "CJS",  "VJS",   "MJS",  "FC",   "TF",   "XTF",  "VTF",   "ITF",  "PTF",
                         "TR",    "QCO",  "RCO",   "VO",   "GAMMA", "XTB", "XTI",  "TRB1",  "TRB2", "TRM1",
                         "TRM2",  "TRE1", "TRE2",  "TRC1", "TRC2", "KF",   "AF"};
  const float defaults[] = {1,    1e-16f, 1.11f, 100, 1,     0, 0, 0, 1.5f, 1, 1, 0, 0,      0, 2,
                            0.5f, 0,      1,     0,   0,     0, 0, 0, 0,    0.75f, 0.33f, 0, 0.75f, 0.33f, 1,
                            1,    0,      0.75f, 0,   0.5f,  0, 0, 0, 0,    0, 0, 0, 0, 10, 1e-11f,
                            0,    3,      0,     0,   0,     0, 0, 0, 0,    0, 0, 1};
  ASSERT_EQ(DevParamCount(t), 57);
  for (int i = 0; i < 57; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(t[i].name, names[i]);
    EXPECT_EQ(t[i].cell, i);
    EXPECT_EQ(t[i].defaultValue, defaults[i]);
  }
  for (const char* word : {"NPN", "PNP", "LPNP"}) {
    const ModelTypeDesc* type = ModelTypeFind(word);
    ASSERT_NE(type, nullptr) << word;
    EXPECT_EQ(type->params, kBjtParams);
    EXPECT_EQ(type->paramCount, 57);
    EXPECT_GE(type->recordSize, kBjtModelBytes);
  }
  EXPECT_EQ(DevParamModelBytes(t), kBjtModelBytes);
  EXPECT_GE(DeviceRecordLength('Q'), sizeof(BjtDevice));
  const ModelRec* tmpl = DevParamTemplate('Q');
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->cells[kBjtGAMMA].value, 1e-11f);
  EXPECT_EQ(tmpl->cells[kBjtVO].value, 10.0f);
  // The charges reach the time-step control once a model was checked.
  BjtRegisterIntegratedStates();
  EXPECT_NE(IntegratedStatesOf('Q'), nullptr);
}

// --- reader, model check ------------------------------------------------------------------

class BjtCircuit : public DeviceCircuitTest<'Q', BjtDevice> {
 protected:
  BjtCircuit() : DeviceCircuitTest("bjt") {}
};

// Working values of the check, worked by hand:
//   effective ISE = ISE IS when ISE >= 1; F1 = VJ (1 - (1 - FC)^(1 - M))/(1 - M)
//   (VJ (-ln(1 - FC)) for M = 1); td = TF PTF pi/180; vcrit = nvt ln(nvt/(sqrt2 IS)).
TEST_F(BjtCircuit, ModelCheckDerivesTheWorkingValues) {
  struct Case {
    const char* type;
    const char* params;
    int sign, lateral;
    double ise, isc, iss, rbm, fc, f1e, td, vcrit;
  };
  const double is16 = 1e-16f;
  const double vt = kVt27;
  const double vcrit16 = vt * std::log(vt / (std::sqrt(2.0) * is16));
  const double f1Default = 0.75f * (1 - std::pow(0.5, 1 - double(0.33f))) / (1 - double(0.33f));
  const Case cases[] = {
      {"NPN", "ISE=2 ISC=0.5 ISS=3", 1, 0, 2 * is16, 0.5, 3 * is16, 0, 0.5, f1Default, 0, vcrit16},
      {"PNP", "MJE=1 VJE=0.8 FC=1", -1, 0, 0, 0, 0, 0, 0.9999, 0.8 * -std::log(1 - 0.9999), 0, vcrit16},
      {"LPNP", "PTF=30 RB=100", -1, 1, 0, 0, 0, 100, 0.5, f1Default, 0, vcrit16},
      {"NPN", "TF=1n PTF=30 RB=100 RBM=20 NF=2", 1, 0, 0, 0, 0, 20, 0.5, f1Default, 1e-9 * 30 * M_PI / 180,
       2 * vt * std::log(2 * vt / (std::sqrt(2.0) * is16))},
      {"NPN", "IS=1", 1, 0, 0, 0, 0, 0, 0.5, f1Default, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.params);
    ReadChecked(std::string("V1 1 0 1\nR1 1 2 1k\nQ1 2 2 0 QX\n.MODEL QX ") + c.type + " " + c.params);
    BjtModelWork* w = BjtWork(Model("QX"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sign, c.sign);
    EXPECT_EQ(w->lateral, c.lateral);
    EXPECT_NEAR(w->ise, c.ise, 1e-7 * c.ise);
    EXPECT_NEAR(w->isc, c.isc, 1e-7 * c.isc);
    EXPECT_NEAR(w->iss, c.iss, 1e-7 * c.iss);
    EXPECT_NEAR(w->rbm, c.rbm, 1e-9);
    EXPECT_NEAR(w->fc, c.fc, 1e-7);
    EXPECT_NEAR(w->f1e, c.f1e, 1e-6);
    EXPECT_NEAR(w->td, c.td, 1e-16);
    EXPECT_NEAR(w->vcrit, c.vcrit, 1e-6);
    EXPECT_EQ(Count("ERROR"), 0) << listing_;
    EXPECT_EQ(Count("WARNING"), 0) << listing_;
    Finish();
  }
}

TEST_F(BjtCircuit, ModelCheckReportsBadValuesAndGoesOn) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nQ1 2 2 0 QA\nQ2 2 2 0 QB\n"
              ".MODEL QA NPN RB=10 RBM=50\n.MODEL QB NPN VJE=0 VJC=-1 VJS=0");
  EXPECT_EQ(Count("WARNING -- Minimum base resistance (RBM) is greater than total (RB)\nfor model QA.  RBM set to RB"),
            1)
      << listing_;
  EXPECT_NEAR(BjtWork(Model("QA"))->rbm, 10, 1e-9);
  EXPECT_EQ(Count("ERROR -- VJS must be greater than zero for model QB\n"), 1) << listing_;
  EXPECT_EQ(Count("ERROR -- VJE must be greater than zero for model QB\n"), 1) << listing_;
  EXPECT_EQ(Count("ERROR -- VJC must be greater than zero for model QB\n"), 1) << listing_;
  // The order of the three reports.
  EXPECT_LT(listing_.find("VJS must"), listing_.find("VJE must"));
  EXPECT_LT(listing_.find("VJE must"), listing_.find("VJC must"));
  bool found = false;
  for (const MsgItemRecord& m : MsgItemsSent())
    if (m.text.find("VJE must be greater") != std::string::npos) {
      found = true;
      EXPECT_EQ(m.module, "DEMODCHK");
    }
  EXPECT_TRUE(found);
}

TEST_F(BjtCircuit, InternalNodesOnlyBehindNonZeroResistances) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nQ1 2 2 0 Q0\nQ2 2 2 0 3 QR\nQ3 2 2 0 QE\nR3 3 0 1k\n"
              ".MODEL Q0 NPN\n.MODEL QR NPN RC=10 RCO=50 RB=100 RE=1\n.MODEL QE NPN RCO=50");
  BjtDevice* q1 = Device("Q1");
  BjtDevice* q2 = Device("Q2");
  BjtDevice* q3 = Device("Q3");
  ASSERT_TRUE(q1 && q2 && q3);
  EXPECT_EQ(q1->colPrime, q1->line.nodes[0]) << listing_;
  EXPECT_EQ(q1->colInner, q1->line.nodes[0]);
  EXPECT_EQ(q1->basePrime, q1->line.nodes[1]);
  EXPECT_EQ(q1->emitPrime, q1->line.nodes[2]);
  EXPECT_EQ(q1->line.substrate, 1) << "substrate at ground when not written";
  const int users = gVarCounts.userNodes;
  for (int n : {q2->colPrime, q2->colInner, q2->basePrime, q2->emitPrime}) EXPECT_GT(n, users);
  EXPECT_EQ(q2->colInner, q2->colPrime + 1);
  EXPECT_EQ(q2->basePrime, q2->colPrime + 2);
  EXPECT_EQ(q2->emitPrime, q2->colPrime + 3);
  // RCO without RC: C' is C, the epitaxial node is new.
  EXPECT_EQ(q3->colPrime, q3->line.nodes[0]);
  EXPECT_GT(q3->colInner, users);
}

// --- temperature update ------------------------------------------------------------------

// The rules written out again (x the temperature in kelvin; TempRule of the
// harness for vt, Eg, pbfact and the junctions):
//   IS(T) = IS exp(EG/vt(T) (r - 1)) r^XTI, ISE(T) = ISE exp(EG/(NE vt(T)) (r - 1)) r^(XTI/NE) / r^XTB,
//   BF(T) = BF r^XTB.
TEST_F(BjtCircuit, TemperatureUpdateMovesAndReportsTheValues) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nQ1 2 2 0 QT\n"
              ".MODEL QT NPN IS=2e-15 BF=150 BR=3 XTB=1.5 XTI=3.5 EG=1.2 ISE=1e-13 NE=1.8 ISC=1e-14 NC=2.2\n"
              "+ ISS=1e-15 NS=1.1 CJE=2p VJE=0.8 MJE=0.4 CJC=1p VJC=0.7 MJC=0.35 CJS=3p VJS=0.6 MJS=0.5\n"
              "+ RB=100 TRB1=0.002 RBM=20 TRM1=0.001 TRM2=1e-6 RE=2 TRE1=0.003 RC=10 TRC1=0.004 TRC2=2e-5");
  ModelRec* m = Model("QT");
  BjtModelWork* w = BjtWork(m);
  ASSERT_NE(w, nullptr);
  const double t0 = 300.15, t = 400.15, r = t / t0;
  const double eg = 1.2f, xti = 3.5f, xtb = 1.5f;
  const double vt = TempRule::Vt(t);
  const auto sat = [&](double is, double n) { return is * std::exp(eg / (n * vt) * (r - 1)) * std::pow(r, xti / n); };
  const double b = std::pow(r, xtb);
  const double f1e0 = w->f1e, fcvjc0 = w->fcvjc;
  TmpModReset();
  BjtTempUpdate(m, t0, t, 300.15);
  const double isT = sat(double(2e-15f), 1);
  EXPECT_NEAR(w->is / isT, 1, 1e-9);
  EXPECT_NEAR(w->bf / (150 * b), 1, 1e-9);
  EXPECT_NEAR(w->br / (3 * b), 1, 1e-9);
  EXPECT_NEAR(w->ise / (sat(double(1e-13f), double(1.8f)) / b), 1, 1e-9);
  EXPECT_NEAR(w->isc / (sat(double(1e-14f), double(2.2f)) / b), 1, 1e-9);
  EXPECT_NEAR(w->iss / (sat(double(1e-15f), double(1.1f)) / b), 1, 1e-9);
  EXPECT_NEAR(w->vcrit, vt * std::log(vt / (std::sqrt(2.0) * isT)), 1e-9);
  double vje = 0.8f, cje = 2e-12f, vjc = 0.7f, cjc = 1e-12f, vjs = 0.6f, cjs = 3e-12f;
  TempRule::Junction(&vje, &cje, double(0.4f), t0, t);
  TempRule::Junction(&vjc, &cjc, double(0.35f), t0, t);
  TempRule::Junction(&vjs, &cjs, 0.5, t0, t);
  EXPECT_NEAR(w->vje, vje, 1e-9);
  EXPECT_NEAR(w->cje / cje, 1, 1e-9);
  EXPECT_NEAR(w->vjc, vjc, 1e-9);
  EXPECT_NEAR(w->cjc / cjc, 1, 1e-9);
  EXPECT_NEAR(w->vjs, vjs, 1e-9);
  EXPECT_NEAR(w->cjs / cjs, 1, 1e-9);
  EXPECT_NEAR(w->f1e / f1e0, vje / double(0.8f), 1e-9);
  EXPECT_NEAR(w->fcvjc / fcvjc0, vjc / double(0.7f), 1e-9);
  // The coefficients are single precision in the cells.
  EXPECT_NEAR(w->rb, 100 * (1 + 0.002 * 100), 1e-4);
  EXPECT_NEAR(w->rbm, 20 * (1 + 0.001 * 100 + 1e-6 * 1e4), 1e-4);
  EXPECT_NEAR(1 / w->ge, 2 * (1 + 0.003 * 100), 1e-4);
  EXPECT_NEAR(1 / w->gc, 10 * (1 + 0.004 * 100 + 2e-5 * 1e4), 1e-4);
  // The report starts with BF, then ISE.
  const std::string names = TmpModNamesLine();
  EXPECT_EQ(names.find("BF"), 15u) << names;
  EXPECT_EQ(names.find("ISE"), 15u + 10) << names;
  EXPECT_EQ(Count("ERROR"), 0) << listing_;

  // Incremental: 127 C -> 77 C -> 27 C comes back to the nominal values.
  BjtTempUpdate(m, t, 350.15, 300.15);
  BjtTempUpdate(m, 350.15, t0, 300.15);
  EXPECT_NEAR(w->is / double(2e-15f), 1, 1e-12);
  EXPECT_NEAR(w->bf, 150, 1e-9);
  EXPECT_NEAR(w->ise / double(1e-13f), 1, 1e-12);
  EXPECT_NEAR(w->vje, double(0.8f), 1e-12);
  EXPECT_NEAR(w->cjc / double(1e-12f), 1, 1e-12);
  EXPECT_NEAR(w->rb, 100, 1e-9);
  EXPECT_NEAR(1 / w->gc, 10, 1e-9);
  EXPECT_NEAR(w->f1e, f1e0, 1e-12);
  TmpModReset();
}

// VJE = 0.2 at 127 C: 1.3331 * 0.2 + pbfact(400.15) < 0 (pbfact about -0.30 V).
TEST_F(BjtCircuit, NegativeJunctionValuesAfterAMoveAreReported) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nQ1 2 2 0 QT\n.MODEL QT NPN VJE=0.2 CJS=-1p");
  listing_.clear();
  TmpModReset();
  BjtTempUpdate(Model("QT"), 300.15, 400.15, 300.15);
  EXPECT_EQ(Count("ERROR -- Model QT has negative VJE\n"), 1) << listing_;
  EXPECT_EQ(Count("ERROR -- Model QT has negative CJS\n"), 1) << listing_;
  EXPECT_EQ(Count("ERROR"), 2) << listing_;
  EXPECT_LT(listing_.find("negative VJE"), listing_.find("negative CJS"));
  EXPECT_EQ(MsgItemsSent().back().module, "tmpupd");
  EXPECT_EQ(g_runFlags.stop, 1);
  TmpModReset();
}

// --- the load, evaluated directly ---------------------------------------------------------

// A transistor outside any circuit: C 2, B 3, E 4, S 5 and, when their
// resistances are given, C' 6, C'' 7, B' 8, E' 9. The cells and the
// solution are the fixture's arrays.
using kstv::testing::Matrix;

class BjtLoadTest : public kstv::testing::DeviceLoadTest<10> {
 protected:
  void SetUp() override {
    DeviceLoadTest::SetUp();
    CopyModelTemplate('Q', kBjtModelBytes);
    std::memset(static_cast<void*>(&dev_), 0, sizeof dev_);
    dev_.line.head.name = name_;
    dev_.line.nodes[0] = 2;
    dev_.line.nodes[1] = 3;
    dev_.line.nodes[2] = 4;
    dev_.line.substrate = 5;
    dev_.line.area = ParamValue{1.0, nullptr};
    dev_.line.ic[0] = ParamValue{NOT_GIVEN, nullptr};
    dev_.line.ic[1] = ParamValue{NOT_GIVEN, nullptr};
    dev_.model = model_;
    Params({});
  }

  // Model cells (others at their defaults), polarity, check and the nodes.
  void Params(const std::vector<std::pair<int, double>>& values, int polarity = 1) {
    const ModelRec* tmpl = DevParamTemplate('Q');
    for (int i = 0; i < kBjtParamCount; ++i) model_->cells[i].value = tmpl->cells[i].value;
    for (const auto& [k, v] : values) model_->cells[k].value = static_cast<float>(v);
    model_->polarity = polarity;
    BjtCheckModel(model_);
    const BjtModelWork* w = BjtWork(model_);
    ASSERT_NE(w, nullptr);
    const auto given = [&](int k) { return BjtParamValue(model_, k) != 0.0; };
    dev_.colPrime = given(kBjtRC) ? 6 : 2;
    dev_.colInner = given(kBjtRCO) ? 7 : dev_.colPrime;
    dev_.basePrime = given(kBjtRB) ? 8 : 3;
    dev_.emitPrime = given(kBjtRE) ? 9 : 4;
    for (int k = 0; k < kBjtCellCount; ++k) {
      bool present = true;
      if (k == kQcCB || k == kQcBC) present = w->xcjc2 < 1;
      if (k == kQcCppB || k == kQcBCpp) present = !(w->xcjc2 < 1) && w->xcjc < 1;
      if (k == kQcBpCp) present = BjtParamValue(model_, kBjtQCO) > 0;
      dev_.cell[k] = present ? cells_[k] : nullptr;
    }
    for (int k = 0; k < kBjtRhsCount; ++k) dev_.rhs[k] = rhs_[k];
  }
  const BjtModelWork* W() { return BjtWork(model_); }
  BjtState& Slot(int k) { return dev_.state[(CurStateSlot - k + 4) & 3]; }
  void Fill(double v) {
    for (auto& c : cells_) c[0] = c[1] = v;
    for (auto& c : rhs_) c[0] = c[1] = v;
  }

  // The junction voltages the load will form from a solution.
  void StateFromSolution(const std::vector<double>& v) {
    const double s = W()->sign;
    BjtState& st = Slot(0);
    const int c = 2, b = 3, sub = 5, cp = dev_.colPrime, cpp = dev_.colInner, bp = dev_.basePrime, ep = dev_.emitPrime;
    st.v[kBjtVbe] = s * (v[bp] - v[ep]);
    st.v[kBjtVbc] = s * (v[bp] - v[cpp]);
    st.v[kBjtVbcx] = s * (v[bp] - v[cp]);
    st.v[kBjtVsub] = W()->lateral ? s * (v[bp] - v[sub]) : s * (v[sub] - v[cpp]);
    st.v[kBjtVbx] = s * (v[b] - v[cpp]);
    st.v[kBjtVbce] = s * (v[b] - v[c]);
  }
  // A load at the solution v without limiting or bypass (the stored
  // voltages are v's own); returns the load's result.
  int Eval(const std::vector<double>& v, int analysis = SOLVE_BIAS, int mode = LOAD_FLOAT) {
    SetSolution(v);
    StateFromSolution(v);
    Fill(0);
    return BjtLoad(&dev_.line.head, analysis, mode, 1, kT27);
  }
  // The dense matrix and right-hand side the cells add up to.
  void Assemble(Matrix* g, std::vector<double>* rhs, int part = 0) {
    AssembleStamps(
        kBjtCellCount,
        [&](int k) {
          return kstv::testing::StampAt{dev_.cell[k], BjtNodeOf(&dev_, kBjtCellNodes[k][0]),
                                        BjtNodeOf(&dev_, kBjtCellNodes[k][1])};
        },
        kBjtRhsCount, [&](int k) { return kstv::testing::StampAt{rhs_[k], BjtNodeOf(&dev_, kBjtRhsNodes[k]), 0}; },
        part, g, rhs);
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
    const double* st = Slot(0).v;
    std::vector<double> q(kN, 0.0);
    const int c = 2, b = 3, sub = 5, cp = dev_.colPrime, cpp = dev_.colInner, bp = dev_.basePrime, ep = dev_.emitPrime;
    q[bp] += s * (st[kBjtQbe] + st[kBjtQbc] + st[kBjtQox]);
    q[ep] -= s * st[kBjtQbe];
    q[cpp] -= s * st[kBjtQbc];
    q[cp] -= s * st[kBjtQox];
    if (W()->lateral) {
      q[bp] += s * st[kBjtQsub];
      q[sub] -= s * st[kBjtQsub];
    } else {
      q[sub] += s * st[kBjtQsub];
      q[cpp] -= s * st[kBjtQsub];
    }
    q[b] += s * (st[kBjtQbx] + st[kBjtQbce]);
    q[cpp] -= s * st[kBjtQbx];
    q[c] -= s * st[kBjtQbce];
    return q;
  }

  char name_[3] = {'Q', '1', 0};
  double cells_[kBjtCellCount][2] = {};
  double rhs_[kBjtRhsCount][2] = {};
  BjtDevice dev_;
};

// Node voltages for a bias: V(C), V(B), V(E), V(S), then the internal
// nodes a little apart from their terminals.
std::vector<double> Bias(double vc, double vb, double ve, double vs, double dc = 0.01, double dcc = 0.02,
                         double db = -0.005, double de = 0.003) {
  std::vector<double> v(BjtLoadTest::kN, 0.0);
  v[2] = vc;
  v[3] = vb;
  v[4] = ve;
  v[5] = vs;
  v[6] = vc - dc;
  v[7] = vc - dcc;
  v[8] = vb + db;
  v[9] = ve + de;
  return v;
}

using kstv::testing::LoadCase;

const std::vector<LoadCase>& LoadCases() {
  static const std::vector<LoadCase> cases = {
      {"plain NPN", {{kBjtIS, 1e-15}, {kBjtBF, 80}}, 1, {Bias(3, 0.7, 0, 0), Bias(0.1, 0.75, 0, 0)}},
      {"Early, knees, leakage, resistances",
       {{kBjtIS, 1e-15}, {kBjtVAF, 50}, {kBjtVAR, 8}, {kBjtIKF, 5e-3}, {kBjtIKR, 1e-3}, {kBjtISE, 1e-13},
        {kBjtNE, 1.7}, {kBjtISC, 1e-14}, {kBjtNC, 1.9}, {kBjtNF, 1.05}, {kBjtNR, 1.1}, {kBjtRB, 50},
        {kBjtRE, 2}, {kBjtRC, 10}, {kBjtNK, 0.6}},
       1,
       {Bias(3, 0.72, 0, 0), Bias(0.2, 0.8, 0, 0), Bias(-1, -0.5, 0, 0), Bias(0, -2, 0, 0)}},
      {"PNP", {{kBjtIS, 1e-15}, {kBjtVAF, 30}, {kBjtIKF, 1e-2}, {kBjtRB, 20}, {kBjtRE, 1}, {kBjtRC, 5}},
       -1,
       {Bias(-3, -0.7, 0, -5), Bias(-0.1, -0.75, 0, -5)}},
      {"quasi-saturation",
       {{kBjtIS, 1e-15}, {kBjtRCO, 200}, {kBjtQCO, 1e-11}, {kBjtVO, 3}, {kBjtGAMMA, 1e-10}, {kBjtRC, 5},
        {kBjtVAF, 40}},
       1,
       {Bias(2, 0.75, 0, 0, 0.01, 0.5), Bias(0.5, 0.78, 0, 0, 0.01, 0.45), Bias(1, 0.7, 0, 0, 0.01, 0.3)}},
      {"substrate diode, vertical",
       {{kBjtIS, 1e-15}, {kBjtISS, 1e-14}, {kBjtNS, 1.2}, {kBjtRC, 5}},
       1,
       {Bias(-0.6, 0.1, 0, 0), Bias(1, 0.6, 0, 0)}},
      {"substrate diode, lateral",
       {{kBjtIS, 1e-15}, {kBjtISS, 1e-14}, {kBjtRB, 30}},
       -2,
       {Bias(-2, -0.7, 0, 0), Bias(-2, -0.7, 0, -1.3)}},
  };
  return cases;
}

TEST_F(BjtLoadTest, StampsAreTheJacobianOfTheStampedCurrents) {
  for (const LoadCase& c : LoadCases()) {
    Params(c.params, c.polarity);
    for (const std::vector<double>& v : c.points) {
      SCOPED_TRACE(std::string(c.what) + " at C " + std::to_string(v[2]) + " B " + std::to_string(v[3]));
      Matrix g;
      const std::vector<double> i = Currents(v, SOLVE_BIAS, &g);
      double sum = 0, big = 0;
      for (double x : i) sum += x, big = std::max(big, std::fabs(x));
      EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
      const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u); });
      ExpectClose(g, d, 2e-5, "G");
    }
  }
}

// The same through a backward-Euler time point: the charges' currents and
// conductances (and the excess-phase filter) included.
TEST_F(BjtLoadTest, TransientStampsAreTheJacobianOfTheIntegratedCurrents) {
  std::vector<LoadCase> cases = LoadCases();
  cases.push_back({"all charges",
                   {{kBjtIS, 1e-15}, {kBjtTF, 0.3e-9}, {kBjtXTF, 2}, {kBjtVTF, 4}, {kBjtITF, 0.02}, {kBjtPTF, 40},
                    {kBjtTR, 5e-9}, {kBjtCJE, 1e-12}, {kBjtCJC, 0.8e-12}, {kBjtXCJC, 0.6}, {kBjtCJS, 2e-12},
                    {kBjtMJS, 0.4}, {kBjtVAF, 40}, {kBjtIKF, 0.01}, {kBjtRB, 40}, {kBjtRC, 5}, {kBjtRE, 1}},
                   1,
                   {Bias(3, 0.72, 0, -1), Bias(0.1, 0.78, 0, -1)}});
  cases.push_back({"split CJC, lateral substrate",
                   {{kBjtIS, 1e-15}, {kBjtTF, 1e-9}, {kBjtCJC, 1e-12}, {kBjtXCJC2, 0.5}, {kBjtCJS, 2e-12},
                    {kBjtRB, 40}, {kBjtRC, 5}},
                   -2,
                   {Bias(-3, -0.72, 0, 0.2)}});
  cases.push_back({"epitaxial charges",
                   {{kBjtIS, 1e-15}, {kBjtRCO, 200}, {kBjtQCO, 1e-11}, {kBjtGAMMA, 1e-10}, {kBjtTF, 1e-9},
                    {kBjtCJC, 1e-12}},
                   1,
                   {Bias(0.5, 0.78, 0, 0, 0.01, 0.45)}});
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  SetIntegCoefs(1, INTEG_TRAPEZOIDAL);  // order 1: backward Euler
  for (const LoadCase& c : cases) {
    Params(c.params, c.polarity);
    for (const std::vector<double>& v : c.points) {
      SCOPED_TRACE(std::string(c.what) + " at C " + std::to_string(v[2]) + " B " + std::to_string(v[3]));
      // History: the charges of a nearby earlier point, and the filter.
      std::vector<double> before = v;
      for (double& x : before) x *= 0.97;
      Eval(before, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      for (int k = 0; k < kBjtStateCount; ++k) Slot(1).v[k] = Slot(2).v[k] = Slot(0).v[k];
      Slot(1).v[kBjtExcessPhase] = 1e-3;
      Slot(2).v[kBjtExcessPhase] = 0.8e-3;
      Matrix g;
      const std::vector<double> i = Currents(v, SOLVE_TRAN_POINT, &g);
      double sum = 0, big = 0;
      for (double x : i) sum += x, big = std::max(big, std::fabs(x));
      EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
      const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u, SOLVE_TRAN_POINT); });
      ExpectClose(g, d, 2e-5, "G");
    }
  }
}

// The small-signal load: real parts the DC Jacobian, imaginary parts omega
// times the capacitance matrix of the stored charges.
TEST_F(BjtLoadTest, SmallSignalLoadMatchesDifferencesOfTheDcLoad) {
  std::vector<LoadCase> cases = LoadCases();
  cases.push_back({"all charges",
                   {{kBjtIS, 1e-15}, {kBjtTF, 0.3e-9}, {kBjtXTF, 2}, {kBjtVTF, 4}, {kBjtITF, 0.02}, {kBjtTR, 5e-9},
                    {kBjtCJE, 1e-12}, {kBjtCJC, 0.8e-12}, {kBjtXCJC, 0.6}, {kBjtCJS, 2e-12}, {kBjtMJS, 0.4},
                    {kBjtVAF, 40}, {kBjtIKF, 0.01}, {kBjtRB, 40}, {kBjtRC, 5}, {kBjtRE, 1}},
                   1,
                   {Bias(3, 0.72, 0, -1), Bias(0.1, 0.78, 0, -1), Bias(3, 0.5, 0, 0.3)}});
  cases.push_back({"split CJC, lateral substrate",
                   {{kBjtIS, 1e-15}, {kBjtTF, 1e-9}, {kBjtCJC, 1e-12}, {kBjtXCJC2, 0.5}, {kBjtCJS, 2e-12},
                    {kBjtRB, 40}, {kBjtRC, 5}},
                   -2,
                   {Bias(-3, -0.72, 0, 0.2)}});
  cases.push_back({"epitaxial charges",
                   {{kBjtIS, 1e-15}, {kBjtRCO, 200}, {kBjtQCO, 1e-11}, {kBjtGAMMA, 1e-10}, {kBjtCJC, 1e-12}},
                   1,
                   {Bias(0.5, 0.78, 0, 0, 0.01, 0.45)}});
  const double omega = 2 * M_PI * 1e7;
  for (const LoadCase& c : cases) {
    Params(c.params, c.polarity);
    for (const std::vector<double>& v : c.points) {
      SCOPED_TRACE(std::string(c.what) + " at C " + std::to_string(v[2]) + " B " + std::to_string(v[3]));
      Matrix gdc;
      std::vector<double> unused;
      Eval(v);
      Assemble(&gdc, &unused);
      const Matrix cap = Differences(v, [&](const std::vector<double>& u) { return Charges(u); });
      Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      Fill(0);
      BjtAcLoad(&dev_.line.head, omega);
      Matrix re, im;
      Assemble(&re, &unused, 0);
      Assemble(&im, &unused, 1);
      ExpectClose(re, gdc, 1e-12, "re");
      for (auto& row : im)
        for (double& x : row) x /= omega;
      if (Scale(cap) > 0) ExpectClose(im, cap, 2e-5, "im/omega");
      for (const auto& r : rhs_) EXPECT_EQ(r[0], 0.0) << "no right-hand side in the small-signal load";
    }
  }
}

// Excess phase in the small-signal load: gm turns by omega td.
TEST_F(BjtLoadTest, ExcessPhaseRotatesTheTransconductance) {
  Params({{kBjtIS, 1e-15}, {kBjtTF, 1e-9}, {kBjtPTF, 45}, {kBjtVAF, 20}});
  const std::vector<double> v = Bias(3, 0.72, 0, 0);
  Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
  const double gm = dev_.gm, go = dev_.go;
  const double omega = 1e8, td = W()->td;
  ASSERT_NEAR(td, 1e-9 * M_PI / 4, 1e-15);
  BjtAcLoad(&dev_.line.head, omega);
  const double gmx = (go + gm) * std::cos(omega * td) - go, xgm = -(go + gm) * std::sin(omega * td);
  EXPECT_DOUBLE_EQ(cells_[kQcCppEp][0], -go - gmx);
  EXPECT_DOUBLE_EQ(cells_[kQcCppEp][1], -xgm);
  EXPECT_DOUBLE_EQ(cells_[kQcEpEp][0], gmx + go + dev_.gpi);
  EXPECT_DOUBLE_EQ(cells_[kQcEpEp][1], omega * dev_.capbe + xgm);
}

// Currents at single points written out from the equations.
TEST_F(BjtLoadTest, CurrentsOfTheRegionsAtChosenPoints) {
  const double vt = kVt27, gmin = 1e-12;
  // Both junctions below -10 NF vt: cbe = GMIN vbe - IS, no exponential.
  Params({{kBjtIS, 2e-15}, {kBjtBF, 50}, {kBjtBR, 2}});
  Eval(Bias(0.5, -1, 0, 0, 0, 0, 0, 0));
  const double is = 2e-15f;
  EXPECT_DOUBLE_EQ(dev_.cb, (gmin * -1 - is) / 50 + (gmin * -1.5 - is) / 2);
  EXPECT_DOUBLE_EQ(dev_.gpi, gmin / 50);
  // Forward active without Early effect: cc = IS (e^(vbe/vt) - 1) + GMIN vbe - cbc/qb - cbc/BR.
  Eval(Bias(3, 0.7, 0, 0, 0, 0, 0, 0));
  const double cbe = is * (std::exp(0.7 / vt) - 1) + gmin * 0.7;
  const double cbc = gmin * -2.3 - is;
  EXPECT_NEAR(dev_.cc, cbe - cbc - cbc / 2, 1e-12 * cbe);

  // Quasi-saturation: Iepi from the Kull form, vbc = 0.65, vbcx = 0.2.
  Params({{kBjtIS, 1e-15}, {kBjtRCO, 100}, {kBjtVO, 2}, {kBjtGAMMA, 1e-9}});
  std::vector<double> v = Bias(1, 0.8, 0, 0, 0, 0, 0, 0);
  v[7] = 0.15;  // C''
  v[2] = 0.6;   // C = C'
  Eval(v);
  {
    const double gamma = 1e-9f, vo = 2, r = 100;
    const double kc = gamma * std::exp(0.65 / vt), kx = gamma * std::exp(0.2 / vt);
    const double qc = std::sqrt(1 + kc) - 1, qx = std::sqrt(1 + kx) - 1;
    const double dv = 0.45;
    const double iepi = vo * (vt * (qc - qx - std::log((qc + 2) / (qx + 2))) + dv) / (r * (dv + vo));
    EXPECT_NEAR(dev_.iepi, iepi, 1e-9 * std::fabs(iepi));
    EXPECT_GT(dev_.iepi, 0) << "flows from C' into C''";
  }
  // Equal voltages at both ends: no current, the equal-voltage slopes.
  v[7] = v[2];
  Eval(v);
  EXPECT_EQ(dev_.iepi, 0.0);
  EXPECT_DOUBLE_EQ(dev_.dIepiDvbcx, -dev_.dIepiDvbc);

  // Substrate diode of a vertical NPN: S at 0.5 V above C''.
  Params({{kBjtISS, 1e-14}, {kBjtNS, 1.2}});
  Eval(Bias(-0.5, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_NEAR(dev_.csub, 1e-14f * (std::exp(0.5 / (double(1.2f) * vt)) - 1) + gmin * 0.5, 1e-9 * dev_.csub);

  // IRB with a tiny base current: the full RB.
  Params({{kBjtRB, 100}, {kBjtRBM, 10}, {kBjtIRB, 1}});
  Eval(Bias(1, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_DOUBLE_EQ(dev_.gx, 1.0 / 100);
  // RBM alone: RB falls with qb (1 without knees): (RB - RBM)/qb + RBM = RB.
  Params({{kBjtRB, 100}, {kBjtRBM, 10}, {kBjtIKF, 1e-4}});
  Eval(Bias(1, 0.75, 0, 0, 0, 0, 0, 0));
  EXPECT_GT(dev_.gx, 1.0 / 100);
  EXPECT_LT(dev_.gx, 1.0 / 10);
}

TEST_F(BjtLoadTest, InitialisationModesChooseTheJunctionVoltages) {
  Params({{kBjtIS, 1e-15}});
  const double vcrit = W()->vcrit;
  std::vector<double> v = Bias(2, 0.6, 0, 0, 0, 0, 0, 0);
  SetSolution(v);
  for (BjtState& s : dev_.state) std::memset(&s, 0, sizeof s);
  BjtLoad(&dev_.line.head, SOLVE_BIAS, LOAD_JUNCTION, 1, kT27);
  EXPECT_EQ(Slot(0).v[kBjtVbe], vcrit);
  EXPECT_EQ(Slot(0).v[kBjtVbc], 0.0);
  dev_.line.off = 1;
  BjtLoad(&dev_.line.head, SOLVE_BIAS, LOAD_JUNCTION, 1, kT27);
  EXPECT_EQ(Slot(0).v[kBjtVbe], 0.0);
  BjtLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FIX, 1, kT27);
  EXPECT_EQ(Slot(0).v[kBjtVbe], 0.0);
  EXPECT_EQ(Slot(0).v[kBjtVbc], 0.0);
  dev_.line.off = 0;
  // LOAD_FIX without OFF is an ordinary iteration (limited from 0 V).
  BjtLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FIX, 1, kT27);
  EXPECT_DOUBLE_EQ(Slot(0).v[kBjtVbe], 0.6);
  // UIC: the device's IC values.
  dev_.line.ic[0].value = 0.65;
  dev_.line.ic[1].value = 4;
  gTranCtx.NOSOLV = 1;
  BjtLoad(&dev_.line.head, SOLVE_TRAN_BIAS, LOAD_JUNCTION, 1, kT27);
  EXPECT_EQ(Slot(0).v[kBjtVbe], 0.65);
  EXPECT_EQ(Slot(0).v[kBjtVbc], 0.65 - 4);
  EXPECT_EQ(Slot(0).v[kBjtVbx], 0.65 - 4);
  EXPECT_EQ(Slot(0).v[kBjtVbce], 0.6 - 2) << "vbce from the solution";
}

TEST_F(BjtLoadTest, BypassLeavesEverythingAndLimitingIsReported) {
  Params({{kBjtIS, 1e-15}, {kBjtRB, 10}});
  const std::vector<double> v = Bias(3, 0.7, 0, 0);
  Eval(v);
  // The same voltages again: converged; then with fullLoad 0 bypassed.
  EXPECT_EQ(BjtLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, kT27), 0);
  Fill(99);
  const double cc = dev_.cc;
  const BjtState before = Slot(0);
  EXPECT_EQ(BjtLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 0, kT27), 0);
  for (const auto& c : cells_) EXPECT_EQ(c[0], 99);
  for (const auto& c : rhs_) EXPECT_EQ(c[0], 99);
  EXPECT_EQ(dev_.cc, cc);
  EXPECT_EQ(std::memcmp(&before, &Slot(0), sizeof before), 0);
  // A jump of vbe from 0 to 3 V is cut by the junction rule.
  for (BjtState& s : dev_.state) std::memset(&s, 0, sizeof s);
  std::vector<double> hard = Bias(5, 3, 0, 0, 0, 0, 0, 0);
  SetSolution(hard);
  EXPECT_EQ(BjtLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, kT27), 1);
  EXPECT_DOUBLE_EQ(Slot(0).v[kBjtVbe], kVt27 * std::log(3 / kVt27));
}

// A zero junction potential aborts the run at the first charge computation,
// naming the device: VJE and VJC in the depletion form, VJS in the
// substrate form.
// The six noise sources, each a current density times the squared adjoint
// voltage across its own node pair. With a unit adjoint voltage on one node
// at a time (real part, then imaginary part) a source answers exactly when
// its pair holds that node, and then with its density, worked by hand:
// 4kT G for the resistances (G the load's base conductance for RB, 1/RC and
// 1/RE times the area for RC and RE), 2q |I| for the base and collector shot
// noise, KF |IB|^AF / f for the flicker noise. RC's noise lies across RC
// itself (C to C'), not across the epitaxial region behind it.
TEST_F(BjtLoadTest, NoiseSourcesSitAcrossTheirOwnNodePairs) {
  const double fourKT = 4.0 * kT27 * kBoltzmannOverQ * kElectronCharge;
  constexpr double kF = 1e3;
  // KF and AF as the model cells hold them (single precision).
  const double kf = static_cast<float>(1e-12), af = static_cast<float>(1.3);
  Params({{kBjtIS, 1e-15}, {kBjtRB, 50}, {kBjtRC, 10}, {kBjtRE, 2}, {kBjtRCO, 200}, {kBjtQCO, 1e-11},
          {kBjtKF, 1e-12}, {kBjtAF, 1.3}});
  dev_.line.area.value = 2.0;
  Eval(Bias(3, 0.75, 0, 0));
  ASSERT_GT(dev_.cb, 0.0);
  ASSERT_GT(dev_.cc, 0.0);
  ASSERT_GT(dev_.gx, 0.0);
  const double density[6] = {fourKT * dev_.gx,           fourKT * W()->gc * 2.0,
                             fourKT * W()->ge * 2.0,     2.0 * kElectronCharge * dev_.cb,
                             2.0 * kElectronCharge * dev_.cc,         kf * std::pow(dev_.cb, af) / kF};
  // C 2, B 3, E 4, C' 6, C'' 7, B' 8, E' 9.
  const std::vector<std::vector<int>> pairs = {{3, 8}, {2, 6}, {4, 9}, {8, 9}, {7, 9}, {8, 9}};
  const auto noiseWith = [&](int node, bool imaginary) {
    std::fill(std::begin(solution_), std::end(solution_), 0.0);
    std::fill(std::begin(imag_), std::end(imag_), 0.0);
    (imaginary ? imag_ : solution_)[node] = 1.0;
    std::vector<double> out(6, -1.0);
    double total = -1.0;
    double* cells[kDevNoiseSources] = {&out[0], &out[1], &out[2], &out[3], &out[4], &out[5]};
    BjtNoise(&dev_.line.head, kT27, kF, &total, cells);
    double sum = 0;
    for (double x : out) sum += x;
    EXPECT_DOUBLE_EQ(total, sum);
    return out;
  };
  for (int node = 2; node < kN; ++node) {
    for (bool imaginary : {false, true}) {
      SCOPED_TRACE("node " + std::to_string(node) + (imaginary ? " imaginary" : " real"));
      const std::vector<double> out = noiseWith(node, imaginary);
      for (int i = 0; i < 6; ++i) {
        const bool across = pairs[i][0] == node || pairs[i][1] == node;
        EXPECT_NEAR(out[i], across ? density[i] : 0.0, 1e-12 * density[i]) << "source " << i;
      }
    }
  }
  // Without current the shot and flicker noise take 1e-20 A; KF = 0 gives
  // no flicker noise.
  Eval(Bias(0, 0, 0, 0, 0, 0, 0, 0));
  std::vector<double> out = noiseWith(8, false);
  EXPECT_NEAR(out[3], 2.0 * kElectronCharge * 1e-20, 1e-12 * 2.0 * kElectronCharge * 1e-20);
  EXPECT_NEAR(out[5], kf * std::pow(1e-20, af) / kF, 1e-12 * kf * std::pow(1e-20, af) / kF);
  out = noiseWith(9, false);
  EXPECT_NEAR(out[4], 2.0 * kElectronCharge * 1e-20, 1e-12 * 2.0 * kElectronCharge * 1e-20);
  Params({{kBjtIS, 1e-15}, {kBjtRB, 50}});
  Eval(Bias(3, 0.75, 0, 0));
  out = noiseWith(8, false);
  EXPECT_GT(out[3], 0.0);
  EXPECT_EQ(out[5], 0.0);
}

class BjtAbort : public CircuitRunTest {};
TEST_F(BjtAbort, ZeroJunctionPotentialAbortsAtTheChargeComputation) {
  struct Case {
    int param;
    const char* message;
  };
  const Case cases[] = {{kBjtVJE, "PNJCHG:  divide by zero in QBAD"},
                        {kBjtVJC, "PNJCHG:  divide by zero in QBAD"},
                        {kBjtVJS, "PNJCHG0:  divide by zero in QBAD"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    listing_.clear();
    OpenRun("abort\nV1 1 0 1\n.END\n");
    std::vector<unsigned char> bytes(kBjtModelBytes);
    auto* model = reinterpret_cast<ModelRec*>(bytes.data());
    std::memcpy(static_cast<void*>(model), DevParamTemplate('Q'), kBjtModelBytes);
    model->polarity = 1;
    model->cells[c.param].value = 0;
    BjtCheckModel(model);
    BjtDevice dev;
    std::memset(static_cast<void*>(&dev), 0, sizeof dev);
    char name[] = "QBAD";
    double cells[kBjtCellCount][2] = {};
    double rhs[kBjtRhsCount][2] = {};
    dev.line.head.name = name;
    dev.line.nodes[0] = 2;
    dev.line.nodes[1] = 3;
    dev.line.nodes[2] = 1;
    dev.line.substrate = 1;
    dev.line.area.value = 1;
    dev.model = model;
    dev.colPrime = dev.colInner = 2;
    dev.basePrime = 3;
    dev.emitPrime = 1;
    for (int k = 0; k < kBjtCellCount; ++k) dev.cell[k] = cells[k];
    for (int k = 0; k < kBjtRhsCount; ++k) dev.rhs[k] = rhs[k];
    ASSERT_EQ(PrevSolutionAlloc(3, 0), 1);
    EXPECT_FALSE(Try([&] { BjtLoad(&dev.line.head, SOLVE_BIAS, LOAD_SMALL_SIGNAL, 1, kT27); }));
    EXPECT_NE(listing_.find(c.message), std::string::npos) << listing_;
    EXPECT_EQ(PrevSolution, nullptr) << "the abort frees the solution";
    Finish();
  }
}

// --- whole jobs against ngspice -----------------------------------------------------------

class BjtJob : public AnalysisJobTest {
 protected:
  int Analyze(const std::string& text) { return RunJob(text); }
};

// The model both simulators read alike.
const char* kModelN =
    ".MODEL QN NPN(IS=1e-15 BF=120 NF=1 VAF=60 IKF=0.05 ISE=5e-14 NE=1.6 BR=4 NR=1 VAR=12\n"
    "+ RB=50 RE=1 RC=10 CJE=2p VJE=0.75 MJE=0.33 CJC=1p VJC=0.7 MJC=0.4 TF=0.4n TR=20n XTI=3 XTB=1.5 EG=1.11)";
const char* kModelP =
    ".MODEL QP PNP(IS=2e-15 BF=60 NF=1 VAF=40 IKF=0.02 ISE=2e-14 NE=1.5 BR=2 RB=80 RE=2 RC=15\n"
    "+ CJE=3p CJC=2p TF=1n XTI=3 XTB=1.2 EG=1.11)";

const char* kModelQuasi = ".MODEL QQ NPN(IS=1e-15 BF=100 RC=2 RCO=400 QCO=1e-11 VO=5 GAMMA=1e-10 ISS=1e-15 NS=1.1)";

// Common-emitter stages (divider bias, emitter degeneration); node voltages
// within 0.5 % of ngspice's .op (0.05 % in practice), NPN and PNP, at 27 C
// and at 100 C (.TEMP: IS and BF move per XTI, XTB and EG).
TEST_F(BjtJob, CommonEmitterBiasPointsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  struct Case {
    const char* what;
    std::string body;
    std::string temp;
    std::vector<std::string> nodes;
  };
  const std::string npn = std::string("VCC 1 0 DC 12\nR1 1 2 47k\nR2 2 0 10k\nRC 1 3 4.7k\nRE 4 0 1k\nQ1 3 2 4 QN\n") +
                          kModelN + "\n";
  const std::string pnp = std::string("VEE 1 0 DC -10\nR1 0 2 12k\nR2 2 1 39k\nRC 3 1 3.3k\nRE 0 4 1.5k\nQ1 3 2 4 QP\n") +
                          kModelP + "\n";
  // Quasi-saturation (RCO, QCO, VO, GAMMA) and a forward-biased substrate
  // diode (ISS, NS) of a vertical NPN: ngspice reads these alike too.
  const std::string quasi = std::string("VCC 1 0 DC 3\nRL 1 2 300\nVB 3 0 DC 0.8\nRBB 3 4 1k\nVS 5 0 DC 1.5\n") +
                            "RSS 5 6 2k\nQ1 2 4 0 6 QQ\n" + kModelQuasi + "\n";
  const std::string fixedIb = std::string("VCC 1 0 DC 12\nRB 1 2 2MEG\nRC 1 3 10k\nQ1 3 2 0 QN\n") + kModelN + "\n";
  const std::vector<Case> cases = {{"npn", npn, "", {"2", "3", "4"}},
                                   {"quasi-saturation and substrate diode", quasi, "", {"2", "4", "6"}},
                                   {"pnp", pnp, "", {"2", "3", "4"}},
                                   {"npn at 100 C", npn, "100", {"2", "3", "4"}},
                                   // Biased by its base current: V(3) follows BF(T) and IS(T).
                                   {"base-current bias at 27 C", fixedIb, "", {"2", "3"}},
                                   {"base-current bias at 120 C", fixedIb, "120", {"2", "3"}},
                                   {"base-current bias at -40 C", fixedIb, "-40", {"2", "3"}},
                                   {"pnp at -20 C", pnp, "-20", {"2", "3", "4"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ours = std::string(c.what) + "\n.OPTIONS NUMDGT=8\n" + c.body;
    std::string theirs = std::string(c.what) + "\n" + c.body;
    if (!c.temp.empty()) ours += ".TEMP " + c.temp + "\n", theirs += ".temp " + c.temp + "\n";
    ours += ".OP\n.END\n";
    theirs += ".control\nset numdgt=12\nop\n";
    for (const std::string& n : c.nodes) theirs += "print v(" + n + ")\n";
    theirs += ".endc\n.end\n";
    ASSERT_EQ(Analyze(ours), 0) << listing_;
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

// Output characteristics: VCE 0..5 V for base currents 10..50 uA (nested
// sweep), NPN, PNP and an NPN with quasi-saturation. The collector current, read across a 1 ohm sense resistor, is
// within 0.5 % of its full scale of ngspice's at every point.
TEST_F(BjtJob, OutputCharacteristicsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const char* type : {"npn", "pnp", "quasi"}) {
    SCOPED_TRACE(type);
    const bool n = type[0] != 'p';
    const bool quasi = type[0] == 'q';
    // Node 1: VCE; 2: collector behind the sense resistor; 3: base.
    const std::string body = std::string("VCE 1 0 DC 0\nRS 1 2 1\nIB 0 3 DC 0\nQ1 2 3 0 ") +
                             (quasi ? "QQ\n" : n ? "QN\n" : "QP\n") + (quasi ? kModelQuasi : n ? kModelN : kModelP) + "\n";
    const std::string sweep = n ? "VCE 0 5 0.1 IB 10u 50u 10u" : "VCE 0 -5 -0.1 IB -10u -50u -10u";
    OutputPointRecorder<SolutionPoint> recorder({OUTPUT_DC_SWEEP}, AllNodeVoltages());
    const int result = Analyze(std::string("chars\n") + body + ".DC " + sweep + "\n.END\n");
    const std::vector<SolutionPoint> points = recorder.Take();
    DcSweepReset();
    ASSERT_EQ(result, 0) << listing_;
    ASSERT_EQ(points.size(), 51u * 5) << listing_;

    // wrdata writes "sweep value" rows; the listing on standard output
    // may be interleaved with ngspice's notes on standard error.
    std::string theirs = std::string("chars\n") + body + ".control\ndc " + sweep +
                         "\nlet ic = v(1) - v(2)\nset wr_singlescale\nwrdata ic.txt ic\n.endc\n.end\n";
    kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    std::vector<double> want;
    for (const auto& [x, y] : ReadColumns("ic.txt")) want.push_back(y);
    ASSERT_EQ(want.size(), points.size()) << run.output;
    double full = 0;
    for (double w : want) full = std::max(full, std::fabs(w));
    ASSERT_GT(full, 1e-3);
    // Node numbers: 1 VCE (index 2), 2 (index 3), 3 (index 4).
    for (size_t i = 0; i < want.size(); ++i) {
      const double ic = points[i].v[2] - points[i].v[3];
      EXPECT_NEAR(ic, want[i], 5e-3 * full) << "point " << i << " VCE " << points[i].x;
    }
    Finish();
  }
}

// A saturating switch driven by a pulse through a base resistor, with a
// speed-up capacitor: charge storage (TF, TR, CJE, CJC) sets the delay and
// storage times. V(collector) within 1 % of the 5 V full scale of
// ngspice's at every 10 ns.
TEST_F(BjtJob, SwitchingTransientAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  struct Case {
    const char* what;
    std::string model;  // named QN
  };
  // The second model adds excess phase (PTF), a split CJC (XCJC) and a
  // substrate capacitance (CJS, MJS) to the stored charges.
  const Case cases[] = {
      {"charge storage", kModelN},
      {"excess phase, split CJC, substrate", std::string(kModelN) + "\n+ PTF=40 XCJC=0.7 CJS=2p MJS=0.3 VJS=0.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string body = std::string("VCC 1 0 DC 5\nVIN 2 0 PULSE(0 5 20n 5n 5n 200n 500n)\nRB 2 3 2k\n") +
                             "RC 1 4 1k\nQ1 4 3 0 QN\n" + c.model + "\n";
    OutputPointRecorder<SolutionPoint> recorder({OUTPUT_TRANSIENT}, AllNodeVoltages());
    const int result = Analyze("switch\n" + body + ".TRAN 1n 600n 0 0.5n\n.END\n");
    const std::vector<SolutionPoint> points = recorder.Take();
    ASSERT_EQ(result, 0) << listing_;
    ASSERT_GT(points.size(), 100u) << listing_;

    // ngspice's waveform on a uniform 1 ns grid (linearize), written as
    // "time value" rows.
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
          return a.v[5] + f * (b.v[5] - a.v[5]);  // node 4 is index 5
        }
      return points.back().v[5];
    };
    double swing = 0;
    for (size_t k = 10; k < wave.size(); k += 10) {
      const auto& [t, want] = wave[k];
      swing = std::max(swing, 5 - want);
      EXPECT_NEAR(at(t), want, 0.05) << "t = " << t;
    }
    EXPECT_GT(swing, 4) << "the switch saturates";
    Finish();
  }
}

// The common-emitter stage's small-signal gain through the AC sweep: the
// complex collector voltage agrees with ngspice's within 0.5 % of its
// magnitude from 10 Hz to 1 GHz (the coupling capacitors below, the
// transistor's charges above).
TEST_F(BjtJob, CommonEmitterGainAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const char* type : {"npn", "pnp"}) {
    SCOPED_TRACE(type);
    const bool n = type[0] == 'n';
    std::vector<std::string> lines =
        n ? std::vector<std::string>{"VCC 1 0 DC 12", "R1 1 2 47k", "R2 2 0 10k", "RC 1 3 4.7k", "RE 4 0 1k",
                                     "CE 4 0 10u", "CIN 5 2 1u", "VIN 5 0 AC 1", "Q1 3 2 4 QN"}
          : std::vector<std::string>{"VEE 1 0 DC -10", "R1 0 2 12k", "R2 2 1 39k", "RC 3 1 3.3k", "RE 0 4 1.5k",
                                     "CE 4 0 10u", "CIN 5 2 1u", "VIN 5 0 AC 1", "Q1 3 2 4 QP"};
    std::string model = n ? kModelN : kModelP;
    for (size_t at = 0, next; at < model.size(); at = next + 1) {
      next = model.find('\n', at);
      if (next == std::string::npos) next = model.size();
      lines.push_back(model.substr(at, next - at));
    }
    std::string ours = "ce\n";
    for (const std::string& l : lines) ours += l + "\n";
    ours += ".AC DEC 5 10 1G\n.END\n";
    OutputPointRecorder<AcNodePoint> recorder({OUTPUT_AC}, ComplexNodeVoltage("3"));
    const int result = Analyze(ours);
    const std::vector<AcNodePoint> points = recorder.Take();  // V(3)
    ASSERT_EQ(result, 0) << listing_;
    ASSERT_EQ(points.size(), 41u) << listing_;

    std::string theirs = "ce\n";
    for (const std::string& l : lines) theirs += l + "\n";
    theirs += ".control\nac dec 5 10 1g\nset wr_singlescale\nwrdata ac.txt v(3)\n.endc\n.end\n";
    kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    // Complex rows: frequency, real part, imaginary part.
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
    EXPECT_GT(peak, 50) << "the stage amplifies";
    Finish();
  }
}

// The noise of a common-emitter stage (RB, RC, RE thermal noise, base and
// collector shot noise, base flicker noise, with the resistors' noise)
// against ngspice's noise analysis: output and equivalent input noise within
// 1 % at every frequency from 10 Hz to 100 MHz.
class BjtNoiseJob : public actest::AcJob {};

TEST_F(BjtNoiseJob, CommonEmitterNoiseAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::vector<std::string> circuit = {
      "VCC 1 0 DC 12", "R1 1 2 47k", "R2 2 0 10k", "RC 1 3 4.7k", "RE 4 0 1k", "CE 4 0 10u", "CIN 5 2 1u",
      "VIN 5 0 DC 0 AC 1", "Q1 3 2 4 QN",
      ".MODEL QN NPN(IS=1e-15 BF=120 NF=1 VAF=60 IKF=0.05 ISE=5e-14 NE=1.6 BR=4 NR=1 VAR=12 RB=50 RE=1 RC=10",
      "+ CJE=2p VJE=0.75 MJE=0.33 CJC=1p VJC=0.7 MJC=0.4 TF=0.4n TR=20n KF=1e-15 AF=1.2)"};
  std::vector<std::string> ours = circuit;
  ours.push_back(".AC DEC 5 10 100MEG");
  ours.push_back(".NOISE V(3) VIN 100");  // the first frequency listed
  ASSERT_EQ(Analyze(ours), 0) << listing_;
  ASSERT_EQ(rec_.noise.size(), 36u) << listing_;

  std::string theirs = "ce noise\n";
  for (const std::string& l : circuit) theirs += l + "\n";
  theirs +=
      ".control\nset numdgt=10\nnoise v(3) VIN dec 5 10 100meg\nsetplot noise1\n"
      "print onoise_spectrum inoise_spectrum\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  const std::vector<std::vector<double>> want = kstv::testing::NgspiceTableRows(run.output, 3);
  ASSERT_EQ(want.size(), rec_.noise.size()) << run.output;
  for (size_t i = 0; i < want.size(); ++i) {
    const actest::NoisePoint& p = rec_.noise[i];
    EXPECT_NEAR(p.f, want[i][0], 1e-6 * want[i][0]);
    EXPECT_NEAR(p.outputNoise, want[i][1], 1e-2 * want[i][1]) << "f = " << p.f;
    EXPECT_NEAR(p.inputNoise, want[i][2], 1e-2 * want[i][2]) << "f = " << p.f;
  }
  // The transistor's table lists its six sources and their total.
  const size_t table = listing_.find(" **** TRANSISTOR SQUARED NOISE VOLTAGES");
  ASSERT_NE(table, std::string::npos) << listing_;
  size_t at = table;
  for (const char* row : {"\n RB     ", "\n RC     ", "\n RE     ", "\n IBSN   ", "\n IC     ", "\n IBFN   ",
                          "\n TOTAL  "}) {
    at = listing_.find(row, at);
    ASSERT_NE(at, std::string::npos) << row << "\n" << listing_.substr(table, 800);
  }
}

}  // namespace bjt_test
}  // namespace
