// DC sensitivity (module SENS).
//
// For an output x_o = e^T x of the linearised system A x = b, the transposed
// system A^T y = -e gives the adjoint solution Va = y, and the derivative
// of x_o with respect to a parameter p is Va^T (dA/dp x - db/dp). Each
// element row below is that product written out for the element's stamp.
//
// Storage of the factored matrix: position p of the pivot order holds
// external row rowOfPos[p] and column colOfPos[p]. The transposed
// substitution takes the excitation of unknown k in header k and leaves the
// adjoint value of position p in header colOfPos[p], so the adjoint value
// of unknown k is header colOfPos[posOfRow[k]].
#include "simulator/analyses/sensitivity.h"

#include <cmath>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/bjt.h"
#include "simulator/devices/diode.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/devices/switches.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

constexpr double kBoltzmann = 1.3806226e-23;  // J/K
constexpr double kCharge = 1.6021918e-19;     // C
constexpr double kZeroCelsius = 273.15;
constexpr double kLeastConductance = 1e-30;

bool IsUnknown(int k) { return k >= 2 && k <= gMat.size; }

void ClearRhs() {
  for (int k = 0; k <= gMat.size; ++k) gMat.headers[k].value = 0.0;
}

void Excite(int k, double value) {
  if (IsUnknown(k)) gMat.headers[k].value += value;
}

// Adjoint values by unknown, read out of the headers after the transposed
// substitution; ground and anything outside the matrix are 0.
struct Adjoint {
  double At(int k) const {
    if (!IsUnknown(k)) return 0.0;
    return gMat.headers[gMat.colOfPos[gMat.posOfRow[k]]].value;
  }
};

// Bias-point value of unknown k (ground 0).
double Bias(int k) { return IsUnknown(k) ? PrevSolution[k] : 0.0; }

double DcValue(const SourceRec* s) {
  if (s->dcNotGiven || s->dc.value == NOT_GIVEN) return 0.0;
  return s->dc.value;
}

const char* NameOf(const DeviceRec* d) { return d->name != nullptr ? d->name : ""; }

// The row of a conductance g between unknowns a and b (a resistor, a
// switch, a series resistance); zeros when it conducts nothing.
void ConductanceRow(const char* name, double g, int a, int b, const Adjoint& va) {
  if (std::fabs(g) < kLeastConductance) {
    SensRow(name, 0.0, 0.0, 0.0);
    return;
  }
  const double r = 1.0 / g;
  const double s = -(Bias(a) - Bias(b)) * (va.At(a) - va.At(b)) / (r * r);
  SensRow(name, r, s, r * s * 0.01);
}

void ParamRow(const char* name, double value, double s) { SensRow(name, value, s, value * s * 0.01); }

void DiodeRows(DeviceRec* device, const Adjoint& va, double circuitK) {
  auto* d = reinterpret_cast<DiodeDevice*>(device);
  ToOutFile("%s\n", NameOf(device));
  ModelRec* model = d->model;
  if (model == nullptr && device->model != nullptr) model = static_cast<ModelRec*>(device->model->value);
  const DiodeModelWork* w = DiodeWork(model);
  const double area = d->line.area.value == NOT_GIVEN ? 1.0 : d->line.area.value;
  const int a = d->line.nodes[0], k = d->line.nodes[1], ai = d->anodeInt;

  ToOutFile("SERIES RESISTANCE\n");
  ConductanceRow("RS", w != nullptr ? w->gs * area : 0.0, a, ai, va);

  ToOutFile("INTRINSIC PARAMETERS\n");
  const double is = (w != nullptr ? w->is : DiodeParamValue(model, kDioIS)) * area;
  const double n = DiodeParamValue(model, kDioN);
  const double vt = kBoltzmann * ModTempKelvin(model, circuitK) / kCharge;
  const double v = n != 0.0 ? (Bias(ai) - Bias(k)) / (n * vt) : 0.0;
  const double ev = Expn(v);
  const double adj = va.At(ai) - va.At(k);
  ParamRow("IS", is, adj * (ev - 1.0));
  ParamRow("N", n, n != 0.0 ? -ev * adj * (is / n) * v : 0.0);
}

double CircuitKelvin() { return static_cast<double>(gTran->circuitTempC) + kZeroCelsius; }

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
  if (leakage && nl != 0.0) {
    const double e = Expn(v / (nl * vt));
    j.cn = isl * (e - 1.0);
    j.gn = isl * e / (nl * vt);
  }
  return j;
}

// A parameter row, or a row of zeros when the parameter is absent.
void ParamRowIf(bool present, const char* name, double value, double s) {
  if (present)
    ParamRow(name, value, s);
  else
    SensRow(name, 0.0, 0.0, 0.0);
}

void BjtRows(DeviceRec* device, const Adjoint& va, double circuitK) {
  auto* d = reinterpret_cast<BjtDevice*>(device);
  ToOutFile("%s\n", NameOf(device));
  ModelRec* model = d->model;
  if (model == nullptr && device->model != nullptr) model = static_cast<ModelRec*>(device->model->value);
  const BjtModelWork* w = BjtWork(model);
  if (w == nullptr) return;
  const auto param = [model](int k) { return BjtParamValue(model, k); };
  const double area = d->line.area.value == NOT_GIVEN ? 1.0 : d->line.area.value;
  const int c = BjtNodeOf(d, kQnC), b = BjtNodeOf(d, kQnB), e = BjtNodeOf(d, kQnE);
  const int cp = BjtNodeOf(d, kQnCp), ci = BjtNodeOf(d, kQnCpp), bi = BjtNodeOf(d, kQnBp), ei = BjtNodeOf(d, kQnEp);

  ConductanceRow("RB", d->gx, b, bi, va);
  ConductanceRow("RC", w->gc * area, c, cp, va);
  ConductanceRow("RE", w->ge * area, e, ei, va);

  // The intrinsic transistor sits between B', E' and the collector the
  // junction sees (C'' behind an epitaxial region, else C').
  const double p = w->sign;
  const double vt = kBoltzmann * ModTempKelvin(model, circuitK) / kCharge;
  const double vbe = p * (Bias(bi) - Bias(ei));
  const double vbc = p * (Bias(bi) - Bias(ci));
  const double abe = p * (va.At(bi) - va.At(ei));
  const double abc = p * (va.At(bi) - va.At(ci));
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
  const double q2 = (fwd.c * w->invIkf + rev.c * w->invIkr) / area;
  const double nk = param(kBjtNK);
  const double arg = 1.0 + 4.0 * q2;
  double root = 1.0, rootPerArg = 1.0;
  if (arg > 0.0) {
    root = nk == 0.5 ? std::sqrt(arg) : std::pow(arg, nk);
    rootPerArg = root / arg;
  }
  const double qb = q1 * (1.0 + root) / 2.0;
  const double a = (fwd.c - rev.c) / (qb * qb);
  const double bq = a * q1 * 2.0 * nk * rootPerArg;
  const bool hasIkf = std::fabs(w->invIkf) >= kLeastConductance, hasIkr = std::fabs(w->invIkr) >= kLeastConductance;
  const bool hasVaf = std::fabs(w->invVaf) >= kLeastConductance, hasVar = std::fabs(w->invVar) >= kLeastConductance;
  const double ikf = hasIkf ? area / w->invIkf : 0.0, ikr = hasIkr ? area / w->invIkr : 0.0;
  const double vaf = hasVaf ? 1.0 / w->invVaf : 0.0, var = hasVar ? 1.0 / w->invVar : 0.0;
  const double early = q1 * q1 * (1.0 + root) * a / 2.0;

  ParamRow("BF", bf, -abe * fwd.c / (bf * bf));
  ParamRowIf(hasIse, "ISE", ise, hasIse ? abe * fwd.cn / ise : 0.0);
  ParamRow("BR", br, -abc * rev.c / (br * br));
  ParamRowIf(hasIsc, "ISC", isc, hasIsc ? abc * rev.cn / isc : 0.0);
  ParamRow("IS", is, ((qb * a - bq * q2) * ace + abc * rev.c / br + abe * fwd.c / bf) / is);
  ParamRow("NE", ne, ne != 0.0 ? -vbe * abe * fwd.gn / ne : 0.0);
  ParamRow("NC", nc, nc != 0.0 ? -vbc * abc * rev.gn / nc : 0.0);
  ParamRowIf(hasIkf, "IKF", ikf, hasIkf ? ace * fwd.c * bq / (ikf * ikf) : 0.0);
  ParamRowIf(hasIkr, "IKR", ikr, hasIkr ? ace * rev.c * bq / (ikr * ikr) : 0.0);
  ParamRowIf(hasVaf, "VAF", vaf, hasVaf ? vbc * ace * early / (vaf * vaf) : 0.0);
  ParamRowIf(hasVar, "VAR", var, hasVar ? vbe * ace * early / (var * var) : 0.0);
}

}  // namespace

void SensRow(const char* name, double value, double sensitivity, double normalized) {
  // NumToText hands back one buffer: one write per number.
  ToOutFile("          %-8s    %11s", name != nullptr ? name : "", NumToText(value, 0, 3));
  ToOutFile("     %11s", NumToText(sensitivity, 0, 3));
  ToOutFile("     %11s\n", NumToText(normalized, 0, 3));
}

void BjtSensitivity() {
  const Adjoint va;
  const double circuitK = CircuitKelvin();
  for (DeviceRec* d = GetHeads('Q'); d != nullptr; d = d->link) BjtRows(d, va, circuitK);
}

void DcSensitivity() {
  if (!gOut.sensSeen || gOut.sens == nullptr || gSequencing.suppressOutput) return;
  if (gMat.headers == nullptr || PrevSolution == nullptr) return;
  const double start = ElapsedSeconds(0);
  OutTempHeader("DC SENSITIVITY ANALYSIS");
  const double circuitK = CircuitKelvin();
  const Adjoint va;

  bool first = true;
  for (const OutputItem* out = gOut.sens; out != nullptr; out = out->link) {
    if (!first) ToOutFile("\n\n");
    first = false;
    ClearRhs();
    ToOutFile("DC SENSITIVITIES OF OUTPUT %s\n\n", out->name != nullptr ? out->name : "");
    ToOutFile("         ELEMENT         ELEMENT         ELEMENT       NORMALIZED\n");
    ToOutFile("          NAME            VALUE       SENSITIVITY     SENSITIVITY\n");
    switch (out->kind) {
      case kItemDeviceCurrent:
      case kItemTerminalCurrent: {
        const DeviceRec* source = out->device != nullptr ? static_cast<DeviceRec*>(out->device->value) : nullptr;
        if (source != nullptr) Excite(DeviceBranch(source, kBranchSingle), -1.0);
        ToOutFile("                                      (AMPS/UNIT)  (AMPS/PERCENT)\n\n");
        break;
      }
      case kItemNodeVoltage:
      case kItemDeviceVoltage:
      case kItemTerminalVoltage:
        Excite(out->first, -1.0);
        Excite(out->second >= 1 ? out->second : 1, 1.0);
        ToOutFile("                                      (VOLTS/UNIT) (VOLTS/PERCENT)\n\n");
        break;
      default:
        SendMessageHelpID(__FILE__, __LINE__, 0);
        SimError(0, "PP_type is %d", static_cast<int>(out->kind));
        break;
    }
    SolveTransposed();
    gMat.headers[0].value = 0.0;
    gMat.headers[1].value = 0.0;

    for (DeviceRec* d = GetHeads('R'); d != nullptr; d = d->link) {
      auto* r = reinterpret_cast<ResistorWork*>(d);
      ConductanceRow(NameOf(d), r->g, r->rec.nodes[0], r->rec.nodes[1], va);
    }
    for (DeviceRec* d = GetHeads('S'); d != nullptr; d = d->link) {
      auto* sw = reinterpret_cast<VSwitchDevice*>(d);
      ConductanceRow(NameOf(d), sw->g, sw->line.nodes[0], sw->line.nodes[1], va);
    }
    for (DeviceRec* d = GetHeads('W'); d != nullptr; d = d->link) {
      auto* sw = reinterpret_cast<ISwitchDevice*>(d);
      ConductanceRow(NameOf(d), sw->g, sw->line.nodes[0], sw->line.nodes[1], va);
    }
    for (DeviceRec* d = GetHeads('V'); d != nullptr; d = d->link) {
      auto* s = reinterpret_cast<SourceRec*>(d);
      ParamRow(NameOf(d), DcValue(s), -va.At(DeviceBranch(d, kBranchSingle)));
    }
    for (DeviceRec* d = GetHeads('I'); d != nullptr; d = d->link) {
      auto* s = reinterpret_cast<SourceRec*>(d);
      ParamRow(NameOf(d), DcValue(s), va.At(s->nodes[0]) - va.At(s->nodes[1]));
    }
    for (DeviceRec* d = GetHeads('D'); d != nullptr; d = d->link) DiodeRows(d, va, circuitK);
    BjtSensitivity();
  }
  // Every run's time counts, the statistical repeat runs' included.
  gJobFigures.outputSeconds += ElapsedSeconds(start);
}
