// The model editor's messaging client with the real hub (quenta) on a
// desktop of the test's own: texts from registered programs run through
// the menu table in arrival order, texts from anybody else are dropped, a
// close request settles unsaved work without a question, and the program
// itself registers as "Varad" and ends on the suite's close request.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "parts/app/parts_ipc_client.h"
#include "parts/app/pt_menu.h"
#include "parts/app/tests/received_text_fuzz.h"
#include "parts/library/device_mgr.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"

namespace {
namespace parts_ipc_client_test {

namespace td = kstv::testdriver;

std::string Bin(const char* name) { return kstv::testing::BinaryDir() + "/bin/" + name; }

// The close checks' answers, and whether they were asked quietly.
struct Host : ptMenuHost {
  HWND frameWindow() override { return nullptr; }
  HWND mdiClient() override { return nullptr; }
  int libraryOpen() override { return 1; }
  int libraryModified() override { return modified; }
  const char* libraryName() override { return "m.lib"; }
  int partCurrent() override { return 0; }
  device* currentPart() override { return nullptr; }
  int partWindowOpen() override { return 0; }
  int toolbarShown() override { return 0; }
  void updatePlotMenus(ptMenu&) override {}
  void applyDisplayOptions() override {}
  int closeChecks(const char* title) override {
    quietWhenAsked = g_partsQuiet;
    this->title = title;
    return checks;
  }
  const char* simulatorHelpFile() override { return ""; }
  int modified = 0, checks = 1, quietWhenAsked = -1;
  std::string title;
};

// A menu of one word and three items.
const MenuTableRow kTable[] = {{"file", 0, 2}, {nullptr, 0, 0}, {"a", 101, 0},
                               {"b", 102, 0},  {"c", 103, 0},   {nullptr, 0, 0}};

PartsIpcClient* g_client = nullptr;
std::vector<unsigned> g_commands;
std::string g_nested;  // run by the first command, as a dialog's loop would

LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (g_client && IpcReceive(msg, wParam, lParam, &record, &command)) {
    const int answer = g_client->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return answer;
  }
  if (msg == WM_COMMAND) {
    g_commands.push_back(static_cast<unsigned>(wParam & 0xFFFF));
    if (!g_nested.empty() && g_client) {
      const std::string text = g_nested;
      g_nested.clear();
      g_client->runText(static_cast<DWORD>(IpcOwnId()), text.c_str());
    }
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A top-level window of its own class for one side of the messaging.
HWND TestWindow(const char* className, WNDPROC proc, const char* title) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClass(&wc);
  return CreateWindow(className, title, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class PartsIpcClientTest : public ::testing::Test {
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

TEST_F(PartsIpcClientTest, TextsOfRegisteredProgramsRunInArrivalOrderOthersAreDropped) {
  HWND wnd = TestWindow("PartsIpcClientTestFrame", RecorderProc, "Varad");
  ASSERT_NE(wnd, nullptr);
  Host host;
  {
    PartsIpcClient client(wnd, host, kTable);
    g_client = &client;
    ASSERT_GT(IpcOwnId(), 0) << "no registration with the hub";
    EXPECT_STREQ(client.InstanceName(), "Varad;0");
    const DWORD self = static_cast<DWORD>(IpcOwnId());

    // Words in any case, blank and control characters around lines; a text
    // arriving while the first runs waits for it (order a, c, then b).
    g_commands.clear();
    g_nested = "file b";
    client.runText(self, "\r\n  FILE A\r\n\t\nfile c\n\n");
    EXPECT_EQ(g_commands, (std::vector<unsigned>{101, 103, 102}));
    EXPECT_FALSE(client.running());
    EXPECT_EQ(g_playback.active, nullptr);

    // Blank lines only: no command, no playing file left.
    g_commands.clear();
    client.runText(self, " \r\n\t\n");
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(g_playback.active, nullptr);

    // A sender the hub never registered (a window id nobody holds), and no
    // sender at all: nothing runs.
    for (const DWORD stranger : {DWORD(0x7ffffff1), DWORD(0)}) {
      client.runText(stranger, "file a");
      EXPECT_TRUE(g_commands.empty()) << std::hex << stranger;
    }

    // Through the hub: a registered peer's text runs; 20 answers 0 and an
    // unknown command 1.
    const std::string peerLog = dir_.host("peer.log");
    ASSERT_GT(children_.Spawn({Bin("kstv-ipc-peer"), "Tornvik", peerLog}), 0);
    DWORD peer = 0;
    ASSERT_TRUE(td::WaitUntil([&] { return (peer = IpcFindProgram("Tornvik")) != 0; }, 10000));
    char order[100];
    std::snprintf(order, sizeof order, "peer:notify %lx 30 file b", static_cast<unsigned long>(self));
    IpcNotify(kIpcCmdAppText, order, HwndFromId(peer));
    EXPECT_TRUE(td::WaitUntil([] { return !g_commands.empty(); }, 10000)) << "the peer's text did not run";
    EXPECT_EQ(g_commands, (std::vector<unsigned>{102}));
    EXPECT_EQ(client.OnMessage(20, nullptr), 0);
    EXPECT_EQ(client.OnMessage(99, nullptr), 1);
    g_client = nullptr;
  }
  DestroyWindow(wnd);
}

TEST(PartsIpcClientClose, TheChecksRunQuietlyAndUnsavedWorkKeepsTheProgramOpen) {
  // A modified library refuses before the checks run: they would close the
  // part in hand although the program stays open.
  struct Case {
    int checks, modified, mayClose, checksRun;
  } cases[] = {{1, 0, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 0, 0}};
  for (const Case& c : cases) {
    Host host;
    host.checks = c.checks;
    host.modified = c.modified;
    g_partsQuiet = 0;
    EXPECT_EQ(PartsIpcClient::mayClose(host), c.mayClose) << c.checks << c.modified;
    if (c.checksRun) {
      EXPECT_EQ(host.quietWhenAsked, 1) << "a question could have been asked";
      EXPECT_EQ(host.title, "Warning");
    } else {
      EXPECT_EQ(host.quietWhenAsked, -1) << "the checks ran for a refused request";
    }
    EXPECT_EQ(g_partsQuiet, 0) << "the quiet rule outlived the checks";
  }
}

// A minimal registered program that sends to the editor.
class Sender : public CIpcClient {
 public:
  explicit Sender(HWND window) : CIpcClient("Tornvik", window, nullptr, 0, FALSE) {}
  int OnMessage(int, IpcRecord*) override { return 1; }
};

TEST_F(PartsIpcClientTest, TheProgramRegistersAsVaradAndEndsOnTheCloseRequestOrAText) {
  HWND wnd = TestWindow("PartsIpcClientTestSender", DefWindowProc, "Tornvik");
  ASSERT_NE(wnd, nullptr);
  Sender sender(wnd);
  ASSERT_GT(IpcOwnId(), 0);
  const pid_t pid =
      children_.Spawn({Bin("parts"), "-I", dir_.host("work/kstv.ini"), dir_.host("work/m.lib")});
  ASSERT_GT(pid, 0);
  DWORD editor = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (editor = IpcFindProgram("Varad")) != 0; }, 60000))
      << "the model editor did not register as \"Varad\"";
  EXPECT_EQ(IpcSend(99, "", HwndFromId(editor), nullptr, nullptr), 1) << "an unknown command was handled";
  EXPECT_EQ(IpcSend(20, "", HwndFromId(editor), nullptr, nullptr), 0);
  // Nothing unsaved (an empty library just created): the request ends it.
  EXPECT_EQ(IpcSend(60, "", HwndFromId(editor), nullptr, nullptr), 0);
  int status = -1;
  EXPECT_TRUE(td::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60000))
      << "the model editor did not end on the close request";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(td::WaitUntil([] { return IpcFindProgram("Varad") == 0; }, 10000));

  // Started again: a text of this registered program runs in the frame's
  // command table, File Exit with nothing unsaved ends it.
  const pid_t again =
      children_.Spawn({Bin("parts"), "-I", dir_.host("work/kstv.ini"), dir_.host("work/m.lib")});
  ASSERT_GT(again, 0);
  ASSERT_TRUE(td::WaitUntil([&] { return (editor = IpcFindProgram("Varad")) != 0; }, 60000));
  IpcNotify(kIpcCmdAppText, "File Exit", HwndFromId(editor));
  status = -1;
  EXPECT_TRUE(td::WaitUntil([&] { return waitpid(again, &status, WNOHANG) == again; }, 60000))
      << "the received File Exit did not end the model editor";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  DestroyWindow(wnd);
}

// Unknown words, a line past 1,000 characters, missing answers and binary
// bytes: only the table's commands run, and the player leaves nothing
// behind.
TEST(PartsIpcClientFuzz, ReceivedTextCorpusReplays) {
  kstv::testing::ReplayFuzzCorpus("parts/app/tests/received_text_corpus", 8, ReceivedTextFuzzOne);
}

}  // namespace parts_ipc_client_test
}  // namespace
