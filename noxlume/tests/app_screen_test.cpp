// The viewer on a virtual X display with a window manager (openbox): a
// design window of five messages, as a copy of this test program shows it
// through the on-screen backend, is on the screen (xwd) pixel for pixel as
// the same run draws it headless. The Time column is off, so that the
// minute the two runs take place in cannot differ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "noxlume/tests/viewer_program.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/testing/on_display.h"

namespace {
namespace app_screen_test {

namespace td = kstv::testdriver;
namespace od = kstv::on_display;

constexpr char kOnScreenFlag[] = "KSTV_NOXLUME_ON_SCREEN";
constexpr char kFrameTitle[] = "Kestrava Message Viewer - [amp]";

// The viewer with the five messages of design C:\x\amp (window "amp").
CMwmdiApp* StartWithFiveMessages(kstv::testing::TestDir& dir) {
  viewer_program::PrepareDesktop(dir, "[Noxlume]\ntimestamps=0\n");
  bool started = false;
  CMwmdiApp* app = viewer_program::StartViewer({}, &started);
  if (!started) return app;
  const char* severities[] = {"INFO", "WARNING", "ERROR", "FATAL", "WARNING"};
  for (int i = 0; i < 5; ++i)
    viewer_program::Deliver(
        app, viewer_program::Record({"CMD~=MW_DISPLAY", "APP~=Tornvik;1", "DES~=C:\\x\\amp", "HLP~=",
                                     std::string("SEV~=") + severities[i], "HID~=0",
                                     "TXT~=Message number " + std::to_string(i + 1),
                                     i % 2 ? "EXT~=\"more\"" : "EXT~=\"\""}));
  td::RunUntilIdle();
  return app;
}

// Run by the copy on the display: the same viewer, kept until it is ended.
TEST(ViewerOnScreen, DISABLED_ShowFiveMessages) {
  if (!std::getenv(kOnScreenFlag)) GTEST_SKIP() << "run by ViewerOnScreen.FiveMessagesShowAsDrawnHeadless";
  kstv::display::StartDisplay();
  kstv::testing::TestDir dir;
  // A hub of its own: on the screen the box of a failed registration would
  // wait for a person.
  kstv::testing::ChildProcesses hub;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  // The hub has no windows to show: it runs headless.
  setenv("KSTV_DISPLAY", "headless", 1);
  hub.Spawn({kstv::testing::BinaryDir() + "/bin/quenta"});
  setenv("KSTV_DISPLAY", "sdl", 1);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000));
  StartWithFiveMessages(dir);
  td::WaitUntil([] { return false; }, 600000);
}

TEST(ViewerOnScreen, FiveMessagesShowAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  od::Capture want;
  {
    kstv::testing::TestDir dir;
    CMwmdiApp* app = StartWithFiveMessages(dir);
    ASSERT_NE(app->FindDesignWindow("amp"), nullptr);
    ASSERT_EQ(app->FindDesignWindow("amp")->GetMessageCount(), 5);
    char title[128] = "";
    GetWindowText(app->MainFrame()->m_hWnd, title, sizeof title);
    ASSERT_EQ(std::string(title), kFrameTitle);
    want = od::CaptureWindow(app->MainFrame()->m_hWnd);
    viewer_program::ReleaseDesktop(app);
  }
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  KSTV_START_WINDOW_MANAGER(x);
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnTestCaseOnDisplay(programs, x, "ViewerOnScreen.DISABLED_ShowFiveMessages", kOnScreenFlag), 0);
  int left = 0, top = 0;
  const unsigned long frame = od::PlacedXWindow(xdotool, kFrameTitle, &left, &top, 60000);
  ASSERT_NE(frame, 0u) << "no window \"" << kFrameTitle << "\" on the screen";
  std::string dump, problem;
  EXPECT_TRUE(od::ShowsAsCaptured(xdotool, xwd, x, frame, want, &dump, &left, &top, &problem))
      << problem << "; " << kstv::testing::ScreenshotForFailure(xwd, x, "noxlume");
  programs.EndAll();
  unsetenv("DISPLAY");
}

}  // namespace app_screen_test
}  // namespace
