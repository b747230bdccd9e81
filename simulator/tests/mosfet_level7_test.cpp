// Tests of the MOSFET LEVEL=7 evaluation (BSIM3, third version: Bsim3Eval,
// Bsim3OverlapCharges), its place in the MOSFET load and noise, and the
// LEVEL=7 NOIMOD check.
//
// How the expected values were obtained:
// - conductances and capacitances: central differences of the routine's own
//   current and charges; the load's stamps: central differences of the
//   currents it stamps (simulator/tests/jacobian.h);
// - continuity: gm, gds and gmbs sampled every millivolt through weak,
//   moderate and strong inversion and through the linear/saturation seam;
// - ngspice (Debian), an independent simulator whose BSIM3 (its level 8,
//   version 3.3.0) reads the same parameters: drain current of one
//   transistor over output and transfer characteristics, a CMOS inverter
//   transient, and the terminal voltages of a circuit carrying substrate
//   current. Parameters whose defaults differ are written on both sides:
//   CAPMOD (ngspice's default is 3; the two share CAPMOD=2), CF, CGSO, CGDO,
//   CGBO, K1, K2 (ngspice's VBM default -3 V differs from -5 V, used only
//   when K1 and K2 are derived). Version 3.3 smooths a few hard limits of
//   this formulation (bulk charge factor, swing factor, 1 + DVT2 Vbseff,
//   PRWG/PRWB resistance factor); the parameter sets stay clear of them
//   (PRWG = PRWB = 0);
// - overlap charges and edge cases: the formulas worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/devices/device_routines.h"
#include "simulator/devices/mosfet.h"
#include "simulator/devices/mosfet_levels.h"
#include "simulator/output/output_points.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/device_harness.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/tests/node_tables.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace mosfet_level7_test {

using kstv::testing::AllNodeVoltages;
using kstv::testing::OutputPointRecorder;
using kstv::testing::ReadColumns;
using kstv::testing::SolutionPoint;
constexpr double kT = kstv::testing::kKelvin27;  // the nominal temperature

using Params = std::vector<std::pair<int, double>>;

// A LEVEL=7 model record built as the reader builds one (cells not given,
// the named ones written, the model check), and the size record of one
// device of drawn L, W and multiplier M.
class Level7 {
 public:
  Level7(int polarity, const Params& params, double l = 1e-6, double w = 10e-6, double m = 1.0)
      : buf_(kMosModelBytes / sizeof(double) + 1, 0.0) {
    OptionsReset();  // TNOM 27 degrees C
    type_ = ModelTypeDesc{polarity > 0 ? "NMOS" : "PMOS", 'M', polarity, "", kMosModelBytes,
                          kMosParamCount, kMosParams};
    model_ = reinterpret_cast<ModelRec*>(buf_.data());
    model_->type = &type_;
    model_->cellCount = kMosParamCount;
    model_->polarity = polarity;
    for (int k = 0; k < kMosParamCount; ++k) model_->cells[k].value = kModelNotGiven;
    model_->cells[kMpLEVEL].value = 7.0f;
    for (const auto& [param, value] : params) model_->cells[param].value = static_cast<float>(value);
    MosCheckModel(model_);
    std::memset(static_cast<void*>(&dev_), 0, sizeof dev_);
    dev_.line.head.name = name_;
    dev_.l = l;
    dev_.w = w;
    dev_.m = m;
    size_ = MosSizeRec{};
    MosSizeSetup(&dev_, model_, &size_);
  }
  ModelRec* model() const { return model_; }
  MosSizeRec* size() { return &size_; }
  double m() const { return dev_.m; }

 private:
  std::vector<double> buf_;
  ModelTypeDesc type_{};
  ModelRec* model_ = nullptr;
  char name_[3] = {'M', '1', 0};
  MosDevice dev_;
  MosSizeRec size_{};
};

struct Out {
  double von = 0, vdsat = 0, ids = 0, ibulk = 0, iw = 0, gds = 0, gm = 0, gmbs = 0;
  double gbb = 0, gbg = 0, gbd = 0, gtau = 0;
  double c[9] = {};  // cggb cgdb cgsb cdgb cddb cdsb cbgb cbdb cbsb
  double cq[4] = {};  // cqdb cqsb cqgb cqbb
  double qg = 0, qd = 0, qb = 0, qcheq = 0, beta = -7, ueff = 0, qinv = 0, tconst = 0;
};

Out Eval(Level7& m, double vgs, double vds, double vbs, int chargeFlag = 1, double ibulk = 0.0) {
  Out o;
  o.ibulk = ibulk;
  Bsim3Eval(m.model(), m.size()->leff, m.size()->weff, m.m(), vgs, vds, vbs, &o.von, &o.vdsat, &o.ids,
            &o.ibulk, &o.iw, &o.gds, &o.gm, &o.gmbs, &o.gbb, &o.gbg, &o.gbd, &o.gtau, chargeFlag, &o.c[0],
            &o.c[1], &o.c[2], &o.c[3], &o.c[4], &o.c[5], &o.c[6], &o.c[7], &o.c[8], &o.cq[0], &o.cq[1],
            &o.cq[2], &o.cq[3], &o.qg, &o.qd, &o.qb, &o.qcheq, &o.beta, &o.ueff, &o.qinv, &o.tconst,
            m.size(), kT);
  return o;
}

// The common parameter set of the tests (written on both sides in the
// ngspice comparisons).
Params Base(int polarity) {
  return {{kMpTOX, 12e-9},  {kMpVTH0, polarity * 0.55}, {kMpK1, 0.55}, {kMpK2, 0.02},
          {kMpU0, polarity > 0 ? 0.045 : 0.015}, {kMpVSAT, 1e5}, {kMpCAPMOD, 2}, {kMpXPART, 0},
          {kMpCF, 0},       {kMpCGSO, 2e-10},           {kMpCGDO, 2e-10}, {kMpCGBO, 1e-10}};
}
Params With(Params p, const Params& more) {
  for (const auto& kv : more) {
    bool replaced = false;
    for (auto& x : p)
      if (x.first == kv.first) x.second = kv.second, replaced = true;
    if (!replaced) p.push_back(kv);
  }
  return p;
}

// --- derivatives ---------------------------------------------------------------------

struct DerivCase {
  const char* name;
  Params params;
};

std::vector<DerivCase> DerivCases() {
  const Params b = Base(1);
  return {
      {"defaults CAPMOD 2 XPART 0", b},
      {"CAPMOD 1 XPART 1", With(b, {{kMpCAPMOD, 1}, {kMpXPART, 1}})},
      {"CAPMOD 2 XPART 0.5, MOBMOD 2", With(b, {{kMpXPART, 0.5}, {kMpMOBMOD, 2}})},
      {"MOBMOD 3, A1 A2 lambda, PVAG", With(b, {{kMpMOBMOD, 3}, {kMpA1, 0.05}, {kMpA2, 0.8}, {kMpPVAG, 0.5}})},
      {"RDSW PRWG PRWB, DWG DWB, B0 B1, AGS, K3B, PDIBLCB",
       With(b, {{kMpRDSW, 400}, {kMpPRWG, 0.05}, {kMpPRWB, -0.02}, {kMpDWG, -5e-9}, {kMpDWB, 5e-9},
                {kMpB0, 1e-7}, {kMpB1, 1e-7}, {kMpAGS, 0.2}, {kMpK3B, 1.5}, {kMpPDIBLCB, -0.1}})},
      {"poly depletion, CDSCD CDSCB CIT", With(b, {{kMpNGATE, 5e19}, {kMpCDSCD, 1e-4}, {kMpCDSCB, -1e-4},
                                                   {kMpCIT, 1e-4}})},
      {"substrate current", With(b, {{kMpALPHA0, 4e-6}, {kMpBETA0, 10}})},
      {"NQS", With(b, {{kMpNQSMOD, 1}})},
  };
}

struct Pt {
  double vgs, vds, vbs;
};

const Pt kDerivPoints[] = {{0.2, 1.0, 0.0},  {0.5, 0.05, -0.5}, {0.8, 0.4, -1.0}, {1.5, 0.1, 0.0},
                           {1.5, 2.5, -0.3}, {3.0, 0.7, -2.0},  {2.0, 3.0, 0.2},  {-0.8, 1.0, 0.0},
                           {2.5, 0.0, 0.0}};

TEST(Bsim3Eval, ConductancesAndCapacitancesAreTheDerivatives) {
  for (const DerivCase& c : DerivCases()) {
    Level7 m(1, c.params);
    for (const Pt& p : kDerivPoints) {
      SCOPED_TRACE(std::string(c.name) + " vgs " + std::to_string(p.vgs) + " vds " + std::to_string(p.vds) +
                   " vbs " + std::to_string(p.vbs));
      const Out o = Eval(m, p.vgs, p.vds, p.vbs);
      const double h = 1e-6;
      const Out d[3][2] = {{Eval(m, p.vgs + h, p.vds, p.vbs), Eval(m, p.vgs - h, p.vds, p.vbs)},
                           {Eval(m, p.vgs, p.vds + h, p.vbs), Eval(m, p.vgs, p.vds - h, p.vbs)},
                           {Eval(m, p.vgs, p.vds, p.vbs + h), Eval(m, p.vgs, p.vds, p.vbs - h)}};
      const auto diff = [&](int k, auto get) { return (get(d[k][0]) - get(d[k][1])) / (2 * h); };
      const auto ids = [](const Out& x) { return x.ids; };
      const double gscale = std::max({std::fabs(o.gm), std::fabs(o.gds), std::fabs(o.gmbs), 1e-12});
      EXPECT_NEAR(o.gm, diff(0, ids), 1e-5 * gscale);
      EXPECT_NEAR(o.gds, diff(1, ids), 1e-5 * gscale);
      EXPECT_NEAR(o.gmbs, diff(2, ids), 1e-5 * gscale);
      // Substrate current: the bulk slot falls by Isub; gbg, gbd, gbb are its
      // derivatives and iw their linearisation.
      const auto isub = [](const Out& x) { return -x.ibulk; };
      const double bscale = std::max({std::fabs(o.gbg), std::fabs(o.gbd), std::fabs(o.gbb), 1e-18});
      EXPECT_NEAR(o.gbg, diff(0, isub), 1e-5 * bscale);
      EXPECT_NEAR(o.gbd, diff(1, isub), 1e-5 * bscale);
      EXPECT_NEAR(o.gbb, diff(2, isub), 1e-5 * bscale);
      EXPECT_NEAR(o.iw, o.gbg * p.vgs + o.gbd * p.vds + o.gbb * p.vbs, 1e-12 * bscale);
      // Capacitances with the bulk as reference: d/dVs = -(d/dvgs + d/dvds + d/dvbs).
      const bool nqs = MosValue(m.model(), kMpNQSMOD) != 0.0;
      const auto charge = [nqs](int which) {
        return [which, nqs](const Out& x) {
          if (nqs) return which == 0 ? x.qcheq : 0.0;
          return which == 0 ? x.qg : which == 1 ? x.qd : x.qb;
        };
      };
      double cscale = 1e-20;
      for (double x : o.c) cscale = std::max(cscale, std::fabs(x));
      for (double x : o.cq) cscale = std::max(cscale, std::fabs(x));
      for (int q = 0; q < 3; ++q) {
        const auto f = charge(q);
        const double dg = diff(0, f), dd = diff(1, f), db = diff(2, f);
        const double want[3] = {dg, dd, -(dg + dd + db)};
        if (nqs) {
          if (q != 0) continue;
          EXPECT_NEAR(o.cq[2], want[0], 1e-5 * cscale) << "cqgb";
          EXPECT_NEAR(o.cq[0], want[1], 1e-5 * cscale) << "cqdb";
          EXPECT_NEAR(o.cq[1], want[2], 1e-5 * cscale) << "cqsb";
          EXPECT_NEAR(o.cq[3], db, 1e-5 * cscale) << "cqbb";
        } else {
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.c[3 * q + k], want[k], 1e-5 * cscale) << q << " " << k;
        }
      }
    }
  }
}

// gm, gds and gmbs sampled every millivolt: no step between neighbours
// larger than 1 % of the largest value of the sweep (a smooth curve moves
// by well under 0.3 % per millivolt here).
TEST(Bsim3Eval, ConductancesAreContinuousAcrossTheRegions) {
  for (const DerivCase& c : DerivCases()) {
    SCOPED_TRACE(c.name);
    Level7 m(1, c.params);
    const auto sweep = [&](const char* what, double from, double to, auto point, auto value) {
      std::vector<double> g;
      for (double x = from; x <= to + 1e-12; x += 1e-3) {
        const Pt p = point(x);
        g.push_back(value(Eval(m, p.vgs, p.vds, p.vbs, 0)));
      }
      double big = 0;
      for (double x : g) big = std::max(big, std::fabs(x));
      ASSERT_GT(big, 0.0) << what;
      // A step is a jump when it exceeds 1 % of the largest value and also
      // three times both of its neighbours (steep but smooth stretches, as
      // gds just above vds = 0 in weak inversion, change gradually).
      for (std::size_t i = 1; i < g.size(); ++i) {
        const double step = std::fabs(g[i] - g[i - 1]);
        double near = 0;
        if (i >= 2) near = std::max(near, std::fabs(g[i - 1] - g[i - 2]));
        if (i + 1 < g.size()) near = std::max(near, std::fabs(g[i + 1] - g[i]));
        EXPECT_TRUE(step <= 0.01 * big || step <= 3 * near)
            << what << " jumps by " << step << " of " << big << " near " << from + 1e-3 * static_cast<double>(i);
      }
    };
    for (const double vds : {0.05, 1.0, 3.0})
      sweep("gm over vgs", -0.5, 3.3, [&](double x) { return Pt{x, vds, 0.0}; },
            [](const Out& o) { return o.gm; });
    for (const double vgs : {0.4, 1.0, 2.0, 3.3})
      sweep("gds over vds", 0.0, 3.3, [&](double x) { return Pt{vgs, x, 0.0}; },
            [](const Out& o) { return o.gds; });
    sweep("gmbs over vbs", -3.0, 0.5, [&](double x) { return Pt{1.5, 1.0, x}; },
          [](const Out& o) { return o.gmbs; });
  }
}

// --- edge cases of the evaluation ----------------------------------------------------------

TEST(Bsim3Eval, SwitchesAndOptions) {
  const Params b = Base(1);
  const Pt pts[] = {{0.3, 1.0, 0.0}, {1.5, 0.2, -0.5}, {2.5, 2.0, -1.0}, {-1.0, 0.5, 0.0}};
  for (const Pt& p : pts) {
    SCOPED_TRACE(std::to_string(p.vgs) + " " + std::to_string(p.vds));
    // CAPMOD 0 is the smoothed model of CAPMOD 2; CAPMOD 1 differs.
    Level7 c0(1, With(b, {{kMpCAPMOD, 0}})), c2(1, b), c1(1, With(b, {{kMpCAPMOD, 1}}));
    const Out o0 = Eval(c0, p.vgs, p.vds, p.vbs), o2 = Eval(c2, p.vgs, p.vds, p.vbs);
    EXPECT_EQ(o0.qg, o2.qg);
    EXPECT_EQ(o0.qd, o2.qd);
    EXPECT_EQ(o0.qb, o2.qb);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(o0.c[k], o2.c[k]);
    EXPECT_NE(Eval(c1, p.vgs, p.vds, p.vbs).qg, o2.qg);
    // MOBMOD other than 1 and 2 is the third form.
    // (UC written: its default follows MOBMOD = 3 exactly; the forms 1 and 3
    // coincide at zero body bias.)
    const Params uc = With(b, {{kMpUC, -0.04}});
    Level7 m3(1, With(uc, {{kMpMOBMOD, 3}})), m5(1, With(uc, {{kMpMOBMOD, 5}})), m1(1, uc);
    EXPECT_EQ(Eval(m5, p.vgs, p.vds, p.vbs).ids, Eval(m3, p.vgs, p.vds, p.vbs).ids);
    EXPECT_NE(Eval(m1, p.vgs, p.vds, -1.0).ids, Eval(m3, p.vgs, p.vds, -1.0).ids);
    // XPART < 0: no charges even when asked; chargeFlag 0 likewise.
    Level7 xn(1, With(b, {{kMpXPART, -1}}));
    for (const Out& o : {Eval(xn, p.vgs, p.vds, p.vbs, 1), Eval(c2, p.vgs, p.vds, p.vbs, 0)}) {
      EXPECT_EQ(o.qg, 0.0);
      EXPECT_EQ(o.qd, 0.0);
      EXPECT_EQ(o.qb, 0.0);
      EXPECT_EQ(o.gtau, 0.0);
      for (double x : o.c) EXPECT_EQ(x, 0.0);
    }
    // The beta slot is left as the caller set it.
    EXPECT_EQ(o2.beta, -7.0);
    // NQS: the three charges are 0 and qcheq carries the channel charge;
    // tconst and gtau as defined (leffCV = L, weffCV = W here).
    Level7 nq(1, With(b, {{kMpNQSMOD, 1}}));
    const Out on = Eval(nq, p.vgs, p.vds, p.vbs);
    EXPECT_EQ(on.qg, 0.0);
    EXPECT_EQ(on.qd, 0.0);
    EXPECT_EQ(on.qb, 0.0);
    for (double x : on.c) EXPECT_EQ(x, 0.0);
    EXPECT_NEAR(on.qcheq, -(o2.qb + o2.qg), 1e-12 * std::fabs(o2.qg) + 1e-30);
    EXPECT_NEAR(on.cq[2], -(o2.c[0] + o2.c[6]), 1e-12 * std::fabs(o2.c[0]));
    const MosSizeRec* s = nq.size();
    const double cox = kOxidePermittivity / 12e-9;
    double tc = s->u0temp * s->elm / (cox * s->weffCV * std::pow(s->leffCV, 3));
    if (on.qcheq < 0) tc = -tc;
    if (on.qcheq == 0) tc = 0;
    EXPECT_NEAR(on.tconst, tc, 1e-6 * std::fabs(tc));
    const double vtm = MosValue(nq.model(), kMpVTM);
    EXPECT_NEAR(on.gtau, std::fabs(on.qcheq * tc) + 16 * s->u0temp * vtm / (s->leffCV * s->leffCV),
                1e-6 * on.gtau);
    // Without ALPHA0 the bulk slot is left alone.
    EXPECT_EQ(Eval(c2, p.vgs, p.vds, p.vbs, 0, 1.25).ibulk, 1.25);
  }
}

// M parallel devices: every current, conductance and charge M times that of
// one device (the size record's widths carry M; the narrow-width, bulk
// charge and resistance terms use one device's width).
TEST(Bsim3Eval, MultiplierScalesEverything) {
  const Params p = With(Base(1), {{kMpRDSW, 300}, {kMpB0, 1e-7}, {kMpDVT0W, 0.5}, {kMpALPHA0, 4e-6},
                                  {kMpBETA0, 10}, {kMpDWG, -5e-9}});
  Level7 one(1, p, 1e-6, 10e-6, 1), three(1, p, 1e-6, 10e-6, 3);
  for (const Pt& x : kDerivPoints) {
    const Out a = Eval(one, x.vgs, x.vds, x.vbs), b = Eval(three, x.vgs, x.vds, x.vbs);
    EXPECT_NEAR(b.ids, 3 * a.ids, 1e-9 * std::fabs(3 * a.ids) + 1e-30) << x.vgs << " " << x.vds;
    EXPECT_NEAR(b.gm, 3 * a.gm, 1e-9 * std::fabs(3 * a.gm) + 1e-30);
    EXPECT_NEAR(b.ibulk, 3 * a.ibulk, 1e-9 * std::fabs(3 * a.ibulk) + 1e-30);
    EXPECT_NEAR(b.qg, 3 * a.qg, 1e-9 * std::fabs(3 * a.qg) + 1e-30);
    EXPECT_NEAR(b.von, a.von, 1e-12);
  }
}

// The substrate current written out at one saturated point:
// Isub = ALPHA0/Leff (vds - Vdseff) exp(-BETA0/(vds - Vdseff)) Idsa, with
// Idsa = Ids/(1 + (vds - Vdseff)/VASCBE) and VASCBE infinite for PSCBE2 = 0.
TEST(Bsim3Eval, SubstrateCurrentByHand) {
  Level7 m(1, With(Base(1), {{kMpALPHA0, 4e-6}, {kMpBETA0, 10}, {kMpPSCBE2, 0}}));
  const Out o = Eval(m, 1.5, 3.0, 0.0, 0, 0.0);
  // Vdseff of the smoothing with DELTA = 0.01 and vds far above vdsat.
  const double delta = 0.01, vdsat = o.vdsat;
  const double t1 = vdsat - 3.0 - delta;
  const double vdseff = vdsat - 0.5 * (t1 + std::sqrt(t1 * t1 + 4 * delta * vdsat));
  const double diff = 3.0 - vdseff;
  const double isub = 4e-6 / m.size()->leff * diff * std::exp(-10.0 / diff) * o.ids;
  EXPECT_NEAR(-o.ibulk, isub, 1e-6 * isub);
  EXPECT_GT(isub, 0.01 * o.ids);
}

// --- overlap completion ----------------------------------------------------------------

TEST(Bsim3Overlap, ChargesCapacitancesAndProducts) {
  const double ckappa = 0.6, weffCV = 10e-6, cgdl = 3e-10, cgsl = 2e-10, cgdo = 1e-10, cgso = 1.5e-10;
  const double cgbo = 4e-11;
  struct Res {
    double q[4];   // qgate qbulk qdrain qsource
    double c[12];  // cggb cgdb cgsb cbgb cbdb cbsb cdgb cddb cdsb csgb csdb cssb
    double r[4];
  };
  const auto run = [&](int capMod, double vgd, double vgs, double vgb) {
    Res x{};
    // Intrinsic values that are themselves conservative.
    x.q[0] = 1e-15, x.q[1] = -4e-16, x.q[2] = -2e-16;
    const double in[9] = {2e-15, -3e-16, -1.2e-15, -5e-16, 1e-16, 2e-16, -6e-16, 2.5e-16, 4e-16};
    x.c[0] = in[0], x.c[1] = in[1], x.c[2] = in[2];
    x.c[3] = in[3], x.c[4] = in[4], x.c[5] = in[5];
    x.c[6] = in[6], x.c[7] = in[7], x.c[8] = in[8];
    Bsim3OverlapCharges(capMod, ckappa, weffCV, vgd, vgs, vgb, cgdl, cgsl, cgdo, cgso, cgbo, &x.q[0], &x.q[1],
                        &x.q[2], &x.q[3], &x.c[0], &x.c[1], &x.c[2], &x.c[3], &x.c[4], &x.c[5], &x.c[6],
                        &x.c[7], &x.c[8], &x.c[9], &x.c[10], &x.c[11], 1, 2, 3, 4, 0.5, 3, &x.r[0], &x.r[1],
                        &x.r[2], &x.r[3]);
    return x;
  };
  for (const int capMod : {1, 2, 0}) {
    for (const double v : {-2.0, -0.3, -0.01, 0.02, 0.8}) {
      SCOPED_TRACE(std::to_string(capMod) + " at " + std::to_string(v));
      const double vgs = 0.7 * v + 0.1, vgb = 1.3;
      const Res x = run(capMod, v, vgs, vgb);
      // Hand values of the drain-side charge.
      double qgdo;
      if (capMod == 1) {
        qgdo = v >= 0 ? (cgdo + weffCV * cgdl) * v
                      : cgdo * v - weffCV * cgdl * ckappa * (std::sqrt(1 - 4 * v / ckappa) - 1) / 2;
      } else {
        const double t0 = v + 0.02, t1 = std::sqrt(t0 * t0 + 0.08), t2 = (t0 - t1) / 2;
        const double t4 = std::sqrt(1 - 4 * t2 / ckappa);
        qgdo = (cgdo + weffCV * cgdl) * v - weffCV * cgdl * (t2 + 0.5 * ckappa * (t4 - 1));
      }
      EXPECT_NEAR(x.q[2], -2e-16 - qgdo, 1e-24);
      // Charge conservation: the four charges and every column sum to 0.
      EXPECT_NEAR(x.q[0] + x.q[1] + x.q[2] + x.q[3], 0.0, 1e-24);
      for (int col = 0; col < 3; ++col)
        EXPECT_NEAR(x.c[col] + x.c[3 + col] + x.c[6 + col] + x.c[9 + col], 0.0, 1e-24) << col;
      // The overlap capacitance is the derivative of its charge.
      const double h = 1e-6;
      const double dq = (run(capMod, v + h, vgs, vgb).q[2] - run(capMod, v - h, vgs, vgb).q[2]) / (2 * h);
      EXPECT_NEAR(x.c[7] - 2.5e-16, -dq, 1e-6 * std::fabs(dq));
      const double dqs = (run(capMod, v, vgs + h, vgb).q[0] - run(capMod, v, vgs - h, vgb).q[0]) / (2 * h);
      EXPECT_NEAR(-(x.c[2] + 1.2e-15), dqs, 1e-6 * std::fabs(dqs));  // cgsb falls by Cgso'
      for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(x.r[k], (k + 1) * 1.5);
    }
  }
}

// --- the model check ---------------------------------------------------------------------

class Bsim3Circuit : public DeviceCircuitTest<'M', MosDevice> {
 protected:
  Bsim3Circuit() : DeviceCircuitTest("bsim3") {}
};

// The oxide capacitance divides by TOX: a zero is an error of the check.
TEST_F(Bsim3Circuit, ZeroToxIsRejected) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nM1 2 2 0 0 MX\n.MODEL MX NMOS LEVEL=7 TOX=0");
  EXPECT_EQ(Count("ERROR -- TOX cannot be 0.0 for MOS Level 7"), 1) << listing_;
  Finish();
}

TEST_F(Bsim3Circuit, NoimodOutsideOneToFourIsRejected) {
  for (const char* noimod : {"0", "5", "-1", "0.4", "4.6", "1", "2", "3", "4", "3.6"}) {
    SCOPED_TRACE(noimod);
    listing_.clear();
    ReadChecked(std::string("V1 1 0 1\nR1 1 2 1k\nM1 2 2 0 0 MX\n.MODEL MX NMOS LEVEL=7 NOIMOD=") + noimod);
    const double v = std::atof(noimod);
    const bool bad = std::floor(v + 0.5) < 1 || std::floor(v + 0.5) > 4;
    EXPECT_EQ(Count("ERROR -- NOIMOD must be 1, 2, 3 or 4 for MOS Level 7 model MX"), bad ? 1 : 0) << listing_;
    if (!bad) {
      EXPECT_EQ(Count("ERROR"), 0) << listing_;
    }
    Finish();
  }
}

// --- the load ---------------------------------------------------------------------------

// A level-7 MOSFET outside any circuit: D 2, G 3, S 4, B 5, behind series
// resistances D' 6, G' 7, S' 8, B' 9, and the non-quasi-static charge node
// 10 when it has one.
class Bsim3Load : public kstv::testing::DeviceLoadTest<11> {
 protected:
  void SetUp() override {
    DeviceLoadTest::SetUp();
    CopyModelTemplate('M', kMosModelBytes);
    std::memset(static_cast<void*>(&dev_), 0, sizeof dev_);
    dev_.line.head.name = name_;
    for (int k = 0; k < 4; ++k) dev_.line.nodes[k] = 2 + k;
    for (auto& p : dev_.line.ic) p = ParamValue{NOT_GIVEN, nullptr};
    for (auto& p : dev_.line.kw) p = ParamValue{NOT_GIVEN, nullptr};
    dev_.model = model_;
  }
  void Setup(const Params& values, int polarity, bool nqs) {
    const ModelRec* tmpl = DevParamTemplate('M');
    for (int i = 0; i < kMosParamCount; ++i) model_->cells[i].value = tmpl->cells[i].value;
    model_->cells[kMpLEVEL].value = 7.0f;
    for (const auto& [k, v] : values) model_->cells[k].value = static_cast<float>(v);
    model_->polarity = polarity;
    MosCheckModel(model_);
    ASSERT_NE(MosWork(model_), nullptr);
    dev_.l = 1e-6;
    dev_.w = 10e-6;
    dev_.m = 1;
    dev_.ad = 20e-12;
    dev_.as = 30e-12;
    dev_.pd = 20e-6;
    dev_.ps = 25e-6;
    dev_.isd = dev_.iss = 1e-14;
    dev_.gd = 1.0 / 20;
    dev_.gs = 1.0 / 10;
    dev_.gg = 1.0 / 50;
    dev_.gb = 1.0 / 30;
    dev_.nodeDp = 6;
    dev_.nodeGp = 7;
    dev_.nodeSp = 8;
    dev_.nodeBp = 9;
    dev_.nodeN = nqs ? 10 : 0;
    size_ = MosSizeRec{};
    MosSizeSetup(&dev_, model_, &size_);
    dev_.size = &size_;
    for (int k = 0; k < kMosCellCount; ++k) dev_.cell[k] = (k < kMosBaseCells || nqs) ? cells_[k] : nullptr;
    for (int k = 0; k < kMosRhsCount; ++k) dev_.rhs[k] = (k < 4 || nqs) ? rhs_[k] : nullptr;
  }
  MosState& Slot(int k) { return dev_.state[(CurStateSlot - k + 4) & 3]; }
  int NodeOf(int kind) const { return kind == kMnN ? dev_.nodeN : MosNodeOf(&dev_, kind); }
  void StateFromSolution(const std::vector<double>& v) {
    const double p = MosWork(model_)->pol;
    MosState& st = Slot(0);
    st.v[kMsVds] = p * (v[dev_.nodeDp] - v[dev_.nodeSp]);
    st.v[kMsVgs] = p * (v[dev_.nodeGp] - v[dev_.nodeSp]);
    st.v[kMsVbs] = p * (v[dev_.nodeBp] - v[dev_.nodeSp]);
  }
  int Eval(const std::vector<double>& v, int analysis = SOLVE_BIAS, int mode = LOAD_FLOAT) {
    SetSolution(v);
    StateFromSolution(v);
    for (auto& c : cells_) c[0] = c[1] = 0;
    for (auto& c : rhs_) c[0] = c[1] = 0;
    return MosLoad(&dev_.line.head, analysis, mode, 1, kT);
  }
  std::vector<double> Currents(const std::vector<double>& v, int analysis = SOLVE_BIAS,
                               kstv::testing::Matrix* gOut = nullptr) {
    Eval(v, analysis);
    kstv::testing::Matrix g;
    std::vector<double> rhs;
    AssembleStamps(
        kMosCellCount,
        [&](int k) {
          return kstv::testing::StampAt{dev_.cell[k], NodeOf(kMosCellNodes[k][0]), NodeOf(kMosCellNodes[k][1])};
        },
        kMosRhsCount, [&](int k) { return kstv::testing::StampAt{dev_.rhs[k], NodeOf(kMosRhsNodes[k]), 0}; }, 0,
        &g, &rhs);
    if (gOut) *gOut = g;
    return kstv::testing::StampedCurrents(g, rhs, v);
  }

  char name_[3] = {'M', '1', 0};
  double cells_[kMosCellCount][2] = {};
  double rhs_[kMosRhsCount][2] = {};
  MosDevice dev_;
  MosSizeRec size_{};
};

std::vector<double> Bias(double vd, double vg, double vs, double vb, double vq = 0) {
  std::vector<double> v(Bsim3Load::kN, 0.0);
  v[2] = vd, v[3] = vg, v[4] = vs, v[5] = vb;
  v[6] = vd - 0.01, v[7] = vg + 0.002, v[8] = vs + 0.004, v[9] = vb - 0.003;
  v[10] = vq;
  return v;
}

// Points in saturation, the linear region, inverse mode and weak inversion;
// NMOS and PMOS; with substrate current. The stamped matrix is the Jacobian
// of the stamped currents (DC, and a backward-Euler time point with and
// without NQS).
TEST_F(Bsim3Load, StampsAreTheJacobianOfTheStampedCurrents) {
  const std::vector<std::vector<double>> points = {Bias(3, 1.5, 0, 0), Bias(0.3, 2.5, 0, -1), Bias(-2.5, 1.8, 0, -2.5),
                                                   Bias(2, 0.35, 0, -0.5)};
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  SetIntegCoefs(1, INTEG_TRAPEZOIDAL);
  for (const int pol : {1, -1}) {
    for (const int analysis : {SOLVE_BIAS, SOLVE_TRAN_POINT}) {
      for (const bool nqs : {false, true}) {
        if (nqs && analysis == SOLVE_BIAS) continue;
        Setup(With(Base(pol), {{kMpALPHA0, 4e-6}, {kMpBETA0, 10}, {kMpNQSMOD, nqs ? 1 : 0},
                               {kMpCGSL, 1e-10}, {kMpCGDL, 2e-10}}),
              pol, nqs);
        for (std::vector<double> v : points) {
          if (pol < 0)
            for (double& x : v) x = -x;
          if (nqs) v[10] = 1e-3 * pol;
          SCOPED_TRACE("pol " + std::to_string(pol) + " analysis " + std::to_string(analysis) + " nqs " +
                       std::to_string(nqs) + " D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
          if (analysis == SOLVE_TRAN_POINT) {
            std::vector<double> before = v;
            for (double& x : before) x *= 0.97;
            Eval(before, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
            for (int k = 0; k < kMosStateCount; ++k) Slot(1).v[k] = Slot(2).v[k] = Slot(0).v[k];
          }
          kstv::testing::Matrix g;
          const std::vector<double> i = Currents(v, analysis, &g);
          double sum = 0, big = 0;
          for (int r = 2; r < 10; ++r) sum += i[r], big = std::max(big, std::fabs(i[r]));
          // The NQS node's deficit current returns through D', S' and G'; the
          // junctions' GMIN terms leave GMIN-sized residues.
          EXPECT_NEAR(sum, 0, 1e-9 * big + 1e-10) << "currents must balance";
          const kstv::testing::Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u, analysis); });
          ExpectClose(g, d, 2e-5, "G");
        }
      }
    }
  }
}

// The substrate current leaves the channel at its drain end: in normal mode
// the intrinsic drain node (D') carries Ids + Isub and the source node only
// the channel current; in inverse mode (the source pin higher) the roles of
// D' and S' change. The bulk node gives up Isub either way. (The junctions
// are reverse biased: pA residues.)
TEST_F(Bsim3Load, SubstrateCurrentLeavesTheDrainEnd) {
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "inverse" : "normal");
    Setup(With(Base(1), {{kMpALPHA0, 4e-6}, {kMpBETA0, 10}}), 1, false);
    const std::vector<double> v = inverse ? Bias(0, 1.5, 3, 0) : Bias(3, 1.5, 0, 0);
    const std::vector<double> i = Currents(v);
    // Current into the device at each intrinsic node: its own row plus the
    // series resistor's row of the terminal.
    const double id = i[2] + i[6], is = i[4] + i[8], ib = i[5] + i[9];
    const int dr = inverse ? 8 : 6, sr = inverse ? 6 : 8;  // the routine's drain and source nodes
    Level7 m(1, With(Base(1), {{kMpALPHA0, 4e-6}, {kMpBETA0, 10}}));
    const Out o = mosfet_level7_test::Eval(m, v[7] - v[sr], v[dr] - v[sr], v[9] - v[sr], 0, 0.0);
    const double isub = -o.ibulk;
    ASSERT_GT(isub, 0.02 * o.ids);
    const double drainCur = inverse ? is : id, sourceCur = inverse ? id : is;
    EXPECT_NEAR(drainCur, o.ids + isub, 1e-9 * o.ids + 1e-10);
    EXPECT_NEAR(sourceCur, -o.ids, 1e-9 * o.ids + 1e-10);
    EXPECT_NEAR(ib, -isub, 1e-9 * o.ids + 1e-10);
  }
}

// --- whole jobs against ngspice ---------------------------------------------------------------

// The shared parameter text: ours (with LEVEL=7) and ngspice's (level 8,
// version 3.3.0), the same values.
std::string ModelText(int pol, bool ours, const std::string& extra = "") {
  std::ostringstream s;
  s << (ours ? "LEVEL=7" : "level=8 version=3.3.0") << " TOX=12n VTH0=" << pol * 0.55
    << " K1=0.55 K2=0.02 U0=" << (pol > 0 ? 0.045 : 0.015)
    << " VSAT=1e5 CF=0 CGSO=2e-10 CGDO=2e-10 CGBO=1e-10";
  // CAPMOD 2 and XPART 0 unless the extra values choose.
  if (extra.find("CAPMOD=") == std::string::npos) s << " CAPMOD=2";
  if (extra.find("XPART=") == std::string::npos) s << " XPART=0";
  // Further values on a continuation line (lines are limited to 132 characters).
  if (!extra.empty()) s << "\n+ " << extra;
  return s.str();
}

struct NgCase {
  const char* name;
  int pol;
  std::string extra;  // further parameters, the same on both sides
};

std::vector<NgCase> NgCases() {
  return {
      {"NMOS", 1, "UA=1.5e-9 UB=1e-18 PCLM=1.1 ETA0=0.05 DVT0=2.5 RDSW=0"},
      {"NMOS RDSW MOBMOD 3", 1, "MOBMOD=3 UC=-0.04 RDSW=250 KETA=-0.03 PVAG=0.3 NFACTOR=1.3"},
      {"PMOS", -1, "UA=1e-9 UB=2e-18 PCLM=1.5 DVT0=2 RDSW=400 PDIBLCB=-0.05"},
  };
}

class Bsim3Ngspice : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir_;
};

// One transistor L = 1 um, W = 10 um, source at ground: output
// characteristics (vds 0..3.3 V every 0.1 V, vgs 0.8..3.3 V) and transfer
// characteristics (vgs 0..3.3 V every 0.05 V at vds 0.1 V and 3.3 V), vbs 0
// and -1.5 V. Every point within 1 % of the curve's full scale of ngspice's
// drain current, and every point above a tenth of full scale within 1 % of
// its own value. (PMOS: all voltages and the current negated.)
TEST_F(Bsim3Ngspice, OutputAndTransferCharacteristicsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const NgCase& c : NgCases()) {
    SCOPED_TRACE(c.name);
    // Our parameter values from the same text: read through the model check.
    Params params = Base(c.pol);
    {
      std::istringstream in(c.extra);
      std::string word;
      while (in >> word) {
        const auto eq = word.find('=');
        const std::string key = word.substr(0, eq);
        const double value = std::atof(word.c_str() + eq + 1);
        int index = -1;
        for (int k = 0; k < kMosParamCount; ++k)
          if (kMosParams[k].name != nullptr && key == kMosParams[k].name) index = kMosParams[k].cell;
        ASSERT_GE(index, 0) << key;
        params = With(params, {{index, value}});
      }
    }
    Level7 m(c.pol, params, 1e-6, 10e-6);
    const double s = c.pol;
    const auto sweep = [&](const std::string& tag, const std::string& dc, double vbs) {
      std::ostringstream net;
      net << "* " << c.name << "\nvd d 0 0\nvg g 0 0\nvb b 0 " << s * vbs << "\n"
          << "m1 d g 0 b mm l=1u w=10u\n.model mm " << (c.pol > 0 ? "nmos " : "pmos ") << ModelText(c.pol, false, c.extra)
          << "\n.control\n" << dc << "\nwrdata " << tag << ".txt -i(vd)\n.endc\n.end\n";
      const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText(tag + ".cir", net.str());
      EXPECT_TRUE(run.started);
      return ReadColumns(tag + ".txt");
    };
    const auto check = [&](const std::vector<std::pair<double, double>>& rows, auto pointOf) {
      ASSERT_FALSE(rows.empty());
      double full = 0.0;
      for (const auto& row : rows) full = std::fmax(full, std::fabs(row.second));
      ASSERT_GT(full, 0.0);
      double worst = 0.0, worstRel = 0.0;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const Pt p = pointOf(i);
        const double mine = Eval(m, p.vgs, p.vds, p.vbs, 0).ids;
        const double theirs = s * rows[i].second;
        worst = std::fmax(worst, std::fabs(mine - theirs) / full);
        EXPECT_NEAR(mine, theirs, 0.01 * full) << "vgs " << p.vgs << " vds " << p.vds << " vbs " << p.vbs;
        if (std::fabs(theirs) > 0.1 * full) {
          worstRel = std::fmax(worstRel, std::fabs(mine - theirs) / std::fabs(theirs));
          EXPECT_NEAR(mine, theirs, 0.01 * std::fabs(theirs)) << "vgs " << p.vgs << " vds " << p.vds;
        }
      }
      std::printf("%s: worst %.3g %% of full scale, %.3g %% of value\n", c.name, 100 * worst, 100 * worstRel);
    };
    for (const double vbs : {0.0, -1.5}) {
      char dc[160];
      std::snprintf(dc, sizeof dc, "dc vd 0 %g %g vg %g %g %g", 3.3 * s, 0.1 * s, 0.8 * s, 3.3 * s, 0.5 * s);
      const auto rows = sweep("out", dc, vbs);
      ASSERT_EQ(rows.size(), 34u * 6u);
      check(rows, [&](std::size_t i) {
        return Pt{0.8 + 0.5 * static_cast<double>(i / 34), 0.1 * static_cast<double>(i % 34), vbs};
      });
      std::snprintf(dc, sizeof dc, "dc vg 0 %g %g vd %g %g %g", 3.3 * s, 0.05 * s, 0.1 * s, 3.3 * s, 3.2 * s);
      const auto trows = sweep("tr", dc, vbs);
      ASSERT_EQ(trows.size(), 67u * 2u);
      check(trows, [&](std::size_t i) {
        return Pt{0.05 * static_cast<double>(i % 67), i / 67 == 0 ? 0.1 : 3.3, vbs};
      });
    }
  }
}

class Bsim3Job : public AnalysisJobTest {
 protected:
  void SetUp() override {
    AnalysisJobTest::SetUp();
    MosInstallLevelRoutines();
  }
};

// A CMOS inverter driving 20 fF, switched by a 3.3 V pulse with 0.2 ns
// edges, with each charge partition, the piecewise charge model and
// bias-dependent overlaps: V(out) within 1 % of the 3.3 V swing of
// ngspice's every 0.1 ns.
TEST_F(Bsim3Job, CmosInverterTransientAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::string devices =
      "VDD 1 0 DC 3.3\nVIN 2 0 PULSE(0 3.3 1n 0.2n 0.2n 2n 5n)\nMN 3 2 0 0 NM L=0.5u W=2u\n"
      "MP 3 2 1 1 PM L=0.5u W=5u\nCL 3 0 20f\n";
  for (const char* extra : {"", "XPART=1", "XPART=0.5", "CAPMOD=1", "CGSL=2e-10 CGDL=2e-10 CKAPPA=0.8",
                            "CAPMOD=1 CGSL=2e-10 CGDL=2e-10"}) {
    SCOPED_TRACE(extra);
    const std::string oursModels = ".MODEL NM NMOS(" + ModelText(1, true, extra) + ")\n.MODEL PM PMOS(" +
                                   ModelText(-1, true, extra) + ")\n";
    const std::string theirModels = ".model nm nmos(" + ModelText(1, false, extra) + ")\n.model pm pmos(" +
                                    ModelText(-1, false, extra) + ")\n";
    OutputPointRecorder<SolutionPoint> recorder({OUTPUT_TRANSIENT}, AllNodeVoltages());
    const int result = RunJob("inverter\n" + devices + oursModels + ".TRAN 0.01n 6n 0 0.01n\n.END\n");
    const std::vector<SolutionPoint> points = recorder.Take();
    ASSERT_EQ(result, 0) << listing_;
    ASSERT_GT(points.size(), 100u) << listing_;
    const std::string theirs = "inverter\n" + devices + theirModels +
                               ".control\ntran 0.01n 6n 0 0.01n\nlinearize v(3)\nset wr_singlescale\n"
                               "wrdata tr.txt v(3)\n.endc\n.end\n";
    const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    const std::vector<std::pair<double, double>> wave = ReadColumns("tr.txt");
    ASSERT_GT(wave.size(), 500u) << run.output;
    constexpr int kOut = 4;  // node 3 (index 1 is ground)
    const auto at = [&](double t) {
      for (size_t k = 1; k < points.size(); ++k)
        if (points[k].x >= t) {
          const SolutionPoint& a = points[k - 1];
          const SolutionPoint& b = points[k];
          const double f = b.x > a.x ? (t - a.x) / (b.x - a.x) : 1.0;
          return a.v[kOut] + f * (b.v[kOut] - a.v[kOut]);
        }
      return points.back().v[kOut];
    };
    double worst = 0;
    for (size_t k = 0; k < wave.size(); k += 10) {
      const auto& [t, want] = wave[k];
      worst = std::fmax(worst, std::fabs(at(t) - want));
      EXPECT_NEAR(at(t), want, 0.033) << "t = " << t;
    }
    std::printf("inverter %s: worst difference %.4f V\n", extra, worst);
    Finish();
  }
}

// Substrate current: an NMOS with its source through 100 ohm and its bulk
// through 1 kohm to ground, drain at 3.3 V, in normal and in inverse mode
// (the drain and source pins exchanged). The current leaves the channel at
// its drain end: the source resistor carries the channel current alone, the
// bulk resistor the substrate current. V(source) and V(bulk) agree with
// ngspice's to 0.1 %.
TEST_F(Bsim3Job, SubstrateCurrentFlowsFromTheDrainEnd) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "inverse" : "normal");
    const std::string body = std::string("VDD 1 0 DC 3.3\nVG 2 0 DC 2\nRS 3 0 100\nRB 4 0 1k\n") +
                             (inverse ? "M1 3 2 1 4 NM L=1u W=10u\n" : "M1 1 2 3 4 NM L=1u W=10u\n");
    const std::string extra = "ALPHA0=4e-6 BETA0=10";
    const std::string ours = "isub\n.OPTIONS NUMDGT=8\n" + body + ".MODEL NM NMOS(" + ModelText(1, true, extra) +
                             ")\n.OP\n.END\n";
    const std::string theirs = "isub\n" + body + ".model nm nmos(" + ModelText(1, false, extra) +
                               ")\n.control\nset numdgt=12\nop\nprint v(3) v(4)\n.endc\n.end\n";
    ASSERT_EQ(RunJob(ours), 0) << listing_;
    const auto tables = NodeVoltageTables(listing_);
    ASSERT_FALSE(tables.empty()) << listing_;
    const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    const std::optional<double> vs = kstv::testing::NgspiceValue(run.output, "v(3)");
    const std::optional<double> vb = kstv::testing::NgspiceValue(run.output, "v(4)");
    ASSERT_TRUE(vs && vb) << run.output;
    EXPECT_NEAR(tables[0].at("3"), *vs, 1e-3 * std::fabs(*vs)) << listing_;
    EXPECT_NEAR(tables[0].at("4"), *vb, 1e-3 * std::fabs(*vb)) << listing_;
    // The substrate current is a few per cent of the channel current.
    EXPECT_GT(*vb / 1e3, 0.01 * *vs / 100);
    std::printf("%s: V(s) %.6g (ngspice %.6g), V(b) %.6g (ngspice %.6g)\n", inverse ? "inverse" : "normal",
                tables[0].at("3"), *vs, tables[0].at("4"), *vb);
    Finish();
  }
}

// The non-quasi-static option: with edges slow against the channel's
// relaxation time the output follows the quasi-static one (within 1 % of the
// swing), and the NQS node carries a charge-deficit current that vanishes
// once the input stops moving.
TEST_F(Bsim3Job, NqsInverterFollowsTheQuasiStaticOneForSlowEdges) {
  std::vector<double> out[2];
  for (const int nqs : {0, 1}) {
    SCOPED_TRACE(nqs);
    const std::string nqsText = nqs ? "NQSMOD=1" : "NQSMOD=0";
    const std::string text =
        "inverter\nVDD 1 0 DC 3.3\nVIN 2 0 PULSE(0 3.3 2n 5n 5n 10n 40n)\nMN 3 2 0 0 NM L=0.5u W=2u\n"
        "MP 3 2 1 1 PM L=0.5u W=5u\nCL 3 0 20f\n.MODEL NM NMOS(" + ModelText(1, true, nqsText) + ")\n.MODEL PM PMOS(" +
        ModelText(-1, true, nqsText) + ")\n.TRAN 0.05n 30n 0 0.05n\n.END\n";
    OutputPointRecorder<SolutionPoint> recorder({OUTPUT_TRANSIENT}, AllNodeVoltages());
    const int result = RunJob(text);
    const std::vector<SolutionPoint> points = recorder.Take();
    ASSERT_EQ(result, 0) << listing_;
    ASSERT_GT(points.size(), 100u) << listing_;
    for (double t = 0.5e-9; t < 30e-9; t += 0.5e-9) {
      for (size_t k = 1; k < points.size(); ++k)
        if (points[k].x >= t) {
          const SolutionPoint& a = points[k - 1];
          const SolutionPoint& b = points[k];
          const double f = b.x > a.x ? (t - a.x) / (b.x - a.x) : 1.0;
          out[nqs].push_back(a.v[4] + f * (b.v[4] - a.v[4]));
          break;
        }
    }
    if (nqs) {
      // The NQS nodes (after the user nodes) are back at rest at the end.
      for (std::size_t k = 5; k < points.back().v.size(); ++k) EXPECT_NEAR(points.back().v[k], 0.0, 1e-3) << k;
    }
    Finish();
  }
  ASSERT_EQ(out[0].size(), out[1].size());
  double worst = 0;
  for (std::size_t i = 0; i < out[0].size(); ++i) {
    worst = std::max(worst, std::fabs(out[0][i] - out[1][i]));
    EXPECT_NEAR(out[1][i], out[0][i], 0.033) << i;
  }
  std::printf("NQS against quasi-static: worst difference %.4f V\n", worst);
}

// Away from the nominal temperature (threshold, mobility, saturation
// velocity and resistance move with KT1, KT2, UTE, UA1, UB1, UC1, AT, PRT):
// the bias point of a source-degenerated NMOS and of a PMOS agrees with
// ngspice's within 0.1 %.
TEST_F(Bsim3Job, BiasPointsAtOtherTemperaturesAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const double temp : {-20.0, 27.0, 85.0}) {
    SCOPED_TRACE(temp);
    const std::string body =
        "VDD 1 0 DC 3.3\nVG 2 0 DC 1.5\nRS 3 0 200\nM1 1 2 3 0 NM L=1u W=10u\n"
        "VSS 5 0 DC -3.3\nVGP 6 0 DC -1.5\nRP 7 0 400\nM2 5 6 7 0 PM L=1u W=10u\n";
    const std::string extra = "RDSW=300 PRT=100 KT1L=1e-9";
    char t[64];
    std::snprintf(t, sizeof t, ".TEMP %g\n", temp);
    const std::string ours = std::string("temp\n.OPTIONS NUMDGT=8\n") + t + body + ".MODEL NM NMOS(" +
                             ModelText(1, true, extra) + ")\n.MODEL PM PMOS(" + ModelText(-1, true, extra) +
                             ")\n.OP\n.END\n";
    const std::string theirs = std::string("temp\n") + t + body + ".model nm nmos(" + ModelText(1, false, extra) +
                               ")\n.model pm pmos(" + ModelText(-1, false, extra) +
                               ")\n.control\nset numdgt=12\nop\nprint v(3) v(7)\n.endc\n.end\n";
    ASSERT_EQ(RunJob(ours), 0) << listing_;
    const auto tables = NodeVoltageTables(listing_);
    ASSERT_FALSE(tables.empty()) << listing_;
    const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    const std::optional<double> v3 = kstv::testing::NgspiceValue(run.output, "v(3)");
    const std::optional<double> v7 = kstv::testing::NgspiceValue(run.output, "v(7)");
    ASSERT_TRUE(v3 && v7) << run.output;
    EXPECT_NEAR(tables[0].at("3"), *v3, 1e-3 * std::fabs(*v3)) << listing_;
    EXPECT_NEAR(tables[0].at("7"), *v7, 1e-3 * std::fabs(*v7)) << listing_;
    std::printf("%g C: V(3) %.6g (ngspice %.6g), V(7) %.6g (ngspice %.6g)\n", temp, tables[0].at("3"), *v3,
                tables[0].at("7"), *v7);
    Finish();
  }
}

// --- noise ---------------------------------------------------------------------------------

class Bsim3AcJob : public actest::AcJob {};

std::vector<std::string> CommonSource(const std::string& noise) {
  return {"VDD 1 0 DC 3.3", "RL 1 3 5k", "VG 2 0 DC 1.2 AC 1", "RG 2 4 1k",
          "M1 3 4 0 0 NM L=1u W=10u",
          ".MODEL NM NMOS(" + ModelText(1, true, noise) + ")"};
}

// NOIMOD=1 (channel thermal noise from gm + gds + gmbs, flicker noise from
// the drain current) against ngspice's BSIM3 noise model 1: output and
// input noise within 2 %. The other modes: NOIMOD 3 has the thermal noise
// of 1 and NOIMOD 4 that of 2 (equal far above the flicker corner), and the
// flicker noise of 2 and 3 (the strong-inversion density) is the same.
TEST_F(Bsim3AcJob, NoiseModesAndNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::string flicker = "KF=1e-27 AF=1 EF=1";
  std::vector<actest::NoisePoint> modes[5];
  for (int noimod = 1; noimod <= 4; ++noimod) {
    SCOPED_TRACE(noimod);
    std::vector<std::string> ours = CommonSource(flicker + " NOIMOD=" + std::to_string(noimod));
    ours.push_back(".AC DEC 5 10 1G");
    ours.push_back(".NOISE V(3) VG 100");
    ASSERT_EQ(Analyze(ours, {"3"}), 0) << listing_;
    ASSERT_EQ(rec_.noise.size(), 41u) << listing_;
    modes[noimod] = rec_.noise;
    for (const actest::NoisePoint& p : rec_.noise) {
      EXPECT_TRUE(std::isfinite(p.outputNoise) && p.outputNoise > 0) << p.f;
    }
    Finish();
  }
  // Far above the flicker corner only the thermal noise counts.
  // (At 1 GHz the flicker share is about 0.15 %.)
  const actest::NoisePoint& hi1 = modes[1][40];
  EXPECT_NEAR(modes[3][40].outputNoise, hi1.outputNoise, 4e-3 * hi1.outputNoise);
  EXPECT_NEAR(modes[4][40].outputNoise, modes[2][40].outputNoise, 4e-3 * modes[2][40].outputNoise);
  // The two thermal formulas differ (charge against conductances).
  EXPECT_GT(std::fabs(modes[2][40].outputNoise - hi1.outputNoise), 1e-3 * hi1.outputNoise);
  // At the lowest frequency flicker noise dominates: modes 2 and 3 share it,
  // as do 1 and 4.
  EXPECT_NEAR(modes[3][0].outputNoise, modes[2][0].outputNoise, 2e-2 * modes[2][0].outputNoise);
  EXPECT_NEAR(modes[4][0].outputNoise, modes[1][0].outputNoise, 2e-2 * modes[1][0].outputNoise);
  // Both flicker models are at work there.
  EXPECT_GT(modes[1][0].outputNoise, 2 * hi1.outputNoise);
  EXPECT_GT(modes[2][0].outputNoise, 2 * modes[2][40].outputNoise);
  std::printf("output noise at 10 Hz: NOIMOD 1 %.4g, NOIMOD 2 %.4g; at 1 GHz %.4g, %.4g\n",
              modes[1][0].outputNoise, modes[2][0].outputNoise, hi1.outputNoise, modes[2][40].outputNoise);

  std::string theirs = "cs noise\n";
  for (const std::string& l : CommonSource(flicker + " NOIMOD=1")) {
    std::string x = l;
    const std::size_t at = x.find("LEVEL=7");
    if (at != std::string::npos) x.replace(at, 7, "level=8 version=3.3.0");
    theirs += x + "\n";
  }
  theirs += ".control\nset numdgt=10\nnoise v(3) VG dec 5 10 1g\nsetplot noise1\n"
            "print onoise_spectrum inoise_spectrum\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ngn.cir", theirs);
  ASSERT_TRUE(run.started);
  const std::vector<std::vector<double>> rows = kstv::testing::NgspiceTableRows(run.output, 3);
  ASSERT_EQ(rows.size(), modes[1].size()) << run.output;
  for (size_t i = 0; i < rows.size(); ++i) {
    const actest::NoisePoint& p = modes[1][i];
    EXPECT_NEAR(p.outputNoise, rows[i][1], 2e-2 * rows[i][1]) << "f = " << p.f;
    EXPECT_NEAR(p.inputNoise, rows[i][2], 2e-2 * rows[i][2]) << "f = " << p.f;
  }
}

}  // namespace mosfet_level7_test
}  // namespace
