// The viewer's keys after its Add Traces dialog, on a virtual X display
// with a window manager, driven by real X input: zovad over the data file
// of examples/waveforms/rc_transient.cir (simulated by the real simulator)
// adds the trace V(2) through Insert (Trace > Add...), then Insert opens
// the dialog again and Ctrl+Del (Trace > Delete All) takes the trace off
// the plot, the frame never being given the keyboard again. The trace is
// seen on the screen as the coloured pixels it adds to the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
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
namespace keys_after_add_traces_screen_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

constexpr char kDialogTitle[] = "Add Traces";
// The Trace Expression field's middle, from the dialog's top-left corner
// (its place in the dialog's layout).
constexpr int kExpressionX = 150, kExpressionY = 352;

class ZovadKeysOnScreen : public simulatedfiles::SimulatedSuite<ZovadKeysOnScreen> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "examples/waveforms/rc_transient.cir"});
  }
};

std::string Output(const std::vector<std::string>& command) {
  std::string out;
  return kstv::testing::RunCapture(command, &out, false, 60000) == 0 ? out : "";
}

// The shown X window whose title matches the pattern, 0 when none is.
unsigned long Shown(const std::string& xdotool, const std::string& pattern) {
  std::istringstream ids(Output({xdotool, "search", "--onlyvisible", "--name", pattern}));
  unsigned long id = 0;
  ids >> id;
  return id;
}

// The window's place and size on the screen; false when not known.
bool Geometry(const std::string& xdotool, unsigned long id, int* x, int* y, int* w, int* h) {
  std::istringstream shell(Output({xdotool, "getwindowgeometry", "--shell", std::to_string(id)}));
  int found = 0;
  for (std::string line; std::getline(shell, line);) {
    if (line.rfind("X=", 0) == 0) *x = std::atoi(line.c_str() + 2), ++found;
    if (line.rfind("Y=", 0) == 0) *y = std::atoi(line.c_str() + 2), ++found;
    if (line.rfind("WIDTH=", 0) == 0) *w = std::atoi(line.c_str() + 6), ++found;
    if (line.rfind("HEIGHT=", 0) == 0) *h = std::atoi(line.c_str() + 7), ++found;
  }
  return found == 4;
}

// How many pixels of the screen's rect are coloured (not black, grey or
// white: their channels differ by more than 60); -1 when no dump was read.
int ColouredPixels(const std::string& xwd, const kstv::testing::VirtualDisplay& x, int left, int top, int width,
                   int height) {
  std::string dump;
  if (!kstv::testing::DumpScreen(xwd, x, &dump)) return -1;
  int n = 0;
  for (int py = top; py < top + height; ++py)
    for (int px = left; px < left + width; ++px) {
      unsigned rgb = 0;
      if (!kstv::testing::XwdPixel(dump, px, py, &rgb)) continue;
      const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
      if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++n;
    }
  return n;
}

TEST_F(ZovadKeysOnScreen, InsertAndCtrlDeleteWorkAfterAddTraces) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool");
  kstv::testing::VirtualDisplay x;
  std::string xwd, why;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "1024x768x24", &xwd));
  if (IsSkipped()) return;
  KSTV_START_WINDOW_MANAGER(x);
  auto shot = [&](const std::string& label) { return kstv::testing::ScreenshotForFailure(xwd, x, label); };
  kstv::testing::ChildProcesses children;
  setenv("KSTV_DISPLAY", "sdl", 1);
  ASSERT_GT(children.Spawn({kstv::testing::BinaryDir() + "/bin/zovad", files_->win("work/rc_transient.dat")}), 0);
  setenv("KSTV_DISPLAY", "headless", 1);
  unsigned long frame = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (frame = Shown(xdotool, "^Kestrava Zovad - \\[")) != 0; }, 60000))
      << "no viewer window on the screen; " << shot("frame");
  int fx = 0, fy = 0, fw = 0, fh = 0;
  ASSERT_TRUE(Geometry(xdotool, frame, &fx, &fy, &fw, &fh)) << shot("frame-place");
  // The plot without a trace: what the frame shows coloured anyway.
  int empty = -1;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        const int now = ColouredPixels(xwd, x, fx, fy, fw, fh);
        const bool steady = now >= 0 && now == empty;
        empty = now;
        return steady;
      },
      30000));
  auto keys = [&](const std::vector<std::string>& words) {
    std::vector<std::string> line{xdotool, "key", "--delay", "100"};
    line.insert(line.end(), words.begin(), words.end());
    Output(line);
  };
  auto dialogShown = [&] { return Shown(xdotool, std::string("^") + kDialogTitle + "$") != 0; };

  // Insert, the expression typed into its field, Return.
  Output({xdotool, "windowfocus", "--sync", std::to_string(frame)});
  keys({"Insert"});
  unsigned long dialog = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (dialog = Shown(xdotool, std::string("^") + kDialogTitle + "$")) != 0; },
                            30000))
      << "Insert opens no \"" << kDialogTitle << "\"; " << shot("insert");
  int dx = 0, dy = 0, dw = 0, dh = 0;
  ASSERT_TRUE(Geometry(xdotool, dialog, &dx, &dy, &dw, &dh)) << shot("dialog-place");
  Output({xdotool, "mousemove", std::to_string(dx + kExpressionX), std::to_string(dy + kExpressionY), "click", "1"});
  Output({xdotool, "type", "--delay", "50", "V(2)"});
  keys({"Return"});
  ASSERT_TRUE(td::WaitUntil([&] { return !dialogShown(); }, 30000))
      << "Return does not close \"" << kDialogTitle << "\"; " << shot("dialog-return");
  ASSERT_TRUE(td::WaitUntil([&] { return ColouredPixels(xwd, x, fx, fy, fw, fh) > empty + 100; }, 30000))
      << "no trace on the plot after V(2) was added; " << shot("trace");

  // After the dialog: Insert opens it again (Escape closes it) ...
  keys({"Insert"});
  ASSERT_TRUE(td::WaitUntil(dialogShown, 30000))
      << "Insert after Add Traces opens no \"" << kDialogTitle << "\"; " << shot("insert-again");
  keys({"Escape"});
  ASSERT_TRUE(td::WaitUntil([&] { return !dialogShown(); }, 30000))
      << "Escape does not close \"" << kDialogTitle << "\"; " << shot("dialog-escape");
  // ... and Ctrl+Del takes the trace off the plot.
  keys({"ctrl+Delete"});
  EXPECT_TRUE(td::WaitUntil([&] { return ColouredPixels(xwd, x, fx, fy, fw, fh) == empty; }, 30000))
      << "the trace stays after Ctrl+Del; " << shot("delete-all");
  children.EndAll();
  unsetenv("DISPLAY");
  DesktopReset();
}

}  // namespace keys_after_add_traces_screen_test
}  // namespace
