// A digital-only plot that receives analog traces and holds no digital
// trace becomes analog-only: the current plot's selection marker is taken
// away from its digital-only place (five blanks, drawn where the marker of
// a digital-only plot stands) before the layout changes, even when the
// caller redraws later. Recorded on the plot window's canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_window.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/trace_add.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace trace_add_marker_test {

class TraceAddMarker : public ::testing::Test {
 protected:
  TraceAddMarker() : hand({tracetest::ThreeVoltageSection(1)}) {}
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::display::StartDisplay();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KstvTraceAddMarker";
    RegisterClass(&wc);
    hwnd = CreateWindow("KstvTraceAddMarker", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                        nullptr, nullptr);
    host.mainWindow = host.viewWindow = hwnd;
    host.options = &options;
    SetCurrentDocument(&hand.doc);
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    plot = PlotWindowAttachData(hand.doc, 0, true);
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(plot->window, nullptr);
    recording = std::make_unique<plottest::RecordingCanvas>(plot->window->hwnd, options.screen);
    screen = plot->window->canvas;
    plot->window->canvas = recording.get();
  }
  void TearDown() override {
    if (plot && plot->window) plot->window->canvas = screen;
    for (int i = data.plotCount - 1; i >= 0; --i) {
      if (data.plots[i]) PlotFree(data.plots[i]);
      data.plots[i] = nullptr;
    }
    data.plotCount = 0;
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    SetCurrentDocument(nullptr);
    DestroyWindow(hwnd);
    kstv::display::StopDisplay();
    DesktopReset();
  }

  kstv::testing::TestDir dir;
  tracetest::RecordingHost host;
  CDisplayOptions options;
  tracetest::HandDocument hand;
  PlotWindowData data;
  CursorState cursors;
  Plot* plot = nullptr;
  HWND hwnd = nullptr;
  std::unique_ptr<plottest::RecordingCanvas> recording;
  PlotCanvas* screen = nullptr;
};

TEST_F(TraceAddMarker, ADigitalOnlyPlotBecomingAnalogTakesItsMarkerAway) {
  plot->digitalMode = kPlotDigitalOnly;
  recording->Clear();
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  EXPECT_EQ(plot->digitalMode, kPlotAnalog);
  // drawMode 0 draws nothing else; one plot with one y axis draws no
  // marker for the analog plot.
  ASSERT_EQ(recording->texts.size(), 1u);
  EXPECT_EQ(recording->texts[0].text, "     ");
  // An analog plot receiving more traces has no marker to move.
  recording->Clear();
  ASSERT_EQ(TraceAdd(0, "V(2)", 0, 0, 0), 0);
  EXPECT_TRUE(recording->texts.empty());
}

}  // namespace trace_add_marker_test
}  // namespace
