// The label list: y extents for automatic scaling, removing polylines,
// inclinations between world and device degrees, moves of a circle and the
// marked point. Numbers are worked by hand on the fixture's axes (device =
// world + 100 unless a case sets other axes).
#include <cstdio>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot/model/coordinates.h"
#include "plot/model/label_geometry.h"
#include "plot/model/label_mark.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "plot/render/label_drawing.h"
#include "plot/tests/label_fixture.h"
#include "plot/window/label_selection.h"

namespace {
namespace labels_test {

using plottest::LabelWindow;
using plottest::SetAxis;

TEST(LabelYRange, TextsWidenTheirSideByFivePercent) {
  LabelWindow lw;
  lw.Add(kLabelLine, 10, 2, 20, 4);
  lw.AddText(30, 12, "peak");
  double min = 1e30, max = -1e30;
  LabelsGetYRange(0, 0, &min, &max);
  EXPECT_EQ(min, 2);      // the line's low end, no margin: a line set it
  EXPECT_EQ(max, 12.5);   // 12 + (12 - 2) * 0.05

  // A text inside the caller's range changes nothing and adds no margin.
  min = 0, max = 20;
  LabelsGetYRange(0, 0, &min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 20);

  // Labels of another y axis do not count.
  min = 1e30, max = -1e30;
  LabelsGetYRange(0, 1, &min, &max);
  EXPECT_EQ(min, 1e30);
}

TEST(LabelYRange, CirclesAndEllipses) {
  LabelWindow lw;
  // Linear axis: an ellipse with semi-axes a = 30 (x), b = 5 (y) spans
  // y1 +- b unturned and y1 +- a turned by 90 degrees (e = |sin(phi)
  // cos(t) b + cos(phi) sin(t) a| with phi = atan2(cos(t) b, sin(t) a)).
  PlotLabel* e = lw.Add(kLabelEllipse, 100, 50, 130, 55);
  double min = 1e30, max = -1e30;
  LabelsGetYRange(0, 0, &min, &max);
  EXPECT_NEAR(min, 45, 1e-12);
  EXPECT_NEAR(max, 55, 1e-12);
  e->inclination = 90;
  min = 1e30, max = -1e30;
  LabelsGetYRange(0, 0, &min, &max);
  EXPECT_NEAR(min, 20, 1e-9);
  EXPECT_NEAR(max, 80, 1e-9);
  LabelListRemove(e, 0);

  // Logarithmic axis: centre 10, rim 100: r = 90, 10/90 .. 900.
  lw.y().logScale = 1;
  PlotLabel* c = lw.Add(kLabelCircle, 100, 10, 120, 100);
  min = 1e30, max = -1e30;
  LabelsGetYRange(0, 0, &min, &max);
  EXPECT_DOUBLE_EQ(min, 10.0 / 90.0);
  EXPECT_DOUBLE_EQ(max, 900);
  c->y2 = 10;  // rim at the centre: r = 0, the low end 1e-30
  min = 1e30, max = -1e30;
  LabelsGetYRange(0, 0, &min, &max);
  EXPECT_EQ(min, 1e-30);
}

TEST(LabelYRange, AnUnknownKindIsReportedAndSkipped) {
  LabelWindow lw;
  lw.Add(kLabelLine, 0, 3, 1, 4);
  lw.Add(9, 0, -50, 1, 50);
  double min = 1e30, max = -1e30;
  LabelsGetYRange(0, 0, &min, &max);
  EXPECT_EQ(min, 3);
  EXPECT_EQ(max, 4);
  ASSERT_EQ(lw.w.host.boxes.size(), 1u);
  EXPECT_EQ(lw.w.host.boxes[0], "Zovad|Unknown label type\n");
}

TEST(LabelDataSizeTest, TwelvePerPlotAndEachLabelByKind) {
  LabelWindow lw;
  // No labels: 0 even with a plot.
  EXPECT_EQ(LabelDataSize(), 0);
  // Two plots and one text "abc": 2 x 12 + 3 + 29 = 56.
  lw.w.data.plotCount = 2;
  lw.AddText(30, 12, "abc");
  EXPECT_EQ(LabelDataSize(), 56);
  // + polyline 44, ellipse 48, line 40, arrow 40: 56 + 172 = 228.
  lw.Add(kLabelPolyline, 0, 0, 1, 1, 1);
  lw.Add(kLabelEllipse, 0, 0, 1, 1);
  lw.Add(kLabelLine, 0, 0, 1, 1);
  lw.Add(kLabelArrow, 0, 0, 1, 1);
  EXPECT_EQ(LabelDataSize(), 228);
  // A kind without a record form is reported once and counts 8.
  lw.Add(9, 0, 0, 1, 1);
  EXPECT_EQ(LabelDataSize(), 236);
  lw.w.data.plotCount = 1;
  ASSERT_EQ(lw.w.host.boxes.size(), 1u);
  EXPECT_EQ(lw.w.host.boxes[0], "Zovad|Unknown label type\n");
}

TEST(LabelList, RemovingAPolylineSegmentRemovesItsWholeRun) {
  LabelWindow lw;
  PlotLabel* older = lw.Add(kLabelPolyline, 0, 0, 1, 1, 1);  // another polyline
  lw.Add(kLabelLine, 5, 5, 6, 6);
  PlotLabel* s1 = lw.Add(kLabelPolyline, 10, 10, 20, 20, 2);  // drawn first
  lw.Add(kLabelPolyline, 20, 20, 30, 10, 2);
  PlotLabel* s3 = lw.Add(kLabelPolyline, 30, 10, 40, 20, 2);  // newest: the run's first record
  EXPECT_EQ(PolylineNextGroupId(), 3);
  EXPECT_EQ(PolylineRunFirst(s1), s3);
  LabelListRemove(s1, 0);  // by the oldest segment
  ASSERT_EQ(lw.List().size(), 2u);
  EXPECT_EQ(lw.List()[0]->kind, kLabelLine);
  EXPECT_EQ(lw.List()[1], older);
  EXPECT_EQ(PolylineNextGroupId(), 2);
}

TEST(LabelList, DeletingTheSelectionTakesEverySegmentOfASelectedPolyline) {
  LabelWindow lw;
  PlotLabel* kept = lw.Add(kLabelLine, 5, 5, 6, 6);
  lw.Add(kLabelPolyline, 10, 10, 20, 20, 1);
  lw.Add(kLabelPolyline, 20, 20, 30, 10, 1);
  PlotLabel* first = lw.Add(kLabelPolyline, 30, 10, 40, 20, 1);
  PlotLabel* text = lw.AddText(50, 50, "gone");
  ASSERT_TRUE(SelectionAddLabel(text));
  ASSERT_TRUE(SelectionAddLabel(first));  // only the run's first record is flagged
  EXPECT_EQ(LabelCount(0, -1), 5);
  LabelsDeleteSelected(1);
  ASSERT_EQ(lw.List().size(), 1u);
  EXPECT_EQ(lw.List()[0], kept);
  EXPECT_EQ(lw.w.data.selectionList, nullptr);
}

TEST(LabelList, PlotsInsertedAndDeleted) {
  LabelWindow lw;
  lw.w.data.plotCount = 3;
  PlotLabel* a = lw.AddText(1, 1, "a");
  PlotLabel* b = lw.AddText(1, 1, "b");
  PlotLabel* c = lw.AddText(1, 1, "c");
  a->plot = 0, b->plot = 1, c->plot = 2;
  LabelsInsertPlot(1, -1);
  EXPECT_EQ(a->plot, 0);
  EXPECT_EQ(b->plot, 2);
  EXPECT_EQ(c->plot, 3);
  LabelsInsertPlot(3, -1);  // not below plotCount: nothing
  EXPECT_EQ(c->plot, 3);
  LabelsDeletePlot(2, -1, 1);  // b goes, c moves down
  ASSERT_EQ(lw.List().size(), 2u);
  EXPECT_EQ(c->plot, 2);
  EXPECT_EQ(LabelCount(0, -1), 1);
  lw.w.data.title = PlotStrDup("title");
  LabelsDeletePlot(-1, -1, 0);
  EXPECT_TRUE(lw.List().empty());
  EXPECT_EQ(lw.w.data.title, nullptr);
}

TEST(LabelList, NoStorageForARecordOrAText) {
  LabelWindow lw;
  PlotFailAllocationAfter(0);
  EXPECT_EQ(lw.AddText(1, 1, "x"), nullptr);  // the text copy fails
  PlotFailAllocationAfter(1);
  EXPECT_EQ(lw.AddText(1, 1, "x"), nullptr);  // the record fails
  PlotFailAllocationAfter(-1);
  EXPECT_TRUE(lw.List().empty());
  ASSERT_EQ(lw.w.host.boxes.size(), 2u);
  EXPECT_EQ(lw.w.host.boxes[0], "Kestrava|Out of memory; Unable to get string space");
  EXPECT_EQ(lw.w.host.boxes[1], "Kestrava|Out of memory; Unable to add label");
}

TEST(LabelInclination, NinetyAndZeroAreNeverConverted) {
  LabelWindow lw;
  // x: 10 world units over 100 device units, y: 1 over 100; resolution 2:1.
  SetAxis(lw.x(), 0, 10, 100, 200);
  SetAxis(lw.y(), 0, 1, 100, 200);
  lw.w.data.device->yPixelsPerInch = 192;
  for (double a : {0.0, 90.0}) {
    EXPECT_EQ(LabelAngleToScreen(a, 0), a);
    EXPECT_EQ(LabelAngleFromScreen(a, 0, 0), a);
  }
  // 45 world degrees: device direction (10 cos 45, 100 sin 45), atan(10).
  EXPECT_NEAR(LabelAngleToScreen(45, 0), std::atan(10.0) * 180 / M_PI, 1e-6);
  // 45 degrees on paper: the device direction atan2(2 sin 45, cos 45) =
  // atan(2), in world terms atan(2 * 10 / 100) = atan(0.2).
  EXPECT_NEAR(LabelAngleFromScreen(45, 0, 0), std::atan(0.2) * 180 / M_PI, 1e-6);
}

TEST(LabelMove, ACircleKeepsItsDeviceRadiusAndAPasteLiesOnTheDiagonal) {
  LabelWindow lw;
  // Zoomed x axis: 2 device units per world unit, so a world offset is not
  // the device offset.
  SetAxis(lw.x(), 0, 250, 100, 600);
  PlotLabel* c = lw.Add(kLabelCircle, 100, 100, 110, 130);  // device (300, 200), rim (320, 230)
  LabelDeviceDraw draw;
  void* data;
  int x1, y1, x2, y2;
  LabelComputeGeometry(c, &draw, &data, &x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 300);
  EXPECT_EQ(y1, 200);
  EXPECT_EQ(x2, 320);  // the rim onto the horizontal: radius 20, the smaller offset
  EXPECT_EQ(y2, 200);
  LabelMoveByDevice(c, 57, 33, 50, 50, x1, y1, x2, y2);  // by (7, -17)
  EXPECT_EQ(AxisWorldToDeviceInt(lw.x(), c->x1, 0), 307);
  EXPECT_EQ(AxisWorldToDeviceInt(lw.y(), c->y1, 0), 183);
  EXPECT_EQ(AxisWorldToDeviceInt(lw.x(), c->x2, 0), 327);  // offsets (20, 30) kept
  EXPECT_EQ(AxisWorldToDeviceInt(lw.y(), c->y2, 0), 213);

  // A pasted circle (moved from 0, 0 to 0, 0): the rim on the diagonal at
  // the outline's radius, which the drawing reads back as that radius.
  LabelComputeGeometry(c, &draw, &data, &x1, &y1, &x2, &y2);
  LabelMoveByDevice(c, 0, 0, 0, 0, x1, y1, x2, y2);
  EXPECT_EQ(AxisWorldToDeviceInt(lw.x(), c->x2, 0) - AxisWorldToDeviceInt(lw.x(), c->x1, 0), 20);
  EXPECT_EQ(AxisWorldToDeviceInt(lw.y(), c->y2, 0) - AxisWorldToDeviceInt(lw.y(), c->y1, 0), 20);
}

TEST(LabelMove, OtherKinds) {
  LabelWindow lw;
  PlotLabel* text = lw.AddText(50, 60, "t");
  PlotLabel* leader = lw.Add(kLabelCursorPoint, 10, 20, 30, 40);
  PlotLabel* mark = lw.AddPointMark(100, 100);
  lw.Add(kLabelPolyline, 0, 0, 10, 10, 1);
  PlotLabel* poly = lw.Add(kLabelPolyline, 10, 10, 20, 0, 1);
  struct Case {
    PlotLabel* label;
  } cases[] = {{text}, {leader}, {mark}, {poly}};
  for (const Case& k : cases) {
    LabelDeviceDraw draw;
    void* data;
    int x1, y1, x2, y2;
    LabelComputeGeometry(k.label, &draw, &data, &x1, &y1, &x2, &y2);
    LabelMoveByDevice(k.label, 15, 25, 10, 20, x1, y1, x2, y2);  // by (5, 5)
  }
  EXPECT_EQ(text->x, 55);
  EXPECT_EQ(text->y, 65);
  EXPECT_EQ(leader->x1, 10);  // the marked point stays
  EXPECT_EQ(leader->y1, 20);
  EXPECT_EQ(leader->x2, 35);
  EXPECT_EQ(leader->y2, 45);
  EXPECT_EQ(mark->x, 105);
  EXPECT_EQ(mark->y, 105);
  // Both segments of the run moved.
  EXPECT_EQ(poly->x1, 15);
  EXPECT_EQ(poly->next->x1, 5);
  EXPECT_EQ(poly->next->y2, 15);
}

// The marked point's text: 2 character heights beside the point, above and
// to the right except where that reaches over the top (top - 3 h) or the
// right edge (right - 2 h) of the plot. h = 16; top 400, right 600.
TEST(LabelMark, TheTextStandsAboveAndRightExceptNearTheTopRightCorner) {
  struct Case {
    double x, y;    // world = device - 100
    int textX, textY;  // device centre of the text
  } cases[] = {
      {200, 100, 332, 232},  // middle: above right
      {200, 260, 332, 328},  // py 360 >= 400 - 48: below
      {480, 100, 548, 232},  // px 580 >= 600 - 32: left
      {480, 260, 548, 328},  // top right corner: below left
      {10, 10, 142, 142},    // bottom left corner: above right
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    LabelWindow lw;
    ASSERT_EQ(LabelMarkPoint(k.x, k.y, 0, 4, nullptr, 1), 1);
    auto list = lw.List();
    ASSERT_EQ(list.size(), 2u);
    const PlotLabel& leader = *list[0];
    const PlotLabel& text = *list[1];
    ASSERT_EQ(text.kind, kLabelText);
    ASSERT_EQ(leader.kind, kLabelCursorPoint);
    EXPECT_EQ(AxisWorldToDeviceInt(lw.x(), text.x, 0), k.textX);
    EXPECT_EQ(AxisWorldToDeviceInt(lw.y(), text.y, 0), k.textY);
    // The leader from the point stops half a character height short.
    const int dy = k.textY > k.y + 100 ? 1 : -1;
    EXPECT_EQ(leader.x1, k.x);
    EXPECT_EQ(leader.y1, k.y);
    EXPECT_EQ(leader.x2, text.x);
    EXPECT_EQ(AxisWorldToDeviceInt(lw.y(), leader.y2, 0), k.textY - 8 * dy);
    // Four digits as the cursor read-out writes them: every value here is
    // between 9.5 and 1000, so two decimals.
    char expected[64];
    std::snprintf(expected, sizeof expected, "(%.2f,%.2f)", k.x, k.y);
    EXPECT_EQ(std::string(text.text), expected);
    EXPECT_EQ(lw.w.data.labelPlot, 0);
  }
}

TEST(LabelMark, AGivenTextIsUsedAndNotDrawn) {
  LabelWindow lw;
  auto& rec = lw.w.Record();
  ASSERT_EQ(LabelMarkPoint(200, 100, 0, 4, "max", 0), 1);
  EXPECT_EQ(std::string(lw.List()[1]->text), "max");
  EXPECT_EQ(lw.List()[1]->userLabel, 0u);
  EXPECT_TRUE(rec.lines.empty());
  EXPECT_TRUE(rec.points.empty());
}

}  // namespace labels_test
}  // namespace
