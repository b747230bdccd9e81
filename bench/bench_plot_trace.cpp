// Drawing one trace of 1,000,000 points into a full-HD plot window: the
// thinning keeps the line calls near the number of device columns and rows
// the trace crosses. Target: under 50 ms a trace. Also reports how many
// lines one drawing takes.
// bench-libs: kstv_zovad kstv_display
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "plot/model/axis_layout.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/trace_ranges.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPoints = 1000000;

LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(h, msg, w, l); }

PlotTrace* Trace(const char* name, int n, double (*f)(double)) {
  PlotTrace* t = TraceNew();
  t->kind = 1;
  t->text = PlotStrDup(name);
  t->pointCount = n;
  t->values = static_cast<double*>(PlotAlloc(sizeof(double) * static_cast<std::size_t>(n)));
  for (int i = 0; i < n; ++i) t->values[i] = f(static_cast<double>(i) / (n - 1));
  double lo, hi;
  TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr);
  return t;
}

// A plot window of full-HD size with one trace of a million points over x
// 0..1.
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
    wc.lpszClassName = "BenchPlotTrace";
    RegisterClass(&wc);
    hwnd = CreateWindow("BenchPlotTrace", "bench", WS_OVERLAPPED, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                        nullptr);
    host.viewWindow = hwnd;
    host.options = options.get();
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    data.maxTracesPerAxis = kMinTracesPerAxis;
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeAuto;
    PlotTrace* xv = Trace("Time", kPoints, [](double u) { return u; });
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, xv, kPlotAnalog, 1, 0, "bench", 0);
    PlotAxis& y = *data.plots[0]->yAxes[0];
    y.rangeMode = kRangeAuto;
    y.traces[y.traceCount++] = Trace("V(out)", kPoints, [](double u) {
      return std::sin(2 * M_PI * 5 * u) + 0.3 * std::sin(2 * M_PI * 37 * u);
    });
    PlotWindowLayout();
    Plot& p = *data.plots[0];
    PlotComputeAxisLayout(p.xAxis, &p.xVariable, p.xVariable, 0);
    PlotWindowLayout();
  }
  PlotCanvas& canvas() { return *data.plots[0]->window->canvas; }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

// Counts the lines the canvas is asked for.
class CountingCanvas : public PlotCanvas {
 public:
  CountingCanvas(HWND hwnd, const PlotColorSet& colors) : PlotCanvas(1, hwnd, colors, nullptr, nullptr, 1) {}
  void Line(int x1, int y1, int x2, int y2) override {
    ++lines;
    PlotCanvas::Line(x1, y1, x2, y2);
  }
  long lines = 0;
};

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
  // A private desktop and Windows directory, no screen.
  std::string dir = (std::filesystem::temp_directory_path() / ("kstv-bench-plot-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir + "/windows");
  setenv("KSTV_DESKTOP", (dir + "/desktop").c_str(), 1);  // made private by the desktop itself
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
