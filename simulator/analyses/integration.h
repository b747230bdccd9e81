// Charge integration services.
//
// The transient record, the integration coefficients of the present step
// and the small services through which every device integrates its charges
// and fluxes (DcurDt, IEq, GEq), plus the read-only accessors of the
// transient record; the guarded exponential and logarithm (Expn, Ln) come
// with common/numbers.h. The services
// are leaf functions with no branches: the coefficients are computed once
// per step attempt by SetIntegCoefs.
#pragma once

#include "common/numbers.h"

// The transient analysis record. The reader's .TRAN request is copied into
// the first seven fields (TranCtxTakeRequest); SetCircuitTemp writes VT and
// circuitTempC; the transient driver keeps the rest.
struct TranCtx {
  int requested;        // 1 when the circuit has a .TRAN statement
  int NOSOLV;           // 1 with "UIC" or "SKIPBP": no bias point before the transient
  int opInfo;           // 1 for .TRAN/OP
  double finalTime;     // s
  double printStep;     // s
  double noPrintDelay;  // s: nothing stored before this time
  double stepCeiling;   // s: largest step, 0 when none was given
  double TIME;          // s: time of the point being solved
  double DELTA;         // s: TIME minus the last accepted time
  double DELTAOLD[4];   // last four steps; [0] = DELTA while solving, [1] the previous
  double VT;            // volts: kT/q at the circuit temperature
  float circuitTempC;   // degrees C
  int order;            // integration order of the present step: 1 or 2
  int iterations;       // Newton iterations of this transient so far
  int acceptedPoints;
  int rejectedPoints;
  double elapsed;       // seconds spent in this transient
  double fourierFrequency;
  int fourierHarmonics; // 9 unless the statement gives another count
};
// The run's record (one instance; the engine reads it through gTran).
extern TranCtx gTranCtx;
extern TranCtx* const gTran;

// Clears the record (circuit temperature 27 C, VT at 27 C, 9 harmonics).
void TranCtxReset();
// Copies the reader's .TRAN request (gAnalyses.tran) into the first seven
// fields.
void TranCtxTakeRequest();

// Integration methods of the second order.
enum IntegMethod : int { INTEG_TRAPEZOIDAL = 0, INTEG_GEAR = 1 };

// x'(n) = IntCoef[0] x(n) + IntCoef[1] x(n-1) + IntCoef[2] x(n-2) + IntCoef[3] x'(n-1).
extern double IntCoef[4];
// Backward-difference coefficients of the step: x'(n) = sum g_k x(n-k); g3 = 0.
extern double GearCoef[4];
// The same solved for x(n): 1/g0, -g1/g0, -g2/g0, -g3/g0.
extern double GearInvCoef[4];
// Present slot (0..3) of every device's four-slot state history.
extern int CurStateSlot;

// The coefficients of the present step from DELTA (h) and DELTAOLD[1] (h1):
// order 1 backward Euler; order 2 the Gear coefficients, with method
// INTEG_TRAPEZOIDAL the trapezoidal rule for IntCoef. Also refreshes the
// expression evaluator's view (TranCoefficients, program/run_record.h).
void SetIntegCoefs(int order, int method);
// Moves CurStateSlot on by one (3 wraps to 0).
void AdvanceStateSlot();

// ag0 x0 + ag1 x1 + ag2 x2 + ag3 d1.
inline double DcurDt(double x0, double x1, double x2, double d1) {
  return IntCoef[0] * x0 + IntCoef[1] * x1 + IntCoef[2] * x2 + IntCoef[3] * d1;
}
// d0 - ag0 x0: the history part of the derivative.
inline double IEq(double d0, double x0) { return d0 - IntCoef[0] * x0; }
// ag0 k: the companion conductance of a state k times its controlling value.
inline double GEq(double k) { return IntCoef[0] * k; }
int GetNOSOLV();
double GetDELTA();
double GetDELTAOLD();  // DELTAOLD[1]
