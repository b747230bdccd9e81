// The start-up probe asks every top-level window of the desktop whether it
// is a running copy of the program, and waits a bounded time for each
// answer: a program of the desktop that has stopped answering (here a
// process whose window never takes a message) does not keep the editor
// from starting. The process is ended by the test once the program has
// started; a watchdog ends it earlier only if the start-up has waited on
// it far beyond any bounded wait, and the test then fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_program.h"

namespace {
namespace drevna_startup_probe_test {

namespace td = kstv::testdriver;

constexpr char kHungClass[] = "HungPeerWindow";

// The hung program: one top-level window, and no message is ever taken.
[[noreturn]] void HungPeer() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = kHungClass;
  if (!RegisterClass(&wc)) _exit(20);
  if (!CreateWindowEx(0, kHungClass, "Hung", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                      nullptr))
    _exit(21);
  for (;;) pause();
}

TEST(DrevnaStartUpProbe, AProgramThatNoLongerAnswersDoesNotKeepTheEditorFromStarting) {
  kstv::testing::TestDir dir;
  drevna_program::PrepareDesktop(dir, "[Tornvik]\n");
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t peer = fork();
  ASSERT_GE(peer, 0);
  if (peer == 0) HungPeer();
  const bool shown = td::WaitUntil([] { return !td::FindWindows(kHungClass, nullptr).empty(); }, 30000);
  if (!shown) kill(peer, SIGKILL);
  ASSERT_TRUE(shown) << "the hung program's window did not appear";

  // Far beyond the probe's wait for one window, so that only a start-up
  // that waits without bound on the hung program meets it.
  constexpr auto kWatchdog = std::chrono::seconds(120);
  std::atomic<bool> stop{false};
  std::atomic<bool> fired{false};
  std::thread watchdog([&] {
    const auto end = std::chrono::steady_clock::now() + kWatchdog;
    while (!stop && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!stop) {
      fired = true;
      kill(peer, SIGKILL);
    }
  });
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({}, &started);
  stop = true;
  watchdog.join();
  EXPECT_FALSE(fired) << "the start-up waited on the hung program until it was ended";
  EXPECT_TRUE(started);
  EXPECT_NE(app->mainFrame, nullptr);
  kill(peer, SIGKILL);
  waitpid(peer, nullptr, 0);
  drevna_program::ReleaseDesktop(app);
}

}  // namespace drevna_startup_probe_test
}  // namespace
