// AC small-signal matrix load (module ACLOAD).
//
// The stamps of the linear kinds R, C, L, K, V and I are written here from
// their working records (devices/linear_work.h); B, D, J, M and Q go through the
// DevAcLoad slot of their letter (devices/device_routines.h); every other kind through
// the acLoad row of its letter in the load routine table, which the kind's
// own module fills. A device assigns its cells and never adds to them, so
// devices sharing an entry do not interfere; the entry is summed afterwards.
#include "simulator/analyses/ac_load.h"

#include <cmath>

#include "simulator/devices/device_routines.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"

namespace {

bool IsSemiconductor(int letter) {
  return letter == 'B' || letter == 'D' || letter == 'J' || letter == 'M' || letter == 'Q';
}

// Visits every header and every element of the matrix (each element sits on
// exactly one row list).
template <typename Fn>
void ForEachEntry(Fn fn) {
  for (int k = 0; k <= gMat.size; ++k) {
    MatElement& h = gMat.headers[k];
    fn(&h);
    for (MatElement* e = h.nextInRow; e != nullptr; e = e->nextInRow) fn(e);
  }
}

void ClearEntry(MatElement* e) {
  e->cell0 = 0.0;
  e->value = 0.0;
  for (MatCell* c = e->extraCells; c != nullptr; c = c->next) c->re = c->im = 0.0;
}

void SumEntry(MatElement* e) {
  for (const MatCell* c = e->extraCells; c != nullptr; c = c->next) {
    e->cell0 += c->re;
    e->value += c->im;
  }
}

// A two-terminal admittance y on its diagonal (+y) and off-diagonal (-y)
// cells.
void StampAdmittance(double* aa, double* bb, double* ab, double* ba, double re, double im) {
  AcAssign(aa, re, im);
  AcAssign(bb, re, im);
  AcAssign(ab, -re, -im);
  AcAssign(ba, -re, -im);
}

void LoadResistor(ResistorWork* r) {
  if (r->cAA == nullptr) return;
  StampAdmittance(r->cAA, r->cBB, r->cAB, r->cBA, r->g, 0.0);
}

void LoadCapacitor(CapacitorWork* c, double omega) {
  if (c->cAA == nullptr) return;
  // With a CAP model the capacitance is the one at the bias voltage, kept by
  // the small-signal load of the bias point.
  const double farads = c->model != nullptr ? c->ceff : CapacitorValue(c);
  StampAdmittance(c->cAA, c->cBB, c->cAB, c->cBA, 0.0, omega * farads);
}

void LoadInductor(InductorWork* l, double omega) {
  if (l->cBrBr == nullptr) return;
  // Leff is the inductance at the bias current (the load keeps it).
  const double henries = l->leff != 0.0 ? l->leff : InductorValue(l);
  AcAssign(l->cABr, 1.0, 0.0);
  AcAssign(l->cBBr, -1.0, 0.0);
  AcAssign(l->cBrA, 1.0, 0.0);
  AcAssign(l->cBrB, -1.0, 0.0);
  AcAssign(l->cBrBr, 0.0, -omega * henries);
}

void LoadCoupling(CouplingRec* k, double omega) {
  CouplingWork* w = CouplingWorkOf(k);
  if (w == nullptr) return;  // a K of lines or of fewer than two inductors
  // A K with a core model is coupled as the DC load couples it
  // (coefficient 1): the core has no small-signal load of its own.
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

void LoadVoltageSource(SourceRec* s) {
  VSourceWork* w = VSourceWorkOf(s);
  if (w == nullptr || w->rhsBr == nullptr) return;
  AcAssign(w->rhsBr, s->acReal, s->acImag);
  AcAssign(w->cPBr, 1.0, 0.0);
  AcAssign(w->cNBr, -1.0, 0.0);
  AcAssign(w->cBrP, 1.0, 0.0);
  AcAssign(w->cBrN, -1.0, 0.0);
}

void LoadCurrentSource(SourceRec* s) {
  ISourceWork* w = ISourceWorkOf(s);
  if (w == nullptr || w->rhsA == nullptr) return;
  // The source drives its current from n+ through itself to n-.
  AcAssign(w->rhsA, -s->acReal, -s->acImag);
  AcAssign(w->rhsB, s->acReal, s->acImag);
}

void LoadList(int letter, double omega) {
  DeviceRec* head = GetHeads(letter);
  if (head == nullptr) return;
  switch (letter) {
    case 'C':
      for (DeviceRec* d = head; d != nullptr; d = d->link) LoadCapacitor(reinterpret_cast<CapacitorWork*>(d), omega);
      return;
    case 'I':
      for (DeviceRec* d = head; d != nullptr; d = d->link) LoadCurrentSource(reinterpret_cast<SourceRec*>(d));
      return;
    case 'K':
      for (DeviceRec* d = head; d != nullptr; d = d->link) LoadCoupling(reinterpret_cast<CouplingRec*>(d), omega);
      return;
    case 'L':
      for (DeviceRec* d = head; d != nullptr; d = d->link) LoadInductor(reinterpret_cast<InductorWork*>(d), omega);
      return;
    case 'R':
      for (DeviceRec* d = head; d != nullptr; d = d->link) LoadResistor(reinterpret_cast<ResistorWork*>(d));
      return;
    case 'V':
      for (DeviceRec* d = head; d != nullptr; d = d->link) LoadVoltageSource(reinterpret_cast<SourceRec*>(d));
      return;
    default:
      break;
  }
  if (IsSemiconductor(letter)) {
    const DeviceRoutines* slots = DeviceRoutinesOf(letter);
    if (slots == nullptr || slots->DevAcLoad == nullptr) return;
    for (DeviceRec* d = head; d != nullptr; d = d->link) slots->DevAcLoad(d, omega);
    return;
  }
  // The other kinds stamp through their rows of the load routine table; a
  // letter without a row contributes nothing.
  const LoadRoutines* row = LoadRoutinesOf(letter);
  if (row == nullptr || row->acLoad == nullptr) return;
  for (DeviceRec* d = head; d != nullptr; d = d->link) row->acLoad(d, omega);
}

}  // namespace

void AcAssign(double* cell, double re, double im) {
  if (cell == nullptr) return;
  cell[0] = re;
  if (gMat.headers != nullptr && cell == &gMat.headers[0].cell0) return;
  cell[1] = im;
}

void AcLoad(double omega) {
  if (gMat.headers == nullptr) return;
  ForEachEntry(ClearEntry);
  for (int letter = 'A'; letter <= 'Z'; ++letter) LoadList(letter, omega);
  ForEachEntry(SumEntry);
}
