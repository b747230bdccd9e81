// A digital circuit of 1,000 gates for 10,000 clock cycles: a 12-bit ripple
// counter of edge-triggered D flip-flops built from six NAND gates each (72
// gates, each flip-flop's inverted output fed back to its data input and
// clocking the next bit), whose eight low bits each drive a chain of 116
// inverters and buffers (928 gates). The whole job runs in process (read,
// digital set-up, transient with the digital advances); the digital events
// processed per second of the job are printed.
// bench-libs: kstv_simulator kstv_bench_support
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "simulator/program/job_statistics.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/digital/digital_data.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "bench/support/bench_circuits.h"

namespace {

constexpr int kCycles = 10000;
constexpr int kGates = kCounterBits * 6 + kCounterChains * kCounterChainLength;

struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    char tmpl[] = "/tmp/kstv-bench-digital-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) std::abort();
    dir = made;
    std::filesystem::current_path(dir);
    setenv("KSTV_WINDIR", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    WriteCounterCircuit(dir / "counter.cir", kCycles);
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

double gEvents = 0, gSeconds = 0, gDigitalSeconds = 0;

void BM_CounterJob(benchmark::State& state) {
  TheScratch();
  for (auto _ : state) {
    RunOptionsReset();
    g_runOptions.t = true;
    if (RunSetup("counter.cir", "counter.out") != 0) std::abort();
    RunRecordsAlloc();
    const auto start = std::chrono::steady_clock::now();
    const int result = RunOneCircuit();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    gEvents = gDigRun->events;
    gDigitalSeconds = gDigRun->cpuTime;
    gSeconds = took.count();
    CircuitFree();
    RunRecordsFree();
    RunTeardown();
    if (result != 0) state.SkipWithError("the job did not conclude");
  }
  state.counters["gates"] = kGates;
  state.counters["events"] = gEvents;
  state.counters["events/s"] = gSeconds > 0 ? gEvents / gSeconds : 0;
}
BENCHMARK(BM_CounterJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%d gates, %d clock cycles: %.0f events in %.3f s (digital simulation %.3f s): %.0f events per second\n",
              kGates, kCycles, gEvents, gSeconds, gDigitalSeconds,
              gSeconds > 0 ? gEvents / gSeconds : 0.0);
  return 0;
}
