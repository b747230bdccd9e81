// The iteration loop of the benchmarks that time whole program runs.
#include "bench/support/timed_runs.h"

#include <benchmark/benchmark.h>

#include "bench/support/child_run.h"

double TimeProgramRuns(benchmark::State& state, const std::vector<std::string>& argv, const std::string& failure,
                       const std::function<void()>& beforeEach) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    if (beforeEach) {
      state.PauseTiming();
      beforeEach();
      state.ResumeTiming();
    }
    const ChildSample run = RunChild({argv, {}});
    // One failed run ends the case and drops the time summed so far.
    if (!run.ok) {
      state.SkipWithError(failure.c_str());
      return 0;
    }
    total += run.seconds;
    ++runs;
  }
  // The mean of the children's own seconds, not of the state's timer: runs of 1.0, 1.2 and 1.1
  // answer 1.1.
  return runs > 0 ? total / runs : 0;
}
