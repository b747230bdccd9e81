// The text editor opening a large text file and going to its last line:
// the editor's application object started headless on a 5 MB file of
// 100,000 numbered lines with -g<last line> (as the suite's programs start
// it on a listing), run until its window is up and the caret is on that
// line, then ended; against a peer that does the same work, Debian's vim in
// silent ex mode ("vim -es -u NONE -c '$' -c 'q!'": the file read into its
// buffer, the cursor put on the last line). Each side runs in a child of
// its own, alternately, pinned to one processor; the medians of the runs
// give the ratios ours / peer of wall time, processor time and peak memory
// (below 1: ours is faster or smaller). The case "start" runs the editor
// without a file, for comparison. Options: --runs N (default 5).
// bench-libs: kstv_bench_support kstv_inkvaret kstv_display
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/work_folder.h"
#include "inkvaret/app/inkvaret_app.h"
#include "inkvaret/document/inkvaret_doc.h"
#include "inkvaret/view/inkvaret_view.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

constexpr int kLines = 100000;

// One run of the editor in this (forked) process: 0 when the file opened
// and the caret stands on its last line.
int RunEditor(const std::string& file) {
  auto* app = new CInkvaretApp;
  std::vector<std::string> line{"inkvaret"};
  if (!file.empty()) line.insert(line.end(), {"-g" + std::to_string(kLines), file});
  app->SetCommandLine(line);
  bool ok = app->InitInstance() != FALSE;
  td::RunUntilIdle();
  if (ok && !file.empty()) {
    CInkvaretDoc* doc = app->FirstDocument();
    CInkvaretView* view = doc ? doc->GetView() : nullptr;
    long start = 0, end = 0;
    if (view) view->GetRichEditCtrl().GetSel(start, end);
    ok = view && view->GetRichEditCtrl().LineFromChar(start) == kLines - 1;
  }
  if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
  app->m_pMainWnd = nullptr;
  app->ExitInstance();
  return ok ? 0 : 1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The last processor this process may use.
int LastCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
  int last = -1;
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &set)) last = i;
  return last;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  const fs::path work = EnterBenchWorkFolder("kstv-bench-inkvaret");
  if (work.empty()) return 1;
  {
    std::ofstream out(work / "big.txt", std::ios::binary);
    std::string line;
    for (int i = 1; i <= kLines; ++i) {
      line = "line " + std::to_string(i) + " of the listing: the quick brown fox jumps over\r\n";
      out << line;
    }
  }
  const double mb = static_cast<double>(fs::file_size(work / "big.txt")) / 1e6;
  std::printf("file: %.1f MB, %d lines\n", mb, kLines);
  const std::string file = (work / "big.txt").string();
  const int cpu = LastCpu();

  const ChildJob start{{}, [] { return RunEditor(""); }};
  const ChildJob ours{{}, [file] { return RunEditor(file); }};
  const ChildJob peer{{"vim", "-es", "-u", "NONE", "-i", "NONE", "-N", "-c", "$", "-c", "q!", file}, {}};
  std::vector<double> t[3], c[3], m[3];
  bool ok[3] = {true, true, true};
  for (int r = 0; r < runs; ++r) {
    const ChildJob* jobs[3] = {&start, &ours, &peer};
    for (int side = 0; side < 3; ++side) {
      const ChildSample s = RunChild(*jobs[side], cpu);
      ok[side] = ok[side] && s.ok;
      t[side].push_back(s.seconds);
      c[side].push_back(s.cpu);
      m[side].push_back(s.peakMb);
    }
  }
  const char* names[3] = {"start", "open", "vim"};
  std::printf("\n%-8s %10s %10s %10s %s\n", "case", "wall s", "cpu s", "peak MB", "");
  for (int side = 0; side < 3; ++side)
    std::printf("%-8s %10.4f %10.4f %10.1f %s\n", names[side], Median(t[side]), Median(c[side]), Median(m[side]),
                ok[side] ? "" : "FAILED");
  if (ok[1] && ok[2] && Median(t[2]) > 0 && Median(c[2]) > 0 && Median(m[2]) > 0)
    std::printf("\nopen / vim (medians of %d interleaved runs on processor %d; below 1: ours is faster or smaller):\n"
                "  wall %.2f  cpu %.2f  peak memory %.2f\n",
                runs, cpu, Median(t[1]) / Median(t[2]), Median(c[1]) / Median(c[2]), Median(m[1]) / Median(m[2]));
  RemoveBenchWorkFolder(work);
  return ok[1] ? 0 : 1;
}
