// A diode's part window and its Forward Current plot in the model editor on
// a virtual X display: the frame shows pixel for pixel as the program draws
// it headless. Both runs get the part and the plot the same way, as a text
// from a program the hub registered ("Part New_Part", the name and kind
// line, "OK", then "Plot Display" with the curve's title): headless the
// start-up runs in this process on a screen of the display's size and a
// timer, once the loop runs, plays the text as the messaging client plays
// one it accepted, then captures the frame when the part window and the
// plot window are there; on the display a copy of this test program runs
// the same start-up and plays the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "parts/app/parts_frame.h"
#include "parts/app/parts_ipc_client.h"
#include "parts/app/pt_menu.h"
#include "parts/app/parts_startup.h"
#include "parts/view/part_window.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/kernel/clock.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/window/pointer_shapes.h"

namespace {
namespace part_window_screen_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;

std::string Bin(const char* name) { return kstv::testing::BinaryDir() + "/bin/" + name; }

// A new diode, then the plot of its forward current.
constexpr char kNewDiode[] = "Part New_Part\nD1 DIODE\nOK\nPlot Display\nForward Current\n";

struct Shot {
  od::Capture frame;
  std::string frameTitle, partTitle, plotTitle;
  RECT toolbar{};  // the toolbar in the frame capture's coordinates
  bool pointerShapes = false;  // the program's pointer-shape table lives
  bool sent = false, taken = false, capture = true;
  DWORD waitedSince = 0;
};
Shot g_shot;

// The MDI child of that class in the frame's client, null while there is
// none.
HWND ChildOfClass(HWND frame, const char* className) {
  char name[64] = "";
  for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    GetClassName(child, name, sizeof name);
    if (strcasecmp(name, "mdiclient") != 0) continue;
    for (HWND doc = GetWindow(child, GW_CHILD); doc; doc = GetWindow(doc, GW_HWNDNEXT)) {
      GetClassName(doc, name, sizeof name);
      if (std::string(name) == className) return doc;
    }
  }
  return nullptr;
}

// Each tick: the text played once the frame is there, then, once the
// part window and the plot show, the frame captured and closed as the user would (the
// copy on the display leaves it open for the screen to be read).
void Tick(HWND, UINT, std::uintptr_t id, DWORD) {
  HWND frame = FindWindow(kFrameClassName, nullptr);
  if (frame == nullptr || g_shot.taken) return;
  if (!g_shot.sent) {
    g_shot.sent = true;
    g_shot.waitedSince = GetTickCount();
    // As the messaging client plays a text it accepted.
    PartsIpcClient::playText(kNewDiode, kPartsMenuTable);
    return;
  }
  HWND part = ChildOfClass(frame, kPartWindowClass);
  HWND plot = ChildOfClass(frame, "PWplot");
  if (part == nullptr || plot == nullptr) {
    // Not for ever: a part window that does not come in a minute fails.
    if (GetTickCount() - g_shot.waitedSince > 60000) {
      KillTimer(nullptr, id);
      PostMessage(frame, WM_CLOSE, 0, 0);
    }
    return;
  }
  KillTimer(nullptr, id);
  g_shot.taken = true;
  if (!g_shot.capture) return;
  td::RunUntilIdle();
  g_shot.frame = od::CaptureWindow(frame);
  g_shot.pointerShapes = CursorShapeTable::Instance() != nullptr;
  RECT whole{};
  GetWindowRect(frame, &whole);
  HWND bar = nullptr;
  char name[64] = "";
  for (HWND c = GetWindow(frame, GW_CHILD); c && !bar; c = GetWindow(c, GW_HWNDNEXT)) {
    GetClassName(c, name, sizeof name);
    if (std::string(name) == "KSTVTBAR") bar = c;
  }
  if (bar) {
    GetWindowRect(bar, &g_shot.toolbar);
    OffsetRect(&g_shot.toolbar, -whole.left, -whole.top);
  }
  char text[256] = "";
  GetWindowText(frame, text, sizeof text);
  g_shot.frameTitle = text;
  GetWindowText(part, text, sizeof text);
  g_shot.partTitle = text;
  GetWindowText(plot, text, sizeof text);
  g_shot.plotTitle = text;
  // The new part is left unsaved: the closing question answered No.
  td::QueueMessageBoxAnswer(MSGBOX_NO);
  PostMessage(frame, WM_CLOSE, 0, 0);
}

// The ini and library of a run in folder (host path); an empty ini (the
// frame at its default place) and no library yet (the run creates it).
std::vector<std::string> FreshStart(const std::string& folder) {
  std::remove((folder + "/m.lib").c_str());
  FILE* ini = std::fopen((folder + "/kstv.ini").c_str(), "w");
  if (ini) std::fclose(ini);
  return {"-I", folder + "/kstv.ini", folder + "/m.lib"};
}

// The model editor's start-up in this process with the words, tick
// called every 10 ms once its loop runs.
int RunParts(const std::vector<std::string>& words, decltype(&Tick) tick) {
  std::vector<std::string> args{"parts"};
  args.insert(args.end(), words.begin(), words.end());
  const std::uintptr_t timer = SetTimer(nullptr, 0, 10, tick);
  if (timer == 0) return -1;
  const int code = partsWinMain(nullptr, nullptr, args, SW_SHOWNORMAL);
  KillTimer(nullptr, timer);
  return code;
}

// The diode's text played; capture: the frame captured and closed once the
// part window and the plot show.
int RunWithDiode(const std::vector<std::string>& words, bool capture) {
  g_shot = Shot{};
  g_shot.capture = capture;
  return RunParts(words, Tick);
}

// run beside a hub of its own, which the program finds when it starts.
void BesideAHub(const std::function<void()>& run) {
  kstv::testing::ChildProcesses hub;
  ASSERT_GT(hub.Spawn({Bin("quenta")}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000)) << "the hub did not come up";
  run();
  hub.EndAll();
}

// A desktop of dir's own, no parent program, and the run's folder (host
// path) with an empty ini.
std::string FreshDesktop(kstv::testing::TestDir& dir) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  unsetenv("PARENT");
  DesktopReset();
  dir.write("work/kstv.ini", "");
  return dir.host("work");
}

constexpr char kOnDisplayFlag[] = "KSTV_PART_WINDOW_ON_DISPLAY";
constexpr char kFolderVariable[] = "KSTV_PART_WINDOW_FOLDER";

// The copy of this program on the display: the same start-up, left
// running until the test ends it.
TEST(PartWindowOnScreen, DISABLED_RunsOnTheDisplay) {
  if (!getenv(kOnDisplayFlag) || !getenv(kFolderVariable)) GTEST_SKIP() << "started by ADiodesPartWindowShowsAsDrawnHeadless";
  kstv::display::StartDisplay();
  const int code = RunWithDiode(FreshStart(getenv(kFolderVariable)), false);
  std::fprintf(stderr, "the model editor ended with %d (part window %s)\n", code, g_shot.taken ? "shown" : "not shown");
}

TEST(PartWindowOnScreen, ADiodesPartWindowShowsAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  const std::string folder = FreshDesktop(dir);
  BesideAHub([&] {
    od::HeadlessScreenAsDisplay screen;
    EXPECT_EQ(RunWithDiode(FreshStart(folder), true), 0);
  });
  ASSERT_TRUE(g_shot.taken) << "no part window and plot came (text played: " << g_shot.sent << ")";
  EXPECT_EQ(g_shot.partTitle, "D1 (DIODE)");
  EXPECT_EQ(g_shot.plotTitle, "D1 - Forward Current");
  EXPECT_TRUE(g_shot.pointerShapes);
  // The toolbar shows its images: the enabled buttons' are in colour (the
  // greyed ones and the bar itself are greys).
  int coloured = 0;
  for (int y = std::max(0, static_cast<int>(g_shot.toolbar.top)); y < g_shot.toolbar.bottom && y < g_shot.frame.height; ++y)
    for (int x = std::max(0, static_cast<int>(g_shot.toolbar.left)); x < g_shot.toolbar.right && x < g_shot.frame.width; ++x) {
      const unsigned p = g_shot.frame.pixels[static_cast<std::size_t>(y) * g_shot.frame.width + x];
      coloured += ((p >> 16) & 0xFF) != ((p >> 8) & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF);
    }
  EXPECT_GT(coloured, 20) << "toolbar at " << g_shot.toolbar.left << "," << g_shot.toolbar.top;
  ASSERT_EQ(g_shot.frame.width, 500);
  ASSERT_EQ(g_shot.frame.height, 500);
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  setenv(kFolderVariable, folder.c_str(), 1);
  ASSERT_GT(od::SpawnTestCaseOnDisplay(programs, x, "PartWindowOnScreen.DISABLED_RunsOnTheDisplay", kOnDisplayFlag),
            0);
  unsetenv(kFolderVariable);
  int left = 0, top = 0;
  const unsigned long window = od::PlacedXWindow(xdotool, g_shot.frameTitle, &left, &top, 60000);
  if (window == 0) {
    std::string names;
    std::string ids = od::Output({xdotool, "search", "--name", "Varad"});
    for (std::size_t at = 0; at < ids.size();) {
      std::size_t end = ids.find('\n', at);
      if (end == std::string::npos) end = ids.size();
      if (end > at) names += od::Output({xdotool, "getwindowname", ids.substr(at, end - at)});
      at = end + 1;
    }
    FAIL() << "no frame \"" << g_shot.frameTitle << "\" on the screen; there are: " << names;
  }
  std::string dump, problem;
  EXPECT_TRUE(od::ShowsAsCaptured(xdotool, xwd, x, window, g_shot.frame, &dump, &left, &top, &problem)) << problem;
  programs.EndAll();
  unsetenv("DISPLAY");
  DesktopReset();
}

// The page set-up dialog (File Setup) over the diode's Forward Current
// plot: opened once the part and the plot show, captured headless (or,
// in the copy on the display, left open for the screen to be read), then
// cancelled and the frame closed as above.
struct DialogShot {
  od::Capture dialog;
  std::string title;
  bool sent = false, asked = false, done = false, capture = true;
  DWORD waitedSince = 0;
};
DialogShot g_dialog;

void DialogTick(HWND, UINT, std::uintptr_t id, DWORD) {
  HWND frame = FindWindow(kFrameClassName, nullptr);
  if (frame == nullptr) return;
  if (!g_dialog.sent) {
    g_dialog.sent = true;
    g_dialog.waitedSince = GetTickCount();
    PartsIpcClient::playText(kNewDiode, kPartsMenuTable);
    return;
  }
  if (!g_dialog.asked) {
    if (ChildOfClass(frame, kPartWindowClass) == nullptr || ChildOfClass(frame, "PWplot") == nullptr) {
      if (GetTickCount() - g_dialog.waitedSince > 60000) {
        KillTimer(nullptr, id);
        PostMessage(frame, WM_CLOSE, 0, 0);
      }
      return;
    }
    g_dialog.asked = true;
    td::QueueDialogScript([](HWND dialog) {
      td::RunUntilIdle();
      char text[128] = "";
      GetWindowText(dialog, text, sizeof text);
      g_dialog.title = text;
      if (g_dialog.capture) {
        g_dialog.dialog = od::CaptureWindow(dialog);
      } else {
        td::WaitUntil([] { return false; }, 120000);
      }
      g_dialog.done = true;
      PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
    });
    PostMessage(frame, WM_COMMAND, 4101, 0);  // File Setup
    return;
  }
  if (!g_dialog.done) return;
  KillTimer(nullptr, id);
  td::QueueMessageBoxAnswer(MSGBOX_NO);
  PostMessage(frame, WM_CLOSE, 0, 0);
}

int RunWithPageSetup(const std::vector<std::string>& words, bool capture) {
  g_dialog = DialogShot{};
  g_dialog.capture = capture;
  return RunParts(words, DialogTick);
}

constexpr char kPageSetupFlag[] = "KSTV_PAGE_SETUP_ON_DISPLAY";

TEST(PageSetupOnScreen, DISABLED_RunsOnTheDisplay) {
  if (!getenv(kPageSetupFlag) || !getenv(kFolderVariable)) GTEST_SKIP() << "started by ThePageSetupOverAPlotShowsAsDrawnHeadless";
  kstv::display::StartDisplay();
  const int code = RunWithPageSetup(FreshStart(getenv(kFolderVariable)), false);
  std::fprintf(stderr, "the model editor ended with %d (dialog %s)\n", code, g_dialog.asked ? "opened" : "not opened");
}

TEST(PageSetupOnScreen, ThePageSetupOverAPlotShowsAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  const std::string folder = FreshDesktop(dir);
  BesideAHub([&] { EXPECT_EQ(RunWithPageSetup(FreshStart(folder), true), 0); });
  ASSERT_TRUE(g_dialog.done) << "no page set-up dialog came (part and plot shown: " << g_dialog.asked << ")";
  EXPECT_EQ(g_dialog.title, "Page Setup");
  ASSERT_GT(g_dialog.dialog.width, 100);
  ASSERT_GT(g_dialog.dialog.height, 100);
  DesktopReset();
  setenv(kFolderVariable, folder.c_str(), 1);
  std::string problem;
  EXPECT_TRUE(od::CaseShowsAsCaptured(xvfb, xwd, xdotool, "PageSetupOnScreen.DISABLED_RunsOnTheDisplay", kPageSetupFlag,
                                      g_dialog.title, g_dialog.dialog, &problem))
      << problem;
  unsetenv(kFolderVariable);
  DesktopReset();
}

}  // namespace part_window_screen_test
}  // namespace
