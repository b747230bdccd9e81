// The rule-check shape: a new shape spans everything, each geometry setter
// needs its record and clears the other geometries, and the shape list's
// walk puts shapes in front and frees them all.
#include <gtest/gtest.h>

#include "board/model/check_shape.h"
#include "board/model/pad_shape.h"

namespace check_shape_test {

TEST(CheckShape, ANewShapeOverlapsEverything) {
  PCBCheckShape shape;
  EXPECT_EQ(shape.xMin, -1e6);
  EXPECT_EQ(shape.xMax, 1e6);
  EXPECT_EQ(shape.yMin, -1e6);
  EXPECT_EQ(shape.yMax, 1e6);
  EXPECT_EQ(shape.kind, 0);
  EXPECT_EQ(shape.active, 0);
  EXPECT_EQ(shape.clearance, 0.0);
  EXPECT_EQ(shape.segment, nullptr);
  EXPECT_EQ(shape.polygon, nullptr);
}

TEST(CheckShape, OneGeometryAtATime) {
  PCBCheckShape shape;
  shape.SetCircle(1, 2, 3);  // no circle record: nothing changes
  EXPECT_EQ(shape.circle, nullptr);
  shape.SetPolygon(nullptr);
  EXPECT_EQ(shape.polygon, nullptr);

  PCBCheckSegment segment;
  PCBCheckCircle circle;
  PCBPadShape pad;
  shape.segment = &segment;
  shape.SetSegment(1, 2, 3, 4, 0.5, 1);
  EXPECT_EQ(segment.x2, 3);
  EXPECT_EQ(segment.width, 0.5);
  EXPECT_EQ(segment.endStyle, 1);

  shape.SetPolygon(new PCBCheckPolygon{{0, 0}, {1, 0}, {1, 1}});
  ASSERT_NE(shape.polygon, nullptr);
  EXPECT_EQ(shape.segment, nullptr);
  shape.SetPolygon(nullptr);  // keeps what is there
  ASSERT_NE(shape.polygon, nullptr);
  EXPECT_EQ(shape.polygon->size(), 3u);

  shape.circle = &circle;
  shape.SetCircle(5, 6, 0.25);
  EXPECT_EQ(circle.radius, 0.25);
  EXPECT_EQ(shape.polygon, nullptr);  // freed

  shape.SetPad(&pad);
  EXPECT_EQ(shape.pad, &pad);
  EXPECT_EQ(shape.circle, nullptr);
  shape.SetPad(nullptr);
  EXPECT_EQ(shape.pad, &pad);
  shape.SetPolygon(new PCBCheckPolygon{{0, 0}});
  EXPECT_EQ(shape.pad, nullptr);
  // The destructor frees the last polygon (the sanitizers and valgrind runs
  // would see it otherwise).
}

TEST(CheckShapeList, FrontInsertionWalkAndDeleteAll) {
  CPtrDList list;
  CheckShapeIter shapes(&list);
  EXPECT_EQ(shapes.First(), nullptr);
  EXPECT_EQ(shapes.Count(), 0);
  auto* a = new PCBCheckShape;
  auto* b = new PCBCheckShape;
  shapes.InsertFront(a);
  shapes.InsertFront(b);
  EXPECT_EQ(shapes.Count(), 2);
  EXPECT_EQ(shapes.First(), b);
  EXPECT_EQ(shapes.Next(), a);
  EXPECT_EQ(shapes.Next(), nullptr);
  b->polygon = new PCBCheckPolygon{{1, 1}};
  shapes.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(shapes.First(), nullptr);
}

}  // namespace check_shape_test
