// The board program on an X screen (a virtual one): it shows its frame
// there with the board named on its command line in a window of its own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/app/tests/trazelon_program.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/xvfb.h"

namespace {

namespace od = kstv::on_display;

// The X windows whose name begins with prefix.
int XWindowsNamed(const std::string& xdotool, const std::string& prefix) {
  std::istringstream ids(od::Output({xdotool, "search", "--name", "^" + prefix}));
  int count = 0;
  for (unsigned long id = 0; ids >> id;) ++count;
  return count;
}

}  // namespace

TEST(TrazelonOnScreen, ShowsItsFrameWithTheBoardWindow) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::VirtualDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start(xvfb, &why)) << why;
  kstv::testing::TestDir dir;
  trazelon_program::PrepareDesktop(dir);
  dir.write("work/two-layer.tza", trazelon_program::ExampleBoardText("two-layer.tza"));
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnProgramOnDisplay(programs, display, "trazelon",
                                      {"-i", dir.win("windows/kstv.ini"), dir.host("work/two-layer.tza")}),
            0);
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return XWindowsNamed(xdotool, "Kestrava Trazelon") > 0; }, 60000))
      << "no frame on the screen within a minute";
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}
