// Programs a multi-process test starts: each is started with an argument
// vector (no shell) and ended, when still running, with the test.
#pragma once

#include <sys/types.h>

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

// The lines of a text file (none when it cannot be read).
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace kstv::testing
