// bench-libs: kstv_board_output kstv_board_model kstv_bench_support
// The photoplot import of a large film: 1,000,000 draws and flashes (about
// 25 MB of RS-274X: three line draws of a round aperture, then a flash of a
// rectangular one, over and over, in 2.5 inches with leading zeros
// omitted), read from its file through the one-page read cache onto a
// layer of an empty board, every item entered into the design's list and
// stamped as the import does. Budget: 2 s a run.
// Prints the mean time per run ("ms") beside the budget ("budget_ms"), the
// file's size ("bytes") and the items made ("items"), so that a run that
// read nothing is seen at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/work_folder.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/output/photoplot_reader.h"
#include "common/file_cache.h"

namespace {

constexpr int kOperations = 1000000;
constexpr double kBudgetMs = 2000.0;

// The film: a header, then the draws and flashes on a 0.001 inch walk.
std::string Film() {
  std::string text = "G04 a large film*\n%FSLAX25Y25*%\n%MOIN*%\n%ADD10C,0.008*%\n%ADD11R,0.06X0.04*%\n";
  text.reserve(26u * 1000u * 1000u);
  char line[64];
  for (int i = 0; i < kOperations; ++i) {
    const int x = 100000 + (i % 1000) * 100;
    const int y = 100000 + (i / 1000) * 100;
    if (i % 4 == 0) {
      std::snprintf(line, sizeof line, "G54D10*\nX%dY%dD02*\n", x, y);
      text += line;
    }
    if (i % 4 == 3) {
      std::snprintf(line, sizeof line, "G54D11*\nX%dY%dD03*\n", x, y);
    } else {
      std::snprintf(line, sizeof line, "X%dY%dD01*\n", x + 50, y + 50);
    }
    text += line;
  }
  text += "M02*\n";
  return text;
}

void BM_ImportLargeFilm(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("kstv-bench-photoplot");
  {
    std::ofstream out("large.g01", std::ios::binary);
    out << Film();
  }
  const double bytes = static_cast<double>(std::filesystem::file_size("large.g01"));
  double total = 0.0;
  int runs = 0;
  int items = 0;
  for (auto _ : state) {
    PCBLayerTable table{0, 1};
    PCBDesign design;
    design.SetLayerTable(&table);
    PCBCanvas canvas;
    canvas.design = &design;
    const auto start = std::chrono::steady_clock::now();
    FileCache cache;
    if (cache.Open("large.g01", FileCache::kOpenOnePage) != 0) {
      state.SkipWithError("the film cannot be opened");
      break;
    }
    canvas.BeginEditStep();
    PhotoplotCacheSource source(&cache);
    PhotoplotReader reader(&design, table.GetAt(0), &canvas);
    reader.Read(&source);
    cache.Close();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    items = reader.GetItemCount();
    ++runs;
    // The design deletes its items here, outside the timed import.
  }
  state.counters["ms"] = runs > 0 ? total / runs : 0.0;
  state.counters["budget_ms"] = kBudgetMs;
  state.counters["bytes"] = bytes;
  state.counters["items"] = items;
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_ImportLargeFilm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
