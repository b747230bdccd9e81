// bench-libs: kstv_model_files kstv_bench_support
// The model library's save, as the model editor saves a library after one
// part was replaced: every other part is copied from the old file, the new
// one written beside it and renamed over it.
//
//   BM_SaveLibraryWithOnePartReplaced: a library of 10 MB, one part
//   deleted and added again in memory, saved in place (the index built
//   again from the new file is part of the save). Reported: save_to_cp,
//   the mean save time over the mean time of `cp` copying the same file in
//   the same run. Budget: under 6 (the save copies every part by its
//   range through user space, writes a new file and indexes it again; cp
//   hands the copy to the kernel). Measured here: about 4.6 to 5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/support/child_run.h"
#include "bench/support/model_library_text.h"
#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/modelfiles/model_library.h"

namespace {

constexpr long kLibraryBytes = 10L * 1024 * 1024;

void BM_SaveLibraryWithOnePartReplaced(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-model-library-save");
  int count = 0;
  const std::string text = GeneratedModelLibraryText(kLibraryBytes, &count);
  {
    CManagedFile out(CPathName("big.lib"), "wb");
    if (out.Write(text.data(), 1, text.size()) != 0 || out.Close() != 0) state.SkipWithError("writing failed");
  }
  // The peer: cp of the same file, a few runs.
  double cpSeconds = 0;
  constexpr int kCpRuns = 5;
  for (int i = 0; i < kCpRuns; ++i) {
    const ChildSample s = RunChild({{"cp", "big.lib", "copy.lib"}, {}});
    if (!s.ok) state.SkipWithError("cp did not run");
    cpSeconds += s.seconds / kCpRuns;
  }
  modLib library(CPathName("big.lib"));
  if (library.count() != count) state.SkipWithError("indexing failed");
  const std::string replaced = ".MODEL PART1 NPN(IS=2E-14 BF=300)\n*$\n";
  double saveSeconds = 0;
  for (auto _ : state) {
    library.deletePart("PART1");
    library.addPart("PART1", replaced.c_str(), 2, 2);
    const auto start = std::chrono::steady_clock::now();
    if (library.save(nullptr) != 0 || library.count() != count) state.SkipWithError("saving failed");
    saveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (state.iterations() > 0 && cpSeconds > 0) {
    state.counters["cp_ms"] = cpSeconds * 1e3;
    state.counters["save_to_cp"] = saveSeconds / static_cast<double>(state.iterations()) / cpSeconds;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLibraryBytes);
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_SaveLibraryWithOnePartReplaced)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
