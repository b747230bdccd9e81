// Programs a multi-process test starts: each is started with an argument
// vector (no shell) and ended, when still running, with the test.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kstv::testing {

class ChildProcesses {
 public:
  ChildProcesses() = default;
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;
  ~ChildProcesses() { EndAll(); }

  // Starts args[0] (a path) with the arguments; its pid, or -1 (a test
  // failure is recorded) when it cannot be started.
  pid_t Spawn(const std::vector<std::string>& args);
  // Kills and reaps every started program that is still running.
  void EndAll();
  // How many programs were started.
  std::size_t Count() const { return pids_.size(); }

 private:
  std::vector<pid_t> pids_;
};

// What a program starter leaves on its caller's standard streams: starter
// runs in a forked copy of this process whose standard output and error are
// one pipe, and the copy ends when starter returns. The pipe is then read
// until end of file, for at most boundMs; *reachedEnd says whether end of
// file came (it does not while a program the starter left running holds the
// pipe open).
std::string StreamsAfterStarter(const std::function<void()>& starter, int boundMs, bool* reachedEnd);

// The lines of a text file (none when it cannot be read).
std::vector<std::string> ReadLines(const std::string& path);

// Runs write with this process's file size limit at bytes and SIGXFSZ
// ignored, so that a write past the limit fails (as on a full disk) instead
// of ending the process; then puts both back. false when the limit could
// not be read, set (write does not run then) or put back.
bool WithFileSizeLimit(unsigned long bytes, const std::function<void()>& write);

}  // namespace kstv::testing
