// The GaAs MESFET (device letter B).
#include "simulator/devices/gaasfet.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <complex>

#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/analyses/ac_load.h"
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
#include "simulator/devices/device_routines.h"

// Names, cells and defaults; the '*' rows are always listed. The two end rows
// carry the record sizes as floats (exact at these magnitudes).
constexpr ModelParamDesc kGasfetParams[] = {
    {"*LEVEL", kGfLEVEL, 1.0f, kModelParamNumber},     {"*VTO", kGfVTO, -2.5f, kModelParamNumber},
    {"VTOTC", kGfVTOTC, 0.0f, kModelParamNumber},      {"VBI", kGfVBI, 1.0f, kModelParamNumber},
    {"ALPHA", kGfALPHA, 2.0f, kModelParamNumber},      {"B", kGfB, 0.3f, kModelParamNumber},
    {"*BETA", kGfBETA, 0.1f, kModelParamNumber},       {"BETATCE", kGfBETATCE, 0.0f, kModelParamNumber},
    {"LAMBDA", kGfLAMBDA, 0.0f, kModelParamNumber},    {"RG", kGfRG, 0.0f, kModelParamNumber},
    {"RD", kGfRD, 0.0f, kModelParamNumber},            {"RS", kGfRS, 0.0f, kModelParamNumber},
    {"CGD", kGfCGD, 0.0f, kModelParamNumber},          {"CGS", kGfCGS, 0.0f, kModelParamNumber},
    {"CDS", kGfCDS, 0.0f, kModelParamNumber},          {"IS", kGfIS, 1e-14f, kModelParamNumber},
    {"TAU", kGfTAU, 0.0f, kModelParamNumber},          {"KF", kGfKF, 0.0f, kModelParamNumber},
    {"AF", kGfAF, 1.0f, kModelParamNumber},            {"FC", kGfFC, 0.5f, kModelParamNumber},
    {"M", kGfM, 0.5f, kModelParamNumber},              {"N", kGfN, 1.0f, kModelParamNumber},
    {"DELTA", kGfDELTA, 0.0f, kModelParamNumber},      {"GAMMA", kGfGAMMA, 0.0f, kModelParamNumber},
    {"Q", kGfQ, 2.0f, kModelParamNumber},              {"VMAX", kGfVMAX, 0.5f, kModelParamNumber},
    {"VDELTA", kGfVDELTA, 0.2f, kModelParamNumber},    {"EG", kGfEG, 1.11f, kModelParamNumber},
    {"XTI", kGfXTI, 0.0f, kModelParamNumber},          {"TRG1", kGfTRG1, 0.0f, kModelParamNumber},
    {"TRD1", kGfTRD1, 0.0f, kModelParamNumber},        {"TRS1", kGfTRS1, 0.0f, kModelParamNumber},
    {"P", kGfP, 2.0f, kModelParamNumber},              {"XC", kGfXC, 0.0f, kModelParamNumber},
    {"VBD", kGfVBD, 1.0f, kModelParamNumber},          {"IBD", kGfIBD, 0.0f, kModelParamNumber},
    {"XI", kGfXI, 1000.0f, kModelParamNumber},         {"VST", kGfVST, 0.0f, kModelParamNumber},
    {"MVST", kGfMVST, 0.0f, kModelParamNumber},        {"LFGAM", kGfLFGAM, 0.0f, kModelParamNumber},
    {"LFG1", kGfLFG1, 0.0f, kModelParamNumber},        {"LFG2", kGfLFG2, 0.0f, kModelParamNumber},
    {"HFGAM", kGfHFGAM, 0.0f, kModelParamNumber},      {"HFG1", kGfHFG1, 0.0f, kModelParamNumber},
    {"HFG2", kGfHFG2, 0.0f, kModelParamNumber},        {"HFETA", kGfHFETA, 0.0f, kModelParamNumber},
    {"HFE1", kGfHFE1, 0.0f, kModelParamNumber},        {"HFE2", kGfHFE2, 0.0f, kModelParamNumber},
    {"ACGAM", kGfACGAM, 0.0f, kModelParamNumber},      {"Z", kGfZ, 0.5f, kModelParamNumber},
    {"TAUD", kGfTAUD, 0.0f, kModelParamNumber},        {"MXI", kGfMXI, 0.0f, kModelParamNumber},
    {"TAUG", kGfTAUG, 0.0f, kModelParamNumber},        {"d1", kGfd1, 3500.0f, kModelParamNumber},
    {"d2", kGfd2, 1.0f, kModelParamNumber},            {"d3", kGfd3, 0.0f, kModelParamNumber},
    {"GAMMATC", kGfGAMMATC, 0.0f, kModelParamNumber},  {"ALPHATCE", kGfALPHATCE, 0.0f, kModelParamNumber},
    {"CGSTCE", kGfCGSTCE, 0.0f, kModelParamNumber},    {"CGDTCE", kGfCGDTCE, 0.0f, kModelParamNumber},
    {"VBITC", kGfVBITC, 0.0f, kModelParamNumber},      {"NG", kGfNG, 1.0f, kModelParamNumber},
    {"ND", kGfND, 0.0f, kModelParamNumber},            {"BTRK", kGfBTRK, 0.0f, kModelParamNumber},
    {"DVT", kGfDVT, 0.0f, kModelParamNumber},          {"DVTT", kGfDVTT, 0.0f, kModelParamNumber},
    {nullptr, -1, static_cast<float>(kGasfetModelBytes), kModelParamNumber},
    {nullptr, -1, static_cast<float>(sizeof(GasfetDevice)), kModelParamNumber},
};
// The two rows beyond the parameter count are the end rows with the record sizes. A parameter
// added to the table without raising kGasfetParamCount, or the reverse, stops the build here.
static_assert(sizeof(kGasfetParams) / sizeof(kGasfetParams[0]) == kGasfetParamCount + 2);
static_assert(kGasfetParamCount == 66);
// Nine doubles without padding: three pairs of a charge and its current, the two gate voltages and
// the delay value. GasfetStates finds the pairs by position, so a field put in front of them also
// needs new offsets there.
static_assert(sizeof(GasfetState) == 9 * sizeof(double));
static_assert(int{kGasfetCellCount} + int{kGasfetRhsCount} == 21);

// Row and column node of the matrix entry behind d->cell[c], so the rows must stand in the order
// of the kBc... indices. GasfetReserveMatrix and GasfetMatrixPointers both read this table, which
// keeps the reserved positions and the looked-up ones the same.
const std::uint8_t kGasfetCellNodes[kGasfetCellCount][2] = {
    {kBnD, kBnDp},   {kBnGp, kBnDp}, {kBnGp, kBnSp}, {kBnS, kBnSp},  {kBnDp, kBnD},   {kBnDp, kBnGp},
    {kBnDp, kBnSp},  {kBnSp, kBnGp}, {kBnSp, kBnS},  {kBnSp, kBnDp}, {kBnD, kBnD},    {kBnGp, kBnGp},
    {kBnS, kBnS},    {kBnDp, kBnDp}, {kBnSp, kBnSp}, {kBnG, kBnG},   {kBnG, kBnGp},   {kBnGp, kBnG},
};
// In the order of the kBr... indices by which GasfetLoad writes d->rhs.
const std::uint8_t kGasfetRhsNodes[kGasfetRhsCount] = {kBnGp, kBnDp, kBnSp};

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// The reservation order of the entries (diagonals first).
constexpr int kReserveOrder[kGasfetCellCount] = {kBcDD,   kBcGG,   kBcSS,   kBcDpDp, kBcGpGp, kBcSpSp,
                                                 kBcDDp,  kBcGpDp, kBcGpSp, kBcSSp,  kBcDpD,  kBcDpGp,
                                                 kBcDpSp, kBcSpGp, kBcSpS,  kBcSpDp, kBcGGp,  kBcGpG};

// Falls back to an empty string at a missing link, so the %s of the messages does not receive a
// null pointer.
const char* ModelNameOf(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

// The casts hold only while the common device record is the very first thing in GasfetDevice.
GasfetDevice* Dev(DeviceRec* d) { return reinterpret_cast<GasfetDevice*>(d); }
const GasfetDevice* Dev(const DeviceRec* d) { return reinterpret_cast<const GasfetDevice*>(d); }

// The device's model: the one bound by the fix-ups (a later binding, such
// as a device's private Monte Carlo variant, wins), kept in the record.
ModelRec* ModelOf(GasfetDevice* d) { return KeptWorkingModel(&d->line.head, &d->model, &d->modelGeneration); }

// An area left off the device line counts as 1. An area given as 0 is returned as 0, not replaced.
double DeviceArea(const GasfetDevice* d) {
  const double a = d->line.area.value;
  return a == NOT_GIVEN ? 1.0 : a;
}

// Where the time-step control finds the three charges.
int GasfetStates(DeviceRec* device, IntegratedStates* out) {
  // The offsets count doubles from the start of GasfetState. Each names a charge whose current
  // follows directly, hence the steps of two.
  GasfetDevice* d = Dev(device);
  out->slots = reinterpret_cast<const char*>(d->state);
  out->slotBytes = static_cast<int>(sizeof(GasfetState));
  out->count = 3;
  out->offsets[0] = 0;  // qgs, cqgs
  out->offsets[1] = 2;  // qgd, cqgd
  out->offsets[2] = 4;  // qds, cqds
  out->fluxTolerance = 0;
  return 1;
}

// The threshold shift of levels 3 and 5.
double ThresholdShift(const ModelRec* model, int level) {
  // Levels other than these two ignore DVT and DVTT even when the model line gives them.
  if (level != 3 && level != 5) return 0.0;
  return GasfetParamValue(model, kGfDVT) + GasfetParamValue(model, kGfDVTT);
}

}  // namespace

// Model check, temperature update, load and noise take a null result to mean that there is nothing
// to do for this model and return early. PsDrainCurrent and PsGateCharges do not test it, so their
// caller must have done so.
GasfetModelWork* GasfetWork(ModelRec* model) {
  return static_cast<GasfetModelWork*>(
      KindWorkArea(model, kGasfetParams, kGasfetParamCount, kGasfetModelBytes));
}

double GasfetParamValue(const ModelRec* model, int param) {
  return KindParamValue(model, kGasfetParams, kGasfetParamCount, param);
}

int GasfetLevel(const ModelRec* model) {
  // Rounds to the nearest whole level: 2.6 gives floor(3.1) = 3 and 2.4 gives floor(2.9) = 2.
  return static_cast<int>(std::floor(GasfetParamValue(model, kGfLEVEL) + 0.5));
}

// Turns a table index into a circuit node number. The primed nodes are right only after
// GasfetMakeNodes has set them; an unknown index gives node 0.
int GasfetNodeOf(const GasfetDevice* d, int node) {
  switch (node) {
    case kBnD: return d->line.nodes[0];
    case kBnG: return d->line.nodes[1];
    case kBnS: return d->line.nodes[2];
    case kBnDp: return d->drainPrime;
    case kBnGp: return d->gatePrime;
    case kBnSp: return d->sourcePrime;
    default: return 0;
  }
}

// --- model check ----------------------------------------------------------------------

void GasfetCheckModel(ModelRec* model) {
  // GasfetMakeNodes makes the same call, so the charges of this device letter are registered
  // whichever of the two runs first.
  GasfetInstallStates();
  GasfetModelWork* w = GasfetWork(model);
  if (w == nullptr) return;
  const int level = GasfetLevel(model);
  // Level-dependent defaults of the two always-listed values, only where
  // the line left them out; the table's defaults are those of the levels
  // other than 4.
  if (level == 4) {
    // Written into the cell itself and ahead of the reads below, so that w->vto and w->beta pick
    // the value up. A level-4 line without VTO and BETA thus gets -2.0 and 1e-4 where the table
    // has -2.5 and 0.1.
    if (ModelValueNotGiven(model->cells[kGfVTO].value)) model->cells[kGfVTO].value = -2.0f;
    if (ModelValueNotGiven(model->cells[kGfBETA].value)) model->cells[kGfBETA].value = 1e-4f;
  }
  const auto p = [model](int k) { return GasfetParamValue(model, k); };
  const char* name = ModelNameOf(model);
  // Every working value starts again from the cells: the check runs again
  // after Monte Carlo changed them, with the model at nominal temperature.
  w->sign = model->polarity < 1 ? -1 : 1;
  w->level = level;
  // These are working copies, which GasfetTempUpdate later changes in place; the cells they come
  // from keep the values of the model line.
  w->vto = p(kGfVTO);
  w->beta = p(kGfBETA);
  w->is = p(kGfIS);
  w->vbi = p(kGfVBI);
  w->cgs = p(kGfCGS);
  w->cgd = p(kGfCGD);
  w->alpha = p(kGfALPHA);
  w->gamma = p(kGfGAMMA);
  w->vmax = p(kGfVMAX);
  // AF is the exponent of the drain current in the flicker noise and is kept at 0.1 or more.
  w->af = p(kGfAF) < 0.1 ? 0.1 : p(kGfAF);
  // FC at 1 or above leaves the depletion powers undefined; bounded as the
  // other junction models bound it.
  w->fc = p(kGfFC) > 0.9999 ? 0.9999 : p(kGfFC);
  // GasfetStatzCharge divides by sqrt(1 - VMAX/VBI). With VMAX at its default 0.5, VBI = 0.5 makes
  // the root 0 and VBI = 0.4 makes its argument -0.25. This is a warning and the setup goes on.
  if (level == 2 && w->vbi <= 0.5) {
    SendMessageHelpID("DEMODCHK", __LINE__, 193);
    SimError(SE_WARNING,
             "VBI for GaAsFET model %s\nis less than (or equal to) 0.5, which may cause numerical errors\n"
             "for the Statz/Raytheon model capacitance formulation",
             name);
  }
  // A level outside 1 to 5 matches no case of DrainCurrent, which would return zero current for
  // it.
  if (level > 5 || level < 1) {
    SendMessageHelpID("DEMODCHK", __LINE__, 194);
    SimError(0, "Invalid Model Level for GaAsFET model %s", name);
  }
  const double rd = p(kGfRD), rs = p(kGfRS), rg = p(kGfRG);
  // Resistances are kept as conductances, with 0 standing for no resistor: RD = 2 gives 0.5, RD =
  // 0 gives 0 and not a division by zero. GasfetMakeNodes merges the two nodes in that case, so
  // the zero conductance leaves nothing disconnected.
  w->gd = rd != 0.0 ? 1.0 / rd : 0.0;
  w->gs = rs != 0.0 ? 1.0 / rs : 0.0;
  w->gg = rg != 0.0 ? 1.0 / rg : 0.0;
  const double m = p(kGfM), fc = w->fc;
  // Voltage above which the depletion formulas are continued in a simpler form. Level 1 hands it
  // to DepletionChargeCap, and level 4 uses it as the vmax of PsGateCharge.
  w->fcvbi = static_cast<float>(fc * w->vbi);
  // f1 is the charge per unit capacitance at fcvbi. The general form divides by 1 - M, so M = 1
  // needs its logarithmic limit. With the defaults VBI = 1, M = 0.5 and FC = 0.5, f1 = (1 -
  // sqrt(0.5)) / 0.5 = 0.586, f2 = 0.5^1.5 = 0.354 and f3 = 1 - 0.75 = 0.25.
  if (m == 1.0)
    w->f1 = w->vbi * -std::log(1.0 - fc);
  else
    w->f1 = w->vbi * (1.0 - std::pow(1.0 - fc, 1.0 - m)) / (1.0 - m);
  w->f2 = std::pow(1.0 - fc, 1.0 + m);
  w->f3 = 1.0 - fc * (1.0 + m);
  const double tnomK = ModTempGetTnom_C(model, GetTNOM()) + kZeroCelsiusK;
  const double nvt = p(kGfN) * kBoltzmannOverQ * tnomK;
  // Critical voltage of the gate junctions, which LimitGateVoltages uses to hold back large steps.
  // For N = 1 and IS = 1e-14 at 27 degrees C, nvt is 0.02586 and vcrit about 0.73 V.
  w->vcrit = nvt * std::log(nvt / (w->is * kSqrt2));
  // A large IS makes the logarithm negative, and a negative IS makes it NaN. The negated
  // comparison catches both and sets 0.
  if (!(w->vcrit > 0.0)) w->vcrit = 0.0;
}

// --- nodes and matrix -------------------------------------------------------------------

void GasfetMakeNodes(DeviceRec* device) {
  GasfetInstallStates();
  GasfetDevice* d = Dev(device);
  // ModelOf fixes the working model first, since its resistances decide how many nodes the device
  // needs.
  ModelRec* m = ModelOf(d);
  const bool valid = GasfetWork(m) != nullptr;
  // Only a zero resistance merges its two nodes.
  d->drainPrime = valid && GasfetParamValue(m, kGfRD) != 0.0 ? IncrementNodeCount() : d->line.nodes[0];
  // With RG = 0 the inner gate is the gate node itself and no unknown is added. The three
  // resistances are decided independently, so a device adds between zero and three nodes.
  d->gatePrime = valid && GasfetParamValue(m, kGfRG) != 0.0 ? IncrementNodeCount() : d->line.nodes[1];
  d->sourcePrime = valid && GasfetParamValue(m, kGfRS) != 0.0 ? IncrementNodeCount() : d->line.nodes[2];
}

int GasfetReserveMatrix(DeviceRec* device) {
  GasfetDevice* d = Dev(device);
  // A device without a usable model reserves nothing and still reports success; 0 is kept for a
  // failed reservation.
  if (GasfetWork(ModelOf(d)) == nullptr) return 1;
  // The order list changes just the sequence of the requests. It names all 18 entries of
  // kGasfetCellNodes once.
  for (int c : kReserveOrder)
    if (!Reserve(GasfetNodeOf(d, kGasfetCellNodes[c][0]), GasfetNodeOf(d, kGasfetCellNodes[c][1]))) return 0;
  return 1;
}

// Needs the node numbers from GasfetMakeNodes. GasfetLoad and GasfetAcLoad test the D'D' pointer
// set here and skip a device that has none.
int GasfetMatrixPointers(DeviceRec* device) {
  GasfetDevice* d = Dev(device);
  if (GasfetWork(ModelOf(d)) == nullptr) return 1;
  for (int c = 0; c < kGasfetCellCount; ++c)
    if (!IndxCl(&d->cell[c], GasfetNodeOf(d, kGasfetCellNodes[c][0]), GasfetNodeOf(d, kGasfetCellNodes[c][1])))
      return 0;
  // Right-hand side entries are asked for as column 0 of their row.
  for (int r = 0; r < kGasfetRhsCount; ++r)
    if (!IndxCl(&d->rhs[r], GasfetNodeOf(d, kGasfetRhsNodes[r]), 0)) return 0;
  return 1;
}

// --- temperature ------------------------------------------------------------------------

void GasfetTempUpdate(ModelRec* model, double fromK, double toK, double tnomK) {
  // Moves the working values from fromK to toK in place, so fromK must be the temperature they
  // currently stand at. After GasfetCheckModel that is the nominal one; after an earlier update it
  // is that update's toK.
  GasfetModelWork* w = GasfetWork(model);
  if (w == nullptr) return;
  const auto p = [model](int k) { return GasfetParamValue(model, k); };
  const double t0 = fromK, t = toK, dt = t - t0;
  // With VTOTC = -0.002, a rise of 50 K lowers VTO by 0.1 V.
  w->vto += p(kGfVTOTC) * dt;
  // BETATCE is in percent per degree, compounded. At -0.5 a rise of 20 K gives 1.01^-10 = 0.905.
  // Exponents add up, so two steps of 10 K give the same as one of 20 K.
  w->beta *= std::pow(1.01, p(kGfBETATCE) * dt);
  // Must precede the new critical voltage further down, which is computed from the IS of the new
  // temperature.
  w->is = TempSatCurrent(w->is, t0, t, p(kGfN), p(kGfXTI), p(kGfEG));
  // Resistances follow their linear coefficients about TNOM.
  const auto moveG = [&](double g, double tc) { return g * (1.0 + tc * (t0 - tnomK)) / (1.0 + tc * (t - tnomK)); };
  // The numerator takes the conductance back to its TNOM value before the new factor is applied,
  // so repeated updates do not pile up. With TRG1 = 0.01, going from TNOM to 50 K above gives g /
  // 1.5; going on to 100 K above gives g / 1.5 * 1.5 / 2 = g / 2. A zero conductance stays zero.
  w->gg = moveG(w->gg, p(kGfTRG1));
  w->gd = moveG(w->gd, p(kGfTRD1));
  w->gs = moveG(w->gs, p(kGfTRS1));
  const bool level5 = p(kGfLEVEL) == 5.0;
  if (level5) {
    // The level-5 rules are linear coefficients of their own; the depletion
    // constants and the critical voltage stay as the check left them.
    w->alpha *= std::pow(1.01, p(kGfALPHATCE) * dt);
    w->gamma += p(kGfGAMMATC) * dt;
    w->vbi += p(kGfVBITC) * dt;
    // VMAX moves by the same amount as VBI, which keeps their distance and so the sign of 1 -
    // VMAX/VBI in GasfetStatzCharge as long as VBI stays positive.
    w->vmax += p(kGfVBITC) * dt;
    const double cs = p(kGfCGSTCE), cd = p(kGfCGDTCE);
    // As for the resistances, the old factor is divided out before the new one is applied, so the
    // result depends on the distance to TNOM and not on the path taken there.
    w->cgs = w->cgs / (1.0 + cs * (t0 - tnomK)) * (1.0 + cs * (t - tnomK));
    w->cgd = w->cgd / (1.0 + cd * (t0 - tnomK)) * (1.0 + cd * (t - tnomK));
  } else {
    // The old potential is kept because the capacitances and the two rescalings below need both
    // values; w->vbi may change only after the capacitances are done.
    const double vbiOld = w->vbi;
    double pbo = 0.0;
    const double vbiNew = TempJunctionPotential(vbiOld, t0, t, &pbo);
    const double m = p(kGfM);
    w->cgs = TempJunctionCap(w->cgs, m, t0, t, vbiOld, vbiNew, pbo);
    w->cgd = TempJunctionCap(w->cgd, m, t0, t, vbiOld, vbiNew, pbo);
    w->vbi = vbiNew;
    // fcvbi and f1 are proportional to VBI and scale with it, while f2 and f3 depend on FC and M
    // alone and stay. A VBI of 0 has no ratio to scale by.
    if (vbiOld != 0.0) {
      w->fcvbi *= vbiNew / vbiOld;
      w->f1 *= vbiNew / vbiOld;
    }
    const double nvt = p(kGfN) * ThermalVoltage(t);
    // Uses the thermal voltage and the IS of the new temperature, both already at hand.
    w->vcrit = nvt * std::log(nvt / (w->is * kSqrt2));
  }

  TmpModReport("VTO", w->vto);
  TmpModReport("BETA", w->beta);
  TmpModReport("IS", w->is);
  TmpModReport("VBI", w->vbi);
  TmpModReport("CGS", w->cgs);
  TmpModReport("CGD", w->cgd);
  // Turned back into ohms for the report; a conductance of 0 is shown as resistance 0.
  TmpModReport("RG", w->gg != 0.0 ? 1.0 / w->gg : 0.0);
  TmpModReport("RD", w->gd != 0.0 ? 1.0 / w->gd : 0.0);
  TmpModReport("RS", w->gs != 0.0 ? 1.0 / w->gs : 0.0);
  if (level5) {
    TmpModReport("ALPHA", w->alpha);
    TmpModReport("GAMMA", w->gamma);
    TmpModReport("VMAX", w->vmax);
  }
  TmpModEndReport();

  const char* name = ModelNameOf(model);
  // Linear coefficients can carry a capacitance below zero: CGSTCE = -0.01 at 150 K above TNOM
  // gives the factor 1 - 1.5 = -0.5. The test comes after the report, so the value has been
  // reported before the error is raised.
  if (w->cgs < 0.0) {
    SendMessageHelpID("tmpupd", __LINE__, 144);
    SimError(SE_STOP, "Model %s has negative CGS\n", name);
  }
  if (w->cgd < 0.0) {
    SendMessageHelpID("tmpupd", __LINE__, 145);
    SimError(SE_STOP, "Model %s has negative CGD\n", name);
  }
}

// --- charges --------------------------------------------------------------------------------

double GasfetStatzCharge(ModelRec* model, double vgs, double vgd, double vcap, double czgs, double czgd,
                         double* capgs, double* capgd) {
  // One gate charge as a function of both gate voltages, shared by levels 2, 3 and 5. veff1 is a
  // smooth maximum of vgs and vgd, veff2 their smooth minimum, and vnew a smooth maximum of veff1
  // and the threshold. The smoothing widths are vcap and VDELTA. For vgs = 0, vgd = -3 and vcap =
  // 0.5, r1 = 3.041, veff1 = 0.021 and veff2 = -3.021.
  const GasfetModelWork* w = GasfetWork(model);
  // capgs and capgd are left untouched on this path, so the caller must have set them beforehand.
  if (w == nullptr) return 0.0;
  const double vto = w->vto + ThresholdShift(model, GasfetLevel(model));
  const double vdelta = GasfetParamValue(model, kGfVDELTA);
  const double vbi = w->vbi, vmax = w->vmax;
  const double dv = vgs - vgd;
  const double r1 = std::sqrt(dv * dv + vcap * vcap);
  const double veff1 = 0.5 * (vgs + vgd + r1);
  const double veff2 = veff1 - r1;
  const double r2 = std::sqrt((veff1 - vto) * (veff1 - vto) + vdelta * vdelta);
  double vnew = 0.5 * (veff1 + vto + r2);
  double ext = 0.0;
  // Above VMAX the charge goes on as a straight line with the slope it has at VMAX, so both charge
  // and capacitance are continuous and the root below stays away from VBI. With VBI = 1, VMAX =
  // 0.5 and vnew = 0.7, ext = 0.2 / 0.707 = 0.283 on top of 2 * (1 - 0.707) = 0.586.
  if (vnew >= vmax) {
    ext = (vnew - vmax) / std::sqrt(1.0 - vmax / vbi);
    vnew = vmax;
  }
  const double q = std::sqrt(1.0 - vnew / vbi);
  const double charge = czgs * (2.0 * vbi * (1.0 - q) + ext) + czgd * veff2;
  // The capacitances are worked out when both pointers are given. The shifted points of the charge
  // split in GasfetLoad need just the charge and leave them out.
  if (capgs != nullptr && capgd != nullptr) {
    // cplus and cminus are the derivatives of veff1 by vgs and by vgd and add up to 1. They trade
    // places as the sign of vds changes, which hands the larger capacitance smoothly from one side
    // to the other.
    const double cplus = 0.5 * (1.0 + dv / r1);
    const double cminus = cplus - dv / r1;
    const double pp = czgs * (1.0 + (veff1 - vto) / r2) / (2.0 * q);
    *capgs = czgd * cminus + pp * cplus;
    *capgd = pp * cminus + czgd * cplus;
  }
  return charge;
}

// --- level 4 ------------------------------------------------------------------------------

namespace {

// A value with its partial derivatives by the controlling gate voltage va
// (at constant vds) and by vds (at constant va): the level-4 drain current
// carries its conductances along with its value.
struct Dual {
  double v = 0.0, a = 0.0, d = 0.0;
};
Dual operator+(Dual x, Dual y) { return {x.v + y.v, x.a + y.a, x.d + y.d}; }
Dual operator-(Dual x, Dual y) { return {x.v - y.v, x.a - y.a, x.d - y.d}; }
Dual operator*(Dual x, Dual y) { return {x.v * y.v, x.a * y.v + x.v * y.a, x.d * y.v + x.v * y.d}; }
// Quotient rule written with the finished quotient: (x' - q y') / y. The divisor's value must not
// be zero.
Dual operator/(Dual x, Dual y) {
  const double q = x.v / y.v;
  return {q, (x.a - q * y.a) / y.v, (x.d - q * y.d) / y.v};
}
Dual operator+(Dual x, double c) { return {x.v + c, x.a, x.d}; }
Dual operator+(double c, Dual x) { return x + c; }
Dual operator-(Dual x, double c) { return {x.v - c, x.a, x.d}; }
Dual operator-(double c, Dual x) { return {c - x.v, -x.a, -x.d}; }
Dual operator*(double c, Dual x) { return {c * x.v, c * x.a, c * x.d}; }
// f(x) with f'(x) given.
Dual Chain(Dual x, double f, double df) { return {f, df * x.a, df * x.d}; }
// (At 0, reached only as the square of a zero, the slope is that of |y|
// at its kink: taken as 0.)
Dual Sqrt(Dual x) {
  const double r = std::sqrt(x.v);
  return Chain(x, r, r > 0.0 ? 0.5 / r : 0.0);
}
// x^e for x > 0.
Dual Pow(Dual x, double e) {
  // The slope reuses the power as e * x^e / x, which is why x may not be 0. An exponent of 0, as P
  // - Q is with the default values, gives 1 with slope 0.
  const double p = std::pow(x.v, e);
  return Chain(x, p, e * p / x.v);
}

// One gate junction with its breakdown: exponent linear beyond 40, the
// reverse current flat below -10 thermal voltages.
void PsJunction(double v, double is, double vtn, double ibd, double vbd, double gmin, double* i, double* g) {
  constexpr double kE40 = 2.3538526683702e17;
  // The linear arm gives kE40 * (40 - 39) at x = 40 and has the slope kE40 per thermal voltage, so
  // current and conductance join the exponential there. Without it a large trial voltage would
  // overflow the exponential. At x = -10 the exponential part has shrunk to 4.5e-5 of IS, and the
  // flat arm drops it.
  const double x = v / vtn;
  if (x <= -10.0) {
    *i = gmin * v - is;
    *g = gmin;
  } else if (x >= 40.0) {
    *i = is * kE40 * (x - 39.0) - is + gmin * v;
    *g = is * kE40 / vtn + gmin;
  } else {
    const double e = std::exp(x);
    *i = is * (e - 1.0) + gmin * v;
    *g = is * e / vtn + gmin;
  }
  // Without a breakdown current (or voltage) there is nothing to add.
  if (ibd == 0.0 || vbd == 0.0) return;
  // Breakdown grows with reverse voltage, so y is positive when v is negative. The IBD added at
  // the end cancels the exponential at zero bias: v = 0 gives -IBD + IBD = 0. With VBD = 1, v = -2
  // adds -IBD * (e^2 - 1) = -6.39 IBD.
  const double y = -v / vbd;
  if (y >= 40.0) {
    *i -= ibd * kE40 * (y - 39.0);
    *g += ibd * kE40 / vbd;
  } else if (y > -10.0) {
    const double e = std::exp(y);
    *i -= ibd * e;
    *g += ibd * e / vbd;
  }
  *i += ibd;
}

// The relaxation factor (tau/(tau + dt/4))^4 of a time constant over the
// present step; 0 (no memory) outside the transient or without tau.
double Relaxation(double tau, int analysisType) {
  if (analysisType != SOLVE_TRAN_POINT || tau == 0.0) return 0.0;
  // The fourth power is that of four implicit sub-steps of dt/4 toward a fixed target. For tau =
  // dt, r = 1 / 1.25 = 0.8 and the factor is 0.41: 41 percent of the previous value stays and 59
  // percent of the new one enters.
  const double r = tau / (tau + 0.25 * GetDELTA());
  return r * r * r * r;
}

}  // namespace

// Writes derived level-4 constants into the model cells, ALPHA included, where PsDrainCurrent and
// PsGateCharges read them. GasfetLoad calls it ahead of both at each level-4 evaluation, because
// VBI and VTO in the work area move with temperature.
void PsSetup(ModelRec* model) {
  const GasfetModelWork* w = GasfetWork(model);
  if (w == nullptr) return;
  const auto p = [model](int k) { return GasfetParamValue(model, k); };
  const double xi = p(kGfXI), q = p(kGfQ), pp = p(kGfP);
  // Distance from threshold to built-in voltage. With VBI = 1, VTO = -2, XI = 1000, Z = 0.5 and P
  // = Q = 2 it is 3, and d1 = 3000, d2 = 0.5 * sqrt(1.5) = 0.612, ALPHA = 2.246 and d3 = 1. A P
  // different from Q raises it to the power Q - P, so it should be positive.
  const double vbv = w->vbi - w->vto;
  const double d1 = xi * vbv;
  model->cells[kGfd1].value = static_cast<float>(d1);
  model->cells[kGfd2].value = static_cast<float>(0.5 * std::sqrt(1.0 + p(kGfZ)));
  model->cells[kGfALPHA].value = static_cast<float>(d1 * d1 / (4.0 * (1.0 + xi) * (1.0 + xi)));
  model->cells[kGfd3].value = static_cast<float>(pp / q * std::pow(vbv, q - pp));
}

// va belongs to the junction that controls the channel and vb to the other one, so va - vb is the
// drain-source voltage in the sense of conduction and is not negative. In the inverted mode
// GasfetLoad swaps the voltages and output pointers and negates the result. gm is the derivative
// by va at constant vds, gds the one by vds at constant va. The relaxed quantities are stored in
// ctx->now on the way.
double PsDrainCurrent(PsContext* ctx, ModelRec* model, const GasfetDevice* device, double va, double vb,
                      double* ia, double* ib, double* ga, double* gb, double* gm, double* gds, double tempK) {
  const GasfetModelWork* w = GasfetWork(model);
  const auto p = [model](int k) { return GasfetParamValue(model, k); };
  const double area = DeviceArea(device);
  const double gmin = GetGMIN();

  // 1. Gate junctions.
  const double vtn = p(kGfN) * kBoltzmannOverQ * tempK;
  const double is = w->is * area, ibd = p(kGfIBD) * area, vbd = p(kGfVBD);
  // Junction currents and conductances come back already scaled by area, through IS and IBD.
  PsJunction(va, is, vtn, ibd, vbd, gmin, ia, ga);
  PsJunction(vb, is, vtn, ibd, vbd, gmin, ib, gb);

  // 2. The relaxed gate voltages.
  const Dual a{va, 1.0, 0.0};
  // Seeds of the derivatives: va has slope 1 by itself and vds slope 1 by itself. vb = va - vds
  // therefore carries 1 and -1, and the slopes of what follows come from the Dual operators.
  const Dual ds{va - vb, 0.0, 1.0};
  const Dual b = a - ds;
  const int type = ctx->analysisType;
  // Outside the transient the factor is 0 and the relaxed voltages equal the present ones. In the
  // transient the previous values enter as constants, so the slopes shrink by 1 - rg.
  const double rg = Relaxation(p(kGfTAUG), type);
  const Dual vgsr = rg * ctx->prev->vgsr + (1.0 - rg) * a;
  const Dual vgdr = rg * ctx->prev->vgdr + (1.0 - rg) * b;
  // Memory for the next time point, which finds it in ctx->prev.
  ctx->now->vgsr = vgsr.v;
  ctx->now->vgdr = vgdr.v;

  // 3. The effective gate overdrive with the low- and high-frequency
  // feedback of both gate voltages.
  const Dual lf = p(kGfLFGAM) - p(kGfLFG1) * vgsr + p(kGfLFG2) * vgdr;
  const Dual hfe = p(kGfHFETA) + p(kGfHFE2) * vgsr - p(kGfHFE1) * vgdr;
  const Dual hfg = p(kGfHFGAM) - p(kGfHFG1) * vgsr + p(kGfHFG2) * vgdr;
  // In the steady state vgsr = va and vgdr = vb, so both high-frequency terms vanish and va - VTO
  // - lf * vb is left. They act while the relaxed voltages lag behind.
  const Dual vgt = (a - w->vto) - lf * vgdr + hfe * (vgsr - a) + hfg * (vgdr - b);

  // 4. Subthreshold smoothing.
  const Dual vst = p(kGfVST) * (1.0 + p(kGfMVST) * ds);
  Dual i0;
  bool on = true;
  Dual vgtp;
  // With the default VST = 0 both limits fall on 0: an overdrive of 0 or less turns the channel
  // off, a positive one is used as it stands, and the division by vst further down is not reached.
  if (vgt.v <= -10.0 * vst.v) {
    on = false;
  } else if (vgt.v > 40.0 * vst.v) {
    vgtp = vgt;
  } else {
    // Softened overdrive vst * ln(1 + e^x). At vgt = 0 it is 0.693 vst; well above threshold it
    // approaches vgt, and below it fades out exponentially. The limit of 40 above keeps the
    // exponential from overflowing, at a point where the difference from vgt is negligible.
    const Dual x = vgt / vst;
    const double e = std::exp(x.v);
    const Dual l = Chain(x, std::log1p(e), e / (1.0 + e));
    vgtp = vst * l;
  }
  // Pow divides by its base, so a zero overdrive may not go on. The negated test turns a NaN away
  // as well.
  if (on && !(vgtp.v > 0.0)) on = false;  // nothing left of the overdrive

  // 5.-6. Saturation and the power-law current.
  if (on) {
    const double q = p(kGfQ), pp = p(kGfP);
    // Set by PsSetup, which must have run for the present VBI and VTO.
    const double d1 = model->cells[kGfd1].value, d2 = model->cells[kGfd2].value, d3 = model->cells[kGfd3].value;
    const Dual vdp = d3 * (ds * Pow(vgtp, pp - q));
    // Velocity saturation lowers vsat a little below the overdrive. For vgtp = 1, MXI = 0 and d1 =
    // 3000, s = 0.00033 and vsat = 0.9997.
    const Dual s = vgtp / (p(kGfMXI) * vgtp + d1);
    const Dual vsat = vgtp / (1.0 + s);
    const Dual aa = d2 * vdp + 0.5 * vsat;
    const Dual bb = aa - vsat;
    const Dual c = 0.25 * p(kGfZ) * (vsat * vsat);
    // Smooth passage from a value proportional to vds to vsat. At vds = 0, aa and bb are +vsat/2
    // and -vsat/2, so vdt and the current are exactly 0. For large vds it tends to aa - bb = vsat.
    // With positive d1, vdt stays below vsat and vsat below vgtp, which keeps the base of the last
    // power positive.
    const Dual vdt = Sqrt(aa * aa + c) - Sqrt(bb * bb + c);
    i0 = (w->beta * area) * ((1.0 + p(kGfLAMBDA) * ds) * (Pow(vgtp, q) - Pow(vgtp - vdt, q)));
  }

  // 7. Dissipation, relaxed by the thermal time constant.
  const Dual pw = ds * i0;
  const double rd = Relaxation(p(kGfTAUD), type);
  const Dual pr = rd * ctx->prev->pr + (1.0 - rd) * pw;
  ctx->now->pr = pr.v;
  // A solution outside the transient also becomes the previous value, so the first time point
  // starts from its steady dissipation instead of a cold channel.
  if (type != SOLVE_TRAN_POINT) {
    ctx->prev->pr = pr.v;
  }

  // 8. Thermal reduction.
  const Dual ids = i0 / (1.0 + (p(kGfDELTA) / area) * pr);
  *gm = ids.a;
  *gds = ids.d;
  // With the channel off i0 keeps its zeros, so the current and both conductances are 0, while the
  // gate currents and the relaxed values have still been delivered.
  return ids.v;
}

// Gate charge of level 4 with its two exact partial derivatives as capacitances. veff is a smooth
// maximum of the gate voltages, shifted by gamma * vds. Far above vto, vnew follows veff; far
// below, it tends to xc * veff + (1 - xc) * vto, so the fraction xc of the capacitance remains
// under pinch-off. With xc = 0 it fades to nothing.
double PsGateCharge(double vgs, double vgd, double gamma, double pb, double alpha, double vto, double vmax,
                    double xc, double cgso, double cgdo, double* cgs, double* cgd) {
  const double vds = vgs - vgd;
  const double vert = std::sqrt(vds * vds + alpha);
  const double veff = 0.5 * (vgs + vgd + vert) + gamma * vds;
  const double vnr = (1.0 - xc) * (veff - vto);
  const double vnrt = std::sqrt(vnr * vnr + 0.04);
  const double vnew = veff + 0.5 * (vnrt - vnr);
  double ext = 0.0, qrt = 0.0;
  // Twice the capacitance factor; the halves are taken out with 2 * qrt below. The bracket runs
  // from 2 * xc far below threshold to 2 far above it.
  double c = cgso * (1.0 + xc + (1.0 - xc) * vnr / vnrt);
  if (vnew < vmax) {
    qrt = std::sqrt(1.0 - vnew / pb);
    c /= 2.0 * qrt;
  } else {
    // Above vmax the capacitance grows linearly instead of running into the pole at pb, and the
    // charge is its integral. With pb = 1, vmax = 0.5 and vnew = 0.7, vx = 0.1, par = 1.2 and ext
    // = 0.1 * 2.2 / 0.707 = 0.311. At vnew = vmax, par is 1 and ext is 0, which joins the other
    // branch.
    const double vx = 0.5 * (vnew - vmax);
    const double par = 1.0 + vx / (pb - vmax);
    qrt = std::sqrt(1.0 - vmax / pb);
    ext = vx * (1.0 + par) / qrt;
    c = c / (2.0 * qrt) * par;
  }
  // Derivatives of the smooth maximum by vgs and vgd. gamma adds to the vgs side and is taken from
  // the vgd side, because it multiplies vgs - vgd.
  const double cplus = 0.5 * (1.0 + vds / vert);
  const double cminus = cplus - vds / vert;
  *cgs = c * (cplus + gamma) + cgdo * (cminus + gamma);
  *cgd = c * (cminus - gamma) + cgdo * (cplus - gamma);
  return cgso * (2.0 * pb * (1.0 - qrt) + ext) + cgdo * (veff - vert);
}

// Fills qgs and qgd of the state and returns the capacitances; turning the charges into currents
// is left to GasfetLoad. Reads the ALPHA cell, so PsSetup comes first.
void PsGateCharges(PsContext* ctx, ModelRec* model, const GasfetDevice* device, double vgs, double vgd,
                   double* capgs, double* capgd) {
  const GasfetModelWork* w = GasfetWork(model);
  const double area = DeviceArea(device);
  const double gamma = GasfetParamValue(model, kGfACGAM), xc = GasfetParamValue(model, kGfXC);
  const double alpha = model->cells[kGfALPHA].value;
  const double cgso = w->cgs * area, cgdo = w->cgd * area;
  const auto charge = [&](double x, double y, double* cs, double* cd) {
    return PsGateCharge(x, y, gamma, w->vbi, alpha, w->vto, w->fcvbi, xc, cgso, cgdo, cs, cd);
  };
  GasfetState* now = ctx->charge;
  GasfetState* prev = ctx->chargePrev;
  if (ctx->analysisType != SOLVE_TRAN_POINT) {
    const double q = charge(vgs, vgd, capgs, capgd);
    // Both branches get the whole charge, which serves as a starting level: the transient adds
    // increments to it, and the currents come from differences.
    now->qgs = now->qgd = prev->qgs = prev->qgd = q;
    return;
  }
  // The charge-conserving split about the previous time point.
  const double vgs1 = prev->vgs, vgd1 = prev->vgd;
  // Charges and capacitances at the four corners of the step: a has both voltages new, b the old
  // vgs, c the old vgd, and d both old.
  double csa = 0, cda = 0, csb = 0, cdb = 0, csc = 0, cdc = 0, csd = 0, cdd = 0;
  const double qa = charge(vgs, vgd, &csa, &cda);
  const double qb = charge(vgs1, vgd, &csb, &cdb);
  const double qc = charge(vgs, vgd1, &csc, &cdc);
  const double qd = charge(vgs1, vgd1, &csd, &cdd);
  // Each share is the mean of the charge change along the two orders in which the voltages can
  // move. The two increments add up to qa - qd, the full change of the gate charge, so none is
  // lost or gained over a step. The capacitances below are the derivatives of these averages.
  now->qgs = prev->qgs + 0.5 * (qa - qb + qc - qd);
  now->qgd = prev->qgd + 0.5 * (qa - qc + qb - qd);
  *capgs = 0.5 * (csa + csc);
  *capgd = 0.5 * (cda + cdb);
}

// Takes the DC conductances in gmRe and gdsRe and replaces them; the imaginary parts are added to
// what the caller put in. At omega = 0 the lag and thermal terms cancel, and the DC gm and gds
// come back unchanged.
void PsAcAdmittance(ModelRec* model, const GasfetDevice* device, double vgs, double vgd, double ids, double omega,
                    double* gmRe, double* gmIm, double* gdsRe, double* gdsIm) {
  const auto p = [model](int k) { return GasfetParamValue(model, k); };
  const double vds = vgs - vgd;
  const double wg = p(kGfTAUG) * omega, wd = p(kGfTAUD) * omega;
  const double lfg1 = p(kGfLFG1);
  // The gate-lag dispersion.
  const double hg = p(kGfHFGAM) - p(kGfHFG1) * vgs + p(kGfHFG2) * vgd;
  const double he = p(kGfHFETA) + p(kGfHFE2) * vgs - p(kGfHFE1) * vgd;
  const double lg = p(kGfLFGAM) - lfg1 * vgs + 2.0 * p(kGfLFG2) * vgd;
  // Divides the slow feedback out of the DC transconductance. Far above 1/TAUG the g1 terms fade,
  // and g0 * (1 - he - hg) remains.
  const double g0 = *gmRe / (1.0 + lfg1 * vgd - lg);
  const double g1 = g0 / (1.0 + wg * wg);
  const double t9 = (hg - lg) * g1;
  const double t7 = (he + lfg1 * vgd) * g1 + t9;
  const double gim = -t7 * wg;
  const double gre = (1.0 - he - hg) * g0 + t7;
  const double dre = (hg - lg) * g0 - t9 + *gdsRe;
  // The thermal dispersion.
  const double a = p(kGfDELTA) / DeviceArea(device) * ids;
  // The thermal reduction undone: the reduced current satisfies 1 - vds * a = 1 / (1 + DELTA/area
  // * power), so b is the factor by which heating lowered it. Far above 1/TAUD, u goes to 0 and v
  // to b, as the temperature no longer follows the signal.
  const double b = 1.0 / (1.0 - vds * a);
  const double u = (b - 1.0) / (1.0 + wd * wd);
  const double v = b - u;
  const double uw = u * wd;
  const double e = ids / (1.0 + wd * wd) * b * a * wd;
  *gmRe = v * gre - uw * gim;
  *gmIm += v * gim + uw * gre;
  *gdsRe = v * dre + e * wd - uw * t9 * wg;
  *gdsIm += v * t9 * wg + uw * dre + e;
}

// --- load ---------------------------------------------------------------------------------

namespace {

// One gate junction at voltage v.
void GateJunction(double v, double csat, double nvt, double gmin, double* i, double* g) {
  // At the switch the exponential part is down to 4.5e-5 of csat. The gmin term keeps the
  // conductance above zero in deep reverse bias.
  if (v <= -10.0 * nvt) {
    *i = gmin * v - csat;
    *g = gmin;
  } else {
    const double e = Expn(v / nvt);
    *g = csat * e / nvt + gmin;
    *i = gmin * v + csat * (e - 1.0);
  }
}

// Depletion charge and capacitance of a gate junction (level 1).
void JunctionCharge(double v, double cz, const GasfetModelWork* w, double m, double* q, double* c) {
  // The constants are those GasfetCheckModel prepared and GasfetTempUpdate moved; M is handed in
  // separately.
  DepletionChargeCap(v, cz, w->vbi, m, w->fcvbi, w->f1, w->f2, w->f3, q, c);
}

struct DrainResult {
  // The zero defaults are the result for a device in cutoff.
  double i = 0.0, gm = 0.0, gds = 0.0;
};

// The drain current of levels 1, 2, 3 and 5 in the normal sense: u the
// controlling gate voltage, w >= 0 the drain-source voltage.
DrainResult DrainCurrent(const ModelRec* model, const GasfetModelWork* mw, int level, double u, double w,
                         double area, double vt) {
  // The caller exchanges the gate voltages when vds is negative and restores the sign of the
  // current, so this code sees one direction of conduction. gm is the derivative by u at constant
  // w, gds the one by w at constant u.
  const auto p = [model](int k) { return GasfetParamValue(model, k); };
  DrainResult r;
  const double dvt = ThresholdShift(model, level);
  const bool powerLaw = level == 3 || level == 5;
  // For levels 3 and 5 the drain voltage lifts the overdrive: GAMMA = 0.05 at w = 4 adds 0.2 V.
  // The same GAMMA returns as a term of gds.
  const double vgst = powerLaw ? u - (mw->vto + dvt) + mw->gamma * w : u - mw->vto;
  // Levels 1 and 2 take the area into beta. Levels 3 and 5 multiply by it at the end, because
  // their DELTA feedback works on the current per unit area.
  const double beta = powerLaw ? mw->beta + p(kGfBTRK) * dvt : mw->beta * area;
  const double alpha = mw->alpha, lambda = p(kGfLAMBDA);
  if (level == 5) {
    const double ng = p(kGfNG), nd = p(kGfND);
    const double nslope = ng + nd * w;
    // The slope factor divides further down; with NG and ND cancelling out, the channel is left
    // off.
    if (nslope == 0.0) return r;
    const double q = p(kGfQ), delta = p(kGfDELTA);
    const double a = alpha * w, s = std::sqrt(1.0 + a * a), f = a / s;
    const double nvt = nslope * vt;
    // Smooth overdrive that gives level 5 a subthreshold current. At vgst = 0 with Q = 2, NG = 1,
    // ND = 0 and vt = 0.02585, vge = 2 * 0.02585 * ln 2 = 0.036 V. Well above threshold it
    // approaches vgst.
    const double vge = q * nvt * Ln(1.0 + Expn(vgst / (q * nvt)));
    const double vgeq1 = std::pow(vge, q - 1.0);
    const double ido = beta * vgeq1 * vge * f;
    const double gm0 = q * beta * f * vgeq1 / (1.0 + Expn(-vgst / (q * nvt)));
    const double rr = nd / nslope;
    // Derivative of ido by w in three parts: the saturation curve, whose slope is alpha / s^3; the
    // shift of vgst through GAMMA, with the widening of nvt inside the exponential; and the
    // widening of nvt in front of the logarithm.
    const double dido = beta * alpha * vgeq1 * vge / (s * s * s) + (mw->gamma - vgst * rr) * gm0 + q * rr * ido;
    const double dd = 1.0 / (1.0 + delta * ido * w);
    // The feedback divides ido by 1 + DELTA * w * ido. Its derivative by ido is dd^2 and that by w
    // is -DELTA * (ido * dd)^2, which are the factors in gm and gds.
    r.i = area * ido * dd;
    r.gm = area * dd * dd * gm0;
    r.gds = area * (dd * dd * dido - delta * (ido * dd) * (ido * dd));
    return r;
  }
  // Level 5 has returned by now. The others are cut off sharply, and the power and logarithm of
  // level 3 need a positive overdrive.
  if (vgst <= 0.0) return r;
  // The cubic saturation factor of levels 2 and 3: F = 1 - k^3 below 3/ALPHA.
  double k = 0.0, fsat = 1.0;
  // For ALPHA = 2 saturation begins at 1.5 V. At w = 0.75, k = 0.5 and F = 0.875. At the limit k
  // is 0 and so is the slope alpha * k^2, so the current and gds join without a step.
  const bool below = w < 3.0 / alpha;
  if (below) {
    k = 1.0 - alpha * w / 3.0;
    fsat = 1.0 - k * k * k;
  }
  const double l = 1.0 + lambda * w;
  switch (level) {
    case 1: {
      // With BETA = 0.1, LAMBDA = 0, ALPHA = 2, unit area and vgst = w = 1, t = 0.964 and the
      // current is 0.0964.
      const double t = std::tanh(alpha * w);
      r.i = beta * l * t * vgst * vgst;
      r.gm = 2.0 * beta * l * t * vgst;
      r.gds = (lambda * t * beta + (1.0 - t * t) * alpha * beta * l) * vgst * vgst;
      break;
    }
    case 2: {
      const double d = 1.0 + p(kGfB) * vgst;
      r.i = beta * l * vgst * vgst * fsat / d;
      // The factor (d + 1) / d^2 comes from differentiating vgst^2 / d, where 2d - B * vgst = d +
      // 1.
      r.gm = beta * l * vgst * fsat * (d + 1.0) / (d * d);
      // Past saturation the cubic has no slope left and only the LAMBDA part remains.
      r.gds = below ? beta * vgst * vgst * (alpha * l * k * k + lambda * fsat) / d : lambda * vgst * vgst * beta / d;
      break;
    }
    case 3: {
      const double q = p(kGfQ), delta = p(kGfDELTA);
      // vgst to the power Q - 1; for Q = 2 it is vgst itself. One more factor of vgst gives the
      // current, and Q times this one gives gm.
      const double pq1 = Expn((q - 1.0) * Ln(vgst));
      const double ido = beta * pq1 * vgst * fsat;
      const double dd = 1.0 / (1.0 + delta * w * ido);
      r.i = area * ido * dd;
      r.gm = area * dd * dd * q * beta * pq1 * fsat;
      const double satTerm = below ? alpha * k * k * vgst : 0.0;
      r.gds = area * (dd * dd * beta * pq1 * (mw->gamma * q * fsat + satTerm) - delta * (ido * dd) * (ido * dd));
      break;
    }
    default: break;
  }
  return r;
}

}  // namespace

// Evaluates the device at its present voltages and writes its linearised stamps. Returns 1 when
// the iteration has not settled. Returns 0 when it has, and also when the step was bypassed or the
// device has no usable model or matrix cells.
int GasfetLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK) {
  GasfetDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const GasfetModelWork* w = GasfetWork(model);
  if (w == nullptr || d->cell[kBcDpDp] == nullptr) return 0;
  const auto p = [model](int k) { return GasfetParamValue(model, k); };

  const int level = GasfetLevel(model);
  // Gate voltages are taken multiplied by the sign, so one set of equations serves both
  // polarities. The right-hand side multiplies the currents by it again, and the conductances need
  // no sign.
  const double sign = w->sign;
  const double vt = tempK * kBoltzmannOverQ;
  const double area = DeviceArea(d);
  const double vtoShifted = w->vto + ThresholdShift(model, level);
  const int gp = d->gatePrime, dp = d->drainPrime, sp = d->sourcePrime;
  void* slots[4];
  // slots[0] is the state being computed; slots[1] and slots[2] are the two time points before it.
  Update_SV(slots, d->state, static_cast<int>(sizeof(GasfetState)));
  GasfetState* s0 = static_cast<GasfetState*>(slots[0]);
  GasfetState* s1 = static_cast<GasfetState*>(slots[1]);
  GasfetState* s2 = static_cast<GasfetState*>(slots[2]);
  // A transient that starts without a bias solution needs charges already at this load.
  const bool nosolvBias = analysisType == SOLVE_TRAN_BIAS && GetNOSOLV() != 0;

  // The junction voltages: from the solution, the state, the predictor or
  // the initial conditions.
  const GateVoltageChoice choice = ChooseGateVoltages(
      {iterMode, d->line.off != 0, nosolvBias, sign, gp, dp, sp, d->line.ic, {s1->vgs, s1->vgd}, {s2->vgs, s2->vgd}});
  // A predicted point starts from the whole state of the last one.
  if (iterMode == LOAD_PREDICT) *s0 = *s1;
  GateVoltages v = choice.v;
  const bool iterating = choice.iterating;

  // An iterate: the bypass of a negligible step, then the limiting.
  FetCurrents predicted;
  bool limited = false;
  if (iterating) {
    // Operating point and conductances left by the previous load of this device, stored at the end
    // of this function.
    const FetLinearisation last{{s0->vgs, s0->vgd}, d->cd, d->cg, d->gm, d->gds, d->ggs, d->ggd};
    // Currents the last linearisation expects at the new voltages. They must be taken before the
    // limiting changes v, and serve twice: for the bypass here and for the convergence test at the
    // end.
    predicted = PredictFetCurrents(last, v);
    // Never at the first load of a time point: it writes that point's state.
    if (fullLoad != 1 && iterMode != LOAD_PREDICT && FetStepNegligible(last, v, predicted)) return 0;
    // Limited voltages differ from those the solution asked for, so the flag forces another
    // iteration further down.
    limited = LimitGateVoltages(&v, last.v, vt, w->vcrit, vtoShifted);
  }
  const double vgs = v.vgs, vgd = v.vgd;

  const double vds = vgs - vgd;
  // Here cgs and cgd are the gate junction currents and ggs and ggd their conductances; the
  // capacitances are called capgs and capgd.
  double cgs = 0.0, ggs = 0.0, cgd = 0.0, ggd = 0.0;
  double cdrain = 0.0, gm = 0.0, gds = 0.0;
  PsContext ps{};
  if (level == 4) {
    // The level-4 evaluation: gate currents and drain current in one,
    // the gate voltages exchanged in the inverted mode.
    void* psSlots[4];
    // Level 4 keeps a second history for its relaxed voltages and dissipation, beside the charges
    // in s0 and s1.
    Update_SV(psSlots, d->ps, static_cast<int>(sizeof(GasfetPsState)));
    ps = PsContext{static_cast<GasfetPsState*>(psSlots[0]), static_cast<GasfetPsState*>(psSlots[1]), s0, s1,
                   analysisType};
    PsSetup(model);
    if (vds >= 0.0) {
      cdrain = PsDrainCurrent(&ps, model, d, vgs, vgd, &cgs, &cgd, &ggs, &ggd, &gm, &gds, tempK);
    } else {
      // Source and drain trade roles, and the output pointers are swapped along with the voltages,
      // so cgd and ggd still belong to vgd.
      cdrain = -PsDrainCurrent(&ps, model, d, vgd, vgs, &cgd, &cgs, &ggd, &ggs, &gm, &gds, tempK);
    }
    // Stored before the TAU delay and the charging currents are added, as the dispersion in the
    // small-signal analysis needs the plain channel current.
    d->psIds = cdrain;
  } else {
    // Gate junctions.
    const double nvt = p(kGfN) * vt;
    const double csat = w->is * area, gmin = GetGMIN();
    GateJunction(vgs, csat, nvt, gmin, &cgs, &ggs);
    GateJunction(vgd, csat, nvt, gmin, &cgd, &ggd);
    // Drain current in either mode.
    const bool forward = vds >= 0.0;
    const DrainResult r = DrainCurrent(model, w, level, forward ? vgs : vgd, forward ? vds : -vds, area, vt);
    cdrain = forward ? r.i : -r.i;
    gm = r.gm;
    gds = r.gds;
  }
  double cg = cgs + cgd;

  // The drain-current delay TAU in the transient.
  const double tau = p(kGfTAU);
  double cc0 = 0.0;
  // Second-order lag of the drain current over the last two points. For equal steps with delta =
  // tau, a2 = 3, a1 = 3 and the denominator is 7: the present current enters with 3/7 and the
  // history with (5 - 1)/7. The shares add up to 1, so a steady current passes unchanged.
  if (analysisType == SOLVE_TRAN_POINT && tau != 0.0) {
    const double delta = GetDELTA(), deltaOld = GetDELTAOLD();
    double a1 = delta / tau;
    const double a2 = 3.0 * a1;
    a1 = a2 * a1;
    const double denom = 1.0 + a1 + a2;
    const double a3 = a1 / denom;
    // The first transient point has no history, so the undelayed current fills it and the start is
    // steady.
    if (iterMode == LOAD_TRAN_INIT) s1->delay = s2->delay = cdrain;
    cdrain *= a3;
    // Only the share a3 depends on the present voltages, so gm shrinks with it.
    gm *= a3;
    const double ratio = deltaOld != 0.0 ? delta / deltaOld : 0.0;
    cc0 = ((1.0 + ratio + a2) * s1->delay - ratio * s2->delay) / denom;
    s0->delay = cc0 + cdrain;
  }
  // The gate-drain junction current flows out of the drain terminal, hence the minus sign.
  double cd = cdrain - cgd + cc0;

  // Charges.
  if (analysisType == SOLVE_TRAN_POINT || iterMode == LOAD_SMALL_SIGNAL || nosolvBias) {
    const double czgs = w->cgs * area, czgd = w->cgd * area;
    double capgs = 0.0, capgd = 0.0;
    if (level == 4) {
      PsGateCharges(&ps, model, d, vgs, vgd, &capgs, &capgd);
    } else if (level == 1) {
      // The depletion formulas of level 1 divide by VBI.
      if (w->vbi == 0.0) {
        SendMessageHelpID("DEMODCHK", __LINE__, 0);
        SimError(SE_ABORT | SE_INTERNAL, "PNJCHG:  divide by zero in %s", device->name ? device->name : "");
      }
      const double m = p(kGfM);
      JunctionCharge(vgs, czgs, w, m, &s0->qgs, &capgs);
      JunctionCharge(vgd, czgd, w, m, &s0->qgd, &capgd);
    } else {
      // ALPHA also sets the width over which the charge passes from one side of the channel to the
      // other: ALPHA = 2 gives 0.5 V.
      const double vcap = 1.0 / w->alpha;
      const auto qn = [&](double x, double y) { return GasfetStatzCharge(model, x, y, vcap, czgs, czgd); };
      const double vgs1 = s1->vgs, vgd1 = s1->vgd;
      const double qnow = GasfetStatzCharge(model, vgs, vgd, vcap, czgs, czgd, &capgs, &capgd);
      // The split below adds to the previous charges, so the first transient point needs a
      // starting level.
      if (iterMode == LOAD_TRAN_INIT) s1->qgs = s1->qgd = qnow;
      const double qa = qn(vgs1, vgd), qb = qn(vgs, vgd1), qc = qn(vgs1, vgd1);
      // Mean over the two orders of moving vgs and vgd from the previous point. The increments add
      // up to qnow - qc, the whole change of the gate charge.
      s0->qgs = s1->qgs + 0.5 * (qnow - qa + qb - qc);
      s0->qgd = s1->qgd + 0.5 * (qnow - qb + qa - qc);
    }
    const double capds = p(kGfCDS) * area;
    s0->qds = capds * vds;
    s0->cqgs = s0->cqgd = s0->cqds = 0.0;
    // The small-signal load keeps the bare capacitances for GasfetAcLoad and the operating-point
    // report, with no integration.
    if (iterMode == LOAD_SMALL_SIGNAL) {
      d->capgs = capgs;
      d->capgd = capgd;
      d->capds = capds;
    } else {
      // Equal charges at the earlier points, so the first step sees no change of charge.
      if (iterMode == LOAD_TRAN_INIT) {
        s1->qgs = s2->qgs = s0->qgs;
        s1->qgd = s2->qgd = s0->qgd;
        s1->qds = s2->qds = s0->qds;
      }
      s0->cqgs = DcurDt(s0->qgs, s1->qgs, s2->qgs, s1->cqgs);
      s0->cqgd = DcurDt(s0->qgd, s1->qgd, s2->qgd, s1->cqgd);
      s0->cqds = DcurDt(s0->qds, s1->qds, s2->qds, s1->cqds);
      // Each capacitance joins its branch as the conductance of the integration formula, and the
      // charging current goes to the terminals below. The gate takes both gate currents, and the
      // drain gives off that of the gate-drain branch.
      ggs += GEq(capgs);
      ggd += GEq(capgd);
      gds += GEq(capds);
      cg += s0->cqgs + s0->cqgd;
      cgd += s0->cqgd;
      cd += s0->cqds - s0->cqgd;
      if (iterMode == LOAD_TRAN_INIT) {
        s1->cqgs = s0->cqgs;
        s1->cqgd = s0->cqgd;
        s1->cqds = s0->cqds;
      }
    }
  }

  // Convergence of an iteration.
  int notConverged = 0;
  // Both tests apply to an iterate; at voltages that came from elsewhere there is no prediction to
  // compare with.
  if (iterating && (limited || FetCurrentsMoved(predicted, cd, cg))) notConverged = 1;

  // Stamps.
  const bool normal = vds > 0.0;
  // RD and RS scale with the area and RG does not; GasfetAcLoad and GasfetNoise follow the same
  // rule.
  const double gdpr = w->gd * area, gspr = w->gs * area, ggpr = w->gg;
  // Companion current sources: the branch current minus what the stamped conductances already
  // supply at these voltages. For cgd = 0.1, ggd = 0.5 and vgd = 0.3 it is 0.1 - 0.15 = -0.05. In
  // cdreq, cd + cgd is the current between the inner drain and source.
  const double ceqgd = cgd - ggd * vgd;
  const double ceqgs = cg - ggs * vgs - cgd;
  const double cdreq = cgd - gds * vds - gm * (normal ? vgs : -vgd) + cd;
  *d->rhs[kBrGp] = -sign * (ceqgs + ceqgd);
  *d->rhs[kBrDp] = sign * (ceqgd - cdreq);
  *d->rhs[kBrSp] = sign * (cdreq + ceqgs);
  double** c = d->cell;
  // gm multiplies vgs in the normal mode and vgd in the inverted one, so it moves to other
  // columns. In both forms each inner row adds up to the resistor conductance alone, a quick check
  // after a change.
  if (normal) {
    *c[kBcDpSp] = -gm - gds;
    *c[kBcDpGp] = gm - ggd;
    *c[kBcDpDp] = gdpr + ggd + gds;
    *c[kBcSpDp] = -gds;
    *c[kBcSpGp] = -gm - ggs;
    *c[kBcSpSp] = gspr + ggs + gds + gm;
  } else {
    *c[kBcDpSp] = -gds;
    *c[kBcDpGp] = -gm - ggd;
    *c[kBcDpDp] = gdpr + ggd + gds + gm;
    *c[kBcSpDp] = -gm - gds;
    *c[kBcSpGp] = gm - ggs;
    *c[kBcSpSp] = gspr + ggs + gds;
  }
  *c[kBcGpDp] = -ggd;
  *c[kBcGpSp] = -ggs;
  *c[kBcGpGp] = ggpr + ggd + ggs;
  // The resistor entries do not depend on the voltages, so they are written at a full load and
  // left standing for the iterations after it.
  if (fullLoad == 1) {
    *c[kBcDD] = gdpr;
    *c[kBcDDp] = *c[kBcDpD] = -gdpr;
    *c[kBcSS] = gspr;
    *c[kBcSSp] = *c[kBcSpS] = -gspr;
    *c[kBcGG] = ggpr;
    *c[kBcGpG] = *c[kBcGGp] = -ggpr;
  }

  // What the next load starts from.
  s0->vgs = vgs;
  s0->vgd = vgd;
  // Starting point of the next prediction, and the values that the small-signal, noise and output
  // routines read. A bypassed load leaves them as they were.
  d->cg = cg;
  d->cd = cd;
  d->gm = gm;
  d->gds = gds;
  d->ggs = ggs;
  d->ggd = ggd;
  return notConverged;
}

// --- small signal ---------------------------------------------------------------------------

namespace {

// The complex transconductance gm + j gmi and output admittance gds + j xd
// at omega: level 4 first turns the DC values into their dispersed ones
// (evaluated in the sense of the operating mode, as the load evaluated the
// drain current); the drain current delay TAU is a first-order low-pass on
// gm.
void SmallSignalChannel(const GasfetDevice* d, ModelRec* model, bool inverted, double omega, double* gmr,
                        double* gmi, double* gdsr, double* xd) {
  // Starts from the DC values and the susceptance of CDS, whose capacitance must come from a
  // small-signal load.
  double re = d->gm, im = 0.0, gds = d->gds, x = omega * d->capds;
  if (GasfetLevel(model) == 4) {
    void* slot[1];
    Update_SV0(slot, const_cast<GasfetState*>(d->state), static_cast<int>(sizeof(GasfetState)));
    const GasfetState* s0 = static_cast<const GasfetState*>(slot[0]);
    // psIds is negative in the inverted mode. Exchanging the gate voltages and negating it
    // restores the positive sense in which PsDrainCurrent worked.
    if (inverted)
      PsAcAdmittance(model, d, s0->vgd, s0->vgs, -d->psIds, omega, &re, &im, &gds, &x);
    else
      PsAcAdmittance(model, d, s0->vgs, s0->vgd, d->psIds, omega, &re, &im, &gds, &x);
  }
  std::complex<double> gm(re, im);
  const double tau = GasfetParamValue(model, kGfTAU);
  // At omega * TAU = 1 this gives gm * (1 - j) / 2: half the real part and an equal negative
  // imaginary part.
  if (tau != 0.0) gm /= std::complex<double>(1.0, omega * tau);
  *gmr = gm.real();
  *gmi = gm.imag();
  *gdsr = gds;
  *xd = x;
}

}  // namespace

// Relies on a LOAD_SMALL_SIGNAL load at the operating point, which left the conductances and
// capacitances in the device.
void GasfetAcLoad(DeviceRec* device, double omega) {
  GasfetDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const GasfetModelWork* w = GasfetWork(model);
  if (w == nullptr || d->cell[kBcDpDp] == nullptr) return;
  void* slot[1];
  Update_SV0(slot, d->state, static_cast<int>(sizeof(GasfetState)));
  const GasfetState* s0 = static_cast<const GasfetState*>(slot[0]);
  // The same split as in GasfetLoad, where vds > 0 is the normal mode.
  const bool inverted = s0->vgd >= s0->vgs;
  const auto set = [d](int k, double re, double im) { AcAssign(d->cell[k], re, im); };
  const double area = DeviceArea(d);
  const double gdpr = w->gd * area, gspr = w->gs * area, ggpr = w->gg;
  const double ggs = d->ggs, ggd = d->ggd;
  double gm = 0.0, gmi = 0.0, gds = 0.0, xd = 0.0;
  SmallSignalChannel(d, model, inverted, omega, &gm, &gmi, &gds, &xd);
  const double xgs = omega * d->capgs, xgd = omega * d->capgd;
  set(kBcDD, gdpr, 0.0);
  set(kBcDDp, -gdpr, 0.0);
  set(kBcDpD, -gdpr, 0.0);
  set(kBcSS, gspr, 0.0);
  set(kBcSSp, -gspr, 0.0);
  set(kBcSpS, -gspr, 0.0);
  set(kBcGG, ggpr, 0.0);
  set(kBcGGp, -ggpr, 0.0);
  set(kBcGpG, -ggpr, 0.0);
  // The DC stamps with their imaginary parts: gmi stands beside gm, xd beside gds, and xgs and xgd
  // beside the gate conductances.
  if (!inverted) {
    set(kBcDpSp, -gm - gds, -gmi - xd);
    set(kBcDpGp, gm - ggd, gmi - xgd);
    set(kBcDpDp, gdpr + ggd + gds, xd + xgd);
    set(kBcSpDp, -gds, -xd);
    set(kBcSpGp, -gm - ggs, -gmi - xgs);
    set(kBcSpSp, gspr + ggs + gds + gm, xd + xgs + gmi);
  } else {
    set(kBcDpSp, -gds, -xd);
    set(kBcDpGp, -gm - ggd, -gmi - xgd);
    set(kBcDpDp, gdpr + ggd + gds + gm, xd + xgd + gmi);
    set(kBcSpDp, -gm - gds, -gmi - xd);
    set(kBcSpGp, gm - ggs, gmi - xgs);
    set(kBcSpSp, gspr + ggs + gds, xd + xgs);
  }
  set(kBcGpDp, -ggd, -xgd);
  set(kBcGpSp, -ggs, -xgs);
  set(kBcGpGp, ggpr + ggd + ggs, xgd + xgs);
}

// --- noise ------------------------------------------------------------------------------------
// Thermal noise of RD (D, D'), RS (S, S') and RG (G, G'), channel thermal
// noise and flicker noise between D' and S'.
void GasfetNoise(DeviceRec* device, double tempK, double freqHz, double* total,
                 double* const sources[kDevNoiseSources]) {
  GasfetDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const GasfetModelWork* w = GasfetWork(model);
  if (w == nullptr || total == nullptr) return;
  const double area = DeviceArea(d);
  const int dn = d->line.nodes[0], gn = d->line.nodes[1], sn = d->line.nodes[2];
  const int dp = d->drainPrime, gp = d->gatePrime, sp = d->sourcePrime;
  // Channel and flicker noise act between the same two nodes and share this gain.
  const double hds = AdjointGain(dp, sp);
  const double rd = ResistorNoise(tempK, std::fabs(w->gd), area, AdjointGain(dn, dp));
  const double rs = ResistorNoise(tempK, std::fabs(w->gs), area, AdjointGain(sn, sp));
  // The gate resistance does not scale with area, hence the 1.0.
  const double rg = ResistorNoise(tempK, std::fabs(w->gg), 1.0, AdjointGain(gn, gp));
  const double id = ChannelNoise(tempK, d->gm, hds);
  // A device without drain current has no flicker noise (no floor here).
  const double fn = FlickerNoise(GasfetParamValue(model, kGfKF), std::fabs(d->cd), w->af, freqHz, hds);
  // The order must match the labels of kGasfetNoiseLayout. A null entry in sources skips that
  // value, and the total still includes it.
  const double values[5] = {rd, rs, rg, id, fn};
  for (int k = 0; k < 5; ++k)
    if (sources[k] != nullptr) *sources[k] = values[k];
  *total = rd + rs + rg + id + fn;
}

// --- currents for output ------------------------------------------------------------------

double GasfetTerminalCurrent(const DeviceRec* device, int terminal, int /*analysisKind*/) {
  const GasfetDevice* d = Dev(device);
  // Uses the model pointer already kept in the record, since a const device cannot be bound anew
  // through ModelOf.
  const GasfetModelWork* w = GasfetWork(d->model);
  const double sign = w != nullptr ? w->sign : 1.0;
  switch (terminal) {
    case 1: return sign * d->cd;
    case 2: return sign * d->cg;
    // The currents into the three terminals add up to zero.
    case 3: return -sign * (d->cd + d->cg);
    default: return 0.0;
  }
}

// The small-signal currents entering the drain, gate and source at omega:
// the gate admittances (ggd + j omega CGD) Vg'd' and (ggs + j omega CGS)
// Vg's', the channel current (the transconductance after the TAU low-pass,
// controlled by Vg's' in the normal mode and by Vg'd' in the inverted one,
// and the output admittance gds + j omega CDS); the source takes the
// negated sum. These are the currents of the small-signal stamps.
void GasfetAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]) {
  // Cleared first, so a device without a model returns zeros, as does the unused fourth row.
  for (int t = 0; t < 4; ++t) out[t][0] = out[t][1] = 0.0;
  GasfetDevice* d = Dev(const_cast<DeviceRec*>(device));
  if (GasfetWork(d->model) == nullptr) return;
  void* slot[1];
  Update_SV0(slot, d->state, static_cast<int>(sizeof(GasfetState)));
  const GasfetState* s0 = static_cast<const GasfetState*>(slot[0]);
  const bool inverted = s0->vgd >= s0->vgs;
  using C = std::complex<double>;
  const int gp = d->gatePrime, dp = d->drainPrime, sp = d->sourcePrime;
  // Phasor differences between the inner nodes, so the drops across RD, RG and RS are left out.
  const C vgs(Voltage(gp) - Voltage(sp), VoltageI(gp) - VoltageI(sp));
  const C vgd(Voltage(gp) - Voltage(dp), VoltageI(gp) - VoltageI(dp));
  const C vds(Voltage(dp) - Voltage(sp), VoltageI(dp) - VoltageI(sp));
  double gmr = 0.0, gmi = 0.0, gdsr = 0.0, xd = 0.0;
  SmallSignalChannel(d, d->model, inverted, omega, &gmr, &gmi, &gdsr, &xd);
  const C gm(gmr, gmi), yds(gdsr, xd);
  const C igd = C(d->ggd, omega * d->capgd) * vgd;
  const C igs = C(d->ggs, omega * d->capgs) * vgs;
  const C channel = (inverted ? -gm * vgd : gm * vgs) + yds * vds;
  const C drain = channel - igd;
  const C gate = igs + igd;
  const C source = -(drain + gate);
  out[0][0] = drain.real();
  out[0][1] = drain.imag();
  out[1][0] = gate.real();
  out[1][1] = gate.imag();
  out[2][0] = source.real();
  out[2][1] = source.imag();
}

void GasfetInstallStates() {
  SetIntegratedStates('B', GasfetStates);
}

int GasfetInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) {
  auto* x = reinterpret_cast<MesfetRec*>(device);
  *off = x->off;
  // The first cell is a drain-to-source voltage and the second a gate-to-source voltage, told by
  // the node pairs. Callers use the returned 2 as the count of filled cells.
  out[0] = {&x->ic[0], x->nodes[0], x->nodes[2], 0};
  out[1] = {&x->ic[1], x->nodes[1], x->nodes[2], 0};
  return 2;
}

// Headings in the order of values[] in GasfetNoise, followed by the total.
const NoiseLayout kGasfetNoiseLayout = {6, "\n\n\n **** GASFET SQUARED NOISE VOLTAGES", "\n\n\n\n    ",
    {"\n RD     ", "\n RS     ", "\n RG     ", "\n ID     ", "\n FN     ", nullptr}, "\n TOTAL  ",
    "NRD NRS NRG NSID NFID NTOT "};

// --- the operating-point report ----------------------------------------------------------

namespace {

std::vector<OpInfoRowDef> GasfetReportRows(const std::vector<OpInfoColumn>&) {
  // The labels must keep the order of c.values in OpInfoGasfets, eight of each.
  return OpInfoLabels({"ID", "VGS", "VDS", "GM", "GDS", "CGS", "CGD", "CDS"});
}

}  // namespace

void OpInfoGasfets() {
  OpInfoBlocks blocks("GASFETS", GasfetReportRows, false);
  for (DeviceRec* r = GetHeads('B'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const GasfetDevice*>(r);
    OpInfoColumn c{OpInfoDeviceName(r), OpInfoModelName(r, d->model), 0, 0, 0, {}};
    const int* n = d->line.nodes;
    // VGS and VDS are read at the outer nodes and include the drops across the resistances, while
    // the conductances and capacitances belong to the inner device.
    c.values = {ISemi('B', r, 1, OpInfoCurrentKind()), Voltage(n[1]) - Voltage(n[2]), Voltage(n[0]) - Voltage(n[2]),
                d->gm, d->gds, d->capgs, d->capgd, d->capds};
    blocks.Add(std::move(c));
  }
}

// --- expression-valued cells ----------------------------------------------------------

int GasfetSubstCells(DeviceRec* device) {
  auto* r = reinterpret_cast<MesfetRec*>(device);
  // Area and the two initial voltages are the device cells that may hold expressions.
  EvalCells(&r->area, 1);
  EvalCells(r->ic, 2);
  return 0;
}

int GasfetListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const MesfetRec*>(device);
  // Lists the outer drain, gate and source; nodes added by GasfetMakeNodes are not reported.
  for (int i = 0; i < 3; ++i) out[i] = r->nodes[i];
  return 3;
}

void GasfetSummary() {
  // Without a device of this letter the heading is left out too.
  if (!GetHeads('B')) return;
  SummaryTableHead("GALLIUM ARSENIDE FETS", "NAME             D       G       S MODEL         AREA\n");
  for (DeviceRec* d = GetHeads('B'); d; d = d->link) {
    auto* r = reinterpret_cast<MesfetRec*>(d);
    SummaryNameNodes(d, r->nodes, 3);
    SummaryParams(&r->area, 1);
  }
}
