// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// Page connectivity on a page of 1,000 buses labelled D[0-7], each tapped by
// 10 wires labelled D0 .. D7 (10,000 wires, each tied to its bus by a
// junction).
// BM_ChecksAndMerges draws that page piece by piece: each bus as two halves
// and each wire as two pieces, every piece merged with what it touches as it
// is placed (11,000 merges, the second piece joining the first), then ties
// the taps to their buses, merges 100 wires each bridging two taps of a bus
// and 100 unlabelled bus segments each bridging the ends of two buses, and
// runs the page's connectivity checks once. Target: under 200 ms.
// The merges find what touches a net through the page's index of net boxes;
// index:0 runs them walking the whole wire or bus list instead, so each
// merge costs in proportion to the page.
// BM_ChecksOnly runs the checks on the finished page; BM_OneMerge shows one
// wire merge on the full page, once the index is laid out.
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

// Ties a tap wire to its bus where it starts.
void Tie(CSchPage* page, CNetObject* wire, CNetObject* bus, int x, int y, int signal) {
  CJunction* j = new CJunction;
  j->SetPosition(CSchPoint(x, y));
  j->SetEnd(0, wire, -1, -1);
  j->SetEnd(1, bus, -1, signal);
  wire->AddConnection(j);
  bus->AddConnection(j);
  page->AddJunction(j);
}

// The pieces of one bus and its taps as they are drawn: the first piece of
// each carries the label.
struct BusPieces {
  int y = 0;
  CNetObject* halves[2] = {};
  std::vector<CNetObject*> taps[2];
};

struct Sheet {
  CSchPage page;  // deletes what it holds
  CPtrDList edits;
  std::vector<BusPieces> pieces;  // drawn: placed by Draw
  std::vector<CNetObject*> bridges;
  std::vector<CNetObject*> busBridges;
  int merged = 0;

  // drawn: the nets are made in pieces for Draw to place and merge; else
  // the page holds them already merged and tied, as read from a file.
  explicit Sheet(bool drawn) {
    const int length = kSpacing * kTapsPerBus;
    for (int b = 0; b < kBuses; ++b) {
      const int y = b * kRow;
      BusPieces p;
      p.y = y;
      if (drawn) {
        p.halves[0] = MakeNet<CBusSeg, CNamedConnPoint>(&page, 0, y, length / 2, y, "D[0-7]");
        p.halves[1] = MakeNet<CBusSeg, CNamedConnPoint>(&page, length / 2, y, length, y, nullptr);
      } else {
        p.halves[0] = MakeNet<CBusSeg, CNamedConnPoint>(&page, 0, y, length, y, "D[0-7]");
        page.AddBus(p.halves[0]);
      }
      for (int t = 0; t < kTapsPerBus; ++t) {
        const int x = kSpacing / 2 + t * kSpacing;
        const std::string name = "D" + std::to_string(t % 8);
        if (drawn) {
          p.taps[0].push_back(MakeNet<CWireSeg, CWireConnPoint>(&page, x, y, x, y + kRow / 4, name.c_str()));
          p.taps[1].push_back(MakeNet<CWireSeg, CWireConnPoint>(&page, x, y + kRow / 4, x, y + kRow / 2, nullptr));
        } else {
          CNetObject* wire = MakeNet<CWireSeg, CWireConnPoint>(&page, x, y, x, y + kRow / 2, name.c_str());
          page.AddWire(wire);
          Tie(&page, wire, p.halves[0], x, y, t % 8);
        }
      }
      if (drawn) pieces.push_back(std::move(p));
      if (b % kBridgeEvery || b + 1 == kBuses) continue;
      // Bridges the ends of the first two taps, and this bus's end with the
      // next bus's.
      bridges.push_back(MakeNet<CWireSeg, CWireConnPoint>(&page, kSpacing / 2, y + kRow / 2, kSpacing / 2 + kSpacing,
                                                          y + kRow / 2, nullptr));
      busBridges.push_back(MakeNet<CBusSeg, CNamedConnPoint>(&page, length, y, length, y + kRow, nullptr));
    }
  }
  ~Sheet() {
    for (CPtrDListNode* n = edits.GetHead(); n; n = n->next) {
      CConnPoint* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data));
      if (!s || !s->GetNet()) delete static_cast<CSchObject*>(n->data);
    }
  }

  // Places net and merges it with what it touches: the net it is part of.
  CNetObject* Place(CNetObject* net, bool bus) {
    CNetObject* result = nullptr;
    if (bus) {
      page.AddBus(net);
      result = page.MergeBuses(net, &edits);
    } else {
      page.AddWire(net);
      result = page.MergeWires(net, &edits);
    }
    if (result) ++merged;
    return result ? result : net;
  }

  // Every piece placed and merged, the taps tied to their buses.
  void Draw() {
    for (BusPieces& p : pieces) {
      Place(p.halves[0], true);
      CNetObject* bus = Place(p.halves[1], true);
      for (int t = 0; t < kTapsPerBus; ++t) {
        const std::size_t i = static_cast<std::size_t>(t);
        Place(p.taps[0][i], false);
        CNetObject* wire = Place(p.taps[1][i], false);
        Tie(&page, wire, bus, kSpacing / 2 + t * kSpacing, p.y, t % 8);
      }
    }
  }

  void MergeBridges() {
    for (CNetObject* bridge : bridges) Place(bridge, false);
    for (CNetObject* bridge : busBridges) Place(bridge, true);
  }
};

// Switches the merges' box index on or off for one benchmark.
class IndexUse {
 public:
  explicit IndexUse(benchmark::State& state)
      : m_previous(CSchPage::SetNetBoxIndexUse(static_cast<int>(state.range(0)))) {}
  ~IndexUse() { CSchPage::SetNetBoxIndexUse(m_previous); }
  IndexUse(const IndexUse&) = delete;
  IndexUse& operator=(const IndexUse&) = delete;

 private:
  int m_previous;
};

void BM_ChecksAndMerges(benchmark::State& state) {
  IndexUse use(state);
  int result = 0, merged = 0, wires = 0, buses = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<Sheet>(true);
    state.ResumeTiming();
    sheet->Draw();
    sheet->MergeBridges();
    result = sheet->page.CheckConnectivity();
    state.PauseTiming();
    merged = sheet->merged;
    wires = sheet->page.GetWireList()->GetCount();
    buses = sheet->page.GetBusList()->GetCount();
    sheet.reset();
    state.ResumeTiming();
  }
  state.counters["result"] = result;
  state.counters["merged"] = merged;
  state.counters["wires"] = wires;
  state.counters["buses"] = buses;
}
BENCHMARK(BM_ChecksAndMerges)->ArgName("index")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChecksOnly(benchmark::State& state) {
  auto sheet = std::make_unique<Sheet>(false);
  for (auto _ : state) benchmark::DoNotOptimize(sheet->page.CheckConnectivity());
}
BENCHMARK(BM_ChecksOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// A page's first merge lays out its index: a merge of a tap, which touches
// no other wire, does that before the timing.
std::unique_ptr<Sheet> MergedSheet() {
  auto sheet = std::make_unique<Sheet>(false);
  CPageObjList* wires = sheet->page.GetWireList();
  sheet->page.MergeWires(static_cast<CNetObject*>(wires->GetHead()->data), &sheet->edits);
  return sheet;
}

void BM_OneMerge(benchmark::State& state) {
  IndexUse use(state);
  auto sheet = MergedSheet();
  std::size_t i = 0;
  for (auto _ : state) {
    if (i == sheet->bridges.size()) {
      state.PauseTiming();
      sheet = MergedSheet();
      i = 0;
      state.ResumeTiming();
    }
    CNetObject* bridge = sheet->bridges[i++];
    sheet->page.AddWire(bridge);
    benchmark::DoNotOptimize(sheet->page.MergeWires(bridge, &sheet->edits));
  }
}
BENCHMARK(BM_OneMerge)->ArgName("index")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
