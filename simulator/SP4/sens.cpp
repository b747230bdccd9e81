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
#include "simulator/SP4/sens.h"

#include <cmath>

#include "simulator/SP/circuit1.h"
#include "simulator/SP/main.h"
#include "simulator/SP/miscroot.h"
#include "simulator/SP/modtemp.h"
#include "simulator/SP/msgitem.h"
#include "simulator/SP1/diode.h"
#include "simulator/SP1/sp1.h"
#include "simulator/SP3/dcdcmp.h"
#include "simulator/SP3/indxx.h"
#include "simulator/SP3/swpvlt.h"
#include "simulator/SP4/integ.h"
#include "simulator/SP4/linwork.h"
#include "simulator/SP4/load.h"
#include "simulator/SPLIB/prntplot.h"
#include "simulator/SPLIB/spreadin.h"
#include "simulator/SPLIB/spreadiv.h"
#include "simulator/SPLIB/stmisc.h"
#include "simulator/SPLIB/symtab.h"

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

}  // namespace

void SensRow(const char* name, double value, double sensitivity, double normalized) {
  // NumToText hands back one buffer: one write per number.
  ToOutFile("          %-8s    %11s", name != nullptr ? name : "", NumToText(value, 0, 3));
  ToOutFile("     %11s", NumToText(sensitivity, 0, 3));
  ToOutFile("     %11s\n", NumToText(normalized, 0, 3));
}

// LATER: the bipolar transistor does not exist yet; its rows (RB, RC, RE,
// BF, ISE, BR, ISC, IS, NE, NC, IKF, IKR, VAF, VAR) come with its device
// record. Until then there is no 'Q' device to list.
void BjtSensitivity() {}

void DcSensitivity() {
  if (!gOut.sensSeen || gOut.sens == nullptr || gSequencing.suppressOutput) return;
  if (gMat.headers == nullptr || PrevSolution == nullptr) return;
  // LATER: the elapsed time goes to the "OUTPUT" total of the job
  // statistics, which the statistics summary does not keep yet.
  OutTempHeader("DC SENSITIVITY ANALYSIS");
  const double circuitK = static_cast<double>(gTran->circuitTempC) + kZeroCelsius;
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
    // LATER: the voltage- and current-controlled switches (S, W) come here,
    // in that order, with their present conductances, once they exist.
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
}

void InstallDcSensitivity() { gAnalysisSeams.dcSensitivity = DcSensitivity; }
