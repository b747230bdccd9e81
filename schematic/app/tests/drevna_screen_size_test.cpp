// The editor and the viewer on a 1920 x 1080 virtual X display with a
// window manager: their main windows, placed by default, open at places of
// their own, and the viewer's Maximize box makes its window as large as the
// work area the window manager gives (its _NET_WORKAREA, read with xprop).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"

namespace {
namespace drevna_screen_size_test {

namespace td = kstv::testdriver;
using kstv::on_display::Output;

// The X window's place and size as xdotool tells them; false when it does
// not.
bool XGeometry(const std::string& xdotool, unsigned long id, RECT* r) {
  std::istringstream shell(Output({xdotool, "getwindowgeometry", "--shell", std::to_string(id)}));
  int found = 0, x = 0, y = 0, w = 0, h = 0;
  for (std::string line; std::getline(shell, line);) {
    if (line.rfind("X=", 0) == 0) x = std::atoi(line.c_str() + 2), ++found;
    if (line.rfind("Y=", 0) == 0) y = std::atoi(line.c_str() + 2), ++found;
    if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6), ++found;
    if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7), ++found;
  }
  *r = RECT{x, y, x + w, y + h};
  return found == 4;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

TEST(DrevnaScreenSize, TheProgramsOpenApartAndTheViewerMaximisesToTheWorkArea) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  const std::string openbox = kstv::testing::FindTool("openbox"), xprop = kstv::testing::FindTool("xprop");
  KSTV_REQUIRE_TOOL(!openbox.empty(), "openbox");
  KSTV_REQUIRE_TOOL(!xprop.empty(), "xprop (x11-utils)");
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  dir.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  ASSERT_TRUE(x.StartWindowManager(openbox, xprop, &why)) << why;

  // The work area as the window manager publishes it: x, y, width, height
  // of the first desktop (it may come a moment after the manager took the
  // screen).
  std::string area;
  int wx = -1, wy = -1, ww = 0, wh = 0;
  td::WaitUntil(
      [&] {
        area = Output({xprop, "-display", x.name(), "-root", "_NET_WORKAREA"}, true);
        std::string spaced = area;
        for (char& c : spaced)
          if (c == ',') c = ' ';
        const std::size_t eq = spaced.find('=');
        if (eq == std::string::npos) return false;
        std::istringstream numbers(spaced.substr(eq + 1));
        return static_cast<bool>(numbers >> wx >> wy >> ww >> wh) && ww > 0 && wh > 0;
      },
      20000);
  ASSERT_GT(ww, 0) << "no work area from the window manager: " << area << ": "
                   << kstv::testing::ScreenshotForFailure(xwd, x, "work area");
  const RECT work{wx, wy, wx + ww, wy + wh};

  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {dir.win("work/demo.sch")}), 0);
  int editorLeft = 0, editorTop = 0;
  const unsigned long editor =
      kstv::on_display::PlacedXWindow(xdotool, "Kestrava Tornvik - [demo.sch]", &editorLeft, &editorTop, 60000);
  ASSERT_NE(editor, 0u) << "the editor's frame did not show: "
                        << kstv::testing::ScreenshotForFailure(xwd, x, "editor");
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  ASSERT_GT(programs.Spawn({kstv::testing::BinaryDir() + "/bin/zovad"}), 0);
  int viewerLeft = 0, viewerTop = 0;
  const unsigned long viewer = kstv::on_display::PlacedXWindow(xdotool, "Kestrava Zovad", &viewerLeft, &viewerTop, 60000);
  ASSERT_NE(viewer, 0u) << "the viewer's frame did not show: " << kstv::testing::ScreenshotForFailure(xwd, x, "viewer");

  // Both come where the desktop's cascade put them, in the work area and
  // not on top of each other.
  EXPECT_FALSE(editorLeft == viewerLeft && editorTop == viewerTop)
      << "both main windows at " << editorLeft << "," << editorTop << ": "
      << kstv::testing::ScreenshotForFailure(xwd, x, "apart");
  EXPECT_GE(viewerTop, work.top) << kstv::testing::ScreenshotForFailure(xwd, x, "viewer place");
  EXPECT_GE(editorTop, work.top) << kstv::testing::ScreenshotForFailure(xwd, x, "editor place");

  // A click on the viewer's Maximize box (left of its Close box on the
  // caption, as the window layer lays its non-client area out).
  RECT before{};
  ASSERT_TRUE(XGeometry(xdotool, viewer, &before)) << kstv::testing::ScreenshotForFailure(xwd, x, "viewer geometry");
  const kstv::window::NonClientParts parts = kstv::window::NonClientPartsFor(
      WS_OVERLAPPEDWINDOW, "", before.right - before.left, before.bottom - before.top);
  const int bx = before.left + (parts.maxBox.left + parts.maxBox.right) / 2;
  const int by = before.top + (parts.maxBox.top + parts.maxBox.bottom) / 2;
  Output({xdotool, "mousemove", "--sync", std::to_string(bx), std::to_string(by)});
  Output({xdotool, "click", "1"});
  RECT after{};
  const bool filled = td::WaitUntil(
      [&] {
        return XGeometry(xdotool, viewer, &after) && after.left == work.left && after.top == work.top &&
               after.right == work.right && after.bottom == work.bottom;
      },
      30000);
  EXPECT_TRUE(filled) << "maximised from " << Text(before) << " the viewer is " << Text(after)
                      << ", the work area " << Text(work) << ": "
                      << kstv::testing::ScreenshotForFailure(xwd, x, "maximised");
  EXPECT_EQ(after.right - after.left, 1920) << kstv::testing::ScreenshotForFailure(xwd, x, "maximised width");
  programs.EndAll();
  unsetenv("DISPLAY");
  DesktopReset();
}

}  // namespace drevna_screen_size_test
}  // namespace
