// The simulator's circuit errors in the viewer: the real hub (quenta, a
// child of the test) and the real simulator (build/bin/sorvanad, a batch
// run) on a circuit whose resistor has no value; its first message makes
// its message-viewer client, which starts the viewer the ini file's
// NOXLUMECMD names (build/bin/noxlume) through the hub. The hub starts the
// viewer detached, so the message is read back from the design's message
// list file, written when the simulator's end closes the design's window
// (and the viewer ends with its last window), by the independent reader
// model_mvl_reader.py.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace app_simulator_road_test {

namespace td = kstv::testdriver;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

// The viewer's main windows on the test's desktop (any process's).
std::vector<HWND> ViewerWindows() {
  std::vector<HWND> found;
  for (HWND h : td::FindWindows(nullptr, nullptr)) {
    char title[128] = "";
    GetWindowText(h, title, sizeof title);
    if (std::string(title).rfind("Kestrava Message Viewer", 0) == 0) found.push_back(h);
  }
  return found;
}

class SimulatorRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"quenta", "noxlume", "sorvanad"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + program)) << "not built: " << BinDir() << program;
    unsetenv("PARENT");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/KSTV.INI", "[KESTRAVA]\nNOXLUMECMD=" + BinDir() + "noxlume\n");
    children_.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  }
  void TearDown() override {
    // A viewer the test's road left running is ended with it.
    for (HWND h : ViewerWindows()) {
      DWORD pid = 0;
      GetWindowThreadProcessId(h, &pid);
      if (pid > 0) kill(static_cast<pid_t>(pid), SIGKILL);
    }
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
};

TEST_F(SimulatorRoad, ACircuitErrorShowsInTheViewersWindowOfTheCircuit) {
  // R1 names its two nodes and no value: the simulator's device reader
  // reports "Missing value" (an error, no help id, no schematic part of
  // the run to point at, so no command).
  dir_.write("work/bad.cir", "bad circuit\nV1 1 0 1\nR1 1 0\n.op\n.end\n");
  std::string output;
  const int rc = kstv::testing::RunCapture({BinDir() + "sorvanad", "-s", "-wonly", dir_.host("work/bad.cir")}, &output,
                                           true, 120000);
  EXPECT_NE(rc, 0) << "the run with an error ended as a success: " << output;
  // The viewer's window of the circuit (key: the path without its
  // extension) closed at the simulator's end and wrote work/bad.MVL; with
  // no window left the viewer ended.
  ASSERT_TRUE(td::WaitUntil([&] { return dir_.exists("work/bad.MVL"); }, 30000))
      << "no work/bad.MVL: the error did not reach the viewer, or its window did not close; " << output;
  EXPECT_TRUE(td::WaitUntil([] { return ViewerWindows().empty(); }, 20000))
      << "the viewer stayed after the simulator ended";

  std::string mvl;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"),
                                       kstv::testing::SourceDir() + "/noxlume/tests/model_mvl_reader.py",
                                       dir_.host("work/bad.MVL")},
                                      &mvl, true, 60000),
            0)
      << mvl;
  // One message, an error (severity word of the record the simulator's
  // link writes for an item without the warning or stop flag), with the
  // reader's text, sent by the simulator (origin: its registered name
  // "SorvanAD" and its instance), without command or target.
  EXPECT_NE(mvl.find("messages=1\n"), std::string::npos) << mvl;
  EXPECT_NE(mvl.find("  severity s1=ERROR\n  text s1=Missing value\n"), std::string::npos) << mvl;
  EXPECT_NE(mvl.find("  origin s1=SorvanAD"), std::string::npos) << mvl;
  EXPECT_NE(mvl.find("  target s1=\n  object s1=\n  command s1=\n"), std::string::npos) << mvl;
  EXPECT_NE(mvl.find("left=0"), std::string::npos) << mvl;
}

}  // namespace app_simulator_road_test
}  // namespace
