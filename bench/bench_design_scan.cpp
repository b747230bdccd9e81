// bench-libs: kstv_orvath kstv_bench_support
// The design manager's scan of a schematic for the files it names, and the
// rewriting of its references in place.
//
//   BM_ScanLargeSchematic: the dependency scan of a 50 MB schematic of 50
//   pages and 20,000 parts (symbols looked up in its library, block files,
//   analysis libraries). Target: under 1 s.
//   BM_FixUpLargeSchematicInPlace: the same schematic rewritten in place,
//   locators recomputed. Target: under 2 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/support/work_folder.h"
#include "orvath/items/callback.h"
#include "orvath/library/engine_entry.h"
#include "orvath/scanning/function_object.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/namespace.h"

namespace {

namespace fs = std::filesystem;

// Over 50 pages this comes to exactly 1,048,576 bytes a page, and kParts gives 400 parts a page.
constexpr std::size_t kBytes = 50u << 20;
constexpr int kPages = 50;
constexpr int kParts = 20000;

// The schematic, its symbol library and its block files, in the folder.
void WriteDesign(const fs::path& dir) {
  // The fixed seed repeats the same number sequence in each run, so timings of one build can be
  // compared.
  std::mt19937 gen(7);
  std::string lib = "*version 9.1 0\n@index\n";
  std::string body;
  for (int s = 0; s < 40; ++s) {
    const std::string def = "*symbol SYM" + std::to_string(s) + "\nd symbol\n@views\nschematic=blk" +
                            std::to_string(s % 5) + "\n";
    // body.size() is read before def is appended, so offsets count from the first *symbol line,
    // not from the start of the file: SYM0 gets offset 0 and size 44, SYM1 offset 44.
    lib += "symloc SYM" + std::to_string(s) + " " + std::to_string(body.size()) + " " + std::to_string(def.size()) + "\n";
    body += def;
  }
  std::ofstream(dir / "parts.slb", std::ios::binary) << lib << body;
  for (int b = 0; b < 5; ++b) std::ofstream(dir / ("blk" + std::to_string(b) + ".sch")) << "*version 9.1 0\n";
  std::ofstream(dir / "models.lib") << "* models\n";

  std::string text = "*version 9.1 0\n@LIBRARIES\n\"parts\"  [.slb]\n@INDEX\n";
  // Both locator numbers are 0 for each page, so the file as written does not tell where its page
  // blocks lie.
  for (int p = 1; p <= kPages; ++p) text += "pageloc " + std::to_string(p) + " 0 0\n";
  text += "@ANALYSIS\n.lib models.lib\n";
  const std::size_t perPage = kBytes / kPages;
  char line[160];
  for (int p = 1; p <= kPages; ++p) {
    // Taken before the page header is added, so header, parts and wires together fill the page's
    // share. The last wire, at most 22 bytes long, can overshoot it by 21.
    const std::size_t end = text.size() + perPage;
    text += "*page " + std::to_string(p) + "\n";
    for (int k = 0; k < kParts / kPages; ++k) {
      std::snprintf(line, sizeof line, "part %d SYM%u %u %u 0\na %u u 13 0 0 0 hln 100 REFDES=U%d\n", k,
                    static_cast<unsigned>(gen() % 40), static_cast<unsigned>(gen() % 5000),
                    static_cast<unsigned>(gen() % 5000), static_cast<unsigned>(gen() % 9), k);
      text += line;
    }
    // Pages 1 to 50 cycle through blk1 to blk4 and blk0, so the block files are named here as well
    // as in the symbols' views.
    text += "a 0 u 0 0 0 0 hln 100 FILENAME=blk" + std::to_string(p % 5) + "\n";
    // The 400 parts take only about 25 kB of the page; wires, which name no file, make up the
    // rest.
    while (text.size() < end) {
      std::snprintf(line, sizeof line, "w %u %u %u %u\n", static_cast<unsigned>(gen() % 5000),
                    static_cast<unsigned>(gen() % 5000), static_cast<unsigned>(gen() % 5000),
                    static_cast<unsigned>(gen() % 5000));
      text += line;
    }
  }
  std::ofstream(dir / "big.sch", std::ios::binary) << text;
}

std::string WindowsPath(const fs::path& p) {
  char full[4096];
  // The call returns 0 on failure and the size it needs when the buffer is too small, so both
  // cases fall back to the path as given.
  const DWORD n = GetFullPathName(p.c_str(), sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? std::string(full) : p.string();
}

class Unchanged : public InternalFunctionObject {
 public:
  // Leaves the path string as it came, so the callback itself renames nothing.
  int resolveReference(pathstring&, int, int) override { return 1; }
};

void BM_ScanLargeSchematic(benchmark::State& state) {
  const fs::path work = EnterBenchWorkFolder("kstv-bench-scan");
  WriteDesign(work);
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, WindowsPath(work).c_str()));
  auto* item = dynamic_cast<DesignFileItem*>(
      static_cast<DesignWorkspace*>(ws.get())->getOrCreateFileItem(WindowsPath(work / "big.sch").c_str(), nullptr));
  dummyCallback quiet;
  for (auto _ : state) {
    // Without this a later pass could find the list already filled by the one before. The count of
    // 7 also relies on a file named many times being listed once.
    item->clearDependencies();
    // parts.slb, models.lib and the five block files.
    if (item->dependencyList(&quiet).count() != 7) state.SkipWithError("the scan missed files");
  }
  // Ends the workspace while its folder still exists; left to the unique_ptr, that would happen
  // after the folder is removed. item came from the workspace and must not be used from here on.
  ws.reset();
  RemoveBenchWorkFolder(work);
}
BENCHMARK(BM_ScanLargeSchematic)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FixUpLargeSchematicInPlace(benchmark::State& state) {
  const fs::path work = EnterBenchWorkFolder("kstv-bench-fixup");
  WriteDesign(work);
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, WindowsPath(work).c_str()));
  auto* item = dynamic_cast<DesignFileItem*>(
      static_cast<DesignWorkspace*>(ws.get())->getOrCreateFileItem(WindowsPath(work / "big.sch").c_str(), nullptr));
  Unchanged same;
  std::fflush(stdout);
  // Source and target are the same path, so each pass reads what the pass before it wrote.
  for (auto _ : state)
    if (item->fixUpReferences(item->fullPathString(), item->fullPathString(), &same) != 1)
      state.SkipWithError("the rewrite failed");
  ws.reset();
  RemoveBenchWorkFolder(work);
}
BENCHMARK(BM_FixUpLargeSchematicInPlace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
