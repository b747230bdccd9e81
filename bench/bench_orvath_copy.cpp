// bench-libs: kstv_orvath kstv_bench_support
// The design manager's copy of a whole workspace with what it depends on.
//
//   BM_CopyWorkspaceIncludeGlobal: 1,000 schematics that name 20 symbol
//   libraries each (20,000 references) out of 1,000 libraries, 800 beside
//   them and 200 in a directory outside the workspace: 2,000 files copied
//   with IncludeGlobal, every reference rewritten. Target: under 2 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/support/work_folder.h"
#include "orvath/items/callback.h"
#include "orvath/library/engine_entry.h"
#include "orvath/operations/copy_operation.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/namespace.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSchematics = 1000;
constexpr int kLibraries = 1000;
constexpr int kExternal = 200;
constexpr int kReferencesEach = 20;

void WriteWorkspace(const fs::path& root) {
  fs::create_directories(root / "ws");
  fs::create_directories(root / "ext");
  std::mt19937 gen(11);
  for (int l = 0; l < kLibraries; ++l) {
    const fs::path dir = l < kExternal ? root / "ext" : root / "ws";
    std::ofstream(dir / ("lib" + std::to_string(l) + ".slb"), std::ios::binary) << "*version 9.1 0\n@index\n";
  }
  for (int s = 0; s < kSchematics; ++s) {
    std::string text = "*version 9.1 0\n@LIBRARIES\n";
    for (int r = 0; r < kReferencesEach; ++r) {
      const int l = static_cast<int>(gen() % kLibraries);
      text += std::string("\"") + (l < kExternal ? "..\\ext\\" : "") + "lib" + std::to_string(l) + "\"  [.slb]\n";
    }
    text += "@attributes\n";
    std::ofstream(root / "ws" / ("s" + std::to_string(s) + ".sch"), std::ios::binary) << text;
  }
}

std::string WindowsPath(const fs::path& p) {
  char full[4096];
  const DWORD n = GetFullPathName(p.c_str(), sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? std::string(full) : p.string();
}

void BM_CopyWorkspaceIncludeGlobal(benchmark::State& state) {
  const fs::path work = EnterBenchWorkFolder("kstv-bench-orvath-copy");
  WriteWorkspace(work);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DME_Status status;
    std::unique_ptr<workspace> ws(OpenWorkspace(status, WindowsPath(work / "ws").c_str()));
    auto* dws = static_cast<DesignWorkspace*>(ws.get());
    dws->selectWorkspaceFileItems();
    const std::string destination = WindowsPath(work / ("out" + std::to_string(run++)));
    state.ResumeTiming();
    dummyCallback quiet;
    operationOptions options;
    options.localize = DME_localizeEnum::IncludeGlobal;
    {
      IFOcopy copy(quiet, destination.c_str(), options, ws.get());
      copy.run();
    }
    state.PauseTiming();
    // Every schematic and every library used (the unused ones of ext are
    // not taken): at least the workspace's own 1,800 files.
    int copied = 0;
    for (const auto& e : fs::recursive_directory_iterator(work / ("out" + std::to_string(run - 1))))
      copied += e.is_regular_file() ? 1 : 0;
    if (copied < kSchematics + kLibraries - kExternal) state.SkipWithError("the copy missed files");
    state.counters["files"] = copied;
    ws.reset();
    state.ResumeTiming();
  }
  RemoveBenchWorkFolder(work);
}
BENCHMARK(BM_CopyWorkspaceIncludeGlobal)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
