// The stimulus editor's plot windows in this process, headless: MDI
// children of a plain frame's client, each with the first plot of a window
// state, digital rows of stimuli laid out by the row code, and the mouse,
// read-out, title and zoom history of the window; then the stimulus traces
// kept in step across windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/on_display.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/display_options.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/draw_hooks.h"
#include "plot/render/histogram_drawing.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/rubber_band.h"
#include "plot/window/view_change.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/view_history.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_plot_ops.h"
#include "tivak/view/first_plot.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_edit_stack.h"
#include "tivak/view/stim_plot_window.h"
#include "tivak/view/stim_traces.h"
#include "tivak/view/tivak_plot_host.h"

namespace stim_plot_window_test {

stimTransition* transition(double delta, unsigned value) {
  auto* t = new stimTransition(1);
  t->delta = delta;
  t->value.set(0, value & 1u);
  return t;
}

// A one-bit STIM: 0 at 0, then 1 at 1 us, 0 at 2 us, 1 at 3 us (each
// transition's delta from the one before).
std::unique_ptr<stimDigital> signal(const char* name) {
  auto s = std::make_unique<stimDigital>(name, kStimStim, 1);
  s->tree.insert(transition(1e-6, 1), nullptr);
  s->tree.insert(transition(1e-6, 0), nullptr);
  s->tree.insert(transition(1e-6, 1), nullptr);
  return s;
}

// An edit that is never finished by itself, on trace index of plot 0.
class HeldEdit : public StimEditObject {
 public:
  HeldEdit(stimBase* s, int index, int editKind) : m_stimulus(s) {
    traceIndex = index;
    kind = editKind;
  }
  stimBase* stimulus() const override { return m_stimulus; }
  bool isFinished() override { return false; }
  void refresh() override { ++refreshed; }

  int refreshed = 0;

 private:
  stimBase* m_stimulus;
};

class StimPlotWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KstvStimFrameTest";
    RegisterClass(&wc);
    frame = CreateWindow("KstvStimFrameTest", "Tivak", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                         nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, frame,
                          nullptr, nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    // Window letters count from A in every test.
    g_plotWindowCounters = PlotWindowCounters{};
    setStimEditorOptions(&options);
    previousHost = GetPlotHost();
    SetPlotHost(&host);
    host.mainWindow = frame;
    host.mdiClient = client;
    host.options = &display;
  }

  void TearDown() override {
    g_playback.commandLog = nullptr;
    // The tests' stimuli are gone by now: the windows' tables let go of
    // them before the windows close (closing lays the others out again).
    for (auto& state : states)
      for (int i = 0; i < kMaxPlots; ++i) {
        for (stimBase*& s : state->plot(i).analog) s = nullptr;
        for (stimRowEntry& row : state->plot(i).digital) row.stimulus = nullptr;
      }
    while (PlotWindow* head = g_plotWindowList.Head()) {
      auto* window = static_cast<stimPlotWindow*>(head);
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window->m_hwnd), 0);
    }
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    g_plotWindowCounters = PlotWindowCounters{};
    states.clear();
    SetPlotHost(previousHost);
    setStimEditorOptions(nullptr);
    DestroyWindow(frame);
    DesktopReset();
  }

  // A window with its first plot for a state of library (owned by the
  // test), made current.
  stimPlotWindow* open(stimLibrary* library, const char* path) {
    states.push_back(std::make_unique<stimWindowState>());
    stimWindowState& state = *states.back();
    state.setPath(path);
    if (library) state.setLibrary(std::shared_ptr<stimLibrary>(library, [](stimLibrary*) {}));
    if (!state.createPlotWindow(0)) return nullptr;
    return static_cast<stimPlotWindow*>(state.window);
  }

  static stimWindowState& stateOf(stimPlotWindow* window) { return *stimWindowState::ofRecords(window->windowData); }

  // The stimulus shown as the next digital row of plot 0, laid out.
  static int showRow(stimPlotWindow* window, stimDigital& s, std::uint32_t flags = 0) {
    window->MakeRecordsCurrent();
    stimWindowState& state = stateOf(window);
    const int row = state.freeDigitalSlot(0);
    state.plot(0).digital[static_cast<std::size_t>(row)].stimulus = &s;
    state.plot(0).digital[static_cast<std::size_t>(row)].flags = flags;
    Plot& p = *window->windowData->plots[0];
    syncDigitalTrace(s, 0, row);
    if (p.digital->traceCount <= row) p.digital->traceCount = row + 1;
    p.digitalMode = 2;
    layoutDigitalRows(0);
    window->Relayout();
    return row;
  }

  // The stimulus shown as the next analog trace of plot 0.
  static int showTrace(stimPlotWindow* window, stimAnalog& s) {
    window->MakeRecordsCurrent();
    stimWindowState& state = stateOf(window);
    const int slot = state.freeAnalogSlot(0);
    PlotAxis& y = *window->windowData->plots[0]->yAxes[0];
    PlotTrace* trace = TraceNew();
    trace->kind = 1;
    trace->text = PlotStrDup(s.nameText());
    trace->label = PlotStrDup(s.nameText());
    y.traces[y.traceCount++] = trace;
    state.plot(0).analog[static_cast<std::size_t>(slot)] = &s;
    return slot;
  }

  // Device x of time t on plot 0, device y of row row's first line.
  static int deviceX(double t) {
    int x = 0;
    DigitalXToDevice(0, t, &x);
    return x;
  }
  static int rowY(int row) {
    int y = 0;
    EXPECT_EQ(StimDigitalEntryVisible(*CurrentPlotData()->plots[0]->digital, row, &y), 0);
    return y;
  }
  // Client coordinates of a device point of window.
  static LPARAM at(const stimPlotWindow* window, int x, int y) {
    const PlotDevice& d = *window->windowData->device;
    return static_cast<LPARAM>((x + d.originX) & 0xFFFF) | (static_cast<LPARAM>((d.originY + d.height - 1 - y) & 0xFFFF) << 16);
  }

  std::string readLog(TextOutFile* log) {
    g_playback.commandLog = nullptr;
    delete log;
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.substr(all.find('\n') + 1);
  }
  TextOutFile* startLog() {
    logPath = dir.host("rec.log");
    auto* log = new TextOutFile(logPath.c_str(), "*log");
    g_playback.commandLog = log;
    return log;
  }

  kstv::testing::TestDir dir;
  stimOptions options;
  CDisplayOptions display;
  TivakPlotHost host;
  PlotHost* previousHost = nullptr;
  HWND frame = nullptr;
  HWND client = nullptr;
  std::vector<std::unique_ptr<stimWindowState>> states;
  std::string logPath;
};

TEST(StimPlotWindowTitle, TheLibraryPathIsShownWholeOrShortenedWithItsModifiedMark) {
  struct Case {
    const char* path;
    int mode;
    bool modified;
    const char* dir;
    const char* shown;
  } cases[] = {
      {"/home/u/lib/a.stl", 0, false, "/home/u/lib", "/home/u/lib/a.stl"},  // the window's own mode: whole
      {"/home/u/lib/a.stl", 0, true, "/home/u/lib", "/home/u/lib/a.stl *"},
      {"/home/u/lib/a.stl", 1, false, "/home/u/lib", "a.stl"},             // below the current directory
      {"/home/u/lib/sub/a.stl", 1, true, "/home/u/lib/", "sub/a.stl *"},
      {"/home/u/library.stl", 1, false, "/home/u/lib", "/home/u/library.stl"},  // a name that only starts alike
      {"C:\\LIB\\clocks.stl", 1, false, "c:\\lib", "clocks.stl"},           // letters in any case
      {"C:\\other\\clocks.stl", 1, false, "C:\\lib", "\\other\\clocks.stl"},  // no drive letter
      {"D:\\other\\clocks.stl", 1, false, "C:\\lib", "D:\\other\\clocks.stl"},  // another drive: whole
      {"d:\\other\\clocks.stl", 1, false, "D:\\lib", "\\other\\clocks.stl"},  // the same drive in any case
      {"/srv/a.stl", 1, false, "/home/u", "/srv/a.stl"},                    // a rooted path stays whole
      {"", 0, true, "/home", " *"},
  };
  for (const Case& c : cases) EXPECT_EQ(stimLibraryTitle(c.path, c.mode, 0, c.modified, c.dir), c.shown) << c.path;
}

TEST_F(StimPlotWindows, TheWindowTitleEndsInTheModifiedMarkWhileTheLibraryIsChanged) {
  stimPlotWindow* window = open(nullptr, "/tmp/lib/a.stl");
  ASSERT_NE(window, nullptr);
  char cls[16] = {};
  GetClassName(window->m_hwnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "PWplot");
  EXPECT_EQ(GetParent(window->m_hwnd), client);
  char text[256] = {};
  window->setLibraryTitle("/tmp/lib/a.stl", 0, true);
  GetWindowText(window->m_hwnd, text, sizeof text);
  EXPECT_STREQ(text, "/tmp/lib/a.stl *");
  // Saved: the mark goes.
  window->setLibraryTitle("/tmp/lib/a.stl", 0, false);
  GetWindowText(window->m_hwnd, text, sizeof text);
  EXPECT_STREQ(text, "/tmp/lib/a.stl");
  // A second window: both carry their letters in front.
  stimPlotWindow* second = open(nullptr, "/tmp/lib/b.stl");
  ASSERT_NE(second, nullptr);
  second->setLibraryTitle("/tmp/lib/b.stl", 0, true);
  GetWindowText(second->m_hwnd, text, sizeof text);
  EXPECT_STREQ(text, "(B) /tmp/lib/b.stl *");
}

// With the default allowance of 3 pixels a press 2 pixels beside the
// transition at 1 us marks it, one 4 pixels beside marks nothing (the
// transition's device x is rounded, so the true distance is 2 +- 0.5 and
// 4 +- 0.5 pixels).
TEST_F(StimPlotWindows, AClickTwoPixelsBesideATransitionSelectsItAndFourPixelsDoesNot) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto d = signal("D");
  const int row = showRow(window, *d);
  const int y = rowY(row);
  const int x = deviceX(1e-6);
  const Plot& p = *window->windowData->plots[0];
  ASSERT_GT(p.xAxis->deviceEnd - p.xAxis->deviceStart, 100);
  EXPECT_EQ(options.pixelAllowanceForDigitalTransitions.m_value, 3);
  struct Case {
    int dx;
    int hit;
  } cases[] = {{2, 1}, {-2, 1}, {0, 1}, {4, 0}, {-4, 0}};
  for (const Case& c : cases) {
    window->marks.clear();
    EXPECT_EQ(window->hitTransition(0, x + c.dx, y), c.hit) << c.dx;
    ASSERT_EQ(window->marks.size(), static_cast<std::size_t>(c.hit)) << c.dx;
    if (!c.hit) continue;
    const stimTransitionMark& m = window->marks.front();
    EXPECT_EQ(m.stimulus, d.get());
    EXPECT_EQ(m.row, row);
    EXPECT_EQ(m.yAxis, 3);
    EXPECT_DOUBLE_EQ(m.time, 1e-6);
    EXPECT_EQ(m.repeat, 0);
  }
  // Placing a point label: the press is the label's, no transition is marked.
  window->marks.clear();
  g_labelTool.toolCode = kToolPointMark;
  EXPECT_EQ(window->hitTransition(0, x, y), 0);
  g_labelTool.toolCode = kToolNone;
  EXPECT_TRUE(window->marks.empty());
  // The same transition again: its mark is found, not made twice.
  window->hitTransition(0, x + 1, y);
  window->hitTransition(0, x - 1, y);
  EXPECT_EQ(window->marks.size(), 1u);
}

// A press on a transition through the window's messages marks it and logs
// it as the select command reads it; a press on the row's name selects the
// row and logs the trace selection (plot 1, the digital axis, the name).
TEST_F(StimPlotWindows, SelectionsWithTheMouseAreLogged) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto d = signal("D");
  const int row = showRow(window, *d);
  SetFocus(window->m_hwnd);
  TextOutFile* log = startLog();
  // The second transition (0 at 2 us): its number counts the initial
  // assignment at 0 as the first.
  SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(window, deviceX(2e-6) + 1, rowY(row)));
  SendMessage(window->m_hwnd, WM_LBUTTONUP, 0, at(window, deviceX(2e-6) + 1, rowY(row)));
  ASSERT_EQ(window->marks.size(), 1u);
  EXPECT_DOUBLE_EQ(window->marks.front().time, 2e-6);
  // The name column: from a character width to the x axis less two.
  const PlotDevice& dev = *window->windowData->device;
  const int nameX = dev.charWidth + 1;
  SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(window, nameX, rowY(row)));
  SendMessage(window->m_hwnd, WM_LBUTTONUP, 0, at(window, nameX, rowY(row)));
  EXPECT_EQ(window->windowData->plots[0]->digital->traces[row]->selected, 1);
  const std::string text = readLog(log);
  EXPECT_EQ(text, std::string("Edit Select\nPlot 1\nY_Axis Digital\nD 3 2us\n") +
                      "Trace Select\nPlot 1\nY_Axis Digital\nD\n");
}

// The status line's read-out: the time over the digital rows, time and
// value over the analog area, nothing outside the plot; snapped to the
// plot's resolutions.
TEST_F(StimPlotWindows, TheReadOutShowsThePositionInTheStimulusUnits) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto d = signal("D");
  const int row = showRow(window, *d);
  stimWindowState& state = stateOf(window);
  state.plot(0).limits.xResolution = 0.5e-6;
  state.plot(0).limits.yResolution = 0.25;
  const Plot& p = *window->windowData->plots[0];
  // 1.1 us snaps to 1 us.
  EXPECT_EQ(window->positionText(deviceX(1.1e-6), rowY(row)), "(1us)");
  // The analog area's middle: 0..1 puts 0.5 there.
  const int midY = (p.yAxes[0]->deviceStart + p.yAxes[0]->deviceEnd) / 2;
  EXPECT_EQ(window->positionText(deviceX(0.4e-6), midY), "(500ns, 500m)");
  EXPECT_EQ(window->positionText(p.xAxis->deviceEnd + 20, midY), "");
}

// View Previous without a history does nothing; with one it puts the ranges
// back that were shown before the zoom.
TEST_F(StimPlotWindows, ViewPreviousGoesBackOneZoomAndNothingWithoutHistory) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  int changes = 0;
  static int* counter = nullptr;
  counter = &changes;
  stimPlotWindow::zoomHistoryChanged = [] { ++*counter; };
  const PlotAxis& x = *window->windowData->plots[0]->xAxis;
  const double start = x.worldStart, end = x.worldEnd;
  EXPECT_EQ(window->popZoom(), 0);
  EXPECT_EQ(x.worldStart, start);
  EXPECT_EQ(x.worldEnd, end);
  EXPECT_EQ(changes, 0);
  ASSERT_EQ(window->pushZoom(0), 1);
  EXPECT_EQ(ZoomHistoryEmpty(0), 0);
  window->dropZoom();
  EXPECT_EQ(ZoomHistoryEmpty(0), 1);
  ASSERT_EQ(window->pushZoom(0), 1);
  // A zoom to 2..5 us, then back.
  AxisSetUserRange(*window->windowData->plots[0]->xAxis, 2e-6, 5e-6);
  GroupXLayout(0);
  EXPECT_DOUBLE_EQ(x.worldStart, 2e-6);
  EXPECT_EQ(window->popZoom(), 1);
  EXPECT_DOUBLE_EQ(x.worldStart, start);
  EXPECT_DOUBLE_EQ(x.worldEnd, end);
  EXPECT_EQ(ZoomHistoryEmpty(0), 1);
  stimPlotWindow::zoomHistoryChanged = nullptr;
  EXPECT_EQ(changes, 4);
}

// Traces of one stimulus in two windows of different libraries, no owner
// given: only the windows of the first library that shows it are treated.
TEST_F(StimPlotWindows, WithoutAnOwnerOnlyTheFirstShowingLibrarysWindowsAreTreated) {
  stimLibrary first, second;
  stimPlotWindow* a = open(&first, "/tmp/a.stl");
  stimPlotWindow* b = open(&second, "/tmp/b.stl");
  ASSERT_TRUE(a && b);
  auto d = signal("D");
  showRow(a, *d);
  showRow(b, *d);
  // The window list's head is b (made last).
  d->name = "E";
  EXPECT_EQ(StimPlotRenameTraces(d.get(), nullptr), 1);
  EXPECT_STREQ(b->windowData->plots[0]->digital->traces[0]->displayName, "E");
  EXPECT_STREQ(a->windowData->plots[0]->digital->traces[0]->displayName, "D");
  EXPECT_EQ(StimPlotRenameTraces(d.get(), &first), 1);
  EXPECT_STREQ(a->windowData->plots[0]->digital->traces[0]->displayName, "E");
  // A stimulus in no window: nothing found, nothing drawn.
  auto other = signal("F");
  EXPECT_EQ(StimPlotEraseTraces(other.get(), nullptr), 0);
  EXPECT_EQ(StimPlotRenameTraces(nullptr, nullptr), 0);
}

// Renaming to an empty name leaves the trace without name texts; the flags
// say only names changed, so the repaint redraws the legend and no window.
TEST_F(StimPlotWindows, RenamingToNoNameLeavesNoNameTextsAndRepaintsOnlyTheLegend) {
  stimLibrary library;
  stimPlotWindow* window = open(&library, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  stimAnalog pulse("P", kStimPulse);
  showTrace(window, pulse);
  pulse.name.clear();
  EXPECT_EQ(StimPlotRenameTraces(&pulse, &library), 1);
  const PlotTrace* t = window->windowData->plots[0]->yAxes[0]->traces[0];
  EXPECT_EQ(t->text, nullptr);
  EXPECT_EQ(t->label, nullptr);
  EXPECT_EQ(stateOf(window).repaintFlags, kRepaintNames);
  EXPECT_EQ(StimPlotRepaintWindows(&library, true), 0);
  EXPECT_EQ(stateOf(window).repaintFlags, 0u);
  // Nothing marked: nothing to do.
  EXPECT_EQ(StimPlotRepaintWindows(&library, true), 0);
  EXPECT_EQ(StimPlotMarkChanged(&pulse, &library), 1);
  EXPECT_EQ(stateOf(window).repaintFlags, kRepaintAnalog);
  EXPECT_EQ(StimPlotRepaintWindows(&library, true), 1);
}

// The measurement cursors stay off in the editor: switching them on in a
// window with an analog and a digital stimulus answers 0, and no cursor or
// read-out appears.
TEST_F(StimPlotWindows, TheMeasurementCursorsNeverSwitchOn) {
  stimLibrary library;
  stimPlotWindow* window = open(&library, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  stimAnalog pulse("P", kStimPulse);
  std::unique_ptr<stimDigital> clk = signal("CLK");
  showTrace(window, pulse);
  showRow(window, *clk);
  EXPECT_EQ(window->CursorCommand(1, 0), 0);
  EXPECT_EQ(window->cursorMode, 0);
  EXPECT_EQ(FindWindow(host.ReadoutLook().windowClass, nullptr), nullptr);
  EXPECT_EQ(window->windowData->cursorsOn, 0);
}

// A plot showing the old and the new stimulus keeps one trace, the lower
// one, showing the new; the edit on the trace that went is ended.
TEST_F(StimPlotWindows, AReplacementKeepsTheLowerTraceAndEndsTheEditOnTheOther) {
  stimLibrary library;
  stimPlotWindow* window = open(&library, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  stimAnalog previous("OLD", kStimPulse), replacement("NEW", kStimPulse), kept("K", kStimPulse);
  showTrace(window, previous);     // 0
  showTrace(window, kept);         // 1
  showTrace(window, replacement);  // 2
  stimWindowState& state = stateOf(window);
  state.edits.push(std::make_unique<HeldEdit>(&replacement, 2, kStimEditAnalogTrace));
  EXPECT_EQ(StimPlotReplaceStimulus(&replacement, &previous, &library), 2);
  const PlotAxis& y = *window->windowData->plots[0]->yAxes[0];
  ASSERT_EQ(y.traceCount, 2);
  EXPECT_EQ(state.plot(0).analog[0], &replacement);
  EXPECT_EQ(state.plot(0).analog[1], &kept);
  EXPECT_EQ(state.plot(0).analog[2], nullptr);
  EXPECT_STREQ(y.traces[0]->label, "NEW");
  EXPECT_STREQ(y.traces[1]->label, "K");
  EXPECT_TRUE(state.edits.empty());
  EXPECT_EQ(StimPlotReplaceStimulus(nullptr, &previous, &library), 0);
}

// Removing a row renumbers the edit on a later row and keeps the rows in
// step with their table entries.
TEST_F(StimPlotWindows, ARemovedRowTakesItsEntryAlongAndRenumbersALaterEdit) {
  stimLibrary library;
  stimPlotWindow* window = open(&library, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto a = signal("A");
  auto b = signal("B");
  showRow(window, *a);
  showRow(window, *b);
  stimWindowState& state = stateOf(window);
  auto* edit = new HeldEdit(b.get(), 1, kStimEditDigitalRow);
  state.edits.push(std::unique_ptr<StimEditObject>(edit));
  EXPECT_EQ(StimPlotRemoveTraces(a.get(), &library), 1);
  const DigitalArea& area = *window->windowData->plots[0]->digital;
  ASSERT_EQ(area.traceCount, 1);
  EXPECT_STREQ(area.traces[0]->displayName, "B");
  EXPECT_EQ(area.traces[1], nullptr);
  EXPECT_EQ(state.plot(0).digital[0].stimulus, b.get());
  EXPECT_EQ(state.plot(0).digital[1].stimulus, nullptr);
  EXPECT_EQ(edit->traceIndex, 0);
  EXPECT_NE(state.repaintFlags & kRepaintDigital, 0u);
}

// A range dragged over the digital rows with the default tool marks the
// transitions between its ends: 1 us and 2 us of the signal, not 3 us.
TEST_F(StimPlotWindows, ADraggedRangeMarksTheTransitionsInsideIt) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto d = signal("D");
  const int row = showRow(window, *d);
  SetFocus(window->m_hwnd);
  const int y = rowY(row);
  const int from = deviceX(0.5e-6), to = deviceX(2.5e-6);
  // The press lies away from every transition (0.5 us).
  SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(window, from, y));
  EXPECT_TRUE(window->marks.empty());
  SendMessage(window->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(window, to, y));
  SendMessage(window->m_hwnd, WM_LBUTTONUP, 0, at(window, to, y));
  ASSERT_EQ(window->marks.size(), 2u);
  std::vector<double> times;
  for (const stimTransitionMark& m : window->marks) times.push_back(m.time);
  std::sort(times.begin(), times.end());
  EXPECT_DOUBLE_EQ(times[0], 1e-6);
  EXPECT_DOUBLE_EQ(times[1], 2e-6);
}

// A double click on the x axis's title band asks the frame for the axis
// settings (4866); on one selected mark, for the attributes (4354).
TEST_F(StimPlotWindows, ADoubleClickRunsTheCommandOfWhatItHits) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto d = signal("D");
  const int row = showRow(window, *d);
  const auto posted = [this] {
    MSG msg{};
    std::vector<WPARAM> commands;
    while (PeekMessage(&msg, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE)) commands.push_back(msg.wParam);
    return commands;
  };
  posted();
  const Plot& p = *window->windowData->plots[0];
  const int line = std::min(p.yAxes[0]->deviceStart, p.yAxes[0]->deviceEnd);
  const int midX = (p.xAxis->deviceStart + p.xAxis->deviceEnd) / 2;
  SendMessage(window->m_hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at(window, midX, line - 2));
  EXPECT_EQ(posted(), (std::vector<WPARAM>{4866}));
  // Nothing selected: nothing runs.
  SendMessage(window->m_hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at(window, deviceX(0.5e-6), rowY(row)));
  EXPECT_TRUE(posted().empty());
  ASSERT_EQ(window->hitTransition(0, deviceX(1e-6), rowY(row)), 1);
  SendMessage(window->m_hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at(window, deviceX(1e-6), rowY(row)));
  EXPECT_EQ(posted(), (std::vector<WPARAM>{4354}));
}

// A row scrolled out of view is counted and renamed but sets no repaint
// flag; a shown one sets flag 2.
TEST_F(StimPlotWindows, ARowOutOfViewIsRenamedWithoutARepaintFlag) {
  stimLibrary library;
  stimPlotWindow* window = open(&library, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  std::vector<std::unique_ptr<stimDigital>> rows;
  for (int i = 0; i < 40; ++i) {
    rows.push_back(signal(("S" + std::to_string(i)).c_str()));
    showRow(window, *rows.back());
  }
  const DigitalArea& area = *window->windowData->plots[0]->digital;
  int y = 0;
  ASSERT_EQ(StimDigitalEntryVisible(area, 0, &y), 0);
  ASSERT_EQ(StimDigitalEntryVisible(area, 39, &y), 1) << "the last row lies below the shown ones";
  stimWindowState& state = stateOf(window);
  state.repaintFlags = 0;
  rows[39]->name = "LAST";
  EXPECT_EQ(StimPlotRenameTraces(rows[39].get(), &library), 1);
  EXPECT_STREQ(area.traces[39]->displayName, "LAST");
  EXPECT_STREQ(area.traces[39]->definition, "LAST");
  EXPECT_EQ(state.repaintFlags, 0u);
  EXPECT_EQ(StimPlotMarkChanged(rows[39].get(), &library), 1);
  EXPECT_EQ(state.repaintFlags, 0u);
  rows[0]->name = "FIRST";
  EXPECT_EQ(StimPlotRenameTraces(rows[0].get(), &library), 1);
  EXPECT_EQ(state.repaintFlags, kRepaintDigitalName);
}

// Erasing and drawing again count every trace and shown row of the
// stimulus in the windows of its library; an erased row loses its mark.
TEST_F(StimPlotWindows, EraseAndRedrawCountTheTracesAndRowsOfTheStimulus) {
  PlotSetDrawHooks(drawStimulusTrace, drawDigitalRow);
  stimLibrary library;
  stimPlotWindow* a = open(&library, "/tmp/a.stl");
  stimPlotWindow* b = open(&library, "/tmp/a.stl");
  ASSERT_TRUE(a && b);
  stimAnalog pulse("P", kStimPulse);
  const char* texts[] = {"0", "1", "1u", "0", "0", "1u", "3u"};
  for (int i = 0; i < 7; ++i) pulse.setParam(i, texts[i]);
  showTrace(a, pulse);
  showTrace(b, pulse);
  auto d = signal("D");
  showRow(a, *d);
  a->windowData->plots[0]->digital->traces[0]->selected = 1;
  EXPECT_EQ(StimPlotEraseTraces(&pulse, nullptr), 2);
  EXPECT_EQ(StimPlotEraseTraces(d.get(), nullptr), 1);
  EXPECT_EQ(a->windowData->plots[0]->digital->traces[0]->selected, 0);
  EXPECT_EQ(StimPlotRedrawTraces(&pulse, &library), 2);
  EXPECT_EQ(StimPlotRedrawTraces(d.get(), &library), 1);
  // An edit of the redrawn stimulus draws itself again; one of another
  // stimulus does not.
  auto* edit = new HeldEdit(&pulse, 0, kStimEditAnalogTrace);
  stateOf(a).edits.push(std::unique_ptr<StimEditObject>(edit));
  EXPECT_EQ(StimPlotRedrawTraces(d.get(), &library), 1);
  EXPECT_EQ(edit->refreshed, 0);
  EXPECT_EQ(StimPlotRedrawTraces(&pulse, &library), 2);
  EXPECT_EQ(edit->refreshed, 1);
  stateOf(a).edits.EndCurrent(false);
  // The current window alone.
  EXPECT_EQ(eraseStimulusTraces(&pulse), 1);
  EXPECT_EQ(redrawStimulusTraces(&pulse), 1);
  EXPECT_EQ(repaintStimulusPlots(d.get()), 0);
  // The head of the list is current again afterwards.
  EXPECT_EQ(g_plotCurrent.windowData, g_plotWindowList.Head()->windowData);
  PlotSetDrawHooks(nullptr, nullptr);
}

// A plain press replaces the marked transitions, a press with Shift adds
// to them.
TEST_F(StimPlotWindows, ShiftAddsToTheMarkedTransitionsAndAPlainPressReplacesThem) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto d = signal("D");
  const int row = showRow(window, *d);
  SetFocus(window->m_hwnd);
  const auto press = [&](double t, WPARAM keys) {
    SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, at(window, deviceX(t), rowY(row)));
    SendMessage(window->m_hwnd, WM_LBUTTONUP, keys, at(window, deviceX(t), rowY(row)));
  };
  press(1e-6, 0);
  press(2e-6, 0);
  ASSERT_EQ(window->marks.size(), 1u);
  EXPECT_DOUBLE_EQ(window->marks.front().time, 2e-6);
  press(3e-6, MK_SHIFT);
  EXPECT_EQ(window->marks.size(), 2u);
  press(0.5e-6, 0);
  EXPECT_TRUE(window->marks.empty());
}

// One analog plot: no statistics rows come between its lower axis and the
// bottom margin, even with the statistics display switched on (the editor
// has no histogram axis), so the axis lies where it lies without them.
TEST_F(StimPlotWindows, APlotKeepsItsFullHeightWithoutStatisticsRows) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  const PlotAxis& y = *window->windowData->plots[0]->yAxes[0];
  const int bottom = std::min(y.deviceStart, y.deviceEnd);
  window->windowData->histShowStats = 1;
  window->Relayout();
  EXPECT_EQ(HistogramStatsRows(0), 0);
  EXPECT_EQ(std::min(y.deviceStart, y.deviceEnd), bottom);
}

// A press on a clock row selects the row, as a press on its name would
// (and is logged so), marks no edge and starts no rubber band.
TEST_F(StimPlotWindows, APressOnAClockRowSelectsTheRowWithoutABand) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto clock = std::make_unique<stimDigital>("CLK", kStimClock, 1);
  const char* texts[] = {"1e6", "50", "0", "0"};
  for (int i = 0; i < 4; ++i) clock->setParam(i, texts[i]);
  ASSERT_TRUE(clock->buildClock());
  const int row = showRow(window, *clock);
  SetFocus(window->m_hwnd);
  TextOutFile* log = startLog();
  // On the rising edge at 0.5 us.
  SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(window, deviceX(0.5e-6), rowY(row)));
  EXPECT_TRUE(window->marks.empty());
  EXPECT_EQ(window->windowData->plots[0]->digital->traces[row]->selected, 1);
  EXPECT_EQ(window->rubberBand->shown, 0);
  SendMessage(window->m_hwnd, WM_LBUTTONUP, 0, at(window, deviceX(0.5e-6), rowY(row)));
  EXPECT_EQ(readLog(log), "Trace Select\nPlot 1\nY_Axis Digital\nCLK\n");
}

// A row showing its repeats has a bar line under the waveform: a press on
// it marks the loop, timed by its first transition (repeats as evaluated,
// the default) or by the loop's own time (syntacticRepeats).
TEST_F(StimPlotWindows, APressOnARepeatBarMarksTheLoop) {
  stimPlotWindow* window = open(nullptr, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  // 0 at 0; then three times: 1 after 1 us, 0 after 1 us more.
  auto d = std::make_unique<stimDigital>("R", kStimStim, 1);
  stimTransition* up = transition(1e-6, 1);
  stimTransition* down = transition(1e-6, 0);
  d->tree.insert(up, nullptr);
  d->tree.insert(down, nullptr);
  stimRepeat* loop = d->tree.wrapInRepeat(up, down, 3);
  ASSERT_NE(loop, nullptr);
  const int row = showRow(window, *d, kStimRowShowRepeats);
  const DigitalArea& area = *window->windowData->plots[0]->digital;
  ASSERT_EQ(area.traces[row]->height, 2);
  int barY = 0;
  ASSERT_EQ(DigitalRowY(area, row, 1, &barY), 0);
  struct Case {
    int syntactic;
    double time;  // worked by hand: the loop starts at 0, its first transition is at 1 us
  } cases[] = {{0, 1e-6}, {1, 0}};
  for (const Case& c : cases) {
    options.syntacticRepeats.m_value = c.syntactic;
    window->marks.clear();
    ASSERT_EQ(window->hitTransition(0, deviceX(1.5e-6), barY), 1);
    ASSERT_EQ(window->marks.size(), 1u);
    EXPECT_EQ(window->marks.front().entry, loop);
    EXPECT_EQ(window->marks.front().repeat, 1);
    EXPECT_DOUBLE_EQ(window->marks.front().time, c.time);
  }
  options.syntacticRepeats.m_value = 0;
}

}  // namespace stim_plot_window_test

namespace stim_plot_window_test {

// A transition dragged with the mouse through the window's messages: with
// a 0.5 us resolution the one at 2 us pressed and let go over 2.3 us lands
// on 2.5 us (floor(2.3 / 0.5 + 0.5) = 5 steps); the one after it stays at
// 3 us, or with Ctrl moves along to 3.5 us. Let go over 2.9 us it is held
// at 2.5 us, one step before its neighbour at 3 us.
TEST_F(StimPlotWindows, ADraggedTransitionLandsOnTheGridAndLaterOnesKeepTheirTimes) {
  struct Case {
    double to;
    WPARAM keys;
    double second, third;
  } cases[] = {
      {2.3e-6, 0, 2.5e-6, 3e-6},
      {2.9e-6, 0, 2.5e-6, 3e-6},
      {1.6e-6, 0, 1.5e-6, 3e-6},
      {2.3e-6, MK_CONTROL, 2.5e-6, 3.5e-6},
  };
  for (const Case& c : cases) {
    stimLibrary library;
    stimPlotWindow* window = open(&library, "/tmp/a.stl");
    ASSERT_NE(window, nullptr);
    auto d = signal("D");
    const int row = showRow(window, *d);
    stimWindowState& state = stateOf(window);
    state.plot(0).limits.xResolution = 0.5e-6;
    SetFocus(window->m_hwnd);
    const int y = rowY(row);
    SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON | c.keys, at(window, deviceX(2e-6), y));
    EXPECT_TRUE(state.transitions.active());
    SendMessage(window->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON | c.keys, at(window, deviceX(c.to), y));
    SendMessage(window->m_hwnd, WM_LBUTTONUP, c.keys, at(window, deviceX(c.to), y));
    EXPECT_FALSE(state.transitions.active());
    std::vector<double> times;
    for (stimElement* e = d->tree.first; e; e = e->next)
      if (e->isTransition()) times.push_back(e->absTime());
    ASSERT_EQ(times.size(), 4u);  // the initial 0 and the three
    EXPECT_NEAR(times[1], 1e-6, 1e-15) << c.to;
    EXPECT_NEAR(times[2], c.second, 1e-15) << c.to;
    EXPECT_NEAR(times[3], c.third, 1e-15) << c.to;
    EXPECT_TRUE(state.isModified()) << c.to;
    for (int i = 0; i < kMaxPlots; ++i)
      for (stimRowEntry& r : state.plot(i).digital) r.stimulus = nullptr;
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window->m_hwnd), 0);
    states.pop_back();
  }
}

// Escape during the drag gives it up: the transition stays at 2 us and
// the library is not marked changed; the release after it moves nothing.
TEST_F(StimPlotWindows, EscapeDuringATransitionDragLeavesTheStimulusAsItWas) {
  stimLibrary library;
  stimPlotWindow* window = open(&library, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto d = signal("D");
  const int row = showRow(window, *d);
  stimWindowState& state = stateOf(window);
  state.plot(0).limits.xResolution = 0.5e-6;
  SetFocus(window->m_hwnd);
  const int y = rowY(row);
  SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(window, deviceX(2e-6), y));
  ASSERT_TRUE(state.transitions.active());
  SendMessage(window->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(window, deviceX(2.4e-6), y));
  SendMessage(window->m_hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(state.transitions.active());
  SendMessage(window->m_hwnd, WM_LBUTTONUP, 0, at(window, deviceX(2.4e-6), y));
  std::vector<double> times;
  for (stimElement* e = d->tree.first; e; e = e->next)
    if (e->isTransition()) times.push_back(e->absTime());
  ASSERT_EQ(times.size(), 4u);
  EXPECT_NEAR(times[2], 2e-6, 1e-15);
  EXPECT_FALSE(state.isModified());
}

// While a new transition is awaited, a click on the signal's row at
// 2.6 us puts one at 2.5 us (0.5 us steps; the level there is 0, after
// the fall at 2 us, so the new one is 1) and the one at 3 us stays; a
// click on a clock row puts none in and the click is still awaited.
TEST_F(StimPlotWindows, AnAwaitedClickPutsATransitionOnTheGridAndAClockRowRefuses) {
  stimLibrary library;
  stimPlotWindow* window = open(&library, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto d = signal("D");
  auto clock = std::make_unique<stimDigital>("CLK", kStimClock, 1);
  const char* texts[] = {"1e6", "50", "0", "0"};
  for (int i = 0; i < 4; ++i) clock->setParam(i, texts[i]);
  ASSERT_TRUE(clock->buildClock());
  const int row = showRow(window, *d);
  const int clockRow = showRow(window, *clock);
  stimWindowState& state = stateOf(window);
  state.plot(0).limits.xResolution = 0.5e-6;
  SetFocus(window->m_hwnd);
  state.transitions.startInsertion();
  const int clockTransitions = clock->tree.transitions;
  SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(window, deviceX(2.6e-6), rowY(clockRow)));
  SendMessage(window->m_hwnd, WM_LBUTTONUP, 0, at(window, deviceX(2.6e-6), rowY(clockRow)));
  EXPECT_EQ(clock->tree.transitions, clockTransitions);
  EXPECT_EQ(state.transitions.mode(), -1);
  EXPECT_FALSE(state.isModified());
  SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(window, deviceX(2.6e-6), rowY(row)));
  EXPECT_TRUE(state.transitions.active());
  SendMessage(window->m_hwnd, WM_LBUTTONUP, 0, at(window, deviceX(2.6e-6), rowY(row)));
  EXPECT_EQ(state.transitions.mode(), -2);
  std::vector<double> times;
  std::vector<int> levels;
  for (stimElement* e = d->tree.first; e; e = e->next)
    if (e->isTransition()) {
      times.push_back(e->absTime());
      levels.push_back(static_cast<stimTransition*>(e)->value.get(0));
    }
  ASSERT_EQ(times.size(), 5u);
  EXPECT_NEAR(times[3], 2.5e-6, 1e-15);
  EXPECT_NEAR(times[4], 3e-6, 1e-15);
  EXPECT_EQ(levels[3], 1);
  // giveNewSignalValuesAbsoluteTimes is on by default: written absolute.
  EXPECT_NE(d->tree.first->next->next->next->next->flags & STIM_FLAG_ABSOLUTE_TIME, 0);
  EXPECT_TRUE(state.isModified());
  ASSERT_FALSE(window->marks.empty());
  EXPECT_EQ(window->marks.front().entry, d->tree.first->next->next->next->next);
}


// The drag's inverted line runs along the middle of the pressed row even
// when the press was below it: pressed 2 pixels under the middle of D's
// row at 2 us and dragged to 2.5 us, the line lies at the row's middle
// (the ordinate the rows are laid out with, read back from the engine)
// between the two columns, and the pressed ordinate is left as drawn.
TEST_F(StimPlotWindows, TheDragLineRunsAlongTheMiddleOfThePressedRow) {
  stimLibrary library;
  stimPlotWindow* window = open(&library, "/tmp/a.stl");
  ASSERT_NE(window, nullptr);
  auto d = signal("D");
  const int row = showRow(window, *d);
  stimWindowState& state = stateOf(window);
  state.plot(0).limits.xResolution = 0.5e-6;
  SetFocus(window->m_hwnd);
  const int middle = rowY(row);
  int trace = -1, line = -1;
  ASSERT_EQ(DigitalAreaRowAt(*window->windowData->plots[0]->digital, middle - 2, &trace, &line), 0);
  ASSERT_EQ(trace, row);
  SendMessage(window->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(window, deviceX(2e-6), middle - 2));
  ASSERT_TRUE(state.transitions.active());
  SendMessage(window->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(window, deviceX(2.5e-6), middle - 2));
  const kstv::on_display::Capture shot = kstv::on_display::CaptureWindow(window->m_hwnd);
  RECT wr{};
  GetWindowRect(window->m_hwnd, &wr);
  POINT origin{0, 0};
  ClientToScreen(window->m_hwnd, &origin);
  const PlotDevice& dev = *window->windowData->device;
  auto pixel = [&](int dx, int dy) {
    const int cx = dx + dev.originX + origin.x - wr.left, cy = dev.originY + dev.height - 1 - dy + origin.y - wr.top;
    return shot.pixels[static_cast<std::size_t>(cy) * shot.width + cx];
  };
  // Halfway between the columns no transition is drawn: the line alone
  // differs from the pixels one row further up.
  const int x = (deviceX(2e-6) + deviceX(2.5e-6)) / 2;
  EXPECT_NE(pixel(x, middle), pixel(x, middle + 6));
  EXPECT_EQ(pixel(x, middle - 2), pixel(x, middle - 3));
  SendMessage(window->m_hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
}



// A drag in one window of a library draws every window that shows the
// moved stimulus again: the second window, painted and up to date before,
// has something to repaint after the release.
TEST_F(StimPlotWindows, ADragRedrawsEveryWindowShowingTheStimulus) {
  stimLibrary library;
  stimPlotWindow* first = open(&library, "/tmp/a.stl");
  stimPlotWindow* second = open(&library, "/tmp/a.stl");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto d = signal("D");
  showRow(second, *d);
  const int row = showRow(first, *d);
  stateOf(first).plot(0).limits.xResolution = 0.5e-6;
  UpdateWindow(second->m_hwnd);
  ValidateRect(second->m_hwnd, nullptr);
  RECT dirty{};
  ASSERT_FALSE(GetUpdateRect(second->m_hwnd, &dirty, FALSE));
  first->MakeRecordsCurrent();
  SetFocus(first->m_hwnd);
  const int y = rowY(row);
  SendMessage(first->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(first, deviceX(2e-6), y));
  ASSERT_TRUE(stateOf(first).transitions.active());
  SendMessage(first->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(first, deviceX(2.5e-6), y));
  SendMessage(first->m_hwnd, WM_LBUTTONUP, 0, at(first, deviceX(2.5e-6), y));
  EXPECT_TRUE(stateOf(first).isModified());
  EXPECT_TRUE(GetUpdateRect(second->m_hwnd, &dirty, FALSE));
  for (stimPlotWindow* w : {first, second})
    for (int i = 0; i < kMaxPlots; ++i)
      for (stimRowEntry& r : stateOf(w).plot(i).digital) r.stimulus = nullptr;
}

}  // namespace stim_plot_window_test
