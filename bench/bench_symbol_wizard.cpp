// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// The symbol wizard's subcircuit lists and its Valid Symbols search.
//
//   BM_ListSubcircuits: 5,000 subcircuits of a model library in 500 groups
//   of equal terminal lists (ten each; 1 to 5 terminals) split into the
//   lists with and without symbols, as the subcircuit page builds them.
//   Target: under 300 ms.
//   BM_ValidSymbols: the symbol browser page's Valid Symbols search over a
//   library of 5,000 symbols (every fifth one fits). Target: under 2 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/subcircuit_headers.h"
#include "schematic/library/symbol_library.h"
#include "schematic/wizards/existing_symbol_pages.h"
#include "schematic/wizards/subcircuit_lists.h"

namespace {

constexpr int kSubcircuits = 5000;
constexpr int kGroups = 500;
constexpr int kSymbols = 5000;

bool WriteText(const char* name, const std::string& text) {
  CManagedFile out(CPathName(name), "wb");
  return out.Write(text.data(), 1, text.size()) == 0;
}

// Subcircuit i belongs to group i % 500, whose terminals are
// N<group>_0 ... (group % 5 + 1 of them).
std::string ModelLibrary() {
  std::string text;
  for (int i = 0; i < kSubcircuits; ++i) {
    const int group = i % kGroups;
    text += ".subckt S" + std::to_string(i);
    for (int t = 0; t <= group % 5; ++t) text += " N" + std::to_string(group) + "_" + std::to_string(t);
    text += "\nR1 N" + std::to_string(group) + "_0 0 1k\n.ends\n";
  }
  return text;
}

// Symbol i has i % 5 + 1 pins.
std::string SymbolLibrary() {
  std::string index, bodies;
  for (int i = 0; i < kSymbols; ++i) {
    const std::string name = "B" + std::to_string(i);
    std::string body = "*symbol " + name + "\nd body\n@type p\n@attributes\n@pins\n";
    for (int p = 0; p <= i % 5; ++p)
      body += "p 2 2 22 hln 100 P" + std::to_string(p) + " l 0 " + std::to_string(10 * (p + 1)) + " h\n";
    body += "@graphics 40 60 0 0 10\n";
    index += "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
    bodies += body;
  }
  return "*version 8.0 0\n@index\n" + index + bodies;
}

struct Fixture {
  Fixture() {
    folder = EnterBenchWorkFolder("bench-symbol-wizard");
    ok = WriteText("models.lib", ModelLibrary()) && WriteText("bodies.slb", SymbolLibrary()) &&
         WriteText("one.lib", ".subckt REF A B C\n.ends\n");
    CLibraryFile* library = nullptr;
    if (ok && OpenSymbolLibrary("bodies.slb", &library) == 0 && library)
      GetSymbolLibraryRegistry()->libraries.AddTail(library);
    else
      ok = false;
  }
  ~Fixture() {
    DestroySymbolLibraryRegistry();
    RemoveBenchWorkFolder(folder);
  }
  std::filesystem::path folder;
  bool ok = true;
};

Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

void BM_ListSubcircuits(benchmark::State& state) {
  if (!Files().ok) state.SkipWithError("the fixture could not be written");
  subcktLib library{CPathName("models.lib")};
  std::vector<std::string> withSymbols;
  for (int i = 0; i < kSubcircuits; i += 7) withSymbols.push_back("s" + std::to_string(i));
  std::size_t lines = 0;
  for (auto _ : state) {
    const CSubcircuitLists lists = BuildSubcircuitLists(library, withSymbols, " Nodes: ");
    lines = lists.with.size() + lists.without.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ListSubcircuits)->Unit(benchmark::kMillisecond);

void BM_ValidSymbols(benchmark::State& state) {
  if (!Files().ok) state.SkipWithError("the fixture could not be written");
  subcktLib models{CPathName("one.lib")};
  CSymbol* built = nullptr;
  int visible = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CSymbolBrowserPage page({"REF"}, &models, &built, "");
    page.BuildList();
    state.ResumeTiming();
    page.SearchValidSymbols();
    visible = page.GetList().VisibleCount();
    benchmark::DoNotOptimize(visible);
  }
  state.counters["fitting"] = visible;
}
BENCHMARK(BM_ValidSymbols)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
