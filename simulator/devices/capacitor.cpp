// The capacitor (letter C), everything its row in the device table does:
// matrix entries, cells, load, AC load, temperature move, initial condition
// and swept value. A capacitor's working record is CapacitorWork
// (devices/linear_work.h).
#include "simulator/devices/capacitor.h"

#include "simulator/analyses/ac_load.h"
#include "simulator/analyses/integration.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/devices/linear_work.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/devices/load.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/output/circuit_listing.h"

// Entries are reserved for the same four node pairs that CapacitorFetchCells later looks up; the
// chain stops at the first reservation that fails.
int CapacitorReserve(DeviceRec* device) {
  auto* c = reinterpret_cast<CapacitorRec*>(device);
  const int a = c->nodes[0], b = c->nodes[1];
  return ReserveNoDcDiagonal(a) && ReserveNoDcDiagonal(b) && Reserve(a, b) && Reserve(b, a);
}

int CapacitorFetchCells(DeviceRec* device) {
  auto* c = reinterpret_cast<CapacitorWork*>(device);
  const int a = c->rec.nodes[0], b = c->rec.nodes[1];
  // Bound before the lookups, because the load, the AC load and the AC current all branch on
  // whether a model is there. Column 0 in the lookups below addresses the right-hand side.
  c->model = DeviceWorkingModel(device);
  return IndxCl(&c->cAB, a, b) && IndxCl(&c->cAA, a, a) && IndxCl(&c->cBA, b, a) && IndxCl(&c->cBB, b, b) &&
         IndxCl(&c->rhsA, a, 0) && IndxCl(&c->rhsB, b, 0);
}

int CapacitorLoad(DeviceRec* device, int analysisType, int iterMode, int, double) {
  auto* c = reinterpret_cast<CapacitorWork*>(device);
  // Ordinary DC iterations leave here without stamping, so the capacitor is an open circuit to
  // them. The small-signal load goes on, to leave the bias capacitance in ceff for the AC
  // routines.
  if (analysisType != SOLVE_TRAN_POINT && iterMode != LOAD_SMALL_SIGNAL) return 0;
  if (c->cAA == nullptr) return 0;
  // The history is a ring of four slots: adding 3 modulo 4 steps one point back, adding 2 steps
  // two back. With CurStateSlot 1, s0 is slot 1, s1 slot 0 and s2 slot 3.
  CapacitorSlot& s0 = c->state[CurStateSlot & 3];
  CapacitorSlot& s1 = c->state[(CurStateSlot + 3) & 3];
  CapacitorSlot& s2 = c->state[(CurStateSlot + 2) & 3];
  double v;
  if (iterMode == LOAD_TRAN_INIT && TransientFromInitialConditions()) {
    v = DeviceIcValue(c->rec.ic);
  } else if (iterMode == LOAD_PREDICT) {
    // Straight-line extrapolation through the last two points: 1 V then 2 V, with DELTA twice the
    // earlier step, predicts 4 V. A zero earlier step keeps the last voltage instead of dividing
    // by it.
    const double h1 = gTran->DELTAOLD[1];
    v = s1.v + (h1 != 0.0 ? (s1.v - s2.v) * gTran->DELTA / h1 : 0.0);
  } else {
    v = Voltage(c->rec.nodes[0]) - Voltage(c->rec.nodes[1]);
  }
  s0.v = v;
  const double cap = CapacitorValue(c);
  double q;
  if (c->model == nullptr) {
    c->ceff = cap;
    q = cap * v;
  } else {
    const double cm = LinearModelParam(c->model, 0, 1.0);
    const double vc1 = LinearModelParam(c->model, 1, 0.0);
    const double vc2 = LinearModelParam(c->model, 2, 0.0);
    // ceff is the slope of the charge at v, and q is its integral from 0 to v, hence the divisions
    // by 2 and 3. With cap * cm = 1, vc1 = 0.1, vc2 = 0 and v = 2, ceff is 1.2 and q is 2.2.
    // Change both together.
    c->ceff = cap * cm * (1.0 + vc1 * v + vc2 * v * v);
    q = cap * cm * v * (1.0 + vc1 * v / 2.0 + vc2 * v * v * kOneThirdF);
  }
  s0.q = q;
  s0.i = 0.0;
  if (iterMode == LOAD_TRAN_INIT) {
    // The first point has no past, so both older slots take its charge and voltage; otherwise
    // stale values would enter the derivative and the next prediction.
    s1.q = s2.q = q;
    s1.v = s2.v = v;
  }
  if (analysisType != SOLVE_TRAN_POINT) return 0;
  const double i = DcurDt(s0.q, s1.q, s2.q, s1.i);
  s0.i = i;
  if (iterMode == LOAD_TRAN_INIT) s1.i = i;
  const double geq = GEq(c->ceff);
  // With a model the charge is nonlinear in v, so ieq is the offset that makes geq * v + ieq equal
  // i at this voltage: i = 3, geq = 2, v = 1 gives 1.
  const double ieq = c->model == nullptr ? IEq(i, q) : i - geq * v;
  *c->cAA = geq;
  *c->cBB = geq;
  *c->cAB = -geq;
  *c->cBA = -geq;
  *c->rhsA = -ieq;
  *c->rhsB = ieq;
  return 0;
}

DeviceTempMove CapacitorMoveDevice(DeviceRec* device, ModelRec* model, double fromK, double toK, double tnomK) {
  DeviceTempMove moved;
  // The length test comes before the cast: a shorter record has no room for the CapacitorWork
  // fields.
  if (!model || DeviceRecordLength('C') < sizeof(CapacitorWork)) return moved;
  const double d1 = fromK - tnomK;
  const double d2 = toK - tnomK;
  // The value is scaled in place from its fromK level, so repeating the same move would apply the
  // ratio twice.
  moved.value = &CapacitorValue(reinterpret_cast<CapacitorWork*>(device));
  *moved.value *= TempQuadraticRatio(d1, d2, TempPassiveParam(model, "TC1"), TempPassiveParam(model, "TC2"));
  moved.multiplier = TempPassiveParam(model, "C");
  moved.section = "CAPACITORS";
  return moved;
}

int CapacitorInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) {
  auto* c = reinterpret_cast<CapacitorRec*>(device);
  *off = 0;
  out[0] = {&c->ic, c->nodes[0], c->nodes[1], 0};
  return 1;
}

void CapacitorAcLoad(DeviceRec* device, double omega) {
  auto* c = reinterpret_cast<CapacitorWork*>(device);
  if (c->cAA == nullptr) return;
  // With a CAP model the capacitance is the one at the bias voltage, kept by
  // the small-signal load of the bias point.
  const double farads = c->model != nullptr ? c->ceff : CapacitorValue(c);
  StampAdmittance(c->cAA, c->cBB, c->cAB, c->cBA, 0.0, omega * farads);
}

ParamValue* CapacitorSweptValue(DeviceRec* device) { return &reinterpret_cast<CapacitorRec*>(device)->capacitance; }

double CapacitorCurrent(const DeviceRec* device) {
  return reinterpret_cast<const CapacitorWork*>(device)->state[CurStateSlot & 3].i;
}

void CapacitorAcCurrent(const DeviceRec* device, double omega, double out[2]) {
  auto* c = reinterpret_cast<CapacitorWork*>(const_cast<DeviceRec*>(device));
  // The capacitance the AC load stamps (at the bias voltage with a model).
  const double farads = c->model != nullptr ? c->ceff : CapacitorValue(c);
  const int a = c->rec.nodes[0], b = c->rec.nodes[1];
  const AcComplex v = csub(Voltage(a), VoltageI(a), Voltage(b), VoltageI(b));
  // Multiplying by j turns re + j im into -im + j re: with omega * farads = 2 and v = 3 + 4j the
  // current is -8 + 6j.
  out[0] = -omega * farads * v.im;
  out[1] = omega * farads * v.re;
}

// --- expression-valued cells ----------------------------------------------------------

int CapacitorSubstCells(DeviceRec* device) {
  auto* r = reinterpret_cast<CapacitorRec*>(device);
  EvalCells(&r->capacitance, 1);
  EvalCells(&r->ic, 1);
  return 0;
}

int CapacitorListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const CapacitorRec*>(device);
  for (int i = 0; i < 2; ++i) out[i] = r->nodes[i];
  return 2;
}

void CapacitorSummary() {
  if (!GetHeads('C')) return;
  SummaryReactiveHead("CAPACITORS");
  for (DeviceRec* d = GetHeads('C'); d; d = d->link) {
    auto* c = reinterpret_cast<CapacitorRec*>(d);
    // The row shows the capacitance cell itself, not ceff, so a model's voltage polynomial does
    // not appear here.
    SummaryReactiveRow('C', d, c->nodes, c->capacitance.value, c->ic.value);
  }
}
