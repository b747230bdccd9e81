// bench-libs: kstv_parts_ibis
// The IBIS checker and translator on a large file.
//
//   BM_IbisCheckAndTranslate: a 2 MB IBIS file of one component with 200
//   pins and 200 output models (each with its four V-I tables of 25 rows
//   and its ramp), generated here, checked and translated into its model
//   file in memory. Target: under 200 ms per file (reported as the counter
//   budget_ratio: time over budget, below 1 meets it); the file's size and
//   the model file's are reported as counters too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "parts/ibis/ibis_checker.h"

namespace {

struct quietSink : ibisMessageSink {
  void message(int, const std::string&, long) override { ++count; }
  long count = 0;
};

std::string Table(const char* keyword, double sign) {
  std::string s = std::string("[") + keyword + "]\n| voltage  I(typ)  I(min)  I(max)\n";
  char line[96];
  for (int k = 0; k < 25; ++k) {
    const double v = -5 + 0.625 * k;
    std::snprintf(line, sizeof line, "  %8.4fV   %9.4fmA   %9.4fmA   %9.4fmA\n", v, sign * 10 * v, sign * 8 * v,
                  sign * 12 * v);
    s += line;
  }
  return s;
}

std::string LargeFile() {
  std::string s =
      "[IBIS Ver]      1.1\n[File Name]     bench.ibs\n[File Rev]      1.0\n[Date]          January 1, 2027\n"
      "[Component]     BENCHCHIP\n[Manufacturer]  Kestrava Bench\n[Package]\nR_pkg 0.2 0.1 0.3\n"
      "L_pkg 5nH 4nH 6nH\nC_pkg 1pF 0.8pF 1.2pF\n[Pin]  signal_name  model_name\n";
  for (int m = 0; m < 200; ++m) s += std::to_string(m + 1) + " SIG" + std::to_string(m) + " BUF" + std::to_string(m) + "\n";
  for (int m = 0; m < 200; ++m) {
    s += "[Model]         BUF" + std::to_string(m) +
         "\nModel_type      I/O\nPolarity        Non-Inverting\nEnable          Active-High\n"
         "Vinl = 0.8V\nVinh = 2.0V\nC_comp          5pF     4pF     6pF\n[Voltage Range] 5.0V 4.5V 5.5V\n";
    s += Table("Pulldown", 1) + Table("Pullup", -1) + Table("GND_clamp", 1) + Table("POWER_clamp", -1);
    s += "| the ramps of this model and the padding that makes the file 2 MB\n";
    for (int k = 0; k < 56; ++k) s += "|" + std::string(78, '-') + "\n";
    s += "[Ramp]\ndV/dt_r    2.0/0.6n    1.8/1.2n    2.2/0.3n\ndV/dt_f    2.0/0.9n    NA          NA\n";
  }
  return s + "[End]\n";
}

void BM_IbisCheckAndTranslate(benchmark::State& state) {
  const std::string text = LargeFile();
  double seconds = 0;
  long runs = 0;
  size_t written = 0;
  long messages = 0;
  for (auto _ : state) {
    quietSink sink;
    const auto start = std::chrono::steady_clock::now();
    ibisRun run(text, "bench.ibs", sink);
    run.check();
    benchmark::DoNotOptimize(run.output().data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    written = run.output().size();
    messages = sink.count;
    ++runs;
  }
  state.counters["budget_ratio"] = runs ? seconds / runs / 0.200 : 0;
  state.counters["input_bytes"] = static_cast<double>(text.size());
  state.counters["output_bytes"] = static_cast<double>(written);
  state.counters["messages"] = static_cast<double>(messages);
}
BENCHMARK(BM_IbisCheckAndTranslate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
