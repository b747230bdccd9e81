// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// Schematic connectivity: 1,000 wires of 20 segments each (20,000 segments)
// with 2,000 two-pin parts whose first pins lie on the wires, half of them
// on a segment joint and half inside a segment. Every part's pins are
// connected to its wire (the pins inside a segment split it), then the
// middle segment of every wire is removed, which splits each wire in two.
// Target: connecting and removing together under 0.5 s.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {

constexpr int kWires = 1000;
constexpr int kSegmentsPerWire = 20;
constexpr int kStep = 10;

struct Sheet {
  CTestPage page;  // the sheet deletes its own objects
  std::unique_ptr<CSymbol> symbol;
  std::vector<CNetObject*> wires;
  std::vector<std::unique_ptr<CTestPart>> parts;
  std::vector<CConnPoint*> middles;
  std::vector<CConnPoint*> removed;

  Sheet() {
    symbol.reset(MakeTestSymbol("R", 'p', {}));
    AddTestPin(symbol.get(), "1", 0, 0);
    AddTestPin(symbol.get(), "2", 0, 5);
    for (int w = 0; w < kWires; ++w) {
      const int y = w * kStep;
      CWireSeg* wire = new CWireSeg;
      wire->SetId(page.NextObjectId(), nullptr);
      for (int k = 0; k < kSegmentsPerWire; ++k) {
        const CSchPoint a(k * kStep, y);
        CWireConnPoint* s = new CWireConnPoint(&a);
        s->SetEnd(CSchPoint((k + 1) * kStep, y));
        wire->AddSegment(s);
        if (k == kSegmentsPerWire / 2) middles.push_back(s);
      }
      wire->AttachToPage(&page, 0);
      wires.push_back(wire);
      // One part on the joint at x 50, one inside the segment at x 155.
      for (int x : {5 * kStep, 15 * kStep + kStep / 2}) {
        auto part = std::make_unique<CTestPart>("R", symbol.get());
        const int delta[2] = {x, y};
        part->Move(delta);
        part->UpdatePinPositions();
        parts.push_back(std::move(part));
      }
    }
  }
  ~Sheet() {
    for (CPtrDListNode* n = page.GetWireList()->GetHead(); n; n = n->next) delete static_cast<CNetObject*>(n->data);
    for (CConnPoint* s : removed) delete s;
    for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
  }
};

void BM_ConnectPinsThenRemoveWithSplits(benchmark::State& state) {
  int splits = 0, junctions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<Sheet>();
    state.ResumeTiming();
    junctions = 0;
    for (int w = 0; w < kWires; ++w) {
      for (int p = 0; p < 2; ++p) {
        CTestPart* part = sheet->parts[static_cast<std::size_t>(2 * w + p)].get();
        const int bits = sheet->wires[static_cast<std::size_t>(w)]->ConnectPins(
            part, part->GetPinTable()->GetRecords(), part->GetPinTable()->GetCount(), &sheet->page, nullptr);
        junctions += bits & 1;
      }
    }
    splits = 0;
    for (int w = 0; w < kWires; ++w) {
      CConnPoint* s = sheet->middles[static_cast<std::size_t>(w)];
      CNetObject* other = nullptr;
      sheet->wires[static_cast<std::size_t>(w)]->RemoveSegment(&sheet->page, s, nullptr, &other);
      sheet->removed.push_back(s);
      splits += other ? 1 : 0;
    }
    state.PauseTiming();
    sheet.reset();
    state.ResumeTiming();
  }
  state.counters["junctions"] = junctions;
  state.counters["splits"] = splits;
}
BENCHMARK(BM_ConnectPinsThenRemoveWithSplits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
