// The first plot of a stimulus window and the fitting of its axes to the
// stimuli it shows, in a headless window through the editor's plot host.
//
// Expected ranges are worked by hand from the fitting steps: an x range
// runs from 0 to the latest end time (PULSE: td + 3 periods with the
// default three passes of an endless waveform; EXP: td1 + tc1 + td2 + tc2;
// a digital row: its last transition), or to defaultXMax (1e-6) when that
// is not above 0; the ends chosen here (1e-6, 4e-6, 5e-6) are whole
// numbers of steps 1e-6 or 0.5e-6, so the nice scaling keeps them. A
// universe is the data span widened by 0.9 times the span (y: on each
// side).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/window_layout.h"
#include "plot/tests/test_host.h"
#include "tivak/model/bus_value.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/axis_fit.h"
#include "tivak/view/first_plot.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/tivak_plot_host.h"
#include "winlayer/wl_plot_window.h"

namespace axis_fit_test {

// The editor's host with its message boxes recorded.
class RecordingHost : public TivakPlotHost {
 public:
  int MessageBoxInfo(const char* caption, const char* text, HWND) override {
    boxes.push_back(std::string(caption) + "|" + text);
    return 1;
  }
  void MessageBoxWarning(const char* text, HWND) override { boxes.push_back(std::string("|") + text); }
  void MessageBoxWarningCaption(const char* caption, const char* text, HWND) override {
    boxes.push_back(std::string(caption) + "|" + text);
  }
  std::vector<std::string> boxes;
};

LRESULT WindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* window = reinterpret_cast<PlotWindow*>(GetWindowLongPtr(h, GWL_USERDATA));
  LRESULT result = 0;
  if (window && window->Dispatch(m, w, l, &result)) return result;
  return DefWindowProc(h, m, w, l);
}

// A headless stimulus window: its records current, a window state current,
// and the host making the plot window on a plain window.
class StimAxisFit : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = "KstvStimFitTestWnd";
    RegisterClass(&wc);
    hwnd = CreateWindow("KstvStimFitTestWnd", "stim", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                        nullptr, nullptr);
    setStimEditorOptions(&options);
    previousHost = GetPlotHost();
    SetPlotHost(&host);
    // The plot windows are made on plain windows.
    host.makeWindow = [this](HWND, const char* title, int) -> PlotWindow* {
      titles.push_back(title);
      auto* window = new PlotWindow(hwnd, nullptr);
      window->Create(&options, 0);
      SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(window));
      return window;
    };
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    counters = g_plotWindowCounters;
    state = std::make_unique<stimWindowState>();
  }

  void TearDown() override {
    if (hwnd) SetWindowLongPtr(hwnd, GWL_USERDATA, 0);
    g_plotCurrent.windowData = &data;
    PlotWindowReset();
    PlotFree(data.plots[0]);
    data.plots[0] = nullptr;
    data.plotCount = 0;
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    state.reset();
    SetPlotHost(previousHost);
    setStimEditorOptions(nullptr);
    if (hwnd) DestroyWindow(hwnd);
    DesktopReset();
    // The windows' letters start again for the next test.
    g_plotWindowCounters = counters;
  }

  Plot& plot() { return *data.plots[0]; }
  PlotAxis& xAxis() { return *plot().xAxis; }
  PlotAxis& yAxis() { return *plot().yAxes[0]; }

  // Shows an analog stimulus as the next trace of plot 0's first y axis.
  void showAnalog(stimAnalog& s) {
    const int slot = state->freeAnalogSlot(0);
    ASSERT_GE(slot, 0);
    PlotTrace* trace = TraceNew();
    trace->kind = 1;
    trace->text = PlotStrDup(s.nameText());
    PlotAxis& y = yAxis();
    ASSERT_LT(y.traceCount, y.traceSlots);
    y.traces[y.traceCount++] = trace;
    state->plot(0).analog[static_cast<std::size_t>(slot)] = &s;
  }
  void showDigital(stimDigital& s) {
    const int slot = state->freeDigitalSlot(0);
    ASSERT_GE(slot, 0);
    state->plot(0).digital[static_cast<std::size_t>(slot)].stimulus = &s;
  }

  kstv::testing::TestDir dir;
  stimOptions options;
  RecordingHost host;
  PlotHost* previousHost = nullptr;
  PlotWindowData data;
  CursorState cursors;
  HWND hwnd = nullptr;
  std::unique_ptr<stimWindowState> state;
  std::vector<std::string> titles;
  PlotWindowCounters counters;
};

// A PULSE from v1 to v2 starting at td with period per (rise, fall and
// width 0).
std::unique_ptr<stimAnalog> pulse(const char* name, const char* v1, const char* v2, const char* td,
                                  const char* per) {
  auto s = std::make_unique<stimAnalog>(name, kStimPulse);
  const char* texts[] = {v1, v2, td, "0", "0", "0", per};
  for (int i = 0; i < 7; ++i) s->setParam(i, texts[i]);
  return s;
}

TEST_F(StimAxisFit, TheFirstPlotIsTitledWithTheFileAndCoversTheDefaultTimeRange) {
  struct Case {
    const char* path;
    const char* title;
  };
  for (const Case& c : {Case{"C:\\lib\\clocks.stl", "clocks.stl"}, Case{nullptr, ""}}) {
    SCOPED_TRACE(c.title);
    state->setPath(c.path);
    titles.clear();
    createFirstPlot(0);
    ASSERT_EQ(data.plotCount, 1);
    ASSERT_NE(data.plots[0], nullptr);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], c.title);
    EXPECT_EQ(state->records, &data);
    EXPECT_EQ(state->window, plot().window);
    // 75 analog and 75 digital rows.
    EXPECT_EQ(data.maxTracesPerAxis, 75);
    EXPECT_EQ(data.maxDigitalTraces, 75);
    EXPECT_EQ(yAxis().traceSlots, 75);
    EXPECT_EQ(state->plot(0).analog.size(), 75u);
    EXPECT_EQ(state->plot(0).digital.size(), 75u);
    ASSERT_NE(plot().digital, nullptr);
    // The time variable.
    ASSERT_NE(plot().xVariable, nullptr);
    EXPECT_STREQ(plot().xVariable->text, "Time");
    EXPECT_EQ(plot().xVariable->unitLetter, 's');
    EXPECT_EQ(plot().xVariable->pointCount, 0);
    EXPECT_DOUBLE_EQ(plot().xVariable->cachedMin, 0);
    EXPECT_DOUBLE_EQ(plot().xVariable->cachedMax, 1e-6);
    // No stimulus gives an end: 0 .. defaultXMax, still automatic.
    EXPECT_EQ(xAxis().rangeMode, kRangeAuto);
    EXPECT_DOUBLE_EQ(xAxis().worldStart, 0);
    EXPECT_DOUBLE_EQ(xAxis().worldEnd, 1e-6);
    EXPECT_EQ(xAxis().unit, 's');
    // An empty y axis takes the default range 0 .. 1.
    EXPECT_EQ(yAxis().rangeMode, kRangeNone);
    EXPECT_DOUBLE_EQ(yAxis().worldStart, 0);
    EXPECT_DOUBLE_EQ(yAxis().worldEnd, 1);
    EXPECT_TRUE(host.boxes.empty());
    PlotWindowReset();
    PlotFree(data.plots[0]);
    data.plots[0] = nullptr;
    data.plotCount = 0;
  }
}

TEST_F(StimAxisFit, TheTimeAxisFitsTheLatestEndTimeAndBecomesManual) {
  createFirstPlot(0);
  struct Case {
    const char* what;
    const char* td;
    const char* per;
    double end;  // the axis's end worked by hand
    double universe;
  };
  // td + 3 per: 0 gives no positive end, so the default 1e-6; 1e-6 + 3 *
  // 1e-6 = 4e-6, universe 4e-6 + 0.9 * 4e-6 = 7.6e-6. The universe of the
  // first: the data maximum 0 is not widened, the axis's end holds.
  const Case cases[] = {
      {"a PULSE ending at 0", "0", "0", 1e-6, 1e-6},
      {"a PULSE ending at 4 us", "1u", "1u", 4e-6, 7.6e-6},
  };
  std::vector<std::unique_ptr<stimAnalog>> shown;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.push_back(pulse("P", "0", "1", c.td, c.per));
    showAnalog(*shown.back());
    EXPECT_EQ(autoFitPlot(0), 1);
    EXPECT_EQ(xAxis().rangeMode, kRangeManual);
    EXPECT_DOUBLE_EQ(xAxis().userMin, 0);
    EXPECT_DOUBLE_EQ(xAxis().userMax, c.end);
    EXPECT_DOUBLE_EQ(xAxis().worldStart, 0);
    EXPECT_DOUBLE_EQ(xAxis().worldEnd, c.end);
    EXPECT_NEAR(state->plot(0).limits.xUniverseMax, c.universe, 1e-18);
  }
  // With the automatic universe off: the stored universe where it is
  // larger, else the data maximum or the axis's end (both 4e-6 here).
  stimPlotLimits& limits = state->plot(0).limits;
  limits.autoUniverse = 0;
  limits.xUniverseMax = 20e-6;
  autoFitPlot(0);
  EXPECT_DOUBLE_EQ(limits.xUniverseMax, 20e-6);
  limits.xUniverseMax = 0;
  autoFitPlot(0);
  EXPECT_DOUBLE_EQ(limits.xUniverseMax, 4e-6);
}

TEST_F(StimAxisFit, WithAutoFitXOffAStimulusBeyondTheAxisDoesNotMoveIt) {
  createFirstPlot(0);
  auto atZero = pulse("Z", "0", "1", "0", "0");
  showAnalog(*atZero);
  autoFitPlot(0);
  ASSERT_DOUBLE_EQ(xAxis().worldEnd, 1e-6);
  auto later = pulse("L", "0", "1", "1u", "1u");  // ends at 4e-6
  showAnalog(*later);
  options.autoFitX.m_value = 0;
  autoFitPlot(0);
  EXPECT_EQ(xAxis().rangeMode, kRangeManual);
  EXPECT_DOUBLE_EQ(xAxis().worldEnd, 1e-6);
  // The universe still reaches the new end: 4e-6 + 0.9 * (1e-6 - 0).
  EXPECT_DOUBLE_EQ(state->plot(0).limits.dataXMax, 4e-6);
  EXPECT_NEAR(state->plot(0).limits.xUniverseMax, 4.9e-6, 1e-18);
  options.autoFitX.m_value = 1;
  autoFitPlot(0);
  EXPECT_DOUBLE_EQ(xAxis().worldEnd, 4e-6);
}

TEST_F(StimAxisFit, ARefitRedrawsTheGroupUnlessDrawingIsOff) {
  createFirstPlot(0);
  PlotWindow* window = plot().window;
  plottest::RecordingCanvas recording(hwnd, options.screen);
  PlotCanvas* screen = window->canvas;
  window->canvas = &recording;
  auto p = pulse("P", "0", "1", "1u", "1u");
  showAnalog(*p);
  state->drawing = false;
  EXPECT_EQ(autoFitPlot(0), 1);
  EXPECT_TRUE(recording.lines.empty());
  EXPECT_TRUE(recording.texts.empty());
  // Fitted all the same.
  EXPECT_DOUBLE_EQ(xAxis().worldEnd, 4e-6);
  state->drawing = true;
  auto q = pulse("Q", "0", "2", "1u", "1u");
  showAnalog(*q);
  EXPECT_EQ(autoFitPlot(0), 1);
  EXPECT_FALSE(recording.lines.empty());
  window->canvas = screen;
}

TEST_F(StimAxisFit, ADigitalRowsEndTimeFitsTheTimeAxis) {
  createFirstPlot(0);
  stimDigital bit("S", kStimStim, 1);
  auto* rise = new stimTransition(1, EK_ASSIGN);
  rise->delta = 6e-6;
  rise->value.set(0, BIT_1);
  bit.tree.insert(rise, nullptr);
  // The drawn length of a row runs past its last transition by 1 / (2 *
  // transitions + 2) of it: 6e-6 * (1 + 1/6).
  ASSERT_DOUBLE_EQ(bit.endTime(), 7e-6);
  showDigital(bit);
  EXPECT_EQ(autoFitPlot(0), 1);
  EXPECT_DOUBLE_EQ(state->plot(0).limits.dataXMax, 7e-6);
  // About five divisions fit the 640-pixel window (1.5 inches of 71 pixels
  // each): 7e-6 in steps of 1e-6 would take seven, in steps of 2e-6 four,
  // so the nice end is 8e-6.
  EXPECT_EQ(xAxis().divisions, 4);
  EXPECT_DOUBLE_EQ(xAxis().worldEnd, 8e-6);
  // No analog trace: the y axis keeps the default range.
  EXPECT_EQ(yAxis().rangeMode, kRangeNone);
}

TEST_F(StimAxisFit, AManualYAxisOverTheStimulusGetsTheWidenedUniverse) {
  createFirstPlot(0);
  auto p = pulse("P", "0", "1", "0", "1u");
  showAnalog(*p);
  autoFitPlot(0);
  // Fitted to 0 .. 1 and then held as the manual range.
  EXPECT_EQ(yAxis().rangeMode, kRangeManual);
  EXPECT_DOUBLE_EQ(yAxis().userMin, 0);
  EXPECT_DOUBLE_EQ(yAxis().userMax, 1);
  EXPECT_DOUBLE_EQ(state->plot(0).limits.dataYMin, 0);
  EXPECT_DOUBLE_EQ(state->plot(0).limits.dataYMax, 1);
  // 0 - 0.9 * 1 and 1 + 0.9 * 1.
  EXPECT_DOUBLE_EQ(state->plot(0).limits.yUniverseMin, -0.9);
  EXPECT_DOUBLE_EQ(state->plot(0).limits.yUniverseMax, 1.9);

  // A user range 0 .. 1 set on the axis: the same universe; with the
  // automatic universe off the stored one (0 .. 1.9 here) where wider, and
  // the manual range 0 .. 3 held.
  ASSERT_EQ(setCurrentYAxisRange(0, 1, ' '), 1);
  EXPECT_EQ(tivak::PlotAxisAutoScale(0, 0, 1), 0);
  EXPECT_DOUBLE_EQ(state->plot(0).limits.yUniverseMin, -0.9);
  EXPECT_DOUBLE_EQ(state->plot(0).limits.yUniverseMax, 1.9);
  state->plot(0).limits.autoUniverse = 0;
  state->plot(0).limits.yUniverseMin = 0;
  ASSERT_EQ(setCurrentYAxisRange(0, 3, ' '), 1);
  tivak::PlotAxisAutoScale(0, 0, 1);
  EXPECT_DOUBLE_EQ(yAxis().worldStart, 0);
  EXPECT_DOUBLE_EQ(yAxis().worldEnd, 3);
  EXPECT_DOUBLE_EQ(state->plot(0).limits.yUniverseMin, 0);
  EXPECT_DOUBLE_EQ(state->plot(0).limits.yUniverseMax, 3);
}

TEST_F(StimAxisFit, ALogarithmicRangeThroughZeroIsRefused) {
  createFirstPlot(0);
  yAxis().logScale = 1;
  struct Case {
    double lo, hi;
    int result;
  };
  for (const Case& c : {Case{-1, 1, 0}, Case{0, 10, 0}, Case{-10, -1, 1}, Case{1, 100, 1}}) {
    host.boxes.clear();
    yAxis().rangeMode = kRangeAuto;
    EXPECT_EQ(setCurrentYAxisRange(c.lo, c.hi, 'V'), c.result) << c.lo << " " << c.hi;
    if (c.result) {
      EXPECT_TRUE(host.boxes.empty());
      EXPECT_EQ(yAxis().rangeMode, kRangeManual);
      EXPECT_EQ(yAxis().userMin, c.lo);
      EXPECT_EQ(yAxis().userMax, c.hi);
      EXPECT_EQ(yAxis().userUnit, 'V');
    } else {
      ASSERT_EQ(host.boxes.size(), 1u);
      EXPECT_EQ(host.boxes[0], "Kestrava|Range values must not include 0");
      EXPECT_EQ(yAxis().rangeMode, kRangeAuto);
    }
  }
  // On a linear axis any ordered range is taken.
  yAxis().logScale = 0;
  EXPECT_EQ(setCurrentYAxisRange(-1, 1, ' '), 1);
}

TEST_F(StimAxisFit, TheHostAnswersAStimulusTracesRangeFromTheStimulus) {
  createFirstPlot(0);
  auto p = pulse("P", "-2", "5", "0", "1u");
  auto broken = pulse("B", "{nosuch}", "1", "0", "1u");
  showAnalog(*p);
  showAnalog(*broken);
  double lo = 0, hi = 0;
  EXPECT_EQ(host.TraceGetRange(yAxis().traces[0], 1, &lo, &hi, &xAxis(), plot().xVariable), 1);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 5);
  // A stimulus whose parameters fail has no range.
  EXPECT_EQ(host.TraceGetRange(yAxis().traces[1], 1, &lo, &hi, &xAxis(), plot().xVariable), 0);
  // The axis: over the stimuli that have one.
  lo = hi = 0;
  EXPECT_EQ(host.PlotAxisGetDataRange(&plot(), &yAxis(), 1, &lo, &hi), 1);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 5);
  // The time variable answers the range it was given.
  plot().xVariable->cachedMin = 1;
  plot().xVariable->cachedMax = 2;
  EXPECT_EQ(host.TraceGetRange(plot().xVariable, 1, &lo, &hi, &xAxis(), plot().xVariable), 1);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 2);
}

TEST_F(StimAxisFit, AStimulusInTheTableAloneGetsItsTraceRecordFromTheFit) {
  createFirstPlot(0);
  auto shown = pulse("SHOWN", "0", "1", "0", "1u");
  showAnalog(*shown);
  auto placed = pulse("PLACED", "-3", "2", "0", "1u");
  state->plot(0).analog[1] = placed.get();
  EXPECT_EQ(tivak::PlotAxisAutoScale(0, 0, 1), 1);
  ASSERT_EQ(yAxis().traceCount, 2);
  EXPECT_STREQ(yAxis().traces[1]->text, "PLACED");
  EXPECT_EQ(yAxis().traces[1]->cachedMin, -3);
  EXPECT_EQ(yAxis().traces[1]->cachedMax, 2);
  // The axis over both: -3 .. 2, the data range kept on the plot.
  EXPECT_EQ(state->plot(0).limits.dataYMin, -3);
  EXPECT_EQ(state->plot(0).limits.dataYMax, 2);
  // Made once.
  tivak::PlotAxisAutoScale(0, 0, 1);
  EXPECT_EQ(yAxis().traceCount, 2);
}

TEST_F(StimAxisFit, TheEnginesLayoutFitsTheAxesThroughTheEditorsHost) {
  createFirstPlot(0);
  auto p = pulse("P", "0", "1", "1u", "1u");  // ends at 4e-6
  showAnalog(*p);
  xAxis().rangeMode = kRangeAuto;
  // The window drawn again lays out its groups; its layout scales its y
  // axes.
  PlotRedrawAll();
  PlotWindowLayout();
  EXPECT_EQ(xAxis().rangeMode, kRangeManual);
  EXPECT_DOUBLE_EQ(xAxis().worldEnd, 4e-6);
  EXPECT_EQ(yAxis().rangeMode, kRangeManual);
  EXPECT_DOUBLE_EQ(yAxis().worldEnd, 1);
}

// A window-layer plot window on a plain window (as the editor's MDI child
// is one).
class LayerWindow : public wlPlotWindow {
 public:
  explicit LayerWindow(HWND h) : wlPlotWindow(h) {}
  int registerClass() override { return 1; }
};

TEST_F(StimAxisFit, AStatesPlotWindowOwnsFreshRecordsWithTheFirstPlot) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = "KstvStimLayerTestWnd";
  RegisterClass(&wc);
  HWND child = CreateWindow("KstvStimLayerTestWnd", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                            nullptr, nullptr);
  LayerWindow* made = nullptr;
  host.makeWindow = [&](HWND, const char* title, int flag) -> PlotWindow* {
    titles.push_back(title);
    made = new LayerWindow(child);
    wlPlotWindow::createOn(made, child, &options, flag);
    return made;
  };
  stimWindowState other;  // made later: the current one until activated
  state->setPath("/lib/clocks.stl");
  ASSERT_EQ(state->createPlotWindow(0), 1);
  EXPECT_EQ(stimWindowState::current(), state.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(state->window, made);
  EXPECT_EQ(state->records, made->ownedData);
  EXPECT_NE(state->records, &data);
  EXPECT_EQ(CurrentPlotData(), state->records);
  ASSERT_EQ(state->records->plotCount, 1);
  EXPECT_EQ(titles, std::vector<std::string>{"clocks.stl"});
  EXPECT_EQ(state->plot(0).analog.size(), 75u);
  EXPECT_EQ(stimWindowState::ofRecords(state->records), state.get());
  // The window's going frees its records.
  made->destroy();
  DestroyWindow(child);

  // A host that makes no window (no frame): nothing is left, the records
  // before are current again.
  host.makeWindow = nullptr;
  g_plotCurrent.windowData = &data;
  EXPECT_EQ(other.createPlotWindow(0), 0);
  EXPECT_EQ(CurrentPlotData(), &data);
  EXPECT_EQ(other.records, nullptr);
  EXPECT_EQ(other.window, nullptr);
  EXPECT_FALSE(other.plot(0).allocated());
  // PlotCreate said why.
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes.back(), "Kestrava|Not enough memory for another plot!");
}

}  // namespace axis_fit_test
