// bench-libs: kstv_bench_support kstv_tivak_commands kstv_display
// The stimulus editor's printing on the virtual PDF printer, headless.
//
//   BM_PrintNineStimulusWindows: nine plot windows, each a library of its
//   own opened through File Open with a bus of 200 changes in its digital
//   rows, printed through File Print (the print dialog answered with every
//   window) at the page set-up's default of one to a page: the job opened,
//   every page laid out (header, footer, title, frame), each plot fitted
//   and drawn, the PDF file written. Reported: print_ms beside budget_ms.
//   Budget: under 6000 ms (nine pages the user waits for, most of it the
//   platform's page compression and file writing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "common/ptrlist.h"
#include "platform/desktop/desktop.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/render/draw_hooks.h"
#include "plot/window/plot_window_list.h"
#include "tivak/app/tv_menu.h"
#include "tivak/app/tv_menu_host.h"
#include "tivak/commands/file_commands.h"
#include "tivak/commands/print_commands.h"
#include "tivak/commands/stimulus_commands.h"
#include "tivak/commands/window_commands.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_ops.h"
#include "tivak/view/stim_plot_window.h"
#include "tivak/view/stim_printing.h"
#include "tivak/view/tivak_plot_host.h"
#include "zovad/dialogs/plot_print_dialog.h"

namespace {

constexpr int kWindows = 9;
constexpr int kChanges = 200;
constexpr double kBudgetMs = 6000;

// The print dialog answered OK with every plot window in list order.
struct EveryWindow : tvPrintDialogs {
  int print(HWND, stimPrinting&, int* copies, std::vector<PlotWindow*>* chosen) override {
    *copies = 1;
    *chosen = PlotWindowsInListOrder();
    return 1;
  }
};

// A library with one four-bit bus of kChanges changes, 10 ns apart.
std::string BusLibrary() {
  std::string text = ".STIMULUS DATA STIM (4, 1111)\n";
  for (int i = 0; i < kChanges; ++i)
    text += "+ " + std::to_string(i * 10) + "ns " + std::to_string(i % 2) + std::to_string((i / 2) % 2) + "01\n";
  return text;
}

void BM_PrintNineStimulusWindows(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-tivak-print");
  setenv("KSTV_PRINT_DIR", folder.c_str(), 1);
  DesktopReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "KstvTivakPrintBenchFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("KstvTivakPrintBenchFrame", "Tivak", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600,
                            nullptr, nullptr, nullptr, nullptr);
  CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
  HWND client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, frame,
                             nullptr, nullptr, &ccs);
  stimOptions options;
  CDisplayOptions display;
  TivakPlotHost host;
  setStimEditorOptions(&options);
  SetPlotHost(&host);
  PlotSetDrawHooks(&drawStimulusTrace, &drawDigitalRow);
  host.mainWindow = frame;
  host.mdiClient = client;
  host.makeWindow = [&display](HWND mdiClient, const char* title, int argument) -> PlotWindow* {
    stimPlotWindow* window = stimPlotWindow::make(mdiClient, &display, argument);
    if (window && !window->creationFailed) window->SetTitle(title, 0);
    return window;
  };
  {
    auto menu = std::make_unique<tvMenu>();
    tvConnectMenuHost(*menu);
    menu->host().frameWindow = [frame] { return frame; };
    menu->host().mdiClient = [client] { return client; };
    tvFileCommands* files = installFileCommands(*menu);
    bool made = frame && client && files;
    const std::string library = BusLibrary();
    for (int i = 0; made && i < kWindows; ++i) {
      const std::filesystem::path path = folder / ("w" + std::to_string(i + 1) + ".stl");
      std::ofstream(path) << library;
      made = files->fileOpen(path.c_str(), kTvOpenAllMessages) == 1 &&
             addStimuliToPlot(0, "DATA DIGITAL", false, nullptr, nullptr) == 1;
    }
    stimPrinting printing;
    EveryWindow dialogs;
    tvPrintCommands commands(printing, &dialogs);
    if (!made || !printing.printer().readDefaultPrinter()) {
      state.SkipWithError("the plot windows or the printer could not be made");
    } else {
      double seconds = 0;
      for (auto _ : state) {
        for (const auto& p : PdfFilesIn(folder)) std::filesystem::remove(p);
        const auto start = std::chrono::steady_clock::now();
        commands.print(0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      if (PdfFilesIn(folder).size() != 1) state.SkipWithError("the print wrote no file");
      if (state.iterations() > 0) {
        state.counters["print_ms"] = seconds / static_cast<double>(state.iterations()) * 1e3;
        state.counters["budget_ms"] = kBudgetMs;
      }
    }
    while (PlotWindow* head = g_plotWindowList.Head())
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(head->hwnd), 0);
    uninstallFileCommands(*menu);
  }
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  SetPlotHost(nullptr);
  PlotSetDrawHooks(nullptr, nullptr);
  setStimEditorOptions(nullptr);
  if (frame) DestroyWindow(frame);
  unsetenv("KSTV_PRINT_DIR");
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_PrintNineStimulusWindows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
