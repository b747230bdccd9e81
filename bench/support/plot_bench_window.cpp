// The shared scene of the plot engine's benchmarks.
#include "bench/support/plot_bench_window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/support/work_folder.h"
#include "platform/window/window.h"
#include "plot/model/axis_layout.h"
#include "plot/model/plot_memory.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/data/trace_ranges.h"

namespace {
LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(h, msg, w, l); }
}  // namespace

// The viewer's host goes in first, so that the options and the window are made with it already
// installed. The host and g_plotCurrent then hold plain pointers to members of this object: it
// must stay at its address, and alive, for as long as the plot engine uses them.
BenchPlotWindow::BenchPlotWindow(const char* windowClass, int width, int height) {
  SetPlotHost(&host);
  options = std::make_unique<CDisplayOptions>();
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = windowClass;
  RegisterClass(&wc);
  hwnd = CreateWindow(windowClass, "bench", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  host.viewWindow = hwnd;
  host.options = options.get();
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  data.maxTracesPerAxis = kMinTracesPerAxis;
}

void BenchPlotWindow::MakeCurrent() {
  SetPlotHost(&host);
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
}

// Needs data.plots[0] to exist already, and treats the x axis of that plot alone. The second
// PlotWindowLayout runs with the axis layout computed between the two passes.
void BenchPlotWindow::Layout() {
  PlotWindowLayout();
  Plot& p = *data.plots[0];
  PlotComputeAxisLayout(p.xAxis, &p.xVariable, p.xVariable, 0);
  PlotWindowLayout();
}

PlotCanvas& BenchPlotWindow::canvas() { return *data.plots[0]->window->canvas; }

PlotTrace* BenchTrace(const char* name, int n, double (*value)(int i, int n)) {
  PlotTrace* t = TraceNew();
  t->kind = 1;
  t->text = PlotStrDup(name);
  t->pointCount = n;
  t->values = static_cast<double*>(PlotAlloc(sizeof(double) * static_cast<std::size_t>(n)));
  for (int i = 0; i < n; ++i) t->values.Doubles()[i] = value(i, n);
  double lo, hi;
  // Must follow the loop, as the range comes from the stored values. lo and hi are dropped: the
  // call is made so that the trace is handed out with its range computed.
  TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr);
  return t;
}

namespace {
// Global because an atexit handler takes no arguments.
std::filesystem::path g_scratchFolder;
void RemoveScratchFolder() { RemoveBenchWorkFolder(g_scratchFolder); }
}  // namespace

int RunPlotBenchmarks(int argc, char** argv, const char* prefix, bool (*ready)()) {
  g_scratchFolder = EnterBenchWorkFolder(prefix);
  if (g_scratchFolder.empty()) {
    std::fprintf(stderr, "no scratch folder under /tmp\n");
    return 1;
  }
  // Registered before the scene is made, so it runs after the scene's
  // window and settings are gone (they write the ini file as they go).
  std::atexit(RemoveScratchFolder);
  // The scratch folder is entered before ready() makes the window, so the environment it sets is
  // in force by then. A failure here still removes the folder, the handler being registered
  // already.
  if (!ready()) {
    std::fprintf(stderr, "the plot window could not be made\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
