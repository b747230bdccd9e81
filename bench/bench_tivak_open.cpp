// bench-libs: kstv_bench_support kstv_tivak_view kstv_display
// The stimulus editor's plot window at size, headless.
//
//   BM_OpenTenMegabyteLibraryToFirstPlot: a library file of 100 eight-bit
//   buses with 8,400 changes each (about 10 MB) read whole into a stimulus
//   library, a window state made for it, its first plot built over the
//   time axis, 75 of its buses put into the plot's digital rows, the axes
//   fitted to them and the window drawn. Reported: ms per open beside
//   "budget_ms" and the file's size. Budget: under 3000 ms (a user opening
//   a large library waits for its window). Measured here: about 390 ms.
//
//   BM_RedrawSeventyFiveDigitalRows: a digital-only plot of 75 rows, a
//   bus, a clock and a one-bit stimulus with a repeat in turn, in a window
//   tall enough to show them all: the whole window drawn again (clear,
//   axes, every row's name, waveform and repeat bar). Reported: ms per
//   redraw beside "budget_ms". Budget: under 50 ms (one screen refresh).
//   Measured here: about 31 ms (25 buses of 200 values, 25 clocks and
//   25 rows with a repeat of 40 passes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "platform/desktop/desktop.h"
#include "platform/window/window.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/render/draw_hooks.h"
#include "plot/render/primitives.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/axis_fit.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/first_plot.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_ops.h"
#include "tivak/view/tivak_plot_host.h"

namespace {

constexpr double kOpenBudgetMs = 3000;
constexpr double kRedrawBudgetMs = 50;
constexpr int kBuses = 100;
constexpr int kChanges = 8400;

LRESULT WindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* window = reinterpret_cast<PlotWindow*>(GetWindowLongPtr(h, GWL_USERDATA));
  LRESULT result = 0;
  if (window && window->Dispatch(m, w, l, &result)) return result;
  return DefWindowProc(h, m, w, l);
}

// The editor's host making its plot window on a plain window.
class BenchHost : public TivakPlotHost {
 public:
  PlotWindow* PlotWindowForView(const char*, int) override { return makeWindow ? makeWindow() : nullptr; }
  std::function<PlotWindow*()> makeWindow;
};

// A headless stimulus window of width x height: the editor's host (making
// the plot window on a plain window), its options, the drawing routines
// registered, a window state current.
class BenchWindow {
 public:
  BenchWindow(int width, int height) {
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = "KstvTivakBenchWnd";
    RegisterClass(&wc);
    hwnd = CreateWindow("KstvTivakBenchWnd", "stim", WS_OVERLAPPED | WS_VISIBLE, 0, 0, width, height, nullptr,
                        nullptr, nullptr, nullptr);
    setStimEditorOptions(&options);
    SetPlotHost(&host);
    PlotSetDrawHooks(drawStimulusTrace, drawDigitalRow);
    host.makeWindow = [this]() -> PlotWindow* {
      auto* window = new PlotWindow(hwnd, nullptr);
      window->Create(&options, 0);
      SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(window));
      return window;
    };
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
  }
  ~BenchWindow() {
    Close();
    PlotSetDrawHooks(nullptr, nullptr);
    SetPlotHost(nullptr);
    setStimEditorOptions(nullptr);
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    if (hwnd) DestroyWindow(hwnd);
    DesktopReset();
  }

  // The first plot of a new window state; false when it was not made.
  bool Open(std::shared_ptr<stimLibrary> library) {
    state = std::make_unique<stimWindowState>();
    state->setLibrary(std::move(library));
    createFirstPlot(0);
    return data.plots[0] != nullptr && data.plots[0]->digital != nullptr;
  }
  // Puts stimulus into the plot's next digital row.
  void AddRow(stimBase* stimulus, std::uint32_t flags) {
    DigitalArea& area = *data.plots[0]->digital;
    state->plot(0).digital[static_cast<std::size_t>(area.traceCount)] = stimRowEntry{stimulus, 0, flags};
    ++area.traceCount;
  }
  void Show() {
    layoutDigitalRows(0);
    autoFitPlot(0);
    PlotWindowLayout();
  }
  void Draw() {
    PlotClearWindow();
    PlotDrawAll();
  }
  void Close() {
    if (!state) return;
    g_plotCurrent.windowData = &data;
    if (Plot* p = data.plots[0]) {
      for (int i = 0; p->digital && i < p->digital->traceCount; ++i) DigitalTraceDelete(&p->digital->traces[i]);
      if (p->digital) p->digital->traceCount = 0;
    }
    if (hwnd) SetWindowLongPtr(hwnd, GWL_USERDATA, 0);
    PlotWindowReset();
    PlotFree(data.plots[0]);
    data.plots[0] = nullptr;
    data.plotCount = 0;
    state.reset();
  }

  HWND hwnd = nullptr;
  stimOptions options;
  BenchHost host;
  PlotWindowData data;
  CursorState cursors;
  std::unique_ptr<stimWindowState> state;
};

// kBuses eight-bit buses of kChanges changes 10 ns apart, counting up.
bool WriteLibrary(const char* path) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  for (int b = 0; b < kBuses; ++b) {
    std::fprintf(f, ".STIMULUS B%d STIM (8, 44) ;! Hex\r\n", b);
    for (int i = 0; i < kChanges; ++i) std::fprintf(f, "+ +10ns %02X\r\n", (i + b) & 0xFF);
    std::fprintf(f, "\r\n");
  }
  return std::fclose(f) == 0;
}

void BM_OpenTenMegabyteLibraryToFirstPlot(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-tivak-open");
  if (!WriteLibrary("big.stl")) state.SkipWithError("the library cannot be written");
  const auto bytes = static_cast<double>(std::filesystem::file_size("big.stl"));
  int rows = 0;
  {
    BenchWindow window(1024, 1800);
    for (auto _ : state) {
      auto library = std::make_shared<stimLibrary>();
      library->m_user.warn = [](const std::string&) {};
      library->m_user.ask = [](const std::string&) { return true; };
      if (library->read("big.stl") != 0 || library->countStimuli(kStimLiveFlags) != kBuses) {
        state.SkipWithError("the library cannot be read");
        break;
      }
      if (!window.Open(library)) {
        state.SkipWithError("the first plot cannot be made");
        break;
      }
      int added = 0;
      for (stimBase* s = library->stimuli(); s && added < kStimRowLimit; s = s->nameNext, ++added)
        window.AddRow(s, 0);
      window.Show();
      window.Draw();
      rows = window.data.plots[0]->digital->traceCount;
      window.Close();
    }
  }
  state.counters["rows"] = rows;
  state.counters["file_mb"] = bytes / 1e6;
  state.counters["budget_ms"] = kOpenBudgetMs;
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_OpenTenMegabyteLibraryToFirstPlot)->Unit(benchmark::kMillisecond);

void BM_RedrawSeventyFiveDigitalRows(benchmark::State& state) {
  BenchWindow window(1024, 1800);
  std::vector<std::unique_ptr<stimDigital>> stimuli;
  for (int i = 0; i < kStimRowLimit; ++i) {
    const std::string name = "S" + std::to_string(i);
    std::unique_ptr<stimDigital> s;
    if (i % 3 == 0) {
      s = std::make_unique<stimDigital>(name.c_str(), kStimBus, 8);
      for (int k = 1; k <= 200; ++k) {
        auto* t = new stimTransition(8, EK_ASSIGN);
        t->delta = 5e-9;
        for (int b = 0; b < 8; ++b) t->value.set(b, static_cast<std::uint8_t>((k >> b) & 1));
        s->tree.insert(t, nullptr);
      }
    } else if (i % 3 == 1) {
      s = std::make_unique<stimDigital>(name.c_str(), kStimClock, 1);
      const char* params[] = {"20meg", "0.5", "0", "0"};
      for (int k = 0; k < 4; ++k) s->setParam(k, params[k]);
    } else {
      s = std::make_unique<stimDigital>(name.c_str(), kStimStim, 1);
      auto* loop = new stimRepeat(1, 40);
      for (int k = 0; k < 2; ++k) {
        auto* t = new stimTransition(1, EK_ASSIGN);
        t->delta = 10e-9;
        t->value.set(0, static_cast<std::uint8_t>(1 - k));
        loop->insert(t, nullptr);
      }
      s->tree.insert(loop, nullptr);
    }
    stimuli.push_back(std::move(s));
  }
  if (!window.Open(std::make_shared<stimLibrary>())) {
    state.SkipWithError("the first plot cannot be made");
    return;
  }
  window.data.plots[0]->digitalMode = kPlotDigitalOnly;
  for (int i = 0; i < kStimRowLimit; ++i) window.AddRow(stimuli[static_cast<std::size_t>(i)].get(), kStimRowShowRepeats);
  window.Show();
  int shown = 0;
  const DigitalArea& area = *window.data.plots[0]->digital;
  for (int i = 0, y = 0; i < area.traceCount && DigitalTraceY(area, i, &y) == 0; ++i) ++shown;
  for (auto _ : state) window.Draw();
  state.counters["rows_shown"] = shown;
  state.counters["budget_ms"] = kRedrawBudgetMs;
  window.Close();
}
BENCHMARK(BM_RedrawSeventyFiveDigitalRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
