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
// - level 4: its drain and gate currents written out again unoptimised
//   (PsHand, PsJunctionHand) at points of every region; the transient
//   relaxation of the gate voltages and the power by its definition; the
//   small-signal dispersion checked as one pole per mechanism between the
//   DC derivative and the derivative with the relaxed state frozen (a
//   transient point of a tiny step); self-heating in a whole transient
//   checked against the exponential relaxation of the remembered power;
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

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/device_routines.h"
#include "simulator/devices/gaasfet.h"
#include "simulator/output/output_points.h"
#include "simulator/devices/device_kind.h"
#include "simulator/output/device_currents.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/device_harness.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace gaasfet_test {

using kstv::testing::NodeIndex;
using kstv::testing::OutputPointRecorder;
using kstv::testing::ReadColumns;
constexpr double kKQ = kstv::testing::kBoltzmannOverCharge;
constexpr double kT27 = kstv::testing::kKelvin27;
constexpr double kVt27 = kstv::testing::kThermalVoltage27;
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
  const DeviceKind* kind = DeviceKindOf('B');
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->terminalCurrent, GasfetTerminalCurrent);
  EXPECT_EQ(kind->acTerminalCurrents, GasfetAcTerminalCurrents);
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
      ".MODEL BB GASFET LEVEL=3 FC=1.2 M=1\n.MODEL BC GASFET LEVEL=2 VBI=0.51\n"
      "B4 1 2 0 BD\n.MODEL BD GASFET LEVEL=4 FC=1 M=0.3\n");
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
  // Level 4 the same: FC = 1 bounded, its charge limit FC VBI below VBI.
  const GasfetModelWork* d4 = GasfetWork(Model("BD"));
  EXPECT_EQ(d4->fc, 0.9999);
  EXPECT_TRUE(std::isfinite(d4->f1) && std::isfinite(d4->f2));
  EXPECT_NEAR(d4->f2, std::pow(1 - 0.9999, 1 + double(0.3f)), 1e-12);
  EXPECT_LT(d4->fcvbi, d4->vbi);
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

// LEVEL=3.6 is level 4 and accepted. A model read from a line already
// holds the table's VTO and BETA (-2.5, 0.1); the level-4 values -2.0 and
// 1e-4 replace only cells that hold the not-given marker when the check
// runs (see the load fixture's test below); given values stay.
TEST_F(GasfetCircuit, LevelFourIsAccepted) {
  ReadChecked(
      "V1 1 0 1\nB1 1 0 0 P4\nB2 1 0 0 Q4\n.MODEL P4 GASFET LEVEL=3.6\n"
      ".MODEL Q4 GASFET LEVEL=4 VTO=-1.1 BETA=0.02\n");
  EXPECT_EQ(Count("Invalid Model Level"), 0) << listing_;
  const GasfetModelWork* p4 = GasfetWork(Model("P4"));
  ASSERT_NE(p4, nullptr);
  EXPECT_EQ(p4->level, 4);
  EXPECT_EQ(p4->vto, double(-2.5f));
  EXPECT_EQ(p4->beta, double(0.1f));
  const GasfetModelWork* q4 = GasfetWork(Model("Q4"));
  EXPECT_EQ(q4->vto, double(-1.1f));
  EXPECT_EQ(q4->beta, double(0.02f));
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
  EXPECT_NEAR(w2->is / (double(1e-14f) * std::exp(double(1.4f) * (r - 1) / (kBoltzmannOverQ * t)) * std::pow(r, 2.0)),
              1.0, 1e-9);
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

// A GaAsFET outside any circuit: D 2, G 3, S 4 and, when their resistances
// are given, D' 5, G' 6, S' 7.
class GasfetLoadTest : public kstv::testing::DeviceLoadTest<8> {
 protected:
  void SetUp() override {
    DeviceLoadTest::SetUp();
    CopyModelTemplate('B', kGasfetModelBytes);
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
    SetSolution(v);
    StateFromSolution(v);
    Fill(0);
    return GasfetLoad(&dev_.line.head, analysis, mode, 1, kT27);
  }
  void Assemble(Matrix* g, std::vector<double>* rhs, int part = 0) {
    AssembleStamps(
        kGasfetCellCount,
        [&](int k) {
          return kstv::testing::StampAt{cells_[k], Node(kGasfetCellNodes[k][0]), Node(kGasfetCellNodes[k][1])};
        },
        kGasfetRhsCount, [&](int k) { return kstv::testing::StampAt{rhs_[k], Node(kGasfetRhsNodes[k]), 0}; }, part,
        g, rhs);
  }
  std::vector<double> Currents(const std::vector<double>& v, int analysis = SOLVE_BIAS, Matrix* gOut = nullptr) {
    Eval(v, analysis);
    Matrix g;
    std::vector<double> rhs;
    Assemble(&g, &rhs);
    if (gOut) *gOut = g;
    return kstv::testing::StampedCurrents(g, rhs, v);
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
  double cells_[kGasfetCellCount][2] = {};
  double rhs_[kGasfetRhsCount][2] = {};
  GasfetDevice dev_;
};

// Node voltages: V(D), V(G), V(S), then D', G', S' a little inside.
std::vector<double> Bias(double vd, double vg, double vs) {
  std::vector<double> v(GasfetLoadTest::kN, 0.0);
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

// Level 4 with every part of its drain current at work: subthreshold
// smoothing (VST, MVST), saturation (XI, MXI, Z), low-frequency feedback of
// both gate voltages, thermal reduction (DELTA), gate breakdown; in the
// transient also the gate-lag (TAUG) and thermal (TAUD) relaxation with the
// high-frequency feedback. Points: saturation, linear region,
// subthreshold, inverted, forward-biased gate, near breakdown.
const LoadCase& Level4Case() {
  static const LoadCase c = {
      "level 4",
      {{kGfLEVEL, 4}, {kGfVTO, -1.5}, {kGfVBI, 0.8}, {kGfBETA, 0.05}, {kGfLAMBDA, 0.03}, {kGfQ, 2.2},
       {kGfP, 2.6}, {kGfXI, 20}, {kGfMXI, 0.1}, {kGfZ, 0.8}, {kGfVST, 0.08}, {kGfMVST, 0.2},
       {kGfLFGAM, 0.02}, {kGfLFG1, 0.01}, {kGfLFG2, 0.005}, {kGfHFGAM, 0.015}, {kGfHFG1, 0.004},
       {kGfHFG2, 0.003}, {kGfHFETA, 0.01}, {kGfHFE1, 0.002}, {kGfHFE2, 0.006}, {kGfDELTA, 0.5},
       {kGfTAUG, 1e-9}, {kGfTAUD, 2e-9}, {kGfIBD, 1e-9}, {kGfVBD, 2}, {kGfN, 1.1}, {kGfACGAM, 0.1},
       {kGfXC, 0.2}},
      {Bias(3, -0.3, 0), Bias(0.2, -0.3, 0), Bias(2, -1.7, 0), Bias(-0.8, -1.2, 0), Bias(1, 0.5, 0),
       Bias(4.5, -1.0, 0)}};
  return c;
}

std::vector<LoadCase> AllLoadCases() {
  std::vector<LoadCase> all = LoadCases();
  all.push_back(Level4Case());
  return all;
}

TEST_F(GasfetLoadTest, StampsAreTheJacobianOfTheStampedCurrents) {
  for (const bool resistors : {false, true}) {
    for (LoadCase c : AllLoadCases()) {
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
        const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u); });
        ExpectClose(g, d, 2e-6, "G");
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
  for (LoadCase c : AllLoadCases()) {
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
      // The Statz (and level-4) charges do not move when the voltages sit at
      // the previous point's; the junction charges of level 1 and CDS's
      // charge do.
      if (GasfetLevel(model_) == 1) {
        EXPECT_NE(Slot(0).cqgs, 0.0);
      }
      EXPECT_NE(Slot(0).cqds, 0.0);
      const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u, SOLVE_TRAN_POINT); });
      ExpectClose(g, d, 2e-6, "G");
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
      const Matrix cap = Differences(v, [&](const std::vector<double>& u) { return Charges(u, v); });
      StateFromSolution(v);
      Slot(1) = Slot(0);
      Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      Fill(0);
      GasfetAcLoad(&dev_.line.head, omega);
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
  const double fourKT = 4 * kT27 * kBoltzmann;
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

// --- level 4 --------------------------------------------------------------------------------

// The level-4 drain current written out again, unoptimised, from its
// definition: the working values d1 = XI (VBI - VTO), d2 = sqrt(1 + Z)/2,
// d3 = (P/Q)(VBI - VTO)^(Q - P) (single-precision cells, rounded here the
// same way); the effective overdrive with the low-frequency feedback of the
// relaxed voltages and the high-frequency feedback of their distance from
// the present ones; the log-smoothed subthreshold; the saturation voltage
// and the smooth drain-voltage limit vdt; the power law; and the thermal
// reduction by the relaxed dissipated power.
struct PsHand {
  double vto, vbi, beta, lambda, q, p, xi, mxi, z, vst, mvst;
  double lfgam, lfg1, lfg2, hfgam, hfg1, hfg2, hfeta, hfe1, hfe2, delta, area;
  double I0(double va, double vb, double vgsr, double vgdr) const {
    const double vds = va - vb;
    const double vgt = va - vto - (lfgam - lfg1 * vgsr + lfg2 * vgdr) * vgdr +
                       (hfeta + hfe2 * vgsr - hfe1 * vgdr) * (vgsr - va) +
                       (hfgam - hfg1 * vgsr + hfg2 * vgdr) * (vgdr - vb);
    const double vs = vst * (1 + mvst * vds);
    double vg;
    if (vgt <= -10 * vs) return 0.0;
    if (vgt > 40 * vs)
      vg = vgt;
    else
      vg = vs * std::log(1 + std::exp(vgt / vs));
    const double d1 = float(xi * (vbi - vto));
    const double d2 = float(std::sqrt(1 + z) / 2);
    const double d3 = float(p / q * std::pow(vbi - vto, q - p));
    const double vdp = vds * d3 * std::pow(vg, p - q);
    const double sr = vg / (mxi * vg + d1);
    const double vsat = vg / (1 + sr);
    const double a = d2 * vdp + vsat / 2, b = a - vsat, c = z * vsat * vsat / 4;
    const double vdt = std::sqrt(a * a + c) - std::sqrt(b * b + c);
    return beta * area * (1 + lambda * vds) * (std::pow(vg, q) - std::pow(vg - vdt, q));
  }
  // DC: relaxed values equal the present ones.
  double Ids(double va, double vb) const {
    const double i0 = I0(va, vb, va, vb);
    return i0 / (1 + delta / area * (va - vb) * i0);
  }
};

// A gate junction with breakdown, written out: IS (e^x - 1) + GMIN v, the
// exponent continued linearly beyond 40 and flat below -10; breakdown IBD
// (1 - e^(-v/VBD)) likewise bounded.
double PsJunctionHand(double v, double is, double vtn, double ibd, double vbd) {
  const double gmin = 1e-12;
  const double x = v / vtn;
  double i;
  if (x <= -10)
    i = gmin * v - is;
  else if (x >= 40)
    i = is * std::exp(40.0) * (x - 39) - is + gmin * v;
  else
    i = is * (std::exp(x) - 1) + gmin * v;
  const double y = -v / vbd;
  if (y >= 40)
    i -= ibd * std::exp(40.0) * (y - 39);
  else if (y > -10)
    i -= ibd * std::exp(y);
  return i + ibd;
}

PsHand HandOf(const ModelRec* m, const GasfetModelWork* w, double area) {
  const auto p = [m](int k) { return GasfetParamValue(m, k); };
  return PsHand{w->vto,       w->vbi,       w->beta,      p(kGfLAMBDA), p(kGfQ),     p(kGfP),
                p(kGfXI),     p(kGfMXI),    p(kGfZ),      p(kGfVST),    p(kGfMVST),  p(kGfLFGAM),
                p(kGfLFG1),   p(kGfLFG2),   p(kGfHFGAM),  p(kGfHFG1),   p(kGfHFG2),  p(kGfHFETA),
                p(kGfHFE1),   p(kGfHFE2),   p(kGfDELTA),  area};
}

// Drain and gate currents of the load at bias points in every region, both
// modes, at 350 K after a temperature update (the moved VTO, BETA, IS, VBI
// are the ones used), against the written-out forms.
TEST_F(GasfetLoadTest, LevelFourCurrentsAgainstTheirDefinition) {
  std::vector<std::pair<int, double>> params = Level4Case().params;
  params.insert(params.end(), {{kGfVTOTC, -1.5e-3}, {kGfBETATCE, -0.2}, {kGfXTI, 3}, {kGfIS, 1e-13}});
  const double area = 1.5, tK = 350.0;
  Params(params, area);
  GasfetTempUpdate(model_, kT27, tK, kT27);
  const GasfetModelWork* w = GasfetWork(model_);
  ASSERT_NEAR(w->vto, double(-1.5f) + double(-1.5e-3f) * (tK - kT27), 1e-12);
  const PsHand h = HandOf(model_, w, area);
  const double vtn = double(1.1f) * kBoltzmannOverQ * tK;
  const double is = w->is * area, ibd = double(1e-9f) * area, vbd = 2;
  struct Point {
    const char* what;
    double vgs, vds;
  };
  const Point points[] = {{"saturation", -0.3, 3},  {"linear", -0.3, 0.2},      {"subthreshold", -1.75, 2},
                          {"off", -3.5, 2},         {"inverted", -1.2, -0.8},   {"forward gate", 0.5, 1},
                          {"linear exponent", 1.6, 1.5}, {"breakdown", -1.0, 5.5}, {"zero vds", -0.5, 0}};
  for (const Point& pt : points) {
    SCOPED_TRACE(pt.what);
    const double vgs = pt.vgs, vgd = pt.vgs - pt.vds;
    for (int i = 0; i < kN; ++i) solution_[i] = 0;
    solution_[2] = pt.vds;
    solution_[3] = pt.vgs;
    Slot(0).vgs = vgs;
    Slot(0).vgd = vgd;
    Fill(0);
    GasfetLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, tK);
    const double ids = pt.vds >= 0 ? h.Ids(vgs, vgd) : -h.Ids(vgd, vgs);
    const double igs = PsJunctionHand(vgs, is, vtn, ibd, vbd), igd = PsJunctionHand(vgd, is, vtn, ibd, vbd);
    const double scale = std::fabs(ids) + std::fabs(igd) + 1e-15;
    EXPECT_NEAR(dev_.cd, ids - igd, 1e-10 * scale) << ids << " " << igd;
    EXPECT_NEAR(dev_.cg, igs + igd, 1e-10 * (std::fabs(igs) + std::fabs(igd)) + 1e-24);
    EXPECT_NEAR(dev_.psIds, ids, 1e-10 * std::fabs(ids) + 1e-24);
    if (std::string(pt.what) == "off") {
      EXPECT_EQ(ids, 0.0);
    }
    if (std::string(pt.what) == "subthreshold") {
      EXPECT_GT(ids, 1e-7);
    }
  }
  // The thermal reduction is real: without DELTA the current is larger.
  const double hot = h.Ids(-0.3, -3.3);
  PsHand cold = h;
  cold.delta = 0;
  EXPECT_GT(cold.Ids(-0.3, -3.3), 1.05 * hot);
  // The working values are in the model's cells, ALPHA replaced.
  const double d1 = double(20.0f) * (w->vbi - w->vto);
  EXPECT_NEAR(model_->cells[kGfd1].value, d1, 1e-6 * d1);
  EXPECT_NEAR(model_->cells[kGfd2].value, std::sqrt(1 + double(0.8f)) / 2, 1e-7);
  EXPECT_NEAR(model_->cells[kGfALPHA].value, d1 * d1 / (4 * 21.0 * 21.0), 1e-6);
}

// The level-4 defaults of VTO and BETA fill cells left not given.
TEST_F(GasfetLoadTest, LevelFourDefaultsForCellsNotGiven) {
  Params({{kGfLEVEL, 4}});
  model_->cells[kGfVTO].value = kModelNotGiven;
  model_->cells[kGfBETA].value = kModelNotGiven;
  GasfetCheckModel(model_);
  EXPECT_EQ(GasfetWork(model_)->vto, double(-2.0f));
  EXPECT_EQ(GasfetWork(model_)->beta, double(1e-4f));
  Params({{kGfLEVEL, 2}});
  model_->cells[kGfVTO].value = kModelNotGiven;
  GasfetCheckModel(model_);
  EXPECT_EQ(GasfetWork(model_)->vto, double(-2.5f));
}

// VST = 0: no subthreshold current; the channel turns on at vgt = 0.
TEST_F(GasfetLoadTest, LevelFourWithoutSubthresholdSmoothing) {
  Params({{kGfLEVEL, 4}, {kGfVTO, -1.0}, {kGfBETA, 0.01}});
  const PsHand h = HandOf(model_, GasfetWork(model_), 1.0);
  for (const double vgs : {-1.01, -0.99}) {
    Eval({0, 0, 2, vgs, 0, 0, 0, 0});
    const double leak = PsJunctionHand(vgs - 2, double(1e-14f), kVt27, 0, 1);
    EXPECT_NEAR(dev_.cd + leak, vgs < -1 ? 0.0 : h.Ids(vgs, vgs - 2), 1e-18);
  }
  EXPECT_GT(h.Ids(-0.99, -2.99), 1e-7);
}

// In the transient the gate voltages and the power relax from the previous
// point's values with (tau/(tau + dt/4))^4; the current is the definition
// evaluated at the relaxed values.
TEST_F(GasfetLoadTest, LevelFourRelaxationInTheTransient) {
  Params(Level4Case().params);
  const PsHand h = HandOf(model_, GasfetWork(model_), 1.0);
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  SetIntegCoefs(1, INTEG_GEAR);
  GasfetPsState& prev = dev_.ps[(CurStateSlot + 3) & 3];
  prev = GasfetPsState{-0.5, -2.0, 0.01};
  const double vgs = -0.3, vds = 3, vgd = vgs - vds;
  Eval({0, 0, vds, vgs, 0, 0, 0, 0}, SOLVE_TRAN_POINT);
  const double rg = std::pow(double(1e-9f) / (double(1e-9f) + 0.25e-9), 4);
  const double rd = std::pow(double(2e-9f) / (double(2e-9f) + 0.25e-9), 4);
  const GasfetPsState& now = dev_.ps[CurStateSlot];
  const double vgsr = rg * -0.5 + (1 - rg) * vgs, vgdr = rg * -2.0 + (1 - rg) * vgd;
  EXPECT_NEAR(now.vgsr, vgsr, 1e-14);
  EXPECT_NEAR(now.vgdr, vgdr, 1e-14);
  const double i0 = h.I0(vgs, vgd, vgsr, vgdr);
  const double pr = rd * 0.01 + (1 - rd) * vds * i0;
  EXPECT_NEAR(now.pr, pr, 1e-14);
  EXPECT_NEAR(dev_.psIds, i0 / (1 + h.delta * pr), 1e-12 * i0);
  EXPECT_EQ(prev.pr, 0.01) << "the previous point is not touched in the transient";
  // Outside the transient nothing is relaxed and the power is the present one, also kept as the previous.
  TranCtxReset();
  Eval({0, 0, vds, vgs, 0, 0, 0, 0}, SOLVE_BIAS);
  EXPECT_NEAR(dev_.psIds, h.Ids(vgs, vgd), 1e-12 * dev_.psIds);
  EXPECT_EQ(prev.pr, dev_.ps[CurStateSlot].pr);
  EXPECT_EQ(dev_.ps[CurStateSlot].vgsr, vgs);
}

// The level-4 gate charge written out (smoothed drain voltage vert, effective
// voltage with ACGAM, the XC-weighted limit to VTO, the square-root
// depletion charge continued beyond FC VBI), and its capacitances are the
// partial derivatives.
TEST_F(GasfetLoadTest, LevelFourGateCharge) {
  const double gamma = 0.1, pb = 0.8, alpha = 0.05, vto = -1.5, vmax = 0.4, xc = 0.2, cgso = 2e-12, cgdo = 0.5e-12;
  const auto hand = [&](double vgs, double vgd) {
    const double vds = vgs - vgd;
    const double vert = std::sqrt(vds * vds + alpha);
    const double veff = (vgs + vgd + vert) / 2 + gamma * vds;
    const double vnr = (1 - xc) * (veff - vto);
    const double vnew = veff + (std::sqrt(vnr * vnr + 0.04) - vnr) / 2;
    double ext = 0, qrt;
    if (vnew < vmax) {
      qrt = std::sqrt(1 - vnew / pb);
    } else {
      const double vx = (vnew - vmax) / 2;
      qrt = std::sqrt(1 - vmax / pb);
      ext = vx * (2 + vx / (pb - vmax)) / qrt;
    }
    return cgso * (2 * pb * (1 - qrt) + ext) + cgdo * (veff - vert);
  };
  for (const auto& [vgs, vgd] :
       std::vector<std::pair<double, double>>{{-0.5, -3}, {-3, -0.5}, {0.6, -0.2}, {-2, -2}, {-1.4, -1.6}}) {
    SCOPED_TRACE(std::to_string(vgs) + " " + std::to_string(vgd));
    double cs = 0, cd = 0;
    const double q = PsGateCharge(vgs, vgd, gamma, pb, alpha, vto, vmax, xc, cgso, cgdo, &cs, &cd);
    EXPECT_NEAR(q, hand(vgs, vgd), 1e-24);
    const double hh = 1e-6;
    EXPECT_NEAR(cs, (hand(vgs + hh, vgd) - hand(vgs - hh, vgd)) / (2 * hh), 1e-6 * cgso);
    EXPECT_NEAR(cd, (hand(vgs, vgd + hh) - hand(vgs, vgd - hh)) / (2 * hh), 1e-6 * cgso);
  }
}

// Small signal without the time constants: the real parts are the DC
// Jacobian; the imaginary parts omega times the capacitances of the total
// gate charge (differenced here) and CDS.
TEST_F(GasfetLoadTest, LevelFourSmallSignalWithoutDispersion) {
  std::vector<std::pair<int, double>> params = Level4Case().params;
  params.insert(params.end(), {{kGfTAUG, 0}, {kGfTAUD, 0}, {kGfCGS, 3e-12}, {kGfCGD, 1e-12}, {kGfCDS, 0.2e-12}});
  params.insert(params.end(), kResistors.begin(), kResistors.end());
  Params(params);
  const double omega = 2 * M_PI * 1e8;
  const GasfetModelWork* w = GasfetWork(model_);
  for (const std::vector<double>& v : Level4Case().points) {
    SCOPED_TRACE(std::to_string(v[2]) + " " + std::to_string(v[3]));
    Matrix gdc;
    std::vector<double> unused;
    Eval(v);
    Assemble(&gdc, &unused);
    Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
    Fill(0);
    GasfetAcLoad(&dev_.line.head, omega);
    Matrix re, im;
    Assemble(&re, &unused, 0);
    Assemble(&im, &unused, 1);
    ExpectClose(re, gdc, 1e-12, "re");
    const double vgs = v[6] - v[7], vgd = v[6] - v[5], h = 1e-6;
    const auto q = [&](double x, double y) {
      double a, b;
      return PsGateCharge(x, y, double(0.1f), w->vbi, model_->cells[kGfALPHA].value, w->vto, w->fcvbi,
                          double(0.2f), w->cgs, w->cgd, &a, &b);
    };
    const double cgs = (q(vgs + h, vgd) - q(vgs - h, vgd)) / (2 * h);
    const double cgd = (q(vgs, vgd + h) - q(vgs, vgd - h)) / (2 * h);
    const double cds = double(0.2e-12f);
    Matrix want(kN, std::vector<double>(kN, 0.0));
    const int g = 6, d = 5, s = 7;
    want[g][g] = cgs + cgd, want[g][s] = -cgs, want[g][d] = -cgd;
    want[d][g] = -cgd, want[d][d] = cgd + cds, want[d][s] = -cds;
    want[s][g] = -cgs, want[s][s] = cgs + cds, want[s][d] = -cds;
    for (auto& row : im)
      for (double& x : row) x /= omega;
    ExpectClose(im, want, 2e-6, "im/omega");
  }
}

// The dispersion as a single pole for each mechanism: with only the gate
// lag (TAUG, DELTA = 0) or only the thermal lag (TAUD), gm and gds at omega
// are X_hf + (X_dc - X_hf)/(1 + j omega tau), where X_dc is the DC
// derivative and X_hf the derivative with the relaxed voltages and power
// frozen (a transient point of a tiny step against a huge time constant).
// Checked in both modes; and at any omega with both frozen limits.
TEST_F(GasfetLoadTest, LevelFourDispersionIsTheLaggedDerivative) {
  using C = std::complex<double>;
  std::vector<std::pair<int, double>> gateOnly, thermalOnly;
  for (const auto& [k, x] : Level4Case().params) {
    if (k == kGfTAUG || k == kGfTAUD) continue;
    if (k != kGfDELTA) gateOnly.push_back({k, x});
    const bool dispersion = k >= kGfLFGAM && k <= kGfHFE2;
    if (!dispersion) thermalOnly.push_back({k, x});
  }
  gateOnly.push_back({kGfTAUG, 1.0});
  thermalOnly.push_back({kGfTAUD, 1.0});
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> params;
  };
  for (const Case& c : {Case{"gate lag", gateOnly}, Case{"thermal lag", thermalOnly}}) {
    for (const std::vector<double>& v : {Bias(3, -0.3, 0), Bias(0.3, -0.5, 0), Bias(-2.5, -2.8, 0)}) {
      SCOPED_TRACE(std::string(c.what) + " at D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
      Params(c.params);
      TranCtxReset();
      Eval(v);
      const double gmDc = dev_.gm, gdsDc = dev_.gds;
      const GasfetPsState dcState = dev_.ps[CurStateSlot];
      // Frozen: the previous point holds the DC relaxed state.
      dev_.ps[(CurStateSlot + 3) & 3] = dcState;
      gTranCtx.DELTA = 1e-14;
      gTranCtx.DELTAOLD[1] = 1e-14;
      SetIntegCoefs(1, INTEG_GEAR);
      Eval(v, SOLVE_TRAN_POINT);
      const double gmHf = dev_.gm, gdsHf = dev_.gds;
      EXPECT_GT(std::fabs(gmHf - gmDc) + std::fabs(gdsHf - gdsDc), 1e-5 * std::fabs(gmDc)) << "no dispersion";
      TranCtxReset();
      Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      const bool inverted = Slot(0).vgd >= Slot(0).vgs;
      for (const double omega : {1e-9, 0.3, 1.0, 4.0, 1e9}) {
        SCOPED_TRACE(omega);
        Fill(0);
        GasfetAcLoad(&dev_.line.head, omega);
        // Normal: (D',S') = -gm - gds; inverted: (D',D') = ... + gds + gm,
        // (D',S') = -gds. The gate junctions add only to the gate cells.
        const C ds(cells_[kBcDpSp][0], cells_[kBcDpSp][1]);
        const C dg(cells_[kBcDpGp][0], cells_[kBcDpGp][1]);
        const C ggd(dev_.ggd, 0.0);
        const C gm = inverted ? -(dg + ggd) : dg + ggd;
        const C gds = inverted ? -ds : -ds - gm;
        const C pole = 1.0 / C(1.0, omega);
        const C wantGm = gmHf + (gmDc - gmHf) * pole, wantGds = gdsHf + (gdsDc - gdsHf) * pole;
        const double tol = 1e-6 * (std::fabs(gmDc) + std::fabs(gdsDc));
        EXPECT_NEAR(gm.real(), wantGm.real(), tol);
        EXPECT_NEAR(gm.imag(), wantGm.imag(), tol);
        EXPECT_NEAR(gds.real(), wantGds.real(), tol);
        EXPECT_NEAR(gds.imag(), wantGds.imag(), tol);
      }
    }
  }
}

// --- level 4 in a whole job -------------------------------------------------------------------

// Each point: time, then I(RSENSE) and V(2) (nodes looked up while the
// circuit exists).
using TimedValues = std::pair<double, std::vector<double>>;
bool SenseCurrentAndDrain(double x, TimedValues* p) {
  const int n1 = NodeIndex("1"), n2 = NodeIndex("2");
  if (n1 < 2 || n2 < 2) return false;
  *p = {x, {PrevSolution[n1] - PrevSolution[n2], PrevSolution[n2]}};
  return true;
}

class GasfetLevel4Job : public AnalysisJobTest {};

// Self-heating through the real reader and transient: a drain-voltage step
// from 1 V to 4 V at 100 ns with the thermal time constant TAUD = 200 ns.
// Right after the step the device is still cool and carries more current;
// the power it remembers relaxes as exp(-t/TAUD) towards the dissipated
// power, and the current settles to the DC current at 4 V. The power the
// device acts on is recovered from each point's current and voltages with
// the written-out definition: pr = (I0/I - 1)/DELTA.
TEST_F(GasfetLevel4Job, SelfHeatingTransient) {
  const std::string text =
      "selfheat\nVDS 1 0 PULSE(1 4 100n 1n 1n 10u 20u)\nRSENSE 1 2 1\nVGS 3 0 DC -0.3\nB1 2 3 0 P4\n"
      ".MODEL P4 GASFET LEVEL=4 VTO=-1.5 VBI=0.8 BETA=0.05 Q=2.2 P=2.6 XI=20 Z=0.8 VST=0.08 DELTA=0.5 "
      "TAUD=200n CGS=0.1p CGD=0.05p\n"
      ".TRAN 5n 1.5u 0 5n\n.END\n";
  OutputPointRecorder<TimedValues> recorder({OUTPUT_TRANSIENT}, SenseCurrentAndDrain);
  const int result = RunJob(text);
  const std::vector<TimedValues> points = recorder.Take();
  ASSERT_EQ(result, 0) << listing_;
  ASSERT_GT(points.size(), 200u) << listing_;
  PsHand h{double(-1.5f), double(0.8f), double(0.05f), 0, double(2.2f), double(2.6f), double(20.0f), 0,
           double(0.8f), double(0.08f), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, double(0.5f), 1.0};
  const double vgs = -0.3;
  // Before the step: the DC current at 1 V.
  double iBefore = 0, iEarly = 0, iLate = 0, vLate = 0;
  double pFinal = 0, pInit = 0;
  int checked = 0;
  for (const auto& [t, v] : points) {
    const double i = v[0], vds = v[1];
    if (t < 95e-9) {
      iBefore = i;
      pInit = vds * h.I0(vgs, vgs - vds, vgs, vgs - vds);
      EXPECT_NEAR(i, h.Ids(vgs, vgs - vds), 1e-5 * i) << t;
    }
    if (t > 102e-9 && t < 110e-9 && iEarly == 0) iEarly = i;
    if (t > 1.49e-6) iLate = i, vLate = vds;
  }
  ASSERT_GT(iBefore, 1e-3);
  ASSERT_GT(iLate, 0);
  EXPECT_NEAR(iLate, h.Ids(vgs, vgs - vLate), 2e-3 * iLate) << "settled to the DC current";
  EXPECT_GT(iEarly, 1.02 * iLate) << "cool device right after the step";
  pFinal = vLate * h.I0(vgs, vgs - vLate, vgs, vgs - vLate);
  for (const auto& [t, v] : points) {
    if (t < 120e-9 || t > 900e-9) continue;
    const double i = v[0], vds = v[1];
    const double i0 = h.I0(vgs, vgs - vds, vgs, vgs - vds);
    const double pr = (i0 / i - 1) / h.delta;
    const double frac = (pr - pFinal) / (pInit - pFinal);
    EXPECT_NEAR(frac, std::exp(-(t - 101e-9) / 200e-9), 0.03) << t;
    ++checked;
  }
  EXPECT_GT(checked, 50);
  Finish();
}

// --- whole job against ngspice --------------------------------------------------------------

// The current across the sense resistor between nodes 1 and 2.
bool SenseCurrent(double x, std::pair<double, double>* p) {
  *p = {x, PrevSolution[NodeIndex("1")] - PrevSolution[NodeIndex("2")]};
  return true;
}

class GasfetJob : public AnalysisJobTest {};

// Output characteristics of the cubic-saturation form (level 2 here; the
// MESFET of ngspice): VDS 0..4 V for VGS -1.5..0 V; drain current across a
// 1 ohm sense resistor within 0.5 % of full scale of ngspice's.
TEST_F(GasfetJob, StatzOutputCharacteristicsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::string ours =
      "chars\nVDS 1 0 DC 0\nRSENSE 1 2 1\nVGS 3 0 DC 0\nB1 2 3 0 BM\n"
      ".MODEL BM GASFET LEVEL=2 VTO=-1.8 BETA=0.02 B=0.5 ALPHA=2.2 LAMBDA=0.04 RD=3 RS=2 IS=1e-14\n"
      ".DC VDS 0 4 0.1 VGS -1.5 0 0.5\n.END\n";
  OutputPointRecorder<std::pair<double, double>> recorder({OUTPUT_DC_SWEEP}, SenseCurrent);
  const int result = RunJob(ours);
  const std::vector<std::pair<double, double>> points = recorder.Take();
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

}  // namespace gaasfet_test
}  // namespace
