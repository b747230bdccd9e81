// The fixture of tests that ask the application manager for files: the real
// hub (quenta) and a peer program (kstv-ipc-peer) on a desktop of the test's
// own. The test process registers with the hub; the peer takes or gives
// back a file on request, so that a file can be held by another program.
// Every wait has a bound and says what did not arrive.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace hub_peer {

class TestClient : public CIpcClient {
 public:
  TestClient(HWND wnd, char* answer, int cap) : CIpcClient("HubPeerTest", wnd, answer, cap, FALSE) {}
  int OnMessage(int, IpcRecord*) override { return 1; }
};

// The test process's one messaging client: the fixture's own, or one a
// test makes over ClientWindow(); deleted at the end of the test.
inline CIpcClient*& Client() {
  static CIpcClient* client = nullptr;
  return client;
}

inline LRESULT ClientWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (Client() && IpcReceive(msg, wParam, lParam, &record, &command)) {
    const int r = Client()->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return r;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

// Whether some program holds path at the hub (mode 3, the editors' mode
// for files they have open).
inline bool IsHeld(const std::string& path) {
  BOOL isFree = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(path.c_str(), 3, &isFree, &holder);
  return !isFree;
}

// The mode bits (1, 2) holder has on path, as the hub's records answer
// for each bit alone.
inline int HeldModes(const std::string& path, DWORD holder) {
  int bits = 0;
  for (const int bit : {1, 2}) {
    BOOL isFree = TRUE;
    DWORD who = 0;
    IpcQueryFileHolder(path.c_str(), bit, &isFree, &who);
    if (!isFree && who == holder) bits |= bit;
  }
  return bits;
}

// The line "REGISTERED <id> <name>" a peer program (kstv-ipc-peer) writes
// to its log once it registered with the hub, the log's last one; "" when
// none comes within waitMs.
inline std::string RegistrationLine(const std::string& log, int waitMs) {
  std::string line;
  kstv::testdriver::WaitUntil(
      [&] {
        for (const std::string& l : kstv::testing::ReadLines(log))
          if (l.rfind("REGISTERED ", 0) == 0) line = l;
        return !line.empty();
      },
      waitMs);
  return line;
}

// The texts of the messages of command a peer's log holds ("RECV
// <command> <capacity> <length> <text>" entries, each text cut by its
// length: texts of several lines come back whole), in arrival order.
inline std::vector<std::string> ReceivedTexts(const std::string& log, int command) {
  std::ifstream in(log, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  for (std::size_t at = 0; (at = bytes.find("RECV ", at)) != std::string::npos;) {
    if (at != 0 && bytes[at - 1] != '\n') {
      at += 5;
      continue;
    }
    int got = 0, capacity = 0, used = 0;
    std::size_t length = 0;
    if (std::sscanf(bytes.c_str() + at, "RECV %d %d %zu %n", &got, &capacity, &length, &used) < 3) break;
    const std::size_t start = at + static_cast<std::size_t>(used);
    if (start + length > bytes.size()) break;
    if (got == command) out.push_back(bytes.substr(start, length));
    at = start + length;
  }
  return out;
}

class HubPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* prog : {"quenta", "kstv-ipc-peer"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + prog)) << "not built: " << BinDir() + prog;
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    delete Client();
    Client() = nullptr;
    if (wnd_) DestroyWindow(wnd_);
    children_.EndAll();
    DesktopReset();
  }

  void StartHubAndRegister() {
    StartHub();
    HWND wnd = ClientWindow();
    ASSERT_NE(wnd, nullptr);
    char answer[64] = "";
    Client() = new TestClient(wnd, answer, sizeof answer);
    ASSERT_GT(IpcOwnId(), 0) << "the test could not register with the hub";
  }

  // The hub, waited for.
  void StartHub() {
    children_.Spawn({BinDir() + "quenta"});
    EXPECT_TRUE(kstv::testdriver::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000))
        << "the hub window did not appear within 10 s";
  }

  // The window whose suite messages go to Client().
  HWND ClientWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = ClientWndProc;
    wc.lpszClassName = "HubPeerTestWnd";
    RegisterClass(&wc);
    wnd_ = CreateWindow("HubPeerTestWnd", "HubPeerTest", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    return wnd_;
  }

  // Starts the peer program and answers its id once it registered.
  DWORD StartPeer() {
    peerLog_ = dir_.host("work/peer.log");
    return StartPeerAs("Tornvik", peerLog_);
  }

  // Starts a peer program registered as name, logging to log: its id once
  // it registered (0 when it did not within 10 s).
  DWORD StartPeerAs(const std::string& name, const std::string& log) {
    children_.Spawn({BinDir() + "kstv-ipc-peer", name, log});
    const std::string line = RegistrationLine(log, 10000);
    EXPECT_FALSE(line.empty()) << "the peer " << name << " did not register within 10 s";
    unsigned long id = 0;
    std::sscanf(line.c_str(), "REGISTERED %lx", &id);
    return static_cast<DWORD>(id);
  }

  // The peer asks the hub for the file in mode 3 (a writer's hold, command
  // 20; or another mode) or gives it back (command 22); answers the hub's
  // answer as the peer logged it ("SENT 0" when granted).
  std::string PeerRequests(DWORD peer, const std::string& path, int command = 20, int mode = 3) {
    const size_t before = kstv::testing::ReadLines(peerLog_).size();
    const std::string text =
        "peer:send 0 " + std::to_string(command) + " 60 \"" + path + "\" " + std::to_string(mode);
    IpcSend(kIpcCmdAppText, text.c_str(), HwndFromId(peer), nullptr, nullptr);
    std::string sent;
    EXPECT_TRUE(kstv::testdriver::WaitUntil(
        [&] {
          std::vector<std::string> lines = kstv::testing::ReadLines(peerLog_);
          for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind("SENT ", 0) == 0) sent = lines[i];
          return !sent.empty();
        },
        10000))
        << "the peer did not report its request within 10 s";
    return sent.substr(0, sent.find(' ', 5));
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  HWND wnd_ = nullptr;
  std::string peerLog_;
};

}  // namespace hub_peer
