// Bias point of the small-signal analyses and of the transient (module
// BIASPNT): prepares a DC solve, runs SolveBiasPoint (retrying once without
// a reused starting point), stores the small-signal values, and writes the
// listing sections "SMALL SIGNAL BIAS SOLUTION" / "INITIAL TRANSIENT
// SOLUTION" with the node voltage table, the voltage source currents and the
// total power dissipation.
#pragma once

#include <cstdio>

// transient = 1: SOLVE_TRAN_BIAS, 0: SOLVE_BIAS. 1 when a bias point was
// found, 0 otherwise.
int BiasPoint(int transient);

// Writes the node voltage table of the present solution. file: the stream to
// write into; null or the run's listing file writes through the listing sink
// (ToOutFile). form 0: magnitudes of the complex solution (PrevSolution,
// PrevSolutionImag); any other form: the real values of PrevSolution.
void NodeVoltageTable(FILE* file, int form);

// The bias-point figures of the job statistics ("BIAS POINT" line) and the
// seconds of Monte Carlo / worst-case repeat runs ("MONTE CARLO" line);
// cleared by BiasPointTotalsClear at job start.
struct BiasPointTotals {
  long iterations = 0;        // Newton iterations of nominal-run bias points
  double seconds = 0.0;       // seconds of nominal-run bias points
  double repeatSeconds = 0.0; // seconds of bias points in repeat runs
};
extern BiasPointTotals gBiasPointTotals;
void BiasPointTotalsClear();
