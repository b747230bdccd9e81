// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// The symbol editor's DXF export of a whole library.
//
//   BM_ExportLibraryToDxf: a library of 2,000 symbols (a body box, eight
//   pins, a polyline and attributes each) read, every symbol laid out and
//   drawn one page each through a DXF device into a file, as File>Export
//   does for a choice of every symbol. Target: under 1 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/dialogs/import_export_dialogs.h"
#include "schematic/library/symbol_library.h"
#include "schematic/render/dxf_device.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr int kSymbols = 2000;

// The library text: the index of every body, then the bodies.
void WriteLibrary(const char* path) {
  std::vector<std::string> bodies;
  for (int i = 0; i < kSymbols; ++i) {
    std::string b = "*symbol S" + std::to_string(i) + "\nd Bench symbol " + std::to_string(i) +
                    "\n@type p 8.0\n@attributes\na 0 u 13 0 10 -8 hln 100 REFDES=U?\na 0 u 0 0 0 0 hln 100 PART=S" +
                    std::to_string(i) + "\n@pins\n";
    for (int p = 0; p < 8; ++p) {
      const int y = 10 * (p % 4);
      b += p < 4 ? "p 0 4 " + std::to_string(y - 4) + " hln 100 I" + std::to_string(p) + " n 0 " + std::to_string(y) +
                       " h\n"
                 : "p 0 56 " + std::to_string(y - 4) + " hrn 100 O" + std::to_string(p) + " n 60 " +
                       std::to_string(y) + " u\n";
      b += "a 0 u 0 0 0 0 hln 100 PIN=" + std::to_string(p + 1) + "\n";
    }
    b += "@graphics 60 40 0 0 10\nr 0 10 -5 50 35\nv 0 20 10\n30 20\n40 10\n;\n";
    bodies.push_back(b);
  }
  std::ofstream out(path, std::ios::binary);
  out << "*version 8.0 0\n@index\n";
  long offset = 0;
  for (int i = 0; i < kSymbols; ++i) {
    out << "symloc S" << i << ' ' << offset << ' ' << bodies[i].size() << '\n';
    offset += static_cast<long>(bodies[i].size());
  }
  for (const std::string& b : bodies) out << b;
}

void BM_ExportLibraryToDxf(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("kstv-bench-symdxf");
  WriteLibrary("bench.slb");
  const std::vector<std::int32_t> every(kSymbols, 1);
  CSymExportContents contents;
  contents.image = 1;
  contents.data = contents.attributes = contents.pinData = 0;
  long long bytes = 0;
  for (auto _ : state) {
    {
      CSymbolLibrary library;
      if (library.Read(CPathName("bench.slb")) != 0) {
        state.SkipWithError("the library could not be read");
        break;
      }
      CManagedFile file(CPathName("library.dxf"), "w");
      CDxfDevice device(&file, 0.01);
      COutputDevice* previous = SetCurrentOutputDevice(&device);
      ExportSymbolsToDevice(&library, &device, every, contents);
      SetCurrentOutputDevice(previous);
      file.Close();
    }
    bytes = static_cast<long long>(std::filesystem::file_size("library.dxf"));
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_ExportLibraryToDxf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
