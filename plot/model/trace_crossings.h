// The segments of a trace that cross a world x value. A segment joins a
// present point i (x and y both at most kMissingLimit) to the next present
// point j; it crosses x value T when T lies between x[i] and x[j], both
// included. Only segments with first <= i and j <= last count.
//
// The linear form looks at every segment; CrossingIndex answers the same
// question from a tree of x ranges over blocks of points, so that a trace
// whose x values turn back many times is searched in time that grows with
// the logarithm of its length and the number of crossings, not with its
// length. Both hand over the crossings in index order: a caller that picks
// among them sees exactly the same sequence either way.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/model/plot_records.h"

namespace trace_crossings {

inline bool Present(const double* xs, const TraceValueBlock& ys, int i) {
  return xs[i] <= kMissingLimit && ys[i] <= kMissingLimit;
}

// Calls visit(i, j) for every crossing segment, scanning them all.
template <class Visit>
void ForEachLinear(const double* xs, const TraceValueBlock& ys, int count, double T, int first, int last, Visit&& visit) {
  const int lo = first < 0 ? 0 : first;
  const int hi = last >= count ? count - 1 : last;
  int i = lo;
  while (i <= hi && !Present(xs, ys, i)) ++i;
  while (i <= hi) {
    int j = i + 1;
    while (j <= hi && !Present(xs, ys, j)) ++j;
    if (j > hi) break;
    const double a = xs[i], b = xs[j];
    if (T >= (a < b ? a : b) && T <= (a < b ? b : a)) visit(i, j);
    i = j;
  }
}

}  // namespace trace_crossings

// The block tree of one trace's arrays, made once and asked many times. It
// describes the arrays as they were when it was made.
class CrossingIndex {
 public:
  static constexpr int kDefaultBlock = 64;

  // Throws std::bad_alloc when no storage is left.
  CrossingIndex(const double* xs, const TraceValueBlock& ys, int count, int blockSize = kDefaultBlock);

  // Whether the index was made over these arrays and this count.
  bool Describes(const double* xs, const TraceValueBlock& ys, int count) const {
    return xs == xs_ && ys == ys_ && count == count_;
  }
  // Whether it was made over these arrays (at any count).
  bool Over(const double* xs, const TraceValueBlock& ys) const { return xs == xs_ && ys == ys_; }

  // Calls visit(i, j) for every crossing segment, as ForEachLinear does.
  template <class Visit>
  void ForEach(double T, int first, int last, Visit&& visit) const;

 private:
  // The crossing segments owned by block b (those starting in it).
  template <class Visit>
  void ScanBlock(int b, double T, int first, int last, Visit& visit) const;

  const double* xs_;
  TraceValueBlock ys_;
  int count_;
  int block_;
  int blocks_;
  int leaves_;                  // a power of two at least blocks_
  std::vector<double> low_;     // per tree node: smallest x of the segments below it
  std::vector<double> high_;    // largest x
  std::vector<std::int32_t> next_;  // per block: the first present point after it, or -1
};

template <class Visit>
void CrossingIndex::ScanBlock(int b, double T, int first, int last, Visit& visit) const {
  const int start = b * block_;
  const int end = start + block_ < count_ ? start + block_ : count_;
  int prev = -1;
  auto segment = [&](int i, int j) {
    if (i < first || j > last) return;
    const double a = xs_[i], c = xs_[j];
    if (T >= (a < c ? a : c) && T <= (a < c ? c : a)) visit(i, j);
  };
  for (int k = start; k < end; ++k) {
    if (!trace_crossings::Present(xs_, ys_, k)) continue;
    if (prev >= 0) segment(prev, k);
    prev = k;
  }
  if (prev >= 0 && next_[static_cast<std::size_t>(b)] >= 0) segment(prev, next_[static_cast<std::size_t>(b)]);
}

template <class Visit>
void CrossingIndex::ForEach(double T, int first, int last, Visit&& visit) const {
  if (first < 0) first = 0;
  if (last >= count_) last = count_ - 1;
  if (first >= last || blocks_ == 0) return;
  const int firstBlock = first / block_, lastBlock = last / block_;
  // Depth-first from the root, left before right: the blocks come in index
  // order. A node is entered only when T lies within its x range; every
  // crossing segment lies below such nodes.
  struct Node {
    int node, from, to;  // tree node and the blocks it covers
  };
  Node stack[64];
  int top = 0;
  stack[top++] = {1, 0, leaves_ - 1};
  while (top > 0) {
    const Node n = stack[--top];
    if (n.to < firstBlock || n.from > lastBlock) continue;
    const double lo = low_[static_cast<std::size_t>(n.node)], hi = high_[static_cast<std::size_t>(n.node)];
    if (!(T >= lo && T <= hi)) continue;
    if (n.from == n.to) {
      ScanBlock(n.from, T, first, last, visit);
      continue;
    }
    const int mid = n.from + (n.to - n.from) / 2;
    stack[top++] = {2 * n.node + 1, mid + 1, n.to};
    stack[top++] = {2 * n.node, n.from, mid};
  }
}
