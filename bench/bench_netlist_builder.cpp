// bench-libs: kstv_schematic_standins kstv_schematic_library kstv_schematic_objects kstv_bench_support
// The netlist builder over a large flat design: 100 pages of 100
// resistors each (10,000 parts), every page a chain of wires, one wire in
// ten labelled, a global port per page, labels joined across pages. Each
// iteration builds the whole design into fresh lists (pages read from the
// file on demand, as a run does). Target: under 1 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/work_folder.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_run_state.h"

namespace {

constexpr int kPages = 100;
constexpr int kPartsPerPage = 100;

std::string Library() {
  const std::string r =
      "*symbol R\nd resistor\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=R?\n"
      "a 0 u 13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 1k\n@pins\np 2 2 -2 hln 100 1 p 0 0 h\n"
      "p 2 30 -2 hln 100 2 p 40 0 u\n@graphics 40 20 0 0 10\nr 0 0 -5 40 5\n";
  const std::string g =
      "*symbol GLOBAL\nd global port\n@type g\n@pins\np 0 0 0 hln 100 1 b 0 0 h\n"
      "@graphics 10 10 0 0 12\nr 0 -5 -5 5 5\n";
  return "*version 8.0 0\n@index\nsymloc R 0 " + std::to_string(r.size()) + "\nsymloc GLOBAL " +
         std::to_string(r.size()) + " " + std::to_string(g.size()) + "\n" + r + g;
}

std::string PageBlock(int page) {
  std::string parts, conn, junctions;
  for (int k = 0; k < kPartsPerPage; ++k) {
    parts += "part " + std::to_string(10 + k) + " R " + std::to_string(100 * k) +
             " 0 h\na 0 u 13 0 0 0 hln 100 REFDES=R" + std::to_string(page) + "_" + std::to_string(k) + "\n";
    if (k + 1 == kPartsPerPage) break;
    const int id = 1000 + k, x1 = 100 * k + 40, x2 = 100 * (k + 1);
    conn += "w " + std::to_string(id) + "\n";
    if (k % 10 == 0) conn += "a 0 s 13 0 0 0 hln 100 LABEL=L" + std::to_string(k) + "\n";
    conn += "s " + std::to_string(x1) + " 0 " + std::to_string(x2) + " 0 " + std::to_string(id + 1000) + "\n";
    junctions +=
        "j " + std::to_string(x1) + " 0\n+ p " + std::to_string(10 + k) + " 2\n+ w " + std::to_string(id) + "\n";
    junctions +=
        "j " + std::to_string(x2) + " 0\n+ w " + std::to_string(id) + "\n+ p " + std::to_string(11 + k) + " 1\n";
  }
  junctions += "j 0 0\n+ s 5\n+ p 10 1\n";
  return "*page " + std::to_string(page) +
         " 0 0 0 iA\n@ports\nport 5 GLOBAL 0 0 h\na 0 s 13 0 0 0 hln 100 LABEL=GND\n"
         "@parts\n" +
         parts + "@conn\n" + conn + "@junction\n" + junctions + "@attributes\n@graphics\n";
}

void WriteDesign(const std::filesystem::path& dir) {
  std::ofstream(dir / "nl.slb") << Library();
  std::string index, blocks;
  for (int p = 1; p <= kPages; ++p) {
    const std::string block = PageBlock(p);
    index += "pageloc " + std::to_string(p) + " " + std::to_string(blocks.size()) + " " + std::to_string(block.size()) +
             " P\n";
    blocks += block;
  }
  std::ofstream(dir / "big.sch") << "*version 8.0 0\nu 100000\n@libraries\n\"nl\" [.slb]\n@attributes\n@index\n" +
                                        index + "@status\n" + blocks;
}

void BM_BuildLargeDesign(benchmark::State& state) {
  const std::filesystem::path dir = EnterBenchWorkFolder("nlbuild");
  WriteDesign(dir);
  CSchematic* design = nullptr;
  GetSchematicList()->Open((dir / "big.sch").c_str(), nullptr, nullptr, nullptr, &design, 0);
  if (!design) {
    state.SkipWithError("the design did not open");
    RemoveBenchWorkFolder(dir);
    return;
  }
  design->setupFlags = SETUP_CONNECT_VIA_LABEL;
  std::size_t partCount = 0;
  for (auto _ : state) {
    NetlistRunState().Reset();
    CNetlistPartList parts;
    CNetlistPortList ports;
    CNetlistNetList nets;
    CZovadMarkerList markers;
    CNetlistBuilder builder;
    builder.kind = 1;
    builder.portList = &ports;
    builder.netList = &nets;
    builder.markerList = &markers;
    benchmark::DoNotOptimize(builder.Build(design, true, false, nullptr, nullptr, &parts));
    partCount = parts.size();
  }
  state.counters["parts"] = static_cast<double>(partCount);
  GetSchematicList()->Release(&design, 1);
  DestroySchematicList();
  RemoveBenchWorkFolder(dir);
}
BENCHMARK(BM_BuildLargeDesign)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
