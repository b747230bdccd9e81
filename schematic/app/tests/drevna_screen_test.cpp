// The drevna program on a virtual X display: its main frame and one child
// window for the design named on the command line; the titles read through
// the test driver, the screen dumped with xwd.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace drevna_screen_test {

namespace td = kstv::testdriver;

TEST(DrevnaOnScreen, TheMainFrameShowsOneChildWindowPerDocument) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb");
  const std::string xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  {
    std::ifstream in(kstv::testing::SourceDir() + "/examples/designs/demo.sch", std::ios::binary);
    dir.write("work/demo.sch", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why)) << why;
  const std::string oldDisplay = getenv("KSTV_DISPLAY") ? getenv("KSTV_DISPLAY") : "";
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");  // the program picks the screen itself
  kstv::testing::ChildProcesses programs;
  const pid_t pid = programs.Spawn({kstv::testing::BinaryDir() + "/bin/drevna", "demo.sch"});
  if (!oldDisplay.empty()) setenv("KSTV_DISPLAY", oldDisplay.c_str(), 1);
  ASSERT_GT(pid, 0);

  // The frame's title names the active document; the child's is the
  // document's own.
  ASSERT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "Kestrava Tornvik - demo.sch").empty(); }, 60000));
  ASSERT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "demo.sch").empty(); }, 60000));
  EXPECT_EQ(td::FindWindows(nullptr, "demo.sch").size(), 1u);
  // The screen shows more than its background: caption, menu bar, status
  // bar and the child's frame give many colours.
  std::string dump;
  std::set<unsigned> colours;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        dump.clear();
        colours.clear();
        if (!kstv::testing::DumpScreen(xwd, x, &dump)) return false;
        int width = 0, height = 0;
        if (!kstv::testing::XwdSize(dump, &width, &height)) return false;
        for (int py = 0; py < height; py += 4)
          for (int px = 0; px < width; px += 4) {
            unsigned rgb = 0;
            if (kstv::testing::XwdPixel(dump, px, py, &rgb)) colours.insert(rgb);
          }
        return colours.size() >= 4;
      },
      60000))
      << colours.size() << " colours on the screen";
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace drevna_screen_test
}  // namespace
