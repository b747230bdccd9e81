// Evaluating a digital bus trace over many events: the 32-bit sum
// {A[31:0]} + {B[31:0]} of 64 signals that change 100,000 times in all (one
// signal at each time step), through the viewer's own signal table. Target:
// under 1 s an evaluation. Also reports the entries the trace gets.
//
// Drawing the digital part of a full-width plot: 100 rows (50 single-bit
// traces and 50 8-bit buses) of 10,000 events each, 1,000,000 events in
// all, over a 1920-pixel window, names and waveforms. Target: under 50 ms a
// redraw. Also reports the rows drawn and the line calls of one redraw.
// bench-libs: kstv_bench_plot_support
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/support/plot_bench_window.h"
#include "platform/window/window.h"
#include "plot/model/axis_layout.h"
#include "plot/model/display_options.h"
#include "plot/model/digital_rows.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/digital_drawing.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"

#include "plot/model/digital_definition.h"
#include "plot/model/digital_evaluate.h"
#include "plot/model/digital_trace.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/data_file_entry.h"

namespace {

constexpr int kSignals = 64;
constexpr int kChanges = 100000;

// One digital section of 64 signals A0..A31, B0..B31, each starting at 0
// at time 0, then one random signal toggling at each time 1, 2, ...
struct Scene {
  ViewerPlotHost host;
  DUzavuZer doc;
  DataSection section;
  DigitalTrace* trace = nullptr;

  Scene() {
    SetPlotHost(&host);
    section.dataType = kDataDigital;
    section.digitalColumns = kSignals;
    section.digitalNames.resize(kSignals);
    section.digitalEvents.resize(kSignals);
    for (int i = 0; i < kSignals; ++i) {
      section.digitalNames[static_cast<std::size_t>(i)] = {(i < 32 ? "A" : "B") + std::to_string(i % 32)};
      section.digitalEvents[static_cast<std::size_t>(i)].AppendChange(0.0, 1, 0, 0);
      doc.digitalTable.push_back(DigitalVariable{&section.digitalNames[static_cast<std::size_t>(i)], 0, i});
    }
    std::mt19937 random(12345);
    std::vector<int> level(kSignals, 0);
    for (int t = 1; t <= kChanges; ++t) {
      const int s = static_cast<int>(random() % kSignals);
      level[static_cast<std::size_t>(s)] ^= 1;
      section.digitalEvents[static_cast<std::size_t>(s)].AppendChange(t * 1e-9, 1, level[static_cast<std::size_t>(s)], 0);
    }
    doc.sections.push_back(&section);
    SetCurrentDocument(&doc);
    std::vector<DigitalTrace*> made;
    int count = 0;
    DefineDigitalTraces("{A[31:0]} + {B[31:0]};SUM;x", &count, &made);
    if (count == 1) trace = made[0];
  }
  ~Scene() {
    DigitalTraceDelete(&trace);
    doc.sections.clear();
    SetCurrentDocument(nullptr);
    SetPlotHost(nullptr);
  }
};

void BM_BusSumOf64Signals(benchmark::State& state) {
  Scene scene;
  if (!scene.trace) {
    state.SkipWithError("the definition was not accepted");
    return;
  }
  for (auto _ : state) {
    if (DigitalTraceEvaluate(scene.trace) != 0) state.SkipWithError("evaluation failed");
    benchmark::DoNotOptimize(scene.trace->eventCount);
  }
  state.counters["entries"] = scene.trace->eventCount;
  state.counters["width"] = scene.trace->width;
}
BENCHMARK(BM_BusSumOf64Signals)->Unit(benchmark::kMillisecond);

constexpr int kWidth = 1920;
constexpr int kHeight = 2000;  // room for 100 rows of the plot font
constexpr int kRows = 100;
constexpr int kEventsPerRow = 10000;

// A trace of kEventsPerRow events at random times over 0..1: single-bit
// traces toggle between 0 and 1 with an X or a Z now and then, buses count
// with an X now and then; the last event repeats the last value at time 1.
DigitalTrace* RowTrace(int index, std::mt19937& random) {
  auto* t = static_cast<DigitalTrace*>(std::calloc(1, sizeof(DigitalTrace)));
  const bool bus = index % 2 == 1;
  t->kind = bus ? 1 : 0;
  t->width = bus ? 8 : 0;
  t->height = 1;
  t->displayName = PlotStrDup(("ROW" + std::to_string(index)).c_str());
  std::vector<double> times(kEventsPerRow - 1);
  std::uniform_real_distribution<double> when(0, 1);
  for (double& v : times) v = when(random);
  std::sort(times.begin(), times.end());
  times[0] = 0;
  times.push_back(1);
  DigitalEventBlock* last = nullptr;
  for (int i = 0; i < kEventsPerRow; ++i) {
    if (i % kDigitalEventsPerBlock == 0) {
      auto* b = static_cast<DigitalEventBlock*>(std::calloc(1, sizeof(DigitalEventBlock)));
      b->prev = last;
      (last ? last->next : t->firstBlock) = b;
      last = b;
    }
    DigitalEvent& e = last->entries[i % kDigitalEventsPerBlock];
    const int n = i == kEventsPerRow - 1 ? i - 1 : i;
    e.time = times[static_cast<std::size_t>(i)];
    const bool odd = n % 97 == 13;
    if (bus) {
      e.level = static_cast<std::uint32_t>(n) & 0xFF;
      e.nonBinary = e.xOrZ = odd ? 1u : 0u;
    } else {
      e.state = odd ? (n % 2 ? 2 : 5) : n % 2;
    }
  }
  t->eventCount = kEventsPerRow;
  return t;
}

// A digital-only plot over the whole window with the 100 rows.
struct RowScene : BenchPlotWindow {
  RowScene() : BenchPlotWindow("BenchDigitalRows", kWidth, kHeight) {
    data.maxDigitalTraces = kRows;
    auto* x = new PlotAxis(nullptr);
    x->rangeMode = kRangeAuto;
    PlotTrace* time = TraceNew();
    time->kind = 1;
    time->text = PlotStrDup("Time");
    time->pointCount = 2;
    time->values = static_cast<double*>(PlotAlloc(2 * sizeof(double)));
    time->values.Doubles()[0] = 0;
    time->values.Doubles()[1] = 1;
    data.plotCount = 1;
    data.plots[0] = PlotCreate(x, time, kPlotDigitalOnly, 1, 0, "bench", 0);
    if (!data.plots[0]) return;
    Plot& p = *data.plots[0];
    std::mt19937 random(2024);
    for (int i = 0; i < kRows; ++i) p.digital->traces[i] = RowTrace(i, random);
    p.digital->traceCount = kRows;
    DigitalAreaRenumber(0);
    PlotWindowLayout();
    PlotComputeAxisLayout(p.xAxis, &p.xVariable, p.xVariable, 0);
    PlotWindowLayout();
    p.xAxis->worldStart = 0;
    p.xAxis->worldEnd = 1;
    DigitalRowMetricsInit();
    DigitalAreaLayout(*p.digital, p, data.device->charHeight);
  }
  // Rows shown from the top.
  int RowsShown() const {
    const DigitalArea& area = *data.plots[0]->digital;
    int y = 0, shown = 0;
    while (shown < area.traceCount && DigitalTraceY(area, shown, &y) == 0) ++shown;
    return shown;
  }
};

RowScene& TheRowScene() {
  static RowScene s;
  return s;
}

void BM_HundredRowsOfAMillionEvents(benchmark::State& state) {
  RowScene& s = TheRowScene();
  if (!s.data.plots[0]) {
    state.SkipWithError("the plot window could not be made");
    return;
  }
  const int rows = s.RowsShown();
  if (rows < kRows) state.SkipWithError("not every row fits the window");
  PlotCanvas& c = s.canvas();
  c.BeginPaint(nullptr);
  for (auto _ : state) DigitalPartDraw(0);
  c.EndPaint(0);
  state.SetItemsProcessed(state.iterations() * kRows * kEventsPerRow);
  state.counters["rows"] = rows;

  CountingCanvas counting(s.hwnd, s.options->screen);
  PlotWindow& w = *s.data.plots[0]->window;
  PlotCanvas* screen = w.canvas;
  w.canvas = &counting;
  DigitalPartDraw(0);
  w.canvas = screen;
  state.counters["lines"] = static_cast<double>(counting.lines);
}
BENCHMARK(BM_HundredRowsOfAMillionEvents)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunPlotBenchmarks(argc, argv, "kstv-bench-digital", [] { return true; });
}
