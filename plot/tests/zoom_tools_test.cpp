// The plot window's mouse tools on a headless window, driven through the
// test driver's mouse input: View Area with its rubber band, View Out, the
// scroll bars (shown after a zoom, the thumb dragged to the end), the size
// handles of the digital rows and name column, and the window's refusals
// (a corner-square class that cannot be registered, events before creation
// and after destruction). Expected world values are worked by hand from
// the linear map world(p) = ws + (p - ds) (we - ws) / (de - ds) of the axis
// as laid out before the action; percentages and row counts from the
// formulas of the size-handle drag, worked in the test for the window's
// character cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/axis_ticks.h"
#include "plot/model/coordinates.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/tests/test_host.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_selection_marker.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/rubber_band.h"
#include "plot/window/size_handles.h"
#include "plot/window/zoom.h"

namespace {
namespace zoom_tools_test {

namespace td = kstv::testdriver;
using plottest::PlotTestWindow;

double World(const PlotAxis& a, double p) {
  return a.worldStart + (p - a.deviceStart) * (a.worldEnd - a.worldStart) / (a.deviceEnd - a.deviceStart);
}

void ExpectClose(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-9 * (std::fabs(expected) + 1)) << what;
}

class MouseTools : public ::testing::Test {
 protected:
  MouseTools() : w(480, 320, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
    w.AddTrace("V(1)", {-2, 0, 1, 2, 3, 4, 5, 6, 5, 4, 3});
    g_plotMouse = PlotMouseState{};
    g_labelTool = LabelToolState{};
    td::RunUntilIdle();
    logPath = w.dir.host("log.cmd");
    log = new TextOutFile(logPath.c_str(), "t");
    g_playback.commandLog = log;
  }
  ~MouseTools() override {
    g_playback.commandLog = nullptr;
    delete log;
    g_plotMouse = PlotMouseState{};
    g_labelTool = LabelToolState{};
  }
  // The command log so far, without its title line.
  std::string Logged() {
    log->file.Flush();
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const std::size_t eol = s.find('\n');
    return eol == std::string::npos ? "" : s.substr(eol + 1);
  }
  PlotWindow& window() { return *w.plot().window; }
  PlotAxis& x() { return *w.plot().xAxis; }
  PlotAxis& y() { return *w.plot().yAxes[0]; }
  int WindowY(int deviceY) { return w.data.device->height - deviceY - 1; }
  // A left press at device point a, a move and the release at device
  // point b.
  void Drag(int ax, int ay, int bx, int by) {
    td::MouseDown(w.hwnd, td::MouseButton::Left, ax, WindowY(ay));
    td::RunUntilIdle();
    td::MouseMove(w.hwnd, bx, WindowY(by));
    td::RunUntilIdle();
    td::MouseUp(w.hwnd, td::MouseButton::Left, bx, WindowY(by));
    td::RunUntilIdle();
  }
  void Click(int ax, int ay) {
    td::MouseDown(w.hwnd, td::MouseButton::Left, ax, WindowY(ay));
    td::MouseUp(w.hwnd, td::MouseButton::Left, ax, WindowY(ay));
    td::RunUntilIdle();
  }
  PlotTestWindow w;
  std::string logPath;
  TextOutFile* log = nullptr;
};

// The two numbers of each "%.15g, %.15g" line after the command word.
std::vector<double> Numbers(const std::string& text, const char* word) {
  std::vector<double> values;
  std::size_t at = text.find(word);
  if (at == std::string::npos) return values;
  std::istringstream in(text.substr(at + std::string(word).size()));
  std::string line;
  while (std::getline(in, line)) {
    double a, b;
    if (std::sscanf(line.c_str(), "%lf, %lf", &a, &b) != 2) break;
    values.push_back(a);
    values.push_back(b);
  }
  return values;
}

TEST_F(MouseTools, ViewAreaDragLogsItsCornersAndZoomsEitherWay) {
  const int length = x().deviceEnd - x().deviceStart;
  const int xa = x().deviceStart + length / 4, xb = x().deviceStart + length / 2;
  const int ya = y().deviceStart + 10, yb = y().deviceEnd - 20;
  const double x0 = World(x(), xa), x1 = World(x(), xb), y0 = World(y(), ya), y1 = World(y(), yb);
  const struct {
    const char* what;
    int fromX, fromY, toX, toY;
  } drags[] = {{"left to right, bottom to top", xa, ya, xb, yb}, {"right to left, top to bottom", xb, yb, xa, ya}};
  for (const auto& d : drags) {
    PlotViewFit(0);  // the second time: back to the first view
    const std::size_t before = Logged().size();
    g_labelTool.toolCode = kToolViewArea;
    Drag(d.fromX, d.fromY, d.toX, d.toY);
    EXPECT_EQ(g_labelTool.toolCode, kToolNone) << d.what;
    EXPECT_EQ(window().rubberBand->shown, 0) << d.what;
    const std::string logged = Logged().substr(before);
    ASSERT_EQ(logged.rfind("View Area\n", 0), 0u) << logged;
    const std::vector<double> corners = Numbers(logged, "View Area\n");
    ASSERT_EQ(corners.size(), 4u) << logged;
    ExpectClose(corners[0], x0, d.what);  // left, bottom
    ExpectClose(corners[1], y0, d.what);
    ExpectClose(corners[2], x1, d.what);  // right, top
    ExpectClose(corners[3], y1, d.what);
    EXPECT_EQ(x().rangeMode, kRangeManual) << d.what;
    ExpectClose(x().userMin, x0, d.what);
    ExpectClose(x().userMax, x1, d.what);
    ExpectClose(y().userMin, y0, d.what);
    ExpectClose(y().userMax, y1, d.what);
  }
}

TEST_F(MouseTools, ABandIsDrawnInInvertModeAndTheReleaseWithoutAMoveZoomsNothing) {
  const int cx = (x().deviceStart + x().deviceEnd) / 2, cy = (y().deviceStart + y().deviceEnd) / 2;
  const unsigned background = w.DevicePixel(cx + 20, cy);
  g_labelTool.toolCode = kToolViewArea;
  td::MouseDown(w.hwnd, td::MouseButton::Left, cx, WindowY(cy));
  td::MouseMove(w.hwnd, cx + 20, WindowY(cy + 30));
  td::RunUntilIdle();
  RubberBand& band = *window().rubberBand;
  EXPECT_EQ(band.shown, 1);
  EXPECT_EQ(band.moved, 1);
  // The band's right edge inverts the pixels it crosses.
  EXPECT_NE(w.DevicePixel(cx + 20, cy + 10), background);
  // The right button gives the tool up and takes the band away.
  td::MouseUp(w.hwnd, td::MouseButton::Right, cx + 20, WindowY(cy + 30));
  td::RunUntilIdle();
  EXPECT_EQ(band.shown, 0);
  EXPECT_EQ(g_labelTool.toolCode, kToolNone);
  EXPECT_EQ(w.DevicePixel(cx + 20, cy + 10), background);
  td::MouseUp(w.hwnd, td::MouseButton::Left, cx + 20, WindowY(cy + 30));
  td::RunUntilIdle();
  // A press and release in one place: the tool ends, nothing is zoomed.
  g_labelTool.toolCode = kToolViewArea;
  Click(cx, cy);
  EXPECT_EQ(g_labelTool.toolCode, kToolNone);
  EXPECT_EQ(x().rangeMode, kRangeAuto);
  EXPECT_EQ(Logged(), "");
  // A zoom tool released outside every plot logs nothing and changes
  // nothing, but ends.
  g_labelTool.toolCode = kToolViewIn;
  Click(x().deviceEnd + 10, cy);
  EXPECT_EQ(g_labelTool.toolCode, kToolNone);
  EXPECT_EQ(x().rangeMode, kRangeAuto);
  EXPECT_EQ(Logged(), "");
}

// Keys without cursors move the mouse pointer by one pixel from where it
// is (Escape leaves it there); with the cursors on and no
// tool the keys are the cursors'. The centre of the plot is the midpoint
// of its axes' device ends.
TEST_F(MouseTools, ArrowKeysMoveThePointerAndThePlotCentreTakesIt) {
  td::MouseMove(w.hwnd, 40, 60);
  td::RunUntilIdle();
  auto pointer = [this] {
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(w.hwnd, &at);
    return at;
  };
  const struct {
    unsigned key;
    int x, y;
  } keys[] = {{VK_RIGHT, 41, 60}, {VK_DOWN, 41, 61}, {VK_LEFT, 40, 61}, {VK_UP, 40, 60}, {VK_ESCAPE, 40, 60}};
  for (const auto& k : keys) {
    EXPECT_EQ(window().ToolKeyDown(k.key), 1) << k.key;
    td::RunUntilIdle();  // the move reaches the window, which now knows the new place
    EXPECT_EQ(pointer().x, k.x) << k.key;
    EXPECT_EQ(pointer().y, k.y) << k.key;
  }
  window().cursorMode = 1;
  EXPECT_EQ(window().ToolKeyDown(VK_RIGHT), 0);
  window().cursorMode = 0;
  EXPECT_EQ(window().ToolKeyDown('A'), 0);
  window().CenterPointer();
  td::RunUntilIdle();
  EXPECT_EQ(pointer().x, (x().deviceStart + x().deviceEnd) / 2);
  EXPECT_EQ(pointer().y, WindowY((y().deviceStart + y().deviceEnd) / 2));
}

TEST_F(MouseTools, ViewOutStopsAtTheFullRange) {
  const int cx = x().deviceStart + (x().deviceEnd - x().deviceStart) / 3, cy = (y().deviceStart + y().deviceEnd) / 2;
  ASSERT_EQ(PlotZoomByFactor(0, cx, cy, kZoomX, 0.5), 1);
  ASSERT_GT(x().userMin, 0);
  // Two View Out clicks would reach beyond the data 0..10 on the left; the
  // range stops there.
  for (int n = 0; n < 3; ++n) {
    g_labelTool.toolCode = kToolViewOut;
    Click(cx, cy);
  }
  EXPECT_EQ(x().userMin, 0);
  EXPECT_EQ(x().userMax, 10);
  const std::string logged = Logged();
  ASSERT_EQ(logged.rfind("View Out\n", 0), 0u) << logged;
  EXPECT_EQ(Numbers(logged, "View Out\n").size(), 2u);
}

TEST_F(MouseTools, BarsAppearAfterZoomingAndTheThumbAtTheEndShowsTheEndOfTheFullRange) {
  PlotScrollBars& bars = *window().scrollObjects[0];
  EXPECT_EQ(w.data.scrollBars, 10);
  EXPECT_FALSE(IsWindowVisible(bars.xBar));
  EXPECT_FALSE(IsWindowVisible(bars.yBar));
  const int cx = x().deviceStart + (x().deviceEnd - x().deviceStart) / 3, cy = (y().deviceStart + y().deviceEnd) / 2;
  g_labelTool.toolCode = kToolViewIn;
  Click(cx, cy);
  ASSERT_EQ(x().rangeMode, kRangeManual);
  EXPECT_EQ(bars.xState, 1);
  EXPECT_EQ(bars.yState, 1);
  EXPECT_TRUE(IsWindowVisible(bars.xBar));
  EXPECT_TRUE(IsWindowVisible(bars.yBar));
  EXPECT_TRUE(IsWindowEnabled(bars.xBar));
  const double width = x().worldEnd - x().worldStart;
  const double fullMax = x().fullMax;
  ASSERT_LT(x().worldEnd, fullMax);
  // Codes that are not scroll commands are dropped.
  const double start = x().worldStart;
  for (WORD code : {SB_THUMBTRACK, SB_ENDSCROLL, WORD{9}}) {
    SendMessage(w.hwnd, WM_HSCROLL, MAKEWPARAM(code, kScrollRange), reinterpret_cast<LPARAM>(bars.xBar));
    EXPECT_EQ(x().worldStart, start) << code;
  }
  SendMessage(w.hwnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, kScrollRange), reinterpret_cast<LPARAM>(bars.xBar));
  EXPECT_EQ(x().worldEnd, fullMax);
  ExpectClose(x().worldEnd - x().worldStart, width, "width kept");
  EXPECT_EQ(GetScrollPos(bars.xBar, SB_CTL), kScrollRange);
  // The thumb back at the top shows the start of the full range.
  SendMessage(w.hwnd, WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(bars.xBar));
  EXPECT_EQ(x().worldStart, x().fullMin);
  ExpectClose(x().worldEnd - x().worldStart, width, "width kept at the top");
  EXPECT_EQ(GetScrollPos(bars.xBar, SB_CTL), 0);
}

TEST_F(MouseTools, OnlyTheGroupLeaderGetsTheXBar) {
  ASSERT_EQ(PlotWindowAddPlot(w.plot().xAxis, w.plot().xVariable, 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(w.data.plotCount, 2);
  PlotWindow& win = window();
  ASSERT_NE(win.scrollObjects[1], nullptr);
  const int cx = (x().deviceStart + x().deviceEnd) / 2;
  ASSERT_EQ(PlotZoomByFactor(0, cx, 0, kZoomX, 0.5), 1);
  EXPECT_EQ(win.scrollObjects[0]->xState, 1);
  EXPECT_EQ(win.scrollObjects[1]->xState, 0);
  EXPECT_TRUE(IsWindowVisible(win.scrollObjects[0]->xBar));
  EXPECT_FALSE(IsWindowVisible(win.scrollObjects[1]->xBar));
  // With the setting "never" no bar shows.
  w.data.scrollBars = 9;
  EXPECT_EQ(win.scrollObjects[0]->XBarNeeded(), 0);
}

TEST_F(MouseTools, SelectionMarkersFollowThePlotsAndAxes) {
  plottest::RecordingCanvas& canvas = w.Record();
  // One plot with one y axis: no marker.
  PlotMarkSelection(0, 1);
  EXPECT_TRUE(canvas.texts.empty());
  // A second y axis: its marker, then taken away again with blanks.
  w.AddTrace("V(2)", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1);
  canvas.Clear();
  PlotMarkSelection(0, 1);
  PlotMarkSelection(0, 0);
  ASSERT_EQ(canvas.texts.size(), 2u);
  EXPECT_EQ(canvas.texts[0].text, "   >>");
  EXPECT_EQ(canvas.texts[1].text, "   >>");
  // Two plots: the click on the other plot selects it and logs it.
  ASSERT_EQ(PlotWindowAddPlot(w.plot().xAxis, w.plot().xVariable, 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(w.data.currentPlot, 1);
  const Plot& lower = *w.data.plots[0];
  const int cx = (lower.xAxis->deviceStart + lower.xAxis->deviceEnd) / 2;
  const int cy = (lower.yAxes[0]->deviceStart + lower.yAxes[0]->deviceEnd) / 2;
  canvas.Clear();
  Click(cx, cy);
  EXPECT_EQ(w.data.currentPlot, 0);
  EXPECT_EQ(Logged().rfind("Plot Select\n1\n", 0), 0u) << Logged();
  std::vector<std::string> markers;
  for (const auto& t : canvas.texts)
    if (t.text == "SEL>>" || t.text == "     " || t.text == "   >>") markers.push_back(t.text);
  ASSERT_GE(markers.size(), 2u);
  EXPECT_EQ(markers[0], "     ");  // the plot above had one y axis
  EXPECT_EQ(markers[1], "SEL>>");
  // With View Area waiting, a press on the other plot selects it and
  // starts the band there in the same click.
  const Plot& upper = *w.data.plots[1];
  const int uy = (upper.yAxes[0]->deviceStart + upper.yAxes[0]->deviceEnd) / 2;
  g_labelTool.toolCode = kToolViewArea;
  td::MouseDown(w.hwnd, td::MouseButton::Left, cx, WindowY(uy));
  td::RunUntilIdle();
  EXPECT_EQ(w.data.currentPlot, 1);
  EXPECT_EQ(window().rubberBand->plot, 1);
  EXPECT_EQ(window().rubberBand->shown, 1);
  td::MouseUp(w.hwnd, td::MouseButton::Right, cx, WindowY(uy));
  td::MouseUp(w.hwnd, td::MouseButton::Left, cx, WindowY(uy));
  td::RunUntilIdle();
}

// A click in the label column of the second y axis makes it current: its
// tick marks and the x axis's turn colour 2 (BRIGHTRED 255,85,85), the
// first axis's stay in the foreground, and the program's own log gets
// "Select_y_axis 0, 1" (plot and axis counted from 0). Choosing the first
// axis again moves the highlight back. A y tick is the line from a - 1/2
// character left of the axis line to the line, so the pixel one left of
// the line at a tick's height lies on it; an x tick runs down from the
// axis line, whose point at the tick's x it always covers (the rest of it
// lies in the box of the tick's label).
TEST_F(MouseTools, AClickOnAYAxisHighlightsItsTicksAndLogsTheChoice) {
  w.AddTrace("V(2)", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1);
  w.Draw();
  const std::string programLogPath = w.dir.host("program.log");
  auto* programLog = new TextOutFile(programLogPath.c_str(), "t");
  w.host.viewerLog = programLog;
  const Plot& p = w.plot();
  ASSERT_EQ(p.yAxisCount, 2);
  const unsigned red = plottest::Rgb(255, 85, 85);
  // The colour at a y axis's inner tick 1, and at the x axis's tick 1.
  const auto yTick = [&](int j) {
    const int pos = AxisTickPosition(*p.yAxes[j], 1);
    return pos < 0 ? 0u : w.DevicePixel(p.yAxisX[j] - 1, pos);
  };
  const PlotDevice& d = *w.data.device;
  const auto xTick = [&] {
    const int pos = AxisTickPosition(*p.xAxis, 1);
    return pos < 0 ? 0u : w.DevicePixel(pos, p.yAxes[0]->deviceStart);
  };
  const unsigned foreground = yTick(0);
  ASSERT_NE(foreground, red);
  EXPECT_EQ(yTick(1), foreground);
  EXPECT_EQ(xTick(), foreground);
  const int middle = (p.yAxes[0]->deviceStart + p.yAxes[0]->deviceEnd) / 2;
  Click(p.yAxisX[1] - 2 * d.charWidth, middle);
  EXPECT_EQ(p.currentYAxis, 1);
  EXPECT_EQ(yTick(1), red);
  EXPECT_EQ(xTick(), red);
  EXPECT_EQ(yTick(0), foreground);
  Click(p.yAxisX[0] - 2 * d.charWidth, middle);
  EXPECT_EQ(p.currentYAxis, 0);
  EXPECT_EQ(yTick(0), red);
  EXPECT_EQ(yTick(1), foreground);
  w.host.viewerLog = nullptr;
  programLog->file.Flush();
  std::ifstream in(programLogPath);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Select_y_axis 0, 1\nSelect_y_axis 0, 0\n"), std::string::npos) << text.str();
  delete programLog;
  // Neither choice goes to the command log.
  EXPECT_EQ(Logged().find("Select_y_axis"), std::string::npos);
}

TEST_F(MouseTools, AViewAreaOnADigitalOnlyPlotLogsYValuesZeroAndOne) {
  Plot& p = w.plot();
  p.digital = new DigitalArea(nullptr);
  p.digitalMode = kPlotDigitalOnly;
  DigitalAreaLayout(*p.digital, p, w.data.device->charHeight);
  const int x1 = x().deviceStart + 30, x2 = x().deviceStart + 130;
  const double left = World(x(), x1), right = World(x(), x2);
  const int rowY = (p.digital->rowAxis.deviceStart + p.digital->rowAxis.deviceEnd) / 2;
  g_labelTool.toolCode = kToolViewArea;
  Drag(x2, rowY, x1, rowY - 20);
  const std::vector<double> corners = Numbers(Logged(), "View Area\n");
  ASSERT_EQ(corners.size(), 4u) << Logged();
  ExpectClose(corners[0], left, "left");
  EXPECT_EQ(corners[1], 0);
  ExpectClose(corners[2], right, "right");
  EXPECT_EQ(corners[3], 1);
  ExpectClose(x().userMin, left, "x low");
  ExpectClose(x().userMax, right, "x high");
}

TEST_F(MouseTools, AFinishedBandIsDraggedAbortedAndPlacedAgainAfterARelayout) {
  PlotWindow& win = window();
  RubberBand& band = *win.rubberBand;
  const int xa = x().deviceStart + 40, xb = x().deviceStart + 140;
  const int ya = y().deviceStart + 30, yb = y().deviceStart + 90;
  ASSERT_TRUE(win.BeginDraw(0, nullptr, nullptr));
  win.hitPart = 0;
  win.StartBand(xa, ya);
  win.BandMove(xb, yb);
  win.BandEnd(xb, yb);
  ASSERT_EQ(band.finished, 1);
  ExpectClose(band.worldX1, World(x(), xa), "first corner x");
  ExpectClose(band.worldY2, World(y(), yb), "second corner y");
  const int x1 = band.x1, y1 = band.y1, x2 = band.x2, y2 = band.y2;
  // Dragged by (15, -5), then given up: back at its corners.
  win.BandBeginDrag(xa + 10, ya + 10);
  band.DragTo(15, -5);
  EXPECT_EQ(band.x1, x1 + 15);
  EXPECT_EQ(band.y2, y2 - 5);
  band.Abort();
  EXPECT_EQ(band.x1, x1);
  EXPECT_EQ(band.y1, y1);
  EXPECT_EQ(band.x2, x2);
  EXPECT_EQ(band.y2, y2);
  EXPECT_EQ(band.dragging, 0);
  win.EndDraw(0);
  // A narrower window: the band's world corners land on the new axes.
  const int endBefore = x().deviceEnd;
  SendMessage(w.hwnd, WM_SIZE, 0, MAKELPARAM(400, 320));
  ASSERT_LT(x().deviceEnd, endBefore);
  int left, bottom, right, top;
  win.GetBandRect(&left, &bottom, &right, &top);
  EXPECT_NEAR(left, AxisWorldToDevice(x(), band.worldX1, 0), 1);
  EXPECT_NEAR(right, AxisWorldToDevice(x(), band.worldX2, 0), 1);
  EXPECT_NEAR(bottom, AxisWorldToDevice(y(), band.worldY1, 0), 1);
  EXPECT_NEAR(top, AxisWorldToDevice(y(), band.worldY2, 0), 1);
  EXPECT_EQ(band.xMax, x().deviceEnd);
}

// Plot 0 with three digital traces above its analog area.
class SizeHandles : public MouseTools {
 protected:
  SizeHandles() {
    Plot& p = w.plot();
    p.digital = new DigitalArea(nullptr);
    p.digitalMode = kPlotBoth;
    for (int t = 0; t < 3; ++t) {
      auto* trace = static_cast<DigitalTrace*>(std::calloc(1, sizeof(DigitalTrace)));
      trace->row = t;
      trace->height = 1;
      p.digital->traces[t] = trace;
    }
    p.digital->traceCount = p.digital->totalRows = 3;
    LayOut();
  }
  void LayOut() {
    DigitalAreaLayout(*w.plot().digital, w.plot(), w.data.device->charHeight);
    w.Layout();
    window().scrollObjects[0]->Layout();
    td::RunUntilIdle();
  }
  // Ten traces of one row, four of them shown.
  void TenTracesFourShown() {
    DigitalArea& area = *w.plot().digital;
    for (int t = 3; t < 10; ++t) {
      auto* trace = static_cast<DigitalTrace*>(std::calloc(1, sizeof(DigitalTrace)));
      trace->row = t;
      trace->height = 1;
      area.traces[t] = trace;
    }
    area.traceCount = area.totalRows = 10;
    area.percent = (4 * 100 + 50) / area.rowsTotal + 1;
    LayOut();
  }
  // Drags the handle from its middle to window point (toX, toY).
  void DragHandle(SizeHandle& h, int toX, int toY) {
    RECT r{};
    GetWindowRect(h.hwnd, &r);
    td::MouseDown(h.hwnd, td::MouseButton::Left, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
    td::RunUntilIdle();
    td::MouseMove(w.hwnd, toX, toY);
    td::RunUntilIdle();
    td::MouseUp(w.hwnd, td::MouseButton::Left, toX, toY);
    td::RunUntilIdle();
  }
};

TEST_F(SizeHandles, TheRowBorderMovesInWholeRowsAndChangesTheHeightsWhenTheRowCountChanges) {
  Plot& p = w.plot();
  DigitalArea& area = *p.digital;
  const int ch = w.data.device->charHeight, height = w.data.device->height;
  SizeHandle& handle = *window().scrollObjects[0]->rowHandleInPlot;
  ASSERT_TRUE(IsWindowVisible(handle.hwnd));
  const int rowsTotal = area.rowsTotal;
  ASSERT_GT(rowsTotal, 6);
  // Limits: 2 .. r + 1 rows below the plot's top (worked from the drag's
  // formulas for this row count).
  const int share = 200 / rowsTotal, q = share < 50 ? 100 - share : 67, r = (q * rowsTotal - 50) / 100;
  const int topY = height - p.top - 1;
  // For each whole row k below the top: the percentage and rows it gives.
  auto percentAt = [&](int k) { return ((area.rowAxis.deviceEnd + topY + k * ch - height) * 100 + 100) / (ch * rowsTotal); };
  auto rowsAt = [&](int k) { return std::max((percentAt(k) * rowsTotal - 50) / 100, 1); };
  int same = -1, changed = -1;
  for (int k = 2; k <= r + 1; ++k) {
    if (rowsAt(k) == area.rows && same < 0) same = k;
    if (rowsAt(k) != area.rows) changed = k;
  }
  ASSERT_GT(same, 0);
  ASSERT_GT(changed, 0);
  const int rowsBefore = area.rows, axisTopBefore = y().deviceEnd;
  // A drop that keeps the row count writes nothing; the position is taken
  // to whole rows (a few units into the row).
  DragHandle(handle, 30, topY + same * ch + 3);
  EXPECT_EQ(area.rows, rowsBefore);
  EXPECT_EQ(Logged(), "");
  // One that changes it lays the plot out again and logs the percentage.
  DragHandle(handle, 30, topY + changed * ch + 3);
  const int percent = percentAt(changed);
  EXPECT_EQ(area.percent, percent);
  EXPECT_EQ(area.rows, rowsAt(changed));
  // The analog area ends half a row below the digital rows' lower limit,
  // which lies rows + 1 rows below the upper one.
  EXPECT_EQ(area.rowAxis.deviceStart, area.rowAxis.deviceEnd - (area.rows + 1) * ch);
  EXPECT_EQ(y().deviceEnd, area.rowAxis.deviceStart - ch / 2);
  EXPECT_EQ(y().deviceEnd - axisTopBefore, (rowsBefore - area.rows) * ch);
  EXPECT_EQ(Logged(), "Plot Digital_size\nPlot Size " + std::to_string(percent) + "\nOK\n");
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(window().canvas->drawMode, window().drag.savedDrawMode);
  // Beyond the limits the border stops at r + 1 rows.
  DragHandle(handle, 30, height - 2);
  EXPECT_EQ(area.percent, percentAt(r + 1));
}

TEST_F(SizeHandles, TheNameColumnTakesWholeCharacterWidthsWithinItsLimits) {
  const int cw = w.data.device->charWidth;
  SizeHandle& handle = *window().scrollObjects[0]->nameHandleInPlot;
  ASSERT_TRUE(IsWindowVisible(handle.hwnd));
  const int left = w.plot().left;
  const int y = w.data.device->height / 2;
  // The least width: 6 characters, or the y-label columns when more.
  const int least = std::max(6, static_cast<int>(w.plot().labelColumns));
  ASSERT_LT(least, 20);
  const struct {
    int x, width;
  } drops[] = {
      {left + 20 * cw + 3, 17},      // 20 widths: 20 - 3
      {left + 2 * cw, least - 3},    // held at the least width
      {left + 60 * cw, 40},          // held at 43 widths
  };
  std::string expected;
  for (const auto& d : drops) {
    DragHandle(handle, d.x, y);
    EXPECT_EQ(x().digitalNameSize, d.width) << d.x;
    expected += "Plot Digital_size\nName Size " + std::to_string(d.width) + "\nOK\n";
  }
  EXPECT_EQ(Logged(), expected);
}

// A dropped name column lays the x axis of the plot's group out at once,
// before any repaint: the axis then starts (17 + 3.5) character widths in,
// the room the axis layout gives a name column of 17 characters when the
// y-label columns take less.
TEST_F(SizeHandles, ADroppedNameColumnLaysTheXAxisOutAtOnce) {
  const int cw = w.data.device->charWidth;
  SizeHandle& handle = *window().scrollObjects[0]->nameHandleInPlot;
  ASSERT_LT(w.plot().labelColumns * cw, static_cast<int>(20.5 * cw));
  ASSERT_NE(x().deviceStart, static_cast<int>(20.5 * cw));
  window().DragStart(kScrollNameHandles, &handle, 0, 0);
  window().DragEnd(w.plot().left + 20 * cw + 3, w.data.device->height / 2);
  EXPECT_EQ(x().digitalNameSize, 17);
  EXPECT_EQ(x().deviceStart, static_cast<int>(20.5 * cw));
  td::RunUntilIdle();
}

// With the scroll bars never shown (setting 9), a press on the first
// character column of the bottom row of digital rows that do not all fit
// scrolls them down one row and does nothing else; with bars it does not.
TEST_F(SizeHandles, WithoutBarsAPressOnTheFirstColumnScrollsTheRows) {
  DigitalArea& area = *w.plot().digital;
  TenTracesFourShown();
  ASSERT_EQ(area.rows, 4);
  const int rowHeight = w.data.device->charHeight;
  const int bottomRowY = area.rowAxis.deviceStart + rowHeight / 2;  // inside the lowest shown row
  w.data.scrollBars = 10;
  Click(2, bottomRowY);
  EXPECT_EQ(area.topRow, 0);
  w.data.scrollBars = 9;
  Click(2, bottomRowY);
  EXPECT_EQ(area.topRow, 1);
}

TEST_F(SizeHandles, TheDigitalBarScrollsRowsByLinesAndPages) {
  // Ten traces of one row, four of them shown: full range 0..9, a page
  // moves rows - 1 = 3 rows.
  Plot& p = w.plot();
  DigitalArea& area = *p.digital;
  TenTracesFourShown();
  ASSERT_EQ(area.rows, 4);
  PlotScrollBars& bars = *window().scrollObjects[0];
  EXPECT_EQ(bars.digitalState, 1);
  EXPECT_TRUE(IsWindowVisible(bars.digitalBar));
  const ScrollBarGeometry g = bars.ScrollGeometry(kScrollDigitalBar);
  EXPECT_EQ(g.low, 0);
  EXPECT_EQ(g.high, 9);
  EXPECT_EQ(g.view, 3);
  const struct {
    WORD code;
    int position, top;
  } steps[] = {
      {SB_PAGEDOWN, 0, 3}, {SB_LINEDOWN, 0, 4}, {SB_PAGEDOWN, 0, 6},  // held at 9 - 3
      {SB_LINEUP, 0, 5},   {SB_TOP, 0, 0},      {SB_BOTTOM, 0, 6},
      {SB_THUMBPOSITION, kScrollRange / 2, 3},  // 6 x 1/2 (a third of 10000 is not a whole position)
  };
  for (const auto& s : steps) {
    SendMessage(w.hwnd, WM_VSCROLL, MAKEWPARAM(s.code, s.position), reinterpret_cast<LPARAM>(bars.digitalBar));
    EXPECT_EQ(area.topRow, s.top) << s.code;
    EXPECT_EQ(area.firstTrace, s.top) << s.code;
  }
}

TEST(PlotWindowCreation, ACornerClassThatCannotBeRegisteredFailsTheWindowWithItsMessage) {
  PlotTestWindow w(480, 320, {0, 1, 2});
  const int windows = g_plotWindowList.Count(), counted = g_plotWindowCounters.windowCount;
  PlotWindowData other;
  CursorState cursors;
  other.maxTracesPerAxis = kMinTracesPerAxis;
  g_plotCurrent.windowData = &other;
  g_plotCurrent.cursors = &cursors;
  auto* xAxis = new PlotAxis(nullptr);
  PlotScrollBarsFailNextRegistration();
  EXPECT_EQ(PlotCreate(xAxis, nullptr, kPlotAnalog, 1, 0, "second", 0), nullptr);
  ASSERT_EQ(w.host.boxes.size(), 1u);
  EXPECT_EQ(w.host.boxes[0], "Kestrava|Not enough memory for another plot!");
  EXPECT_EQ(g_plotWindowList.Count(), windows);
  EXPECT_EQ(g_plotWindowCounters.windowCount, counted);
  // The failure is not kept: the next window registers the class.
  Plot* made = PlotCreate(xAxis, nullptr, kPlotAnalog, 1, 0, "third", 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(g_plotWindowList.Count(), windows + 1);
  ASSERT_NE(made->window->scrollObjects[0], nullptr);
  other.plots[0] = made;
  other.plotCount = 1;
  PlotFree(made);  // the window and the x axis go with it
  other.plots[0] = nullptr;
  other.plotCount = 0;
  EXPECT_EQ(g_plotWindowList.Count(), windows);
  g_plotCurrent.windowData = &w.data;
  g_plotCurrent.cursors = &w.cursors;
}

TEST(PlotWindowCreation, EventsBeforeCreationAndAfterDestructionAreIgnored) {
  PlotTestWindow w(480, 320, {0, 1, 2});
  w.AddTrace("V(1)", {1, 2, 3});
  PlotWindow pending(w.hwnd, nullptr);  // not created
  PlotWindow gone(w.hwnd, nullptr);
  gone.creating = 0;
  gone.destroyed = 1;
  gone.windowData = &w.data;
  gone.cursors = &w.cursors;
  for (PlotWindow* window : {&pending, &gone}) {
    g_plotMouse = PlotMouseState{};
    g_labelTool = LabelToolState{};
    g_labelTool.toolCode = kToolViewIn;
    const int cx = (w.plot().xAxis->deviceStart + w.plot().xAxis->deviceEnd) / 2;
    window->OnLeftButtonDown(cx, 100, 0);
    window->OnLeftButtonUp(cx, 100, 0);
    window->OnRightButtonUp(cx, 100, 0);
    window->OnMouseMove(cx, 100, 0);
    window->OnScroll(SB_LINEDOWN, 0, 0);
    window->DragStart(kScrollRowHandles, nullptr, 10, 10);
    EXPECT_EQ(g_labelTool.toolCode, kToolViewIn);
    EXPECT_EQ(g_plotMouse.buttonHeld, 0);
    EXPECT_EQ(w.plot().xAxis->rangeMode, kRangeAuto);
  }
  g_plotMouse = PlotMouseState{};
  g_labelTool = LabelToolState{};
  gone.windowData = nullptr;
  pending.destroyed = 1;  // never created: nothing to give up
}

// Every bar of a plot scrolls over positions 0 to 10000, the thumb at the
// end of a zoomed view standing at 10000.
TEST_F(MouseTools, ScrollBarsRunFromZeroTo10000) {
  PlotScrollBars& bars = *window().scrollObjects[0];
  for (HWND bar : {bars.xBar, bars.yBar}) {
    int low = -1, high = -1;
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 10000);
  }
  const int cx = (x().deviceStart + x().deviceEnd) / 2;
  ASSERT_EQ(PlotZoomByFactor(0, cx, 0, kZoomX, 0.5), 1);
  SendMessage(w.hwnd, WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(bars.xBar));
  EXPECT_EQ(GetScrollPos(bars.xBar, SB_CTL), 10000);
}


// The arrow keys move the pointer from where it is on the screen, also when
// it got there without the window hearing of it (no mouse message between).
TEST_F(MouseTools, ArrowKeysMoveThePointerFromWhereTheScreenHasIt) {
  td::MouseMove(w.hwnd, 40, 60);
  td::RunUntilIdle();
  POINT screen{70, 25};
  ClientToScreen(w.hwnd, &screen);
  ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
  EXPECT_EQ(window().ToolKeyDown(VK_RIGHT), 1);
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(w.hwnd, &at);
  // One pixel right of (70,25), not of (40,60).
  EXPECT_EQ(at.x, 71);
  EXPECT_EQ(at.y, 25);
}

}  // namespace zoom_tools_test
}  // namespace
