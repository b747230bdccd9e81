// Suite programs that outlive their hub: the real hub (quenta), simulator
// (sorvanad) and viewer (zovad) run as processes of their own on a desktop
// of the test's own; the test process registers too, to see that the
// programs did.
//
// - The hub is killed (a crash: no goodbye on its connections). The
//   programs go on working on their own without messaging and start no new
//   hub. Over a bounded interval each uses a small share of the wall time on
//   the processor, as /proc/<pid>/stat counts it (utime + stime); a program
//   spinning on the closed connections uses nearly all of it, so a bound of
//   a quarter cannot fail a waiting program even on a loaded machine. They
//   still answer a message sent to their main window, and a close request
//   ends them.
// - On a virtual X display the screen and the hub end together (as at the
//   end of a session). Each program then ends, with Xlib's exit code 1,
//   within a bound, rather than waiting for ever on the dead connection.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/watchdog.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace hub_gone_test {

using Clock = std::chrono::steady_clock;
using kstv::testing::Watchdog;

constexpr char kSimulatorName[] = "SorvanAD";
constexpr char kViewerName[] = "Zovad";

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

bool WaitFor(const std::function<bool()>& cond, int ms) { return kstv::testdriver::WaitUntil(cond, ms); }

// The test process as a suite program, only to ask the hub who registered.
class Observer : public CIpcClient {
 public:
  explicit Observer(HWND wnd) : CIpcClient("HubGoneTest", wnd, nullptr, 0, FALSE) {}
  int OnMessage(int, IpcRecord*) override { return 0; }
};

// Processor time a process has used (user + system), in seconds; negative
// when it cannot be read. The fields after the command name's closing
// parenthesis: state is the first, utime the 12th, stime the 13th.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i == 12) utime = std::stoull(field);
    if (i == 13) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits (bounded) for the process to end; its wait status, or -1.
int WaitEnd(pid_t pid, int ms) {
  int status = -1;
  const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms);
  return ended ? status : -1;
}

class HubGoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* prog : {"quenta", "sorvanad", "zovad"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + prog)) << "not built: " << BinDir() + prog;
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
  }
  void TearDown() override {
    observer_.reset();
    if (wnd_) DestroyWindow(wnd_);
    children_.EndAll();
    DesktopReset();
  }

  // Starts the hub, the simulator and the viewer and waits until both
  // programs are registered with the hub.
  void StartSuite() {
    hub_ = children_.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(WaitFor([] { return IpcFindHubWindow() != nullptr; }, 10000))
        << "the hub window did not appear within 10 s";
    simulator_ = children_.Spawn({BinDir() + "sorvanad"});
    viewer_ = children_.Spawn({BinDir() + "zovad"});
    // Any window will do to register with: it is only asked who else did.
    ASSERT_TRUE(InitStandardControls());
    wnd_ = CreateWindow("Static", "HubGoneTest", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd_, nullptr);
    observer_ = std::make_unique<Observer>(wnd_);
    ASSERT_GT(IpcOwnId(), 0) << "the test process could not register with the hub";
    const char* names[] = {kSimulatorName, kViewerName};
    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(WaitFor([&] { return (registered_[i] = IpcFindProgram(names[i])) != 0; }, 20000))
          << names[i] << " did not register with the hub within 20 s";
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  pid_t hub_ = -1, simulator_ = -1, viewer_ = -1;
  DWORD registered_[2] = {0, 0};  // the windows the simulator and the viewer registered with
  HWND wnd_ = nullptr;
  std::unique_ptr<Observer> observer_;
};

TEST_F(HubGoneTest, ProgramsWhoseHubCrashedWaitQuietlyAnswerAndClose) {
  Watchdog dog(120);
  dog.Stage("starting the suite");
  StartSuite();
  if (HasFatalFailure()) return;

  dog.Stage("killing the hub");
  kill(hub_, SIGKILL);
  ASSERT_NE(WaitEnd(hub_, 10000), -1) << "the killed hub did not end";
  ASSERT_EQ(IpcFindHubWindow(), nullptr);

  // The programs go on: a bounded interval of real time, the test process
  // itself waiting in its message loop meanwhile.
  dog.Stage("measuring the programs' processor time");
  const pid_t programs[] = {simulator_, viewer_};
  const char* names[] = {kSimulatorName, kViewerName};
  double before[2];
  for (int i = 0; i < 2; ++i) before[i] = CpuSeconds(programs[i]);
  const auto start = Clock::now();
  WaitFor([] { return false; }, 3000);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  for (int i = 0; i < 2; ++i) {
    const double used = CpuSeconds(programs[i]) - before[i];
    ASSERT_GE(before[i], 0) << "cannot read /proc/" << programs[i] << "/stat";
    EXPECT_LT(used, wall / 4) << names[i] << " used " << used
                              << " s of processor time in " << wall << " s without its hub";
  }
  EXPECT_EQ(IpcFindHubWindow(), nullptr) << "a program started the hub again";

  // They still answer, and close when asked.
  dog.Stage("closing the programs");
  for (int i = 0; i < 2; ++i) {
    HWND main = HwndFromId(registered_[i]);
    ASSERT_TRUE(IsWindow(main)) << "the window " << names[i] << " registered with is gone";
    LRESULT length = 0;
    EXPECT_NE(SendMessageTimeout(main, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10000, &length), 0)
        << names[i] << " did not answer within 10 s";
    EXPECT_GT(length, 0) << "the main window of " << names[i] << " has no caption";
    ASSERT_TRUE(PostMessage(main, WM_CLOSE, 0, 0));
    const int status = WaitEnd(programs[i], 20000);
    EXPECT_NE(status, -1) << names[i] << " did not end within 20 s of its close request";
    if (status != -1) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    }
  }
}

TEST_F(HubGoneTest, ProgramsWhoseScreenAndHubEndedEndToo) {
  Watchdog dog(200);
  const std::string xvfb = kstv::testing::FindTool("Xvfb");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  auto display = std::make_unique<kstv::testing::VirtualDisplay>();
  std::string why;
  ASSERT_TRUE(display->Start(xvfb, &why, "1024x768x24")) << why;
  // The programs run on the screen; the test process stays headless.
  setenv("DISPLAY", display->name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  dog.Stage("starting the suite on the screen");
  StartSuite();
  setenv("KSTV_DISPLAY", "headless", 1);
  if (HasFatalFailure()) return;

  dog.Stage("ending the screen");
  display.reset();
  const pid_t programs[] = {hub_, simulator_, viewer_};
  const char* names[] = {"quenta", kSimulatorName, kViewerName};
  for (int i = 0; i < 3; ++i) {
    // The three end together; the bound only has to outlast a loaded
    // machine's scheduling of them.
    const int status = WaitEnd(programs[i], 45000);
    EXPECT_NE(status, -1) << names[i] << " did not end within 45 s of its screen's end";
    if (status != -1) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << names[i] << ": wait status " << status;
    }
  }
}

}  // namespace hub_gone_test
}  // namespace
