// The editor on a virtual X display with a window manager: started on a
// file at a line, its view shows on the screen pixel for pixel as the
// editor draws it headless with the same command line (the caret's line
// scrolled to the middle of the view in both).
#include <gtest/gtest.h>

#include <string>

#include "inkvaret/tests/editor_program.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/testing/on_display.h"

namespace {
namespace app_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;

TEST(EditorOnScreen, FileAtALineShowsAsItIsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  editor_program::PrepareDesktop(dir);
  dir.write("work/long.txt", editor_program::NumberedLines(200));
  const std::vector<std::string> words{"-i", dir.win("windows/kstv.ini"), "-g120", dir.win("work/long.txt")};

  // Headless, on a screen of the display's size: the view's pixels and place.
  Capture want;
  RECT frameRect{}, viewRect{};
  std::string title;
  {
    kstv::on_display::HeadlessScreenAsDisplay screen;
    bool started = false;
    CInkvaretApp* app = editor_program::StartProgram(words, &started);
    ASSERT_TRUE(started);
    EXPECT_EQ(editor_program::PaneText(app, 1), "Ln 120, Col 1");
    CInkvaretView* view = editor_program::View(app);
    // The line went to the middle: lines far above it are out of sight.
    EXPECT_GT(view->GetRichEditCtrl().GetFirstVisibleLine(), 60);
    want = kstv::on_display::CaptureWindow(view->m_hWnd);
    GetWindowRect(app->m_pMainWnd->m_hWnd, &frameRect);
    GetWindowRect(view->m_hWnd, &viewRect);
    title = editor_program::Caption(app);
    editor_program::StopProgram(app);
  }
  ASSERT_EQ(title, "long.txt - Kestrava Text Editor");
  ASSERT_GT(want.width, 100);
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  KSTV_START_WINDOW_MANAGER(x);
  kstv::testing::ChildProcesses programs;
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  std::vector<std::string> line{kstv::testing::BinaryDir() + "/bin/inkvaret"};
  line.insert(line.end(), words.begin(), words.end());
  ASSERT_GT(programs.Spawn(line), 0);
  std::string problem;
  const bool same =
      kstv::on_display::FrameShowsViewAsCaptured(xdotool, xwd, x, title, want, frameRect, viewRect, &problem);
  EXPECT_TRUE(same) << problem << "\n" << kstv::testing::ScreenshotForFailure(xwd, x, "inkvaret_screen");
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace app_screen_test
}  // namespace
