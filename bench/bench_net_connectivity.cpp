// bench-libs: kstv_board_model
// The node numbering and connection sets of one routed net: 1,000
// connections, each routed from its first pin over five segments on the
// top layer to a via and five on the bottom layer to its second pin, so
// 10,000 segments, 1,000 vias and 2,000 pins laid out in a 40 by 25 grid of
// routes, with the band masks the net's pass gives them over its extent.
// Timed once each: the numbering (target under 1 s), and then the routed
// state of every connection from a fresh set of queries (target under
// 0.1 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/model/connection.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/net_connectivity.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "bench/support/listed_net.h"

namespace {

constexpr int kRoutes = 1000;
constexpr int kColumns = 25;
constexpr int kStepsPerSide = 5;
constexpr double kStep = 0.06;
constexpr double kRowPitch = 0.05;

class RoutedNet : public ListedNet {
 public:
  RoutedNet() : m_table(0, 1) {
    PCBLayer* top = m_table.FindByName("Component", 0);
    PCBLayer* bottom = m_table.FindByName("Solder", 0);
    top->SetOrder(1);
    bottom->SetOrder(2);
    for (int route = 0; route < kRoutes; ++route) {
      const double x0 = (route % kColumns) * (2 * kStepsPerSide + 1) * kStep;
      const double y = (route / kColumns) * kRowPitch;
      const double middle = x0 + kStepsPerSide * kStep;
      const double x1 = x0 + 2 * kStepsPerSide * kStep;
      terminals.push_back(std::make_unique<PCBNetTerminal>(x0, y, 0, "1", top, top, 2 * route + 1, 0.0));
      terminals.push_back(std::make_unique<PCBNetTerminal>(x1, y, 0, "2", bottom, bottom, 2 * route + 2, 0.0));
      for (int i = 0; i < kStepsPerSide; ++i)
        segments.AddOwned(new PCBSegment(x0 + i * kStep, y, x0 + (i + 1) * kStep, y, 0.01, 0, top));
      vias.AddOwned(new PCBVia(middle, y, 0, top, bottom, route + 1));
      for (int i = 0; i < kStepsPerSide; ++i)
        segments.AddOwned(new PCBSegment(middle + i * kStep, y, middle + (i + 1) * kStep, y, 0.01, 0, bottom));
      connections.AddOwned(new PCBConnection(x0, y, 1, 2 * route + 1, x1, y, 2, 2 * route + 2, nullptr));
    }
    // The net's extent and the band masks over it; a pad is measured as a
    // segment 0.01 long on its centre.
    const int rows = (kRoutes + kColumns - 1) / kColumns;
    MaskOver({-0.01, rows * kRowPitch, kColumns * (2 * kStepsPerSide + 1) * kStep, -0.01}, 0.01);
  }

 private:
  PCBLayerTable m_table;
};

void BM_NumberNodes(benchmark::State& state) {
  RoutedNet net;
  PCBCanvas canvas;
  for (auto _ : state) {
    NetConnectivity numbering;
    numbering.NumberNodes(&canvas, &net);
    benchmark::DoNotOptimize(numbering.GetNextNode());
  }
  state.counters["segments"] = net.segments.Count();
}
BENCHMARK(BM_NumberNodes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RoutedStates(benchmark::State& state) {
  RoutedNet net;
  PCBCanvas canvas;
  NetConnectivity numbering;
  numbering.NumberNodes(&canvas, &net);
  int routed = 0;
  for (auto _ : state) {
    routed = 0;
    NetConnectivity sets(&net, NET_CONNECTIVITY_COPPER);
    for (PCBConnection* c = net.connections.First(); c != nullptr; c = net.connections.Next())
      routed += sets.AreConnected(&canvas, static_cast<std::uint32_t>(c->node1), static_cast<std::uint32_t>(c->node2), 0);
    benchmark::DoNotOptimize(routed);
  }
  // Every connection is routed.
  state.counters["routed"] = routed;
}
BENCHMARK(BM_RoutedStates)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The same routed net as a board net of a design through AddToDesign: the
// pins belong to components of the design, the net repairs its copper,
// numbers its nodes and marks its connections (target under 1 s); then
// the routed state of every connection on its own (target under 0.1 s).
// The routes zigzag, so that the copper is already in its canonical form
// and every segment, via and pin stays.
namespace board_net {

class Component : public PCBItem {
 public:
  ~Component() override {
    for (CPtrDListNode* n = pins.GetHead(); n != nullptr; n = n->next) delete static_cast<PCBItem*>(n->data);
  }
  PCBItemList* GetPinList() override { return &pins; }
  PCBItemList pins;
};

struct Board {
  Board() : table(0, 1) {
    PCBLayer* top = table.FindByName("Component", 0);
    PCBLayer* bottom = table.FindByName("Solder", 0);
    top->SetOrder(1);
    bottom->SetOrder(2);
    design.SetLayerTable(&table);
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = &table;
    ctx.canvas = &canvas;
    auto* parts = new Component;
    design.AddToHistory(parts);
    net = new PCBNet;
    net->SetNetId(1);
    auto zig = [](int i, double y) { return (i % 2) ? y + 0.01 : y; };
    for (int route = 0; route < kRoutes; ++route) {
      const double x0 = (route % kColumns) * (2 * kStepsPerSide + 1) * kStep;
      const double y = (route / kColumns) * kRowPitch;
      const double middle = x0 + kStepsPerSide * kStep;
      const double x1 = x0 + 2 * kStepsPerSide * kStep;
      auto* a = new PCBNetTerminal(x0, y, 0, "1", top, top, 2 * route + 1, 0.0);
      auto* b = new PCBNetTerminal(x1, zig(2 * kStepsPerSide, y), 0, "2", bottom, bottom, 2 * route + 2, 0.0);
      for (PCBNetTerminal* pin : {a, b}) {
        pin->SetNetId(1);
        parts->pins.AddTail(pin);
      }
      for (int i = 0; i < kStepsPerSide; ++i)
        net->AddSegment(
            new PCBSegment(x0 + i * kStep, zig(i, y), x0 + (i + 1) * kStep, zig(i + 1, y), 0.01, 0, top));
      net->AddVia(new PCBVia(middle, zig(kStepsPerSide, y), 0, top, bottom, route + 1));
      for (int i = kStepsPerSide; i < 2 * kStepsPerSide; ++i)
        net->AddSegment(new PCBSegment(x0 + i * kStep, zig(i, y), x0 + (i + 1) * kStep, zig(i + 1, y), 0.01, 0,
                                       bottom));
      net->AddConnection(new PCBConnection(a->GetX(), a->GetY(), 1, a->GetId(), b->GetX(), b->GetY(), 1,
                                           b->GetId(), nullptr));
    }
  }
  ~Board() { delete net; }

  PCBLayerTable table;
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
  PCBNet* net = nullptr;
};

int CountRouted(PCBNet* net) {
  int routed = 0;
  for (PCBConnection* c = net->Connections()->First(); c != nullptr; c = net->Connections()->Next())
    routed += c->shown == 0;
  return routed;
}

void BM_AddToDesign(benchmark::State& state) {
  Board board;
  CPtrDList nets;
  for (auto _ : state) benchmark::DoNotOptimize(board.net->AddToDesign(&board.ctx, &nets));
  state.counters["segments"] = board.net->Segments()->Count();
  state.counters["vias"] = board.net->Vias()->Count();
  state.counters["routed"] = CountRouted(board.net);
}
BENCHMARK(BM_AddToDesign)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UpdateRatsState(benchmark::State& state) {
  Board board;
  CPtrDList nets;
  board.net->AddToDesign(&board.ctx, &nets);
  for (auto _ : state) benchmark::DoNotOptimize(board.net->UpdateRatsState(&board.ctx));
  state.counters["routed"] = CountRouted(board.net);
}
BENCHMARK(BM_UpdateRatsState)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace board_net

BENCHMARK_MAIN();
