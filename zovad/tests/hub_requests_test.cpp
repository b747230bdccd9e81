// Obtaining data files from the application manager, run against the real
// hub (quenta) and the test peer kstv-ipc-peer on a desktop of the test's
// own. The test process is the viewer ("Zovad"); a peer holds the data
// file as another program would, or as the simulator does while it writes
// it (registered as "SorvanAD", answering live-update requests with
// "file auto_update" when told to).
//
// Synchronisation is on the peers' log lines; every wait is bounded and
// says what did not arrive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/testing/watchdog.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "zovad/app/hub_requests.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/live/live_update.h"

namespace {
namespace hub_requests_test {

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

using kstv::testing::Watchdog;

// The viewer's messaging client: command 30 texts go where the viewer's
// own client passes them.
std::vector<std::string> g_appTexts;
class ViewerClient : public CIpcClient {
 public:
  ViewerClient(HWND wnd, char* answer, int cap) : CIpcClient("Zovad", wnd, answer, cap, FALSE) {}
  int OnMessage(int command, IpcRecord* record) override {
    if (command == kIpcCmdAppText) {
      g_appTexts.push_back(record->Text());
      HubAppTextReceived(record->GetSender(), record->Text());
    }
    return 1;
  }
};
ViewerClient* g_client = nullptr;

LRESULT ViewerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (g_client && IpcReceive(msg, wParam, lParam, &record, &command)) {
    int r = g_client->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return r;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct Peer {
  std::string log;
  DWORD id = 0;
  std::string instance;
};

class HubRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* prog : {"quenta", "kstv-ipc-peer"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + prog)) << "not built: " << BinDir() + prog;
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    SetPlotHost(&host_);
    kstv::testdriver::ClearMessageBoxLog();
    g_appTexts.clear();
    path_ = dir_.win("work/run.dat");
  }
  void TearDown() override {
    SetLiveUpdateMode(LiveUpdateMode{});
    SetPlotHost(nullptr);
    delete g_client;
    g_client = nullptr;
    if (wnd_) DestroyWindow(wnd_);
    children_.EndAll();
    DesktopReset();
  }

  void StartHubAndBecomeViewer() {
    children_.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(kstv::testdriver::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000))
        << "the hub window did not appear within 10 s";
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewerWndProc;
    wc.lpszClassName = "ZovadHubTestWnd";
    RegisterClass(&wc);
    wnd_ = CreateWindow("ZovadHubTestWnd", "Zovad", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd_, nullptr);
    char answer[64] = "";
    g_client = new ViewerClient(wnd_, answer, sizeof answer);
    ASSERT_GT(IpcOwnId(), 0) << "the test process could not register with the hub";
  }

  std::string WaitLine(const Peer& p, const std::string& prefix) {
    std::string found;
    const bool ok = kstv::testdriver::WaitUntil(
        [&] {
          for (const std::string& l : kstv::testing::ReadLines(p.log))
            if (l.rfind(prefix, 0) == 0) {
              found = l;
              return true;
            }
          return false;
        },
        10000);
    EXPECT_TRUE(ok) << "no line beginning \"" << prefix << "\" in " << p.log << " within 10 s";
    return found;
  }

  // A peer registered under name that holds the data file in mode.
  Peer StartPeerHolding(const std::string& name, int mode) {
    Peer p;
    p.log = dir_.host("work/peer" + std::to_string(children_.Count()) + ".log");
    children_.Spawn({BinDir() + "kstv-ipc-peer", name, p.log});
    const std::string line = WaitLine(p, "REGISTER");
    char inst[200] = "";
    unsigned long id = 0;
    if (std::sscanf(line.c_str(), "REGISTERED %lx %199s", &id, inst) == 2) {
      p.id = static_cast<DWORD>(id);
      p.instance = inst;
    }
    EXPECT_NE(p.id, 0u) << name << " did not register: " << line;
    const std::string hold = "peer:send 0 " + std::to_string(kIpcCmdRequestFile) + " 0 \"" + path_ + "\" " +
                             std::to_string(mode);
    EXPECT_NE(IpcNotify(kIpcCmdAppText, hold.c_str(), HwndFromId(p.id)), 0);
    EXPECT_EQ(WaitLine(p, "SENT"), "SENT 0 0 ") << name << " was not granted the file";
    return p;
  }

  void Tell(const Peer& p, const std::string& text) {
    EXPECT_NE(IpcNotify(kIpcCmdAppText, ("peer:" + text).c_str(), HwndFromId(p.id)), 0);
  }

  // Whether this process holds the file for reading, as the hub says.
  bool ViewerHoldsFile() {
    BOOL free = FALSE;
    DWORD holder = 0;
    IpcQueryFileHolder(path_.c_str(), 1, &free, &holder);
    return !free && holder == static_cast<DWORD>(IpcOwnId());
  }

  // The peer's command 30 texts as received, in order.
  std::vector<std::string> Received30(const Peer& p) {
    std::vector<std::string> out;
    for (const std::string& l : kstv::testing::ReadLines(p.log)) {
      int command = 0, capacity = 0;
      size_t length = 0;
      int offset = 0;
      if (std::sscanf(l.c_str(), "RECV %d %d %zu %n", &command, &capacity, &length, &offset) == 3 &&
          command == kIpcCmdAppText && l.compare(static_cast<size_t>(offset), 5, "peer:") != 0)
        out.push_back(l.substr(static_cast<size_t>(offset)));
    }
    return out;
  }

  std::string LockedText(const std::string& holder) {
    return "Kestrava|The requested file \"" + path_ + "\" is already locked by \"" + holder + "\".";
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  ViewerPlotHost host_;
  HWND wnd_ = nullptr;
  std::string path_;
};

TEST(SimulatorNamesTest, OnlyTheSimulatorsNamesCount) {
  const std::pair<const char*, bool> cases[] = {
      {"SorvanAD;0", true}, {"Sorvan;2", true},     {"Mirtel;0", true},   {"Mirtel", true},
      {"Mirtel2;0", false}, {"sorvanad;0", false},  {"Tornvik;0", false}, {"", false},
  };
  for (const auto& [name, simulator] : cases) EXPECT_EQ(IsSimulatorProgram(name), simulator) << name;
  // An answer nobody waits for is not taken.
  EXPECT_EQ(HubAppTextReceived(0x1234, "file auto_update"), 0);
}

// The simulator's messages while it writes, in the form it sends them
// ("\nLimit Rows: Analog = %ld Digital = %ld DigTime = %18le" after the
// answer word); the numbers read back were worked by hand.
TEST(AutoUpdateStepTest, RowLimitsAndTheEndOfTheRun) {
  struct Case {
    std::string text;
    bool stop, limits;
    int analog, digital;
    double runEndX;
  };
  const Case cases[] = {
      {"file auto_update", false, false, 0, 0, 0},
      {"file auto_update\nLimit Rows: Analog = 120 Digital = 4 DigTime =       2.500000e-06", false, true, 120, 4,
       2.5e-6},
      {"file auto_update\r\nLimit Rows: Analog = 7 Digital = 1 DigTime = 1e-3\r\n", false, true, 7, 1, 1e-3},
      {"file auto_update\nLimit Rows: Analog = 120 Digital = 0 DigTime = 1e-06", false, true, 120, 0, 0},
      {"file auto_update\nLimit Rows: Analog = 3 Digital = 2 DigTime = 0", false, true, 3, 2, 0},
      {"file auto_update\nLimit Rows: Analog = 3", false, false, 3, 0, 0},
      {"file auto_update\nstop", true, false, 0, 0, 0},
      // Only the first 1000 characters are read.
      {"file auto_update\n" + std::string(990, 'x') + "\nstop", false, false, 0, 0, 0},
      {"file auto_update\n" + std::string(970, 'x') + "\nstop", true, false, 0, 0, 0},
  };
  PlotWindowData data;
  PlotWindowData* saved = g_plotCurrent.windowData;
  g_plotCurrent.windowData = &data;
  for (const Case& c : cases) {
    data.runEndX = 7;
    const AutoUpdateMessage m = AutoUpdateStep(c.text.c_str());
    const std::string what = c.text.substr(0, 60);
    EXPECT_EQ(m.stop, c.stop) << what;
    EXPECT_EQ(m.limits, c.limits) << what;
    if (c.limits) {
      EXPECT_EQ(m.analogRows, c.analog) << what;
      EXPECT_EQ(m.digitalRows, c.digital) << what;
    }
    EXPECT_EQ(data.runEndX, c.runEndX) << what;
  }
  g_plotCurrent.windowData = saved;
  // Without a current window the message is still read.
  EXPECT_TRUE(AutoUpdateStep("file auto_update\nstop").stop);
}

TEST_F(HubRequestsTest, AFileHeldByAnotherProgramIsRefusedNamingItsHolder) {
  Watchdog dog(120);
  StartHubAndBecomeViewer();
  struct Case {
    const char* what;
    const char* name;
    int mode;  // how the peer holds the file
  };
  const Case cases[] = {
      {"held for reading and writing: the read request is refused", "Tornvik", 3},
      {"written by a program that is not the simulator", "Tornvik", 2},
      {"a name that only begins like the simulator's other name", "Mirtel2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dog.Stage(c.what);
    kstv::testdriver::ClearMessageBoxLog();
    Peer p = StartPeerHolding(c.name, c.mode);
    int autoUpdate = -1;
    DUzavuZer doc;
    EXPECT_FALSE(doc.LockDataFile(path_.c_str(), &autoUpdate));
    EXPECT_EQ(autoUpdate, 0);
    const auto& log = kstv::testdriver::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], LockedText(p.instance));
    EXPECT_FALSE(ViewerHoldsFile()) << "the read grant was not given back";
    EXPECT_TRUE(Received30(p).empty()) << "a program that is not the simulator was asked for live updates";
    Tell(p, "quit");
    WaitLine(p, "EXIT");
  }
}

TEST_F(HubRequestsTest, AFileNobodyWritesIsGrantedAndGivenBack) {
  Watchdog dog(60);
  StartHubAndBecomeViewer();
  // Another reader does not stand in the way.
  Peer reader = StartPeerHolding("Tornvik", 1);
  int autoUpdate = -1;
  DUzavuZer doc;
  EXPECT_TRUE(doc.LockDataFile(path_.c_str(), &autoUpdate));
  EXPECT_EQ(autoUpdate, 0);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  BOOL free = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(path_.c_str(), 2, &free, &holder);
  EXPECT_TRUE(free);
  DataFileGiveBack(path_.c_str());
  // Only the peer holds it now.
  IpcQueryFileHolder(path_.c_str(), 1, &free, &holder);
  EXPECT_EQ(holder, reader.id);
}

TEST_F(HubRequestsTest, AFileTheSimulatorWritesIsGrantedInLiveUpdateMode) {
  Watchdog dog(90);
  StartHubAndBecomeViewer();
  Peer sim = StartPeerHolding("SorvanAD", 2);
  Tell(sim, "answer30 file auto_update");
  const std::pair<LiveUpdateMode, const char*> modes[] = {
      {{LiveUpdateMode::kAuto, 0}, ".AutoUpdate. AUTO"},
      {{LiveUpdateMode::kSeconds, 5}, ".AutoUpdate. SECONDS 5"},
      {{LiveUpdateMode::kPercent, 10}, ".AutoUpdate. PERCENT 10"},
  };
  std::vector<std::string> expected;
  for (const auto& [mode, text] : modes) {
    SCOPED_TRACE(text);
    dog.Stage(text);
    SetLiveUpdateMode(mode);
    int autoUpdate = 0;
    DUzavuZer doc;
    EXPECT_TRUE(doc.LockDataFile(path_.c_str(), &autoUpdate));
    EXPECT_EQ(autoUpdate, 1);
    EXPECT_TRUE(ViewerHoldsFile());
    expected.push_back(text);
    EXPECT_EQ(Received30(sim), expected);
    DataFileGiveBack(path_.c_str());
    EXPECT_FALSE(ViewerHoldsFile());
  }
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  ASSERT_FALSE(g_appTexts.empty());
  EXPECT_EQ(g_appTexts.back(), "file auto_update");
}

// A simulator whose run ended before the request came answers with the
// run's last update ("stop" on its second line): the file is finished and
// opens as a file nobody writes, not as one that stays live for ever.
TEST_F(HubRequestsTest, AnAnswerThatEndsTheRunOpensTheFileAsFinished) {
  Watchdog dog(90);
  StartHubAndBecomeViewer();
  Peer sim = StartPeerHolding("SorvanAD", 2);
  for (const char* answer : {"file auto_update\nstop", "file auto_update\r\nstop\r\n", "file auto_update\nSTOP"}) {
    SCOPED_TRACE(answer);
    Tell(sim, std::string("answer30 ") + answer);
    int autoUpdate = -1;
    DUzavuZer doc;
    EXPECT_TRUE(doc.LockDataFile(path_.c_str(), &autoUpdate));
    // "STOP" in capitals is no end of the run.
    EXPECT_EQ(autoUpdate, std::string(answer).find("STOP") != std::string::npos ? 1 : 0);
    EXPECT_TRUE(ViewerHoldsFile());
    DataFileGiveBack(path_.c_str());
  }
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// The later requests go to the simulator the live open named: the current
// mode's request (every 5 percent: "PERCENT", a blank and 5), the stop
// request, and nothing for any other kind.
TEST_F(HubRequestsTest, LaterRequestsGoToTheSimulatorOfTheLiveOpen) {
  Watchdog dog(90);
  StartHubAndBecomeViewer();
  Peer sim = StartPeerHolding("SorvanAD", 2);
  Tell(sim, "answer30 file auto_update");
  SetLiveUpdateMode({LiveUpdateMode::kAuto, 0});
  int autoUpdate = 0;
  DUzavuZer doc;
  ASSERT_TRUE(doc.LockDataFile(path_.c_str(), &autoUpdate));
  EXPECT_EQ(AutoUpdateTarget(), sim.id);
  SetLiveUpdateMode({LiveUpdateMode::kPercent, 5});
  SendAutoUpdateRequest(kAutoUpdateRequestMode, 0);
  SendAutoUpdateRequest(3, 0);
  SendAutoUpdateRequest(kAutoUpdateRequestStop, 0);
  const std::vector<std::string> expected{".AutoUpdate. AUTO", ".AutoUpdate. PERCENT 5", ".AutoUpdate. STOP"};
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return Received30(sim).size() >= expected.size(); }, 10000));
  EXPECT_EQ(Received30(sim), expected);
  DataFileGiveBack(path_.c_str());
}

// The viewer's clock is fixed; each turn of its wait loop moves it on by a
// second, so that the 60 s pass without a minute of real time.
void AdvanceOneSecond(HWND, UINT, std::uintptr_t, DWORD) { KernelAdvanceFakeTime(1000); }
constexpr UINT kTickerMs = 10;

TEST_F(HubRequestsTest, WithoutAnAnswerTheRequestIsTakenBack) {
  Watchdog dog(90);
  StartHubAndBecomeViewer();
  Peer sim = StartPeerHolding("SorvanAD", 2);
  // A text that is not the answer does not end the wait.
  Tell(sim, "answer30 file saved");
  KernelSetFakeTime(1700000000);
  const DWORD start = GetTickCount();
  // The ticker comes due once the fixed clock has moved by its interval;
  // from then on each turn moves the clock past it again.
  const std::uintptr_t ticker = SetTimer(nullptr, 0, kTickerMs, AdvanceOneSecond);
  KernelAdvanceFakeTime(kTickerMs);
  int autoUpdate = -1;
  DUzavuZer doc;
  dog.Stage("waiting for the 60 s to pass");
  const bool granted = doc.LockDataFile(path_.c_str(), &autoUpdate);
  KillTimer(nullptr, ticker);
  const DWORD waited = GetTickCount() - start;
  KernelClearFakeTime();
  EXPECT_FALSE(granted);
  EXPECT_EQ(autoUpdate, 0);
  EXPECT_GE(waited, kAutoUpdateAnswerMs);
  EXPECT_LT(waited, kAutoUpdateAnswerMs + 5000);
  dog.Stage("the stop request");
  WaitLine(sim, "RECV 30 -1 17 .AutoUpdate. STOP");
  EXPECT_EQ(Received30(sim), (std::vector<std::string>{".AutoUpdate. AUTO", ".AutoUpdate. STOP"}));
  const auto& log = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], LockedText(sim.instance));
  EXPECT_FALSE(ViewerHoldsFile());
}

}  // namespace hub_requests_test
}  // namespace
