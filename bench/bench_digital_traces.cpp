// Evaluating a digital bus trace over many events: the 32-bit sum
// {A[31:0]} + {B[31:0]} of 64 signals that change 100,000 times in all (one
// signal at each time step), through the viewer's own signal table. Target:
// under 1 s an evaluation. Also reports the entries the trace gets.
// bench-libs: kstv_zovad
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
