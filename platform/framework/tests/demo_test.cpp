// End to end: the framework's demo program, headless, opens a note and a
// number list of the test's folder, adds to each through its Add command,
// saves both through File Save and ends by Exit, all from its command line;
// and on a virtual X display, without KSTV_DISPLAY, it shows its main window.
//
// The expected files were worked out by hand from the documents' Serialize:
// a note is its text as the archive writes a string (a one-byte length for
// texts under 255 bytes, then the bytes); a number list is its count, then
// each number, all four bytes little-endian.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"

namespace {
namespace demo_test {

std::string Le32(std::int32_t v) {
  std::string b;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return b;
}

std::string NoteBytes(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

std::string ListBytes(const std::vector<std::int32_t>& numbers) {
  std::string b = Le32(static_cast<std::int32_t>(numbers.size()));
  for (std::int32_t n : numbers) b += Le32(n);
  return b;
}

constexpr const char* kAdd = "-cmd:1001";    // the demo's Add command
constexpr const char* kSave = "-cmd:57603";  // the framework's File Save

TEST(FrameworkDemoProgram, OpensBothTypesAddsSavesAndExits) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  dir.write("work/hello.dnote", NoteBytes("Hello"));
  dir.write("work/values.dnum", ListBytes({3, -2}));
  std::string out;
  int code = kstv::testing::RunCapture({KSTV_FRAMEWORK_DEMO, dir.win("work/hello.dnote"), kAdd, kSave,
                                        dir.win("work/values.dnum"), kAdd, kAdd, kSave, "-exit"},
                                       &out, true);
  EXPECT_EQ(code, 0) << out;
  // The note's Add appends " again"; the list's adds the last number plus 1 (-2 + 1, then -1 + 1).
  EXPECT_EQ(dir.read("work/hello.dnote"), NoteBytes("Hello again"));
  EXPECT_EQ(dir.read("work/values.dnum"), ListBytes({3, -2, -1, 0}));
}

// A program that cannot start (here: a desktop folder others may write)
// exits non-zero, with the suite's start-up failure code.
TEST(FrameworkDemoProgram, AFailedStartExitsNonZero) {
  kstv::testing::TestDir dir;
  dir.write("desktop/.keep", "");
  ASSERT_EQ(chmod(dir.host("desktop").c_str(), 0777), 0);
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  std::string out;
  int code = kstv::testing::RunCapture({KSTV_FRAMEWORK_DEMO, "-exit"}, &out, true);
  EXPECT_EQ(code, 10) << out;
}

// A list whose count promises more numbers than the file holds is refused
// with the framework's message and leaves no window: the Add and Save after
// it reach the note opened before it, and the refused file is not touched.
TEST(FrameworkDemoProgram, RefusesATruncatedListAndGoesOn) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  const std::string truncated = Le32(5) + Le32(1);
  dir.write("work/note.dnote", NoteBytes("Hi"));
  dir.write("work/short.dnum", truncated);
  std::string out;
  int code = kstv::testing::RunCapture({KSTV_FRAMEWORK_DEMO, dir.win("work/note.dnote"), dir.win("work/short.dnum"),
                                        kAdd, kSave, "-exit"},
                                       &out, true);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("short.dnum: the file is not in the expected format."), std::string::npos) << out;
  EXPECT_EQ(dir.read("work/short.dnum"), truncated);
  EXPECT_EQ(dir.read("work/note.dnote"), NoteBytes("Hi again"));
}

// Sets an environment variable for the test's programs, restored at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Without arguments the program makes a new note ("Note1", the note type's
// file-new name and a number) in its main frame, whose title is then the
// program's name, " - " and the document's. The first toolbar button is
// File New, whose image is the toolbar strip's first: pure red.
TEST(FrameworkDemoProgram, ShowsItsMainWindowOnAnXScreen) {
  std::string xvfb = kstv::testing::FindTool("Xvfb");
  std::string xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  kstv::testing::TestDir dir;
  ScopedEnv desktop("KSTV_DESKTOP", dir.host("desktop").c_str());
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why)) << why;
  ScopedEnv display("DISPLAY", x.name().c_str());
  ScopedEnv choice("KSTV_DISPLAY", nullptr);  // the program picks the screen itself
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(programs.Spawn({KSTV_FRAMEWORK_DEMO}), 0);

  // Dump the main window by its title until its toolbar shows (bounded).
  bool red = false;
  std::string dump;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!red && std::chrono::steady_clock::now() < until) {
    dump.clear();
    if (kstv::testing::RunCapture({xwd, "-name", "Framework Demo - Note1", "-silent", "-display", x.name()},
                                  &dump) == 0) {
      int width = 0, height = 0;
      ASSERT_TRUE(kstv::testing::XwdSize(dump, &width, &height)) << "unreadable dump of " << dump.size();
      // The toolbar lies in the top band, under the caption.
      for (int y = 0; y < 64 && y < height && !red; ++y)
        for (int px = 0; px < 64 && px < width && !red; ++px) {
          unsigned rgb = 0;
          red = kstv::testing::XwdPixel(dump, px, y, &rgb) && rgb == 0xFF0000;
        }
    }
    if (!red) usleep(100 * 1000);
  }
  EXPECT_TRUE(red) << "no window \"Framework Demo - Note1\" with the red New button on the screen";
}

}  // namespace demo_test
}  // namespace
