// bench-libs: kstv_schematic_standins kstv_schematic_objects
// Page connectivity: a page of 1,000 buses labelled D[0-7], each tapped by
// 10 wires labelled D0 .. D7 (10,000 wires, each tied to its bus by a
// junction). One pass of the page's connectivity checks, then 100 new wires
// each bridging two taps of a bus and 100 unlabelled bus segments each
// bridging the ends of two buses, every one merged into what it touches.
// A merge walks every wire (bus) of the page, so each costs in proportion
// to the page: BM_OneMerge shows one wire merge on the full page.
// Target: the checks and the merges together under 200 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {

constexpr int kBuses = 1000;
constexpr int kTapsPerBus = 10;
constexpr int kRow = 40;     // buses lie kRow apart
constexpr int kSpacing = 100;  // taps lie kSpacing apart along a bus

template <class Net, class Segment>
Net* MakeNet(CSchPage* page, int x1, int y1, int x2, int y2, const char* label) {
  Net* net = new Net;
  net->SetId(page->NextObjectId(), nullptr);
  const CSchPoint a(x1, y1);
  Segment* s = new Segment(&a);
  s->SetEnd(CSchPoint(x2, y2));
  s->SetId(page->NextObjectId(), nullptr);
  if (label) Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
  net->AddSegment(s);
  return net;
}

constexpr int kBridgeEvery = 10;  // a wire and a bus bridge at every tenth bus

struct Sheet {
  CSchPage page;  // deletes what it holds
  CPtrDList edits;
  std::vector<CNetObject*> bridges;
  std::vector<CNetObject*> busBridges;

  Sheet() {
    for (int b = 0; b < kBuses; ++b) {
      const int y = b * kRow;
      CNetObject* bus = MakeNet<CBusSeg, CNamedConnPoint>(&page, 0, y, kSpacing * kTapsPerBus, y, "D[0-7]");
      page.AddBus(bus);
      for (int t = 0; t < kTapsPerBus; ++t) {
        const int x = kSpacing / 2 + t * kSpacing;
        const std::string name = "D" + std::to_string(t % 8);
        CNetObject* wire = MakeNet<CWireSeg, CWireConnPoint>(&page, x, y, x, y + kRow / 2, name.c_str());
        page.AddWire(wire);
        CJunction* j = new CJunction;
        j->SetPosition(CSchPoint(x, y));
        j->SetEnd(0, wire, -1, -1);
        j->SetEnd(1, bus, -1, t % 8);
        wire->AddConnection(j);
        bus->AddConnection(j);
        page.AddJunction(j);
      }
      if (b % kBridgeEvery || b + 1 == kBuses) continue;
      // Bridges the ends of the first two taps, and this bus's end with the
      // next bus's.
      bridges.push_back(MakeNet<CWireSeg, CWireConnPoint>(&page, kSpacing / 2, y + kRow / 2, kSpacing / 2 + kSpacing,
                                                          y + kRow / 2, nullptr));
      const int end = kSpacing * kTapsPerBus;
      busBridges.push_back(MakeNet<CBusSeg, CNamedConnPoint>(&page, end, y, end, y + kRow, nullptr));
    }
  }
  ~Sheet() {
    for (CPtrDListNode* n = edits.GetHead(); n; n = n->next) {
      CConnPoint* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data));
      if (!s || !s->GetNet()) delete static_cast<CSchObject*>(n->data);
    }
  }
};

void BM_ChecksAndMerges(benchmark::State& state) {
  int result = 0, merged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<Sheet>();
    state.ResumeTiming();
    result = sheet->page.CheckConnectivity();
    merged = 0;
    for (CNetObject* bridge : sheet->bridges) {
      sheet->page.AddWire(bridge);
      if (sheet->page.MergeWires(bridge, &sheet->edits)) ++merged;
    }
    for (CNetObject* bridge : sheet->busBridges) {
      sheet->page.AddBus(bridge);
      if (sheet->page.MergeBuses(bridge, &sheet->edits)) ++merged;
    }
    state.PauseTiming();
    sheet.reset();
    state.ResumeTiming();
  }
  state.counters["result"] = result;
  state.counters["merged"] = merged;
}
BENCHMARK(BM_ChecksAndMerges)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChecksOnly(benchmark::State& state) {
  auto sheet = std::make_unique<Sheet>();
  for (auto _ : state) benchmark::DoNotOptimize(sheet->page.CheckConnectivity());
}
BENCHMARK(BM_ChecksOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneMerge(benchmark::State& state) {
  auto sheet = std::make_unique<Sheet>();
  std::size_t i = 0;
  for (auto _ : state) {
    if (i == sheet->bridges.size()) {
      state.PauseTiming();
      sheet = std::make_unique<Sheet>();
      i = 0;
      state.ResumeTiming();
    }
    CNetObject* bridge = sheet->bridges[i++];
    sheet->page.AddWire(bridge);
    benchmark::DoNotOptimize(sheet->page.MergeWires(bridge, &sheet->edits));
  }
}
BENCHMARK(BM_OneMerge)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
