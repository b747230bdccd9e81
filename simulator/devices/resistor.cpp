// The resistor (letter R): matrix entries, cells, load and AC load. A
// resistor's working record is ResistorWork (devices/linear_work.h); its
// value moves with temperature in analyses/temperature.cpp.
#include "simulator/devices/resistor.h"

#include "simulator/analyses/ac_load.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/devices/linear_work.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/matrix/sparse_matrix.h"

int ResistorReserve(DeviceRec* device) {
  auto* r = reinterpret_cast<ResistorRec*>(device);
  return ReserveNodePair(r->nodes[0], r->nodes[1]);
}

int ResistorFetchCells(DeviceRec* device) {
  auto* r = reinterpret_cast<ResistorWork*>(device);
  const int a = r->rec.nodes[0], b = r->rec.nodes[1];
  r->model = DeviceWorkingModel(device);
  return IndxCl(&r->cAB, a, b) && IndxCl(&r->cBA, b, a) && IndxCl(&r->cAA, a, a) && IndxCl(&r->cBB, b, b);
}

int ResistorLoad(DeviceRec* device, int, int, int fullLoad, double) {
  if (fullLoad != 1) return 0;
  auto* r = reinterpret_cast<ResistorWork*>(device);
  if (r->cAA == nullptr) return 0;  // no cells handed out: nothing to stamp
  double g = 1.0 / ResistorValue(r);
  if (r->model != nullptr) g /= LinearModelParam(r->model, 0, 1.0);
  r->g = g;
  *r->cAA = g;
  *r->cBB = g;
  *r->cAB = -g;
  *r->cBA = -g;
  return 0;
}

void ResistorAcLoad(DeviceRec* device, double) {
  auto* r = reinterpret_cast<ResistorWork*>(device);
  if (r->cAA == nullptr) return;
  StampAdmittance(r->cAA, r->cBB, r->cAB, r->cBA, r->g, 0.0);
}
