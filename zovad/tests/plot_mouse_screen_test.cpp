// The viewer's plot under the real pointer and keys, on a virtual X display
// with a window manager: the simulator's sine over a divider
// (tests/circuits/sine_divider.cir, V(out) = 2.5 V sin(2 pi 1 kHz t) from
// 0 to 1 ms), opened by build/bin/zovad with V(out) added, driven by
// xdotool. The read-out is read back from the file the program writes with
// Ctrl+Alt+Shift+F12 (Print Cursor Text).
//
// Where the expected values come from:
// - pixel to x: the plot frame found on the screenshot (its grey dashed
//   lines: the x axis line is the grey row with most pixels, its first and
//   last grey pixel the ends of the x axis) spans the x axis, whose range
//   is the run's time span, the first and last time of the data file;
//   world(p) = t0 + (p - left) (t1 - t0) / (right - left);
// - values: check_trace_at.py reads the data file with the independent
//   reader datread.py and interpolates V(out) linearly between the two
//   rows around an x (the trace is drawn as straight lines between rows);
// - a key moves a cursor by one device unit along the trace (where the
//   trace is flat enough, one pixel in x), End to the last sample;
// - View Area zooms the x axis to the world values of the band's two
//   x pixels on the axis before the zoom; Home and End then put cursor 1 at
//   the new axis's ends.
// The read-out writes values with five significant digits and a scale
// letter, which the tolerances allow for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/virtual_screen.h"

namespace {
namespace plot_mouse_screen_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;
using kstv::testing::RunCapture;

constexpr unsigned kFrameGrey = 0xAAAAAA, kTraceGreen = 0x55FF55;

struct Frame {
  int left = -1, right = -1, top = -1, bottom = -1;
  bool found() const { return right - left > 200 && bottom - top > 100; }
};

// The plot frame of the screen, once the trace is drawn: its edges are
// grey dashed lines. The grey rows with most pixels in the lower and the
// upper half of the grey's extent are the x axis line and the top edge;
// the first and last column that is grey over a quarter of the height
// between them are the left and right edges, the ends of the x axis (the
// axis labels beside and below are grey too, but only a few pixels high).
Frame FindFrame(const std::string& dump) {
  int width = 0, height = 0;
  Frame f;
  if (!kstv::testing::XwdSize(dump, &width, &height)) return f;
  std::vector<int> rows(height, 0);
  int green = 0, top = height, bottom = -1;
  unsigned rgb = 0;
  auto grey = [&](int x, int y) { return kstv::testing::XwdPixel(dump, x, y, &rgb) && rgb == kFrameGrey; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (kstv::testing::XwdPixel(dump, x, y, &rgb)) {
        if (rgb == kFrameGrey) ++rows[y], top = std::min(top, y), bottom = std::max(bottom, y);
        green += rgb == kTraceGreen;
      }
  if (green < 100 || bottom < 0) return f;
  const int middle = (top + bottom) / 2;
  f.top = static_cast<int>(std::max_element(rows.begin() + top, rows.begin() + middle) - rows.begin());
  f.bottom = static_cast<int>(std::max_element(rows.begin() + middle, rows.begin() + bottom + 1) - rows.begin());
  for (int x = 0; x < width; ++x) {
    int n = 0;
    for (int y = f.top; y <= f.bottom; ++y) n += grey(x, y);
    if (n * 4 > f.bottom - f.top) {
      if (f.left < 0) f.left = x;
      f.right = x;
    }
  }
  return f;
}

// Whether the status bar shows a text: black pixels in the rows of the
// bar's grey among the last 20 rows of the window (the lowest rows that
// are not the screen's black below it; a scroll bar above the status bar
// has black arrows, but lies higher).
bool StatusShowsText(const std::string& dump, const Frame& f) {
  int width = 0, height = 0;
  if (!kstv::testing::XwdSize(dump, &width, &height)) return false;
  const int left = std::max(0, f.left - 80), right = std::min(width - 1, f.right);
  unsigned rgb = 0;
  auto count = [&](int y, unsigned colour) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += kstv::testing::XwdPixel(dump, x, y, &rgb) && rgb == colour;
    return n;
  };
  int last = height - 1;
  while (last > f.bottom && count(last, 0) > (right - left) * 9 / 10) --last;
  int ink = 0;
  for (int y = last; y > last - 20 && y > f.bottom; --y)
    if (count(y, 0xC0C0C0) * 10 > (right - left) * 6) ink += count(y, 0);
  return ink > 20;
}

// A read-out number: digits with a scale letter.
double ReadoutNumber(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  const struct {
    char letter;
    double scale;
  } letters[] = {{'f', 1e-15}, {'p', 1e-12}, {'n', 1e-9}, {'u', 1e-6}, {'m', 1e-3},
                 {'k', 1e3},   {'M', 1e6},   {'G', 1e9},  {'T', 1e12}};
  double scale = 1;
  for (const auto& l : letters)
    if (!text.empty() && text.back() == l.letter) scale = l.scale, text.pop_back();
  return std::strtod(text.c_str(), nullptr) * scale;
}

struct Readout {
  double x1 = NAN, y1 = NAN;
  std::string text;
};

class PlotMouseScreen : public simulatedfiles::SimulatedSuite<PlotMouseScreen> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/sine_divider.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    xdotool_ = kstv::testing::FindTool("xdotool");
  }
  void TearDown() override {
    children_.EndAll();
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  std::string Shot(const std::string& label) { return kstv::testing::ScreenshotForFailure(xwd_, x_, label); }
  bool X(std::vector<std::string> words) {
    words.insert(words.begin(), xdotool_);
    std::string out;
    return RunCapture(words, &out) == 0;
  }
  bool WindowShown(const std::string& title) {
    std::string ids;
    return RunCapture({xdotool_, "search", "--onlyvisible", "--name", title}, &ids) == 0 && !ids.empty();
  }
  // What check_trace_at.py says of V(out): the span line and one value
  // per x.
  std::vector<double> Trace(const std::vector<double>& xs, double span[4]) {
    std::vector<std::string> argv{"/usr/bin/python3", KSTV_CHECK_TRACE_AT, KSTV_DATREAD, files_->host("work/sine_divider.dat"),
                                  "V(out)"};
    for (double v : xs) {
      char t[40];
      std::snprintf(t, sizeof t, "%.17g", v);
      argv.push_back(t);
    }
    std::string out;
    EXPECT_EQ(RunCapture(argv, &out), 0) << out;
    std::istringstream in(out);
    std::string word;
    std::vector<double> values;
    in >> word >> span[0] >> span[1] >> span[2] >> span[3];
    double at = 0, value = 0;
    while (in >> word >> at >> value) values.push_back(value);
    EXPECT_EQ(values.size(), xs.size()) << out;
    values.resize(xs.size(), NAN);
    return values;
  }
  // A click into the plot's window where nothing is (below the plot, left
  // of its x axis and its legend): it gives the plot the focus back after
  // a question (a click into a plot that has not the focus only brings it
  // forward) and does nothing else.
  void Refocus(const Frame& f) {
    EXPECT_TRUE(X({"mousemove", std::to_string(f.left - 45), std::to_string(f.bottom + 25)}));
    EXPECT_TRUE(X({"click", "1"}));
  }
  // Keys for the plot, then what shows they arrived. Keys that come while
  // the focus is still on its way back from a closed question are lost
  // (each of them), and shown does not come true: then the plot is given
  // the focus and the keys again, a few times.
  bool KeysUntil(const Frame& f, const std::vector<std::string>& keys, const std::function<bool()>& shown) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      Refocus(f);
      for (const std::string& k : keys) EXPECT_TRUE(X({"key", k}));
      if (td::WaitUntil(shown, 4000)) return true;
    }
    return false;
  }
  // The read-out as the program writes it after key (none when empty):
  // Ctrl+Alt+Shift+F12, the file named in its question.
  Readout Read(const std::string& name, const Frame& f, const std::string& key = "") {
    Readout r;
    std::vector<std::string> keys{"ctrl+alt+shift+F12"};
    if (!key.empty()) keys.insert(keys.begin(), key);
    if (!KeysUntil(f, keys, [&] { return WindowShown("^Print Cursor Text$"); })) {
      ADD_FAILURE() << "no Print Cursor Text question for " << name << "\n" << Shot("question-" + name);
      return r;
    }
    EXPECT_TRUE(X({"type", "--delay", "30", name}));
    EXPECT_TRUE(X({"key", "Return"}));
    const std::string path = dir_.host("work/" + name);
    std::vector<std::string> lines;
    if (!td::WaitUntil(
            [&] {
              lines = kstv::testing::ReadLines(path);
              return lines.size() >= 3;
            },
            20000)) {
      ADD_FAILURE() << "the read-out was not written to " << name << "\n" << Shot("file-" + name);
      return r;
    }
    EXPECT_TRUE(td::WaitUntil([&] { return !WindowShown("^Print Cursor Text$"); }, 20000))
        << "the question stayed after " << name << "\n" << Shot("closed-" + name);
    r.text = lines[0];
    const std::size_t eq = lines[0].find('='), comma = lines[0].find(',');
    EXPECT_EQ(lines[0].rfind("A1", 0), 0u) << lines[0];
    if (eq == std::string::npos || comma == std::string::npos) {
      ADD_FAILURE() << "no \"A1 = x, y\" line: " << lines[0];
      return r;
    }
    r.x1 = ReadoutNumber(lines[0].substr(eq + 1, comma - eq - 1));
    r.y1 = ReadoutNumber(lines[0].substr(comma + 1));
    return r;
  }
  // A dump of the screen once its plot frame has a trace in it and, when
  // changed is given, differs from it there.
  Frame AwaitFrame(const std::string& before, std::string* dump) {
    Frame f;
    td::WaitUntil(
        [&] {
          if (!kstv::testing::DumpScreen(xwd_, x_, dump)) return false;
          f = FindFrame(*dump);
          return f.found() && (before.empty() || *dump != before);
        },
        30000);
    return f;
  }

  kstv::testing::VirtualDisplay x_;
  std::string xwd_, xdotool_;
  kstv::testing::ChildProcesses children_;
};

// Within the read-out's five digits.
void ExpectReads(double read, double expected, double slack, const std::string& what) {
  EXPECT_NEAR(read, expected, slack + 1e-4 * std::fabs(expected) + 1e-15) << what;
}

TEST_F(PlotMouseScreen, ClicksKeysAndAnAreaDragPlaceTheCursorAndZoomWhereThePointerWas) {
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x_, "1024x768x24", &xwd_));
  if (IsSkipped()) return;
  KSTV_REQUIRE_TOOL(!xdotool_.empty(), "xdotool");
  KSTV_START_WINDOW_MANAGER(x_);
  dir_.write("work/open.cmd",
             "file open\n" + files_->win("work/sine_divider.dat") + "\nOK\nTrace Add\nV(out)\nOK\n");
  setenv("KSTV_DISPLAY", "sdl", 1);
  ASSERT_GT(children_.Spawn({kstv::testing::BinaryDir() + "/bin/zovad", "-c", "open"}), 0);
  setenv("KSTV_DISPLAY", "headless", 1);
  std::string dump;
  const Frame f = AwaitFrame("", &dump);
  ASSERT_TRUE(f.found()) << "the plot of V(out) did not reach the screen\n" << Shot("start");
  double span[4];
  Trace({}, span);
  const double t0 = span[0], t1 = span[1];
  const double perPixel = (t1 - t0) / (f.right - f.left);
  auto world = [&](int px) { return t0 + (px - f.left) * perPixel; };
  const int midY = (f.top + f.bottom) / 2;

  // The cursors on; a click at a fifth of the axis (where the sine is flat
  // enough that one device unit along it is one pixel in x).
  ASSERT_TRUE(X({"mousemove", "--sync", std::to_string(f.left + 10), std::to_string(midY)}));
  ASSERT_TRUE(X({"key", "ctrl+shift+c"}));
  ASSERT_TRUE(td::WaitUntil([&] { return WindowShown("^Zovad Cursor$"); }, 20000))
      << "no cursor read-out\n" << Shot("cursors");
  const int click = f.left + (f.right - f.left) / 5;
  ASSERT_TRUE(X({"mousemove", "--sync", std::to_string(click), std::to_string(midY)}));
  ASSERT_TRUE(X({"click", "1"}));
  const Readout clicked = Read("clicked.cur", f);
  ExpectReads(clicked.x1, world(click), perPixel / 2, "A1's x after the click: " + clicked.text);
  ExpectReads(clicked.y1, Trace({clicked.x1}, span)[0], 0, "A1's value after the click: " + clicked.text);

  // Right: one pixel on along the trace; End: the last sample.
  const Readout right = Read("right.cur", f, "Right");
  ExpectReads(right.x1 - clicked.x1, perPixel, perPixel / 10, "A1 moved by Right: " + right.text);
  ExpectReads(right.y1, Trace({right.x1}, span)[0], 0, "A1's value after Right: " + right.text);
  const Readout end = Read("end.cur", f, "End");
  ExpectReads(end.x1, t1, 0, "A1's x after End: " + end.text);
  ExpectReads(end.y1, span[3], 0, "A1's value after End: " + end.text);

  // The cursor read-out, a window the viewer owns, stays above it and
  // covers the plot frame's corner: the user moves it aside.
  ASSERT_TRUE(X({"search", "--name", "^Zovad Cursor$", "windowmove", "--sync", "%@", "660", "500"}))
      << "the cursor read-out could not be moved aside\n" << Shot("readout");
  // View Area and a drag from 30 % to 60 % of the axis: the x axis shows
  // that range afterwards, which Home and End read at its ends.
  const int from = f.left + (f.right - f.left) * 3 / 10, to = f.left + (f.right - f.left) * 6 / 10;
  const int fromY = f.top + (f.bottom - f.top) / 4, toY = f.top + (f.bottom - f.top) * 3 / 4;
  // The tool is on when its prompt shows on the status bar.
  ASSERT_TRUE(KeysUntil(f, {"ctrl+a"}, [&] {
    std::string now;
    return kstv::testing::DumpScreen(xwd_, x_, &now) && StatusShowsText(now, f);
  })) << "View Area did not start\n" << Shot("area");
  ASSERT_TRUE(X({"mousemove", "--sync", std::to_string(from), std::to_string(fromY)}));
  ASSERT_TRUE(X({"mousedown", "1"}));
  ASSERT_TRUE(X({"mousemove", "--sync", std::to_string(to), std::to_string(toY)}));
  ASSERT_TRUE(X({"mouseup", "1"}));
  // Released: the prompt goes, the window is drawn again and then stays.
  std::string zoomed, previous;
  Frame z;
  td::WaitUntil(
      [&] {
        previous = zoomed;
        if (!kstv::testing::DumpScreen(xwd_, x_, &zoomed) || StatusShowsText(zoomed, f)) return false;
        z = FindFrame(zoomed);
        return z.found() && zoomed == previous;
      },
      30000);
  ASSERT_TRUE(z.found()) << "the zoomed plot did not reach the screen\n" << Shot("zoomed");
  const double zoomPixel = (world(to) - world(from)) / (z.right - z.left);
  const Readout home = Read("home.cur", z, "Home");
  ExpectReads(home.x1, world(from), zoomPixel, "the zoomed axis's start (Home): " + home.text);
  const Readout last = Read("last.cur", z, "End");
  ExpectReads(last.x1, world(to), zoomPixel, "the zoomed axis's end (End): " + last.text);
  if (HasFailure()) ADD_FAILURE() << Shot("end");
}

}  // namespace plot_mouse_screen_test
}  // namespace
