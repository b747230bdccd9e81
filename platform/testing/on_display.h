// A program of the suite on a virtual X display: the X tools found, a
// program or a copy of the test program started there, its windows found
// and given keys, the X tools' output read, and what a window shows on the
// screen compared with what it draws headless.
#pragma once

#include <sys/types.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace kstv::on_display {

// Xvfb, xwd and xdotool, the X tools the screen tests run, found along PATH
// into *xvfb, *xwd and *xdotool: true when all three are there. Else the
// test has failed or is skipped as KSTV_REQUIRE_TOOL has it, and the
// caller returns.
inline bool FindXTools(std::string* xvfb, std::string* xwd, std::string* xdotool) {
  bool found = false;
  [&] {
    *xvfb = kstv::testing::FindTool("Xvfb");
    *xwd = kstv::testing::FindTool("xwd");
    *xdotool = kstv::testing::FindTool("xdotool");
    KSTV_REQUIRE_TOOL(!xvfb->empty(), "Xvfb (xvfb)");
    KSTV_REQUIRE_TOOL(!xwd->empty(), "xwd (x11-apps)");
    KSTV_REQUIRE_TOOL(!xdotool->empty(), "xdotool");
    found = true;
  }();
  return found;
}

// A tool's output, "" when it failed (with withErrors: whatever it wrote).
// A tool still running after two minutes (xdotool's --sync waits for ever
// for a window that never takes the focus) is ended and has failed.
inline std::string Output(const std::vector<std::string>& command, bool withErrors = false) {
  std::string out;
  return kstv::testing::RunCapture(command, &out, withErrors, 120000) == 0 || withErrors ? out : "";
}

// Gives the X window the keyboard focus, waiting for it at most ten
// seconds: true once the window has it.
inline bool FocusXWindow(const std::string& xdotool, unsigned long id) {
  return kstv::testing::RunCapture({xdotool, "windowfocus", "--sync", std::to_string(id)}, nullptr, false, 10000) ==
         0;
}

// The X window of title (the whole title, as it is) on the display DISPLAY
// names (looked up anew at each call: windows come and go while a loaded
// machine catches up), 0 when there is none.
inline unsigned long FindXWindow(const std::string& xdotool, const std::string& title) {
  // xdotool takes a pattern: every character that means more is escaped.
  std::string pattern = "^";
  for (char c : title) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  std::istringstream ids(Output({xdotool, "search", "--name", pattern + "$"}));
  unsigned long id = 0;
  ids >> id;
  return id;
}

// The X window titled title once it shows, 0 when none comes in a minute.
inline unsigned long AwaitXWindow(const std::string& xdotool, const std::string& title) {
  unsigned long window = 0;
  kstv::testdriver::WaitUntil([&] { return (window = FindXWindow(xdotool, title)) != 0; }, 60000);
  return window;
}

// Presses keys, or types text, in the X window, focused first (whether it
// took the focus or not).
inline void PressKeys(const std::string& xdotool, unsigned long window, const std::vector<std::string>& keys) {
  FocusXWindow(xdotool, window);
  std::vector<std::string> line{xdotool, "key", "--clearmodifiers"};
  line.insert(line.end(), keys.begin(), keys.end());
  Output(line);
}
inline void TypeText(const std::string& xdotool, unsigned long window, const std::string& text) {
  FocusXWindow(xdotool, window);
  Output({xdotool, "type", "--clearmodifiers", "--delay", "20", text});
}

// The X window's top-left corner on the screen; false when it is not known.
inline bool XWindowCorner(const std::string& xdotool, unsigned long id, int* left, int* top) {
  std::istringstream shell(Output({xdotool, "getwindowgeometry", "--shell", std::to_string(id)}));
  bool x = false, y = false;
  for (std::string line; std::getline(shell, line);) {
    if (line.rfind("X=", 0) == 0) x = (*left = std::atoi(line.c_str() + 2), true);
    if (line.rfind("Y=", 0) == 0) y = (*top = std::atoi(line.c_str() + 2), true);
  }
  return x && y;
}

// The last X window titled title once xdotool tells its place (a window
// first found may be one the program replaced since), its corner in *left,
// *top; 0 when none is placed within waitMs.
inline unsigned long PlacedXWindow(const std::string& xdotool, const std::string& title, int* left, int* top,
                                   int waitMs) {
  unsigned long window = 0;
  const bool placed = kstv::testdriver::WaitUntil(
      [&] {
        window = FindXWindow(xdotool, title);
        return window != 0 && XWindowCorner(xdotool, window, left, top);
      },
      waitMs);
  return placed ? window : 0;
}

// While it lives, the windows of this (headless) process are laid out on a
// screen of 1920 x 1080, all of it work area, as the program's are on a
// virtual display of that size with no window manager: a frame restored
// to its saved place and a dialog kept on the screen come out the same in
// both runs.
class HeadlessScreenAsDisplay {
 public:
  HeadlessScreenAsDisplay() { kstv::window::SetScreenAreaSource(&FullHd); }
  ~HeadlessScreenAsDisplay() { kstv::window::SetScreenAreaSource(nullptr); }
  HeadlessScreenAsDisplay(const HeadlessScreenAsDisplay&) = delete;
  HeadlessScreenAsDisplay& operator=(const HeadlessScreenAsDisplay&) = delete;

 private:
  static bool FullHd(RECT* bounds, RECT* workArea) {
    *bounds = *workArea = RECT{0, 0, 1920, 1080};
    return true;
  }
};

// The pixels of a window as a program draws it headless: the window with
// its non-client area, row by row.
struct Capture {
  int width = 0, height = 0;
  std::vector<unsigned> pixels;  // 0xRRGGBB
};

// The pixels of a window as the program draws it headless: the window
// with its non-client area, row by row, as the screen would show them.
// They are read from its top-level window's back buffer, not through the
// window's DC: that DC is clipped (a frame with WS_CLIPCHILDREN loses its
// toolbar, client and status line, a window its siblings above), and
// GetPixel answers CLR_INVALID there. A point off the top-level window's
// buffer is white.
inline Capture CaptureWindow(HWND window) {
  Capture c;
  RECT r{};
  GetWindowRect(window, &r);
  c.width = r.right - r.left;
  c.height = r.bottom - r.top;
  UpdateWindow(window);
  kstv::gdi::WindowDrawArea area;
  const bool drawn = kstv::gdi::GetWindowDrawArea(window, &area, true) && area.surface.pixels != nullptr;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const int sx = area.bounds.left + x, sy = area.bounds.top + y;
      const bool on = drawn && sx >= 0 && sy >= 0 && sx < area.surface.width && sy < area.surface.height;
      c.pixels.push_back(on ? area.surface.pixels[static_cast<std::size_t>(sy) * area.surface.stride + sx] & 0xFFFFFFu
                            : 0xFFFFFFu);
    }
  return c;
}

// Waits (at most waitMs) until the X window shows on the screen pixel for
// pixel as want: true, with the last screen dump and the window's place;
// else *problem says why. The compared area may lie at (dx, dy) inside the
// window.
inline bool ShowsAsCaptured(const std::string& xdotool, const std::string& xwd,
                            const kstv::testing::VirtualDisplay& x, unsigned long window, const Capture& want,
                            std::string* dump, int* left, int* top, std::string* problem, int dx = 0, int dy = 0,
                            int waitMs = 30000) {
  return kstv::testdriver::WaitUntil(
      [&] {
        // A place xdotool does not give this time stays the one it gave
        // before (at first the screen's corner).
        XWindowCorner(xdotool, window, left, top);
        dump->clear();
        if (!kstv::testing::DumpScreen(xwd, x, dump)) {
          *problem = "xwd failed";
          return false;
        }
        int differ = 0;
        unsigned rgb = 0;
        for (int py = 0; py < want.height; ++py)
          for (int px = 0; px < want.width; ++px)
            if (!kstv::testing::XwdPixel(*dump, *left + dx + px, *top + dy + py, &rgb) ||
                rgb != want.pixels[static_cast<std::size_t>(py) * want.width + px])
              ++differ;
        *problem = std::to_string(differ) + " pixels differ from the headless capture";
        return differ == 0;
      },
      waitMs);
}

// Opens a menu of the frame with menuKey and chooses an item with itemKey,
// then answers the X window of the dialog titled dialogTitle (0 when none
// came within three minutes). Keys go to the frame once it holds the
// keyboard focus, and the item keys only while the program shows the menu
// (its popup window is on the desktop), so that no item letter reaches
// the dialog it opens. Keys are sent again only when they were not taken:
// no menu ten seconds after the menu key, or after the item keys a minute
// with the menu still open or with neither the menu nor the dialog (a menu
// key sent again to a dialog that was only slow would press its button).
// itemKeys are pressed in turn (an item that shares its mnemonic with one
// above it is reached by pressing the letter again, then Return).
inline unsigned long ChooseFromMenu(const std::string& xdotool, const std::string& frameTitle, const char* menuKey,
                                    const std::vector<std::string>& itemKeys, const std::string& dialogTitle) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::minutes(3);
  auto menuShows = [] { return !kstv::testdriver::FindWindows("#32768", nullptr).empty(); };
  bool itemsSent = false;
  auto sent = Clock::now() - std::chrono::minutes(1);  // nothing sent yet
  unsigned long shown = 0;
  while ((shown = FindXWindow(xdotool, dialogTitle)) == 0 && Clock::now() < until) {
    const bool menu = menuShows();
    const auto waited = Clock::now() - sent;
    if (menu && !itemsSent) {
      std::vector<std::string> keys{xdotool, "key"};
      keys.insert(keys.end(), itemKeys.begin(), itemKeys.end());
      Output(keys);
      itemsSent = true;
      sent = Clock::now();
    } else if ((!itemsSent && !menu && waited >= std::chrono::seconds(10)) ||
               (itemsSent && menu && waited >= std::chrono::minutes(1)) ||
               (itemsSent && !menu && waited >= std::chrono::minutes(1))) {
      const unsigned long frame = FindXWindow(xdotool, frameTitle);
      if (frame != 0 && FocusXWindow(xdotool, frame)) {
        Output({xdotool, "key", "--clearmodifiers", menuKey});
        itemsSent = false;
        sent = Clock::now();
      }
    }
    kstv::testdriver::WaitUntil([&] { return FindXWindow(xdotool, dialogTitle) != 0 || menuShows() != menu; }, 1000);
  }
  return shown;
}

inline unsigned long ChooseFromMenu(const std::string& xdotool, const std::string& frameTitle, const char* menuKey,
                                    const char* itemKey, const std::string& dialogTitle) {
  return ChooseFromMenu(xdotool, frameTitle, menuKey, std::vector<std::string>{itemKey}, dialogTitle);
}

// The words (runs of letters and digits) tesseract reads in the picture
// png into *words, what it wrote in *read: false when it failed.
inline bool TesseractWords(const std::string& tesseract, const std::string& png, std::set<std::string>* words,
                           std::string* read) {
  read->clear();
  // Its worker threads spin while they wait: on a busy machine a reading
  // with several of them takes minutes.
  setenv("OMP_THREAD_LIMIT", "1", 1);
  const bool ran = kstv::testing::RunCapture({tesseract, png, "stdout", "--psm", "11"}, read) == 0;
  std::string word;
  for (char c : *read + " ") {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words->insert(word);
      word.clear();
    }
  }
  return ran;
}

// Starts build/bin/<program> with the words after its name on display x
// (which DISPLAY then names for the test's own X tools; the program picks
// the screen itself): its process id, 0 or less when it did not start.
inline pid_t SpawnProgramOnDisplay(kstv::testing::ChildProcesses& programs, const kstv::testing::VirtualDisplay& x,
                                   const std::string& program, const std::vector<std::string>& words) {
  const std::string oldDisplay = getenv("KSTV_DISPLAY") ? getenv("KSTV_DISPLAY") : "";
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  std::vector<std::string> line{kstv::testing::BinaryDir() + "/bin/" + program};
  line.insert(line.end(), words.begin(), words.end());
  const pid_t pid = programs.Spawn(line);
  if (!oldDisplay.empty()) setenv("KSTV_DISPLAY", oldDisplay.c_str(), 1);
  return pid;
}

// Starts a copy of this test program on display x (through the on-screen
// backend) running only the disabled case named by filter
// ("Suite.DISABLED_Case"), with the environment variable flag set to "1"
// for it alone: its process id, 0 or less when it did not start.
inline pid_t SpawnTestCaseOnDisplay(kstv::testing::ChildProcesses& programs, const kstv::testing::VirtualDisplay& x,
                                    const std::string& filter, const char* flag) {
  const std::string oldDisplay = getenv("KSTV_DISPLAY") ? getenv("KSTV_DISPLAY") : "";
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("KSTV_DISPLAY", "sdl", 1);
  setenv(flag, "1", 1);
  const pid_t pid = programs.Spawn({"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=" + filter});
  unsetenv(flag);
  if (oldDisplay.empty())
    unsetenv("KSTV_DISPLAY");
  else
    setenv("KSTV_DISPLAY", oldDisplay.c_str(), 1);
  return pid;
}

// Waits (a minute at most) for the frame titled frameTitle on display x,
// then until it shows want where the headless run had the view: viewRect
// inside frameRect (both as the headless run placed them). false with
// *problem saying what did not come.
inline bool FrameShowsViewAsCaptured(const std::string& xdotool, const std::string& xwd,
                                     const kstv::testing::VirtualDisplay& x, const std::string& frameTitle,
                                     const Capture& want, const RECT& frameRect, const RECT& viewRect,
                                     std::string* problem) {
  const unsigned long frame = AwaitXWindow(xdotool, frameTitle);
  if (frame == 0) {
    *problem = "no frame \"" + frameTitle + "\" on the screen";
    return false;
  }
  std::string dump;
  int left = 0, top = 0;
  return ShowsAsCaptured(xdotool, xwd, x, frame, want, &dump, &left, &top, problem, viewRect.left - frameRect.left,
                         viewRect.top - frameRect.top);
}

// Starts a virtual display, on it a copy of this test program running the
// disabled case filter (flag set for it alone, see SpawnTestCaseOnDisplay),
// and waits (a minute at most) until the last window titled title shows
// want, the same window title may come and go on the way. true, else
// *problem says what did not come. The copy is ended before it answers.
inline bool CaseShowsAsCaptured(const std::string& xvfb, const std::string& xwd, const std::string& xdotool,
                                const std::string& filter, const char* flag, const std::string& title,
                                const Capture& want, std::string* problem) {
  kstv::testing::VirtualDisplay x;
  if (!x.Start(xvfb, problem, "1024x768x24")) return false;
  kstv::testing::ChildProcesses programs;
  if (SpawnTestCaseOnDisplay(programs, x, filter, flag) <= 0) {
    *problem = "the test program did not start on the display";
    return false;
  }
  *problem = "no window \"" + title + "\" on the screen";
  std::string dump;
  int left = 0, top = 0;
  const bool shown = kstv::testdriver::WaitUntil(
      [&] {
        const unsigned long window = FindXWindow(xdotool, title);
        return window != 0 && XWindowCorner(xdotool, window, &left, &top) &&
               ShowsAsCaptured(xdotool, xwd, x, window, want, &dump, &left, &top, problem, 0, 0, 3000);
      },
      60000);
  programs.EndAll();
  unsetenv("DISPLAY");
  return shown;
}

}  // namespace kstv::on_display
