// The junction FET (device letter J).
#include "simulator/analyses/ac_load.h"
#include "simulator/devices/jfet.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <utility>

#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/devices/fet_gate_voltages.h"
#include "simulator/devices/noise_sources.h"
#include "simulator/util/physical_constants.h"
#include "simulator/output/operating_point_report.h"
#include "simulator/output/device_currents.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/output/circuit_listing.h"

// Names, cells and defaults; the '*' rows are always listed. The two end rows
// carry the record sizes as floats (exact at these magnitudes).
constexpr ModelParamDesc kJfetParams[] = {
    {"LEVEL", kJfLEVEL, 1.0f, kModelParamNumber},     {"*VTO", kJfVTO, -2.0f, kModelParamNumber},
    {"*BETA", kJfBETA, 1e-4f, kModelParamNumber},     {"LAMBDA", kJfLAMBDA, 0.0f, kModelParamNumber},
    {"IS", kJfIS, 1e-14f, kModelParamNumber},         {"N", kJfN, 1.0f, kModelParamNumber},
    {"ISR", kJfISR, 0.0f, kModelParamNumber},         {"NR", kJfNR, 2.0f, kModelParamNumber},
    {"ALPHA", kJfALPHA, 0.0f, kModelParamNumber},     {"VK", kJfVK, 0.0f, kModelParamNumber},
    {"RD", kJfRD, 0.0f, kModelParamNumber},           {"RS", kJfRS, 0.0f, kModelParamNumber},
    {"CGD", kJfCGD, 0.0f, kModelParamNumber},         {"CGS", kJfCGS, 0.0f, kModelParamNumber},
    {"M", kJfM, 0.5f, kModelParamNumber},             {"PB", kJfPB, 1.0f, kModelParamNumber},
    {"FC", kJfFC, 0.5f, kModelParamNumber},           {"VTOTC", kJfVTOTC, 0.0f, kModelParamNumber},
    {"BETATCE", kJfBETATCE, 0.0f, kModelParamNumber}, {"XTI", kJfXTI, 3.0f, kModelParamNumber},
    {"KF", kJfKF, 0.0f, kModelParamNumber},           {"AF", kJfAF, 1.0f, kModelParamNumber},
    {nullptr, -1, static_cast<float>(kJfetModelBytes), kModelParamNumber},
    {nullptr, -1, static_cast<float>(sizeof(JfetDevice)), kModelParamNumber},
};
// The two end rows hold record sizes rather than parameters, so the table is two rows longer than
// the parameter count.
static_assert(sizeof(kJfetParams) / sizeof(kJfetParams[0]) == kJfetParamCount + 2);
static_assert(kJfetParamCount == 22);
// JfetStates addresses the charges by their position among the doubles of a state, so a new or
// reordered field there needs its offsets checked too.
static_assert(sizeof(JfetState) == 6 * sizeof(double));
static_assert(int{kJfetCellCount} + int{kJfetRhsCount} == 18);

// Row and column of each matrix cell. JfetMatrixPointers stores entry c in cell[c], and the loads
// pick cells by their kJc index, so the order of this table and of those indices must agree.
const std::uint8_t kJfetCellNodes[kJfetCellCount][2] = {
    {kJnD, kJnDp},  {kJnG, kJnDp},  {kJnG, kJnSp},   {kJnS, kJnSp},   {kJnDp, kJnD},
    {kJnDp, kJnG},  {kJnDp, kJnSp}, {kJnSp, kJnG},   {kJnSp, kJnS},   {kJnSp, kJnDp},
    {kJnD, kJnD},   {kJnG, kJnG},   {kJnS, kJnS},    {kJnDp, kJnDp},  {kJnSp, kJnSp},
};
// Same rule as for the cells: the order must match the kJr indices with which the load addresses
// rhs.
const std::uint8_t kJfetRhsNodes[kJfetRhsCount] = {kJnG, kJnDp, kJnSp};

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kBandGap = 1.11;  // eV, the gate junction's fixed gap

// The reservation order of the entries (diagonals first).
constexpr int kReserveOrder[kJfetCellCount] = {kJcDD,  kJcGG,  kJcSS,  kJcDpDp, kJcSpSp, kJcDDp, kJcGDp, kJcGSp,
                                               kJcSSp, kJcDpSp, kJcDpD, kJcDpG, kJcSpG,  kJcSpS, kJcSpDp};

const char* ModelNameOf(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

// The cast relies on the common device header standing at the very start of JfetDevice.
JfetDevice* Dev(DeviceRec* d) { return reinterpret_cast<JfetDevice*>(d); }
const JfetDevice* Dev(const DeviceRec* d) { return reinterpret_cast<const JfetDevice*>(d); }

// The device's model: the one bound by the fix-ups (a later binding, such
// as a device's private Monte Carlo variant, wins), kept in the record.
ModelRec* ModelOf(JfetDevice* d) {
  // With no model bound at the moment, the one recorded earlier stays in use. The output functions
  // read d->model directly and so depend on an earlier call of this function.
  if (ModelRec* bound = DeviceWorkingModel(&d->line.head)) d->model = bound;
  return d->model;
}

double DeviceArea(const JfetDevice* d) {
  // The area multiplies saturation currents, BETA, capacitances and the conductances of RD and RS.
  // With RD = 10 ohm and an area of 2 the drain conductance is 0.1 * 2 = 0.2 S.
  const double a = d->line.area.value;
  return a == NOT_GIVEN ? 1.0 : a;
}

// Where the time-step control finds the two gate charges.
int JfetStates(DeviceRec* device, IntegratedStates* out) {
  JfetDevice* d = Dev(device);
  out->slots = reinterpret_cast<const char*>(d->state);
  out->slotBytes = static_cast<int>(sizeof(JfetState));
  // Two integrated quantities, each a charge followed by its current, which is why the second pair
  // starts at offset 2.
  out->count = 2;
  out->offsets[0] = 0;  // qgs, cqgs
  out->offsets[1] = 2;  // qgd, cqgd
  out->fluxTolerance = 0;
  return 1;
}

}  // namespace

// A null result means that no JFET working values can be had for the model. The callers test for
// it and leave the device out of reservation, load, AC load and noise.
JfetModelWork* JfetWork(ModelRec* model) {
  return static_cast<JfetModelWork*>(KindWorkArea(model, kJfetParams, kJfetParamCount, kJfetModelBytes));
}

double JfetParamValue(const ModelRec* model, int param) {
  return KindParamValue(model, kJfetParams, kJfetParamCount, param);
}

// Translates the node codes of the two tables into the node numbers of this device. When RD or RS
// is zero the primed code gives the same number as the outer node.
int JfetNodeOf(const JfetDevice* d, int node) {
  switch (node) {
    case kJnD: return d->line.nodes[0];
    case kJnG: return d->line.nodes[1];
    case kJnS: return d->line.nodes[2];
    case kJnDp: return d->drainPrime;
    case kJnSp: return d->sourcePrime;
    default: return 0;
  }
}

// --- model check ----------------------------------------------------------------------

void JfetCheckModel(ModelRec* model) {
  JfetInstallStates();
  JfetModelWork* w = JfetWork(model);
  if (w == nullptr) return;
  const auto p = [model](int k) { return JfetParamValue(model, k); };
  // Every working value starts again from the cells: the check runs again
  // after Monte Carlo changed them, with the model at nominal temperature.
  w->sign = model->polarity < 1 ? -1 : 1;
  w->vto = p(kJfVTO);
  w->beta = p(kJfBETA);
  w->is = p(kJfIS);
  w->pb = p(kJfPB);
  w->cgs = p(kJfCGS);
  w->cgd = p(kJfCGD);
  // AF and FC are limited on their way into the working values, and the parameter cells keep what
  // was given. FC below 1 keeps 1 - FC positive, which the logarithm and the powers below need.
  w->af = p(kJfAF) < 0.1 ? 0.1 : p(kJfAF);
  w->fc = p(kJfFC) > 0.9999 ? 0.9999 : p(kJfFC);
  const double rd = p(kJfRD), rs = p(kJfRS);
  // A zero resistance becomes a zero conductance, not an infinite one. JfetMakeNodes gives such a
  // terminal no inner node, so its resistor stamps add nothing.
  w->gd = rd != 0.0 ? 1.0 / rd : 0.0;
  w->gs = rs != 0.0 ? 1.0 / rs : 0.0;
  // The negated comparison also reports a PB that is not a number.
  if (!(w->pb > 0.0)) {
    SendMessageHelpID("DEMODCHK", __LINE__, 196);
    SimError(0, "PB must be greater than zero for model %s", ModelNameOf(model));
  }
  const double m = p(kJfM), fc = w->fc;
  w->fcpb = w->pb * fc;
  // F1 is the charge per farad of zero-bias capacitance from 0 V up to FC PB. The general formula
  // would divide by zero at M = 1, where the integral is a logarithm. With PB = 1, FC = 0.5 and M
  // = 0.5 the general branch gives (1 - 0.7071) / 0.5 = 0.586 V.
  if (m == 1.0)
    w->f1 = w->pb * -std::log(1.0 - fc);
  else
    w->f1 = w->pb * (1.0 - std::pow(1.0 - fc, 1.0 - m)) / (1.0 - m);
  // F2 and F3 serve the linear continuation of the capacitance above FC PB, in the usual SPICE
  // form. There (F3 + M FC) / F2 equals (1 - FC)^-M, so the capacitance has no jump. FC = M = 0.5
  // gives F2 = 0.354 and F3 = 0.25.
  w->f2 = std::pow(1.0 - fc, 1.0 + m);
  w->f3 = 1.0 - fc * (1.0 + m);
  const double tnomK = ModTempGetTnom_C(model, GetTNOM()) + kZeroCelsiusK;
  const double nvt = p(kJfN) * kBoltzmannOverQ * tnomK;
  // The critical voltage is where the junction exponential becomes steep enough to need limiting.
  // For N = 1, IS = 1e-14 A and 27 degrees C it is 0.02586 * ln(1.83e12), about 0.73 V.
  w->vcrit = nvt * std::log(nvt / (w->is * kSqrt2));
  // A very large IS makes the logarithm negative; the critical voltage then becomes 0. The form of
  // the test also turns a value that is not a number into 0.
  if (!(w->vcrit > 0.0)) w->vcrit = 0.0;
}

// --- nodes and matrix -------------------------------------------------------------------

void JfetMakeNodes(DeviceRec* device) {
  JfetInstallStates();
  JfetDevice* d = Dev(device);
  ModelRec* m = ModelOf(d);
  // Without usable working values no inner nodes are made, and the primed nodes fall back to the
  // drain and source.
  const bool valid = JfetWork(m) != nullptr;
  // Only a zero resistance merges its two nodes (a negative one is kept).
  d->drainPrime = valid && JfetParamValue(m, kJfRD) != 0.0 ? IncrementNodeCount() : d->line.nodes[0];
  d->sourcePrime = valid && JfetParamValue(m, kJfRS) != 0.0 ? IncrementNodeCount() : d->line.nodes[2];
}

// Needs the inner nodes from JfetMakeNodes. A device without a usable model reserves nothing and
// still reports success; 0 comes from a failed Reserve.
int JfetReserveMatrix(DeviceRec* device) {
  JfetDevice* d = Dev(device);
  if (JfetWork(ModelOf(d)) == nullptr) return 1;
  for (int c : kReserveOrder)
    if (!Reserve(JfetNodeOf(d, kJfetCellNodes[c][0]), JfetNodeOf(d, kJfetCellNodes[c][1]))) return 0;
  return 1;
}

// Fills the pointers through which the loads write. Both loads test the D'D' cell for null before
// they write, so a device that was skipped here is skipped there too.
int JfetMatrixPointers(DeviceRec* device) {
  JfetDevice* d = Dev(device);
  if (JfetWork(ModelOf(d)) == nullptr) return 1;
  for (int c = 0; c < kJfetCellCount; ++c)
    if (!IndxCl(&d->cell[c], JfetNodeOf(d, kJfetCellNodes[c][0]), JfetNodeOf(d, kJfetCellNodes[c][1]))) return 0;
  for (int r = 0; r < kJfetRhsCount; ++r)
    if (!IndxCl(&d->rhs[r], JfetNodeOf(d, kJfetRhsNodes[r]), 0)) return 0;
  return 1;
}

// --- temperature ------------------------------------------------------------------------

void JfetTempUpdate(ModelRec* model, double fromK, double toK, double /*tnomK*/) {
  // The working values are moved in place, so fromK must be the temperature at which they now
  // hold. JfetCheckModel puts them back to their nominal values.
  JfetModelWork* w = JfetWork(model);
  if (w == nullptr) return;
  const auto p = [model](int k) { return JfetParamValue(model, k); };
  const double t0 = fromK, t = toK;
  // A linear shift: VTOTC = -2.5 mV per degree over 50 degrees moves a VTO of -2 V to -2.125 V.
  w->vto += p(kJfVTOTC) * (t - t0);
  // BETATCE is in percent per degree, compounded. With -0.5 over 50 degrees the factor is
  // 1.01^-25, about 0.78. Two successive moves give the same factor as one move over the whole
  // range.
  w->beta *= std::pow(1.01, p(kJfBETATCE) * (t - t0));
  w->is = TempSatCurrent(w->is, t0, t, p(kJfN), p(kJfXTI), kBandGap);
  const double pbOld = w->pb;
  double pbo = 0.0;
  const double pbNew = TempJunctionPotential(pbOld, t0, t, &pbo);
  const double m = p(kJfM);
  w->cgs = TempJunctionCap(w->cgs, m, t0, t, pbOld, pbNew, pbo);
  w->cgd = TempJunctionCap(w->cgd, m, t0, t, pbOld, pbNew, pbo);
  // PB is replaced after both capacitances, whose rule needs the old and the new potential. F2 and
  // F3 contain just FC and M and therefore need no move.
  w->pb = pbNew;
  // FC PB and F1 are proportional to PB (a zero PB, already reported, has
  // nothing to scale).
  if (pbOld != 0.0) {
    w->fcpb *= pbNew / pbOld;
    w->f1 *= pbNew / pbOld;
  }
  // The junction rule's critical voltage at the new temperature. It is
  // formed with kT/q, without N (the model check uses N kT/q at TNOM); the
  // critical voltage only steers the limiting, never a result.
  const double vt = ThermalVoltage(t);
  w->vcrit = vt * std::log(vt / (kSqrt2 * w->is));

  TmpModReport("VTO", w->vto);
  TmpModReport("BETA", w->beta);
  TmpModReport("IS", w->is);
  TmpModReport("PB", w->pb);
  TmpModReport("CGS", w->cgs);
  TmpModReport("CGD", w->cgd);
  TmpModEndReport();

  const char* name = ModelNameOf(model);
  // These tests come after the report, so the listing shows the moved values before an error stops
  // the run.
  if (w->pb < 0.0) {
    SendMessageHelpID("tmpupd", __LINE__, 148);
    SimError(SE_STOP, "Model %s has negative PB\n", name);
  }
  if (w->cgs < 0.0) {
    SendMessageHelpID("tmpupd", __LINE__, 144);
    SimError(SE_STOP, "Model %s has negative CGS\n", name);
  }
  if (w->cgd < 0.0) {
    SendMessageHelpID("tmpupd", __LINE__, 145);
    SimError(SE_STOP, "Model %s has negative CGD\n", name);
  }
}

// --- load ---------------------------------------------------------------------------------

namespace {

// One gate junction at voltage v: diffusion current with emission
// coefficient N, then GMIN (ISR = 0) or the recombination current.
void GateJunction(double v, double csat, double nvt, double isrA, double nrvt, double pb, double m, double* i,
                  double* g) {
  // Below -10 N kT/q the exponential is under 5e-5, so the current is taken as -csat with zero
  // slope. For N = 1 at 27 degrees C this begins near -0.26 V.
  if (v <= -10.0 * nvt) {
    *i = -csat;
    *g = 0.0;
  } else {
    // The conductance is the exact derivative of the current. Changing one expression without the
    // other would spoil the convergence of the iteration.
    const double e = Expn(v / nvt);
    *i = csat * (e - 1.0);
    *g = csat * e / nvt;
  }
  if (isrA == 0.0) {
    // GMIN goes into the current as well as the slope, so the pair stays a consistent
    // linearisation and the junction keeps some conductance in deep reverse bias.
    const double gmin = GetGMIN();
    *g += gmin;
    *i += gmin * v;
  } else {
    // The 0.005 keeps j positive when v reaches or passes PB, where a is zero or negative, so the
    // power stays defined. At v = PB and M = 0.5 the factor is 0.005^0.25 = 0.27.
    const double a = 1.0 - v / pb;
    const double j = a * a + 0.005;
    const double k = isrA * std::pow(j, m / 2.0);
    // The second term of the slope comes from the voltage dependence of k itself: dk/dv = -k M a /
    // (PB j).
    const double er = Expn(v / nrvt);
    *i += k * (er - 1.0);
    *g += k * (er / nrvt - (er - 1.0) * m * a / (pb * j));
  }
}

// Depletion charge and capacitance of a gate junction with zero-bias
// capacitance cz at voltage v.
void GateCharge(double v, double cz, const JfetModelWork* w, double m, double* q, double* c) {
  // cz arrives already multiplied by the area, while the other constants come from the model and
  // do not depend on the device size.
  DepletionChargeCap(v, cz, w->pb, m, w->fcpb, w->f1, w->f2, w->f3, q, c);
}

}  // namespace

// One Newton load: choose the junction voltages, evaluate currents and derivatives there, add the
// charge currents if needed, then stamp the linearised device. Returns 1 when another iteration is
// needed. The calculation is in N-channel polarity; the model's sign is applied to the incoming
// voltages and to the right-hand side.
int JfetLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK) {
  JfetDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const JfetModelWork* w = JfetWork(model);
  if (w == nullptr || d->cell[kJcDpDp] == nullptr) return 0;
  const auto p = [model](int k) { return JfetParamValue(model, k); };

  const double sign = w->sign;
  const double vt = tempK * kBoltzmannOverQ;
  const double area = DeviceArea(d);
  const int g = d->line.nodes[1], dp = d->drainPrime, sp = d->sourcePrime;
  void* slots[4];
  // s0 is the state being written; s1 and s2 are the two earlier ones that the integration and the
  // prediction draw on.
  Update_SV(slots, d->state, static_cast<int>(sizeof(JfetState)));
  JfetState* s0 = static_cast<JfetState*>(slots[0]);
  JfetState* s1 = static_cast<JfetState*>(slots[1]);
  JfetState* s2 = static_cast<JfetState*>(slots[2]);
  const bool nosolvBias = analysisType == SOLVE_TRAN_BIAS && GetNOSOLV() != 0;

  // The junction voltages: from the solution, the state, the predictor or
  // the initial conditions.
  const GateVoltageChoice choice = ChooseGateVoltages(
      {iterMode, d->line.off != 0, nosolvBias, sign, g, dp, sp, d->line.ic, {s1->vgs, s1->vgd}, {s2->vgs, s2->vgd}});
  // A predicted point starts from the whole state of the last one.
  if (iterMode == LOAD_PREDICT) *s0 = *s1;
  // A copy, because the limiting below changes the voltages in place. They are N-channel voltages
  // from here to the stamps.
  GateVoltages v = choice.v;
  const bool iterating = choice.iterating;

  // An iterate: the bypass of a negligible step, then the limiting.
  FetCurrents predicted;
  bool limited = false;
  if (iterating) {
    // The linearisation left by the last load, in state s0 and in the device record. On a
    // predicting load s0 has just been overwritten with s1, so its voltages are those of the last
    // time point.
    const FetLinearisation last{{s0->vgs, s0->vgd}, d->cd, d->cg, d->gm, d->gds, d->ggs, d->ggd};
    // Extrapolates the old currents along the old conductances to the new voltages. If the step is
    // negligible the load returns at once, and the values already in the cells stay valid. The
    // same prediction serves the convergence test after the evaluation.
    predicted = PredictFetCurrents(last, v);
    // Never at the first load of a time point: it writes that point's state.
    if (fullLoad != 1 && iterMode != LOAD_PREDICT && FetStepNegligible(last, v, predicted)) return 0;
    const double vte = p(kJfN) * vt;
    // Limiting evaluates the device at voltages other than those of the solution, so a limited
    // load counts as not converged.
    limited = LimitGateVoltages(&v, last.v, vte, w->vcrit, w->vto);
  }
  const double vgs = v.vgs, vgd = v.vgd;

  // Gate junctions.
  const double nvt = p(kJfN) * vt, nrvt = p(kJfNR) * vt;
  const double csat = w->is * area, isrA = p(kJfISR) * area, m = p(kJfM);
  double cgs = 0.0, ggs = 0.0, cgd = 0.0, ggd = 0.0;
  // Both gate junctions share their parameters and differ just in voltage. The total gate current
  // is the sum of the two.
  GateJunction(vgs, csat, nvt, isrA, nrvt, w->pb, m, &cgs, &ggs);
  GateJunction(vgd, csat, nvt, isrA, nrvt, w->pb, m, &cgd, &ggd);

  // Drain current, both modes, and impact ionisation in saturation.
  const double vds = vgs - vgd;
  const double beta = w->beta * area, lambda = p(kJfLAMBDA);
  const double alpha = p(kJfALPHA), vk = p(kJfVK);
  double cdrain = 0.0, gm = 0.0, gds = 0.0, giiDs = 0.0, giiGs = 0.0;
  // For vds below zero drain and source exchange roles: vgd controls the channel and cdrain turns
  // negative. The sign of the lambda term changes too, so that 1 + lambda |vds| applies in both
  // directions.
  if (vds >= 0.0) {
    const double vgst = vgs - w->vto;
    if (vgst > 0.0) {
      const double betap = beta * (1.0 + lambda * vds), twob = 2.0 * betap;
      // Linear region. With VTO = -2 V, vgs = 0, vds = 1 V, beta = 1e-4 and lambda = 0: vgst = 2
      // and cdrain = 1e-4 * 1 * (4 - 1) = 0.3 mA, with gm and gds both 0.2 mS.
      if (vds <= vgst) {
        cdrain = betap * vds * (2.0 * vgst - vds);
        gm = twob * vds;
        gds = twob * (vgst - vds) + beta * lambda * vds * (2.0 * vgst - vds);
      } else {
        // Saturation. The two formulas meet at vds = vgst: with the same numbers both give 0.4 mA
        // at 2 V, so current and slopes do not jump.
        cdrain = betap * vgst * vgst;
        gm = twob * vgst;
        gds = beta * lambda * vgst * vgst;
        if (alpha != 0.0) {
          // x is the drain voltage beyond saturation. This branch has vds > vgst, so x is positive
          // and vk / x cannot divide by zero.
          const double x = vds - vgst;
          const double f = alpha * Expn(-vk / x);
          // The ionisation current flows from drain to gate and is therefore taken out of the
          // gate-drain current; cd = cdrain - cgd below then gains it.
          cgd -= cdrain * f * x;
          // Derivatives of cdrain f x by vds and by vgs. The factor 1 + vk / x comes from
          // differentiating f x, and raising vgs lowers x, which gives the minus sign in giiGs.
          giiDs = f * (gds * x + (1.0 + vk / x) * cdrain);
          giiGs = f * (gm * x - (1.0 + vk / x) * cdrain);
        }
      }
    }
  } else {
    const double vgst = vgd - w->vto;
    if (vgst > 0.0) {
      const double betap = beta * (1.0 - lambda * vds), twob = 2.0 * betap;
      if (-vds <= vgst) {
        cdrain = betap * vds * (2.0 * vgst + vds);
        // In the inverted mode gm is the derivative of -cdrain by vgd, which makes it positive.
        // The stamps below count on this sign.
        gm = -twob * vds;
        gds = twob * (vgst + vds) - beta * lambda * vds * (2.0 * vgst + vds);
      } else {
        cdrain = -betap * vgst * vgst;
        gm = twob * vgst;
        gds = beta * lambda * vgst * vgst;
        if (alpha != 0.0) {
          const double x = -(vgst + vds);
          const double f = alpha * Expn(-vk / x);
          // cdrain is negative here, so this sum lowers the gate-source current: the ionisation
          // now takes place at the source end.
          cgs += cdrain * f * x;
          giiDs = f * (x * gds - (1.0 + vk / x) * cdrain);
          // Like gm, giiGs is the negated derivative by vgd in this mode, while giiDs remains the
          // derivative by vds.
          giiGs = f * (x * gm + (1.0 + vk / x) * cdrain);
        }
      }
    }
  }
  // These totals must be formed before the charge currents, which are added to cg, cgd and cd
  // separately below.
  double cg = cgs + cgd;
  double cd = cdrain - cgd;

  // Charges.
  if (analysisType == SOLVE_TRAN_POINT || iterMode == LOAD_SMALL_SIGNAL || nosolvBias) {
    if (w->pb == 0.0) {
      SendMessageHelpID("DEMODCHK", __LINE__, 0);
      SimError(SE_ABORT | SE_INTERNAL, "PNJCHG:  divide by zero in %s", device->name ? device->name : "");
    }
    double capgs = 0.0, capgd = 0.0;
    // The charges go into the present state, where the next time points find them as history.
    GateCharge(vgs, w->cgs * area, w, m, &s0->qgs, &capgs);
    GateCharge(vgd, w->cgd * area, w, m, &s0->qgd, &capgd);
    // Outside transient points no charge current flows; zeros keep a value left in this slot from
    // entering later integrations.
    s0->cqgs = 0.0;
    s0->cqgd = 0.0;
    if (iterMode == LOAD_SMALL_SIGNAL) {
      // The small-signal load keeps the bare capacitances and adds no GEq to ggs and ggd.
      // JfetAcLoad depends on this, since it multiplies the capacitances by omega itself.
      d->capgs = capgs;
      d->capgd = capgd;
    } else {
      if (iterMode == LOAD_TRAN_INIT) {
        // The first transient load has no past, so the earlier charges are set equal to the
        // present ones before DcurDt differentiates them.
        s1->qgs = s2->qgs = s0->qgs;
        s1->qgd = s2->qgd = s0->qgd;
      }
      s0->cqgs = DcurDt(s0->qgs, s1->qgs, s2->qgs, s1->cqgs);
      ggs += GEq(capgs);
      s0->cqgd = DcurDt(s0->qgd, s1->qgd, s2->qgd, s1->cqgd);
      ggd += GEq(capgd);
      // The gate-drain charge current enters the gate and leaves through the drain. It is added to
      // cgd and subtracted from cd, so cd + cgd is still the plain channel current that cdreq
      // needs.
      cg += s0->cqgs + s0->cqgd;
      cgd += s0->cqgd;
      cd -= s0->cqgd;
      if (iterMode == LOAD_TRAN_INIT) {
        // The charge currents are copied back as well, because DcurDt takes the previous current
        // as its last argument.
        s1->cqgs = s0->cqgs;
        s1->cqgd = s0->cqgd;
      }
    }
  }

  // Convergence of an iteration.
  int notConverged = 0;
  // Voltages that did not come from an iterate have no prediction to compare with, so such a load
  // reports convergence.
  if (iterating && (limited || FetCurrentsMoved(predicted, cd, cg))) notConverged = 1;

  // Stamps.
  const bool normal = vds > 0.0;
  const double gdpr = w->gd * area, gspr = w->gs * area;
  // The equivalent sources are each current minus conductance times voltage at the evaluation
  // point. In the linear-region example cdreq = 0.3 mA - 0 - 0.2 mS * 1 V = 0.1 mA. The three
  // right-hand sides add up to zero, as current conservation requires.
  const double ceqgd = cgd - ggd * vgd + (normal ? giiDs * vds + giiGs * vgs : 0.0);
  const double ceqgs = cg - ggs * vgs - cgd + (normal ? 0.0 : giiGs * vgd - giiDs * vds);
  const double cdreq = cd + cgd - gm * (normal ? vgs : -vgd) - gds * vds;
  *d->rhs[kJrG] = -sign * (ceqgs + ceqgd);
  *d->rhs[kJrDp] = sign * (ceqgd - cdreq);
  *d->rhs[kJrSp] = sign * (cdreq + ceqgs);
  double** c = d->cell;
  // At vds = 0 the second branch is taken, although the currents came from the first mode. gm,
  // giiDs and giiGs are zero there, so both give the same stamps. Together with the resistor
  // stamps the cells of each row add up to zero, a quick check after a change.
  if (normal) {
    *c[kJcDpSp] = -(giiGs + giiDs + gm) - gds;
    *c[kJcDpG] = gm + giiGs - ggd;
    *c[kJcDpDp] = gdpr + ggd + gds + giiDs;
    *c[kJcSpDp] = -gds;
    *c[kJcSpG] = -gm - ggs;
    *c[kJcSpSp] = gspr + ggs + gds + gm;
    *c[kJcGDp] = -giiDs - ggd;
    *c[kJcGSp] = giiGs + giiDs - ggs;
  } else {
    *c[kJcDpSp] = -gds;
    *c[kJcDpG] = -gm - ggd;
    *c[kJcDpDp] = gdpr + ggd + gds + gm;
    *c[kJcSpDp] = -(giiGs + giiDs + gm) - gds;
    *c[kJcSpG] = gm + giiGs - ggs;
    *c[kJcSpSp] = gspr + ggs + gds + giiDs;
    *c[kJcGDp] = giiGs + giiDs - ggd;
    *c[kJcGSp] = -giiDs - ggs;
  }
  *c[kJcGG] = ggd + ggs - giiGs;
  // The stamps of RD and RS depend on no voltage, so an ordinary load leaves them as they are. A
  // full load cannot take the bypass above and so reaches this point.
  if (fullLoad == 1) {
    *c[kJcDD] = gdpr;
    *c[kJcDDp] = *c[kJcDpD] = -gdpr;
    *c[kJcSS] = gspr;
    *c[kJcSSp] = *c[kJcSpS] = -gspr;
  }

  // What the next load starts from.
  s0->vgs = vgs;
  // The voltages saved are the limited ones, because the stored currents and conductances belong
  // to them.
  s0->vgd = vgd;
  d->cg = cg;
  d->cd = cd;
  d->gm = gm;
  d->gds = gds;
  d->ggs = ggs;
  d->ggd = ggd;
  d->giiDs = giiDs;
  d->giiGs = giiGs;
  return notConverged;
}

// --- small signal ---------------------------------------------------------------------------

void JfetAcLoad(DeviceRec* device, double omega) {
  JfetDevice* d = Dev(device);
  const JfetModelWork* w = JfetWork(ModelOf(d));
  if (w == nullptr || d->cell[kJcDpDp] == nullptr) return;
  void* slot[1];
  Update_SV0(slot, d->state, static_cast<int>(sizeof(JfetState)));
  // The operating point comes from the last load, which must have been a small-signal one for the
  // capacitances to belong to it.
  const JfetState* s0 = static_cast<const JfetState*>(slot[0]);
  // The same split as in the load, where normal means vds > 0; the stored gm and giiGs change
  // meaning with the mode.
  const bool inverted = s0->vgd >= s0->vgs;
  const auto set = [d](int k, double re, double im) { AcAssign(d->cell[k], re, im); };
  const double area = DeviceArea(d);
  const double gdpr = w->gd * area, gspr = w->gs * area;
  const double gm = d->gm, gds = d->gds, ggs = d->ggs, ggd = d->ggd, giiDs = d->giiDs, giiGs = d->giiGs;
  // Susceptances of the two gate capacitances: 1 pF at 1 MHz gives 6.28e-6 S. They enter with the
  // signs of ggs and ggd in the stamps below.
  const double xgs = omega * d->capgs, xgd = omega * d->capgd;
  set(kJcDD, gdpr, 0.0);
  set(kJcDDp, -gdpr, 0.0);
  set(kJcDpD, -gdpr, 0.0);
  set(kJcSS, gspr, 0.0);
  set(kJcSSp, -gspr, 0.0);
  set(kJcSpS, -gspr, 0.0);
  if (!inverted) {
    set(kJcDpSp, -(giiGs + giiDs + gm) - gds, 0.0);
    set(kJcDpG, gm + giiGs - ggd, -xgd);
    set(kJcDpDp, gdpr + ggd + gds + giiDs, xgd);
    set(kJcSpDp, -gds, 0.0);
    set(kJcSpG, -gm - ggs, -xgs);
    set(kJcSpSp, gspr + ggs + gds + gm, xgs);
    set(kJcGDp, -giiDs - ggd, -xgd);
    set(kJcGSp, giiGs + giiDs - ggs, -xgs);
  } else {
    set(kJcDpSp, -gds, 0.0);
    set(kJcDpG, -gm - ggd, -xgd);
    set(kJcDpDp, gdpr + ggd + gds + gm, xgd);
    set(kJcSpDp, -(giiGs + giiDs + gm) - gds, 0.0);
    set(kJcSpG, gm + giiGs - ggs, -xgs);
    set(kJcSpSp, gspr + ggs + gds + giiDs, xgs);
    set(kJcGDp, giiGs + giiDs - ggd, -xgd);
    set(kJcGSp, -giiDs - ggs, -xgs);
  }
  set(kJcGG, ggd + ggs - giiGs, xgs + xgd);
}

// --- noise ------------------------------------------------------------------------------------
// Each source is a current between two nodes, referred to the output through
// the adjoint solution that Voltage/VoltageI hold during the noise analysis:
// thermal noise of RD (D, D') and RS (S, S'), channel thermal noise and
// flicker noise between D' and S'. Outputs: RD, RS, ID, FN, then the total.
void JfetNoise(DeviceRec* device, double tempK, double freqHz, double* total,
               double* const sources[kDevNoiseSources]) {
  JfetDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const JfetModelWork* w = JfetWork(model);
  if (w == nullptr || total == nullptr) return;
  const double area = DeviceArea(d);
  const int dn = d->line.nodes[0], sn = d->line.nodes[2], dp = d->drainPrime, sp = d->sourcePrime;
  // Channel thermal noise and flicker noise act between the same two inner nodes and so share one
  // gain.
  const double hds = AdjointGain(dp, sp);
  const double rd = ResistorNoise(tempK, w->gd, area, AdjointGain(dn, dp));
  const double rs = ResistorNoise(tempK, w->gs, area, AdjointGain(sn, sp));
  const double id = ChannelNoise(tempK, d->gm, hds);
  // The exponent is the limited AF from the model check, whereas KF is read directly from the
  // parameter cell.
  const double fn = FlickerNoise(JfetParamValue(model, kJfKF), NoiseCurrent(d->cd), w->af, freqHz, hds);
  const double values[4] = {rd, rs, id, fn};
  // A caller may pass null for sources it does not want; the total includes them all the same.
  for (int k = 0; k < 4; ++k)
    if (sources[k] != nullptr) *sources[k] = values[k];
  *total = rd + rs + id + fn;
}

// --- currents for output ------------------------------------------------------------------

double JfetTerminalCurrent(const DeviceRec* device, int terminal, int /*analysisKind*/) {
  const JfetDevice* d = Dev(device);
  const JfetModelWork* w = JfetWork(d->model);
  // The record keeps currents in N-channel polarity. The sign turns them into the real terminal
  // currents, and the source takes the negated sum of the other two.
  const double sign = w != nullptr ? w->sign : 1.0;
  switch (terminal) {
    case 1: return sign * d->cd;
    case 2: return sign * d->cg;
    case 3: return -sign * (d->cd + d->cg);
    default: return 0.0;
  }
}

// The small-signal currents entering the drain, gate and source at omega:
// the junction currents Igd = (ggd + j omega CGD) Vgd and Igs = (ggs + j
// omega CGS) Vgs, the channel current (controlled by Vgs in the normal mode,
// by Vgd in the inverted one) and the impact-ionisation current between
// drain and gate; the source takes the negated sum. These are the currents
// of the small-signal stamps, so they agree with the AC solution.
void JfetAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]) {
  // Clearing first gives an unusable model zero currents and also fills the fourth entry, which a
  // JFET has no terminal for.
  for (int t = 0; t < 4; ++t) out[t][0] = out[t][1] = 0.0;
  JfetDevice* d = Dev(const_cast<DeviceRec*>(device));
  if (JfetWork(d->model) == nullptr) return;
  void* slot[1];
  Update_SV0(slot, d->state, static_cast<int>(sizeof(JfetState)));
  const JfetState* s0 = static_cast<const JfetState*>(slot[0]);
  const bool inverted = s0->vgd >= s0->vgs;
  using C = std::pair<double, double>;
  const int g = d->line.nodes[1], dp = d->drainPrime, sp = d->sourcePrime;
  const C vgs{Voltage(g) - Voltage(sp), VoltageI(g) - VoltageI(sp)};
  const C vgd{Voltage(g) - Voltage(dp), VoltageI(g) - VoltageI(dp)};
  const C vds{Voltage(dp) - Voltage(sp), VoltageI(dp) - VoltageI(sp)};
  // (g + j x) v
  const auto admit = [](double gr, double x, const C& v) {
    return C{gr * v.first - x * v.second, gr * v.second + x * v.first};
  };
  const auto lin = [](double a, const C& u, double b, const C& v) {
    return C{a * u.first + b * v.first, a * u.second + b * v.second};
  };
  const C igd = admit(d->ggd, omega * d->capgd, vgd);
  const C igs = admit(d->ggs, omega * d->capgs, vgs);
  C channel, ionisation;
  if (!inverted) {
    // The channel current counts from drain to source in both modes. The inverted branch negates
    // gm because gm was stored as the derivative of -cdrain by vgd.
    channel = lin(d->gm, vgs, d->gds, vds);
    ionisation = lin(d->giiGs, vgs, d->giiDs, vds);  // drain to gate
  } else {
    channel = lin(-d->gm, vgd, d->gds, vds);
    ionisation = lin(d->giiGs, vgd, -d->giiDs, vds);  // source to gate, negated
  }
  // The ionisation current touches the drain just in the normal mode. In the inverted mode it runs
  // between source and gate, and the source receives it through the negated sum.
  const C drain{channel.first - igd.first + (inverted ? 0.0 : ionisation.first),
                channel.second - igd.second + (inverted ? 0.0 : ionisation.second)};
  const C gate{igs.first + igd.first - ionisation.first, igs.second + igd.second - ionisation.second};
  out[0][0] = drain.first;
  out[0][1] = drain.second;
  out[1][0] = gate.first;
  out[1][1] = gate.second;
  out[2][0] = -(drain.first + gate.first);
  out[2][1] = -(drain.second + gate.second);
}

// Called from the model check and from the node set-up. Repeating it merely registers the same
// function again.
void JfetInstallStates() {
  SetIntegratedStates('J', JfetStates);
}

int JfetInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) {
  auto* x = reinterpret_cast<JfetRec*>(device);
  *off = x->off;
  // The first value is the drain-source voltage and the second the gate-source voltage, each with
  // its node pair. The last field is 0 for a voltage.
  out[0] = {&x->ic[0], x->nodes[0], x->nodes[2], 0};
  out[1] = {&x->ic[1], x->nodes[1], x->nodes[2], 0};
  return 2;
}

// Four sources and the total. The labels must keep the order in which JfetNoise fills its sources:
// RD, RS, ID, FN.
const NoiseLayout kJfetNoiseLayout = {5, "\n\n\n **** JFET SQUARED NOISE VOLTAGES", "\n\n\n\n      ",
    {"\n RD   ", "\n RS   ", "\n ID   ", "\n FN   ", nullptr, nullptr}, "\n TOTAL", "NRD NRS NSID NFID NTOT "};

// --- the operating-point report ----------------------------------------------------------

namespace {

std::vector<OpInfoRowDef> JfetReportRows(const std::vector<OpInfoColumn>&) {
  // The labels must stay in the order of the values that OpInfoJfets puts into a column.
  return OpInfoLabels({"ID", "VGS", "VDS", "GM", "GDS", "CGS", "CGD"});
}

}  // namespace

void OpInfoJfets() {
  OpInfoBlocks blocks("JFETS", JfetReportRows, false);
  for (DeviceRec* r = GetHeads('J'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const JfetDevice*>(r);
    OpInfoColumn c{OpInfoDeviceName(r), OpInfoModelName(r, d->model), 0, 0, 0, {}};
    const int* n = d->line.nodes;
    // VGS and VDS are taken at the outer nodes and so include the drops across RD and RS. The
    // capacitances are those kept by the last small-signal load.
    c.values = {ISemi('J', r, 1, OpInfoCurrentKind()), Voltage(n[1]) - Voltage(n[2]), Voltage(n[0]) - Voltage(n[2]),
                d->gm, d->gds, d->capgs, d->capgd};
    blocks.Add(std::move(c));
  }
}

// --- expression-valued cells ----------------------------------------------------------

int JfetSubstCells(DeviceRec* device) {
  auto* r = reinterpret_cast<JfetRec*>(device);
  // DeviceArea reads this cell at each load, so a new area takes effect without repeating the
  // model check.
  EvalCells(&r->area, 1);
  EvalCells(r->ic, 2);
  return 0;
}

int JfetListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const JfetRec*>(device);
  // Just the three nodes of the device line are listed; inner nodes made for RD and RS do not
  // appear.
  for (int i = 0; i < 3; ++i) out[i] = r->nodes[i];
  return 3;
}

void JfetSummary() {
  if (!GetHeads('J')) return;
  SummaryTableHead("JFETS", "NAME             D       G       S MODEL         AREA\n");
  for (DeviceRec* d = GetHeads('J'); d; d = d->link) {
    auto* r = reinterpret_cast<JfetRec*>(d);
    SummaryNameNodes(d, r->nodes, 3);
    SummaryParams(&r->area, 1);
  }
}
