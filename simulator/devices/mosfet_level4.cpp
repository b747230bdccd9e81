// MOSFET LEVEL=4: the first short-channel IGFET model (BSIM, first version).
//
// Owns Bsim1Eval (process parameters with length and width sensitivities,
// mobility interpolated between vds = 0 and vds = VDD, velocity saturation
// through U1, the exponential subthreshold current blended with a limiting
// current, and the charge model with a 40/60 or 0/100 channel-charge
// partition) and BsimOverlapCharges (the overlap completion shared with
// LEVEL=6). The size-dependent values are recomputed from the model at every
// call. The equations are written on MosGrad values, so the conductances and
// the nine intrinsic capacitances are the derivatives of what is computed.
#include <cmath>

#include "simulator/devices/mosfet_levels.h"
#include "simulator/devices/mosfet.h"
#include "simulator/devices/mosfet_gradients.h"
#include "simulator/analyses/integration.h"
#include "simulator/util/physical_constants.h"

namespace {

// The oxide permittivity as the level-4 equations take it: rounded to four
// digits and in F/cm (kOxidePermittivity is 3.45314e-11 F/m).
constexpr double kRoundedOxidePermittivityPerCm = 3.453e-13;

MosGrad ExpnGrad(const MosGrad& a) {
  const double e = Expn(a.v);
  return MosChain(a, e, e);
}

// A parameter with its length and width sensitivities: P + LP/Leff + WP/Weff
// (Leff, Weff in micrometres). base is the value of P itself.
double Sized(const MosModelWork* w, double base, int lParam, int wParam, double leffUm,
             double weffUm) {
  return base + w->v[lParam] / leffUm + w->v[wParam] / weffUm;
}

double Cell(const MosModelWork* w, int param) {
  const double v = w->v[param];
  return v == kModelNotGiven ? 0.0 : v;
}
double Working(float v) { return v == kModelNotGiven ? 0.0 : v; }

}  // namespace

void Bsim1Eval(ModelRec* model, double Leff, double WeffM, double M, double vgsIn, double vdsIn,
               double vbsIn, double* von, double* vdsat, double* ids, double* gds, double* gm,
               double* gmbs, int chargeFlag, double* cggb, double* cgdb, double* cgsb,
               double* cdgb, double* cddb, double* cdsb, double* cbgb, double* cbdb, double* cbsb,
               double* qgate, double* qdrain, double* qbulk, double* beta, double T) {
  const MosModelWork* w = MosWork(model);
  const double L = Leff * 1e6;
  const double W = WeffM / M * 1e6;
  auto sized = [&](int p, int lp, int wp) { return Sized(w, Cell(w, p), lp, wp, L, W); };

  const MosGrad vgs = MosGrad::Var(vgsIn, 0);
  const MosGrad vds = MosGrad::Var(vdsIn, 1);
  const MosGrad vbs = MosGrad::Var(vbsIn, 2);

  // 1. Oxide capacitance per area (F/cm^2), zero-bias gain, thermal voltage.
  const double cox = kRoundedOxidePermittivityPerCm / (Cell(w, kMpTOX) * 1e-4);
  const double wl = cox * WeffM / Leff;
  const double beta0 = Cell(w, kMpMUZ) * wl;
  const double vt = T * kBoltzmannOverQ;
  const double vdd = Cell(w, kMpVDD);

  // 2. Size-dependent values.
  const double vfb = sized(kMpVFB, kMpLVFB, kMpWVFB);
  const double phi = std::fmax(sized(kMpPHI, kMpLPHI, kMpWPHI), 0.1);
  const double k1 = std::fmax(Sized(w, Working(w->k1), kMpLK1, kMpWK1, L, W), 0.0);
  const double k2 = std::fmax(Sized(w, Working(w->k2), kMpLK2, kMpWK2, L, W), 0.0);
  const double eta0 = Sized(w, Working(w->eta), kMpLETA, kMpWETA, L, W);
  const double x2e = sized(kMpX2E, kMpLX2E, kMpWX2E);
  const double x3e = sized(kMpX3E, kMpLX3E, kMpWX3E);
  const double x2mz = sized(kMpX2MZ, kMpLX2MZ, kMpWX2MZ);
  const double mus = sized(kMpMUS, kMpLMUS, kMpWMUS);
  const double x2ms = sized(kMpX2MS, kMpLX2MS, kMpWX2MS);
  const double x3ms = sized(kMpX3MS, kMpLX3MS, kMpWX3MS);
  const double u0 = sized(kMpU0, kMpLU0, kMpWU0);
  const double x2u0 = sized(kMpX2U0, kMpLX2U0, kMpWX2U0);
  const double u1 = sized(kMpU1, kMpLU1, kMpWU1);
  const double x2u1 = sized(kMpX2U1, kMpLX2U1, kMpWX2U1);
  const double x3u1 = sized(kMpX3U1, kMpLX3U1, kMpWX3U1);
  const double n0 = sized(kMpN0, kMpLN0, kMpWN0);
  const double nb = sized(kMpNB, kMpLNB, kMpWNB);
  const double nd = sized(kMpND, kMpLND, kMpWND);

  // 3. Mobility degradation, velocity saturation, drain-induced barrier
  // lowering.
  MosGrad ugs = u0 + x2u0 * vbs;
  if (ugs.v <= 0.0) ugs = MosGrad(0.0);
  MosGrad uds = u1 + x2u1 * vbs + x3u1 * (vds - vdd);
  uds = uds.v > 0.0 ? uds / L : MosGrad(0.0);
  MosGrad etaG = eta0 + x2e * vbs + x3e * (vds - vdd);
  if (etaG.v <= 0.0) etaG = MosGrad(0.0);
  else if (etaG.v >= 1.0) etaG = MosGrad(1.0);

  // 4. Threshold and body-effect coefficient.
  const MosGrad vpb = vbsIn < 0.0 ? phi - vbs : MosGrad(phi);
  const MosGrad sqrtVpb = sqrt(vpb);
  const MosGrad vth = vfb + phi + k1 * sqrtVpb - k2 * vpb - etaG * vds;
  const MosGrad g = 1.0 - 1.0 / (1.744 + 0.8364 * vpb);
  MosGrad a = 1.0 + g * k1 / (2.0 * sqrtVpb);
  if (a.v < 1.0) a = MosGrad(1.0);
  *von = vth.v;

  // 5. Strong inversion.
  const MosGrad vgt = vgs - vth;
  MosGrad cur(0.0);
  MosGrad vdsatG(0.0);
  if (vgt.v >= 0.0) {
    const MosGrad betaZero = beta0 + x2mz * wl * vbs;
    const MosGrad betaVdd = (mus + x2ms * vbs) * wl;
    const double betaVddD = std::fmax(x3ms * wl, 0.0);
    MosGrad b;
    if (vdsIn <= vdd && vdd > 0.0) {
      b = betaZero + vds * (2.0 * (betaVdd - betaZero) / vdd - betaVddD) +
          vds * vds * (betaVddD * vdd - betaVdd + betaZero) / (vdd * vdd);
    } else {
      b = betaVdd + betaVddD * (vds - vdd);
    }
    MosGrad den = 1.0 + ugs * vgt;
    if (den.v < 1.0) den = MosGrad(1.0);
    b = b / den;
    *beta = b.v;
    MosGrad vc = uds * vgt / a;
    if (vc.v < 0.0) vc = MosGrad(0.0);
    const MosGrad kk = (1.0 + vc + sqrt(1.0 + 2.0 * vc)) / 2.0;
    vdsatG = vgt / (a * sqrt(kk));
    if (vdsatG.v < 0.0) vdsatG = MosGrad(0.0);
    if (vdsIn < vdsatG.v) {
      MosGrad div = 1.0 + uds * vds;
      if (div.v < 1.0) div = MosGrad(1.0);
      cur = b * vds * (vgt - a * vds / 2.0) / div;
    } else {
      cur = b * vgt * vgt / (2.0 * a * kk);
    }
  }

  // 6. Subthreshold current, faded out between 3.5 V and 4 V of gate drive.
  if (n0 < 200.0 && vgt.v < 4.0 && vdsIn > 0.0) {
    MosGrad n = n0 + nb * vbs + nd * vds;
    if (n.v < 0.5) n = MosGrad(0.5);
    const MosGrad ws = vgt.v < 3.5 ? MosGrad(1.0) : 8.0 - 2.0 * vgt;
    const MosGrad x = -vds / vt;
    const MosGrad dfac = x.v > -1e-5 ? -x * (1.0 + x / 2.0) : 1.0 - ExpnGrad(x);
    const double vt2 = vt * vt;
    const MosGrad iexp = 6.04965 * vt2 * beta0 * ExpnGrad(vgt / (n * vt)) * dfac;
    const MosGrad targ = vds / (0.1 * vt);
    const MosGrad ilimit = 4.5 * vt2 * beta0 * tanh(targ.v < 100.0 ? targ : MosGrad(100.0));
    const MosGrad sum = iexp + ilimit;
    if (sum.v > 0.0) cur = cur + ws * iexp * ilimit / sum;
  }

  // 7. Conductances are never negative; the current is left as it is.
  *vdsat = vdsatG.v;
  *ids = cur.v;
  *gm = std::fmax(cur.dg(), 0.0);
  *gds = std::fmax(cur.dd(), 0.0);
  *gmbs = std::fmax(cur.db(), 0.0);

  // 8. Charges.
  if (chargeFlag == 0) {
    *cggb = *cgdb = *cgsb = *cdgb = *cddb = *cdsb = *cbgb = *cbdb = *cbsb = 0.0;
    *qgate = *qdrain = *qbulk = 0.0;
    return;
  }
  const double C = cox * 1e4 * WeffM * Leff;
  const MosGrad vth0 = vfb + phi + k1 * sqrtVpb;
  const MosGrad vgtc = vgs - vth0;
  const MosGrad vgb = vgs - vbs - vfb;
  MosGrad qg, qb, qd;
  if (vgb.v < 0.0) {
    // Accumulation.
    qg = C * vgb;
    qb = -qg;
  } else if (vgsIn < vth0.v) {
    // Depletion, blended into the inversion value over the last 0.1 V.
    const MosGrad dep = k1 > 1e-10 ? k1 * k1 * (sqrt(1.0 + 4.0 * vgb / (k1 * k1)) - 1.0) / 2.0
                                   : vgb;
    if (vgsIn <= vth0.v - 0.1) {
      qg = C * dep;
    } else {
      const MosGrad s = 10.0 * (vth0 - vgs);
      qg = C * ((vgs - phi - vfb) * (1.0 - s) + s * dep);
    }
    qb = -qg;
  } else {
    const MosGrad vdsatC = vgtc / a;
    const bool part4060 = Cell(w, kMpXPART) < 1.0;
    if (vdsIn < vdsatC.v) {
      // Linear region: linearised bulk charge, Ward-Dutton partition
      // (40/60) or the 0/100 form, with r = a vds / (Vgt - a vds/2).
      const MosGrad ud = a * vds;
      MosGrad ent = vgtc - ud / 2.0;
      const bool degenerate = ent.v <= 1e-8;
      if (degenerate) ent = MosGrad(1e-8);
      const MosGrad r = degenerate ? MosGrad(2.0) : ud / ent;
      qg = C * (vgs - vfb - phi - vds / 2.0 + vds * r / 12.0);
      qb = C * (-vth0 + vfb + phi + (1.0 - a) * vds / 2.0 - (1.0 - a) * vds * r / 12.0);
      if (part4060) {
        qd = degenerate ? -4.0 / 15.0 * C * vgtc
                        : -C * (ent / 2.0 - ud / 12.0 + ud * r / 24.0 + ud * r * r / 240.0);
      } else {
        qd = -C * (vgtc / 2.0 - 0.75 * ud + ud * r / 8.0);
      }
    } else {
      // Saturation.
      qg = C * (vgs - vgtc / (3.0 * a) - phi - vfb);
      qb = C * ((1.0 - a) * vgtc / (3.0 * a) - vth0 + phi + vfb);
      if (part4060) qd = -4.0 / 15.0 * C * vgtc;
    }
  }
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

void BsimOverlapCharges(double vgd, double vgs, double vgb, double Cgdo, double Cgso, double Cgbo,
                        double* qgate, double* qbulk, double* qdrain, double* qsource, double* cggb,
                        double* cgdb, double* cgsb, double* cbgb, double* cbdb, double* cbsb,
                        double* cdgb, double* cddb, double* cdsb, double* csgb, double* csdb,
                        double* cssb) {
  // 1. Source capacitances of the intrinsic charges (charge conservation).
  *csgb = -(*cdgb + *cbgb + *cggb + Cgso);
  *csdb = -(*cddb + *cbdb + *cgdb);
  *cssb = -(*cdsb + *cbsb + *cgsb - Cgso);
  // 2. The overlaps.
  *cdgb -= Cgdo;
  *cddb += Cgdo;
  *cggb += Cgso + Cgbo + Cgdo;
  *cgdb -= Cgdo;
  *cgsb -= Cgso;
  *cbgb -= Cgbo;
  // 3. Charges.
  *qgate += Cgdo * vgd + Cgbo * vgb + Cgso * vgs;
  *qbulk -= Cgbo * vgb;
  *qdrain -= Cgdo * vgd;
  *qsource = -(*qgate + *qbulk + *qdrain);
}

void MosInstallLevelRoutines() {
  gMosLevelRoutines.mos2Eval = Mos2Eval;
  gMosLevelRoutines.mos2Charge = Mos2Charge;
  gMosLevelRoutines.mos3Eval = Mos3Eval;
  gMosLevelRoutines.bsim1Eval = Bsim1Eval;
  gMosLevelRoutines.bsimOverlapCharges = BsimOverlapCharges;
  gMosLevelRoutines.bsim3v2Eval = Bsim3v2Eval;
  gMosLevelRoutines.bsim3Eval = Bsim3Eval;
  gMosLevelRoutines.bsim3OverlapCharges = Bsim3OverlapCharges;
}

namespace {
// Start-up: whenever this file is part of the program, the load finds the
// routines of levels 2, 3 and 4 in its dispatch.
[[maybe_unused]] const bool gMosLevelsInstalled = (MosInstallLevelRoutines(), true);
}  // namespace
