// The Plot, View, cursor and window routines on a hand-made document and a
// windowless plot: x every 0.1 ms from 0.1 ms to 2 ms; V(1) = (t - 1 ms) *
// 1000 (-0.9 .. 1, crossing 0) and V(2) = 1 + t * 1000 (1.1 .. 3). Each
// routine is driven once as the user would, its recorded lines are
// compared with lines worked by hand from the command language, and the
// recording is then played through the command interpreter into a main
// window that hands its menu commands to the routines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/display/display.h"
#include "plot/model/display_options.h"
#include "plot/model/labels.h"
#include "plot/window/plot_window.h"
#include "zovad/app/trace_add.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/tests/goal_fixture.h"
#include "plot/model/plot_records.h"
#include "zovad/app/axis_commands.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/plot_menu_routines.h"
#include "zovad/expression/trace_parse.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace plot_menu_routines_test {

namespace td = kstv::testdriver;

tracetest::HandSection Ramps() { return tracetest::RampSection(); }

LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) {
    if (!CommandLanguageOnCommand(static_cast<unsigned>(w))) PlotMenuCommand(static_cast<unsigned>(w));
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// The document on plot 0, the command log and a main window for replays.
class PlotMenuRoutines : public ::testing::Test {
 protected:
  PlotMenuRoutines() : hand({Ramps()}), fixture(hand.doc), plot(*fixture.plot) { plot.startsGroup = 1; }
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "KstvPlotMenuMain";
    RegisterClass(&wc);
    host.mainWindow =
        CreateWindow("KstvPlotMenuMain", "main", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
  }
  void TearDown() override {
    g_playback.active = nullptr;
    StopCommandLog();
    DestroyWindow(host.mainWindow);
    td::ClearDialogScripts();
    DesktopReset();
  }
  // Puts the traces of text on y axis axis (made when missing).
  void AxisTraces(int axis, const char* text) {
    while (plot.yAxisCount <= axis) YAxisAdd();
    PlotAxis& y = *plot.yAxes[axis];
    int made = 0;
    ASSERT_EQ(TraceExprParse(&made, y.traces, nullptr, nullptr, text, 0, 0, 0), 1) << text;
    y.traceCount = static_cast<std::int16_t>(made);
    y.rangeMode = kRangeAuto;
  }
  // The lines recorded so far (the header left out); recording restarts.
  std::vector<std::string> Recorded() {
    g_playback.active = nullptr;
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
    EXPECT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
    return std::vector<std::string>(lines.begin() + 1, lines.end());
  }
  // Plays lines as a command file through the interpreter.
  void Play(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    dir.write("work/play.cmd", text);
    EXPECT_EQ(RunCommandFile(dir.win("work/play.cmd").c_str()), 0);
  }

  kstv::testing::TestDir dir;
  tracetest::RecordingHost host;
  tracetest::HandDocument hand;
  tracetest::TracePlot fixture;
  Plot& plot;
};

TEST(PlotMenuDigitalSize, OffersWorkedByHand) {
  // 200 / n rounded, up to 100 less that; 66..67 when they meet or cross:
  // 4 traces 50..50 -> 66..67; 10 traces 20..80; 7 traces 28.6 -> 29..71;
  // 3 traces 67..33 and 1 trace 200..-100 -> 66..67.
  const struct {
    int traces, low, high;
  } cases[] = {{4, 66, 67}, {10, 20, 80}, {7, 29, 71}, {3, 66, 67}, {1, 66, 67}, {200, 1, 99}};
  for (const auto& c : cases) {
    int low = -1, high = -1;
    ASSERT_EQ(DigitalSizeOffer(c.traces, &low, &high), 1) << c.traces;
    EXPECT_EQ(low, c.low) << c.traces;
    EXPECT_EQ(high, c.high) << c.traces;
  }
  int low = -1, high = -1;
  EXPECT_EQ(DigitalSizeOffer(0, &low, &high), 0);
  EXPECT_EQ(low, -1);
}

TEST_F(PlotMenuRoutines, LogXRecordsTheAxisDialogsLinesAndReplaysThem) {
  AxisTraces(0, "V(2)");
  ASSERT_EQ(plot.xAxis->logScale, 0);
  OnToggleLogX();
  EXPECT_EQ(plot.xAxis->logScale, 1);
  const std::vector<std::string> toLog = Recorded();
  EXPECT_EQ(toLog, (std::vector<std::string>{"Plot X_Axis_Settings", "Log", "OK"}));
  OnToggleLogX();
  EXPECT_EQ(plot.xAxis->logScale, 0);
  const std::vector<std::string> toLinear = Recorded();
  EXPECT_EQ(toLinear, (std::vector<std::string>{"Plot X_Axis_Settings", "Linear", "OK"}));

  // Played back: the same scale after each, the same lines recorded again.
  Play(toLog);
  EXPECT_EQ(plot.xAxis->logScale, 1);
  EXPECT_EQ(Recorded(), toLog);
  Play(toLinear);
  EXPECT_EQ(plot.xAxis->logScale, 0);
  EXPECT_EQ(Recorded(), toLinear);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(PlotMenuRoutines, LogYRecordsTheNewScaleAndWhetherItWasMade) {
  AxisTraces(0, "V(2)");
  OnToggleLogY();
  EXPECT_EQ(plot.yAxes[0]->logScale, 1);
  const std::vector<std::string> toLog = Recorded();
  EXPECT_EQ(toLog, (std::vector<std::string>{"Plot Y_Axis_Settings", "Log", "OK"}));
  OnToggleLogY();
  EXPECT_EQ(plot.yAxes[0]->logScale, 0);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Y_Axis_Settings", "Linear", "OK"}));
  // The replayed dialog checks the shown range (as laid out: 1 .. 3) for
  // the logarithmic scale; the windowless plot is given it.
  plot.yAxes[0]->worldStart = 1;
  plot.yAxes[0]->worldEnd = 3;
  Play(toLog);
  EXPECT_EQ(plot.yAxes[0]->logScale, 1);
  EXPECT_EQ(Recorded(), toLog);
  EXPECT_TRUE(host.boxes.empty());

  // V(1) crosses 0: a logarithmic axis is refused (with its message) and
  // the button word is Cancel.
  YAxisSetLog(0);
  AxisTraces(1, "V(1)");
  plot.currentYAxis = 1;
  host.boxes.clear();
  OnToggleLogY();
  EXPECT_EQ(plot.yAxes[1]->logScale, 0);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Y_Axis_Settings", "Log", "Cancel"}));
}

TEST_F(PlotMenuRoutines, DeletingTheYAxisOfCursor1MovesItToTheFirstAxisWithTraces) {
  // Axis 0 empty, axis 1 V(1) (trace position 0), axis 2 V(1) V(2)
  // (positions 1 and 2). Cursor 1 on axis 1, cursor 2 on V(2) of axis 2.
  AxisTraces(1, "V(1)");
  AxisTraces(2, "V(1) V(2)");
  CursorState& state = *g_plotCurrent.cursors;
  for (int k = 0; k < 2; ++k) {
    state.cursors[k].analogPlot = 0;
    state.cursors[k].digitalPlot = 0;
    state.cursors[k].analogOn = 1;
  }
  state.cursors[0].yAxisIndex = 1;
  state.cursors[0].analogTrace = 0;
  state.cursors[1].yAxisIndex = 2;
  state.cursors[1].analogTrace = 2;
  CurrentPlotData()->cursorsOn = 1;
  plot.currentYAxis = 1;

  OnDeleteYAxis();
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Delete_Y_Axis"}));
  ASSERT_EQ(plot.yAxisCount, 2);
  // What was axis 2 is axis 1 now, the first with traces: cursor 1 goes to
  // its first trace (position 0), cursor 2 keeps V(2), its position 2 less
  // the one trace the deleted axis held.
  EXPECT_EQ(state.cursors[0].yAxisIndex, 1);
  EXPECT_EQ(state.cursors[0].analogTrace, 0);
  EXPECT_EQ(state.cursors[1].yAxisIndex, 1);
  EXPECT_EQ(state.cursors[1].analogTrace, 1);
  EXPECT_EQ(state.cursors[0].analogOn, 1u);
  EXPECT_EQ(CurrentPlotData()->cursorsOn, 1);

  // Deleting the only axis with traces hides the cursors.
  plot.currentYAxis = 1;
  OnDeleteYAxis();
  EXPECT_EQ(plot.yAxisCount, 1);
  EXPECT_EQ(CurrentPlotData()->cursorsOn, 0);
  Recorded();

  // One axis left: nothing to delete, nothing recorded.
  OnDeleteYAxis();
  EXPECT_EQ(plot.yAxisCount, 1);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(PlotMenuRoutines, DeletingAYAxisReplaysToTheSameAxes) {
  AxisTraces(0, "V(1)");
  AxisTraces(1, "V(2)");
  AxisTraces(2, "V(1) V(2)");
  plot.currentYAxis = 1;
  Play({"Plot Delete_Y_Axis"});
  ASSERT_EQ(plot.yAxisCount, 2);
  EXPECT_EQ(plot.yAxes[0]->traceCount, 1);
  EXPECT_EQ(plot.yAxes[1]->traceCount, 2);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Delete_Y_Axis"}));
}

TEST_F(PlotMenuRoutines, LabelsOfADeletedYAxisGoOnlyAfterOk) {
  AxisTraces(0, "V(1)");
  AxisTraces(1, "V(2)");
  AxisTraces(2, "V(1)");
  ASSERT_NE(LabelAddText(1e-3, 2, 0, 1, "on axis 2", 1), nullptr);
  ASSERT_NE(LabelAddText(1e-3, 0, 0, 2, "on axis 3", 1), nullptr);
  plot.currentYAxis = 1;
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  OnDeleteYAxis();
  EXPECT_EQ(plot.yAxisCount, 3);
  EXPECT_EQ(LabelCount(0, -1), 2);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Label(s) associated with this y-axis. They will also be deleted"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  td::QueueMessageBoxAnswer(IDOK);
  OnDeleteYAxis();
  EXPECT_EQ(plot.yAxisCount, 2);
  // The label of the third axis stays with it, now the second.
  EXPECT_EQ(LabelCount(0, 1), 1);
  EXPECT_EQ(LabelCount(0, -1), 1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Delete_Y_Axis", "Plot Delete_Y_Axis"}));
}

// The language's view of the program: the plots of the current window.
class PlotCountHost : public CommandLanguageHost {
 public:
  PlotCountHost() { SetCommandLanguageHost(this); }
  ~PlotCountHost() override { SetCommandLanguageHost(nullptr); }
  bool ActivatePlotWindow(int) override { return false; }
  int PlotCount() override { return CurrentPlotData() ? CurrentPlotData()->plotCount : 0; }
};

TEST_F(PlotMenuRoutines, PlotsAddedSelectedAndDeletedReplayTheSame) {
  PlotCountHost language;
  AxisTraces(0, "V(2)");
  OnAddPlot();
  ASSERT_EQ(CurrentPlotData()->plotCount, 2);
  EXPECT_EQ(CurrentPlotData()->currentPlot, 1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Add_Plot"}));

  // Plot Select reads the number (from 1) and records what it read, also
  // for the plot that is current already; a number past the plots or no
  // number selects nothing and records nothing.
  Play({"Plot Select", "1"});
  EXPECT_EQ(CurrentPlotData()->currentPlot, 0);
  Play({"Plot Select", "1"});
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Select", "1", "Plot Select", "1"}));
  for (const char* bad : {"3", "0", "two"}) {
    std::unique_ptr<CIpcTextSource> source = std::make_unique<CIpcTextSource>(bad);
    g_playback.active = source.get();
    OnSelectPlot();
    g_playback.active = nullptr;
    EXPECT_EQ(CurrentPlotData()->currentPlot, 0) << bad;
  }
  EXPECT_TRUE(Recorded().empty());

  // The added plot deleted (the fixture's own plot stays for it to free):
  // one plot left, which Delete_Plot and Unsync_Plot then leave.
  Play({"Plot Select", "2", "Plot Delete_Plot"});
  EXPECT_EQ(CurrentPlotData()->plotCount, 1);
  EXPECT_EQ(CurrentPlotData()->plots[0], &plot);
  Play({"Plot Delete_Plot", "Plot Unsync_Plot"});
  EXPECT_EQ(CurrentPlotData()->plotCount, 1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Select", "2", "Plot Delete_Plot"}));
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(PlotMenuRoutines, ViewInReadsItsPointAndRecordsIt) {
  AxisTraces(0, "V(2)");
  // Laid out by hand: x 0.1 ms .. 2 ms over device 0 .. 600, y 1 .. 3 over
  // 0 .. 400.
  PlotAxis& x = *plot.xAxis;
  PlotAxis& y = *plot.yAxes[0];
  x.worldStart = 1e-4, x.worldEnd = 2e-3, x.deviceStart = 0, x.deviceEnd = 600;
  y.worldStart = 1, y.worldEnd = 3, y.deviceStart = 0, y.deviceEnd = 400;
  // A line without two numbers: nothing happens, nothing is recorded.
  Play({"View In", "1e-3"});
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(x.worldStart, 1e-4);
  // "1e-3, 2" is recorded as %.15g writes it; the x span halves around
  // x = 1 ms (1.9 ms wide before).
  Play({"View In", "1e-3, 2"});
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"View In", "0.001, 2"}));
  EXPECT_EQ(x.rangeMode, kRangeManual);
  EXPECT_LT(x.userMin, 1e-3);
  EXPECT_GT(x.userMax, 1e-3);
  EXPECT_NEAR(x.userMax - x.userMin, 0.95e-3, 0.02e-3);
}

// The program's windows as the language sees them: the data-file names
// asked for.
class FileWindowsHost : public PlotCountHost {
 public:
  bool ActivateWindowOfDataFile(const char* name) override {
    asked.push_back(name);
    return true;
  }
  std::vector<std::string> asked;
};

TEST_F(PlotMenuRoutines, SelectByFileAsksForTheTrimmedName) {
  FileWindowsHost program;
  Play({"Window Select_by_file", "  C:\\work\\file1.dat  ", "Window Select_by_file", ""});
  EXPECT_EQ(program.asked, (std::vector<std::string>{"C:\\work\\file1.dat"}));
  // Without a current plot window it works all the same.
  PlotWindowData* saved = g_plotCurrent.windowData;
  g_plotCurrent.windowData = nullptr;
  Play({"Window Select_by_file", "file1"});
  g_plotCurrent.windowData = saved;
  EXPECT_EQ(program.asked.size(), 2u);
}

TEST_F(PlotMenuRoutines, PrintCursorTextWritesTheFileOrSaysItCannot) {
  // A file in a folder that exists: made, "Write to File" and its path
  // recorded after the dialog's OK.
  const std::string good = dir.win("work/readout.cur");
  auto run = [&](const std::string& path) {
    std::unique_ptr<CIpcTextSource> source = std::make_unique<CIpcTextSource>((path + "\nOK\n").c_str());
    g_playback.active = source.get();
    OnPrintCursorText();
    g_playback.active = nullptr;
  };
  run(good);
  EXPECT_TRUE(std::filesystem::exists(dir.host("work/readout.cur")));
  EXPECT_TRUE(host.boxes.empty());
  const std::vector<std::string> lines = Recorded();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Write to File");
  EXPECT_NE(lines[1].find("readout.cur"), std::string::npos) << lines[1];

  // A folder that does not exist: the file cannot be made and the user is
  // told so, not left to look for it.
  const std::string bad = dir.win("missing/folder/readout.cur");
  run(bad);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].rfind("Zovad|Cannot open file '", 0), 0u) << host.boxes[0];
  EXPECT_NE(host.boxes[0].find("readout.cur'"), std::string::npos) << host.boxes[0];
}

TEST_F(PlotMenuRoutines, RoutinesWithoutWhatTheyNeedDoNothing) {
  AxisTraces(0, "V(2)");
  // Cursors hidden: the searches, freeze and transitions record nothing.
  for (unsigned id : {kCmdCursorPeak, kCmdCursorTrough, kCmdCursorSlope, kCmdCursorMin, kCmdCursorMax,
                      kCmdCursorPoint, kCmdCursorSearch, kCmdCursorNext, kCmdCursorPrevious, kCmdCursorFreeze})
    EXPECT_EQ(PlotMenuCommand(id), 1) << id;
  // One plot: nothing to delete or unsync; Restore LAST SESSION without
  // such a display.
  for (unsigned id : {kCmdPlotDeletePlot, kCmdPlotUnsync, kCmdRestoreLastSession}) PlotMenuCommand(id);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(plot.yAxes[0]->traceCount, 1);

  // No current window: every routine returns at once.
  PlotWindowData* saved = g_plotCurrent.windowData;
  g_plotCurrent.windowData = nullptr;
  for (unsigned id = 32784; id <= 32948; ++id) PlotMenuCommand(id);
  PlotMenuCommand(kCmdPrintCursorText);
  g_plotCurrent.windowData = saved;
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(PlotMenuCommand(57648), 0);
  EXPECT_TRUE(host.boxes.empty());
}

// Plot AC or DC over transient data is recorded all the same; the window
// stays as it is.
TEST_F(PlotMenuRoutines, AnAnalysisWithoutSectionsIsRecordedAndChangesNothing) {
  AxisTraces(0, "V(2)");
  EXPECT_EQ(OnPlotAnalysis(kPlotAnalysisDc), 0);
  EXPECT_EQ(OnPlotAnalysis(kPlotAnalysisAc), 0);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot DC", "Plot AC"}));
  ASSERT_EQ(plot.yAxes[0]->traceCount, 1);
  EXPECT_STREQ(plot.yAxes[0]->traces[0]->text, "V(2)");
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(PlotMenuRoutines, MarkDataPointsTogglesWithoutRecording) {
  AxisTraces(0, "V(2)");
  EXPECT_EQ(CurrentPlotData()->markDataPoints, 0);
  PlotMenuCommand(kCmdMarkDataPoints);
  EXPECT_EQ(CurrentPlotData()->markDataPoints, 1);
  PlotMenuCommand(kCmdMarkDataPoints);
  EXPECT_EQ(CurrentPlotData()->markDataPoints, 0);
  EXPECT_TRUE(Recorded().empty());
}

PlotWindow* g_window = nullptr;

LRESULT ViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  if (m == WM_ERASEBKGND) return 1;
  if (g_window && g_window->hwnd == h && g_window->Dispatch(m, w, l, &r)) return r;
  return DefWindowProc(h, m, w, l);
}

// The hand-made document in a headless plot window with V(2) on its plot,
// where the cursors live.
class PlotMenuWindow : public ::testing::Test {
 protected:
  PlotMenuWindow() : hand({Ramps()}) {}
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::display::StartDisplay();
    g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "KstvPlotMenuView";
    RegisterClass(&wc);
    hwnd = CreateWindow("KstvPlotMenuView", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                        nullptr, nullptr);
    host.mainWindow = host.viewWindow = hwnd;
    host.options = &options;
    SetCurrentDocument(&hand.doc);
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    plot = PlotWindowAttachData(hand.doc, 0, true);
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(plot->window, nullptr);
    g_window = plot->window;
    ASSERT_EQ(TraceAdd(0, "V(2)", 0, 0, 0), 0) << (host.boxes.empty() ? "" : host.boxes.back());
    ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
  }
  void TearDown() override {
    StopCommandLog();
    if (g_window) g_window->CursorCommand(2, 0);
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
  Plot* plot = nullptr;
  HWND hwnd = nullptr;
};

// Plot DC over transient data hides the cursors shown, as every switch of
// the analysis does, and leaves the trace where it is.
TEST_F(PlotMenuWindow, AnAnalysisWithoutSectionsHidesTheCursors) {
  ToggleCursorDisplay(0, 1);
  ASSERT_EQ(g_window->cursorMode, 1);
  EXPECT_EQ(OnPlotAnalysis(kPlotAnalysisDc), 0);
  EXPECT_EQ(g_window->cursorMode, 0);
  EXPECT_EQ(data.cursorsOn, 0);
  ASSERT_EQ(plot->yAxes[0]->traceCount, 1);
  EXPECT_STREQ(plot->yAxes[0]->traces[0]->text, "V(2)");
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Tools Cursor_Display", "Plot DC"}));
}

TEST_F(PlotMenuWindow, CursorSearchesRunForwardOrBackwardByTheCursor) {
  ToggleCursorDisplay(0, 1);
  ASSERT_EQ(g_window->cursorMode, 1);
  CursorRecord& c = cursors.cursors[0];
  // The cursor starts on the first point, 0.1 ms. The next point is 0.2 ms
  // forward; set to search backward, the same command ("sfpo" run as
  // "sbpo") goes back to 0.1 ms.
  EXPECT_NEAR(c.x, 1e-4, 1e-12);
  g_window->moveDirection = 1;
  PlotMenuCommand(kCmdCursorPoint);
  EXPECT_NEAR(c.x, 2e-4, 1e-12);
  g_window->moveDirection = 1;
  PlotMenuCommand(kCmdCursorPoint);
  EXPECT_NEAR(c.x, 3e-4, 1e-12);
  g_window->moveDirection = -1;
  PlotMenuCommand(kCmdCursorPoint);
  EXPECT_NEAR(c.x, 2e-4, 1e-12);
  // V(2) = 1 + t * 1000 rises over 0.1 ms .. 2 ms: its maximum, 3, is at
  // the last point.
  PlotMenuCommand(kCmdCursorMax);
  EXPECT_NEAR(c.x, 2e-3, 1e-12);
  EXPECT_NEAR(c.y, 3, 1e-9);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Tools Cursor_Display", "Tools Cursor_Next_Point",
                                                  "Tools Cursor_Next_Point", "Tools Cursor_Next_Point",
                                                  "Tools Cursor_Max"}));
  // Frozen and hidden again; hidden cursors search nothing.
  PlotMenuCommand(kCmdCursorFreeze);
  EXPECT_EQ(g_window->frozen, 1);
  PlotMenuCommand(kCmdCursorDisplay);
  EXPECT_EQ(g_window->cursorMode, 0);
  PlotMenuCommand(kCmdCursorMax);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Tools Cursor_Freeze", "Tools Cursor_Display"}));
}

TEST_F(PlotMenuWindow, CursorOnADeletedYAxisGoesToTheFirstAxisWithTraces) {
  OnAddYAxis();
  ASSERT_EQ(plot->yAxisCount, 2);
  ASSERT_EQ(plot->currentYAxis, 1);
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  ASSERT_EQ(plot->yAxes[1]->traceCount, 1);
  ToggleCursorDisplay(0, 1);
  // Cursor 1 to the next trace: V(1), trace position 1, on the second axis.
  g_window->CursorNextAnalogTrace(0, 1);
  ASSERT_EQ(cursors.cursors[0].analogTrace, 1);
  ASSERT_EQ(cursors.cursors[0].yAxisIndex, 1);
  plot->currentYAxis = 1;
  PlotMenuCommand(kCmdPlotDeleteYAxis);
  ASSERT_EQ(plot->yAxisCount, 1);
  EXPECT_EQ(g_window->cursorMode, 1);
  for (const CursorRecord& c : cursors.cursors) {
    EXPECT_EQ(c.yAxisIndex, 0);
    EXPECT_EQ(c.analogTrace, 0);
    EXPECT_EQ(c.analogOn, 1u);
    // On V(2)'s values again: V(2) = 1 + x * 1000 at the cursor's x.
    EXPECT_NEAR(c.y, 1 + c.x * 1000, 1e-9);
  }
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Add_Y_Axis", "Tools Cursor_Display", "Plot Delete_Y_Axis"}));
}

TEST_F(PlotMenuWindow, RestoreLastSessionOnlyWhenTheAnalysisShownHasOne) {
  // No such display: nothing changes.
  OnAddYAxis();
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  OnRestoreLastSession();
  EXPECT_EQ(plot->yAxisCount, 2);
  // The window as it is now saved under that name, then changed: restored.
  ASSERT_EQ(DisplayInsert(CaptureDisplay("LAST SESSION")), 0);
  OnAddYAxis();
  ASSERT_EQ(plot->yAxisCount, 3);
  PlotMenuCommand(kCmdRestoreLastSession);
  Plot* restored = CurrentPlotData()->plots[0];
  ASSERT_EQ(restored->yAxisCount, 2);
  EXPECT_EQ(restored->yAxes[0]->traceCount, 1);
  EXPECT_EQ(restored->yAxes[1]->traceCount, 1);
  EXPECT_TRUE(host.boxes.empty()) << (host.boxes.empty() ? "" : host.boxes[0]);
}

TEST_F(PlotMenuWindow, DisplayControlRunsItsDialogFromItsLines) {
  // A display saved under a new name: the command line first, then the
  // dialog's lines as played. The program holds a definitions context
  // whose .prb file takes the save.
  goaltest::ContextInSlot slot;
  slot.context->localSettingsFile = strdup(dir.win("work/run.prb").c_str());
  CIpcTextSource source("Save\nmine\nExit\n");
  g_playback.active = &source;
  EXPECT_EQ(PlotMenuCommand(kCmdDisplayControl), 1);
  g_playback.active = nullptr;
  EXPECT_NE(DisplayFind("mine"), nullptr);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Tools Display_Control", "Save", "mine", "Exit"}));
  EXPECT_TRUE(host.boxes.empty()) << (host.boxes.empty() ? "" : host.boxes.back());
}

TEST_F(PlotMenuWindow, PrintCursorTextWritesTheReadOut) {
  ToggleCursorDisplay(0, 0);
  ASSERT_EQ(g_window->cursorMode, 1);
  const std::string path = dir.win("work/cursors.cur");
  CIpcTextSource source((path + "\nOK\n").c_str());
  g_playback.active = &source;
  OnPrintCursorText();
  g_playback.active = nullptr;
  // The read-out's block of this window: cursor 1, cursor 2, difference.
  const std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/cursors.cur"));
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_TRUE(host.boxes.empty());
}

}  // namespace plot_menu_routines_test
}  // namespace
