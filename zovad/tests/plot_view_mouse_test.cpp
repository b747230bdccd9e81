// Clicks into the viewer's plot view, started headless in this process on
// the simulator's sine over a divider (tests/circuits/sine_divider.cir)
// with V(out) and the cursors on, delivered as mouse input (each press
// first asks the view whether it activates): while the plot has the keys a
// click puts cursor 1 at the clicked x at once; a click into a plot that
// has not the focus only brings it forward and gives it the keys, and the
// next click counts. The expected x is the axis's world value at the
// clicked device x, world(p) = ws + (p - ds) (we - ws) / (de - ds).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_window.h"
#include "zovad/app/trace_add.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/zovad_app.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/viewer_in_process.h"

namespace {
namespace plot_view_mouse_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

class PlotViewMouse : public simulatedfiles::SimulatedSuite<PlotViewMouse> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/sine_divider.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    g_plotMouse = PlotMouseState{};
    fs::copy_file(files_->host("work/sine_divider.dat"), dir_.host("work/sine_divider.dat"));
    ASSERT_TRUE(viewer_.Start({"zovad", dir_.win("work/sine_divider.dat")}));
    ASSERT_NE(ActiveZovadView(), nullptr);
    Window();
    ASSERT_EQ(TraceAdd(0, "V(OUT)", 1, 0, 0), 0);
    HWND view = ActiveZovadView()->m_hWnd;
    InvalidateRect(view, nullptr, TRUE);
    UpdateWindow(view);
    td::RunUntilIdle();
    ASSERT_EQ(Window()->CursorCommand(1, 0), 1);
  }
  void TearDown() override {
    viewer_.Stop();
    g_plotMouse = PlotMouseState{};
    // A tool set by a test that failed half-way waits for no other test.
    g_labelTool = LabelToolState{};
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  static PlotWindow* Window() {
    PlotWindow* window = ActiveZovadView()->m_plotWindow;
    window->MakeRecordsCurrent();
    return window;
  }
  // A left click at share f of the x axis, halfway up the plot.
  static int Click(double f) {
    const PlotWindowData& w = *CurrentPlotData();
    const PlotAxis& x = *w.plots[0]->xAxis;
    const PlotAxis& y = *w.plots[0]->yAxes[0];
    const int dx = x.deviceStart + static_cast<int>(f * (x.deviceEnd - x.deviceStart));
    const int wy = w.device->originY + w.device->height - 1 - (y.deviceStart + y.deviceEnd) / 2;
    HWND view = ActiveZovadView()->m_hWnd;
    td::MouseDown(view, td::MouseButton::Left, dx + w.device->originX, wy);
    td::MouseUp(view, td::MouseButton::Left, dx + w.device->originX, wy);
    td::RunUntilIdle();
    Window();
    return dx;
  }
  static double World(int px) {
    const PlotAxis& a = *CurrentPlotData()->plots[0]->xAxis;
    return a.worldStart + (px - a.deviceStart) * (a.worldEnd - a.worldStart) / (a.deviceEnd - a.deviceStart);
  }
  static const CursorRecord& Cursor1() { return g_plotCurrent.cursors->cursors[0]; }

  viewerinprocess::InProcessViewer viewer_;
};

TEST_F(PlotViewMouse, AClickWhileThePlotHasTheKeysPutsCursor1There) {
  HWND view = ActiveZovadView()->m_hWnd;
  SetFocus(view);
  td::RunUntilIdle();
  const int px = Click(0.3);
  EXPECT_EQ(Cursor1().deviceX, px);
  EXPECT_NEAR(Cursor1().x, World(px), 1e-12);
}

TEST_F(PlotViewMouse, TheClickThatGivesThePlotTheKeysDoesNothingElse) {
  HWND view = ActiveZovadView()->m_hWnd;
  // The keys nowhere (the frame given them passes them on to its active
  // view, through the MDI client and the child frame).
  SetFocus(nullptr);
  td::RunUntilIdle();
  ASSERT_NE(GetFocus(), view);
  const double before = Cursor1().x;
  Click(0.3);
  EXPECT_EQ(GetFocus(), view);
  EXPECT_EQ(Cursor1().x, before) << "the click that brought the plot forward moved the cursor";
  const int px = Click(0.6);
  EXPECT_EQ(Cursor1().deviceX, px);
  EXPECT_NEAR(Cursor1().x, World(px), 1e-12);
}

TEST_F(PlotViewMouse, ArrowKeysAreTheCursorsUnlessAMouseToolWaits) {
  HWND view = ActiveZovadView()->m_hWnd;
  SetFocus(view);
  td::RunUntilIdle();
  const int px = Click(0.3);
  ASSERT_EQ(Cursor1().deviceX, px);
  td::SendKey(view, VK_RIGHT, 0);
  td::RunUntilIdle();
  Window();
  EXPECT_NE(Cursor1().deviceX, px) << "Right did not move cursor 1";
  const int moved = Cursor1().deviceX;
  g_labelTool.toolCode = kToolViewArea;
  td::SendKey(view, VK_RIGHT, 0);
  td::RunUntilIdle();
  Window();
  EXPECT_EQ(Cursor1().deviceX, moved) << "Right moved the cursor while View Area waited";
}

}  // namespace plot_view_mouse_test
}  // namespace
