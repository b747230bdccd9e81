// Bias point of an RC ladder of 10,000 sections (a 1 V source, 1 kohm in
// series and 1 nF to ground per section, 1 kohm at the far end), read from
// a generated circuit file: the whole job (read, set-up, bias point), the
// bias point alone on the set-up matrix, the factorisation with a new pivot
// order, and one Newton step (load, factorisation in the kept order,
// substitution).
// bench-libs: kstv_simulator
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "simulator/program/job_statistics.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"

namespace {

constexpr int kSections = 10000;

// A scratch folder with the circuit file; the process works inside it.
struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    char tmpl[] = "/tmp/kstv-bench-rcladder-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) std::abort();
    dir = made;
    std::filesystem::current_path(dir);
    setenv("KSTV_WINDIR", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    std::ofstream out(dir / "ladder.cir");
    out << "RC ladder of " << kSections << " sections\n";
    out << "V1 N0 0 1\n";
    for (int i = 1; i <= kSections; ++i) {
      out << "R" << i << " N" << (i - 1) << " N" << i << " 1k\n";
      out << "C" << i << " N" << i << " 0 1n\n";
    }
    out << "RLOAD N" << kSections << " 0 1k\n";
    out << ".OP\n.END\n";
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

// Opens a run on the circuit file, as the shell's job runner does.
void OpenRun() {
  TheScratch();
  RunOptionsReset();
  g_runOptions.t = true;
  if (RunSetup("ladder.cir", "ladder.out") != 0) std::abort();
  RunRecordsAlloc();
}

void CloseRun() {
  CircuitFree();
  RunRecordsFree();
  RunTeardown();
}

// A run with the circuit read, checked and set up (matrix and solution
// vectors), ready for bias points.
struct SetUpRun {
  SetUpRun() {
    OpenRun();
    gVarCounts = VariableCounts{};
    InstallSetupHooks();
    TranCtxReset();
    if (ReadAndCheckCircuit() != 0) std::abort();
    TranCtxTakeRequest();
    if (SetupMatrix() != 1) std::abort();
    if (PrevSolutionAlloc(gVarCounts.matrixSize, 0) != 1) std::abort();
  }
  ~SetUpRun() {
    AnalogFree();
    CloseRun();
  }
};

void BM_Job(benchmark::State& state) {
  for (auto _ : state) {
    OpenRun();
    const int result = RunOneCircuit();
    CloseRun();
    if (result != 0) state.SkipWithError("the job did not conclude");
  }
  state.counters["sections"] = kSections;
}
BENCHMARK(BM_Job)->Unit(benchmark::kMillisecond);

void BM_BiasPoint(benchmark::State& state) {
  SetUpRun run;
  for (auto _ : state) {
    if (BiasPoint(0) != 1) state.SkipWithError("no bias point");
  }
  state.counters["unknowns"] = gVarCounts.matrixSize - 1;
}
BENCHMARK(BM_BiasPoint)->Unit(benchmark::kMillisecond);

void BM_FactorNewOrder(benchmark::State& state) {
  SetUpRun run;
  for (auto _ : state) {
    Load(SOLVE_BIAS, LOAD_FLOAT, 1);
    if (DCDcmp(1, 0) != DCD_NEW_ORDER) state.SkipWithError("not factored");
  }
}
BENCHMARK(BM_FactorNewOrder)->Unit(benchmark::kMillisecond);

void BM_NewtonStep(benchmark::State& state) {
  SetUpRun run;
  Load(SOLVE_BIAS, LOAD_FLOAT, 1);
  DCDcmp(1, 0);
  for (auto _ : state) {
    Load(SOLVE_BIAS, LOAD_FLOAT, 1);
    if (DCDcmp(0, 0) != DCD_OLD_ORDER || SolveReal() != 1) state.SkipWithError("not solved");
  }
}
BENCHMARK(BM_NewtonStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
