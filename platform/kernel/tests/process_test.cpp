// Starting programs from Win32 command lines, waiting for them, their exit
// codes, and the environment functions.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/testing/testdir.h"

extern char** environ;

namespace {
namespace process_test {

using kstv::testing::TestDir;

// When started with KSTV_PROCESS_PROBE naming a host file, this program only
// reports what it was started with (before any test runs) and exits with
// KSTV_PROBE_EXIT: one line each for its current directory, KSTV_SHOW, its
// open descriptors, then "env=" lines for its KSTV_T_* variables (and any
// entry without a name) and "arg=" lines for its argument vector as the host
// passed it (/proc/self/cmdline, so nothing in between reinterprets it).
[[maybe_unused]] const bool kProbe = [] {
  const char* out = std::getenv("KSTV_PROCESS_PROBE");
  if (!out) return false;
  std::string report;
  char cwd[4096];
  report += std::string("cwd=") + (getcwd(cwd, sizeof cwd) ? cwd : "?") + "\n";
  const char* show = std::getenv("KSTV_SHOW");
  report += std::string("show=") + (show ? show : "(unset)") + "\n";
  report += "fds=";
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' || std::atoi(e->d_name) == dirfd(d)) continue;
      report += std::string(e->d_name) + " ";
    }
    closedir(d);
  }
  report += "\n";
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "KSTV_T_", 7) == 0 || **e == '=') report += std::string("env=") + *e + "\n";
  }
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < args.size()) {
    std::size_t end = args.find('\0', start);
    if (end == std::string::npos) end = args.size();
    report += "arg=" + args.substr(start, end - start) + "\n";
    start = end + 1;
  }
  if (FILE* f = std::fopen(out, "wb")) {
    std::fwrite(report.data(), 1, report.size(), f);
    std::fclose(f);
  }
  const char* code = std::getenv("KSTV_PROBE_EXIT");
  _exit(code ? std::atoi(code) : 0);
  return true;
}();

// Waits on the process object itself (the object WaitForSingleObject
// dispatches to), so these tests do not depend on the wait functions.
DWORD WaitProcess(HANDLE h, DWORD ms) {
  auto* object = dynamic_cast<kstv::kernel::WaitableObject*>(kstv::kernel::HandleObject(h));
  return object ? object->Wait(ms) : WAIT_FAILED;
}

// Every wait in these tests is bounded by this.
constexpr DWORD kBound = 10000;

struct Started {
  BOOL ok = FALSE;
  DWORD error = 0;
  PROCESS_INFORMATION info{};
};

Started Start(const std::string& commandLine, const char* environment = nullptr, const char* dir = nullptr,
              const STARTUPINFO* startup = nullptr, const char* application = nullptr) {
  Started s;
  SetLastError(ERROR_SUCCESS);
  s.ok = CreateProcess(application, commandLine.c_str(), nullptr, nullptr, FALSE, 0, environment, dir, startup,
                       &s.info);
  s.error = GetLastError();
  return s;
}

// Runs a command line to its end; the exit code, or a text saying what failed.
std::string RunToEnd(const std::string& commandLine, const char* environment = nullptr, const char* dir = nullptr,
                     const STARTUPINFO* startup = nullptr) {
  Started s = Start(commandLine, environment, dir, startup);
  if (!s.ok) return "start failed, error " + std::to_string(s.error);
  DWORD w = WaitProcess(s.info.hProcess, kBound);
  DWORD code = 0;
  BOOL got = GetExitCodeProcess(s.info.hProcess, &code);
  CloseHandle(s.info.hProcess);
  if (w != WAIT_OBJECT_0) return "did not end within the bound";
  if (!got) return "no exit code";
  return std::to_string(code);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string SelfWin() {
  char buf[1024];
  DWORD n = GetModuleFileName(nullptr, buf, sizeof buf);
  return std::string(buf, n);
}

// An environment block (NUL-separated, double NUL at the end).
std::string Block(const std::vector<std::string>& entries) {
  std::string b;
  for (const auto& e : entries) b += e + '\0';
  b += '\0';
  return b;
}

struct ProbeReport {
  std::string cwd, show, fds;
  std::vector<std::string> args, env;
};

ProbeReport ReadProbe(const TestDir& dir, const std::string& rel) {
  ProbeReport r;
  std::istringstream in(dir.read(rel));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cwd=", 0) == 0) r.cwd = line.substr(4);
    if (line.rfind("show=", 0) == 0) r.show = line.substr(5);
    if (line.rfind("fds=", 0) == 0) r.fds = line.substr(4);
    if (line.rfind("arg=", 0) == 0) r.args.push_back(line.substr(4));
    if (line.rfind("env=", 0) == 0) r.env.push_back(line.substr(4));
  }
  return r;
}

std::vector<std::string> Split(const char* line) {
  char** argv = nullptr;
  int n = SplitWinCommandLine(line, &argv);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(argv[i]);
  EXPECT_TRUE(argv != nullptr && argv[n < 0 ? 0 : n] == nullptr) << "argv not null-ended for " << line;
  FreeWinArgv(argv);
  return out;
}

using Args = std::vector<std::string>;

TEST(ProcessTest, SplitsArgumentsWithTheWin32Rules) {
  // The first five rows are the examples the Win32 run-time documentation
  // gives for its argument rules; the others pin the rest of the rules.
  struct Case {
    const char* tail;  // after the program token "p "
    Args args;
  } cases[] = {
      {R"("abc" d e)", {"abc", "d", "e"}},
      {R"(a\\b d"e f"g h)", {R"(a\\b)", "de fg", "h"}},
      {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
      {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
      {R"(a"b"" c d)", {R"(ab" c d)"}},
      {"  a\t\tb  ", {"a", "b"}},            // blanks and tabs separate, runs of them once
      {R"(a "" b)", {"a", "", "b"}},         // an empty quoted argument is kept
      {R"("a b"c)", {"a bc"}},               // quotes group inside one argument
      {R"(\\server\share a\)", {R"(\\server\share)", R"(a\)"}},  // backslashes not before a quote are literal
      {R"(\"x\")", {R"("x")"}},              // 2n+1 backslashes + quote: a literal quote
      {R"("open)", {"open"}},                // an unclosed quote runs to the end
      {R"("a ""b"" c")", {R"(a "b" c)"}},     // doubled quotes inside quotes
      {"", {}},
  };
  for (const Case& c : cases) {
    Args expected{"p"};
    expected.insert(expected.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Split((std::string("p ") + c.tail).c_str()), expected) << "tail: " << c.tail;
  }
}

TEST(ProcessTest, ProgramTokenKeepsBackslashes) {
  EXPECT_EQ(Split(R"("C:\Program Files\Kestrava\" x)"), (Args{R"(C:\Program Files\Kestrava\)", "x"}));
  EXPECT_EQ(Split(R"(C:\dir\prog.exe "a b")"), (Args{R"(C:\dir\prog.exe)", "a b"}));
  EXPECT_EQ(Split(R"(  "C:\a b\q".exe z)"), (Args{R"(C:\a b\q.exe)", "z"}));
  EXPECT_EQ(Split(""), Args{});
  EXPECT_EQ(Split("   "), Args{});
  EXPECT_EQ(Split(nullptr), Args{});
  EXPECT_EQ(SplitWinCommandLine("x", nullptr), -1);
}

TEST(ProcessTest, ChildGetsArgumentsDirectoryAndExitCode) {
  TestDir dir;
  ASSERT_TRUE(std::filesystem::create_directories(dir.host("run here")));
  const std::string report = dir.host("probe.txt");
  const std::string env = Block({"KSTV_PROCESS_PROBE=" + report, "KSTV_PROBE_EXIT=7"});
  const std::string line = Quoted(SelfWin()) + R"( plain "two words" a\\\"b "" tail\)";
  const std::string cwd = dir.win("run here");
  EXPECT_EQ(RunToEnd(line, env.c_str(), cwd.c_str()), "7");
  ProbeReport r = ReadProbe(dir, "probe.txt");
  EXPECT_EQ(r.args, (Args{SelfWin(), "plain", "two words", R"(a\"b)", "", R"(tail\)"}));
  EXPECT_EQ(r.cwd, dir.host("run here"));
  EXPECT_EQ(r.show, "(unset)");
}

TEST(ProcessTest, ChildGetsOnlyTheStandardDescriptors) {
  TestDir dir;
  dir.write("open.txt", "x");
  // Opened without close-on-exec on purpose: it still must not reach the child.
  int leaky = open(dir.host("open.txt").c_str(), O_RDONLY);
  ASSERT_GE(leaky, 3);
  const std::string env = Block({"KSTV_PROCESS_PROBE=" + dir.host("probe.txt")});
  EXPECT_EQ(RunToEnd(Quoted(SelfWin()), env.c_str()), "0");
  close(leaky);
  EXPECT_EQ(ReadProbe(dir, "probe.txt").fds, "0 1 2 ");
}

// A program started detached gets /dev/null as its standard input, output
// and error, not this process's (the shell's own three descriptors, read in
// a command substitution, which leaves them as they are).
TEST(ProcessTest, DetachedChildGetsNullStandardDescriptors) {
  TestDir dir;
  const std::string out = dir.host("fds.txt");
  const std::string line =
      "sh -c \"x=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); echo $x > " + out + "\"";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(
      CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, nullptr, &info));
  ASSERT_EQ(WaitProcess(info.hProcess, kBound), WAIT_OBJECT_0);
  CloseHandle(info.hProcess);
  EXPECT_EQ(dir.read("fds.txt"), "/dev/null /dev/null /dev/null\n");
}

TEST(ProcessTest, ShowStateReachesChildOnlyWhenAsked) {
  TestDir dir;
  const std::string report = dir.host("probe.txt");
  // Our own KSTV_SHOW must not leak through an inherited environment.
  ASSERT_EQ(setenv("KSTV_SHOW", "5", 1), 0);
  ASSERT_EQ(setenv("KSTV_PROCESS_PROBE", report.c_str(), 1), 0);
  STARTUPINFO hidden{sizeof(STARTUPINFO), STARTF_USESHOWWINDOW, 0};
  STARTUPINFO noFlag{sizeof(STARTUPINFO), 0, 3};
  struct Case {
    const STARTUPINFO* startup;
    const char* show;
  } cases[] = {{&hidden, "0"}, {&noFlag, "(unset)"}, {nullptr, "(unset)"}};
  for (const Case& c : cases) {
    std::remove(report.c_str());
    EXPECT_EQ(RunToEnd(Quoted(SelfWin()), nullptr, nullptr, c.startup), "0");
    EXPECT_EQ(ReadProbe(dir, "probe.txt").show, c.show);
  }
  // An explicit block is filtered the same way.
  const std::string env = Block({"KSTV_PROCESS_PROBE=" + report, "KSTV_SHOW=9"});
  STARTUPINFO normal{sizeof(STARTUPINFO), STARTF_USESHOWWINDOW, 1};
  EXPECT_EQ(RunToEnd(Quoted(SelfWin()), env.c_str(), nullptr, &normal), "0");
  EXPECT_EQ(ReadProbe(dir, "probe.txt").show, "1");
  unsetenv("KSTV_SHOW");
  unsetenv("KSTV_PROCESS_PROBE");
}

TEST(ProcessTest, EnvironmentBlockReplacesOurs) {
  TestDir dir;
  const std::string report = dir.host("probe.txt");
  ASSERT_EQ(setenv("KSTV_T_PARENT", "1", 1), 0);
  // The Win32 per-drive entry ("=C:=...") names no variable and is dropped.
  const std::string env = Block({"KSTV_PROCESS_PROBE=" + report, "=C:=C:\\work", "KSTV_T_A=x=y"});
  EXPECT_EQ(RunToEnd(Quoted(SelfWin()), env.c_str()), "0");
  EXPECT_EQ(ReadProbe(dir, "probe.txt").env, (Args{"KSTV_T_A=x=y"}));
  // Without a block the child inherits ours, as it stands now.
  ASSERT_EQ(setenv("KSTV_PROCESS_PROBE", report.c_str(), 1), 0);
  EXPECT_EQ(RunToEnd(Quoted(SelfWin())), "0");
  EXPECT_EQ(ReadProbe(dir, "probe.txt").env, (Args{"KSTV_T_PARENT=1"}));
  unsetenv("KSTV_PROCESS_PROBE");
  unsetenv("KSTV_T_PARENT");
}

TEST(ProcessTest, ExitCodesAndPathLookup) {
  TestDir dir;
  EXPECT_EQ(RunToEnd("/bin/true"), "0");
  EXPECT_EQ(RunToEnd("/bin/false"), "1");
  EXPECT_EQ(RunToEnd("true"), "0");  // a bare name along PATH
  // The running program's directory comes before PATH: a "true" there that
  // is really false wins.
  std::filesystem::create_directories(dir.host("bin"));
  std::filesystem::copy_file("/bin/false", dir.host("bin/true"));
  KernelSetModuleFileName(dir.win("bin/kernel_tests").c_str());
  EXPECT_EQ(RunToEnd("true"), "1");
  KernelSetModuleFileName(nullptr);
}

TEST(ProcessTest, ExeEndingFallsBackToTheBareName) {
  TestDir dir;
  std::filesystem::create_directories(dir.host("tools"));
  std::filesystem::copy_file("/bin/true", dir.host("tools/prog"));
  const std::string exe = dir.win("tools/prog.exe");
  EXPECT_EQ(RunToEnd(Quoted(exe) + " a b"), "0");
  EXPECT_EQ(RunToEnd(Quoted(dir.win("tools/Prog.EXE"))), "0");  // names match without regard to case
  // As a bare name, found beside the running program.
  KernelSetModuleFileName(dir.win("tools/kernel_tests").c_str());
  EXPECT_EQ(RunToEnd("prog.exe"), "0");
  KernelSetModuleFileName(nullptr);
  // The application name, when given, is the program; the line is its argv.
  Started s = Start("ignored-name x", nullptr, nullptr, nullptr, exe.c_str());
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(WaitProcess(s.info.hProcess, kBound), WAIT_OBJECT_0);
  CloseHandle(s.info.hProcess);
}

TEST(ProcessTest, StartFailuresSetTheLastError) {
  TestDir dir;
  dir.write("work/data.txt", "not a program");
  chmod(dir.host("work/data.txt").c_str(), 0755);
  struct Case {
    std::string line;
    const char* cwd;
    DWORD error;
  } cases[] = {
      {Quoted(dir.win("nothere.exe")), nullptr, ERROR_FILE_NOT_FOUND},
      {"kstv-no-such-program-anywhere", nullptr, ERROR_FILE_NOT_FOUND},
      {"", nullptr, ERROR_FILE_NOT_FOUND},
      {"/bin/true", "C:\\kstv\\no\\such\\dir", ERROR_DIRECTORY},
      {Quoted(dir.win("work/data.txt")), nullptr, 193},  // ERROR_BAD_EXE_FORMAT: no shell reads it
  };
  for (const Case& c : cases) {
    Started s = Start(c.line, nullptr, c.cwd);
    EXPECT_FALSE(s.ok) << c.line;
    EXPECT_EQ(s.error, c.error) << c.line;
    if (s.ok) CloseHandle(s.info.hProcess);
  }
  EXPECT_FALSE(CreateProcess(nullptr, "/bin/true", nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
}

TEST(ProcessTest, TerminateEndsAWaitPromptly) {
  Started s = Start("/bin/sleep 30");
  ASSERT_TRUE(s.ok) << s.error;
  HANDLE h = s.info.hProcess;
  EXPECT_EQ(GetProcessIdOfHandle(h), s.info.dwProcessId);
  EXPECT_EQ(s.info.hThread, nullptr);
  EXPECT_EQ(WaitProcess(h, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitProcess(h, 50), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(h, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(TerminateProcess(h, 42));
  EXPECT_EQ(WaitProcess(h, kBound), WAIT_OBJECT_0) << "the terminated process did not end";
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  ASSERT_TRUE(GetExitCodeProcess(h, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(WaitProcess(h, 0), WAIT_OBJECT_0);  // stays signalled
  SetLastError(0);
  EXPECT_FALSE(TerminateProcess(h, 1));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(h));

  // A process killed from outside reports 128 + the signal.
  s = Start("/bin/sleep 30");
  ASSERT_TRUE(s.ok) << s.error;
  ASSERT_EQ(kill(static_cast<pid_t>(s.info.dwProcessId), SIGTERM), 0);
  EXPECT_EQ(WaitProcess(s.info.hProcess, kBound), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(s.info.hProcess, &code));
  EXPECT_EQ(code, 128u + SIGTERM);
  CloseHandle(s.info.hProcess);
}

// The host's state letter of a process ('Z' for a zombie), 0 when it is gone.
char ProcState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return 0;
  std::size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2] : '?';
}

TEST(ProcessTest, ClosedHandleLeavesNoZombie) {
  Started s = Start("/bin/sleep 30");
  ASSERT_TRUE(s.ok) << s.error;
  pid_t pid = static_cast<pid_t>(s.info.dwProcessId);
  EXPECT_TRUE(CloseHandle(s.info.hProcess));  // closed while it runs
  EXPECT_EQ(GetProcessIdOfHandle(s.info.hProcess), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
  char state = ProcState(pid);
  while (state != 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    state = ProcState(pid);
  }
  EXPECT_EQ(state, 0) << "process " << pid << " still listed (state " << state << ") after its handle was closed";
}

TEST(ProcessTest, HandleQueriesRefuseOtherHandles) {
  DWORD code = 0;
  HANDLE bogus = reinterpret_cast<HANDLE>(0x7777770);
  EXPECT_FALSE(GetExitCodeProcess(bogus, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(TerminateProcess(bogus, 0));
  EXPECT_EQ(GetProcessIdOfHandle(bogus), 0u);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(ProcessTest, EnvironmentFunctions) {
  char buf[16];
  ASSERT_TRUE(SetEnvironmentVariable("KSTV_T1", "value"));
  EXPECT_EQ(GetEnvironmentVariable("KSTV_T1", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "value");
  EXPECT_EQ(GetEnvironmentVariable("KSTV_T1", buf, 5), 6u);  // too small: the size needed with the NUL
  EXPECT_EQ(GetEnvironmentVariable("KSTV_T1", nullptr, 0), 6u);
  ASSERT_TRUE(SetEnvironmentVariable("KSTV_T1", ""));
  EXPECT_EQ(GetEnvironmentVariable("KSTV_T1", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // set, but empty
  ASSERT_TRUE(SetEnvironmentVariable("KSTV_T1", nullptr));
  EXPECT_EQ(GetEnvironmentVariable("KSTV_T1", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  EXPECT_FALSE(SetEnvironmentVariable("A=B", "x"));
  EXPECT_FALSE(SetEnvironmentVariable("", "x"));

  EXPECT_EQ(kputenv("KSTV_T2=a=b"), 0);  // the value may hold '='
  EXPECT_STREQ(std::getenv("KSTV_T2"), "a=b");
  EXPECT_EQ(kputenv("KSTV_T2="), 0);
  EXPECT_EQ(std::getenv("KSTV_T2"), nullptr);
  EXPECT_EQ(kputenv("KSTV_T2="), 0);  // removing what is not there is fine
  for (const char* bad : {"KSTV_T3", "=x", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(kputenv(bad), -1) << (bad ? bad : "(null)");
  }
  EXPECT_EQ(std::getenv("KSTV_T3"), nullptr);
}

}  // namespace process_test
}  // namespace

namespace {
namespace process_test {

constexpr UINT kShowNormal = 1;  // SW_SHOWNORMAL of the window layer

// Waits (bounded) for a started probe to write its report.
bool WaitForFile(const std::string& host) {
  for (int i = 0; i < 1000; ++i) {
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && st.st_size > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it finish writing
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(WinExecTest, QuotedArgumentsReachTheProgramWholeWithoutAShell) {
  TestDir dir;
  const std::string report = dir.host("probe.txt");
  ASSERT_EQ(setenv("KSTV_PROCESS_PROBE", report.c_str(), 1), 0);
  // A shell would split at ';', expand '$HOME' and run `touch`; the
  // program must get each quoted text as it is.
  const std::string hostile = dir.host("a b;touch ") + dir.host("pwned") + " $HOME `id`";
  // A quote inside an argument is written \" by the Win32 rules.
  const std::string line = Quoted(SelfWin()) + " " + Quoted(hostile) + R"( "say \"hi\";$x" plain)";
  UINT r = WinExec(line.c_str(), kShowNormal);
  unsetenv("KSTV_PROCESS_PROBE");
  ASSERT_GT(r, 31u);
  ASSERT_TRUE(WaitForFile(report));
  ProbeReport probe = ReadProbe(dir, "probe.txt");
  ASSERT_EQ(probe.args.size(), 4u);
  EXPECT_EQ(probe.args[1], hostile);
  EXPECT_EQ(probe.args[2], R"(say "hi";$x)");
  EXPECT_EQ(probe.args[3], "plain");
  EXPECT_EQ(probe.show, "1");  // SW_SHOWNORMAL reaches the program
  EXPECT_FALSE(dir.exists("pwned"));
}

TEST(WinExecTest, FailuresAnswerTheDocumentedCodes) {
  TestDir dir;
  dir.write("sub/notaprogram", "this is text, not a program\n");
  ASSERT_EQ(chmod(dir.host("sub/notaprogram").c_str(), 0755), 0);
  struct Case {
    std::string line;
    UINT code;
  } cases[] = {
      {Quoted(dir.win("sub/missing.exe")) + " x", 2},      // the file is not there
      {Quoted(dir.win("nodir/missing.exe")), 3},           // nor its directory
      {"kstv-no-such-program-anywhere", 2},                // a bare name not on PATH
      {Quoted(dir.win("sub/notaprogram")), 11},            // there, but not a program
      {"", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(WinExec(c.line.c_str(), kShowNormal), c.code) << c.line;
}

// The tests' tool runner: a tool that outlives the time it was given is
// killed and reported as failed; one that ends in time answers as before.
TEST(TestToolRunner, AToolThatOutlivesItsTimeIsEndedAndFails) {
  std::string out = "untouched";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(kstv::testing::RunCapture({"/bin/sleep", "30"}, &out, false, 300), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(kstv::testing::RunCapture({"/bin/echo", "in time"}, &out, false, 20000), 0);
  EXPECT_EQ(out, "in time\n");
}

}  // namespace process_test
}  // namespace
