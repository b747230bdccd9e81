// kstv-wave, the plot engine on the command line, run as a program: a sine
// table rendered to PNG and read back by Python's imaging library, the
// same plot on a virtual X display read back from a screenshot, and the
// refusals of bad input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "zovad/tests/virtual_screen.h"

namespace {
namespace wave_tool_test {

using kstv::testing::RunCapture;
using kstv::testing::TestDir;

// Colours of the default screen colour table: BLACK, WHITE (a grey) and
// BRIGHTGREEN, as the named-colour table defines them.
constexpr unsigned kBackground = 0x000000, kFrame = 0xAAAAAA, kTrace1 = 0x55FF55;

// Two periods of a sine of amplitude 0.9 (the plot's nice range -1..1
// keeps the traces off the frame) and a cosine of 0.4.
std::string SineTable() {
  std::ostringstream t;
  t << "time v(out) v(in)\n";
  for (int i = 0; i <= 400; ++i) {
    double x = i * 5e-6;
    t << x << ' ' << 0.9 * std::sin(2 * M_PI * 1e3 * x) << ' ' << 0.4 * std::cos(2 * M_PI * 1e3 * x) << '\n';
  }
  return t.str();
}

class WaveTool : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
  }
  int Run(std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin(), KSTV_WAVE);
    std::string ignored;
    return RunCapture(args, out ? out : &ignored);
  }
  TestDir dir;
};

// Checks a plot image with Python's imaging library: the background is the
// most common colour; the two rows and the two columns richest in frame
// colour are the frame. A frame line is drawn in dashes from its low end
// (the left, the bottom): every frame-coloured pixel must fall on a dash,
// so a grid dot on the frame shows up in a gap (pixels of the traces,
// which end on the frame, are neither). Every trace pixel between the frame
// rows lies within the frame columns (the x axis's device range).
constexpr char kCheckPlot[] = R"PY(
import sys
from collections import Counter
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
w, h = im.size
px = im.load()
bg, frame, trace = (0, 0, 0), (170, 170, 170), (85, 255, 85)
counts = Counter(px[x, y] for y in range(h) for x in range(w))
assert counts.most_common(1)[0][0] == bg, 'background is not black'
rows = sorted(range(h), key=lambda y: -sum(px[x, y] == frame for x in range(w)))[:2]
cols = sorted(range(w), key=lambda x: -sum(px[x, y] == frame for y in range(h)))[:2]
top, bottom = sorted(rows)
left, right = sorted(cols)
assert right - left > w // 2 and bottom - top > h // 2, 'no frame found'
def dashed(line, name):
    runs, last, n = [], None, 0
    for c in line:
        v = 'f' if c == frame else ('b' if c == bg else 'o')
        if v == last:
            n += 1
        else:
            if last is not None:
                runs.append((last, n))
            last, n = v, 1
    runs.append((last, n))
    dash = Counter(n for v, n in runs if v == 'f').most_common(1)[0][0]
    gap = Counter(n for v, n in runs if v == 'b').most_common(1)[0][0]
    period = dash + gap
    assert dash > gap > 0, '%s: no dashed line (dash %d, gap %d)' % (name, dash, gap)
    last_piece = len(line) - period - 1  # the last piece runs to the end
    for i, c in enumerate(line[:last_piece]):
        on_dash = i % period < dash
        assert not (c == frame and not on_dash), '%s: frame colour in a gap at %d' % (name, i)
        assert not (c == bg and on_dash), '%s: a dash broken at %d' % (name, i)
dashed([px[x, bottom] for x in range(left, right + 1)], 'bottom')
dashed([px[x, top] for x in range(left, right + 1)], 'top')
dashed([px[right, y] for y in range(bottom, top - 1, -1)], 'right')
dashed([px[left, y] for y in range(bottom, top - 1, -1)], 'left')
green = [(x, y) for y in range(top + 1, bottom) for x in range(w) if px[x, y] == trace]
assert len(green) > 300, 'too few trace pixels: %d' % len(green)
outside = [p for p in green if p[0] < left or p[0] > right]
assert not outside, 'trace pixels outside the x axis: %s' % outside[:5]
print(left, right, top, bottom, len(green))
)PY";

TEST_F(WaveTool, RendersASineTableToPng) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  dir.write("work/sine.txt", SineTable());
  ASSERT_EQ(Run({"render", dir.host("work/sine.txt"), "-o", dir.host("work/plot.png")}), 0);
  ASSERT_TRUE(dir.exists("work/plot.png"));
  dir.write("work/check.py", kCheckPlot);
  std::string out;
  EXPECT_EQ(RunCapture({"/usr/bin/python3", dir.host("work/check.py"), dir.host("work/plot.png")}, &out), 0)
      << out;
  // The frame spans most of the 800 x 600 window.
  int left = 0, right = 0, top = 0, bottom = 0, green = 0;
  std::istringstream(out) >> left >> right >> top >> bottom >> green;
  EXPECT_GT(right - left, 600);
  EXPECT_GT(bottom - top, 400);

  // The same table on logarithmic axes is refused where values are not
  // above 0, and drawn where they are.
  EXPECT_EQ(Run({"render", dir.host("work/sine.txt"), "-o", dir.host("work/log.png"), "--logy"}), 1);
  EXPECT_FALSE(dir.exists("work/log.png"));
  dir.write("work/exp.txt", "f gain\n10 1\n100 3\n1000 30\n10000 200\n");
  EXPECT_EQ(Run({"render", dir.host("work/exp.txt"), "-o", dir.host("work/log.png"), "--logx", "--logy"}), 0);
  EXPECT_TRUE(dir.exists("work/log.png"));
}

TEST_F(WaveTool, BadInputIsRefusedWithAReason) {
  dir.write("work/words.txt", "x y\n1 2\n3 x4\n");
  dir.write("work/ragged.txt", "1 2\n3 4 5\n");
  dir.write("work/one.txt", "1\n2\n");
  dir.write("work/names.txt", "a b c\n1 2\n");
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"render", dir.host("work/missing.txt"), "-o", dir.host("work/a.png")}, 2},
      {{"render", dir.host("work/words.txt"), "-o", dir.host("work/a.png")}, 1},
      {{"render", dir.host("work/ragged.txt"), "-o", dir.host("work/a.png")}, 1},
      {{"render", dir.host("work/one.txt"), "-o", dir.host("work/a.png")}, 1},
      {{"render", dir.host("work/names.txt"), "-o", dir.host("work/a.png")}, 1},
      {{"render", dir.host("work/words.txt")}, 1},  // no output named
      {{"draw", dir.host("work/words.txt"), "-o", dir.host("work/a.png")}, 1},
      {{}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_FALSE(dir.exists("work/a.png"));
  }
  dir.write("work/bad.png.d/x", "");  // a PNG path that is a directory cannot be written
  dir.write("work/ok.txt", "0 1\n1 2\n");
  EXPECT_EQ(Run({"render", dir.host("work/ok.txt"), "-o", dir.host("work/bad.png.d")}), 2);
}

// The plot in a real window: on a virtual X display, a screenshot shows the
// trace colour inside the frame.
TEST_F(WaveTool, ShowsThePlotOnAScreen) {
  kstv::testing::VirtualDisplay x;
  std::string xwd;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "1024x768x24", &xwd));
  if (IsSkipped()) return;
  dir.write("work/sine.txt", SineTable());
  kstv::testing::ChildProcesses children;
  ASSERT_GT(children.Spawn({KSTV_WAVE, "render", dir.host("work/sine.txt"), "--screen"}), 0);

  // The window stands at (0, 0) of the screen (no window manager runs).
  bool seen = false;
  int inside = 0;
  std::string problem = "no screenshot was taken";
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!seen && std::chrono::steady_clock::now() < until) {
    std::string dump;
    if (!kstv::testing::DumpScreen(xwd, x, &dump)) {
      problem = "xwd failed";
      break;
    }
    int width = 0, height = 0;
    if (!kstv::testing::XwdSize(dump, &width, &height)) {
      problem = "unreadable screen dump";
      break;
    }
    // The frame box: the extent of the frame colour in the window's area.
    int left = width, right = -1, top = height, bottom = -1;
    unsigned rgb = 0;
    for (int y = 0; y < 600 && y < height; ++y)
      for (int xx = 0; xx < 800 && xx < width; ++xx)
        if (kstv::testing::XwdPixel(dump, xx, y, &rgb) && rgb == kFrame) {
          left = std::min(left, xx);
          right = std::max(right, xx);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    inside = 0;
    for (int y = top + 1; y < bottom; ++y)
      for (int xx = left + 1; xx < right; ++xx)
        if (kstv::testing::XwdPixel(dump, xx, y, &rgb) && rgb == kTrace1) ++inside;
    unsigned corner = 0;
    kstv::testing::XwdPixel(dump, 900, 700, &corner);  // beyond the window: the root
    seen = inside > 300 && right - left > 600 && corner == kBackground;
    if (!seen) {
      problem = "the trace did not reach the screen (" + std::to_string(inside) + " pixels)";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  EXPECT_TRUE(seen) << problem;
  children.EndAll();
  unsetenv("DISPLAY");
}

}  // namespace wave_tool_test
}  // namespace
