// The coupling of inductors (letter K): pair entries, cells, load, AC load
// and the mutual terms of the inductor branch equations. The coupling's
// working record is a side block (CouplingWork, devices/linear_work.h).
#include "simulator/devices/inductor_coupling.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulator/analyses/ac_load.h"
#include "simulator/analyses/integration.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/devices/inductor.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/devices/magnetic_core.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/reader/statement_reading.h"
#include "simulator/program/error_report.h"
#include "simulator/output/circuit_listing.h"
#include "simulator/output/title_block.h"

namespace {

// The mutual fluxes of a K without a core, added to its inductors' own.
void AddMutualFluxes(CouplingWork* w, int iterMode) {
  const double k = w->rec->coupling.value;
  for (int a = 0; a < w->count; ++a) {
    InductorWork* la = w->inductors[a];
    if (la == nullptr) continue;
    for (int b = a + 1; b < w->count; ++b) {
      InductorWork* lb = w->inductors[b];
      if (lb == nullptr) continue;
      const double m = k * std::sqrt(la->leff * lb->leff);
      la->state[CurStateSlot & 3].flux += m * InductorPresentCurrent(lb, iterMode);
      lb->state[CurStateSlot & 3].flux += m * InductorPresentCurrent(la, iterMode);
    }
  }
}

// The mutual stamps of one K (ag0 the integration's first coefficient at
// transient points, else 0).
void StampMutual(CouplingWork* w, int analysisType, int iterMode, double ag0) {
  const double c = w->hasCore ? 1.0 : w->rec->coupling.value;
  int p = 0;
  for (int a = 0; a < w->count; ++a) {
    for (int b = a + 1; b < w->count; ++b, ++p) {
      InductorWork* la = w->inductors[a];
      InductorWork* lb = w->inductors[b];
      double* cab = w->cells[2 * p];
      double* cba = w->cells[2 * p + 1];
      if (la == nullptr || lb == nullptr || cab == nullptr || cba == nullptr) continue;
      const double m = -(c * std::sqrt(la->leff * lb->leff) * ag0);
      *cab = m;
      *cba = m;
      if (analysisType == SOLVE_TRAN_POINT) {
        if (la->rhsBr) *la->rhsBr += m * InductorPresentCurrent(lb, iterMode);
        if (lb->rhsBr) *lb->rhsBr += m * InductorPresentCurrent(la, iterMode);
      }
    }
  }
}

}  // namespace

int CouplingReserve2(DeviceRec* device) {
  CouplingWork* k = CouplingWorkOf(reinterpret_cast<CouplingRec*>(device));
  // Lines, fewer than two inductors, or a core (whose entries come next).
  if (k != nullptr && !k->hasCore) {
    for (int j = 0; j < k->count; ++j) {
      for (int m = j + 1; m < k->count; ++m) {
        if (k->inductors[j] == nullptr || k->inductors[m] == nullptr) continue;
        const int bj = k->inductors[j]->br, bm = k->inductors[m]->br;
        if (!Reserve(bj, bm) || !Reserve(bm, bj)) return 0;
      }
    }
  }
  return CoreReserve2(device);
}

int CouplingFetchCells(DeviceRec* device) {
  auto* k = reinterpret_cast<CouplingRec*>(device);
  if (k->kind != kCouplingInductors) return 1;  // coupled lines: their own module
  if (k->inductorCount < 2) return 1;
  CouplingWork* w = CouplingWorkOf(k);
  if (w == nullptr) return 0;
  // A K on a core has no pair entries of its own: the core load writes the
  // inductors' cells. The pair cells still carry the mutual stamps.
  int p = 0;
  for (int a = 0; a < w->count; ++a) {
    for (int b = a + 1; b < w->count; ++b, ++p) {
      w->cells[2 * p] = nullptr;
      w->cells[2 * p + 1] = nullptr;
      InductorWork* la = w->inductors[a];
      InductorWork* lb = w->inductors[b];
      if (la == nullptr || lb == nullptr) continue;
      if (!IndxCl(&w->cells[2 * p], la->br, lb->br) || !IndxCl(&w->cells[2 * p + 1], lb->br, la->br)) return 0;
    }
  }
  return 1;
}

int CouplingLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double) {
  // Only a K on a core has a load of its own; the plain couplings are
  // stamped after the inductors.
  CouplingWork* w = CouplingWorkOf(reinterpret_cast<CouplingRec*>(device));
  if (w != nullptr ? w->hasCore != 0 : DeviceModel(device) != nullptr)
    return CoreLoad(device, analysisType, iterMode, fullLoad);
  return 0;
}

void CouplingAcLoad(DeviceRec* device, double omega) {
  CouplingWork* w = CouplingWorkOf(reinterpret_cast<CouplingRec*>(device));
  if (w == nullptr) return;  // a K of lines or of fewer than two inductors
  // The windings of a core share its flux: coefficient 1, on the
  // inductances the core's small-signal load left in Leff (the slope of its
  // magnetization curve at the bias point).
  const double coefficient = w->hasCore ? 1.0 : w->rec->coupling.value;
  int p = 0;
  for (int a = 0; a < w->count; ++a) {
    for (int b = a + 1; b < w->count; ++b, ++p) {
      InductorWork* la = w->inductors[a];
      InductorWork* lb = w->inductors[b];
      double* cab = w->cells[2 * p];
      double* cba = w->cells[2 * p + 1];
      if (la == nullptr || lb == nullptr || cab == nullptr || cba == nullptr) continue;
      const double henriesA = la->leff != 0.0 ? la->leff : InductorValue(la);
      const double henriesB = lb->leff != 0.0 ? lb->leff : InductorValue(lb);
      const double x = -omega * coefficient * std::sqrt(henriesA * henriesB);
      AcAssign(cab, 0.0, x);
      AcAssign(cba, 0.0, x);
    }
  }
}

namespace {

DeviceRec* FirstOf(void** slot) { return slot != nullptr ? static_cast<DeviceRec*>(*slot) : nullptr; }

// The stamps of a circuit with inductors or couplings, kept out of line so
// that a load without either costs only the look at the two lists.
[[gnu::noinline]] void StampInductorBranches(int analysisType, int iterMode, void** couplings, void** inductors) {
  if (analysisType == SOLVE_TRAN_POINT && iterMode != LOAD_PREDICT)
    for (DeviceRec* d = FirstOf(couplings); d != nullptr; d = d->link) {
      CouplingWork* w = CouplingWorkOf(reinterpret_cast<CouplingRec*>(d));
      if (w != nullptr && !w->hasCore) AddMutualFluxes(w, iterMode);
    }
  for (DeviceRec* d = FirstOf(inductors); d != nullptr; d = d->link)
    InductorLoadBranch(reinterpret_cast<InductorWork*>(d), analysisType, iterMode);
  const double ag0 = analysisType == SOLVE_TRAN_POINT ? IntCoef[0] : 0.0;
  for (DeviceRec* d = FirstOf(couplings); d != nullptr; d = d->link)
    if (CouplingWork* w = CouplingWorkOf(reinterpret_cast<CouplingRec*>(d)))
      StampMutual(w, analysisType, iterMode, ag0);
}

}  // namespace

namespace {

// The head slots of the two lists, which stay where they are for the
// program's life; found at the first load.
struct BranchListSlots {
  bool found = false;
  void** couplings = nullptr;
  void** inductors = nullptr;
};
BranchListSlots gBranchLists;

[[gnu::noinline]] void FindBranchListSlots() {
  gBranchLists.couplings = DeviceListSlot('K');
  gBranchLists.inductors = DeviceListSlot('L');
  gBranchLists.found = true;
}

}  // namespace

void LoadInductorBranches(int analysisType, int iterMode) {
  // Called at every load: the two lists are read through their head slots.
  if (!gBranchLists.found) FindBranchListSlots();
  void** const couplings = gBranchLists.couplings;
  void** const inductors = gBranchLists.inductors;
  // Most circuits have neither: then there is nothing to stamp.
  if (FirstOf(couplings) == nullptr && FirstOf(inductors) == nullptr) return;
  StampInductorBranches(analysisType, iterMode, couplings, inductors);
}

// --- expression-valued cells ----------------------------------------------------------

int CouplingSubstCells(DeviceRec* device) {
  auto* k = reinterpret_cast<CouplingRec*>(device);
  EvalCells(&k->coupling, 1);
  EvalCells(&k->size, 1);
  EvalCells(&k->mutualL, 1);
  EvalCells(&k->mutualC, 1);
  if (std::fabs(k->coupling.value) > 1) {
    ReportHelp(1378);
    SimError(0, "Mutual inductance of %s out of range -1 to 1", device->name ? device->name : "");
    return 1;
  }
  return 0;
}

void CouplingSummary() {
  if (!GetHeads('K')) return;
  SummaryTableHead("MUTUAL INDUCTORS", "NAME         INDUCTOR(S)          COUPLING    MODEL      SIZE\n");
  for (DeviceRec* d = GetHeads('K'); d; d = d->link) {
    auto* k = reinterpret_cast<CouplingRec*>(d);
    SummaryNameNodes(d, nullptr, 0);
    const bool lines = k->kind == kCouplingLines;
    const int count = lines ? k->lineCount : k->inductorCount;
    STEntry* const* names = lines ? k->lines : k->inductors;
    int written = 0;
    if (count > 0) {
      char first[512];
      std::snprintf(first, sizeof first, "%-10s ", STEntryName(names[0]));
      ToOutFile("%s", first);
      const int firstLen = static_cast<int>(std::strlen(first));
      written = firstLen;
      if (count > 1) {
        char second[512];
        std::snprintf(second, sizeof second, firstLen == 11 ? "%-10s " : "%s", STEntryName(names[1]));
        ToOutFile("%s", second);
        written += static_cast<int>(std::strlen(second));
      }
    }
    if (written > 22) OutRule(33);
    if (lines) {
      SummaryValue(k->mutualL.value);
      SummaryValue(k->mutualC.value);
      continue;
    }
    SummaryValue(k->coupling.value);
    if (SummaryModelName(d)) {
      ToOutFile("  %-10s  ", SummaryModelName(d));
      SummaryValue(k->size.value);
    }
    for (int i = 2; i < count; i += 2)
      ToOutFile("\n%-10s  %-10s  %-10s  ", "", STEntryName(names[i]), i + 1 < count ? STEntryName(names[i + 1]) : "");
  }
}
