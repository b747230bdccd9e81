// The block tree of x ranges over a trace.
#include "plot/model/trace_crossings.h"

#include <algorithm>
#include <limits>

CrossingIndex::CrossingIndex(const double* xs, const TraceValueBlock& ys, int count, int blockSize)
    : xs_(xs), ys_(ys), count_(count < 0 ? 0 : count), block_(blockSize < 1 ? 1 : blockSize) {
  blocks_ = count_ == 0 ? 0 : (count_ - 1) / block_ + 1;
  leaves_ = 1;
  while (leaves_ < blocks_) leaves_ *= 2;
  const auto nodes = static_cast<std::size_t>(2 * leaves_);
  low_.assign(nodes, std::numeric_limits<double>::infinity());
  high_.assign(nodes, -std::numeric_limits<double>::infinity());
  next_.assign(static_cast<std::size_t>(blocks_), -1);
  // Each segment widens the range of the block its start lies in; a block
  // learns the first present point after it when that point is met.
  int prev = -1, waiting = 0;
  for (int k = 0; k < count_; ++k) {
    if (!trace_crossings::Present(xs_, ys_, k)) continue;
    const int kb = k / block_;
    for (; waiting < kb; ++waiting) next_[static_cast<std::size_t>(waiting)] = k;
    if (prev >= 0) {
      const auto leaf = static_cast<std::size_t>(leaves_ + prev / block_);
      const double a = xs_[prev], b = xs_[k];
      low_[leaf] = std::min({low_[leaf], a, b});
      high_[leaf] = std::max({high_[leaf], a, b});
    }
    prev = k;
  }
  for (int n = leaves_ - 1; n >= 1; --n) {
    const auto u = static_cast<std::size_t>(n);
    low_[u] = std::min(low_[2 * u], low_[2 * u + 1]);
    high_[u] = std::max(high_[2 * u], high_[2 * u + 1]);
  }
}
