// bench-libs: kstv_bench_support
// Writing the waveform data file of a transient run of 1,000 variables by
// 100,000 points through the data-file requests (binary form, default page
// cache): one sweep request and one request with the 1,000 values per
// point, as the simulator's output code sends them. Reports the bytes written per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "bench/support/transient_data_file.h"

namespace {

void BM_WriteTransient(benchmark::State& state) {
  const int variables = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-bench-datafile-XXXXXX";
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  const std::string path = dir + "/bench.dat";
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const long size = WriteBenchTransient(path, variables, points);
    if (size < 0) {
      state.SkipWithError("writing the data file failed");
      break;
    }
    bytes += size;
  }
  std::remove(path.c_str());
  rmdir(dir.c_str());
  state.SetBytesProcessed(bytes);
}

BENCHMARK(BM_WriteTransient)->Args({1000, 100000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
