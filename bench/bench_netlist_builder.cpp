// bench-libs: kstv_schematic_standins kstv_schematic_library kstv_schematic_objects kstv_bench_support
// The netlist builder over a large flat design: 100 pages of 100
// resistors each (10,000 parts), every page a chain of wires, one wire in
// ten labelled, global ports at the chain ends, labels joined across pages. Each
// iteration builds the whole design into fresh lists (pages read from the
// file on demand, as a run does). Target: under 1 s.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/flat_design.h"
#include "bench/support/work_folder.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_run_state.h"

namespace {

constexpr int kPages = 100;
constexpr int kPartsPerPage = 100;

void BM_BuildLargeDesign(benchmark::State& state) {
  const std::filesystem::path dir = EnterBenchWorkFolder("nlbuild");
  const std::filesystem::path path = WriteFlatResistorDesign(dir, kPages, kPartsPerPage);
  CSchematic* design = nullptr;
  GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0);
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
