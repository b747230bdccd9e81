// The stimulus editor's plot windows as the program itself paints them,
// headless: a library opened from the command line or by File Open in a
// command file shows its first plot's time axis, and a frame resized from
// outside lays out its MDI client and status line again and the plot over
// the room the old status line had. The start-up runs in this test program;
// a timer fired by the message loop looks once the library's window is up.
// Nothing here draws the plot itself: what shows is the window's own paint.
// A library whose file holds a display block opens on both roads with the
// block's rows shown, unmodified and with no modified mark in its title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/on_display.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "tivak/app/tivak_frame.h"
#include "tivak/app/tivak_program.h"
#include "tivak/app/tivak_startup.h"
#include "tivak/app/tivak_toolbar.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/stim_document.h"
#include "winlayer/wl_status.h"

namespace {
namespace tivak_window_paint_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;

constexpr const char* kLibrary = ".STIMULUS V1 PULSE( 0 5 100n 10n 10n 200n 500n )\n";
// The main window's place: 640 x 480 at 10, 20 (left differs from top).
constexpr const char* kIni = "[Stimulus Editor BORDER]\nleft=10\ntop=20\nwidth=640\nheight=480\n";

std::function<void(HWND frame, HWND plot)> g_look;
bool g_looked = false;

void LookOnceUp(HWND, UINT, std::uintptr_t id, DWORD) {
  HWND frame = FindWindow(kTivakFrameClass, nullptr);
  PlotWindow* window = g_plotWindowList.Head();
  if (!frame || !window || !window->hwnd || g_looked) return;
  KillTimer(nullptr, id);
  g_looked = true;
  td::RunUntilIdle();
  g_look(frame, window->hwnd);
  PostMessage(frame, WM_CLOSE, 0, 0);
}

class TivakWindowPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("work/kstv.ini", kIni);
    dir_.write("work/s.stl", kLibrary);
  }
  void TearDown() override {
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // The program run with words after the settings option; look sees the
  // frame and the library's plot window once the loop is idle.
  void Run(const std::vector<std::string>& words, const std::function<void(HWND, HWND)>& look) {
    g_look = look;
    g_looked = false;
    od::HeadlessScreenAsDisplay screen;
    const std::uintptr_t timer = SetTimer(nullptr, 0, 10, LookOnceUp);
    ASSERT_NE(timer, 0u);
    std::vector<std::string> args{"tivak", "-i", dir_.win("work/kstv.ini")};
    args.insert(args.end(), words.begin(), words.end());
    tivakWinMain(nullptr, nullptr, args, SW_SHOWNORMAL);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_looked) << "no plot window came up";
  }

  kstv::testing::TestDir dir_;
};

// The colour most pixels of c have: the plot's background.
unsigned Background(const od::Capture& c) {
  std::map<unsigned, int> counts;
  for (unsigned p : c.pixels) ++counts[p];
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The lowest row of the lower half of c, above its bottom rows
// skipped (a scroll bar's), in which at least a third of the pixels
// differ from the background: the time axis's line (the plot box's
// dashed lower edge). -1 when no row is.
int TimeAxisRow(const od::Capture& c, int skipped) {
  const unsigned background = Background(c);
  for (int y = c.height - 1 - skipped; y >= c.height / 2; --y) {
    int marked = 0;
    for (int x = 0; x < c.width; ++x) marked += c.pixels[static_cast<std::size_t>(y * c.width + x)] != background;
    if (marked * 3 >= c.width) return y;
  }
  return -1;
}

// The width of a vertical scroll bar is also the height of a horizontal
// one; 24 rows leave both of them out.
constexpr int kScrollRows = 24;

TEST_F(TivakWindowPaint, ALibraryOpenedByTheProgramDrawsItsTimeAxis) {
  dir_.write("work/run1.cmd", "File Open\n" + dir_.win("work/s.stl") + "\nOK\n");
  struct Road {
    const char* name;
    std::vector<std::string> words;
  };
  const Road roads[] = {
      {"command line", {dir_.win("work/s.stl")}},
      {"File Open in a command file", {"-c", dir_.win("work/run1")}},
  };
  for (const Road& road : roads) {
    std::string title;
    int axisRow = -1;
    Run(road.words, [&](HWND frame, HWND plot) {
      char text[256] = "";
      GetWindowText(frame, text, sizeof text);
      title = text;
      axisRow = TimeAxisRow(od::CaptureWindow(plot), kScrollRows);
    });
    EXPECT_EQ(title, "Stimulus Editor - [s.stl]") << road.name;
    EXPECT_GE(axisRow, 0) << road.name << ": the window shows no time axis";
  }
}

// The rows the block names are the stimuli shown, in its order; its
// Plot Axis_Settings lines are played too. Playing them changes the plot,
// not the library: the file is as it was read.
TEST_F(TivakWindowPaint, ALibraryWithADisplayBlockOpensUnmodifiedOnBothRoads) {
  dir_.write("work/b.stl",
             "* test\n;!Stimulus Get\n;! V1 Analog CLK Digital\n;!Ok\n"
             ";!Plot Axis_Settings\n;!Xrange 0s 1us\n;!AutoUniverse\n;!XminRes 1ns\n;!YminRes 1n\n;!Ok\n"
             ".STIMULUS V1 PULSE( 0 5 100n 10n 10n 200n 500n )\n"
             ".STIMULUS CLK STIM (1, 1) ;! CLOCK 10e6 0.5 0 0\n");
  dir_.write("work/run2.cmd", "File Open\n" + dir_.win("work/b.stl") + "\nOK\n");
  struct Road {
    const char* name;
    std::vector<std::string> words;
  };
  const Road roads[] = {
      {"command line", {dir_.win("work/b.stl")}},
      {"File Open in a command file", {"-c", dir_.win("work/run2")}},
  };
  for (const Road& road : roads) {
    std::string frameTitle, plotTitle;
    std::vector<std::string> rows;
    bool modified = true;
    Run(road.words, [&](HWND frame, HWND plot) {
      char text[256] = "";
      GetWindowText(frame, text, sizeof text);
      frameTitle = text;
      GetWindowText(plot, text, sizeof text);
      plotTitle = text;
      const stimWindowState* state = stimWindowState::current();
      ASSERT_NE(state, nullptr);
      ASSERT_NE(state->library(), nullptr);
      modified = state->library()->modified();
      // Empty slots are no rows.
      for (const stimRowEntry& row : state->plot(0).digital)
        if (row.stimulus) rows.push_back("D:" + row.stimulus->name);
      for (const stimBase* s : state->plot(0).analog)
        if (s) rows.push_back("A:" + s->name);
    });
    EXPECT_EQ(frameTitle, "Stimulus Editor - [b.stl]") << road.name;
    EXPECT_EQ(plotTitle, "b.stl") << road.name;
    EXPECT_FALSE(modified) << road.name;
    EXPECT_EQ(rows, (std::vector<std::string>{"D:CLK", "A:V1"})) << road.name;
  }
}

TEST_F(TivakWindowPaint, AResizedFrameLaysOutItsClientAndStatusLineAndRedrawsThePlot) {
  od::Capture resized, fresh;
  int clientTop = 0;
  Run({dir_.win("work/s.stl")}, [&](HWND frame, HWND plot) {
    tvProgram* program = tivakProgram();
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->statusLine(), nullptr);
    HWND status = program->statusLine()->m_hwnd;
    const int statusHeight = program->statusLine()->m_height;
    const int toolbarHeight = program->toolbar()->layoutHeight();
    SetWindowPos(frame, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    td::RunUntilIdle();

    // The client less the toolbar above and the status line below, which
    // spans the client's width at its bottom.
    RECT client{};
    GetClientRect(frame, &client);
    ASSERT_GT(client.right, 640 - 20);
    RECT mdi{}, line{};
    GetWindowRect(program->mdiClient(), &mdi);
    GetWindowRect(status, &line);
    POINT mdiCorner{mdi.left, mdi.top}, lineCorner{line.left, line.top};
    ScreenToClient(frame, &mdiCorner);
    ScreenToClient(frame, &lineCorner);
    EXPECT_EQ(mdiCorner.x, 0);
    EXPECT_EQ(mdiCorner.y, toolbarHeight);
    EXPECT_EQ(mdi.right - mdi.left, client.right);
    EXPECT_EQ(mdi.bottom - mdi.top, client.bottom - toolbarHeight - statusHeight);
    // The line's side borders lie just outside the client.
    EXPECT_EQ(lineCorner.x, -1);
    EXPECT_EQ(lineCorner.y, client.bottom - statusHeight);
    EXPECT_EQ(line.right - line.left, client.right + 2);
    EXPECT_EQ(line.bottom - line.top, statusHeight);

    // The time axis is drawn across the new width, and the frame shows
    // what a frame started at that size shows: the old status line is not
    // left standing where the plot window now lies.
    const od::Capture shown = od::CaptureWindow(plot);
    EXPECT_GT(shown.width, 640);
    EXPECT_GE(TimeAxisRow(shown, kScrollRows), 0);
    resized = od::CaptureWindow(frame);
    RECT frameRect{};
    GetWindowRect(frame, &frameRect);
    clientTop = mdi.top - frameRect.top;
  });
  dir_.write("work/kstv.ini", "[Stimulus Editor BORDER]\nleft=10\ntop=20\nwidth=700\nheight=500\n");
  Run({dir_.win("work/s.stl")}, [&](HWND frame, HWND) { fresh = od::CaptureWindow(frame); });
  ASSERT_EQ(resized.width, fresh.width);
  ASSERT_EQ(resized.height, fresh.height);
  // From the MDI client's top down: the plot window and the status line.
  int differing = 0, firstRow = -1;
  for (std::size_t i = static_cast<std::size_t>(clientTop * fresh.width); i < fresh.pixels.size(); ++i)
    if (resized.pixels[i] != fresh.pixels[i] && differing++ == 0) firstRow = static_cast<int>(i) / fresh.width;
  EXPECT_EQ(differing, 0) << "first in row " << firstRow;
}

// A library whose display block puts an analog pulse, a clock and a bus in
// the plot when it opens, drawn by the program's own paint. Each trace has
// one pen: the pulse shows in one colour with its flat tops and its edges
// whole, the clock's high parts show, and over the time axis no colour but
// the pulse's is drawn (the bus, the grid and the box are grey). A trace
// drawn twice in an inverting mode, or a pen changing between its pieces,
// breaks these; a pen changed per piece was seen to fail here.
TEST_F(TivakWindowPaint, AnOpenedLibrarysTracesAreEachDrawnInOneColour) {
  dir_.write("work/b.stl",
             "* pulse, clock and bus\n;!Stimulus Get\n;! V1 Analog CLK Digital DATA Digital\n;!Ok\n"
             ".STIMULUS V1 PULSE( 0 5 100n 10n 10n 200n 500n )\n"
             ".STIMULUS CLK STIM (1, 1) ;! CLOCK 10e6 0.5 0 0\n"
             ".STIMULUS DATA STIM (4, 1111) ;! Hex\n+ 0 0\n+ 100n 5\n+ 300n A\n+ 600n F\n");
  od::Capture c;
  Run({dir_.win("work/b.stl")}, [&](HWND, HWND plot) { c = od::CaptureWindow(plot); });
  ASSERT_GT(c.width, 0);
  auto at = [&](int x, int y) { return c.pixels[static_cast<std::size_t>(y * c.width + x)]; };
  auto grey = [](unsigned v) { return (v >> 16) == ((v >> 8) & 0xFF) && ((v >> 8) & 0xFF) == (v & 0xFF); };
  auto runsOf = [&](int y, unsigned colour) {
    std::vector<std::pair<int, int>> runs;  // first x, length
    for (int x = 0; x < c.width; ++x) {
      if (at(x, y) != colour) continue;
      if (!runs.empty() && runs.back().first + runs.back().second == x)
        ++runs.back().second;
      else
        runs.push_back({x, 1});
    }
    return runs;
  };

  // The pulse's colour: the one most pixels that are not grey have.
  std::map<unsigned, int> counts;
  for (unsigned v : c.pixels)
    if (!grey(v)) ++counts[v];
  ASSERT_FALSE(counts.empty());
  const unsigned pulse =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  // Its 0 V and 5 V rows: the lowest and the highest row with a run of it
  // at least a twentieth of the window wide.
  int top = -1, bottom = -1;
  for (int y = 0; y < c.height; ++y)
    for (auto [x, n] : runsOf(y, pulse))
      if (n * 20 >= c.width) {
        if (top < 0) top = y;
        bottom = y;
      }
  ASSERT_GT(bottom - top, 20) << "no flat parts drawn";

  // From 0 to 1.6 us the pulse is at 5 V from 110 to 310 ns, 610 to 810 ns
  // and 1110 to 1310 ns: three tops, each 200/1600 of the 0 V row's span
  // from the axis's first column to its last.
  const std::vector<std::pair<int, int>> low = runsOf(bottom, pulse), high = runsOf(top, pulse);
  ASSERT_FALSE(low.empty());
  const double span = low.back().first + low.back().second - 1 - low.front().first;
  ASSERT_EQ(high.size(), 3u);
  for (auto [x, n] : high) EXPECT_NEAR(n, span * 200 / 1600, 3) << "top at " << x;
  // Six edges cross every row between the two levels, each in the pulse's
  // colour.
  for (int y = top + 1; y < bottom; ++y) EXPECT_GE(runsOf(y, pulse).size(), 6u) << "row " << y;

  // The clock (10 MHz, half high) above: a row of the plot's digital area
  // holds its 16 high parts of 50 ns each, drawn in the rows' colour (the
  // same entry as the pulse's).
  int clockHigh = -1;
  for (int y = 0; y < top && clockHigh < 0; ++y) {
    int parts = 0;
    for (auto [x, n] : runsOf(y, pulse)) parts += std::abs(n - span * 50 / 1600) <= 3;
    if (parts >= 16) clockHigh = y;
  }
  ASSERT_GE(clockHigh, 0) << "no clock drawn whole";
  // Over the time axis, from the clock down to the 0 V row, no colour but
  // the pulse's shows: the bus, the grid and the box are grey.
  const int left = low.front().first, right = low.back().first + low.back().second - 1;
  std::map<unsigned, int> others;
  for (int y = clockHigh; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (unsigned v = at(x, y); !grey(v) && v != pulse) ++others[v];
  EXPECT_TRUE(others.empty()) << others.size() << " other colours, first " << std::hex << others.begin()->first;
}

}  // namespace tivak_window_paint_test
}  // namespace
