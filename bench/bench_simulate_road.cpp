// The Simulate road on a screen as a user meets it: a virtual X display
// (Xvfb) with a window manager (openbox), the hub, and the schematic editor
// showing the bundled RC low pass (examples/designs/rcfilter.sch, whose two
// voltage markers become the viewer's traces). Each run presses F11 in the
// editor's frame (xdotool) and waits until the viewer's window names the
// data file and shows the first trace colour in its plot (the screen read
// back with xwd, every 20 ms or so: the times are good to about a tenth of
// a second). Measured per run:
// - "road": F11 to the viewer's traces on the screen;
// - "after run end": the run's end (the last write of the data file, which
//   the simulator closes as its run ends) to those traces;
// - the peer, "zovad alone": the viewer started by hand on the same data
//   file, from its start to its window naming the file.
// The programs of each run end before the next (they are found by the
// windows of the bench's own desktop). The viewer's question which analysis
// to show (the data holds the AC sweep too) takes its answer from
// KSTV_ZOVAD_ANALYSIS, as in the road's screen tests.
// Target: the viewer's traces within 1.5 s of the run's end.
// bench-libs: kstv_bench_support kstv_testing kstv_window kstv_common
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/work_folder.h"
#include "common/ipcclient.h"
#include "common/named_colors.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

struct Tools {
  std::string xvfb, openbox, xprop, xdotool, xwd;
};

Tools gTools;
fs::path gBin;    // build/bin
fs::path gWork;   // the bench's folder
kstv::testing::VirtualDisplay* gDisplay = nullptr;
std::map<std::string, std::vector<double>> gSeconds;
constexpr double kTargetAfterRunEnd = 1.5;
constexpr int kBoundSeconds = 60;  // the longest wait for one event

std::string Output(const std::vector<std::string>& command) {
  std::string out;
  return kstv::testing::RunCapture(command, &out, false, 20000) == 0 ? out : "";
}

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The first X window whose title matches the pattern, 0 when none.
unsigned long XWindow(const std::string& pattern) {
  std::istringstream ids(Output({gTools.xdotool, "search", "--name", pattern}));
  unsigned long id = 0;
  ids >> id;
  return id;
}

// Whether the X window shows at least 50 pixels of the suite's first trace
// colour (the editor's frame, behind, draws no such colour in its plot).
bool ShowsTrace(unsigned long window) {
  int r = 0, g = 0, b = 0;
  LookupSuiteColor(kSuiteTraceColorDefaults[0], &r, &g, &b, nullptr);
  const unsigned want = (static_cast<unsigned>(r) << 16) | (static_cast<unsigned>(g) << 8) | static_cast<unsigned>(b);
  std::istringstream shell(Output({gTools.xdotool, "getwindowgeometry", "--shell", std::to_string(window)}));
  int x = 0, y = 0, width = 0, height = 0;
  for (std::string line; std::getline(shell, line);) {
    if (line.rfind("X=", 0) == 0) x = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) y = std::atoi(line.c_str() + 2);
    if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
  }
  std::string dump;
  if (width <= 0 || height <= 0 || !kstv::testing::DumpScreen(gTools.xwd, *gDisplay, &dump)) return false;
  int found = 0;
  for (int py = y; py < y + height; ++py)
    for (int px = x; px < x + width; ++px) {
      unsigned rgb = 0;
      if (kstv::testing::XwdPixel(dump, px, py, &rgb) && rgb == want && ++found >= 50) return true;
    }
  return false;
}

// Polls until done answers true or the bound passes: whether it did.
template <typename Done>
bool Await(Done done) {
  const auto until = Clock::now() + std::chrono::seconds(kBoundSeconds);
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Ends every program with a window on the bench's desktop but the hub, then
// the hub, and empties the desktop.
void EndPrograms(kstv::testing::ChildProcesses& started) {
  std::set<DWORD> pids;
  for (const DesktopWindowInfo& w : DesktopListWindows())
    if (w.pid != static_cast<DWORD>(getpid())) pids.insert(w.pid);
  for (DWORD pid : pids) kill(static_cast<pid_t>(pid), SIGTERM);
  Await([&] {
    for (DWORD pid : pids)
      if (DesktopProcessAlive(pid)) return false;
    return true;
  });
  started.EndAll();
  DesktopReset();
}

void RemoveResults() {
  for (const char* ext : {"dat", "out", "prb", "cir", "net", "als"}) {
    std::error_code ec;
    fs::remove(gWork / "designs" / (std::string("rcfilter.") + ext), ec);
  }
}

// One road run: its two times, false (with the reason on standard error)
// when an event did not come.
bool RoadRun(double* road, double* afterRunEnd) {
  kstv::testing::ChildProcesses started;
  RemoveResults();
  bool ok = false;
  do {
    if (started.Spawn({(gBin / "quenta").string()}) <= 0) break;
    if (!Await([] { return IpcFindHubWindow() != nullptr; })) {
      std::fprintf(stderr, "the hub did not come up\n");
      break;
    }
    fs::current_path(gWork / "designs");
    if (started.Spawn({(gBin / "drevna").string(), "rcfilter.sch"}) <= 0) break;
    unsigned long frame = 0;
    if (!Await([&] { return (frame = XWindow("^Kestrava Tornvik - \\[rcfilter.sch\\]$")) != 0; })) {
      std::fprintf(stderr, "the editor's frame did not show\n");
      break;
    }
    Output({gTools.xdotool, "windowactivate", "--sync", std::to_string(frame)});
    const Clock::time_point pressed = Clock::now();
    Output({gTools.xdotool, "key", "--clearmodifiers", "F11"});
    unsigned long viewer = 0;
    if (!Await([&] { return (viewer = XWindow("^Kestrava Zovad - .*rcfilter\\.dat")) != 0 && ShowsTrace(viewer); })) {
      std::fprintf(stderr, "the viewer did not show the traces\n");
      break;
    }
    const Clock::time_point shown = Clock::now();
    *road = std::chrono::duration<double>(shown - pressed).count();
    // The data file's last write, on the same clock.
    const auto written = fs::last_write_time(gWork / "designs" / "rcfilter.dat");
    const auto writtenSystem = std::chrono::file_clock::to_sys(written);
    *afterRunEnd = std::chrono::duration<double>(shown - writtenSystem).count();
    ok = true;
  } while (false);
  EndPrograms(started);
  return ok;
}

// The peer: the viewer started alone on the data file the last road run
// left, until its window names the file.
bool ViewerAloneRun(double* seconds) {
  kstv::testing::ChildProcesses started;
  fs::current_path(gWork / "designs");
  const Clock::time_point t0 = Clock::now();
  bool ok = started.Spawn({(gBin / "zovad").string(), "rcfilter.dat"}) > 0 &&
            Await([] { return XWindow("^Kestrava Zovad - .*rcfilter\\.dat") != 0; });
  if (ok) *seconds = Since(t0);
  else std::fprintf(stderr, "the viewer alone did not show the data file\n");
  EndPrograms(started);
  return ok;
}

void RoadCase(benchmark::State& state) {
  for (auto _ : state) {
    double road = 0, after = 0;
    if (!RoadRun(&road, &after)) {
      state.SkipWithError("the road did not reach the viewer's traces");
      return;
    }
    state.SetIterationTime(road);
    gSeconds["road"].push_back(road);
    gSeconds["after run end"].push_back(after);
  }
}

void ViewerAloneCase(benchmark::State& state) {
  for (auto _ : state) {
    double seconds = 0;
    if (!ViewerAloneRun(&seconds)) {
      state.SkipWithError("the viewer alone did not show the data file");
      return;
    }
    state.SetIterationTime(seconds);
    gSeconds["zovad alone"].push_back(seconds);
  }
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  gTools = {kstv::testing::FindTool("Xvfb"), kstv::testing::FindTool("openbox"), kstv::testing::FindTool("xprop"),
            kstv::testing::FindTool("xdotool"), kstv::testing::FindTool("xwd")};
  for (const std::string* tool : {&gTools.xvfb, &gTools.openbox, &gTools.xprop, &gTools.xdotool, &gTools.xwd})
    if (tool->empty()) {
      std::printf("Xvfb, openbox, xprop, xdotool and xwd are needed: not run\n");
      return 0;
    }
  gBin = SorvanadBesideBench().parent_path();
  gWork = EnterBenchWorkFolder("kstv-bench-road");
  if (gWork.empty()) return 1;
  const fs::path source = fs::path(kstv::testing::SourceDir()) / "examples";
  fs::create_directories(gWork / "designs");
  fs::create_directories(gWork / "libraries");
  fs::copy_file(source / "designs" / "rcfilter.sch", gWork / "designs" / "rcfilter.sch");
  for (const char* library : {"sim.slb", "marker.slb"})
    fs::copy_file(source / "libraries" / library, gWork / "libraries" / library);
  // No explanation box before the first bias display: nobody answers it.
  std::ofstream(gWork / "kstv.ini") << "[Tornvik]\nWarnSimulationDataBackAnnotate=OFF\n";
  setenv("KSTV_ZOVAD_ANALYSIS", "Transient", 1);

  kstv::testing::VirtualDisplay display;
  std::string why;
  if (!display.Start(gTools.xvfb, &why, "1024x768x24") ||
      !display.StartWindowManager(gTools.openbox, gTools.xprop, &why)) {
    std::fprintf(stderr, "no virtual display: %s\n", why.c_str());
    RemoveBenchWorkFolder(gWork);
    return 1;
  }
  gDisplay = &display;
  setenv("DISPLAY", display.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");  // the programs show on the display

  benchmark::RegisterBenchmark("road", RoadCase)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
  benchmark::RegisterBenchmark("zovad alone", ViewerAloneCase)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-14s %10s\n", "case", "seconds");
  for (const auto& [name, values] : gSeconds) std::printf("%-14s %10.3f\n", name.c_str(), Mean(values));
  if (gSeconds.count("after run end")) {
    const double after = Mean(gSeconds["after run end"]);
    std::printf("run end to the viewer's traces: %.3f s (target under %.1f s)%s\n", after, kTargetAfterRunEnd,
                after < kTargetAfterRunEnd ? "" : " -- over the target");
  }
  if (gSeconds.count("road") && gSeconds.count("zovad alone") && Mean(gSeconds["zovad alone"]) > 0)
    std::printf("road / zovad alone: %.2f\n", Mean(gSeconds["road"]) / Mean(gSeconds["zovad alone"]));
  gDisplay = nullptr;
  RemoveBenchWorkFolder(gWork);
  return 0;
}
