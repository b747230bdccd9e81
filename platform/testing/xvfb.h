// A virtual X display for tests that show windows on a real screen, and the
// reading of its screenshots (xwd dumps).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/tools.h"

namespace kstv::testing {

// An X server (Xvfb) on a display number it picks itself (-displayfd), so
// tests running side by side never collide. It keeps serving (and keeps its
// state) while clients come and go, and is ended with the object.
class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay();

  // Starts xvfb (a path) with a screen of 640 x 480 x 24 unless given;
  // false with the reason when it does not come up within 20 s.
  bool Start(const std::string& xvfb, std::string* why, const std::string& screen = "640x480x24");
  // ":N".
  const std::string& name() const { return display_; }

  // Runs a window manager (openbox, a path) on the started display, as a
  // user's desktop has one: windows are framed, placed and given the focus
  // by it, which is what the programs meet on a real screen. False with the
  // reason when it has not taken the screen and finished its start-up
  // (published the work area) within 20 s (xprop, a path,
  // reads whether it has). It is ended before the server.
  bool StartWindowManager(const std::string& openbox, const std::string& xprop, std::string* why);

 private:
  pid_t pid_ = 0;
  pid_t wmPid_ = 0;
  std::string display_;
};

// One pixel of an X window dump (the XWD format: a header of 32-bit
// big-endian fields, the window name, the colour map, then the image) as
// 0xRRGGBB; false when the dump is not one we can read or the point lies
// outside it.
bool XwdPixel(const std::string& dump, int x, int y, unsigned* rgb);
// The size of the dumped image; false when the dump cannot be read.
bool XwdSize(const std::string& dump, int* width, int* height);

// Where an image (width x height pixels, 0xRRGGBB in the low 24 bits, row
// by row) shows whole in the dump with its top-left corner at most range
// pixels right of and below (fromX, fromY): true with the corner in *x, *y.
// Else false, and *differing holds the fewest pixels that differed at a
// place whose first row looked the same (all of them when there was none).
bool FindInDump(const std::string& dump, const std::uint32_t* image, int width, int height, int fromX, int fromY,
                int range, int* x, int* y, int* differing);

// The whole screen of the display dumped by xwd (a path) into *dump. xwd
// reads every top-level window of a screen with several visuals apart, so a
// window that goes away during the dump fails it (BadDrawable); such a dump
// is taken again, a few times. False when none succeeds.
bool DumpScreen(const std::string& xwd, const VirtualDisplay& display, std::string* dump);

// Dumps the whole screen of the display with xwd (a path) until its
// top-left width x height pixels equal want (0xRRGGBB, row by row) or the
// seconds are up; false with what was wrong last in *problem ("xwd failed",
// "N pixels differ from the headless capture").
bool WaitForScreenPixels(const std::string& xwd, const VirtualDisplay& display, const std::vector<unsigned>& want,
                         int width, int height, int seconds, std::string* problem);

// Writes an xwd dump as a PNG file at path; false when the dump cannot be
// read or the file not written.
bool SaveDumpPng(const std::string& dump, const std::string& path);

// For a screen test's failure output: dumps the whole screen with xwd (a
// path) into <build>/test-screenshots/<suite>.<test>-<label>.png and answers
// "screenshot: <that path>" (or why there is none), so a failed run on a
// machine nobody watches still shows what was on the screen.
std::string ScreenshotForFailure(const std::string& xwd, const VirtualDisplay& display, const std::string& label);

}  // namespace kstv::testing

// In a test body: finds openbox and xprop (a missing one fails the test, or
// skips it as KSTV_REQUIRE_TOOL allows) and starts the window manager on
// the started display, asserting that it came up.
#define KSTV_START_WINDOW_MANAGER(display)                                                             \
  do {                                                                                                 \
    const std::string kstvOpenbox = ::kstv::testing::FindTool("openbox");                             \
    const std::string kstvXprop = ::kstv::testing::FindTool("xprop");                                 \
    KSTV_REQUIRE_TOOL(!kstvOpenbox.empty(), "openbox");                                                \
    KSTV_REQUIRE_TOOL(!kstvXprop.empty(), "xprop (x11-utils)");                                        \
    std::string kstvWhy;                                                                               \
    ASSERT_TRUE((display).StartWindowManager(kstvOpenbox, kstvXprop, &kstvWhy)) << kstvWhy;            \
  } while (0)
