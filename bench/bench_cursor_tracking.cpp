// Placing a measurement cursor under a device x on a trace whose x values
// sweep back and forth (a repeated triangle sweep of 50 periods, so the
// trace turns back in x and crosses every device x a hundred times).
// Target: under 5 ms a placement at 1,000,000 points; under 16 ms a
// one-pixel step at 100,000,000.
//
// The step benchmarks move the cursor one device unit at a time across the
// plot, as a held arrow key or a dragged cursor does. The scan benchmarks
// time a search of every visible segment for those crossing the cursor's
// x, the search a step made before the crossings came from a tree of x
// ranges: the figure a step cost before, for comparison in the same run.
// bench-libs: kstv_bench_plot_support
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "bench/support/plot_bench_window.h"
#include "plot/model/coordinates.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/trace_crossings.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kSweeps = 50;  // back-and-forth sweeps over x 0..1

// x: a triangle of kSweeps periods between 0 and 1 over n points.
double SweepX(int i, int n) {
  const double u = static_cast<double>(i) / (n - 1) * kSweeps;
  const double f = u - std::floor(u);
  return f < 0.5 ? 2 * f : 2 - 2 * f;
}
double SignalY(int i, int) { return std::sin(i * 1e-3) + 0.1 * std::sin(i * 0.37); }

// A full-HD plot window with a trace of n points, its cursor 1 attached
// and its crossing index made (by a first placement).
struct Scene : BenchPlotWindow {
  explicit Scene(int n, const std::string& windowClass) : BenchPlotWindow(windowClass.c_str()), points(n) {
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeAuto;
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, BenchTrace("Time", n, SweepX), kPlotAnalog, 1, 0, "bench", 0);
    PlotAxis& y = *data.plots[0]->yAxes[0];
    y.rangeMode = kRangeAuto;
    y.traces[y.traceCount++] = BenchTrace("V(out)", n, SignalY);
    Layout();
    cursors.cursors[0].analogPlot = 0;
    cursors.cursors[0].analogOn = 1;
    CursorAttachTrace(0, 0, kAttachFirst);
    CursorRecord& c = cursors.cursors[0];
    CursorToDeviceX(0, 0, c.deviceX, c.deviceY, &c.pointIndex, &c.deviceX, &c.deviceY, &c.x, &c.y);
  }
  int points;
};

// One scene for each size, made when first asked for and current from then.
Scene& SceneOf(int n) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  auto& s = scenes[n];
  if (!s) s = std::make_unique<Scene>(n, "BenchCursor" + std::to_string(n));
  s->MakeCurrent();
  return *s;
}

Scene& TheScene() { return SceneOf(kPoints); }

void BM_CursorToDeviceXOnAMillionPointSweep(benchmark::State& state) {
  Scene& s = TheScene();
  const PlotAxis& xa = *s.data.plots[0]->xAxis;
  const PlotAxis& ya = *s.data.plots[0]->yAxes[0];
  CursorRecord& c = s.cursors.cursors[0];
  const int span = xa.deviceEnd - xa.deviceStart;
  int k = 0;
  for (auto _ : state) {
    const int x = xa.deviceStart + (k * 37) % (span + 1);
    const int y = (ya.deviceStart + ya.deviceEnd) / 2;
    ++k;
    CursorToDeviceX(0, 0, x, y, &c.pointIndex, &c.deviceX, &c.deviceY, &c.x, &c.y);
    benchmark::DoNotOptimize(c.y);
  }
  state.counters["xDirection"] = c.xDirection;
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CursorToDeviceXOnAMillionPointSweep)->Unit(benchmark::kMillisecond);

// One device unit to the right a step, from the left end again at the
// right end; the cursor keeps its device y, as a step of the arrow key.
void BM_CursorStepOnTurningTrace(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  const PlotAxis& xa = *s.data.plots[0]->xAxis;
  CursorRecord& c = s.cursors.cursors[0];
  const int span = xa.deviceEnd - xa.deviceStart;
  int k = 0;
  for (auto _ : state) {
    const int x = xa.deviceStart + k % (span + 1);
    ++k;
    CursorToDeviceX(0, 0, x, c.deviceY, &c.pointIndex, &c.deviceX, &c.deviceY, &c.x, &c.y);
    benchmark::DoNotOptimize(c.y);
  }
  state.counters["xDirection"] = c.xDirection;
}
BENCHMARK(BM_CursorStepOnTurningTrace)->Arg(1000000)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

// The search of every visible segment at the same x values (the crossings
// counted).
void BM_EverySegmentScannedOnTurningTrace(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  const PlotAxis& xa = *s.data.plots[0]->xAxis;
  const CursorRecord& c = s.cursors.cursors[0];
  const PlotTrace& xt = *s.data.plots[0]->xVariable;
  const PlotTrace& yt = *s.data.plots[0]->yAxes[0]->traces[0];
  const int span = xa.deviceEnd - xa.deviceStart;
  int k = 0;
  long crossings = 0;
  for (auto _ : state) {
    const double T = CursorAxisWorldAt(xa, xa.deviceStart + k % (span + 1));
    ++k;
    trace_crossings::ForEachLinear(xt.values.Doubles(), yt.values, s.points, T, c.firstVisible, c.lastVisible,
                                   [&](int, int) { ++crossings; });
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["crossings"] = static_cast<double>(crossings) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EverySegmentScannedOnTurningTrace)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunPlotBenchmarks(argc, argv, "kstv-bench-cursor", [] { return TheScene().data.plots[0] && TheScene().hwnd; });
}
