// The window canvas's pixels: selected traces, pads turned, drilled and
// with spokes, the grid, the outline style, line clipping (against an
// independent outcode clipper in Python), the order of the paint passes,
// drawing and erasing single items in a window, and the rubber band drawn
// twice. The boards map 100 pixels to the inch, so each expected pixel is
// the board point times 100, counted from the bottom row for y.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/snap_grids.h"
#include "board/render/tests/support/canvas_fixture.h"
#include "board/render/window_canvas.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/window.h"

namespace window_canvas_draw_test {

using canvas_test::CanvasBoard;
using canvas_test::ShapeItem;
using canvas_test::UsePen;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A board of (size + 1) pixels square showing 0 .. size / 100 inches,
// without the grid.
struct PixelBoard : CanvasBoard {
  explicit PixelBoard(int size) : CanvasBoard(size + 1, size + 1) {
    Show(size / 100.0);
    design.GetEnvironment().GetSnapGrids().flags = 0;
  }
  // The top layer, red: the pads' colours.
  PCBLayer* RedLayer() {
    PCBLayer* layer = table.GetTop();
    layer->SetColour(255, 0, 0);
    return layer;
  }
  std::set<COLORREF> Row(int y, int from, int to) const {
    std::set<COLORREF> seen;
    for (int x = from; x <= to; ++x) seen.insert(At(x, y));
    return seen;
  }
};

PCBPoint At(double x, double y) {
  PCBPoint p;
  p.x = x;
  p.y = y;
  return p;
}

// --- selected traces

TEST(CanvasSelectedLook, TracesOfOneFourAndEightPixels) {
  // 1, 4 and 8 pixels wide.
  for (double width : {0.01, 0.04, 0.08}) {
    PixelBoard board(40);
    auto* trace = board.Add([width](PCBCanvas* c) {
      UsePen(c, width, 0, 255, 0);
      c->DrawLine(0.05, 0.2, 0.35, 0.2);
    });
    board.canvas->selection->AddTail(trace);
    board.Paint();
    // The trace's middle row is y = 40 - 20.
    const std::set<COLORREF> middle = board.Row(20, 10, 30);
    if (width == 0.01) {
      // Dotted in the select colour over the trace's colour, one row only.
      EXPECT_EQ(middle, (std::set<COLORREF>{kWhite, kGreen}));
      EXPECT_EQ(board.Row(19, 0, 40), std::set<COLORREF>{kBlack});
      EXPECT_EQ(board.Row(21, 0, 40), std::set<COLORREF>{kBlack});
    } else if (width == 0.04) {
      // A wide line of the trace's colour with the thin dotted one over it.
      EXPECT_EQ(middle, (std::set<COLORREF>{kWhite, kGreen}));
      EXPECT_EQ(board.Row(19, 10, 30), std::set<COLORREF>{kGreen});
      EXPECT_EQ(board.Row(21, 10, 30), std::set<COLORREF>{kGreen});
      EXPECT_EQ(board.Row(24, 10, 30), std::set<COLORREF>{kBlack});
    } else {
      // Cross-hatched in the select colour on the trace's colour, across
      // the whole band.
      for (int y = 17; y <= 23; ++y) EXPECT_EQ(board.Row(y, 10, 30), (std::set<COLORREF>{kWhite, kGreen})) << y;
      EXPECT_EQ(board.Row(26, 10, 30), std::set<COLORREF>{kBlack});
      // The hatch's two diagonals: a select-colour pixel has a select-colour
      // neighbour diagonally, never one straight beside it on both sides.
      for (int x = 12; x < 28; ++x)
        if (board.At(x, 20) == kWhite && board.At(x + 1, 20) == kWhite) EXPECT_NE(board.At(x + 2, 20), kWhite) << x;
    }
  }
}

TEST(CanvasSelectedLook, AWideSelectedArcIsHatchedToo) {
  PixelBoard board(100);
  auto* arc = board.Add([](PCBCanvas* c) {
    UsePen(c, 0.08, 0, 255, 0);
    c->DrawArc(0.5, 0.5, 0.3, 0.0, 180.0);
  });
  board.canvas->selection->AddTail(arc);
  board.Paint();
  // The top of the half circle: (0.5, 0.8), pixel (50, 20); its band 8
  // pixels wide holds both colours, and the lower half is not drawn.
  std::set<COLORREF> band;
  for (int y = 17; y <= 23; ++y)
    for (int x = 45; x <= 55; ++x) band.insert(board.At(x, y));
  EXPECT_EQ(band, (std::set<COLORREF>{kWhite, kGreen}));
  EXPECT_EQ(board.At(50, 80), kBlack);
  // Its ends at (0.8, 0.5) and (0.2, 0.5).
  EXPECT_NE(board.At(80, 50), kBlack);
  EXPECT_NE(board.At(20, 50), kBlack);
}

TEST(CanvasSelectedLook, SelectedPadsOfEveryShapeAreCrossHatched) {
  struct Case {
    int shape;
    double width;
    double height;
  };
  // Round, square, and an oblong 60 x 20 pixels (its body a bar as wide as
  // its height with round ends).
  for (const Case& k : {Case{1, 0.4, 0.4}, Case{3, 0.4, 0.4}, Case{2, 0.6, 0.2}, Case{2, 0.2, 0.6}}) {
    PixelBoard board(100);
    PCBPadRecord pad;
    pad.shape = k.shape;
    pad.width = k.width;
    pad.height = k.height;
    pad.layer = board.RedLayer();
    auto* item = board.Add([pad](PCBCanvas* c) {
      const PCBPoint centre = At(0.5, 0.5);
      c->DrawPad(&pad, &centre);
    });
    board.canvas->selection->AddTail(item);
    board.Paint();
    // The middle of the body: the select colour's hatch on the pad's own
    // colour, nothing else.
    std::set<COLORREF> body;
    for (int y = 45; y <= 55; ++y)
      for (int x = 45; x <= 55; ++x) body.insert(board.At(x, y));
    EXPECT_EQ(body, (std::set<COLORREF>{kWhite, kRed})) << k.shape << " " << k.width;
    // Beyond the pad the background (the oblongs end 30 pixels from the
    // centre along their axis, 10 across it).
    const bool tall = k.height > k.width;
    EXPECT_EQ(board.At(tall ? 50 : 85, tall ? 85 : 50), kBlack) << k.shape << " " << k.width;
    if (k.shape == 2) EXPECT_EQ(board.At(tall ? 63 : 50, tall ? 50 : 63), kBlack) << k.width;
  }
}

TEST(CanvasSelectedLook, AnUnselectedTraceIsSolid) {
  PixelBoard board(40);
  board.Add([](PCBCanvas* c) {
    UsePen(c, 0.04, 0, 255, 0);
    c->DrawLine(0.05, 0.2, 0.35, 0.2);
  });
  board.Paint();
  for (int y = 19; y <= 21; ++y) EXPECT_EQ(board.Row(y, 10, 30), std::set<COLORREF>{kGreen}) << y;
}

// --- pads

TEST(CanvasPads, ASquarePadTurnedBy45DegreesIsADiamond) {
  for (double angle : {0.0, 45.0}) {
    PCBPadRecord pad;
    pad.shape = 3;
    pad.width = pad.height = 0.4;
    pad.angle = angle;
    PixelBoard fresh(100);
    pad.layer = fresh.RedLayer();
    fresh.Add([pad](PCBCanvas* c) {
      const PCBPoint centre = At(0.5, 0.5);
      c->DrawPad(&pad, &centre);
    });
    fresh.Paint();
    // Centre (50, 50); half size 20 pixels, half diagonal 28.
    EXPECT_EQ(fresh.At(50, 50), kRed);
    if (angle == 0.0) {
      EXPECT_EQ(fresh.At(68, 68), kRed);   // a corner of the square
      EXPECT_EQ(fresh.At(50, 24), kBlack);  // beyond its side
    } else {
      EXPECT_EQ(fresh.At(68, 68), kBlack);  // |dx| + |dy| = 36 > 28
      EXPECT_EQ(fresh.At(50, 24), kRed);    // along the diagonal, 26 < 28
      EXPECT_EQ(fresh.At(76, 50), kRed);
      EXPECT_EQ(fresh.At(62, 38), kRed);    // 24 < 28
      EXPECT_EQ(fresh.At(80, 50), kBlack);
    }
  }
}

TEST(CanvasPads, ADrillOfMoreThanOnePixelRadiusLeavesAHole) {
  struct Case {
    double drill;
    COLORREF centre;  // hole radius trunc(drill * 100 / 2 + 0.5)
  };
  for (const Case& k : {Case{0.1, kBlack}, Case{0.03, kBlack}, Case{0.029, kRed}, Case{0.02, kRed},
                        Case{0.0, kRed}}) {
    PixelBoard board(100);
    PCBPadRecord pad;
    pad.shape = 1;
    pad.width = pad.height = 0.4;
    pad.drill = k.drill;
    pad.layer = board.RedLayer();
    board.Add([pad](PCBCanvas* c) {
      const PCBPoint centre = At(0.5, 0.5);
      c->DrawPad(&pad, &centre);
    });
    board.Paint();
    EXPECT_EQ(board.At(50, 50), k.centre) << k.drill;
    EXPECT_EQ(board.At(50, 40), kRed) << k.drill;  // the pad around it
    EXPECT_EQ(board.At(50, 75), kBlack) << k.drill;
  }
}

TEST(CanvasPads, SpokesPointAtTheirAnglesAndReachPastTheGap) {
  PixelBoard board(100);
  board.canvas->repaintStyle.style = PCB_STYLE_OUTLINE;
  PCBPadRecord pad;
  pad.shape = 4;
  pad.width = 0.4;
  pad.height = 0.2;
  pad.gap = 0.02;
  pad.spokeWidth = 0.01;
  pad.spokeMask = 1 | 4;
  pad.layer = board.RedLayer();
  board.Add([pad](PCBCanvas* c) {
    const PCBPoint centre = At(0.5, 0.5);
    c->DrawPad(&pad, &centre);
  });
  board.Paint();
  // The outline: x 30 .. 70, y 40 .. 60. Spoke 0 along +x to 0.2 + 0.022
  // inch: the line ends at pixel 72 (its last pixel is left off); spoke 2
  // along +y to 0.1 + 0.022 inch: pixel row 100 - 62 = 38.
  EXPECT_EQ(board.At(70, 50), kRed);
  EXPECT_EQ(board.At(71, 50), kRed);
  EXPECT_EQ(board.At(73, 50), kBlack);
  EXPECT_EQ(board.At(50, 39), kRed);
  EXPECT_EQ(board.At(50, 37), kBlack);
  // No spoke 4 (along -x) nor 6 (along -y).
  EXPECT_EQ(board.At(29, 50), kBlack);
  EXPECT_EQ(board.At(50, 61), kBlack);
  // Inside the outline only the spokes are drawn.
  EXPECT_EQ(board.At(60, 50), kRed);
  EXPECT_EQ(board.At(60, 45), kBlack);
}

TEST(CanvasPads, AnOblongIsARoundEndedBar) {
  PixelBoard board(100);
  PCBPadRecord pad;
  pad.shape = 2;
  pad.width = 0.6;
  pad.height = 0.2;
  pad.layer = board.RedLayer();
  board.Add([pad](PCBCanvas* c) {
    const PCBPoint centre = At(0.5, 0.5);
    c->DrawPad(&pad, &centre);
  });
  board.Paint();
  // Ends' centres at x 30 and 70, 10 pixels round: the bar reaches 20 .. 80
  // along its axis, 40 .. 60 across, and its corners are cut.
  EXPECT_EQ(board.At(22, 50), kRed);
  EXPECT_EQ(board.At(78, 50), kRed);
  EXPECT_EQ(board.At(50, 42), kRed);
  EXPECT_EQ(board.At(50, 37), kBlack);
  EXPECT_EQ(board.At(21, 41), kBlack);
  EXPECT_EQ(board.At(79, 59), kBlack);
}

// --- grid and styles

TEST(CanvasGrid, DotsAtEverySpacingUnlessItMapsToTwoPixels) {
  for (double spacing : {0.1, 0.02}) {
    PixelBoard board(100);
    SnapGridSettings& grids = board.design.GetEnvironment().GetSnapGrids();
    grids.current = spacing;
    grids.flags = PCB_GRID_DISPLAYED;
    board.Paint();
    if (spacing == 0.02) {
      for (int y = 0; y <= 100; ++y) EXPECT_EQ(board.Row(y, 0, 100), std::set<COLORREF>{kBlack}) << y;
      continue;
    }
    // Dots at multiples of 10 pixels; the origin (0, 100) has its cross
    // one spacing long to the right (and up).
    EXPECT_EQ(board.At(30, 70), kWhite);
    EXPECT_EQ(board.At(90, 10), kWhite);
    EXPECT_EQ(board.At(35, 70), kBlack);
    EXPECT_EQ(board.At(30, 75), kBlack);
    EXPECT_EQ(board.At(5, 100), kWhite);
    EXPECT_EQ(board.At(0, 95), kWhite);
    EXPECT_EQ(board.At(15, 100), kBlack);
  }
}

// A view whose corner lies a few millionths inside the grid's first row
// and column (rounding, as a board opened at 0 can show) still shows them:
// board 0 lands on the first column and on the bottom row (0.0000002
// inches are 0.00002 pixels at 100 to the inch), so the dots at (0, 70)
// and (30, 100) are white, as the full spacing from the row and column
// next to them says.
TEST(CanvasGrid, TheEdgeRowAndColumnStayWhenTheViewIsOffByRounding) {
  PixelBoard board(100);
  PCBPoint centre;
  centre.x = 0.5 + 2e-7;
  centre.y = 0.5 + 2e-7;
  board.canvas->SetViewCentre(0.5, centre);
  SnapGridSettings& grids = board.design.GetEnvironment().GetSnapGrids();
  grids.current = 0.1;
  grids.flags = PCB_GRID_DISPLAYED;
  board.Paint();
  EXPECT_EQ(board.canvas->ToPixelX(0.0), 0);
  EXPECT_EQ(board.canvas->ToPixelY(0.0), 100);
  EXPECT_EQ(board.At(10, 70), kWhite);
  EXPECT_EQ(board.At(30, 90), kWhite);
  EXPECT_EQ(board.At(0, 70), kWhite);
  EXPECT_EQ(board.At(30, 100), kWhite);
  EXPECT_EQ(board.At(35, 100), kBlack);
}

TEST(CanvasStyles, OutlineStyleDrawsEveryLineOnePixelWide) {
  for (int outline : {0, 1}) {
    PixelBoard board(100);
    board.canvas->repaintStyle.style = outline ? PCB_STYLE_OUTLINE : PCB_STYLE_FILL;
    board.Add([](PCBCanvas* c) {
      UsePen(c, 0.1, 0, 255, 0);
      c->DrawLine(0.2, 0.5, 0.8, 0.5);
    });
    board.Paint();
    EXPECT_EQ(board.At(50, 50), kGreen);
    EXPECT_EQ(board.At(50, 53), outline ? kBlack : kGreen) << outline;
    EXPECT_EQ(board.At(50, 49), outline ? kBlack : kGreen) << outline;
  }
}

// --- clipping

TEST(CanvasClipping, ALineLeftOfTheWindowIsRejectedAndOneLeavingRightIsCut) {
  PixelBoard board(100);
  PCBWindowCanvas& c = *board.canvas;
  EXPECT_EQ(c.DrawLine(-0.5, 0.2, -0.1, 0.9), 0);
  EXPECT_EQ(c.outcode1, 8);
  EXPECT_EQ(c.outcode2, 8);
  EXPECT_EQ(c.DrawLine(0.5, 0.5, 1.5, 0.7), 1);
  EXPECT_EQ(c.lineX1, 50);
  EXPECT_EQ(c.lineY1, 50);
  EXPECT_EQ(c.lineX2, 100);
  EXPECT_EQ(c.lineY2, 40);  // halfway up to 30, cut at x 100
}

TEST(CanvasClipping, TenThousandLinesClipAsAnIndependentOutcodeClipper) {
  const std::string python = kstv::testing::FindTool("python3");
  if (python.empty()) GTEST_SKIP() << "python3 is not installed";
  kstv::testing::TestDir dir;
  CanvasBoard board(301, 201);
  board.Show(3.0);
  PCBWindowCanvas& c = *board.canvas;
  std::ostringstream input;
  input << c.clientLeft << ' ' << c.clientTop << ' ' << c.clientRight << ' ' << c.clientBottom << '\n';
  std::uint32_t seed = 12345;
  auto next = [&seed](int span) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(span));
  };
  struct Line {
    double x1, y1, x2, y2;
  };
  std::vector<Line> lines;
  for (int i = 0; i < 10000; ++i) {
    // End points from a box three times the window's, in hundredths.
    Line l{(next(900) - 300) / 100.0, (next(600) - 200) / 100.0, (next(900) - 300) / 100.0,
           (next(600) - 200) / 100.0};
    lines.push_back(l);
    input << c.ToPixelX(l.x1) << ' ' << c.ToPixelY(l.y1) << ' ' << c.ToPixelX(l.x2) << ' ' << c.ToPixelY(l.y2)
          << '\n';
  }
  dir.write("lines.txt", input.str());
  const std::string script = kstv::testing::SourceDir() + "/board/render/tests/cohen_sutherland.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({python, script, dir.host("lines.txt"), dir.host("clipped.txt")}, &out, true),
            0)
      << out;
  std::istringstream expected(dir.read("clipped.txt"));
  int visible = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int shown = -1;
    ASSERT_TRUE(expected >> shown);
    const int drawn = c.DrawLine(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
    ASSERT_EQ(drawn, shown) << "line " << i;
    if (!shown) continue;
    ++visible;
    int x1, y1, x2, y2;
    expected >> x1 >> y1 >> x2 >> y2;
    ASSERT_EQ(c.lineX1, x1) << i;
    ASSERT_EQ(c.lineY1, y1) << i;
    ASSERT_EQ(c.lineX2, x2) << i;
    ASSERT_EQ(c.lineY2, y2) << i;
  }
  // Both kinds are well represented.
  EXPECT_GT(visible, 1000);
  EXPECT_LT(visible, 9000);
}

// --- paint passes

// Records, each time it is drawn, the names of the layers shown.
struct PassLog {
  std::vector<std::string> passes;
  void Record(PCBLayerTable* table) {
    std::string shown;
    for (int i = 0; i < table->GetCount(); ++i)
      if (table->GetAt(i)->IsDisplayed()) shown += std::string(shown.empty() ? "" : ",") + table->GetAt(i)->GetName();
    passes.push_back(shown);
  }
};

TEST(CanvasPasses, FormalPassesPaintTheCurrentLayerBeforeOnlyRatsnestDrillAndRuleCheck) {
  for (int last : {1, 0}) {
    PixelBoard board(20);
    PCBLayerTable& table = board.table;
    PassLog log;
    board.Add([&log, &table](PCBCanvas*) { log.Record(&table); });
    board.canvas->repaintStyle.passes = PCB_PASSES_FORMAL;
    board.canvas->repaintStyle.currentLayerLast = last;
    table.SetCurrent(table.GetTop());
    // Every layer shown, so every layer gets its pass.
    for (int i = 0; i < table.GetCount(); ++i) table.GetAt(i)->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
    board.Paint();
    // One pass per layer, each alone, then the silent pass with all shown.
    ASSERT_EQ(log.passes.size(), static_cast<std::size_t>(table.GetCount()) + 1);
    std::vector<std::string> expected;
    const PCBLayer* end[4] = {last ? table.GetTop() : nullptr, table.GetRatsnest(), table.GetDrill(),
                              table.GetDrcLayer()};
    for (int i = table.GetCount() - 1; i >= 0; --i) {
      const PCBLayer* layer = table.GetAt(i);
      if (layer != end[0] && layer != end[1] && layer != end[2] && layer != end[3])
        expected.push_back(layer->GetName());
    }
    for (const PCBLayer* layer : end)
      if (layer != nullptr) expected.push_back(layer->GetName());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(log.passes[i], expected[i]) << last << " " << i;
    // The layers are shown as before.
    for (int i = 0; i < table.GetCount(); ++i) EXPECT_TRUE(table.GetAt(i)->IsDisplayed());
  }
}

TEST(CanvasPasses, OnePassPaintsTheCurrentLayerAloneOverTheOthers) {
  PixelBoard board(20);
  PCBLayerTable& table = board.table;
  PassLog log;
  board.Add([&log, &table](PCBCanvas*) { log.Record(&table); });
  PCBLayer* bottom = table.GetBottom();
  table.SetCurrent(bottom);
  board.canvas->repaintStyle.currentLayerLast = 1;
  PassLog all;
  all.Record(&table);
  board.Paint();
  // All but the current layer, the current layer alone, then the silent
  // pass with everything as before.
  ASSERT_EQ(log.passes.size(), 3u);
  EXPECT_EQ(log.passes[1], bottom->GetName());
  EXPECT_EQ(log.passes[0].find(bottom->GetName()), std::string::npos);
  EXPECT_EQ(log.passes[2], all.passes[0]);
  // With the flag off: one pass, as shown.
  log.passes.clear();
  board.canvas->repaintStyle.currentLayerLast = 0;
  board.Paint();
  ASSERT_EQ(log.passes.size(), 1u);
  EXPECT_EQ(log.passes[0], all.passes[0]);
}

// --- a window

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); }

class TestView : public PCBCanvasView {
 public:
  HWND window = nullptr;
  int hidden = 0;
  int redrawn = 0;
  HWND GetCanvasWindow() override { return window; }
  void HideTrack() override { ++hidden; }
  void RedrawTrack() override { ++redrawn; }
};

class CanvasWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "CanvasTestWnd";
    RegisterClass(&wc);
    view.window = CreateWindow("CanvasTestWnd", "canvas", WS_POPUP, 0, 0, 101, 101, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(view.window, nullptr);
    table = new PCBLayerTable(0, 1);
    design = new PCBDesign();
    design->SetLayerTable(table);
    design->GetEnvironment().GetSnapGrids().flags = 0;
    canvas = new PCBWindowCanvas(design, &view);
  }
  void TearDown() override {
    delete canvas;
    delete design;
    delete table;
    DestroyWindow(view.window);
    DesktopReset();
  }
  COLORREF Pixel(int x, int y) {
    HDC dc = GetDC(view.window);
    const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    ReleaseDC(view.window, dc);
    return c;
  }
  ShapeItem* AddLine() {
    auto* item = new ShapeItem([](PCBCanvas* c) {
      UsePen(c, 0.04, 0, 255, 0);
      c->DrawLine(0.2, 0.5, 0.8, 0.5);
    });
    design->AddToHistory(item);
    return item;
  }
  kstv::testing::TestDir dir;
  TestView view;
  PCBLayerTable* table = nullptr;
  PCBDesign* design = nullptr;
  PCBWindowCanvas* canvas = nullptr;
};

TEST_F(CanvasWindow, TheCanvasTakesTheWindowsClientArea) {
  EXPECT_EQ(canvas->window, view.window);
  EXPECT_EQ(canvas->clientRight, 100);
  EXPECT_EQ(canvas->clientBottom, 100);
  EXPECT_DOUBLE_EQ(canvas->xmax, 3.2);
  EXPECT_DOUBLE_EQ(canvas->ymax, 3.2);
  MoveWindow(view.window, 0, 0, 201, 101, FALSE);
  canvas->OnResize();
  EXPECT_EQ(canvas->clientRight, 200);
  EXPECT_DOUBLE_EQ(canvas->xmax - canvas->xmin, 3.2);
  EXPECT_NEAR(canvas->ymax - canvas->ymin, 3.2 * 101 / 201, 1e-12);
}

TEST_F(CanvasWindow, AnItemDrawnAndErasedLeavesTheBackground) {
  PCBPoint centre = At(0.5, 0.5);
  canvas->SetViewCentre(0.5, centre);
  // Edits waiting for a whole-window repaint are shown by this one.
  design->SetPendingRedrawCount(3);
  canvas->Repaint(nullptr);
  EXPECT_EQ(design->GetPendingRedrawCount(), 0);
  EXPECT_EQ(view.hidden, 1);
  EXPECT_EQ(view.redrawn, 1);
  EXPECT_EQ(Pixel(50, 50), kBlack);
  ShapeItem* line = AddLine();
  EXPECT_EQ(canvas->DrawItem(line), 1);
  EXPECT_EQ(Pixel(50, 50), kGreen);
  EXPECT_EQ(Pixel(50, 48), kGreen);
  EXPECT_EQ(canvas->EraseItem(line), 1);
  for (int y = 44; y <= 56; ++y) EXPECT_EQ(Pixel(50, y), kBlack) << y;
  // The next item draws in its own colours again.
  EXPECT_EQ(canvas->DrawItem(line), 1);
  EXPECT_EQ(Pixel(50, 50), kGreen);
  EXPECT_EQ(canvas->dc, nullptr);
}

// A model operation that changed much (a footprint replacement) asks for
// the whole window: the items added since the last paint show, and nothing
// is reported as missing a board window.
TEST_F(CanvasWindow, RedrawingAllPaintsWhatWasAddedSinceTheLastPaint) {
  PCBPoint centre = At(0.5, 0.5);
  canvas->SetViewCentre(0.5, centre);
  canvas->Repaint(nullptr);
  EXPECT_EQ(Pixel(50, 50), kBlack);
  AddLine();
  EXPECT_EQ(Pixel(50, 50), kBlack);
  EXPECT_EQ(static_cast<PCBCanvas*>(canvas)->RedrawAll(), 1);
  EXPECT_EQ(Pixel(50, 50), kGreen);
  PCBWindowCanvas scratch;
  EXPECT_EQ(scratch.RedrawAll(), 0);
}

TEST_F(CanvasWindow, TheRubberBandDrawnTwiceRestoresTheScreen) {
  PCBPoint centre = At(0.5, 0.5);
  canvas->SetViewCentre(0.5, centre);
  AddLine();
  canvas->Repaint(nullptr);
  // Black background: the band's colour is the highlight colour itself.
  canvas->SetXorColour(nullptr);
  EXPECT_EQ(canvas->xorColour.Ref(), RGB(192, 192, 192));
  PCBColour asked{255, 0, 0};
  canvas->SetXorColour(&asked);
  EXPECT_EQ(asked.Ref(), RGB(255, 0, 0));
  ShapeItem band([](PCBCanvas* c) { c->DrawLine(0.5, 0.1, 0.5, 0.9); });
  PCBItemList list;
  list.AddTail(&band);
  canvas->XorDrawAll(&list);
  // Over the background the highlight colour; over the green trace green
  // exclusive-or grey.
  EXPECT_EQ(Pixel(50, 20), RGB(192, 192, 192));
  EXPECT_EQ(Pixel(50, 50), RGB(192, 255 ^ 192, 192));
  canvas->XorDrawAll(&list);
  EXPECT_EQ(Pixel(50, 20), kBlack);
  EXPECT_EQ(Pixel(50, 50), kGreen);
  list.RemoveAll();
}

// A trace asked for its selection colours chooses its layer's colour, as
// the board's traces do: it cannot tell that the selection is being
// erased.
class ColourChoosingLine : public ShapeItem {
 public:
  using ShapeItem::ShapeItem;
  int SelectPen(PCBPen* pen, PCBBrush* brush) override {
    pen->red = brush->red = 0;
    pen->green = brush->green = 255;
    pen->blue = brush->blue = 0;
    return 1;
  }
};

TEST_F(CanvasWindow, TheSelectionIsDrawnSelectedErasedOrInItsOwnColours) {
  PCBPoint centre = At(0.5, 0.5);
  canvas->SetViewCentre(0.5, centre);
  auto thin = [](PCBCanvas* c) {
    UsePen(c, 0.01, 0, 255, 0);
    c->DrawLine(0.2, 0.5, 0.8, 0.5);
  };
  struct Case {
    bool choosesColours;
    int mode;
    std::set<COLORREF> row;
  };
  // Mode 0: dotted in the select colour; 1: the background (the trace's
  // pixels go); 2: neither, the trace in its own colour alone.
  const Case cases[] = {{false, 0, {kWhite, kGreen}}, {true, 0, {kWhite, kGreen}}, {false, 1, {kBlack}},
                        {true, 1, {kBlack}},          {false, 2, {kGreen}},          {true, 2, {kGreen}}};
  for (const Case& k : cases) {
    ShapeItem* item = k.choosesColours ? new ColourChoosingLine(thin) : new ShapeItem(thin);
    design->AddToHistory(item);
    canvas->selection->RemoveAll();
    canvas->selection->AddTail(item);
    canvas->Repaint(nullptr);
    canvas->DrawSelection(k.mode);
    std::set<COLORREF> row;
    for (int x = 25; x <= 75; ++x) row.insert(Pixel(x, 50));
    EXPECT_EQ(row, k.row) << k.choosesColours << " mode " << k.mode;
    // Nothing else of the window changed.
    for (int x = 25; x <= 75; ++x) EXPECT_EQ(Pixel(x, 49), kBlack) << x;
    // The next item is drawn in its own colours.
    EXPECT_EQ(canvas->fixedColours, 0);
    EXPECT_EQ(canvas->highlightOnly, 0);
    design->GetItems().RemoveAll();
    canvas->selection->RemoveAll();
    delete item;
  }
}

TEST_F(CanvasWindow, ABandOnALayerHasTheLayersColourWhateverWasDrawnLast) {
  PCBPoint centre = At(0.5, 0.5);
  canvas->SetViewCentre(0.5, centre);
  // A band that takes its layer's colour, green, only when the pen it sees
  // is not green already (as the drag outlines choose theirs).
  ShapeItem band([](PCBCanvas* c) {
    if (c->pen.red != 0 || c->pen.green != 255 || c->pen.blue != 0) UsePen(c, 0.0, 0, 255, 0);
    c->DrawLine(0.5, 0.1, 0.5, 0.9);
  });
  PCBItemList list;
  list.AddTail(&band);
  // Painted last: nothing, then a green trace, then a red one.
  struct Case {
    int red;
    int green;
  };
  for (const Case& k : {Case{-1, -1}, Case{0, 255}, Case{255, 0}}) {
    design->GetItems().RemoveAll();
    ShapeItem trace([k](PCBCanvas* c) {
      UsePen(c, 0.01, k.red, k.green, 0);
      c->DrawLine(0.1, 0.8, 0.2, 0.8);
    });
    if (k.red >= 0) design->AddToHistory(&trace);
    canvas->Repaint(nullptr);
    canvas->XorDrawAll(&list);
    // Over the black background the band shows its own colour.
    EXPECT_EQ(Pixel(50, 50), kGreen) << k.red;
    canvas->XorDrawAll(&list);
    EXPECT_EQ(Pixel(50, 50), kBlack) << k.red;
    design->GetItems().RemoveAll();
  }
  list.RemoveAll();
}

}  // namespace window_canvas_draw_test
