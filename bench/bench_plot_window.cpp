// A full-HD plot window of 4 plots sharing one x axis, 8 traces of 100,000
// points each: the redraw of the whole window (clear, layout, axes, grid,
// traces) — target under 100 ms — and one zoom step (zoom by a factor
// about the centre: view history, ranges, layout, rescale and the group's
// redraw) — target under 50 ms.
// bench-libs: kstv_bench_plot_support
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/plot_bench_window.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/zoom.h"

namespace {

constexpr int kPlots = 4;
constexpr int kTracesPerPlot = 8;
constexpr int kPoints = 100000;

double Time(int i, int n) { return static_cast<double>(i) / (n - 1); }

// Trace k of a plot: a sine of its own frequency with a ripple on it.
template <int K>
double Wave(int i, int n) {
  const double u = static_cast<double>(i) / (n - 1);
  return std::sin(2 * M_PI * (K + 1) * u) + 0.2 * std::sin(2 * M_PI * 53 * u);
}

using WaveFunction = double (*)(int, int);
constexpr WaveFunction kWaves[kTracesPerPlot] = {Wave<0>, Wave<1>, Wave<2>, Wave<3>,
                                                 Wave<4>, Wave<5>, Wave<6>, Wave<7>};

struct Scene : BenchPlotWindow {
  bool complete = false;

  Scene() : BenchPlotWindow("BenchPlotWindow") {
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeAuto;
    PlotTrace* time = BenchTrace("Time", kPoints, Time);
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, time, kPlotAnalog, 1, 0, "bench", 0);
    if (!data.plots[0]) return;
    for (int p = 1; p < kPlots; ++p)
      if (PlotWindowAddPlot(x, time, 0, kPlotAnalog, 1, 0) != 1) return;
    for (int p = 0; p < kPlots; ++p) {
      PlotAxis& y = *data.plots[p]->yAxes[0];
      y.rangeMode = kRangeAuto;
      for (int k = 0; k < kTracesPerPlot; ++k) y.traces[y.traceCount++] = BenchTrace("V(out)", kPoints, kWaves[k]);
    }
    Layout();
    complete = data.plotCount == kPlots;
  }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

void BM_RedrawFourPlotsOfEightTraces(benchmark::State& state) {
  PlotCanvas& c = TheScene().canvas();
  c.BeginPaint(nullptr);
  for (auto _ : state) PlotRedrawAll();
  c.EndPaint(0);
  state.SetItemsProcessed(state.iterations() * kPlots * kTracesPerPlot * kPoints);
}
BENCHMARK(BM_RedrawFourPlotsOfEightTraces)->Unit(benchmark::kMillisecond);

// In and out by turns about the centre of plot 0, so every step does the
// same work on the same ranges.
void BM_OneZoomStep(benchmark::State& state) {
  Scene& s = TheScene();
  const Plot& p = *s.data.plots[0];
  const int cx = (p.xAxis->deviceStart + p.xAxis->deviceEnd) / 2;
  const int cy = (p.yAxes[0]->deviceStart + p.yAxes[0]->deviceEnd) / 2;
  PlotCanvas& c = s.canvas();
  c.BeginPaint(nullptr);
  int changed = 0;
  bool in = true;
  for (auto _ : state) {
    changed += PlotZoomByFactor(0, cx, cy, kZoomBoth, in ? 0.5 : 2.0);
    in = !in;
  }
  c.EndPaint(0);
  // Every step must really change the view, or the time means nothing.
  if (changed != static_cast<int>(state.iterations())) state.SkipWithError("a zoom step changed nothing");
}
BENCHMARK(BM_OneZoomStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunPlotBenchmarks(argc, argv, "kstv-bench-window", [] { return TheScene().complete && TheScene().hwnd; });
}
