// bench-libs: kstv_bench_support
// The viewer showing one very large trace: a transient data file of one
// node voltage by 10^8 time points (1.38 GB, written once through the
// simulator's data-file writer as sorvanad writes its runs) opened by
// build/bin/zovad, its trace V(1) added from a command file and the
// program ended ("trace add", "V(1)", "OK", "file exit"). Each run is a
// child of this program; the medians of its wall time and of its peak
// memory (maximum resident set) are printed, the memory also per point.
// Targets: shown in under 8 s, at most 16 bytes a point.
//
// The file lives in a scratch folder under /tmp that is removed at the end.
// A first run, outside the figures, must show the trace: its window saved
// to a PNG, no message box.
//
// Options: --points N (default 100000000), --runs N (default 3), --cpu K
// (the processor the runs are pinned to; default none).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/transient_data_file.h"
#include "bench/support/work_folder.h"

namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Options {
  long points = 100000000;
  int runs = 3;
  int cpu = -1;
};

bool ReadOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--points" && hasValue) {
      o->points = std::clamp(std::atol(argv[++i]), 2L, 2000000000L);
    } else if (a == "--runs" && hasValue) {
      o->runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--cpu" && hasValue) {
      o->cpu = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_large_trace [--points N] [--runs N] [--cpu K]\n");
      return false;
    }
  }
  return true;
}

// The first run: the trace must be shown (a capture of the window, no
// message box on the way).
bool ShownOnce(const fs::path& zovad, const fs::path& work) {
  setenv("KSTV_ZOVAD_CAPTURE", (work / "shown.png").c_str(), 1);
  setenv("KSTV_LOG_DIALOGS", "1", 1);
  const std::string check = "'" + zovad.string() + "' -c show large.dat > check.txt 2>&1";
  const int code = std::system(check.c_str());
  unsetenv("KSTV_ZOVAD_CAPTURE");
  unsetenv("KSTV_LOG_DIALOGS");
  std::ifstream said(work / "check.txt");
  const std::string output((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
  if (code == 0 && fs::exists(work / "shown.png") && output.find("message box") == std::string::npos) return true;
  std::fprintf(stderr, "zovad did not show the trace (exit %d):\n%s", code, output.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ReadOptions(argc, argv, &o)) return 2;
  const fs::path zovad = SorvanadBesideBench().parent_path() / "zovad";
  const fs::path work = EnterBenchWorkFolder("kstv-bench-large-trace");
  if (work.empty()) return 1;
  std::ofstream(work / "show.cmd") << "trace add\nV(1)\nOK\nfile exit\n";
  std::fprintf(stderr, "writing %ld points...\n", o.points);
  const long bytes = WriteBenchTransient((work / "large.dat").string(), 1, static_cast<int>(o.points));
  if (bytes <= 0) {
    std::fprintf(stderr, "writing the data file failed\n");
    RemoveBenchWorkFolder(work);
    return 1;
  }
  if (!ShownOnce(zovad, work)) {
    RemoveBenchWorkFolder(work);
    return 1;
  }
  // Relative names: a path starting with '/' would be read as an option.
  const ChildJob job{{zovad.string(), "-c", "show", "large.dat"}, {}};
  std::vector<double> seconds, peak;
  bool ok = true;
  for (int run = 0; run < o.runs && ok; ++run) {
    const ChildSample s = RunChild(job, o.cpu);
    ok = s.ok;
    seconds.push_back(s.seconds);
    peak.push_back(s.peakMb);
  }
  RemoveBenchWorkFolder(work);
  if (!ok) {
    std::fprintf(stderr, "a run of zovad failed\n");
    return 1;
  }
  const double t = Median(seconds), mb = Median(peak);
  const double perPoint = mb * 1024 * 1024 / static_cast<double>(o.points);
  std::printf("data file: %ld points, %.2f GB\n", o.points, bytes / 1e9);
  std::printf("trace shown: %.2f s (target under 8 s)%s\n", t, t < 8 ? "" : " -- over the target");
  std::printf("peak memory: %.0f MB, %.1f bytes a point (target at most 16)%s\n", mb, perPoint,
              perPoint <= 16 ? "" : " -- over the target");
  std::printf("(medians of %d runs)\n", o.runs);
  return 0;
}
