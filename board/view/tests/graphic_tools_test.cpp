// The graphic drawing tools through the board window's commands on the
// example board (two-layer.tza: lengths in mil, snap grid 0.05 with
// snapping on, current graphic style line_10 of width 0.01). Graphics go
// on SilkTop; Component is a signal layer, which refuses them. Expected
// geometry is worked by hand in each case; the circle construction of
// the three-point arc is checked against Python's circumcentres
// (board/model/tests/circumcentre_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/dialogs/arc_dialogs.h"
#include "board/dialogs/coordinate_dialogs.h"
#include "board/model/graphic_items.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/environment.h"
#include "board/model/snap_grids.h"
#include "board/tools/graphic_tools.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace graphic_tools_test {

namespace td = kstv::testdriver;

constexpr UINT kArc = 32853;
constexpr UINT kCircle = 32879;
constexpr UINT kLine = 32785;
constexpr UINT kPolyline = 32852;
constexpr UINT kRectangle = 32880;
constexpr UINT kArc3 = 32881;
constexpr UINT kArcCoord = 32890;
constexpr UINT kArcCenter = 32891;
constexpr UINT kLineCoord = 32892;
constexpr UINT kRectCoord = 32893;
constexpr UINT kRectCoordDeltas = 32894;
constexpr UINT kRectCornerDeltas = 32895;
constexpr UINT kUndo = 57643;
constexpr UINT kRedo = 57644;

// The live graphics of a design, in its item order: "L x1 y1 x2 y2" and
// "A cx cy r start end", to 4 places, with layer and width.
std::vector<std::string> Graphics(PCBDesign& design) {
  std::vector<std::string> out;
  PCBLiveWalk walk(design);
  char text[200];
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    if (auto* line = dynamic_cast<PCBGraphicLine*>(item)) {
      std::snprintf(text, sizeof text, "L %.4f %.4f %.4f %.4f %s %.4f", line->x1, line->y1, line->x2, line->y2,
                    line->layer != nullptr ? line->layer->GetName() : "-", line->width);
      out.push_back(text);
    } else if (auto* arc = dynamic_cast<PCBGraphicArc*>(item)) {
      std::snprintf(text, sizeof text, "A %.4f %.4f %.4f %.4f %.4f %s %.4f", arc->cx, arc->cy, arc->radius,
                    arc->startAngle, arc->endAngle, arc->layer != nullptr ? arc->layer->GetName() : "-", arc->width);
      out.push_back(text);
    }
  }
  return out;
}

class GraphicTools : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    CManagedFile in(CPathName((kstv::testing::SourceDir() + "/examples/boards/two-layer.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    UseLayer("SilkTop");
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
    before = Graphics(design);
  }
  void UseLayer(const char* name) {
    PCBLayer* layer = design.GetLayerTable()->FindByName(name, 0);
    ASSERT_NE(layer, nullptr) << name;
    design.GetLayerTable()->SetCurrent(layer);
  }
  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  // A left press at exactly (x, y), as the snapped cursor.
  void Press(double x, double y) {
    canvas->cursor = canvas->snappedCursor = PCBPoint{x, y};
    canvas->eventCode = PCB_TOOL_EVENT_LEFT;
    core->RunTop();
  }
  // A click through the window at the pixel of (x, y).
  void Click(double x, double y) {
    core->OnLButtonDown(canvas->ToPixelX(x), canvas->ToPixelY(y));
    core->OnLButtonUp(canvas->ToPixelX(x), canvas->ToPixelY(y));
  }
  // What the tools added to the example's graphics, in the design's order.
  std::vector<std::string> Added() { return AddedTo(Graphics(design)); }
  std::vector<std::string> AddedTo(std::vector<std::string> now) {
    std::vector<std::string> added;
    std::vector<std::string> old = before;
    for (const std::string& item : now) {
      auto it = std::find(old.begin(), old.end(), item);
      if (it != old.end())
        old.erase(it);
      else
        added.push_back(item);
    }
    return added;
  }
  template <class Tool>
  Tool* Top() {
    return dynamic_cast<Tool*>(core->TopTool());
  }
  // The next dialog gets texts in 301, 302, ... and OK (or Cancel).
  void Answer(std::vector<const char*> texts, int button = IDOK) {
    td::QueueDialogScript([texts, button](HWND hwnd) {
      for (std::size_t i = 0; i < texts.size(); ++i) SetDlgItemText(hwnd, 301 + static_cast<int>(i), texts[i]);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
  }

  PCBItemContext ctx;
  std::vector<std::string> before;
  kstv::testing::TestDir dir;
};

// P1 and P2 are the ends, P3 a point passed. By hand: (0,1) (1,0) (-1,0)
// lie on the unit circle, P3 at 180 is outside 0..90, so 90 to 0 the long
// way; (1,0) (0,1) (0.6,0.8): P3 at 53.13 lies between, 0 to 90; (0,0)
// (1,0) (0.5,0.5): bisectors x = 0.5 and y = 0.5 - x + ... meet at (0.5,
// 0), radius 0.5, P3 at 90 within 0..180; (0,0) (1,0) (2,0.004) at 100
// pixels per inch: 0.4 pixel off the level line, a line from P1 to P2;
// (0,0) (1,1) (2,2): both bisector slopes -1, a line.
TEST_F(GraphicTools, ThreePointArcsAndTheirCollinearLines) {
  struct Case {
    PCBPoint p1, p2, p3;
    const char* made;
  } cases[] = {
      {{0, 1}, {1, 0}, {-1, 0}, "A 0.0000 0.0000 1.0000 90.0000 0.0000 SilkTop 0.0100"},
      {{1, 0}, {0, 1}, {0.6, 0.8}, "A 0.0000 0.0000 1.0000 0.0000 90.0000 SilkTop 0.0100"},
      {{0, 0}, {1, 0}, {0.5, 0.5}, "A 0.5000 0.0000 0.5000 0.0000 180.0000 SilkTop 0.0100"},
      {{0, 0}, {1, 0}, {2, 0.004}, "L 0.0000 0.0000 1.0000 0.0000 SilkTop 0.0100"},
      {{0, 0}, {1, 1}, {2, 2}, "L 0.0000 0.0000 1.0000 1.0000 SilkTop 0.0100"},
  };
  // 399 pixels across 3.99 inches.
  canvas->SetViewCentre(1.995, PCBPoint{0.0, 0.0});
  canvas->UpdateScale();
  ASSERT_NEAR(canvas->pixelsPerInchX, 100.0, 1e-9);
  const std::int32_t level = design.GetEditLevel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    Run(kArc3);
    ASSERT_NE(Top<PCBArc3PointTool>(), nullptr);
    Press(c.p1.x, c.p1.y);
    Press(c.p2.x, c.p2.y);
    EXPECT_EQ(Top<PCBArc3PointTool>()->GetState(), 3);
    Press(c.p3.x, c.p3.y);
    // One arc per start of the command.
    EXPECT_EQ(Top<PCBArc3PointTool>(), nullptr);
    EXPECT_EQ(Added(), std::vector<std::string>{c.made});
    EXPECT_EQ(design.GetEditLevel(), level + 1);
    Run(kUndo);
    EXPECT_EQ(Added(), std::vector<std::string>{});
  }
}

TEST_F(GraphicTools, ThreePointCircleAgreesWithPythonOnRandomTriples) {
  Run(kArc3);
  PCBArc3PointTool* tool = Top<PCBArc3PointTool>();
  ASSERT_NE(tool, nullptr);
  std::mt19937 random(1231);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
  std::ostringstream cases;
  cases.precision(17);
  struct Fit {
    double x, y, r;
  };
  std::map<int, Fit> ours;
  const int count = 500;
  for (int n = 0; n < count; ++n) {
    tool->p1 = PCBPoint{coordinate(random), coordinate(random)};
    tool->p2 = PCBPoint{coordinate(random), coordinate(random)};
    tool->p3 = PCBPoint{coordinate(random), coordinate(random)};
    tool->ComputeCircle(100.0);
    ASSERT_GT(tool->radius, 0.0) << n;
    ours[n] = Fit{tool->cx, tool->cy, tool->radius};
    cases << n << ' ' << tool->p1.x << ' ' << tool->p1.y << ' ' << tool->p2.x << ' ' << tool->p2.y << ' '
          << tool->p3.x << ' ' << tool->p3.y << '\n';
  }
  dir.write("work/cases.txt", cases.str());
  std::string out;
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/circumcentre_reference.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir.host("work/cases.txt")}, &out, true), 0) << out;
  std::istringstream answers(out);
  int n = 0, seen = 0;
  double x = 0, y = 0, r = 0;
  while (answers >> n >> x >> y >> r) {
    ++seen;
    const Fit& fit = ours.at(n);
    // The bisector slopes lose digits on steep chords: relative to the
    // radius.
    const double scale = std::max(1.0, r);
    EXPECT_NEAR(fit.x, x, 1e-7 * scale) << n;
    EXPECT_NEAR(fit.y, y, 1e-7 * scale) << n;
    EXPECT_NEAR(fit.r, r, 1e-7 * scale) << n;
  }
  EXPECT_EQ(seen, count);
}

// Clicks on grid points through the window: a repeated point adds no
// segment, Backspace takes the newest back, Escape commits the three as
// one step; one Undo takes all three away, Redo brings them back. A
// polyline left pending when another command starts never reaches the
// board.
TEST_F(GraphicTools, APolylineOfThreeSegmentsIsOneUndoStep) {
  const std::int32_t level = design.GetEditLevel();
  Run(kPolyline);
  ASSERT_NE(Top<PCBPolylineTool>(), nullptr);
  Click(0.5, 1.0);
  Click(1.0, 1.0);
  Click(1.0, 1.0);
  Click(1.0, 2.0);
  Click(3.0, 3.0);
  ASSERT_EQ(Top<PCBPolylineTool>()->pending.size(), 3u);
  core->OnKeyDown(VK_BACK);
  ASSERT_EQ(Top<PCBPolylineTool>()->pending.size(), 2u);
  Click(2.0, 2.0);
  EXPECT_EQ(Added(), std::vector<std::string>{});
  core->OnKeyDown(VK_ESCAPE);
  EXPECT_EQ(Top<PCBPolylineTool>()->GetState(), 1);
  const std::vector<std::string> three = {"L 0.5000 1.0000 1.0000 1.0000 SilkTop 0.0100",
                                          "L 1.0000 1.0000 1.0000 2.0000 SilkTop 0.0100",
                                          "L 1.0000 2.0000 2.0000 2.0000 SilkTop 0.0100"};
  EXPECT_EQ(Added(), three);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  Click(0.0, 0.0);
  Click(0.5, 0.0);
  Run(kUndo);
  EXPECT_EQ(Added(), std::vector<std::string>{});
  Run(kRedo);
  EXPECT_EQ(Added(), three);
}

// Backspace takes the newest pending segment back, makes its layer current
// again and continues from its start; with none left the tool waits for a
// first point, and Escape then ends it without a change. The prompts follow.
TEST_F(GraphicTools, BackspaceTakesSegmentsBackOntoTheirLayers) {
  auto status = [] {
    PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
    return bar != nullptr ? bar->GetPaneText(1).str() : std::string();
  };
  PCBLayerTable* layers = design.GetLayerTable();
  Run(kPolyline);
  PCBPolylineTool* tool = Top<PCBPolylineTool>();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(status(), "Select 1st endpoint.");
  Press(1, 1);
  EXPECT_EQ(status(), "Select another point.");
  Press(2, 1);
  UseLayer("AssemblyTop");
  Press(2, 2);
  UseLayer("SilkBot");
  core->OnKeyDown(VK_BACK);
  EXPECT_STREQ(layers->GetCurrent()->GetName(), "AssemblyTop");
  EXPECT_EQ(tool->pending.size(), 1u);
  EXPECT_EQ(tool->last.x, 2.0);
  EXPECT_EQ(tool->last.y, 1.0);
  core->OnKeyDown(VK_BACK);
  EXPECT_STREQ(layers->GetCurrent()->GetName(), "SilkTop");
  EXPECT_TRUE(tool->pending.empty());
  EXPECT_EQ(tool->GetState(), 2);
  core->OnKeyDown(VK_BACK);
  EXPECT_EQ(tool->GetState(), 1);
  EXPECT_EQ(status(), "Select 1st endpoint.");
  core->OnKeyDown(VK_ESCAPE);
  EXPECT_EQ(Top<PCBPolylineTool>(), nullptr);
  EXPECT_EQ(Added(), std::vector<std::string>{});
}

// With the current layer painted last, taking a segment back onto its
// own layer repaints the window; the segments still pending stay in
// sight there (they are not yet in the design the repaint draws), and the
// one taken back is gone.
TEST_F(GraphicTools, BackspaceOntoAnotherLayerKeepsThePendingSegmentsInSight) {
  canvas->repaintStyle.currentLayerLast = 1;
  const COLORREF background = canvas->backgroundColour.Ref() & 0xFFFFFF;
  // Some pixel about the board point (x, y) is not the background.
  auto inked = [&](double x, double y) {
    HDC dc = GetDC(canvas->window);
    bool any = false;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        any = any || (GetPixel(dc, canvas->ToPixelX(x) + dx, canvas->ToPixelY(y) + dy) & 0xFFFFFF) != background;
    ReleaseDC(canvas->window, dc);
    return any;
  };
  // No grid dots; the example's items leave (1, 1) and (1.75, 1.5) bare.
  design.GetEnvironment().GetSnapGrids().flags &= ~PCB_GRID_DISPLAYED;
  canvas->RedrawAll();
  ASSERT_FALSE(inked(1.0, 1.0));
  ASSERT_FALSE(inked(1.75, 1.5));
  Run(kPolyline);
  Press(0.5, 1);
  Press(1.75, 1);
  UseLayer("AssemblyTop");
  Press(1.75, 1.75);
  EXPECT_TRUE(inked(1.0, 1.0));
  EXPECT_TRUE(inked(1.75, 1.5));
  UseLayer("SilkBot");
  core->OnKeyDown(VK_BACK);
  EXPECT_STREQ(design.GetLayerTable()->GetCurrent()->GetName(), "AssemblyTop");
  EXPECT_TRUE(inked(1.0, 1.0));
  EXPECT_FALSE(inked(1.75, 1.5));
  core->OnKeyDown(VK_ESCAPE);
  EXPECT_EQ(Added(), std::vector<std::string>{"L 0.5000 1.0000 1.7500 1.0000 SilkTop 0.0100"});
}

// The same rectangle entered with its corners in each order: four lines
// from the lower left (1, 2) up, across, down and back, also as the board
// file reads back; the deltas command likewise with negative deltas. A
// rectangle of no width or height makes nothing.
TEST_F(GraphicTools, ARectangleByCoordinatesStartsAtItsLowerLeftInAnyCornerOrder) {
  const std::vector<std::string> expected = {
      "L 1.0000 2.0000 1.0000 5.0000 SilkTop 0.0100", "L 1.0000 5.0000 3.0000 5.0000 SilkTop 0.0100",
      "L 3.0000 5.0000 3.0000 2.0000 SilkTop 0.0100", "L 3.0000 2.0000 1.0000 2.0000 SilkTop 0.0100"};
  struct Case {
    UINT command;
    std::vector<const char*> texts;
  } cases[] = {
      {kRectCoord, {"1000", "2000", "3000", "5000"}}, {kRectCoord, {"3000", "5000", "1000", "2000"}},
      {kRectCoord, {"1000", "5000", "3in", "2in"}},   {kRectCoord, {"3000", "2000", "1000", "5000"}},
      {kRectCoordDeltas, {"3000", "5000", "-2000", "-3000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.texts[0]) + " " + c.texts[1] + " " + c.texts[2] + " " + c.texts[3]);
    const std::int32_t level = design.GetEditLevel();
    Answer(c.texts);
    Run(c.command);
    EXPECT_EQ(Added(), expected);
    EXPECT_EQ(design.GetEditLevel(), level + 1);
    const std::string path = dir.win("work/rect.tza");
    dir.write("work/rect.tza", "");
    {
      CManagedFile out(CPathName(path.c_str()), "wb");
      ASSERT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    PCBDesign back;
    PCBItemContext backCtx;
    backCtx.design = &back;
    backCtx.layers = back.GetLayerTable();
    {
      CManagedFile in(CPathName(path.c_str()), "rb");
      ASSERT_EQ(back.ReadBoardFile(&backCtx, &in), 0);
    }
    std::vector<std::string> read = AddedTo(Graphics(back));
    std::sort(read.begin(), read.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(read, sorted);
    Run(kUndo);
    EXPECT_EQ(Added(), std::vector<std::string>{});
  }
  Answer({"1000", "2000", "1000", "5000"});
  Run(kRectCoord);
  Answer({"1000", "2000", "3000", "0"});
  Run(kRectCoordDeltas);
  EXPECT_EQ(Added(), std::vector<std::string>{});
  for (int i = 0; i < 4; ++i) RectByCoordsDialog::remembered[i] = i < 2 ? 0.0 : 1.0;
  for (int i = 0; i < 4; ++i) RectCornerDeltaDialog::remembered[i] = i < 2 ? 0.0 : 1.0;
}

// The interactive tools: an arc from centre, start and end; a circle; a
// line; a rectangle whose first line starts at its first corner; an arc
// of the dialog's radius and angles about a click; a rectangle of the
// dialog's deltas from a click; a line and an arc by coordinates.
TEST_F(GraphicTools, EachToolMakesItsItemsAsOneStep) {
  struct Case {
    UINT command;
    std::vector<const char*> dialog;
    std::vector<PCBPoint> presses;
    std::vector<std::string> made;
  } cases[] = {
      {kArc, {}, {{1, 1}, {2, 1}, {1, 2}}, {"A 1.0000 1.0000 1.0000 0.0000 90.0000 SilkTop 0.0100"}},
      {kCircle, {}, {{1, 1}, {1, 1.5}}, {"A 1.0000 1.0000 0.5000 0.0000 360.0000 SilkTop 0.0100"}},
      {kLine, {}, {{1, 1}, {2, 3}}, {"L 1.0000 1.0000 2.0000 3.0000 SilkTop 0.0100"}},
      {kRectangle,
       {},
       {{3, 5}, {1, 2}},
       {"L 3.0000 5.0000 1.0000 5.0000 SilkTop 0.0100", "L 1.0000 5.0000 1.0000 2.0000 SilkTop 0.0100",
        "L 1.0000 2.0000 3.0000 2.0000 SilkTop 0.0100", "L 3.0000 2.0000 3.0000 5.0000 SilkTop 0.0100"}},
      {kArcCenter, {"250", "180", "270"}, {{2, 2}}, {"A 2.0000 2.0000 0.2500 180.0000 270.0000 SilkTop 0.0100"}},
      {kRectCornerDeltas,
       {"-1000", "500"},
       {{2, 2}},
       {"L 2.0000 2.0000 1.0000 2.0000 SilkTop 0.0100", "L 1.0000 2.0000 1.0000 2.5000 SilkTop 0.0100",
        "L 1.0000 2.5000 2.0000 2.5000 SilkTop 0.0100", "L 2.0000 2.5000 2.0000 2.0000 SilkTop 0.0100"}},
      {kLineCoord, {"100", "200", "300", "200"}, {}, {"L 0.1000 0.2000 0.3000 0.2000 SilkTop 0.0100"}},
      {kArcCoord,
       {"1000", "-1000", "100", "10", "20"},
       {},
       {"A 1.0000 -1.0000 0.1000 10.0000 20.0000 SilkTop 0.0100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made[0]);
    const std::int32_t level = design.GetEditLevel();
    if (!c.dialog.empty()) Answer(c.dialog);
    Run(c.command);
    for (const PCBPoint& p : c.presses) Press(p.x, p.y);
    EXPECT_EQ(Added(), c.made);
    EXPECT_EQ(design.GetEditLevel(), level + 1);
    Run(kUndo);
    EXPECT_EQ(Added(), std::vector<std::string>{});
  }
  ArcCenterRadiusDialog::remembered[0] = 0.5;
  ArcCenterRadiusDialog::remembered[1] = 0.0;
  ArcCenterRadiusDialog::remembered[2] = 45.0;
  RectDeltaDialog::remembered[0] = RectDeltaDialog::remembered[1] = 1.0;
  for (int i = 0; i < 4; ++i) LineByCoordsDialog::remembered[i] = i < 2 ? 0.0 : 1.0;
  const double arcStart[5] = {0.0, 0.0, 0.5, 0.0, 45.0};
  for (int i = 0; i < 5; ++i) ArcCoordRadiusDialog::remembered[i] = arcStart[i];
}

// What makes nothing: a start point on the centre (radius 0) keeps the arc
// and circle tools waiting; a repeated polyline vertex; equal arc angles
// or a zero radius by coordinates; a zero-length line by coordinates; a
// centre-and-radius arc of radius 0.000001 or cancelled, and deltas both
// under 0.00001, leave no tool; a signal layer refuses with its message
// and the tool waits, and the three-point arc and the coordinate commands
// do not start there.
TEST_F(GraphicTools, BadInputMakesNothing) {
  Run(kArc);
  Press(1, 1);
  Press(1, 1);
  EXPECT_EQ(Top<PCBArcTool>()->GetState(), 2);
  Run(kCircle);
  Press(1, 1);
  Press(1.000001, 1);
  EXPECT_EQ(Top<PCBCircleTool>()->GetState(), 2);
  Run(kPolyline);
  Press(1, 1);
  Press(1.000001, 1.000001);
  EXPECT_TRUE(Top<PCBPolylineTool>()->pending.empty());
  Answer({"0", "0", "500", "30", "30"});
  Run(kArcCoord);
  Answer({"0", "0", "0", "30", "60"});
  Run(kArcCoord);
  Answer({"100", "200", "100", "200"});
  Run(kLineCoord);
  Answer({"0.001", "0", "45"});
  Run(kArcCenter);
  EXPECT_EQ(Top<PCBArcCenterRadiusTool>(), nullptr);
  Answer({"500", "0", "45"}, IDCANCEL);
  Run(kArcCenter);
  EXPECT_EQ(Top<PCBArcCenterRadiusTool>(), nullptr);
  Answer({"0.001", "-0.001"});
  Run(kRectCornerDeltas);
  EXPECT_EQ(Top<PCBRectCornerDeltasTool>(), nullptr);
  EXPECT_EQ(Added(), std::vector<std::string>{});
  EXPECT_TRUE(td::MessageBoxLog().empty());

  UseLayer("Component");
  Run(kLine);
  Press(1, 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Graphics object may not be placed on a signal layer.  (Component)"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(Top<PCBLineTool>()->GetState(), 1);
  Run(kArc3);
  EXPECT_EQ(Top<PCBArc3PointTool>(), nullptr);
  Run(kRectCoord);
  EXPECT_EQ(td::MessageBoxLog().size(), 3u);
  EXPECT_EQ(Added(), std::vector<std::string>{});
  for (int i = 0; i < 4; ++i) LineByCoordsDialog::remembered[i] = i < 2 ? 0.0 : 1.0;
  const double arcStart[5] = {0.0, 0.0, 0.5, 0.0, 45.0};
  for (int i = 0; i < 5; ++i) ArcCoordRadiusDialog::remembered[i] = arcStart[i];
  ArcCenterRadiusDialog::remembered[0] = 0.5;
  ArcCenterRadiusDialog::remembered[1] = 0.0;
  ArcCenterRadiusDialog::remembered[2] = 45.0;
  RectDeltaDialog::remembered[0] = RectDeltaDialog::remembered[1] = 1.0;
}

}  // namespace graphic_tools_test
