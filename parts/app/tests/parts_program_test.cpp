// The model editor run as its own program, headless: the library named on
// the command line created and named in the caption, the frame's place and
// the program's keys written when it is closed (read back with Python's
// configparser), the option errors' one box and exit code 1 with every ini
// file left as it was, and a second copy that brings up the first.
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
namespace parts_program_test {

namespace td = kstv::testdriver;

std::string Program() { return kstv::testing::BinaryDir() + "/bin/parts"; }

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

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

HWND AwaitFrame() {
  HWND frame = nullptr;
  td::WaitUntil(
      [&] {
        const std::vector<HWND> found = td::FindWindows("ZirarAva", nullptr);
        frame = found.empty() ? nullptr : found.front();
        return frame != nullptr;
      },
      60000);
  return frame;
}

std::string Caption(HWND window) {
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

class PartsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    ini_ = dir_.host("work/kstv.ini");
  }
  void TearDown() override { children_.EndAll(); }

  // Starts the program with words; its frame, or a test failure.
  HWND Start(const std::vector<std::string>& words) {
    std::vector<std::string> args{Program()};
    args.insert(args.end(), words.begin(), words.end());
    pid_ = children_.Spawn(args);
    HWND frame = AwaitFrame();
    EXPECT_NE(frame, nullptr) << "no frame of class ZirarAva";
    return frame;
  }
  // Closes the frame as the close box does; the exit code.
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
        "print(' '.join(k+'='+v for k,v in c[sys.argv[2]].items()))\n";
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, ini_, section}, &out, true), 0) << out;
    return out;
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  std::string ini_;
  pid_t pid_ = -1;
};

TEST_F(PartsProgram, CreatesTheNamedLibraryAndWritesItsPlaceWhenClosed) {
  const std::string library = dir_.host("work/m.lib");
  ASSERT_FALSE(Exists(library));
  HWND frame = Start({"-I", ini_, library});
  ASSERT_NE(frame, nullptr);
  // The library is created empty and named in the caption.
  EXPECT_TRUE(td::WaitUntil([&] { return Caption(frame) == "Varad - m.lib"; }, 10000)) << Caption(frame);
  EXPECT_TRUE(Exists(library));
  EXPECT_EQ(ReadAll(library), "");
  EXPECT_EQ(Close(frame), 0);
  // The placement keys are the defaults the frame was made with (no ini
  // file before): 20, 20, 500 x 500, not maximised.
  EXPECT_EQ(IniKeys("Varad BORDER"), "left=20 top=20 width=500 height=500 zoomed=0\n");
  // The program's own keys at their defaults: on/off keys as ON, the two
  // symbol paths "(none)" and STANDALONE empty, in the quotes the suite's
  // ini writer puts around texts.
  const std::string keys = " " + IniKeys("Varad");
  for (const char* expected : {"displaytoolbar=ON", "AlwaysCreateSymbol=ON", "SymbolPathAsModel=ON",
                               "UserSymLibPath=\"(none)\"", "UseInternalBaseSymbol=ON",
                               "BaseSymLibPath=\"(none)\"", "STANDALONE=\"\""})
    EXPECT_NE(keys.find(std::string(" ") + expected), std::string::npos) << expected << " in" << keys;
}

TEST_F(PartsProgram, TheIniPathMayFollowASlashOptionOrBeAttached) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"/I", ini_}, std::vector<std::string>{"-i" + ini_}}) {
    std::remove(ini_.c_str());
    HWND frame = Start(words);
    ASSERT_NE(frame, nullptr) << words[0];
    EXPECT_EQ(Caption(frame), "Varad");
    EXPECT_EQ(Close(frame), 0);
    EXPECT_EQ(IniKeys("Varad BORDER"), "left=20 top=20 width=500 height=500 zoomed=0\n") << words[0];
  }
}

TEST_F(PartsProgram, AnOptionErrorShowsOneBoxEndsWithOneAndTouchesNoIni) {
  const std::string before = "[Varad BORDER]\nleft=7\n";
  dir_.write("work/kstv.ini", before);
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const Case cases[] = {
      {{"-x"}, "Unknown option \"x\""},
      {{"-I", ini_, "-i"}, "Option \"i\" used more than once"},
      {{"-i"}, "Not enough arguments for option \"i\""},
      {{"-i", "a", "-i", "b"}, "Option \"i\" used more than once"},
      {{"-I", ini_, "-nfoo"}, "Text following option \"n\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{Program()};
    args.insert(args.end(), c.words.begin(), c.words.end());
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(args, &out, true, 60000), 1) << c.words[0];
    // One box, captioned with the program's name.
    const std::string box = "message box: Varad: ";
    const std::size_t at = out.find(box);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(box, at + 1), std::string::npos) << out;
    EXPECT_NE(out.find(c.message, at), std::string::npos) << out;
    EXPECT_TRUE(td::FindWindows("ZirarAva", nullptr).empty());
    EXPECT_EQ(ReadAll(ini_), before);
    EXPECT_FALSE(Exists(dir_.host("desktop/windows/kstv.ini")));
  }
}

TEST_F(PartsProgram, ASecondCopyBringsUpTheFirstAndEndsWithZero) {
  HWND frame = Start({"-I", ini_});
  ASSERT_NE(frame, nullptr);
  PostMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(td::WaitUntil([&] { return IsIconic(frame) != FALSE; }, 10000));
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Program(), "-I", ini_}, &out, true, 60000), 0) << out;
  EXPECT_TRUE(td::WaitUntil([&] { return IsIconic(frame) == FALSE; }, 10000));
  EXPECT_EQ(td::FindWindows("ZirarAva", nullptr).size(), 1u);
  // A maximised first copy is restored to its normal place as well.
  PostMessage(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(td::WaitUntil([&] { return IsZoomed(frame) != FALSE; }, 10000));
  EXPECT_EQ(kstv::testing::RunCapture({Program(), "-I", ini_}, &out, true, 60000), 0) << out;
  EXPECT_TRUE(td::WaitUntil([&] { return IsZoomed(frame) == FALSE; }, 10000));
  EXPECT_EQ(Close(frame), 0);
}

}  // namespace parts_program_test
}  // namespace
