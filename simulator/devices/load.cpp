// The load loop, the forcing stamps and the device interface.
#include "simulator/devices/load.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/program/run_record.h"
#include "simulator/program/sampled_timer.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/device_kind.h"
#include "simulator/devices/inductor_coupling.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_reuse.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

double* PrevSolution = nullptr;
double* PrevSolutionImag = nullptr;

namespace {

// Conductance of the forcing source of a node-set or .IC node value
// (a 0.002-ohm Norton source) and of an inductor-current value.
constexpr double kNodeForceG = 500.0;
constexpr double kBranchForceG = 1e9;
constexpr int kPollEvery = 50;
constexpr int kHelpCopyPerm = 536;

// --- forcing entries ----------------------------------------------------------------
struct ForcingCell {
  const IcEntry* entry;
  int isIc;        // 1 .IC, 0 .NODESET
  int isCurrent;   // an inductor-current entry (never a node value)
  InductorWork* inductor;  // current entries: the inductor (null when unbound)
  double* m11;     // assembled values; null for an entry in a ground row/column
  double* m12;
  double* m21;
  double* m22;
  double* rhs1;    // assembled right-hand side of the first node (null at ground)
  double* rhs2;
};
std::vector<ForcingCell> gForcing;

double* AssembledValue(int row, int col) {
  if (row <= 1 || col <= 1) return nullptr;
  MatElement* e = MatFindElement(row, col);
  if (e == nullptr || e == &gMat.headers[0]) return nullptr;
  return &e->value;
}
double* AssembledRhs(int node) {
  if (node <= 1 || gMat.headers == nullptr || node > gMat.size) return nullptr;
  return &gMat.headers[node].value;
}

InductorWork* EntryInductor(const IcEntry& e) {
  DeviceRec* d = static_cast<DeviceRec*>(e.device);
  if (d == nullptr && e.inductor != nullptr) d = BoundDevice(e.inductor);
  return reinterpret_cast<InductorWork*>(d);
}

bool IcListEmpty() {
  for (const IcBlock* b = gIcLists.ic; b != nullptr; b = b->next)
    if (b->count > 0) return false;
  return true;
}

void AddNodeForce(double* m11, double* m12, double* m21, double* m22, double* rhs1, double* rhs2,
                  double applied) {
  if (m11) *m11 += kNodeForceG;
  if (m22) *m22 += kNodeForceG;
  if (m12) *m12 -= kNodeForceG;
  if (m21) *m21 -= kNodeForceG;
  if (rhs1) *rhs1 += kNodeForceG * applied;
  if (rhs2) *rhs2 -= kNodeForceG * applied;
}

// The devices of every kind in load order, recorded at the last cell
// hand-out (NoteLoadOrder): the load walks these arrays, whose next entry is
// known before the present device is loaded, instead of following each
// record's link. An array counts only for the hand-out that recorded it and
// while its kind's list still starts with its first device.
// The list heads are kept in slots that live as long as the program: the
// recording notes each kind's slot, so that the check of an array against
// its list is one read instead of a look-up of the kind's list at every load.
struct LoadOrder {
  unsigned handOut = 0;  // MatHandOutSerial at the recording; 0 none
  std::array<std::vector<DeviceRec*>, kDeviceKindCount> kinds;
  std::array<void**, kDeviceKindCount> heads{};  // each kind's list-head slot (&gNoListHead: no list)
  std::array<DeviceRec*, kDeviceKindCount> firsts{};  // each array's first device (null: empty)
  std::vector<std::size_t> loaded;  // the kinds whose arrays are not empty, in kind order
};
LoadOrder gLoadOrder;

// How far ahead of the device being loaded the next record is asked for.
constexpr std::size_t kPrefetchAhead = 2;

// The head a kind without a list slot is recorded with: always empty.
void* gNoListHead = nullptr;

// Whether kind k's list still starts where its recorded array does (only
// after a recording, which gives every kind a slot).
bool ListAsRecorded(std::size_t k) { return *gLoadOrder.heads[k] == gLoadOrder.firsts[k]; }

// The devices of kind k in load order: the recorded array while it holds,
// else the list walked into scratch.
const std::vector<DeviceRec*>& DevicesToLoad(std::size_t k, bool recorded, std::vector<DeviceRec*>& scratch) {
  if (recorded && ListAsRecorded(k)) return gLoadOrder.kinds[k];
  scratch.clear();
  for (DeviceRec* d = GetHeads(gDeviceKinds[k].letter); d != nullptr; d = d->link) scratch.push_back(d);
  return scratch;
}

// Whether every kind's list still starts where its recorded array does
// (only after a recording). Every kind is compared, without an early way
// out: the loop runs at every load, and straight through it costs less
// than its branches would.
bool AllListsAsRecorded() {
  std::uintptr_t differs = 0;
#pragma GCC unroll 22
  for (std::size_t k = 0; k < kDeviceKindCount; ++k)
    differs |= reinterpret_cast<std::uintptr_t>(*gLoadOrder.heads[k]) ^
               reinterpret_cast<std::uintptr_t>(gLoadOrder.firsts[k]);
  return differs == 0;
}

// Loads kind k's devices, in load order; returns -1 when the user
// terminated the run.
int LoadList(std::size_t k, const std::vector<DeviceRec*>& devices, int analysisType, int iterMode, int fullLoad,
             double circuitK) {
  const DeviceKind& kind = gDeviceKinds[k];
  const std::size_t n = devices.size();
  if (n == 0) return 0;
  int total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The records lie scattered in memory: a later one is asked for now, so
    // that it arrives while this one loads.
    if (i + kPrefetchAhead < n) __builtin_prefetch(devices[i + kPrefetchAhead]);
    DeviceRec* d = devices[i];
    CurrentDeviceName = d->name;
    if ((i + 1) % kPollEvery == 0 && PollUserAbort(1) == 2) {
      CurrentDeviceName = nullptr;
      return -1;
    }
    double kelvin = circuitK;
    if (kind.atModelTemperature) {
      // The model reference entry holds the model record itself (no
      // look-up inside the load).
      ModelRec* m = d->model ? static_cast<ModelRec*>(d->model->value) : nullptr;
      kelvin = ModTempKelvin(m, circuitK);
    }
    total += kind.load(d, analysisType, iterMode, fullLoad, kelvin);
    // A floating-point fault of this device's evaluation is reported here,
    // naming the device.
    if (FpFaultPending()) ReportFpFault();
  }
  CurrentDeviceName = nullptr;
  return total;
}

// Which lists force.
struct ForcingPlan {
  bool nodesets = false;
  bool ics = false;
};

ForcingPlan PlanForcing(int analysisType, int iterMode, bool savedInUse) {
  ForcingPlan p;
  const bool hold = (iterMode == LOAD_JUNCTION || iterMode == LOAD_FIX) && !savedInUse;
  const bool biasKind = analysisType == SOLVE_BIAS || analysisType == SOLVE_TRAN_BIAS;
  p.nodesets = hold && (analysisType == SOLVE_DC_SWEEP || (biasKind && IcListEmpty()));
  p.ics = biasKind;
  return p;
}

}  // namespace

int FetchForcingCells() {
  gForcing.clear();
  auto walk = [](IcBlock* first, int isIc) {
    for (IcBlock* b = first; b != nullptr; b = b->next) {
      IcEntry* e = b->Entries();
      for (int i = 0; i < b->count; ++i) {
        ForcingCell f{};
        f.entry = &e[i];
        f.isIc = isIc;
        f.isCurrent = (e[i].inductor != nullptr || e[i].device != nullptr) ? 1 : 0;
        f.inductor = f.isCurrent ? EntryInductor(e[i]) : nullptr;
        if (!f.isCurrent) {
          const int n1 = static_cast<int>(e[i].node1), n2 = static_cast<int>(e[i].node2);
          f.m11 = AssembledValue(n1, n1);
          f.m12 = AssembledValue(n1, n2);
          f.m21 = AssembledValue(n2, n1);
          f.m22 = AssembledValue(n2, n2);
          f.rhs1 = AssembledRhs(n1);
          f.rhs2 = AssembledRhs(n2);
        }
        gForcing.push_back(f);
      }
    }
  };
  try {
    walk(gIcLists.nodeset, 0);
    walk(gIcLists.ic, 1);
  } catch (const std::bad_alloc&) {
    gForcing.clear();
    return 0;
  }
  return 1;
}

int NoteLoadOrder() {
  gLoadOrder.handOut = 0;
  gLoadOrder.heads.fill(&gNoListHead);
  gLoadOrder.firsts.fill(nullptr);
  try {
    for (std::size_t k = 0; k < gDeviceKinds.size(); ++k) {
      std::vector<DeviceRec*>& list = gLoadOrder.kinds[k];
      list.clear();
      void** slot = DeviceListSlot(gDeviceKinds[k].letter);
      gLoadOrder.heads[k] = slot != nullptr ? slot : &gNoListHead;
      for (DeviceRec* d = GetHeads(gDeviceKinds[k].letter); d != nullptr; d = d->link) list.push_back(d);
    }
    gLoadOrder.loaded.clear();
    for (std::size_t k = 0; k < gDeviceKinds.size(); ++k) {
      const std::vector<DeviceRec*>& list = gLoadOrder.kinds[k];
      gLoadOrder.firsts[k] = list.empty() ? nullptr : list.front();
      if (!list.empty()) gLoadOrder.loaded.push_back(k);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  gLoadOrder.handOut = MatHandOutSerial();
  return 1;
}

void ForcingCellsFree() {
  gForcing.clear();
  gForcing.shrink_to_fit();
}

// --- solution vectors ---------------------------------------------------------------------
int PrevSolutionAlloc(int size, int withImag) {
  PrevSolutionFree();
  if (size < 1) size = 1;
  const std::size_t bytes = sizeof(double) * (static_cast<std::size_t>(size) + 1);
  PrevSolution = static_cast<double*>(MemAlloc(bytes));
  if (PrevSolution == nullptr) return 0;
  if (withImag) {
    PrevSolutionImag = static_cast<double*>(MemAlloc(bytes));
    if (PrevSolutionImag == nullptr) {
      PrevSolutionFree();
      return 0;
    }
  }
  return 1;
}

void PrevSolutionFree() {
  MemFree(PrevSolution);
  MemFree(PrevSolutionImag);
  PrevSolution = nullptr;
  PrevSolutionImag = nullptr;
}

// --- the load -------------------------------------------------------------------------------
namespace {
SampledTimer gLoadTimer;
}  // namespace

int Load(int analysisType, int iterMode, int fullLoad) {
  gLoadTimer.Begin();
  if (iterMode == LOAD_JUNCTION || iterMode == LOAD_TRAN_INIT) fullLoad = 1;
  if (fullLoad == 1) MatClearCells();

  int total = 0;
  const double circuitK = static_cast<double>(gTran->circuitTempC) + kZeroCelsiusK;
  const bool recorded = gLoadOrder.handOut != 0 && gLoadOrder.handOut == MatHandOutSerial();
  if (recorded && AllListsAsRecorded()) {
    // Only the kinds with devices are visited; the others would load nothing.
    for (std::size_t k : gLoadOrder.loaded) {
      const int n = LoadList(k, gLoadOrder.kinds[k], analysisType, iterMode, fullLoad, circuitK);
      if (n < 0) return 0;
      total += n;
    }
  } else {
    static std::vector<DeviceRec*> scratch;
    for (std::size_t k = 0; k < gDeviceKinds.size(); ++k) {
      const int n = LoadList(k, DevicesToLoad(k, recorded, scratch), analysisType, iterMode, fullLoad, circuitK);
      if (n < 0) return 0;
      total += n;
    }
  }
  CurrentDeviceName = nullptr;

  // Mutual fluxes, then the inductor branch equations, then the couplings.
  LoadInductorBranches(analysisType, iterMode);

  // Forcing stamps: inductor currents on the private cells.
  SavedBiasPoint* saved = (analysisType >= SOLVE_BIAS && analysisType <= SOLVE_DC_SWEEP)
                              ? SavedBiasFor(analysisType)
                              : nullptr;
  const bool savedInUse = saved != nullptr && saved->inUse;
  const ForcingPlan plan = PlanForcing(analysisType, iterMode, savedInUse);
  auto acts = [&plan](const ForcingCell& f) { return f.isIc ? plan.ics : plan.nodesets; };
  for (const ForcingCell& f : gForcing) {
    if (!acts(f) || f.inductor == nullptr || f.inductor->cBrBr == nullptr) continue;
    *f.inductor->cBrBr -= kBranchForceG;
    *f.inductor->rhsBr += -(f.entry->value * f.entry->factor) * kBranchForceG;
  }

  if (copy_perm_matrix() == 0) {
    SendMessageHelpID("LOAD", __LINE__, kHelpCopyPerm);
    SimError(SE_ABORT | SE_DIALOG | SE_INTERNAL, "Problem with copy_perm_matrix()");
  }

  // Node values on the assembled matrix.
  for (const ForcingCell& f : gForcing) {
    if (!acts(f) || f.isCurrent) continue;
    AddNodeForce(f.m11, f.m12, f.m21, f.m22, f.rhs1, f.rhs2, f.entry->value);
  }
  if (savedInUse && (iterMode == LOAD_JUNCTION || iterMode == LOAD_FIX)) {
    for (SavedBiasBlock* b = saved->first; b != nullptr; b = b->next)
      for (int i = 0; i < b->count; ++i) {
        const SavedBiasEntry& e = b->entries[i];
        double* const* c = e.cells;
        auto real = [](double* p) { return (p == nullptr || p == &gMat.headers[0].value) ? nullptr : p; };
        AddNodeForce(real(c[0]), real(c[1]), real(c[2]), real(c[3]), AssembledRhs(e.node1),
                     AssembledRhs(e.node2), e.applied);
      }
  }

  const double seconds = gLoadTimer.End();
  if (gMat.nominalRun) gMat.loadSeconds += seconds;
  return total;
}

// --- exported device interface ------------------------------------------------------------
double VoltageI(int index) {
  if (PrevSolutionImag == nullptr || index <= 1) return 0.0;
  return PrevSolutionImag[index];
}

double CurrentTOL(double a, double b) {
  return gOptions.abstol + gOptions.reltol * std::max(std::fabs(a), std::fabs(b));
}

double VoltageTOL(double a, double b) {
  return gOptions.vntol + gOptions.reltol * std::max(std::fabs(a), std::fabs(b));
}

double GetGMIN() { return gOptions.gmin; }
double GetTNOM() { return gOptions.tnom; }
double GetDEFW() { return gOptions.defw; }
double GetDEFL() { return gOptions.defl; }
double GetDEFAD() { return gOptions.defad; }
double GetDEFAS() { return gOptions.defas; }

void Update_SV(void** out, void* base, int bytes) {
  auto* b = static_cast<char*>(base);
  for (int k = 0; k < 4; ++k) out[k] = b + static_cast<std::ptrdiff_t>(bytes) * ((CurStateSlot - k + 4) & 3);
}

void Update_SV0(void** out, void* base, int bytes) {
  out[0] = static_cast<char*>(base) + static_cast<std::ptrdiff_t>(bytes) * (CurStateSlot & 3);
}

double qsf(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return std::sqrt(1.0 + x) - 1.0;
  // Newton steps on y^2 + 2y - x = 0 from y = x/2: one, and one more for
  // each threshold below x, enough for full precision at every scale.
  double y = x / 2.0;
  int steps = 1;
  for (double t : {1e-16, 1e-6, 1e-3, 0.1})
    if (t < x) ++steps;
  for (int s = 0; s < steps; ++s) y = (x + y * y) / (2.0 * (y + 1.0));
  return y;
}
