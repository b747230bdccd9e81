// The fitting engines of the extraction steps: a downhill simplex minimiser
// over an error function and a Newton solver for small nonlinear systems.
#pragma once

#include <functional>
#include <vector>

// The error at a vector (at least 0). The objective may write clamped or
// fixed coordinates back into the vector.
using SimplexObjective = std::function<double(double* vector)>;
// Non-zero ends the search (iteration counted from 0).
using SimplexStopTest = std::function<int(int iteration, double worstValue, double bestValue)>;

// Downhill simplex over nFree + 1 vertices of nFree + nFixed coordinates
// each (the last nFixed ride along unchanged). On return vertices[0] holds
// the best vector found. Returns the number of stop tests made.
int simplexFit(int nFree, int nFixed, const SimplexObjective& objective, double** vertices,
               const SimplexStopTest& stopTest);

// The diode steps' stop test: at least 100 iterations, at most 10001; in
// between, stop when the best is below 1e-5 or worst and best agree within
// 1e-4 of their mean.
int diodeStopTest(int iteration, double worstValue, double bestValue);

// Fills the n by n jacobian and the n values f (the negated residuals) at x.
using NewtonCallback = std::function<void(double** jacobian, double* f, const double* x)>;

// Newton's method with a limited step on a caller's vector of unknowns.
class newtonSolve {
 public:
  newtonSolve() = default;
  newtonSolve(const newtonSolve&) = delete;
  newtonSolve& operator=(const newtonSolve&) = delete;

  // Keeps the limits and the vector (updated in place by solve).
  void setup(int maxIterations, double* x, int n, double tolX, double tolF);
  void setCallback(NewtonCallback callback);
  // The iteration (from 0) at which the solve stopped, or maxIterations.
  int solve();
  // The unknown i of the x with the smallest sum of squares seen; 0 for an
  // index outside 0..n-1.
  double bestValue(int i) const;

  double errX = 0.0;  // sum of the step sizes of the last iteration
  double errF = 0.0;  // sum of |f| of the last evaluation
  double bestSumSq = 1e20;

 private:
  int maxIterations_ = 0;
  int n_ = 0;
  double tolX_ = 0.0;
  double tolF_ = 0.0;
  double* x_ = nullptr;
  NewtonCallback callback_;
  std::vector<double> bestX_;
};
