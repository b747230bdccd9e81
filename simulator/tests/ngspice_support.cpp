// Batch runs of ngspice for cross-checking tests: the program is started with
// an argument vector (no shell), its output goes to a file, and small readers
// pick values out of that file.
#include "simulator/tests/ngspice_support.h"

#include "platform/testing/textmatch.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace kstv::testing {

namespace {

bool IsExecutable(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The number at the start of text (after blanks), or nothing.
std::optional<double> LeadingNumber(const std::string& text) {
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || errno == ERANGE) return std::nullopt;
  return v;
}

}  // namespace

std::string NgspicePath() {
  if (const char* forced = std::getenv("KSTV_NGSPICE")) {
    return IsExecutable(forced) ? std::string(forced) : std::string();
  }
  return FindTool("ngspice");
}

bool NgspiceAvailable() { return !NgspicePath().empty(); }

NgspiceRun RunNgspice(const std::string& netlistPath, const std::string& outputPath,
                      int timeoutSeconds) {
  NgspiceRun run;
  run.outputPath = outputPath.empty() ? netlistPath + ".out" : outputPath;
  std::string exe = NgspicePath();
  if (exe.empty()) return run;

  // Created exclusively would refuse a rerun in the same directory; the output
  // file belongs to the test's own directory, so truncating it is safe.
  int fd = open(run.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return run;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::string arg0 = "ngspice", arg1 = "-b", arg2 = netlistPath;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  // Debian's ngspice evaluates some device models on OpenMP threads, which
  // by default spin while they wait: two runs side by side on two cores then
  // take seconds instead of hundredths. Tests run in parallel, so the
  // threads wait asleep.
  std::vector<char*> env;
  static char passive[] = "OMP_WAIT_POLICY=PASSIVE";
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "OMP_WAIT_POLICY=", 16) != 0) env.push_back(*e);
  env.push_back(passive);
  env.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  if (rc != 0) return run;
  run.started = true;

  // Poll with a bound so that a hung checker fails the test instead of
  // stalling the whole suite.
  int status = 0;
  const long stepNs = 20L * 1000 * 1000;
  long waitedNs = 0;
  const long limitNs = static_cast<long>(timeoutSeconds) * 1000L * 1000 * 1000;
  for (;;) {
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
    if (waitedNs >= limitNs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    struct timespec ts {0, stepNs};
    nanosleep(&ts, nullptr);
    waitedNs += stepNs;
  }
  if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.output = ReadWholeFile(run.outputPath);
  return run;
}

NgspiceRun RunNgspiceText(const std::string& netlistPath, const std::string& netlistText,
                          int timeoutSeconds) {
  {
    std::ofstream out(netlistPath, std::ios::binary | std::ios::trunc);
    out << netlistText;
  }
  return RunNgspice(netlistPath, std::string(), timeoutSeconds);
}

std::vector<std::string> NgspiceLines(const std::string& output) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : output) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::vector<std::vector<double>> NgspiceTableRows(const std::string& output, size_t columns) {
  std::string pattern = R"(^\s*(\d+))";
  for (size_t c = 0; c < columns; ++c) pattern += R"(\s+(\S+))";
  pattern += R"(\s*$)";
  std::vector<std::vector<double>> rows;
  for (const std::string& line : NgspiceLines(output)) {
    const std::vector<std::string> m = WholeMatch(line, pattern);
    if (m.empty()) continue;
    std::vector<double> row;
    for (size_t c = 0; c < columns; ++c) row.push_back(std::stod(m[2 + c]));
    rows.push_back(row);
  }
  return rows;
}

std::optional<double> NgspiceValue(const std::string& output, const std::string& name) {
  const std::string want = Lower(name);
  for (const std::string& line : NgspiceLines(output)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (Lower(Trim(line.substr(0, eq))) != want) continue;
    if (auto v = LeadingNumber(line.substr(eq + 1))) return v;
  }
  return std::nullopt;
}

std::optional<double> NgspiceTagged(const std::string& output, const std::string& tag) {
  for (const std::string& line : NgspiceLines(output)) {
    std::string t = Trim(line);
    if (t.compare(0, tag.size(), tag) != 0) continue;
    if (t.size() > tag.size() && t[tag.size()] != ' ' && t[tag.size()] != '\t' &&
        t[tag.size()] != '=')
      continue;
    std::string rest = t.substr(tag.size());
    size_t b = rest.find_first_not_of(" \t=");
    if (b == std::string::npos) continue;
    if (auto v = LeadingNumber(rest.substr(b))) return v;
  }
  return std::nullopt;
}

}  // namespace kstv::testing
