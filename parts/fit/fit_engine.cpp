/*
 * Minimises an error function by downhill simplex and solves small nonlinear systems by Newton's
 * method. simplexFit works directly in the caller's vertex arrays and asks its stop test before
 * each move. A newtonSolve object borrows the caller's vector in setup and needs a callback before
 * solve. It then repeats callback, Decompose, BackSubstitute, limited step and FoldBack until an
 * error sum falls to its tolerance, a jacobian row is all zeros or the iterations run out.
 */
#include "parts/fit/fit_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

void Assign(double* target, const double* source, int count) {
  std::copy(source, source + count, target);
}

}  // namespace

int simplexFit(int nFree, int nFixed, const SimplexObjective& objective, double** vertices,
               const SimplexStopTest& stopTest) {
  const int vertexCount = nFree + 1;
  const int size = nFree + nFixed;
  std::vector<double> values(vertexCount);
  for (int i = 0; i < vertexCount; ++i) values[i] = objective(vertices[i]);
  std::vector<double> centroid(size), reflected(size), expanded(size), contracted(size);
  int tests = 0;
  int best = 0;
  for (int iteration = 0;; ++iteration) {
    best = 0;
    int worst = 0;
    int second = 0;
    for (int i = 1; i < vertexCount; ++i) {
      if (values[best] > values[i]) {
        best = i;
      } else if (values[worst] < values[i]) {
        second = worst;
        worst = i;
      } else if (values[second] < values[i]) {
        second = i;
      }
    }
    ++tests;
    if (stopTest(iteration, values[worst], values[best]) != 0) break;

    // The worst vertex is left out, so the moves below run along the line from it through the
    // centre of the others.
    for (int j = 0; j < nFree; ++j) {
      double sum = 0.0;
      for (int i = 0; i < vertexCount; ++i)
        if (i != worst) sum += vertices[i][j];
      centroid[j] = sum / nFree;
    }
    // The moves leave these coordinates unchanged as long as all vertices start with the same
    // fixed values.
    for (int j = nFree; j < size; ++j) centroid[j] = vertices[0][j];

    double* w = vertices[worst];
    // With centroid 2 and worst 1 in one coordinate, the reflected point is 3, the expanded one 4
    // and the contracted one 1.5.
    for (int j = 0; j < size; ++j) reflected[j] = centroid[j] + (centroid[j] - w[j]);
    const double yr = objective(reflected.data());
    if (yr <= values[best]) {
      for (int j = 0; j < size; ++j) expanded[j] = centroid[j] + 2.0 * (reflected[j] - centroid[j]);
      const double ye = objective(expanded.data());
      if (ye >= values[best]) {
        // Copied after the evaluation, so coordinates the objective clamped are stored with the
        // value they gave.
        Assign(w, reflected.data(), size);
        values[worst] = yr;
      } else {
        Assign(w, expanded.data(), size);
        values[worst] = ye;
      }
      continue;
    }
    if (values[second] > yr) {
      Assign(w, reflected.data(), size);
      values[worst] = yr;
      continue;
    }
    // Accepting the reflection moves w across the centroid, so the contraction below lands on that
    // side: 2.5 instead of 1.5 in the example above.
    if (yr < values[worst]) {
      Assign(w, reflected.data(), size);
      values[worst] = yr;
    }
    for (int j = 0; j < size; ++j) contracted[j] = centroid[j] + 0.5 * (w[j] - centroid[j]);
    const double yk = objective(contracted.data());
    // If contracting does not help, the other vertices move halfway to the best one and are
    // evaluated anew, because values must match vertices.
    if (yk >= values[worst]) {
      const double* b = vertices[best];
      for (int i = 0; i < vertexCount; ++i) {
        if (i == best) continue;
        for (int j = 0; j < size; ++j) vertices[i][j] = 0.5 * (vertices[i][j] + b[j]);
        values[i] = objective(vertices[i]);
      }
    } else {
      Assign(w, contracted.data(), size);
      values[worst] = yk;
    }
  }
  if (best != 0) Assign(vertices[0], vertices[best], size);
  return tests;
}

int diodeStopTest(int iteration, double worstValue, double bestValue) {
  if (iteration < 100) return 0;
  if (iteration > 10000) return 1;
  // A best value that passes this test is at least 1e-5 in size, which keeps the divisor below
  // above zero.
  if (std::fabs(bestValue) < 1e-5) return 1;
  const double mean = 0.5 * (std::fabs(worstValue) + std::fabs(bestValue));
  return std::fabs(worstValue - bestValue) / mean < 1e-4 ? 1 : 0;
}

void newtonSolve::setup(int maxIterations, double* x, int n, double tolX, double tolF) {
  maxIterations_ = maxIterations;
  // Only the pointer is kept, so the caller's array must still exist when solve runs.
  x_ = x;
  n_ = n > 0 ? n : 0;
  tolX_ = tolX;
  tolF_ = tolF;
  bestX_.assign(n_, 0.0);
}

void newtonSolve::setCallback(NewtonCallback callback) { callback_ = std::move(callback); }

double newtonSolve::bestValue(int i) const {
  return i >= 0 && i < n_ ? bestX_[i] : 0.0;
}

namespace {

// LU decomposition in place with partial pivoting by implicit row scaling;
// false when a row is all zeros. A zero pivot is replaced by 1e-20.
bool Decompose(std::vector<double*>& a, int n, std::vector<int>& index) {
  std::vector<double> scale(n);
  for (int i = 0; i < n; ++i) {
    double largest = 0.0;
    for (int j = 0; j < n; ++j) largest = std::max(largest, std::fabs(a[i][j]));
    if (largest == 0.0) return false;
    scale[i] = 1.0 / largest;
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double largest = 0.0;
    int pivot = j;
    for (int i = j; i < n; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      const double figure = scale[i] * std::fabs(sum);
      if (figure >= largest) {
        largest = figure;
        pivot = i;
      }
    }
    if (pivot != j) {
      // Only row pointers are exchanged; the storage behind them keeps its order.
      std::swap(a[pivot], a[j]);
      scale[pivot] = scale[j];
    }
    index[j] = pivot;
    if (a[j][j] == 0.0) a[j][j] = 1e-20;
    if (j != n - 1) {
      const double inverse = 1.0 / a[j][j];
      for (int i = j + 1; i < n; ++i) a[i][j] *= inverse;
    }
  }
  return true;
}

// Solves the decomposed system for b in place.
void BackSubstitute(const std::vector<double*>& a, int n, const std::vector<int>& index, double* b) {
  int first = -1;
  for (int i = 0; i < n; ++i) {
    // Applies the row exchanges of Decompose to b in the order they were made.
    const int p = index[i];
    double sum = b[p];
    b[p] = b[i];
    // Leading zeros of b contribute nothing, so subtraction starts at the first non-zero entry.
    if (first >= 0) {
      for (int j = first; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i] = sum;
  }
  for (int i = n - 1; i >= 0; --i) {
    double sum = b[i];
    for (int j = i + 1; j < n; ++j) sum -= a[i][j] * b[j];
    b[i] = sum / a[i][i];
  }
}

// The extraction's first two unknowns are mapped back into their working
// range when a step takes them out of it.
void FoldBack(double* x, int n) {
  if (n >= 1) {
    if (x[0] <= 0.0) {
      // Gives 0.857 at 0 and 0.097 at -10000 or below, so the result is positive.
      x[0] = std::max(x[0], -10000.0) * 7.6e-5 + 0.857;
    } else if (x[0] > 3.0) {
      // Gives about 0 just above 3 and about 0.86 from 1e10 on.
      x[0] = std::min(x[0], 1e10) * 8.6e-11 - 2.58e-10;
    }
  }
  if (n >= 2) {
    if (x[1] <= -300.0) {
      // Gives about 0.1 at -300 and -0.5 at -1e10 or below.
      x[1] = std::max(x[1], -1e10) * 6e-11 + 0.1;
    } else if (x[1] > 3.0) {
      x[1] = std::min(x[1], 1e10) * 7e-11 - 2.1e-10;
    }
  }
}

}  // namespace

int newtonSolve::solve() {
  const int n = n_;
  if (x_ == nullptr || !callback_) return maxIterations_;
  std::vector<double> f(n);
  std::vector<double> storage(static_cast<size_t>(n) * n);
  std::vector<double*> rows(n);
  std::vector<int> index(n);
  for (int iteration = 0; iteration < maxIterations_; ++iteration) {
    // Decompose may have swapped these pointers in the previous iteration, so they are set back to
    // storage order.
    for (int i = 0; i < n; ++i) rows[i] = storage.data() + static_cast<size_t>(i) * n;
    std::fill(storage.begin(), storage.end(), 0.0);
    callback_(rows.data(), f.data(), x_);
    errF = 0.0;
    double sumSq = 0.0;
    for (int i = 0; i < n; ++i) {
      errF += std::fabs(f[i]);
      sumSq += f[i] * f[i];
    }
    if (sumSq < bestSumSq) {
      bestSumSq = sumSq;
      Assign(bestX_.data(), x_, n);
    }
    // Tested before Decompose, so an x that already solves the system is accepted even if its
    // jacobian is singular.
    if (errF <= tolF_) return iteration;
    if (!Decompose(rows, n, index)) return iteration;
    // f holds negated residuals, so the solution that replaces it is the step to add to x.
    BackSubstitute(rows, n, index, f.data());
    errX = 0.0;
    for (int i = 0; i < n; ++i) {
      double d = f[i];
      // Sums the full step before it is limited, so a cut step cannot pass for convergence.
      errX += std::fabs(d);
      const double size = std::fabs(x_[i]);
      if (size > 1e-5) {
        if (std::fabs(d) > 1.5 * size) d = std::copysign(1.5 * size, d);
      } else if (std::fabs(d) > 1e-5) {
        d = std::copysign(1e-5, d);
      }
      x_[i] += d;
    }
    if (errX <= tolX_) return iteration;
    FoldBack(x_, n);
  }
  return maxIterations_;
}
