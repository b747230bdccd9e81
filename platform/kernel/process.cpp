// Processes and the environment.
//
// A program is started with posix_spawn from an argument vector; no shell
// ever reads the command line. The child gets descriptors 0-2 only (every
// other descriptor is closed in the child, whatever its close-on-exec flag;
// with DETACHED_PROCESS all three are /dev/null),
// default signal actions and an empty signal mask.
//
// The process handle owns the child until it is reaped: waiting uses a pidfd
// with poll where the host has one and otherwise polls waitpid with short
// real sleeps. Closing the handle of a child that still runs hands the child
// to a small detached thread that only waits for it, so no zombie stays
// behind and no SIGCHLD handler is ever installed; if that thread cannot be
// made, the child goes on a list that is swept at the next start and the
// next handle close.
//
// Exit codes: a normal exit reports its status (0-255; the host keeps only
// the low 8 bits of a program's exit code). A child ended by a signal
// reports 128 + the signal number, as shells do, except that a child ended
// by our own TerminateProcess reports the code TerminateProcess was given.
// A child that someone else reaped (SIGCHLD set to SIG_IGN) reports
// 0xFFFFFFFF, as its code is lost.

#include "platform/kernel/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/kinternal.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/sync.h"

extern char** environ;

namespace {

constexpr DWORD kErrorBadExeFormat = 193;  // ERROR_BAD_EXE_FORMAT
constexpr DWORD kUnknownExitCode = 0xFFFFFFFFu;
const char kShowVariable[] = "KSTV_SHOW";

// --- command-line splitting --------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program token: double quotes group (and are dropped), backslashes are
// plain characters, so "C:\dir\" stays a directory name.
const char* ParseProgramToken(const char* p, std::string& out) {
  bool inQuote = false;
  for (; *p; ++p) {
    if (*p == '"') {
      inQuote = !inQuote;
      continue;
    }
    if (IsBlank(*p) && !inQuote) break;
    out += *p;
  }
  return p;
}

// One argument after the program token, with the backslash and quote rules.
const char* ParseArgument(const char* p, std::string& out) {
  bool inQuote = false;
  while (*p) {
    if (IsBlank(*p) && !inQuote) break;
    if (*p == '\\') {
      std::size_t n = 0;
      while (p[n] == '\\') ++n;
      if (p[n] == '"') {
        out.append(n / 2, '\\');
        if (n % 2 == 1) {
          out += '"';  // an escaped quote is a plain character
          p += n + 1;
        } else {
          p += n;  // the quote itself is read below
        }
      } else {
        out.append(n, '\\');
        p += n;
      }
      continue;
    }
    if (*p == '"') {
      if (inQuote && p[1] == '"') {
        out += '"';  // a doubled quote inside quotes stands for one quote
        p += 2;
      } else {
        inQuote = !inQuote;
        ++p;
      }
      continue;
    }
    out += *p++;
  }
  return p;
}

std::vector<std::string> SplitArguments(const char* commandLine) {
  std::vector<std::string> args;
  if (!commandLine) return args;
  const char* p = commandLine;
  while (IsBlank(*p)) ++p;
  if (!*p) return args;
  std::string program;
  p = ParseProgramToken(p, program);
  args.push_back(std::move(program));
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (!*p) break;
    std::string arg;
    p = ParseArgument(p, arg);
    args.push_back(std::move(arg));
  }
  return args;
}

// One allocation: the pointer array (null-ended) followed by the texts, so
// FreeWinArgv is a single free.
char** PackArgv(const std::vector<std::string>& args) {
  std::size_t bytes = (args.size() + 1) * sizeof(char*);
  for (const auto& a : args) bytes += a.size() + 1;
  char** argv = static_cast<char**>(std::malloc(bytes));
  if (!argv) return nullptr;
  char* text = reinterpret_cast<char*>(argv + args.size() + 1);
  for (std::size_t i = 0; i < args.size(); ++i) {
    argv[i] = text;
    std::memcpy(text, args[i].c_str(), args[i].size() + 1);
    text += args[i].size() + 1;
  }
  argv[args.size()] = nullptr;
  return argv;
}

// --- reaping -------------------------------------------------------------------

std::mutex g_orphanLock;
std::vector<pid_t> g_orphans;  // closed handles whose reaper thread could not start

void SweepOrphans() {
  std::lock_guard<std::mutex> guard(g_orphanLock);
  auto ended = [](pid_t pid) {
    int status;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  };
  g_orphans.erase(std::remove_if(g_orphans.begin(), g_orphans.end(), ended), g_orphans.end());
}

void AdoptOrphan(pid_t pid) {
  try {
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> guard(g_orphanLock);
    g_orphans.push_back(pid);
  }
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = syscall(SYS_pidfd_open, pid, 0);  // close-on-exec by default
  if (fd >= 0) return static_cast<int>(fd);
#else
  (void)pid;
#endif
  return -1;
}

void SleepRealMs(long ms) {
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = (ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
  }
}

class ProcessObject : public kstv::kernel::WaitableObject {
 public:
  ProcessObject(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}

  ~ProcessObject() override {
    if (!Reap()) AdoptOrphan(pid_);
    if (pidfd_ >= 0) close(pidfd_);
    SweepOrphans();
  }

  pid_t pid() const { return pid_; }

  // True once the child has ended (and is reaped); never blocks.
  bool Reap() {
    std::lock_guard<std::mutex> guard(lock_);
    if (ended_) return true;
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
      ended_ = true;
      exitCode_ = ExitCodeFromStatus(status);
    } else if (r < 0) {
      // Not our child any more (reaped elsewhere): it has ended, code lost.
      ended_ = true;
      exitCode_ = kUnknownExitCode;
    }
    return ended_;
  }

  DWORD Wait(DWORD milliseconds) override {
    if (Reap()) return WAIT_OBJECT_0;
    if (milliseconds == 0) return WAIT_TIMEOUT;
    using Clock = std::chrono::steady_clock;
    const bool forever = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    long pause = 1;
    for (;;) {
      long left = -1;
      if (!forever) {
        auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        left = static_cast<long>(std::clamp<long long>(rest, 0, INT_MAX));
      }
      if (pidfd_ >= 0) {
        struct pollfd pfd = {pidfd_, POLLIN, 0};
        int r = poll(&pfd, 1, static_cast<int>(left));
        if (r < 0 && errno != EINTR) {
          SetLastError(ErrnoToLastError(errno));
          return WAIT_FAILED;
        }
        // Readable: the child has ended; Reap confirms it below.
      } else {
        long step = forever ? pause : std::min(pause, left);
        if (step > 0) SleepRealMs(step);
        pause = std::min(pause * 2, 20L);
      }
      if (Reap()) return WAIT_OBJECT_0;
      if (!forever && Clock::now() >= deadline) return WAIT_TIMEOUT;
    }
  }

  DWORD ExitCode() {
    if (!Reap()) return STILL_ACTIVE;
    std::lock_guard<std::mutex> guard(lock_);
    return exitCode_;
  }

  // False when the child has already ended.
  bool Terminate(UINT code) {
    if (Reap()) return false;
    std::lock_guard<std::mutex> guard(lock_);
    int r = -1;
#ifdef SYS_pidfd_send_signal
    if (pidfd_ >= 0) r = static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0));
#endif
    // Until it is reaped the pid cannot belong to another process.
    if (r < 0) r = kill(pid_, SIGKILL);
    if (r < 0) return false;
    terminated_ = true;
    terminateCode_ = code;
    return true;
  }

 private:
  DWORD ExitCodeFromStatus(int status) const {
    if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
      if (terminated_ && WTERMSIG(status) == SIGKILL) return terminateCode_;
      return 128u + static_cast<DWORD>(WTERMSIG(status));
    }
    return kUnknownExitCode;
  }

  std::mutex lock_;
  const pid_t pid_;
  const int pidfd_;
  bool ended_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
  bool terminated_ = false;
  DWORD terminateCode_ = 0;
};

ProcessObject* ProcessFromHandle(HANDLE h) {
  auto* object = dynamic_cast<ProcessObject*>(kstv::kernel::HandleObject(h));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// --- program lookup ------------------------------------------------------------

bool EndsWithExe(const std::string& name) {
  return name.size() > 4 && kstv::kernel::EqualNoCase(name.substr(name.size() - 4), ".exe");
}

bool HasDirectory(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

bool IsRegularFile(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsProgramFile(const std::string& host) { return IsRegularFile(host) && access(host.c_str(), X_OK) == 0; }

// The name itself, then without ".exe" when it ends so.
std::vector<std::string> NameForms(const std::string& name) {
  std::vector<std::string> forms{name};
  if (EndsWithExe(name)) forms.push_back(name.substr(0, name.size() - 4));
  return forms;
}

// Host path of the program to start; false with the last error set.
bool FindProgram(const std::string& name, std::string& hostPath) {
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (HasDirectory(name)) {
    for (const std::string& form : NameForms(name)) {
      std::string host;
      if (!HostPathFromName(form.c_str(), host)) return false;
      if (IsRegularFile(host)) {
        hostPath = host;  // a file that cannot run fails in the start itself
        return true;
      }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // A bare name: beside the running program, then along PATH.
  char module[1024];
  DWORD n = GetModuleFileName(nullptr, module, sizeof module);
  if (n > 0 && n < sizeof module) {
    std::string dir(module, n);
    std::size_t cut = dir.find_last_of('\\');
    if (cut != std::string::npos) {
      dir.resize(cut + 1);
      for (const std::string& form : NameForms(name)) {
        std::string host;
        if (HostPathFromName((dir + form).c_str(), host) && IsProgramFile(host)) {
          hostPath = host;
          return true;
        }
      }
    }
  }
  // PATH holds host directories; an empty entry (the current directory by
  // old shell custom) is skipped, so a bare name never runs from wherever
  // we happen to be.
  if (const char* path = std::getenv("PATH")) {
    std::string list(path);
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      std::string dir = list.substr(start, end - start);
      start = end + 1;
      if (dir.empty()) continue;
      for (const std::string& form : NameForms(name)) {
        std::string host = dir + (dir.back() == '/' ? "" : "/") + kstv::kernel::HostNameFromWin(form);
        if (IsProgramFile(host)) {
          hostPath = host;
          return true;
        }
      }
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return false;
}

// --- environment block -------------------------------------------------------

bool IsShowEntry(const char* entry) {
  std::size_t n = sizeof kShowVariable - 1;
  return std::strncmp(entry, kShowVariable, n) == 0 && entry[n] == '=';
}

std::vector<std::string> ChildEnvironment(const char* block, const STARTUPINFO* startup) {
  std::vector<std::string> env;
  auto keep = [&env](const char* entry) {
    // Entries without a name (the Win32 "=C:=..." drive entries) or without
    // '=' mean nothing to a host program.
    if (entry[0] == '=' || !std::strchr(entry, '=') || IsShowEntry(entry)) return;
    env.emplace_back(entry);
  };
  if (block) {
    for (const char* p = block; *p; p += std::strlen(p) + 1) keep(p);
  } else if (environ) {
    for (char** e = environ; *e; ++e) keep(*e);
  }
  if (startup && (startup->dwFlags & STARTF_USESHOWWINDOW))
    env.push_back(std::string(kShowVariable) + "=" + std::to_string(startup->wShowWindow));
  return env;
}

DWORD SpawnErrorToLastError(int err) {
  if (err == ENOEXEC) return kErrorBadExeFormat;
  return ErrnoToLastError(err);
}

bool ValidEnvName(const char* name) { return name && *name && !std::strchr(name, '='); }

}  // namespace

int SplitWinCommandLine(const char* commandLine, char*** argvOut) {
  if (!argvOut) return -1;
  std::vector<std::string> args = SplitArguments(commandLine);
  *argvOut = PackArgv(args);
  if (!*argvOut) return -1;
  return static_cast<int>(args.size());
}

void FreeWinArgv(char** argv) { std::free(argv); }

BOOL CreateProcess(const char* applicationName, const char* commandLine, void* /*processAttributes*/,
                   void* /*threadAttributes*/, BOOL /*inheritHandles*/, DWORD creationFlags,
                   const char* environment, const char* currentDirectory, const STARTUPINFO* startup,
                   PROCESS_INFORMATION* info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SweepOrphans();
  // Settings this process still holds back reach their files first, so the
  // new program reads what this one wrote.
  FlushProfileWrites();

  std::vector<std::string> args =
      commandLine ? SplitArguments(commandLine) : std::vector<std::string>();
  if (args.empty() && applicationName) args.emplace_back(applicationName);
  if (args.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string program;
  if (!FindProgram(applicationName ? applicationName : args[0], program)) return FALSE;

  std::string directory;
  if (currentDirectory) {
    struct stat st;
    if (!HostPathFromName(currentDirectory, directory) || stat(directory.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }

  std::vector<std::string> env = ChildEnvironment(environment, startup);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  int err = posix_spawn_file_actions_init(&actions);
  if (err != 0) {
    SetLastError(ErrnoToLastError(err));
    return FALSE;
  }
  err = posix_spawnattr_init(&attr);
  if (err != 0) {
    posix_spawn_file_actions_destroy(&actions);
    SetLastError(ErrnoToLastError(err));
    return FALSE;
  }
  // Only the standard descriptors reach the child, whatever else this
  // process has open without close-on-exec.
  err = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (creationFlags & DETACHED_PROCESS) {
    if (err == 0) err = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (err == 0) err = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (err == 0) err = posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (err == 0 && !directory.empty()) err = posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  if (err == 0) err = posix_spawnattr_setsigmask(&attr, &none);
  if (err == 0) err = posix_spawnattr_setsigdefault(&attr, &all);
  if (err == 0) err = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (err == 0) err = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    SetLastError(SpawnErrorToLastError(err));
    return FALSE;
  }

  HANDLE h = kstv::kernel::AddHandle(std::make_unique<ProcessObject>(pid, OpenPidFd(pid)));
  info->hProcess = h;
  info->hThread = nullptr;
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = static_cast<DWORD>(pid);  // a program's main thread has its process id
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  ProcessObject* p = ProcessFromHandle(process);
  if (!p) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = p->ExitCode();
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  ProcessObject* p = ProcessFromHandle(process);
  if (!p) return FALSE;
  if (!p->Terminate(exitCode)) {
    SetLastError(ERROR_ACCESS_DENIED);  // as Win32 answers for a process that has ended
    return FALSE;
  }
  return TRUE;
}

DWORD GetProcessIdOfHandle(HANDLE process) {
  ProcessObject* p = ProcessFromHandle(process);
  return p ? static_cast<DWORD>(p->pid()) : 0;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetEnvironmentVariable(const char* name, char* buf, DWORD size) {
  const char* value = ValidEnvName(name) ? std::getenv(name) : nullptr;
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::size_t len = std::strlen(value);
  if (!buf || len >= size) return static_cast<DWORD>(len + 1);  // the size needed, with the NUL
  std::memcpy(buf, value, len + 1);
  SetLastError(ERROR_SUCCESS);  // an empty value answers 0 too
  return static_cast<DWORD>(len);
}

BOOL SetEnvironmentVariable(const char* name, const char* value) {
  if (!ValidEnvName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int r = value ? setenv(name, value, 1) : unsetenv(name);
  if (r != 0) {
    SetLastError(ErrnoToLastError(errno));
    return FALSE;
  }
  return TRUE;
}

int kputenv(const char* assignment) {
  if (!assignment) return -1;
  const char* eq = std::strchr(assignment, '=');
  if (!eq || eq == assignment) return -1;
  std::string name(assignment, static_cast<std::size_t>(eq - assignment));
  int r = eq[1] ? setenv(name.c_str(), eq + 1, 1) : unsetenv(name.c_str());
  return r == 0 ? 0 : -1;
}

UINT WinExec(const char* commandLine, UINT showCmd) {
  constexpr UINT kStarted = 33;  // any value above 31 means the program runs
  constexpr UINT kOutOfMemory = 0, kFileNotFound = 2, kPathNotFound = 3, kBadFormat = 11;
  std::vector<std::string> args = commandLine ? SplitArguments(commandLine) : std::vector<std::string>();
  if (args.empty()) return kFileNotFound;
  STARTUPINFO startup{sizeof(STARTUPINFO), STARTF_USESHOWWINDOW, static_cast<WORD>(showCmd)};
  PROCESS_INFORMATION info{};
  if (CreateProcess(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    CloseHandle(info.hProcess);
    return kStarted;
  }
  DWORD error = GetLastError();
  if (error == ERROR_NOT_ENOUGH_MEMORY) return kOutOfMemory;
  if (error == ERROR_PATH_NOT_FOUND) return kPathNotFound;
  if (error == ERROR_FILE_NOT_FOUND && HasDirectory(args[0])) {
    // The program's own directory missing is a path that was not found.
    std::string dir = args[0].substr(0, args[0].find_last_of("\\/:") + 1);
    std::string host;
    struct stat st;
    if (dir.size() > 1 && dir.back() != ':') dir.pop_back();
    if (!HostPathFromName(dir.c_str(), host) || stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return kPathNotFound;
    return kFileNotFound;
  }
  if (error == ERROR_FILE_NOT_FOUND) return kFileNotFound;
  return kBadFormat;  // found but not startable (not a program, no permission)
}
