// SetForegroundWindow on a screen with a window manager (openbox on a
// virtual X display): the window's screen window comes to the front with
// the focus, as the window manager reports it in the root window's
// _NET_ACTIVE_WINDOW, read by xprop; the window to be brought forward lies
// behind another that the user activated (xdotool windowactivate, as a
// click on it would). Skipped where Xvfb, openbox, xprop, xdotool or xwd
// is missing.
#include <gtest/gtest.h>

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
namespace foreground_test {

namespace kd = kstv::display;

// A tool's standard output, "" when it failed.
std::string Output(const std::vector<std::string>& command) {
  std::string out;
  return kstv::testing::RunCapture(command, &out, false, 20000) == 0 ? out : "";
}

// The X window the window manager has made active, 0 when none.
unsigned long ActiveXWindow(const std::string& xprop) {
  const std::string out = Output({xprop, "-root", "_NET_ACTIVE_WINDOW"});
  const std::size_t hash = out.find("# ");
  return hash == std::string::npos ? 0 : std::strtoul(out.c_str() + hash + 2, nullptr, 0);
}

// The X window titled title exactly, 0 when none shows.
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

TEST(ScreenForeground, SetForegroundWindowBringsTheWindowBeforeTheOneTheUserActivated) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb"), xwd = kstv::testing::FindTool("xwd");
  const std::string openbox = kstv::testing::FindTool("openbox"), xprop = kstv::testing::FindTool("xprop");
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  KSTV_REQUIRE_TOOL(!openbox.empty(), "openbox");
  KSTV_REQUIRE_TOOL(!xprop.empty(), "xprop (x11-utils)");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool");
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
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "ForegroundWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND first = CreateWindowEx(0, "ForegroundWnd", "first", WS_OVERLAPPEDWINDOW, 20, 20, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  HWND second = CreateWindowEx(0, "ForegroundWnd", "second", WS_OVERLAPPEDWINDOW, 60, 60, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ShowWindow(first, SW_SHOW);
  ShowWindow(second, SW_SHOW);
  unsigned long firstX = 0, secondX = 0;
  ASSERT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        Pump();
        firstX = XWindowTitled(xdotool, "first");
        secondX = XWindowTitled(xdotool, "second");
        return firstX != 0 && secondX != 0;
      },
      20000))
      << "the two windows did not reach the screen: " << kstv::testing::ScreenshotForFailure(xwd, x, "shown");

  // The user activates the second window.
  Output({xdotool, "windowactivate", "--sync", std::to_string(secondX)});
  ASSERT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        Pump();
        return ActiveXWindow(xprop) == secondX;
      },
      20000))
      << "the window manager did not activate the second window: "
      << kstv::testing::ScreenshotForFailure(xwd, x, "second-active");

  // The program brings the first window to the foreground.
  EXPECT_TRUE(SetForegroundWindow(first));
  const bool front = kstv::testdriver::WaitUntil(
      [&] {
        Pump();
        return ActiveXWindow(xprop) == firstX;
      },
      20000);
  EXPECT_TRUE(front) << "the active X window is " << ActiveXWindow(xprop) << ", not the first window " << firstX
                     << ": " << kstv::testing::ScreenshotForFailure(xwd, x, "first-foreground");
  EXPECT_EQ(GetForegroundWindow(), first);

  DestroyWindow(first);
  DestroyWindow(second);
  kd::StopDisplay();
  DesktopReset();
  unsetenv("DISPLAY");
  unsetenv("KSTV_DISPLAY");
}

}  // namespace foreground_test
}  // namespace
