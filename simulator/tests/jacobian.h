// Finite-difference checks of device load stamps: central differences of a
// function of the node voltages, compared cell by cell with the stamped
// matrix. Nodes 0 (unused) and 1 (ground) are left out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kstv::testing {

using Matrix = std::vector<std::vector<double>>;

// d[r][c] = df_r/dv_c over the n node voltages v (columns from 2).
template <typename F>
Matrix CentralDifferences(int n, const std::vector<double>& v, F f, double h = 1e-6) {
  Matrix d(n, std::vector<double>(n, 0.0));
  for (int c = 2; c < n; ++c) {
    std::vector<double> up = v, down = v;
    up[c] += h;
    down[c] -= h;
    const std::vector<double> fu = f(up), fd = f(down);
    for (int r = 0; r < n; ++r) d[r][c] = (fu[r] - fd[r]) / (2 * h);
  }
  return d;
}

// The currents leaving a device at each node at the voltages v, from the
// matrix g and right-hand side rhs its stamps add up to: G v - rhs.
inline std::vector<double> StampedCurrents(const Matrix& g, const std::vector<double>& rhs,
                                           const std::vector<double>& v) {
  std::vector<double> i(rhs.size(), 0.0);
  for (size_t r = 0; r < i.size(); ++r) {
    i[r] = -rhs[r];
    for (size_t c = 0; c < v.size(); ++c) i[r] += g[r][c] * v[c];
  }
  return i;
}

// The largest magnitude of the matrix.
inline double MatrixScale(const Matrix& m) {
  double s = 0;
  for (const auto& row : m)
    for (double x : row) s = std::max(s, std::fabs(x));
  return s;
}

// Every cell from (2, 2) within rel of the larger of want's cells.
inline void ExpectMatricesClose(int n, const Matrix& got, const Matrix& want, double rel, const std::string& what) {
  const double tol = rel * std::max(MatrixScale(want), 1e-30);
  for (int r = 2; r < n; ++r)
    for (int c = 2; c < n; ++c)
      EXPECT_NEAR(got[r][c], want[r][c], tol) << what << " at (" << r << "," << c << ")";
}

}  // namespace kstv::testing
