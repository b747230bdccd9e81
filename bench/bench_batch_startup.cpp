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

void TimeCase(benchmark::State& state, const std::string& name) {
  const std::string file = (gWork / "x.cir").string();
  std::vector<std::string> args;
  if (name == "ngspice")
    args = {"ngspice", "-b", "-o", (gWork / "x.ngout").string(), file};
  else
    args = {gSorvanad.string(), "-wonly", file};
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    if (name == "sorvanad-cold") {
      state.PauseTiming();
      setenv("KSTV_DESKTOP", (gWork / ("cold" + std::to_string(++gColdRuns))).c_str(), 1);
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    const int rc = Run(args);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (rc != 0) {
      state.SkipWithError((name + " failed").c_str());
      return;
    }
    total += took.count();
    ++runs;
  }
  setenv("KSTV_DESKTOP", (gWork / "desktop").c_str(), 1);
  if (runs > 0) gSeconds[name] = total / runs;
}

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
  std::ofstream(gWork / "x.cir") << kCircuit;
  gHaveNgspice = Run({"ngspice", "-v"}) == 0;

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
  std::error_code ec;
  fs::remove_all(gWork, ec);
  return 0;
}
