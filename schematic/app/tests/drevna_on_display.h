// The drevna program on a virtual X display: what is drevna's own (its
// views' mapping, its example folders, its program); the screen helpers
// shared by every program's screen tests are platform/testing/on_display.h's.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/on_display.h"

namespace drevna_on_display {

// The client pixel of a view of the program (a page's or a symbol
// window's) at which it draws the point (dx, dy) page units from the view's
// origin at zoom per cent, worked out from the zoom alone. The view maps
// isotropically: its window extent at zoom z is the base extent x 100 / z
// (truncated), the base extent being the screen's size in page units
// (508 x 286 mm at page factor 10 and scale 10: 10 x 508 x 1000 / 2540 =
// 2000 across, 2860000 / 2540 = 1125 down), its viewport extent the
// screen's 1920 x 1080 pixels. The axis with the larger scale has its
// viewport extent shrunk to the other's scale (rounded); the point maps to
// (dx, dy) x viewport / window extent, rounded to the nearest pixel.
inline POINT ViewPixel(int zoom, long long dx, long long dy) {
  const long long ex = 2000LL * 100 / zoom, ey = 1125LL * 100 / zoom;
  long long vx = 1920, vy = 1080;
  if (vx * ey < vy * ex)
    vy = (ey * vx * 2 + ex) / (2 * ex);
  else if (vx * ey > vy * ex)
    vx = (ex * vy * 2 + ey) / (2 * ey);
  auto round = [](long long n, long long d) { return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d)); };
  return POINT{static_cast<LONG>(round(dx * vx, ex)), static_cast<LONG>(round(dy * vy, ey))};
}

// dir's desktop made current, its suite ini file holding ini and the
// files of the source tree's examples/ named ("designs/...",
// "libraries/...") copied into its work folder under the same names.
inline void PrepareExamples(kstv::testing::TestDir& dir, const std::string& ini,
                            const std::vector<std::string>& examples) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", ini);
  const std::string source = kstv::testing::SourceDir() + "/examples/";
  std::filesystem::create_directories(dir.host("work/designs"));
  std::filesystem::create_directories(dir.host("work/libraries"));
  for (const std::string& name : examples) std::filesystem::copy_file(source + name, dir.host("work/" + name));
}

// Starts build/bin/drevna with the words after its name on display x
// (which DISPLAY then names for the test's own X tools; the program picks
// the screen itself): its process id, 0 or less when it did not start.
inline pid_t SpawnOnDisplay(kstv::testing::ChildProcesses& programs, const kstv::testing::VirtualDisplay& x,
                            const std::vector<std::string>& words) {
  return kstv::on_display::SpawnProgramOnDisplay(programs, x, "drevna", words);
}

}  // namespace drevna_on_display
