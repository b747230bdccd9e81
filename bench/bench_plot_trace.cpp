// Drawing one trace of 1,000,000 points into a full-HD plot window: the
// thinning keeps the line calls near the number of device columns and rows
// the trace crosses. Target: under 50 ms a trace. Also reports how many
// lines one drawing takes.
// bench-libs: kstv_bench_plot_support
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/plot_bench_window.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/plot_window.h"

namespace {

constexpr int kPoints = 1000000;

double Wave(int i, int n) {
  const double u = static_cast<double>(i) / (n - 1);
  return std::sin(2 * M_PI * 5 * u) + 0.3 * std::sin(2 * M_PI * 37 * u);
}

// A plot window of full-HD size with one trace of a million points over x
// 0..1.
struct Scene : BenchPlotWindow {
  Scene() : BenchPlotWindow("BenchPlotTrace") {
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeAuto;
    PlotTrace* xv = BenchTrace("Time", kPoints, [](int i, int n) { return static_cast<double>(i) / (n - 1); });
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, xv, kPlotAnalog, 1, 0, "bench", 0);
    PlotAxis& y = *data.plots[0]->yAxes[0];
    y.rangeMode = kRangeAuto;
    y.traces[y.traceCount++] = BenchTrace("V(out)", kPoints, Wave);
    Layout();
  }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

void BM_TraceOfAMillionPoints(benchmark::State& state) {
  Scene& s = TheScene();
  PlotCanvas& c = s.canvas();
  c.BeginPaint(nullptr);
  for (auto _ : state) DrawTrace(kPassLine, 0, 0);
  c.EndPaint(0);
  state.SetItemsProcessed(state.iterations() * kPoints);

  CountingCanvas counting(s.hwnd, s.options->screen);
  PlotWindow& w = *s.data.plots[0]->window;
  PlotCanvas* screen = w.canvas;
  w.canvas = &counting;
  DrawTrace(kPassLine, 0, 0);
  w.canvas = screen;
  state.counters["lines"] = static_cast<double>(counting.lines);
}
BENCHMARK(BM_TraceOfAMillionPoints)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunPlotBenchmarks(argc, argv, "kstv-bench-plot", [] { return TheScene().data.plots[0] && TheScene().hwnd; });
}
