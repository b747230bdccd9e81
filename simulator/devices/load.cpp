// The load loop, the loads of the linear devices and the device interface.
#include "simulator/devices/load.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/device_routines.h"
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

double* PrevSolution = nullptr;
double* PrevSolutionImag = nullptr;

namespace {

constexpr double kZeroCelsius = 273.15;
// The single-precision 1/3 of the charge and flux polynomials.
constexpr double kOneThirdF = 0.3333333432674408;
// Conductance of the forcing source of a node-set or .IC node value
// (a 0.002-ohm Norton source) and of an inductor-current value.
constexpr double kNodeForceG = 500.0;
constexpr double kBranchForceG = 1e9;
constexpr int kPollEvery = 50;
constexpr int kHelpCopyPerm = 536;

// --- the load routine table ---------------------------------------------------
// LATER: the rows of E, F, G, H (controlled sources), K on a core, N and O
// (digital interface), S and W (switches), T (lines), Z (IGBT) and '['
// (converters) are filled by the modules of those kinds; until then their
// devices load nothing.
constexpr int kFirstLetter = 'A';
constexpr int kLastLetter = '[';
LoadRoutines gLoadTable[kLastLetter - kFirstLetter + 1] = {};

int Upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// A model cell as a double; a cell never given takes the parameter's default.
double ModelParam(const ModelRec* m, int cell, double dflt) {
  if (m == nullptr || cell >= m->cellCount) return dflt;
  const float v = m->cells[cell].value;
  if (ModelValueNotGiven(v)) return dflt;
  return static_cast<double>(v);
}

// A device initial condition: its value, or 0 when not given.
double IcValue(const ParamValue& p) { return p.value == NOT_GIVEN ? 0.0 : p.value; }

bool Uic() { return gTran->NOSOLV == 1; }

// --- side blocks ------------------------------------------------------------------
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

// --- the built-in loads ------------------------------------------------------------
void LoadResistor(ResistorWork* r) {
  if (r->cAA == nullptr) return;  // no cells handed out: nothing to stamp
  double g = 1.0 / ResistorValue(r);
  if (r->model != nullptr) g /= ModelParam(r->model, 0, 1.0);
  r->g = g;
  *r->cAA = g;
  *r->cBB = g;
  *r->cAB = -g;
  *r->cBA = -g;
}

void LoadCurrentSource(SourceRec* s) {
  ISourceWork* w = ISourceWorkOf(s);
  if (w == nullptr || w->cAA == nullptr) return;
  const double j = SourcePresentValue(s);
  const double g = SourceSteppingG(s);
  *w->rhsA = -j;
  *w->rhsB = j;
  *w->cAA = g;
  *w->cBB = g;
  *w->cAB = -g;
  *w->cBA = -g;
}

void LoadVoltageSource(SourceRec* s) {
  VSourceWork* w = VSourceWorkOf(s);
  if (w == nullptr || w->rhsBr == nullptr) return;
  *w->rhsBr = SourcePresentValue(s);
  *w->cPBr = 1.0;
  *w->cNBr = -1.0;
  *w->cBrP = 1.0;
  *w->cBrN = -1.0;
}

void LoadCapacitor(CapacitorWork* c, int analysisType, int iterMode) {
  if (analysisType != SOLVE_TRAN_POINT && iterMode != LOAD_SMALL_SIGNAL) return;
  if (c->cAA == nullptr) return;
  CapacitorSlot& s0 = c->state[CurStateSlot & 3];
  CapacitorSlot& s1 = c->state[(CurStateSlot + 3) & 3];
  CapacitorSlot& s2 = c->state[(CurStateSlot + 2) & 3];
  double v;
  if (iterMode == LOAD_TRAN_INIT && Uic()) {
    v = IcValue(c->rec.ic);
  } else if (iterMode == LOAD_PREDICT) {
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
    const double cm = ModelParam(c->model, 0, 1.0);
    const double vc1 = ModelParam(c->model, 1, 0.0);
    const double vc2 = ModelParam(c->model, 2, 0.0);
    c->ceff = cap * cm * (1.0 + vc1 * v + vc2 * v * v);
    q = cap * cm * v * (1.0 + vc1 * v / 2.0 + vc2 * v * v * kOneThirdF);
  }
  s0.q = q;
  s0.i = 0.0;
  if (iterMode == LOAD_TRAN_INIT) {
    s1.q = s2.q = q;
    s1.v = s2.v = v;
  }
  if (analysisType != SOLVE_TRAN_POINT) return;
  const double i = DcurDt(s0.q, s1.q, s2.q, s1.i);
  s0.i = i;
  if (iterMode == LOAD_TRAN_INIT) s1.i = i;
  const double geq = GEq(c->ceff);
  const double ieq = c->model == nullptr ? IEq(i, q) : i - geq * v;
  *c->cAA = geq;
  *c->cBB = geq;
  *c->cAB = -geq;
  *c->cBA = -geq;
  *c->rhsA = -ieq;
  *c->rhsB = ieq;
}

double InductorCurrent(const InductorWork* l, int iterMode) {
  if (iterMode == LOAD_TRAN_INIT && Uic()) return IcValue(l->rec.ic);
  return Voltage(l->br);
}

// Step 3 for an inductor not on a core: Leff and the present flux.
void LoadInductorFlux(InductorWork* l, int analysisType, int iterMode) {
  const double i = InductorCurrent(l, iterMode);
  const double ind = InductorValue(l);
  double lm = 1.0, il1 = 0.0, il2 = 0.0;
  if (l->model != nullptr) {
    lm = ModelParam(l->model, 0, 1.0);
    il1 = ModelParam(l->model, 1, 0.0);
    il2 = ModelParam(l->model, 2, 0.0);
    l->leff = ind * lm * (1.0 + il1 * i + il2 * i * i);
  } else {
    l->leff = ind;
  }
  if (analysisType == SOLVE_TRAN_POINT && iterMode != LOAD_PREDICT) {
    InductorSlot& s0 = l->state[CurStateSlot & 3];
    if (l->model == nullptr)
      s0.flux = ind * i;
    else
      s0.flux = ind * lm * i * (1.0 + il1 * i / 2.0 + il2 * i * i * kOneThirdF);
  }
}

// Step 5: the branch equation of an inductor.
void LoadInductorBranch(InductorWork* l, int analysisType, int iterMode) {
  if (l->rhsBr == nullptr) return;
  const double i = InductorCurrent(l, iterMode);
  InductorSlot& s0 = l->state[CurStateSlot & 3];
  InductorSlot& s1 = l->state[(CurStateSlot + 3) & 3];
  InductorSlot& s2 = l->state[(CurStateSlot + 2) & 3];
  double req = 0.0, veq = 0.0;
  if (analysisType == SOLVE_TRAN_POINT) {
    if (iterMode == LOAD_PREDICT) {
      s0.flux = s1.flux;
      s0.voltage = s1.voltage;
    }
    if (iterMode == LOAD_TRAN_INIT) s1.flux = s2.flux = s0.flux;
    s0.voltage = DcurDt(s0.flux, s1.flux, s2.flux, s1.voltage);
    req = GEq(l->leff);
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

// Step 4: the mutual fluxes of a K without a core.
void AddMutualFluxes(CouplingWork* w, int iterMode) {
  const double k = w->rec->coupling.value;
  for (int a = 0; a < w->count; ++a) {
    InductorWork* la = w->inductors[a];
    if (la == nullptr) continue;
    for (int b = a + 1; b < w->count; ++b) {
      InductorWork* lb = w->inductors[b];
      if (lb == nullptr) continue;
      const double m = k * std::sqrt(la->leff * lb->leff);
      la->state[CurStateSlot & 3].flux += m * InductorCurrent(lb, iterMode);
      lb->state[CurStateSlot & 3].flux += m * InductorCurrent(la, iterMode);
    }
  }
}

// Step 6: the mutual stamps of one K.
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
        if (la->rhsBr) *la->rhsBr += m * InductorCurrent(lb, iterMode);
        if (lb->rhsBr) *lb->rhsBr += m * InductorCurrent(la, iterMode);
      }
    }
  }
}

// Zeroes every private cell (full load).
void ClearCells() {
  if (gMat.headers == nullptr) return;
  for (int k = 0; k <= gMat.size; ++k) {
    MatElement& h = gMat.headers[k];
    h.cell0 = 0.0;
    for (MatCell* c = h.extraCells; c != nullptr; c = c->next) c->re = 0.0;
    for (MatElement* e = h.nextInRow; e != nullptr; e = e->nextInRow) {
      e->cell0 = 0.0;
      for (MatCell* c = e->extraCells; c != nullptr; c = c->next) c->re = 0.0;
    }
  }
}

// Letters whose routines come from the semiconductor slots.
bool IsSemiconductor(int letter) {
  return letter == 'B' || letter == 'D' || letter == 'J' || letter == 'M' || letter == 'Q';
}

// Loads one list; returns -1 when the user terminated the run.
int LoadList(int letter, int analysisType, int iterMode, int fullLoad, double circuitK) {
  int total = 0;
  int count = 0;
  const LoadRoutines* row = LoadRoutinesOf(letter);
  DeviceRoutines* semi = IsSemiconductor(letter) ? DeviceRoutinesOf(letter) : nullptr;
  const bool builtIn = std::strchr("CIKLRV", letter) != nullptr;
  // A letter with nothing to load is not walked at all (subcircuit calls and
  // the kinds of later work keep other record layouts).
  if (!builtIn && (semi == nullptr || semi->DevLoad == nullptr) && (row == nullptr || row->load == nullptr))
    return 0;
  for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
    CurrentDeviceName = d->name;
    if (++count % kPollEvery == 0 && PollUserAbort(1) == 2) {
      CurrentDeviceName = nullptr;
      return -1;
    }
    switch (letter) {
    case 'R':
      if (fullLoad == 1) LoadResistor(reinterpret_cast<ResistorWork*>(d));
      break;
    case 'C':
      LoadCapacitor(reinterpret_cast<CapacitorWork*>(d), analysisType, iterMode);
      break;
    case 'L': {
      auto* l = reinterpret_cast<InductorWork*>(d);
      if (l->core == nullptr) LoadInductorFlux(l, analysisType, iterMode);
      break;
    }
    case 'V':
      if (fullLoad == 1 || iterMode == LOAD_PREDICT) LoadVoltageSource(reinterpret_cast<SourceRec*>(d));
      break;
    case 'I':
      if (fullLoad == 1 || iterMode == LOAD_PREDICT) LoadCurrentSource(reinterpret_cast<SourceRec*>(d));
      break;
    case 'K': {
      // Only a K on a core has a load of its own; the plain couplings are
      // stamped after the inductors.
      CouplingWork* w = CouplingWorkOf(reinterpret_cast<CouplingRec*>(d));
      if ((w != nullptr ? w->hasCore != 0 : DeviceModel(d) != nullptr) && row && row->load)
        total += row->load(d, letter, analysisType, iterMode, fullLoad);
      break;
    }
    default:
      if (semi != nullptr) {
        if (semi->DevLoad != nullptr) {
          // The model reference entry holds the model record itself (no
          // look-up inside the load).
          ModelRec* m = d->model ? static_cast<ModelRec*>(d->model->value) : nullptr;
          const double t = ModTempKelvin(m, circuitK);
          total += semi->DevLoad(d, analysisType, iterMode, fullLoad, t);
        }
      } else if (row != nullptr && row->load != nullptr) {
        total += row->load(d, letter, analysisType, iterMode, fullLoad);
      }
      break;
    }
    // A floating-point fault of this device's evaluation is reported here,
    // naming the device.
    if (FpFaultPending()) ReportFpFault();
  }
  CurrentDeviceName = nullptr;
  return total;
}

// Step 7: which lists force, and the branch stamps of inductor entries.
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

// --- side blocks --------------------------------------------------------------------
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

// --- record lengths and the routine table -----------------------------------------------
void LinWorkRegisterLengths() {
  SetDeviceRecordLength('r', sizeof(ResistorWork));
  SetDeviceRecordLength('c', sizeof(CapacitorWork));
  SetDeviceRecordLength('l', sizeof(InductorWork));
}

LoadRoutines* LoadRoutinesOf(int letter) {
  letter = Upper(letter);
  if (letter < kFirstLetter || letter > kLastLetter) return nullptr;
  return &gLoadTable[letter - kFirstLetter];
}

namespace {
// Start-up: the working structs must be in place before any line is read,
// and the fetch rows of the linear letters filled.
struct LoadStartup {
  LoadStartup() {
    LinWorkRegisterLengths();
    LoadRoutinesOf('R')->fetchCells = FetchCellsR;
    LoadRoutinesOf('C')->fetchCells = FetchCellsC;
    LoadRoutinesOf('L')->fetchCells = FetchCellsL;
    LoadRoutinesOf('V')->fetchCells = FetchCellsV;
    LoadRoutinesOf('I')->fetchCells = FetchCellsI;
    LoadRoutinesOf('K')->fetchCells = FetchCellsK;
  }
};
const LoadStartup gLoadStartup;
}  // namespace

// --- cell hand-out -----------------------------------------------------------------------
int FetchCellsR(DeviceRec* device) {
  auto* r = reinterpret_cast<ResistorWork*>(device);
  const int a = r->rec.nodes[0], b = r->rec.nodes[1];
  r->model = DeviceWorkingModel(device);
  return IndxCl(&r->cAB, a, b) && IndxCl(&r->cBA, b, a) && IndxCl(&r->cAA, a, a) && IndxCl(&r->cBB, b, b);
}

int FetchCellsC(DeviceRec* device) {
  auto* c = reinterpret_cast<CapacitorWork*>(device);
  const int a = c->rec.nodes[0], b = c->rec.nodes[1];
  c->model = DeviceWorkingModel(device);
  return IndxCl(&c->cAB, a, b) && IndxCl(&c->cAA, a, a) && IndxCl(&c->cBA, b, a) && IndxCl(&c->cBB, b, b) &&
         IndxCl(&c->rhsA, a, 0) && IndxCl(&c->rhsB, b, 0);
}

int FetchCellsL(DeviceRec* device) {
  auto* l = reinterpret_cast<InductorWork*>(device);
  const int a = l->rec.nodes[0], b = l->rec.nodes[1], br = l->br;
  l->model = DeviceWorkingModel(device);
  l->core = nullptr;
  if (DeviceRec* k = InductorCoupling(device))
    if (DeviceModel(k) != nullptr) l->core = k;
  return IndxCl(&l->cABr, a, br) && IndxCl(&l->cBBr, b, br) && IndxCl(&l->cBrA, br, a) &&
         IndxCl(&l->cBrB, br, b) && IndxCl(&l->cBrBr, br, br) && IndxCl(&l->rhsBr, br, 0);
}

int FetchCellsV(DeviceRec* device) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  VSourceWork* w = VSourceWorkOf(s);
  if (w == nullptr) return 0;
  const int p = s->nodes[0], n = s->nodes[1], br = w->br;
  return IndxCl(&w->cPBr, p, br) && IndxCl(&w->cNBr, n, br) && IndxCl(&w->cBrP, br, p) &&
         IndxCl(&w->cBrN, br, n) && IndxCl(&w->rhsBr, br, 0);
}

int FetchCellsI(DeviceRec* device) {
  auto* s = reinterpret_cast<SourceRec*>(device);
  ISourceWork* w = ISourceWorkOf(s);
  if (w == nullptr) return 0;
  const int a = s->nodes[0], b = s->nodes[1];
  return IndxCl(&w->cAB, a, b) && IndxCl(&w->cBA, b, a) && IndxCl(&w->cAA, a, a) && IndxCl(&w->cBB, b, b) &&
         IndxCl(&w->rhsA, a, 0) && IndxCl(&w->rhsB, b, 0);
}

int FetchCellsK(DeviceRec* device) {
  auto* k = reinterpret_cast<CouplingRec*>(device);
  if (k->kind != kCouplingInductors) return 1;  // coupled lines: their own module
  if (k->inductorCount < 2) return 1;
  CouplingWork* w = CouplingWorkOf(k);
  if (w == nullptr) return 0;
  // A K on a core has no pair entries of its own: the core load writes the
  // inductors' cells. The pair cells still carry the mutual stamps (step 6).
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
int Load(int analysisType, int iterMode, int fullLoad) {
  const double start = ElapsedSeconds(0);
  if (iterMode == LOAD_JUNCTION || iterMode == LOAD_TRAN_INIT) fullLoad = 1;
  if (fullLoad == 1) ClearCells();

  int total = 0;
  const double circuitK = static_cast<double>(gTran->circuitTempC) + kZeroCelsius;
  for (int letter = kFirstLetter; letter <= kLastLetter; ++letter) {
    if (letter == 'U') continue;
    const int n = LoadList(letter, analysisType, iterMode, fullLoad, circuitK);
    if (n < 0) return 0;
    total += n;
  }

  // Mutual fluxes, then the inductor branch equations, then the couplings.
  if (analysisType == SOLVE_TRAN_POINT && iterMode != LOAD_PREDICT)
    for (DeviceRec* d = GetHeads('K'); d != nullptr; d = d->link) {
      CouplingWork* w = CouplingWorkOf(reinterpret_cast<CouplingRec*>(d));
      if (w != nullptr && !w->hasCore) AddMutualFluxes(w, iterMode);
    }
  for (DeviceRec* d = GetHeads('L'); d != nullptr; d = d->link)
    LoadInductorBranch(reinterpret_cast<InductorWork*>(d), analysisType, iterMode);
  const double ag0 = analysisType == SOLVE_TRAN_POINT ? IntCoef[0] : 0.0;
  for (DeviceRec* d = GetHeads('K'); d != nullptr; d = d->link)
    if (CouplingWork* w = CouplingWorkOf(reinterpret_cast<CouplingRec*>(d)))
      StampMutual(w, analysisType, iterMode, ag0);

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

  if (gMat.nominalRun) gMat.loadSeconds += ElapsedSeconds(start);
  return total;
}

// --- exported device interface ------------------------------------------------------------
double Voltage(int index) {
  if (PrevSolution == nullptr || index <= 1) return 0.0;
  return PrevSolution[index];
}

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
