// Whole runs of a program timed as one Google Benchmark case: one run per
// iteration, output thrown away, the mean wall time of the runs answered.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

// Runs argv once per iteration of state; beforeEach, when set, is done
// before each run outside the timing. Answers the mean seconds of the runs,
// or 0 when none ran or one failed (the case is then marked with failure).
double TimeProgramRuns(benchmark::State& state, const std::vector<std::string>& argv, const std::string& failure,
                       const std::function<void()>& beforeEach = {});
