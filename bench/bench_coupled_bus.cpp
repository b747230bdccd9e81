// Transient of a 20-line coupled bus: two groups of ten neighbouring lines
// (a K between each line and the next, LM = 40 nH/m, CM = 8 pF/m; L = 300
// nH/m, C = 100 pF/m, LEN = 0.3 m), the first line of each group driven by
// a pulse through 50 ohm, every other end 50 ohm to ground; 30 ns with a
// 0.02 ns print step. The whole job is timed: reading, the modal
// decomposition of both groups (ten modal lines each), set-up, bias point
// and transient. Lossless lines (kind 1, delay history only) and lossy ones
// (R = 5 ohm/m: kind 2, three convolutions per port).
// bench-libs: kstv_simulator
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "simulator/program/job_statistics.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"

namespace {

constexpr int kGroups = 2;
constexpr int kLinesPerGroup = 10;

void WriteBus(const std::filesystem::path& file, double r) {
  std::ofstream out(file);
  out << "coupled bus of " << kGroups * kLinesPerGroup << " lines\n";
  for (int g = 0; g < kGroups; ++g) {
    const std::string p = "G" + std::to_string(g) + "_";
    out << "V" << g << " " << p << "S 0 PULSE(0 1 0.2n 0.1n 0.1n 5n 20n)\n";
    out << "RS" << g << " " << p << "S " << p << "A0 50\n";
    for (int i = 0; i < kLinesPerGroup; ++i) {
      const std::string a = p + "A" + std::to_string(i), b = p + "B" + std::to_string(i);
      out << "T" << g << "_" << i << " " << a << " 0 " << b << " 0 R=" << r
          << " L=300n G=0 C=100p LEN=0.3\n";
      if (i > 0) out << "RA" << g << "_" << i << " " << a << " 0 50\n";
      out << "RB" << g << "_" << i << " " << b << " 0 50\n";
      if (i > 0)
        out << "K" << g << "_" << i << " T" << g << "_" << (i - 1) << " T" << g << "_" << i
            << " LM=40n CM=8p\n";
    }
  }
  out << ".TRAN 0.02n 30n\n.END\n";
}

// A scratch folder with both circuit files; the process works inside it.
struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    char tmpl[] = "/tmp/kstv-bench-bus-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) std::abort();
    dir = made;
    std::filesystem::current_path(dir);
    setenv("KSTV_WINDIR", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    WriteBus(dir / "lossless.cir", 0);
    WriteBus(dir / "lossy.cir", 5);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(dir, ec);
  }
};

Scratch& TheScratch() {
  static Scratch s;
  return s;
}

void RunJob(benchmark::State& state, const char* circuit) {
  TheScratch();
  for (auto _ : state) {
    RunOptionsReset();
    g_runOptions.t = true;
    if (RunSetup(circuit, "bus.out") != 0) std::abort();
    RunRecordsAlloc();
    const int result = RunOneCircuit();
    CircuitFree();
    RunRecordsFree();
    RunTeardown();
    if (result != 0) state.SkipWithError("the job did not conclude");
  }
  state.counters["lines"] = kGroups * kLinesPerGroup;
}

void BM_CoupledBusLossless(benchmark::State& state) { RunJob(state, "lossless.cir"); }
BENCHMARK(BM_CoupledBusLossless)->Unit(benchmark::kMillisecond);

void BM_CoupledBusLossy(benchmark::State& state) { RunJob(state, "lossy.cir"); }
BENCHMARK(BM_CoupledBusLossy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
