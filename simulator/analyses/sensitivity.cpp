// DC sensitivity.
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
#include "simulator/devices/device_kind.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

namespace {

constexpr double kLeastConductance = 1e-30;
// The kinds with sensitivity rows, in the order the listing gives them.
constexpr char kSensitivityOrder[] = "RSWVIDQ";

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

double CircuitKelvin() { return static_cast<double>(gTran->circuitTempC) + kZeroCelsiusK; }

}  // namespace

double SensAdjoint(int k) { return Adjoint().At(k); }
double SensBias(int k) { return Bias(k); }

void SensConductanceRow(const char* name, double g, int a, int b) {
  const Adjoint va;
  if (std::fabs(g) < kLeastConductance) {
    SensRow(name, 0.0, 0.0, 0.0);
    return;
  }
  const double r = 1.0 / g;
  const double s = -(Bias(a) - Bias(b)) * (va.At(a) - va.At(b)) / (r * r);
  SensRow(name, r, s, r * s * 0.01);
}

void SensParamRow(const char* name, double value, double s) { SensRow(name, value, s, value * s * 0.01); }

void SensParamRowIf(bool present, const char* name, double value, double s) {
  if (present)
    SensParamRow(name, value, s);
  else
    SensRow(name, 0.0, 0.0, 0.0);
}

void SensRow(const char* name, double value, double sensitivity, double normalized) {
  // NumToText hands back one buffer: one write per number.
  ToOutFile("          %-8s    %11s", name != nullptr ? name : "", NumToText(value, 0, 3));
  ToOutFile("     %11s", NumToText(sensitivity, 0, 3));
  ToOutFile("     %11s\n", NumToText(normalized, 0, 3));
}

void DcSensitivity() {
  if (!gOut.sensSeen || gOut.sens == nullptr || gSequencing.suppressOutput) return;
  if (gMat.headers == nullptr || PrevSolution == nullptr) return;
  const double start = ElapsedSeconds(0);
  OutTempHeader("DC SENSITIVITY ANALYSIS");
  const double circuitK = CircuitKelvin();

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

    // The listing's order of the kinds.
    for (const char* l = kSensitivityOrder; *l; ++l) {
      const DeviceKind* kind = DeviceKindOf(*l);
      for (DeviceRec* d = GetHeads(*l); d != nullptr; d = d->link) kind->sensitivity(d, circuitK);
    }
  }
  // Every run's time counts, the statistical repeat runs' included.
  gJobFigures.outputSeconds += ElapsedSeconds(start);
}
