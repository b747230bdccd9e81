// Multi-process fixture of the simulator's links: the real hub (quenta) and
// suite test programs (kstv-ipc-peer) run as separate processes on a desktop
// of the test's own; the test process itself is the simulator, registered
// through SimIpcRegister with a window that hands "kstvMsg" to
// OnSuiteMessage. Every wait has a bound and says what did not arrive.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/kernel.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "simulator/program/hub_link.h"
#include "simulator/program/suite_links.h"

extern char** environ;

namespace linkhub {

inline std::string BinDir() {
#ifdef KSTV_SORVANAD
  return std::filesystem::path(KSTV_SORVANAD).parent_path().string() + "/";
#else
  return kstv::testing::BinaryDir() + "/bin/";
#endif
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using kstv::testing::ReadLines;

inline std::string Hex(DWORD id) {
  char b[16];
  std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(id));
  return b;
}

// Polls cond (pumping this process's messages) until it holds or ms pass.
inline bool WaitFor(const std::function<bool()>& cond, int ms) { return kstv::testdriver::WaitUntil(cond, ms); }

inline LRESULT SimTestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != 0 && msg == SuiteMessageId()) return OnSuiteMessage(wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct Peer {
  pid_t pid = -1;
  std::string log;
  DWORD id = 0;
  std::string instance;
};

class LinkHubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* prog : {"quenta", "kstv-ipc-peer"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + prog)) << "not built: " << BinDir() + prog;
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    SimLinkReset();
  }

  void TearDown() override {
    SimIpcUnregister();
    if (wnd_) DestroyWindow(wnd_);
    children_.EndAll();
    SimLinkReset();
    DesktopReset();
  }

  pid_t Spawn(const std::vector<std::string>& args) { return children_.Spawn(args); }

  void StartHub() {
    Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(WaitFor([] { return IpcFindHubWindow() != nullptr; }, 10000))
        << "the hub window did not appear within 10 s";
  }

  Peer StartPeer(const std::string& name) {
    Peer p;
    p.log = dir_.host("work/peer" + std::to_string(children_.Count()) + ".log");
    p.pid = Spawn({BinDir() + "kstv-ipc-peer", name, p.log});
    std::string line = WaitLog(p, "REGISTER");
    char inst[200] = "";
    unsigned long id = 0;
    if (std::sscanf(line.c_str(), "REGISTERED %lx %199s", &id, inst) == 2) {
      p.id = static_cast<DWORD>(id);
      p.instance = inst;
    }
    return p;
  }

  // The test process becomes the simulator: a window and the registration.
  void BecomeSimulator() {
    WNDCLASS wc{};
    wc.lpfnWndProc = SimTestWndProc;
    wc.lpszClassName = "SimLinkTestWnd";
    RegisterClass(&wc);
    wnd_ = CreateWindow("SimLinkTestWnd", "SorvanAD", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd_, nullptr);
    ASSERT_TRUE(SimIpcRegister(wnd_, dir_.win("windows/kstv.ini").c_str()));
  }

  // Tells a peer what to do (a "peer:" control text as a notice).
  void Tell(const Peer& p, const std::string& what) {
    IpcNotify(kIpcCmdAppText, ("peer:" + what).c_str(), HwndFromId(p.id));
  }

  // Waits for a log line of the peer that begins with prefix, after skip
  // earlier such lines.
  std::string WaitLog(const Peer& p, const std::string& prefix, int ms = 10000, size_t skip = 0) {
    std::string found;
    bool ok = WaitFor(
        [&] {
          size_t seen = 0;
          for (const std::string& l : ReadLines(p.log))
            if (l.rfind(prefix, 0) == 0 && seen++ == skip) {
              found = l;
              return true;
            }
          return false;
        },
        ms);
    EXPECT_TRUE(ok) << "no line beginning \"" << prefix << "\" in " << p.log << " within " << ms << " ms:\n"
                    << ReadAll(p.log);
    return found;
  }

  // Has the peer take a file from the hub in an access; true when granted.
  bool PeerTakes(const Peer& p, const std::string& winPath, int access, size_t nth) {
    Tell(p, "send 0 20 60 \"" + winPath + "\" " + std::to_string(access));
    std::string line = WaitLog(p, "SENT ", 10000, nth);
    return line.rfind("SENT 0 ", 0) == 0;
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  HWND wnd_ = nullptr;
};

}  // namespace linkhub
