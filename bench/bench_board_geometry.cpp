// bench-libs: kstv_board_geometry
// The board geometry kernel's two rule-check tests: 1,000,000 SegSegOverlap
// and 1,000,000 SegSegClearance calls on random pairs of thick segments
// (the same random spread as the tests: 2-inch square, widths 0.01 to 0.5
// inch, round or flat ends at random), each batch timed once. Target: each
// batch under 0.3 s.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "board/geometry/kernel.h"

namespace {

constexpr int kPairs = 1000000;

struct Pairs {
  std::vector<PCBSegShape> a, b;

  Pairs() {
    std::mt19937_64 rng(20261230);
    std::uniform_real_distribution<double> where(0.0, 2.0), width(0.01, 0.5);
    std::uniform_int_distribution<int> style(0, 1);
    auto segment = [&] {
      PCBSegShape s;
      s.x1 = where(rng);
      s.y1 = where(rng);
      s.x2 = where(rng);
      s.y2 = where(rng);
      s.width = width(rng);
      s.endStyle = style(rng) ? PCB_SEG_END_ROUND : PCB_SEG_END_FLAT;
      return s;
    };
    a.reserve(kPairs);
    b.reserve(kPairs);
    for (int i = 0; i < kPairs; ++i) {
      a.push_back(segment());
      b.push_back(segment());
    }
  }
};

const Pairs& ThePairs() {
  static const Pairs pairs;
  return pairs;
}

void BM_SegSegOverlap(benchmark::State& state) {
  const Pairs& p = ThePairs();
  int overlapping = 0;
  for (auto _ : state) {
    overlapping = 0;
    PCBPoint contact;
    for (int i = 0; i < kPairs; ++i) overlapping += SegSegOverlap(&p.a[i], &p.b[i], &contact) != 0;
    benchmark::DoNotOptimize(overlapping);
  }
  state.counters["overlapping"] = overlapping;
  state.counters["pairs"] = kPairs;
}
BENCHMARK(BM_SegSegOverlap)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SegSegClearance(benchmark::State& state) {
  const Pairs& p = ThePairs();
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kPairs; ++i) {
      double d = 0;
      SegSegClearance(&p.a[i], &p.b[i], &d);
      total += d;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["mean_clearance"] = total / kPairs;
  state.counters["pairs"] = kPairs;
}
BENCHMARK(BM_SegSegClearance)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
