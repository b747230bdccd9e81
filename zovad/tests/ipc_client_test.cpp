// Tests of the viewer's suite client: who may drive the viewer with texts,
// the answers to the suite's commands, and the queue that holds texts
// during start-up and plays them in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/tests/test_host.h"
#include "plot/commands/command_file.h"
#include "zovad/program/ipc_client.h"

namespace {
namespace ipc_client_test {

TEST(ZovadIpcSenders, OnlyTheProgramsThatDriveTheViewerArePlayed) {
  const struct {
    const char* name;
    bool allowed;
  } cases[] = {
      {"Tornvik;1", true},   {"tornvik", true},        {"SorvanAD;2", true}, {"Devuzerev;1", true},
      {"DEVUZEREV", true},   {"Intruder;1", false},    {"", false},          {"Zovad;1", false},
      {"Torn", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SenderMayDriveViewer(c.name), c.allowed) << c.name;
}

// The client's answers (the main frame hands them back to the hub): file
// requests 0, unknown commands 1. Without a hub the client registers
// nowhere and answers all the same.
TEST(ZovadIpcClientAnswers, FileRequestsZeroUnknownCommandsOne) {
  CZovadIpcClient client(nullptr);
  IpcRecord record;
  EXPECT_EQ(client.OnMessage(20, &record), 0);
  EXPECT_EQ(client.OnMessage(99, &record), 1);
  EXPECT_EQ(client.OnMessage(10, &record), 1);
}

// Texts received while start-up holds them are played afterwards, in the
// order they came; a text received afterwards plays at once. The commands
// their lines name reach the main window (here a window that records them).
std::vector<WPARAM> g_commands;
LRESULT RecordCommands(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) g_commands.push_back(w);
  return DefWindowProc(h, m, w, l);
}

TEST(ZovadIpcClientQueue, HeldTextsPlayInOrderOnceStartUpEnds) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordCommands;
  wc.lpszClassName = "ZovadQueueTestMain";
  RegisterClass(&wc);
  plottest::TestPlotHost host;
  host.mainWindow = CreateWindow("ZovadQueueTestMain", "main", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetPlotHost(&host);
  g_commands.clear();
  {
    CZovadIpcClient client(nullptr);
    // Sender 0 is the application manager itself.
    client.Receive(0, "Window Cascade\n");
    client.Receive(0, "window tile_horizontal");
    EXPECT_TRUE(g_commands.empty()) << "a text played while start-up holds them";
    client.RunQueued();
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{57650, 57651}));
    client.Receive(0, "  \n\n");  // blanks only: nothing
    client.Receive(0, "window cascade");
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{57650, 57651, 57650}));
    EXPECT_EQ(g_playback.active, nullptr);
  }
  SetPlotHost(nullptr);
  DestroyWindow(host.mainWindow);
  unsetenv("KSTV_DESKTOP");
  DesktopReset();
}

}  // namespace ipc_client_test
}  // namespace
