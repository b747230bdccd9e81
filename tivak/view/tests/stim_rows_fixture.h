// A headless stimulus window for the drawing tests of the digital rows and
// the analog stimulus traces: the editor's host, the first plot of a window
// state, and a canvas that records every line and text (in device
// coordinates, y upwards, with the plot colour selected for it). The axes
// are then set to round numbers, so that the expected coordinates can be
// worked by hand: the time axis 0 .. 100 over device x 100 .. 300 (two
// device units per time unit), the value axis 0 .. 1 over device y 20 ..
// 120, the digital rows below device y 260; character cells 8 x 16.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "tivak/model/bus_value.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/first_plot.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/tivak_plot_host.h"

namespace stimrows {

// A line (device coordinates) with the colour number it was drawn in.
struct Line {
  int x1, y1, x2, y2, color;
  bool operator==(const Line& o) const {
    return std::tie(x1, y1, x2, y2, color) == std::tie(o.x1, o.y1, o.x2, o.y2, o.color);
  }
};
inline std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "{" << l.x1 << "," << l.y1 << "," << l.x2 << "," << l.y2 << " c" << l.color << "}";
}
// A text: its left x and its bottom y (device coordinates) and colour.
struct Text {
  std::string text;
  int x, bottom, color;
  bool operator==(const Text& o) const {
    return std::tie(text, x, bottom, color) == std::tie(o.text, o.x, o.bottom, o.color);
  }
};
inline std::ostream& operator<<(std::ostream& os, const Text& t) {
  return os << "{\"" << t.text << "\"," << t.x << "," << t.bottom << " c" << t.color << "}";
}

class Canvas : public PlotCanvas {
 public:
  Canvas(HWND hwnd, const PlotColorSet& colors) : PlotCanvas(1, hwnd, colors, nullptr, nullptr, 1) {}
  void Line(int x1, int y1, int x2, int y2) override {
    lines.push_back({x1 - D().originX, DeviceY(y1), x2 - D().originX, DeviceY(y2), colors->currentPen - 1});
    PlotCanvas::Line(x1, y1, x2, y2);
  }
  void Text(int x, int y, const char* text, int length) override {
    // A text's window y is its top: the device y of its bottom is the
    // window height less it.
    texts.push_back({std::string(text, static_cast<std::size_t>(length)), x - D().originX,
                     D().originY + D().height - y, colors->currentPen - 1});
    PlotCanvas::Text(x, y, text, length);
  }
  void FillBackground(int left, int top, int right, int bottom) override {
    fills.push_back({left - D().originX, DeviceY(bottom), right - D().originX, DeviceY(top), 0});
    PlotCanvas::FillBackground(left, top, right, bottom);
  }
  void Clear() {
    lines.clear();
    texts.clear();
    fills.clear();
  }
  std::vector<stimrows::Line> lines;
  std::vector<stimrows::Text> texts;
  std::vector<stimrows::Line> fills;  // left, bottom, right, top

 private:
  static const PlotDevice& D() { return *CurrentPlotData()->device; }
  static int DeviceY(int y) { return D().originY + D().height - 1 - y; }
};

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
  // The plot window is made by the test on a plain window.
  PlotWindow* PlotWindowForView(const char*, int) override { return makeWindow ? makeWindow() : nullptr; }
  std::vector<std::string> boxes;
  std::function<PlotWindow*()> makeWindow;
};

inline LRESULT WindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* window = reinterpret_cast<PlotWindow*>(GetWindowLongPtr(h, GWL_USERDATA));
  LRESULT result = 0;
  if (window && window->Dispatch(m, w, l, &result)) return result;
  return DefWindowProc(h, m, w, l);
}

class StimRows : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = "KstvStimRowsTestWnd";
    RegisterClass(&wc);
    hwnd = CreateWindow("KstvStimRowsTestWnd", "stim", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                        nullptr, nullptr);
    setStimEditorOptions(&options);
    previousHost = GetPlotHost();
    SetPlotHost(&host);
    host.makeWindow = [this]() -> PlotWindow* {
      auto* window = new PlotWindow(hwnd, nullptr);
      window->Create(&options, 0);
      SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(window));
      return window;
    };
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    counters = g_plotWindowCounters;
    state = std::make_unique<stimWindowState>();
    createFirstPlot(0);
    ASSERT_NE(data.plots[0], nullptr);
    canvas = std::make_unique<Canvas>(hwnd, options.screen);
    screen = plot().window->canvas;
    plot().window->canvas = canvas.get();

    PlotDevice& d = *data.device;
    d.charWidth = 8;
    d.charHeight = 16;
    d.xPixelsPerInch = d.yPixelsPerInch = 96;
    DigitalRowMetricsUpdate();
    PlotAxis& x = *plot().xAxis;
    x.worldStart = 0;
    x.worldEnd = 100;
    x.deviceStart = 100;
    x.deviceEnd = 300;
    x.logScale = 0;
    x.rangeMode = kRangeManual;
    PlotAxis& y = *plot().yAxes[0];
    y.worldStart = 0;
    y.worldEnd = 1;
    y.deviceStart = 20;
    y.deviceEnd = 120;
    y.rangeMode = kRangeManual;
    // Rows below an analog area.
    plot().digitalMode = kPlotBoth;
    DigitalArea& area = *plot().digital;
    area.rowAxis.deviceStart = 20;
    area.rowAxis.deviceEnd = 260;
    area.rows = 14;
  }

  void TearDown() override {
    g_plotCurrent.windowData = &data;
    for (int i = 0; plot().digital && i < plot().digital->traceCount; ++i)
      DigitalTraceDelete(&plot().digital->traces[i]);
    if (plot().digital) plot().digital->traceCount = 0;
    plot().window->canvas = screen;
    if (hwnd) SetWindowLongPtr(hwnd, GWL_USERDATA, 0);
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
    g_plotWindowCounters = counters;
  }

  Plot& plot() { return *data.plots[0]; }
  DigitalArea& area() { return *plot().digital; }

  // Puts stimulus s into the next digital row of plot 0 and lays the rows
  // out.
  int addRow(stimDigital& s, int radix = 0, std::uint32_t flags = 0) {
    DigitalArea& a = area();
    const int row = a.traceCount;
    state->plot(0).digital[static_cast<std::size_t>(row)] = stimRowEntry{&s, radix, flags};
    ++a.traceCount;
    layoutDigitalRows(0);
    return row;
  }

  kstv::testing::TestDir dir;
  stimOptions options;
  RecordingHost host;
  PlotHost* previousHost = nullptr;
  PlotWindowData data;
  CursorState cursors;
  HWND hwnd = nullptr;
  std::unique_ptr<stimWindowState> state;
  std::unique_ptr<Canvas> canvas;
  PlotCanvas* screen = nullptr;
  PlotWindowCounters counters;
};

// Appends a transition to block: delta after the element before it, the
// value given as binary digits (most significant first).
inline stimTransition* addTransition(stimBlock& block, double delta, const char* bits, ElementKind kind = EK_ASSIGN) {
  auto* t = new stimTransition(block.width, kind);
  t->delta = delta;
  t->value.parse(bits, RADIX_BIN);
  block.insert(t, nullptr);
  return t;
}

}  // namespace stimrows
