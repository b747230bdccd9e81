// The virtual X screen the viewer's on-screen tests draw on: Xvfb started
// with the programs the tests then start pointed at it, and xwd found for
// the screenshots.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"

namespace virtualscreen {

// Starts x with a screen of the given size ("1024x768x24") and sets
// DISPLAY and SDL_VIDEODRIVER for the programs started next; *xwd is the
// screenshot tool. A missing Xvfb or xwd skips or fails the test as
// KSTV_REQUIRE_TOOL does, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE and return when the test IsSkipped().
inline void StartScreen(kstv::testing::VirtualDisplay& x, const std::string& screen, std::string* xwd) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb");
  *xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd->empty(), "xwd (x11-apps)");
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, screen)) << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
}

}  // namespace virtualscreen
