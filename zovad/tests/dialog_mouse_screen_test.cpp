// The viewer program on a virtual X display with a window manager, driven
// by real X input, over the data file of tests/circuits/sine_10k.cir (the
// real simulator's): a click on an X Axis Settings radio button, which lies
// inside its group box, checks it (the button's pixels as the button class
// draws them); Add Traces opens with the caret in Trace Expression, so that
// typed "V(3)" and Enter add exactly that trace (the program's command log,
// -l, which records the dialog's expression and answer).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/testing/on_display.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace dialog_mouse_screen_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;
using kstv::on_display::ChooseFromMenu;
using kstv::on_display::FindXWindow;
using kstv::on_display::Output;

constexpr int kAutoRange = 101, kUserDefined = 102;

INT_PTR Quiet(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Where the X Axis Settings template lays a control: its rect relative to
// the dialog window's top-left corner, made headless from the same template.
RECT XAxisControl(int id) {
  RECT r{};
  InitStandardControls();
  HWND dlg = CreateDialog(nullptr, "DLGXAXIS", nullptr, Quiet);
  if (!dlg) return r;
  RECT d{};
  GetWindowRect(dlg, &d);
  GetWindowRect(GetDlgItem(dlg, id), &r);
  OffsetRect(&r, -d.left, -d.top);
  DestroyWindow(dlg);
  return r;
}

class DialogMouseScreen : public simulatedfiles::SimulatedSuite<DialogMouseScreen> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/sine_10k.cir"});
  }

 protected:
  void TearDown() override {
    children_.EndAll();
    unsetenv("DISPLAY");
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  kstv::testing::ChildProcesses children_;
};

TEST_F(DialogMouseScreen, RadioButtonsTakeClicksAndAddTracesTakesTypedExpressions) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  const RECT autoRange = XAxisControl(kAutoRange), userDefined = XAxisControl(kUserDefined);
  ASSERT_GT(userDefined.bottom - userDefined.top, 8);
  fs::create_directories(dir_.host("work"));
  fs::copy_file(files_->host("work/sine_10k.dat"), dir_.host("work/sine_10k.dat"));
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  KSTV_START_WINDOW_MANAGER(x);
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  // Names relative to the work folder the test runs in ("/..." would be
  // an option to the program).
  ASSERT_GT(children_.Spawn({kstv::testing::BinaryDir() + "/bin/zovad", "-l", "session.cmd", "sine_10k.dat"}), 0);
  setenv("KSTV_DISPLAY", "headless", 1);
  const std::string frameTitle = "Kestrava Zovad - [" + dir_.win("work/sine_10k.dat") + "]";
  ASSERT_NE(kstv::on_display::AwaitXWindow(xdotool, frameTitle), 0u)
      << "no frame \"" << frameTitle << "\"; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-frame");
  auto run = [&](std::vector<std::string> words) {
    words.insert(words.begin(), xdotool);
    Output(words);
  };

  // Plot > X Axis Settings; a click on "User Defined".
  ASSERT_NE(ChooseFromMenu(xdotool, frameTitle, "alt+p", "x", "X Axis Settings"), 0u)
      << "no \"X Axis Settings\"; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-x-axis");
  int left = 0, top = 0;
  ASSERT_NE(kstv::on_display::PlacedXWindow(xdotool, "X Axis Settings", &left, &top, 30000), 0u)
      << "X Axis Settings is not placed on the screen; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-place");
  // The button class draws a radio button's 13-pixel circle at its left,
  // centred down its height, filled with the window colour and, when
  // checked, a dot of the window text colour in its middle.
  const unsigned face = GetSysColor(COLOR_WINDOW), dot = GetSysColor(COLOR_WINDOWTEXT);
  auto rgb = [](COLORREF c) { return static_cast<unsigned>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
  auto centre = [&](const RECT& r) { return POINT{left + r.left + 6, top + (r.top + r.bottom - 13) / 2 + 6}; };
  auto showsChecked = [&](bool userChecked) {
    return td::WaitUntil(
        [&] {
          std::string dump;
          unsigned a = 0, u = 0;
          const POINT pa = centre(autoRange), pu = centre(userDefined);
          return kstv::testing::DumpScreen(xwd, x, &dump) && kstv::testing::XwdPixel(dump, pa.x, pa.y, &a) &&
                 kstv::testing::XwdPixel(dump, pu.x, pu.y, &u) && a == rgb(userChecked ? face : dot) &&
                 u == rgb(userChecked ? dot : face);
        },
        30000);
  };
  ASSERT_TRUE(showsChecked(false))
      << "Auto Range is not shown checked at first; " << kstv::testing::ScreenshotForFailure(xwd, x, "at-first");
  const POINT click{left + userDefined.left + 20, top + (userDefined.top + userDefined.bottom) / 2};
  run({"mousemove", std::to_string(click.x), std::to_string(click.y), "click", "1"});
  EXPECT_TRUE(showsChecked(true))
      << "the click did not check User Defined; " << kstv::testing::ScreenshotForFailure(xwd, x, "radio");
  run({"key", "Escape"});
  ASSERT_TRUE(td::WaitUntil([&] { return FindXWindow(xdotool, "X Axis Settings") == 0; }, 30000))
      << kstv::testing::ScreenshotForFailure(xwd, x, "x-axis-open");

  // Trace > Add; the typed expression and Enter.
  ASSERT_NE(ChooseFromMenu(xdotool, frameTitle, "alt+t", "a", "Add Traces"), 0u)
      << "no \"Add Traces\"; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-add-traces");
  run({"type", "--delay", "30", "V(3)"});
  run({"key", "Return"});
  ASSERT_TRUE(td::WaitUntil([&] { return FindXWindow(xdotool, "Add Traces") == 0; }, 30000))
      << "Add Traces stayed open after Enter; " << kstv::testing::ScreenshotForFailure(xwd, x, "add-traces-open");
  // File > Exit closes the log. It holds the command, then the dialog's
  // expression and its answer word, as the dialog records them.
  const unsigned long frame = FindXWindow(xdotool, frameTitle);
  kstv::on_display::PressKeys(xdotool, frame, {"alt+f"});
  ASSERT_TRUE(td::WaitUntil([] { return !td::FindWindows("#32768", nullptr).empty(); }, 30000))
      << "no File menu; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-menu");
  run({"key", "x"});
  ASSERT_TRUE(td::WaitUntil([&] { return FindXWindow(xdotool, frameTitle) == 0; }, 30000))
      << "the viewer did not exit; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-exit");
  std::string log;
  td::WaitUntil(
      [&] {
        log = dir_.read("work/session.cmd");
        return log.find("Trace Add\n") != std::string::npos;
      },
      30000);
  EXPECT_NE(log.find("Trace Add\nV(3)\nOK\n"), std::string::npos)
      << log << kstv::testing::ScreenshotForFailure(xwd, x, "log");
}

}  // namespace dialog_mouse_screen_test
}  // namespace
