// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// Joining one wire into a big net: a comb of 10,000 segments (a spine of
// 5,000 pieces along y = 0 with a tooth down from every joint, a junction at
// each), and a one-segment wire whose end lands in the middle of a spine
// piece, joined into the comb: the piece splits and a junction is made.
// Each join lands on a different piece, so the comb grows by two segments a
// join and stays at about 10,000.
// Target: one join under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/ptrlist.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {

constexpr int kPieces = 5000;
constexpr int kStep = 20;

CWireConnPoint* Segment(CSchPage* page, int x1, int y1, int x2, int y2) {
  const CSchPoint a(x1, y1);
  auto* s = new CWireConnPoint(&a);
  s->SetEnd(CSchPoint(x2, y2));
  s->SetId(page->NextObjectId(), nullptr);
  return s;
}

struct Comb {
  CSchPage page;  // deletes what it holds
  CPtrDList changed;
  CWireSeg* comb = nullptr;

  Comb() {
    comb = new CWireSeg;
    comb->SetId(page.NextObjectId(), nullptr);
    for (int k = 0; k < kPieces; ++k) {
      comb->AddSegment(Segment(&page, k * kStep, 0, (k + 1) * kStep, 0));
      comb->AddSegment(Segment(&page, (k + 1) * kStep, 0, (k + 1) * kStep, kStep));
    }
    page.AddWire(comb);
    for (int k = 1; k < kPieces; ++k) comb->AddJunctionAt(CSchPoint(k * kStep, 0), &page);
  }
  ~Comb() {
    for (CPtrDListNode* n = changed.GetHead(); n; n = n->next) {
      auto* s = static_cast<CConnPoint*>(n->data);
      if (!s->GetNet()) delete s;
    }
  }
};

void BM_JoinWireIntoBigNet(benchmark::State& state) {
  auto comb = std::make_unique<Comb>();
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (k == kPieces) {
      comb = std::make_unique<Comb>();
      k = 0;
    }
    auto* wire = new CWireSeg;
    wire->SetId(comb->page.NextObjectId(), nullptr);
    const int x = k * kStep + kStep / 2;
    wire->AddSegment(Segment(&comb->page, x, -kStep, x, 0));
    ++k;
    state.ResumeTiming();
    comb->comb->Merge(&comb->page, wire, &comb->changed);
    state.PauseTiming();
    delete wire;
    state.ResumeTiming();
  }
  state.counters["segments"] = comb->comb->GetSegments()->GetCount();
}
BENCHMARK(BM_JoinWireIntoBigNet)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
