// A test-only device with a folded current-voltage curve.
#include "simulator/tests/folded_device.h"

#include <cmath>

#include "simulator/matrix/sparse_matrix.h"
#include "simulator/devices/load.h"

FoldedCurve gFoldedCurve;

double FoldedCurrent(double v) {
  const FoldedCurve& c = gFoldedCurve;
  return ((c.g3 * v + c.g2) * v + c.g1) * v;
}

double FoldedConductance(double v) {
  const FoldedCurve& c = gFoldedCurve;
  return (3.0 * c.g3 * v + 2.0 * c.g2) * v + c.g1;
}

namespace {
FoldedDevRec* Rec(DeviceRec* d) { return reinterpret_cast<FoldedDevRec*>(d); }
}  // namespace

int FoldedReserve(DeviceRec* device) {
  const int a = Rec(device)->line.nodes[0];
  const int k = Rec(device)->line.nodes[1];
  return Reserve(a, a) && Reserve(a, k) && Reserve(k, a) && Reserve(k, k);
}

int FoldedPointers(DeviceRec* device) {
  FoldedDevRec* r = Rec(device);
  const int a = r->line.nodes[0];
  const int k = r->line.nodes[1];
  return IndxCl(&r->cAA, a, a) && IndxCl(&r->cAK, a, k) && IndxCl(&r->cKA, k, a) && IndxCl(&r->cKK, k, k) &&
         IndxCl(&r->rhsA, a, 0) && IndxCl(&r->rhsK, k, 0);
}

int FoldedLoad(DeviceRec* device, int /*analysisType*/, int /*iterMode*/, int /*fullLoad*/, double /*tempK*/) {
  FoldedDevRec* r = Rec(device);
  const double v = Voltage(r->line.nodes[0]) - Voltage(r->line.nodes[1]);
  const double i = FoldedCurrent(v);
  const double g = FoldedConductance(v);
  // Converged when neither the voltage nor the current moved beyond the
  // tolerances since the last evaluation (never on the first one).
  const bool settled = r->loads > 0 && std::fabs(v - r->v) <= VoltageTOL(v, r->v) &&
                       std::fabs(i - r->i) <= CurrentTOL(i, r->i);
  r->v = v;
  r->i = i;
  r->g = g;
  ++r->loads;
  // Norton companion of the linearised curve: g in parallel with the
  // current i - g v leaving the anode.
  const double ieq = i - g * v;
  *r->cAA = g;
  *r->cKK = g;
  *r->cAK = -g;
  *r->cKA = -g;
  *r->rhsA = -ieq;
  *r->rhsK = ieq;
  return settled ? 0 : 1;
}

FoldedDeviceScope::FoldedDeviceScope(char letter, FoldedCurve curve) : letter_(letter) {
  DeviceKind* row = DeviceKindOf(letter);
  if (row) {
    saved_ = *row;
    row->makeNodes = MakesNoNodes;
    row->reserve = FoldedReserve;
    row->fetchCells = FoldedPointers;
    row->load = FoldedLoad;
  }
  SetDeviceRecordLength(letter, sizeof(FoldedDevRec));
  savedCurve_ = gFoldedCurve;
  gFoldedCurve = curve;
}

FoldedDeviceScope::~FoldedDeviceScope() {
  if (DeviceKind* row = DeviceKindOf(letter_)) *row = saved_;
  gFoldedCurve = savedCurve_;
}
