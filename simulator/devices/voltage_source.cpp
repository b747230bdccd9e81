// The independent voltage source (letter V), everything its row in the
// device table does: branch, matrix entries, cells, load, AC load, DC
// sensitivity row and swept value. Its value comes from the source evaluation
// (devices/source_waveforms.h); its branch and cells sit in a side block
// (devices/linear_work.h).
#include "simulator/analyses/sensitivity.h"
#include "simulator/devices/voltage_source.h"

#include "simulator/analyses/ac_load.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/matrix/sparse_matrix.h"

// The branch number stored in the side block is what the cell fetch and the current output read
// later, so this must run before them. A missing side block and a refused branch both give 0.
int VoltageSourceReserve(DeviceRec* device) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  VSourceWork* w = VSourceWorkOf(s);
  const int br = MatrixNewBranch(device, kBranchSingle);
  if (w == nullptr || br == 0) return 0;
  w->br = br;
  return ReserveIncidence(s->nodes[0], s->nodes[1], br);
}

int VoltageSourceFetchCells(DeviceRec* device) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  VSourceWork* w = VSourceWorkOf(s);
  if (w == nullptr) return 0;
  const int p = s->nodes[0], n = s->nodes[1], br = w->br;
  // Column 0 of the branch row is its right-hand side. The chain stops at the first failure, so
  // rhsBr is reached only after the four incidence cells.
  return IndxCl(&w->cPBr, p, br) && IndxCl(&w->cNBr, n, br) && IndxCl(&w->cBrP, br, p) &&
         IndxCl(&w->cBrN, br, n) && IndxCl(&w->rhsBr, br, 0);
}

int VoltageSourceLoad(DeviceRec* device, int, int iterMode, int fullLoad, double) {
  if (fullLoad != 1 && iterMode != LOAD_PREDICT) return 0;
  auto* s = reinterpret_cast<SourceRec*>(device);
  VSourceWork* w = VSourceWorkOf(s);
  // As the last cell fetched, rhsBr stands for all five here; while it is null nothing is written.
  if (w == nullptr || w->rhsBr == nullptr) return 0;
  *w->rhsBr = SourcePresentValue(s);
  *w->cPBr = 1.0;
  *w->cNBr = -1.0;
  *w->cBrP = 1.0;
  *w->cBrN = -1.0;
  return 0;
}

void VoltageSourceBranchTerminals(DeviceRec* device, int, long* plus, long* minus) {
  *plus = reinterpret_cast<SourceRec*>(device)->nodes[0];
  *minus = reinterpret_cast<SourceRec*>(device)->nodes[1];
}

void VoltageSourceAcLoad(DeviceRec* device, double) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  VSourceWork* w = VSourceWorkOf(s);
  if (w == nullptr || w->rhsBr == nullptr) return;
  // The AC value goes to the right-hand side alone. The incidences are those of the DC load with
  // no imaginary part, so the frequency is not used.
  AcAssign(w->rhsBr, s->acReal, s->acImag);
  AcAssign(w->cPBr, 1.0, 0.0);
  AcAssign(w->cNBr, -1.0, 0.0);
  AcAssign(w->cBrP, 1.0, 0.0);
  AcAssign(w->cBrN, -1.0, 0.0);
}

ParamValue* VoltageSourceSweptValue(DeviceRec* device) { return &reinterpret_cast<SourceRec*>(device)->dc; }

void VoltageSourceSensitivity(DeviceRec* device, double) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  // The DC value enters the branch equation's right-hand side with factor 1, so the row needs one
  // adjoint unknown, its sign turned, and no sum over cells.
  SensParamRow(device->name != nullptr ? device->name : "", SourceDcValue(s), -SensAdjoint(DeviceBranch(device, kBranchSingle)));
}

namespace {
// The source's branch-current unknown, 0 before its side block exists.
int SourceBranch(const DeviceRec* device) {
  const VSourceWork* w = VSourceWorkOf(reinterpret_cast<SourceRec*>(const_cast<DeviceRec*>(device)));
  return w != nullptr ? w->br : 0;
}
}  // namespace

// The branch current is an unknown in the same solution as the node voltages, so Voltage reads it
// by branch number.
double VoltageSourceCurrent(const DeviceRec* device) { return Voltage(SourceBranch(device)); }

void VoltageSourceAcCurrent(const DeviceRec* device, double, double out[2]) {
  const int br = SourceBranch(device);
  out[0] = Voltage(br);
  out[1] = VoltageI(br);
}

PwlSourceState* VoltageSourcePwlState(DeviceRec* device) {
  auto* w = VSourceWorkOf(reinterpret_cast<SourceRec*>(device));
  return w != nullptr ? &w->pwl : nullptr;
}
