// The independent current source (letter I), everything its row in the
// device table does: matrix entries, cells, load, AC load, DC sensitivity
// row and swept value. Its value comes from the source evaluation
// (devices/source_waveforms.h); its cells sit in a side block
// (devices/linear_work.h).
#include "simulator/analyses/sensitivity.h"
#include "simulator/devices/current_source.h"

#include "simulator/analyses/ac_load.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/matrix/sparse_matrix.h"

int CurrentSourceReserve(DeviceRec* device) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  return ReserveNodePair(s->nodes[0], s->nodes[1]);
}

int CurrentSourceFetchCells(DeviceRec* device) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  ISourceWork* w = ISourceWorkOf(s);
  if (w == nullptr) return 0;
  const int a = s->nodes[0], b = s->nodes[1];
  return IndxCl(&w->cAB, a, b) && IndxCl(&w->cBA, b, a) && IndxCl(&w->cAA, a, a) && IndxCl(&w->cBB, b, b) &&
         IndxCl(&w->rhsA, a, 0) && IndxCl(&w->rhsB, b, 0);
}

int CurrentSourceLoad(DeviceRec* device, int, int iterMode, int fullLoad, double) {
  if (fullLoad != 1 && iterMode != LOAD_PREDICT) return 0;
  auto* s = reinterpret_cast<SourceRec*>(device);
  ISourceWork* w = ISourceWorkOf(s);
  if (w == nullptr || w->cAA == nullptr) return 0;
  const double j = SourcePresentValue(s);
  const double g = SourceSteppingG(s);
  *w->rhsA = -j;
  *w->rhsB = j;
  *w->cAA = g;
  *w->cBB = g;
  *w->cAB = -g;
  *w->cBA = -g;
  return 0;
}

void CurrentSourceAcLoad(DeviceRec* device, double) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  ISourceWork* w = ISourceWorkOf(s);
  if (w == nullptr || w->rhsA == nullptr) return;
  // The source drives its current from n+ through itself to n-.
  AcAssign(w->rhsA, -s->acReal, -s->acImag);
  AcAssign(w->rhsB, s->acReal, s->acImag);
}

ParamValue* CurrentSourceSweptValue(DeviceRec* device) { return &reinterpret_cast<SourceRec*>(device)->dc; }

void CurrentSourceSensitivity(DeviceRec* device, double) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  SensParamRow(device->name != nullptr ? device->name : "", SourceDcValue(s), SensAdjoint(s->nodes[0]) - SensAdjoint(s->nodes[1]));
}

double CurrentSourceCurrent(const DeviceRec* device) {
  return SourcePresentValue(reinterpret_cast<SourceRec*>(const_cast<DeviceRec*>(device)));
}

void CurrentSourceAcCurrent(const DeviceRec* device, double, double out[2]) {
  const auto* s = reinterpret_cast<const SourceRec*>(device);
  out[0] = s->acReal;
  out[1] = s->acImag;
}

PwlSourceState* CurrentSourcePwlState(DeviceRec* device) {
  auto* w = ISourceWorkOf(reinterpret_cast<SourceRec*>(device));
  return w != nullptr ? &w->pwl : nullptr;
}
