// Placing a measurement cursor under a device x on a trace of 1,000,000
// points whose x values sweep back and forth (a repeated triangle sweep, so
// the trace turns back in x and every visible segment is a candidate).
// Target: under 5 ms a placement.
// bench-libs: kstv_zovad kstv_display
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/window/window.h"
#include "plot/model/axis_layout.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/trace_ranges.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPoints = 1000000;
constexpr int kSweeps = 50;  // back-and-forth sweeps over x 0..1

LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(h, msg, w, l); }

PlotTrace* Trace(const char* name, double (*f)(int)) {
  PlotTrace* t = TraceNew();
  t->kind = 1;
  t->text = PlotStrDup(name);
  t->pointCount = kPoints;
  t->values = static_cast<double*>(PlotAlloc(sizeof(double) * kPoints));
  for (int i = 0; i < kPoints; ++i) t->values[i] = f(i);
  double lo, hi;
  TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr);
  return t;
}

// x: a triangle of kSweeps periods between 0 and 1.
double SweepX(int i) {
  const double u = static_cast<double>(i) / (kPoints - 1) * kSweeps;
  const double f = u - std::floor(u);
  return f < 0.5 ? 2 * f : 2 - 2 * f;
}
double SignalY(int i) { return std::sin(i * 1e-3) + 0.1 * std::sin(i * 0.37); }

// A full-HD plot window with the trace, its cursor 1 attached.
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
    wc.lpszClassName = "BenchCursor";
    RegisterClass(&wc);
    hwnd = CreateWindow("BenchCursor", "bench", WS_OVERLAPPED, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                        nullptr);
    host.viewWindow = hwnd;
    host.options = options.get();
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    data.maxTracesPerAxis = kMinTracesPerAxis;
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeAuto;
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, Trace("Time", SweepX), kPlotAnalog, 1, 0, "bench", 0);
    PlotAxis& y = *data.plots[0]->yAxes[0];
    y.rangeMode = kRangeAuto;
    y.traces[y.traceCount++] = Trace("V(out)", SignalY);
    PlotWindowLayout();
    Plot& p = *data.plots[0];
    PlotComputeAxisLayout(p.xAxis, &p.xVariable, p.xVariable, 0);
    PlotWindowLayout();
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
  // A private desktop and Windows directory, no screen.
  std::string dir =
      (std::filesystem::temp_directory_path() / ("kstv-bench-cursor-" + std::to_string(::getpid()))).string();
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
