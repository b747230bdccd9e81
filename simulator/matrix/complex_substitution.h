// Complex forward and back substitution of the AC solution.
//
// The AC analysis loads the complex small-signal matrix (AcLoad), factors it
// in place in the pivot order of the bias point (FactorComplex) and then
// calls one of these. In AC every matrix element and equation header holds
// a complex value: the real part in `cell0`, the imaginary part in `value`
// (matrix/sparse_matrix.h). The right-hand side of external row k is header k; the
// solution replaces it there and is copied by unknown number into
// PrevSolution (real parts) and PrevSolutionImag (imaginary parts), ground
// ([0] and [1]) set to 0. Only right-hand-side entries and the two solution
// arrays change; the factors are left for the next substitution.
#pragma once

// Solves L U x = b. Does nothing without a matrix or without both solution
// arrays.
void AcLuSolve();

// Solves (L U)^T y = b (the adjoint system of the noise analysis) through the
// column lists. Same preconditions as AcLuSolve.
void AcLuSolveTransposed();
