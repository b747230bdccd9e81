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
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path gWork;
fs::path gSorvanad;
bool gHaveNgspice = false;
double gSeconds[2] = {0, 0};  // sorvanad, ngspice

constexpr int kStages = 100;

void WriteChain(const fs::path& file) {
  std::ofstream out(file);
  out << "chain of " << kStages << " cmos inverters\n";
  out << "VDD 1 0 DC 5\nVIN 2 0 PULSE(0 5 1n 0.2n 0.2n 4n 10n)\n";
  for (int i = 0; i < kStages; ++i) {
    const int in = 2 + i, o = 3 + i;
    out << "MP" << i << ' ' << o << ' ' << in << " 1 1 PM L=1u W=4u AD=8p AS=8p PD=12u PS=12u\n";
    out << "MN" << i << ' ' << o << ' ' << in << " 0 0 NM L=1u W=2u AD=4p AS=4p PD=8u PS=8u\n";
    out << "C" << i << ' ' << o << " 0 20f\n";
  }
  out << ".MODEL NM NMOS(LEVEL=1 VTO=0.8 KP=80u GAMMA=0.4 PHI=0.65 LAMBDA=0.02 CGSO=3e-10 CGDO=3e-10\n"
         "+ CGBO=1e-10 CJ=3e-4 MJ=0.5 CJSW=5e-10 MJSW=0.33 PB=0.8)\n"
         ".MODEL PM PMOS(LEVEL=1 VTO=-0.9 KP=35u GAMMA=0.5 PHI=0.65 LAMBDA=0.03 CGSO=3e-10 CGDO=3e-10\n"
         "+ CGBO=1e-10 CJ=4e-4 MJ=0.5 CJSW=6e-10 MJSW=0.33 PB=0.8)\n";
  out << ".TRAN 0.05n 40n\n.PRINT TRAN V(" << 2 + kStages << ")\n.END\n";
}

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

void TimeProgram(benchmark::State& state, int which) {
  const std::string file = (gWork / "chain.cir").string();
  const std::vector<std::string> args =
      which == 0 ? std::vector<std::string>{gSorvanad.string(), "-wonly", "-wno_notify", file}
                 : std::vector<std::string>{"ngspice", "-b", "-o", (gWork / "chain.ngout").string(), file};
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int rc = Run(args);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (rc != 0) {
      state.SkipWithError(which == 0 ? "sorvanad failed" : "ngspice failed");
      return;
    }
    total += took.count();
    ++runs;
  }
  if (runs > 0) gSeconds[which] = total / runs;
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
  WriteChain(gWork / "chain.cir");
  gHaveNgspice = Run({"ngspice", "-v"}) == 0;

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
  std::error_code ec;
  fs::remove_all(gWork, ec);
  return 0;
}
