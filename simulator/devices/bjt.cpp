// The bipolar transistor (device letter Q).
#include "simulator/analyses/ac_load.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/analyses/sensitivity.h"
#include "simulator/devices/bjt.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstring>

#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/limiting.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/devices/noise_sources.h"
#include "simulator/output/output_points.h"
#include "simulator/util/physical_constants.h"
#include "simulator/output/operating_point_report.h"
#include "simulator/output/device_currents.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/output/circuit_listing.h"

// Names, cells and defaults; the '*' rows are always listed. The two end rows
// carry the record sizes as floats (exact at these magnitudes).
constexpr ModelParamDesc kBjtParams[] = {
    {"LEVEL", kBjtLEVEL, 1.0f, kModelParamNumber},   {"*IS", kBjtIS, 1e-16f, kModelParamNumber},
    {"EG", kBjtEG, 1.11f, kModelParamNumber},        {"*BF", kBjtBF, 100.0f, kModelParamNumber},
    {"*NF", kBjtNF, 1.0f, kModelParamNumber},        {"VAF", kBjtVAF, 0.0f, kModelParamNumber},
    {"IKF", kBjtIKF, 0.0f, kModelParamNumber},       {"ISE", kBjtISE, 0.0f, kModelParamNumber},
    {"NE", kBjtNE, 1.5f, kModelParamNumber},         {"*BR", kBjtBR, 1.0f, kModelParamNumber},
    {"*NR", kBjtNR, 1.0f, kModelParamNumber},        {"VAR", kBjtVAR, 0.0f, kModelParamNumber},
    {"IKR", kBjtIKR, 0.0f, kModelParamNumber},       {"ISC", kBjtISC, 0.0f, kModelParamNumber},
    {"NC", kBjtNC, 2.0f, kModelParamNumber},         {"NK", kBjtNK, 0.5f, kModelParamNumber},
    {"ISS", kBjtISS, 0.0f, kModelParamNumber},       {"NS", kBjtNS, 1.0f, kModelParamNumber},
    {"RB", kBjtRB, 0.0f, kModelParamNumber},         {"RBM", kBjtRBM, 0.0f, kModelParamNumber},
    {"IRB", kBjtIRB, 0.0f, kModelParamNumber},       {"RE", kBjtRE, 0.0f, kModelParamNumber},
    {"RC", kBjtRC, 0.0f, kModelParamNumber},         {"CJE", kBjtCJE, 0.0f, kModelParamNumber},
    {"VJE", kBjtVJE, 0.75f, kModelParamNumber},      {"MJE", kBjtMJE, 0.33f, kModelParamNumber},
    {"CJC", kBjtCJC, 0.0f, kModelParamNumber},       {"VJC", kBjtVJC, 0.75f, kModelParamNumber},
    {"MJC", kBjtMJC, 0.33f, kModelParamNumber},      {"XCJC", kBjtXCJC, 1.0f, kModelParamNumber},
    {"XCJC2", kBjtXCJC2, 1.0f, kModelParamNumber},   {"CJS", kBjtCJS, 0.0f, kModelParamNumber},
    {"VJS", kBjtVJS, 0.75f, kModelParamNumber},      {"MJS", kBjtMJS, 0.0f, kModelParamNumber},
    {"FC", kBjtFC, 0.5f, kModelParamNumber},         {"TF", kBjtTF, 0.0f, kModelParamNumber},
    {"XTF", kBjtXTF, 0.0f, kModelParamNumber},       {"VTF", kBjtVTF, 0.0f, kModelParamNumber},
    {"ITF", kBjtITF, 0.0f, kModelParamNumber},       {"PTF", kBjtPTF, 0.0f, kModelParamNumber},
    {"TR", kBjtTR, 0.0f, kModelParamNumber},         {"QCO", kBjtQCO, 0.0f, kModelParamNumber},
    {"RCO", kBjtRCO, 0.0f, kModelParamNumber},       {"VO", kBjtVO, 10.0f, kModelParamNumber},
    {"GAMMA", kBjtGAMMA, 1e-11f, kModelParamNumber}, {"XTB", kBjtXTB, 0.0f, kModelParamNumber},
    {"XTI", kBjtXTI, 3.0f, kModelParamNumber},       {"TRB1", kBjtTRB1, 0.0f, kModelParamNumber},
    {"TRB2", kBjtTRB2, 0.0f, kModelParamNumber},     {"TRM1", kBjtTRM1, 0.0f, kModelParamNumber},
    {"TRM2", kBjtTRM2, 0.0f, kModelParamNumber},     {"TRE1", kBjtTRE1, 0.0f, kModelParamNumber},
    {"TRE2", kBjtTRE2, 0.0f, kModelParamNumber},     {"TRC1", kBjtTRC1, 0.0f, kModelParamNumber},
    {"TRC2", kBjtTRC2, 0.0f, kModelParamNumber},     {"KF", kBjtKF, 0.0f, kModelParamNumber},
    {"AF", kBjtAF, 1.0f, kModelParamNumber},
    {nullptr, -1, static_cast<float>(kBjtModelBytes), kModelParamNumber},
    {nullptr, -1, static_cast<float>(sizeof(BjtDevice)), kModelParamNumber},
};
// A parameter added to the enum without its row here, or a row without its enum entry, stops the
// build; the + 2 stands for the two end rows.
static_assert(sizeof(kBjtParams) / sizeof(kBjtParams[0]) == kBjtParamCount + 2);
static_assert(kBjtParamCount == 57);
// The 19 doubles are six pairs of a charge and its current, six junction voltages and the
// excess-phase current: 12 + 6 + 1.
static_assert(sizeof(BjtState) == 19 * sizeof(double));
static_assert(int{kBjtCellCount} + int{kBjtRhsCount} == 37);

// Row and column node kinds of each matrix cell. The order must follow the kQc cell numbers,
// because BjtMatrixPointers fills d->cell[c] from entry c while BjtLoad and BjtAcAdmittances write
// by kQc name. A swapped pair would put correct values in the wrong places without any error.
const std::uint8_t kBjtCellNodes[kBjtCellCount][2] = {
    {kQnC, kQnC},     {kQnC, kQnCp},     {kQnC, kQnB},     {kQnCpp, kQnCp}, {kQnCpp, kQnCpp}, {kQnCpp, kQnBp},
    {kQnCpp, kQnB},   {kQnCpp, kQnEp},   {kQnCp, kQnC},    {kQnCp, kQnCp},  {kQnCp, kQnCpp},  {kQnCp, kQnBp},
    {kQnBp, kQnCp},   {kQnBp, kQnCpp},   {kQnBp, kQnBp},   {kQnBp, kQnB},   {kQnBp, kQnEp},   {kQnB, kQnCpp},
    {kQnB, kQnBp},    {kQnB, kQnC},      {kQnB, kQnB},     {kQnEp, kQnCpp}, {kQnEp, kQnBp},   {kQnEp, kQnEp},
    {kQnEp, kQnE},    {kQnE, kQnEp},     {kQnE, kQnE},     {kQnSx, kQnS},   {kQnS, kQnSx},    {kQnS, kQnS},
};
// Node kind of each right-hand-side entry, in the order of the kQr numbers under which BjtLoad
// writes them.
const std::uint8_t kBjtRhsNodes[kBjtRhsCount] = {kQnCp, kQnCpp, kQnBp, kQnEp, kQnS, kQnC, kQnB};

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// Gives an empty string when any link to the name is missing, so the result can go straight into a
// %s.
const char* ModelNameOf(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

// The generic record is the head of the larger one, so the same address serves for both; the cast
// holds for Q devices only.
BjtDevice* Dev(DeviceRec* d) { return reinterpret_cast<BjtDevice*>(d); }

// The device's model: the one bound by the fix-ups (a later binding, such
// as a device's private Monte Carlo variant, wins), kept in the record.
ModelRec* ModelOf(BjtDevice* d) {
  // With nothing bound, the model kept from an earlier call stays in force. Functions such as
  // BjtNodeOf read d->model directly and rely on this refresh having happened.
  if (ModelRec* bound = DeviceWorkingModel(&d->line.head)) d->model = bound;
  return d->model;
}

// A missing area counts as 1. The work area holds values for unit area, so currents, capacitances
// and conductances are multiplied by this factor where they are used.
double DeviceArea(const BjtDevice* d) {
  const double a = d->line.area.value;
  return a == NOT_GIVEN ? 1.0 : a;
}

// An initial condition that was not given counts as 0 V.
double InitialValue(const ParamValue& v) { return v.value == NOT_GIVEN ? 0.0 : v.value; }

// Whether the optional cells exist for a model.
bool HasCellCB(const BjtModelWork* w) { return w->xcjc2 < 1.0; }
// The outer part of the base-collector capacitance goes either from B to C (XCJC2 below 1) or from
// B to C'' (XCJC below 1). XCJC2 wins: with XCJC2 = 0.8 and XCJC = 0.5 the B-C cells exist and the
// B-C'' cells do not. BjtLoad splits CJC by the same rule.
bool HasCellCppB(const BjtModelWork* w) { return !(w->xcjc2 < 1.0) && w->xcjc < 1.0; }
// The cell in row B', column C' carries nothing but the epitaxial charge term, which is zero
// without QCO. Its mirror in row C' also holds the epitaxial conductances and therefore exists for
// every model.
bool HasCellBpCp(const ModelRec* m) { return BjtParamValue(m, kBjtQCO) > 0.0; }

// Reservation and pointer lookup must both go through this test: a cell looked up without having
// been reserved, or the reverse, would put the two passes out of step.
bool CellPresent(int cell, const ModelRec* m, const BjtModelWork* w) {
  switch (cell) {
    case kQcCB:
    case kQcBC: return HasCellCB(w);
    case kQcCppB:
    case kQcBCpp: return HasCellCppB(w);
    case kQcBpCp: return HasCellBpCp(m);
    default: return true;
  }
}

// Depletion constants of one junction: FC VJ, F1, F2, F3.
void DepletionConstants(double vj, double mj, double fc, double* fcvj, double* f1, double* f2, double* f3) {
  *fcvj = fc * vj;
  // At MJ = 1 the general form is 0 / 0, and the logarithm is its limit. FC must be below 1 for
  // either form. For VJ = 0.75, MJ = 0.33 and FC = 0.5 the results are FC VJ = 0.375, F1 = 0.416,
  // F2 = 0.398 and F3 = 0.335.
  if (mj == 1.0)
    *f1 = vj * -std::log(1.0 - fc);
  else
    *f1 = vj * (1.0 - std::pow(1.0 - fc, 1.0 - mj)) / (1.0 - mj);
  *f2 = std::pow(1.0 - fc, 1.0 + mj);
  *f3 = 1.0 - fc * (1.0 + mj);
}

// Pointer to each device's history for the time-step control.
int BjtStates(DeviceRec* device, IntegratedStates* out) {
  BjtDevice* d = Dev(device);
  // Hands out the start and the stride of the state history, so that the time-step control can
  // step from one time point to another by itself.
  out->slots = reinterpret_cast<const char*>(d->state);
  out->slotBytes = static_cast<int>(sizeof(BjtState));
  out->count = 6;
  // Charges sit at the even places 0 to 10 of a state, each followed by its current. The voltages
  // and the excess-phase current behind them are not integrated and are left out.
  for (int k = 0; k < 6; ++k) out->offsets[k] = 2 * k;  // Qox, Qbc, Qbe, Qsub, Qbx, Qbce
  out->fluxTolerance = 0;
  return 1;
}

}  // namespace

// Called from both the model check and the node set-up, so the registration stands whichever of
// them runs first; repeating it stores the same function again.
void BjtRegisterIntegratedStates() {
  SetIntegratedStates('Q', BjtStates);
}

// The block in which the checked, clamped and temperature-moved model values live. Callers test
// the result for null before they use it.
BjtModelWork* BjtWork(ModelRec* model) {
  return static_cast<BjtModelWork*>(KindWorkArea(model, kBjtParams, kBjtParamCount, kBjtModelBytes));
}

// Reads the model cell, which BjtCheckModel and BjtTempUpdate leave alone. A value that is clamped
// or moves with temperature, such as BF or CJE, must be taken from the work area instead.
double BjtParamValue(const ModelRec* model, int param) {
  return KindParamValue(model, kBjtParams, kBjtParamCount, param);
}

// Turns a node kind into the device's node number. Kinds whose series resistance is zero give the
// number of the node they were merged with, so several kinds may return the same number.
int BjtNodeOf(const BjtDevice* d, int node) {
  switch (node) {
    case kQnC: return d->line.nodes[0];
    case kQnB: return d->line.nodes[1];
    case kQnE: return d->line.nodes[2];
    case kQnS: return d->line.substrate;
    case kQnCp: return d->colPrime;
    case kQnCpp: return d->colInner;
    case kQnBp: return d->basePrime;
    case kQnEp: return d->emitPrime;
    case kQnSx: {
      // The far side of the substrate junction is B' in a lateral device and C'' otherwise.
      // BjtLoad measures vsub across the same pair, and the two places must agree.
      const BjtModelWork* w = BjtWork(d->model);
      return w != nullptr && w->lateral ? d->basePrime : d->colInner;
    }
    default: return 0;
  }
}

// --- model check ----------------------------------------------------------------------

void BjtCheckModel(ModelRec* model) {
  BjtRegisterIntegratedStates();
  BjtModelWork* w = BjtWork(model);
  if (w == nullptr) return;
  const auto p = [model](int k) { return BjtParamValue(model, k); };
  const char* name = ModelNameOf(model);
  // Every working value starts again from the cells: the check runs again
  // after Monte Carlo changed them, with the model at nominal temperature.
  w->fc = p(kBjtFC);
  w->ise = p(kBjtISE);
  w->isc = p(kBjtISC);
  w->iss = p(kBjtISS);
  const double vaf = p(kBjtVAF), ikf = p(kBjtIKF), var = p(kBjtVAR), ikr = p(kBjtIKR);
  const double re = p(kBjtRE), rc = p(kBjtRC), vtf = p(kBjtVTF);
  double ptf = p(kBjtPTF);
  w->rbm = p(kBjtRBM);
  w->is = p(kBjtIS);
  w->bf = p(kBjtBF);
  w->br = p(kBjtBR);
  w->rb = p(kBjtRB);
  w->cje = p(kBjtCJE);
  w->vje = p(kBjtVJE);
  w->cjc = p(kBjtCJC);
  w->vjc = p(kBjtVJC);
  w->cjs = p(kBjtCJS);
  w->vjs = p(kBjtVJS);

  // Clamps.
  w->af = p(kBjtAF) < 0.1 ? 0.1 : p(kBjtAF);
  w->eg = p(kBjtEG) < 0.1 ? 0.1 : p(kBjtEG);
  // Keeps 1 - FC above zero, since DepletionConstants takes its logarithm or raises it to a power
  // that can be negative. The clamp has to come before those calls.
  if (w->fc > 0.9999) w->fc = 0.9999;
  // XCJC is the share of CJC inside the transistor; a share above 1 would leave the outer part, (1
  // - XCJC) CJC, negative.
  w->xcjc = p(kBjtXCJC) > 1.0 ? 1.0 : p(kBjtXCJC);
  w->xcjc2 = p(kBjtXCJC2) > 1.0 ? 1.0 : p(kBjtXCJC2);
  const double tf = p(kBjtTF);
  if (tf == 0.0) ptf = 0.0;

  // Minimum base resistance: RB unless smaller.
  if (w->rbm == 0.0) {
    // An RBM of 0 stands for RB, which makes the base resistance constant: the term RB - RBM in
    // the load vanishes.
    w->rbm = w->rb;
  } else if (w->rbm > w->rb) {
    w->rbm = w->rb;
    SendMessageHelpID("DEMODCHK", __LINE__, 204);
    SimError(SE_WARNING, "Minimum base resistance (RBM) is greater than total (RB)\nfor model %s.  RBM set to RB",
             name);
  }

  // Leakage currents of 1 or more are multiples of IS.
  if (w->ise >= 1.0) w->ise *= w->is;
  // With IS = 1e-16 an ISC of 10 becomes 1e-15 A, while an ISC of 1e-15 is kept as it is. IS must
  // already be in the work area at this point.
  if (w->isc >= 1.0) w->isc *= w->is;
  if (w->iss >= 1.0) w->iss *= w->is;

  // A polarity below -1 marks the lateral device: it gets sign -1 like the -1 type, and its
  // substrate junction moves from C'' to B'.
  if (model->polarity < -1) {
    w->sign = -1;
    w->lateral = 1;
  } else {
    w->sign = model->polarity < 0 ? -1 : 1;
    w->lateral = 0;
  }

  // Early voltages and knee currents are kept as inverses, so that a value of 0 turns into 0 and
  // drops the effect from the base charge instead of causing a division by zero.
  w->invVaf = vaf != 0.0 ? 1.0 / vaf : 0.0;
  w->invIkf = ikf != 0.0 ? 1.0 / ikf : 0.0;
  w->invVar = var != 0.0 ? 1.0 / var : 0.0;
  w->invIkr = ikr != 0.0 ? 1.0 / ikr : 0.0;
  // A zero resistance gets conductance 0, not infinity: BjtMakeNodes has merged its two nodes, so
  // there is nothing to stamp between them.
  w->ge = re != 0.0 ? 1.0 / re : 0.0;
  w->gc = rc != 0.0 ? 1.0 / rc : 0.0;
  // The factor is 1 / 1.44, so the transit-time exponent in the load is VBC / (1.44 VTF). A 0 here
  // switches off the dependence on VBC.
  w->vtfInv = vtf != 0.0 ? 0.6944444444444444 / vtf : 0.0;
  // The excess phase PTF, in degrees at the frequency 1 / (2 pi TF), becomes a delay in seconds.
  // TF = 1 ns and PTF = 30 give 1e-9 / 57.296 * 30 = 0.524 ns.
  w->td = tf / (360.0 / (2.0 * kPi)) * ptf;

  // The negated comparison catches a NaN as well as zero and negative values.
  if (!(w->vjs > 0.0)) {
    SendMessageHelpID("DEMODCHK", __LINE__, 205);
    SimError(0, "VJS must be greater than zero for model %s", name);
  }
  if (!(w->vje > 0.0)) {
    SendMessageHelpID("DEMODCHK", __LINE__, 206);
    SimError(0, "VJE must be greater than zero for model %s", name);
  }
  DepletionConstants(w->vje, p(kBjtMJE), w->fc, &w->fcvje, &w->f1e, &w->f2e, &w->f3e);
  if (!(w->vjc > 0.0)) {
    SendMessageHelpID("DEMODCHK", __LINE__, 207);
    SimError(0, "VJC must be greater than zero for model %s", name);
  }
  DepletionConstants(w->vjc, p(kBjtMJC), w->fc, &w->fcvjc, &w->f1c, &w->f2c, &w->f3c);

  const double tnomK = ModTempGetTnom_C(model, GetTNOM()) + kZeroCelsiusK;
  const double nvt = p(kBjtNF) * (tnomK / kElectronCharge * kBoltzmann);
  // The voltage above which the junction limiting acts, and also the first guess for VBE in
  // BjtLoad. With IS = 1e-16, NF = 1 and 27 C: 0.02587 * ln(0.02587 / 1.414e-16) = 0.85 V.
  w->vcrit = nvt * std::log(nvt / (w->is * kSqrt2));
  // A very large IS makes the logarithm negative; the critical voltage then stands at 0. A NaN
  // ends up at 0 too.
  if (!(w->vcrit > 0.0)) w->vcrit = 0.0;
}

// --- nodes and matrix -------------------------------------------------------------------

void BjtMakeNodes(DeviceRec* device) {
  BjtRegisterIntegratedStates();
  BjtDevice* d = Dev(device);
  ModelRec* m = ModelOf(d);
  const BjtModelWork* w = BjtWork(m);
  // Only a zero resistance merges its two nodes.
  const bool rc = w != nullptr && BjtParamValue(m, kBjtRC) != 0.0;
  // Without a work area each flag is false, so all inner nodes fall back on the terminals and no
  // node is created.
  const bool rco = w != nullptr && BjtParamValue(m, kBjtRCO) != 0.0;
  const bool rb = w != nullptr && BjtParamValue(m, kBjtRB) != 0.0;
  const bool re = w != nullptr && BjtParamValue(m, kBjtRE) != 0.0;
  d->colPrime = rc ? IncrementNodeCount() : d->line.nodes[0];
  // Falls back on C', not on C, so colPrime must be set first. With RC = 10 and RCO = 0 both C'
  // and C'' are the one new node; with both zero they are the collector itself.
  d->colInner = rco ? IncrementNodeCount() : d->colPrime;
  d->basePrime = rb ? IncrementNodeCount() : d->line.nodes[1];
  d->emitPrime = re ? IncrementNodeCount() : d->line.nodes[2];
}

int BjtReserveMatrix(DeviceRec* device) {
  BjtDevice* d = Dev(device);
  ModelRec* m = ModelOf(d);
  const BjtModelWork* w = BjtWork(m);
  // A device without model values reserves nothing and still counts as done; 0 is kept for a
  // reservation that failed.
  if (w == nullptr) return 1;
  for (int c = 0; c < kBjtCellCount; ++c) {
    if (!CellPresent(c, m, w)) continue;
    if (!Reserve(BjtNodeOf(d, kBjtCellNodes[c][0]), BjtNodeOf(d, kBjtCellNodes[c][1]))) return 0;
  }
  return 1;
}

int BjtMatrixPointers(DeviceRec* device) {
  BjtDevice* d = Dev(device);
  ModelRec* m = ModelOf(d);
  const BjtModelWork* w = BjtWork(m);
  if (w == nullptr) return 1;
  for (int c = 0; c < kBjtCellCount; ++c) {
    // Cleared first, so that an absent cell stays null; the load recognises it by that and skips
    // it.
    d->cell[c] = nullptr;
    if (!CellPresent(c, m, w)) continue;
    if (!IndxCl(&d->cell[c], BjtNodeOf(d, kBjtCellNodes[c][0]), BjtNodeOf(d, kBjtCellNodes[c][1]))) return 0;
  }
  // Column 0 selects the right-hand side. BjtLoad and BjtAcLoad test the kQrB pointer set here to
  // see whether the device is in the matrix.
  for (int r = 0; r < kBjtRhsCount; ++r)
    if (!IndxCl(&d->rhs[r], BjtNodeOf(d, kBjtRhsNodes[r]), 0)) return 0;
  return 1;
}

// --- temperature ------------------------------------------------------------------------

namespace {

// The junction pair (potential, capacitance) from t0 to t: returns the new
// potential and moves *cj.
double MoveJunction(double vj, double* cj, double mj, double t0, double t) {
  double pbo = 0.0;
  // The potential has to be moved first: the capacitance step needs both the new potential and the
  // value returned in pbo.
  const double vjNew = TempJunctionPotential(vj, t0, t, &pbo);
  *cj = TempJunctionCap(*cj, mj, t0, t, vj, vjNew, pbo);
  return vjNew;
}

}  // namespace

// Moves the working values in place from fromK to toK. fromK must be the temperature at which they
// now stand: a second call with the same pair would scale them twice. BjtCheckModel brings them
// back to nominal.
void BjtTempUpdate(ModelRec* model, double fromK, double toK, double tnomK) {
  BjtModelWork* w = BjtWork(model);
  if (w == nullptr) return;
  const auto p = [model](int k) { return BjtParamValue(model, k); };
  const double t0 = fromK, t = toK;
  const double r = t / t0;
  const double xti = p(kBjtXTI), eg = w->eg;

  w->is = TempSatCurrent(w->is, t0, t, 1.0, xti, eg);
  w->isc = TempSatCurrent(w->isc, t0, t, p(kBjtNC), xti, eg);
  w->ise = TempSatCurrent(w->ise, t0, t, p(kBjtNE), xti, eg);
  w->iss = TempSatCurrent(w->iss, t0, t, p(kBjtNS), xti, eg);
  // Both current gains follow the temperature ratio to the power XTB, and the leakage currents are
  // divided by the same factor. From 300 K to 330 K with XTB = 1.5 the factor is 1.1^1.5 = 1.154,
  // so a BF of 100 becomes 115.4.
  const double b = std::pow(r, p(kBjtXTB));
  w->bf *= b;
  w->br *= b;
  w->isc /= b;
  w->ise /= b;
  w->iss /= b;
  const double vt = ThermalVoltage(t);
  // Follows the new IS and the new thermal voltage, so it must come after the saturation current
  // has been moved.
  w->vcrit = vt * std::log(vt / (kSqrt2 * w->is));

  const double vjcOld = w->vjc;
  w->vjc = MoveJunction(vjcOld, &w->cjc, p(kBjtMJC), t0, t);
  // FC VJ and F1 are proportional to the junction potential and scale with it. F2 and F3 depend on
  // FC and the grading exponent alone and stay. The old potential was saved because the ratio
  // needs it after the move.
  if (vjcOld != 0.0) {
    w->fcvjc *= w->vjc / vjcOld;
    w->f1c *= w->vjc / vjcOld;
  }
  const double vjeOld = w->vje;
  w->vje = MoveJunction(vjeOld, &w->cje, p(kBjtMJE), t0, t);
  if (vjeOld != 0.0) {
    w->fcvje *= w->vje / vjeOld;
    w->f1e *= w->vje / vjeOld;
  }
  // The substrate junction has no stored depletion constants to rescale; its charge in the load
  // does without FC.
  w->vjs = MoveJunction(w->vjs, &w->cjs, p(kBjtMJS), t0, t);

  w->rb = TempPolynomial(w->rb, t0, t, tnomK, p(kBjtTRB1), p(kBjtTRB2));
  w->rbm = TempPolynomial(w->rbm, t0, t, tnomK, p(kBjtTRM1), p(kBjtTRM2));
  // A conductance follows the inverse of its resistance's polynomial.
  w->gc = TempPolynomial(w->gc, t, t0, tnomK, p(kBjtTRC1), p(kBjtTRC2));
  w->ge = TempPolynomial(w->ge, t, t0, tnomK, p(kBjtTRE1), p(kBjtTRE2));

  TmpModReport("BF", w->bf);
  TmpModReport("ISE", w->ise);
  TmpModReport("VJE", w->vje);
  TmpModReport("CJE", w->cje);
  // The work area holds conductances, so they are turned back into ohms for the report; a 0 still
  // means no resistance.
  TmpModReport("RE", w->ge != 0.0 ? 1.0 / w->ge : 0.0);
  TmpModReport("RB", w->rb);
  TmpModReport("BR", w->br);
  TmpModReport("ISC", w->isc);
  TmpModReport("VJC", w->vjc);
  TmpModReport("CJC", w->cjc);
  TmpModReport("RC", w->gc != 0.0 ? 1.0 / w->gc : 0.0);
  TmpModReport("RBM", w->rbm);
  TmpModReport("IS", w->is);
  TmpModReport("ISS", w->iss);
  TmpModReport("VJS", w->vjs);
  TmpModReport("CJS", w->cjs);
  TmpModEndReport();

  const char* name = ModelNameOf(model);
  const struct {
    double value;
    int helpId;
    const char* text;
  } checks[] = {{w->vje, 153, "Model %s has negative VJE\n"}, {w->cje, 154, "Model %s has negative CJE\n"},
                {w->vjc, 155, "Model %s has negative VJC\n"}, {w->cjc, 156, "Model %s has negative CJC\n"},
                {w->vjs, 157, "Model %s has negative VJS\n"}, {w->cjs, 158, "Model %s has negative CJS\n"}};
  // A potential can fall below zero when the temperature is moved far up, and the depletion
  // formulas would then take powers of negative numbers. Each negative value gets its own message.
  for (const auto& c : checks)
    if (c.value < 0.0) {
      SendMessageHelpID("tmpupd", __LINE__, c.helpId);
      SimError(SE_STOP, c.text, name);
    }
}

// --- load ---------------------------------------------------------------------------------

namespace {

// One junction's ideal current and its leakage part (step 4 of the load).
void JunctionCurrent(double v, double vt, double n, double csat, double nl, double cl, double gmin, double* c,
                     double* g, double* cn, double* gn) {
  const double nvt = n * vt;
  // Beyond 10 n vt in reverse (about -0.26 V at 27 C with n = 1) the exponential is below 4.6e-5
  // and is dropped: the current is -csat plus the gmin part. The conductance then is gmin alone,
  // which keeps the junction from vanishing from the matrix.
  if (v > -10.0 * nvt) {
    const double ev = Expn(v / nvt);
    *c = csat * (ev - 1.0) + gmin * v;
    *g = csat * ev / nvt + gmin;
    // Without a leakage current the coefficient nl is not touched, so the load can pass any value
    // for it. The leakage part gets no gmin of its own; the ideal part already has it.
    if (cl != 0.0) {
      const double nlvt = nl * vt;
      const double e = Expn(v / nlvt);
      *cn = cl * (e - 1.0);
      *gn = cl * e / nlvt;
    } else {
      *cn = 0.0;
      *gn = 0.0;
    }
  } else {
    *c = gmin * v - csat;
    *g = gmin;
    *cn = -cl;
    *gn = 0.0;
  }
}

// Ends the run (the charge would be infinite); should the report return,
// the junction carries no charge.
void DivideByZero(const char* form, const DeviceRec* device) {
  SendMessageHelpID("DEMODCHK", __LINE__, 0);
  SimError(SE_ABORT | SE_INTERNAL, form, device->name ? device->name : "");
}

// Depletion charge and capacitance of a junction.
void Depletion(double v, double cz, double vj, double mj, double fcvj, double f1, double f2, double f3,
               const DeviceRec* device, double* q, double* cap) {
  // The depletion formulas divide by the junction potential, so zero has to be caught before the
  // call.
  if (vj == 0.0) {
    DivideByZero("PNJCHG:  divide by zero in %s", device);
    *q = *cap = 0.0;
    return;
  }
  DepletionChargeCap(v, cz, vj, mj, fcvj, f1, f2, f3, q, cap);
}

}  // namespace

int BjtLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK) {
  // The load picks junction voltages by mode, tries to skip the work, limits the voltages,
  // computes currents and charges, and writes the linearised device into the matrix. It returns 1
  // when the iteration has not converged, 0 otherwise. The record values it leaves behind feed the
  // next load, the AC load, the noise, the sensitivity and the reports.
  BjtDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const BjtModelWork* w = BjtWork(model);
  if (w == nullptr || d->rhs[kQrB] == nullptr) return 0;
  const auto p = [model](int k) { return BjtParamValue(model, k); };

  const double vt = tempK * kBoltzmannOverQ;
  const double area = DeviceArea(d);
  const double sign = w->sign;
  const bool lateral = w->lateral != 0;
  const bool rco = p(kBjtRCO) != 0.0;
  const double gmin = GetGMIN();
  void* slots[4];
  // Slot 0 is the point being computed; slots 1 and 2 are the two accepted points before it, from
  // which prediction and integration work.
  Update_SV(slots, d->state, static_cast<int>(sizeof(BjtState)));
  double* s0 = static_cast<BjtState*>(slots[0])->v;
  double* s1 = static_cast<BjtState*>(slots[1])->v;
  double* s2 = static_cast<BjtState*>(slots[2])->v;
  const bool nosolv = GetNOSOLV() != 0;

  const int nC = d->line.nodes[0], nB = d->line.nodes[1], nS = d->line.substrate;
  const int nCp = d->colPrime, nCpp = d->colInner, nBp = d->basePrime, nEp = d->emitPrime;
  // The polarity is applied here, so everything up to the stamps treats both transistor types as
  // NPN; the equivalent currents are multiplied by sign once more on their way out. Conductances
  // need no sign, as the two factors cancel.
  const auto fromSolution = [&](double* vbe, double* vbc, double* vbcx, double* vsub) {
    *vbe = sign * (Voltage(nBp) - Voltage(nEp));
    *vbc = sign * (Voltage(nBp) - Voltage(nCpp));
    *vbcx = sign * (Voltage(nBp) - Voltage(nCp));
    *vsub = lateral ? sign * (Voltage(nBp) - Voltage(nS)) : sign * (Voltage(nS) - Voltage(nCpp));
  };
  // The two outer capacitances both start at the external base B: vbx ends at C'', vbce at the
  // collector terminal.
  const double vbxSolved = sign * (Voltage(nB) - Voltage(nCpp));
  const double vbceSolved = sign * (Voltage(nB) - Voltage(nC));

  // 1. The junction voltages.
  double vbe = 0, vbc = 0, vbcx = 0, vsub = 0, vbx = vbxSolved, vbce = vbceSolved;
  int mode = iterMode;
  // Holding at zero volts concerns devices marked OFF; the others go through a normal iteration.
  if (mode == LOAD_FIX && !d->line.off) mode = LOAD_FLOAT;
  if (mode == LOAD_SMALL_SIGNAL || mode == LOAD_FLOAT) {
    fromSolution(&vbe, &vbc, &vbcx, &vsub);
  } else if (mode == LOAD_TRAN_INIT) {
    // The first load of a transient takes the voltages of the previous state rather than the
    // solution vector.
    vbe = s1[kBjtVbe];
    vbc = s1[kBjtVbc];
    vbcx = s1[kBjtVbcx];
    vsub = s1[kBjtVsub];
    if (analysisType == SOLVE_TRAN_POINT && nosolv) {
      // The initial conditions are VBE and VCE, so the base-collector voltage is their difference:
      // 0.7 V and 5 V give -4.3 V.
      vbx = vbce = sign * (InitialValue(d->line.ic[0]) - InitialValue(d->line.ic[1]));
    }
  } else if (mode == LOAD_FIX) {
    // The inner junction voltages keep their starting value of 0.
    vbx = vbce = 0.0;
  } else if (mode == LOAD_JUNCTION) {
    if (analysisType == SOLVE_TRAN_BIAS && nosolv) {
      const double icVbe = InitialValue(d->line.ic[0]), icVce = InitialValue(d->line.ic[1]);
      vbe = sign * icVbe;
      vbc = vbcx = vbx = sign * (icVbe - icVce);
      vsub = 0.0;
    } else {
      // The very first guess puts a conducting device at the critical voltage with its
      // base-collector junction at 0 V. Starting from 0 V on both would give a transistor with
      // almost no conductance.
      vbe = d->line.off ? 0.0 : w->vcrit;
      vbx = vbce = 0.0;
    }
  } else if (mode == LOAD_PREDICT) {
    const double h1 = GetDELTAOLD();
    // A first step has no earlier one to extrapolate from.
    const double f = h1 != 0.0 ? GetDELTA() / h1 : 0.0;
    // Straight-line extrapolation over the new step: with equal steps, 0.58 V followed by 0.60 V
    // predicts 0.62 V. With f = 0 it returns the previous value.
    const auto extrapolate = [&](int k) { return s1[k] + f * (s1[k] - s2[k]); };
    vbe = extrapolate(kBjtVbe);
    vbc = extrapolate(kBjtVbc);
    vbcx = extrapolate(kBjtVbcx);
    vsub = extrapolate(kBjtVsub);
    // The current slot still holds an older point. After the copy, the limiting and the
    // predictions below compare with the last accepted point.
    std::memcpy(s0, s1, sizeof(BjtState));
  }
  // The other modes set their voltages without an earlier iterate, so there is nothing to compare
  // them with or to limit against.
  const bool iterating = mode == LOAD_FLOAT || mode == LOAD_PREDICT;

  // 2. Bypass, and the predictions the convergence test compares with.
  double cchat = 0.0, cbhat = 0.0, iepihat = 0.0;
  bool limited = false;
  if (iterating) {
    const double dvbe = vbe - s0[kBjtVbe], dvbc = vbc - s0[kBjtVbc], dvbcx = vbcx - s0[kBjtVbcx];
    const double dvsub = vsub - s0[kBjtVsub], dvbx = vbx - s0[kBjtVbx], dvbce = vbce - s0[kBjtVbce];
    // Change of the collector current expected from the voltage changes and the conductances that
    // the last load left in the record. The substrate term belongs to the collector, or to the
    // base in a lateral device.
    const double dcc = (d->gm + d->go) * dvbe - (d->dIepiDvbc + d->go + d->gmu) * dvbc - d->geqbx * dvbx -
                       d->geqbce * dvbce - d->dIepiDvbcx * dvbcx - (lateral ? 0.0 : d->gsub * dvsub);
    const double dcb = d->geqbcx * dvbcx + d->gpi * dvbe + (d->geqcb + d->gmu) * dvbc +
                       (lateral ? d->gsub * dvsub : 0.0);
    const double diepi = rco ? d->dIepiDvbc * dvbc + (d->dIepiDvbcx - d->geqbcx) * dvbcx : 0.0;
    // If these linear predictions hardly differ from the stored currents and the voltages hardly
    // moved, the load returns early and the stamps of the last load stay in use. With cc = 1 mA,
    // gm + go = 0.04 S and VBE alone up by 1 mV, cchat is 1.04 mA. Otherwise step 13 compares them
    // with the newly computed currents.
    cchat = d->cc + dcc;
    cbhat = d->cb + dcb;
    iepihat = d->iepi + diepi;
    // Never at the first load of a time point: it writes that point's state.
    if (fullLoad == 0 && mode != LOAD_PREDICT &&
        (!rco || std::fabs(diepi) < CurrentTOL(iepihat, d->iepi)) &&
        std::fabs(dcc) < CurrentTOL(cchat, d->cc) && std::fabs(dvbc) < VoltageTOL(vbc, s0[kBjtVbc]) &&
        std::fabs(dvbe) < VoltageTOL(vbe, s0[kBjtVbe]) &&
        (!rco || std::fabs(dvbcx) < VoltageTOL(vbcx, s0[kBjtVbcx])) &&
        std::fabs(dvsub) < VoltageTOL(vsub, s0[kBjtVsub]) && std::fabs(dcb) < CurrentTOL(cbhat, d->cb))
      return 0;

    // 3. Junction limiting.
    const double vte = p(kBjtNF) * vt;
    bool lim = false;
    vbe = JunctionLimit(vbe, s0[kBjtVbe], vte, w->vcrit, &lim);
    // The flag is gathered over all junctions. One limited voltage means that the currents belong
    // to other voltages than the solver found, so step 13 has to refuse convergence.
    limited = limited || lim;
    vbc = JunctionLimit(vbc, s0[kBjtVbc], vte, w->vcrit, &lim);
    limited = limited || lim;
    // Without an epitaxial region vbcx enters no current or charge, so limiting it could only
    // delay convergence.
    if (rco) {
      vbcx = JunctionLimit(vbcx, s0[kBjtVbcx], vte, w->vcrit, &lim);
      limited = limited || lim;
    }
    // A substrate junction without saturation current is just a capacitor and has no exponential
    // to tame.
    if (w->iss != 0.0) {
      vsub = JunctionLimit(vsub, s0[kBjtVsub], vte, w->vcrit, &lim);
      limited = limited || lim;
    }
  }

  // 4. Junction currents.
  const double csat = w->is * area, c2 = w->ise * area, c4 = w->isc * area, css = w->iss * area;
  const double nf = p(kBjtNF), nr = p(kBjtNR);
  double cbe, gbe, cben, gben, cbc, gbc, cbcn, gbcn;
  JunctionCurrent(vbe, vt, nf, csat, p(kBjtNE), c2, gmin, &cbe, &gbe, &cben, &gben);
  JunctionCurrent(vbc, vt, nr, csat, p(kBjtNC), c4, gmin, &cbc, &gbc, &cbcn, &gbcn);
  double csub = 0.0, gsub = 0.0;
  // Without ISS the junction contributes no current and no gmin, but its depletion charge is still
  // added in step 10.
  if (css != 0.0) {
    double unusedC, unusedG;
    JunctionCurrent(vsub, vt, p(kBjtNS), css, 1.0, 0.0, gmin, &csub, &gsub, &unusedC, &unusedG);
  }

  // 5. Base charge.
  const double q1 = 1.0 / (1.0 - vbe * w->invVar - vbc * w->invVaf);
  double qb, dqbdvc, dqbdve;
  // Without knee currents the square-root factor (1 + 1) / 2 is 1, so qb is q1 itself and the
  // derivatives reduce to those of q1.
  if (w->invIkf == 0.0 && w->invIkr == 0.0) {
    qb = q1;
    dqbdvc = q1 * q1 * w->invVaf;
    dqbdve = q1 * q1 * w->invVar;
  } else {
    // The knee currents are given for unit area while cbe and cbc are already scaled, so the
    // inverses are divided by the area.
    const double oik = w->invIkf / area, oikr = w->invIkr / area;
    const double nk = p(kBjtNK);
    const double arg = 1.0 + 4.0 * (oik * cbe + oikr * cbc);
    double s = 1.0, sp = 1.0;
    // In strong reverse bias the argument could reach zero or less; s and sp then stay at 1, which
    // avoids a root of a negative number and the division below.
    if (arg > 0.0) {
      s = nk == 0.5 ? std::sqrt(arg) : std::pow(arg, nk);
      sp = s / arg;
    }
    // With NK = 0.5 and cbe at twice the scaled knee current, arg = 9 and s = 3, so qb is 2 q1 and
    // the transport current is halved.
    qb = q1 * (1.0 + s) / 2.0;
    // Chain rule through q1 and through arg; sp = s / arg is arg to the power NK - 1. If the
    // formula for qb changes, both derivatives must follow or the Newton steps go astray.
    dqbdvc = q1 * (qb * w->invVaf + 2.0 * nk * sp * oikr * gbc);
    dqbdve = q1 * (qb * w->invVar + 2.0 * nk * sp * oik * gbe);
  }

  // 6. Excess phase (transient only).
  double cc0 = 0.0, cex = cbe, gex = gbe;
  // The forward current is passed through a second-order delay of time td, discretised with the
  // two previous values. For a step equal to td, a1 = a2 = 3, denom = 7 and a3 = 3/7: three
  // sevenths of the new current act at once and the rest comes from the history in cc0. For steps
  // much longer than td a3 approaches 1.
  if (analysisType == SOLVE_TRAN_POINT && w->td != 0.0) {
    const double delta = GetDELTA(), deltaOld = GetDELTAOLD();
    double a1 = delta / w->td;
    const double a2 = 3.0 * a1;
    a1 = a2 * a1;
    const double denom = 1.0 + a1 + a2;
    const double a3 = a1 / denom;
    // Filling the history with the steady current makes the delay start settled: cc0 plus the new
    // part then add up to exactly cbe / qb.
    if (mode == LOAD_TRAN_INIT) s1[kBjtExcessPhase] = s2[kBjtExcessPhase] = cbe / qb;
    // A first step has no earlier step length, and the second history value then drops out.
    const double ratio = deltaOld != 0.0 ? delta / deltaOld : 0.0;
    cc0 = ((1.0 + ratio + a2) * s1[kBjtExcessPhase] - ratio * s2[kBjtExcessPhase]) / denom;
    cex = cbe * a3;
    gex = gbe * a3;
    // Stored as the delayed current of this point, from which the next two points build theirs.
    s0[kBjtExcessPhase] = cc0 + cex / qb;
  }

  // 7. Terminal currents and conductances.
  const double bf = w->bf, br = w->br;
  // The transport current is divided by the base charge, the recombination and leakage parts are
  // not. Neither are the ideal and leakage terms of the base current in the next line.
  double cc = cc0 + (cex - cbc) / qb - cbc / br - cbcn;
  double cb = cbe / bf + cben + cbc / br + cbcn;
  double gpi = gbe / bf + gben;
  double gmu = gbc / br + gbcn;
  // go is the transport current's slope against vbc with its sign turned. gm is the slope against
  // vbe less go, so gm + go is the full vbe slope; this is why that sum keeps appearing in the
  // stamps.
  const double go = (gbc + (cex - cbc) * dqbdvc / qb) / qb;
  const double gm = (gex - (cex - cbc) * dqbdve / qb) / qb - go;

  // 8. Base resistance.
  double gx = 0.0;
  if (w->rb != 0.0) {
    const double rb = w->rb, rbm = w->rbm, irb = p(kBjtIRB);
    double rbb;
    if (irb == 0.0) {
      // The part of RB above RBM shrinks as the base charge grows: RB = 100, RBM = 20 and qb = 2
      // give 60 ohms.
      rbb = (rb - rbm) / qb + rbm;
    } else {
      const double x = cb / (area * irb);
      // As the base current goes to 0, z goes to 0 and the formula becomes 0 / 0; its limit is RB.
      // A negative base current takes this branch too, which keeps the square root away from
      // negative arguments. At x = 1, a base current of IRB, about half of RB - RBM remains.
      if (x > 1e-16) {
        constexpr double k = 14.59025044449664;  // 144 / pi^2
        const double z = (std::sqrt(1.0 + k * x) - 1.0) / std::sqrt(k * x) * (2.0 * kPi) / 4.0;
        const double tz = std::tan(z);
        rbb = rbm + 3.0 * (rb - rbm) * (tz - z) / (z * tz * tz);
      } else {
        rbb = rb;
      }
    }
    // RB and RBM hold for unit area. With RB = 0 gx stays 0, as B' is then the base node itself.
    gx = area / rbb;
  }

  // 9. Epitaxial region.
  double iepi = 0.0, dIdvbc = 0.0, dIdvbcx = 0.0;
  double kc = 0.0, kx = 0.0, qc = 0.0, qx = 0.0;
  if (rco) {
    // Current through the epitaxial region between C' and C'', positive from C' to C'' before the
    // polarity is applied, that is when vbc exceeds vbcx.
    const double rr = p(kBjtRCO) / area, vo = p(kBjtVO), gamma = p(kBjtGAMMA);
    kc = gamma * Expn(vbc / vt);
    kx = gamma * Expn(vbcx / vt);
    qc = qsf(kc);
    qx = qsf(kx);
    // At equal voltages the current is exactly 0, and the two slopes are equal and opposite.
    if (vbcx == vbc) {
      dIdvbc = (kx / (2.0 * (qx + 2.0)) + 1.0) / rr;
      dIdvbcx = -dIdvbc;
    } else {
      const double dv = vbc - vbcx;
      // Dividing by the voltage across the region plus VO makes the current level off: at a drop
      // equal to VO the current is half of what the resistance alone would allow.
      const double dd = std::fabs(dv) + vo;
      const double sg = dv > 0.0 ? 1.0 : -1.0;
      iepi = vo * (vt * (qc - qx - std::log((qc + 2.0) / (qx + 2.0))) + dv) / (rr * dd);
      // The sg iepi / dd terms here and in the next line come from differentiating the absolute
      // value in dd; they have opposite signs because dv falls as vbcx rises.
      dIdvbcx = sg * iepi / dd - vo * (kx / (2.0 * (qx + 2.0)) + 1.0) / (rr * dd);
      dIdvbc = vo * (kc / (2.0 * (qc + 2.0)) + 1.0) / (rr * dd) - sg * iepi / dd;
    }
  }

  // 10.-12. Charges.
  double geqcb = 0.0, geqbcx = 0.0, geqbx = 0.0, geqbce = 0.0;
  double iqox = 0.0, iqbx = 0.0, iqbce = 0.0;
  bool integrated = false;
  // A plain DC solution needs no charges. The bias point of a transient needs them when initial
  // conditions take the place of a solution.
  if (analysisType == SOLVE_TRAN_POINT || mode == LOAD_SMALL_SIGNAL || (analysisType == SOLVE_TRAN_BIAS && nosolv)) {
    const double tf = p(kBjtTF), tr = p(kBjtTR);
    const double czbe = w->cje * area, czbc = w->cjc * area, czsub = w->cjs * area;
    const double itf = p(kBjtITF) * area;
    double czbcInt, czbx, czbce;
    // CJC is divided in two. With XCJC2 = 1, XCJC = 0.8 and CJC = 1 pF, 0.8 pF lies between B' and
    // C'' and 0.2 pF between B and C''. With XCJC2 below 1 that share stays inside, the rest goes
    // from B to the collector terminal, and XCJC is not used.
    if (w->xcjc2 == 1.0) {
      czbcInt = w->xcjc * czbc;
      czbx = (1.0 - w->xcjc) * czbc;
      czbce = 0.0;
    } else {
      czbcInt = w->xcjc2 * czbc;
      czbx = 0.0;
      czbce = (1.0 - w->xcjc2) * czbc;
    }
    double cbeT = cbe, gbeT = gbe;
    // The bias-dependent transit time applies in forward bias. Otherwise the diffusion charge is
    // simply TF times cbe and does not depend on vbc, so geqcb stays 0.
    if (tf != 0.0 && vbe > 0.0) {
      double fx = 0.0, fx2 = 0.0, fx3 = 0.0;
      const double xtf = p(kBjtXTF);
      if (xtf != 0.0) {
        fx = xtf;
        if (w->vtfInv != 0.0) fx *= Expn(vbc * w->vtfInv);
        fx2 = fx;
        if (itf != 0.0) {
          // At cbe = ITF, t is 0.5 and the added transit time is XTF / 4 of TF. fx2 belongs to the
          // slope: differentiating cbe t t gives t t (3 - 2 t), here twice fx.
          const double t = cbe / (cbe + itf);
          fx = fx * t * t;
          fx2 = fx * (3.0 - 2.0 * t);
        }
        // The slope of cbe fx against vbc, needed for geqcb; zero when VTF is not given.
        fx3 = cbe * fx * w->vtfInv;
      }
      // The order matters: the two slopes below are quotient rules that reuse the finished cbeT.
      // geqcb is a transcapacitance, the change of the base-emitter charge with vbc.
      cbeT = cbe * (1.0 + fx) / qb;
      gbeT = (gbe * (1.0 + fx2) - cbeT * dqbdve) / qb;
      geqcb = tf * (fx3 - cbeT * dqbdvc) / qb;
    }
    const double mje = p(kBjtMJE), mjc = p(kBjtMJC), mjs = p(kBjtMJS);
    double q, c;
    Depletion(vbe, czbe, w->vje, mje, w->fcvje, w->f1e, w->f2e, w->f3e, device, &q, &c);
    // Each junction charge is a transit time multiplied by a current plus the depletion charge,
    // and its capacitance is built the same way from the slopes.
    double qbe = tf * cbeT + q, capbe = tf * gbeT + c;
    Depletion(vbc, czbcInt, w->vjc, mjc, w->fcvjc, w->f1c, w->f2c, w->f3c, device, &q, &c);
    double qbc = tr * cbc + q, capbc = tr * gbc + c;
    double qbx, capbx, qbce, capbce;
    Depletion(vbx, czbx, w->vjc, mjc, w->fcvjc, w->f1c, w->f2c, w->f3c, device, &qbx, &capbx);
    Depletion(vbce, czbce, w->vjc, mjc, w->fcvjc, w->f1c, w->f2c, w->f3c, device, &qbce, &capbce);
    double qsub, capsub;
    if (w->vjs == 0.0) {
      DivideByZero("PNJCHG0:  divide by zero in %s", device);
      qsub = capsub = 0.0;
    } else if (vsub >= 0.0) {
      // In forward bias the charge is a parabola and the capacitance a straight line, which joins
      // the reverse side at 0 V with the same value, czsub, and the same slope.
      qsub = czsub * vsub * (1.0 + mjs * vsub / (2.0 * w->vjs));
      capsub = czsub * (1.0 + mjs * vsub / w->vjs);
    } else {
      // The forward-bias branch of the general form is never reached here.
      Depletion(vsub, czsub, w->vjs, mjs, 1e300, 0.0, 1.0, 0.0, device, &qsub, &capsub);
    }
    double qox = 0.0, capbcx = 0.0;
    if (rco) {
      const double q0 = p(kBjtQCO) * area, gamma = p(kBjtGAMMA);
      qox = q0 * (qx - gamma / 2.0);
      // The epitaxial region holds a charge at each end: the one at C' is kept as Qox, the one at
      // C'' is added to the base-collector junction.
      qbc += q0 * (qc - gamma / 2.0);
      capbcx = q0 / (2.0 * vt) * kx / std::sqrt(kx + 1.0);
      capbc += q0 / (2.0 * vt) * kc / std::sqrt(kc + 1.0);
    }
    s0[kBjtQox] = qox;
    s0[kBjtQbc] = qbc;
    s0[kBjtQbe] = qbe;
    s0[kBjtQsub] = qsub;
    s0[kBjtQbx] = qbx;
    s0[kBjtQbce] = qbce;
    // Clears the six charge currents, so that a load without integration leaves no currents of an
    // earlier analysis in the state.
    for (int k = kBjtIqox; k <= kBjtIqbce; k += 2) s0[k] = 0.0;

    if (mode == LOAD_SMALL_SIGNAL) {
      // 11. Kept for the small-signal load; geqcb stays a capacitance.
      d->capbcx = capbcx;
      // BjtAcAdmittances takes its capacitances from these fields, so a small-signal load must
      // have run at the operating point before the AC analysis, and again before the report shows
      // them.
      d->capbc = capbc;
      d->capbe = capbe;
      d->capsub = capsub;
      d->capbx = capbx;
      d->capbce = capbce;
    } else {
      // 12. Integration.
      integrated = true;
      if (mode == LOAD_TRAN_INIT)
        for (int k = kBjtQox; k <= kBjtQbce; k += 2) s1[k] = s2[k] = s0[k];
      // Turns the transcapacitance into a conductance for the present step. It has no current of
      // its own, since its effect is already part of the charge Qbe.
      geqcb = GEq(geqcb);
      // Same order as the charge pairs in the state, because index j selects both the capacitance
      // and the charge at place 2 j.
      const double caps[6] = {capbcx, capbc, capbe, capsub, capbx, capbce};
      double geq[6];
      for (int j = 0; j < 6; ++j) {
        const int k = 2 * j;
        s0[k + 1] = DcurDt(s0[k], s1[k], s2[k], s1[k + 1]);
        geq[j] = GEq(caps[j]);
      }
      geqbcx = geq[0];
      gmu += geq[1];
      gpi += geq[2];
      gsub += geq[3];
      csub += s0[kBjtIqsub];
      geqbx = geq[4];
      geqbce = geq[5];
      iqox = s0[kBjtIqox];
      iqbx = s0[kBjtIqbx];
      iqbce = s0[kBjtIqbce];
      // Both inner charge currents enter through the base; the base-collector one leaves again
      // through the collector, hence the minus in the next line. The emitter gets the rest, as it
      // carries the sum of cc and cb.
      cb += s0[kBjtIqbe] + s0[kBjtIqbc];
      cc -= s0[kBjtIqbc];
      // The first step has no earlier charge currents; the ones just computed stand in for them,
      // and this can happen after the integration at the earliest.
      if (mode == LOAD_TRAN_INIT)
        for (int k = kBjtIqox; k <= kBjtIqbce; k += 2) s1[k] = s0[k];
    }
  }

  // 13. Convergence of an iteration.
  int notConverged = 0;
  // Converged means that no junction was limited and that the currents agree with what the
  // previous linearisation predicted.
  if (iterating) {
    if (limited)
      notConverged = 1;
    else if ((rco && std::fabs(iepihat - iepi) > CurrentTOL(iepihat, iepi)) ||
             std::fabs(cchat - cc) > CurrentTOL(cchat, cc) || std::fabs(cbhat - cb) > CurrentTOL(cbhat, cb))
      notConverged = 1;
  }

  // Stamps.
  const double ceqepi = sign * (iepi - dIdvbcx * vbcx - dIdvbc * vbc);
  // Each equivalent source is the current less conductance times voltage, so that the linear stamp
  // gives back the computed current at the voltages used here. These are the limited voltages, not
  // the ones in the solution vector.
  const double ceqbc = sign * (cc + (go + gmu) * vbc - (go + gm) * vbe);
  const double ceqbe = sign * (cc + cb - (gpi + go + gm) * vbe + (go - geqcb) * vbc);
  double ceqsub = sign * (csub - gsub * vsub);
  // In a lateral device vsub runs from B' to the substrate, the other way round, so the source
  // changes direction.
  if (lateral) ceqsub = -ceqsub;
  // Without integration the outer capacitances carry no current and their sources must vanish.
  const double ceqbx = integrated ? sign * (iqbx - geqbx * vbx) : 0.0;
  const double ceqbce = integrated ? sign * (iqbce - geqbce * vbce) : 0.0;
  const double ceqbcx = integrated ? sign * (iqox - geqbcx * vbcx) : 0.0;

  *d->rhs[kQrB] = -(ceqbce + ceqbx);
  *d->rhs[kQrCpp] = ceqbx - ceqbc + ceqepi + (lateral ? 0.0 : ceqsub);
  *d->rhs[kQrBp] = ceqbc - ceqbcx - ceqbe + (lateral ? ceqsub : 0.0);
  *d->rhs[kQrEp] = ceqbe;
  *d->rhs[kQrS] = -ceqsub;
  *d->rhs[kQrCp] = ceqbcx - ceqepi;
  *d->rhs[kQrC] = ceqbce;

  const double gc = w->gc * area, ge = w->ge * area;
  double** cell = d->cell;
  // Stores a value and does not add to it, so each cell needs its complete sum in a single call.
  // Absent cells are null and are skipped.
  const auto put = [cell](int k, double v) {
    if (cell[k] != nullptr) *cell[k] = v;
  };
  put(kQcBpB, -gx);
  put(kQcBBp, -gx);
  // The base cell takes in whichever outer capacitance the model has; the tests are those by which
  // the cells were reserved.
  if (HasCellCB(w)) {
    put(kQcBB, gx + geqbce);
    put(kQcCB, -geqbce);
    put(kQcBC, -geqbce);
  } else if (HasCellCppB(w)) {
    put(kQcBB, gx + geqbx);
    put(kQcCppB, -geqbx);
    put(kQcBCpp, -geqbx);
  } else {
    put(kQcBB, gx);
  }
  put(kQcBpCp, -geqbcx);
  // geqcb makes the base-emitter charge current depend on vbc. It therefore enters rows B' and E'
  // with opposite signs, in the columns of B' and C'', and leaves the collector rows alone.
  put(kQcBpCpp, -(gmu + geqcb));
  put(kQcBpEp, -gpi);
  put(kQcBpBp, gx + gmu + gpi + geqbcx + geqcb + (lateral ? gsub : 0.0));
  put(kQcCppCp, dIdvbcx);
  put(kQcCpCpp, -dIdvbc);
  put(kQcCpBp, dIdvbc + dIdvbcx - geqbcx);
  put(kQcCpCp, gc + geqbcx - dIdvbcx);
  put(kQcCC, gc + geqbce);
  put(kQcCppBp, gm - dIdvbc - dIdvbcx - gmu);
  put(kQcCppEp, -(gm + go));
  put(kQcCppCpp, geqbx + go + gmu + dIdvbc + (lateral ? 0.0 : gsub));
  put(kQcEpBp, -(gm + gpi + geqcb));
  put(kQcEpCpp, geqcb - go);
  put(kQcEpEp, ge + gpi + go + gm);
  put(kQcSS, gsub);
  put(kQcSxS, -gsub);
  put(kQcSSx, -gsub);
  // These cells hold nothing but the conductances of RC and RE, which do not change between
  // iterations. The early return above is barred for a full load, so they do get written.
  if (fullLoad) {
    put(kQcCpC, -gc);
    put(kQcCCp, -gc);
    put(kQcEE, ge);
    put(kQcEpE, -ge);
    put(kQcEEp, -ge);
  }

  // What the next load starts from.
  s0[kBjtVbe] = vbe;
  // The limited voltages are stored, as they are the ones the conductances below belong to; the
  // next limiting starts from them.
  s0[kBjtVbc] = vbc;
  s0[kBjtVsub] = vsub;
  s0[kBjtVbcx] = vbcx;
  s0[kBjtVbx] = vbx;
  s0[kBjtVbce] = vbce;
  // From here on the record describes this operating point. The next load predicts its currents
  // from these values, and an omission would spoil its bypass and convergence tests.
  d->iepi = iepi;
  d->cc = cc;
  d->cb = cb;
  d->csub = csub;
  d->gpi = gpi;
  d->gmu = gmu;
  d->gm = gm;
  d->go = go;
  d->gx = gx;
  d->gsub = gsub;
  d->dIepiDvbcx = dIdvbcx;
  d->dIepiDvbc = dIdvbc;
  d->geqbcx = geqbcx;
  d->geqcb = geqcb;
  d->geqbx = geqbx;
  d->geqbce = geqbce;
  return notConverged;
}

// --- small signal ---------------------------------------------------------------------------

void BjtAcAdmittances(const BjtDevice* d, double omega, double y[kBjtCellCount][2]) {
  // Fills in the admittance of every cell, real part first, from the last small-signal load. Both
  // the AC load and the terminal currents use it, so matrix and output cannot disagree.
  for (int k = 0; k < kBjtCellCount; ++k) y[k][0] = y[k][1] = 0.0;
  const BjtModelWork* w = BjtWork(d->model);
  if (w == nullptr) return;
  const auto set = [y](int k, double re, double im) {
    y[k][0] = re;
    y[k][1] = im;
  };
  const bool lateral = w->lateral != 0;
  const double area = DeviceArea(d);
  const double gc = w->gc * area, ge = w->ge * area;
  const double gx = d->gx, gpi = d->gpi, gmu = d->gmu, go = d->go, gsub = d->gsub;
  const double di = d->dIepiDvbc, dix = d->dIepiDvbcx;
  double gm = d->gm, xgm = 0.0;
  // The excess phase turns the forward transconductance gm + go by the angle omega td and takes go
  // off again. For an angle of 30 degrees the real part is 0.866 (gm + go) - go and the imaginary
  // part -0.5 (gm + go).
  if (w->td != 0.0) {
    const double arg = omega * w->td;
    xgm = -(go + gm) * std::sin(arg);
    gm = (go + gm) * std::cos(arg) - go;
  }
  const double xcbcx = omega * d->capbcx, xcbc = omega * d->capbc, xcbe = omega * d->capbe;
  const double xcsub = omega * d->capsub, xcbx = omega * d->capbx, xcbce = omega * d->capbce;
  // A capacitance here, because the small-signal load leaves geqcb unconverted; after a transient
  // load the field holds a conductance instead.
  const double xcb = omega * d->geqcb;

  set(kQcCB, 0.0, -xcbce);
  set(kQcBC, 0.0, -xcbce);
  set(kQcCppB, 0.0, -xcbx);
  set(kQcBCpp, 0.0, -xcbx);
  set(kQcBB, gx, xcbx + xcbce);
  set(kQcBpB, -gx, 0.0);
  set(kQcBBp, -gx, 0.0);
  set(kQcCC, gc, xcbce);
  set(kQcCpC, -gc, 0.0);
  set(kQcCCp, -gc, 0.0);
  set(kQcEE, ge, 0.0);
  set(kQcEpE, -ge, 0.0);
  set(kQcEEp, -ge, 0.0);
  set(kQcSS, gsub, xcsub);
  set(kQcSxS, -gsub, -xcsub);
  set(kQcSSx, -gsub, -xcsub);
  set(kQcCpCp, gc - dix, xcbcx);
  set(kQcCpBp, di + dix, -xcbcx);
  set(kQcBpCp, 0.0, -xcbcx);
  set(kQcCpCpp, -di, 0.0);
  set(kQcCppCp, dix, 0.0);
  set(kQcBpBp, gx + gmu + gpi + (lateral ? gsub : 0.0), xcbcx + xcbc + xcb + xcbe + (lateral ? xcsub : 0.0));
  set(kQcCppCpp, go + gmu + di + (lateral ? 0.0 : gsub), xcbc + xcbx + (lateral ? 0.0 : xcsub));
  set(kQcEpEp, gm + go + gpi + ge, xcbe + xgm);
  set(kQcEpCpp, -go, xcb);
  set(kQcCppEp, -go - gm, -xgm);
  set(kQcCppBp, gm - gmu - di - dix, xgm - xcbc);
  set(kQcBpCpp, -gmu, -(xcb + xcbc));
  set(kQcEpBp, -gpi - gm, -(xcbe + xcb + xgm));
  set(kQcBpEp, -gpi, -xcbe);
}

void BjtAcLoad(DeviceRec* device, double omega) {
  BjtDevice* d = Dev(device);
  // ModelOf is called for its side effect too: BjtAcAdmittances reads d->model directly.
  if (BjtWork(ModelOf(d)) == nullptr || d->rhs[kQrB] == nullptr) return;
  double y[kBjtCellCount][2];
  BjtAcAdmittances(d, omega, y);
  for (int k = 0; k < kBjtCellCount; ++k) AcAssign(d->cell[k], y[k][0], y[k][1]);
}

// Noise current sources of the transistor, each referred to the output
// through the squared adjoint voltage across its node pair: thermal noise of
// RB (at the load's present base conductance), RC and RE; shot noise of the
// base and collector currents; flicker noise of the base current. The
// thermal noise of RC lies across RC itself (C to C'), also when an
// epitaxial region follows it.
void BjtNoise(DeviceRec* device, double tempK, double freqHz, double* total,
              double* const sources[kDevNoiseSources]) {
  BjtDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const BjtModelWork* w = BjtWork(model);
  if (w == nullptr || total == nullptr) return;
  const double area = DeviceArea(d);
  const int nC = d->line.nodes[0], nB = d->line.nodes[1], nE = d->line.nodes[2];
  const int nCp = d->colPrime, nCpp = d->colInner, nBp = d->basePrime, nEp = d->emitPrime;
  // The stored currents are those of the last load and already include the area, so the noise
  // needs no further scaling.
  const double ib = NoiseCurrent(d->cb);
  const double ic = NoiseCurrent(d->cc);
  double noise[6];
  // gx was computed with the area, hence the factor 1; the conductances of RC and RE hold for unit
  // area and get it here. A merged node pair has no voltage across it and so no noise.
  noise[0] = ResistorNoise(tempK, std::fabs(d->gx), 1.0, AdjointGain(nB, nBp));
  noise[1] = ResistorNoise(tempK, std::fabs(w->gc), area, AdjointGain(nC, nCp));
  noise[2] = ResistorNoise(tempK, std::fabs(w->ge), area, AdjointGain(nE, nEp));
  noise[3] = ShotNoise(ib, AdjointGain(nBp, nEp));
  noise[4] = ShotNoise(ic, AdjointGain(nCpp, nEp));
  const double kf = BjtParamValue(model, kBjtKF);
  noise[5] = kf != 0.0 ? FlickerNoise(kf, ib, w->af, freqHz, AdjointGain(nBp, nEp)) : 0.0;
  double sum = 0.0;
  for (int i = 0; i < 6; ++i) {
    // The separate contributions are optional, the total is not.
    if (sources[i] != nullptr) *sources[i] = noise[i];
    sum += noise[i];
  }
  *total = sum;
}

int BjtInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) {
  auto* x = reinterpret_cast<BjtRec*>(device);
  *off = x->off;
  // VBE first, then VCE, in the order in which BjtLoad reads ic[0] and ic[1]; the node pairs are
  // base-emitter and collector-emitter.
  out[0] = {&x->ic[0], x->nodes[1], x->nodes[2], 0};
  out[1] = {&x->ic[1], x->nodes[0], x->nodes[2], 0};
  return 2;
}

// The labels must stay in the order in which BjtNoise fills its six values, followed by the total.
const NoiseLayout kBjtNoiseLayout = {7, "\n\n\n **** TRANSISTOR SQUARED NOISE VOLTAGES", "\n\n\n\n    ",
    {"\n RB     ", "\n RC     ", "\n RE     ", "\n IBSN   ", "\n IC     ", "\n IBFN   "}, "\n TOTAL  ",
    "NRB NRC NRE NSIB NSIC NFIB NTOT "};

namespace {

// Also serves as the limit for leakage currents and for inverse voltages and currents: anything
// smaller counts as not given.
constexpr double kLeastConductance = 1e-30;

// One junction of the transistor at voltage v (polarity applied): the ideal
// current c of saturation current is and emission coefficient n, and the
// leakage current cn with its conductance gn (saturation current isl,
// coefficient nl). Far in reverse the currents stand at their saturation
// values and no longer depend on the emission coefficients.
struct JunctionPart {
  double c, cn, gn;
};
JunctionPart BjtJunction(double v, double vt, double is, double n, double isl, double nl, bool leakage) {
  JunctionPart j{};
  if (v <= -vt) {
    j.c = -is;
    j.cn = leakage ? -isl : 0.0;
    j.gn = 0.0;
    return j;
  }
  j.c = is * (Expn(v / (n * vt)) - 1.0);
  // A zero coefficient would divide by zero; the leakage values then keep the zeros they were
  // initialised with.
  if (leakage && nl != 0.0) {
    const double e = Expn(v / (nl * vt));
    j.cn = isl * (e - 1.0);
    j.gn = isl * e / (nl * vt);
  }
  return j;
}

}  // namespace

void BjtSensitivity(DeviceRec* device, double circuitK) {
  auto* d = reinterpret_cast<BjtDevice*>(device);
  ToOutFile("%s\n", (device->name != nullptr ? device->name : ""));
  ModelRec* model = d->model;
  // Falls back on the model named on the device line when no load or set-up has bound one yet.
  if (model == nullptr && device->model != nullptr) model = static_cast<ModelRec*>(device->model->value);
  const BjtModelWork* w = BjtWork(model);
  if (w == nullptr) return;
  const auto param = [model](int k) { return BjtParamValue(model, k); };
  const double area = d->line.area.value == NOT_GIVEN ? 1.0 : d->line.area.value;
  const int c = BjtNodeOf(d, kQnC), b = BjtNodeOf(d, kQnB), e = BjtNodeOf(d, kQnE);
  const int cp = BjtNodeOf(d, kQnCp), ci = BjtNodeOf(d, kQnCpp), bi = BjtNodeOf(d, kQnBp), ei = BjtNodeOf(d, kQnEp);

  // The sensitivity of the output to a parameter is the adjoint voltage across the branch
  // multiplied by the derivative of the branch current. The resistances come first, as plain
  // conductances between their nodes.
  SensConductanceRow("RB", d->gx, b, bi);
  SensConductanceRow("RC", w->gc * area, c, cp);
  SensConductanceRow("RE", w->ge * area, e, ei);

  // The intrinsic transistor sits between B', E' and the collector the
  // junction sees (C'' behind an epitaxial region, else C').
  const double p = w->sign;
  const double vt = kBoltzmann * ModTempKelvin(model, circuitK) / kElectronCharge;
  const double vbe = p * (SensBias(bi) - SensBias(ei));
  const double vbc = p * (SensBias(bi) - SensBias(ci));
  const double abe = p * (SensAdjoint(bi) - SensAdjoint(ei));
  const double abc = p * (SensAdjoint(bi) - SensAdjoint(ci));
  // The adjoint voltage from collector to emitter, which weights changes of the transport current.
  const double ace = abe - abc;
  const double is = w->is * area, ise = w->ise * area, isc = w->isc * area;
  const double bf = w->bf, br = w->br, ne = param(kBjtNE), nc = param(kBjtNC);
  const bool hasIse = std::fabs(ise) >= kLeastConductance;
  const bool hasIsc = std::fabs(isc) >= kLeastConductance;
  const JunctionPart fwd = BjtJunction(vbe, vt, is, param(kBjtNF), ise, ne, hasIse);
  const JunctionPart rev = BjtJunction(vbc, vt, is, param(kBjtNR), isc, nc, isc != 0.0);

  // Base charge as the load forms it (high-injection exponent NK, 1/2 in
  // the plain Gummel-Poon model); b is a times dqb/dq2.
  const double q1 = 1.0 / (1.0 - vbc * w->invVaf - vbe * w->invVar);
  // The currents include the area but the knee currents do not, so the sum is divided by it, just
  // as in the load.
  const double q2 = (fwd.c * w->invIkf + rev.c * w->invIkr) / area;
  const double nk = param(kBjtNK);
  const double arg = 1.0 + 4.0 * q2;
  double root = 1.0, rootPerArg = 1.0;
  if (arg > 0.0) {
    root = nk == 0.5 ? std::sqrt(arg) : std::pow(arg, nk);
    rootPerArg = root / arg;
  }
  const double qb = q1 * (1.0 + root) / 2.0;
  // The transport current divided once more by qb. A change of qb alters the collector current by
  // -a times that change.
  const double a = (fwd.c - rev.c) / (qb * qb);
  const double bq = a * q1 * 2.0 * nk * rootPerArg;
  const bool hasIkf = std::fabs(w->invIkf) >= kLeastConductance, hasIkr = std::fabs(w->invIkr) >= kLeastConductance;
  const bool hasVaf = std::fabs(w->invVaf) >= kLeastConductance, hasVar = std::fabs(w->invVar) >= kLeastConductance;
  // The knee currents are listed for the whole device, that is multiplied by the area, while the
  // Early voltages do not depend on it.
  const double ikf = hasIkf ? area / w->invIkf : 0.0, ikr = hasIkr ? area / w->invIkr : 0.0;
  const double vaf = hasVaf ? 1.0 / w->invVaf : 0.0, var = hasVar ? 1.0 / w->invVar : 0.0;
  const double early = q1 * q1 * (1.0 + root) * a / 2.0;

  SensParamRow("BF", bf, -abe * fwd.c / (bf * bf));
  // The leakage current is proportional to ISE, so its derivative is the current divided by ISE.
  // Below the threshold the row is flagged as absent and the division avoided.
  SensParamRowIf(hasIse, "ISE", ise, hasIse ? abe * fwd.cn / ise : 0.0);
  SensParamRow("BR", br, -abc * rev.c / (br * br));
  SensParamRowIf(hasIsc, "ISC", isc, hasIsc ? abc * rev.cn / isc : 0.0);
  // Both junction currents and q2 are proportional to IS. The transport current qb a therefore
  // grows in proportion, less bq q2 for the rise of the base charge; the two base current parts
  // follow with their own adjoint voltages.
  SensParamRow("IS", is, ((qb * a - bq * q2) * ace + abc * rev.c / br + abe * fwd.c / bf) / is);
  // The derivative of exp(v / (NE vt)) against NE is the conductance multiplied by -v / NE.
  SensParamRow("NE", ne, ne != 0.0 ? -vbe * abe * fwd.gn / ne : 0.0);
  SensParamRow("NC", nc, nc != 0.0 ? -vbc * abc * rev.gn / nc : 0.0);
  SensParamRowIf(hasIkf, "IKF", ikf, hasIkf ? ace * fwd.c * bq / (ikf * ikf) : 0.0);
  SensParamRowIf(hasIkr, "IKR", ikr, hasIkr ? ace * rev.c * bq / (ikr * ikr) : 0.0);
  SensParamRowIf(hasVaf, "VAF", vaf, hasVaf ? vbc * ace * early / (vaf * vaf) : 0.0);
  SensParamRowIf(hasVar, "VAR", var, hasVar ? vbe * ace * early / (var * var) : 0.0);
}

// --- terminal currents for output --------------------------------------------------------

namespace {

// Terminal currents of a bipolar transistor (collector, base, emitter,
// substrate), into the device. The stored collector and base currents hold
// the base-emitter and internal base-collector charge currents in
// transient; the charge currents of the external base-collector parts and
// of the epitaxial region flow from the base side to the collector side
// beside them. Between the junction nodes and the terminals lie only series
// resistances, so these are the terminal currents.
void BjtCurrents(const BjtDevice* d, int analysisKind, double out[4]) {
  const BjtModelWork* w = d->model != nullptr ? BjtWork(d->model) : nullptr;
  const double p = w != nullptr ? w->sign : 1.0;
  const bool lateral = w != nullptr && w->lateral != 0;
  double q = 0.0;
  if (analysisKind == OUTPUT_TRANSIENT) {
    // The states form a ring of four, and the mask keeps the index within it.
    const BjtState& s = d->state[CurStateSlot & 3];
    q = s.v[kBjtIqbx] + s.v[kBjtIqbce] + s.v[kBjtIqox];
  }
  const double iC = d->cc, iB = d->cb, iS = d->csub;
  // The substrate current comes out at the collector, or at the base in a lateral device. q and
  // the substrate current each appear twice with opposite signs, so the four currents add up to
  // zero in both cases.
  out[0] = p * (iC - q - (lateral ? 0.0 : iS));
  out[1] = p * (iB + q + (lateral ? iS : 0.0));
  out[2] = -p * (iC + iB);
  out[3] = p * (lateral ? -iS : iS);
}

// The terminal whose current a row of node kind `kind` carries, -1 for an
// internal node that is not merged with its terminal. A node kind belongs
// to the terminal behind its series resistance only when that resistance
// is zero (the two share a node number).
int BjtTerminalOfRow(const BjtDevice* d, int kind) {
  static const int kChainTerminal[kBjtNodeKinds] = {kQnC, kQnB, kQnE, kQnS, kQnC, kQnC, kQnB, kQnE, -1};
  int terminal = kChainTerminal[kind];
  if (kind == kQnSx) {
    const BjtModelWork* w = d->model != nullptr ? BjtWork(d->model) : nullptr;
    // The node kind kQnSx stands for C'' or B', so its terminal depends on the model; the
    // comparison of node numbers below then decides whether it has been merged.
    terminal = w != nullptr && w->lateral ? kQnB : kQnC;
  }
  if (terminal < 0) return -1;
  if (kind == terminal) return terminal;
  // C'' reaches C only through C' (both resistances zero).
  if (kind == kQnCpp && BjtNodeOf(d, kQnCp) != BjtNodeOf(d, kQnC)) return -1;
  return BjtNodeOf(d, kind) == BjtNodeOf(d, terminal) ? terminal : -1;
}

AcComplex AcNode(int n) { return cpair(Voltage(n), VoltageI(n)); }

}  // namespace

double BjtTerminalCurrent(const DeviceRec* device, int terminal, int analysisKind) {
  // Terminals are numbered 1 to 4 for collector, base, emitter and substrate; any other number
  // yields 0.
  if (terminal < 1 || terminal > 4) return 0.0;
  double i[4];
  BjtCurrents(reinterpret_cast<const BjtDevice*>(device), analysisKind, i);
  return i[terminal - 1];
}

// Each terminal takes the currents its rows carry into the device; the
// emitter is the negated sum of the others.
void BjtAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]) {
  const BjtDevice* d = reinterpret_cast<const BjtDevice*>(device);
  double y[kBjtCellCount][2];
  BjtAcAdmittances(d, omega, y);
  AcComplex sum[4] = {cpair(0, 0), cpair(0, 0), cpair(0, 0), cpair(0, 0)};
  for (int k = 0; k < kBjtCellCount; ++k) {
    const int terminal = BjtTerminalOfRow(d, kBjtCellNodes[k][0]);
    // Rows of separate inner nodes carry no terminal current. With RC present the collector
    // current comes from the rows of C alone; with RC = 0 the rows of C' count as well.
    if (terminal < 0) continue;
    const AcComplex v = AcNode(BjtNodeOf(d, kBjtCellNodes[k][1]));
    const AcComplex i = cmul(y[k][0], y[k][1], v.re, v.im);
    sum[terminal] = cadd(sum[terminal].re, sum[terminal].im, i.re, i.im);
  }
  // What the emitter rows added up is replaced, so the four currents balance.
  const AcComplex cb = cadd(sum[kQnC].re, sum[kQnC].im, sum[kQnB].re, sum[kQnB].im);
  sum[kQnE] = cadi(cb.re, cb.im, sum[kQnS].re, sum[kQnS].im);
  // Terminal order C, B, E, S is the node-kind order.
  for (int t = 0; t < 4; ++t) {
    out[t][0] = sum[t].re;
    out[t][1] = sum[t].im;
  }
}

// --- the operating-point report ----------------------------------------------------------

namespace {

// The first fourteen entries follow the order of the labels in BipolarRows; a new quantity has to
// be entered in both places.
enum QRow : int {
  kQIB, kQIC, kQVBE, kQVBC, kQVCE, kQBETADC, kQGM, kQRPI, kQRX, kQRO, kQCBE, kQCBC, kQCJS, kQBETAAC,
  kQCBX, kQFT, kQCBX2, kQFT2, kQRowCount
};

std::vector<OpInfoRowDef> BipolarRows(const std::vector<OpInfoColumn>& block) {
  std::vector<OpInfoRowDef> rows = OpInfoLabels({"IB", "IC", "VBE", "VBC", "VCE", "BETADC", "GM", "RPI", "RX",
                                                 "RO", "CBE", "CBC", "CJS", "BETAAC"});
  // The last column decides the closing rows for the whole block: CBX and FT, or CBX2 and FT2 for
  // models with XCJC below 1.
  if (block.back().variant == 0) {
    rows.push_back({"CBX", kQCBX, nullptr});
    rows.push_back({"FT", kQFT, nullptr});
  } else {
    rows.push_back({"CBX2", kQCBX2, nullptr});
    rows.push_back({"FT2", kQFT2, nullptr});
  }
  return rows;
}

}  // namespace

void OpInfoBipolars() {
  OpInfoBlocks blocks("BIPOLAR JUNCTION TRANSISTORS", BipolarRows, true);
  const int currentKind = OpInfoCurrentKind();
  for (DeviceRec* r = GetHeads('Q'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const BjtDevice*>(r);
    // All values start at 0, so FT2 stays 0 for a device that does not reach its computation.
    OpInfoColumn c{OpInfoDeviceName(r), OpInfoModelName(r, d->model), 0, 0, 0, std::vector<double>(kQRowCount)};
    double* v = c.values.data();
    const double ib = ISemi('Q', r, 2, currentKind);
    const double ic = ISemi('Q', r, 1, currentKind);
    v[kQIB] = ib;
    v[kQIC] = ic;
    // Taken between the external terminals and without polarity, so a conducting PNP shows a
    // negative VBE and the drops across the series resistances are included.
    v[kQVBE] = Voltage(d->line.nodes[1]) - Voltage(d->line.nodes[2]);
    v[kQVBC] = Voltage(d->line.nodes[1]) - Voltage(d->line.nodes[0]);
    v[kQVCE] = v[kQVBE] - v[kQVBC];
    // A vanishing base current keeps its sign; exactly 0 counts as negative.
    const double ibSafe = ib > 0.0 ? std::max(ib, 1e-20) : -std::max(-ib, 1e-20);
    v[kQBETADC] = ic / ibSafe;
    v[kQGM] = d->gm;
    v[kQRPI] = 1.0 / d->gpi;
    // A conductance of practically zero means that there is no base resistance, so it is shown as
    // 0 ohms and not as a huge number.
    v[kQRX] = std::fabs(d->gx) < 1e-30 ? 0.0 : 1.0 / d->gx;
    v[kQRO] = 1.0 / d->go;
    v[kQCBE] = d->capbe;
    v[kQCBC] = d->capbc;
    v[kQCJS] = d->capsub;
    v[kQBETAAC] = v[kQRPI] * d->gm;
    v[kQCBX] = d->capbx;
    // The floor of 1e-20 F prevents a division by zero when no capacitances are given. With gm =
    // 0.04 S and 1 pF in total, FT is 6.37 GHz.
    v[kQFT] = d->gm / (kTwoPi * std::max(d->capbe + d->capbc + d->capbx, 1e-20));
    v[kQCBX2] = d->capbce;
    if (d->model != nullptr && BjtParamValue(d->model, kBjtXCJC) < 1.0) {
      c.variant = 1;
      // The model cell holds RE itself (ohms).
      const double re = BjtParamValue(d->model, kBjtRE);
      const double reOrZero = std::fabs(re) < 1e-30 ? 0.0 : re;
      // The collector capacitance is charged through RE as well, which multiplies it by 1 + gm RE;
      // CBX2 and CBE count once. For gm = 0.04 S and RE = 5 ohms the factor is 1.2.
      v[kQFT2] = d->gm / (kTwoPi * std::max((1.0 + d->gm * reOrZero) * d->capbc + d->capbce + d->capbe, 1e-20));
    }
    blocks.Add(std::move(c));
  }
}

// --- expression-valued cells ----------------------------------------------------------

int BjtSubstCells(DeviceRec* device) {
  auto* r = reinterpret_cast<BjtRec*>(device);
  // Area and both initial conditions may be expressions; they are evaluated anew into the cells
  // that DeviceArea and BjtLoad read.
  EvalCells(&r->area, 1);
  EvalCells(r->ic, 2);
  return 0;
}

int BjtListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* q = reinterpret_cast<const BjtRec*>(device);
  // Collector, base and emitter are listed in every case; the return value tells the caller how
  // many entries of out are filled.
  for (int i = 0; i < 3; ++i) out[i] = q->nodes[i];
  if (q->substrate <= 1) return 3;  // a grounded substrate is no connection
  out[3] = q->substrate;
  return 4;
}

void BjtSummary() {
  if (!GetHeads('Q')) return;
  SummaryTableHead("BIPOLAR JUNCTION TRANSISTORS", "NAME             C       B       E       S MODEL         AREA\n");
  for (DeviceRec* d = GetHeads('Q'); d; d = d->link) {
    auto* r = reinterpret_cast<BjtRec*>(d);
    // Unlike BjtListedNodes, the summary shows the substrate node even when it is grounded, so the
    // table columns stay aligned.
    const std::int32_t list[4] = {r->nodes[0], r->nodes[1], r->nodes[2], r->substrate};
    SummaryNameNodes(d, list, 4);
    SummaryParams(&r->area, 1);
  }
}
