// A placed symbol's pick test, the order of hit records and its one-line
// description, through an annotation (it keeps all three of the symbol
// instance and the object root). The bounds are the symbol's 40 x 20 box placed
// at the position, read back so that the points lie exactly on or beside it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kernel/strings.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace symbol_instance_pick_test {

TEST(SymbolInstancePick, OnlyPointsOnThePlacedBoxPickIt) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("NOTE", 'a', {}));
  CAnnotationInstance part("NOTE", symbol.get(), "h", 100, 100, 1);
  CSchRect b;
  part.GetBounds(&b);
  b.Normalize();
  ASSERT_LT(b.TopLeft().x, b.BottomRight().x);
  const int midY = (b.TopLeft().y + b.BottomRight().y) / 2;
  const int right = b.BottomRight().x;
  struct Case {
    int x, y, tolerance;
    bool picked;
  } cases[] = {
      {right, midY, 0, true},              // on the edge
      {right - 1, midY, 0, true},          // inside
      {right - 1, midY, 5, true},          // inside, with a tolerance
      {right + 1, midY, 5, false},         // beside it: a tolerance does not widen the box
      {right + 5, midY, 5, false},         // at the tolerance, still outside
      {b.TopLeft().x - 1, midY, 0, false}, // beside it without a tolerance
  };
  for (const Case& c : cases) {
    CSchPoint p(c.x, c.y);
    int out = 7;
    CSchObject* hit = part.HitTest(&p, c.tolerance, &out, nullptr);
    EXPECT_EQ(hit == &part, c.picked) << c.x << "," << c.y << " tolerance " << c.tolerance;
    if (c.picked) EXPECT_EQ(out, 0);
  }
}

TEST(SymbolInstancePick, TheDescriptionComesFromItsText) {
  char format[64] = "";
  LoadString(nullptr, 28801, format, sizeof format);
  EXPECT_STREQ(format, "%s   PartName: %s");
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("7400", 'a', {{"REFDES", "U1"}}));
  CAnnotationInstance part("7400", symbol.get());
  char text[128];
  EXPECT_STREQ(part.GetDescription(text, sizeof text), "U1   PartName: 7400");
}

// Hit records order by their priority word first (smaller first), then by
// the hit distance, then by the bounds distance; -1, 0 or 1.
TEST(SymbolInstancePick, HitRecordsOrderByPriorityThenHitThenBoundsDistance) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("NOTE", 'a', {}));
  CAnnotationInstance part("NOTE", symbol.get(), "h", 0, 0, 1);
  auto record = [](int priority, int bounds, int hitDistance) {
    SchHitRecord r;
    r.priority = priority;
    r.boundsDistance = bounds;
    r.hitDistance = hitDistance;
    return r;
  };
  struct Case {
    SchHitRecord a, b;
    int order;
  } cases[] = {
      {record(1, 0, 0), record(0, 5, 5), 1},    // the priority decides before any distance
      {record(0, 5, 1), record(0, 0, 2), -1},   // then the hit distance, before the bounds
      {record(0, 3, 2), record(0, 4, 2), -1},   // then the bounds distance
      {record(0, 3, 2), record(0, 3, 2), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(part.CompareHitRecords(&c.a, &c.b), c.order);
    EXPECT_EQ(part.CompareHitRecords(&c.b, &c.a), -c.order);
  }
}

}  // namespace symbol_instance_pick_test
}  // namespace
