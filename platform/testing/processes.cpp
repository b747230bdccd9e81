/*
 * Helpers for tests that start other processes or need writes to fail. ChildProcesses keeps the
 * pid of each successful Spawn until EndAll, which its destructor also calls, reaps it.
 * StreamsAfterStarter forks, waits for the copy to end, then drains the pipe they share.
 * WithFileSizeLimit changes state of the whole process around one callback, so other threads that
 * write files meanwhile are limited too.
 */
#include "platform/testing/processes.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <fstream>

extern char** environ;

namespace kstv::testing {

pid_t ChildProcesses::Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ);
  EXPECT_EQ(rc, 0) << "cannot start " << args[0];
  if (rc != 0) return -1;
  pids_.push_back(pid);
  return pid;
}

void ChildProcesses::EndAll() {
  for (pid_t pid : pids_) {
    // Zero means the child is still running. One that has already exited is reaped by this very
    // call, so it gets no signal.
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  pids_.clear();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string StreamsAfterStarter(const std::function<void()>& starter, int boundMs, bool* reachedEnd) {
  *reachedEnd = false;
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return "";
  }
  // Text still buffered here would be copied by fork and flushed a second time, into the pipe, by
  // the child.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    starter();
    std::fflush(nullptr);
    _exit(0);
  }
  // While this process held a write end, read could never report end of file.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    ADD_FAILURE() << "cannot fork the starter";
    return "";
  }
  EXPECT_EQ(waitpid(pid, nullptr, 0), pid);
  std::string seen;
  // The bound starts after the starter has ended, so its own running time does not count.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  for (;;) {
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
    pollfd p{fds[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[512];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) {
      *reachedEnd = n == 0;
      break;
    }
    seen.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  return seen;
}

bool WithFileSizeLimit(unsigned long bytes, const std::function<void()>& write) {
  rlimit old{};
  if (getrlimit(RLIMIT_FSIZE, &old) != 0) return false;
  // Only the soft limit changes; keeping the hard one lets an unprivileged process raise the soft
  // limit again.
  rlimit small = old;
  small.rlim_cur = bytes;
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
    signal(SIGXFSZ, previous);
    return false;
  }
  write();
  const bool putBack = setrlimit(RLIMIT_FSIZE, &old) == 0;
  signal(SIGXFSZ, previous);
  return putBack;
}

}  // namespace kstv::testing
