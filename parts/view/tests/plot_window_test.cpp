// The model editor's plot windows in this process, headless: MDI children
// of class "PWplot" in a real frame, their "(A) " / "(B) " titles as
// windows come and go, the window a caption brings up again, the
// maximised rule of a new window, the default plot, the list the model
// traces use, and the data-point mark's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "parts/app/parts_frame.h"
#include "parts/fit/numeric.h"
#include "parts/kinds/diode.h"
#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/commands/plot_commands.h"
#include "parts/commands/tests/support/plot_command_doubles.h"
#include "parts/view/data_marks.h"
#include "parts/view/parts_plot_host.h"
#include "parts/view/plot_window.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_print.h"
#include "platform/testing/on_display.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/model/label_tool_state.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/render/trace_drawing.h"
#include "plot/tests/test_host.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/pointer_shapes.h"
#include "plot/window/size_handles.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_settings.h"
#include "winlayer/wl_status.h"

namespace {
namespace plot_window_test {

namespace od = kstv::on_display;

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
  // The boxes (capture coordinates of child) the mark's rule puts around
  // the points of curve that map onto the plot of window index 0.
  std::vector<RECT> MarkBoxes(HWND child, const specCurve& curve) {
    RECT whole{};
    GetWindowRect(child, &whole);
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    const PlotWindowData& w = *windows_.records(0);
    const Plot& plot = *w.plots[0];
    const int f = w.device->charHeight / 2 - 1;
    std::vector<RECT> boxes;
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
      int dx = 0, dy = 0;
      if (!mapPointToDevice(curve.x[i], curve.y[i], *plot.xAxis, *plot.yAxes[0], &dx, &dy)) continue;
      const int cx = origin.x - whole.left + w.device->originX + dx;
      const int cy = origin.y - whole.top + w.device->originY + w.device->height - dy - 1;
      boxes.push_back(RECT{cx - f, cy - f, cx + f, cy + f});
    }
    return boxes;
  }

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

// Window Close over the front window empties it and leaves it open: it
// still paints, answers to its letter and closes without its plots.
TEST_F(PartsPlotWindows, AWindowThatWindowCloseEmptiedPaintsAnswersToItsLetterAndCloses) {
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  ASSERT_EQ(openPlotWindow("D1 - Junction Capacitance"), 1);
  const HWND emptied = Child(0);
  plotcommandtest::FrameDouble frame;
  partsPlotCommands commands(frame);
  commands.windowClose();
  ASSERT_EQ(windows_.windowCount(), 2);
  EXPECT_EQ(windows_.records(0)->plotCount, 0);
  EXPECT_EQ(Text(emptied), "(B) D1 - Junction Capacitance");
  InvalidateRect(emptied, nullptr, TRUE);
  UpdateWindow(emptied);
  auto select = [&](const char* letters) {
    CIpcTextSource source(letters);
    g_playback.active = &source;
    commands.selectPlotWindow();
    g_playback.active = nullptr;
  };
  select("a");
  EXPECT_EQ(windows_.caption(0), "D1 - Forward Current");
  select("b");
  EXPECT_EQ(Child(0), emptied);
  Close(emptied);
  ASSERT_EQ(windows_.windowCount(), 1);
  EXPECT_FALSE(IsWindow(emptied));
  EXPECT_EQ(Text(Child(0)), "D1 - Forward Current");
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
  // Another child of the frame (as the part window is while its specs are
  // plotted) takes the focus: the active plot window stays the one made
  // current last, which is not maximised, so the next one opens normal.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefMDIChildProc;
  wc.lpszClassName = "PlotTestOtherChild";
  RegisterClass(&wc);
  MDICREATESTRUCT other{"PlotTestOtherChild", "other", nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
  const HWND otherChild =
      reinterpret_cast<HWND>(SendMessage(frame_->m_mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&other)));
  ASSERT_NE(otherChild, nullptr);
  ASSERT_EQ(reinterpret_cast<HWND>(SendMessage(frame_->m_mdiClient, WM_MDIGETACTIVE, 0, 0)), otherChild);
  ASSERT_FALSE(IsZoomed(otherChild));
  ASSERT_EQ(openPlotWindow("D1 - Junction Capacitance"), 1);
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

TEST_F(PartsPlotWindows, SizeBarsAreTheirOrientationsClassesAndAPressWithoutAMoveEndsTheDrag) {
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  auto* window = static_cast<ptPlotWindow*>(windows_.records(0)->plots[0]->window);
  PlotScrollBars* bars = window->scrollObjects[0];
  ASSERT_NE(bars, nullptr);
  char cls[16] = {};
  GetClassName(bars->rowHandle->hwnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "SizeRectH");
  EXPECT_EQ(bars->rowHandle->pointer, kPointerSizeH);
  GetClassName(bars->nameHandle->hwnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "SizeRectV");
  EXPECT_EQ(bars->nameHandle->pointer, kPointerSizeV);
  // A press and release without a move: a start and an end at one point.
  SizeHandle& row = *bars->rowHandle;
  row.Place(40, 30, 20, 4, true);
  row.OnButtonDown(2, 1);
  EXPECT_EQ(row.dragging, 1);
  row.OnButtonUp(2, 1);
  EXPECT_EQ(row.dragging, 0);
}

TEST_F(PartsPlotWindows, ARightClickCancelsAnArmedViewInAndItsPrompt) {
  std::string status = "unset";
  wlStatusLine::setSink([&status](const char* text) { status = text ? text : ""; });
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  const HWND child = Child(0);
  PlotWindowData* w = windows_.records(0);
  ShowWindow(child, SW_SHOW);
  RECT client{};
  GetClientRect(child, &client);
  ASSERT_GT(client.right, 100);
  const PlotAxis& x = *w->plots[0]->xAxis;
  const double min = x.userMin, max = x.userMax;
  // View In armed as its command leaves it: tool word and prompt.
  g_labelTool.toolCode = kToolViewIn;
  host_.StatusLineSetText("Click at the desired center of zoom in operation.");
  ASSERT_EQ(status, "Click at the desired center of zoom in operation.");
  const LPARAM at = static_cast<LPARAM>((client.bottom / 2) << 16 | (client.right / 2));
  SendMessage(child, WM_RBUTTONDOWN, MK_RBUTTON, at);
  SendMessage(child, WM_RBUTTONUP, 0, at);
  EXPECT_EQ(g_labelTool.toolCode, kToolNone);
  EXPECT_EQ(status, "");
  // The next left click zooms nothing.
  SendMessage(child, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(child, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(x.userMin, min);
  EXPECT_EQ(x.userMax, max);
  wlStatusLine::setSink({});
}

// A diode's Forward Current with three entered points, one past the x
// axis's manual range: the marks change pixels inside the two boxes the
// mark's rule puts around the mapped points, and nowhere else.
TEST_F(PartsPlotWindows, EnteredPointsAreMarkedAndAPointOffTheAxesIsSkipped) {
  diode part("D1");
  specCurve& curve = part.specs->curves[0];
  ASSERT_STREQ(curve.title, "Forward Current");
  curve.x = {0.6, 0.8, 5.0};
  curve.y = {1e-3, 1e-1, 1e-2};
  curve.pointCount = 3;
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  ASSERT_GT(part.getTraceData("Forward Current"), 0);
  windows_.rescaleAndRepaint();
  const HWND child = Child(0);
  auto* window = static_cast<ptPlotWindow*>(windows_.records(0)->plots[0]->window);
  const od::Capture before = od::CaptureWindow(child);
  ASSERT_EQ(window->BeginDraw(0, nullptr, nullptr), 1);
  drawSpecMarks(&part);
  window->EndDraw(0);
  const od::Capture after = od::CaptureWindow(child);
  EXPECT_EQ(specMarkCount(), 3);

  const std::vector<RECT> boxes = MarkBoxes(child, curve);
  ASSERT_EQ(boxes.size(), 2u);
  int inside[2] = {0, 0}, outside = 0;
  ASSERT_EQ(before.pixels.size(), after.pixels.size());
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      const std::size_t k = static_cast<std::size_t>(y) * after.width + x;
      if (before.pixels[k] == after.pixels[k]) continue;
      bool in = false;
      for (int b = 0; b < 2; ++b)
        if (x >= boxes[b].left && x <= boxes[b].right && y >= boxes[b].top && y <= boxes[b].bottom) {
          ++inside[b];
          in = true;
        }
      if (!in) ++outside;
    }
  EXPECT_GT(inside[0], 0);
  EXPECT_GT(inside[1], 0);
  EXPECT_EQ(outside, 0);

  // Another curve's window, or a caption naming no curve of the part, gets
  // none of these points, whichever window is active.
  ASSERT_EQ(window->BeginDraw(0, nullptr, nullptr), 1);
  drawSpecMarks(&part, "Junction Capacitance");
  EXPECT_EQ(specMarkCount(), 0);
  drawSpecMarks(&part, "No Such Curve");
  EXPECT_EQ(specMarkCount(), 0);
  drawSpecMarks(&part, "Forward Current");
  EXPECT_EQ(specMarkCount(), 3);
  window->EndDraw(0);
}

// The windows of a manager whose part window always opens.
class OpenPartWindows : public frameWindows {
 public:
  int openPartWindow(const char*) override { return 1; }
};

// A paint of the window marks the entered points of the part in hand: the
// same window painted without a part differs from it only inside the
// boxes around the points (as above).
TEST_F(PartsPlotWindows, APaintMarksThePointsOfThePartInHand) {
  OpenPartWindows partWindows;
  deviceMgr manager(partWindows, ini_);
  registerPartsKinds();
  ASSERT_EQ(manager.loadDev("D1", kKindDiode, 1, 0), 0);
  device& part = *manager.currentDevice();
  specCurve& curve = part.specs->curves[0];
  ASSERT_STREQ(curve.title, "Forward Current");
  curve.x = {0.6, 0.8};
  curve.y = {1e-3, 1e-1};
  curve.pointCount = 2;
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  ASSERT_GT(part.getTraceData("Forward Current"), 0);
  windows_.rescaleAndRepaint();
  const HWND child = Child(0);
  setSpecMarks(0, nullptr, nullptr);
  UpdateWindow(child);
  const od::Capture without = od::CaptureWindow(child);
  EXPECT_EQ(specMarkCount(), 0);

  host_.manager = &manager;
  InvalidateRect(child, nullptr, TRUE);
  UpdateWindow(child);
  const od::Capture with = od::CaptureWindow(child);
  host_.manager = nullptr;
  EXPECT_EQ(specMarkCount(), 2);
  ASSERT_EQ(without.pixels.size(), with.pixels.size());
  const std::vector<RECT> boxes = MarkBoxes(child, curve);
  ASSERT_EQ(boxes.size(), 2u);
  int inside = 0, outside = 0;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      const std::size_t k = static_cast<std::size_t>(y) * with.width + x;
      if (without.pixels[k] == with.pixels[k]) continue;
      bool in = false;
      for (const RECT& b : boxes) in = in || (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom);
      ++(in ? inside : outside);
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

// A new diode's Forward Current plot draws its curve: the window holds no
// coloured pixel before the curve is computed and hundreds after.
TEST_F(PartsPlotWindows, TheForwardCurrentCurveIsDrawn) {
  OpenPartWindows partWindows;
  deviceMgr manager(partWindows, ini_);
  registerPartsKinds();
  ASSERT_EQ(manager.loadDev("D1", kKindDiode, 1, 0), 0);
  device& part = *manager.currentDevice();
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  const HWND child = Child(0);
  // Pixels of a colour (not a grey: background, grid, axes and texts are
  // greys in the default colours).
  auto colouredPixels = [&] {
    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(child);
    const od::Capture shot = od::CaptureWindow(child);
    return std::count_if(shot.pixels.begin(), shot.pixels.end(), [](unsigned p) {
      const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      return r != g || g != b;
    });
  };
  EXPECT_EQ(colouredPixels(), 0);
  ASSERT_GT(part.getTraceData("Forward Current"), 0);
  windows_.rescaleAndRepaint();
  // The curve crosses most of the plot's width (hundreds of pixels); the
  // legend's mark alone is a few dozen.
  EXPECT_GT(colouredPixels(), 200);
}

TEST_F(PartsPlotWindows, PrintingTwiceLeavesTheScreenCanvasAndItsColours) {
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  auto* window = static_cast<ptPlotWindow*>(windows_.records(0)->plots[0]->window);
  PlotWindowData& w = *windows_.records(0);
  PlotCanvas* screen = window->canvas;
  ASSERT_EQ(screen, window->screenCanvas);
  const int colours = w.device->colorCount;
  const double ppi = w.device->xPixelsPerInch;
  for (int pass = 0; pass < 2; ++pass) {
    DEVMODE dm{};
    GetDefaultPrinterDevMode(&dm);
    HDC printer = CreateDC(nullptr, KSTV_PRINTER_NAME, nullptr, &dm);
    ASSERT_NE(printer, nullptr);
    PlotPrintInfo info{printer, &dm};
    ASSERT_EQ(window->BeginDraw(1, &info, nullptr), 1) << pass;
    EXPECT_NE(window->canvas, screen);
    PlotRedrawAll();
    window->EndDraw(1);
    DeleteDC(printer);
    EXPECT_EQ(window->canvas, screen) << pass;
    EXPECT_EQ(window->screenCanvas, screen) << pass;
    EXPECT_EQ(window->printCanvas, nullptr) << pass;
    EXPECT_EQ(w.device->colorCount, colours) << pass;
    EXPECT_EQ(w.device->xPixelsPerInch, ppi) << pass;
  }
}

TEST_F(PartsPlotWindows, WithoutAFrameNoWindowIsMadeAndNothingIsLeftCurrent) {
  host_.mdiClient = nullptr;
  PlotWindowData* before = g_plotCurrent.windowData;
  EXPECT_EQ(openPlotWindow("D1 - Forward Current"), 0);
  EXPECT_EQ(windows_.windowCount(), 0);
  EXPECT_EQ(g_plotCurrent.windowData, before);
}

// The editor's host hands the engine its trace rule and read-out look:
// on its own plot of one axis with 8 colours (7 distinct), 9 traces get
// automatic symbols and 11 do not (over the one-axis limit of 10), and
// the read-out the cursors open is "Varad Cursor" of class "PWcurs".
TEST_F(PartsPlotWindows, TheEnginesDrawingAndReadoutTakeTheEditorsRule) {
  ASSERT_EQ(openPlotWindow("D1 - Forward Current"), 1);
  PlotWindowData* w = windows_.records(0);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(g_plotCurrent.windowData, w);
  PlotAxis& axis = *w->plots[0]->yAxes[0];
  w->device->colorCount = 8;
  w->traceSymbols = 1;
  for (int traces = 1; traces <= 11; ++traces) {
    axis.traces[axis.traceCount++] = plottest::MakeTrace("I(D1)", {0, 1});
    axis.traces[traces - 1]->colorIndex = 1;  // a colour of its own: not the editor's
    if (traces == 9 || traces == 11) EXPECT_EQ(TraceSymbolsShown(0), traces == 9) << traces;
  }
  EXPECT_EQ(TraceColorNumber(*w->plots[0], 10), 11);

  CursorReadoutWindow* readout = CursorReadoutWindow::Create(host_.MainWindow(), options_.get(), Host().ReadoutLook());
  ASSERT_NE(readout->hwnd, nullptr);
  char text[32] = {};
  GetWindowText(readout->hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Varad Cursor");
  GetClassName(readout->hwnd, text, sizeof text);
  EXPECT_STREQ(text, "PWcurs");
  delete readout;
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
