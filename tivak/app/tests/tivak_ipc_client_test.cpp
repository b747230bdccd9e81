// The stimulus editor's messaging client with the real hub (quenta) on a
// desktop of the test's own: texts from registered programs run through the
// command table as commands from another program, in arrival order; texts
// from anybody else run nothing; 20 and 60 are answered as the suite asks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "tivak/app/tests/received_text_fuzz.h"
#include "tivak/app/tivak_ipc_client.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/command_interp.h"

namespace {
namespace tivak_ipc_client_test {

namespace td = kstv::testdriver;

std::string Bin(const char* name) { return kstv::testing::BinaryDir() + "/bin/" + name; }

TivakIpcClient* g_client = nullptr;
int g_closeRequests = 0;

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (g_client && IpcReceive(msg, wParam, lParam, &record, &command)) {
    const int answer = g_client->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return answer;
  }
  if (msg == WM_CLOSE) {
    ++g_closeRequests;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND FrameWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "TivakIpcClientTestFrame";
  RegisterClass(&wc);
  return CreateWindow("TivakIpcClientTestFrame", "Tivak", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// What File Open's handler saw: the name it read and whether the command
// came from another program.
struct Opened {
  std::string name;
  int answer;
  bool received;
  bool operator==(const Opened& o) const { return name == o.name && answer == o.answer && received == o.received; }
};

class TivakIpcClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    ASSERT_GT(children_.Spawn({Bin("quenta")}), 0);
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000)) << "the hub did not come up";
  }
  void TearDown() override {
    children_.EndAll();
    DesktopReset();
  }
  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
};

TEST_F(TivakIpcClientTest, RegisteredSendersTextsRunAsReceivedCommandsInArrivalOrder) {
  HWND wnd = FrameWindow();
  ASSERT_NE(wnd, nullptr);
  tvMenu menu;
  std::vector<Opened> opened;
  std::string nested;  // sent while the first File Open runs, as from a box's message loop
  menu.setHandler(kTvFileOpen, [&](tvCommandCall&) {
    const bool received = tvFromOtherProgram();
    std::string name;
    const int answer = tvReadNameAndAnswer(name);
    opened.push_back({name, answer, received});
    if (!nested.empty() && g_client) {
      const std::string text = nested;
      nested.clear();
      g_client->runText(static_cast<DWORD>(IpcOwnId()), text.c_str());
    }
  });
  menu.applyStartState(false, false);
  {
    TivakIpcClient client(wnd, menu);
    g_client = &client;
    ASSERT_GT(IpcOwnId(), 0) << "no registration with the hub";
    EXPECT_STREQ(client.InstanceName(), "Tivak;0");
    EXPECT_EQ(IpcFindProgram("Tivak"), static_cast<DWORD>(IpcOwnId()));
    const DWORD self = static_cast<DWORD>(IpcOwnId());

    // Words in any case; the text that arrives while the first one runs
    // waits until it has ended (a, c, then b).
    nested = "File Open\nb.stl\nOK";
    client.runText(self, "FILE OPEN\na.stl\nOK\nfile open\nc.stl\nOK\n");
    EXPECT_EQ(opened, (std::vector<Opened>{{"a.stl", 1, true}, {"c.stl", 1, true}, {"b.stl", 1, true}}));
    EXPECT_FALSE(client.running());
    EXPECT_EQ(g_playback.active, nullptr);
    EXPECT_FALSE(tvFromOtherProgram());

    // A sender the hub never registered, and no sender at all: nothing
    // runs.
    opened.clear();
    for (const DWORD stranger : {DWORD(0x7ffffff1), DWORD(0)}) {
      client.runText(stranger, "File Open\nd.stl\nOK");
      EXPECT_TRUE(opened.empty()) << std::hex << stranger;
    }

    // Through the hub: a registered peer's text runs.
    const std::string peerLog = dir_.host("peer.log");
    ASSERT_GT(children_.Spawn({Bin("kstv-ipc-peer"), "Tornvik", peerLog}), 0);
    DWORD peer = 0;
    ASSERT_TRUE(td::WaitUntil([&] { return (peer = IpcFindProgram("Tornvik")) != 0; }, 10000));
    char order[200];
    std::snprintf(order, sizeof order, "peer:notify %lx 30 File Open\ne.stl\nOK", static_cast<unsigned long>(self));
    IpcNotify(kIpcCmdAppText, order, HwndFromId(peer));
    EXPECT_TRUE(td::WaitUntil([&] { return !opened.empty(); }, 10000)) << "the peer's text did not run";
    EXPECT_EQ(opened, (std::vector<Opened>{{"e.stl", 1, true}}));

    // 20 answers 0, an unknown command 1; 60 asks the frame to close once
    // the message has been answered.
    EXPECT_EQ(client.OnMessage(20, nullptr), 0);
    EXPECT_EQ(client.OnMessage(99, nullptr), 1);
    g_closeRequests = 0;
    EXPECT_EQ(client.OnMessage(60, nullptr), 0);
    EXPECT_EQ(g_closeRequests, 0);
    EXPECT_TRUE(td::WaitUntil([] { return g_closeRequests == 1; }, 10000));
    g_client = nullptr;
  }
  DestroyWindow(wnd);
}

TEST(TivakIpcClientFuzz, TheCorpusOfReceivedTextsPlaysWithinItsPromises) {
  setenv("KSTV_DISPLAY", "headless", 1);
  kstv::testing::ReplayFuzzCorpus("tivak/app/tests/received_text_corpus", 6, ReceivedTextFuzzOne);
}

}  // namespace tivak_ipc_client_test
}  // namespace
