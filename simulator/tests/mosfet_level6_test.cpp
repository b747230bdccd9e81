// Tests of the MOSFET LEVEL=6 evaluation (BSIM3, second version) and of the
// LEVEL=6 part of the MOSFET model check.
//
// How the expected values were obtained: no independent simulator carries
// this model, so the operating points are computed by a reference written
// out below in plain doubles, directly from the model's equations (the
// derived model values, threshold with its short-channel and narrow-width
// terms, subthreshold exponential, mobility, bulk factor, saturation
// voltage as the smaller root of its quadratic, Early voltages, the Bezier
// blend of the VGLOW/VGHIGH band with its slopes taken by central
// differences). The evaluation must agree with it to 1e-6 relative. The
// conductances and capacitances are checked against central differences of
// the evaluation's own current and charges, and the currents for jumps on
// fine sweeps across the region boundaries. Through the reader and the
// MOSFET load: a .DC sweep whose drain current must equal the evaluation's
// at the solved voltages (and mirror between NMOS and PMOS), the load's
// stamps against central differences of its currents, and a switching
// inverter in a transient.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "simulator/circuit/model_temperatures.h"
#include "simulator/devices/mosfet.h"
#include "simulator/devices/mosfet_levels.h"
#include "simulator/output/output_points.h"
#include "simulator/devices/device_routines.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/device_harness.h"
#include "simulator/tests/device_circuit.h"
#include "simulator/tests/jacobian.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace mosfet_level6_test {

using Params = std::vector<std::pair<int, double>>;

// A LEVEL=6 model record built as the reader builds one: every cell not
// given, the named parameters written, then the model check.
class TestModel {
 public:
  TestModel(int polarity, const Params& params) : buf_(kMosModelBytes / sizeof(double) + 1, 0.0) {
    type_ = ModelTypeDesc{polarity > 0 ? "NMOS" : "PMOS", 'M', polarity, "", kMosModelBytes, kMosParamCount,
                          kMosParams};
    model_ = reinterpret_cast<ModelRec*>(buf_.data());
    model_->type = &type_;
    model_->cellCount = kMosParamCount;
    model_->polarity = polarity;
    for (int k = 0; k < kMosParamCount; ++k) model_->cells[k].value = kModelNotGiven;
    model_->cells[kMpLEVEL].value = 6.0f;
    for (const auto& [param, value] : params) model_->cells[param].value = static_cast<float>(value);
    MosCheckModel(model_);
  }
  ModelRec* get() const { return model_; }

 private:
  std::vector<double> buf_;
  ModelTypeDesc type_{};
  ModelRec* model_ = nullptr;
};

struct Out {
  double von = 0, vdsat = 0, ids = 0, gds = 0, gm = 0, gmbs = 0, beta = 0;
  double c[9] = {};  // cggb cgdb cgsb cdgb cddb cdsb cbgb cbdb cbsb
  double q[3] = {};  // qgate qdrain qbulk
};

constexpr double kLeff = 0.5e-6, kWeff = 10e-6, kM = 1.0;

Out Eval(ModelRec* m, double vgs, double vds, double vbs, double T, int chargeFlag = 0, double mult = kM) {
  Out o;
  Bsim3v2Eval(m, kLeff, kWeff * mult, mult, vgs, vds, vbs, &o.von, &o.vdsat, &o.ids, &o.gds, &o.gm, &o.gmbs,
              chargeFlag, &o.c[0], &o.c[1], &o.c[2], &o.c[3], &o.c[4], &o.c[5], &o.c[6], &o.c[7], &o.c[8], &o.q[0],
              &o.q[1], &o.q[2], &o.beta, T);
  return o;
}

// --- the reference ------------------------------------------------------------------

// Parameters of the test models: everything the evaluation reads is given,
// so the reference needs none of the check's defaults.
Params BaseParams() {
  return {{kMpTOX, 1.5e-8},  {kMpPHI, 0.8},      {kMpNPEAK, 1.7e17},  {kMpK1, 0.6},      {kMpK2, -0.02},
          {kMpVTH0, 0.7},    {kMpU0, 0.067},     {kMpVSAT, 8e6},      {kMpUA, 2.25e-9},  {kMpUB, 5.87e-19},
          {kMpUC, 0.0465},   {kMpUA1, 4.31e-9},  {kMpUB1, -7.61e-18}, {kMpUC1, -0.056},  {kMpAT, 3.3e4},
          {kMpNLX, 1.74e-7}, {kMpK3, 80},        {kMpK3B, 0},         {kMpW0, 2.5e-6},   {kMpDVT0, 2.2},
          {kMpDVT1, 0.53},   {kMpDVT2, -0.032},  {kMpDSUB, 0.56},     {kMpDROUT, 0.56},  {kMpPDIBL1, 0.39},
          {kMpPDIBL2, 0.0086}, {kMpETA0, 0.08},  {kMpETAB, -0.07},    {kMpNFACTOR, 1},   {kMpCDSC, 2.4e-4},
          {kMpCDSCB, 0},     {kMpCIT, 0},        {kMpVOFF, -0.11},    {kMpA0, 1},        {kMpA1, 0.23},
          {kMpA2, 0.08},     {kMpKETA, -0.047},  {kMpXJ, 1.5e-7},     {kMpPCLM, 1.3},    {kMpPVAG, 0},
          {kMpPSCBE1, 4.24e8}, {kMpPSCBE2, 1e-5}, {kMpLITL, 4.7e-8},  {kMpEM, 4.1e7},    {kMpLDD, 0},
          {kMpETA, 0.3},     {kMpRDSW, 0},       {kMpRDS0, 0},        {kMpVGLOW, -0.12}, {kMpVGHIGH, 0.12},
          {kMpSUBTHMOD, 2},  {kMpSATMOD, 2},     {kMpBULKMOD, 1},     {kMpXPART, 0},     {kMpNGATE, 0},
          {kMpKT1, -0.11},   {kMpKT1L, 0},       {kMpKT2, 0.022},     {kMpUTE, -1.5}};
}

Params With(Params p, const Params& changes) {
  for (const auto& [k, v] : changes) {
    bool found = false;
    for (auto& e : p)
      if (e.first == k) e.second = v, found = true;
    if (!found) p.push_back({k, v});
  }
  return p;
}

class Reference {
 public:
  Reference(int pol, const Params& params, double T) : pol_(pol), T_(T) {
    for (const auto& [k, v] : params) p_[k] = static_cast<float>(v);
    tnom_ = GetTNOM() + kZeroCelsiusK;
    vtSub_ = 8.625e-05 * (GetTNOM() + kZeroCelsiusK);
    vt_ = T * kBoltzmannOverQ;
    tox_ = P(kMpTOX);
    cox_ = 3.453e-11 / tox_;
    tratio_ = T / tnom_;
    // VSAT is read in cm/s.
    vsat_ = static_cast<float>(static_cast<float>(P(kMpVSAT)) * 0.01f);
    u0temp_ = P(kMpU0) * std::pow(tratio_, P(kMpUTE));
    vsattemp_ = vsat_ - P(kMpAT) * (tratio_ - 1);
    const double eg = 1.16 - 0.000702 * T * T / (T + 1108);
    const double ni = 1.45e10 * std::pow(T / 300.15, 1.5) * std::exp(21.5565981 - eg / (2 * vt_));
    npeak_ = P(kMpNPEAK);
    phi_ = P(kMpPHI);
    if (p_.count(kMpK1)) {
      k1_ = P(kMpK1);
      k2_ = P(kMpK2);
    } else {
      // K1, K2 from GAMMA1, GAMMA2, VBX, VBM.
      const double g1 = P(kMpGAMMA1), g2 = P(kMpGAMMA2), vbx = -std::fabs(P(kMpVBX)), vbm = -std::fabs(P(kMpVBM));
      k2_ = (g1 - g2) * (std::sqrt(phi_ - vbx) - std::sqrt(phi_)) /
            (2 * std::sqrt(phi_) * (std::sqrt(phi_ - vbm) - std::sqrt(phi_)) + vbm);
      k1_ = g2 - 2 * k2_ * std::sqrt(phi_ - vbm);
    }
    if (p_.count(kMpVTH0)) {
      vth0_ = P(kMpVTH0);
    } else {
      vth0_ = pol * (P(kMpVFB) + phi_ + k1_ * std::sqrt(phi_));
    }
    vfb_ = pol * vth0_ - phi_ - k1_ * std::sqrt(phi_);
    vbi_ = p_.count(kMpVBI) ? P(kMpVBI) : vt_ * std::log(1e22 * npeak_ / (ni * ni));
    // sqrt(2 EPSSI phi / (q NPEAK 1e6)) and sqrt(q EPSSI 1e6 NPEAK / (2 phi)),
    // with the model's rounded constants 35.96 and 1.65957588e-23.
    xdep0_ = 35.96 * std::sqrt(phi_ / npeak_);
    cdep0_ = std::sqrt(1.65957588e-23 * npeak_ / (2 * phi_));
    rds_ = std::max(P(kMpRDS0) + P(kMpRDSW) / (kWeff * 1e6), 0.0);
    lt0_ = std::sqrt(3.0 * tox_ * xdep0_);
  }

  double P(int k) const {
    auto it = p_.find(k);
    return it == p_.end() ? 0.0 : it->second;
  }

  // sqrt(phi - vbs), with the forward-bias form.
  double SqrtPhis(double vbs) const {
    if (vbs > 0) return phi_ * std::sqrt(phi_) / (phi_ + vbs / 2);
    return std::sqrt(phi_ - vbs);
  }
  double Phis(double vbs) const { return vbs > 0 ? phi_ * phi_ / (phi_ + vbs) : phi_ - vbs; }
  double Xdep(double vbs) const { return xdep0_ * SqrtPhis(vbs) / std::sqrt(phi_); }
  static double Theta(double x) {
    const double e = x <= -34 ? 1.713908431e-15 : std::exp(x);
    return e + 2 * e * e;
  }
  double ThetaTh(double vbs) const {
    const double lt = std::sqrt(3.0 * tox_ * Xdep(vbs)) * std::max(1 + P(kMpDVT2) * vbs, 1e-12);
    return Theta(-P(kMpDVT1) * kLeff / (2 * lt));
  }
  double Vth(double vbs) const {
    return pol_ * vth0_ + k1_ * (SqrtPhis(vbs) - std::sqrt(phi_)) - k2_ * vbs +
           k1_ * (std::sqrt(1 + P(kMpNLX) / kLeff) - 1) * std::sqrt(phi_) +
           (P(kMpK3) + P(kMpK3B) * vbs) * tox_ * phi_ / (kWeff / kM + P(kMpW0)) -
           P(kMpDVT0) * ThetaTh(vbs) * (vbi_ - phi_) +
           (P(kMpKT1) + P(kMpKT1L) / kLeff + P(kMpKT2) * vbs) * (tratio_ - 1);
  }
  double Dibl(double vds, double vbs) const {
    return (P(kMpETA0) + P(kMpETAB) * vbs) * Theta(-P(kMpDSUB) * kLeff / (2 * lt0_)) * vds;
  }
  double Isub(double vgst, double vds, double vbs) const {
    const double n =
        1 + (P(kMpNFACTOR) * 1.0359e-10 / Xdep(vbs) + (P(kMpCDSC) + P(kMpCDSCB) * vbs) * ThetaTh(vbs) + P(kMpCIT)) /
                cox_;
    const double dvd = Dibl(vds, vbs);
    const double x = (vgst - P(kMpVOFF) + dvd) / (n * vtSub_);
    if (x <= -34) return 0;
    const double is0 = u0temp_ * kWeff / kLeff * cdep0_ * vtSub_ * vtSub_;
    const double fd = 1 - (vds / vtSub_ >= 34 ? 1.713908431e-15 : std::exp(-vds / vtSub_));
    if (Mode(kMpSUBTHMOD) != 1) return is0 * std::exp(x) * fd;
    const double ilim = 4.5 * is0 * std::exp(dvd / (n * vtSub_));
    if (x >= 34) return ilim * fd;
    const double iexp = is0 * std::exp(x);
    return iexp * ilim / (iexp + ilim) * fd;
  }
  int Mode(int k) const { return static_cast<int>(std::floor(P(k) + 0.5)); }

  double Istrong(double vgst, double vds, double vbs, double* vdsatOut = nullptr) const {
    if (vgst <= 0) {
      if (vdsatOut) *vdsatOut = 0;
      return 0;
    }
    const double vth = Vth(vbs);
    const double ua = P(kMpUA) + P(kMpUA1) * (tratio_ - 1), ub = P(kMpUB) + P(kMpUB1) * (tratio_ - 1),
                 uc = P(kMpUC) + P(kMpUC1) * (tratio_ - 1);
    const double e = (vgst + 2 * vth) / tox_;
    const double ueff = u0temp_ / (1 + (ua * e + ub * e * e) * (1 - uc * vbs));
    double k = k1_ / (2 * SqrtPhis(vbs));
    if (Mode(kMpBULKMOD) != 1) k *= 1 - 1 / (1.744 + 0.8364 * Phis(vbs));
    const double abulk = (1 + k * P(kMpA0) * kLeff / (kLeff + 2 * std::sqrt(P(kMpXJ) * Xdep(vbs)))) /
                         (1 + P(kMpKETA) * vbs);
    const double lambda = std::min(P(kMpA1) * vgst + P(kMpA2), 1.0);
    const double esat = 2 * vsattemp_ / ueff, esatL = esat * kLeff;
    const double wvc = kWeff * vsattemp_ * cox_;
    double vdsat;
    if (rds_ == 0 && lambda == 1) {
      vdsat = esatL * vgst / (abulk * esatL + vgst);
    } else {
      const double a = abulk * abulk * wvc * rds_ + (1 / lambda - 1) * abulk;
      const double b = -(vgst * (2 / lambda - 1) + abulk * esatL + 3 * abulk * vgst * wvc * rds_);
      const double c = vgst * esatL + 2 * vgst * vgst * wvc * rds_;
      vdsat = (-b - std::sqrt(b * b - 4 * a * c)) / (2 * a);
    }
    if (vdsatOut) *vdsatOut = vdsat;
    if (vds < vdsat) {
      const double idso = kWeff * ueff * cox_ / kLeff * (vgst - abulk * vds / 2) * vds / (1 + vds / esatL);
      return vds == 0 ? 0 : idso / (1 + rds_ * idso / vds);
    }
    const double idsat = lambda * wvc * (vgst - abulk * vdsat);
    const double vasat = (esatL + vdsat + 2 * rds_ * wvc * vgst * (1 - abulk * vdsat / (2 * vgst))) /
                         (2 / lambda - 1 + rds_ * wvc * abulk);
    double va;
    const double d = vds - vdsat;
    if (Mode(kMpSATMOD) == 1) {
      const double litl = P(kMpLITL);
      va = vasat + (1 + P(kMpLDD) * P(kMpETA) / litl) * (abulk * esatL + vgst) * d * (1 + d / (litl * P(kMpEM))) /
                       (litl * P(kMpPCLM) * abulk * esat);
    } else {
      const double thetaRout =
          P(kMpPDIBL1) * Theta(-P(kMpDROUT) * kLeff / (2 * lt0_)) + P(kMpPDIBL2);
      const double vaclm = (abulk * esatL + vgst) * d / (P(kMpPCLM) * abulk * esat * P(kMpLITL));
      const double vadibl = vgst / thetaRout * (1 - abulk * vdsat / (abulk * vdsat + vgst));
      va = vasat + (1 + P(kMpPVAG) * vgst / esatL) / (1 / vaclm + 1 / vadibl);
    }
    const double x = P(kMpLITL) * P(kMpPSCBE1) / d;
    const double vascbe = kLeff * std::exp(std::min(x, 34.0)) / P(kMpPSCBE2);
    return idsat * (1 + d / va) * (1 + d / vascbe);
  }

  // The drain current at vgs (poly depletion applied), vds, vbs.
  double Ids(double vgs, double vds, double vbs) const {
    double vg = vgs;
    const double ngate = P(kMpNGATE);
    if (ngate > 0 && vgs > vfb_ + phi_) {
      const double t1 = 1e6 * kElectronCharge * 1.0359e-10 * ngate / (cox_ * cox_);
      const double drop = t1 * (std::sqrt(1 + 2 * (vgs - vfb_ - phi_) / t1) - 1);
      vg = drop * drop / (2 * t1) >= 1.12 ? vgs - 1.12 : vfb_ + phi_ + drop;
    }
    const double vth = Vth(vbs);
    const double v = vg - vth;
    const int mode = Mode(kMpSUBTHMOD);
    if (mode == 0) return Istrong(v, vds, vbs);
    if (mode == 1) return Istrong(v, vds, vbs) + Isub(v, vds, vbs);
    const double dvd = Dibl(vds, vbs);
    const double vl = P(kMpVGLOW) - dvd, vh = P(kMpVGHIGH) + dvd;
    if (v >= vh) return Istrong(v, vds, vbs);
    if (v <= vl) return Isub(v, vds, vbs);
    // The band: Bezier between the two edge points.
    const bool logs = mode == 3;
    auto f1 = [&](double x) {
      const double i = Isub(x, vds, vbs);
      return logs ? std::log(std::max(i, 1e-12)) : i;
    };
    auto f2 = [&](double x) {
      const double i = Istrong(x, vds, vbs);
      return logs ? std::log(std::max(i, 1e-12)) : i;
    };
    const double h = 1e-6;
    const double i1 = f1(vl), i2 = f2(vh);
    const double g1 = (f1(vl + h) - f1(vl - h)) / (2 * h), g2 = (f2(vh + h) - f2(vh - h)) / (2 * h);
    // The control point where the edge tangents meet, held inside the band.
    const double vx = std::clamp((g2 * vh - g1 * vl - (i2 - i1)) / (g2 - g1), vl, vh);
    const double y = i1 + g1 * (vx - vl);
    // Solve x(t) = v by bisection (the curve is monotone in t).
    double lo = 0, hi = 1;
    for (int it = 0; it < 200; ++it) {
      const double t = (lo + hi) / 2;
      const double x = (1 - t) * (1 - t) * vl + 2 * t * (1 - t) * vx + t * t * vh;
      (x < v ? lo : hi) = t;
    }
    const double t = (lo + hi) / 2;
    const double i = (1 - t) * (1 - t) * i1 + 2 * t * (1 - t) * y + t * t * i2;
    return logs ? std::exp(i) : i;
  }
  double Vdsat(double vgs, double vds, double vbs) const {
    double vdsat = 0;
    Istrong(vgs - Vth(vbs), vds, vbs, &vdsat);
    return vdsat;
  }
  double Beta() const { return u0temp_ * cox_ * kWeff / kLeff; }

 private:
  int pol_;
  double T_;
  std::map<int, double> p_;
  double tnom_, vtSub_, vt_, tox_, cox_, tratio_, vsat_, u0temp_, vsattemp_, npeak_, phi_, k1_, k2_, vth0_, vfb_,
      vbi_, xdep0_, cdep0_, rds_, lt0_;
};

struct ModelCase {
  const char* name;
  Params params;
  double T;
};

std::vector<ModelCase> ModelCases() {
  const Params base = BaseParams();
  return {
      {"base", base, 300.15},
      {"closed-form vdsat, log blend", With(base, {{kMpA1, 0}, {kMpA2, 1}, {kMpSUBTHMOD, 3}}), 300.15},
      {"resistance, limited subthreshold, SATMOD 1",
       With(base, {{kMpRDSW, 800}, {kMpRDS0, 20}, {kMpSUBTHMOD, 1}, {kMpSATMOD, 1}, {kMpLDD, 1e-7}}), 300.15},
      {"BULKMOD 2, poly depletion, hot, no subthreshold",
       With(base, {{kMpBULKMOD, 2}, {kMpA0, 4.4}, {kMpNGATE, 1e19}, {kMpSUBTHMOD, 0}, {kMpCDSCB, -1e-4},
                   {kMpCIT, 1e-5}, {kMpK3B, 1.5}, {kMpPVAG, 0.5}, {kMpKT1L, 1e-9}}),
       350.0},
      {"K1 and K2 from GAMMA1, GAMMA2; VTH0 from VFB",
       [&] {
         Params p;
         for (const auto& e : base)
           if (e.first != kMpK1 && e.first != kMpK2 && e.first != kMpVTH0) p.push_back(e);
         p.push_back({kMpGAMMA1, 0.6});
         p.push_back({kMpGAMMA2, 0.4});
         p.push_back({kMpVBX, 2.0});  // positive: taken negative
         p.push_back({kMpVBM, -4.0});
         p.push_back({kMpVFB, -0.9});
         p.push_back({kMpVBI, 1.05});
         return p;
       }(),
       300.15},
  };
}

void ExpectRel(double got, double want, double rel, const std::string& what) {
  EXPECT_NEAR(got, want, rel * std::max(std::fabs(want), 1e-30)) << what;
}

// --- operating points ---------------------------------------------------------------

// Strong inversion (linear and saturated), subthreshold, the blending band,
// reverse and forward body bias: current, threshold, saturation voltage and
// gain against the reference.
TEST(Bsim3v2, OperatingPointsAgreeWithTheEquations) {
  for (const ModelCase& mc : ModelCases()) {
    SCOPED_TRACE(mc.name);
    TestModel model(1, mc.params);
    const Reference ref(1, mc.params, mc.T);
    struct Pt {
      const char* what;
      double vgs, vds, vbs;
    };
    std::vector<Pt> pts = {{"linear", 2.0, 0.1, 0.0},        {"linear, body bias", 2.5, 0.4, -1.5},
                           {"saturation", 2.5, 3.0, -1.0},   {"saturation, zero body", 1.2, 2.0, 0.0},
                           {"subthreshold", 0.3, 1.0, -0.5}, {"forward body bias", 1.5, 0.5, 0.3},
                           {"deep subthreshold", 0.0, 2.0, -2.0}};
    // Inside the blending band: just below and above threshold.
    for (double dv : {-0.08, -0.02, 0.03, 0.1}) pts.push_back({"band", ref.Vth(-0.3) + dv, 0.8, -0.3});
    for (const Pt& p : pts) {
      SCOPED_TRACE(std::string(p.what) + " vgs " + std::to_string(p.vgs));
      const Out o = Eval(model.get(), p.vgs, p.vds, p.vbs, mc.T);
      const double want = ref.Ids(p.vgs, p.vds, p.vbs);
      if (want == 0.0) {
        EXPECT_EQ(o.ids, 0.0);
      } else {
        ExpectRel(o.ids, want, 1e-6, "ids");
      }
      ExpectRel(o.von, ref.Vth(p.vbs), 1e-6, "threshold");
      ExpectRel(o.beta, ref.Beta(), 1e-6, "beta");
      if (ref.P(kMpNGATE) == 0.0) ExpectRel(o.vdsat, ref.Vdsat(p.vgs, p.vds, p.vbs), 1e-6, "vdsat");
    }
  }
}

// The regions each case must reach: the subthreshold current is a few
// decades below the strong-inversion one, SUBTHMOD 0 gives nothing below
// threshold.
TEST(Bsim3v2, SubthresholdModes) {
  const Params base = BaseParams();
  TestModel none(1, With(base, {{kMpSUBTHMOD, 0}}));
  TestModel expo(1, base);
  const double vth = Eval(expo.get(), 0, 1, 0, 300.15).von;
  EXPECT_EQ(Eval(none.get(), vth - 0.01, 1.0, 0, 300.15).ids, 0.0);
  EXPECT_EQ(Eval(none.get(), vth - 0.01, 1.0, 0, 300.15).gm, 0.0);
  const double sub = Eval(expo.get(), vth - 0.3, 1.0, 0, 300.15).ids;
  const double on = Eval(expo.get(), vth + 1.0, 1.0, 0, 300.15).ids;
  EXPECT_GT(sub, 0.0);
  EXPECT_LT(sub, 1e-4 * on);
  // A switch outside 0-3 is the limited form of SUBTHMOD 1.
  TestModel odd(1, With(base, {{kMpSUBTHMOD, 7}}));
  TestModel one(1, With(base, {{kMpSUBTHMOD, 1.2}}));
  EXPECT_EQ(Eval(odd.get(), vth - 0.2, 1, 0, 300.15).ids, Eval(one.get(), vth - 0.2, 1, 0, 300.15).ids);
}

// --- derivatives --------------------------------------------------------------------

// gm, gds, gmbs: central differences of the evaluation's current at points
// away from the region boundaries (in the blending band gm only: gds and
// gmbs are blended there from their edge values).
TEST(Bsim3v2, ConductancesAreTheSlopesOfTheCurrent) {
  for (const ModelCase& mc : ModelCases()) {
    SCOPED_TRACE(mc.name);
    TestModel model(1, mc.params);
    const double vth = Eval(model.get(), 0, 0.8, -0.3, mc.T).von;
    struct Pt {
      double vgs, vds, vbs;
      bool band;
    };
    const Pt pts[] = {{2.0, 0.1, 0.0, false},  {2.5, 3.0, -1.0, false},  {0.2, 1.0, -0.5, false},
                      {1.5, 0.5, 0.3, false},  {1.8, 2.0, -2.0, false},  {vth + 0.02, 0.8, -0.3, true},
                      {vth - 0.05, 0.8, -0.3, true}};
    for (const Pt& p : pts) {
      SCOPED_TRACE(std::to_string(p.vgs) + " " + std::to_string(p.vds) + " " + std::to_string(p.vbs));
      const Out o = Eval(model.get(), p.vgs, p.vds, p.vbs, mc.T);
      const double h = 1e-6;
      auto I = [&](double g, double d, double b) { return Eval(model.get(), g, d, b, mc.T).ids; };
      const double gm = (I(p.vgs + h, p.vds, p.vbs) - I(p.vgs - h, p.vds, p.vbs)) / (2 * h);
      const double gds = (I(p.vgs, p.vds + h, p.vbs) - I(p.vgs, p.vds - h, p.vbs)) / (2 * h);
      const double gmbs = (I(p.vgs, p.vds, p.vbs + h) - I(p.vgs, p.vds, p.vbs - h)) / (2 * h);
      const double scale = std::max({std::fabs(gm), std::fabs(gds), std::fabs(gmbs)});
      EXPECT_NEAR(o.gm, gm, 1e-4 * scale);
      if (!p.band) {
        EXPECT_NEAR(o.gds, gds, 1e-4 * scale);
        EXPECT_NEAR(o.gmbs, gmbs, 1e-4 * scale);
      }
    }
  }
}

// The nine capacitances: central differences of the three charges, in every
// charge region and partition.
TEST(Bsim3v2, CapacitancesAreTheSlopesOfTheCharges) {
  for (double xpart : {0.0, 0.5, 1.0}) {
    for (const ModelCase& mc : ModelCases()) {
      SCOPED_TRACE(std::string(mc.name) + " XPART " + std::to_string(xpart));
      TestModel model(1, With(mc.params, {{kMpXPART, xpart}}));
      const double vth = Eval(model.get(), 0, 0.5, -0.5, mc.T).von;
      const double pts[][3] = {{-2.0, 0.5, -0.5}, {vth - 0.3, 0.5, -0.5}, {vth + 1.0, 0.1, -0.5},
                               {vth + 1.0, 3.0, -0.5}, {2.0, 0.3, 0.2}};
      for (const auto& p : pts) {
        SCOPED_TRACE(std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]));
        const Out o = Eval(model.get(), p[0], p[1], p[2], mc.T, 1);
        const double h = 1e-6;
        double dq[3][3];  // [charge][vgs, vds, vbs]
        for (int v = 0; v < 3; ++v) {
          double up[3] = {p[0], p[1], p[2]}, dn[3] = {p[0], p[1], p[2]};
          up[v] += h;
          dn[v] -= h;
          const Out a = Eval(model.get(), up[0], up[1], up[2], mc.T, 1);
          const Out b = Eval(model.get(), dn[0], dn[1], dn[2], mc.T, 1);
          for (int q = 0; q < 3; ++q) dq[q][v] = (a.q[q] - b.q[q]) / (2 * h);
        }
        double scale = 0;
        for (double c : o.c) scale = std::max(scale, std::fabs(c));
        ASSERT_GT(scale, 0.0);
        for (int q = 0; q < 3; ++q) {
          // cXgb = dQ/dvgs, cXdb = dQ/dvds, cXsb = -(sum of the three).
          EXPECT_NEAR(o.c[3 * q + 0], dq[q][0], 1e-4 * scale) << "charge " << q;
          EXPECT_NEAR(o.c[3 * q + 1], dq[q][1], 1e-4 * scale) << "charge " << q;
          EXPECT_NEAR(o.c[3 * q + 2], -(dq[q][0] + dq[q][1] + dq[q][2]), 1e-4 * scale) << "charge " << q;
        }
      }
    }
  }
}

// --- continuity ---------------------------------------------------------------------

// Fine sweeps of vgs across the subthreshold band and of vds across the
// saturation onset: no step is larger than the slopes around it allow.
TEST(Bsim3v2, CurrentsAreContinuousAcrossTheRegions) {
  for (const ModelCase& mc : ModelCases()) {
    for (double sub : {1.0, 2.0, 3.0}) {
      SCOPED_TRACE(std::string(mc.name) + " SUBTHMOD " + std::to_string(sub));
      TestModel model(1, With(mc.params, {{kMpSUBTHMOD, sub}}));
      for (double vbs : {0.0, -1.0}) {
        const double vth = Eval(model.get(), 0, 0.5, vbs, mc.T).von;
        const double step = 1e-4;
        Out prev = Eval(model.get(), vth - 0.3, 0.5, vbs, mc.T);
        for (double vgs = vth - 0.3 + step; vgs < vth + 0.4; vgs += step) {
          const Out o = Eval(model.get(), vgs, 0.5, vbs, mc.T);
          const double bound = 1.5 * std::max(std::fabs(o.gm), std::fabs(prev.gm)) * step + 1e-15;
          ASSERT_LE(std::fabs(o.ids - prev.ids), bound) << "vgs " << vgs << " vbs " << vbs;
          prev = o;
        }
        for (double vgs : {vth + 0.5, vth + 2.0}) {
          Out p = Eval(model.get(), vgs, 0.0, vbs, mc.T);
          for (double vds = step; vds < 4.0; vds += step) {
            const Out o = Eval(model.get(), vgs, vds, vbs, mc.T);
            const double bound = 1.5 * std::max(std::fabs(o.gds), std::fabs(p.gds)) * step + 1e-15;
            ASSERT_LE(std::fabs(o.ids - p.ids), bound) << "vds " << vds << " vgs " << vgs;
            // gds itself has no jump at the saturation onset either.
            ASSERT_LE(std::fabs(o.gds - p.gds), 0.05 * std::max(std::fabs(o.gds), 1e-6)) << "vds " << vds;
            p = o;
          }
        }
      }
    }
  }
}

// --- polarity, partitions, model values ---------------------------------------------------

// An NMOS and a PMOS with the same parameters (VTH0 of opposite sign) give
// the same current, conductances and charges in the normalised frame the
// load hands over.
TEST(Bsim3v2, NmosAndPmosMirror) {
  const Params base = BaseParams();
  TestModel n(1, base);
  TestModel p(-1, With(base, {{kMpVTH0, -0.7}}));
  for (const auto& b : {std::vector<double>{2.0, 0.2, 0.0}, {2.5, 3.0, -1.0}, {0.4, 1.0, -0.5}, {1.0, 1.0, 0.2}}) {
    const Out a = Eval(n.get(), b[0], b[1], b[2], 300.15, 1);
    const Out c = Eval(p.get(), b[0], b[1], b[2], 300.15, 1);
    EXPECT_GT(a.ids, 0.0);
    EXPECT_EQ(a.ids, c.ids);
    EXPECT_EQ(a.gm, c.gm);
    EXPECT_EQ(a.gds, c.gds);
    EXPECT_EQ(a.von, c.von);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(a.c[k], c.c[k]);
  }
}

// XPART: exactly 0.5 shares the channel charge 50/50, just below 40/60,
// just above 0/100; negative gives no charges although they are asked for.
TEST(Bsim3v2, ChargePartitions) {
  const Params base = BaseParams();
  struct Case {
    double xpart, drainShare;  // in saturation
  };
  for (const Case& c : {Case{0.5, 0.5}, Case{0.4999, 0.4}, Case{0.5001, 0.0}, Case{0.0, 0.4}, Case{1.0, 0.0}}) {
    SCOPED_TRACE(c.xpart);
    TestModel m(1, With(base, {{kMpXPART, c.xpart}}));
    const Out o = Eval(m.get(), 2.5, 3.0, 0.0, 300.15, 1);
    const double qinv = -(o.q[0] + o.q[2]);
    ASSERT_LT(qinv, 0.0);
    EXPECT_NEAR(o.q[1], c.drainShare * qinv, 1e-9 * std::fabs(qinv));
  }
  TestModel none(1, With(base, {{kMpXPART, -1}}));
  const Out o = Eval(none.get(), 2.5, 3.0, 0.0, 300.15, 1);
  EXPECT_GT(o.ids, 0.0);
  for (double x : o.c) EXPECT_EQ(x, 0.0);
  for (double x : o.q) EXPECT_EQ(x, 0.0);
  // chargeFlag 0: none either.
  TestModel zero(1, base);
  const Out z = Eval(zero.get(), 2.5, 3.0, 0.0, 300.15, 0);
  for (double x : z.q) EXPECT_EQ(x, 0.0);
}

// Saturated inversion charges: Qinv = -2/3 C vgst, Qb from the bulk factor;
// accumulation: Qg = C (vgb - vfb), all of it mirrored in the bulk.
TEST(Bsim3v2, ChargeRegionsByHand) {
  const Params base = BaseParams();
  TestModel m(1, base);
  const Reference ref(1, base, 300.15);
  const double c = 3.453e-11 / 1.5e-8f * kWeff * kLeff;
  const double vth = Eval(m.get(), 0.0, 3.0, 0.0, 300.15).von;
  EXPECT_NEAR(vth, ref.Vth(0.0), 1e-6);
  const Out o = Eval(m.get(), vth + 1.0, 3.0, 0.0, 300.15, 1);
  EXPECT_NEAR(-(o.q[0] + o.q[2]), -2.0 / 3.0 * c * 1.0, 1e-9 * c);
  // Accumulation: vfb = vth - phi - K1 sqrt(phi) at vbs = 0.
  const double vfb = vth - 0.8f - 0.6f * std::sqrt(0.8f);
  const Out a = Eval(m.get(), vfb - 1.0, 0.5, 0.0, 300.15, 1);
  EXPECT_NEAR(a.q[0], -c * 1.0, 1e-6 * c);
  EXPECT_NEAR(a.q[2], c * 1.0, 1e-6 * c);
  EXPECT_EQ(a.q[1], 0.0);
}

// Without NPEAK in the working values but with GAMMA1, the first call
// derives NPEAK = 3.021e22 (GAMMA1 Cox)^2 and keeps it; every later call
// gives the same result.
TEST(Bsim3v2, DopingFromGammaIsDerivedOnceAndKept) {
  TestModel m(1, With(BaseParams(), {{kMpGAMMA1, 0.5}}));
  MosModelWork* w = MosWork(m.get());
  // The check always completes NPEAK; clear it as a model without it would be.
  w->npeak = kModelNotGiven;
  const Out first = Eval(m.get(), 2.0, 1.0, -0.5, 300.15);
  const double cox = 3.453e-11 / 1.5e-8f;
  EXPECT_FLOAT_EQ(w->npeak, static_cast<float>(3.021e22 * (0.5 * cox) * (0.5 * cox)));
  const Out second = Eval(m.get(), 2.0, 1.0, -0.5, 300.15);
  EXPECT_EQ(first.ids, second.ids);
  EXPECT_EQ(first.von, second.von);
}

// Multiplicity: M devices carry M times the current of one.
TEST(Bsim3v2, MultiplicityScalesTheCurrent) {
  const Params base = With(BaseParams(), {{kMpRDSW, 500}});
  TestModel m(1, base);
  for (const auto& b : {std::vector<double>{2.0, 0.2, 0.0}, {2.5, 3.0, -1.0}, {0.4, 1.0, -0.5}}) {
    const Out one = Eval(m.get(), b[0], b[1], b[2], 300.15, 0, 1.0);
    const Out three = Eval(m.get(), b[0], b[1], b[2], 300.15, 0, 3.0);
    ExpectRel(three.ids, 3 * one.ids, 1e-9, "ids");
  }
}

// A model with nothing but its level: the check's defaults and the derived
// values give an ordinary enhancement transistor (threshold about 1 V,
// about a milliamp at 3 V for W/L = 20, nothing measurable when off).
TEST(Bsim3v2, DefaultModelIsAnOrdinaryTransistor) {
  for (int pol : {1, -1}) {
    SCOPED_TRACE(pol);
    TestModel m(pol, {});
    const Out off = Eval(m.get(), 0.0, 3.0, 0.0, 300.15);
    const Out on = Eval(m.get(), 3.0, 3.0, 0.0, 300.15);
    const Out body = Eval(m.get(), 3.0, 3.0, -2.0, 300.15);
    std::printf("pol %d: vth %.4f V, ids %.4g A (off %.3g A), vdsat %.4f V, vth at vbs -2: %.4f V\n", pol, on.von,
                on.ids, off.ids, on.vdsat, body.von);
    EXPECT_GT(on.von, 0.2);
    EXPECT_LT(on.von, 1.5);
    EXPECT_GT(body.von, on.von);
    EXPECT_GT(on.ids, 1e-4);
    EXPECT_LT(on.ids, 5e-2);
    EXPECT_LT(off.ids, 1e-6 * on.ids);
    EXPECT_GT(on.vdsat, 0.1);
    EXPECT_LT(on.vdsat, 3.0);
  }
}

// --- the model check ----------------------------------------------------------------------

class Bsim3v2Circuit : public DeviceCircuitTest<'M', MosDevice> {
 protected:
  Bsim3v2Circuit() : DeviceCircuitTest("bsim3v2") {}
};

// PSCBE2, TOX and LITL of zero (LITL also through a zero XJ) are errors:
// the evaluation divides by each of them.
TEST_F(Bsim3v2Circuit, CheckRejectsZeroDivisors) {
  struct Case {
    const char* params;
    const char* message;  // null: no error
  };
  const Case cases[] = {
      {"PSCBE2=0", "ERROR -- PSCBE2 cannot be 0.0 for MOS Level 6"},
      {"TOX=0 LITL=3e-8", "ERROR -- TOX cannot be 0.0 for MOS Level 6"},
      {"LITL=0", "ERROR -- LITL cannot be 0.0 for MOS Level 6"},
      {"XJ=0", "ERROR -- LITL cannot be 0.0 for MOS Level 6"},
      {"PSCBE2=2e-5 TOX=10n LITL=3e-8", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    listing_.clear();
    ReadChecked(std::string("V1 1 0 1\nR1 1 2 1k\nM1 2 2 0 0 MX\n.MODEL MX NMOS LEVEL=6 ") + c.params);
    if (c.message != nullptr) {
      EXPECT_EQ(Count(c.message), 1) << listing_;
      EXPECT_EQ(Count("ERROR"), 1) << listing_;
    } else {
      EXPECT_EQ(Count("ERROR"), 0) << listing_;
    }
    EXPECT_EQ(Count("WARNING"), 0) << listing_;
    Finish();
  }
}

// --- a whole job ----------------------------------------------------------------------------

using kstv::testing::NamedNodeVoltages;
using kstv::testing::OutputPointRecorder;
using kstv::testing::SolutionPoint;

class Bsim3v2Job : public AnalysisJobTest {
 protected:
  // The voltages of nodes 1 to 4 at every sweep point.
  std::vector<SolutionPoint> Sweep(const std::string& text) {
    OutputPointRecorder<SolutionPoint> recorder({OUTPUT_DC_SWEEP}, NamedNodeVoltages({"1", "2", "3", "4"}));
    const int result = RunJob(text);
    std::vector<SolutionPoint> points = recorder.Take();
    DcSweepReset();
    EXPECT_EQ(result, 0) << listing_;
    return points;
  }
};

// Output characteristics of an NMOS and of the mirrored PMOS through the
// reader, the model check and the MOSFET load (.DC, nested sweep, body
// biased): the drain current read across a 1 ohm sense resistor equals the
// evaluation's current at the solved terminal voltages (plus the reverse
// drain junction's leakage), and the PMOS current mirrors the NMOS one.
TEST_F(Bsim3v2Job, DcSweepThroughTheLoad) {
  const std::string model =
      ".MODEL M6 NMOS(LEVEL=6 TOX=15n VTH0=0.7 K1=0.6 K2=-0.02 PHI=0.8 U0=670 VSAT=8e6 RDSW=300 A1=0.23 A2=0.08)\n";
  // The PMOS: the NMOS's values where the polarity would change a default.
  const std::string modelP =
      ".MODEL M6 PMOS(LEVEL=6 TOX=15n VTH0=-0.7 K1=0.6 K2=-0.02 PHI=0.8 U0=670 VSAT=8e6 RDSW=300 A1=0.23 A2=0.08\n"
      "+ BULKMOD=1)\n";
  auto body = [](double vbs) {
    return "VDS 1 0 DC 0\nRSENSE 1 2 1\nVGS 3 0 DC 0\nVBS 4 0 DC " + std::to_string(vbs) +
           "\nM1 2 3 0 4 M6 L=0.5u W=10u\n";
  };
  const std::string options = ".OPTIONS RELTOL=1e-6 ABSTOL=1e-14 VNTOL=1e-9\n";
  const std::vector<SolutionPoint> n =
      Sweep("dc\n" + options + body(-1.0) + model + ".DC VDS 0 3 0.1 VGS 0.5 2.5 1\n.END\n");
  Finish();
  ASSERT_EQ(n.size(), 31u * 3) << listing_;
  // The same model, checked as the reader's copy was.
  TestModel m(1, {{kMpTOX, 15e-9}, {kMpVTH0, 0.7}, {kMpK1, 0.6}, {kMpK2, -0.02}, {kMpPHI, 0.8}, {kMpU0, 670},
                  {kMpVSAT, 8e6}, {kMpRDSW, 300}, {kMpA1, 0.23}, {kMpA2, 0.08}});
  double full = 0;
  for (const SolutionPoint& p : n) {
    const double id = p.v[0] - p.v[1];
    const Out o = Eval(m.get(), p.v[2], p.v[1], p.v[3], 300.15);
    // Drain junction reverse biased: -IS plus GMIN across it.
    const double leak = -1e-15 + 1e-12 * (p.v[3] - p.v[1]);
    EXPECT_NEAR(id, o.ids - leak, 1e-6 * std::fabs(o.ids) + 1e-12) << "VDS " << p.x << " VGS " << p.v[2];
    full = std::max(full, std::fabs(id));
  }
  EXPECT_GT(full, 1e-3);

  const std::vector<SolutionPoint> p =
      Sweep("dc\n" + options + body(1.0) + modelP + ".DC VDS 0 -3 -0.1 VGS -0.5 -2.5 -1\n.END\n");
  Finish();
  ASSERT_EQ(p.size(), n.size()) << listing_;
  for (size_t i = 0; i < n.size(); ++i) {
    const double idn = n[i].v[0] - n[i].v[1], idp = p[i].v[0] - p[i].v[1];
    EXPECT_NEAR(idp, -idn, 1e-6 * std::fabs(idn) + 1e-12) << "point " << i;
  }
}

// A CMOS inverter of level-6 transistors switched by a pulse (.TRAN): the
// intrinsic charges and overlaps go through the time integration; the
// output falls to 0 after the input rises and comes back to the supply
// after it falls.

TEST_F(Bsim3v2Job, InverterSwitchesInTransient) {
  const std::string text =
      "inverter\nVDD 1 0 DC 3.3\nVIN 2 0 PULSE(0 3.3 1n 0.2n 0.2n 4n 10n)\n"
      "MN 3 2 0 0 NM L=0.5u W=5u\nMP 3 2 1 1 PM L=0.5u W=12u\nCL 3 0 20f\n"
      ".MODEL NM NMOS(LEVEL=6 TOX=9n VTH0=0.6 K1=0.6 K2=-0.02 U0=450 XPART=0 CGSO=2e-10 CGDO=2e-10)\n"
      ".MODEL PM PMOS(LEVEL=6 TOX=9n VTH0=-0.7 K1=0.55 K2=-0.02 U0=150 XPART=1 CGSO=2e-10 CGDO=2e-10)\n"
      ".TRAN 0.05n 10n\n.END\n";
  OutputPointRecorder<SolutionPoint> recorder({OUTPUT_TRANSIENT}, NamedNodeVoltages({"3"}));
  const int result = RunJob(text);
  const std::vector<SolutionPoint> points = recorder.Take();
  ASSERT_EQ(result, 0) << listing_;
  ASSERT_GT(points.size(), 50u) << listing_;
  auto at = [&](double t) {
    const SolutionPoint* best = &points.front();
    for (const SolutionPoint& p : points)
      if (std::fabs(p.x - t) < std::fabs(best->x - t)) best = &p;
    return best->v[0];
  };
  EXPECT_NEAR(at(0.5e-9), 3.3, 0.01);  // input low: output at the supply
  EXPECT_LT(at(4.5e-9), 0.05);         // input high: output pulled down
  EXPECT_NEAR(at(9.9e-9), 3.3, 0.05);  // back up after the input falls
}

// --- the load's stamps --------------------------------------------------------------------

// A level-6 MOSFET outside any circuit: D 2, G 3, S 4, B 5, behind series
// resistances D' 6, G' 7, S' 8, B' 9.
using kstv::testing::Matrix;

class Bsim3v2Load : public kstv::testing::DeviceLoadTest<10> {
 protected:
  void SetUp() override {
    MosInstallLevelRoutines();
    DeviceLoadTest::SetUp();
    CopyModelTemplate('M', kMosModelBytes);
    std::memset(static_cast<void*>(&dev_), 0, sizeof dev_);
    dev_.line.head.name = name_;
    for (int k = 0; k < 4; ++k) dev_.line.nodes[k] = 2 + k;
    for (auto& p : dev_.line.ic) p = ParamValue{NOT_GIVEN, nullptr};
    for (auto& p : dev_.line.kw) p = ParamValue{NOT_GIVEN, nullptr};
    dev_.model = model_;
  }
  void Setup(const Params& values, int polarity) {
    const ModelRec* tmpl = DevParamTemplate('M');
    for (int i = 0; i < kMosParamCount; ++i) model_->cells[i].value = tmpl->cells[i].value;
    model_->cells[kMpLEVEL].value = 6.0f;
    for (const auto& [k, v] : values) model_->cells[k].value = static_cast<float>(v);
    model_->polarity = polarity;
    MosCheckModel(model_);
    dev_.l = kLeff;
    dev_.w = kWeff;
    dev_.m = 2;
    dev_.isd = dev_.iss = MosValue(model_, kMpIS);
    dev_.gd = 1.0 / 20;
    dev_.gs = 1.0 / 10;
    dev_.gg = 1.0 / 50;
    dev_.gb = 1.0 / 30;
    dev_.nodeDp = 6;
    dev_.nodeGp = 7;
    dev_.nodeSp = 8;
    dev_.nodeBp = 9;
    for (int k = 0; k < kMosBaseCells; ++k) dev_.cell[k] = cells_[k];
    for (int k = 0; k < 4; ++k) dev_.rhs[k] = rhs_[k];
  }
  // The currents into the nodes that the stamps represent at v (G v - rhs),
  // and the stamped matrix.
  std::vector<double> Currents(const std::vector<double>& v, Matrix* gOut = nullptr) {
    SetSolution(v);
    const double p = MosWork(model_)->pol;
    MosState& st = dev_.state[CurStateSlot & 3];
    st.v[kMsVds] = p * (v[6] - v[8]);
    st.v[kMsVgs] = p * (v[7] - v[8]);
    st.v[kMsVbs] = p * (v[9] - v[8]);
    for (auto& c : cells_) c[0] = c[1] = 0;
    for (auto& c : rhs_) c[0] = c[1] = 0;
    MosLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, 300.15);
    Matrix g;
    std::vector<double> rhs;
    AssembleStamps(
        kMosBaseCells,
        [&](int k) {
          return kstv::testing::StampAt{dev_.cell[k], MosNodeOf(&dev_, kMosCellNodes[k][0]),
                                        MosNodeOf(&dev_, kMosCellNodes[k][1])};
        },
        4, [&](int k) { return kstv::testing::StampAt{rhs_[k], MosNodeOf(&dev_, kMosRhsNodes[k]), 0}; }, 0, &g,
        &rhs);
    if (gOut) *gOut = g;
    return kstv::testing::StampedCurrents(g, rhs, v);
  }

  char name_[3] = {'M', '1', 0};
  double cells_[kMosCellCount][2] = {};
  double rhs_[kMosRhsCount][2] = {};
  MosDevice dev_;
};

std::vector<double> Terminals(double vd, double vg, double vs, double vb) {
  return {0, 0, vd, vg, vs, vb, vd - 0.01, vg + 0.002, vs + 0.004, vb - 0.003};
}

// The load's matrix is the Jacobian of the currents it stamps, NMOS and
// PMOS, normal and inverse mode, linear, saturated and subthreshold.
TEST_F(Bsim3v2Load, StampsAreTheJacobianOfTheStampedCurrents) {
  for (const ModelCase& mc : ModelCases()) {
    if (mc.T != 300.15) continue;
    for (int pol : {1, -1}) {
      SCOPED_TRACE(std::string(mc.name) + (pol > 0 ? " NMOS" : " PMOS"));
      Setup(With(mc.params, {{kMpVTH0, 0.7 * pol}}), pol);
      for (const auto& t : {Terminals(3, 2.5, 0, -1), Terminals(0.3, 2.5, 0, 0), Terminals(-2, 2.5, 0, -0.5),
                            Terminals(2, 0.3, 0, -0.5)}) {
        std::vector<double> v = t;
        for (double& x : v) x *= pol;
        SCOPED_TRACE("D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
        Matrix g;
        const std::vector<double> i = Currents(v, &g);
        double sum = 0, big = 0;
        for (double x : i) sum += x, big = std::max(big, std::fabs(x));
        EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
        if (t[3] > 1) {
          EXPECT_GT(dev_.gm, 1e-4) << "the channel conducts";
        }
        const Matrix d =
            Differences(v, [&](const std::vector<double>& u) { return Currents(u); });
        ExpectClose(g, d, 2e-5, "G");
      }
    }
  }
}

}  // namespace mosfet_level6_test
}  // namespace
