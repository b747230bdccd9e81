// MOSFET LEVEL=7: the short-channel model BSIM3, third version.
//
// Owns Bsim3Eval (threshold with short-channel, narrow-width, DIBL and
// temperature terms; the smooth effective gate drive through weak and strong
// inversion; mobility models 1 to 3; velocity saturation with source/drain
// resistance; the smoothed effective drain voltage; channel-length
// modulation, DIBL and substrate-current-induced output resistance;
// substrate current; the piecewise (CAPMOD=1) or smoothed charge model with
// the XPART partition; the non-quasi-static channel charge) and
// Bsim3OverlapCharges (the bias-dependent overlap completion).
//
// The size- and temperature-dependent values come from the device's
// MosSizeRec; the equations are written on MosGrad values, so every
// conductance and capacitance is the exact derivative of what is computed
// and the load's Jacobian matches its right-hand side region by region.
#include <cmath>

#include "simulator/devices/mosfet_levels.h"
#include "simulator/devices/mosfet.h"
#include "simulator/devices/mosfet_gradients.h"
#include "simulator/util/physical_constants.h"

namespace {

// The cut-offs are e^-34 and e^34, so an exponential held at either end meets the computed one
// without a jump. Change the threshold and both constants together.
constexpr double kExpThreshold = 34.0;
constexpr double kMinExp = 1.713908431e-15;
constexpr double kMaxExp = 5.834617425e14;
constexpr double kDelta3 = 0.02;
constexpr double kDelta4 = 0.02;

// The slope of e^x is e^x, so one value serves as both result and derivative. Nothing is limited
// here: callers test the exponent against kExpThreshold first where it can run away.
MosGrad Exp(const MosGrad& a) {
  const double e = std::exp(a.v);
  return MosChain(a, e, e);
}

double Cell(const MosModelWork* w, int param) {
  const double v = w->v[param];
  return v == kModelNotGiven ? 0.0 : v;
}
// Rounds to the nearest integer, so 0.99 selects 1 and 1.5 selects 2; a value that was not given
// selects 0.
int Switch(const MosModelWork* w, int param) {
  return static_cast<int>(std::floor(Cell(w, param) + 0.5));
}

}  // namespace

// Works strictly downwards: threshold, effective gate drive, resistance, mobility, saturation,
// current, then charges, each step feeding the next through MosGrad values. Most outputs are
// overwritten, but *ibulk is only decremented, so the caller must initialise it. *qcheq and
// *tconst are written only when the non-quasi-static switch is on and charges are asked for.
void Bsim3Eval(ModelRec* model, double Leff, double WeffM, double M, double vgsIn, double vdsIn,
               double vbsIn, double* von, double* vdsat, double* ids, double* ibulk,
               double* isubLin, double* gds, double* gm, double* gmbs, double* gbb, double* gbg,
               double* gbd, double* gtau, int chargeFlag, double* cggb, double* cgdb,
               double* cgsb, double* cdgb, double* cddb, double* cdsb, double* cbgb, double* cbdb,
               double* cbsb, double* cqdb, double* cqsb, double* cqgb, double* cqbb,
               double* qgate, double* qdrain, double* qbulk, double* qcheq, double* /*beta*/,
               double* ueffOut, double* qinv, double* tconst, MosSizeRec* s, double T) {
  const MosModelWork* w = MosWork(model);
  // With no work record or size record the outputs keep whatever the caller had in them.
  if (w == nullptr || s == nullptr) return;
  const double mult = M > 0.0 ? M : 1.0;
  const double tox = Cell(w, kMpTOX);
  const double cox = kOxidePermittivity / tox;
  const double factor1 = std::sqrt(kSiliconPermittivity / kOxidePermittivity * tox);
  const double tnom = w->tnomK;
  const double vtm = kBoltzmann * T / kElectronCharge;
  const double tempRatio = T / tnom - 1.0;
  const double pol = w->pol;
  const int mobMod = Switch(w, kMpMOBMOD);
  const int capMod = Switch(w, kMpCAPMOD);
  const int nqsMod = Switch(w, kMpNQSMOD);
  const double xpart = Cell(w, kMpXPART);
  // WeffM covers all parallel devices: 20 um with M = 2 gives 10 um here. The narrow-width terms
  // need the single width; currents are scaled back by mult later.
  const double weffDev0 = WeffM / mult;  // one device's width

  // 0. Source/drain resistance for this temperature and multiplier.
  s->rds0 = (s->rdsw + s->prt * tempRatio) * std::pow(1e-6 / weffDev0, s->wr) / mult;
  // The resistance is also left in the size record, which therefore holds the value of the latest
  // call. With wr = 1 at nominal temperature a 10 um device gets rdsw/10, and M = 2 halves that.
  const double rds0 = s->rds0;

  // The second argument is the derivative slot: 0, 1 and 2 are read back below as dg(), dd() and
  // db().
  const MosGrad vgs = MosGrad::Var(vgsIn, 0);
  const MosGrad vds = MosGrad::Var(vdsIn, 1);
  const MosGrad vbs = MosGrad::Var(vbsIn, 2);

  // 1. Effective bulk-source voltage and surface potential.
  MosGrad Vbseff;
  {
    // A smooth lower limit at vbsc, which must be negative for the root to stay real. With vbsc =
    // -3, vbs = 0 gives t0 = 2.999, t1 = 3.001 and exactly 0, while vbs = -10 gives about -2.9996.
    const MosGrad t0 = vbs - s->vbsc - 0.001;
    const MosGrad t1 = sqrt(t0 * t0 - 0.004 * s->vbsc);
    Vbseff = s->vbsc + 0.5 * (t0 + t1);
  }
  MosGrad Phis, sqrtPhis;
  // phi - Vbseff would turn negative once forward bias passes phi, and its root would fail. The
  // quotient form stays positive, and at zero bias both forms of Phis equal phi with slope -1.
  if (Vbseff.v > 0.0) {
    Phis = s->phi * s->phi / (s->phi + Vbseff);
    sqrtPhis = s->phis3 / (s->phi + 0.5 * Vbseff);
  } else {
    Phis = s->phi - Vbseff;
    sqrtPhis = sqrt(Phis);
  }
  const MosGrad Xdep = s->Xdep0 * sqrtPhis / s->sqrtPhi;

  // 2. Threshold voltage.
  const MosGrad sqrtXdep = sqrt(Xdep);
  const double V0 = s->vbi - s->phi;
  MosGrad t1 = 1.0 + s->dvt2 * Vbseff;
  // Keeps the characteristic length positive, since it is a divisor below. The replacement is a
  // constant, so the floor contributes no derivative.
  if (t1.v < 1e-10) t1 = MosGrad(1e-10);
  const MosGrad lt1 = factor1 * sqrtXdep * t1;
  MosGrad t2 = 1.0 + s->dvt2w * Vbseff;
  if (t2.v < 1e-10) t2 = MosGrad(1e-10);
  const MosGrad ltw = factor1 * sqrtXdep * t2;
  // Computes e + 2e^2 for a decaying exponent: -2 gives 0.135 and then 0.172. Long channels fall
  // to the constant kMinExp, whose derivatives are zero.
  const auto twoExp = [](const MosGrad& arg) {
    const MosGrad e = arg.v > -kExpThreshold ? Exp(arg) : MosGrad(kMinExp);
    return e * (1.0 + 2.0 * e);
  };
  // Theta0 is used twice, for the threshold roll-off here and for the coupling terms of the swing
  // factor n, so changing it moves both.
  const MosGrad Theta0 = twoExp(-0.5 * s->dvt1 * Leff / lt1);
  const MosGrad deltVth = s->dvt0 * Theta0 * V0;
  const MosGrad narrow = s->dvt0w * twoExp(-0.5 * s->dvt1w * weffDev0 * Leff / ltw) * V0;
  // The nlx term raises the threshold as the channel shortens: nlx = 0.21 Leff gives sqrt(1.21) -
  // 1 = 0.1, a shift of 0.1 k1 sqrtPhi.
  const MosGrad tempAndNlx = s->k1 * (std::sqrt(1.0 + s->nlx / Leff) - 1.0) * s->sqrtPhi +
                             (s->kt1 + s->kt1l / Leff + s->kt2 * Vbseff) * tempRatio;
  const double tmp2 = tox * s->phi / (weffDev0 + s->w0);
  const MosGrad dibl = (s->eta0 + s->etab * Vbseff) * s->theta0vb0 * vds;
  // The equations use n-channel signs, so with pol = -1 a vth0 of -0.7 V enters as +0.7 V. Because
  // dibl is proportional to vds, everything computed from Vth carries a drain derivative too.
  const MosGrad Vth = pol * s->vth0 + s->k1 * (sqrtPhis - s->sqrtPhi) - s->k2 * Vbseff - deltVth -
                      narrow + (s->k3 + s->k3b * Vbseff) * tmp2 + tempAndNlx - dibl;

  // 3. Subthreshold swing factor.
  MosGrad n = 1.0 + (s->nfactor * kSiliconPermittivity / Xdep +
                     (s->cdsc + s->cdscb * Vbseff + s->cdscd * vds) * Theta0 + s->cit) /
                        cox;
  if (n.v <= 1.0) n = MosGrad(1.0);

  // 4. Poly-silicon gate depletion.
  MosGrad Vgs_eff = vgs;
  if (s->ngate > 0.0 && vgsIn > s->vfb + s->phi) {
    const double T1 = 1e6 * kElectronCharge * kSiliconPermittivity * s->ngate / (cox * cox);
    // T2 solves T2 + T2^2/(2 T1) = vgs - vfb - phi, the quadratic part being the voltage lost in
    // the gate. With T1 = 10 and 2.2 V on the right, T2 is 2 V and 0.2 V is lost. The loss is
    // capped at 1.12 V, beyond which the channel follows vgs one for one.
    const MosGrad T2 = T1 * (sqrt(1.0 + 2.0 * (vgs - s->vfb - s->phi) / T1) - 1.0);
    Vgs_eff = s->vfb + s->phi + T2;
    if (vgsIn - Vgs_eff.v >= 1.12) Vgs_eff = vgs - 1.12;
  }

  // 5. Effective gate drive.
  const MosGrad Vgst = Vgs_eff - Vth;
  const MosGrad T10 = 2.0 * n * vtm;
  const MosGrad VgstNVt = Vgst / T10;
  const MosGrad ExpArg = (2.0 * s->voff - Vgst) / T10;
  MosGrad Vgsteff;
  // Past this point log(1 + e^x) is x to within rounding, so the drive is Vgst itself and the
  // exponential is never formed.
  if (VgstNVt.v > kExpThreshold) {
    Vgsteff = Vgst;
  } else {
    const MosGrad ExpVgst = VgstNVt.v < -kExpThreshold ? MosGrad(kMinExp) : Exp(VgstNVt);
    const MosGrad num = T10 * log(1.0 + ExpVgst);
    const MosGrad e = ExpArg.v > kExpThreshold ? MosGrad(kMaxExp) : Exp(ExpArg);
    // In weak inversion the numerator falls as e^(Vgst/T10) and this denominator grows at the same
    // rate, so Vgsteff goes as e^(Vgst/(n vtm)). With n = 1.5 and vtm = 25.85 mV that is a decade
    // per 89 mV.
    const MosGrad den = 1.0 + T10 * cox / (vtm * s->cdep0) * e;
    Vgsteff = num / den;
  }

  // 6. Bias-dependent width and source/drain resistance.
  const MosGrad dSqrtPhis = sqrtPhis - s->sqrtPhi;
  MosGrad WeffDev = weffDev0 - 2.0 * (s->dwg * Vgsteff + s->dwb * dSqrtPhis);
  if (WeffDev.v < 1e-8) WeffDev = MosGrad(1e-8);
  const MosGrad Weff = WeffDev * mult;
  MosGrad Rds = rds0 * (1.0 + s->prwg * Vgsteff + s->prwb * dSqrtPhis);
  // Clamping to exactly 0 matters, because the saturation voltage below picks its closed form by
  // comparing Rds with 0.
  if (Rds.v <= 0.0) Rds = MosGrad(0.0);

  // 7. Bulk charge factor.
  MosGrad Abulk0, Abulk;
  {
    const MosGrad T1 = 0.5 * s->k1 / sqrtPhis;
    const MosGrad T9 = sqrt(s->xj * Xdep);
    const MosGrad T5 = Leff / (Leff + 2.0 * T9);
    const MosGrad T2 = s->a0 * T5 + s->b0 / (WeffDev + s->b1);
    const MosGrad T7 = T5 * T5 * T5;
    Abulk0 = 1.0 + T1 * T2;
    if (Abulk0.v < 0.01) Abulk0 = MosGrad(0.01);
    // Abulk includes the gate-bias term and serves the current; Abulk0 leaves it out and serves
    // the charges. Both are floored before the common body-bias factor is applied.
    Abulk = Abulk0 - T1 * (s->ags * s->a0 * T7) * Vgsteff;
    if (Abulk.v < 0.01) Abulk = MosGrad(0.01);
    const MosGrad k = s->keta * Vbseff;
    // 1/(1 + k) has a pole at k = -1. At k = -0.9 both forms give 10 with slope -100, and the
    // second then levels off towards 20.
    const MosGrad f = k.v >= -0.9 ? 1.0 / (1.0 + k) : (17.0 + 20.0 * k) / (0.8 + k);
    Abulk = Abulk * f;
    Abulk0 = Abulk0 * f;
  }

  // 8. Mobility.
  MosGrad denom;
  // Modes 1 and 3 take the field from Vgsteff + 2 Vth, mode 2 from Vgsteff alone. Any value other
  // than 1 or 2, including one not given, takes the last form.
  if (mobMod == 1) {
    const MosGrad T3 = (Vgsteff + 2.0 * Vth) / tox;
    denom = T3 * (s->ua + s->uc * Vbseff + s->ub * T3);
  } else if (mobMod == 2) {
    const MosGrad T3 = Vgsteff / tox;
    denom = T3 * (s->ua + s->uc * Vbseff + s->ub * T3);
  } else {
    const MosGrad T3 = (Vgsteff + 2.0 * Vth) / tox;
    denom = T3 * (s->ua + s->ub * T3) * (1.0 + s->uc * Vbseff);
  }
  const MosGrad ueff = s->u0temp / (1.0 + denom);

  // 9. Saturation voltage, effective drain voltage, output resistance.
  const MosGrad Esat = 2.0 * s->vsattemp / ueff;
  const MosGrad EsatL = Esat * Leff;
  MosGrad Lambda = s->a1 == 0.0 ? MosGrad(s->a2) : s->a1 * Vgsteff + s->a2;
  if (Lambda.v > 1.0) Lambda = MosGrad(1.0);
  // The added 2 vtm keeps the saturation voltage from collapsing in weak inversion, where Vgsteff
  // tends to zero.
  const MosGrad Vgst2Vtm = Vgsteff + 2.0 * vtm;
  const MosGrad WVCox = Weff * s->vsattemp * cox;
  const MosGrad WVCoxRds = WVCox * Rds;
  MosGrad Vdsat;
  // With no resistance and Lambda = 1, T0 of the quadratic is zero and its solution would be 0/0,
  // so this case has its own formula.
  if (Rds.v == 0.0 && Lambda.v == 1.0) {
    Vdsat = EsatL * Vgst2Vtm / (Abulk * EsatL + Vgst2Vtm);
  } else {
    const MosGrad T9 = Abulk * WVCoxRds;
    const MosGrad T0 = 2.0 * Abulk * (T9 - 1.0 + 1.0 / Lambda);
    const MosGrad T1 = Vgst2Vtm * (2.0 / Lambda - 1.0) + Abulk * EsatL + 3.0 * Vgst2Vtm * T9;
    const MosGrad T2 = Vgst2Vtm * (EsatL + 2.0 * Vgst2Vtm * WVCoxRds);
    Vdsat = (T1 - sqrt(T1 * T1 - 2.0 * T0 * T2)) / T0;
  }
  const double delta = s->delta;
  MosGrad Vdseff;
  {
    // A smooth minimum of vds and Vdsat. At vds = 0, T2 equals Vdsat + delta and the result is 0,
    // so no current flows; for large vds it tends to Vdsat. With Vdsat = vds = 1 and delta = 0.01
    // it gives 0.905.
    const MosGrad T1 = Vdsat - vds - delta;
    const MosGrad T2 = sqrt(T1 * T1 + 4.0 * delta * Vdsat);
    Vdseff = Vdsat - 0.5 * (T1 + T2);
  }
  const MosGrad diffVds = vds - Vdseff;

  const MosGrad tmp4 = 1.0 - 0.5 * Abulk * Vdsat / Vgst2Vtm;
  const MosGrad Vasat = (EsatL + Vdsat + 2.0 * WVCoxRds * Vgsteff * tmp4) /
                        (2.0 / Lambda - 1.0 + WVCoxRds * Abulk);
  MosGrad VACLM;
  // VACLM shrinks with diffVds, so below 1e-10 V it is replaced by a huge voltage; in the
  // combination for Va that leaves VADIBL in charge.
  if (s->pclm > 0.0 && diffVds.v > 1e-10)
    VACLM = (Abulk * EsatL + Vgsteff) / (s->pclm * Abulk * Esat * s->litl) * diffVds;
  else
    VACLM = MosGrad(kMaxExp);
  MosGrad VADIBL;
  if (s->thetaRout > 0.0) {
    const MosGrad T8 = Abulk * Vdsat;
    VADIBL = (Vgst2Vtm - Vgst2Vtm * T8 / (Vgst2Vtm + T8)) / s->thetaRout;
    const MosGrad T7 = s->pdiblb * Vbseff;
    if (T7.v >= -0.9)
      VADIBL = VADIBL / (1.0 + T7);
    else
      VADIBL = VADIBL * (17.0 + 20.0 * T7) / (0.8 + T7);
  } else {
    VADIBL = MosGrad(kMaxExp);
  }
  MosGrad pvagF;
  {
    const MosGrad T9 = s->pvag / EsatL * Vgsteff;
    // Mirrors the inverse of the body-bias factor above: both forms give 0.1 at T9 = -0.9, and the
    // second flattens towards 0.05, so the output resistance factor stays positive.
    pvagF = T9.v > -0.9 ? 1.0 + T9 : (0.8 + T9) / (17.0 + 20.0 * T9);
  }
  // The two Early voltages combine like parallel resistors: 20 V and 5 V give 4 V, and one set to
  // kMaxExp drops out. Vasat is added so that Va does not vanish at the onset of saturation.
  const MosGrad Va = Vasat + pvagF * (VACLM * VADIBL / (VACLM + VADIBL));
  // The test on diffVds is the same as asking for an exponent below 34. It prevents both overflow
  // and division by a zero diffVds, and the limit value joins the exponential at the boundary.
  MosGrad VASCBE;
  if (s->pscbe2 <= 0.0)
    VASCBE = MosGrad(kMaxExp);
  else if (diffVds.v > s->pscbe1 * s->litl / kExpThreshold)
    VASCBE = Leff * Exp(s->pscbe1 * s->litl / diffVds) / s->pscbe2;
  else
    VASCBE = MosGrad(kMaxExp * Leff / s->pscbe2);

  // Drain current.
  const MosGrad beta = ueff * cox * Weff / Leff;
  const MosGrad fgche1 = Vgsteff * (1.0 - 0.5 * Abulk * Vdseff / Vgst2Vtm);
  const MosGrad fgche2 = 1.0 + Vdseff / EsatL;
  const MosGrad gche = beta * fgche1 / fgche2;
  // Solves for the current with Rds in series: gche = 1 mS, Rds = 100 ohm and Vdseff = 1 V give 1
  // mA / 1.1 = 0.909 mA.
  const MosGrad Idl = gche * Vdseff / (1.0 + gche * Rds);
  const MosGrad Idsa = Idl * (1.0 + diffVds / Va);
  const MosGrad Ids = Idsa * (1.0 + diffVds / VASCBE);

  *von = Vth.v;
  *vdsat = Vdsat.v;
  *ids = Ids.v;
  *gm = Ids.dg();
  *gds = Ids.dd();
  *gmbs = Ids.db();
  *ueffOut = ueff.v;

  // 10. Substrate current.
  *gbb = *gbg = *gbd = 0.0;
  *isubLin = 0.0;
  if (s->alpha0 > 0.0 && s->beta0 > 0.0) {
    const MosGrad dv = diffVds.v > 0.0 ? diffVds : MosGrad(0.0);
    // For dv = 0 the exponent is set below the cut-off instead of dividing by zero; the factor dv
    // then makes Isub and its derivatives zero.
    const MosGrad arg = dv.v > 0.0 ? -s->beta0 / dv : MosGrad(-2.0 * kExpThreshold);
    const MosGrad e = arg.v > -kExpThreshold ? Exp(arg) : MosGrad(kMinExp);
    const MosGrad Isub = s->alpha0 / Leff * dv * e * Idsa;
    *ibulk -= Isub.v;
    *gbg = Isub.dg();
    *gbd = Isub.dd();
    *gbb = Isub.db();
    *isubLin = *gbg * vgsIn + *gbd * vdsIn + *gbb * vbsIn;
  }

  // Inversion charge for the channel thermal noise.
  {
    const double a = Abulk.v * Vdseff.v;
    // The 1e-20 keeps the quotient finite when drive and drain voltage both vanish. For Vgsteff =
    // 1 and a = 0.6, g is 0.7 and the bracket is 0.743.
    const double g = Vgsteff.v - 0.5 * a;
    *qinv = -cox * Weff.v * Leff * (g + a * a / (12.0 * g + 1e-20));
  }

  // 11. Charges; 12. the non-quasi-static channel charge.
  double* caps[9] = {cggb, cgdb, cgsb, cdgb, cddb, cdsb, cbgb, cbdb, cbsb};
  // Cleared before the early return, so a call without charges, or with a negative XPART, reports
  // zeros.
  for (double* c : caps) *c = 0.0;
  *cqdb = *cqsb = *cqgb = *cqbb = 0.0;
  *qgate = *qdrain = *qbulk = 0.0;
  *gtau = 0.0;
  if (chargeFlag == 0 || xpart < 0.0) return;

  // This flat-band voltage is derived from the bias-dependent Vth, so it moves with drain and body
  // bias, unlike s->vfb used for the gate depletion.
  const MosGrad Vfb = Vth - s->phi - s->k1 * sqrtPhis;
  const double CoxWL = cox * s->weffCV * s->leffCV;
  const MosGrad AbulkCV = Abulk0 * s->abulkCVfactor;
  // Channel charge partition from the inversion gate and bulk charges:
  // qs of the linear form (T0 = AbulkCV Vdseff, T1 = 12 (Vgsteff - T0/2)).
  const auto partitionLinear = [&](const MosGrad& T0, const MosGrad& T1, const MosGrad& qgInv,
                                   const MosGrad& qbInv) {
    // Returns the source charge. All three partitions give half the channel charge at vds = 0. At
    // saturation, where T0 = Vgsteff, they reach 2/3, 0.4 and 1/3 of CoxWL Vgsteff, the fractions
    // in satShare, so the CAPMOD=1 regions join.
    if (xpart > 0.5) return -CoxWL * (0.5 * Vgsteff + 0.25 * T0 - T0 * T0 / (2.0 * T1));
    if (xpart < 0.5) {
      const MosGrad u = T1 / 12.0;
      const MosGrad T2 = 0.5 * CoxWL / (u * u);
      const MosGrad T3 = Vgsteff * (2.0 * T0 * T0 / 3.0 + Vgsteff * (Vgsteff - 4.0 * T0 / 3.0)) -
                         2.0 * T0 * T0 * T0 / 15.0;
      return -T2 * T3;
    }
    return -0.5 * (qgInv + qbInv);
  };
  const double satShare = xpart > 0.5 ? 2.0 / 3.0 : (xpart < 0.5 ? 0.4 : 1.0 / 3.0);

  MosGrad qg, qb, qs;
  if (capMod == 1) {
    const MosGrad Arg1 = Vgs_eff - Vbseff - Vfb - Vgsteff;
    MosGrad qdep;
    // Accumulation is linear and depletion follows a square root. Both are zero with slope CoxWL
    // at Arg1 = 0, so charge and capacitance are continuous there.
    if (Arg1.v <= 0.0) {
      qdep = CoxWL * Arg1;
    } else {
      const double T0 = 0.5 * s->k1;
      qdep = CoxWL * s->k1 * (sqrt(T0 * T0 + Arg1) - T0);
    }
    const MosGrad VdsatCV = Vgsteff / AbulkCV;
    MosGrad qgInv, qbInv;
    if (VdsatCV.v < vdsIn) {
      qgInv = CoxWL * (Vgsteff - VdsatCV / 3.0);
      qbInv = CoxWL / 3.0 * (VdsatCV - Vgsteff);
      qs = -satShare * CoxWL * Vgsteff;
    } else {
      const MosGrad T0 = AbulkCV * vds;
      const MosGrad T1 = 12.0 * (Vgsteff - 0.5 * T0 + 1e-20);
      const MosGrad T3 = T0 * vds / T1;
      qgInv = CoxWL * (Vgsteff - 0.5 * vds + T3);
      qbInv = CoxWL * (1.0 - AbulkCV) * (0.5 * vds - T3);
      qs = partitionLinear(T0, T1, qgInv, qbInv);
    }
    qg = qdep + qgInv;
    qb = qbInv - qdep;
  } else {
    const MosGrad V3 = Vfb - Vgs_eff + Vbseff - kDelta3;
    // The sign follows Vfb so that the term under the root is never negative. Vfbeff is then a
    // smooth minimum of Vfb and the gate-bulk voltage.
    const MosGrad r = Vfb.v <= 0.0 ? sqrt(V3 * V3 - 4.0 * kDelta3 * Vfb)
                                   : sqrt(V3 * V3 + 4.0 * kDelta3 * Vfb);
    const MosGrad Vfbeff = Vfb - 0.5 * (V3 + r);
    const MosGrad Qac0 = CoxWL * (Vfbeff - Vfb);
    const double k1h = 0.5 * s->k1;
    const MosGrad T3 = Vgs_eff - Vfbeff - Vbseff - Vgsteff;
    MosGrad T1;
    // Zero k1 is split off because the tangent form divides by it. For negative T3 the line
    // continues the root with its value k1h and slope 1/k1 at T3 = 0.
    if (s->k1 == 0.0)
      T1 = MosGrad(0.0);
    else if (T3.v < 0.0)
      T1 = k1h + T3 / s->k1;
    else
      T1 = sqrt(k1h * k1h + T3);
    const MosGrad Qsub0 = CoxWL * s->k1 * (T1 - k1h);
    const MosGrad VdsatCV = Vgsteff / AbulkCV;
    const MosGrad V4 = VdsatCV - vds - kDelta4;
    // The same smooth minimum as for Vdseff, with a fixed width, so one set of formulas covers
    // linear and saturated operation and satShare is not needed here.
    const MosGrad VdseffCV = VdsatCV - 0.5 * (V4 + sqrt(V4 * V4 + 4.0 * kDelta4 * VdsatCV));
    const MosGrad T0 = AbulkCV * VdseffCV;
    const MosGrad T1b = 12.0 * (Vgsteff - 0.5 * T0 + 1e-20);
    const MosGrad T3b = T0 * VdseffCV / T1b;
    const MosGrad qgInv = CoxWL * (Vgsteff - 0.5 * VdseffCV + T3b);
    const MosGrad qbInv = CoxWL * (1.0 - AbulkCV) * (0.5 * VdseffCV - T3b);
    qs = partitionLinear(T0, T1b, qgInv, qbInv);
    qg = qgInv + Qac0 + Qsub0;
    qb = qbInv - (Qac0 + Qsub0);
  }
  // The drain charge closes the balance: gate, bulk, source and drain charges sum to zero.
  const MosGrad qd = -(qg + qb + qs);

  // Capacitances with the bulk as reference: d/dVg, d/dVd, d/dVs.
  const auto fill = [](const MosGrad& q, double* cxg, double* cxd, double* cxs) {
    *cxg = q.dg();
    *cxd = q.dd();
    *cxs = -(q.dg() + q.dd() + q.db());
  };
  fill(qg, cggb, cgdb, cgsb);
  fill(qd, cdgb, cddb, cdsb);
  fill(qb, cbgb, cbdb, cbsb);
  *qgate = qg.v;
  *qdrain = qd.v;
  *qbulk = qb.v;

  // The channel charge and its derivatives must be taken from the capacitances before those are
  // cleared below. cqbb is chosen so that the four cq terms sum to zero.
  if (nqsMod != 0) {
    *qcheq = -(qb.v + qg.v);
    *cqgb = -(*cggb + *cbgb);
    *cqdb = -(*cgdb + *cbdb);
    *cqsb = -(*cgsb + *cbsb);
    *cqbb = *cggb + *cgdb + *cgsb + *cbgb + *cbdb + *cbsb;
    for (double* c : caps) *c = 0.0;
    *qgate = *qdrain = *qbulk = 0.0;
    const double lcv = s->leffCV;
    // tc takes the sign of qcheq, so their product is not negative. The second part of gtau keeps
    // a relaxation rate even when the channel charge is zero.
    double tc = s->u0temp * s->elm / (cox * s->weffCV * lcv * lcv * lcv);
    if (*qcheq < 0.0)
      tc = -tc;
    else if (*qcheq == 0.0)
      tc = 0.0;
    *tconst = tc;
    *gtau = std::fabs(*qcheq * tc) + 16.0 * s->u0temp * Cell(w, kMpVTM) / (lcv * lcv);
  }
}

// Adds to the charges and capacitances in place, so they must already hold the intrinsic values.
// The source row is formed first, from the unmodified rows plus Cgso; forming it after the updates
// would count Cgso twice. The source charge is instead taken last, from the balance of the
// completed charges.
void Bsim3OverlapCharges(int capMod, double ckappa, double weffCV, double vgd, double vgs,
                         double vgb, double cgdl, double cgsl, double cgdo, double cgso,
                         double cgbo, double* qgate, double* qbulk, double* qdrain, double* qsource,
                         double* cggb, double* cgdb, double* cgsb, double* cbgb, double* cbdb,
                         double* cbsb, double* cdgb, double* cddb, double* cdsb, double* csgb,
                         double* csdb, double* cssb, double a1, double a2, double a3, double a4,
                         double b, double c, double* r1, double* r2, double* r3, double* r4) {
  // One side's overlap capacitance (the derivative) and charge.
  const auto side = [&](double v, double cl, double co, double* cap, double* q) {
    const double T3 = weffCV * cl;
    if (capMod == 1) {
      if (v >= 0.0) {
        *cap = co + T3;
        *q = *cap * v;
      } else {
        // Below zero bias the capacitance fades: ckappa = 0.6 and v = -1.2 give T1 = 3 and leave a
        // third of T3. At v = 0 it joins the constant branch in both capacitance and charge.
        const double T1 = std::sqrt(1.0 - 4.0 * v / ckappa);
        *cap = co + T3 / T1;
        *q = co * v - T3 * ckappa * (T1 - 1.0) / 2.0;
      }
      return;
    }
    const double T0 = v + kDelta4;
    const double T1 = std::sqrt(T0 * T0 + 4.0 * kDelta4);
    // T2 is a smooth minimum of T0 and 0 that stays negative, so with positive ckappa the root
    // below is above 1 for either sign of v.
    const double T2 = 0.5 * (T0 - T1);
    const double T4 = std::sqrt(1.0 - 4.0 * T2 / ckappa);
    *cap = co + T3 - T3 * (1.0 - 1.0 / T4) * (0.5 - 0.5 * T0 / T1);
    *q = (co + T3) * v - T3 * (T2 + 0.5 * ckappa * (T4 - 1.0));
  };
  double Cgdo = 0, Qgdo = 0, Cgso = 0, Qgso = 0;
  side(vgd, cgdl, cgdo, &Cgdo, &Qgdo);
  side(vgs, cgsl, cgso, &Cgso, &Qgso);

  *csgb = -(*cdgb + *cbgb + *cggb + Cgso);
  *csdb = -(*cddb + *cbdb + *cgdb);
  *cssb = -(*cdsb + *cbsb + *cgsb - Cgso);
  *cdgb -= Cgdo;
  *cddb += Cgdo;
  *cggb += Cgdo + Cgso + cgbo;
  *cgdb -= Cgdo;
  *cgsb -= Cgso;
  *cbgb -= cgbo;
  *qgate += Qgdo + Qgso + cgbo * vgb;
  *qbulk -= cgbo * vgb;
  *qdrain -= Qgdo;
  *qsource = -(*qgate + *qbulk + *qdrain);
  const double bc = b * c;
  *r1 = a1 * bc;
  *r2 = a2 * bc;
  *r3 = a3 * bc;
  *r4 = a4 * bc;
}
