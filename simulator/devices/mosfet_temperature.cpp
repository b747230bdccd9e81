// The MOSFET temperature update: moves the classical model values (levels 1
// to 4) from the present temperature to the next one in the model's work
// area, or brings the LEVEL=7 size records to the new temperature.
#include <algorithm>
#include <cmath>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/devices/mosfet.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

namespace {

// Thermal voltage kT/q in volts for t in kelvin, about 0.0259 V at 300 K.
double Vt(double t) { return t * kBoltzmann / kElectronCharge; }
// Silicon band gap in eV, shrinking as t rises: at 300 K, 1.16 - 63.18/1408 is about 1.115.
double Eg(double t) { return 1.16 - 7.02e-4 * t * t / (t + 1108.0); }
// The temperature part of a junction potential.
double P(double t) { return -Vt(t) * (3.0 * std::log(t / kTrefK) + Eg(kTrefK) / Vt(kTrefK) - Eg(t) / Vt(t)); }
// P is 0 at kTrefK, so the first part takes v from t0 back to its value at kTrefK and the rest
// carries that value on to t1. With t0 equal to t1 the result is v again, apart from rounding.
double MovePotential(double v, double t0, double t1) { return (t1 / kTrefK) * (v - P(t0)) / (t0 / kTrefK) + P(t1); }

// Gives an empty string when a link is null, so the %s of the error messages has text to print.
const char* ModelNameOf(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

// Works in place: v must hold the values for t0 on entry and holds those for t1 on return. The
// steps feed each other, so their order matters.
void ClassicUpdate(ModelRec* model, MosModelWork* w, double t0, double t1) {
  float* v = w->v;
  const double pol = w->pol;
  // 1. Mobilities.
  const double r = std::pow(t1 / t0, 1.5);
  // From 300 K to 400 K, r is (4/3)^1.5, about 1.54, so a KP of 2e-5 drops to about 1.3e-5.
  for (int k : {kMpMUZ, kMpMUS, kMpX3MS, kMpKP}) v[k] = static_cast<float>(v[k] / r);
  w->uo = static_cast<float>(w->uo / r);
  // 2 to 4. Surface potential, built-in voltage and threshold.
  const double phiOld = v[kMpPHI];
  const double phi = MovePotential(phiOld, t0, t1);
  v[kMpPHI] = static_cast<float>(phi);
  // Swaps the old half of PHI for the new one and adds half the change in band gap. It needs
  // phiOld because PHI is already overwritten, and VTO below needs the new vbi.
  w->vbi = w->vbi - pol * phiOld / 2.0 + (Eg(t0) - Eg(t1)) / 2.0 + pol * v[kMpPHI] / 2.0;
  // The clamp keeps a negative PHI out of the square root, so VTO stays a number until step 9
  // reports the model.
  v[kMpVTO] = static_cast<float>(w->vbi + pol * v[kMpGAMMA] * std::sqrt(std::max(static_cast<double>(v[kMpPHI]), 0.0)));
  // 5. Saturation currents.
  const double f = std::exp(Eg(t0) / Vt(t0) - Eg(t1) / Vt(t1));
  for (int k : {kMpIS, kMpJS, kMpJSSW}) v[k] = static_cast<float>(v[k] * f);
  // 6. Side-wall potential.
  v[kMpPBSW] = static_cast<float>(MovePotential(v[kMpPBSW], t0, t1));
  // 7. PB and the junction capacitances (the side wall follows PB).
  const double pb = v[kMpPB];
  const double pbo = (pb - P(t0)) / (t0 / kTrefK);
  // The capacitances go through kTrefK: dividing by 1 + mj*g1 undoes the move to t0, and g2 then
  // applies the move to t1. At t0 = kTrefK, pbo equals pb and g1 is 0.
  const double g1 = 4e-4 * (t0 - kTrefK) - (pb - pbo) / pbo;
  const double mj = v[kMpMJ], mjsw = v[kMpMJSW];
  for (int k : {kMpCBD, kMpCBS, kMpCJ}) v[k] = static_cast<float>(v[k] / (1.0 + mj * g1));
  v[kMpCJSW] = static_cast<float>(v[kMpCJSW] / (1.0 + mjsw * g1));
  // PB changes between the two halves: g1 was formed from the old value, and g2 reads the new one.
  v[kMpPB] = static_cast<float>((t1 / kTrefK) * pbo + P(t1));
  const double g2 = 4e-4 * (t1 - kTrefK) - (v[kMpPB] - pbo) / pbo;
  for (int k : {kMpCBD, kMpCBS, kMpCJ}) v[k] = static_cast<float>(v[k] * (1.0 + mj * g2));
  v[kMpCJSW] = static_cast<float>(v[kMpCJSW] * (1.0 + mjsw * g2));
  // 8. Report.
  TmpModReport("VTO", v[kMpVTO]);
  TmpModReport("PHI", v[kMpPHI]);
  TmpModReport("PB", v[kMpPB]);
  TmpModReport("IS(JS)", std::max(v[kMpIS], v[kMpJS]));
  TmpModReport("KP", v[kMpKP]);
  TmpModReport("UO", static_cast<double>(w->uo) * 1e4);
  TmpModEndReport();
  // 9. Impossible values stay as computed; the run is marked to stop.
  if (v[kMpPHI] < 0.0f) {
    SendMessageHelpID("tmpupd", __LINE__, 151);
    SimError(SE_STOP, "Model %s has negative PHI\n", ModelNameOf(model));
  }
  if (v[kMpPB] < 0.0f) {
    SendMessageHelpID("tmpupd", __LINE__, 148);
    SimError(SE_STOP, "Model %s has negative PB\n", ModelNameOf(model));
  }
}

// UA, UB and UC build up from call to call, so t0 must be the temperature they now stand at. The
// other results are rebuilt from unchanged inputs and the ratio to tnom, so repeated calls do not
// compound them.
void Level7Update(ModelRec* /*model*/, MosModelWork* w, double t0, double t1, double tnom) {
  const double ratio = t1 / tnom;
  w->tnomK = static_cast<float>(tnom);
  for (MosSizeRec* s = w->sizes; s != nullptr; s = s->next) {
    // With tnom 300, moves 300 to 350 and 350 to 400 add ua1/6 each, the same ua1/3 as a single
    // move.
    s->ua += s->ua1 * (t1 - t0) / tnom;
    s->ub += s->ub1 * (t1 - t0) / tnom;
    s->uc += s->uc1 * (t1 - t0) / tnom;
    s->u0temp = s->u0 * std::pow(ratio, s->ute);
    s->vsattemp = s->vsat - s->at * (ratio - 1.0);
    s->rds0 = (s->rdsw + s->prt * (ratio - 1.0)) * std::pow(1e-6 / s->weff, s->wr);
    w->v[kMpVTM] = static_cast<float>(Vt(t1));
    TmpModReport("UA", s->ua);
    TmpModReport("UB", s->ub);
    TmpModReport("UC", s->uc);
    TmpModReport("VBX", s->vbx);
    TmpModReport("GAMMA1", s->gamma1);
    TmpModReport("K1", s->k1);
    TmpModReport("K2", s->k2);
    TmpModReport("VTH0", s->vth0);
    TmpModEndReport();
  }
}

}  // namespace

void MosTempUpdate(ModelRec* model, double fromK, double toK, double tnomK) {
  MosModelWork* w = MosWork(model);
  // The temperatures are divisors and go into a logarithm, so zero or negative ones leave the
  // model untouched.
  if (w == nullptr || fromK <= 0.0 || toK <= 0.0) return;
  const float level = w->v[kMpLEVEL];
  if (level == 6.0f) return;
  if (level == 7.0f) {
    Level7Update(model, w, fromK, toK, tnomK);
    return;
  }
  ClassicUpdate(model, w, fromK, toK);
}
