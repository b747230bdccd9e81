// bench-libs: kstv_tivak_view
// Dragging a transition of a large bus in the stimulus editor.
//
//   BM_TransitionDragMouseStep: a bus of 100,000 eight-bit transitions 10 ns
//   apart; the middle one pressed (its drag limits between its
//   neighbours) and then one mouse step of the drag: the pointer's column
//   snapped to the time grid and held to the limits. Reported: us per
//   step beside "budget_us". Budget: under 1000 us (a step must keep up
//   with the mouse). Measured here: about 0.03 us; the step does not
//   walk the bus.
//
//   BM_TransitionDragRelease: the release of that drag: the transition
//   moved a grid step and back, the later transitions keeping their
//   times (the times after it chained again). Reported: ms per release
//   beside "budget_ms". Budget: under 16 ms (one screen refresh).
//   Measured here: about 0.2 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "tivak/model/stim_tree.h"
#include "tivak/view/snapping.h"
#include "tivak/view/transition_tool.h"

namespace {

constexpr int kTransitions = 100000;

struct Bus {
  stimBlock root{8};
  std::vector<stimTransition*> t;
  Bus() {
    t.reserve(kTransitions);
    for (int i = 0; i < kTransitions; ++i) {
      auto* e = new stimTransition(8);
      e->delta = 10e-9;
      root.insert(e, nullptr);
      t.push_back(e);
    }
  }
};

// The window shows 200 ns around the middle transition over 800 columns,
// with a 1 ns resolution.
stimSnapAxis MiddleAxis(const Bus& b) {
  double mid = b.t[kTransitions / 2]->absTime();
  return computeSnapAxis(mid - 100e-9, mid + 100e-9, 0, 800, 1e-9, 1);
}

void BM_TransitionDragMouseStep(benchmark::State& state) {
  Bus bus;
  stimSnapAxis axis = MiddleAxis(bus);
  int low = 0, high = 0;
  if (!transitionDragLimits(axis, bus.t[kTransitions / 2], false, &low, &high)) {
    state.SkipWithError("no room to drag");
    return;
  }
  int pointer = 0;
  for (auto _ : state) {
    double t = 0;
    benchmark::DoNotOptimize(snapDrag(axis, pointer, low, high, &t));
    benchmark::DoNotOptimize(t);
    pointer = (pointer + 7) % 800;
  }
  state.counters["budget_us"] = 1000;
}
BENCHMARK(BM_TransitionDragMouseStep)->Unit(benchmark::kMicrosecond);

void BM_TransitionDragRelease(benchmark::State& state) {
  Bus bus;
  stimSnapAxis axis = MiddleAxis(bus);
  stimTransition* t = bus.t[kTransitions / 2];
  const double home = t->absTime();
  double sign = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(moveTransitionTo(axis, t, home + sign * 3e-9, false));
    sign = -sign;
  }
  state.counters["budget_ms"] = 16;
}
BENCHMARK(BM_TransitionDragRelease)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
