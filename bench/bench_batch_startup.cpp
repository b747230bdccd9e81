// Start-up and shut-down of a batch run: sorvanad -wonly on a circuit of
// three device lines (an RC with a DC source, bias point only: ngspice runs
// nothing in batch mode without an analysis line, so the netlist carries
// ".OP") from start to exit, against Debian's ngspice (-b) on the same
// netlist, in the same job. Two sorvanad cases: "warm" finds the hub of the
// runs before it running (the usual case in a series of runs), "cold"
// starts with a fresh desktop folder, so that it has to start the hub
// itself. After the runs the ratio sorvanad / ngspice of each case is
// printed (below 1: faster).
// Without ngspice on the PATH only sorvanad is timed.
// bench-libs: kstv_bench_support
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/timed_runs.h"
#include "bench/support/work_folder.h"

namespace {

namespace fs = std::filesystem;

fs::path gWork;          // the netlist, listings, settings and desktops
fs::path gSorvanad;      // build/bin/sorvanad beside build/bench
bool gHaveNgspice = false;
int gColdRuns = 0;       // numbers the fresh desktop folders
std::map<std::string, double> gSeconds;  // case -> mean seconds

const char kCircuit[] =
    "RC\n"
    "V1 1 0 1\n"
    "R1 1 2 1k\n"
    "C1 2 0 1u\n"
    ".OP\n"
    ".END\n";

void TimeCase(benchmark::State& state, const std::string& name) {
  const std::string file = (gWork / "x.cir").string();
  std::vector<std::string> args;
  if (name == "ngspice")
    args = {"ngspice", "-b", "-o", (gWork / "x.ngout").string(), file};
  else
    args = {gSorvanad.string(), "-wonly", file};
  std::function<void()> freshDesktop;
  if (name == "sorvanad-cold")
    freshDesktop = [] { setenv("KSTV_DESKTOP", (gWork / ("cold" + std::to_string(++gColdRuns))).c_str(), 1); };
  const double seconds = TimeProgramRuns(state, args, name + " failed", freshDesktop);
  setenv("KSTV_DESKTOP", (gWork / "desktop").c_str(), 1);
  if (seconds > 0) gSeconds[name] = seconds;
}

}  // namespace

int main(int argc, char** argv) {
  gSorvanad = SorvanadBesideBench();
  gWork = EnterBenchWorkFolder("kstv-bench");
  if (gWork.empty()) return 1;
  std::ofstream(gWork / "x.cir") << kCircuit;
  gHaveNgspice = HaveNgspice();

  std::vector<std::string> cases = {"sorvanad-warm", "sorvanad-cold"};
  if (gHaveNgspice) cases.push_back("ngspice");
  for (const std::string& c : cases)
    benchmark::RegisterBenchmark(c.c_str(), [c](benchmark::State& s) { TimeCase(s, c); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-14s %12s\n", "case", "seconds");
  for (const auto& [name, seconds] : gSeconds) std::printf("%-14s %12.4f\n", name.c_str(), seconds);
  const auto n = gSeconds.find("ngspice");
  if (n != gSeconds.end() && n->second > 0) {
    std::printf("\n%-14s %8s\n", "case", "ratio");
    for (const char* name : {"sorvanad-warm", "sorvanad-cold"}) {
      const auto s = gSeconds.find(name);
      if (s != gSeconds.end()) std::printf("%-14s %8.2f\n", name, s->second / n->second);
    }
  } else {
    std::printf("\nngspice not found: no ratios.\n");
  }
  // The hubs end by themselves once their program has gone; the folder goes
  // with them.
  RemoveBenchWorkFolder(gWork);
  return 0;
}
