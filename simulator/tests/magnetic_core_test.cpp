// The nonlinear magnetic core: the exponential integral, the irreversible
// magnetization against a numerical integration of its differential
// equation, a B-H loop and the winding flux in a transient, the winding
// inductances against difference quotients of the fluxes, a gapped core
// at the bias point, and the small-signal inductances of windings on a
// biased core in AC.
#include "simulator/devices/magnetic_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "simulator/circuit/device_fixup.h"
#include "simulator/output/output_points.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/reader/device_lines.h"
#include "simulator/tests/ac_job.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace magnetic_core_test {

constexpr double kMu0 = 4e-7 * kPi;

// --- independent reference of the equations -------------------------------------

double Man(const CoreParams& p, double h) { return p.ms * h / (std::fabs(h) + p.a); }

// The irreversible magnetization carried from (m, h0) to h1 by fourth-order
// Runge-Kutta on dM/dH = max(0, d (MAN - M))/K, d the sign of the field's
// motion: the walls move only towards the anhysteretic curve.
double IntegrateIrreversible(const CoreParams& p, double m, double h0, double h1, int steps = 20000) {
  if (h1 == h0) return m;
  const double d = h1 > h0 ? 1.0 : -1.0;
  auto f = [&](double h, double mm) { return std::max(0.0, d * (Man(p, h) - mm)) / p.k; };
  const double dh = (h1 - h0) / steps;
  double h = h0;
  for (int i = 0; i < steps; ++i) {
    const double k1 = f(h, m);
    const double k2 = f(h + dh / 2, m + dh / 2 * k1);
    const double k3 = f(h + dh / 2, m + dh / 2 * k2);
    const double k4 = f(h + dh, m + dh * k3);
    m += dh / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    h += dh;
  }
  return m;
}

TEST(CoreMath, ScaledExpIntegralAgainstTheLibrary) {
  // std::expint is Ei; the reference is e^-x Ei(x) formed in long double.
  const double xs[] = {-80, -12, -3, -1.5, -1, -0.999, -0.5, -1e-3, 1e-3, 0.25, 1, 1.001, 3, 10, 25, 50, 50.5, 70, 300};
  for (double x : xs) {
    SCOPED_TRACE(x);
    const long double want = std::exp(-static_cast<long double>(x)) * std::expint(static_cast<long double>(x));
    const double got = ScaledExpIntegral(x);
    EXPECT_NEAR(got, static_cast<double>(want), 1e-9 * std::fabs(static_cast<double>(want)));
  }
  EXPECT_EQ(ScaledExpIntegral(0.0), 0.0);
}

TEST(CoreMath, IrreversibleMagnetizationFollowsItsDifferentialEquation) {
  CoreParams p;
  p.ms = 1.2e6;
  p.a = 800;
  p.k = 400;
  struct Case {
    const char* what;
    double m0, h0, h1;
  };
  // m0 of the "below Hc" case: MAN(3000) = 1.2e6 * 3000/3800; rising to
  // 2000 stays below Hc = 3000, so nothing moves.
  const double manAt3000 = 1.2e6 * 3000 / 3800.0;
  const Case cases[] = {
      {"initial curve", 0, 0, 5000},
      {"rising from magnetized", 2e5, 1000, 20000},
      {"falling from saturation", 9e5, 20000, 500},
      {"rising below Hc", manAt3000, 0, 2000},
      {"rising through Hc", manAt3000, 1000, 6000},
      {"falling through zero", 7e5, 3000, -4000},
      {"rising through zero", -6e5, -2500, 8000},
      {"negative side falling", -1e5, -100, -9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CoreCurve got = CoreIrreversible(p, c.m0, c.h0, c.h1);
    const double want = IntegrateIrreversible(p, c.m0, c.h0, c.h1);
    EXPECT_NEAR(got.m, want, 1e-7 * p.ms);
    // The slope is the equation's right-hand side at the end point.
    const double d = c.h1 > c.h0 ? 1.0 : -1.0;
    EXPECT_NEAR(got.slope, std::max(0.0, d * (Man(p, c.h1) - got.m)) / p.k, 1e-9 * p.ms / p.k);
  }
  EXPECT_EQ(CoreIrreversible(p, manAt3000, 0, 2000).m, manAt3000);
  EXPECT_EQ(CoreIrreversible(p, manAt3000, 0, 2000).slope, 0.0);
  // No pinning: the anhysteretic curve itself.
  p.k = 0;
  const CoreCurve flat = CoreIrreversible(p, 5e5, 100, 2500);
  EXPECT_DOUBLE_EQ(flat.m, 1.2e6 * 2500 / 3300.0);
  EXPECT_DOUBLE_EQ(flat.slope, 1.2e6 * 800 / (3300.0 * 3300.0));
  const CoreCurve neg = CoreAnhysteretic(p, -2500);
  EXPECT_DOUBLE_EQ(neg.m, -1.2e6 * 2500 / 3300.0);
  EXPECT_DOUBLE_EQ(neg.slope, 1.2e6 * 800 / (3300.0 * 3300.0));
}

// --- whole transients -------------------------------------------------------------

struct CorePoint {
  double t = 0;
  double b = 0;  // gauss
  double h = 0;  // oersted
  double v = 0;  // volts at node 1
};

class CoreJob : public actest::AcJob {
 protected:
  void SetUp() override {
    actest::AcJob::SetUp();
    self_ = this;
    gOutputObserver.point = [](int kind, double x) {
      actest::OnPoint(kind, x);
      if (kind == OUTPUT_TRANSIENT && self_ != nullptr) self_->OnTranPoint(x);
    };
  }
  void TearDown() override {
    self_ = nullptr;
    actest::AcJob::TearDown();
  }
  void OnTranPoint(double t) {
    DeviceRec* k = GetHeads('K');
    if (k == nullptr) return;
    CorePoint p;
    p.t = t;
    EXPECT_TRUE(CoreOutputValue(k, 0, &p.b));
    EXPECT_TRUE(CoreOutputValue(k, 1, &p.h));
    const int n1 = actest::NodeNumber("1");
    p.v = n1 > 0 ? PrevSolution[n1] : 0.0;
    points_.push_back(p);
    if (atPoint_) atPoint_(t);
  }

  static inline CoreJob* self_ = nullptr;
  std::vector<CorePoint> points_;
  std::function<void(double)> atPoint_;
};

TEST_F(CoreJob, BHLoopAndFluxOfAWindingDrivenByACurrent) {
  // 50 turns on a core of 2 cm^2 and 8 cm path, driven by 3 A at 1 kHz:
  // H peaks at 50 * 3/0.08 = 1875 A/m, well into the knee (A = 300).
  const double turns = 50, area = 2e-4, path = 0.08, i0 = 3.0;
  CoreParams p;
  p.ms = 1.4e6;
  p.a = 300;
  p.c = 0.3;
  p.k = 250;
  ASSERT_EQ(Analyze({"I1 0 1 SIN(0 3 1k)", "L1 1 0 50", "K1 L1 1 CORE1",
                     ".MODEL CORE1 CORE(AREA=2 PATH=8 MS=1.4MEG A=300 C=0.3 K=250)", ".TRAN 10u 2m 0 2u"},
                    {"1"}),
            0)
      << listing_;
  ASSERT_GT(points_.size(), 500u);

  // The reference walks the same field sequence: H from the source current
  // (the winding carries all of it), the irreversible part carried from
  // point to point by the numerical integration, M = (C MAN + MIRR)/(1 + C).
  double mirr = 0, hPrev = 0;
  double bMax = 0, bRemanent = 0;
  bool descending = false;
  for (const CorePoint& pt : points_) {
    SCOPED_TRACE(pt.t);
    const double h = turns * i0 * std::sin(2 * kPi * 1e3 * pt.t) / path;
    EXPECT_NEAR(pt.h, h * 4e-3 * kPi, 1e-6 * 1875 * 4e-3 * kPi);
    mirr = IntegrateIrreversible(p, mirr, hPrev, h, 400);
    hPrev = h;
    const double m = (p.c * Man(p, h) + mirr) / (1 + p.c);
    const double b = kMu0 * (h + m) * 1e4;
    EXPECT_NEAR(pt.b, b, 1e-5 * kMu0 * p.ms * 1e4);
    bMax = std::max(bMax, pt.b);
    if (pt.t > 0.25e-3) descending = true;
    if (descending && pt.t <= 0.5e-3) bRemanent = pt.b;  // B as H falls back to 0
  }
  // Near saturation at the peak, and the loop stays open at H = 0.
  EXPECT_GT(bMax, 0.8 * kMu0 * p.ms * 1e4);
  EXPECT_GT(bRemanent, 0.05 * bMax);

  // The winding's flux linkage N Ac B against the integral of its voltage
  // (trapezoidal over the accepted points).
  double integral = 0, worst = 0;
  const double lambda0 = turns * area * points_[0].b * 1e-4;
  for (size_t i = 1; i < points_.size(); ++i) {
    integral += 0.5 * (points_[i].v + points_[i - 1].v) * (points_[i].t - points_[i - 1].t);
    const double lambda = turns * area * points_[i].b * 1e-4;
    worst = std::max(worst, std::fabs(lambda - lambda0 - integral));
  }
  const double peak = turns * area * bMax * 1e-4;
  EXPECT_LT(worst, 2e-3 * peak);
}

TEST_F(CoreJob, WindingInductancesAreTheFluxDerivatives) {
  // Two windings (20 and 60 turns), coupling factor 0.9 scaling the turns.
  // At points of the transient each winding current is moved by +-1e-5 of
  // its scale and the core loaded again: the flux changes over the current
  // changes must equal the inductances the load stamps (L on the diagonal,
  // sqrt(La Lb) between the windings).
  int checked = 0;
  atPoint_ = [&](double t) {
    if (t < 0.2e-3 || checked >= 6) return;
    auto* k = GetHeads('K');
    auto* rec = reinterpret_cast<CouplingRec*>(k);
    InductorWork* l[2] = {reinterpret_cast<InductorWork*>(BoundDevice(rec->inductors[0])),
                          reinterpret_cast<InductorWork*>(BoundDevice(rec->inductors[1]))};
    ASSERT_NE(l[0], nullptr);
    ASSERT_NE(l[1], nullptr);
    auto load = [&] { CoreLoad(k, SOLVE_TRAN_POINT, LOAD_FLOAT, 0); };
    load();
    const double ind[2] = {l[0]->leff, l[1]->leff};
    for (int b = 0; b < 2; ++b) {
      double& i = PrevSolution[l[b]->br];
      const double saved = i;
      const double dh = 1e-5 * std::max(std::fabs(i), 1e-3);
      i = saved + dh;
      load();
      const double up[2] = {l[0]->state[CurStateSlot & 3].flux, l[1]->state[CurStateSlot & 3].flux};
      i = saved - dh;
      load();
      const double down[2] = {l[0]->state[CurStateSlot & 3].flux, l[1]->state[CurStateSlot & 3].flux};
      i = saved;
      for (int a = 0; a < 2; ++a) {
        const double want = a == b ? ind[a] : std::sqrt(ind[0] * ind[1]);
        EXPECT_NEAR((up[a] - down[a]) / (2 * dh), want, 1e-5 * want) << "t " << t << " d flux" << a << "/d i" << b;
      }
    }
    load();
    EXPECT_EQ(l[0]->leff, ind[0]);
    ++checked;
  };
  // Each winding is driven by a current source of its own.
  ASSERT_EQ(Analyze({"I1 0 1 SIN(0 0.5 1k)", "R1 1 0 1MEG", "L1 1 0 20", "I2 0 2 SIN(0 0.2 1k 0 0 60)",
                     "L2 2 0 60", "R2 2 0 1MEG",
                     "K1 L1 L2 0.9 CORE1", ".MODEL CORE1 CORE(AREA=1 PATH=5 PACK=0.9 MS=1MEG A=500 C=0.1 K=300)",
                     ".TRAN 10u 1m 0 5u"},
                    {"1"}),
            0)
      << listing_;
  EXPECT_EQ(checked, 6) << listing_;
}

TEST_F(CoreJob, GappedCoreAtTheBiasPoint) {
  // A DC current through a winding on a gapped core: the converged field
  // satisfies H P + M(H) G = N I (the gap carries the magnetization's
  // field), M on the initial curve. Reference by bisection.
  const double turns = 100, path = 0.1, gap = 0.001, current = 2.0;
  CoreParams p;
  p.ms = 1.2e6;
  p.a = 400;
  p.c = 0.2;
  p.k = 300;
  auto mOf = [&](double h) { return (p.c * Man(p, h) + IntegrateIrreversible(p, 0, 0, h, 4000)) / (1 + p.c); };
  double lo = 0, hi = turns * current / path;
  for (int i = 0; i < 80; ++i) {
    const double mid = 0.5 * (lo + hi);
    (mid * path + mOf(mid) * gap > turns * current ? hi : lo) = mid;
  }
  const double h = 0.5 * (lo + hi);
  const double bWant = kMu0 * (h + mOf(h)) * 1e4;
  double b = 0, hOut = 0;
  atPoint_ = nullptr;
  ASSERT_EQ(Analyze({"I1 0 1 DC 2", "L1 1 0 100", "R1 1 0 1k", "K1 L1 1 CORE1",
                     ".MODEL CORE1 CORE(AREA=1 PATH=10 GAP=0.1 MS=1.2MEG A=400 C=0.2 K=300)", ".TRAN 1u 2u"},
                    {"1"}),
            0)
      << listing_;
  ASSERT_FALSE(points_.empty());
  b = points_.front().b;
  hOut = points_.front().h;
  EXPECT_NEAR(b, bWant, 1e-4 * bWant);
  EXPECT_NEAR(hOut, turns * current / path * 4e-3 * kPi, 1e-6 * hOut);
}

TEST_F(CoreJob, LoadedTransformerConverges) {
  // 20 and 60 turns on one core, the secondary into 1 ohm, the primary fed
  // from a 10 V sine through 0.1 ohm. The windings share one flux, so the
  // secondary voltage is exactly 3 times the primary's at every point (both
  // are derivatives of fluxes in the ratio 60/20) and the ampere-turns
  // nearly cancel. This used to fail at the first steps: the matrix lacked
  // the entries between the windings' branch currents, so the Newton
  // iteration ran without the mutual terms of its Jacobian.
  std::vector<double> v1, v2, i1, i2;
  int checked = 0;
  atPoint_ = [&](double t) {
    DeviceRec* k = GetHeads('K');
    auto* rec = reinterpret_cast<CouplingRec*>(k);
    auto* l1 = reinterpret_cast<InductorWork*>(BoundDevice(rec->inductors[0]));
    auto* l2 = reinterpret_cast<InductorWork*>(BoundDevice(rec->inductors[1]));
    v1.push_back(PrevSolution[actest::NodeNumber("1")]);
    v2.push_back(PrevSolution[actest::NodeNumber("2")]);
    i1.push_back(PrevSolution[l1->br]);
    i2.push_back(PrevSolution[l2->br]);
    // The initialising modes (2 first bias iteration, 4 small-signal, 5
    // first transient point) form no prediction of M: converged. (Called at
    // the last point only: they rewrite the core's stored state.)
    if (t >= 2e-3 * (1 - 1e-9) && checked == 0) {
      for (int mode : {LOAD_JUNCTION, LOAD_SMALL_SIGNAL, LOAD_TRAN_INIT})
        EXPECT_EQ(CoreLoad(k, mode == LOAD_TRAN_INIT ? SOLVE_TRAN_POINT : SOLVE_TRAN_BIAS, mode, 1), 0) << mode;
      ++checked;
    }
  };
  ASSERT_EQ(Analyze({"V1 3 0 SIN(0 10 1k)", "R1 3 1 0.1", "L1 1 0 20", "L2 2 0 60", "R2 2 0 1", "K1 L1 L2 1 CORE1",
                     ".MODEL CORE1 CORE(AREA=1 PATH=5 MS=1MEG A=500 C=0.1 K=300)", ".TRAN 10u 2m 0 10u"},
                    {"1", "2"}),
            0)
      << listing_;
  EXPECT_EQ(checked, 1);
  ASSERT_GT(v1.size(), 100u);
  double peak = 0, turnsPeak = 0;
  for (size_t k = 0; k < v1.size(); ++k) {
    EXPECT_NEAR(v2[k], 3 * v1[k], 1e-6 * 30 + 1e-6 * std::fabs(v2[k])) << k;
    EXPECT_NEAR(v2[k], -i2[k] * 1.0, 1e-9);
    peak = std::max(peak, std::fabs(i1[k]));
    turnsPeak = std::max(turnsPeak, std::fabs(20 * i1[k] + 60 * i2[k]));
  }
  // The primary carries the load reflected by (20/60)^2: 10 V / (0.1 +
  // 1/9) ohm = 47.4 A at the peak (the magnetising current and the sampling
  // of the sine move it by about 1 %). The ampere-turns left are the
  // magnetising field's: the sine starting at 0 swings the flux from 0 to
  // twice its amplitude, B up to about 0.84 T (5.3 V over 20 turns and
  // 1 cm^2 at 1 kHz, doubled), into the knee of MS = 1e6 A/m, so H reaches
  // some 1000 A/m and H * PATH some 50 A: still under a tenth of the
  // primary's 950.
  EXPECT_NEAR(peak, 10.0 / (0.1 + 1.0 / 9), 0.02 * 47.4);
  EXPECT_LT(turnsPeak, 0.1 * 20 * peak);
  EXPECT_GT(turnsPeak, 0.01 * 20 * peak);
}

TEST_F(CoreJob, SmallSignalInductancesAreTheSlopeOfTheCurveAtTheBias) {
  // Two windings (100 and 50 turns, each times the coupling 0.9) on a gapped
  // core, biased by 0.3 A and 0.2 A DC; 1 A AC into the first, the second
  // loaded by 10 ohm. Reference: the bias field from H P + M(H) G = N I by
  // bisection, M on the initial curve (reversible part plus the integrated
  // irreversible one); the small-signal susceptibility there is
  // (C dMAN/dH + (MAN - MIRR)/K) / (1 + C); each winding's inductance
  // mu0 Ni^2 Ac mueff / P with mueff = 1 / (1/(chi + 1) + G/P), and the
  // windings share the core's flux, so their mutual inductance is
  // sqrt(L1 L2). The two-port then gives V2 = jwM / (1 + jwL2/R) and
  // V1 = jw (L1 - M V2 / R).
  CoreParams p;
  p.ms = 1e6;
  p.a = 1000;
  p.c = 0.2;
  p.k = 500;
  const double path = 0.1, gap = 1e-4, area = 1e-4, coupling = 0.9;
  const double n1 = 100 * coupling, n2 = 50 * coupling, ni = n1 * 0.3 + n2 * 0.2;
  auto mOf = [&](double h) { return (p.c * Man(p, h) + IntegrateIrreversible(p, 0, 0, h, 4000)) / (1 + p.c); };
  double lo = 0, hi = ni / path;
  for (int i = 0; i < 80; ++i) {
    const double mid = 0.5 * (lo + hi);
    (mid * path + mOf(mid) * gap > ni ? hi : lo) = mid;
  }
  const double h = 0.5 * (lo + hi);
  const double mirr = IntegrateIrreversible(p, 0, 0, h, 20000);
  const double dman = p.ms * p.a / ((h + p.a) * (h + p.a));
  const double chi = (p.c * dman + (Man(p, h) - mirr) / p.k) / (1 + p.c);
  const double mueff = 1 / (1 / (chi + 1) + gap / path);
  const double l1 = kMu0 * n1 * n1 * area * mueff / path, l2 = kMu0 * n2 * n2 * area * mueff / path;
  const double mutual = std::sqrt(l1 * l2), r = 10, w = 2 * kPi * 1e3;
  const std::complex<double> j(0, 1);
  const std::complex<double> v2 = j * w * mutual / (1.0 + j * w * l2 / r);
  const std::complex<double> v1 = j * w * (l1 - mutual * v2 / r);

  ASSERT_EQ(Analyze({"I1 0 1 DC 0.3 AC 1", "L1 1 0 100", "I2 0 2 DC 0.2", "L2 2 0 50", "R2 2 0 10",
                     "K1 L1 L2 0.9 CORE1", ".MODEL CORE1 CORE(AREA=1 PATH=10 GAP=0.01 MS=1MEG A=1000 C=0.2 K=500)",
                     ".AC LIN 1 1k 1k"},
                    {"1", "2"}),
            0)
      << listing_;
  ASSERT_EQ(rec_.ac.size(), 1u);
  EXPECT_NEAR(std::abs(rec_.ac[0].v.at("1") - v1), 0.0, 1e-4 * std::abs(v1)) << rec_.ac[0].v.at("1") << " " << v1;
  EXPECT_NEAR(std::abs(rec_.ac[0].v.at("2") - v2), 0.0, 1e-4 * std::abs(v2)) << rec_.ac[0].v.at("2") << " " << v2;
}

TEST(CoreOutput, OnlyCoresHaveBAndH) {
  double v = 7;
  EXPECT_FALSE(CoreOutputValue(nullptr, 0, &v));
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(CoreOutput(nullptr, 1), 0.0);
}

}  // namespace magnetic_core_test
}  // namespace
