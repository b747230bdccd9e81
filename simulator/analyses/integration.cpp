// Charge integration services: the transient record, the coefficients of the
// present step and the companion-model helpers every device integrates with.
#include "simulator/analyses/integration.h"

#include <cmath>

#include "simulator/program/run_record.h"
#include "simulator/reader/analysis_statements.h"

namespace {
constexpr double kThermalVoltage27C = 0.025864186384551103;  // kT/q at 300.15 K

TranCtx InitialTranCtx() {
  TranCtx t{};
  t.circuitTempC = 27.0f;
  t.VT = kThermalVoltage27C;
  t.fourierHarmonics = 9;
  return t;
}
}  // namespace

TranCtx gTranCtx = InitialTranCtx();
TranCtx* const gTran = &gTranCtx;

double IntCoef[4] = {0.0, 0.0, 0.0, 0.0};
double GearCoef[4] = {0.0, 0.0, 0.0, 0.0};
double GearInvCoef[4] = {0.0, 0.0, 0.0, 0.0};
int CurStateSlot = 0;

// The expression evaluator's views of the same state (program/run_record.h).
TranTimeView TranTime{gTranCtx.TIME};
TranCoefficientsRecord TranCoefficients;

namespace {

// The evaluator's arrangement of the Gear coefficients: SDT takes
// GearInvCoef as it stands; DDT orders its inputs (now, output one back,
// input two back, input one back), so g1 moves to the last place and the
// output term, absent in a backward difference, is g3 (always 0).
void RefreshEvaluatorCoefficients() {
  for (int k = 0; k < 4; ++k) TranCoefficients.a[k] = GearInvCoef[k];
  TranCoefficients.b[0] = GearCoef[0];
  TranCoefficients.b[1] = GearCoef[3];
  TranCoefficients.b[2] = GearCoef[2];
  TranCoefficients.b[3] = GearCoef[1];
}

}  // namespace

void TranCtxReset() { gTranCtx = InitialTranCtx(); }

void TranCtxTakeRequest() {
  const TranRecord& t = gAnalyses.tran;
  gTranCtx.requested = t.set ? 1 : 0;
  gTranCtx.NOSOLV = t.skipBias ? 1 : 0;
  gTranCtx.opInfo = t.opVariant ? 1 : 0;
  gTranCtx.finalTime = t.finalTime;
  gTranCtx.printStep = t.printStep;
  gTranCtx.noPrintDelay = t.noPrint;
  gTranCtx.stepCeiling = t.stepCeiling;
}

void SetIntegCoefs(int order, int method) {
  const double h = gTranCtx.DELTA;
  const double h1 = gTranCtx.DELTAOLD[1];
  if (order <= 1) {
    GearCoef[0] = 1.0 / h;
    GearCoef[1] = -1.0 / h;
    GearCoef[2] = 0.0;
    GearCoef[3] = 0.0;
    for (int k = 0; k < 4; ++k) IntCoef[k] = GearCoef[k];
  } else {
    GearCoef[0] = (2.0 * h + h1) / (h * (h + h1));
    GearCoef[1] = -(h + h1) / (h * h1);
    GearCoef[2] = h / (h1 * (h + h1));
    GearCoef[3] = 0.0;
    if (method == INTEG_GEAR) {
      for (int k = 0; k < 4; ++k) IntCoef[k] = GearCoef[k];
    } else {
      IntCoef[0] = 2.0 / h;
      IntCoef[1] = -2.0 / h;
      IntCoef[2] = 0.0;
      IntCoef[3] = -1.0;
    }
  }
  GearInvCoef[0] = 1.0 / GearCoef[0];
  GearInvCoef[1] = -GearCoef[1] / GearCoef[0];
  GearInvCoef[2] = -GearCoef[2] / GearCoef[0];
  GearInvCoef[3] = -GearCoef[3] / GearCoef[0];
  RefreshEvaluatorCoefficients();
}

void AdvanceStateSlot() { CurStateSlot = (CurStateSlot + 1) & 3; }

int GetNOSOLV() { return gTranCtx.NOSOLV; }

double GetDELTA() { return gTranCtx.DELTA; }

double GetDELTAOLD() { return gTranCtx.DELTAOLD[1]; }
