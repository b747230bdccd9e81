// Redrawing 10,000 labels of every kind (texts, boxes, lines, polylines,
// arrows, circles, ellipses, marked-point leaders, point marks) spread
// over a full-HD plot window, one of forty selected. Target: under 50 ms a
// redraw. Also reports how many lines one redraw takes. And the plain-text
// value table the clipboard renders for 8 selected traces of 1,000,000
// points each (with their x values, one line a point). Target: under 2 s.
// bench-libs: kstv_bench_plot_support
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/support/plot_bench_window.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "plot/render/label_drawing.h"
#include "plot/window/label_selection.h"
#include "plot/window/plot_clipboard.h"
#include "plot/window/plot_window.h"

namespace {

constexpr int kLabels = 10000;

// A plot window of full-HD size over x 0..1 and y 0..1 with the labels.
struct Scene : BenchPlotWindow {
  Scene() : BenchPlotWindow("BenchPlotLabels") {
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeManual;
    x->userMin = 0;
    x->userMax = 1;
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, BenchTrace("Time", 2, [](int i, int n) { return static_cast<double>(i) / (n - 1); }),
                               kPlotAnalog, 1, 0, "bench", 0);
    PlotAxis& y = *data.plots[0]->yAxes[0];
    y.rangeMode = kRangeManual;
    y.userMin = 0;
    y.userMax = 1;
    Layout();
    AddLabels();
  }

  void AddLabels() {
    const int kinds[] = {kLabelText,  kLabelBox,     kLabelLine,    kLabelPolyline,    kLabelArrow,
                         kLabelCircle, kLabelEllipse, kLabelCursorPoint, kLabelPointMark};
    unsigned seed = 1;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) % 10000) / 10000;
    };
    for (int i = 0; i < kLabels; ++i) {
      PlotLabel l{};
      l.kind = kinds[i % 9];
      l.userLabel = 1;
      l.x = l.x1 = next();
      l.y = l.y1 = next();
      l.x2 = l.x1 + 0.05 * (next() - 0.5);
      l.y2 = l.y1 + 0.05 * (next() - 0.5);
      l.groupId = i / 27 + 1;  // polylines of three segments
      l.inclination = 30;
      if (l.kind == kLabelText) l.text = PlotStrDup("V(out)=1.25");
      LabelListAdd(l);
    }
    int n = 0;
    for (PlotLabel* l = data.labels; l; l = l->next)
      if (n++ % 40 == 0 && l->kind != kLabelPolyline) SelectionAddLabel(l);
  }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

void BM_RedrawTenThousandLabels(benchmark::State& state) {
  Scene& s = TheScene();
  s.MakeCurrent();
  PlotCanvas& c = s.canvas();
  c.BeginPaint(nullptr);
  for (auto _ : state) LabelsRedrawPlot(0);
  c.EndPaint(0);
  state.SetItemsProcessed(state.iterations() * kLabels);

  CountingCanvas counting(s.hwnd, s.options->screen);
  PlotWindow& w = *s.data.plots[0]->window;
  PlotCanvas* screen = w.canvas;
  w.canvas = &counting;
  counting.BeginPaint(nullptr);
  LabelsRedrawPlot(0);
  counting.EndPaint(0);
  w.canvas = screen;
  state.counters["lines"] = static_cast<double>(counting.lines);
}
BENCHMARK(BM_RedrawTenThousandLabels)->Unit(benchmark::kMillisecond);

constexpr int kDataTraces = 8;
constexpr int kDataPoints = 1000000;

// Trace k: a sine of its own frequency, so that every value prints with
// all its digits.
template <int K>
double Wave(int i, int n) {
  return std::sin(2 * M_PI * (K + 1) * static_cast<double>(i) / (n - 1)) + 0.001 * K;
}
using WaveFunction = double (*)(int, int);
constexpr WaveFunction kWaves[kDataTraces] = {Wave<0>, Wave<1>, Wave<2>, Wave<3>, Wave<4>, Wave<5>, Wave<6>, Wave<7>};

// A window of its own with one plot of the 8 traces, all selected and
// copied once: the clipboard then holds one plot item with copies of them.
struct DataScene : BenchPlotWindow {
  bool copied = false;
  DataScene() : BenchPlotWindow("BenchPlotClipboardData") {
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeAuto;
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, BenchTrace("Time", kDataPoints, [](int i, int n) { return 1e-3 * i / (n - 1); }),
                               kPlotAnalog, 1, 0, "bench", 0);
    if (!data.plots[0]) return;
    PlotAxis& y = *data.plots[0]->yAxes[0];
    y.rangeMode = kRangeAuto;
    for (int k = 0; k < kDataTraces; ++k) {
      PlotTrace* t = BenchTrace("V(out)", kDataPoints, kWaves[k]);
      t->selected = 1;
      y.traces[y.traceCount++] = t;
    }
    Layout();
    owner = std::make_unique<ClipboardOwner>(hwnd);
    copied = ClipboardCopySelection(owner.get()) == 1;
  }
  std::unique_ptr<ClipboardOwner> owner;
};

void BM_DataTextOfEightTracesOfAMillionPoints(benchmark::State& state) {
  static DataScene s;
  s.MakeCurrent();
  if (!s.copied) {
    state.SkipWithError("the traces could not be copied");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = ClipboardOwner::DataText();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kDataTraces * static_cast<std::int64_t>(kDataPoints));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DataTextOfEightTracesOfAMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunPlotBenchmarks(argc, argv, "kstv-bench-labels", [] { return TheScene().data.plots[0] && TheScene().hwnd; });
}
