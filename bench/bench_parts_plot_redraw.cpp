// bench-libs: kstv_parts_view kstv_parts_kinds kstv_display
// The model editor's plot window at work, on a virtual screen.
//
//   BM_RedrawPlotOfTenFamilyValues: a diode's Forward Current curve with
//   ten family temperatures (-55 to 170 degrees C, 101 points each) in a
//   plot window of the model editor (an MDI child of its frame): the whole
//   window redrawn (clear, layout, axes, grid, ten traces, legend).
//   Reported: ms per redraw beside "budget_ms". Budget: under 50 ms (one screen refresh of a
//   plot a user steps through while editing a value). Measured here:
//   about 0.2 ms (ten traces drawn).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "parts/app/parts_frame.h"
#include "parts/kinds/diode.h"
#include "parts/model/spec.h"
#include "parts/view/parts_plot_host.h"
#include "parts/view/plot_window.h"
#include "platform/desktop/desktop.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window_list.h"
#include "winlayer/wl_app.h"

namespace {

constexpr double kRedrawBudgetMs = 50;

void BM_RedrawPlotOfTenFamilyValues(benchmark::State& state) {
  setenv("KSTV_DISPLAY", "headless", 1);
  DesktopReset();
  wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
  CDisplayOptions options;
  ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
  PartsPlotHost host;
  host.mainWindow = frame.window();
  host.mdiClient = frame.m_mdiClient;
  host.options = &options;
  SetPlotHost(&host);
  g_plotWindowCounters.viewerStarted = 1;
  ptPlotWindows windows;
  useTracePlotWindows(&windows);
  {
    diode part("D1");
    specTrace& trace = part.specs->traces[0];
    trace.valueCount = kTraceFamilyCapacity;
    for (int i = 0; i < kTraceFamilyCapacity; ++i) trace.values[i] = -55 + 25 * i;
    const std::string caption = std::string("D1 - ") + trace.title;
    if (!frame.window() || openPlotWindow(caption.c_str()) != 1 || part.getTraceData(trace.title) <= 0) {
      state.SkipWithError("the plot window or its traces could not be made");
    } else {
      windows.rescaleAndRepaint();
      PlotWindow* window = g_plotWindowList.Head();
      for (auto _ : state) {
        window->BeginDraw(0, nullptr, nullptr);
        PlotRedrawAll();
        window->EndDraw(0);
      }
      const PlotWindowData* w = windows.records(0);
      state.counters["traces"] = w && w->plotCount > 0 ? w->plots[0]->yAxes[0]->traceCount : 0;
      state.counters["budget_ms"] = kRedrawBudgetMs;
    }
    closeAllPlotWindows();
  }
  useTracePlotWindows(nullptr);
  SetPlotHost(nullptr);
}
BENCHMARK(BM_RedrawPlotOfTenFamilyValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
