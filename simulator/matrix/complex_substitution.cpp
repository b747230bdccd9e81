// Complex forward and back substitution of the AC solution.
//
// Positions are the pivot order: row list r (headers[r].nextInRow) is the
// matrix row at position r, column list c the column at position c. The
// right-hand side of row position r lives in header rowOfPos[r] (the plain
// solve) or, for the transposed system, in header colOfPos[c]; the solution
// of a position overwrites its right-hand side. Left of the diagonal the
// factors are the unit lower triangle, the diagonal and right of it the
// upper triangle (FactorComplex).
#include "simulator/matrix/complex_substitution.h"

#include "simulator/matrix/sparse_matrix.h"
#include "simulator/devices/load.h"

namespace {

struct Cx {
  double re;
  double im;
};

Cx ValueOf(const MatElement* e) { return {e->cell0, e->value}; }

// t - e x, complex.
void SubtractProduct(MatElement* t, const MatElement* e, const MatElement* x) {
  t->cell0 -= e->cell0 * x->cell0 - e->value * x->value;
  t->value -= e->cell0 * x->value + e->value * x->cell0;
}

// t / d. The small constant in the squared magnitude keeps the quotient
// finite for a nearly zero pivot (at most about 5e29 times t); an exactly
// zero pivot of a singular small-signal matrix gives 0, never a division by
// zero or a floating-point trap.
void DivideBy(MatElement* t, Cx d) {
  const double s = d.re * d.re + d.im * d.im + 1e-60;
  const double re = (t->cell0 * d.re + t->value * d.im) / s;
  const double im = (t->value * d.re - t->cell0 * d.im) / s;
  t->cell0 = re;
  t->value = im;
}

bool Ready() { return gMat.headers != nullptr && PrevSolution != nullptr && PrevSolutionImag != nullptr; }

// Copies the solved headers into the solution arrays; headerOf maps an
// unknown to the header that holds its value.
template <typename HeaderOf>
void CopySolution(HeaderOf headerOf) {
  const int n = gMat.size;
  for (int k = 2; k <= n; ++k) {
    const MatElement& h = gMat.headers[headerOf(k)];
    PrevSolution[k] = h.cell0;
    PrevSolutionImag[k] = h.value;
  }
  PrevSolution[0] = PrevSolution[1] = 0.0;
  PrevSolutionImag[0] = PrevSolutionImag[1] = 0.0;
}

}  // namespace

void AcLuSolve() {
  if (!Ready()) return;
  const int n = gMat.size;
  MatElement* h = gMat.headers;
  const int* P = gMat.rowOfPos;

  // Forward: unit lower triangle.
  for (int r = 2; r <= n; ++r) {
    MatElement* t = &h[P[r]];
    for (const MatElement* e = h[r].nextInRow; e != nullptr && e->col < r; e = e->nextInRow)
      if (e->col >= 2) SubtractProduct(t, e, &h[P[e->col]]);
  }
  // Backward: upper triangle, the diagonal divided out last.
  for (int r = n; r >= 2; --r) {
    MatElement* t = &h[P[r]];
    Cx diagonal{0.0, 0.0};
    for (const MatElement* e = h[r].nextInRow; e != nullptr; e = e->nextInRow) {
      if (e->col == r) diagonal = ValueOf(e);
      else if (e->col > r) SubtractProduct(t, e, &h[P[e->col]]);
    }
    DivideBy(t, diagonal);
  }
  CopySolution([](int k) { return gMat.rowOfPos[gMat.posOfCol[k]]; });
}

void AcLuSolveTransposed() {
  if (!Ready()) return;
  const int n = gMat.size;
  MatElement* h = gMat.headers;
  const int* Q = gMat.colOfPos;

  // Forward: the transposed upper triangle, divided by each diagonal.
  for (int c = 2; c <= n; ++c) {
    MatElement* t = &h[Q[c]];
    Cx diagonal{0.0, 0.0};
    for (const MatElement* e = h[c].nextInCol; e != nullptr && e->row <= c; e = e->nextInCol) {
      if (e->row == c) diagonal = ValueOf(e);
      else if (e->row >= 2) SubtractProduct(t, e, &h[Q[e->row]]);
    }
    DivideBy(t, diagonal);
  }
  // Backward: the transposed unit lower triangle, no division.
  for (int c = n - 1; c >= 2; --c) {
    MatElement* t = &h[Q[c]];
    for (const MatElement* e = h[c].nextInCol; e != nullptr; e = e->nextInCol)
      if (e->row > c) SubtractProduct(t, e, &h[Q[e->row]]);
  }
  CopySolution([](int k) { return gMat.colOfPos[gMat.posOfRow[k]]; });
}
