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
#include <sstream>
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

  // Dump the main window by its title until its toolbar shows (bounded; a
  // loaded machine running other screen tests can take many seconds).
  bool red = false;
  std::string dump;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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

// The demo with two notes: the headless capture of its main window (read
// back with Python's PIL, an independent PNG reader) holds the same pixels
// as the window on a virtual X display, menu bar, toolbar and the
// children's captions included. Then xdotool opens File on the menu bar
// and chooses New: a third note is made, and the frame's title says so.
TEST(FrameworkDemoProgram, OnTheScreenItLooksAsHeadlessAndItsMenuBarWorks) {
  std::string xvfb = kstv::testing::FindTool("Xvfb");
  std::string xwd = kstv::testing::FindTool("xwd");
  std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  kstv::testing::TestDir dir;
  ScopedEnv desktop("KSTV_DESKTOP", dir.host("desktop").c_str());
  ScopedEnv windir("KSTV_WINDIR", dir.host("windir").c_str());
  constexpr const char* kNew = "-cmd:57600";  // File New: Note1, then Note2
  const std::string png = dir.host("main.png");
  {
    ScopedEnv headless("KSTV_DISPLAY", "headless");
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({KSTV_FRAMEWORK_DEMO, kNew, kNew, "-capture:" + png, "-exit"}, &out, true), 0)
        << out;
  }
  dir.write("pixels.py", R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
w, h = im.size
sys.stdout.write('%d %d\n' % (w, h))
for y in range(h):
    sys.stdout.write(' '.join('%06x' % ((r << 16) | (g << 8) | b) for r, g, b in (im.getpixel((x, y)) for x in range(w))) + '\n')
)PY");
  std::string pixels;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir.host("pixels.py"), png}, &pixels), 0) << pixels;
  std::istringstream in(pixels);
  int pw = 0, ph = 0;
  in >> pw >> ph;
  ASSERT_GT(pw, 100);
  ASSERT_GT(ph, 100);
  std::vector<unsigned> want(static_cast<std::size_t>(pw) * ph);
  for (unsigned& v : want) in >> std::hex >> v;

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  ScopedEnv display("DISPLAY", x.name().c_str());
  ScopedEnv choice("KSTV_DISPLAY", nullptr);  // the program picks the screen itself
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(programs.Spawn({KSTV_FRAMEWORK_DEMO, kNew, kNew}), 0);

  // The main window opens at the screen's top-left corner (no window
  // manager moves it): the screen's pixels there are the capture's.
  std::string problem;
  ASSERT_TRUE(kstv::testing::WaitForScreenPixels(xwd, x, want, pw, ph, 30, &problem)) << problem;
  auto rootDump = [&](std::string* dump) {
    return kstv::testing::DumpScreen(xwd, x, dump);
  };

  // File lies at the bar's left end, the bar under the 19-pixel caption
  // (19..38). Its drop-down opens right under it, its border 2 pixels left
  // of File (kept on the screen at x 0): New, its first item, spans 2..20
  // of it. The press on New waits until the drop-down covers the area
  // under File (the toolbar there has the menu's grey too: many of its
  // pixels, not one, tell).
  const int newX = 30, newY = 38 + 10;
  auto underFile = [&](const std::string& dump, std::vector<unsigned>* area) {
    area->clear();
    for (int yy = 40; yy < 100; ++yy)
      for (int xx = 0; xx < 60; ++xx) {
        unsigned rgb = 0;
        kstv::testing::XwdPixel(dump, xx, yy, &rgb);
        area->push_back(rgb);
      }
  };
  std::vector<unsigned> before, now;
  {
    std::string dump;
    ASSERT_TRUE(rootDump(&dump));
    underFile(dump, &before);
  }
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({xdotool, "mousemove", "10", "28", "click", "1"}, &out, true), 0) << out;
  bool opened = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!opened && std::chrono::steady_clock::now() < until) {
    std::string dump;
    if (rootDump(&dump)) {
      underFile(dump, &now);
      int changed = 0;
      for (std::size_t i = 0; i < now.size(); ++i) changed += now[i] != before[i];
      opened = changed > 100;
    }
    if (!opened) usleep(100 * 1000);
  }
  ASSERT_TRUE(opened) << "the File drop-down did not open";
  ASSERT_EQ(kstv::testing::RunCapture({xdotool, "mousemove", std::to_string(newX), std::to_string(newY), "click", "1"},
                                      &out, true),
            0)
      << out;
  bool third = false;
  until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!third && std::chrono::steady_clock::now() < until) {
    std::string dump;
    third = kstv::testing::RunCapture({xwd, "-name", "Framework Demo - Note3", "-silent", "-display", x.name()},
                                      &dump) == 0;
    if (!third) usleep(100 * 1000);
  }
  EXPECT_TRUE(third) << "File, New chosen on the menu bar made no third note";
}

}  // namespace demo_test
}  // namespace
