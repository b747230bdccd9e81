// The advanced part browser of the program on a virtual X display: drevna
// over examples/designs/layout.sch with examples/libraries/layout.slb,
// set up for the advanced form, opens the browser from the keyboard
// (Alt+D, G: Draw > Get New Part...); the browser on the screen (its list,
// the name and description of the first part, the preview of its symbol)
// is pixel for pixel the window the program draws headless on the same
// files (xwd against the test driver's capture).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/shell/part_browser.h"

namespace {
namespace drevna_part_browser_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::ChooseFromMenu;
using kstv::on_display::ShowsAsCaptured;

constexpr const char* kBrowserTitle = "Part Browser Advanced";

TEST(DrevnaOnScreen, TheAdvancedPartBrowserShowsAsItIsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  // The program's section asks for the advanced form in both runs.
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\npartBrowserAdvanced=ON\n",
                                     {"designs/layout.sch", "libraries/layout.slb", "libraries/layout.plb"});
  const std::string design = dir.win("work/designs/layout.sch");

  // Headless: the browser the menu command opens, as it is drawn.
  const int advanced = g_partBrowserAdvanced.m_value;
  Capture want;
  std::string frameTitle;
  std::size_t browsers = 0;
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({design}, &started);
    ASSERT_TRUE(started);
    frameTitle = drevna_program::FrameTitle(app);
    if (td::PickMenuItem(app->mainFrame->m_hWnd, "&Draw/&Get New Part...")) {
      td::RunUntilIdle();
      const std::vector<HWND> found = td::FindWindows(nullptr, kBrowserTitle);
      browsers = found.size();
      if (!found.empty()) want = CaptureWindow(found.back());
    }
    drevna_program::StopProgram(app);
  }
  g_partBrowserAdvanced.m_value = advanced;
  ASSERT_EQ(browsers, 1u) << "no \"" << kBrowserTitle << "\" headless";
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  // Caption, face, list, fields and the symbol's ink in the preview.
  const std::set<unsigned> colours(want.pixels.begin(), want.pixels.end());
  EXPECT_GE(colours.size(), 4u) << "the browser is drawn";
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {design}), 0);
  ASSERT_TRUE(td::WaitUntil([&] { return kstv::on_display::FindXWindow(xdotool, frameTitle) != 0; }, 60000))
      << "no frame \"" << frameTitle << "\" on the screen";
  unsigned long browser = ChooseFromMenu(xdotool, frameTitle, "alt+d", "g", kBrowserTitle);
  ASSERT_NE(browser, 0u) << "no window \"" << kBrowserTitle << "\" after Alt+D, G";
  // The window first found may be one the program made while it opened the
  // browser and has replaced since: the browser is looked up again until
  // its place on the screen is known.
  int left = 0, top = 0;
  browser = kstv::on_display::PlacedXWindow(xdotool, kBrowserTitle, &left, &top, 30000);
  ASSERT_NE(browser, 0u) << "the browser's place on the screen is not known";
  std::string dump, problem;
  EXPECT_TRUE(ShowsAsCaptured(xdotool, xwd, x, browser, want, &dump, &left, &top, &problem)) << problem;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

// On the screen with a window manager, the browser opened from the keyboard
// (Alt+D, G) closes at a real Escape key typed into it.
TEST(DrevnaOnScreen, EscapeTypedIntoThePartBrowserClosesIt) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\n",
                                     {"designs/layout.sch", "libraries/layout.slb", "libraries/layout.plb"});
  const std::string design = dir.win("work/designs/layout.sch");
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  KSTV_START_WINDOW_MANAGER(x);
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {design}), 0);
  const std::string frameTitle = "Kestrava Tornvik - [layout.sch]";
  ASSERT_NE(kstv::on_display::AwaitXWindow(xdotool, frameTitle), 0u)
      << "the frame did not reach the screen; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-frame");
  const char* title = "Part Browser Basic";
  const unsigned long browser = ChooseFromMenu(xdotool, frameTitle, "alt+d", "g", title);
  ASSERT_NE(browser, 0u) << "no \"" << title << "\" after Alt+D, G; "
                         << kstv::testing::ScreenshotForFailure(xwd, x, "no-browser");
  int left = 0, top = 0;
  const unsigned long placed = kstv::on_display::PlacedXWindow(xdotool, title, &left, &top, 30000);
  ASSERT_NE(placed, 0u) << kstv::testing::ScreenshotForFailure(xwd, x, "browser-not-placed");
  kstv::on_display::PressKeys(xdotool, placed, {"Escape"});
  EXPECT_TRUE(td::WaitUntil([&] { return kstv::on_display::FindXWindow(xdotool, title) == 0; }, 30000))
      << "the browser stayed open after Escape; " << kstv::testing::ScreenshotForFailure(xwd, x, "browser-after-escape");
  EXPECT_NE(kstv::on_display::FindXWindow(xdotool, frameTitle), 0u) << "the editor is still running";
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_part_browser_screen_test
}  // namespace
