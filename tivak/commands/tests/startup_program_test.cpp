// The stimulus editor run as its own program, headless, with a start-up
// command file and log (tivak -c run1 -l rec a.stl) and the suite clock
// fixed (KSTV_FAKE_TIME): ".cmd" and ".log" are added to the bare names,
// the log starts with its title and Python's time.ctime of the fixed
// second, then the lines the commands record (the File commands write the
// file's name and the answer: the command file's own lines); the library
// the run saved is what kstv-stimtool save writes of it again; the log
// played from a clean start on the original library writes the same bytes;
// a command file that is missing is reported (8218 and its reasons, read
// from the program's standard error) and the program goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {

namespace td = kstv::testdriver;

std::string Bin(const char* name) { return kstv::testing::BinaryDir() + "/bin/" + name; }

constexpr long kSecond = 1700000000;

class StartupProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_FAKE_TIME", std::to_string(kSecond).c_str(), 1);
    DesktopReset();
  }
  void TearDown() override { unsetenv("KSTV_FAKE_TIME"); }

  int Run(const std::vector<std::string>& args, std::string* out) {
    return kstv::testing::RunCapture(args, out, true, 60000);
  }
  std::string PythonCtime() {
    std::string when;
    EXPECT_EQ(Run({"/usr/bin/python3", "-c", "import time; print(time.ctime(" + std::to_string(kSecond) + "))"},
                  &when),
              0);
    while (!when.empty() && when.back() == '\n') when.pop_back();
    EXPECT_EQ(when.size(), 24u) << when;
    return when;
  }

  kstv::testing::TestDir dir;
};

TEST_F(StartupProgram, ARecordedRunReplaysToTheSameLibrary) {
  std::string out;
  dir.write("work/a.stl", "");
  ASSERT_EQ(Run({Bin("kstv-stimtool"), "add", dir.host("work/a.stl"), ".STIMULUS V1 PULSE 0 1 0 1n 1n 10n 20n"}, &out),
            0)
      << out;
  ASSERT_EQ(Run({Bin("kstv-stimtool"), "add", dir.host("work/a.stl"), ".STIMULUS B1 STIM (4, 4)\n+ 0s 3\n+ +10ns 5"}, &out),
            0)
      << out;
  const std::string original = dir.read("work/a.stl");
  const std::string a = dir.win("work/a.stl");
  const std::string commands = "File Open\n" + a + "\nOK\nFile Save\n" + a + "\nOK\nFile Close\n" + a + "\nOK\nFile Exit\n";
  dir.write("work/run1.cmd", commands);

  ASSERT_EQ(Run({Bin("tivak"), "-c", dir.win("work/run1"), "-l", dir.win("work/rec"), a}, &out), 0) << out;
  ASSERT_TRUE(dir.exists("work/rec.log")) << out;
  const std::string log = dir.read("work/rec.log");
  const std::size_t end = log.find('\n');
  EXPECT_EQ(log.substr(0, end), "*Command file created by Stimulus Editor version 8.0 -- " + PythonCtime());
  EXPECT_EQ(log.substr(end + 1), commands);

  // Saved by the run; the batch tool's save of it changes nothing.
  const std::string saved = dir.read("work/a.stl");
  EXPECT_NE(saved.find(".STIMULUS V1 PULSE"), std::string::npos) << saved;
  EXPECT_NE(saved.find(".STIMULUS B1 STIM"), std::string::npos) << saved;
  // The header names the file as the program names it.
  ASSERT_EQ(Run({Bin("kstv-stimtool"), "save", a}, &out), 0) << out;
  EXPECT_EQ(dir.read("work/a.stl"), saved);

  // A clean start: the original library, a fresh desktop, the log played.
  dir.write("work/a.stl", original);
  setenv("KSTV_DESKTOP", dir.host("desktop2").c_str(), 1);
  DesktopReset();
  ASSERT_EQ(Run({Bin("tivak"), "-c", dir.win("work/rec.log")}, &out), 0) << out;
  EXPECT_EQ(dir.read("work/a.stl"), saved);
}

TEST_F(StartupProgram, AMissingCommandFileIsReportedAndTheProgramGoesOn) {
  setenv("KSTV_LOG_DIALOGS", "1", 1);
  std::string out;
  int code = -2;
  std::thread run([&] { code = Run({Bin("tivak"), "-c", dir.win("work/run1")}, &out); });
  HWND frame = nullptr;
  td::WaitUntil(
      [&] {
        const std::vector<HWND> found = td::FindWindows("TivakWnd", nullptr);
        frame = found.empty() ? nullptr : found.front();
        return frame != nullptr;
      },
      60000);
  if (frame) PostMessage(frame, WM_CLOSE, 0, 0);
  run.join();
  unsetenv("KSTV_LOG_DIALOGS");
  ASSERT_NE(frame, nullptr) << out;
  EXPECT_EQ(code, 0) << out;
  const std::string name = dir.win("work/run1.cmd");
  // The box log writes a line feed of a text as "\n".
  EXPECT_NE(out.find("message box: Kestrava: Unable to open the command file: '" + name + "'\\n -> OK"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("message box: Stimulus Editor: Either:\\n  1) the file-name is misspelled,\\n  2) the file "
                     "doesn't exist, or\\n  3) is in a different directory.\\n -> OK"),
            std::string::npos)
      << out;
}

}  // namespace
