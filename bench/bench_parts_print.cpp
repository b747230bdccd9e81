// bench-libs: kstv_bench_support kstv_parts_commands kstv_parts_view kstv_parts_kinds kstv_display
// The model editor's printing on the virtual PDF printer.
//
//   BM_PrintNinePlotWindows: nine plot windows, each a diode's Forward
//   Current curve of 101 points, printed through File Print at the
//   page set-up's default of one plot to a page: the job opened, every
//   page laid out (header, footer, title, frame) and drawn, the PDF file
//   written. Reported: print_to_blank_job, the mean print over the mean
//   time of the platform printing nine blank pages to a PDF file in the
//   same run (the platform's page compression and file writing, which
//   take most of a print, more on drawn pages than on blank ones). Also
//   pdftotext_ms, poppler reading the printed file back. Budget: under 6.
//   Measured here: about 3.2 (about 1.7 s a print, 0.54 s the blank job).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/work_folder.h"
#include "common/printer_info.h"
#include "parts/app/parts_frame.h"
#include "parts/commands/print_commands.h"
#include "parts/kinds/diode.h"
#include "parts/library/device_mgr.h"
#include "parts/model/spec.h"
#include "parts/view/parts_plot_host.h"
#include "parts/view/plot_window.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window_list.h"
#include "winlayer/wl_app.h"
#include "zovad/dialogs/plot_print_dialog.h"

namespace {

constexpr int kWindows = 9;

// Nobody at the screen: every question answered Yes, the rest dropped.
class QuietWindows : public partsWindows {
 public:
  int askYesNoCancel(const char*, const char*) override { return kAnswerYes; }
  void showMessage(const char*) override {}
  void retitlePartWindow(const char*) override {}
  void setStatus(const char*) override {}
  void setCaption(const char*) override {}
  int openPartWindow(const char*) override { return 0; }
  void closePartWindow() override {}
  void closePlotWindows() override {}
  int showPlotWindow(const char*) override { return 0; }
  void hubCommand(int, const char*) override {}
  void tellSchematic(const char*) override {}
};

class BenchFrame : public partsFileFrame {
 public:
  BenchFrame(deviceMgr& manager, HWND window) : m_manager(manager), m_window(window) {}
  deviceMgr& manager() override { return m_manager; }
  HWND mainWindow() override { return m_window; }
  wlMenu* menu() override { return nullptr; }
  void refreshMenu() override {}
  void setStatus(const char*) override {}
  modLibHub* messagingClient() override { return nullptr; }

 private:
  deviceMgr& m_manager;
  HWND m_window;
};

// The print dialog answered OK with every plot window; the printer is the
// system profile's default, the virtual PDF printer.
struct EveryWindow : partsPrintDialogs {
  int print(HWND, CPrinterInfo&, PagePrinter&, int* copies, std::vector<PlotWindow*>* chosen) override {
    *copies = 1;
    *chosen = PlotWindowsInListOrder();
    return 1;
  }
};

// Nine blank pages printed to a PDF file by the platform alone: seconds,
// or a negative value when the job failed.
double BlankJobSeconds(int pages) {
  const auto start = std::chrono::steady_clock::now();
  HDC dc = CreateDC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, nullptr);
  if (!dc) return -1;
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = "blank";
  bool ok = StartDoc(dc, &info) > 0;
  for (int i = 0; ok && i < pages; ++i) ok = StartPage(dc) > 0 && EndPage(dc) > 0;
  ok = ok && EndDoc(dc) > 0;
  DeleteDC(dc);
  return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
}

void BM_PrintNinePlotWindows(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-parts-print");
  setenv("KSTV_DISPLAY", "headless", 1);
  setenv("KSTV_PRINT_DIR", folder.c_str(), 1);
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
    QuietWindows quiet;
    deviceMgr mgr(quiet, (folder / "parts.ini").string());
    BenchFrame files(mgr, frame.window());
    std::vector<std::unique_ptr<diode>> parts;
    bool made = frame.window() != nullptr;
    for (int i = 0; made && i < kWindows; ++i) {
      parts.push_back(std::make_unique<diode>(("D" + std::to_string(i + 1)).c_str()));
      specTrace& trace = parts.back()->specs->traces[0];
      trace.valueCount = 1;
      trace.values[0] = 27;
      const std::string caption = "D" + std::to_string(i + 1) + " - " + trace.title;
      made = openPlotWindow(caption.c_str()) == 1 && parts.back()->getTraceData(trace.title) > 0;
    }
    CPrinterInfo printer;
    EveryWindow dialogs;
    partsPrintCommands commands(files, printer, &dialogs);
    if (!made || !printer.readDefaultPrinter()) {
      state.SkipWithError("the plot windows or the printer could not be made");
    } else {
      windows.rescaleAndRepaint();
      double printSeconds = 0;
      for (auto _ : state) {
        for (const auto& p : PdfFilesIn(folder)) std::filesystem::remove(p);
        const auto start = std::chrono::steady_clock::now();
        commands.printPlots(0);
        printSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      const std::vector<std::filesystem::path> pdfs = PdfFilesIn(folder);
      if (pdfs.size() != 1) state.SkipWithError("the print wrote no file");
      double blankSeconds = 0;
      constexpr int kBlankRuns = 3;
      for (int i = 0; i < kBlankRuns; ++i) {
        const double seconds = BlankJobSeconds(kWindows);
        if (seconds < 0) state.SkipWithError("the blank job failed");
        blankSeconds += seconds / kBlankRuns;
      }
      double peerSeconds = 0;
      constexpr int kPeerRuns = 5;
      for (int i = 0; !pdfs.empty() && i < kPeerRuns; ++i) {
        const ChildSample s = RunChild({{"pdftotext", pdfs[0].string(), "out.txt"}, {}});
        if (!s.ok) state.SkipWithError("pdftotext did not run");
        peerSeconds += s.seconds / kPeerRuns;
      }
      if (state.iterations() > 0 && peerSeconds > 0) {
        const double mean = printSeconds / static_cast<double>(state.iterations());
        state.counters["print_ms"] = mean * 1e3;
        state.counters["pdftotext_ms"] = peerSeconds * 1e3;
        state.counters["blank_job_ms"] = blankSeconds * 1e3;
        if (blankSeconds > 0) state.counters["print_to_blank_job"] = mean / blankSeconds;
      }
    }
    closeAllPlotWindows();
  }
  useTracePlotWindows(nullptr);
  SetPlotHost(nullptr);
  unsetenv("KSTV_PRINT_DIR");
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_PrintNinePlotWindows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
