// A label box drawn with the real pointer on a virtual X display: `kstv-wave
// view` shows the divider's V(out) with the box tool started by its script,
// xdotool moves the pointer and clicks the box's two corners inside the
// plot frame, and a screenshot shows the box outlined in the selection
// colour, its edges where the clicks were.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/virtual_screen.h"

namespace {
namespace label_box_screen_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;
using kstv::testing::XwdPixel;

// The default screen colours: the frame's grey, and the selection colour
// (label colour 2 is the colour table's third entry after the background,
// "trace_2", whose default name BRIGHTRED is 255, 85, 85).
constexpr unsigned kFrame = 0xAAAAAA, kSelection = 0xFF5555;

struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;
};

// The plot frame on the screen: the extent of the frame's grey.
Rect FindFrame(const std::string& dump) {
  Rect r{1 << 20, 1 << 20, -1, -1};
  int width = 0, height = 0;
  if (!kstv::testing::XwdSize(dump, &width, &height)) return Rect{};
  unsigned rgb = 0;
  for (int y = 0; y < std::min(height, 700); ++y)
    for (int x = 0; x < std::min(width, 900); ++x)
      if (XwdPixel(dump, x, y, &rgb) && rgb == kFrame) {
        r.left = std::min(r.left, x), r.right = std::max(r.right, x);
        r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
      }
  return r.right - r.left > 400 && r.bottom - r.top > 300 ? r : Rect{};
}

// The share (0..1) of an edge's pixels in the selection colour: a column
// x (or a row y) from a to b, the best of the lines within 2 pixels of it
// (the device's y runs upwards, the screen's down: a pixel either way).
double EdgeShare(const std::string& dump, bool vertical, int at, int a, int b) {
  double best = 0;
  for (int d = -2; d <= 2; ++d) {
    int hits = 0, all = 0;
    unsigned rgb = 0;
    for (int t = a; t <= b; ++t, ++all) {
      const int x = vertical ? at + d : t, y = vertical ? t : at + d;
      hits += XwdPixel(dump, x, y, &rgb) && rgb == kSelection;
    }
    best = std::max(best, all ? static_cast<double>(hits) / all : 0.0);
  }
  return best;
}

// The smallest share over the four edges of box b (corners left out).
double BoxShare(const std::string& dump, const Rect& b) {
  return std::min({EdgeShare(dump, true, b.left, b.top + 4, b.bottom - 4),
                   EdgeShare(dump, true, b.right, b.top + 4, b.bottom - 4),
                   EdgeShare(dump, false, b.top, b.left + 4, b.right - 4),
                   EdgeShare(dump, false, b.bottom, b.left + 4, b.right - 4)});
}

class LabelBoxScreen : public simulatedfiles::SimulatedSuite<LabelBoxScreen> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/temp_divider.cir"});
  }
};

TEST_F(LabelBoxScreen, ABoxDrawnWithThePointerShowsOutlinedInTheSelectionColour) {
  kstv::testing::VirtualDisplay x;
  std::string xwd;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "1024x768x24", &xwd));
  if (IsSkipped()) return;
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool");
  dir_.write("box.txt", "tool box\n");
  kstv::testing::ChildProcesses children;
  ASSERT_GT(children.Spawn({KSTV_WAVE, "view", files_->host("work/temp_divider.dat"), "-t", "V(out)", "-s",
                            dir_.host("box.txt"), "--screen"}),
            0);
  auto shot = [&](std::string* dump) {
    return RunCapture({xwd, "-root", "-silent", "-display", x.name()}, dump) == 0;
  };
  // The window on the screen: its frame, and the box's corners at a third
  // and two thirds of it.
  std::string dump;
  Rect frame;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (frame.right < 0 && std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(shot(&dump));
    frame = FindFrame(dump);
    if (frame.right < 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GE(frame.right, 0) << "the plot did not reach the screen";
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  const Rect box{frame.left + w / 3, frame.top + h / 3, frame.left + 2 * w / 3, frame.top + 2 * h / 3};
  EXPECT_LT(BoxShare(dump, box), 0.2) << "the box's place is outlined before the box is drawn";

  // The box tool fixes its first corner at one click and the label at the
  // second; the moves between stretch the rubber figure.
  auto pointer = [&](std::initializer_list<std::string> words) {
    std::vector<std::string> command{xdotool};
    command.insert(command.end(), words);
    std::string out;
    ASSERT_EQ(RunCapture(command, &out), 0) << out;
  };
  const std::string l = std::to_string(box.left), t = std::to_string(box.top);
  const std::string r = std::to_string(box.right), b = std::to_string(box.bottom);
  ASSERT_NO_FATAL_FAILURE(pointer({"mousemove", "--sync", l, t}));
  ASSERT_NO_FATAL_FAILURE(pointer({"click", "1"}));
  ASSERT_NO_FATAL_FAILURE(pointer({"mousemove", "--sync", std::to_string((box.left + box.right) / 2),
                                   std::to_string((box.top + box.bottom) / 2)}));
  ASSERT_NO_FATAL_FAILURE(pointer({"mousemove", "--sync", r, b}));
  ASSERT_NO_FATAL_FAILURE(pointer({"click", "1"}));

  double share = 0;
  until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (share < 0.9 && std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(shot(&dump));
    share = BoxShare(dump, box);
    if (share < 0.9) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  children.EndAll();
  unsetenv("DISPLAY");
  // The traces may cross an edge at a few pixels; the rest is the outline.
  EXPECT_GE(share, 0.9) << "no box outlined in the selection colour where the pointer drew it";
}

TEST_F(LabelBoxScreen, AToolWordNamesAFigureToolThatAsksNothing) {
  // The text and ellipse tools ask in a dialog first: no script word.
  for (const char* line : {"tool text\n", "tool box 3\n", "tool\n"}) {
    dir_.write("tool.txt", line);
    std::string out;
    EXPECT_EQ(RunCapture({KSTV_WAVE, "view", files_->host("work/temp_divider.dat"), "-t", "V(out)", "-s",
                          dir_.host("tool.txt")},
                         &out, true),
              1)
        << line;
    EXPECT_NE(out.find("tool.txt:1: needs box|line|arrow|circle"), std::string::npos) << out;
  }
}

}  // namespace label_box_screen_test
}  // namespace
