// Hits, handles, turns, flips and fit tests of the graphic items. Every
// expected value is worked out by hand from the items' rules (noted beside
// the cases where it is not plain).
#include <gtest/gtest.h>

#include <memory>

#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"

namespace {
namespace graphic_item_geometry_test {

// An item with nothing but the base's answers.
class BareItem : public CGraphicItem {
 public:
  BareItem() : CGraphicItem(DE_SYMBOLS) {}
  CSchPoint* GetPosition() override { return &m_at; }
  void SetPosition(const CSchPoint& p) override { m_at = p; }
  char GetKindLetter() override { return 'x'; }
  CSchPoint m_at;
};

void FillOn(CGraphicItem& item) {
  CDisplayAttrs attrs;
  attrs.m_fill = 1;
  item.ApplyDisplayAttrs(attrs, kAttrFill, 0);
}

TEST(GraphicItemGeometry, BaseItemAnswersNeutrally) {
  BareItem item;
  CHitInfo hit;
  EXPECT_EQ(item.Distance(CSchPoint(1, 1), nullptr, nullptr, 0, 0), 2147483647);
  EXPECT_EQ(item.HitTest(CSchPoint(0, 0), 100, &hit), 0);
  CSchPoint* points = nullptr;
  int* codes = nullptr;
  EXPECT_EQ(item.GetHandles(&points, &codes), 0);
  EXPECT_EQ(points, nullptr);
  EXPECT_EQ(item.IsVisibleIn(nullptr, nullptr), 1);
  EXPECT_EQ(item.GetTextProps(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(item.PickHandle(CSchPoint(0, 0), 5), 0);
  EXPECT_EQ(item.GetDisplayElement(), DE_SYMBOLS);
  // A fresh hit record: three zeros, then the largest int32 four times.
  EXPECT_EQ(hit.callerData[0] | hit.callerData[1] | hit.callerData[2], 0);
  EXPECT_EQ(hit.hitDistance, 2147483647);
  EXPECT_EQ(hit.outlineDistance, 2147483647);
}

TEST(GraphicItemGeometry, CompareHitsByHitThenOutlineThenCentre) {
  BareItem item;
  auto rec = [](int hitD, int outline, int centre) {
    CHitInfo h;
    h.hitDistance = hitD;
    h.outlineDistance = outline;
    h.centreDistance = centre;
    h.edgeDistance = 99;  // never consulted
    return h;
  };
  struct Case {
    CHitInfo a, b;
    int order;
  } cases[] = {
      {rec(1, 9, 9), rec(2, 0, 0), -1}, {rec(3, 0, 0), rec(2, 9, 9), 1},  {rec(2, 1, 9), rec(2, 2, 0), -1},
      {rec(2, 3, 0), rec(2, 2, 9), 1},  {rec(2, 2, 1), rec(2, 2, 5), -1}, {rec(2, 2, 6), rec(2, 2, 5), 1},
      {rec(2, 2, 5), rec(2, 2, 5), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(item.CompareHits(c.a, c.b), c.order);
}

TEST(GraphicItemGeometry, BoxHitsFilledInsideUnfilledInAStrictBand) {
  CBoxItem box(100, 100, 0, 0, DE_SYMBOLS);  // corners in any order
  struct Case {
    CSchPoint p;
    int hits, distance;
  } cases[] = {
      {{4, 50}, 1, 4},    {{5, 50}, 0, 0},  {{104, 50}, 1, 4}, {{50, -4}, 1, 4}, {{50, 103}, 1, 3},
      {{-4, -4}, 1, 4},   {{-5, -4}, 0, 0}, {{50, 50}, 0, 0},  {{2, 104}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.x * 1000 + c.p.y);
    CHitInfo hit;
    EXPECT_EQ(box.HitTest(c.p, 5, &hit), c.hits);
    if (c.hits) {
      EXPECT_EQ(hit.hitDistance, c.distance);
      EXPECT_EQ(hit.outlineDistance, box.Distance(c.p, nullptr, nullptr, 0, 0));
    }
  }
  FillOn(box);
  CHitInfo hit;
  EXPECT_EQ(box.HitTest(CSchPoint(50, 50), 5, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 0);
  EXPECT_EQ(hit.outlineDistance, 2147483647);  // the other distances stay reset
}

TEST(GraphicItemGeometry, BoxTurnsFourTimesAboutItsCornerBackToItsStart) {
  // w = 30, h = 10; each turn takes the corners its new orientation gives.
  CBoxItem box(10, 20, 40, 30, DE_SYMBOLS);
  const struct {
    CSchPoint c1, c2;
    int orientation;
  } steps[] = {{{10, -10}, {20, 20}, 900}, {{-20, 10}, {10, 20}, 1800}, {{0, 20}, {10, 50}, 2700},
               {{10, 20}, {40, 30}, 0}};
  for (const auto& s : steps) {
    EXPECT_EQ(box.Rotate(*box.GetPosition(), nullptr), 0);
    EXPECT_EQ(box.GetCorner1(), s.c1);
    EXPECT_EQ(box.GetCorner2(), s.c2);
    EXPECT_EQ(box.GetOrientation(), s.orientation);
  }
  // About another centre both corners turn: (x, y) -> (y, -x) about (0, 0).
  box.Rotate(CSchPoint(0, 0), nullptr);
  EXPECT_EQ(box.GetCorner1(), CSchPoint(20, -10));
  EXPECT_EQ(box.GetCorner2(), CSchPoint(30, -40));
}

TEST(GraphicItemGeometry, RefusedFlipLeavesTheBoxAsItWas) {
  CBoxItem box(10, 0, 30, 10, DE_SYMBOLS);
  // Mirrored about x = 0 the box would lie at -30..-10, below the minimum 0.
  EXPECT_EQ(box.Flip(CSchPoint(0, 0), nullptr), 1);
  EXPECT_EQ(box.GetCorner1(), CSchPoint(10, 0));
  EXPECT_EQ(box.GetOrientation(), 0);
  EXPECT_EQ(box.Rotate(CSchPoint(0, 0), nullptr), 0);
  EXPECT_EQ(box.GetOrientation(), 900);
  // An accepted flip about x = 100.
  CBoxItem other(10, 0, 30, 10, DE_SYMBOLS);
  EXPECT_EQ(other.Flip(CSchPoint(100, 0), nullptr), 0);
  EXPECT_EQ(other.GetNormalizedRect(), CSchRect(170, 0, 190, 10));
  EXPECT_EQ(other.GetOrientation(), 1800);
  // About its own corner at orientation 0 -> 1800: second x = X1, first x =
  // X1 - w.
  CBoxItem own(50, 0, 70, 10, DE_SYMBOLS);
  EXPECT_EQ(own.Flip(CSchPoint(50, 0), nullptr), 0);
  EXPECT_EQ(own.GetCorner1(), CSchPoint(30, 0));
  EXPECT_EQ(own.GetCorner2(), CSchPoint(50, 10));
}

TEST(GraphicItemGeometry, FitsAfterRotateLooksAtTheTurnedBounds) {
  CBoxItem box(0, 0, 10, 10, DE_SYMBOLS);
  // About (0, 0) the corner (10, 10) goes to (10, -10).
  const CSchPoint origin(0, 0), right(10, 0);
  EXPECT_EQ(box.FitsAfterRotate(&origin, nullptr, nullptr), 0);
  // About (10, 0): (0, 0) -> (10, 10), (10, 10) -> (20, 0).
  EXPECT_EQ(box.FitsAfterRotate(&right, nullptr, nullptr), 1);
  const CSchPoint minimum(15, 0);
  EXPECT_EQ(box.FitsAfterRotate(&right, nullptr, &minimum), 0);
  // Mirrored about x = 10 the box lies at 10..20.
  EXPECT_EQ(box.FitsAfterFlip(&right, nullptr, nullptr), 1);
  EXPECT_EQ(box.GetCorner2(), CSchPoint(10, 10));
}

TEST(GraphicItemGeometry, BoxHandlesAndCornerDrag) {
  CBoxItem box(50, 40, 10, 20, DE_SYMBOLS);
  CSchPoint* points = nullptr;
  int* codes = nullptr;
  ASSERT_EQ(box.GetHandles(&points, &codes), 4);
  const CSchPoint want[4] = {{10, 20}, {10, 40}, {50, 20}, {50, 40}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(points[i], want[i]);
    EXPECT_EQ(codes[i], 4 + i);
  }
  delete[] points;
  delete[] codes;
  // Picking near (10, 40) makes it the second corner; dragging moves it.
  EXPECT_EQ(box.PickHandle(CSchPoint(11, 39), 5), 2);
  EXPECT_EQ(box.GetCorner2(), CSchPoint(10, 40));
  EXPECT_EQ(box.GetCorner1(), CSchPoint(50, 20));
  std::unique_ptr<CGraphicItem> dragged(box.Clone());
  EXPECT_EQ(dragged->DragHandle(CSchPoint(0, 60), 5), 1);
  EXPECT_EQ(dragged->GetBoundsRect(), CSchRect(0, 20, 50, 60));
}

TEST(GraphicItemGeometry, PolylineHitsAndVertexDrag) {
  CPolylineItem line(DE_SYMBOLS);
  for (CSchPoint p : {CSchPoint(0, 0), CSchPoint(30, 40), CSchPoint(100, 40)}) line.AddVertex(new CSchPoint(p));
  CHitInfo hit;
  // Sloped segment: |(-40)(30 - 4) - (-30)(40 + 3)| / 50 = 250 / 50 = 5,
  // accepted at tolerance 5 (not above it).
  EXPECT_EQ(line.HitTest(CSchPoint(4, -3), 5, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 5);
  EXPECT_EQ(line.HitTest(CSchPoint(4, -3), 4, &hit), 0);
  // Horizontal segment: |dy| inside the grown box.
  EXPECT_EQ(line.HitTest(CSchPoint(60, 43), 5, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 3);
  // Filled: inside the polygon of all vertices hits at 0.
  EXPECT_EQ(line.HitTest(CSchPoint(50, 35), 2, &hit), 0);
  FillOn(line);
  EXPECT_EQ(line.HitTest(CSchPoint(50, 35), 2, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 0);

  // Off every vertex nothing is picked, the answer is still a vertex drag
  // (4), and the drag changes nothing.
  EXPECT_EQ(line.PickHandle(CSchPoint(31, 40), 5), 4);
  EXPECT_EQ(line.GetPickedVertex(), -1);
  EXPECT_EQ(line.DragHandle(CSchPoint(7, 7), 5), 0);
  EXPECT_EQ(*line.GetVertex(0), CSchPoint(0, 0));
  EXPECT_EQ(*line.GetVertex(1), CSchPoint(30, 40));
  // On a vertex: the clone carries the picked vertex into the drag.
  EXPECT_EQ(line.PickHandle(CSchPoint(30, 40), 5), 4);
  std::unique_ptr<CGraphicItem> dragged(line.Clone());
  EXPECT_EQ(dragged->DragHandle(CSchPoint(35, 45), 5), 1);
  EXPECT_EQ(*static_cast<CPolylineItem*>(dragged.get())->GetVertex(1), CSchPoint(35, 45));
  EXPECT_EQ(*line.GetVertex(1), CSchPoint(30, 40));
  // Empty: nothing to pick.
  CPolylineItem empty(DE_SYMBOLS);
  EXPECT_EQ(empty.PickHandle(CSchPoint(0, 0), 5), 0);
}

TEST(GraphicItemGeometry, ArcSweepHitsBoundsAndContainment) {
  // Circle centre (0, 0), radius 10; the sweep runs from (0, 10) through
  // the east point (10, 0) to (0, -10).
  CArcItem arc(DE_SYMBOLS);
  arc.SetPoints({0, 10}, {10, 0}, {0, -10});
  CHitInfo hit;
  EXPECT_EQ(arc.HitTest(CSchPoint(10, 1), 3, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 0);
  EXPECT_EQ(arc.HitTest(CSchPoint(-10, 0), 3, &hit), 0);  // on the circle, outside the sweep
  for (CSchPoint p : {CSchPoint(0, 10), CSchPoint(10, 0), CSchPoint(0, -10)}) {
    EXPECT_EQ(arc.HitTest(p, 0, &hit), 1);
    EXPECT_EQ(hit.hitDistance, 0);
  }
  int l = 0, t = 0, r = 0, b = 0;
  arc.GetBounds(&l, &t, &r, &b);
  EXPECT_EQ(CSchRect(l, t, r, b), CSchRect(0, -10, 10, 10));
  EXPECT_EQ(arc.GetBoundsRect(), CSchRect(-10, -10, 10, 10));
  // The whole circle's box is not inside, the arc's own box (ends plus the
  // south and east axis points passed from quadrant 2 to 0) is.
  EXPECT_EQ(arc.IsInside(CSchRect(-1, -11, 11, 11)), 1);
  EXPECT_EQ(arc.IsInside(CSchRect(-1, -11, 5, 11)), 0);
  EXPECT_EQ(arc.Distance(CSchPoint(20, 0), nullptr, nullptr, 0, 0), 10);

  // Dragging the middle to the west side turns the sweep round.
  std::unique_ptr<CGraphicItem> dragged(arc.Clone());
  auto* d = static_cast<CArcItem*>(dragged.get());
  EXPECT_EQ(d->PickHandle(CSchPoint(10, 0), 2), 1);
  EXPECT_EQ(d->PickHandle(CSchPoint(9, 0), 2), 0);
  EXPECT_EQ(d->DragHandle(CSchPoint(-10, 0), 2), 1);
  EXPECT_EQ(d->GetStart(), CSchPoint(0, -10));
  EXPECT_EQ(d->GetEnd(), CSchPoint(0, 10));

  // Flip about x = 20: x -> 40 - x, ends exchanged, orientation 1800.
  EXPECT_EQ(arc.Flip(CSchPoint(20, 0), nullptr), 0);
  EXPECT_EQ(arc.GetStart(), CSchPoint(40, -10));
  EXPECT_EQ(arc.GetMiddle(), CSchPoint(30, 0));
  EXPECT_EQ(arc.GetEnd(), CSchPoint(40, 10));
  EXPECT_EQ(arc.GetOrientation(), 1800);
  // The box asked for before the flip is not answered again: the flipped
  // arc bulges west, to x = 30.
  arc.GetBounds(&l, &t, &r, &b);
  EXPECT_EQ(CSchRect(l, t, r, b), CSchRect(30, -10, 40, 10));
  EXPECT_EQ(arc.HitTest(CSchPoint(30, 0), 1, &hit), 1);
  // Mirrored about x = 0 it would reach below the minimum.
  EXPECT_EQ(arc.Flip(CSchPoint(0, 0), nullptr), 1);
  EXPECT_EQ(arc.GetStart(), CSchPoint(40, -10));

  // Collinear points are the segment from start to end.
  CArcItem straight(DE_SYMBOLS);
  straight.SetPoints({0, 0}, {10, 10}, {20, 20});
  EXPECT_EQ(straight.HitTest(CSchPoint(15, 16), 2, &hit), 1);
  EXPECT_EQ(straight.HitTest(CSchPoint(25, 26), 2, &hit), 0);
  EXPECT_EQ(straight.IsInside(CSchRect(0, 0, 20, 20)), 1);
}

TEST(GraphicItemGeometry, CircleHitsAndRadiusDrag) {
  CCircleItem circle(DE_SYMBOLS);
  circle.SetPosition({100, 100});
  circle.SetRadius(20);
  CHitInfo hit;
  EXPECT_EQ(circle.HitTest(CSchPoint(120, 120), 5, &hit), 0);  // corner of the square
  EXPECT_EQ(circle.HitTest(CSchPoint(119, 100), 5, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 1);
  EXPECT_EQ(circle.HitTest(CSchPoint(121, 100), 5, &hit), 0);  // outside the square
  EXPECT_EQ(circle.HitTest(CSchPoint(115, 100), 5, &hit), 0);  // f = 5, not below 5
  FillOn(circle);
  EXPECT_EQ(circle.HitTest(CSchPoint(120, 120), 5, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 0);

  CSchPoint* points = nullptr;
  int* codes = nullptr;
  ASSERT_EQ(circle.GetHandles(&points, &codes), 4);
  EXPECT_EQ(points[0], CSchPoint(100, 80));
  EXPECT_EQ(points[3], CSchPoint(120, 100));
  EXPECT_EQ(codes[2], 3);
  EXPECT_EQ(codes[3], 2);
  delete[] points;
  delete[] codes;

  CCircleItem small(DE_SYMBOLS);
  small.SetPosition({5, 50});
  EXPECT_EQ(small.PickHandle(CSchPoint(0, 0), 5), 3);
  EXPECT_EQ(small.DragHandle(CSchPoint(100, 50), 5), 1);
  EXPECT_EQ(small.GetRadius(), 5);  // 95 limited to the centre's x
  EXPECT_EQ(small.Flip(CSchPoint(2, 0), nullptr), 1);  // new x -1 - 5 < 0
  EXPECT_EQ(small.Flip(CSchPoint(10, 0), nullptr), 0);
  EXPECT_EQ(*small.GetPosition(), CSchPoint(15, 50));
}

TEST(GraphicItemGeometry, CloneCopiesTheDisplayOverrides) {
  CBoxItem box(0, 0, 10, 10, DE_ANN_GRAPHICS);
  FillOn(box);
  box.SetStateWord(42);
  std::unique_ptr<CGraphicItem> copy(box.Clone());
  EXPECT_EQ(copy->GetAttrRef().GetSecondaryOn(), 1);
  EXPECT_EQ(copy->GetStateWord(), 42);
  EXPECT_EQ(copy->GetBoundsRect(), CSchRect(0, 0, 10, 10));
  EXPECT_EQ(box.CopyBase(box), 1);
}

}  // namespace graphic_item_geometry_test
}  // namespace
