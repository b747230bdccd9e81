// bench-libs: kstv_board_model kstv_bench_support
// The netlist comparison on a large board: 10,000 parts of four pins each
// on 20,000 two-pin nets, against a netlist with ten differences (three
// reference designators renamed, two values and two footprints changed,
// two nets renamed, one part added on a net of its own). Loading both
// netlists, comparing and generating the change orders is timed once.
// Target: under 2 s. The counters say how many change orders came out
// (the ten differences give at least ten) and the seconds of each phase.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/support/work_folder.h"
#include "board/changeorders/board_eco_list.h"
#include "schematic/changeorders/eco_item.h"

namespace {

constexpr int kParts = 10000;
constexpr int kNets = 20000;

// Part i has pins 1 and 3 on nets 2i and 2i+1, pins 2 and 4 on the nets of
// part i-1: every pin on one net, every net two pins.
std::string NetlistText(bool changed) {
  std::string text =
      "*Trazelon Netlist Version 8.0: Format 1.0\n*timestamp: netlist 1050000000\n"
      "*timestamp: last backannotation 0\n";
  auto refdes = [&](int i) {
    if (changed && (i == 100 || i == 2000 || i == 7000)) return "X" + std::to_string(i);
    return "U" + std::to_string(i);
  };
  char line[256];
  for (int i = 0; i < kParts; ++i) {
    const char* footprint = changed && (i == 300 || i == 4000) ? "R1206" : "R0805";
    const char* value = changed && (i == 500 || i == 9000) ? "22k" : "10k";
    std::snprintf(line, sizeof line, "*component RES %s %s\n@attribute value=%s\n", footprint, refdes(i).c_str(), value);
    text += line;
  }
  for (int k = 0; k < kNets; ++k) {
    const int part = k / 2;
    const int next = (part + 1) % kParts;
    std::string name = "N" + std::to_string(k);
    if (changed && (k == 1234 || k == 15000)) name = "SIG" + std::to_string(k);
    std::snprintf(line, sizeof line, "*net %s\n+ %s.%d %s.%d\n", name.c_str(), refdes(part).c_str(), k % 2 * 2 + 1,
                  refdes(next).c_str(), k % 2 * 2 + 2);
    text += line;
  }
  if (changed) text += "*component CAP C0805 C1\n*net NEWNET\n+ C1.1 C1.2\n";
  return text + "*end\n";
}

void BM_NetlistCompare(benchmark::State& state) {
  const auto folder = EnterBenchWorkFolder("kstv-bench-netlist-compare");
  const std::string oldPath = (folder / "board.bnl").string();
  const std::string newPath = (folder / "design.nlf").string();
  std::ofstream(oldPath) << NetlistText(false);
  std::ofstream(newPath) << NetlistText(true);
  int loaded = -1;
  int compared = -1;
  int records = 0;
  double loadSeconds = 0;
  double compareSeconds = 0;
  for (auto _ : state) {
    BoardEcoList list;
    const auto start = std::chrono::steady_clock::now();
    loaded = list.LoadNetlists(oldPath.c_str(), newPath.c_str(), nullptr);
    const auto load = std::chrono::steady_clock::now();
    int counter = 0;
    compared = loaded == 0 ? list.CompareNetlists(1, &counter, nullptr) : -1;
    const auto end = std::chrono::steady_clock::now();
    loadSeconds = std::chrono::duration<double>(load - start).count();
    compareSeconds = std::chrono::duration<double>(end - load).count();
    records = 0;
    for (CPtrDListNode* n = list.mainList.GetHead(); n; n = n->next)
      if (static_cast<CEcoItem*>(n->data)->kind > kEcoSynchronized) ++records;
    if (loaded != 0 || compared != 0 || records < 10) state.SkipWithError("the comparison did not find the differences");
  }
  state.counters["load_status"] = loaded;
  state.counters["compare_status"] = compared;
  state.counters["changes"] = records;
  state.counters["load_s"] = loadSeconds;
  state.counters["compare_s"] = compareSeconds;
  state.counters["total_s"] = loadSeconds + compareSeconds;
  state.counters["target_s"] = 2.0;
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_NetlistCompare)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
