// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// A rubber-band drag of 200 selected parts with 1,000 attached wires: each
// moved part has five pins on its right side, each joined by a horizontal
// wire to a pin of a part that stays, so every wire becomes a dog-leg.
// Targets: Begin under 50 ms; one mouse step (erase, move, new
// connections, draw) under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "schematic/sheets/wire.h"
#include "schematic/view/rubber_band_drag.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {

constexpr int kParts = 200;
constexpr int kPins = 5;

struct Objects {
  std::vector<std::unique_ptr<CWireConnPoint>> owners;
  std::vector<std::unique_ptr<CWireSeg>> nets;
  CSchObject* Owner(int selected) {
    owners.push_back(std::make_unique<CWireConnPoint>());
    owners.back()->SetSelectionState(selected);
    return owners.back().get();
  }
};

// Parts in 20 columns of 10, each with its partner 100 to the right.
void Fill(CRubberBandDrag* drag, Objects* o) {
  for (int i = 0; i < kParts; ++i) {
    const int x = 100 + (i % 20) * 300, y = 100 + (i / 20) * 100;
    CSchObject* moved = o->Owner(1);
    CSchObject* fixed = o->Owner(0);
    drag->AddTracker(new CBodyTracker(CSchRect(x - 40, y, x, y + 60), moved));
    drag->AddTracker(new CBodyTracker(CSchRect(x + 100, y, x + 140, y + 60), fixed));
    for (int k = 0; k < kPins; ++k) {
      const CSchPoint a(x, y + 10 + 10 * k), b(x + 100, y + 10 + 10 * k);
      drag->AddTracker(new CPinTracker(a, moved, k, 1));
      drag->AddTracker(new CPinTracker(b, fixed, k, 1));
      o->nets.push_back(std::make_unique<CWireSeg>());
      drag->AddTracker(new CWireTracker(a, b, o->Owner(0), o->nets.back().get(), nullptr));
    }
  }
}

void BM_Begin(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Objects o;
    auto drag = std::make_unique<CRubberBandDrag>(1, 1, 10);
    Fill(drag.get(), &o);
    state.ResumeTiming();
    drag->Begin(CSchPoint(0, 0), nullptr);
    state.PauseTiming();
    drag.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Begin)->Unit(benchmark::kMillisecond);

void BM_MouseStep(benchmark::State& state) {
  Objects o;
  CRubberBandDrag drag(1, 1, 10);
  Fill(&drag, &o);
  drag.Begin(CSchPoint(0, 0), nullptr);
  int step = 0;
  for (auto _ : state) {
    ++step;
    drag.MoveTo(nullptr, CSchPoint(0, 10 * (step % 4 + 1)));
  }
}
BENCHMARK(BM_MouseStep)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
