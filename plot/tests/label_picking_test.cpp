// Picking labels by device distance and the rubber-band rectangle test.
// The fixture maps device = world + 100 with a character cell of 8 x 16,
// so the pick tolerance is 8 device units (16 for an ellipse) and only a
// distance below 9 picks. Distances are worked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "plot/model/label_picking.h"
#include "plot/model/label_tool_state.h"
#include "plot/tests/label_fixture.h"
#include "plot/window/label_selection.h"

namespace {
namespace label_picking_test {

using plottest::LabelWindow;

TEST(LabelPick, TheNewerOfTwoEquallyNearLabelsWins) {
  LabelWindow lw;
  PlotLabel* older = lw.Add(kLabelLine, 100, 100, 200, 100);  // device y 200
  PlotLabel* newer = lw.Add(kLabelLine, 100, 106, 200, 106);  // device y 206
  EXPECT_EQ(LabelHitTest(250, 203, -1), newer);               // 3 from both
  EXPECT_EQ(LabelHitTest(250, 202, -1), older);               // strictly nearer
  EXPECT_EQ(LabelHitTest(250, 203, 1), nullptr);              // another y axis only
}

TEST(LabelPick, TextsAreHitInsideTheirBoxOnly) {
  LabelWindow lw;
  // "abcdef" centred at device (300, 200): box 300 +- 3 * 8, 200 +- 8.
  PlotLabel* text = lw.AddText(200, 100, "abcdef");
  lw.Add(kLabelLine, 175, 109, 225, 109);  // a newer line 1 above the box top
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {
      {300, 200, true}, {276, 192, true}, {324, 208, true},  // inside, bounds included
      {325, 200, false}, {275, 200, false}, {300, 191, false},  // one unit outside
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    PlotLabel* found = LabelHitTest(k.x, k.y, -1);
    EXPECT_EQ(found == text, k.hit);
  }
  // Inside the text the distance is 0 though the line is 1 away.
  EXPECT_EQ(LabelHitTest(300, 208, -1), text);
}

TEST(LabelPick, NothingBeyondACharacterWidth) {
  LabelWindow lw;
  PlotLabel* line = lw.Add(kLabelLine, 100, 100, 200, 100);  // device (200, 200) .. (300, 200)
  PlotLabel* box = lw.Add(kLabelBox, 300, 150, 350, 200);    // device (400, 250) .. (450, 300)
  PlotLabel* mark = lw.AddPointMark(50, 250);                // device (150, 350), square +- 3
  struct Case {
    int x, y;
    PlotLabel* found;
  } cases[] = {
      {250, 208, line},    {250, 209, nullptr},  // above the line's middle
      {308, 200, line},    {309, 200, nullptr},  // beyond its end, along it
      {306, 206, line},    {307, 207, nullptr},  // off the end diagonally: trunc(sqrt(72)) = 8, sqrt(98) = 9
      {425, 275, nullptr},                       // a box's middle is 25 from its sides
      {404, 275, box},     {458, 275, box},     {459, 275, nullptr},
      {150, 350, mark},    {150, 361, mark},    {150, 362, nullptr},  // the square's top is 353
  };
  for (const Case& k : cases) EXPECT_EQ(LabelHitTest(k.x, k.y, -1), k.found) << k.x << "," << k.y;
}

// A point 2 units beside a short line is not on it: with each length
// truncated first (P (203, 202), ends (200, 200) and (210, 200): 3, 10 and
// 7, so cos = 30 / 30 = 1) the distance would be 0 and end the search at
// that newer line; with exact lengths it is trunc(2 - 4e-16) = 1, and the
// older line through P (distance 0) is the one picked.
TEST(LabelPick, ASegmentDistanceKeepsItsLengthsExact) {
  LabelWindow lw;
  PlotLabel* through = lw.Add(kLabelLine, 103, 95, 103, 110);  // device x 203, y 195 .. 210
  lw.Add(kLabelLine, 100, 100, 110, 100);                      // device (200, 200) .. (210, 200)
  EXPECT_EQ(LabelHitTest(203, 202, -1), through);
}

TEST(LabelPick, ALineOutsideThePlotIsNeverPicked) {
  LabelWindow lw;
  lw.Add(kLabelLine, -50, 100, -10, 100);  // left of the plot, device x 50 .. 90
  EXPECT_EQ(LabelHitTest(70, 200, -1), nullptr);
  EXPECT_EQ(LabelHitTest(100, 200, -1), nullptr);
}

TEST(LabelPick, CirclesAndEllipsesNearTheirOutline) {
  LabelWindow lw;
  PlotLabel* circle = lw.Add(kLabelCircle, 100, 100, 140, 140);  // centre (200, 200), radius 40
  PlotLabel* ellipse = lw.Add(kLabelEllipse, 300, 100, 360, 130);  // centre (400, 200), A 60, B 30
  struct Case {
    int x, y;
    PlotLabel* found;
  } cases[] = {
      {200, 200, nullptr}, {220, 200, nullptr},  // inside, far from the rim
      {240, 200, circle},  {248, 200, circle}, {249, 200, nullptr}, {200, 165, circle},
      {400, 200, nullptr},                        // the ellipse's centre
      // The ellipse's box test lets 16 units through, but only a distance
      // below 9 picks.
      {460, 200, ellipse}, {400, 230, ellipse}, {400, 238, ellipse}, {400, 239, nullptr}, {400, 245, nullptr},
  };
  for (const Case& k : cases) EXPECT_EQ(LabelHitTest(k.x, k.y, -1), k.found) << k.x << "," << k.y;
}

TEST(LabelPick, EditableLabelsAreTextsAndEllipses) {
  LabelWindow lw;
  PlotLabel* text = lw.AddText(200, 100, "abcdef");
  PlotLabel* found = nullptr;
  EXPECT_TRUE(LabelPickEditable(300, 200, &found));
  EXPECT_EQ(found, text);
  lw.Add(kLabelLine, 150, 90, 250, 90);  // device y 190, 2 below the text's box
  found = nullptr;
  EXPECT_FALSE(LabelPickEditable(300, 190, &found));
  EXPECT_EQ(found, nullptr);
}

TEST(LabelPick, AnUnknownKindIsReportedAndSkipped) {
  LabelWindow lw;
  PlotLabel* line = lw.Add(kLabelLine, 100, 100, 200, 100);
  lw.Add(9, 100, 100, 200, 100);
  EXPECT_EQ(LabelHitTest(250, 200, -1), line);
  ASSERT_EQ(lw.w.host.boxes.size(), 1u);
  EXPECT_EQ(lw.w.host.boxes[0], "Zovad|Unknown label type\n");
}

TEST(LabelPick, APolylineIsPickedByItsRunAndItsOutline) {
  LabelWindow lw;
  lw.Add(kLabelPolyline, 100, 100, 150, 150, 1);  // the oldest segment
  lw.Add(kLabelPolyline, 150, 150, 200, 100, 1);
  PlotLabel* first = lw.Add(kLabelPolyline, 200, 100, 250, 150, 1);
  ASSERT_TRUE(LabelPickAtPoint(225, 225, nullptr));  // on the oldest segment
  EXPECT_EQ(g_labelTool.pickLabel, first);
  EXPECT_EQ(g_labelTool.pickOutline, nullptr);
  ASSERT_TRUE(SelectionAddLabel(first));
  ASSERT_TRUE(LabelPickAtPoint(225, 225, nullptr));
  ASSERT_NE(g_labelTool.pickOutline, nullptr);
  EXPECT_EQ(g_labelTool.pickOutline->label, first);
  // Nothing under the point, but inside the band.
  const LabelRect band{500, 300, 400, 100};
  EXPECT_TRUE(LabelPickAtPoint(450, 100, &band));
  EXPECT_EQ(g_labelTool.pickLabel, nullptr);
  EXPECT_EQ(g_labelTool.pickInBand, 1);
  EXPECT_FALSE(LabelPickAtPoint(450, 99, &band));
  g_labelTool = LabelToolState();
}

TEST(LabelRectangle, APolylineInTheBandCountsOnce) {
  LabelWindow lw;
  PlotLabel* outside = lw.Add(kLabelLine, 0, 0, 400, 10);
  lw.Add(kLabelPolyline, 100, 100, 150, 150, 1);
  lw.Add(kLabelPolyline, 150, 150, 200, 100, 1);
  lw.Add(kLabelPolyline, 200, 100, 250, 150, 1);
  lw.AddText(200, 200, "abcd");                           // box 284 .. 316, 292 .. 308
  lw.Add(kLabelCircle, 300, 100, 320, 120);               // box 380 .. 420, 180 .. 220
  lw.Add(kLabelEllipse, 300, 200, 330, 210)->inclination = 90;  // turned: box 390 .. 410, 270 .. 330
  const LabelRect band{180, 170, 430, 340};
  int inside = 0, polylines = 0;
  std::vector<int> kinds;
  for (PlotLabel* l = lw.w.data.labels; l; l = l->next) {
    PlotLabel* at = l;
    if (LabelInsideRect(&at, band)) {
      ++inside;
      kinds.push_back(at->kind);
      if (at->kind == kLabelPolyline) ++polylines;
    }
    l = at;  // the walk continues after a polyline's run
  }
  EXPECT_EQ(polylines, 1);
  EXPECT_EQ(inside, 4);  // ellipse, circle, text, polyline; not the line
  (void)outside;
  // Bounds included; one unit less and the circle is out.
  PlotLabel* circle = lw.List()[1];
  EXPECT_TRUE(LabelInsideRect(&circle, LabelRect{380, 180, 420, 220}));
  EXPECT_FALSE(LabelInsideRect(&circle, LabelRect{381, 180, 420, 220}));
}

}  // namespace label_picking_test
}  // namespace
