// bench-libs: kstv_board_model kstv_board_reports
// How fast a board's nets learn what is joined, against the editor's
// budgets (each case prints its time per run "ms" beside "budget_ms"):
// - one net of some 5,000 segments: its nodes numbered and its connection sets
//   built by a first query (budget 50 ms);
// - the rats of a net of 2,000 pins optimised into their shortest tree
//   (budget 0.1 s);
// - every report of a board of 2,000 two-pin parts, written beside it
//   (budget 1 s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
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
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/reports/board_reports.h"
#include "common/managedfile.h"
#include "common/pathname.h"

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

namespace reports_bench {

namespace fs = std::filesystem;

constexpr int kParts = 2000;

// 2,000 two-pin parts in rows of 50, 0.2 apart, each with a net joining
// its pins; every other net routed by one trace, the rest left to route;
// every tenth part's net with a via marked as a testpoint on both sides.
std::string ReportBoardText() {
  std::string text =
      "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
      "*Layers\n"
      "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
      "@layer [BoardKeepin] BoardSigKeepin -D-- 192 0 0\n"
      "@layer [SilkTop] SilkTop -D-- 255 0 255\n"
      "@layer [Top] Component SD-- 255 0 0\n"
      "@layer [Bottom] Solder SD-- 0 0 255\n"
      "@layer [Ratsnest] Ratsnest -D-- 0 255 255\n"
      "@layer [DRC] DRC -D-- 255 255 0\n"
      "@currentLayer Component\n"
      "*footprint TH2 2 THRU\n"
      "@refdes 4\ndisplay  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.008 0 0 0.5\n"
      "@graphics\n@pins\npin 1 0 0 0 RND50 thru\npin 2 0.1 0 0 RND50 thru\n"
      "*package P2\n@types 1\ng P2 A\n@pinout\nt TH2\ng P2\np P1 1\np P2 2\n"
      "*padStacks\n"
      "@padStack RND50 0.03 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 0 0.01\n"
      "onLayer: Component [Top] round 0.05 0.05 0.01 0 0.01\n"
      "onLayer: Solder [Bottom] round 0.05 0.05 0.01 0 0.01\n"
      "@padStack VIA40 0.02 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.04 0.04 0.01 0 0.01\n"
      "onLayer: Component [Top] round 0.04 0.04 0.01 0 0.01\n"
      "onLayer: Solder [Bottom] round 0.04 0.04 0.01 0 0.01\n"
      "*line BoardOutline 0 0 10 0 0.01 0\n*line BoardOutline 10 0 10 8 0.01 0\n"
      "*line BoardOutline 10 8 0 8 0.01 0\n*line BoardOutline 0 8 0 0 0.01 0\n"
      "*keepIn BoardSigKeepin 0\n@seg BoardSigKeepin 0 0 10 0 0.01 0 -\n@seg BoardSigKeepin 10 0 10 8 0.01 0 -\n"
      "@seg BoardSigKeepin 10 8 0 8 0.01 0 -\n@seg BoardSigKeepin 0 8 0 0 0.01 0 -\n";
  char line[200];
  for (int n = 0; n < kParts; ++n) {
    const double x = 0.1 + 0.2 * (n % 50), y = 0.1 + 0.2 * (n / 50);
    std::snprintf(line, sizeof line, "*component P2 TH2 U%d %.4f %.4f 0 Component NONE\n@attribute REFDES=U%d\n", n + 1,
                  x, y, n + 1);
    text += line;
  }
  for (int n = 0; n < kParts; ++n) {
    const double x = 0.1 + 0.2 * (n % 50), y = 0.1 + 0.2 * (n / 50);
    std::snprintf(line, sizeof line, "*net N%d\n+ U%d.1 U%d.2\n", n + 1, n + 1, n + 1);
    text += line;
    if (n % 2 == 0) {
      std::snprintf(line, sizeof line, "@seg Component %.4f %.4f %.4f %.4f 0.01 0 -\n", x, y, x + 0.1, y);
      text += line;
    }
    if (n % 10 == 0) {
      std::snprintf(line, sizeof line, "@via Component Solder %.4f %.4f VIA40 0 TB-\n", x + 0.05, y + 0.07);
      text += line;
    }
  }
  return text;
}

void BM_AllReports(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "kstv-bench-board-reports";
  fs::create_directories(folder);
  const fs::path path = folder / "parts.tza";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ReportBoardText();
  }
  PCBLayerTable table(0, 1);
  PCBDesign design;
  design.SetLayerTable(&table);
  PCBCanvas canvas;
  canvas.design = &design;
  PCBItemContext ctx;
  ctx.layers = &table;
  ctx.design = &design;
  ctx.canvas = &canvas;
  int readStatus = -1;
  {
    CManagedFile in(CPathName(path.c_str()), "rb");
    readStatus = design.ReadBoardFile(&ctx, &in);
  }
  design.SetName(path.c_str());
  design.BindPadstacks(&ctx);
  // The lengths of the reports in the board's own units.
  PCBEnvironment* previous = PCBEnvironment::SetCurrent(&design.GetEnvironment());
  double total = 0;
  int runs = 0, failures = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PCBApertureReport apertures;
    PCBLocationReport locations;
    PCBDrillScheduleReport drills;
    PCBUnroutedReport unrouted;
    PCBDrcReport drc;
    PCBAttributeReport attributes;
    PCBStatisticsReport statistics;
    for (PCBReport* report : std::vector<PCBReport*>{&apertures, &locations, &drills, &unrouted, &drc, &attributes,
                                                     &statistics})
      failures += report->Generate(&design, &canvas);
    failures += WriteTestpointReport(&design, &canvas, nullptr);
    total += MillisecondsSince(start);
    ++runs;
  }
  state.counters["read_status"] = readStatus;
  state.counters["failures"] = failures;
  PrintTime(state, total, runs, 1000);
  PCBEnvironment::SetCurrent(previous);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
BENCHMARK(BM_AllReports)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace reports_bench

BENCHMARK_MAIN();
