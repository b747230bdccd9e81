// bench-libs: kstv_tivak_model
// The stimulus editor's digital stimuli at size.
// Seek and step over 1,000,000 transitions: one 16-bit stimulus holding
// 900,000 entries in its command list (assignments and INCR BY in turn)
// and 100 loops of 1,000 entries run twice each. A seek to the middle of
// its time range (target: under 50 ms; it walks the top-level list once)
// and a walk over every event from the start, 1,100,000 of them (target:
// under 0.5 s), as the waveform drawing does. The counters give the events
// reached and the stored transitions.
#include <benchmark/benchmark.h>

#include <memory>

#include "tivak/model/bus_value.h"
#include "tivak/model/stim_tree.h"

namespace {

constexpr int kWidth = 16;

stimTransition* Entry(int i) {
  auto* t = new stimTransition(kWidth, (i & 1) != 0 ? EK_INCR : EK_ASSIGN);
  t->delta = 1e-9;
  for (int b = 0; b < kWidth; ++b) t->value.set(b, static_cast<std::uint8_t>((i >> b) & 1));
  return t;
}

std::unique_ptr<stimBlock> MillionTransitions() {
  auto root = std::make_unique<stimBlock>(kWidth);
  int n = 0;
  for (int group = 0; group < 100; ++group) {
    for (int i = 0; i < 9000; ++i) root->insert(Entry(n++), nullptr);
    auto* loop = new stimRepeat(kWidth, 2);
    root->insert(loop, nullptr);
    for (int i = 0; i < 1000; ++i) loop->insert(Entry(n++), nullptr);
  }
  return root;
}

stimBlock& Tree() {
  static std::unique_ptr<stimBlock> tree = MillionTransitions();
  return *tree;
}

void BM_SeekToTheMiddle(benchmark::State& state) {
  stimBlock& root = Tree();
  const double middle = root.duration(0) / 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(root.seek(middle));
    benchmark::DoNotOptimize(root.curValue.get(0));
  }
  state.counters["transitions"] = root.transitions;
}
BENCHMARK(BM_SeekToTheMiddle)->Unit(benchmark::kMillisecond);

void BM_StepThroughEveryEvent(benchmark::State& state) {
  stimBlock& root = Tree();
  long events = 0;
  for (auto _ : state) {
    events = 0;
    root.seek(0);
    while (root.step() != EV_END) ++events;
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["transitions"] = root.transitions;
}
BENCHMARK(BM_StepThroughEveryEvent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
