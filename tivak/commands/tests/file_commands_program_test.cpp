// The real program's File commands from a start-up command file: opened,
// saved and closed, the library file is written as the batch tool writes
// the same file (both on one fixed clock; the paths in the header are put
// in step before the bytes are compared), with the editor's display-state
// block behind the header: its plot's axis settings, here the settings'
// defaults (time 0 to 1 us, resolutions 1n, the automatic universe).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {

namespace td = kstv::testdriver;

std::string Program(const char* name) { return kstv::testing::BinaryDir() + "/bin/" + name; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int WaitForExit(pid_t pid, int ms) {
  int status = -1;
  const bool ended = td::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(FileCommandsProgram, ACommandFilesOpenSaveAndCloseWriteTheLibraryAsTheBatchToolDoes) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DISPLAY", "headless", 1);
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  // The programs started run on one fixed clock; this process has read
  // its clock's setting already and keeps the real one.
  const bool fixedHere = KernelFakeTimeActive();
  setenv("KSTV_FAKE_TIME", "1800000000", 1);
  DesktopReset();
  const std::string library =
      "* kept as it is\n.STIMULUS V1 PULSE( 0 5 1n 1n 1n 5n 10n )\n.STIMULUS B1 STIM (8, 44) ;! Hex\n+ 0s 1F\n+ 10ns 0A\n";
  dir.write("work/editor/a.stl", library);
  dir.write("work/tool/a.stl", library);
  const std::string edited = dir.win("work/editor/a.stl");
  dir.write("work/run1.cmd", "File Open\n" + edited + "\nOK\nFile Save\nOK\nFile Close\nOK\n");

  kstv::testing::ChildProcesses children;
  const pid_t pid =
      children.Spawn({Program("tivak"), "-i", dir.host("work/kstv.ini"), "-c", dir.host("work/run1.cmd")});
  HWND frame = nullptr;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        const std::vector<HWND> found = td::FindWindows("TivakWnd", nullptr);
        frame = found.empty() ? nullptr : found.front();
        return frame != nullptr;
      },
      60000));
  // The save rewrote the file with its header; File Close left no window.
  ASSERT_TRUE(td::WaitUntil([&] { return dir.read("work/editor/a.stl").find("written on") != std::string::npos; },
                            60000))
      << dir.read("work/editor/a.stl");
  EXPECT_TRUE(td::WaitUntil([&] { return td::FindWindows("PWplot", nullptr).empty(); }, 10000));
  PostMessage(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(pid, 60000), 0);

  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Program("kstv-stimtool"), "save", dir.win("work/tool/a.stl")}, &out, true), 0)
      << out;
  const std::string tool = dir.read("work/tool/a.stl");
  const std::string block =
      ";!Plot Axis_Settings\r\n;!Xrange 0s 1.000000000000us\r\n;!AutoUniverse\r\n;!XminRes 1.000000000000ns\r\n"
      ";!YminRes 1.000000000000n\r\n;!Ok\r\n";
  const std::size_t body = tool.find(".STIMULUS");
  ASSERT_NE(body, std::string::npos) << tool;
  EXPECT_EQ(Replaced(dir.read("work/editor/a.stl"), edited, dir.win("work/tool/a.stl")),
            tool.substr(0, body) + block + tool.substr(body));
  unsetenv("KSTV_FAKE_TIME");
  EXPECT_EQ(KernelFakeTimeActive(), fixedHere);
}


// The Stimulus commands from a start-up command file: a new library gets a
// bus and a clock through Stimulus New and is saved and closed. The file
// holds the display block that names both rows and their statements;
// kstv-stimtool, which reads the file with the batch reader, gives the
// bus's one change and the clock's changes. The log of that run, played
// from a clean start, writes the same bytes (one fixed clock for both runs).
class StimulusCommandsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_FAKE_TIME", "1800000000", 1);
    DesktopReset();
  }
  void TearDown() override { unsetenv("KSTV_FAKE_TIME"); }

  // Runs tivak with args until library was written and no plot window is
  // left, then closes it: whether it ended with 0.
  bool RunUntilWritten(const std::vector<std::string>& args, const std::string& library) {
    kstv::testing::ChildProcesses children;
    std::vector<std::string> all{Program("tivak"), "-i", dir.host("work/kstv.ini")};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = children.Spawn(all);
    HWND frame = nullptr;
    const bool up = td::WaitUntil(
        [&] {
          const std::vector<HWND> found = td::FindWindows("TivakWnd", nullptr);
          frame = found.empty() ? nullptr : found.front();
          return frame != nullptr;
        },
        60000);
    const bool written =
        up && td::WaitUntil([&] { return ReadAll(library).find("written on") != std::string::npos; }, 60000);
    const bool closed = written && td::WaitUntil([&] { return td::FindWindows("PWplot", nullptr).empty(); }, 20000);
    if (frame) PostMessage(frame, WM_CLOSE, 0, 0);
    return WaitForExit(pid, 60000) == 0 && closed;
  }

  kstv::testing::TestDir dir;
};

TEST_F(StimulusCommandsProgram, ANewBusAndClockAreSavedWithTheirRowsAndTheLogReplaysToTheSameBytes) {
  const std::string library = dir.win("work/a.stl");
  dir.write("work/run1.cmd", "File New\n" + library +
                                 "\nOK\n"
                                 "Stimulus New\nDATA[4]=0 BUS\nOK\n"
                                 "Stimulus New\nCLK CLOCK\nOK\n<period> 20n\n<ontime> 10n\nOK\n"
                                 "File Save\nOK\nFile Close\nOK\n");
  ASSERT_TRUE(RunUntilWritten({"-c", dir.host("work/run1.cmd"), "-l", dir.host("work/rec")}, dir.host("work/a.stl")));
  const std::string first = ReadAll(dir.host("work/a.stl"));
  // The block names the row the plot showed; the statement is the 4-bit
  // bus with its one assignment of 0 at time 0.
  EXPECT_NE(first.find(";!Stimulus Get\r\n;! DATA Digital CLK Digital\r\n;!Ok\r\n"), std::string::npos) << first;
  // The clock's statement: period 20n, on time 10n, from 0 at time 0.
  EXPECT_NE(first.find(".STIMULUS CLK STIM (1, 1) ;! CLOCKP 20n 10n 0 0\r\n"), std::string::npos) << first;
  EXPECT_NE(first.find(".STIMULUS DATA STIM (4, 1111)"), std::string::npos) << first;
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Program("kstv-stimtool"), "events", library, "DATA"}, &out, true), 0) << out;
  EXPECT_EQ(out, "0 0000\n");
  ASSERT_EQ(kstv::testing::RunCapture({Program("kstv-stimtool"), "events", library, "CLK", "50n"}, &out, true), 0) << out;
  // Low from 0, high after the first 10n, then every 10n the other level
  // (on time 10n of a 20n period), up to 50n.
  EXPECT_EQ(out, "0 0\n1e-08 1\n2e-08 0\n3e-08 1\n4e-08 0\n5e-08 1\n");

  // The log's lines are the command file's: played again on a clean start
  // they write the same file.
  const std::string log = ReadAll(dir.host("work/rec.log"));
  EXPECT_NE(log.find("Stimulus New\nDATA[4]=0 BUS\nOK\n"), std::string::npos) << log;
  std::remove(dir.host("work/a.stl").c_str());
  ASSERT_TRUE(RunUntilWritten({"-c", dir.host("work/rec.log")}, dir.host("work/a.stl")));
  EXPECT_EQ(ReadAll(dir.host("work/a.stl")), first);
}

}  // namespace
