// MOSFET LEVEL=2: the Grove-Frohman channel of the classical level-2 model.
//
// Owns Mos2Eval (drain current and its derivatives, threshold, saturation
// voltage) and Mos2Charge (the Ward-Dutton gate and bulk charges of the XQC
// charge model). The equations are written on MosGrad values, so gm, gds,
// gmbs and the nine capacitances are the derivatives of what is computed.
// Mos2Eval leaves the scratch values of the present device (oxide
// capacitance, effective body coefficient, threshold base and threshold, each
// with its derivatives) for the Mos2Charge calls that follow it, its own or
// those of MosPartitionFraction; nothing survives to the next evaluation.
#include <cmath>

#include "simulator/devices/mosfet_levels.h"
#include "simulator/devices/mosfet.h"
#include "simulator/devices/mosfet_gradients.h"
#include "simulator/analyses/integration.h"
#include "simulator/util/physical_constants.h"

namespace {


// Scratch of the last Mos2Eval, read by Mos2Charge.
struct Mos2Scratch {
  double oxideCap = 0.0;  // Cox WeffM Leff, F
  double phi = 0.6;       // surface potential, V
  MosGrad gamasd;         // effective body coefficient, V^0.5
  MosGrad vbin;           // threshold base, V
  double von = 0.0;       // threshold without the subthreshold term, V
};
Mos2Scratch gMos2;

// The depletion root at a bulk junction voltage v (vbs or vbd): sqrt(phi - v)
// in reverse bias and the bounded form sqrt(phi)/(1 + v/(2 phi)) in forward
// bias; its derivative by v comes back as a MosGrad too, so that the terms
// built from it carry second derivatives.
void DepletionRoot(const MosGrad& v, double phi, MosGrad* root, MosGrad* slope) {
  const double phi15 = phi * std::sqrt(phi);
  if (v.v <= 0.0) {
    *root = sqrt(phi - v);
    *slope = -0.5 / *root;
  } else {
    *root = std::sqrt(phi) / (1.0 + 0.5 * v / phi);
    *slope = -0.5 * (*root) * (*root) / phi15;
  }
}

// The Grove-Frohman saturation voltage for a gate drive drive = (vg -
// vbin)/eta and body term phi - vbs.
MosGrad GroveFrohman(const MosGrad& drive, const MosGrad& phiMinusVbs, const MosGrad& gammad) {
  if (gammad.v > 0.0) {
    const MosGrad argv = drive + phiMinusVbs;
    if (argv.v <= 0.0) return MosGrad(0.0);
    const MosGrad g2 = gammad * gammad;
    const MosGrad r = drive + g2 * (1.0 - sqrt(1.0 + 4.0 * argv / g2)) * 0.5;
    return r.v > 0.0 ? r : MosGrad(0.0);
  }
  return drive.v > 0.0 ? drive : MosGrad(0.0);
}

double GroveFrohmanValue(double drive, double phiMinusVbs, double gammad) {
  return GroveFrohman(MosGrad(drive), MosGrad(phiMinusVbs), MosGrad(gammad)).v;
}

double Clamp500(double x) { return std::fabs(x) > 500.0 ? (x > 0.0 ? 500.0 : -500.0) : x; }

// The Baum-Beneking saturation voltage: the smallest positive root x of
// x^4 + a1 x^3 + b1 x^2 + c1 x + d1 (residual at most 1e-6), found through
// the resolvent cubic; false when there is none. The root's derivatives come
// from the polynomial (implicit differentiation), not through the solver.
bool BaumBeneking(const MosGrad& a1, const MosGrad& b1, const MosGrad& c1, const MosGrad& d1,
                  MosGrad* root) {
  static constexpr double sig1[4] = {1.0, -1.0, 1.0, -1.0};
  static constexpr double sig2[4] = {1.0, 1.0, -1.0, -1.0};
  const double A1 = a1.v, B1 = b1.v, C1 = c1.v, D1 = d1.v;
  const double a = -B1;
  const double b = A1 * C1 - 4.0 * D1;
  const double c = -D1 * (A1 * A1 - 4.0 * B1) - C1 * C1;
  const double r = -a * a / 3.0 + b;
  const double s = 2.0 * a * a * a / 27.0 - a * b / 3.0 + c;
  const double p = s * s / 4.0 + r * r * r / 27.0;
  double y3;
  if (p < 0.0) {
    const double ro = std::cbrt(std::sqrt(s * s / 4.0 + std::fabs(p)));
    const double fi = s != 0.0 ? std::atan(-2.0 * std::sqrt(std::fabs(p)) / s)
                               : -kPi / 2.0;  // the limit of the arc tangent
    y3 = 2.0 * ro * std::cos(fi / 3.0) - a / 3.0;
  } else {
    const double sp = std::sqrt(p);
    y3 = std::cbrt(std::fabs(-s / 2.0 + sp)) + std::cbrt(std::fabs(-s / 2.0 - sp)) - a / 3.0;
  }
  const double ra3 = A1 * A1 / 4.0 - B1 + y3;
  const double rb3 = y3 * y3 / 4.0 - D1;
  if (ra3 < 0.0 || rb3 < 0.0) return false;
  const double a3 = std::sqrt(ra3);
  const double b3 = std::sqrt(rb3);
  bool found = false;
  double best = 0.0;
  for (int i = 0; i < 4; ++i) {
    const double a4 = A1 / 2.0 + sig1[i] * a3;
    const double b4 = y3 / 2.0 + sig2[i] * b3;
    const double del = a4 * a4 / 4.0 - b4;
    if (del < 0.0) continue;
    const double sq = std::sqrt(del);
    const double roots[2] = {-a4 / 2.0 + sq, -a4 / 2.0 - sq};
    for (const double x : roots) {
      if (x <= 0.0) continue;
      const double poly = (((x + A1) * x + B1) * x + C1) * x + D1;
      if (std::fabs(poly) > 1e-6) continue;
      if (!found || x < best) best = x;
      found = true;
    }
  }
  if (!found) return false;
  const double x = best;
  const double dpdx = ((4.0 * x + 3.0 * A1) * x + 2.0 * B1) * x + C1;
  MosGrad g(x);
  if (dpdx != 0.0) {
    for (int k = 0; k < 3; ++k) {
      g.d[k] = -(x * x * x * a1.d[k] + x * x * b1.d[k] + x * c1.d[k] + d1.d[k]) / dpdx;
    }
  }
  *root = g;
  return true;
}

}  // namespace

void Mos2Eval(ModelRec* model, double Leff, double WeffM, double M, double vgsIn, double vdsIn,
              double vbsIn, double* von, double* vdsat, double* ids, double* gds, double* gm,
              double* gmbs, int chargeFlag, double q[9], double* betaEff, double T) {
  const MosModelWork* w = MosWork(model);
  const double KP = w->v[kMpKP];
  const double phi = w->v[kMpPHI];
  const double GAMMA = w->v[kMpGAMMA];
  const double LAMBDA = w->v[kMpLAMBDA];
  const double TOX = w->v[kMpTOX];
  const double XJ = w->v[kMpXJ];
  const double VMAX = w->v[kMpVMAX];
  const double NEFF = w->v[kMpNEFF];
  const double UEXP = w->v[kMpUEXP];
  const double PB = w->v[kMpPB];
  const double nsub = w->nsub;
  const double nfs = w->nfs;
  const double uo = w->uo;
  const double ucrit = w->ucrit;
  const double delta = w->delta == kModelNotGiven ? 0.0 : w->delta;
  const double xd = w->xd;
  const double cox = TOX > 0.0 && TOX != kModelNotGiven ? kOxidePermittivity / TOX : 0.0;

  const MosGrad vgs = MosGrad::Var(vgsIn, 0);
  const MosGrad vds = MosGrad::Var(vdsIn, 1);
  const MosGrad vbs = MosGrad::Var(vbsIn, 2);

  // 1. Thermal voltage and oxide capacitance.
  const double vt = kBoltzmann * T / kElectronCharge;
  const double oxideCap = cox * WeffM * Leff;

  // 2. Depletion roots at the source and the drain end.
  MosGrad sarg, dsarg, barg, dbarg;
  DepletionRoot(vbs, phi, &sarg, &dsarg);
  DepletionRoot(vbs - vds, phi, &barg, &dbarg);

  // 3. Short-channel reduction of the body coefficient.
  MosGrad gamasd(GAMMA);
  MosGrad dgamasd(0.0);  // d gamasd / d vbs
  if (GAMMA > 0.0 && nsub > 0.0 && XJ > 0.0) {
    const MosGrad args = sqrt(1.0 + 2.0 * xd * sarg / XJ);
    const MosGrad argd = sqrt(1.0 + 2.0 * xd * barg / XJ);
    const double half = XJ / (2.0 * Leff);
    gamasd = GAMMA * (1.0 - half * (args - 1.0) - half * (argd - 1.0));
    dgamasd = -GAMMA / (2.0 * Leff) * xd * (dsarg / args + dbarg / argd);
  }

  // 4. Narrow-width factor and threshold.
  const double factor =
      delta * TOX * 2.0 * kPi * kSiliconPermittivity / (8.0 * kOxidePermittivity * (WeffM / M));
  const double eta = 1.0 + factor;
  const MosGrad vbin = w->pol * w->vbi + factor * (phi - vbs);
  MosGrad vth = vbin + gamasd * sarg;
  gMos2.oxideCap = oxideCap;
  gMos2.phi = phi;
  gMos2.gamasd = gamasd;
  gMos2.vbin = vbin;
  gMos2.von = vth.v;

  // 5. Subthreshold slope (fast surface states).
  const bool nfsOn = nfs > 0.0 && oxideCap > 0.0;
  MosGrad xn(1.0);
  MosGrad argg(0.0);
  MosGrad vonG = vth;
  if (nfsOn) {
    xn = 1.0 + kElectronCharge * nfs / cox + factor - (gamasd * dsarg + sarg * dgamasd);
    vonG = vth + vt * xn;
    argg = 1.0 / (vt * xn);
  }

  const double beta0 = KP * WeffM / Leff;
  *von = vonG.v;
  double vgs1 = vonG.v;
  double vdsat1 = 0.0;
  MosGrad idsG(0.0);
  MosGrad vdsatG(0.0);
  MosGrad betaG(beta0);

  if (!nfsOn && vgsIn <= vonG.v) {
    // Cut off.
  } else {
    // 6. Field-dependent mobility.
    const MosGrad vgst = vgs - vonG;
    MosGrad ufact(1.0);
    if (oxideCap != 0.0 && vgst.v > ucrit) ufact = pow(ucrit / vgst, UEXP);
    const MosGrad ueff = uo * ufact;

    // 7. Grove-Frohman saturation voltage.
    const MosGrad vgsx = nfsOn ? MosMax(vgs, vonG) : vgs;
    const MosGrad gammad = gamasd / eta;
    const MosGrad drive = (vgsx - vbin) / eta;
    vdsatG = GroveFrohman(drive, phi - vbs, gammad);
    if (chargeFlag == 1) {
      if (gammad.v > 0.0) {
        const double g2 = gammad.v * gammad.v / (eta * eta);
        const double u = vdsIn - g2 / 2.0;
        const double radicand = (g2 / 2.0 + u - vbsIn + phi) * g2;
        vgs1 = radicand >= 0.0 ? (std::sqrt(radicand) + u + g2 / 2.0) * eta + vbin.v : vonG.v;
        vdsat1 = GroveFrohmanValue((vgs1 - vbin.v) / eta, phi - vbsIn, gammad.v);
      } else {
        vgs1 = std::fmax(eta * vdsIn + vbin.v, 0.0);
        vdsat1 = std::fmax((vgs1 - vbin.v) / eta, 0.0);
      }
    }

    // 8. Velocity saturation: the Baum-Beneking quartic.
    if (VMAX > 0.0) {
      const MosGrad xv = VMAX * Leff / ueff;
      MosGrad u2 = phi - vbs;
      if (std::fabs(u2.v) > 500.0) u2 = MosGrad(Clamp500(u2.v));
      MosGrad u1 = drive + u2;
      if (std::fabs(u1.v) > 500.0) u1 = MosGrad(Clamp500(u1.v));
      MosGrad s3 = sarg * sarg * sarg;
      if (std::fabs(s3.v) > 1e8) s3 = MosGrad(s3.v > 0.0 ? 1e8 : -1e8);
      const MosGrad a1 = 4.0 / 3.0 * gammad;
      const MosGrad b1 = -2.0 * (u1 + xv);
      const MosGrad c1 = -2.0 * gammad * xv;
      const MosGrad d1 = 2.0 * u1 * (u2 + xv) - u2 * u2 - 4.0 / 3.0 * gammad * s3;
      MosGrad x;
      if (BaumBeneking(a1, b1, c1, d1, &x)) vdsatG = x * x - phi + vbs;
    }

    // 9. Channel-length modulation.
    MosGrad xlamda(0.0);
    if (vdsIn != 0.0) {
      if (VMAX <= 0.0) {
        if (nsub == 0.0 || LAMBDA > 0.0) {
          xlamda = MosGrad(LAMBDA);
        } else {
          const MosGrad t = (vds - vdsatG) / 4.0;
          xlamda = xd / (Leff * vds) * sqrt(t + sqrt(1.0 + t * t));
        }
      } else {
        if (nsub == 0.0 || LAMBDA > 0.0) {
          xlamda = MosGrad(LAMBDA);
        } else if (vdsIn >= vdsatG.v) {
          const double xdv = xd / std::sqrt(NEFF);
          const MosGrad xlv = VMAX * xdv / (2.0 * ueff);
          xlamda = xdv / (Leff * vds) * (sqrt(xlv * xlv + vds - vdsatG) - xlv);
        }
      }
    }
    MosGrad clfact = 1.0 - xlamda * vds;

    // 10. Punch-through: the channel never gets shorter than the depletion
    // width of the drain.
    const double xwb = nsub != 0.0 ? xd * std::sqrt(PB) : 0.25e-6;
    const double xld = Leff - xwb;
    if (clfact.v * Leff < xwb) {
      const MosGrad xleff = xwb / (1.0 + (xlamda * vds * Leff - xld) / xwb);
      clfact = xleff / Leff;
    }

    // 11. Drain current.
    betaG = beta0 * ufact / clfact;
    // The current expression at gate voltage vg and drain voltage vd.
    auto channel = [&](const MosGrad& vg, const MosGrad& vd) {
      MosGrad root, slope;
      DepletionRoot(vbs - vd, phi, &root, &slope);
      return (vg - vbin - eta * vd / 2.0) * vd -
             2.0 / 3.0 * gamasd * (root * root * root - sarg * sarg * sarg);
    };
    if (vdsIn > 0.0) {
      if (vgsIn > vonG.v) {
        idsG = betaG * channel(vgs, vdsIn <= vdsatG.v ? vds : vdsatG);
      } else {
        // Subthreshold: the current at the threshold, decaying
        // exponentially below it.
        const MosGrad vd = vdsIn <= vdsatG.v ? vds : vdsatG;
        const MosGrad arg = argg * (vgs - vonG);
        const double e = Expn(arg.v);
        const MosGrad ex = e < 1e-30 ? MosGrad(0.0) : MosChain(arg, e, e);
        idsG = betaG * channel(vonG, vd) * ex;
      }
    } else {
      // vds = 0: no current, the conductance of the open channel.
      MosGrad g0;
      if (vgsIn > vonG.v) {
        g0 = betaG * (vgs - vbin - gamasd * sarg);
      } else {
        const MosGrad arg = argg * (vgs - vonG);
        const double e = Expn(arg.v);
        const MosGrad ex = e < 1e-30 ? MosGrad(0.0) : MosChain(arg, e, e);
        g0 = betaG * (vonG - vbin - gamasd * sarg) * ex;
      }
      idsG = MosGrad(0.0, 0.0, g0.v, 0.0);
    }
  }

  *vdsat = vdsatG.v;
  *ids = idsG.v;
  *gm = idsG.dg();
  *gds = idsG.dd();
  *gmbs = idsG.db();
  *betaEff = betaG.v;

  // 12. Charges of the XQC model.
  if (chargeFlag == 1) {
    if (vgsIn <= gMos2.von) {
      Mos2Charge(model, vdsIn, vbsIn, vgsIn, vdsatG.v, q);
    } else {
      MosPartitionFraction(model, vdsIn, vbsIn, vgsIn, vgs1, vonG.v, vdsatG.v, vdsat1, q);
    }
  } else {
    q[6] = q[7] = q[8] = 0.0;
  }
}

void Mos2Charge(ModelRec* model, double vdsIn, double vbsIn, double vgsIn, double vdsat,
                double q[9]) {
  (void)model;
  const MosGrad vgs = MosGrad::Var(vgsIn, 0);
  const MosGrad vds = MosGrad::Var(vdsIn, 1);
  const MosGrad vbs = MosGrad::Var(vbsIn, 2);
  const double C = gMos2.oxideCap;
  const double phi = gMos2.phi;
  const MosGrad& gamasd = gMos2.gamasd;
  const MosGrad x = phi + vgs - vbs - gMos2.vbin;

  MosGrad qgate, qbulk;
  if (vgsIn <= gMos2.von) {
    if (x.v <= 0.0) {
      qgate = C * x;  // accumulation
    } else {
      const MosGrad h = gamasd / 2.0;  // depletion
      qgate = C * gamasd * (sqrt(h * h + x) - h);
    }
    qbulk = -qgate;
  } else {
    // Inversion: Ward-Dutton integrals of the gate and bulk charge densities
    // over the channel, from the source end us to the drain end ud.
    MosGrad us = phi - vbs;
    if (us.v < 1e-8) us = MosGrad(1e-8);
    MosGrad ud = vdsIn < vdsat ? phi - vbs + vds : us + vdsat;
    if (ud.v < 1e-8) ud = MosGrad(1e-8);
    const MosGrad ss = sqrt(us);
    const MosGrad sd = sqrt(ud);
    const MosGrad sum = ss + sd;
    const MosGrad usud = us + ud;
    const MosGrad sq = us * ud + us * us + ud * ud;
    const MosGrad den = (x - usud / 2.0) * sum - 2.0 / 3.0 * gamasd * (ss * sd + usud);
    const MosGrad fifth = ss * sd * usud + sq;
    qgate = C * (x - (sum * usud * x / 2.0 - sum * sq / 3.0 - 0.4 * gamasd * fifth) / den);
    qbulk = -C * gamasd *
            (2.0 / 3.0 * x * (ss * sd + usud) - sum * usud * gamasd / 2.0 - 0.4 * fifth) / den;
  }
  // Derivatives with the bulk as reference: d/dVsb = -(d/dvgs + d/dvds + d/dvbs).
  q[0] = qgate.dg();
  q[1] = qgate.dd();
  q[2] = -(qgate.dg() + qgate.dd() + qgate.db());
  q[3] = qbulk.dg();
  q[4] = qbulk.dd();
  q[5] = -(qbulk.dg() + qbulk.dd() + qbulk.db());
  q[6] = qgate.v;
  q[7] = -(qgate.v + qbulk.v);
  q[8] = qbulk.v;
}
