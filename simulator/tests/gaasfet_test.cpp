// The GaAs MESFET: its parameter table, the model check, the temperature
// update, the load, small-signal load, noise and output currents evaluated
// directly, and a whole job compared with ngspice.
//
// How expected values were obtained:
// - drain currents: the closed forms of each level written out again in the
//   test (tanh form, cubic saturation with the doping tail B, power law with
//   output feedback DELTA and static feedback GAMMA, the subthreshold form)
//   and evaluated at chosen points;
// - the load: its stamps must be the Jacobian of the currents it stamps (the
//   device's node currents are I = G V - rhs, exact at the point of the
//   load); their central differences over every node voltage must reproduce
//   G, and they must sum to zero. For the Statz charges the previous time
//   point is put at the evaluated point, where each charge depends only on
//   its own junction voltage;
// - the small-signal load: real parts the DC Jacobian, imaginary parts omega
//   times the central differences of the charges the small-signal set-up
//   stores;
// - whole job: ngspice's MESFET (Debian) computes the cubic-saturation form
//   with B (our level 2) and the same gate diode; its output
//   characteristics are compared on the same parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "simulator/SP/main.h"
#include "simulator/SP/miscroot.h"
#include "simulator/SP/msgitem.h"
#include "simulator/SP1/demodchk.h"
#include "simulator/SP1/gaasfet.h"
#include "simulator/SP1/prbio.h"
#include "simulator/SP1/prbiocur.h"
#include "simulator/SP3/indxx.h"
#include "simulator/SP4/dccntrl.h"
#include "simulator/SP4/integ.h"
#include "simulator/SP4/load.h"
#include "simulator/SP4/trunc.h"
#include "simulator/SPLIB/model.h"
#include "simulator/SPLIB/spdotcrd.h"
#include "simulator/SPLIB/spreadin.h"
#include "simulator/SPLIB/symtab.h"
#include "simulator/tests/circuitrun.h"
#include "simulator/tests/devicecircuit.h"
#include "simulator/tests/jacobian.h"
#include "simulator/tests/ngspice_support.h"

namespace {

constexpr double kKQ = 1.3806226e-23 / 1.6021918e-19;  // k/q, V/K
constexpr double kT27 = 300.15;
const double kVt27 = kKQ * kT27;
constexpr int kN = 8;  // 0 unused, 1 ground, D 2, G 3, S 4, D' 5, G' 6, S' 7
using kstv::testing::Matrix;

// --- parameter table ---------------------------------------------------------------------

TEST(GasfetTable, NamesDefaultsRecordSizesAndSlots) {
  const ModelParamDesc* t = DevParamTable('B');
  ASSERT_EQ(t, kGasfetParams);
  ASSERT_EQ(DevParamCount(t), 66);
  struct Row {
    int cell;
    const char* name;
    float value;
  };
  const Row rows[] = {{kGfLEVEL, "*LEVEL", 1},  {kGfVTO, "*VTO", -2.5f},   {kGfVBI, "VBI", 1},
                      {kGfALPHA, "ALPHA", 2},   {kGfB, "B", 0.3f},         {kGfBETA, "*BETA", 0.1f},
                      {kGfIS, "IS", 1e-14f},    {kGfAF, "AF", 1},          {kGfFC, "FC", 0.5f},
                      {kGfQ, "Q", 2},           {kGfVMAX, "VMAX", 0.5f},   {kGfVDELTA, "VDELTA", 0.2f},
                      {kGfEG, "EG", 1.11f},     {kGfTRS1, "TRS1", 0},      {kGfP, "P", 2},
                      {kGfVBD, "VBD", 1},       {kGfXI, "XI", 1000},       {kGfZ, "Z", 0.5f},
                      {kGfd1, "d1", 3500},      {kGfd2, "d2", 1},          {kGfd3, "d3", 0},
                      {kGfGAMMATC, "GAMMATC", 0}, {kGfNG, "NG", 1},        {kGfDVTT, "DVTT", 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(t[r.cell].name, r.name);
    EXPECT_EQ(t[r.cell].cell, r.cell);
    EXPECT_EQ(t[r.cell].defaultValue, r.value);
  }
  const ModelTypeDesc* row = ModelTypeFind("GASFET");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->params, kGasfetParams);
  EXPECT_EQ(row->paramCount, 66);
  EXPECT_GE(row->recordSize, kGasfetModelBytes);
  EXPECT_GE(DeviceRecordLength('B'), sizeof(GasfetDevice));
  const DeviceRoutines* r = DeviceRoutinesOf('B');
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->DevCheckModel, GasfetCheckModel);
  EXPECT_EQ(r->DevLoad, GasfetLoad);
  EXPECT_EQ(r->DevAcLoad, GasfetAcLoad);
  EXPECT_EQ(r->DevNoise, GasfetNoise);
  GasfetInstallCurrents();
  const SemiCurrentRow* cur = SemiCurrentsOf('B');
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(cur->real, GasfetTerminalCurrent);
  EXPECT_EQ(cur->ac, GasfetAcTerminalCurrents);
}

// --- reader, model check, temperature ----------------------------------------------------

class GasfetCircuit : public DeviceCircuitTest<'B', GasfetDevice> {
 protected:
  GasfetCircuit() : DeviceCircuitTest("gaasfet") {}
};

// F1 = VBI (1 - (1 - FC)^(1 - M))/(1 - M), F2 = (1 - FC)^(1 + M), F3 = 1 -
// FC (1 + M), FC at most 0.9999; vcrit = N vt ln(N vt/(sqrt2 IS)) at TNOM.
TEST_F(GasfetCircuit, ModelCheckDerivesTheWorkingValues) {
  ReadChecked(
      "V1 1 0 1\nB1 1 2 0 BA\nB2 1 2 0 BB\nB3 1 2 0 BC\n"
      ".MODEL BA GASFET VBI=0.8 FC=0.6 M=0.4 N=1.2 IS=1e-13 RD=4 RS=2 RG=5 AF=0.05\n"
      ".MODEL BB GASFET LEVEL=3 FC=1.2 M=1\n.MODEL BC GASFET LEVEL=2 VBI=0.51\n");
  const GasfetModelWork* a = GasfetWork(Model("BA"));
  ASSERT_NE(a, nullptr);
  const double vbi = double(0.8f), fc = double(0.6f), m = double(0.4f), n = double(1.2f);
  EXPECT_NEAR(a->f1, vbi * (1 - std::pow(1 - fc, 1 - m)) / (1 - m), 1e-12);
  EXPECT_NEAR(a->f2, std::pow(1 - fc, 1 + m), 1e-12);
  EXPECT_NEAR(a->f3, 1 - fc * (1 + m), 1e-12);
  EXPECT_NEAR(a->fcvbi, fc * vbi, 1e-7);
  const double nvt = n * kVt27;
  EXPECT_NEAR(a->vcrit, nvt * std::log(nvt / (double(1e-13f) * std::sqrt(2.0))), 1e-9);
  EXPECT_NEAR(a->gd, 0.25, 1e-12);
  EXPECT_NEAR(a->gs, 0.5, 1e-12);
  EXPECT_NEAR(a->gg, 0.2, 1e-12);
  EXPECT_EQ(a->af, 0.1);
  EXPECT_EQ(a->level, 1);
  EXPECT_EQ(a->sign, 1) << "every GASFET model has polarity 1";
  const GasfetModelWork* b = GasfetWork(Model("BB"));
  EXPECT_EQ(b->fc, 0.9999) << "FC bounded below 1";
  EXPECT_TRUE(std::isfinite(b->f1) && std::isfinite(b->f2));
  EXPECT_NEAR(b->f1, 1.0 * -std::log(1 - 0.9999), 1e-9);
  EXPECT_EQ(Count("WARNING"), 0) << listing_;
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
}

TEST_F(GasfetCircuit, LevelsAndTheStatzVbiWarning) {
  ReadChecked(
      "V1 1 0 1\nB1 1 2 0 L1\nB2 1 2 0 L2\nB3 1 2 0 L3\nB4 1 2 0 L4\nB5 1 2 0 L5\nB6 1 2 0 L6\n"
      ".MODEL L1 GASFET LEVEL=0.4\n.MODEL L2 GASFET LEVEL=2 VBI=0.5\n.MODEL L3 GASFET LEVEL=2 VBI=0.51\n"
      ".MODEL L4 GASFET LEVEL=6\n.MODEL L5 GASFET LEVEL=5.4\n.MODEL L6 GASFET LEVEL=2.6\n");
  EXPECT_EQ(Count("ERROR -- Invalid Model Level for GaAsFET model L1"), 1) << listing_;
  EXPECT_EQ(Count("ERROR -- Invalid Model Level for GaAsFET model L4"), 1) << listing_;
  EXPECT_EQ(Count("Invalid Model Level"), 2) << listing_;
  EXPECT_EQ(Count("WARNING -- VBI for GaAsFET model L2\nis less than (or equal to) 0.5, which may cause "
                  "numerical errors\nfor the Statz/Raytheon model capacitance formulation"),
            1)
      << listing_;
  EXPECT_EQ(Count("VBI for GaAsFET"), 1) << listing_;
  EXPECT_EQ(GasfetWork(Model("L5"))->level, 5);
  EXPECT_EQ(GasfetWork(Model("L6"))->level, 3);
  for (const MsgItemRecord& mi : MsgItemsSent()) {
    if (mi.text.find("GaAsFET") != std::string::npos) {
      EXPECT_EQ(mi.module, "DEMODCHK");
    }
  }
}

// Level 4 has no routines in this build: it is refused at the check.
TEST_F(GasfetCircuit, LevelFourIsRefused) {
  ReadChecked("V1 1 0 1\nB1 1 0 0 P4\n.MODEL P4 GASFET LEVEL=3.6\n");
  EXPECT_EQ(Count("ERROR -- Invalid Model Level for GaAsFET model P4"), 1) << listing_;
}

// The rules of the update, written out: VTO + VTOTC dT; BETA 1.01^(BETATCE
// dT); IS exp(EG (r - 1)/(N vt(T))) r^(XTI/N); the junction potential and
// capacitances as the other junction models; resistors about TNOM; level 5
// its own linear rules and F1, FC VBI left alone.
TEST_F(GasfetCircuit, TemperatureUpdate) {
  ReadChecked(
      "V1 1 0 1\nB1 1 2 0 T2\nB2 1 2 0 T5\n"
      ".MODEL T2 GASFET LEVEL=2 VTOTC=-2m BETATCE=-0.3 IS=1e-14 XTI=2 EG=1.4 RD=10 TRD1=0.01 CGS=1p M=0.5\n"
      ".MODEL T5 GASFET LEVEL=5 ALPHATCE=0.5 GAMMATC=0.01 VBITC=0.002 CGS=2p CGSTCE=0.001 RS=5 TRS1=0.002\n");
  ModelRec* t2 = Model("T2");
  ModelRec* t5 = Model("T5");
  const double t0 = kT27, t = 400.0, tn = kT27;
  const GasfetModelWork before5 = *GasfetWork(t5);
  GasfetTempUpdate(t2, t0, t, tn);
  GasfetTempUpdate(t5, t0, t, tn);
  const GasfetModelWork* w2 = GasfetWork(t2);
  const double dt = t - t0;
  EXPECT_NEAR(w2->vto, -2.5 + double(-2e-3f) * dt, 1e-9);
  EXPECT_NEAR(w2->beta, 0.1 * std::pow(1.01, double(-0.3f) * dt), 1e-7 * w2->beta);  // BETA as a float
  const double r = t / t0;
  EXPECT_NEAR(w2->is / (double(1e-14f) * std::exp(double(1.4f) * (r - 1) / (kKQ * t)) * std::pow(r, 2.0)), 1.0,
              1e-9);
  EXPECT_NEAR(w2->gd, 0.1 * (1 + 0.01 * (t0 - tn)) / (1 + double(0.01f) * (t - tn)), 1e-9);
  EXPECT_LT(w2->vbi, 1.0) << "the junction potential falls with temperature";
  EXPECT_GT(w2->cgs, 1e-12);
  const GasfetModelWork* w5 = GasfetWork(t5);
  EXPECT_NEAR(w5->alpha, 2.0 * std::pow(1.01, 0.5 * dt), 1e-9);
  EXPECT_NEAR(w5->gamma, double(0.01f) * dt, 1e-9);
  EXPECT_NEAR(w5->vbi, 1.0 + double(0.002f) * dt, 1e-9);
  EXPECT_NEAR(w5->vmax, 0.5 + double(0.002f) * dt, 1e-7);
  EXPECT_NEAR(w5->cgs, double(2e-12f) * (1 + double(0.001f) * dt), 1e-20);
  EXPECT_EQ(w5->f1, before5.f1);
  EXPECT_EQ(w5->fcvbi, before5.fcvbi);
  EXPECT_EQ(w5->vcrit, before5.vcrit);
}

// --- the load, evaluated directly ---------------------------------------------------------

class GasfetLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsReset();
    TranCtxReset();
    CurStateSlot = 0;
    savedSolution_ = PrevSolution;
    savedImag_ = PrevSolutionImag;
    PrevSolution = solution_;
    PrevSolutionImag = imag_;
    model_ = static_cast<ModelRec*>(::operator new(kGasfetModelBytes));
    std::memcpy(static_cast<void*>(model_), DevParamTemplate('B'), kGasfetModelBytes);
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
  void TearDown() override {
    PrevSolution = savedSolution_;
    PrevSolutionImag = savedImag_;
    ::operator delete(model_);
    TranCtxReset();
    CurStateSlot = 0;
  }

  void Params(const std::vector<std::pair<int, double>>& values, double area = 1.0) {
    const ModelRec* tmpl = DevParamTemplate('B');
    for (int i = 0; i < kGasfetParamCount; ++i) model_->cells[i].value = tmpl->cells[i].value;
    for (const auto& [k, v] : values) model_->cells[k].value = static_cast<float>(v);
    model_->polarity = 1;
    GasfetCheckModel(model_);
    ASSERT_NE(GasfetWork(model_), nullptr);
    dev_.line.area.value = area;
    dev_.drainPrime = GasfetParamValue(model_, kGfRD) != 0.0 ? 5 : 2;
    dev_.gatePrime = GasfetParamValue(model_, kGfRG) != 0.0 ? 6 : 3;
    dev_.sourcePrime = GasfetParamValue(model_, kGfRS) != 0.0 ? 7 : 4;
    for (int k = 0; k < kGasfetCellCount; ++k) dev_.cell[k] = cells_[k];
    for (int k = 0; k < kGasfetRhsCount; ++k) dev_.rhs[k] = rhs_[k];
  }
  GasfetState& Slot(int k) { return dev_.state[(CurStateSlot - k + 4) & 3]; }
  void Fill(double v) {
    for (auto& c : cells_) c[0] = c[1] = v;
    for (auto& c : rhs_) c[0] = c[1] = v;
  }
  int Node(int kind) const { return GasfetNodeOf(&dev_, kind); }
  void StateFromSolution(const std::vector<double>& v) {
    Slot(0).vgs = v[dev_.gatePrime] - v[dev_.sourcePrime];
    Slot(0).vgd = v[dev_.gatePrime] - v[dev_.drainPrime];
  }
  int Eval(const std::vector<double>& v, int analysis = SOLVE_BIAS, int mode = LOAD_FLOAT) {
    for (int i = 0; i < kN; ++i) solution_[i] = v[i];
    StateFromSolution(v);
    Fill(0);
    return GasfetLoad(&dev_.line.head, analysis, mode, 1, kT27);
  }
  void Assemble(Matrix* g, std::vector<double>* rhs, int part = 0) {
    g->assign(kN, std::vector<double>(kN, 0.0));
    rhs->assign(kN, 0.0);
    for (int k = 0; k < kGasfetCellCount; ++k)
      (*g)[Node(kGasfetCellNodes[k][0])][Node(kGasfetCellNodes[k][1])] += cells_[k][part];
    for (int k = 0; k < kGasfetRhsCount; ++k) (*rhs)[Node(kGasfetRhsNodes[k])] += rhs_[k][0];
  }
  std::vector<double> Currents(const std::vector<double>& v, int analysis = SOLVE_BIAS, Matrix* gOut = nullptr) {
    Eval(v, analysis);
    Matrix g;
    std::vector<double> rhs;
    Assemble(&g, &rhs);
    std::vector<double> i(kN, 0.0);
    for (int r = 0; r < kN; ++r) {
      i[r] = -rhs[r];
      for (int c = 0; c < kN; ++c) i[r] += g[r][c] * v[c];
    }
    if (gOut) *gOut = g;
    return i;
  }
  // The node charges the small-signal set-up stores at v (previous point
  // at v too, so that the Statz split charges are the total's parts).
  std::vector<double> Charges(const std::vector<double>& v, const std::vector<double>& at) {
    StateFromSolution(at);
    Slot(1) = Slot(0);
    Slot(1).qgs = Slot(1).qgd = 0;
    Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
    std::vector<double> q(kN, 0.0);
    const GasfetState& s = Slot(0);
    q[dev_.gatePrime] += s.qgs + s.qgd;
    q[dev_.sourcePrime] -= s.qgs + s.qds;
    q[dev_.drainPrime] += s.qds - s.qgd;
    return q;
  }

  char name_[3] = {'B', '1', 0};
  double solution_[kN] = {};
  double imag_[kN] = {};
  double* savedSolution_ = nullptr;
  double* savedImag_ = nullptr;
  double cells_[kGasfetCellCount][2] = {};
  double rhs_[kGasfetRhsCount][2] = {};
  ModelRec* model_ = nullptr;
  GasfetDevice dev_;
};

// Node voltages: V(D), V(G), V(S), then D', G', S' a little inside.
std::vector<double> Bias(double vd, double vg, double vs) {
  std::vector<double> v(kN, 0.0);
  v[2] = vd;
  v[3] = vg;
  v[4] = vs;
  v[5] = vd - 0.01;
  v[6] = vg - 0.002;
  v[7] = vs + 0.004;
  return v;
}

struct LoadCase {
  const char* what;
  std::vector<std::pair<int, double>> params;
  std::vector<std::vector<double>> points;
};

const std::vector<std::pair<int, double>> kResistors = {{kGfRD, 20}, {kGfRS, 10}, {kGfRG, 3}};

// Every level in saturation, the linear region, cut-off, the inverted mode
// and with a forward-biased gate.
const std::vector<LoadCase>& LoadCases() {
  static const std::vector<LoadCase> cases = {
      {"level 1", {{kGfLEVEL, 1}, {kGfBETA, 0.02}, {kGfLAMBDA, 0.05}, {kGfALPHA, 1.7}, {kGfN, 1.2}},
       {Bias(3, -0.5, 0), Bias(0.3, -1, 0), Bias(3, -3, 0), Bias(-0.5, -1, 0), Bias(-3, -0.8, 0), Bias(1, 0.6, 0)}},
      {"level 2", {{kGfLEVEL, 2}, {kGfBETA, 0.03}, {kGfLAMBDA, 0.04}, {kGfB, 0.8}, {kGfALPHA, 2.5}},
       {Bias(3, -0.5, 0), Bias(0.4, -1, 0), Bias(3, -3, 0), Bias(-0.6, -1, 0), Bias(-3, -0.8, 0), Bias(1, 0.6, 0)}},
      {"level 3", {{kGfLEVEL, 3}, {kGfBETA, 0.04}, {kGfQ, 2.3}, {kGfDELTA, 0.3}, {kGfGAMMA, 0.05},
                   {kGfALPHA, 2}, {kGfDVT, 0.1}, {kGfDVTT, -0.05}, {kGfBTRK, 0.01}},
       {Bias(3, -0.5, 0), Bias(0.5, -1, 0), Bias(3, -3, 0), Bias(-0.5, -1, 0), Bias(-3, -0.8, 0), Bias(1, 0.6, 0)}},
      {"level 5", {{kGfLEVEL, 5}, {kGfBETA, 0.04}, {kGfQ, 2.1}, {kGfDELTA, 0.2}, {kGfGAMMA, 0.04},
                   {kGfALPHA, 2}, {kGfNG, 1.5}, {kGfND, 0.3}, {kGfDVT, 0.05}, {kGfBTRK, 0.02}},
       {Bias(3, -0.5, 0), Bias(0.5, -1, 0), Bias(3, -2.7, 0), Bias(-0.5, -1, 0), Bias(-3, -0.8, 0), Bias(1, 0.6, 0)}},
  };
  return cases;
}

TEST_F(GasfetLoadTest, StampsAreTheJacobianOfTheStampedCurrents) {
  for (const bool resistors : {false, true}) {
    for (LoadCase c : LoadCases()) {
      if (resistors) c.params.insert(c.params.end(), kResistors.begin(), kResistors.end());
      Params(c.params, resistors ? 1.5 : 1.0);
      for (const std::vector<double>& v : c.points) {
        SCOPED_TRACE(std::string(c.what) + (resistors ? " with R" : "") + " at D " + std::to_string(v[2]) + " G " +
                     std::to_string(v[3]));
        Matrix g;
        const std::vector<double> i = Currents(v, SOLVE_BIAS, &g);
        double sum = 0, big = 0;
        for (double x : i) sum += x, big = std::max(big, std::fabs(x));
        EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
        const Matrix d =
            kstv::testing::CentralDifferences(kN, v, [&](const std::vector<double>& u) { return Currents(u); });
        kstv::testing::ExpectMatricesClose(kN, g, d, 2e-6, "G");
      }
    }
  }
}

// Through a backward-Euler time point, with the charges (junction form at
// level 1, Statz form at the others, CDS) included.
TEST_F(GasfetLoadTest, TransientStampsAreTheJacobianOfTheIntegratedCurrents) {
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  SetIntegCoefs(1, INTEG_TRAPEZOIDAL);
  const std::vector<std::pair<int, double>> charges = {{kGfCGS, 3e-12}, {kGfCGD, 1.5e-12}, {kGfCDS, 0.4e-12}};
  for (LoadCase c : LoadCases()) {
    c.params.insert(c.params.end(), charges.begin(), charges.end());
    c.params.insert(c.params.end(), kResistors.begin(), kResistors.end());
    Params(c.params);
    for (const std::vector<double>& v : c.points) {
      SCOPED_TRACE(std::string(c.what) + " at D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
      std::vector<double> before = v;
      for (double& x : before) x *= 0.97;
      Eval(before, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      Slot(1) = Slot(2) = Slot(0);
      // The Statz charges are split about the previous point's voltages.
      StateFromSolution(v);
      Slot(1).vgs = Slot(0).vgs;
      Slot(1).vgd = Slot(0).vgd;
      Matrix g;
      const std::vector<double> i = Currents(v, SOLVE_TRAN_POINT, &g);
      double sum = 0, big = 0;
      for (double x : i) sum += x, big = std::max(big, std::fabs(x));
      EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
      // The Statz charges do not move when the voltages sit at the previous
      // point's; the junction charges of level 1 and CDS's charge do.
      if (GasfetLevel(model_) == 1) {
        EXPECT_NE(Slot(0).cqgs, 0.0);
      }
      EXPECT_NE(Slot(0).cqds, 0.0);
      const Matrix d = kstv::testing::CentralDifferences(
          kN, v, [&](const std::vector<double>& u) { return Currents(u, SOLVE_TRAN_POINT); });
      kstv::testing::ExpectMatricesClose(kN, g, d, 2e-6, "G");
    }
  }
}

TEST_F(GasfetLoadTest, SmallSignalLoadMatchesDifferencesOfTheDcLoad) {
  const double omega = 2 * M_PI * 1e8;
  for (LoadCase c : LoadCases()) {
    c.params.insert(c.params.end(), {{kGfCGS, 3e-12}, {kGfCGD, 1.5e-12}, {kGfCDS, 0.4e-12}});
    c.params.insert(c.params.end(), kResistors.begin(), kResistors.end());
    Params(c.params);
    for (const std::vector<double>& v : c.points) {
      SCOPED_TRACE(std::string(c.what) + " at D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
      Matrix gdc;
      std::vector<double> unused;
      Eval(v);
      Assemble(&gdc, &unused);
      const Matrix cap = kstv::testing::CentralDifferences(
          kN, v, [&](const std::vector<double>& u) { return Charges(u, v); });
      StateFromSolution(v);
      Slot(1) = Slot(0);
      Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      Fill(0);
      GasfetAcLoad(&dev_.line.head, omega);
      Matrix re, im;
      Assemble(&re, &unused, 0);
      Assemble(&im, &unused, 1);
      kstv::testing::ExpectMatricesClose(kN, re, gdc, 1e-12, "re");
      for (auto& row : im)
        for (double& x : row) x /= omega;
      kstv::testing::ExpectMatricesClose(kN, im, cap, 2e-6, "im/omega");
    }
  }
}

// The drain current of each level against its closed form, worked out here
// again; vgs, vds with the gate junctions reverse-biased so that cd is the
// channel current (plus the tiny gate-drain leakage, added back).
TEST_F(GasfetLoadTest, DrainCurrentClosedForms) {
  const double vgs = -0.6, vds = 0.9;
  const double gmin = 1e-12, is = double(1e-14f);
  // The gate-drain junction: GMIN (not scaled by the area) and IS A.
  const auto leak = [&](double v, double area = 1.0) { return gmin * v + area * is * (std::exp(v / kVt27) - 1); };
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> params;
    double area;
    double want;
  };
  // Level 1: beta A (1 + LAMBDA vds) tanh(ALPHA vds) (vgs - VTO)^2.
  const double b1 = double(0.02f), l1 = double(0.05f), a1 = double(1.7f), vto = double(-1.2f);
  const double level1 = b1 * 2 * (1 + l1 * vds) * std::tanh(a1 * vds) * std::pow(vgs - vto, 2);
  // Level 2: beta (1 + LAMBDA vds) vgst^2 (1 - (1 - ALPHA vds/3)^3)/(1 + B vgst).
  const double b2 = double(0.03f), bb = double(0.8f), a2 = double(2.5f), vgst2 = vgs - vto;
  const double level2 = b2 * (1 + l1 * vds) * vgst2 * vgst2 * (1 - std::pow(1 - a2 * vds / 3, 3)) / (1 + bb * vgst2);
  // Level 2 at vds = 3/ALPHA: the saturated branch, factor 1.
  const double vdsSat = 3.0 / 2.5;
  // Level 3: VTO' = VTO + DVT + DVTT, vgst = vgs - VTO' + GAMMA vds, beta =
  // BETA + BTRK (DVT + DVTT); Ido = beta vgst^Q F; I = A Ido/(1 + DELTA vds Ido).
  const double b3 = double(0.04f), q3 = double(2.3f), d3 = double(0.3f), g3 = double(0.05f);
  const double dvt = double(0.1f) + double(-0.05f), btrk = double(0.01f);
  const double vgst3 = vgs - (vto + dvt) + g3 * vds;
  const double ido3 = (b3 + btrk * dvt) * std::pow(vgst3, q3) * (1 - std::pow(1 - 2 * vds / 3, 3));
  const double level3 = 1.5 * ido3 / (1 + d3 * vds * ido3);
  // Level 5 below threshold: vge = Q nvt ln(1 + exp(vgst/(Q nvt))), nvt =
  // (NG + ND vds) vt; Ido = beta vge^Q a/sqrt(1 + a^2), a = ALPHA vds.
  const double vgs5 = -1.5;
  const double ng = double(1.5f), nd = double(0.3f), q5 = double(2.1f), b5 = double(0.04f), d5 = double(0.2f);
  const double vgst5 = vgs5 - vto;
  const double nvt5 = (ng + nd * vds) * kVt27;
  const double vge = q5 * nvt5 * std::log1p(std::exp(vgst5 / (q5 * nvt5)));
  const double a5 = 2 * vds;
  const double ido5 = b5 * std::pow(vge, q5) * a5 / std::sqrt(1 + a5 * a5);
  const double level5 = ido5 / (1 + d5 * ido5 * vds);
  const std::vector<Case> cases = {
      {"level 1", {{kGfLEVEL, 1}, {kGfVTO, -1.2}, {kGfBETA, 0.02}, {kGfLAMBDA, 0.05}, {kGfALPHA, 1.7}}, 2.0,
       level1},
      {"level 2", {{kGfLEVEL, 2}, {kGfVTO, -1.2}, {kGfBETA, 0.03}, {kGfLAMBDA, 0.05}, {kGfB, 0.8}, {kGfALPHA, 2.5}},
       1.0, level2},
      {"level 3",
       {{kGfLEVEL, 3}, {kGfVTO, -1.2}, {kGfBETA, 0.04}, {kGfQ, 2.3}, {kGfDELTA, 0.3}, {kGfGAMMA, 0.05},
        {kGfDVT, 0.1}, {kGfDVTT, -0.05}, {kGfBTRK, 0.01}},
       1.5, level3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Params(c.params, c.area);
    Eval({0, 0, vds, vgs, 0, 0, 0, 0});
    EXPECT_NEAR(dev_.cd + leak(vgs - vds, c.area), c.want, 1e-12 * std::fabs(c.want) + 1e-16);
    EXPECT_GT(c.want, 1e-4);
  }
  // Level 2 exactly at 3/ALPHA: F = 1.
  Params(cases[1].params);
  Eval({0, 0, vdsSat, vgs, 0, 0, 0, 0});
  const double sat = b2 * (1 + l1 * vdsSat) * vgst2 * vgst2 / (1 + bb * vgst2);
  EXPECT_NEAR(dev_.cd + leak(vgs - vdsSat), sat, 1e-12 * sat);
  EXPECT_NEAR(dev_.gds, double(0.05f) * vgst2 * vgst2 * b2 / (1 + bb * vgst2), 1e-12) << "no ALPHA term";
  // Level 5 below threshold still conducts; level 3 does not.
  Params({{kGfLEVEL, 5}, {kGfVTO, -1.2}, {kGfBETA, 0.04}, {kGfQ, 2.1}, {kGfDELTA, 0.2}, {kGfALPHA, 2},
          {kGfNG, 1.5}, {kGfND, 0.3}});
  Eval({0, 0, vds, vgs5, 0, 0, 0, 0});
  EXPECT_NEAR(dev_.cd + leak(vgs5 - vds), level5, 1e-9 * level5);
  EXPECT_GT(level5, 1e-9);
  Params({{kGfLEVEL, 3}, {kGfVTO, -1.2}});
  Eval({0, 0, vds, vgs5, 0, 0, 0, 0});
  EXPECT_NEAR(dev_.cd + leak(vgs5 - vds), 0.0, 1e-18);
  EXPECT_EQ(dev_.gm, 0.0);
  // Inverted mode: the same current, reversed, controlled by the gate-drain
  // voltage.
  Params(cases[1].params);
  Eval({0, 0, 0, vgs, vds, 0, 0, 0});
  EXPECT_NEAR(dev_.cd + leak(vgs), -level2, 1e-12 * level2);
}

// The Statz charge written out: r1 = sqrt((vgs - vgd)^2 + vcap^2), Veff1 =
// (vgs + vgd + r1)/2, Veff2 = Veff1 - r1, r2 = sqrt((Veff1 - VTO)^2 +
// VDELTA^2), Vnew = (Veff1 + VTO + r2)/2 (limited to VMAX with the linear
// extension), charge = CGS 2 VBI (1 - sqrt(1 - Vnew/VBI)) + CGD Veff2; and
// its capacitances are the partial derivatives.
TEST_F(GasfetLoadTest, StatzChargeAndItsCapacitances) {
  Params({{kGfLEVEL, 2}, {kGfVTO, -1.5}, {kGfVBI, 0.9}, {kGfVMAX, 0.6}, {kGfVDELTA, 0.25}});
  const double cgs = 2e-12, cgd = 1e-12, vcap = 0.5;
  const double vto = double(-1.5f), vbi = double(0.9f), vdelta = double(0.25f), vmax = double(0.6f);
  const auto hand = [&](double vgs, double vgd) {
    const double r1 = std::hypot(vgs - vgd, vcap);
    const double e1 = (vgs + vgd + r1) / 2, e2 = e1 - r1;
    const double r2 = std::hypot(e1 - vto, vdelta);
    double vn = (e1 + vto + r2) / 2, ext = 0;
    if (vn >= vmax) ext = (vn - vmax) / std::sqrt(1 - vmax / vbi), vn = vmax;
    return cgs * (2 * vbi * (1 - std::sqrt(1 - vn / vbi)) + ext) + cgd * e2;
  };
  for (const auto& [vgs, vgd] : std::vector<std::pair<double, double>>{{-0.5, -2}, {-2, -0.4}, {0.7, 0.2}, {-3, -3}}) {
    SCOPED_TRACE(std::to_string(vgs) + " " + std::to_string(vgd));
    double cs = 0, cd = 0;
    const double q = GasfetStatzCharge(model_, vgs, vgd, vcap, cgs, cgd, &cs, &cd);
    EXPECT_NEAR(q, hand(vgs, vgd), 1e-24);
    const double h = 1e-6;
    EXPECT_NEAR(cs, (hand(vgs + h, vgd) - hand(vgs - h, vgd)) / (2 * h), 1e-6 * cgs);
    EXPECT_NEAR(cd, (hand(vgs, vgd + h) - hand(vgs, vgd - h)) / (2 * h), 1e-6 * cgs);
  }
}

// TAU: in the transient gm is scaled by a3 = a1/(1 + a1 + a2) (a2 = 3
// DELTA/TAU, a1 = a2 DELTA/TAU) but gds is not; in the small-signal load gm
// becomes gm/(1 + j omega TAU).
TEST_F(GasfetLoadTest, DrainDelayTau) {
  const std::vector<std::pair<int, double>> base = {{kGfLEVEL, 2}, {kGfBETA, 0.03}, {kGfLAMBDA, 0.05}};
  Params(base);
  const std::vector<double> v = Bias(3, -0.5, 0);
  Eval(v);
  const double gm0 = dev_.gm, gds0 = dev_.gds;
  std::vector<std::pair<int, double>> withTau = base;
  withTau.push_back({kGfTAU, 2e-9});
  Params(withTau);
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  SetIntegCoefs(1, INTEG_TRAPEZOIDAL);
  StateFromSolution(v);
  Slot(1) = Slot(2) = Slot(0);
  Eval(v, SOLVE_TRAN_POINT, LOAD_TRAN_INIT);
  const double r = 1e-9 / double(2e-9f), a2 = 3 * r, a1 = a2 * r, a3 = a1 / (1 + a1 + a2);
  EXPECT_NEAR(dev_.gm, gm0 * a3, 1e-12 * gm0);
  EXPECT_NEAR(dev_.gds, gds0, 1e-12 * gds0);
  // A steady current through the filter stays the same current.
  EXPECT_NEAR(Slot(0).delay, Slot(1).delay, 1e-12 * std::fabs(Slot(1).delay));

  TranCtxReset();
  Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
  const double omega = 1e9;
  Fill(0);
  GasfetAcLoad(&dev_.line.head, omega);
  const std::complex<double> want = gm0 / std::complex<double>(1.0, omega * double(2e-9f));
  const std::complex<double> dpgp(cells_[kBcDpGp][0], cells_[kBcDpGp][1]);
  EXPECT_NEAR(dpgp.real(), want.real(), 1e-9 * gm0);  // less the junction's ggd of about GMIN
  EXPECT_NEAR(dpgp.imag(), want.imag(), 1e-9 * gm0);
}

TEST_F(GasfetLoadTest, TerminalCurrentsAndNoise) {
  Params({{kGfLEVEL, 1}, {kGfBETA, 0.02}, {kGfKF, 1e-14}, {kGfAF, 1.2}, {kGfRD, 20}, {kGfRS, 10}, {kGfRG, 4}},
         2.0);
  const std::vector<double> v = Bias(3, -0.5, 0);
  Eval(v);
  const double id = GasfetTerminalCurrent(&dev_.line.head, 1, 0);
  const double ig = GasfetTerminalCurrent(&dev_.line.head, 2, 0);
  EXPECT_GT(id, 1e-3);
  EXPECT_NEAR(id + ig + GasfetTerminalCurrent(&dev_.line.head, 3, 0), 0, 1e-18);
  // The adjoint solution: unit difference across one pair at a time.
  const double fourKT = 4 * kT27 * 1.3806226e-23;
  double out[kDevNoiseSources] = {};
  double* const slots[kDevNoiseSources] = {&out[0], &out[1], &out[2], &out[3], &out[4], nullptr};
  double total = 0;
  struct Pair {
    int a, b, source;
    double want;
  };
  const double gm = dev_.gm, cd = dev_.cd;
  const std::vector<Pair> pairs = {{2, 5, 0, fourKT * 0.05 * 2},
                                   {4, 7, 1, fourKT * 0.1 * 2},
                                   {3, 6, 2, fourKT * 0.25},
                                   {5, 7, 3, fourKT * 2 / 3 * gm + 1e-14 * std::pow(cd, 1.2) / 1e3}};
  for (const Pair& p : pairs) {
    std::fill(std::begin(solution_), std::end(solution_), 0.0);
    solution_[p.a] = 1;
    GasfetNoise(&dev_.line.head, kT27, 1e3, &total, slots);
    const double got = p.source == 3 ? out[3] + out[4] : out[p.source];
    EXPECT_NEAR(got, p.want, 1e-6 * p.want) << p.source;
    // D' = 1 also puts the RD source's pair at 1.
    EXPECT_NEAR(total, got + (p.source == 3 ? out[0] : 0.0), 1e-6 * p.want);
  }
}

// --- whole job against ngspice --------------------------------------------------------------

std::vector<std::pair<double, double>> ReadColumns(const std::string& path) {
  std::vector<std::pair<double, double>> rows;
  std::ifstream in(path);
  double x = 0, y = 0;
  while (in >> x >> y) rows.emplace_back(x, y);
  return rows;
}

int NodeIndex(const char* name) {
  STEntry* e = gSymtab.analog ? STFindName(gSymtab.analog, name) : nullptr;
  return e != nullptr ? e->number : -1;
}

std::vector<std::pair<double, double>>* gSweep = nullptr;
void OnSweepPoint(int kind, double x) {
  if (kind != OUTPUT_DC_SWEEP || gSweep == nullptr || PrevSolution == nullptr) return;
  gSweep->push_back({x, PrevSolution[NodeIndex("1")] - PrevSolution[NodeIndex("2")]});
}

class GasfetJob : public AnalysisJobTest {};

// Output characteristics of the cubic-saturation form (level 2 here; the
// MESFET of ngspice): VDS 0..4 V for VGS -1.5..0 V; drain current across a
// 1 ohm sense resistor within 0.5 % of full scale of ngspice's.
TEST_F(GasfetJob, StatzOutputCharacteristicsAgreeWithNgspice) {
  if (!kstv::testing::NgspiceAvailable()) GTEST_SKIP() << "ngspice is not installed";
  const std::string ours =
      "chars\nVDS 1 0 DC 0\nRSENSE 1 2 1\nVGS 3 0 DC 0\nB1 2 3 0 BM\n"
      ".MODEL BM GASFET LEVEL=2 VTO=-1.8 BETA=0.02 B=0.5 ALPHA=2.2 LAMBDA=0.04 RD=3 RS=2 IS=1e-14\n"
      ".DC VDS 0 4 0.1 VGS -1.5 0 0.5\n.END\n";
  std::vector<std::pair<double, double>> points;
  gSweep = &points;
  InstallDcSweep();
  gOutputObserver.point = OnSweepPoint;
  const int result = RunJob(ours);
  gOutputObserver = OutputObserver();
  gSweep = nullptr;
  DcSweepReset();
  ASSERT_EQ(result, 0) << listing_;
  ASSERT_EQ(points.size(), 41u * 4) << listing_;

  const std::string theirs =
      "chars\nVDS 1 0 DC 0\nRSENSE 1 2 1\nVGS 3 0 DC 0\nZ1 2 3 0 ZM\n"
      ".MODEL ZM NMF LEVEL=1 VTO=-1.8 BETA=0.02 B=0.5 ALPHA=2.2 LAMBDA=0.04 RD=3 RS=2 IS=1e-14\n"
      ".control\ndc VDS 0 4 0.1 VGS -1.5 0 0.5\nlet id = v(1) - v(2)\nset wr_singlescale\nwrdata id.txt id\n"
      ".endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  std::vector<double> want;
  for (const auto& [x, y] : ReadColumns("id.txt")) want.push_back(y);
  ASSERT_EQ(want.size(), points.size()) << run.output;
  double full = 0;
  for (double w : want) full = std::max(full, std::fabs(w));
  ASSERT_GT(full, 1e-2);
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(points[i].second, want[i], 5e-3 * full) << "point " << i << " VDS " << points[i].first;
  Finish();
}

}  // namespace
