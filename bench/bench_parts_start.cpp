// The model editor's start to idle and its end, headless, against the same
// run of the waveform viewer: build/bin/parts started on a library named on
// its command line (created empty by the first run), timed until its main
// window of class "ZirarAva" is up and its queue idle, then closed with
// WM_CLOSE and waited for; build/bin/zovad started with the one-line
// command file "file exit", from start to exit. A registered program
// (kstv-ipc-peer) keeps the desktop's hub running through every case, as
// on a user's desktop. After the runs the ratio parts / zovad is printed
// (below 1: faster).
// bench-libs: kstv_bench_support kstv_parts_app kstv_display
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/timed_runs.h"
#include "bench/support/work_folder.h"
#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

fs::path gBin;  // build/bin beside build/bench
fs::path gWork;
std::map<std::string, double> gSeconds;
pid_t gHubKeeper = -1;

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

bool WaitExit(pid_t pid, int ms) {
  int status = 0;
  if (!td::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One run of the model editor: false when its window did not come up or
// it did not end with 0.
bool PartsOnce() {
  const pid_t pid = Spawn({(gBin / "parts").string(), "-I", (gWork / "kstv.ini").string(), "m.lib"});
  if (pid < 0) return false;
  HWND frame = nullptr;
  td::WaitUntil(
      [&] {
        const std::vector<HWND> found = td::FindWindows("ZirarAva", nullptr);
        frame = found.empty() ? nullptr : found.front();
        return frame != nullptr;
      },
      30000);
  if (!frame) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
  }
  // Idle: a message sent through its queue is answered once what its
  // start queued has been handled.
  SendMessageTimeout(frame, WM_NULL, 0, 0, SMTO_NORMAL, 30000, nullptr);
  PostMessage(frame, WM_CLOSE, 0, 0);
  return WaitExit(pid, 30000);
}

void TimeParts(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    // Created anew by each run, so that no run asks about an empty file.
    std::filesystem::remove(gWork / "m.lib");
    const auto start = std::chrono::steady_clock::now();
    if (!PartsOnce()) {
      state.SkipWithError("parts did not start and end");
      return;
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  if (runs > 0) gSeconds["parts"] = total / runs;
}

void TimeZovad(benchmark::State& state) {
  const double seconds = TimeProgramRuns(state, {(gBin / "zovad").string(), "-c", "exit"}, "zovad failed");
  if (seconds > 0) gSeconds["zovad"] = seconds;
}

bool KeepHubRunning() {
  const std::string log = (gWork / "hub-keeper.log").string();
  gHubKeeper = Spawn({(gBin / "kstv-ipc-peer").string(), "BenchDesk", log});
  if (gHubKeeper < 0) return false;
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(log);
    std::string first;
    if (std::getline(in, first) && first.rfind("REGISTERED ", 0) == 0) return true;
    usleep(50000);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The programs beside this one, found before the work folder becomes the
  // current one (the benchmark may be started by a relative path).
  gBin = fs::absolute(fs::path(argv[0])).parent_path().parent_path() / "bin";
  gWork = EnterBenchWorkFolder("kstv-bench-parts");
  if (gWork.empty()) return 1;
  setenv("KSTV_DISPLAY", "headless", 1);
  setenv("KSTV_DESKTOP", (gWork / "desktop").c_str(), 1);
  DesktopReset();
  std::ofstream(gWork / "exit.cmd") << "file exit\n";
  const bool hubKept = KeepHubRunning();
  benchmark::RegisterBenchmark("parts", TimeParts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
  benchmark::RegisterBenchmark("zovad", TimeZovad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%s\n", hubKept ? "(one hub ran through every case)" : "(no hub could be kept running)");
  const auto p = gSeconds.find("parts"), z = gSeconds.find("zovad");
  if (p != gSeconds.end() && z != gSeconds.end() && z->second > 0)
    std::printf("parts / zovad %8.2f\n", p->second / z->second);
  if (gHubKeeper > 0) {
    kill(gHubKeeper, SIGTERM);
    waitpid(gHubKeeper, nullptr, 0);
  }
  RemoveBenchWorkFolder(gWork);
  return 0;
}
