// bench-libs: kstv_zovad kstv_display
// The search language over a trace of 1,000,000 points: "sfpe" from the
// first point to the trace's only peak, which stands near its end, so the
// search reads almost every point (the extent of the points included).
// Target: under 20 ms a search. Also the upper envelope over the same
// length with a peak every 1000 points (one search per peak, the extent
// taken once).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "zovad/expression/search_command.h"
#include "zovad/expression/series_functions.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kPeakAt = 999000;

struct Points {
  std::vector<double> x, y;
};

// Rising to the peak, then falling.
const Points& OnePeak() {
  static const Points p = [] {
    Points q{std::vector<double>(kPoints), std::vector<double>(kPoints)};
    for (int i = 0; i < kPoints; ++i) {
      q.x[i] = i * 1e-9;
      q.y[i] = -std::abs(static_cast<double>(i - kPeakAt));
    }
    return q;
  }();
  return p;
}

void BM_SearchForwardPeak(benchmark::State& state) {
  const Points& p = OnePeak();
  SearchRequest request;
  for (auto _ : state) {
    std::string text = "sfpe";
    double x = 1e31, y = 1e31;
    int index = 0, consumed = 0;
    const int result = SearchCommandRun(&text, p.x.data(), p.y.data(), kPoints, request, &x, &y, &index, &consumed);
    if (result != kSearchFound || index != kPeakAt) state.SkipWithError("the peak was not found");
    benchmark::DoNotOptimize(index);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SearchForwardPeak)->Unit(benchmark::kMillisecond);

void BM_EnvelopeMax(benchmark::State& state) {
  std::vector<double> x(kPoints), y(kPoints), out(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    x[i] = i * 1e-9;
    y[i] = std::sin(i * 2 * 3.141592653589793 / 1000);
  }
  for (auto _ : state) {
    SeriesEnvelope(y.data(), x.data(), kPoints, true, 1, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EnvelopeMax)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
