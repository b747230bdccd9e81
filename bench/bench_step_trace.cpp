// The step decisions of the transient on the chain of 100 CMOS inverters
// (level 1, 100 ns, bench/support): the whole job run in this process with
// a watcher on the time loop. Every attempt gives one row: its time, step,
// order and method, the truncation-error estimate (and the second-order one
// of the order-raise test), the outcome and the next step. A rejected or
// repeated attempt is followed by the history of the state that set the
// estimate: the four (q, d) pairs of each of the limiting device's states
// and the three last steps, enough to work the decision out by hand.
//
//   bench_step_trace [--trace FILE] [--stages N] [--ns T]
//
// Without --trace only the counts are printed (then the job is also timed
// as a benchmark).
// bench-libs: kstv_simulator kstv_bench_support
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/support/bench_circuits.h"
#include "simulator/analyses/integration.h"
#include "simulator/program/job_statistics.h"
#include "simulator/util/memory.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/analyses/transient.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/circuit/teardown.h"
#include "simulator/program/run_record.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"

namespace {

namespace fs = std::filesystem;

std::FILE* gTrace = nullptr;
struct Counts {
  int attempts = 0, accepted = 0, rejected = 0, gear = 0, failed = 0, iterations = 0;
} gCounts;

const char* OutcomeName(int outcome) {
  switch (outcome) {
    case STEP_ACCEPTED: return "accept";
    case STEP_REJECTED: return "reject";
    case STEP_REPEATED_GEAR: return "gear";
    case STEP_NOT_CONVERGED: return "noconv";
    default: return "digital";
  }
}

// The history of every examined state of the device that limited the step.
void DumpLimitingStates(const StepDecision& s) {
  auto* dev = const_cast<DeviceRec*>(s.limiting);
  if (dev == nullptr || dev->name == nullptr) return;
  const IntegratedStatesFn row = IntegratedStatesOf(dev->name[0]);
  IntegratedStates st;
  if (row == nullptr || row(dev, &st) == 0) return;
  std::fprintf(gTrace, "#   h0..h2 %.17g %.17g %.17g\n", gTran->DELTAOLD[0], gTran->DELTAOLD[1], gTran->DELTAOLD[2]);
  for (int p = 0; p < st.count; ++p) {
    double q[4], d[4];
    for (int k = 0; k < 4; ++k) {
      const int slot = (CurStateSlot - k + 8) & 3;
      const auto* values = reinterpret_cast<const double*>(st.slots + static_cast<long>(st.slotBytes) * slot);
      q[k] = values[st.offsets[p]];
      d[k] = values[st.offsets[p] + 1];
    }
    std::fprintf(gTrace, "#   %s pair %d q %.17g %.17g %.17g %.17g d %.17g %.17g %.17g %.17g\n", dev->name, p, q[0],
                 q[1], q[2], q[3], d[0], d[1], d[2], d[3]);
  }
}

// The states that rang after a trapezoidal step repeated with Gear (the
// second-order rule state by state over every device).
void DumpRingingStates() {
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    const IntegratedStatesFn row = IntegratedStatesOf(letter);
    if (row == nullptr) continue;
    for (DeviceRec* dev = GetHeads(letter); dev != nullptr; dev = dev->link) {
      IntegratedStates st;
      if (row(dev, &st) == 0) continue;
      for (int p = 0; p < st.count; ++p) {
        double q[4], d[4];
        for (int k = 0; k < 4; ++k) {
          const int slot = (CurStateSlot - k + 8) & 3;
          const auto* values = reinterpret_cast<const double*>(st.slots + static_cast<long>(st.slotBytes) * slot);
          q[k] = values[st.offsets[p]];
          d[k] = values[st.offsets[p] + 1];
        }
        int rang = 0;
        StateStepLimit(2, q, d, st.fluxTolerance ? gOptions.vntol : gOptions.abstol, &rang);
        if (rang > 0)
          std::fprintf(gTrace, "#   rings %s pair %d q %.17g %.17g %.17g %.17g d %.17g %.17g %.17g %.17g\n", dev->name,
                       p, q[0], q[1], q[2], q[3], d[0], d[1], d[2], d[3]);
      }
    }
  }
}

void Watch(const StepDecision& s) {
  ++gCounts.attempts;
  gCounts.iterations += s.iterations;
  if (s.outcome == STEP_ACCEPTED) ++gCounts.accepted;
  if (s.outcome == STEP_REJECTED) ++gCounts.rejected;
  if (s.outcome == STEP_REPEATED_GEAR) ++gCounts.gear;
  if (s.outcome == STEP_NOT_CONVERGED) ++gCounts.failed;
  if (gTrace == nullptr) return;
  std::fprintf(gTrace, "%6d %.9e %.6e %d %-4s %.6e %.6e %-7s %.6e %2d %s\n", gCounts.attempts, s.time, s.step,
               s.order, s.method == INTEG_GEAR ? "gear" : "trap", s.estimate, s.raised, OutcomeName(s.outcome),
               s.next, s.iterations, s.limiting != nullptr && s.limiting->name != nullptr ? s.limiting->name : "-");
  if (s.outcome == STEP_REJECTED || s.outcome == STEP_REPEATED_GEAR) DumpLimitingStates(s);
  if (s.outcome == STEP_REPEATED_GEAR) DumpRingingStates();
}

// A scratch folder for the circuit and the listing; the process works inside it.
struct Scratch {
  fs::path dir;
  Scratch(int stages, int ns) {
    char tmpl[] = "/tmp/kstv-bench-steps-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) std::abort();
    dir = made;
    fs::current_path(dir);
    setenv("KSTV_WINDIR", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    WriteInverterChain(dir / "chain.cir", stages, ns);
  }
  ~Scratch() {
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(dir, ec);
  }
};

bool RunChain() {
  gCounts = Counts();
  RunOptionsReset();
  g_runOptions.t = true;
  if (RunSetup("chain.cir", "chain.out") != 0) return false;
  RunRecordsAlloc();
  gStepDecisionObserver = Watch;
  const int result = RunOneCircuit();
  gStepDecisionObserver = nullptr;
  CircuitFree();
  RunRecordsFree();
  RunTeardown();
  return result == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* tracePath = nullptr;
  int stages = 100, ns = 100;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--trace") == 0 && i + 1 < argc)
      tracePath = argv[++i];
    else if (std::strcmp(argv[i], "--stages") == 0 && i + 1 < argc)
      stages = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--ns") == 0 && i + 1 < argc)
      ns = std::atoi(argv[++i]);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  const fs::path here = fs::current_path();
  Scratch scratch(stages, ns);
  if (tracePath != nullptr) {
    const fs::path path = fs::path(tracePath).is_absolute() ? fs::path(tracePath) : here / tracePath;
    gTrace = std::fopen(path.c_str(), "w");
    if (gTrace == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::fprintf(gTrace, "# attempt time step order method estimate order2-estimate outcome next-step iterations "
                         "limiting-device\n");
  }
  const bool ok = RunChain();
  if (gTrace != nullptr) std::fclose(gTrace);
  std::printf("%d inverters, %d ns: %s; attempts %d, accepted %d, rejected by the estimate %d, repeated as Gear %d, "
              "not converged %d, Newton iterations %d\n",
              stages, ns, ok ? "finished" : "FAILED", gCounts.attempts, gCounts.accepted, gCounts.rejected, gCounts.gear,
              gCounts.failed, gCounts.iterations);
  if (tracePath != nullptr) return ok ? 0 : 1;

  benchmark::RegisterBenchmark("chain_in_process", [](benchmark::State& state) {
    for (auto _ : state)
      if (!RunChain()) state.SkipWithError("the job did not conclude");
    state.counters["accepted"] = gCounts.accepted;
    state.counters["rejected"] = gCounts.rejected + gCounts.gear + gCounts.failed;
  })->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
