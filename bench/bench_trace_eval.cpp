// bench-libs: kstv_bench_support kstv_zovad kstv_display
// Evaluating the trace D(V(2))*V(1) (the derivative of one node voltage
// times another: V(2) stands for an output, V(1) for an input) over a
// transient section of 1,000,000 points: the data file is written once by
// the simulator's writer, opened in a viewer document and its columns read
// before the timing; each iteration computes the trace's values from its
// compiled code. Target: under 100 ms an evaluation.
//
// The Fourier transform of 2^20 points (a two-tone signal, transformed in
// place, put in natural order and scaled to amplitudes each iteration,
// starting from a fresh copy of the signal). Target: under 200 ms a
// transform.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/transient_data_file.h"
#include "platform/display/display.h"
#include "plot/model/plot_records.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/fourier_transform.h"
#include "zovad/data/trace_values.h"
#include "zovad/expression/trace_parse.h"

namespace {

constexpr int kPoints = 1000000;

// The document over the written file, attached to a plot without a window.
struct BenchViewer {
  std::string dir, path;
  ViewerPlotHost host;
  DUzavuZer doc;
  PlotWindowData data;
  CursorState cursors;
  Plot* plot = nullptr;
  PlotTrace* trace = nullptr;

  BenchViewer() {
    const char* tmp = std::getenv("TMPDIR");
    dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-bench-trace-XXXXXX";
    if (!mkdtemp(dir.data())) return;
    path = dir + "/bench.dat";
    setenv("KSTV_DESKTOP", (dir + "/desktop").c_str(), 1);  // no hub: the file is granted at once
    setenv("KSTV_DISPLAY", "headless", 1);
    kstv::display::StartDisplay();
    SetPlotHost(&host);
    doc.openedForOptimizer = true;
    if (WriteBenchTransient(path, 2, kPoints) <= 0 || !doc.OpenDataFile(path.c_str())) return;
    SetCurrentDocument(&doc);
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    plot = PlotWindowAttachData(doc, 0, false);
    std::vector<PlotTrace*> made(static_cast<size_t>(MaxTracesPerAxis()));
    int count = 0;
    if (plot && TraceExprParse(&count, made.data(), nullptr, nullptr, "D(V(2))*V(1)", 0, 1, 1) && count == 1) trace = made[0];
    if (trace && !TraceComputeValues(trace, nullptr, 0, 1)) trace = nullptr;  // reads the columns
  }
  ~BenchViewer() {
    TraceFree(trace);
    if (plot) PlotFree(plot);
    data.plots[0] = nullptr;
    data.plotCount = 0;
    SetCurrentDocument(nullptr);
    SetPlotHost(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

BenchViewer& Viewer() {
  static BenchViewer viewer;
  return viewer;
}

void BM_TraceEvaluate(benchmark::State& state) {
  BenchViewer& v = Viewer();
  if (!v.trace || v.trace->pointCount != kPoints) {
    state.SkipWithError("the trace could not be made over the data file");
    return;
  }
  for (auto _ : state) {
    double* values = TraceComputeValues(v.trace, v.trace->values.Doubles(), 0, 1).Doubles();
    benchmark::DoNotOptimize(values);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TraceEvaluate)->Unit(benchmark::kMillisecond);

void BM_FourierTransform(benchmark::State& state) {
  constexpr int kFourierPoints = 1 << 20;
  if (FourierPointCount(kFourierPoints) != kFourierPoints || !FourierTwiddles(false)) {
    state.SkipWithError("no storage for the twiddle factors");
    return;
  }
  std::vector<double> signal(kFourierPoints), re, im;
  for (int j = 0; j < kFourierPoints; ++j) signal[j] = std::sin(0.01 * j) + 0.3 * std::cos(0.2 * j);
  for (auto _ : state) {
    state.PauseTiming();
    re = signal;
    im.assign(kFourierPoints, 0);
    state.ResumeTiming();
    FourierTransform(re.data(), im.data(), 0, kFourierPoints - 1, 0);
    FourierBitReverse(re.data(), im.data(), kFourierPoints);
    FourierScale(re.data(), im.data(), kFourierPoints);
    benchmark::DoNotOptimize(re.data());
  }
  state.SetItemsProcessed(state.iterations() * kFourierPoints);
}
BENCHMARK(BM_FourierTransform)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
