// MOSFET LEVEL=3: the semi-empirical short-channel channel model.
//
// Owns Mos3Eval: junction-depth short-channel factor with the three-term fit,
// narrow-width factor, static feedback (ETA), THETA mobility reduction,
// velocity saturation by VMAX, channel-length modulation by KAPPA and the
// fast-surface-state subthreshold current. Level 3 has no charge model of
// its own (the load uses its Meyer charges with von and vdsat). The equations
// are written on MosGrad values, so gm, gds and gmbs are the derivatives of
// the current as computed.
#include <cmath>

#include "simulator/devices/mosfet_levels.h"
#include "simulator/devices/mosfet.h"
#include "simulator/devices/mosfet_gradients.h"
#include "simulator/analyses/integration.h"
#include "simulator/util/physical_constants.h"

namespace {

// Fit coefficients of the short-channel factor.
constexpr double kCoeff0 = 0.0631353;
constexpr double kCoeff1 = 0.8013292;
constexpr double kCoeff2 = -0.01110777;

MosGrad ExpnGrad(const MosGrad& a) {
  const double e = Expn(a.v);
  return MosChain(a, e, e);
}

}  // namespace

void Mos3Eval(ModelRec* model, double Leff, double WeffM, double M, double vgsIn, double vdsIn,
              double vbsIn, double* von, double* vdsat, double* ids, double* gds, double* gm,
              double* gmbs, double* x7, double* x8, double* x9, double* x10, double* x11,
              double* x12, double* x13, double* x14, double* x15, double* beta, double T) {
  (void)x7, (void)x9, (void)x10, (void)x12;
  const MosModelWork* w = MosWork(model);
  const double KP = w->v[kMpKP];
  const double phi = w->v[kMpPHI];
  const double GAMMA = w->v[kMpGAMMA];
  const double LD = w->v[kMpLD];
  const double TOX = w->v[kMpTOX];
  const double XJ = w->v[kMpXJ];
  const double THETA = w->v[kMpTHETA];
  const double VMAX = w->v[kMpVMAX];
  const double KAPPA = w->v[kMpKAPPA];
  const double narrowFactor = w->delta == kModelNotGiven ? 0.0 : w->delta;
  const double fbEta = w->eta == kModelNotGiven ? 0.0 : w->eta;
  const double alpha = w->alpha;
  const double nfs = w->nfs;
  const double uo = w->uo;
  const double xd = w->xd;
  const double cox = TOX > 0.0 && TOX != kModelNotGiven ? kOxidePermittivity / TOX : 0.0;

  // 1. Gain factor and cleared outputs.
  *beta = KP * WeffM / Leff;
  const double betaV = *beta;
  *vdsat = 0.0;
  *x8 = *x11 = *x13 = *x14 = *x15 = 0.0;
  *ids = *gds = *gm = *gmbs = 0.0;
  const double vt = kBoltzmann * T / kElectronCharge;
  const double wfact = narrowFactor / (WeffM / M);
  const double feedback = fbEta / (Leff * Leff * Leff);

  const MosGrad vgs = MosGrad::Var(vgsIn, 0);
  const MosGrad vds = MosGrad::Var(vdsIn, 1);
  const MosGrad vbs = MosGrad::Var(vbsIn, 2);

  // 2. Depletion root at the source.
  MosGrad phibs, sqphbs;
  if (vbsIn <= 0.0) {
    phibs = phi - vbs;
    sqphbs = sqrt(phibs);
  } else {
    sqphbs = std::sqrt(phi) / (1.0 + vbs / (2.0 * phi));
    phibs = sqphbs * sqphbs;
  }

  // 3. Short-channel factor.
  MosGrad fshort(1.0);
  if (XJ != 0.0 && xd != 0.0) {
    const MosGrad wponxj = xd * sqphbs / XJ;
    const double djonxj = LD / XJ;
    const MosGrad arga = kCoeff0 + kCoeff1 * wponxj + kCoeff2 * wponxj * wponxj + djonxj;
    const MosGrad argc = wponxj / (1.0 + wponxj);
    const MosGrad argb = sqrt(1.0 - argc * argc);
    fshort = 1.0 - (XJ / Leff) * (arga * argb - djonxj);
  }

  // 4. Threshold with body effect, narrow width and static feedback.
  const MosGrad gammas = GAMMA * fshort;
  const MosGrad fbodys = gammas / (4.0 * sqphbs);
  const MosGrad fbody = fbodys + wfact;
  const MosGrad onfbdy = 1.0 / (1.0 + fbody);
  const MosGrad qbonco = gammas * sqphbs + wfact * phibs;
  const MosGrad vth = w->pol * w->vbi - feedback * vds + qbonco;
  MosGrad vonG = vth;

  // 5. Cut-off, or the subthreshold slope.
  MosGrad xn(1.0);
  if (nfs == 0.0) {
    *von = vth.v;
    if (vgsIn <= vth.v) return;
  } else {
    xn = 1.0 + kElectronCharge * nfs / cox + qbonco / (2.0 * phibs);
    vonG = vth + vt * xn;
  }
  *von = vonG.v;

  // 6. Mobility reduced by the gate field.
  const MosGrad vgsx = MosMax(vgs, vonG);
  const MosGrad fgate = 1.0 / (1.0 + THETA * (vgsx - vth));
  const MosGrad us = uo * fgate;

  // 7. Saturation voltage, with velocity saturation.
  MosGrad vdsatG = (vgsx - vth) * onfbdy;
  MosGrad vdsc;
  if (VMAX != 0.0) {
    vdsc = Leff * VMAX / us;
    const MosGrad arga = (vgsx - vth) * onfbdy;
    vdsatG = arga + vdsc - sqrt(arga * arga + vdsc * vdsc);
  }
  *vdsat = vdsatG.v;

  const bool subthreshold = nfs != 0.0 && vgsIn < vonG.v;
  const MosGrad decay = subthreshold ? ExpnGrad((vgs - vonG) / (vt * xn)) : MosGrad(1.0);

  // 8. No drain voltage: no current, the conductance of the open channel.
  const MosGrad vdsx = MosMin(vds, vdsatG);
  if (vdsx.v == 0.0) {
    *gds = (betaV * fgate * (vgsx - vth) * decay).v;
    return;
  }

  // 9. Current, reduced by the velocity factor.
  MosGrad cdrain = betaV * fgate * vdsx * (vgsx - vth - 0.5 * (1.0 + fbody) * vdsx);
  MosGrad fdrain(1.0);
  if (VMAX != 0.0) {
    fdrain = 1.0 / (1.0 + vdsx / vdsc);
    cdrain = cdrain * fdrain;
  }

  // 10. Channel-length modulation beyond saturation.
  if (vdsIn > vdsatG.v && (VMAX == 0.0 || alpha != 0.0)) {
    MosGrad delxl;
    if (VMAX == 0.0) {
      delxl = sqrt(KAPPA * alpha * (vds - vdsatG));
    } else {
      MosGrad gdsat = cdrain * (1.0 - fdrain) / vdsc;
      if (gdsat.v < 1e-12) gdsat = MosGrad(1e-12);
      const MosGrad emax = KAPPA * cdrain / (Leff * gdsat);
      const MosGrad arga = 0.5 * emax * alpha;
      const double argc = KAPPA * alpha;
      delxl = sqrt(arga * arga + argc * (vds - vdsatG)) - arga;
    }
    if (delxl.v > 0.5 * Leff) delxl = Leff * (1.0 - Leff / (4.0 * delxl));
    cdrain = cdrain / (1.0 - delxl / Leff);
  }

  // 11. Below the threshold the current decays exponentially.
  cdrain = cdrain * decay;
  *ids = cdrain.v;
  *gm = cdrain.dg();
  *gds = cdrain.dd();
  *gmbs = cdrain.db();
}
