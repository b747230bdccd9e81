// MOSFET LEVEL=6: the second version of the Berkeley short-channel model
// (BSIM3, version 2), without binning.
//
// Bsim3v2Eval does at every call what a model set-up, a temperature update
// and a load would do separately: it completes the model values that were
// not given (at the device temperature), then evaluates threshold, current
// and, when asked, the intrinsic charges. The model keeps its own
// temperature this way, so the temperature update leaves LEVEL=6 alone.
//
// The current is regional: a subthreshold exponential, the strong-inversion
// current with velocity saturation, source/drain resistance and the
// output-resistance terms, joined according to SUBTHMOD (summed, or
// blended across the VGLOW/VGHIGH band by a quadratic Bezier curve, on the
// currents or on their logarithms). The equations are written on MosGrad
// values, so outside the blending band the conductances and the nine
// capacitances are the exact derivatives of what is computed; inside the
// band gm is the slope of the curve and gds, gmbs are blended from their
// edge values.
#include <cmath>

#include "simulator/circuit/model_temperatures.h"
#include "simulator/devices/mosfet_levels.h"
#include "simulator/devices/mosfet.h"
#include "simulator/devices/mosfet_gradients.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/util/physical_constants.h"

namespace {

// The level's equations take the oxide and silicon permittivities rounded
// to four and five digits, F/m (kOxidePermittivity and kSiliconPermittivity
// are 3.45314e-11 and 1.035943e-10), and the thermal voltage of the
// subthreshold slope at TNOM with k/q rounded to 8.625e-5 V/K.
constexpr double kRoundedOxidePermittivity = 3.453e-11;
constexpr double kRoundedSiliconPermittivity = 1.0359e-10;
constexpr double kRoundedBoltzmannOverQ = 8.625e-05;
constexpr double kExpLimit = 34.0;
constexpr double kExpMinus34 = 1.713908431e-15;  // e^-34
constexpr double kNoEarly = 1e10;           // V: an Early voltage that does nothing

double Value(const MosModelWork* w, int param) {
  const float v = w->v[param];
  return v == kModelNotGiven ? 0.0 : v;
}
bool Given(float v) { return v != kModelNotGiven; }
int Switch(double x) { return static_cast<int>(std::floor(x + 0.5)); }

MosGrad ExpGrad(const MosGrad& a) {
  const double e = Expn(a.v);
  return MosChain(a, e, e);
}

// e^x of an exponent that the model cuts off at -34.
MosGrad ExpCut(const MosGrad& a) { return a.v <= -kExpLimit ? MosGrad(kExpMinus34) : ExpGrad(a); }

// The model values of one call, at the device temperature.
struct Setup {
  int pol;
  double leff, weffM, m;
  double tox, cox, tratio;
  double vtSub;  // subthreshold thermal voltage (nominal temperature)
  double u0temp, vsattemp, ua, ub, uc;
  double phi, sqrtPhi, phis3, k1, k2, vth0, vfb, vbi, xdep0, cdep0, rds;
  double nlx, k3, k3b, w0, dvt0, dvt1, dvt2, kt1, kt1l, kt2;
  double nfactor, cdsc, cdscb, cit, voff, eta0, etab, thetaDibl, thetaRout;
  double a0, a1, a2, keta, xj, pclm, pvag, pscbe1, pscbe2, litl, em, ldd, eta;
  double vglow, vghigh, ngate;
  int subthmod, satmod, bulkmod;
};

// Values that depend on the body bias (and the DIBL shift on vds).
struct Bias {
  MosGrad phis, sqrtPhis, xdep, vth, thetaTh, n, dVd;
};

void Derive(ModelRec* model, MosModelWork* w, double Leff, double WeffM, double M, double T,
            Setup* s) {
  const float* v = w->v;
  s->pol = w->pol < 0 ? -1 : 1;
  s->leff = Leff;
  s->weffM = WeffM;
  s->m = M;
  s->tox = Value(w, kMpTOX);
  s->cox = kRoundedOxidePermittivity / s->tox;
  const double tnom = w->tnomK > 0.0f ? w->tnomK : kTrefK;
  s->tratio = T / tnom;
  const double vt = T * kBoltzmannOverQ;
  s->vtSub = kRoundedBoltzmannOverQ * (ModTempGetTnom_C(model, GetTNOM()) + kZeroCelsiusK);

  s->u0temp = Given(v[kMpU0TEMP]) ? v[kMpU0TEMP] : Value(w, kMpU0) * std::pow(s->tratio, Value(w, kMpUTE));
  s->vsattemp = Given(v[kMpVSATTEMP]) ? v[kMpVSATTEMP]
                                      : Value(w, kMpVSAT) - Value(w, kMpAT) * (s->tratio - 1.0);
  s->ua = Value(w, kMpUA) + Value(w, kMpUA1) * (s->tratio - 1.0);
  s->ub = Value(w, kMpUB) + Value(w, kMpUB1) * (s->tratio - 1.0);
  s->uc = Value(w, kMpUC) + Value(w, kMpUC1) * (s->tratio - 1.0);

  const double eg = 1.16 - 7.02e-4 * T * T / (T + 1108.0);
  const double tr = T / kTrefK;
  const double ni = 1.45e10 * tr * std::sqrt(tr) * std::exp(21.5565981 - eg / (2.0 * vt));

  // Doping from the body-effect coefficient; later calls find it set.
  if (!Given(w->npeak) && Given(w->gamma1)) {
    const double g = w->gamma1 * s->cox;
    w->npeak = static_cast<float>(3.021e22 * g * g);
  }
  const double npeak = Given(w->npeak) ? w->npeak : 1.7e17;
  s->phi = Given(v[kMpPHI]) ? v[kMpPHI] : 2.0 * vt * std::log(npeak / ni);
  s->sqrtPhi = std::sqrt(s->phi);
  s->phis3 = s->phi * s->sqrtPhi;
  const double xt = Given(w->xt) ? w->xt : 1.55e-7;
  double vbx = Given(w->vbx) ? w->vbx : s->phi - 7.7348e-4 * npeak * xt * xt;
  if (vbx > 0.0) vbx = -vbx;
  if (Given(w->vbm) && w->vbm > 0.0f) w->vbm = -w->vbm;
  const double vbm = Given(w->vbm) ? w->vbm : -5.0;

  if (!Given(w->k1) && !Given(w->k2)) {
    const double g1 = Given(w->gamma1) ? w->gamma1 : 0.0;
    const double g2 = Given(w->gamma2) ? w->gamma2 : 0.0;
    const double t1 = std::sqrt(s->phi - vbx) - s->sqrtPhi;
    const double t2 = s->sqrtPhi * (std::sqrt(s->phi - vbm) - s->sqrtPhi);
    s->k2 = (g1 - g2) * t1 / (2.0 * t2 + vbm);
    s->k1 = g2 - 2.0 * s->k2 * std::sqrt(s->phi - vbm);
  } else {
    s->k1 = Given(w->k1) ? w->k1 : 0.53;
    s->k2 = Given(w->k2) ? w->k2 : -0.0186;
  }
  if (Given(w->vth0)) {
    s->vth0 = w->vth0;
    s->vfb = s->pol * s->vth0 - s->phi - s->k1 * s->sqrtPhi;
  } else {
    s->vfb = Value(w, kMpVFB);
    s->vth0 = s->pol * (s->vfb + s->phi + s->k1 * s->sqrtPhi);
  }
  s->vbi = Given(v[kMpVBI]) ? v[kMpVBI] : vt * std::log(1e22 * npeak / (ni * ni));
  s->xdep0 = 35.96 * s->sqrtPhi / std::sqrt(npeak);
  s->cdep0 = std::sqrt(1.65957588e-23 * npeak / (2.0 * s->phi));
  const double rds = Value(w, kMpRDS0) + Value(w, kMpRDSW) / (WeffM * 1e6);
  s->rds = rds > 0.0 ? rds : 0.0;

  s->nlx = Value(w, kMpNLX);
  s->k3 = Value(w, kMpK3);
  s->k3b = Value(w, kMpK3B);
  s->w0 = Value(w, kMpW0);
  s->dvt0 = Value(w, kMpDVT0);
  s->dvt1 = Value(w, kMpDVT1);
  s->dvt2 = Value(w, kMpDVT2);
  s->kt1 = Value(w, kMpKT1);
  s->kt1l = Value(w, kMpKT1L);
  s->kt2 = Value(w, kMpKT2);
  s->nfactor = Value(w, kMpNFACTOR);
  s->cdsc = Value(w, kMpCDSC);
  s->cdscb = Value(w, kMpCDSCB);
  s->cit = Value(w, kMpCIT);
  s->voff = Value(w, kMpVOFF);
  s->eta0 = Value(w, kMpETA0);
  s->etab = Value(w, kMpETAB);
  // Short-channel factors of the zero-bias characteristic length.
  const double lt0 = std::sqrt(kRoundedSiliconPermittivity / kRoundedOxidePermittivity * s->tox * s->xdep0);
  auto theta = [&](double coeff) {
    const double x = -coeff * Leff / (2.0 * lt0);
    const double e = x <= -kExpLimit ? kExpMinus34 : std::exp(x);
    return e + 2.0 * e * e;
  };
  s->thetaDibl = theta(Value(w, kMpDSUB));
  s->thetaRout = Value(w, kMpPDIBL1) * theta(Value(w, kMpDROUT)) + Value(w, kMpPDIBL2);
  s->a0 = Value(w, kMpA0);
  s->a1 = Value(w, kMpA1);
  s->a2 = Value(w, kMpA2);
  s->keta = Value(w, kMpKETA);
  s->xj = Value(w, kMpXJ);
  s->pclm = Value(w, kMpPCLM);
  s->pvag = Value(w, kMpPVAG);
  s->pscbe1 = Value(w, kMpPSCBE1);
  s->pscbe2 = Value(w, kMpPSCBE2);
  s->litl = Value(w, kMpLITL);
  s->em = Value(w, kMpEM);
  s->ldd = Value(w, kMpLDD);
  s->eta = Given(w->eta) ? w->eta : 0.0;
  s->vglow = Value(w, kMpVGLOW);
  s->vghigh = Value(w, kMpVGHIGH);
  s->ngate = Value(w, kMpNGATE);
  s->subthmod = Switch(Value(w, kMpSUBTHMOD));
  if (s->subthmod < 0 || s->subthmod > 3) s->subthmod = 1;
  s->satmod = Switch(Value(w, kMpSATMOD));
  s->bulkmod = Switch(Value(w, kMpBULKMOD));
}

Bias BodyBias(const Setup& s, const MosGrad& vds, const MosGrad& vbs) {
  Bias b;
  if (vbs.v > 0.0) {
    // Forward body bias: the published form that stays finite past phi.
    b.phis = s.phi * s.phi / (s.phi + vbs);
    b.sqrtPhis = s.phis3 / (s.phi + 0.5 * vbs);
  } else {
    b.phis = s.phi - vbs;
    b.sqrtPhis = sqrt(b.phis);
  }
  b.xdep = s.xdep0 * b.sqrtPhis / s.sqrtPhi;
  MosGrad ltFactor = 1.0 + s.dvt2 * vbs;
  if (ltFactor.v < 1e-12) ltFactor = MosGrad(1e-12);
  const MosGrad lt = sqrt(kRoundedSiliconPermittivity / kRoundedOxidePermittivity * s.tox * b.xdep) * ltFactor;
  const MosGrad e = ExpCut(-s.dvt1 * s.leff / (2.0 * lt));
  b.thetaTh = e + 2.0 * e * e;
  b.vth = s.pol * s.vth0 + s.k1 * (b.sqrtPhis - s.sqrtPhi) - s.k2 * vbs +
          s.k1 * (std::sqrt(1.0 + s.nlx / s.leff) - 1.0) * s.sqrtPhi +
          (s.k3 + s.k3b * vbs) * s.tox * s.phi / (s.weffM / s.m + s.w0) -
          s.dvt0 * b.thetaTh * (s.vbi - s.phi) +
          (s.kt1 + s.kt1l / s.leff + s.kt2 * vbs) * (s.tratio - 1.0);
  b.n = 1.0 + (s.nfactor * kRoundedSiliconPermittivity / b.xdep + (s.cdsc + s.cdscb * vbs) * b.thetaTh + s.cit) / s.cox;
  b.dVd = (s.eta0 + s.etab * vbs) * s.thetaDibl * vds;
  return b;
}

// The subthreshold current at gate overdrive vgst (SUBTHMOD 1: limited).
MosGrad Subthreshold(const Setup& s, const Bias& b, const MosGrad& vgst, const MosGrad& vds) {
  const MosGrad nvt = b.n * s.vtSub;
  const MosGrad x = (vgst - s.voff + b.dVd) / nvt;
  if (x.v <= -kExpLimit) return MosGrad(0.0);
  const MosGrad r = vds / s.vtSub;
  const MosGrad drain = 1.0 - (r.v >= kExpLimit ? MosGrad(kExpMinus34) : ExpGrad(-r));
  const double is0 = s.u0temp * (s.weffM / s.leff) * s.cdep0 * s.vtSub * s.vtSub;
  if (s.subthmod != 1) return is0 * ExpGrad(x) * drain;
  const MosGrad limit = 4.5 * is0 * ExpGrad(b.dVd / nvt);
  if (x.v >= kExpLimit) return limit * drain;
  const MosGrad iexp = is0 * ExpGrad(x);
  return iexp * limit / (iexp + limit) * drain;
}

// The bulk charge factor Abulk: the body-effect slope at the surface
// (BULKMOD 1; any other value weighs it with the bulk-charge factor of the
// doping profile) scaled by A0 and the junction-depth length factor, and
// divided by 1 + KETA vbs.
MosGrad BulkFactor(const Setup& s, const Bias& b, const MosGrad& vbs) {
  MosGrad body = s.k1 / (2.0 * b.sqrtPhis);
  if (s.bulkmod != 1) body = body * (1.0 - 1.0 / (1.744 + 0.8364 * b.phis));
  const MosGrad lengthFactor = s.a0 * s.leff / (s.leff + 2.0 * sqrt(s.xj * b.xdep));
  MosGrad ketaFactor = 1.0 + s.keta * vbs;
  if (ketaFactor.v < 1e-3) ketaFactor = MosGrad(1e-3);
  return (1.0 + body * lengthFactor) / ketaFactor;
}

// The strong-inversion current at gate overdrive vgst; 0 at or below
// threshold. vdsat receives the saturation voltage.
MosGrad StrongInversion(const Setup& s, const Bias& b, const MosGrad& vgst, const MosGrad& vds,
                        const MosGrad& vbs, MosGrad* vdsat) {
  *vdsat = MosGrad(0.0);
  if (vgst.v <= 0.0) return MosGrad(0.0);
  // Mobility degraded by the vertical field.
  const MosGrad field = (vgst + 2.0 * b.vth) / s.tox;
  const MosGrad ueff = s.u0temp / (1.0 + (s.ua * field + s.ub * field * field) * (1.0 - s.uc * vbs));
  const MosGrad abulk = BulkFactor(s, b, vbs);
  // Non-saturation factor.
  MosGrad lambda = s.a1 * vgst + s.a2;
  if (lambda.v > 1.0) lambda = MosGrad(1.0);
  if (lambda.v < 1e-3) lambda = MosGrad(1e-3);
  const MosGrad esat = 2.0 * s.vsattemp / ueff;
  const MosGrad esatL = esat * s.leff;
  const double wvc = s.weffM * s.vsattemp * s.cox;
  const double wvcr = wvc * s.rds;
  if (s.rds == 0.0 && lambda.v == 1.0) {
    *vdsat = esatL * vgst / (abulk * esatL + vgst);
  } else {
    const MosGrad a = abulk * abulk * wvcr + (1.0 / lambda - 1.0) * abulk;
    const MosGrad bq = -(vgst * (2.0 / lambda - 1.0) + abulk * esatL + 3.0 * abulk * vgst * wvcr);
    const MosGrad c = vgst * esatL + 2.0 * vgst * vgst * wvcr;
    const MosGrad disc = bq * bq - 4.0 * a * c;
    MosGrad root = disc.v > 0.0 ? sqrt(disc) : MosGrad(0.0);
    if (root.v < 1e-15) root = MosGrad(1e-15);
    // The smaller root, written so that a vanishing a loses no digits.
    *vdsat = 2.0 * c / (-bq + root);
  }
  const MosGrad betaEff = s.weffM * s.cox * ueff / s.leff;
  if (vds.v < vdsat->v) {
    const MosGrad g = betaEff * (vgst - 0.5 * abulk * vds) / (1.0 + vds / esatL);
    return g * vds / (1.0 + s.rds * g);
  }
  const MosGrad& vd = *vdsat;
  const MosGrad idsat = lambda * wvc * (vgst - abulk * vd);
  const MosGrad diff = vds - vd;
  const MosGrad vaSat = (esatL + vd + 2.0 * wvcr * vgst * (1.0 - 0.5 * abulk * vd / vgst)) /
                        (2.0 / lambda - 1.0 + wvcr * abulk);
  MosGrad va;
  if (s.satmod == 1) {
    // Channel-length modulation with the drain-extension factor and the
    // field term; like the other form it vanishes at vdsat, so gds has no
    // step at the onset of saturation.
    const MosGrad vaclm = s.pclm > 0.0 ? (1.0 + s.ldd * s.eta / s.litl) * (abulk * esatL + vgst) * diff *
                                             (1.0 + diff / (s.litl * s.em)) / (s.litl * s.pclm * abulk * esat)
                                       : MosGrad(kNoEarly);
    va = vaSat + vaclm;
  } else {
    const MosGrad vaclm = s.pclm > 0.0 ? (abulk * esatL + vgst) * diff / (s.pclm * abulk * esat * s.litl)
                                       : MosGrad(kNoEarly);
    MosGrad vaOut = vaclm;
    if (s.thetaRout > 0.0) {
      const MosGrad vadibl = vgst / s.thetaRout * (1.0 - abulk * vd / (abulk * vd + vgst));
      vaOut = vaclm * vadibl / (vaclm + vadibl);
    }
    va = vaSat + (1.0 + s.pvag * vgst / esatL) * vaOut;
  }
  MosGrad ids = idsat * (1.0 + diff / va);
  // Substrate-current-induced body effect.
  if (s.pscbe1 > 0.0 && s.pscbe2 > 0.0) {
    MosGrad vascbe;
    if (diff.v <= 0.0 || s.litl * s.pscbe1 / diff.v >= kExpLimit) {
      vascbe = MosGrad(s.leff * Expn(kExpLimit) / s.pscbe2);
    } else {
      vascbe = s.leff * ExpGrad(s.litl * s.pscbe1 / diff) / s.pscbe2;
    }
    ids = ids * (1.0 + diff / vascbe);
  }
  return ids;
}

// The intrinsic charges: accumulation, depletion, and the inversion forms
// with the partition XPART selects.
void Charges(const Setup& s, const Bias& b, float xpart, const MosGrad& vgs, const MosGrad& vds,
             const MosGrad& vbs, MosGrad* qg, MosGrad* qd, MosGrad* qb) {
  const double c = s.cox * s.weffM * s.leff;
  const MosGrad vfb = b.vth - s.phi - s.k1 * b.sqrtPhis;
  // The body bias as the depletion charge sees it: vbs itself in reverse
  // bias, phi - sqrtPhis^2 in forward bias, so that the depletion charge
  // meets the inversion charge at threshold in both.
  const MosGrad vbsC = vbs.v > 0.0 ? s.phi - b.sqrtPhis * b.sqrtPhis : vbs;
  const MosGrad vgb = vgs - vbsC;
  *qd = MosGrad(0.0);
  if (vgb.v <= vfb.v) {
    *qg = c * (vgb - vfb);
    *qb = -*qg;
    return;
  }
  if (vgs.v <= b.vth.v) {
    const double k1 = s.k1 > 1e-6 ? s.k1 : 1e-6;
    *qg = c * k1 * k1 / 2.0 * (sqrt(1.0 + 4.0 * (vgb - vfb) / (k1 * k1)) - 1.0);
    *qb = -*qg;
    return;
  }
  const MosGrad vgst = vgs - b.vth;
  const MosGrad abulk = BulkFactor(s, b, vbs);
  const MosGrad vdsatCV = vgst / abulk;
  const bool p4060 = xpart < 0.5f, p5050 = xpart == 0.5f;
  MosGrad qinv;
  if (vds.v < vdsatCV.v) {
    const MosGrad av = abulk * vds;
    const MosGrad t = vgst - 0.5 * av;
    qinv = -c * (t + av * av / (12.0 * t));
    *qb = c * (vfb - b.vth + s.phi + (1.0 - abulk) * (0.5 * vds - abulk * vds * vds / (12.0 * t)));
    if (p5050) {
      *qd = 0.5 * qinv;
    } else if (p4060) {
      const MosGrad den = 2.0 * vgst - av;
      *qd = -2.0 * c *
            (vgst * vgst * vgst - 5.0 / 3.0 * vgst * vgst * av + vgst * av * av - av * av * av / 5.0) /
            (den * den);
    } else {
      *qd = -c * (0.5 * vgst - 0.75 * av + av * av / (8.0 * t));
    }
  } else {
    qinv = -2.0 / 3.0 * c * vgst;
    *qb = c * (vfb - b.vth + s.phi + (1.0 - abulk) * vgst / (3.0 * abulk));
    if (p5050) *qd = 0.5 * qinv;
    else if (p4060) *qd = 0.4 * qinv;
    else *qd = MosGrad(0.0);
  }
  *qg = -(qinv + *qb);
}

}  // namespace

void Bsim3v2Eval(ModelRec* model, double Leff, double WeffM, double M, double vgsIn, double vdsIn,
                 double vbsIn, double* von, double* vdsat, double* ids, double* gds, double* gm,
                 double* gmbs, int chargeFlag, double* cggb, double* cgdb, double* cgsb,
                 double* cdgb, double* cddb, double* cdsb, double* cbgb, double* cbdb, double* cbsb,
                 double* qgate, double* qdrain, double* qbulk, double* beta, double T) {
  double* caps[12] = {cggb, cgdb, cgsb, cdgb, cddb, cdsb, cbgb, cbdb, cbsb, qgate, qdrain, qbulk};
  for (double* p : caps) *p = 0.0;
  *von = *vdsat = *ids = *gds = *gm = *gmbs = *beta = 0.0;
  MosModelWork* w = MosWork(model);
  // The model check rejects a zero TOX; a degenerate geometry has no channel.
  if (w == nullptr || !(Value(w, kMpTOX) > 0.0) || !(Leff > 0.0) || !(WeffM > 0.0) || !(M > 0.0)) return;

  Setup s;
  Derive(model, w, Leff, WeffM, M, T, &s);
  *beta = s.u0temp * s.cox * WeffM / Leff;

  const MosGrad vgs = MosGrad::Var(vgsIn, 0);
  const MosGrad vds = MosGrad::Var(vdsIn, 1);
  const MosGrad vbs = MosGrad::Var(vbsIn, 2);
  const Bias b = BodyBias(s, vds, vbs);
  *von = b.vth.v;

  // Poly-gate depletion lowers the gate voltage the channel sees.
  MosGrad vgsEff = vgs;
  if (s.ngate > 0.0 && vgsIn > s.vfb + s.phi) {
    const double t1 = 1e6 * kElectronCharge * kRoundedSiliconPermittivity * s.ngate / (s.cox * s.cox);
    const MosGrad t4 = sqrt(1.0 + 2.0 * (vgs - s.vfb - s.phi) / t1);
    const MosGrad drop = t1 * (t4 - 1.0);
    vgsEff = drop.v * drop.v / (2.0 * t1) >= 1.12 ? vgs - 1.12 : s.vfb + s.phi + drop;
  }
  const MosGrad vgst = vgsEff - b.vth;

  MosGrad vdsatG;
  const MosGrad strong = StrongInversion(s, b, vgst, vds, vbs, &vdsatG);
  *vdsat = vdsatG.v;
  MosGrad total;
  bool blended = false;
  if (s.subthmod == 0) {
    total = strong;
  } else if (s.subthmod == 1) {
    total = strong + Subthreshold(s, b, vgst, vds);
  } else {
    const double vl = s.vglow - b.dVd.v, vh = s.vghigh + b.dVd.v;
    if (vgst.v >= vh) {
      total = strong;
    } else if (vgst.v <= vl || vl >= vh) {
      total = Subthreshold(s, b, vgst, vds);
    } else {
      blended = true;
      // Edge values: the two currents with vgs placed on the band edges,
      // their partial derivatives at that gate voltage.
      const MosGrad atLow = MosGrad::Var(b.vth.v + vl, 0) - b.vth;
      const MosGrad atHigh = MosGrad::Var(b.vth.v + vh, 0) - b.vth;
      const MosGrad e1 = Subthreshold(s, b, atLow, vds);
      MosGrad unused;
      const MosGrad e2 = StrongInversion(s, b, atHigh, vds, vbs, &unused);
      double i1 = e1.v, g1 = e1.dg(), d1 = e1.dd(), b1 = e1.db();
      double i2 = e2.v, g2 = e2.dg(), d2 = e2.dd(), b2 = e2.db();
      const bool logs = s.subthmod == 3;
      if (logs) {
        const double c1 = i1 > 0.0 ? i1 : 1e-12, c2 = i2 > 0.0 ? i2 : 1e-12;
        i1 = Ln(c1);
        g1 /= c1;
        d1 /= c1;
        b1 /= c1;
        i2 = Ln(c2);
        g2 /= c2;
        d2 /= c2;
        b2 /= c2;
      }
      // Quadratic Bezier through the edge points; its middle control point
      // is where the edge tangents meet.
      double dgSlope = g2 - g1;
      if (dgSlope == 0.0) dgSlope = 1e-12;
      // Tangents that meet outside the band (edge currents too far apart
      // for their slopes) would fold the curve back on itself: the control
      // point is held inside the band, which keeps the current continuous.
      double vx = (g2 * vh - g1 * vl - (i2 - i1)) / dgSlope;
      if (vx < vl) vx = vl;
      if (vx > vh) vx = vh;
      const double y = i1 + g1 * (vx - vl);
      const double aa = vl - 2.0 * vx + vh, bb = vx - vl;
      const double x = vgst.v;
      // t from x(t) = vl + 2 bb t + aa t^2: (bb/aa)(sqrt(1 + aa (x - vl)/bb^2) - 1),
      // written so that neither aa = 0 nor bb = 0 divides by zero.
      const double disc = bb * bb + aa * (x - vl);
      const double den = bb + std::sqrt(disc > 0.0 ? disc : 0.0);
      double t = den > 0.0 ? (x - vl) / den : 0.0;
      if (t < 0.0) t = 0.0;
      if (t > 1.0) t = 1.0;
      const double curve = (1.0 - t) * (1.0 - t) * i1 + 2.0 * t * (1.0 - t) * y + t * t * i2;
      const double dIdt = 2.0 * (1.0 - t) * (y - i1) + 2.0 * t * (i2 - y);
      const double dxdt = 2.0 * (1.0 - t) * (vx - vl) + 2.0 * t * (vh - vx);
      const double slope = dxdt != 0.0 ? dIdt / dxdt : g1;
      const double weight =
          (x - vl) != 0.0 && (i2 - i1) != 0.0 ? (vh - vl) * (curve - i1) / ((x - vl) * (i2 - i1)) : 0.0;
      const double scale = logs ? Expn(curve) : 1.0;
      *ids = logs ? scale : curve;
      *gm = slope * scale * vgsEff.dg();
      *gds = (d1 + weight * (d2 - d1)) * scale;
      *gmbs = (b1 + weight * (b2 - b1)) * scale;
    }
  }
  if (!blended) {
    *ids = total.v;
    *gm = total.dg();
    *gds = total.dd();
    *gmbs = total.db();
  }

  if (chargeFlag == 0 || w->v[kMpXPART] < 0.0f) return;
  MosGrad qg, qd, qb;
  Charges(s, b, w->v[kMpXPART], vgsEff, vds, vbs, &qg, &qd, &qb);
  // Derivatives with the bulk as reference.
  auto src = [](const MosGrad& q) { return -(q.dg() + q.dd() + q.db()); };
  *cggb = qg.dg();
  *cgdb = qg.dd();
  *cgsb = src(qg);
  *cdgb = qd.dg();
  *cddb = qd.dd();
  *cdsb = src(qd);
  *cbgb = qb.dg();
  *cbdb = qb.dd();
  *cbsb = src(qb);
  *qgate = qg.v;
  *qdrain = qd.v;
  *qbulk = qb.v;
}
