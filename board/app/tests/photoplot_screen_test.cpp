// File, Photoplot, Plot on a virtual X display: the menu chosen with
// xdotool's keys (Alt+F, H, P), the job dialog and both boxes (the missing
// D codes, then "Apertures automatically generated") answered with Return.
// The board window shows on the screen pixel for pixel as the headless
// program shows it before the plot and after it (the plot leaves the
// layers as it found them), and both films are written beside the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/app/main_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/view/pcb_view.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace photoplot_screen_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;
using namespace trazelon_program;

constexpr char kJobDialogTitle[] = "Photoplot";
// The program's boxes carry its name.
constexpr char kBoxTitle[] = "Trazelon";

bool SamePixels(const od::Capture& a, const od::Capture& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST(TrazelonOnScreen, PlotThroughTheMenuLeavesTheWindowAsHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDesktop(dir);
  dir.write("work/cam-demo.tza", ExampleBoardText("cam-demo.tza"));
  const std::string board = dir.host("work/cam-demo.tza");
  const std::vector<std::string> outputs{"work/cam-demo.glg", "work/cam-demo.g01", "work/cam-demo.g02"};

  // Headless: the window before and after the same plot.
  od::Capture before, after;
  RECT frameRect{}, viewRect{};
  std::string title;
  {
    od::HeadlessScreenAsDisplay screen;
    bool started = false;
    PCBApp* app = StartProgram({board}, &started);
    ASSERT_TRUE(started);
    td::RunUntilIdle();
    PCBView* view = GetActiveBoardView();
    ASSERT_NE(view, nullptr);
    before = od::CaptureWindow(view->m_hWnd);
    td::QueueDialogScript([](HWND hwnd) { PostMessage(hwnd, WM_COMMAND, IDOK, 0); });
    td::QueueMessageBoxAnswer(1);
    ASSERT_TRUE(td::PickMenuItem(app->MainFrame()->m_hWnd, "&File/P&hotoplot/&Plot..."));
    td::RunUntilIdle();
    for (const std::string& file : outputs) EXPECT_TRUE(dir.exists(file)) << file;
    after = od::CaptureWindow(view->m_hWnd);
    GetWindowRect(app->MainFrame()->m_hWnd, &frameRect);
    GetWindowRect(view->m_hWnd, &viewRect);
    char text[256] = "";
    ::GetWindowText(app->MainFrame()->m_hWnd, text, sizeof text);
    title = text;
    StopProgram(app);
  }
  ASSERT_GT(before.width, 200);
  ASSERT_GT(before.height, 200);
  EXPECT_TRUE(SamePixels(before, after)) << "the plot changed the headless window";
  for (const std::string& file : outputs) std::filesystem::remove(dir.host(file));
  DesktopReset();

  // The same plot through the menu on the screen.
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnProgramOnDisplay(programs, x, "trazelon", {board}), 0);
  const unsigned long frame = od::AwaitXWindow(xdotool, title);
  ASSERT_NE(frame, 0u) << "no frame \"" << title << "\" on the screen";
  int left = 0, top = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return od::XWindowCorner(xdotool, frame, &left, &top); }, 30000));
  const int dx = viewRect.left - frameRect.left, dy = viewRect.top - frameRect.top;
  std::string dump, problem;
  EXPECT_TRUE(od::ShowsAsCaptured(xdotool, xwd, x, frame, before, &dump, &left, &top, &problem, dx, dy))
      << problem << "; " << kstv::testing::ScreenshotForFailure(xwd, x, "photoplot-before");

  const unsigned long dialog = od::ChooseFromMenu(xdotool, title, "alt+f", {"h", "p"}, kJobDialogTitle);
  ASSERT_NE(dialog, 0u) << "no \"" << kJobDialogTitle << "\" on the screen; "
                        << kstv::testing::ScreenshotForFailure(xwd, x, "photoplot-menu");
  od::PressKeys(xdotool, dialog, {"Return"});
  // The two boxes, each answered with its default button, until the last
  // film is in place (each wait bounded).
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        if (const unsigned long box = od::FindXWindow(xdotool, kBoxTitle)) od::PressKeys(xdotool, box, {"Return"});
        return dir.exists("work/cam-demo.g02") && od::FindXWindow(xdotool, kBoxTitle) == 0;
      },
      60000))
      << kstv::testing::ScreenshotForFailure(xwd, x, "photoplot-boxes");
  for (const std::string& file : outputs) EXPECT_TRUE(dir.exists(file)) << file;
  EXPECT_TRUE(od::ShowsAsCaptured(xdotool, xwd, x, frame, after, &dump, &left, &top, &problem, dx, dy))
      << problem << "; " << kstv::testing::ScreenshotForFailure(xwd, x, "photoplot-after");
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace photoplot_screen_test
}  // namespace
