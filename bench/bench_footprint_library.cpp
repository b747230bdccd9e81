// bench-libs: kstv_board_model kstv_bench_support
// Footprint libraries of the board editor, 20,000 footprints (each a
// two-row part of 8 pins with its two template displays, a boundary
// rectangle and a centroid: records in the writer's form, about 640 bytes):
//
//   BM_OpenFootprintLibrary: the library opened (header and index read,
//   every entry made, records left unread). Target: under 30 ms.
//   BM_LoadEveryFootprint: every footprint of the opened library read from
//   its record, entry by entry in index order. Target: all under 1 s.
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

#include "bench/support/work_folder.h"
#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "common/managedfile.h"
#include "common/pathname.h"

namespace {

constexpr int kFootprints = 20000;
constexpr int kPinsEach = 8;

std::string Name(int i) { return "FP" + std::to_string(i); }

std::string Record(int i) {
  char line[160];
  std::string text = "*footprint " + Name(i) + " " + std::to_string(kPinsEach) + " THRU\n";
  text += "@refdes 8\ndisplay  [SilkTop] SilkTop 0.15 0.4 0 0 0.0625 0.008 1 1 0.5\n";
  text += "@comptype 16\ndisplay  [AssyDrwTop] AssemblyTop 0.15 0.15 0 0 0.0625 0.008 1 1 0.5\n";
  text += "@graphics\n";
  text += "line [BoundaryTop] -0.05 -0.05 0.35 -0.05 0 0\nline [BoundaryTop] 0.35 -0.05 0.35 0.35 0 0\n";
  text += "line [BoundaryTop] 0.35 0.35 -0.05 0.35 0 0\nline [BoundaryTop] -0.05 0.35 -0.05 -0.05 0 0\n";
  text += "centroid [BoundaryTop] 0.15 0.15\n@pins\n";
  for (int p = 0; p < kPinsEach; ++p) {
    const int column = p < kPinsEach / 2 ? p : kPinsEach - 1 - p;
    std::snprintf(line, sizeof line, "pin %d %g %g 0 PAD60 thru\n", p + 1, 0.1 * column, p < kPinsEach / 2 ? 0.0 : 0.3);
    text += line;
  }
  return text;
}

// Writes the library and answers its size in bytes.
long WriteLibrary() {
  std::string index, bodies;
  for (int i = 0; i < kFootprints; ++i) {
    const std::string body = Record(i);
    index += "symloc " + Name(i) + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + " " +
             std::to_string(kPinsEach) + " THRU\n";
    bodies += body;
  }
  const std::string text = "*version 8.0 0\n@index\n" + index + bodies;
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
    // In index order, as a library is read whole: the entries themselves,
    // not a look-up by name for each.
    CLibIndexPos pos;
    CLibIndex* index = library->GetIndex();
    for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos)) {
      auto* entry = static_cast<FPLibEntry*>(e);
      PCBFootprint* footprint = nullptr;
      if (entry->LoadFootprint(&design, entry->name, library.get(), &footprint) == 0 && footprint != nullptr) {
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

}  // namespace

BENCHMARK_MAIN();
