// The program's keys after its dialogs, on a virtual X display with a
// window manager, driven by real X input: drevna over
// examples/designs/layout.sch opens the part browser from the keyboard
// (Alt+D, G) and closes it with a click on its Close button; then the
// schematic's own keys still work without the frame being given the
// keyboard again: Edit > Select All, Delete and Ctrl+S save the page
// empty, and Ctrl+Z then Ctrl+S save it whole again (read back from the
// saved file by counting its part and wire lines, the design file's own
// record kinds: 6 parts and 14 wires in the example).
// File > New warns in the message viewer that no library path is set (the
// viewer comes to the top; the schematic's frame is activated again). On
// the new, unsaved schematic F11 (Simulate) answers with its information
// box and then the Save As dialog; after both are closed (Return, Escape)
// F11 brings them again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"

namespace {
namespace drevna_keys_after_dialogs_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Output;

constexpr const char* kBrowserTitle = "Part Browser Advanced";
// The information box Simulate shows for a schematic never saved.
constexpr const char* kBoxTitle = "Tornvik";
// The message viewer's window of the program's own messages (no design).
constexpr const char* kViewerTitle = "Kestrava Message Viewer - [Tornvik]";
// The dialog that follows it, offering the schematic its first save.
constexpr const char* kSaveAsTitle = "Save As";

// The X windows titled title (the whole title) that are shown on the
// screen now.
std::vector<unsigned long> ShownXWindows(const std::string& xdotool, const std::string& title) {
  std::string pattern = "^";
  for (char c : title) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  std::istringstream ids(Output({xdotool, "search", "--onlyvisible", "--name", pattern + "$"}));
  std::vector<unsigned long> shown;
  for (unsigned long id = 0; ids >> id;) shown.push_back(id);
  return shown;
}

// The last of them, 0 when none is shown.
unsigned long ShownXWindow(const std::string& xdotool, const std::string& title) {
  const std::vector<unsigned long> shown = ShownXWindows(xdotool, title);
  return shown.empty() ? 0 : shown.back();
}

// Whether the X window id is among those titled title shown now (a window
// the program replaced while it opened may linger under the same title).
bool StillShown(const std::string& xdotool, const std::string& title, unsigned long id) {
  const std::vector<unsigned long> shown = ShownXWindows(xdotool, title);
  return std::find(shown.begin(), shown.end(), id) != shown.end();
}

// The lines of the design file that start with word and a blank: one per
// part ("part") or wire ("w") of the page. -1 when the file cannot be read.
int Records(const std::string& path, const std::string& word) {
  std::ifstream in(path);
  if (!in) return -1;
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, word.size() + 1, word + " ") == 0) ++n;
  return n;
}

// The file's modification time in nanoseconds, 0 when it is not there.
long long Modified(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

TEST(DrevnaOnScreen, TheSchematicKeysWorkAfterThePartBrowserAndAfterAMessageBox) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\npartBrowserAdvanced=ON\n",
                                     {"designs/layout.sch", "libraries/layout.slb", "libraries/layout.plb"});
  const std::string design = dir.win("work/designs/layout.sch");
  const std::string designFile = dir.host("work/designs/layout.sch");
  ASSERT_EQ(Records(designFile, "part"), 6);
  ASSERT_EQ(Records(designFile, "w"), 14);

  // Headless, on a copy: the browser's Close button, as an offset from the
  // browser's corner (the browser is laid out the same on the screen).
  std::filesystem::copy_file(designFile, dir.host("work/designs/probe.sch"));
  const int advanced = g_partBrowserAdvanced.m_value;
  std::string frameTitle;
  POINT close{-1, -1};
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/designs/probe.sch")}, &started);
    ASSERT_TRUE(started);
    if (td::PickMenuItem(app->mainFrame->m_hWnd, "&Draw/&Get New Part...")) {
      td::RunUntilIdle();
      for (HWND browser : td::FindWindows(nullptr, kBrowserTitle)) {
        RECT br{}, cr{};
        GetWindowRect(browser, &br);
        for (HWND c = GetWindow(browser, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          char text[64] = "";
          GetWindowText(c, text, sizeof text);
          if (std::string(text) == "Close" && GetWindowRect(c, &cr))
            close = POINT{(cr.left + cr.right) / 2 - br.left, (cr.top + cr.bottom) / 2 - br.top};
        }
      }
    }
    drevna_program::StopProgram(app);
  }
  g_partBrowserAdvanced.m_value = advanced;
  // The probe's frame title names probe.sch; the screen's names layout.sch.
  frameTitle = "Kestrava Tornvik - [layout.sch]";
  ASSERT_GE(close.x, 0) << "no Close button in the headless \"" << kBrowserTitle << "\"";
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  KSTV_START_WINDOW_MANAGER(x);
  auto shot = [&](const std::string& label) { return kstv::testing::ScreenshotForFailure(xwd, x, label); };
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {design}), 0);
  ASSERT_NE(kstv::on_display::AwaitXWindow(xdotool, frameTitle), 0u)
      << "no frame \"" << frameTitle << "\" on the screen; " << shot("frame");

  // The browser, opened from the keyboard and closed with the mouse.
  ASSERT_NE(kstv::on_display::ChooseFromMenu(xdotool, frameTitle, "alt+d", "g", kBrowserTitle), 0u)
      << "no \"" << kBrowserTitle << "\" after Alt+D, G; " << shot("browser");
  int left = 0, top = 0;
  unsigned long browser = 0;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        browser = ShownXWindow(xdotool, kBrowserTitle);
        return browser != 0 && kstv::on_display::XWindowCorner(xdotool, browser, &left, &top);
      },
      30000))
      << "the browser's place on the screen is not known; " << shot("browser-place");
  Output({xdotool, "mousemove", std::to_string(left + close.x), std::to_string(top + close.y), "click", "1"});
  ASSERT_TRUE(td::WaitUntil([&] { return !StillShown(xdotool, kBrowserTitle, browser); }, 30000))
      << "the browser stays after a click on Close; " << shot("browser-close");

  // Keys from here on go to whatever has the keyboard: nothing gives the
  // frame the focus again.
  auto keys = [&](const std::vector<std::string>& words) {
    std::vector<std::string> line{xdotool, "key", "--delay", "100"};
    line.insert(line.end(), words.begin(), words.end());
    Output(line);
  };
  auto menuShows = [] { return !td::FindWindows("#32768", nullptr).empty(); };
  // Edit > Select All: the eighth item of the Edit menu, below Delete.
  auto selectAll = [&] {
    keys({"alt+e"});
    if (!td::WaitUntil(menuShows, 20000)) return false;
    keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    return td::WaitUntil([&] { return !menuShows(); }, 20000);
  };
  // Ctrl+S, and the file written again.
  auto save = [&] {
    const long long before = Modified(designFile);
    keys({"ctrl+s"});
    return td::WaitUntil([&] { return Modified(designFile) != before; }, 30000);
  };

  ASSERT_TRUE(selectAll()) << "Edit > Select All did not open and close the menu; " << shot("select-all");
  keys({"Delete"});
  ASSERT_TRUE(save()) << "Ctrl+S did not save the design after the browser; " << shot("save-deleted");
  EXPECT_EQ(Records(designFile, "part"), 0) << "Delete: the parts are gone; " << shot("deleted");
  EXPECT_EQ(Records(designFile, "w"), 0) << "Delete: the wires are gone";
  // Ctrl+Z brings back what Delete took, and Ctrl+S saves it so.
  keys({"ctrl+z"});
  ASSERT_TRUE(save()) << "Ctrl+S did not save the design after Ctrl+Z; " << shot("save-undone");
  EXPECT_EQ(Records(designFile, "part"), 6) << "Ctrl+Z: the example's six parts are back; " << shot("undone");
  EXPECT_EQ(Records(designFile, "w"), 14) << "Ctrl+Z: the example's fourteen wires are back";

  // A new schematic (File > New), then F11 twice around its information box.
  keys({"alt+f"});
  ASSERT_TRUE(td::WaitUntil(menuShows, 20000)) << "no File menu after Alt+F; " << shot("file-menu");
  keys({"n"});
  const unsigned long schematic1 = kstv::on_display::AwaitXWindow(xdotool, "Kestrava Tornvik - [Schematic1]");
  ASSERT_NE(schematic1, 0u) << "no new schematic after File > New; " << shot("new");
  // The ini names no library path: New says so in the message viewer the
  // program started, in the window of its own messages, which comes to the
  // top and takes the keyboard; the user gives it back to the schematic.
  ASSERT_TRUE(td::WaitUntil([&] { return ShownXWindow(xdotool, kViewerTitle) != 0; }, 30000))
      << "the library warning of File > New did not bring up \"" << kViewerTitle << "\"; " << shot("viewer");
  Output({xdotool, "windowactivate", "--sync", std::to_string(schematic1)});
  for (int round = 1; round <= 2; ++round) {
    keys({"F11"});
    unsigned long box = 0;
    ASSERT_TRUE(td::WaitUntil([&] { return (box = ShownXWindow(xdotool, kBoxTitle)) != 0; }, 30000))
        << "F11 (round " << round << ") shows no \"" << kBoxTitle << "\" box; " << shot("f11-" + std::to_string(round));
    keys({"Return"});
    ASSERT_TRUE(td::WaitUntil([&] { return !StillShown(xdotool, kBoxTitle, box); }, 30000))
        << "Return does not close the box (round " << round << "); " << shot("box-" + std::to_string(round));
    // Then the schematic is offered its first save: cancelled.
    unsigned long saveAs = 0;
    ASSERT_TRUE(td::WaitUntil([&] { return (saveAs = ShownXWindow(xdotool, kSaveAsTitle)) != 0; }, 30000))
        << "no \"" << kSaveAsTitle << "\" after the box (round " << round << "); "
        << shot("save-as-" + std::to_string(round));
    keys({"Escape"});
    ASSERT_TRUE(td::WaitUntil([&] { return !StillShown(xdotool, kSaveAsTitle, saveAs); }, 30000))
        << "Escape does not cancel \"" << kSaveAsTitle << "\" (round " << round << "); "
        << shot("save-as-gone-" + std::to_string(round));
  }
  drevna_program::EndViewerOfDesktop();
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_keys_after_dialogs_screen_test
}  // namespace
