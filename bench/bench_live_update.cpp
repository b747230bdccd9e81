// bench-libs: kstv_bench_support kstv_zovad kstv_display
// One live-update step as the viewer takes it while the simulator writes:
// a transient file of 50 node voltages followed live with one trace per
// voltage, the simulator saves 5,000 more rows, and the step reads them and
// grows the 50 traces (TracesExtend). The file holds 5,000, 50,000 or
// 200,000 rows before the step, so that the three times show whether a
// step stays flat as the file grows. Target: under 10 ms a step at every
// size. BM_LiveUpdateFirstStep times the first step after the open apart:
// it also makes the room the later steps grow into.
//
// The files are written once per size by the simulator's writer; before
// each step (outside the timing) the document is opened afresh on the
// shorter file and the longer one is put in its place.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/support/transient_data_file.h"
#include "platform/display/display.h"
#include "plot/model/plot_records.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/trace_extend.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/variable_tables.h"

namespace {

constexpr int kTraces = 50;
constexpr int kStepRows = 5000;

struct Folder {
  std::string dir;
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-bench-live-XXXXXX";
    if (!mkdtemp(dir.data())) dir.clear();
    setenv("KSTV_DESKTOP", (dir + "/desktop").c_str(), 1);  // no hub: the file is granted at once
    setenv("KSTV_DISPLAY", "headless", 1);
    kstv::display::StartDisplay();
    SetPlotHost(&host);
  }
  ~Folder() {
    SetPlotHost(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  ViewerPlotHost host;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

// A document following the file with one trace per voltage.
struct Followed {
  DUzavuZer doc;
  PlotWindowData data;
  CursorState cursors;
  Plot* plot = nullptr;

  explicit Followed(const std::string& path) {
    doc.openedForOptimizer = true;
    if (!doc.OpenDataFile(path.c_str()) || doc.dataFiles.empty()) return;
    doc.dataFiles[0]->autoUpdate = 50;  // as the simulator still writes it
    SetCurrentDocument(&doc);
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    plot = PlotWindowAttachData(doc, 0, false);
    for (int v = 1; plot && v <= kTraces; ++v) {
      const std::string text = "V(" + std::to_string(v) + ")";
      if (TraceAdd(0, text.c_str(), 0, 0, 0) != 0) plot = nullptr;
    }
  }
  ~Followed() {
    if (plot) PlotFree(plot);
    data.plots[0] = nullptr;
    data.plotCount = 0;
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    SetCurrentDocument(nullptr);
    // The file's record goes with its document, as when the window closes:
    // a later step that opens a file of the same name reads it afresh.
    VariableTablesRelease(doc);
    for (DataFileEntry* e : doc.dataFiles)
      if (--e->referenceCount <= 0) DataFileEntryFree(e, false);
    doc.dataFiles.clear();
  }
};

// The step timed: the first after the open (1) or the next one (2).
void LiveUpdateStep(benchmark::State& state, int timedStep) {
  Folder& folder = TheFolder();
  const int rows = static_cast<int>(state.range(0));
  const std::string shorter = folder.dir + "/shorter.dat", middle = folder.dir + "/middle.dat",
                    longer = folder.dir + "/longer.dat";
  int step = 0;
  // One run's end time in all three, as the simulator writes it from the
  // start: the rows already there keep their places while the file grows.
  const double end = (rows + 2 * kStepRows) * 1e-9;
  if (folder.dir.empty() || WriteBenchTransient(shorter, kTraces, rows, end) <= 0 ||
      WriteBenchTransient(middle, kTraces, rows + kStepRows, end) <= 0 ||
      WriteBenchTransient(longer, kTraces, rows + 2 * kStepRows, end) <= 0) {
    state.SkipWithError("the data files could not be written");
    return;
  }
  namespace fs = std::filesystem;
  for (auto _ : state) {
    state.PauseTiming();
    // A file of its own for every step: the viewer keeps what it learnt of
    // a file by its name.
    const std::string path = folder.dir + "/run" + std::to_string(++step) + ".dat";
    fs::copy_file(shorter, path, fs::copy_options::overwrite_existing);
    auto followed = std::make_unique<Followed>(path);
    if (!followed->plot || followed->plot->yAxes[0]->traceCount != kTraces) {
      state.SkipWithError("the traces could not be made over the data file");
      break;
    }
    // The first step after opening also makes room to grow into; the step
    // timed is that one or the next, as the steps of a running simulation
    // are.
    fs::copy_file(middle, path, fs::copy_options::overwrite_existing);
    if (timedStep == 1) state.ResumeTiming();
    const int first = TracesExtend(path.c_str());
    if (timedStep == 1) state.PauseTiming();
    if (first < 0) {
      state.SkipWithError("the first step failed");
      break;
    }
    fs::copy_file(longer, path, fs::copy_options::overwrite_existing);
    if (timedStep == 2) state.ResumeTiming();
    const int result = TracesExtend(path.c_str());
    if (timedStep == 2) state.PauseTiming();
    const PlotTrace* last = followed->plot->yAxes[0]->traces[kTraces - 1];
    if (result < 0 || last->pointCount != rows + 2 * kStepRows) {
      state.SkipWithError("the step did not grow the traces");
      break;
    }
    followed.reset();
    fs::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kStepRows * kTraces);
}
void BM_LiveUpdateStep(benchmark::State& state) { LiveUpdateStep(state, 2); }
void BM_LiveUpdateFirstStep(benchmark::State& state) { LiveUpdateStep(state, 1); }
BENCHMARK(BM_LiveUpdateStep)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LiveUpdateFirstStep)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
