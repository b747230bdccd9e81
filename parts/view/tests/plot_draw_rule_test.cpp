// The model editor's trace colours and automatic symbols as the plot
// engine draws them with the editor's rule installed in its host, and the
// editor's cursor read-out window. Expected values follow by hand from the
// rule: colour numbers are position + 1 under Normal and 1 + the index on
// the trace's own y axis under the two per-axis schemes; under Normal on
// one y axis, symbols come when 1 < N <= 10 and colours - 1 < N.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/view/plot_draw_rule.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/render/trace_drawing.h"
#include "plot/tests/test_host.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"

namespace {
namespace plot_draw_rule_test {

using plottest::PlotTestWindow;

// The engine's window counters as a test found them, put back when it
// ends: the windows made here take letters the next tests' windows would.
struct KeepWindowCounters {
  ~KeepWindowCounters() { g_plotWindowCounters = saved; }
  PlotWindowCounters saved = g_plotWindowCounters;
};

// A window of the editor: its host hands the engine the editor's rule.
struct EditorPlot {
  explicit EditorPlot(const std::vector<int>& tracesPerAxis) {
    w.host.traceStyle = &partsTraceStyle();
    for (std::size_t axis = 0; axis < tracesPerAxis.size(); ++axis)
      for (int k = 0; k < tracesPerAxis[axis]; ++k)
        w.AddTrace("v(x)", {0, 1, static_cast<double>(k)}, static_cast<int>(axis));
    w.data.traceSymbols = 1;  // auto
  }
  std::vector<int> Colours() {
    std::vector<int> out;
    for (int i = 0; i < PlotTraceTotal(&w.plot()); ++i) out.push_back(TraceColorNumber(w.plot(), i));
    return out;
  }
  KeepWindowCounters counters;
  PlotTestWindow w{640, 480, {0, 1, 2}};
};

TEST(PartsPlotDraw, AutomaticSymbolsUnderNormalOnOneAxis) {
  struct Case {
    int traces, colours;
    bool symbols;
  } cases[] = {
      // 8 colours: 7 distinct trace colours, so 8 to 10 traces need symbols;
      // 11 and more are over the one-axis limit of 10.
      {7, 8, false}, {8, 8, true}, {9, 8, true}, {10, 8, true}, {11, 8, false}, {1, 8, false},
      // 12 colours: 11 distinct, more than the 10 traces the rule allows.
      {2, 12, false}, {10, 12, false}, {11, 12, false}, {12, 12, false},
  };
  for (const Case& c : cases) {
    EditorPlot p({c.traces});
    p.w.data.device->colorCount = c.colours;
    EXPECT_EQ(TraceSymbolsShown(0), c.symbols) << c.traces << " traces, " << c.colours << " colours";
  }
  // Two traces with a colour of their own that is the same: the engine's
  // rule gives them symbols as their colours repeat; the editor's knows no
  // such colours, and 3 traces on 16 colours need none.
  EditorPlot p({3});
  p.w.data.device->colorCount = 16;
  p.w.plot().yAxes[0]->traces[0]->colorIndex = 4;
  p.w.plot().yAxes[0]->traces[2]->colorIndex = 4;
  EXPECT_FALSE(TraceSymbolsShown(0));
  p.w.host.traceStyle = nullptr;
  EXPECT_TRUE(TraceSymbolsShown(0));
}

TEST(PartsPlotDraw, AutomaticSymbolsUnderThePerAxisSchemes) {
  struct Case {
    int scheme;
    std::vector<int> perAxis;
    int colours;
    bool symbols;
  } cases[] = {
      // Match Axis: M <= 5 and (M > 1 or colours - 1 < M).
      {kColorSchemeMatchAxis, {3, 3}, 8, true},
      {kColorSchemeMatchAxis, {1}, 8, false},
      {kColorSchemeMatchAxis, {1}, 1, true},
      {kColorSchemeMatchAxis, {6}, 1, false},
      // Sequential Per Axis, several axes: M <= 5 and (K > 1 or colours - 1 < M).
      {kColorSchemeSequentialPerAxis, {3, 0}, 8, false},
      {kColorSchemeSequentialPerAxis, {3, 0}, 3, true},
      {kColorSchemeSequentialPerAxis, {2, 2}, 8, true},
      // One axis: 2 <= N <= 10 and colours - 1 < N.
      {kColorSchemeSequentialPerAxis, {8}, 8, true},
      {kColorSchemeSequentialPerAxis, {7}, 8, false},
      // The scheme by data file is none of the editor's: no symbols.
      {kColorSchemeByDataFile, {9}, 8, false},
  };
  for (const Case& c : cases) {
    EditorPlot p(c.perAxis);
    p.w.data.traceColorMode = static_cast<std::int16_t>(c.scheme);
    p.w.data.device->colorCount = c.colours;
    EXPECT_EQ(TraceSymbolsShown(0), c.symbols) << "scheme " << c.scheme << ", " << c.colours << " colours";
  }
  // Never and always do as they say.
  EditorPlot p({9});
  p.w.data.device->colorCount = 8;
  p.w.data.traceSymbols = 0;
  EXPECT_FALSE(TraceSymbolsShown(0));
  p.w.data.traceSymbols = 2;
  p.w.data.device->colorCount = 16;
  EXPECT_TRUE(TraceSymbolsShown(0));
}

TEST(PartsPlotDraw, ColourNumbersOfTwoAxesOfThreeTraces) {
  struct Case {
    int scheme;
    std::vector<int> colours;
  } cases[] = {
      {kColorSchemeNormal, {1, 2, 3, 4, 5, 6}},
      {kColorSchemeMatchAxis, {1, 2, 3, 1, 2, 3}},
      {kColorSchemeSequentialPerAxis, {1, 2, 3, 1, 2, 3}},
      // Any other scheme colours as Normal does.
      {kColorSchemeByDataFile, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    EditorPlot p({3, 3});
    p.w.data.traceColorMode = static_cast<std::int16_t>(c.scheme);
    // A colour of a trace's own is none of the editor's.
    p.w.plot().yAxes[1]->traces[0]->colorIndex = 9;
    EXPECT_EQ(p.Colours(), c.colours) << "scheme " << c.scheme;
  }
}

TEST(PartsPlotDraw, ThePlotIsDrawnWithSymbolsOnlyWhereTheRuleAsksForThem) {
  // Symbols are the only points the drawing makes besides the axes' when
  // data-point marks and evaluation marks are off: a draw with automatic
  // symbols makes more points than one without symbols exactly when the
  // rule gives symbols (9 traces on 8 colours yes, 11 no).
  for (int traces : {9, 11}) {
    EditorPlot p({traces});
    p.w.data.device->colorCount = 8;
    p.w.data.markDataPoints = 0;
    p.w.data.displayEval = 0;
    auto& record = p.w.Record();
    p.w.data.traceSymbols = 0;
    PlotDraw(1, 0, 2);
    const std::size_t without = record.points.size();
    record.Clear();
    p.w.data.traceSymbols = 1;
    PlotDraw(1, 0, 2);
    if (traces == 9)
      EXPECT_GT(record.points.size(), without);
    else
      EXPECT_EQ(record.points.size(), without);
  }
}

// The editor's read-out on a headless desktop of 1024 x 768, owned by a
// main window whose window rect is 100,50 .. 700,450.
class PartsCursorReadout : public ::testing::Test {
 protected:
  void SetUp() override {
    main = CreateWindow("KstvPlotTestWnd", "main", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 50, 600, 400,
                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    g_cursorReadout = nullptr;
    delete readout;
    DestroyWindow(main);
  }
  void Make() {
    delete readout;
    readout = CursorReadoutWindow::Create(main, env.options.get(), partsCursorReadoutLook());
  }
  RECT Client() {
    RECT c{};
    GetClientRect(readout->hwnd, &c);
    POINT p{0, 0};
    ClientToScreen(readout->hwnd, &p);
    return {p.x, p.y, p.x + c.right, p.y + c.bottom};
  }

  KeepWindowCounters counters;
  PlotTestWindow env{640, 480, {0, 1}};
  HWND main = nullptr;
  CursorReadoutWindow* readout = nullptr;
};

TEST_F(PartsCursorReadout, OpensAsTheEditorsWindowOf200By50AtItsCorner) {
  // The window rectangle is 200 x 50 before any line: its client area
  // is 200 x 31 below the caption of 19 (windows here have no borders).
  struct Case {
    int keyRight, keyBottom;
    RECT window;
  } cases[] = {
      // No stored corner: the main window's bottom-right corner.
      {0, 0, {500, 400, 700, 450}},
      // A stored corner past the 1024 x 768 screen is pulled back to it.
      {5000, 9000, {824, 718, 1024, 768}},
      {900, 600, {700, 550, 900, 600}},
      // A corner 30 from the top would put the window's top at -20: it
      // stays at the screen's top, its caption on the screen.
      {900, 30, {700, 0, 900, 50}},
  };
  for (const Case& c : cases) {
    delete readout;  // it stores its own corner as it goes
    readout = nullptr;
    env.options->cursorRight.m_value = c.keyRight;
    env.options->cursorBottom.m_value = c.keyBottom;
    Make();
    ASSERT_NE(readout->hwnd, nullptr);
    RECT r{};
    GetWindowRect(readout->hwnd, &r);
    EXPECT_EQ(r.left, c.window.left) << c.keyBottom;
    EXPECT_EQ(r.top, c.window.top) << c.keyBottom;
    EXPECT_EQ(r.right, c.window.right) << c.keyBottom;
    EXPECT_EQ(r.bottom, c.window.bottom) << c.keyBottom;
    const RECT client = Client();
    EXPECT_EQ(client.top, c.window.top + 19) << c.keyBottom;
    EXPECT_EQ(client.bottom - client.top, 31) << c.keyBottom;
    EXPECT_EQ(client.right - client.left, 200) << c.keyBottom;
  }
  char text[32] = {};
  GetWindowText(readout->hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Varad Cursor");
  GetClassName(readout->hwnd, text, sizeof text);
  EXPECT_STREQ(text, "PWcurs");
  EXPECT_FALSE(GetWindowLong(readout->hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindow(readout->hwnd, GW_OWNER), main);
}

TEST_F(PartsCursorReadout, LabelsOfOneAndTwoLetterWindowsAndAClickFreezes) {
  Make();
  ASSERT_NE(readout->hwnd, nullptr);
  g_cursorReadout = readout;  // the owner refreshes the program's read-out
  // Plot windows that only own an entry (never created: nothing to undo).
  PlotWindow a{nullptr, nullptr}, ab{nullptr, nullptr};
  a.destroyed = 1;
  ab.destroyed = 1;
  ASSERT_TRUE(readout->AddEntry(0, "A", &a));
  ASSERT_TRUE(readout->AddEntry(0, "AB", &ab));
  const CursorReadoutEntry* ea = readout->SelectEntry(&a);
  const CursorReadoutEntry* eab = readout->SelectEntry(&ab);
  ASSERT_NE(ea, nullptr);
  ASSERT_NE(eab, nullptr);
  EXPECT_STREQ(ea->name[0], "A1 ");
  EXPECT_STREQ(ea->name[1], "A2 ");
  EXPECT_STREQ(ea->name[2], "dif");
  EXPECT_STREQ(eab->name[0], "AB1");
  EXPECT_STREQ(eab->name[1], "AB2");
  EXPECT_STREQ(eab->name[2], "dif");

  for (PlotWindow* owner : {&a, &ab}) {
    readout->SelectEntry(owner);
    readout->SetLineModes(0, 0, 1);
    for (int line = 0; line < 3; ++line) readout->SetTexts(line, "1.0000", "2.0000", "");
    readout->Refresh();
  }
  a.cursorMode = 1;
  ab.cursorMode = 1;
  // A click on the second block's first line freezes that window's
  // cursors alone; a second click frees them again.
  const int lh = readout->lineHeight;
  kstv::testdriver::Click(readout->hwnd, 10, 3 * lh + lh / 2);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(ab.frozen, 1);
  EXPECT_EQ(a.frozen, 0);
  kstv::testdriver::Click(readout->hwnd, 10, 3 * lh + lh / 2);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(ab.frozen, 0);
}

}  // namespace plot_draw_rule_test
}  // namespace
