// The stimulus editor on a virtual X display: its main window with a
// library open and a bus, a clock and a PULSE placed in the library's plot
// window shows pixel for pixel as the program draws it headless. Both runs
// are the start-up in a test program (the one on the display this test
// program's own copy running the disabled case); a timer fired by the
// message loop places the three stimuli once the window exists, as the
// later Stimulus Get will.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/on_display.h"
#include "platform/testing/testdir.h"
#include "platform/window/cursor.h"
#include "platform/window/mdi.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/digital_rows.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/window_layout.h"
#include "tivak/app/tivak_frame.h"
#include "tivak/app/tivak_startup.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/axis_fit.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"

namespace {
namespace tivak_screen_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;

constexpr const char* kFlag = "KSTV_TIVAK_ON_SCREEN";
// Where the copy on the display finds the test's files.
constexpr const char* kWorkVariable = "KSTV_TIVAK_SCREEN_WORK";

// A 4-bit bus with three values (one with an X bit), a 5 MHz clock and a
// 5 V PULSE, all within the first microsecond.
constexpr const char* kLibrary =
    ".STIMULUS BUS STIM (4, 1111)\n+ 0 0000\n+ 200n 0101\n+ 500n 1X10\n"
    ".STIMULUS CLK STIM (1, 1) ;! CLOCK 5e6 0.5 0 0\n"
    ".STIMULUS VP PULSE( 0 5 100n 50n 50n 300n 1u )\n";
// The main window's place: left, top, width and height differ, so the
// keys are taken as they are.
constexpr const char* kIni = "[Stimulus Editor BORDER]\nleft=10\ntop=20\nwidth=640\nheight=480\n";

std::function<void(HWND frame)> g_then;
bool g_placed = false;

// The stimulus shown in plot 0 of the current window: a digital one as
// the next row, an analog one as the next trace of the first y axis.
void Place(stimWindowState& state, stimBase* stimulus) {
  Plot& p = *CurrentPlotData()->plots[0];
  if (auto* digital = dynamic_cast<stimDigital*>(stimulus)) {
    const int row = state.freeDigitalSlot(0);
    state.plot(0).digital[static_cast<std::size_t>(row)].stimulus = digital;
    syncDigitalTrace(*digital, 0, row);
    if (p.digital->traceCount <= row) p.digital->traceCount = row + 1;
    p.digitalMode = kPlotBoth;
    return;
  }
  auto* analog = dynamic_cast<stimAnalog*>(stimulus);
  ASSERT_NE(analog, nullptr);
  const int slot = state.freeAnalogSlot(0);
  PlotAxis& y = *p.yAxes[0];
  PlotTrace* trace = TraceNew();
  trace->kind = 1;
  trace->text = PlotStrDup(analog->nameText());
  trace->label = PlotStrDup(analog->nameText());
  y.traces[y.traceCount++] = trace;
  state.plot(0).analog[static_cast<std::size_t>(slot)] = analog;
}

// Fires while the loop runs: once the library's window is there, the three
// stimuli are placed, the plot fitted and drawn; then g_then.
void PlaceAndShow(HWND, UINT, std::uintptr_t id, DWORD) {
  HWND frame = FindWindow(kTivakFrameClass, nullptr);
  stimWindowState* state = stimWindowState::current();
  if (!frame || !state || !state->library() || !g_plotWindowList.Head() || g_placed) return;
  KillTimer(nullptr, id);
  g_placed = true;
  PlotWindow* window = g_plotWindowList.Head();
  window->MakeRecordsCurrent();
  for (const char* name : {"BUS", "CLK", "VP"}) {
    stimBase* stimulus = state->library()->findStimulus(name, ~0u);
    ASSERT_NE(stimulus, nullptr) << name;
    Place(*state, stimulus);
  }
  layoutDigitalRows(0);
  autoFitPlot(0);
  PlotWindowLayout();
  // Drawn as a redraw of the window draws it.
  PlotClearWindow();
  PlotDrawAll();
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  td::RunUntilIdle();
  g_then(frame);
}

void RunWithStimuli(const std::string& work, const std::function<void(HWND)>& then) {
  g_then = then;
  g_placed = false;
  const std::uintptr_t timer = SetTimer(nullptr, 0, 10, PlaceAndShow);
  ASSERT_NE(timer, 0u);
  tivakWinMain(nullptr, nullptr, {"tivak", "-i", work + "/kstv.ini", work + "/s.stl"}, SW_SHOWNORMAL);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_placed);
}

// A library named on the command line: its window paints itself from the
// first message loop on, as the engine draws it (compared with a drawing
// the engine is asked for), and is no empty workspace.
void CaptureOnceIdle(HWND, UINT, std::uintptr_t id, DWORD) {
  HWND frame = FindWindow(kTivakFrameClass, nullptr);
  if (!frame || !g_plotWindowList.Head()) return;
  KillTimer(nullptr, id);
  td::RunUntilIdle();
  g_then(frame);
}

TEST(TivakOnScreen, TheLibrarysWindowPaintsItselfOnceTheLoopRuns) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("work/kstv.ini", kIni);
  dir.write("work/s.stl", kLibrary);
  const std::string work = dir.win("work");
  od::Capture painted, drawn;
  {
    od::HeadlessScreenAsDisplay screen;
    g_then = [&](HWND frame) {
      painted = od::CaptureWindow(frame);
      g_plotWindowList.Head()->MakeRecordsCurrent();
      PlotClearWindow();
      PlotDrawAll();
      td::RunUntilIdle();
      drawn = od::CaptureWindow(frame);
      PostMessage(frame, WM_CLOSE, 0, 0);
    };
    const std::uintptr_t timer = SetTimer(nullptr, 0, 10, CaptureOnceIdle);
    ASSERT_NE(timer, 0u);
    tivakWinMain(nullptr, nullptr, {"tivak", "-i", work + "/kstv.ini", work + "/s.stl"}, SW_SHOWNORMAL);
    KillTimer(nullptr, timer);
  }
  ASSERT_EQ(painted.width, 640);
  ASSERT_EQ(drawn.width, painted.width);
  ASSERT_EQ(drawn.height, painted.height);
  // The middle of the client area: the plot's background (black by
  // default), not the workspace's grey behind an unpainted window.
  const unsigned middle = painted.pixels[static_cast<std::size_t>(painted.height / 2 * painted.width + painted.width / 2)];
  EXPECT_EQ(middle & 0xFFFFFFu, 0u);
  int differing = 0;
  for (std::size_t i = 0; i < painted.pixels.size(); ++i) differing += painted.pixels[i] != drawn.pixels[i];
  EXPECT_EQ(differing, 0);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

TEST(TivakOnScreen, DISABLED_TheStimuliOnTheDisplay) {
  const char* work = std::getenv(kWorkVariable);
  if (std::getenv(kFlag) == nullptr || work == nullptr) GTEST_SKIP() << "started by TheStimuliShowAsDrawnHeadless";
  kstv::display::StartDisplay();
  // The pointer off the window: over the plot it would put its position
  // into the status line, which the headless run has no pointer to do.
  SetCursorPos(1020, 760);
  RunWithStimuli(work, [](HWND) { td::WaitUntil([] { return false; }, 120000); });
}

TEST(TivakOnScreen, TheStimuliShowAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  auto freshStart = [&] {
    dir.write("work/kstv.ini", kIni);
    dir.write("work/s.stl", kLibrary);
  };
  freshStart();
  const std::string work = dir.win("work");
  od::Capture want;
  std::string title;
  std::vector<std::string> children;
  {
    od::HeadlessScreenAsDisplay screen;
    RunWithStimuli(work, [&](HWND frame) {
      want = od::CaptureWindow(frame);
      char text[256] = "";
      GetWindowText(frame, text, sizeof text);
      title = text;
      PostMessage(frame, WM_CLOSE, 0, 0);
    });
  }
  ASSERT_GT(want.width, 0);
  ASSERT_EQ(want.width, 640);
  ASSERT_EQ(want.height, 480);
  // The headless picture for a look at it (a PPM at the path named).
  if (const char* keep = std::getenv("KSTV_TIVAK_SCREEN_PPM")) {
    std::ofstream out(keep, std::ios::binary);
    out << "P6\n" << want.width << " " << want.height << "\n255\n";
    for (unsigned p : want.pixels) out << static_cast<char>(p >> 16) << static_cast<char>(p >> 8) << static_cast<char>(p);
  }
  DesktopReset();
  freshStart();
  setenv(kWorkVariable, work.c_str(), 1);
  std::string problem;
  EXPECT_TRUE(od::CaseShowsAsCaptured(xvfb, xwd, xdotool, "TivakOnScreen.DISABLED_TheStimuliOnTheDisplay", kFlag,
                                      title, want, &problem))
      << problem;
  unsetenv(kWorkVariable);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

// Three libraries opened by a start-up command file and tiled: every
// window paints its plot by itself, with no drawing by the test. An
// unpainted window's client area is one flat colour; a painted one holds
// at least the background, the axis lines and the tick texts.
struct OpenedWindow {
  std::string title;
  std::size_t colours = 0;
};
std::vector<OpenedWindow> g_opened;

void CaptureOpenedWindows(HWND, UINT, std::uintptr_t id, DWORD) {
  HWND frame = FindWindow(kTivakFrameClass, nullptr);
  if (!frame || g_plotWindowList.Count() < 3) return;
  KillTimer(nullptr, id);
  td::RunUntilIdle();
  const od::Capture shot = od::CaptureWindow(frame);
  RECT outer{};
  GetWindowRect(frame, &outer);
  for (int i = 0; i < 3; ++i) {
    g_plotWindowList.SelectNext();
    PlotWindow* window = g_plotWindowList.Head();
    RECT client{};
    GetClientRect(window->hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(window->hwnd, &origin);
    std::set<unsigned> colours;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) {
        const int sx = origin.x - outer.left + x, sy = origin.y - outer.top + y;
        if (sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height)
          colours.insert(shot.pixels[static_cast<std::size_t>(sy * shot.width + sx)]);
      }
    char text[256] = "";
    GetWindowText(window->hwnd, text, sizeof text);
    g_opened.push_back({text, colours.size()});
  }
  PostMessage(frame, WM_CLOSE, 0, 0);
}

TEST(TivakOnScreen, WindowsOpenedFromFilesPaintTheirPlots) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("work/kstv.ini", kIni);
  std::string commands;
  for (const char* name : {"a.stl", "b.stl", "c.stl"}) {
    dir.write(std::string("work/") + name, kLibrary);
    commands += "File Open\n" + dir.win("work") + "/" + name + "\nOK\n";
  }
  dir.write("work/run.cmd", commands + "Window Tile\n");
  g_opened.clear();
  {
    od::HeadlessScreenAsDisplay screen;
    const std::uintptr_t timer = SetTimer(nullptr, 0, 10, CaptureOpenedWindows);
    ASSERT_NE(timer, 0u);
    tivakWinMain(nullptr, nullptr, {"tivak", "-i", dir.win("work") + "/kstv.ini", "-c", dir.win("work") + "/run"},
                 SW_SHOWNORMAL);
    KillTimer(nullptr, timer);
  }
  ASSERT_EQ(g_opened.size(), 3u);
  for (const OpenedWindow& window : g_opened) EXPECT_GE(window.colours, 3u) << window.title;
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace tivak_screen_test
}  // namespace

namespace {
namespace tivak_screen_test {

// The program's own windows, nothing placed by hand: the library's window
// and two more views of it, tiled side by side by Window Tile. Each must
// show its plot, whose background the engine paints black (the default
// colours), where an unpainted window shows the MDI client's grey.
int g_tileStep = 0;
od::Capture g_tiled;
std::vector<RECT> g_plotRects;

void NewViewsTileAndCapture(HWND, UINT, std::uintptr_t id, DWORD) {
  HWND frame = FindWindow(kTivakFrameClass, nullptr);
  stimWindowState* state = stimWindowState::current();
  if (!frame || !state || !state->library() || !g_plotWindowList.Head()) return;
  // One command a tick, as a user would choose them.
  const UINT commands[] = {5633, 5633, 5636};
  if (g_tileStep < 3) {
    SendMessage(frame, WM_COMMAND, commands[g_tileStep++], 0);
    return;
  }
  KillTimer(nullptr, id);
  td::RunUntilIdle();
  g_tiled = od::CaptureWindow(frame);
  RECT frameRect{};
  GetWindowRect(frame, &frameRect);
  // The MDI client is the frame's child that holds the plot windows.
  HWND client = g_plotWindowList.Head() ? GetParent(g_plotWindowList.Head()->hwnd) : nullptr;
  for (HWND w = client ? GetWindow(client, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT r{};
    GetClientRect(w, &r);
    POINT corner{0, 0};
    ClientToScreen(w, &corner);
    OffsetRect(&r, corner.x - frameRect.left, corner.y - frameRect.top);
    g_plotRects.push_back(r);
  }
  PostMessage(frame, WM_CLOSE, 0, 0);
}

TEST(TivakOnScreen, ThreeTiledViewsEachPaintTheirPlot) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("work/kstv.ini", kIni);
  dir.write("work/s.stl", kLibrary);
  const std::string work = dir.win("work");
  g_tileStep = 0;
  g_plotRects.clear();
  {
    od::HeadlessScreenAsDisplay screen;
    const std::uintptr_t timer = SetTimer(nullptr, 0, 10, NewViewsTileAndCapture);
    ASSERT_NE(timer, 0u);
    tivakWinMain(nullptr, nullptr, {"tivak", "-i", work + "/kstv.ini", work + "/s.stl"}, SW_SHOWNORMAL);
    KillTimer(nullptr, timer);
  }
  ASSERT_EQ(g_plotRects.size(), 3u);
  ASSERT_GT(g_tiled.width, 0);
  // The picture for a look at it (a PPM at the path named).
  if (const char* keep = std::getenv("KSTV_TIVAK_TILED_PPM")) {
    std::ofstream out(keep, std::ios::binary);
    out << "P6\n" << g_tiled.width << " " << g_tiled.height << "\n255\n";
    for (unsigned p : g_tiled.pixels) out << static_cast<char>(p >> 16) << static_cast<char>(p >> 8) << static_cast<char>(p);
  }
  for (const RECT& r : g_plotRects) {
    ASSERT_GT(r.right - r.left, 20);
    ASSERT_GT(r.bottom - r.top, 20);
    int black = 0, all = 0;
    for (int y = std::max(0L, static_cast<long>(r.top)); y < std::min<long>(r.bottom, g_tiled.height); ++y)
      for (int x = std::max(0L, static_cast<long>(r.left)); x < std::min<long>(r.right, g_tiled.width); ++x, ++all)
        if ((g_tiled.pixels[static_cast<std::size_t>(y) * g_tiled.width + x] & 0xFFFFFF) == 0) ++black;
    // Traces, grid dots and labels take a little; the rest is background.
    EXPECT_GT(black * 2, all) << "window at " << r.left << "," << r.top << ": " << black << " of " << all;
  }
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace tivak_screen_test
}  // namespace
