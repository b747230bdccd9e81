// Placing a measurement cursor under a device x on a trace of 1,000,000
// points whose x values sweep back and forth (a repeated triangle sweep, so
// the trace turns back in x and every visible segment is a candidate).
// Target: under 5 ms a placement.
// bench-libs: kstv_bench_plot_support
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/plot_bench_window.h"
#include "plot/model/cursor_tracking.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kSweeps = 50;  // back-and-forth sweeps over x 0..1

// x: a triangle of kSweeps periods between 0 and 1.
double SweepX(int i, int) {
  const double u = static_cast<double>(i) / (kPoints - 1) * kSweeps;
  const double f = u - std::floor(u);
  return f < 0.5 ? 2 * f : 2 - 2 * f;
}
double SignalY(int i, int) { return std::sin(i * 1e-3) + 0.1 * std::sin(i * 0.37); }

// A full-HD plot window with the trace, its cursor 1 attached.
struct Scene : BenchPlotWindow {
  Scene() : BenchPlotWindow("BenchCursor") {
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeAuto;
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, BenchTrace("Time", kPoints, SweepX), kPlotAnalog, 1, 0, "bench", 0);
    PlotAxis& y = *data.plots[0]->yAxes[0];
    y.rangeMode = kRangeAuto;
    y.traces[y.traceCount++] = BenchTrace("V(out)", kPoints, SignalY);
    Layout();
    cursors.cursors[0].analogPlot = 0;
    cursors.cursors[0].analogOn = 1;
    CursorAttachTrace(0, 0, kAttachFirst);
  }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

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

}  // namespace

int main(int argc, char** argv) {
  return RunPlotBenchmarks(argc, argv, "kstv-bench-cursor", [] { return TheScene().data.plots[0] && TheScene().hwnd; });
}
