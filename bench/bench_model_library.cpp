// bench-libs: kstv_schematic_model kstv_bench_support
// The model library reader of the schematic editor.
//
//   BM_IndexModelLibrary: a model library of 10 MB (subcircuits behind
//   "*DEVICE=" comments and "*$" separators, and .MODEL definitions with
//   continuation lines, as the model editor writes them) indexed the way
//   the symbol generation opens one: one pass, names and ranges kept, no
//   text. Target: under 100 ms.
//   BM_ReadSubcircuitHeaders: the subcircuit headers of the same library
//   collected, as the wizards list them; bytes per second reported.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/model_library_text.h"
#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/modelfiles/model_library.h"
#include "schematic/library/subcircuit_headers.h"

namespace {

constexpr long kLibraryBytes = 10L * 1024 * 1024;

// Writes the library; answers the number of definitions, or -1.
int WriteLibrary() {
  int count = 0;
  const std::string text = GeneratedModelLibraryText(kLibraryBytes, &count);
  CManagedFile out(CPathName("big.lib"), "wb");
  return out.Write(text.data(), 1, text.size()) == 0 ? count : -1;
}

void BM_IndexModelLibrary(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-model-library");
  const int count = WriteLibrary();
  if (count < 0) state.SkipWithError("writing failed");
  for (auto _ : state) {
    modLib library(CPathName("big.lib"));
    if (library.count() != count) state.SkipWithError("indexing failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLibraryBytes);
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_IndexModelLibrary)->Unit(benchmark::kMillisecond);

void BM_ReadSubcircuitHeaders(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-model-library");
  const int count = WriteLibrary();
  if (count < 0) state.SkipWithError("writing failed");
  for (auto _ : state) {
    subcktLib headers(CPathName("big.lib"));
    if (headers.headers.GetCount() != (count + 1) / 2) state.SkipWithError("scanning failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLibraryBytes);
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_ReadSubcircuitHeaders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
