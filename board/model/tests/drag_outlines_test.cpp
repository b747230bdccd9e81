// The rubber-band shapes: the three-point arc's circle against centres
// Python works out independently (circumcentre_reference.py), collinear
// points drawn as a line, the rubber trace's direction and bend decisions
// with their paths worked by hand, the crosshair's gap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/drag_outlines.h"
#include "board/model/pcb_item_list.h"
#include "board/model/vertex_list.h"
#include "board/model/tests/support/board_seams.h"
#include "platform/testing/testdir.h"

namespace drag_outlines_test {

struct Fit {
  double x, y, r;
};

TEST(RubberArc3, CircumcentresOfRandomTriplesAgreeWithPython) {
  std::mt19937 random(20261231);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
  kstv::testing::TestDir t;
  std::ostringstream cases;
  cases.precision(17);
  std::map<int, Fit> ours;
  std::map<int, std::vector<double>> points;
  for (int n = 0; n < 1000; ++n) {
    PCBPoint a{coordinate(random), coordinate(random)};
    PCBPoint b{coordinate(random), coordinate(random)};
    PCBPoint c{coordinate(random), coordinate(random)};
    PCBRubberArc3 arc(a, b);
    arc.c = c;
    arc.FitCircle(100.0);
    ASSERT_GT(arc.radius, 0.0) << n;
    ours[n] = Fit{arc.centre.x, arc.centre.y, arc.radius};
    points[n] = {a.x, a.y, b.x, b.y, c.x, c.y};
    cases << n << ' ' << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << ' ' << c.x << ' ' << c.y << '\n';
  }
  t.write("work/cases.txt", cases.str());
  std::string out;
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/circumcentre_reference.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/cases.txt")}, &out, true), 0) << out;
  std::istringstream answers(out);
  int n = 0, seen = 0;
  double x = 0, y = 0, r = 0;
  while (answers >> n >> x >> y >> r) {
    ++seen;
    const Fit& fit = ours.at(n);
    // Nearly collinear triples have far centres: compare relative to the
    // radius.
    const double scale = std::max(1.0, r);
    EXPECT_NEAR(fit.x, x, 1e-9 * scale) << n;
    EXPECT_NEAR(fit.y, y, 1e-9 * scale) << n;
    EXPECT_NEAR(fit.r, r, 1e-9 * scale) << n;
  }
  EXPECT_EQ(seen, 1000);
}

TEST(RubberArc3, TheArcPassesTheThirdPointAndCollinearPointsDrawALine) {
  RecordingCanvas canvas;
  canvas.scale = 100.0;
  // A(1, 0), B(0, 1) on the unit circle; C(-1, 0) lies on the long way
  // round, so the arc runs from B (90) to A (0) counter-clockwise.
  PCBRubberArc3 arc(PCBPoint{1, 0}, PCBPoint{0, 1});
  canvas.snappedCursor = PCBPoint{-1, 0};
  arc.FollowCursor(&canvas);
  EXPECT_NEAR(arc.centre.x, 0, 1e-12);
  EXPECT_NEAR(arc.centre.y, 0, 1e-12);
  EXPECT_NEAR(arc.radius, 1, 1e-12);
  EXPECT_NEAR(arc.startAngle, 90, 1e-6);
  EXPECT_NEAR(arc.endAngle, 0, 1e-6);
  // C(0.8, 0.6) lies between 0 and 90: the short way.
  canvas.snappedCursor = PCBPoint{0.8, 0.6};
  arc.FollowCursor(&canvas);
  EXPECT_NEAR(arc.startAngle, 0, 1e-6);
  EXPECT_NEAR(arc.endAngle, 90, 1e-6);
  canvas.log.clear();
  arc.Draw(&canvas, nullptr);
  ASSERT_EQ(canvas.log.size(), 1u);
  EXPECT_EQ(canvas.log[0].rfind("arc ", 0), 0u) << canvas.log[0];

  // Collinear: the midpoint of A and B, radius 0, and the line A-B drawn.
  PCBRubberArc3 straight(PCBPoint{0, 0}, PCBPoint{1, 1});
  canvas.snappedCursor = PCBPoint{3, 3};
  straight.FollowCursor(&canvas);
  EXPECT_DOUBLE_EQ(straight.radius, 0);
  EXPECT_DOUBLE_EQ(straight.centre.x, 0.5);
  straight.Draw(&canvas, nullptr);
  EXPECT_EQ(canvas.log.back(), "line 0 0 1 1");
  // Level A and B with C within half a pixel of their line.
  PCBRubberArc3 level(PCBPoint{0, 0}, PCBPoint{1, 0});
  canvas.snappedCursor = PCBPoint{2, 0.004};
  level.FollowCursor(&canvas);
  EXPECT_DOUBLE_EQ(level.radius, 0);
}

TEST(RubberTrace, OrthoFortyFiveBendsAndKeepsItsDirectionNearTheStart) {
  RecordingCanvas canvas;
  PCBRubberTrace trace(PCBPoint{0, 0}, 0.01, 0);
  trace.angleMode = PCBRubberTrace::kOrtho45;
  trace.pinThreshold = -0.5;  // its absolute value counts
  canvas.cursor = canvas.snappedCursor = PCBPoint{10, 1};
  trace.FollowCursor(&canvas);
  // Ratio 0.1 is not above 0.2679: the diagonal comes last.
  EXPECT_EQ(trace.direction, PCBRubberTrace::kHorizontalFirst);
  EXPECT_EQ(trace.bendStyle, PCBRubberTrace::kDiagonalLast);
  std::vector<PCBPoint> path = trace.Path();
  ASSERT_EQ(path.size(), 3u);
  EXPECT_DOUBLE_EQ(path[1].x, 9);
  EXPECT_DOUBLE_EQ(path[1].y, 0);
  EXPECT_DOUBLE_EQ(path[2].x, 10);
  EXPECT_DOUBLE_EQ(path[2].y, 1);

  // Away from the start the direction is decided once; it holds until the
  // cursor comes back within the threshold.
  canvas.cursor = canvas.snappedCursor = PCBPoint{1, 10};
  trace.FollowCursor(&canvas);
  EXPECT_EQ(trace.direction, PCBRubberTrace::kHorizontalFirst);
  canvas.cursor = canvas.snappedCursor = PCBPoint{0.2, 0.3};
  trace.FollowCursor(&canvas);
  EXPECT_EQ(trace.rearm, 1);
  canvas.cursor = canvas.snappedCursor = PCBPoint{1, 10};
  trace.FollowCursor(&canvas);
  EXPECT_EQ(trace.direction, PCBRubberTrace::kVerticalFirst);
  EXPECT_EQ(trace.bendStyle, PCBRubberTrace::kDiagonalLast);  // ratio 10
  // Ratio 1: the diagonal first, from the start.
  canvas.cursor = canvas.snappedCursor = PCBPoint{0, 0};
  trace.FollowCursor(&canvas);
  canvas.cursor = canvas.snappedCursor = PCBPoint{4, 2};
  trace.FollowCursor(&canvas);
  EXPECT_EQ(trace.bendStyle, PCBRubberTrace::kDiagonalFirst);
  path = trace.Path();
  EXPECT_DOUBLE_EQ(path[1].x, 2);
  EXPECT_DOUBLE_EQ(path[1].y, 2);

  // Any angle: one direct segment.
  trace.angleMode = PCBRubberTrace::kAnyAngle;
  trace.FollowCursor(&canvas);
  EXPECT_EQ(trace.Path().size(), 2u);
  // Orthogonal: no bend, the corner at (C.x, P.y) or (P.x, C.y).
  trace.angleMode = PCBRubberTrace::kOrthogonal;
  trace.rearm = 1;
  trace.FollowCursor(&canvas);
  path = trace.Path();
  ASSERT_EQ(path.size(), 3u);
  EXPECT_DOUBLE_EQ(path[1].x, 4);
  EXPECT_DOUBLE_EQ(path[1].y, 0);
}

TEST(RubberShapes, CircleRectangleAndCrosshair) {
  RecordingCanvas canvas;
  canvas.snapStep = 0.05;
  canvas.snappedCursor = PCBPoint{1, 2};
  canvas.cursor = PCBPoint{1.01, 2.02};
  PCBCrosshair cross(&canvas, 1);
  cross.Draw(&canvas, nullptr);
  std::vector<std::string> lines;
  for (const std::string& entry : canvas.log)
    if (entry.rfind("line", 0) == 0) lines.push_back(entry);
  const std::vector<std::string> arms = {"line 1.05 2 73 2", "line 0.95 2 -71 2", "line 1 2.05 1 74",
                                         "line 1 1.95 1 -70"};
  EXPECT_EQ(lines, arms);

  canvas.log.clear();
  PCBRubberCircle circle(PCBPoint{1, 2});
  circle.Draw(&canvas, nullptr);  // radius 0: nothing
  EXPECT_TRUE(canvas.log.empty());
  canvas.snappedCursor = PCBPoint{4, 6};
  circle.FollowCursor(&canvas);
  circle.Draw(&canvas, nullptr);
  EXPECT_EQ(canvas.log.back(), "arc 1 2 5 0 0");

  canvas.log.clear();
  PCBRubberRect rect(PCBPoint{0, 0}, 0);
  rect.FollowCursor(&canvas);  // the exact cursor
  rect.Draw(&canvas, nullptr);
  const std::vector<std::string> sides = {"line 0 0 1.01 0", "line 1.01 0 1.01 2.02", "line 1.01 2.02 0 2.02",
                                          "line 0 2.02 0 0"};
  EXPECT_EQ(canvas.log, sides);
}

// The item slot answers the outline's own shown state: its field, or bit
// 0x8000 of a drag outline's flag word.
TEST(RubberShapes, TheItemsShownAnswerIsTheOutlinesOwn) {
  PCBRubberLine line(PCBPoint{0.0, 0.0});
  PCBDragLine drag(PCBPoint{0.0, 0.0}, PCBPoint{1.0, 0.0}, nullptr);
  for (PCBOutlineItem* outline : {static_cast<PCBOutlineItem*>(&line), static_cast<PCBOutlineItem*>(&drag)}) {
    PCBItem* item = outline;
    EXPECT_EQ(item->IsShown(), 0);
    outline->SetShown();
    EXPECT_EQ(item->IsShown(), 1);
    outline->ClearShown();
    EXPECT_EQ(item->IsShown(), 0);
  }
  drag.flags = 0x8000;
  EXPECT_EQ(static_cast<PCBItem*>(&drag)->IsShown(), 1);
  EXPECT_EQ(line.shown, 0);
}


// The outline of a polygon being entered, drawn on a canvas of 100 pixels
// per inch; the strokes are worked by hand from the vertices (0, 0), (1, 0),
// (1, 2), (0, 2) taken in order: each to the next, and the closing edge only
// from three vertices on; a lone vertex is a cross of 5 pixels (0.05 inch)
// either side.
TEST(OutlineLines, EachEdgeOnceAndALoneVertexAsACross) {
  const PCBPoint corners[] = {{0, 0}, {1, 0}, {1, 2}, {0, 2}};
  struct Case {
    int vertices;
    int made;
    std::vector<std::string> strokes;
  } cases[] = {
      {0, 0, {}},
      {1, 1, {"line -0.05 0 0.05 0", "line 0 -0.05 0 0.05"}},
      {2, 1, {"line 0 0 1 0"}},
      {3, 3, {"line 0 0 1 0", "line 1 0 1 2", "line 1 2 0 0"}},
      {4, 4, {"line 0 0 1 0", "line 1 0 1 2", "line 1 2 0 2", "line 0 2 0 0"}},
  };
  for (const Case& c : cases) {
    PCBVertexList vertices;
    for (int i = 0; i < c.vertices; ++i) ASSERT_EQ(vertices.AddUnique(new PCBPoint(corners[i])), 0);
    PCBItemList list;
    EXPECT_EQ(vertices.MakeOutlineLines(&list), c.made) << c.vertices;
    EXPECT_EQ(list.GetCount(), c.made) << c.vertices;
    RecordingCanvas canvas;
    canvas.scale = 100.0;
    for (CPtrDListNode* n = list.GetHead(); n != nullptr; n = n->next) {
      auto* item = static_cast<PCBItem*>(n->data);
      item->Draw(&canvas, nullptr);
      delete item;
    }
    EXPECT_EQ(canvas.log, c.strokes) << c.vertices;
  }
  PCBVertexList one;
  one.AddUnique(new PCBPoint{0, 0});
  EXPECT_EQ(one.MakeOutlineLines(nullptr), 0);
  // Drawn without a canvas of its own, the cross goes to the board's.
  BoardSeams seams;
  seams.canvas.scale = 100.0;
  PCBPointMarker marker(PCBPoint{1, 2});
  EXPECT_EQ(marker.Draw(nullptr, nullptr), 2);
  EXPECT_EQ(seams.canvas.log, (std::vector<std::string>{"line 0.95 2 1.05 2", "line 1 1.95 1 2.05"}));
}

}  // namespace drag_outlines_test
