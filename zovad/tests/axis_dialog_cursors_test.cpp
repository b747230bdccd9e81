// The X axis dialog leaving performance analysis in a headless plot window
// whose cursors stand on the performance plot's goal-function trace: the
// cursors go off first, since that plot and its traces go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/trace_add.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/plot_menu_routines.h"
#include "zovad/context/viewer_context.h"
#include "zovad/dialogs/axis_settings_dialogs.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace axis_dialog_cursors_test {

// Puts a plot window under performance analysis, with a goal-function trace and its cursors on,
// then plays two recorded lines into the dialog and checks the plot, the cursors and the new
// recording. SetUp points the program's globals at the fixture's members and TearDown clears them
// before those members die. ViewProc passes window messages on through g_window, which the fixture
// sets and clears.
PlotWindow* g_window = nullptr;

// Until SetUp has stored g_window, as during CreateWindow itself, messages fall through to
// DefWindowProc. Returning 1 for WM_ERASEBKGND reports the background as already erased.
LRESULT ViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  if (m == WM_ERASEBKGND) return 1;
  if (g_window && g_window->hwnd == h && g_window->Dispatch(m, w, l, &r)) return r;
  return DefWindowProc(h, m, w, l);
}

// Three stepped transient sections of V(out) = scale * (0, 1, 2, 3).
std::vector<tracetest::HandSection> Sections() {
  std::vector<tracetest::HandSection> sections;
  for (double scale : {10.0, 20.0, 30.0}) {
    tracetest::HandSection s;
    s.x = {0, 1, 2, 3};
    s.columns.push_back({{"V(out)"}, {0, scale, 2 * scale, 3 * scale}, {}});
    sections.push_back(s);
  }
  return sections;
}

class PerformanceWindow : public ::testing::Test {
 protected:
  PerformanceWindow() : hand(Sections()) {
    const char* titles[] = {"Step param RVAL = 5000", "Step param RVAL = 1000", "Step param RVAL = 2000"};
    // The steps are not in ascending order: RVAL 5000 goes with scale 10, 1000 with 20 and 2000
    // with 30.
    for (int i = 0; i < 3; ++i) hand.doc.sections[static_cast<std::size_t>(i)]->subtitle = titles[i];
  }
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::display::StartDisplay();
    g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
    // The goal function has to be known before TraceAdd below names it in "peak(V(out))".
    ASSERT_EQ(GoalFunctionsRead(nullptr, "test", "peak(1) = y1 {1|sfmax!1}\n", nullptr, nullptr), 0);
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "KstvAxisCursorsView";
    RegisterClass(&wc);
    hwnd = CreateWindow("KstvAxisCursorsView", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                        nullptr, nullptr, nullptr);
    host.mainWindow = host.viewWindow = hwnd;
    host.options = &options;
    SetCurrentDocument(&hand.doc);
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    Plot* plot = PlotWindowAttachData(hand.doc, 0, true);
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(plot->window, nullptr);
    g_window = plot->window;
    ASSERT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(TraceAdd(0, "peak(V(out))", 0, 0, 0), 0) << (host.boxes.empty() ? "" : host.boxes.back());
    ToggleCursorDisplay(0, 0);
    ASSERT_EQ(g_window->cursorMode, 1);
    // Logging starts last, so the set-up steps stay out of the recording that the test compares.
    ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
  }
  // Also runs after a fatal failure in SetUp, so the window, the plot and its x axis may each be
  // missing and are tested first.
  void TearDown() override {
    g_playback.active = nullptr;
    StopCommandLog();
    if (g_window && g_window->cursorMode != 0) g_window->CursorCommand(0, 0);
    if (CurrentPlot() && CurrentPlot()->xAxis && CurrentPlot()->xAxis->performance) PerformanceAnalysisEnd();
    // Cleared before the plots are freed and the window is destroyed, so that messages sent by
    // DestroyWindow go to DefWindowProc.
    g_window = nullptr;
    for (int i = data.plotCount - 1; i >= 0; --i) {
      if (data.plots[i]) PlotFree(data.plots[i]);
      data.plots[i] = nullptr;
    }
    data.plotCount = 0;
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    g_plotCurrent.viewerContextSlot = nullptr;
    SetCurrentDocument(nullptr);
    DestroyWindow(hwnd);
    kstv::display::StopDisplay();
    DesktopReset();
  }
  Plot* CurrentPlot() { return data.plotCount > 0 ? data.plots[data.currentPlot] : nullptr; }
  // Stops the log before reading its file, then starts it again on the same path. The first line
  // is left out of the result, so the file must hold at least one.
  std::vector<std::string> Recorded() {
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
    EXPECT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
    return std::vector<std::string>(lines.begin() + 1, lines.end());
  }

  kstv::testing::TestDir dir;
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  CDisplayOptions options;
  tracetest::HandDocument hand;
  PlotWindowData data;
  CursorState cursors;
  HWND hwnd = nullptr;
};

TEST_F(PerformanceWindow, LeavingPerformanceAnalysisSwitchesTheCursorsOff) {
  ASSERT_EQ(CurrentPlot()->xAxis->performance, 1);
  CIpcTextSource lines("Performance Analysis OFF\nOK\n");
  g_playback.active = &lines;
  CXAxisDlg dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), 1);
  // The source is a local of this test, so the global pointer must not outlive it.
  g_playback.active = nullptr;
  // Looked up afresh, because the plot that was current before the dialog is gone.
  EXPECT_EQ(CurrentPlot()->xAxis->performance, 0);
  EXPECT_EQ(g_window->cursorMode, 0);
  // The recording equals the lines played in: switching the cursors off adds no line of its own.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Performance Analysis OFF", "OK"}));
}

}  // namespace axis_dialog_cursors_test
}  // namespace
