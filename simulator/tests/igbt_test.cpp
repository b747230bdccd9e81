// The IGBT (letter Z): its static model against the model's equations
// written out again here, the load stamps against central differences of
// the currents they stamp, the charges against their derivatives, the
// small-signal load against the DC Jacobian, and whole jobs through the
// reader: the DC output characteristic and the turn-off transient.
//
// How expected values were obtained:
// - static model: an unoptimised transcription of its equations below, with
//   the hole concentration at the emitter end of the base found by
//   bisection on its defining equation (the device uses Newton's method);
// - stamps: the device's node currents are I = G V - rhs, exact at the
//   evaluated point; their central differences over every node voltage must
//   reproduce G (GMIN-sized terms the model adds to some derivatives are far
//   below the tolerance);
// - DC characteristic: at every point of a sweep the solved internal node
//   voltages must satisfy Kirchhoff's law at the two internal nodes with the
//   written-out currents, and the collector current must be the written-out
//   Iae;
// - turn-off: the shape the stored base charge gives: a fast drop of the
//   channel part followed by a tail that decays with the recombination
//   lifetime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/output/output_points.h"
#include "simulator/output/device_currents.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/devices/igbt.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/device_harness.h"
#include "simulator/tests/jacobian.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace igbt_test {

using kstv::testing::Matrix;

constexpr double kNi = 1.45e16;
constexpr double kVt27 = kstv::testing::kThermalVoltage27;  // kK * 300.15 / kQ
using kstv::testing::NodeIndex;
using kstv::testing::OutputPointRecorder;

// --- the model written out ---------------------------------------------------------------

struct HandCurrents {
  double imos, ibss, ic, imult, iae, q, w;
};

// p0 from (N + p0)^(1 - nu) (p0/ni^2 + 1/N) = e^(Veb/Vtc) N^(-nu), by
// bisection on a logarithmic scale (the left side grows with p0).
double HoleDensity(double n, double nu, double veb, double vtc) {
  const double rhs = std::exp(veb / vtc) * std::pow(n, -nu);
  const auto f = [&](double p) { return std::pow(n + p, 1 - nu) * (p / (kNi * kNi) + 1 / n) - rhs; };
  double lo = 0, hi = 1e30;
  for (int i = 0; i < 400; ++i) {
    const double mid = lo == 0 ? hi * 1e-20 : std::sqrt(lo * hi);
    if (lo == 0 && f(mid) > 0) {
      hi = mid;
      continue;
    }
    if (lo == 0) {
      lo = mid;
      continue;
    }
    (f(mid) > 0 ? hi : lo) = mid;
  }
  return std::sqrt(lo * hi);
}

HandCurrents Hand(const IgbtValues& p, double vgs, double vae, double vds, double veb, double vtm, double vtc) {
  HandCurrents r{};
  const double n = p.nb * 1e6, a = p.area;
  const double mun = p.mun * 1e-4, mup = p.mup * 1e-4;
  const double b = mun / mup, nu = 2 / (1 + b), dp = mup * vtm;
  const double l = std::sqrt(2 * mun * mup / (mun + mup) * vtm * p.tau);
  const double qbi = a * std::sqrt(2 * kSiliconPermittivity * kElectronCharge * n * 0.6);
  const double bvcbo = p.bvf * 5.34e13 * std::pow(p.nb, -0.75);
  const double isne = p.jsne * 1e4 * a;
  // MOSFET.
  const double u = vgs - p.vt;
  if (u >= 0) {
    const double g = 1 / (1 + p.theta * u);
    if (std::fabs(vds) > u / p.kf)
      r.imos = (vds < 0 ? -1 : 1) * p.kp * u * u * g / 2;
    else
      r.imos = p.kp * p.kf * vds * (u - p.kf * std::fabs(vds) / 2) * g;
  }
  // Depletion.
  const double vlim = 0.9025 * kElectronCharge * n * p.wb * p.wb / (2 * kSiliconPermittivity) - 0.6;
  double wbcj;
  if (vds <= -0.599999994)
    wbcj = std::sqrt(double(1.2e-8f) * kSiliconPermittivity / (kElectronCharge * n));
  else if (vds <= vlim)
    wbcj = std::sqrt(2 * kSiliconPermittivity * (vds + 0.6) / (kElectronCharge * n));
  else
    wbcj = 0.95 * p.wb;
  const double w = p.wb - wbcj;
  const double qb = kElectronCharge * a * n * w;
  const double qdep = qbi - a * std::sqrt(2 * kSiliconPermittivity * kElectronCharge * n * (0.6 - veb));
  double q, rb;
  if (veb > 0) {
    double p0 = HoleDensity(n, nu, veb, vtc);
    q = kElectronCharge * a * l * p0 * std::tanh(w / (2 * l));
    if (veb < 0.6 && q < qdep) {
      q = qdep;
      p0 = q / (kElectronCharge * a * l * std::tanh(w / (2 * l)));
    }
    const double rr = std::sqrt(n * n + std::pow(p0 / std::sinh(w / l), 2));
    const double dd = n / std::tanh(w / (2 * l)) + p0 / std::sinh(w / l);
    const double ratio = std::min(rr / dd, 0.99999999);
    const double at = 0.5 * std::log((1 + ratio) / (1 - ratio));
    const double neff = rr * (w / (2 * l)) / at;
    const double mueff = mun + mup * q / (q + qb);
    rb = w / (kElectronCharge * a * mueff * neff);
  } else {
    q = qdep;
    rb = w / (kElectronCharge * a * mun * n);
  }
  r.iae = vae / rb;
  if (veb > 0) {
    r.ic = (r.iae + 4 * b * dp * q / (w * w)) / (1 + b);
    r.ibss = q / p.tau + (q / qb) * (q / qb) * 4 * n * n / (kNi * kNi) * isne;
  }
  const double igen =
      vds > 0 ? kElectronCharge * kNi * a * std::sqrt(2 * kSiliconPermittivity * vds / (kElectronCharge * n)) / p.tau
              : 0;
  double m = 1;
  if (vds >= 0) {
    const double x = vds / bvcbo;
    m = x < 0.99999999 ? 1 / (1 - std::pow(x, p.bvn)) : 1 / (1 - std::pow(0.99999999, p.bvn));
  }
  r.imult = m * igen + (m - 1) * (r.ic + r.imos);
  r.q = q;
  r.w = w;
  return r;
}

IgbtValues Defaults() {
  IgbtValues p{};
  p.vt = kIgbtDefaults[kZpVT], p.mun = kIgbtDefaults[kZpMUN], p.mup = kIgbtDefaults[kZpMUP];
  p.bvf = kIgbtDefaults[kZpBVF], p.nb = kIgbtDefaults[kZpNB], p.jsne = kIgbtDefaults[kZpJSNE];
  p.bvn = kIgbtDefaults[kZpBVN], p.kf = kIgbtDefaults[kZpKF], p.theta = kIgbtDefaults[kZpTHETA];
  p.cgs = kIgbtDefaults[kZpCGS], p.coxd = kIgbtDefaults[kZpCOXD], p.vtd = kIgbtDefaults[kZpVTD];
  p.tau = kIgbtDefaults[kZpTAU], p.kp = kIgbtDefaults[kZpKP], p.area = kIgbtDefaults[kZpAREA];
  p.agd = kIgbtDefaults[kZpAGD], p.wb = kIgbtDefaults[kZpWB];
  return p;
}

TEST(IgbtModel, DefaultsAreTheModelsOwn) {
  const double want[kIgbtParamCount] = {4.7,     1500,   450,   1,      2e14, 6.5e-13, 4,    1,   0.02,
                                        1.24e-8, 3.5e-8, 0.001, 7.1e-6, 0.38, 1e-5,    5e-6, 9e-5};
  for (int k = 0; k < kIgbtParamCount; ++k) EXPECT_EQ(kIgbtDefaults[k], want[k]) << k;
  const ModelTypeDesc* row = ModelTypeFind("NIGBT");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->paramCount, kIgbtParamCount);
  const char* names[kIgbtParamCount] = {"VT",  "MUN",   "MUP", "BVF",  "NB",  "JSNE", "BVN",  "KF", "THETA",
                                        "CGS", "COXD", "VTD", "TAU",  "KP",  "AREA", "AGD", "WB"};
  for (int k = 0; k < kIgbtParamCount; ++k) EXPECT_STREQ(row->params[k].name, names[k]);
  EXPECT_GE(DeviceRecordLength('Z'), sizeof(IgbtDevice));
}

// The static model at points of every region against the transcription:
// channel off / linear / saturated, emitter junction depleted / injecting /
// reverse, base punched through (Vds above Vlim), avalanche near BVcbo and
// beyond its limit, negative Vds.
TEST(IgbtModel, StaticModelAgainstItsEquations) {
  IgbtValues p = Defaults();
  struct Point {
    const char* what;
    double vgs, vae, vds, veb;
    IgbtValues params;
  };
  IgbtValues lowBv = p;
  lowBv.bvf = 0.05;  // BVcbo about 52 V
  IgbtValues thin = p;
  thin.wb = 2e-5;  // Vlim about 55 V
  const Point points[] = {
      {"on, saturated", 9, 0.05, 5, 0.75, p},   {"on, linear", 9, 0.02, 1, 0.7, p},
      {"off", 3, 0.01, 50, 0.3, p},             {"emitter depleted", 8, 0.001, 2, 0.2, p},
      {"emitter reverse", 8, -0.01, 2, -0.4, p}, {"punch-through", 8, 0.05, 80, 0.72, thin},
      {"avalanche", 6, 0.03, 45, 0.7, lowBv},    {"beyond the limit", 6, 0.03, 60, 0.7, lowBv},
      {"reverse vds", 8, 0.02, -0.3, 0.65, p},   {"below -0.6", 8, 0.02, -0.8, 0.65, p}};
  const double vtm = kVt27, vtc = kVt27;
  for (const Point& pt : points) {
    SCOPED_TRACE(pt.what);
    const HandCurrents h = Hand(pt.params, pt.vgs, pt.vae, pt.vds, pt.veb, vtm, vtc);
    double s[kIgbtStateCount] = {};
    const double v[4] = {pt.vgs, pt.vae, pt.vds, pt.veb};
    double m = 0, dw = 0;
    const double q = IgbtStatic(pt.params, 1e-12, vtm, vtc, v, s, &m, &dw);
    const auto near = [](double got, double want, const char* what) {
      EXPECT_NEAR(got, want, 1e-9 * std::fabs(want) + 1e-30) << what;
    };
    near(q, h.q, "Q");
    near(s[kIxW], h.w, "W");
    near(s[kIxImos], h.imos, "Imos");
    near(s[kIxIbss], h.ibss, "Ibss");
    near(s[kIxIc], h.ic, "Ic");
    near(s[kIxImult], h.imult, "Imult");
    near(s[kIxIae], h.iae, "Iae");
  }
  // Beyond the limit M stays at 1/(1 - 0.99999999^BVN).
  double s[kIgbtStateCount] = {};
  const double v[4] = {6, 0.03, 80, 0.7};
  double m = 0, dw = 0;
  IgbtStatic(lowBv, 1e-12, vtm, vtc, v, s, &m, &dw);
  EXPECT_NEAR(m, 1 / (1 - std::pow(0.99999999, 4.0)), 1e-6 * m);
  EXPECT_EQ(s[kIxImultVds] - s[kIxImultVds], 0.0);
  // Channel off: no current, both conductances GMIN.
  const double off[4] = {3, 0.01, 5, 0.7};
  IgbtStatic(p, 1e-12, vtm, vtc, off, s, &m, &dw);
  EXPECT_EQ(s[kIxImos], 0.0);
  EXPECT_EQ(s[kIxImosVgs], 1e-12);
  EXPECT_EQ(s[kIxImosVds], 1e-12);
  // Vds above Vlim: W stays at 0.05 WB.
  const double punch[4] = {8, 0.05, 80, 0.72};
  IgbtStatic(thin, 1e-12, vtm, vtc, punch, s, &m, &dw);
  EXPECT_NEAR(s[kIxW], 0.05 * thin.wb, 1e-18);
  EXPECT_EQ(dw, 0.0);
}

// The charges' capacitances are their derivatives, and the drain-source
// charge is continuous at both joints.
TEST(IgbtModel, ChargesAndCapacitances) {
  IgbtValues p = Defaults();
  p.wb = 2e-5;
  const double n = p.nb * 1e6;
  const double vlim = 0.9025 * kElectronCharge * n * p.wb * p.wb / (2 * kSiliconPermittivity) - 0.6;
  const double h = 1e-7;
  for (double vds : {-2.0, -0.7, -0.3, 0.0, 1.0, 3.0, vlim + 1, vlim + 10}) {
    SCOPED_TRACE(vds);
    double c = 0, c1 = 0;
    IgbtDrainSourceCharge(p, vds, &c);
    const double dq = (IgbtDrainSourceCharge(p, vds + h, &c1) - IgbtDrainSourceCharge(p, vds - h, &c1)) / (2 * h);
    EXPECT_NEAR(c, dq, 1e-5 * c);
  }
  for (double joint : {-0.599999994, vlim}) {
    double c = 0;
    EXPECT_NEAR(IgbtDrainSourceCharge(p, joint + 1e-12, &c), IgbtDrainSourceCharge(p, joint - 1e-12, &c), 1e-15);
  }
  // Gate-drain: Coxd below -VTD, the depletion form above; Q = Coxd (Vdg)
  // at the joint.
  const double coxd = p.coxd * 1e4 * p.agd;
  for (double vdg : {-5.0, -0.01, 0.0, 0.5, 10.0, 200.0}) {
    SCOPED_TRACE(vdg);
    double c = 0, c1 = 0;
    IgbtGateDrainCharge(p, vdg, &c);
    const double dq = (IgbtGateDrainCharge(p, vdg + h, &c1) - IgbtGateDrainCharge(p, vdg - h, &c1)) / (2 * h);
    EXPECT_NEAR(c, dq, 1e-5 * coxd);
    EXPECT_LE(c, coxd * (1 + 1e-12));
  }
  double c = 0;
  EXPECT_NEAR(IgbtGateDrainCharge(p, -p.vtd + 1e-13, &c), -coxd * p.vtd, 2 * coxd * 1e-13);
  // The base charge's derivative by Veb.
  for (double veb : {-1.0, 0.2, 0.7}) {
    double s[kIgbtStateCount] = {}, m, dw;
    const double v[4] = {8, 0.02, 2, veb}, vu[4] = {8, 0.02, 2, veb + 1e-6}, vd[4] = {8, 0.02, 2, veb - 1e-6};
    double su[kIgbtStateCount] = {}, sd[kIgbtStateCount] = {};
    IgbtStatic(p, 0, kVt27, kVt27, v, s, &m, &dw);
    const double dq = (IgbtStatic(p, 0, kVt27, kVt27, vu, su, &m, &dw) -
                       IgbtStatic(p, 0, kVt27, kVt27, vd, sd, &m, &dw)) / 2e-6;
    EXPECT_NEAR(s[kIxDqDveb], dq, 1e-5 * std::fabs(dq)) << veb;
  }
}

// --- the load, evaluated directly ---------------------------------------------------------

// An IGBT outside any circuit: C 2, G 3, E 4 and its internal nodes d 5,
// e 6.
class IgbtLoadTest : public kstv::testing::DeviceLoadTest<7> {
 protected:
  void SetUp() override {
    DeviceLoadTest::SetUp();
    ZeroModel(offsetof(ModelRec, cells) + sizeof(ModelCell) * kIgbtParamCount);
    model_->polarity = 1;
    model_->cellCount = kIgbtParamCount;
    for (int k = 0; k < kIgbtParamCount; ++k) model_->cells[k].value = kModelNotGiven;
    std::memset(static_cast<void*>(&dev_), 0, sizeof dev_);
    dev_.line.head.name = name_;
    dev_.line.nodes[0] = 2;
    dev_.line.nodes[1] = 3;
    dev_.line.nodes[2] = 4;
    dev_.nodeD = 5;
    dev_.nodeE = 6;
    for (auto& k : dev_.line.kw) k = ParamValue{NOT_GIVEN, nullptr};
    for (auto& k : dev_.line.ic) k = ParamValue{NOT_GIVEN, nullptr};
    dev_.model = model_;
    for (int k = 0; k < kIgbtCellCount; ++k) dev_.cell[k] = cells_[k];
    for (int k = 0; k < kIgbtNodeCount; ++k) dev_.rhs[k] = rhs_[k];
  }
  double* Slot(int k) { return dev_.state[(CurStateSlot - k + 4) & 3]; }
  void Fill(double v) {
    for (auto& c : cells_) c[0] = c[1] = v;
    for (auto& c : rhs_) c[0] = c[1] = v;
  }
  int Eval(const std::vector<double>& v, int analysis = SOLVE_BIAS, int mode = LOAD_FLOAT) {
    SetSolution(v);
    double* s = Slot(0);
    s[kIxVgs] = v[3] - v[4];
    s[kIxVae] = v[2] - v[6];
    s[kIxVds] = v[5] - v[4];
    s[kIxVeb] = v[6] - v[5];
    Fill(0);
    return IgbtLoad(&dev_.line.head, analysis, mode, 1);
  }
  int Node(int local) const { return IgbtNodeOf(&dev_, local); }
  void Assemble(Matrix* g, std::vector<double>* rhs, int part = 0) {
    AssembleStamps(
        kIgbtCellCount,
        [&](int k) {
          return kstv::testing::StampAt{cells_[k], Node(kIgbtCellNodes[k][0]), Node(kIgbtCellNodes[k][1])};
        },
        kIgbtNodeCount, [&](int k) { return kstv::testing::StampAt{rhs_[k], Node(k), 0}; }, part, g, rhs);
  }
  std::vector<double> Currents(const std::vector<double>& v, int analysis = SOLVE_BIAS, Matrix* gOut = nullptr) {
    Eval(v, analysis);
    Matrix g;
    std::vector<double> rhs;
    Assemble(&g, &rhs);
    if (gOut) *gOut = g;
    return kstv::testing::StampedCurrents(g, rhs, v);
  }

  char name_[3] = {'Z', '1', 0};
  double cells_[kIgbtCellCount][2] = {};
  double rhs_[kIgbtNodeCount][2] = {};
  IgbtDevice dev_;
};

// Node voltages from the branch voltages (emitter at 0.3 V).
std::vector<double> At(double vgs, double vae, double vds, double veb) {
  std::vector<double> v(IgbtLoadTest::kN, 0.0);
  const double e = 0.3;
  v[4] = e;
  v[3] = e + vgs;
  v[5] = e + vds;
  v[6] = v[5] + veb;
  v[2] = v[6] + vae;
  return v;
}

const std::vector<std::vector<double>>& LoadPoints() {
  static const std::vector<std::vector<double>> points = {
      At(9, 0.05, 5, 0.75), At(9, 0.02, 1, 0.7),  At(8, 0.001, 2, 0.2),  At(8, -0.01, 2, -0.4),
      At(3, 0.01, 20, 0.3), At(8, 0.02, -0.3, 0.65), At(7, 0.05, 300, 0.72)};
  return points;
}

TEST_F(IgbtLoadTest, StampsAreTheJacobianOfTheStampedCurrents) {
  for (const std::vector<double>& v : LoadPoints()) {
    SCOPED_TRACE("Vgs " + std::to_string(v[3] - v[4]) + " Vds " + std::to_string(v[5] - v[4]) + " Veb " +
                 std::to_string(v[6] - v[5]));
    Matrix g;
    const std::vector<double> i = Currents(v, SOLVE_BIAS, &g);
    double sum = 0, big = 0;
    for (double x : i) sum += x, big = std::max(big, std::fabs(x));
    EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
    const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u); });
    ExpectClose(g, d, 1e-6, "G");
    // The stamped currents are the model's: the collector current is Iae.
    const HandCurrents h = Hand(Defaults(), v[3] - v[4], v[2] - v[6], v[5] - v[4], v[6] - v[5], kVt27, kVt27);
    EXPECT_NEAR(i[2], h.iae, 1e-9 * std::fabs(h.iae) + 1e-20);
  }
}

// A transient point (backward Euler): the charge stamps (Cgs, Cgd, the
// base charge's dQ/dVeb) with the static ones are the Jacobian of the
// integrated currents in the columns of C, G and e. (The columns of d and E
// carry Vds, whose effect on the base charge the model represents by the
// redistribution term instead of the charge's own derivative; the previous
// point's Vds is put at the present one so that the redistribution current
// itself does not move with the other voltages.)
TEST_F(IgbtLoadTest, TransientChargeStampsAreTheJacobian) {
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  SetIntegCoefs(1, INTEG_GEAR);
  for (const std::vector<double>& v : LoadPoints()) {
    SCOPED_TRACE("Vgs " + std::to_string(v[3] - v[4]) + " Vds " + std::to_string(v[5] - v[4]) + " Veb " +
                 std::to_string(v[6] - v[5]));
    std::vector<double> before = v;
    for (double& x : before) x *= 0.98;
    Eval(before, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
    std::memcpy(Slot(1), Slot(0), sizeof(double) * kIgbtStateCount);
    std::memcpy(Slot(2), Slot(0), sizeof(double) * kIgbtStateCount);
    Slot(1)[kIxVds] = v[5] - v[4];
    Matrix g;
    const std::vector<double> i = Currents(v, SOLVE_TRAN_POINT, &g);
    EXPECT_NE(Slot(0)[kIxIqgs], 0.0) << "the gate charge moved";
    double sum = 0, big = 0;
    for (double x : i) sum += x, big = std::max(big, std::fabs(x));
    // (G V summed over node voltages of hundreds of volts: rounding.)
    EXPECT_NEAR(sum, 0, 1e-11 * big + 1e-18) << "currents must balance";
    const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u, SOLVE_TRAN_POINT); });
    const double tol = 1e-6 * Scale(d);
    for (int r = 2; r < kN; ++r)
      for (int c : {2, 3, 6}) EXPECT_NEAR(g[r][c], d[r][c], tol) << "(" << r << "," << c << ")";
  }
}

// The output currents: the collector's is Iae, the gate's the gate charge
// currents (none in DC), the emitter's the rest; in AC the device's rows of
// its admittance times the node voltages.
TEST_F(IgbtLoadTest, TerminalCurrents) {
  const std::vector<double> v = At(9, 0.05, 5, 0.75);
  Eval(v);
  const HandCurrents h = Hand(Defaults(), 9, 0.05, 5, 0.75, kVt27, kVt27);
  EXPECT_NEAR(IgbtTerminalCurrent(&dev_.line.head, 1, 0), h.iae, 1e-9 * h.iae);
  EXPECT_EQ(IgbtTerminalCurrent(&dev_.line.head, 2, 0), 0.0);
  EXPECT_NEAR(IgbtTerminalCurrent(&dev_.line.head, 3, 0), -h.iae, 1e-9 * h.iae);
  Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
  const double omega = 1e6;
  Fill(0);
  IgbtAcLoad(&dev_.line.head, omega);
  Matrix re, im;
  std::vector<double> unused;
  Assemble(&re, &unused, 0);
  Assemble(&im, &unused, 1);
  // A small-signal solution: some complex node voltages.
  for (int k = 2; k < kN; ++k) solution_[k] = 0.1 * k, imag_[k] = -0.05 * k * k;
  double out[4][2];
  IgbtAcTerminalCurrents(&dev_.line.head, omega, out);
  for (int t = 0; t < 2; ++t) {
    const int row = t + 2;  // C, G
    double wantRe = 0, wantIm = 0;
    for (int c = 2; c < kN; ++c) {
      wantRe += re[row][c] * solution_[c] - im[row][c] * imag_[c];
      wantIm += re[row][c] * imag_[c] + im[row][c] * solution_[c];
    }
    EXPECT_NEAR(out[t][0], wantRe, 1e-9 * std::fabs(wantRe) + 1e-15) << t;
    EXPECT_NEAR(out[t][1], wantIm, 1e-9 * std::fabs(wantIm) + 1e-15) << t;
  }
  EXPECT_NEAR(out[0][0] + out[1][0] + out[2][0], 0, 1e-12);
  EXPECT_NEAR(out[0][1] + out[1][1] + out[2][1], 0, 1e-12);
}

// The small-signal load: real parts the DC Jacobian; imaginary parts omega
// times the charge stamps (Cgs from CGS, the stored Cds, Cgd, dQ/dVeb and
// the redistribution terms): each row sums to zero and the gate's diagonal
// is omega (Cgs + Cgd).
TEST_F(IgbtLoadTest, SmallSignalLoad) {
  const double omega = 2 * M_PI * 1e5;
  for (const std::vector<double>& v : LoadPoints()) {
    Matrix gdc;
    std::vector<double> unused;
    Eval(v);
    Assemble(&gdc, &unused);
    EXPECT_EQ(Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL), 0);
    Fill(0);
    IgbtAcLoad(&dev_.line.head, omega);
    Matrix re, im;
    Assemble(&re, &unused, 0);
    Assemble(&im, &unused, 1);
    ExpectClose(re, gdc, 1e-12, "re");
    const IgbtValues p = Defaults();
    const double cgs = p.cgs * 1e4 * (p.area - p.agd);
    double cgd = 0;
    IgbtGateDrainCharge(p, (v[5] - v[4]) - (v[3] - v[4]), &cgd);
    EXPECT_NEAR(im[3][3], omega * (cgs + cgd), 1e-9 * omega * (cgs + cgd));
    for (int r = 2; r < kN; ++r) {
      double sum = 0;
      for (int c = 2; c < kN; ++c) sum += im[r][c];
      EXPECT_NEAR(sum, 0, 1e-12 * omega * cgs) << r;
    }
  }
}

// A fresh point in an iteration is limited: Veb from 0 to 2 V is cut to
// Vtm ln(Veb/Vtm) and reported as not converged; LOAD_JUNCTION starts at
// Veb = 0.6 and Vgs = VT.
TEST_F(IgbtLoadTest, LimitingAndTheFirstIteration) {
  const std::vector<double> v = At(8, 0.02, 2, 2.0);
  SetSolution(v);
  double* s = Slot(0);
  s[kIxVgs] = 8, s[kIxVae] = 0.02, s[kIxVds] = 2, s[kIxVeb] = 0;
  EXPECT_EQ(IgbtLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1), 1);
  EXPECT_NEAR(Slot(0)[kIxVeb], kVt27 * std::log(2.0 / kVt27), 1e-12);
  EXPECT_EQ(IgbtLoad(&dev_.line.head, SOLVE_BIAS, LOAD_JUNCTION, 1), 1);
  EXPECT_EQ(Slot(0)[kIxVeb], 0.6);
  EXPECT_EQ(Slot(0)[kIxVgs], 4.7);
  EXPECT_EQ(Slot(0)[kIxVds], 0.0);
}

// --- whole jobs ---------------------------------------------------------------------------

// One output point: the sweep value or time, the voltages of the user
// nodes "1" to "4" (n[1..4]; 0 for a node the circuit lacks) and of the
// IGBT's internal nodes d and e.
struct Point {
  double x;
  double n[5];
  double d, e;
};
bool IgbtPoint(double x, Point* point) {
  const auto* z = reinterpret_cast<const IgbtDevice*>(GetHeads('Z'));
  if (z == nullptr) return false;
  Point& pt = *point;
  pt.x = x;
  const char* names[5] = {"", "1", "2", "3", "4"};
  for (int k = 1; k < 5; ++k) {
    const int i = NodeIndex(names[k]);
    pt.n[k] = i > 1 ? PrevSolution[i] : 0.0;
  }
  pt.d = PrevSolution[z->nodeD];
  pt.e = PrevSolution[z->nodeE];
  return true;
}

class IgbtJob : public AnalysisJobTest {};

const char kModel[] =
    ".MODEL ZM NIGBT VT=4.5 KP=0.5 TAU=1u AREA=2e-5 AGD=8e-6 WB=8e-5 NB=1.5e14 BVF=1 KF=0.8 THETA=0.03\n";

IgbtValues JobValues() {
  IgbtValues p = Defaults();
  p.vt = double(4.5f), p.kp = double(0.5f), p.tau = double(1e-6f), p.area = double(2e-5f), p.agd = double(8e-6f);
  p.wb = double(8e-5f), p.nb = double(1.5e14f), p.bvf = 1, p.kf = double(0.8f), p.theta = double(0.03f);
  return p;
}

// The output characteristic IC(VCE) for VGE 6, 7, 8 V: at every point the
// solved internal voltages satisfy Kirchhoff's law at d and e with the
// written-out currents, and the collector current (across a 10 mohm sense
// resistor) is the written-out Iae, all within RELTOL (1e-3), the accuracy
// to which the Newton iteration settles the currents.
TEST_F(IgbtJob, DcOutputCharacteristic) {
  const std::string text = std::string("igbt dc\nVCE 1 0 DC 0\nRSENSE 1 2 10m\nVGE 3 0 DC 0\nZ1 2 3 0 ZM\n") + kModel +
                           ".DC VCE 0.5 10 0.5 VGE 6 8 1\n.END\n";
  OutputPointRecorder<Point> recorder({OUTPUT_DC_SWEEP, OUTPUT_TRANSIENT}, IgbtPoint);
  const int result = RunJob(text);
  const std::vector<Point> points = recorder.Take();
  DcSweepReset();
  ASSERT_EQ(result, 0) << listing_;
  ASSERT_EQ(points.size(), 20u * 3) << listing_;
  const IgbtValues p = JobValues();
  double prevIc = -1, full = 0;
  for (size_t k = 0; k < points.size(); ++k) {
    const Point& pt = points[k];
    const double vc = pt.n[2], vg = pt.n[3], vd = pt.d, ve = pt.e;
    const HandCurrents h = Hand(p, vg, vc - ve, vd, ve - vd, kVt27, kVt27);
    const double ic = (pt.n[1] - pt.n[2]) / 0.01;
    full = std::max(full, std::fabs(ic));
    SCOPED_TRACE("VCE " + std::to_string(pt.x) + " VGE " + std::to_string(vg) + " IC " + std::to_string(ic));
    EXPECT_NEAR(ic, h.iae, 1e-3 * std::fabs(ic) + 1e-9);
    // Kirchhoff at e (Iae in; Ibss, Ic out) and at d (Ibss in; Imos, Imult out).
    EXPECT_NEAR(h.iae, h.ibss + h.ic, 1e-3 * std::fabs(h.iae) + 1e-9);
    EXPECT_NEAR(h.ibss, h.imos + h.imult, 1e-3 * std::fabs(h.iae) + 1e-9);
    // Monotonic in VCE along each curve.
    if (k % 20 != 0) {
      EXPECT_GE(ic, prevIc - 1e-6);
    }
    prevIc = ic;
  }
  EXPECT_GT(full, 0.5);
  Finish();
}

// Turn-off with a resistive load: the gate falls from 15 V to 0 at 5 us.
// The channel current stops within the gate fall, but the charge stored in
// the base keeps a tail of collector current that decays with the
// recombination lifetime TAU (1 us): well after the channel is off the
// collector still carries a clear part of the on-state current, which then
// decays much more slowly than the gate voltage fell. (Seen when written:
// 4.9 A on, about 2.5 A 300 ns after the gate fell, then 1.3 A, 0.49 A,
// 0.19 A one microsecond apart.)
TEST_F(IgbtJob, TurnOffHasACurrentTail) {
  const std::string text = std::string("igbt turn-off\nVCC 1 0 DC 100\nRL 1 2 20\nVG 3 0 PULSE(15 0 5u 50n 50n 1 2)\n") +
                           "RG 3 4 10\nZ1 2 4 0 ZM\n" + kModel + ".TRAN 20n 12u 0 20n\n.END\n";
  OutputPointRecorder<Point> recorder({OUTPUT_DC_SWEEP, OUTPUT_TRANSIENT}, IgbtPoint);
  const int result = RunJob(text);
  const std::vector<Point> points = recorder.Take();
  ASSERT_EQ(result, 0) << listing_;
  ASSERT_GT(points.size(), 100u) << listing_;
  const auto ic = [&](const Point& pt) { return (pt.n[1] - pt.n[2]) / 20.0; };
  const auto at = [&](double t) {
    const Point* best = &points.front();
    for (const Point& pt : points)
      if (std::fabs(pt.x - t) < std::fabs(best->x - t)) best = &pt;
    return ic(*best);
  };
  const double on = at(4.9e-6);
  EXPECT_GT(on, 3.0) << "on: close to VCC/RL";
  const double t1 = at(5.3e-6), t2 = at(6.0e-6), t3 = at(8.0e-6), t4 = at(11.5e-6);
  // The tail after the channel is gone...
  EXPECT_GT(t1, 0.05 * on);
  EXPECT_LT(t1, 0.9 * on);
  // ...decays monotonically and slowly, over microseconds.
  EXPECT_GT(t1, t2);
  EXPECT_GT(t2, t3);
  EXPECT_GT(t3, t4);
  EXPECT_GT(t2, 0.1 * t1) << "a tail, not a sharp cut-off";
  EXPECT_LT(t4, 0.2 * t1) << "recombination empties the base";
  // The tail's time constant is that of the recombination: between half
  // and twice TAU.
  const double tauTail = 2e-6 / std::log(t2 / t3);
  EXPECT_GT(tauTail, 0.5e-6);
  EXPECT_LT(tauTail, 2e-6);
  Finish();
}

}  // namespace igbt_test
}  // namespace
