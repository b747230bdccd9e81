// The viewer opening a large waveform data file: build/bin/zovad started
// on a transient data file of about 100 MB (1,000 node voltages by 25,000
// time points, written once through the simulator's data-file writer as
// sorvanad writes its runs), until its first plot window is up, then ended
// by a one-line command file ("file exit"). The case "start" runs the same
// without a data file: the program's own start and end, for comparison.
// Target: the open run under 1 s.
// bench-libs: kstv_bench_support
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/support/timed_runs.h"
#include "bench/support/transient_data_file.h"
#include "bench/support/work_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kVariables = 1000;
constexpr int kPoints = 25000;

fs::path gZovad;  // build/bin/zovad beside build/bench
std::map<std::string, double> gSeconds;

void TimeCase(benchmark::State& state, const std::string& name) {
  // Relative names: the work folder is the current folder, and a path
  // starting with '/' would be read as one of the program's options.
  std::vector<std::string> args{gZovad.string(), "-c", "exit"};
  if (name == "open") args.push_back("bench.dat");
  const double seconds = TimeProgramRuns(state, args, "zovad " + name + " failed");
  if (seconds > 0) gSeconds[name] = seconds;
}

}  // namespace

int main(int argc, char** argv) {
  gZovad = SorvanadBesideBench().parent_path() / "zovad";
  const fs::path work = EnterBenchWorkFolder("kstv-bench-zovad");
  if (work.empty()) return 1;
  std::ofstream(work / "exit.cmd") << "file exit\n";
  const long bytes = WriteBenchTransient((work / "bench.dat").string(), kVariables, kPoints);
  if (bytes <= 0) {
    std::fprintf(stderr, "writing the data file failed\n");
    RemoveBenchWorkFolder(work);
    return 1;
  }
  std::printf("data file: %.1f MB\n", bytes / 1e6);
  // One run first, outside the timing, that must show the plot: its main
  // window saved to a PNG with a plot window in it, no message box.
  setenv("KSTV_ZOVAD_CAPTURE", (work / "first.png").c_str(), 1);
  setenv("KSTV_LOG_DIALOGS", "1", 1);
  const std::string check = "'" + gZovad.string() + "' -c exit bench.dat > check.txt 2>&1";
  const int code = std::system(check.c_str());
  unsetenv("KSTV_ZOVAD_CAPTURE");
  unsetenv("KSTV_LOG_DIALOGS");
  std::ifstream said(work / "check.txt");
  const std::string output((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
  if (code != 0 || !fs::exists(work / "first.png") || output.find("message box") != std::string::npos) {
    std::fprintf(stderr, "zovad did not show the data file (exit %d):\n%s", code, output.c_str());
    RemoveBenchWorkFolder(work);
    return 1;
  }

  for (const char* c : {"start", "open"})
    benchmark::RegisterBenchmark(c, [c](benchmark::State& s) { TimeCase(s, c); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-8s %10s\n", "case", "seconds");
  for (const auto& [name, seconds] : gSeconds) std::printf("%-8s %10.4f\n", name.c_str(), seconds);
  if (gSeconds.count("open"))
    std::printf("open to the first window: %.4f s (target under 1 s)%s\n", gSeconds["open"],
                gSeconds["open"] < 1.0 ? "" : " -- over the target");
  RemoveBenchWorkFolder(work);
  return 0;
}
