// bench-libs: kstv_board_model
// How fast a board's nets learn what is joined, against the editor's
// budgets (each case prints its time per run "ms" beside "budget_ms"):
// - one net of some 5,000 segments: its nodes numbered and its connection sets
//   built by a first query (budget 50 ms);
// - the rats of a net of 2,000 pins optimised into their shortest tree
//   (budget 0.1 s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net_connectivity.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "bench/support/listed_net.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PrintTime(benchmark::State& state, double totalMs, int runs, double budgetMs) {
  state.counters["ms"] = runs > 0 ? totalMs / runs : 0;
  state.counters["budget_ms"] = budgetMs;
}

// A serpentine net: 50 rows of 100 segments 0.02 long, the rows taking the
// top and the bottom layer in turn, a via at each row's end carrying the
// path down to the next row (5,049 segments in all). A pin sits at the
// start of the middle segment of every ten of a row (none on a via), and a
// connection joins each pin to the next one along the path, so every
// connection is routed.
constexpr int kRows = 50;
constexpr int kSegmentsPerRow = 100;
constexpr int kPinEvery = 10;
constexpr double kLength = 0.02;
constexpr double kRowGap = 0.05;

class Serpentine : public ListedNet {
 public:
  Serpentine() : m_table(0, 1) {
    PCBLayer* layers[2] = {m_table.FindByName("Component", 0), m_table.FindByName("Solder", 0)};
    layers[0]->SetOrder(1);
    layers[1]->SetOrder(2);
    std::int32_t nextPin = 1;
    const PCBNetTerminal* previous = nullptr;
    for (int row = 0; row < kRows; ++row) {
      PCBLayer* layer = layers[row % 2];
      const double y = row * kRowGap;
      // Even rows run to the right, odd rows back to the left.
      const double direction = row % 2 == 0 ? 1.0 : -1.0;
      const double start = row % 2 == 0 ? 0.0 : kSegmentsPerRow * kLength;
      for (int i = 0; i < kSegmentsPerRow; ++i) {
        const double x = start + direction * i * kLength;
        segments.AddOwned(new PCBSegment(x, y, x + direction * kLength, y, 0.008, 0, layer));
        if (i % kPinEvery != kPinEvery / 2) continue;
        auto pin = std::make_unique<PCBNetTerminal>(x, y, 0, "1", layer, layer, nextPin++, 0.0);
        if (previous != nullptr)
          connections.AddOwned(new PCBConnection(previous->GetX(), previous->GetY(), 1, previous->GetId(), x, y, 1,
                                                 pin->GetId(), nullptr));
        previous = pin.get();
        terminals.push_back(std::move(pin));
      }
      if (row + 1 == kRows) break;
      // The row's end goes down to the next row's start on the other layer.
      const double end = start + direction * kSegmentsPerRow * kLength;
      segments.AddOwned(new PCBSegment(end, y, end, y + kRowGap, 0.008, 0, layer));
      vias.AddOwned(new PCBVia(end, y + kRowGap, 0, layers[0], layers[1], row + 1));
    }
    // The net's extent and each item's band masks over it; a pad is given
    // the masks of a short segment across its centre.
    MaskOver({-0.01, kRows * kRowGap, kSegmentsPerRow * kLength + 0.01, -0.01}, 0.008);
  }

 private:
  PCBLayerTable m_table;
};

void BM_NumberAndBuildNet(benchmark::State& state) {
  Serpentine net;
  PCBCanvas canvas;
  double total = 0;
  int runs = 0, routed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    NetConnectivity numbering;
    numbering.NumberNodes(&canvas, &net);
    NetConnectivity sets(&net, NET_CONNECTIVITY_COPPER);
    PCBConnection* first = net.connections.First();
    routed = sets.AreConnected(&canvas, static_cast<std::uint32_t>(first->node1),
                               static_cast<std::uint32_t>(first->node2), 0);
    total += MillisecondsSince(start);
    ++runs;
    // Untimed: every connection lies along the path, so all 499 are routed.
    for (PCBConnection* c = net.connections.Next(); c != nullptr; c = net.connections.Next())
      routed += sets.AreConnected(&canvas, static_cast<std::uint32_t>(c->node1), static_cast<std::uint32_t>(c->node2), 0);
  }
  state.counters["routed"] = routed;
  state.counters["segments"] = net.segments.Count();
  PrintTime(state, total, runs, 50);
}
BENCHMARK(BM_NumberAndBuildNet)->Unit(benchmark::kMillisecond)->Iterations(5);

// 2,000 pins spread over a 10 by 10 inch board, read as a chain in a
// random order.
void BM_OptimiseRats(benchmark::State& state) {
  constexpr int kPins = 2000;
  std::mt19937 rng(2000);
  std::uniform_real_distribution<double> at(0.0, 10.0);
  std::vector<PCBConnectionEnd> pins;
  for (int i = 0; i < kPins; ++i) {
    PCBConnectionEnd end;
    end.x = at(rng);
    end.y = at(rng);
    end.componentId = 1 + i / 20;
    end.pinId = i + 1;
    pins.push_back(end);
  }
  PCBConnectionList read;
  for (int i = 1; i < kPins; ++i) read.AddOwned(new PCBConnection(&pins[i - 1], &pins[i], nullptr));
  PCBCanvas canvas;
  double total = 0;
  int runs = 0, links = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<PCBConnectionList> optimised(read.Optimise(&canvas, nullptr));
    total += MillisecondsSince(start);
    ++runs;
    links = optimised != nullptr ? optimised->Count() : -1;
  }
  // A tree over the pins: 1,999 links.
  state.counters["links"] = links;
  PrintTime(state, total, runs, 100);
}
BENCHMARK(BM_OptimiseRats)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
