// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// The design file of the schematic editor.
//
//   BM_OpenDesignHeader: a design of 200 pages and about 50 MB opened the way
//   a design is opened: the header read whole, the page blocks left unread.
//   Target: under 20 ms.
//   BM_SaveUnloaded: the same design saved under a new name with no page
//   loaded, every block copied unparsed. Target: under 0.5 s.
//   BM_CopyWithCp: the file copied by the system's cp, the yardstick of the
//   save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"

namespace {

constexpr int kPages = 200;
constexpr size_t kBlockBytes = 250 * 1000;  // 200 x 250 kB = 50 MB

// Writes big.sch and answers its size in bytes.
long WriteDesign() {
  std::string header = "*version 8.0 0\nu 1\n@libraries\n@targets\n@attributes\na TITLE=big\n@index\n";
  std::string block;
  while (block.size() < kBlockBytes) block += "w 1000 2000 3000 4000 5000 6000 7000 8000\n";
  for (int i = 0; i < kPages; ++i) {
    header += "pageloc " + std::to_string(i + 1) + " " + std::to_string(static_cast<size_t>(i) * (block.size() + 12)) +
              " " + std::to_string(block.size() + 12) + " Page " + std::to_string(i + 1) + "\n";
  }
  header += "@status\n";
  CManagedFile out(CPathName("big.sch"), "wb");
  if (out.Write(header.data(), 1, header.size()) != 0) return -1;
  long total = static_cast<long>(header.size());
  for (int i = 0; i < kPages; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "*page %5d\n", i + 1);  // 12 bytes
    if (out.Write(head, 1, 12) != 0 || out.Write(block.data(), 1, block.size()) != 0) return -1;
    total += static_cast<long>(12 + block.size());
  }
  return total;
}

void BM_OpenDesignHeader(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-designfile");
  const long size = WriteDesign();
  if (size < 0) state.SkipWithError("writing failed");
  for (auto _ : state) {
    CDesignFile design;
    if (design.Read(CPathName("big.sch")) != 0 || design.Design().pageIndex.GetCount() != kPages)
      state.SkipWithError("reading failed");
  }
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_OpenDesignHeader)->Unit(benchmark::kMillisecond);

void BM_SaveUnloaded(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-designfile");
  if (WriteDesign() < 0) state.SkipWithError("writing failed");
  for (auto _ : state) {
    CDesignFile design;
    if (design.Read(CPathName("big.sch")) != 0) state.SkipWithError("reading failed");
    if (design.Save(CPathName("saved.sch")) != 0) state.SkipWithError("saving failed");
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_SaveUnloaded)->Unit(benchmark::kMillisecond);

void BM_CopyWithCp(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-designfile");
  if (WriteDesign() < 0) state.SkipWithError("writing failed");
  for (auto _ : state) {
    if (std::system("cp big.sch copied.sch") != 0) state.SkipWithError("cp failed");
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
