// Working fields of the linear devices R, C, L, K, V and I.
//
// The reader's records hold what the device line gave. What the analyses
// need besides (branch index, matrix cell pointers, the temperature-adjusted
// value, the state history) lives here:
// - R, C and L: a struct that begins with the reader's record; the record
//   length of the letter is raised to it before any line is read
//   (LinWorkRegisterLengths, done by the start-up object of linear_work.cpp).
// - V and I: the reader keeps transient data right behind its record, so
//   the record cannot grow. The present value and the stepping conductance
//   sit in the record's own work words; the branch and the cells in a side
//   block made on first use (VSourceWorkOf, ISourceWorkOf).
// - K: the pair table behind the record belongs to the analysis; a side
//   block (CouplingWorkOf) holds the resolved inductors and the pair cells.
// Side blocks live on the record list of code kLinWorkListCode and go with
// the circuit (the teardown frees every list above 'Z').
#pragma once

#include <cstdint>

struct ModelRec;

#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/devices/source_waveforms.h"

// List code of the side blocks of V, I and K.
inline constexpr int kLinWorkListCode = '~';

// Raises the record lengths of R, C and L to their working structs.
// Idempotent; must run before the first device line is read.
void LinWorkRegisterLengths();

// A cell of a RES, CAP or IND model as a double; a cell never given (or
// beyond the record) takes the parameter's default dflt.
double LinearModelParam(const ModelRec* model, int cell, double dflt);
// A device initial condition: its value, or 0 when not given.
double DeviceIcValue(const ParamValue& ic);
// True while a transient starts from the initial conditions without a bias
// point (UIC): C and L then take their IC values at the first solve.
bool TransientFromInitialConditions();
// The single-precision 1/3 of the charge and flux polynomials of the CAP and
// IND models.
inline constexpr double kOneThirdF = 0.3333333432674408;

// --- R -------------------------------------------------------------------------
struct ResistorWork {
  ResistorRec rec;
  std::int32_t valueSet;  // 1 once value holds the working resistance
  std::int32_t pad;
  double value;           // ohms, temperature-adjusted (see ResistorValue)
  double g;               // siemens: 1/value (over the model's R), written by full loads
  ModelRec* model;        // the RES model, null when none (set by the cell fetch)
  double* cAB;            // (A,B)
  double* cBA;            // (B,A)
  double* cAA;            // (A,A)
  double* cBB;            // (B,B)
};

// --- C -------------------------------------------------------------------------
struct CapacitorSlot {
  double q;  // charge, coulombs
  double i;  // current, amps
  double v;  // voltage A-B, volts
};
struct CapacitorWork {
  CapacitorRec rec;
  std::int32_t valueSet;
  std::int32_t pad;
  double value;  // farads, temperature-adjusted (see CapacitorValue)
  double ceff;   // effective capacitance at the present voltage
  ModelRec* model;  // the CAP model, null when none (set by the cell fetch)
  double* cAB;
  double* cAA;
  double* cBA;
  double* cBB;
  double* rhsA;
  double* rhsB;
  CapacitorSlot state[4];  // history, addressed through CurStateSlot
};

// --- L -------------------------------------------------------------------------
struct InductorSlot {
  double flux;     // webers
  double voltage;  // volts
};
struct InductorWork {
  InductorRec rec;
  std::int32_t valueSet;
  std::int32_t br;     // branch-current unknown (written by the reservation pass)
  double value;        // henries, temperature-adjusted (see InductorValue)
  double leff;         // effective inductance at the present current
  DeviceRec* core;     // the coupling K when it has a core model, else null
  ModelRec* model;     // the IND model, null when none (set by the cell fetch)
  double* cABr;        // (A,br)
  double* cBBr;        // (B,br)
  double* cBrA;        // (br,A)
  double* cBrB;        // (br,B)
  double* cBrBr;       // (br,br)
  double* rhsBr;       // RHS(br)
  InductorSlot state[4];
};

// The working value of R, C, L: the line's value until the temperature
// update first moves it. The temperature update and the loads use these.
inline double& ResistorValue(ResistorWork* r) {
  if (!r->valueSet) {
    r->value = r->rec.resistance.value;
    r->valueSet = 1;
  }
  return r->value;
}
inline double& CapacitorValue(CapacitorWork* c) {
  if (!c->valueSet) {
    c->value = c->rec.capacitance.value;
    c->valueSet = 1;
  }
  return c->value;
}
inline double& InductorValue(InductorWork* l) {
  if (!l->valueSet) {
    l->value = l->rec.inductance.value;
    l->valueSet = 1;
  }
  return l->value;
}

// --- V and I -------------------------------------------------------------------
// Work words of the source record: [0] present value (EvaluateSources),
// [1] stepping conductance (I only, SetSourceFactor), [2] the side block.
inline double& SourcePresentValue(SourceRec* s) { return s->work[0]; }
inline double& SourceSteppingG(SourceRec* s) { return s->work[1]; }
// The DC value of the source's line (0 when not given).
inline double SourceDcValue(const SourceRec* s) {
  if (s->dcNotGiven || s->dc.value == NOT_GIVEN) return 0.0;
  return s->dc.value;
}

// The evaluation state of a PWL source: its window of three points and the
// program's run state.
struct PwlSourceState {
  std::int32_t started;  // the window holds the program's first points
  std::int32_t pad;
  PwlWindow window;
  PwlRunState run;
};

struct VSourceWork {
  void* link;      // record list link (side-block list)
  SourceRec* src;  // the source this block belongs to
  std::int32_t br; // branch-current unknown (written by the reservation pass)
  std::int32_t pad;
  double* cPBr;    // (n+,br)
  double* cNBr;    // (n-,br)
  double* cBrP;    // (br,n+)
  double* cBrN;    // (br,n-)
  double* rhsBr;   // RHS(br)
  PwlSourceState pwl;
};
struct ISourceWork {
  void* link;
  SourceRec* src;
  double* cAB;
  double* cBA;
  double* cAA;
  double* cBB;
  double* rhsA;
  double* rhsB;
  PwlSourceState pwl;
};
// The side block of a V (I) source, made zeroed on first use; null only when
// it could not be allocated.
VSourceWork* VSourceWorkOf(SourceRec* v);
ISourceWork* ISourceWorkOf(SourceRec* i);

// --- K -------------------------------------------------------------------------
struct CouplingWork {
  void* link;
  CouplingRec* rec;
  std::int32_t count;   // inductors coupled
  std::int32_t pairs;   // count(count-1)/2
  std::int32_t hasCore; // 1 when the K names a core model
  std::int32_t pad;
  InductorWork** inductors;  // count entries, line order (null entry: unresolved)
  // Two cells per pair j < k in the order j = 0.., k = j+1..:
  // cells[2p] = (br_j,br_k), cells[2p+1] = (br_k,br_j).
  double** cells;
};
// The side block of a K of inductors, made on first use with its inductors
// resolved; null for a K of transmission lines, a K with fewer than two
// inductors, or when out of memory.
CouplingWork* CouplingWorkOf(CouplingRec* k);
