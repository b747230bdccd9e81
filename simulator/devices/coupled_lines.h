// Coupled transmission lines.
//
// Lines (letter T) coupled through K devices (mutual inductance LM and
// mutual capacitance CM per unit length) are not simulated as one
// multiconductor line: each connected group is turned into as many
// independent modal lines. The product P = L*C of the group's inductance and
// capacitance matrices is diagonalised by its eigenvectors T; every member
// line gets its modal L and C (and so its own Z0 and TD), and the four
// auxiliary controlled sources every line carries mix the members' port
// voltages and currents through T:
//   physical port voltages  V = T * Vm      (E sources in series with the ports)
//   modal port currents     Im = T' * I     (G sources at the modal ports)
// after which each member is loaded like a single line.
//
// The groups are formed once per circuit by the device fix-up; the matrices
// are filled and decomposed each time the line set-up runs (so a sweep step
// that changes LM, CM, L or C gets new modal values). Every failure aborts
// the run with its message.
#pragma once

#include <cstdint>

struct DeviceRec;
struct TLineRec;

// Largest number of lines in one coupled group.
inline constexpr int kCoupledGroupMax = 10;

// The storage of a group of two or more lines, hung on its leader. Matrices
// and vectors are 1-based (index 0 unused), a matrix an array of row
// pointers.
struct CoupledGroup {
  int n;
  double** p;   // P = L * C
  double** l;   // inductance matrix
  double** c;   // capacitance matrix
  double** t;   // eigenvectors of P (columns), unit length, first component >= 0
  double* wr;   // eigenvalues of P, real parts
  double* wi;   // eigenvalues of P, imaginary parts
};

// Live dense vectors (double and int) and matrices; every allocation counts
// up, every free counts down.
struct DenseCounters {
  int vectors;
  int intVectors;
  int matrices;
};
extern DenseCounters gDenseCounters;

// Forms the groups from the K devices that couple lines (fix-up, once the K
// devices' line names are resolved) and allocates each group's matrices.
// Aborts with "Coupled group containing %s has more than %d lines".
void CoupledGroupBuild();
// For every group: matrices from the members' L, C, LM and CM, the
// eigen decomposition, modal L, C, Z0 and TD of each member, and the
// expressions of its four auxiliary sources. Called by the line set-up after
// the lines took their model values and were classified.
void CoupledLinesDecouple();
// Frees the storage of a group leader (size > 1); other lines are left alone.
void CoupledGroupFree(TLineRec* line);

// Group queries for the line load and set-up.
TLineRec* CoupledGroupLeader(TLineRec* line);  // the line itself when uncoupled
int CoupledGroupSize(const TLineRec* line);    // 1 (or 0 before the build) when uncoupled

// --- dense linear algebra (1-based) ------------------------------------------------
double* DenseVector(int lo, int hi);
int* DenseIntVector(int lo, int hi);
double** DenseMatrix(int rlo, int rhi, int clo, int chi);
void DenseVectorFree(double* v, int lo);
void DenseIntVectorFree(int* v, int lo);
void DenseMatrixFree(double** m, int rlo, int rhi, int clo);

// C = A * B (A ra x ca, B rb x cb); aborts when ca != rb.
void MatMultiply(double** a, int ra, int ca, double** b, int rb, int cb, double** c);
// R = A'.
void MatTranspose(double** a, int n, double** r);
// X = A^-1 (A is left unchanged).
void MatInverse(double** a, int n, double** x);
// Crout LU with implicit row scaling and partial pivoting, in place; index
// the row permutation, *d the permutation's sign. Aborts on an all-zero row.
void LuDecompose(double** a, int n, int* index, double* d);
// Solves with the factors of LuDecompose; b is overwritten by the solution.
void LuBackSubstitute(double** a, int n, const int* index, double* b);
// 1 when every off-diagonal |R_ij| <= t * max_i |R_ii|, else 0.
int IsDiagonal(double** r, int n, double t);
// kind 0: R = T^-1 M T; kind 1: R = T^-1 M T'^-1; kind 2: R = T' M T.
// Returns IsDiagonal(R, n, 1e-5).
int ModalTransform(double** m, int n, double** t, double** r, int kind);
// Eigenvalues (wr, wi) and unit eigenvectors (columns of T, first component
// not negative) of P = L*C for the symmetric L and C of a group.
void EigenVectors(double** l, double** c, int n, double* wr, double* wi, double** t);
// 0 when the decomposition is usable (real eigenvalues, T^-1 P T diagonal
// with the eigenvalues on its diagonal), else 1.
int EigenCheck(double** p, int n, const double* wr, const double* wi, double** t);
// Position of the line in the T list (0 for the first), -1 when not found.
int GroupPosition(const TLineRec* line);
