// The load loop and the device interface (module LOAD).
#pragma once

// What the solve is for: the first argument of Load and of every device load.
enum SolveKind : int {
  SOLVE_BIAS = 1,        // small-signal bias point
  SOLVE_TRAN_BIAS = 2,   // bias point before a transient
  SOLVE_DC_SWEEP = 3,    // one point of a DC sweep
  SOLVE_TRAN_POINT = 4,  // one transient time point (charges integrated)
};

// How the iteration loads: the second argument of Load and of every device load.
enum LoadMode : int {
  LOAD_FLOAT = 1,         // ordinary iteration
  LOAD_JUNCTION = 2,      // first iteration of a bias point
  LOAD_FIX = 3,           // node-sets held
  LOAD_SMALL_SIGNAL = 4,  // converged: store charges and small-signal values
  LOAD_TRAN_INIT = 5,     // first solve of a continuation
  LOAD_PREDICT = 6,       // predictor step
};
