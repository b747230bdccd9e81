// Messages between the processes of one desktop.
//
// Every process listens on one Unix stream socket "p<pid>.sock" in the
// desktop directory (mode 0600), made on the first transport call and removed
// at exit or DesktopReset. A process that talks to another keeps one
// connection to it and writes fixed-size frames on it: posts and sends go
// out, replies to its sends come back on the same connection, so each pair's
// messages keep their order. Frames that arrive on accepted connections are
// read into one inbox in arrival order and delivered from there.
//
// A send waits for its reply with poll() while it keeps reading the
// listening socket and the accepted connections and delivers what arrives
// (sends are answered at once): two processes may send to each other, nested
// to any depth. Replies carry the sequence number of their send, so a late
// answer to a send that timed out is never taken for the answer of another.
// A write that finds the socket full waits for room while it reads incoming
// frames into the inbox (without delivering them), so two processes flooding
// each other with posts do not both stall on full sockets.
//
// Only processes of the same user may connect: every accepted connection's
// credentials are checked, and so is the listener's when we connect.
//
// Single-threaded: no helper thread, only poll().

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/dinternal.h"
#include "platform/kernel/handles.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kErrorBrokenPipe = 109;  // ERROR_BROKEN_PIPE: the peer went away
constexpr DWORD kErrorTimeout = 1460;    // ERROR_TIMEOUT

// How long a post may wait for room at a peer that does not read: after that
// the peer counts as hung and the post fails (a full queue).
constexpr int kPostWaitMs = 10000;
// A reply is small and the sender is waiting for it; the same bound applies.
constexpr int kReplyWaitMs = 10000;

// --- frames ---------------------------------------------------------------------
// 48 bytes, little-endian:
//   0 u32 magic  4 u32 kind  8 u32 hwnd  12 u32 message  16 u64 wParam
//   24 i64 lParam (the result in a reply)  32 u32 sender pid  36 u32 zero
//   40 u64 sequence number
constexpr std::size_t kFrameSize = 48;
constexpr std::uint32_t kMagic = 0x4654534Bu;  // "KSTF"

enum class Kind : std::uint32_t { Post = 1, Send = 2, Reply = 3 };

struct Frame {
  Kind kind = Kind::Post;
  DWORD hwnd = 0;
  UINT message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  DWORD senderPid = 0;
  std::uint64_t seq = 0;
};

void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put64(unsigned char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t Get32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
std::uint64_t Get64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void Encode(const Frame& f, unsigned char* out) {
  std::memset(out, 0, kFrameSize);
  Put32(out + 0, kMagic);
  Put32(out + 4, static_cast<std::uint32_t>(f.kind));
  Put32(out + 8, f.hwnd);
  Put32(out + 12, f.message);
  Put64(out + 16, f.wParam);
  Put64(out + 24, static_cast<std::uint64_t>(f.lParam));
  Put32(out + 32, f.senderPid);
  Put64(out + 40, f.seq);
}

// False for bytes that are no frame of ours.
bool Decode(const unsigned char* in, Frame& f) {
  if (Get32(in) != kMagic) return false;
  std::uint32_t kind = Get32(in + 4);
  if (kind < 1 || kind > 3) return false;
  f.kind = static_cast<Kind>(kind);
  f.hwnd = Get32(in + 8);
  f.message = Get32(in + 12);
  f.wParam = Get64(in + 16);
  f.lParam = static_cast<std::int64_t>(Get64(in + 24));
  f.senderPid = Get32(in + 32);
  f.seq = Get64(in + 40);
  return true;
}

// --- state ----------------------------------------------------------------------
struct Conn {
  int fd = -1;
  bool outgoing = false;  // we connected (replies come in) or accepted (requests come in)
  DWORD peerPid = 0;
  std::string inbuf;      // bytes of a frame not yet complete
};

struct Incoming {
  std::uint64_t connId = 0;
  Frame frame;
};

struct State {
  DWORD ownerPid = 0;  // the process that made the socket (0: none yet)
  int listenFd = -1;
  int epollFd = -1;     // what DesktopPollFd hands out
  int signalFd = -1;    // eventfd, readable while the inbox holds frames
  bool signalled = false;
  std::string socketPath;  // host path of our socket file
  std::map<std::uint64_t, Conn> conns;
  std::map<DWORD, std::uint64_t> outgoing;  // peer pid -> connection id
  std::uint64_t nextConnId = 1;
  std::uint64_t nextSeq = 1;
  std::deque<Incoming> inbox;
  std::set<std::uint64_t> pending;               // sends waiting for replies
  std::map<std::uint64_t, std::int64_t> answered;  // replies read for them
  DesktopReceiver* receiver = nullptr;
  bool hooksAdded = false;
};

// Never destroyed: the exit handler still needs it after static destructors.
State& S() {
  static State* s = new State;
  return *s;
}

// --- deadlines -------------------------------------------------------------------
struct Deadline {
  bool infinite = false;
  Clock::time_point at;

  static Deadline In(DWORD ms) {
    Deadline d;
    if (ms == 0xFFFFFFFFu) {
      d.infinite = true;
    } else {
      d.at = Clock::now() + std::chrono::milliseconds(ms);
    }
    return d;
  }
  // Milliseconds left for poll(): -1 for ever, 0 when passed.
  int Left() const {
    if (infinite) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()).count();
    if (left <= 0) return 0;
    // Round up so that a wait does not wake just before the deadline.
    return left > 0x7FFFFFFF - 1 ? 0x7FFFFFFF - 1 : static_cast<int>(left) + 1;
  }
  bool Passed() const { return !infinite && Clock::now() >= at; }
};

// --- the inbox signal ----------------------------------------------------------------
void UpdateSignal() {
  State& s = S();
  if (s.signalFd < 0) return;
  bool want = !s.inbox.empty();
  if (want == s.signalled) return;
  std::uint64_t v = 1;
  if (want) {
    if (write(s.signalFd, &v, sizeof v) == static_cast<ssize_t>(sizeof v)) s.signalled = true;
  } else {
    if (read(s.signalFd, &v, sizeof v) == static_cast<ssize_t>(sizeof v) || errno == EAGAIN) {
      s.signalled = false;
    }
  }
}

// --- connections ---------------------------------------------------------------------
void CloseConn(std::uint64_t id) {
  State& s = S();
  auto it = s.conns.find(id);
  if (it == s.conns.end()) return;
  if (it->second.outgoing) {
    auto o = s.outgoing.find(it->second.peerPid);
    if (o != s.outgoing.end() && o->second == id) s.outgoing.erase(o);
  } else if (s.epollFd >= 0) {
    epoll_ctl(s.epollFd, EPOLL_CTL_DEL, it->second.fd, nullptr);
  }
  close(it->second.fd);
  s.conns.erase(it);
}

// Drops every descriptor and everything queued. unlinkSocket is false in a
// forked child, whose socket file belongs to the parent.
void DropAll(bool unlinkSocket) {
  State& s = S();
  for (auto& [id, c] : s.conns) close(c.fd);
  s.conns.clear();
  s.outgoing.clear();
  s.inbox.clear();
  s.pending.clear();
  s.answered.clear();
  if (s.listenFd >= 0) close(s.listenFd);
  if (s.epollFd >= 0) close(s.epollFd);
  if (s.signalFd >= 0) close(s.signalFd);
  if (unlinkSocket && !s.socketPath.empty() && s.ownerPid == static_cast<DWORD>(getpid())) {
    unlink(s.socketPath.c_str());
  }
  s.listenFd = s.epollFd = s.signalFd = -1;
  s.signalled = false;
  s.socketPath.clear();
  s.ownerPid = 0;
}

void AtExit() { DropAll(true); }
// A forked child shares our descriptors; it must neither answer on our
// socket nor keep our peers' connections open after we end.
void AtForkChild() { DropAll(false); }
void ResetHook() { DropAll(true); }

const bool g_resetAdded = (kstv::desktop::AddResetHook(&ResetHook), true);

// The address of a socket file. A socket address holds at most 107 bytes;
// a longer path is reached through a descriptor of its directory under
// /proc/self/fd (dirFd, to be closed by the caller once bound or connected).
bool MakeAddress(const std::string& path, sockaddr_un& addr, int& dirFd) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  dirFd = -1;
  std::string use = path;
  if (use.size() >= sizeof addr.sun_path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    dirFd = open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    use = "/proc/self/fd/" + std::to_string(dirFd) + path.substr(slash);
    if (use.size() >= sizeof addr.sun_path) {
      close(dirFd);
      dirFd = -1;
      return false;
    }
  }
  std::memcpy(addr.sun_path, use.c_str(), use.size() + 1);
  return true;
}

std::string SocketPathOf(DWORD pid) {
  return kstv::desktop::DesktopFile("p" + std::to_string(pid) + ".sock");
}

bool SameUser(int fd, DWORD* pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  if (cred.uid != getuid()) return false;
  if (pid) *pid = static_cast<DWORD>(cred.pid);
  return true;
}

// Makes this process's socket when it has none (or inherited its parent's).
bool EnsureSocket() {
  State& s = S();
  // The fork hook is in place before the first socket is made and drops
  // the socket in every forked child, so an open socket is always our own
  // (this runs at every message poll: no system call on this path).
  if (s.listenFd >= 0) return true;
  DWORD me = static_cast<DWORD>(getpid());
  if (!s.hooksAdded) {
    s.hooksAdded = true;
    std::atexit(&AtExit);
    pthread_atfork(nullptr, nullptr, &AtForkChild);
  }
  std::string path = SocketPathOf(me);
  if (path.empty()) return false;  // last error set by DesktopFile
  sockaddr_un addr;
  int dirFd = -1;
  if (!MakeAddress(path, addr, dirFd)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int ep = epoll_create1(EPOLL_CLOEXEC);
  int sig = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  auto fail = [&](int err) {
    if (fd >= 0) close(fd);
    if (ep >= 0) close(ep);
    if (sig >= 0) close(sig);
    if (dirFd >= 0) close(dirFd);
    SetLastError(ErrnoToLastError(err));
    return false;
  };
  if (fd < 0 || ep < 0 || sig < 0) return fail(errno);
  // A file of that name is left from an earlier process with our pid that
  // ended without cleaning up (or from before DesktopReset): it is ours now.
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return fail(errno);
  if (chmod(path.c_str(), 0600) != 0 || listen(fd, SOMAXCONN) != 0) {
    int err = errno;
    unlink(path.c_str());
    return fail(err);
  }
  if (dirFd >= 0) close(dirFd);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = fd;
  epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
  ev.data.fd = sig;
  epoll_ctl(ep, EPOLL_CTL_ADD, sig, &ev);
  s.listenFd = fd;
  s.epollFd = ep;
  s.signalFd = sig;
  s.signalled = false;
  s.socketPath = path;
  s.ownerPid = me;
  return true;
}

void ReadAccepted(std::uint64_t id);

void AcceptAll() {
  State& s = S();
  for (;;) {
    int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // EAGAIN, or out of descriptors: the rest wait in the backlog
    }
    DWORD pid = 0;
    if (!SameUser(fd, &pid)) {
      close(fd);  // another user (or unknown): refused
      continue;
    }
    std::uint64_t id = s.nextConnId++;
    Conn c;
    c.fd = fd;
    c.peerPid = pid;
    s.conns.emplace(id, std::move(c));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    epoll_ctl(s.epollFd, EPOLL_CTL_ADD, fd, &ev);
    // What the peer wrote before we accepted is already there: it is taken
    // now, so that a send that went out through a new connection is served
    // by the same look as one on a known connection.
    ReadAccepted(id);
  }
}

// Reads what a connection holds; complete frames go to out. False when the
// peer has closed it or it broke (the frames before that are still given).
bool ReadConn(Conn& c, std::vector<Frame>& out) {
  unsigned char buf[4096];
  bool alive = true;
  for (;;) {
    ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      c.inbuf.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    alive = false;  // end of stream or error
    break;
  }
  std::size_t used = 0;
  while (c.inbuf.size() - used >= kFrameSize) {
    Frame f;
    if (!Decode(reinterpret_cast<const unsigned char*>(c.inbuf.data() + used), f)) {
      alive = false;  // not our protocol: stop listening to it
      used = c.inbuf.size();
      break;
    }
    out.push_back(f);
    used += kFrameSize;
  }
  c.inbuf.erase(0, used);
  return alive;
}

// Reads an accepted connection into the inbox; closes it at its end.
void ReadAccepted(std::uint64_t id) {
  State& s = S();
  auto it = s.conns.find(id);
  if (it == s.conns.end()) return;
  std::vector<Frame> frames;
  bool alive = ReadConn(it->second, frames);
  for (Frame& f : frames) {
    if (f.kind == Kind::Reply) continue;  // replies never come this way
    // The kernel's word on who is talking, not the frame's (unless the
    // kernel could not tell, across pid name spaces).
    if (it->second.peerPid != 0) f.senderPid = it->second.peerPid;
    s.inbox.push_back({id, f});
  }
  if (!alive) CloseConn(id);
  UpdateSignal();
}

// Reads replies on an outgoing connection. False when it has ended.
bool ReadOutgoing(std::uint64_t id) {
  State& s = S();
  auto it = s.conns.find(id);
  if (it == s.conns.end()) return false;
  std::vector<Frame> frames;
  bool alive = ReadConn(it->second, frames);
  for (const Frame& f : frames) {
    // A reply to a send that gave up waiting is dropped here.
    if (f.kind == Kind::Reply && s.pending.count(f.seq)) s.answered[f.seq] = f.lParam;
  }
  if (!alive) CloseConn(id);
  return alive;
}

// One poll over the listening socket, the accepted connections and one
// extra descriptor; reads what arrived on the first two into the inbox
// without delivering it. Answers the extra descriptor's events.
short WaitOnce(int timeoutMs, int extraFd, short extraEvents) {
  State& s = S();
  std::vector<pollfd> fds;
  std::vector<std::uint64_t> ids;
  fds.push_back({s.listenFd, POLLIN, 0});
  for (auto& [id, c] : s.conns) {
    if (c.outgoing) continue;
    fds.push_back({c.fd, POLLIN, 0});
    ids.push_back(id);
  }
  if (extraFd >= 0) fds.push_back({extraFd, extraEvents, 0});
  int n = poll(fds.data(), fds.size(), timeoutMs);
  if (n <= 0) return 0;  // timeout, or EINTR: the caller looks again
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (fds[i + 1].revents) ReadAccepted(ids[i]);
  }
  if (fds[0].revents & POLLIN) AcceptAll();
  return extraFd >= 0 ? fds.back().revents : 0;
}

// The connection to pid, made when there is none. 0 (last error set) when
// nobody of our user listens there.
std::uint64_t Connect(DWORD pid, const Deadline& deadline, bool* fresh) {
  State& s = S();
  *fresh = false;
  auto o = s.outgoing.find(pid);
  if (o != s.outgoing.end()) return o->second;
  std::string path = SocketPathOf(pid);
  if (path.empty()) return 0;
  sockaddr_un addr;
  int dirFd = -1;
  if (!MakeAddress(path, addr, dirFd)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ErrnoToLastError(errno));
    if (dirFd >= 0) close(dirFd);
    return 0;
  }
  for (;;) {
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
    int err = errno;
    // EAGAIN: the peer's backlog is full; it is busy, not gone.
    if ((err == EAGAIN || err == EINTR) && !deadline.Passed()) {
      int left = deadline.Left();
      WaitOnce(left < 0 || left > 5 ? 5 : left, -1, 0);
      continue;
    }
    close(fd);
    if (dirFd >= 0) close(dirFd);
    SetLastError(err == EAGAIN ? kErrorTimeout : ErrnoToLastError(err));
    return 0;
  }
  if (dirFd >= 0) close(dirFd);
  if (!SameUser(fd, nullptr)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  std::uint64_t id = s.nextConnId++;
  Conn c;
  c.fd = fd;
  c.outgoing = true;
  c.peerPid = pid;
  s.conns.emplace(id, std::move(c));
  s.outgoing[pid] = id;
  *fresh = true;
  return id;
}

// Writes one whole frame. While the socket is full, incoming frames are read
// into the inbox. False (the connection closed when part of the frame went
// out) when the peer is gone or the deadline passed.
bool WriteFrame(std::uint64_t id, const Frame& f, const Deadline& deadline) {
  State& s = S();
  unsigned char buf[kFrameSize];
  Encode(f, buf);
  std::size_t off = 0;
  for (;;) {
    // Looked up each time: reading the inbox may close connections.
    auto it = s.conns.find(id);
    if (it == s.conns.end()) {
      SetLastError(kErrorBrokenPipe);
      return false;
    }
    int fd = it->second.fd;
    ssize_t n = send(fd, buf + off, kFrameSize - off, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      off += static_cast<std::size_t>(n);
      if (off == kFrameSize) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !deadline.Passed()) {
      WaitOnce(deadline.Left(), fd, POLLOUT);
      continue;
    }
    SetLastError(n < 0 && errno != EAGAIN ? kErrorBrokenPipe : kErrorTimeout);
    CloseConn(id);
    return false;
  }
}

// Delivers the oldest frame of the inbox; sends are answered on the
// connection they came on. False when the inbox is empty. counted tells
// whether a receiver took it.
bool DeliverOne(bool* counted) {
  State& s = S();
  *counted = false;
  if (s.inbox.empty()) return false;
  Incoming in = s.inbox.front();
  s.inbox.pop_front();
  UpdateSignal();
  DesktopMessage msg;
  msg.hwnd = in.frame.hwnd;
  msg.message = in.frame.message;
  msg.wParam = in.frame.wParam;
  msg.lParam = in.frame.lParam;
  msg.senderPid = in.frame.senderPid;
  if (in.frame.kind == Kind::Post) {
    // Without a receiver this process has no windows to queue it for.
    if (s.receiver) {
      s.receiver->OnPosted(msg);
      *counted = true;
    }
    return true;
  }
  std::int64_t result = 0;
  if (s.receiver) {
    result = s.receiver->OnSent(msg);
    *counted = true;
  }
  Frame reply;
  reply.kind = Kind::Reply;
  reply.hwnd = in.frame.hwnd;
  reply.message = in.frame.message;
  reply.lParam = result;
  reply.senderPid = static_cast<DWORD>(getpid());
  reply.seq = in.frame.seq;
  // The handler may have reset the desktop or the sender may have gone.
  if (s.conns.count(in.connId)) WriteFrame(in.connId, reply, Deadline::In(kReplyWaitMs));
  return true;
}

Frame FrameOf(Kind kind, const DesktopMessage& msg) {
  Frame f;
  f.kind = kind;
  f.hwnd = msg.hwnd;
  f.message = msg.message;
  f.wParam = msg.wParam;
  f.lParam = msg.lParam;
  f.senderPid = static_cast<DWORD>(getpid());
  return f;
}

// Writes a frame to pid, over a new connection when the cached one turns out
// dead (the peer may have been replaced under the same pid). The id used, or 0.
std::uint64_t WriteTo(DWORD pid, const Frame& f, const Deadline& deadline) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool fresh = false;
    std::uint64_t id = Connect(pid, deadline, &fresh);
    if (id == 0) return 0;
    if (WriteFrame(id, f, deadline)) return id;
    CloseConn(id);
    if (fresh || deadline.Passed()) return 0;
  }
  return 0;
}

}  // namespace

void DesktopSetReceiver(DesktopReceiver* receiver) {
  S().receiver = receiver;
  if (receiver) EnsureSocket();  // from now on others may reach us
}

bool DesktopPost(DWORD pid, const DesktopMessage& msg) {
  if (pid == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!EnsureSocket()) return false;
  return WriteTo(pid, FrameOf(Kind::Post, msg), Deadline::In(kPostWaitMs)) != 0;
}

bool DesktopSend(DWORD pid, const DesktopMessage& msg, DWORD timeoutMs, std::int64_t* result) {
  if (result) *result = 0;
  if (pid == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!EnsureSocket()) return false;
  State& s = S();
  Deadline deadline = Deadline::In(timeoutMs);
  Frame f = FrameOf(Kind::Send, msg);
  f.seq = s.nextSeq++;
  s.pending.insert(f.seq);
  std::uint64_t id = WriteTo(pid, f, deadline);
  bool ok = false;
  bool done = id == 0;
  // Waiting for another process's answer, this one takes no input: it
  // counts as idle meanwhile (so that a program that sends to the one
  // waiting for it to become idle, as a starting program registers with the
  // hub that started it, does not hold both up until the wait's end).
  bool markedIdle = false;
  while (!done) {
    auto a = s.answered.find(f.seq);
    if (a != s.answered.end()) {
      if (result) *result = a->second;
      ok = true;
      break;
    }
    // Serve what came in meanwhile: a nested send may be what our peer is
    // waiting for before it can answer us.
    bool counted = false;
    if (DeliverOne(&counted)) continue;
    if (!s.conns.count(id)) {  // closed (by a nested call) with no answer
      SetLastError(kErrorBrokenPipe);
      break;
    }
    if (deadline.Passed()) {
      SetLastError(kErrorTimeout);
      break;
    }
    if (!markedIdle && !DesktopIsIdle(static_cast<DWORD>(getpid()))) {
      DesktopSetIdle(true);
      markedIdle = true;
    }
    short ev = WaitOnce(deadline.Left(), s.conns[id].fd, POLLIN);
    if (ev && !ReadOutgoing(id) && !s.answered.count(f.seq)) {
      SetLastError(kErrorBrokenPipe);
      done = true;
    }
  }
  if (markedIdle) DesktopSetIdle(false);
  s.pending.erase(f.seq);
  s.answered.erase(f.seq);
  return ok;
}

int DesktopPump(DWORD timeoutMs) {
  if (!EnsureSocket()) return 0;
  Deadline deadline = Deadline::In(timeoutMs);
  int count = 0;
  for (;;) {
    WaitOnce(0, -1, 0);
    bool counted = false;
    while (DeliverOne(&counted)) {
      if (counted) ++count;
    }
    if (count > 0 || deadline.Passed()) return count;
    WaitOnce(deadline.Left(), -1, 0);
  }
}

int DesktopPollFd() {
  if (!EnsureSocket()) return -1;
  return S().epollFd;
}
