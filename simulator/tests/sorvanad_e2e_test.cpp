// End to end: the program sorvanad, headless, on circuit files of the test's
// own folder, beside a hub (quenta) of the test's own desktop.
//
// The expected listing tails were worked out by hand from the listing
// layout, not taken from a first run of the program. With the option s the
// fixed title block is used and the job statistics figures are written as
// zero, so a listing ends with:
//   "\n\n ******** 00/00/00 ******** VERSION 0.00 ******** 00:00:00 ********\n"
//   "\n " + the title line + "\n\n\n ****     JOB STATISTICS SUMMARY\n\n"
//   a rule of 78 '*' and "\n\n" (every page title ends so)
//   "\n          " + "TOTAL JOB TIME" padded to 18 + " " + the seconds right
//       aligned in 11: the number formatter's mode 1 with 2 digits writes 0 as
//       " 0.00" (a sign blank, one integer digit, the point, two digits)
//   "\n\n                  MEMUSE     " + 0 right aligned in 11 + "\n"
// and no form feed follows (the fixed title leaves it out).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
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

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/window.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/tests/scratch_names.h"

extern char** environ;

namespace {
namespace sorvanad_e2e_test {

using Clock = std::chrono::steady_clock;

const std::string kFixedBanner =
    "\n\n ******** 00/00/00 ******** VERSION 0.00 ******** 00:00:00 ********\n";

std::string StatisticsTail(const std::string& title) {
  return kFixedBanner + "\n " + title + "\n\n\n ****     JOB STATISTICS SUMMARY\n\n" +
         std::string(78, '*') + "\n\n" + "\n          TOTAL JOB TIME            0.00\n" +
         "\n                  MEMUSE               0\n";
}

const char kDivider[] =
    "Voltage divider\n"
    "V1 1 0 DC 10\n"
    "R1 1 2 1k\n"
    "R2 2 0 1k\n"
    ".END\n";
const char kLadder[] =
    "Resistor ladder\n"
    "V1 1 0 DC 5\n"
    "R1 1 2 2k\n"
    "R2 2 3 2k\n"
    "R3 3 0 1k\n"
    ".END\n";
// A device with a node missing: a reader error, the run ends with code 1.
const char kBroken[] =
    "Broken circuit\n"
    "V1 1 0 DC 5\n"
    "R1 1\n"
    ".END\n";

std::string ProgramPath() { return KSTV_SORVANAD; }
std::string BinDir() { return std::filesystem::path(ProgramPath()).parent_path().string() + "/"; }

struct RunResult {
  int exitCode = -1;  // -1: not started, or killed after the time bound
  std::string err;    // standard error (the headless boxes and dialogs)
};

class SorvanadE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << "not built: " << ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(BinDir() + "quenta")) << "not built: " << BinDir() << "quenta";
    if (const char* d = std::getenv("KSTV_DESKTOP")) oldDesktop_ = d, hadDesktop_ = true;
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    // The tests read the default answers of the headless dialogs.
    setenv("KSTV_LOG_DIALOGS", "1", 1);
    unsetenv("PARENT");
    DesktopReset();
  }
  void TearDown() override {
    unsetenv("KSTV_LOG_DIALOGS");
    if (hub_ > 0) {
      kill(hub_, SIGKILL);
      waitpid(hub_, nullptr, 0);
    }
    // A hub the program started for itself ends by itself a few seconds
    // after the program; the test does not wait for that.
    EndHubOfThisDesktop();
    // So do the hubs of the other desktops the test ran programs on.
    for (const std::string& desktop : otherDesktops_) {
      setenv("KSTV_DESKTOP", desktop.c_str(), 1);
      DesktopReset();
      EndHubOfThisDesktop();
    }
    if (hadDesktop_)
      setenv("KSTV_DESKTOP", oldDesktop_.c_str(), 1);
    else
      unsetenv("KSTV_DESKTOP");
    DesktopReset();
  }

  static void EndHubOfThisDesktop() {
    if (HWND hub = IpcFindHubWindow()) {
      DWORD pid = 0;
      GetWindowThreadProcessId(hub, &pid);
      // The hub may have ended already and its number been given to another
      // process (another test's X server): only a process that still runs
      // the hub's program is ended.
      std::error_code ec;
      const std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
      if (pid > 0 && static_cast<pid_t>(pid) != getpid() && !ec && exe.filename() == "quenta")
        kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }

  // The hub of this desktop, started by the test so that it can end it.
  void StartHub() {
    std::vector<std::string> args{BinDir() + "quenta"};
    hub_ = Spawn(args, "/dev/null");
    ASSERT_GT(hub_, 0);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!IpcFindHubWindow()) {
      ASSERT_LT(Clock::now(), end) << "the hub window did not appear within 10 s";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  pid_t Spawn(const std::vector<std::string>& args, const std::string& errPath) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
  }

  // Runs sorvanad in the work folder; it must end by itself within the bound.
  RunResult Run(const std::vector<std::string>& words, int seconds = 60) {
    std::vector<std::string> args{ProgramPath()};
    args.insert(args.end(), words.begin(), words.end());
    return RunCommand(args, seconds);
  }

  // As Run, under a file size limit of `blocks` blocks of the shell's
  // ulimit; a write past it fails (EFBIG) rather than ending the program.
  RunResult RunWithFileLimit(int blocks, const std::vector<std::string>& words) {
    std::vector<std::string> args{"/bin/sh", "-c",
                                  "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"",
                                  ProgramPath()};
    args.insert(args.end(), words.begin(), words.end());
    return RunCommand(args, 60);
  }

  RunResult RunCommand(const std::vector<std::string>& args, int seconds) {
    const std::string errPath = dir_.host("work/stderr.txt");
    RunResult r;
    pid_t pid = Spawn(args, errPath);
    if (pid <= 0) return r;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (Clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ADD_FAILURE() << "sorvanad did not end within " << seconds << " s";
        r.err = dir_.read("work/stderr.txt");
        return r;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = dir_.read("work/stderr.txt");
    return r;
  }

  // Starts "sorvanad -s -wonly -wno_notify <name>.cir" for both names at
  // once in the work folder, the second on a desktop of its own (one
  // simulator per desktop: a second one started on the same desktop hands
  // over to the first; it starts its own hub there, which ends by itself
  // after it), rounds times. Each time both must end with code 0 within 60 s
  // and leave each file of outputs ("a.out" for name "a" and extension
  // "out") equal to alone[i][file], and no scratch file may stay in the
  // folder.
  void RunPairTogether(const char* const names[2], const std::vector<std::string>& extensions,
                       const std::vector<std::string> alone[2], int rounds) {
    const std::string desktop = dir_.host("desktop");
    const std::string otherDesktop = dir_.host("desktop2");
    if (std::find(otherDesktops_.begin(), otherDesktops_.end(), otherDesktop) == otherDesktops_.end())
      otherDesktops_.push_back(otherDesktop);
    const auto file = [&](int i, const std::string& ext) { return std::string("work/") + names[i] + "." + ext; };
    const auto read = [&](const std::string& rel) { return dir_.exists(rel) ? dir_.read(rel) : std::string(); };
    for (int round = 0; round < rounds; ++round) {
      pid_t pids[2];
      for (int i = 0; i < 2; ++i) {
        for (const std::string& ext : extensions) std::remove(dir_.host(file(i, ext)).c_str());
        setenv("KSTV_DESKTOP", (i == 0 ? desktop : otherDesktop).c_str(), 1);
        pids[i] = Spawn({ProgramPath(), "-s", "-wonly", "-wno_notify", std::string(names[i]) + ".cir"},
                        dir_.host(file(i, "err")));
        setenv("KSTV_DESKTOP", desktop.c_str(), 1);
        ASSERT_GT(pids[i], 0);
      }
      int codes[2] = {-1, -1};
      const auto end = Clock::now() + std::chrono::seconds(60);
      for (int i = 0; i < 2; ++i) {
        int status = 0;
        while (waitpid(pids[i], &status, WNOHANG) != pids[i]) {
          if (Clock::now() > end) {
            kill(pids[i], SIGKILL);
            waitpid(pids[i], &status, 0);
            ADD_FAILURE() << "round " << round << ": sorvanad " << names[i] << ".cir did not end within 60 s";
            break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(0, codes[i]) << "round " << round << ", " << names[i] << ".cir\n" << read(file(i, "err"));
        for (size_t k = 0; k < extensions.size(); ++k)
          EXPECT_TRUE(alone[i][k] == read(file(i, extensions[k])))
              << "round " << round << ": " << file(i, extensions[k]) << " differs from the run alone";
      }
      EXPECT_TRUE(scratch_names::ScratchFilesIn(dir_.host("work")).empty()) << "round " << round;
    }
  }

  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  static bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }

  kstv::testing::TestDir dir_;
  pid_t hub_ = -1;
  std::vector<std::string> otherDesktops_;  // further desktops programs ran on
  std::string oldDesktop_;
  bool hadDesktop_ = false;
};

TEST_F(SorvanadE2E, BatchQueueRunsEveryCircuitAndEnds) {
  StartHub();
  dir_.write("work/a.cir", kDivider);
  dir_.write("work/b.cir", kLadder);
  RunResult r = Run({"-s", "-wonly", "a.cir", "b.cir"});
  ASSERT_EQ(0, r.exitCode) << r.err;
  const std::string a = dir_.read("work/a.out");
  const std::string b = dir_.read("work/b.out");
  EXPECT_TRUE(EndsWith(a, StatisticsTail("Voltage divider"))) << a;
  EXPECT_TRUE(EndsWith(b, StatisticsTail("Resistor ladder"))) << b;
  // Each run ended with its completion dialog (headless it takes its
  // default button at once).
  EXPECT_EQ(2, Count(r.err, "dialog box: Sorvan Information")) << r.err;
  // The scratch files of the runs are gone (they lie in the folder current
  // at the start when neither "temp" nor "tmp" is set).
  EXPECT_TRUE(scratch_names::ScratchFilesIn(dir_.host("work")).empty());
  EXPECT_TRUE(scratch_names::ScratchFilesIn(dir_.host("tmp")).empty());
}

// Two programs started together in one folder share its temporary folder:
// each run makes scratch files of its own, so both complete and each
// listing is the one the circuit gives when run alone (the fixed title
// block of -s leaves nothing in a listing that differs from run to run).
// The pair is started several times so that a collision would show. The
// second program runs on a desktop of its own (one simulator per desktop:
// a second one started on the same desktop hands over to the first); it
// starts its own hub there, which ends by itself after it.
TEST_F(SorvanadE2E, TwoProgramsRunningAtOnceInOneFolderBothComplete) {
  StartHub();
  // Transient runs with a subcircuit and a .PRINT table: they use every
  // scratch file (statements, subcircuit bodies, print records).
  const std::string circuit =
      "V1 1 0 SIN(0 1 1k)\nX1 1 2 DIV\n.SUBCKT DIV A B\nR1 A B 1k\n.ENDS\n"
      ".TRAN 0.1m 1m\n.PRINT TRAN V(1) V(2)\n.END\n";
  dir_.write("work/a.cir", "First of the pair\nR3 2 0 1k\n" + circuit);
  dir_.write("work/b.cir", "Second of the pair\nR3 2 0 3k\n" + circuit);
  std::string alone[2];
  const char* names[2] = {"a", "b"};
  const char* titles[2] = {"First of the pair", "Second of the pair"};
  for (int i = 0; i < 2; ++i) {
    RunResult r = Run({"-s", "-wonly", "-wno_notify", std::string(names[i]) + ".cir"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    alone[i] = dir_.read(std::string("work/") + names[i] + ".out");
    // A whole listing: the table and the statistics at its end.
    EXPECT_NE(alone[i].find("JOB CONCLUDED"), std::string::npos) << alone[i];
    EXPECT_NE(alone[i].find("  TIME        V(1)        V(2)"), std::string::npos) << alone[i];
    EXPECT_TRUE(EndsWith(alone[i], StatisticsTail(titles[i]))) << alone[i];
  }
  // V(2) at 0.2 ms is V(1) times 1/2 (1k of 2k) and times 3/4 (3k of 4k):
  // from the 0.9496 listed for V(1) (the sine's 0.9511 as the time steps
  // give it), 0.4748 and 0.7122.
  EXPECT_NE(alone[0].find("   2.000E-04   9.496E-01   4.748E-01"), std::string::npos) << alone[0];
  EXPECT_NE(alone[1].find("   2.000E-04   9.496E-01   7.122E-01"), std::string::npos) << alone[1];

  const std::vector<std::string> outputs[2] = {{alone[0]}, {alone[1]}};
  RunPairTogether(names, {"out"}, outputs, 6);
}

// The same with digital data in the text form: the digital rows gather in a
// scratch file of their own during the run, which must be each run's own
// as well (a shared one gives one circuit's data file the other's rows).
// A stimulus that toggles IN every 50 ns (a) or 70 ns (b), two inverters
// after it, an RC beside them, 200 us: enough rows that they reach the
// file while both runs are going.
TEST_F(SorvanadE2E, TwoProgramsWritingDigitalTextDataAtOnceKeepTheirOwnRows) {
  StartHub();
  const char* names[2] = {"a", "b"};
  const int periods[2] = {50, 70};  // ns
  for (int i = 0; i < 2; ++i) {
    std::string c = std::string("Digital ") + names[i] +
                    "\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\nU1 STIM(1,1) $G_DPWR $G_DGND IN IO_STM\n";
    for (int k = 0; k < 4000; ++k) c += "+ " + std::to_string(k * periods[i]) + "ns " + std::to_string(k % 2) + "\n";
    c += "U2 INV $G_DPWR $G_DGND IN A DLY IO_STD\nU3 INV $G_DPWR $G_DGND A B DLY IO_STD\n"
         ".MODEL DLY UGATE (TPLHTY=2ns TPHLTY=3ns)\n.MODEL IO_STD UIO\n.MODEL IO_STM UIO\n"
         "V1 1 0 SIN(0 1 10k)\nR1 1 2 1k\nC1 2 0 1n\n.TRAN 10ns 200us\n.ZOVAD/CSDF\n.END\n";
    dir_.write(std::string("work/") + names[i] + ".cir", c);
  }
  // The digital rows of each run alone: one complete row at 0, one row per
  // change (IN at every toggle after 0, A 3 or 2 ns and B 2 or 3 ns later:
  // 3999 toggles of a and 2857 of b before 200 us, 70 x 2857 = 199990 ns),
  // the final complete row at 200 us: 1 + 3 x 3999 + 1 = 11999 and
  // 1 + 3 x 2857 + 1 = 8573. IN's first rise (strength 41, level 1) is at
  // 50 ns in a and at 70 ns in b (the text form ends its lines in CR LF).
  const long rows[2] = {11999, 8573};
  const char* firstRise[2] = {"\n#C 5.0000000000E-08 1\r\n+411:1 \r\n", "\n#C 7.0000000000E-08 1\r\n+411:1 \r\n"};
  std::vector<std::string> alone[2];
  for (int i = 0; i < 2; ++i) {
    RunResult r = Run({"-s", "-wonly", "-wno_notify", std::string(names[i]) + ".cir"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    const std::string data = dir_.read(std::string("work/") + names[i] + ".csd");
    const size_t digital = data.find("DGTLDATA='NO'");
    ASSERT_NE(digital, std::string::npos) << names[i] << ".csd has no digital section";
    EXPECT_EQ(rows[i], Count(data.substr(digital), "\n#C ")) << names[i];
    EXPECT_NE(data.find(firstRise[i], digital), std::string::npos) << names[i];
    EXPECT_EQ(data.find(firstRise[1 - i], digital), std::string::npos) << names[i];
    alone[i] = {dir_.read(std::string("work/") + names[i] + ".out"), data};
  }
  RunPairTogether(names, {"out", "csd"}, alone, 4);
}

TEST_F(SorvanadE2E, CheckOnlyRunsPassAGoodCircuitAndFailABrokenOne) {
  StartHub();
  dir_.write("work/a.cir", kDivider);
  dir_.write("work/bad.cir", kBroken);
  // -c reads and checks without simulating: the end of the input after the
  // last circuit is no failure.
  RunResult r = Run({"-s", "-c", "-wonly", "-wno_notify", "a.cir"});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ(dir_.read("work/a.out").find("BIAS SOLUTION"), std::string::npos);
  r = Run({"-s", "-c", "-wonly", "-wno_notify", "bad.cir"});
  EXPECT_EQ(1, r.exitCode) << r.err;
}

TEST_F(SorvanadE2E, ExitCodeFollowsTheWorstRun) {
  StartHub();
  dir_.write("work/a.cir", kDivider);
  dir_.write("work/bad.cir", kBroken);
  // A run with errors: exit code 1; the good run after it still ran.
  RunResult r = Run({"-s", "-wonly", "-wno_notify", "bad.cir", "a.cir"});
  EXPECT_EQ(1, r.exitCode) << r.err;
  EXPECT_TRUE(EndsWith(dir_.read("work/a.out"), StatisticsTail("Voltage divider")));
  // no_notify: a clean run ends without the completion dialog.
  r = Run({"-s", "-wonly", "-wno_notify", "a.cir"});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ(0, Count(r.err, "dialog box: Sorvan Information")) << r.err;
  // A digital failure stops the transient (a bad stimulus file line at
  // 10 ns): the job concludes, but the run reported an error: exit code 1.
  dir_.write("work/s.stm", "A\n\n2n 0\n5n 1\n10n 2\n");
  dir_.write("work/dig.cir",
             "Digital failure\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n"
             "U1 FSTIM(1) $G_DPWR $G_DGND A IO FILE=\"s.stm\"\n.MODEL IO UIO\n.TRAN 1n 20n\n.END\n");
  r = Run({"-s", "-wonly", "-wno_notify", "dig.cir"});
  EXPECT_EQ(1, r.exitCode) << r.err;
  const std::string dig = dir_.read("work/dig.out");
  EXPECT_NE(dig.find("ERROR -- Fatal Digital Simulator Error 5\n"), std::string::npos) << dig;
  EXPECT_NE(dig.find("JOB CONCLUDED"), std::string::npos) << dig;

  // The one-job driver ends the same job with 1 as well.
  pid_t pid = Spawn({KSTV_RUNCKT, "-s", "dig.cir", "dig2.out"}, dir_.host("work/stderr.txt"));
  ASSERT_GT(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(dir_.read("work/dig2.out").find("Fatal Digital Simulator Error 5"), std::string::npos);
}

// A file that holds no circuit (not even a whole title line: empty, a title
// without its line end, a Ctrl-Z before the first line end, as random
// bytes often have) is an error in its listing and in the exit code; a
// title alone is a circuit without devices, which the listing warns of.
TEST_F(SorvanadE2E, AFileWithoutACircuitIsAnErrorOfTheRun) {
  StartHub();
  struct Case {
    const char* name;
    std::string bytes;
    int exitCode;
    const char* listed;
  };
  const Case cases[] = {
      {"empty.cir", "", 1, "\nERROR -- There is no circuit in this file"},
      {"title.cir", "title only", 1, "\nERROR -- There is no circuit in this file"},
      {"noise.cir", std::string("\x8f\x03q\x1a\xf0\nR1 1 0 1k\n", 12), 1, "\nERROR -- There is no circuit in this file"},
      {"line.cir", "title only\n", 0, "\nWARNING -- There are no devices in this circuit"},
  };
  for (const Case& c : cases) {
    dir_.write(std::string("work/") + c.name, c.bytes);
    RunResult r = Run({"-s", "-wonly", "-wno_notify", c.name});
    EXPECT_EQ(c.exitCode, r.exitCode) << c.name << "\n" << r.err;
    const std::string name = c.name;
    const std::string listing = dir_.read("work/" + name.substr(0, name.size() - 3) + "out");
    EXPECT_NE(listing.find(c.listed), std::string::npos) << c.name << "\n" << listing;
  }
  // Behind a circuit's ".END" the end of the file is no error.
  dir_.write("work/a.cir", kDivider);
  EXPECT_EQ(0, Run({"-s", "-wonly", "-wno_notify", "a.cir"}).exitCode);
  EXPECT_EQ(dir_.read("work/a.out").find("There is no circuit"), std::string::npos);
}

TEST_F(SorvanadE2E, OptionErrorsEndTheRunWithTheirTexts) {
  StartHub();
  dir_.write("work/a.cir", kDivider);
  struct Case {
    std::vector<std::string> words;
    const char* message;  // as the headless box writes it (line ends as \n)
  } cases[] = {
      {{"-q", "-wonly", "a.cir"}, "Sorvan: Unknown option \"q\"\\n"},
      {{"-t", "-T", "-wonly", "a.cir"}, "Sorvan: Option \"t\" used more than once\\n"},
      {{"-tx", "-wonly", "a.cir"}, "Sorvan: Text following option \"t\"\\n"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.words);
    EXPECT_EQ(2, r.exitCode) << c.words[0] << "\n" << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.words[0] << "\n" << r.err;
    EXPECT_NE(std::string::npos, r.err.find("Invalid command line.  Error(s) in option(s)"))
        << c.words[0] << "\n" << r.err;
  }
}

TEST_F(SorvanadE2E, StartupFailureAndMissingCircuits) {
  StartHub();
  // A command file that cannot be read: the start fails.
  RunResult r = Run({"-wonly", "@missing.txt"});
  EXPECT_EQ(10, r.exitCode) << r.err;
  EXPECT_NE(std::string::npos,
            r.err.find("message box: Startup Failure: Failure processing runtime arguments"))
      << r.err;
  // A circuit name that matches nothing is skipped with its message; with
  // nothing left to run a batch start ends, with exit code 2.
  r = Run({"-wonly", "nothing.cir"});
  EXPECT_EQ(2, r.exitCode) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("Sorvan: Cannot open \"nothing.cir\": ")) << r.err;
}

TEST_F(SorvanadE2E, LibraryIndexModeWritesTheIndexAndCleansUp) {
  // No hub: library-index mode neither registers nor uses it.
  dir_.write("work/lib/my.lib", "* a library\n.model dx d(is=1e-14)\n");
  RunResult r = Run({"lib/my.lib"});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_TRUE(dir_.exists("work/lib/my.ind")) << r.err;  // the library's index
  EXPECT_FALSE(dir_.exists("work/lib/my.lir"));          // the helper circuit
  EXPECT_FALSE(dir_.exists("work/lib/my.out"));          // and its listing are gone
  // A library that cannot be found ends the start.
  r = Run({"none.lib"});
  EXPECT_EQ(10, r.exitCode) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("Sorvan: Couldn't find none.lib")) << r.err;
}

// A .LIB statement that names a device or a folder: the index of a library
// is written only beside a regular file. A device (readable, but no file:
// /dev/null, and a link to it in the circuit's folder) is a library that
// cannot be read; a folder is no library file at all, so it is not found.
// Neither leaves an index or its working file, and the listing says why. A
// regular library beside them gets its index as before.
TEST_F(SorvanadE2E, LibraryThatIsNoRegularFileGetsNoIndex) {
  StartHub();
  ASSERT_FALSE(std::filesystem::exists("/dev/null.ind")) << "left by something else; remove it first";
  ASSERT_EQ(0, symlink("/dev/null", dir_.host("work/dev.lib").c_str()));
  std::filesystem::create_directories(dir_.host("work/folder.lib"));
  dir_.write("work/good.lib", ".model DX D(IS=1e-14)\n");
  struct Case {
    const char* library;    // as the .LIB statement names it
    const char* index;      // host path where an index would be written
    int exitCode;
    const char* listed;     // in the listing
  };
  const std::string work = dir_.host("work/");
  const std::string devIndex = work + "dev.ind", folderIndex = work + "folder.ind", goodIndex = work + "good.ind";
  const Case cases[] = {
      {"/dev/null", "/dev/null.ind", 1, "\nERROR -- Unable to read library file /dev/null"},
      {"dev.lib", devIndex.c_str(), 1, "\nERROR -- Unable to read library file dev.lib"},
      {"folder.lib", folderIndex.c_str(), 1, "\nERROR -- Can't find library\n"},
      {"good.lib", goodIndex.c_str(), 0, "\nWARNING -- Making new index file good.ind for library file good.lib\n"},
  };
  for (const Case& c : cases) {
    dir_.write("work/lib.cir", std::string("Library check\nV1 1 0 DC 1\nR1 1 2 1k\nD1 2 0 DX\n.LIB ") + c.library +
                                   "\n.OP\n.END\n");
    RunResult r = Run({"-s", "-wonly", "-wno_notify", "lib.cir"});
    EXPECT_EQ(c.exitCode, r.exitCode) << c.library << "\n" << r.err;
    const std::string listing = dir_.read("work/lib.out");
    EXPECT_NE(listing.find(c.listed), std::string::npos) << c.library << "\n" << listing;
    const bool regular = c.exitCode == 0;
    EXPECT_EQ(regular, std::filesystem::exists(c.index)) << c.index;
    EXPECT_FALSE(std::filesystem::exists(std::string(c.index) + "~")) << c.index;
    if (!regular) {
      EXPECT_EQ(listing.find("Making new index"), std::string::npos) << c.library << "\n" << listing;
    }
    // A check that failed must not leave its file on the machine.
    if (!regular && std::filesystem::exists(c.index)) std::filesystem::remove(c.index);
  }
}

// A batch run read through a pipe (as "sorvanad -wonly x.cir | cat" does)
// with no hub running: the hub the program starts keeps none of its standard
// output and error, so the reader sees the end of the output within 1 s of
// the program's end (not at the hub's end, seconds later). Without
// KSTV_LOG_DIALOGS a clean run writes nothing there: the completion dialog
// that took its default button is not reported.
TEST_F(SorvanadE2E, BatchRunThroughAPipeEndsWithTheProgramAndStaysQuiet) {
  unsetenv("KSTV_LOG_DIALOGS");
  dir_.write("work/x.cir", "RC\nV1 1 0 1\nR1 1 2 1k\nC1 2 0 1u\n.END\n");
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  std::vector<std::string> args{ProgramPath(), "-wonly", "x.cir"};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir_.host("work").c_str());
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);

  std::string output;
  bool ended = false, eof = false;
  int status = 0;
  Clock::time_point endedAt{}, eofAt{};
  const auto bound = Clock::now() + std::chrono::seconds(60);
  while (!(ended && eof) && Clock::now() < bound) {
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      endedAt = Clock::now();
    }
    if (!eof) {
      struct pollfd p = {fds[0], POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        char buf[4096];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) output.append(buf, static_cast<size_t>(n));
        if (n == 0) {
          eof = true;
          eofAt = Clock::now();
        }
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  close(fds[0]);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(ended) << "sorvanad did not end within 60 s";
  ASSERT_TRUE(eof) << "the output pipe stayed open 60 s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << output;
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(eofAt - endedAt).count(), 1000);
  EXPECT_EQ(output, "");
  EXPECT_NE(dir_.read("work/x.out").find("JOB CONCLUDED"), std::string::npos);
}

// A desktop folder that others may enter is refused (the check stays), and
// the start-up failure names the folder and the reason.
TEST_F(SorvanadE2E, DesktopFolderOpenToOthersIsNamedInTheFailure) {
  const std::string desktop = dir_.host("open-desktop");
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  ASSERT_EQ(chmod(desktop.c_str(), 0755), 0);
  setenv("KSTV_DESKTOP", desktop.c_str(), 1);
  dir_.write("work/a.cir", kDivider);
  RunResult r = Run({"-wonly", "a.cir"});
  setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
  EXPECT_EQ(10, r.exitCode) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("message box: Startup Failure: Failure to initialize instance\\nThe desktop folder " +
                                          desktop + " is open to other users (mode 755); it must be 0700 and yours"))
      << r.err;
  struct stat st{};
  ASSERT_EQ(stat(desktop.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);  // refused, not repaired
}

// The model-usage listing (the "mif" file beside the listing) gets one line
// per statement loaded from a library: the library, the statement's byte
// offset in it and the bytes read. The offsets are found here by searching
// the library text. The size is the reader's position after the statement
// less the offset, plus one; to know that the statement has ended the
// reader reads on past the comment lines to the next statement's line and
// gives that line back, so its position is where the next statement begins
// (worked out from the same text).
TEST_F(SorvanadE2E, ModelUsageListingNamesTheLibraryStatementsLoaded) {
  StartHub();
  const std::string lib =
      "* two diodes\n"
      ".MODEL DA D(IS=1e-14)\n"
      "* between\n"
      ".MODEL DB D(IS=2e-14\n"
      "+ N=1.5)\n"
      "* end of the library\n"
      ".MODEL DZ D\n";
  dir_.write("work/two.lib", lib);
  dir_.write("work/m.cir",
             "Two library models\nV1 1 0 1\nR1 1 2 1k\nD1 2 0 DA\nD2 2 0 DB\n.LIB two.lib\n.END\n");
  RunResult r = Run({"-s", "-wonly", "m.cir"});
  ASSERT_EQ(0, r.exitCode) << r.err;
  ASSERT_TRUE(dir_.exists("work/m.mif")) << r.err;
  const std::string mif = dir_.read("work/m.mif");
  const std::string libPath = dir_.win("work/two.lib");
  const struct {
    const char* model;
    const char* nextStatement;
  } cases[] = {{".MODEL DA", ".MODEL DB"}, {".MODEL DB", ".MODEL DZ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    const size_t offset = lib.find(c.model);
    const size_t next = lib.find(c.nextStatement);
    const std::string line = " lib=" + libPath + ", offset=" + std::to_string(offset) +
                             ", size=" + std::to_string(next - offset + 1) + "\n";
    EXPECT_NE(mif.find(line), std::string::npos) << line << "in\n" << mif;
  }
  EXPECT_EQ(mif.find("offset=" + std::to_string(lib.find(".MODEL DZ"))), std::string::npos) << mif;
}

// The listing of subcircuit expansions. A definition's body is stored with
// its interface nodes as their positions (the first node "0#", the second
// "1#"); an expansion reads it back under the call's name. With the option
// EXPAND every body statement is listed rebuilt from its tokens under the
// heading of its call: the first token behind the instance path (the call's
// name and "."), each name the expansion maps in the form it takes (an
// interface node as the call's node, a local node and a model name behind
// the instance path; "0" and "$G_" names as written), every other token
// (values, subcircuit names) as written. Without EXPAND the body statements
// are not listed, except one that a message is about, which is listed with
// the heading held for it. Each expected line below is worked out by these
// rules from the circuit beside it.
TEST_F(SorvanadE2E, ExpandedStatementsAreListedWithTheirInstanceNames) {
  StartHub();
  const std::string divider =
      ".SUBCKT DIV 1 2\n"
      "R1 2 MID 1k\n"
      "R2 MID 1 1k\n"
      ".ENDS\n"
      "V1 IN 0 DC 10\n"
      "X1 IN 0 DIV\n";
  // OUTER's IN reaches INNER's A: X1 connects TOP to it, X1.X2 takes it on.
  // OUTER's local MID is INNER's B. INNER's local LOC is X1.X2.LOC, its
  // model DLOC X1.X2.DLOC; a dot command is a first token like any other.
  const std::string nested =
      ".SUBCKT INNER A B\n"
      "R1 A LOC 2k\n"
      "D1 LOC B DMOD\n"
      "R3 LOC 0 5k\n"
      "D2 LOC 0 DLOC\n"
      ".MODEL DLOC D(IS=1e-15)\n"
      ".ENDS\n"
      ".SUBCKT OUTER IN OUT\n"
      "X2 IN MID INNER\n"
      "R2 MID OUT {2*1k}\n"
      "C1 OUT $G_REF 1n\n"
      ".ENDS\n"
      ".MODEL DMOD D(IS=1e-14)\n"
      "V1 TOP 0 DC 5\n"
      "VREF $G_REF 0 1\n"
      "X1 TOP 0 OUTER\n";
  const std::string heading = "\n\n**** EXPANSION OF SUBCIRCUIT ";
  const struct {
    const char* name;
    std::string text;
    std::string listed;  // what the listing holds between ".END" and the next page
  } cases[] = {
      // R1 2 MID: node 2 is the second interface node, X1's "0"; MID is local.
      // R2 MID 1: node 1 is the first, X1's IN.
      {"divider", divider + ".OPTIONS EXPAND\n",
       heading + "X1 ****\nX1.R1 0 X1.MID 1k\nX1.R2 X1.MID IN 1k\n"},
      {"divider without EXPAND", divider, ""},
      // The call inside OUTER is expanded in the pass after X1's, under its
      // own heading.
      {"nested", nested + ".OPTIONS EXPAND\n",
       heading + "X1 ****\n"
                 "X1.X2 TOP X1.MID INNER\n"
                 "X1.R2 X1.MID 0 {2*1k}\n"
                 "X1.C1 0 $G_REF 1n\n" +
           heading + "X1.X2 ****\n"
                     "X1.X2.R1 TOP X1.X2.LOC 2k\n"
                     "X1.X2.D1 X1.X2.LOC X1.MID X1.X2.DMOD\n"
                     "X1.X2.R3 X1.X2.LOC 0 5k\n"
                     "X1.X2.D2 X1.X2.LOC 0 X1.X2.DLOC\n"
                     "X1.X2..MODEL X1.X2.DLOC D IS 1e-15\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("work/x.cir", "Expansion listing\n" + c.text + ".OP\n.END\n");
    RunResult r = Run({"-s", "-wonly", "-wno_notify", "x.cir"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    const std::string out = dir_.read("work/x.out");
    EXPECT_NE(out.find("\n.END\n" + c.listed + kFixedBanner), std::string::npos) << out;
  }

  // A statement of a body that a message is about is listed rebuilt above
  // it, also without EXPAND, then under the heading held until that first
  // message; with EXPAND the rest of the statement, read after the message,
  // follows it as a continuation line. The '$' stands under the offending
  // token as the rebuilt statement lists it: the '{' of "X1.R3 A X1.MID
  // {1k*}" in column 16, the surplus "2k" of "X1.R6 X1.MID 0 1k 2k" in
  // column 19 (the stored body reads "R3 0# MID {1k*} TC 1", '{' in 11).
  const std::string bad =
      ".SUBCKT BAD P Q\n"
      "R1 P Q 1k\n"
      "R3 P MID {1k*} TC=1\n"
      "R4 MID Q 2k\n"
      "R6 MID Q 1k 2k\n"
      ".ENDS\n"
      "V1 A 0 1\n"
      "X1 A 0 BAD\n";
  const std::string r3 = "X1.R3 A X1.MID {1k*}\n" + std::string(15, '-') + "$\nERROR -- Missing or invalid expression\n";
  const std::string r6 = "X1.R6 X1.MID 0 1k 2k\n" + std::string(18, '-') + "$\nERROR -- unknown parameter\n";
  const struct {
    const char* name;
    std::string text;
    std::string tail;  // the listing from ".END" on
  } errors[] = {
      {"without EXPAND", bad, "\n.END\n" + heading + "X1 ****\n" + r3 + r6},
      {"EXPAND", bad + ".OPTIONS EXPAND\n",
       "\n.END\n" + heading + "X1 ****\nX1.R1 A 0 1k\n" + r3 + "+ TC 1\nX1.R4 X1.MID 0 2k\n" + r6},
  };
  for (const auto& c : errors) {
    SCOPED_TRACE(c.name);
    dir_.write("work/x.cir", "Expansion error\n" + c.text + ".OP\n.END\n");
    RunResult r = Run({"-s", "-wonly", "-wno_notify", "x.cir"});
    EXPECT_EQ(1, r.exitCode) << r.err;
    const std::string out = dir_.read("work/x.out");
    const size_t at = out.find("\n.END\n");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.substr(at), c.tail) << out;
  }
}

// A .MODEL in a subcircuit body is the model of that body's devices, even
// beside a model of the same name outside (which the top level's devices
// use), while a model the body does not define is the one outside. The node
// voltages are compared with ngspice's solution of the same circuit, where
// a model in a subcircuit is likewise local to it.
TEST_F(SorvanadE2E, ModelOfASubcircuitBodyIsFoundByItsDevices) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  StartHub();
  const std::string circuit =
      ".SUBCKT CLAMP A B\n"
      "R1 A MID 1k\n"
      "D3 MID B DLOC\n"
      "R2 A MID2 2k\n"
      "D4 MID2 B DGLOB\n"
      ".MODEL DLOC D(IS=1e-12 N=2)\n"
      ".ENDS\n"
      ".MODEL DLOC D(IS=1e-14 N=1)\n"
      ".MODEL DGLOB D(IS=1e-10 N=1.5)\n"
      "V1 IN 0 DC 5\n"
      "X1 IN 0 CLAMP\n"
      "D5 IN OUT DLOC\n"
      "R5 OUT 0 1k\n";
  const auto ng = kstv::testing::RunNgspiceText(
      dir_.host("work/ng.cir"),
      "local model\n" + circuit + ".control\nop\nprint v(x1.mid) v(x1.mid2) v(out)\n.endc\n.end\n");
  ASSERT_TRUE(ng.started);
  dir_.write("work/x.cir", "Local model\n" + circuit + ".OP\n.END\n");
  RunResult r = Run({"-s", "-wonly", "-wno_notify", "x.cir"});
  ASSERT_EQ(0, r.exitCode) << r.err;
  const std::string out = dir_.read("work/x.out");
  EXPECT_EQ(out.find("undefined"), std::string::npos) << out;
  for (const char* node : {"X1.MID", "X1.MID2", "OUT"}) {
    SCOPED_TRACE(node);
    // The bias table writes "(%5s)" and the voltage behind it.
    char key[32];
    std::snprintf(key, sizeof key, "(%5s)", node);
    const size_t at = out.find(key);
    ASSERT_NE(at, std::string::npos) << out;
    const double ours = std::strtod(out.c_str() + at + std::strlen(key), nullptr);
    std::string lower = node;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto theirs = kstv::testing::NgspiceValue(ng.output, "v(" + lower + ")");
    ASSERT_TRUE(theirs.has_value()) << ng.output;
    // Four digits after the point in the table.
    EXPECT_NEAR(ours, *theirs, 6e-5);
  }
}

// The waveform data files the program writes, read by the independent
// reader (datread.py, written from the file layout alone): the binary form
// with selected variables and with all values, and the text form. RC charge
// from a 1 V step through 1 kOhm into 1 uF: V(2) = 1 - exp(-t / 1 ms) and
// I(R1) = exp(-t / 1 ms) mA, so at 5 ms 0.993262 V and 6.7379 uA.
TEST_F(SorvanadE2E, WaveformDataFilesReadByTheIndependentReader) {
  StartHub();
  const std::string head =
      "RC charge\nV1 1 0 PULSE(0 1 0 1n 1n 1 2)\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 0.1m 5m 0 0.05m\n";
  dir_.write("work/sel.cir", head + ".ZOVAD V(2) I(R1)\n.END\n");
  dir_.write("work/all.cir", head + ".ZOVAD\n.END\n");
  dir_.write("work/text.cir", head + ".ZOVAD/CSDF V(2) I(R1)\n.END\n");
  RunResult r = Run({"-s", "-wonly", "sel.cir", "all.cir", "text.cir"});
  ASSERT_EQ(0, r.exitCode) << r.err;
  const auto reader = [&](const std::string& args) {
    const std::string out = dir_.host("work/dump.txt");
    const std::string command = std::string("python3 ") + KSTV_DATREAD + " " + args + " > " + out + " 2>&1";
    const int status = std::system(command.c_str());
    return std::make_pair(status, dir_.read("work/dump.txt"));
  };
  for (const char* file : {"sel.dat", "all.dat", "text.csd"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(dir_.exists(std::string("work/") + file));
    const auto [status, dump] = reader(std::string("--check ") + dir_.host(std::string("work/") + file));
    EXPECT_EQ(0, status) << dump;
  }
  // The last row of the selected variables: time, V(2), I(R1).
  const auto [status, dump] = reader(dir_.host("work/sel.dat"));
  ASSERT_EQ(0, status) << dump;
  const size_t names = dump.find("analog names 3\n  0: Time\n  1: V(2)\n  2: I(R1)\n");
  EXPECT_NE(std::string::npos, names) << dump;
  const size_t last = dump.rfind("\n  ", dump.size() - 2);
  ASSERT_NE(std::string::npos, last) << dump;
  double t = 0, v = 0, i = 0;
  ASSERT_EQ(3, std::sscanf(dump.c_str() + dump.find(':', last) + 1, "%lf %lf %lf", &t, &v, &i)) << dump;
  EXPECT_DOUBLE_EQ(5e-3, t);
  EXPECT_NEAR(0.993262, v, 1e-3);
  EXPECT_NEAR(6.7379e-6, i, 1e-7);
  // All values: every node voltage named with its device terminals, and a
  // current per device.
  const auto all = reader(dir_.host("work/all.dat"));
  EXPECT_NE(std::string::npos, all.second.find("  2: V(2);V1(C1);V2(R1)\n")) << all.second;
  EXPECT_NE(std::string::npos, all.second.find("  4: I(R1)\n")) << all.second;
}

// A listing that cannot be written (a full disk, a file size limit) is an
// I/O error of the run in the run's words for a file it could not write
// whole, shown where a failed listing can still be read (the dialog,
// written to standard error headless), and the run ends with exit code 2,
// never as a job concluded. The limited listing holds only what fitted: a
// start of the listing the same run writes without a limit.
TEST_F(SorvanadE2E, AListingThatCannotBeWrittenFailsTheRun) {
  StartHub();
  // 101 rows of a .PRINT table: the listing outgrows a limit of 1 KiB while
  // its scratch records (8 bytes a row) stay below it.
  dir_.write("work/a.cir", "Voltage divider\nV1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\n.TRAN 10u 1m\n.PRINT TRAN V(2)\n.END\n");
  RunResult whole = Run({"-s", "-wonly", "-wno_notify", "a.cir"});
  ASSERT_EQ(0, whole.exitCode) << whole.err;
  const std::string full = dir_.read("work/a.out");
  ASSERT_NE(std::string::npos, full.find("JOB CONCLUDED")) << full;
  ASSERT_GT(full.size(), 2048u);

  // The path in the Windows form the run's files are named in (drive C:
  // is the root).
  std::string path = "C:" + dir_.host("work/a.out");
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  const std::string message = "Sorvan: I/O ERROR -- On file " + path + ".  The disk is probably full";
  struct Case {
    const char* what;
    std::vector<std::string> words;
    bool toFullDevice;  // else under a file size limit of two blocks
    const char* button;   // a fatal report's dialog ends the run: "Terminate"
  };
  const Case cases[] = {
      {"simulated, into /dev/full", {"-s", "-wonly", "-wno_notify", "a.cir"}, true, "Terminate"},
      {"simulated, past the limit", {"-s", "-wonly", "-wno_notify", "a.cir"}, false, "Terminate"},
      // Read only: the listing's failure shows when it is closed.
      {"read only, into /dev/full", {"-c", "-s", "-wonly", "-wno_notify", "a.cir"}, true, "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.host("work/a.out"));
    if (c.toFullDevice) std::filesystem::create_symlink("/dev/full", dir_.host("work/a.out"));
    RunResult r = c.toFullDevice ? Run(c.words) : RunWithFileLimit(2, c.words);
    EXPECT_EQ(2, r.exitCode) << r.err;
    EXPECT_EQ(1, Count(r.err, message + " [" + c.button + "]\n")) << r.err;
    if (!c.toFullDevice) {
      const std::string cut = dir_.read("work/a.out");
      EXPECT_LT(cut.size(), full.size());
      EXPECT_EQ(full.substr(0, cut.size()), cut);
      EXPECT_EQ(std::string::npos, cut.find("JOB CONCLUDED"));
    }
  }
  // No scratch file stays behind a failed run.
  EXPECT_TRUE(scratch_names::ScratchFilesIn(dir_.host("work")).empty());
}

// A bias-point information file the disk does not take (/dev/full fails
// every write) for a circuit named by its full path, as the schematic
// editor names it: the run's I/O error in the dialog, the run ends with
// errors (code 1), and the file cut short is taken away (the link to
// /dev/full here), so that the editor finds no file rather than a broken
// one.
TEST_F(SorvanadE2E, ABiasPointInformationFileTheDiskDoesNotTakeIsSaidAndRemoved) {
  StartHub();
  dir_.write("work/a.cir",
             "ALIASED\nV_V1 1 0 10\nR_R1 1 2 1k\nR_R2 2 0 1k\n.OP\n"
             ".ALIASES\nV_V1 V1(+=1 -=0)\nR_R1 R1(1=1 2=2)\n.ENDALIASES\n.END\n");
  std::string circuit = "C:" + dir_.host("work/a.cir");
  for (char& ch : circuit)
    if (ch == '/') ch = '\\';
  const std::string info = circuit.substr(0, circuit.size() - 3) + "1OP";
  std::filesystem::create_symlink("/dev/full", dir_.host("work/a.1OP"));
  RunResult r = Run({"-s", "-wonly", "-wno_notify", circuit});
  EXPECT_EQ(1, r.exitCode) << r.err;
  EXPECT_EQ(1, Count(r.err, "Sorvan: I/O ERROR -- On file " + info + ".  The disk is probably full [OK]\n")) << r.err;
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir_.host("work/a.1OP"), ec)));
  EXPECT_NE(std::string::npos, dir_.read("work/a.out").find("JOB CONCLUDED"));
}

// On an X screen (no KSTV_DISPLAY) sorvanad's main window shows its menu
// bar: the band under the 19-pixel caption, 19 pixels high, is the menu
// colour with the items' texts in the menu text colour at its left end.
TEST_F(SorvanadE2E, OnTheScreenTheMainWindowShowsItsMenuBar) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb"), xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(programs.Spawn({ProgramPath()}), 0);
  const unsigned menu = GetSysColor(COLOR_MENU) & 0xFFFFFF, text = GetSysColor(COLOR_MENUTEXT) & 0xFFFFFF;
  // COLORREF is 0x00BBGGRR, a dump's pixel 0xRRGGBB.
  auto rgb = [](unsigned c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
  int inkPixels = 0;
  unsigned rightEnd = 0;
  bool shown = false;
  // A loaded machine can take long to start the program and its hub.
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!shown && Clock::now() < end) {
    std::string dump;
    int width = 0, height = 0;
    // Idle, the main window's title is the program's name.
    if (kstv::testing::RunCapture({xwd, "-name", "SorvanAD", "-silent", "-display", x.name()}, &dump) == 0 &&
        kstv::testing::XwdSize(dump, &width, &height) && height > 40) {
      inkPixels = 0;
      for (int y = 19; y < 38; ++y)
        for (int px = 0; px < 100; ++px) {
          unsigned c = 0;
          if (kstv::testing::XwdPixel(dump, px, y, &c) && c == rgb(text)) ++inkPixels;
        }
      kstv::testing::XwdPixel(dump, width - 3, 28, &rightEnd);
      shown = inkPixels > 10 && rightEnd == rgb(menu);
    }
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(shown) << "no menu bar under the caption of \"SorvanAD\" (" << inkPixels << " text pixels, the bar's end "
                     << std::hex << rightEnd << ")";
  programs.EndAll();
  unsetenv("DISPLAY");
  setenv("KSTV_DISPLAY", "headless", 1);
}

}  // namespace sorvanad_e2e_test
}  // namespace
