// Redrawing 10,000 labels of every kind (texts, boxes, lines, polylines,
// arrows, circles, ellipses, marked-point leaders, point marks) spread
// over a full-HD plot window, one of forty selected. Target: under 50 ms a
// redraw. Also reports how many lines one redraw takes.
// bench-libs: kstv_bench_plot_support
#include <benchmark/benchmark.h>

#include "bench/support/plot_bench_window.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "plot/render/label_drawing.h"
#include "plot/window/label_selection.h"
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

}  // namespace

int main(int argc, char** argv) {
  return RunPlotBenchmarks(argc, argv, "kstv-bench-labels", [] { return TheScene().data.plots[0] && TheScene().hwnd; });
}
