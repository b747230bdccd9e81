// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// Symbolize's symbol of a large design: 50 pages holding 1,000 interface
// ports (inputs and outputs, 20 a page, every name distinct) and 200 global
// ports of distinct names (4 a page), none of the pages in memory.
//
//   BM_SymbolizeLargeDesign: the collection over every page (read as
//   copies), the pin layout, the template and the symbol's texts, as the
//   command makes them before it stores the symbol. Target: under 200 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "schematic/commands/symbolize_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {

constexpr int kPages = 50;
constexpr int kPortsPerPage = 20;
constexpr int kGlobalsPerPage = 4;

std::string GlobalPortSymbol() {
  return "*symbol GLOBAL\nd global port\n@type g 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n"
         "a 0 u 0 0 0 10 hln 100 ERC=b\n@graphics 20 10 0 0 12\n";
}

std::filesystem::path WriteDesign(const std::filesystem::path& dir) {
  std::ofstream(dir / "ports.slb", std::ios::binary)
      << LibraryText({{"IF_IN", PortSymbol("IF_IN", 'i')},
                      {"IF_OUT", PortSymbol("IF_OUT", 'o')},
                      {"GLOBAL", GlobalPortSymbol()}});
  std::vector<std::string> pages;
  int id = 1;
  for (int p = 0; p < kPages; ++p) {
    std::string ports;
    for (int k = 0; k < kPortsPerPage; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "P%02d_%02d", p, k);
      ports += PortRecord(id++, k % 2 ? "IF_OUT" : "IF_IN", 100, 10 * (k + 1), name);
    }
    for (int k = 0; k < kGlobalsPerPage; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "G%02d_%d", p, k);
      ports += PortRecord(id++, "GLOBAL", 300, 10 * (k + 1), name);
    }
    pages.push_back(PortPage(p + 1, ports));
  }
  const std::filesystem::path path = dir / "large.sch";
  std::ofstream(path, std::ios::binary) << DesignFileText(pages, static_cast<unsigned long>(id), {"\"ports\" [.slb]"}, {});
  return path;
}

void BM_SymbolizeLargeDesign(benchmark::State& state) {
  const std::filesystem::path dir = EnterBenchWorkFolder("symbolize");
  const std::filesystem::path path = WriteDesign(dir);
  CSchematic* design = nullptr;
  GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0);
  if (!design) {
    state.SkipWithError("the design did not open");
    RemoveBenchWorkFolder(dir);
    return;
  }
  int pins = 0;
  for (auto _ : state) {
    CSymbol* symbol = nullptr;
    if (MakeDesignSymbol(design, "LARGE", 10, "large.sch", &symbol, nullptr) != 0 || !symbol) {
      state.SkipWithError("no symbol was made");
      break;
    }
    pins = symbol->GetPinCount();
    delete symbol;
  }
  state.counters["pins"] = pins;
  GetSchematicList()->Release(&design, 1);
  DestroySchematicList();
  DestroySymbolLibraryRegistry();
  RemoveBenchWorkFolder(dir);
}
BENCHMARK(BM_SymbolizeLargeDesign)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
