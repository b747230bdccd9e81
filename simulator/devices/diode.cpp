// The junction diode (device letter D).
#include "simulator/analyses/ac_load.h"
#include "simulator/analyses/sensitivity.h"
#include "simulator/devices/diode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/limiting.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/devices/load.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/devices/noise_sources.h"
#include "simulator/util/physical_constants.h"
#include "simulator/output/operating_point_report.h"
#include "simulator/output/device_currents.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/output/circuit_listing.h"
#include "simulator/devices/device_routines.h"

// Names, cells and defaults; the '*' rows are always listed. The two end rows
// carry the record sizes as floats (exact at these magnitudes).
constexpr ModelParamDesc kDiodeParams[] = {
    {"LEVEL", kDioLEVEL, 1.0f, kModelParamNumber},
    {"*IS", kDioIS, 1e-14f, kModelParamNumber},
    {"N", kDioN, 1.0f, kModelParamNumber},
    {"ISR", kDioISR, 0.0f, kModelParamNumber},
    {"NR", kDioNR, 2.0f, kModelParamNumber},
    {"IKF", kDioIKF, 0.0f, kModelParamNumber},
    {"BV", kDioBV, 0.0f, kModelParamNumber},
    {"IBV", kDioIBV, 1e-10f, kModelParamNumber},
    {"NBV", kDioNBV, 1.0f, kModelParamNumber},
    {"IBVL", kDioIBVL, 0.0f, kModelParamNumber},
    {"NBVL", kDioNBVL, 1.0f, kModelParamNumber},
    {"RS", kDioRS, 0.0f, kModelParamNumber},
    {"TT", kDioTT, 0.0f, kModelParamNumber},
    {"CJO", kDioCJO, 0.0f, kModelParamNumber},
    {"VJ", kDioVJ, 1.0f, kModelParamNumber},
    {"M", kDioM, 0.5f, kModelParamNumber},
    {"FC", kDioFC, 0.5f, kModelParamNumber},
    {"EG", kDioEG, 1.11f, kModelParamNumber},
    {"XTI", kDioXTI, 3.0f, kModelParamNumber},
    {"TBV1", kDioTBV1, 0.0f, kModelParamNumber},
    {"TBV2", kDioTBV2, 0.0f, kModelParamNumber},
    {"TIKF", kDioTIKF, 0.0f, kModelParamNumber},
    {"TRS1", kDioTRS1, 0.0f, kModelParamNumber},
    {"TRS2", kDioTRS2, 0.0f, kModelParamNumber},
    {"KF", kDioKF, 0.0f, kModelParamNumber},
    {"AF", kDioAF, 1.0f, kModelParamNumber},
    {nullptr, -1, static_cast<float>(kDiodeModelBytes), kModelParamNumber},
    {nullptr, -1, static_cast<float>(sizeof(DiodeDevice)), kModelParamNumber},
};
// The 2 stands for the two end rows that carry the record sizes. The table has 26 named
// parameters, so 28 rows in all; adding a parameter means adding its cell index and raising the
// count, or the working values behind the cells would be looked for at the wrong place.
static_assert(sizeof(kDiodeParams) / sizeof(kDiodeParams[0]) == kDiodeParamCount + 2);
// DiodeLoad passes this size to Update_SV for its history slots, so a new state field changes the
// room each diode takes there and has to be allowed for in this number.
static_assert(sizeof(DiodeState) == 24);

namespace {

// Enters the critical voltage, the point where the exponential curve bends most sharply; Newton
// steps beyond it have to be limited.
constexpr double kSqrt2 = 1.4142135623730951;

// Gives an empty string when the model, its symbol or the name is null, so the result can be
// passed to a %s in a message without a test.
const char* ModelNameOf(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

// The cast relies on the common DeviceRec head being the first thing in DiodeDevice; keep
// line.head at its start.
DiodeDevice* Dev(DeviceRec* d) { return reinterpret_cast<DiodeDevice*>(d); }

// The device's model: the one bound by the fix-ups (a later binding, such
// as a device's private Monte Carlo variant, wins), kept in the record.
ModelRec* ModelOf(DiodeDevice* d) { return KeptWorkingModel(&d->line.head, &d->model, &d->modelGeneration); }

// Critical voltage of a junction with thermal voltage vte and saturation
// current is.
double CriticalVoltage(double vte, double is) { return vte * std::log(vte / (kSqrt2 * is)); }

// The area factor multiplies the currents, capacitance and series conductance of the model. It is
// applied at each use and not stored in the model's values, since devices with different areas can
// share one model.
double DeviceArea(const DiodeDevice* d) {
  const double a = d->line.area.value;
  return a == NOT_GIVEN ? 1.0 : a;
}

}  // namespace

// Callers must test the result for null before using it. The values found here are the ones moved
// to temperature, unlike the cells that DiodeParamValue reads.
DiodeModelWork* DiodeWork(ModelRec* model) {
  return static_cast<DiodeModelWork*>(KindWorkArea(model, kDiodeParams, kDiodeParamCount, kDiodeModelBytes));
}

// Reads the cell, which DiodeTempUpdate does not change. For IS, ISR, IKF, BV, CJO, VJ and RS the
// load has to use the work area instead, or it would get the nominal value at every temperature.
double DiodeParamValue(const ModelRec* model, int param) {
  return KindParamValue(model, kDiodeParams, kDiodeParamCount, param);
}

// --- model check ----------------------------------------------------------------------

void DiodeCheckModel(ModelRec* model) {
  // Fills the work area that all later steps read: DiodeMakeNodes looks at gs, and DiodeTempUpdate
  // moves the values on from nominal. The check therefore has to come before both.
  DiodeModelWork* w = DiodeWork(model);
  if (w == nullptr) return;
  const auto p = [model](int k) { return DiodeParamValue(model, k); };
  // Every working value starts again from the cells: the check runs again
  // after Monte Carlo or a sweep changed them, with the model at nominal.
  w->is = p(kDioIS);
  w->isr = p(kDioISR);
  w->ikf = p(kDioIKF);
  w->bv = p(kDioBV);
  w->cjo = p(kDioCJO);
  w->vj = p(kDioVJ);
  // The lower bounds apply to the working copies only; the cells keep what was written, so AF=0 is
  // still 0 in the cell while the noise uses 0.1.
  w->af = p(kDioAF) < 0.1 ? 0.1 : p(kDioAF);
  w->eg = p(kDioEG) < 0.1 ? 0.1 : p(kDioEG);
  // Keeping FC below 1 keeps 1 - fc above zero. It is the argument of the logarithm and of the
  // powers below, and f2, made from it, is a divisor in the load.
  w->fc = p(kDioFC) > 0.9999 ? 0.9999 : p(kDioFC);
  const double rs = p(kDioRS);
  // Stored as a conductance, with 0 standing for no series resistance instead of an infinite
  // value. DiodeMakeNodes decides from this 0 whether an inner node is needed.
  w->gs = rs != 0.0 ? 1.0 / rs : 0.0;
  // Written as a negated comparison so that a VJ that is not a number is reported too.
  if (!(w->vj > 0.0)) {
    SendMessageHelpID("DEMODCHK", __LINE__, 195);
    SimError(0, "VJ must be greater than zero for model %s", ModelNameOf(model));
  }
  const double m = p(kDioM);
  const double fc = w->fc;
  w->fcvj = w->vj * fc;
  // M = 1 makes the divisor 1 - m zero, so the integral is taken in its logarithmic form. f1 is
  // the charge at fcvj for a unit of zero-bias capacitance; with VJ=1, M=0.5 and FC=0.5 it is (1 -
  // 0.7071)/0.5 = 0.586.
  if (m == 1.0)
    w->f1 = w->vj * -std::log(1.0 - fc);
  else
    w->f1 = w->vj * (1.0 - std::pow(1.0 - fc, 1.0 - m)) / (1.0 - m);
  // f2 and f3 make the linear capacitance meet the power law at fcvj. With FC=0.5 and M=0.5, f2 is
  // 0.3536 and f3 is 0.25, so the capacitance there is (0.25 + 0.25)/0.3536 = 1.414 times CJO, the
  // same as 0.5 to the power -0.5.
  w->f2 = std::pow(1.0 - fc, 1.0 + m);
  w->f3 = 1.0 - fc * (1.0 + m);
  const double tnomK = ModTempGetTnom_C(model, GetTNOM()) + kZeroCelsiusK;
  const double nvt = p(kDioN) * kBoltzmannOverQ * tnomK;
  // With the default IS and N at 27 degrees C, this is 0.02585 times the logarithm of
  // 0.02585/1.414e-14, about 0.73 V.
  w->vcrit = CriticalVoltage(nvt, w->is);
  // A very large IS makes the logarithm negative; the starting voltage and limit are then taken as
  // 0.
  if (w->vcrit < 0.0) w->vcrit = 0.0;
}

// --- nodes and matrix -------------------------------------------------------------------

void DiodeMakeNodes(DeviceRec* device) {
  // Has to run before the matrix routines, which read anodeInt. With no series resistance the
  // inner anode is the outer one, so the rest of the code needs no special case for its node
  // numbers.
  DiodeDevice* d = Dev(device);
  const DiodeModelWork* w = DiodeWork(ModelOf(d));
  // A negative series resistance is a resistance too: only zero merges.
  d->anodeInt = (w != nullptr && w->gs != 0.0) ? IncrementNodeCount() : d->line.nodes[0];
}

// Reserves the cells that DiodeMatrixPointers fetches later, so the two lists must stay alike.
// There is no entry between A and K, since the junction connects K to the inner anode. The &&
// stops at the first failure and gives 0.
int DiodeReserveMatrix(DeviceRec* device) {
  const DiodeDevice* d = Dev(device);
  const int a = d->line.nodes[0], k = d->line.nodes[1], ai = d->anodeInt;
  return Reserve(a, a) && Reserve(a, ai) && Reserve(k, k) && Reserve(k, ai) && Reserve(ai, a) &&
         Reserve(ai, k) && Reserve(ai, ai);
}

int DiodeMatrixPointers(DeviceRec* device) {
  DiodeDevice* d = Dev(device);
  // Called for its effect: it brings d->model up to date, which the sensitivity and
  // operating-point routines read directly.
  ModelOf(d);
  const int a = d->line.nodes[0], k = d->line.nodes[1], ai = d->anodeInt;
  // Column 0 selects the right-hand side. Only K and the inner anode have one, because the series
  // resistance is linear and feeds no equivalent current into A.
  return IndxCl(&d->cAA, a, a) && IndxCl(&d->cAAi, a, ai) && IndxCl(&d->cKK, k, k) && IndxCl(&d->cKAi, k, ai) &&
         IndxCl(&d->cAiA, ai, a) && IndxCl(&d->cAiK, ai, k) && IndxCl(&d->cAiAi, ai, ai) &&
         IndxCl(&d->rhsK, k, 0) && IndxCl(&d->rhsAi, ai, 0);
}

// --- temperature ------------------------------------------------------------------------

void DiodeTempUpdate(ModelRec* model, double fromK, double toK, double tnomK) {
  // Moves the working values from fromK to toK in place, so fromK must be the temperature they are
  // at now; a wrong one, or a repeated call, would scale them twice. The cells supply only the
  // coefficients.
  DiodeModelWork* w = DiodeWork(model);
  if (w == nullptr) return;
  const auto p = [model](int k) { return DiodeParamValue(model, k); };
  const double t1 = fromK, t2 = toK;
  const double n = p(kDioN), xti = p(kDioXTI);
  w->is = TempSatCurrent(w->is, t1, t2, n, xti, w->eg);
  w->isr = TempSatCurrent(w->isr, t1, t2, p(kDioNR), xti, w->eg);
  // The conductance follows the inverse of the resistance's polynomial.
  w->gs = TempPolynomial(w->gs, t2, t1, tnomK, p(kDioTRS1), p(kDioTRS2));
  w->ikf = TempPolynomial(w->ikf, t1, t2, tnomK, p(kDioTIKF), 0.0);
  w->bv = TempPolynomial(w->bv, t1, t2, tnomK, p(kDioTBV1), p(kDioTBV2));
  // Kept because the capacitance and the scaling of fcvj and f1 need the potential before and
  // after the move; w->vj is overwritten only once both values have been used.
  const double vjOld = w->vj;
  double pbo = 0.0;
  const double vjNew = TempJunctionPotential(vjOld, t1, t2, &pbo);
  w->cjo = TempJunctionCap(w->cjo, p(kDioM), t1, t2, vjOld, vjNew, pbo);
  w->vj = vjNew;
  // FCVJ and F1 are proportional to VJ (a zero VJ, already reported, has
  // nothing to scale).
  if (vjOld != 0.0) {
    // If VJ falls from 1.0 to 0.9 with FC=0.5, fcvj goes from 0.5 to 0.45. f2 and f3 depend on FC
    // and M alone and stay as they are.
    w->fcvj *= vjNew / vjOld;
    w->f1 *= vjNew / vjOld;
  }
  const double nvt2 = n * ThermalVoltage(t2);
  // Depends on the saturation current already moved to the new temperature, so it has to follow
  // the update of w->is.
  w->vcrit = CriticalVoltage(nvt2, w->is);

  TmpModReport("IS", w->is);
  TmpModReport("VJ", w->vj);
  TmpModReport("CJO", w->cjo);
  // Reported as a resistance again, with a zero conductance shown as RS = 0 to avoid the division.
  TmpModReport("RS", w->gs != 0.0 ? 1.0 / w->gs : 0.0);
  TmpModReport("IKF", w->ikf);
  TmpModReport("BV", w->bv != 0.0 ? w->bv : NOT_GIVEN);
  TmpModEndReport();

  // Tested after the report is complete, so the values of a failing model are listed before the
  // error is raised.
  if (w->vj < 0.0) {
    SendMessageHelpID("tmpupd", __LINE__, 146);
    SimError(SE_STOP, "Model %s has negative VJ\n", ModelNameOf(model));
  }
  if (w->cjo < 0.0) {
    SendMessageHelpID("tmpupd", __LINE__, 147);
    SimError(SE_STOP, "Model %s has negative CJO\n", ModelNameOf(model));
  }
}

// --- load ---------------------------------------------------------------------------------

namespace {

// The breakdown limiting of one knee: the reverse voltage vr against vrOld
// with emission coefficient nb and knee current ib.
double LimitKnee(double vr, double vrOld, double vt, double nb, double ib, bool* limited) {
  // Breakdown is treated as a forward junction in the mirrored voltage vr, so the ordinary
  // junction limiting serves for it, with the knee current in the role of the saturation current.
  const double vte = nb * vt;
  double vcrit = CriticalVoltage(vte, ib);
  if (vcrit < 0.0) vcrit = 0.0;
  return JunctionLimit(vr, vrOld, vte, vcrit, limited);
}

}  // namespace

// Evaluates the junction at one voltage and stamps its linear equivalent. The voltage is chosen
// and limited first, then id and gd are built up term by term, each keeping gd the derivative of
// id. The result is 1 when the iteration has not converged, otherwise 0.
int DiodeLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK) {
  DiodeDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const DiodeModelWork* w = DiodeWork(model);
  // Nothing can be stamped without a diode model or before the matrix cells have been fetched;
  // such a device counts as converged.
  if (w == nullptr || d->cKK == nullptr) return 0;
  const auto p = [model](int k) { return DiodeParamValue(model, k); };

  const double vt = tempK * kBoltzmannOverQ;
  const double area = DeviceArea(d);
  const int k = d->line.nodes[1], ai = d->anodeInt;
  void* slots[4];
  // s0 is the point being computed, s1 and s2 the two before it. The load writes to s0, and to the
  // older ones only at LOAD_TRAN_INIT.
  Update_SV(slots, d->state, static_cast<int>(sizeof(DiodeState)));
  DiodeState* s0 = static_cast<DiodeState*>(slots[0]);
  DiodeState* s1 = static_cast<DiodeState*>(slots[1]);
  DiodeState* s2 = static_cast<DiodeState*>(slots[2]);
  const bool nosolvBias = analysisType == SOLVE_TRAN_BIAS && GetNOSOLV() != 0;

  // 1. The junction voltage.
  double vd = 0.0;
  bool iterating = false;
  double idhat = 0.0;
  bool limited = false;
  if (iterMode == LOAD_SMALL_SIGNAL) {
    vd = Voltage(ai) - Voltage(k);
  } else if (iterMode == LOAD_TRAN_INIT) {
    vd = s1->vd;
  } else if (iterMode == LOAD_FIX && d->line.off) {
    vd = 0.0;
  } else if (iterMode == LOAD_JUNCTION) {
    if (nosolvBias) {
      const double ic = d->line.ic[0].value;
      vd = ic == NOT_GIVEN ? 0.0 : ic;
    } else {
      // Starting at the critical voltage puts a diode that is not OFF on the steep part of its
      // curve, so the first linear equivalent already conducts.
      vd = d->line.off ? 0.0 : w->vcrit;
    }
  } else {
    iterating = true;
    if (iterMode == LOAD_PREDICT) {
      // Extends the line through the last two points: with s2 at 0.58 V, s1 at 0.60 V, an old step
      // of 1 ns and a new one of 2 ns, the guess is 0.64 V. s0 is then filled from s1, so that
      // limiting measures from the last point.
      const double h1 = GetDELTAOLD();
      // A first step has no previous step to extrapolate from.
      vd = h1 != 0.0 ? s1->vd + GetDELTA() * (s1->vd - s2->vd) / h1 : s1->vd;
      *s0 = *s1;
    } else {
      vd = Voltage(ai) - Voltage(k);
    }
    // 2. Bypass: nothing moved since the last evaluation.
    const double delvd = vd - s0->vd;
    // The current the previous linear equivalent predicts at the new voltage. It serves the bypass
    // here and the convergence test at the end, and is therefore taken before limiting changes vd.
    idhat = d->id + d->gd * delvd;
    // Never at the first load of a time point: it writes that point's state.
    if (fullLoad == 0 && iterMode != LOAD_PREDICT &&
        std::fabs(idhat - d->id) < CurrentTOL(idhat, d->id) && std::fabs(delvd) < VoltageTOL(vd, s0->vd))
      return 0;
    // 3. Limiting.
    const double nbv = p(kDioNBV), nbvl = p(kDioNBVL);
    // Breakdown limiting takes over within ten thermal voltages of -BV. With BV=5, NBV and NBVL 1
    // and vt 0.02585 the border is -4.74 V; at vd = -5.1 the mirrored voltage vr is 0.1.
    if (w->bv != 0.0 && vd < 10.0 * std::max(nbv, nbvl) * vt - w->bv) {
      const double vrOld = -(s0->vd + w->bv);
      const double vr = -(vd + w->bv);
      bool lim1 = false;
      double vrNew = LimitKnee(vr, vrOld, vt, nbv, p(kDioIBV), &lim1);
      const double ibvl = p(kDioIBVL);
      if (ibvl > 0.0) {
        bool lim2 = false;
        const double vr2 = LimitKnee(vr, vrOld, vt, nbvl, ibvl, &lim2);
        // Both knees see the same step, and the smaller change from the old voltage is kept so
        // that neither exponential runs away.
        if (std::fabs(vr2 - vrOld) < std::fabs(vrNew - vrOld)) vrNew = vr2;
        limited = lim1 || lim2;
      } else {
        limited = lim1;
      }
      vd = -(vrNew + w->bv);
    } else {
      vd = JunctionLimit(vd, s0->vd, p(kDioN) * vt, w->vcrit, &limited);
    }
  }

  // 4. The ideal exponential.
  const double nvt = p(kDioN) * vt;
  const double isA = w->is * area;
  double id, gd;
  // Here the exponential is below 4.6e-5 and is dropped; the current stays at -isA with zero
  // slope.
  if (vd < -10.0 * nvt) {
    id = -isA;
    gd = 0.0;
  } else {
    const double e = Expn(vd / nvt);
    id = isA * (e - 1.0);
    gd = isA * e / nvt;
  }

  // 5. Breakdown, faded out towards zero bias.
  if (w->bv != 0.0 && vd <= -1e-30) {
    const double vr = -(vd + w->bv);
    const double nbvt = p(kDioNBV) * vt;
    double ib = 0.0, gb = 0.0;
    // Below -35 thermal voltages the term is under 1e-15 of IBV and is left at zero.
    if (vr >= -35.0 * nbvt) {
      ib = p(kDioIBV) * area * Expn(vr / nbvt);
      gb = ib / nbvt;
    }
    const double ibvl = p(kDioIBVL);
    const double nbvlt = p(kDioNBVL) * vt;
    if (ibvl != 0.0 && vr >= -35.0 * nbvlt) {
      const double t = ibvl * area * Expn(vr / nbvlt);
      ib += t;
      gb += t / nbvlt;
    }
    // The factor s rises from 0 at zero bias to 1 at vd = -10 vt, with zero slope at both ends, so
    // the breakdown current leaves no step or kink. Halfway, at x = -0.5, s is 0.5.
    const double x = vd / (10.0 * vt);
    if (x > -1.0) {
      const double s = (2.0 * x + 3.0) * x * x;
      // The product rule needs ib before it is multiplied by s, so this line must come first.
      // Dividing by vd is possible because the block requires vd <= -1e-30.
      gb = gb * s - 6.0 * x * x * (x + 1.0) * ib / vd;
      ib *= s;
    }
    id -= ib;
    gd += gb;
  }

  // 6. High-level injection (forward current only).
  if (w->ikf != 0.0 && id > 0.0) {
    // The current is multiplied by the square root of f, and gd by the matching derivative. At id
    // equal to the knee, f is 0.5, so id is scaled by 0.707 and gd by 0.530.
    const double knee = w->ikf * area;
    const double f = knee / (knee + id);
    const double sf = std::sqrt(f);
    id *= sf;
    gd *= sf * (1.0 + f) / 2.0;
  }

  // 7. Recombination current, or GMIN across the junction.
  const double isr = w->isr;
  // GMIN gives the junction a small slope when there is no recombination term. It is added after
  // the injection factor and so is not reduced by it.
  if (isr == 0.0) {
    const double gmin = GetGMIN();
    gd += gmin;
    id += gmin * vd;
  } else {
    const double m = p(kDioM);
    const double nrvt = p(kDioNR) * vt;
    const double t = 1.0 - vd / w->vj;
    // The added 0.005 keeps j positive when vd reaches VJ, where t is zero; otherwise dk would
    // divide by zero.
    const double j = t * t + 0.005;
    const double kr = isr * area * std::pow(j, m / 2.0);
    const double dk = m * t / (w->vj * j);  // -(dKR/dVD) / KR
    if (vd < -10.0 * nrvt) {
      id -= kr;
      gd += kr * dk;
    } else {
      const double er = Expn(vd / nrvt);
      id += kr * (er - 1.0);
      gd += kr * (er / nrvt - (er - 1.0) * dk);
    }
  }

  // 8. Charge: depletion and diffusion.
  if (analysisType == SOLVE_TRAN_POINT || iterMode == LOAD_SMALL_SIGNAL || nosolvBias) {
    const double cz = w->cjo * area;
    const double vj = w->vj;
    const double m = p(kDioM);
    if (vj == 0.0) {
      SendMessageHelpID("DEMODCHK", __LINE__, 0);
      SimError(SE_ABORT | SE_INTERNAL, "PNJCHG:  divide by zero in %s", device->name ? device->name : "");
    }
    double q, cap;
    // Below fcvj the argument 1 - vd/vj stays above 1 - FC, so the root, power and logarithm are
    // defined.
    if (vd < w->fcvj) {
      const double arg = 1.0 - vd / vj;
      const double sarg = m == 0.5 ? 1.0 / std::sqrt(arg) : std::pow(arg, -m);
      q = m == 1.0 ? vj * cz * -std::log(arg) : vj * cz * (1.0 - arg * sarg) / (1.0 - m);
      cap = cz * sarg;
    } else {
      const double fcvj = w->fcvj;
      q = cz * (w->f1 + (w->f3 * (vd - fcvj) + m / (2.0 * vj) * (vd * vd - fcvj * fcvj)) / w->f2);
      cap = cz * (w->f3 + m * vd / vj) / w->f2;
    }
    const double tt = p(kDioTT);
    // The diffusion charge uses the DC current and slope, so this must come before the charging
    // current is added to id and gd.
    q += tt * id;
    cap += tt * gd;
    s0->q = q;
    s0->iq = 0.0;
    if (iterMode == LOAD_SMALL_SIGNAL) {
      d->cap = cap;
    } else {
      // With three equal charges in the history the first transient load sees no change of charge
      // left over from before the start.
      if (iterMode == LOAD_TRAN_INIT) {
        s1->q = s0->q;
        s2->q = s0->q;
      }
      s0->iq = DcurDt(s0->q, s1->q, s2->q, s1->iq);
      // From here id and gd include the charging current and its equivalent conductance. A
      // small-signal load skips this, so the values it stores are purely resistive.
      gd += GEq(cap);
      id += s0->iq;
      if (iterMode == LOAD_TRAN_INIT) s1->iq = s0->iq;
    }
  }

  // 9. Convergence of an iteration.
  int notConverged = 0;
  // A limited voltage is not the one the solver found, so it needs another pass even if the
  // currents agree.
  if (iterating && (limited || std::fabs(idhat - id) > CurrentTOL(idhat, id))) notConverged = 1;

  // 10. Stamps.
  const double gs = w->gs * area;
  // The junction becomes gd in parallel with a source: 1 mA at 0.65 V with gd = 0.0387 gives ieq =
  // 0.001 - 0.02516 = -0.02416. It enters K with this sign and the inner anode with the opposite
  // one.
  const double ieq = id - gd * vd;
  *d->rhsK = ieq;
  *d->rhsAi = -ieq;
  *d->cKK = gd;
  *d->cAiK = -gd;
  *d->cKAi = -gd;
  *d->cAiAi = gs + gd;
  // These cells depend on the series conductance alone and not on the voltage, so iterations
  // without a full load leave them as they are.
  if (fullLoad == 1) {
    *d->cAA = gs;
    *d->cAiA = -gs;
    *d->cAAi = -gs;
  }

  // 11. What the next load starts from.
  s0->vd = vd;
  // Kept as the reference for idhat at the next load. In a transient both values include the
  // charging part, as does the current DiodeCurrent reports.
  d->id = id;
  d->gd = gd;
  return notConverged;
}

// --- small signal ---------------------------------------------------------------------------

void DiodeAcLoad(DeviceRec* device, double omega) {
  // Uses the gd and cap that the last LOAD_SMALL_SIGNAL load stored, so that load must come first.
  // The reactive part belongs to the junction; the series resistance is purely real.
  DiodeDevice* d = Dev(device);
  const DiodeModelWork* w = DiodeWork(ModelOf(d));
  if (w == nullptr || d->cKK == nullptr) return;
  const auto set = AcAssign;
  const double gs = w->gs * DeviceArea(d);
  const double gd = d->gd;
  const double xc = omega * d->cap;
  set(d->cKK, gd, xc);
  set(d->cAiK, -gd, -xc);
  set(d->cKAi, -gd, -xc);
  set(d->cAA, gs, 0.0);
  set(d->cAiA, -gs, 0.0);
  set(d->cAAi, -gs, 0.0);
  set(d->cAiAi, gs + gd, xc);
}

// --- noise (added with the noise analysis) ------------------------------------------------
// Each source is a current between two nodes, referred to the output through
// the adjoint solution that Voltage/VoltageI hold during the noise analysis:
// thermal noise of RS between A and A', shot and flicker noise of the
// junction current between A' and K. Outputs: RS, ID, FN, then the total.
void DiodeNoise(DeviceRec* device, double tempK, double freqHz, double* total,
                double* const sources[kDevNoiseSources]) {
  DiodeDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const DiodeModelWork* w = DiodeWork(model);
  if (w == nullptr || total == nullptr) return;
  const int a = d->line.nodes[0];
  const int k = d->line.nodes[1];
  const int ai = d->anodeInt;
  const double ia = NoiseCurrent(d->id);
  const double rs = ResistorNoise(tempK, w->gs, DeviceArea(d), AdjointGain(a, ai));
  const double shot = ShotNoise(ia, AdjointGain(ai, k));
  const double flicker = FlickerNoise(DiodeParamValue(model, kDioKF), ia, w->af, freqHz, AdjointGain(ai, k));
  // A caller that wants only the total may pass null for single sources. The slots follow the
  // label order of kDiodeNoiseLayout.
  if (sources[0] != nullptr) *sources[0] = rs;
  if (sources[1] != nullptr) *sources[1] = shot;
  if (sources[2] != nullptr) *sources[2] = flicker;
  *total = rs + flicker + shot;
}

int DiodeInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) {
  auto* x = reinterpret_cast<DiodeRec*>(device);
  *off = x->off;
  // The initial voltage is tied to the outer terminals A and K, and the result counts this one
  // cell.
  out[0] = {&x->ic[0], x->nodes[0], x->nodes[1], 0};
  return 1;
}

// The 4 covers the three sources and the total; the null labels fill the unused source places.
const NoiseLayout kDiodeNoiseLayout = {4, "\n\n\n **** DIODE SQUARED NOISE VOLTAGES", "\n\n\n\n      ",
    {"\n RS     ", "\n ID     ", "\n FN     ", nullptr, nullptr, nullptr}, "\n TOTAL  ", "NRS NSID NFID NTOT "};

void DiodeSensitivity(DeviceRec* device, double circuitK) {
  auto* d = reinterpret_cast<DiodeDevice*>(device);
  ToOutFile("%s\n", (device->name != nullptr ? device->name : ""));
  // Takes the model kept in the record and, when none was kept, the one named on the device line.
  ModelRec* model = d->model;
  if (model == nullptr && device->model != nullptr) model = static_cast<ModelRec*>(device->model->value);
  const DiodeModelWork* w = DiodeWork(model);
  const double area = d->line.area.value == NOT_GIVEN ? 1.0 : d->line.area.value;
  const int a = d->line.nodes[0], k = d->line.nodes[1], ai = d->anodeInt;

  ToOutFile("SERIES RESISTANCE\n");
  SensConductanceRow("RS", w != nullptr ? w->gs * area : 0.0, a, ai);

  ToOutFile("INTRINSIC PARAMETERS\n");
  const double is = (w != nullptr ? w->is : DiodeParamValue(model, kDioIS)) * area;
  const double n = DiodeParamValue(model, kDioN);
  const double vt = kBoltzmann * ModTempKelvin(model, circuitK) / kElectronCharge;
  // The junction voltage in units of n·vt; it is set to 0 when N is 0, as is the row for N below.
  const double v = n != 0.0 ? (SensBias(ai) - SensBias(k)) / (n * vt) : 0.0;
  const double ev = Expn(v);
  const double adj = SensAdjoint(ai) - SensAdjoint(k);
  // Each sensitivity is the adjoint voltage across the junction times the derivative of the
  // current: e^v - 1 for IS, and -(is/n)·v·e^v for N.
  SensParamRow("IS", is, adj * (ev - 1.0));
  SensParamRow("N", n, n != 0.0 ? -ev * adj * (is / n) * v : 0.0);
}

double DiodeCurrent(const DeviceRec* device) { return reinterpret_cast<const DiodeDevice*>(device)->id; }

void DiodeAcCurrent(const DeviceRec* device, double omega, double out[2]) {
  const auto* d = reinterpret_cast<const DiodeDevice*>(device);
  const int a = d->anodeInt, k = d->line.nodes[1];
  // Taken from the inner anode, so the drop across the series resistance is left out of the
  // junction voltage.
  const AcComplex v = csub(Voltage(a), VoltageI(a), Voltage(k), VoltageI(k));
  const AcComplex i = cmul(d->gd, omega * d->cap, v.re, v.im);
  out[0] = i.re;
  out[1] = i.im;
}

// --- the operating-point report ----------------------------------------------------------

namespace {

std::vector<OpInfoRowDef> DiodeReportRows(const std::vector<OpInfoColumn>&) {
  return OpInfoLabels({"ID", "VD", "REQ", "CAP"});
}

}  // namespace

void OpInfoDiodes() {
  OpInfoBlocks blocks("DIODES", DiodeReportRows, false);
  for (DeviceRec* r = GetHeads('D'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const DiodeDevice*>(r);
    OpInfoColumn c{OpInfoDeviceName(r), OpInfoModelName(r, d->model), 0, 0, 0, {}};
    // The order must match the labels in DiodeReportRows. VD is the voltage between the outer
    // terminals, so it includes the drop across RS.
    c.values = {I2Term('D', r), Voltage(d->line.nodes[0]) - Voltage(d->line.nodes[1]), 1.0 / d->gd, d->cap};
    blocks.Add(std::move(c));
  }
}

// --- expression-valued cells ----------------------------------------------------------

int DiodeSubstCells(DeviceRec* device) {
  // The area and the single initial voltage are the device cells that may hold expressions; a
  // further cell of this sort must be evaluated here.
  auto* r = reinterpret_cast<DiodeRec*>(device);
  EvalCells(&r->area, 1);
  EvalCells(r->ic, 1);
  return 0;
}

int DiodeListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const DiodeRec*>(device);
  // Lists only the two nodes of the device line; the inner anode stays out.
  for (int i = 0; i < 2; ++i) out[i] = r->nodes[i];
  return 2;
}

void DiodeSummary() {
  // Returns early so that a circuit without diodes gets no empty table heading.
  if (!GetHeads('D')) return;
  SummaryTableHead("DIODES", "NAME             +       -  MODEL        AREA\n");
  for (DeviceRec* d = GetHeads('D'); d; d = d->link) {
    auto* r = reinterpret_cast<DiodeRec*>(d);
    SummaryNameNodes(d, r->nodes, 2);
    SummaryParams(&r->area, 1);
  }
}
