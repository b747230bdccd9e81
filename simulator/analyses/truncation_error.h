// Truncation-error step estimate.
//
// After a transient point has converged, EstimateStep walks every integrated
// state (a stored charge or flux q with its time derivative d) of every
// energy-storage device and returns the largest next step that keeps the
// local truncation error within RELTOL/ABSTOL/CHGTOL, scaled by TRTOL, with
// the device that set it and, for second-order steps, whether the
// trapezoidal rule rang (then the Gear method is asked for).
#pragma once

struct DeviceRec;

// Allowed next step, at most bound, rounded to four decimal places of its
// binary mantissa. *method comes in as the method of the step just solved
// and, with order 2, goes out (IntegMethod, analyses/integration.h) as
// INTEG_GEAR when some state rang, else INTEG_TRAPEZOIDAL; order 1 leaves
// it. *limiting (may be null) gets the device that set the result, null
// when nothing went below bound.
double EstimateStep(int order, double bound, int* method, DeviceRec** limiting);

// Allowed step of one state. q[k], d[k]: the state and its derivative k
// points back (0 = the point just solved). abstol: the tolerance added to
// the derivative's (VNTOL for inductor fluxes, ABSTOL otherwise). Reads
// DELTAOLD[0..2] of the transient record. Increments *ringing
// when order 2 finds the trapezoidal rule ringing.
double StateStepLimit(int order, const double q[4], const double d[4], double abstol, int* ringing);

// m rounded to four decimal places of its binary mantissa (m = f 2^e,
// 0.5 <= f < 1: floor(f 10000 + 0.5) 0.0001 2^e).
double RoundStep(double m);

// Where a device keeps its integrated states: four history slots of
// slotBytes bytes from slots (slot k at slots + k slotBytes, the present one
// at CurStateSlot), and the examined pairs: pair p is the double at
// offsets[p] (the state q) and the one after it (its derivative d).
constexpr int kMaxIntegratedPairs = 6;
struct IntegratedStates {
  const char* slots = nullptr;
  int slotBytes = 0;
  int count = 0;                           // pairs examined
  int offsets[kMaxIntegratedPairs] = {};   // in doubles from the slot start
  int fluxTolerance = 0;                   // 1: VNTOL in the numerator (inductors)
};
// The row of a device letter: fills *out and returns 1 when the device has
// states to examine, else 0. The rows of C, D and L are filled here; B, J,
// M, Q and Z fill theirs when their kinds register; N and O have none. A
// null row contributes nothing.
using IntegratedStatesFn = int (*)(DeviceRec* device, IntegratedStates* out);
// Sets the row of 'A'..'Z' (either case; null clears it) together with the
// letters the step estimate visits, so no row can be set that the estimate
// misses. Returns 1, or 0 for any other letter (nothing changes).
int SetIntegratedStates(int letter, IntegratedStatesFn fn);
// The row of 'A'..'Z' (either case); null when the letter has none or for
// any other letter.
IntegratedStatesFn IntegratedStatesOf(int letter);
