// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// Page hit testing: a page of 10,000 objects (5,000 parts on a 100 x 50
// grid of places, 5,000 one-segment wires between them) asked 100,000 times
// what lies under a point, the points spread over the whole sheet by a
// fixed pseudo-random sequence (a quarter of them on a part, a quarter on a
// wire, the rest in between). Target: the 100,000 hit tests under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "schematic/objects/conn_point.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/wire.h"

namespace {

constexpr int kColumns = 100;
constexpr int kRows = 50;
constexpr int kPitchX = 80;  // a part 40 wide, then a 40 long wire
constexpr int kPitchY = 40;
constexpr int kHitTests = 100000;

struct Sheet {
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CSchPage> page;
  std::vector<CSchPoint> points;

  Sheet() : symbol(MakeTestSymbol("R", 'p', {}, CSchRect(0, 0, 40, 20))), page(std::make_unique<CSchPage>()) {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const int x = column * kPitchX, y = row * kPitchY;
        page->GetPartList()->AddTail(
            new CPartInstance("R", symbol.get(), "h", x, y, page->NextObjectId(), page.get()));
        auto* wire = new CWireSeg;
        wire->SetId(page->NextObjectId(), nullptr);
        const CSchPoint a(x + 40, y + 10);
        auto* s = new CWireConnPoint(&a);
        s->SetEnd(CSchPoint(x + 80, y + 10));
        wire->AddSegment(s);
        page->GetWireList()->AddTail(wire);
      }
    }
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    points.reserve(kHitTests);
    for (int i = 0; i < kHitTests; ++i) {
      const int x = next(kColumns) * kPitchX, y = next(kRows) * kPitchY;
      switch (i % 4) {
        case 0: points.emplace_back(x + 20, y + 10); break;           // on a part
        case 1: points.emplace_back(x + 60, y + 11); break;           // on a wire
        case 2: points.emplace_back(x + 60, y + 30); break;           // between rows
        default: points.emplace_back(next(kColumns * kPitchX), next(kRows * kPitchY)); break;
      }
    }
  }
};

void BM_HitTests(benchmark::State& state) {
  Sheet sheet;
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const CSchPoint& p : sheet.points)
      if (sheet.page->HitTest(p, nullptr)) ++hits;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  state.counters["objects"] = sheet.page->GetPartList()->GetCount() + sheet.page->GetWireList()->GetCount();
}
BENCHMARK(BM_HitTests)->Unit(benchmark::kMillisecond)->Iterations(1);

// The cost of a change: after each, the next hit test rebuilds the page's
// grid of object boxes. Compare with a plain walk of the lists, which the
// hit tests did before the grid.
void BM_HitTestAfterChange(benchmark::State& state) {
  Sheet sheet;
  std::size_t i = 0;
  for (auto _ : state) {
    sheet.page->ContentsChanged();
    benchmark::DoNotOptimize(sheet.page->HitTest(sheet.points[i++ % sheet.points.size()], nullptr));
  }
}
BENCHMARK(BM_HitTestAfterChange)->Unit(benchmark::kMillisecond);

void BM_HitTestPlainWalk(benchmark::State& state) {
  Sheet sheet;
  const int previous = CSchPage::SetHitIndexUse(0);
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(sheet.page->HitTest(sheet.points[i++ % sheet.points.size()], nullptr));
  CSchPage::SetHitIndexUse(previous);
}
BENCHMARK(BM_HitTestPlainWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
