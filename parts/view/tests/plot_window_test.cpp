// The model editor's plot windows in this process, headless: MDI children
// of class "PWplot" in a real frame, their "(A) " / "(B) " titles as
// windows come and go, the window a caption brings up again, the
// maximised rule of a new window, the default plot, the list the model
// traces use, and the data-point mark's lines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "parts/app/parts_frame.h"
#include "parts/view/data_marks.h"
#include "parts/view/parts_plot_host.h"
#include "parts/view/plot_window.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window_list.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_settings.h"

namespace {
namespace plot_window_test {

class PartsPlotWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    dir_.write("work/kstv.ini", "");
    ini_ = dir_.win("work/kstv.ini");
    app_ = std::make_unique<wlApp>(nullptr, nullptr, SW_SHOWNORMAL);
    ASSERT_TRUE(wlLoadSettings(ini_.c_str(), nullptr, nullptr));
    options_ = std::make_unique<CDisplayOptions>();
    frame_ = std::make_unique<ptFrameWindow>("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
    ASSERT_NE(frame_->window(), nullptr);
    host_.mainWindow = frame_->window();
    host_.mdiClient = frame_->m_mdiClient;
    host_.options = options_.get();
    SetPlotHost(&host_);
    g_plotWindowCounters.viewerStarted = 1;
    useTracePlotWindows(&windows_);
  }
  void TearDown() override {
    closeAllPlotWindows();
    useTracePlotWindows(nullptr);
    frame_.reset();
    options_.reset();
    SetPlotHost(nullptr);
    g_plotWindowCounters = PlotWindowCounters{};
    g_plotCurrent.windowData = nullptr;
    app_.reset();
    DesktopReset();
  }
  // The MDI child shown as window index (front first) and its text.
  static HWND Child(int index) {
    int i = 0;
    for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n; n = n->next, ++i)
      if (i == index) return static_cast<ptPlotWindow*>(static_cast<PlotWindow*>(n->data))->m_hwnd;
    return nullptr;
  }
  static std::string Text(HWND w) {
    char text[128] = {};
    GetWindowText(w, text, sizeof text);
    return text;
  }
  static void Close(HWND w) { SendMessage(GetParent(w), WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0); }

  kstv::testing::TestDir dir_;
  std::string ini_;
  std::unique_ptr<wlApp> app_;
  std::unique_ptr<CDisplayOptions> options_;
  std::unique_ptr<ptFrameWindow> frame_;
  PartsPlotHost host_;
  ptPlotWindows windows_;
};

TEST_F(PartsPlotWindows, SecondWindowLettersBothTitlesAndTheLastOneLeftDropsItsPrefix) {
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  const HWND first = Child(0);
  char cls[16] = {};
  GetClassName(first, cls, sizeof cls);
  EXPECT_STREQ(cls, "PWplot");
  EXPECT_EQ(GetParent(first), frame_->m_mdiClient);
  EXPECT_EQ(Text(first), "D1 - Forward Current");

  ASSERT_EQ(openPlotWindow("D1 - Junction Capacitance"), 1);
  const HWND second = Child(0);
  ASSERT_NE(second, first);
  EXPECT_EQ(Text(first), "(A) D1 - Forward Current");
  EXPECT_EQ(Text(second), "(B) D1 - Junction Capacitance");
  // The model traces see the captions without the prefix, newest first.
  ASSERT_EQ(windows_.windowCount(), 2);
  EXPECT_EQ(windows_.caption(0), "D1 - Junction Capacitance");
  EXPECT_EQ(windows_.caption(1), "D1 - Forward Current");

  Close(second);
  ASSERT_EQ(windows_.windowCount(), 1);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(Text(first), "D1 - Forward Current");
  // The one left is current again, with its records.
  EXPECT_EQ(g_plotCurrent.windowData, windows_.records(0));
}

TEST_F(PartsPlotWindows, ACaptionInAnyCaseBringsItsWindowUpInsteadOfANewOne) {
  ASSERT_EQ(openPlotWindow("Q1 - Output Characteristics"), 1);
  ASSERT_EQ(openPlotWindow("Q1 - Forward Beta"), 1);
  ASSERT_EQ(openPlotWindow("q1 - output characteristics"), 1);
  ASSERT_EQ(windows_.windowCount(), 2);
  EXPECT_EQ(windows_.caption(0), "Q1 - Output Characteristics");
  EXPECT_EQ(g_plotCurrent.windowData, windows_.records(0));
}

TEST_F(PartsPlotWindows, ANewWindowIsMaximisedAsTheFirstOrAfterAMaximisedOne) {
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  const HWND first = Child(0);
  EXPECT_TRUE(IsZoomed(first));
  ASSERT_EQ(openPlotWindow("D1 - Reverse Leakage"), 1);
  const HWND second = Child(0);
  EXPECT_TRUE(IsZoomed(second));
  // The active window restored: the next one opens normal.
  SendMessage(frame_->m_mdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(second), 0);
  ASSERT_FALSE(IsZoomed(second));
  ASSERT_EQ(openPlotWindow("D1 - Reverse Recovery"), 1);
  EXPECT_FALSE(IsZoomed(Child(0)));
}

TEST_F(PartsPlotWindows, TheDefaultPlotIsOneEmptyPlotOnATimeAxisFromZeroToTen) {
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  PlotWindowData* w = windows_.records(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->plotCount, 1);
  EXPECT_EQ(w->currentPlot, 0);
  const Plot& plot = *w->plots[0];
  EXPECT_STREQ(plot.xVariable->text, "Time");
  EXPECT_EQ(plot.xAxis->rangeMode, kRangeManual);
  EXPECT_EQ(plot.xAxis->userMin, 0);
  EXPECT_EQ(plot.xAxis->userMax, 10);
  EXPECT_EQ(plot.yAxes[0]->traceCount, 0);
  EXPECT_EQ(plot.window, static_cast<PlotWindow*>(static_cast<ptPlotWindow*>(plot.window)));
}

TEST_F(PartsPlotWindows, WithoutAFrameNoWindowIsMadeAndNothingIsLeftCurrent) {
  host_.mdiClient = nullptr;
  PlotWindowData* before = g_plotCurrent.windowData;
  EXPECT_EQ(openPlotWindow("D1 - Forward Current"), 0);
  EXPECT_EQ(windows_.windowCount(), 0);
  EXPECT_EQ(g_plotCurrent.windowData, before);
}

// The lines worked out by hand from the mark's rule: f = h / 2 - 1 around
// the centre (e, g).
TEST(SpecMarks, LinesOfOneMark) {
  int lines[7][4];
  specMarkLines(100, 50, 10, lines);  // f = 4
  const int expected[7][4] = {{96, 47, 96, 53}, {100, 47, 100, 53}, {104, 47, 104, 53}, {96, 46, 104, 46},
                              {96, 54, 104, 54}, {97, 50, 99, 50},   {103, 50, 101, 50}};
  EXPECT_EQ(std::memcmp(lines, expected, sizeof lines), 0);
  // A character height of 2 gives f = 0: the verticals and the edges
  // collapse onto the centre point; the middle row's halves run from e + 1
  // to e - 1 and from e - 1 to e + 1 by the same rule.
  specMarkLines(7, 9, 2, lines);
  const int collapsed[7][4] = {{7, 10, 7, 8}, {7, 10, 7, 8}, {7, 10, 7, 8}, {7, 9, 7, 9},
                               {7, 9, 7, 9},  {8, 9, 6, 9},  {6, 9, 8, 9}};
  EXPECT_EQ(std::memcmp(lines, collapsed, sizeof lines), 0);
}

TEST(SpecMarks, TheListIsReplacedAndANullPartDrawsNothing) {
  const double x[] = {1, 2, 3}, y[] = {4, 5, 6};
  EXPECT_EQ(setSpecMarks(3, x, y), 3);
  EXPECT_EQ(specMarkCount(), 3);
  drawSpecMarks(nullptr);
  EXPECT_EQ(specMarkCount(), 3);
  EXPECT_EQ(setSpecMarks(0, nullptr, nullptr), 0);
  EXPECT_EQ(specMarkCount(), 0);
}

}  // namespace plot_window_test
}  // namespace
