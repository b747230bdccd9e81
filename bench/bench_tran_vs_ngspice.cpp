// Transient analysis, whole program runs: sorvanad (batch mode) against
// Debian's ngspice (-b) on the same netlists, in the same job: RC ladders of
// 1,000 and 10,000 sections (1 kohm, 1 nF per section, a 1 V step) over
// 10 us, and a half-wave rectifier with a smoothing capacitor over 10 ms.
// Both programs read the netlist, run the transient and write their
// listing (ngspice runs nothing in batch mode without a .PRINT line, so the
// netlists carry one); the times include starting the program. After the runs the
// ratio sorvanad / ngspice of each circuit is printed (below 1: faster).
// Without ngspice on the PATH only sorvanad is timed.
// bench-libs: kstv_bench_support
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/bench_circuits.h"
#include "bench/support/child_run.h"
#include "bench/support/timed_runs.h"
#include "bench/support/work_folder.h"

namespace {

namespace fs = std::filesystem;

fs::path gWork;          // netlists and listings
fs::path gSorvanad;      // build/bin/sorvanad beside build/bench
bool gHaveNgspice = false;
std::map<std::string, double> gSeconds;  // "<program> <circuit>" -> mean seconds

void WriteRectifier(const fs::path& file) {
  std::ofstream out(file);
  out << "half-wave rectifier\nV1 1 0 SIN(0 10 1k)\nD1 1 2 DMOD\nR1 2 0 1k\nC1 2 0 10u\n"
         ".MODEL DMOD D(IS=1e-14)\n.TRAN 10u 10m\n.PRINT TRAN V(2)\n.END\n";
}

void TimeProgram(benchmark::State& state, const std::string& program, const std::string& circuit) {
  const std::string file = (gWork / (circuit + ".cir")).string();
  std::vector<std::string> args;
  if (program == "sorvanad")
    args = {gSorvanad.string(), "-wonly", "-wno_notify", file};
  else
    args = {"ngspice", "-b", "-o", (gWork / (circuit + ".ngout")).string(), file};
  const double seconds = TimeProgramRuns(state, args, program + " failed on " + circuit);
  if (seconds > 0) gSeconds[program + " " + circuit] = seconds;
}

const char* const kCircuits[] = {"rc1000", "rc10000", "rectifier"};

}  // namespace

int main(int argc, char** argv) {
  gSorvanad = SorvanadBesideBench();
  gWork = EnterBenchWorkFolder("kstv-bench");
  if (gWork.empty()) return 1;
  WriteRcLadder(gWork / "rc1000.cir", 1000);
  WriteRcLadder(gWork / "rc10000.cir", 10000);
  WriteRectifier(gWork / "rectifier.cir");
  gHaveNgspice = HaveNgspice();

  for (const char* circuit : kCircuits) {
    const std::string c = circuit;
    benchmark::RegisterBenchmark(("sorvanad/" + c).c_str(),
                                 [c](benchmark::State& s) { TimeProgram(s, "sorvanad", c); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    if (gHaveNgspice)
      benchmark::RegisterBenchmark(("ngspice/" + c).c_str(),
                                   [c](benchmark::State& s) { TimeProgram(s, "ngspice", c); })
          ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (gHaveNgspice) {
    std::printf("\n%-12s %12s %12s %8s\n", "circuit", "sorvanad s", "ngspice s", "ratio");
    for (const char* circuit : kCircuits) {
      const auto s = gSeconds.find(std::string("sorvanad ") + circuit);
      const auto n = gSeconds.find(std::string("ngspice ") + circuit);
      if (s == gSeconds.end() || n == gSeconds.end() || n->second <= 0) continue;
      std::printf("%-12s %12.3f %12.3f %8.2f\n", circuit, s->second, n->second, s->second / n->second);
    }
  } else {
    std::printf("\nngspice not found: no ratios.\n");
  }
  RemoveBenchWorkFolder(gWork);
  return 0;
}
