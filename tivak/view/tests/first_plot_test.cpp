// A stimulus window made the way the File commands make one: a state, its
// plot window through the editor's own plot host in a frame's MDI client,
// the first plot on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window_list.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/axis_fit.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_window.h"
#include "tivak/view/tivak_plot_host.h"

namespace first_plot_test {

class StimFirstPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KstvStimFirstPlotFrame";
    RegisterClass(&wc);
    frame = CreateWindow("KstvStimFirstPlotFrame", "Tivak", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, frame,
                          nullptr, nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    counters = g_plotWindowCounters;
    setStimEditorOptions(&options);
    previousHost = GetPlotHost();
    SetPlotHost(&host);
    host.mainWindow = frame;
    host.mdiClient = client;
    host.options = &options;
  }

  void TearDown() override {
    while (PlotWindow* head = g_plotWindowList.Head())
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(static_cast<stimPlotWindow*>(head)->m_hwnd), 0);
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    SetPlotHost(previousHost);
    setStimEditorOptions(nullptr);
    if (frame) DestroyWindow(frame);
    DesktopReset();
    g_plotWindowCounters = counters;
  }

  std::string title(const stimWindowState& state) {
    char text[512] = "";
    GetWindowText(state.window ? static_cast<stimPlotWindow*>(state.window)->m_hwnd : nullptr, text, sizeof text);
    return text;
  }

  kstv::testing::TestDir dir;
  stimOptions options;
  TivakPlotHost host;
  PlotHost* previousHost = nullptr;
  PlotWindowCounters counters;
  HWND frame = nullptr;
  HWND client = nullptr;
};

TEST_F(StimFirstPlot, AWindowOnAFileIsTitledWithItsNameAndShowsTheDefaultTimeRange) {
  // The library outlives its windows (the test's TearDown closes them).
  auto library = std::make_shared<stimLibrary>();
  auto pulse = std::make_unique<stimAnalog>("P", kStimPulse);
  const char* texts[] = {"0", "1", "1u", "0", "0", "0", "1u"};  // ends at 1u + 3 * 1u = 4u
  for (int i = 0; i < 7; ++i) pulse->setParam(i, texts[i]);

  stimWindowState state;
  state.setLibrary(library);
  state.setPath("C:\\lib\\clocks.stl");
  ASSERT_EQ(state.createPlotWindow(0), 1);
  ASSERT_NE(state.window, nullptr);
  EXPECT_NE(dynamic_cast<stimPlotWindow*>(state.window), nullptr);
  EXPECT_EQ(title(state), "clocks.stl");
  PlotWindowData& w = *state.records;
  ASSERT_EQ(w.plotCount, 1);
  const Plot& plot = *w.plots[0];
  EXPECT_STREQ(plot.xVariable->text, "Time");
  EXPECT_DOUBLE_EQ(plot.xAxis->worldStart, 0);
  EXPECT_DOUBLE_EQ(plot.xAxis->worldEnd, 1e-6);

  // A stimulus placed in the table: the refit gives it its trace and the
  // time axis its end.
  state.plot(0).analog[0] = pulse.get();
  EXPECT_EQ(autoFitPlot(0), 1);
  ASSERT_EQ(plot.yAxes[0]->traceCount, 1);
  EXPECT_STREQ(plot.yAxes[0]->traces[0]->text, "P");
  EXPECT_DOUBLE_EQ(plot.xAxis->worldEnd, 4e-6);
  EXPECT_DOUBLE_EQ(plot.yAxes[0]->worldEnd, 1);

  // A further view of the same library gets its own window with an empty
  // plot under the same name.
  std::unique_ptr<stimWindowState> view = stimWindowState::copyView(state);
  ASSERT_EQ(view->createPlotWindow(0), 1);
  EXPECT_NE(view->window, state.window);
  EXPECT_NE(view->records, state.records);
  EXPECT_EQ(view->library(), library.get());
  EXPECT_EQ(view->records->plots[0]->yAxes[0]->traceCount, 0);
  // Two windows: each title takes its letter.
  EXPECT_NE(title(*view).find("clocks.stl"), std::string::npos);
  EXPECT_EQ(stimWindowState::current(), view.get());

  // The untitled window's plot has no title.
  stimWindowState untitled;
  ASSERT_EQ(untitled.createPlotWindow(0), 1);
  EXPECT_EQ(title(untitled).find("clocks"), std::string::npos);
  // The windows close before the stimulus goes.
  while (PlotWindow* head = g_plotWindowList.Head())
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(static_cast<stimPlotWindow*>(head)->m_hwnd), 0);
}

TEST_F(StimFirstPlot, AChangedLibraryMarksTheTitlesOfAllItsWindows) {
  auto library = std::make_shared<stimLibrary>();
  stimWindowState state;
  state.setLibrary(library);
  state.setPath("/lib/clocks.stl");
  ASSERT_EQ(state.createPlotWindow(0), 1);
  std::unique_ptr<stimWindowState> view = stimWindowState::copyView(state);
  ASSERT_EQ(view->createPlotWindow(0), 1);
  auto endsModified = [&](const stimWindowState& s) {
    const std::string t = title(s);
    return t.size() >= 2 && t.compare(t.size() - 2, 2, " *") == 0;
  };
  EXPECT_FALSE(endsModified(state));
  view->setModified(true);
  EXPECT_TRUE(library->modified());
  EXPECT_TRUE(endsModified(state)) << title(state);
  EXPECT_TRUE(endsModified(*view)) << title(*view);
  // Each keeps the title its window was given (the file's name): only the
  // mark is added.
  EXPECT_NE(title(state).find("clocks.stl *"), std::string::npos) << title(state);
  EXPECT_EQ(title(state).find("/lib/"), std::string::npos) << title(state);
  // Set again: nothing changes.
  view->setModified(true);
  EXPECT_TRUE(endsModified(state));
  state.setModified(false);
  EXPECT_FALSE(library->modified());
  EXPECT_FALSE(endsModified(state)) << title(state);
  EXPECT_FALSE(endsModified(*view)) << title(*view);
  EXPECT_NE(title(state).find("clocks.stl"), std::string::npos) << title(state);
  while (PlotWindow* head = g_plotWindowList.Head())
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(static_cast<stimPlotWindow*>(head)->m_hwnd), 0);
}

}  // namespace first_plot_test
