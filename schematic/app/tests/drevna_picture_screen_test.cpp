// A page with a metafile picture, on a virtual X display: the design's
// view shows the picture (the drawing layer's shapes fixture, packed by
// metafile_fixtures.py) pixel for pixel as the program draws it headless,
// at the same place in the frame. Headless, the picture's red rectangle,
// blue ellipse and green triangle are in the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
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

namespace {
namespace drevna_picture_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::FrameShowsViewAsCaptured;

// One page whose graphics hold the metafile picture shapes.emf in a box
// twice the picture's frame (200 x 100).
constexpr const char* kDesign =
    "*version 8.0 3081831977\n"
    "u 42\n"
    "@attributes\n"
    "a TITLE=Picture\n"
    "@index\n"
    "pageloc 1 0 100 Picture\n"
    "@status\n"
    "*page 1 0 0 0 iA\n"
    "@graphics\n"
    "i 23 i m 20 20 420 220 \"shapes.emf\"\n";

void Prepare(kstv::testing::TestDir& dir) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  dir.write("work/pic.sch", kDesign);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                       kstv::testing::SourceDir() + "/platform/gdi/tests/metafile_fixtures.py",
                                       dir.host("work")},
                                      &out, true),
            0)
      << out;
}

TEST(DrevnaOnScreen, APageWithAMetafilePictureShowsAsItIsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  Prepare(dir);

  // Headless: the design's window, its place in the frame, its pixels.
  Capture want;
  RECT frameRect{}, childRect{};
  std::string frameTitle;
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({"pic.sch"}, &started);
    ASSERT_TRUE(started);
    td::RunUntilIdle();
    // The view inside the design's window (its caption's colours follow
    // which window is active, which is the window manager's business).
    if (CDrevnaView* view = app->GetActiveSchematicView()) {
      HWND shown = view->GetSafeHwnd();
      want = CaptureWindow(shown);
      GetWindowRect(app->mainFrame->GetSafeHwnd(), &frameRect);
      GetWindowRect(shown, &childRect);
      frameTitle = drevna_program::FrameTitle(app);
    }
    drevna_program::StopProgram(app);
  }
  ASSERT_GT(want.width, 100) << "no view of pic.sch";
  std::set<unsigned> colours(want.pixels.begin(), want.pixels.end());
  EXPECT_TRUE(colours.count(0xFF0000)) << "the picture's red rectangle";
  EXPECT_TRUE(colours.count(0x0000FF)) << "the picture's blue ellipse";
  EXPECT_TRUE(colours.count(0x00FF00)) << "the picture's green triangle";
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {"pic.sch"}), 0);
  std::string problem;
  EXPECT_TRUE(FrameShowsViewAsCaptured(xdotool, xwd, x, frameTitle, want, frameRect, childRect, &problem)) << problem;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_picture_screen_test
}  // namespace
