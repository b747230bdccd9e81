// The inductor (letter L), everything its row in the device table does:
// branch, matrix entries, cells, load, AC load, temperature move, initial
// condition and swept value. An inductor's working record is InductorWork
// (devices/linear_work.h). The couplings
// (devices/inductor_coupling.cpp) add mutual fluxes before the branch
// equation is written.
#include "simulator/devices/inductor.h"

#include "simulator/analyses/ac_load.h"
#include "simulator/analyses/integration.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/output/circuit_listing.h"

// The branch number goes into the record because the cells, the loads and the reported currents
// all reach the branch through it. A 0 from MatrixNewBranch ends the reservation before any entry
// is asked for.
int InductorReserve(DeviceRec* device) {
  auto* l = reinterpret_cast<InductorWork*>(device);
  const int br = MatrixNewBranch(device, kBranchSingle);
  if (br == 0) return 0;
  l->br = br;
  return ReserveIncidence(l->rec.nodes[0], l->rec.nodes[1], br) && ReserveNoDcDiagonal(br);
}

int InductorFetchCells(DeviceRec* device) {
  auto* l = reinterpret_cast<InductorWork*>(device);
  const int a = l->rec.nodes[0], b = l->rec.nodes[1], br = l->br;
  l->model = DeviceWorkingModel(device);
  l->core = nullptr;
  // Only a K that names a model counts as a core. A plain K leaves core null, so InductorLoad
  // still computes Leff and the flux for this inductor.
  if (DeviceRec* k = InductorCoupling(device))
    if (DeviceModel(k) != nullptr) l->core = k;
  // Row br is the branch equation and column br carries the branch current into the two node
  // equations. Column 0 selects the right-hand side of the row.
  return IndxCl(&l->cABr, a, br) && IndxCl(&l->cBBr, b, br) && IndxCl(&l->cBrA, br, a) &&
         IndxCl(&l->cBrB, br, b) && IndxCl(&l->cBrBr, br, br) && IndxCl(&l->rhsBr, br, 0);
}

double InductorPresentCurrent(const InductorWork* l, int iterMode) {
  // The mutual terms of the couplings use this same current, so own and mutual flux start from the
  // same initial condition.
  if (iterMode == LOAD_TRAN_INIT && TransientFromInitialConditions()) return DeviceIcValue(l->rec.ic);
  return Voltage(l->br);
}

int InductorLoad(DeviceRec* device, int analysisType, int iterMode, int, double) {
  auto* l = reinterpret_cast<InductorWork*>(device);
  if (l->core != nullptr) return 0;  // the core's load sets Leff and the flux
  const double i = InductorPresentCurrent(l, iterMode);
  const double ind = InductorValue(l);
  double lm = 1.0, il1 = 0.0, il2 = 0.0;
  if (l->model != nullptr) {
    lm = LinearModelParam(l->model, 0, 1.0);
    il1 = LinearModelParam(l->model, 1, 0.0);
    il2 = LinearModelParam(l->model, 2, 0.0);
    // Leff is the slope dflux/di, which the linearised branch equation needs, not flux divided by
    // current. With ind = 1 mH, lm = 1, il1 = 0.1, il2 = 0 and i = 2 A it is 1.2 mH.
    l->leff = ind * lm * (1.0 + il1 * i + il2 * i * i);
  } else {
    l->leff = ind;
  }
  // A predicting load writes no flux here; InductorLoadBranch takes over the flux of the last
  // point instead.
  if (analysisType == SOLVE_TRAN_POINT && iterMode != LOAD_PREDICT) {
    // The flux is the integral of Leff over the current, hence the factors 1/2 and 1/3. The same
    // numbers give 1 mH * 2 * 1.1 = 2.2 mWb. Change this polynomial and the one for Leff together.
    InductorSlot& s0 = l->state[CurStateSlot & 3];
    if (l->model == nullptr)
      s0.flux = ind * i;
    else
      s0.flux = ind * lm * i * (1.0 + il1 * i / 2.0 + il2 * i * i * kOneThirdF);
  }
  return 0;
}

void InductorLoadBranch(InductorWork* l, int analysisType, int iterMode) {
  if (l->rhsBr == nullptr) return;
  const double i = InductorPresentCurrent(l, iterMode);
  InductorSlot& s0 = l->state[CurStateSlot & 3];
  // The four state slots form a ring: adding 3 or 2 modulo 4 steps one or two points back. With
  // CurStateSlot = 0 these are slots 3 and 2.
  InductorSlot& s1 = l->state[(CurStateSlot + 3) & 3];
  InductorSlot& s2 = l->state[(CurStateSlot + 2) & 3];
  double req = 0.0, veq = 0.0;
  if (analysisType == SOLVE_TRAN_POINT) {
    if (iterMode == LOAD_PREDICT) {
      s0.flux = s1.flux;
      s0.voltage = s1.voltage;
    }
    // The first transient solve has no history, so the earlier fluxes take the present one. This
    // must follow the mutual fluxes and precede DcurDt.
    if (iterMode == LOAD_TRAN_INIT) s1.flux = s2.flux = s0.flux;
    s0.voltage = DcurDt(s0.flux, s1.flux, s2.flux, s1.voltage);
    req = GEq(l->leff);
    // Subtracting req * i leaves the constant part of the voltage, because the cell -req
    // multiplies the unknown current again in the solution.
    veq = s0.voltage - req * i;
  }
  if (iterMode == LOAD_TRAN_INIT) s1.voltage = s0.voltage;
  *l->rhsBr = veq;
  *l->cBrBr = -req;
  *l->cABr = 1.0;
  *l->cBBr = -1.0;
  *l->cBrA = 1.0;
  *l->cBrB = -1.0;
}

void InductorBranchTerminals(DeviceRec* device, int, long* plus, long* minus) {
  *plus = reinterpret_cast<InductorRec*>(device)->nodes[0];
  *minus = reinterpret_cast<InductorRec*>(device)->nodes[1];
}

DeviceTempMove InductorMoveDevice(DeviceRec* device, ModelRec* model, double fromK, double toK, double tnomK) {
  constexpr int kHelpScalesToZero = 159;
  DeviceTempMove moved;
  // Without a model, or with a record too short for InductorWork, the default result goes back and
  // the inductance stays.
  if (!model || DeviceRecordLength('L') < sizeof(InductorWork)) return moved;
  const double d1 = fromK - tnomK;
  const double d2 = toK - tnomK;
  moved.value = &InductorValue(reinterpret_cast<InductorWork*>(device));
  *moved.value = TempClampSmall(
      *moved.value * TempQuadraticRatio(d1, d2, TempPassiveParam(model, "TC1"), TempPassiveParam(model, "TC2")));
  moved.multiplier = TempPassiveParam(model, "L");
  moved.helpId = kHelpScalesToZero;
  moved.section = "INDUCTORS";
  return moved;
}

int InductorInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) {
  *off = 0;
  // The initial condition is a branch current, so it names no node pair and sets the last field to
  // 1.
  out[0] = {&reinterpret_cast<InductorRec*>(device)->ic, 0, 0, 1};
  return 1;
}

void InductorAcLoad(DeviceRec* device, double omega) {
  auto* l = reinterpret_cast<InductorWork*>(device);
  if (l->cBrBr == nullptr) return;
  // Leff is the inductance at the bias current (the load keeps it).
  const double henries = l->leff != 0.0 ? l->leff : InductorValue(l);
  AcAssign(l->cABr, 1.0, 0.0);
  AcAssign(l->cBBr, -1.0, 0.0);
  AcAssign(l->cBrA, 1.0, 0.0);
  AcAssign(l->cBrB, -1.0, 0.0);
  AcAssign(l->cBrBr, 0.0, -omega * henries);
}

ParamValue* InductorSweptValue(DeviceRec* device) { return &reinterpret_cast<InductorRec*>(device)->inductance; }

double InductorCurrent(const DeviceRec* device) {
  return Voltage(reinterpret_cast<const InductorWork*>(device)->br);
}

void InductorAcCurrent(const DeviceRec* device, double, double out[2]) {
  const int br = reinterpret_cast<const InductorWork*>(device)->br;
  out[0] = Voltage(br);
  out[1] = VoltageI(br);
}

// --- expression-valued cells ----------------------------------------------------------

int InductorSubstCells(DeviceRec* device) {
  auto* r = reinterpret_cast<InductorRec*>(device);
  EvalCells(&r->inductance, 1);
  EvalCells(&r->ic, 1);
  return 0;
}

int InductorListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const InductorRec*>(device);
  for (int i = 0; i < 2; ++i) out[i] = r->nodes[i];
  return 2;
}

void InductorSummary() {
  if (!GetHeads('L')) return;
  SummaryReactiveHead("INDUCTORS");
  for (DeviceRec* d = GetHeads('L'); d; d = d->link) {
    auto* l = reinterpret_cast<InductorRec*>(d);
    SummaryReactiveRow('L', d, l->nodes, l->inductance.value, l->ic.value);
  }
}
