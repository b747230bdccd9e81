// The stimulus editor run as its own program, headless: a second start
// brings the first forward and ends with 1; a maximised close writes only
// zoomed 1 beside the rectangle that was there (read back with Python's
// configparser); option i names the settings file of the whole run; a bad
// option shows one box, ends with 1 and leaves the settings file alone;
// the title is "Stimulus Editor", "Tivak" while minimised.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace tivak_program_test {

namespace td = kstv::testdriver;

std::string Program() { return kstv::testing::BinaryDir() + "/bin/tivak"; }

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

std::string Caption(HWND window) {
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

class TivakProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    ini_ = dir_.host("work/kstv.ini");
  }
  void TearDown() override { children_.EndAll(); }

  HWND AwaitWindow() {
    HWND frame = nullptr;
    td::WaitUntil(
        [&] {
          const std::vector<HWND> found = td::FindWindows("TivakWnd", nullptr);
          frame = found.empty() ? nullptr : found.front();
          return frame != nullptr;
        },
        60000);
    return frame;
  }
  HWND Start(const std::vector<std::string>& words) {
    std::vector<std::string> args{Program()};
    args.insert(args.end(), words.begin(), words.end());
    pid_ = children_.Spawn(args);
    HWND frame = AwaitWindow();
    EXPECT_NE(frame, nullptr) << "no window of class TivakWnd";
    return frame;
  }
  int Close(HWND frame) {
    PostMessage(frame, WM_CLOSE, 0, 0);
    return WaitForExit(pid_, 60000);
  }
  // key=value of one section of the ini file, read by Python's own reader.
  std::string IniKeys(const std::string& section) {
    const std::string script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser(delimiters=('=',),interpolation=None)\nc.optionxform=str\n"
        "c.read(sys.argv[1])\n"
        "print(' '.join(k+'='+v for k,v in c[sys.argv[2]].items()) if c.has_section(sys.argv[2]) else '<none>')\n";
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, ini_, section}, &out, true), 0) << out;
    return out;
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  std::string ini_;
  pid_t pid_ = -1;
};

TEST_F(TivakProgram, ASecondStartBringsTheFirstForwardAndEndsWithOne) {
  HWND frame = Start({"-i", ini_});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Caption(frame), "Stimulus Editor");
  PostMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(td::WaitUntil([&] { return IsIconic(frame) != FALSE; }, 10000));
  EXPECT_TRUE(td::WaitUntil([&] { return Caption(frame) == "Tivak"; }, 10000)) << Caption(frame);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Program(), "-i", ini_}, &out, true, 60000), 1) << out;
  EXPECT_TRUE(td::WaitUntil([&] { return IsIconic(frame) == FALSE; }, 10000));
  EXPECT_TRUE(td::WaitUntil([&] { return Caption(frame) == "Stimulus Editor"; }, 10000)) << Caption(frame);
  EXPECT_EQ(td::FindWindows("TivakWnd", nullptr).size(), 1u);
  EXPECT_EQ(Close(frame), 0);
}

// The keys were 30, 40, 300 x 200 before the run: maximised, the close
// changes zoomed alone; a normal close then writes the window's rectangle.
TEST_F(TivakProgram, AMaximisedCloseWritesOnlyZoomedOne) {
  dir_.write("work/kstv.ini", "[Stimulus Editor BORDER]\nleft=30\ntop=40\nwidth=300\nheight=200\n");
  HWND frame = Start({"-i", ini_});
  ASSERT_NE(frame, nullptr);
  PostMessage(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(td::WaitUntil([&] { return IsZoomed(frame) != FALSE; }, 10000));
  EXPECT_EQ(Close(frame), 0);
  EXPECT_EQ(IniKeys("Stimulus Editor BORDER"), "left=30 top=40 width=300 height=200 zoomed=1\n");

  // Started maximised from zoomed 1; restored and closed, its rectangle
  // is written with zoomed 0 (a restored window takes the keys' place).
  frame = Start({"-i", ini_});
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(td::WaitUntil([&] { return IsZoomed(frame) != FALSE; }, 10000));
  PostMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(td::WaitUntil([&] { return IsZoomed(frame) == FALSE; }, 10000));
  EXPECT_EQ(Close(frame), 0);
  EXPECT_EQ(IniKeys("Stimulus Editor BORDER"), "left=30 top=40 width=300 height=200 zoomed=0\n");
}

// The library named after the options opens once the window is up: its
// plot window is titled with its file name; the library is not written;
// the settings file of option i is the one the run writes.
TEST_F(TivakProgram, TheLibraryNamedOnTheCommandLineOpensInAPlotWindow) {
  dir_.write("work/clocks.stl", ".STIMULUS CLK STIM (1, 1) ;! CLOCK 5e6 0.5 0 0\n");
  const std::string library = dir_.host("work/clocks.stl");
  const std::string before = ReadAll(library);
  HWND frame = Start({"/I", ini_, library});
  ASSERT_NE(frame, nullptr);
  // The first window is maximised: the frame's title carries the plot
  // window's in brackets, as an MDI frame does.
  EXPECT_TRUE(td::WaitUntil([&] { return Caption(frame) == "Stimulus Editor - [clocks.stl]"; }, 20000))
      << Caption(frame);
  EXPECT_EQ(Close(frame), 0);
  EXPECT_EQ(ReadAll(library), before);
  EXPECT_NE(IniKeys("Stimulus Editor BORDER"), "<none>\n");
}

TEST_F(TivakProgram, AnOptionErrorShowsOneBoxEndsWithOneAndLeavesTheSettingsFile) {
  const std::string before = "[Stimulus Editor BORDER]\nleft=7\n";
  dir_.write("work/kstv.ini", before);
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const Case cases[] = {
      {{"-x"}, "Unknown option \"x\""},
      {{"-i", ini_, "/I", ini_}, "Option \"i\" used more than once"},
      {{"-c"}, "Not enough arguments for option \"c\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{Program()};
    args.insert(args.end(), c.words.begin(), c.words.end());
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(args, &out, true, 60000), 1) << c.words[0];
    const std::string box = "message box: Stimulus Editor: ";
    const std::size_t at = out.find(box);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(box, at + 1), std::string::npos) << out;
    EXPECT_NE(out.find(c.message, at), std::string::npos) << out;
    EXPECT_TRUE(td::FindWindows("TivakWnd", nullptr).empty());
    EXPECT_EQ(ReadAll(ini_), before);
  }
}

}  // namespace tivak_program_test
}  // namespace
