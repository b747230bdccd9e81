// The measurement cursors under the mouse on a headless plot window, driven
// through the test driver's mouse input: with the cursors on, a left press
// on the plot puts cursor 1 at the mouse x and drags it until the release,
// the right button does the same for cursor 2, and a frozen read-out or an
// active zoom tool leaves the press to others. Expected positions come from
// the axis as laid out before the press, world(p) = ws + (p - ds) (we - ws)
// / (de - ds), and the trace's value there by linear interpolation between
// its two neighbouring points (the trace is drawn as straight segments).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/plot_records.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_window.h"
#include "plot/window/rubber_band.h"

namespace {
namespace cursor_mouse_test {

namespace td = kstv::testdriver;
using plottest::PlotTestWindow;

const std::vector<double> kX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<double> kY = {-2, 0, 1, 2, 3, 4, 5, 6, 5, 4, 3};

double World(const PlotAxis& a, double p) {
  return a.worldStart + (p - a.deviceStart) * (a.worldEnd - a.worldStart) / (a.deviceEnd - a.deviceStart);
}

// The trace between its points, as drawn.
double TraceAt(double x) {
  for (std::size_t i = 0; i + 1 < kX.size(); ++i)
    if (x >= kX[i] && x <= kX[i + 1]) return kY[i] + (x - kX[i]) * (kY[i + 1] - kY[i]) / (kX[i + 1] - kX[i]);
  return NAN;
}

class CursorMouse : public ::testing::Test {
 protected:
  CursorMouse() : w(480, 320, kX) {
    w.AddTrace("V(1)", kY);
    g_plotMouse = PlotMouseState{};
    g_labelTool = LabelToolState{};
    td::RunUntilIdle();
  }
  ~CursorMouse() override {
    if (window().cursorMode != 0) window().CursorCommand(0, 0);
    g_plotMouse = PlotMouseState{};
    g_labelTool = LabelToolState{};
  }
  void SetUp() override { ASSERT_EQ(window().CursorCommand(1, 0), 1); }
  PlotWindow& window() { return *w.plot().window; }
  PlotAxis& x() { return *w.plot().xAxis; }
  PlotAxis& y() { return *w.plot().yAxes[0]; }
  CursorRecord& c(int k) { return w.cursors.cursors[k]; }
  int WindowY(int deviceY) { return w.data.device->height - deviceY - 1; }
  int MidY() { return (y().deviceStart + y().deviceEnd) / 2; }
  // A device x at share f of the x axis.
  int At(double f) { return x().deviceStart + static_cast<int>(f * (x().deviceEnd - x().deviceStart)); }
  void Down(td::MouseButton b, int px) {
    td::MouseDown(w.hwnd, b, px, WindowY(MidY()));
    td::RunUntilIdle();
  }
  void Move(int px, WPARAM keys) {
    td::MouseMove(w.hwnd, px, WindowY(MidY()), keys);
    td::RunUntilIdle();
  }
  void Up(td::MouseButton b, int px) {
    td::MouseUp(w.hwnd, b, px, WindowY(MidY()));
    td::RunUntilIdle();
  }
  // The cursor stands at device x px on the trace.
  void ExpectAt(int k, int px, const char* what) {
    const double wx = World(x(), px);
    EXPECT_EQ(c(k).deviceX, px) << what;
    EXPECT_NEAR(c(k).x, wx, 1e-9) << what;
    EXPECT_NEAR(c(k).y, TraceAt(wx), 1e-9) << what;
  }
  PlotTestWindow w;
};

TEST_F(CursorMouse, EachButtonPutsItsCursorAtTheMouseAndDragsItUntilTheRelease) {
  const struct {
    td::MouseButton button;
    WPARAM held;
    int cursor;
  } buttons[] = {{td::MouseButton::Left, MK_LBUTTON, 0}, {td::MouseButton::Right, MK_RBUTTON, 1}};
  for (const auto& b : buttons) {
    const int other = 1 - b.cursor;
    const double otherX = c(other).x;
    const int pa = At(0.33), pb = At(0.71), pc = At(0.9);
    Down(b.button, pa);
    ExpectAt(b.cursor, pa, "pressed");
    EXPECT_EQ(window().activeCursor, b.cursor);
    Move(pb, b.held);
    ExpectAt(b.cursor, pb, "dragged");
    Up(b.button, pb);
    EXPECT_EQ(g_plotMouse.cursorDrag[b.cursor], 0);
    Move(pc, 0);
    ExpectAt(b.cursor, pb, "released, then the mouse moved on");
    EXPECT_EQ(c(other).x, otherX) << "the other cursor stays";
  }
}

TEST_F(CursorMouse, AFrozenReadOutOrAZoomToolLeavesThePressToOthers) {
  const int start = c(0).deviceX;
  window().ToggleFrozen();
  ASSERT_EQ(window().frozen, 1);
  Down(td::MouseButton::Left, At(0.5));
  Up(td::MouseButton::Left, At(0.5));
  EXPECT_EQ(c(0).deviceX, start);
  window().ToggleFrozen();
  // View Area waits for its band: the press starts it, the cursor stays.
  g_labelTool.toolCode = kToolViewArea;
  Down(td::MouseButton::Left, At(0.5));
  EXPECT_EQ(window().rubberBand->shown, 1);
  EXPECT_EQ(c(0).deviceX, start);
  EXPECT_EQ(g_plotMouse.cursorDrag[0], 0);
  td::MouseDown(w.hwnd, td::MouseButton::Right, At(0.5), WindowY(MidY()));  // gives the tool up
  Up(td::MouseButton::Right, At(0.5));
  Up(td::MouseButton::Left, At(0.5));
  EXPECT_EQ(g_labelTool.toolCode, kToolNone);
}

}  // namespace cursor_mouse_test
}  // namespace
