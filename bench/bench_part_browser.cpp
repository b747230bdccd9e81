// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// The part browser's name list over 20 symbol libraries holding 200,000
// names and aliases in all (5,000 entries of two names each per library,
// one name in ten shared with the next library, so that the merge drops
// duplicates as it does for real libraries).
//
//   BM_BuildPartList: every name counted, gathered, sorted without regard
//   to case and made unique, as the browser does on opening. Target: under
//   300 ms.
//   BM_ApplyPattern74: the pattern "74*" applied to the whole list.
//   Target: under 30 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/dialogs/part_browser_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"

namespace {

constexpr int kLibraries = 20;
constexpr int kEntriesPerLibrary = 5000;

// Library n: entries "74<n>_<i>" (the 74 family is a tenth of the names)
// or "P<n>_<i>", each with the alias "A<n>_<i>"; the entries i = 5, 15, ...
// are named as entry i + 1 of library n + 1, which repeats them.
bool WriteLibrary(int n) {
  std::string index, bodies;
  for (int i = 0; i < kEntriesPerLibrary; ++i) {
    const std::string name = i % 10 == 5   ? "P" + std::to_string(n + 1) + "_" + std::to_string(i + 1)
                             : i % 10 == 0 ? "74" + std::to_string(n) + "_" + std::to_string(i)
                                           : "P" + std::to_string(n) + "_" + std::to_string(i);
    const std::string body = "*symbol " + name + "\nd part " + std::to_string(i) + "\n@type p 8.0\n";
    index += "symloc " + name + ",A" + std::to_string(n) + "_" + std::to_string(i) + " " +
             std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
    bodies += body;
  }
  const std::string text = "*version 8.0 0\n@index\n" + index + bodies;
  CManagedFile out(CPathName(("lib" + std::to_string(n) + ".slb").c_str()), "wb");
  return out.Write(text.data(), 1, text.size()) == 0;
}

struct Libraries {
  Libraries() {
    folder = EnterBenchWorkFolder("bench-part-browser");
    for (int n = 0; n < kLibraries; ++n) {
      CLibraryFile* library = nullptr;
      const std::string name = "lib" + std::to_string(n) + ".slb";
      if (!WriteLibrary(n) || OpenSymbolLibrary(name.c_str(), &library) != 0 || !library) {
        ok = false;
        return;
      }
      set.libraries.AddTail(library);
    }
  }
  ~Libraries() {
    set.libraries.RemoveAll();
    DestroySymbolLibraryRegistry();
    RemoveBenchWorkFolder(folder);
  }
  std::filesystem::path folder;
  CSymbolLibraryList set;
  bool ok = true;
};

Libraries& Fixture() {
  static Libraries libraries;
  return libraries;
}

void BM_BuildPartList(benchmark::State& state) {
  Libraries& libs = Fixture();
  if (!libs.ok) state.SkipWithError("the libraries could not be written");
  int count = 0;
  for (auto _ : state) {
    CPartBrowserList list;
    if (list.Build(libs.set) != 0) state.SkipWithError("building failed");
    count = list.Count();
    benchmark::DoNotOptimize(count);
  }
  state.counters["names"] = count;
}
BENCHMARK(BM_BuildPartList)->Unit(benchmark::kMillisecond);

void BM_ApplyPattern74(benchmark::State& state) {
  Libraries& libs = Fixture();
  if (!libs.ok) state.SkipWithError("the libraries could not be written");
  CPartBrowserList list;
  if (list.Build(libs.set) != 0) state.SkipWithError("building failed");
  int visible = 0;
  for (auto _ : state) {
    list.ApplyFilter("74*");
    visible = list.VisibleCount();
    benchmark::DoNotOptimize(visible);
    state.PauseTiming();
    list.ApplyFilter("*");
    state.ResumeTiming();
  }
  state.counters["visible"] = visible;
}
BENCHMARK(BM_ApplyPattern74)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
