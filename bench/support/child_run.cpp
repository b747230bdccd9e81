// Forks the child, sends its standard output and error to /dev/null, and
// takes its times and peak memory from the wait4 resource usage.
#include "bench/support/child_run.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

void PinToCpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; }

// In the child: never returns.
[[noreturn]] void BecomeJob(const ChildJob& job, int cpu) {
  if (cpu >= 0) PinToCpu(cpu);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    dup2(null, 2);
  }
  if (job.inProcess) _exit(job.inProcess());
  std::vector<char*> argv;
  for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

}  // namespace

ChildSample RunChild(const ChildJob& job, int cpu) {
  ChildSample s;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return s;
  if (pid == 0) BecomeJob(job, cpu);
  int status = 0;
  struct rusage usage = {};
  if (wait4(pid, &status, 0, &usage) != pid) return s;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  s.seconds = took.count();
  s.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  s.peakMb = usage.ru_maxrss / 1024.0;  // kilobytes on this platform
  return s;
}

bool HaveNgspice() { return RunChild({{"ngspice", "-v"}, {}}).ok; }
