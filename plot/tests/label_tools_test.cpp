// The label mouse tools driven through the test driver's mouse input over
// the label window (device = world + 100 in x and y, so every expected
// world value below is the device point less 100, worked by hand): the
// figure tools placed by their releases, the text and ellipse prompts,
// clicks and Shift-clicks on labels, the drag threshold, rubber-band
// selection, dragging inside a finished band, the polyline run, the paste
// drag, and Escape.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/window/testdriver.h"
#include "platform/window/wintypes_ui.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "plot/tests/label_fixture.h"
#include "plot/window/label_selection.h"
#include "plot/window/label_tools.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/pointer_shapes.h"
#include "plot/window/rubber_band.h"

namespace {
namespace label_tools_test {

namespace td = kstv::testdriver;
using plottest::LabelWindow;
using plottest::SetAxis;

class LabelTools : public ::testing::Test {
 protected:
  LabelTools() {
    g_labelTool = LabelToolState{};
    g_plotMouse = PlotMouseState{};
    td::RunUntilIdle();
    // The window's first layout has run: the plain map again.
    SetAxis(lw.x(), 0, 500, 100, 600);
    SetAxis(lw.y(), 0, 300, 100, 400);
    lw.w.data.mouseState = kMouseIdle;
  }
  ~LabelTools() override {
    g_labelTool = LabelToolState{};
    g_plotMouse = PlotMouseState{};
  }
  HWND hwnd() { return lw.w.hwnd; }
  PlotWindow& window() { return *lw.w.plot().window; }
  PlotWindowData& data() { return lw.w.data; }
  int WX(int x) { return x + data().device->originX; }
  int WY(int y) { return data().device->originY + data().device->height - y - 1; }
  void Down(int x, int y, WPARAM keys = 0) {
    td::MouseDown(hwnd(), td::MouseButton::Left, WX(x), WY(y), keys);
    td::RunUntilIdle();
  }
  void Move(int x, int y, WPARAM keys = 0) {
    td::MouseMove(hwnd(), WX(x), WY(y), keys | MK_LBUTTON);
    td::RunUntilIdle();
  }
  void Up(int x, int y, WPARAM keys = 0) {
    td::MouseUp(hwnd(), td::MouseButton::Left, WX(x), WY(y), keys);
    td::RunUntilIdle();
  }
  void Click(int x, int y, WPARAM keys = 0) {
    Down(x, y, keys);
    Up(x, y, keys);
  }
  // A press at a, a move to b and the release there.
  void Drag(int ax, int ay, int bx, int by, WPARAM keys = 0) {
    Down(ax, ay, keys);
    Move(bx, by, keys);
    Up(bx, by, keys);
  }
  // The labels of the selection list, newest outline first.
  std::vector<PlotLabel*> Selected() {
    std::vector<PlotLabel*> labels;
    for (auto* o = data().selectionList; o; o = o->next) labels.push_back(o->label);
    return labels;
  }
  void ExpectPoints(const PlotLabel* l, double x1, double y1, double x2, double y2, const char* what = "") {
    EXPECT_DOUBLE_EQ(l->x1, x1) << what;
    EXPECT_DOUBLE_EQ(l->y1, y1) << what;
    EXPECT_DOUBLE_EQ(l->x2, x2) << what;
    EXPECT_DOUBLE_EQ(l->y2, y2) << what;
  }

  CursorShapeTable shapes;
  LabelWindow lw;
};

TEST_F(LabelTools, TheFirstReleaseNotThePressFixesTheStartOfABox) {
  shapes.Set(kPointerArrowEast);
  LabelToolStart(kToolBox);
  EXPECT_EQ(g_labelTool.toolCode, kToolBox);
  EXPECT_EQ(data().mouseState, kMouseToolWaiting);
  EXPECT_EQ(lw.w.host.statusText, "Place the cursor at the start of the box.");
  EXPECT_EQ(shapes.Current(), kPointerPencil);
  // Pressed at (120, 120), released at (150, 150): the release is the start.
  Down(120, 120);
  Move(150, 150);
  Up(150, 150);
  EXPECT_EQ(data().mouseState, kMouseToolStretching);
  EXPECT_EQ(lw.w.host.statusText, "Stretch the box as necessary.");
  EXPECT_EQ(data().labels, nullptr);
  td::MouseMove(hwnd(), WX(250), WY(200));
  td::RunUntilIdle();
  Click(250, 200);
  ASSERT_EQ(lw.List().size(), 1u);
  PlotLabel* box = data().labels;
  EXPECT_EQ(box->kind, kLabelBox);
  ExpectPoints(box, 50, 50, 150, 100);
  EXPECT_EQ(box->userLabel, 1u);
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{box});
  EXPECT_EQ(g_labelTool.toolCode, kToolNone);
  EXPECT_EQ(g_labelTool.pendingLabel, nullptr);
  EXPECT_EQ(data().mouseState, kMouseIdle);
  EXPECT_EQ(lw.w.host.statusText, "");
  EXPECT_EQ(shapes.Current(), kPointerArrowEast);  // the shape before the tool
  EXPECT_TRUE(shapes.IsPointerShown());
}

TEST_F(LabelTools, EscapeOrTheRightButtonWhileABoxIsStretchedLeavesNoLabel) {
  for (const bool escape : {true, false}) {
    const unsigned background = lw.w.DevicePixel(150, 175);
    LabelToolStart(kToolBox);
    Click(150, 150);
    td::MouseMove(hwnd(), WX(200), WY(200));
    td::RunUntilIdle();
    // The rubber box's left edge inverts the pixels it crosses.
    EXPECT_NE(lw.w.DevicePixel(150, 175), background);
    if (escape) {
      EXPECT_EQ(window().ToolKeyDown(VK_ESCAPE), 1);
    } else {
      td::MouseUp(hwnd(), td::MouseButton::Right, WX(200), WY(200));
      td::RunUntilIdle();
    }
    EXPECT_EQ(lw.w.DevicePixel(150, 175), background) << escape;
    EXPECT_EQ(data().labels, nullptr) << escape;
    EXPECT_EQ(g_labelTool.pendingLabel, nullptr) << escape;
    EXPECT_EQ(g_labelTool.toolCode, kToolNone) << escape;
    EXPECT_EQ(data().mouseState, kMouseIdle) << escape;
    EXPECT_EQ(lw.w.host.statusText, "") << escape;
    EXPECT_EQ(shapes.Current(), kPointerArrow) << escape;
  }
}

// The rubber figure leaves the screen when the figure is fixed, even where
// the release lies elsewhere than the last move; a tool chosen while
// another one stretches its figure ends that one first, figure and
// pending label with it.
TEST_F(LabelTools, TheRubberFigureGoesWhenTheFigureIsFixedOrAnotherToolStarts) {
  const unsigned background = lw.w.DevicePixel(175, 240);
  LabelToolStart(kToolBox);
  Click(150, 150);
  td::MouseMove(hwnd(), WX(200), WY(240));
  td::RunUntilIdle();
  ASSERT_NE(lw.w.DevicePixel(175, 240), background);  // the rubber box's top edge
  Click(250, 200);
  ASSERT_EQ(lw.List().size(), 1u);
  ExpectPoints(data().labels, 50, 50, 150, 100);
  EXPECT_EQ(lw.w.DevicePixel(175, 240), background);

  LabelToolStart(kToolBox);
  Click(150, 150);
  td::MouseMove(hwnd(), WX(200), WY(240));
  td::RunUntilIdle();
  ASSERT_NE(lw.w.DevicePixel(175, 240), background);
  const PlotLabel* stretched = g_labelTool.pendingLabel;
  ASSERT_NE(stretched, nullptr);
  LabelToolStart(kToolLine);
  EXPECT_EQ(lw.w.DevicePixel(175, 240), background);
  EXPECT_EQ(g_labelTool.toolCode, kToolLine);
  ASSERT_NE(g_labelTool.pendingLabel, nullptr);
  EXPECT_EQ(g_labelTool.pendingLabel->kind, kLabelLine);
  EXPECT_EQ(lw.List().size(), 1u);  // only the first box
  EXPECT_EQ(window().ToolKeyDown(VK_ESCAPE), 1);
  EXPECT_EQ(g_labelTool.pendingLabel, nullptr);
}

TEST_F(LabelTools, ATextPlacedWithoutMovingLandsAtTheCentreOfThePlot) {
  lw.w.host.dialogAnswers.push_back({1, "peak"});
  LabelToolStart(kToolText);
  ASSERT_EQ(lw.w.host.dialogs, std::vector<std::string>{"Enter text label: |Text Label||132"});
  EXPECT_EQ(data().mouseState, kMouseToolStretching);
  EXPECT_EQ(lw.w.host.statusText, "Place the text in the desired location.");
  EXPECT_FALSE(shapes.IsPointerShown());  // the text follows the mouse instead
  // The frame's centre: x (100 + 600) / 2 = 350, y (100 + 400) / 2 = 250.
  Click(350, 250);
  ASSERT_EQ(lw.List().size(), 1u);
  PlotLabel* text = data().labels;
  EXPECT_EQ(text->kind, kLabelText);
  EXPECT_STREQ(text->text, "peak");
  EXPECT_DOUBLE_EQ(text->x, 250);
  EXPECT_DOUBLE_EQ(text->y, 150);
  EXPECT_EQ(text->selected, 1u);
  EXPECT_TRUE(shapes.IsPointerShown());
  EXPECT_EQ(g_labelTool.toolCode, kToolNone);
}

TEST_F(LabelTools, ACancelledOrEmptyTextEndsTheToolWithoutALabel) {
  shapes.Set(kPointerMove4);
  for (const auto& answer : {std::pair<int, std::string>{0, ""}, {1, ""}}) {
    lw.w.host.dialogAnswers.push_back(answer);
    LabelToolStart(kToolText);
    EXPECT_EQ(g_labelTool.toolCode, kToolNone);
    EXPECT_EQ(g_labelTool.pendingLabel, nullptr);
    EXPECT_EQ(data().mouseState, kMouseIdle);
    EXPECT_EQ(data().labels, nullptr);
    // The tool ended before it took the pencil: the shape stays.
    EXPECT_EQ(shapes.Current(), kPointerMove4);
    EXPECT_TRUE(shapes.IsPointerShown());
  }
}

TEST_F(LabelTools, TheInclinationPromptTakesEmptyAsZeroAndEndsOnANonNumber) {
  const struct {
    int ok;
    const char* answer;
    bool runs;
    double inclination;
  } cases[] = {
      {1, "", true, 0}, {1, "90", true, 90}, {1, "abc", false, 0}, {0, "", false, 0},
  };
  for (const auto& c : cases) {
    lw.w.host.dialogs.clear();
    lw.w.host.dialogAnswers.push_back({c.ok, c.answer});
    LabelToolStart(kToolEllipse);
    ASSERT_EQ(lw.w.host.dialogs, std::vector<std::string>{"Enter the inclination angle: |Ellipse Label|0|20"});
    EXPECT_EQ(g_labelTool.toolCode, c.runs ? kToolEllipse : kToolNone) << c.answer;
    if (!c.runs) {
      EXPECT_EQ(g_labelTool.pendingLabel, nullptr) << c.answer;
      continue;
    }
    ASSERT_NE(g_labelTool.pendingLabel, nullptr);
    EXPECT_EQ(g_labelTool.pendingLabel->inclination, c.inclination) << c.answer;
    EXPECT_EQ(lw.w.host.statusText, "Place the cursor at the center of the ellipse.");
    // Placed: centre (200, 200), corner (260, 230).
    Click(200, 200);
    td::MouseMove(hwnd(), WX(260), WY(230));
    td::RunUntilIdle();
    Click(260, 230);
    ASSERT_NE(data().labels, nullptr);
    EXPECT_EQ(data().labels->kind, kLabelEllipse);
    ExpectPoints(data().labels, 100, 100, 160, 130, c.answer);
    EXPECT_EQ(data().labels->inclination, c.inclination);
    LabelsDeleteSelected(0);
  }
  EXPECT_EQ(data().labels, nullptr);
}

// Labels of a plot removed while a box is being stretched on it: the box
// is ended first, so that no tool goes on with a label of a plot or axis
// that is gone; nothing is left on the list, and the mouse moves on idly.
TEST_F(LabelTools, RemovingAPlotsLabelsEndsTheLabelBeingDrawnFirst) {
  for (const int axis : {-1, 0}) {
    LabelToolStart(kToolBox);
    Click(150, 150);
    ASSERT_EQ(data().mouseState, kMouseToolStretching) << axis;
    LabelsDeletePlot(0, axis, 1);
    EXPECT_EQ(g_labelTool.toolCode, kToolNone) << axis;
    EXPECT_EQ(g_labelTool.pendingLabel, nullptr) << axis;
    EXPECT_EQ(data().mouseState, kMouseIdle) << axis;
    td::MouseMove(hwnd(), WX(220), WY(220));
    td::RunUntilIdle();
    EXPECT_EQ(data().labels, nullptr) << axis;
  }
}

// The current plot deleted while a box is stretched on it, or while a
// finished band holds one of its labels selected: the rubber box and the
// band leave the screen before the plots are erased and drawn again, so
// that the window then shows what a plain redraw of the plots left shows.
// (Ended after the erase, their inverted drawing would put them back.)
TEST_F(LabelTools, DeletingThePlotTakesItsRubberBoxAndBandOffTheScreenFirst) {
  for (const bool band : {false, true}) {
    SCOPED_TRACE(band ? "a band over a selected label" : "a box being stretched");
    // A second plot above the first, on its x axis; plot 0 is current again.
    ASSERT_EQ(PlotWindowAddPlot(lw.w.plot().xAxis, lw.w.plot().xVariable, 0, kPlotAnalog, 1, 0), 1);
    ASSERT_EQ(data().plotCount, 2);
    data().currentPlot = 0;
    const Plot& p = *data().plots[0];
    const int left = p.left + (p.right - p.left) / 4, right = p.left + (p.right - p.left) / 2;
    const int bottom = p.bottom + (p.top - p.bottom) / 4, top = p.bottom + (p.top - p.bottom) * 3 / 4;
    ASSERT_LT(left, right);
    ASSERT_LT(bottom, top);
    PlotDrawAll();
    if (band) {
      PlotLabel* l = lw.Add(kLabelBox, 0, 0, 1, 1);
      l->plot = 0;
      ASSERT_TRUE(SelectionAddLabel(l));
      RubberBand& b = *window().rubberBand;
      b.Start(WX(left), WY(bottom), 0, WY(p.bottom), WY(p.top), WX(p.left), WX(p.right));
      b.Move(WX(right), WY(top));
      b.End(WX(right), WY(top));
      ASSERT_EQ(b.finished, 1);
    } else {
      LabelToolStart(kToolBox);
      LabelMouseDown(kPressPlain, left, bottom);
      LabelMouseUp(left, bottom, kLabelColorSelected);
      ASSERT_EQ(data().mouseState, kMouseToolStretching);
      LabelMouseMove(right, top);
    }
    // The box's or band's corners are on the screen now.
    auto edges = [&] {
      std::vector<unsigned> pixels;
      for (int y = bottom; y <= top; ++y) pixels.push_back(lw.w.DevicePixel(left, y));
      for (int x = left; x <= right; ++x) pixels.push_back(lw.w.DevicePixel(x, top));
      return pixels;
    };
    const std::vector<unsigned> shown = edges();
    PlotDeleteCurrent(1);
    ASSERT_EQ(data().plotCount, 1);
    EXPECT_EQ(g_labelTool.pendingLabel, nullptr);
    EXPECT_EQ(g_labelTool.toolCode, kToolNone);
    EXPECT_EQ(window().rubberBand->shown, 0);
    EXPECT_TRUE(data().selectionList == nullptr);
    const std::vector<unsigned> afterDelete = edges();
    EXPECT_NE(afterDelete, shown);
    PlotEraseArea(0);
    PlotDrawAll();
    EXPECT_EQ(afterDelete, edges());
  }
}

// Two boxes: A device (150, 150)-(200, 200), B (300, 150)-(350, 200); a
// click on a left edge picks its box.
class SelectionClicks : public LabelTools {
 protected:
  SelectionClicks() {
    a = lw.Add(kLabelBox, 50, 50, 100, 100);
    b = lw.Add(kLabelBox, 200, 50, 250, 100);
  }
  void SelectBoth() {
    SelectionDeselectAll();
    ASSERT_TRUE(SelectionAddLabel(a));
    ASSERT_TRUE(SelectionAddLabel(b));
  }
  PlotLabel* a;
  PlotLabel* b;
};

TEST_F(SelectionClicks, ClicksAndShiftClicksOnLabels) {
  SelectBoth();
  Click(150, 175);  // on A, selected: A stays the only one
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{a});
  EXPECT_EQ(b->selected, 0u);
  SelectBoth();
  Click(150, 175, MK_SHIFT);  // Shift on a selected label deselects it alone
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{b});
  EXPECT_EQ(a->selected, 0u);
  Click(150, 175, MK_SHIFT);  // Shift on an unselected label adds it
  EXPECT_EQ(Selected(), (std::vector<PlotLabel*>{a, b}));
  SelectionDeselectAll();
  Click(300, 175);  // on B, unselected: B alone
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{b});
  Click(450, 300);  // on nothing: nothing selected
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(data().mouseState, kMouseIdle);
  ExpectPoints(a, 50, 50, 100, 100);  // nothing moved
}

TEST_F(SelectionClicks, ADragNeedsASquaredDistanceOfFour) {
  const struct {
    int dx, dy;
    bool drags;
  } moves[] = {{1, 1, false}, {1, 0, false}, {2, 0, true}, {0, -2, true}, {-3, 4, true}};
  double x = 50, y = 50;
  for (const auto& m : moves) {
    SelectionDeselectAll();
    ASSERT_TRUE(SelectionAddLabel(a));
    const int px = static_cast<int>(x) + 100, py = 175 + static_cast<int>(y) - 50;  // on A's left edge
    Drag(px, py, px + m.dx, py + m.dy);
    if (m.drags) x += m.dx, y += m.dy;
    ExpectPoints(a, x, y, x + 50, y + 50, m.drags ? "drags" : "stays");
    EXPECT_EQ(Selected(), std::vector<PlotLabel*>{a});
    EXPECT_EQ(data().mouseState, kMouseIdle);
    EXPECT_TRUE(shapes.IsPointerShown());
  }
}

TEST_F(SelectionClicks, DraggingFromAnUnselectedLabelDrawsABandInsteadOfMoving) {
  ASSERT_TRUE(SelectionAddLabel(b));
  // From A's edge to (210, 210): the band (150, 175)-(210, 210) holds no
  // whole label, and the selection it replaces goes.
  Drag(150, 175, 210, 210);
  ExpectPoints(a, 50, 50, 100, 100);
  EXPECT_TRUE(Selected().empty());
  RubberBand& band = *window().rubberBand;
  EXPECT_EQ(band.finished, 1);
  int left, bottom, right, top;
  window().GetBandRect(&left, &bottom, &right, &top);
  EXPECT_EQ(left, 150);
  EXPECT_EQ(right, 210);
  EXPECT_EQ(bottom, 175);
  EXPECT_EQ(top, 210);
}

TEST_F(SelectionClicks, ABandSelectsWhatItHoldsAndAShiftBandAdds) {
  ASSERT_TRUE(SelectionAddLabel(a));
  // (290, 140)-(360, 210) holds B's box (300..350, 150..200), not A's.
  Drag(290, 140, 360, 210);
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{b});
  EXPECT_EQ(a->selected, 0u);
  Drag(140, 140, 210, 210, MK_SHIFT);
  EXPECT_EQ(Selected(), (std::vector<PlotLabel*>{a, b}));
}

TEST_F(SelectionClicks, APressInsideTheFinishedBandMovesTheSelectionAndTheBand) {
  Drag(290, 140, 360, 210);
  ASSERT_EQ(Selected(), std::vector<PlotLabel*>{b});
  // (325, 175) lies inside the band and 25 units from B's edges: no label.
  Drag(325, 175, 335, 165);
  ExpectPoints(b, 210, 40, 260, 90);  // moved by (10, -10)
  ExpectPoints(a, 50, 50, 100, 100);
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{b});
  int left, bottom, right, top;
  window().GetBandRect(&left, &bottom, &right, &top);
  EXPECT_EQ(left, 300);
  EXPECT_EQ(right, 370);
  EXPECT_EQ(bottom, 130);
  EXPECT_EQ(top, 200);
  EXPECT_EQ(window().rubberBand->finished, 1);
}

// A click that deselects everything (on nothing, inside the band without
// dragging, on an unselected label) also takes the finished band away, so
// that a later press where it was starts no band drag; so does freeing the
// outlines of the plot before its labels go (of another plot: the band stays).
TEST_F(SelectionClicks, DeselectingClicksAndClearingThePlotCancelTheBand) {
  const struct {
    const char* what;
    int x, y;
    bool selectsA;
  } clicks[] = {
      {"on nothing", 450, 300, false},
      {"inside the band", 325, 175, false},
      {"on the unselected A", 150, 175, true},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.what);
    Drag(290, 140, 360, 210);  // selects B, the band stays finished
    ASSERT_EQ(window().rubberBand->finished, 1);
    Click(c.x, c.y);
    EXPECT_EQ(window().rubberBand->finished, 0);
    EXPECT_EQ(window().rubberBand->shown, 0);
    EXPECT_EQ(Selected(), c.selectsA ? std::vector<PlotLabel*>{a} : std::vector<PlotLabel*>{});
    EXPECT_EQ(data().mouseState, kMouseIdle);
  }
  ExpectPoints(b, 200, 50, 250, 100);  // nothing moved
  Drag(290, 140, 360, 210);
  ASSERT_EQ(window().rubberBand->finished, 1);
  // Outlines of another plot's labels freed: the band on plot 0 stays.
  SelectionClearForPlot(1, -1);
  EXPECT_EQ(window().rubberBand->finished, 1);
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{b});
  SelectionClearForPlot(0, -1);
  EXPECT_TRUE(data().selectionList == nullptr);
  EXPECT_EQ(window().rubberBand->finished, 0);
}

TEST_F(LabelTools, APolylineGrowsBySegmentsAndMovesAsAWhole) {
  LabelToolStart(kToolPolyline);
  EXPECT_EQ(lw.w.host.statusText, "Place the cursor at the start of the poly-line.");
  Click(150, 150);
  EXPECT_EQ(lw.w.host.statusText, "Stretch each line as necessary.");
  td::MouseMove(hwnd(), WX(200), WY(200));
  td::RunUntilIdle();
  Click(200, 200);
  td::MouseMove(hwnd(), WX(250), WY(150));
  td::RunUntilIdle();
  Click(250, 150);
  EXPECT_EQ(g_labelTool.toolCode, kToolPolyline);  // goes on until ended
  EXPECT_EQ(window().ToolKeyDown(VK_ESCAPE), 1);
  EXPECT_EQ(g_labelTool.toolCode, kToolNone);
  EXPECT_EQ(g_labelTool.pendingLabel, nullptr);
  const std::vector<PlotLabel*> list = lw.List();
  ASSERT_EQ(list.size(), 2u);
  PlotLabel* newest = list[0];
  PlotLabel* oldest = list[1];
  for (PlotLabel* l : list) EXPECT_EQ(l->kind, kLabelPolyline);
  EXPECT_EQ(newest->groupId, oldest->groupId);
  ExpectPoints(oldest, 50, 50, 100, 100, "oldest");
  ExpectPoints(newest, 100, 100, 150, 50, "newest");
  // The run shows selected through its first record.
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{newest});
  EXPECT_EQ(oldest->selected, 0u);
  // A click on the oldest segment selects the run through the newest; a
  // drag by (10, 0) moves both segments.
  Click(450, 300);
  EXPECT_TRUE(Selected().empty());
  Click(175, 175);
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{newest});
  Drag(175, 175, 185, 175);
  ExpectPoints(oldest, 60, 50, 110, 100, "oldest moved");
  ExpectPoints(newest, 110, 100, 160, 50, "newest moved");
}

TEST_F(LabelTools, PastedLabelsFollowTheMouseUntilTheReleaseOrEscape) {
  for (const bool escape : {false, true}) {
    PlotLabel* pasted = lw.Add(kLabelLine, 50, 50, 100, 100);
    ASSERT_TRUE(SelectionAddLabel(pasted));
    EXPECT_EQ(LabelDragStart(200, 200), 0);
    EXPECT_EQ(g_labelTool.toolCode, kToolMovePasted);
    EXPECT_EQ(data().mouseState, kMouseDragging);
    td::MouseMove(hwnd(), WX(220), WY(210));
    td::RunUntilIdle();
    if (escape) {
      EXPECT_EQ(window().ToolKeyDown(VK_ESCAPE), 1);
      EXPECT_EQ(data().labels, nullptr);
      EXPECT_TRUE(Selected().empty());
    } else {
      Up(220, 210);
      ASSERT_EQ(lw.List(), std::vector<PlotLabel*>{pasted});
      ExpectPoints(pasted, 70, 60, 120, 110);  // moved by (20, 10)
      EXPECT_EQ(Selected(), std::vector<PlotLabel*>{pasted});
      LabelsDeleteSelected(0);
    }
    EXPECT_EQ(g_labelTool.toolCode, kToolNone);
    EXPECT_EQ(data().mouseState, kMouseIdle);
    EXPECT_TRUE(shapes.IsPointerShown());
  }
}

TEST_F(LabelTools, NoStorageEndsTheToolWithItsMessage) {
  // Allocations: the label record, then the copy of the text.
  const struct {
    int tool, allowed;
    const char* box;
  } cases[] = {
      {kToolLine, 0, "Kestrava|Out of memory; Unable to add label"},
      {kToolText, 1, "Kestrava|Out of memory; Unable to get string space"},
  };
  for (const auto& c : cases) {
    lw.w.host.boxes.clear();
    lw.w.host.dialogAnswers.push_back({1, "x"});
    PlotFailAllocationAfter(c.allowed);
    LabelToolStart(c.tool);
    PlotFailAllocationAfter(-1);
    lw.w.host.dialogAnswers.clear();
    EXPECT_EQ(g_labelTool.toolCode, kToolNone) << c.box;
    EXPECT_EQ(g_labelTool.pendingLabel, nullptr) << c.box;
    EXPECT_EQ(data().mouseState, kMouseIdle) << c.box;
    EXPECT_EQ(lw.w.host.boxes, std::vector<std::string>{c.box});
  }
}

TEST_F(LabelTools, ThePointMarkIsSelectedAtThePressAndPlacedByTheDrag) {
  LabelToolStart(kToolPointMark);
  EXPECT_EQ(lw.w.host.statusText, "");  // the point mark has no prompt
  ASSERT_NE(g_labelTool.pendingLabel, nullptr);
  // The mark starts at world (0, 0), device (100, 100); the press takes it
  // and the drag by (20, 10) places it at world (20, 10).
  Down(200, 200);
  EXPECT_EQ(g_labelTool.toolCode, kToolNone);
  EXPECT_EQ(g_labelTool.pendingLabel, nullptr);
  EXPECT_EQ(data().mouseState, kMouseDragging);
  ASSERT_EQ(lw.List().size(), 1u);
  PlotLabel* mark = data().labels;
  EXPECT_EQ(mark->kind, kLabelPointMark);
  EXPECT_EQ(mark->userLabel, 0u);
  Move(220, 210);
  Up(220, 210);
  EXPECT_DOUBLE_EQ(mark->x, 20);
  EXPECT_DOUBLE_EQ(mark->y, 10);
  EXPECT_EQ(Selected(), std::vector<PlotLabel*>{mark});
  EXPECT_EQ(data().mouseState, kMouseIdle);
  EXPECT_TRUE(shapes.IsPointerShown());
}

}  // namespace label_tools_test
}  // namespace
