// Messages between processes: each test forks peer processes that share the
// test's own desktop directory and talk to the test process over the
// transport. Peers never return into the test framework: they _exit.

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"

namespace {
namespace transport_test {

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point t) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// What the test process and its peers say to each other.
enum : UINT {
  kReady = 1,   // post: a peer is listening
  kEcho,        // post: answer with kEchoed carrying the same fields
  kEchoed,
  kQuit,        // post: a peer ends
  kFlood,       // post: post wParam kFlooded messages (wParam 0, 1, ...) back
  kFlooded,
  kRelease,     // post: ends a kStall
  kAdd,         // send: answers wParam + lParam
  kPingPong,    // send: n > 0 sends n - 1 back to the sender and answers its answer + 1
  kDie,         // send: the peer ends without answering
  kStall,       // send: answers 7 only after kRelease arrived
  kStallAnswered,  // post: the answer to a kStall has been written
  kForeign,     // post: written by a process of another user
  kSendIdleCheck,  // post: send kIdleCheck to the poster, post kIdleChecked with its answer
  kIdleCheck,      // send: answers 1 once the sender counts as idle while it waits (2 s at most)
  kIdleChecked,
};

// The receiver both sides use.
class Peer : public DesktopReceiver {
 public:
  std::vector<DesktopMessage> posts;  // everything not acted upon
  bool quit = false;
  bool released = false;
  bool stallAnswered = false;  // set as a kStall handler returns

  void OnPosted(const DesktopMessage& m) override {
    switch (m.message) {
      case kEcho: {
        DesktopMessage back = m;
        back.message = kEchoed;
        DesktopPost(m.senderPid, back);
        break;
      }
      case kQuit:
        quit = true;
        break;
      case kRelease:
        released = true;
        break;
      case kSendIdleCheck: {
        DesktopMessage check;
        check.message = kIdleCheck;
        std::int64_t r = -1;
        if (!DesktopSend(m.senderPid, check, 10000, &r)) r = -2;
        DesktopMessage back;
        back.message = kIdleChecked;
        back.lParam = r;
        DesktopPost(m.senderPid, back);
        break;
      }
      case kFlood:
        for (std::uint64_t i = 0; i < m.wParam; ++i) {
          DesktopMessage f;
          f.message = kFlooded;
          f.wParam = i;
          DesktopPost(m.senderPid, f);
        }
        break;
      default:
        posts.push_back(m);
    }
  }

  std::int64_t OnSent(const DesktopMessage& m) override {
    switch (m.message) {
      case kAdd:
        return static_cast<std::int64_t>(m.wParam) + m.lParam;
      case kPingPong: {
        if (m.wParam == 0) return 0;
        DesktopMessage back = m;
        back.wParam = m.wParam - 1;
        std::int64_t r = 0;
        if (!DesktopSend(m.senderPid, back, 10000, &r)) return -1000;
        return r + 1;
      }
      case kDie:
        _exit(0);
      case kIdleCheck: {
        auto start = Clock::now();
        while (!DesktopIsIdle(m.senderPid)) {
          if (MsSince(start) > 2000) return 0;
          usleep(5000);
        }
        return 1;
      }
      case kStall: {
        auto start = Clock::now();
        while (!released && MsSince(start) < 10000) DesktopPump(50);
        stallAnswered = true;
        return 7;
      }
    }
    return -1;
  }

  int Count(UINT message) const {
    int n = 0;
    for (const auto& p : posts) n += p.message == message;
    return n;
  }
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    // Our socket exists before any peer is forked, so peers can reach us.
    DesktopSetReceiver(&me_);
    ASSERT_GE(DesktopPollFd(), 0) << "no socket for the test process";
  }

  void TearDown() override {
    std::vector<pid_t> peers = peers_;  // Reap edits the list
    for (pid_t pid : peers) {
      DesktopMessage quit;
      quit.message = kQuit;
      DesktopPost(static_cast<DWORD>(pid), quit);
      Reap(pid);
    }
    DesktopSetReceiver(nullptr);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }

  // Pumps until pred holds or ms pass.
  template <class Pred>
  bool PumpUntil(Pred pred, int ms = 5000) {
    auto start = Clock::now();
    while (!pred()) {
      if (MsSince(start) > ms) return false;
      DesktopPump(50);
    }
    return true;
  }

  // Forks a peer that says kReady and serves until kQuit, until we end, or
  // for 30 seconds at most. Answers its pid once it is ready (-1 otherwise).
  pid_t StartPeer() {
    DWORD parent = static_cast<DWORD>(getpid());
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      Peer peer;
      DesktopSetReceiver(&peer);
      DesktopMessage ready;
      ready.message = kReady;
      if (!DesktopPost(parent, ready)) _exit(3);
      auto start = Clock::now();
      while (!peer.quit && static_cast<DWORD>(getppid()) == parent && MsSince(start) < 30000) {
        DesktopPump(100);
        // The pump wrote the answer before it returned.
        if (peer.stallAnswered) {
          peer.stallAnswered = false;
          DesktopMessage answered;
          answered.message = kStallAnswered;
          DesktopPost(parent, answered);
        }
      }
      _exit(0);
    }
    peers_.push_back(pid);
    bool ready = PumpUntil([&] {
      for (const auto& p : me_.posts) {
        if (p.message == kReady && p.senderPid == static_cast<DWORD>(pid)) return true;
      }
      return false;
    });
    return ready ? pid : -1;
  }

  // Waits (bounded) for a peer to end; kills it when it does not.
  // Answers whether it ended by itself (its wait status in *status).
  bool Reap(pid_t pid, int* exitStatus = nullptr) {
    for (std::size_t i = 0; i < peers_.size(); ++i) {
      if (peers_[i] == pid) peers_.erase(peers_.begin() + static_cast<long>(i));
    }
    auto start = Clock::now();
    int status = 0;
    while (MsSince(start) < 5000) {
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (exitStatus) *exitStatus = status;
      if (r == pid || r < 0) return r == pid;
      DesktopPump(20);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
  }

  std::string SocketFile(pid_t pid) const {
    return dir_.host("desktop") + "/p" + std::to_string(pid) + ".sock";
  }

  kstv::testing::TestDir dir_;
  Peer me_;
  std::vector<pid_t> peers_;
};

TEST_F(TransportTest, PostsArriveInOrder) {
  struct stat st {};
  ASSERT_EQ(stat(SocketFile(getpid()).c_str(), &st), 0) << "our socket file is missing";
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(DesktopPump(0), 0) << "nothing was sent yet";
  pid_t peer = StartPeer();
  ASSERT_GT(peer, 0) << "the peer did not say it was ready";

  for (int i = 1; i <= 5; ++i) {
    DesktopMessage m;
    m.hwnd = static_cast<DWORD>(i * 10);
    m.message = kEcho;
    m.wParam = 0x100000000ull + static_cast<std::uint64_t>(i);  // above 32 bits
    m.lParam = -i;
    ASSERT_TRUE(DesktopPost(static_cast<DWORD>(peer), m)) << "post " << i;
  }
  // The poll descriptor tells a display loop that something came.
  pollfd pfd{DesktopPollFd(), POLLIN, 0};
  ASSERT_EQ(poll(&pfd, 1, 5000), 1) << "the poll descriptor did not become readable";

  ASSERT_TRUE(PumpUntil([&] { return me_.Count(kEchoed) == 5; }))
      << "echoes received: " << me_.Count(kEchoed);
  int i = 0;
  for (const auto& p : me_.posts) {
    if (p.message != kEchoed) continue;
    ++i;
    EXPECT_EQ(p.hwnd, static_cast<DWORD>(i * 10));
    EXPECT_EQ(p.wParam, 0x100000000ull + static_cast<std::uint64_t>(i));
    EXPECT_EQ(p.lParam, -i);
    EXPECT_EQ(p.senderPid, static_cast<DWORD>(peer));
  }
}

TEST_F(TransportTest, SendReturnsTheAnswer) {
  pid_t peer = StartPeer();
  ASSERT_GT(peer, 0) << "the peer did not say it was ready";
  struct Case {
    std::uint64_t w;
    std::int64_t l;
    std::int64_t sum;
  } cases[] = {
      {2, 40, 42},
      {0, -5, -5},
      {0x100000000ull, -1, 0xFFFFFFFFll},  // 64-bit fields survive the trip
  };
  for (DWORD target : {static_cast<DWORD>(peer), static_cast<DWORD>(getpid())}) {
    for (const Case& c : cases) {
      DesktopMessage m;
      m.message = kAdd;
      m.wParam = c.w;
      m.lParam = c.l;
      std::int64_t r = 12345;
      ASSERT_TRUE(DesktopSend(target, m, 5000, &r)) << "send to " << target << " got no answer";
      EXPECT_EQ(r, c.sum) << "from " << target;
    }
  }
}

TEST_F(TransportTest, NestedSendsBetweenTwoProcesses) {
  pid_t peer = StartPeer();
  ASSERT_GT(peer, 0) << "the peer did not say it was ready";
  // Each level is handled in the other process while the one before it
  // waits: depth 1 is the peer sending back to us inside its handler.
  for (std::uint64_t depth : {1u, 2u, 15u}) {
    DesktopMessage m;
    m.message = kPingPong;
    m.wParam = depth;
    std::int64_t r = 0;
    ASSERT_TRUE(DesktopSend(static_cast<DWORD>(peer), m, 10000, &r)) << "depth " << depth;
    EXPECT_EQ(r, static_cast<std::int64_t>(depth));
  }
}

TEST_F(TransportTest, LongDesktopPathStillWorks) {
  // Longer than a socket address can hold (107 bytes).
  std::string longDir = dir_.host(std::string(120, 'd'));
  ASSERT_GT(longDir.size(), 110u);
  setenv("KSTV_DESKTOP", longDir.c_str(), 1);
  DesktopReset();
  ASSERT_GE(DesktopPollFd(), 0) << "no socket in " << longDir;
  EXPECT_EQ(access((longDir + "/p" + std::to_string(getpid()) + ".sock").c_str(), F_OK), 0);
  pid_t peer = StartPeer();
  ASSERT_GT(peer, 0) << "the peer did not say it was ready";
  DesktopMessage m;
  m.message = kAdd;
  m.wParam = 5;
  std::int64_t r = 0;
  ASSERT_TRUE(DesktopSend(static_cast<DWORD>(peer), m, 5000, &r));
  EXPECT_EQ(r, 5);
}

TEST_F(TransportTest, SendToEndedProcessFailsQuickly) {
  // Ended cleanly (socket removed) and killed (socket file left behind).
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "reset and ended");
    pid_t peer = fork();
    ASSERT_GE(peer, 0);
    if (peer == 0) {
      Peer p;
      DesktopSetReceiver(&p);
      DesktopMessage ready;
      ready.message = kReady;
      DesktopPost(static_cast<DWORD>(getppid()), ready);
      if (!killed) {
        DesktopReset();
        _exit(0);
      }
      pause();
      _exit(0);
    }
    peers_.push_back(peer);
    ASSERT_TRUE(PumpUntil([&] { return me_.Count(kReady) > 0; })) << "the peer never got ready";
    me_.posts.clear();
    if (killed) kill(peer, SIGKILL);
    ASSERT_TRUE(Reap(peer) || killed) << "the peer did not end";
    EXPECT_EQ(access(SocketFile(peer).c_str(), F_OK) == 0, killed);

    auto start = Clock::now();
    DesktopMessage m;
    m.message = kAdd;
    EXPECT_FALSE(DesktopPost(static_cast<DWORD>(peer), m));
    std::int64_t r = 99;
    EXPECT_FALSE(DesktopSend(static_cast<DWORD>(peer), m, 10000, &r));
    EXPECT_EQ(r, 0);
    EXPECT_LT(MsSince(start), 2000) << "failing took too long";
  }
}

TEST_F(TransportTest, ReceiverEndingMidSendFails) {
  pid_t peer = StartPeer();
  ASSERT_GT(peer, 0) << "the peer did not say it was ready";
  auto start = Clock::now();
  DesktopMessage m;
  m.message = kDie;
  std::int64_t r = 99;
  EXPECT_FALSE(DesktopSend(static_cast<DWORD>(peer), m, 0xFFFFFFFFu, &r));
  EXPECT_EQ(r, 0);
  EXPECT_LT(MsSince(start), 5000) << "the end of the receiver was noticed late";
  EXPECT_TRUE(Reap(peer));
}

TEST_F(TransportTest, TimedOutSendDoesNotTakeTheLateAnswer) {
  pid_t peer = StartPeer();
  ASSERT_GT(peer, 0) << "the peer did not say it was ready";
  auto start = Clock::now();
  DesktopMessage stall;
  stall.message = kStall;
  std::int64_t r = 99;
  EXPECT_FALSE(DesktopSend(static_cast<DWORD>(peer), stall, 200, &r));
  EXPECT_EQ(r, 0);
  long took = MsSince(start);
  EXPECT_GE(took, 200);
  EXPECT_LT(took, 5000);

  // The peer answers the stalled send (7) only now; the next send must get
  // its own answer, not that one, which is already waiting for us.
  DesktopMessage release;
  release.message = kRelease;
  ASSERT_TRUE(DesktopPost(static_cast<DWORD>(peer), release));
  ASSERT_TRUE(PumpUntil([&] { return me_.Count(kStallAnswered) == 1; }))
      << "the peer did not answer the stalled send";
  DesktopMessage add;
  add.message = kAdd;
  add.wParam = 1;
  add.lParam = 2;
  ASSERT_TRUE(DesktopSend(static_cast<DWORD>(peer), add, 10000, &r)) << "no answer after the stall";
  EXPECT_EQ(r, 3);
}

TEST_F(TransportTest, FloodOfPostsBothWaysArrivesInOrder) {
  pid_t peer = StartPeer();
  ASSERT_GT(peer, 0) << "the peer did not say it was ready";
  // The peer echoes while we are still posting, so both directions fill up:
  // neither side may stop reading while it waits to write.
  constexpr int kCount = 1000;
  for (int i = 0; i < kCount; ++i) {
    DesktopMessage m;
    m.message = kEcho;
    m.wParam = static_cast<std::uint64_t>(i);
    ASSERT_TRUE(DesktopPost(static_cast<DWORD>(peer), m)) << "post " << i;
  }
  ASSERT_TRUE(PumpUntil([&] { return me_.Count(kEchoed) == kCount; }, 10000))
      << "echoes received: " << me_.Count(kEchoed) << " of " << kCount;
  std::uint64_t next = 0;
  for (const auto& p : me_.posts) {
    if (p.message == kEchoed) {
      EXPECT_EQ(p.wParam, next++);
    }
  }
}

TEST_F(TransportTest, PostsFromSeveralSendersAtOnceAreAllDelivered) {
  pid_t a = StartPeer();
  pid_t b = StartPeer();
  ASSERT_GT(a, 0) << "peer a did not say it was ready";
  ASSERT_GT(b, 0) << "peer b did not say it was ready";
  constexpr std::uint64_t kCount = 400;
  DesktopMessage flood;
  flood.message = kFlood;
  flood.wParam = kCount;
  ASSERT_TRUE(DesktopPost(static_cast<DWORD>(a), flood));
  ASSERT_TRUE(DesktopPost(static_cast<DWORD>(b), flood));
  ASSERT_TRUE(PumpUntil([&] { return me_.Count(kFlooded) == 2 * static_cast<int>(kCount); }, 10000))
      << "posts received: " << me_.Count(kFlooded) << " of " << 2 * kCount;
  std::uint64_t nextA = 0, nextB = 0;
  for (const auto& p : me_.posts) {
    if (p.message != kFlooded) continue;
    if (p.senderPid == static_cast<DWORD>(a)) {
      EXPECT_EQ(p.wParam, nextA++);
    } else {
      EXPECT_EQ(p.senderPid, static_cast<DWORD>(b));
      EXPECT_EQ(p.wParam, nextB++);
    }
  }
}

// A process waiting for another's answer takes no input: it counts as idle
// for that time (a process waiting for it to become idle goes on), and no
// longer once the answer came.
TEST_F(TransportTest, ASenderCountsAsIdleWhileItWaitsForTheAnswer) {
  pid_t peer = StartPeer();
  ASSERT_GT(peer, 0) << "the peer did not say it was ready";
  EXPECT_FALSE(DesktopIsIdle(static_cast<DWORD>(peer))) << "a peer that only pumps is not idle";
  DesktopMessage ask;
  ask.message = kSendIdleCheck;
  ASSERT_TRUE(DesktopPost(static_cast<DWORD>(peer), ask));
  ASSERT_TRUE(PumpUntil([&] { return me_.Count(kIdleChecked) == 1; })) << "the peer's send did not come";
  for (const auto& p : me_.posts) {
    if (p.message == kIdleChecked) {
      EXPECT_EQ(p.lParam, 1) << "the peer was not idle while it waited";
    }
  }
  EXPECT_FALSE(DesktopIsIdle(static_cast<DWORD>(peer))) << "the peer stayed idle after the answer";
}

// A process that wrote to us through a connection we have not accepted yet
// (its first message) is heard by our next look, as one on a known
// connection is: a send that waits there is served by a single pump.
TEST_F(TransportTest, AFirstMessageOnANewConnectionIsTakenByOneLook) {
  int written[2];
  int done[2];
  ASSERT_EQ(pipe(written), 0);
  ASSERT_EQ(pipe(done), 0);
  DWORD parent = static_cast<DWORD>(getpid());
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(written[0]);
    close(done[1]);
    Peer peer;
    DesktopSetReceiver(&peer);
    DesktopMessage first;
    first.message = kReady;
    if (!DesktopPost(parent, first)) _exit(3);
    char c = 1;
    if (write(written[1], &c, 1) != 1) _exit(4);
    // Stays (and keeps the connection open) until the test is done.
    if (read(done[0], &c, 1) < 0) _exit(5);
    _exit(0);
  }
  peers_.push_back(pid);
  close(written[1]);
  close(done[0]);
  pollfd pfd{written[0], POLLIN, 0};
  ASSERT_EQ(poll(&pfd, 1, 5000), 1) << "the peer did not write its message within 5 s";
  char c = 0;
  ASSERT_EQ(read(written[0], &c, 1), 1);
  EXPECT_EQ(DesktopPump(0), 1) << "the message waiting on the new connection was not taken";
  EXPECT_EQ(me_.Count(kReady), 1);
  close(written[0]);
  close(done[1]);
}

}  // namespace

namespace {

TEST_F(TransportTest, ProcessOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can act as another user here";
  // Let the other user reach our socket at all, so that only the check of
  // its credentials stands in its way.
  std::string desk = dir_.host("desktop");
  std::string sock = SocketFile(getpid());
  ASSERT_EQ(chmod(dir_.root().c_str(), 0711), 0);
  ASSERT_EQ(chmod(desk.c_str(), 0711), 0);
  ASSERT_EQ(chmod(sock.c_str(), 0666), 0);

  pid_t foreign = fork();
  ASSERT_GE(foreign, 0);
  if (foreign == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (sock.size() >= sizeof addr.sun_path) _exit(2);
    std::memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(2);
    // A well-formed post frame (the transport's wire layout: 48 bytes,
    // little-endian; magic "KSTF", kind 1 = post, message at offset 12).
    unsigned char frame[48] = {'K', 'S', 'T', 'F', 1};
    frame[12] = static_cast<unsigned char>(kForeign);
    if (send(fd, frame, sizeof frame, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof frame)) _exit(0);
    // Refused: the connection is closed on us.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) _exit(1);
    char c;
    _exit(recv(fd, &c, 1, 0) <= 0 ? 0 : 1);
  }
  int status = -1;
  bool ended = Reap(foreign, &status);  // pumps meanwhile
  chmod(sock.c_str(), 0600);
  chmod(desk.c_str(), 0700);
  chmod(dir_.root().c_str(), 0700);
  ASSERT_TRUE(ended) << "the foreign process was not turned away";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not connect, 1: connection kept open";
  DesktopPump(0);
  EXPECT_EQ(me_.Count(kForeign), 0) << "a message of another user was delivered";
}

}  // namespace

}  // namespace transport_test
}  // namespace
