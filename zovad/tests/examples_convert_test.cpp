// End to end: the real simulator runs every circuit of examples/waveforms
// in both forms (a .ZOVAD circuit and its .ZOVAD/CSDF twin), kstv-wave
// converts the text file, and the converted binary file is compared with
// the simulator's own by the independent reader datread.py and NumPy
// (compare_converted.py): same sections, header values, names, subsections
// and rows, values within the text form's digits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

// The fixture starts the hub on a desktop inside the test's own folder and waits for its window
// before the test body runs. The body then simulates all circuits in one batch and checks the
// outputs example by example, leaving the comparisons to Python scripts. Child processes inherit
// this environment, so the desktop settings have to be in place before the first spawn.
extern char** environ;

namespace {
namespace examples_convert_test {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string BinDir() { return fs::path(KSTV_SORVANAD).parent_path().string() + "/"; }

// Starts args[0] as a path, without a PATH search; its standard output is dropped and its error
// output replaces what errPath held. Gives the process id, or -1 when the start fails.
pid_t Spawn(const std::vector<std::string>& args, const std::string& errPath) {
  std::vector<char*> argv;
  // The pointers borrow the strings of args, which outlive the spawn call; the list must end in a
  // null pointer.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Waits for a program within the bound; its exit code, or -1.
int Wait(pid_t pid, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    // An end by signal has no exit code and counts as -1, the same as running out of time.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (Clock::now() > end) {
      kill(pid, SIGKILL);
      // Collects the killed child, which would otherwise stay behind as a zombie.
      waitpid(pid, nullptr, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class WaveformExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("numpy"), "python3-numpy");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("PARENT");
    DesktopReset();
    hub_ = Spawn({BinDir() + "quenta"}, "/dev/null");
    ASSERT_GT(hub_, 0);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!IpcFindHubWindow()) {
      ASSERT_LT(Clock::now(), end) << "the hub window did not appear within 10 s";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void TearDown() override {
    // hub_ is still -1 when setup stopped before the spawn or the spawn failed; kill with -1 would
    // signal every process this user may signal.
    if (hub_ > 0) {
      kill(hub_, SIGKILL);
      waitpid(hub_, nullptr, 0);
    }
    unsetenv("KSTV_DESKTOP");
    DesktopReset();
  }

  kstv::testing::TestDir dir_;
  pid_t hub_ = -1;
};

TEST_F(WaveformExamples, ConvertedTextFormEqualsTheBinaryForm) {
  const fs::path examples = fs::path(kstv::testing::SourceDir()) / "examples";
  // The examples' folder and the library the mixed circuit reads beside it.
  fs::create_directories(dir_.host("circuits"));
  fs::copy_file(examples / "circuits/digital_io.lib", dir_.host("circuits/digital_io.lib"));
  struct Example {
    const char* name;
    int sections;
    const char* mark;  // a line the converted file's dump holds
  } cases[] = {
      {"rc_transient", 1, "  Analysis=Transient Analysis\n"},
      {"ac_lowpass", 1, "  Complex=2\n"},
      {"step_rc", 3, "  CirSub=Step param RVAL =    3.0000E+03\n"},
      {"temp_diode", 3, "block 2 Param2Val=0.5\n"},
      {"mixed", 1, "  DataType=2\n"},
  };
  // The circuits follow as bare file names, so they resolve only while the current directory is
  // the work folder they are copied to.
  std::vector<std::string> args{KSTV_SORVANAD, "-s", "-wonly"};
  for (const Example& e : cases) {
    // Each example adds two circuits, such as rc_transient.cir and rc_transient_csdf.cir, so the
    // five examples make ten for the one run.
    for (const std::string suffix : {"", "_csdf"}) {
      const std::string file = std::string(e.name) + suffix + ".cir";
      fs::copy_file(examples / "waveforms" / file, dir_.host("work/" + file));
      args.push_back(file);
    }
  }
  const int simulated = Wait(Spawn(args, dir_.host("work/sorvanad.txt")), 300);
  ASSERT_EQ(simulated, 0) << dir_.read("work/sorvanad.txt");

  for (const Example& e : cases) {
    SCOPED_TRACE(e.name);
    const std::string dat = e.name + std::string(".dat");
    const std::string csd = e.name + std::string("_csdf.csd");
    const std::string converted = e.name + std::string("_converted.dat");
    ASSERT_TRUE(dir_.exists("work/" + dat) && dir_.exists("work/" + csd)) << dir_.read("work/sorvanad.txt");
    std::string out;
    // The text file is checked before the conversion, so a fault in the simulator's output shows
    // apart from one in the converter.
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", KSTV_DATREAD, "--check", csd}, &out), 0);
    ASSERT_EQ(kstv::testing::RunCapture({KSTV_WAVE, "convert", csd, converted}, &out), 0);
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", KSTV_COMPARE_CONVERTED, KSTV_DATREAD, dat, converted}, &out),
              0)
        << "run compare_converted.py by hand for the differences";
    EXPECT_EQ(out, "agree\n");
    std::string dump;
    ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", KSTV_DATREAD, converted}, &dump), 0);
    // Finding the last section's number but not the next one pins the count: step_rc must show
    // "section 3 at" and no "section 4 at".
    EXPECT_NE(dump.find("section " + std::to_string(e.sections) + " at"), std::string::npos) << dump.substr(0, 2000);
    EXPECT_EQ(dump.find("section " + std::to_string(e.sections + 1) + " at"), std::string::npos);
    EXPECT_NE(dump.find(e.mark), std::string::npos) << dump.substr(0, 2000);
  }
}

}  // namespace examples_convert_test
}  // namespace
