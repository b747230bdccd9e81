// Transmission lines T in the analyses (see tlinedev.h).
#include "simulator/SP4/tlinedev.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "simulator/SP/miscroot.h"
#include "simulator/SP/msgitem.h"
#include "simulator/SP1/acload.h"
#include "simulator/SP1/modchk.h"
#include "simulator/SP3/indxx.h"
#include "simulator/SP3/swpvlt.h"
#include "simulator/SP4/integ.h"
#include "simulator/SP4/linwork.h"
#include "simulator/SP4/load.h"
#include "simulator/SP4/tran.h"
#include "simulator/SP4/waveform.h"
#include "simulator/SPLIB/ctrlsrc.h"
#include "simulator/SPLIB/memory.h"
#include "simulator/SPLIB/spreadin.h"
#include "simulator/SPLIB/symtab.h"

namespace {

constexpr int kHelpNotAvailable = 0;
constexpr int kHistoryStep = 10;  // entries added at a time

TLineDevice* Dev(DeviceRec* d) { return reinterpret_cast<TLineDevice*>(d); }

void Put(double* cell, double value) {
  if (cell != nullptr) *cell = value;
}

double V(int k) { return Voltage(k); }

// --- set-up ---------------------------------------------------------------------------

// A line named with a model, a lossy line (R, L, G, C with LEN) and a line
// coupled to another through K have no load yet.
bool CoupledLine(const DeviceRec* t) {
  for (DeviceRec* d = GetHeads('K'); d != nullptr; d = d->link) {
    const auto* k = reinterpret_cast<const CouplingRec*>(d);
    if (k->kind != kCouplingLines) continue;
    for (int j = 0; j < k->lineCount && j < kCouplingMaxLines; ++j)
      if (k->lines[j] != nullptr && k->lines[j]->value == t) return true;
  }
  return false;
}

bool IdealLine(const TLineRec* t) { return t->head.model == nullptr && t->mode == kTlModeIdeal; }

// The line's four internal nodes from the device set-up: the first two are
// the ports' internal nodes. The reader's auxiliary E sources stand across
// the ports, where a zero-valued voltage source would short them; they are
// moved onto the other two internal nodes (each tied to its port's negative
// node), which keeps those nodes determined and the sources inert. The
// auxiliary G sources get the internal nodes as their first terminals.
void SetupLineNodes(DeviceRec* device, const long nodes[4]) {
  TLineDevice* d = Dev(device);
  TLineRec& t = d->line;
  t.extraNodes[0] = static_cast<std::int32_t>(nodes[0]);
  t.extraNodes[1] = static_cast<std::int32_t>(nodes[1]);
  d->spare[0] = static_cast<std::int32_t>(nodes[2]);
  d->spare[1] = static_cast<std::int32_t>(nodes[3]);
  if (t.auxEA != nullptr && nodes[2] > 0) CtrlSrcNodes(t.auxEA, 'E')[0] = d->spare[0];
  if (t.auxEB != nullptr && nodes[3] > 0) CtrlSrcNodes(t.auxEB, 'E')[0] = d->spare[1];
  if (t.auxGA != nullptr && nodes[0] > 0) CtrlSrcNodes(t.auxGA, 'G')[0] = t.extraNodes[0];
  if (t.auxGB != nullptr && nodes[1] > 0) CtrlSrcNodes(t.auxGB, 'G')[0] = t.extraNodes[1];
  if (IdealLine(&t)) TLineClassify(&t);
}

// Present Z0, TD and loss factor of an ideal line.
void Refresh(TLineDevice* d) {
  d->z0 = d->line.cell[kTlZ0].value;
  d->td = d->line.cell[kTlTD].value;
  d->loss = 1.0;
}

int TlineReserve(DeviceRec* device) {
  TLineDevice* d = Dev(device);
  TLineRec& t = d->line;
  if (!IdealLine(&t) || CoupledLine(device)) {
    SendMessageHelpID(__FILE__, __LINE__, kHelpNotAvailable);
    SimError(SE_ABORT, "%s: lossy and coupled transmission lines are not yet available", t.head.name);
    std::abort();  // not reached: SE_ABORT does not return
  }
  Refresh(d);
  d->p1 = t.nodes[0];
  d->n1 = t.nodes[1];
  d->p2 = t.nodes[2];
  d->n2 = t.nodes[3];
  d->i1 = t.extraNodes[0];
  d->i2 = t.extraNodes[1];
  d->br1 = DeviceBranch(device, kBranchPort1);
  d->br2 = DeviceBranch(device, kBranchPort2);
  for (int k = 0; k < 4; ++k) t.equations[k] = k < 2 ? (k == 0 ? d->br1 : d->br2) : 0;
  const int p1 = d->p1, n1 = d->n1, i1 = d->i1, b1 = d->br1;
  const int p2 = d->p2, n2 = d->n2, i2 = d->i2, b2 = d->br2;
  // The port incidences (I, br) (N, br) (br, I) (br, N) are the matrix
  // set-up's; the rest is the line's.
  return Reserve(p1, p1) && Reserve(p1, i1) && Reserve(i1, p1) && Reserve(i1, i1) && Reserve(p2, p2) &&
         Reserve(p2, i2) && Reserve(i2, p2) && Reserve(i2, i2) && Reserve(i1, b1) && Reserve(n1, b1) &&
         Reserve(b1, i1) && Reserve(b1, n1) && Reserve(i2, b2) && Reserve(n2, b2) && Reserve(b2, i2) &&
         Reserve(b2, n2) && Reserve(b1, p2) && Reserve(b1, n2) && Reserve(b2, p1) && Reserve(b2, n1) &&
         Reserve(b1, b2) && Reserve(b2, b1);
}

int TlineFetch(DeviceRec* device) {
  TLineDevice* d = Dev(device);
  const int p1 = d->p1, n1 = d->n1, i1 = d->i1, b1 = d->br1;
  const int p2 = d->p2, n2 = d->n2, i2 = d->i2, b2 = d->br2;
  return IndxCl(&d->cP1P1, p1, p1) && IndxCl(&d->cP1I1, p1, i1) && IndxCl(&d->cI1P1, i1, p1) &&
         IndxCl(&d->cI1I1, i1, i1) && IndxCl(&d->cP2P2, p2, p2) && IndxCl(&d->cP2I2, p2, i2) &&
         IndxCl(&d->cI2P2, i2, p2) && IndxCl(&d->cI2I2, i2, i2) && IndxCl(&d->cI1B1, i1, b1) &&
         IndxCl(&d->cN1B1, n1, b1) && IndxCl(&d->cB1I1, b1, i1) && IndxCl(&d->cB1N1, b1, n1) &&
         IndxCl(&d->cI2B2, i2, b2) && IndxCl(&d->cN2B2, n2, b2) && IndxCl(&d->cB2I2, b2, i2) &&
         IndxCl(&d->cB2N2, b2, n2) && IndxCl(&d->cB1P2, b1, p2) && IndxCl(&d->cB1N2, b1, n2) &&
         IndxCl(&d->cB2P1, b2, p1) && IndxCl(&d->cB2N1, b2, n1) && IndxCl(&d->cB1B2, b1, b2) &&
         IndxCl(&d->cB2B1, b2, b1) && IndxCl(&d->rhsB1, b1, 0) && IndxCl(&d->rhsB2, b2, 0);
}

int TlineLoadRow(DeviceRec* device, int, int analysisType, int iterMode, int fullLoad) {
  return TlineLoad(device, analysisType, iterMode, fullLoad);
}

// --- history --------------------------------------------------------------------------

// The waves of a line from the solution, or from its initial conditions
// when no bias point was solved.
void PresentWaves(const TLineDevice* d, bool fromIc, double* y, double* z) {
  const ParamValue* c = d->line.cell;
  if (fromIc) {
    *y = d->loss * (d->z0 * c[kTlIC3].value + c[kTlIC2].value);
    *z = d->loss * (d->z0 * c[kTlIC1].value + c[kTlIC0].value);
  } else {
    *y = d->loss * (d->z0 * V(d->br2) + V(d->p2) - V(d->n2));
    *z = d->loss * (d->z0 * V(d->br1) + V(d->p1) - V(d->n1));
  }
}

std::size_t HistBytes(int count) {
  return sizeof(LineHistBlock) + sizeof(LineHistEntry) * static_cast<std::size_t>(count - 1);
}

// A history block of count entries on the side-block list (freed with the
// circuit); the old block, copied into it, leaves the list and is freed.
LineHistBlock* HistResize(LineHistBlock* old, int count) {
  auto* h = static_cast<LineHistBlock*>(DevAlloc(kLinWorkListCode, HistBytes(count)));
  if (h == nullptr) return old;
  h->count = count;
  if (old != nullptr) {
    std::memcpy(h->entry, old->entry, sizeof(LineHistEntry) * static_cast<std::size_t>(std::min(old->count, count)));
    for (void** slot = DevListHead(kLinWorkListCode); slot != nullptr && *slot != nullptr;
         slot = static_cast<void**>(*slot)) {
      if (*slot == old) {
        *slot = old->link;
        MemFree(old);
        break;
      }
    }
  }
  return h;
}

template <typename F>
void ForEachLine(F f) {
  for (DeviceRec* t = GetHeads('T'); t != nullptr; t = t->link) f(Dev(t));
}

void (*gPrevReset)() = nullptr;
void (*gPrevUpdate)() = nullptr;
void ResetAll() {
  if (gPrevReset) gPrevReset();
  LineHistoryInit();
}
void UpdateAll() {
  if (gPrevUpdate) gPrevUpdate();
  LineHistoryPush();
}

}  // namespace

void LineHistoryInit() {
  const bool fromIc = GetNOSOLV() != 0;
  ForEachLine([&](TLineDevice* d) {
    Refresh(d);
    if (d->hist == nullptr) d->hist = HistResize(nullptr, kHistoryStep);
    if (d->hist == nullptr) return;
    LineHistEntry* e = d->hist->entry;
    double y, z;
    PresentWaves(d, fromIc, &y, &z);
    e[0] = {gTran->TIME, y, z};
    for (int k = 1; k < d->hist->count; ++k) e[k] = {e[k - 1].time - gTran->DELTA, y, z};
  });
}

void LineHistoryPush() {
  ForEachLine([](TLineDevice* d) {
    if (d->hist == nullptr) return;
    const double x = std::max(gTran->TIME - d->td, 0.0);
    int n = d->hist->count;
    if (d->hist->entry[n - 3].time > x) {
      LineHistBlock* grown = HistResize(d->hist, n + kHistoryStep);
      if (grown != d->hist) {
        d->hist = grown;
        LineHistEntry* e = grown->entry;
        for (int k = n; k < n + kHistoryStep - 1; ++k) e[k] = {e[k - 1].time - gTran->DELTA, e[k - 1].y, e[k - 1].z};
        n = grown->count;
      }
    }
    LineHistEntry* e = d->hist->entry;
    std::memmove(e + 1, e, sizeof(LineHistEntry) * static_cast<std::size_t>(n - 1));
    double y, z;
    PresentWaves(d, false, &y, &z);
    e[0] = {gTran->TIME, y, z};
  });
}

double IdealLineBound() {
  double bound = gTran->finalTime;
  ForEachLine([&](TLineDevice* d) { bound = std::min(bound, 0.5 * d->td); });
  return bound;
}

void LineHistInterpolate(const LineHistEntry* e, int count, double td, double* y, double* z) {
  int k = 0;
  while (k < count - 1 && e[k].time > td) ++k;
  while (k > 0 && e[k].time <= td) --k;
  if (k > count - 3) k = count - 3;
  if (k < 0) {  // fewer than three entries: never made by the history itself
    *y = e[0].y;
    *z = e[0].z;
    return;
  }
  const double c = e[k].time, dd = e[k + 1].time, ee = e[k + 2].time;
  const double w0 = (td - dd) * (td - ee) / ((c - dd) * (c - ee));
  const double w1 = (td - c) * (td - ee) / ((dd - c) * (dd - ee));
  const double w2 = (td - c) * (td - dd) / ((ee - c) * (ee - dd));
  *y = w0 * e[k].y + w1 * e[k + 1].y + w2 * e[k + 2].y;
  *z = w0 * e[k].z + w1 * e[k + 1].z + w2 * e[k + 2].z;
}

void LineDelayInterpolate() {
  ForEachLine([](TLineDevice* d) {
    const double td = gTran->TIME - d->td;
    if (td < 0 || d->hist == nullptr) return;
    LineHistInterpolate(d->hist->entry, d->hist->count, td, &d->wave2, &d->wave1);
  });
}

int TlineLoad(DeviceRec* device, int analysisType, int iterMode, int) {
  TLineDevice* d = Dev(device);
  if (analysisType != SOLVE_TRAN_POINT) Refresh(d);
  const double z0 = d->z0, g0 = 1.0 / z0;
  // Every stamp is written at every load, so cells left from another kind
  // of solve (the DC connection in the transient) never linger.
  Put(d->cP1P1, g0);
  Put(d->cI1I1, g0);
  Put(d->cP1I1, -g0);
  Put(d->cI1P1, -g0);
  Put(d->cP2P2, g0);
  Put(d->cI2I2, g0);
  Put(d->cP2I2, -g0);
  Put(d->cI2P2, -g0);
  Put(d->cI1B1, 1.0);
  Put(d->cN1B1, -1.0);
  Put(d->cB1I1, 1.0);
  Put(d->cB1N1, -1.0);
  Put(d->cI2B2, 1.0);
  Put(d->cN2B2, -1.0);
  Put(d->cB2I2, 1.0);
  Put(d->cB2N2, -1.0);
  if (analysisType != SOLVE_TRAN_POINT) {
    // The DC connection: each port's source is the other port's wave, with
    // the impedance a hair below Z0 so that the two branch rows stay apart.
    const double rb = -(1.0 - GetGMIN()) * z0;
    Put(d->cB1P2, -1.0);
    Put(d->cB1N2, 1.0);
    Put(d->cB2P1, -1.0);
    Put(d->cB2N1, 1.0);
    Put(d->cB1B2, rb);
    Put(d->cB2B1, rb);
    Put(d->rhsB1, 0.0);
    Put(d->rhsB2, 0.0);
    return 0;
  }
  Put(d->cB1P2, 0.0);
  Put(d->cB1N2, 0.0);
  Put(d->cB2P1, 0.0);
  Put(d->cB2N1, 0.0);
  Put(d->cB1B2, 0.0);
  Put(d->cB2B1, 0.0);
  if (iterMode == LOAD_TRAN_INIT) PresentWaves(d, GetNOSOLV() != 0, &d->wave2, &d->wave1);
  Put(d->rhsB1, d->wave2);
  Put(d->rhsB2, d->wave1);
  return 0;
}

void TlineAcLoad(DeviceRec* device, double omega) {
  TLineDevice* d = Dev(device);
  Refresh(d);
  const double z0 = d->z0, g0 = 1.0 / z0;
  AcAssign(d->cP1P1, g0, 0);
  AcAssign(d->cI1I1, g0, 0);
  AcAssign(d->cP1I1, -g0, 0);
  AcAssign(d->cI1P1, -g0, 0);
  AcAssign(d->cP2P2, g0, 0);
  AcAssign(d->cI2I2, g0, 0);
  AcAssign(d->cP2I2, -g0, 0);
  AcAssign(d->cI2P2, -g0, 0);
  AcAssign(d->cI1B1, 1, 0);
  AcAssign(d->cN1B1, -1, 0);
  AcAssign(d->cB1I1, 1, 0);
  AcAssign(d->cB1N1, -1, 0);
  AcAssign(d->cI2B2, 1, 0);
  AcAssign(d->cN2B2, -1, 0);
  AcAssign(d->cB2I2, 1, 0);
  AcAssign(d->cB2N2, -1, 0);
  // Each port's source is the other port's wave V + Z0 I, delayed by TD:
  // the factor exp(-j omega TD).
  const double re = std::cos(omega * d->td), im = -std::sin(omega * d->td);
  AcAssign(d->cB1P2, -re, -im);
  AcAssign(d->cB1N2, re, im);
  AcAssign(d->cB2P1, -re, -im);
  AcAssign(d->cB2N1, re, im);
  AcAssign(d->cB1B2, -z0 * re, -z0 * im);
  AcAssign(d->cB2B1, -z0 * re, -z0 * im);
  AcAssign(d->rhsB1, 0, 0);
  AcAssign(d->rhsB2, 0, 0);
}

void InstallTransmissionLines() {
  SetDeviceRecordLength('t', sizeof(TLineDevice));
  LoadRoutines* r = LoadRoutinesOf('T');
  r->reserve = TlineReserve;
  r->fetchCells = TlineFetch;
  r->load = TlineLoadRow;
  r->acLoad = TlineAcLoad;
  gModelCheckHooks.setupTline = SetupLineNodes;
  if (gTransientSeams.resetHistories != ResetAll) {
    gPrevReset = gTransientSeams.resetHistories;
    gTransientSeams.resetHistories = ResetAll;
  }
  if (gTransientSeams.updateHistories != UpdateAll) {
    gPrevUpdate = gTransientSeams.updateHistories;
    gTransientSeams.updateHistories = UpdateAll;
  }
  gTransientSeams.idealLineBound = IdealLineBound;
  gWaveformSeams.interpolateLineDelays = LineDelayInterpolate;
}
