// Running one child for a benchmark: a program, or a function of the
// benchmark in a forked copy of itself, with its output thrown away, and
// what it took measured (wall time, processor time, peak memory).
#pragma once

#include <functional>
#include <string>
#include <vector>

// What a child does: run a program (argv), or, when inProcess is set, call
// it and exit with its answer.
struct ChildJob {
  std::vector<std::string> argv;
  std::function<int()> inProcess;
};

struct ChildSample {
  bool ok = false;     // started and exited with 0
  double seconds = 0;  // wall
  double cpu = 0;      // user + system
  double peakMb = 0;   // maximum resident set
};

// Runs the job to its end, pinned to processor cpu when cpu >= 0.
ChildSample RunChild(const ChildJob& job, int cpu = -1);

// Whether "ngspice -v" runs: the peer of the analog benchmarks is on the PATH.
bool HaveNgspice();
