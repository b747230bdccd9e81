// Transient analysis of a chain of 100 CMOS inverters (level-1 devices with
// overlap and junction capacitances and a small load capacitance per
// stage), driven by a pulse train at the first input, over 40 ns: whole
// program runs of sorvanad (batch mode) against Debian's ngspice (-b) on
// the same netlist, in the same job. Both read the netlist, run the
// transient and write their listing (the netlist carries a .PRINT line,
// without which ngspice runs nothing in batch mode); the times include
// starting the program. After the runs the ratio sorvanad / ngspice is
// printed (below 1: faster). Without ngspice on the PATH only sorvanad is
// timed.
// bench-libs: kstv_bench_support
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_circuits.h"
#include "bench/support/child_run.h"
#include "bench/support/timed_runs.h"
#include "bench/support/work_folder.h"

namespace {

namespace fs = std::filesystem;

fs::path gWork;
fs::path gSorvanad;
bool gHaveNgspice = false;
double gSeconds[2] = {0, 0};  // sorvanad, ngspice

constexpr int kStages = 100;

void TimeProgram(benchmark::State& state, int which) {
  const std::string file = (gWork / "chain.cir").string();
  const std::vector<std::string> args =
      which == 0 ? std::vector<std::string>{gSorvanad.string(), "-wonly", "-wno_notify", file}
                 : std::vector<std::string>{"ngspice", "-b", "-o", (gWork / "chain.ngout").string(), file};
  const double seconds = TimeProgramRuns(state, args, which == 0 ? "sorvanad failed" : "ngspice failed");
  if (seconds > 0) gSeconds[which] = seconds;
}

}  // namespace

int main(int argc, char** argv) {
  gSorvanad = SorvanadBesideBench();
  gWork = EnterBenchWorkFolder("kstv-bench");
  if (gWork.empty()) return 1;
  WriteInverterChain(gWork / "chain.cir", kStages, 40);
  gHaveNgspice = HaveNgspice();

  benchmark::RegisterBenchmark("sorvanad/cmos_chain100", [](benchmark::State& s) { TimeProgram(s, 0); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  if (gHaveNgspice)
    benchmark::RegisterBenchmark("ngspice/cmos_chain100", [](benchmark::State& s) { TimeProgram(s, 1); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (gHaveNgspice && gSeconds[0] > 0 && gSeconds[1] > 0)
    std::printf("\n%-12s %12s %12s %8s\n%-12s %12.3f %12.3f %8.2f\n", "circuit", "sorvanad s", "ngspice s", "ratio",
                "cmos_chain", gSeconds[0], gSeconds[1], gSeconds[0] / gSeconds[1]);
  else if (!gHaveNgspice)
    std::printf("\nngspice not found: no ratio.\n");
  RemoveBenchWorkFolder(gWork);
  return 0;
}
