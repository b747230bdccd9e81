// Working records of the linear devices R, C, L, K, V and I: their record
// lengths, the side blocks of V, I and K, and the helpers their loads share.
#include "simulator/devices/linear_work.h"

#include <cstring>
#include <new>

#include "simulator/analyses/integration.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/reader/models.h"
#include "simulator/util/memory.h"

namespace {

// The side block of a source, made on first use: its address sits in the
// source's third work word.
template <typename Block>
Block* SideBlockOf(SourceRec* s) {
  if (s == nullptr) return nullptr;
  Block* b = nullptr;
  static_assert(sizeof(b) <= sizeof(s->work[2]));
  std::memcpy(&b, &s->work[2], sizeof(b));
  if (b != nullptr) return b;
  void* mem = DevAlloc(kLinWorkListCode, sizeof(Block));
  if (mem == nullptr) return nullptr;
  void* link = *static_cast<void**>(mem);
  b = new (mem) Block();
  b->link = link;  // DevAlloc chained the block; keep the chain
  b->src = s;
  std::memcpy(&s->work[2], &b, sizeof(b));
  return b;
}

// The side-block pointer of a K lives in the first slot of its pair table.
CouplingWork* StoredCouplingWork(CouplingRec* k) {
  CouplingWork* w = nullptr;
  std::memcpy(&w, CouplingPairs(k), sizeof(w));
  return w;
}

// Start-up: the working structs must be in place before any line is read.
struct LinearWorkStartup {
  LinearWorkStartup() { LinWorkRegisterLengths(); }
};
const LinearWorkStartup gLinearWorkStartup;

}  // namespace

void LinWorkRegisterLengths() {
  SetDeviceRecordLength('r', sizeof(ResistorWork));
  SetDeviceRecordLength('c', sizeof(CapacitorWork));
  SetDeviceRecordLength('l', sizeof(InductorWork));
}

double LinearModelParam(const ModelRec* m, int cell, double dflt) {
  if (m == nullptr || cell >= m->cellCount) return dflt;
  const float v = m->cells[cell].value;
  if (ModelValueNotGiven(v)) return dflt;
  return static_cast<double>(v);
}

double DeviceIcValue(const ParamValue& p) { return p.value == NOT_GIVEN ? 0.0 : p.value; }

bool TransientFromInitialConditions() { return gTran->NOSOLV == 1; }

VSourceWork* VSourceWorkOf(SourceRec* v) { return SideBlockOf<VSourceWork>(v); }
ISourceWork* ISourceWorkOf(SourceRec* i) { return SideBlockOf<ISourceWork>(i); }

CouplingWork* CouplingWorkOf(CouplingRec* k) {
  if (k == nullptr || k->kind != kCouplingInductors || k->inductorCount < 2) return nullptr;
  if (CouplingWork* w = StoredCouplingWork(k)) return w;
  const int n = k->inductorCount;
  const int pairs = n * (n - 1) / 2;
  const std::size_t bytes = sizeof(CouplingWork) + sizeof(InductorWork*) * static_cast<std::size_t>(n) +
                            sizeof(double*) * 2 * static_cast<std::size_t>(pairs);
  void* mem = DevAlloc(kLinWorkListCode, bytes);
  if (mem == nullptr) return nullptr;
  void* link = *static_cast<void**>(mem);
  auto* w = new (mem) CouplingWork();
  w->link = link;
  w->rec = k;
  w->count = n;
  w->pairs = pairs;
  w->hasCore = DeviceModel(&k->head) != nullptr ? 1 : 0;
  w->inductors = reinterpret_cast<InductorWork**>(w + 1);
  w->cells = reinterpret_cast<double**>(w->inductors + n);
  for (int j = 0; j < n; ++j) w->inductors[j] = reinterpret_cast<InductorWork*>(BoundDevice(k->inductors[j]));
  std::memcpy(CouplingPairs(k), &w, sizeof(w));
  return w;
}
