#include "platform/testing/testdir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/kernel/namespace.h"
#include "platform/kernel/volume.h"

namespace fs = std::filesystem;

namespace kstv::testing {

namespace {
// Every test program learns where the tree and the built programs are, also
// when it is run by hand rather than through CTest; a value already in the
// environment wins.
const bool g_envSet = [] {
  setenv("KSTV_SOURCE_DIR", KSTV_SOURCE_DIR_DEFAULT, 0);
  setenv("KSTV_BINARY_DIR", KSTV_BINARY_DIR_DEFAULT, 0);
  setenv("KSTV_DISPLAY", "headless", 0);
  return true;
}();

void SaveEnv(const char* name, std::string& old, bool& had) {
  const char* v = std::getenv(name);
  had = v != nullptr;
  if (had) old = v;
}
void RestoreEnv(const char* name, const std::string& old, bool had) {
  if (had)
    setenv(name, old.c_str(), 1);
  else
    unsetenv(name);
}
// Ends every program still running on this test's windows folder and on a
// desktop of the test's own (root/...): programs a test's programs started
// (the hub's simulator and viewer) outlive the test when they miss its
// close request, and would run on, orphaned, through the rest of the test
// run. Programs on the shared desktop are left alone: the hub there may
// serve other tests that run at the same time.
void EndProgramsOfTestDir(const std::string& root) {
  const std::string windows = "KSTV_WINDIR=" + root + "/windows";
  const std::string desktop = "KSTV_DESKTOP=" + root + "/";
  const pid_t self = getpid();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (pid == self) continue;
    std::ifstream in(e.path() / "environ", std::ios::binary);
    if (!in) continue;
    bool onWindows = false, onDesktop = false;
    for (std::string entry; std::getline(in, entry, '\0');) {
      if (entry == windows) onWindows = true;
      if (entry.compare(0, desktop.size(), desktop) == 0) onDesktop = true;
    }
    if (!onWindows || !onDesktop) continue;
    kill(pid, SIGKILL);
    // A child of this process is reaped; any other is reaped by its parent
    // or by init.
    waitpid(pid, nullptr, WNOHANG);
  }
}

}  // namespace

TestDir::TestDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kstv-test-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a test directory under " + tmpl);
  root_ = tmpl;
  fs::create_directories(root_ + "/windows");
  fs::create_directories(root_ + "/tmp");
  fs::create_directories(root_ + "/work");
  oldCwd_ = fs::current_path().string();
  SaveEnv("KSTV_WINDIR", oldWindir_, hadWindir_);
  SaveEnv("TMPDIR", oldTmpdir_, hadTmpdir_);
  setenv("KSTV_WINDIR", (root_ + "/windows").c_str(), 1);
  setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
  fs::current_path(root_ + "/work");
  KernelResetNameSpace();
}

TestDir::~TestDir() {
  EndProgramsOfTestDir(root_);
  std::error_code ec;
  fs::current_path(oldCwd_, ec);
  RestoreEnv("KSTV_WINDIR", oldWindir_, hadWindir_);
  RestoreEnv("TMPDIR", oldTmpdir_, hadTmpdir_);
  KernelResetNameSpace();
  if (!std::getenv("KSTV_KEEP_TEST_DIRS")) {
    // Read-only bits set by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
}

std::string TestDir::host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

std::string TestDir::win(const std::string& rel) const { return NameFromHostPath(host(rel)); }

void TestDir::write(const std::string& rel, const std::string& bytes) const {
  fs::path p(host(rel));
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write test file " + p.string());
}

std::string TestDir::read(const std::string& rel) const {
  std::ifstream in(host(rel), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read test file " + host(rel));
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TestDir::exists(const std::string& rel) const { return fs::exists(host(rel)); }

int RunCapture(const std::vector<std::string>& args, std::string* out, bool mergeErrors, int timeoutMs) {
  if (args.empty()) return -1;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  std::vector<std::string> copy(args);
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (mergeErrors) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string text;
  bool killed = false;
  if (rc == 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    char buf[4096];
    for (;;) {
      if (timeoutMs >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        pollfd p{fds[0], POLLIN, 0};
        const int ready = left <= 0 ? 0 : poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
          // A tool that hangs (one waiting for a window that never comes)
          // is ended, so the test goes on to report it.
          kill(pid, SIGKILL);
          killed = true;
          break;
        }
      }
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
  }
  close(fds[0]);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || killed || !WIFEXITED(status)) return -1;
  if (out) *out = std::move(text);
  return WEXITSTATUS(status);
}

std::string SourceDir() {
  const char* s = std::getenv("KSTV_SOURCE_DIR");
  return s ? s : KSTV_SOURCE_DIR_DEFAULT;
}

std::string BinaryDir() {
  const char* s = std::getenv("KSTV_BINARY_DIR");
  return s ? s : KSTV_BINARY_DIR_DEFAULT;
}

}  // namespace kstv::testing
