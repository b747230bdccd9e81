// bench-libs: kstv_board_output kstv_board_render kstv_board_model kstv_bench_support
// The manufacturing outputs of a large board: 5,000 two-pin through-hole
// parts (a round and a square 50 mil pad 0.1 in apart, 10,000 pads) in 100
// columns by 50 rows, 0.2 in apart, and one net per part routed from pin 1
// up and right on the top layer to a via, then on the bottom layer over
// and down to pin 2 (6 segments and one via a net: 30,000 segments, 5,000
// vias). The board is read once and its connections brought up to date
// (all of them routed); then, each timed on its own:
// - the aperture collection over every layer, the missing D codes
//   assigned, and one film page of the top layer (budget 0.5 s);
// - one drill page of all holes (budget 0.2 s);
// - the DXF drawing of both copper layers (budget 1 s).
// Each case prints its mean time per run ("ms") beside its budget
// ("budget_ms") and what it wrote ("bytes", and the usages collected), so
// that a run that wrote nothing is seen at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/large_board.h"
#include "board/boardtool/boardtool_board.h"
#include "board/model/apertures.h"
#include "board/model/jobs.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/output/aperture_collector.h"
#include "board/output/aperture_usage.h"
#include "board/output/drill_device.h"
#include "board/output/dxf_device.h"
#include "board/output/photoplot_device.h"
#include "common/managedfile.h"

namespace {

namespace fs = std::filesystem;

// The generated board, read once for all cases, in a scratch folder that
// also takes the outputs.
struct LargeBoard {
  BoardToolBoard board;
  std::unique_ptr<EnvironmentInForce> inForce;
  fs::path folder;
  int readStatus = -1;

  LargeBoard() {
    folder = fs::temp_directory_path() / "kstv-bench-board-outputs";
    fs::create_directories(folder);
    const fs::path path = folder / "large.tza";
    readStatus = ReadLargeBoard(&board.design, &board.ctx, path);
    // The board as the tool's plot command has it before the films: its
    // own settings in force and the nets' connections brought up to date,
    // so that the routed ones draw no line on the outputs.
    inForce = std::make_unique<EnvironmentInForce>(&board.design.GetEnvironment());
    if (readStatus == 0) board.design.RefreshConnections(&board.canvas);
  }
  ~LargeBoard() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  const PCBJob* Job(const char* name) { return board.design.GetJobList().FindByName(name); }
};

LargeBoard& Board() {
  static LargeBoard board;
  return board;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::uintmax_t SizeOf(const fs::path& path) {
  std::error_code ignored;
  const std::uintmax_t size = fs::file_size(path, ignored);
  return ignored ? 0 : size;
}

// Times run once per iteration (each run writes out) and prints the mean
// beside the budget, the size of what was written and the failed runs.
void TimeRuns(benchmark::State& state, double budgetMs, const fs::path& out, const std::function<int()>& run) {
  double total = 0;
  int runs = 0, failed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    failed += run() != 0 ? 1 : 0;
    total += Seconds(start);
    ++runs;
  }
  state.counters["ms"] = runs > 0 ? 1000.0 * total / runs : 0;
  state.counters["budget_ms"] = budgetMs;
  state.counters["bytes"] = static_cast<double>(SizeOf(out));
  state.counters["failed"] = failed;
}

// The job's first page, or null (the case then fails) when the board did
// not read or has no such job.
const PCBJobPage* FirstPage(benchmark::State& state, LargeBoard& large, const PCBJob* job) {
  if (large.readStatus == 0 && job != nullptr && job->FindPage(1) != nullptr) return job->FindPage(1);
  state.SkipWithError("the generated board did not read");
  return nullptr;
}

void BM_CollectionAndOneFilmPage(benchmark::State& state) {
  LargeBoard& large = Board();
  const PCBJob* job = large.Job("Films");
  const PCBJobPage* page = FirstPage(state, large, job);
  if (page == nullptr) return;
  const fs::path out = large.folder / "films.g01";
  int usages = 0;
  TimeRuns(state, 500, out, [&] {
    PCBApertureCollector collector(&large.board.design);
    PCBApertureUsageList list;
    collector.Collect(&list);
    std::unique_ptr<PCBApertureList> definitions(collector.GetDesignApertures());
    if (definitions == nullptr) definitions = std::make_unique<PCBApertureList>();
    AssignMissingApertures(&list, definitions.get(), 0.0);
    collector.SetDesignApertures(definitions.get());
    usages = list.GetCount();
    return WritePhotoplotPage(&large.board.design, job, page, out.c_str());
  });
  state.counters["usages"] = usages;
}
BENCHMARK(BM_CollectionAndOneFilmPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneDrillPage(benchmark::State& state) {
  LargeBoard& large = Board();
  const PCBJob* job = large.Job("Drill");
  const PCBJobPage* page = FirstPage(state, large, job);
  if (page == nullptr) return;
  const fs::path out = large.folder / "drill.d01";
  TimeRuns(state, 200, out, [&] {
    PCBDrillDevice device(&large.board.design);
    return WriteDrillPage(&device, out.c_str(), *job, *page);
  });
}
BENCHMARK(BM_OneDrillPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DxfOfBothCopperLayers(benchmark::State& state) {
  LargeBoard& large = Board();
  PCBLayerTable* table = large.board.design.GetLayerTable();
  const std::vector<PCBLayer*> layers{table->FindByName("Component", 0), table->FindByName("Solder", 0)};
  if (large.readStatus != 0 || layers[0] == nullptr || layers[1] == nullptr) {
    state.SkipWithError("the generated board did not read");
    return;
  }
  const fs::path out = large.folder / "copper.dxf";
  TimeRuns(state, 1000, out, [&] { return WriteDxfFile(&large.board.canvas, layers, out.c_str(), 1.0, 1); });
}
BENCHMARK(BM_DxfOfBothCopperLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
