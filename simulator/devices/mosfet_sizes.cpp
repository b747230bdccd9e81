// LEVEL=7 size records: the model binned once for every device size in use
// (length L, width times multiplier W*M), shared by the devices of that size.
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/devices/mosfet.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

namespace {

// Gives each LEVEL=7 MOSFET of a model a record of parameters worked out for its size.
// MosSizeRecords walks the circuit's M devices, fixes length, width and multiplier, and looks for
// a record with the same L and W*M. For a new size it calls MosSizeSetup, which finds the
// effective dimensions, has MosSizeParams bin the parameters with them, then derives the
// nominal-temperature quantities; that order matters because each stage reads the one before.
// Records are owned by Pool, while the model's work record and the devices hold plain pointers to
// them. Each step does nothing when the model has no work record.
constexpr float kNG = kModelNotGiven;

// The records of each model record, by its address. They are not blocks of
// the circuit: a model's records are released when the same record is
// checked again (nothing refers to them any more), so at most the records
// of the last check of each model stay held.
std::map<const ModelRec*, std::vector<std::unique_ptr<MosSizeRec>>>& Pool() {
  // Holding the records through unique_ptr keeps their addresses fixed while the vector grows,
  // which the size list and the devices' size pointers depend on.
  static std::map<const ModelRec*, std::vector<std::unique_ptr<MosSizeRec>>> pool;
  return pool;
}

const char* ModelNameOf(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

// Silicon band gap in eV at t kelvin; at 300.15 K it gives 1.16 - 0.0449 = 1.1151.
double Eg(double t) { return 1.16 - 7.02e-4 * t * t / (t + 1108.0); }

// Whether the user wrote a cell (the cells keep what the line gave).
bool UserGiven(const ModelRec* model, int param) { return !ModelValueNotGiven(model->cells[param].value); }

// The format must hold exactly two %s, device name first and model name second.
void SizeError(const char* format, const MosDevice* d, const ModelRec* model, int helpId) {
  SendMessageHelpID("DEMODCHK", __LINE__, helpId);
  SimError(SE_STOP, format, d->line.head.name ? d->line.head.name : "", ModelNameOf(model));
}

void Warn(const char* text, int helpId) {
  SendMessageHelpID("DEMODCHK", __LINE__, helpId);
  SimError(SE_WARNING, "%s", text);
}

// Turns the not-given marker into 0, so an absent binning coefficient drops out of the sum in
// MosSizeParams instead of adding the marker's value.
double Value(const ModelRec* model, int k) {
  const double v = MosValue(model, k);
  return v == static_cast<double>(kNG) ? 0.0 : v;
}

}  // namespace

// Needs leff and weff already set in the record. Each parameter becomes P0 + PL/Leff + PW/Weff +
// PP/(Leff Weff).
void MosSizeParams(const ModelRec* model, MosSizeRec* r) {
  const MosModelWork* w = MosWork(model);
  if (w == nullptr) return;
  // BINUNIT 1 means the size coefficients count in micrometres. With Leff = 0.5e-6 and Weff =
  // 10e-6 the factors are then 2, 0.1 and 0.2; otherwise they are 2e6, 1e5 and 2e11. The product
  // term needs the scale squared.
  const double s = MosValue(model, kMpBINUNIT) == 1.0 ? 1e-6 : 1.0;
  const double invL = s / r->leff, invW = s / r->weff, invLW = s * s / (r->leff * r->weff);
  const auto bin = [&](double p0, int l, int wc, int p) {
    return p0 + Value(model, l) * invL + Value(model, wc) * invW + Value(model, p) * invLW;
  };
  const auto cell = [&](int p0, int l, int wc, int p) { return bin(Value(model, p0), l, wc, p); };
  // Bases taken from the work record rather than the model can also hold the not-given marker;
  // they count as 0, and their size terms still apply.
  const auto work = [&](float x) { return x == kNG ? 0.0 : static_cast<double>(x); };
  r->cdsc = cell(kMpCDSC, kMpLCDSC, kMpWCDSC, kMpPCDSC);
  r->cdscb = cell(kMpCDSCB, kMpLCDSCB, kMpWCDSCB, kMpPCDSCB);
  r->cdscd = cell(kMpCDSCD, kMpLCDSCD, kMpWCDSCD, kMpPCDSCD);
  r->cit = cell(kMpCIT, kMpLCIT, kMpWCIT, kMpPCIT);
  r->nfactor = cell(kMpNFACTOR, kMpLNFACTOR, kMpWNFACTOR, kMpPNFACTOR);
  r->xj = cell(kMpXJ, kMpLXJ, kMpWXJ, kMpPXJ);
  r->vsat = cell(kMpVSAT, kMpLVSAT, kMpWVSAT, kMpPVSAT);
  r->at = cell(kMpAT, kMpLAT, kMpWAT, kMpPAT);
  r->a0 = cell(kMpA0, kMpLA0, kMpWA0, kMpPA0);
  r->ags = cell(kMpAGS, kMpLAGS, kMpWAGS, kMpPAGS);
  r->a1 = cell(kMpA1, kMpLA1, kMpWA1, kMpPA1);
  r->a2 = cell(kMpA2, kMpLA2, kMpWA2, kMpPA2);
  r->keta = cell(kMpKETA, kMpLKETA, kMpWKETA, kMpPKETA);
  r->nsub = bin(work(w->nsub), kMpLNSUB, kMpWNSUB, kMpPNSUB);
  r->npeak = bin(work(w->npeak), kMpLNCH, kMpWNCH, kMpPNCH);
  r->ngate = cell(kMpNGATE, kMpLNGATE, kMpWNGATE, kMpPNGATE);
  r->gamma1 = bin(work(w->gamma1), kMpLGAMMA1, kMpWGAMMA1, kMpPGAMMA1);
  r->gamma2 = bin(work(w->gamma2), kMpLGAMMA2, kMpWGAMMA2, kMpPGAMMA2);
  r->vbx = bin(work(w->vbx), kMpLVBX, kMpWVBX, kMpPVBX);
  r->vbm = bin(work(w->vbm), kMpLVBM, kMpWVBM, kMpPVBM);
  r->xt = bin(work(w->xt), kMpLXT, kMpWXT, kMpPXT);
  r->k1 = bin(work(w->k1), kMpLK1, kMpWK1, kMpPK1);
  r->kt1 = cell(kMpKT1, kMpLKT1, kMpWKT1, kMpPKT1);
  r->kt1l = cell(kMpKT1L, kMpLKT1L, kMpWKT1L, kMpPKT1L);
  r->kt2 = cell(kMpKT2, kMpLKT2, kMpWKT2, kMpPKT2);
  r->k2 = bin(work(w->k2), kMpLK2, kMpWK2, kMpPK2);
  r->k3 = cell(kMpK3, kMpLK3, kMpWK3, kMpPK3);
  r->k3b = cell(kMpK3B, kMpLK3B, kMpWK3B, kMpPK3B);
  r->w0 = cell(kMpW0, kMpLW0, kMpWW0, kMpPW0);
  r->nlx = cell(kMpNLX, kMpLNLX, kMpWNLX, kMpPNLX);
  r->dvt0 = cell(kMpDVT0, kMpLDVT0, kMpWDVT0, kMpPDVT0);
  r->dvt1 = cell(kMpDVT1, kMpLDVT1, kMpWDVT1, kMpPDVT1);
  r->dvt2 = cell(kMpDVT2, kMpLDVT2, kMpWDVT2, kMpPDVT2);
  r->dvt0w = cell(kMpDVT0W, kMpLDVT0W, kMpWDVT0W, kMpPDVT0W);
  r->dvt1w = cell(kMpDVT1W, kMpLDVT1W, kMpWDVT1W, kMpPDVT1W);
  r->dvt2w = cell(kMpDVT2W, kMpLDVT2W, kMpWDVT2W, kMpPDVT2W);
  r->drout = cell(kMpDROUT, kMpLDROUT, kMpWDROUT, kMpPDROUT);
  r->dsub = cell(kMpDSUB, kMpLDSUB, kMpWDSUB, kMpPDSUB);
  r->vth0 = bin(work(w->vth0), kMpLVTH0, kMpWVTH0, kMpPVTH0);
  r->ua = cell(kMpUA, kMpLUA, kMpWUA, kMpPUA);
  r->ua1 = cell(kMpUA1, kMpLUA1, kMpWUA1, kMpPUA1);
  r->ub = cell(kMpUB, kMpLUB, kMpWUB, kMpPUB);
  r->ub1 = cell(kMpUB1, kMpLUB1, kMpWUB1, kMpPUB1);
  r->uc = cell(kMpUC, kMpLUC, kMpWUC, kMpPUC);
  r->uc1 = cell(kMpUC1, kMpLUC1, kMpWUC1, kMpPUC1);
  r->u0 = cell(kMpU0, kMpLU0, kMpWU0, kMpPU0);
  r->ute = cell(kMpUTE, kMpLUTE, kMpWUTE, kMpPUTE);
  r->voff = cell(kMpVOFF, kMpLVOFF, kMpWVOFF, kMpPVOFF);
  r->delta = bin(work(w->delta), kMpLDELTA, kMpWDELTA, kMpPDELTA);
  r->rdsw = cell(kMpRDSW, kMpLRDSW, kMpWRDSW, kMpPRDSW);
  r->prwg = cell(kMpPRWG, kMpLPRWG, kMpWPRWG, kMpPPRWG);
  r->prwb = cell(kMpPRWB, kMpLPRWB, kMpWPRWB, kMpPPRWB);
  r->prt = cell(kMpPRT, kMpLPRT, kMpWPRT, kMpPPRT);
  r->eta0 = cell(kMpETA0, kMpLETA0, kMpWETA0, kMpPETA0);
  r->etab = cell(kMpETAB, kMpLETAB, kMpWETAB, kMpPETAB);
  r->pclm = cell(kMpPCLM, kMpLPCLM, kMpWPCLM, kMpPPCLM);
  r->pdibl1 = cell(kMpPDIBL1, kMpLPDIBLC1, kMpWPDIBLC1, kMpPPDIBLC1);
  r->pdibl2 = cell(kMpPDIBL2, kMpLPDIBLC2, kMpWPDIBLC2, kMpPPDIBLC2);
  r->pdiblb = cell(kMpPDIBLCB, kMpLPDIBLCB, kMpWPDIBLCB, kMpPPDIBLCB);
  r->pscbe1 = cell(kMpPSCBE1, kMpLPSCBE1, kMpWPSCBE1, kMpPPSCBE1);
  r->pscbe2 = cell(kMpPSCBE2, kMpLPSCBE2, kMpWPSCBE2, kMpPPSCBE2);
  r->pvag = cell(kMpPVAG, kMpLPVAG, kMpWPVAG, kMpPPVAG);
  r->wr = cell(kMpWR, kMpLWR, kMpWWR, kMpPWR);
  r->dwg = cell(kMpDWG, kMpLDWG, kMpWDWG, kMpPDWG);
  r->dwb = cell(kMpDWB, kMpLDWB, kMpWDWB, kMpPDWB);
  r->b0 = cell(kMpB0, kMpLB0, kMpWB0, kMpPB0);
  r->b1 = cell(kMpB1, kMpLB1, kMpWB1, kMpPB1);
  r->alpha0 = cell(kMpALPHA0, kMpLALPHA0, kMpWALPHA0, kMpPALPHA0);
  r->beta0 = cell(kMpBETA0, kMpLBETA0, kMpWBETA0, kMpPBETA0);
  r->elm = cell(kMpELM, kMpLELM, kMpWELM, kMpPELM);
  r->cgsl = cell(kMpCGSL, kMpLCGSL, kMpWCGSL, kMpPCGSL);
  r->cgdl = cell(kMpCGDL, kMpLCGDL, kMpWCGDL, kMpPCGDL);
  r->ckappa = cell(kMpCKAPPA, kMpLCKAPPA, kMpWCKAPPA, kMpPCKAPPA);
  r->cf = cell(kMpCF, kMpLCF, kMpWCF, kMpPCF);
  r->clc = cell(kMpCLC, kMpLCLC, kMpWCLC, kMpPCLC);
  r->cle = cell(kMpCLE, kMpLCLE, kMpWCLE, kMpPCLE);
}

// Expects l, w and m of the device to be set, as MosSizeRecords does. Apart from the size record
// it writes the thermal voltage at TNOM into the model's work record, which is the same for all
// sizes.
void MosSizeSetup(MosDevice* d, ModelRec* model, MosSizeRec* r) {
  MosModelWork* w = MosWork(model);
  if (w == nullptr) return;
  const auto V = [model](int k) { return Value(model, k); };
  const double L = d->l, W = d->w, M = d->m;
  // Length and width reductions.
  const double t0 = std::pow(L, V(kMpLLN)), t1 = std::pow(W, V(kMpLWN));
  // Reduction per channel end that depends on drawn size. With L = 1e-6, LLN = 1, LL = 1e-14 and
  // the other coefficients 0 it is 1e-8 m. An exponent of 0 makes its power 1, so the coefficient
  // is then a plain length.
  const double tmp = V(kMpLL) / t0 + V(kMpLW) / t1 + V(kMpLWL) / (t0 * t1);
  r->dl = V(kMpLINT) + tmp;
  // The C-V length shares the size-dependent part but starts from DLC instead of LINT, so leff and
  // leffCV can differ and are checked separately below.
  r->dlc = V(kMpDLC) + tmp;
  const double t2 = std::pow(L, V(kMpWLN)), t3 = std::pow(W, V(kMpWWN));
  const double tmp2 = V(kMpWL) / t2 + V(kMpWW) / t3 + V(kMpWWL) / (t2 * t3);
  r->dw = V(kMpWINT) + tmp2;
  r->dwc = V(kMpDWC) + tmp2;
  // Effective dimensions; the set-up goes on after an error.
  r->leff = L - 2.0 * r->dl;
  // The reduction comes off each parallel device before multiplying: W = 10e-6, dw = 0.1e-6 and M
  // = 2 give 19.6e-6, not 19.8e-6.
  r->weff = (W - 2.0 * r->dw) * M;
  r->leffCV = L - 2.0 * r->dlc;
  r->weffCV = (W - 2.0 * r->dwc) * M;
  if (r->leff <= 0.0) SizeError("Mosfet %s, model %s: Effective channel length <= 0", d, model, 2072);
  if (r->weff <= 0.0) SizeError("Mosfet %s, model %s: Effective channel width <= 0", d, model, 2073);
  if (r->leffCV <= 0.0) SizeError("Mosfet %s, model %s: Effective channel length for C-V <= 0", d, model, 2074);
  if (r->weffCV <= 0.0) SizeError("Mosfet %s, model %s: Effective channel width for C-V <= 0", d, model, 2075);
  // The binned parameters at this size.
  MosSizeParams(model, r);
  // Overlaps.
  r->abulkCVfactor = 1.0 + std::pow(r->clc / r->leff, r->cle);
  // The coefficients are per metre of width, and weffCV already includes M. CGDO = 2e-10 and cf =
  // 1e-10 at 10e-6 m give 3e-15 F.
  r->cgdo = (V(kMpCGDO) + r->cf) * r->weffCV;
  r->cgso = (V(kMpCGSO) + r->cf) * r->weffCV;
  r->cgbo = V(kMpCGBO) * r->leffCV;
  // Nominal-temperature values.
  r->u0temp = r->u0;
  r->vsattemp = r->vsat;
  // Width enters in micrometres: rdsw = 1000, wr = 1 and weff = 10e-6 give 100 ohms. This is only
  // the starting value, since Bsim3Eval rewrites it.
  r->rds0 = r->rdsw * std::pow(1e-6 / r->weff, r->wr);
  const double tox = V(kMpTOX);
  const double cox = kOxidePermittivity / tox;
  const double tnom = w->tnomK;
  const double vtm0 = kBoltzmann * tnom / kElectronCharge;
  // Intrinsic carrier density per cubic centimetre, scaled from 1.45e10 at the reference
  // temperature by T^1.5 and the band gap. At 300.15 K the exponent is about 0.
  const double ni = 1.45e10 * std::pow(tnom / kTrefK, 1.5) * std::exp(21.5565981 - Eg(tnom) / (2.0 * vtm0));
  // NPEAK from GAMMA1 when only GAMMA1 is given.
  if (!UserGiven(model, kMpNPEAK) && UserGiven(model, kMpGAMMA1))
    r->npeak = 3.021e22 * (r->gamma1 * cox) * (r->gamma1 * cox);
  // Surface potential, depletion width and capacitance at zero bias, built-in voltage.
  r->phi = 2.0 * vtm0 * std::log(r->npeak / ni);
  // Needs a positive phi, hence npeak above ni. With npeak = 1.7e17, ni = 1.45e10 and vtm0 =
  // 0.02587, phi is about 0.842 V and its root 0.918.
  r->sqrtPhi = std::sqrt(r->phi);
  r->phis3 = r->phi * r->sqrtPhi;
  // The 1e6 turns npeak from per cubic centimetre to per cubic metre. For npeak = 1.7e17 and phi =
  // 0.842 the width is about 8e-8 m.
  r->Xdep0 = std::sqrt(2.0 * kSiliconPermittivity / (kElectronCharge * r->npeak * 1e6)) * r->sqrtPhi;
  r->sqrtXdep0 = std::sqrt(r->Xdep0);
  // The 3 stands for the silicon to oxide permittivity ratio, 11.7/3.9.
  r->litl = std::sqrt(3.0 * r->xj * tox);
  r->vbi = vtm0 * std::log(r->npeak * 1e20 / (ni * ni));
  // Equals the silicon permittivity divided by Xdep0, so it stays consistent with the width above.
  r->cdep0 = std::sqrt(kElectronCharge * kSiliconPermittivity * r->npeak * 1e6 / (2.0 * r->phi));
  // Body-effect coefficients.
  const bool k1Given = UserGiven(model, kMpK1), k2Given = UserGiven(model, kMpK2);
  // With neither coefficient given, both are derived from doping and body voltages, replacing the
  // binned k1 and k2.
  if (!k1Given && !k2Given) {
    // Body voltage at which the depletion width reaches xt. npeak = 1.7e17, xt = 1.55e-7 and phi =
    // 0.842 give 0.842 - 3.159 = -2.317 V.
    if (!UserGiven(model, kMpVBX)) r->vbx = r->phi - 7.7348e-4 * r->npeak * r->xt * r->xt;
    // Body voltages may be written with either sign; 3 becomes -3. A positive one could make the
    // arguments of the roots below negative.
    if (r->vbx > 0.0) r->vbx = -r->vbx;
    if (r->vbm > 0.0) r->vbm = -r->vbm;
    // The body factor above xt follows the channel doping npeak, the one below it the substrate
    // doping nsub.
    if (!UserGiven(model, kMpGAMMA1)) r->gamma1 = 5.753e-12 * std::sqrt(r->npeak) / cox;
    if (!UserGiven(model, kMpGAMMA2)) r->gamma2 = 5.753e-12 * std::sqrt(r->nsub) / cox;
    const double t = std::sqrt(r->phi - r->vbx) - r->sqrtPhi;
    const double t4 = std::sqrt(r->phi * (r->phi - r->vbm)) - r->phi;
    // k2 must come first because k1 uses it. Together they make the slope of the body term against
    // sqrt(phi - vbs), k1 + 2 k2 sqrt(phi - vbs), equal gamma2 at vbs = vbm.
    r->k2 = t * (r->gamma1 - r->gamma2) / (2.0 * t4 + r->vbm);
    r->k1 = r->gamma2 - 2.0 * r->k2 * std::sqrt(r->phi - r->vbm);
  } else {
    // The coefficient that was given keeps its binned value; the absent one gets a fixed number
    // that replaces its binned value.
    if (!k1Given) {
      Warn("k1 should be specified with k2.", 2076);
      r->k1 = 0.53;
    }
    if (!k2Given) {
      Warn("k2 should be specified with k1.", 2077);
      r->k2 = -0.0186;
    }
    if (UserGiven(model, kMpNSUB)) Warn("nsub is ignored because k1 or k2 is given.", 2078);
    if (UserGiven(model, kMpXT)) Warn("xt is ignored because k1 or k2 is given.", 2079);
    if (UserGiven(model, kMpVBX)) Warn("vbx is ignored because k1 or k2 is given.", 2080);
    if (UserGiven(model, kMpVBM)) Warn("vbm is ignored because k1 or k2 is given.", 2081);
    if (UserGiven(model, kMpGAMMA1)) Warn("gamma1 is ignored because k1 or k2 is given.", 2082);
    if (UserGiven(model, kMpGAMMA2)) Warn("gamma2 is ignored because k1 or k2 is given.", 2083);
  }
  // The lowest body-source voltage the threshold takes: 0.9 of where its body
  // term turns over, held within -30 V to -3 V (-10 V when K2 is not positive).
  if (r->k2 > 0.0) {
    const double x = 0.5 * r->k1 / r->k2;
    r->vbsc = 0.9 * (r->phi - x * x);
    if (r->vbsc > -3.0)
      r->vbsc = -3.0;
    else if (r->vbsc < -30.0)
      r->vbsc = -30.0;
  } else {
    r->vbsc = -10.0;
  }
  // The thermal voltage at TNOM.
  w->v[kMpVTM] = static_cast<float>(vtm0);
  // The flat-band voltage from VTH0, or VTH0 from a flat-band voltage of -1 V.
  const double pol = w->pol;
  // Must follow the settling of k1 and phi. For pol = 1, vth0 = 0.7, k1 = 0.53 and phi = 0.842,
  // vfb is 0.7 - 0.486 - 0.842 = -0.628 V.
  if (UserGiven(model, kMpVTH0)) {
    r->vfb = pol * r->vth0 - r->k1 * r->sqrtPhi - r->phi;
  } else {
    r->vfb = -1.0;
    // The same relation solved for the threshold: with those k1 and phi, -1 + 0.842 + 0.486 =
    // 0.328 V.
    r->vth0 = pol * (r->vfb + r->phi + r->k1 * r->sqrtPhi);
  }
  // The short-channel factors of the threshold (DSUB) and of the output resistance (DROUT).
  const double t = std::sqrt(kSiliconPermittivity / kOxidePermittivity * tox * r->Xdep0);
  // t is a characteristic length, so the factor fades as the channel grows. For leff = 10 t and
  // dsub = 0.5, e0 = exp(-2.5) = 0.082 and theta0vb0 = 0.0956.
  const double e0 = std::exp(-0.5 * r->dsub * r->leff / t);
  r->theta0vb0 = e0 + 2.0 * e0 * e0;
  const double e1 = std::exp(-0.5 * r->drout * r->leff / t);
  // In a long channel the exponentials vanish and pdibl2 alone remains.
  r->thetaRout = r->pdibl1 * (e1 + 2.0 * e1 * e1) + r->pdibl2;
}

// Calling it again for a model frees that model's earlier records, so pointers to them kept
// elsewhere become invalid; the loop gives its current devices new ones.
void MosSizeRecords(ModelRec* model) {
  MosModelWork* w = MosWork(model);
  if (w == nullptr) return;
  std::vector<std::unique_ptr<MosSizeRec>>& owned = Pool()[model];
  owned.clear();
  // The list ran through the records just freed, so it has to be emptied before the search below
  // reads it.
  w->sizes = nullptr;
  for (DeviceRec* h = GetHeads('M'); h != nullptr; h = h->link) {
    MosDevice* d = reinterpret_cast<MosDevice*>(h);
    ModelRec* bound = DeviceWorkingModel(h);
    // The binding is refreshed before the comparison, since it decides whether the device belongs
    // to this model. Without a working model the earlier binding stays.
    if (bound != nullptr) d->model = bound;
    if (d->model != model) continue;
    // 1. The LEVEL=7 geometry defaults (the node set-up finds the same).
    const ParamValue* kw = d->line.kw;
    d->l = kw[kMosL].value == NOT_GIVEN ? 5e-6 : kw[kMosL].value;
    d->w = kw[kMosW].value == NOT_GIVEN ? 5e-6 : kw[kMosW].value;
    d->m = kw[kMosM].value == NOT_GIVEN ? 1.0 : kw[kMosM].value;
    const double width = d->w * d->m;
    // 2. An existing record of the same size.
    MosSizeRec* found = nullptr;
    // tail addresses the link to fill: the list head while the list is empty, else the next field
    // of the last record. Appending therefore needs no special case, but relies on a new record's
    // next being null.
    MosSizeRec** tail = &w->sizes;
    for (MosSizeRec* r = w->sizes; r != nullptr; r = r->next) {
      // Exact comparison, without tolerance, on the product W*M: W = 5e-6 with M = 2 finds the
      // record of W = 10e-6 with M = 1.
      if (r->length == d->l && r->width == width) {
        found = r;
        break;
      }
      tail = &r->next;
    }
    if (found == nullptr) {
      // 3. A new record at the end of the list.
      owned.push_back(std::make_unique<MosSizeRec>());
      found = owned.back().get();
      found->length = d->l;
      found->width = width;
      *tail = found;
      // Runs once per record, so size errors and warnings appear once for a size and not for each
      // device sharing it.
      MosSizeSetup(d, model, found);
    }
    // A borrowed pointer, valid until the next call for the same model.
    d->size = found;
  }
}
