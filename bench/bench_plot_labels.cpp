// Redrawing 10,000 labels of every kind (texts, boxes, lines, polylines,
// arrows, circles, ellipses, marked-point leaders, point marks) spread
// over a full-HD plot window, one of forty selected. Target: under 50 ms a
// redraw. Also reports how many lines one redraw takes.
// bench-libs: kstv_zovad kstv_display
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/window/window.h"
#include "plot/model/axis_layout.h"
#include "plot/model/display_options.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/label_drawing.h"
#include "plot/window/label_selection.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/app/viewer_host.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLabels = 10000;

LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(h, msg, w, l); }

PlotTrace* Trace(const char* name, int n) {
  PlotTrace* t = TraceNew();
  t->kind = 1;
  t->text = PlotStrDup(name);
  t->pointCount = n;
  t->values = static_cast<double*>(PlotAlloc(sizeof(double) * static_cast<std::size_t>(n)));
  for (int i = 0; i < n; ++i) t->values[i] = static_cast<double>(i) / (n - 1);
  return t;
}

// A plot window of full-HD size over x 0..1 and y 0..1 with the labels.
struct Scene {
  ViewerPlotHost host;
  std::unique_ptr<CDisplayOptions> options;
  PlotWindowData data;
  CursorState cursors;
  HWND hwnd = nullptr;

  Scene() {
    SetPlotHost(&host);
    options = std::make_unique<CDisplayOptions>();
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "BenchPlotLabels";
    RegisterClass(&wc);
    hwnd = CreateWindow("BenchPlotLabels", "bench", WS_OVERLAPPED, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                        nullptr);
    host.viewWindow = hwnd;
    host.options = options.get();
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    data.maxTracesPerAxis = kMinTracesPerAxis;
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeManual;
    x->userMin = 0;
    x->userMax = 1;
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, Trace("Time", 2), kPlotAnalog, 1, 0, "bench", 0);
    PlotAxis& y = *data.plots[0]->yAxes[0];
    y.rangeMode = kRangeManual;
    y.userMin = 0;
    y.userMax = 1;
    PlotWindowLayout();
    Plot& p = *data.plots[0];
    PlotComputeAxisLayout(p.xAxis, &p.xVariable, p.xVariable, 0);
    PlotWindowLayout();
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
  PlotCanvas& canvas() { return *data.plots[0]->window->canvas; }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

class CountingCanvas : public PlotCanvas {
 public:
  CountingCanvas(HWND hwnd, const PlotColorSet& colors) : PlotCanvas(1, hwnd, colors, nullptr, nullptr, 1) {}
  void Line(int x1, int y1, int x2, int y2) override {
    ++lines;
    PlotCanvas::Line(x1, y1, x2, y2);
  }
  long lines = 0;
};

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
  // A private desktop and Windows directory, no screen.
  std::string dir =
      (std::filesystem::temp_directory_path() / ("kstv-bench-labels-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir + "/windows");
  setenv("KSTV_DESKTOP", (dir + "/desktop").c_str(), 1);
  setenv("KSTV_WINDIR", (dir + "/windows").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  if (!TheScene().data.plots[0] || !TheScene().hwnd) {
    std::fprintf(stderr, "the plot window could not be made\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
