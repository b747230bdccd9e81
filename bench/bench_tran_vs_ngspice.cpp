// Transient analysis, whole program runs: sorvanad (batch mode) against
// Debian's ngspice (-b) on the same netlists, in the same job: RC ladders of
// 1,000 and 10,000 sections (1 kohm, 1 nF per section, a 1 V step) over
// 10 us, and a half-wave rectifier with a smoothing capacitor over 10 ms.
// Both programs read the netlist, run the transient and write their
// listing (ngspice runs nothing in batch mode without a .PRINT line, so the
// netlists carry one); the times include starting the program. After the runs the
// ratio sorvanad / ngspice of each circuit is printed (below 1: faster).
// Without ngspice on the PATH only sorvanad is timed.
// bench-libs:
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path gWork;          // netlists and listings
fs::path gSorvanad;      // build/bin/sorvanad beside build/bench
bool gHaveNgspice = false;
std::map<std::string, double> gSeconds;  // "<program> <circuit>" -> mean seconds

void WriteLadder(const fs::path& file, int sections) {
  std::ofstream out(file);
  out << "rc ladder of " << sections << " sections\n";
  out << "V1 1 0 PULSE(0 1 0 1n 1n 1 2)\n";
  for (int i = 1; i <= sections; ++i) {
    out << "R" << i << ' ' << i << ' ' << i + 1 << " 1k\n";
    out << "C" << i << ' ' << i + 1 << " 0 1n\n";
  }
  out << "RL " << sections + 1 << " 0 1k\n.TRAN 0.1u 10u\n.PRINT TRAN V(" << sections + 1 << ")\n.END\n";
}

void WriteRectifier(const fs::path& file) {
  std::ofstream out(file);
  out << "half-wave rectifier\nV1 1 0 SIN(0 10 1k)\nD1 1 2 DMOD\nR1 2 0 1k\nC1 2 0 10u\n"
         ".MODEL DMOD D(IS=1e-14)\n.TRAN 10u 10m\n.PRINT TRAN V(2)\n.END\n";
}

// Runs argv in the work folder with its output thrown away; the exit code,
// or -1 when it could not be started.
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TimeProgram(benchmark::State& state, const std::string& program, const std::string& circuit) {
  const std::string file = (gWork / (circuit + ".cir")).string();
  std::vector<std::string> args;
  if (program == "sorvanad")
    args = {gSorvanad.string(), "-wonly", "-wno_notify", file};
  else
    args = {"ngspice", "-b", "-o", (gWork / (circuit + ".ngout")).string(), file};
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int rc = Run(args);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (rc != 0) {
      state.SkipWithError((program + " failed on " + circuit).c_str());
      return;
    }
    total += took.count();
    ++runs;
  }
  if (runs > 0) gSeconds[program + " " + circuit] = total / runs;
}

const char* const kCircuits[] = {"rc1000", "rc10000", "rectifier"};

}  // namespace

int main(int argc, char** argv) {
  gSorvanad = fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "sorvanad";
  char pattern[] = "/tmp/kstv-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  gWork = pattern;
  // The programs keep their settings and desktop in the work folder.
  setenv("KSTV_WINDIR", gWork.c_str(), 1);
  setenv("KSTV_DESKTOP", (gWork / "desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  fs::current_path(gWork);
  WriteLadder(gWork / "rc1000.cir", 1000);
  WriteLadder(gWork / "rc10000.cir", 10000);
  WriteRectifier(gWork / "rectifier.cir");
  gHaveNgspice = Run({"ngspice", "-v"}) == 0;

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
  std::error_code ec;
  fs::remove_all(gWork, ec);
  return 0;
}
