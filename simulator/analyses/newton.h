// Newton iteration and the convergence aids of a DC operating point
//.
//
// NewtonIterate is the one Newton-Raphson loop of the engine: load, factor,
// solve, compare, until the solution settles. SolveBiasPoint wraps it for a
// bias point: a plain attempt, GMIN stepping when STEPGMIN is set, then
// source stepping run as a continuation in the supply level whose direction
// follows the sign of the circuit matrix's determinant, so that folds of the
// solution curve are passed. After a failure ConvergenceTest lists what did
// not converge and DerivativeCheck compares the matrix with finite
// differences of the loaded residuals.
#pragma once

// Newton loop. kind: SolveKind; mode: the first LoadMode; full: fullLoad of
// the first load; limit: iteration limit. *iterations (may be null) gets the
// number of loads done. 1 converged; 0 not converged within the limit,
// matrix failure, digital failure or run terminated.
int NewtonIterate(int kind, int mode, int full, int limit, int* iterations);

// Bias point with GMIN and source stepping, kinds 1-3. *iterationTotal (may
// be null) gains the Newton iterations of every inner solve. 1 solved,
// 0 failed (reports written unless a saved bias point was in use).
int SolveBiasPoint(int kind, int* iterationTotal);

// Compares the solution in the matrix headers with PrevSolution variable by
// variable (RELTOL/VNTOL/ABSTOL), clips to +-1e10, then overwrites
// PrevSolution with it. report = 1 first does one more load/factor/solve
// step, then writes the failure lists and runs DerivativeCheck. Returns the
// number of variables that failed.
int ConvergenceTest(int kind, int report);

// x times the sign of the determinant of the present circuit matrix (factored
// here in the present pivot order), 0 when it is singular.
double JacobianSign(double x);

// Checks the loaded matrix against difference quotients of the residuals;
// prints the mismatches when the job's s option is set; a mismatch reports
// "Discontinuing simulation due to convergence problem".
void DerivativeCheck(int kind);

// Text of a solve kind in the convergence reports: "bias point calculation",
// "transient bias point calculation", "DC sweep" (kinds 1, 2, 3).
const char* SolveKindText(int kind);

// The services the iteration calls: the load loop (Load) and the
// source-stepping factor (SetSourceFactor). newton_test, bias_point_test and
// dc_sweep_test put a small test network or a recording load here (and put
// the real ones back) to check the iteration on circuits whose residuals
// they control.
struct NewtonServices {
  int (*load)(int kind, int mode, int full);
  void (*setSourceFactor)(int kind, double factor);
};
extern NewtonServices gNewtonServices;

// The digital engine's part of a DC solve: 1 when the circuit has digital
// primitives and D/A interface devices (DigitalInterfacePresent), and the
// settling of the digital side on the analog solution (DigBiasPoint:
// DigBiasSettle(mode, &changed), non-zero on a digital error). newton_test
// puts a settling that never settles here to drive the iteration's forcing
// and giving up without a digital circuit that oscillates.
struct IterateHooks {
  int (*hasDigitalInterface)();
  int (*digBiasSettle)(int mode, int* changed);
};
extern IterateHooks gIterateHooks;
