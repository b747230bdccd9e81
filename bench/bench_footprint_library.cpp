// bench-libs: kstv_board_model kstv_bench_support
// Footprint libraries of the board editor, 20,000 footprints (each a
// two-row part of 8 pins with its two template displays, a boundary
// rectangle and a centroid: records in the writer's form, about 640 bytes):
//
//   BM_OpenFootprintLibrary: the library opened (header and index read,
//   every entry made, records left unread). Target: under 30 ms.
//   BM_LoadEveryFootprint: every footprint of the opened library found by
//   its name and read from its record. Target: all under 1 s.
//   BM_ReportThousandPins: the report of a footprint of 1,000 surface pins
//   (a 40 by 25 grid, 0.05 apart) in mils. Target: under 50 ms.
//
// Each benchmark prints its mean time per run ("ms") beside the target
// ("target_ms") and what was read ("entries", "loaded", "pins"), so that a
// run that read less than all is seen at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/footprint_records.h"
#include "bench/support/work_folder.h"
#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "common/managedfile.h"
#include "common/pathname.h"

namespace {

constexpr int kFootprints = 20000;

std::string Name(int i) { return BenchFootprintName(i); }

// Writes the library and answers its size in bytes.
long WriteLibrary() {
  const std::string text = BenchFootprintLibrary(kFootprints);
  CManagedFile out(CPathName("big.flb"), "wb");
  if (out.Write(text.data(), 1, text.size()) != 0 || out.Close() != 0) return -1;
  return static_cast<long>(text.size());
}

double Milliseconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void BM_OpenFootprintLibrary(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-fplib");
  if (WriteLibrary() < 0) state.SkipWithError("writing failed");
  double total = 0;
  int runs = 0;
  int entries = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto library = std::make_unique<FPLibrary>();
    if (library->Read(CPathName("big.flb")) != 0) state.SkipWithError("reading failed");
    const double ms = Milliseconds(start);
    total += ms;
    ++runs;
    entries = library->GetIndex()->GetTotal();
    state.PauseTiming();
    library.reset();
    state.ResumeTiming();
  }
  state.counters["ms"] = runs > 0 ? total / runs : 0;
  state.counters["target_ms"] = 30;
  state.counters["entries"] = entries;
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_OpenFootprintLibrary)->Unit(benchmark::kMillisecond);

void BM_LoadEveryFootprint(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-fplib");
  if (WriteLibrary() < 0) state.SkipWithError("writing failed");
  double total = 0;
  int runs = 0;
  int loaded = 0;
  long pins = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto library = std::make_unique<FPLibrary>();
    if (library->Read(CPathName("big.flb")) != 0) state.SkipWithError("reading failed");
    PCBDesign design;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    loaded = 0;
    pins = 0;
    // By name, as a board asks for the footprints of its components: in an
    // order of its own (7919 is prime to the count, so every name comes
    // once), not the index's.
    for (int i = 0; i < kFootprints; ++i) {
      const std::string name = Name(static_cast<int>((static_cast<long>(i) * 7919) % kFootprints));
      PCBFootprint* footprint = nullptr;
      if (library->FindFootprint(&design, name.c_str(), &footprint, nullptr) == 0 && footprint != nullptr) {
        ++loaded;
        pins += footprint->Pins()->GetCount();
      }
    }
    const double ms = Milliseconds(start);
    total += ms;
    ++runs;
    state.PauseTiming();
    library.reset();
    state.ResumeTiming();
  }
  state.counters["ms"] = runs > 0 ? total / runs : 0;
  state.counters["target_ms"] = 1000;
  state.counters["loaded"] = loaded;
  state.counters["pins"] = static_cast<double>(pins);
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_LoadEveryFootprint)->Unit(benchmark::kMillisecond);

// The display unit of the report: mils.
class Mils : public PCBUnits {
 public:
  double ToUserUnits(double inches) override { return inches * 1000.0; }
  int GetUnitName(char* buffer, int size) override {
    std::snprintf(buffer, static_cast<std::size_t>(size), "mil");
    return 0;
  }
};

void BM_ReportThousandPins(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-fplib");
  std::string record = "*footprint GRID1000 1000 SMT\n@refdes 8\n@comptype 16\n@graphics\n";
  record += "line [BoundaryTop] -0.05 -0.05 2 -0.05 0 0\nline [BoundaryTop] 2 -0.05 2 1.25 0 0\n";
  record += "line [BoundaryTop] 2 1.25 -0.05 1.25 0 0\nline [BoundaryTop] -0.05 1.25 -0.05 -0.05 0 0\n";
  record += "centroid [BoundaryTop] 0.975 0.6\n@pins\n";
  char line[160];
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 40; ++column) {
      std::snprintf(line, sizeof line, "pin %c%d %g %g 0 PAD60 smtTop\n", 'A' + row % 26, column + 1, 0.05 * column,
                    0.05 * row);
      record += line;
    }
  const std::string text =
      "*version 8.0 0\n@index\nsymloc GRID1000 0 " + std::to_string(record.size()) + " 1000 SMT\n" + record;
  {
    CManagedFile out(CPathName("grid.flb"), "wb");
    if (out.Write(text.data(), 1, text.size()) != 0 || out.Close() != 0) state.SkipWithError("writing failed");
  }
  FPLibrary library;
  PCBDesign design;
  PCBFootprint* footprint = nullptr;
  if (library.Read(CPathName("grid.flb")) != 0 ||
      library.FindFootprint(&design, "GRID1000", &footprint, nullptr) == 1043 || footprint == nullptr)
    state.SkipWithError("reading failed");
  Mils mils;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  ctx.units = &mils;
  double total = 0;
  int runs = 0;
  std::size_t entries = 0;
  for (auto _ : state) {
    std::vector<std::string> lines;
    const auto start = std::chrono::steady_clock::now();
    if (footprint != nullptr) footprint->Report(&ctx, &lines);
    total += Milliseconds(start);
    ++runs;
    entries = lines.size();
  }
  state.counters["ms"] = runs > 0 ? total / runs : 0;
  state.counters["target_ms"] = 50;
  state.counters["pins"] = footprint != nullptr ? footprint->Pins()->GetCount() : 0;
  state.counters["entries"] = static_cast<double>(entries);
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_ReportThousandPins)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
