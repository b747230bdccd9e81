// The viewer program on a virtual X screen following a file the simulator
// still writes: the test peer kstv-ipc-peer takes the simulator's part
// (registered as "SorvanAD", holding the file of tests/circuits/
// ff_setup_three.cir for writing, answering the live-update request). The
// peer has the viewer open the file twice, the peer sends the last update ("file
// auto_update" and "stop"), the question about the three messages is
// answered with its default button (Yes), and the summary's own X window
// is titled after both plot windows (xprop) and shows its list.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/virtual_screen.h"

namespace {
namespace live_update_screen_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

class LiveUpdateScreen : public simulatedfiles::SimulatedSuite<LiveUpdateScreen> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/ff_setup_three.cir"});
  }

 protected:
  void TearDown() override {
    children_.EndAll();
    unsetenv("DISPLAY");
    DesktopReset();
    SimulatedSuite::TearDown();
  }

  std::string WaitLine(const std::string& log, const std::string& prefix) {
    std::string found;
    td::WaitUntil(
        [&] {
          for (const std::string& l : kstv::testing::ReadLines(log))
            if (l.rfind(prefix, 0) == 0) {
              found = l;
              return true;
            }
          return false;
        },
        10000);
    return found;
  }

  // The X window ids whose name is exactly name, waiting up to seconds.
  std::string WaitXWindow(const std::string& xdotool, const std::string& name, int seconds) {
    std::string ids;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      ids.clear();
      if (kstv::testing::RunCapture({xdotool, "search", "--name", "^" + name + "$"}, &ids) == 0 && !ids.empty())
        return ids.substr(0, ids.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }

  kstv::testing::ChildProcesses children_;
};

TEST_F(LiveUpdateScreen, TheSummaryOfTwoWindowsIsTitledAfterBoth) {
  const std::string xprop = kstv::testing::FindTool("xprop"), xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xprop.empty(), "xprop (x11-utils)");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool");
  kstv::testing::VirtualDisplay x;
  std::string xwd;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "1024x768x24", &xwd));
  if (IsSkipped()) return;
  fs::create_directories(dir_.host("work"));
  fs::copy_file(files_->host("work/ff_setup_three.dat"), dir_.host("work/run.dat"));
  const std::string path = dir_.win("work/run.dat");
  DesktopReset();
  ASSERT_TRUE(simulatedfiles::StartHub(children_)) << "the hub did not come up";
  // The test process talks to the peer through the hub.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "KstvLiveUpdateScreenTest";
  RegisterClass(&wc);
  HWND wnd = CreateWindow(wc.lpszClassName, "test", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(wnd, nullptr);
  char answer[64] = "";
  int capacity = sizeof answer;
  ASSERT_NE(IpcRegister("LiveUpdateScreenTest", wnd, answer, &capacity, FALSE), 0u)
      << "the test could not register with the hub";

  // The peer as the simulator: it writes the file and answers every text.
  const std::string log = dir_.host("work/peer.log");
  ASSERT_GT(children_.Spawn({BinDir() + "kstv-ipc-peer", "SorvanAD", log}), 0);
  const std::string registered = WaitLine(log, "REGISTER");
  unsigned long peerId = 0;
  char instance[200] = "";
  ASSERT_EQ(std::sscanf(registered.c_str(), "REGISTERED %lx %199s", &peerId, instance), 2) << registered;
  const HWND peer = HwndFromId(static_cast<DWORD>(peerId));
  const std::string hold = "peer:send 0 " + std::to_string(kIpcCmdRequestFile) + " 0 \"" + path + "\" 2";
  ASSERT_TRUE(td::WaitUntil([&] { return IpcNotify(kIpcCmdAppText, hold.c_str(), peer) != 0; }, 10000));
  ASSERT_EQ(WaitLine(log, "SENT"), "SENT 0 0 ") << "the peer was not granted the file";
  ASSERT_NE(IpcNotify(kIpcCmdAppText, "peer:answer30 file auto_update", peer), 0);

  // A listener in the schematic editor's place: the viewer tells it
  // "OKtoAddTraces" once a received File Open has opened its window, which
  // is what each step below waits for.
  const std::string editorLog = dir_.host("work/editor.log");
  ASSERT_GT(children_.Spawn({BinDir() + "kstv-ipc-peer", "Tornvik", editorLog}), 0);
  ASSERT_FALSE(WaitLine(editorLog, "REGISTER").empty()) << "the editor's listener did not register";
  auto opened = [&](std::size_t count) {
    return td::WaitUntil(
        [&] {
          std::size_t n = 0;
          for (const std::string& l : kstv::testing::ReadLines(editorLog))
            n += l.find("OKtoAddTraces") != std::string::npos;
          return n >= count;
        },
        30000);
  };

  // The viewer on the screen, opening the file twice.
  setenv("KSTV_DISPLAY", "sdl", 1);
  ASSERT_GT(children_.Spawn({BinDir() + "zovad"}), 0);
  setenv("KSTV_DISPLAY", "headless", 1);
  DWORD viewer = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (viewer = IpcFindProgram("Zovad")) != 0; }, 30000))
      << "the viewer did not register";
  auto tell = [&](const std::string& text) {
    char order[64];
    std::snprintf(order, sizeof order, "peer:notify %lx 30 ", static_cast<unsigned long>(viewer));
    EXPECT_NE(IpcNotify(kIpcCmdAppText, (order + text).c_str(), peer), 0) << text;
  };
  // Both opens come from the simulator: the first asks the simulator for
  // live updates, the second shares the file. The viewer plays received
  // texts in their order, so window A is made active again only after B
  // exists.
  tell("File Open\n" + path + "\nOK");
  ASSERT_TRUE(opened(1)) << "the first open did not finish";
  tell("File Open\n" + path + "\nOK");
  ASSERT_TRUE(opened(2)) << "the second open did not finish";
  // Window A active again: the summary lists its members in the order of
  // the window list, A first.
  tell("Window Select_PlotWindow\nA");
  tell("file auto_update\nstop");

  const std::string question = WaitXWindow(xdotool, "Simulation Messages", 30);
  if (question.empty()) {
    std::string names;
    kstv::testing::RunCapture({xdotool, "search", "--name", ".", "getwindowname", "%@"}, &names);
    std::string peerLog;
    for (const std::string& l : kstv::testing::ReadLines(log)) peerLog += l + "\n";
    FAIL() << "no question about the simulation messages on the screen; windows:\n" << names << "peer:\n" << peerLog;
  }
  // A key sent before the dialog takes keyboard input is lost on a loaded
  // machine: Return is pressed again until the question is gone.
  const bool answered = td::WaitUntil(
      [&] {
        std::string out;
        kstv::testing::RunCapture({xdotool, "key", "--window", question, "Return"}, &out);
        return td::WaitUntil(
            [&] {
              std::string ids;
              return kstv::testing::RunCapture({xdotool, "search", "--name", "^Simulation Messages$"}, &ids) != 0 ||
                     ids.empty();
            },
            3000);
      },
      30000);
  if (!answered) {
    std::string names;
    kstv::testing::RunCapture({xdotool, "search", "--name", ".", "getwindowname", "%@"}, &names);
    std::string ids;
    kstv::testing::RunCapture({xdotool, "search", "--name", "^Simulation Messages$"}, &ids);
    FAIL() << "the question about the simulation messages took no Return; its windows: " << ids << "\nall:\n" << names;
  }

  const std::string title = "Simulation Message Summary (A)(B)";
  // The window found first may still change (its title follows the windows
  // that join the summary, and a window the screen is still setting up can
  // be gone by the next request): it is looked up again until it holds the
  // title and answers for its place.
  std::string summary, props, geometry;
  const bool titled = td::WaitUntil(
      [&] {
        summary = WaitXWindow(xdotool, "Simulation Message Summary .*", 1);
        props.clear();
        geometry.clear();
        return !summary.empty() && kstv::testing::RunCapture({xprop, "-id", summary, "WM_NAME"}, &props) == 0 &&
               props.find("\"" + title + "\"") != std::string::npos &&
               kstv::testing::RunCapture({xdotool, "getwindowgeometry", "--shell", summary}, &geometry) == 0;
      },
      30000);
  ASSERT_TRUE(titled) << "no summary window titled \"" << title << "\" on the screen: " << summary << "\n" << props;

  // The screenshot holds the list: dark text on the list's light ground
  // inside the summary's window.
  int left = 0, top = 0, width = 0, height = 0;
  std::istringstream lines(geometry);
  for (std::string l; std::getline(lines, l);) {
    std::sscanf(l.c_str(), "X=%d", &left);
    std::sscanf(l.c_str(), "Y=%d", &top);
    std::sscanf(l.c_str(), "WIDTH=%d", &width);
    std::sscanf(l.c_str(), "HEIGHT=%d", &height);
  }
  ASSERT_GT(width, 100) << geometry;
  int dark = 0, light = 0;
  const bool shown = td::WaitUntil(
      [&] {
        std::string dump;
        if (kstv::testing::RunCapture({xwd, "-root", "-silent", "-display", x.name()}, &dump) != 0) return false;
        dark = light = 0;
        // The list fills the middle of the dialog.
        for (int y = top + height / 3; y < top + height * 3 / 4; ++y)
          for (int px = left + width / 10; px < left + width * 9 / 10; ++px) {
            unsigned rgb = 0;
            if (!kstv::testing::XwdPixel(dump, px, y, &rgb)) continue;
            dark += rgb == 0x000000;
            light += rgb == 0xFFFFFF;
          }
        return dark > 100 && light > 1000;
      },
      20000);
  EXPECT_TRUE(shown) << "the summary's list shows no lines (" << dark << " dark, " << light << " light pixels)";
}

}  // namespace live_update_screen_test
}  // namespace
