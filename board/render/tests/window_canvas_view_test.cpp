// The window canvas's view state: the mapping between inches and pixels,
// zoom with its limits, pan, the view history, fitting, the track point's
// snap, the paint settings and colours of the ini file and the
// "repaintStyle" line. Expected values are worked out by hand from the
// mapping px = left + trunc((x - xmin) * sx + 0.5) with the sizes given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/snap_grids.h"
#include "board/render/canvas_settings.h"
#include "board/render/tests/support/canvas_fixture.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"

namespace window_canvas_view_test {

using canvas_test::CanvasBoard;

// A window 401 pixels square (right - left = 400) showing 0..4 inches: 100
// pixels an inch both ways.
struct SquareBoard : CanvasBoard {
  SquareBoard() : CanvasBoard(401, 401) { Show(4.0); }
};

TEST(CanvasMapping, BoardPointsToPixelsAndBack) {
  SquareBoard board;
  PCBWindowCanvas& c = *board.canvas;
  EXPECT_DOUBLE_EQ(c.pixelsPerInchX, 100.0);
  EXPECT_DOUBLE_EQ(c.pixelsPerInchY, 100.0);
  EXPECT_DOUBLE_EQ(c.sizeScale, 100.0);
  struct Case {
    double x;
    int px;
  };
  // 100.5 cut to 100; 0.4999 + 0.5 stays below 1; -0.004 + 0.5 cuts to 0.
  for (const Case& k : {Case{1.0, 100}, Case{1.006, 101}, Case{0.004999, 0}, Case{4.0, 400}, Case{-0.004, 0},
                        Case{-0.006, 0}, Case{-0.016, -1}})
    EXPECT_EQ(c.ToPixelX(k.x), k.px) << k.x;
  // y grows upwards: y = 1 is 100 pixels above the bottom row 400.
  EXPECT_EQ(c.ToPixelY(1.0), 300);
  EXPECT_EQ(c.ToPixelY(0.0), 400);
  EXPECT_DOUBLE_EQ(c.ToBoardX(250), 2.5);
  EXPECT_DOUBLE_EQ(c.ToBoardY(250), 1.5);
}

TEST(CanvasMapping, ANewCanvasShowsThreePointTwoInchesFromTheOrigin) {
  CanvasBoard board(401, 201);
  // Made without a window, then given its area: the width kept about its
  // centre, the height from the area's aspect.
  PCBWindowCanvas fresh(&board.design, nullptr);
  EXPECT_DOUBLE_EQ(fresh.xmin, 0.0);
  EXPECT_DOUBLE_EQ(fresh.xmax, 3.2);
  EXPECT_DOUBLE_EQ(fresh.ymax, 3.2);
  fresh.SetClientArea(0, 0, 400, 200);
  EXPECT_DOUBLE_EQ(fresh.xmin, 0.0);
  EXPECT_DOUBLE_EQ(fresh.xmax, 3.2);
  EXPECT_NEAR(fresh.ymax - fresh.ymin, 3.2 * 201 / 401, 1e-12);
  EXPECT_NEAR((fresh.ymax + fresh.ymin) / 2.0, 1.6, 1e-12);
}

TEST(CanvasZoom, ZoomingInStopsBelowAHundredthOfAnInch) {
  SquareBoard board;
  PCBWindowCanvas& c = *board.canvas;
  PCBPoint centre;
  centre.x = 1.0;
  centre.y = 1.0;
  struct Case {
    double wide;
    double factor;
    double after;
  };
  for (const Case& k : {Case{0.009, 2.0, 0.009}, Case{0.015, 2.0, 0.0075}, Case{0.009, 0.5, 0.018},
                        Case{2.0, 1.0, 2.0}, Case{2.0, -2.0, 2.0}, Case{2.0, 0.0, 2.0}, Case{2.0, 4.0, 0.5}}) {
    c.SetViewCentre(k.wide / 2.0, centre);
    c.ZoomBy(k.factor);
    EXPECT_NEAR(c.xmax - c.xmin, k.after, 1e-12) << k.wide << " by " << k.factor;
    EXPECT_NEAR((c.xmax + c.xmin) / 2.0, 1.0, 1e-12);
  }
}

TEST(CanvasZoom, TheHistoryKeepsTheLastTwentyOneViews) {
  SquareBoard board;
  PCBWindowCanvas& c = *board.canvas;
  for (int i = 0; i < 22; ++i) c.ZoomBy(0.5);
  ASSERT_EQ(c.viewHistory->size(), 21u);
  // The views before zooms 2 .. 22: 4 * 2^1 .. 4 * 2^21 inches wide; the
  // first view (4 inches) went.
  for (int i = 21; i >= 1; --i) {
    c.PopView();
    EXPECT_NEAR(c.xmax - c.xmin, 4.0 * std::pow(2.0, i), 1e-6) << i;
    EXPECT_NEAR((c.xmax + c.xmin) / 2.0, 2.0, 1e-9);
  }
  EXPECT_TRUE(c.viewHistory->empty());
  c.PopView();
  EXPECT_NEAR(c.xmax - c.xmin, 8.0, 1e-9);
  // A view equal to the newest entry is not stored twice; moving the
  // centre is no change of view for the history.
  c.PanX(0.0);
  c.PanX(0.0);
  c.CentreOn(1.0, 1.0);
  c.SetViewCentre(1.0, PCBPoint{});
  EXPECT_EQ(c.viewHistory->size(), 1u);
}

TEST(CanvasZoom, PanCentreAndTheDesignsZoomFactor) {
  SquareBoard board;
  PCBWindowCanvas& c = *board.canvas;
  c.PanX(0.25);
  EXPECT_DOUBLE_EQ(c.xmin, 1.0);
  EXPECT_DOUBLE_EQ(c.xmax, 5.0);
  c.PanY(-0.5);
  EXPECT_DOUBLE_EQ(c.ymin, -2.0);
  // A thumb at 50 puts the centre at the middle of the shown width.
  board.Show(4.0);
  c.CentreOn(c.xmin + 50 * 0.01 * (c.xmax - c.xmin), 2.0);
  double x = 0.0;
  double y = 0.0;
  c.GetCentre(&x, &y);
  EXPECT_DOUBLE_EQ(x, 2.0);
  EXPECT_DOUBLE_EQ(y, 2.0);
  board.design.GetEnvironment().GetOptions().zoomScale = 4.0;
  c.ZoomIn();
  EXPECT_DOUBLE_EQ(c.xmax - c.xmin, 1.0);
  c.ZoomOut();
  EXPECT_DOUBLE_EQ(c.xmax - c.xmin, 4.0);
  board.design.GetEnvironment().GetOptions().zoomScale = 0.0;
  c.ZoomIn();
  EXPECT_DOUBLE_EQ(c.xmax - c.xmin, 4.0);
}

TEST(CanvasZoom, ARectangleFillsTheWindowAlongItsLimitingAxis) {
  // 400 x 200 pixels: aspect 2.
  CanvasBoard board(400, 200);
  PCBWindowCanvas& c = *board.canvas;
  struct Case {
    double x1, y1, x2, y2;
    double xmin, ymin, xmax, ymax;
  };
  // Wider than the window (4 > 2 * 1): height 2 about y 0.5. Taller: width
  // 8 about x 0.5. Corners in any order.
  for (const Case& k : {Case{0, 0, 4, 1, 0, -0.5, 4, 1.5}, Case{4, 1, 0, 0, 0, -0.5, 4, 1.5},
                        Case{0, 0, 1, 4, -3.5, 0, 4.5, 4}}) {
    c.ZoomToRect(k.x1, k.y1, k.x2, k.y2);
    EXPECT_NEAR(c.xmin, k.xmin, 1e-12);
    EXPECT_NEAR(c.ymin, k.ymin, 1e-12);
    EXPECT_NEAR(c.xmax, k.xmax, 1e-12);
    EXPECT_NEAR(c.ymax, k.ymax, 1e-12);
  }
  const double before = c.xmax;
  c.ZoomToRect(0, 0, 0.0005, 3);
  EXPECT_EQ(c.xmax, before);
}

TEST(CanvasZoom, FitShowsTheVisibleItemsWidenedByTheFitRatio) {
  CanvasBoard board(400, 200);
  PCBWindowCanvas& c = *board.canvas;
  const double oldWidth = c.xmax - c.xmin;
  c.ZoomToFit();  // nothing to fit
  EXPECT_EQ(c.xmax - c.xmin, oldWidth);
  auto* item = board.Add([](PCBCanvas*) {});
  item->hasBox = 1;
  item->box.left = 1.0;
  item->box.right = 3.0;
  item->box.bottom = 1.0;
  item->box.top = 2.0;
  struct Case {
    double ratio;
    double xmin, ymin, xmax, ymax;
  };
  // 2 x 1 is not wider than the window's aspect 2: the height limits,
  // widened by 1/r; a ratio below 0.1 counts as 0.1.
  for (const Case& k : {Case{0.5, 0, 0.5, 4, 2.5}, Case{1.0, 1, 1, 3, 2}, Case{0.01, -8, -3.5, 12, 6.5}}) {
    board.design.GetEnvironment().GetOptions().zoomFit = k.ratio;
    c.ZoomToFit();
    EXPECT_NEAR(c.xmin, k.xmin, 1e-9) << k.ratio;
    EXPECT_NEAR(c.ymin, k.ymin, 1e-9);
    EXPECT_NEAR(c.xmax, k.xmax, 1e-9);
    EXPECT_NEAR(c.ymax, k.ymax, 1e-9);
  }
}

TEST(CanvasTrackPoint, TheCursorSnapsToTheGridWhenSnapIsOn) {
  SquareBoard board;
  PCBWindowCanvas& c = *board.canvas;
  SnapGridSettings& grids = board.design.GetEnvironment().GetSnapGrids();
  grids.current = 0.1;
  grids.flags = PCB_SNAP_ON;
  c.SetTrackPoint(123, 250);
  EXPECT_NEAR(c.cursor.x, 1.23, 1e-12);
  EXPECT_NEAR(c.cursor.y, 1.5, 1e-12);
  EXPECT_NEAR(c.snappedCursor.x, 1.2, 1e-12);
  EXPECT_NEAR(c.snappedCursor.y, 1.5, 1e-12);
  EXPECT_EQ(c.trackPixelX, 120);
  EXPECT_EQ(c.trackPixelY, 250);
  grids.flags = 0;
  c.SetTrackPoint(123, 250);
  EXPECT_NEAR(c.snappedCursor.x, 1.23, 1e-12);
  EXPECT_EQ(c.trackPixelX, 123);
  struct Case {
    double in, out;
  };
  // g * floor(x / g + 0.5): halves go up (an eighth of an inch keeps the
  // halves exact).
  grids.current = 0.125;
  for (const Case& k : {Case{-0.0625, 0.0}, Case{-0.063, -0.125}, Case{0.1875, 0.25}, Case{0.1874, 0.125}}) {
    double x = k.in;
    double y = k.in;
    c.SnapToGrid(&x, &y);
    EXPECT_NEAR(x, k.out, 1e-12) << k.in;
    EXPECT_NEAR(y, k.out, 1e-12);
  }
  grids.current = 0.0;
  double x = 0.123;
  c.SnapToGrid(&x, nullptr);
  EXPECT_EQ(x, 0.123);
}

// --- settings and colours

TEST(CanvasColours, ColourValuesAreCutToABandAndShortOnesChangeNothing) {
  struct Case {
    const char* text;
    int taken;
    PCBColour colour;
  };
  for (const Case& k : {Case{"300 20 10", 1, {255, 20, 10}}, Case{"\t7\t8  9", 1, {7, 8, 9}},
                        Case{"-5 0 256", 1, {0, 0, 255}}, Case{"1 2", 0, {40, 50, 60}},
                        Case{"red green blue", 0, {40, 50, 60}}, Case{"", 0, {40, 50, 60}}}) {
    PCBColour colour{40, 50, 60};
    EXPECT_EQ(ParseColourValue(k.text, &colour), k.taken) << k.text;
    EXPECT_EQ(colour.red, k.colour.red) << k.text;
    EXPECT_EQ(colour.green, k.colour.green) << k.text;
    EXPECT_EQ(colour.blue, k.colour.blue) << k.text;
  }
}

class CanvasSettings : public ::testing::Test {
 protected:
  void TearDown() override {
    g_paintPassesSetting.Set("onePass");
    g_paintStyleSetting.Set("fill");
    g_paintCurrentLastSetting.m_value = 1;
  }
  void Load(const std::string& ini) {
    dir.write("windows/kstv.ini", ini);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Trazelon", -1, nullptr, nullptr));
  }
  kstv::testing::TestDir dir;
};

TEST_F(CanvasSettings, PaintKeysAndColoursComeFromTheIniFile) {
  Load(
      "[Trazelon]\nPaintPasses=FORMAL\nPaintStyle=Outline\nPaintCurrentLast =0\n"
      "[TRAZELON DISPLAY COLORS]\nbackgrRGB=300 20 10\nhiliteRGB=1 2\nselectRGB=7 8 9\n");
  CanvasBoard board(11, 11);
  const PCBWindowCanvas& c = *board.canvas;
  EXPECT_EQ(c.repaintStyle.passes, PCB_PASSES_FORMAL);
  EXPECT_EQ(c.repaintStyle.style, PCB_STYLE_OUTLINE);
  EXPECT_EQ(c.repaintStyle.currentLayerLast, 0);
  EXPECT_EQ(c.backgroundColour.Ref(), RGB(255, 20, 10));
  EXPECT_EQ(c.highlightColour.Ref(), RGB(192, 192, 192));
  EXPECT_EQ(c.selectColour.Ref(), RGB(7, 8, 9));
  EXPECT_EQ(c.gridColour.Ref(), RGB(255, 255, 255));
  // The rubber band starts in the highlight colour.
  EXPECT_EQ(c.xorColour.Ref(), RGB(192, 192, 192));
}

TEST_F(CanvasSettings, TheCurrentLayerKeyEndsInABlank) {
  EXPECT_STREQ(g_paintCurrentLastSetting.m_keyName, "PaintCurrentLast ");
  // The ini file's keys are compared without their outer blanks, so the
  // key is found written either way. Any text but "onePass" is the formal
  // passes, any but "fill" outline.
  Load("[Trazelon]\nPaintPasses=one pass\nPaintStyle=filled\nPaintCurrentLast=0\n");
  CanvasBoard board(11, 11);
  EXPECT_EQ(board.canvas->repaintStyle.passes, PCB_PASSES_FORMAL);
  EXPECT_EQ(board.canvas->repaintStyle.style, PCB_STYLE_OUTLINE);
  EXPECT_EQ(board.canvas->repaintStyle.currentLayerLast, 0);
  EXPECT_EQ(board.canvas->backgroundColour.Ref(), RGB(0, 0, 0));
}

TEST(CanvasScratch, ACanvasWithoutWindowHoldsNothing) {
  PCBWindowCanvas scratch;
  EXPECT_EQ(scratch.design, nullptr);
  EXPECT_EQ(scratch.window, nullptr);
  EXPECT_EQ(scratch.selection, nullptr);
  EXPECT_EQ(scratch.viewHistory, nullptr);
  EXPECT_EQ(scratch.repaintStyle.passes, 1);
  EXPECT_EQ(scratch.repaintStyle.style, 1);
  EXPECT_EQ(scratch.repaintStyle.currentLayerLast, 1);
  EXPECT_EQ(scratch.padCosine, 1.0);
  EXPECT_EQ(scratch.padSine, 0.0);
  EXPECT_EQ(scratch.eventCode, 1);
  // Nothing to pick, draw or fit, and no history to change.
  EXPECT_EQ(scratch.PickNearest(0, 0, 0, nullptr), nullptr);
  EXPECT_EQ(scratch.DrawItem(nullptr), 0);
  scratch.ZoomBy(0.5);
  scratch.PopView();
  PCBRect box;
  EXPECT_EQ(scratch.DesignExtents(&box), 1);
  EXPECT_EQ(scratch.ListExtents(nullptr, &box), -1);
}

// --- the repaint style line

TEST(CanvasRepaintStyle, TheLineReadsFlagStyleAndPasses) {
  struct Case {
    const char* line;
    int status, passes, style, last;
  };
  for (const Case& k : {Case{"repaintStyle c outline formal", 0, 2, 2, 1},
                        Case{"repaintStyle - fill onePass\r\n", 0, 1, 1, 0},
                        Case{"repaintStyle\txcx\tOUTLINE\tFormal", 0, 2, 2, 1},
                        Case{"repaintStyle - other names", 0, 0, 0, 0},
                        Case{"repaintStyle c fill one", 0, 0, 1, 1},
                        Case{"repaintStyle", 10317, 1, 1, 0}, Case{"repaintStyle c", 10317, 1, 1, 1},
                        Case{"repaintStyle c outline", 10317, 1, 2, 1}}) {
    PCBRepaintStyle style;
    style.passes = 2;
    style.style = 2;
    style.currentLayerLast = 1;
    EXPECT_EQ(style.Read(k.line), k.status) << k.line;
    EXPECT_EQ(style.passes, k.passes) << k.line;
    EXPECT_EQ(style.style, k.style) << k.line;
    EXPECT_EQ(style.currentLayerLast, k.last) << k.line;
  }
  EXPECT_EQ(StringTableText(10317, 100), "repaintStyle : syntax error: ");
}

TEST(CanvasRepaintStyle, TheLineWrittenIsReadBackAlike) {
  kstv::testing::TestDir dir;
  struct Case {
    PCBRepaintStyle style;
    const char* line;
  };
  for (const Case& k : {Case{{1, 1, 1}, "repaintStyle c fill onePass\n"},
                        Case{{2, 2, 0}, "repaintStyle - outline formal\n"}}) {
    const std::string path = dir.host("style.txt");
    {
      CManagedFile file(CPathName(path.c_str()), "w");
      EXPECT_EQ(k.style.WriteLine(&file), 0);
      EXPECT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(dir.read("style.txt"), k.line);
    PCBRepaintStyle back;
    EXPECT_EQ(back.Read(k.line), 0);
    EXPECT_EQ(back.passes, k.style.passes);
    EXPECT_EQ(back.style, k.style.style);
    EXPECT_EQ(back.currentLayerLast, k.style.currentLayerLast);
  }
  EXPECT_STREQ(PCBRepaintStyle::PassesName(0), "invalid");
  EXPECT_STREQ(PCBRepaintStyle::StyleName(3), "invalid");
}

}  // namespace window_canvas_view_test
