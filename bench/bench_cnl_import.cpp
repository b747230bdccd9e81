// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// The connectivity import of a large synthesis result: 1,000 parts of six
// pins and 3,000 two-pin nets (every pin on one net) become generated pages
// with a port on every pin. Each iteration imports into a freshly opened
// design of one page. Target: under 2 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/flow/back_annotator.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {

constexpr int kParts = 1000;
// Must stay three times kParts: net n starts at part n / 3, so a larger count would name parts
// missing from the parts list, and a smaller one would leave pins without a net.
constexpr int kNets = 3000;

void WriteFiles(const std::filesystem::path& dir) {
  std::string pins;
  const char* names = "ABCDEF";
  // Pins A to C sit at x 0 and D to F at x 40, with y 0, 10 and 20 on each side; E (p = 4) lands
  // at 40 10.
  for (int p = 0; p < 6; ++p)
    pins += std::string("p 2 2 -2 hln 100 ") + names[p] + " i " + (p < 3 ? "0 " : "40 ") +
            std::to_string(10 * (p % 3)) + " h\n";
  // Each stream here is a temporary, so its file is flushed and closed by the end of the
  // statement, before the benchmark opens it.
  std::ofstream(dir / "cnl.slb") << LibraryText(
      {{"GATE", "*symbol GATE\nd gate\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=U?\n@pins\n" + pins +
                    "@graphics 40 30 0 0 10\n"},
       {"global", "*symbol global\nd g\n@type g\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 10 10 0 0 12\n"},
       {"offpage", "*symbol offpage\nd o\n@type o\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 10 10 0 0 12\n"}});
  std::ofstream(dir / "big.sch") << DesignFileText(
      {"*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n"}, 100, {"\"cnl\" [.slb]"});
  std::ofstream(dir / "big.cnl") << "@signatures\nN0** CLOCK\n";
  std::string text = "*HEADER*\nCreatedBy Kavro\nDatabase big\n*END HEADER*\n*PARTS*\n";
  for (int i = 0; i < kParts; ++i) text += "P" + std::to_string(i) + " GATE x ;\n";
  text += "*END PARTS*\n*CONNECTIONS*\n";
  for (int n = 0; n < kNets; ++n) {
    // The nets tie the parts into a ring, A, B or C of one part to D, E or F of the next. Net 4
    // joins P1:B to P2:E, and the modulo lets net 2999 join P999:C to P0:F.
    const int part = n / 3, next = (part + 1) % kParts;
    text += "N" + std::to_string(n) + " P" + std::to_string(part) + ":" + names[n % 3] + " P" +
            std::to_string(next) + ":" + names[3 + n % 3] + " ;\n";
  }
  std::ofstream(dir / "in.cnl") << text + "*END CONNECTIONS*\n";
}

void BM_ImportConnectivityNetlist(benchmark::State& state) {
  const std::filesystem::path dir = EnterBenchWorkFolder("cnlimport");
  WriteFiles(dir);
  int pages = 0, result = 0;
  for (auto _ : state) {
    // Opening the design and making the reader stay out of the measured time.
    state.PauseTiming();
    CSchematic* design = nullptr;
    GetSchematicList()->Open((dir / "big.sch").c_str(), nullptr, nullptr, nullptr, &design, 0);
    if (!design) {
      state.SkipWithError("the design did not open");
      break;
    }
    CManagedFile input(CPathName((dir / "in.cnl").c_str()), "rt");
    std::unique_ptr<CBackAnnotator> reader = MakeCnlBackAnnotator(design, &input, "KAVRO");
    state.ResumeTiming();
    result = reader->Run(nullptr);
    state.PauseTiming();
    // The page count has to be taken while the design is still held, before Release.
    pages = design->GetPageCount();
    GetSchematicList()->Release(&design, 1);
    DestroySchematicList();
    state.ResumeTiming();
  }
  // Only the last iteration's result is looked at here.
  if (result != 0) state.SkipWithError("the import failed");
  state.counters["pages"] = pages;
  DestroySymbolLibraryRegistry();
  RemoveBenchWorkFolder(dir);
}
BENCHMARK(BM_ImportConnectivityNetlist)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
