// The program's activation on a screen with a window manager (openbox on a
// virtual X display): when the user activates a window of another program
// (xmessage, activated with xdotool as a click on it would), the program's
// top-level window hears WM_ACTIVATEAPP with FALSE and stays the program's
// active window; when the user activates it again it hears TRUE. Skipped
// where Xvfb, openbox, xprop, xdotool, xmessage or xwd is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace program_activation_screen_test {

namespace kd = kstv::display;

std::string Output(const std::vector<std::string>& command) {
  std::string out;
  return kstv::testing::RunCapture(command, &out, false, 20000) == 0 ? out : "";
}

unsigned long XWindowTitled(const std::string& xdotool, const std::string& title) {
  std::istringstream ids(Output({xdotool, "search", "--name", "^" + title + "$"}));
  unsigned long id = 0;
  ids >> id;
  return id;
}

void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
  kd::PresentNow();
}

// The WM_ACTIVATEAPP words the window heard, in order.
std::vector<WPARAM> g_heard;
LRESULT HearingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ACTIVATEAPP) g_heard.push_back(w);
  return DefWindowProc(h, m, w, l);
}

TEST(ScreenProgramActivation, AnotherProgramTakingTheKeyboardDeactivatesTheProgram) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb"), xwd = kstv::testing::FindTool("xwd");
  const std::string openbox = kstv::testing::FindTool("openbox"), xprop = kstv::testing::FindTool("xprop");
  const std::string xdotool = kstv::testing::FindTool("xdotool"), xmessage = kstv::testing::FindTool("xmessage");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  KSTV_REQUIRE_TOOL(!openbox.empty(), "openbox");
  KSTV_REQUIRE_TOOL(!xprop.empty(), "xprop (x11-utils)");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool");
  KSTV_REQUIRE_TOOL(!xmessage.empty(), "xmessage (x11-utils)");
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why)) << why;
  ASSERT_TRUE(x.StartWindowManager(openbox, xprop, &why)) << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("KSTV_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(kd::StartDisplay(), kd::Backend::Sdl);

  WNDCLASS wc{};
  wc.lpfnWndProc = HearingProc;
  wc.lpszClassName = "HearingWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND mine = CreateWindowEx(0, "HearingWnd", "mine", WS_OVERLAPPEDWINDOW, 20, 20, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(mine, nullptr);
  ShowWindow(mine, SW_SHOW);
  unsigned long mineX = 0;
  ASSERT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        Pump();
        return (mineX = XWindowTitled(xdotool, "mine")) != 0;
      },
      20000))
      << "the window did not reach the screen: " << kstv::testing::ScreenshotForFailure(xwd, x, "shown");
  Output({xdotool, "windowactivate", "--sync", std::to_string(mineX)});
  Pump();
  ASSERT_EQ(GetActiveWindow(), mine);

  // Another program's window, activated by the user (the window manager
  // may give it the keyboard already when it shows).
  g_heard.clear();
  const pid_t other = fork();
  if (other == 0) {
    execl(xmessage.c_str(), xmessage.c_str(), "-title", "other", "-geometry", "+350+250", "other program",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(other, 0);
  unsigned long otherX = 0;
  const bool otherShown = kstv::testdriver::WaitUntil(
      [&] {
        Pump();
        return (otherX = XWindowTitled(xdotool, "other")) != 0;
      },
      20000);
  if (otherShown) {
    Output({xdotool, "windowactivate", "--sync", std::to_string(otherX)});
    const bool left = kstv::testdriver::WaitUntil(
        [&] {
          Pump();
          return !g_heard.empty();
        },
        20000);
    EXPECT_TRUE(left) << "no WM_ACTIVATEAPP came when the other program took the keyboard: "
                      << kstv::testing::ScreenshotForFailure(xwd, x, "other-active");
    EXPECT_EQ(g_heard, std::vector<WPARAM>{FALSE});
    EXPECT_EQ(GetActiveWindow(), mine) << "the program's active window stays";

    g_heard.clear();
    Output({xdotool, "windowactivate", "--sync", std::to_string(mineX)});
    const bool back = kstv::testdriver::WaitUntil(
        [&] {
          Pump();
          return !g_heard.empty();
        },
        20000);
    EXPECT_TRUE(back) << "no WM_ACTIVATEAPP came when the keyboard came back: "
                      << kstv::testing::ScreenshotForFailure(xwd, x, "mine-again");
    EXPECT_EQ(g_heard, std::vector<WPARAM>{TRUE});
  }
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  ASSERT_TRUE(otherShown) << "the other program's window did not show: "
                          << kstv::testing::ScreenshotForFailure(xwd, x, "other");

  DestroyWindow(mine);
  kd::StopDisplay();
  DesktopReset();
  unsetenv("DISPLAY");
  unsetenv("KSTV_DISPLAY");
}

}  // namespace program_activation_screen_test
}  // namespace
