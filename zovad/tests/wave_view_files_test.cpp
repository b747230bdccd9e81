// End to end: the real simulator runs the divider at 27 and 50 degrees
// (tests/circuits/temp_divider.cir: 5 V sine at 1 kHz over 1 ms), and
// `kstv-wave view` opens its data file in a plot window with V(out) (two
// traces, one per temperature) and drives the window by a script: a View
// Area drag with the mouse, the x scroll bar moved to its end, the full
// view again, a trace selected, deleted and brought back. The ranges it
// prints are checked against the requested world values (within one
// device pixel of the axis as laid out), the PNG for both trace colours
// and the horizontal scroll bar, and on a virtual X display the screen for
// the same.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/virtual_screen.h"

namespace {
namespace wave_view_files_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

// The colours of the first two traces and of a scroll bar's track.
constexpr unsigned kTrace1 = 0x55FF55, kTrace2 = 0xFF5555, kBarTrack = 0xC0C0C0;

// What each script line left: "LINE -> x LOW HIGH y LOW HIGH traces N bars X Y".
struct Step {
  std::string line;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  int traces = 0, xBar = 0, yBar = 0;
};

std::vector<Step> Steps(const std::string& out) {
  std::vector<Step> steps;
  std::istringstream in(out);
  for (std::string text; std::getline(in, text);) {
    const std::size_t arrow = text.find(" -> ");
    if (arrow == std::string::npos) continue;
    Step s;
    s.line = text.substr(0, arrow);
    std::istringstream rest(text.substr(arrow + 4));
    std::string x, y, traces, bars;
    rest >> x >> s.x0 >> s.x1 >> y >> s.y0 >> s.y1 >> traces >> s.traces >> bars >> s.xBar >> s.yBar;
    if (rest) steps.push_back(s);
  }
  return steps;
}

// Per trace colour: how many pixels inside the frame (the dashed grey box);
// then 1 when a row below the frame is the scroll bar's track over most of
// the window's width.
constexpr char kPicture[] = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
frame = [(x, y) for y in range(h) for x in range(0, w, 2) if im.getpixel((x, y)) == (170, 170, 170)]
left, right = min(x for x, _ in frame), max(x for x, _ in frame)
top, bottom = min(y for _, y in frame), max(y for _, y in frame)
for colour in ((85, 255, 85), (255, 85, 85)):
    print(sum(1 for y in range(top, bottom + 1) for x in range(left, right + 1) if im.getpixel((x, y)) == colour))
track = any(sum(1 for x in range(120, 700) if im.getpixel((x, y)) == (192, 192, 192)) > 0.9 * 580
            for y in range(bottom + 1, h))
print(1 if track else 0)
)";

class WaveViewFiles : public simulatedfiles::SimulatedSuite<WaveViewFiles> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/temp_divider.cir"});
  }

 protected:
  static std::string DataFile() { return files_->host("work/temp_divider.dat"); }
  // Trace pixels of each colour and whether the scroll bar shows.
  void Picture(const std::string& png, int* trace1, int* trace2, int* track) {
    dir_.write("picture.py", kPicture);
    std::string out;
    ASSERT_EQ(RunCapture({"/usr/bin/python3", dir_.host("picture.py"), png}, &out), 0) << out;
    std::istringstream(out) >> *trace1 >> *trace2 >> *track;
  }
};

TEST_F(WaveViewFiles, AScriptZoomsScrollsAndEditsThroughTheWindowsOwnTools) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  dir_.write("script.txt",
             "# zoom into 0.2 .. 0.6 ms, -1 .. 2 V\r\n"
             "area 2e-4 -1 6e-4 2\r\n"
             "scroll x 7\n"
             "fit\n"
             "select V(out)\n"
             "delete\n"
             "undelete\n"
             "area 2e-4 -1 6e-4 2\n");
  std::string out;
  ASSERT_EQ(RunCapture({KSTV_WAVE, "view", DataFile(), "-t", "V(out)", "-s", dir_.host("script.txt"), "-o",
                        dir_.host("view.png")},
                       &out),
            0)
      << out;
  const std::vector<Step> s = Steps(out);
  ASSERT_EQ(s.size(), 8u) << out;
  // The whole run: 1 ms (the sweep's last point may lie a rounding above)
  // and the nice range of +-2.5 V (at 27 degrees R1 is 1k: half of 5 V).
  const Step& start = s[0];
  EXPECT_NEAR(start.x0, 0, 1e-15);
  EXPECT_NEAR(start.x1, 1e-3, 1e-12);
  EXPECT_EQ(start.traces, 2);
  EXPECT_EQ(start.xBar, 0);
  EXPECT_EQ(start.yBar, 0);
  // The drag's corners land on device pixels: within one pixel's width
  // (the plot is under 800 pixels wide and 600 high).
  const double pixelX = (start.x1 - start.x0) / 600, pixelY = (start.y1 - start.y0) / 400;
  const Step& area = s[1];
  EXPECT_NEAR(area.x0, 2e-4, pixelX);
  EXPECT_NEAR(area.x1, 6e-4, pixelX);
  EXPECT_NEAR(area.y0, -1, pixelY);
  EXPECT_NEAR(area.y1, 2, pixelY);
  EXPECT_EQ(area.xBar, 1);
  EXPECT_EQ(area.yBar, 1);
  // Scrolled to the end: the run's end at the same width.
  const Step& end = s[2];
  EXPECT_NEAR(end.x1, start.x1, 1e-15);
  EXPECT_NEAR(end.x1 - end.x0, area.x1 - area.x0, 1e-15);
  EXPECT_EQ(end.y0, area.y0);
  // Fit: the first view again, no bars.
  EXPECT_EQ(s[3].x0, start.x0);
  EXPECT_EQ(s[3].x1, start.x1);
  EXPECT_EQ(s[3].y0, start.y0);
  EXPECT_EQ(s[3].y1, start.y1);
  EXPECT_EQ(s[3].xBar, 0);
  // V(out) ends the run of its two sections: selecting it takes both, and
  // Undelete brings both back.
  EXPECT_EQ(s[4].traces, 2);
  EXPECT_EQ(s[5].traces, 0);
  EXPECT_EQ(s[6].traces, 2);

  int trace1 = 0, trace2 = 0, track = 0;
  ASSERT_NO_FATAL_FAILURE(Picture(dir_.host("view.png"), &trace1, &trace2, &track));
  EXPECT_GT(trace1, 100);
  EXPECT_GT(trace2, 100);
  EXPECT_EQ(track, 1) << "no horizontal scroll bar below the zoomed plot";
  // Unzoomed, the window shows no bar.
  ASSERT_EQ(RunCapture({KSTV_WAVE, "view", DataFile(), "-t", "V(out)", "-o", dir_.host("plain.png")}, &out), 0)
      << out;
  ASSERT_NO_FATAL_FAILURE(Picture(dir_.host("plain.png"), &trace1, &trace2, &track));
  EXPECT_EQ(track, 0);
}

TEST_F(WaveViewFiles, BadScriptsAndFilesAreRefusedWithTheirReason) {
  std::string out;
  dir_.write("unknown.txt", "fit\nzoom 1 2\n");
  EXPECT_EQ(RunCapture({KSTV_WAVE, "view", DataFile(), "-t", "V(out)", "-s", dir_.host("unknown.txt")}, &out, true), 1);
  EXPECT_NE(out.find("unknown.txt:2: unknown command \"zoom\""), std::string::npos) << out;
  dir_.write("numbers.txt", "area 1 2 3\n");
  EXPECT_EQ(RunCapture({KSTV_WAVE, "view", DataFile(), "-t", "V(out)", "-s", dir_.host("numbers.txt")}, &out, true), 1);
  EXPECT_NE(out.find("numbers.txt:1: needs X1 Y1 X2 Y2"), std::string::npos) << out;
  dir_.write("trace.txt", "select V(nothing)\n");
  EXPECT_EQ(RunCapture({KSTV_WAVE, "view", DataFile(), "-t", "V(out)", "-s", dir_.host("trace.txt")}, &out, true), 1);
  EXPECT_NE(out.find("no trace \"V(nothing)\""), std::string::npos) << out;
  EXPECT_EQ(RunCapture({KSTV_WAVE, "view", DataFile(), "-t", "V(out)", "-s", dir_.host("missing.txt")}, &out, true), 2);
  EXPECT_EQ(RunCapture({KSTV_WAVE, "view", files_->host("work/missing.dat"), "-t", "V(out)"}, &out, true), 2);
  EXPECT_EQ(RunCapture({KSTV_WAVE, "view", DataFile()}, &out, true), 1);  // no trace asked for
  EXPECT_NE(out.find("usage: kstv-wave view"), std::string::npos) << out;
}

// The screen's frame box, whether both trace colours show inside it, and
// whether a row below it is the scroll bar's track over most of its width.
struct Screen {
  bool frame = false, trace1 = false, trace2 = false, track = false;
};

Screen ReadScreen(const std::string& dump) {
  Screen s;
  int width = 0, height = 0;
  if (!kstv::testing::XwdSize(dump, &width, &height)) return s;
  unsigned rgb = 0;
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < std::min(height, 700); ++y)
    for (int x = 0; x < std::min(width, 900); ++x)
      if (kstv::testing::XwdPixel(dump, x, y, &rgb) && rgb == 0xAAAAAA) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  s.frame = right - left > 400 && bottom - top > 300;
  if (!s.frame) return s;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (kstv::testing::XwdPixel(dump, x, y, &rgb)) {
        s.trace1 = s.trace1 || rgb == kTrace1;
        s.trace2 = s.trace2 || rgb == kTrace2;
      }
  for (int y = bottom + 1; y < std::min(height, bottom + 120) && !s.track; ++y) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += kstv::testing::XwdPixel(dump, x, y, &rgb) && rgb == kBarTrack;
    s.track = n > (right - left) * 8 / 10;
  }
  return s;
}

TEST_F(WaveViewFiles, TheScreenShowsBothTracesAndTheScrollBarAfterAZoom) {
  kstv::testing::VirtualDisplay x;
  std::string xwd;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "1024x768x24", &xwd));
  if (IsSkipped()) return;
  dir_.write("zoom.txt", "area 2e-4 -1 6e-4 2\n");
  kstv::testing::ChildProcesses children;
  ASSERT_GT(children.Spawn({KSTV_WAVE, "view", DataFile(), "-t", "V(out)", "-s", dir_.host("zoom.txt"), "--screen"}),
            0);
  Screen s;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(s.trace1 && s.trace2 && s.track) && std::chrono::steady_clock::now() < until) {
    std::string dump;
    ASSERT_EQ(RunCapture({xwd, "-root", "-silent", "-display", x.name()}, &dump), 0);
    s = ReadScreen(dump);
    if (!(s.trace1 && s.trace2 && s.track)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  children.EndAll();
  unsetenv("DISPLAY");
  EXPECT_TRUE(s.frame) << "the plot did not reach the screen";
  EXPECT_TRUE(s.trace1);
  EXPECT_TRUE(s.trace2);
  EXPECT_TRUE(s.track) << "no horizontal scroll bar on the screen";
}

}  // namespace wave_view_files_test
}  // namespace
